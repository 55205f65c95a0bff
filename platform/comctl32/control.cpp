// The common controls' shared pieces and their registration.
#include "platform/comctl32/control.h"
#include "platform/comctl32/classes.h"
#include "platform/gdi/font.h"
#include "platform/user32/dialogs.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace platform::comctl32 {

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
RECT Rect(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{} : r;
}

std::string WindowText(HWND w) {
    std::string text(static_cast<size_t>(std::max(0, GetWindowTextLengthA(w))) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(w, text.data(), static_cast<int>(text.size()))));
    return text;
}

int CopyOut(const std::string& text, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

std::string TextOf(LPCSTR text) {
    return text && text != LPSTR_TEXTCALLBACKA ? std::string(text) : std::string();
}

Control::Control(HWND window) : window_(window) {}

Control::~Control() {
    if (measure_) DeleteDC(measure_);
}

HDC Control::Measure() const {
    if (!measure_) measure_ = CreateCompatibleDC(nullptr);
    return measure_;
}

DWORD Control::Style() const {
    return static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE));
}

HFONT Control::Font() const {
    return font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

LRESULT Control::Notify(UINT code, NMHDR* header) const {
    header->hwndFrom = window_;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window_));
    header->code = code;
    HWND parent = GetParent(window_);
    return parent ? SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

LRESULT Control::NotifyCode(UINT code) const {
    NMHDR header{};
    return Notify(code, &header);
}

LRESULT Control::CustomDraw(NMCUSTOMDRAW* draw, DWORD stage) const {
    draw->dwDrawStage = stage;
    return Notify(NM_CUSTOMDRAW, &draw->hdr);
}

void Control::Invalidate(const RECT* part) const {
    InvalidateRect(window_, part, TRUE);
}

int Control::TextHeight() const {
    if (textHeight_ < 0) {
        // The font is selected only while measuring, so the application can delete it.
        TEXTMETRICA tm{};
        HGDIOBJ old = SelectObject(Measure(), Font());
        GetTextMetricsA(measure_, &tm);
        SelectObject(measure_, old);
        textHeight_ = tm.tmHeight;
    }
    return textHeight_;
}

int Control::TextWidth(const std::string& text) const {
    SIZE size{};
    HGDIOBJ old = SelectObject(Measure(), Font());
    GetTextExtentPoint32A(measure_, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(measure_, old);
    return size.cx;
}

LRESULT Control::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        textHeight_ = -1;
        if (LOWORD(lParam)) Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_ENABLE:
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcA(window_, message, wParam, lParam);
        Invalidate();
        return r;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_CAPTURECHANGED:
        clicking_ = false;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        Paint(dc);
        EndPaint(window_, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    default:
        return DefWindowProcA(window_, message, wParam, lParam);
    }
}

void RegisterControlClass(const char* name, WNDPROC proc, UINT style, int background) {
    WNDCLASSA wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground =
        background < 0 ? nullptr : reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(background + 1));
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

