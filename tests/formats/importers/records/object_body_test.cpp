#include "formats/importers/records/geometry_block.h"
#include "formats/importers/records/import_cursor.h"
#include "formats/importers/records/object_body.h"
#include "formats/importers/records/object_container.h"
#include "tests/support/importer_writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using wq5test::Bytes;

// The body of one coded part, its stream written by hand: three vertex records then a closing
// record, as the container writer codes a lone triangle (vertex-only records for corners 1 and 0,
// the closing record bringing corner 2 with the default back-references).
Bytes HandTriangleBody() {
    Bytes data(50, 0);
    wq5test::SetU32(data, 30, 3); // vertex total
    wq5test::SetU32(data, 34, 1); // face total
    data[38] = 2;                 // name length
    data[44] = 1;                 // one material
    data[48] = 1;                 // one part
    data.push_back('t');
    data.push_back(0);
    const BYTE material[20] = {255, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 11, 0};
    data.insert(data.end(), material, material + 20);
    data.push_back(0); // coded part: box 0..2 on x and y, 0..0 on z; no texture range
    for (float f : {0.0f, 0.0f, 0.0f, 2.0f, 2.0f, 0.0f, 1e10f, -1e10f, 1e10f, -1e10f})
        wq5test::PutF32(data, f);
    wq5test::PutU16(data, 3);
    wq5test::PutU16(data, 1);
    wq5test::PutU16(data, 3);
    // Corner 1 at (2, 0): q x = 32767.
    wq5test::PutU16(data, kStreamDeltaX | kStreamNoFace | kStreamStraightOrder);
    wq5test::PutU16(data, 32767);
    // Corner 0 at (0, 0).
    wq5test::PutU16(data, kStreamDeltaX | kStreamNoFace | kStreamStraightOrder);
    wq5test::PutU16(data, static_cast<uint16_t>(-32767));
    // Corner 2 at (0, 2), closing (2, 0, 1) in stored order.
    wq5test::PutU16(data, kStreamDeltaY | kStreamStraightOrder);
    wq5test::PutU16(data, 32767);
    Bytes body = {'W', 'Q', '5', '1'};
    const uint32_t total = static_cast<uint32_t>(40 + data.size() + 8);
    for (uint32_t v : {total, 1u, 0u, 0u, 40u, static_cast<uint32_t>(data.size()),
                       static_cast<uint32_t>(40 + data.size()), 8u, 0u})
        wq5test::PutU32(body, v);
    body.insert(body.end(), data.begin(), data.end());
    wq5test::PutU32(body, 0);
    wq5test::PutU32(body, 0);
    return body;
}

