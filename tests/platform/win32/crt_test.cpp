/*
 * Checks the run-time functions whose results must match Windows to the bit: random numbers, the
 * floating-point control word, MulDiv and the debug output. The generator and the control word are
 * state that outlives a call, so the tests seed or save first, and the control word tests put the
 * caller's settings back. Debug output gathers in one buffer until it is cleared.
 */
#include "platform/win32/crt.h"

#include "platform/testing/seams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <thread>

namespace {

TEST(Win32Crt, RandMatchesTheWindowsGenerator) {
    win_srand(1);
    // From seed 1 the Windows generator gives (1 * 214013 + 2531011) >> 16 = 41.
    EXPECT_EQ(win_rand(), 41);
    EXPECT_EQ(win_rand(), 18467);
    EXPECT_EQ(win_rand(), 6334);
    EXPECT_EQ(WIN_RAND_MAX, 32767);

    // The seeding the polyline styles use: a seed made from the last result.
    win_srand(12345);
    const int first = win_rand();
    win_srand(12345);
    EXPECT_EQ(win_rand(), first);
    for (int i = 0; i < 1000; ++i) {
        const int r = win_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, WIN_RAND_MAX);
    }

    // Each thread has its own state, starting from seed 1.
    win_srand(99);
    // Starts at a value that the generator cannot return, so 41 must come from the thread.
    int other = -1;
    std::thread([&] { other = win_rand(); }).join();
    EXPECT_EQ(other, 41);

    platform::testing::ResetAll(); // the test main's reset brings the seed back to 1
    EXPECT_EQ(win_rand(), 41);
}

TEST(Win32Crt, ControlWordMasksAndRestores) {
    unsigned saved = 0;
    // A mask of 0 changes nothing and only reads the current word.
    ASSERT_EQ(_controlfp_s(&saved, 0, 0), 0);
    EXPECT_EQ(saved & _MCW_PC, _PC_53);

    // Unmask division by zero, flush denormals and round down; all of it reads back.
    unsigned word = 0;
    ASSERT_EQ(_controlfp_s(&word, _RC_DOWN | _DN_FLUSH, _MCW_RC | _MCW_DN), 0);
    // Only bits in the mask change, so the rounding and denormal settings of the call before stay
    // in force.
    ASSERT_EQ(_controlfp_s(&word, saved & ~_EM_ZERODIVIDE, _EM_ZERODIVIDE), 0);
    EXPECT_EQ(word & _EM_ZERODIVIDE, 0u);
    EXPECT_EQ(word & _MCW_RC, _RC_DOWN);
    EXPECT_EQ(word & _MCW_DN, _DN_FLUSH);
    // Volatile keeps the multiplication at run time, where the control word applies; the compiler
    // could otherwise work it out beforehand. The product, about 1e-40, is below the smallest
    // normal float of about 1.18e-38.
    volatile float tiny = 1e-38f;
    volatile float scaled = tiny * 0.01f;
    EXPECT_EQ(scaled, 0.0f) << "denormal results flush to zero";

    // The geometry codec's word: exceptions masked, 53-bit precision, denormals kept.
    ASSERT_EQ(_controlfp_s(&word,
                           _EM_INVALID | _EM_ZERODIVIDE | _EM_OVERFLOW | _EM_UNDERFLOW | _EM_INEXACT |
                               _EM_DENORMAL | _PC_53 | _DN_SAVE | _RC_NEAR,
                           _MCW_EM | _MCW_PC | _MCW_DN | _MCW_RC),
              0);
    // Drops flags left by earlier arithmetic, so the one found below comes from the division. That
    // division must wait until the exception is masked again, or it would trap.
    _clearfp();
    volatile double zero = 0.0;
    volatile double inf = 1.0 / zero;
    EXPECT_TRUE(std::isinf(inf));
    EXPECT_TRUE(_statusfp() & _SW_ZERODIVIDE);
    // Returns the flags as they were before clearing, so the bit is still seen here and gone in
    // the next line.
    EXPECT_TRUE(_clearfp() & _SW_ZERODIVIDE);
    EXPECT_FALSE(_statusfp() & _SW_ZERODIVIDE);
    scaled = tiny * 0.01f;
    EXPECT_GT(scaled, 0.0f) << "denormals are kept";

    // Restoring the caller's word.
    ASSERT_EQ(_controlfp_s(&word, saved, _MCW_EM | _MCW_RC | _MCW_DN | _MCW_PC), 0);
    EXPECT_EQ(word, saved);
    EXPECT_EQ(_controlfp(0, 0), saved);

    // Unknown bits are refused and change nothing.
    EXPECT_EQ(_controlfp_s(&word, 0x80000000u, 0x80000000u), EINVAL);
    EXPECT_EQ(word, saved);
}

