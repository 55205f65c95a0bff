// Objects: placements of a shared model in a scene. An object holds its model (one reference), its
// world matrix, one material slot per model part that can override the model's material, per-part
// light-buffer data, the per-object state that is applied to the shared model before it is drawn,
// picked or measured for this object (deformations, part overrides, placement), and a cached
// bounding box. Objects are reference counted but are not loaded parts: they have no load entry
// and are destroyed at their last release.
#pragma once

#include "engine/scene/model.h"
#include "engine/scene/object_state.h"
#include "engine/scene/polygon_with_holes.h"

#include <vector>

class BackBufferPart_;
class Light_;
class Texture_;
class View_;
struct LightBufOptions;
struct MirrorContext;
struct RenderRequest;

// Light-buffer data of one part (owned by the object).
struct PartLightBuffer {
    D3DXMATRIXA16 projection; // part space into its light texture
    D3DXMATRIXA16 inverseProjection;
    D3DXMATRIXA16 worldProjection; // combined with the world or animated matrix
    D3DXMATRIXA16 inverseWorldProjection;
    IQORNUnknown* lightBuffer = nullptr; // one reference
    View_* planeView = nullptr;          // one reference: straight down the part's normal
    Texture_* texture = nullptr;         // one reference; null until computed
    UINT width = 0;
    UINT height = 0;
    BYTE backFace = 0;
    BYTE computed = 0; // texture holds the finished light buffer
};

// Receives the world-space vertices of an object.
class WorldVertexVisitor {
public:
    virtual void Point(const D3DXVECTOR3& point) = 0;

protected:
    ~WorldVertexVisitor() = default;
};

// An entry of the batch list the scene pass attaches to one object of an instance group: another
// object drawn with it, or a clipped placement (a tile of a surface) with its own clip planes,
// placement, texture matrix and the light buffer of the surface it lies on.
struct InstanceEntry {
    Object_* object = nullptr; // not owned
    BYTE clippedPlacement = 0;
    D3DXPLANE clipPlanes[3]{};
    D3DXMATRIX world{};
    D3DXMATRIX textureMatrix{};
    PartLightBuffer* lightBuffer = nullptr; // not owned
};
using InstanceList = std::vector<InstanceEntry>;

// A determinant beyond this magnitude resets the world matrix and its inverse to the identity.
constexpr float kMaxWorldDeterminant = 1e12f;
// Objects of fewer triangles are never small on screen.
constexpr UINT kSmallOnScreenMinTriangles = 40;

class Object_ {
public:
    // The model gains a reference and lists the object. Every slot holds the material (one
    // reference each) or is empty. turned: the matrix already contains the model's turn.
    Object_(Model_* model, const D3DXMATRIX* matrix, Material_* material, BYTE turned);
    virtual ~Object_();
    Object_(const Object_&) = delete;
    Object_& operator=(const Object_&) = delete;

    LONG AddRef() { return ++refCount; }
    // Deletes the object at 0; returns the new count.
    LONG Release();

    // A new object of the same model placed where this one is (count 1).
    Object_* Clone() const;
    // Every vertex of the model as this object shows it, in world space.
    void EnumWorldVertices(WorldVertexVisitor* visitor);
    // The world box (under the extra matrix too when one is given), centre and radius.
    void ComputeBoundingBox(const D3DXMATRIX* extra);
    // The world box, computed first when it is out of date.
    void GetWorldBoundingBox(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum);
    void DropLightBuffers();
    // Releases the part's light-buffer record (texture and plane view) and clears its slot.
    void ReleasePartLightBuffer(int32_t part);

    // --- Per-object state
    // Makes this object its model's current one and applies its state.
    void MakeCurrent();
    // world = scale x (turn about z for a turned model unless skipped) x m; inverse, determinant.
    void SetWorldMatrix(const D3DXMATRIX* m, BYTE skipTurn);
    // world = scale x m.
    void SetWorldFromBase(const D3DXMATRIX* m);
    // The matrix the owner gave, and the world without the parameter scale.
    void GetTransform(D3DXMATRIX* out) const;
    void GetUnscaledWorld(D3DXMATRIX* out) const;
    void SetScaleParameter(float parameter);
    void SetDeformations(const std::vector<DeformationEntry>& entries);
    // Applies, respectively restores, one of the two part-override lists; the number of entries.
    size_t ApplyPartOverrides(PartOverrideList list);
    size_t RestorePartOverrides(PartOverrideList list);
    PartOverrides& Overrides(PartOverrideList list) { return overrides[static_cast<int>(list)]; }
    void CopyExtraMatrices(const D3DXMATRIX* matrices, UINT count);
    // Drops the previous named entries; keeps deep copies of count entries and their matrices (no
    // matrices when none are given; nothing for null entries or a count of 0).
    void SetNamedEntries(const PolygonWithHoles* entries, const D3DXMATRIX* matrices, UINT count);
    void SetDisplayValue(float value);

