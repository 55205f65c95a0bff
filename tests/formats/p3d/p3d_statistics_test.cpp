// The statistics scan against a file written here with meshes (real geometry containers), model
// data, material arrays, animations, textures and the records the scan passes over.
#include "engine/geometry/geometry_decoder.h"
#include "engine/geometry/geometry_encoder.h"
#include "formats/codec/jpeg2000.h"
#include "formats/p3d/p3d_statistics.h"
#include "tests/engine/geometry/geometry_fixture.h"
#include "tests/formats/p3d/p3d_fixture.h"
#include "tests/platform/gdiplus/support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using namespace p3dtest;

namespace {

// A textured grid encoded into a QPGY container with one block.
Bytes GridContainer(IDirect3DDevice9* device, int columns, int rows) {
    // Five floats per vertex, position and one texture coordinate pair, in the order that
    // D3DFVF_XYZ | D3DFVF_TEX1 lays them out.
    std::vector<std::vector<float>> vertices;
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x)
            vertices.push_back({0.5f * x, 0.25f * y, std::sin(0.7f * x) * std::cos(0.5f * y),
                                static_cast<float>(x) / columns, static_cast<float>(y) / rows});
    std::vector<WORD> indices;
    std::vector<DWORD> attributes;
    // A row has columns + 1 vertices, so with 8 columns the vertex at x = 2, y = 1 is 1 * 9 + 2 =
    // 11.
    const auto at = [&](int x, int y) { return static_cast<WORD>(y * (columns + 1) + x); };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            indices.insert(indices.end(), {at(x, y), at(x, y + 1), at(x + 1, y), at(x + 1, y), at(x, y + 1),
                                           at(x + 1, y + 1)});
            // One attribute per triangle, hence two per cell. With 0 throughout, the mesh has the
            // single part that is passed to the encoder.
            attributes.insert(attributes.end(), {0, 0});
        }
    Com<ID3DXMesh> mesh(geomtest::MakeMesh(device, D3DFVF_XYZ | D3DFVF_TEX1, vertices, indices, attributes));
    GeometryEncoderPart part;
    part.hasMaterial = true;
    part.materialHasColourTexture = true;
    BYTE* block = nullptr;
    DWORD blockSize = 0, firstStripEnd = 0;
    // The null arguments ask for no drop-out data, which is why the block description below has
    // none either.
    EXPECT_EQ(EncodeMeshBlock(0, 0, 0, 1, &part, mesh.get(), 0, true, false, &block, &blockSize, nullptr,
                              nullptr, &firstStripEnd),
              S_OK);
    GeometryBlockBytes bytes{block, blockSize, nullptr, 0};
    BYTE* container = nullptr;
    DWORD size = 0;
    EXPECT_EQ(
        WriteGeometryContainer({}, nullptr, 0, &bytes, 1, firstStripEnd, &container, &size, nullptr, nullptr),
        S_OK);
    Bytes out(container, container + size);
    // The container was written from this array through bytes, so it can be deleted no earlier
    // than here.
    delete[] block;
    delete[] container;
    return out;
}

