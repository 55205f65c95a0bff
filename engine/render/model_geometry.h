// Model geometry on the devices: the mesh sections of a model (QPXMesh_), the per-device data that
// holds them (DeviceSpecificModelData_), and the steps that turn caller arrays into sections:
// regrouping vertices by part, splitting into sections within the 16-bit limits, and cleaning.
#pragma once

#include "engine/scene/model.h"

#include <vector>

struct DeformationEntry;
struct InstanceEntry;
struct MaterialDrawContext;

// The vertex buffers one deformation state of a model uses in a section.
struct SectionStateBuffers {
    IDirect3DVertexBuffer9* vertices = nullptr;     // one reference; null when it could not be made
    IDirect3DVertexBuffer9* backFace = nullptr;     // the state's back-face buffer, made by the drawing
    IDirect3DVertexBuffer9* lineVertices = nullptr; // section 0 only
};

// One mesh section of a model on one device.
class QPXMesh_ {
public:
    static constexpr int32_t kOwnState = -1; // the section's own buffers
    static constexpr int32_t kNoState = -2;  // a state that was removed

public:
    // Takes over the caller's reference of the mesh. With attributeSlots 0 the map has the largest
    // attribute number + 1 slots; extraSlots are added.
    QPXMesh_(Model_* model, ID3DXMesh* mesh, UINT attributeSlots, UINT extraSlots);
    // An empty section that only holds the model's line vertices.
    QPXMesh_(Model_* model, IDirect3DDevice9* device);
    virtual ~QPXMesh_();
    QPXMesh_(const QPXMesh_&) = delete;
    QPXMesh_& operator=(const QPXMesh_&) = delete;

    LONG AddRef() { return ++refCount; }
    // Deletes the section at 0.
    LONG Release();

    // The buffers the current object's state selected (the own ones when none is selected).
    IDirect3DVertexBuffer9* CurrentVertexBuffer() const {
        return stateVertexBuffer ? stateVertexBuffer : vertexBuffer;
    }
    IDirect3DVertexBuffer9* CurrentLineBuffer() const {
        return stateLineVertexBuffer ? stateLineVertexBuffer : lineVertexBuffer;
    }
    // The attribute range of an attribute number, or null.
    const D3DXATTRIBUTERANGE* RangeOf(DWORD attribute) const;
    // The back-face buffer slot of the state the current object selected (the own one when none is
    // selected); null when the selected state has no buffers.
    IDirect3DVertexBuffer9** BackFaceSlot();
    // --- Drawing (engine/render/object_draw.cpp)
    // Stream 0 and the indices: the current vertex buffer, or for the back face its copy with
    // negated normals (made on first use).
    void BindStreams(bool backFace);
    // Draws a part's triangles: plainly, once more per texture-effect layer of the model, and once
    // per instance entry; optionally marking or testing the stencil with the reference.
    void DrawPart(MaterialDrawContext* context, int32_t part, const std::vector<InstanceEntry>* instances,
                  const D3DXMATRIX* extra, bool markStencil, bool testStencil, DWORD stencilReference);
    // Draws a part's line segments from the bound line vertex buffer, and once per instance entry.
    void DrawPartLines(MaterialDrawContext* context, int32_t part, UINT segments,
                       const std::vector<InstanceEntry>* instances, const D3DXMATRIX* extra);
    // Draws the part's outline strip records from the bound index buffer, which holds them in
    // record order (record i from index 4 i): each record's lines mark the stencil, its triangle is
    // drawn over the marks only, and the lines clear the marks again (silhouettes.cpp).
    void DrawSilhouetteStrips(int32_t part);
    // A new vertex buffer with the deformation entries applied to the own (or line) vertices.
    IDirect3DVertexBuffer9* BuildDeformedBuffer(bool lines, const DeformationEntry* entries,
                                                size_t count) const;
    // Exchanges the mesh's vertex data with the current vertex buffer's, so that a hit test on the
    // mesh sees the vertices the current object shows. The caller's lock on the current buffer is
    // released before and taken again (read-only) after.
    void SwapVertexData(void** lockedVertices);

    LONG refCount = 1;
    Model_* owner;
    ID3DXMesh* mesh = nullptr;
    std::vector<D3DXATTRIBUTERANGE> attributeTable;
    UINT baseSlots = 0; // as given (0 resolved to the largest attribute + 1)
    UINT extraSlots = 0;
    std::vector<DWORD> attributeMap;                     // attribute number to attribute-table index
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;      // the mesh's
    IDirect3DVertexBuffer9* stateVertexBuffer = nullptr; // not owned; selected by the state
    std::vector<SectionStateBuffers> stateBuffers;       // one per deformation state
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    IDirect3DVertexBuffer9* lineVertexBuffer = nullptr;      // section 0 of a model with lines
    IDirect3DVertexBuffer9* stateLineVertexBuffer = nullptr; // not owned
    IDirect3DVertexBuffer9* backFaceBuffer = nullptr;        // own back-face buffer (drawing)
    int32_t currentState = kOwnState;   // the deformation state selected, or kOwnState, or kNoState
    IDirect3DDevice9* device = nullptr; // one reference
    UINT vertexSize = 0;
};

