/*
 * Keeps a record of timer-resolution requests and changes no real timer. The three time functions
 * take one mutex, check their argument and log themselves with their result, refused calls
 * included; periods begun and not yet ended are held in a second list. TimerCalls and
 * OpenTimerPeriods hand out copies made under that mutex, and the reset hook empties both lists.
 */
#include "platform/system_modules/mmsystem.h"

#include "platform/testing/seams.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr UINT kPeriodMin = 1, kPeriodMax = 1000000;

struct TimerState {
    std::mutex mutex;
    std::vector<platform::system_modules::TimerCall> calls;
    std::vector<UINT> open;
};

void ResetTimers();

TimerState& State() {
    // Allocated once and not freed, so it outlives the statics at program exit. The reset hook is
    // registered on first use.
    static TimerState* state = new TimerState;
    static const bool registered = (platform::testing::RegisterReset(ResetTimers), true);
    (void)registered;
    return *state;
}

void ResetTimers() {
    TimerState& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.open.clear();
}

// The caller must hold s.mutex. Handing the result back lets one return statement log and answer.
MMRESULT Record(TimerState& s, const char* api, UINT period, MMRESULT result) {
    s.calls.push_back({api, period, result});
    return result;
}

} // namespace

MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc) {
    TimerState& s = State();
    std::lock_guard lock(s.mutex);
    if (!ptc || cbtc != sizeof(TIMECAPS)) return Record(s, "timeGetDevCaps", 0, TIMERR_NOCANDO);
    ptc->wPeriodMin = kPeriodMin;
    ptc->wPeriodMax = kPeriodMax;
    return Record(s, "timeGetDevCaps", 0, TIMERR_NOERROR);
}

MMRESULT timeBeginPeriod(UINT uPeriod) {
    TimerState& s = State();
    std::lock_guard lock(s.mutex);
    if (uPeriod < kPeriodMin || uPeriod > kPeriodMax)
        return Record(s, "timeBeginPeriod", uPeriod, TIMERR_NOCANDO);
    s.open.push_back(uPeriod);
    return Record(s, "timeBeginPeriod", uPeriod, TIMERR_NOERROR);
}

MMRESULT timeEndPeriod(UINT uPeriod) {
    TimerState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = std::find(s.open.begin(), s.open.end(), uPeriod);
    if (it == s.open.end()) return Record(s, "timeEndPeriod", uPeriod, TIMERR_NOCANDO);
    // Takes out one entry: after two begins of 5, one end leaves a 5 open.
    s.open.erase(it);
    return Record(s, "timeEndPeriod", uPeriod, TIMERR_NOERROR);
}

namespace platform::system_modules {

std::vector<TimerCall> TimerCalls() {
    TimerState& s = State();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

std::vector<UINT> OpenTimerPeriods() {
    TimerState& s = State();
    std::lock_guard lock(s.mutex);
    return s.open;
}

} // namespace platform::system_modules
