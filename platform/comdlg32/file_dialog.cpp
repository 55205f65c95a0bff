// GetOpenFileNameA and GetSaveFileNameA: an explorer-style dialog of the window system over the
// file system. The listing is the current folder's sub-folders, then its files that match the
// chosen filter, each in name order; the file-name box takes a name, a relative or a full path.
#include "platform/comdlg32/commdlg.h"
#include "platform/comdlg32/extended_error.h"
#include "platform/user32/dialog_template.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/names.h"
#include "platform/win32/paths.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::user32::DialogTemplate;
using platform::user32::StandardItem;

// Window property under which both the dialog and its hook child carry a pointer to the
// FileDialog.
constexpr const char* kStateProp = "WQ5.FileDialog";
constexpr int kUnanswered = IDCANCEL;
// Set d.error before ending the dialog with this. It differs from -1, which Run turns into
// CDERR_INITIALIZATION when no error is recorded.
constexpr int kFailed = -2; // the dialog ends without a choice, CommDlgExtendedError says why

// One row of the cmb1 box. "*.txt;*.log" becomes two patterns; a text of only blanks and
// semicolons leaves none, and such a filter matches no file.
struct Filter {
    std::string description;
    std::vector<std::string> patterns;
};

struct Entry {
    std::string name;
    bool folder;
};

// State of one call. It lives on Run's stack while the modal dialog is up, and the window
// procedures reach it through the window property.
struct FileDialog {
    OPENFILENAMEA* ofn = nullptr;
    // Picks the title, the button text and the checks in Accept: OFN_FILEMUSTEXIST counts only
    // when true, OFN_OVERWRITEPROMPT only when false.
    bool open = true;
    std::vector<Filter> filters;
    // Zero-based, while nFilterIndex in the record counts from 1. It stays 0 when there are no
    // filters, so test filters.empty() before indexing.
    size_t filter = 0;
    std::string folder;
    std::vector<std::string> ancestors; // the root first, the folder last
    // Entry i is row i of the list box, so a selection index is used directly here. Anything that
    // reorders one must reorder the other.
    std::vector<Entry> entries;         // as the list shows them
    std::string initialName;
    std::string title;
    HWND dialog = nullptr, child = nullptr;
    DWORD error = 0;
};

// Null until WM_INITDIALOG has stored the property and again after WM_DESTROY has removed it, so
// callers must test the result.
FileDialog* StateOf(HWND window) {
    return static_cast<FileDialog*>(GetPropA(window, kStateProp));
}

// The dialog whose hook child is being made: the child is bound to it on its first message, so
// that the hook sees every message of its window.
thread_local FileDialog* t_makingChild = nullptr;

// --- Paths in the layer's own form (docs/win32-files.md).
std::string Join(const std::string& folder, const std::string& name) {
    return platform::win32::JoinPath(folder, name);
}

