/*
 * Takes GDI+ bitmaps through JPEG 2000 encoding and back, and checks pixels, status and cleanup.
 * At quality 1 the gradient must return with its exact colours, and a lower quality must shrink
 * the stream. The other tests make a call fail, once with a bitmap that is already locked and once
 * with a broken stream, and check that the outputs are cleared.
 */
#include "formats/codec/jpeg2000_image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Gdiplus;

// 32 x 32 bitmap: blue across, green down, red along the diagonal.
std::unique_ptr<Bitmap> Gradient() {
    // The largest values are 62 * 4 = 248 and 31 * 8 = 248, so the casts to BYTE lose nothing.
    auto bitmap = std::make_unique<Bitmap>(32, 32, PixelFormat24bppRGB);
    for (INT y = 0; y < 32; ++y)
        for (INT x = 0; x < 32; ++x)
            bitmap->SetPixel(x, y,
                             Color(255, static_cast<BYTE>((x + y) * 4), static_cast<BYTE>(y * 8),
                                   static_cast<BYTE>(x * 8)));
    return bitmap;
}

TEST(Jpeg2000Image, LosslessRoundTripThroughBitmaps) {
    auto source = Gradient();
    Status status = Ok;
    Jpeg2000EncodeInput input{source.get(), &status, 1.0f};
    ImageBytes stream;
    ASSERT_TRUE(EncodeJpeg2000Image(input, &stream));
    EXPECT_EQ(status, Ok);
    ASSERT_GT(stream.size, 2u);
    EXPECT_EQ(stream.data[0], 0xFF); // a raw code stream: SOC
    EXPECT_EQ(stream.data[1], 0x4F);

    Bitmap* decoded = nullptr;
    ASSERT_TRUE(DecodeJpeg2000Image(stream, &decoded));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->GetWidth(), 32u);
    EXPECT_EQ(decoded->GetHeight(), 32u);
    EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat32bppARGB);
    for (INT y = 0; y < 32; ++y)
        for (INT x = 0; x < 32; ++x) {
            Color a, b;
            source->GetPixel(x, y, &a);
            decoded->GetPixel(x, y, &b);
            ASSERT_EQ(b.GetValue(), a.GetValue() | 0xFF000000u) << x << "," << y;
        }
    DeleteBitmap(&decoded);
    EXPECT_EQ(decoded, nullptr);
    // The first call has set the pointer to null; a second one must accept that.
    DeleteBitmap(&decoded);

    // A lower quality gives a smaller stream.
    input.quality = 0.3f;
    ImageBytes lossy;
    ASSERT_TRUE(EncodeJpeg2000Image(input, &lossy));
    EXPECT_LT(lossy.size, stream.size);
    FreeImageBytes(lossy);
    FreeImageBytes(stream);
}

TEST(Jpeg2000Image, FailedLockGoesToTheHolder) {
    auto source = Gradient();
    const Rect whole(0, 0, 32, 32);
    BitmapData held{};
    // While this lock is held, the encoder's own lock on the bitmap fails, and the reason has to
    // arrive in status.
    ASSERT_EQ(source->LockBits(&whole, ImageLockModeRead, PixelFormat24bppRGB, &held), Ok);
    Status status = Ok;
    Jpeg2000EncodeInput input{source.get(), &status, 1.0f};
    ImageBytes out;
    // A stale size shows that a failed call clears the output.
    out.size = 99;
    EXPECT_FALSE(EncodeJpeg2000Image(input, &out));
    EXPECT_NE(status, Ok);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.size, 0u);
    source->UnlockBits(&held);
}

TEST(Jpeg2000Image, DamagedStreamGivesNoBitmap) {
    // The SIZ segment announces length 2, which covers only the length field itself, so it carries
    // no image size.
    BYTE junk[] = {0xFF, 0x4F, 0xFF, 0x51, 0x00, 0x02, 0x00};
    ImageBytes stream{junk, sizeof junk};
    // A pointer that is not null shows that failure writes null to it.
    Bitmap* bitmap = reinterpret_cast<Bitmap*>(1);
    EXPECT_FALSE(DecodeJpeg2000Image(stream, &bitmap));
    EXPECT_EQ(bitmap, nullptr);
}

} // namespace
