/*
 * Turns a line type number into drawable geometry, starting from one table of millimetre values.
 * The table row is converted to a definition in metres, and the builders turn that definition into
 * dash lengths or strokes. Types 0 to 8 go through the dash array in both outputs: the stroke
 * builder calls the dash builder and rescales its result to fractions of the period. The other
 * types are composed case by case from lines, ticks and markers. Both builders clear the caller's
 * vector first and work from the style's own definition if it is filled, otherwise from a
 * temporary one.
 */
#include "framework/controls/linestyles/line_pattern.h"

#include <algorithm>
#include <array>

namespace {

// Period and pattern width in millimetres, then p0 to p5, for types 0 to 40.
struct TypeRow {
    float periodMm;
    float widthMm;
    float p[6];
};

// The row index is the line type, so the order of rows matters. A missing row at the end would
// still compile and leave a type with period 0.
constexpr std::array<TypeRow, kLineTypeCount> kTypes = {{
    {1000, 1000, {0, 0, 0, 0, 0, 0}},                  // 0
    {2.5f, 1, {0.5f, 0, 0, 0, 0, 0}},                  // 1
    {1.5f, 1, {0, 0, 0, 0, 0, 0}},                     // 2
    {5, 1, {0.5f, 0.5f, 0, 0, 0, 0}},                  // 3
    {5, 1, {0.5f, 0.33f, 0.66f, 0, 0, 0}},             // 4
    {5, 1, {0.5f, 0.25f, 0.5f, 0.75f, 0, 0}},          // 5
    {5, 1, {0.7f, 0.5f, 0.1f, 0.5f, 0, 0}},            // 6
    {5, 1, {0.6f, 0.5f, 0.1f, 0.33f, 0.66f, 0}},       // 7
    {5, 1, {0.5f, 0.5f, 0.1f, 0.25f, 0.5f, 0.75f}},    // 8
    {5, 2.5f, {0.5f, 0, 0, 0, 0, 0}},                  // 9
    {3.5f, 2.5f, {0.7f, 0, 0, 0, 0, 0}},               // 10
    {5, 2.5f, {0.5f, 0.5f, 0, 0, 0, 0}},               // 11
    {5, 2.5f, {0, 0.3f, 0, 0, 0, 0}},                  // 12
    {2.5f, 1, {0.7f, 0, 0, 0, 0, 0}},                  // 13
    {5, 5, {0.25f, 0.75f, 0.5f, 0, 0, 0}},             // 14
    {5, 1, {0.5f, 0, 0, 0, 0, 0}},                     // 15
    {5, 5, {0, 0, 0, 0, 0, 0}},                        // 16
    {2.5f, 1, {0.7f, 0, 0, 0, 0, 0}},                  // 17
    {2.5f, 1, {0.7f, 0, 0, 0, 0, 0}},                  // 18
    {5, 2.5f, {0.5f, 0, 0, 0, 0, 0}},                  // 19
    {7, 2.5f, {0.5f, 0.3f, 0.3f, 0, 0, 0}},            // 20
    {10, 2.5f, {0.2f, 0.2f, 0, 0, 0, 0}},              // 21
    {10, 2.5f, {0.2f, 0.2f, 0.33f, 0, 0, 0}},          // 22
    {10, 2.5f, {0.5f, 0.3f, 0.3f, 0.2f, 0.2f, 0}},     // 23
    {10, 2.5f, {0.5f, 0.3f, 0.3f, 0.2f, 0.2f, 0.33f}}, // 24
    {10, 2.5f, {0.5f, 0.3f, 0.3f, 0.2f, 0.2f, 0}},     // 25
    {10, 2.5f, {0.5f, 0.3f, 0.3f, 0.2f, 0.2f, 0.33f}}, // 26
    {10, 2.5f, {0.23f, 0.1f, 0, 0, 0, 0}},             // 27
    {10, 2.5f, {0.23f, 0.1f, 0.33f, 0, 0, 0}},         // 28
    {2.5f, 1, {0, 0, 0, 0, 0, 0}},                     // 29
    {5, 1, {0, 0.33f, 0.66f, 0, 0, 0}},                // 30
    {15, 2.5f, {0.2f, 0.6f, 0, 0, 0, 0}},              // 31
    {15, 2.5f, {0.2f, 0.6f, 0, 0, 0, 0}},              // 32
    {15, 2.5f, {0.2f, 0.6f, 0, 0, 0, 0}},              // 33
    {20, 1, {0.5f, 0, 0, 0, 0, 0}},                    // 34
    {40, 3, {0.5f, 0, 0, 0, 0, 0}},                    // 35
    {20, 8, {1, 1, 1, 1, 1, 0}},                       // 36
    {20, 4, {1, 1, 1, 1, 0, 0}},                       // 37
    {10, 7, {0.4f, 0.66f, 0, 0, 0, 0}},                // 38
    {5, 1, {0, 0, 0, 0, 0, 0}},                        // 39
    {5, 1, {0.5f, 1, 0, 0, 0, 0}},                     // 40
}};

// The builders' parameters: a stored 0 acts as 0.001 and a stored 1 as 0.999.
std::array<double, 6> ClampedParams(const LineStyleDefinition& d) {
    std::array<double, 6> a{};
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = std::clamp(static_cast<double>(d.params[i]), 0.001, 0.999);
    return a;
}

// The result refers either to the style or to the caller's scratch, so both must outlive it. The
// style itself is not changed, which is why an unfilled one is worked out again on each call.
const LineStyleDefinition& Filled(const LineStyle& style, LineStyleDefinition& scratch) {
    if (style.definition.filled) return style.definition;
    FillLineStyleDefinition(style.lineType, &scratch);
    return scratch;
}

// Only an exact 0 is replaced, which keeps the period from being divided by zero.
double WidthMetres(const LineStyle& style) {
    return style.width == 0 ? kHairlineWidth : style.width;
}

// Positions are in pen widths from the start of the period, the unit GDI+ uses for dash lengths.
struct Interval {
    double start;
    double end;
};

// A dot one pen width long at fraction f of the gap after a dash that ends at d.
Interval Dot(double R, double d, double f) {
    // Fractions i / (n + 1) give n dots equal gaps. With R = 20, d = 10 and f = 0.5 the dot runs
    // from 14.5 to 15.5, leaving 4.5 on either side.
    const double s = (R - d + 1) * f + d - 1;
    return {s, s + 1};
}

} // namespace

