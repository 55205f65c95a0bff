// D3DX maths: vectors, matrices, quaternions, planes and colours with D3DX's conventions.
//
// Row vectors multiplied on the left (v x M); translation sits in the fourth row; in
// D3DXMatrixMultiply(out, A, B) = A x B the left factor A applies first. Functions take their
// output first, return it, and accept the output aliasing an input.
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <cstring>

// Supplies the small float-based value types used for 3D maths and declares the free functions
// that work on them. Component arithmetic is written inline in the structs, while matrix and
// quaternion products go through D3DXMatrixMultiply and D3DXQuaternionMultiply, so the operators
// and the function calls share one definition of factor order. The types convert to float
// pointers, which lets them be passed to interfaces that expect raw arrays and also makes v[1]
// work. Nothing here keeps state between calls: results depend on the arguments, and they reach
// the caller by value, through *this or through the output pointer.
constexpr float D3DX_PI = 3.141592654f;
constexpr float D3DX_1BYPI = 0.318309886f;
// The factor is worked out in float before it meets the argument, so 90 gives about 1.5708. The
// rotation and field-of-view functions below take radians, so degree values pass through here
// first.
constexpr float D3DXToRadian(float degree) {
    return degree * (D3DX_PI / 180.0f);
}
constexpr float D3DXToDegree(float radian) {
    return radian * (180.0f / D3DX_PI);
}

// The float pointer conversions return the address of x and count on y following it directly, so
// the order and type of the fields are part of the interface. There is no operator[]; an index
// such as v[1] goes through that conversion and is not range checked.
struct D3DXVECTOR2 {
    float x, y;
    // Defaulted, so a plain local variable holds indeterminate values until it is assigned, while
    // D3DXVECTOR2{} gives zeros. The other types here with a defaulted constructor behave the same
    // way.
    D3DXVECTOR2() = default;
    constexpr D3DXVECTOR2(float fx, float fy) : x(fx), y(fy) {}
    // Reads two consecutive floats. Being explicit, it stops a bare float pointer from turning
    // into a vector unnoticed in a function call.
    explicit D3DXVECTOR2(const float* p) : x(p[0]), y(p[1]) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
    D3DXVECTOR2& operator+=(const D3DXVECTOR2& v) { return x += v.x, y += v.y, *this; }
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& v) { return x -= v.x, y -= v.y, *this; }
    // The factor arrives by value, so v *= v.x scales both components by the old x: (2, 3) becomes
    // (4, 6). A reference parameter would see x change before y was computed.
    D3DXVECTOR2& operator*=(float f) { return x *= f, y *= f, *this; }
    D3DXVECTOR2& operator/=(float f) { return x /= f, y /= f, *this; }
    D3DXVECTOR2 operator+() const { return *this; }
    D3DXVECTOR2 operator-() const { return {-x, -y}; }
    D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return {x + v.x, y + v.y}; }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return {x - v.x, y - v.y}; }
    D3DXVECTOR2 operator*(float f) const { return {x * f, y * f}; }
    // Divides component by component without testing f; a zero divisor follows IEEE rules and
    // yields infinities or NaN instead of an error.
    D3DXVECTOR2 operator/(float f) const { return {x / f, y / f}; }
    friend D3DXVECTOR2 operator*(float f, const D3DXVECTOR2& v) { return {f * v.x, f * v.y}; }
    // Exact comparison with no tolerance: results that differ in the last bit are unequal, 0
    // equals -0, and a vector holding a NaN is not equal even to itself.
    bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const D3DXVECTOR2& v) const { return !(*this == v); }
};

