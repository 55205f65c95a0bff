// Simple questions the plug-in's application code asks of the system: files and folders, the
// plug-in module's own file, environment references and translations. Each answer is traced.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"

namespace TviaCadSystem {

// The path exists and names a file (a folder) - false under the built-in path service, which does
// not answer that.
bool fileExists(const mzComStringC& path);
bool pathExists(const mzComStringC& path);
bool copyFile(const mzComStringC& source, const mzComStringC& target);
bool deleteFile(const mzComStringC& path);
// The plug-in module's file name, and its full path.
mzComStringC currentModulName();
mzComStringC currentModulPath();
// The text with its environment references expanded by the resolver (unknown ones stay).
mzComStringC resolveEnvironment(const mzComStringC& text);
// The translation in the plug-in's own translation domain (its module name without extension).
mzComStringC translateString(const mzComStringC& text);

} // namespace TviaCadSystem
