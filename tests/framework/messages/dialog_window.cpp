// A window of its own source file answering "QF_WM_ISDIALOGIMPL" with its handle, as a framework
// dialog does; its number is this file's own load-time registration.
#include "tests/framework/messages/two_units.h"

#include "framework/messages/registered_messages.h"

namespace {

const UINT kIsDialogImpl = framework::messages::Register(framework::messages::kIsDialogImpl);

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kIsDialogImpl && kIsDialogImpl != 0) return reinterpret_cast<LRESULT>(window);
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

UINT DialogUnitNumber() {
    return kIsDialogImpl;
}

HWND CreateDialogImplWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DialogProc;
    wc.lpszClassName = "FrameworkTestDialog";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "FrameworkTestDialog", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}
