// Objects written into P3D files and read back: a textured cube whose texture exists only inside
// the file, the structure of the file, damaged and refused files, and the statistics of the file.
#include "formats/p3d/p3d_statistics.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/formats/p3d/codec/p3d_codec_fixture.h"
#include "tests/support/temp_dir.h"

#include "formats/codec/digests.h"
#include "formats/codec/jpeg2000.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace p3dcodec;
using p3dtest::Bytes;

// Serves as the name given to the texture, the name expected in its record and the name looked up
// in the engine after decoding.
constexpr const char* kTextureName = "WOOD.PNG";
constexpr UINT kSide = 64;

// WriteCube sets up a scene, notes what the engine holds for it and returns the file; the tests
// then decode, scan or damage these bytes and compare with the noted members. The notes have to be
// taken before EncodeAlone, since the scene does not outlive that call. The tests therefore
// release what they get from decoding, but not the scene they wrote.
class P3DRoundTrip : public P3DCodecTest {
protected:
    // Writes a cube with a red material and a 64 x 64 colour texture, and remembers what the
    // decoder must give back; the engine is restarted afterwards, so the texture exists nowhere
    // but in the file.
    Bytes WriteCube(bool transparentTexels, P3DWriteParams* params = nullptr) {
        pixels_ = NoisePixels(kSide, kSide, transparentTexels);
        Texture_* texture = NamedTexture(kTextureName, kSide, kSide, pixels_);
        // Read back from the engine and not taken from `pixels_`, because the engine may change a
        // texel on the way in: opaque black, for one, gets alpha 254.
        texels_ = wq5test::Texels32(texture);
        Material_* material = ColoredMaterial(0.8f, 0.25f, 0.1f, texture);
        diffuse_ = material->baseDiffuse;
        Model_* model = Cube(material);
        triangles_ = wq5test::ModelTriangles(*model);
        model->GetBoundingBox(&boxMin_, &boxMax_);
        // Object, model, material and texture are handed over here, so this method releases none
        // of them.
        return EncodeAlone(Place(model, 5.0f), model, material, texture, params);
    }

    // `pixels_` is what was asked for and `texels_` what the engine made of it; comparisons go
    // against `texels_`.
    std::vector<uint32_t> pixels_, texels_;
    D3DCOLORVALUE diffuse_{};
    std::vector<wq5test::TriangleKey> triangles_;
    D3DXVECTOR3 boxMin_{}, boxMax_{};
};