// Adds operations but no data to D3DVECTOR, so a pointer to it can be passed wherever the Direct3D
// structure is expected. A new field or a virtual function here would change the layout that
// vertex data and API calls depend on.
struct D3DXVECTOR3 : D3DVECTOR {
    D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(float fx, float fy, float fz) : D3DVECTOR{fx, fy, fz} {}
    // Left implicit on purpose of use: a D3DVECTOR field taken from a Direct3D structure can be
    // used directly in vector expressions and passed as a const D3DXVECTOR3&.
    constexpr D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}
    explicit D3DXVECTOR3(const float* p) : D3DVECTOR{p[0], p[1], p[2]} {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
    D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) { return x += v.x, y += v.y, z += v.z, *this; }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) { return x -= v.x, y -= v.y, z -= v.z, *this; }
    D3DXVECTOR3& operator*=(float f) { return x *= f, y *= f, z *= f, *this; }
    D3DXVECTOR3& operator/=(float f) { return x /= f, y /= f, z /= f, *this; }
    D3DXVECTOR3 operator+() const { return *this; }
    D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
    D3DXVECTOR3 operator/(float f) const { return {x / f, y / f, z / f}; }
    friend D3DXVECTOR3 operator*(float f, const D3DXVECTOR3& v) { return {f * v.x, f * v.y, f * v.z}; }
    bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const D3DXVECTOR3& v) const { return !(*this == v); }
};

struct D3DXVECTOR4 {
    float x, y, z, w;
    D3DXVECTOR4() = default;
    constexpr D3DXVECTOR4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    // Extends a 3D vector with a chosen w. Use 1 for a point and 0 for a direction: with w = 0 the
    // fourth matrix row, which holds the translation, contributes nothing to the product.
    constexpr D3DXVECTOR4(const D3DVECTOR& v, float fw) : x(v.x), y(v.y), z(v.z), w(fw) {}
    explicit D3DXVECTOR4(const float* p) : x(p[0]), y(p[1]), z(p[2]), w(p[3]) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
    D3DXVECTOR4& operator+=(const D3DXVECTOR4& v) { return x += v.x, y += v.y, z += v.z, w += v.w, *this; }
    D3DXVECTOR4& operator-=(const D3DXVECTOR4& v) { return x -= v.x, y -= v.y, z -= v.z, w -= v.w, *this; }
    D3DXVECTOR4& operator*=(float f) { return x *= f, y *= f, z *= f, w *= f, *this; }
    D3DXVECTOR4& operator/=(float f) { return x /= f, y /= f, z /= f, w /= f, *this; }
    D3DXVECTOR4 operator+() const { return *this; }
    D3DXVECTOR4 operator-() const { return {-x, -y, -z, -w}; }
    D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    D3DXVECTOR4 operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
    D3DXVECTOR4 operator/(float f) const { return {x / f, y / f, z / f, w / f}; }
    friend D3DXVECTOR4 operator*(float f, const D3DXVECTOR4& v) {
        return {f * v.x, f * v.y, f * v.z, f * v.w};
    }
    bool operator==(const D3DXVECTOR4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const D3DXVECTOR4& v) const { return !(*this == v); }
};

struct D3DXMATRIX;
// Declared ahead of the struct because the inline operators call it, and a non-member function has
// to be declared before the member bodies that name it.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);

