// D3DX vector, plane and colour functions.
#include "platform/d3dx9/d3dx9math.h"

#include <algorithm>
#include <cmath>

namespace {

// The weights depend on s alone, so the 2D, 3D and 4D Hermite functions each compute one set and
// apply it to all their components.
struct Hermite {
    float h1, h2, h3, h4; // weights of v1, t1, v2, t2
};

// Cubic Hermite basis for s running from 0 at v1 to 1 at v2. At s = 0 the weights are 1, 0, 0, 0
// and at s = 1 they are 0, 0, 1, 0, so the curve passes through both end points. At s = 0.5 they
// are 0.5, 0.125, 0.5, -0.125. h1 and h3 add up to 1 for any s, and s is not clamped.
Hermite HermiteWeights(float s) {
    const float s2 = s * s, s3 = s2 * s;
    return {2.f * s3 - 3.f * s2 + 1.f, s3 - 2.f * s2 + s, -2.f * s3 + 3.f * s2, s3 - s2};
}

} // namespace

// --- 2D

float D3DXVec2Length(const D3DXVECTOR2* v) {
    return std::sqrt(v->x * v->x + v->y * v->y);
}
float D3DXVec2LengthSq(const D3DXVECTOR2* v) {
    return v->x * v->x + v->y * v->y;
}
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return a->x * b->x + a->y * b->y;
}
// The z component of the 3D cross product of a and b. It is positive when b lies counter-clockwise
// from a with y pointing up: (1, 0) and (0, 1) give 1, swapped they give -1, and parallel vectors
// give 0.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    return a->x * b->y - a->y * b->x;
}

D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    *out = {a->x + b->x, a->y + b->y};
    return out;
}
D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    *out = {a->x - b->x, a->y - b->y};
    return out;
}
// Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
// std::min returns its first argument when the comparison is false, so a NaN in a is kept while a
// NaN in b is dropped.
D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    *out = {std::min(a->x, b->x), std::min(a->y, b->y)};
    return out;
}
D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
    *out = {std::max(a->x, b->x), std::max(a->y, b->y)};
    return out;
}
D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s) {
    *out = {v->x * s, v->y * s};
    return out;
}
// s is not clamped, so values outside 0 to 1 extrapolate: from 2 to 6, s = 0.25 gives 3 and s =
// 1.5 gives 8. At s = 0 finite inputs give a back exactly, while at s = 1 rounding may leave the
// result slightly off b.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s) {
    *out = {a->x + s * (b->x - a->x), a->y + s * (b->y - a->y)};
    return out;
}
// A zero vector yields zero instead of the NaNs that 0 / 0 would give. For example (3, 4) has
// length 5 and becomes (0.6, 0.8).
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
    const float len = D3DXVec2Length(v);
    *out = len == 0.f ? D3DXVECTOR2(0.f, 0.f) : D3DXVECTOR2(v->x / len, v->y / len);
    return out;
}
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* v1, const D3DXVECTOR2* t1,
                             const D3DXVECTOR2* v2, const D3DXVECTOR2* t2, float s) {
    const Hermite h = HermiteWeights(s);
    *out = {h.h1 * v1->x + h.h2 * t1->x + h.h3 * v2->x + h.h4 * t2->x,
            h.h1 * v1->y + h.h2 * t1->y + h.h3 * v2->y + h.h4 * t2->y};
    return out;
}
// Treats v as the row vector (x, y, 0, 1) multiplied by m: the third row drops out and the fourth,
// the translation, is added whole.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    const float x = v->x, y = v->y;
    *out = {x * m->_11 + y * m->_21 + m->_41, x * m->_12 + y * m->_22 + m->_42,
            x * m->_13 + y * m->_23 + m->_43, x * m->_14 + y * m->_24 + m->_44};
    return out;
}
// Transforms a point and divides by the resulting w, which projects it back to w = 1. With an
// affine matrix w is 1 and the division changes nothing; a w of 0 gives infinities or NaNs, as it
// is not tested.
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec2Transform(&r, v, m);
    *out = {r.x / r.w, r.y / r.w};
    return out;
}
// Transforms a direction: the translation row is left out and there is no division by w. The
// result is not normalised, so a scaling matrix changes its length.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
    const float x = v->x, y = v->y;
    *out = {x * m->_11 + y * m->_21, x * m->_12 + y * m->_22};
    return out;
}

// --- 3D

