// Models: the shared geometry of the engine. A model holds one or more D3DX mesh sections on each
// rendering device, its parts (ranges of triangles with a material and planes), light-source
// points, magnet point records, levels of detail and alternatives, an optional key-frame animation
// and the bounds that rendering and picking need. Objects (object.h) place models in a scene; many
// objects share one model.
//
// Every model mesh has the vertex format 0x212 (position, normal, two texture-coordinate pairs;
// 40 bytes), 16-bit indices and the managed pool. Sections hold at most 0xE000 triangles and
// 0xE000 vertices, so that their indices stay 16-bit.
#pragma once

#include "engine/geometry/geometry_format.h"
#include "engine/scene/animation/animated_model.h"
#include "engine/scene/device_data.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/object_state.h"
#include "engine/scene/records/point_records.h"
#include "platform/d3dx9/d3dx9mesh.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BackBufferPart_;
class Light_;
class Material_;
class Object_;
class QPXMesh_;
class View_;
class DeviceSpecificModelData_;
struct MirrorContext;
struct RenderRequest;
struct StageValidationTable;

constexpr DWORD kModelFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2; // 0x212
constexpr UINT kModelVertexStride = 40;
constexpr DWORD kModelMeshOptions = D3DXMESH_MANAGED;                       // 0x220
constexpr DWORD kModelCloneOptions = D3DXMESH_MANAGED | D3DXMESH_WRITEONLY; // 0x660, other devices
constexpr UINT kMaxSectionSize = 0xE000;                                    // triangles and vertices
constexpr float kBoundsStart = 1e10f;
// Crease angles outside 0 to 2π/3 are taken as π/6.
constexpr float kMaxCreaseAngle = 2.0943952f;
constexpr float kDefaultCreaseAngle = 0.5235988f;

// The device vertex (FVF 0x212).
struct ModelVertex {
    D3DXVECTOR3 position;
    D3DXVECTOR3 normal;
    float u, v;   // first texture coordinates
    float u2, v2; // second pair: the light-buffer coordinates
};
static_assert(sizeof(ModelVertex) == kModelVertexStride);

// Five floats: position and the first texture-coordinate pair; normals are computed.
struct ShortVertex {
    D3DXVECTOR3 position;
    float u, v;
};
static_assert(sizeof(ShortVertex) == 20);

// A light-source slot of the model is a ModelPoint (geometry_format.h): a position (turned with the
// model), a second vector and a scale; geometry containers carry them as they are.

// Bytes of a part that the renderer writes per object; cleared when parts are merged.
struct PartRenderState {
    int32_t mirrorGroup; // written by the scene pass
    BYTE backFace;       // set from an object's part overrides
    BYTE reserved[15];
};
static_assert(sizeof(PartRenderState) == 20);

// The settings of a part that the flat interface exchanges.
struct PartSettings {
    D3DXPLANE partPlane;
    D3DXPLANE lightBufferPlane;
    BYTE planar;
    BYTE lightBuffer;
};

constexpr uint32_t kPartTypeForced = 0x80000000; // part overrides force this type word