TEST(ObjectBody, DecodesAHandWrittenStream) {
    const Bytes body = HandTriangleBody();
    ObjectBody read;
    ASSERT_TRUE(ReadObjectBody(body.data(), body.size(), &read));
    EXPECT_EQ(read.name, "t");
    ASSERT_EQ(read.objects.size(), 1u);
    const ObjectBodyObject& o = read.objects[0];
    ASSERT_EQ(o.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(o.vertices[0][0], 2.0f);
    EXPECT_FLOAT_EQ(o.vertices[1][0], 0.0f);
    EXPECT_FLOAT_EQ(o.vertices[2][1], 2.0f);
    EXPECT_FLOAT_EQ(o.vertices[2][3], 0.0f) << "no texture range: u is 0";
    ASSERT_EQ(o.faces.size(), 1u);
    // (most recent, one before, two before) = vertices 2, 1, 0.
    EXPECT_EQ(o.faces[0].corners[0], 2u);
    EXPECT_EQ(o.faces[0].corners[1], 1u);
    EXPECT_EQ(o.faces[0].corners[2], 0u);
    EXPECT_EQ(read.materials[0].colour[0], 255);
    EXPECT_EQ(read.materials[0].ambientRatio, 0x100);
    EXPECT_EQ(read.materials[0].textureIndex, 0xFFFF);

    // The swapped order takes the second and third corner the other way round.
    Bytes swapped = body;
    const size_t lastControl = swapped.size() - 8 - 4;
    swapped[lastControl + 1] &= ~(kStreamStraightOrder >> 8);
    ASSERT_TRUE(ReadObjectBody(swapped.data(), swapped.size(), &read));
    EXPECT_EQ(read.objects[0].faces[0].corners[1], 0u);
    EXPECT_EQ(read.objects[0].faces[0].corners[2], 1u);
}

// A coded part's vertex and face counts are only guesses: a part that claims 65535 of each and
// brings three words takes room for three, so that many such parts cannot ask for gigabytes.
TEST(ObjectBody, APartReservesNoMoreThanItsStreamCanBring) {
    Bytes body = HandTriangleBody();
    // The part record's counts follow the head (50), the name (2), the material (20), the kind
    // byte and the ten range floats; the data starts at 40.
    const size_t counts = 40 + 50 + 2 + 20 + 1 + 40;
    ASSERT_EQ(LoadU16(body.data() + counts), 3u);
    ASSERT_EQ(LoadU16(body.data() + counts + 4), 3u) << "the part's words";
    for (size_t i = 0; i < 4; ++i)
        body[counts + i] = 0xFF;
    ObjectBody read;
    ASSERT_TRUE(ReadObjectBody(body.data(), body.size(), &read));
    ASSERT_EQ(read.objects.size(), 1u);
    EXPECT_EQ(read.objects[0].vertices.size(), 3u);
    EXPECT_EQ(read.objects[0].faces.size(), 1u);
    EXPECT_LE(read.objects[0].vertices.capacity(), 3u);
    EXPECT_LE(read.objects[0].faces.capacity(), 3u);
}

wq5test::BodyLayout TwoPartBody() {
    wq5test::BodyLayout layout;
    layout.name = "scene";
    layout.textureNames = {"", "wood.jpg"};
    layout.points = {{{255, 128, 0}, {1, 2, 3}}};
    layout.materials.resize(2);
    layout.materials[1].texture = 1;
    layout.materials[1].flags = 0x01;
    layout.materials[1].opacity = 0x8000;
    wq5test::BodyPart quad;
    quad.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    quad.faces = {{0, 1, 2}, {0, 2, 3}};
    quad.faceMaterials = {0, 1};
    wq5test::BodyPart copy;
    copy.instanceOf = 0;
    const float moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
    std::memcpy(copy.transform, moved, sizeof moved);
    layout.parts = {quad, copy};
    layout.records = {{20, {1, 2, 3}}, {999, {}}, {256, {7, 7}}};
    return layout;
}

TEST(ObjectBody, PartsInstancesMaterialsAndRecordsRoundTrip) {
    const Bytes body = wq5test::WriteObjectBody(TwoPartBody());
    ObjectBody read;
    ASSERT_TRUE(ReadObjectBody(body.data(), body.size(), &read));
    EXPECT_EQ(read.objectFlags & kObjectFlagAnimation, kObjectFlagAnimation);
    EXPECT_EQ(read.textureNames, (std::vector<std::string>{"", "wood.jpg"}));
    ASSERT_EQ(read.objects.size(), 2u);
    ASSERT_EQ(read.objects[0].vertices.size(), 4u);
    ASSERT_EQ(read.objects[1].faces.size(), 2u);
    for (size_t v = 0; v < 4; ++v) {
        EXPECT_NEAR(read.objects[1].vertices[v][0], read.objects[0].vertices[v][0] + 10, 1e-4);
        EXPECT_NEAR(read.objects[1].vertices[v][2], 30, 1e-4);
        EXPECT_EQ(read.objects[1].vertices[v][3], read.objects[0].vertices[v][3]);
    }
    EXPECT_NEAR(read.objects[0].vertices[2][1], 1.0f, 1.0f / 32767);
    EXPECT_EQ(read.objects[0].faces[1].material, 1);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].type, 20u);
    EXPECT_EQ(read.records[0].size, 3u);
    EXPECT_EQ(read.records[0].data[2], 3);
    EXPECT_EQ(read.records[1].size, 0u);

    PolygonGeometry g;
    ObjectBodyToGeometry(read, &g);
    ASSERT_EQ(g.section0.size(), 1u);
    EXPECT_FLOAT_EQ(LoadF32(g.section0[0].data()), 1.0f);
    EXPECT_FLOAT_EQ(LoadF32(g.section0[0].data() + 4), 128 / 255.0f);
    EXPECT_FLOAT_EQ(LoadF32(g.section0[0].data() + 20), 3.0f);
    EXPECT_FLOAT_EQ(g.materials[1].opacity, 0.5f);
    EXPECT_FLOAT_EQ(g.materials[0].diffuseFactor, 1.0f);
    ASSERT_EQ(g.objects.size(), 2u);
    EXPECT_EQ(g.objects[1].faceCount, 2);
    EXPECT_EQ(g.vertices.size(), 8u);
    ASSERT_EQ(g.faces.size(), 4u);
    EXPECT_EQ(g.faces[2].corners[0], 4u) << "corners offset by the object's first vertex";
    EXPECT_EQ(g.faces[1].flags, kPolygonFaceTextured | kPolygonFaceTransparent);
    EXPECT_EQ(g.faces[1].texture, 1);
    // The quad's two triangles share the edge 0-2 (running opposite ways); nothing links the
    // parts to each other.
    EXPECT_EQ(g.faces[0].neighbours[2], 1u);
    EXPECT_EQ(g.faces[1].neighbours[0], 0u);
    EXPECT_EQ(g.faces[0].neighbours[0], 0u);
    EXPECT_EQ(g.faces[2].neighbours[2], 3u);
}

