/*
 * Checks the readers for geometry blocks, Bramo files, object blobs and embedded texture tables,
 * from raw bytes to plain structures. Most inputs come from the test writers and are then damaged
 * in one field or cut by a byte, so that each check sits right at a limit. One block is built from
 * literal offsets instead, which keeps reader and writer from agreeing on a shared mistake. The
 * last test follows the whole path: ReadBramoFile locates the block, SplitGeometryBlock decodes it
 * and BuildPolygonMesh makes vertices and indices from it.
 */
#include "formats/importers/records/bramo_file.h"
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/polygon_mesh.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using wq5test::Bytes;

using wq5test::SetF32;
using wq5test::SetU16;

// A block laid out by hand from the format's table: one material, texture name, object and
// normal, three narrow vertices and one narrow face.
TEST(GeometryBlock, ReadsTheFieldsWhereTheLayoutPutsThem) {
    // The size is exact: 64 bytes of counts and header, 64 for the material, 256 for the texture
    // name, 40 for the object, 12 for the normal, 3 * 24 for the vertices and 28 for the face. The
    // sections start at 64, 128, 384, 424, 436 and 508.
    Bytes b(536, 0);
    // Sections with a count of 0 take no bytes, so the next one follows directly. The vertex count
    // is the 3 and the face count comes last.
    const uint32_t counts[8] = {0, 1, 1, 1, 0, 1, 3, 1};
    for (int i = 0; i < 8; ++i)
        wq5test::SetU32(b, 4 * i, counts[i]);
    SetF32(b, 64 + 4, 0.5f);        // colour green
    SetF32(b, 64 + 24, 0.25f);      // opacity
    SetF32(b, 64 + 40, 3.0f);       // shininess
    wq5test::SetU32(b, 64 + 44, 7); // texture index
    wq5test::SetU32(b, 64 + 48, 0x21);
    b[128] = 5;
    std::memcpy(b.data() + 129, "a.png", 6);
    // The count is signed and the reader must keep the sign: read as unsigned, -2 would become
    // 4294967294 faces.
    wq5test::SetU32(b, 384 + 28, static_cast<uint32_t>(-2)); // mirrored object of two faces
    SetF32(b, 424 + 8, 1.0f);
    // Vertex 1 and not vertex 0 is filled, so a wrong record width shows up as a misplaced value.
    SetF32(b, 436 + 24 + 16, 0.75f);  // vertex 1: v
    SetU16(b, 436 + 24 + 20, 0xFFFF); // sharing mode
    SetU16(b, 436 + 24 + 22, 0x7E10); // flags
    const size_t face = 508;
    for (int i = 0; i < 4; ++i)
        SetU16(b, face + 4 + 2 * i, static_cast<uint16_t>(i == 3 ? 0 : 2 - i));
    SetU16(b, face + 12, 9); // neighbour across edge 0
    SetU16(b, face + 20, 0x0025);
    SetU16(b, face + 24, 3);
    SetU16(b, face + 26, 4);

    PolygonGeometry g;
    ASSERT_TRUE(ReadGeometryBlock(b.data(), b.size(), true, &g));
    ASSERT_EQ(g.materials.size(), 1u);
    EXPECT_FLOAT_EQ(g.materials[0].colour[1], 0.5f);
    EXPECT_FLOAT_EQ(g.materials[0].opacity, 0.25f);
    EXPECT_FLOAT_EQ(g.materials[0].shininess, 3.0f);
    EXPECT_EQ(g.materials[0].textureIndex, 7u);
    EXPECT_EQ(g.materials[0].flags, 0x21u);
    EXPECT_EQ(g.textureNames, std::vector<std::string>{"a.png"});
    EXPECT_EQ(g.objects[0].faceCount, -2);
    EXPECT_FLOAT_EQ(g.normals[0][2], 1.0f);
    EXPECT_FLOAT_EQ(g.vertices[1].v, 0.75f);
    // In a narrow vertex the 16-bit value is carried over as it stands, not widened to 0xFFFFFFFF.
    EXPECT_EQ(g.vertices[1].sharing, 0xFFFFu);
    EXPECT_EQ(g.vertices[1].flags, 0x7E10);
    EXPECT_EQ(g.faces[0].corners[0], 2u);
    EXPECT_EQ(g.faces[0].corners[2], 0u);
    EXPECT_EQ(g.faces[0].neighbours[0], 9u);
    EXPECT_EQ(g.faces[0].flags, 0x25);
    EXPECT_EQ(g.faces[0].material, 3);
    EXPECT_EQ(g.faces[0].texture, 4);
    // Without the texture-name section the same counts need 256 bytes less.
    EXPECT_FALSE(ReadGeometryBlock(b.data(), b.size() - 1, true, &g));
    Bytes blob = b;
    // Removes the one 256-byte name record, so every later section moves forward. The count in the
    // header still says 1; the false argument is what tells the reader that the names are absent.
    blob.erase(blob.begin() + 128, blob.begin() + 384);
    ASSERT_TRUE(ReadGeometryBlock(blob.data(), blob.size(), false, &g));
    EXPECT_TRUE(g.textureNames.empty());
    EXPECT_EQ(g.faces[0].material, 3);
}

