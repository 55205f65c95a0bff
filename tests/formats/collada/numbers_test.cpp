#include "formats/collada/collada_mesh.h"
#include "formats/collada/collada_numbers.h"

#include "collada_fixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

namespace {

TEST(ColladaNumbers, FloatListsTokenizeAsAtofRunsWithEverythingElseSeparating) {
    struct Case {
        const char* text;
        std::vector<float> numbers;
    };
    const float inf = INFINITY;
    const Case cases[] = {
        {"", {}},
        {"  \n\t ,;", {}},
        {"  0.5  ", {0.5f}},
        {"1e3 -2.5E-1", {1000.0f, -0.25f}},
        {"1,5", {1.0f, 5.0f}},
        {"1-2", {1.0f}},               // the valid beginning of the run
        {"- . +", {0.0f, 0.0f, 0.0f}}, // runs that are no number give 0
        {"+.5 +-1 .5e", {0.5f, 0.0f, 0.5f}},
        {"x1y2z3.25", {1.0f, 2.0f, 3.25f}},
        {"1e999 -1e999", {inf, -inf}},
        {"0.1", {0.1f}}, // through double, as atof then a float32 store
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<float> out{42.0f};
        ParseFloatList(c.text, out);
        ASSERT_EQ(out.size(), c.numbers.size() + 1);
        for (size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_EQ(out[i + 1], c.numbers[i]) << i;
    }
}

// Every shape of decimal text reads exactly as atof reads it, then stored as a float32: the short
// forms that the reader converts itself as well as the long ones it leaves to the C library.
TEST(ColladaNumbers, FloatListsAgreeWithAtofBitForBit) {
    std::vector<std::string> texts{"-0",
                                   "0.0",
                                   "1.00000005960464477539062",
                                   "3.4028235e38",
                                   "1.17549435e-38",
                                   "123456789012345",
                                   "1234567890123456",
                                   "0.1000000000000000055511151231257827",
                                   "9007199254740993",
                                   "1e22",
                                   "1e23",
                                   "1e-22",
                                   "4.9e-324",
                                   "5.",
                                   ".5"};
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i) {
        std::string t = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 18);
        const int point = static_cast<int>(random() % (digits + 2)) - 1; // -1: no point
        for (int d = 0; d < digits; ++d) {
            if (d == point) t += '.';
            t += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) t += (random() % 2 ? "e" : "E-") + std::to_string(random() % 40);
        texts.push_back(t);
    }
    std::string all;
    for (const std::string& t : texts)
        all += t + " ";
    std::vector<float> out;
    ParseFloatList(all, out);
    ASSERT_EQ(out.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const float expected = static_cast<float>(std::strtod(texts[i].c_str(), nullptr));
        EXPECT_EQ(std::memcmp(&out[i], &expected, sizeof expected), 0) << texts[i] << ": " << out[i];
    }
}

TEST(ColladaNumbers, IntListsReadDigitsOnly) {
    struct Case {
        const char* text;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {
        {"", {}},
        {"3 -4 5", {3, 4, 5}},
        {"1.5", {1, 5}},
        {" 12\n\n007 ", {12, 7}},
        {"99999999999 2147483647 2147483648", {2147483647, 2147483647, 2147483647}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int32_t> out;
        ParseIntList(c.text, out);
        EXPECT_EQ(out, c.numbers);
    }
}

TEST(ColladaNumbers, SingleValuesReadLikeScanf) {
    struct IntCase {
        const char* text;
        int32_t value;
    };
    for (const IntCase& c : {IntCase{"4", 4}, IntCase{"  -12x", -12}, IntCase{"+7", 7}, IntCase{"1.5", 1},
                             IntCase{"a", 0}, IntCase{"", 0}, IntCase{"- 3", 0},
                             IntCase{"99999999999", 2147483647}, IntCase{"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(ReadIntValue(c.text), c.value) << c.text;
    }
    struct FloatCase {
        const char* text;
        float value;
    };
    for (const FloatCase& c : {FloatCase{"0.0254", 0.0254f}, FloatCase{" 1e2", 100.0f},
                               FloatCase{"abc", 0.0f}, FloatCase{"2.5 3", 2.5f}, FloatCase{"", 0.0f}}) {
        EXPECT_EQ(ReadFloatValue(c.text), c.value) << c.text;
    }
}

TEST(ColladaNumbers, ColoursTakeTheFirstFourNumbersAndKeepWhatIsMissing) {
    float c[4] = {9, 9, 9, 9};
    ParseColor4("1 0 0 1 5", c);
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{1, 0, 0, 1}));
    ParseColor4("0.5,0.25", c);
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0.5f, 0.25f, 0, 1}));
}

