// Pictures of a view through the fake tile renderer: BMP bytes, seam-free assembly of tiles and
// bands, the supersampling reduction, 16-bit targets, JPEG tables and progression, band sizes at
// the widest picture, progress and cancelling, and the failures.
#include "player/engine/picture_writers.h"
#include "player/engine/player_engine.h"
#include "tests/player/engine/picture_fixture.h"

#include "engine/scene/view.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/files.h"
#include "platform/win32/temp.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/player/engine/jpeg_reading.h"

namespace {

using wq5test::Bgra;
using wq5test::FakeRendererScope;
using wq5test::FakeTileRenderer;

// Renders views to BMP files, JPEG files and a device context through FakeTileRenderer, then
// compares the output with pixels worked out from the same colour function. PictureTest puts the
// fake in, and its Render method gives the fake the view window and supersampled size before it
// calls RenderViewToBitmap; tests that render without that method turn painting off, as the fake
// has no window then. Mean and BmpMismatches rebuild the expected pixels, ReadMarkers and
// ReferenceTables the expected JPEG tables. RecordProgress collects the progress steps and can
// cancel at one of them.
ViewDesc DescWith(const ViewExtents& extents) {
    ViewDesc desc{};
    desc.eye = D3DXVECTOR3(0, 0, 5);
    desc.up = D3DXVECTOR3(0, 1, 0);
    desc.extents = extents;
    desc.baseExtents = extents;
    desc.nearPlane = 0.1f;
    desc.farPlane = 100;
    return desc;
}

struct Progress {
    std::vector<float> fractions;
    size_t cancelAt = 0; // the step (from 1) whose answer is 0
};

// With cancelAt 0 nothing is cancelled, since the count is at least 1 by the comparison. The
// cancelling answer 0x100 is not zero as a whole, so a caller that looks at all 32 bits would go
// on.
uint32_t RecordProgress(float fraction, uintptr_t context) {
    auto* p = reinterpret_cast<Progress*>(context);
    p->fractions.push_back(fraction);
    return p->fractions.size() == p->cancelAt ? 0x100 : 1; // only the lowest byte counts
}

// A picture of width x height (the view window already of that aspect) through the fake.
class PictureTest : public ::testing::Test {
protected:
    HRESULT Render(UINT width, UINT height, UINT factor, int32_t kind, const std::string& file,
                   float quality = 0.8f, HDC hdc = nullptr, uint32_t x = 0, uint32_t y = 0) {
        // A picture of 1000 by 700 gets a window 2 wide and 1.4 high, the same aspect, so that the
        // fit to the picture changes nothing and the fake's window stays right.
        const ViewExtents window{-1.0f, 1.0f, static_cast<float>(height) / width,
                                 -static_cast<float>(height) / width};
        View_ view(DescWith(window));
        // Repeats the clamp of the factor to 1 to 8, as the fake needs the size really rendered;
        // the target below carries the factor as given.
        const UINT d = factor == 0 ? 1 : std::min(factor, 8u);
        fake.SetPicture(window, width * d, height * d);
        RenderRequest request{};
        request.view = &view;
        PictureTarget target{};
        target.width = static_cast<uint16_t>(width);
        target.height = static_cast<uint16_t>(height);
        target.supersampling = factor;
        target.fileName = file.empty() ? nullptr : file.c_str();
        target.kind = kind;
        target.jpegQuality = quality;
        target.progress = RecordProgress;
        // The fractions add up over several Render calls in one test unless the test resets
        // progress.
        target.progressContext = reinterpret_cast<uintptr_t>(&progress);
        target.hdc = hdc;
        target.x = x;
        target.y = y;
        return RenderViewToBitmap(&request, 0, nullptr, 0, nullptr, &target);
    }
    std::string Path(const char* name) const { return (dir.path() / name).string(); }

