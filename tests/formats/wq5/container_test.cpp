// Writing containers: the bytes of header, body and record section, the round trip through the
// project's own importer and the console converter, and the failures that write no file.
#include "tests/formats/wq5/wq5_fixture.h"

#include "engine/scene/model_api.h"
#include "formats/importers/model_loader.h"
#include "formats/wq5/object_block.h"
#include "platform/testing/seams.h"
#include "platform/win32/files.h"

#include <cmath>
#include <fstream>

namespace {

using namespace wq5c;

// The record section of a body: (type, payload) pairs up to and with the end record.
std::vector<std::pair<uint32_t, Bytes>> Records(const Bytes& body) {
    std::vector<std::pair<uint32_t, Bytes>> out;
    // Bytes 28 and 32 of the body hold the section's offset, counted from the body's own start,
    // and its length. Pass the unpacked body, not the file: these loads read straight from memory
    // and need at least 36 bytes.
    size_t at = LoadU32(body.data() + 28);
    const size_t end = at + LoadU32(body.data() + 32);
    EXPECT_EQ(end, body.size()) << "the record section runs to the end of the block";
    // Length ends the walk, not type 0, so a record placed after the end record would be listed
    // too and upset the counts the tests expect.
    while (at + 8 <= end) {
        const uint32_t type = LoadU32(body.data() + at), size = LoadU32(body.data() + at + 4);
        // Leaving early keeps the copy below inside the body; at then stops short of end, so a cut
        // record fails the check after the loop.
        if (size > end - at - 8) break;
        out.emplace_back(type, Bytes(body.begin() + at + 8, body.begin() + at + 8 + size));
        at += 8 + size;
    }
    EXPECT_EQ(at, end);
    return out;
}

TEST_F(ContainerTest, HeaderBodyAndRecordSectionOfATexturedCube) {
    const auto path = dir.path() / "cube.wq5";
    ASSERT_EQ(Write(path, {Place(TexturedCube(), 5, 0, 0)}), S_OK);
    const Bytes file = FileBytes(path);
    ASSERT_GT(file.size(), 40u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "wq5!");
    EXPECT_EQ(LoadU32(file.data() + 4), 0u);
    EXPECT_EQ(LoadU32(file.data() + 8), 40u);
    EXPECT_EQ(LoadU32(file.data() + 12), 1u) << "the body is compressed";
    const Bytes body = BodyOf(file);
    // This field counts the unpacked body plus the 40 header bytes, so with a compressed body it
    // does not give the length of the file on disk.
    ASSERT_EQ(LoadU32(file.data() + 16), body.size() + 40);
    EXPECT_EQ(std::string(body.begin(), body.begin() + 4), "WQ51");
    EXPECT_EQ(LoadU32(body.data() + 4), body.size());
    EXPECT_EQ(LoadU32(body.data() + 8), 1u);
    EXPECT_EQ(LoadU32(body.data() + 12), 0u) << "no preview";
    // Byte 20 of the body leads to the head, and the positions below count from there. Some, such
    // as 30 and 34, are not multiples of four, so they are read with the Load helpers and not
    // through pointer casts.
    const uint8_t* head = body.data() + LoadU32(body.data() + 20);
    // Six sides of two triangles: three textured, three plain; sides may be instances, and their
    // vertices and faces count with them.
    EXPECT_EQ(LoadU32(head + 34), 12u);
    // Six sides with four corners each give 24: corners that meet at an edge of the cube are not
    // shared between sides.
    EXPECT_EQ(LoadU32(head + 30), 24u);
    EXPECT_EQ(LoadU16(head + 44), 2u) << "two materials";
    EXPECT_EQ(LoadU16(head + 46), 1u) << "one texture name";
    EXPECT_EQ(LoadU16(head + 48), 6u);
    // The box is centred on the origin.
    float box[6];
    std::memcpy(box, head, sizeof box);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(box[k], -1.0f, 1e-5f);
        EXPECT_NEAR(box[3 + k], 1.0f, 1e-5f);
    }
    const auto records = Records(body);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, 256u);
    const Bytes& table = records[0].second;
    // An entry starts with eight bytes: two 16-bit values and the image's length. This check comes
    // first because the loads and the subtraction of 8 below need them present.
    ASSERT_GE(table.size(), 8u);
    EXPECT_EQ(LoadU16(table.data()), 1u);
    EXPECT_EQ(LoadU16(table.data() + 2), 0u) << "texture index";
    EXPECT_EQ(LoadU32(table.data() + 4), table.size() - 8);
    EXPECT_EQ(records[1].first, 0u);
    EXPECT_TRUE(records[1].second.empty());
}

