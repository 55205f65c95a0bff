// The view as a picture: files of every encoder decoded back, the string, the clipboard, the
// "data:" URLs BitmapDone delivers (and read back as the background), the upload to a loopback
// server, the file gate of safe pages, and the two save dialogs driven as a user would.
#include "engine/render/engine_api.h"
#include "engine/scene/view.h"
#include "platform/com/errorinfo.h"
#include "platform/comdlg32/commdlg.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "platform/urlmon/seams.h"
#include "platform/urlmon/urlmon.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/seams.h"
#include "platform/user32/standard_controls.h"
#include "platform/win32/locale.h"
#include "platform/win32/registry.h"
#include "player/control/picture_export.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/support/http_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

namespace drv = platform::testing;
using playertest::TestHost;

// The width and height are 4:3, which the dialog tests rely on: a width of 80 typed into the save
// dialog has to give a height of 60.
constexpr int kWidth = 160, kHeight = 120;
// The three channels are equal, so the value reads the same as a COLORREF and as a decoded
// 0xRRGGBB pixel, and no test has to swap red and blue.
constexpr uint32_t kBackColor = 0xC0C0C0; // the control's BackColor

// Holds what the export tests have in common: names inside the fixture's temporary folder, one
// call that saves, and readers that take the result from the disk again, so that a test judges the
// written file and not the control's own word.
class PictureExportTest : public playertest::HostTest {
protected:
    // The modal loop handlers capture locals of the test body by reference. The handler is removed
    // before the base class tears down, so that no dialog loop can call into a test that has
    // already returned.
    void TearDown() override {
        drv::OnModalLoop(nullptr);
        playertest::HostTest::TearDown();
    }
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    // Widens one char to one UTF-16 unit without decoding, which is right for ASCII names and URLs
    // only. The caller owns the BSTR and frees it with SysFreeString.
    static BSTR Text(const std::string& text) {
        const std::u16string wide(text.begin(), text.end());
        return SysAllocString(wide.c_str());
    }
    // SaveBitmapToFile's HRESULT; *saved its result.
    static HRESULT Save(IWQ5Player2* player, LONG quality, bool transparent, LONG width, LONG height,
                        const std::string& file, VARIANT_BOOL* saved) {
        // The string is allocated and freed here, whatever the call answers. The result starts as
        // FALSE, so a TRUE seen by the test was written by the control. An empty file name is
        // passed on as an empty string, which is how the dialog tests open the save dialog.
        BSTR name = Text(file);
        *saved = VARIANT_FALSE;
        // The quality arrives as a plain LONG and is cast here, so that tests can also pass
        // numbers outside the enumeration, such as 4 and -1.
        const HRESULT hr =
            player->SaveBitmapToFile(wq5BitmapQuality(quality), transparent ? VARIANT_TRUE : VARIANT_FALSE,
                                     width, height, name, saved);
        SysFreeString(name);
        return hr;
    }
    // Binary mode keeps the bytes as they are on the disk. A file that cannot be opened gives an
    // empty string, which then fails the caller's comparison of size or signature.
    static std::string Bytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The picture a GDI+ decoder reads from the file, as 0xAARRGGBB pixels.
    static drv::Image Decode(const std::string& file) {
        drv::Image image;
        const std::u16string wide(file.begin(), file.end());
        std::unique_ptr<Gdiplus::Bitmap> bitmap(
            Gdiplus::Bitmap::FromFile(reinterpret_cast<const WCHAR*>(wide.c_str())));
        // A missing or undecodable file gives the image without pixels instead of a failure here,
        // so callers check the width or the number of pixels before they index into it.
        if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return image;
        image.width = static_cast<int>(bitmap->GetWidth());
        image.height = static_cast<int>(bitmap->GetHeight());
        // Rows from top to bottom and pixels from left to right: pixel (x, y) ends up at y * width
        // + x. Tests that compare two decoded files index by index depend on both having this
        // order.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                Gdiplus::Color colour;
                bitmap->GetPixel(x, y, &colour);
                image.pixels.push_back(colour.GetValue());
            }
        return image;
    }
    static int CountNotBack(const drv::Image& image) {
        int count = 0;
        // Alpha is masked off and the rest compared exactly, so a pixel one level away from the
        // back colour counts as not back.
        for (uint32_t pixel : image.pixels)
            count += (pixel & 0xFFFFFF) != kBackColor;
        return count;
    }
};

// Each target through GDI+ is the picture at the asked size, the house on the back colour.
TEST_F(PictureExportTest, EveryEncoderWritesThePictureAtItsSize) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    struct Case {
        const char* name;
        const char* signature; // the file's first bytes
    };
    // The ending of the name picks the encoder, and an ending no encoder is known for gives a
    // JPEG. The literals hold no zero byte, because the check below takes their length with
    // strlen.
    const Case cases[] = {{"a.png", "\x89PNG"},
                          {"a.gif", "GIF8"},
                          {"a.tif", "II*"},
                          {"a.unknown", "\xFF\xD8\xFF"},
                          {"a.tmp", "\xFF\xD8\xFF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT_BOOL saved = VARIANT_FALSE;
        // 200 x 150 differs from the 160 x 120 of the window, so a picture that merely copied the
        // window's size would fail the two size checks.
        ASSERT_EQ(Save(host.Player(), 0, false, 200, 150, Path(c.name), &saved), S_OK);
        EXPECT_EQ(saved, VARIANT_TRUE);
        const std::string bytes = Bytes(Path(c.name));
        EXPECT_EQ(bytes.substr(0, std::strlen(c.signature)), c.signature);
        const drv::Image image = Decode(Path(c.name));
        ASSERT_EQ(image.width, 200);
        ASSERT_EQ(image.height, 150);
        // The corner shows the back colour (within the JPEG's and the GIF palette's error), the
        // house covers a good part of the middle.
        const uint32_t corner = image.At(1, 1);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((corner >> shift) & 0xFF), 0xC0, 12);
        // A twentieth of 200 x 150 is 1500 pixels, a low bar that tells a drawn house from an
        // empty picture without depending on its exact outline.
        EXPECT_GT(CountNotBack(image), 200 * 150 / 20);
    }
}

TEST_F(PictureExportTest, APngWithTransparencyIsClearOutsideTheHouseAndQualityThreeMatchesQualityZero) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    VARIANT_BOOL saved = VARIANT_FALSE;
    // Both passes write the same name, so the second also shows that an existing file is replaced.
    // The picture is tried without and with a higher quality because transparency has to survive
    // either way of rendering.
    for (LONG quality : {0, 1}) {
        SCOPED_TRACE(quality);
        ASSERT_EQ(Save(host.Player(), quality, true, kWidth, kHeight, Path("clear.png"), &saved), S_OK);
        ASSERT_EQ(saved, VARIANT_TRUE);
        drv::Image clear;
        ASSERT_TRUE(drv::ReadPng(Path("clear.png"), &clear));
        drv::SaveImage(clear, "player_export_transparent_" + std::to_string(quality));
        ASSERT_EQ(clear.width, kWidth);
        // The top byte is alpha: 0 in the corner means nothing was drawn there, and the loop below
        // counts the pixels at 0xFF, of which there must be more than 160 * 120 / 20 = 960.
        EXPECT_EQ(clear.At(2, 2) >> 24, 0u);
        int opaque = 0;
        for (uint32_t pixel : clear.pixels)
            opaque += (pixel >> 24) == 0xFF;
        EXPECT_GT(opaque, kWidth * kHeight / 20);
    }

    // Quality 3 renders four times the size each way and reduces it: the same picture as quality
    // 0 but for the edges the supersampling smooths.
    ASSERT_EQ(Save(host.Player(), 3, false, kWidth, kHeight, Path("fine.png"), &saved), S_OK);
    ASSERT_EQ(Save(host.Player(), 0, false, kWidth, kHeight, Path("plain.png"), &saved), S_OK);
    drv::Image fine, plain;
    ASSERT_TRUE(drv::ReadPng(Path("fine.png"), &fine));
    ASSERT_TRUE(drv::ReadPng(Path("plain.png"), &plain));
    drv::SaveImage(fine, "player_export_quality3");
    ASSERT_EQ(fine.pixels.size(), plain.pixels.size());
    // A pixel is close when its worst channel differs by at most 24 levels. More than 9 in 10 must
    // be close, that is more than 17280 of the 19200; the remainder is room for the edges.
    int close = 0;
    for (size_t i = 0; i < fine.pixels.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(static_cast<int>((fine.pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((plain.pixels[i] >> shift) & 0xFF)));
        close += worst <= 24;
    }
    EXPECT_GT(close, static_cast<int>(fine.pixels.size()) * 9 / 10);
}