// Sixteen floats stored row by row, with no data beyond D3DMATRIX. The same storage is reached by
// name (_11 to _44, counted from 1), by row and column (counted from 0), or as a flat array, where
// index 4 is _21.
struct D3DXMATRIX : D3DMATRIX {
    D3DXMATRIX() = default;
    D3DXMATRIX(const D3DMATRIX& m) : D3DMATRIX(m) {}
    // Copies 16 floats in row order, so p[12] to p[14] become the translation. Data kept in column
    // order has to be transposed after loading.
    explicit D3DXMATRIX(const float* p) { std::memcpy(&_11, p, sizeof(D3DMATRIX)); }
    D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
               float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44) {
        _11 = f11, _12 = f12, _13 = f13, _14 = f14;
        _21 = f21, _22 = f22, _23 = f23, _24 = f24;
        _31 = f31, _32 = f32, _33 = f33, _34 = f34;
        _41 = f41, _42 = f42, _43 = f43, _44 = f44;
    }
    // Indices start at 0 although the field names start at 1: M(3, 0) is _41, the x translation.
    // Neither index is checked against 4.
    float& operator()(unsigned row, unsigned col) { return m[row][col]; }
    float operator()(unsigned row, unsigned col) const { return m[row][col]; }
    operator float*() { return &_11; }
    operator const float*() const { return &_11; }
    // Passes this as both output and left factor, which relies on the multiply accepting an
    // aliased output. The result is this x o, so o takes effect after the transform already held:
    // a world matrix *= a view matrix gives world, then view.
    D3DXMATRIX& operator*=(const D3DXMATRIX& o) { return *D3DXMatrixMultiply(this, this, &o); }
    D3DXMATRIX& operator+=(const D3DXMATRIX& o) {
        // Walks the matrix as a flat array from _11, so i = 5 is _22. Each element is read and
        // written in the same step, which keeps m += m correct: it doubles every element.
        for (int i = 0; i < 16; ++i)
            (&_11)[i] += (&o._11)[i];
        return *this;
    }
    D3DXMATRIX& operator-=(const D3DXMATRIX& o) {
        for (int i = 0; i < 16; ++i)
            (&_11)[i] -= (&o._11)[i];
        return *this;
    }
    D3DXMATRIX& operator*=(float f) {
        for (int i = 0; i < 16; ++i)
            (&_11)[i] *= f;
        return *this;
    }
    D3DXMATRIX& operator/=(float f) {
        for (int i = 0; i < 16; ++i)
            (&_11)[i] /= f;
        return *this;
    }
    D3DXMATRIX operator+() const { return *this; }
    // Works on a temporary copy, leaving this unchanged. The compound operator returns a reference
    // to that temporary, and the return by value copies it out before the temporary ends;
    // returning a reference here would leave it dangling.
    D3DXMATRIX operator-() const { return D3DXMATRIX(*this) *= -1.f; }
    // r starts uninitialised and serves as the output buffer. Since this is the left factor, A * B
    // * C applied to a row vector performs A first and C last.
    D3DXMATRIX operator*(const D3DXMATRIX& o) const {
        D3DXMATRIX r;
        return *D3DXMatrixMultiply(&r, this, &o);
    }
    D3DXMATRIX operator+(const D3DXMATRIX& o) const { return D3DXMATRIX(*this) += o; }
    D3DXMATRIX operator-(const D3DXMATRIX& o) const { return D3DXMATRIX(*this) -= o; }
    D3DXMATRIX operator*(float f) const { return D3DXMATRIX(*this) *= f; }
    D3DXMATRIX operator/(float f) const { return D3DXMATRIX(*this) /= f; }
    friend D3DXMATRIX operator*(float f, const D3DXMATRIX& o) { return o * f; }
    // Compares the 64 bytes rather than the float values, unlike the vector types: 0 and -0 count
    // as different, and two NaNs with the same bits count as equal. A zero matrix therefore
    // differs from its own negation.
    bool operator==(const D3DXMATRIX& o) const { return std::memcmp(&_11, &o._11, sizeof(D3DMATRIX)) == 0; }
    bool operator!=(const D3DXMATRIX& o) const { return !(*this == o); }
};

// A matrix on a 16-byte boundary, for the places that hand matrices to aligned code.
struct alignas(16) D3DXMATRIXA16 : D3DXMATRIX {
    D3DXMATRIXA16() = default;
    D3DXMATRIXA16(const D3DMATRIX& m) : D3DXMATRIX(m) {}
    explicit D3DXMATRIXA16(const float* p) : D3DXMATRIX(p) {}
    // Matrix expressions yield a plain D3DXMATRIX, so this overload copies their floats into the
    // aligned object and returns the aligned type for chaining.
    D3DXMATRIXA16& operator=(const D3DXMATRIX& m) {
        D3DXMATRIX::operator=(m);
        return *this;
    }
};
// 64 is a multiple of 16, so the alignment adds no padding and an array of these is still a
// contiguous run of 4x4 matrices. The assertion stops the build if a change to the base breaks
// that.
static_assert(alignof(D3DXMATRIXA16) == 16 && sizeof(D3DXMATRIXA16) == 64);

