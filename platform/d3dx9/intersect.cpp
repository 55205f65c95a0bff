// Ray intersection with meshes and triangles, bound probes and bounding volumes.
#include "platform/base/entry_guard.h"
#include "platform/d3dx9/mesh_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::d3dx9 {
namespace {

// Tests rays against triangles, meshes, boxes and spheres, and computes bounds for vertex arrays.
// IntersectTriangle is the shared core: D3DXIntersectTri calls it directly, while both mesh
// functions reach it through IntersectFaces, which walks the faces and keeps the nearest hit. Here
// u and v are the weights of the second and third corner, and t counts in lengths of the ray
// direction, which is not normalised. The probes answer only yes or no, and the bounding functions
// read positions at a byte stride from the first one.
struct Hit {
    bool hit;
    float u, v, t;
};

// Moeller-Trumbore in double precision, so that coplanar faces at one distance give one value.
Hit IntersectTriangle(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                      const D3DXVECTOR3& o, const D3DXVECTOR3& d) {
    const double e1[3] = {double(p1.x) - p0.x, double(p1.y) - p0.y, double(p1.z) - p0.z};
    const double e2[3] = {double(p2.x) - p0.x, double(p2.y) - p0.y, double(p2.z) - p0.z};
    const double dir[3] = {d.x, d.y, d.z};
    const double pv[3] = {dir[1] * e2[2] - dir[2] * e2[1], dir[2] * e2[0] - dir[0] * e2[2],
                          dir[0] * e2[1] - dir[1] * e2[0]};
    const double det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
    // Zero when the ray runs parallel to the plane or the triangle has no area. The sign is not
    // tested, so both sides of a triangle can be hit.
    if (det == 0.0) return {false, 0, 0, 0};
    const double inv = 1.0 / det;
    const double tv[3] = {double(o.x) - p0.x, double(o.y) - p0.y, double(o.z) - p0.z};
    const double u = (tv[0] * pv[0] + tv[1] * pv[1] + tv[2] * pv[2]) * inv;
    if (u < 0.0 || u > 1.0) return {false, 0, 0, 0};
    const double qv[3] = {tv[1] * e1[2] - tv[2] * e1[1], tv[2] * e1[0] - tv[0] * e1[2],
                          tv[0] * e1[1] - tv[1] * e1[0]};
    const double v = (dir[0] * qv[0] + dir[1] * qv[1] + dir[2] * qv[2]) * inv;
    // The first corner has the weight 1 - u - v, so a sum above 1 lies beyond the edge between p1
    // and p2. Points exactly on an edge count as hits.
    if (v < 0.0 || u + v > 1.0) return {false, 0, 0, 0};
    const double t = (e2[0] * qv[0] + e2[1] * qv[1] + e2[2] * qv[2]) * inv;
    // Drops triangles behind the origin. With direction (0, 0, 2) and a triangle 10 units ahead, t
    // is 5.
    if (t < 0.0) return {false, 0, 0, 0};
    return {true, static_cast<float>(u), static_cast<float>(v), static_cast<float>(t)};
}

HRESULT IntersectFaces(ID3DXBaseMesh* base, bool subsetOnly, DWORD attribId, const D3DXVECTOR3* pos,
                       const D3DXVECTOR3* dir, BOOL* pHit, DWORD* pFaceIndex, float* pU, float* pV,
                       float* pDist, ID3DXBuffer** ppAllHits, DWORD* pCountOfHits) {
    // Cleared ahead of the argument checks, so the caller finds null here after a failure or a
    // miss.
    if (ppAllHits) *ppAllHits = nullptr;
    Mesh* mesh = AsMesh(base);
    if (!mesh || !pos || !dir || !pHit) return D3DERR_INVALIDCALL;
    MeshView view(*mesh);
    if (!view.ok()) return D3DERR_INVALIDCALL;
    const std::vector<DWORD>& attributes = mesh->attributes();
    std::vector<D3DXINTERSECTINFO> hits;
    D3DXINTERSECTINFO best{0, 0.f, 0.f, std::numeric_limits<float>::infinity()};
    bool any = false;
    DWORD count = 0;
    const DWORD nv = view.numVertices();
    for (DWORD f = 0; f < view.numFaces(); ++f) {
        // Skipping comes before the index check, so a bad index in another subset does not fail
        // the call.
        if (subsetOnly && attributes[f] != attribId) continue;
        const DWORD a = view.Index(f, 0), b = view.Index(f, 1), c = view.Index(f, 2);
        // Guards the Position calls below. Returning here leaves pHit and the other results
        // unwritten.
        if (a >= nv || b >= nv || c >= nv) return D3DERR_INVALIDCALL;
        const Hit h = IntersectTriangle(view.Position(a), view.Position(b), view.Position(c), *pos, *dir);
        if (!h.hit) continue;
        const D3DXINTERSECTINFO info{f, h.u, h.v, h.t};
        // Hits are listed in face order, not by distance.
        if (ppAllHits) hits.push_back(info);
        // Counted whether or not the caller asked for the list.
        ++count;
        if (!any || info.Dist < best.Dist) best = info; // the first one wins a tie
        any = true;
    }
    *pHit = any ? TRUE : FALSE;
    // A miss is still a success: the optional results are set to zero, so pHit has to be read to
    // tell it from a hit on face 0.
    if (pFaceIndex) *pFaceIndex = any ? best.FaceIndex : 0;
    if (pU) *pU = any ? best.U : 0.f;
    if (pV) *pV = any ? best.V : 0.f;
    if (pDist) *pDist = any ? best.Dist : 0.f;
    if (pCountOfHits) *pCountOfHits = count;
    // Without hits no buffer is made and the pointer stays null.
    if (ppAllHits && !hits.empty())
        *ppAllHits = MakeBuffer(hits.data(), hits.size() * sizeof(D3DXINTERSECTINFO));
    return D3D_OK;
}

} // namespace
} // namespace platform::d3dx9