// One part of a model: a range of triangles of one mesh section with its material.
struct ModelPartEntry {
    uint32_t meshIndex = 0;
    uint32_t firstTriangle = 0; // within its section's mesh
    uint32_t lineStart = 0;     // first line vertex in the line vertex buffer
    uint32_t triangleCount = 0;
    Material_* material = nullptr; // one reference held by the model
    int32_t codeA = 0;
    D3DXVECTOR3 planarNormal{0, 0, 0}; // the part's normal
    AnimationTrack* track = nullptr;
    uint32_t lineCount = 0; // segments, two line vertices each
    PartRenderState renderState{};
    D3DXVECTOR3 restMin{0, 0, 0};
    D3DXVECTOR3 restMax{0, 0, 0};
    D3DXVECTOR3 currentMin{0, 0, 0};
    D3DXVECTOR3 currentMax{0, 0, 0};
    int32_t codeB = 0;
    int32_t sourceIndex = 0;          // number in its source data; animation binding by source index uses it
    int32_t partIndex = 0;            // position in the part array
    int32_t groupWords[2] = {-1, -1}; // material group numbers
    D3DXVECTOR3 principalDirection{0, 0, 0}; // the part's tangent
    // The part plane (and the planar flag) and the light-buffer plane (and its flag).
    D3DXPLANE cullingPlane{0, 0, 0, 0};
    D3DXPLANE mirrorPlane{0, 0, 0, 0};
    BYTE hasCullingPlane = 0;
    BYTE hasMirrorPlane = 0;
    uint32_t typeWord = 0; // category in the bits above the low 12
    BYTE lightSource = 0;  // the part shows a light source
    // Outlines of the part for one object and view (silhouettes.cpp): vertex-index pairs of the
    // edge list, and the strip records (a triangle's corners rotated to start with an outline edge,
    // the first corner repeated) with the number of outline segments of each.
    std::vector<uint16_t> silhouetteEdges;
    std::vector<uint16_t> silhouetteStrips;
    std::vector<BYTE> silhouetteStripLengths;
};

// A typed data record that an importer read for a model; the model keeps its own copy.
struct ModelDataRecord {
    uint32_t type;
    BYTE* data;
    DWORD size;
};

// Record types that the model interprets.
constexpr uint32_t kDataRecordAnimation = 20;
constexpr uint32_t kDataRecordPoints = 4;
constexpr uint32_t kDataRecordPointsB = 288;
constexpr uint32_t kDataRecordPartTypes = 277;
constexpr uint32_t kDataRecordIgnoredA = 1;
constexpr uint32_t kDataRecordIgnoredB = 496;
constexpr uint32_t kDataRecordIgnoredC = 497;
// Kept as given: the subobjects' names, one NUL-ended multilingual text per subobject.
constexpr uint32_t kDataRecordPartNames = 65536;
// Kept as given, read by the loaded-object set: the light block of the file's light set and the
// settings record (the background).
constexpr uint32_t kDataRecordLightSet = 278;
constexpr uint32_t kDataRecordSettings = 279;

// A text entry of the model: four values, a text, two values, a text, two values.
struct ModelTextEntry {
    int32_t head[4];
    std::string first;
    int32_t middle[2];
    std::string second;
    int32_t tail[2];
};

// Scale of the objects of a model driven by a parameter.
struct ParameterScale {
    BYTE enabled = 0;
    float startParameter = 0;
    D3DXVECTOR3 startScale{1, 1, 1};
    float endParameter = 0;
    D3DXVECTOR3 endScale{1, 1, 1};
};

// The statistics record of a model.
struct ModelStatistics {
    D3DXVECTOR3 boxMin;
    D3DXVECTOR3 boxMax;
    uint32_t sectionCount;
    uint32_t partCount;
    uint32_t vertexCount;
    uint32_t faceCount;
    uint32_t vertexSums[2];
    uint32_t faceSums[3];
    BYTE hasLevelOfDetailMeshes;
    BYTE flags[3];
    uint32_t settings[2];
};

