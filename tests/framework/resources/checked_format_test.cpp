#include "framework/resources/checked_format.h"

#include <gtest/gtest.h>

using framework::resources::Arg;
using framework::resources::FormatChecked;
using framework::resources::PlaceholdersFit;

TEST(CheckedFormat, FittingTextsAreFormatted) {
    EXPECT_EQ(FormatChecked("Datei %s hat %d Objekte", "File %s has %d objects", {Arg("a.p3d"), Arg(12)}),
              "Datei a.p3d hat 12 Objekte");
    EXPECT_EQ(FormatChecked("%1 in %2, %1 again", "", {Arg("x"), Arg(3u)}), "x in 3, x again");
    EXPECT_EQ(FormatChecked("100%% of %5.1f m", "", {Arg(2.25)}), "100% of   2.2 m");
    EXPECT_EQ(FormatChecked("%-4s|%04X|%lu", "", {Arg("ab"), Arg(255), Arg(7ul)}), "ab  |00FF|7");
    EXPECT_EQ(FormatChecked("no placeholders", "default", {}), "no placeholders");
}

TEST(CheckedFormat, MismatchedTranslationsFallBackToTheDefault) {
    struct Case {
        const char* translated;
        const char* why;
    };
    const Case cases[] = {
        {"%s Objekte", "a text placeholder where a number is passed"},
        {"%d von %d Objekten", "one placeholder too many"},
        {"Objekte", "one placeholder too few"},
        {"%d Objekte %", "a lone percent sign at the end"},
        {"%n Objekte", "a conversion that writes"},
        {"%*d Objekte", "a width taken from the arguments"},
        {"%1 und %d", "positional and printf placeholders mixed"},
        {"%2 Objekte", "a positional placeholder past the arguments"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatChecked(c.translated, "%d objects", {Arg(5)}), "5 objects") << c.why;
        EXPECT_FALSE(PlaceholdersFit(c.translated, {Arg(5)})) << c.why;
    }
    // When even the default does not fit, it is shown as it stands and no argument is read.
    EXPECT_EQ(FormatChecked("%s", "%s and %s", {Arg(1)}), "%s and %s");
}

TEST(CheckedFormat, LongTextsAreNotCut) {
    const std::string longText(5000, 'x');
    EXPECT_EQ(FormatChecked("[%s]", "", {Arg(longText.c_str())}), "[" + longText + "]");
}
