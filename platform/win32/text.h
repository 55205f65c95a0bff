// Code pages, conversions between 8-bit and UTF-16 text, and the small text helpers of kernel32,
// user32 and the C run time.
//
// The ANSI, OEM and thread code pages are all UTF-8 here. Windows-1252 is offered as a real code
// page for text that must keep the bytes Windows would have stored.
#pragma once

#include "platform/win32/base.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_WINDOWS_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_COMPOSITE = 0x00000002;
constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_DISCARDNS = 0x00000010;
constexpr DWORD WC_SEPCHARS = 0x00000020;
constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

UINT GetACP();   // 65001
UINT GetOEMCP(); // 65001
// UTF-8 has no lead bytes of double-byte code pages: always FALSE.
BOOL IsDBCSLeadByte(BYTE value);

// Windows' buffer rules: a length of -1 takes the text up to and including its terminator; an
// output size of 0 asks for the size needed; a buffer that is too small gives 0 with
// ERROR_INSUFFICIENT_BUFFER. Invalid UTF-8 becomes U+FFFD (one per maximal invalid sequence), or
// fails with ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR wide, int wideChars);
// Unmappable characters become the default character (lpDefaultChar's first byte, else '?') and set
// *usedDefaultChar. For CP_UTF8 both pointers must be null, as on Windows; the ANSI code page accepts
// them and uses them only for unpaired surrogates, which explicit CP_UTF8 turns into U+FFFD.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideChars, LPSTR text, int bytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Length of a zero-terminated text; 0 for null.
int lstrlenA(LPCSTR text);
int lstrlenW(LPCWSTR text);
// Copies at most max - 1 characters and always terminates (when max > 0).
LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int max);
// Case-insensitive, by Unicode code point after simple case folding (not the linguistic order of
// Windows): -1, 0 or 1.
int lstrcmpiA(LPCSTR a, LPCSTR b);

// Upper- and lower-casing of 8-bit text changes ASCII letters only: a UTF-8 byte above 127 belongs
// to a multi-byte sequence and is left alone. A pointer below 0x10000 is a single character, as on
// Windows, and the result is that character converted.
LPSTR CharUpperA(LPSTR textOrChar);
LPSTR CharLowerA(LPSTR textOrChar);
DWORD CharUpperBuffA(LPSTR text, DWORD length);
DWORD CharLowerBuffA(LPSTR text, DWORD length);
unsigned char* _mbsupr(unsigned char* text);
// The C run time's comparisons in the "C" locale: ASCII letters compare without case; the result is
// the difference of the first differing lower-cased bytes.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
// Case-insensitive order of UTF-8 text by code point after simple case folding.
int _mbsicoll(const unsigned char* a, const unsigned char* b);
// The key _mbsicoll compares: keys ordered by operator< give its order, so a sort folds each
// text once instead of at every comparison.
std::u32string MbsFoldedKey(const unsigned char* text);

// 16-bit wide text helpers in the "C" locale, standing in for the wchar_t functions of the C run
// time (wchar_t is 32 bits here).
size_t u16len(const char16_t* text);
int u16cmp(const char16_t* a, const char16_t* b);
// Compare after simple lower-casing of each code unit (u16lower).
int u16icmp(const char16_t* a, const char16_t* b);
int u16nicmp(const char16_t* a, const char16_t* b, size_t count);
// Simple Unicode case mapping of one code unit: ASCII, Latin-1, Latin Extended-A and the paired
// parts of Extended-B and Extended Additional, Greek, Cyrillic, Armenian, Roman numerals, circled
// and full-width letters. Others come back unchanged (ß has no one-unit upper case).
char16_t u16upper(char16_t c);
char16_t u16lower(char16_t c);
char16_t* u16upr(char16_t* text);
char16_t* u16lwr(char16_t* text);
// wcstod and wcstol in the "C" locale: leading white space skipped, the longest valid prefix read,
// *end (when given) set after it, or to text when nothing was read. u16tol clamps to the 32-bit
// range of LONG and sets errno to ERANGE, as on Windows.
double u16tod(const char16_t* text, const char16_t** end);
LONG u16tol(const char16_t* text, const char16_t** end, int base);

namespace platform::win32 {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Any code page MultiByteToWideChar accepts; unmappable characters become '?'.
std::u16string CodePageToUtf16(UINT codePage, std::string_view bytes);
std::string Utf16ToCodePage(UINT codePage, std::u16string_view utf16);

} // namespace platform::win32