PolygonGeometry FacesAndVertices(uint32_t faces, uint32_t vertices) {
    PolygonGeometry g;
    g.vertices.resize(vertices);
    g.faces.resize(faces);
    // The marks go on the last records, where an error in the record width has added up the most.
    // Both counts must be at least 1, because back() on an empty vector is undefined.
    g.faces.back().material = 5;
    // 70000 and 0x12345 do not fit in 16 bits, so reading them back shows whether the wide or the
    // narrow record was used.
    g.faces.back().normal = 70000;
    g.vertices.back().sharing = 0x12345;
    return g;
}

// Faces turn wide when either count reaches 65535, as they store vertex and face numbers; vertices
// turn wide only with the vertex count. With 3 faces and 65535 vertices the block has 64 + 3 * 46
// + 65535 * 26 = 1704112 bytes.
TEST(GeometryBlock, RecordWidthsFollowTheCounts) {
    const struct {
        uint32_t faces, vertices;
        size_t faceSize, vertexSize;
    } cases[] = {
        {65534, 3, 28, 24},
        {65535, 3, 46, 24},
        {3, 65534, 28, 24},
        {3, 65535, 46, 26},
    };
    for (const auto& c : cases) {
        const PolygonGeometry g = FacesAndVertices(c.faces, c.vertices);
        const Bytes block = wq5test::WriteGeometryBlock(g, true);
        ASSERT_EQ(block.size(), 64 + c.faces * c.faceSize + c.vertices * c.vertexSize)
            << c.faces << " " << c.vertices;
        PolygonGeometry read;
        ASSERT_TRUE(ReadGeometryBlock(block.data(), block.size(), true, &read));
        EXPECT_EQ(read.faces.back().material, 5);
        // A narrow face keeps the low 16 bits: 70000 - 65536 = 4464.
        EXPECT_EQ(read.faces.back().normal, c.faceSize == 46 ? 70000u : 70000u & 0xFFFF);
        EXPECT_EQ(read.vertices.back().sharing, c.vertexSize == 26 ? 0x12345u : 0x2345u);
        EXPECT_FALSE(ReadGeometryBlock(block.data(), block.size() - 1, true, &read));
    }
}

TEST(GeometryBlock, CountsBeyondTheBlockAreRefused) {
    PolygonGeometry g;
    g.materials.resize(2);
    g.vertices.resize(3);
    g.faces.resize(1);
    const Bytes block = wq5test::WriteGeometryBlock(g, true);
    for (int field = 0; field < 8; ++field) {
        Bytes damaged = block;
        // The block ends exactly with its last record, so one more record in any section no longer
        // fits.
        wq5test::SetU32(damaged, 4 * field, LoadU32(block.data() + 4 * field) + 1);
        PolygonGeometry read;
        EXPECT_FALSE(ReadGeometryBlock(damaged.data(), damaged.size(), true, &read)) << "count " << field;
        // With this count, a size computed in 32 bits could wrap round to a small number and pass
        // the length check.
        wq5test::SetU32(damaged, 4 * field, 0xFFFFFFFF);
        EXPECT_FALSE(ReadGeometryBlock(damaged.data(), damaged.size(), true, &read)) << "count " << field;
    }
    PolygonGeometry read;
    // One byte short of the 64-byte head, so not even the counts may be trusted to be there.
    EXPECT_FALSE(ReadGeometryBlock(block.data(), 63, true, &read));
}

