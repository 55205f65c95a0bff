#include "engine/wrappers/loaded_objects.h"

#include "persistence/sessions/dll_handles.h"

namespace qornvis {

CQVLoadedObjects::CQVLoadedObjects(const char* fileName, const LoadedObjectsOptions& options)
    : fileName_(fileName ? fileName : "") {
    Load(options);
}

bool CQVLoadedObjects::Load(const LoadedObjectsOptions& options) {
    loadedThroughP3D_ = false;
    if (fileName_.empty()) return false;
    qvhObjectWrapper object(fileName_.c_str(), options.cache, options.allow3ds, options.modelOption,
                            options.recomputeNormals, options.creaseAngle, nullptr);
    if (object.IsValid()) {
        objects_.push_back(object);
        return true;
    }
    if (!options.acceptedFormats) return false;

    CqornP3DDLL codec;
    if (!codec.IsLoaded()) return false;
    qornVector<Object_*> decoded;
    if (FAILED(codec.Decode(fileName_.c_str(), options.acceptedFormats, &decoded, nullptr))) {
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

std::string CQVLoadedObjects::GetDisplayName() const {
    if (objects_.empty()) return {};
    if (fileName_.empty()) return "TODO";
    const size_t slash = fileName_.find_last_of("\\/");
    std::string name = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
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
        if (addRef) QVObjectAddRef(object.Get());
        visitor(object.Get());
    }
}

} // namespace qornvis
