// Equality, ordering and pen set-up of the 2D style records.
#include "api/wrappers/line_styles.h"

#include <algorithm>

namespace {

// Field-by-field three-way comparison: the first field that differs decides.
class Order {
public:
    // Once a difference is found later pairs are no longer compared, though their arguments are
    // still evaluated. The call returns the object itself so that comparisons can be chained.
    template <class T> Order& operator()(const T& a, const T& b) {
        if (result == 0) result = Weak(a, b);
        return *this;
    }
    // Compares arrays element by element, so the lowest differing index decides: {1, 5} against
    // {1, 3} is greater because of index 1.
    template <class T, size_t N> Order& operator()(const T (&a)[N], const T (&b)[N]) {
        for (size_t i = 0; i < N; ++i)
            (*this)(a[i], b[i]);
        return *this;
    }
    // Feeds in the finished result of a nested comparison, which counts as a single field at its
    // place in the chain.
    Order& operator()(std::weak_ordering o) {
        if (result == 0) result = o;
        return *this;
    }
    // Implicit, so that a whole chain can be returned directly as the ordering.
    operator std::weak_ordering() const { return result; }

private:
    // Needs nothing but operator< from the field type; two values of which neither is less count
    // as equivalent.
    template <class T> static std::weak_ordering Weak(const T& a, const T& b) {
        if (a < b) return std::weak_ordering::less;
        if (b < a) return std::weak_ordering::greater;
        return std::weak_ordering::equivalent;
    }
    std::weak_ordering result = std::weak_ordering::equivalent;
};

// Both arrays share the length N through their type, so unequal lengths do not compile.
template <class T, size_t N> bool Same(const T (&a)[N], const T (&b)[N]) {
    return std::equal(a, a + N, b);
}

// Must treat a switched-off decoration just as operator== below does, or ordering and equality
// would disagree about the same two lines.
std::weak_ordering CompareDecoration(const qppLineDecoration& a, const qppLineDecoration& b) {
    Order o;
    o(a.enabled, b.enabled);
    // With both decorations off the remaining fields carry no meaning: number1 of 3 against 7 is
    // still equivalent. When just one is on, enabled has already decided and the chain below
    // changes nothing.
    if (!a.enabled && !b.enabled) return o;
    return o(a.number1, b.number1)(a.number2, b.number2)(a.byte1, b.byte1)(a.values, b.values)(
        a.numbers, b.numbers)(a.bytes, b.bytes)(a.numbers6, b.numbers6);
}

} // namespace

// The sequence of fields is the sort order: colour weighs most, version least. A field added to
// qppLine belongs both here and in operator==; otherwise two lines could be equivalent in order
// yet unequal.
std::weak_ordering Compare(const qppLine& a, const qppLine& b) {
    return Order()(a.color, b.color)(a.dashStyle, b.dashStyle)(a.startCap, b.startCap)(a.endCap, b.endCap)(
        a.lineJoin, b.lineJoin)(a.penAlignment, b.penAlignment)(a.width, b.width)(a.flagA, b.flagA)(
        a.flagB, b.flagB)(a.flagC, b.flagC)(CompareDecoration(a.decoration, b.decoration))(a.version,
                                                                                           b.version);
}

// Name and outer values come first, then the two flags around the settings, then the settings
// themselves, reached through x and y.
std::weak_ordering Compare(const qppFill& a, const qppFill& b) {
    const qppFillSettings& x = a.fill.settings;
    const qppFillSettings& y = b.fill.settings;
    return Order()(a.name, b.name)(a.flag4, b.flag4)(a.value4, b.value4)(a.value5, b.value5)(
        a.fill.flag2, b.fill.flag2)(a.fill.flag3, b.fill.flag3)(x.value1, y.value1)(x.color1, y.color1)(
        x.color2, y.color2)(x.value2, y.value2)(x.number1, y.number1)(x.value3, y.value3)(
        x.number2, y.number2)(x.number3, y.number3)(x.number4, y.number4)(x.number5, y.number5)(
        x.flag1, y.flag1)(x.version, y.version);
}

// The outline is compared first, then the hatch's own flag and number, the families, the pattern
// and finally the version.
std::weak_ordering Compare(const qppHatch& a, const qppHatch& b) {
    Order o;
    o(Compare(a.line, b.line))(a.flag, b.flag)(a.number, b.number);
    // A family's spacing counts even when the family is off, unlike the fields of a switched-off
    // decoration; operator== for families does the same. The bound is written out, so it has to
    // follow the size of the array.
    for (int i = 0; i < 4; ++i)
        o(a.families[i].enabled, b.families[i].enabled)(a.families[i].spacing, b.families[i].spacing);
    const qppHatchPattern& p = a.pattern;
    const qppHatchPattern& q = b.pattern;
    return o(p.value1, q.value1)(p.number1, q.number1)(p.number2, q.number2)(p.byte1, q.byte1)(
        p.number3, q.number3)(p.value2, q.value2)(p.byte3, q.byte3)(p.byte2, q.byte2)(p.colors, q.colors)(
        p.numbers, q.numbers)(p.bytes, q.bytes)(p.numbers6, q.numbers6)(a.version, b.version);
}

