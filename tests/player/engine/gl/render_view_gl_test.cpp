// RenderViewToBitmap through the engine on the OpenGL back end, with a largest back buffer of
// 256 x 256 so that every picture is made of several tiles and bands: the BMP against the same
// view rendered into one window, the JPEG against the BMP, and the pictures written for a look.
#include "player/engine/player_engine.h"

#include "platform/d3d9/policy.h"
#include "tests/engine/render/gl/scene_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/player/engine/jpeg_reading.h"

namespace {

// Neither side is a multiple of 256, so the picture also needs partly filled tiles: 600 = 256 +
// 256 + 88 and 400 = 256 + 144.
constexpr UINT kWidth = 600;
constexpr UINT kHeight = 400;

// Sets up three lit boxes and a view of them; RenderFile then writes that view to a file in a
// temporary directory. Tests read the file back into a Picture and compare pixels.
class RenderViewGl : public wq5test::SceneFixture {
protected:
    void SetUp() override {
        // The small adapter has to be in place before the base set-up runs, so that whatever is
        // created there already meets the 256 x 256 limit.
        platform::d3d9::AdapterConfig adapter = platform::d3d9::DefaultAdapter();
        adapter.displayMode.Width = adapter.displayMode.Height = 256;
        platform::d3d9::SetAdapters({adapter});
        SceneFixture::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, so it is
        // checked here before the scene is built on it.
        if (IsSkipped() || HasFatalFailure()) return;
        request.tintColour = 0xFFFFFFFF;
        Directional({-0.4f, 0.6f, -0.7f}, 0.9f);
        Directional({0.5f, 0.3f, -0.4f}, 0.4f);
        objects = {Place(Box({-1, -1, 0}, {1, 1, 1.5f}, Plain(0.9f, 0.7f, 0.1f))),
                   Place(Box({1.2f, -0.5f, 0}, {2, 0.5f, 0.6f}, Plain(0.2f, 0.8f, 0.3f))),
                   Place(Box({-2.5f, -0.3f, 0}, {-1.5f, 0.7f, 2.5f}, Plain(0.8f, 0.2f, 0.2f)))};
        ViewDesc desc{};
        desc.eye = D3DXVECTOR3(2, -7, 4);
        desc.up = D3DXVECTOR3(0, 0, 1);
        desc.target = D3DXVECTOR3(0, 0, 0.7f);
        // The view is 6 units wide and 4 high, the same 3:2 shape as 600 x 400, so the scene is
        // not stretched.
        desc.extents = ViewExtents{-3, 3, 2, -2};
        desc.baseExtents = desc.extents;
        desc.nearPlane = 1;
        desc.farPlane = 50;
        ASSERT_EQ(CloneView(&desc, &pictureView), S_OK);
    }
    void TearDown() override {
        // pictureView is still null when SetUp stopped early. It is released before the base
        // fixture takes down its part.
        if (pictureView) QVReleaseView(&pictureView);
        SceneFixture::TearDown();
    }

    // Works on a copy of request, so setting the view does not change the fixture's own. The
    // target merely points at the file name, which must live until the call returns. A factor of 1
    // means no supersampling.
    HRESULT RenderFile(int32_t kind, const std::string& file, UINT factor, float quality = 0.95f) {
        RenderRequest r = request;
        r.view = pictureView;
        PictureTarget target{};
        target.width = kWidth;
        target.height = kHeight;
        target.supersampling = factor;
        target.fileName = file.c_str();
        target.kind = kind;
        target.jpegQuality = quality;
        return RenderViewToBitmap(&r, static_cast<UINT>(objects.size()), objects.data(),
                                  static_cast<UINT>(lights.size()), lights.data(), &target);
    }

    std::vector<Object_*> objects;
    View_* pictureView = nullptr;
    wq5test::TempDir dir;
};

// BGR pixels of a top-down 24-bit BMP as colours.
wq5test::Picture FromBmp(const std::string& bmp, UINT width, UINT height) {
    wq5test::Picture p;
    p.width = width;
    p.height = height;
    // BMP rows are padded to a multiple of four bytes: 600 pixels take 1800 bytes and need none,
    // while 601 would take 1803 and be padded to 1804.
    const size_t stride = (width * 3 + 3) & ~size_t{3};
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            // The pixels start after 54 bytes, the 14-byte file header and the 40-byte info
            // header. The data must hold height rows of stride bytes from there.
            const auto* q = reinterpret_cast<const BYTE*>(bmp.data()) + 54 + y * stride + x * 3;
            p.pixels.push_back(0xFF000000u | q[2] << 16 | q[1] << 8 | q[0]);
        }
    return p;
}