// A header of 28 bytes, one zero DWORD per entry and filler to give it bulk: Qpma(3, 400) is 28 +
// 12 + 400 = 440 bytes.
Bytes Qpma(DWORD entries, size_t filler) {
    Bytes b = {'Q', 'P', 'M', 'A'};
    for (DWORD v : {1u, 0u, entries, 1u, 0u, 0u})
        PutU32(b, v);
    for (DWORD i = 0; i < entries; ++i)
        PutU32(b, 0);
    const Bytes rest = Compressible(filler);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// The colours are scattered by a fixed multiplier, and the alpha byte is forced to opaque. The
// result depends on the size alone, so a test can call this again to learn how long the embedded
// image is.
Bytes PngImage(int width, int height) {
    std::vector<Gdiplus::ARGB> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(gdiplus_test::FromPixels(width, height, pixels));
    return gdiplus_test::SaveToBytes(*bitmap, u"image/png");
}

Bytes J2kImage(UINT width, UINT height) {
    std::vector<BYTE> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<BYTE>(i * 7);
    // Rows are packed without padding, so the stride is just width * 3.
    Jpeg2000BgrPixels pixels{rgb.data(), static_cast<INT>(width * 3), width, height};
    ImageBytes out;
    EXPECT_TRUE(EncodeJpeg2000Pixels(pixels, 1.0f, &out));
    // Copied out first, because the encoder's buffer has to go back through FreeImageBytes.
    Bytes b(out.data, out.data + out.size);
    FreeImageBytes(out);
    return b;
}

// Frees the scan's arrays even when an ASSERT leaves the test early. The value starts zeroed, so
// the destructor also has something valid to work on when no scan has filled it.
struct Statistics {
    P3DStatistics s{};
    ~Statistics() { P3DFreeStatistics(&s); }
};

class P3DStatisticsTest : public DeviceTest {
protected:
    // The file together with what a scan of it should report. The payload sizes leave out the
    // record headers and are sizes before packing.
    struct Sample {
        Bytes file;
        Bytes container0, container1;
        std::vector<P3DChunkInfo> chunks; // as the reader sees them
        DWORD mesh0Payload = 0, mesh1Payload = 0, animationPayload = 0;
    };

    // Chunks: 0 model data, 1 meshes (packed as asked), 2 material arrays, 3 records the scan passes
    // over and an animation, 4 textures, 5 model data that is damaged afterwards.
    Sample MakeSample(P3DChunkPacking meshPacking, bool damageLast, bool smallImages = false) {
        // Chunk numbers in the tests follow the order of the WriteFile list at the end. damageLast
        // spoils the sixth chunk, and smallImages shrinks the first grid and a material array as
        // well as the images.
        Sample sample;
        sample.container0 = smallImages ? GridContainer(device_, 3, 3) : GridContainer(device_, 8, 6);
        sample.container1 = GridContainer(device_, 3, 2);

        P3DByteBuffer modelData;
        size_t r = BeginP3DRecord(modelData, RecModelData);
        AppendP3DSubRecord(modelData, kP3DSubModelFirstPass, 0, "0123456789", 10);
        // The temporary vector lives until the call returns, which is long enough for its bytes to
        // be copied into the buffer.
        AppendP3DSubRecord(modelData, kP3DSubViewings32, 0, Bytes(32, 1).data(), 32);
        AppendP3DSubRecord(modelData, kP3DSubCurrentViewing, 0, Bytes(48, 2).data(), 48);
        AppendP3DSubRecord(modelData, kP3DSubPartParams, 1, Bytes(38, 3).data(), 38);
        AppendP3DSubRecord(modelData, 999, 7, "seven", 5); // a model without a mesh
        EndP3DRecord(modelData, r);

        P3DByteBuffer meshes;
        P3DInstance instances[2];
        instances[1].objectSlot = 1;
        AppendP3DRecord(meshes, RecDropOutData, "drop-out", 8);
        // Taken after the drop-out record, so that the measured payload is the mesh record's
        // alone.
        size_t before = meshes.Size();
        AppendP3DMeshRecord(meshes, RecMesh, sample.container0.data(),
                            static_cast<DWORD>(sample.container0.size()), instances, 2);
        sample.mesh0Payload = static_cast<DWORD>(meshes.Size() - before - kP3DRecordHeaderSize);
        before = meshes.Size();
        // The older record type follows the newer one, so the scan must count both kinds for the
        // mesh numbers to come out right.
        AppendP3DMeshRecord(meshes, RecMeshV1, sample.container1.data(),
                            static_cast<DWORD>(sample.container1.size()), instances, 1);
        sample.mesh1Payload = static_cast<DWORD>(meshes.Size() - before - kP3DRecordHeaderSize);

        P3DByteBuffer materials;
        const Bytes qpmaA = Qpma(3, smallImages ? 40 : 400), qpmaB = Qpma(5, 90);
        AppendP3DRecord(materials, RecMaterialArray, qpmaA.data(), qpmaA.size());
        AppendP3DRecord(materials, RecMaterialArray, qpmaB.data(), qpmaB.size());

        P3DByteBuffer others;
        const Bytes light = {'Q', 'V', 'L', 'G', 8, 0, 0, 0};
        r = BeginP3DRecord(others, RecLightSet);
        AppendP3DLightSetEntry(others, 0, light.data(), 8);
        EndP3DRecord(others, r);
        r = BeginP3DRecord(others, RecLightSetList);
        others.Append32(1);
        AppendP3DLightSetListSet(others, {light});
        EndP3DRecord(others, r);
        AppendP3DLightBufferOptions(others, {});
        const DWORD values[2] = {1, 2};
        AppendP3DValueList(others, values, 2);
        r = BeginP3DRecord(others, RecFacePlanes);
        AppendP3DFacePlaneEntry(others, {0, {{0, 1, {0, 0, 1, 0}, 1}}});
        EndP3DRecord(others, r);
        const P3DMaterialEntry76 e76;
        AppendP3DMaterialEntries76(others, 0, 1, &e76, 1);
        const P3DMaterialEntry36 e36;
        AppendP3DMaterialEntries36(others, 2, &e36, 1);
        // Plain filler will do here, since the tests look at the size of the animation record and
        // not at its content.
        const Bytes qpan = Compressible(77);
        before = others.Size();
        AppendP3DAnimationRecord(others, 1, qpan.data(), qpan.size());
        sample.animationPayload = static_cast<DWORD>(others.Size() - before - kP3DRecordHeaderSize);
        // Must not be added to a mesh: model 1's expected animation size covers the record above
        // alone.
        AppendP3DAnimationRecord(others, 9, qpan.data(), qpan.size()); // no such model
        AppendP3DRecord(others, 77, "unknown", 7);

        P3DByteBuffer textures;
        const Bytes png = smallImages ? PngImage(6, 4) : PngImage(64, 48);
        const Bytes j2k = smallImages ? J2kImage(4, 5) : J2kImage(32, 40), junk = Noise(50);
        AppendP3DTextureRecord(textures, RecTexture, 0, "wood.png", png.data(), png.size());
        AppendP3DTextureRecord(textures, RecTexture, 0, "{0A}", j2k.data(), j2k.size());
        // Noise in place of an image, so the scan has to list the texture without a size or a
        // format.
        AppendP3DTextureRecord(textures, RecTexture, kP3DTextureNoEmbed, "junk.bmp", junk.data(),
                               junk.size());

        P3DByteBuffer lost;
        r = BeginP3DRecord(lost, RecModelData);
        AppendP3DSubRecord(lost, 500, 0, Compressible(40).data(), 40);
        EndP3DRecord(lost, r);

        sample.file = WriteFile({{&modelData, P3DChunkPacking::Compressed()},
                                 {&meshes, meshPacking},
                                 {&materials, P3DChunkPacking::Compressed()},
                                 {&others, P3DChunkPacking::Compressed()},
                                 {&textures, P3DChunkPacking::Compressed()},
                                 {&lost, P3DChunkPacking::Compressed()}});
        // Read before the damage is done, so the list has the sixth chunk's offset and header in
        // either case.
        sample.chunks = Read(sample.file).chunks;
        // The offset is that of the chunk header, so this hits the fourth byte of the stored data.
        // The header stays intact, and the scan can still step over the chunk and count it.
        if (damageLast) sample.file[sample.chunks[5].offset + kP3DChunkHeaderSize + 3] ^= 0x10;
        return sample;
    }

    // The share of a packed chunk that falls to size bytes or bits: 48 bytes of a chunk packed
    // from 120 to 60 count as 24. The product needs 64 bits, as 100000 * 50000 is already beyond a
    // DWORD, and the division rounds down just as the scan must. Stored chunks keep the size
    // unchanged.
    static DWORD Scaled(uint64_t size, const P3DChunkInfo& chunk) {
        if (chunk.header.type == kP3DChunkStored) return static_cast<DWORD>(size);
        return static_cast<DWORD>(size * chunk.header.storedSize / chunk.header.unpackedSize);
    }
};

TEST_F(P3DStatisticsTest, AgreesWithTheFileItScans) {
    // A stored chunk must give exact sizes and a compressed one scaled sizes, so both branches of
    // Scaled are compared with the scan.
    for (bool storedMeshes : {true, false}) {
        SCOPED_TRACE(storedMeshes ? "stored meshes" : "compressed meshes");
        const Sample sample =
            MakeSample(storedMeshes ? P3DChunkPacking::Stored() : P3DChunkPacking::Compressed(), true);
        const auto& chunks = sample.chunks;
        ASSERT_EQ(chunks.size(), 6u);
        // Makes sure that the chunk was packed as asked; otherwise the two rounds could test the
        // same thing.
        ASSERT_EQ(chunks[1].header.type, storedMeshes ? kP3DChunkStored : kP3DChunkCompressed);

        Statistics st;
        ASSERT_EQ(P3DScanStatistics(sample.file.data(), sample.file.size(), kP3DSystemFormats, &st.s), S_OK);
        const P3DStatistics& s = st.s;
        EXPECT_EQ(s.fileSize, sample.file.size());
        // Header and every chunk header, the end chunk's and the damaged chunk's too.
        EXPECT_EQ(s.overhead, 76u + 20u * 7u);
        uint64_t stored = 0;
        for (const P3DChunkInfo& c : chunks)
            stored += c.header.storedSize;
        // Overhead, stored chunk data and the closing digest must add up to the file with no byte
        // left over or counted twice.
        EXPECT_EQ(s.overhead + stored + kP3DDigestSize, s.fileSize);

        ASSERT_EQ(s.meshCount, 2);
        const P3DMeshStatistics& mesh0 = s.meshes[0];
        EXPECT_EQ(mesh0.estimatedSize, Scaled(sample.mesh0Payload, chunks[1]));
        if (storedMeshes) {
            EXPECT_EQ(mesh0.estimatedSize, sample.mesh0Payload);
        }
        // Asserted, since the layout is dereferenced right below.
        ASSERT_NE(mesh0.layout, nullptr);
        EXPECT_EQ(mesh0.layout->container.sizeBits, sample.container0.size() * 8);
        // The bits are scaled directly and not as scaled bytes times 8, because rounding differs:
        // at a ratio of 1/3, 80 bits give 26, while 10 bytes give 3 and so 24 bits.
        EXPECT_EQ(mesh0.layout->container.scaledSizeBits, Scaled(sample.container0.size() * 8, chunks[1]));
        ASSERT_EQ(mesh0.layout->blockCount, 1u);
        const GeometryBlockStats& block = mesh0.layout->blocks[0];
        EXPECT_GT(block.sizeBits, 0u);
        EXPECT_EQ(block.scaledSizeBits, Scaled(block.sizeBits, chunks[1]));
        EXPECT_EQ(block.header.scaledSizeBits, Scaled(block.header.sizeBits, chunks[1]));
        for (const GeometrySection& table : block.tables)
            EXPECT_EQ(table.scaledSizeBits, Scaled(table.sizeBits, chunks[1]));
        // Both animation records name other models, so nothing is charged to model 0.
        EXPECT_EQ(mesh0.animationSize, 0u);

        // Model 0's sub-records without 272; model 1's; model 7 has no mesh and is dropped; the
        // damaged chunk's sub-record is lost.
        ASSERT_EQ(mesh0.subRecordCount, 2);
        EXPECT_EQ(mesh0.subRecords[0].type, kP3DSubViewings32);
        EXPECT_EQ(mesh0.subRecords[0].size, 32u);
        EXPECT_EQ(mesh0.subRecords[0].estimatedSize, Scaled(32, chunks[0]));
        EXPECT_EQ(mesh0.subRecords[1].type, kP3DSubCurrentViewing);
        EXPECT_EQ(mesh0.subRecords[1].estimatedSize, Scaled(48, chunks[0]));
        const P3DMeshStatistics& mesh1 = s.meshes[1];
        EXPECT_EQ(mesh1.estimatedSize, Scaled(sample.mesh1Payload, chunks[1]));
        ASSERT_NE(mesh1.layout, nullptr);
        EXPECT_EQ(mesh1.layout->container.sizeBits, sample.container1.size() * 8);
        ASSERT_EQ(mesh1.subRecordCount, 1);
        EXPECT_EQ(mesh1.subRecords[0].type, kP3DSubPartParams);
        EXPECT_EQ(mesh1.animationSize, sample.animationPayload);
        // Scaled by the chunk the animation lies in, which is not the one that holds the mesh.
        EXPECT_EQ(mesh1.animationEstimatedSize, Scaled(sample.animationPayload, chunks[3]));

        // Both arrays share their chunk.
        ASSERT_EQ(s.materialCount, 2);
        // This is the header's entry count. The header's own material count word is 1 in both
        // arrays, so reading the wrong word would show here.
        EXPECT_EQ(s.materials[0].materialCount, 3u);
        EXPECT_EQ(s.materials[1].materialCount, 5u);
        EXPECT_EQ(s.materials[0].payloadSize, Qpma(3, 400).size());
        // The stored size is the whole chunk's and appears in both arrays, so adding the two up
        // would count the chunk twice.
        EXPECT_EQ(s.materials[0].chunkStoredSize, chunks[2].header.storedSize);
        EXPECT_EQ(s.materials[1].chunkStoredSize, chunks[2].header.storedSize);

        ASSERT_EQ(s.textureCount, 3);
        EXPECT_EQ(s.textures[0].name, "wood.png");
        EXPECT_EQ(s.textures[0].width, 64u);
        EXPECT_EQ(s.textures[0].height, 48u);
        EXPECT_EQ(s.textures[0].format, Gdiplus::ImageFormatPNG);
        // Two words, the 8 letters of "wood.png" with their zero, and the image. Texture payloads
        // are given unscaled although their chunk is compressed.
        EXPECT_EQ(s.textures[0].payloadSize, 4 + 4 + 9 + PngImage(64, 48).size());
        EXPECT_EQ(s.textures[1].width, 32u);
        EXPECT_EQ(s.textures[1].height, 40u);
        // This format is marked with the project's own identifier rather than a GDI+ one.
        EXPECT_EQ(s.textures[1].format, kP3DJpeg2000Format);
        EXPECT_EQ(s.textures[2].name, "junk.bmp");
        EXPECT_EQ(s.textures[2].width, 0u);
        EXPECT_EQ(s.textures[2].format, GUID_NULL);
    }
}

// A refusal still fills in the file size but leaves the other results empty, so a caller can show
// the size of a file it cannot scan.
TEST_F(P3DStatisticsTest, RefusedFilesGiveOnlyTheirSize) {
    const Sample sample = MakeSample(P3DChunkPacking::Stored(), false);
    const GUID other{9, 9, 9, {9}};
    // The list of accepted formats ends with a null pointer. The sample's format is not in it, so
    // an intact file is refused.
    const GUID* onlyOther[] = {&other, nullptr};
    Statistics st;
    EXPECT_EQ(P3DScanStatistics(sample.file.data(), sample.file.size(), onlyOther, &st.s), E_FAIL);
    EXPECT_EQ(st.s.fileSize, sample.file.size());
    EXPECT_EQ(st.s.overhead, 0u);
    EXPECT_EQ(st.s.meshes, nullptr);
    Bytes wrong = sample.file;
    wrong[0] ^= 1;
    EXPECT_EQ(P3DScanStatistics(wrong.data(), wrong.size(), kP3DSystemFormats, &st.s), E_FAIL);
    EXPECT_EQ(P3DScanStatistics(wrong.data(), 20, kP3DSystemFormats, &st.s), E_FAIL);
    // Shows that the size is written anew by the refused call and is not left from the one before.
    EXPECT_EQ(st.s.fileSize, 20u);
    // Having nowhere to put the result is a caller's error and gets its own code, unlike a file
    // that is refused.
    EXPECT_EQ(P3DScanStatistics(sample.file.data(), sample.file.size(), kP3DSystemFormats, nullptr),
              E_INVALIDARG);
}

TEST_F(P3DStatisticsTest, FromAFile) {
    const Sample sample = MakeSample(P3DChunkPacking::Compressed(), false);
    wq5test::TempDir dir;
    const auto path = dir.write("scene.z3q", std::string(sample.file.begin(), sample.file.end()));
    Statistics st;
    ASSERT_EQ(P3DGetStatistics(path.string().c_str(), kP3DSystemFormats, &st.s), S_OK);
    EXPECT_EQ(st.s.fileSize, sample.file.size());
    EXPECT_EQ(st.s.meshCount, 2);
    EXPECT_EQ(st.s.textureCount, 3);
    // The damaged chunk is intact here: its sub-record joins model 0's list.
    EXPECT_EQ(st.s.meshes[0].subRecordCount, 3);
    // Freeing also clears the pointers and counts, so the structure can be filled again below and
    // the destructor can free it once more.
    P3DFreeStatistics(&st.s);
    EXPECT_EQ(st.s.meshes, nullptr);
    EXPECT_EQ(st.s.meshCount, 0);

    // A null path is reported like a file that cannot be opened, not as an invalid argument.
    EXPECT_EQ(P3DGetStatistics(nullptr, kP3DSystemFormats, &st.s), E_FAIL);
    EXPECT_EQ(P3DGetStatistics((dir.path() / "missing.z3q").string().c_str(), kP3DSystemFormats, &st.s),
              E_FAIL);
    EXPECT_EQ(st.s.fileSize, 0u);
}

// Without chunks there remain the 76-byte file header and the end chunk's 20-byte header, 96 in
// all, followed by the digest, which overhead does not include.
TEST(P3DStatistics, EmptyFileHasOnlyOverhead) {
    P3DFileWriter writer(kP3DFormatObjectConversion);
    Bytes file;
    writer.Finish(&file);
    Statistics st;
    ASSERT_EQ(P3DScanStatistics(file.data(), file.size(), kP3DSystemFormats, &st.s), S_OK);
    EXPECT_EQ(st.s.overhead, 96u);
    EXPECT_EQ(st.s.overhead + kP3DDigestSize, st.s.fileSize);
    EXPECT_EQ(st.s.meshCount, 0);
    EXPECT_EQ(st.s.textures, nullptr);
}

// Writes the seed corpora of the P3D fuzz targets into $WQ5_P3D_SEEDS/<target>/ (run by hand with
// --gtest_also_run_disabled_tests).
TEST_F(P3DStatisticsTest, DISABLED_WriteFuzzSeeds) {
    const char* root = std::getenv("WQ5_P3D_SEEDS");
    ASSERT_NE(root, nullptr);
    // The stream is a temporary that is closed at the end of its statement, so each seed is
    // complete on disk before the next one is written. Binary mode keeps the bytes unchanged.
    const auto write = [&](const char* target, const char* name, const Bytes& bytes) {
        const std::filesystem::path dir = std::filesystem::path(root) / target;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    FixSeams();
    // Uses the small images and the undamaged last chunk, so the seeds stay short and every chunk
    // can be read.
    const Bytes allKinds = MakeSample(P3DChunkPacking::Compressed(), false, true).file;
    const Bytes storedMeshes = MakeSample(P3DChunkPacking::Stored(), false, true).file;
    P3DFileWriter empty(kP3DFormatViewerSave);
    Bytes emptyFile;
    empty.Finish(&emptyFile);
    const SampleChunks chunks = MakeSampleChunks();
    const Bytes sample = WriteSample(chunks);
    // Takes model data, meshes and textures from the same sample but stores them unpacked, so
    // their record bytes appear in the file as they are.
    const Bytes plain = WriteFile({{&chunks.modelData, P3DChunkPacking::Stored()},
                                   {&chunks.meshes, P3DChunkPacking::Stored()},
                                   {&chunks.textures, P3DChunkPacking::Stored()}});
    P3DByteBuffer legacy;
    const Bytes geometry = Compressible(40);
    P3DInstance instance;
    AppendP3DMeshRecord(legacy, RecLegacyMesh, geometry.data(), 40, &instance, 1);
    AppendP3DMeshRecord(legacy, RecMeshV1, geometry.data(), 40, &instance, 1);
    // The last argument sets the size of one instance to 72 bytes, the smallest that
    // ParseP3DMeshRecord accepts.
    AppendP3DMeshRecord(legacy, RecMesh, geometry.data(), 40, &instance, 1, 72);
    AppendP3DTextureRecord(legacy, RecTextureV1, 0, "old.png", geometry.data(), 10);
    const Bytes legacyFile = WriteFile({{&legacy, P3DChunkPacking::Stored()}});
    // Both targets get the four complete files; the stored sample and the old record types go to
    // the reader target alone.
    for (const char* target : {"fuzz_p3d_reader", "fuzz_p3d_stats"}) {
        write(target, "all_kinds", allKinds);
        write(target, "all_kinds_stored_meshes", storedMeshes);
        write(target, "empty", emptyFile);
        write(target, "sample", sample);
    }
    write("fuzz_p3d_reader", "sample_stored", plain);
    write("fuzz_p3d_reader", "legacy_records", legacyFile);
}

} // namespace
