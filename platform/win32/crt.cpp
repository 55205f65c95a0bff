/*
 * Computes Windows run-time results on a POSIX host: the random sequence, the floating-point
 * control and status words, MulDiv and a captured debug log. The control-word functions read the
 * live floating-point state, translate it to Windows' encoding, merge in the caller's bits and
 * write it back, so no separate copy of the word can go stale. The seed belongs to each thread,
 * while the log is one buffer for the process behind a mutex. Each registers its test reset
 * lazily, at the first generator call or the first append.
 */
#include "platform/win32/crt.h"

#include "platform/testing/seams.h"
#include "platform/win32/text.h"

#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <climits>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define WQ5_HAVE_MXCSR 1
#endif

namespace {

thread_local uint32_t t_randSeed = 1;

void ResetRand() {
    t_randSeed = 1;
}

// Tests use the generator on the main thread; the reset brings it back to the run time's start.
void EnsureRandReset() {
    // A static initialiser runs once even when threads race here, so ResetRand is registered a
    // single time.
    static const bool registered = (platform::testing::RegisterReset(ResetRand), true);
    (void)registered;
}

// Fields a caller may name in a mask: _controlfp_s rejects other bits, _controlfp drops them.
constexpr unsigned kKnownControlBits = _MCW_EM | _MCW_RC | _MCW_PC | _MCW_IC | _MCW_DN;

#ifdef WQ5_HAVE_MXCSR
// MXCSR: exception flags in bits 0-5 (invalid, denormal, divide, overflow, underflow, precision),
// denormals-are-zero in bit 6, their masks in bits 7-12, rounding in bits 13-14, flush-to-zero in 15.
struct BitPair {
    unsigned windows;
    unsigned mxcsr;
};
constexpr BitPair kMasks[] = {
    {_EM_INVALID, 1u << 7},   {_EM_DENORMAL, 1u << 8},   {_EM_ZERODIVIDE, 1u << 9},
    {_EM_OVERFLOW, 1u << 10}, {_EM_UNDERFLOW, 1u << 11}, {_EM_INEXACT, 1u << 12},
};
constexpr BitPair kFlags[] = {
    {_SW_INVALID, 1u << 0},  {_SW_DENORMAL, 1u << 1},  {_SW_ZERODIVIDE, 1u << 2},
    {_SW_OVERFLOW, 1u << 3}, {_SW_UNDERFLOW, 1u << 4}, {_SW_INEXACT, 1u << 5},
};
constexpr unsigned kDaz = 1u << 6, kFtz = 1u << 15, kRoundShift = 13, kRoundBits = 3u << 13;
constexpr unsigned kFlagBits = 0x3F;

// For csr 0x1F80 the six exception masks are set and the rounding bits are 0, so the word is
// 0x000D001F: all _MCW_EM bits, _PC_53 and _IC_AFFINE.
unsigned WordFromMxcsr(unsigned csr) {
    unsigned word = _PC_53 | _IC_AFFINE;
    for (const auto& m : kMasks)
        if (csr & m.mxcsr) word |= m.windows;
    // Indexed by MXCSR's two rounding bits, so the order is fixed: 0 nearest, 1 down, 2 up, 3
    // toward zero.
    static constexpr unsigned kRounding[] = {_RC_NEAR, _RC_DOWN, _RC_UP, _RC_CHOP};
    word |= kRounding[(csr & kRoundBits) >> kRoundShift];
    const bool ftz = csr & kFtz, daz = csr & kDaz;
    word |= ftz && daz ? _DN_FLUSH
            : daz      ? _DN_FLUSH_OPERANDS_SAVE_RESULTS
            : ftz      ? _DN_SAVE_OPERANDS_FLUSH_RESULTS
                       : _DN_SAVE;
    return word;
}

// Builds on the present csr so that the exception flags in bits 0-5 survive a control change.
unsigned MxcsrFromWord(unsigned word, unsigned csr) {
    // Cleared up front, so the default cases below need not set anything: they mean round to
    // nearest and keep denormals.
    csr &= ~(kRoundBits | kFtz | kDaz);
    for (const auto& m : kMasks)
        csr = (word & m.windows) ? (csr | m.mxcsr) : (csr & ~m.mxcsr);
    switch (word & _MCW_RC) {
    case _RC_DOWN:
        csr |= 1u << kRoundShift;
        break;
    case _RC_UP:
        csr |= 2u << kRoundShift;
        break;
    case _RC_CHOP:
        csr |= 3u << kRoundShift;
        break;
    default:
        break;
    }
    switch (word & _MCW_DN) {
    case _DN_FLUSH:
        csr |= kFtz | kDaz;
        break;
    case _DN_FLUSH_OPERANDS_SAVE_RESULTS:
        csr |= kDaz;
        break;
    case _DN_SAVE_OPERANDS_FLUSH_RESULTS:
        csr |= kFtz;
        break;
    default:
        break;
    }
    return csr;
}

unsigned CurrentWord() {
    return WordFromMxcsr(_mm_getcsr());
}
void ApplyWord(unsigned word) {
    _mm_setcsr(MxcsrFromWord(word, _mm_getcsr()));
}

unsigned Status() {
    const unsigned csr = _mm_getcsr();
    unsigned status = 0;
    for (const auto& f : kFlags)
        if (csr & f.mxcsr) status |= f.windows;
    // x87 arithmetic (long double) raises its flags elsewhere.
    if (std::fetestexcept(FE_INVALID)) status |= _SW_INVALID;
    if (std::fetestexcept(FE_DIVBYZERO)) status |= _SW_ZERODIVIDE;
    if (std::fetestexcept(FE_OVERFLOW)) status |= _SW_OVERFLOW;
    if (std::fetestexcept(FE_UNDERFLOW)) status |= _SW_UNDERFLOW;
    if (std::fetestexcept(FE_INEXACT)) status |= _SW_INEXACT;
    return status;
}

// Clears both sources because Status merges them; a flag left in either would show up in the next
// read.
void ClearStatus() {
    std::feclearexcept(FE_ALL_EXCEPT);
    _mm_setcsr(_mm_getcsr() & ~kFlagBits);
}
#else
// Without an SSE control register only the rounding mode and the flags are real.
unsigned CurrentWord() {
    // The exception masks read as set whatever the caller asked for, since ApplyWord here changes
    // rounding alone.
    unsigned word = _CW_DEFAULT & ~_MCW_RC;
    switch (std::fegetround()) {
    case FE_DOWNWARD:
        word |= _RC_DOWN;
        break;
    case FE_UPWARD:
        word |= _RC_UP;
        break;
    case FE_TOWARDZERO:
        word |= _RC_CHOP;
        break;
    default:
        break;
    }
    return word | _IC_AFFINE;
}
void ApplyWord(unsigned word) {
    static constexpr int kModes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    // Shifts the field down to an index: _RC_UP, 0x200, becomes 2 and picks FE_UPWARD.
    std::fesetround(kModes[(word & _MCW_RC) >> 8]);
}
unsigned Status() {
    unsigned status = 0;
    if (std::fetestexcept(FE_INVALID)) status |= _SW_INVALID;
    if (std::fetestexcept(FE_DIVBYZERO)) status |= _SW_ZERODIVIDE;
    if (std::fetestexcept(FE_OVERFLOW)) status |= _SW_OVERFLOW;
    if (std::fetestexcept(FE_UNDERFLOW)) status |= _SW_UNDERFLOW;
    if (std::fetestexcept(FE_INEXACT)) status |= _SW_INEXACT;
    return status;
}
void ClearStatus() {
    std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

struct DebugLog {
    std::mutex mutex;
    std::string text;
};
DebugLog& Log() {
    // Never deleted, so code that runs during static destruction can still log.
    static auto* log = new DebugLog;
    return *log;
}
constexpr size_t kDebugLogLimit = 1 << 20;

void ClearLog() {
    auto& log = Log();
    std::lock_guard lock(log.mutex);
    log.text.clear();
}

void AppendLog(const std::string& text) {
    // Registration comes before the lock, because ClearLog takes the same mutex.
    static const bool registered = (platform::testing::RegisterReset(ClearLog), true);
    (void)registered;
    auto& log = Log();
    std::lock_guard lock(log.mutex);
    log.text += text;
    if (log.text.size() > kDebugLogLimit) log.text.erase(0, log.text.size() - kDebugLogLimit);
}

} // namespace

int win_rand() {
    EnsureRandReset();
    // Relies on unsigned wrap-around modulo 2^32. Seed 1 becomes 2745024, whose upper half gives
    // 41 as the first result.
    t_randSeed = t_randSeed * 214013u + 2531011u;
    return static_cast<int>((t_randSeed >> 16) & 0x7FFF);
}

void win_srand(unsigned seed) {
    EnsureRandReset();
    t_randSeed = seed;
}

errno_t _controlfp_s(unsigned* current, unsigned newValue, unsigned mask) {
    if ((mask & ~kKnownControlBits) != 0 || (newValue & mask & ~kKnownControlBits) != 0) {
        if (current) *current = CurrentWord();
        return EINVAL;
    }
    // A zero mask makes the call a pure read that leaves the control state unwritten.
    if (mask != 0) ApplyWord((CurrentWord() & ~mask) | (newValue & mask));
    if (current) *current = CurrentWord();
    return 0;
}

unsigned _controlfp(unsigned newValue, unsigned mask) {
    unsigned word = 0;
    // With unknown bits dropped from the mask, the EINVAL branch cannot be reached from here.
    _controlfp_s(&word, newValue, mask & kKnownControlBits);
    return word;
}

unsigned _statusfp() {
    return Status();
}

unsigned _clearfp() {
    const unsigned status = Status();
    ClearStatus();
    return status;
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // Two ints multiply to at most 2^62 in magnitude, so the product fits and only the final
    // quotient needs a range check.
    const int64_t product = static_cast<int64_t>(a) * b;
    // Division truncates toward zero and the remainder decides the rounding: -5 * 1 / 2 gives
    // quotient -2 and remainder -1, and as 2 >= 2 the result moves to -3. The direction is taken
    // from product and c because a quotient of 0 carries no sign.
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    // Half away from zero.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -static_cast<int64_t>(c) : c))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > INT_MAX || quotient < INT_MIN) return -1;
    return static_cast<int>(quotient);
}

int _getpid() {
    return static_cast<int>(getpid());
}

void OutputDebugStringA(LPCSTR text) {
    if (text) AppendLog(text);
}

// Converted to UTF-8 so that narrow and wide output share one log.
void OutputDebugStringW(LPCWSTR text) {
    if (text) AppendLog(platform::win32::Utf16ToUtf8(text));
}

namespace platform::win32 {

std::string DebugOutput() {
    auto& log = Log();
    std::lock_guard lock(log.mutex);
    return log.text;
}

void ClearDebugOutput() {
    ClearLog();
}

} // namespace platform::win32
