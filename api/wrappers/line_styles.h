// How 2D outlines and areas look: a pen (qppLine), an area fill (qppFill), hatching (qppHatch),
// the three together (qppLineNFill) and the style of a polygon (qppPoly). Records compare field by
// field; the strict ordering serves the ordered identifier tables of the persistence layer.
#pragma once

#include "platform/gdiplus/gdiplus.h"

#include <compare>
#include <cstdint>
#include <string>

constexpr BYTE kStyleRecordVersion = 1;

struct qppLineDecoration {
    float number1 = 0;
    float number2 = 0;
    BYTE enabled = 0; // blocks that are both disabled are equal whatever else they hold
    int32_t values[4] = {};
    float numbers[4] = {};
    float numbers6[6] = {};
    BYTE bytes[4] = {};
    BYTE byte1 = 0;
};

struct qppLine {
    BYTE version = kStyleRecordVersion;
    uint32_t color = 0xFF000000; // ARGB
    int32_t dashStyle = 0;       // GDI+ dash styles 0 to 4; any other value draws solid
    int32_t startCap = 2;
    int32_t endCap = 2;
    int32_t lineJoin = 2;
    int32_t penAlignment = 0;
    float width = 0; // model units; pens are made with width x 1000
    BYTE flagA = 1;
    BYTE flagB = 0;
    BYTE flagC = 0;
    qppLineDecoration decoration;

    qppLine(uint32_t color, int32_t dashStyle, float width)
        : color(color), dashStyle(dashStyle), width(width) {}
    explicit qppLine(BYTE flagA = 1) : flagA(flagA) {}
};

// The fill settings (the first twelve fields of a fill) and the two flags that follow them. The
// fields' meanings belong to the drawers that read them.
struct qppFillSettings {
    BYTE version = kStyleRecordVersion;
    int32_t value1 = 0;
    uint32_t color1 = 0xFF000000;
    uint32_t color2 = 0xFFFFFFFF;
    int32_t value2 = 0;
    float number1 = 0;
    int32_t value3 = 0;
    float number2 = 0;
    float number3 = 0;
    float number4 = 1.0f;
    float number5 = 1.0f;
    BYTE flag1 = 1;
};
struct qppFillSettingsFlags {
    qppFillSettings settings;
    BYTE flag2 = 0;
    BYTE flag3 = 0;
    qppFillSettingsFlags() = default;
    qppFillSettingsFlags(const qppFillSettings& settings, bool flag2, bool flag3)
        : settings(settings), flag2(flag2 ? 1 : 0), flag3(flag3 ? 1 : 0) {}
};

struct qppFill {
    qppFillSettingsFlags fill;
    std::string name; // compared case-sensitively
    int32_t value4 = 0;
    int32_t value5 = 0;
    BYTE flag4 = 1;

    qppFill() = default;
    qppFill(const qppFillSettingsFlags& fill, const std::string& name, BYTE flag4)
        : fill(fill), name(name), flag4(flag4) {}
};

struct qppHatchFamily {
    BYTE enabled = 1;
    float spacing = 0.005f;
};

struct qppHatchPattern {
    int32_t value1 = 0;
    float number1 = 0.005f;
    float number2 = 0.005f;
    float number3 = 0;
    BYTE byte1 = 0;
    BYTE byte2 = 1;
    uint32_t colors[4] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    float numbers[4] = {};
    float numbers6[6] = {0.5f, 0.5f, 0.5f, 0, 0, 0};
    BYTE bytes[4] = {1, 1, 1, 1};
    int32_t value2 = 0;
    BYTE byte3 = 1;
};

struct qppHatch {
    BYTE version = kStyleRecordVersion;
    qppHatchFamily families[4];
    BYTE flag = 0;
    qppLine line{0xFF000000, 0, 0.0f};
    float number = 0;
    qppHatchPattern pattern;

    explicit qppHatch(BYTE flag = 0) : flag(flag) {}
};

struct qppLineNFill {
    qppLine line;
    qppFill fill;
    qppHatch hatch;

    explicit qppLineNFill(BYTE hatchFlag = 0) : hatch(hatchFlag) {}
    qppLineNFill(const qppLine& line, const qppFill& fill, const qppHatch& hatch)
        : line(line), fill(fill), hatch(hatch) {}
};

struct qppPoly {
    qppLineNFill style;
    BYTE version = kStyleRecordVersion; // of this second part
    BYTE value = 0;

    qppPoly() = default;
    qppPoly(const qppLineNFill& style, BYTE value) : style(style), value(value) {}
};

// Three-way comparisons in the order of the identifier tables (the version byte decides last).
std::weak_ordering Compare(const qppLine& a, const qppLine& b);
std::weak_ordering Compare(const qppFill& a, const qppFill& b);
std::weak_ordering Compare(const qppHatch& a, const qppHatch& b);
std::weak_ordering Compare(const qppLineNFill& a, const qppLineNFill& b);
std::weak_ordering Compare(const qppPoly& a, const qppPoly& b);

bool operator==(const qppLineDecoration& a, const qppLineDecoration& b);
bool operator==(const qppLine& a, const qppLine& b);
bool operator==(const qppFillSettings& a, const qppFillSettings& b);
bool operator==(const qppFillSettingsFlags& a, const qppFillSettingsFlags& b);
bool operator==(const qppFill& a, const qppFill& b);
bool operator==(const qppHatchFamily& a, const qppHatchFamily& b);
bool operator==(const qppHatchPattern& a, const qppHatchPattern& b);
bool operator==(const qppHatch& a, const qppHatch& b);
bool operator==(const qppLineNFill& a, const qppLineNFill& b);
bool operator==(const qppPoly& a, const qppPoly& b);

// The strict less-than of the identifier tables.
inline bool operator<(const qppLine& a, const qppLine& b) {
    return Compare(a, b) < 0;
}
inline bool operator<(const qppFill& a, const qppFill& b) {
    return Compare(a, b) < 0;
}
inline bool operator<(const qppHatch& a, const qppHatch& b) {
    return Compare(a, b) < 0;
}
inline bool operator<(const qppLineNFill& a, const qppLineNFill& b) {
    return Compare(a, b) < 0;
}
inline bool operator<(const qppPoly& a, const qppPoly& b) {
    return Compare(a, b) < 0;
}

// Dash style (0 to 4, else solid), caps (dash cap flat), join and alignment of the line on the
// pen, in that order; a call that fails leaves its status as the pen's last status and the later
// calls are still made. The width stays the caller's.
void ApplyLineStyleToPen(Gdiplus::Pen* pen, const qppLine& line);
