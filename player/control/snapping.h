// The control's snapping settings as the engine's snap test takes them.
#pragma once

#include "player/control/services.h"
#include "player/engine/snapping.h"

namespace player {

// Objects at most this far apart along the direction collide.
inline constexpr float kCollisionDistance = 1e-6f;

// The engine's record of the control's settings.
::SnapParameters EngineSnapParameters(const SnapParameters& settings);

} // namespace player
