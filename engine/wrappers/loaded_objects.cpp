/*
 * Loads the objects of one file and answers questions about them. Load first opens the file as a
 * model and, if that fails and the options accept other formats, hands it to the decoder library;
 * either way the objects end up in objects_, which the other methods only read. Lights and
 * settings go out through the option pointers, from model records on the first path and from the
 * decoder's loader on the second. Objects from the decoder arrive with a reference that has to be
 * released here.
 */
#include "engine/wrappers/loaded_objects.h"

#include "engine/render/model_entries.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/records/light_record.h"
#include "engine/wrappers/part_list.h"
#include "formats/p3d/codec/p3d_decoder.h"
#include "persistence/sessions/dll_handles.h"

namespace qornvis {

// A null name becomes an empty one, which Load refuses. The result of Load is dropped, so a failed
// load shows only in an empty object list.
CQVLoadedObjects::CQVLoadedObjects(const char* fileName, const LoadedObjectsOptions& options)
    : fileName_(fileName ? fileName : "") {
    Load(options);
}

namespace {

// The first light block (record 278) and the first settings record (279) of the model.
void ReadModelRecords(Object_* object, const LoadedObjectsOptions& options) {
    const ModelDataRecord* records = nullptr;
    UINT count = 0;
    if (!object || FAILED(GetModelDataRecords(object->model, &records, &count)) || !records) return;
    // What the caller does not want counts as already read, so the loop can stop as soon as the
    // rest is found.
    bool lightsRead = !options.lightSets, settingsRead = !options.settings;
    for (UINT i = 0; i < count && !(lightsRead && settingsRead); ++i) {
        const ModelDataRecord& record = records[i];
        if (record.type == kDataRecordLightSet && !lightsRead) {
            // Set before the block is decoded: if the first one fails, a later one is not tried in
            // its place.
            lightsRead = true;
            float ambient = kLightBlockDefaultAmbient;
            if (SUCCEEDED(CreateLightsFromBlock(record.data, record.size, options.lightSets, &ambient)) &&
                options.lightAmbient)
                *options.lightAmbient = ambient;
        } else if (record.type == kDataRecordSettings && !settingsRead) {
            settingsRead = true;
            // Filled as a local and moved out only on success, so a record that cannot be read
            // leaves the caller's settings empty.
            LoadedSettings settings;
            if (SUCCEEDED(ReadBackgroundSettingsRecord(record.data, record.size, &settings.background,
                                                       &settings.textureName)))
                *options.settings = std::move(settings);
        }
    }
}

// The application's wait cursor while the object file decoder works.
struct WaitCursor {
    WaitCursor() { BeginAppWaitCursor(); }
    ~WaitCursor() { EndAppWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

bool CQVLoadedObjects::Load(const LoadedObjectsOptions& options) {
    loadedThroughP3D_ = false;
    // Cleared before anything can fail, so that the caller does not take values of an earlier load
    // for this file's.
    if (options.lightOptionWord) *options.lightOptionWord = 0;
    if (options.settings) options.settings->reset();
    if (fileName_.empty()) return false;
    qvhObjectWrapper object(fileName_.c_str(), options.cache, options.allow3ds, options.modelOption,
                            options.recomputeNormals, options.creaseAngle, nullptr);
    if (object.IsValid()) {
        objects_.push_back(object);
        if (options.lightSets || options.settings) ReadModelRecords(object.Get(), options);
        return true;
    }
    // With no accepted formats the decoder is not even loaded.
    if (!options.acceptedFormats) return false;

    // Lasts until the function returns, on whichever path.
    const WaitCursor wait;
    // Declared before the decoded list and therefore destroyed after it.
    CqornP3DDLL codec;
    if (!codec.IsLoaded()) return false;
    qornVector<Object_*> decoded;
    IP3DLoader* loader = nullptr;
    // The loader is requested only for data that it alone delivers here. Settings are not among
    // them and stay empty on this path.
    const bool wantsLoader = options.lightSets || options.lightOptions || options.valueList;
    // S_FALSE is a success code, but it says the file was damaged: what came out is not the file.
    const HRESULT decodedResult =
        codec.Decode(fileName_.c_str(), options.acceptedFormats, &decoded, wantsLoader ? &loader : nullptr);
    if (decodedResult == S_OK && loader) {
        if (options.lightSets) loader->TakeLightSetLists(options.lightSets);
        if (options.lightOptions)
            loader->GetLightBufferOptions(options.lightOptions, options.lightOptionWord);
        if (options.valueList) loader->GetValueList(options.valueList);
    }
    // Released whatever the result was, but only after its lists have been read.
    if (loader) loader->Release();
    if (decodedResult != S_OK) {
        // The decoder may have delivered objects along with a result other than S_OK; their
        // references are given back and none reaches objects_.
        for (Object_*& each : decoded.items())
            QVReleaseObject(&each);
        return false;
    }
    loadedThroughP3D_ = true;
    for (Object_*& each : decoded.items()) {
        if (!each) continue;
        objects_.push_back(qvhObjectWrapper(each)); // the list's own reference
        QVReleaseObject(&each);                     // the decoder's
    }
    return true;
}

namespace {

// A triangle of three different vertices: the object file writer drops the others.
bool HasProperTriangle(ID3DXMesh* mesh) {
    const size_t count = size_t{mesh->GetNumFaces()} * 3;
    void* data = nullptr;
    // A mesh without faces returns before the lock, so there is nothing to unlock.
    if (count == 0 || FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data)) || !data) return false;
    // Index buffers hold 16-bit or 32-bit entries; with the wrong width, neighbouring indices
    // would be read as one.
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    const auto at = [&](size_t k) -> DWORD {
        return wide ? static_cast<const DWORD*>(data)[k] : static_cast<const WORD*>(data)[k];
    };
    bool found = false;
    // Indices 0, 1, 1 do not count, 0, 1, 2 do. The first hit ends the loop through its condition
    // and not through a return, so that the buffer is still unlocked.
    for (size_t k = 0; k + 2 < count && !found; k += 3)
        found = at(k) != at(k + 1) && at(k) != at(k + 2) && at(k + 1) != at(k + 2);
    mesh->UnlockIndexBuffer();
    return found;
}

} // namespace

bool CQVLoadedObjects::HasTriangles() const {
    for (const qvhObjectWrapper& object : objects_) {
        const Object_* o = object.Get();
        // Objects without a model are passed over, as are sections without a mesh; a single proper
        // triangle anywhere is enough.
        if (!o || !o->model) continue;
        for (size_t s = 0; s < o->model->SectionCount(); ++s)
            if (const QPXMesh_* section = o->model->Section(s);
                section && section->mesh && HasProperTriangle(section->mesh))
                return true;
    }
    return false;
}

std::string CQVLoadedObjects::GetDisplayName() const {
    if (objects_.empty()) return {};
    if (fileName_.empty()) return "TODO";
    // The folder goes first, so that a dot in a folder name is not taken for the extension.
    // models/v1.2/gear.old.p3d becomes gear.old, as only the last dot counts.
    const size_t slash = fileName_.find_last_of("\\/");
    std::string name = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void CQVLoadedObjects::CollectMaterials(IqornVector<qvhMaterialWrapper>& materials) const {
    for (const qvhObjectWrapper& object : objects_) {
        // Collected per object and then appended in object order. Nothing is compared here, so a
        // material reported by two objects is passed on twice.
        std::vector<qvhMaterialWrapper> slots;
        object.CollectMaterials(slots);
        for (const qvhMaterialWrapper& material : slots)
            materials.PushBack(material);
    }
}

void CQVLoadedObjects::ForEachObject(const std::function<void(Object_*)>& visitor, bool addRef) const {
    for (const qvhObjectWrapper& object : objects_) {
        // With addRef the visitor receives a reference of its own and has to release it; without
        // it the pointer is only borrowed from the list. The visitor must not add or remove
        // objects during the walk.
        if (addRef) QVObjectAddRef(object.Get());
        visitor(object.Get());
    }
}

} // namespace qornvis