TEST_F(P3DRoundTrip, TexturedCubeComesBackFromTheFileAlone) {
    wq5test::TempDir dir;
    const Bytes file = WriteCube(true);
    const std::string path = (dir.path() / "cube.z3q").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

    qornVector<Object_*> objects;
    DWORD timeLow = 0, timeHigh = 0;
    // The list of accepted formats ends with a null pointer, not with a count.
    const GUID* accepted[] = {&kP3DFormatObjectConversion, nullptr};
    P3DDecodeReport report;
    ASSERT_EQ(P3DLoadObjects(path.c_str(), &objects, &timeLow, &timeHigh, accepted, &report), S_OK);
    EXPECT_TRUE(report.whole);
    // The file time comes in two halves; joining them with OR asks that at least one is not zero.
    EXPECT_NE(timeLow | timeHigh, 0u);
    ASSERT_EQ(objects.Size(), 1u);
    Object_* object = objects.At(0);
    Model_* model = object->model;

    // The box within one quantisation step of 12 bits over the widened box; every corner within
    // two (predicted vertices code half-size residuals).
    const auto triangles = wq5test::ModelTriangles(*model);
    ASSERT_EQ(triangles.size(), 12u);
    // Worked out for the cube of edge 2: widened by 2/128 it spans 2.03125, and 12 bits give 4095
    // steps, so one step is about 0.0005. The 12 is the default XYZBitCnt; with another default
    // this line has to change as well.
    const float step = 2.0f * (1.0f + 2.0f / 128.0f) / 4095.0f;
    // Corners may be off by two steps, about 0.001, while the box below is held to one.
    EXPECT_TRUE(SameTriangles(triangles, triangles_, 2 * step));
    D3DXVECTOR3 boxMin, boxMax;
    model->GetBoundingBox(&boxMin, &boxMax);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(boxMin[axis], boxMin_[axis], step);
        EXPECT_NEAR(boxMax[axis], boxMax_[axis], step);
    }
    // Placed where it was.
    D3DXMATRIX world;
    ASSERT_EQ(ObjectGetRawTransform(object, &world), S_OK);
    // Compared exactly: the placement is not quantised as the corners are.
    EXPECT_EQ(world._41, 5.0f);

    // Colours within 1/255, texels identical.
    Material_* material = object->GetPartMaterial(0, nullptr);
    ASSERT_NE(material, nullptr);
    // The tolerance is one whole 8-bit step, so it holds whichever way a colour is rounded: 0.25 *
    // 255 = 63.75 becomes 63 or 64, which is off by about 0.003 or 0.001, both below 0.0039.
    EXPECT_NEAR(material->baseDiffuse.r, diffuse_.r, 1.0f / 255);
    EXPECT_NEAR(material->baseDiffuse.g, diffuse_.g, 1.0f / 255);
    EXPECT_NEAR(material->baseDiffuse.b, diffuse_.b, 1.0f / 255);
    ASSERT_NE(material->colorTexture, nullptr);
    // An exact comparison is possible because the texture went through PNG, which loses nothing. A
    // JPEG would need the error measure used in the next test.
    EXPECT_EQ(wq5test::Texels32(material->colorTexture), texels_);
    // GetPartMaterial returns a reference of its own, so the material is released apart from the
    // objects.
    QVReleaseMaterial(&material);
    ReleaseObjectList(&objects);

    // The texture has transparent texels: it is stored losslessly as PNG.
    const auto textures = RecordsOfType(file, RecTexture);
    ASSERT_EQ(textures.size(), 1u);
    P3DTextureRecord texture;
    ASSERT_TRUE(ParseP3DTextureRecord(
        RecTexture, P3DCursor(textures[0].payload.data(), textures[0].payload.size()), &texture));
    EXPECT_EQ(texture.name, kTextureName);
    ASSERT_GE(texture.image.Size(), 8u);
    // The hex escape ends at the P, which is no hex digit, so the literal holds the four bytes
    // that open a PNG signature.
    EXPECT_EQ(std::memcmp(texture.image.Here(), "\x89PNG", 4), 0);
}

TEST_F(P3DRoundTrip, OpaqueNoiseIsEmbeddedAsJpeg) {
    // No transparent texels this time, which is what lets the encoder choose a lossy format
    // without alpha.
    const Bytes file = WriteCube(false);
    const auto textures = RecordsOfType(file, RecTexture);
    ASSERT_EQ(textures.size(), 1u);
    P3DTextureRecord texture;
    ASSERT_TRUE(ParseP3DTextureRecord(
        RecTexture, P3DCursor(textures[0].payload.data(), textures[0].payload.size()), &texture));
    ASSERT_GE(texture.image.Size(), 2u);
    // FF D8 is the marker that starts a JPEG stream.
    EXPECT_EQ(texture.image.Here()[0], 0xFF);
    EXPECT_EQ(texture.image.Here()[1], 0xD8);

    Decoded decoded;
    Decode(file, &decoded);
    ASSERT_EQ(decoded.result, S_OK);
    ASSERT_EQ(decoded.objects.size(), 1u);
    Material_* material = decoded.objects[0]->GetPartMaterial(0, nullptr);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->colorTexture, nullptr);
    const std::vector<uint32_t> back = wq5test::Texels32(material->colorTexture);
    ASSERT_EQ(back.size(), texels_.size());
    // Lossy, but the same picture: the mean channel error of noise at the default quality stays
    // well below a quarter of the range.
    double error = 0;
    // Adds up the absolute differences of the three colour channels; the alpha in the top byte is
    // left out, as JPEG has none. The casts to int matter, because an unsigned difference would
    // wrap instead of going negative.
    for (size_t i = 0; i < back.size(); ++i)
        for (int shift : {0, 8, 16})
            error += std::abs(static_cast<int>((back[i] >> shift) & 0xFF) -
                              static_cast<int>((texels_[i] >> shift) & 0xFF));
    // 64 x 64 texels with three channels make 12288 samples, so the summed error has to stay below
    // 786432.
    EXPECT_LT(error / (back.size() * 3.0), 64.0);
    QVReleaseMaterial(&material);
}