    wq5test::TempDir dir;
    FakeTileRenderer fake;
    // Declared after fake, so it is destroyed first and the renderer in use never points to a dead
    // fake.
    FakeRendererScope scope{&fake};
    Progress progress;
};

// The expected output pixel: the mean, rounded down, of its factor x factor block.
Bgra Mean(const std::function<Bgra(UINT, UINT)>& colour, UINT x, UINT y, UINT d) {
    uint32_t sum[4] = {};
    for (UINT j = 0; j < d; ++j)
        for (UINT i = 0; i < d; ++i) {
            const Bgra c = colour(x * d + i, y * d + j);
            sum[0] += c.b, sum[1] += c.g, sum[2] += c.r, sum[3] += c.a;
        }
    // Whole-number division rounds down: 1, 2, 2 and 2 sum to 7 and give 1.
    const uint32_t n = d * d;
    return Bgra{static_cast<BYTE>(sum[0] / n), static_cast<BYTE>(sum[1] / n), static_cast<BYTE>(sum[2] / n),
                static_cast<BYTE>(sum[3] / n)};
}

// Counts the pixels of a top-down 24-bit BMP body that differ from the expected colours.
size_t BmpMismatches(const std::string& bmp, UINT width, UINT height,
                     const std::function<Bgra(UINT, UINT)>& want) {
    // BMP rows are padded to a multiple of 4 bytes: one pixel takes 3 bytes and the row 4.
    const size_t stride = (width * 3 + 3) & ~size_t{3};
    size_t wrong = 0;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const Bgra c = want(x, y);
            const auto* p = reinterpret_cast<const BYTE*>(bmp.data()) + 54 + y * stride + x * 3;
            if (p[0] != c.b || p[1] != c.g || p[2] != c.r) ++wrong;
        }
    return wrong;
}

TEST_F(PictureTest, BmpOfManyTilesAndBandsIsTheSupersampledMean) {
    const std::string file = Path("a.bmp");
    ASSERT_EQ(Render(1000, 700, 3, kPictureTargetBmp, file), S_OK);
    const std::string bmp = wq5test::ReadFileBytes(file);
    // 56 0B 20 00 is the file size 3000 * 700 + 54 = 2,100,054, E8 03 the width 1000 and 44 FD FF
    // FF the height -700, negative for rows stored top down. The bytes not listed are zero.
    const unsigned char header[54] = {'B', 'M', 0x56, 0x0B, 0x20, 0, 0, 0,    0,    0,    54,   0, 0, 0,  40,
                                      0,   0,   0,    0xE8, 0x03, 0, 0, 0x44, 0xFD, 0xFF, 0xFF, 1, 0, 24, 0};
    ASSERT_EQ(bmp.size(), 3000u * 700 + 54);
    EXPECT_EQ(bmp.substr(0, 54), std::string(reinterpret_cast<const char*>(header), 54));
    EXPECT_EQ(
        BmpMismatches(bmp, 1000, 700, [](UINT x, UINT y) { return Mean(wq5test::NoisyColour, x, y, 3); }),
        0u);
    // Tiles within the largest back buffer; bands of 255 rows (256 rounded down to the factor).
    EXPECT_LE(fake.largestTileWidth, 256u);
    EXPECT_EQ(fake.largestTileHeight, 255u);
    EXPECT_EQ(fake.tiles, 12 * 9);
    // (12 tiles + 2) steps for each of the 9 bands, ending at 1.
    ASSERT_EQ(progress.fractions.size(), 14u * 9);
    EXPECT_FLOAT_EQ(progress.fractions.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
}

TEST_F(PictureTest, TinyBmpBytes) {
    fake.colour = [](UINT x, UINT y) { return Bgra{static_cast<BYTE>(0x10 + y), 0x20, 0x30, 0x40}; };
    const std::string file = Path("tiny.bmp");
    ASSERT_EQ(Render(1, 2, 1, kPictureTargetBmp, file), S_OK);
    // Size 54 + 2 * 4 = 62 and height -2; each row is one pixel and a zero byte of padding, and
    // alpha 0x40 is dropped.
    const unsigned char want[62] = {'B', 'M', 62, 0, 0, 0, 0,    0,    0,    0,    54,   0,    0,    0, 40, 0,
                                    0,   0,   1,  0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1,    0,    24,   0, 0,  0,
                                    0,   0,   0,  0, 0, 0, 0,    0,    0,    0,    0,    0,    0,    0, 0,  0,
                                    0,   0,   0,  0, 0, 0, 0x10, 0x20, 0x30, 0,    0x11, 0x20, 0x30, 0};
    EXPECT_EQ(wq5test::ReadFileBytes(file), std::string(reinterpret_cast<const char*>(want), 62));
}

TEST_F(PictureTest, SixteenBitTargetsAreExpandedExactly) {
    for (const D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5}) {
        fake.format = format;
        const std::string file = Path("sixteen.bmp");
        ASSERT_EQ(Render(300, 40, 1, kPictureTargetBmp, file), S_OK);
        const bool six = format == D3DFMT_R5G6B5;
        EXPECT_EQ(BmpMismatches(wq5test::ReadFileBytes(file), 300, 40,
                                [six](UINT x, UINT y) {
                                    const Bgra c = wq5test::NoisyColour(x, y);
                                    // The low bits come back as zeros and are not filled from the
                                    // high ones: 0xFF gives 0xF8 from five bits and 0xFC from six.
                                    return Bgra{static_cast<BYTE>(c.b & 0xF8),
                                                static_cast<BYTE>(c.g & (six ? 0xFC : 0xF8)),
                                                static_cast<BYTE>(c.r & 0xF8), 0};
                                }),
                  0u)
            << format;
    }
}

