/*
 * Checks the reader and writer of a packed material array: a 28-byte header, a table of signed
 * slot entries, a table of zero-terminated texts, then one blob per material. Fixture spells such
 * a block out by hand, so both directions are judged against fixed bytes and not just against each
 * other. Plain and Encode turn decoded records back into a block, and With overwrites one 32-bit
 * field in a copy, which lets the refusal tests aim at a single check. S_OK, S_FALSE for a block
 * read with gaps, and E_FAIL for a refused one are kept apart throughout.
 */
#include "engine/scene/records/material_array.h"
#include "engine/scene/records/material_blob.h"

#include "tests/support/byte_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A record owns its names as new[] arrays that ClearMaterialRecord releases, so a literal cannot
// be stored directly. The length includes the terminator.
char* Text(const char* s) {
    const size_t n = std::strlen(s) + 1;
    char* copy = new char[n];
    std::memcpy(copy, s, n);
    return copy;
}

using Bytes = wq5test::ByteBuilder;

// A version 3 blob as the writer lays it out: the 96-byte header, then one u16 string index per
// texture flag, in the order colour, bump, reflection.
std::vector<BYTE> Blob(uint32_t diffuse, uint32_t textureFlags, std::vector<uint16_t> indices) {
    Bytes out;
    // One index gives 96 + 2 = 98 bytes. The array reader steps from blob to blob by this field,
    // so it must match what is appended below.
    const uint32_t size = 96 + 2 * static_cast<uint32_t>(indices.size());
    out.U32(3).U32(size);
    out.U32(0xFF333333).U32(diffuse).U32(0xFFFFFFFF).U32(0xFF000000); // ambient, diffuse, specular, emissive
    out.F32(10).F32(1).F32(1);                                        // power, strengths
    out.U32(textureFlags | (indices.empty() ? 0 : kBlobStringIndices));
    out.F32(0.5f).U32(96); // transparency, variable part
    out.Zeros(48);         // projected byte, alpha mode, projected layer, extra value, layer 3
    for (uint16_t i : indices)
        out.U16(i);
    return out.bytes;
}

// Slots {material 1, none, material 0}; material 0 names its colour texture "b.jpg", material 1 its
// reflection texture "A.PNG"; the table keeps the texts in byte order.
std::vector<BYTE> Fixture() {
    // Other tests rely on these offsets: slots at 28, texts at 40, blobs at 52 and 150, end at
    // 248.
    Bytes out;
    out.Text("QPMA");
    out.bytes.pop_back(); // the magic has no terminator
    // Version at offset 4, a zero at 8, slot count 3 at 12, material count 2 at 16, text count 2
    // at 20, text table size 12 at 24.
    out.U32(1).U32(0).U32(3).U32(2).U32(2).U32(12);
    out.U32(1).U32(0xFFFFFFFF).U32(0);
    out.Text("A.PNG").Text("b.jpg");
    out.Append(Blob(0xFF102030, kBlobHasColorTexture, {1}));
    out.Append(Blob(0x80FF8000, kBlobHasReflectionTexture, {0}));
    return out.bytes;
}

// The pointers are borrowed, so the decoded records must outlive the result.
std::vector<const MaterialRecord*> Plain(const std::vector<MaterialRecordPtr>& records) {
    std::vector<const MaterialRecord*> out;
    for (const auto& r : records)
        out.push_back(r.get());
    return out;
}

std::vector<BYTE> Encode(const std::vector<int32_t>& entries,
                         const std::vector<const MaterialRecord*>& records) {
    BYTE* block = nullptr;
    DWORD size = 0;
    EXPECT_EQ(EncodeMaterialArray(entries.data(), static_cast<DWORD>(entries.size()), records.data(),
                                  static_cast<DWORD>(records.size()), &block, &size),
              S_OK);
    std::vector<BYTE> out(block, block + size);
    delete[] block;
    return out;
}