void FillLineStyleDefinition(int32_t type, LineStyleDefinition* definition) {
    LineStyleDefinition d;
    // Set for an unknown type too, so its empty definition counts as filled and is not looked up
    // again.
    d.filled = 1;
    for (int i = 0; i < 4; ++i) {
        d.subPenColors[i] = 0xFF000000;
        d.subPenWidths[i] = 0;
        d.subPenEnabled[i] = 1;
    }
    // While this is set, the stroker draws every stroke with the main pen and ignores the pen
    // numbers the strokes carry.
    d.singlePen = 1;
    if (type >= 0 && type < kLineTypeCount) {
        const TypeRow& row = kTypes[static_cast<size_t>(type)];
        d.period = row.periodMm / 1000.0f;
        d.patternWidth = row.widthMm / 1000.0f;
        std::copy(std::begin(row.p), std::end(row.p), d.params);
    }
    *definition = d;
}

// Collects the inked intervals of one period, sorts them, merges those that touch and writes out
// the lengths in between.
void BuildDashArray(const LineStyle& style, std::vector<float>& out) {
    out.clear();
    if (style.lineType < 0 || style.lineType > 8) return;
    LineStyleDefinition scratch;
    const LineStyleDefinition& def = Filled(style, scratch);
    const auto a = ClampedParams(def);
    // The period in pen widths: type 1 as a hairline gives 0.0025 / 0.00018, about 13.9.
    const double R = def.period / WidthMetres(style);
    std::vector<Interval> on;
    const double dash = a[0] * R;
    switch (style.lineType) {
    case 0:
        on = {{0, R}};
        break;
    case 1:
        on = {{0, dash}};
        break;
    case 2:
        on = {{0, 1}};
        break;
    case 3:
        on = {{0, dash}, Dot(R, dash, a[1])};
        break;
    case 4:
        on = {{0, dash}, Dot(R, dash, a[1]), Dot(R, dash, a[2])};
        break;
    case 5:
        on = {{0, dash}, Dot(R, dash, a[1]), Dot(R, dash, a[2]), Dot(R, dash, a[3])};
        break;
    default: { // 6 to 8: the dash split by a gap, then one to three dots
        // For type 6 with a 0.25 mm pen, R is 20 and the dash 14. The cut v is 1.4, split is 6.3,
        // and the second part runs from 7.7 to 14.
        const double v = dash * a[2];
        const double split = (dash - v) * a[1];
        on = {{0, split}, {split + v, dash}};
        // Type 8 has three dots and reads a[3] to a[5], the last parameter there is.
        const int dots = style.lineType - 5;
        for (int i = 0; i < dots; ++i)
            on.push_back(Dot(R, dash, a[static_cast<size_t>(3 + i)]));
        break;
    }
    }
    // The merge below needs ascending starts. With a wide pen, or with parameters out of order, a
    // dot can start before an interval listed ahead of it.
    std::stable_sort(on.begin(), on.end(),
                     [](const Interval& x, const Interval& y) { return x.start < y.start; });
    // Starting at 0 cuts off the part of a dot that begins before the period, and makes the first
    // length written a dash.
    Interval run{0, 0};
    for (const Interval& i : on) {
        // Touching or overlapping intervals fall into the other branch, so each gap written is
        // positive. For type 3 with R = 20 the array becomes 10, 4.5, 1, 4.5.
        if (i.start > run.end) {
            out.push_back(static_cast<float>(run.end - run.start));
            out.push_back(static_cast<float>(i.start - run.end));
            run = i;
        } else {
            run.end = std::max(run.end, i.end);
        }
    }
    out.push_back(static_cast<float>(run.end - run.start));
    // When the ink reaches the end of the period there is no closing gap and the count is odd;
    // type 0 gives the single length R.
    if (R > run.end) out.push_back(static_cast<float>(R - run.end));
}

