// The plain point, vector and matrix values of the neutral model: vectorC2d<T> (x, y),
// vectorC3d<T> (x, y, z); matrixC3x3<T>, the 2D transform, 9 elements row-major (element 3r + c),
// applied to row vectors, with the translation in elements 6 and 7; matrixC4x4<T>, 16 elements
// row-major (element 4r + c), applied to row vectors, with the translation in elements 12 to 14.
// Both matrices start as the identity.
#pragma once

#include <cmath>
#include <cstdint>

template <class T> struct vectorC2d {
    T x = T(0);
    T y = T(0);
    friend bool operator==(const vectorC2d&, const vectorC2d&) = default;
};

template <class T> struct vectorC3d {
    T x = T(0);
    T y = T(0);
    T z = T(0);
    friend bool operator==(const vectorC3d&, const vectorC3d&) = default;
};

template <class T> struct matrixC3x3 {
    T m[9] = {T(1), T(0), T(0), T(0), T(1), T(0), T(0), T(0), T(1)};

    static matrixC3x3 identity() { return matrixC3x3(); }
    T& operator[](int32_t i) { return m[i]; }
    const T& operator[](int32_t i) const { return m[i]; }
    friend bool operator==(const matrixC3x3&, const matrixC3x3&) = default;
};

template <class T> struct matrixC4x4 {
    T m[16] = {T(1), T(0), T(0), T(0), T(0), T(1), T(0), T(0),
               T(0), T(0), T(1), T(0), T(0), T(0), T(0), T(1)};

    static matrixC4x4 identity() { return matrixC4x4(); }
    T& operator[](int32_t i) { return m[i]; }
    const T& operator[](int32_t i) const { return m[i]; }
    friend bool operator==(const matrixC4x4&, const matrixC4x4&) = default;
};

// --- Arithmetic of the 2D and 3D values.
template <class T> vectorC2d<T> operator+(const vectorC2d<T>& a, const vectorC2d<T>& b) {
    return {a.x + b.x, a.y + b.y};
}
template <class T> vectorC2d<T> operator-(const vectorC2d<T>& a, const vectorC2d<T>& b) {
    return {a.x - b.x, a.y - b.y};
}
template <class T> vectorC2d<T> operator*(const vectorC2d<T>& a, T f) {
    return {a.x * f, a.y * f};
}
template <class T> vectorC2d<T> operator*(T f, const vectorC2d<T>& a) {
    return {a.x * f, a.y * f};
}
template <class T> vectorC3d<T> operator-(const vectorC3d<T>& a, const vectorC3d<T>& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
template <class T> vectorC3d<T> operator+(const vectorC3d<T>& a, const vectorC3d<T>& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class T> vectorC3d<T> operator-(const vectorC3d<T>& a) {
    return {-a.x, -a.y, -a.z};
}
template <class T> vectorC3d<T> operator*(const vectorC3d<T>& a, T f) {
    return {a.x * f, a.y * f, a.z * f};
}
template <class T> T dot(const vectorC3d<T>& a, const vectorC3d<T>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class T> vectorC3d<T> cross(const vectorC3d<T>& a, const vectorC3d<T>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const vectorC3d<double>& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
template <class T> T dot(const vectorC2d<T>& a, const vectorC2d<T>& b) {
    return a.x * b.x + a.y * b.y;
}
// The z component of the 3D cross product: positive when b turns counter-clockwise from a.
template <class T> T cross(const vectorC2d<T>& a, const vectorC2d<T>& b) {
    return a.x * b.y - a.y * b.x;
}
inline double length(const vectorC2d<double>& a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
// The vector scaled to the length; a zero vector stays the zero vector (there is no direction to keep).
inline vectorC2d<double> withLength(const vectorC2d<double>& a, double len) {
    const double l = length(a);
    return l > 0.0 ? a * (len / l) : vectorC2d<double>{};
}
// A quarter turn counter-clockwise.
template <class T> vectorC2d<T> perpendicular(const vectorC2d<T>& a) {
    return {-a.y, a.x};
}
// The row (a, b, c) times the matrix: component i = a·m[i] + b·m[3 + i] + c·m[6 + i].
template <class T> vectorC3d<T> operator*(const vectorC3d<T>& row, const matrixC3x3<T>& m) {
    return {row.x * m[0] + row.y * m[3] + row.z * m[6], row.x * m[1] + row.y * m[4] + row.z * m[7],
            row.x * m[2] + row.y * m[5] + row.z * m[8]};
}
// The point (x, y, 1) as a row vector times the matrix. The third component is not a projective
// weight: the point is not divided by it.
inline vectorC2d<double> transformPoint2d(const vectorC2d<double>& p, const matrixC3x3<double>& m) {
    const vectorC3d<double> row = vectorC3d<double>{p.x, p.y, 1.0} * m;
    return {row.x, row.y};
}
