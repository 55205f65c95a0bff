// Objects: construction, copies, world-space vertices and bounds, light-buffer data, materials,
// the on-screen size and the flat entries.
#include "engine/scene/object.h"

#include "engine/render/all_globals.h"
#include "engine/render/material_merge.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/light.h"
#include "engine/scene/material.h"
#include "engine/scene/view.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Gives an identity matrix in aligned memory, to be freed with FreeAligned. A failed allocation
// throws, so a constructor that calls this never goes on with a null matrix.
D3DXMATRIX* NewMatrix() {
    auto* m = static_cast<D3DXMATRIX*>(AllocAlignedMatrix());
    if (!m) throw std::bad_alloc();
    D3DXMatrixIdentity(m);
    return m;
}

// Grows the box to take in p. The box must start inverted (minimum above maximum) so that the
// first point sets both corners.
void Widen(D3DXVECTOR3& minimum, D3DXVECTOR3& maximum, const D3DXVECTOR3& p) {
    D3DXVec3Minimize(&minimum, &minimum, &p);
    D3DXVec3Maximize(&maximum, &maximum, &p);
}

// Reads the position from the first bytes of a vertex, whatever follows it in the layout; the
// stride is in bytes.
D3DXVECTOR3 PositionAt(const BYTE* vertices, size_t index, UINT stride) {
    D3DXVECTOR3 p;
    std::memcpy(&p, vertices + index * stride, sizeof p);
    return p;
}

} // namespace

// Takes a reference to the owner and, for each slot it fills, one to the material. The materials
// and lightBuffers lists get one slot per model part, and a null material slot means that the part
// shows the model's own material.
Object_::Object_(Model_* owner, const D3DXMATRIX* matrix, Material_* material, BYTE turned) : model(owner) {
    model->AddRef();
    // The reference and this count come before the undo is armed because Dispose takes both back;
    // arming it earlier could give back what was never taken.
    ++model->liveInstances;
    // An object that cannot be made gives back what it took, its model's reference included.
    const platform::UndoOnThrow undo([this] { Dispose(); });
    model->instances.push_back(this);
    materials.assign(model->parts.size(), nullptr);
    if (material)
        for (Material_*& slot : materials) {
            material->AddRef();
            slot = material;
        }
    lightBuffers.assign(model->parts.size(), nullptr);
    world = NewMatrix();
    inverseWorld = NewMatrix();
    scaleMatrix = NewMatrix();
    cloneMatrix = NewMatrix();
    inverseScale = NewMatrix();
    ownerMatrix = NewMatrix();
    SetWorldMatrix(matrix, turned);
    displayValue = model->displayValue;
}

Object_::~Object_() {
    Dispose();
}

// Gives back everything the object holds, for the destructor as well as for a constructor that
// threw half way. The model must stay reachable until its instance list, current object, groups
// and states have let go of this object, so its reference goes after them: it may be the last one.
void Object_::Dispose() {
    FreeAligned(extraMatrices);
    FreeNamedEntryArray(namedEntries, namedEntryCount);
    FreeAligned(namedEntryMatrices);
    for (D3DXMATRIX* m : {world, inverseWorld, scaleMatrix, cloneMatrix, inverseScale, ownerMatrix})
        FreeAligned(m);
    // The object may be missing from the list when the constructor threw before or while adding
    // it, hence the check before erasing.
    auto it = std::find(model->instances.begin(), model->instances.end(), this);
    if (it != model->instances.end()) model->instances.erase(it);
    if (model->currentObject == this) model->currentObject = nullptr;
    for (Material_* slot : materials)
        ReleaseHeldPart(slot);
    DropLightBuffers();
    --model->liveInstances;
    for (IQORNUnknown* attached : attachments)
        if (attached) attached->Release();
    for (Light_* point : pointObjects)
        QVReleaseLight(&point);
    for (Light_* light : shadowLights)
        QVReleaseLight(&light);
    // The groups of the models the scene pass may have drawn it with.
    model->ReleaseObjectGroups(this);
    for (const auto& level : model->levelsOfDetail)
        if (level.first) level.first->ReleaseObjectGroups(this);
    for (const auto& alternative : model->alternatives)
        if (alternative.first) alternative.first->ReleaseObjectGroups(this);
    model->RemoveObjectFromStates(this);
    ReleaseHeldPart(model);
    ReleaseImpostor();
}

