// Polygons with holes: planar contours tessellated by the GLU tessellator into triangles that take
// the constructor's current attributes.
//
// The tessellator calls back from C: nothing may unwind through it, so the callbacks catch what
// they throw and report it after the polygon ends. Only whole triangles enter the constructor; an
// error the tessellator reports (or running out of memory) undoes the whole polygon.
#include "engine/scene/model_constructor.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

// The vertex data handed to the tessellator: the input position and texture coordinate.
struct TessRecord {
    float x, y, z, u, v;
};

// Keeps axis-aligned polygons away from projections the tessellator finds degenerate.
const D3DXMATRIX& Rotation() {
    static const D3DXMATRIX rotation = [] {
        D3DXMATRIX m;
        const D3DXVECTOR3 axis(0.73f, 0.61f, 0.33f);
        D3DXMatrixRotationAxis(&m, &axis, 43.2f);
        return m;
    }();
    return rotation;
}

void Rotate(const D3DXMATRIX& m, double x, double y, double z, double out[3]) {
    out[0] = x * m._11 + y * m._21 + z * m._31;
    out[1] = x * m._12 + y * m._22 + z * m._32;
    out[2] = x * m._13 + y * m._23 + z * m._33;
}

struct Tessellation {
    ModelConstructor_* constructor = nullptr;
    std::deque<TessRecord> combined; // records the combine step makes; stable addresses
    ConstructorVertex pending[3] = {};
    int pendingCount = 0; // an unfinished triangle stays here and is dropped at the end
    bool failed = false;
    bool outOfMemory = false;
};

void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {} // asks the tessellator for separate triangles only

void GLAPIENTRY OnVertex(void* vertexData, void* polygonData) {
    auto* t = static_cast<Tessellation*>(polygonData);
    if (t->failed) return;
    const auto* record = static_cast<const TessRecord*>(vertexData);
    try {
        t->pending[t->pendingCount++] = t->constructor->MakeVertex(&record->x, &record->u);
        if (t->pendingCount < 3) return;
        t->pendingCount = 0;
        if (t->constructor->reverseWinding) std::swap(t->pending[0], t->pending[2]);
        t->constructor->CompleteTriangle(t->pending[0], t->pending[1], t->pending[2]);
    } catch (...) {
        t->failed = true;
        t->outOfMemory = true;
    }
}

void GLAPIENTRY OnCombine(GLdouble[3], void* data[4], GLfloat weight[4], void** out, void* polygonData) {
    auto* t = static_cast<Tessellation*>(polygonData);
    // Position and texture coordinate both come from the weighted neighbours; the rotated
    // coordinates the tessellator computed are not used.
    TessRecord sum{0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const auto* r = static_cast<const TessRecord*>(data[i]);
        if (!r) continue;
        sum.x += r->x * weight[i];
        sum.y += r->y * weight[i];
        sum.z += r->z * weight[i];
        sum.u += r->u * weight[i];
        sum.v += r->v * weight[i];
    }
    try {
        t->combined.push_back(sum);
        *out = &t->combined.back();
    } catch (...) {
        t->failed = true;
        t->outOfMemory = true;
        *out = data[0]; // the tessellator needs some vertex; the polygon is undone anyway
    }
}

void GLAPIENTRY OnError(GLenum, void* polygonData) {
    static_cast<Tessellation*>(polygonData)->failed = true;
}

template <class F> _GLUfuncptr Callback(F f) {
    return reinterpret_cast<_GLUfuncptr>(f);
}

struct TessellatorDeleter {
    void operator()(GLUtesselator* tess) const { gluDeleteTess(tess); }
};