struct D3DXQUATERNION;
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                       const D3DXQUATERNION* pQ2);

// x, y, z hold the axis part and w the scalar part, so the identity rotation is (0, 0, 0, 1), not
// all zeros. The members do not enforce unit length, which a quaternion needs in order to stand
// for a pure rotation.
struct D3DXQUATERNION {
    float x, y, z, w;
    D3DXQUATERNION() = default;
    constexpr D3DXQUATERNION(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    explicit D3DXQUATERNION(const float* p) : x(p[0]), y(p[1]), z(p[2]), w(p[3]) {}
    operator float*() { return &x; }
    operator const float*() const { return &x; }
    D3DXQUATERNION& operator+=(const D3DXQUATERNION& q) {
        return x += q.x, y += q.y, z += q.z, w += q.w, *this;
    }
    D3DXQUATERNION& operator-=(const D3DXQUATERNION& q) {
        return x -= q.x, y -= q.y, z -= q.z, w -= q.w, *this;
    }
    // q1 *= q2 means q1 followed by q2, as D3DXQuaternionMultiply.
    D3DXQUATERNION& operator*=(const D3DXQUATERNION& q) { return *D3DXQuaternionMultiply(this, this, &q); }
    D3DXQUATERNION& operator*=(float f) { return x *= f, y *= f, z *= f, w *= f, *this; }
    D3DXQUATERNION& operator/=(float f) { return x /= f, y /= f, z /= f, w /= f, *this; }
    D3DXQUATERNION operator+() const { return *this; }
    D3DXQUATERNION operator-() const { return {-x, -y, -z, -w}; }
    // Adds component by component, which does not combine rotations; that is the product's job.
    // The sum is generally not of unit length: identity plus identity is (0, 0, 0, 2), so
    // normalise a blended result before using it as a rotation.
    D3DXQUATERNION operator+(const D3DXQUATERNION& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    D3DXQUATERNION operator-(const D3DXQUATERNION& q) const { return {x - q.x, y - q.y, z - q.z, w - q.w}; }
    D3DXQUATERNION operator*(const D3DXQUATERNION& q) const {
        D3DXQUATERNION r;
        return *D3DXQuaternionMultiply(&r, this, &q);
    }
    D3DXQUATERNION operator*(float f) const { return {x * f, y * f, z * f, w * f}; }
    D3DXQUATERNION operator/(float f) const { return {x / f, y / f, z / f, w / f}; }
    friend D3DXQUATERNION operator*(float f, const D3DXQUATERNION& q) { return q * f; }
    // Compares components, not rotations: q and -q describe the same rotation but are unequal
    // here. To compare unit quaternions as rotations, test whether the absolute value of their dot
    // product is close to 1.
    bool operator==(const D3DXQUATERNION& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const D3DXQUATERNION& q) const { return !(*this == q); }
};

// Holds the coefficients of a x + b y + c z + d = 0, with (a, b, c) as the normal. (0, 1, 0, -2)
// is the plane y = 2. The distance term carries the opposite sign to the position along the
// normal.
struct D3DXPLANE {
    float a, b, c, d;
    D3DXPLANE() = default;
    constexpr D3DXPLANE(float fa, float fb, float fc, float fd) : a(fa), b(fb), c(fc), d(fd) {}
    explicit D3DXPLANE(const float* p) : a(p[0]), b(p[1]), c(p[2]), d(p[3]) {}
    operator float*() { return &a; }
    operator const float*() const { return &a; }
    // Scales d along with the normal, so a non-zero factor leaves the same set of points. A
    // negative factor, like unary minus, swaps which side counts as positive.
    D3DXPLANE& operator*=(float f) { return a *= f, b *= f, c *= f, d *= f, *this; }
    D3DXPLANE& operator/=(float f) { return a /= f, b /= f, c /= f, d /= f, *this; }
    D3DXPLANE operator+() const { return *this; }
    D3DXPLANE operator-() const { return {-a, -b, -c, -d}; }
    D3DXPLANE operator*(float f) const { return {a * f, b * f, c * f, d * f}; }
    D3DXPLANE operator/(float f) const { return {a / f, b / f, c / f, d / f}; }
    friend D3DXPLANE operator*(float f, const D3DXPLANE& p) { return p * f; }
    // Compares coefficients, so (0, 1, 0, -2) and (0, 2, 0, -4) differ although both describe y =
    // 2. Normalise both planes first to compare geometry.
    bool operator==(const D3DXPLANE& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
    bool operator!=(const D3DXPLANE& p) const { return !(*this == p); }
};

// Stored in memory as r, g, b, a, while the packed DWORD form has alpha in the top byte, so the
// two cannot be exchanged by copying bytes. Channels are not limited to 0..1 while held as floats.
struct D3DXCOLOR {
    float r, g, b, a;
    D3DXCOLOR() = default;
    // From 32-bit ARGB.
    D3DXCOLOR(DWORD argb)
        : r(((argb >> 16) & 0xff) / 255.f), g(((argb >> 8) & 0xff) / 255.f), b((argb & 0xff) / 255.f),
          a((argb >> 24) / 255.f) {}
    constexpr D3DXCOLOR(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
    constexpr D3DXCOLOR(const D3DCOLORVALUE& c) : r(c.r), g(c.g), b(c.b), a(c.a) {}
    explicit D3DXCOLOR(const float* p) : r(p[0]), g(p[1]), b(p[2]), a(p[3]) {}
    // To 32-bit ARGB: each channel clamped to 0..1 and scaled to 0..255, rounded to nearest.
    operator DWORD() const {
        // Testing the limits before the cast matters, since converting a negative or too large
        // float to an unsigned integer is undefined. Between the limits, 0.5 gives 127.5 + 0.5 =
        // 128, and rounding brings a byte decoded as n / 255 back to n.
        const auto channel = [](float v) {
            return v >= 1.f ? 255u : v <= 0.f ? 0u : static_cast<DWORD>(v * 255.f + 0.5f);
        };
        // Each channel is at most 255, so the shifted bytes cannot overlap. Opaque red (1, 0, 0,
        // 1) becomes 0xffff0000.
        return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
    operator float*() { return &r; }
    operator const float*() const { return &r; }
    operator D3DCOLORVALUE() const { return {r, g, b, a}; }
    // Alpha is added like the colour channels and nothing is clamped: 0.8 + 0.5 stays 1.3 until
    // conversion to DWORD cuts it to 255. Intermediate sums can thus exceed the range and be
    // scaled back later without loss.
    D3DXCOLOR& operator+=(const D3DXCOLOR& c) { return r += c.r, g += c.g, b += c.b, a += c.a, *this; }
    D3DXCOLOR& operator-=(const D3DXCOLOR& c) { return r -= c.r, g -= c.g, b -= c.b, a -= c.a, *this; }
    D3DXCOLOR& operator*=(float f) { return r *= f, g *= f, b *= f, a *= f, *this; }
    D3DXCOLOR& operator/=(float f) { return r /= f, g /= f, b /= f, a /= f, *this; }
    D3DXCOLOR operator+() const { return *this; }
    // Flips the sign of all four channels, alpha included. For a photographic negative use
    // D3DXColorNegative instead.
    D3DXCOLOR operator-() const { return {-r, -g, -b, -a}; }
    D3DXCOLOR operator+(const D3DXCOLOR& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    D3DXCOLOR operator-(const D3DXCOLOR& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    D3DXCOLOR operator*(float f) const { return {r * f, g * f, b * f, a * f}; }
    D3DXCOLOR operator/(float f) const { return {r / f, g / f, b / f, a / f}; }
    friend D3DXCOLOR operator*(float f, const D3DXCOLOR& c) { return c * f; }
    bool operator==(const D3DXCOLOR& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const D3DXCOLOR& c) const { return !(*this == c); }
};

using LPD3DXVECTOR2 = D3DXVECTOR2*;
using LPD3DXVECTOR3 = D3DXVECTOR3*;
using LPD3DXVECTOR4 = D3DXVECTOR4*;
using LPD3DXMATRIX = D3DXMATRIX*;
using LPD3DXQUATERNION = D3DXQUATERNION*;
using LPD3DXPLANE = D3DXPLANE*;
using LPD3DXCOLOR = D3DXCOLOR*;

// --- 2D vectors
float D3DXVec2Length(const D3DXVECTOR2* pV);
float D3DXVec2LengthSq(const D3DXVECTOR2* pV);
float D3DXVec2Dot(const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2);
// Positive when the shorter turn from V1 to V2 is counterclockwise with y pointing up: (1, 0) and
// (0, 1) give 1 x 1 - 0 x 0 = 1, and swapping them gives -1.
float D3DXVec2CCW(const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2); // z of the 3D cross product
D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2);
D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2);
// Picks the smaller value per component, so the result may equal neither input: (1, 5) and (3, 2)
// give (1, 2). Paired with the maximise form it grows a bounding box point by point.
D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2);
D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2);
D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV, float s);
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pV2, float s);
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV);
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV1, const D3DXVECTOR2* pT1,
                             const D3DXVECTOR2* pV2, const D3DXVECTOR2* pT2, float s);
