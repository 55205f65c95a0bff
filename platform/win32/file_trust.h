// Whether a file that steers what the process loads (a start file naming the folder of the modules
// to load) can be trusted: someone who may change it chooses the code the process runs.
#pragma once

#include <string_view>

namespace platform::win32 {

// True when the path (Windows form, mapped by the path layer) names a regular file (links are
// followed) that belongs to the process's user or to the administrator (root) and that users other
// than its owner and its group cannot write. False for anything else, a missing file included.
bool IsTrustedConfigFile(std::string_view windowsPath);

} // namespace platform::win32
