/*
 * Registers a window class the first time its name is asked for and gives the name back.
 */
#include "framework/controls/window_class.h"

#include "platform/mfc/exceptions.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

namespace framework::controls {

const char* FrameworkWindowClass(const char* name, UINT style) {
    WNDCLASSA known{};
    if (::GetClassInfoA(AfxGetInstanceHandle(), name, &known)) return name;
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(0x7A02));
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // A system colour used as a brush needs the + 1, so that colour index 0 is not a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = name;
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
    return name;
}

} // namespace framework::controls
