// The model constructor's state, modes and primitives, and its flat interface.
#include "engine/scene/model_constructor.h"

#include "engine/render/all_globals.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

float Length(const D3DXVECTOR3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Two planes differ when either normal is degenerate, the normals part by more than about 2.6
// degrees or their distances from the origin by more than kSamePlaneDistance.
bool PlanesDiffer(const float* stored, const float* fresh) {
    const D3DXVECTOR3 a(stored[0], stored[1], stored[2]);
    const D3DXVECTOR3 b(fresh[0], fresh[1], fresh[2]);
    const float la = Length(a);
    const float lb = Length(b);
    // A zero-length normal has no direction, and the divisions below would be by zero, so such a
    // plane counts as moved and the mode starts a new part.
    if (la == 0.0f || lb == 0.0f) return true;
    if (D3DXVec3Dot(&a, &b) / (la * lb) < kSamePlaneDot) return true;
    // Dividing d by the normal's length turns it into a distance, so planes of different scale
    // compare correctly: (0, 0, 2, -4) and (0, 0, 1, -2.01) give -2 and -2.01, which differ by
    // 0.01 and stay within the tolerance.
    return std::fabs(stored[3] / la - fresh[3] / lb) > kSamePlaneDistance;
}

} // namespace

// The single zero entry belongs to part 0, the part in force before the first SetMode. MeasureEdge
// and Save index partDirections with current.part, so its size has to stay current.part + 1.
ModelConstructor_::ModelConstructor_() : partDirections(1, D3DXVECTOR3(0, 0, 0)) {
    D3DXMatrixIdentity(&positionMatrix);
    D3DXMatrixIdentity(&textureMatrix);
}

// References are held in three places: one by the current state, one by each face record and one
// by each part entry. Each is released separately, even when all of them name the same material.
ModelConstructor_::~ModelConstructor_() {
    if (current.material) current.material->Release();
    ReleaseFaces();
    ReleaseBuild();
}

// Vertices and faces are emptied together because triangle i owns vertices 3i to 3i + 2. The
// current state keeps its own material reference.
void ModelConstructor_::ReleaseFaces() {
    for (FaceAttributes& face : faces)
        if (face.material) face.material->Release();
    faces.clear();
    vertices.clear();
}

void ModelConstructor_::ReleaseBuild() {
    for (ConstructorPartEntry& entry : partEntries)
        if (entry.material) entry.material->Release();
    partEntries.clear();
    weldedVertices.clear();
    indexList.clear();
}

void ModelConstructor_::SetMaterial(Material_* material) {
    // The new reference first: the material may be the one held now.
    if (material) material->AddRef();
    // Only the current state's reference goes here; triangles stored earlier hold their own and
    // keep the old material.
    if (current.material) current.material->Release();
    current.material = material;
}

ConstructorVertex ModelConstructor_::MakeVertex(const float* position, const float* texCoord) const {
    // The default texture coordinate comes from the position as given, before the callback or a
    // matrix changes it: the point (2, 0.25, 5) gets u = 2 and v = 0.75.
    ConstructorVertex v{position[0], position[1], position[2], texCoord ? texCoord[0] : position[0],
                        texCoord ? texCoord[1] : 1.0f - position[1]};
    // The callback receives x, y, z and u, v as two runs of floats inside the vertex, so the field
    // order of ConstructorVertex matters. The early return leaves both matrices unapplied even
    // when they are in use.
    if (vertexCallback) {
        vertexCallback(callbackData, &v.x, &v.u);
        return v;
    }
    if (usePositionMatrix) {
        const D3DXVECTOR3 in(v.x, v.y, v.z);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &in, &positionMatrix);
        v.x = out.x, v.y = out.y, v.z = out.z;
    }
    if (useTextureMatrix) {
        const D3DXVECTOR2 in(v.u, v.v);
        D3DXVECTOR2 out;
        D3DXVec2TransformCoord(&out, &in, &textureMatrix);
        v.u = out.x, v.v = out.y;
    }
    return v;
}

void ModelConstructor_::CompleteTriangle(const ConstructorVertex& a, const ConstructorVertex& b,
                                         const ConstructorVertex& c) {
    // Either list may throw while growing. AddRef comes last, so a reference is taken only once a
    // record exists to release it; if the second append throws, the three surplus vertices are cut
    // off by Restore.
    vertices.insert(vertices.end(), {a, b, c});
    faces.push_back(current);
    if (current.material) current.material->AddRef();
}