// What Build is given. Vertices come as device vertices or as short records; line data as device
// vertices (two per segment) or as segment end points; light sources as records of eight floats
// (the second vector, then the position, then one unused float).
struct ModelBuildDesc {
    BYTE turned = 0;
    BYTE flagB = 0;
    BYTE flagC = 0;
    const ModelVertex* vertices = nullptr;
    const ShortVertex* shortVertices = nullptr;
    UINT vertexCount = 0;
    const uint32_t* indices = nullptr; // three per triangle
    UINT faceCount = 0;
    const ModelPartEntry* parts = nullptr; // copied; each material gains a reference
    UINT partCount = 0;
    KeyFrameAnimation_* animation = nullptr;
    BYTE animationById = 0; // parts find their track by source index
    const ModelVertex* lineVertices = nullptr;
    const ShortVertex* lineEnds = nullptr; // two per segment
    UINT lineCount = 0;                    // segments
    const float* lightSources = nullptr;   // eight floats each
    UINT lightSourceCount = 0;
    BYTE optimise = 0; // compact and reorder for the vertex cache
    // Computed normals come from each vertex's own faces only; otherwise vertices at one position
    // that the adjacency joins share their normal.
    BYTE normalsPerVertex = 0;
    UINT maxVertices = 0;  // 0: 0xE000
    UINT maxTriangles = 0; // 0: 0xE000
    // Threads the sections may be built on; 0: engine::util::kMaxSlotThreads. Loaders that a
    // user waits on pass engine::util::kMaxLoadThreads.
    UINT maxThreads = 0;
    HRESULT* result = nullptr;
    // Optional: the vectors that hold shortVertices and indices, handed over so that a split
    // regroups them in place and frees them as it goes instead of working on copies. Build may
    // leave them changed or empty.
    std::vector<ShortVertex>* handedShortVertices = nullptr;
    std::vector<uint32_t>* handedIndices = nullptr;
    // Instead of vertices and shortVertices: records of x, y, z, u and v, as the importers' mesh
    // arrays hold them (read as short records), so that they need no copy; optionally handed over
    // like the short records.
    const std::array<float, 5>* packedVertices = nullptr;
    std::vector<std::array<float, 5>>* handedPackedVertices = nullptr;
    // Optional: called once the sections hold their vertices and indices, when the vertex and
    // index arrays are no longer read, so that their owner may let them go before the sections
    // are cleaned. Not called when the build fails before.
    std::function<void()> inputTaken;
};

// Called for each vertex by TransformVertices: its position and normal (six floats) and its first
// texture-coordinate pair.
using VertexTransformFn = void (*)(void* context, float* positionAndNormal, float* texCoords);

class Model_ : public LoadedPart_, public DeviceSpecificDataHandler_, public AnimatedModel {
public:
    // An empty model (Init); attached to the entry when one is given.
    explicit Model_(LoadEntry* entry = nullptr);
    // From DirectX mesh bytes.
    Model_(const BYTE* xData, DWORD size, LoadEntry* entry, HRESULT* result);
    // From a geometry container and its optional drop-out data. asIs: the model is wanted as it
    // is (no crease-angle normals); it becomes the created-as-is flag. prefix: the bytes are the
    // start of a container still arriving, so the blocks that are whole make the model (result
    // S_FALSE when blocks are missing); otherwise a container whose blocks do not all decode fails.
    Model_(BYTE asIs, const BYTE* container, DWORD size, const BYTE* dropOut, DWORD dropOutSize,
           KeyFrameAnimation_* animation, LoadEntry* entry, HRESULT* result, bool prefix = false);
    // One model of the placed geometry of several objects, in world space (mergeParts: parts of
    // equal material and planes become one part).
    Model_(Object_* const* objects, UINT count, UINT maxVertices, UINT maxTriangles, BYTE mergeParts,
           HRESULT* result);
    // Built from caller arrays (Build); the entry is attached when the build succeeds.
    Model_(const ModelBuildDesc& desc, LoadEntry* entry);
    // During shutdown the loader table destroys models itself, so nothing is released then.
    ~Model_() override;

    void DropDeviceData() override { ReleaseOtherDeviceData(); }
    DeviceSpecificDataContainer_* CreateDeviceData(IDirect3DDevice9* device) override;

    // AnimatedModel
    UINT AnimatedPartCount() const override { return static_cast<UINT>(parts.size()); }
    int32_t AnimatedPartSourceIndex(UINT part) const override { return parts[part].sourceIndex; }
    void SetAnimatedPartTrack(UINT part, AnimationTrack* track) override { parts[part].track = track; }

    // Every value back to its start; lists and owned resources are not touched.
    void Init();
    // Fills a freshly initialised model; *desc.result is S_OK, or E_FAIL with the model empty.
    void Build(const ModelBuildDesc& desc);
    // A DirectX mesh beyond one section's limits, through Build; materialOf makes the material
    // of an attribute number.
    HRESULT BuildFromLargeMesh(ID3DXMesh* mesh, DWORD materialCount,
                               const std::function<Material_*(DWORD)>& materialOf);
    // Releases the part materials, the meshes on every device, the adjacency and the line data.
    void ReleaseGeometry();