// The count is kept in a local because the member is gone once the object has deleted itself.
LONG Object_::Release() {
    const LONG left = --refCount;
    if (left == 0) delete this;
    return left;
}

void Object_::ReleaseImpostor() {
    if (impostorAtlas) impostorAtlas->Release();
    impostorAtlas = nullptr;
}

// Makes a second object of the same model that shares the part materials and point lights by
// reference. The extra matrices are copied into a block of its own. Named entries, attachments,
// shadow lights, light buffers and the impostor stay with the source.
Object_* Object_::Clone() const {
    // The world already holds any turn.
    const D3DXMATRIX placement = *cloneMatrix * *world;
    auto* copy = new Object_(model, &placement, nullptr, 1);
    copy->animationTime = animationTime;
    copy->SetDisplayValue(displayValue);
    copy->ownOpacity = ownOpacity;
    copy->opacity = opacity;
    // The copy was built with a null material, so its slots are empty here and can be overwritten
    // without releasing anything.
    for (size_t i = 0; i < materials.size() && i < copy->materials.size(); ++i)
        if (materials[i]) {
            materials[i]->AddRef();
            copy->materials[i] = materials[i];
        }
    if (extraMatrixCount) copy->CopyExtraMatrices(extraMatrices, extraMatrixCount);
    copy->alwaysPickable = alwaysPickable;
    for (Light_* point : pointObjects) {
        QVLightAddRef(point);
        copy->pointObjects.push_back(point);
    }
    copy->overrides[0] = overrides[0];
    copy->overrides[1] = overrides[1];
    copy->deformations = deformations;
    return copy;
}

// Replaces the extra matrices with a copy of the given ones; a zero count or null matrices leaves
// the object with none. Passing the block it already holds, with the same count, changes nothing.
void Object_::CopyExtraMatrices(const D3DXMATRIX* matrices, UINT count) {
    if (matrices == extraMatrices && count == extraMatrixCount) return;
    D3DXMATRIX* copy = nullptr;
    if (count && matrices) {
        copy = static_cast<D3DXMATRIX*>(AllocAlignedMatrices(count));
        std::memcpy(static_cast<void*>(copy), matrices, sizeof(D3DXMATRIX) * count);
    }
    // Freed only after the copy is made, so the source may be a shorter run inside the old block.
    FreeAligned(extraMatrices);
    extraMatrices = copy;
    extraMatrixCount = copy ? count : 0;
}

// Replaces the entries and their matrices together. Zero entries clear both, and matrices given
// without entries are ignored; entries without matrices are kept with a null matrix block.
void Object_::SetNamedEntries(const PolygonWithHoles* entries, const D3DXMATRIX* matrices, UINT count) {
    // Copied before the old entries go, so entries taken from this object stay readable.
    PolygonWithHoles* records = nullptr;
    D3DXMATRIX* block = nullptr;
    if (count && entries) {
        records = CopyNamedEntryArray(entries, count);
        if (matrices) {
            block = static_cast<D3DXMATRIX*>(AllocAlignedMatrices(count));
            if (!block) {
                // The new records are not yet owned by the object, so they are freed here; the old
                // entries and matrices are still in place when the exception leaves.
                FreeNamedEntryArray(records, count);
                throw std::bad_alloc();
            }
            std::memcpy(static_cast<void*>(block), matrices, sizeof(D3DXMATRIX) * count);
        }
    }
    FreeNamedEntryArray(namedEntries, namedEntryCount);
    FreeAligned(namedEntryMatrices);
    namedEntries = records;
    namedEntryMatrices = block;
    namedEntryCount = records ? count : 0;
}

void Object_::SetDisplayValue(float value) {
    displayValue = value;
    // Marks the cached bounds stale, so the next query of the box or of the size on screen
    // computes them again.
    boundsValid = 0;
}

void Object_::DropLightBuffers() {
    for (size_t p = 0; p < lightBuffers.size(); ++p)
        ReleasePartLightBuffer(static_cast<int32_t>(p));
}