wq5test::BramoFileLayout SmallBramo() {
    PolygonGeometry g;
    g.vertices.resize(3);
    g.faces.resize(1);
    wq5test::BramoFileLayout layout;
    layout.block = wq5test::WriteGeometryBlock(g, true);
    return layout;
}

TEST(BramoFile, ChecksumIsTheByteSumOrOneMore) {
    const struct {
        int delta;
        bool accepted;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        wq5test::BramoFileLayout layout = SmallBramo();
        // The writer stores the proper sum plus this delta. The tolerance is one-sided: 1 too many
        // passes, 1 too few does not.
        layout.checksumDelta = c.delta;
        const Bytes file = wq5test::WriteBramoFile(layout);
        BramoFile read;
        EXPECT_EQ(ReadBramoFile(file.data(), file.size(), &read), c.accepted) << c.delta;
    }
}

TEST(BramoFile, HeaderFieldsAndDescriptors) {
    wq5test::BramoFileLayout layout = SmallBramo();
    layout.version = "LMO V1.1";
    layout.objectName = "Chair 12";
    // 0x28 is binary 101000. The three switches checked below come out as 1, 0, 1, which is bits
    // 3, 4 and 5 in that order.
    layout.headerFlags = 0x28; // bits 3 and 5
    layout.modelValue = 0x3F800000;
    layout.records = {{20, {1, 2, 3}}, {256, {4}}, {277, Bytes(8, 0)}};
    const Bytes file = wq5test::WriteBramoFile(layout);
    BramoFile read;
    ASSERT_TRUE(ReadBramoFile(file.data(), file.size(), &read));
    EXPECT_EQ(read.objectName, "Chair 12");
    EXPECT_EQ(read.switches.switches[0], 1);
    EXPECT_EQ(read.switches.switches[1], 0);
    EXPECT_EQ(read.switches.switches[2], 1);
    EXPECT_EQ(read.switches.value, 0x3F800000u);
    EXPECT_EQ(read.switches.valid, 1);
    ASSERT_EQ(read.descriptors.size(), 3u);
    EXPECT_EQ(read.descriptors[1].type, 256u);
    // Descriptor offsets count from the start of the file, so byte 2 of the first record {1, 2, 3}
    // is found directly in the file data.
    EXPECT_EQ(file[read.descriptors[0].offset + 2], 3);
    EXPECT_EQ(read.descriptors[2].size, 8u);

    // Six records: three in the header and three through the overflow table.
    layout.records = {{1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {5}}, {6, {6}}};
    const Bytes many = wq5test::WriteBramoFile(layout);
    // The same structure is filled a second time; the expected count of 6, not 9, shows that the
    // reader clears the old descriptors first.
    ASSERT_TRUE(ReadBramoFile(many.data(), many.size(), &read));
    ASSERT_EQ(read.descriptors.size(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(read.descriptors[i].type, i + 1);
        // Each record holds its own number as data, which ties type, offset and order together
        // across the header and the overflow table.
        EXPECT_EQ(many[read.descriptors[i].offset], i + 1);
    }
}

TEST(BramoFile, DamagedTablesAndPlacesAreRefused) {
    wq5test::BramoFileLayout layout = SmallBramo();
    layout.records = {{1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {5}}};
    const Bytes file = wq5test::WriteBramoFile(layout);
    BramoFile read;
    ASSERT_TRUE(ReadBramoFile(file.data(), file.size(), &read));
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        bool accepted;
        size_t descriptors;
    } cases[] = {
        {"overflow count below 3", 80, 2, false, 0},
        {"overflow table past the end", 76, static_cast<uint32_t>(file.size() - 16), false, 0},
        {"overflow count past the end", 80, 0x10000000, false, 0},
        {"geometry block past the end", 224, static_cast<uint32_t>(file.size()), false, 0},
        {"geometry offset past the end", 220, 0xFFFFFFF0, false, 0},
        {"a record past the end is left out", 24 + 8, 0x7FFFFFFF, true, 4},
    };
    for (const auto& c : cases) {
        Bytes damaged = file;
        // The checksum is not rewritten after the change. The last case is still accepted, and so
        // is the altered name below, so those header bytes are outside the sum. A bad record costs
        // one descriptor, 5 - 1 = 4, while a bad table or block place refuses the file.
        wq5test::SetU32(damaged, c.at, c.value);
        EXPECT_EQ(ReadBramoFile(damaged.data(), damaged.size(), &read), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(read.descriptors.size(), c.descriptors) << c.what;
        }
    }
    // The object name stops at the geometry fields even without a zero.
    Bytes unterminated = file;
    // The name field runs from 121 to 219; 121 + 99 = 220 is where the geometry offset begins, so
    // no zero is left to end the name.
    std::memset(unterminated.data() + 121, 'n', 99);
    ASSERT_TRUE(ReadBramoFile(unterminated.data(), unterminated.size(), &read));
    EXPECT_EQ(read.objectName, std::string(99, 'n'));
}