TEST_F(PictureTest, SupersamplingFactorIsClamped) {
    // Factor 0 counts as 1 and factors above 8 as 8; a picture 10 wide then gives tiles of 10 to
    // 80.
    const struct {
        UINT factor;
        UINT tileWidth;
    } cases[] = {{0, 10}, {1, 10}, {2, 20}, {8, 80}, {9, 80}, {0xFFFFFFFF, 80}};
    for (const auto& c : cases) {
        // The fake keeps the largest width over all calls, so a case would otherwise see the one
        // before it.
        fake.largestTileWidth = 0;
        ASSERT_EQ(Render(10, 10, c.factor, kPictureTargetBmp, Path("f.bmp")), S_OK);
        EXPECT_EQ(fake.largestTileWidth, c.tileWidth) << c.factor;
        const UINT d = c.tileWidth / 10;
        EXPECT_EQ(BmpMismatches(wq5test::ReadFileBytes(Path("f.bmp")), 10, 10,
                                [d](UINT x, UINT y) { return Mean(wq5test::NoisyColour, x, y, d); }),
                  0u);
    }
}

TEST_F(PictureTest, TheWidestPictureAtFactorEightUsesBandsOf144Rows) {
    // Painting 524,280 by 152 samples would be slow, and the checks need the band heights and the
    // file size alone.
    fake.paint = false;
    ASSERT_EQ(Render(65535, 19, 8, kPictureTargetBmp, Path("wide.bmp")), S_OK);
    // A back buffer allows 256 rows, but at this width a band holds 144, which is 18 output rows
    // of 8 samples.
    EXPECT_EQ(fake.tileHeights.front(), 144u);
    EXPECT_EQ(fake.tileHeights.back(), 8u); // 152 rows: one band of 144, one of 8
    EXPECT_EQ(std::filesystem::file_size(Path("wide.bmp")), ((65535u * 3 + 3) & ~3u) * 19 + 54);
}

struct HeaderPeek {
    std::string file;
    std::string header;
};

// Keeps the header as the first progress step finds it, then cancels.
uint32_t PeekHeaderAndCancel(float, uintptr_t context) {
    auto* peek = reinterpret_cast<HeaderPeek*>(context);
    // The header must be in the file before the first progress step, as it is read here while the
    // picture is still being written.
    peek->header = wq5test::ReadFileBytes(peek->file).substr(0, 54);
    // Cancelling at once keeps gigabytes of pixels from being written.
    return 0;
}

