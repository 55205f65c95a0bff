/*
 * Checks the replaceable sources of ticks, system time, GUIDs and locale, and the reset that puts
 * the defaults back. These settings are shared state of the process, so a fixed value stays in
 * force until it is replaced or ResetAll runs.
 */
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <set>

namespace pt = platform::testing;

TEST(Seams, FrozenClockAdvancesAndWraps) {
    pt::SetTicks(0xFFFFFFF0u);
    EXPECT_EQ(pt::Ticks(), 0xFFFFFFF0u);
    pt::AdvanceTicks(0x20);
    EXPECT_EQ(pt::Ticks(), 0x10u); // 32-bit wrap, as GetTickCount does
    pt::UseRealClock();
    uint32_t a = pt::Ticks(), b = pt::Ticks();
    // The unsigned difference stays right even if the real counter wraps between the two reads.
    EXPECT_LE(static_cast<uint32_t>(b - a), 1000u);
}

TEST(Seams, SystemTimeIsAfter2020AndCanBeFixed) {
    // 2020-01-01 as FILETIME
    EXPECT_GT(pt::SystemTime(), 132223104000000000ull);
    pt::SetSystemTime(42);
    EXPECT_EQ(pt::SystemTime(), 42u);
}

TEST(Seams, GuidSequenceIsDeterministicAndRealGuidsDiffer) {
    pt::SetGuidSequence(7);
    EXPECT_EQ(pt::NextGuid().Data1, 7u);
    EXPECT_EQ(pt::NextGuid().Data1, 8u);
    pt::UseRealGuids();
    std::set<uint32_t> seen;
    for (int i = 0; i < 100; ++i) {
        GUID g = pt::NextGuid();
        // Data3 has 16 bits, and its top four hold the GUID version.
        EXPECT_EQ(g.Data3 >> 12, 4); // version 4
        seen.insert(g.Data1);
    }
    // Leaves room for a few equal 32-bit values among the hundred.
    EXPECT_GT(seen.size(), 95u);
}

// An encoding suffix is ignored, and both "-" and "_" separate the region. Unknown and empty names
// fall back to 0x0409, "en".
TEST(Seams, LocaleNames) {
    struct Case {
        const char* name;
        LCID lcid;
        const char* iso639;
    } cases[] = {
        {"de_DE.UTF-8", 0x0407, "de"}, {"de-AT", 0x0C07, "de"}, {"fr", 0x040C, "fr"},
        {"xx_YY", 0x0409, "en"},       {"", 0x0409, "en"},
    };
    for (const auto& c : cases) {
        auto l = pt::LocaleFromName(c.name);
        EXPECT_EQ(l.lcid, c.lcid) << c.name;
        EXPECT_EQ(l.iso639, c.iso639) << c.name;
    }
}

namespace {
int g_hookCalls = 0;
void Hook() {
    ++g_hookCalls;
}
} // namespace

// Registering the same hook twice must not make it run twice in one reset, hence before + 1.
TEST(Seams, ResetRestoresDefaultsAndRunsHooksOnce) {
    pt::RegisterReset(&Hook);
    pt::RegisterReset(&Hook);
    pt::SetTicks(5);
    pt::SetUserLocale(pt::LocaleFromName("de_DE"));
    int before = g_hookCalls;
    pt::ResetAll();
    EXPECT_EQ(g_hookCalls, before + 1);
    EXPECT_NE(pt::Ticks(), 5u);
}
