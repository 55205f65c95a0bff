// Clocks and calendar conversions. The millisecond clock and the system time come from the test
// seams (platform/testing/seams.h), so that tests can freeze and advance them.
#pragma once

#include "platform/win32/base.h"

// Milliseconds of the seam clock; wraps at 2^32 like Windows.
DWORD GetTickCount();
// The same clock without the wrap: the 32-bit clock is extended each time it is seen to wrap.
ULONGLONG GetTickCount64();
// WinMM's millisecond clock: the same clock as GetTickCount.
DWORD timeGetTime();

void GetSystemTimeAsFileTime(LPFILETIME time);
void GetSystemTime(LPSYSTEMTIME time);
// Local time of the host's time zone (TZ).
void GetLocalTime(LPSYSTEMTIME time);

// FALSE with ERROR_INVALID_PARAMETER for times at or beyond 2^63.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Checks every field (year 1601 to 30827); wDayOfWeek is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
// Both use the time zone's offset of the present moment, as Windows does, not the offset that
// was in force at the converted time.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// A real monotonic counter at 10 MHz, for measuring; it never decides behaviour, so it is not
// bound to the test clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// time() of the C run time, from the seam's system time: seconds since 1970, lower 32 bits.
uint32_t platform_time32();