TEST_F(PictureTest, BmpSizeFieldOfFilesBeyondFourGiB) {
    // Rows of 196,608 bytes: 20,000 of them still fit the 32-bit size field; 21,846 and more do
    // not, and announce the largest size instead of a wrapped one.
    fake.paint = false;
    // 20,000 rows make 3,932,160,054 bytes, below 4,294,967,296; 21,846 rows make 4,295,098,422,
    // the first height that goes over.
    const struct {
        uint16_t height;
        uint32_t size;
    } cases[] = {{20000, 196608u * 20000 + 54}, {21846, 0xFFFFFFFFu}, {65535, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        View_ view(DescWith(ViewExtents{-1, 1, 1, -1}));
        RenderRequest request{};
        request.view = &view;
        HeaderPeek peek{Path("huge.bmp"), {}};
        PictureTarget target{};
        target.width = 65535;
        target.height = c.height;
        target.fileName = peek.file.c_str();
        target.kind = kPictureTargetBmp;
        target.progress = PeekHeaderAndCancel;
        target.progressContext = reinterpret_cast<uintptr_t>(&peek);
        ASSERT_EQ(RenderViewToBitmap(&request, 0, nullptr, 0, nullptr, &target), S_OK);
        ASSERT_EQ(peek.header.size(), 54u);
        const auto* h = reinterpret_cast<const BYTE*>(peek.header.data());
        const uint32_t size = h[2] | h[3] << 8 | h[4] << 16 | uint32_t{h[5]} << 24;
        const int32_t height = static_cast<int32_t>(h[22] | h[23] << 8 | h[24] << 16 | uint32_t{h[25]} << 24);
        EXPECT_EQ(size, c.size) << c.height;
        EXPECT_EQ(height, -static_cast<int32_t>(c.height));
        EXPECT_FALSE(std::filesystem::exists(peek.file));
    }
}

TEST_F(PictureTest, ViewWindowTakesThePictureAspectAboutItsMiddle) {
    // The window is 4 wide and 10 high about y = 5. The picture is twice as wide as high, so the
    // width stays and the height becomes 2, from 4 to 6.
    View_ view(DescWith(ViewExtents{-2, 2, 10, 0}));
    RenderRequest request{};
    request.view = &view;
    PictureTarget target{};
    target.width = 100;
    target.height = 50;
    target.kind = kPictureTargetBmp;
    const std::string file = Path("aspect.bmp");
    target.fileName = file.c_str();
    fake.paint = false;
    ASSERT_EQ(RenderViewToBitmap(&request, 0, nullptr, 0, nullptr, &target), S_OK);
    ASSERT_EQ(fake.tileWindows.size(), 1u);
    EXPECT_FLOAT_EQ(fake.tileWindows[0].left, -2);
    EXPECT_FLOAT_EQ(fake.tileWindows[0].right, 2);
    EXPECT_FLOAT_EQ(fake.tileWindows[0].top, 6);
    EXPECT_FLOAT_EQ(fake.tileWindows[0].bottom, 4);
}

// The quantisation tables of a JPEG: the bytes of every DQT segment, and whether SOF2 is there.
struct JpegMarkers {
    std::string tables;
    bool progressive = false;
};
JpegMarkers ReadMarkers(const std::string& jpeg) {
    JpegMarkers m;
    // Skips the two bytes of the start marker. A segment's length counts its own two bytes but not
    // the marker, so length - 2 bytes of content follow it and the next segment starts at i + 2 +
    // length.
    for (size_t i = 2; i + 4 <= jpeg.size();) {
        if (static_cast<BYTE>(jpeg[i]) != 0xFF) break;
        const BYTE marker = static_cast<BYTE>(jpeg[i + 1]);
        const size_t length = static_cast<BYTE>(jpeg[i + 2]) << 8 | static_cast<BYTE>(jpeg[i + 3]);
        if (marker == 0xDB) m.tables += jpeg.substr(i + 4, length - 2);
        if (marker == 0xC2) m.progressive = true;
        // Coded picture data without a length follows the start of scan, so the walk ends there
        // and later segments are not looked at.
        if (marker == 0xDA) break;
        i += 2 + length;
    }
    return m;
}

// The tables libjpeg writes for a quality with baseline tables.
std::string ReferenceTables(int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    // A single block of 8 by 8 pixels will do: the tables come from the quality and not from the
    // pixels.
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<BYTE> row(24, 128);
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < 8; ++y)
        jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // buffer and size are final only after jpeg_finish_compress; libjpeg allocates the memory with
    // malloc, so it is copied here and then freed.
    const std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return ReadMarkers(jpeg).tables;
}

