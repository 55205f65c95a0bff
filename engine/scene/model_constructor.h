// The model constructor: collects geometry piece by piece (convex polygons and indexed faces here;
// polygons with holes, planar point sets and extruded text build on the same primitives), turns
// every piece into triangles at once and stores each triangle with a copy of the current state
// (material, part, sharing group, part codes, planes). CreateModelFromConstructor then sorts,
// welds and groups the triangles into one model and deletes the constructor.
//
// A constructor is not reference counted: one owner creates it, fills it from one thread and hands
// it to CreateModelFromConstructor.
#pragma once

#include "engine/scene/material.h"
#include "platform/base/entry_guard.h"
#include "platform/d3dx9/d3dx9math.h"
#include "platform/gdi/gdi.h"

#include <vector>

class Model_;

// Position and texture coordinate; also the vertex form the model build takes.
struct ConstructorVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(ConstructorVertex) == 20);

// The state stored with every triangle.
struct FaceAttributes {
    Material_* material = nullptr; // one reference held by the constructor
    uint32_t part = 0;
    uint32_t group = 0; // triangles of one part in different groups never share vertices
    int32_t codeA = 0;  // carried per part for the renderer
    int32_t codeB = 0;
    BYTE hasMirrorPlane = 0;
    BYTE hasCullingPlane = 0;
    float mirrorPlane[4] = {}; // a, b, c, d of a x + b y + c z + d = 0
    float cullingPlane[4] = {};
};

// Called for every vertex made, instead of the matrices; may change both in place.
using VertexCallback = void (*)(uintptr_t userData, float* position, float* texCoord);

// An indexed-face call whose indices span more than this fails: it bounds the table of made vertices.
constexpr uint32_t kMaxIndexSpan = 0x100000;
// Corners closer than this in every component (and in one part, material and sharing group) become
// one vertex.
constexpr float kWeldTolerance = 0.00001f;
// A joined mode keeps its plane when the new one is this close (normal dot product, distance).
constexpr float kSamePlaneDot = 0.999f;
constexpr float kSamePlaneDistance = 0.02f;
// Triangles of a planar part: normals at least this close to the first one; shorter cross
// products are skipped.
constexpr float kPlanarPartDot = 0.9999f;
constexpr float kDegenerateNormalLength = 1e-6f;

// One part of the assembled model: the fields the constructor fills; the model build owns the rest.
struct ConstructorPartEntry {
    uint32_t firstTriangle = 0; // in triangles of the index list
    uint32_t triangleCount = 0;
    Material_* material = nullptr; // one reference held by the entry
    int32_t codeA = 0;
    float planarNormal[3] = {}; // unit normal of a planar part, else zero
    int32_t codeB = 0;
    uint32_t sourceIndex = 0;         // the constructor's part number
    int32_t groupWords[2] = {-1, -1}; // none
    float principalDirection[3] = {}; // unit length or zero
    float cullingPlane[4] = {};       // the renderer skips the part when the eye is behind it
    float mirrorPlane[4] = {};        // reflections
    BYTE hasCullingPlane = 0;
    BYTE hasMirrorPlane = 0;
};

class ModelConstructor_ {
public:
    ModelConstructor_();
    // Releases every material reference it holds.
    virtual ~ModelConstructor_();
    ModelConstructor_(const ModelConstructor_&) = delete;
    ModelConstructor_& operator=(const ModelConstructor_&) = delete;

    // Stores the material with a reference of its own (null for none).
    void SetMaterial(Material_* material);
    // The following triangles get the codes and planes (each plane may be null). With join 1,
    // equal codes, the same planes present and planes that did not move, they stay in the current
    // part in a new sharing group; otherwise a new part begins. Planes pass through the vertex
    // callback or matrices in force now.
    void SetMode(int32_t codeA, int32_t codeB, const float* mirrorPlane, const float* cullingPlane,
                 BYTE join);

    // A vertex of a position and a texture coordinate (null: u = x, v = 1 - y), through the
    // callback when one is installed, else through the matrices in use.
    ConstructorVertex MakeVertex(const float* position, const float* texCoord) const;
    // Appends a triangle with a copy of the current attributes.
    void CompleteTriangle(const ConstructorVertex& a, const ConstructorVertex& b, const ConstructorVertex& c);
    // The edge from `from` to `to` becomes the current part's direction when it is the longest yet.
    void MeasureEdge(const ConstructorVertex& from, const ConstructorVertex& to);

