// Points, lines and colour conversions of the colour picker: where its markers sit on the colour
// axes and the wheel, and RGB to HSV and back. Window coordinates: y grows downwards.
#pragma once

namespace qfcolour {

struct IntPoint {
    int x = 0, y = 0;
    bool operator==(const IntPoint&) const = default;
};

// The slope that stands for a vertical line.
inline constexpr double kVerticalSlope = 1e6;

struct Line {
    double x = 0, y = 0; // a point on the line
    double m = 0;        // slope, kVerticalSlope for a vertical line
};

// R, G, B in 0..255.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// H in 0..359 degrees, S and V in 0..255.
struct Hsv {
    int h = 0, s = 0, v = 0;
    bool operator==(const Hsv&) const = default;
};

// atan2(y2 - y1, x1 - x2) in radians; 0 for equal points.
double LineAngle(int x1, int y1, int x2, int y2);
int PointDistance(int x1, int y1, int x2, int y2);
// kVerticalSlope when x2 == x1.
double LineSlope(int x1, int y1, int x2, int y2);
// y - m * x; y itself for a vertical line.
double LineIntercept(const Line& line);
// x1 and x2 are used when their line is vertical; equal slopes give (0, 0).
IntPoint LineIntersection(double m1, double b1, double x1, double m2, double b2, double x2);
// The point at distance from (x1, y1) on the line towards (x2, y2): of the two on the line, the
// one not farther than limit from either end.
IntPoint PointAlongAxis(int x1, int y1, int x2, int y2, int distance, int limit);
// The point at the angle (degrees, counter-clockwise) and at radius (0..255 mapped to 0..100
// pixels) around the centre.
IntPoint PolarPoint(double angleDegrees, int radius, int cx, int cy);

Hsv RgbToHsv(const Rgb& rgb);
Rgb HsvToRgb(const Hsv& hsv);

} // namespace qfcolour
