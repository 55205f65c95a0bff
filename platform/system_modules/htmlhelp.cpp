#include "platform/system_modules/htmlhelp.h"

#include "platform/testing/seams.h"

#include <mutex>
#include <set>

namespace {

struct HelpState {
    std::mutex mutex;
    std::vector<platform::system_modules::HelpCall> calls;
    std::set<DWORD_PTR> cookies;
    DWORD_PTR nextCookie = 1;
};

void ResetHelp();

HelpState& State() {
    static HelpState* state = new HelpState;
    static const bool registered = (platform::testing::RegisterReset(ResetHelp), true);
    (void)registered;
    return *state;
}

void ResetHelp() {
    HelpState& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.cookies.clear();
    s.nextCookie = 1;
}

std::string Text(LPCSTR text) {
    return text ? std::string(text) : std::string();
}

} // namespace

HWND HtmlHelpA(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
    if (uCommand == HH_PRETRANSLATEMESSAGE) return nullptr;
    platform::system_modules::HelpCall call;
    call.caller = hwndCaller;
    call.file = Text(pszFile);
    call.command = uCommand;
    call.data = dwData;
    HelpState& s = State();
    std::lock_guard lock(s.mutex);
    switch (uCommand) {
    case HH_INITIALIZE: {
        auto* cookie = reinterpret_cast<DWORD_PTR*>(dwData);
        if (!cookie) return nullptr;
        *cookie = s.nextCookie++;
        s.cookies.insert(*cookie);
        call.data = *cookie;
        break;
    }
    case HH_UNINITIALIZE:
        s.cookies.erase(dwData);
        break;
    case HH_DISPLAY_TEXT_POPUP: {
        const auto* popup = reinterpret_cast<const HH_POPUP*>(dwData);
        if (!popup) return nullptr;
        // Read the size before anything else: a record of another layout is not read further.
        const int size = popup->cbStruct;
        if (size != kHhPopupSize32 && size != static_cast<int>(sizeof(HH_POPUP))) return nullptr;
        call.popupInstance = popup->hinst;
        call.popupStringId = popup->idString;
        call.popupText = Text(popup->pszText);
        call.popupPoint = popup->pt;
        call.popupForeground = popup->clrForeground;
        call.popupBackground = popup->clrBackground;
        call.popupMargins = popup->rcMargins;
        call.popupFont = Text(popup->pszFont);
        break;
    }
    default:
        break;
    }
    s.calls.push_back(std::move(call));
    return nullptr;
}

namespace platform::system_modules {

std::vector<HelpCall> HtmlHelpCalls() {
    HelpState& s = State();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

size_t HtmlHelpOpenCookies() {
    HelpState& s = State();
    std::lock_guard lock(s.mutex);
    return s.cookies.size();
}

} // namespace platform::system_modules
