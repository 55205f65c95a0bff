/*
 * Holds two rules for drawing calls: how many vertices a number of primitives consumes, and which
 * rectangles a clear touches once viewport, scissor and the caller's rectangles are intersected.
 */
#include "platform/d3d9/draw_rules.h"

#include "platform/d3d9/device.h"

#include <algorithm>

namespace platform::d3d9 {

UINT PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitives) {
    switch (type) {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    // The first triangle takes three vertices and each later one adds a single vertex, so 4
    // triangles need 6.
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

std::vector<RECT> ClearAreas(const ClearCall& call, const DeviceState& state) {
    const D3DVIEWPORT9& v = state.viewport;
    RECT area{static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
              static_cast<LONG>(v.Y + v.Height)};
    if (state.renderStates[D3DRS_SCISSORTESTENABLE]) {
        area.left = std::max(area.left, state.scissor.left);
        area.top = std::max(area.top, state.scissor.top);
        area.right = std::min(area.right, state.scissor.right);
        area.bottom = std::min(area.bottom, state.scissor.bottom);
    }
    // Without caller rectangles the whole clipped area is the one result.
    if (call.count == 0) return {area};
    std::vector<RECT> areas;
    areas.reserve(call.count);
    for (DWORD i = 0; i < call.count; ++i) {
        const D3DRECT& r = call.rects[i];
        // One entry is kept per input, so a rectangle outside the area comes out with right not
        // above left, or bottom not above top.
        areas.push_back({std::max(area.left, r.x1), std::max(area.top, r.y1), std::min(area.right, r.x2),
                         std::min(area.bottom, r.y2)});
    }
    return areas;
}

} // namespace platform::d3d9
