/*
 * Answers message boxes and keeps a record of them. MessageBoxA fills a parameter record and
 * passes it to MessageBoxIndirectA, which resolves the strings, stores the call and asks the
 * installed presenter for the button. Without a presenter the fallback is the answer: the one set
 * by a test, or else the style's default button. The recorded calls and the set answer share one
 * mutex and are cleared by the registered reset.
 */
#include "platform/win32/message_box.h"

#include "platform/testing/seams.h"
#include "platform/win32/crt.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <atomic>
#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    std::vector<platform::testing::MessageBoxCall> calls;
    int answer = 0;
};

void Reset();

State& TheState() {
    static State state;
    // A static initializer, so Reset is registered once, on first use of the state.
    static const bool registered = (platform::testing::RegisterReset(Reset), true);
    (void)registered;
    return state;
}

// The presenter is not part of the state and survives a reset.
void Reset() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.answer = 0;
}

std::atomic<platform::win32::MessageBoxPresenter> g_presenter{nullptr};

// A text given by string id is loaded from the instance; the id is kept for the record.
std::string Resolve(HINSTANCE instance, LPCSTR text, UINT* id) {
    if (!text) return {};
    // A value made from a string id is a small number, not an address, so it must not be read as
    // text.
    if (!IS_INTRESOURCE(text)) return text;
    *id = static_cast<UINT>(reinterpret_cast<uintptr_t>(text));
    char buffer[4096] = {};
    const int n = LoadStringA(instance, *id, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

} // namespace

namespace platform::win32 {

// The row is chosen by the box type and the column by the default-button bits. MB_YESNOCANCEL with
// MB_DEFBUTTON2 is 0x103: row 3, column 1, IDNO. An unknown type is treated as MB_OK.
int DefaultMessageBoxButton(UINT type) {
    static const int kButtons[][3] = {
        {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE},      {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
    const UINT kind = type & MB_TYPEMASK;
    const auto& buttons = kButtons[kind < 7 ? kind : 0];
    const UINT which = (type & MB_DEFMASK) >> 8;
    // MB_DEFBUTTONn past the last button means the first (the Help button is never the default).
    return which < 3 && buttons[which] ? buttons[which] : buttons[0];
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    g_presenter.store(presenter);
}

} // namespace platform::win32

int MessageBoxIndirectA(const MSGBOXPARAMSA* params) {
    if (!params) return 0;
    platform::testing::MessageBoxCall call;
    call.owner = params->hwndOwner;
    call.text = Resolve(params->hInstance, params->lpszText, &call.textId);
    call.caption = Resolve(params->hInstance, params->lpszCaption, &call.captionId);
    // An empty caption stays empty; only a null pointer gets this text.
    if (!params->lpszCaption) call.caption = "Error"; // Windows' caption for a null one
    call.type = params->dwStyle;
    call.helpId = params->dwContextHelpId;
    OutputDebugStringA((call.caption + ": " + call.text + "\n").c_str());
    State& s = TheState();
    int fallback;
    size_t index;
    {
        std::lock_guard lock(s.mutex);
        fallback = s.answer != 0 ? s.answer : platform::win32::DefaultMessageBoxButton(call.type);
        index = s.calls.size();
        // Recorded before the box is shown, so a box opened from inside it comes later in the
        // list. The answer is still 0 until the presenter returns.
        s.calls.push_back(call);
    }
    // Shown without the lock: the box's own loop may open another.
    const auto presenter = g_presenter.load();
    const int answer = presenter ? presenter(call, *params, fallback) : fallback;
    std::lock_guard lock(s.mutex);
    // A reset while the box was open may have emptied the list, so the index is checked again.
    if (index < s.calls.size()) s.calls[index].answer = answer;
    return answer;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MSGBOXPARAMSA params{};
    params.cbSize = sizeof params;
    params.hwndOwner = owner;
    // A null text becomes an empty one, while a null caption is passed on to get its default.
    params.lpszText = text ? text : "";
    params.lpszCaption = caption;
    params.dwStyle = type;
    return MessageBoxIndirectA(&params);
}

namespace platform::testing {

std::vector<MessageBoxCall> MessageBoxCalls() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

// A box already being shown keeps the fallback it was given.
void SetMessageBoxAnswer(int answer) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.answer = answer;
}

} // namespace platform::testing