    // --- Materials
    // The slot's own material (fromModel 0) or the model part's (1), with a reference added.
    Material_* GetPartMaterial(int32_t slot, BYTE* fromModel) const;
    // The slot gets an own copy of what it shows, with the material merged in.
    HRESULT SetSlotMaterial(Material_* material, int32_t slot);
    // Merges the material into the listed parts and gives them common material group numbers.
    HRESULT SetPartsMaterial(Material_* material, const int32_t* partIndices, size_t count);
    // The first part showing `old` gets an own copy with the source merged in; every later part
    // showing `old` shares that copy.
    void ApplyReplacementMaterial(Material_* old, Material_* source);
    void ReplaceMaterial(Material_* old, Material_* replacement) {
        ApplyReplacementMaterial(old, replacement);
    }
    // Scales the colours of every material the object shows once, saving the old colours.
    void ScaleMaterialColors(float ka, float la, float kd, float ld, float ks, float ls);
    void RestoreMaterialColours();
    bool HasNonOpaqueMaterial() const;

    // --- Drawing (engine/render/object_draw.cpp)
    // Draws the object's model on the target's device; E_FAIL without a model. eye (world space,
    // may be null) becomes the model's viewpoint.
    HRESULT Draw(BackBufferPart_* target, const D3DXVECTOR3* eye, uint32_t mode, RenderRequest* request,
                 Light_* light, MirrorContext* mirror);
    // --- Picking (engine/render/object_pick.cpp)
    // Casts the ray through the point (normalised view coordinates, the top edge at y = -1) and
    // keeps the nearest hit of the object's model; always S_OK, the hit flag says whether anything
    // was hit. Every output but the hit flag may be null.
    HRESULT Pick(View_* view, const D3DXPLANE* clipPlane, const D3DXVECTOR3* point, BYTE opaqueOnly,
                 BYTE* hit, float* distance, int32_t* part, int32_t* info, D3DXVECTOR3* hitPoint, DWORD* face,
                 float* u, float* v);
    // Turns the world matrix towards the view about the object's centre (about the vertical axis
    // only when asked).
    void FaceView(View_* view, bool verticalOnly);
    // The bounding sphere (centre carried by the matrix when given) against planes whose first two
    // are the near and far planes; with the outputs the depth range instead of those two tests.
    bool SphereInPlanes(const std::vector<D3DXPLANE>& planes, const D3DXMATRIX* matrix, float* nearDistance,
                        float* farDistance);

    // --- Light buffers (engine/render/light_buffers.cpp)
    // Bakes the light buffers of the parts that want one. grid and quad are the surface models;
    // objectIndex and objectCount place the object in the scene list (progress); progress may be
    // null. S_OK when finished, S_FALSE when there is nothing to light (no lights, no geometry),
    // E_ABORT when cancelled, E_FAIL when a part could not be computed.
    HRESULT ComputeLightBuffers(Model_* grid, Model_* quad, UINT objectIndex, UINT objectCount,
                                Object_* const* objects, UINT lightCount, Light_* const* lights,
                                const float* lightScale, const LightBufOptions& options,
                                bool (*progress)(float, void*), void* context);
    // The perspective view from the (jittered) light through the part's rectangle, one reference;
    // false (no view) when the light does not lie in front of the part's plane.
    bool CreatePartLightView(const D3DXVECTOR3& light, bool directional, const D3DXVECTOR2& jitter,
                             int32_t part, const D3DXMATRIX& worldMatrix, View_** view);

    // --- Screen size
    float ProjectedDiameter(float width, float height, View_* view);
    bool IsSmallOnScreen(float threshold, float width, float height, View_* view);

