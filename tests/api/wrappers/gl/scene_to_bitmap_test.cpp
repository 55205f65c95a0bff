// Scenes rendered into GDI+ bitmaps through the OpenGL back end: tiles, progress, cancelling,
// supersampling and kept alpha.
#include "api/wrappers/scene_to_bitmap.h"
#include "api/wrappers/view_fitting.h"
#include "engine/scene/background.h"
#include "platform/d3d9/policy.h"
#include "tests/api/wrappers/gl/bitmap_picture.h"
#include "tests/engine/render/gl/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace qornvis;

// Records the tile of every pass: its back-buffer size and its view window.
class RecordingSceneToBitmap : public CQVSceneToBitmap {
public:
    using CQVSceneToBitmap::CQVSceneToBitmap;
    struct Tile {
        LONG width, height;
        ViewExtents extents;
    };
    bool RenderOnce() override {
        const RECT& r = Request().backBuffer->screenRect;
        tiles.push_back({r.right - r.left, r.bottom - r.top, Request().view->Desc().extents});
        return CQVSceneToBitmap::RenderOnce();
    }
    std::vector<Tile> tiles;
};

class SceneToBitmap : public wq5test::SceneFixture {
protected:
    void SetUp() override {
        if (maxSide) {
            platform::d3d9::AdapterConfig adapter = platform::d3d9::DefaultAdapter();
            adapter.displayMode.Width = adapter.displayMode.Height = maxSide;
            platform::d3d9::SetAdapters({adapter});
        }
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        request.tintColour = 0xFFFFFFFF;
    }

    // Three lit boxes in front of the default background.
    void BuildScene() {
        Directional({-0.4f, 0.6f, -0.7f}, 0.9f);
        Directional({0.5f, 0.3f, -0.4f}, 0.4f);
        objects = {Place(Box({-1, -1, 0}, {1, 1, 1.5f}, Plain(0.9f, 0.7f, 0.1f))),
                   Place(Box({1.2f, -0.5f, 0}, {2, 0.5f, 0.6f}, Plain(0.2f, 0.8f, 0.3f))),
                   Place(Box({-2.5f, -0.3f, 0}, {-1.5f, 0.7f, 2.5f}, Plain(0.8f, 0.2f, 0.2f)))};
        qvhViewWrapper fitted(qvhViewWrapper::Empty());
        fitted.Attach(view, true);
        const D3DXVECTOR3 direction(0.3f, -1, 0.4f);
        ASSERT_TRUE(fitted.FitToObjects(UINT(objects.size()), objects.data(), &direction));
    }

    // Renders the scene into a new bitmap; the recording drawer's tiles are kept.
    wq5test::Picture RenderPicture(int width, int height, int supersampling = 1, bool keepAlpha = false,
                                   bool* ok = nullptr) {
        Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
        CQVSceneDrawerUser user(UINT(objects.size()), objects.data(), UINT(lights.size()), lights.data());
        RecordingSceneToBitmap drawer(&user, request, &bitmap, [this](float p) {
            progress.push_back(p);
            return true;
        });
        drawer.SetKeepAlpha(keepAlpha);
        if (supersampling > 1) {
            EXPECT_TRUE(drawer.SetSupersampling(supersampling));
        }
        const bool done = drawer.Render();
        if (ok)
            *ok = done;
        else
            EXPECT_TRUE(done);
        tiles = drawer.tiles;
        return wq5test::PictureOf(bitmap);
    }

    UINT maxSide = 0; // set before SetUp: the largest back buffer
    std::vector<Object_*> objects;
    std::vector<RecordingSceneToBitmap::Tile> tiles;
    std::vector<float> progress;
};

class TiledSceneToBitmap : public SceneToBitmap {
protected:
    void SetUp() override {
        maxSide = 256;
        SceneToBitmap::SetUp();
    }
};

