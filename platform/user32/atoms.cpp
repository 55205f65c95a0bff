// Atoms, registered messages and clipboard formats (one table, as on Windows), and the clipboard.
#include "platform/com/hglobal.h"
#include "platform/com/utf16.h"
#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace platform::user32::detail {
namespace {

// Keeps two stores for the whole process: a table that gives names 16-bit ids, and a clipboard of
// handles listed by format. Atom functions, window messages and clipboard formats all go through
// Intern, so one name has one id whichever call asks first. Names compare without regard to case,
// which makes "Foo" and "FOO" the same entry. A count decides when an added name may go, and
// registered names are pinned. Clipboard calls that read or change the data need OpenClipboard on
// the same thread first. Each store has its own mutex, taken inside the calls.
struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return _stricmp(a.c_str(), b.c_str()) < 0;
    }
};

// ids and names mirror each other and counts has an entry for the same ids, so the three change
// together under the mutex. A count of -1 marks a pinned name.
struct AtomTable {
    std::mutex mutex;
    std::map<std::string, ATOM, NoCase> ids;
    std::map<ATOM, std::string> names;
    std::map<ATOM, int> counts; // references of GlobalAddAtom; registered names never go
    ATOM next = 0xC000;
};

// Not reset between tests: like the system's atom table, an id once handed out keeps its name.
AtomTable& Atoms() {
    static AtomTable* t = new AtomTable;
    return *t;
}

// Integer atoms travel as a pointer whose value is the number itself. Such a pointer must not be
// read as text, so this test comes before any use of the characters.
bool IsIntAtom(LPCSTR name) {
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

// "#123" names the integer atom 123, as on Windows.
bool NumericName(const std::string& s, ATOM* out) {
    // Digits are checked one by one and the range inside the loop, so a long number cannot
    // overflow v. "#49151" gives atom 49151; "#49152" reaches 0xC000, returns false and is then
    // handled by Intern as an ordinary name.
    if (s.size() < 2 || s[0] != '#') return false;
    unsigned long v = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + static_cast<unsigned long>(s[i] - '0');
        if (v >= 0xC000) return false;
    }
    *out = static_cast<ATOM>(v);
    return v != 0;
}

// Finds a name's id and, with add, creates it when missing. Without add the counts stay as they
// are. It returns 0 for an empty name, one over 255 bytes, an unknown name in a pure lookup, or a
// full table.
ATOM Intern(const std::string& name, bool add, bool pinned) {
    ATOM numeric;
    if (NumericName(name, &numeric)) return numeric;
    if (name.empty() || name.size() > 255) return 0;
    AtomTable& t = Atoms();
    std::lock_guard lock(t.mutex);
    if (auto it = t.ids.find(name); it != t.ids.end()) {
        // Adding a counted name again takes one more reference. The test for >= 0 leaves a pinned
        // name at -1; counting it up would make it deletable.
        if (add && !pinned && t.counts[it->second] >= 0) ++t.counts[it->second];
        // Registering a name that was added earlier makes it permanent, whatever count it had.
        if (pinned) t.counts[it->second] = -1;
        return it->second;
    }
    // ATOM has 16 bits, so the increment after 0xFFFF wraps next to 0, and that value stands for a
    // full table. Ids are not reused: a name deleted and added again gets a new one.
    if (!add || t.next == 0) return 0;
    const ATOM id = t.next++;
    if (t.next == 0) t.next = 0; // the table is full once 0xFFFF is handed out
    t.ids.emplace(name, id);
    t.names.emplace(id, name);
    t.counts[id] = pinned ? -1 : 1;
    return id;
}

} // namespace

ATOM AtomFor(LPCSTR name, bool add) {
    if (!name) return 0;
    if (IsIntAtom(name)) return static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    return Intern(name, add, false);
}

ATOM AtomForWide(LPCWSTR name, bool add) {
    if (!name) return 0;
    if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF)
        return static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    // The length limit in Intern therefore applies to the UTF-8 bytes, not to the wide characters.
    return Intern(platform::com::Utf16ToUtf8(name), add, false);
}

} // namespace platform::user32::detail

using namespace platform::user32::detail;

ATOM GlobalAddAtomA(LPCSTR name) {
    const ATOM a = AtomFor(name, true);
    if (!a) SetLastError(ERROR_INVALID_PARAMETER);
    return a;
}
ATOM GlobalAddAtomW(LPCWSTR name) {
    const ATOM a = AtomForWide(name, true);
    if (!a) SetLastError(ERROR_INVALID_PARAMETER);
    return a;
}
ATOM GlobalFindAtomA(LPCSTR name) {
    const ATOM a = AtomFor(name, false);
    if (!a) SetLastError(ERROR_FILE_NOT_FOUND);
    return a;
}
ATOM GlobalFindAtomW(LPCWSTR name) {
    const ATOM a = AtomForWide(name, false);
    if (!a) SetLastError(ERROR_FILE_NOT_FOUND);
    return a;
}
// Returns 0 on success and the atom itself when it is unknown. Integer atoms and pinned names also
// give 0, though nothing is removed: the first have no entry, the others have a count of -1, which
// fails the > 0 test.
ATOM GlobalDeleteAtom(ATOM atom) {
    if (atom < 0xC000) return 0;
    AtomTable& t = Atoms();
    std::lock_guard lock(t.mutex);
    auto it = t.counts.find(atom);
    if (it == t.counts.end()) return atom;
    if (it->second > 0 && --it->second == 0) {
        // The name is needed as the key into ids, so this comes before names loses it.
        t.ids.erase(t.names[atom]);
        t.names.erase(atom);
        t.counts.erase(it);
    }
    return 0;
}
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    std::string name;
    if (atom < 0xC000) {
        if (!atom) return 0;
        name = "#" + std::to_string(atom);
    } else {
        AtomTable& t = Atoms();
        std::lock_guard lock(t.mutex);
        auto it = t.names.find(atom);
        if (it == t.names.end()) return 0;
        name = it->second;
    }
    // One byte is kept for the terminator: "Hello" with size 4 gives "Hel" and returns 3.
    const size_t n = std::min(name.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}
