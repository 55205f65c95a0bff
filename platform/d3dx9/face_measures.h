// What normals take from four faces at once: each face's unit normal and the clamped cosine at
// each of its corners, worked out with SSE2 lane by lane in the order of the scalar arithmetic
// (D3DXVec3Cross, D3DXVec3Normalize, D3DXVec3Dot and std::clamp; vector square roots and
// quotients round as scalar ones do), so the values are the scalar ones to the bit. Only
// undefined values (NaN) may differ in sign. Used by D3DXComputeNormals and the engine's crease
// rebuild; without SSE2 callers take their scalar paths.
#pragma once

#include "platform/d3dx9/d3dx9math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLATFORM_D3DX9_FACE_MEASURES 1
#endif

namespace platform::d3dx9 {

#if defined(PLATFORM_D3DX9_FACE_MEASURES)

// Lane l for face l: the squared length of the face's cross product, its unit normal (0 where
// the cross product has no length) and the cosine at each corner, clamped to -1 .. 1.
struct FaceBlock {
    alignas(16) float lengthSq[4];
    alignas(16) float normal[3][4];
    alignas(16) float cosine[3][4];
};

namespace face_measures {

struct Lanes {
    __m128 x, y, z;
};

inline Lanes Minus(const Lanes& a, const Lanes& b) {
    return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}

inline __m128 LengthSqOf(const Lanes& v) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, v.x), _mm_mul_ps(v.y, v.y)), _mm_mul_ps(v.z, v.z));
}

// Unit: v / |v|, or 0 where |v| is 0.
inline Lanes UnitOf(const Lanes& v) {
    const __m128 length = _mm_sqrt_ps(LengthSqOf(v));
    const __m128 keep = _mm_cmpneq_ps(length, _mm_setzero_ps());
    return {_mm_and_ps(keep, _mm_div_ps(v.x, length)), _mm_and_ps(keep, _mm_div_ps(v.y, length)),
            _mm_and_ps(keep, _mm_div_ps(v.z, length))};
}

} // namespace face_measures

// The four faces whose corners follow each other at corners (12 vertex numbers);
// positionOf(vertex) gives a vertex's position.
template <class Corner, class PositionOf>
inline void MeasureFaces(const Corner* corners, const PositionOf& positionOf, FaceBlock* out) {
    using face_measures::Lanes;
    Lanes p[3];
    for (int c = 0; c < 3; ++c) {
        const D3DXVECTOR3& a = positionOf(corners[c]);
        const D3DXVECTOR3& b = positionOf(corners[3 + c]);
        const D3DXVECTOR3& d = positionOf(corners[6 + c]);
        const D3DXVECTOR3& e = positionOf(corners[9 + c]);
        p[c] = {_mm_setr_ps(a.x, b.x, d.x, e.x), _mm_setr_ps(a.y, b.y, d.y, e.y),
                _mm_setr_ps(a.z, b.z, d.z, e.z)};
    }
    const Lanes e1 = face_measures::Minus(p[1], p[0]), e2 = face_measures::Minus(p[2], p[0]);
    const Lanes n = {_mm_sub_ps(_mm_mul_ps(e1.y, e2.z), _mm_mul_ps(e1.z, e2.y)),
                     _mm_sub_ps(_mm_mul_ps(e1.z, e2.x), _mm_mul_ps(e1.x, e2.z)),
                     _mm_sub_ps(_mm_mul_ps(e1.x, e2.y), _mm_mul_ps(e1.y, e2.x))};
    _mm_store_ps(out->lengthSq, face_measures::LengthSqOf(n));
    const Lanes unit = face_measures::UnitOf(n);
    _mm_store_ps(out->normal[0], unit.x);
    _mm_store_ps(out->normal[1], unit.y);
    _mm_store_ps(out->normal[2], unit.z);
    const Lanes edge[3] = {face_measures::UnitOf(e1), face_measures::UnitOf(face_measures::Minus(p[2], p[1])),
                           face_measures::UnitOf(face_measures::Minus(p[0], p[2]))};
    const __m128 sign = _mm_set1_ps(-0.f), low = _mm_set1_ps(-1.f), high = _mm_set1_ps(1.f);
    for (int k = 0; k < 3; ++k) {
        const Lanes& a = edge[k];
        const Lanes& back = edge[(k + 2) % 3];
        const Lanes b = {_mm_xor_ps(back.x, sign), _mm_xor_ps(back.y, sign), _mm_xor_ps(back.z, sign)};
        const __m128 dot =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
        // std::clamp: below -1 gives -1, above 1 gives 1, anything else (NaN included) itself.
        const __m128 below = _mm_cmplt_ps(dot, low), above = _mm_cmplt_ps(high, dot);
        __m128 c = _mm_or_ps(_mm_and_ps(above, high), _mm_andnot_ps(above, dot));
        c = _mm_or_ps(_mm_and_ps(below, low), _mm_andnot_ps(below, c));
        _mm_store_ps(out->cosine[k], c);
    }
}

#endif

} // namespace platform::d3dx9
