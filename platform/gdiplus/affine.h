// The 2 x 3 affine matrix behind Matrix, world transforms and regions. Points are row vectors:
// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy. Products are formed in double and kept in
// REAL, as the platform keeps them.
#pragma once

#include "platform/gdiplus/types.h"

namespace platform::gdiplus::detail {

struct Affine {
    Gdiplus::REAL m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    bool IsIdentity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }
    // No rotation or shear: rectangles stay rectangles.
    bool IsAxisAligned() const { return m12 == 0 && m21 == 0; }
    double Determinant() const { return double{m11} * m22 - double{m12} * m21; }
};

// first, then second.
Affine Multiply(const Affine& first, const Affine& second);
// False (out untouched) for a singular or non-finite matrix.
bool Invert(const Affine& m, Affine* out);
// The matrix followed by, or (prepend) preceded by, the other one.
Affine Combine(const Affine& m, const Affine& other, Gdiplus::MatrixOrder order);
inline Gdiplus::PointF Apply(const Affine& m, double x, double y) {
    return {static_cast<Gdiplus::REAL>(m.m11 * x + m.m21 * y + m.dx),
            static_cast<Gdiplus::REAL>(m.m12 * x + m.m22 * y + m.dy)};
}

// Maps points through the inverse of a matrix that must be invertible, and tells whether they fall
// in a rectangle (x, y, w, h with positive sizes, half-open in its own coordinates).
// Scales and offsets are undone by division and tested against the mapped edges, so that edges
// at whole pixels stay exact; other transforms go through the inverse in double precision.
class WorldMapper {
public:
    WorldMapper(const Affine& m, double x, double y, double w, double h)
        : m_(m), axisAligned_(m.IsAxisAligned()), x_(x), y_(y), w_(w), h_(h) {
        const double det = m.Determinant();
        i11_ = m.m22 / det, i12_ = -m.m12 / det, i21_ = -m.m21 / det, i22_ = m.m11 / det;
        idx_ = -(m.dx * i11_ + m.dy * i21_), idy_ = -(m.dx * i12_ + m.dy * i22_);
        x0_ = m.m11 * x + m.dx, x1_ = m.m11 * (x + w) + m.dx;
        y0_ = m.m22 * y + m.dy, y1_ = m.m22 * (y + h) + m.dy;
    }

    // The rectangle-frame position of a point; false when it lies outside the rectangle.
    bool Map(double sx, double sy, double* wx, double* wy) const {
        if (axisAligned_) {
            if (!Within(sx, x0_, x1_, m_.m11 > 0) || !Within(sy, y0_, y1_, m_.m22 > 0)) return false;
            *wx = (sx - m_.dx) / m_.m11;
            *wy = (sy - m_.dy) / m_.m22;
            return true;
        }
        *wx = i11_ * sx + i21_ * sy + idx_;
        *wy = i12_ * sx + i22_ * sy + idy_;
        return *wx >= x_ && *wx < x_ + w_ && *wy >= y_ && *wy < y_ + h_;
    }

private:
    // [near, far) in world order: reversed on a mirrored axis.
    static bool Within(double s, double a, double b, bool increasing) {
        return increasing ? a <= s && s < b : b < s && s <= a;
    }

    Affine m_;
    bool axisAligned_;
    double x_, y_, w_, h_;
    double i11_, i12_, i21_, i22_, idx_, idy_;
    double x0_, x1_, y0_, y1_;
};

} // namespace platform::gdiplus::detail