// The common steps once every point has its record: records[i] belongs to point i, tess[i] is the
// position the tessellator is given (three floats).
HRESULT Tessellate(ModelConstructor_& constructor, std::vector<TessRecord>& records,
                   const std::vector<float>& tessPoints, UINT contourCount, const UINT* contourSizes,
                   BYTE keepOrientation) {
    for (const float c : tessPoints)
        if (!std::isfinite(c)) return E_FAIL;
    for (const TessRecord& r : records)
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) return E_FAIL;

    std::unique_ptr<GLUtesselator, TessellatorDeleter> tess(gluNewTess());
    if (!tess) return E_FAIL;
    gluTessProperty(tess.get(), GLU_TESS_TOLERANCE, 1e-5);
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE,
                    contourCount == 1 ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_POSITIVE);
    gluTessProperty(tess.get(), GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, Callback(&OnEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, Callback(&OnVertex));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, Callback(&OnCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, Callback(&OnError));

    Tessellation state;
    state.constructor = &constructor;

    // The outline's edges are measured for the part's direction (texture coordinate (0, 0)).
    const float zero[2] = {0, 0};
    if (contourSizes[0] > 0) {
        ConstructorVertex previous = constructor.MakeVertex(&records[contourSizes[0] - 1].x, zero);
        for (UINT i = 0; i < contourSizes[0]; ++i) {
            const ConstructorVertex next = constructor.MakeVertex(&records[i].x, zero);
            constructor.MeasureEdge(previous, next);
            previous = next;
        }
    }

    const D3DXMATRIX& m = Rotation();
    const size_t total = records.size();
    // The coordinates must live until the polygon ends.
    std::vector<GLdouble> coords(total * 3);
    for (size_t i = 0; i < total; ++i)
        Rotate(m, double{tessPoints[i * 3]} - tessPoints[0], double{tessPoints[i * 3 + 1]} - tessPoints[1],
               double{tessPoints[i * 3 + 2]} - tessPoints[2], &coords[i * 3]);

    gluTessBeginPolygon(tess.get(), &state);
    size_t first = 0;
    for (UINT c = 0; c < contourCount; ++c) {
        const size_t size = contourSizes[c];
        const size_t begin = first;
        first += size;
        if (size < 3) continue;
        bool reverse = false;
        if (!keepOrientation && contourCount > 1) {
            double twiceArea = 0;
            double prev[3];
            const TessRecord& last = records[begin + size - 1];
            Rotate(m, last.x, last.y, last.z, prev);
            for (size_t i = begin; i < begin + size; ++i) {
                double cur[3];
                Rotate(m, records[i].x, records[i].y, records[i].z, cur);
                twiceArea += prev[0] * cur[1] - cur[0] * prev[1];
                std::copy_n(cur, 3, prev);
            }
            reverse = c == 0 ? twiceArea < 0 : twiceArea > 0;
        }
        gluTessBeginContour(tess.get());
        for (size_t k = 0; k < size; ++k) {
            const size_t i = reverse ? begin + size - 1 - k : begin + k;
            gluTessVertex(tess.get(), &coords[i * 3], &records[i]);
        }
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    if (state.outOfMemory) return E_OUTOFMEMORY;
    return state.failed ? E_FAIL : S_OK;
}

// The sum of the contour sizes, or -1 when the counts cannot describe an array.
int64_t TotalPoints(UINT contourCount, const UINT* contourSizes) {
    uint64_t total = 0;
    for (UINT c = 0; c < contourCount; ++c)
        total += contourSizes[c];
    return total > 0x10000000 ? -1 : static_cast<int64_t>(total);
}

} // namespace

HRESULT ModelConstructor_::AddPolygon(const float* points, UINT contourCount, const UINT* contourSizes,
                                      BYTE keepOrientation, const float* texCoords, const float* tessPoints) {
    if (contourCount == 0) return S_OK;
    if (!points || !contourSizes) return E_FAIL;
    const int64_t total = TotalPoints(contourCount, contourSizes);
    if (total < 0) return E_OUTOFMEMORY;
    std::vector<TessRecord> records(static_cast<size_t>(total));
    for (size_t i = 0; i < records.size(); ++i) {
        const float* p = points + i * 3;
        records[i] = {p[0], p[1], p[2], texCoords ? texCoords[i * 2] : p[0],
                      texCoords ? texCoords[i * 2 + 1] : 1.0f - p[1]};
    }
    const float* source = tessPoints ? tessPoints : points;
    const std::vector<float> tess(source, source + records.size() * 3);
    return Tessellate(*this, records, tess, contourCount, contourSizes, keepOrientation);
}

HRESULT ModelConstructor_::AddPolygon2D(const float* points, float z, const UINT* contourSizes,
                                        UINT contourCount, BYTE keepOrientation, const float* texCoords) {
    if (contourCount == 0) return S_OK;
    if (!points || !contourSizes) return E_FAIL;
    const int64_t total = TotalPoints(contourCount, contourSizes);
    if (total < 0) return E_OUTOFMEMORY;
    std::vector<TessRecord> records(static_cast<size_t>(total));
    std::vector<float> tess(records.size() * 3);
    for (size_t i = 0; i < records.size(); ++i) {
        const float* p = points + i * 2;
        records[i] = {p[0], p[1], z, texCoords ? texCoords[i * 2] : p[0],
                      texCoords ? texCoords[i * 2 + 1] : 1.0f - p[1]};
        tess[i * 3] = p[0], tess[i * 3 + 1] = p[1], tess[i * 3 + 2] = z;
    }
    return Tessellate(*this, records, tess, contourCount, contourSizes, keepOrientation);
}

HRESULT ModelConstructorAddPolygonEx(ModelConstructor_* constructor, const float* points, UINT pointCount,
                                     UINT contourCount, const UINT* contourSizes, BYTE keepOrientation,
                                     const float* texCoords, const float* tessPoints) {
    if (!constructor) return E_INVALIDARG;
    if (contourCount && contourSizes) {
        uint64_t total = 0;
        for (UINT c = 0; c < contourCount; ++c)
            total += contourSizes[c];
        if (total > pointCount) return E_INVALIDARG;
    }
    return GuardedAdd(*constructor, [&] {
        return constructor->AddPolygon(points, contourCount, contourSizes, keepOrientation, texCoords,
                                       tessPoints);
    });
}

HRESULT ModelConstructorAddPolygon(ModelConstructor_* constructor, const float* points, UINT count,
                                   const float* texCoords) {
    if (!constructor) return E_INVALIDARG;
    return GuardedAdd(*constructor,
                      [&] { return constructor->AddPolygon(points, 1, &count, 1, texCoords, nullptr); });
}