TEST(MaterialArray, HandMadeBlockReadsAndWritesBackByteForByte) {
    const std::vector<BYTE> block = Fixture();
    DecodedMaterialArray decoded;
    ASSERT_EQ(DecodeMaterialArray(block.data(), static_cast<DWORD>(block.size()), &decoded), S_OK);
    EXPECT_EQ(decoded.entries, (std::vector<int32_t>{1, -1, 0}));
    ASSERT_EQ(decoded.strings.size(), 2u);
    EXPECT_STREQ(decoded.strings[0], "A.PNG");
    // 28 + 12 + 6 is offset 46, right behind "A.PNG" and its terminator. Since the strings point
    // into the input, the block has to outlive decoded.strings.
    EXPECT_EQ(decoded.strings[1], reinterpret_cast<const char*>(block.data()) + 28 + 12 + 6)
        << "texts stay in the block";
    EXPECT_EQ(decoded.usedSize, block.size());
    ASSERT_EQ(decoded.records.size(), 2u);
    ASSERT_TRUE(decoded.records[0] && decoded.records[1]);
    EXPECT_STREQ(decoded.records[0]->colorTextureName, "b.jpg");
    EXPECT_STREQ(decoded.records[1]->reflectionTextureName, "A.PNG");
    EXPECT_FLOAT_EQ(decoded.records[1]->diffuse.a, 128 / 255.0f);

    EXPECT_EQ(Encode(decoded.entries, Plain(decoded.records)), block);

    // Bytes after the array are not the array's.
    std::vector<BYTE> longer = block;
    longer.insert(longer.end(), {1, 2, 3});
    ASSERT_EQ(DecodeMaterialArray(longer.data(), static_cast<DWORD>(longer.size()), &decoded), S_OK);
    EXPECT_EQ(decoded.usedSize, block.size());
}

TEST(MaterialArray, WriterStoresEachTextOnceInByteOrder) {
    MaterialRecord a{}, b{};
    a.colorTextureName = Text("wood.png");
    a.bumpTextureName = Text("Wood.png");
    b.colorTextureName = Text("wood.png");
    b.attachedModelName = Text("lamp.x");
    // Two slots share record 0, so four slots need just two stored materials.
    const std::vector<BYTE> block = Encode({0, -1, 0, 1}, {&a, &b});
    MaterialArrayLayout layout;
    ASSERT_EQ(ReadMaterialArrayLayout(block.data(), static_cast<DWORD>(block.size()), &layout), S_OK);
    EXPECT_EQ(layout.entryCount, 4u);
    EXPECT_EQ(layout.materialCount, 2u);
    // Four names give three texts because "wood.png" is shared. Their first bytes sort as 'W'
    // 0x57, 'l' 0x6C, 'w' 0x77.
    ASSERT_EQ(layout.strings.size(), 3u);
    EXPECT_STREQ(layout.strings[0], "Wood.png"); // case-sensitive: upper case first
    EXPECT_STREQ(layout.strings[1], "lamp.x");
    EXPECT_STREQ(layout.strings[2], "wood.png");
    EXPECT_EQ(layout.stringTableSize, 9u + 7u + 9u);
    // The entry table as written.
    int32_t entries[4];
    std::memcpy(entries, block.data() + 28, sizeof entries);
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(entries[1], -1);
    EXPECT_EQ(entries[2], 0);
    EXPECT_EQ(entries[3], 1);

    DecodedMaterialArray decoded;
    ASSERT_EQ(DecodeMaterialArray(block.data(), static_cast<DWORD>(block.size()), &decoded), S_OK);
    EXPECT_STREQ(decoded.records[0]->bumpTextureName, "Wood.png");
    EXPECT_STREQ(decoded.records[1]->attachedModelName, "lamp.x");
    ClearMaterialRecord(&a);
    ClearMaterialRecord(&b);
}

TEST(MaterialArray, WriterRefusesWhatItCannotStore) {
    MaterialRecord r{};
    const MaterialRecord* one[] = {&r};
    // With one record the accepted entries are 0 and -1, so 1 and -2 lie just outside at either
    // end.
    const int32_t outOfRange[] = {1};
    const int32_t negative[] = {-2};
    // Non-zero start values let the checks below show that a refusal resets both outputs.
    BYTE* block = reinterpret_cast<BYTE*>(1);
    DWORD size = 1;
    EXPECT_EQ(EncodeMaterialArray(outOfRange, 1, one, 1, &block, &size), E_INVALIDARG);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(EncodeMaterialArray(negative, 1, one, 1, &block, &size), E_INVALIDARG);
    const MaterialRecord* missing[] = {nullptr};
    const int32_t first[] = {0};
    EXPECT_EQ(EncodeMaterialArray(first, 1, missing, 1, &block, &size), E_INVALIDARG);

    // Blobs index texts with 16 bits: one text more than that cannot be stored.
    std::vector<MaterialRecord> many(16385);
    std::vector<const MaterialRecord*> pointers;
    for (size_t i = 0; i < many.size(); ++i) {
        char* MaterialRecord::*fields[] = {
            &MaterialRecord::colorTextureName, &MaterialRecord::bumpTextureName,
            &MaterialRecord::reflectionTextureName, &MaterialRecord::attachedModelName};
        // i * 4 + f differs for each field, so no two texts merge and the count stays exact.
        for (int f = 0; f < 4; ++f)
            many[i].*fields[f] = Text(std::to_string(i * 4 + f).c_str());
        pointers.push_back(&many[i]);
    }
    // Texts of records that no slot names still count, otherwise the second call below would not
    // overflow.
    const std::vector<int32_t> entries{0};
    EXPECT_EQ(EncodeMaterialArray(entries.data(), 1, pointers.data(), 16384, &block, &size), S_OK)
        << "65 536 texts still fit";
    delete[] block;
    EXPECT_EQ(EncodeMaterialArray(entries.data(), 1, pointers.data(), 16385, &block, &size), E_FAIL);
    EXPECT_EQ(block, nullptr);
    for (MaterialRecord& m : many)
        ClearMaterialRecord(&m);
}

