/*
 * Checks the pure helpers for pixel and vertex formats: row sizes and row counts, conversion
 * between D3DCOLOR and stored bytes, and translation between FVF codes and vertex declarations.
 * They need no device, so the tests are tables of inputs with expected results. Where a conversion
 * has two directions, the output of one is fed to the other to show what survives the trip.
 */
#include "platform/d3d9/formats.h"
#include "platform/d3d9/policy.h"
#include "platform/d3d9/vertex_format.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::d3d9;

// Rows are not padded: 5 pixels of R8G8B8 take 15 bytes, not 16. For DXT1 at 8 x 8 there are two
// blocks of 8 bytes per row and two block rows. DXT5 blocks are 16 bytes, so a width of 8 gives
// 32.
TEST(D3d9Formats, BytesPerPixelAndPitch) {
    struct Case {
        D3DFORMAT format;
        UINT width, height;
        UINT rowBytes, rows;
    } cases[] = {
        {D3DFMT_R8G8B8, 5, 3, 15, 3},
        {D3DFMT_A8R8G8B8, 5, 3, 20, 3},
        {D3DFMT_X8R8G8B8, 1, 1, 4, 1},
        {D3DFMT_R5G6B5, 3, 2, 6, 2},
        {D3DFMT_X1R5G5B5, 3, 2, 6, 2},
        {D3DFMT_A1R5G5B5, 3, 2, 6, 2},
        {D3DFMT_P8, 7, 1, 7, 1},
        {D3DFMT_V8U8, 3, 1, 6, 1},
        {D3DFMT_L6V5U5, 3, 1, 6, 1},
        {D3DFMT_X8L8V8U8, 3, 1, 12, 1},
        {D3DFMT_D24S8, 2, 2, 8, 2},
        {D3DFMT_D16, 3, 1, 6, 1},
        // Block formats count rows of 4 x 4 blocks; a partial block still takes a whole one.
        {D3DFMT_DXT1, 8, 8, 16, 2},
        {D3DFMT_DXT5, 8, 4, 32, 1},
        {D3DFMT_DXT1, 2, 2, 8, 1},
    };
    for (const Case& c : cases) {
        const FormatInfo* info = FindFormat(c.format);
        // Must stop the test on null, since info is dereferenced next.
        ASSERT_NE(info, nullptr) << c.format;
        EXPECT_EQ(RowBytes(*info, c.width), c.rowBytes) << c.format;
        EXPECT_EQ(RowCount(*info, c.height), c.rows) << c.format;
    }
    EXPECT_EQ(FindFormat(static_cast<D3DFORMAT>(0x51465651)), nullptr); // not a storage format
}

// The bytes are in memory order, lowest first. Formats without alpha read back as opaque. A1R5G5B5
// keeps one alpha bit: 0x80 sets it and reads as FF, 0x7F does not and reads as 00. A4R4G4B4 keeps
// the top four bits, so 0xF0 is stored as F and reads back as FF.
TEST(D3d9Formats, ColourConversionsKeepTheirChannels) {
    struct Case {
        D3DFORMAT format;
        D3DCOLOR written, read;
        std::vector<BYTE> bytes;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 0x80102030, 0x80102030, {0x30, 0x20, 0x10, 0x80}},
        {D3DFMT_X8R8G8B8, 0x00102030, 0xFF102030, {0x30, 0x20, 0x10, 0x00}},
        {D3DFMT_R8G8B8, 0x12345678, 0xFF345678, {0x78, 0x56, 0x34}},
        {D3DFMT_R5G6B5, 0xFFFF0000, 0xFFFF0000, {0x00, 0xF8}},
        {D3DFMT_R5G6B5, 0xFF00FF00, 0xFF00FF00, {0xE0, 0x07}},
        {D3DFMT_A1R5G5B5, 0x800000FF, 0xFF0000FF, {0x1F, 0x80}},
        {D3DFMT_A1R5G5B5, 0x7F0000FF, 0x000000FF, {0x1F, 0x00}},
        {D3DFMT_A4R4G4B4, 0xF0F000F0, 0xFFFF00FF, {0x0F, 0xFF}},
    };
    for (const Case& c : cases) {
        // Sized to the format's pixel, so the comparison covers the bytes the format stores and no
        // others.
        std::vector<BYTE> pixel(c.bytes.size(), 0);
        WriteArgb(c.format, c.written, pixel.data());
        EXPECT_EQ(pixel, c.bytes) << c.format;
        EXPECT_EQ(ReadArgb(c.format, pixel.data()), c.read) << c.format;
    }
}