void Object_::ReleasePartLightBuffer(int32_t part) {
    if (part < 0 || static_cast<size_t>(part) >= lightBuffers.size()) return;
    // A reference to the slot, so that clearing it below empties the list entry itself and a
    // second call for the same part returns at the null check.
    PartLightBuffer*& record = lightBuffers[part];
    if (!record) return;
    if (record->texture) record->texture->Release();
    if (record->lightBuffer) record->lightBuffer->Release();
    if (record->planeView) record->planeView->Release();
    delete record;
    record = nullptr;
}

// ---------------------------------------------------------------------------------------------
// World-space vertices and bounds

void Object_::EnumWorldVertices(WorldVertexVisitor* visitor) {
    if (!visitor) return;
    MakeCurrent();
    const DeviceSpecificModelData_* data = model->MainData();
    if (!data) return;
    for (const QPXMesh_* section : data->meshes) {
        if (!section || !section->mesh) continue;
        LockedMeshBuffers locked;
        if (!LockMeshBuffers(section, &locked, true, true, false)) continue;
        const DWORD count = section->mesh->GetNumVertices();
        for (DWORD i = 0; i < count; ++i) {
            D3DXVECTOR3 p = PositionAt(locked.vertices, i, model->stride);
            D3DXVec3TransformCoord(&p, &p, world);
            // The visitor runs while the section's buffers are locked.
            visitor->Point(p);
        }
        UnlockMeshBuffers(&locked);
    }
}

// Fills the cached box and sphere from the vertices as they stand in the world. With an animation
// each part is measured under its own track; without one whole sections are measured under one
// matrix, line vertices included.
void Object_::ComputeBoundingBox(const D3DXMATRIX* extra) {
    D3DXVECTOR3 mn(kBoundsStart, kBoundsStart, kBoundsStart), mx(-kBoundsStart, -kBoundsStart, -kBoundsStart);
    MakeCurrent();
    D3DXMATRIX transform = *world;
    // Vectors are rows here, so the extra matrix acts after the world matrix.
    if (extra) transform = transform * *extra;
    const DeviceSpecificModelData_* data = model->MainData();
    auto widenAll = [&](const BYTE* vertices, size_t first, size_t count, UINT stride, const D3DXMATRIX& m) {
        for (size_t i = first; i < first + count; ++i) {
            D3DXVECTOR3 p = PositionAt(vertices, i, stride);
            D3DXVec3TransformCoord(&p, &p, &m);
            Widen(mn, mx, p);
        }
    };
    if (data && model->Animation()) {
        // Animated parts move by their tracks at the object's time.
        LockedMeshBuffers locked;
        // Parts that follow one another in the same section share one lock; the buffers are
        // exchanged only when the section changes.
        const QPXMesh_* lockedSection = nullptr;
        for (size_t p = 0; p < model->parts.size(); ++p) {
            const ModelPartEntry& part = model->parts[p];
            const QPXMesh_* section =
                part.meshIndex < data->meshes.size() ? data->meshes[part.meshIndex] : nullptr;
            if (section != lockedSection) {
                UnlockMeshBuffers(&locked);
                lockedSection = section;
                if (section && section->mesh) LockMeshBuffers(section, &locked, true, true, false);
            }
            // No vertices means that the section is absent, has no mesh or could not be locked;
            // its parts then add nothing to the box.
            if (!locked.vertices) continue;
            const D3DXATTRIBUTERANGE* range = section->RangeOf(static_cast<DWORD>(p));
            if (!range) continue;
            // Summed as size_t and cut to the mesh's vertex count: a range starting at 90 with 20
            // vertices in a mesh of 100 ends at 100, so 10 vertices are read.
            const size_t end = std::min<size_t>(size_t{range->VertexStart} + range->VertexCount,
                                                section->mesh->GetNumVertices());
            D3DXMATRIX m = transform;
            if (part.track) {
                const D3DXMATRIX* animated = nullptr;
                EvaluateKeyFrameAnimation(model->Animation(), part.track, clip, animationTime, &animated);
                // The track moves the part within the model first, then the object's placement
                // applies. A part without a track, or without a matrix for it, keeps the plain
                // placement.
                if (animated) m = *animated * transform;
            }
            if (range->VertexStart < end)
                widenAll(locked.vertices, range->VertexStart, end - range->VertexStart, section->vertexSize,
                         m);
        }
        UnlockMeshBuffers(&locked);
    } else if (data) {
        for (size_t s = 0; s < data->meshes.size(); ++s) {
            const QPXMesh_* section = data->meshes[s];
            if (!section) continue;
            IDirect3DVertexBuffer9* lines = section->CurrentLineBuffer();
            void* lineLock = nullptr;
            // Line vertices are read from the first section only, and before the mesh check below,
            // so a section with lines and no mesh still counts.
            if (s == 0 && model->lineVertexCount && lines &&
                SUCCEEDED(lines->Lock(0, 0, &lineLock, D3DLOCK_READONLY))) {
                widenAll(static_cast<const BYTE*>(lineLock), 0, model->lineVertexCount, section->vertexSize,
                         transform);
                lines->Unlock();
            }
            if (!section->mesh) continue;
            LockedMeshBuffers locked;
            if (!LockMeshBuffers(section, &locked, true, true, false)) continue;
            widenAll(locked.vertices, 0, section->mesh->GetNumVertices(), section->vertexSize, transform);
            UnlockMeshBuffers(&locked);
        }
    }
    boxMin = mn;
    boxMax = mx;
    // The sphere is the one around the box, not the tightest around the vertices: a box of 6 by 8
    // by 0 gives a radius of 5. With no vertices the box stays inverted, the centre falls on the
    // origin and the radius is 0.
    sphereCenter = (mn + mx) * 0.5f;
    const D3DXVECTOR3 diagonal = mx - mn;
    sphereRadius = mn.x > mx.x || mn.y > mx.y || mn.z > mx.z ? 0.0f : 0.5f * D3DXVec3Length(&diagonal);
    boundsValid = 1;
}

