// The matrix convention of the 3D model and the small operations on it. A matrix is 16 doubles,
// row-major (element 4r + c), applied to row vectors: a point (x, y, z) maps to (x, y, z, 1) x M, a
// direction to (x, y, z, 0) x M. Rows 0 to 2 are the images of the X, Y and Z axes, row 3 holds the
// translation. Applying A first and B after it is the product A x B.
//
// Every operation reads all of its inputs before it writes, so an output may be one of the inputs.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"

// out = left x right: out[4r + c] = sum over k of left[4r + k] x right[4k + c]. The right factor
// comes first in the arguments.
void matrix4x4Multiply(const double right[16], double out[16], const double left[16]);
// The inverse of a rigid placement: the 3x3 block transposed, the translation -(t x R'); elements 3,
// 7, 11 and 15 kept. Exact only when the 3x3 block is orthonormal (mirrors included); nothing is
// tested.
double* matrix4x4InvertRigid(const double source[16], double out[16]);
// A copy with elements 1 and 4, 2 and 8, 6 and 9 exchanged.
double* matrix4x4TransposeRotation(const double source[16], double out[16]);
// Elements 12, 13 and 14 times the factor.
double* matrix4x4ScaleTranslation(double m[16], double factor);
double* matrix4x4SetTranslation(double m[16], const double point[3]);
// Rows: x, y, x cross y, origin; the axes are used as given (neither normalised nor made orthogonal).
double* matrix4x4FromAxes(double out[16], const double origin[3], const double x[3], const double y[3]);
// Both points held in the six doubles (first, then second) mapped as points.
void transformPointPair(double points[6], const double m[16]);
double vector3Dot(const double a[3], const double b[3]);

// The same on the model's value types.
inline matrixC4x4<double> matrixProduct(const matrixC4x4<double>& first, const matrixC4x4<double>& then) {
    matrixC4x4<double> out;
    matrix4x4Multiply(then.m, out.m, first.m);
    return out;
}
inline matrixC4x4<double> matrixInvertRigid(const matrixC4x4<double>& m) {
    matrixC4x4<double> out;
    matrix4x4InvertRigid(m.m, out.m);
    return out;
}
inline vectorC3d<double> transformPoint3d(const vectorC3d<double>& p, const double m[16]) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}
inline vectorC3d<double> transformDirection3d(const vectorC3d<double>& d, const double m[16]) {
    return {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
            d.x * m[2] + d.y * m[6] + d.z * m[10]};
}
// The right-handed turn by theta (radians) about the line through p along the unit axis u:
// T(-p) x R x T(p).
matrixC4x4<double> matrixTurnAbout(const vectorC3d<double>& p, const vectorC3d<double>& u, double theta);
// The determinant of the upper-left 3x3 block: row 0 cross row 1, dot row 2.
inline double rotationDeterminant(const double m[16]) {
    return (m[1] * m[6] - m[2] * m[5]) * m[8] + (m[2] * m[4] - m[0] * m[6]) * m[9] +
           (m[0] * m[5] - m[1] * m[4]) * m[10];
}
