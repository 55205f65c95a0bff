#include "engine/scene/imaging/colour_helpers.h"
#include "platform/user32/user32.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ColourHelpers, ColoursAndAspect) {
    EXPECT_EQ(ColorRefToArgb(0x00123456), 0xFF563412u);
    EXPECT_EQ(SwapRedBlue(0xAA123456), 0x00563412u);
    EXPECT_EQ(SysColorToArgb(COLOR_HIGHLIGHT), 0xFF0078D7u);
    struct Case {
        int x, y, w, h, aw, ah;
        bool centre, ok;
        int ex, ey, ew, eh;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, 100, 100, 4, 3, true, true, 0, 12, 100, 75},
        {0, 0, 100, 100, 4, 3, false, true, 0, 0, 100, 75},
        {10, 10, 100, 100, 3, 4, true, true, 22, 10, 75, 100},
        {0, 0, 100, 50, 2, 1, true, true, 0, 0, 100, 50},
        {0, 0, 100, 100, 0, 3, true, false, 0, 0, 100, 100},
        {0, 0, 100, 100, 4, 0, true, false, 0, 0, 100, 100},
        {0, 0, 60000, 60000, 50000, 40000, true, true, 0, 6000, 60000, 48000},  // no 32-bit overflow
    };
    // clang-format on
    for (const Case& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        EXPECT_EQ(FitRectToAspect(x, y, w, h, c.aw, c.ah, c.centre), c.ok);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
}

TEST(ColourHelpers, PixelFormatsOfDirect3DFormats) {
    using namespace Gdiplus;
    // clang-format off
    const std::pair<D3DFORMAT, PixelFormat> cases[] = {
        {D3DFMT_R8G8B8, PixelFormat24bppRGB},       {D3DFMT_X8R8G8B8, PixelFormat32bppRGB},
        {D3DFMT_R5G6B5, PixelFormat16bppRGB565},    {D3DFMT_X1R5G5B5, PixelFormat16bppRGB555},
        {D3DFMT_A1R5G5B5, PixelFormat16bppARGB1555}, {D3DFMT_A8R8G8B8, PixelFormat32bppARGB},
        {D3DFMT_DXT1, PixelFormat32bppARGB},
    };
    // clang-format on
    for (auto [d3d, gdiplus] : cases)
        EXPECT_EQ(D3DFormatToPixelFormat(d3d), gdiplus) << d3d;
}

} // namespace
