#include "platform/win32/locale.h"

#include "platform/testing/seams.h"
#include "platform/win32/text.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace pt = platform::testing;

std::string Info(LCID lcid, LCTYPE type) {
    char buffer[128];
    const int n = GetLocaleInfoA(lcid, type, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n - 1)) : std::string("<failed>");
}

TEST(Win32Locale, UserDefaultFollowsTheSeam) {
    pt::SetUserLocale(pt::LocaleFromName("de_DE.UTF-8"));
    struct Field {
        LCTYPE type;
        const char* value;
    };
    const Field german[] = {
        {LOCALE_SISO639LANGNAME, "de"},
        {LOCALE_SISO3166CTRYNAME, "DE"},
        {LOCALE_SDECIMAL, ","},
        {LOCALE_STHOUSAND, "."},
        {LOCALE_SLIST, ";"},
        {LOCALE_SENGLANGUAGE, "German"},
        {LOCALE_SLANGUAGE, "German (Germany)"},
        {LOCALE_SNATIVELANGNAME, "Deutsch"},
        {LOCALE_SNAME, "de-DE"},
        {LOCALE_ILANGUAGE, "0407"},
        {LOCALE_IDEFAULTANSICODEPAGE, "65001"},
        {LOCALE_SMONTHNAME1 + 2, "M\xC3\xA4rz"},
        {LOCALE_SABBREVMONTHNAME12, "Dez"},
    };
    for (const auto& f : german) {
        EXPECT_EQ(Info(LOCALE_USER_DEFAULT, f.type), f.value) << std::hex << f.type;
        EXPECT_EQ(Info(0x0407, f.type), f.value) << "the explicit id gives the same";
    }
    EXPECT_EQ(Info(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO639LANGNAME), "de");
    EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
    EXPECT_EQ(GetSystemDefaultLangID(), 0x0407);
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0407);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0407u);
    EXPECT_EQ(GetSystemDefaultUILanguage(), 0x0407);

    pt::SetUserLocale(pt::LocaleFromName("en_US"));
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME), "en");
    EXPECT_EQ(Info(0x0407, LOCALE_SDECIMAL), ",") << "an explicit locale does not follow the user's";

    // A user locale the table does not hold keeps its own identity.
    pt::SetUserLocale({0x041A, "hr", "HR"});
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME), "hr");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME), "HR");
    EXPECT_EQ(GetUserDefaultLangID(), 0x041A);
}

TEST(Win32Locale, ExplicitLocalesAndLanguageIds) {
    // The language-column names of the object database come from these.
    struct Case {
        LANGID id;
        const char* iso639;
        const char* iso3166;
    };
    const Case cases[] = {
        {0x0407, "de", "DE"}, {0x0807, "de", "CH"}, {0x0809, "en", "GB"},
        {0x040C, "fr", "FR"}, {0x0411, "ja", "JP"}, {MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL), "de", "DE"},
    };
    for (const auto& c : cases) {
        const LCID lcid = MAKELCID(c.id, SORT_DEFAULT);
        EXPECT_EQ(Info(lcid, LOCALE_SISO639LANGNAME), c.iso639) << std::hex << c.id;
        EXPECT_EQ(Info(lcid, LOCALE_SISO3166CTRYNAME), c.iso3166) << std::hex << c.id;
    }
    EXPECT_EQ(Info(0x0807, LOCALE_STHOUSAND), "'");
    EXPECT_EQ(Info(0x040C, LOCALE_STHOUSAND), "\xC2\xA0");
    EXPECT_EQ(Info(0x0C07, LOCALE_SMONTHNAME1), "J\xC3\xA4nner");
    EXPECT_EQ(Info(0x0411, LOCALE_SMONTHNAME12), "12\xE6\x9C\x88");
    EXPECT_EQ(Info(LOCALE_INVARIANT, LOCALE_SISO639LANGNAME), "iv");

    EXPECT_EQ(MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), 0x0409);
    EXPECT_EQ(PRIMARYLANGID(0x0C07), LANG_GERMAN);
    EXPECT_EQ(SUBLANGID(0x0C07), 3);
    EXPECT_EQ(MAKELCID(0x0407, 1), 0x10407u);
    EXPECT_EQ(LANGIDFROMLCID(0x10407), 0x0407);
}

