// The 2D style records: defaults, an ordering table of record pairs, and a line style applied to a
// pen (dash style, caps, join, alignment; a failing call keeps its status and the later calls run).
#include "api/wrappers/line_styles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Folds the ordering into -1, 0 or 1, so a table can hold it as a plain int and ExpectOrder can
// negate it for the swapped pair.
int Sign(std::weak_ordering o) {
    return o < 0 ? -1 : o > 0 ? 1 : 0;
}

// Checks one pair in both directions and through the operators, so that Compare, < and == cannot
// disagree. With expected 1, Compare(a, b) must give 1 and Compare(b, a) -1, a < b is false, b < a
// true and a == b false.
template <class T> void ExpectOrder(const T& a, const T& b, int expected, const std::string& what) {
    EXPECT_EQ(Sign(Compare(a, b)), expected) << what;
    EXPECT_EQ(Sign(Compare(b, a)), -expected) << what;
    EXPECT_EQ(a < b, expected < 0) << what;
    // Two macro arguments, b < a and expected > 0, not a template argument list.
    EXPECT_EQ(b<a, expected> 0) << what;
    EXPECT_EQ(a == b, expected == 0) << what;
}

TEST(LineStyles, DefaultsOfTheConstructors) {
    const qppLine line(0xFF112233, 3, 0.5f);
    EXPECT_EQ(line.version, 1);
    EXPECT_EQ(line.startCap, 2);
    EXPECT_EQ(line.endCap, 2);
    EXPECT_EQ(line.lineJoin, 2);
    EXPECT_EQ(line.penAlignment, 0);
    EXPECT_EQ(line.flagA, 1);
    // The single BYTE ends up in flagA, which the three-argument constructor above left at 1.
    EXPECT_EQ(qppLine(BYTE{0}).flagA, 0);
    EXPECT_EQ(qppLine(BYTE{0}).color, 0xFF000000u);
    const qppHatch hatch(1);
    EXPECT_EQ(hatch.flag, 1);
    EXPECT_EQ(hatch.families[3].spacing, 0.005f);
    EXPECT_EQ(hatch.pattern.numbers6[2], 0.5f);
    const qppFillSettingsFlags flags(qppFillSettings{}, true, false);
    const qppFill fill(flags, "Brick", 0);
    EXPECT_EQ(fill.fill.flag2, 1);
    EXPECT_EQ(fill.fill.settings.color2, 0xFFFFFFFFu);
    EXPECT_EQ(fill.value4, 0);
    EXPECT_EQ(qppPoly().version, 1);
}

// Each row edits two records that start out equal, and expected is the sign of Compare(a, b). Rows
// about precedence push an earlier field one way and a later one the other: with dash 1 and width
// 9 against dash 2 and width 1 the answer is -1, while comparing width first would give 1.
TEST(LineStyles, OrderingTable) {
    using Edit = std::function<void(qppLine&)>;
    struct LineCase {
        const char* what;
        Edit a, b;
        int expected;
    } lines[] = {
        {"same", [](qppLine&) {}, [](qppLine&) {}, 0},
        {"colours unsigned", [](qppLine& l) { l.color = 0x7F000000; },
         [](qppLine& l) { l.color = 0xFF000000; }, -1},
        {"dash before width", [](qppLine& l) { l.dashStyle = 1, l.width = 9; },
         [](qppLine& l) { l.dashStyle = 2; }, -1},
        {"signed caps", [](qppLine& l) { l.startCap = -1; }, [](qppLine& l) { l.startCap = 0; }, -1},
        {"width", [](qppLine& l) { l.width = 2; }, [](qppLine& l) { l.width = 1; }, 1},
        {"flag C", [](qppLine& l) { l.flagC = 1; }, [](qppLine&) {}, 1},
        {"disabled decorations are equal",
         [](qppLine& l) { l.decoration.number1 = 5, l.decoration.values[2] = 7; },
         [](qppLine& l) { l.decoration.numbers6[5] = 1; }, 0},
        {"an enabled decoration orders after a disabled one", [](qppLine& l) { l.decoration.enabled = 1; },
         [](qppLine&) {}, 1},
        {"enabled decorations: D8 before D4",
         [](qppLine& l) { l.decoration.enabled = 1, l.decoration.byte1 = 1, l.decoration.values[0] = -5; },
         [](qppLine& l) { l.decoration.enabled = 1, l.decoration.values[0] = 5; }, 1},
        {"version last", [](qppLine& l) { l.version = 0, l.flagB = 1; }, [](qppLine& l) { l.version = 1; },
         1},
        {"version alone", [](qppLine& l) { l.version = 0; }, [](qppLine&) {}, -1},
    };
    // Signedness is pinned too: colour 0x7F000000 sorts before 0xFF000000, which a signed compare
    // would reverse, and cap -1 sorts before 0, which an unsigned one would reverse.
    for (const LineCase& c : lines) {
        // Built anew for each row so no edit leaks into the next one.
        qppLine a(0xFF000000, 0, 1.0f), b(0xFF000000, 0, 1.0f);
        c.a(a);
        c.b(b);
        ExpectOrder(a, b, c.expected, c.what);
    }

    using FillEdit = std::function<void(qppFill&)>;
    struct FillCase {
        const char* what;
        FillEdit a, b;
        int expected;
    } fills[] = {
        {"names differing in case", [](qppFill& f) { f.name = "brick"; },
         [](qppFill& f) { f.name = "Brick"; }, 1},
        {"name first", [](qppFill& f) { f.name = "a", f.value4 = 9; }, [](qppFill& f) { f.name = "b"; }, -1},
        {"F18 before F16", [](qppFill& f) { f.flag4 = 0, f.value4 = 9; }, [](qppFill&) {}, -1},
        {"F13 before F2", [](qppFill& f) { f.fill.flag2 = 1; },
         [](qppFill& f) { f.fill.settings.value1 = 1; }, 1},
        {"colour 2 unsigned", [](qppFill& f) { f.fill.settings.color2 = 0x80000000; },
         [](qppFill& f) { f.fill.settings.color2 = 0x00000001; }, 1},
        {"version last", [](qppFill& f) { f.fill.settings.version = 2; },
         [](qppFill& f) { f.fill.settings.flag1 = 0; }, 1},
    };
    // Names compare by character code: "brick" sorts after "Brick" because 'b' is 0x62 and 'B' is
    // 0x42. Color2 is unsigned, so 0x80000000 is larger than 1.
    for (const FillCase& c : fills) {
        qppFill a, b;
        c.a(a);
        c.b(b);
        ExpectOrder(a, b, c.expected, c.what);
    }

    // Hatches order by their line first, then flag, value, families and pattern; version last.
    qppHatch h1, h2;
    // h1 is raised only in its line and h2 only in its flag, so the result 1 shows the line
    // deciding.
    h1.line.width = 1;
    h2.flag = 1;
    ExpectOrder(h1, h2, 1, "hatch line first");
    qppHatch h3, h4;
    h3.pattern.byte2 = 0; // P6 after P12
    // byte3 is weighed first, so h4 with 0 there is the smaller one, whatever byte2 says.
    h4.pattern.byte3 = 0;
    ExpectOrder(h3, h4, 1, "pattern P12 before P6");
    qppHatch h5, h6;
    // The raised version of h5 would count only if all else tied; the larger spacing in h6 settles
    // it before that.
    h5.version = 2;
    h6.families[0].spacing = 1;
    ExpectOrder(h5, h6, -1, "hatch version last");

    // Line-and-fill: line, fill, hatch; polygon styles: their own version byte first.
    qppLineNFill s1, s2;
    s1.fill.name = "z";
    s2.hatch.flag = 1;
    ExpectOrder(s1, s2, 1, "fill before hatch");
    qppPoly p1(s1, 0), p2(s2, 0);
    // s1 sorts after s2, as just checked, so the lower version must be what turns the result to
    // -1.
    p1.version = 0;
    ExpectOrder(p1, p2, -1, "polygon version first");
    // Two polygon styles that differ only in their value are distinct keys.
    ExpectOrder(qppPoly(s1, 1), qppPoly(s1, 2), -1, "polygon value");
}

