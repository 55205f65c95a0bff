// Internal to the Direct3D 9 layer: the rules of drawing and clearing that the device and its
// back ends must apply alike.
#pragma once

#include "platform/d3d9/backend.h"

#include <vector>

namespace platform::d3d9 {

// Vertices (or indices) a run of primitives uses; 0 for an unknown primitive type, which the
// device refuses like a run of no primitives.
UINT PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitives);

// The rectangles a Clear writes, in render-target pixels: the viewport, cut by the scissor
// rectangle when its test is on, then by each of the call's rectangles (the whole cut viewport
// when the call has none). A rectangle may come out empty; surfaces cut them to their own size.
std::vector<RECT> ClearAreas(const ClearCall& call, const DeviceState& state);

} // namespace platform::d3d9