TEST_F(PictureExportTest, BmpAndJpegFilesComeFromThePictureEngine) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    VARIANT_BOOL saved = VARIANT_FALSE;
    // The capital ending checks that the case of the name does not matter. A width of 201 is
    // chosen because its rows need padding, which 200 would not show.
    ASSERT_EQ(Save(host.Player(), 0, false, 201, 150, Path("a.BMP"), &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE);
    const std::string bmp = Bytes(Path("a.BMP"));
    // 54 bytes of headers, then rows of three bytes a pixel rounded up to a multiple of four: 201
    // * 3 = 603 becomes 604, so the file has 54 + 150 * 604 = 90654 bytes.
    ASSERT_EQ(bmp.size(), 54u + 150u * ((201u * 3 + 3) / 4 * 4));
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    int32_t height = 0;
    uint16_t bits = 0;
    // Offsets 22 and 28 are the height and the bits per pixel in a BMP file, counted from its
    // start. memcpy reads them without asking for alignment. The negative height expected below
    // means that the rows are stored from the top down.
    std::memcpy(&height, bmp.data() + 22, 4);
    std::memcpy(&bits, bmp.data() + 28, 2);
    EXPECT_EQ(height, -150);
    EXPECT_EQ(bits, 24);
    const drv::Image picture = Decode(Path("a.BMP"));
    ASSERT_EQ(picture.width, 201);
    EXPECT_GT(CountNotBack(picture), 201 * 150 / 20);

    // Without a dot the name gets a JPEG.
    ASSERT_EQ(Save(host.Player(), 1, false, 200, 150, Path("a"), &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE);
    EXPECT_EQ(Bytes(Path("a")).substr(0, 3), "\xFF\xD8\xFF");
    const drv::Image jpeg = Decode(Path("a"));
    EXPECT_EQ(jpeg.width, 200);
    EXPECT_EQ(jpeg.height, 150);
}

// A picture that was not completed leaves no file behind and answers FALSE.
TEST_F(PictureExportTest, ACancelledExportLeavesNoFile) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    // The callback answers false at its first call, which asks the export to stop. The three names
    // take this through the BMP and JPEG writers of the picture engine and through GDI+, so each
    // has to clean up its own file.
    host.Control()->SetProgressCallback(nullptr, [](void*, const char*) { return false; });
    for (const char* name : {"c.bmp", "c.jpg", "c.png"}) {
        SCOPED_TRACE(name);
        VARIANT_BOOL saved = VARIANT_TRUE;
        // A cancelled picture is no error: the call itself succeeds and the cancellation shows
        // only in the result.
        EXPECT_EQ(Save(host.Player(), 1, false, 300, 200, Path(name), &saved), S_OK);
        EXPECT_EQ(saved, VARIANT_FALSE);
        EXPECT_FALSE(std::filesystem::exists(Path(name)));
    }
    host.Control()->SetProgressCallback(nullptr, nullptr);
}

