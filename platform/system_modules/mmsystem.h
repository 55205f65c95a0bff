// WinMM's timer resolution: the calls are recorded, the host's timers are left as they are.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <vector>

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};
using LPTIMECAPS = TIMECAPS*;

// 1 to 1 000 000 ms; TIMERR_NOCANDO for a null record or a size other than sizeof(TIMECAPS).
MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc);
// A period outside the capabilities is refused (TIMERR_NOCANDO). timeEndPeriod ends one earlier
// timeBeginPeriod of the same period, and refuses a period that has none open.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);

namespace platform::system_modules {

struct TimerCall {
    std::string api; // "timeGetDevCaps", "timeBeginPeriod", "timeEndPeriod"
    UINT period = 0; // 0 for timeGetDevCaps
    MMRESULT result = TIMERR_NOERROR;
};
// The calls since the last test reset.
std::vector<TimerCall> TimerCalls();
// Periods begun and not yet ended.
std::vector<UINT> OpenTimerPeriods();

} // namespace platform::system_modules