void ModelConstructor_::MeasureEdge(const ConstructorVertex& from, const ConstructorVertex& to) {
    const D3DXVECTOR3 edge(to.x - from.x, to.y - from.y, to.z - from.z);
    const float squared = D3DXVec3Dot(&edge, &edge);
    // Squared lengths order edges as lengths do, without a root. The comparison is strict, so the
    // first of equally long edges stays: after (3, 4, 0) with 25, an edge (0, 5, 0) changes
    // nothing.
    if (squared > longestEdge) {
        partDirections[current.part] = edge;
        longestEdge = squared;
    }
}

void ModelConstructor_::SetMode(int32_t codeA, int32_t codeB, const float* mirrorPlane,
                                const float* cullingPlane, BYTE join) {
    // A join needs the same planes present as well as equal codes: a culling plane given now but
    // absent before starts a new part even with join 1.
    bool joinable = join == 1 && codeA == current.codeA && codeB == current.codeB &&
                    (mirrorPlane != nullptr) == (current.hasMirrorPlane != 0) &&
                    (cullingPlane != nullptr) == (current.hasCullingPlane != 0);
    // The planes are worked out in copies, so the current state stays intact until the last step
    // that can throw has passed.
    float planes[2][4];
    std::copy_n(current.mirrorPlane, 4, planes[0]);
    std::copy_n(current.cullingPlane, 4, planes[1]);
    const float* given[2] = {mirrorPlane, cullingPlane};
    for (int i = 0; i < 2; ++i) {
        if (!given[i]) continue;
        // The plane through the vertex pipeline: its foot point and the tip of its normal.
        const D3DXVECTOR3 n(given[i][0], given[i][1], given[i][2]);
        // This point lies on the plane when the normal has unit length. For (0, 0, 1, -2) the foot
        // is (0, 0, 2) and the tip (0, 0, 3); a matrix moving z by 5 gives 7 and 8, hence the
        // normal (0, 0, 1) and d = -7.
        const D3DXVECTOR3 p = n * -given[i][3];
        const D3DXVECTOR3 q = p + n;
        const ConstructorVertex pv = MakeVertex(p, nullptr);
        const ConstructorVertex qv = MakeVertex(q, nullptr);
        const D3DXVECTOR3 foot(pv.x, pv.y, pv.z);
        const D3DXVECTOR3 tip(qv.x, qv.y, qv.z);
        D3DXVECTOR3 normal = tip - foot;
        // A scaling matrix or the callback can change the distance between foot and tip, so the
        // normal is brought back to unit length before d is derived from it.
        D3DXVec3Normalize(&normal, &normal);
        const float transformed[4] = {normal.x, normal.y, normal.z, -D3DXVec3Dot(&normal, &foot)};
        // Since the stored plane is kept, later joins are compared with that same plane, and many
        // small moves cannot add up unnoticed.
        if (joinable && !PlanesDiffer(planes[i], transformed)) continue; // the stored plane stays
        joinable = false;
        std::copy_n(transformed, 4, planes[i]);
    }
    // Growing the list may throw, and no checkpoint covers a mode change. Done first, a failure
    // leaves part number, codes and planes as they were.
    if (!joinable) partDirections.emplace_back(0.0f, 0.0f, 0.0f); // before anything changes

    current.codeA = codeA;
    current.codeB = codeB;
    // An absent plane leaves its old numbers in the array; this flag alone tells whether they
    // count.
    current.hasMirrorPlane = mirrorPlane ? 1 : 0;
    current.hasCullingPlane = cullingPlane ? 1 : 0;
    std::copy_n(planes[0], 4, current.mirrorPlane);
    std::copy_n(planes[1], 4, current.cullingPlane);
    if (joinable) {
        // The part's longest edge carries on across the join, so its direction is chosen over all
        // of its sharing groups.
        ++current.group;
    } else {
        // The new number is the index of the direction entry appended above. The group number is
        // not reset, and the zeroed length lets the part's first edge of non-zero length set the
        // direction.
        ++current.part;
        longestEdge = 0;
    }
}

HRESULT ModelConstructor_::AddConvexPolygon(const float* points, UINT count, const float* texCoords) {
    // The count is tested before the pointer, so a null array with fewer than three points is
    // still S_OK.
    if (count < 3) return S_OK;
    if (!points) return E_FAIL;
    auto point = [&](UINT i) {
        return MakeVertex(points + size_t{i} * 3, texCoords ? texCoords + size_t{i} * 2 : nullptr);
    };
    // Each point is made once and in order, so an installed callback runs once per point although
    // the fan uses the first point in every triangle.
    const ConstructorVertex first = point(0);
    ConstructorVertex previous = point(1);
    MeasureEdge(first, previous);
    for (UINT i = 2; i < count; ++i) {
        const ConstructorVertex next = point(i);
        if (!reverseWinding) {
            CompleteTriangle(first, previous, next);
            // Only edges of the outline are measured; the fan's inner diagonals do not compete for
            // the part's direction.
            MeasureEdge(previous, next);
        } else {
            // Swapping the outer corners turns the triangle over: points 0 to 3 give 2, 1, 0 and
            // 3, 2, 0 instead of 0, 1, 2 and 0, 2, 3.
            CompleteTriangle(next, previous, first);
            MeasureEdge(next, previous);
        }
        previous = next;
    }
    return S_OK;
}