TEST_F(ContainerTest, WithoutAnimationTexturesOrExtrasTheRecordSectionIsTheEndRecord) {
    Material_* plain = ColouredMaterial(0.5f, 0.5f, 0.5f);
    const auto path = dir.path() / "plain.wq5";
    ASSERT_EQ(Write(path, {Place(QuadModel(CubeSides(), {{6, plain}}))}), S_OK);
    const Bytes body = BodyOf(FileBytes(path));
    ASSERT_GE(body.size(), 48u);
    // An end record is a type and a size, both zero, with no payload: eight bytes. With nothing
    // before it, the section begins eight bytes before the end of the body.
    EXPECT_EQ(LoadU32(body.data() + 32), 8u);
    EXPECT_EQ(LoadU32(body.data() + 28), body.size() - 8);
    EXPECT_EQ(Bytes(body.end() - 8, body.end()), Bytes(8, 0));

    // Extra records go after the table, before a new end record.
    const Bytes extra = {7, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'};
    // The extra bytes arrive already framed: type 7, size 2, then 'h' and 'i'. The writer puts its
    // own end record behind them, so callers do not supply one.
    ASSERT_EQ(Write(path, {Place(QuadModel(CubeSides(), {{6, plain}}))}, TRUE, extra), S_OK);
    const auto records = Records(BodyOf(FileBytes(path)));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, 7u);
    EXPECT_EQ(records[0].second, Bytes({'h', 'i'}));
}

TEST_F(ContainerTest, ReadsBackThroughTheImporter) {
    const auto path = dir.path() / "cube.wq5";
    ASSERT_EQ(Write(path, {Place(TexturedCube(), 5, 0, 0)}), S_OK);
    const Bytes body = BodyOf(FileBytes(path));
    const auto records = Records(body);
    ASSERT_FALSE(records.empty());
    // Skips the entry's eight leading bytes to leave the image. It is a copy taken from the file,
    // so it outlives the restart below and can be compared with what the importer hands out.
    const Bytes tableImage(records[0].second.begin() + 8, records[0].second.end());
    // Nothing of the written scene stays cached; the texture can only come from the table.
    RestartEngine();
    ASSERT_EQ(SetEngineOption(kLoaderKindTexture, 1), S_OK);
    Model_* model = nullptr;
    ASSERT_EQ(LoadModelEx(path.string().c_str(), 0, 0, 0, &model, 1, 1), S_OK);
    ASSERT_NE(model, nullptr);
    const auto triangles = wq5test::ModelTriangles(*model);
    EXPECT_EQ(triangles.size(), 12u);
    D3DXVECTOR3 minimum, maximum;
    ASSERT_EQ(ModelGetBoundingBox(model, &minimum, &maximum), S_OK);
    // One step of a coordinate when the cube's width of 2 is split into 32767 parts, about
    // 0.00006. Positions are expected back to within such a step, not exactly.
    const float step = 2.0f / 32767.0f;
    for (float v : {minimum.x, minimum.y, minimum.z})
        EXPECT_NEAR(v, -1.0f, step);
    for (float v : {maximum.x, maximum.y, maximum.z})
        EXPECT_NEAR(v, 1.0f, step);
    // The order of the parts is left open; the two flags make sure that both branches of the loop
    // ran, since either could otherwise be skipped without a failure.
    bool sawTexture = false, sawPlain = false;
    for (int32_t p = 0; p < model->PartCount(); ++p) {
        Material_* m = model->GetPartMaterial(p);
        ASSERT_NE(m, nullptr);
        if (m->colorTexture) {
            sawTexture = true;
            DWORD size = 0;
            const BYTE* data = nullptr;
            ASSERT_EQ(GetTextureSourceData(m->colorTexture, &size, &data, nullptr), S_OK);
            EXPECT_EQ(Bytes(data, data + size), tableImage);
        } else {
            sawPlain = true;
            const D3DCOLORVALUE& d = m->d3dMaterial.Diffuse;
            EXPECT_NEAR(d.r, 0.2f, 1.0f / 255);
            EXPECT_NEAR(d.g, 0.6f, 1.0f / 255);
            EXPECT_NEAR(d.b, 0.8f, 1.0f / 255);
        }
        QVReleaseMaterial(&m);
    }
    EXPECT_TRUE(sawTexture);
    EXPECT_TRUE(sawPlain);
    QVReleaseModel(&model);
}

TEST_F(ContainerTest, TheConsoleConverterTurnsAContainerIntoAnObjectFile) {
    const auto path = dir.path() / "cube.wq5";
    ASSERT_EQ(Write(path, {Place(TexturedCube())}), S_OK);
    const auto target = dir.path() / "cube.z3q";
    const std::string log = (dir.path() / "log.txt").string();
    // Standard output goes to the log first and the error stream then follows it there; in the
    // other order errors would miss the file. If the exit status is not zero, the log becomes the
    // failure message.
    ASSERT_EQ(std::system((std::string(WQ5_CONVERT_OBJECT) + " " + path.string() + " " + target.string() +
                           " >" + log + " 2>&1")
                              .c_str()),
              0)
        << wq5test::ReadFileBytes(log);
    const std::string listing = (dir.path() / "listing.txt").string();
    EXPECT_EQ(std::system((std::string(WQ5_P3DDUMP) + " " + target.string() + " >" + listing).c_str()), 0);
    const std::string text = wq5test::ReadFileBytes(listing);
    EXPECT_NE(text.find("RecMesh"), std::string::npos) << text;
    EXPECT_NE(text.find("RecTexture"), std::string::npos) << text;
    EXPECT_NE(text.find("whole"), std::string::npos) << text;
}

