/*
 * Loads the objects of one source file, first through the importers behind qvhObjectWrapper and,
 * if they give nothing and a format list was passed, through the object file decoder. The
 * constructor runs Load once, which fills objects_ and the optional outputs of the options; the
 * other methods work on what it left. A failed load is not reported by the constructor and shows
 * as an empty list. Each wrapper in the list holds its own reference, so the references that come
 * from the decoder are released here after wrapping.
 */
#include "api/wrappers/loaded_objects.h"

#include "api/sessions/dll_handles.h"
#include "api/wrappers/part_list.h"
#include "engine/render/model_entries.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/records/light_record.h"
#include "formats/p3d/codec/p3d_decoder.h"

#include <cstring>

namespace qornvis {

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
    // An output nobody asked for counts as already read, so the loop stops once the wanted ones
    // are found. With only settings wanted, the first 279 record ends it.
    bool lightsRead = !options.lightSets, settingsRead = !options.settings;
    for (UINT i = 0; i < count && !(lightsRead && settingsRead); ++i) {
        const ModelDataRecord& record = records[i];
        if (record.type == kDataRecordLightSet && !lightsRead) {
            // Marked before the block is parsed, so a first block that cannot be read is not
            // replaced by a later one.
            lightsRead = true;
            float ambient = kLightBlockDefaultAmbient;
            if (SUCCEEDED(CreateLightsFromBlock(record.data, record.size, options.lightSets, &ambient)) &&
                options.lightAmbient)
                *options.lightAmbient = ambient;
        } else if (record.type == kDataRecordSettings && !settingsRead) {
            settingsRead = true;
            // Filled locally and moved out on success, so an unreadable record leaves the option
            // at none instead of half filled.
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
    // A copy would call EndAppWaitCursor a second time for a single Begin.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

bool CQVLoadedObjects::Load(const LoadedObjectsOptions& options) {
    loadedThroughP3D_ = false;
    // The resets come before the first return, so a caller that reuses its variables does not see
    // the previous file's values after a failed load.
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
    if (!options.acceptedFormats) return false;

    // Declared before the codec and so destroyed after it; the early returns below end the wait
    // cursor as well.
    const WaitCursor wait;
    CqornP3DDLL codec;
    if (!codec.IsLoaded()) return false;
    qornVector<Object_*> decoded;
    IP3DLoader* loader = nullptr;
    // The loader is requested only if something will be read from it. The settings and
    // lightAmbient options are not tested because this path does not fill them.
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
    // Outside the success branch, since a loader may have been returned together with a failing or
    // S_FALSE result.
    if (loader) loader->Release();
    if (decodedResult != S_OK) {
        for (Object_*& each : decoded.items())
            QVReleaseObject(&each);
        return false;
    }
    loadedThroughP3D_ = true;
    for (Object_*& each : decoded.items()) {
        if (!each) continue;
        // The wrapper is made before the decoder's reference is dropped, so the object does not
        // lose its last reference in between.
        objects_.push_back(qvhObjectWrapper(each)); // the list's own reference
        QVReleaseObject(&each);                     // the decoder's
    }
    return true;
}

namespace {

// A triangle whose corners enclose an area: three vertices at two places, or in one line, show
// nothing (a mesh of nothing but those converts into an invisible object). Every position format
// begins with the three coordinates.
bool HasProperTriangle(ID3DXMesh* mesh) {
    const size_t count = size_t{mesh->GetNumFaces()} * 3;
    const DWORD vertexCount = mesh->GetNumVertices();
    const DWORD vertexSize = mesh->GetNumBytesPerVertex();
    // GetFVF gives 0 for a vertex declaration that has no FVF equivalent, and such a mesh counts
    // as having no triangle. The size test covers the three floats that position() copies.
    if (count == 0 || (mesh->GetFVF() & D3DFVF_POSITION_MASK) == 0 || vertexSize < 3 * sizeof(float))
        return false;
    void* indexData = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexData)) || !indexData) return false;
    void* vertexData = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertexData)) || !vertexData) {
        mesh->UnlockIndexBuffer();
        return false;
    }
    // Only a mesh made with D3DXMESH_32BIT has DWORD indices; reading 16-bit ones that way would
    // join two corners into one number.
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    const auto at = [&](size_t k) -> DWORD {
        return wide ? static_cast<const DWORD*>(indexData)[k] : static_cast<const WORD*>(indexData)[k];
    };
    const auto position = [&](DWORD v) {
        D3DXVECTOR3 p;
        std::memcpy(&p, static_cast<const BYTE*>(vertexData) + size_t{v} * vertexSize, sizeof p);
        return p;
    };
    bool found = false;
    for (size_t k = 0; k + 2 < count && !found; k += 3) {
        const DWORD a = at(k), b = at(k + 1), c = at(k + 2);
        // A face that points past the vertex buffer is skipped, because position() would read
        // beyond the locked memory.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        const D3DXVECTOR3 pa = position(a);
        const D3DXVECTOR3 ab = position(b) - pa;
        const D3DXVECTOR3 ac = position(c) - pa;
        D3DXVECTOR3 normal;
        // The product's length is twice the triangle's area. Corners (0,0,0), (1,0,0), (2,0,0)
        // give edges (1,0,0) and (2,0,0) and a zero product; with (0,1,0) as the third corner it
        // is (0,0,1) and the triangle counts.
        D3DXVec3Cross(&normal, &ab, &ac);
        found = D3DXVec3LengthSq(&normal) > 0.0f;
    }
    mesh->UnlockVertexBuffer();
    mesh->UnlockIndexBuffer();
    return found;
}

} // namespace

bool CQVLoadedObjects::HasTriangles() const {
    for (const qvhObjectWrapper& object : objects_) {
        const Object_* o = object.Get();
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
    const size_t slash = fileName_.find_last_of("\\/");
    std::string name = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
    // Searched after the folder is cut off, so a dot in a folder name is not taken for the
    // extension. "C:\parts.old\chair.v2.p3d" becomes "chair.v2.p3d" and then "chair.v2".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void CQVLoadedObjects::CollectMaterials(IqornVector<qvhMaterialWrapper>& materials) const {
    for (const qvhObjectWrapper& object : objects_) {
        std::vector<qvhMaterialWrapper> slots;
        object.CollectMaterials(slots);
        for (const qvhMaterialWrapper& material : slots)
            materials.PushBack(material);
    }
}

void CQVLoadedObjects::ForEachObject(const std::function<void(Object_*)>& visitor, bool addRef) const {
    for (const qvhObjectWrapper& object : objects_) {
        // Added before the visitor runs, so a visitor that releases the object at once does not
        // use up the list's own reference.
        if (addRef) QVObjectAddRef(object.Get());
        visitor(object.Get());
    }
}

} // namespace qornvis
