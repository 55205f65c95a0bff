// The listing of a file: stable text for a whole file, and what it says of damage.
#include "formats/p3d/p3d_dump.h"
#include "tests/formats/p3d/p3d_fixture.h"

#include <gtest/gtest.h>

using namespace p3dtest;

namespace {

TEST(P3DDump, WholeFile) {
    // Pins the clock and the GUID source. The listing prints the file's time and GUID, so without
    // this the fixed text below could not match.
    FixSeams();
    const Bytes file = WriteSample(MakeSampleChunks());
    const P3DDumpResult dump = DumpP3DFile(file.data(), file.size());
    EXPECT_TRUE(dump.whole);
    EXPECT_FALSE(dump.refused);
    // The offsets follow from the sizes. Chunk 0 starts after the 76-byte header, and each chunk
    // takes 20 bytes plus its stored size: 76 + 20 + 69 = 165, 165 + 20 + 117 = 302, 302 + 20 +
    // 551 = 873. The end chunk's 20 bytes and the 64-byte digest make 957. Inside a chunk a record
    // takes 8 bytes plus its payload, so the second texture lies at 8 + 317 = 325. A change in one
    // size moves everything behind it.
    EXPECT_EQ(
        dump.text,
        "size 957 bytes\n"
        "header\n"
        "  signature  ok\n"
        "  version    3\n"
        "  word       1\n"
        "  time       0x01D9A1B2:0xC3D4E5F6 2023-06-18 07:01:54 UTC\n"
        "  format     {C6471CB9-DB90-4B18-9D29-CD29FF58A42F} object conversion\n"
        "  file       {11223344-5566-7788-99AA-BBCCDDEEFF01}\n"
        "chunk 0 at 76: bzip2, unpacked 68, stored 69, crc 0x6AFB1C1C ok\n"
        "    record at 0: 7 RecModelData, 60 bytes\n"
        "      sub-record at 0: 24577 current viewing, model 0, 48 bytes: eye 1 0 0, target 0 0 -5, "
        "angle 0.75, flag 1\n"
        "chunk 1 at 165: bzip2, unpacked 784, stored 117, crc 0x2CB5AA63 ok\n"
        "    record at 0: 16 RecDropOutData, 4 bytes\n"
        "    record at 12: 8 RecMesh, 764 bytes: geometry 600 bytes (geom), 2 instances of 76 bytes\n"
        "      instance 0: slot 0, material array 0, light set 0, translation 0 0 0\n"
        "      instance 1: slot 1, material array 1, light set 0, translation 10 0 0\n"
        "chunk 2 at 302: bzip2, unpacked 451, stored 551, crc 0x19DA69F8 ok\n"
        "    record at 0: 6 RecTexture, 317 bytes: name \"wood.png\", flags 0x00000000, image 300 bytes\n"
        "    record at 325: 6 RecTexture, 118 bytes: name \"stone.jpg\", flags 0x00000001, image 100 bytes\n"
        "stop at 873: end chunk\n"
        "digest ok\n"
        "summary: 3 chunks, 0 damaged, whole\n");
}

TEST(P3DDump, DamageAndRefusal) {
    FixSeams();
    Bytes file = WriteSample(MakeSampleChunks());
    // Flips one bit in stored byte 100 of chunk 2: 302 is the chunk's offset and 20 its header
    // size, so the header itself stays intact and is still listed.
    file[302 + 20 + 100] ^= 0x01;
    P3DDumpResult dump = DumpP3DFile(file.data(), file.size());
    EXPECT_FALSE(dump.whole);
    EXPECT_NE(dump.text.find(
                  "chunk 2 at 302: bzip2, unpacked 451, stored 551, crc 0x19DA69F8 CRC mismatch (computed "),
              std::string::npos);
    // The records of a damaged chunk are left out of the listing altogether.
    EXPECT_EQ(dump.text.find("wood.png"), std::string::npos);
    // The digest covers the chunk bytes too, so one flipped bit shows twice. The count is of
    // chunks, the last word is about the file.
    EXPECT_NE(dump.text.find("digest mismatch\nsummary: 3 chunks, 1 damaged, damaged\n"), std::string::npos);

    // Another writer's format is listed; a wrong signature is refused; a stray name is quoted.
    file = WriteFile({}, GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
    // A file without chunks and with a foreign format still counts as whole. The last eight GUID
    // bytes are printed as two and six, giving 0405-060708090A0B.
    dump = DumpP3DFile(file.data(), file.size());
    EXPECT_TRUE(dump.whole);
    EXPECT_NE(dump.text.find("{00000001-0002-0003-0405-060708090A0B} not a system format\n"),
              std::string::npos);
    // Byte 3 lies in the signature, which fills bytes 0 to 15.
    file[3] ^= 0xFF;
    dump = DumpP3DFile(file.data(), file.size());
    EXPECT_TRUE(dump.refused);
    EXPECT_NE(dump.text.find("  signature  wrong\n"), std::string::npos);
    EXPECT_NE(dump.text.find("refused: wrong signature\n"), std::string::npos);
    // 10 bytes are fewer than the 76 of the header, so no header field is printed at all.
    dump = DumpP3DFile(file.data(), 10);
    EXPECT_EQ(dump.text, "size 10 bytes\nrefused: shorter than the header\n");

    P3DByteBuffer textures;
    // Line feed and quote come out as \x0A and \x22, so a name can neither break the line nor end
    // its own quotes. An image of null and 0 bytes is accepted.
    AppendP3DTextureRecord(textures, RecTexture, 0, "a\n\"b\"", nullptr, 0);
    file = WriteFile({{&textures, P3DChunkPacking::Stored()}});
    dump = DumpP3DFile(file.data(), file.size());
    EXPECT_NE(dump.text.find("name \"a\\x0A\\x22b\\x22\", flags 0x00000000, image 0 bytes\n"),
              std::string::npos);
}

} // namespace

namespace {

// A chunk of a million empty records: the streamed listing comes in small pieces that add up to
// the whole listing, and a file past the dump tool's budget is listed without its records.
TEST(P3DDump, ListingsStreamInSmallPieces) {
    FixSeams();
    // An empty record is just its 8-byte header, so the chunk unpacks to 8,000,000 bytes.
    P3DByteBuffer records;
    for (int i = 0; i < 1000000; ++i)
        AppendP3DRecord(records, 9999, nullptr, 0);
    P3DFileWriter writer(kP3DFormatObjectConversion);
    ASSERT_EQ(writer.WriteChunk(records), S_OK);
    Bytes file;
    ASSERT_EQ(writer.Finish(&file), S_OK);

    const P3DDumpResult whole = DumpP3DFile(file.data(), file.size());
    std::string streamed;
    size_t pieces = 0, largest = 0;
    // Each piece is a view, so it is copied at once. With a sink given, the result's own text
    // stays empty, and the joined pieces must equal the text of the call without one.
    const P3DDumpResult dump = DumpP3DFile(file.data(), file.size(), [&](std::string_view piece) {
        streamed += piece;
        ++pieces;
        largest = std::max(largest, piece.size());
    });
    EXPECT_TRUE(dump.text.empty());
    EXPECT_EQ(streamed, whole.text);
    EXPECT_GT(pieces, 100u);
    EXPECT_LT(largest, size_t{128} << 10);

    // The 8,000,000 bytes exceed the floor of 1 MiB, and a ratio of 1 allows no more than the size
    // of the well-packed file. The chunk is therefore refused, which leaves a listing of under 4
    // KiB.
    P3DReadLimits tight;
    tight.unpackRatio = 1;
    tight.unpackFloor = 1 << 20;
    std::string listed;
    const P3DDumpResult bounded = DumpP3DFile(
        file.data(), file.size(), [&](std::string_view piece) { listed += piece; }, tight);
    EXPECT_FALSE(bounded.whole);
    EXPECT_NE(listed.find("too large"), std::string::npos) << listed.substr(0, 600);
    EXPECT_LT(listed.size(), size_t{4} << 10);
}

} // namespace