    // A planar convex polygon as a triangle fan; fewer than three points add nothing (S_OK); a null
    // point array gives E_FAIL.
    HRESULT AddConvexPolygon(const float* points, UINT count, const float* texCoords);
    // faceCount faces of `corners` (3 or 4) indices into vertexCount vertices; a four-corner face is
    // split along the diagonal of its first and third corner in walking order. E_INVALIDARG for
    // null arrays or an index not below vertexCount, E_FAIL when the indices span more than
    // kMaxIndexSpan; nothing is added then.
    HRESULT AddIndexedFaces(const float* vertices, UINT vertexCount, UINT faceCount, UINT corners,
                            const uint32_t* indices, const float* texCoords);
    // Planar contours (three floats per point, contour after contour) tessellated into triangles:
    // an outline and holes, or several outlines. Keep orientation 0 turns the first contour
    // counter-clockwise and the others clockwise first. tessPoints (three floats per point or
    // null) are the positions the tessellator sees. E_FAIL for null arrays, a coordinate that is
    // not finite or an error the tessellator reports; nothing is added then
    // (polygon_tessellation.cpp).
    HRESULT AddPolygon(const float* points, UINT contourCount, const UINT* contourSizes, BYTE keepOrientation,
                       const float* texCoords, const float* tessPoints);
    // The same for 2D points (two floats each), all at height z.
    HRESULT AddPolygon2D(const float* points, float z, const UINT* contourSizes, UINT contourCount,
                         BYTE keepOrientation, const float* texCoords);
    // A flat surface of 2D points at z = 0, triangulated together; the first outlineCount points
    // are its outline, which the border triangles are clipped against (point_set.cpp).
    HRESULT AddPointSet(const float* points, UINT count, UINT outlineCount, const float* texCoords);
    // No triangle added.
    bool IsEmpty() const;

    // Sorts, welds and groups the triangles into weldedVertices, indexList and partEntries.
    // E_FAIL with fewer than three collected or welded vertices.
    HRESULT PrepareModelData();
    // PrepareModelData, then the model (flag and option go to its build: the flag is its second
    // flag byte, the option asks for optimised meshes); the collected and built lists are emptied
    // and their references released whatever the result.
    HRESULT BuildModel(Model_** model, BYTE flag, BYTE option);

    // What a failed add must undo: it keeps the lists and the edge state as they were before.
    struct Checkpoint {
        size_t vertexCount;
        size_t faceCount;
        float longestEdge;
        D3DXVECTOR3 direction;
    };
    Checkpoint Save() const;
    void Restore(const Checkpoint& checkpoint);

    D3DXMATRIX positionMatrix;
    D3DXMATRIX textureMatrix;
    BYTE usePositionMatrix = 0;
    BYTE useTextureMatrix = 0;
    FaceAttributes current;
    int32_t values[2] = {}; // the caller's two values, stored only
    BYTE reverseWinding = 0;
    VertexCallback vertexCallback = nullptr;
    uintptr_t callbackData = 0;
    // Three vertices per triangle, one attribute record per triangle; only whole triangles enter.
    std::vector<ConstructorVertex> vertices;
    std::vector<FaceAttributes> faces;
    // Unnormalised longest edge of each part, indexed by part number.
    std::vector<D3DXVECTOR3> partDirections;
    float longestEdge = 0; // squared, of the current part

    // Build results.
    std::vector<ConstructorVertex> weldedVertices;
    std::vector<uint32_t> indexList;
    std::vector<ConstructorPartEntry> partEntries;

private:
    HRESULT MakeModel(Model_** model, BYTE flag, BYTE option) const;
    void ReleaseBuild();
    void ReleaseFaces();
};

// Runs an add operation so that a failure, or running out of memory half-way, leaves the
// constructor as it was.
template <class Add> HRESULT GuardedAdd(ModelConstructor_& constructor, Add&& add) {
    const ModelConstructor_::Checkpoint checkpoint = constructor.Save();
    const HRESULT hr = platform::GuardEntry(add);
    if (FAILED(hr)) constructor.Restore(checkpoint);
    return hr;
}

// --- Flat interface. Every entry answers E_INVALIDARG for a null constructor.

