/*
 * Checks number text against expected results: stepping a number at the caret, finding the decimal
 * separator, writing metres as feet and inches, and passing floats through a profile. Tests start
 * in en_US; one that needs another locale calls UseLocale, which also rereads the separators.
 */
#include "framework/expr/number_text.h"
#include "framework/expr/scope.h"
#include "tests/framework/expr/expr_fixture.h"

namespace {

using exprtest::ExprTest;

// As a rule the digit before the caret moves to its next multiple in the step's direction and the
// digits after it become zero: 1.25 at caret 1 goes up to 2.00 and down to 1.00, while -12.5 at
// caret 3 goes up to -12.0. The caret follows growing text, from 3 to 4 when 999 becomes 1000.
TEST_F(ExprTest, StepNumberTextTable) {
    struct Step {
        const char* text;
        int32_t caret, step;
        const char* expected;
        int32_t caretAfter;
    };
    // Some rows leave plain place value: 10 and 25 at caret 1 go down to 9 and 18, not by tens. A
    // text without digits stays as it is, yet the call still returns true.
    const Step steps[] = {
        {"1.25", 1, 1, "2.00", 1},   {"1.25", 1, -1, "1.00", 1},   {"9", 1, 1, "10", 2},
        {"10", 1, -1, "9", 1},       {"0", 1, -1, "-1", 2},        {"-1", 2, 1, "0", 1},
        {"-12.5", 3, 1, "-12.0", 3}, {"-12.5", 3, -1, "-13.0", 3}, {"1,234", 3, 1, "1,300", 3},
        {"999", 3, 1, "1000", 4},    {"-0", 2, 1, "1", 1},         {"25", 1, -3, "18", 2},
        {"5", 0, 1, "6", 0},         {"1.25", 4, 1, "1.26", 4},    {"  +3", 4, -5, "  -2", 4},
        {"abc", 1, 1, "abc", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.text) + " caret " + std::to_string(s.caret) + " step " +
                     std::to_string(s.step));
        std::string text = s.text;
        int32_t caret = s.caret;
        EXPECT_TRUE(StepNumberText(text, caret, s.step));
        EXPECT_EQ(text, s.expected);
        EXPECT_EQ(caret, s.caretAfter);
    }
}

// The range is half open: the dot of " -1.5" is at index 3, so end is 4. In "1." no digit follows,
// so nothing is found.
TEST_F(ExprTest, DecimalSeparatorMustEndBeforeTheLastCharacter) {
    int32_t start = 0, end = 0;
    EXPECT_TRUE(FindDecimalSeparator(" -1.5", &start, &end));
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 4);
    EXPECT_FALSE(FindDecimalSeparator("1.", &start, &end));
    EXPECT_FALSE(FindDecimalSeparator("12", &start, &end));
    UseLocale("de_DE");
    EXPECT_TRUE(FindDecimalSeparator("1,5", &start, &end));
    EXPECT_EQ(start, 1);
}

TEST_F(ExprTest, FeetAndInchesTexts) {
    // 1.6002 m is 63 inches, hence 5' 3". Fractions are not reduced (half an inch is 8/16), and
    // 11.99995 inches rounds up into a whole foot.
    const std::pair<double, const char*> cases[] = {
        {1.6002, " 5' 3\""},
        {0.0127, "8/16\""},
        {-1.6002, "- 5' 3\""},
        {0.0, ""},
        {0.3048, " 1'"},
        {0.0254 * 3.5, "3 8/16\""},
        {0.0254 * 0.123, "0.123\""},
        {0.0254 * 11.99995, " 1'"},
    };
    for (const auto& [metres, expected] : cases) {
        SCOPED_TRACE(metres);
        std::string text = "old";
        FormatFeetAndInches(metres, false, text);
        EXPECT_EQ(text, expected);
    }
    // Thirty-seconds only where sixteenths do not fit; forced, the nearest one is taken.
    std::string text;
    FormatFeetAndInches(0.0254 * (3.0 / 32), false, text);
    EXPECT_EQ(text, "3/32\"");
    // 0.1 inch is 3.2 thirty-seconds, so the forced form gives 3; unforced, three decimals are
    // written.
    FormatFeetAndInches(0.0254 * 0.1, true, text);
    EXPECT_EQ(text, "3/32\"");
    FormatFeetAndInches(0.0254 * 0.1, false, text);
    EXPECT_EQ(text, "0.100\"");
}

TEST_F(ExprTest, ResourceLinesAreCutOnlyAfterTheirFirstCharacter) {
    // 54001 holds no tab or line end; the range message of both limits neither.
    EXPECT_EQ(LoadResourceTextLine(54001, 3), "The expression is not valid.");
    EXPECT_EQ(LoadResourceTextLine(1, 3), "");
}

TEST_F(ExprTest, FloatsReadBackInEveryLocale) {
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "de_CH"}) {
        SCOPED_TRACE(locale);
        UseLocale(locale);
        StartApp();
        CQBScope* scope = CreateExpressionScope();
        {
            ProfileExchanger save(app(), scope, true, "Values");
            float half = 0.5f, tiny = 1.5e-7f, big = 3.25e12f;
            int32_t count = -4;
            bool on = true;
            std::string name = "a b";
            save.ExchangeFloat("Half", half);
            save.ExchangeFloat("Tiny", tiny);
            save.ExchangeFloat("Big", big);
            save.ExchangeInt("Count", count);
            save.ExchangeBool("On", on);
            save.ExchangeString("Name", name);
        }
        ProfileExchanger load(app(), scope, false, "Values");
        // The start values differ from the saved ones, so a read that does nothing shows. Missing
        // was not saved and must keep its 7.
        float half = 0, tiny = 0, big = 0, missing = 7;
        int32_t count = 0;
        bool on = false;
        std::string name;
        load.ExchangeFloat("Half", half);
        load.ExchangeFloat("Tiny", tiny);
        load.ExchangeFloat("Big", big);
        load.ExchangeFloat("Missing", missing);
        load.ExchangeInt("Count", count);
        load.ExchangeBool("On", on);
        load.ExchangeString("Name", name);
        EXPECT_EQ(half, 0.5f);
        EXPECT_FLOAT_EQ(tiny, 1.5e-7f);
        EXPECT_FLOAT_EQ(big, 3.25e12f);
        EXPECT_EQ(missing, 7);
        EXPECT_EQ(count, -4);
        EXPECT_TRUE(on);
        EXPECT_EQ(name, "a b");
        scope->Release();
    }
}

} // namespace