// Escape held while GDI+ renders stops the picture: nothing is saved.
TEST_F(PictureExportTest, EscapeStopsAGdiplusPicture) {
    // Declared before the host, so the hook outlives the control that holds a plain pointer to it.
    // It answers for Escape alone; other keys read as not pressed.
    class EscapeHeld final : public playertest::QuietInputHook {
    public:
        // Pressed: the low byte set.
        SHORT KeyState(int key) override { return key == VK_ESCAPE ? SHORT(1) : SHORT(0); }
    } hook;
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    ASSERT_EQ(host.Private()->SetInputHook(&hook), S_OK);
    VARIANT_BOOL saved = VARIANT_TRUE;
    EXPECT_EQ(Save(host.Player(), 0, false, 100, 80, Path("escaped.png"), &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_FALSE);
    EXPECT_FALSE(std::filesystem::exists(Path("escaped.png")));
    // Taken away while both the hook and the control still exist, so that closing the host asks no
    // more keys of it.
    host.Private()->SetInputHook(nullptr);
}

// PicCompQuality sets the JPEG quality of both writers: at 95 the JPEG is close to the PNG, at 10
// much further away.
TEST_F(PictureExportTest, PicCompQualityIsTheJpegQuality) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    // The peak signal-to-noise ratio in decibels over the three colour channels, higher being
    // closer. A mean squared error of about 20.6 gives 10 * log10(65025 / 20.6), roughly 35, the
    // limit used below. Equal pictures would divide by zero and get 99 instead. Both images must
    // have the same number of pixels.
    const auto psnr = [](const drv::Image& a, const drv::Image& b) {
        double sum = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            for (int shift : {0, 8, 16}) {
                const double d =
                    double((a.pixels[i] >> shift) & 0xFF) - double((b.pixels[i] >> shift) & 0xFF);
                sum += d * d;
            }
        const double mse = sum / (3.0 * static_cast<double>(a.pixels.size()));
        return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
    };
    VARIANT_BOOL saved = VARIANT_FALSE;
    // The PNG loses nothing, so what the ratio measures against it is the loss of the JPEG alone.
    ASSERT_EQ(Save(host.Player(), 0, false, 320, 240, Path("reference.png"), &saved), S_OK);
    const drv::Image reference = Decode(Path("reference.png"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvik\\WQ5 Player", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Filled in loop order: entries 0 and 1 are the two writers at 95, entries 2 and 3 the same
    // writers at 10. The comparisons at the end pair 2 with 0 and 3 with 1.
    std::vector<double> quality;
    for (DWORD percent : {95u, 10u}) {
        RegSetValueExA(key, "PicCompQuality", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&percent),
                       sizeof percent);
        // The control keeps the value it has read, so it has to be forgotten after each write to
        // the registry and before the next export; otherwise the second pass would still compress
        // at 95.
        player::ForgetPicCompQuality();
        EXPECT_EQ(player::PicCompQuality(), percent);
        for (const char* name : {"q.jpg", "q.jfif"}) { // the picture engine, then GDI+
            ASSERT_EQ(Save(host.Player(), 0, false, 320, 240, Path(name), &saved), S_OK);
            ASSERT_EQ(saved, VARIANT_TRUE);
            const drv::Image jpeg = Decode(Path(name));
            ASSERT_EQ(jpeg.pixels.size(), reference.pixels.size());
            quality.push_back(psnr(jpeg, reference));
        }
    }
    // A value of another type is not a quality.
    RegSetValueExA(key, "PicCompQuality", 0, REG_SZ, reinterpret_cast<const BYTE*>("95"), 3);
    player::ForgetPicCompQuality();
    EXPECT_EQ(player::PicCompQuality(), 80u);
    // Deleting the value and forgetting it once more puts later tests in this process back on the
    // default quality.
    RegDeleteValueA(key, "PicCompQuality");
    RegCloseKey(key);
    player::ForgetPicCompQuality();
    EXPECT_GT(quality[0], 35.0);
    EXPECT_GT(quality[1], 35.0);
    EXPECT_LT(quality[2], quality[0] - 5);
    EXPECT_LT(quality[3], quality[1] - 5);
}

// The two writers show the same picture: the BMP of the picture engine and the PNG of GDI+ agree
// pixel for pixel, and the engine's quality 3 is the quality-0 picture of four times the size
// reduced 4 x 4.
TEST_F(PictureExportTest, TheWritersAgreeAndSupersamplingIsTheReducedLargePicture) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    VARIANT_BOOL saved = VARIANT_FALSE;
    // 1600 x 1200 is exactly four times 400 x 300, so this BMP serves twice: here against the PNG,
    // and further down as the large picture that quality 3 is compared with.
    ASSERT_EQ(Save(host.Player(), 0, false, 1600, 1200, Path("a.bmp"), &saved), S_OK);
    ASSERT_EQ(Save(host.Player(), 0, false, 1600, 1200, Path("a.png"), &saved), S_OK);
    const drv::Image bmp = Decode(Path("a.bmp")), png = Decode(Path("a.png"));
    ASSERT_EQ(bmp.width, 1600);
    ASSERT_EQ(png.width, 1600);
    size_t differing = 0;
    // The alpha byte is left out because the 24-bit BMP stores none; the colours have to be equal
    // without any tolerance.
    for (size_t i = 0; i < bmp.pixels.size(); ++i)
        differing += (bmp.pixels[i] & 0xFFFFFF) != (png.pixels[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0u);
    // Wider than the largest back buffer: both writers put tiles side by side, and still agree.
    UINT maxWidth = 0, maxHeight = 0;
    // The limit is asked for at run time because it depends on the device. The width goes 300
    // pixels beyond it, so one tile cannot hold the picture, and the height of 40 keeps the files
    // small.
    ASSERT_EQ(GetMaxBackBufferSize(&maxWidth, &maxHeight), S_OK);
    const LONG wide = static_cast<LONG>(maxWidth) + 300;
    // A width above the largest side would be refused as an invalid size and never reach the
    // tiling, so the test stops here when the device's limit is that high.
    ASSERT_LE(wide, player::kMaxPictureSide);
    ASSERT_EQ(Save(host.Player(), 0, false, wide, 40, Path("wide.bmp"), &saved), S_OK);
    ASSERT_EQ(Save(host.Player(), 0, false, wide, 40, Path("wide.png"), &saved), S_OK);
    const drv::Image wideBmp = Decode(Path("wide.bmp")), widePng = Decode(Path("wide.png"));
    ASSERT_EQ(widePng.width, wide);
    ASSERT_EQ(wideBmp.pixels.size(), widePng.pixels.size());
    differing = 0;
    for (size_t i = 0; i < wideBmp.pixels.size(); ++i)
        differing += (wideBmp.pixels[i] & 0xFFFFFF) != (widePng.pixels[i] & 0xFFFFFF);
    EXPECT_EQ(differing, 0u);

    ASSERT_EQ(Save(host.Player(), 3, false, 400, 300, Path("fine.bmp"), &saved), S_OK);
    const drv::Image fine = Decode(Path("fine.bmp"));
    ASSERT_EQ(fine.width, 400);
    size_t outside = 0;
    // Each small pixel stands for a block of 4 x 4 large ones: (399, 299) covers columns 1596 to
    // 1599 and rows 1196 to 1199. The colour channels are averaged one by one.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            for (int shift : {0, 8, 16}) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += static_cast<int>((bmp.At(4 * x + dx, 4 * y + dy) >> shift) & 0xFF);
                // Integer division drops the fraction, so the average may be up to one level low;
                // the allowed difference of 2 covers this and the writer's own rounding.
                const int expected = sum / 16, got = static_cast<int>((fine.At(x, y) >> shift) & 0xFF);
                if (std::abs(expected - got) > 2) {
                    ++outside;
                    // Leaves the channel loop only, so a pixel counts once however many of its
                    // channels are off.
                    break;
                }
            }
    // One pixel in a thousand may differ, here 120 of 120000.
    EXPECT_LE(outside, 400u * 300u / 1000u);
}

TEST_F(PictureExportTest, BadQualitiesAndSizesAreRefused) {
    TestHost host(kWidth, kHeight);
    // The first export comes before ShowHouse on purpose. With nothing to draw the call succeeds
    // and answers FALSE, unlike the bad arguments below, which fail.
    VARIANT_BOOL saved = VARIANT_TRUE;
    // Nothing shown yet: FALSE.
    EXPECT_EQ(Save(host.Player(), 0, false, 10, 10, Path("none.png"), &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_FALSE);
    ShowHouse(host);
    // 4 and -1 lie just outside the qualities 0 to 3 and fail with E_FAIL, while a bad size gives
    // E_INVALIDARG together with an error description.
    EXPECT_EQ(Save(host.Player(), 4, false, 10, 10, Path("q.png"), &saved), E_FAIL);
    EXPECT_EQ(Save(host.Player(), -1, false, 10, 10, Path("q.png"), &saved), E_FAIL);
    struct Size {
        LONG width, height;
    };
    // One side is wrong in each row and the other is 10, so width and height are checked apart:
    // zero, negative, one above 65535 and far above it.
    for (const Size size : {Size{0, 10}, Size{10, -1}, Size{65536, 10}, Size{10, 70000}}) {
        SCOPED_TRACE(size.width);
        // Clears the thread's error object, so that the one read below was set by this very call
        // and not left over from the previous size.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(Save(host.Player(), 0, false, size.width, size.height, Path("s.png"), &saved),
                  E_INVALIDARG);
        IErrorInfo* info = nullptr;
        // Reading the error object hands its reference to the caller, which is why it is released
        // below, after its description has been freed.
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        ASSERT_NE(info, nullptr);
        BSTR description = nullptr;
        DWORD context = 0;
        info->GetDescription(&description);
        info->GetHelpContext(&context);
        EXPECT_EQ(std::u16string(description), u"Invalid file size!");
        EXPECT_EQ(context, 9487u);
        SysFreeString(description);
        info->Release();
    }
    // Both names were used for refused calls only, so a file under either would mean that the
    // export created it before checking its arguments.
    EXPECT_FALSE(std::filesystem::exists(Path("q.png")));
    EXPECT_FALSE(std::filesystem::exists(Path("s.png")));
}