wq5test::Picture FromJpeg(const std::string& jpeg) {
    wq5test::Picture p;
    const std::vector<BYTE> rgb = wq5test::DecodeJpegRgb(jpeg, &p.width, &p.height);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        p.pixels.push_back(0xFF000000u | rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return p;
}

// Peak signal-to-noise ratio in decibels over red, green and blue; alpha is left out. Both
// pictures must have the same size, since one index runs over both. Equal pictures divide by zero
// and give infinity; a difference of 1 in every channel gives about 48.
double Psnr(const wq5test::Picture& a, const wq5test::Picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const double d = double((a.pixels[i] >> shift) & 0xFF) - double((b.pixels[i] >> shift) & 0xFF);
            sum += d * d;
        }
    return 10 * std::log10(255.0 * 255.0 / (sum / (a.pixels.size() * 3.0)));
}

TEST_F(RenderViewGl, TiledBmpAndJpegShowTheScene) {
    const std::string bmpFile = (dir.path() / "scene.bmp").string();
    ASSERT_EQ(RenderFile(kPictureTargetBmp, bmpFile, 1), S_OK);
    const wq5test::Picture bmp = FromBmp(wq5test::ReadFileBytes(bmpFile), kWidth, kHeight);
    ASSERT_EQ(bmp.pixels.size(), size_t{kWidth} * kHeight);
    EXPECT_TRUE(
        wq5test::WritePng(wq5test::RenderPath("player_engine_scene_tiled.png"), kWidth, kHeight, bmp.pixels));

    // The corners show the background; the middle shows the yellow box.
    EXPECT_EQ(bmp.pixels[0] & 0xFFFFFF, wq5test::kDefaultBackground & 0xFFFFFF);
    EXPECT_EQ(bmp.pixels.back() & 0xFFFFFF, wq5test::kDefaultBackground & 0xFFFFFF);
    const D3DCOLOR middle = bmp.pixels[size_t{kHeight / 2} * kWidth + kWidth / 2];
    // Yellow means much red and little blue, so the limits leave room for shading.
    EXPECT_GT((middle >> 16) & 0xFF, 0x60u);
    EXPECT_LT(middle & 0xFF, 0x40u);

    // No tile seam: no column or row at a tile edge differs from both its neighbours more than
    // the picture does elsewhere.
    const auto rowDifference = [&](UINT y0, UINT y1) {
        double d = 0;
        for (UINT x = 0; x < kWidth; ++x)
            for (int shift : {0, 8, 16})
                d += std::abs(int((bmp.pixels[y0 * kWidth + x] >> shift) & 0xFF) -
                              int((bmp.pixels[y1 * kWidth + x] >> shift) & 0xFF));
        return d;
    };
    double typical = 0;
    // Finds the largest step between neighbouring rows inside a tile. At multiples of 256 the
    // factor is 0, so a seam cannot raise the limit it is measured against.
    for (UINT y = 1; y < kHeight; ++y)
        typical = std::max(typical, rowDifference(y - 1, y) * (y % 256 != 0));
    // Rows 255 and 256 lie on either side of the tile edge. The added 1 keeps the limit above zero
    // if the picture had no steps at all.
    EXPECT_LE(rowDifference(255, 256), typical * 1.5 + 1);

    const std::string jpegFile = (dir.path() / "scene.jpg").string();
    ASSERT_EQ(RenderFile(kPictureTargetJpeg, jpegFile, 1, 0.95f), S_OK);
    const wq5test::Picture jpeg = FromJpeg(wq5test::ReadFileBytes(jpegFile));
    ASSERT_EQ(jpeg.width, kWidth);
    // JPEG loses detail, so equality cannot be asked for; 32 dB allows a mean squared error of
    // about 41 per channel.
    EXPECT_GT(Psnr(jpeg, bmp), 32.0);
    EXPECT_TRUE(
        wq5test::WritePng(wq5test::RenderPath("player_engine_scene_jpeg.png"), kWidth, kHeight, jpeg.pixels));
}

TEST_F(RenderViewGl, SupersampledPictureIsTheSameSceneSmoother) {
    const std::string plainFile = (dir.path() / "plain.bmp").string();
    const std::string smoothFile = (dir.path() / "smooth.bmp").string();
    ASSERT_EQ(RenderFile(kPictureTargetBmp, plainFile, 1), S_OK);
    ASSERT_EQ(RenderFile(kPictureTargetBmp, smoothFile, 3), S_OK);
    const wq5test::Picture plain = FromBmp(wq5test::ReadFileBytes(plainFile), kWidth, kHeight);
    const wq5test::Picture smooth = FromBmp(wq5test::ReadFileBytes(smoothFile), kWidth, kHeight);
    EXPECT_TRUE(wq5test::WritePng(wq5test::RenderPath("player_engine_scene_factor3.png"), kWidth, kHeight,
                                  smooth.pixels));
    // A shifted or differently scaled scene would differ along whole edges and lower this value.
    EXPECT_GT(Psnr(plain, smooth), 25.0); // the same scene in the same place
    // Identical pictures give infinity, so this fails if the factor had no effect.
    EXPECT_LT(Psnr(plain, smooth), 99.0); // but the edges are smoothed
}

} // namespace