// (x, y, 0, 1) x M
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* pOut, const D3DXVECTOR2* pV, const D3DXMATRIX* pM);
// (x, y, 0, 1) x M divided by w
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV, const D3DXMATRIX* pM);
// (x, y, 0, 0) x M
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* pOut, const D3DXVECTOR2* pV, const D3DXMATRIX* pM);

// --- 3D vectors
float D3DXVec3Length(const D3DXVECTOR3* pV);
float D3DXVec3LengthSq(const D3DXVECTOR3* pV);
float D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
// Order matters: x cross y is (0, 0, 1), and swapping the inputs negates the result. Parallel
// inputs give the zero vector.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2);
D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, float s);
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2, float s);
// A zero vector normalises to the zero vector.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV);
// s = 0 yields V1 and s = 1 yields V2. Halfway, the weights are 0.5 for both points, 0.125 for T1
// and -0.125 for T2, so equal tangents cancel there.
D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pT1,
                             const D3DXVECTOR3* pV2, const D3DXVECTOR3* pT2, float s);
// (x, y, z, 1) x M
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
// (x, y, z, 1) x M divided by w
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
// (x, y, z, 0) x M
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM);
// Array forms: strides in bytes between consecutive elements.
D3DXVECTOR4* D3DXVec3TransformArray(D3DXVECTOR4* pOut, UINT OutStride, const D3DXVECTOR3* pV, UINT VStride,
                                    const D3DXMATRIX* pM, UINT n);