// libjpeg stops at 65 500 pixels a side while BMP and PNG take 65 535: a JPEG of 65 501 to
// 65 535 is refused as an invalid size before anything is rendered, on both JPEG writers.
TEST_F(PictureExportTest, AJpegWiderThanLibjpegTakesIsAnInvalidSize) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    // Each row gives the size, the expected HRESULT and whether a file must exist afterwards. The
    // other side is a single pixel, so even a width of 65500 is quick to render.
    struct Case {
        const char* name;
        LONG width, height;
        HRESULT hr;
        VARIANT_BOOL saved;
    };
    for (const Case c :
         {Case{"w.jpg", 65501, 1, E_INVALIDARG, VARIANT_FALSE},
          Case{"h.JPEG", 1, 65535, E_INVALIDARG, VARIANT_FALSE},
          Case{"nodot", 65501, 1, E_INVALIDARG, VARIANT_FALSE},
          Case{"g.tmp", 65510, 1, E_INVALIDARG, VARIANT_FALSE}, // GDI+'s JPEG encoder
          Case{"edge.jpg", 65500, 1, S_OK, VARIANT_TRUE}, Case{"wide.bmp", 65501, 1, S_OK, VARIANT_TRUE}}) {
        SCOPED_TRACE(c.name);
        // As in the size test above, the error found after a refusal must come from this row.
        SetErrorInfo(0, nullptr);
        VARIANT_BOOL saved = VARIANT_TRUE;
        EXPECT_EQ(Save(host.Player(), 0, false, c.width, c.height, Path(c.name), &saved), c.hr);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(std::filesystem::exists(Path(c.name)), c.saved == VARIANT_TRUE);
        // Only the refused rows carry an error object to look at; the accepted ones have been
        // checked in full by now.
        if (c.hr != E_INVALIDARG) continue;
        IErrorInfo* info = nullptr;
        ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
        ASSERT_NE(info, nullptr);
        BSTR description = nullptr;
        info->GetDescription(&description);
        EXPECT_EQ(std::u16string(description), u"Invalid file size!");
        SysFreeString(description);
        info->Release();
    }
    // The accepted row is decoded as well: 65500 must really be the width in the file, not a
    // silently reduced one.
    EXPECT_EQ(Decode(Path("edge.jpg")).width, 65500);
    // The string is a JPEG as well; a data URL of a JPEG that large gets no token.
    BSTR text = nullptr;
    // The refusal must leave the output string null, so there is nothing for the caller to free.
    EXPECT_EQ(host.Player()->SaveBitmapAsString(wq5BitmapQuality(0), VARIANT_FALSE, 65501, 1, &text),
              E_INVALIDARG);
    EXPECT_EQ(text, nullptr);
    LONG token = 0;
    BSTR jpg = Text("jpg");
    // This member reports the refusal differently: the call returns S_OK and the token is -1, so a
    // page has to look at the token to know that no event will follow.
    EXPECT_EQ(
        host.Player()->SaveBitmapAsHtmlString(jpg, wq5BitmapQuality(0), VARIANT_FALSE, 65501, 1, &token),
        S_OK);
    EXPECT_EQ(token, -1);
    SysFreeString(jpg);
}

TEST_F(PictureExportTest, ASafePageWritesOnlyInsideTheAllowedFolder) {
    const std::filesystem::path allowed = dir_.path() / "allowed";
    std::filesystem::create_directories(allowed);
    platform::axhost::HostOptions options;
    // The folder has to be in the options before the host is built, because they are handed over
    // in its constructor. It lies inside the temporary folder whose other names are then the
    // forbidden ones.
    options.safeFolders = {allowed.u16string()};
    TestHost host(kWidth, kHeight, true, options);
    ShowHouse(host);
    IObjectSafety* safety = nullptr;
    ASSERT_EQ(host.Player()->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
    // From here on the control treats its caller as a web page. The option stays set after the
    // interface is released, as it belongs to the control and not to this pointer.
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    safety->Release();
    VARIANT_BOOL saved = VARIANT_TRUE;
    // One name for each writer, GDI+ for the PNG and the picture engine for the BMP. Both must ask
    // the gate before creating a file, hence the check that nothing exists.
    for (const char* name : {"outside.png", "outside.bmp"}) {
        EXPECT_EQ(Save(host.Player(), 0, false, 20, 20, Path(name), &saved), E_ACCESSDENIED);
        EXPECT_FALSE(std::filesystem::exists(Path(name)));
    }
    // The same call with a path below the allowed folder succeeds, so the refusals above came from
    // the place and not from the size or the format.
    EXPECT_EQ(Save(host.Player(), 0, false, 20, 20, (allowed / "inside.png").string(), &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE);
    EXPECT_TRUE(std::filesystem::exists(allowed / "inside.png"));
    // An upload goes only to a web address.
    BSTR local = Text("file://" + Path("posted.png"));
    EXPECT_EQ(host.Player()->PostBitmapToURL(wq5BitmapQuality(0), 2, 20, 20, local, &saved), E_ACCESSDENIED);
    SysFreeString(local);
    EXPECT_FALSE(std::filesystem::exists(Path("posted.png")));
}

TEST_F(PictureExportTest, TheStringHoldsTheJpegAndTheClipboardTheBitmapWithoutItsFileHeader) {
    // Sends temporary files into the test's own folder. It has to be in place before the first
    // export, since the last check looks there for anything left behind.
    playertest::TemporaryFolder temporary(dir_.path());
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    BSTR text = nullptr;
    ASSERT_EQ(host.Player()->SaveBitmapAsString(wq5BitmapQuality(0), VARIANT_FALSE, 64, 48, &text), S_OK);
    ASSERT_NE(text, nullptr);
    // The BSTR carries the raw bytes of the JPEG, two to a character, and not text. It is
    // therefore looked at as bytes, and SysStringLen below counts pairs of them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_GT(SysStringLen(text), 100u);
    SysFreeString(text);

    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(host.Player()->SaveBitmapToClipboard(wq5BitmapQuality(0), VARIANT_FALSE, 64, 48, &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE);
    // The same size and quality as the clipboard picture, so that the file can serve as the exact
    // reference for it.
    ASSERT_EQ(Save(host.Player(), 0, false, 64, 48, Path("same.bmp"), &saved), S_OK);
    const std::string file = Bytes(Path("same.bmp"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    const auto* held = static_cast<const char*>(GlobalLock(dib));
    // A CF_DIB is a BMP file without its file header of 14 bytes, so the block must be 14 bytes
    // shorter than the file and equal to it from byte 14 on.
    ASSERT_EQ(GlobalSize(dib) + 14, file.size());
    EXPECT_EQ(std::string(held, GlobalSize(dib)), file.substr(14));
    // The memory belongs to the clipboard: it is unlocked but not freed, and this happens before
    // the clipboard closes, because the handle is only good while it is open.
    GlobalUnlock(dib);
    CloseClipboard();
    // Every temporary file is gone again.
    EXPECT_TRUE(playertest::FilesStartingWith(dir_.path(), "wq5").empty());
}

// BitmapDone's arguments as a sink receives them.
class BitmapSink final : public playertest::EventsDispatch {
public:
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                     EXCEPINFO*, UINT*) override {
        // Other events, and a call with another number of arguments, are answered with S_OK and
        // not recorded.
        if (dispid != 20 || params->cArgs != 2) return S_OK;
        // Automation passes arguments in reverse, so entry 0 is the last one, the data, and entry
        // 1 the token.
        const BSTR data = params->rgvarg[0].bstrVal;
        // The data is copied because the string belongs to the caller and may be gone after the
        // return. Cutting each character down to a char loses nothing, as a base64 URL is plain
        // ASCII. hasData keeps a null string apart from an empty one.
        done.push_back({params->rgvarg[1].lVal, data != nullptr,
                        data ? std::string(data, data + SysStringLen(data)) : std::string()});
        return S_OK;
    }
    struct Done {
        LONG token;
        bool hasData;
        std::string data;
    };
    std::vector<Done> done;
};

TEST_F(PictureExportTest, DataUrlsArriveInOrderAndShowAsTheBackground) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    // Created with one reference that the test holds itself. It is given back at the end, after
    // Disconnect, so the recorded results stay readable until then.
    auto* sink = new BitmapSink;
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink);
    ASSERT_NE(cookie, 0u);
    LONG first = 0, second = 0, capitals = 0, mini = 0;
    BSTR png = Text("png"), upper = Text("PNG"), clear = Text("png/transparent");
    ASSERT_EQ(host.Player()->SaveBitmapAsHtmlString(png, wq5BitmapQuality(0), VARIANT_FALSE, 64, 48, &first),
              S_OK);
    ASSERT_EQ(host.Player()->SaveBitmapAsHtmlString(png, wq5BitmapQuality(1), VARIANT_FALSE, 32, 24, &second),
              S_OK);
    // The format name is compared with its case: the capitals are refused with token -1, although
    // the call returns S_OK.
    EXPECT_EQ(
        host.Player()->SaveBitmapAsHtmlString(upper, wq5BitmapQuality(0), VARIANT_FALSE, 8, 8, &capitals),
        S_OK);
    EXPECT_EQ(host.Player()->SaveMiniBitmapAsHtmlString(clear, &mini), S_OK);
    // A format that is no name of its own: as a MIME type, then as "image/" and the format.
    LONG gif = 0, mime = 0;
    BSTR gifName = Text("gif"), mimeName = Text("image/jpeg");
    EXPECT_EQ(host.Player()->SaveBitmapAsHtmlString(gifName, wq5BitmapQuality(0), VARIANT_FALSE, 8, 8, &gif),
              S_OK);
    EXPECT_EQ(
        host.Player()->SaveBitmapAsHtmlString(mimeName, wq5BitmapQuality(0), VARIANT_FALSE, 8, 8, &mime),
        S_OK);
    SysFreeString(gifName);
    SysFreeString(mimeName);
    // A refused request uses up no token. The one in capitals was asked for between second and
    // mini, yet mini is second + 1.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(capitals, -1);
    EXPECT_EQ(mini, second + 1);
    EXPECT_EQ(gif, mini + 1);
    EXPECT_EQ(mime, gif + 1);
    EXPECT_TRUE(sink->done.empty()); // the work waits for the message loop
    drv::PumpUntilIdle();
    // Five events for six requests: the refused one is never announced. The others arrive in the
    // order in which they were asked for, which the token checks below follow.
    ASSERT_EQ(sink->done.size(), 5u);
    EXPECT_EQ(sink->done[0].token, first);
    EXPECT_EQ(sink->done[1].token, second);
    EXPECT_EQ(sink->done[2].token, mini);
    EXPECT_EQ(sink->done[3].token, gif);
    EXPECT_EQ(sink->done[4].token, mime);
    const std::string prefix = "data:image/png;base64,";
    // The first three are PNGs, including the one asked for as "png/transparent": the suffix
    // selects the clear background and does not appear in the MIME type.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(sink->done[i].data.substr(0, prefix.size()), prefix);
    EXPECT_EQ(sink->done[3].data.substr(0, 22), "data:image/gif;base64,");
    EXPECT_EQ(sink->done[4].data.substr(0, 23), "data:image/jpeg;base64,");
    // The URLs decode to the pictures asked for.
    struct Expected {
        size_t index;
        UINT width, height;
    };
    // The third entry is the mini picture, which is requested without a size and has to come out
    // at 64 x 64.
    for (const Expected e : {Expected{0, 64, 48}, Expected{1, 32, 24}, Expected{2, 64, 64}}) {
        std::unique_ptr<Gdiplus::Bitmap> picture(player::DecodeDataUrlImage(sink->done[e.index].data));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), e.width);
        EXPECT_EQ(picture->GetHeight(), e.height);
    }
    std::unique_ptr<Gdiplus::Bitmap> mini64(player::DecodeDataUrlImage(sink->done[2].data));
    Gdiplus::Color corner;
    mini64->GetPixel(0, 0, &corner);
    // An alpha of 0 in the corner shows that the transparent form of the format reached the
    // renderer.
    EXPECT_EQ(corner.GetA(), 0);

    // A picture's URL as the background: the picture behind the house, the address not kept.
    Gdiplus::Bitmap red(16, 16, Gdiplus::PixelFormat24bppRGB);
    {
        // The Graphics lives in this block only, so it is finished with the bitmap before the
        // bitmap is encoded below.
        Gdiplus::Graphics graphics(&red);
        graphics.Clear(Gdiplus::Color(255, 200, 30, 30));
    }
    CLSID pngEncoder{};
    ASSERT_TRUE(player::FindEncoderByMimeType("image/png", &pngEncoder));
    const std::optional<std::string> redUrl = player::EncodeImageAsDataUrl(&red, pngEncoder);
    ASSERT_TRUE(redUrl);
    BSTR url = Text(*redUrl);
    EXPECT_EQ(host.Player()->put_BackPictureURL(url), S_OK);
    // Point (2, 2) lies outside the house, so it shows the background: the red of the small bitmap
    // instead of the control's own colour.
    const drv::Image shown = host.Paint();
    drv::SaveImage(shown, "player_export_data_url_background");
    EXPECT_EQ(shown.ColorAt(2, 2), RGB(200, 30, 30));
    BSTR kept = nullptr;
    host.Player()->get_BackPictureURL(&kept);
    EXPECT_EQ(SysStringLen(kept), 0u);
    SysFreeString(kept);
    // Characters outside the alphabet, or a type no encoder has: refused, the background kept.
    for (const char* bad : {"data:image/png;base64,iVBO*w0K", "data:image/x-icon;base64,AAAB",
                            "data:image/png,raw", "data:image/png;base64"}) {
        SCOPED_TRACE(bad);
        // The last two rows are badly formed rather than badly encoded: one lacks the base64 mark,
        // the other has no comma and so no data.
        BSTR text = Text(bad);
        EXPECT_EQ(host.Player()->put_BackPictureURL(text), E_INVALIDARG);
        SysFreeString(text);
    }
    // Still the red picture after four refusals: a URL has to be decoded completely before it may
    // replace the background that is shown.
    EXPECT_EQ(host.Paint().ColorAt(2, 2), RGB(200, 30, 30));
    SysFreeString(url);
    SysFreeString(png);
    SysFreeString(upper);
    SysFreeString(clear);
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
    sink->Release();
}

