// Application options, HTML Help and context help: the framework's own answers, which the
// converter's application refines.
#include "framework/app/qf_winapp.h"

#include "platform/mfc/frame.h"
#include "platform/mfc/winapp.h"
#include "platform/system_modules/htmlhelp.h"
#include "platform/win32/crt.h"
#include "platform/win32/modules.h"

#include <cstdio>
#include <string>

namespace {

// MFC's message that shows a text in the frame's status line.
constexpr UINT kSetMessageString = 0x0362;
constexpr int32_t kFeatureIndexOnly = 90;
constexpr int32_t kFeatureStatusDiagnostics = 238;

} // namespace

bool CQFWinApp::HasAppOption(const int32_t*) {
    return false;
}

bool CQFWinApp::ShowHelpPopup(HWND, uint32_t stringId, int32_t x, int32_t y) {
    std::string line;
    if (!LoadAppString(static_cast<UINT>(stringId & 0xFFFF), &line)) return false;
    // A line break after the first character ends the popup's text; one at the very start
    // leaves the whole text.
    if (const size_t feed = line.find('\n', 1); feed != std::string::npos) line.resize(feed);
    HH_POPUP popup{};
    popup.cbStruct = kHhPopupSize32;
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

bool CQFWinApp::ShowContextHelp(HWND item, UINT contextId, int x, int y) {
    if (contextId == 0) return false;
    return ShowHelpPopup(item, contextId, x, y);
}

void CQFWinAppImpl::WinHelp(DWORD_PTR data, UINT command) {
    CWnd* main = m_pMainWnd;
    // Whatever mode the main window is in (a drag, a menu) ends before help comes up.
    if (main && main->m_hWnd) {
        ::SendMessageA(main->m_hWnd, WM_CANCELMODE, 0, 0);
        main->SendMessageToDescendants(WM_CANCELMODE, 0, 0, TRUE, TRUE);
    }
    uint32_t context = m_dwPromptContext != 0 ? static_cast<uint32_t>(m_dwPromptContext - 0x30000)
                                              : static_cast<uint32_t>(data & 0xFFFF);
    if (IsFeatureEnabled(&kFeatureIndexOnly)) {
        command = 3;
        context = 0;
    }
    const HWND caller = main ? main->m_hWnd : nullptr;
    char diagnostic[128] = {};
    switch (command) {
    case 1:
        if (!HandleHelpContext(context)) {
            std::snprintf(diagnostic, sizeof diagnostic, "Calling HtmlHelp for context %u (0x%x)\n", context,
                          context);
            HtmlHelpA(caller, m_pszHelpFilePath, HH_HELP_CONTEXT, context);
        }
        break;
    case 3:
        HtmlHelpA(caller, m_pszHelpFilePath, HH_DISPLAY_INDEX, 0);
        break;
    case 11:
        HtmlHelpA(caller, m_pszHelpFilePath, HH_DISPLAY_TOC, 0);
        break;
    default:
        std::snprintf(diagnostic, sizeof diagnostic, "WinApp->WinHelp called with unknown command: %d\n",
                      static_cast<int>(command));
        break;
    }
    if (diagnostic[0]) {
        OutputDebugStringA(diagnostic);
        if (caller && IsFeatureEnabled(&kFeatureStatusDiagnostics))
            ::SendMessageA(caller, kSetMessageString, 0, reinterpret_cast<LPARAM>(diagnostic));
    }
}

bool HasAppOption(const int32_t* id) {
    CQFWinApp* app = GetQFApp();
    return app && app->HasAppOption(id);
}

bool ShowContextHelp(HWND item, UINT contextId, int x, int y) {
    CQFWinApp* app = GetQFApp();
    return app && app->ShowContextHelp(item, contextId, x, y);
}
