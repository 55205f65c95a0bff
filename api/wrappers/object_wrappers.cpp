/*
 * Implements the owning wrappers of models, objects and model constructors, with helpers over
 * lists of objects and materials. Engine calls hand back raw pointers, which a wrapper takes over,
 * so early returns need no cleanup code. The wrapper members turn failures into an empty wrapper,
 * false or 0. Object members that concern the model first fetch it through GetModel into a
 * temporary wrapper, so changes made that way act on the model itself. The list helpers build on
 * these members and compare models and materials by pointer.
 */
#include "api/wrappers/object_wrappers.h"

#include "engine/render/model_entries.h"
#include "engine/scene/material_slots.h"
#include "formats/importers/model_loader.h"

#include <map>

namespace qornvis {

HRESULT LoadModelForWrappers(const char* name, BYTE cache, BYTE allow3ds, BYTE modelOption, Model_** model) {
    return LoadModelWithOptionsEx(name, cache, allow3ds, modelOption, model);
}

qvhModelWrapper::qvhModelWrapper(const char* fileName) : qvhModelWrapper(fileName, 1, 1, 0) {}

qvhModelWrapper::qvhModelWrapper(const char* fileName, BYTE cache, BYTE allow3ds, BYTE modelOption) {
    if (!fileName) return;
    Model_* model = nullptr;
    // Success alone does not prove there is a model, so the pointer is tested too before it is
    // adopted.
    if (SUCCEEDED(LoadModelForWrappers(fileName, cache, allow3ds, modelOption, &model)) && model)
        Adopt(model);
}

int32_t qvhModelWrapper::GetMaterialCount() const {
    DWORD count = 0;
    return Get() && SUCCEEDED(GetModelMaterialCount(Get(), &count)) ? static_cast<int32_t>(count) : 0;
}

int32_t qvhModelWrapper::GetLightCount() const {
    UINT count = 0;
    return Get() && SUCCEEDED(ModelGetLights(Get(), &count, nullptr)) ? static_cast<int32_t>(count) : 0;
}

bool qvhModelWrapper::IsTurned() const {
    BYTE turned = 0;
    return Get() && SUCCEEDED(ModelIsTurned(Get(), &turned)) && turned != 0;
}

bool qvhModelWrapper::GetBoundingBox(float box[6]) const {
    ModelStatistics statistics{};
    // On failure the caller's six floats are left unwritten.
    if (!Get() || FAILED(ModelGetStatistics(Get(), &statistics, nullptr))) return false;
    box[0] = statistics.boxMin.x, box[1] = statistics.boxMin.y, box[2] = statistics.boxMin.z;
    box[3] = statistics.boxMax.x, box[4] = statistics.boxMax.y, box[5] = statistics.boxMax.z;
    return true;
}

qvhObjectWrapper::qvhObjectWrapper(Object_* object) {
    if (object) Attach(object, true);
}

qvhObjectWrapper::qvhObjectWrapper(Model_* model, const D3DXMATRIX* world) {
    Object_* object = nullptr;
    if (SUCCEEDED(CreateObject(model, &object, world)) && object) Adopt(object);
}

qvhObjectWrapper::qvhObjectWrapper(const char* fileName, const D3DXMATRIX* world)
    : qvhObjectWrapper(fileName, 1, 1, 0, false, 0, world) {}

qvhObjectWrapper::qvhObjectWrapper(const char* fileName, BYTE cache, BYTE allow3ds, BYTE modelOption,
                                   bool recompute, float creaseAngle, const D3DXMATRIX* world) {
    qvhModelWrapper model(fileName, cache, allow3ds, modelOption);
    if (!model.IsValid()) return;
    if (recompute) {
        Model_* rebuilt = nullptr;
        // If the rebuild fails, the wrapper keeps the model as loaded and the object is still
        // made, with the normals it came with.
        if (SUCCEEDED(ModelRecomputeNormals(model.Get(), creaseAngle, &rebuilt)) && rebuilt)
            model.Attach(rebuilt, false);
    }
    Object_* object = nullptr;
    if (SUCCEEDED(CreateObject(model.Get(), &object, world)) && object) Adopt(object);
    // The model wrapper lets go here: the object holds the model.
}

bool qvhObjectWrapper::GetModel(qvhModelWrapper& out) const {
    // Emptied before anything can fail, so a false result never leaves an earlier model in out.
    out.Release();
    Model_* model = nullptr;
    if (!Get() || FAILED(ObjectGetModel(Get(), &model)) || !model) return false;
    out.Attach(model, false);
    return true;
}

int32_t qvhObjectWrapper::GetMaterialCount() const {
    qvhModelWrapper model;
    return GetModel(model) ? model.GetMaterialCount() : 0;
}

bool qvhObjectWrapper::CollectMaterials(std::vector<qvhMaterialWrapper>& materials,
                                        const std::function<void(BYTE)>& visitor) const {
    if (!Get()) return false;
    const int32_t count = GetMaterialCount();
    for (int32_t slot = 0; slot < count; ++slot) {
        Material_* material = nullptr;
        BYTE fromModel = 0;
        // A slot whose query fails adds no entry and makes no visitor call. Entries and visitor
        // calls therefore stay paired, but an index in the vector equals the slot number only if
        // no slot was skipped.
        if (FAILED(GetObjectMaterial(Get(), static_cast<DWORD>(slot), &material, &fromModel))) continue;
        qvhMaterialWrapper wrapper = qvhMaterialWrapper::Empty();
        wrapper.Attach(material, false);
        materials.push_back(wrapper);
        if (visitor) visitor(fromModel);
    }
    return true;
}

int32_t qvhObjectWrapper::VisitPartMaterials(void* context, Model_::PartReferenceVisitor visitor) const {
    qvhModelWrapper model;
    return GetModel(model) ? ModelVisitPartMaterials(model.Get(), context, visitor) : 0;
}

bool qvhObjectWrapper::SetPartMaterialGroups(int32_t count, const std::vector<int32_t>& values) {
    qvhModelWrapper model;
    // The numbers are stored through the model pointer, so they concern the shared model and not
    // just this object.
    return GetModel(model) && ModelSetPartMaterialGroups(model.Get(), count, values.data(), values.size());
}

bool qvhObjectWrapper::GetLight(UINT slot, qvhLightWrapper& out) const {
    out.Release();
    Light_* light = nullptr;
    if (!Get() || FAILED(ObjectGetLight(Get(), slot, &light))) return false;
    // A slot without a light is still a success: the result is true and out stays empty. Callers
    // must test out as well, as SetLightDesc does.
    if (light) out.Attach(light, false);
    return true;
}

bool qvhObjectWrapper::SetLight(UINT slot, const qvhLightWrapper& light) {
    return Get() && SUCCEEDED(ObjectSetLight(Get(), slot, light.Get()));
}

bool qvhObjectWrapper::SetLightDesc(UINT slot, const LightDesc& desc) {
    qvhModelWrapper model;
    if (!GetModel(model) || slot >= static_cast<UINT>(model.GetLightCount())) return false;
    qvhLightWrapper light;
    // The leading :: reaches the global engine function; without it the name would find this
    // member. The existing light is changed in place, so whoever else holds that light gets the
    // new description too.
    if (GetLight(slot, light) && light.IsValid()) return SUCCEEDED(::SetLightDesc(light.Get(), &desc));
    const qvhLightWrapper created(desc);
    return created.IsValid() && SetLight(slot, created);
}

bool qvhObjectWrapper::IsModelTurned() const {
    qvhModelWrapper model;
    return GetModel(model) && model.IsTurned();
}

bool qvhObjectWrapper::Clone(qvhObjectWrapper& out, const D3DXMATRIX* world) const {
    out.Release();
    Object_* copy = nullptr;
    if (!Get() || FAILED(CloneObject(&copy, Get())) || !copy) return false;
    // With a null matrix the copy keeps the state CloneObject gave it.
    if (world) ObjectSetTransform(copy, world);
    out.Attach(copy, false);
    return true;
}

bool qvhObjectWrapper::MakeUnique(const D3DXMATRIX* world) {
    qvhObjectWrapper copy;
    // The copy goes into a separate wrapper because Clone empties its target first; cloning
    // straight into this wrapper would drop the source before it is read. On failure the held
    // object stays as it was.
    if (!Clone(copy, world)) return false;
    *this = copy;
    return true;
}

HRESULT QVModelConstructorAddRef(ModelConstructor_*) {
    return S_OK;
}

HRESULT QVReleaseModelConstructor(ModelConstructor_** constructor) {
    if (!constructor || !*constructor) return S_OK;
    Model_* model = nullptr;
    const HRESULT hr = CreateModelFromConstructor(constructor, &model, 1);
    if (model) QVReleaseModel(&model);
    *constructor = nullptr;
    // The result is that of the build, and the caller's pointer is cleared even when the build
    // failed.
    return hr;
}

qvhModelConstructorWrapper::qvhModelConstructorWrapper() {
    ModelConstructor_* created = nullptr;
    if (SUCCEEDED(CreateModelConstructor(&created)) && created) Adopt(created);
}

// Works once per wrapper: afterwards it holds no constructor, so a second call empties out and
// returns false.
bool qvhModelConstructorWrapper::BuildModel(qvhModelWrapper& out, BYTE option) {
    out.Release();
    Model_* model = nullptr;
    if (Get()) CreateModelFromConstructor(GetPointerAddress(), &model, option);
    Release(); // already consumed; clears the held pointer
    if (!model) return false;
    out.Attach(model, false);
    return true;
}

// Two objects a and b give a count of 2 and the array a, b, null; the count leaves out the closing
// null. The pointers are borrowed, so the wrappers must keep the objects alive while the array is
// in use.
void ToPointerArray(const ObjectWrapperVector& objects, DWORD* count, Object_*** array) {
    *count = static_cast<DWORD>(objects.size());
    if (objects.empty()) {
        *array = nullptr;
        return;
    }
    *array = new Object_*[objects.size() + 1];
    for (size_t i = 0; i < objects.size(); ++i)
        (*array)[i] = objects[i].Get();
    (*array)[objects.size()] = nullptr;
}

void MakeAllUnique(ObjectWrapperVector& objects) {
    // An object that cannot be cloned keeps its place in the list unchanged, and the loop goes on.
    for (qvhObjectWrapper& object : objects)
        object.MakeUnique(nullptr);
}

int32_t TotalLightCount(const ObjectWrapperVector& objects) {
    int32_t total = 0;
    for (const qvhObjectWrapper& object : objects) {
        qvhModelWrapper model;
        if (object.GetModel(model)) total += model.GetLightCount();
    }
    return total;
}

bool SetLightDesc(ObjectWrapperVector& objects, UINT slot, const LightDesc& desc) {
    for (qvhObjectWrapper& object : objects) {
        qvhModelWrapper model;
        const UINT count = object.GetModel(model) ? static_cast<UINT>(model.GetLightCount()) : 0;
        if (slot < count) return object.SetLightDesc(slot, desc);
        // Turns the list-wide number into one local to the next object. With light counts 2, 0 and
        // 3, slot 3 becomes 1 after the first object, stays 1 after the second and lands on slot 1
        // of the third. The subtraction cannot wrap, because slot is at least count here.
        slot -= count;
    }
    return false;
}

void ShareModelsAndRecomputeNormals(ObjectWrapperVector& objects, float creaseAngle) {
    // Source model -> rebuilt model, each holding one reference of the pass.
    std::map<Model_*, qvhModelWrapper> rebuilt;
    // Keeps each source model alive until the pass ends. Replacing objects may drop the last other
    // reference to a source, and a model later allocated at the same address would then match the
    // wrong key in the map.
    std::vector<qvhModelWrapper> sources;
    for (qvhObjectWrapper& object : objects) {
        Object_* old = object.Get();
        if (!old || !old->model) continue;
        Model_* source = old->model;
        D3DXMATRIX world;
        if (FAILED(ObjectGetTransform(old, &world))) continue;
        // The object's own materials (slots whose material does not come from the model).
        DWORD slotCount = 0;
        GetModelMaterialCount(source, &slotCount);
        std::vector<qvhMaterialWrapper> slots(slotCount, qvhMaterialWrapper::Empty());
        bool changed = false;
        for (DWORD slot = 0; slot < slotCount; ++slot) {
            Material_* material = nullptr;
            BYTE fromModel = 1;
            if (FAILED(GetObjectMaterial(old, slot, &material, &fromModel))) continue;
            slots[slot].Attach(material, false);
            changed = changed || fromModel == 0;
        }
        auto found = rebuilt.find(source);
        if (found == rebuilt.end()) {
            Model_* result = nullptr;
            // A failed rebuild leaves this object untouched and records nothing, so the next
            // object of the same model tries again.
            if (FAILED(ModelRecomputeNormals(source, creaseAngle, &result)) || !result) continue;
            qvhModelWrapper kept;
            // The source pointer is borrowed from the object, so a reference has to be added here;
            // the rebuilt model below arrives with its own.
            kept.Attach(source, true);
            sources.push_back(kept);
            found = rebuilt.emplace(source, qvhModelWrapper()).first;
            found->second.Attach(result, false);
        }
        qvhObjectWrapper replacement(found->second.Get(), &world);
        if (!replacement.IsValid()) continue;
        // One slot with a material of the object's own is enough to set all slots from the saved
        // list. If there is none, the replacement stays as created from the rebuilt model.
        if (changed)
            for (size_t slot = 0; slot < slots.size(); ++slot)
                SetObjectMaterialById(replacement.Get(), static_cast<uint32_t>(slot), slots[slot].Get());
        // Assigned last, once transform and materials have been carried over, since this lets go
        // of the old object.
        object = replacement;
    }
}

// Materials A, B, A, C, B give the groups {0, 2}, {1, 4} and {3}. Equality is that of the pointer,
// so separate materials with the same contents stay apart, while entries holding null share a
// group. Each entry is searched for among all earlier ones, so the time grows with the square of
// the list length.
std::vector<std::vector<size_t>> GroupIdentical(const MaterialVector& materials) {
    std::vector<std::vector<size_t>> groups;
    std::vector<size_t> groupOf(materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        size_t first = i;
        for (size_t j = 0; j < i; ++j) {
            if (materials[j].Get() == materials[i].Get()) {
                first = j;
                break;
            }
        }
        if (first == i) {
            groupOf[i] = groups.size();
            groups.push_back({i});
        } else {
            // The first equal entry lies before i, so its group number is already set.
            groupOf[i] = groupOf[first];
            groups[groupOf[i]].push_back(i);
        }
    }
    return groups;
}

void CollectDistinct(const MaterialVector& materials, IqornVector<qvhMaterialWrapper>& out) {
    // Each group is created with its first member, so front always exists.
    for (const std::vector<size_t>& group : GroupIdentical(materials))
        out.PushBack(materials[group.front()]);
}

void IndicesOf(const MaterialVector& materials, const Material_* material, std::vector<size_t>& indices) {
    // Indices are appended in rising order, and whatever the vector already held is kept.
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].Get() == material) indices.push_back(i);
}

} // namespace qornvis
