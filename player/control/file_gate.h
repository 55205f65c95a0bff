// The one gate every member passes that reads or writes a local file for a script. While a
// container has told the control it is safe for scripting, such members reach local files only
// inside the folders the host allows through its site's safe-folders service (ISafeFolders; none
// when it offers none) and are refused with E_ACCESSDENIED otherwise: nothing is opened, so the answer says
// nothing about whether the file exists. Hosts that never ask for safety (the converter, the
// stand-alone viewer) are not limited; LocalSaveAllowed can only narrow this, for writes.
#pragma once

#include "platform/axhost/axhost.h"
#include "platform/com/control.h"
#include "platform/com/oleembed.h"

#include <optional>
#include <string>

namespace player {

enum class FileAccess { Read, Write };

// S_OK when the file may be used; E_ACCESSDENIED when not. site may be null.
HRESULT CheckScriptFileAccess(const std::string& file, FileAccess access, DWORD safetyOptions,
                              IOleClientSite* site, bool localSaveAllowed);

// The local file an object address names, as the binder reads it: a plain path as it is; a "file:"
// address (any case, with or without "//") with its escapes decoded, "localhost" or no host
// naming this machine, another host the share \\host\share\x, "/C:/x" and "/C|/x" the
// drive path "C:/x". Nothing for an address of another scheme, or one whose host or decoded path
// holds a NUL. The gate is asked about this path and the load reads this path, so the two never differ.
std::optional<std::string> LocalFileOfAddress(const std::string& address);

} // namespace player