// (started) A new, empty constructor.
HRESULT CreateModelConstructor(ModelConstructor_** constructor);
HRESULT SetModelConstructorMaterial(ModelConstructor_* constructor, Material_* material);
// A new mode with code A (code B 0, no planes); join 1 asks to stay in the current part.
HRESULT SetModelConstructorMode(ModelConstructor_* constructor, int32_t codeA, BYTE join);
HRESULT SetModelConstructorModeEx(ModelConstructor_* constructor, int32_t codeA, int32_t codeB, BYTE join);
// The same with a culling plane (four floats, may be null); no mirror plane.
HRESULT SetModelConstructorModeWithPlane(ModelConstructor_* constructor, int32_t codeA, int32_t codeB,
                                         const float* cullingPlane, BYTE join);
// Stores the caller's two values.
HRESULT SetModelConstructorValues(ModelConstructor_* constructor, int32_t first, int32_t second);
// The reverse-winding byte.
HRESULT ModelConstructorSetFlag(ModelConstructor_* constructor, BYTE reverse);
HRESULT ModelConstructorGetFlag(ModelConstructor_* constructor, BYTE* reverse);
HRESULT SetModelConstructorVertexCallback(ModelConstructor_* constructor, VertexCallback callback,
                                          uintptr_t userData);
// A matrix given (sixteen floats) is copied and used; a null one is no longer used but kept.
HRESULT SetModelConstructorTransforms(ModelConstructor_* constructor, const float* positionMatrix,
                                      const float* textureMatrix);
// points: three floats each; texCoords: two floats each or null.
HRESULT ModelConstructorAddConvexPolygon(ModelConstructor_* constructor, const float* points, UINT count,
                                         const float* texCoords);
// Indices: three (triangles) or four (faces) per face into vertexCount vertices of three floats;
// texCoords: two floats per vertex or null.
HRESULT ModelConstructorAddIndexedTriangles(ModelConstructor_* constructor, const float* vertices,
                                            UINT vertexCount, const uint32_t* indices, UINT triangleCount,
                                            const float* texCoords);
HRESULT ModelConstructorAddIndexedFaces(ModelConstructor_* constructor, const float* vertices,
                                        UINT vertexCount, const uint32_t* indices, UINT faceCount,
                                        const float* texCoords);
// Contours of three floats per point; pointCount is the number of points the arrays hold, and
// contour sizes adding up to more give E_INVALIDARG. texCoords: two floats per point or null;
// tessPoints: three floats per point or null.
HRESULT ModelConstructorAddPolygonEx(ModelConstructor_* constructor, const float* points, UINT pointCount,
                                     UINT contourCount, const UINT* contourSizes, BYTE keepOrientation,
                                     const float* texCoords, const float* tessPoints);
// One contour of count points, orientation kept.
HRESULT ModelConstructorAddPolygon(ModelConstructor_* constructor, const float* points, UINT count,
                                   const float* texCoords);
// points: two floats each, the first outlineCount of them the outline; texCoords: two floats each
// or null.
HRESULT ModelConstructorAddPointSet(ModelConstructor_* constructor, const float* points, UINT count,
                                    UINT outlineCount, const float* texCoords);
// Solid lettering of the text in the font (model_constructor_text.cpp): the front faces, the back
// faces and the sides in three sharing groups of their own; the sharing group is 0 afterwards.
// Deviation and extrusion as D3DXCreateTextA takes them. E_FAIL without a started engine's
// device, else the failure of the mesh or of reading it (nothing is added then).
HRESULT ModelConstructorAddText(ModelConstructor_* constructor, LPCSTR text, HFONT font, float deviation,
                                float extrusion);
// The same in a font of the face name (its first 31 characters) and height.
HRESULT ModelConstructorAddTextWithFont(ModelConstructor_* constructor, LPCSTR text, LPCSTR faceName,
                                        int32_t height, float deviation, float extrusion);
// *empty = 1 when no triangle was added; a null output is accepted.
HRESULT ModelConstructorIsEmpty(ModelConstructor_* constructor, BYTE* empty);
// Builds the model (one reference for the caller, null on failure), deletes the constructor and
// nulls the caller's pointer. E_INVALIDARG (nothing deleted) for a null pointer or constructor.
HRESULT CreateModelFromConstructor(ModelConstructor_** constructor, Model_** model, BYTE option);
