// Matrices and world transforms.
#include "platform/gdiplus/drawing_impl.h"

#include <cmath>
#include <new>

namespace platform::gdiplus::detail {

using Gdiplus::REAL;

// The product applies a first, then b, with points as row vectors. Moving by 10 and then scaling
// by 2 gives dx = 10 * 2 + 0 = 20; scaling first and then moving gives dx = 10. Sums are formed in
// double and rounded to REAL once per element.
Affine Multiply(const Affine& a, const Affine& b) {
    const double a11 = a.m11, a12 = a.m12, a21 = a.m21, a22 = a.m22, adx = a.dx, ady = a.dy;
    Affine c;
    c.m11 = static_cast<REAL>(a11 * b.m11 + a12 * b.m21);
    c.m12 = static_cast<REAL>(a11 * b.m12 + a12 * b.m22);
    c.m21 = static_cast<REAL>(a21 * b.m11 + a22 * b.m21);
    c.m22 = static_cast<REAL>(a21 * b.m12 + a22 * b.m22);
    c.dx = static_cast<REAL>(adx * b.m11 + ady * b.m21 + b.dx);
    c.dy = static_cast<REAL>(adx * b.m12 + ady * b.m22 + b.dy);
    return c;
}

// Returns false and leaves *out untouched when the determinant is zero or not finite. For a scale
// of 2 with dx = 10, the determinant is 4, i11 is 2 / 4 = 0.5 and the new dx is -(10 * 0.5) = -5,
// so 1 maps to 12 and back to 1. The result is built in r and stored last because GdipInvertMatrix
// passes the same object as input and output.
bool Invert(const Affine& m, Affine* out) {
    const double det = m.Determinant();
    if (det == 0 || !std::isfinite(det)) return false;
    const double i11 = m.m22 / det, i12 = -m.m12 / det, i21 = -m.m21 / det, i22 = m.m11 / det;
    Affine r;
    r.m11 = static_cast<REAL>(i11);
    r.m12 = static_cast<REAL>(i12);
    r.m21 = static_cast<REAL>(i21);
    r.m22 = static_cast<REAL>(i22);
    r.dx = static_cast<REAL>(-(m.dx * i11 + m.dy * i21));
    r.dy = static_cast<REAL>(-(m.dx * i12 + m.dy * i22));
    *out = r;
    return true;
}

// Append applies other after m, and any other order value applies it before m. Callers therefore
// screen the order with ValidOrder first, or a bad value would silently act as prepend.
Affine Combine(const Affine& m, const Affine& other, Gdiplus::MatrixOrder order) {
    return order == Gdiplus::MatrixOrderAppend ? Multiply(m, other) : Multiply(other, m);
}

} // namespace platform::gdiplus::detail

namespace Gdiplus::DllExports {

using platform::gdiplus::detail::Affine;
using platform::gdiplus::detail::Combine;

namespace {

bool ValidOrder(MatrixOrder order) {
    return order == MatrixOrderPrepend || order == MatrixOrderAppend;
}

// Sets the offsets alone, so it relies on a default Affine being the identity.
Affine Translation(REAL x, REAL y) {
    Affine t;
    t.dx = x;
    t.dy = y;
    return t;
}

// Degrees, clockwise on the y-down page; quarter turns are exact.
Affine Rotation(REAL degrees) {
    // fmod keeps the sign of the angle, so turns lies strictly between -4 and 4: 450 degrees
    // becomes 1 and -90 becomes -1. Callers reject infinite and NaN angles beforehand, since those
    // would fill the matrix with NaN.
    const double turns = std::fmod(double{degrees}, 360.0) / 90.0;
    double c, s;
    if (turns == std::floor(turns)) {
        static constexpr double kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
        // Brings negative turns into 0..3 for the tables: -1 gives (-1 + 4) % 4 = 3, hence cosine
        // 0 and sine -1. Going through std::cos instead would leave a tiny nonzero value where 0
        // belongs.
        const int q = ((static_cast<int>(turns) % 4) + 4) % 4;
        c = kCos[q], s = kSin[q];
    } else {
        const double r = degrees * M_PI / 180.0;
        c = std::cos(r), s = std::sin(r);
    }
    return Affine{
        static_cast<REAL>(c), static_cast<REAL>(s), static_cast<REAL>(-s), static_cast<REAL>(c), 0, 0};
}

} // namespace

// The nothrow form turns a failed allocation into OutOfMemory with *matrix null, so no exception
// crosses the flat interface. The caller owns the result and frees it with GdipDeleteMatrix.
GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix) {
    if (!matrix) return InvalidParameter;
    *matrix = new (std::nothrow) GpMatrix;
    return *matrix ? Ok : OutOfMemory;
}

GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                                  GpMatrix** matrix) {
    const GpStatus s = GdipCreateMatrix(matrix);
    // GdipCreateMatrix has already checked the pointer, and *matrix may be dereferenced only once
    // it has returned Ok.
    if (s == Ok) (*matrix)->value = {m11, m12, m21, m22, dx, dy};
    return s;
}