// A member's export pumps messages while it renders: a queued request waits until that picture
// is done instead of rendering in the middle of it, and then still arrives.
TEST_F(PictureExportTest, AQueuedRequestWaitsForAPictureBeingExported) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    auto* sink = new BitmapSink;
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink);
    ASSERT_NE(cookie, 0u);
    BSTR png = Text("png");
    for (const char* name : {"during.png", "during.bmp"}) {
        SCOPED_TRACE(name);
        // The sink serves both passes, so the results of the PNG pass are dropped before the BMP
        // pass counts its own.
        sink->done.clear();
        LONG token = 0;
        ASSERT_EQ(
            host.Player()->SaveBitmapAsHtmlString(png, wq5BitmapQuality(0), VARIANT_FALSE, 32, 24, &token),
            S_OK);
        ASSERT_GT(token, 0);
        VARIANT_BOOL saved = VARIANT_FALSE;
        // The request is already posted when this export starts, and the export pumps messages. If
        // it were served right there, its event would have arrived by the time the call returns,
        // which the next check on the sink rules out.
        ASSERT_EQ(Save(host.Player(), 1, false, 120, 90, Path(name), &saved), S_OK);
        EXPECT_EQ(saved, VARIANT_TRUE);
        EXPECT_TRUE(sink->done.empty());
        // The mark must be cleared when the member returns; the waiting request could not be
        // served by the pumping below if it stayed set.
        EXPECT_FALSE(host.Control()->ExportingPicture());
        drv::PumpUntilIdle();
        ASSERT_EQ(sink->done.size(), 1u);
        EXPECT_EQ(sink->done[0].token, token);
        std::unique_ptr<Gdiplus::Bitmap> picture(player::DecodeDataUrlImage(sink->done[0].data));
        // The two sizes, 32 for the request and 120 for the file, show that neither picture was
        // rendered with the other's settings.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 32u);
        EXPECT_EQ(Decode(Path(name)).width, 120);
    }
    SysFreeString(png);
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
    sink->Release();
}

