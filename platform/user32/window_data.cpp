// Window text, window longs and words, and window properties.
#include "platform/user32/controls.h"
#include "platform/user32/window_table.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace platform::user32::detail;

// --- Text

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    // Checked here so that a bad handle fails with its own last error and no message is sent.
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

// Copies at most size - 1 characters plus a terminator and returns the count without the
// terminator. A null buffer or a size below 1 returns 0 with nothing written.
int GetWindowTextA(HWND window, LPSTR text, int size) {
    if (!text || size <= 0) return 0;
    // Terminated before the handle check, so a call that fails on a bad handle still leaves the
    // caller a valid string.
    text[0] = 0;
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    DWORD thread;
    {
        // The lock covers only this lookup, because Send below must be called with no table lock
        // held.
        std::lock_guard lock(Mutex());
        thread = Find(window)->threadId;
    }
    // Windows of other threads answer from the stored text without a message, as on Windows.
    if (thread != GetCurrentThreadId()) {
        std::lock_guard lock(Mutex());
        // Looked up anew: the lock was released after the thread check, and the window may have
        // gone since.
        const Window* w = Find(window);
        if (!w) return 0;
        // With the stored text "Window" and size 5 this is min(6, 4) = 4, giving "Wind", a
        // terminator at index 4 and a return value of 4.
        const int n = std::min(static_cast<int>(w->text.size()), size - 1);
        std::memcpy(text, w->text.data(), static_cast<size_t>(n));
        text[n] = 0;
        return n;
    }
    // A window of the calling thread is asked by message, so its procedure can supply a text other
    // than the stored one.
    return static_cast<int>(
        Send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Sent whichever thread owns the window; there is no stored-text shortcut as in
    // GetWindowTextA.
    return static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing item still leaves a terminated buffer, as GetWindowTextA does for a bad
        // handle.
        if (text && size > 0) text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, size));
}

// --- Window longs

namespace {
// Reads a T from the window's extra bytes, with the table lock held by the caller. With 8 extra
// bytes a LONG fits at index 4 (4 + 4 = 8) but not at 5. On failure *value is untouched, so
// callers preset it to 0. The setters also use it as the bounds check for their own write.
template <class T> bool ExtraAt(const Window& w, int index, T* value) {
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size()) return false;
    // Copied bytewise because index need not be aligned for T.
    std::memcpy(value, w.extra.data() + index, sizeof(T));
    return true;
}
} // namespace

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        // A top-level window's parent field holds the desktop, so its owner is reported instead.
        return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID:
        return reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
        // Passing through LONG sign-extends where LONG_PTR is 64 bits wide: a style of 0x80000000
        // comes back negative.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default: {
        LONG_PTR v = 0;
        if (ExtraAt(*w, index, &v)) return v;
        // Where LONG_PTR is 8 bytes, a LONG in the last 4 is still readable: with 12 extra bytes,
        // index 8 fails above (16 > 12) and succeeds here (12).
        LONG small = 0;
        if (ExtraAt(*w, index, &small)) return small;
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    }
}

