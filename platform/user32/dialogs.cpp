// The dialog manager: dialogs made from templates, their modal loops and keyboard navigation.
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/controls.h"
#include "platform/user32/dialog_template.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/crt.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A template handed over as a pointer only is read at most this far when it is not one of the
// loaded resources; the reader stops at the template's own end.
constexpr size_t kUnknownTemplateBound = 64 * 1024;

// What the dialog manager remembers about one dialog window. The record enters the map right after
// CreateWindowExA succeeds and leaves it at WM_NCDESTROY, so messages sent while the window is
// still being created find none and get zero answers.
struct DialogState {
    HFONT font = nullptr;
    // True when the font was created from the template; WM_NCDESTROY deletes it then, while the
    // stock font used as fallback is left alone.
    bool ownFont = false;
    // Pixels per 4 horizontal and per 8 vertical dialog units, measured once from the dialog's
    // font and reused by MapDialogRect.
    int baseX = 0, baseY = 0;
    // Control id of the default button; 0 means none recorded, and DM_GETDEFID then looks for a
    // control that reports itself as default.
    WORD defId = 0;
    // EndDialog sets `ended` and RunModal polls it; `modal` decides whether EndDialog enables the
    // owner again.
    bool modal = false, ended = false;
    INT_PTR result = 0;
    // Child that gets the focus back when the dialog is activated. It may have been destroyed or
    // hidden since, so WM_SETFOCUS checks it before use.
    HWND savedFocus = nullptr;
};

// Guards the map below. A function-local static is built on first use, so the order in which
// translation units are initialised does not matter.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::map<HWND, DialogState>& Dialogs() {
    static std::map<HWND, DialogState> d;
    return d;
}
// The modal dialogs of this thread, innermost last.
thread_local std::vector<HWND> t_modal;

// Runs f on the dialog's record under the lock, or returns a zero value (false, null, 0) when the
// window has no record. The mutex is not recursive, so f must not call WithState or send messages:
// a dialog procedure reached that way could come back here and deadlock. Callbacks that merely
// store something return 0, because the `{}` answer needs a non-void type.
template <typename F> auto WithState(HWND dialog, F&& f) -> decltype(f(std::declval<DialogState&>())) {
    std::lock_guard lock(Mutex());
    auto it = Dialogs().find(dialog);
    if (it == Dialogs().end()) return {};
    return f(it->second);
}

// Average character width and height of a font, as dialog base units are defined.
void BaseUnits(HFONT font, int* x, int* y) {
    HDC dc = GetDC(nullptr);
    // The font has to be selected before measuring, and the old one put back before the screen DC
    // is released.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE size{};
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The average is the width of all 52 letters divided by 52, rounded to nearest: a width of 338
    // gives 338 / 26 = 13, then (13 + 1) / 2 = 7 for a true average of 6.5.
    GetTextExtentPoint32A(dc, kAlphabet, 52, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    *x = (size.cx / 26 + 1) / 2;
    *y = tm.tmHeight;
}

// Visible and enabled; IsWindowVisible also takes the ancestors into account, so nothing passes
// while the dialog itself is hidden.
bool Focusable(HWND w) {
    return IsWindowVisible(w) && IsWindowEnabled(w);
}

// The dialog's controls in tab order; controls of WS_EX_CONTROLPARENT children are taken in their
// place.
void Controls(HWND parent, std::vector<HWND>* out) {
    // Walks the children in z-order, which is the tab order because CreateFromParsed puts each new
    // control at the bottom.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
            // The container itself is not listed. When it is hidden or disabled its whole subtree
            // drops out, whereas ordinary hidden or disabled controls stay in the list and callers
            // filter them.
            if (Focusable(c)) Controls(c, out);
        } else {
            out->push_back(c);
        }
    }
}