TEST(ObjectBlob, NameListAndBlockMustFit) {
    const Bytes block = wq5test::WriteGeometryBlock(FacesAndVertices(1, 3), false);
    const Bytes blob = wq5test::WriteObjectBlob({"wood.jpg", "", "x"}, block);
    ObjectBlobView view;
    ASSERT_TRUE(ReadObjectBlob(blob.data(), blob.size(), &view));
    EXPECT_EQ(view.blockLength, block.size());
    EXPECT_EQ(SplitNameList(view.nameList, view.nameListLength), std::vector<std::string>{"wood.jpg"})
        << "the empty name ends the list";
    // Both words are lengths that fit the blob exactly. One more runs past the end, and 0xFFFFFFFF
    // catches a sum that wraps round.
    for (size_t field : {size_t{8}, size_t{12}}) {
        Bytes damaged = blob;
        wq5test::SetU32(damaged, field, LoadU32(blob.data() + field) + 1);
        EXPECT_FALSE(ReadObjectBlob(damaged.data(), damaged.size(), &view)) << field;
        wq5test::SetU32(damaged, field, 0xFFFFFFFF);
        EXPECT_FALSE(ReadObjectBlob(damaged.data(), damaged.size(), &view)) << field;
    }
    // The trailing "bc" has no closing zero within the length given, so it is dropped instead of
    // being read past the end.
    const BYTE unterminated[] = {'a', 0, 'b', 'c'};
    EXPECT_EQ(SplitNameList(unterminated, sizeof unterminated), std::vector<std::string>{"a"});
}

TEST(EmbeddedTextureTable, EntriesColoursReferencesAndImages) {
    Bytes t;
    // The table is a 16-bit count and then 6 bytes an entry, 2 + 5 * 6 = 32 bytes, with the image
    // data behind it. The top bit of an entry's first word marks a solid colour; the top bit of
    // its second word marks a reference to another entry.
    wq5test::PutU16(t, 5);
    wq5test::PutU16(t, 0x8003); // solid colour for texture 3
    wq5test::PutU32(t, 0xFF112233);
    wq5test::PutU16(t, 1); // an image of 4 bytes
    wq5test::PutU32(t, 4);
    wq5test::PutU16(t, 2); // the image of entry 1
    wq5test::PutU32(t, 0x80000001);
    wq5test::PutU16(t, 4); // a reference to a later entry: none
    wq5test::PutU32(t, 0x80000004);
    wq5test::PutU16(t, 6); // an image that runs past the record
    wq5test::PutU32(t, 100);
    const Bytes image = {'I', 'M', 'G', '!'};
    t.insert(t.end(), image.begin(), image.end());
    // After the 4 bytes of the first image a single byte is left, so the last entry's claim of 100
    // cannot be met. That entry gets no image but the table is still accepted.
    t.push_back('x');
    std::vector<EmbeddedTextureEntry> entries;
    ASSERT_TRUE(ReadEmbeddedTextureTable(t.data(), t.size(), &entries));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].solidColour);
    EXPECT_EQ(entries[0].textureIndex, 3);
    // The top byte 0xFF of the stored colour is dropped.
    EXPECT_EQ(entries[0].colour, 0x112233u);
    ASSERT_NE(entries[1].image, nullptr);
    EXPECT_EQ(Bytes(entries[1].image, entries[1].image + entries[1].imageSize), image);
    EXPECT_EQ(entries[2].sameAs, 1);
    EXPECT_EQ(entries[3].sameAs, -1);
    EXPECT_EQ(entries[3].image, nullptr);
    EXPECT_EQ(entries[4].image, nullptr);
    // 31 bytes, one short of the entries themselves, and here the whole table is refused.
    EXPECT_FALSE(ReadEmbeddedTextureTable(t.data(), 2 + 6 * 5 - 1, &entries));
}

