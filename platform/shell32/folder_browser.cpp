// SHBrowseForFolderA as a dialog of the window system over the file system, and the ID lists it
// answers: one item holding the folder's path, then the empty item that ends every list.
#include "platform/com/objbase.h"
#include "platform/shell32/shlobj.h"
#include "platform/user32/dialog_template.h"
#include "platform/win32/files.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::user32::DialogTemplate;
using platform::user32::StandardItem;

constexpr BYTE kPathItem = 0x31; // the first byte of the layer's own item: a file-system path
// The window property that ties a dialog to its Browser, from WM_INITDIALOG until WM_DESTROY.
constexpr const char* kStateProp = "WQ5.FolderBrowser";
constexpr int kTitle = 0x3742, kStatus = 0x3743;

// Lays out a two-byte item size, the marker byte, the path with its NUL, then a zero size that
// ends the list. For "C:\a" the item is 2 + 1 + 4 + 1 = 8 bytes and the block 10. An empty path or
// one of MAX_PATH characters or more gives null. The caller frees the block with CoTaskMemFree.
PIDLIST_ABSOLUTE ListOf(const std::string& path) {
    if (path.empty() || path.size() >= MAX_PATH) return nullptr;
    const size_t item = sizeof(USHORT) + 1 + path.size() + 1;
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(item + sizeof(USHORT)));
    if (!bytes) return nullptr;
    const auto cb = static_cast<USHORT>(item);
    std::memcpy(bytes, &cb, sizeof cb);
    bytes[sizeof cb] = kPathItem;
    std::memcpy(bytes + sizeof cb + 1, path.c_str(), path.size() + 1);
    const USHORT end = 0;
    std::memcpy(bytes + item, &end, sizeof end);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(bytes);
}