// Index of the first character after the folder part: 7 for "C:\dir\a.txt", 2 for "C:a.txt", 0 for
// "a.txt". A path that ends in a slash gives its own length, so the name is empty.
size_t NameOffset(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) return slash + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Strips quotes along with blanks, so a name typed or pasted in quotes works. Text made only of
// these characters comes back empty.
std::string Trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '"'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// --- The filter: pairs of NUL-terminated texts, ended by an empty one; a description without
// patterns ends the list too.
std::vector<Filter> ParseFilters(const char* p) {
    std::vector<Filter> filters;
    if (!p) return filters;
    while (*p) {
        Filter f;
        f.description = p;
        p += f.description.size() + 1;
        if (!*p) break;
        const std::string patterns = p;
        p += patterns.size() + 1;
        size_t start = 0;
        // The <= lets the last piece through and still ends the loop: for "*.txt;*.log", 11
        // characters, start goes 0, 6, 12. A trailing semicolon yields one empty piece, which is
        // skipped.
        while (start <= patterns.size()) {
            const size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string one = Trimmed(patterns.substr(start, end - start));
            if (!one.empty()) f.patterns.push_back(std::move(one));
            start = end + 1;
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

bool Matches(const FileDialog& d, const std::string& name) {
    if (d.filters.empty()) return true;
    const auto& patterns = d.filters[d.filter].patterns;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return platform::win32::MatchFilePattern(name, p); });
}

std::string ItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // One more than the text length, because GetWindowTextA also writes a terminator; the resize
    // below then cuts the string to the characters really copied.
    std::string text(static_cast<size_t>(std::max(0, GetWindowTextLengthA(item))) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

// --- Talking to the hook: WM_NOTIFY with an OFNOTIFYA to the child dialog; true when the hook's
// answer is not zero (for CDN_FILEOK: the name is refused).
LRESULT Tell(FileDialog& d, UINT code, LPSTR file = nullptr) {
    // Without a child the answer is 0, the same as a hook that raises no objection, so callers
    // need no separate path for a dialog without a hook.
    if (!d.child || !IsWindow(d.child)) return 0;
    OFNOTIFYA n{};
    n.hdr.hwndFrom = d.dialog;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lpOFN = d.ofn;
    n.pszFile = file;
    return SendMessageA(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

bool Notify(FileDialog& d, UINT code) {
    return Tell(d, code) != 0;
}

// A file someone holds without sharing reading is in use.
bool InUse(const std::string& path) {
    // Asks for reading and shares everything, so a sharing violation comes from how the other
    // holder opened the file. Any other failure, such as a missing file, counts as not in use.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// --- The listing.
void List(FileDialog& d) {
    HWND list = GetDlgItem(d.dialog, lst1);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    d.entries.clear();
    std::vector<Entry> files;
    const bool hidden = (d.ofn->Flags & OFN_FORCESHOWHIDDEN) != 0;
    // The row for the parent is made here, since the search results "." and ".." are skipped
    // below. It depends on ancestors being current: a root has just one ancestor and gets no such
    // row.
    if (d.ancestors.size() > 1) d.entries.push_back({"..", true});
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(Join(d.folder, "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && !hidden) continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                d.entries.push_back({name, true});
            else if (Matches(d, name))
                files.push_back({name, false});
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    d.entries.insert(d.entries.end(), std::make_move_iterator(files.begin()),
                     std::make_move_iterator(files.end()));
    for (const Entry& e : d.entries) {
        // The brackets exist only in the list box. Entry keeps the bare name, which is what gets
        // joined to the folder later.
        const std::string text = e.folder ? "[" + e.name + "]" : e.name;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Climbs from the folder by joining ".." until the path stops changing. For a folder two levels
// below the root this collects three paths, folder first; after the reversal the folder is at
// index 2, the row selected in cmb2.
void FillAncestors(FileDialog& d) {
    d.ancestors.clear();
    std::string at = d.folder;
    for (;;) {
        d.ancestors.push_back(at);
        const std::string up = Join(at, "..");
        // An unchanged path means the root is reached. The size limit ends the climb even if the
        // paths never settle.
        if (up == at || up.empty() || d.ancestors.size() > 256) break;
        at = up;
    }
    std::reverse(d.ancestors.begin(), d.ancestors.end());
    HWND combo = GetDlgItem(d.dialog, cmb2);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& a : d.ancestors)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.c_str()));
    SendMessageA(combo, CB_SETCURSEL, d.ancestors.size() - 1, 0);
}

// FillAncestors must run before List, which looks at the number of ancestors to decide on the ".."
// row. Initialise passes false for tell because no child exists yet; DialogProc sends that first
// notice itself.
void ChangeFolder(FileDialog& d, const std::string& folder, bool tell) {
    d.folder = folder;
    FillAncestors(d);
    List(d);
    if (tell) Notify(d, CDN_FOLDERCHANGE);
}

// --- Answers to CDM_* messages.
LRESULT Answer(const std::string& text, WPARAM size, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    const size_t needed = text.size() + 1;
    if (out && size >= needed)
        std::memcpy(out, text.c_str(), needed);
    else if (out && size > 0)
        out[0] = '\0';
    return static_cast<LRESULT>(needed);
}

// An empty box answers with the folder alone. The default extension is not added here; Accept does
// that.
std::string CurrentPath(const FileDialog& d) {
    const std::string spec = Trimmed(ItemText(d.dialog, edt1));
    return spec.empty() ? d.folder : Join(d.folder, spec);
}

// --- OK: the checks the flags ask for, the hook's CDN_FILEOK, then the record.
bool Refuse(FileDialog& d, const std::string& text) {
    MessageBoxA(d.dialog, text.c_str(), d.title.c_str(), MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(d.dialog, edt1));
    return false;
}

// Writes the choice into the caller's record. The length test comes first, so when the buffer is
// too small the other fields keep their values.
bool Fill(FileDialog& d, const std::string& path) {
    OPENFILENAMEA& ofn = *d.ofn;
    if (path.size() + 1 > ofn.nMaxFile) {
        // The size the buffer needs goes in its first two bytes.
        if (ofn.nMaxFile >= 2) {
            // A path of 300 characters with nMaxFile 260 stores 301 here, counting the terminator.
            // The cap keeps a longer size from wrapping in the 16-bit value.
            const auto need = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &need, sizeof need);
        }
        d.error = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    const size_t nameAt = NameOffset(path);
    const std::string name = path.substr(nameAt);
    // Searched in the name only, so a dot in a folder name is not taken for an extension. For
    // "C:\dir\a.txt" the offsets become 7 for the name and 9 for the extension; without a dot the
    // extension offset points at the terminator.
    const size_t dot = name.rfind('.');
    ofn.nFileOffset = static_cast<WORD>(std::min<size_t>(nameAt, 0xFFFF));
    ofn.nFileExtension = static_cast<WORD>(
        std::min<size_t>(dot == std::string::npos ? path.size() : nameAt + dot + 1, 0xFFFF));
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
        // A title that is too long is cut, not treated as an error. The test for a size above 0
        // keeps the subtraction from wrapping.
        const size_t n = std::min<size_t>(name.size(), ofn.nMaxFileTitle - 1);
        std::memcpy(ofn.lpstrFileTitle, name.data(), n);
        ofn.lpstrFileTitle[n] = '\0';
    }
    ofn.nFilterIndex = d.filters.empty() ? 0 : static_cast<DWORD>(d.filter + 1);
    // OFN_READONLY came in as the starting state of the check box and goes out as its final state,
    // so the old value has to be cleared first.
    ofn.Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (IsDlgButtonChecked(d.dialog, chx1) == BST_CHECKED) ofn.Flags |= OFN_READONLY;
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ofn.lpstrDefExt && !platform::win32::EqualNoCase(ext, ofn.lpstrDefExt))
        ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    return true;
}

// True means the record is filled and the caller must end the dialog with IDOK. False means that
// the dialog stays open, or that it was already ended here with kFailed.
bool Accept(FileDialog& d) {
    const std::string spec = Trimmed(ItemText(d.dialog, edt1));
    HWND list = GetDlgItem(d.dialog, lst1);
    if (spec.empty()) {
        // With no selection LB_GETCURSEL answers -1, which becomes a huge size_t and fails the
        // bounds test below. The same idiom guards the selections in DialogProc.
        const auto sel = static_cast<size_t>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        if (sel < d.entries.size() && d.entries[sel].folder)
            ChangeFolder(d, Join(d.folder, d.entries[sel].name), true);
        return false;
    }
    std::string path = Join(d.folder, spec);
    // Tested before the default extension is added, so typing the name of a folder enters it
    // instead of choosing a file of that name plus extension.
    if (IsFolder(path)) {
        SetDlgItemTextA(d.dialog, edt1, "");
        ChangeFolder(d, path, true);
        return false;
    }
    const DWORD flags = d.ofn->Flags;
    const std::string name = path.substr(NameOffset(path));
    // Any dot in the name prevents the addition: with "txt" as default, "report" becomes
    // "report.txt" but "report.v1" stays. The checks below use the completed path, while the
    // messages show what the user typed.
    if (d.ofn->lpstrDefExt && *d.ofn->lpstrDefExt && name.find('.') == std::string::npos)
        path += std::string(".") + d.ofn->lpstrDefExt;
    const std::string parent = path.substr(0, NameOffset(path));
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !parent.empty() && !IsFolder(parent))
        return Refuse(d, spec + "\nPath does not exist.\nCheck the path and try again.");
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (d.open && (flags & OFN_FILEMUSTEXIST) && !exists)
        return Refuse(d, spec + "\nFile not found.\nCheck the file name and try again.");
    if (exists && (flags & OFN_NOREADONLYRETURN) && (attributes & FILE_ATTRIBUTE_READONLY))
        return Refuse(d, spec + "\nThis file is set to read-only.\nTry again with a different file name.");
    if (!d.open && exists && (flags & OFN_OVERWRITEPROMPT)) {
        const std::string ask = spec + " already exists.\nDo you want to replace it?";
        if (MessageBoxA(d.dialog, ask.c_str(), d.title.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) {
            SetFocus(GetDlgItem(d.dialog, edt1));
            return false;
        }
    }
    // Comes after the checks that need only attributes, because InUse has to open the file.
    if (exists && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && !(flags & OFN_SHAREAWARE) && InUse(path)) {
        // The hook decides: warn (the default), refuse without a word, or take the name anyway.
        const LRESULT answer = Tell(d, CDN_SHAREVIOLATION, path.data());
        if (answer == OFN_SHARENOWARN) return false;
        if (answer != OFN_SHAREFALLTHROUGH)
            return Refuse(d, spec +
                                 "\nThis file is in use.\nEnter a new name or close the file that is open in "
                                 "another program.");
    }
    // The hook is asked last, about a name that passed every check above. Fill follows only once
    // it agrees, so a refused name leaves the file buffer untouched.
    if (Notify(d, CDN_FILEOK)) return false;
    if (!Fill(d, path)) {
        // Fill has set d.error. Ending here and returning false keeps the callers from ending the
        // dialog with IDOK.
        EndDialog(d.dialog, kFailed);
        return false;
    }
    return true;
}

// --- The hook's child dialog: the caller's template, or an empty one. The standard controls
// take the place of its stc32 control, or lie above its controls when it has none.
#pragma pack(push, 2)
struct EmptyChildTemplate {
    DLGTEMPLATE header;
    // These follow the header directly in a dialog template. Zeros mean no menu, the default
    // dialog class and no title.
    WORD menu, windowClass, title;
};
#pragma pack(pop)

INT_PTR CALLBACK ChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialog* d = StateOf(child);
    // The pointer is set only while MakeChild creates the window, so an unbound child that gets a
    // message then belongs to that dialog. The property is stored before the hook is called.
    if (!d && t_makingChild) {
        d = t_makingChild;
        SetPropA(child, kStateProp, d);
    }
    if (d && (d->ofn->Flags & OFN_ENABLEHOOK)) {
        // The hook goes first, and a non-zero answer ends the handling of the message, including
        // the CDM_* requests below.
        if (const INT_PTR r = static_cast<INT_PTR>(d->ofn->lpfnHook(child, message, wParam, lParam)))
            return r;
    }
    if (d && (message == CDM_GETSPEC || message == CDM_GETFILEPATH)) {
        // The hook may ask its own window: the dialog answers.
        SetWindowLongPtrA(child, DWLP_MSGRESULT, SendMessageA(d->dialog, message, wParam, lParam));
        return TRUE;
    }
    return FALSE;
}

// Makes room around the marker: controls starting at or beyond its right edge move by dx, those at
// or below its bottom edge by dy. With a marker ending at 280 by 150, a control at left 290, top
// 20 moves sideways only. Controls above or to the left stay where they are.
void Offset(HWND child, HWND except, const RECT& marker, int dx, int dy) {
    for (HWND c = GetWindow(child, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c == except) continue;
        RECT r;
        GetWindowRect(c, &r);
        // GetWindowRect answers in screen coordinates. The two corners are converted as two
        // points, since SetWindowPos places a child window relative to its parent.
        MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&r), 2);
        const int mx = r.left >= marker.right ? dx : 0, my = r.top >= marker.bottom ? dy : 0;
        if (mx || my)
            SetWindowPos(c, nullptr, r.left + mx, r.top + my, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Creates the child, then fits it and the standard controls together. True without a child is
// normal when neither a hook nor a template is asked for; false means d.error is set. It measures
// the dialog's client area before resizing it, so it must run just once per dialog.
bool MakeChild(FileDialog& d) {
    OPENFILENAMEA& ofn = *d.ofn;
    const bool custom = (ofn.Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) != 0;
    if (!custom && !(ofn.Flags & OFN_ENABLEHOOK)) return true;
    // Needed because the child gets messages, WM_INITDIALOG among them, before the create call
    // returns. It is cleared straight afterwards so that no later window is bound to this dialog.
    t_makingChild = &d;
    HWND child = nullptr;
    // The handle flag wins when both template flags are set, and CheckRecord follows the same
    // rule. In that case hInstance holds the template itself, not a module. In each branch the
    // hook receives the record as the lParam of WM_INITDIALOG.
    if (ofn.Flags & OFN_ENABLETEMPLATEHANDLE)
        child = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(ofn.hInstance),
                                           d.dialog, ChildProc, reinterpret_cast<LPARAM>(&ofn));
    else if (ofn.Flags & OFN_ENABLETEMPLATE)
        child = CreateDialogParamA(ofn.hInstance, ofn.lpTemplateName, d.dialog, ChildProc,
                                   reinterpret_cast<LPARAM>(&ofn));
    else {
        EmptyChildTemplate t{};
        t.header.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
        child = CreateDialogIndirectParamA(nullptr, &t.header, d.dialog, ChildProc,
                                           reinterpret_cast<LPARAM>(&ofn));
    }
    t_makingChild = nullptr;
    if (!child) {
        d.error = CDERR_INITIALIZATION;
        return false;
    }
    // Set only after creation has succeeded, so Tell sends nothing to a child that is still being
    // built.
    d.child = child;
    RECT block;
    GetClientRect(d.dialog, &block);
    const int bw = block.right, bh = block.bottom;
    RECT own;
    GetClientRect(child, &own);
    // Without a marker the child's controls go below the standard ones: a block of 400 by 250 and
    // a child of 300 by 80 give 400 by 330.
    int width = std::max<int>(own.right, bw), height = bh + own.bottom;
    POINT place{0, 0};
    if (HWND marker = GetDlgItem(child, stc32)) {
        RECT m;
        GetWindowRect(marker, &m);
        MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&m), 2);
        // How much the marker falls short of the block. A block 400 wide over a marker 300 wide
        // gives dx 100, and a child 500 wide grows to 600; a marker that is large enough gives 0
        // and nothing shrinks.
        const int dx = std::max<int>(0, bw - (m.right - m.left)),
                  dy = std::max<int>(0, bh - (m.bottom - m.top));
        Offset(child, marker, m, dx, dy);
        place = {m.left, m.top};
        width = own.right + dx;
        height = own.bottom + dy;
        ShowWindow(marker, SW_HIDE);
    } else {
        // Every control lies below a marker at the far top left: all move down by the block.
        Offset(child, nullptr, RECT{-32768, -32768, -32768, -32768}, 0, bh);
    }
    for (HWND c = GetWindow(d.dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The child is skipped because it will cover the whole client area from 0, 0. Only the
        // standard controls move, from the dialog's corner to the marker's.
        if (c == child || (place.x == 0 && place.y == 0)) continue;
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, d.dialog, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(c, nullptr, r.left + place.x, r.top + place.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Beneath the standard controls, so that they show through it.
    SetWindowPos(child, HWND_BOTTOM, 0, 0, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Width and height are client sizes; the frame and caption are added before the dialog itself
    // is resized.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(d.dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(d.dialog, GWL_EXSTYLE)));
    SetWindowPos(d.dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// --- The dialog.
void Initialise(FileDialog& d) {
    HWND types = GetDlgItem(d.dialog, cmb1);
    for (const Filter& f : d.filters)
        SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
    SendMessageA(types, CB_SETCURSEL, d.filter, 0);
    if (GetDlgItem(d.dialog, chx1))
        CheckDlgButton(d.dialog, chx1, (d.ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(d.dialog, edt1, d.initialName.c_str());
    ChangeFolder(d, d.folder, false);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* d = reinterpret_cast<FileDialog*>(lParam);
        // The handle must be stored before Initialise, since the helpers find their controls
        // through d->dialog.
        d->dialog = dialog;
        SetPropA(dialog, kStateProp, d);
        Initialise(*d);
        if (!MakeChild(*d)) {
            EndDialog(dialog, kFailed);
            return FALSE;
        }
        SetFocus(GetDlgItem(dialog, edt1));
        // Sent after MakeChild, once the list is filled and the layout is final, so the hook can
        // query the dialog from its first notice on.
        Notify(*d, CDN_INITDONE);
        Notify(*d, CDN_FOLDERCHANGE);
        // FALSE tells the dialog manager to keep the focus set above instead of choosing a control
        // itself.
        return FALSE;
    }
    FileDialog* d = StateOf(dialog);
    if (!d) return FALSE;
    switch (message) {
    case CDM_GETSPEC:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, Answer(ItemText(dialog, edt1), wParam, lParam));
        return TRUE;
    case CDM_GETFILEPATH:
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, Answer(CurrentPath(*d), wParam, lParam));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK && code == BN_CLICKED) {
            if (Accept(*d)) EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL && code == BN_CLICKED) {
            EndDialog(dialog, IDCANCEL);
        } else if (id == pshHelp && code == BN_CLICKED) {
            if (d->ofn->hwndOwner)
                SendMessageA(d->ofn->hwndOwner, RegisterWindowMessageA(HELPMSGSTRINGA),
                             reinterpret_cast<WPARAM>(dialog), reinterpret_cast<LPARAM>(d->ofn));
            Notify(*d, CDN_HELP);
        } else if (id == cmb1 && code == CBN_SELCHANGE) {
            const auto sel = static_cast<size_t>(SendMessageA(GetDlgItem(dialog, cmb1), CB_GETCURSEL, 0, 0));
            // Choosing the current filter again does not search the folder a second time.
            if (sel < d->filters.size() && sel != d->filter) {
                d->filter = sel;
                // Updated before CDN_TYPECHANGE, so the hook reads the new index from the record
                // it is given.
                d->ofn->nFilterIndex = static_cast<DWORD>(sel + 1);
                List(*d);
                Notify(*d, CDN_TYPECHANGE);
            }
        } else if (id == cmb2 && code == CBN_SELCHANGE) {
            const auto sel = static_cast<size_t>(SendMessageA(GetDlgItem(dialog, cmb2), CB_GETCURSEL, 0, 0));
            if (sel < d->ancestors.size() && d->ancestors[sel] != d->folder)
                ChangeFolder(*d, d->ancestors[sel], true);
        } else if (id == lst1 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            const auto sel = static_cast<size_t>(SendMessageA(GetDlgItem(dialog, lst1), LB_GETCURSEL, 0, 0));
            if (sel >= d->entries.size()) return TRUE;
            const Entry e = d->entries[sel];
            if (code == LBN_SELCHANGE) {
                // A click on a folder leaves the name box alone, so a typed name survives
                // browsing. A double click on a file relies on this line: its first click put the
                // name in the box, which is where Accept reads it.
                if (!e.folder) SetDlgItemTextA(dialog, edt1, e.name.c_str());
                Notify(*d, CDN_SELCHANGE);
            } else if (e.folder) {
                // Emptied so that the old file name is not carried into the new folder.
                SetDlgItemTextA(dialog, edt1, "");
                ChangeFolder(*d, Join(d->folder, e.name), true);
            } else if (Accept(*d)) {
                EndDialog(dialog, IDOK);
            }
        }
        return TRUE;
    }
    case WM_DESTROY:
        // The properties point at Run's local FileDialog, so they are removed before it goes away;
        // StateOf answers null from here on.
        RemovePropA(dialog, kStateProp);
        if (d->child) RemovePropA(d->child, kStateProp);
        return FALSE;
    default:
        return FALSE;
    }
}

DialogTemplate StandardControls(const FileDialog& d) {
    // The predefined class numbers that dialog templates use in place of class names.
    constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kList = 0x83, kCombo = 0x85;
    const DWORD sizing = (d.ofn->Flags & OFN_ENABLESIZING) ? WS_THICKFRAME : 0;
    DialogTemplate t =
        platform::user32::SystemDialogFrame(d.title, DS_CENTER | WS_CLIPCHILDREN | sizing, 280, 150);
    t.items.push_back(StandardItem(stc4, kStatic, SS_LEFT, "Look &in:", 7, 6, 42, 8));
    t.items.push_back(
        StandardItem(cmb2, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 52, 4, 221, 120));
    // No sorting style is set: the rows must keep the order in which List adds them, or they would
    // no longer line up with entries.
    t.items.push_back(StandardItem(lst1, kList,
                                   LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                                   "", 7, 20, 266, 86));
    t.items.push_back(StandardItem(stc3, kStatic, SS_LEFT, "File &name:", 7, 114, 48, 8));
    t.items.push_back(
        StandardItem(edt1, kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, "", 58, 112, 150, 12));
    t.items.push_back(StandardItem(IDOK, kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, d.open ? "&Open" : "&Save",
                                   216, 111, 57, 14));
    t.items.push_back(StandardItem(stc2, kStatic, SS_LEFT, "Files of &type:", 7, 132, 48, 8));
    t.items.push_back(
        StandardItem(cmb1, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 58, 130, 150, 100));
    t.items.push_back(
        StandardItem(IDCANCEL, kButton, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 216, 129, 57, 14));
    const bool readOnly = !(d.ofn->Flags & OFN_HIDEREADONLY), help = (d.ofn->Flags & OFN_SHOWHELP) != 0;
    if (readOnly)
        t.items.push_back(StandardItem(chx1, kButton, BS_AUTOCHECKBOX | WS_TABSTOP, "Open as &read-only", 58,
                                       147, 100, 10));
    if (help)
        t.items.push_back(
            StandardItem(pshHelp, kButton, BS_PUSHBUTTON | WS_TABSTOP, "&Help", 216, 147, 57, 14));
    // The optional row starts at 147 and the Help button ends at 161, beyond the normal height of
    // 150.
    if (readOnly || help) t.cy = 166;
    return t;
}

// Runs before any window is made. The first failed check decides the error code, and the later
// steps rely on a file buffer and, when enabled, a hook being present.
bool CheckRecord(FileDialog& d) {
    const OPENFILENAMEA& ofn = *d.ofn;
    switch (ofn.lStructSize) {
    case OPENFILENAME_SIZE_32:
    case OPENFILENAME_SIZE_VERSION_400_32:
    case OPENFILENAME_SIZE_VERSION_400A:
    case sizeof(OPENFILENAMEA):
        break;
    default:
        d.error = CDERR_STRUCTSIZE;
        return false;
    }
    if (!ofn.lpstrFile || ofn.nMaxFile == 0) {
        d.error = CDERR_INITIALIZATION;
        return false;
    }
    if ((ofn.Flags & OFN_ENABLEHOOK) && !ofn.lpfnHook) {
        d.error = CDERR_NOHOOK;
        return false;
    }
    if ((ofn.Flags & OFN_ENABLETEMPLATEHANDLE) && !ofn.hInstance) {
        d.error = CDERR_NOHINSTANCE;
        return false;
    }
    // Looked up ahead of time so that a missing template reports CDERR_FINDRESFAILURE, not the
    // general CDERR_INITIALIZATION that MakeChild gives.
    if ((ofn.Flags & OFN_ENABLETEMPLATE) && !(ofn.Flags & OFN_ENABLETEMPLATEHANDLE) &&
        !FindResourceA(ofn.hInstance, ofn.lpTemplateName, RT_DIALOG)) {
        d.error = CDERR_FINDRESFAILURE;
        return false;
    }
    return true;
}

// The starting folder: the initial name's own folder, else lpstrInitialDir, else the current
// folder; the box starts with the initial name without its folder.
void StartingPlace(FileDialog& d) {
    const OPENFILENAMEA& ofn = *d.ofn;
    // The buffer is input as well as output. strnlen stops at nMaxFile, so a text without a
    // terminator is not read past its end.
    const std::string initial(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile));
    const std::string here = platform::win32::CurrentDirectoryPath();
    d.folder = here;
    d.initialName = initial;
    const size_t at = NameOffset(initial);
    // "docs\a.txt" splits at 5: the dialog starts in docs below the current folder with "a.txt" in
    // the box. If docs is not a folder, the whole text stays in the box and lpstrInitialDir is
    // tried next.
    if (at > 0) {
        const std::string folder = Join(here, initial.substr(0, at));
        if (IsFolder(folder)) {
            d.folder = folder;
            d.initialName = initial.substr(at);
            return;
        }
    }
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir) {
        const std::string folder = Join(here, ofn.lpstrInitialDir);
        if (IsFolder(folder)) d.folder = folder;
    }
}

BOOL Run(LPOPENFILENAMEA ofn, bool open) {
    // Clears the code of an earlier dialog first, so that a plain cancel reads as 0 afterwards.
    platform::comdlg32::SetExtendedError(0);
    if (!ofn) {
        platform::comdlg32::SetExtendedError(CDERR_INITIALIZATION);
        return FALSE;
    }
    FileDialog d;
    d.ofn = ofn;
    d.open = open;
    if (!CheckRecord(d)) {
        platform::comdlg32::SetExtendedError(d.error);
        return FALSE;
    }
    d.filters = ParseFilters(ofn->lpstrFilter);
    // An index of 2 selects filters[1]. Zero or an index past the end keeps the first filter.
    if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= d.filters.size()) d.filter = ofn->nFilterIndex - 1;
    d.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (open ? "Open" : "Save As");
    StartingPlace(d);
    const DialogTemplate t = StandardControls(d);
    // d is handed over by address and must outlive the dialog, which holds because the call is
    // modal.
    const INT_PTR r = platform::user32::SystemDialogBox(
        nullptr, t, ofn->hwndOwner, DialogProc, reinterpret_cast<LPARAM>(&d), MSGF_DIALOGBOX, kUnanswered);
    if (r == -1 && !d.error) d.error = CDERR_INITIALIZATION;
    // Any result but IDOK returns FALSE. After a cancel d.error is still 0, which is how the
    // caller tells it from a failure.
    platform::comdlg32::SetExtendedError(r == IDOK ? 0 : d.error);
    return r == IDOK ? TRUE : FALSE;
}

} // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    return Run(ofn, true);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) {
    return Run(ofn, false);
}