HRESULT ModelConstructor_::AddIndexedFaces(const float* source, UINT vertexCount, UINT faceCount,
                                           UINT corners, const uint32_t* indices, const float* texCoords) {
    if (faceCount == 0) return S_OK;
    if (!source || !indices || (corners != 3 && corners != 4)) return E_INVALIDARG;
    const size_t total = size_t{faceCount} * corners;
    // With at least one face there are three or more indices, so both iterators can be read. All
    // index checks come before the first triangle is stored.
    const auto [low, high] = std::minmax_element(indices, indices + total);
    if (*high >= vertexCount) return E_INVALIDARG;
    const uint32_t smallest = *low;
    // The table below covers only the range in use: indices from 5000000 to 5000010 need 11 slots,
    // however large the vertex array is.
    if (*high - smallest > kMaxIndexSpan) return E_FAIL;

    // Each source vertex is made once; later corners copy it.
    std::vector<int32_t> made(size_t{*high - smallest} + 1, -1);
    std::vector<ConstructorVertex> madeVertices;
    for (UINT f = 0; f < faceCount; ++f) {
        ConstructorVertex c[4];
        for (UINT j = 0; j < corners; ++j) {
            // Reading the corners backwards also moves a quad's diagonal. Corners 0, 1, 2, 3 give
            // triangles 0, 1, 2 and 3, 0, 2, split along 0-2; reversed they give 3, 2, 1 and 0, 3,
            // 1, split along 1-3.
            const uint32_t s = indices[size_t{f} * corners + (reverseWinding ? corners - 1 - j : j)];
            int32_t& slot = made[s - smallest];
            // Vertices are made at first use, so the callback sees a shared vertex once and an
            // unreferenced one not at all.
            if (slot < 0) {
                madeVertices.push_back(
                    MakeVertex(source + size_t{s} * 3, texCoords ? texCoords + size_t{s} * 2 : nullptr));
                slot = static_cast<int32_t>(madeVertices.size() - 1);
            }
            c[j] = madeVertices[static_cast<size_t>(slot)];
        }
        CompleteTriangle(c[0], c[1], c[2]);
        if (corners == 4) CompleteTriangle(c[3], c[0], c[2]);
        // The modulo adds the closing edge from the last corner to the first; a quad's diagonal is
        // not measured.
        for (UINT j = 0; j < corners; ++j)
            MeasureEdge(c[j], c[(j + 1) % corners]);
    }
    return S_OK;
}

bool ModelConstructor_::IsEmpty() const {
    return faces.empty() && vertices.size() < 3;
}

// Adding only appends, so two sizes are enough to undo it, together with the edge state of the
// current part.
ModelConstructor_::Checkpoint ModelConstructor_::Save() const {
    return {vertices.size(), faces.size(), longestEdge, partDirections[current.part]};
}

// The current part must be the one in force at Save, because the direction is written back to its
// entry. The two lists are cut to their own sizes, as a failed append can leave more vertices than
// the faces account for.
void ModelConstructor_::Restore(const Checkpoint& checkpoint) {
    // Face records hold plain pointers, so shrinking the list would drop these references without
    // releasing them.
    for (size_t i = checkpoint.faceCount; i < faces.size(); ++i)
        if (faces[i].material) faces[i].material->Release();
    faces.resize(checkpoint.faceCount);
    vertices.resize(checkpoint.vertexCount);
    longestEdge = checkpoint.longestEdge;
    partDirections[current.part] = checkpoint.direction;
}

// ---------------------------------------------------------------------------------------------
// Flat interface

HRESULT CreateModelConstructor(ModelConstructor_** constructor) {
    if (!StartedEngine()) return E_FAIL;
    if (!constructor) return E_INVALIDARG;
    *constructor = nullptr;
    // Not new (std::nothrow): the constructor's own members allocate too.
    return platform::GuardEntry([&] {
        *constructor = new ModelConstructor_();
        return S_OK;
    });
}

HRESULT SetModelConstructorMaterial(ModelConstructor_* constructor, Material_* material) {
    if (!constructor) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        constructor->SetMaterial(material);
        return S_OK;
    });
}