// A body arriving byte by byte: nothing reads until the part records are there, then every prefix
// gives the whole records of the streams so far (the parts in order, the last one cut after its
// last whole record), and the whole body reads as ReadObjectBody reads it. A stream that is
// wrong in what has arrived is still refused.
TEST(ObjectBody, APrefixReadsTheWholeStreamRecordsSoFar) {
    wq5test::BodyLayout layout = TwoPartBody();
    wq5test::BodyPart second;
    second.vertices = {{0, 0, 1, 0, 0}, {2, 0, 1, 1, 0}, {2, 2, 1, 1, 1}, {0, 2, 1, 0, 1}, {1, 3, 1, 0, 0}};
    second.faces = {{0, 1, 2}, {0, 2, 3}, {3, 2, 4}};
    second.faceMaterials = {0, 0, 1};
    layout.parts = {layout.parts[0], second, layout.parts[1]};
    const Bytes body = wq5test::WriteObjectBody(layout);
    ObjectBody whole;
    ASSERT_TRUE(ReadObjectBody(body.data(), body.size(), &whole));
    ASSERT_EQ(whole.objects.size(), 3u);
    const size_t objectEnd = LoadU32(body.data() + 20) + LoadU32(body.data() + 24);

    size_t firstRead = 0, lastFaces = 0;
    for (size_t size = 0; size <= objectEnd; ++size) {
        ObjectBody read;
        if (!ReadObjectBodyPrefix(body.data(), size, &read)) {
            ASSERT_EQ(firstRead, 0u) << "a prefix that read once reads on: " << size;
            continue;
        }
        if (!firstRead) firstRead = size;
        ASSERT_LE(read.objects.size(), whole.objects.size()) << size;
        size_t faces = 0;
        for (size_t i = 0; i < read.objects.size(); ++i) {
            const ObjectBodyObject &got = read.objects[i], &want = whole.objects[i];
            const bool last = i + 1 == read.objects.size();
            ASSERT_TRUE(last ? got.faces.size() <= want.faces.size() : got.faces.size() == want.faces.size())
                << size << " part " << i;
            for (size_t f = 0; f < got.faces.size(); ++f)
                ASSERT_EQ(
                    std::memcmp(got.faces[f].corners, want.faces[f].corners, sizeof got.faces[f].corners), 0);
            for (size_t v = 0; v < std::min(got.vertices.size(), want.vertices.size()); ++v)
                ASSERT_EQ(got.vertices[v], want.vertices[v]) << size << " part " << i;
            faces += got.faces.size();
        }
        EXPECT_GE(faces, lastFaces) << "the object never shrinks as bytes arrive: " << size;
        lastFaces = faces;
        EXPECT_EQ(read.name, "scene");
        EXPECT_EQ(read.materials.size(), 2u);
    }
    EXPECT_GT(firstRead, 40u + 50u);
    EXPECT_LT(firstRead, objectEnd) << "the head is read before the streams have arrived";
    EXPECT_EQ(lastFaces, 2u + 3u + 2u);

    // Half-way through the second part's stream: the first part whole and the second in part.
    ObjectBody half;
    ASSERT_TRUE(ReadObjectBodyPrefix(body.data(), objectEnd - 8, &half));
    ASSERT_EQ(half.objects.size(), 2u);
    EXPECT_EQ(half.objects[0].faces.size(), 2u);
    EXPECT_LT(half.objects[1].faces.size(), 3u);
    EXPECT_TRUE(half.records.empty());

    // The hand-written triangle with its first record closing a face over the one vertex it
    // brings: every prefix that holds the record is refused, a shorter one has no part yet.
    Bytes bad = HandTriangleBody();
    const size_t firstRecord = 40 + 50 + 2 + 20 + 1 + 40 + 6;
    ASSERT_EQ(LoadU16(bad.data() + firstRecord), kStreamDeltaX | kStreamNoFace | kStreamStraightOrder);
    StoreU16(bad.data() + firstRecord, kStreamDeltaX | kStreamStraightOrder);
    ObjectBody read;
    EXPECT_FALSE(ReadObjectBody(bad.data(), bad.size(), &read));
    EXPECT_FALSE(ReadObjectBodyPrefix(bad.data(), firstRecord + 4, &read));
    ASSERT_TRUE(ReadObjectBodyPrefix(bad.data(), firstRecord + 3, &read));
    EXPECT_TRUE(read.objects.empty());
}