HRESULT WINAPI D3DXIntersect(ID3DXBaseMesh* pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir,
                             BOOL* pHit, DWORD* pFaceIndex, float* pU, float* pV, float* pDist,
                             ID3DXBuffer** ppAllHits, DWORD* pCountOfHits) {
    return platform::GuardEntry([&]() -> HRESULT {
        // With subsetOnly false the attribute id 0 is ignored and all faces are tested.
        return platform::d3dx9::IntersectFaces(pMesh, false, 0, pRayPos, pRayDir, pHit, pFaceIndex, pU, pV,
                                               pDist, ppAllHits, pCountOfHits);
    });
}

HRESULT WINAPI D3DXIntersectSubset(ID3DXBaseMesh* pMesh, DWORD AttribId, const D3DXVECTOR3* pRayPos,
                                   const D3DXVECTOR3* pRayDir, BOOL* pHit, DWORD* pFaceIndex, float* pU,
                                   float* pV, float* pDist, ID3DXBuffer** ppAllHits, DWORD* pCountOfHits) {
    return platform::GuardEntry([&]() -> HRESULT {
        return platform::d3dx9::IntersectFaces(pMesh, true, AttribId, pRayPos, pRayDir, pHit, pFaceIndex, pU,
                                               pV, pDist, ppAllHits, pCountOfHits);
    });
}

// The corners and the ray are required; only the three results may be null. On a miss they keep
// their former values.
BOOL WINAPI D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, float* pU, float* pV,
                             float* pDist) {
    const auto h = platform::d3dx9::IntersectTriangle(*p0, *p1, *p2, *pRayPos, *pRayDir);
    if (!h.hit) return FALSE;
    if (pU) *pU = h.u;
    if (pV) *pV = h.v;
    if (pDist) *pDist = h.t;
    return TRUE;
}

// Clips the ray against the pair of planes of each axis and keeps the common interval [tmin,
// tmax]. tmin starts at 0, so a box behind the origin misses and an origin inside the box hits.
// For a box from 0 to 1 and a ray from x = -1 with direction 2, the x axis gives 0.5 to 1.
BOOL WINAPI D3DXBoxBoundProbe(const D3DXVECTOR3* pMin, const D3DXVECTOR3* pMax,
                              const D3DXVECTOR3* pRayPosition, const D3DXVECTOR3* pRayDirection) {
    double tmin = 0.0, tmax = std::numeric_limits<double>::infinity();
    const float* lo = *pMin;
    const float* hi = *pMax;
    const float* o = *pRayPosition;
    const float* d = *pRayDirection;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these planes never crosses them, so its origin must already lie
        // between them. Dividing by zero could also give NaN for an origin on a plane.
        if (d[axis] == 0.f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return FALSE;
            continue;
        }
        double t1 = (double(lo[axis]) - o[axis]) / d[axis], t2 = (double(hi[axis]) - o[axis]) / d[axis];
        // A negative direction meets the upper plane first.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return FALSE;
    }
    return TRUE;
}

