// The drawing rules the device and its back ends share: vertices per primitive run and the areas
// a Clear writes.
#include "platform/d3d9/draw_rules.h"

#include "platform/d3d9/device.h"

#include <gtest/gtest.h>

using namespace platform::d3d9;

// Lists need whole sets of vertices per primitive, so 5 triangles take 15. Strips and fans share
// vertices: 5 lines in a strip take 5 + 1, and 5 triangles in a strip or fan take 5 + 2.
TEST(D3d9DrawRules, VerticesPerPrimitiveRun) {
    const struct {
        D3DPRIMITIVETYPE type;
        UINT primitives, vertices;
    } cases[] = {
        {D3DPT_POINTLIST, 5, 5},
        {D3DPT_LINELIST, 5, 10},
        {D3DPT_LINESTRIP, 5, 6},
        {D3DPT_TRIANGLELIST, 5, 15},
        {D3DPT_TRIANGLESTRIP, 5, 7},
        {D3DPT_TRIANGLEFAN, 5, 7},
        {D3DPT_TRIANGLELIST, 0, 0},
        // Unknown types count nothing, so the device refuses them.
        {static_cast<D3DPRIMITIVETYPE>(0), 5, 0},
        {static_cast<D3DPRIMITIVETYPE>(7), 5, 0},
        {static_cast<D3DPRIMITIVETYPE>(0x7FFFFFFF), 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrimitiveVertexCount(c.type, c.primitives), c.vertices) << c.type << " x " << c.primitives;
}

// An area takes the larger of the left and top edges and the smaller of the right and bottom ones.
// With the scissor on, the second rectangle gets left 50, top 50, right min(500, 110, 60) = 60 and
// bottom min(500, 70, 200) = 70.
TEST(D3d9DrawRules, ClearAreasAreTheViewportCutByScissorAndRectangles) {
    DeviceState state;
    state.viewport = {10, 20, 100, 50, 0.f, 1.f}; // 10..110 x 20..70
    state.scissor = {0, 40, 60, 200};
    const D3DRECT rects[] = {{0, 0, 30, 30}, {50, 50, 500, 500}, {200, 200, 300, 300}};
    const auto areas = [&](DWORD count, bool scissor) {
        state.renderStates[D3DRS_SCISSORTESTENABLE] = scissor;
        // A count of 0 goes with a null pointer and means the whole viewport, still cut by the
        // scissor when that is on.
        return ClearAreas(ClearCall{count, count ? rects : nullptr, D3DCLEAR_TARGET, 0, 1.f, 0}, state);
    };
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };

    auto got = areas(0, false);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(same(got[0], {10, 20, 110, 70}));
    got = areas(0, true);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(same(got[0], {10, 40, 60, 70}));
    got = areas(3, false);
    // Rectangles that miss the viewport keep their entry, so results line up with the input. The
    // third becomes left 200, right 110: inverted edges mean empty.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(same(got[0], {10, 20, 30, 30}));
    EXPECT_TRUE(same(got[1], {50, 50, 110, 70}));
    EXPECT_TRUE(got[2].left >= got[2].right && got[2].top >= got[2].bottom); // outside: empty
    got = areas(3, true);
    ASSERT_EQ(got.size(), 3u);
    // Top is 40 from the scissor and bottom 30 from the rectangle.
    EXPECT_TRUE(got[0].top >= got[0].bottom); // above the scissor rectangle
    EXPECT_TRUE(same(got[1], {50, 50, 60, 70}));
}