// A texture embedded as JPEG-2000 is made through the temporary blob loader and is known to the
// engine under its record name afterwards.
TEST_F(P3DRoundTrip, Jpeg2000TexturesComeThroughTheBlobLoader) {
    P3DWriteParams params;
    InitP3DWriteParams(&params);
    // This switch needs no bit: `valid` is still 0 after the init call, and a JPEG-2000 record is
    // expected all the same.
    params.jpeg2000 = 1;
    const Bytes file = WriteCube(false, &params);
    const auto textures = RecordsOfType(file, RecTexture);
    ASSERT_EQ(textures.size(), 1u);
    P3DTextureRecord texture;
    ASSERT_TRUE(ParseP3DTextureRecord(
        RecTexture, P3DCursor(textures[0].payload.data(), textures[0].payload.size()), &texture));
    UINT width = 0, height = 0;
    // Getting a size at all shows that the embedded bytes have a JPEG-2000 header.
    ASSERT_TRUE(GetJpeg2000ImageSize(texture.image.Here(), texture.image.Size(), &width, &height));
    EXPECT_EQ(width, kSide);

    P3DStatistics stats{};
    ASSERT_EQ(P3DScanStatistics(file.data(), file.size(), kP3DSystemFormats, &stats), S_OK);
    ASSERT_EQ(stats.textureCount, 1);
    EXPECT_EQ(stats.textures[0].format, kP3DJpeg2000Format);
    P3DFreeStatistics(&stats);

    // The codec puts its blob loader into this slot. It is declared outside the block below so
    // that it can be looked at once the codec is gone.
    CTempBlobLoader* shared = nullptr;
    {
        CP3DReadCodec codec(&shared);
        ASSERT_TRUE(codec.Decode(file.data(), file.size(), nullptr, nullptr, kP3DSystemFormats));
        ASSERT_EQ(codec.Textures().size(), 1u);
        // Exactly the pixels the code stream decodes to (opaque black carries the engine's colour-key
        // mark, alpha 254).
        const std::vector<uint32_t> texels = wq5test::Texels32(codec.Textures()[0]);
        Jpeg2000ArgbImage decoded;
        // The reference is decoded here straight from the record, past the engine, so the
        // comparison tests the path through the blob loader and not the loss in the compression.
        ASSERT_TRUE(DecodeJpeg2000Pixels(texture.image.Here(), texture.image.Size(), &decoded));
        ASSERT_EQ(texels.size(), size_t{decoded.width} * decoded.height);
        size_t differ = 0, first = texels.size();
        for (size_t i = 0; i < texels.size(); ++i) {
            uint32_t want;
            // Copies four bytes into a 32-bit value in memory order, which avoids reading a byte
            // array through a pointer of another type.
            std::memcpy(&want, decoded.pixels.data() + 4 * i, 4);
            if (want == 0xFF000000u) want = 0xFE000000u;
            // Differences are counted and the first one is kept, so a broken picture gives one
            // message and not up to 4096.
            if (texels[i] != want) {
                if (first == texels.size()) first = i;
                ++differ;
            }
        }
        // `first` equals the texel count when nothing differs and would then be out of range. The
        // message is built only if the check fails, and in that case `first` is a real index.
        EXPECT_EQ(differ, 0u) << "first at " << first << ": " << std::hex << texels[first];
        Texture_* again = nullptr;
        ASSERT_EQ(LoadTexture(kTextureName, nullptr, &again), S_OK);
        // The same pointer, not merely an equal picture: the engine finds the texture by name and
        // does not load it again. This has to run while the codec still holds the texture.
        EXPECT_EQ(again, codec.Textures()[0]);
        QVReleaseTexture(&again);
    }
    // The shared slot keeps the blob loader for the next codec; it answers for no name now.
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->Registered());
    Texture_* none = nullptr;
    // The loader is still registered and gets asked, so an unknown name must fail cleanly and not
    // return the texture of the last decode.
    EXPECT_TRUE(FAILED(LoadTexture("NOT THERE.PNG", nullptr, &none)));
    // The slot holds a reference that outlives the codec and falls to the test to release.
    shared->Release();
}

