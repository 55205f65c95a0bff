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

} // namespace platform::gdiplus::detail