    // Matrices in 16-byte aligned blocks: world, its inverse, the scale (the base the world is
    // made from) and the matrix a clone puts in front of the world.
    D3DXMATRIX* world = nullptr;
    D3DXMATRIX* inverseWorld = nullptr;
    D3DXMATRIX* scaleMatrix = nullptr;
    D3DXMATRIX* cloneMatrix = nullptr;
    D3DXMATRIX* inverseScale = nullptr;
    D3DXMATRIX* ownerMatrix = nullptr; // the matrix last given by the owner
    Model_* model;
    std::vector<Material_*> materials;          // per part; null: the model's applies
    std::vector<PartLightBuffer*> lightBuffers; // per part
    LONG refCount = 1;
    float determinant = 1.0f;
    // Display parameters.
    BYTE highlight = 0;
    float highlightColor[3] = {1.0f, 1.0f, 1.0f};
    int32_t drawMode = 0;
    float drawFactor = 1.0f;
    int32_t stateValue = 0; // handed to the model with the object
    std::vector<DeformationEntry> deformations;
    std::vector<IQORNUnknown*> attachments; // one reference each
    std::vector<Light_*> pointObjects;      // the lights of the model points, or empty; one reference each
    PartOverrides overrides[2];
    // Bounds (world space).
    D3DXVECTOR3 boxMin{0, 0, 0};
    D3DXVECTOR3 boxMax{0, 0, 0};
    BYTE boundsValid = 0;
    D3DXVECTOR3 sphereCenter{0, 0, 0};
    float sphereRadius = 0;
    float animationTime = 0;
    D3DXMATRIX* extraMatrices = nullptr; // aligned block
    UINT extraMatrixCount = 0;
    PolygonWithHoles* namedEntries = nullptr; // deep copies
    D3DXMATRIX* namedEntryMatrices = nullptr; // aligned block, one per entry
    UINT namedEntryCount = 0;
    const AnimationClip* clip = nullptr; // null: the whole time range
    Texture_* impostorAtlas = nullptr;   // one reference; 8 x 5 views of the model
    int32_t impostorFlags = -1;          // the request flags the atlas was built for
    float displayValue = 0;
    float scaleParameter = 0;
    BYTE ownOpacity = 0;
    float opacity = 1.0f;
    BYTE alwaysPickable = 0;
    // Drawing.
    int32_t objectNumber = 0; // its place in the scene's object array (identifier colours)
    BYTE billboard = 0;       // turns towards the viewer about the vertical axis
    BYTE hasVisibilityPlane = 0;
    D3DXPLANE visibilityPlane{0, 0, 0, 0}; // seen only from its positive side (object space)
    BYTE drawn = 0;                        // set on every draw; cleared when drawn with features dropped
    BYTE noOcclusion = 0;                  // casts no light-buffer shadow
    BYTE lampsOn = 0;                      // its model's light sources light the scene
    Light_* boundLight = nullptr;          // the light-buffer light it is bound to; not owned
    InstanceList instanceEntries;          // attached by the scene pass for one frame
    // Planar shadows: every light casts the object onto every plane; one reference per light.
    std::vector<Light_*> shadowLights;
    std::vector<D3DXPLANE> shadowPlanes;
    BYTE clipExempt = 0; // ignores the request's clip plane

    // --- Impostors (engine/render/impostors.cpp)
    // Renders the model from 40 directions into a new atlas held with the flags (the previous one
    // released first); without a 128 x 128 render target the object keeps none.
    void BuildImpostor(uint32_t flags);
    // One camera-facing square showing the atlas cell nearest the view direction, between
    // BeginImpostors and EndImpostors; false without an atlas.
    bool DrawImpostor(IDirect3DDevice9* device, View_* view);
    void ReleaseImpostor();

private:
    void StoreWorld(const D3DXMATRIX& m);
    // What the destructor does; also what a constructor that fails half-way undoes.
    void Dispose();
};

// --- Flat interface
// (started) E_INVALIDARG for a null output (cleared) or model; the object carries one reference.
HRESULT CreateObject(Model_* model, Object_** object, const D3DXMATRIX* world);
// E_INVALIDARG for a null output (cleared) or source.
HRESULT CloneObject(Object_** object, Object_* source);
// (started) Drops one reference (deleting at 0) and nulls the pointer.
HRESULT QVReleaseObject(Object_** object);
// (started) A null object is accepted.
HRESULT QVObjectAddRef(Object_* object);
// (started) The object's model with one reference added.
HRESULT ObjectGetModel(Object_* object, Model_** model);
// Fill the object's part-override lists (no started engine needed).
HRESULT SetObjectPartOverride(Object_* object, uint32_t part, int32_t value, const D3DXPLANE* plane);
HRESULT SetObjectLightBufferPartOverride(Object_* object, uint32_t part, int32_t value,
                                         const D3DXPLANE* plane, BYTE backFace);
// The object's drawn flag; E_INVALIDARG for null arguments (no started engine needed).
HRESULT ObjectWasDrawn(Object_* object, BYTE* drawn);
// One model for the placed geometry of all the objects (MergeObjectsToModel).
HRESULT MergeObjectsToModel(Object_* const* objects, UINT count, UINT maxVertices, UINT maxTriangles,
                            Model_** model, BYTE mergeParts);
