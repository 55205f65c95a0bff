/*
 * Holds the session's user-interface state and answers selection dialogs from it. RunSelection
 * prefers a queued answer, then the person at the host, then cancels; the reset hook replaces the
 * state but leaves Person alone.
 */
#include "platform/nxopen/ui/state.h"

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/nxopen/base.h"

namespace nxopen::ui {

namespace {
State* Instance() {
    static State* state = new State; // as long as the process: plug-ins may call in at exit
    return state;
}
const bool g_hooked = [] {
    core::AddResetHook([] { *Instance() = State(); });
    return true;
}();
} // namespace

State& S() {
    return *Instance();
}

Person& P() {
    static Person* person = new Person;
    return *person;
}

SelectionAnswer RunSelection(const std::string& title, const std::string& message, int cancelResponse) {
    State& s = S();
    SelectionAnswer answer;
    if (s.selections.empty() && P().select && !s.offers.empty()) {
        answer = P().select(s.offers.back(), title, message, cancelResponse);
    } else if (s.selections.empty()) {
        answer.response = cancelResponse; // nobody to answer: the user cancelled
    } else {
        // Taken off the queue before during runs, so a selection started from there gets the next
        // answer.
        answer = std::move(s.selections.front());
        s.selections.pop_front();
    }
    s.dialogOpen = true;
    s.cancelRequested = false;
    if (answer.during) answer.during();
    s.dialogOpen = false;
    if (s.cancelRequested) {
        answer.response = cancelResponse;
        answer.objects.clear();
    }
    // Recorded before the throw, so a dialog that fails with an exception still appears in shown,
    // with its final response after any cancel.
    s.shown.push_back({"selection", title, message, answer.response});
    if (answer.exceptionCode) throw NXOpen::NXException::Create(answer.exceptionCode);
    return answer;
}

} // namespace nxopen::ui

namespace nxopen::ui {

int FireChangeState(int state) {
    ChangeStateFn fn = S().changeState;
    return fn ? fn(state) : -1;
}

} // namespace nxopen::ui
