// The tables of engine objects: materials, textures and model load references, written through a
// saver, put into a container with their strings and read back through the container reader.
#include "engine/scene/loader_api.h"
#include "persistence/container/reader/reader.h"
#include "persistence/container/saver.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/persistence/tables/table_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/qorn_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using persistence::CqpLoader;
using qornvis::qvhMaterialWrapper;
using qornvis::qvhTextureWrapper;
using wq5test::Bytes;
using wq5test::ChunkOf;
using wq5test::Container;
using wq5test::ListSaver;

// A loader of one engine kind over named byte strings; counts the names asked for.
struct NamedFiles {
    // Keys are stored in upper case and Read converts the requested name the same way, so lookups
    // ignore case.
    NamedFiles(int32_t kind, std::map<std::string, std::string> named) {
        for (auto& [name, bytes] : named)
            files[Upper(name)] = bytes;
        // The callbacks carry this object's address as user data, so it must stay in place for as
        // long as the loader can call back.
        const LoaderCallbacks callbacks{Read, Free, nullptr, this, nullptr, nullptr, nullptr};
        EXPECT_EQ(CreateLoader(kind, &callbacks, TRUE, &loader), S_OK);
    }
    ~NamedFiles() {
        // The loader is destroyed only while an engine is current; a null loader is skipped.
        if (loader && CurrentEngine()) DestroyLoader(&loader);
    }
    static std::string Upper(std::string s) {
        // The cast to unsigned char matters for bytes above 127: toupper is undefined for negative
        // values other than EOF.
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    static int Read(const LoaderRequest* request, BYTE** data, DWORD* size, char** name, DWORD*) {
        auto& self = *static_cast<NamedFiles*>(request->userData);
        // Logged before the lookup, so names that are not found count as asked for too. The tests
        // on names that must not be loaded rely on this.
        self.asked.emplace_back(request->name);
        const auto it = self.files.find(Upper(request->name));
        // For an unknown name the outputs stay untouched and the loader is told that the request
        // is not handled here.
        if (it == self.files.end()) return kLoaderNotMine;
        *data = new BYTE[it->second.size()];
        std::copy(it->second.begin(), it->second.end(), *data);
        *size = static_cast<DWORD>(it->second.size());
        *name = new char[it->first.size() + 1];
        // The reported name is the upper-case key, copied with its terminator. It and the data are
        // separate array allocations owned by the engine until it calls Free.
        std::copy(it->first.c_str(), it->first.c_str() + it->first.size() + 1, *name);
        return kLoaderLoaded;
    }
    static void Free(void*, BYTE* data, char* name, DWORD, LoadedPart_*) {
        delete[] data;
        delete[] name;
    }
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    Loader_* loader = nullptr;
};

// A triangle spanning 2 x 3 x 4 in the engine's space as DirectX text, which is left-handed with
// y up: (x, z, y).
std::string TriangleX() {
    // The third vertex 0;4;3 becomes (0, 3, 4) once y and z are swapped, which together with x = 2
    // gives the extent of 2 x 3 x 4.
    return "xof 0303txt 0032\nMesh tri {\n 3;\n 0;0;0;, 2;0;0;, 0;4;3;;\n 1;\n 3;0,2,1;;\n}\n";
}

class StoredTables : public wq5test::EngineTest {};

TEST_F(StoredTables, MaterialsAreToldApartByEngineObjectAndReadBackShared) {
    persistence::CQVHCMaterialID table;
    // Equal colours in two separate engine materials: the table must tell them apart by object,
    // not by content.
    qvhMaterialWrapper a(0.2f, 0.4f, 0.6f, 1.0f), b(0.2f, 0.4f, 0.6f, 1.0f),
        none = qvhMaterialWrapper::Empty();
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    // Identifiers start at 1 here, because entry 0 is the table's grey default material.
    EXPECT_EQ(table.GetID(a), 1);
    EXPECT_EQ(table.GetID(a), 1);
    EXPECT_EQ(table.GetID(b), 2);
    EXPECT_EQ(table.GetID(none), 3); // a material that cannot be encoded keeps its place

    MaterialRecord* grey = table.GetEntry(0).material.GetRecord();
    ASSERT_NE(grey, nullptr);
    EXPECT_FLOAT_EQ(grey->diffuse.r, 0.7f);
    EXPECT_FLOAT_EQ(grey->diffuse.g, 0.7f);
    EXPECT_FLOAT_EQ(grey->diffuse.b, 0.7f);
    EXPECT_FLOAT_EQ(grey->diffuse.a, 1.0f);
    FreeMaterialRecord(&grey);
    // An identifier past the last entry falls back to that same default object.
    EXPECT_EQ(table.GetEntry(4).material.Get(), table.GetEntry(0).material.Get());

    // The size depends on the encoded materials, and writing drops the encoded blobs, as the null
    // checks below show. Asking again must therefore reach the same number from a fresh encoding.
    const uint32_t size = table.GetChunkSize();
    Bytes chunk = ChunkOf(table, nullptr);
    for (unsigned short id = 1; id <= 3; ++id)
        EXPECT_EQ(table.GetEntry(id).blob, nullptr) << id;
    EXPECT_EQ(table.GetChunkSize(), size); // encoded again
    // The third entry: size 12, header 12, blob size 0, at the end of the chunk.
    EXPECT_EQ(platform::base::LoadU32(chunk.data() + chunk.size() - 12), 12u);
    EXPECT_EQ(platform::base::LoadU32(chunk.data() + chunk.size() - 4), 0u);

    Container container({}, {{16, chunk}});
    ASSERT_TRUE(container.loaded);
    CqpLoader& loader = *container.loader;
    ASSERT_EQ(loader.Materials().GetCount(), 3u);
    const qvhMaterialWrapper& first = loader.GetMaterialRecord(1)->material;
    ASSERT_TRUE(first.IsValid());
    // Entries 1 and 2 were written separately, but their contents are equal, so after reading both
    // refer to one engine material.
    EXPECT_EQ(first.Get(), loader.GetMaterialRecord(2)->material.Get());
    MaterialRecord* stored = a.GetRecord();
    EXPECT_TRUE(first.EqualsRecord(*stored));
    FreeMaterialRecord(&stored);
    // The empty third blob gives an invalid material but still occupies identifier 3; without it
    // later identifiers would shift.
    EXPECT_FALSE(loader.GetMaterialRecord(3)->material.IsValid());

    Material_* material = nullptr;
    // Entry 0 exists in the table as the default, yet the loader's getters refuse identifier 0 and
    // leave the output null.
    EXPECT_FALSE(loader.GetMaterial(0, &material));
    EXPECT_EQ(material, nullptr);
    ASSERT_TRUE(loader.GetMaterial(2, &material));
    EXPECT_EQ(material, first.Get());
    // GetMaterial hands out a reference of its own, which the caller has to release.
    QVReleaseMaterial(&material);
    EXPECT_FALSE(loader.GetMaterial(3, &material));
    qvhMaterialWrapper out = qvhMaterialWrapper::Empty();
    EXPECT_FALSE(loader.GetMaterialWrapper(0, out));
    EXPECT_TRUE(loader.GetMaterialWrapper(1, out));
    EXPECT_EQ(out.Get(), first.Get());
}

TEST_F(StoredTables, MaterialBlobsThatDoNotDecodeKeepTheirPlace) {
    persistence::CQVHCMaterialID source;
    qvhMaterialWrapper a(0.1f, 0.2f, 0.3f, 1.0f);
    source.GetID(a);
    Bytes good = ChunkOf(source, nullptr);
    // Two entries: three bytes that are no material, then the material.
    Bytes chunk;
    wq5test::PutU32(chunk, 0);
    wq5test::PutU32(chunk, 16);
    wq5test::PutU32(chunk, 2);
    wq5test::PutU32(chunk, 0);
    // The broken entry: size 15 made of a 12-byte header and a 3-byte blob.
    for (uint32_t v : {15u, 12u, 3u})
        wq5test::PutU32(chunk, v);
    wq5test::PutText(chunk, "abc", false);
    // Skips the 16-byte chunk header of the good chunk and so appends just its single entry.
    chunk.insert(chunk.end(), good.begin() + 16, good.end());
    persistence::CQVHCMaterialID read;
    ASSERT_TRUE(read.ReadChunk(nullptr, chunk.data(), static_cast<uint32_t>(chunk.size())));
    // A blob that cannot be decoded does not fail the read: its entry stays, invalid, and the
    // material after it keeps identifier 2.
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_FALSE(read.GetEntry(1).material.IsValid());
    EXPECT_TRUE(read.GetEntry(2).material.IsValid());
}

TEST_F(StoredTables, TexturesAreStoredByLoadNamesAndLoadedAgain) {
    const std::string bmp = wq5test::Bmp8Bytes(2, 2, {10, 20, 30, 40});
    NamedFiles files(kLoaderKindTexture, {{"wood.bmp", bmp}});
    qvhTextureWrapper first, again, second, unnamed;
    for (qvhTextureWrapper* texture : {&first, &again}) {
        Texture_* raw = nullptr;
        ASSERT_EQ(LoadTexture("wood.bmp", nullptr, &raw), S_OK);
        texture->Attach(raw, false);
    }
    // Both loads of "wood.bmp" come from the engine's cache as one texture object.
    ASSERT_EQ(first.Get(), again.Get());
    // After the cache is dropped the same file gives another engine texture.
    ASSERT_EQ(InvalidateLoaderKind(kLoaderKindTexture), S_OK);
    Texture_* raw = nullptr;
    ASSERT_EQ(LoadTexture("wood.bmp", nullptr, &raw), S_OK);
    second.Attach(raw, false);
    ASSERT_NE(second.Get(), first.Get());
    // A texture created from memory has no file name behind it, so there is nothing to store for
    // loading it again.
    ASSERT_EQ(CreateTextureFromMemory(reinterpret_cast<const BYTE*>(bmp.data()),
                                      static_cast<DWORD>(bmp.size()), nullptr, &raw, nullptr),
              S_OK);
    unnamed.Attach(raw, false);

    persistence::CQVHCTextureID table;
    EXPECT_EQ(table.GetID(first), 0);
    EXPECT_EQ(table.GetID(again), 0);
    // The second texture has the same file name but is another engine object, so it gets its own
    // identifier.
    EXPECT_EQ(table.GetID(second), 1);
    EXPECT_EQ(table.GetID(unnamed), 2);
    ListSaver saver;
    Bytes chunk = ChunkOf(table, &saver);
    // The 20-byte header and three records of 12 bytes.
    ASSERT_EQ(chunk.size(), 20u + 3 * 12);
    // Offset 24 is the second word of the first record, a string identifier; zero would mean no
    // name.
    EXPECT_NE(platform::base::LoadU32(chunk.data() + 24), 0u);
    // The texture without names is stored as 12 zero bytes, which keeps identifier 2 in place.
    EXPECT_EQ(Bytes(chunk.end() - 12, chunk.end()), Bytes(12, 0));

    // Reading loads the textures by name again, so the file callbacks above must still be alive
    // here.
    Container container(saver.strings, {{17, chunk}});
    ASSERT_TRUE(container.loaded);
    CqpLoader& loader = *container.loader;
    ASSERT_EQ(loader.Textures().GetCount(), 3u);
    EXPECT_TRUE(loader.GetTextureRecord(0)->IsValid());
    EXPECT_TRUE(loader.GetTextureRecord(1)->IsValid());
    EXPECT_FALSE(loader.GetTextureRecord(2)->IsValid());
    // Identifier 3 is past the end and still gives a record that can be dereferenced, with no
    // valid texture in it.
    EXPECT_FALSE(loader.GetTextureRecord(3)->IsValid());
}

TEST_F(StoredTables, StoredNamesOutsideTheSearchedFoldersAreNotLoaded) {
    // Both loaders know no files; they are here to record which names the reader asks for.
    NamedFiles textures(kLoaderKindTexture, {});
    NamedFiles models(kLoaderKindModel, {});
    const std::vector<std::string> names = {"C:\\wood.bmp", "..\\wood.bmp", "\\\\host\\share\\wood.bmp",
                                            "/etc/wood.bmp", "maps/../../wood.bmp"};
    Bytes textureChunk, modelChunk;
    // Both chunks get the same header: five records of 12 bytes after 20 bytes of header.
    for (uint32_t v : {0u, 20u, static_cast<uint32_t>(names.size()), 12u, 0u})
        wq5test::PutU32(textureChunk, v), wq5test::PutU32(modelChunk, v);
    for (uint32_t i = 0; i < names.size(); ++i) {
        // A texture record has its string identifier in the second word, whereas the model record
        // below has it in the first. The strings are numbered from 100.
        for (uint32_t v : {0u, 100 + i, 0u})
            wq5test::PutU32(textureChunk, v);
        for (uint32_t v : {100 + i, 0u, 0u})
            wq5test::PutU32(modelChunk, v);
    }
    Container container(names, {{17, textureChunk}, {21, modelChunk}});
    ASSERT_TRUE(container.loaded);
    // Refused names still take up their records, so identifiers stay aligned, and the name itself
    // remains readable.
    EXPECT_EQ(container.loader->Textures().GetCount(), names.size());
    EXPECT_EQ(container.loader->ModelLoadRefs().GetCount(), names.size());
    EXPECT_EQ(container.loader->GetModelLoadRefRecord(1)->name, CString("..\\wood.bmp"));
    // Empty lists show that the paths were turned down before any callback ran, not merely that
    // the files were missing.
    EXPECT_EQ(textures.asked, std::vector<std::string>{});
    EXPECT_EQ(models.asked, std::vector<std::string>{});
}

TEST_F(StoredTables, ModelReferencesShareByNameAndKeepTheirStoredExtent) {
    NamedFiles files(kLoaderKindModel, {{"tri.x", TriangleX()}});
    persistence::CModelLoadRefID plain;
    // The two references differ just in their last argument, which does not take part in the
    // comparison, so they share identifier 0.
    const qornvis::ModelLoadRef one("tri.x", 1, 1, "first"), two("tri.x", 1, 1, "second");
    ASSERT_TRUE(one.model.IsValid());
    EXPECT_EQ(plain.GetID(one), 0);
    EXPECT_EQ(plain.GetID(two), 0);
    // A model that cannot be loaded still gets an identifier through its name.
    EXPECT_EQ(plain.GetID(qornvis::ModelLoadRef("missing.x", 1, 1, nullptr)), 1);

    persistence::CModelLoadRefExID extended;
    qornvis::ModelLoadRefEx placed("tri.x");
    // The constructor has taken the extent from the loaded model. The values set next differ from
    // it, so a recomputed extent would show after reading.
    EXPECT_FLOAT_EQ(placed.extent[0], 2.0f);
    EXPECT_FLOAT_EQ(placed.extent[1], 3.0f);
    EXPECT_FLOAT_EQ(placed.extent[2], 4.0f);
    placed.extent[0] = 5.0f;
    placed.extent[1] = 6.0f;
    placed.extent[2] = 7.0f;
    placed.flag1 = 1;
    placed.flag2 = 0;
    EXPECT_EQ(extended.GetID(placed), 0);
    EXPECT_EQ(extended.GetID(qornvis::ModelLoadRefEx("tri.x")), 1); // another placement
    EXPECT_EQ(extended.GetID(placed), 0);

    ListSaver saver;
    Bytes plainChunk = ChunkOf(plain, &saver), extendedChunk = ChunkOf(extended, &saver);
    // The missing model's load names are its own name.
    EXPECT_EQ(saver.strings[platform::base::LoadU32(plainChunk.data() + 32 + 4) - 100], "missing.x");
    EXPECT_EQ(saver.strings[platform::base::LoadU32(plainChunk.data() + 32 + 8) - 100], "missing.x");
    // The flags lie 16 bytes into the first record. flag2 was cleared and leaves the middle bit 0;
    // flag1 and flag3 are 1 and give the outer bits.
    EXPECT_EQ(platform::base::LoadU32(extendedChunk.data() + 20 + 16), 0b101u);

    Container container(saver.strings, {{20, extendedChunk}, {21, plainChunk}});
    ASSERT_TRUE(container.loaded);
    const qornvis::ModelLoadRefEx& back = *container.loader->GetModelLoadRefExRecord(0);
    EXPECT_TRUE(back.ref.model.IsValid());
    EXPECT_EQ(back.ref.name, CString("tri.x"));
    // The stored 5, 6 and 7 must win over the model's own 2, 3 and 4, although the model was
    // loaded again.
    EXPECT_FLOAT_EQ(back.extent[0], 5.0f);
    EXPECT_FLOAT_EQ(back.extent[1], 6.0f);
    EXPECT_FLOAT_EQ(back.extent[2], 7.0f);
    EXPECT_EQ(back.flag1, 1);
    EXPECT_EQ(back.flag2, 0);
    EXPECT_EQ(back.flag3, 1);
    EXPECT_FLOAT_EQ(container.loader->GetModelLoadRefExRecord(1)->extent[0], 2.0f);
    EXPECT_FLOAT_EQ(container.loader->GetModelLoadRefExRecord(2)->extent[0], 1.0f); // the default
    EXPECT_TRUE(container.loader->GetModelLoadRefRecord(0)->model.IsValid());

    // The query tables take the names only.
    Container names(saver.strings, {{20, extendedChunk}, {21, plainChunk}}, true);
    ASSERT_TRUE(names.loaded);
    // With this option the container's loader leaves its own model tables empty, so the query
    // tables below read the chunks themselves.
    EXPECT_EQ(names.loader->ModelLoadRefs().GetCount(), 0u);
    // Remembers how many names were requested so far; loading the query tables must not add to it,
    // since they do not load models.
    const size_t asked = files.asked.size();
    persistence::CModelLoadRefIDQuery query;
    persistence::CModelLoadRefExIDQuery queryEx;
    ASSERT_TRUE(query.LoadFromChunk(names.loader.get(), 21));
    ASSERT_TRUE(queryEx.LoadFromChunk(names.loader.get(), 20));
    EXPECT_EQ(files.asked.size(), asked);
    ASSERT_EQ(query.GetCount(), 2u);
    EXPECT_EQ(query.GetObject(0).name, CString("tri.x"));
    EXPECT_EQ(query.GetObject(1).name, CString("missing.x"));
    EXPECT_FALSE(query.GetObject(0).model.IsValid());
    ASSERT_EQ(queryEx.GetCount(), 2u);
    // The query table ignores the stored extent: 1 is the default, where the chunk holds 5.
    EXPECT_FLOAT_EQ(queryEx.GetObject(0).extent[0], 1.0f);
}

} // namespace
