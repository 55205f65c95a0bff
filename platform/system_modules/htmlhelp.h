// HTML Help: the calls are recorded and nothing is shown (no help viewer runs in this system's
// windows). Cookies of HH_INITIALIZE pair with HH_UNINITIALIZE; the pre-translate command takes no
// message.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <vector>

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_DISPLAY_TOC = 0x0001;
constexpr UINT HH_DISPLAY_INDEX = 0x0002;
constexpr UINT HH_DISPLAY_TEXT_POPUP = 0x000E;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_INITIALIZE = 0x001C;
constexpr UINT HH_UNINITIALIZE = 0x001D;
constexpr UINT HH_PRETRANSLATEMESSAGE = 0x00FD;

// The text popup's description. Callers size it for the 32-bit layout (52 bytes) or for this
// build's layout; both are taken, any other cbStruct is refused.
struct HH_POPUP {
    int cbStruct;
    HINSTANCE hinst;
    UINT idString;
    LPCSTR pszText;
    POINT pt;
    COLORREF clrForeground;
    COLORREF clrBackground;
    RECT rcMargins;
    LPCSTR pszFont;
};
constexpr int kHhPopupSize32 = 52;

// Answers null: there is no help window. HH_INITIALIZE writes a cookie (never 0) to *(DWORD_PTR*)
// dwData; HH_DISPLAY_TEXT_POPUP reads the HH_POPUP at dwData; HH_HELP_CONTEXT's dwData is the
// context id. A null record for either is refused and not recorded.
HWND HtmlHelpA(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData);
inline HWND HtmlHelp(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
    return HtmlHelpA(hwndCaller, pszFile, uCommand, dwData);
}

namespace platform::system_modules {

struct HelpCall {
    HWND caller = nullptr;
    std::string file;
    UINT command = 0;
    DWORD_PTR data = 0; // the context id, the cookie (given out or handed back), else the argument
    // The text popup's record (HH_DISPLAY_TEXT_POPUP only).
    HINSTANCE popupInstance = nullptr;
    UINT popupStringId = 0;
    std::string popupText;
    POINT popupPoint{};
    COLORREF popupForeground = 0;
    COLORREF popupBackground = 0;
    RECT popupMargins{};
    std::string popupFont;
};

// The calls since the last test reset, HH_PRETRANSLATEMESSAGE left out (it comes with every message).
std::vector<HelpCall> HtmlHelpCalls();
// Cookies given out and not yet handed back.
size_t HtmlHelpOpenCookies();

} // namespace platform::system_modules
