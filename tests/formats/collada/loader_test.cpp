/*
 * Builds small zip archives in a temporary folder and reads them back through the COLLADA loader:
 * by opening a load context, through the engine's loader table, and by direct calls. Nearly every
 * step turns on a reference of the form "*3#" + archive path + "*" + member name, which one call
 * produces and another resolves. An open load context sets the shared archive base and the
 * registration's current context, and releasing it resets both, so tests release it before they
 * look at that state again. The engine has to exist before the loader is created and must outlive
 * it.
 */
#include "formats/collada/collada_archive.h"
#include "formats/collada/collada_loader.h"

#include "engine/render/all_globals.h"
#include "engine/scene/loader_api.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

#include <gtest/gtest.h>

namespace {

using wq5test::ZipWriter;

// Segments work like a stack: "." and doubled slashes add nothing, ".." takes off the segment
// before it, and a ".." with nothing left to take off is dropped. "a/b/../../c" pushes a and b,
// removes both and ends as "c"; "../../x.png" ends as "x.png", so a result never climbs above the
// archive root.
TEST(ColladaArchivePaths, NormalizeArchivePath) {
    struct Case {
        const char* path;
        const char* normal;
    };
    for (const Case& c : {Case{"models/../images/a.jpg", "images/a.jpg"},
                          Case{"./images//a.jpg", "images/a.jpg"}, Case{"a/./b/.//c", "a/b/c"},
                          Case{"a/b/../../c", "c"}, Case{"../x.png", "x.png"}, Case{"../../x.png", "x.png"},
                          Case{"a/b/c/../d", "a/b/d"}, Case{"plain.jpg", "plain.jpg"}, Case{"", ""}}) {
        EXPECT_EQ(NormalizeArchivePath(c.path), c.normal) << c.path;
    }
}

// Each test gets its own loader, which lets the batch test compare the count of opened archives
// with absolute numbers.
class ColladaLoaderTest : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Creating the loader is all the setup there is: no test registers it by hand, yet the
        // loader table and GetColladaLoader find it.
        loader = new CColladaLoader;
    }
    void TearDown() override {
        // The loader is given up by Release, not delete, and while the engine is still up.
        loader->Release();
        EngineTest::TearDown();
    }
    // Finishes the writer, so members have to be added before this call. The full path returned is
    // the one references are composed from.
    std::string Kmz(const std::string& name, ZipWriter& writer) {
        return dir.write(name, writer.Finish()).string();
    }

    // Reads a name through the loader table: the bytes and the reported name, or the failure code.
    int Read(int32_t kind, const std::string& name, std::string* bytes = nullptr,
             std::string* reported = nullptr) {
        LoadEntry* entry = nullptr;
        const int r = engine->loaders.ResolveName(kind, name.c_str(), false, &entry);
        // On failure the caller's strings stay as they were, and there is no entry to destroy.
        if (r != kLoaderLoaded) return r;
        // The bytes are copied with their size because the entry is destroyed before this helper
        // returns.
        if (bytes) bytes->assign(reinterpret_cast<const char*>(entry->data), entry->size);
        if (reported) *reported = entry->loaderName ? entry->loaderName : "";
        engine->loaders.DestroyEntry(entry);
        return r;
    }

    wq5test::TempDir dir;
    CColladaLoader* loader = nullptr;
};

TEST_F(ColladaLoaderTest, SelectsTheFirstColladaMemberAndSetsTheArchiveBase) {
    ZipWriter zip;
    // The first name only contains ".dae" and is passed over; "house.DAE" matches despite its case
    // and wins over the later "other.dae". The last argument is the zip method: 0 stores the
    // bytes, 8 deflates them.
    zip.Add("readme.dae.txt", "not this", 0)
        .Add("models/house.DAE", "<COLLADA house/>", 8)
        .Add("other.dae", "no", 0);
    const std::string path = Kmz("x.kmz", zip);
    IQVColladaLoader* current = nullptr;
    ASSERT_EQ(GetColladaLoader(&current), S_OK);
    EXPECT_EQ(current, loader);

    std::string reference;
    CColladaLoadContext* context = loader->OpenLoadContext(path.c_str(), &reference);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(reference, "*3#" + path + "*models/house.DAE");
    // The base is the reference cut after its last slash, so a relative image name can simply be
    // appended.
    EXPECT_EQ(ArchiveBase(), "*3#" + path + "*models/");
    EXPECT_EQ(loader->Registration().currentContext, context);

    // The document through the model loader; its images through the texture loader, relative to
    // the document's folder.
    std::string bytes, reported;
    ASSERT_EQ(Read(kLoaderKindModel, reference, &bytes, &reported), kLoaderLoaded);
    EXPECT_EQ(bytes, "<COLLADA house/>");
    EXPECT_EQ(reported, reference);
    context->Release();
    EXPECT_EQ(ArchiveBase(), "");
    EXPECT_EQ(loader->Registration().currentContext, nullptr);

    // A root-level document has an empty folder.
    ZipWriter root;
    root.Add("doc.dae", "<COLLADA/>", 0);
    const std::string rootPath = Kmz("root.kmz", root);
    context = loader->OpenLoadContext(rootPath.c_str(), &reference);
    ASSERT_NE(context, nullptr);
    // Without a slash in the member name the cut falls right after the second star.
    EXPECT_EQ(ArchiveBase(), "*3#" + rootPath + "*");
    context->Release();
}