// Slow gradients lose little in JPEG coding, so a low error can be asked for; NoisyColour changes
// from pixel to pixel.
Bgra Smooth(UINT x, UINT y) {
    return Bgra{static_cast<BYTE>(x / 4), static_cast<BYTE>(y / 2), static_cast<BYTE>((x + y) / 6), 255};
}

TEST_F(PictureTest, JpegQualityTablesProgressionAndPixels) {
    fake.colour = Smooth;
    // The quality is rounded to whole percents, 80.6 to 81 and 80.4 to 80, and the tables in the
    // file show which percent was used.
    const struct {
        float quality;
        int percent;
    } cases[] = {{0.806f, 81}, {0.804f, 80}, {0.8f, 80}, {0.95f, 95}};
    for (const auto& c : cases) {
        const std::string file = Path("a.jpg");
        ASSERT_EQ(Render(500, 300, 2, kPictureTargetJpeg, file, c.quality), S_OK);
        const std::string jpeg = wq5test::ReadFileBytes(file);
        const JpegMarkers markers = ReadMarkers(jpeg);
        EXPECT_TRUE(markers.progressive) << c.quality;
        EXPECT_EQ(markers.tables, ReferenceTables(c.percent)) << c.quality;
        UINT width = 0, height = 0;
        const std::vector<BYTE> rgb = wq5test::DecodeJpegRgb(jpeg, &width, &height);
        ASSERT_EQ(width, 500u);
        ASSERT_EQ(height, 300u);
        double error = 0;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                const Bgra want = Mean(Smooth, x, y, 2);
                const BYTE* p = &rgb[(size_t{y} * width + x) * 3];
                error += std::pow(p[0] - want.r, 2) + std::pow(p[1] - want.g, 2) + std::pow(p[2] - want.b, 2);
            }
        // The error is the mean square over all three channels; 35 dB stands for about 20.6, or
        // 4.5 steps a channel.
        const double psnr = 10 * std::log10(255.0 * 255.0 / (error / (width * height * 3.0)));
        EXPECT_GT(psnr, 35.0) << c.quality;
    }
}

// The temporary files of the JPEG coefficient store left in the temporary folder.
size_t CoefficientFiles() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        count += entry.path().filename().string().rfind("jpc", 0) == 0;
    return count;
}

TEST_F(PictureTest, JpegCoefficientsPagedThroughAFileGiveTheSameFile) {
    // Windows of one block row (the least libjpeg may see at once), of a few rows that do not
    // divide the picture, and of the whole picture (no file) must all code the same bytes.
    fake.colour = Smooth;
    // A window of 1 GiB holds all coefficients. The setting outlives the test, so the old value is
    // kept and put back at the end.
    const size_t previous = SetJpegCoefficientWindowBytes(size_t{1} << 30);
    ASSERT_EQ(Render(500, 300, 2, kPictureTargetJpeg, Path("memory.jpg")), S_OK);
    const std::string whole = wq5test::ReadFileBytes(Path("memory.jpg"));
    // The second window is seven rows of 63 blocks, the width of 500 pixels, at 128 bytes a block
    // of 64 two-byte coefficients; the picture's 38 block rows do not divide by 7.
    for (const size_t window : {size_t{1}, size_t{7 * 63 * 128}}) {
        SetJpegCoefficientWindowBytes(window);
        ASSERT_EQ(Render(500, 300, 2, kPictureTargetJpeg, Path("paged.jpg")), S_OK) << window;
        EXPECT_EQ(wq5test::ReadFileBytes(Path("paged.jpg")), whole) << window;
        EXPECT_EQ(CoefficientFiles(), 0u) << window;
    }
    // A temporary file that cannot be written is a coding error like any other.
    SetJpegCoefficientWindowBytes(1);
    platform::testing::FailWritesAfter(1000);
    // A non-fatal check, so StopFailingWrites still runs when it fails; the write failure would
    // otherwise reach later tests.
    EXPECT_EQ(Render(500, 300, 1, kPictureTargetJpeg, Path("failed.jpg")), E_FAIL);
    platform::testing::StopFailingWrites();
    EXPECT_FALSE(std::filesystem::exists(Path("failed.jpg")));
    EXPECT_EQ(CoefficientFiles(), 0u);
    SetJpegCoefficientWindowBytes(previous);
}