GpStatus WINAPI GdipCloneMatrix(GpMatrix* matrix, GpMatrix** cloneMatrix) {
    if (!matrix || !cloneMatrix) return InvalidParameter;
    *cloneMatrix = new (std::nothrow) GpMatrix(*matrix);
    return *cloneMatrix ? Ok : OutOfMemory;
}

GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix) {
    if (!matrix) return InvalidParameter;
    delete matrix;
    return Ok;
}

GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx,
                                      REAL dy) {
    if (!matrix) return InvalidParameter;
    matrix->value = {m11, m12, m21, m22, dx, dy};
    return Ok;
}

// out must have room for six REALs, filled in the same order that GdipSetMatrixElements takes
// them.
GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* out) {
    if (!matrix || !out) return InvalidParameter;
    const Affine& m = matrix->value;
    out[0] = m.m11, out[1] = m.m12, out[2] = m.m21, out[3] = m.m22, out[4] = m.dx, out[5] = m.dy;
    return Ok;
}

GpStatus WINAPI GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, GpMatrixOrder order) {
    if (!matrix || !matrix2 || !ValidOrder(order)) return InvalidParameter;
    // Combine returns a new value before the assignment, so matrix2 may be the same object as
    // matrix, which squares it.
    matrix->value = Combine(matrix->value, matrix2->value, order);
    return Ok;
}

GpStatus WINAPI GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order) {
    if (!matrix || !ValidOrder(order)) return InvalidParameter;
    matrix->value = Combine(matrix->value, Translation(offsetX, offsetY), order);
    return Ok;
}

// A zero factor is accepted, but the matrix then has a zero determinant and can no longer be
// inverted.
GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order) {
    if (!matrix || !ValidOrder(order)) return InvalidParameter;
    Affine s;
    s.m11 = scaleX;
    s.m22 = scaleY;
    matrix->value = Combine(matrix->value, s, order);
    return Ok;
}

GpStatus WINAPI GdipInvertMatrix(GpMatrix* matrix) {
    if (!matrix) return InvalidParameter;
    return platform::gdiplus::detail::Invert(matrix->value, &matrix->value) ? Ok : InvalidParameter;
}

// Points are replaced in place, and a count of zero is refused as InvalidParameter rather than
// treated as nothing to do.
GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* pts, INT count) {
    if (!matrix || !pts || count <= 0) return InvalidParameter;
    for (INT i = 0; i < count; ++i)
        pts[i] = platform::gdiplus::detail::Apply(matrix->value, pts[i].X, pts[i].Y);
    return Ok;
}

GpStatus WINAPI GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result) {
    if (!matrix || !result) return InvalidParameter;
    *result = matrix->value.IsIdentity() ? TRUE : FALSE;
    return Ok;
}

GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order) {
    if (!matrix || !ValidOrder(order) || !std::isfinite(angle)) return InvalidParameter;
    matrix->value = Combine(matrix->value, Rotation(angle), order);
    return Ok;
}

GpStatus WINAPI GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result) {
    if (!matrix || !result) return InvalidParameter;
    // Runs the real inversion and drops its result, so the answer always agrees with what
    // GdipInvertMatrix would do.
    Affine unused;
    *result = platform::gdiplus::detail::Invert(matrix->value, &unused) ? TRUE : FALSE;
    return Ok;
}

// --- World transforms

GpStatus WINAPI GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
    if (!graphics || !matrix) return InvalidParameter;
    // Copies the values, so later changes to the matrix object don't reach the graphics.
    graphics->world = matrix->value;
    return Ok;
}

GpStatus WINAPI GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
    if (!graphics || !matrix) return InvalidParameter;
    matrix->value = graphics->world;
    return Ok;
}

GpStatus WINAPI GdipResetWorldTransform(GpGraphics* graphics) {
    if (!graphics) return InvalidParameter;
    graphics->world = Affine{};
    return Ok;
}

GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order) {
    if (!graphics || !ValidOrder(order)) return InvalidParameter;
    // With prepend the offset is in world units and passes through the existing transform: under a
    // world scale of 2, moving by 10 shifts drawing by 20 device pixels. With append it is applied
    // after that transform and shifts by 10.
    graphics->world = Combine(graphics->world, Translation(dx, dy), order);
    return Ok;
}

GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order) {
    if (!graphics || !ValidOrder(order) || !std::isfinite(angle)) return InvalidParameter;
    graphics->world = Combine(graphics->world, Rotation(angle), order);
    return Ok;
}

GpStatus WINAPI GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order) {
    if (!graphics || !ValidOrder(order)) return InvalidParameter;
    // The initializer follows the element order m11, m12, m21, m22, dx, dy, which puts the factors
    // on the diagonal.
    graphics->world = Combine(graphics->world, Affine{sx, 0, 0, sy, 0, 0}, order);
    return Ok;
}

GpStatus WINAPI GdipMultiplyWorldTransform(GpGraphics* graphics, GpMatrix* matrix, GpMatrixOrder order) {
    if (!graphics || !matrix || !ValidOrder(order)) return InvalidParameter;
    graphics->world = Combine(graphics->world, matrix->value, order);
    return Ok;
}

} // namespace Gdiplus::DllExports