void ApplyCustomDashArray(Gdiplus::Pen* pen, LineStyle& style) {
    // Stored in the caller's style, so later calls with it skip the table.
    if (!style.definition.filled) FillLineStyleDefinition(style.lineType, &style.definition);
    // GDI+ multiplies dash lengths by the pen width, so the pen must have the width BuildDashArray
    // divided by. Otherwise the pattern would not repeat at the definition's period.
    if (style.width == 0) pen->SetWidth(kHairlineWidth);
    std::vector<float> dashes;
    BuildDashArray(style, dashes);
    if (!dashes.empty()) pen->SetDashPattern(dashes.data(), static_cast<INT>(dashes.size()));
    pen->SetDashStyle(Gdiplus::DashStyleCustom);
}

namespace {

class StrokeList {
public:
    explicit StrokeList(std::vector<PatternStroke>& out) : out_(out) {}
    void Line(double s, double e, double o1, double o2, int32_t pen) {
        // An end below 0 would be read as a marker, so callers must keep e at 0 or above.
        out_.push_back({F(s), F(e), F(o1), F(o2), pen, 0});
    }
    void Line(double s, double e, double o, int32_t pen) { Line(s, e, o, o, pen); }
    void Tick(double at, double o1, double o2, int32_t pen) { Line(at, at, o1, o2, pen); }
    void Marker(int code, double at, double a, double b, int32_t pen, double shift = 0) {
        // The code travels in the end field; a is the size across the line and b the size along
        // it.
        out_.push_back({F(at), static_cast<float>(code), F(a), F(b), pen, F(shift)});
    }

private:
    // The explicit cast is needed because braced initialisation rejects narrowing a double to
    // float.
    static float F(double v) { return static_cast<float>(v); }
    std::vector<PatternStroke>& out_;
};

// The sketch outline of types 34 and 35: (fraction, offset in half pattern widths).
constexpr double kSketchOutline[14][2] = {
    {0, 0},
    {0.058447, 0.5437},
    {0.123446, 0.45987},
    {0.228086, 0.12834},
    {0.328977, 0.74357},
    {0.432467, 0.54784},
    {0.489349, -0.22346},
    {0.573435, -0.22346},
    {0.648348, -0.05435},
    {0.699385, 0},
    {0.750944, 1},
    {0.870344, 0.283274},
    {0.983228, 0.234635},
    {1, 0},
};

// A stroke from the centre line at from to its tip at to. The tip may lie before the root, as in
// 0.1 to 0.05; the stroker then swaps both ends and their offsets.
struct Blade {
    double from;
    double to;
    double length; // times the parameter times h
    int param;
    int32_t pen;
};

void Blades(StrokeList& s, const Blade (&blades)[9], const std::array<double, 6>& a, double h) {
    for (const Blade& b : blades)
        s.Line(b.from, b.to, 0, b.length * a[static_cast<size_t>(b.param)] * h, b.pen);
}

// A dash followed by a cut gap: the second dash of types 20, 23 to 26.
double SecondDashEnd(const std::array<double, 6>& a) {
    // a[2] is the share of the remainder left as the closing gap: 0.5, 0.3, 0.3 gives 0.5 + 0.5 *
    // 0.7 = 0.85.
    return a[0] + (1 - a[0]) * (1 - a[2]);
}

// Two crossing strokes centred in what is left of the period after e: types 22, 24, 26, 28.
void Cross(StrokeList& s, double e, double fraction, double h) {
    // For type 22, e is 0.36 and f is 0.64, so with fraction 0.33 the strokes run from 0.5744 to
    // 0.7856.
    const double f = 1 - e;
    const double c = e + f / 2 - fraction * f / 2;
    s.Line(c, c + fraction * f, -h, h, 3);
    s.Line(c, c + fraction * f, h, -h, 4);
}

// The ring with a dash centred in the rest of the period: types 13, 17 and 18.
void DashAndRing(StrokeList& s, int code, double k, double a0, double W) {
    // k is the marker's share of the period. Type 13 has k = 0.4: the dash covers 0.09 to 0.51 and
    // the ring is centred at 0.8. From k = 1 on there is no room for a dash, so the marker stands
    // alone in the middle.
    if (k < 1) {
        const double c = ((1 - k) - (1 - k) * a0) / 2;
        s.Line(c, c + (1 - k) * a0, 0, 0);
        s.Marker(code, 1 - k / 2, W, W, 1);
    } else {
        s.Marker(code, 0.5, W, W, 1);
    }
}

} // namespace

