/*
 * Checks the BMP reader and writer against small images assembled byte by byte, so that expected
 * values can be traced to literals in the tests. The reader tests build a file in memory, pass it
 * to DecodeBmp and compare the format, the palette and single rows of the result. The refusal
 * table starts from one valid 8-bit file and overwrites header fields at fixed offsets, so the
 * layout of that file and those offsets must change together. Writer output is checked at chosen
 * bytes and then decoded again; the last test covers the header records alone.
 */
#include "platform/gdi/bmp.h"

#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using platform::gdi::BmpResult;
using platform::gdi::DecodeBmp;
using platform::gdi::DecodedBmp;
using platform::gdi::DibFormat;

using Bytes = wq5test::ByteBuilder;

// The header takes 14 bytes (2 + 4 + 2 + 2 + 4), so the info header starts at offset 14. Several
// tests pass a size of 0 and still expect the file to decode, so the reader must not rely on this
// field.
Bytes FileHeader(uint32_t size, uint32_t offset) {
    Bytes f;
    f.U8('B').U8('M').U32(size).U16(0).U16(0).U32(offset);
    return f;
}

// Appends the 40-byte header, which puts masks or palette at offset 14 + 40 = 54. The image size
// is written as 0, which the reader has to accept. A clrUsed of 0 stands for the full table of the
// bit depth, for example 16 entries at 4 bits.
void InfoHeader(Bytes& f, int32_t w, int32_t h, unsigned bits, uint32_t compression, uint32_t clrUsed = 0) {
    f.U32(40).I32(w).I32(h).U16(1).U16(bits).U32(compression).U32(0).I32(2835).I32(2835).U32(clrUsed).U32(0);
}

// 2 x 2, 8 bits, four palette entries; the bottom row comes first in the file.
std::vector<BYTE> EightBit() {
    // The pixels start at 14 + 40 + 4 * 4 = 70. Each 2-byte row is padded to 4 bytes, which gives
    // the 8 bytes of pixel data.
    Bytes f = FileHeader(70 + 8, 70);
    InfoHeader(f, 2, 2, 8, BI_RGB, 4);
    f.Append({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}); // red, green, blue, white
    f.Append({2, 3, 0, 0});                                                 // bottom row: blue, white
    f.Append({0, 1, 0, 0});                                                 // top row: red, green
    return f.bytes;
}

// 2 x 2, 32-bit bit fields with the 108-byte V4 header and a negative height: top row first.
std::vector<BYTE> V4TopDown() {
    Bytes f = FileHeader(122 + 16, 122);
    // This line writes the first 40 header bytes. The next one adds four masks, the colour space
    // type and 48 zero bytes, so the header is 40 + 16 + 4 + 48 = 108 bytes long and the pixels
    // start at 122.
    f.U32(108).I32(2).I32(-2).U16(1).U16(32).U32(BI_BITFIELDS).U32(16).I32(0).I32(0).U32(0).U32(0);
    f.U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0xFF000000).U32(0).Zeros(36 + 12);
    f.U32(0x80FF0000).U32(0xFF00FF00); // top: half-transparent red, green
    f.U32(0xFF0000FF).U32(0x00000000); // bottom: blue, transparent
    return f.bytes;
}

// Uses EXPECT because ASSERT works only in functions that return void. After a failed decode the
// caller therefore goes on with whatever the result holds.
DecodedBmp Decode(const std::vector<BYTE>& file) {
    DecodedBmp out;
    EXPECT_EQ(DecodeBmp(file.data(), file.size(), &out), BmpResult::Ok);
    return out;
}

// Row y counts from the top, because decoded rows are expected in that order whatever the file
// used. The byte count leaves out the padding and must stay within the stride.
std::vector<BYTE> Row(const DecodedBmp& d, UINT y, size_t bytes) {
    const BYTE* p = d.pixels.data() + y * d.stride;
    return {p, p + bytes};
}