// Computes the bounds only when they are stale. Either pointer may be null when the caller wants
// one corner.
void Object_::GetWorldBoundingBox(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) {
    if (!boundsValid) ComputeBoundingBox(nullptr);
    if (minimum) *minimum = boxMin;
    if (maximum) *maximum = boxMax;
}

// ---------------------------------------------------------------------------------------------
// Materials

Material_* Object_::GetPartMaterial(int32_t slot, BYTE* fromModel) const {
    if (slot < 0 || static_cast<size_t>(slot) >= model->parts.size()) return nullptr;
    Material_* own = static_cast<size_t>(slot) < materials.size() ? materials[slot] : nullptr;
    if (fromModel) *fromModel = own ? 0 : 1;
    Material_* shown = own ? own : model->parts[slot].material;
    if (shown) shown->AddRef();
    return shown;
}

namespace {

// The material a part shows on the object: its own, else the model's.
Material_* Shown(const Object_& o, size_t part) {
    Material_* own = part < o.materials.size() ? o.materials[part] : nullptr;
    return own ? own : o.model->parts[part].material;
}

} // namespace

// Gives the slot a copy of the material it shows and merges the given material into that copy, so
// the model's material and objects that share it are not the target of the change.
HRESULT Object_::SetSlotMaterial(Material_* material, int32_t slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= model->parts.size()) return E_FAIL;
    if (materials.size() < model->parts.size()) materials.resize(model->parts.size(), nullptr);
    const Material_* base = Shown(*this, static_cast<size_t>(slot));
    // Cloned before the slot lets go, because the shown material may be the slot's own and its
    // last reference may be the one released next.
    Material_* copy = base ? base->Clone() : nullptr;
    ReleaseHeldPart(materials[slot]);
    materials[slot] = copy;
    MergeReplacementMaterial(&materials[slot], material);
    ReleaseImpostor();
    return S_OK;
}