float D3DXVec3Length(const D3DXVECTOR3* v) {
    return std::sqrt(D3DXVec3LengthSq(v));
}
float D3DXVec3LengthSq(const D3DXVECTOR3* v) {
    return v->x * v->x + v->y * v->y + v->z * v->z;
}
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// The braces build a complete temporary before the assignment, so out may be the same vector as a
// or b; writing x straight into out would spoil the later components. The order matters: x cross y
// is z, y cross x is -z.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    return out;
}
D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = {a->x + b->x, a->y + b->y, a->z + b->z};
    return out;
}
D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = {a->x - b->x, a->y - b->y, a->z - b->z};
    return out;
}
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = {std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z)};
    return out;
}
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = {std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z)};
    return out;
}
D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
    *out = {v->x * s, v->y * s, v->z * s};
    return out;
}
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
    *out = {a->x + s * (b->x - a->x), a->y + s * (b->y - a->y), a->z + s * (b->z - a->z)};
    return out;
}
// Zero length is handled as in the 2D version. D3DXPlaneFromPoints depends on this: three points
// on one line give a zero normal there, not NaNs.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
    const float len = D3DXVec3Length(v);
    *out = len == 0.f ? D3DXVECTOR3(0.f, 0.f, 0.f) : D3DXVECTOR3(v->x / len, v->y / len, v->z / len);
    return out;
}
D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* t1,
                             const D3DXVECTOR3* v2, const D3DXVECTOR3* t2, float s) {
    const Hermite h = HermiteWeights(s);
    *out = {h.h1 * v1->x + h.h2 * t1->x + h.h3 * v2->x + h.h4 * t2->x,
            h.h1 * v1->y + h.h2 * t1->y + h.h3 * v2->y + h.h4 * t2->y,
            h.h1 * v1->z + h.h2 * t1->z + h.h3 * v2->z + h.h4 * t2->z};
    return out;
}
// The row vector (x, y, z, 1) times m, with w kept in the result. D3DXVec3TransformCoord builds on
// it and does the division.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const float x = v->x, y = v->y, z = v->z;
    *out = {x * m->_11 + y * m->_21 + z * m->_31 + m->_41, x * m->_12 + y * m->_22 + z * m->_32 + m->_42,
            x * m->_13 + y * m->_23 + z * m->_33 + m->_43, x * m->_14 + y * m->_24 + z * m->_34 + m->_44};
    return out;
}
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    // The four-component result needs its own storage: out holds only three floats, and w is
    // needed for each of the divisions.
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    *out = {r.x / r.w, r.y / r.w, r.z / r.w};
    return out;
}
// Uses just the upper 3x3 part, so translation has no effect. Under non-uniform scaling a surface
// normal stays perpendicular only if m is the inverse transpose of the matrix that moves the
// points; the caller has to supply it and normalise afterwards if unit length matters.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    const float x = v->x, y = v->y, z = v->z;
    *out = {x * m->_11 + y * m->_21 + z * m->_31, x * m->_12 + y * m->_22 + z * m->_32,
            x * m->_13 + y * m->_23 + z * m->_33};
    return out;
}

namespace {
// Shared loop of the array transforms. Strides are in bytes, not elements, so the vectors may sit
// inside larger vertex records; with a stride of 32, element 3 starts 96 bytes in. When n is 0
// nothing is touched and out is still returned.
template <class Out, class In, class F>
Out* ForArray(Out* out, UINT outStride, const In* in, UINT inStride, UINT n, F f) {
    for (UINT i = 0; i < n; ++i) {
        // Stepping through BYTE pointers makes the stride count in bytes, and widening i first
        // keeps the product from being cut to 32 bits where size_t is larger.
        auto* o = reinterpret_cast<Out*>(reinterpret_cast<BYTE*>(out) + static_cast<size_t>(i) * outStride);
        const auto* v = reinterpret_cast<const In*>(reinterpret_cast<const BYTE*>(in) +
                                                    static_cast<size_t>(i) * inStride);
        f(o, v);
    }
    return out;
}
} // namespace

// Each output element is a four-float vector, so outStride must be at least 16 for the results not
// to overlap, even if the input is packed at 12.
D3DXVECTOR4* D3DXVec3TransformArray(D3DXVECTOR4* out, UINT outStride, const D3DXVECTOR3* v, UINT vStride,
                                    const D3DXMATRIX* m, UINT n) {
    return ForArray(out, outStride, v, vStride, n,
                    [&](D3DXVECTOR4* o, const D3DXVECTOR3* i) { D3DXVec3Transform(o, i, m); });
}
// Every element gets its own division by w, since under a perspective matrix w differs from point
// to point.
D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* out, UINT outStride, const D3DXVECTOR3* v, UINT vStride,
                                         const D3DXMATRIX* m, UINT n) {
    return ForArray(out, outStride, v, vStride, n,
                    [&](D3DXVECTOR3* o, const D3DXVECTOR3* i) { D3DXVec3TransformCoord(o, i, m); });
}
D3DXVECTOR3* D3DXVec3TransformNormalArray(D3DXVECTOR3* out, UINT outStride, const D3DXVECTOR3* v,
                                          UINT vStride, const D3DXMATRIX* m, UINT n) {
    return ForArray(out, outStride, v, vStride, n,
                    [&](D3DXVECTOR3* o, const D3DXVECTOR3* i) { D3DXVec3TransformNormal(o, i, m); });
}