TEST(JpegQuality, RoundsToWholePercentsWithinTheRange) {
    // Outside 0 to 1 the quality is limited, and NaN gives 0. The limit has to come before the
    // conversion to a whole number, which 1e30 would not fit.
    const struct {
        float quality;
        int percent;
    } cases[] = {{0.8f, 80}, {0.804f, 80}, {0.806f, 81},       {0.0f, 0},   {1.0f, 100},
                 {-0.5f, 0}, {7.0f, 100},  {std::nanf(""), 0}, {1e30f, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(JpegQualityPercent(c.quality), c.percent) << c.quality;
}

TEST_F(PictureTest, WideBmpRowsAreWrittenInPieces) {
    // 1600 rows of 12 KiB in one band: the file is written in several pieces, all in order.
    fake.maxWidth = 4096;
    fake.maxHeight = 2048;
    const std::string file = Path("wide.bmp");
    ASSERT_EQ(Render(4000, 1600, 1, kPictureTargetBmp, file), S_OK);
    EXPECT_EQ(fake.tiles, 1);
    EXPECT_EQ(BmpMismatches(wq5test::ReadFileBytes(file), 4000, 1600, wq5test::NoisyColour), 0u);
}

TEST_F(PictureTest, CancelDeletesTheFileAndAnswersSuccess) {
    for (const int32_t kind : {kPictureTargetBmp, kPictureTargetJpeg}) {
        // A band takes 14 steps, as in the first BMP test: 1, 2 and 14 lie in the first band and
        // 30 falls in the third.
        for (const size_t step : {1u, 2u, 14u, 30u}) {
            progress = Progress{};
            progress.cancelAt = step;
            const std::string file = Path("cancelled.pic");
            EXPECT_EQ(Render(1000, 700, 3, kind, file), S_OK) << kind << " " << step;
            EXPECT_EQ(progress.fractions.size(), step);
            EXPECT_FALSE(std::filesystem::exists(file)) << kind << " " << step;
        }
    }
}

TEST_F(PictureTest, TileFailuresDoNotStopThePicture) {
    constexpr HRESULT kLost = static_cast<HRESULT>(0x88760868);
    // The picture has four tiles in one band. Tile 3 fails after tile 2, so its code is answered,
    // and the success of tile 4 does not clear it.
    fake.tileResult = [](int tile) { return tile == 2 ? kLost : tile == 3 ? E_FAIL : S_OK; };
    const std::string file = Path("partial.bmp");
    EXPECT_EQ(Render(1000, 100, 1, kPictureTargetBmp, file), E_FAIL); // the last failure
    EXPECT_EQ(std::filesystem::file_size(file), 3000u * 100 + 54);
    // Tile numbers go on counting across pictures, so they start again at 1 for the next one.
    fake.tiles = 0;
    fake.tileResult = [](int tile) { return tile == 2 ? kLost : S_OK; };
    EXPECT_EQ(Render(1000, 100, 1, kPictureTargetBmp, file), kLost);
}

TEST_F(PictureTest, FailuresBeforeAndDuringWriting) {
    const std::string file = Path("f.bmp");
    fake.maxResult = E_FAIL;
    EXPECT_EQ(Render(100, 100, 1, kPictureTargetBmp, file), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(file));
    fake.maxResult = S_OK;

    EXPECT_EQ(Render(100, 100, 1, kPictureTargetBmp, Path("missing/f.bmp")), E_FAIL);
    EXPECT_EQ(Render(100, 100, 1, 2, file), E_FAIL);
    EXPECT_EQ(Render(100, 100, 1, kPictureTargetDeviceContext, file), E_FAIL); // a file name but no DC
    // Render passes an empty name as null: with neither file nor DC the target itself is invalid,
    // while the mismatch above is a plain failure.
    EXPECT_EQ(Render(100, 100, 1, kPictureTargetDeviceContext, ""), E_INVALIDARG);
    EXPECT_EQ(Render(100, 100, 1, kPictureTargetBmp, ""), E_INVALIDARG);
    EXPECT_EQ(Render(0, 100, 1, kPictureTargetBmp, file), E_INVALIDARG);
    EXPECT_EQ(Render(100, 0, 1, kPictureTargetBmp, file), E_INVALIDARG);
    EXPECT_EQ(RenderViewToBitmap(nullptr, 0, nullptr, 0, nullptr, nullptr), E_INVALIDARG);
    RenderRequest noView{};
    PictureTarget target{};
    EXPECT_EQ(RenderViewToBitmap(&noView, 0, nullptr, 0, nullptr, &target), E_INVALIDARG);
    fake.device = false;
    EXPECT_EQ(Render(100, 100, 1, kPictureTargetBmp, file), E_FAIL);
    fake.device = true;

    // libjpeg codes at most 65,500 pixels a side: its refusal comes back as a failure, and the
    // process goes on.
    EXPECT_EQ(Render(65535, 2, 1, kPictureTargetJpeg, Path("wide.jpg")), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(Path("wide.jpg")));

    for (const int32_t kind : {kPictureTargetBmp, kPictureTargetJpeg}) {
        platform::testing::FailWritesAfter(1000);
        // A file cut short by a failed write is deleted, not left as a partial picture as with
        // failed tiles.
        EXPECT_EQ(Render(400, 300, 1, kind, file), E_FAIL) << kind;
        platform::testing::StopFailingWrites();
        EXPECT_FALSE(std::filesystem::exists(file)) << kind;
    }
}

TEST_F(PictureTest, DeviceContextTargetDrawsAtItsPlaceAndIgnoresCancel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // Negative height puts row 0 at the top, so bits and device coordinates agree.
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = -48;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::memset(bits, 0x11, 64 * 48 * 4);
    fake.colour = [](UINT x, UINT y) {
        return Bgra{static_cast<BYTE>(x * 8), static_cast<BYTE>(y * 8), 200, 255};
    };
    fake.maxHeight = 10; // several bands
    progress.cancelAt = 1;
    EXPECT_EQ(Render(20, 30, 1, kPictureTargetDeviceContext, "", 0.8f, dc, 5, 7), S_OK);
    // 30 rows in bands of 10 make three bands of one tile, each with 1 + 2 steps; all nine come
    // although the first answered cancel.
    EXPECT_EQ(progress.fractions.size(), 3u * 3);
    const auto* px = static_cast<const BYTE*>(bits);
    size_t wrong = 0;
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 0; x < 64; ++x) {
            const BYTE* p = px + (y * 64 + x) * 4;
            const bool inside = x >= 5 && x < 25 && y >= 7 && y < 37;
            const BYTE want[3] = {inside ? static_cast<BYTE>((x - 5) * 8) : BYTE{0x11},
                                  inside ? static_cast<BYTE>((y - 7) * 8) : BYTE{0x11},
                                  inside ? BYTE{200} : BYTE{0x11}};
            if (p[0] != want[0] || p[1] != want[1] || p[2] != want[2]) ++wrong;
        }
    EXPECT_EQ(wrong, 0u);
    // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
