// Application options and context help: the framework's own answers, which the converter's
// application refines.
#include "framework/app/qf_winapp.h"

#include "platform/mfc/winapp.h"
#include "platform/system_modules/htmlhelp.h"
#include "platform/win32/modules.h"

#include <string>

bool CQFWinApp::HasAppOption(const int32_t*) {
    return false;
}

bool CQFWinApp::ShowContextHelp(HWND, UINT contextId, int x, int y) {
    if (contextId == 0) return false;
    char text[1024] = {};
    const int length = ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(contextId / 16 + 1), RT_STRING),
                                     contextId, text, sizeof text);
    if (length <= 0) return false;
    std::string line(text, static_cast<size_t>(length));
    if (const size_t feed = line.find('\n'); feed != std::string::npos) line.resize(feed);
    HH_POPUP popup{};
    popup.cbStruct = sizeof popup;
    popup.pszText = line.c_str();
    popup.pt = POINT{x, y};
    popup.clrForeground = static_cast<COLORREF>(-1);
    popup.clrBackground = static_cast<COLORREF>(-1);
    popup.rcMargins = RECT{-1, -1, -1, -1};
    CWnd* main = AfxGetMainWnd();
    HtmlHelpA(main ? main->m_hWnd : nullptr, nullptr, HH_DISPLAY_TEXT_POPUP,
              reinterpret_cast<DWORD_PTR>(&popup));
    return true;
}

bool HasAppOption(const int32_t* id) {
    CQFWinApp* app = GetQFApp();
    return app && app->HasAppOption(id);
}

bool ShowContextHelp(HWND item, UINT contextId, int x, int y) {
    CQFWinApp* app = GetQFApp();
    return app && app->ShowContextHelp(item, contextId, x, y);
}
