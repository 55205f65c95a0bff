// The P3D encoder: collects objects into model entries, builds every record group in memory and
// writes the chunks in the format's group order.
#include "formats/p3d/codec/p3d_encoder.h"

#include "engine/render/all_globals.h"
#include "engine/render/model_entries.h"
#include "engine/scene/animation/qpan.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/texture.h"
#include "formats/p3d/codec/p3d_material_arrays.h"
#include "formats/p3d/codec/p3d_texture_embedding.h"
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_records.h"
#include "platform/base/entry_guard.h"
#include "platform/com/objbase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One entry stands for one engine model, however many objects share it; each object adds an
// instance. The number means something only while written is true, because its default of 0 is
// also the number of the first mesh record.
struct ModelEntry {
    Model_* model = nullptr; // one reference
    std::vector<P3DInstance> instances;
    DWORD number = 0; // in the file: the index of its mesh record
    bool written = false;
};

struct FacePlanes {
    DWORD objectSlot = 0;
    std::vector<P3DFacePlaneItem> items;
};

// Thrown when the progress callback returns false and also when a chunk, a texture record or the
// final step fails. Encode turns it into E_FAIL, so a caller cannot tell a cancel from a failed
// write.
struct Cancelled {};

// Works in two phases. Collect runs over all objects and fills the models, material arrays, light
// sets, face planes and texture table; the Build methods and Encode then only turn these into
// records. The progress callback is held by reference and the parameters by pointer, so both must
// outlive the encoder.
class P3DEncoder {
public:
    P3DEncoder(const P3DWriteParams* params, const P3DProgress& progress)
        : params_(params), progress_(progress), textures_(params) {}
    ~P3DEncoder() {
        // Gives back the reference that Collect added for each model. This also runs when Encode
        // ends early.
        for (ModelEntry& entry : models_)
            if (entry.model) QVReleaseModel(&entry.model);
    }

    HRESULT Encode(Object_* const* objects, DWORD count, const GUID& format, BYTE** data, DWORD* size);
    void ReportNetworkRoots(IqornVector<std::string>* roots) const { textures_.ReportNetworkRoots(roots); }

private:
    // Answers false for null parameters. Code behind a successful Valid test may therefore use
    // params_ without a null check of its own, and many conditions below depend on that order.
    bool Valid(uint32_t bit) const { return params_ && (params_->valid & bit); }
    // An empty callback counts as consent. Since this may throw, raw buffers must be freed before
    // it is called.
    void Progress(float value) {
        if (progress_ && !progress_(value)) throw Cancelled{};
    }

    void Collect(Object_* object, DWORD slot);
    DWORD MaterialArrayOf(const std::vector<Material_*>& materials, bool tableArray);
    DWORD LightSetOf(Object_* object);
    void AddFacePlanes(Object_* object, DWORD slot);
    void RegisterMaterialTextures(Material_* material, CMatReplacer& replacer, bool tableArray);

    void BuildMeshes(P3DByteBuffer& out);
    void BuildFirstModelData(P3DByteBuffer& out);
    void BuildViewings(P3DByteBuffer& out);
    void BuildBackground(P3DByteBuffer& out);
    void BuildInformation(P3DByteBuffer& out);
    void BuildSecondModelData(P3DByteBuffer& out);
    void AppendModelData(P3DByteBuffer& out, const ModelEntry& entry, bool firstPass);

    const P3DWriteParams* params_;
    const P3DProgress& progress_;
    P3DTextureTable textures_;
    std::vector<ModelEntry> models_;
    std::vector<std::vector<BYTE>> materialArrays_;
    std::vector<std::vector<BYTE>> lightSets_;
    std::vector<FacePlanes> facePlanes_;
    // Numbers of the material arrays built from the caller's two tables, counted from 1; 0 means
    // that no array was made. Encode must set them before it writes the table records.
    DWORD table76Array_ = 0;
    DWORD table36Array_ = 0;
};

// Returns an empty vector when the light cannot be encoded. The encoder's buffer is copied so that
// it can be freed here on both paths.
std::vector<BYTE> SerializedLight(Light_* light) {
    BYTE* buffer = nullptr;
    DWORD size = 0;
    std::vector<BYTE> out;
    if (SUCCEEDED(EncodeLightRecordOfLight(light, &buffer, &size)) && buffer)
        out.assign(buffer, buffer + size);
    FreeBuffer(&buffer);
    return out;
}

// Returns the number of a blob, counted from 1, and stores it only when no equal blob is there
// yet. With A and B stored, passing A again returns 1 and passing C stores it and returns 3. An
// empty blob returns 0, the number for none. Numbers are positions, so entries must never be
// removed or reordered.
DWORD NumberOf(std::vector<std::vector<BYTE>>& blobs, std::vector<BYTE> blob) {
    if (blob.empty()) return 0;
    for (size_t i = 0; i < blobs.size(); ++i)
        if (blobs[i] == blob) return static_cast<DWORD>(i + 1);
    blobs.push_back(std::move(blob));
    return static_cast<DWORD>(blobs.size());
}

