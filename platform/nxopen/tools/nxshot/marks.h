// What nxshot draws besides bodies: the part's named coordinate systems, datum axes and planes (the
// datums of connection points), routing ports and anchors, over the bodies in colours of their own.
#pragma once

#include "platform/nxopen/display/raster.h"
#include "platform/nxopen/model/model.h"

namespace nxshot {

// Sizes follow the extent of the scene's triangles, so call it after the bodies are in.
void AddMarks(Scene& scene, nxopen::model::Tag part);

} // namespace nxshot
