// The hidden render target window of a light buffer.
#include "engine/render/light_projection.h"

#include <atomic>
#include <mutex>
#include <string>

namespace {

// A class with no style, cursor, brush or icon under a name of its own. A name not used before
// is taken each time, so that the retry does not meet the class that failed.
std::string RegisterPlainClass() {
    static std::atomic<unsigned> serial{0};
    std::string name = "QVBackBWnd:" + std::to_string(serial++);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = name.c_str();
    return RegisterClassA(&wc) ? name : std::string{};
}

HWND CreateLightBufferWindow(const std::string& className, int32_t width, int32_t height) {
    if (className.empty()) return nullptr;
    return CreateWindowExA(0, className.c_str(), kLightBufferWindowTitle, WS_POPUP | WS_BORDER, 0, 0, width,
                           height, nullptr, nullptr, nullptr, nullptr);
}

// After the default handling, the client area is the whole window at the constructed size,
// whatever the border.
LRESULT BackBufferProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCCALCSIZE && lParam) {
        const auto* self = reinterpret_cast<const CQVBackBWnd*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self) *reinterpret_cast<RECT*>(lParam) = {0, 0, self->width, self->height};
    }
    return result;
}

} // namespace

CQVBackBWnd::CQVBackBWnd(int32_t w, int32_t h) : width(w), height(h) {
    static std::once_flag once;
    static std::string className;
    std::call_once(once, [] { className = RegisterPlainClass(); });
    window_ = CreateLightBufferWindow(className, width, height);
    if (!window_) window_ = CreateLightBufferWindow(RegisterPlainClass(), width, height);
    if (window_) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BackBufferProc));
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

CQVBackBWnd::~CQVBackBWnd() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
}