TEST(Win32Locale, BufferRulesNumbersAndErrors) {
    pt::SetUserLocale(pt::LocaleFromName("de_DE"));
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, nullptr, 0), 7)
        << "size with terminator";
    char small[6];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, small, 6), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char16_t wide[8];
    EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SMONTHNAME1 + 2, wide, 8), 5);
    EXPECT_EQ(std::u16string(wide), u"M\u00E4rz");

    DWORD number = 0;
    EXPECT_EQ(GetLocaleInfoA(0x040C, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<LPSTR>(&number), sizeof number),
              4);
    EXPECT_EQ(number, 0x040Cu);
    EXPECT_EQ(GetLocaleInfoW(0x040C, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<LPWSTR>(&number), 2),
              2);
    EXPECT_EQ(number, 65001u);

    EXPECT_EQ(GetLocaleInfoA(0x0499, LOCALE_SDECIMAL, small, 6), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetLocaleInfoA(0x0407, 0x7777, small, 6), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, small, 6), 0);
    EXPECT_FALSE(IsValidLocale(0x0499, LCID_SUPPORTED));
    EXPECT_TRUE(IsValidLocale(0x0407, LCID_SUPPORTED));
}

TEST(Win32Locale, UserOverridesOfSeparators) {
    pt::SetUserLocale(pt::LocaleFromName("de_DE"));
    ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, "."));
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, u"'"));
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Info(0x0407, LOCALE_STHOUSAND), "'");
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE), ",");
    EXPECT_EQ(Info(0x0C07, LOCALE_SDECIMAL), ",") << "only the user's own locale is overridden";
    EXPECT_FALSE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, "xx"));

    pt::ResetAll(); // what the test main does between tests
    pt::SetUserLocale(pt::LocaleFromName("de_DE"));
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ",");
}

TEST(Win32Locale, ThreadLocaleAndUILanguage) {
    pt::SetUserLocale(pt::LocaleFromName("de_DE"));
    EXPECT_EQ(GetThreadLocale(), 0x0407u);
    ASSERT_TRUE(SetThreadLocale(0x040C));
    EXPECT_EQ(GetThreadLocale(), 0x040Cu);
    EXPECT_FALSE(SetThreadLocale(0x0499));

    EXPECT_EQ(SetThreadUILanguage(0x0409), 0x0409);
    EXPECT_EQ(GetThreadUILanguage(), 0x0409);
    std::thread([] {
        EXPECT_EQ(GetThreadLocale(), 0x0407u) << "per thread";
        EXPECT_EQ(GetThreadUILanguage(), 0x0407);
    }).join();
    EXPECT_EQ(SetThreadUILanguage(0x0499), 0);
    EXPECT_EQ(SetThreadUILanguage(0), 0x0407);
    EXPECT_EQ(GetThreadUILanguage(), 0x0407);
}

std::vector<std::string> g_enumerated;
BOOL Collect(LPSTR text) {
    g_enumerated.emplace_back(text);
    return TRUE;
}

TEST(Win32Locale, EnumeratesTheTable) {
    g_enumerated.clear();
    ASSERT_TRUE(EnumSystemLocalesA(Collect, LCID_SUPPORTED));
    EXPECT_GE(g_enumerated.size(), 5u);
    for (const char* required : {"00000407", "00000409", "00000807", "00000809", "0000040C"})
        EXPECT_NE(std::find(g_enumerated.begin(), g_enumerated.end(), required), g_enumerated.end())
            << required;
}

TEST(Win32Locale, CNumericBlockLeavesTheProcessLocaleAlone) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* chosen = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
        if ((chosen = std::setlocale(LC_ALL, name))) break;
    if (!chosen) GTEST_SKIP() << "no German locale installed (Debian package locales-all)";

    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    ASSERT_STREQ(text, "1,5");
    {
        platform::win32::ScopedCNumericLocale c;
        std::snprintf(text, sizeof text, "%.2f", 1.5);
        EXPECT_STREQ(text, "1.50");
        EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
        EXPECT_STREQ(nl_langinfo(MON_1), "Januar") << "only the numeric conventions change";
        std::thread([] {
            char other[32];
            std::snprintf(other, sizeof other, "%.1f", 0.5);
            EXPECT_STREQ(other, "0,5") << "other threads keep the process locale";
        }).join();
        { platform::win32::ScopedCNumericLocale nested; }
        std::snprintf(text, sizeof text, "%.1f", 2.5);
        EXPECT_STREQ(text, "2.5") << "a nested block restores the outer one";
    }
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1,5") << "the locale is back after the block";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), chosen);
    EXPECT_DOUBLE_EQ(strtod_l("3.5", nullptr, platform::win32::CLocale()), 3.5);
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