// Replaces the 32-bit field at an offset.
std::vector<BYTE> With(std::vector<BYTE> block, size_t offset, uint32_t value) {
    // The block is a copy, so the caller's stays intact and calls can be nested.
    wq5test::SetU32(block, offset, value);
    return block;
}

TEST(MaterialArray, DamagedHeadersAndTablesAreRefused) {
    const std::vector<BYTE> good = Fixture();
    struct Case {
        const char* what;
        std::vector<BYTE> block;
    };
    // 0x40000000 slots of 4 bytes make 2^32, which a 32-bit product would turn into 0. A 10-byte
    // table ends inside "b.jpg", which fills its bytes 6 to 11, so that text has no terminator.
    // 1000 materials cannot fit into the 196 bytes behind the tables, and the 45-byte cut stops
    // inside the table that runs from 40 to 52.
    const Case cases[] = {
        {"wrong magic", With(good, 0, 0x414D5052)},
        {"version 2", With(good, 4, 2)},
        {"entry table past the end", With(good, 12, 0x40000000)},
        {"string table past the end", With(good, 24, 0x10000)},
        {"more texts than the table holds", With(good, 20, 3)},
        {"texts longer than the table", With(good, 24, 10)},
        {"more materials than bytes", With(good, 16, 1000)},
        {"header cut short", std::vector<BYTE>(good.begin(), good.begin() + 27)},
        {"cut inside the string table", std::vector<BYTE>(good.begin(), good.begin() + 45)},
    };
    for (const Case& c : cases) {
        DecodedMaterialArray decoded;
        EXPECT_EQ(DecodeMaterialArray(c.block.data(), static_cast<DWORD>(c.block.size()), &decoded), E_FAIL)
            << c.what;
        EXPECT_TRUE(decoded.records.empty()) << c.what;
    }
    // Version 0 reads.
    DecodedMaterialArray decoded;
    const std::vector<BYTE> v0 = With(good, 4, 0);
    EXPECT_EQ(DecodeMaterialArray(v0.data(), static_cast<DWORD>(v0.size()), &decoded), S_OK);

    // Every shorter block is refused or read in part, never read beyond its size.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
        const HRESULT hr = DecodeMaterialArray(cut.data(), static_cast<DWORD>(n), &decoded);
        EXPECT_NE(hr, S_OK) << n;
        // S_FALSE is a success code, so a partly read block gets here as well.
        if (SUCCEEDED(hr)) {
            EXPECT_LE(decoded.usedSize, n);
        }
    }
}

TEST(MaterialArray, UnreadableMaterialsLeaveGapsNotLosses) {
    const std::vector<BYTE> good = Fixture();
    const size_t firstBlob = 28 + 12 + 12;
    DecodedMaterialArray decoded;

    // A blob of an unknown version is stepped over by its size; the next one still reads.
    const std::vector<BYTE> unknown = With(good, firstBlob, 9);
    ASSERT_EQ(DecodeMaterialArray(unknown.data(), static_cast<DWORD>(unknown.size()), &decoded), S_FALSE);
    EXPECT_EQ(decoded.records[0], nullptr);
    ASSERT_NE(decoded.records[1], nullptr);
    EXPECT_STREQ(decoded.records[1]->reflectionTextureName, "A.PNG");
    EXPECT_EQ(decoded.usedSize, good.size());

    // A size field that cannot be trusted stops the reading there.
    const std::vector<BYTE> lost = With(With(good, firstBlob, 9), firstBlob + 4, 0xFFFF);
    ASSERT_EQ(DecodeMaterialArray(lost.data(), static_cast<DWORD>(lost.size()), &decoded), S_FALSE);
    EXPECT_EQ(decoded.records[0], nullptr);
    EXPECT_EQ(decoded.records[1], nullptr);
    EXPECT_EQ(decoded.usedSize, firstBlob);

    // A slot naming no stored material is kept as it is and reported.
    const std::vector<BYTE> stray = With(good, 28, 7);
    ASSERT_EQ(DecodeMaterialArray(stray.data(), static_cast<DWORD>(stray.size()), &decoded), S_FALSE);
    EXPECT_EQ(decoded.entries[0], 7);
    EXPECT_NE(decoded.records[0], nullptr);
    EXPECT_NE(decoded.records[1], nullptr);
}

} // namespace
