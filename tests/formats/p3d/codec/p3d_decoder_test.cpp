// The read codecs on hand-made files: object slots, the names a file may use, and records that do
// not read.
#include "tests/formats/p3d/codec/p3d_codec_fixture.h"
#include "tests/support/temp_dir.h"

#include <fstream>

namespace {

using namespace p3dcodec;
using p3dtest::Bytes;

class P3DDecoderTest : public P3DCodecTest {
protected:
    // The geometry container of a cube, for hand-made mesh records.
    Bytes CubeContainer() {
        Model_* cube = Cube();
        BYTE* container = nullptr;
        DWORD size = 0;
        EXPECT_EQ(EncodeModelGeometry(cube, 0, 0, 0, 0, &container, &size, nullptr, nullptr), S_OK);
        Bytes out(container, container + size);
        delete[] container;
        QVReleaseModel(&cube);
        return out;
    }
    static Bytes FileOf(const std::vector<const P3DByteBuffer*>& chunks) {
        P3DFileWriter writer(kP3DFormatObjectConversion);
        for (const P3DByteBuffer* c : chunks)
            EXPECT_EQ(writer.WriteChunk(*c), S_OK);
        Bytes file;
        EXPECT_EQ(writer.Finish(&file), S_OK);
        return file;
    }
    static P3DInstance At(DWORD slot) {
        P3DInstance i;
        i.objectSlot = slot;
        return i;
    }
};

TEST_F(P3DDecoderTest, ObjectSlotsMayBeSparse) {
    const Bytes geometry = CubeContainer();
    P3DByteBuffer meshes;
    const P3DInstance instances[2] = {At(0), At(2)};
    AppendP3DMeshRecord(meshes, RecMesh, geometry.data(), static_cast<DWORD>(geometry.size()), instances, 2);
    Decoded decoded;
    Decode(FileOf({&meshes}), &decoded);
    ASSERT_EQ(decoded.result, S_OK);
    ASSERT_EQ(decoded.objects.size(), 3u);
    EXPECT_NE(decoded.objects[0], nullptr);
    EXPECT_EQ(decoded.objects[1], nullptr);
    EXPECT_NE(decoded.objects[2], nullptr);
    EXPECT_EQ(decoded.objects[0]->model, decoded.objects[2]->model);
}

// A model whose geometry does not decode still holds its slots: the array covers every instance,
// and the objects that were made stay at the slots the file gave them.
TEST_F(P3DDecoderTest, SlotsOfModelsThatDidNotDecodeStayCounted) {
    const Bytes geometry = CubeContainer();
    const Bytes broken = {'j', 'u', 'n', 'k'};
    P3DByteBuffer meshes;
    const P3DInstance good = At(1), lost[2] = {At(0), At(4)};
    AppendP3DMeshRecord(meshes, RecMesh, geometry.data(), static_cast<DWORD>(geometry.size()), &good, 1);
    AppendP3DMeshRecord(meshes, RecMesh, broken.data(), static_cast<DWORD>(broken.size()), lost, 2);
    CP3DReadCodec codec;
    const Bytes file = FileOf({&meshes});
    ASSERT_TRUE(codec.Decode(file.data(), file.size(), nullptr, nullptr, kP3DSystemFormats));
    std::vector<Object_*> objects;
    ASSERT_TRUE(codec.CreateObjects(&objects, false));
    ASSERT_EQ(objects.size(), 5u);
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i] != nullptr, i == 1) << i;
    for (Object_*& o : objects)
        if (o) QVReleaseObject(&o);
}

// Hostile numbers cannot make the reader allocate for them: a huge slot, a model number far away,
// a second instance in one slot.
TEST_F(P3DDecoderTest, HostileNumbersAreBounded) {
    const Bytes geometry = CubeContainer();
    P3DByteBuffer records;
    const P3DInstance instances[3] = {At(1), At(0xFFFFFFF0u), At(1)};
    AppendP3DMeshRecord(records, RecMesh, geometry.data(), static_cast<DWORD>(geometry.size()), instances, 3);
    const size_t data = BeginP3DRecord(records, RecModelData);
    AppendP3DSubRecord(records, 4096, 0xFFFFFFFFu, "x", 1);
    EndP3DRecord(records, data);
    AppendP3DRecord(records, RecAnimation, "\xff\xff\xff\xffQPAN", 8); // names no model
    Decoded decoded;
    Decode(FileOf({&records}), &decoded);
    ASSERT_EQ(decoded.result, S_OK);
    ASSERT_EQ(decoded.objects.size(), 2u);
    EXPECT_NE(decoded.objects[1], nullptr);
    EXPECT_EQ(decoded.report.droppedInstances, 2u);
}