TEST(Win32Crt, ControlWordOfEachRoundingMode) {
    unsigned saved = 0;
    _controlfp_s(&saved, 0, 0);
    volatile float one = 1.0f, minusOne = -1.0f, three = 3.0f;
    struct Result {
        unsigned rc;
        float positive, negative; // 1/3 and -1/3 in that mode
    };
    Result results[] = {{_RC_NEAR, 0, 0}, {_RC_DOWN, 0, 0}, {_RC_UP, 0, 0}, {_RC_CHOP, 0, 0}};
    for (auto& r : results) {
        unsigned word = 0;
        _controlfp_s(&word, r.rc, _MCW_RC);
        EXPECT_EQ(word & _MCW_RC, r.rc);
        r.positive = one / three;
        r.negative = minusOne / three;
    }
    // Restores the rounding before the comparisons; the word read back is optional and may be
    // null.
    _controlfp_s(nullptr, saved, _MCW_RC);
    const Result &nearest = results[0], &down = results[1], &up = results[2], &chop = results[3];
    // One third has no exact float, so rounding down and up gives the two neighbours around it.
    EXPECT_EQ(std::nextafter(down.positive, 1.0f), up.positive) << "down and up are one step apart";
    EXPECT_TRUE(nearest.positive == down.positive || nearest.positive == up.positive);
    EXPECT_EQ(chop.positive, down.positive) << "toward zero on the positive side";
    EXPECT_EQ(chop.negative, -down.positive) << "toward zero on the negative side";
    // Down means toward minus infinity, so for a negative value it mirrors up on the positive
    // side.
    EXPECT_EQ(down.negative, -up.positive);
}

TEST(Win32Crt, MulDivRoundsLikeWindows) {
    struct Case {
        int a, b, c, expected;
    };
    // Halves round away from zero: 720 / 96 = 7.5 gives 8 and 3 / -2 gives -2. A zero divisor or a
    // result beyond 32 bits gives -1. The product itself may be larger, as 0x7FFFFFFF * 2 / 2
    // shows.
    const Case cases[] = {
        {10, 72, 96, 8}, {-11, 96, 72, -15}, {1, 1, 2, 1},           {-1, 1, 2, -1},
        {3, 1, -2, -2},  {7, 3, 0, -1},      {0x7FFFFFFF, 2, 1, -1}, {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
        {5, 5, 5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Win32Crt, DebugOutputIsCaptured) {
    OutputDebugStringA("libjpeg: warning\r\n");
    OutputDebugStringW(u"\u00E4\r\n");
    OutputDebugStringA(nullptr);
    // Wide text is kept as UTF-8, so U+00E4 becomes two bytes, and the null string adds nothing.
    EXPECT_EQ(platform::win32::DebugOutput(), "libjpeg: warning\r\n\xC3\xA4\r\n");
    platform::win32::ClearDebugOutput();
    EXPECT_EQ(platform::win32::DebugOutput(), "");
    EXPECT_EQ(_getpid(), static_cast<int>(getpid()));
}

} // namespace
