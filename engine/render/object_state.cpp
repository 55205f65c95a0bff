// Per-object state on shared models: deformation states and their buffers, part overrides and
// the placement of objects (world matrix, turn, parameter scale).
#include "engine/scene/object_state.h"

#include "engine/render/model_geometry.h"
#include "engine/scene/object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Visits the default data, if there is one, and then each per-device set. State changes go through
// here so that all copies of a model stay on the same state index.
template <class Fn> void ForEachDeviceData(Model_& model, Fn fn) {
    if (model.defaultData) fn(*static_cast<DeviceSpecificModelData_*>(model.defaultData.get()));
    for (auto& data : model.deviceData)
        fn(*static_cast<DeviceSpecificModelData_*>(data.get()));
}

// Floats are compared exactly, so entries that differ by a rounding error count as different and
// lead to separate states with their own buffers.
bool EntryEqual(const DeformationEntry& a, const DeformationEntry& b) {
    return a.normal == b.normal && a.offset == b.offset && a.width == b.width && a.newWidth == b.newWidth &&
           a.flag == b.flag;
}

template <class T> void ReleaseCom(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// The buffers of one state for one section.
SectionStateBuffers BuildStateBuffers(const QPXMesh_& section, bool firstSection,
                                      const DeformationState& state) {
    SectionStateBuffers buffers;
    if (section.mesh)
        buffers.vertices = section.BuildDeformedBuffer(false, state.entries.data(), state.entries.size());
    // Just the first section gets line vertices, whose count comes from the owner and not from the
    // section's mesh. Building them for each section would duplicate the same data.
    if (firstSection && section.lineVertexBuffer)
        buffers.lineVertices = section.BuildDeformedBuffer(true, state.entries.data(), state.entries.size());
    return buffers;
}

// Puts the model back to its undeformed look: sections point at their own buffers, and the part
// and model boxes return to the rest values. Buffers and boxes must change together, because
// picking tests the boxes before the meshes.
void SelectOwnBuffers(Model_& model) {
    ForEachDeviceData(model, [](DeviceSpecificModelData_& data) {
        for (QPXMesh_* section : data.meshes)
            if (section) {
                section->stateVertexBuffer = section->vertexBuffer;
                section->currentState = QPXMesh_::kOwnState;
                section->stateLineVertexBuffer = section->lineVertexBuffer;
            }
    });
    for (ModelPartEntry& part : model.parts) {
        part.currentMin = part.restMin;
        part.currentMax = part.restMax;
    }
    model.currentMin = model.restMin;
    model.currentMax = model.restMax;
    model.currentCenter = model.center;
}

// A section whose state buffer could not be made has no current vertex buffer for that state.
void SelectState(Model_& model, size_t k) {
    // k indexes both deformationStates and each section's stateBuffers. The two lists grow and
    // shrink in step, and this function relies on that.
    ForEachDeviceData(model, [k](DeviceSpecificModelData_& data) {
        for (QPXMesh_* section : data.meshes)
            if (section && k < section->stateBuffers.size()) {
                const SectionStateBuffers& b = section->stateBuffers[k];
                section->stateVertexBuffer = b.vertices;
                section->currentState = static_cast<int32_t>(k);
                section->stateLineVertexBuffer = b.lineVertices;
            }
    });
    const DeformationState& state = *model.deformationStates[k];
    // The boxes were recorded when the state was created, so switching back to it needs no new
    // pass over the vertices.
    for (size_t p = 0; p < model.parts.size() && p < state.partBoxes.size(); ++p) {
        model.parts[p].currentMin = state.partBoxes[p].first;
        model.parts[p].currentMax = state.partBoxes[p].second;
    }
    model.currentMin = state.modelMin;
    model.currentMax = state.modelMax;
    model.currentCenter = (state.modelMin + state.modelMax) * 0.5f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Deformations

bool DeformationEntriesEqual(const std::vector<DeformationEntry>& a, const std::vector<DeformationEntry>& b) {
    // The sizes are compared first because std::equal reads as many elements of b as a has. Order
    // matters too: the same entries in another sequence make a different list.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), EntryEqual);
}

// Stretches or shrinks a slab of the given width along the entry's normal, and shifts what lies
// outside it rigidly. With width 10 and newWidth 14, half is 5 and s is 2: a vertex at t = -8
// moves by -2, one at 2.5 by 1 and one at 9 by 2.
void DeformVertices(UINT count, const BYTE* reference, const DeformationEntry& e, const BYTE* source,
                    BYTE* destination, UINT stride) {
    const float half = e.width / 2;
    const float s = (e.newWidth - e.width) / 2;
    for (UINT i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i) * stride;
        // The whole stride is copied so the vertex data besides the position carries over
        // unchanged. In-place calls skip it, since memcpy must not be given overlapping ranges.
        if (destination != source) std::memcpy(destination + at, source + at, stride);
        D3DXVECTOR3 ref, p;
        std::memcpy(&ref, reference + at, sizeof ref);
        std::memcpy(&p, destination + at, sizeof p);
        // Measured on the reference position, not on the one already moved by earlier entries, so
        // the slabs of several entries do not shift each other.
        const float t = D3DXVec3Dot(&e.normal, &ref) + e.offset;
        const float move = t < -half ? -s : t > half ? s : s * t / half;
        p += e.normal * move;
        std::memcpy(destination + at, &p, sizeof p);
    }
}

// Returns a new buffer that the caller owns, or null when there are no vertices, no source buffer,
// no device or no entries. Callers store the null as it is, and the section then has no buffer for
// that state.
IDirect3DVertexBuffer9* QPXMesh_::BuildDeformedBuffer(bool lines, const DeformationEntry* entries,
                                                      size_t count) const {
    const UINT vertices = lines ? owner->lineVertexCount : (mesh ? mesh->GetNumVertices() : 0);
    IDirect3DVertexBuffer9* own = lines ? lineVertexBuffer : vertexBuffer;
    if (vertices == 0 || !own || !device || count == 0) return nullptr;
    const UINT bytes = vertices * vertexSize;
    IDirect3DVertexBuffer9* made = nullptr;
    if (FAILED(device->CreateVertexBuffer(bytes, 0, lines ? kModelFVF : mesh->GetFVF(), D3DPOOL_MANAGED,
                                          &made, nullptr)))
        return nullptr;
    void* from = nullptr;
    void* to = nullptr;
    // The source is locked for reading before the new buffer is written; when that fails, the new
    // buffer is released here because no one else holds it yet.
    if (FAILED(own->Lock(0, bytes, &from, D3DLOCK_READONLY))) {
        made->Release();
        return nullptr;
    }
    if (SUCCEEDED(made->Lock(0, bytes, &to, 0))) {
        const auto* reference = static_cast<const BYTE*>(from);
        auto* out = static_cast<BYTE*>(to);
        // The first entry reads the own vertices, the others work in place; distances always come
        // from the undeformed vertices.
        DeformVertices(vertices, reference, entries[0], reference, out, vertexSize);
        for (size_t i = 1; i < count; ++i)
            DeformVertices(vertices, reference, entries[i], out, out, vertexSize);
        made->Unlock();
    }
    own->Unlock();
    return made;
}

// Brings the model into the state that matches the object, in order of cost: its own buffers when
// there are no deformations, the state the object already belongs to, an existing state with equal
// entries, and last a newly built one. The object joins the state it is given, so the next call
// finds it in the first search.
void Model_::ApplyObjectState(Object_* object) {
    if (!object || object->deformations.empty()) {
        SelectOwnBuffers(*this);
        return;
    }
    for (size_t k = 0; k < deformationStates.size(); ++k) {
        const auto& objects = deformationStates[k]->objects;
        if (std::find(objects.begin(), objects.end(), object) != objects.end()) {
            SelectState(*this, k);
            return;
        }
    }
    // Objects with equal deformations share one state and its vertex buffers; the objects list
    // counts the users and decides when the buffers can go.
    for (size_t k = 0; k < deformationStates.size(); ++k)
        if (DeformationEntriesEqual(deformationStates[k]->entries, object->deformations)) {
            deformationStates[k]->objects.push_back(object);
            SelectState(*this, k);
            return;
        }
    auto state = std::make_unique<DeformationState>();
    state->objects.push_back(object);
    state->entries = object->deformations;
    // One entry is appended to each section, even when its buffers are null. Skipping a failed one
    // would shift later states and break the shared index.
    ForEachDeviceData(*this, [&](DeviceSpecificModelData_& data) {
        for (size_t s = 0; s < data.meshes.size(); ++s)
            if (QPXMesh_* section = data.meshes[s])
                section->stateBuffers.push_back(BuildStateBuffers(*section, s == 0, *state));
    });
    deformationStates.push_back(std::move(state));
    const size_t k = deformationStates.size() - 1;
    ForEachDeviceData(*this, [k](DeviceSpecificModelData_& data) {
        for (QPXMesh_* section : data.meshes)
            if (section) {
                section->stateVertexBuffer = section->stateBuffers[k].vertices;
                section->currentState = static_cast<int32_t>(k);
                section->stateLineVertexBuffer = section->stateBuffers[k].lineVertices;
            }
    });
    // radius is saved across the bounds computation, so deforming an object leaves the model's
    // radius as it was.
    const float savedRadius = radius;
    ComputeCurrentBounds();
    radius = savedRadius;
    DeformationState& made = *deformationStates[k];
    // Copies the fresh bounds into the state, from where SelectState restores them on later
    // switches.
    for (const ModelPartEntry& part : parts)
        made.partBoxes.emplace_back(part.currentMin, part.currentMax);
    made.modelMin = currentMin;
    made.modelMax = currentMax;
}

// Takes the object out of its state and drops the state with its buffers once no user remains. An
// object belongs to at most one state, since ApplyObjectState looks for an existing membership
// before adding one, so the search can stop at the first match.
void Model_::RemoveObjectFromStates(Object_* object) {
    for (size_t k = 0; k < deformationStates.size(); ++k) {
        auto& objects = deformationStates[k]->objects;
        auto it = std::find(objects.begin(), objects.end(), object);
        if (it == objects.end()) continue;
        objects.erase(it);
        if (!objects.empty()) return;
        ForEachDeviceData(*this, [k](DeviceSpecificModelData_& data) {
            for (QPXMesh_* section : data.meshes) {
                if (!section || k >= section->stateBuffers.size()) continue;
                SectionStateBuffers& b = section->stateBuffers[k];
                // The current pointers are cleared before the buffers are released; otherwise the
                // section would keep pointing at freed buffers until another state is selected.
                if (section->stateVertexBuffer == b.vertices) section->stateVertexBuffer = nullptr;
                if (section->currentState == static_cast<int32_t>(k))
                    section->currentState = QPXMesh_::kNoState;
                else if (section->currentState > static_cast<int32_t>(k))
                    --section->currentState;
                if (section->stateLineVertexBuffer == b.lineVertices)
                    section->stateLineVertexBuffer = nullptr;
                ReleaseCom(b.vertices);
                ReleaseCom(b.backFace);
                ReleaseCom(b.lineVertices);
                // Erased in step with deformationStates below, which keeps index k meaning the
                // same state in both lists.
                section->stateBuffers.erase(section->stateBuffers.begin() + static_cast<std::ptrdiff_t>(k));
            }
        });
        deformationStates.erase(deformationStates.begin() + static_cast<std::ptrdiff_t>(k));
        return;
    }
}

// Builds the existing states for newly created device data. They are appended in deformationStates
// order, so the data's sections must have no state buffers yet for the indices to agree.
void AddDeformationStatesToDevice(Model_& model, DeviceSpecificModelData_& data) {
    for (const auto& state : model.deformationStates)
        for (size_t s = 0; s < data.meshes.size(); ++s)
            if (QPXMesh_* section = data.meshes[s])
                section->stateBuffers.push_back(BuildStateBuffers(*section, s == 0, *state));
    // The new data shows what the model shows now: the state of its current object.
    for (size_t k = 0; k < model.deformationStates.size(); ++k) {
        const auto& objects = model.deformationStates[k]->objects;
        // When the current object belongs to no state, the sections' current pointers are left as
        // they were.
        if (std::find(objects.begin(), objects.end(), model.currentObject) == objects.end()) continue;
        for (QPXMesh_* section : data.meshes)
            if (section && k < section->stateBuffers.size()) {
                section->stateVertexBuffer = section->stateBuffers[k].vertices;
                section->currentState = static_cast<int32_t>(k);
                section->stateLineVertexBuffer = section->stateBuffers[k].lineVertices;
            }
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Placement

void Object_::StoreWorld(const D3DXMATRIX& m) {
    *world = m;
    const float det = D3DXMatrixDeterminant(world);
    // A matrix without inverse, or one that scales by more than the determinant rule allows,
    // leaves the object at the identity.
    if (!(std::fabs(det) <= kMaxWorldDeterminant) || !D3DXMatrixInverse(inverseWorld, nullptr, world)) {
        // A NaN determinant ends up here as well, because the negated <= comparison is true for
        // it. Both matrices are reset together so that they remain inverses of each other.
        D3DXMatrixIdentity(world);
        D3DXMatrixIdentity(inverseWorld);
        determinant = 1.0f;
    } else {
        // The sign is kept, since a negative determinant marks a mirroring placement, which the
        // visibility test in picking depends on.
        determinant = det;
    }
    // The cached bounds belong to the previous matrix and must be computed again.
    boundsValid = 0;
}

// Composes scale, then the optional half turn, then the caller's matrix; with row vectors the
// leftmost factor acts first. ownerMatrix keeps the caller's matrix without scale or turn, and a
// null m stands for the identity.
void Object_::SetWorldMatrix(const D3DXMATRIX* m, BYTE skipTurn) {
    if (m)
        *ownerMatrix = *m;
    else
        D3DXMatrixIdentity(ownerMatrix);
    D3DXMATRIX result = *scaleMatrix;
    if (model && model->Turned() && !skipTurn) {
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, D3DX_PI);
        result = result * turn;
    }
    if (m) result = result * *m;
    StoreWorld(result);
}

// Gives the same result as SetWorldMatrix with skipTurn set: the scale applies but the half turn
// does not.
void Object_::SetWorldFromBase(const D3DXMATRIX* m) {
    if (m)
        *ownerMatrix = *m;
    else
        D3DXMatrixIdentity(ownerMatrix);
    StoreWorld(m ? *scaleMatrix * *m : *scaleMatrix);
}

// Undoes the scale and the half turn to get back the matrix given to SetWorldMatrix. Multiplying
// by the turn again cancels it, because two half turns make a full one, and a turn about z
// commutes with axis scaling and a lift along z.
void Object_::GetTransform(D3DXMATRIX* out) const {
    D3DXMATRIX inner = *world;
    if (model && model->Turned()) {
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, D3DX_PI);
        inner = turn * inner;
    }
    *out = *inverseScale * inner;
}

// Removes the parameter scale but keeps a half turn, in contrast to GetTransform.
void Object_::GetUnscaledWorld(D3DXMATRIX* out) const {
    *out = *inverseScale * *world;
}

void Object_::SetScaleParameter(float x) {
    // Stored before any early return, so SetParameterScale can apply it later to objects whose
    // model had no scale range at the time.
    scaleParameter = x;
    boundsValid = 0;
    if (!model) return;
    const ParameterScale& p = model->parameterScale;
    // An empty, reversed or NaN range is ignored, which also keeps the interpolation below from
    // dividing by zero.
    if (!p.enabled || !(p.startParameter < p.endParameter)) return;
    D3DXVECTOR3 s;
    // Outside the range the scale is held at the nearer end. From scale 1 at parameter 0 to scale
    // 3 at parameter 10, a parameter of 5 gives 2 and one of 12 gives 3.
    if (x < p.startParameter)
        s = p.startScale;
    else if (x > p.endParameter)
        s = p.endScale;
    else
        D3DXVec3Lerp(&s, &p.startScale, &p.endScale,
                     (x - p.startParameter) / (p.endParameter - p.startParameter));
    // A zero factor has no inverse, so the previous scale stays in force.
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return;
    // Scaled about the model's bottom plane.
    const float z0 = model->restMin.z;
    // Lift that keeps the bottom in place. With z0 = 1 and s.z = 3, h is -2: the bottom scales to
    // 3 and is moved back to 1.
    const float h = z0 - z0 * s.z;
    D3DXMATRIX scaling, lift, unscaling, lower;
    D3DXMatrixScaling(&scaling, s.x, s.y, s.z);
    D3DXMatrixTranslation(&lift, 0, 0, h);
    D3DXMatrixScaling(&unscaling, 1 / s.x, 1 / s.y, 1 / s.z);
    D3DXMatrixTranslation(&lower, 0, 0, -h);
    // Must be taken before inverseScale is replaced: it strips the old scale from the world
    // matrix, and the new one is then applied to the remainder. Otherwise scales would pile up
    // with each call.
    const D3DXMATRIX unscaled = *inverseScale * *world;
    *scaleMatrix = scaling * lift;
    *inverseScale = lower * unscaling;
    StoreWorld(*scaleMatrix * unscaled);
}

void Model_::SetParameterScale(float startParameter, const D3DXVECTOR3& startScale, float endParameter,
                               const D3DXVECTOR3& endScale) {
    parameterScale = {1, startParameter, startScale, endParameter, endScale};
    // Objects already placed are rescaled from their stored parameter, so they follow the new
    // range at once.
    for (Object_* object : instances)
        object->SetScaleParameter(object->scaleParameter);
}

// Models are shared, so code that reads a model's current boxes, buffers or object has to call
// this first for the object it works on.
void Object_::MakeCurrent() {
    if (!model) return;
    model->currentObject = this;
    model->currentStateValue = stateValue;
    model->ApplyObjectState(this);
}

void Object_::SetDeformations(const std::vector<DeformationEntry>& entries) {
    // An object keeps its state until it is destroyed; new entries make it join another state.
    if (model && !DeformationEntriesEqual(entries, deformations)) model->RemoveObjectFromStates(this);
    deformations = entries;
    boundsValid = 0;
}

// ---------------------------------------------------------------------------------------------
// Part overrides

size_t Object_::ApplyPartOverrides(PartOverrideList list) {
    PartOverrides& entries = Overrides(list);
    if (!model) return entries.size();
    for (PartOverrideEntry& e : entries) {
        // SetObjectPartOverride stores a part number without checking it, so out-of-range entries
        // are skipped here. They still count in the returned size.
        if (e.part >= model->parts.size()) continue;
        ModelPartEntry& part = model->parts[e.part];
        // Saves the part's values before forcing new ones, because the parts belong to the shared
        // model. Applying the same list twice without a restore in between would save the forced
        // values and lose the real ones.
        e.savedType = part.typeWord;
        e.savedLightBuffer = part.hasMirrorPlane;
        e.savedPlane = part.mirrorPlane;
        part.typeWord = kPartTypeForced;
        part.hasMirrorPlane = 1;
        part.mirrorPlane = e.plane;
        part.renderState.backFace = e.backFace;
    }
    return entries.size();
}

size_t Object_::RestorePartOverrides(PartOverrideList list) {
    PartOverrides& entries = Overrides(list);
    if (!model) return entries.size();
    // OverrideOf keeps one entry per part, so the entries cannot overwrite each other's saved
    // values and can be restored in any order.
    for (const PartOverrideEntry& e : entries) {
        if (e.part >= model->parts.size()) continue;
        ModelPartEntry& part = model->parts[e.part];
        part.typeWord = e.savedType;
        part.hasMirrorPlane = e.savedLightBuffer;
        part.mirrorPlane = e.savedPlane;
    }
    return entries.size();
}

namespace {

// The part's entry in the list, appended when the part has none yet.
PartOverrideEntry& OverrideOf(PartOverrides& list, uint32_t part) {
    for (PartOverrideEntry& e : list)
        if (e.part == part) return e;
    list.push_back(PartOverrideEntry{});
    list.back().part = part;
    // The reference points into the list and may become invalid when another entry is appended, so
    // callers fill it in straight away.
    return list.back();
}

} // namespace

// Records the override on the object without touching the part; the model changes when
// ApplyPartOverrides runs. A second call for the same part replaces the stored value and plane.
HRESULT SetObjectPartOverride(Object_* object, uint32_t part, int32_t value, const D3DXPLANE* plane) {
    if (!object || !plane) return E_INVALIDARG;
    if (!object->model) return E_FAIL;
    object->MakeCurrent();
    PartOverrides& list = object->Overrides(PartOverrideList::Scene);
    PartOverrideEntry* entry = &OverrideOf(list, part);
    entry->value = value;
    entry->plane = *plane;
    return S_OK;
}

HRESULT SetObjectLightBufferPartOverride(Object_* object, uint32_t part, int32_t value,
                                         const D3DXPLANE* plane, BYTE backFace) {
    if (!object || !plane) return E_INVALIDARG;
    // Here the part number is checked before anything is stored, unlike in SetObjectPartOverride,
    // so a bad number fails without adding an entry.
    if (!object->model || part >= object->model->parts.size()) return E_FAIL;
    object->MakeCurrent();
    PartOverrides& list = object->Overrides(PartOverrideList::LightBuffer);
    PartOverrideEntry* entry = &OverrideOf(list, part);
    entry->value = value;
    entry->plane = *plane;
    entry->backFace = backFace;
    return S_OK;
}
