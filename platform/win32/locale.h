// Locale identifiers and locale information. The user's locale (and with it the system and UI
// language) comes from the locale seam of platform/testing/seams.h.
#pragma once

#include "platform/win32/base.h"

#include <locale.h>

using LCTYPE = DWORD;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_INVARIANT = 0x7F;
constexpr WORD LANG_CZECH = 0x05;
constexpr WORD LANG_DANISH = 0x06;
constexpr WORD LANG_GERMAN = 0x07;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_SPANISH = 0x0A;
constexpr WORD LANG_FINNISH = 0x0B;
constexpr WORD LANG_FRENCH = 0x0C;
constexpr WORD LANG_HUNGARIAN = 0x0E;
constexpr WORD LANG_ITALIAN = 0x10;
constexpr WORD LANG_JAPANESE = 0x11;
constexpr WORD LANG_KOREAN = 0x12;
constexpr WORD LANG_DUTCH = 0x13;
constexpr WORD LANG_POLISH = 0x15;
constexpr WORD LANG_PORTUGUESE = 0x16;
constexpr WORD LANG_RUSSIAN = 0x19;
constexpr WORD LANG_SLOVAK = 0x1B;
constexpr WORD LANG_SWEDISH = 0x1D;
constexpr WORD LANG_TURKISH = 0x1F;
constexpr WORD LANG_SLOVENIAN = 0x24;
constexpr WORD LANG_CHINESE = 0x04;

constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_SYS_DEFAULT = 0x02;
constexpr WORD SORT_DEFAULT = 0x0;

constexpr LANGID MAKELANGID(WORD primary, WORD sub) {
    return static_cast<LANGID>((sub << 10) | primary);
}
constexpr WORD PRIMARYLANGID(LANGID id) {
    return static_cast<WORD>(id & 0x3FF);
}
constexpr WORD SUBLANGID(LANGID id) {
    return static_cast<WORD>(id >> 10);
}
constexpr LCID MAKELCID(LANGID id, WORD sort) {
    return (static_cast<LCID>(sort) << 16) | id;
}
constexpr LANGID LANGIDFROMLCID(LCID lcid) {
    return static_cast<LANGID>(lcid & 0xFFFF);
}

constexpr LANGID LANG_USER_DEFAULT = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
constexpr LANGID LANG_SYSTEM_DEFAULT = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);
constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr LCTYPE LOCALE_USE_CP_ACP = 0x40000000;
constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;
constexpr LCTYPE LOCALE_SNATIVELANGNAME = 0x0004;
constexpr LCTYPE LOCALE_SCOUNTRY = 0x0006;
constexpr LCTYPE LOCALE_SNATIVECTRYNAME = 0x0008;
constexpr LCTYPE LOCALE_IDEFAULTCODEPAGE = 0x000B;
constexpr LCTYPE LOCALE_SLIST = 0x000C;
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038; // ... LOCALE_SMONTHNAME12 = 0x0043
constexpr LCTYPE LOCALE_SMONTHNAME12 = 0x0043;
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044; // ... LOCALE_SABBREVMONTHNAME12 = 0x004F
constexpr LCTYPE LOCALE_SABBREVMONTHNAME12 = 0x004F;
constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
constexpr LCTYPE LOCALE_SNAME = 0x005C;
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;

constexpr DWORD LCID_INSTALLED = 0x1;
constexpr DWORD LCID_SUPPORTED = 0x2;

// Locale information of a locale of the table (or the user's or system default). The buffer rules
// of Windows: a size of 0 asks for the characters needed, terminator included; too small a buffer
// gives 0 with ERROR_INSUFFICIENT_BUFFER; an unknown locale ERROR_INVALID_PARAMETER, an unknown field
// ERROR_INVALID_FLAGS. LOCALE_SLANGUAGE and LOCALE_SCOUNTRY give the English names; the code pages
// are 65001, the code page the ANSI functions use here. Month names exist for the European
// languages of the table and Japanese, Chinese and Korean.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int chars);
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int chars);
// User overrides of the separators (LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_SLIST) of the user's
// locale, as the control panel makes them; tests use them to set separators. Reset with the seams.
BOOL SetLocaleInfoA(LCID locale, LCTYPE type, LPCSTR data);
BOOL SetLocaleInfoW(LCID locale, LCTYPE type, LPCWSTR data);

using LOCALE_ENUMPROCA = BOOL (*)(LPSTR localeText);
// Calls back with each locale of the table as eight hexadecimal digits ("00000407").
BOOL EnumSystemLocalesA(LOCALE_ENUMPROCA callback, DWORD flags);
BOOL IsValidLocale(LCID locale, DWORD flags);

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();
// Per thread; the default is the user's.
LCID GetThreadLocale();
BOOL SetThreadLocale(LCID locale);
LANGID GetThreadUILanguage();
// 0 goes back to the user's language; returns the language now in force, 0 for an unknown one.
LANGID SetThreadUILanguage(LANGID language);

namespace platform::win32 {

// The "C" locale, for strtod_l, snprintf_l and friends.
locale_t CLocale();

// Runs the enclosing block with the "C" numeric conventions on this thread only (uselocale); the
// process locale and other threads are never touched.
class ScopedCNumericLocale {
public:
    ScopedCNumericLocale();
    ~ScopedCNumericLocale();
    ScopedCNumericLocale(const ScopedCNumericLocale&) = delete;
    ScopedCNumericLocale& operator=(const ScopedCNumericLocale&) = delete;

private:
    locale_t previous_;
    locale_t scoped_;
};

} // namespace platform::win32