float Distance(const float a[3], const float b[3]) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::string TextOf(const char* text) {
    return text ? text : "";
}

// The 34-byte part projection record of a part's settings.
void AppendPartSettings(P3DByteBuffer& out, const PartSettings& s) {
    // Reads four floats from the address of the first plane member, so the members must lie next
    // to each other. Two planes of 16 bytes and two single bytes make up the 34.
    out.AppendFloats(&s.partPlane.a, 4);
    out.AppendFloats(&s.lightBufferPlane.a, 4);
    out.Append8(s.planar);
    out.Append8(s.lightBuffer);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Collection

void P3DEncoder::RegisterMaterialTextures(Material_* material, CMatReplacer& replacer, bool tableArray) {
    MaterialRecord* record = nullptr;
    // A material without a record contributes neither name replacements nor textures.
    if (FAILED(GetMaterialRecord(material, &record)) || !record) return;
    struct Slot {
        const char* name;
        Texture_* texture;
        bool colour;
    };
    // Pairs each name in the record with the texture the material holds for it. For bump maps it
    // is the source image that gets embedded, not the bump texture itself. Only the colour slot is
    // marked, as only there do alpha and alpha test matter.
    const Slot slots[3] = {
        {record->colorTextureName, material->colorTexture, true},
        {record->bumpTextureName, material->bumpTexture ? material->bumpTexture->bumpSource : nullptr, false},
        {record->reflectionTextureName, material->reflectionTexture, false}};
    for (const Slot& slot : slots) {
        if (!slot.name || !*slot.name) continue;
        bool hidden = false;
        std::string rewritten;
        // The caller's tables always hide whole names.
        rewritten =
            tableArray ? textures_.HideNameAs(slot.name, 2, &hidden) : textures_.HideName(slot.name, &hidden);
        // The replacer later swaps the name inside the saved material, while the texture is
        // registered under the same rewritten name. Both must use one string, or the material
        // would name a texture the file does not hold.
        if (hidden) replacer.AddPair(slot.name, rewritten);
        // Comes after the name handling, so a name without a loaded texture is still hidden but
        // gets no texture record.
        if (!slot.texture) continue;
        BYTE alpha = 0;
        if (slot.colour) GetTextureAlphaState(slot.texture, &alpha);
        // Textures of table arrays are kept lossless, and so is the colour texture of an
        // alpha-tested material. A bump or reflection texture of an ordinary object material is
        // not.
        const bool lossless = tableArray || (slot.colour && record->alphaTest);
        // The look-up takes the two flags as well as the texture, and a hit stops a texture shared
        // by several materials from being registered for each of them.
        if (!textures_.Find(slot.texture, lossless, alpha != 0))
            textures_.Register(slot.name, rewritten, slot.texture, lossless, alpha != 0);
    }
    // The slot names point into this record, so it may be freed only after the loop.
    FreeMaterialRecord(&record);
}

// Saves the materials of one object or table as a block and returns its number, or 0 when all
// entries are null or saving fails. Null entries between others are passed on, so that an entry
// keeps its index.
DWORD P3DEncoder::MaterialArrayOf(const std::vector<Material_*>& materials, bool tableArray) {
    if (std::none_of(materials.begin(), materials.end(), [](Material_* m) { return m != nullptr; })) return 0;
    P3DReplacerPtr replacer(new CMatReplacer());
    // All names must be registered before the block is saved, because the replacer needs its full
    // list of pairs by then.
    for (Material_* material : materials)
        if (material) RegisterMaterialTextures(material, *replacer, tableArray);
    std::vector<BYTE> block;
    const HRESULT hr =
        P3DSaveMaterialArray(materials.data(), static_cast<DWORD>(materials.size()), replacer.get(), &block);
    // Hands the replacer to the caller and destroys the one left there by the previous array, so
    // in the end the slot holds that of the last array. The caller must set the slot to null or to
    // a valid replacer beforehand. Without a slot the smart pointer frees it.
    if (params_ && params_->replacerSlot) {
        if (*params_->replacerSlot) (*params_->replacerSlot)->Destroy();
        *params_->replacerSlot = replacer.release();
    }
    // Objects whose materials save to the same bytes share one array.
    return SUCCEEDED(hr) ? NumberOf(materialArrays_, std::move(block)) : 0;
}

// Returns the number of the object's light set, or 0 when it has no light that can be encoded. The
// model gives the number of slots, the object the light in each.
DWORD P3DEncoder::LightSetOf(Object_* object) {
    UINT slots = 0;
    if (FAILED(ModelGetLights(object->model, &slots, nullptr))) return 0;
    P3DByteBuffer set;
    for (UINT slot = 0; slot < slots; ++slot) {
        Light_* light = nullptr;
        if (FAILED(ObjectGetLight(object, slot, &light)) || !light) continue;
        const std::vector<BYTE> bytes = SerializedLight(light);
        QVReleaseLight(&light);
        // Each entry carries its slot, so gaps need no filler: lights in slots 0 and 2 give two
        // entries, marked 0 and 2.
        if (!bytes.empty()) AppendP3DLightSetEntry(set, slot, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    return NumberOf(lightSets_, set.Release());
}

// Gathers the object's primary and secondary face planes into one list with a single item for a
// face that is in both. An object without items adds no entry.
void P3DEncoder::AddFacePlanes(Object_* object, DWORD slot) {
    BYTE hasPrimary = 0, hasSecondary = 0;
    if (FAILED(ObjectHasFacePlanes(object, &hasPrimary, &hasSecondary)) || (!hasPrimary && !hasSecondary))
        return;
    FacePlanes entry;
    entry.objectSlot = slot;
    auto planeOf = [&](uint32_t part, int32_t face, P3DFacePlaneItem* item) {
        item->part = part;
        item->face = static_cast<DWORD>(face);
        // Starts as zeros so that the item has defined values even if the call below writes none.
        D3DXPLANE plane(0, 0, 0, 0);
        ModelGetTrianglePlane(object->model, static_cast<int32_t>(part), static_cast<uint32_t>(face), &plane);
        item->plane[0] = plane.a;
        item->plane[1] = plane.b;
        item->plane[2] = plane.c;
        item->plane[3] = plane.d;
    };
    UINT count = 0;
    uint32_t* parts = nullptr;
    int32_t* faces = nullptr;
    BYTE* flags = nullptr;
    if (hasPrimary && SUCCEEDED(ObjectGetPrimaryFacePlanes(object, &count, &parts, &faces, &flags))) {
        for (UINT i = 0; i < count; ++i) {
            P3DFacePlaneItem item;
            planeOf(parts[i], faces[i], &item);
            item.flags =
                flags && flags[i] ? kP3DFacePlanePrimary | kP3DFacePlanePrimaryFlag : kP3DFacePlanePrimary;
            entry.items.push_back(item);
        }
    }
    // The arrays belong to this method. Parts and faces are set to null afterwards because they
    // are deleted again at the end, even when the secondary query is skipped; without that they
    // would be freed twice. The count is reset for the same reuse.
    delete[] parts;
    delete[] faces;
    delete[] flags;
    parts = nullptr;
    faces = nullptr;
    count = 0;
    if (hasSecondary && SUCCEEDED(ObjectGetSecondaryFacePlanes(object, &count, &parts, &faces))) {
        for (UINT i = 0; i < count; ++i) {
            // Looks for the same part and face among the items gathered so far. Primary faces
            // (0,5) and (0,7) with secondary faces (0,7) and (1,2) give three items, of which
            // (0,7) carries both bits.
            auto it = std::find_if(entry.items.begin(), entry.items.end(), [&](const P3DFacePlaneItem& item) {
                return item.part == parts[i] && item.face == static_cast<DWORD>(faces[i]);
            });
            if (it != entry.items.end()) {
                it->flags |= kP3DFacePlaneSecondary;
                continue;
            }
            P3DFacePlaneItem item;
            planeOf(parts[i], faces[i], &item);
            item.flags = kP3DFacePlaneSecondary;
            entry.items.push_back(item);
        }
    }
    delete[] parts;
    delete[] faces;
    if (!entry.items.empty()) facePlanes_.push_back(std::move(entry));
}

// Records one object as an instance of its model. An object without a model is left out, and its
// slot then reads back as null because the slot numbers of the others do not move up.
void P3DEncoder::Collect(Object_* object, DWORD slot) {
    Model_* model = object->model;
    if (!model) return;
    P3DInstance instance;
    instance.objectSlot = slot;
    std::memcpy(instance.world, static_cast<const float*>(*object->ownerMatrix), sizeof instance.world);
    std::vector<Material_*> materials;
    // One entry per part, null included, so that the index in the array is the part number. The
    // materials are released again below, once they are saved into the array.
    for (int32_t part = 0; part < model->PartCount(); ++part)
        materials.push_back(object->GetPartMaterial(part, nullptr));
    instance.materialArray = MaterialArrayOf(materials, false);
    for (Material_*& m : materials)
        if (m) QVReleaseMaterial(&m);
    instance.lightSet = LightSetOf(object);
    AddFacePlanes(object, slot);
    // Models are matched by pointer, not by content, so two equal but separate models give two
    // mesh records.
    auto it =
        std::find_if(models_.begin(), models_.end(), [&](const ModelEntry& e) { return e.model == model; });
    if (it == models_.end()) {
        ModelEntry entry;
        entry.model = model;
        // Keeps the model alive until the encoder is destroyed.
        model->AddRef();
        models_.push_back(std::move(entry));
        // The iterator has to be taken anew, since push_back may have moved the vector's storage.
        it = models_.end() - 1;
    }
    it->instances.push_back(instance);
}

// ---------------------------------------------------------------------------------------------
// Record groups

void P3DEncoder::BuildMeshes(P3DByteBuffer& out) {
    // The three bit counts are passed as 0 when the caller gave none, and the crease threshold as
    // 0 unless the sharp-edge option is exactly 1.
    const DWORD positionBits = Valid(kP3DValidXYZBitCnt) ? static_cast<DWORD>(params_->XYZBitCnt) : 0;
    const DWORD weightBits = Valid(kP3DValidBlendWBitCnt) ? static_cast<DWORD>(params_->BlendWBitCnt) : 0;
    const DWORD textureBits = Valid(kP3DValidUVBitCnt) ? static_cast<DWORD>(params_->UVBitCnt) : 0;
    const float crease =
        Valid(kP3DValidSharpEdge) && params_->SharpEdgeOpt == 1 ? params_->SharpEdgeThreshold : 0.0f;
    // Drop-out data is stored by default; only a valid option with the value 0 turns it off.
    const bool dropOut = !Valid(kP3DValidStoreDropOut) || params_->StoreDropOutOpt != 0;
    // Counts meshes written, not models: if the second of three models fails, the first gets 0,
    // the third gets 1, and the second is skipped by everything that checks written.
    DWORD number = 0;
    for (size_t i = 0; i < models_.size(); ++i) {
        ModelEntry& entry = models_[i];
        BYTE* container = nullptr;
        BYTE* drop = nullptr;
        DWORD containerSize = 0, dropSize = 0;
        const HRESULT hr =
            EncodeModelGeometry(entry.model, positionBits, weightBits, textureBits, crease, &container,
                                &containerSize, dropOut ? &drop : nullptr, dropOut ? &dropSize : nullptr);
        if (SUCCEEDED(hr) && container) {
            // Models are numbered by their mesh records: a model that cannot be encoded gets no
            // number, so that the records naming later models still name the right ones.
            entry.number = number++;
            entry.written = true;
            // The drop-out record is given no model number. Its place directly before the mesh
            // record is the only link between the two, so nothing may be written in between.
            if (drop && dropSize) AppendP3DRecord(out, RecDropOutData, drop, dropSize);
            AppendP3DMeshRecord(out, RecMesh, container, containerSize, entry.instances.data(),
                                static_cast<DWORD>(entry.instances.size()), kP3DInstanceSizeWithLightSet);
        }
        // Freed on success and failure alike, and before Progress, which may throw and would
        // otherwise leak both buffers.
        delete[] container;
        delete[] drop;
        // Meshes take the share from 0.1 up to 0.3: the second of four models reports 0.1 + 1 *
        // 0.2 / 4 = 0.15.
        Progress(0.1f + static_cast<float>(i) * 0.2f / static_cast<float>(models_.size()));
    }
}

// Writes those of the model's data records that belong to the given pass, as one record of
// sub-records. It is called twice per model, and each record type belongs to exactly one pass, so
// nothing is written twice. The entry must already have its number from BuildMeshes.
void P3DEncoder::AppendModelData(P3DByteBuffer& out, const ModelEntry& entry, bool firstPass) {
    const ModelDataRecord* records = nullptr;
    UINT count = 0;
    GetModelDataRecords(entry.model, &records, &count);
    // When the caller supplies viewings or light sets, those take the place of what the models
    // carry, and the model's own records of these kinds are skipped below.
    const bool viewingTable = Valid(kP3DValidViewings) && params_->viewingCount > 0;
    const bool lightSets = Valid(kP3DValidLightSets) && params_->lightSets;
    P3DByteBuffer subs;
    for (UINT i = 0; i < count; ++i) {
        const ModelDataRecord& r = records[i];
        if (r.size == 0 || !r.data) continue;
        const bool first = r.type == kP3DSubModelFirstPass || r.type == kP3DSubViewings32;
        if (first != firstPass) continue;
        // Left out in both passes. The current viewing comes from the parameters, and key-frame
        // animations get a record group of their own in Encode.
        if (r.type == kP3DModelDataAnimationBlock || r.type == kP3DModelDataNotCopied ||
            r.type == kP3DSubCurrentViewing)
            continue;
        if (r.type == kP3DModelDataLights && lightSets) continue;
        if ((r.type == kP3DSubViewings32 || r.type == kP3DSubViewingNames) && viewingTable) continue;
        AppendP3DSubRecord(subs, r.type, entry.number, r.data, r.size);
    }
    if (!firstPass) {
        // Per-subset parameters, when any slot has a value or a set light-buffer flag.
        P3DByteBuffer params;
        bool any = false;
        for (int32_t part = 0; part < entry.model->PartCount(); ++part) {
            uint32_t value = 0;
            PartSettings settings{};
            ModelGetPartParams(entry.model, part, &value, &settings);
            any = any || value != 0 || settings.lightBuffer != 0;
            // Every part is appended, even one with nothing set, because the entries carry no part
            // number and are told apart by position. If only part 2 of three has a value, all
            // three are written, 38 bytes each. A planar flag or a plane alone does not cause the
            // table to be written.
            params.Append32(value);
            AppendPartSettings(params, settings);
        }
        if (any) AppendP3DSubRecord(subs, kP3DSubPartParams, entry.number, params.Data(), params.Size());
        // The point list as for an unturned model.
        PointRecord* points = nullptr;
        UINT pointCount = 0;
        ModelGetPointList(entry.model, &points, &pointCount, nullptr, nullptr);
        if (pointCount) {
            // A half turn about Z is its own inverse, so applying it once more undoes the model's
            // turn: (1, 2, 3) becomes (-1, -2, 3).
            if (entry.model->Turned()) {
                D3DXMATRIX turn;
                D3DXMatrixRotationZ(&turn, D3DX_PI);
                TransformPointList(points, pointCount, &turn);
            }
            std::vector<BYTE> blob;
            if (WritePointRecordBlob(points, pointCount, blob))
                AppendP3DSubRecord(subs, kP3DSubPointList, entry.number, blob.data(), blob.size());
        }
        FreePointList(pointCount, points, nullptr);
    }
    if (!subs.Empty()) AppendP3DRecord(out, RecModelData, subs.Data(), subs.Size());
}

// Writes the first-pass data of the written models, then the caller's current viewing as a
// file-level record.
void P3DEncoder::BuildFirstModelData(P3DByteBuffer& out) {
    for (const ModelEntry& entry : models_)
        if (entry.written) AppendModelData(out, entry, true);
    if (!Valid(kP3DValidCurrentViewing) || !params_->hasCurrentViewing) return;
    const P3DCurrentViewingParams& v = params_->currentViewing;
    P3DByteBuffer subs, data;
    P3DCurrentViewing current;
    std::memcpy(current.eye, v.eye, sizeof current.eye);
    std::memcpy(current.target, v.target, sizeof current.target);
    std::memcpy(current.callerBytes, v.callerBytes, sizeof current.callerBytes);
    current.fieldOfView = v.fieldOfView;
    current.currentFlag = params_->hasCurrentViewing;
    AppendP3DCurrentViewing(data, current);
    AppendP3DSubRecord(subs, kP3DSubCurrentViewing, 0, data.Data(), data.Size());
    // With a viewing table, BuildViewings puts the current viewing at the head of that table
    // instead. Writing it here too would store it twice.
    if (!(Valid(kP3DValidViewings) && params_->viewingCount > 0)) {
        P3DViewing32 short32;
        std::memcpy(short32.target, v.target, sizeof short32.target);
        std::memcpy(short32.eye, v.eye, sizeof short32.eye);
        // The 32-byte form holds the tangent of half the angle: a field of view of pi/2 is stored
        // as 1.
        short32.tanHalfFieldOfView = std::tan(v.fieldOfView / 2);
        P3DByteBuffer viewing;
        AppendP3DViewing32(viewing, short32);
        AppendP3DSubRecord(subs, kP3DSubViewings32, 0, viewing.Data(), viewing.Size());
    }
    AppendP3DRecord(out, RecModelData, subs.Data(), subs.Size());
}

// Writes the viewing table in one of two forms, chosen by the caller, with the current viewing
// first when there is one. The names go into a second sub-record and are matched to the viewings
// by position, so each viewing must add exactly one name, even an empty one.
void P3DEncoder::BuildViewings(P3DByteBuffer& out) {
    if (!Valid(kP3DValidViewings) || params_->viewingCount <= 0 || !params_->viewings) return;
    const bool current = Valid(kP3DValidCurrentViewing) && params_->hasCurrentViewing;
    const bool form60 = (params_->viewingForm & kP3DViewingForm60) != 0;
    const std::string language = (params_->viewingForm & kP3DViewingPlainNames) ? "" : P3DLanguageTag();
    P3DByteBuffer viewings;
    std::vector<P3DViewingName> names;
    if (current) {
        const P3DCurrentViewingParams& v = params_->currentViewing;
        const float d = Distance(v.target, v.eye);
        if (form60) {
            P3DViewing60 w;
            std::memcpy(w.eye, v.eye, sizeof w.eye);
            std::memcpy(w.target, v.target, sizeof w.target);
            w.up[2] = 1;
            const float h = std::atan(std::tan(v.fieldOfView / 2)) * d;
            w.left = w.bottom = -h;
            w.right = w.top = h;
            // The clipping distances follow from the distance between eye and target: at 10 they
            // are 0.1 and 300.
            w.nearDistance = 0.01f * d;
            w.farDistance = 30 * d;
            AppendP3DViewing60(viewings, w);
        } else {
            P3DViewing32 w;
            std::memcpy(w.target, v.target, sizeof w.target);
            std::memcpy(w.eye, v.eye, sizeof w.eye);
            w.tanHalfFieldOfView = std::tan(v.fieldOfView / 2);
            AppendP3DViewing32(viewings, w);
        }
        names.push_back({TextOf(params_->currentViewingName), language});
    }
    for (int32_t i = 0; i < params_->viewingCount; ++i) {
        const P3DViewingEntry& e = params_->viewings[i];
        if (form60) {
            P3DViewing60 w;
            std::memcpy(w.eye, e.eye, sizeof w.eye);
            std::memcpy(w.target, e.target, sizeof w.target);
            std::memcpy(w.up, e.up, sizeof w.up);
            w.left = e.left;
            w.right = e.right;
            w.bottom = e.bottom;
            w.top = e.top;
            w.nearDistance = e.nearDistance;
            w.farDistance = e.farDistance;
            AppendP3DViewing60(viewings, w);
        } else {
            P3DViewing32 w;
            std::memcpy(w.target, e.target, sizeof w.target);
            std::memcpy(w.eye, e.eye, sizeof w.eye);
            // Half the width over the distance is used as an angle, the counterpart of h in the
            // 60-byte form above: a width of 10 at distance 10 gives tan(0.5), about 0.546.
            w.tanHalfFieldOfView = std::tan(((e.right - e.left) / 2) / Distance(e.target, e.eye));
            AppendP3DViewing32(viewings, w);
        }
        names.push_back({TextOf(e.name), language});
    }
    P3DByteBuffer subs, nameBytes;
    // The sub-record type tells a reader which entry size to expect, so it must follow the same
    // flag as the entries.
    AppendP3DSubRecord(subs, form60 ? kP3DSubViewings60 : kP3DSubViewings32, 0, viewings.Data(),
                       viewings.Size());
    AppendP3DViewingNames(nameBytes, names);
    AppendP3DSubRecord(subs, kP3DSubViewingNames, 0, nameBytes.Data(), nameBytes.Size());
    AppendP3DRecord(out, RecModelData, subs.Data(), subs.Size());
}

void P3DEncoder::BuildBackground(P3DByteBuffer& out) {
    if (!Valid(kP3DValidBackground) || !params_->background) return;
    const BackgroundDesc& desc = *params_->background;
    BYTE* record = nullptr;
    DWORD recordSize = 0;
    if (FAILED(CreateBackgroundRecord(&desc, &record, &recordSize)) || !record) return;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < desc.textureCount && desc.textures; ++i) {
        Texture_* texture = desc.textures[i];
        if (!texture) continue;
        if (i > 0 && textures_.Find(texture, true, false)) continue;
        char* requested = nullptr;
        char* reference = nullptr;
        // Both strings are allocated for the caller and are freed as soon as they are copied.
        texture->GetLoadNames(&requested, &reference);
        std::string key = TextOf(requested), name = TextOf(reference);
        delete[] requested;
        delete[] reference;
        GUID guid{};
        // A texture without names gets generated ones, so that unnamed textures do not collide in
        // the table.
        if (key.empty()) key = P3DGuidText(SUCCEEDED(CoCreateGuid(&guid)) ? guid : GUID_NULL);
        if (name.empty()) name = P3DGuidText(SUCCEEDED(CoCreateGuid(&guid)) ? guid : GUID_NULL);
        // The background record and the texture table receive the same name, which is how the two
        // are joined again on reading. It is registered as lossless and without alpha.
        textures_.Register(key.c_str(), name, texture, true, false);
        names.push_back(name);
    }
    P3DByteBuffer data;
    AppendP3DBackground(data, record, names);
    delete[] record;
    P3DByteBuffer subs;
    AppendP3DSubRecord(subs, kP3DSubBackground, 0, data.Data(), data.Size());
    AppendP3DRecord(out, RecModelData, subs.Data(), subs.Size());
}

void P3DEncoder::BuildInformation(P3DByteBuffer& out) {
    if (!Valid(kP3DValidInformation) || !params_->information) return;
    const P3DInformationTextParams& info = *params_->information;
    P3DInformationText text;
    const std::string language = P3DLanguageTag();
    // Only the first two characters of the language tag are stored.
    text.language[0] = language[0];
    text.language[1] = language[1];
    text.value = static_cast<float>(info.value);
    for (int i = 0; i < 6; ++i)
        text.fields[i] = TextOf(info.texts[i]);
    // The record has eight text fields: the first six come from texts, the last two from
    // moreTexts.
    text.fields[6] = TextOf(info.moreTexts[0]);
    text.fields[7] = TextOf(info.moreTexts[1]);
    P3DByteBuffer data, subs;
    AppendP3DInformationText(data, text);
    AppendP3DSubRecord(subs, kP3DSubInformation, 0, data.Data(), data.Size());
    AppendP3DRecord(out, RecModelData, subs.Data(), subs.Size());
}

void P3DEncoder::BuildSecondModelData(P3DByteBuffer& out) {
    for (const ModelEntry& entry : models_)
        if (entry.written) AppendModelData(out, entry, false);
}

// ---------------------------------------------------------------------------------------------
// The whole file

HRESULT P3DEncoder::Encode(Object_* const* objects, DWORD count, const GUID& format, BYTE** data,
                           DWORD* size) {
    try {
        // The index in the caller's array becomes the object slot, null entries included, so
        // positions survive a round trip.
        for (DWORD i = 0; i < count; ++i) {
            if (objects && objects[i]) Collect(objects[i], i);
            Progress(static_cast<float>(i) * 0.1f / static_cast<float>(count));
        }
        // The caller's tables: their materials form one array each.
        if (params_ && params_->entry36Count > 0 && params_->entries36) {
            // Holds one material per table row, null included, so that row i uses entry i of the
            // array. The materials stay the caller's and are not released here.
            std::vector<Material_*> m;
            for (int32_t i = 0; i < params_->entry36Count; ++i)
                m.push_back(params_->entries36[i].material);
            table36Array_ = MaterialArrayOf(m, true);
        }
        if (params_ && params_->entry76Count > 0 && params_->entries76) {
            std::vector<Material_*> m;
            for (int32_t i = 0; i < params_->entry76Count; ++i)
                m.push_back(params_->entries76[i].material);
            table76Array_ = MaterialArrayOf(m, true);
        }
        P3DFileWriter writer(format);
        P3DByteBuffer meshes;
        // Has to run before the other groups are built, although its chunk is written after them:
        // it sets the model numbers and the written flags that the model data and animations use.
        BuildMeshes(meshes);
        // An empty group writes no chunk at all, and a failed write ends the whole encoding.
        auto chunk = [&](const P3DByteBuffer& records) {
            if (!records.Empty() && FAILED(writer.WriteChunk(records))) throw Cancelled{};
        };
        // File-level data and the models' first-pass data.
        P3DByteBuffer group;
        BuildFirstModelData(group);
        chunk(group);
        group.Clear();
        BuildViewings(group);
        chunk(group);
        group.Clear();
        BuildBackground(group);
        chunk(group);
        group.Clear();
        BuildInformation(group);
        chunk(group);
        // 11, 12. The geometry chunk is written even without models.
        const P3DChunkPacking packing = Valid(kP3DValidGeoSizeThreshold) && params_->FavorSmallSize == 0
                                            ? P3DChunkPacking::Smallest(params_->geoSizeIncThreshold)
                                            : P3DChunkPacking::Compressed();
        // Bypasses the helper above, which would skip an empty buffer.
        if (FAILED(writer.WriteChunk(meshes, packing))) throw Cancelled{};
        meshes.Clear();
        // Material arrays.
        group.Clear();
        // The records carry no number. A reader counts them from 1, so the order must stay the one
        // in which NumberOf gave the numbers out.
        for (size_t i = 0; i < materialArrays_.size(); ++i) {
            AppendP3DRecord(group, RecMaterialArray, materialArrays_[i].data(), materialArrays_[i].size());
            Progress(0.3f + static_cast<float>(i) * 0.1f / static_cast<float>(materialArrays_.size()));
        }
        chunk(group);
        // Tables 15 and 14.
        if (params_ && params_->entry76Count > 0 && params_->entries76) {
            std::vector<P3DMaterialEntry76> entries(static_cast<size_t>(params_->entry76Count));
            for (size_t i = 0; i < entries.size(); ++i) {
                const P3DTableEntry76& e = params_->entries76[i];
                std::copy(std::begin(e.values), std::end(e.values), entries[i].values);
                std::copy(std::begin(e.moreValues), std::end(e.moreValues), entries[i].moreValues);
                // Packs the seven flags into bits, flag b into bit b: flags 0 and 2 set bits with
                // the value 5.
                for (int b = 0; b < 7; ++b)
                    if (e.flags[b]) entries[i].flags |= 1u << b;
            }
            group.Clear();
            AppendP3DMaterialEntries76(group, static_cast<DWORD>(params_->entry76Value), table76Array_,
                                       entries.data(), static_cast<DWORD>(entries.size()));
            chunk(group);
        }
        if (params_ && params_->entry36Count > 0 && params_->entries36) {
            std::vector<P3DMaterialEntry36> entries(static_cast<size_t>(params_->entry36Count));
            for (size_t i = 0; i < entries.size(); ++i) {
                const P3DTableEntry36& e = params_->entries36[i];
                std::copy(std::begin(e.values), std::end(e.values), entries[i].values);
                std::copy(std::begin(e.moreValues), std::end(e.moreValues), entries[i].moreValues);
                for (int b = 0; b < 2; ++b)
                    if (e.flags[b]) entries[i].flags |= 1u << b;
            }
            group.Clear();
            AppendP3DMaterialEntries36(group, table36Array_, entries.data(),
                                       static_cast<DWORD>(entries.size()));
            chunk(group);
        }
        // Face planes.
        group.Clear();
        // Opening a record already puts bytes into the group, so without this test a file without
        // face planes would get an empty record.
        if (!facePlanes_.empty()) {
            const size_t at = BeginP3DRecord(group, RecFacePlanes);
            for (const FacePlanes& f : facePlanes_)
                AppendP3DFacePlaneEntry(group, {f.objectSlot, f.items});
            // The position comes from BeginP3DRecord, so the group must not be cleared between the
            // two calls.
            EndP3DRecord(group, at);
        }
        chunk(group);
        // Light sets, all in one chunk.
        group.Clear();
        // As with material arrays, the position gives the number that the instances refer to.
        for (const std::vector<BYTE>& set : lightSets_)
            AppendP3DRecord(group, RecLightSet, set.data(), set.size());
        chunk(group);
        // Light-set list, light buffer options, value list.
        if (Valid(kP3DValidLightSets) && params_->lightSets) {
            group.Clear();
            const size_t at = BeginP3DRecord(group, RecLightSetList);
            // Counts the sets, not the lights. A set without lights is still appended, so later
            // sets keep their index; null lights within a set are dropped.
            group.Append32(static_cast<DWORD>(params_->lightSets->size()));
            for (const LightList& set : *params_->lightSets) {
                std::vector<std::vector<BYTE>> lights;
                for (Light_* light : set)
                    if (light) lights.push_back(SerializedLight(light));
                AppendP3DLightSetListSet(group, lights);
            }
            EndP3DRecord(group, at);
            chunk(group);
        }
        if (Valid(kP3DValidLightBufferOptions) && params_->lightBufferOptions) {
            const LightBufOptions& o = *params_->lightBufferOptions;
            P3DLightBufferOptionsRecord r;
            r.lightSetWord = params_->lightSetWord;
            r.onWhat = static_cast<INT>(o.OnWhat);
            r.resolution = static_cast<INT>(o.Resolution);
            r.intensity = o.Intensity;
            r.ambientIntensity = o.AmbientIntensity;
            r.flags = o.AmbientOcclusion ? kP3DAmbientOcclusion : 0;
            group.Clear();
            AppendP3DLightBufferOptions(group, r);
            chunk(group);
        }
        if (Valid(kP3DValidValueList) && params_->valueCount > 0 && params_->values) {
            group.Clear();
            AppendP3DValueList(group, params_->values, static_cast<size_t>(params_->valueCount));
            chunk(group);
        }
        // Animations.
        group.Clear();
        for (size_t i = 0; i < models_.size(); ++i) {
            const ModelEntry& entry = models_[i];
            KeyFrameAnimation_* animation = entry.model->Animation();
            // A model without a mesh record has no number of its own, and its animation would
            // attach to model 0.
            if (entry.written && animation) {
                BYTE* qpan = nullptr;
                UINT qpanSize = 0;
                if (SUCCEEDED(SerializeKeyFrameAnimation(animation, &qpan, &qpanSize)) && qpan)
                    AppendP3DAnimationRecord(group, entry.number, qpan, qpanSize);
                delete[] qpan;
            }
            Progress(0.4f + static_cast<float>(i) * 0.1f / static_cast<float>(models_.size()));
        }
        chunk(group);
        // Textures, one chunk.
        group.Clear();
        // Textures follow the material arrays that name them. That works because the read codec
        // loads an array's materials only on first use, not while it reads the record. A texture
        // that cannot be written fails the whole file.
        for (size_t i = 0; i < textures_.Count(); ++i) {
            if (!textures_.WriteRecord(i, group)) throw Cancelled{};
            Progress(0.5f + static_cast<float>(i) * 0.5f / static_cast<float>(textures_.Count()));
        }
        chunk(group);
        // Second-pass model data.
        group.Clear();
        BuildSecondModelData(group);
        chunk(group);
        if (FAILED(writer.Finish(data, size))) throw Cancelled{};
        // The finished buffer already belongs to the caller here, so a cancel at this last report
        // must free it and clear both outputs before the exception goes on to the outer handler.
        try {
            Progress(1.0f);
        } catch (const Cancelled&) {
            delete[] * data;
            *data = nullptr;
            *size = 0;
            throw;
        }
        return S_OK;
    } catch (const Cancelled&) {
        // Only Cancelled ends here. Other exceptions, such as running out of memory, pass through
        // to the guard in P3DEncode.
        return E_FAIL;
    }
}

// ---------------------------------------------------------------------------------------------
// Flat entries

HRESULT P3DEncode(Object_* const* objects, DWORD count, const P3DWriteParams* params, BYTE** data,
                  DWORD* size, IqornVector<std::string>* networkRoots, const GUID* formatGuid,
                  const P3DProgress& progress) {
    // Cleared before the arguments are checked, so a refused call leaves no stale pointer either.
    // Null parameters are accepted, and so is a null object array when the count is 0.
    if (data) *data = nullptr;
    if (size) *size = 0;
    if (!data || !size || !formatGuid || (count && !objects)) return E_FAIL;
    // Every failure, running out of memory too, is E_FAIL and leaves no buffer.
    const HRESULT hr = platform::GuardEntry<HRESULT>(E_FAIL, E_FAIL, [&] {
        // Lives inside the guarded call, so that its destructor releases the models before the
        // result is returned.
        P3DEncoder encoder(params, progress);
        if (FAILED(encoder.Encode(objects, count, *formatGuid, data, size))) return E_FAIL;
        // Network roots are reported only for a file that was encoded successfully.
        encoder.ReportNetworkRoots(networkRoots);
        return S_OK;
    });
    // Also covers an exception thrown after Encode has already delivered its buffer. If Encode
    // failed by itself the pointer is null, and deleting null does nothing.
    if (FAILED(hr)) {
        delete[] * data;
        *data = nullptr;
        *size = 0;
    }
    return hr;
}

// Frees the data but not the P3DBuffer itself. The pointer is set to null, so a second call does
// no harm; the second argument is ignored.
HRESULT FreeP3DBuffer(P3DBuffer* buffer, DWORD) {
    if (!buffer) return E_POINTER;
    delete[] buffer->data;
    buffer->data = nullptr;
    return S_OK;
}

// The flag is stored as an engine option for the texture loader kind, not in an encoder, so it is
// not tied to a single P3DEncode call.
HRESULT P3DSetKeepTextureSource(BYTE flag) {
    SetEngineOption(kLoaderKindTexture, flag);
    return S_OK;
}
