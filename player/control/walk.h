// Walk-through navigation on the view description: the steering zones of the pointer, walking,
// sidestepping and turning with their speed rules, and the clipping planes after a camera move.
// z is up; walking moves camera and target in the x-y plane.
#pragma once

#include "player/control/view.h"

namespace player {

// |scene max - scene min|.
float SceneDiagonal(const ViewDescription& view);
bool CameraInsideScene(const ViewDescription& view);

// The steering zone (0 to 10) of a client point in a width x height client; with Shift the three
// bands rise (9), stand (4) and sink (10).
int WalkZone(int x, int y, int width, int height, bool shift);

// The walking speed rule for an amount at a scene diagonal (0: the camera is inside the scene).
float WalkSpeed(float amount, float diagonal);
// elapsed in milliseconds, 0 for a single step.
void WalkForward(ViewDescription& view, float amount, float diagonal, uint32_t elapsed);
// Positive amounts step to the right.
void WalkSideways(ViewDescription& view, float amount, float diagonal, uint32_t elapsed);
// Positive degrees turn to the right (clockwise seen from above).
void TurnAround(ViewDescription& view, float degrees, uint32_t elapsed);

// One steering step at the point in zone: what the zone's row of the steering table does.
void SteerWalkStep(ViewDescription& view, int x, int y, int width, int height, bool shift, bool control,
                   uint32_t elapsed);

// The near and far distances that hold the scene box seen from the camera.
struct ClipDistances {
    float nearDistance, farDistance;
};
ClipDistances ComputeClipDistances(const ViewDescription& view);

} // namespace player