namespace {
// Builds world * view * projection. Vectors are rows multiplied from the left, so the matrix
// applied first stands first. Null matrices are skipped, which amounts to the identity, and with
// all three null the result is the identity.
D3DXMATRIX Combined(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // m is both an operand and the target of the multiplication, so this relies on
    // D3DXMatrixMultiply accepting the same matrix for both.
    for (const D3DXMATRIX* f : {world, view, projection})
        if (f) D3DXMatrixMultiply(&m, &m, f);
    return m;
}
} // namespace

// Takes a point from object space to the screen: the combined matrix and division by w give
// normalised coordinates, which the viewport then scales and shifts. With a null viewport the
// normalised coordinates are returned.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* vp,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    const D3DXMATRIX m = Combined(projection, view, world);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, v, &m);
    if (vp) {
        // Maps -1..1 to the viewport's width: with X = 0 and Width = 640, -1 gives 0, 0 gives 320
        // and 1 gives 640.
        p.x = vp->X + (1.f + p.x) * vp->Width / 2.f;
        // Screen y grows downwards, hence the minus sign: with Y = 0 and Height = 480, p.y = 1
        // lands on 0 and p.y = -1 on 480.
        p.y = vp->Y + (1.f - p.y) * vp->Height / 2.f;
        p.z = vp->MinZ + p.z * (vp->MaxZ - vp->MinZ);
    }
    *out = p;
    return out;
}

// The reverse of D3DXVec3Project: it undoes the viewport first, then applies the inverse of the
// same combined matrix. The viewport must have a non-zero size and MaxZ different from MinZ, as
// each is divided by.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* vp,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view,
                               const D3DXMATRIX* world) {
    D3DXMATRIX m = Combined(projection, view, world);
    // A combined matrix without an inverse ends the call with null, and out keeps its previous
    // contents.
    if (!D3DXMatrixInverse(&m, nullptr, &m)) return nullptr;
    D3DXVECTOR3 p = *v;
    if (vp) {
        // Solves the projection formula for p.x: with X = 0 and Width = 640, 320 gives 2 * 320 /
        // 640 - 1 = 0.
        p.x = 2.f * (p.x - vp->X) / vp->Width - 1.f;
        p.y = 1.f - 2.f * (p.y - vp->Y) / vp->Height;
        p.z = (p.z - vp->MinZ) / (vp->MaxZ - vp->MinZ);
    }
    // The division by w is needed here too, because the inverse of a perspective matrix generally
    // gives a w other than 1.
    D3DXVec3TransformCoord(out, &p, &m);
    return out;
}

// --- 4D

float D3DXVec4Length(const D3DXVECTOR4* v) {
    return std::sqrt(D3DXVec4LengthSq(v));
}
float D3DXVec4LengthSq(const D3DXVECTOR4* v) {
    return v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w;
}
float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}
D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    *out = *a + *b;
    return out;
}
D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    *out = *a - *b;
    return out;
}
D3DXVECTOR4* D3DXVec4Minimize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    *out = {std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z), std::min(a->w, b->w)};
    return out;
}
D3DXVECTOR4* D3DXVec4Maximize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    *out = {std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z), std::max(a->w, b->w)};
    return out;
}
D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* out, const D3DXVECTOR4* v, float s) {
    *out = *v * s;
    return out;
}
D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float s) {
    *out = {a->x + s * (b->x - a->x), a->y + s * (b->y - a->y), a->z + s * (b->z - a->z),
            a->w + s * (b->w - a->w)};
    return out;
}
// w counts towards the length like the other components; this is a plain 4D normalisation, not a
// division by w.
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v) {
    const float len = D3DXVec4Length(v);
    *out = len == 0.f ? D3DXVECTOR4(0.f, 0.f, 0.f, 0.f) : *v / len;
    return out;
}
D3DXVECTOR4* D3DXVec4Hermite(D3DXVECTOR4* out, const D3DXVECTOR4* v1, const D3DXVECTOR4* t1,
                             const D3DXVECTOR4* v2, const D3DXVECTOR4* t2, float s) {
    const Hermite h = HermiteWeights(s);
    *out = {h.h1 * v1->x + h.h2 * t1->x + h.h3 * v2->x + h.h4 * t2->x,
            h.h1 * v1->y + h.h2 * t1->y + h.h3 * v2->y + h.h4 * t2->y,
            h.h1 * v1->z + h.h2 * t1->z + h.h3 * v2->z + h.h4 * t2->z,
            h.h1 * v1->w + h.h2 * t1->w + h.h3 * v2->w + h.h4 * t2->w};
    return out;
}
// Uses the w of the input, unlike the 2D and 3D versions, which take it as 1. With w = 0 the
// translation row drops out.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    const float x = v->x, y = v->y, z = v->z, w = v->w;
    *out = {
        x * m->_11 + y * m->_21 + z * m->_31 + w * m->_41, x * m->_12 + y * m->_22 + z * m->_32 + w * m->_42,
        x * m->_13 + y * m->_23 + z * m->_33 + w * m->_43, x * m->_14 + y * m->_24 + z * m->_34 + w * m->_44};
    return out;
}

