// The scene of a part: its bodies and threads and those of its loaded components, shaded as NX
// shows them.
#pragma once

#include "platform/nxopen/model/model.h"
#include "platform/nxopen/tools/nxshot/raster.h"

namespace nxshot {

void AddPart(Scene& scene, nxopen::model::Tag part);

} // namespace nxshot