// Asks a control which input it handles itself. With a message the control can decide for that one
// key; with null it describes its general kind, such as push button, static or edit.
LRESULT DlgCode(HWND control, MSG* msg) {
    return SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// Maps a focused window to the entry Controls would list for it, so that searches by handle
// succeed. Null comes back as null, and a window outside the dialog comes back unchanged.
HWND ItemOf(HWND dialog, HWND window) {
    // The dialog's control that holds the window (a control's own child, an edit of a combo box).
    while (window && GetParent(window) != dialog && IsChild(dialog, window)) {
        HWND parent = GetParent(window);
        // Children of a control-parent container are listed themselves, so the climb must stop
        // below the container.
        if (GetWindowLongA(parent, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) break;
        window = parent;
    }
    return window;
}

// Shows which push button Return would press: the focused one while a push button has the focus,
// the dialog's default one otherwise.
void UpdateDefaultButton(HWND dialog, HWND focus) {
    std::vector<HWND> controls;
    Controls(dialog, &controls);
    // Asked by message, so the dialog procedure can give its own answer before DefDlgProcA does.
    const LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    HWND def = HIWORD(defId) == DC_HASDEFID ? GetDlgItem(dialog, LOWORD(defId)) : nullptr;
    // With OK as the default and the focus on Cancel, Cancel takes the default look. When the
    // focus moves on to an edit, OK gets it back, because the recorded id did not change.
    if (focus && (DlgCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) def = focus;
    for (HWND c : controls) {
        const LRESULT code = DlgCode(c, nullptr);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
        const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        // Buttons already in the right state get no message, which spares them a needless redraw.
        if (isDefault != (c == def))
            SendMessageA(c, BM_SETSTYLE, c == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// Moves the focus and brings the dependent state in line: the edit's selection and the default
// button look. Null is ignored, which covers a dialog without any tab stop.
void FocusControl(HWND dialog, HWND control) {
    if (!control) return;
    SetFocus(control);
    // An edit the dialog manager focuses shows its whole text selected, ready to be typed over.
    if (DlgCode(control, nullptr) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
    UpdateDefaultButton(dialog, control);
}

// Text of a control with its mnemonic character after "&" (not "&&"), 0 without one.
char Mnemonic(HWND control) {
    char text[256];
    const int n = GetWindowTextA(control, text, sizeof text);
    // Stopping one short of the end means a trailing lone "&" names nothing. "A && &B" skips the
    // doubled pair and yields 'b'.
    for (int i = 0; i + 1 < n; ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// The control a mnemonic names, searched from after the focus; a static text names the next
// control that is not one.
bool DoMnemonic(HWND dialog, char key) {
    key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    std::vector<HWND> controls;
    Controls(dialog, &controls);
    // The modulo steps below divide by the list size, so an empty list must leave here.
    if (controls.empty()) return false;
    // Starting after the focused control lets repeated presses cycle through controls that share a
    // letter; the focused one is tried last. If the focus is not in the list, the search starts at
    // the first control. `start` may equal the size, which the modulo wraps to 0.
    size_t start = 0;
    const HWND focus = ItemOf(dialog, GetFocus());
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == focus) start = i + 1;
    for (size_t k = 0; k < controls.size(); ++k) {
        HWND c = controls[(start + k) % controls.size()];
        if (!IsWindowVisible(c) || Mnemonic(c) != key) continue;
        const LRESULT code = DlgCode(c, nullptr);
        if (code & DLGC_STATIC) {
            // With SS_NOPREFIX the "&" is plain text, not a mnemonic.
            if (GetWindowLongA(c, GWL_STYLE) & SS_NOPREFIX) continue;
            size_t at = (start + k) % controls.size();
            // Starting at 1 and stopping before the full size visits the other controls once and
            // leaves out the label itself. Hidden and disabled ones are passed over.
            for (size_t j = 1; j < controls.size(); ++j) {
                HWND next = controls[(at + j) % controls.size()];
                if (Focusable(next) && !(DlgCode(next, nullptr) & DLGC_STATIC)) {
                    FocusControl(dialog, next);
                    return true;
                }
            }
            // The label matched but nothing can take the focus; the key still counts as used.
            return true;
        }
        // Going on instead of stopping lets a later enabled control with the same letter answer.
        if (!IsWindowEnabled(c)) continue;
        // A push button is pressed without being given the focus here. Other controls are focused,
        // and check boxes and radio buttons are clicked as well.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessageA(c, BM_CLICK, 0, 0);
        } else {
            FocusControl(dialog, c);
            if (code & DLGC_BUTTON) SendMessageA(c, BM_CLICK, 0, 0);
        }
        // Return at once: the click may have run code that destroyed the dialog, so the handles in
        // the list may be stale.
        return true;
    }
    return false;
}

// Carries out Return and Escape as a WM_COMMAND to the dialog. A disabled control with that id
// blocks the command with a beep; an id with no control is still sent, with a null handle, so
// Escape reports IDCANCEL in a dialog without a Cancel button.
void Command(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

// Turns a template class name into what CreateWindowExA accepts. Ordinal 0x82 selects index 2,
// "Static"; another non-zero ordinal is passed on as a class atom. For a text name the result
// points into *storage, which must outlive its use.
const char* ClassOf(const platform::user32::TemplateName& name, std::string* storage) {
    static const char* const kOrdinals[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    if (name.ordinal >= 0x80 && name.ordinal <= 0x85) return kOrdinals[name.ordinal - 0x80];
    if (name.ordinal) return MAKEINTRESOURCEA(name.ordinal);
    *storage = name.text;
    return storage->c_str();
}

// Builds the window and its controls from a parsed template, runs WM_INITDIALOG and settles the
// first focus. Returns null when a window cannot be made or when the dialog is destroyed during
// WM_INITDIALOG. The caller runs the loop if `modal` is set.
HWND CreateFromParsed(HINSTANCE instance, const platform::user32::DialogTemplate& t, HWND owner, DLGPROC proc,
                      LPARAM initParam, bool modal) {
    DialogState state;
    state.modal = modal;
    if ((t.style & DS_SETFONT) && t.hasFont) {
        LOGFONTA lf{};
        // Points to pixels at 96 per inch; 8 points give MulDiv(8, 96, 72) = 11. The minus sign
        // asks for character height rather than cell height.
        lf.lfHeight = -MulDiv(t.pointSize, 96, 72);
        lf.lfWeight = t.weight;
        lf.lfItalic = t.italic;
        lf.lfCharSet = t.charset;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.face.c_str());
        state.font = CreateFontIndirectA(&lf);
        state.ownFont = state.font != nullptr;
    }
    // Reached without a template font as well as after a failed creation, so the measuring below
    // has a font in both cases.
    if (!state.font) state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    BaseUnits(state.font, &state.baseX, &state.baseY);
    // Converts both edges and takes the size from their difference, so neighbours that share an
    // edge in dialog units share it in pixels. With baseX 7, x = 5 and cx = 50 give edges 9 and
    // 96, a width of 87, where 50 units converted alone would give 88.
    auto toPixels = [&](int x, int y, int cx, int cy) {
        return RECT{MulDiv(x, state.baseX, 4), MulDiv(y, state.baseY, 8), MulDiv(x + cx, state.baseX, 4),
                    MulDiv(y + cy, state.baseY, 8)};
    };

    // The window is created hidden and shown at the end if the template asks for it, so it does
    // not appear while controls are still being added. Later tests of WS_VISIBLE must therefore
    // read t.style.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = t.exStyle;
    if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    // A dialog meant to sit inside another becomes a plain child, and WS_EX_CONTROLPARENT lets the
    // outer dialog's tab order run through its controls.
    if (t.style & DS_CONTROL) {
        style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    HWND parent = owner;
    // A top-level dialog is owned by a top-level window, so a child passed as owner is replaced by
    // its root. A child dialog keeps the exact parent given.
    if (!(style & WS_CHILD) && owner) parent = GetAncestor(owner, GA_ROOT);
    HMENU menu = nullptr;
    if (t.menu.present)
        menu = LoadMenuA(instance, t.menu.ordinal ? MAKEINTRESOURCEA(t.menu.ordinal) : t.menu.text.c_str());

    // The template describes the client area. The frame is grown around it, and frame.left and
    // frame.top are zero or negative, so adding them shifts the window until its client area lands
    // on the template position.
    RECT r = toPixels(t.x, t.y, t.cx, t.cy);
    RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
    AdjustWindowRectEx(&frame, style, menu != nullptr, exStyle);
    int x = r.left + frame.left, y = r.top + frame.top;
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (!(style & WS_CHILD)) {
        // Template coordinates are relative to the owner's client area unless DS_ABSALIGN declares
        // them screen coordinates.
        if (parent && !(t.style & DS_ABSALIGN)) {
            POINT origin{0, 0};
            ClientToScreen(parent, &origin);
            x += origin.x;
            y += origin.y;
        }
        // DS_CENTER centres in the work area of the owner's monitor (the primary one without an
        // owner); every top-level dialog is kept inside the work area of its monitor, its top
        // left corner first when it is larger.
        MONITORINFO info{};
        // GetMonitorInfoA needs the structure size filled in beforehand.
        info.cbSize = sizeof info;
        const RECT at{x, y, x + width, y + height};
        GetMonitorInfoA(parent && (t.style & DS_CENTER) ? MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST)
                                                        : MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST),
                        &info);
        const RECT area = info.rcWork;
        if (t.style & DS_CENTER) {
            x = area.left + (area.right - area.left - width) / 2;
            y = area.top + (area.bottom - area.top - height) / 2;
        }
        // The order of min and max matters: for a work area of 0 to 800 and a width of 1000, min
        // gives -200 and max then brings it to 0, so the left edge stays visible.
        x = std::max<int>(std::min<int>(x, area.right - width), area.left);
        y = std::max<int>(std::min<int>(y, area.bottom - height), area.top);
    }
    std::string className;
    // "#32770" is the system's predefined dialog class.
    const char* dialogClass = t.windowClass.present ? ClassOf(t.windowClass, &className) : "#32770";
    HWND dialog = CreateWindowExA(exStyle, dialogClass, t.title.c_str(), style, x, y, width, height, parent,
                                  menu, instance, nullptr);
    if (!dialog) {
        // No window took over the font and menu, so they are released here. After a successful
        // creation they go with the window.
        if (state.ownFont) DeleteObject(state.font);
        if (menu) DestroyMenu(menu);
        return nullptr;
    }
    const HFONT font = state.font;
    {
        std::lock_guard lock(Mutex());
        // Recorded before the procedure is installed, so that calls it makes, EndDialog among
        // them, find the record.
        Dialogs()[dialog] = state;
    }
    // Installed after creation, so the procedure does not see the creation messages; with
    // DS_SETFONT it gets WM_SETFONT ahead of WM_INITDIALOG.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (t.style & DS_SETFONT) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    WORD defId = 0;
    for (const auto& item : t.items) {
        std::string itemClass;
        const char* cls = ClassOf(item.windowClass, &itemClass);
        const RECT ir = toPixels(item.x, item.y, item.cx, item.cy);
        // An ordinal title is not text, so the control starts with an empty one.
        const std::string title = item.title.ordinal ? std::string() : item.title.text;
        // Creation data is handed over with its size first, as the controls expect it.
        std::vector<uint8_t> data;
        if (!item.creationData.empty()) {
            // The size word counts itself: 4 bytes of data are stored as 06 00 followed by the 4
            // bytes.
            const auto n = static_cast<WORD>(item.creationData.size() + 2);
            data.push_back(static_cast<uint8_t>(n & 0xFF));
            data.push_back(static_cast<uint8_t>(n >> 8));
            data.insert(data.end(), item.creationData.begin(), item.creationData.end());
        }
        // Controls are forced to be children whatever the template says, and WS_EX_NOPARENTNOTIFY
        // keeps their creation from sending WM_PARENTNOTIFY to the dialog.
        HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, cls, title.c_str(),
                                       (item.style | WS_CHILD) & ~WS_POPUP, ir.left, ir.top,
                                       ir.right - ir.left, ir.bottom - ir.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance,
                                       data.empty() ? nullptr : data.data());
        if (!control) {
            // DS_NOFAILCREATE accepts a dialog with controls missing. Otherwise one failure
            // destroys the whole dialog, and its WM_NCDESTROY removes the record and the font.
            if (t.style & DS_NOFAILCREATE) continue;
            DestroyWindow(dialog);
            return nullptr;
        }
        // Moves the new control behind its siblings, which keeps the z-order, and with it the tab
        // order, equal to the template order.
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The template's default button stays the dialog's default while the focus shows another.
        if (!defId && (DlgCode(control, nullptr) & DLGC_DEFPUSHBUTTON)) defId = static_cast<WORD>(item.id);
    }
    // Stored before WM_INITDIALOG, so a DM_SETDEFID sent from there is not overwritten.
    WithState(dialog, [&](DialogState& s) { return (s.defId = defId, 0); });

    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    UpdateDefaultButton(dialog, nullptr);
    // TRUE asks the dialog manager to set the focus; FALSE means the procedure has dealt with it.
    // The procedure may also destroy the dialog, hence the IsWindow checks from here on.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && IsWindow(dialog)) {
        if (first && !(style & WS_CHILD) && !(t.style & WS_VISIBLE) && !modal) {
            // A hidden modeless dialog takes the focus when it is shown.
            WithState(dialog, [&](DialogState& s) { return (s.savedFocus = first, 0); });
        } else {
            FocusControl(dialog, first);
        }
    }
    if (IsWindow(dialog) && (t.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

// Parses raw template bytes first, so a malformed template fails with ERROR_INVALID_PARAMETER
// before any window, font or menu exists.
HWND CreateFromTemplate(HINSTANCE instance, const uint8_t* bytes, size_t size, HWND owner, DLGPROC proc,
                        LPARAM initParam, bool modal) {
    platform::user32::DialogTemplate t;
    if (!platform::user32::ReadDialogTemplate(bytes, size, &t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateFromParsed(instance, t, owner, proc, initParam, modal);
}

// Finds an RT_DIALOG resource and returns its bytes, which belong to the module and are not freed
// by the caller. When nothing is found the result is null and *size stays as it was.
const uint8_t* TemplateBytes(HINSTANCE instance, LPCSTR name, size_t* size) {
    HRSRC r = FindResourceA(instance, name, RT_DIALOG);
    if (!r) return nullptr;
    *size = SizeofResource(instance, r);
    return static_cast<const uint8_t*>(LockResource(LoadResource(instance, r)));
}

// Bytes readable from p onwards. The pointer may lie inside a resource: 200 bytes into one of 1000
// leaves 800.
size_t IndirectSize(const void* p) {
    const uint8_t* begin = nullptr;
    size_t size = 0;
    if (platform::win32::ResourceExtent(p, &begin, &size))
        return size - static_cast<size_t>(static_cast<const uint8_t*>(p) - begin);
    return kUnknownTemplateBound;
}

// Runs the message loop of a created dialog until EndDialog, WM_QUIT or its destruction, then
// destroys it and returns the result. A null dialog gives -1, so the callers can pass a failed
// creation straight in; a dialog destroyed without EndDialog gives 0.
INT_PTR RunModal(HWND dialog, HWND owner, int kind = MSGF_DIALOGBOX,
                 const std::function<INT_PTR()>& whenIdle = nullptr) {
    if (!dialog) return -1;
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // Remembers whether this loop disabled the owner. An owner already disabled, say by an outer
    // dialog, is not enabled at the end.
    const bool disabled = top && IsWindowEnabled(top);
    if (disabled) EnableWindow(top, FALSE);
    // Marks this as the innermost dialog for PreTranslateModal; the pop after the loop must match
    // it on every way out.
    t_modal.push_back(dialog);
    // A modal dialog is shown even when its template lacks WS_VISIBLE.
    ShowWindow(dialog, SW_SHOWNORMAL);
    platform::user32::NotifyModalLoop({kind, dialog});
    const bool idleMessages = !(GetWindowLongA(dialog, GWL_STYLE) & DS_NOIDLEMSG);
    auto ended = [&] {
        // Both tests are needed: a destroyed window has no record, so `ended` alone would read
        // false and the loop would go on.
        return !IsWindow(dialog) || WithState(dialog, [](DialogState& s) { return s.ended; });
    };
    // Tested before the first wait, since EndDialog may already have been called from
    // WM_INITDIALOG.
    while (!ended()) {
        MSG msg;
        if (whenIdle) {
            // Taken in the same call that finds the queue empty: a look and a later wait could
            // see a message that is gone by the time the wait starts, and then wait for good.
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // Nothing the script did ended the loop: the answer it would otherwise wait for.
                EndDialog(dialog, whenIdle());
                continue;
            }
            // PeekMessageA delivers WM_QUIT like an ordinary message. Posting it again passes it
            // to the enclosing loop, which would otherwise never learn of it.
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
        } else {
            // The owner is told the dialog is idle just before a wait that would block.
            // PM_NOREMOVE leaves a waiting message for GetMessageA.
            if (idleMessages && top && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                SendMessageA(top, WM_ENTERIDLE, kind, reinterpret_cast<LPARAM>(dialog));
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
        }
        // Message filter hooks come first, then dialog keys; what neither takes is dispatched
        // normally.
        if (!CallMsgFilterA(&msg, MSGF_DIALOGBOX) && !IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    t_modal.pop_back();
    // Read before DestroyWindow, because WM_NCDESTROY erases the record.
    const INT_PTR result = WithState(dialog, [](DialogState& s) { return s.result; });
    // Enabled before the dialog is destroyed, because a disabled owner could not take the
    // activation. EndDialog does this too, but leaving through WM_QUIT does not pass through it.
    if (disabled) EnableWindow(top, TRUE);
    if (IsWindow(dialog)) {
        if (top && GetActiveWindow() == dialog) SetActiveWindow(top);
        DestroyWindow(dialog);
    }
    return result;
}

} // namespace

namespace platform::user32 {
namespace detail {
// Entry for templates built in code: it skips the byte parser and goes straight to creation and
// the loop. The same owner is passed to both steps.
INT_PTR ModalDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                                LPARAM param, int kind, const std::function<INT_PTR()>& whenIdle) {
    return RunModal(CreateFromParsed(instance, t, owner, proc, param, true), owner, kind, whenIdle);
}
} // namespace detail

// Tells whether the procedure's return value is itself the answer. A brush returned for
// WM_CTLCOLOREDIT goes back to the sender as it is, while TRUE for WM_COMMAND merely means
// "handled" and the answer is taken from DWLP_MSGRESULT.
bool DialogProcAnswersItself(UINT message) {
    // The colour messages run without a gap from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
    static_assert(WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX == 6);
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return true;
    return message == WM_INITDIALOG || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
           message == WM_CHARTOITEM;
}

// Gives the innermost modal dialog of this thread a chance at a message. True means it has been
// handled or dispatched already, so the caller must not dispatch it again.
bool PreTranslateModal(MSG* msg) {
    if (t_modal.empty() || !IsWindow(t_modal.back())) return false;
    return IsDialogMessageA(t_modal.back(), msg) != FALSE;
}
} // namespace platform::user32

// Creates a modeless dialog from a template in memory; the caller's own loop has to pass messages
// to IsDialogMessageA for keyboard navigation to work.
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    if (!dialogTemplate) return nullptr;
    return CreateFromTemplate(instance, reinterpret_cast<const uint8_t*>(dialogTemplate),
                              IndirectSize(dialogTemplate), owner, proc, initParam, false);
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    size_t size = 0;
    const uint8_t* bytes = TemplateBytes(instance, templateName, &size);
    if (!bytes) return nullptr;
    return CreateFromTemplate(instance, bytes, size, owner, proc, initParam, false);
}

// Failure is -1 rather than 0, since 0 is a result EndDialog can deliver.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    if (!dialogTemplate) return -1;
    return RunModal(CreateFromTemplate(instance, reinterpret_cast<const uint8_t*>(dialogTemplate),
                                       IndirectSize(dialogTemplate), owner, proc, initParam, true),
                    owner);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    size_t size = 0;
    const uint8_t* bytes = TemplateBytes(instance, templateName, &size);
    if (!bytes) return -1;
    return RunModal(CreateFromTemplate(instance, bytes, size, owner, proc, initParam, true), owner);
}

// Records the result and hides the dialog, but does not destroy it: RunModal does that once its
// loop sees `ended`. A modeless dialog is just hidden, and its owner's enabled state is not
// touched.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    const bool known = WithState(dialog, [&](DialogState& s) {
        s.result = result;
        s.ended = true;
        return true;
    });
    if (!known) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The owner is enabled before the dialog goes, so that activation can return to it.
    HWND owner = GetWindow(dialog, GW_OWNER);
    // The lock is released before EnableWindow runs, as that call sends messages.
    if (owner && WithState(dialog, [](DialogState& s) { return s.modal; })) EnableWindow(owner, TRUE);
    // Read before hiding, because hiding an active window moves the activation elsewhere.
    const bool active = GetActiveWindow() == dialog;
    ShowWindow(dialog, SW_HIDE);
    if (owner && active) SetActiveWindow(owner);
    PostMessageA(dialog, WM_NULL, 0, 0); // wakes the loop
    return TRUE;
}

// Window procedure behind dialogs: the dialog procedure sees each message first, and a zero answer
// leaves it to the default handling below. The record is reached through WithState, so a window
// without one gets zero values.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC))) {
        // Cleared so that a result left over from an earlier message is not returned for this one.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        const INT_PTR r = proc(dialog, message, wParam, lParam);
        // The procedure may have destroyed the window, and its stored result cannot be read any
        // more.
        if (!IsWindow(dialog)) return r;
        if (r)
            return platform::user32::DialogProcAnswersItself(message)
                       ? r
                       : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    }
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(WithState(dialog, [](DialogState& s) { return s.font; }));
    case WM_ERASEBKGND: {
        // The dialog procedure may colour the dialog through WM_CTLCOLORDLG.
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Sent to the dialog itself so that its procedure can supply a brush; a null answer falls
        // back to the button face colour.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        RECT rc;
        GetClientRect(dialog, &rc);
        FillRect(dc, &rc, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    // Closing is turned into a Cancel command and the procedure decides what happens. A disabled
    // Cancel button makes closing do nothing.
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ACTIVATE:
        // On deactivation the focused child is remembered; on activation the code falls through to
        // the focus handling, which restores it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dialog, focus))
                WithState(dialog, [&](DialogState& s) { return (s.savedFocus = focus, 0); });
            return 0;
        }
        [[fallthrough]];
    case WM_SETFOCUS: {
        // A control the procedure focused itself (WM_INITDIALOG answering FALSE) keeps the focus.
        HWND now = GetFocus();
        if (now && now != dialog && IsChild(dialog, now)) return 0;
        HWND saved = WithState(dialog, [](DialogState& s) { return s.savedFocus; });
        // The remembered child may be gone, hidden or disabled by now; the first tab stop takes
        // its place.
        if (!saved || !IsWindow(saved) || !IsChild(dialog, saved) || !Focusable(saved))
            saved = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (saved) FocusControl(dialog, saved);
        return 0;
    }
    case DM_GETDEFID: {
        const WORD id = WithState(dialog, [](DialogState& s) { return s.defId; });
        // The id goes in the low word and DC_HASDEFID in the high word, so callers can tell an id
        // from "no default".
        if (id) return MAKELONG(id, DC_HASDEFID);
        std::vector<HWND> controls;
        Controls(dialog, &controls);
        for (HWND c : controls)
            if (DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON) return MAKELONG(GetDlgCtrlID(c), DC_HASDEFID);
        return 0;
    }
    case DM_SETDEFID:
        // Stored first, because UpdateDefaultButton asks for the id again through DM_GETDEFID.
        WithState(dialog, [&](DialogState& s) { return (s.defId = static_cast<WORD>(wParam), 0); });
        UpdateDefaultButton(dialog, ItemOf(dialog, GetFocus()));
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target;
        // A non-zero low word of lParam means wParam is the control's handle; otherwise wParam
        // gives the direction, 0 for next and anything else for previous.
        if (LOWORD(lParam)) {
            target = reinterpret_cast<HWND>(wParam);
        } else {
            target = GetNextDlgTabItem(dialog, ItemOf(dialog, GetFocus()), wParam != 0);
        }
        if (target && IsChild(dialog, target)) FocusControl(dialog, target);
        return 0;
    }
    case WM_NCDESTROY: {
        // The record is copied out and erased under the lock, and the font is deleted after the
        // lock is released. Without a record the default copy has ownFont false and nothing is
        // deleted.
        DialogState s;
        {
            std::lock_guard lock(Mutex());
            auto it = Dialogs().find(dialog);
            if (it != Dialogs().end()) {
                s = it->second;
                Dialogs().erase(it);
            }
        }
        if (s.ownFont) DeleteObject(s.font);
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// Handles keyboard navigation for the dialog and its descendants. TRUE also covers messages
// dispatched from here, so the caller must not translate or dispatch them again; FALSE leaves a
// message that belongs elsewhere to the caller.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    auto dispatch = [&] {
        TranslateMessage(msg);
        DispatchMessageA(msg);
        return TRUE;
    };
    switch (msg->message) {
    case WM_KEYDOWN: {
        const LRESULT code = DlgCode(msg->hwnd, msg);
        // The control claims this very key, as a multi-line edit does, so navigation stays out of
        // it.
        if (code & DLGC_WANTMESSAGE) return dispatch();
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return dispatch();
            // Sent as WM_NEXTDLGCTL so that the dialog procedure can intercept it. The 0x8000 bit
            // of GetKeyState means the key is down, and Shift reverses the direction.
            SendMessageA(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return dispatch();
            const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, ItemOf(dialog, msg->hwnd), back);
            if (next) {
                FocusControl(dialog, next);
                // Arrow keys in a radio group select as well as move, so the newly focused radio
                // button is clicked.
                if (DlgCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            const LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
            // Without a default button Return still reports IDOK.
            int id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
            // A focused push button is the one Return presses.
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                id = GetDlgCtrlID(ItemOf(dialog, msg->hwnd));
            Command(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE:
            Command(dialog, IDCANCEL);
            return TRUE;
        default:
            return dispatch();
        }
    }
    case WM_CHAR: {
        const LRESULT code = DlgCode(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) return dispatch();
        if (msg->wParam == '\t' && !(code & DLGC_WANTTAB)) return TRUE;
        // Return and Escape were acted on at WM_KEYDOWN; their characters are swallowed here, as
        // is Tab above.
        if (msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
        // When the focused control takes no characters, a mnemonic works without Alt.
        if (msg->wParam > ' ' && msg->wParam < 0x80 && DoMnemonic(dialog, static_cast<char>(msg->wParam)))
            return TRUE;
        return dispatch();
    }
    case WM_SYSCHAR:
        // With Alt held the control is not asked, so mnemonics work from within an edit too. An
        // unmatched key is dispatched, which lets the menu bar see it.
        if (msg->wParam > ' ' && msg->wParam < 0x80 && DoMnemonic(dialog, static_cast<char>(msg->wParam)))
            return TRUE;
        return dispatch();
    default:
        return dispatch();
    }
}

// Next or previous visible, enabled control with WS_TABSTOP, wrapping round the ends. The search
// finishes on the starting control, and if nothing qualifies it is returned as given, null
// included.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls;
    Controls(dialog, &controls);
    const size_t n = controls.size();
    size_t at = previous ? 0 : n - 1; // so that a null control starts at the first (last)
    for (size_t i = 0; i < n; ++i)
        if (controls[i] == control) at = i;
    for (size_t k = 1; k <= n; ++k) {
        // Adding n before subtracting k keeps the unsigned value from going below zero: with n =
        // 4, at = 0 and k = 1 the previous index is 3.
        HWND c = controls[previous ? (at + n - k) % n : (at + k) % n];
        if (Focusable(c) && (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP)) return c;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls;
    Controls(dialog, &controls);
    size_t at = controls.size();
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == control) at = i;
    // A control outside the list, null included, belongs to no group, so the search falls back to
    // the tab order.
    if (at == controls.size()) return GetNextDlgTabItem(dialog, nullptr, previous);
    // The group: from the WS_GROUP control at or before this one up to the next WS_GROUP control.
    size_t first = at;
    while (first > 0 && !(GetWindowLongA(controls[first], GWL_STYLE) & WS_GROUP))
        --first;
    size_t end = at + 1;
    while (end < controls.size() && !(GetWindowLongA(controls[end], GWL_STYLE) & WS_GROUP))
        ++end;
    const size_t n = end - first;
    for (size_t k = 1; k < n; ++k) {
        // The offset wraps inside the group. In a group of three at indexes 2 to 4, "next" from 4
        // gives (2 + 1) % 3 = 0, index 2; "previous" from 2 gives (0 + 3 - 1) % 3 = 2, index 4.
        const size_t i = first + (previous ? (at - first + n - k) % n : (at - first + k) % n);
        if (Focusable(controls[i])) return controls[i];
    }
    return control;
}

// Converts dialog units to pixels in place with the dialog's own font. With base units 6 and 13,
// the point 50, 14 becomes 75, 23. A window without a record fails and leaves the rectangle
// unchanged.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect) return FALSE;
    int bx = 0, by = 0;
    const bool known = WithState(dialog, [&](DialogState& s) {
        bx = s.baseX;
        by = s.baseY;
        return true;
    });
    if (!known) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    rect->left = MulDiv(rect->left, bx, 4);
    rect->right = MulDiv(rect->right, bx, 4);
    rect->top = MulDiv(rect->top, by, 8);
    rect->bottom = MulDiv(rect->bottom, by, 8);
    return TRUE;
}

// Based on the system font, so the result does not fit a dialog whose template sets another font;
// MapDialogRect does that conversion.
LONG GetDialogBaseUnits() {
    int x = 0, y = 0;
    BaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), &x, &y);
    return MAKELONG(x, y);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest text, "-2147483648", needs 12 bytes with its terminator.
    char text[16];
    if (isSigned) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return SetDlgItemTextA(dialog, id, text);
}

// Reads a control's text as a whole number, allowing spaces around it and one sign. Every failure
// returns 0 with *ok FALSE, so `ok` is what separates a real 0 from bad text.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    if (ok) *ok = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ')
        ++p;
    const bool negative = *p == '-';
    if (negative && !isSigned) return 0;
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    unsigned long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + static_cast<unsigned>(*p++ - '0');
        // Checked after each digit, so v cannot overflow however long the text is. The signed
        // limit is 0x80000000 because -2147483648 is valid; the positive 2147483648 is turned away
        // further down.
        if (v > (isSigned ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
    }
    while (*p == ' ')
        ++p;
    // Anything left after the number, as in "12a", rejects the whole text.
    if (*p) return 0;
    if (isSigned && !negative && v > 0x7FFFFFFFull) return 0;
    if (ok) *ok = TRUE;
    // Negation in unsigned arithmetic gives the two's complement pattern, 0xFFFFFFFB for "-5", and
    // also works for -2147483648.
    return negative ? static_cast<UINT>(0u - static_cast<UINT>(v)) : static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) return FALSE;
    SendMessageA(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Checks one button and clears the others in the id range. Ids without a control are skipped, and
// a `check` outside the range clears them all.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND b = GetDlgItem(dialog, id))
            SendMessageA(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