// COLLADA separates list numbers by blanks only: a comma inside a blank-separated number of a text
// that must hold so many numbers is a decimal comma; other commas separate as the list rule says.
TEST(ColladaNumbers, DecimalCommasAreReadWhereTheCountLeavesNoDoubt) {
    struct Case {
        const char* text;
        size_t fewest, most;
        ColladaCommas reading;
        const char* withPoints;
    };
    const Case cases[] = {
        {"1 2 3", 3, 3, ColladaCommas::kNone, ""},
        {"0,5 -1,25 3", 3, 3, ColladaCommas::kDecimal, "0.5 -1.25 3"},
        {"\n21,920870 0,000000\t37,578636 ", 3, 3, ColladaCommas::kDecimal,
         "\n21.920870 0.000000\t37.578636 "},
        {"1,5e-3", 1, 1, ColladaCommas::kDecimal, "1.5e-3"},
        {"1,5 2,5", 4, 4, ColladaCommas::kSeparators, ""}, // four are due: commas separate
        {"1,5 2,5", 3, 3, ColladaCommas::kUnreadable, ""}, // neither two nor four is three
        {"1,5 2,5 3", 2, 2, ColladaCommas::kUnreadable, ""},
        {"1,2,3", 3, 3, ColladaCommas::kSeparators, ""},
        {"1, 2, 3", 3, 3, ColladaCommas::kSeparators, ""},
        {"1.5,2", 2, 2, ColladaCommas::kSeparators, ""},
        {",5", 1, 1, ColladaCommas::kSeparators, ""},
        {"5,", 1, 1, ColladaCommas::kSeparators, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string withPoints;
        EXPECT_EQ(ReadCommas(c.text, c.fewest, c.most, &withPoints), c.reading);
        if (c.reading == ColladaCommas::kDecimal) {
            EXPECT_EQ(withPoints, c.withPoints);
        }
    }

    // The readers of single numbers, transforms and colours take them.
    EXPECT_EQ(ReadFloatValue(" 0,25"), 0.25f);
    EXPECT_EQ(ReadUnitMeter("0,010000"), 0.01f);
    float t[3] = {};
    EXPECT_EQ(ParseFloats("1,5 0 -2,5", t, 3), 3u);
    EXPECT_EQ(std::vector<float>(t, t + 3), (std::vector<float>{1.5f, 0, -2.5f}));
    float c[4] = {9, 9, 9, 9};
    ParseColor4("0,588235  0,184314 0,160784 1,000000", c);
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0.588235f, 0.184314f, 0.160784f, 1.0f}));
    ParseColor4("0,5 0,25 0,125", c); // three numbers: alpha stays
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
    ColladaSource source;
    source.id = "s";
    source.floatArray.count = 3;
    source.floatArray.text = ColladaRawText("1,5 2,5 3,5");
    ParseSourceValues(source);
    EXPECT_EQ(source.values, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_TRUE(source.unreadable.empty());

    // What cannot be read is noted while a document is read; outside one, the value stays.
    ColladaUnreadableValues unreadable;
    EXPECT_EQ(ReadUnitMeter("abc"), 1.0f);
    float two[2] = {};
    ParseFloats("1,5 2,5 3,5", two, 2);
    source.floatArray.count = 4;
    ParseSourceValues(source);
    EXPECT_FALSE(source.unreadable.empty());
    ASSERT_EQ(unreadable.reasons.size(), 2u);
    EXPECT_NE(unreadable.reasons[0].find("\"abc\""), std::string::npos) << unreadable.reasons[0];
    EXPECT_NE(unreadable.reasons[1].find("\"1,5 2,5 3,5\""), std::string::npos) << unreadable.reasons[1];
}

// Numbers read under a user locale with a decimal comma: the reading uses "C" on its own thread
// only, and the process locale is the same afterwards.
TEST(ColladaNumbers, DecimalCommaLocaleDoesNotChangeTheReading) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_EQ(ReadFloatValue("0.5"), 0.5f);
    std::vector<float> list;
    ParseFloatList("0.5 2.25", list);
    EXPECT_EQ(list, (std::vector<float>{0.5f, 2.25f}));
    {
        const CLocaleGuard guard;
        EXPECT_EQ(std::string(std::localeconv()->decimal_point), ".");
        EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
        // Another thread keeps the process locale meanwhile.
        std::string other;
        std::thread([&] { other = std::localeconv()->decimal_point; }).join();
        EXPECT_EQ(other, ",");
    }
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