namespace {

// These entries pass no mirror plane, so a join through them is refused while the current state
// has one.
HRESULT SetModeGuarded(ModelConstructor_* constructor, int32_t codeA, int32_t codeB,
                       const float* cullingPlane, BYTE join) {
    if (!constructor) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        constructor->SetMode(codeA, codeB, nullptr, cullingPlane, join);
        return S_OK;
    });
}

} // namespace

HRESULT SetModelConstructorMode(ModelConstructor_* constructor, int32_t codeA, BYTE join) {
    // Code B is compared as 0, so joining after a mode with another code B begins a new part.
    return SetModeGuarded(constructor, codeA, 0, nullptr, join);
}

HRESULT SetModelConstructorModeEx(ModelConstructor_* constructor, int32_t codeA, int32_t codeB, BYTE join) {
    return SetModeGuarded(constructor, codeA, codeB, nullptr, join);
}

HRESULT SetModelConstructorModeWithPlane(ModelConstructor_* constructor, int32_t codeA, int32_t codeB,
                                         const float* cullingPlane, BYTE join) {
    return SetModeGuarded(constructor, codeA, codeB, cullingPlane, join);
}

HRESULT ModelConstructorSetFlag(ModelConstructor_* constructor, BYTE reverse) {
    if (!constructor) return E_INVALIDARG;
    // The byte is read while faces are added; triangles already stored keep their winding.
    constructor->reverseWinding = reverse;
    return S_OK;
}

HRESULT ModelConstructorGetFlag(ModelConstructor_* constructor, BYTE* reverse) {
    if (!constructor || !reverse) return E_INVALIDARG;
    *reverse = constructor->reverseWinding;
    return S_OK;
}

HRESULT SetModelConstructorVertexCallback(ModelConstructor_* constructor, VertexCallback callback,
                                          uintptr_t userData) {
    if (!constructor) return E_INVALIDARG;
    // A null callback removes the installed one, and matrices in use apply again. Stored vertices
    // and planes are not made anew.
    constructor->vertexCallback = callback;
    constructor->callbackData = userData;
    return S_OK;
}

HRESULT SetModelConstructorTransforms(ModelConstructor_* constructor, const float* positionMatrix,
                                      const float* textureMatrix) {
    if (!constructor) return E_INVALIDARG;
    if (positionMatrix) std::copy_n(positionMatrix, 16, &constructor->positionMatrix._11);
    if (textureMatrix) std::copy_n(textureMatrix, 16, &constructor->textureMatrix._11);
    // Each call decides both matrices: giving only a texture matrix switches an earlier position
    // matrix off.
    constructor->usePositionMatrix = positionMatrix ? 1 : 0;
    constructor->useTextureMatrix = textureMatrix ? 1 : 0;
    return S_OK;
}

HRESULT ModelConstructorAddConvexPolygon(ModelConstructor_* constructor, const float* points, UINT count,
                                         const float* texCoords) {
    if (!constructor) return E_INVALIDARG;
    // The guard cuts the lists back if the fan fails after some of its triangles were stored.
    return GuardedAdd(*constructor, [&] { return constructor->AddConvexPolygon(points, count, texCoords); });
}

HRESULT ModelConstructorAddIndexedTriangles(ModelConstructor_* constructor, const float* vertices,
                                            UINT vertexCount, const uint32_t* indices, UINT triangleCount,
                                            const float* texCoords) {
    if (!constructor) return E_INVALIDARG;
    return GuardedAdd(*constructor, [&] {
        return constructor->AddIndexedFaces(vertices, vertexCount, triangleCount, 3, indices, texCoords);
    });
}

HRESULT ModelConstructorAddIndexedFaces(ModelConstructor_* constructor, const float* vertices,
                                        UINT vertexCount, const uint32_t* indices, UINT faceCount,
                                        const float* texCoords) {
    if (!constructor) return E_INVALIDARG;
    return GuardedAdd(*constructor, [&] {
        return constructor->AddIndexedFaces(vertices, vertexCount, faceCount, 4, indices, texCoords);
    });
}

HRESULT SetModelConstructorValues(ModelConstructor_* constructor, int32_t first, int32_t second) {
    if (!constructor) return E_INVALIDARG;
    constructor->values[0] = first;
    constructor->values[1] = second;
    return S_OK;
}

HRESULT ModelConstructorIsEmpty(ModelConstructor_* constructor, BYTE* empty) {
    if (!constructor) return E_INVALIDARG;
    if (empty) *empty = constructor->IsEmpty() ? 1 : 0;
    return S_OK;
}