// Strides let positions be processed inside larger vertices: for a 32-byte vertex pass 32, not the
// 12 bytes of the vector itself.
D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* pOut, UINT OutStride, const D3DXVECTOR3* pV,
                                         UINT VStride, const D3DXMATRIX* pM, UINT n);
// Translation has no effect on directions. Under non-uniform scaling, surface normals need the
// inverse transpose of the matrix and normalising afterwards to stay perpendicular.
D3DXVECTOR3* D3DXVec3TransformNormalArray(D3DXVECTOR3* pOut, UINT OutStride, const D3DXVECTOR3* pV,
                                          UINT VStride, const D3DXMATRIX* pM, UINT n);
// Object space to viewport (x, y in pixels, z between MinZ and MaxZ); null matrices are identity.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT9* pViewport,
                             const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                             const D3DXMATRIX* pWorld);
// The inverse of D3DXVec3Project; null when the combined matrix is singular.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DVIEWPORT9* pViewport,
                               const D3DXMATRIX* pProjection, const D3DXMATRIX* pView,
                               const D3DXMATRIX* pWorld);

// --- 4D vectors
float D3DXVec4Length(const D3DXVECTOR4* pV);
float D3DXVec4LengthSq(const D3DXVECTOR4* pV);
float D3DXVec4Dot(const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2);
D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2);
D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2);
D3DXVECTOR4* D3DXVec4Minimize(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2);
D3DXVECTOR4* D3DXVec4Maximize(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2);
D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, float s);
D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pV2, float s);
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV);
// Cubic Hermite: (2s^3 - 3s^2 + 1) v1 + (s^3 - 2s^2 + s) t1 + (-2s^3 + 3s^2) v2 + (s^3 - s^2) t2.
D3DXVECTOR4* D3DXVec4Hermite(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV1, const D3DXVECTOR4* pT1,
                             const D3DXVECTOR4* pV2, const D3DXVECTOR4* pT2, float s);
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* pOut, const D3DXVECTOR4* pV, const D3DXMATRIX* pM);

