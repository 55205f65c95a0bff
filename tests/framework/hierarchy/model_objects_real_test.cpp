// Objects made from the 3D Studio and COLLADA models of Debian's assimp test models (when
// installed): each is stored into a folder as a model blob with its materials, and loads back
// through its node's reference with the model's triangle and material counts.
#include "engine/scene/material_slots.h"
#include "engine/scene/model.h"
#include "formats/importers/model_loader.h"
#include "framework/hierarchy/db_nodes.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/loaders.h"
#include "platform/com/objbase.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hierarchy::CHierNodeBase;
using hierarchy::CRef;

// A model file as the source of an object: its name, a plain picture, the model and its bytes as
// the extra data.
class FileModelSource : public hierarchy::CModelSourceInterface {
public:
    // Keeps the model pointer without adding a reference; the caller's own reference must last
    // until the object has been created.
    FileModelSource(const fs::path& file, Model_* model) : file_(file), model_(model) {}
    // The name includes the extension, and the test later compares the stored name with exactly
    // this text.
    CString GetName() override { return file_.filename().string().c_str(); }
    Gdiplus::Bitmap* RenderPreview(uint32_t width, uint32_t height, uint32_t background, bool,
                                   uint32_t) override {
        auto* picture = new Gdiplus::Bitmap(static_cast<INT>(width), static_cast<INT>(height),
                                            Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(picture);
        // The alpha byte is forced to full, so a background of 0x00FFFFFF fills the picture with
        // opaque 0xFFFFFFFF.
        graphics.Clear(Gdiplus::Color(0xFF000000u | background));
        return picture;
    }
    // Adds a reference for the receiver, so its release does not use up the test's own.
    Model_* GetModel() override {
        QVModelAddRef(model_);
        return model_;
    }
    // Points into this object, so the bytes are valid only while the source exists.
    bool GetExtraData(const uint8_t*& data, uint32_t& size) override {
        data = extra_;
        size = sizeof extra_;
        return true;
    }
    // With this answer the extra bytes are not kept beside a stored model; the test checks both
    // cases.
    bool ExtraDataFollowsModel() override { return false; }

private:
    fs::path file_;
    Model_* model_;
    uint8_t extra_[3] = {1, 2, 3};
};

// What is compared before storing and after loading back. The defaulted comparison covers both
// fields.
struct Counts {
    uint32_t triangles = 0;
    DWORD materials = 0;
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(Model_* model) {
    Counts counts;
    ModelStatistics statistics{};
    // If the statistics cannot be read, the triangle count stays zero.
    if (SUCCEEDED(model->GetStatistics(&statistics, nullptr))) {
        counts.triangles = statistics.faceCount;
    }
    GetModelMaterialCount(model, &counts.materials);
    return counts;
}

std::vector<fs::path> Models() {
    std::vector<fs::path> files;
    for (const char* folder : {"/usr/share/assimp/models/3DS", "/usr/share/assimp/models/Collada"}) {
        std::error_code error;
        // The overload with an error code yields an empty range for a missing folder instead of
        // throwing, so a machine without the models ends up with an empty list and a skipped test.
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            std::string extension = entry.path().extension().string();
            // Lower-cased so that a file ending in ".3DS" is accepted too.
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (entry.is_regular_file() && (extension == ".3ds" || extension == ".dae")) {
                files.push_back(entry.path());
            }
        }
    }
    // Directory order is unspecified. Sorting makes runs repeatable and fixes which file
    // files.front() is at the end of the test.
    std::sort(files.begin(), files.end());
    return files;
}

// COLLADA documents are read through the XML parser, a COM object.
class ModelObjects : public wq5test::ComEngineTest {};

TEST_F(ModelObjects, AssimpModelsStoreIntoAFolderAndLoadBackWithTheirCounts) {
    const std::vector<fs::path> files = Models();
    if (files.empty()) {
        GTEST_SKIP() << "assimp-testmodels is not installed";
    }
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "objects.mdb").string();
    wq5test::MakeObjectDatabase(path, 7, "Catalogue", 1, 31);
    // The path and the values 7 and 31 are the ones the database was made with just above.
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(7, nullptr, path.c_str(), 0x0409, false, 31);
    ASSERT_NE(db, nullptr);
    // Must come before the first LoadModel below, which reads the files through these importers.
    InstallModelImporters(); // as the program does at start
    {
        // The inner block ends the loader registration and the tree before the database they use
        // is released.
        CQDBLoaderRegistration loaders(db, nullptr);
        CRef<hierarchy::CHierarchy> tree =
            hierarchy::CreateHierarchy(hierarchy::CreateHierNodeConstrDB(db, 7, "Models", true, nullptr));
        ASSERT_TRUE(tree);
        // Owned by the test and only lent to CreateFolder through get().
        auto folderPicture = std::make_unique<Gdiplus::Bitmap>(4, 4, Gdiplus::PixelFormat32bppARGB);
        CHierNodeBase* folder = tree->GetRoot()->CreateFolder("Imported", folderPicture.get());
        ASSERT_NE(folder, nullptr);
        hierarchy::NodeList listed;
        folder->GetObjects(listed); // listed: the objects made below show without a reload
        size_t stored = 0, threeDS = 0, collada = 0;
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            Model_* model = nullptr;
            if (FAILED(LoadModel(file.string().c_str(), &model)) || model == nullptr) {
                continue; // a file the importers do not read
            }
            // Taken before anything is stored, as the yardstick for the model read back.
            const Counts before = CountsOf(model);
            FileModelSource source(file, model);
            CHierNodeBase* node = folder->CreateObjectFromModel(&source, true, 4);
            // Gives up the test's reference as soon as the object exists. This also comes before
            // the check below, which leaves the test on failure.
            QVReleaseModel(&model);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetParent(), folder);
            hierarchy::CHierNodeInterface* data = node->GetData();
            EXPECT_STREQ(data->GetName(), file.filename().string().c_str());
            EXPECT_FALSE(data->HasData(hierarchy::kChunkSourceExtra)) << "extra data only without a model";