ATOM AddAtomA(LPCSTR name) {
    return GlobalAddAtomA(name);
}
ATOM FindAtomA(LPCSTR name) {
    return GlobalFindAtomA(name);
}
ATOM DeleteAtom(ATOM atom) {
    return GlobalDeleteAtom(atom);
}
UINT GetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    return GlobalGetAtomNameA(atom, buffer, size);
}

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || IsIntAtom(name) || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Pinned, so GlobalDeleteAtom cannot take away an id that programs use as a message or format
    // number.
    const ATOM a = Intern(name, true, true);
    if (!a) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return a;
}

UINT RegisterWindowMessageW(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterWindowMessageA(platform::com::Utf16ToUtf8(name).c_str());
}

UINT RegisterClipboardFormatA(LPCSTR name) {
    return RegisterWindowMessageA(name);
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
    return RegisterWindowMessageW(name);
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int size) {
    // Ids below 0xC000 are not registered names; without this test they would come back as "#"
    // texts.
    if (format < 0xC000) return 0;
    return static_cast<int>(GlobalGetAtomNameA(static_cast<ATOM>(format), name, size));
}

// --- Clipboard

namespace {

// The mutex covers a single call. Between calls openThread holds the clipboard for its thread, and
// 0 means closed.
struct Clipboard {
    std::mutex mutex;
    DWORD openThread = 0;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    std::vector<std::pair<UINT, HANDLE>> data; // in the order set
};

// Bitmaps are GDI objects and need DeleteObject; other formats are freed as global memory. A null
// handle is a valid entry with nothing to free.
void FreeData(UINT format, HANDLE h) {
    if (!h) return;
    if (format == CF_BITMAP)
        DeleteObject(h);
    else
        GlobalFree(h);
}

void ResetClipboard();

Clipboard& Board() {
    static Clipboard* c = new Clipboard;
    // Registers the reset once, on first use, so a test that leaves the clipboard open or filled
    // does not affect the next.
    static const bool registered = (platform::testing::RegisterReset(ResetClipboard), true);
    (void)registered;
    return *c;
}

void ResetClipboard() {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    for (auto& [f, h] : c.data)
        FreeData(f, h);
    c.data.clear();
    c.openThread = 0;
    c.openWindow = c.owner = nullptr;
}

bool OpenedByMe(Clipboard& c) {
    return c.openThread == GetCurrentThreadId();
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    // The thread that has it open may open it again, which just replaces the window.
    if (c.openThread && !OpenedByMe(c)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.openThread = GetCurrentThreadId();
    c.openWindow = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    if (!OpenedByMe(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    c.openThread = 0;
    c.openWindow = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    if (!OpenedByMe(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    for (auto& [f, h] : c.data)
        FreeData(f, h);
    c.data.clear();
    // Ownership passes here and not in OpenClipboard, so a program that opens the clipboard to
    // read leaves the owner alone.
    c.owner = c.openWindow;
    return TRUE;
}

// The clipboard takes over the handle: EmptyClipboard, a later replacement or the reset frees it.
// Replacing a format keeps its place in the order.
HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    if (!OpenedByMe(c) || !format) {
        SetLastError(format ? ERROR_CLIPBOARD_NOT_OPEN : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    for (auto& [f, h] : c.data)
        if (f == format) {
            // Setting the same handle again must not free it, as it stays in the list.
            if (h != data) FreeData(f, h);
            h = data;
            return data;
        }
    c.data.emplace_back(format, data);
    return data;
}

// The handle still belongs to the clipboard, so the caller must not free it.
HANDLE GetClipboardData(UINT format) {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    if (!OpenedByMe(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    for (auto& [f, h] : c.data)
        if (f == format) return h;
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    return std::any_of(c.data.begin(), c.data.end(), [&](const auto& d) { return d.first == format; })
               ? TRUE
               : FALSE;
}

int CountClipboardFormats() {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    return static_cast<int>(c.data.size());
}

UINT EnumClipboardFormats(UINT format) {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    if (!OpenedByMe(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    // Both the end of the list and a failure return 0; the cleared error code lets the caller tell
    // them apart.
    SetLastError(ERROR_SUCCESS);
    // Format 0 starts the walk, and passing back each result gives the next. With formats 1 and 2
    // set in that order, the calls 0, 1, 2 return 1, 2, 0.
    if (!format) return c.data.empty() ? 0 : c.data.front().first;
    for (size_t i = 0; i + 1 < c.data.size(); ++i)
        if (c.data[i].first == format) return c.data[i + 1].first;
    return 0;
}

HWND GetClipboardOwner() {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    return c.owner;
}

HWND GetOpenClipboardWindow() {
    Clipboard& c = Board();
    std::lock_guard lock(c.mutex);
    return c.openWindow;
}
