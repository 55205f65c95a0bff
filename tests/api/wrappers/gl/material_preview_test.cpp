// Material previews through the OpenGL back end: the swatch before its checkerboard
// (renders/preview_swatch_*.png) and the cube (renders/preview_cube.png).
#include "api/wrappers/material_preview.h"
#include "api/wrappers/object_wrappers.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/api/wrappers/gl/bitmap_picture.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace qornvis;

class MaterialPreview : public wq5test::GlEngineTest {};

TEST_F(MaterialPreview, SwatchShowsTheCheckerboardThroughTransparency) {
    // Cells of 10 pixels; the top-left cell is grey, its right neighbour white. A square picture
    // maps the square swatch onto every pixel.
    const qvhMaterialWrapper clear(1, 1, 1, 0);
    ASSERT_TRUE(clear.IsValid());
    Gdiplus::Bitmap image(100, 100, Gdiplus::PixelFormat32bppARGB);
    ASSERT_TRUE(clear.DrawPreview(1, &image));
    const wq5test::Picture seen = wq5test::PictureOf(image);
    seen.Save("preview_swatch_clear.png", 2);
    for (UINT cy = 0; cy < 10; ++cy)
        for (UINT cx = 0; cx < 10; ++cx) {
            const D3DCOLOR expected = ((cx + cy) % 2 == 0) ? 0x808080 : 0xFFFFFF;
            EXPECT_EQ(seen.At(cx * 10 + 5, cy * 10 + 5) & 0xFFFFFF, expected) << cx << " " << cy;
        }

    const qvhMaterialWrapper red(1, 0, 0, 1);
    Gdiplus::Bitmap opaque(100, 80, Gdiplus::PixelFormat32bppARGB);
    ASSERT_TRUE(red.DrawPreview(2, &opaque));
    const wq5test::Picture covered = wq5test::PictureOf(opaque);
    covered.Save("preview_swatch_red.png", 2);
    const D3DCOLOR centre = covered.At(50, 40);
    EXPECT_GT((centre >> 16) & 255, 200u) << std::hex << centre;
    EXPECT_LT((centre >> 8) & 255, 30u) << std::hex << centre;
    EXPECT_LT(centre & 255, 30u) << std::hex << centre;

    EXPECT_FALSE(qvhMaterialWrapper::Empty().DrawPreview(1, &opaque));
}

TEST_F(MaterialPreview, CubeShowsThreeFacesOfDifferentBrightness) {
    const qvhMaterialWrapper grey(0.8f, 0.8f, 0.8f, 1);
    ObjectWrapperVector objects;
    ASSERT_TRUE(grey.CreatePreviewObjects(true, objects)); // no preview model named: the cube
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_FALSE(qvhMaterialWrapper::Empty().CreatePreviewObjects(false, objects));
    EXPECT_EQ(objects.size(), 1u);

    Gdiplus::Bitmap image(160, 160, Gdiplus::PixelFormat32bppARGB);
    ASSERT_TRUE(grey.DrawPreviewObjects(false, 2, &image));
    const wq5test::Picture p = wq5test::PictureOf(image);
    p.Save("preview_cube.png", 2);
    // Grey pixels by brightness, in steps of 8: three faces give three well-filled steps apart.
    std::map<int, size_t> levels;
    size_t cube = 0;
    for (D3DCOLOR c : p.pixels) {
        const int r = int((c >> 16) & 255), g = int((c >> 8) & 255), b = int(c & 255);
        if (std::abs(r - g) > 4 || std::abs(g - b) > 4) continue; // the background is blue
        ++levels[r / 8];
        ++cube;
    }
    std::vector<int> faces;
    for (const auto& [level, count] : levels)
        if (count > cube / 10) faces.push_back(level);
    ASSERT_GE(faces.size(), 3u) << cube;
    EXPECT_GT(cube, p.pixels.size() / 5);
}

} // namespace