// The path of one of the layer's lists, "" for anything else. The item's size is checked before
// anything past its first field is read, and the path must end inside it.
std::string PathOf(PCIDLIST_ABSOLUTE list) {
    if (!list) return "";
    const auto* bytes = reinterpret_cast<const BYTE*>(list);
    USHORT cb = 0;
    std::memcpy(&cb, bytes, sizeof cb);
    // The smallest item is 5 bytes: size, marker, one character and the NUL. The largest is 263,
    // which is what ListOf makes of a path of 259 characters.
    if (cb < sizeof cb + 3 || cb > sizeof cb + 1 + MAX_PATH || bytes[sizeof cb] != kPathItem) return "";
    const char* text = reinterpret_cast<const char*>(bytes + sizeof cb + 1);
    const size_t room = cb - sizeof cb - 1;
    const size_t length = strnlen(text, room);
    // The first NUL must be the item's last byte. For "C:\a" room is 5 and length 4; a missing NUL
    // gives length 5, and an early one gives less than 4, so both are refused.
    if (length == 0 || length + 1 != room) return "";
    return std::string(text, length);
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool HasDrive(const std::string& path) {
    // Setting bit 0x20 folds upper case to lower, so 'C' and 'c' both pass.
    return path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
}

std::string Join(const std::string& folder, const std::string& name) {
    return platform::win32::JoinPath(folder, name);
}

bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    // The failure value has every bit set and would pass the directory test, so it must be ruled
    // out first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The name a folder shows: its last component, the whole path for a root.
std::string DisplayName(const std::string& path) {
    std::string p = path;
    // Trailing separators are dropped except the one of a drive root: "C:\work\" shows as "work",
    // while "C:\" stays whole.
    while (p.size() > 1 && IsSeparator(p.back()) && !(HasDrive(p) && p.size() == 3))
        p.pop_back();
    const size_t slash = p.find_last_of("/\\");
    if (slash == std::string::npos || slash + 1 == p.size()) return p;
    return p.substr(slash + 1);
}

// The state of one running dialog. It lives on the stack of SHBrowseForFolderA, and the dialog
// reaches it through the window property.
struct Browser {
    BROWSEINFOA* info = nullptr;
    HWND dialog = nullptr;
    std::string base;      // the folder whose sub-folders are listed
    std::string selection; // the base or one of them
    // Runs parallel to the rows of the list box, so a row index is also an index here. That holds
    // because the list box is created without sorting.
    std::vector<std::string> entries;
    bool setting = false;
};

// Null before WM_INITDIALOG has stored the state and after WM_DESTROY has removed it.
Browser* StateOf(HWND dialog) {
    return static_cast<Browser*>(GetPropA(dialog, kStateProp));
}

int Tell(Browser& b, UINT message, LPARAM lParam) {
    // Without a callback the answer is 0, which Finish takes as leave to close the dialog.
    if (!b.info->lpfn) return 0;
    return b.info->lpfn(b.dialog, message, lParam, b.info->lParam);
}

void Select(Browser& b, const std::string& folder) {
    // Compared before the assignment below. The texts are refreshed either way, but the callback
    // hears only of a real change, so a callback that selects the same folder again does not loop.
    const bool changed = folder != b.selection;
    b.selection = folder;
    SetDlgItemTextA(b.dialog, IDC_BROWSE_PATH, folder.c_str());
    if (b.info->ulFlags & BIF_EDITBOX) {
        b.setting = true;
        SetDlgItemTextA(b.dialog, IDC_BROWSE_EDIT, DisplayName(folder).c_str());
        b.setting = false;
    }
    if (!changed) return;
    // The list lives only for the duration of the callback, which must copy what it wants to keep.
    // A path too long for ListOf reaches it as null.
    PIDLIST_ABSOLUTE list = ListOf(folder);
    Tell(b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    CoTaskMemFree(list);
}

void Open(Browser& b, const std::string& folder) {
    b.base = folder;
    b.entries.clear();
    const std::string up = Join(folder, "..");
    // When going up changes nothing there is no parent, and the ".." row is left out.
    if (up != folder) b.entries.push_back("..");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(Join(folder, "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == ".." || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
                continue;
            b.entries.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    HWND list = GetDlgItem(b.dialog, IDC_BROWSE_FOLDERS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& e : b.entries)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
    // Comes last because it may run the callback, which can open another folder in turn; by then
    // the entries and the list box already agree.
    Select(b, folder);
}

// OK: the folder the edit box names, else the selection. A name that names no folder is the
// callback's to judge with BIF_VALIDATE; -1 keeps the dialog open, 0 closes it without a folder.
int Finish(Browser& b) {
    std::string chosen = b.selection;
    if (b.info->ulFlags & BIF_EDITBOX) {
        char text[MAX_PATH] = {};
        GetDlgItemTextA(b.dialog, IDC_BROWSE_EDIT, text, sizeof text);
        // The edit box starts with the display name, so unchanged text means the selection stands.
        // Joining it to the base would go wrong: with C:\work selected as its own base, "work"
        // would name C:\work\work.
        if (*text && text != DisplayName(b.selection)) {
            const std::string named = Join(b.base, text);
            if (IsFolder(named)) {
                chosen = named;
            } else if (b.info->ulFlags & BIF_VALIDATE) {
                // A nonzero answer from the callback keeps the dialog open. Without BIF_VALIDATE a
                // name that is no folder is ignored and the selection is used.
                return Tell(b, BFFM_VALIDATEFAILEDA, reinterpret_cast<LPARAM>(text)) ? -1 : 0;
            }
        }
    }
    b.selection = chosen;
    return IDOK;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* b = reinterpret_cast<Browser*>(lParam);
        b->dialog = dialog;
        SetPropA(dialog, kStateProp, b);
        // The current folder is opened before the callback is told of the start, so a folder the
        // callback then sets is not overwritten.
        Open(*b, platform::win32::CurrentDirectoryPath());
        Tell(*b, BFFM_INITIALIZED, 0);
        SetFocus(GetDlgItem(dialog, IDC_BROWSE_FOLDERS));
        // FALSE because the focus was set by hand just above.
        return FALSE;
    }
    Browser* b = StateOf(dialog);
    if (!b) return FALSE;
    switch (message) {
    case BFFM_SETSELECTIONA: {
        // A nonzero wParam means lParam is a path text, zero means it is an ID list. Anything that
        // does not name an existing folder leaves the dialog as it is.
        const std::string path = wParam ? (lParam ? reinterpret_cast<const char*>(lParam) : "")
                                        : PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
        if (!path.empty() && IsFolder(path)) Open(*b, platform::win32::FullPathOf(path));
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    case BFFM_ENABLEOK:
        EnableWindow(GetDlgItem(dialog, IDOK), lParam != 0);
        return TRUE;
    case BFFM_SETSTATUSTEXTA:
        if (lParam) SetDlgItemTextA(dialog, kStatus, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK && code == BN_CLICKED) {
            const int r = Finish(*b);
            // A result of -1 leaves the dialog open, and 0 closes it as a cancel.
            if (r >= 0) EndDialog(dialog, r == IDOK ? IDOK : IDCANCEL);
        } else if (id == IDCANCEL && code == BN_CLICKED) {
            EndDialog(dialog, IDCANCEL);
        } else if (id == IDC_BROWSE_FOLDERS && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            const auto sel =
                static_cast<size_t>(SendMessageA(GetDlgItem(dialog, IDC_BROWSE_FOLDERS), LB_GETCURSEL, 0, 0));
            // With no row selected LB_GETCURSEL answers -1, which becomes a huge index, so this
            // one test covers that too.
            if (sel >= b->entries.size()) return TRUE;
            // A string of its own, because Open clears the entries while it still uses the folder.
            const std::string folder = Join(b->base, b->entries[sel]);
            // A single click on ".." already moves up; any other row is only selected until it is
            // double-clicked.
            if (code == LBN_DBLCLK || b->entries[sel] == "..")
                Open(*b, folder);
            else
                Select(*b, folder);
        }
        return TRUE;
    }
    case WM_DESTROY:
        RemovePropA(dialog, kStateProp);
        return FALSE;
    default:
        return FALSE;
    }
}

// Stacks the controls downwards with y as the running top edge. With no optional rows the buttons
// sit at 152 and the height is 173; the status row adds 10 and the edit row 18.
DialogTemplate Controls(const BROWSEINFOA& info) {
    constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kList = 0x83;
    const DWORD sizing = (info.ulFlags & BIF_NEWDIALOGSTYLE) ? WS_THICKFRAME : 0;
    DialogTemplate t = platform::user32::SystemDialogFrame("Browse For Folder", DS_CENTER | sizing, 220, 0);
    int y = 7;
    t.items.push_back(StandardItem(kTitle, kStatic, SS_LEFT | SS_NOPREFIX,
                                   info.lpszTitle ? info.lpszTitle : "", 7, y, 206, 16));
    y += 18;
    if (info.ulFlags & BIF_STATUSTEXT) {
        t.items.push_back(StandardItem(kStatus, kStatic, SS_LEFT | SS_NOPREFIX, "", 7, y, 206, 8));
        y += 10;
    }
    t.items.push_back(
        StandardItem(IDC_BROWSE_PATH, kStatic, SS_LEFT | SS_NOPREFIX | SS_SUNKEN, "", 7, y, 206, 10));
    y += 13;
    t.items.push_back(StandardItem(IDC_BROWSE_FOLDERS, kList,
                                   LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                                   "", 7, y, 206, 110));
    y += 114;
    if (info.ulFlags & BIF_EDITBOX) {
        t.items.push_back(StandardItem(-1, kStatic, SS_LEFT, "F&older:", 7, y + 2, 30, 8));
        t.items.push_back(StandardItem(IDC_BROWSE_EDIT, kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, "",
                                       40, y, 173, 12));
        y += 18;
    }
    t.items.push_back(StandardItem(IDOK, kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 109, y, 50, 14));
    t.items.push_back(StandardItem(IDCANCEL, kButton, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 163, y, 50, 14));
    t.cy = static_cast<int16_t>(y + 21);
    return t;
}

} // namespace

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi) {
    if (!lpbi) return nullptr;
    Browser b;
    b.info = lpbi;
    const INT_PTR r =
        platform::user32::SystemDialogBox(nullptr, Controls(*lpbi), lpbi->hwndOwner, DialogProc,
                                          reinterpret_cast<LPARAM>(&b), MSGF_DIALOGBOX, IDCANCEL);
    // Any result but OK gives null and leaves pszDisplayName untouched.
    if (r != IDOK) return nullptr;
    if (lpbi->pszDisplayName) {
        const std::string name = DisplayName(b.selection);
        // The caller's buffer must hold MAX_PATH characters; a longer name is cut to leave room
        // for the NUL.
        const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(lpbi->pszDisplayName, name.data(), n);
        lpbi->pszDisplayName[n] = '\0';
    }
    // The caller owns the list and frees it with ILFree. It is null even after OK if the path is
    // too long for ListOf.
    return ListOf(b.selection);
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath) {
    if (!pszPath) return FALSE;
    const std::string path = PathOf(pidl);
    // A list that PathOf refuses still writes an empty text. PathOf yields at most 259 characters,
    // so a buffer of MAX_PATH is enough.
    std::memcpy(pszPath, path.c_str(), path.size() + 1);
    return path.empty() ? FALSE : TRUE;
}

void ILFree(PIDLIST_ABSOLUTE pidl) {
    CoTaskMemFree(pidl);
}