TEST(BmpReader, EightBitPaletteFileComesOutTopRowFirst) {
    const DecodedBmp d = Decode(EightBit());
    EXPECT_EQ(d.format, DibFormat::Indexed8);
    EXPECT_EQ(d.width, 2u);
    EXPECT_EQ(d.height, 2u);
    // This flag reports the row order of the file, not that of the decoded pixels: it is true
    // although row 0 below is already the top row.
    EXPECT_TRUE(d.bottomUp);
    EXPECT_EQ(Row(d, 0, 2), (std::vector<BYTE>{0, 1}));
    EXPECT_EQ(Row(d, 1, 2), (std::vector<BYTE>{2, 3}));
    ASSERT_EQ(d.palette.size(), 4u);
    // Palette entries are stored as blue, green, red, reserved, so the bytes 0, 0, 255, 0 mean
    // red.
    EXPECT_EQ(d.palette[0].rgbRed, 255);
    EXPECT_EQ(d.palette[2].rgbBlue, 255);
    EXPECT_EQ(d.xPelsPerMeter, 2835);
}

TEST(BmpReader, V4BitFieldsWithNegativeHeightKeepAlphaAndRowOrder) {
    const DecodedBmp d = Decode(V4TopDown());
    EXPECT_EQ(d.format, DibFormat::Argb32);
    EXPECT_FALSE(d.bottomUp);
    // Bytes are compared in memory order, lowest first: 0x80FF0000 becomes 00 00 FF 80, with the
    // alpha in the fourth byte.
    EXPECT_EQ(Row(d, 0, 8), (std::vector<BYTE>{0x00, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0x00, 0xFF}));
    EXPECT_EQ(Row(d, 1, 8), (std::vector<BYTE>{0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}));
}