// Objects of the drawing code kept per section (progressive meshes); reference counted.
class SectionExtra {
public:
    virtual ~SectionExtra() = default;
    LONG refCount = 1;
};

class DeviceSpecificModelData_ final : public DeviceSpecificDataContainer_ {
public:
    // Takes over one count of each section and of each extra object.
    DeviceSpecificModelData_(IDirect3DDevice9* device, Model_* model, std::vector<QPXMesh_*> meshes,
                             std::vector<SectionExtra*> extras);
    ~DeviceSpecificModelData_() override;
    // Draws the model's current object on this device (model_draw.cpp).
    void Apply(RenderRequest* request, MirrorContext* mirror) override;

    std::vector<QPXMesh_*> meshes;
    std::vector<SectionExtra*> extras; // empty, or one entry (possibly null) per section
    Model_* model;
    DWORD fvf;
    IDirect3DVertexDeclaration9* declaration = nullptr;
};

// A section of caller geometry after splitting.
struct SectionDesc {
    uint32_t lowestVertex = 0;
    uint32_t highestVertex = 0;
    uint32_t firstPart = 0;
    uint32_t partCount = 0;
    uint32_t faceCount = 0;
};

// Gives every part a contiguous run of vertices: vertices are copied in the order the parts'
// triangles use them, a vertex shared by two parts gets a copy per part, and a corner more than
// `window` - 1 vertex numbers away from another corner of its triangle is copied again, so that
// each triangle spans fewer than `window` numbers. Parts' first triangles and the indices stay
// where they are; the index values change. `window` must be at least 3.
void RegroupVerticesByPart(const std::vector<ModelPartEntry>& parts, UINT window,
                           std::vector<ModelVertex>& vertices, std::vector<uint32_t>& indices);

// Regroups `count` vertices as RegroupVerticesByPart does, without copying them: sourceOf[n] is
// the vertex that regrouped vertex n copies. Then splits parts that pass the limits and cuts the
// parts into sections of at most maxTriangles triangles and a vertex span of at most maxVertices
// (in regrouped numbers); writes each part's section. False when a single triangle cannot fit.
bool SplitIntoSections(size_t count, std::vector<uint32_t>& sourceOf, std::vector<uint32_t>& indices,
                       std::vector<ModelPartEntry>& parts, UINT maxVertices, UINT maxTriangles,
                       std::vector<SectionDesc>& sections);

// Tags each part's faces with its attribute (firstPart + i) when parts are given, builds the
// adjacency when the slot is empty, cleans, validates, computes normals when asked and sorts by
// attribute (and, when optimising, compacts and reorders for the vertex cache); then wraps the mesh
// (whose reference passes to it, and is released should the section not come about) in a new
// section. The slot keeps the adjacency (or null).
// Computed normals use the adjacency (coincident vertices share a normal) unless normalsPerVertex.
QPXMesh_* CleanMesh(Model_* model, ID3DXMesh* mesh, ID3DXBuffer** adjacency, bool computeNormals,
                    const ModelPartEntry* parts, UINT partCount, UINT firstPart, bool optimise,
                    bool normalsPerVertex = false);
// A section whose geometry is rebuilt next (crease normals): its faces are only sorted by
// attribute, so that each part is one range; it gets no adjacency, cleaning or normals, which the
// rebuild would throw away. The mesh's reference passes to the section as with CleanMesh.
QPXMesh_* SortedMesh(Model_* model, ID3DXMesh* mesh);
// Where the first texture-coordinate pair lies in a vertex of this layout, for the layouts the
// crease rebuild reads as they are (three floats of position first, a first set of two floats);
// -1 for any other layout, which is converted to the model's own before the rebuild.
int CreaseTextureOffset(DWORD fvf);

// Locks a section's vertex buffer (and its index buffer) for reading.
struct LockedMeshBuffers {
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    const BYTE* vertices = nullptr;
    const uint16_t* indices = nullptr;
};
bool LockMeshBuffers(const QPXMesh_* section, LockedMeshBuffers* locked, bool currentState, bool vertices,
                     bool indices);
void UnlockMeshBuffers(LockedMeshBuffers* locked);
// Locks the section's current vertex buffer and/or its index buffer (read-only when asked); on a
// failure unlocks what it locked, clears the record and answers false.
bool LockMeshSection(const QPXMesh_* section, LockedMeshBuffers* locked, bool readOnly, bool vertices,
                     bool indices);
// Unlocks what the record holds and clears it.
inline void UnlockMeshSection(LockedMeshBuffers* locked) {
    UnlockMeshBuffers(locked);
}
