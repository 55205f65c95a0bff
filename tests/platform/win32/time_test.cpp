/*
 * Checks the Win32 clocks and calendar conversions against fixed moments, which the tests put in
 * place through the testing seams instead of waiting for real time. Calendar values are compared
 * as 64-bit counts of 100 ns since 1601, joined from and split into FILETIME halves by two small
 * helpers. One table of known dates serves the conversions in both directions and also the system
 * clock tests, which pick rows by index, so its order matters. Local time runs under a fixed time
 * zone that is put back afterwards.
 */
#include "platform/win32/time.h"

#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

namespace pt = platform::testing;

uint64_t U64(const FILETIME& f) {
    // The cast has to come before the shift: shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}
FILETIME Ft(uint64_t v) {
    // The low half is the first member. 0x100000000, for example, becomes low 0 and high 1.
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

TEST(Win32Time, TickClocksFollowTheSeamAndWrap) {
    pt::SetTicks(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(timeGetTime(), 1000u);
    pt::AdvanceTicks(250);
    EXPECT_EQ(GetTickCount(), 1250u);
    EXPECT_EQ(GetTickCount64(), 1250u);

    pt::SetTicks(0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount64(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which the 32-bit clocks keep 0x10.
    pt::AdvanceTicks(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u) << "the 32-bit clock wraps";
    EXPECT_EQ(timeGetTime() - 0xFFFFFFF0u, 0x20u) << "unsigned differences survive the wrap";
    EXPECT_EQ(GetTickCount64(), 0x100000010ull) << "the 64-bit clock does not";
    pt::SetTicks(0x0F); // a clock set back a little is no wrap
    // From 0x10 back to 0x0F is a step of one; taking it for a wrap would raise the high part from
    // 1 to 2.
    EXPECT_EQ(GetTickCount64(), 0x10000000Full);

    pt::UseRealClock();
    const DWORD a = GetTickCount();
    EXPECT_LT(GetTickCount() - a, 1000u);
}

struct Calendar {
    uint64_t filetime;
    SYSTEMTIME st; // year, month, day of week, day, hour, minute, second, ms
};
// The fourth row is built from its parts: 59 days after 1 January 2000 (31 + 28) is 29 February,
// and 45296789 ms is 12:34:56.789.
constexpr Calendar kCalendar[] = {
    {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
    {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},
    {125911584000000000ull, {2000, 1, 6, 1, 0, 0, 0, 0}},
    {125911584000000000ull + 59ull * 864000000000ull + 45296789ull * 10000ull,
     {2000, 2, 2, 29, 12, 34, 56, 789}},
    {137919572480000000ull, {2038, 1, 2, 19, 3, 14, 8, 0}},
};

void ExpectSame(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    EXPECT_EQ(a.wYear, b.wYear);
    EXPECT_EQ(a.wMonth, b.wMonth);
    EXPECT_EQ(a.wDayOfWeek, b.wDayOfWeek);
    EXPECT_EQ(a.wDay, b.wDay);
    EXPECT_EQ(a.wHour, b.wHour);
    EXPECT_EQ(a.wMinute, b.wMinute);
    EXPECT_EQ(a.wSecond, b.wSecond);
    EXPECT_EQ(a.wMilliseconds, b.wMilliseconds);
}

TEST(Win32Time, FileTimeAndSystemTimeConvertBothWays) {
    for (const auto& c : kCalendar) {
        SCOPED_TRACE(c.filetime);
        SYSTEMTIME st{};
        const FILETIME ft = Ft(c.filetime);
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
        ExpectSame(st, c.st);
        FILETIME back{};
        SYSTEMTIME withWrongWeekday = c.st;
        withWrongWeekday.wDayOfWeek = 6; // ignored
        ASSERT_TRUE(SystemTimeToFileTime(&withWrongWeekday, &back));
        EXPECT_EQ(U64(back), c.filetime);
    }

    // The first value with the top bit set, which is negative when read as a signed 64-bit number.
    const FILETIME tooLate = Ft(0x8000000000000000ull);
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Each row has one field out of range; the last is the day before the FILETIME epoch.
    const SYSTEMTIME bad[] = {
        {2100, 2, 0, 29, 0, 0, 0, 0}, // 2100 is no leap year
        {2001, 13, 0, 1, 0, 0, 0, 0},   {2001, 4, 0, 31, 0, 0, 0, 0},  {2001, 1, 0, 0, 0, 0, 0, 0},
        {2001, 1, 0, 1, 24, 0, 0, 0},   {2001, 1, 0, 1, 0, 60, 0, 0},  {2001, 1, 0, 1, 0, 0, 60, 0},
        {2001, 1, 0, 1, 0, 0, 0, 1000}, {1600, 12, 0, 31, 0, 0, 0, 0},
    };
    for (const auto& b : bad) {
        FILETIME out{};
        EXPECT_FALSE(SystemTimeToFileTime(&b, &out)) << b.wYear << "-" << b.wMonth << "-" << b.wDay;
    }
}

TEST(Win32Time, SystemTimeComesFromTheSeam) {
    const uint64_t moment = kCalendar[3].filetime;
    pt::SetSystemTime(moment);
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    EXPECT_EQ(U64(ft), moment);
    SYSTEMTIME st{};
    GetSystemTime(&st);
    ExpectSame(st, kCalendar[3].st);

    pt::SetSystemTime(kCalendar[4].filetime);
    EXPECT_EQ(platform_time32(), 0x80000000u) << "2038-01-19 03:14:08 is 2^31 seconds";
    // 5000000 units of 100 ns are half a second. The result must round down to -1, which is
    // 0xFFFFFFFF; rounding towards zero would give 0.
    pt::SetSystemTime(kCalendar[1].filetime - 5000000); // half a second before 1970
    EXPECT_EQ(platform_time32(), 0xFFFFFFFFu);
}

class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the text, since setenv may invalidate the pointer from getenv. The flag tells an
        // unset variable from an empty one, which TearDown restores differently.
        if (const char* tz = std::getenv("TZ")) saved_ = tz, hadTz_ = true;
        // POSIX counts offsets westward, so CET-1 is one hour ahead of UTC; summer time runs from
        // the last Sunday of March to the last Sunday of October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved_;
    bool hadTz_ = false;
};

TEST_F(LocalZone, LocalTimeUsesThePresentOffset) {
    constexpr uint64_t kHour = 36000000000ull;
    // 2024-07-01 12:00 UTC: summer time, two hours ahead.
    SYSTEMTIME summer{2024, 7, 0, 1, 12, 0, 0, 0};
    FILETIME summerFt{};
    ASSERT_TRUE(SystemTimeToFileTime(&summer, &summerFt));
    pt::SetSystemTime(U64(summerFt));
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 14);
    EXPECT_EQ(local.wDay, 1);

    // A January time converts with today's offset, as Windows does.
    SYSTEMTIME winter{2024, 1, 0, 15, 12, 0, 0, 0};
    FILETIME winterFt{}, localFt{}, back{};
    SystemTimeToFileTime(&winter, &winterFt);
    ASSERT_TRUE(FileTimeToLocalFileTime(&winterFt, &localFt));
    EXPECT_EQ(U64(localFt) - U64(winterFt), 2 * kHour);
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFt, &back));
    EXPECT_EQ(U64(back), U64(winterFt));

    // Now the present is January, so the July time moves by one hour, although its own date lies
    // in summer time.
    pt::SetSystemTime(U64(winterFt));
    ASSERT_TRUE(FileTimeToLocalFileTime(&summerFt, &localFt));
    EXPECT_EQ(U64(localFt) - U64(summerFt), kHour);
}

TEST(Win32Time, CompareFileTimeAndPerformanceCounter) {
    const FILETIME a = Ft(0x100000000ull), b = Ft(0x0FFFFFFFFull), c = Ft(0x100000000ull);
    // a has high 1 and low 0, b has high 0 and low 0xFFFFFFFF; comparing the low halves first
    // would reverse the answer.
    EXPECT_EQ(CompareFileTime(&a, &b), 1) << "the high word decides first";
    EXPECT_EQ(CompareFileTime(&b, &a), -1);
    EXPECT_EQ(CompareFileTime(&a, &c), 0);

    LARGE_INTEGER frequency{}, t0{}, t1{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    QueryPerformanceCounter(&t0);
    QueryPerformanceCounter(&t1);
    // Equality is allowed, as both readings may fall into the same 100 ns tick.
    EXPECT_GE(t1.QuadPart, t0.QuadPart);
}

} // namespace