    // The main device's data, or null.
    DeviceSpecificModelData_* MainData() const;
    // The mesh section i of the main device, or null.
    QPXMesh_* Section(size_t i) const;
    size_t SectionCount() const;
    int32_t PartCount() const { return static_cast<int32_t>(parts.size()); }

    // Bounds over the own vertex buffers (rest) and over what the current object's state left in
    // the state buffers (current). The part passes are false without device data or without parts
    // and line vertices; the model radius is then 0.
    void ComputeRestBounds();
    bool ComputeRestPartBounds();
    void ComputeCurrentBounds();
    bool ComputeCurrentPartBounds();

    void SetLineVertices(UINT count, const ModelVertex* vertices);
    // A new[] copy of the line vertices (null and 0 without any).
    void GetLineVertices(UINT* count, ModelVertex** vertices) const;

    // Splits vertices where faces meet more sharply than the angle and rebuilds this model (no
    // output) or a new one (output); false without device geometry.
    bool RecomputeNormals(float creaseAngle, Model_** out);
    // Calls fn for every vertex of every section's mesh, copies the first texture coordinates into
    // the second pair, recomputes the normals, drops the other devices' data and the bounds.
    void TransformVertices(void* context, VertexTransformFn fn);

    // --- Settings and queries
    void ApplyDataRecord(const ModelDataRecord& record);
    void GetBoundingBox(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) const;
    // A new[] copy of the light sources (null without any), x and y negated for a turned model.
    void GetLightSources(UINT* count, ModelPoint** copy) const;
    HRESULT GetStatistics(ModelStatistics* record, D3DXMATRIX* matrix) const;
    void SetPointRecords(const PointRecord* records, UINT count);
    bool ReadPointRecords(const BYTE* blob, size_t size);
    // Each pair optional; an empty list gives null and 0.
    void GetPointRecords(PointRecord** records, UINT* count, BYTE** blob, DWORD* size) const;
    using PartReferenceVisitor = void (*)(void* context, int32_t first, int32_t second);
    int32_t VisitPartReferences(void* context, PartReferenceVisitor visitor) const;
    bool SetPartReferences(int32_t partCount, const int32_t* values, size_t valueCount);
    // With a reference added; null when out of range.
    Material_* GetPartMaterial(int32_t part) const;
    HRESULT SetName(const char* text);
    HRESULT ApplyPartMaterialRecords(Material_* const* records, UINT count);
    HRESULT SetPartType(int32_t part, uint32_t typeWord, BOOL takePlane);
    HRESULT SetPartSettings(int32_t part, uint32_t typeWord, const PartSettings* settings);
    HRESULT GetPartSettings(int32_t part, uint32_t* typeWord, PartSettings* settings) const;
    void AttachPartRecords(KeyFrameAnimation_* animation, BYTE byId);
    void SetTextEntries(const std::vector<ModelTextEntry>& entries);

    // --- Drawing (engine/render/object_draw.cpp)
    // Stores the draw settings, makes the object current and has the target device's data draw
    // it (nothing when the object's visibility plane hides it); 0.
    HRESULT DrawForObject(BackBufferPart_* target, Object_* object, const D3DXVECTOR3* viewpoint,
                          uint32_t mode, RenderRequest* request, Light_* light, MirrorContext* mirror);