TEST_F(P3DRoundTrip, FileStructureIsTheFormatsSum) {
    const Bytes file = WriteCube(true);
    const p3dtest::ReadBack back = p3dtest::Read(file);
    ASSERT_EQ(back.check, P3DHeaderCheck::kOk);
    EXPECT_TRUE(back.whole);
    EXPECT_EQ(p3dtest::Get32(file, 16), 3u);
    EXPECT_EQ(p3dtest::Get32(file, 20), 1u);
    // Starts with the fixed parts: file header, header of the end chunk and digest, 76 + 20 + 64 =
    // 160 bytes. The end chunk is not in `back.chunks`, so its header is added here and not in the
    // loop.
    size_t sum = kP3DFileHeaderSize + kP3DChunkHeaderSize + kP3DDigestSize;
    for (const P3DChunkInfo& chunk : back.chunks) {
        EXPECT_EQ(chunk.state, P3DChunkState::kSound);
        // `storedSize` is the size after compression and does not count the chunk's header.
        sum += kP3DChunkHeaderSize + chunk.header.storedSize;
    }
    EXPECT_EQ(file.size(), sum);
    // The last 64 bytes are the SHA-512 of everything before them.
    Sha512Digest sha;
    sha.Update(file.data(), file.size() - 64);
    BYTE digest[64];
    sha.Final(digest);
    EXPECT_EQ(Bytes(digest, digest + 64), Bytes(file.end() - 64, file.end()));

    // The statistics agree with the file.
    P3DStatistics stats{};
    ASSERT_EQ(P3DScanStatistics(file.data(), file.size(), kP3DSystemFormats, &stats), S_OK);
    EXPECT_EQ(stats.fileSize, file.size());
    // The overhead counts the file header and the chunk headers with that of the end chunk, but
    // not the digest. With two chunks it would be 76 + 20 * 3 = 136. The sum below therefore adds
    // the 64 on its own.
    EXPECT_EQ(stats.overhead, 76 + 20 * (back.chunks.size() + 1));
    size_t stored = 0;
    for (const P3DChunkInfo& chunk : back.chunks)
        stored += chunk.header.storedSize;
    EXPECT_EQ(stats.overhead + stored + 64, file.size());
    ASSERT_EQ(stats.meshCount, 1);
    ASSERT_EQ(stats.textureCount, 1);
    EXPECT_EQ(stats.textures[0].width, kSide);
    EXPECT_EQ(stats.textures[0].height, kSide);
    // PNG, because the cube was written with transparent texels.
    EXPECT_EQ(stats.textures[0].format, Gdiplus::ImageFormatPNG);
    ASSERT_EQ(stats.materialCount, 1);
    EXPECT_EQ(stats.materials[0].materialCount, 1u);
    P3DFreeStatistics(&stats);
}