// Takes each FVF to a declaration and back, and expects the identical code. In the blended case
// the last of the three betas holds four index bytes: 12 for position, 8 for two weights, 4 for
// indices and 4 for point size make 28. Texture coordinates have two floats unless a size flag
// says otherwise.
TEST(D3d9VertexFormats, SizesAndDeclarations) {
    struct Case {
        DWORD fvf;
        UINT size;
        std::vector<BYTE> usages; // usage of each element, in order
    } cases[] = {
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2,
         40,
         {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_NORMAL, D3DDECLUSAGE_TEXCOORD, D3DDECLUSAGE_TEXCOORD}},
        {D3DFVF_XYZRHW | D3DFVF_TEX1, 24, {D3DDECLUSAGE_POSITIONT, D3DDECLUSAGE_TEXCOORD}},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR,
         20,
         {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_COLOR, D3DDECLUSAGE_COLOR}},
        {D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_PSIZE,
         28,
         {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_BLENDWEIGHT, D3DDECLUSAGE_BLENDINDICES, D3DDECLUSAGE_PSIZE}},
        {D3DFVF_XYZ | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE3(1) |
             D3DFVF_TEXCOORDSIZE4(2),
         12 + 4 + 12 + 16,
         {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_TEXCOORD, D3DDECLUSAGE_TEXCOORD, D3DDECLUSAGE_TEXCOORD}},
        {D3DFVF_XYZW | D3DFVF_NORMAL, 28, {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_NORMAL}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FvfVertexSize(c.fvf), c.size) << std::hex << c.fvf;
        std::vector<D3DVERTEXELEMENT9> decl;
        ASSERT_TRUE(DeclarationFromFvf(c.fvf, decl));
        ASSERT_EQ(decl.size(), c.usages.size());
        for (size_t i = 0; i < decl.size(); ++i)
            EXPECT_EQ(decl[i].Usage, c.usages[i]) << i;
        // DeclarationFromFvf returns the elements without an end marker. The functions below get a
        // bare pointer and find the end by that marker, so it has to be added first.
        decl.push_back(kDeclEnd);
        EXPECT_EQ(DeclarationStreamSize(decl.data(), 0), c.size);
        DWORD back = 0;
        EXPECT_TRUE(FvfFromDeclaration(decl.data(), back));
        EXPECT_EQ(back, c.fvf);
    }
    EXPECT_EQ(FvfVertexSize(0x4004), 0u); // XYZW and XYZRHW bits together name no position
}

TEST(D3d9VertexFormats, DeclarationsWithoutFvfForm) {
    // The position ends at byte 12 and the normal begins at 16; an FVF cannot express the 4 unused
    // bytes.
    const D3DVERTEXELEMENT9 gap[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                     {0, 16, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                     D3DDECL_END()};
    // FVF fixes the order of elements, with the position ahead of the normal.
    const D3DVERTEXELEMENT9 order[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       D3DDECL_END()};
    // An FVF describes a single stream, so an element in stream 1 has no place in it.
    const D3DVERTEXELEMENT9 stream1[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                         {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                         D3DDECL_END()};
    // The same usage with the same usage index appears twice, which makes the declaration itself
    // invalid, not just impossible to write as an FVF.
    const D3DVERTEXELEMENT9 twice[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       D3DDECL_END()};
    for (const D3DVERTEXELEMENT9* decl : {gap, order, stream1}) {
        // Starts at 1 to show that a failed conversion still sets the result to 0.
        DWORD fvf = 1;
        EXPECT_FALSE(FvfFromDeclaration(decl, fvf));
        EXPECT_EQ(fvf, 0u);
        EXPECT_TRUE(DeclarationIsValid(decl));
    }
    EXPECT_FALSE(DeclarationIsValid(twice));
    // Counts just the elements of the requested stream: two floats at offset 0 give 8 bytes.
    EXPECT_EQ(DeclarationStreamSize(stream1, 1), 8u);
}