// Requests still posted when the control's window goes are freed with it and never answered
// from a window that no longer exists (the leak check of the build sees any left over).
TEST_F(PictureExportTest, RequestsQueuedWhenTheWindowGoesAreFreed) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    auto* sink = new BitmapSink;
    const DWORD cookie = playertest::Connect(host.Player(), DIID__WQ5PlayerEvents, sink);
    ASSERT_NE(cookie, 0u);
    BSTR png = Text("png");
    LONG first = 0, second = 0;
    ASSERT_EQ(host.Player()->SaveBitmapAsHtmlString(png, wq5BitmapQuality(0), VARIANT_FALSE, 16, 16, &first),
              S_OK);
    ASSERT_EQ(host.Player()->SaveBitmapAsHtmlString(png, wq5BitmapQuality(0), VARIANT_FALSE, 16, 16, &second),
              S_OK);
    ASSERT_GT(second, first);
    // The window goes while both requests are still in the message queue, as nothing has pumped
    // since they were made. The pumping that follows gives a left-over message its chance to be
    // delivered wrongly.
    ASSERT_TRUE(DestroyWindow(host.Window()));
    drv::PumpUntilIdle();
    EXPECT_TRUE(sink->done.empty());
    SysFreeString(png);
    // The sink stays connected until after the check, so an answer sent too late would have been
    // recorded.
    playertest::Disconnect(host.Player(), DIID__WQ5PlayerEvents, cookie);
    sink->Release();
}

TEST_F(PictureExportTest, AnUploadPostsThePngFileAndReportsTheServersAnswer) {
    // Created before the host, so that the server is still there for as long as the control may
    // talk to it. Its three routes stand for success, a server error and a redirection that leads
    // nowhere.
    wq5::test::LoopbackHttpServer server;
    server.Route("/upload", wq5::test::HttpResponse{});
    wq5::test::HttpResponse refused;
    refused.status = 500;
    refused.reason = "Internal Server Error";
    server.Route("/refused", refused);
    wq5::test::HttpResponse nowhere; // a redirection without an address to go on to
    nowhere.status = 300;
    nowhere.reason = "Multiple Choices";
    nowhere.body = "choose";
    server.Route("/nowhere", nowhere);
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    VARIANT_BOOL posted = VARIANT_FALSE;
    BSTR upload = Text(server.Url("/upload"));
    // The third kind of upload is a PNG with a clear background, as the comparison with a
    // transparent export below shows.
    ASSERT_EQ(host.Player()->PostBitmapToURL(wq5BitmapQuality(0), 3, 80, 60, upload, &posted), S_OK);
    EXPECT_EQ(posted, VARIANT_TRUE);
    wq5::test::HttpRequestRecord request;
    // The request record is complete only when the server has finished with the request, so the
    // test waits for that, ten seconds at most, before it reads the headers and the body.
    ASSERT_TRUE(server.WaitForEnd("/upload", std::chrono::seconds(10), &request));
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.count("content-type"), 0u);
    // Exactly what SaveBitmapToFile writes for a PNG with transparency.
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(Save(host.Player(), 0, true, 80, 60, Path("same.png"), &saved), S_OK);
    // The export is repeatable to the byte, so the posted body can be compared with a file saved
    // separately.
    EXPECT_EQ(request.body, Bytes(Path("same.png")));

    // A kind of 4 is a bad argument and fails the call itself. The server errors below are
    // different: the call succeeds and the answer is FALSE.
    EXPECT_EQ(host.Player()->PostBitmapToURL(wq5BitmapQuality(0), 4, 80, 60, upload, &posted), E_FAIL);
    EXPECT_EQ(posted, VARIANT_FALSE);
    BSTR failing = Text(server.Url("/refused"));
    posted = VARIANT_TRUE;
    EXPECT_EQ(host.Player()->PostBitmapToURL(wq5BitmapQuality(0), 2, 80, 60, failing, &posted), S_OK);
    EXPECT_EQ(posted, VARIANT_FALSE);
    SysFreeString(failing);
    BSTR nowhereUrl = Text(server.Url("/nowhere"));
    posted = VARIANT_TRUE;
    // The answer has a body but no address, so there is nothing to follow and it has to end as a
    // failed upload, not as a success and not as an endless wait.
    EXPECT_EQ(host.Player()->PostBitmapToURL(wq5BitmapQuality(0), 2, 80, 60, nowhereUrl, &posted), S_OK);
    EXPECT_EQ(posted, VARIANT_FALSE);
    SysFreeString(nowhereUrl);
    SysFreeString(upload);
}

// The upload's picture file beside its reserved name is the control's before the picture renders:
// a link planted under that name while it renders (here from the progress display) is not
// written through.
TEST_F(PictureExportTest, AnUploadDoesNotWriteThroughALinkPlantedWhileItRenders) {
    wq5::test::LoopbackHttpServer server;
    server.Route("/upload", wq5::test::HttpResponse{});
    // The progress callback takes a plain data pointer and captures nothing, so what it needs
    // travels in this struct: the folder to watch, the file a link would lead to, and how many
    // links it managed to create.
    struct Planting {
        std::filesystem::path temp, victim;
        int planted = 0;
    } planting{dir_.path() / "temp", dir_.path() / "victim.png"};
    // A folder of its own for the temporary files, apart from the victim, so that the callback
    // sees the reserved names of this upload alone.
    std::filesystem::create_directory(planting.temp);
    playertest::TemporaryFolder temporary(planting.temp);
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    host.Control()->SetProgressCallback(&planting, [](void* data, const char*) {
        auto& p = *static_cast<Planting*>(data);
        for (const std::string& reserved : playertest::FilesStartingWith(p.temp, "wq5")) {
            std::filesystem::path link(reserved);
            // The reserved file ends in ".tmp" and the picture has the same name with ".png", so
            // "wq5a.tmp" makes the callback try "wq5a.png".
            if (link.extension() != ".tmp") continue;
            link.replace_extension(".png");
            std::error_code error; // a name the control holds already cannot be taken
            // The form with an error code does not throw, which matters because the callback runs
            // inside the control's export. A name that exists already just sets the error, and the
            // link is not counted.
            std::filesystem::create_symlink(p.victim, link, error);
            if (!error) ++p.planted;
        }
        // Lets the export go on, so the upload runs to its end and its result can be checked.
        return true;
    });
    BSTR upload = Text(server.Url("/upload"));
    VARIANT_BOOL posted = VARIANT_FALSE;
    EXPECT_EQ(host.Player()->PostBitmapToURL(wq5BitmapQuality(0), 2, 40, 30, upload, &posted), S_OK);
    EXPECT_EQ(posted, VARIANT_TRUE);
    host.Control()->SetProgressCallback(nullptr, nullptr);
    // No link at all may have been created, because the picture's name was taken first. The
    // missing victim file then confirms that nothing was written through to it.
    EXPECT_EQ(planting.planted, 0);
    EXPECT_FALSE(std::filesystem::exists(planting.victim));
    wq5::test::HttpRequestRecord request;
    ASSERT_TRUE(server.WaitForEnd("/upload", std::chrono::seconds(10), &request));
    // Skips the first byte of the PNG signature and compares the three letters after it: the
    // server received the picture and not an empty file.
    EXPECT_EQ(request.body.substr(1, 3), "PNG");
    SysFreeString(upload);
}