// Where one byte of a chunk's stored bytes changes, that chunk is lost and the reader says so.
TEST_F(P3DRoundTrip, DamageLosesOnlyWhatItTouches) {
    const Bytes file = WriteCube(true);
    const p3dtest::ReadBack back = p3dtest::Read(file);
    // Finds the chunk with a record of the given type, relying on `records[i]` belonging to
    // `chunks[i]`. The result points into `back`, which must stay alive, and is null if there is
    // no such record.
    auto chunkHolding = [&](DWORD type) -> const P3DChunkInfo* {
        for (size_t i = 0; i < back.chunks.size(); ++i)
            for (const auto& r : back.records[i])
                if (r.type == type) return &back.chunks[i];
        return nullptr;
    };
    const P3DChunkInfo* textureChunk = chunkHolding(RecTexture);
    const P3DChunkInfo* meshChunk = chunkHolding(RecMesh);
    ASSERT_TRUE(textureChunk && meshChunk);

    // The three flags say what must survive, and the last two fields what the report must say
    // about the damage.
    struct Case {
        const char* name;
        Bytes bytes;
        bool objectBack, textureBack, materialsBack;
        DWORD damagedChunks;
        P3DDigestState digest;
    };
    Bytes flippedTexture = file;
    // Flips one bit in the middle of the stored bytes. The chunk's header stays intact, so the
    // reader still knows where the next chunk starts and can go on.
    flippedTexture[textureChunk->offset + kP3DChunkHeaderSize + textureChunk->header.storedSize / 2] ^= 0x40;
    // Ends the file right behind the mesh chunk. What remains is sound, so no chunk counts as
    // damaged, but the materials, the end chunk and the digest are gone.
    const Bytes cutAfterMeshes(
        file.begin(), file.begin() + static_cast<std::ptrdiff_t>(meshChunk->offset + kP3DChunkHeaderSize +
                                                                 meshChunk->header.storedSize));
    Bytes flippedDigest = file;
    // The digest is the last part of the file, so this touches no content: everything comes back
    // and just the digest disagrees.
    flippedDigest.back() ^= 1;
    const std::vector<Case> cases = {
        {"texture chunk", flippedTexture, true, false, true, 1, P3DDigestState::kMismatch},
        {"cut after meshes", cutAfterMeshes, true, false, false, 0, P3DDigestState::kMissing},
        {"digest", flippedDigest, true, true, true, 0, P3DDigestState::kMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded decoded;
        Decode(c.bytes, &decoded);
        // S_FALSE stands for objects that came back from a file that is not whole; a refused file
        // gives E_FAIL instead.
        EXPECT_EQ(decoded.result, S_FALSE);
        EXPECT_FALSE(decoded.report.whole);
        EXPECT_EQ(decoded.report.damagedChunks, c.damagedChunks);
        EXPECT_EQ(decoded.report.digest, c.digest);
        ASSERT_EQ(decoded.objects.size(), c.objectBack ? 1u : 0u);
        // Index 0 exists because every row has `objectBack` set.
        Material_* material = decoded.objects[0]->GetPartMaterial(0, nullptr);
        // The model's own part has no material: the container carries none.
        EXPECT_EQ(material != nullptr, c.materialsBack);
        if (material) {
            // A lost texture leaves the material in place with a null texture. In the row of the
            // cut file there is no material, so its `textureBack` is not looked at.
            EXPECT_EQ(material->colorTexture != nullptr, c.textureBack);
            QVReleaseMaterial(&material);
        }
    }
}

TEST_F(P3DRoundTrip, RefusedFilesGiveNoObjects) {
    const Bytes file = WriteCube(true);
    Bytes firstByte = file;
    firstByte[0] ^= 0xFF;
    // The cube is written under the object conversion format, so a list with just the viewer's
    // format must turn down an otherwise good file.
    const GUID* viewerOnly[] = {&kP3DFormatViewerSave, nullptr};
    // One byte less than the 76 of the file header.
    const Bytes tooShort(file.begin(), file.begin() + 75);
    struct Case {
        const char* name;
        // Pointers, not copies: the byte strings and the GUID list above have to outlive the loop.
        const Bytes* bytes;
        const GUID* const* accepted;
        P3DHeaderCheck check;
    };
    for (const Case& c : {Case{"first byte", &firstByte, kP3DSystemFormats, P3DHeaderCheck::kBadSignature},
                          Case{"format GUID", &file, viewerOnly, P3DHeaderCheck::kFormatNotAccepted},
                          Case{"cut header", &tooShort, kP3DSystemFormats, P3DHeaderCheck::kTooShort}}) {
        SCOPED_TRACE(c.name);
        Decoded decoded;
        Decode(*c.bytes, &decoded, nullptr, c.accepted);
        EXPECT_EQ(decoded.result, E_FAIL);
        EXPECT_EQ(decoded.report.header, c.check);
        EXPECT_TRUE(decoded.objects.empty());
    }

    // Header, end chunk and digest alone: a valid file without objects.
    P3DFileWriter writer(kP3DFormatObjectConversion);
    Bytes empty;
    ASSERT_EQ(writer.Finish(&empty), S_OK);
    // 76 for the header, 20 for the end chunk and 64 for the digest.
    ASSERT_EQ(empty.size(), 160u);
    Decoded decoded;
    Decode(empty, &decoded);
    EXPECT_EQ(decoded.result, S_OK);
    EXPECT_TRUE(decoded.objects.empty());
}

} // namespace