COLORREF SysColor(int index) {
    return GetSysColor(index);
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void DrawCheckBox(HDC dc, const RECT& box, bool checked, bool enabled) {
    RECT r = box;
    FillSolid(dc, r, SysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    if (!checked) return;
    HPEN pen = CreatePen(PS_SOLID, 1, SysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    // The classic tick: three pixels thick, down from the left then up to the right.
    const int x = box.left + 3, y = box.top + 5;
    for (int i = 0; i < 3; ++i) {
        MoveToEx(dc, x, y + i, nullptr);
        LineTo(dc, x + 2, y + 2 + i);
        LineTo(dc, x + 7, y - 3 + i);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void HookWindow(HWND w, const Hook& hook, HWND control, WNDPROC proc) {
    if (!w || GetPropA(w, hook.key)) return;
    SetPropA(w, hook.key, control);
    const LONG_PTR previous = SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    SetPropA(w, hook.procKey, reinterpret_cast<HANDLE>(previous));
}

void UnhookWindow(HWND w, const Hook& hook) {
    if (!w || !GetPropA(w, hook.key)) return;
    RemovePropA(w, hook.key);
    if (auto previous = reinterpret_cast<WNDPROC>(RemovePropA(w, hook.procKey)))
        SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

HWND HookedControl(HWND w, const Hook& hook) {
    return static_cast<HWND>(GetPropA(w, hook.key));
}

LRESULT CallHooked(HWND w, const Hook& hook, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(w, hook.procKey));
    if (message == WM_NCDESTROY) UnhookWindow(w, hook);
    return previous ? CallWindowProcA(previous, w, message, wParam, lParam)
                    : DefWindowProcA(w, message, wParam, lParam);
}

HIMAGELIST MakeCheckBoxList() {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 32, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP strip = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    // Magenta is the mask colour; the boxes are 13 pixels, as the classic ones.
    constexpr COLORREF kKey = RGB(255, 0, 255);
    FillSolid(dc, RECT{0, 0, 32, 16}, kKey);
    DrawCheckBox(dc, RECT{1, 1, 14, 14}, false, true);
    DrawCheckBox(dc, RECT{17, 1, 30, 14}, true, true);
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, strip, kKey);
    DeleteObject(strip);
    return list;
}

namespace {

struct LabelEdit {
    WNDPROC previous = nullptr;
    HWND owner = nullptr;
    EditEnd end = nullptr;
    bool done = false;
};
std::mutex& EditMutex() {
    static std::mutex m;
    return m;
}
std::map<HWND, LabelEdit>& Edits() {
    static std::map<HWND, LabelEdit> e;
    return e;
}

// Ends the edit once: the focus goes back to the owner, the owner hears the text, the edit goes.
void Finish(HWND edit, bool cancelled) {
    LabelEdit state;
    {
        std::lock_guard lock(EditMutex());
        auto it = Edits().find(edit);
        if (it == Edits().end() || it->second.done) return;
        it->second.done = true;
        state = it->second;
    }
    const std::string text = WindowText(edit);
    if (GetFocus() == edit) SetFocus(state.owner);
    state.end(state.owner, text, cancelled);
    DestroyWindow(edit);
}

LRESULT EditSubclass(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC previous = nullptr;
    {
        std::lock_guard lock(EditMutex());
        auto it = Edits().find(edit);
        if (it != Edits().end()) previous = it->second.previous;
    }
    if (!previous) return DefWindowProcA(edit, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | CallWindowProcA(previous, edit, message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            Finish(edit, wParam == VK_ESCAPE);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == '\r' || wParam == 0x1B) return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT r = CallWindowProcA(previous, edit, message, wParam, lParam);
        Finish(edit, false);
        return r;
    }
    case WM_NCDESTROY: {
        {
            std::lock_guard lock(EditMutex());
            Edits().erase(edit);
        }
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        return CallWindowProcA(previous, edit, message, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcA(previous, edit, message, wParam, lParam);
}

} // namespace

HWND StartLabelEdit(HWND owner, const RECT& where, const std::string& text, HFONT font, EditEnd end) {
    HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                where.left, where.top, where.right - where.left, where.bottom - where.top,
                                owner, nullptr, nullptr, nullptr);
    if (!edit) return nullptr;
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    {
        std::lock_guard lock(EditMutex());
        Edits()[edit] = LabelEdit{nullptr, owner, end, false};
    }
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclass)));
    {
        std::lock_guard lock(EditMutex());
        Edits()[edit].previous = previous;
    }
    SetFocus(edit);
    return edit;
}

bool ScrollTarget(const SCROLLINFO& bar, WORD code, int line, int* pos) {
    if (bar.nMax <= bar.nMin) return false;
    const int page = std::max(1, static_cast<int>(bar.nPage));
    int p = bar.nPos;
    switch (code) {
    case SB_LINEUP:
        p -= line;
        break;
    case SB_LINEDOWN:
        p += line;
        break;
    case SB_PAGEUP:
        p -= page;
        break;
    case SB_PAGEDOWN:
        p += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        p = bar.nTrackPos;
        break;
    case SB_TOP:
        p = bar.nMin;
        break;
    case SB_BOTTOM:
        p = bar.nMax;
        break;
    default:
        return false;
    }
    *pos = std::clamp(p, bar.nMin, std::max(bar.nMin, bar.nMax - page + 1));
    return true;
}

} // namespace platform::comctl32

using namespace platform::comctl32;

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX) || !(init->dwICC & 0xFFFF)) return FALSE;
    const DWORD icc = init->dwICC;
    if (icc & ICC_LISTVIEW_CLASSES) {
        RegisterListView();
        RegisterHeader();
    }
    if (icc & ICC_TREEVIEW_CLASSES) RegisterTreeView();
    if (icc & (ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES)) RegisterToolTips();
    if (icc & ICC_BAR_CLASSES) RegisterTrackBar();
    if (icc & ICC_TAB_CLASSES) RegisterTab();
    if (icc & ICC_UPDOWN_CLASS) RegisterUpDown();
    if (icc & ICC_PROGRESS_CLASS) RegisterProgress();
    return TRUE;
}

void InitCommonControls() {
    const INITCOMMONCONTROLSEX all{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&all);
}