TEST_F(TiledSceneToBitmap, TilesCoverThePictureExactly) {
    BuildScene();
    RenderPicture(256, 256);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].width, 256);
    EXPECT_EQ(progress.back(), 1.0f);

    progress.clear();
    RenderPicture(257, 100);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].width, 256);
    EXPECT_EQ(tiles[1].width, 1);
    EXPECT_EQ(tiles[1].height, 100);
    EXPECT_EQ(tiles[0].extents.right, tiles[1].extents.left); // no gap, no overlap
    EXPECT_EQ(tiles[0].extents.top, tiles[1].extents.top);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // 600 x 300: 3 columns and 2 rows, rows from the top; together they make the whole window.
    RenderPicture(600, 300);
    ASSERT_EQ(tiles.size(), 6u);
    const auto& first = tiles.front().extents;
    const auto& last = tiles.back().extents;
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = tiles[i].extents;
        if (i % 3 != 2) {
            EXPECT_EQ(e.right, tiles[i + 1].extents.left);
        }
        if (i < 3) {
            EXPECT_EQ(e.bottom, tiles[i + 3].extents.top);
            EXPECT_EQ(e.top, first.top);
        }
    }
    EXPECT_EQ(tiles[2].width, 600 - 512);
    EXPECT_EQ(tiles[5].height, 300 - 256);
    // The whole window keeps the picture's aspect.
    EXPECT_NEAR((last.right - first.left) / (first.top - last.bottom), 2.0f, 1e-4f);
}

