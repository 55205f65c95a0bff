// What the standard controls share: telling the parent, asking it for colours, text and fonts,
// and per-window state that lives until WM_NCDESTROY. Internal to platform/user32.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user32/user32.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::user32::detail {

// WM_COMMAND to the parent with the control's id and a notification code.
inline void NotifyParent(HWND w, WORD code) {
    if (HWND parent = GetParent(w))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(w)), code),
                     reinterpret_cast<LPARAM>(w));
}

// Sets the default colours on the DC, then asks the parent (WM_CTLCOLOR*): its brush, or the
// default colour's brush. The parent may change the DC's colours too.
inline HBRUSH ControlBrush(HWND w, HDC dc, UINT message, int backColor, int textColor) {
    SetTextColor(dc, GetSysColor(textColor));
    SetBkColor(dc, GetSysColor(backColor));
    HWND parent = GetParent(w);
    auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(w)))
                        : nullptr;
    return brush ? brush : GetSysColorBrush(backColor);
}

inline std::string WindowText(HWND w) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(w)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(w, text.data(), static_cast<int>(text.size()))));
    return text;
}

inline HGDIOBJ FontOrSystem(HFONT font) {
    return font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
}

// The height of a line of text in the font.
inline int FontHeight(HWND w, HFONT font) {
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, FontOrSystem(font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 1;
}

// WM_PAINT and WM_PRINTCLIENT through one painter that paints the whole face, so WM_ERASEBKGND
// has nothing to do; false for every other message.
inline bool PaintMessage(HWND w, UINT message, WPARAM wParam, void (*paint)(HWND, HDC), LRESULT* result) {
    switch (message) {
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        paint(w, dc);
        EndPaint(w, &ps);
        *result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        paint(w, reinterpret_cast<HDC>(wParam));
        *result = 0;
        return true;
    default:
        return false;
    }
}

inline bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// One state object per window of a control class. The object is only touched on the window's
// own thread, so the lock guards the table, not the objects; Find answers null once the window
// has gone (a notification may have destroyed it).
template <typename State> class StateTable {
public:
    State* Find(HWND w) {
        std::lock_guard lock(mutex_);
        auto it = states_.find(w);
        return it == states_.end() ? nullptr : it->second.get();
    }
    State* Make(HWND w) {
        std::lock_guard lock(mutex_);
        auto& slot = states_[w];
        if (!slot) slot = std::make_unique<State>();
        return slot.get();
    }
    void Forget(HWND w) {
        std::unique_ptr<State> gone;
        std::lock_guard lock(mutex_);
        auto it = states_.find(w);
        if (it == states_.end()) return;
        gone = std::move(it->second);
        states_.erase(it);
    }

private:
    std::mutex mutex_;
    std::map<HWND, std::unique_ptr<State>> states_;
};

} // namespace platform::user32::detail
