/*
 * Runs the shell's folder dialog with a callback that moves the selection to the caller's start
 * folder, and turns the chosen item list into a path.
 */
#include "framework/app/folder_browser.h"

#include "platform/com/objbase.h"
#include "platform/shell32/shlobj.h"

namespace {

// Selects the start folder once the browser is up.
int CALLBACK PreSelect(HWND dialog, UINT message, LPARAM, LPARAM start) {
    // TRUE says that the data is a path text, not an item list.
    if (message == BFFM_INITIALIZED && start) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, start);
    return 0;
}

} // namespace

bool BrowseForFolder(HWND owner, const char* title, UINT flags, CString& path) {
    // A copy that outlives the dialog, because lParam points into its text.
    const CString start = path;
    char name[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = name;
    info.lpszTitle = title ? title : "";
    info.ulFlags = flags;
    info.lpfn = PreSelect;
    info.lParam = start.IsEmpty() ? 0 : reinterpret_cast<LPARAM>(static_cast<LPCSTR>(start));
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
    char folder[MAX_PATH] = {};
    const bool named = chosen && SHGetPathFromIDListA(chosen, folder) != FALSE;
    // The shell hands the item list over to the caller, so it is freed even when it has no
    // file-system path.
    if (chosen) ILFree(chosen);
    path = named ? folder : "";
    return named;
}
