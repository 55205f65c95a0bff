// The pictures of the plant details: dimming, swatches and picture files.
#include "converter/dbui/plant_pictures.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class PlantPictures : public dlgtest::RunningApp {};

TEST_F(PlantPictures, DimmingIsWhiteAtAlpha192OverEveryPixel) {
    Gdiplus::Bitmap bitmap(3, 1, Gdiplus::PixelFormat32bppARGB);
    bitmap.SetPixel(0, 0, Gdiplus::Color(255, 0, 0, 0));
    bitmap.SetPixel(1, 0, Gdiplus::Color(255, 200, 100, 10));
    bitmap.SetPixel(2, 0, Gdiplus::Color(255, 255, 255, 255));
    DimImage(&bitmap);
    // src × 63/255 + 255 × 192/255 per channel.
    const auto dimmed = [](int src) { return static_cast<int>(src * 63.0 / 255.0 + 192.0 + 0.5); };
    const int sources[3][3] = {{0, 0, 0}, {200, 100, 10}, {255, 255, 255}};
    for (int x = 0; x < 3; ++x) {
        Gdiplus::Color c;
        bitmap.GetPixel(x, 0, &c);
        EXPECT_EQ(c.GetA(), 255);
        EXPECT_EQ(c.GetR(), dimmed(sources[x][0])) << x;
        EXPECT_EQ(c.GetG(), dimmed(sources[x][1])) << x;
        EXPECT_EQ(c.GetB(), dimmed(sources[x][2])) << x;
    }
}

TEST_F(PlantPictures, SwatchesTakeTheStripsCellOfEachNumber) {
    // 14 cells of 2 pixels, cell k (from 1) of grey level 10 k.
    Gdiplus::Bitmap strip(28, 1, Gdiplus::PixelFormat32bppARGB);
    for (int x = 0; x < 28; ++x) {
        const auto level = static_cast<BYTE>(10 * (x / 2 + 1));
        strip.SetPixel(x, 0, Gdiplus::Color(255, level, level, level));
    }
    std::unique_ptr<Gdiplus::Bitmap> swatches(ComposeColourSwatches(&strip, {3, 0, 14, 1}));
    ASSERT_NE(swatches, nullptr);
    EXPECT_EQ(swatches->GetWidth(), 8u);
    const int expected[] = {30, 30, -1, -1, 140, 140, 10, 10}; // -1: the empty place of a 0
    for (int x = 0; x < 8; ++x) {
        Gdiplus::Color c;
        swatches->GetPixel(x, 0, &c);
        if (expected[x] < 0) {
            EXPECT_EQ(c.GetA(), 0) << x;
        } else {
            EXPECT_EQ(c.GetR(), expected[x]) << x;
        }
    }
    EXPECT_EQ(ComposeColourSwatches(&strip, {}), nullptr);
    EXPECT_EQ(ComposeColourSwatches(nullptr, {1}), nullptr);
}

TEST_F(PlantPictures, APictureFileLoadsOnlyWhenItIsOne) {
    wq5test::TempDir dir;
    EXPECT_EQ(LoadPictureFile((dir.path() / "missing.jpg").string().c_str()), nullptr);
    EXPECT_EQ(LoadPictureFile(dir.write("bad.jpg", "not a picture").string().c_str()), nullptr);
    EXPECT_EQ(LoadPictureFile(""), nullptr);
    std::unique_ptr<Gdiplus::Bitmap> jpeg(
        LoadPictureFile("/usr/share/assimp/models/LWO/LWO2/MappingModes/earthSpherical.jpg"));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->GetWidth(), 2048u);
    // A picture number the application does not have leaves the slot without a picture.
    CPlantPictureSlot slot;
    EXPECT_FALSE(slot.SetPicture(1));
    EXPECT_EQ(slot.Image(), nullptr);
}

} // namespace