// A grid of quads as one part, its corners and texture coordinates moved by the part's number.
wq5test::BodyPart GridPart(int columns, int rows, int number) {
    wq5test::BodyPart part;
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x)
            part.vertices.push_back({static_cast<float>(x), static_cast<float>(y + number * rows),
                                     static_cast<float>((x * 7 + y * 3 + number) % 5), x / float(columns),
                                     y / float(rows)});
    const auto at = [&](int x, int y) { return static_cast<uint32_t>(y * (columns + 1) + x); };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            part.faces.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
            part.faces.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
            const uint16_t material = static_cast<uint16_t>((x / 8 + number) % 2);
            part.faceMaterials.insert(part.faceMaterials.end(), {material, material});
        }
    return part;
}

// A body of several hundred kilobytes of streams: its coded parts are decoded side by side, and
// each reads exactly as it reads alone in a body of its own, instances copying their sources. Damage in any
// part still refuses the whole body: a record in the last part closing a face over vertices it has not
// brought, a stream cut short, totals below what the parts bring.
TEST(ObjectBody, ALargeBodyReadsEachPartAsItReadsAlone) {
    wq5test::BodyLayout layout;
    layout.materials.resize(2);
    for (int i = 0; i < 5; ++i)
        layout.parts.push_back(GridPart(60, 40, i));
    wq5test::BodyPart copy;
    copy.instanceOf = 3;
    copy.transform[9] = 100;
    layout.parts.push_back(copy);
    copy.instanceOf = 1;
    copy.transform[10] = -50;
    layout.parts.push_back(copy);
    for (int i = 5; i < 9; ++i)
        layout.parts.push_back(GridPart(60, 40, i));
    const Bytes body = wq5test::WriteObjectBody(layout);
    const uint32_t dataOffset = LoadU32(body.data() + 20), dataSize = LoadU32(body.data() + 24);
    ASSERT_GT(dataSize, 300u * 1024) << "large enough to be decoded on several threads";
    ObjectBody whole;
    ASSERT_TRUE(ReadObjectBody(body.data(), body.size(), &whole));
    ASSERT_EQ(whole.objects.size(), layout.parts.size());
    for (size_t i = 0; i < layout.parts.size(); ++i) {
        const ObjectBodyObject& got = whole.objects[i];
        const wq5test::BodyPart& part = layout.parts[i];
        if (part.instanceOf >= 0) {
            const ObjectBodyObject& source = whole.objects[static_cast<size_t>(part.instanceOf)];
            ASSERT_EQ(got.vertices.size(), source.vertices.size()) << i;
            ASSERT_EQ(got.faces.size(), source.faces.size()) << i;
            for (size_t v = 0; v < got.vertices.size(); ++v)
                for (int k = 0; k < 5; ++k)
                    ASSERT_EQ(got.vertices[v][k], source.vertices[v][k] + (k < 3 ? part.transform[9 + k] : 0))
                        << i << " vertex " << v;
            continue;
        }
        wq5test::BodyLayout alone;
        alone.materials.resize(2);
        alone.parts = {part};
        const Bytes single = wq5test::WriteObjectBody(alone);
        ObjectBody read;
        ASSERT_TRUE(ReadObjectBody(single.data(), single.size(), &read));
        const ObjectBodyObject& want = read.objects[0];
        ASSERT_EQ(got.vertices, want.vertices) << i;
        ASSERT_EQ(got.faces.size(), want.faces.size()) << i;
        for (size_t f = 0; f < got.faces.size(); ++f) {
            ASSERT_EQ(std::memcmp(got.faces[f].corners, want.faces[f].corners, sizeof want.faces[f].corners),
                      0)
                << i << " face " << f;
            ASSERT_EQ(got.faces[f].material, want.faces[f].material) << i << " face " << f;
        }
    }

    // The last part's stream begins where the body without it ends its object data, after one
    // more part record; its first record brings a vertex and closes no face.
    wq5test::BodyLayout shorter = layout;
    shorter.parts.pop_back();
    const Bytes without = wq5test::WriteObjectBody(shorter);
    const size_t lastStream = dataOffset + LoadU32(without.data() + 24) + kObjectCodedPartSize;
    const uint16_t first = LoadU16(body.data() + lastStream);
    ASSERT_TRUE((first & kStreamNewVertex) && (first & kStreamNoFace)) << std::hex << first;
    const uint32_t vertexTotal = LoadU32(body.data() + dataOffset + 30);
    const uint32_t faceTotal = LoadU32(body.data() + dataOffset + 34);
    ASSERT_EQ(vertexTotal, 11u * 61 * 41);
    ASSERT_EQ(faceTotal, 11u * 60 * 40 * 2);
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        bool bytes16;
        bool reads;
    } cases[] = {
        {"a face over one vertex in the last part", lastStream, static_cast<uint32_t>(first & ~kStreamNoFace),
         true, false},
        {"the object data a byte short", 24, dataSize - 1, false, false},
        {"one vertex fewer in the totals", dataOffset + 30, vertexTotal - 1, false, false},
        {"one face fewer in the totals", dataOffset + 34, faceTotal - 1, false, false},
        {"the totals exactly", dataOffset + 30, vertexTotal, false, true},
    };
    for (const auto& c : cases) {
        Bytes damaged = body;
        if (c.bytes16)
            StoreU16(damaged.data() + c.at, static_cast<uint16_t>(c.value));
        else
            wq5test::SetU32(damaged, c.at, c.value);
        ObjectBody read;
        EXPECT_EQ(ReadObjectBody(damaged.data(), damaged.size(), &read), c.reads) << c.what;
    }
}