TEST_F(TiledSceneToBitmap, ACallbackAnsweringFalseStopsAtTheFirstTile) {
    BuildScene();
    Gdiplus::Bitmap bitmap(512, 256, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics(&bitmap).Clear(Gdiplus::Color(255, 255, 0, 255));
    CQVSceneDrawerUser user(UINT(objects.size()), objects.data(), UINT(lights.size()), lights.data());
    int calls = 0;
    RecordingSceneToBitmap drawer(&user, request, &bitmap, [&calls](float) { return ++calls < 2; });
    EXPECT_FALSE(drawer.Render());
    EXPECT_TRUE(drawer.IsCancelled());
    EXPECT_EQ(drawer.tiles.size(), 1u);
    const wq5test::Picture p = wq5test::PictureOf(bitmap);
    size_t untouched = 0, drawnLeft = 0;
    for (UINT y = 0; y < 256; ++y)
        for (UINT x = 0; x < 512; ++x) {
            const bool magenta = p.At(x, y) == 0xFFFF00FF;
            if (x >= 256)
                untouched += magenta;
            else
                drawnLeft += !magenta;
        }
    EXPECT_EQ(untouched, 256u * 256u);
    EXPECT_EQ(drawnLeft, 256u * 256u);
}

TEST_F(SceneToBitmap, TiledPictureEqualsTheOnePassPicture) {
    // The largest back buffer is the desktop first (one pass), then 256 x 256 (12 tiles).
    BuildScene();
    const wq5test::Picture once = RenderPicture(1000, 700);
    ASSERT_EQ(tiles.size(), 1u);
    once.Save("scene_to_bitmap_once.png");

    ReleaseScene();
    QVReleaseView(&view);
    wq5test::StopEngine();
    platform::d3d9::AdapterConfig adapter = platform::d3d9::DefaultAdapter();
    adapter.displayMode.Width = adapter.displayMode.Height = 256;
    platform::d3d9::SetAdapters({adapter});
    EngineStartParams params{};
    params.createTinyBackBuffers = 1;
    ASSERT_EQ(InitEngine(&params), S_OK);
    ASSERT_EQ(CreateDefaultView(&view), S_OK);
    request.view = view;
    BuildScene();
    const wq5test::Picture tiled = RenderPicture(1000, 700);
    EXPECT_EQ(tiles.size(), 12u);
    tiled.Save("scene_to_bitmap_tiled.png");

    size_t same = 0, objectPixels = 0;
    for (size_t i = 0; i < once.pixels.size(); ++i) {
        same += once.pixels[i] == tiled.pixels[i];
        objectPixels += once.pixels[i] != wq5test::kDefaultBackground;
    }
    EXPECT_GT(objectPixels, 50000u);
    EXPECT_GE(double(same), 0.995 * double(once.pixels.size()));
    // No seam: along the tile borders the pictures agree as well as elsewhere.
    size_t seamDiffer = 0, seamPixels = 0;
    for (UINT y = 0; y < 700; ++y)
        for (UINT x : {255u, 256u, 511u, 512u, 767u, 768u}) {
            ++seamPixels;
            seamDiffer += once.At(x, y) != tiled.At(x, y);
        }
    EXPECT_LE(double(seamDiffer), 0.005 * double(seamPixels));
}

TEST_F(SceneToBitmap, SupersamplingGradesEdges) {
    BuildScene();
    const wq5test::Picture plain = RenderPicture(250, 175);
    const wq5test::Picture smooth = RenderPicture(250, 175, 2);
    plain.Save("scene_to_bitmap_plain.png");
    smooth.Save("scene_to_bitmap_supersampled.png");
    // Pixels whose colour none of the plain picture's pixels has: mixtures at the edges.
    auto distinct = [](const wq5test::Picture& p) {
        std::vector<D3DCOLOR> colours = p.pixels;
        std::sort(colours.begin(), colours.end());
        return size_t(std::unique(colours.begin(), colours.end()) - colours.begin());
    };
    EXPECT_GT(distinct(smooth), distinct(plain) + 50);
}

TEST_F(SceneToBitmap, KeptAlphaIsClearAroundTheModel) {
    BuildScene();
    // A clear background: the alpha of the picture is that of the frame.
    BackgroundDesc desc{};
    desc.kind = kBackgroundColor;
    desc.colorA = {1, 1, 1, 0};
    Background_* background = nullptr;
    ASSERT_EQ(CreateBackground(&desc, &background), S_OK);
    request.background = background;
    // The first frame sizes the engine's tiny device back buffer; a frame drawn into a texture
    // before that comes out empty.
    RenderPicture(200, 150);
    const wq5test::Picture p = RenderPicture(200, 150, 1, true);
    request.background = nullptr;
    ReleaseBackground(&background);
    p.Save("scene_to_bitmap_alpha.png");
    EXPECT_EQ(p.At(2, 2) >> 24, 0u);
    EXPECT_EQ(p.At(197, 147) >> 24, 0u);
    EXPECT_EQ(p.At(100, 75) >> 24, 0xFFu);
}

TEST_F(SceneToBitmap, RenderToImageFitsTheDefaultViewAndReportsFailures) {
    BuildScene();
    ObjectWrapperVector list;
    for (Object_* o : objects) {
        qvhObjectWrapper w;
        w.Attach(o, true);
        list.push_back(w);
    }
    Gdiplus::Bitmap image(160, 120, Gdiplus::PixelFormat32bppARGB);
    ASSERT_TRUE(RenderToImage(list, nullptr, 1, &image));
    const wq5test::Picture p = wq5test::PictureOf(image);
    p.Save("render_to_image.png");
    // Framed: on the limiting axis the objects fill the picture but for a margin under 5 %.
    UINT left = p.width, right = 0, top = p.height, bottom = 0;
    for (UINT y = 0; y < p.height; ++y)
        for (UINT x = 0; x < p.width; ++x)
            if ((p.At(x, y) | 0xFF000000) != wq5test::kDefaultBackground) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_LT(left, right);
    const double wide = double(right - left + 1) / p.width, high = double(bottom - top + 1) / p.height;
    EXPECT_GT(std::max(wide, high), 0.9) << left << " " << right << " " << top << " " << bottom;
    EXPECT_GT(left, 0u);
    EXPECT_GT(top, 0u);
    EXPECT_LT(right, p.width - 1);
    EXPECT_LT(bottom, p.height - 1);

    // A picture that cannot be drawn into (an indexed bitmap) gives false.
    Gdiplus::Bitmap indexed(160, 120, Gdiplus::PixelFormat8bppIndexed);
    EXPECT_FALSE(RenderToImage(list, nullptr, 1, &indexed));
}

// The scene pictures of the object lists frame any model that is not empty, a box of a
// millimetre as well as one of ten kilometres: nothing lies in front of the near plane.
TEST_F(SceneToBitmap, RenderToImageFramesTinyAndHugeModels) {
    Directional({-0.4f, 0.6f, -0.7f}, 0.9f);
    for (const float size : {0.001f, 0.02f, 10000.0f}) {
        SCOPED_TRACE(size);
        ObjectWrapperVector list;
        qvhObjectWrapper box;
        box.Attach(Place(Box({0, 0, 0}, {size, 0.5f * size, 0.3f * size}, Plain(0.9f, 0.7f, 0.1f))), true);
        list.push_back(box);
        Gdiplus::Bitmap image(160, 120, Gdiplus::PixelFormat32bppARGB);
        ASSERT_TRUE(RenderToImage(list, nullptr, 1, &image));
        const wq5test::Picture p = wq5test::PictureOf(image);
        if (size < 0.01f) p.Save("render_to_image_1mm.png");
        size_t drawn = 0;
        for (UINT y = 0; y < p.height; ++y)
            for (UINT x = 0; x < p.width; ++x)
                drawn += (p.At(x, y) | 0xFF000000) != wq5test::kDefaultBackground;
        EXPECT_GT(drawn, size_t{160 * 120 / 4});
    }
}

} // namespace
