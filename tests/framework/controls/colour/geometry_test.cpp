// Colour geometry and HSV conversion, and the two text forms of a colour.
#include "framework/controls/colour/colour_geometry.h"
#include "framework/controls/colour/colour_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace qfcolour;

TEST(ColourHsv, ConversionsBothWays) {
    struct Case {
        Rgb rgb;
        Hsv hsv;
    };
    const Case cases[] = {
        {{255, 0, 0}, {0, 255, 255}},     {{0, 0, 255}, {240, 255, 255}},   {{0, 255, 0}, {120, 255, 255}},
        {{77, 77, 77}, {0, 0, 77}},       {{0, 0, 0}, {0, 0, 0}},           {{255, 255, 0}, {60, 255, 255}},
        {{255, 0, 255}, {300, 255, 255}}, {{0, 255, 255}, {180, 255, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RgbToHsv(c.rgb), c.hsv) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_EQ(HsvToRgb(c.hsv), c.rgb) << c.hsv.h;
    }
    // Ties go to red first; a hue just below red wraps to the top of the circle.
    EXPECT_EQ(RgbToHsv({255, 0, 1}).h, 359);
    // 60 degrees is still red's branch: R = V.
    EXPECT_EQ(HsvToRgb({60, 128, 200}).r, 200);
    // Saturation truncates: d / V * 255.
    EXPECT_EQ(RgbToHsv({200, 100, 100}).s, 127);
}

TEST(ColourGeometry, LinesAndPoints) {
    EXPECT_EQ(LineSlope(5, 1, 5, 90), kVerticalSlope);
    EXPECT_DOUBLE_EQ(LineSlope(0, 0, 2, 4), 2.0);
    EXPECT_DOUBLE_EQ(LineIntercept({5, 33, kVerticalSlope}), 33.0);
    EXPECT_DOUBLE_EQ(LineIntercept({2, 7, 3}), 1.0);
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(PointDistance(0, 0, 1, 1), 1);
    EXPECT_EQ(LineAngle(4, 4, 4, 4), 0.0);
    EXPECT_NEAR(LineAngle(10, 0, 0, 0), 0.0, 1e-12); // x1 - x2 > 0: angle 0
    // Equal slopes meet nowhere; a vertical line meets the other at its x.
    EXPECT_EQ(LineIntersection(1, 0, 0, 1, 5, 0), (IntPoint{0, 0}));
    EXPECT_EQ(LineIntersection(kVerticalSlope, 0, 7, 2, 1, 0), (IntPoint{7, 15}));
    EXPECT_EQ(LineIntersection(2, 1, 0, kVerticalSlope, 0, 3), (IntPoint{3, 7}));
    EXPECT_EQ(LineIntersection(1, 0, 0, -1, 10, 0), (IntPoint{5, 5}));
    // Along a vertical axis upwards (window y grows down), and along a slanted one.
    EXPECT_EQ(PointAlongAxis(100, 100, 100, 0, 40, 100), (IntPoint{100, 60}));
    EXPECT_EQ(PointAlongAxis(100, 100, 100, 200, 40, 100), (IntPoint{100, 140}));
    EXPECT_EQ(PointAlongAxis(0, 0, 30, 40, 25, 50), (IntPoint{15, 20}));
    EXPECT_EQ(PointAlongAxis(30, 40, 0, 0, 25, 50), (IntPoint{15, 20}));
    EXPECT_EQ(PolarPoint(0, 255, 50, 50), (IntPoint{150, 50}));
    EXPECT_EQ(PolarPoint(90, 255, 50, 50), (IntPoint{50, -50}));
}

TEST(ColourText, ProfileAndExchangeForms) {
    EXPECT_EQ(std::string(FormatProfileColour(0xFF00FF00).GetString()), "0xFF00FF00");
    EXPECT_EQ(std::string(FormatExchangeColour(0xFF102030).GetString()), "ff,10,20,30");
    struct Case {
        const char* text;
        std::optional<uint32_t> profile, exchange;
    };
    const Case cases[] = {
        {"0xFF00FF00", 0xFF00FF00u, std::nullopt},   {"0x80a0b0c0 trailing", 0x80A0B0C0u, std::nullopt},
        {"0xFF00FF0", std::nullopt, std::nullopt}, // one digit short
        {"0xFF00FG00", std::nullopt, std::nullopt},  {"", std::nullopt, std::nullopt},
        {"ff,10,20,30", std::nullopt, 0xFF102030u},  {" ff, 0x10,20,30", std::nullopt, 0xFF102030u},
        {"1ff,10,20,30", std::nullopt, 0xFF102030u}, // wider than a byte: its low byte
        {"ff,10,20", std::nullopt, std::nullopt},    {"ff,,20,30", std::nullopt, std::nullopt},
        {"ff;10;20;30", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseProfileColour(c.text), c.profile) << c.text;
        EXPECT_EQ(ParseExchangeColour(c.text), c.exchange) << c.text;
    }
}
