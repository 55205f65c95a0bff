// The facade's primitives side by side, rendered through the OpenGL back end into
// renders/model_facade.png: ellipsoid, cylinder, tube, walls, a polygon with a hole, a point set
// and extruded text, each in a colour of its own.
#include "api/wrappers/model_facade.h"
#include "api/wrappers/scene_to_bitmap.h"
#include "tests/api/wrappers/gl/bitmap_picture.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace qornvis;

// Builds one model through the facade, wraps it in an object, draws it into an 800 x 400 bitmap
// and counts pixels by the ratio of their colour channels. Six materials have a dominant hue, so a
// primitive that is missing or has lost its material leaves its count too low. The white text has
// equal channels and passes none of the counts; it is checked only by AddText succeeding and by
// the saved picture.
class FacadePicture : public wq5test::SceneFixture {};

TEST_F(FacadePicture, PrimitivesSideBySide) {
    // Declared outside the block because it is drawn after the facade, the materials and the model
    // wrapper have been destroyed at the block's end.
    qvhObjectWrapper object;
    {
        CqornVisModelConstructor facade;
        qvhMaterialWrapper red, green, blue, yellow, cyan, magenta, white;
        ASSERT_TRUE(facade.GetColorMaterial(red, 0.9f, 0.1f, 0.1f, 1));
        ASSERT_TRUE(facade.GetColorMaterial(green, 0.1f, 0.8f, 0.1f, 1));
        ASSERT_TRUE(facade.GetColorMaterial(blue, 0.1f, 0.2f, 0.9f, 1));
        ASSERT_TRUE(facade.GetColorMaterial(yellow, 0.9f, 0.8f, 0.1f, 1));
        ASSERT_TRUE(facade.GetColorMaterial(cyan, 0.1f, 0.8f, 0.8f, 1));
        ASSERT_TRUE(facade.GetColorMaterial(magenta, 0.8f, 0.1f, 0.8f, 1));
        ASSERT_TRUE(facade.GetDefaultMaterial(white));

        // Back row: ellipsoid, capped cylinder, tube, walls.
        ASSERT_TRUE(facade.AddEllipsoid(red, D3DXVECTOR3(-4.5f, 2, 1), 12, 24, 1, 0.8f, 1));
        ASSERT_TRUE(facade.AddCylinder(green, green, green, D3DXVECTOR3(-1.5f, 2, 0),
                                       D3DXVECTOR3(-1.5f, 2, 2), 24, 0.9f, 0));
        ASSERT_TRUE(facade.AddTube(blue, D3DXVECTOR3(1.2f, 2, 0), D3DXVECTOR3(1.8f, 2, 2), 24, 0.8f, 0.5f));
        std::vector<PolygonPoint> room{{3.5f, 1}, {5.5f, 1}, {5.5f, 3}, {4.5f, 2.2f}, {3.5f, 3}};
        std::vector<uint32_t> roomSize{5};
        PolygonWithHoles walls;
        // The polygon only points into room and roomSize, so both vectors must stay alive and
        // unchanged until AddWalls has returned.
        walls.points = room.data();
        walls.loopCount = 1;
        walls.loopSizes = roomSize.data();
        ASSERT_TRUE(facade.AddWalls(walls, 0, 1.5f, 0, 0, yellow, nullptr));

        // Front row, upright in the plane y = -1: a square with a square hole, a point set, text.
        const std::vector<D3DXVECTOR3> holed{{-5.5f, -1, 0}, {-3.5f, -1, 0}, {-3.5f, -1, 2}, {-5.5f, -1, 2},
                                             {-5, -1, 0.5f}, {-5, -1, 1.5f}, {-4, -1, 1.5f}, {-4, -1, 0.5f}};
        // The first four points are the outer square and the next four the hole. Seen in x and z
        // the outer loop runs counter-clockwise and the hole clockwise. The sizes must add up to
        // the eight points given.
        const uint32_t holedSizes[2] = {4, 4};
        ASSERT_TRUE(facade.AddPolygonWithHoles(cyan, holed.data(), 2, holedSizes, 0, nullptr));

        ModelConstructor_* c = facade.GetConstructorWrapper().Get();
        D3DXMATRIX upright, shift;
        D3DXMatrixRotationX(&upright, 1.5707964f);
        D3DXMatrixMultiply(&upright, &upright, D3DXMatrixTranslation(&shift, -2.5f, -1, 0));
        // The points are flat (x, y), so the transform stands them up: a quarter turn about x
        // takes (1, 2.5, 0) to (1, 0, 2.5), and the shift then puts it at (-1.5, -1, 2.5).
        ASSERT_EQ(SetModelConstructorTransforms(c, &upright._11, nullptr), S_OK);
        const std::vector<PolygonPoint> points{{0, 0}, {2, 0}, {2, 2},      {1, 2.5f},
                                               {0, 2}, {1, 1}, {0.5f, 1.5f}};
        ASSERT_TRUE(facade.AddPointSet(magenta, points.data(), UINT(points.size()), 5, nullptr));
        // The transform stays with the constructor, so it is cleared before the text, whose
        // position is already given in model space.
        ASSERT_EQ(SetModelConstructorTransforms(c, nullptr, nullptr), S_OK);

        ASSERT_TRUE(facade.AddText(white, "Text", "DejaVu Sans", 2, 0.01f, 0.3f, D3DXVECTOR3(0.5f, -1, 0.3f),
                                   0, 1.6f, 1));
        qvhModelWrapper model;
        ASSERT_TRUE(facade.BuildModel(model));
        object = qvhObjectWrapper(model.Get(), nullptr);
        ASSERT_TRUE(object.IsValid());
    }
    Gdiplus::Bitmap image(800, 400, Gdiplus::PixelFormat32bppARGB);
    ASSERT_TRUE(RenderToImage({object}, nullptr, 2, &image));
    const wq5test::Picture p = wq5test::PictureOf(image);
    p.Save("model_facade.png");

    // Each primitive's colour shows.
    auto count = [&](const std::function<bool(int r, int g, int b)>& test) {
        size_t n = 0;
        for (D3DCOLOR c : p.pixels)
            n += test(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)) ? 1 : 0;
        return n;
    };
    const size_t minimum = 500;
    // Ratios are used because shading darkens the channels together: the red material's 9 to 1
    // survives in a dim pixel. Black fails too, as the comparisons are strict.
    EXPECT_GT(count([](int r, int g, int b) { return r > 2 * g && r > 2 * b; }), minimum);           // red
    EXPECT_GT(count([](int r, int g, int b) { return g > 2 * r && g > 2 * b; }), minimum);           // green
    EXPECT_GT(count([](int r, int g, int b) { return b > 2 * r && b > 2 * g; }), minimum);           // blue
    // Mixed hues need two channels above twice the third. The floor of 60 keeps out nearly black
    // pixels, where a step of one or two would decide the ratio.
    EXPECT_GT(count([](int r, int g, int b) { return r > 2 * b && g > 2 * b && r > 60; }), minimum); // yellow
    EXPECT_GT(count([](int r, int g, int b) { return g > 2 * r && b > 2 * r && g > 60; }), minimum); // cyan
    EXPECT_GT(count([](int r, int g, int b) { return r > 2 * g && b > 2 * g && r > 60; }),
              minimum); // magenta
}

} // namespace
