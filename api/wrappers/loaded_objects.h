// The loaded-object set: the engine objects a source file gave, in load order, with the file's
// name and whether they came from the object file decoder.
#pragma once

#include "api/wrappers/object_wrappers.h"
#include "engine/render/light_buffer_options.h"
#include "engine/scene/light.h"
#include "engine/scene/records/background_record.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qornvis {

// The settings record a model carries (model data record of type 279): the background it
// describes, without textures, and the name of the texture it names (empty for none).
struct LoadedSettings {
    BackgroundDesc background{};
    std::string textureName;
};

struct LoadedObjectsOptions {
    BYTE cache = 1;       // the loader table keeps and reuses the entry under the name
    BYTE allow3ds = 1;    // 3DS data may be read
    BYTE modelOption = 0; // handed to the model construction
    bool recomputeNormals = false;
    float creaseAngle = 0; // radians, with recomputeNormals
    // Given: files the importers do not take are read by the object file decoder, which accepts
    // the object file formats of this null-terminated list.
    const GUID* const* acceptedFormats = nullptr;
    // Given: the light sets of the file are appended here, their lights with one reference each
    // for the caller: those the object file decoder read, or, for a file of the importers, the
    // light block its model carries (model data record 278, two lights per entry).
    std::vector<LightList>* lightSets = nullptr;
    // Given with lightSets: receives the ambient level of an importer file's light block (the
    // light default, 0.8, when the block carries none); untouched when there is no block.
    float* lightAmbient = nullptr;
    // Given: the settings record of an importer file's model (record 279); reset to none first.
    std::optional<LoadedSettings>* settings = nullptr;
    // Given: the light buffer options of a file read by the object file decoder replace these,
    // and its light-set word goes to lightOptionWord (set to 0 first when given); a file without
    // options leaves both as they are after that.
    LightBufOptions* lightOptions = nullptr;
    int32_t* lightOptionWord = nullptr;
    // Given: the value list of a file read by the object file decoder.
    std::vector<DWORD>* valueList = nullptr;
};

class CQVLoadedObjects {
public:
    // Loads the file: one object through the importers, else, with an object file format, the
    // objects of the object file decoder (under the application's wait cursor). The set is valid
    // when it holds at least one object.
    CQVLoadedObjects(const char* fileName, const LoadedObjectsOptions& options);

    bool HasObjects() const { return !objects_.empty(); }
    // True when some object's model holds a triangle: a file of only points, lines or degenerate
    // triangles loads objects but gives nothing to convert.
    bool HasTriangles() const;
    bool IsLoadedThroughP3D() const { return loadedThroughP3D_; }
    const std::string& GetFileName() const { return fileName_; }
    // Empty without objects; otherwise the file's name without folder and extension, "TODO" when
    // the file name is empty.
    std::string GetDisplayName() const;

    const ObjectWrapperVector& Objects() const { return objects_; }
    ObjectWrapperVector& Objects() { return objects_; }
    // The materials of every object's slots, in object order.
    void CollectMaterials(IqornVector<qvhMaterialWrapper>& materials) const;
    // Each object in order, with one added reference for the visitor when addRef is set.
    void ForEachObject(const std::function<void(Object_*)>& visitor, bool addRef) const;

private:
    bool Load(const LoadedObjectsOptions& options);

    ObjectWrapperVector objects_;
    std::string fileName_;
    bool loadedThroughP3D_ = false;
};

} // namespace qornvis
