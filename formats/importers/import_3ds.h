// 3D Studio scenes (formats/importers/records/three_ds.h) built into one engine model: every
// placed copy of a triangle mesh gives one part per material group, 3DS materials become engine
// materials, spotlights become model points, and the keyframer nodes place the meshes at frame 0
// and become the model's key-frame animation. Coordinates are scaled by the master scale x 0.0254
// (inches to metres).
#pragma once

#include "engine/scene/records/material_record.h"
#include "formats/importers/records/three_ds.h"

class Material_;
class Model_;
struct LoadEntry;

constexpr float k3dsInchesToMetres = 0.0254f;
inline constexpr char k3dsDummyNodeName[] = "$$$DUMMY";

// S_OK with a new model (one reference); E_FAIL when the scene gives no vertices, triangles or
// parts; the model construction's failure otherwise. The build writes into the scene (mirrored
// meshes, the nodes' object records), which must outlive it. A failed model built on an entry
// stays attached to it in *model (the caller destroys the entry).
HRESULT Build3dsModel(Scene3ds* scene, bool ignoreKeyframer, LoadEntry* entry, Model_** model);

// The material record of a 3DS material (names are new[] copies; ClearMaterialRecord frees them).
// Map names are taken as ContainedTextureName gives them (geometry_model.h).
void Convert3dsMaterialRecord(const Material3ds& material, MaterialRecord* record);
// A new material (one reference) from the record; null when it cannot be made.
Material_* Convert3dsMaterial(const Material3ds& material);
