// The scene of a part: its bodies and threads and those of its loaded components, shaded as NX
// shows them.
#pragma once

#include "platform/nxopen/display/raster.h"
#include "platform/nxopen/model/model.h"

namespace nxshot {

void AddPart(Scene& scene, nxopen::model::Tag part);

} // namespace nxshot
