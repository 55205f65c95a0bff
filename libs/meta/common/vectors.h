// The plain point, vector and matrix values of the neutral model: vectorC2d<T> (x, y),
// vectorC3d<T> (x, y, z) and matrixC4x4<T>, 16 elements row-major (element 4r + c), applied to row
// vectors, with the translation in elements 12 to 14.
#pragma once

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

template <class T> struct matrixC4x4 {
    T m[16] = {T(1), T(0), T(0), T(0), T(0), T(1), T(0), T(0),
               T(0), T(0), T(1), T(0), T(0), T(0), T(0), T(1)};

    static matrixC4x4 identity() { return matrixC4x4(); }
    T& operator[](int32_t i) { return m[i]; }
    const T& operator[](int32_t i) const { return m[i]; }
    friend bool operator==(const matrixC4x4&, const matrixC4x4&) = default;
};