// A server that takes the post and never answers, or answers its header and then nothing, does
// not hold the control for ever: the upload times out and answers FALSE.
TEST_F(PictureExportTest, AnUploadToAServerThatNeverAnswersTimesOut) {
    // Set before the first upload, as it limits how long a transfer may stand still; the length of
    // this test depends on it.
    platform::urlmon::SetStallTimeout(1);
    wq5::test::LoopbackHttpServer server;
    wq5::test::HttpResponse stalled;
    stalled.stall = true;
    stalled.body = std::string(1000, 'x'); // announced, never sent
    server.Route("/stalled", stalled);
    // A socket that listens and never accepts: the request goes into its backlog, no answer comes.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    // The port is left at zero so that the system picks a free one, and getsockname reads it back
    // for the URL. A fixed number could collide with another process.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The system completes connections to a listening socket by itself. The control can therefore
    // connect and send without an accept, and the failure to be tested is a missing answer, not a
    // refused connection.
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/upload";

    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    for (const std::string& url : {server.Url("/stalled"), silentUrl}) {
        SCOPED_TRACE(url);
        BSTR text = Text(url);
        VARIANT_BOOL posted = VARIANT_TRUE;
        EXPECT_EQ(host.Player()->PostBitmapToURL(wq5BitmapQuality(0), 2, 40, 30, text, &posted), S_OK);
        EXPECT_EQ(posted, VARIANT_FALSE);
        SysFreeString(text);
        // The last recorded binding is the upload just made. Its result tells a timeout from other
        // failures, which would all answer FALSE in the same way.
        const std::vector<platform::urlmon::BindingRecord> bindings = platform::urlmon::RecordedBindings();
        ASSERT_FALSE(bindings.empty());
        EXPECT_EQ(bindings.back().verb, static_cast<DWORD>(BINDVERB_POST));
        EXPECT_EQ(bindings.back().result, INET_E_CONNECTION_TIMEOUT);
    }
    // Closed only after both uploads: closing it earlier would end the connection, and the control
    // would see an error instead of silence.
    close(silent);
}

// Dialog 1330 edits a picture that is always a JPEG: the width stops at libjpeg's 65 500, and a
// tall control stops it where the height reaches that.
TEST_F(PictureExportTest, ThePropertiesDialogCapsTheWidthAndTheHeightFollows) {
    TestHost host(kWidth, kHeight);
    // The aspect is height divided by width, and the cap applies to the larger side. At 0.75 the
    // width may reach 65500 and the height becomes 49125. At 2.0 the height reaches 65500 first,
    // so the width stops at 65500 / 2 = 32750.
    struct Case {
        double aspect;
        const char* width;
        const char* height;
        const char* box;
    };
    for (const Case c :
         {Case{0.75, "65500", "49125", "The maximum width of the saved bitmap may be 65500  pixels!"},
          Case{2.0, "32750", "65500", "The maximum width of the saved bitmap may be 32750  pixels!"}}) {
        SCOPED_TRACE(c.aspect);
        // Carries the values into the dialog and back out. Quality 1 has to show as the medium
        // button, and the click on the high one has to come back as 2.
        player::PictureSaveParams params;
        params.width = 160;
        params.height = static_cast<int>(160 * c.aspect);
        params.aspect = c.aspect;
        params.quality = 1;
        std::vector<std::string> boxes, captions;
        bool mediumChecked = false;
        std::string capped, height;
        drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            char title[128] = {};
            GetWindowTextA(loop.window, title, sizeof title);
            // The handler serves two windows. The message box of the cap opens while the text is
            // being typed, so this handler is entered again for it before the typing below
            // returns; the title tells the two apart.
            if (std::string(title) != "Save image - properties") {
                // The message box of the cap, answered with OK.
                captions.push_back(title);
                GetDlgItemTextA(loop.window, 0xFFFF, title, sizeof title);
                boxes.push_back(title);
                PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
                return;
            }
            mediumChecked = IsDlgButtonChecked(loop.window, player::kControlQualityMedium) == BST_CHECKED;
            HWND width = GetDlgItem(loop.window, player::kControlWidth);
            SetFocus(width);
            // Selects the old width first, so that the typed digits replace the 160 instead of
            // being added to it.
            SendMessageA(width, EM_SETSEL, 0, -1);
            drv::TypeText("70000");
            char text[32] = {};
            // Read while the dialog is open: the cap and the matching height must be visible at
            // once and not just applied on OK.
            GetDlgItemTextA(loop.window, player::kControlWidth, text, sizeof text);
            capped = text;
            GetDlgItemTextA(loop.window, player::kControlHeight, text, sizeof text);
            height = text;
            SendMessageA(GetDlgItem(loop.window, player::kControlQualityHigh), BM_CLICK, 0, 0);
            if (c.aspect < 1) drv::SaveSnapshot(loop.window, "player_export_properties_dialog");
            // Posted and not sent, so the handler returns to the dialog's loop before the dialog
            // closes. The other handlers end their dialogs the same way.
            PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
        });
        EXPECT_TRUE(player::EditPictureSaveParams(host.Window(), params));
        EXPECT_TRUE(mediumChecked);
        EXPECT_EQ(capped, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(std::to_string(params.width), c.width);
        EXPECT_EQ(std::to_string(params.height), c.height);
        EXPECT_EQ(params.quality, 2);
        // Exactly one box for the five digits: the cap must not complain again about the value it
        // has put in itself.
        EXPECT_EQ(captions, std::vector<std::string>{"wq5 player"});
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    }
}

TEST_F(PictureExportTest, TheSaveDialogWritesThePictureAndRemembersItsFolder) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    const std::string target = Path("chosen.png");
    std::string filterShown;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // Other kinds of modal loop, such as a menu's, also report here and are left alone.
        if (loop.kind != MSGF_DIALOGBOX) return;
        HWND child = nullptr;
        // The controls for the size sit in a child window of the standard save dialog, not in the
        // dialog itself. The loop finds it as the child that owns the width field.
        for (HWND w = GetWindow(loop.window, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgItem(w, player::kControlWidth)) child = w;
        ASSERT_NE(child, nullptr);
        char text[64] = {};
        GetDlgItemTextA(child, player::kControlWidth, text, sizeof text);
        // The dialog starts from the window's 160 and not from the 10 x 10 passed to the call, so
        // the size arguments do not reach the dialog.
        EXPECT_EQ(std::string(text), std::to_string(kWidth));
        HWND width = GetDlgItem(child, player::kControlWidth);
        SetFocus(width);
        SendMessageA(width, EM_SETSEL, 0, -1);
        drv::TypeText("80");
        GetDlgItemTextA(child, player::kControlHeight, text, sizeof text);
        // The height follows as the width is typed: 80 * 120 / 160 = 60.
        EXPECT_EQ(std::string(text), "60");
        HWND filters = GetDlgItem(loop.window, cmb1);
        const LRESULT chosen = SendMessageA(filters, CB_GETCURSEL, 0, 0);
        char filter[128] = {};
        SendMessageA(filters, CB_GETLBTEXT, static_cast<WPARAM>(chosen), reinterpret_cast<LPARAM>(filter));
        filterShown = filter;
        // The full path goes into the file name field, which also chooses the folder that the
        // control has to remember.
        SetDlgItemTextA(loop.window, edt1, target.c_str());
        drv::SaveSnapshot(loop.window, "player_export_save_dialog");
        PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    VARIANT_BOOL saved = VARIANT_FALSE;
    // An empty file name is what opens the dialog; the size, quality and target then come from the
    // user.
    ASSERT_EQ(Save(host.Player(), 0, false, 10, 10, "", &saved), S_OK);
    EXPECT_EQ(saved, VARIANT_TRUE);
    EXPECT_NE(filterShown.find("JPEG"), std::string::npos);
    const drv::Image written = Decode(target);
    EXPECT_EQ(written.width, 80);
    EXPECT_EQ(written.height, 60);
    EXPECT_EQ(host.Control()->PictureFolder(), dir_.path().string());
}

