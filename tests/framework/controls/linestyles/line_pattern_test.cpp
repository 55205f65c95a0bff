// Line type definitions: the built-in values, dash arrays of the dash types and the stroke lists
// of the composite types, checked against values worked out by hand.
#include "framework/controls/linestyles/line_pattern.h"
#include "tests/framework/controls/linestyles/stroke_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "element " << i;
}

// start, end, offset at start, offset at end, pen, shift.
void ExpectStrokes(const std::vector<PatternStroke>& actual, const std::vector<PatternStroke>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-5);
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-5);
        EXPECT_NEAR(actual[i].offsetStart, expected[i].offsetStart, 1e-5);
        EXPECT_NEAR(actual[i].offsetEnd, expected[i].offsetEnd, 1e-5);
        EXPECT_EQ(actual[i].pen, expected[i].pen);
        EXPECT_NEAR(actual[i].shift, expected[i].shift, 1e-5);
    }
}

TEST(LinePattern, FillGivesTheTableValuesAndDefaultSubPens) {
    LineStyleDefinition d;
    FillLineStyleDefinition(20, &d);
    EXPECT_EQ(d.filled, 1);
    EXPECT_FLOAT_EQ(d.period, 0.007f);
    EXPECT_FLOAT_EQ(d.patternWidth, 0.0025f);
    EXPECT_FLOAT_EQ(d.params[0], 0.5f);
    EXPECT_FLOAT_EQ(d.params[2], 0.3f);
    EXPECT_EQ(d.singlePen, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.subPenColors[i], 0xFF000000u);
        EXPECT_EQ(d.subPenWidths[i], 0.0f);
        EXPECT_EQ(d.subPenEnabled[i], 1);
    }
}

TEST(LinePattern, DashArrays) {
    struct Case {
        int32_t type;
        float width;
        std::vector<float> dashes;
    };
    const Case cases[] = {
        {1, 0.0001f, {12.5f, 12.5f}},                // R = 25
        {3, 0.0005f, {5, 2, 1, 2}},                  // R = 10: the dot centred in the gap
        {2, 0.0005f, {1, 2}},                        // one pen-width dot in 3
        {6, 0.0005f, {3.15f, 0.7f, 3.15f, 1, 1, 1}}, // the split dash, then the dot at 8
        {0, 0.0f, {1.0f / 1.8e-4f}},                 // a hairline counts as 0.18 mm
        {9, 0.0005f, {}},                            // not a dash type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<float> dashes;
        BuildDashArray(Style(c.type, c.width), dashes);
        ExpectNear(dashes, c.dashes);
    }
}

TEST(LinePattern, UnfilledDefinitionIsFilledForTheType) {
    LineStyle style;
    style.lineType = 3;
    style.width = 0.0005f;
    std::vector<float> dashes;
    BuildDashArray(style, dashes);
    ExpectNear(dashes, {5, 2, 1, 2});

    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 0);
    style.width = 0;
    ApplyCustomDashArray(&pen, style);
    EXPECT_EQ(style.definition.filled, 1);
    EXPECT_FLOAT_EQ(pen.GetWidth(), kHairlineWidth);
    EXPECT_EQ(pen.GetDashStyle(), Gdiplus::DashStyleCustom);
    EXPECT_GT(pen.GetDashPatternCount(), 0);
}

TEST(LinePattern, DashTypesStrokeTheirDashesWithSuccessivePens) {
    std::vector<PatternStroke> strokes;
    BuildPatternStrokes(Style(3, 0.0005f), 1, strokes);
    ExpectStrokes(strokes, {{0, 0.5f, 0, 0, 0, 0}, {0.7f, 0.8f, 0, 0, 1, 0}});
}

TEST(LinePattern, CompositeStrokeLists) {
    struct Case {
        int32_t type;
        float width;
        std::vector<PatternStroke> strokes;
    };
    const Case cases[] = {
        // L 5, W 2.5 (h 1.25), a0 0.5: the dash, then a cross over the gap.
        {9, 0.0005f, {{0, 0.5f, 0, 0, 0, 0}, {0.5f, 1, -1.25f, 1.25f, 1, 0}, {0.5f, 1, 1.25f, -1.25f, 2, 0}}},
        // k = 0.4: the dash centred in the 0.6 before the ring, c = (0.6 - 0.42) / 2.
        {13, 0.0005f, {{0.09f, 0.51f, 0, 0, 0, 0}, {0.8f, -2, 1, 1, 1, 0}}},
        // a stored 0 acts as 0.001
        {12, 0.0005f, {{0, 1, 0, 0, 0, 0}, {0.001f, 0.3f, -1.25f, 1.25f, 1, 0}}},
        // L 10, r = 0.5 mm / 10 mm = 0.05: dash, dot at 0.4, dash to 0.85, dot at 0.9, two slashes.
        {25,
         0.0005f,
         {{0, 0.35f, 0, 0, 0, 0},
          {0.4f, 0.45f, 0, 0, 0, 0},
          {0.5f, 0.85f, 0, 0, 1, 0},
          {0.9f, 0.95f, 0, 0, 0, 0},
          {0, 0.16f, -1.25f, 1.25f, 2, 0},
          {0.2f, 0.36f, -1.25f, 1.25f, 3, 0}}},
        // a1 = 1 acts as 0.999: the rails shifted by 0.499, the box 0.8 x 2.5 shifted back.
        {40,
         0.0002f,
         {{0, 1, -0.999f, -0.999f, 0, 0}, {0, 1, 0.001f, 0.001f, 0, 0}, {0.75f, -9, 0.8f, 2.5f, 1, -0.499f}}},
        // L 15, a0 0.2, a1 0.6: t = 0.84, m = 0.12.
        {31,
         0.0005f,
         {{0, 0.8f, 0, 0, 0, 0},
          {0.84f, 0.84f, 1.25f, -1.25f, 1, 0},
          {0.84f, 0.96f, -1.25f, -1.25f, 1, 0},
          {0.84f, 0.96f, 0, 0, 1, 0},
          {0.84f, 0.96f, 1.25f, 1.25f, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<PatternStroke> strokes;
        BuildPatternStrokes(Style(c.type, c.width), 1, strokes);
        ExpectStrokes(strokes, c.strokes);
    }
}

TEST(LinePattern, WideRingTypeDrawsOnlyTheRing) {
    LineStyle style = Style(13, 0.0005f);
    style.definition.patternWidth = style.definition.period;
    std::vector<PatternStroke> strokes;
    BuildPatternStrokes(style, 1, strokes);
    ExpectStrokes(strokes, {{0.5f, -2, 2.5f, 2.5f, 1, 0}});
}

TEST(LinePattern, EveryBuiltInTypeHasStrokesAndNoOtherTypeDoes) {
    std::vector<PatternStroke> strokes;
    for (int32_t type = 0; type < kLineTypeCount; ++type) {
        BuildPatternStrokes(Style(type, 0.0003f), 1, strokes);
        EXPECT_FALSE(strokes.empty()) << type;
        for (const PatternStroke& s : strokes)
            EXPECT_LE(s.pen, 4) << type;
    }
    for (int32_t type : {41, 100, -1}) {
        BuildPatternStrokes(Style(type, 0.0003f), 1, strokes);
        EXPECT_TRUE(strokes.empty()) << type;
    }
    BuildPatternStrokes(Style(34, 0.0003f), 1, strokes);
    EXPECT_EQ(strokes.size(), 13u);
}

} // namespace
