/*
 * Splits a layer's stored matrix into editable scales, offsets and angles and builds it again from
 * them. Splitting inverts the matrix in double precision to get the edited transform back and
 * reads its rows; composing multiplies scaling, rotation and translation in that order and stores
 * the inverse. Both directions share Invert, so a singular matrix gives default values when split
 * and false when composed. The drag steps change the values alone, so the caller has to compose
 * again afterwards.
 */
#include "converter/matselector/texture_transform.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace matselector {
namespace {

using Matrix = double[4][4];

void ToDouble(const D3DMATRIX& in, Matrix out) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = in.m[r][c];
}

D3DMATRIX ToFloat(const Matrix in) {
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = static_cast<float>(in[r][c]);
    return out;
}

void Identity(Matrix m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
}

// The product is built in a local array, so out may be the same array as a or b; the compose
// functions rely on this with calls such as Multiply(m, t, m).
void Multiply(const Matrix a, const Matrix b, Matrix out) {
    Matrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[r][k] * b[k][c];
            t[r][c] = sum;
        }
    std::memcpy(out, t, sizeof t);
}

// Gauss-Jordan with partial pivoting.
bool Invert(const Matrix in, Matrix out) {
    Matrix a;
    std::memcpy(a, in, sizeof a);
    Matrix inv;
    Identity(inv);
    double largest = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            largest = std::fmax(largest, std::fabs(a[r][c]));
    if (!(largest > 0.0) || !std::isfinite(largest)) return false;
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // The limit is relative to the matrix's own size: with a largest entry of 1000, a pivot
        // below 1e-9 counts as zero.
        if (std::fabs(a[pivot][col]) <= largest * 1e-12) return false;
        if (pivot != col)
            for (int c = 0; c < 4; ++c) {
                std::swap(a[pivot][c], a[col][c]);
                std::swap(inv[pivot][c], inv[col][c]);
            }
        // This d and the f below are copies, because the loops overwrite the very element they
        // come from when c reaches col.
        const double d = a[col][col];
        for (int c = 0; c < 4; ++c) {
            a[col][c] /= d;
            inv[col][c] /= d;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == col || a[r][col] == 0.0) continue;
            const double f = a[r][col];
            for (int c = 0; c < 4; ++c) {
                a[r][c] -= f * a[col][c];
                inv[r][c] -= f * inv[col][c];
            }
        }
    }
    std::memcpy(out, inv, sizeof inv);
    return true;
}

