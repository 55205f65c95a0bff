// Hand-made byte fixtures of the header, chunk, record and sub-record layouts.
#include "formats/p3d/p3d_file.h"
#include "formats/p3d/p3d_records.h"
#include "tests/formats/p3d/p3d_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

using namespace p3dtest;

namespace {

// Turns hex text into bytes, two digits at a time. Spaces may stand only between whole bytes,
// since a pair is always cut as two characters. A single digit left at the end is dropped, and a
// pair that does not start with a hex digit makes std::stoul throw.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<BYTE>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

Bytes Of(const P3DByteBuffer& b) {
    return b.Bytes();
}

// The digest is written out as literal bytes, so a changed derivation fails here even while writer
// and reader still agree with each other.
TEST(P3DLayout, SignatureIsTheMd5OfTheSystemValue) {
    // Every writer and reader of the system (the viewer's incremental reader too) uses these bytes.
    BYTE signature[kP3DSignatureSize];
    GetP3DSignature(signature);
    EXPECT_EQ(Bytes(signature, signature + 16), FromHex("9c146a0928b11fa5de3c0ee18c187b10"));
}

TEST(P3DLayout, HeaderFieldsInOrderLittleEndian) {
    // Must come before the writer is used: the file holds the time and a file GUID, and the
    // comparison below needs both fixed.
    FixSeams();
    P3DFileWriter writer(kP3DFormatObjectConversion);
    Bytes file;
    ASSERT_EQ(writer.Finish(&file), S_OK);
    ASSERT_EQ(file.size(), kP3DEmptyFileSize);
    // GUIDs are stored as in memory on a little-endian machine: the first three fields are
    // byte-swapped (0x11223344 gives 44332211), the last eight bytes keep their order. Finish
    // writes the 20-byte end chunk even when no chunk was added, so the parts add up to 76 + 20 =
    // 96 bytes.
    const Bytes expected = FromHex("9c146a0928b11fa5de3c0ee18c187b10"    // signature
                                   "03000000 01000000"                   // version, word
                                   "f6e5d4c3 b2a1d901"                   // time low, high
                                   "00000000 00000000"                   // zero
                                   "b91c47c6 90db 184b 9d29cd29ff58a42f" // format GUID
                                   "44332211 6655 8877 99aabbccddeeff01" // file GUID
                                   "00000000"
                                   "01000000 00800080 00000000 00000000 00000000"); // end chunk
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 96), expected);

    P3DFileHeader header;
    ASSERT_TRUE(LoadP3DFileHeader(file.data(), file.size(), &header));
    EXPECT_EQ(header.timeLow, 0xC3D4E5F6u);
    EXPECT_EQ(header.timeHigh, 0x01D9A1B2u);
    EXPECT_EQ(header.fileGuid, kFixedFileGuid);
    EXPECT_EQ(header.formatGuid, kP3DFormatObjectConversion);
}

TEST(P3DLayout, StoredChunkHeaderAndCrcOfTheStoredBytes) {
    P3DByteBuffer records;
    const DWORD value = 42;
    AppendP3DValueList(records, &value, 1);
    // An eight-byte record header, type 0x0c and payload size 4, then the value 42 as 2a000000.
    // The size leaves out the header itself.
    ASSERT_EQ(Of(records), FromHex("0c000000 04000000 2a000000"));

    Bytes chunk;
    ASSERT_EQ(AppendP3DChunk(chunk, records.Data(), records.Size(), P3DChunkPacking::Stored()), S_OK);
    const uLong crc = crc32(0, records.Data(), static_cast<uInt>(records.Size()));
    // Both sizes are 12 because stored records are kept as they are; in a compressed chunk the
    // first is the unpacked size and the second the stored one.
    Bytes expected = FromHex("01000000 00000020 0c000000 0c000000");
    PutU32(expected, static_cast<uint32_t>(crc));
    expected.insert(expected.end(), records.Bytes().begin(), records.Bytes().end());
    EXPECT_EQ(chunk, expected);
    EXPECT_EQ(crc, 0x351ACA4Eu);
}

