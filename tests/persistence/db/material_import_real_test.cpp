// The materials and textures of Debian's assimp test models (3D Studio and COLLADA files, when
// the package is installed) imported into a database: every material loads back through its
// reference with the stored values and texture pixels, and a second import adds nothing.
#include "persistence/db/database_impl.h"
#include "persistence/db/loaders.h"
#include "persistence/db/material_import.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"
#include "engine/scene/texture.h"
#include "formats/importers/model_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Item = CQDBDatabase::HierObjInfoItem;

// Collects the model files below both folders. A folder that does not exist sets error, which ends
// its loop without an exception, so the result is simply empty when the package is missing. The
// list is sorted because directory iteration has no fixed order.
std::vector<fs::path> Models() {
    std::vector<fs::path> files;
    for (const char* folder : {"/usr/share/assimp/models/3DS", "/usr/share/assimp/models/Collada"}) {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(folder, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::string extension = it->path().extension().string();
            // Lower-cased so that files ending in .3DS or .DAE are found too.
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (it->is_regular_file() && (extension == ".3ds" || extension == ".dae"))
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The number of stored objects, materials and textures together. Comparing it before and after an
// import shows whether anything was added.
size_t Objects(CQDBDatabaseImpl* db) {
    CQDBRecordSet rs(db, "SELECT COUNT(*) FROM tObj;", true);
    return rs.HasCurrentRecord() ? static_cast<size_t>(rs.GetFieldLong(0)) : 0;
}

class RealMaterialImport : public wq5test::EngineTest {};

TEST_F(RealMaterialImport, AssimpModelsImportOnceAndLoadBack) {
    const std::vector<fs::path> files = Models();
    if (files.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    wq5test::TempDir dir;
    const std::string path = (dir.path() / "materials.mdb").string();
    wq5test::MakeObjectDatabase(path, 5, "Materials", 1, 31);
    CQDBDatabaseImpl* db = CQDBDatabaseImpl::Open(5, nullptr, path.c_str(), 0x0409, false, 31);
    ASSERT_NE(db, nullptr);
    size_t materials = 0, textures = 0, models = 0;
    {
        // LoadMaterial and LoadTexture below are given only a reference and no database; this
        // registration connects them with db. The block ends it before db is released.
        CQDBLoaderRegistration loaders(db, nullptr);
        for (const fs::path& file : files) {
            Model_* model = nullptr;
            // A file the importer cannot read is passed over and not counted, so a single odd
            // model does not fail the test.
            if (FAILED(LoadModel(file.string().c_str(), &model)) || !model) continue;
            ++models;
            std::vector<CString> first, second;
            {
                persistence::CQDBMatImportHelper helper(0, 0);
                helper.SetMayCreateTexturesRoot(true);
                helper.SetModelFolder(file.parent_path().string());
                helper.ImportModelMaterials(db, model, file.stem().string().c_str(), nullptr, first);
            }
            const size_t before = Objects(db);
            {
                // A new helper, so nothing remembered from the first import can help: the same
                // references can only come from finding the materials again in the database.
                persistence::CQDBMatImportHelper helper(0, 0);
                helper.SetMayCreateTexturesRoot(true);
                helper.SetModelFolder(file.parent_path().string());
                helper.ImportModelMaterials(db, model, file.stem().string().c_str(), nullptr, second);
            }
            EXPECT_EQ(second, first) << file;
            EXPECT_EQ(Objects(db), before) << file;
            for (const CString& reference : first) {
                Item item;
                // An entry that is not a database reference is skipped here. Should that happen to
                // all of them, the count of materials checked at the end would stay 0 and fail the
                // test.
                if (!QDBNodeRef::Parse(reference, item)) continue;
                uint8_t* data = nullptr;
                uint32_t size = 0;
                // Chunk 1 of a material object holds its record as a blob. The buffer belongs to
                // the caller and is freed with delete[] once the record has been made from it.
                ASSERT_TRUE(db->ReadChunk(item.id, 1, data, size)) << file;
                MaterialRecord* stored = nullptr;
                ASSERT_EQ(MaterialRecordFromBlob(data, size, &stored), S_OK) << file;
                delete[] data;
                Material_* loaded = nullptr;
                ASSERT_EQ(LoadMaterial(reference, &loaded), S_OK) << file << " " << reference;
                MaterialRecord* back = nullptr;
                ASSERT_EQ(GetMaterialRecord(loaded, &back), S_OK);
                // Compared exactly, without a tolerance: loading has to hand back the stored
                // numbers unchanged.
                EXPECT_EQ(back->diffuse.r, stored->diffuse.r) << file;
                EXPECT_EQ(back->diffuse.g, stored->diffuse.g) << file;
                EXPECT_EQ(back->diffuse.b, stored->diffuse.b) << file;
                EXPECT_EQ(back->power, stored->power) << file;
                ++materials;
                Item texture;
                // The name may be null for a material without a texture, and only a name that
                // parses as a reference leads to a stored picture.
                if (stored->colorTextureName && QDBNodeRef::Parse(stored->colorTextureName, texture)) {
                    // The texture loads through its reference with the stored picture's pixels.
                    std::unique_ptr<Gdiplus::Bitmap> picture(db->ReadChunkImage(texture.id, 1));
                    ASSERT_NE(picture, nullptr) << file;
                    Texture_* engineTexture = nullptr;
                    ASSERT_EQ(LoadTexture(stored->colorTextureName, nullptr, &engineTexture), S_OK) << file;
                    Gdiplus::Bitmap* bitmap = nullptr;
                    ASSERT_EQ(GetTextureBitmap(engineTexture, &bitmap), S_OK) << file;
                    // The bitmap handed out is the caller's to delete, apart from the texture,
                    // which is released on its own below.
                    std::unique_ptr<Gdiplus::Bitmap> owned(bitmap);
                    EXPECT_EQ(bitmap->GetWidth(), picture->GetWidth()) << file;
                    EXPECT_EQ(bitmap->GetHeight(), picture->GetHeight()) << file;
                    Gdiplus::Color a, b;
                    // One sample from the middle stands for the whole picture: in one of 64 by 32
                    // it is pixel (32, 16). Halving rounds down, so it lies inside even a picture
                    // one pixel wide.
                    picture->GetPixel(picture->GetWidth() / 2, picture->GetHeight() / 2, &a);
                    bitmap->GetPixel(bitmap->GetWidth() / 2, bitmap->GetHeight() / 2, &b);
                    // The mask drops the top byte, alpha, so only red, green and blue have to
                    // agree.
                    EXPECT_EQ(a.GetValue() & 0x00FFFFFF, b.GetValue() & 0x00FFFFFF) << file;
                    QVReleaseTexture(&engineTexture);
                    ++textures;
                }
                FreeMaterialRecord(&back);
                FreeMaterialRecord(&stored);
                QVReleaseMaterial(&loaded);
            }
            QVReleaseModel(&model);
        }
    }
    db->Release();
    // The checks above sit inside loops. Without these two, a run in which no model loaded or no
    // material was stored would pass without having tested anything.
    EXPECT_GT(models, 0u);
    EXPECT_GT(materials, 0u);
    std::printf("%zu models, %zu materials, %zu textures imported and loaded back\n", models, materials,
                textures);
}

} // namespace