// --- Matrices
D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut);
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* pM);
float D3DXMatrixDeterminant(const D3DXMATRIX* pM);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM);
// Transpose(M1 x M2)
D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);
// Null (and pOut untouched) when the determinant is 0; the determinant is written when asked.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, float* pDeterminant, const D3DXMATRIX* pM);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, float x, float y, float z);
// Angles are in radians. With row vectors, a rotation of pi / 2 about z takes (1, 0, 0) to (0, 1,
// 0).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, float Angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, float Angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, float Angle);
// Rotation about the axis, which is normalised first.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pV, float Angle);
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ);
// Roll about z first, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, float Yaw, float Pitch, float Roll);
// Scaling, rotation (a quaternion, optional) about a rotation centre (optional), then translation.
D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* pOut, float Scaling,
                                           const D3DXVECTOR3* pRotationCenter,
                                           const D3DXQUATERNION* pRotation, const D3DXVECTOR3* pTranslation);
// Scale, rotation and translation of an affine matrix; D3DERR_INVALIDCALL when a scale is 0.
HRESULT D3DXMatrixDecompose(D3DXVECTOR3* pOutScale, D3DXQUATERNION* pOutRotation,
                            D3DXVECTOR3* pOutTranslation, const D3DXMATRIX* pM);
// pAt is a point to look at, not a direction. The eye must differ from it, and pUp must not be
// parallel to the line of sight, or no sideways axis can be derived. The RH form looks down
// negative z, the LH form down positive z.
D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp);
// w and h measure the view volume at the near plane, so changing zn alone also changes the field
// of view. They match the Fov form when h = 2 zn tan(fovy / 2) and w = h x Aspect: 90 degrees with
// zn = 1 gives h = 2.
D3DXMATRIX* D3DXMatrixPerspectiveRH(D3DXMATRIX* pOut, float w, float h, float zn, float zf);
D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* pOut, float w, float h, float zn, float zf);
D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* pOut, float fovy, float Aspect, float zn, float zf);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, float fovy, float Aspect, float zn, float zf);
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterRH(D3DXMATRIX* pOut, float l, float r, float b, float t, float zn,
                                             float zf);
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* pOut, float l, float r, float b, float t, float zn,
                                             float zf);
D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* pOut, float w, float h, float zn, float zf);
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, float w, float h, float zn, float zf);
// Bottom and top may be given in reverse to flip y: l = 0, r = 800, b = 600, t = 0 puts the origin
// in the top left corner, as in pixel coordinates.
D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* pOut, float l, float r, float b, float t, float zn,
                                       float zf);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, float l, float r, float b, float t, float zn,
                                       float zf);