// --- Planes

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}
// Takes v as a point, with w = 1. For a normalised plane the result is the signed distance,
// positive on the side the normal points to.
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}
// Takes v as a direction, with w = 0, so d plays no part; 0 means that v runs parallel to the
// plane.
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

D3DXPLANE* D3DXPlaneScale(D3DXPLANE* out, const D3DXPLANE* p, float s) {
    *out = *p * s;
    return out;
}

// Only the normal (a, b, c) sets the length, but d is divided as well, so the plane stays where it
// is: (0, 0, 2, -4) becomes (0, 0, 1, -2), both describing z = 2.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    const float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    *out = len == 0.f ? D3DXPLANE(0.f, 0.f, 0.f, 0.f) : *p / len;
    return out;
}

// Intersects the infinite line through v1 and v2, not just the segment between them. For the plane
// (0, 0, 1, -2) and a line from (0, 0, 0) to (0, 0, 1), the denominator is 1, t is 2 and the hit
// is (0, 0, 2), beyond v2.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2) {
    const D3DXVECTOR3 dir = *v2 - *v1;
    const float denominator = D3DXPlaneDotNormal(p, &dir);
    // A line parallel to the plane, or one whose two points coincide, has no single intersection.
    // Null is returned and out is not written.
    if (denominator == 0.f) return nullptr;
    const float t = -D3DXPlaneDotCoord(p, v1) / denominator;
    *out = *v1 + dir * t;
    return out;
}

// d is chosen so that the point satisfies the plane equation: the point (0, 0, 5) with normal (0,
// 0, 1) gives d = -5. The normal is taken as it comes and not normalised.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
    *out = {normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal)};
    return out;
}

// The order of the points decides which way the normal faces: (0, 0, 0), (1, 0, 0), (0, 1, 0) give
// (0, 0, 1), and swapping the last two turns it round.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                               const D3DXVECTOR3* v3) {
    const D3DXVECTOR3 e1 = *v2 - *v1, e2 = *v3 - *v1;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXVec3Normalize(&n, &n);
    return D3DXPlaneFromPointNormal(out, v1, &n);
}

// Multiplies the plane as a row vector by m. To move a plane along with points transformed by some
// matrix, pass the inverse transpose of that matrix; the matrix itself fits only where the two are
// equal, as for a pure rotation.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m) {
    const float a = p->a, b = p->b, c = p->c, d = p->d;
    *out = {
        a * m->_11 + b * m->_21 + c * m->_31 + d * m->_41, a * m->_12 + b * m->_22 + c * m->_32 + d * m->_42,
        a * m->_13 + b * m->_23 + c * m->_33 + d * m->_43, a * m->_14 + b * m->_24 + c * m->_34 + d * m->_44};
    return out;
}

// --- Colours

D3DXCOLOR* D3DXColorNegative(D3DXCOLOR* out, const D3DXCOLOR* c) {
    *out = {1.f - c->r, 1.f - c->g, 1.f - c->b, c->a};
    return out;
}
D3DXCOLOR* D3DXColorAdd(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
    *out = *a + *b;
    return out;
}
D3DXCOLOR* D3DXColorSubtract(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
    *out = *a - *b;
    return out;
}
D3DXCOLOR* D3DXColorScale(D3DXCOLOR* out, const D3DXCOLOR* c, float s) {
    *out = *c * s;
    return out;
}
// Multiplies channel by channel, alpha included, without clamping: two half-transparent colours
// give an alpha of 0.25.
D3DXCOLOR* D3DXColorModulate(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b) {
    *out = {a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a};
    return out;
}
D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* a, const D3DXCOLOR* b, float s) {
    *out = {a->r + s * (b->r - a->r), a->g + s * (b->g - a->g), a->b + s * (b->b - a->b),
            a->a + s * (b->a - a->a)};
    return out;
}