LONG GetWindowLongA(HWND window, int index) {
    if (index >= 0) {
        std::lock_guard lock(Mutex());
        const Window* w = Checked(window);
        LONG v = 0;
        // Set only for an existing window, so that the invalid-handle error left by Checked is not
        // overwritten.
        if (w && !ExtraAt(*w, index, &v)) SetLastError(ERROR_INVALID_INDEX);
        return v;
    }
    return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

namespace {

// Runs in three steps: read the old style under the lock, send WM_STYLECHANGING unlocked, then
// store under the lock again and send WM_STYLECHANGED. The table lock is recursive, so a caller
// that already held it would keep it held during both sends.
LONG_PTR SetStyle(HWND window, int index, DWORD value) {
    DWORD old;
    {
        std::lock_guard lock(Mutex());
        Window* w = Checked(window);
        if (!w) return 0;
        old = index == GWL_STYLE ? w->style : w->exStyle;
    }
    STYLESTRUCT ss{old, value};
    // The procedure gets a pointer to ss and may alter styleNew; what is stored below is that
    // value, not the argument.
    Send(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
        std::lock_guard lock(Mutex());
        // The message handler may have destroyed the window, so the earlier pointer is not reused.
        Window* w = Checked(window);
        if (!w) return 0;
        if (index == GWL_STYLE) {
            // WS_CHILD cannot be changed, and visibility goes through ShowWindow, as on Windows:
            // only the bit changes here.
            w->style = (ss.styleNew & ~WS_CHILD) | (w->style & WS_CHILD);
        } else {
            w->exStyle = ss.styleNew;
        }
    }
    Send(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    return static_cast<LONG_PTR>(static_cast<LONG>(old));
}

} // namespace

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    // Branches off before the lock is taken, since SetStyle sends messages.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) return SetStyle(window, index, static_cast<DWORD>(value));
    std::lock_guard lock(Mutex());
    Window* w = Checked(window);
    if (!w) return 0;
    if (w->threadId != GetCurrentThreadId() && index == GWLP_WNDPROC) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return reinterpret_cast<LONG_PTR>(std::exchange(w->proc, reinterpret_cast<WNDPROC>(value)));
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(std::exchange(w->instance, reinterpret_cast<HINSTANCE>(value)));
    case GWLP_HWNDPARENT:
        // For a child this reports the parent and changes nothing; only a top-level window's owner
        // can be replaced here.
        if (w->style & WS_CHILD) return reinterpret_cast<LONG_PTR>(w->parent);
        return reinterpret_cast<LONG_PTR>(std::exchange(w->owner, reinterpret_cast<HWND>(value)));
    case GWLP_ID:
        return reinterpret_cast<LONG_PTR>(std::exchange(w->menu, reinterpret_cast<HMENU>(value)));
    case GWLP_USERDATA:
        return std::exchange(w->userData, value);
    default: {
        LONG_PTR old = 0;
        if (!ExtraAt(*w, index, &old)) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    }
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    // Extra bytes are written as exactly one LONG. Going through SetWindowLongPtrA would, with a
    // 64-bit LONG_PTR, also overwrite the four bytes after it.
    if (index >= 0) {
        std::lock_guard lock(Mutex());
        Window* w = Checked(window);
        LONG old = 0;
        if (!w || !ExtraAt(*w, index, &old)) {
            if (w) SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

WORD GetWindowWord(HWND window, int index) {
    std::lock_guard lock(Mutex());
    const Window* w = Checked(window);
    WORD v = 0;
    if (w && !ExtraAt(*w, index, &v)) SetLastError(ERROR_INVALID_INDEX);
    return v;
}

WORD SetWindowWord(HWND window, int index, WORD value) {
    std::lock_guard lock(Mutex());
    Window* w = Checked(window);
    WORD old = 0;
    if (!w || !ExtraAt(*w, index, &old)) {
        if (w) SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

// --- Properties

namespace platform::user32::detail {
ATOM AtomFor(LPCSTR name, bool add);
ATOM AtomForWide(LPCWSTR name, bool add);
} // namespace platform::user32::detail

namespace {

// Keeps at most one entry per atom: an existing one gets the new handle in place, otherwise one is
// appended. Atom 0 means the name gave no atom and fails.
BOOL SetPropAtom(HWND window, ATOM atom, HANDLE data) {
    std::lock_guard lock(Mutex());
    Window* w = Checked(window);
    if (!w || !atom) return FALSE;
    for (auto& p : w->props)
        if (p.first == atom) {
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(atom, data);
    return TRUE;
}

HANDLE GetPropAtom(HWND window, ATOM atom, bool remove) {
    std::lock_guard lock(Mutex());
    Window* w = Checked(window);
    if (!w || !atom) return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->first == atom) {
            HANDLE data = it->second;
            // Erasing invalidates the iterator, which is harmless only because the function
            // returns at once with the handle saved beforehand. The handle itself is not freed.
            if (remove) w->props.erase(it);
            return data;
        }
    return nullptr;
}

} // namespace

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
    // Only the setters pass true for add; lookups and removals pass false, and an atom of 0 then
    // reads as no such property.
    return SetPropAtom(window, AtomFor(name, true), data);
}
HANDLE GetPropA(HWND window, LPCSTR name) {
    return GetPropAtom(window, AtomFor(name, false), false);
}
HANDLE RemovePropA(HWND window, LPCSTR name) {
    return GetPropAtom(window, AtomFor(name, false), true);
}
BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
    return SetPropAtom(window, AtomForWide(name, true), data);
}
HANDLE GetPropW(HWND window, LPCWSTR name) {
    return GetPropAtom(window, AtomForWide(name, false), false);
}
HANDLE RemovePropW(HWND window, LPCWSTR name) {
    return GetPropAtom(window, AtomForWide(name, false), true);
}

int EnumPropsA(HWND window, PROPENUMPROCA callback) {
    // A copy, so the callback runs without the lock and may add or remove properties without
    // disturbing the loop.
    std::vector<std::pair<ATOM, HANDLE>> props;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Checked(window);
        if (!w || !callback) return -1;
        props = w->props;
    }
    int result = -1;
    // Newest entry first. The result is the callback's last return value, or -1 if there were no
    // properties; a return of 0 stops the walk.
    for (auto it = props.rbegin(); it != props.rend(); ++it) {
        char name[256] = {};
        LPCSTR key = MAKEINTATOM(it->first);
        // Atoms from 0xC000 up stand for strings, so the callback gets the name; lower ones, or a
        // failed name lookup, are passed as the integer atom. The name buffer lasts for this one
        // call only.
        if (it->first >= 0xC000 && GlobalGetAtomNameA(it->first, name, sizeof name)) key = name;
        result = callback(window, key, it->second);
        if (!result) break;
    }
    return result;
}
