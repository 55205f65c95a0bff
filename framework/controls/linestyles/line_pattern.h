// The 41 built-in line types (0 to 40): each type's period, pattern width and shape parameters,
// the GDI+ dash array of the plain dash types (0 to 8) and the list of strokes and markers that
// pattern stroking repeats along a path (every type). Definitions hold metres on paper; stroke
// offsets and marker sizes are millimetres.
#pragma once

#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <vector>

constexpr int32_t kLineTypeCount = 41;
// The hand-drawn types: stroking jitters their ends; sketch parameters draw with the first.
constexpr int32_t kSketchLineType = 34;
constexpr int32_t kSketchLineType2 = 35;
// A width of 0 (hairline) counts as this many metres in the pattern arithmetic.
constexpr float kHairlineWidth = 1.8e-4f;

struct LineStyleDefinition {
    float period = 0;       // L, metres
    float patternWidth = 0; // W, metres
    BYTE filled = 0;        // the definition holds its type's values
    uint32_t subPenColors[4] = {};
    float subPenWidths[4] = {}; // metres
    float params[6] = {};       // p0 to p5
    BYTE subPenEnabled[4] = {};
    BYTE singlePen = 0; // every stroke uses the main pen

    friend bool operator==(const LineStyleDefinition&, const LineStyleDefinition&) = default;
};

struct LineStyle {
    uint32_t reserved1 = 0;
    uint32_t color = 0xFF000000; // ARGB
    int32_t lineType = 0;
    int32_t startCap = Gdiplus::LineCapFlat;
    int32_t endCap = Gdiplus::LineCapFlat;
    int32_t lineJoin = Gdiplus::LineJoinMiter;
    int32_t penAlignment = Gdiplus::PenAlignmentCenter;
    float width = 0; // metres of paper; 0 is a hairline
    uint32_t reserved2 = 0;
    LineStyleDefinition definition;
};

// Start and end are fractions of the period (either order); offsets are millimetres along the
// unit normal (-dy, dx) of the direction of travel. An end below 0 makes a marker: the end is its
// code (-1 to -9), the start its position, offset at start its size across the line, offset at
// end its size along it, and shift a move along the normal (code -9).
struct PatternStroke {
    float start = 0;
    float end = 0;
    float offsetStart = 0;
    float offsetEnd = 0;
    int32_t pen = 0;
    float shift = 0;

    bool IsMarker() const { return end < 0; }
    friend bool operator==(const PatternStroke&, const PatternStroke&) = default;
};

// The type's built-in values, four black zero-width enabled sub-pens and the single-pen flag. A
// type outside 0 to 40 gets a definition with no period and no parameters (it draws nothing).
void FillLineStyleDefinition(int32_t type, LineStyleDefinition* definition);
// Alternating dash and gap lengths in pen widths for types 0 to 8 (empty for any other type).
void BuildDashArray(const LineStyle& style, std::vector<float>& out);
// Fills the definition when needed, gives a hairline pen the hairline width, and sets the pen's
// custom dash array.
void ApplyCustomDashArray(Gdiplus::Pen* pen, LineStyle& style);
// The strokes of one period (empty for a type above 40). The scale does not change them.
void BuildPatternStrokes(const LineStyle& style, float scale, std::vector<PatternStroke>& out);
