/*
 * Multiplies, inverts and builds 4x4 placements and maps points through them, without keeping any
 * state. The functions with separate source and output arrays build the result in a local array
 * and copy it out last. Inversion starts from the transposed block, and the turn about a line is a
 * chain of three matrices joined by matrixProduct. Axes and rotation blocks are used as given, so
 * unit length and orthogonality are up to the caller.
 */
#include "plugin/meta/m3d/matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

void matrix4x4Multiply(const double right[16], double out[16], const double left[16]) {
    // Writing straight to out would spoil an input that shares its storage: element 0 of a row is
    // still needed for elements 1 to 3.
    double r[16];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += left[4 * row + k] * right[4 * k + c];
            r[4 * row + c] = sum;
        }
    std::copy(r, r + 16, out);
}

double* matrix4x4TransposeRotation(const double source[16], double out[16]) {
    double r[16];
    std::copy(source, source + 16, r);
    std::swap(r[1], r[4]);
    std::swap(r[2], r[8]);
    std::swap(r[6], r[9]);
    std::copy(r, r + 16, out);
    return out;
}

double* matrix4x4InvertRigid(const double source[16], double out[16]) {
    double r[16];
    matrix4x4TransposeRotation(source, r);
    const double t0 = source[12], t1 = source[13], t2 = source[14];
    // The block in r is already transposed here. A quarter turn from X to Y with translation (5,
    // 0, 0) gets the inverse translation (0, 5, 0).
    for (int c = 0; c < 3; ++c)
        r[12 + c] = -(t0 * r[c] + t1 * r[4 + c] + t2 * r[8 + c]);
    std::copy(r, r + 16, out);
    return out;
}

double* matrix4x4ScaleTranslation(double m[16], double factor) {
    m[12] *= factor;
    m[13] *= factor;
    m[14] *= factor;
    return m;
}

double* matrix4x4SetTranslation(double m[16], const double point[3]) {
    // Read first because point may overlap elements 12 to 14 of m.
    const double p0 = point[0], p1 = point[1], p2 = point[2];
    m[12] = p0;
    m[13] = p1;
    m[14] = p2;
    return m;
}

double* matrix4x4FromAxes(double out[16], const double origin[3], const double x[3], const double y[3]) {
    // The third row has the product of the lengths when x and y are perpendicular: (2, 0, 0) and
    // (0, 3, 0) give (0, 0, 6).
    const double r[16] = {x[0],
                          x[1],
                          x[2],
                          0.0,
                          y[0],
                          y[1],
                          y[2],
                          0.0,
                          x[1] * y[2] - x[2] * y[1],
                          x[2] * y[0] - x[0] * y[2],
                          x[0] * y[1] - x[1] * y[0],
                          0.0,
                          origin[0],
                          origin[1],
                          origin[2],
                          1.0};
    std::copy(r, r + 16, out);
    return out;
}

void transformPointPair(double points[6], const double m[16]) {
    for (int p = 0; p < 2; ++p) {
        const vectorC3d<double> q =
            transformPoint3d({points[3 * p], points[3 * p + 1], points[3 * p + 2]}, m);
        points[3 * p] = q.x;
        points[3 * p + 1] = q.y;
        points[3 * p + 2] = q.z;
    }
}

double vector3Dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

matrixC4x4<double> matrixTurnAbout(const vectorC3d<double>& p, const vectorC3d<double>& u, double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    // Only some elements are set below; the rest rely on a default-constructed matrix being the
    // identity.
    matrixC4x4<double> t1, r, t2;
    t1[12] = -p.x, t1[13] = -p.y, t1[14] = -p.z;
    t2[12] = p.x, t2[13] = p.y, t2[14] = p.z;
    r[0] = u.x * u.x + (1 - u.x * u.x) * c, r[1] = u.x * u.y * (1 - c) + u.z * s,
    r[2] = u.x * u.z * (1 - c) - u.y * s;
    r[4] = u.x * u.y * (1 - c) - u.z * s, r[5] = u.y * u.y + (1 - u.y * u.y) * c,
    r[6] = u.y * u.z * (1 - c) + u.x * s;
    r[8] = u.x * u.z * (1 - c) + u.y * s, r[9] = u.y * u.z * (1 - c) - u.x * s,
    r[10] = u.z * u.z + (1 - u.z * u.z) * c;
    // Points on the axis stay fixed. With p = (1, 0, 0), u = (0, 0, 1) and a quarter turn, the
    // origin goes to (-1, 0, 0), then (0, -1, 0), then (1, -1, 0).
    return matrixProduct(t1, matrixProduct(r, t2));
}
