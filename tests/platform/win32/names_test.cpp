/*
 * Checks the three rules for file names: equality without case, the sort order and wildcard
 * matching. Each test feeds fixed names to one function and shares no state with the others.
 */
#include "platform/win32/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pw = platform::win32;

TEST(Names, CompareWithoutCaseAcrossScripts) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"WOOD.PNG", "wood.png", true},
        {"Temporäre Objekte", "TEMPORÄRE OBJEKTE", true},
        {"Łódź", "ŁÓDŹ", true},
        {"Привет", "ПРИВЕТ", true},
        {"ΣΟΦΙΑ", "σοφια", true},
        {"straße", "STRASSE", false}, // no expansion: ß stays ß
        {"a", "b", false},
        {"\xff", "\xff", true}, // stray bytes compare as they are
        {"\xff", "\xfe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pw::EqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Names, OrderIsFoldedThenExact) {
    std::vector<std::string> names = {"b.txt", "_x", "A.txt", "a.txt", "B.TXT", "10", "9"};
    // The exact text decides only between names equal after folding: "A.txt" precedes "a.txt"
    // because 'A' (0x41) is below 'a' (0x61). Digits compare as text, so "10" precedes "9".
    std::sort(names.begin(), names.end(), [](auto& x, auto& y) { return pw::NameLess(x, y); });
    // Upper-case folding puts "_" after the letters, as Windows' listings do.
    EXPECT_EQ(names, (std::vector<std::string>{"10", "9", "A.txt", "a.txt", "B.TXT", "b.txt", "_x"}));
}

TEST(Names, FilePatterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // "?" takes one whole character, so it covers "ä" although that is two bytes in UTF-8. "*.*"
    // also takes names without a dot, while "*." takes only those. "*a*a*a*" needs three separate
    // letters, so "aa" fails.
    const Case cases[] = {
        {"model.dae", "*.dae", true},
        {"MODEL.DAE", "*.dae", true},
        {"model.dae.bak", "*.dae", false},
        {"readme", "*.*", true},
        {"a.b.c", "*.*", true},
        {"x", "*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"aäc", "a?c", true},
        {"abc", "a*.*", true},
        {"abc", "*.", true},
        {"a.c", "*.", false},
        {"t0001R7.jpg", "?0001R*.jpg", true},
        {"aaa", "*a*a*a*", true},
        {"aa", "*a*a*a*", false},
        {".", "*.*", true},
        {"..", "*.dae", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pw::MatchFilePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}
