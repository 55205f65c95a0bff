// Engine models from polygon geometry blocks and object bodies: the mesh arrays of the block
// (formats/importers/records/polygon_mesh.h), its materials with their textures (loaded by name,
// else from the embedded texture table), the light sources of section 0, the animation record,
// the name list and the data records the block came with.
#pragma once

#include "formats/importers/data_records.h"
#include "formats/importers/records/bramo_file.h"
#include "formats/importers/records/geometry_block.h"
#include "formats/importers/records/object_body.h"

#include <string>
#include <vector>

class Model_;
struct LoadEntry;

struct GeometryBuildInput {
    BYTE modelOption = 0;
    const PolygonGeometry* geometry = nullptr;
    // Instead of geometry: a block the build may use up (its faces are taken, not copied).
    PolygonGeometry* ownGeometry = nullptr;
    // The vertices and faces come straight from this body; the geometry holds the rest of its block
    // (ObjectBodyHeadToGeometry). Triangles are not turned (narrowRecords is not read). The body's
    // objects are released once the mesh is made.
    ObjectBody* body = nullptr;
    ModelSwitches switches;
    // Narrow records were allowed (Bramo files, object blobs): triangles turn to their face normal.
    bool narrowRecords = false;
    // The blob's name list; null: the texture names make the list.
    const std::vector<std::string>* nameList = nullptr;
    std::vector<ImportedDataRecord> records;
    LoadEntry* entry = nullptr;
};

// S_OK with a new model (one reference); E_FAIL when a corner names no vertex or the block gives
// no triangle, or the model construction's failure. A failed model is released, or, when it was
// built on an entry, left attached to it in *model for the caller to destroy with the entry.
HRESULT BuildModelFromGeometryBlock(const GeometryBuildInput& input, Model_** model);

// The geometry block of the body, built with wide records; the model takes the body's name. The
// body's objects are used up (released before the model is built); its records stay.
HRESULT BuildModelFromObjectBody(ObjectBody&& body, BYTE modelOption, std::vector<ImportedDataRecord> extra,
                                 LoadEntry* entry, Model_** model);

// The name under which a texture or map name from a file is looked up: the name itself when it
// stays inside the searched folders, else its last part (after the last separator or drive), so
// that "C:\\maps\\wood.jpg" or "../wood.jpg" finds "wood.jpg" next to the model and nowhere else;
// empty when nothing usable is left.
std::string ContainedTextureName(const std::string& name);

// Stores a name list on the model (ModelSetNameList): the names, each with its zero, and the empty
// name that ends them.
void StoreModelNameList(Model_* model, const std::vector<std::string>& names);
