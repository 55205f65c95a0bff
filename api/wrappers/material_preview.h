// Material previews: the members of qvhMaterialWrapper (DrawPreview, CreatePreviewObjects,
// DrawPreviewObjects) and what they share.
#pragma once

#include "api/wrappers/qvh_wrappers.h"
#include "engine/scene/records/material_record.h"

#include <string>

namespace qornvis {

// The preview model file the record names, when it stays inside the loaders' folders
// (IsContainedTextureName); empty otherwise, and the cube is used.
std::string PreviewModelName(const MaterialRecord& record);

} // namespace qornvis