// A picture that cannot be made says so in a message box, and no file is left.
TEST_F(PictureExportTest, TheSaveDialogTellsWhenThePictureCouldNotBeSaved) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    const std::string target = Path("empty.png");
    std::vector<std::string> boxes;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        // A message box has no file name field, which separates it from the save dialog. It is
        // closed with OK, and its text is kept for the check at the end.
        if (!GetDlgItem(loop.window, edt1)) {
            char text[128] = {};
            GetDlgItemTextA(loop.window, 0xFFFF, text, sizeof text);
            boxes.push_back(text);
            PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
            return;
        }
        HWND child = nullptr;
        for (HWND w = GetWindow(loop.window, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgItem(w, player::kControlWidth)) child = w;
        ASSERT_NE(child, nullptr);
        HWND width = GetDlgItem(child, player::kControlWidth);
        SetFocus(width);
        SendMessageA(width, EM_SETSEL, 0, -1);
        // A width of zero cannot be made into a picture, and the dialog lets it through, so the
        // failure comes from the export itself.
        drv::TypeText("0");
        SetDlgItemTextA(loop.window, edt1, target.c_str());
        PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(Save(host.Player(), 0, false, 10, 10, "", &saved), S_OK);
    // The answer is TRUE although no picture was written: in the dialog's case the failure is told
    // to the user in the box and not to the caller.
    EXPECT_EQ(saved, VARIANT_TRUE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The image could not be saved!");
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The save dialog takes 65 535 pixels, a JPEG only 65 500: choosing a JPEG that large says so and
// leaves the file the user chose as it was.
TEST_F(PictureExportTest, TheSaveDialogTellsTheLargestJpegAndKeepsTheChosenFile) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    const std::string target = Path("big.jpg");
    // The stream is a temporary and closes at the end of the statement, so the old content is on
    // the disk before the dialog opens.
    std::ofstream(target) << "old";
    std::vector<std::string> boxes;
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (!GetDlgItem(loop.window, edt1)) {
            char text[160] = {};
            GetDlgItemTextA(loop.window, 0xFFFF, text, sizeof text);
            boxes.push_back(text);
            // Yes to replacing the file, OK to the rest.
            PostMessageA(loop.window, WM_COMMAND, boxes.size() == 1 ? IDYES : IDOK, 0);
            return;
        }
        HWND child = nullptr;
        for (HWND w = GetWindow(loop.window, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgItem(w, player::kControlWidth)) child = w;
        ASSERT_NE(child, nullptr);
        HWND width = GetDlgItem(child, player::kControlWidth);
        SetFocus(width);
        SendMessageA(width, EM_SETSEL, 0, -1);
        // The largest width the field takes, which it accepts without a message; the limit for a
        // JPEG can only be applied once the name has shown the format.
        drv::TypeText("65535");
        SetDlgItemTextA(loop.window, edt1, target.c_str());
        PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(Save(host.Player(), 0, false, 10, 10, "", &saved), S_OK);
    // First the question about replacing the file, then the limit. The order matters to the
    // handler, which answers Yes to the first box and OK to the second.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("already exists"), std::string::npos);
    EXPECT_EQ(boxes[1], "The maximum width of the saved bitmap may be 65500  pixels!");
    // The user agreed to the replacement, yet the old bytes must remain: the size has to be
    // checked before the chosen file is opened for writing.
    EXPECT_EQ(Bytes(target), "old");
}

// The texts of a dialog's labels, radio buttons and buttons that do not fit their controls (one
// line each; the "&" of a mnemonic takes no room).
std::vector<std::string> TextsCutOff(HWND dialog) {
    std::vector<std::string> cut;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char kind[32] = {}, text[256] = {};
        GetClassNameA(child, kind, sizeof kind);
        GetWindowTextA(child, text, sizeof text);
        // The text without its "&" signs is what gets measured, while the original text goes into
        // the result so that a failure names the control as the resource does.
        std::string shown;
        for (const char* c = text; *c; ++c)
            if (*c != '&') shown += *c;
        if (shown.empty()) continue;
        // The low bits of the style hold the kind of button or label. Radio buttons and group
        // boxes are separated because they lose part of their width; controls that are neither
        // buttons nor left-aligned labels are skipped.
        const DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        const bool button = std::string(kind) == "Button";
        const bool radio = button && (style & 0xF) == BS_AUTORADIOBUTTON;
        const bool group = button && (style & 0xF) == BS_GROUPBOX;
        const bool label = std::string(kind) == "Static" && (style & 0x1F) == SS_LEFT;
        if (!button && !label) continue;
        RECT r{};
        GetClientRect(child, &r);
        HDC dc = GetDC(child);
        // The device context does not start with the control's font, so that font is selected for
        // measuring. The old one goes back in before the context is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(child, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        // A radio button's text starts right of its circle, a group's title inside the frame.
        const int room = r.right - (radio ? 16 : 0) - (group ? 16 : 0) - (button && !radio && !group ? 4 : 0);
        // For example, a radio button 80 pixels wide has 80 - 16 = 64 for its text: 64 still fits,
        // 65 is reported.
        if (extent.cx > room) cut.push_back(text);
    }
    return cut;
}

// Dialog 1330 and the save dialog's template 220 in each of the 13 languages: every text fits
// (the German and the Hungarian ones are kept as pictures to look at).
TEST_F(PictureExportTest, ThePropertiesDialogsTextsFitInEveryLanguage) {
    TestHost host(kWidth, kHeight);
    ShowHouse(host);
    // The language belongs to the thread and would outlast the test, so it is kept here and put
    // back after the loop.
    const LANGID before = GetThreadUILanguage();
    for (const LANGID language : {0x0409, 0x0407, 0x0804, 0x040C, 0x0410, 0x040A, 0x0413, 0x041D, 0x0406,
                                  0x040B, 0x0415, 0x0405, 0x040E}) {
        SCOPED_TRACE(language);
        SetThreadUILanguage(language);
        // Made anew for each language, so a result cannot be carried over from the one before.
        std::vector<std::string> cut;
        std::string caption;
        drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            char title[128] = {};
            GetWindowTextA(loop.window, title, sizeof title);
            caption = title;
            cut = TextsCutOff(loop.window);
            if (language == 0x0407 || language == 0x040E)
                drv::SaveSnapshot(loop.window, "player_export_properties_dialog_" + std::to_string(language));
            PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
        });
        player::PictureSaveParams params;
        params.width = 160;
        params.height = 120;
        params.aspect = 0.75;
        // The posted Cancel has to come back as false, which also confirms that the dialog was
        // really opened and answered.
        EXPECT_FALSE(player::EditPictureSaveParams(host.Window(), params));
        EXPECT_FALSE(caption.empty());
        EXPECT_EQ(cut, std::vector<std::string>{});
        // A caption unlike the English one shows that the translated dialog was loaded. Without
        // this check, falling back to English would pass, since the English texts fit.
        if (language != 0x0409) {
            EXPECT_NE(caption, "Save image - properties");
        }
        // The same controls below the standard save dialog, cancelled.
        std::vector<std::string> cutBelow{"no child"};
        // The list starts with an entry of its own that is replaced only when the child window is
        // found. If it is missing, the comparison with an empty list below fails instead of
        // passing unnoticed.
        drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            for (HWND w = GetWindow(loop.window, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
                if (GetDlgItem(w, player::kControlWidth)) cutBelow = TextsCutOff(w);
            if (language == 0x0407)
                drv::SaveSnapshot(loop.window, "player_export_save_dialog_" + std::to_string(language));
            PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
        });
        VARIANT_BOOL saved = VARIANT_FALSE;
        // Cancelling the save dialog is not an error: the call returns S_OK.
        EXPECT_EQ(Save(host.Player(), 0, false, 10, 10, "", &saved), S_OK);
        EXPECT_EQ(cutBelow, std::vector<std::string>{});
    }
    SetThreadUILanguage(before);
}

} // namespace