// Four triangles over one edge (0, 1): a soft edge links to the first face, in face order, that
// still has an unlinked edge over the pair running the other way; faces that run the same way or
// come when both partners are taken stay unlinked across it.
TEST(ObjectBody, EdgesOverOnePairLinkToTheFirstFreeOppositeFace) {
    ObjectBody body;
    body.objects.resize(1);
    body.objects[0].vertices.resize(5);
    const uint32_t corners[4][3] = {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {4, 1, 0}};
    for (const auto& c : corners) {
        ObjectBodyFace f;
        std::memcpy(f.corners, c, sizeof c);
        body.objects[0].faces.push_back(f);
    }
    PolygonGeometry g;
    ObjectBodyToGeometry(body, &g);
    ASSERT_EQ(g.faces.size(), 4u);
    const uint32_t expected[4][3] = {{1, 0, 0}, {0, 1, 1}, {3, 3, 3}, {2, 2, 2}};
    for (size_t f = 0; f < 4; ++f)
        for (size_t e = 0; e < 3; ++e)
            EXPECT_EQ(g.faces[f].neighbours[e], expected[f][e]) << "face " << f << " edge " << e;
}

TEST(ObjectBody, DamagedBodiesAreRefused) {
    const Bytes good = wq5test::WriteObjectBody(TwoPartBody());
    const uint32_t dataOffset = LoadU32(good.data() + 20);
    const uint32_t dataSize = LoadU32(good.data() + 24);
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"total past the data", 4, static_cast<uint32_t>(good.size() + 1)},
        {"total below the header", 4, 39},
        {"version 2", 8, 2},
        {"object data past the end", 24, dataSize + 100},
        {"object data offset past the end", 20, 0xFFFFFF00},
    };
    ObjectBody read;
    for (const auto& c : cases) {
        Bytes b = good;
        wq5test::SetU32(b, c.at, c.value);
        EXPECT_FALSE(ReadObjectBody(b.data(), b.size(), &read)) << c.what;
    }
    // Head counts that reach past the object data.
    for (size_t field : {38u, 40u, 42u, 44u, 46u, 48u}) {
        Bytes b = good;
        b[dataOffset + field] = 0xFF;
        b[dataOffset + field + 1] = 0xFF;
        EXPECT_FALSE(ReadObjectBody(b.data(), b.size(), &read)) << "head field " << field;
    }
    // Totals smaller than what the parts bring (an instance must not expand past them).
    Bytes small = good;
    wq5test::SetU32(small, dataOffset + 30, 5);
    EXPECT_FALSE(ReadObjectBody(small.data(), small.size(), &read));
}