// Sets the material on the listed parts and keeps them apart as a group. The material goes to this
// object only, but the group words live in the model's parts and so change for all its objects.
// Indices out of range are skipped, and repeated ones count once.
HRESULT Object_::SetPartsMaterial(Material_* material, const int32_t* partIndices, size_t count) {
    std::vector<ModelPartEntry>& parts = model->parts;
    std::vector<bool> listed(parts.size(), false);
    const ModelPartEntry* first = nullptr;
    bool same = true;
    for (size_t i = 0; i < count && partIndices; ++i) {
        const int32_t p = partIndices[i];
        if (p < 0 || static_cast<size_t>(p) >= parts.size()) continue;
        listed[p] = true;
        if (!first) first = &parts[p];
        same = same && parts[p].groupWords[0] == first->groupWords[0] &&
               parts[p].groupWords[1] == first->groupWords[1];
    }
    if (first) {
        int32_t words[2] = {first->groupWords[0], first->groupWords[1]};
        // Parts whose words differ among themselves get two new words. Parts that agree keep their
        // words unless an unlisted part shares one.
        bool newWord[2] = {!same, !same};
        if (same)
            for (size_t q = 0; q < parts.size(); ++q) {
                if (listed[q]) continue;
                // The first unlisted part that matches decides: a shared second word renews both
                // words, a shared first word only the first. A first word of -1 does not count as
                // shared.
                if (parts[q].groupWords[1] == words[1]) {
                    newWord[0] = newWord[1] = true;
                    break;
                }
                if (words[0] != -1 && parts[q].groupWords[0] == words[0]) {
                    newWord[0] = true;
                    break;
                }
            }
        for (int w = 0; w < 2; ++w) {
            if (!newWord[w]) continue;
            int32_t largest = -1;
            for (const ModelPartEntry& part : parts)
                if (part.groupWords[w] != -1) largest = std::max(largest, part.groupWords[w]);
            // One above the largest word in use: with words 2, 7 and -1 the new one is 8, and with
            // nothing but -1 it is 0.
            words[w] = largest + 1;
        }
        for (size_t p = 0; p < parts.size(); ++p)
            if (listed[p]) {
                SetSlotMaterial(material, static_cast<int32_t>(p));
                parts[p].groupWords[0] = words[0];
                parts[p].groupWords[1] = words[1];
            }
    }
    ReleaseImpostor();
    return S_OK;
}

// Replaces a material wherever this object shows it, through its own slot or the model's part. All
// those slots share one merged copy: if parts 0, 2 and 3 show the old material, one clone is made
// and each slot holds a reference to it.
void Object_::ApplyReplacementMaterial(Material_* old, Material_* source) {
    if (materials.size() < model->parts.size()) materials.resize(model->parts.size(), nullptr);
    if (old) old->AddRef(); // stays alive while the slots that show it let go
    Material_* copy = nullptr;
    for (size_t p = 0; p < model->parts.size(); ++p) {
        if (!old || Shown(*this, p) != old) continue;
        if (!copy) {
            copy = old->Clone();
            ReleaseHeldPart(materials[p]);
            materials[p] = copy;
            MergeReplacementMaterial(&materials[p], source);
            // Read back from the slot because the merge works through its address and may leave
            // another pointer there.
            copy = materials[p];
        } else {
            ReleaseHeldPart(materials[p]);
            if (copy) copy->AddRef();
            materials[p] = copy;
        }
    }
    if (old) old->Release();
    ReleaseImpostor();
}

// Works on the shown materials themselves without copying them, so a change reaches whatever else
// shows the same material. A material shown by several parts gets one call for each of them.
void Object_::ScaleMaterialColors(float ka, float la, float kd, float ld, float ks, float ls) {
    for (size_t p = 0; p < model->parts.size(); ++p)
        if (Material_* m = Shown(*this, p)) m->ScaleColors(ka, la, kd, ld, ks, ls);
}

void Object_::RestoreMaterialColours() {
    for (size_t p = 0; p < model->parts.size(); ++p)
        if (Material_* m = Shown(*this, p)) m->RestoreColors();
}