void BuildPatternStrokes(const LineStyle& style, float /*scale*/, std::vector<PatternStroke>& out) {
    out.clear();
    const int32_t type = style.lineType;
    if (type < 0 || type >= kLineTypeCount) return;
    StrokeList s(out);
    if (type <= 8) {
        std::vector<float> dashes;
        BuildDashArray(style, dashes);
        LineStyleDefinition scratch;
        // Dividing by this R undoes the pen-width unit, so it must be computed just as in
        // BuildDashArray.
        const double R = Filled(style, scratch).period / WidthMetres(style);
        double e = 0;
        for (size_t i = 0; i < dashes.size(); ++i) {
            const double x = dashes[i] / R;
            // Even entries are dashes, odd ones gaps. The pen number counts merged runs, so dashes
            // that have grown together share one pen and later ones move down a number.
            if (i % 2 == 0) s.Line(e, e + x, 0, static_cast<int32_t>(i / 2));
            e += x;
        }
        return;
    }
    LineStyleDefinition scratch;
    const LineStyleDefinition& def = Filled(style, scratch);
    const auto a = ClampedParams(def);
    // L, W, h and w are millimetres, for offsets and marker sizes; k and r are fractions of the
    // period, for positions along it.
    const double L = def.period * 1000.0;
    const double W = def.patternWidth * 1000.0;
    const double h = W / 2;
    const double k = def.patternWidth / def.period;
    const double w = WidthMetres(style) * 1000.0;
    const double r = WidthMetres(style) / def.period;
    switch (type) {
    case 9:
    case 19:
        s.Line(0, type == 9 ? a[0] : 1, 0, 0);
        s.Line(a[0], 1, -h, h, 1);
        s.Line(a[0], 1, h, -h, 2);
        break;
    case 10:
        s.Line(0, a[0], 0, 0);
        s.Tick(a[0] / 2, -h, h, 1);
        break;
    case 11:
        s.Line(0, a[0], 0, 0);
        s.Tick(a[0] + (1 - a[0]) * a[1], -h, h, 1);
        break;
    case 12:
        s.Line(0, 1, 0, 0);
        s.Line(a[0], a[1], -h, h, 1);
        break;
    case 13:
        DashAndRing(s, -2, k, a[0], W);
        break;
    case 17:
        DashAndRing(s, -4, k, a[0], W);
        break;
    case 18:
        DashAndRing(s, -5, k, a[0], W);
        break;
    case 14:
        s.Line(0, 1, 0, 0);
        s.Tick(a[1], -h, 0, 1);
        s.Tick(a[0], -a[2] * h, 0, 2);
        break;
    case 15:
    case 40: {
        // Type 40 moves both rails and the block by the same amount. With a[1] = 0.999 and W = 1
        // the shift is 0.499, putting the rails at -0.999 and 0.001. The block is W - w across, so
        // it fits between the inner edges of the rails.
        const double shift = type == 40 ? (a[1] - 0.5) * W : 0;
        s.Line(0, 1, -h - shift, 0);
        s.Line(0, 1, h - shift, 0);
        s.Marker(type == 40 ? -9 : -3, a[0] + (1 - a[0]) / 2, W - w, (1 - a[0]) * L, 1, -shift);
        break;
    }
    case 16:
        s.Line(0, 1, 0, 0);
        s.Tick(0.99, -h, 0, 1);
        break;
    case 20: {
        // a[1] is the share of the first dash cut off as a gap: for type 20 the dash ends at 0.35
        // and the next begins at 0.5.
        const double d = (1 - a[1]) * a[0];
        s.Line(0, d, 0, 0);
        s.Line(0, d, -h, h, 2);
        s.Line(0, d, h, -h, 3);
        s.Line(a[0], SecondDashEnd(a), 0, 1);
        break;
    }
    case 21:
    case 22:
    case 27:
    case 28: {
        if (type <= 22) s.Line(0, 1, 0, 0);
        const double t = (1 - a[1]) * a[0];
        s.Line(0, t, -h, h, 1);
        s.Line(a[1], a[1] + t, -h, h, 2);
        if (type == 22 || type == 28) Cross(s, a[1] + t, a[2], h);
        if (type >= 27) {
            // Pen-wide dots stand in for the solid base line of types 21 and 22. The positions are
            // fixed and do not follow the parameters; 0.1 and 0.2 are left out, where the built-in
            // slanted strokes lie.
            for (double at : {0.0, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9})
                s.Marker(-1, at, w, w, 0);
        }
        break;
    }
    case 23:
    case 24:
    case 25:
    case 26: {
        const double d = (1 - a[1]) * a[0];
        const double e2 = SecondDashEnd(a);
        s.Line(0, d, 0, 0);
        if (type >= 25) {
            // Centres a dash one pen width long in the gap. With a 0.25 mm pen r is 0.025, so the
            // gap from 0.35 to 0.5 gets ink from 0.4125 to 0.4375.
            const double c1 = d + (a[0] - d - r) / 2;
            s.Line(c1, c1 + r, 0, 0);
        }
        s.Line(a[0], e2, 0, 1);
        if (type >= 25) {
            const double c2 = e2 + (1 - e2 - r) / 2;
            s.Line(c2, c2 + r, 0, 0);
        }
        const double t = (1 - a[4]) * a[3];
        s.Line(0, t, -h, h, 2);
        if (type == 23 || type == 25) {
            s.Line(a[3], a[3] + t, -h, h, 3);
        } else {
            // Both slanted strokes share pen 2 here because Cross uses pens 3 and 4.
            s.Line(a[4], a[4] + t, -h, h, 2);
            Cross(s, a[4] + t, a[5], h);
        }
        break;
    }
    case 29:
        s.Marker(-2, 0.5, W, W, 0);
        break;
    case 30:
        s.Marker(-2, a[0], W, W, 0);
        s.Marker(-2, a[1], W, W, 1);
        s.Marker(-6, a[2], W, W, 2);
        break;
    case 31:
    case 32:
    case 33: {
        s.Line(0, 1 - a[0], 0, 0);
        // Centres the symbol in the space after the base line: with 0.2 and 0.6 the line ends at
        // 0.8 and the symbol runs from 0.84 to 0.96.
        const double t = (1 - a[0]) + (1 - a[1]) * a[0] / 2;
        const double m = a[1] * a[0];
        if (type == 31) {
            s.Tick(t, h, -h, 1);
            s.Line(t, t + m, -h, 1);
            s.Line(t, t + m, 0, 1);
            s.Line(t, t + m, h, 1);
        } else if (type == 32) {
            s.Line(t, t + m, h, 1);
            s.Tick(t + m / 2, h, -h, 1);
        } else {
            s.Line(t, t + m, h, 1);
            s.Tick(t, h, -h, 1);
            s.Line(t, t + m, -h, 1);
            s.Tick(t + m, -h, -0.05 * W, 1);
            s.Line(t + m, t + 0.4 * m, -0.05 * W, 1);
        }
        break;
    }
    case 34:
    case 35:
        // Fourteen points make thirteen strokes, each starting where the last ended. The outline
        // begins and ends at offset 0, so neighbouring periods join.
        for (size_t i = 0; i + 1 < std::size(kSketchOutline); ++i)
            s.Line(kSketchOutline[i][0], kSketchOutline[i + 1][0], kSketchOutline[i][1] * h,
                   kSketchOutline[i + 1][1] * h, 0);
        break;
    case 36: {
        s.Line(0, 1, 0, 0);
        static constexpr Blade kBlades[9] = {
            {0.1, 0.05, 0.5, 0, 1},   {0.13, 0.1, 0.75, 2, 3}, {0.16, 0.2, 0.4, 1, 2},
            {0.33, 0.31, 0.4, 2, 3},  {0.37, 0.41, 0.8, 0, 1}, {0.49, 0.47, 0.2, 1, 2},
            {0.63, 0.71, 0.65, 1, 2}, {0.83, 0.8, 0.7, 2, 3},  {0.88, 0.86, 0.25, 0, 1},
        };
        Blades(s, kBlades, a, h);
        // With the built-in values this arc gets sizes of 1.998 mm across and 3.1968 mm along.
        s.Marker(-7, 0.5, 0.5 * h * a[3], 0.16 * L * a[4], 4);
        s.Marker(-8, 0.88, 0.5 * h * a[3], 0.12 * L * a[4], 4);
        break;
    }
    case 37: {
        s.Line(0, 1, 0, 0);
        // Same geometry as the type 36 table; only some parameter and pen numbers differ, so a
        // change of shape belongs in both.
        static constexpr Blade kBlades[9] = {
            {0.1, 0.05, 0.5, 0, 1},   {0.13, 0.1, 0.75, 3, 4}, {0.16, 0.2, 0.4, 1, 2},
            {0.33, 0.31, 0.4, 3, 4},  {0.37, 0.41, 0.8, 0, 1}, {0.49, 0.47, 0.2, 2, 3},
            {0.63, 0.71, 0.65, 1, 2}, {0.83, 0.8, 0.7, 2, 3},  {0.88, 0.86, 0.25, 0, 1},
        };
        Blades(s, kBlades, a, h);
        break;
    }
    case 38: {
        s.Line(0, 1, 0, 0);
        for (double at : {0.0, a[0] / 2, a[0]})
            s.Tick(at, -h, 0, 1);
        // Centres the double bar after the last tick: 0.4 and 0.66 give 0.502 to 0.898.
        const double c = a[0] + (1 - a[1]) * (1 - a[0]) / 2;
        const double e = c + a[1] * (1 - a[0]);
        s.Line(c, e, -W / 4, 2);
        s.Line(c, e, -h, 2);
        break;
    }
    case 39:
        s.Line(0, 1, 0, 0);
        s.Marker(-1, 0.5, W, W, 1);
        break;
    default:
        break;
    }
}
