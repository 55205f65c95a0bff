// The conversion drivers: model files to object files (".z3q"). One file (ConvertObjectFile), every
// model file of a folder tree (ConvertDirectoryTree), or objects a document holds
// (WriteLoadedObject). They load through the engine's importers and write through the object file
// codec; the converter application and both console converters run the same code.
//
// Every entry runs inside an engine session and a GDI+ session (which nest; the outermost one
// decides) and reaches the codec through its handle.
#pragma once

#include "api/sessions/dll_handles.h"
#include "api/wrappers/loaded_objects.h"
#include "converter/drivers/conversion_progress.h"
#include "converter/drivers/object_file_format.h"
#include "converter/settings/converter_settings.h"

#include <string>
#include <vector>

// Network roots of texture paths that the encoder reports, for ShowConversionWarnings.
using NetworkRoots = std::vector<std::string>;

// What became of one source file.
enum class ConversionOutcome {
    kConverted,
    kRefused, // the source loaded into no objects
    kFailed,  // encoding or writing failed
};

// True when the target was written.
bool ConvertObjectFile(const std::string& source, const std::string& target, const P3DParams& params,
                       NetworkRoots* networkRoots, const ConversionProgress& progress);
// True when every conversion succeeded; the run ends at the first file that fails. Null options
// mean: overwrite existing files and visit sub-folders. The tally, when given, counts the files.
bool ConvertDirectoryTree(const std::string& sourceFolder, const std::string& targetFolder,
                          const P3DParams& params, const ConvDirectoryOptions* options,
                          const ConversionProgress& progress, ConversionTally* tally = nullptr);
// False for an empty set; creates the target's folder (with missing parents) first.
bool WriteLoadedObject(const qornvis::CQVLoadedObjects& objects, const std::string& target,
                       const P3DParams& params, NetworkRoots* networkRoots,
                       const ConversionProgress& progress);

// --- The steps of the entries.

// Loads the source fresh from disk (the engine forgets what it cached) and writes it.
bool ConvertOneObject(CqornP3DDLL& codec, const std::string& source, const std::string& target,
                      const P3DParams& params, NetworkRoots* networkRoots, const ConversionProgress& progress,
                      ConversionOutcome* outcome = nullptr);
bool WriteConvertedObject(CqornP3DDLL& codec, const qornvis::ObjectWrapperVector& objects,
                          const std::string& target, const P3DParams& params, NetworkRoots* networkRoots,
                          const ConversionProgress& progress);
// The files of one source extension in the folder; false at the first failed conversion.
bool ConvertFilesOfType(CqornP3DDLL& codec, const char* extension, const std::string& sourceFolder,
                        const std::string& targetFolder, const P3DParams& params,
                        const ConvDirectoryOptions* options, const ConversionProgress& progress,
                        ConversionTally* tally = nullptr);
// The folder's files extension by extension, then (unless options say otherwise) its sub-folders
// whose names do not begin with "."; false at the first failure.
bool ConvertDirectoryRecursive(CqornP3DDLL& codec, const std::string& sourceFolder,
                               const std::string& targetFolder, const P3DParams& params,
                               const ConvDirectoryOptions* options, const ConversionProgress& progress,
                               ConversionTally* tally = nullptr);

// Folder and name joined with one separator.
std::string JoinConversionPath(const std::string& folder, const std::string& name);

// Sub-folders deeper than this are not visited; with the folders already visited it ends a walk
// through a tree whose links lead back into itself.
constexpr int kMaxConversionDepth = 64;

// String resources of the network-path warning.
constexpr int kNetworkWarningStringId = 732;
constexpr int kNetworkWarningHintStringId = 733;
constexpr int kNetworkWarningEndStringId = 734;
constexpr int kNetworkWarningHelpId = 732;
// Nothing for an empty list; otherwise a warning box listing the roots.
void ShowConversionWarnings(const NetworkRoots& networkRoots);