namespace {

// Writes the seed files of the P3D fuzz targets from the encoder (run by hand with WQ5_P3D_SEEDS
// set to the corpus folder).
TEST_F(P3DRoundTrip, DISABLED_WriteFuzzSeeds) {
    const char* root = std::getenv("WQ5_P3D_SEEDS");
    // Has to stop the test here, as a path cannot be built from a null pointer.
    ASSERT_NE(root, nullptr);
    const auto write = [&](const char* name, const Bytes& bytes) {
        // The same bytes go into one folder per target, since each target reads a corpus of its
        // own.
        for (const char* target : {"fuzz_p3d_decoder", "fuzz_p3d_stats", "fuzz_p3d_reader"}) {
            const std::filesystem::path dir = std::filesystem::path(root) / target;
            std::filesystem::create_directories(dir);
            std::ofstream(dir / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    };
    p3dtest::FixSeams();
    // A textured cube, its texture small enough to keep the seed small.
    Texture_* texture = NamedTexture("SEED.PNG", 8, 8, NoisePixels(8, 8, true));
    Material_* material = ColoredMaterial(0.5f, 0.5f, 0.5f, texture);
    Model_* model = Cube(material);
    // One point, so that slot 0 can take the light set below.
    model->points.resize(1);
    LightDesc desc;
    InitLightDesc(&desc);
    Light_* light = nullptr;
    CreateLight(&desc, &light);
    // The null in the middle gives the seed a gap in its object slots. The first object carries a
    // light and the third the face planes, so one small file covers several optional parts.
    Object_* objects[3] = {Place(model), nullptr, Place(model, 4)};
    ObjectSetLight(objects[0], 0, light);
    const D3DXPLANE plane(0, 0, 1, 1);
    ObjectSetPrimaryFacePlane(objects[2], 0, 1, &plane, 1);
    ObjectSetSecondaryFacePlane(objects[2], 0, 1, &plane);
    write("encoder_cube", Encode({objects[0], objects[1], objects[2]}));

    P3DWriteParams params;
    InitP3DWriteParams(&params);
    // The second seed covers the data at file level. The threshold bit is set without a value, so
    // the default of 3 from the init call applies.
    params.valid = kP3DValidCurrentViewing | kP3DValidLightSets | kP3DValidLightBufferOptions |
                   kP3DValidValueList | kP3DValidGeoSizeThreshold;
    params.hasCurrentViewing = 1;
    params.currentViewing.fieldOfView = 0.7f;
    const std::vector<LightList> sets = {{light}};
    // The lists, options, values and table entry are passed by pointer and must stay alive until
    // the Encode call below.
    params.lightSets = &sets;
    LightBufOptions options;
    InitLightBufOptions(&options);
    params.lightBufferOptions = &options;
    const uint32_t values[2] = {1, 2};
    params.valueCount = 2;
    params.values = values;
    P3DTableEntry36 entry36{};
    entry36.material = material;
    params.entry36Count = 1;
    params.entries36 = &entry36;
    params.TextureHideOpts = 2;
    write("encoder_options", Encode({objects[0]}, &params));
    // The array has a null in the middle, hence the check.
    for (Object_* o : objects)
        if (o) QVReleaseObject(&o);
    QVReleaseLight(&light);
    QVReleaseModel(&model);
    QVReleaseMaterial(&material);
    QVReleaseTexture(&texture);
}

} // namespace