TEST(ObjectBody, ReferencesAndInstancesMustPointBack) {
    Bytes body = HandTriangleBody();
    // The closing record names a vertex three places back: there are only three.
    const size_t lastControl = body.size() - 8 - 4;
    Bytes tooFar = body;
    tooFar[lastControl + 1] |= kStreamReference2 >> 8;
    tooFar.insert(tooFar.begin() + lastControl + 4, 3);
    wq5test::SetU32(tooFar, 4, static_cast<uint32_t>(tooFar.size()));
    wq5test::SetU32(tooFar, 24, LoadU32(body.data() + 24) + 1);
    wq5test::SetU32(tooFar, 28, LoadU32(body.data() + 28) + 1);
    ObjectBody read;
    EXPECT_FALSE(ReadObjectBody(tooFar.data(), tooFar.size(), &read));
    Bytes justRight = tooFar;
    justRight[lastControl + 4] = 2;
    EXPECT_TRUE(ReadObjectBody(justRight.data(), justRight.size(), &read));

    Bytes selfInstance = wq5test::WriteObjectBody(TwoPartBody());
    // Head, "scene", the list "", "wood.jpg" and its final zero, one point, two materials.
    const uint32_t dataOffset = LoadU32(selfInstance.data() + 20);
    const size_t partRecords = dataOffset + 50 + 6 + 11 + 15 + 40;
    EXPECT_EQ(selfInstance[partRecords + 47], 1) << "the second record is an instance";
    ASSERT_TRUE(ReadObjectBody(selfInstance.data(), selfInstance.size(), &read));
    selfInstance[partRecords + 47 + 49] = 1; // the instance names itself
    EXPECT_FALSE(ReadObjectBody(selfInstance.data(), selfInstance.size(), &read));
}

TEST(ObjectContainer, UnpacksStoredAndCompressedBodiesWithinTheirSize) {
    const Bytes body = wq5test::WriteObjectBody(TwoPartBody());
    std::vector<BYTE> out;
    for (bool compressed : {false, true}) {
        const Bytes file = wq5test::WriteObjectContainer(body, compressed);
        ASSERT_TRUE(IsObjectContainerData(file.data(), static_cast<DWORD>(file.size())));
        ASSERT_TRUE(UnpackObjectContainer(file.data(), file.size(), &out)) << compressed;
        EXPECT_EQ(out, body) << compressed;
    }
    // A stored body followed by more bytes than the header announces is cut at the announced size.
    Bytes longer = wq5test::WriteObjectContainer(body, false);
    longer.resize(longer.size() + 1000, 0xEE);
    ASSERT_TRUE(UnpackObjectContainer(longer.data(), longer.size(), &out));
    EXPECT_EQ(out.size(), body.size() + 40);
    // An announced size far beyond what the stream holds allocates only what inflates.
    Bytes huge = wq5test::WriteObjectContainer(body, true);
    wq5test::SetU32(huge, 16, 0xFFFFFFFF);
    ASSERT_TRUE(UnpackObjectContainer(huge.data(), huge.size(), &out));
    EXPECT_EQ(out, body);
    EXPECT_LT(out.capacity(), size_t{1} << 20);
    // A cut stream or one cut short by its announced size.
    Bytes cut = wq5test::WriteObjectContainer(body, true);
    cut.resize(cut.size() - 10);
    EXPECT_FALSE(UnpackObjectContainer(cut.data(), cut.size(), &out));
    Bytes limited = wq5test::WriteObjectContainer(body, true);
    wq5test::SetU32(limited, 16, 100);
    ASSERT_TRUE(UnpackObjectContainer(limited.data(), limited.size(), &out));
    EXPECT_EQ(out.size(), 100u);
    ObjectBody read;
    EXPECT_FALSE(ReadObjectBody(out.data(), out.size(), &read)) << "the body's own length passes the buffer";
    // The body's start must lie inside the file.
    Bytes badStart = wq5test::WriteObjectContainer(body, false);
    wq5test::SetU32(badStart, 8, static_cast<uint32_t>(badStart.size() + 1));
    EXPECT_FALSE(IsObjectContainerData(badStart.data(), static_cast<DWORD>(badStart.size())));
    EXPECT_FALSE(UnpackObjectContainer(badStart.data(), badStart.size(), &out));
}

} // namespace
