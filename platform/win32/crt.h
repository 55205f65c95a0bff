// The parts of the Windows C run time whose results the system depends on, under names that do
// not collide with the C library of this platform.
#pragma once

#include "platform/win32/base.h"

#include <string>

// The Windows generator: per thread, seed 1 at thread start, seed = seed * 214013 + 2531011 and
// 15-bit results (seed >> 16) & 0x7FFF. The system calls these instead of rand/srand.
constexpr int WIN_RAND_MAX = 32767;
int win_rand();
void win_srand(unsigned seed);

using errno_t = int;

// Floating-point control word in Windows' encoding, mapped onto the SSE control register (MXCSR).
// x87 precision does not exist for SSE arithmetic: _MCW_PC is accepted and ignored, and the word
// always reads _PC_53; _MCW_IC reads _IC_AFFINE.
constexpr unsigned _EM_INEXACT = 0x00000001;
constexpr unsigned _EM_UNDERFLOW = 0x00000002;
constexpr unsigned _EM_OVERFLOW = 0x00000004;
constexpr unsigned _EM_ZERODIVIDE = 0x00000008;
constexpr unsigned _EM_INVALID = 0x00000010;
constexpr unsigned _EM_DENORMAL = 0x00080000;
constexpr unsigned _MCW_EM = 0x0008001F;
constexpr unsigned _RC_NEAR = 0x00000000;
constexpr unsigned _RC_DOWN = 0x00000100;
constexpr unsigned _RC_UP = 0x00000200;
constexpr unsigned _RC_CHOP = 0x00000300;
constexpr unsigned _MCW_RC = 0x00000300;
constexpr unsigned _PC_64 = 0x00000000;
constexpr unsigned _PC_53 = 0x00010000;
constexpr unsigned _PC_24 = 0x00020000;
constexpr unsigned _MCW_PC = 0x00030000;
constexpr unsigned _IC_PROJECTIVE = 0x00000000;
constexpr unsigned _IC_AFFINE = 0x00040000;
constexpr unsigned _MCW_IC = 0x00040000;
constexpr unsigned _DN_SAVE = 0x00000000;
constexpr unsigned _DN_FLUSH = 0x01000000;
constexpr unsigned _DN_FLUSH_OPERANDS_SAVE_RESULTS = 0x02000000;
constexpr unsigned _DN_SAVE_OPERANDS_FLUSH_RESULTS = 0x03000000;
constexpr unsigned _MCW_DN = 0x03000000;
constexpr unsigned _CW_DEFAULT = _RC_NEAR | _PC_53 | _EM_INVALID | _EM_ZERODIVIDE | _EM_OVERFLOW |
                                 _EM_UNDERFLOW | _EM_INEXACT | _EM_DENORMAL;

// Status word of _clearfp and _statusfp.
constexpr unsigned _SW_INEXACT = 0x00000001;
constexpr unsigned _SW_UNDERFLOW = 0x00000002;
constexpr unsigned _SW_OVERFLOW = 0x00000004;
constexpr unsigned _SW_ZERODIVIDE = 0x00000008;
constexpr unsigned _SW_INVALID = 0x00000010;
constexpr unsigned _SW_DENORMAL = 0x00080000;

// new word = (current & ~mask) | (newValue & mask); *current (when given) receives the word after the
// change. EINVAL for bits outside the known fields.
errno_t _controlfp_s(unsigned* current, unsigned newValue, unsigned mask);
// Returns the word after the change.
unsigned _controlfp(unsigned newValue, unsigned mask);
// Returns the exception flags raised so far; _clearfp also clears them.
unsigned _statusfp();
unsigned _clearfp();

// Windows' MulDiv: a * b / c rounded half away from zero, -1 when c is 0 or the result overflows.
int MulDiv(int a, int b, int c);

int _getpid();

// Debugger output is kept in a buffer that tests read (the last mebibyte of it).
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);

namespace platform::win32 {
std::string DebugOutput();
void ClearDebugOutput();
} // namespace platform::win32