TEST_F(ContainerTest, ABodyThatDeflateCannotShrinkIsStoredRaw) {
    Bytes body(100);
    uint32_t seed = 99;
    for (uint8_t& b : body) {
        // A fixed seed gives the same bytes on each run. The byte comes from the top of the state
        // because the low bits of such a generator repeat after few steps, which would give
        // deflate patterns to shorten.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    const auto path = dir.path() / "raw.wq5";
    const FILETIME time{0x11223344, 0x55667788};
    // The return value is the length of the body, 100, and not of the file, which has 40 bytes
    // more.
    ASSERT_EQ(WriteContainerFile(path.string().c_str(), body.data(), 100, time), 100u);
    const Bytes file = FileBytes(path);
    ASSERT_EQ(file.size(), 140u);
    EXPECT_EQ(LoadU32(file.data() + 12), 0u);
    EXPECT_EQ(LoadU32(file.data() + 16), 140u);
    EXPECT_EQ(LoadU32(file.data() + 20), 0x11223344u);
    EXPECT_EQ(LoadU32(file.data() + 24), 0x55667788u);
    EXPECT_EQ(Bytes(file.begin() + 28, file.begin() + 40), Bytes(12, 0));
    EXPECT_EQ(Bytes(file.begin() + 40, file.end()), body);
    EXPECT_EQ(WriteContainerFile(path.string().c_str(), body.data(), 0, time), 0u);
    EXPECT_EQ(WriteContainerFile(path.string().c_str(), nullptr, 100, time), 0u);
}

TEST_F(ContainerTest, TheSaveTimeComesFromTheSystemClock) {
    // The clock has to be set before the write that reads it. The 64-bit value is split, with its
    // low half at byte 20 and its high half at byte 24.
    platform::testing::SetSystemTime(0x0123456789ABCDEFull);
    const auto path = dir.path() / "cube.wq5";
    ASSERT_EQ(Write(path, {Place(TexturedCube())}), S_OK);
    const Bytes file = FileBytes(path);
    EXPECT_EQ(LoadU32(file.data() + 20), 0x89ABCDEFu);
    EXPECT_EQ(LoadU32(file.data() + 24), 0x01234567u);
}

TEST_F(ContainerTest, FailuresWriteNoFileAndReportNoSuccess) {
    const auto path = dir.path() / "kept.wq5";
    // The target exists beforehand, so that the check after the three failed writes can tell an
    // untouched file from one that was emptied or replaced.
    std::ofstream(path, std::ios::binary) << "existing";
    // Every model created as-is.
    Material_* plain = ColouredMaterial(0.5f, 0.5f, 0.5f);
    Object_* asIs = Place(QuadModel(CubeSides(), {{6, plain}}, 1));
    EXPECT_EQ(Write(path, {asIs}), E_ACCESSDENIED);
    // No geometry at all.
    auto* empty = new Model_();
    Object_* nothing = nullptr;
    ASSERT_EQ(CreateObject(empty, &nothing, nullptr), S_OK);
    QVReleaseModel(&empty);
    EXPECT_EQ(Write(path, {nothing}), E_FAIL);
    QVReleaseObject(&nothing);
    // A write that fails half-way.
    platform::testing::FailWritesAfter(20);
    EXPECT_EQ(Write(path, {Place(QuadModel(CubeSides(), {{6, plain}}))}), E_FAIL);
    platform::testing::StopFailingWrites();
    EXPECT_EQ(wq5test::ReadFileBytes(path), "existing");
    // A null path or object array with a count.
    EXPECT_EQ(WriteObjectContainer(nullptr, nullptr, nullptr, 0, TRUE, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(WriteObjectContainer(path.string().c_str(), nullptr, nullptr, 1, TRUE, nullptr, 0, nullptr),
              E_INVALIDARG);
    // The block encoder on its own.
    ObjectBlock block;
    EXPECT_EQ(EncodeObjectBlock(nullptr, {}, &block), E_INVALIDARG);
    EXPECT_EQ(EncodeObjectBlock(Place(QuadModel(CubeSides(), {{6, plain}})), {}, nullptr), E_INVALIDARG);
    // The same kind of object with a place for the result succeeds, so the refusal above was due
    // to the null output alone.
    ASSERT_EQ(EncodeObjectBlock(Place(QuadModel(CubeSides(), {{6, plain}})), {}, &block), S_OK);
    ASSERT_GE(block.bytes.size(), 40u);
    EXPECT_EQ(std::string(block.bytes.begin(), block.bytes.begin() + 4), "WQ51");
    // Counts what lies beside kept.wq5 after the failed calls above, including the one cut off in
    // mid-write.
    size_t leftovers = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        leftovers += e.path() != path;
    EXPECT_EQ(leftovers, 0u) << "no temporary file is left behind";
}

} // namespace