    // --- Picking (engine/render/object_pick.cpp)
    // The pick of Object_::Pick for the current object.
    void PickForObject(View_* view, const D3DXPLANE* clipPlane, const D3DXVECTOR3* point, BYTE opaqueOnly,
                       BYTE* hit, float* distance, int32_t* part, int32_t* info, D3DXVECTOR3* hitPoint,
                       DWORD* face, float* u, float* v);
    // The three vertices of a face of the part's section (face numbers as picks report them), read
    // from the current object's vertex buffer or the section's own; E_FAIL (zeroed output) without
    // device data, for a part or face out of range or an empty section.
    HRESULT GetTriangleVertices(int32_t part, DWORD face, bool instanceBuffer, ModelVertex* out) const;
    // The plane through the face's corners; false (zeroed plane) when they cannot be read.
    bool GetTrianglePlane(int32_t part, DWORD face, bool instanceBuffer, D3DXPLANE* out) const;

    // --- Outlines (engine/render/silhouettes.cpp), for the current object and the view's eye and
    // target. False (nothing built) without device data, sections or adjacency.
    bool BuildSilhouetteEdges(View_* view);
    bool BuildSilhouetteStrips(View_* view);
    void FreeSilhouetteEdges();
    void FreeSilhouetteStrips();

    // --- Instance groups of the scene pass (engine/render/scene_pass.cpp)
    // Takes the object out of the groups: a leader hands the group to its first member, a group
    // left empty goes.
    void ReleaseObjectGroups(Object_* object);

    // --- Per-object state (object_state.cpp)
    // Makes the model show the object's deformation state and its bounding boxes.
    void ApplyObjectState(Object_* object);
    void RemoveObjectFromStates(Object_* object);
    void SetParameterScale(float startParameter, const D3DXVECTOR3& startScale, float endParameter,
                           const D3DXVECTOR3& endScale);

    // Parts, in order.
    std::vector<ModelPartEntry> parts;
    // Light-source slots of the model's objects.
    std::vector<ModelPoint> points;
    // Extra drawing passes: up to two materials each (one reference each).
    struct ExtraPass {
        Material_* first = nullptr;
        Material_* second = nullptr; // drawn first, in the first's place
        int32_t part = 0;
        // The mask of each material: its alpha cuts the layer out; one reference each.
        IDirect3DBaseTexture9* firstMask = nullptr;
        IDirect3DBaseTexture9* secondMask = nullptr;
        float firstMaskTransform[4] = {1, 1, 0, 0}; // scale u, scale v, offset u, offset v
        float secondMaskTransform[4] = {1, 1, 0, 0};
    };
    std::vector<ExtraPass> extraPasses;
    // Levels of detail in ascending switch distance, and alternatives by category; one reference each.
    std::vector<std::pair<Model_*, float>> levelsOfDetail;
    std::vector<std::pair<Model_*, int32_t>> alternatives;
    // The object the model shows now, and its state value.
    Object_* currentObject = nullptr;
    int32_t currentStateValue = 0;
    UINT stride = 0;
    DWORD fvf = 0;
    // One adjacency buffer per section (null where none could be made).
    std::vector<ID3DXBuffer*> adjacency;
    // Flags: turned (placed turned by π about z), the two further build flags and a fourth; the
    // geometry container carries all four.
    BYTE modelFlags[4] = {};
    float modelValue = 0;          // the container's float
    BYTE modelByte = 0;            // the container's flag byte
    BYTE tilingNormalised = 0;     // scaled into the unit square as a tiling model
    BYTE createdAsIs = 0;          // no crease processing wanted
    BYTE drawSwitches[2] = {1, 1}; // two switches of the renderer, on after Init
    int32_t setting = 1;           // a 32-bit setting of the renderer, 1 after Init
    float scale = 1.0f;
    float displayValue = 0; // objects start with it
    float levelOfDetailFactor = 1.0f;
    float textureDetail = 1.0f; // 0..1: the share of texture resolution the model's textures keep
    float creaseAngle = 0;      // as decoded
    D3DXVECTOR3 restMin{0, 0, 0};
    D3DXVECTOR3 restMax{0, 0, 0};
    D3DXVECTOR3 center{0, 0, 0};
    float radius = 0;
    D3DXVECTOR3 currentMin{0, 0, 0};
    D3DXVECTOR3 currentMax{0, 0, 0};
    D3DXVECTOR3 currentCenter{0, 0, 0};
    // The instance groups the scene pass made for the part it draws (emptied after the part): a
    // leader is drawn once with its members as instance entries.
    struct InstanceGroup {
        Object_* leader = nullptr;
        std::vector<Object_*> members;
    };
    std::vector<InstanceGroup> instanceGroups;
    BYTE clipExempt = 0; // its objects ignore the request's clip plane
    // The objects of this model in creation order, and how many live.
    std::vector<Object_*> instances;
    int32_t liveInstances = 0;
    // Line vertices (two per segment) in section 0's line buffer, and each part's group start.
    UINT lineVertexCount = 0;
    std::vector<uint32_t> lineGroupStarts;
    std::string name;
    // The names stored with the model: consecutive zero-terminated names and the empty name that
    // ends them (so the text holds every zero but the final one); nameCount 0 without a list.
    std::string nameList;
    UINT nameCount = 0;
    std::vector<ModelTextEntry> textEntries;
    PointRecordList pointRecords;
    std::vector<ModelDataRecord> dataRecords; // at most one per type; data new[]
    std::vector<std::unique_ptr<DeformationState>> deformationStates;
    ParameterScale parameterScale;
    // Draw settings of the object draw in progress, read by the per-device draw code.
    D3DXVECTOR3 viewpoint{0, 0, 0}; // the eye in object space
    uint32_t renderMode = 0;
    Light_* lightBufferLight = nullptr;                 // of a light-image pass; not owned
    StageValidationTable* materialSetupCache = nullptr; // of the target's device