// Flattens geometry onto the plane (normalised first) away from the light: a direction when
// its w is 0, a point when w is 1.
D3DXMATRIX* D3DXMatrixShadow(D3DXMATRIX* pOut, const D3DXVECTOR4* pLight, const D3DXPLANE* pPlane);
// Mirror image in the plane (normalised first).
D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* pOut, const D3DXPLANE* pPlane);

// --- Quaternions
float D3DXQuaternionLength(const D3DXQUATERNION* pQ);
float D3DXQuaternionLengthSq(const D3DXQUATERNION* pQ);
float D3DXQuaternionDot(const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2);
D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut);
BOOL D3DXQuaternionIsIdentity(const D3DXQUATERNION* pQ);
// Negates x, y, z and keeps w. For a unit quaternion this is already the inverse rotation;
// D3DXQuaternionInverse also accounts for other lengths.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// axis = (x, y, z) as stored, angle = 2 acos(w).
void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* pQ, D3DXVECTOR3* pAxis, float* pAngle);
// Expects a pure rotation in the upper 3x3 part. For a matrix that also scales,
// D3DXMatrixDecompose separates the two.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM);
// The quaternion stores half the angle: a quarter turn about z is (0, 0, 0.7071, 0.7071), since
// sin and cos of 45 degrees are both 0.7071.
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV, float Angle);
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* pOut, float Yaw, float Pitch, float Roll);
// The rotation Q1 followed by Q2, that is the Hamilton product Q2 Q1.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                       const D3DXQUATERNION* pQ2);
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ);
// Spherical interpolation along the shorter arc.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1,
                                    const D3DXQUATERNION* pQ2, float t);

// --- Planes
float D3DXPlaneDot(const D3DXPLANE* pP, const D3DXVECTOR4* pV);
// With a unit normal this is the signed distance from the plane: (0, 1, 0, -2) and the point (0,
// 5, 0) give 5 - 2 = 3. Otherwise just the sign, which tells the side, can be used directly.
float D3DXPlaneDotCoord(const D3DXPLANE* pP, const D3DXVECTOR3* pV);  // a x + b y + c z + d
float D3DXPlaneDotNormal(const D3DXPLANE* pP, const D3DXVECTOR3* pV); // a x + b y + c z
D3DXPLANE* D3DXPlaneScale(D3DXPLANE* pOut, const D3DXPLANE* pP, float s);
// Divides d by the length of the normal as well, so the plane stays where it is: (0, 2, 0, -4)
// becomes (0, 1, 0, -2).
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP);
// The point where the line through V1 and V2 (not limited to the segment) meets the plane;
// null when the line is parallel to it.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* pOut, const D3DXPLANE* pP, const D3DXVECTOR3* pV1,
                                    const D3DXVECTOR3* pV2);
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint, const D3DXVECTOR3* pNormal);
// n = normalised (p2 - p1) x (p3 - p1), d = -n . p1
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                               const D3DXVECTOR3* pV3);
// The plane as a 4-vector times M; to move a plane by a transform pass its inverse transpose.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* pOut, const D3DXPLANE* pP, const D3DXMATRIX* pM);

// --- Colours
D3DXCOLOR* D3DXColorNegative(D3DXCOLOR* pOut, const D3DXCOLOR* pC); // 1 - r, g, b; alpha kept
D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2);
D3DXCOLOR* D3DXColorSubtract(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2);
D3DXCOLOR* D3DXColorScale(D3DXCOLOR* pOut, const D3DXCOLOR* pC, float s);
// Multiplies channel by channel, alpha included, which tints one colour by another: opaque white
// leaves the other colour unchanged and a zero channel removes that channel.
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2);
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* pOut, const D3DXCOLOR* pC1, const D3DXCOLOR* pC2, float s);
