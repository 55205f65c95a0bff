// The picture controls of the plant details: dimming, swatches, composed pictures and picture
// files.
#include "converter/dbui/plant_pictures.h"
#include "framework/controls/image_button.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The fixture adds nothing to RunningApp; it only groups these tests under a name of their own.
class PlantPictures : public dlgtest::RunningApp {};

TEST_F(PlantPictures, DimmingIsWhiteAtAlpha192OverEveryPixel) {
    Gdiplus::Bitmap bitmap(3, 1, Gdiplus::PixelFormat32bppARGB);
    bitmap.SetPixel(0, 0, Gdiplus::Color(255, 0, 0, 0));
    bitmap.SetPixel(1, 0, Gdiplus::Color(255, 200, 100, 10));
    bitmap.SetPixel(2, 0, Gdiplus::Color(255, 255, 255, 255));
    // Dim works in place: the same bitmap is read back below, and nothing is returned.
    CQFDimImageButton::Dim(&bitmap);
    // src × 63/255 + 255 × 192/255 per channel.
    const auto dimmed = [](int src) { return static_cast<int>(src * 63.0 / 255.0 + 192.0 + 0.5); };
    // Adding 0.5 before the cast rounds to the nearest level: 200 gives 49.41 + 192 = 241.41, so
    // 241, and 100 gives 24.71 + 192 = 216.71, so 217. Black rises to 192 and white stays at 255.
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
        // The integer division gives both pixels of a cell one level: x 0 and 1 get 10, x 26 and
        // 27 get 140.
        const auto level = static_cast<BYTE>(10 * (x / 2 + 1));
        strip.SetPixel(x, 0, Gdiplus::Color(255, level, level, level));
    }
    // The caller owns the returned bitmap. Four numbers at 2 pixels a cell make it 8 pixels wide,
    // as the 0 keeps its place.
    std::unique_ptr<Gdiplus::Bitmap> swatches(ComposeColourSwatches(&strip, {3, 0, 14, 1}));
    ASSERT_NE(swatches, nullptr);
    EXPECT_EQ(swatches->GetWidth(), 8u);
    const int expected[] = {30, 30, -1, -1, 140, 140, 10, 10}; // -1: the empty place of a 0
    for (int x = 0; x < 8; ++x) {
        Gdiplus::Color c;
        swatches->GetPixel(x, 0, &c);
        // An empty place is checked by its alpha alone, since the colour of a fully transparent
        // pixel shows nowhere.
        if (expected[x] < 0) {
            EXPECT_EQ(c.GetA(), 0) << x;
        } else {
            EXPECT_EQ(c.GetR(), expected[x]) << x;
        }
    }
    // No numbers or no strip give null, not an empty bitmap, so a caller has to test the result.
    EXPECT_EQ(ComposeColourSwatches(&strip, {}), nullptr);
    EXPECT_EQ(ComposeColourSwatches(nullptr, {1}), nullptr);
}

TEST_F(PlantPictures, APictureFileBecomesTheFiveStateImagesAndAFailureLeavesNoNormalImage) {
    wq5test::TempDir dir;
    Gdiplus::Bitmap other(4, 4, Gdiplus::PixelFormat32bppARGB);
    // Three ways to fail: a file that does not exist, one that is there but holds no picture, and
    // an empty path.
    for (const std::string& path : {(dir.path() / "missing.jpg").string(),
                                    dir.write("bad.jpg", "not a picture").string(), std::string()}) {
        SCOPED_TRACE(path);
        CQFImageButton button;
        // Without a picture set first, the null checks below would also hold for a load that
        // leaves the old image in place.
        button.SetImages(&other);
        EXPECT_FALSE(button.LoadImageFile(path.c_str()));
        EXPECT_EQ(button.NormalImage(), nullptr);
        EXPECT_EQ(button.CurrentImage(), nullptr);
        // The other state images stay, so the button is still an image button to a property list.
        Gdiplus::Bitmap* cell = nullptr;
        EXPECT_TRUE(button.GetEditorImage(4, 4, 0, &cell));
        // The picture from GetEditorImage belongs to the caller; the null set above keeps the
        // delete harmless if the call fails.
        delete cell;
    }
    CQFImageButton button;
    // This needs the system's assimp model files; without them the test stops here.
    ASSERT_TRUE(button.LoadImageFile("/usr/share/assimp/models/LWO/LWO2/MappingModes/earthSpherical.jpg"));
    ASSERT_NE(button.NormalImage(), nullptr);
    EXPECT_EQ(button.NormalImage()->GetWidth(), 2048u);
    EXPECT_EQ(button.CurrentImage(), button.NormalImage());
}

TEST_F(PlantPictures, ComposedAndDimmedPicturesAreTheButtonsOwnCopies) {
    Gdiplus::Bitmap swatch(6, 2, Gdiplus::PixelFormat32bppARGB);
    swatch.SetPixel(0, 0, Gdiplus::Color(255, 200, 30, 40));
    CQFCustomImageButton custom;
    EXPECT_FALSE(custom.SetImage(nullptr));
    ASSERT_TRUE(custom.SetImage(&swatch));
    ASSERT_NE(custom.NormalImage(), nullptr);
    EXPECT_NE(custom.NormalImage(), &swatch);
    EXPECT_EQ(custom.CurrentImage(), custom.NormalImage());
    swatch.SetPixel(0, 0, Gdiplus::Color(255, 0, 0, 0)); // the caller's picture may change or go
    Gdiplus::Color c;
    static_cast<Gdiplus::Bitmap*>(custom.NormalImage())->GetPixel(0, 0, &c);
    // GetValue packs the colour as ARGB: FF, then C8 = 200, 1E = 30 and 28 = 40, the colour set
    // before the swatch was blackened.
    EXPECT_EQ(c.GetValue(), 0xFFC81E28u);

    // Dimming a symbol of the application's cache dims copies: the cached picture stays clear.
    Gdiplus::Image* cached = LoadApplicationImage(4171, nullptr);
    ASSERT_NE(cached, nullptr);
    CQFDimImageButton symbol;
    symbol.LoadImages(4171);
    // Up to here the button shares the cache's pointer, which gives the inequality after
    // DimStateImages its meaning.
    ASSERT_EQ(symbol.NormalImage(), cached);
    symbol.DimStateImages();
    ASSERT_NE(symbol.NormalImage(), cached);
    Gdiplus::Color clear, dimmed;
    static_cast<Gdiplus::Bitmap*>(cached)->GetPixel(0, 0, &clear);
    static_cast<Gdiplus::Bitmap*>(symbol.NormalImage())->GetPixel(0, 0, &dimmed);
    EXPECT_EQ(clear.GetA(), 0);
    // Over a transparent pixel only the white layer remains, with its own alpha: C0 is 192. Over
    // an opaque pixel the alpha stays 255, as the first test shows.
    EXPECT_EQ(dimmed.GetValue(), 0xC0FFFFFFu);
}

} // namespace