TEST_F(ColladaLoaderTest, RefusesArchivesWithoutDocument) {
    ZipWriter noDocument;
    // Three near misses: the extension is not last, it is longer than ".dae", or the dot is
    // missing.
    noDocument.Add("a.dae.txt", "x", 0).Add("b.daex", "x", 0).Add("dae", "x", 0);
    const std::string none = Kmz("none.kmz", noDocument);
    const std::string plain = dir.write("plain.dae", "<COLLADA/>").string();
    std::string reference = "unchanged";
    // An archive without a document, a file that is no zip and a path that does not exist all give
    // a null context. The reference is left untouched, as checked after the loop.
    for (const std::string& path : {none, plain, (dir.path() / "missing.kmz").string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(loader->OpenLoadContext(path.c_str(), &reference), nullptr);
        EXPECT_EQ(ArchiveBase(), "");
    }
    EXPECT_EQ(reference, "unchanged");
    Model_* model = nullptr;
    EXPECT_EQ(LoadModelFromArchiveFile(none.c_str(), &model), E_FAIL);
    EXPECT_EQ(LoadModelFromArchiveFile(nullptr, &model), E_INVALIDARG);
}

TEST_F(ColladaLoaderTest, ServesMembersByNormalizedNameWithoutRegardToCase) {
    ZipWriter zip;
    zip.Add("models/house.dae", "<COLLADA/>", 0)
        .Add("images/A.jpg", "JPEG-A", 8)
        .Add("broken.png", "abcabcabc", 8);
    std::string archive = zip.Finish();
    // The first match is the name in the member's local header, and 10 is the length of
    // "broken.png", so this overwrites the first compressed byte. 0x07 has its low three bits set:
    // one marks the final block, the other two form type 3.
    archive[archive.find("broken.png") + 10] = '\x07'; // a reserved deflate block type
    const std::string path = dir.write("t.kmz", archive).string();
    const std::string prefix = "*3#" + path + "*";

    struct Case {
        std::string name;
        int result;
        std::string bytes;
        std::string reported;
    };
    // The reported name is the prefix plus the normalized request, in the case of the request:
    // asking for "images/a.jpg" reports just that, though the member is stored as "images/A.jpg".
    const Case cases[] = {
        {prefix + "models/../images/a.jpg", kLoaderLoaded, "JPEG-A", prefix + "images/a.jpg"},
        {prefix + "./images//A.jpg", kLoaderLoaded, "JPEG-A", prefix + "images/A.jpg"},
        {prefix + "images/b.jpg", kLoaderNotFound, "", ""},
        {"*3#" + (dir.path() / "gone.kmz").string() + "*images/a.jpg", kLoaderNotFound, "", ""},
        {"images/a.jpg", kLoaderNotFound, "", ""}, // not an archive reference: no loader knows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes, reported;
        EXPECT_EQ(Read(kLoaderKindTexture, c.name, &bytes, &reported), c.result);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(reported, c.reported);
    }
    // A damaged member is a failed read (the default file loader after it then reports not found).
    LoaderRequest request{nullptr, &loader->Registration()};
    // The request keeps only a pointer to this text, so the string has to live until the read is
    // done.
    const std::string broken = prefix + "broken.png";
    request.name = broken.c_str();
    BYTE* data = nullptr;
    // Starts nonzero so that the check below proves a failed read sets it to 0.
    DWORD size = 5;
    char* name = nullptr;
    DWORD cookie = 0;
    EXPECT_EQ(ColladaArchiveRead(&request, &data, &size, &name, &cookie), kLoaderReadFailed);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(name, nullptr);

    // A reference needs the "*3#" prefix and a second star after it; the archive path is what lies
    // between the two.
    EXPECT_TRUE(loader->IsArchiveReference("*3#a*b"));
    EXPECT_FALSE(loader->IsArchiveReference("*3#ab"));
    EXPECT_FALSE(loader->IsArchiveReference("*3"));
    std::string split;
    EXPECT_TRUE(loader->SplitArchiveReference("*3#c:\\x.kmz*m/a.dae", &split));
    EXPECT_EQ(split, "c:\\x.kmz");
}

TEST_F(ColladaLoaderTest, ABatchOpensEachArchiveOnce) {
    ZipWriter zip;
    zip.Add("doc.dae", "<COLLADA/>", 0).Add("a.jpg", "A", 0).Add("b.jpg", "B", 0);
    const std::string path = Kmz("batch.kmz", zip);
    const std::string prefix = "*3#" + path + "*";
    ColladaLoaderRegistration& r = loader->Registration();

    ASSERT_EQ(Read(kLoaderKindTexture, prefix + "a.jpg"), kLoaderLoaded);
    ASSERT_EQ(Read(kLoaderKindTexture, prefix + "b.jpg"), kLoaderLoaded);
    // Outside a batch each read opens the archive anew: two reads, two opens.
    EXPECT_EQ(r.archivesOpened, 2);
    EXPECT_EQ(ArchiveBase(), "");

    ASSERT_EQ(NotifyLoadersBatchBegin(), S_OK);
    ASSERT_EQ(Read(kLoaderKindTexture, prefix + "a.jpg"), kLoaderLoaded);
    ASSERT_EQ(Read(kLoaderKindTexture, prefix + "b.jpg"), kLoaderLoaded);
    // Inside the batch the first read opens the archive and caches it, and the second uses the
    // cached one: 2 + 1 = 3. Caching does not make a context current.
    EXPECT_EQ(r.archivesOpened, 3);
    EXPECT_EQ(r.cache.size(), 1u);
    EXPECT_EQ(r.currentContext, nullptr);
    ASSERT_EQ(NotifyLoadersBatchEnd(), S_OK);
    EXPECT_TRUE(r.cache.empty());
    ASSERT_EQ(Read(kLoaderKindTexture, prefix + "a.jpg"), kLoaderLoaded);
    // The end of the batch emptied the cache, so this read has to open the file again.
    EXPECT_EQ(r.archivesOpened, 4);
}

TEST_F(ColladaLoaderTest, AnotherArchiveDoesNotServeOrDisturbTheDocumentBeingLoaded) {
    // Both archives hold a "tex.jpg" with different bytes, so the content shows which one
    // answered.
    ZipWriter first, second;
    first.Add("m/doc.dae", "<COLLADA/>", 0).Add("tex.jpg", "FIRST", 0);
    second.Add("tex.jpg", "SECOND", 0);
    const std::string a = Kmz("a.kmz", first), b = Kmz("b.kmz", second);
    std::string reference;
    CColladaLoadContext* context = loader->OpenLoadContext(a.c_str(), &reference);
    ASSERT_NE(context, nullptr);
    const std::string base = ArchiveBase();
    std::string bytes;
    ASSERT_EQ(Read(kLoaderKindTexture, "*3#" + b + "*tex.jpg", &bytes), kLoaderLoaded);
    EXPECT_EQ(bytes, "SECOND");
    // Reading from b while a's context is open must leave context and base alone, or later
    // relative images of a's document would resolve against b.
    EXPECT_EQ(loader->Registration().currentContext, context);
    EXPECT_EQ(ArchiveBase(), base);
    // A member the document's own archive lacks is left to the other loaders.
    EXPECT_EQ(Read(kLoaderKindTexture, "*3#" + a + "*none.jpg"), kLoaderNotFound);
    context->Release();
}

TEST_F(ColladaLoaderTest, ArchiveModelsGoThroughTheInstalledModelLoader) {
    // Static, because the lambda below captures nothing and still has to write to it; cleared
    // because a static keeps its value if the test runs again in the same process.
    static std::string asked;
    asked.clear();
    // Stands in for the model loader: it records the name and fails, so the test sees the routing
    // without parsing a document.
    SetColladaModelLoader([](const char* name, Model_** model) {
        asked = name;
        *model = nullptr;
        return E_FAIL;
    });
    ZipWriter zip;
    zip.Add("d/x.dae", "<COLLADA/>", 8);
    const std::string bytes = zip.Finish();
    // The archive comes from memory here. No file "mem.kmz" is written; the name only serves to
    // form the reference.
    EXPECT_EQ(loader->LoadArchiveModel("*3#mem.kmz*d/x.dae", reinterpret_cast<const BYTE*>(bytes.data()),
                                       static_cast<DWORD>(bytes.size())),
              nullptr);
    EXPECT_EQ(asked, "*3#mem.kmz*d/x.dae");
    EXPECT_EQ(ArchiveBase(), "");
    const std::string path = dir.write("f.kmz", bytes).string();
    Model_* model = nullptr;
    // Given just a path, the call finds the document itself, builds its reference and passes the
    // model loader's failure on.
    EXPECT_EQ(LoadModelFromArchiveFile(path.c_str(), &model), E_FAIL);
    EXPECT_EQ(asked, "*3#" + path + "*d/x.dae");
}

} // namespace