TEST(P3DLayout, CompressedChunkHoldsOneBzip2StreamUnderItsCrc) {
    const Bytes records = Compressible(5000);
    Bytes chunk;
    ASSERT_EQ(AppendP3DChunk(chunk, records.data(), records.size(), P3DChunkPacking::Compressed()), S_OK);
    // ASSERT rather than EXPECT, because the reads below reach the first four data bytes, at
    // offsets 20 to 23.
    ASSERT_GT(chunk.size(), kP3DChunkHeaderSize + 4);
    EXPECT_EQ(Get32(chunk, 0), 1u);
    EXPECT_EQ(Get32(chunk, 4), 0x10000000u);
    EXPECT_EQ(Get32(chunk, 8), 5000u);
    const uint32_t stored = Get32(chunk, 12);
    // Has to hold before the CRC is taken: crc32 runs over `stored` bytes, and a wrong length
    // would take it past the end of the vector.
    ASSERT_EQ(chunk.size(), kP3DChunkHeaderSize + stored);
    EXPECT_LT(stored, 5000u);
    EXPECT_EQ(Get32(chunk, 16), crc32(0, chunk.data() + 20, stored));
    // "BZh9": a bzip2 stream with 900 kB blocks.
    EXPECT_EQ(std::string(chunk.begin() + 20, chunk.begin() + 24), "BZh9");

    // The digit after "BZh" is the block size in units of 100 kB. The 5000 bytes fit in one block
    // at either setting, so only the packing choice changes it.
    Bytes small;
    ASSERT_EQ(AppendP3DChunk(small, records.data(), records.size(), P3DChunkPacking::Smallest(3.0f)), S_OK);
    EXPECT_EQ(std::string(small.begin() + 20, small.begin() + 24), "BZh1");
}

TEST(P3DLayout, MeshRecordsOfEachType) {
    P3DInstance instance;
    instance.objectSlot = 7;
    instance.materialArray = 2;
    instance.lightSet = 3;
    const BYTE geometry[3] = {0xA1, 0xA2, 0xA3};
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix, and 0000803f is 1.0f. The test
    // never sets `world`, so it also relies on a new P3DInstance starting as identity.
    std::string identity;
    for (int i = 0; i < 16; ++i)
        identity += i % 5 == 0 ? "0000803f" : "00000000";
    // 4 + 4 + 64 = 72 bytes, the instance without its light-set number.
    const std::string inst = "07000000 02000000" + identity;

    // RecMesh carries an instance size field: 12 + 76 + 3 = 91 (0x5b) bytes, or 87 (0x57) with
    // 72-byte instances. The other two types have no such field and write 72 bytes although 76 is
    // passed, giving 83 (0x53). RecLegacyMesh also puts the geometry before the instance count.
    struct Case {
        DWORD type;
        DWORD instanceSize;
        std::string hex;
    } cases[] = {
        {RecMesh, 76, "08000000 5b000000 03000000 01000000 4c000000" + inst + "03000000 a1a2a3"},
        {RecMesh, 72, "08000000 57000000 03000000 01000000 48000000" + inst + "a1a2a3"},
        {RecMeshV1, 76, "05000000 53000000 03000000 01000000" + inst + "a1a2a3"},
        {RecLegacyMesh, 76, "01000000 53000000 03000000 a1a2a3 01000000" + inst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex.substr(0, 30));
        P3DByteBuffer out;
        AppendP3DMeshRecord(out, c.type, geometry, 3, &instance, 1, c.instanceSize);
        EXPECT_EQ(Of(out), FromHex(c.hex));

        P3DRecordReader reader(out.Cursor());
        P3DRecord record;
        ASSERT_TRUE(reader.Next(&record));
        P3DMeshRecord mesh;
        ASSERT_TRUE(ParseP3DMeshRecord(record.type, record.payload, &mesh));
        EXPECT_EQ(mesh.instanceCount, 1u);
        EXPECT_EQ(mesh.geometry.Size(), 3u);
        EXPECT_EQ(mesh.geometry.Here()[0], 0xA1);
        // The light-set check goes by the size the parser reports, not by c.instanceSize, since
        // two cases ask for 76 and get 72.
        const P3DInstance back = mesh.Instance(0);
        EXPECT_EQ(back.objectSlot, 7u);
        EXPECT_EQ(back.materialArray, 2u);
        // Only instances larger than 72 bytes carry a light-set number.
        EXPECT_EQ(back.lightSet, mesh.instanceSize > 72 ? 3u : 0u);
        EXPECT_EQ(std::memcmp(back.world, instance.world, sizeof back.world), 0);
    }
}

