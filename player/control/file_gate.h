// The one gate every member passes that reads or writes a local file for a script. While a
// container has told the control it is safe for scripting, such members reach local files only
// inside the folders the host allows through its site's file-access service (none when it offers
// none) and are refused with E_ACCESSDENIED otherwise: nothing is opened, so the answer says
// nothing about whether the file exists. Hosts that never ask for safety (the converter, the
// stand-alone viewer) are not limited; LocalSaveAllowed can only narrow this, for writes.
#pragma once

#include "platform/com/control.h"
#include "platform/com/oleembed.h"

#include <string>
#include <vector>

namespace player {

// {6A1C3F52-7E0B-4D41-9B8E-2F5C0D7A4E19}: the service and the interface a host offers on its
// client site to allow folders.
inline constexpr GUID SID_WQ5FileAccess{
    0x6a1c3f52, 0x7e0b, 0x4d41, {0x9b, 0x8e, 0x2f, 0x5c, 0x0d, 0x7a, 0x4e, 0x19}};
// Slot order: IUnknown (3), AllowedFolder.
struct IWQ5FileAccess : IUnknown {
    // The index-th folder scripts may use (S_FALSE past the last); a new BSTR the caller frees.
    virtual HRESULT STDMETHODCALLTYPE AllowedFolder(ULONG index, BSTR* folder) = 0;
};
inline constexpr IID IID_IWQ5FileAccess = SID_WQ5FileAccess;

enum class FileAccess { Read, Write };

// S_OK when the file may be used; E_ACCESSDENIED when not. site may be null.
HRESULT CheckScriptFileAccess(const std::string& file, FileAccess access, DWORD safetyOptions,
                              IOleClientSite* site, bool localSaveAllowed);

// Whether the full form of file lies inside one of the folders (compared without case).
bool IsInsideFolders(const std::string& file, const std::vector<std::string>& folders);

} // namespace player
