// The P3D read codecs: record handling into the file's own data, then the objects.
#include "formats/p3d/codec/p3d_decoder.h"

#include "engine/render/all_globals.h"
#include "engine/render/model_entries.h"
#include "engine/scene/animation/qpan.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/texture.h"
#include "engine/scene/util/mapped_file.h"
#include "formats/codec/jpeg2000.h"
#include "formats/p3d/codec/p3d_material_arrays.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

namespace {

// Folds ASCII letters alone, so the result does not depend on the locale: "Wood" equals "WOOD",
// while bytes outside A to Z must match exactly. Works on views, which need no terminator.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The copy comes from new[] and gets its own terminator, as a view has none to rely on. Whoever
// receives it must free it with delete[], which the loaders' Free callbacks do.
char* NewText(std::string_view text) {
    auto* out = new char[text.size() + 1];
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return out;
}

// A 32-bit top-down BMP file of B, G, R, A pixels: file header, 40-byte info header, pixels.
std::vector<BYTE> MakeBmpFile(const Jpeg2000ArgbImage& image) {
    // Computed in 64 bits so that a large image is seen as too large instead of wrapping: 40000 x
    // 30000 x 4 is 4,800,000,000, more than the 32-bit size field can hold, and gives an empty
    // result.
    const uint64_t pixelBytes = uint64_t{image.width} * image.height * 4;
    std::vector<BYTE> bmp;
    if (pixelBytes + 54 > UINT32_MAX || image.pixels.size() < pixelBytes) return bmp;
    P3DByteBuffer b;
    b.Append8('B');
    b.Append8('M');
    // File size including the headers: a 2 x 3 image has 24 pixel bytes and makes a file of 78.
    b.Append32(static_cast<DWORD>(54 + pixelBytes));
    b.Append32(0);
    // Offset of the pixels: 14 bytes of file header plus the 40-byte info header.
    b.Append32(54);
    b.Append32(40);
    b.AppendI32(static_cast<INT>(image.width));
    // A negative height marks the rows as stored top row first, so the decoded pixels can be
    // appended without being flipped.
    b.AppendI32(-static_cast<INT>(image.height));
    // The plane count (1) and the bits per pixel (32) are 16-bit fields, written low byte first as
    // pairs of single bytes.
    b.Append8(1);
    b.Append8(0);
    b.Append8(32);
    b.Append8(0);
    b.Append32(0); // BI_RGB
    b.Append32(static_cast<DWORD>(pixelBytes));
    // The last four info header fields (two resolutions, two palette counts) stay zero and bring
    // that header to its 40 bytes.
    b.AppendZeros(16);
    b.Append(image.pixels.data(), static_cast<size_t>(pixelBytes));
    return b.Release();
}

// The 34-byte part projection record: two planes and two flags.
PartSettings ReadPartSettings(const BYTE* p) {
    PartSettings s{};
    P3DCursor c(p, kP3DPartProjectionSize);
    // Fills four consecutive floats starting at member a, so a, b, c and d must stay adjacent and
    // in this order. Two planes of 16 bytes and two flag bytes make up the 34.
    c.F32s(&s.partPlane.a, 4);
    c.F32s(&s.lightBufferPlane.a, 4);
    c.U8(&s.planar);
    c.U8(&s.lightBuffer);
    return s;
}

// Gives back one reference per non-null entry. Null entries are normal here, because a material
// that could not be loaded or copied keeps its place in the list.
void ReleaseMaterials(std::vector<Material_*>& materials) {
    for (Material_*& m : materials)
        if (m) QVReleaseMaterial(&m);
    materials.clear();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Temporary blob loader

CTempBlobLoader::CTempBlobLoader() {
    // The loader is registered with this object as its user data, which is how the static Read
    // callback finds its way back to the blob. The object must therefore stay at its address while
    // registered.
    const LoaderCallbacks callbacks{Read, Free, nullptr, this, nullptr, nullptr, nullptr};
    if (FAILED(CreateLoader(kLoaderKindTexture, &callbacks, TRUE, &loader_))) loader_ = nullptr;
}

CTempBlobLoader::~CTempBlobLoader() {
    if (loader_) DestroyLoader(&loader_);
}

// Deletes the object at zero, so instances must come from new. The count is kept in a local
// because no member may be touched after the delete.
ULONG CTempBlobLoader::Release() {
    const ULONG left = refCount_.Release();
    if (left == 0) delete this;
    return left;
}

// Keeps the pointer and does not copy the bytes: the caller must hold them unchanged until
// ClearBlob. The name is copied, and null becomes an empty name, which Read never answers.
void CTempBlobLoader::SetBlob(const char* name, const BYTE* bytes, DWORD size) {
    name_ = name ? name : "";
    bytes_ = bytes;
    size_ = size;
    hasData_ = true;
}

void CTempBlobLoader::ClearBlob() {
    name_.clear();
    bytes_ = nullptr;
    size_ = 0;
    hasData_ = false;
}

// Answers a request for the current blob's name with fresh copies of the bytes and the name. They
// are separate from the blob, so ClearBlob does not affect them, and Free disposes of them.
int CTempBlobLoader::Read(const LoaderRequest* request, BYTE** data, DWORD* size, char** name, DWORD*) {
    auto* self = static_cast<CTempBlobLoader*>(request->userData);
    // With no blob set this loader declines the request. With a blob set, a different name gets
    // the "not found" answer instead.
    if (!self->hasData_ || self->name_.empty()) return kLoaderNotMine;
    if (!request->name || !EqualNoCase(request->name, self->name_)) return kLoaderNotFound;
    *data = new BYTE[self->size_ ? self->size_ : 1];
    // An empty blob may have a null pointer, so the copy is skipped for it; the one-byte
    // allocation above still gives a valid buffer.
    if (self->size_) std::memcpy(*data, self->bytes_, self->size_);
    *size = self->size_;
    *name = NewText(self->name_);
    return kLoaderLoaded;
}

// Counterpart of Read: both blocks were made with new[], and delete[] accepts null.
void CTempBlobLoader::Free(void*, BYTE* data, char* name, DWORD, LoadedPart_*) {
    delete[] data;
    delete[] name;
}

// ---------------------------------------------------------------------------------------------
// Name guard

P3DNameGuard::P3DNameGuard(const std::string& filePath)
    : resolver_(filePath), haveFolder_(!filePath.empty()) {
    // The same callbacks serve two loaders, one for textures and one for models, so names of
    // either kind pass through Read. A registration that fails leaves null in its slot, which the
    // destructor skips.
    const LoaderCallbacks callbacks{Read, Free, nullptr, this, nullptr, nullptr, nullptr};
    const int32_t kinds[2] = {kLoaderKindTexture, kLoaderKindModel};
    for (int i = 0; i < 2; ++i)
        if (FAILED(CreateLoader(kinds[i], &callbacks, TRUE, &loaders_[i]))) loaders_[i] = nullptr;
}

P3DNameGuard::~P3DNameGuard() {
    for (Loader_*& loader : loaders_)
        if (loader) DestroyLoader(&loader);
}

// Decides what a name in the file may open. The name must resolve to a path beside the file, and
// the contents found there are handed over as a copy. Names that are refused or cannot be read get
// a null part.
int P3DNameGuard::Read(const LoaderRequest* request, BYTE** data, DWORD* size, char** name, DWORD*) {
    auto* self = static_cast<P3DNameGuard*>(request->userData);
    // A delivered null part ends the search: no loader after this one sees the name.
    auto nothing = [&] {
        *data = nullptr;
        return kLoaderDeliveredPart;
    };
    if (!request->name) return nothing();
    // The one name set through Pass is left to the other loaders. TextureFromJpeg2000 uses this so
    // that its own blob loader can answer.
    if (!self->passed_.empty() && EqualNoCase(request->name, self->passed_)) return kLoaderNotMine;
    P3DNameRefusal refusal = P3DNameRefusal::kNone;
    const std::string path = self->resolver_.PathBesideFile(request->name, &refusal);
    if (path.empty()) {
        if (refusal != P3DNameRefusal::kLoaderReference) ++self->refused_;
        // Loader references ("*...") name parts the engine holds; they open no file.
        return refusal == P3DNameRefusal::kLoaderReference ? kLoaderNotMine : nothing();
    }
    // Checked after the name was resolved, so a refused name is counted even when the data came
    // without a file path.
    if (!self->haveFolder_) return nothing();
    std::ifstream file(path, std::ios::binary);
    if (!file) return nothing();
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An empty file counts as not found, and one whose size does not fit the 32-bit size output is
    // not delivered.
    if (bytes.empty() || bytes.size() > UINT32_MAX) return nothing();
    *data = new BYTE[bytes.size()];
    std::memcpy(*data, bytes.data(), bytes.size());
    *size = static_cast<DWORD>(bytes.size());
    *name = NewText(request->name);
    return kLoaderLoaded;
}

// Frees what Read allocated; a delivered null part leaves nothing to free, which delete[] allows.
void P3DNameGuard::Free(void*, BYTE* data, char* name, DWORD, LoadedPart_*) {
    delete[] data;
    delete[] name;
}

// ---------------------------------------------------------------------------------------------
// Read codec

CP3DReadCodec::CP3DReadCodec(CTempBlobLoader** sharedBlobLoader) : sharedBlobLoader_(sharedBlobLoader) {
    InitLightBufOptions(&lightBufferOptions_);
}

// Saves the count before the guard goes, since the report is read after it is gone. A second call
// finds no guard and leaves the report as it is.
void CP3DReadCodec::EndNameGuard() {
    if (guard_) report_.refusedNames = guard_->Refused();
    guard_.reset();
}

// Gives back the references the codec still holds. Ownership that moved elsewhere is not touched:
// lists handed out by TakeLightSetLists are no longer in lightSetLists_, and the passes over null
// entries skip what was never made.
CP3DReadCodec::~CP3DReadCodec() {
    guard_.reset();
    for (LightList& list : lightSetLists_)
        for (Light_*& light : list)
            if (light) QVReleaseLight(&light);
    for (auto& [number, entry] : models_)
        if (entry.model) QVReleaseModel(&entry.model);
    for (MaterialArray& array : materialArrays_) {
        ReleaseMaterials(array.materials);
        ReleaseMaterials(array.copies);
    }
    for (LightSet& set : lightSets_)
        for (auto& [light, slot] : set)
            if (light) QVReleaseLight(&light);
    for (Texture_*& texture : textures_)
        if (texture) QVReleaseTexture(&texture);
}

// The reader lives only for this call. Data that CreateObjects needs later, such as material array
// bytes, model sub-records and face planes, is copied into the codec by the record handlers.
bool CP3DReadCodec::Decode(const BYTE* data, size_t size, DWORD* timeLow, DWORD* timeHigh,
                           const GUID* const* accepted) {
    P3DFileReader reader(data, size);
    return Decode(reader, timeLow, timeHigh, accepted);
}

// Checks the header, then hands the sound records of known types to HandleRecord in file order.
// False means that the header was refused. Damage further on still returns true and shows in the
// report.
bool CP3DReadCodec::Decode(P3DFileReader& reader, DWORD* timeLow, DWORD* timeHigh,
                           const GUID* const* accepted) {
    report_ = {};
    report_.header = reader.CheckHeader(accepted);
    if (report_.header != P3DHeaderCheck::kOk) return false;
    if (timeLow) *timeLow = reader.Header().timeLow;
    if (timeHigh) *timeHigh = reader.Header().timeHigh;
    // Created before the first record, because textures are loaded by name while records are
    // handled. It stays in place after this call, since CreateObjects loads materials;
    // EndNameGuard or the destructor removes it.
    if (!guard_) guard_ = std::make_unique<P3DNameGuard>(filePath_);

    // Returning true keeps the walk going, so a record that is refused does not stop the ones
    // after it. Unknown types are passed over without being counted as refused.
    report_.damagedRecords = static_cast<DWORD>(ForEachSoundRecord(reader, [&](const P3DRecord& record) {
        if (IsKnownP3DRecordType(record.type)) HandleRecord(record);
        return true;
    }));
    report_.damagedChunks = static_cast<DWORD>(reader.DamagedChunks());
    report_.stop = reader.End().stop;
    report_.digest = reader.End().digest;
    // Speaks of the container alone: records that arrived intact but could not be used are counted
    // in refusedRecords and do not clear this flag.
    report_.whole = reader.IsWhole() && report_.damagedRecords == 0;
    // The count so far; EndNameGuard overwrites it once object creation has had its own names
    // checked.
    report_.refusedNames = guard_ ? guard_->Refused() : 0;
    return true;
}

// Record order matters. An animation needs its model to have been read already, drop-out data
// applies to a following mesh record, and material arrays and light sets are numbered by their
// position in the file.
void CP3DReadCodec::HandleRecord(const P3DRecord& record) {
    P3DCursor payload = record.payload;
    switch (record.type) {
    case RecLegacyMesh:
    case RecMeshV1:
    case RecMesh:
        ReadMesh(record);
        break;
    case RecMaterialArray: {
        MaterialArray array;
        // The raw bytes are kept because the materials themselves are loaded on first use, in
        // LoadArray. An array is stored for every such record, so the numbers used by instances
        // stay aligned.
        array.bytes.assign(payload.Here(), payload.Here() + payload.Size());
        P3DGetMaterialArrayNames(array.bytes.data(), static_cast<DWORD>(array.bytes.size()), &array.names);
        materialArrays_.push_back(std::move(array));
        break;
    }
    case RecAnimation: {
        P3DAnimationRecord animation;
        if (!ParseP3DAnimationRecord(payload, &animation)) {
            ++report_.refusedRecords;
            break;
        }
        auto it = models_.find(animation.model);
        // An animation for a model that is missing or failed to build is dropped without counting
        // as refused: the fault, if any, was counted at the mesh.
        if (it == models_.end() || !it->second.model) break;
        KeyFrameAnimation_* made = nullptr;
        if (SUCCEEDED(CreateKeyFrameAnimation(animation.qpan.Here(), static_cast<UINT>(animation.qpan.Size()),
                                              &made, nullptr)) &&
            made) {
            SetModelAnimation(it->second.model, made);
            // Gives back the reference obtained from creation, now that the model has been handed
            // the animation.
            ReleaseKeyFrameAnimation(&made);
        } else {
            ++report_.refusedRecords;
        }
        break;
    }
    case RecTextureV1:
    case RecTexture:
        ReadTexture(record);
        break;
    case RecModelData:
        ReadModelData(record);
        break;
    case RecLightSet:
        ReadLightSet(record);
        break;
    case RecLightSetList:
        ReadLightSetList(record);
        break;
    case RecLightBufferOptions: {
        // Starts from the defaults again, so values of an earlier record do not linger. A record
        // that does not parse leaves those defaults in place, and the options still count as
        // present.
        InitLightBufOptions(&lightBufferOptions_);
        lightSetWord_ = 0;
        P3DLightBufferOptionsRecord options;
        if (ParseP3DLightBufferOptions(payload, &options)) {
            lightSetWord_ = options.lightSetWord;
            lightBufferOptions_.OnWhat = static_cast<uint32_t>(options.onWhat);
            lightBufferOptions_.Resolution = static_cast<uint32_t>(options.resolution);
            lightBufferOptions_.Intensity = options.intensity;
            lightBufferOptions_.AmbientIntensity = options.ambientIntensity;
            lightBufferOptions_.AmbientOcclusion = (options.flags & kP3DAmbientOcclusion) ? 1 : 0;
        }
        hasLightBufferOptions_ = true;
        break;
    }
    case RecValueList: {
        std::vector<DWORD> values;
        // The first list with any values wins; later ones are not even parsed.
        if (valueList_.empty() && ParseP3DValueList(payload, &values)) valueList_ = std::move(values);
        break;
    }
    case RecFacePlanes:
        // Kept as raw bytes until ApplyFacePlanes, as the objects they refer to do not exist yet.
        // A later record replaces an earlier one.
        facePlanes_.assign(payload.Here(), payload.Here() + payload.Size());
        break;
    case RecMaterialEntries36:
        if (ParseP3DMaterialEntries36(payload, &entries36_))
            hasEntries36_ = true;
        else
            ++report_.refusedRecords;
        break;
    case RecMaterialEntries76:
        if (ParseP3DMaterialEntries76(payload, &entries76_))
            hasEntries76_ = true;
        else
            ++report_.refusedRecords;
        break;
    case RecDropOutData:
        // Held for the next mesh record that is not a legacy one, where ReadMesh uses it up.
        dropOut_.assign(payload.Here(), payload.Here() + payload.Size());
        hasDropOut_ = true;
        break;
    default:
        break;
    }
}

// Gives the mesh its number, stores its instances and builds its model. The number is the key in
// models_ that animations, sub-records and GetModel refer to, so it must be settled even when the
// record turns out to be unusable.
void CP3DReadCodec::ReadMesh(const P3DRecord& record) {
    const bool legacy = record.type == RecLegacyMesh;
    DWORD number = 0;
    if (legacy) {
        // Legacy meshes go after the highest number in use: with entries 0 and 3 present the next
        // one gets 4. Entries made by ReadModelData count too, even without a model.
        number = models_.empty() ? 0 : models_.rbegin()->first + 1;
    } else {
        // Advanced before parsing, so a refused mesh still takes up its number and the meshes
        // after it keep theirs.
        number = meshRecords_++;
        // A legacy entry at this number moves to the end, so that both keep their instances.
        auto it = models_.find(number);
        if (it != models_.end() && it->second.model) {
            const DWORD end = models_.rbegin()->first + 1;
            // If a legacy mesh holds 0 when the first mesh record arrives, it moves to 1 and the
            // new mesh takes 0. The next mesh record finds it at 1 and moves it on to 2.
            models_[end] = std::move(it->second);
            it->second = ModelEntry{};
        }
    }
    ModelEntry& entry = models_[number];
    P3DMeshRecord mesh;
    if (!ParseP3DMeshRecord(record.type, record.payload, &mesh)) {
        ++report_.refusedRecords;
        // The drop-out data was meant for this mesh and goes with it; left in place it would be
        // applied to the next one. Legacy meshes neither use nor clear it.
        if (!legacy) {
            dropOut_.clear();
            hasDropOut_ = false;
        }
        return;
    }
    entry.instances.clear();
    for (DWORD i = 0; i < mesh.instanceCount; ++i)
        entry.instances.push_back(mesh.Instance(i));
    const bool useDropOut = !legacy && hasDropOut_ && !dropOut_.empty();
    Model_* model = nullptr;
    // Empty geometry takes the same path as a failed build: the record is counted as refused and
    // the entry keeps its instances with a null model, which CreateObjects relies on when it
    // counts slots.
    const HRESULT built =
        mesh.geometry.Size() == 0
            ? E_FAIL
            : CreateModelFromBuffers(mesh.geometry.Here(), static_cast<DWORD>(mesh.geometry.Size()),
                                     useDropOut ? dropOut_.data() : nullptr,
                                     useDropOut ? static_cast<DWORD>(dropOut_.size()) : 0, &model);
    // Memory running out is no damage of the record: it ends the decode.
    if (FAILED(platform::ThrowIfOutOfMemory(built))) ++report_.refusedRecords;
    if (entry.model) QVReleaseModel(&entry.model);
    entry.model = model;
    if (!legacy) {
        dropOut_.clear();
        hasDropOut_ = false;
    }
}

// Decodes the image to pixels, wraps them as a BMP file in memory and loads that under the
// texture's name, with a CTempBlobLoader supplying the bytes. Returns null when any step fails;
// otherwise the caller owns the reference.
Texture_* CP3DReadCodec::TextureFromJpeg2000(const std::string& name, P3DCursor image) {
    Jpeg2000ArgbImage pixels;
    if (!DecodeJpeg2000Pixels(image.Here(), image.Size(), &pixels) || pixels.width == 0 || pixels.height == 0)
        return nullptr;
    const std::vector<BYTE> bmp = MakeBmpFile(pixels);
    if (bmp.empty()) return nullptr;
    CTempBlobLoader* blobs = sharedBlobLoader_ ? *sharedBlobLoader_ : nullptr;
    if (blobs) {
        // This call takes its own reference next to the shared one, so the Release at the end
        // leaves a shared loader alive for the next texture. Without a shared pointer that Release
        // gives up the loader made here.
        blobs->AddRef();
    } else {
        blobs = new CTempBlobLoader();
        if (sharedBlobLoader_) {
            *sharedBlobLoader_ = blobs;
            blobs->AddRef();
        }
    }
    Texture_* texture = nullptr;
    if (blobs->Registered()) {
        blobs->SetBlob(name.c_str(), bmp.data(), static_cast<DWORD>(bmp.size()));
        // Without this the name guard would look for a file of that name and could end the search
        // with a null part. The exception is withdrawn right after the load.
        if (guard_) guard_->Pass(name);
        if (FAILED(LoadTexture(name.c_str(), nullptr, &texture))) texture = nullptr;
        if (guard_) guard_->Pass({});
        // The blob points into the local bmp, so it must be cleared before this function returns.
        blobs->ClearBlob();
    }
    blobs->Release();
    return texture;
}

// Tries up to three sources in turn: the name, the embedded image as the engine reads it, and the
// embedded image as JPEG 2000. The record is refused when none of them gives a texture.
void CP3DReadCodec::ReadTexture(const P3DRecord& record) {
    P3DTextureRecord parsed;
    if (!ParseP3DTextureRecord(record.type, record.payload, &parsed)) {
        ++report_.refusedRecords;
        return;
    }
    const std::string name(parsed.name);
    Texture_* texture = nullptr;
    // By name: a texture the engine holds already, or (through the name guard) a file below the
    // P3D file's folder.
    // Memory running out is no damage of the record: it ends the decode.
    using platform::ThrowIfOutOfMemory;
    if (!name.empty() && FAILED(ThrowIfOutOfMemory(LoadTexture(name.c_str(), nullptr, &texture))))
        texture = nullptr;
    // A null result counts as a miss even if the load by name reported success, which covers a
    // name answered with a null part.
    if (!texture && parsed.image.Size() != 0 &&
        FAILED(ThrowIfOutOfMemory(CreateTextureFromMemory(parsed.image.Here(),
                                                          static_cast<DWORD>(parsed.image.Size()), nullptr,
                                                          &texture, name.empty() ? nullptr : name.c_str()))))
        texture = nullptr;
    // This way needs a name, because the image reaches the engine through a loader that is asked
    // by name.
    if (!texture && !name.empty() && parsed.image.Size() != 0)
        texture = TextureFromJpeg2000(name, parsed.image);
    if (!texture) {
        ++report_.refusedRecords;
        return;
    }
    // Until the texture is in textures_ nobody else would release it, so an exception from the
    // calls below gives the reference back here.
    const platform::UndoOnThrow release([&] { QVReleaseTexture(&texture); });
    if (parsed.flags & kP3DTextureNoEmbed) SetTextureNoEmbed(texture, 1);
    OnTextureLoaded(texture);
    textures_.push_back(texture);
}

// Stores the sub-records with the model number they name instead of applying them, since that
// model may come later in the file. CreateObjects applies them.
void CP3DReadCodec::ReadModelData(const P3DRecord& record) {
    P3DSubRecordReader walk(record.payload);
    P3DSubRecord sub;
    bool refused = false;
    while (walk.Next(&sub)) {
        // Numbers count mesh records; one near the top would wrap the next number given out.
        if (sub.model >= kP3DMaxObjectSlot) {
            refused = true;
            continue;
        }
        // Creates the entry if the number is new; it then has no model until a mesh takes that
        // number. The bytes are copied, as the record does not outlive the decode.
        models_[sub.model].pending.push_back(
            {sub.type, std::vector<BYTE>(sub.data.Here(), sub.data.Here() + sub.data.Size())});
    }
    // Counted once per record, however many sub-records were bad. Those read before the damage
    // stay in use.
    if (walk.Damaged() || refused) ++report_.refusedRecords;
}

// Turns the record into lights paired with the slot each belongs to. A light that cannot be
// created is left out, and because the others carry their own slot numbers they do not shift.
void CP3DReadCodec::ReadLightSet(const P3DRecord& record) {
    std::vector<P3DLightSetEntry> entries;
    if (!ParseP3DLightSet(record.payload, &entries)) ++report_.refusedRecords;
    LightSet set;
    for (const P3DLightSetEntry& e : entries) {
        Light_* light = nullptr;
        if (SUCCEEDED(
                CreateLightFromData(e.light.Here(), static_cast<DWORD>(e.light.Size()), &light, nullptr)) &&
            light)
            set.push_back({light, e.slot});
    }
    // Added even when it is empty or did not parse fully: instances name sets by position, and a
    // skipped one would shift those behind it.
    lightSets_.push_back(std::move(set));
}

void CP3DReadCodec::ReadLightSetList(const P3DRecord& record) {
    std::vector<P3DLightList> sets;
    if (!ParseP3DLightSetList(record.payload, &sets)) ++report_.refusedRecords;
    for (const P3DLightList& serialised : sets) {
        LightList lights;
        for (const P3DCursor& bytes : serialised) {
            Light_* light = nullptr;
            if (SUCCEEDED(
                    CreateLightFromData(bytes.Here(), static_cast<DWORD>(bytes.Size()), &light, nullptr)) &&
                light)
                lights.push_back(light);
        }
        // An empty list is kept as well, so that positions match the order in the file.
        lightSetLists_.push_back(std::move(lights));
    }
}

// Array numbers start at 1, and 0 means none: array 2 reads materialArrays_[1], while the index
// within it starts at 0. The result carries an added reference that the caller must release.
Material_* CP3DReadCodec::ArrayMaterial(DWORD array, size_t index) {
    if (array == 0 || array > materialArrays_.size()) return nullptr;
    MaterialArray& entry = materialArrays_[array - 1];
    if (!LoadArray(entry) || index >= entry.materials.size() || !entry.materials[index]) return nullptr;
    QVMaterialAddRef(entry.materials[index]);
    return entry.materials[index];
}

bool CP3DReadCodec::LoadArray(MaterialArray& array) {
    if (array.loaded) return true;
    // Set before the attempt, so a failed load is not repeated on every use. Later calls then
    // return true, which is why users look at the materials themselves and not just at this
    // result.
    array.loaded = true;
    return SUCCEEDED(platform::ThrowIfOutOfMemory(
        P3DLoadMaterialArray(array.bytes.data(), static_cast<DWORD>(array.bytes.size()), &array.materials)));
}

// Applies the stored model data, then makes one object per usable instance and places it at its
// slot, with materials, lights and face planes. Null entries mark slots without an object. The
// caller owns the references in the list, also when an exception cuts the work short.
bool CP3DReadCodec::CreateObjects(std::vector<Object_*>* objects, bool copyMaterials) {
    objects->clear();
    // Works once per codec: the stored model data is used up on the way and the name guard is
    // taken down at the end.
    if (created_) return false;
    created_ = true;
    // Pending model data.
    for (auto& [number, entry] : models_) {
        if (!entry.model) continue;
        for (const PendingSubRecord& sub : entry.pending) {
            if (sub.type == kP3DSubPartParams) {
                const size_t items = sub.data.size() / kP3DPartParamsItemSize;
                // Bounded by the complete items in the data and by the model's parts, so leftover
                // bytes and surplus items are ignored.
                for (size_t i = 0; i < items && i < static_cast<size_t>(entry.model->PartCount()); ++i) {
                    const BYTE* item = sub.data.data() + i * kP3DPartParamsItemSize;
                    // An item is a 32-bit value followed by the projection record, hence the
                    // offset of 4.
                    const PartSettings settings = ReadPartSettings(item + 4);
                    ModelSetPartParams(entry.model, static_cast<uint32_t>(i), platform::base::LoadU32(item),
                                       &settings);
                }
            } else {
                ModelDataRecord data{sub.type, const_cast<BYTE*>(sub.data.data()),
                                     static_cast<DWORD>(sub.data.size())};
                ApplyModelDataRecord(entry.model, &data);
            }
        }
        entry.pending.clear();
    }
    // One entry per slot up to the largest.
    bool anyModel = false;
    DWORD slots = 0;
    // Slots count every instance, also those of models that did not decode, so that callers
    // indexing by slot find each object where the file put it.
    for (auto& [number, entry] : models_) {
        if (entry.model) anyModel = true;
        // Instances at slots 0 and 5 give a list of six with null in between. Slots at or above
        // the limit are left out, or a single bad number could demand a huge list.
        for (const P3DInstance& instance : entry.instances)
            if (instance.objectSlot < kP3DMaxObjectSlot) slots = std::max(slots, instance.objectSlot + 1);
    }
    if (models_.empty()) {
        EndNameGuard();
        return false;
    }
    // There is at least one entry, even when no instance has a usable slot.
    objects->assign(std::max<DWORD>(slots, 1), nullptr);
    for (auto& [number, entry] : models_) {
        if (!entry.model) continue;
        for (const P3DInstance& instance : entry.instances) {
            if (instance.objectSlot >= kP3DMaxObjectSlot) {
                ++report_.droppedInstances;
                continue;
            }
            D3DXMATRIX world;
            std::memcpy(&world, instance.world, sizeof world);
            Object_* object = nullptr;
            if (FAILED(platform::ThrowIfOutOfMemory(CreateObject(entry.model, &object, &world))) || !object)
                continue;
            // Covers the stretch in which the object is not yet in the list. Once it is stored
            // there the list is responsible for it, and nothing more in this pass can throw.
            const platform::UndoOnThrow release([&] { object->Release(); });
            const DWORD k = instance.materialArray;
            // The number starts at 1; 0 or a number past the last array leaves the object without
            // materials from the file.
            if (k > 0 && k <= materialArrays_.size()) {
                MaterialArray& array = materialArrays_[k - 1];
                // Clearing the flag makes the LoadArray call below load the array again from its
                // stored bytes.
                if (ShouldDropCachedMaterials() && !array.materials.empty()) {
                    ReleaseMaterials(array.materials);
                    array.loaded = false;
                }
                LoadArray(array);
                // Made once per array, so instances that use the same array share the copies.
                if (copyMaterials && array.copies.empty()) {
                    for (Material_* m : array.materials) {
                        Material_* copy = nullptr;
                        if (m) {
                            MaterialRecord* record = nullptr;
                            if (SUCCEEDED(GetMaterialRecord(m, &record)) && record) {
                                copy = new Material_(*record, nullptr);
                                FreeMaterialRecord(&record);
                            }
                        }
                        // Null is stored as well: the position in the list is the material's
                        // number on the object, and leaving one out would move the rest to wrong
                        // numbers.
                        array.copies.push_back(copy);
                    }
                }
                const std::vector<Material_*>& use = copyMaterials ? array.copies : array.materials;
                for (size_t l = 0; l < use.size(); ++l)
                    if (use[l]) SetObjectMaterialById(object, static_cast<uint32_t>(l), use[l]);
            }
            const DWORD e = instance.lightSet;
            // Numbered from 1 like the material arrays, with 0 for no lights.
            if (e > 0 && e <= lightSets_.size())
                for (const auto& [light, slot] : lightSets_[e - 1])
                    ObjectSetLight(object, slot, light);
            // In range without a further check, because the list was sized from these same
            // instances and the slots beyond the limit were skipped above.
            Object_*& place = (*objects)[instance.objectSlot];
            if (place) {
                // Files of the encoder never share a slot; the first object keeps it.
                object->Release();
                ++report_.droppedInstances;
            } else {
                place = object;
            }
        }
    }
    // The list was sized for instances of models that failed too, so it can have entries although
    // nothing was made. It is emptied to match the false result.
    if (!anyModel) {
        for (Object_*& object : *objects)
            if (object) object->Release();
        objects->clear();
        EndNameGuard();
        return false;
    }
    OnObjectsCreated();
    ApplyFacePlanes(*objects);
    // Only the copies go here. The loaded originals stay with the codec, where ArrayMaterial can
    // still hand them out.
    for (MaterialArray& array : materialArrays_)
        ReleaseMaterials(array.copies);
    // Up to here the guard answered names for every texture and model search in the engine;
    // removing it returns those searches to the remaining loaders.
    EndNameGuard();
    return true;
}

// Runs after the objects are in place, since entries refer to them by slot. Entries that were
// parsed are used whatever the parser reports about the whole record.
void CP3DReadCodec::ApplyFacePlanes(const std::vector<Object_*>& objects) {
    if (facePlanes_.empty()) return;
    std::vector<P3DFacePlaneEntry> entries;
    ParseP3DFacePlanes(P3DCursor(facePlanes_.data(), facePlanes_.size()), &entries);
    for (const P3DFacePlaneEntry& entry : entries) {
        // A slot may be beyond the list or hold null when its object was not made; such entries
        // are passed over.
        if (entry.objectSlot >= objects.size() || !objects[entry.objectSlot]) continue;
        Object_* object = objects[entry.objectSlot];
        for (const P3DFacePlaneItem& item : entry.items) {
            const D3DXPLANE plane(item.plane[0], item.plane[1], item.plane[2], item.plane[3]);
            // The two flags are tested independently, so one item can set its plane as primary, as
            // secondary or as both.
            if (item.flags & kP3DFacePlanePrimary)
                ObjectSetPrimaryFacePlane(object, item.part, static_cast<int32_t>(item.face), &plane,
                                          (item.flags & kP3DFacePlanePrimaryFlag) ? 1 : 0);
            if (item.flags & kP3DFacePlaneSecondary)
                ObjectSetSecondaryFacePlane(object, item.part, static_cast<int32_t>(item.face), &plane);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Loader codec

ULONG CP3DLoaderReadCodec::Release() {
    const ULONG left = refCount_.Release();
    if (left == 0) Destroy();
    return left;
}

// The index is the model's number in models_, not a position, so gaps are possible and give null.
// The caller gets a reference of its own to release.
Model_* CP3DLoaderReadCodec::GetModel(DWORD index) {
    auto it = Models().find(index);
    if (it == Models().end() || !it->second.model) return nullptr;
    it->second.model->AddRef();
    return it->second.model;
}

// Appends to what the caller's vector already holds. The lights' references move along, and the
// codec's lists are emptied so that its destructor does not release them; a second call returns
// false.
bool CP3DLoaderReadCodec::TakeLightSetLists(std::vector<LightList>* lists) {
    if (!lists || LightSetLists().empty()) return false;
    for (LightList& list : LightSetLists())
        lists->push_back(std::move(list));
    LightSetLists().clear();
    return true;
}

// Either output may be null, so a call with both null just asks whether the options were present.
// On false the outputs are left untouched.
bool CP3DLoaderReadCodec::GetLightBufferOptions(LightBufOptions* options, int32_t* word) {
    if (!HasLightBufferOptions()) return false;
    if (options) *options = LightBufferOptions();
    if (word) *word = LightSetWord();
    return true;
}

bool CP3DLoaderReadCodec::GetValueList(std::vector<DWORD>* values) {
    if (ValueList().empty()) return false;
    if (values) *values = ValueList();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Flat entries

namespace {

// Both codes pass SUCCEEDED. A caller that cares about damage has to compare with S_FALSE or read
// the report.
HRESULT ResultOf(const P3DDecodeReport& report) {
    return report.whole ? S_OK : S_FALSE;
}

// The objects a decode made: each reference not handed on is given back.
struct MadeObjects {
    // Those who pass an object on must set its entry to null, otherwise its reference is given
    // back a second time here.
    std::vector<Object_*> list;
    ~MadeObjects() {
        for (Object_* object : list)
            if (object) object->Release();
    }
};

// The codec is reference counted, so a unique_ptr must give up its reference through Release
// instead of deleting it.
struct CodecReleaser {
    void operator()(CP3DLoaderReadCodec* codec) const { codec->Release(); }
};

} // namespace

// Loads a file from disk and hands out just its objects; the codec and the mapping end with the
// call. The outputs are reset first, so they are empty after any failure.
HRESULT P3DLoadObjects(const char* path, IqornVector<Object_*>* objects, DWORD* timeLow, DWORD* timeHigh,
                       const GUID* const* accepted, P3DDecodeReport* report) {
    if (report) *report = {};
    if (objects) objects->Clear();
    if (!path || !StartedEngine()) return E_FAIL;
    return platform::GuardEntry([&] {
        CMappedFile file(path);
        DWORD sizeLow = 0, sizeHigh = 0;
        file.GetSize(&sizeLow, &sizeHigh);
        // A nonzero high half means 4 GB or more, which does not fit the 32-bit size passed on
        // below.
        if (!file.IsOpen() || sizeHigh != 0) return E_FAIL;
        CP3DReadCodec codec;
        // Must come before Decode, which builds the name guard from this path.
        codec.SetFilePath(path);
        if (!codec.Decode(file.GetCurrentPtr(), sizeLow, timeLow, timeHigh, accepted)) {
            if (report) *report = codec.Report();
            return E_FAIL;
        }
        MadeObjects made;
        // The result is not checked: a file without any objects still loads, with an empty list.
        codec.CreateObjects(&made.list, false);
        // Empty slots are skipped, so positions in this list need not match the file's slots,
        // unlike in P3DDecodeReader. With a null list the objects are released when made goes out
        // of scope.
        if (objects)
            for (Object_*& object : made.list)
                if (object) {
                    objects->PushBack(object);
                    object = nullptr; // the list holds the reference now
                }
        // Taken again after object creation, which adds dropped instances and names refused while
        // materials were loading.
        if (report) *report = codec.Report();
        return ResultOf(codec.Report());
    });
}

HRESULT P3DDecodeBuffer(const char* path, const GUID* const* accepted, const BYTE* data, size_t size,
                        IqornVector<Object_*>* collector, IP3DLoader** loader, P3DDecodeReport* report) {
    if (loader) *loader = nullptr;
    if (report) *report = {};
    if (!StartedEngine()) return E_FAIL;
    return platform::GuardEntry([&] {
        P3DFileReader reader(data, size);
        return P3DDecodeReader(path, accepted, reader, collector, loader, report);
    });
}

// Does the work behind P3DDecodeBuffer and P3DDecode: decodes, makes the objects, names the models
// and can hand the codec itself to the caller as a loader.
HRESULT P3DDecodeReader(const char* path, const GUID* const* accepted, P3DFileReader& reader,
                        IqornVector<Object_*>* collector, IP3DLoader** loader, P3DDecodeReport* report) {
    if (loader) *loader = nullptr;
    if (report) *report = {};
    if (!StartedEngine()) return E_FAIL;
    return platform::GuardEntry([&] {
        std::unique_ptr<CP3DLoaderReadCodec, CodecReleaser> codec(new CP3DLoaderReadCodec());
        if (path) codec->SetFilePath(path);
        if (!codec->Decode(reader, nullptr, nullptr, accepted)) {
            if (report) *report = codec->Report();
            return E_FAIL;
        }
        MadeObjects made;
        codec->CreateObjects(&made.list, false);
        for (const auto& [number, entry] : codec->Models()) {
            if (!entry.model) continue;
            // Gives the model a name that points back to it: path "a.p3d" and number 2 become
            // "*1;a.p3d:2;". The number is the one GetModel takes, and a null path leaves its
            // place empty.
            const std::string reference =
                "*1;" + std::string(path ? path : "") + ":" + std::to_string(number) + ";";
            SetLoadedPartName(entry.model, reference.c_str());
        }
        if (collector) {
            collector->Reserve(made.list.size());
            // Null entries are passed on too, so an index in the collector's new part is the
            // object's slot in the file.
            for (Object_*& object : made.list) {
                collector->PushBack(object);
                object = nullptr; // the collector holds the reference now
            }
        }
        if (report) *report = codec->Report();
        // Worked out before the next line, after which the local pointer no longer holds the
        // codec.
        const HRESULT result = ResultOf(codec->Report());
        // The reference passes to the caller, who must call Release. When no loader is wanted the
        // local pointer gives it back on return.
        if (loader) *loader = codec.release();
        return result;
    });
}

HRESULT P3DDecode(const char* path, const GUID* const* accepted, IqornVector<Object_*>* collector,
                  IP3DLoader** loader, P3DDecodeReport* report) {
    if (loader) *loader = nullptr;
    if (report) *report = {};
    if (!path) return E_FAIL;
    return platform::GuardEntry([&] {
        // The mapping must stay open until the nested call returns, because the reader works
        // directly on its memory.
        CMappedFile file(path);
        DWORD sizeLow = 0, sizeHigh = 0;
        file.GetSize(&sizeLow, &sizeHigh);
        if (!file.IsOpen() || sizeHigh != 0) return E_FAIL;
        return P3DDecodeBuffer(path, accepted, file.GetCurrentPtr(), sizeLow, collector, loader, report);
    });
}