// An object marked alwaysPickable answers true whatever its materials are. Otherwise one shown
// material with a diffuse alpha other than exactly 1 is enough; the object's own opacity is not
// looked at.
bool Object_::HasNonOpaqueMaterial() const {
    if (alwaysPickable) return true;
    for (size_t p = 0; p < model->parts.size(); ++p)
        if (const Material_* m = Shown(*this, p); m && m->d3dMaterial.Diffuse.a != 1.0f) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Size on screen

float Object_::ProjectedDiameter(float width, float height, View_* view) {
    if (!boundsValid) ComputeBoundingBox(nullptr);
    D3DXMATRIX m, inverse;
    if (!view || FAILED(view->GetViewProjection(&m)) || !D3DXMatrixInverse(&inverse, nullptr, &m))
        return 0.0f;
    // A centre behind the viewer counts only when a corner of the box lies in front.
    D3DXVECTOR4 clip;
    // This transform keeps w undivided, so the sign of z can be tested; the later TransformCoord
    // calls divide by w.
    D3DXVec3Transform(&clip, &sphereCenter, &m);
    if (clip.z < 0.0f) {
        bool inFront = false;
        for (int c = 0; c < 8 && !inFront; ++c) {
            // The three low bits of c choose the corner: c = 5 takes the maximum x, the minimum y
            // and the maximum z.
            const D3DXVECTOR3 corner(c & 1 ? boxMax.x : boxMin.x, c & 2 ? boxMax.y : boxMin.y,
                                     c & 4 ? boxMax.z : boxMin.z);
            D3DXVECTOR4 q;
            D3DXVec3Transform(&q, &corner, &m);
            inFront = q.z > 0.0f;
        }
        if (!inFront) return 0.0f;
    }
    // A point on the sphere's rim, in the direction of projected +y.
    D3DXVECTOR3 centre;
    D3DXVec3TransformCoord(&centre, &sphereCenter, &m);
    // A step up in projected space taken back to the world gives a direction across the view,
    // whichever way the camera is turned.
    D3DXVECTOR3 up(centre.x, centre.y + 1.0f, centre.z), toward;
    D3DXVec3TransformCoord(&toward, &up, &inverse);
    D3DXVECTOR3 direction = toward - sphereCenter;
    D3DXVec3Normalize(&direction, &direction);
    const D3DXVECTOR3 rimWorld = sphereCenter + direction * sphereRadius;
    D3DXVECTOR3 rim;
    D3DXVec3TransformCoord(&rim, &rimWorld, &m);
    // Projected coordinates run from -1 to 1, two units across the screen, hence the halving: a
    // difference of 0.5 at a height of 600 is 150, which alone makes a diameter of 300.
    const float dy = (rim.y - centre.y) * height / 2;
    const float dx = (rim.x - centre.x) * width / 2;
    return 2.0f * std::sqrt(dy * dy + dx * dx);
}

// Objects with few triangles are never called small, and the projection is skipped for them. A
// projected size of 0 counts as small for any positive threshold; a size equal to the threshold
// does not.
bool Object_::IsSmallOnScreen(float threshold, float width, float height, View_* view) {
    // Wider than the part counts, so that the sum over many parts does not wrap.
    uint64_t triangles = 0;
    for (const ModelPartEntry& part : model->parts)
        triangles += part.triangleCount;
    if (triangles < kSmallOnScreenMinTriangles) return false;
    return threshold > ProjectedDiameter(width, height, view);
}

// ---------------------------------------------------------------------------------------------
// Flat entries

HRESULT CreateObject(Model_* model, Object_** object, const D3DXMATRIX* world) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!model) return E_INVALIDARG;
    // The constructor can throw, as NewMatrix does when memory runs out, so it runs inside the
    // guard; the result was cleared beforehand and stays null if no object is made.
    return platform::GuardEntry([&] {
        *object = new Object_(model, world, nullptr, 0);
        return S_OK;
    });
}

// The pointer that *object held before is overwritten, not released.
HRESULT CloneObject(Object_** object, Object_* source) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    if (!source) return E_INVALIDARG;
    *object = source->Clone();
    return S_OK;
}

// Drops the caller's reference and clears the pointer. A null object is accepted and counts as
// success.
HRESULT QVReleaseObject(Object_** object) {
    if (!StartedEngine()) return E_FAIL;
    if (!object) return E_INVALIDARG;
    if (*object) (*object)->Release();
    *object = nullptr;
    return S_OK;
}

HRESULT QVObjectAddRef(Object_* object) {
    if (!StartedEngine()) return E_FAIL;
    if (object) object->AddRef();
    return S_OK;
}

// Hands out the model with a reference of its own, which the caller must release; it stays valid
// even if the object goes first.
HRESULT ObjectGetModel(Object_* object, Model_** model) {
    if (!StartedEngine()) return E_FAIL;
    if (!object || !model) return E_INVALIDARG;
    *model = object->model;
    if (*model) (*model)->AddRef();
    return S_OK;
}