// Compares exactly, without tolerance: a rotation by a full turn in float has a sine near 1.7e-7
// and so does not count as the identity.
bool IsIdentity(const Matrix m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

void Scaling(Matrix m, double x, double y, double z) {
    Identity(m);
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

void RotationZ(Matrix m, double angle) {
    Identity(m);
    const double c = std::cos(angle), s = std::sin(angle);
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
}

void RotationX(Matrix m, double angle) {
    Identity(m);
    const double c = std::cos(angle), s = std::sin(angle);
    m[1][1] = c;
    m[1][2] = s;
    m[2][1] = -s;
    m[2][2] = c;
}

void Translation(Matrix m, double x, double y, double z) {
    Identity(m);
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
}

// The layer matrix of M: its inverse, the exact identity when M is one (so that a plain layer
// can switch off).
bool StoreInverse(const Matrix m, D3DMATRIX* layerMatrix) {
    if (IsIdentity(m)) {
        *layerMatrix = IdentityTextureMatrix();
        return true;
    }
    Matrix inv;
    if (!Invert(m, inv)) return false;
    *layerMatrix = ToFloat(inv);
    return true;
}

double Length(double x, double y, double z = 0.0) {
    return std::sqrt(x * x + y * y + z * z);
}

double Truncate(double value, int decimals) {
    const double f = std::pow(10.0, decimals);
    // The float's own error relative to its decimal meaning is about 6e-8 of it.
    const double scaled = value * f;
    // trunc alone would turn 0.29f at two decimals into 0.28, since it scales to about 28.9999992.
    // The slack of about 0.00003 lifts it past 29, which gives 0.29. It takes the sign of the
    // value because trunc cuts towards zero on both sides.
    const double slack = std::fabs(scaled) * 1e-6 + 1e-9;
    return std::trunc(scaled + (scaled < 0 ? -slack : slack)) / f;
}

constexpr double kPi = std::numbers::pi;

} // namespace

bool InvertTextureMatrix(const D3DMATRIX& in, D3DMATRIX* out) {
    Matrix m, inv;
    ToDouble(in, m);
    if (!Invert(m, inv)) return false;
    *out = ToFloat(inv);
    return true;
}

D3DMATRIX IdentityTextureMatrix() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

bool IsIdentityTextureMatrix(const D3DMATRIX& in) {
    Matrix m;
    ToDouble(in, m);
    return IsIdentity(m);
}

TextureTransformValues DecomposeTextureMatrix(const D3DMATRIX& layerMatrix) {
    TextureTransformValues values;
    Matrix stored, m;
    ToDouble(layerMatrix, stored);
    if (!Invert(stored, m)) return values;
    values.offsetU = static_cast<float>(m[3][0]);
    values.offsetV = static_cast<float>(m[3][1]);
    // Rows 0 and 1 of M are (scaleU cos, scaleU sin) and (-scaleV sin, scaleV cos), so their
    // lengths give the scales and the direction of row 0 the rotation. A row 0 of (0, 2) reads as
    // scale 2 and a quarter turn.
    values.scaleU = static_cast<float>(Length(m[0][0], m[0][1]));
    values.scaleV = static_cast<float>(Length(m[1][0], m[1][1]));
    values.rotation = static_cast<float>(std::atan2(m[0][1], m[0][0]));
    return values;
}

ObjectTransformValues DecomposeObjectTextureMatrix(const D3DMATRIX& layerMatrix) {
    ObjectTransformValues values;
    Matrix stored, m;
    ToDouble(layerMatrix, stored);
    if (!Invert(stored, m)) return values;
    // The rows are brought to unit length first because angle2 is read across rows 1 and 2, whose
    // scales differ. With both scales 1 the third is 1.414, and 45 degrees would otherwise read as
    // atan2(0.707, 1), about 35 degrees.
    double rows[3][3];
    double scales[3];
    for (int r = 0; r < 3; ++r) {
        scales[r] = Length(m[r][0], m[r][1], m[r][2]);
        for (int c = 0; c < 3; ++c)
            rows[r][c] = scales[r] > 0.0 ? m[r][c] / scales[r] : 0.0;
    }
    values.scaleU = static_cast<float>(scales[0]);
    values.scaleV = static_cast<float>(scales[1]);
    // Rotation about X by angle 2, then about Z by angle 1: the first row is (cos 1, sin 1, 0),
    // the third column (0, sin 2, cos 2).
    values.angle1 = static_cast<float>(std::atan2(rows[0][1], rows[0][0]));
    values.angle2 = static_cast<float>(std::atan2(rows[1][2], rows[2][2]));
    for (int i = 0; i < 3; ++i)
        values.offset[i] = static_cast<float>(m[3][i]);
    return values;
}

bool ComposeTextureMatrix(const TextureTransformValues& values, D3DMATRIX* layerMatrix) {
    Matrix s, r, t, m;
    Scaling(s, values.scaleU, values.scaleV, 1.0);
    RotationZ(r, values.rotation);
    Translation(t, values.offsetU, values.offsetV, 0.0);
    Multiply(s, r, m);
    Multiply(m, t, m);
    return StoreInverse(m, layerMatrix);
}

bool ComposeObjectTextureMatrix(const ObjectTransformValues& values, D3DMATRIX* layerMatrix) {
    const double u = values.scaleU, v = values.scaleV;
    Matrix s, rx, rz, t, m;
    // The third scale is 5 for scales 3 and 4. It is above 0 when either of them is non-zero, so
    // it adds no singular case of its own.
    Scaling(s, u, v, std::sqrt(u * u + v * v));
    RotationX(rx, values.angle2);
    RotationZ(rz, values.angle1);
    Translation(t, values.offset[0], values.offset[1], values.offset[2]);
    Multiply(s, rx, m);
    Multiply(m, rz, m);
    Multiply(m, t, m);
    return StoreInverse(m, layerMatrix);
}

bool TextureLayerNeeded(bool effectOn, const TextureLayer& layer) {
    return effectOn || layer.effectOn != 0 || !IsIdentityTextureMatrix(layer.matrix) || layer.addressU != 1 ||
           layer.addressV != 1;
}

float TruncateDecimals(float value, int decimals) {
    return static_cast<float>(Truncate(value, decimals));
}

// The movement is added to the current offsets, so dx and dy must be counted from the last step,
// not from the drag start.
void DragMove(float* offsetU, float* offsetV, int dx, int dy) {
    *offsetU = TruncateDecimals(static_cast<float>(*offsetU + dx / 100.0), 4);
    *offsetV = TruncateDecimals(static_cast<float>(*offsetV - dy / 100.0), 4);
}

void DragScale(float* scaleU, float* scaleV, int dx, int dy, bool keepAspect) {
    double u = *scaleU, v = *scaleV;
    if (keepAspect) {
        // The ratio is taken before u changes: scales 2 and 1 with 50 pixels of movement become 3
        // and 1.5.
        const double ratio = u == 0.0 ? 1.0 : v / u;
        u += (dx + dy) / 50.0;
        v = u * ratio;
    } else {
        u += dx / 100.0;
        v += dy / 100.0;
    }
    *scaleU = static_cast<float>(Truncate(u, 3));
    *scaleV = static_cast<float>(Truncate(v, 3));
}

bool DragRotate(float* rotation, int dx, int dy) {
    if (Length(dx, dy) <= 10.0) return false;
    // The angle is set outright, not added to: a mouse 20 pixels right and 20 down of the start
    // gives 45 degrees, straight down gives 90.
    const double degrees = -std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / kPi;
    *rotation = static_cast<float>(Truncate(degrees, 1) * kPi / 180.0);
    return true;
}

// Adds to the angles, so after a true result the caller must measure from the new position. A dx
// of 12 turns angle 1 by 3 degrees.
bool DragRotateObject(float* angle1, float* angle2, int dx, int dy) {
    if (Length(dx, dy) <= 10.0) return false;
    *angle1 = static_cast<float>(*angle1 + 0.25 * dx * kPi / 180.0);
    *angle2 = static_cast<float>(*angle2 + 0.25 * dy * kPi / 180.0);
    return true;
}

} // namespace matselector
