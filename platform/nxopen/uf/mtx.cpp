// UF_MTX3, UF_MTX4, UF_VEC3: plain vector and matrix arithmetic.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_mtx.h"

#include <algorithm>
#include <cmath>

extern "C" {

// The rows of the result are the x, y and z axes. x keeps its direction and y is bent to be square
// to it: (2,0,0) and (1,3,0) give d = 1 and the rows (1,0,0), (0,1,0), (0,0,1). The output is
// written last, so an error leaves it unchanged.
int UF_MTX3_initialize(const double x_vec[3], const double y_vec[3], double mtx[9]) {
    if (!x_vec || !y_vec || !mtx) return nxopen::core::kErrBadArgument;
    double x[3] = {x_vec[0], x_vec[1], x_vec[2]};
    const double nx = std::hypot(x[0], x[1], x[2]);
    if (nx < 1e-12) return nxopen::core::kErrBadArgument;
    for (double& c : x)
        c /= nx;
    // d is the part of y_vec that lies along x; taking it away leaves the perpendicular part.
    double d = x[0] * y_vec[0] + x[1] * y_vec[1] + x[2] * y_vec[2];
    double y[3] = {y_vec[0] - d * x[0], y_vec[1] - d * x[1], y_vec[2] - d * x[2]};
    const double ny = std::hypot(y[0], y[1], y[2]);
    // A zero y_vec ends here too.
    if (ny < 1e-12) return nxopen::core::kErrBadArgument; // parallel
    for (double& c : y)
        c /= ny;
    mtx[0] = x[0], mtx[1] = x[1], mtx[2] = x[2];
    mtx[3] = y[0], mtx[4] = y[1], mtx[5] = y[2];
    // z is x cross y, so the frame is right-handed, and it needs no scaling because x and y are
    // perpendicular unit vectors.
    mtx[6] = x[1] * y[2] - x[2] * y[1], mtx[7] = x[2] * y[0] - x[0] * y[2],
    mtx[8] = x[0] * y[1] - x[1] * y[0];
    return 0;
}

// Only the first two rows count; the third is computed anew, so a left-handed matrix comes back
// right-handed. The local result keeps mtx unchanged if the rows are refused.
int UF_MTX3_ortho_normalize(double mtx[9]) {
    if (!mtx) return nxopen::core::kErrBadArgument;
    double out[9];
    if (int rc = UF_MTX3_initialize(mtx, mtx + 3, out)) return rc;
    for (int i = 0; i < 9; ++i)
        mtx[i] = out[i];
    return 0;
}

void UF_MTX3_multiply(const double a[9], const double b[9], double product[9]) {
    // The product is built in a local array, so it may be written over a or b.
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    for (int i = 0; i < 9; ++i)
        product[i] = r[i];
}

void UF_MTX3_transpose(const double mtx[9], double transpose[9]) {
    // Writing straight into the output would overwrite entries not yet read when both arguments
    // are the same array.
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[j * 3 + i] = mtx[i * 3 + j];
    for (int i = 0; i < 9; ++i)
        transpose[i] = r[i];
}

// The vector in the matrix's frame: each row dotted with it.
void UF_MTX3_vec_multiply(const double vec[3], const double mtx[9], double result[3]) {
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = mtx[i * 3] * vec[0] + mtx[i * 3 + 1] * vec[1] + mtx[i * 3 + 2] * vec[2];
    for (int i = 0; i < 3; ++i)
        result[i] = r[i];
}

void UF_MTX4_identity(double mtx[16]) {
    // In a row-major 4x4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        mtx[i] = i % 5 == 0 ? 1 : 0;
}

void UF_MTX4_multiply(const double a[16], const double b[16], double product[16]) {
    nxopen::model::Matrix4 ma, mb;
    // Both inputs are copied before the product is written, so the output may be one of them.
    std::copy(a, a + 16, ma.begin());
    std::copy(b, b + 16, mb.begin());
    const nxopen::model::Matrix4 r = nxopen::model::Compose(ma, mb);
    std::copy(r.begin(), r.end(), product);
}

// The point moved by the transform (translation in [3], [7], [11]).
void UF_MTX4_vec3_multiply(const double vec[3], const double mtx[16], double result[3]) {
    // Only the first three rows are read, so there is no division by a fourth coordinate.
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = mtx[i * 4] * vec[0] + mtx[i * 4 + 1] * vec[1] + mtx[i * 4 + 2] * vec[2] + mtx[i * 4 + 3];
    for (int i = 0; i < 3; ++i)
        result[i] = r[i];
}

void UF_VEC3_add(const double a[3], const double b[3], double sum[3]) {
    for (int i = 0; i < 3; ++i)
        sum[i] = a[i] + b[i];
}

void UF_VEC3_sub(const double a[3], const double b[3], double difference[3]) {
    for (int i = 0; i < 3; ++i)
        difference[i] = a[i] - b[i];
}

void UF_VEC3_cross(const double a[3], const double b[3], double cross[3]) {
    // All three components are computed before one is stored; otherwise writing cross[0] over a[0]
    // would spoil the other two.
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int i = 0; i < 3; ++i)
        cross[i] = r[i];
}

void UF_VEC3_dot(const double a[3], const double b[3], double* dot) {
    *dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The magnitude is reported even when it does not exceed the tolerance, while the unit vector is
// then zero. (3,0,4) with a tolerance of 1e-6 gives 5 and (0.6,0,0.8).
void UF_VEC3_unitize(const double vec[3], double tolerance, double* magnitude, double unit[3]) {
    const double m = std::hypot(vec[0], vec[1], vec[2]);
    *magnitude = m;
    for (int i = 0; i < 3; ++i)
        unit[i] = m > tolerance ? vec[i] / m : 0;
}

void UF_VEC3_midpt(const double a[3], const double b[3], double mid[3]) {
    for (int i = 0; i < 3; ++i)
        mid[i] = (a[i] + b[i]) / 2;
}

void UF_VEC3_distance(const double a[3], const double b[3], double* distance) {
    *distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The distance is signed, positive on the side the normal points to, and the normal may have any
// length above the tolerance. For (0,0,5), a plane through the origin and normal (0,0,2), it is 5
// * 2 / 2 = 5. Values smaller than the tolerance are returned as exactly 0.
int UF_VEC3_distance_to_plane(const double point[3], const double plane_point[3],
                              const double plane_normal[3], double tolerance, double* distance) {
    if (!point || !plane_point || !plane_normal || !distance) return nxopen::core::kErrBadArgument;
    const double n = std::hypot(plane_normal[0], plane_normal[1], plane_normal[2]);
    // The separate test for zero matters when the tolerance is negative, as the first comparison
    // would then let a zero normal through to the division.
    if (n <= tolerance || n == 0) return nxopen::core::kErrBadArgument;
    double d = 0;
    for (int i = 0; i < 3; ++i)
        d += (point[i] - plane_point[i]) * plane_normal[i] / n;
    *distance = std::abs(d) < tolerance ? 0 : d;
    return 0;
}

} // extern "C"