    bool Turned() const { return modelFlags[0] != 0; }

private:
    void FreeDataRecords();
};

// The 2D bounds of count float pairs; nothing is written for count 0.
void ComputeBounds2D(float* minimum, float* maximum, const float* points, UINT count);

// The order in which parts of equal render state fall into one group when parts are merged.
bool PartRenderStateLess(const ModelPartEntry* a, const ModelPartEntry* b);

// Splits parts that pass a device's limits on the vertex span and the triangle count of one draw.
// False (parts unchanged) when one triangle alone spans more vertex numbers than maxSpan.
bool SplitPartsForDeviceLimits(const uint32_t* indices, std::vector<ModelPartEntry>& parts, UINT maxSpan,
                               UINT maxTriangles);

// The model loader through which materials load their attached models and which the model
// kind's default file loader serves: DirectX mesh data and geometry containers.
HRESULT LoadSceneModel(const char* name, LoadedPart_** model);

// Maps each record's point by the matrix and each of its valid directions as a normal (by the
// inverse transpose). E_INVALIDARG for null records or matrix.
HRESULT TransformPointList(PointRecord* records, UINT count, const D3DXMATRIX* matrix);

// --- Flat interface (E_FAIL before engine start)
HRESULT QVModelAddRef(LoadedPart_* part);
HRESULT QVReleaseModel(Model_** model);

// A model of one part (the part's triangle count is taken from the indices) over short vertices
// and triangles of three indices each, with one reference; null when it cannot be built.
inline Model_* BuildOnePartModel(const std::vector<ShortVertex>& vertices,
                                 const std::vector<uint32_t>& indices, ModelPartEntry part) {
    part.triangleCount = static_cast<uint32_t>(indices.size() / 3);
    ModelBuildDesc desc;
    desc.shortVertices = vertices.data();
    desc.vertexCount = static_cast<UINT>(vertices.size());
    desc.indices = indices.data();
    desc.faceCount = part.triangleCount;
    desc.parts = &part;
    desc.partCount = 1;
    HRESULT hr = E_FAIL;
    desc.result = &hr;
    auto* model = new Model_(desc, nullptr);
    if (SUCCEEDED(hr)) return model;
    model->Release();
    return nullptr;
}
HRESULT ModelRecomputeNormals(Model_* model, float angle, Model_** out);
// The model kind's default file loader: registered at engine start when none is.
HRESULT RegisterDefaultLoaderKind2(const char* folder, BOOL recurse);
HRESULT UnregisterDefaultLoaderKind2();