TEST(BmpReader, ReadsTheOtherLayouts) {
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        DibFormat format;
        std::vector<BYTE> top; // first bytes of the top row
    };
    std::vector<Case> cases;
    { // 16 bits 5-6-5 as bit fields after a 40-byte header
        // The three masks follow the header, so the pixels start at 54 + 12 = 66. The pixel 0xF81F
        // must come out unconverted as 1F F8; the last U16 pads the row to 4 bytes.
        Bytes f = FileHeader(0, 66);
        InfoHeader(f, 1, 1, 16, BI_BITFIELDS);
        f.U32(0xF800).U32(0x07E0).U32(0x001F).U16(0xF81F).U16(0);
        cases.push_back({"565", f.bytes, DibFormat::Rgb565, {0x1F, 0xF8}});
    }
    { // 16 bits plain: 5-5-5
        Bytes f = FileHeader(0, 54);
        InfoHeader(f, 1, 1, 16, BI_RGB);
        f.U16(0x7C00).U16(0);
        cases.push_back({"555", f.bytes, DibFormat::Rgb555, {0x00, 0x7C}});
    }
    { // 24 bits, rows padded to 4 bytes
        Bytes f = FileHeader(0, 54);
        InfoHeader(f, 1, 2, 24, BI_RGB);
        // The bottom row is stored first, so the second group, 4, 5, 6, is the top row.
        f.Append({1, 2, 3, 0, 4, 5, 6, 0});
        cases.push_back({"24", f.bytes, DibFormat::Rgb24, {4, 5, 6}});
    }
    { // 1 bit, 9 pixels wide
        Bytes f = FileHeader(0, 62);
        InfoHeader(f, 9, 1, 1, BI_RGB);
        // Nine pixels need two bytes: 0xA5 holds the first eight, and the top bit of 0x80 is the
        // ninth.
        f.Append({0, 0, 0, 0, 255, 255, 255, 0}).Append({0xA5, 0x80, 0, 0});
        cases.push_back({"1", f.bytes, DibFormat::Indexed1, {0xA5, 0x80}});
    }
    { // 4 bits with a 12-byte core header and three-byte palette entries
        Bytes f = FileHeader(0, 14 + 12 + 48);
        // The core header stores width and height as 16-bit values. Its 16 palette entries of 3
        // bytes account for the 48 in the pixel offset, and the pixels 1, 2, 3 pack into 0x12
        // 0x30, high nibble first.
        f.U32(12).U16(3).U16(1).U16(1).U16(4);
        for (int i = 0; i < 16; ++i)
            f.Append({BYTE(i), BYTE(i), BYTE(i)});
        f.Append({0x12, 0x30, 0, 0});
        cases.push_back({"core4", f.bytes, DibFormat::Indexed4, {0x12, 0x30}});
    }
    { // 32 bits with 10-bit channels: read through the masks
        Bytes f = FileHeader(0, 66);
        InfoHeader(f, 1, 1, 32, BI_BITFIELDS);
        // Red is 0x3FF, green 0x200 and blue 0. At 8 bits they become FF, 80 and 00 (0x200 >> 2 =
        // 0x80), stored as blue, green, red. The masks name no alpha, and the fourth byte is
        // expected to be FF.
        f.U32(0x3FF00000).U32(0x000FFC00).U32(0x000003FF).U32((0x3FFu << 20) | (0x200u << 10) | 0x000);
        cases.push_back({"10bit", f.bytes, DibFormat::Rgb32, {0x00, 0x80, 0xFF, 0xFF}});
    }
    { // RLE8: bottom row a run, top row literal pixels, then the end of the bitmap
        Bytes f = FileHeader(0, 54 + 8);
        InfoHeader(f, 4, 2, 8, BI_RLE8, 2);
        f.Append({0, 0, 0, 0, 255, 255, 255, 0});
        // Read in pairs: 4, 1 is a run of four pixels of index 1, and 0, 0 ends the row. Then 0, 3
        // announces three literal pixels 1, 0, 1 plus a pad byte that keeps the data 16-bit
        // aligned, and 0, 1 ends the bitmap. The fourth pixel of the top row is never written and
        // stays 0.
        f.Append({4, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1});
        cases.push_back({"rle8", f.bytes, DibFormat::Indexed8, {1, 0, 1, 0}});
    }
    { // RLE4 with a move: the skipped pixels stay index 0
        Bytes f = FileHeader(0, 54 + 64);
        InfoHeader(f, 4, 1, 4, BI_RLE4);
        // The 64 zero bytes are the full 16-entry palette. 0, 2, 2, 0 moves two pixels right and
        // no rows up, and 2, 0x56 writes two pixels that alternate between 5 and 6, so the row
        // reads 0, 0, 5, 6.
        f.Zeros(64).Append({0, 2, 2, 0, 2, 0x56, 0, 1});
        cases.push_back({"rle4", f.bytes, DibFormat::Indexed4, {0x00, 0x56}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedBmp d;
        // ASSERT stops the test at the first file that fails, because Row must not run on a result
        // without pixels.
        ASSERT_EQ(DecodeBmp(c.file.data(), c.file.size(), &d), BmpResult::Ok);
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(Row(d, 0, c.top.size()), c.top);
    }
}

TEST(BmpReader, RefusesBrokenFilesWithoutReadingPastThem) {
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
        BmpResult expected;
    };
    // Offsets in the EightBit file: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bit
    // count, 30 compression. The huge image also lacks its pixel data, yet TooLarge is expected
    // and not Corrupt, so the size limit has to be tested before the file length.
    const Case cases[] = {
        {"not bmp", [](std::vector<BYTE>& f) { f[0] = 'X'; }, BmpResult::NotBmp},
        {"truncated pixels", [](std::vector<BYTE>& f) { f.erase(f.end() - 3, f.end()); }, BmpResult::Corrupt},
        {"truncated header", [](std::vector<BYTE>& f) { f.erase(f.begin() + 30, f.end()); },
         BmpResult::Corrupt},
        {"header size past end", [](std::vector<BYTE>& f) { wq5test::SetU32(f, 14, 5000); },
         BmpResult::Corrupt},
        {"zero width", [](std::vector<BYTE>& f) { wq5test::SetU32(f, 18, 0); }, BmpResult::Corrupt},
        {"most negative height", [](std::vector<BYTE>& f) { wq5test::SetU32(f, 22, 0x80000000u); },
         BmpResult::Corrupt},
        {"huge image",
         [](std::vector<BYTE>& f) { wq5test::SetU32(f, 18, 60000), wq5test::SetU32(f, 22, 60000); },
         BmpResult::TooLarge},
        {"pixel offset past end", [](std::vector<BYTE>& f) { wq5test::SetU32(f, 10, 1000); },
         BmpResult::Corrupt},
        {"pixel offset inside header", [](std::vector<BYTE>& f) { wq5test::SetU32(f, 10, 20); },
         BmpResult::Corrupt},
        {"bit count 2", [&](std::vector<BYTE>& f) { f[28] = 2; }, BmpResult::Unsupported},
        {"embedded jpeg", [](std::vector<BYTE>& f) { wq5test::SetU32(f, 30, BI_JPEG); },
         BmpResult::Unsupported},
        {"bit fields on 8 bits", [](std::vector<BYTE>& f) { wq5test::SetU32(f, 30, BI_BITFIELDS); },
         BmpResult::Corrupt},
        {"rle8 top-down",
         [](std::vector<BYTE>& f) {
             // The pixel bytes 2, 3, 0, 0, 0, 1 happen to form a valid RLE8 stream, so the refusal
             // has to come from combining compression with a negative height.
             wq5test::SetU32(f, 30, BI_RLE8), wq5test::SetU32(f, 22, static_cast<uint32_t>(-2));
         },
         BmpResult::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh file, so that no edit carries over to the next one.
        std::vector<BYTE> file = EightBit();
        c.damage(file);
        // A copy of exactly the damaged size, so that ASan sees any read past it.
        std::vector<BYTE> exact(file.begin(), file.end());
        DecodedBmp d;
        EXPECT_EQ(DecodeBmp(exact.data(), exact.size(), &d), c.expected);
    }
}

// The colour count sits at offset 46, low byte first. The table runs from 54 to the pixels at 70,
// which leaves room for 16 / 4 = 4 entries, and the pixels must still be found at 70.
TEST(BmpReader, ColourTablesLongerThanTheBitDepthAreCut) {
    std::vector<BYTE> file = EightBit();
    // 300 colours claimed; only the four that fit before the pixels exist.
    file[46] = 0x2C, file[47] = 0x01;
    const DecodedBmp d = Decode(file);
    EXPECT_EQ(d.palette.size(), 4u);
    EXPECT_EQ(Row(d, 0, 2), (std::vector<BYTE>{0, 1}));
}

TEST(BmpWriter, WritesBottomUpFilesThatReadBack) {
    const BYTE rgb[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}; // 2 x 2, stride 8
    // The input rows are given top row first, 6 bytes of pixels and 2 of padding each. The output
    // is 14 + 40 header bytes plus two rows of 8.
    std::vector<BYTE> file = platform::gdi::EncodeBmp(2, 2, 24, rgb, 8, nullptr, 0, 3780, 3780);
    ASSERT_EQ(file.size(), 54u + 16u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[10], 54); // pixel offset
    EXPECT_EQ(file[14], 40); // info header size
    EXPECT_EQ(file[22], 2);  // positive height: bottom-up
    EXPECT_EQ(file[54], 7);  // the bottom row comes first
    const DecodedBmp d = Decode(file);
    EXPECT_EQ(Row(d, 0, 6), (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(d.xPelsPerMeter, 3780);

    const BYTE argb[] = {1, 2, 3, 0x40};
    const DecodedBmp d32 = Decode(platform::gdi::EncodeBmp(1, 1, 32, argb, 4, nullptr, 0, 0, 0));
    EXPECT_EQ(d32.format, DibFormat::Rgb32); // BI_RGB keeps the fourth byte but claims no alpha
    EXPECT_EQ(Row(d32, 0, 4), (std::vector<BYTE>{1, 2, 3, 0x40}));

    // RGBQUAD starts with blue, so the red value of the second entry is 30.
    const RGBQUAD palette[] = {{0, 0, 0, 0}, {10, 20, 30, 0}};
    const BYTE indices[] = {1, 0, 0, 0};
    const DecodedBmp d8 = Decode(platform::gdi::EncodeBmp(2, 1, 8, indices, 4, palette, 2, 0, 0));
    EXPECT_EQ(d8.format, DibFormat::Indexed8);
    EXPECT_EQ(d8.palette.size(), 2u);
    EXPECT_EQ(d8.palette[1].rgbRed, 30);
    // An empty vector is the writer's failure result, here for a width of 0.
    EXPECT_TRUE(platform::gdi::EncodeBmp(0, 1, 24, rgb, 8, nullptr, 0, 0, 0).empty());
}

TEST(DibRecords, SerialiseFieldByFieldLittleEndian) {
    BITMAPV4HEADER h{};
    h.bV4Size = 108;
    h.bV4Width = 0x01020304;
    h.bV4Height = -2;
    h.bV4Planes = 1;
    h.bV4BitCount = 32;
    h.bV4V4Compression = BI_BITFIELDS;
    h.bV4RedMask = 0x00FF0000;
    h.bV4AlphaMask = 0xFF000000;
    h.bV4GammaBlue = 0xAABBCCDD;
    BYTE out[kBitmapV4HeaderSize + 1] = {};
    // A marker just behind the record shows whether the store writes too far. The returned pointer
    // must point at it, so that a caller can append the next record there.
    out[kBitmapV4HeaderSize] = 0x77;
    EXPECT_EQ(platform::gdi::StoreBitmapV4Header(out, h), out + kBitmapV4HeaderSize);
    EXPECT_EQ(out[0], 108);
    EXPECT_EQ(out[4], 0x04);
    EXPECT_EQ(out[7], 0x01);
    EXPECT_EQ(out[8], 0xFE); // -2
    EXPECT_EQ(out[11], 0xFF);
    // The red mask starts at offset 40 and the alpha mask at 52, so their FF bytes land at 40 + 2
    // and 52 + 3.
    EXPECT_EQ(out[42], 0xFF); // red mask byte 2
    EXPECT_EQ(out[55], 0xFF); // alpha mask byte 3
    EXPECT_EQ(out[104], 0xDD);
    EXPECT_EQ(out[108], 0x77); // nothing past the record

    BITMAPFILEHEADER fh{kBitmapFileType, 0x11223344, 0, 0, 122};
    BYTE fhb[14];
    platform::gdi::StoreBitmapFileHeader(fhb, fh);
    platform::gdi::ByteCursor in(fhb, sizeof fhb, platform::gdi::ShortRead::kFail);
    BITMAPFILEHEADER back{};
    ASSERT_TRUE(platform::gdi::ReadBitmapFileHeader(in, &back));
    // EXPECT_EQ takes references, and bfSize lies at offset 2 of the packed struct, where a
    // reference could be misaligned.
    const DWORD size = back.bfSize, offset = back.bfOffBits; // packed: copy before comparing
    EXPECT_EQ(size, 0x11223344u);
    EXPECT_EQ(offset, 122u);
    WORD extra;
    // The header used up all 14 bytes, so one more read must fail, and the cursor must then report
    // the failure through Ok as well.
    EXPECT_FALSE(in.U16(&extra));
    EXPECT_FALSE(in.Ok());
}

} // namespace
