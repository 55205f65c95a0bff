/*
 * Does the arithmetic behind the colour picker's diagram, wheel and brightness bar. Slopes and
 * intercepts feed the line intersections, and kVerticalSlope passes through them unchanged as an
 * exact marker, which is why it is compared with ==. Results are truncated to whole pixels or
 * colour steps, so converting a colour there and back can lose a unit. Window y grows downwards,
 * and the angle and axis functions flip its sign internally.
 */
#include "framework/controls/colour/colour_geometry.h"

#include <algorithm>
#include <cmath>

namespace qfcolour {

namespace {

// Farther than limit from either end of the axis.
bool OffAxis(double x, double y, int x1, int y1, int x2, int y2, int limit) {
    const auto distance = [](double ax, double ay, double bx, double by) {
        return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
    };
    return distance(x, y, x1, y1) > limit || distance(x, y, x2, y2) > limit;
}

} // namespace

double LineAngle(int x1, int y1, int x2, int y2) {
    // The differences have opposite signs because window y grows downwards; (x2, y2) acts as the
    // centre. The point (100, 50) around (100, 100) gives dy = 50 and dx = 0, a quarter turn
    // counter-clockwise.
    const int dy = y2 - y1, dx = x1 - x2;
    if (dx == 0 && dy == 0) return 0;
    return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

int PointDistance(int x1, int y1, int x2, int y2) {
    const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

double LineSlope(int x1, int y1, int x2, int y2) {
    if (x2 == x1) return kVerticalSlope;
    return static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
}

double LineIntercept(const Line& line) {
    if (line.m == kVerticalSlope) return line.y;
    return line.y - line.m * line.x;
}

IntPoint LineIntersection(double m1, double b1, double x1, double m2, double b2, double x2) {
    if (m1 == m2) return {};
    double x = 0, y = 0;
    if (m1 == kVerticalSlope) {
        x = x1;
        y = x * m2 + b2;
    } else if (m2 == kVerticalSlope) {
        x = x2;
        y = x2 * m1 + b1;
    } else {
        x = (b2 - b1) / (m1 - m2);
        y = x * m1 + b1;
    }
    return {static_cast<int>(x), static_cast<int>(y)};
}

// Worked with y negated (y up), the answer's y negated back.
IntPoint PointAlongAxis(int x1, int y1, int x2, int y2, int distance, int limit) {
    const int ny1 = -y1, ny2 = -y2;
    double x = 0, y = 0;
    if (x1 == x2) {
        x = x1;
        y = static_cast<double>(distance) - y1;
        if (OffAxis(x, y, x1, ny1, x2, ny2, limit)) y = -static_cast<double>(distance) - y1;
    } else {
        const double m = static_cast<double>(y1 - y2) / static_cast<double>(x2 - x1);
        const double b = ny1 - x1 * m;
        const double twoX = 2.0 * x1;
        // Discriminant for cutting the line with a circle of radius distance around (x1, y1). From
        // (102, 108) towards (23, 147) at 88, the roots are about x = 181 and x = 23; the first is
        // over 88 from the corner, so OffAxis rejects it.
        const double d = twoX * twoX - 4.0 * (static_cast<double>(x1) * x1 -
                                              static_cast<double>(distance) * distance / (m * m + 1));
        const double root = std::sqrt(std::max(0.0, d));
        x = (twoX + root) / 2;
        y = x * m + b;
        if (OffAxis(x, y, x1, ny1, x2, ny2, limit)) {
            x = (twoX - root) / 2;
            y = x * m + b;
        }
    }
    return {static_cast<int>(x), static_cast<int>(-y)};
}

IntPoint PolarPoint(double angleDegrees, int radius, int cx, int cy) {
    const double r = radius * 100.0 / 255.0;
    const double a = angleDegrees * 3.14159265358979323846 / 180.0;
    return {cx + static_cast<int>(std::cos(a) * r), cy - static_cast<int>(std::sin(a) * r)};
}

Hsv RgbToHsv(const Rgb& c) {
    const int v = std::max({c.r, c.g, c.b});
    const int d = v - std::min({c.r, c.g, c.b});
    // Greys leave here, before d and, for black, v would be zero divisors.
    if (d == 0) return {0, 0, v};
    const int s = static_cast<int>(static_cast<double>(d) / v * 255);
    double h = 0;
    if (c.r == v)
        h = static_cast<double>(c.g - c.b) / d;
    else if (c.g == v)
        h = static_cast<double>(c.b - c.r) / d + 2;
    else
        h = static_cast<double>(c.r - c.g) / d + 4;
    h *= 60;
    // Red with more blue than green gives a negative hue: (255, 0, 128) yields about -30 and wraps
    // to 329.
    if (h < 0) h += 360;
    if (h >= 360) h -= 360;
    return {static_cast<int>(h), s, v};
}

Rgb HsvToRgb(const Hsv& hsv) {
    const double h = hsv.h, v = hsv.v;
    // c is the spread between the largest and smallest component, m the smallest. H 20, S 191, V
    // 200 gives c = 149.8 and m = 50.2, hence (200, 100, 50).
    const double c = static_cast<double>(hsv.s) * hsv.v / 255.0, m = v - c;
    double r = 0, g = 0, b = 0;
    if (h <= 60 || h > 300) {
        r = v;
        if (h <= 60) {
            b = m;
            g = h / 60 * c + m;
        } else {
            g = m;
            b = m + (360 - h) / 60 * c;
        }
    } else if (h < 120) {
        g = v;
        b = m;
        r = m + (2 - h / 60) * c;
    } else if (h < 180) {
        g = v;
        r = m;
        b = m + (h / 60 - 2) * c;
    } else if (h < 240) {
        b = v;
        r = m;
        g = m + (4 - h / 60) * c;
    } else {
        b = v;
        g = m;
        r = m + (h / 60 - 4) * c;
    }
    return {static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
}

} // namespace qfcolour