// The name length counts the terminating zero, so "ab" gives 3. RecTexture has 4 + 4 + 3 + 2 = 13
// payload bytes; RecTextureV1 lacks the flags and has 9. Records follow each other without
// padding, even after an odd size. A sub-record header is 12 bytes, with the size ahead of the
// caller's number.
TEST(P3DLayout, TextureRecordsAndSubRecordHeader) {
    const BYTE image[2] = {0x89, 0x50};
    P3DByteBuffer out;
    AppendP3DTextureRecord(out, RecTexture, kP3DTextureNoEmbed, "ab", image, 2);
    AppendP3DTextureRecord(out, RecTextureV1, 0, "ab", image, 2);
    AppendP3DSubRecord(out, kP3DSubPointList, 5, "xy", 2);
    EXPECT_EQ(Of(out), FromHex("06000000 0d000000 01000000 03000000 616200 8950"
                               "04000000 09000000 03000000 616200 8950"
                               "20010000 02000000 05000000 7879"));
}

TEST(P3DLayout, SmallFixedRecords) {
    struct Case {
        const char* what;
        P3DByteBuffer bytes;
        std::string hex;
    };
    std::vector<Case> cases;
    {
        P3DByteBuffer b;
        P3DLightBufferOptionsRecord o{5, 1, 512, 1.0f, 0.5f, kP3DAmbientOcclusion};
        AppendP3DLightBufferOptions(b, o);
        cases.push_back(
            {"light buffer", b, "0b000000 18000000 05000000 01000000 00020000 0000803f 0000003f 01000000"});
    }
    {
        P3DByteBuffer b;
        P3DMaterialEntry36 e;
        e.values[0] = 1;
        e.moreValues[2] = 9;
        e.flags = 3;
        // The count is written before the 4, the reverse of the argument order. Then comes the
        // entry size 0x24, so the payload is 12 + 36 = 48 (0x30) bytes.
        AppendP3DMaterialEntries36(b, 4, &e, 1);
        cases.push_back({"entries 36", b,
                         "0e000000 30000000 01000000 04000000 24000000"
                         "01000000 00000000 00000000 00000000 00000000 00000000 00000000 09000000 03000000"});
    }
    {
        P3DByteBuffer b;
        P3DFacePlaneEntry entry;
        entry.objectSlot = 2;
        entry.items.push_back({6, 8, {0, 0, 1, -2}, kP3DFacePlanePrimary | kP3DFacePlaneSecondary});
        // The value from Begin must be handed to the matching End, with the entry appended in
        // between. The payload is 8 bytes of slot and count, 8 for the two numbers, 16 for the
        // plane and a single flags byte: 33 (0x21).
        size_t r = BeginP3DRecord(b, RecFacePlanes);
        AppendP3DFacePlaneEntry(b, entry);
        EndP3DRecord(b, r);
        cases.push_back({"face planes", b,
                         "0d000000 21000000 02000000 01000000 06000000 08000000"
                         "00000000 00000000 0000803f 000000c0 03"});
    }
    {
        // Only the 48-byte body, without a record or sub-record header; the caller wraps it, as
        // MakeSampleChunks does. `callerBytes` start at offset 24 and are written out unchanged.
        P3DByteBuffer b;
        P3DCurrentViewing v;
        v.eye[0] = 1;
        v.callerBytes[0] = 0xCC;
        v.fieldOfView = 2;
        v.currentFlag = 1;
        AppendP3DCurrentViewing(b, v);
        cases.push_back({"current viewing", b,
                         "0000803f 00000000 00000000 00000000 00000000 00000000 cc000000 00000000 00000000"
                         "00000040 01000000 00000000"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Of(c.bytes), FromHex(c.hex));
    }
}

} // namespace