// A model number at the top of the range would wrap the next legacy number onto model 0.
TEST_F(P3DDecoderTest, ModelDataForNumbersOutOfRangeIsRefused) {
    const Bytes geometry = CubeContainer();
    P3DByteBuffer records;
    const size_t data = BeginP3DRecord(records, RecModelData);
    AppendP3DSubRecord(records, 4096, 0xFFFFFFFFu, "x", 1);
    EndP3DRecord(records, data);
    const P3DInstance first[1] = {At(0)};
    AppendP3DMeshRecord(records, RecMesh, geometry.data(), static_cast<DWORD>(geometry.size()), first, 1);
    const P3DInstance second[1] = {At(1)};
    AppendP3DMeshRecord(records, RecLegacyMesh, geometry.data(), static_cast<DWORD>(geometry.size()), second,
                        1);
    Decoded decoded;
    Decode(FileOf({&records}), &decoded);
    ASSERT_EQ(decoded.result, S_OK);
    EXPECT_EQ(decoded.report.refusedRecords, 1u);
    ASSERT_EQ(decoded.objects.size(), 2u);
    ASSERT_NE(decoded.objects[0], nullptr);
    ASSERT_NE(decoded.objects[1], nullptr);
    EXPECT_NE(decoded.objects[0]->model, decoded.objects[1]->model) << "each mesh keeps its own model";
}

// A file's own names resolve inside the file or below its folder, never as paths of their own.
TEST_F(P3DDecoderTest, NamesStayInsideTheFileAndItsFolder) {
    wq5test::TempDir dir;
    const std::string png = wq5test::PngBytes(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF});
    const std::string outside = dir.write("OUTSIDE.PNG", png).string();
    dir.write("MODELS/TEX/LOCAL.PNG", png);
    const std::string modelPath = (dir.path() / "MODELS" / "scene.z3q").string();

    struct Case {
        std::string name;
        bool textureMade;
        DWORD refused;
    };
    const std::vector<Case> cases = {
        {outside, false, 1},           // absolute
        {"..\\OUTSIDE.PNG", false, 1}, // climbs out
        {"\\\\localhost\\share\\X.PNG", false, 1},
        {"C:OUTSIDE.PNG", false, 1},
        {"TEX\\LOCAL.PNG", true, 0}, // below the file's folder
        {"TEX/MISSING.PNG", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A texture record without image bytes: only the name can give a texture.
        P3DByteBuffer textures;
        AppendP3DTextureRecord(textures, RecTexture, 0, c.name, nullptr, 0);
        const Bytes file = FileOf({&textures});
        CP3DReadCodec codec;
        codec.SetFilePath(modelPath);
        ASSERT_TRUE(codec.Decode(file.data(), file.size(), nullptr, nullptr, kP3DSystemFormats));
        EXPECT_EQ(codec.Textures().size(), c.textureMade ? 1u : 0u);
        EXPECT_EQ(codec.Report().refusedNames, c.refused);
    }
}

// Embedded bytes are used when the name finds nothing, and a drop-out record belongs only to the
// next mesh record of type 5 or 8.
TEST_F(P3DDecoderTest, TextureBytesAndRecordsThatDoNotRead) {
    const std::string png = wq5test::PngBytes(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF});
    const Bytes geometry = CubeContainer();
    P3DByteBuffer records;
    AppendP3DTextureRecord(records, RecTexture, kP3DTextureNoEmbed, "EMBEDDED.PNG",
                           reinterpret_cast<const BYTE*>(png.data()), png.size());
    AppendP3DTextureRecord(records, RecTexture, 0, "BROKEN.PNG", reinterpret_cast<const BYTE*>("junk"), 4);
    AppendP3DRecord(records, RecDropOutData, "\x05\x00\x00\x00", 4); // not a drop-out stream
    const P3DInstance one = At(0);
    AppendP3DMeshRecord(records, RecLegacyMesh, geometry.data(), static_cast<DWORD>(geometry.size()), &one,
                        1);
    AppendP3DMeshRecord(records, RecMesh, geometry.data(), static_cast<DWORD>(geometry.size()), &one, 1);
    AppendP3DRecord(records, RecValueList, "abc", 3); // not a multiple of 4
    AppendP3DRecord(records, RecMaterialEntries36, "\x01\x00", 2);
    CP3DReadCodec codec;
    const Bytes file = FileOf({&records});
    ASSERT_TRUE(codec.Decode(file.data(), file.size(), nullptr, nullptr, kP3DSystemFormats));
    ASSERT_EQ(codec.Textures().size(), 1u);
    BYTE noEmbed = 0;
    GetTextureNoEmbed(codec.Textures()[0], &noEmbed);
    EXPECT_EQ(noEmbed, 1);
    EXPECT_TRUE(codec.ValueList().empty());
    EXPECT_EQ(codec.Entries36(), nullptr);
    // The legacy mesh went to a model entry of its own; the type 8 record took number 0. The
    // bad drop-out data made neither fail: it was kept away from the legacy record and refused
    // by the geometry decoder as no stream for the other.
    EXPECT_EQ(codec.Models().size(), 2u);
    std::vector<Object_*> objects;
    ASSERT_TRUE(codec.CreateObjects(&objects, false));
    ASSERT_EQ(objects.size(), 1u); // both instances name slot 0: the first keeps it
    EXPECT_EQ(codec.Report().droppedInstances, 1u);
    for (Object_*& o : objects)
        if (o) QVReleaseObject(&o);
    EXPECT_FALSE(codec.CreateObjects(&objects, false)); // once only
}

} // namespace
