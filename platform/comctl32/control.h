// What the common controls share: the object behind each window (kept in the window's extra
// bytes, alive until the last message it is handling returns), notifications, fonts, rectangles
// and custom draw. Internal to the folder.
#pragma once

#include "platform/comctl32/commctrl.h"
#include "platform/user32/standard_controls.h"

#include <string>

namespace platform::comctl32 {

bool Inside(const RECT& r, POINT p);
RECT Rect(int left, int top, int right, int bottom);
bool Empty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);

// The text of a window as UTF-8.
std::string WindowText(HWND w);
// Copies text into a caller's buffer of size bytes, cut to fit and always ended; answers the
// bytes copied without the end.
int CopyOut(const std::string& text, LPSTR buffer, int size);
// The text of a caller's string, or "" for null and the callback marker.
std::string TextOf(LPCSTR text);

class Control {
public:
    explicit Control(HWND window);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    // Paints the whole client area (or the parts it owns) into a DC at the client's origin.
    virtual void Paint(HDC dc) = 0;

    HWND window() const { return window_; }
    DWORD Style() const;
    HFONT Font() const;
    // WM_NOTIFY to the parent, the header filled in; answers the parent's result.
    LRESULT Notify(UINT code, NMHDR* header) const;
    LRESULT NotifyCode(UINT code) const;
    // Custom draw to the parent: the stage's answer (CDRF_DODEFAULT without a parent).
    LRESULT CustomDraw(NMCUSTOMDRAW* draw, DWORD stage) const;
    void Invalidate(const RECT* part = nullptr) const;
    // The font's line height.
    int TextHeight() const;
    int TextWidth(const std::string& text) const;

    // Alive bookkeeping for the window procedure.
    int depth = 0;
    bool dead = false;

protected:
    // A press of the left button held with the capture, so that its release can click; losing
    // the capture forgets it.
    void BeginClick() {
        clicking_ = true;
        SetCapture(window_);
    }
    bool EndClick() {
        if (!clicking_) return false;
        clicking_ = false;
        ReleaseCapture();
        return true;
    }

    HWND window_;
    HFONT font_ = nullptr;
    bool clicking_ = false;

private:
    // A memory DC kept for measuring text, and the font's height once measured.
    HDC Measure() const;
    mutable HDC measure_ = nullptr;
    mutable int textHeight_ = -1;
};

// The window procedure of a control class: makes the object on WM_NCCREATE, deletes it after
// WM_NCDESTROY once no message of it is still running.
template <class C> LRESULT ControlProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* c = reinterpret_cast<Control*>(GetWindowLongPtrA(w, 0));
    if (message == WM_NCCREATE && !c) {
        c = new C(w, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(c));
    }
    if (!c) return DefWindowProcA(w, message, wParam, lParam);
    ++c->depth;
    const LRESULT r = c->Message(message, wParam, lParam);
    --c->depth;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(w, 0, 0);
        c->dead = true;
    }
    if (c->dead && c->depth == 0) delete c;
    return r;
}

// Registers a class of the common controls (a second registration is not an error).
void RegisterControlClass(const char* name, WNDPROC proc, UINT style, int background);

// Classic drawing helpers.
void DrawCheckBox(HDC dc, const RECT& box, bool checked, bool enabled);
void FillSolid(HDC dc, const RECT& r, COLORREF color);
COLORREF SysColor(int index);
// State images 1 (a clear check box) and 2 (a checked one), 16 x 16; the caller destroys it.
HIMAGELIST MakeCheckBoxList();

// A window subclassed for a control (an up-down's buddy, a tooltip's tool): the control's window
// in the property named key, the window's own procedure in procKey.
struct Hook {
    const char* key;
    const char* procKey;
};
void HookWindow(HWND w, const Hook& hook, HWND control, WNDPROC proc);
void UnhookWindow(HWND w, const Hook& hook);
HWND HookedControl(HWND w, const Hook& hook);
// The window's own procedure for a message; WM_NCDESTROY takes the hook off first.
LRESULT CallHooked(HWND w, const Hook& hook, UINT message, WPARAM wParam, LPARAM lParam);

// The list and tree views' label edit: a child "Edit" whose Return ends, Escape cancels and
// focus loss ends; the owner hears end(text, accepted) once.
using EditEnd = void (*)(HWND owner, const std::string& text, bool cancelled);
HWND StartLabelEdit(HWND owner, const RECT& where, const std::string& text, HFONT font, EditEnd end);

// Where a WM_VSCROLL / WM_HSCROLL code takes a window bar (a line is `line` units), kept within the
// last page; false for a code that does not scroll (SB_ENDSCROLL) or a bar without a range.
bool ScrollTarget(const SCROLLINFO& bar, WORD code, int line, int* pos);

} // namespace platform::comctl32