// Puts the ray into the sphere equation, giving a t² + 2 b t + c = 0, and only asks whether a real
// root exists. From (0, 0, -3) along (0, 0, 1) to a unit sphere at the origin: a = 1, b = -3, c =
// 8, and 9 - 8 >= 0 is a hit.
BOOL WINAPI D3DXSphereBoundProbe(const D3DXVECTOR3* pCenter, float Radius, const D3DXVECTOR3* pRayPosition,
                                 const D3DXVECTOR3* pRayDirection) {
    const double oc[3] = {double(pRayPosition->x) - pCenter->x, double(pRayPosition->y) - pCenter->y,
                          double(pRayPosition->z) - pCenter->z};
    const double d[3] = {pRayDirection->x, pRayDirection->y, pRayDirection->z};
    const double c = oc[0] * oc[0] + oc[1] * oc[1] + oc[2] * oc[2] - double(Radius) * Radius;
    if (c <= 0.0) return TRUE; // starts inside
    const double a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double b = oc[0] * d[0] + oc[1] * d[1] + oc[2] * d[2];
    if (a == 0.0 || b > 0.0) return FALSE; // outside and not moving towards the centre
    return b * b - a * c >= 0.0 ? TRUE : FALSE;
}

HRESULT WINAPI D3DXComputeBoundingBox(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                                      D3DXVECTOR3* pMin, D3DXVECTOR3* pMax) {
    if (!pFirstPosition || !pMin || !pMax || NumVertices == 0) return D3DERR_INVALIDCALL;
    const BYTE* p = reinterpret_cast<const BYTE*>(pFirstPosition);
    D3DXVECTOR3 lo, hi, v;
    // Starting from the first vertex avoids sentinel values; a single vertex gives equal corners.
    // Copying with memcpy allows strides that leave the floats unaligned.
    std::memcpy(&lo, p, sizeof lo);
    hi = lo;
    for (DWORD i = 1; i < NumVertices; ++i) {
        std::memcpy(&v, p + static_cast<size_t>(i) * dwStride, sizeof v);
        // D3DXVec3Minimize and D3DXVec3Maximize, written out for the loop.
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    *pMin = lo;
    *pMax = hi;
    return D3D_OK;
}

// Takes the average of the vertices as centre and the farthest vertex as radius, in two passes.
// This encloses the points but need not be the smallest sphere: x values 0, 0, 0, 4 give centre 1
// and radius 3, where 2 would do.
HRESULT WINAPI D3DXComputeBoundingSphere(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                                         D3DXVECTOR3* pCenter, float* pRadius) {
    if (!pFirstPosition || !pCenter || !pRadius || NumVertices == 0) return D3DERR_INVALIDCALL;
    const BYTE* p = reinterpret_cast<const BYTE*>(pFirstPosition);
    // Summed in double so that late vertices of a large mesh are not rounded away.
    double sum[3] = {0, 0, 0};
    D3DXVECTOR3 v;
    for (DWORD i = 0; i < NumVertices; ++i) {
        std::memcpy(&v, p + static_cast<size_t>(i) * dwStride, sizeof v);
        sum[0] += v.x, sum[1] += v.y, sum[2] += v.z;
    }
    // Rounded to float before the second pass, so the radius is measured from the very centre that
    // is returned.
    const D3DXVECTOR3 centre(static_cast<float>(sum[0] / NumVertices),
                             static_cast<float>(sum[1] / NumVertices),
                             static_cast<float>(sum[2] / NumVertices));
    float radius = 0.f;
    for (DWORD i = 0; i < NumVertices; ++i) {
        std::memcpy(&v, p + static_cast<size_t>(i) * dwStride, sizeof v);
        const D3DXVECTOR3 d = v - centre;
        radius = std::max(radius, D3DXVec3Length(&d));
    }
    *pCenter = centre;
    *pRadius = radius;
    return D3D_OK;
}