TEST(SplitGeometryBlock, AnEmbeddedObjectBodyIsReadAsABody) {
    wq5test::BodyLayout layout;
    layout.name = "inner";
    Bytes block(kEmbeddedObjectBodyTag, kEmbeddedObjectBodyTag + 16);
    const Bytes body = wq5test::WriteObjectBody(layout);
    block.insert(block.end(), body.begin(), body.end());
    SplitBlock split;
    ASSERT_TRUE(SplitGeometryBlock(block.data(), block.size(), true, &split));
    EXPECT_TRUE(split.isObjectBody);
    EXPECT_EQ(split.body.name, "inner");
    // One changed bit in the 16-byte tag is enough. The bytes are then taken as counts, which do
    // not fit, and the flag left over from the first call must be reset.
    block[3] ^= 1;
    EXPECT_FALSE(SplitGeometryBlock(block.data(), block.size(), true, &split)) << "then it is a plain block";
    EXPECT_FALSE(split.isObjectBody);
}

// Faces that all lie on the same three vertices, which share across soft edges: every vertex is
// used by every face, and grouping its uses looked for each use's neighbour among all of them
// (the seed of 65 000 faces took more than four minutes, 400 000 wide ones would take hours).
// Each face keeps corners of its own; a model option that shares everything keeps three.
TEST(BramoFile, EveryFaceOnTheSameThreeVerticesBuildsInOnePass) {
    std::ifstream in(std::filesystem::path(WQ5_SOURCE_DIR) / "fuzz/corpus/fuzz_bramo/stacked_triangles",
                     std::ios::binary);
    const Bytes seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Ties the stored seed to the present writer. After a change to the writer this fails until
    // the seeds are written again.
    ASSERT_EQ(seed, wq5test::WriteStackedTrianglesBramo(65000));
    // 65000 faces still use narrow records and 400000 need wide ones, so both record widths go
    // through the mesh builder.
    for (const uint32_t faces : {65000u, 400000u}) {
        const Bytes file = faces == 65000 ? seed : wq5test::WriteStackedTrianglesBramo(faces);
        BramoFile read;
        ASSERT_TRUE(ReadBramoFile(file.data(), file.size(), &read)) << faces;
        SplitBlock split;
        ASSERT_TRUE(SplitGeometryBlock(file.data() + read.blockOffset, read.blockLength, true, &split));
        ASSERT_EQ(split.geometry.faces.size(), faces);
        for (const BYTE option : {BYTE{0}, BYTE{1}}) {
            PolygonMesh mesh;
            ASSERT_TRUE(BuildPolygonMesh(split.geometry, option, false, true, &mesh)) << faces;
            EXPECT_EQ(mesh.indices.size(), 3u * faces);
            // For 65000 faces that is 195000 vertices with option 0 and 3 with option 1; the index
            // count is the same for both.
            EXPECT_EQ(mesh.vertices.size(), option == 0 ? 3u * faces : 3u) << faces;
        }
    }
}

} // namespace