            // The node's loader opens the stored blob; the reference loads it back.
            uint8_t* blob = nullptr;
            uint32_t size = 0;
            CQORNLoaderInterface* loader = nullptr;
            ASSERT_TRUE(data->OpenLoader(blob, size, loader, 0));
            EXPECT_NE(loader, nullptr);
            EXPECT_GT(size, 0u);
            // Takes the same three values OpenLoader filled in, by address, and sets the loader
            // back to null.
            data->CloseLoader(&blob, &size, &loader);
            EXPECT_EQ(loader, nullptr);
            CString reference;
            ASSERT_TRUE(data->GetReference(reference));
            Model_* back = nullptr;
            // The same function that read the file now gets the node's reference, so the model
            // comes from the stored object and not from the file.
            ASSERT_EQ(LoadModel(reference, &back), S_OK) << reference;
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(CountsOf(back), before)
                << "triangles " << before.triangles << ", materials " << before.materials;
            QVReleaseModel(&back);
            ++stored;
            std::string extension = file.extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            // The conditional picks which counter to raise. Models lets through only two
            // extensions, so whatever is not ".dae" is ".3ds".
            ++(extension == ".dae" ? collada : threeDS);
        }
        // Unreadable files are skipped above, so without these two checks the test could pass with
        // a whole format failing to load.
        EXPECT_GT(threeDS, 0u);
        EXPECT_GT(collada, 0u);
        hierarchy::NodeList objects;
        folder->GetObjects(objects);
        // The folder was listed while empty, so each object must have been added to that list
        // exactly once.
        EXPECT_EQ(objects.size(), stored);

        // Without storing the model, the source's extra data is kept instead.
        Model_* model = nullptr;
        // Unlike in the loop, the first file must load here; a failure ends the test instead of
        // being skipped.
        ASSERT_EQ(LoadModel(files.front().string().c_str(), &model), S_OK);
        FileModelSource source(files.front(), model);
        CHierNodeBase* plain = folder->CreateObjectFromModel(&source, false, 0);
        QVReleaseModel(&model);
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(plain->GetData()->HasData(hierarchy::kChunkObjectData));
        EXPECT_TRUE(plain->GetData()->HasData(hierarchy::kChunkSourceExtra));
        // A missing source gives null, not an empty object.
        EXPECT_EQ(folder->CreateObjectFromModel(nullptr, true, 0), nullptr);
    }
    // The test's own reference, given up last, after the tree and the loaders are gone.
    db->Release();
}

} // namespace