TEST(LineStyles, ApplyLineStyleToPenSetsDashCapsJoinAndAlignment) {
    using namespace Gdiplus;
    struct Case {
        int32_t dash;
        DashStyle expected;
    } dashes[] = {{0, DashStyleSolid}, {1, DashStyleDash},  {4, DashStyleDashDotDot},
                  {5, DashStyleSolid}, {9, DashStyleSolid}, {-1, DashStyleSolid}};
    // Values from 0 to 4 match the GDI+ dash styles. 5 is DashStyleCustom there, yet it comes out
    // solid, just like the out-of-range 9 and -1.
    for (const Case& c : dashes) {
        Pen pen(Color(255, 0, 0, 0), 3);
        qppLine line(0xFF000000, c.dash, 0.003f);
        line.startCap = LineCapSquare;
        line.endCap = LineCapTriangle;
        line.lineJoin = LineJoinBevel;
        line.penAlignment = PenAlignmentInset;
        // A new pen already has flat dash caps, so round is set first; the flat cap found below
        // can then come only from ApplyLineStyleToPen.
        pen.SetDashCap(DashCapRound);
        ApplyLineStyleToPen(&pen, line);
        EXPECT_EQ(pen.GetDashStyle(), c.expected) << c.dash;
        EXPECT_EQ(pen.GetStartCap(), LineCapSquare);
        EXPECT_EQ(pen.GetEndCap(), LineCapTriangle);
        EXPECT_EQ(pen.GetDashCap(), DashCapFlat);
        EXPECT_EQ(pen.GetLineJoin(), LineJoinBevel);
        EXPECT_EQ(pen.GetAlignment(), PenAlignmentInset);
        // The pen keeps its own width of 3 although the line says 0.003; applying a style does not
        // touch the width.
        EXPECT_EQ(pen.GetWidth(), 3.0f);
        EXPECT_EQ(pen.GetLastStatus(), Ok);
    }
    // An unknown cap fails its call; the join and alignment are still set and the status stays.
    Pen pen(Color(255, 0, 0, 0), 1);
    qppLine line(0xFF000000, 2, 0.001f);
    line.startCap = 0x55;
    line.lineJoin = LineJoinMiter;
    line.penAlignment = PenAlignmentInset;
    ApplyLineStyleToPen(&pen, line);
    EXPECT_EQ(pen.GetDashStyle(), DashStyleDot);
    EXPECT_EQ(pen.GetLineJoin(), LineJoinMiter);
    EXPECT_EQ(pen.GetAlignment(), PenAlignmentInset);
    // The calls that succeed after the failing one do not reset the status, so a caller can check
    // once at the end.
    EXPECT_EQ(pen.GetLastStatus(), InvalidParameter);
}

} // namespace