// All three parts are compared on every call, and the first that differs wins: a differing line
// outweighs any difference in fill or hatch.
std::weak_ordering Compare(const qppLineNFill& a, const qppLineNFill& b) {
    return Order()(Compare(a.line, b.line))(Compare(a.fill, b.fill))(Compare(a.hatch, b.hatch));
}

// Version leads here, whereas the line and hatch orderings put it last.
std::weak_ordering Compare(const qppPoly& a, const qppPoly& b) {
    // The value orders last, so that two polygon styles that differ only in it keep two
    // identifiers instead of sharing one.
    return Order()(a.version, b.version)(Compare(a.style, b.style))(a.value, b.value);
}

// Mirrors CompareDecoration: two switched-off decorations are equal whatever else they hold, while
// one on and one off differ through the enabled test.
bool operator==(const qppLineDecoration& a, const qppLineDecoration& b) {
    if (!a.enabled && !b.enabled) return true;
    return a.number1 == b.number1 && a.number2 == b.number2 && a.enabled == b.enabled &&
           Same(a.values, b.values) && Same(a.numbers, b.numbers) && Same(a.numbers6, b.numbers6) &&
           Same(a.bytes, b.bytes) && a.byte1 == b.byte1;
}

// Inherits the decoration rule, so two lines that differ only inside switched-off decorations are
// equal.
bool operator==(const qppLine& a, const qppLine& b) {
    return a.version == b.version && a.color == b.color && a.dashStyle == b.dashStyle &&
           a.startCap == b.startCap && a.endCap == b.endCap && a.lineJoin == b.lineJoin &&
           a.penAlignment == b.penAlignment && a.width == b.width && a.flagA == b.flagA &&
           a.flagB == b.flagB && a.flagC == b.flagC && a.decoration == b.decoration;
}

bool operator==(const qppFillSettings& a, const qppFillSettings& b) {
    return a.version == b.version && a.value1 == b.value1 && a.color1 == b.color1 && a.color2 == b.color2 &&
           a.value2 == b.value2 && a.number1 == b.number1 && a.value3 == b.value3 && a.number2 == b.number2 &&
           a.number3 == b.number3 && a.number4 == b.number4 && a.number5 == b.number5 && a.flag1 == b.flag1;
}

bool operator==(const qppFillSettingsFlags& a, const qppFillSettingsFlags& b) {
    return a.settings == b.settings && a.flag2 == b.flag2 && a.flag3 == b.flag3;
}

// Equality descends through the nested records: this one covers the outer values, the next the two
// flags, and the innermost the settings with their version.
bool operator==(const qppFill& a, const qppFill& b) {
    return a.fill == b.fill && a.name == b.name && a.value4 == b.value4 && a.value5 == b.value5 &&
           a.flag4 == b.flag4;
}

bool operator==(const qppHatchFamily& a, const qppHatchFamily& b) {
    return a.enabled == b.enabled && a.spacing == b.spacing;
}

bool operator==(const qppHatchPattern& a, const qppHatchPattern& b) {
    return a.value1 == b.value1 && a.number1 == b.number1 && a.number2 == b.number2 &&
           a.number3 == b.number3 && a.byte1 == b.byte1 && a.byte2 == b.byte2 && Same(a.colors, b.colors) &&
           Same(a.numbers, b.numbers) && Same(a.numbers6, b.numbers6) && Same(a.bytes, b.bytes) &&
           a.value2 == b.value2 && a.byte3 == b.byte3;
}

// Families are compared as whole records through their own operator==, which Same picks up for
// each element.
bool operator==(const qppHatch& a, const qppHatch& b) {
    return a.version == b.version && Same(a.families, b.families) && a.flag == b.flag && a.line == b.line &&
           a.number == b.number && a.pattern == b.pattern;
}

bool operator==(const qppLineNFill& a, const qppLineNFill& b) {
    return a.line == b.line && a.fill == b.fill && a.hatch == b.hatch;
}

bool operator==(const qppPoly& a, const qppPoly& b) {
    return a.style == b.style && a.version == b.version && a.value == b.value;
}

// Sets dash style, caps, join and alignment. Colour and width are not applied, so the pen must
// already carry them. A null pen is ignored.
void ApplyLineStyleToPen(Gdiplus::Pen* pen, const qppLine& line) {
    if (!pen) return;
    // Styles 0 to 4 pass and anything else becomes solid: 3 stays 3, while -1 and 5 turn solid. 5
    // is GDI+'s custom style, which depends on a dash pattern that is not set here.
    const int32_t dash = line.dashStyle >= 0 && line.dashStyle < 5 ? line.dashStyle : Gdiplus::DashStyleSolid;
    pen->SetDashStyle(static_cast<Gdiplus::DashStyle>(dash));
    // Caps, join and alignment are cast as stored, without the range check the dash style gets.
    // The ends of the individual dashes are flat regardless of the line's caps.
    pen->SetLineCap(static_cast<Gdiplus::LineCap>(line.startCap), static_cast<Gdiplus::LineCap>(line.endCap),
                    Gdiplus::DashCapFlat);
    pen->SetLineJoin(static_cast<Gdiplus::LineJoin>(line.lineJoin));
    pen->SetAlignment(static_cast<Gdiplus::PenAlignment>(line.penAlignment));
}
