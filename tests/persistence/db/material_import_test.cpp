/*
 * Imports materials and textures into a small database, or into a folder in the file variant, and
 * checks that nothing is stored twice and that names leading out of the allowed folder are
 * refused. The fixture makes the database and one picture file; the tests pass these to an import
 * helper and follow the returned references back to the stored chunks. Object counts from tObj
 * show what an import has really added.
 */
#include "persistence/db/database_impl.h"
#include "persistence/db/material_import.h"
#include "persistence/db/node_ref.h"
#include "persistence/db/record_set.h"
#include "tests/engine/scene/model_fixture.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include "engine/scene/imaging/image_codecs.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/model.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using Item = CQDBDatabase::HierObjInfoItem;

// Owns one open database and one picture in the temporary folder. Both are made anew for each
// test, so the object counts start from zero.
class MaterialImport : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        path = (dir.path() / "materials.mdb").string();
        wq5test::MakeObjectDatabase(path, 4, "Materials", 1, 31);
        db = CQDBDatabaseImpl::Open(4, nullptr, path.c_str(), 0x0409, false, 31);
        ASSERT_NE(db, nullptr);
        Gdiplus::Bitmap picture(8, 4, Gdiplus::PixelFormat32bppARGB);
        // Only row 1 is painted, with red rising by 30 per column: column 5 has 150 and the last
        // column 210, which still fits a byte. A test later recognises the picture by that 150.
        for (int x = 0; x < 8; ++x)
            picture.SetPixel(x, 1, Gdiplus::Color(255, static_cast<BYTE>(x * 30), 90, 20));
        const CLSID& png = Gdiplus::GetPngEncoderClsid();
        // The apostrophe is deliberate test data: it would end a quoted SQL string early if the
        // name were put into a statement as it stands.
        const std::wstring file = (dir.path() / "bark's.png").wstring();
        // wchar_t can be wider than the 16-bit WCHAR the picture is saved with, so the name is
        // copied character by character instead of being cast.
        std::u16string wide(file.begin(), file.end());
        ASSERT_EQ(picture.Save(reinterpret_cast<const WCHAR*>(wide.c_str()), &png, nullptr), Gdiplus::Ok);
    }
    void TearDown() override {
        // db is still null when SetUp stopped at an assertion. It is released before the engine it
        // was opened under is torn down.
        if (db) db->Release();
        EngineTest::TearDown();
    }
    size_t Objects() {
        CQDBRecordSet rs(db, "SELECT COUNT(*) FROM tObj;", true);
        return rs.HasCurrentRecord() ? static_cast<size_t>(rs.GetFieldLong(0)) : 0;
    }
    Material_* Colored(float red, const char* texture) {
        MaterialRecord record{};
        record.diffuse = D3DCOLORVALUE{red, 0.2f, 0.2f, 1};
        record.power = 5;
        // Declared outside the condition because the record only points into it: the characters
        // must live until CreateMaterialFromRecord has returned. The + 1 copies the terminating
        // zero as well.
        std::vector<char> name;
        if (texture) {
            name.assign(texture, texture + std::strlen(texture) + 1);
            record.colorTextureName = name.data();
        }
        Material_* material = nullptr;
        EXPECT_EQ(CreateMaterialFromRecord(&record, &material), S_OK);
        return material;
    }

    wq5test::TempDir dir;
    std::string path;
    CQDBDatabaseImpl* db = nullptr;
};

TEST_F(MaterialImport, AModelImportedTwiceGivesTheSameReferencesAndOneObjectPerMaterial) {
    const std::string bark = (dir.path() / "bark's.png").string();
    Material_* materials[2] = {Colored(0.9f, bark.c_str()), Colored(0.1f, nullptr)};
    // Six vertices give two triangles, one for each part, so that both materials are used by the
    // model.
    const std::vector<ShortVertex> vertices =
        wq5test::ShortVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    HRESULT hr = E_FAIL;
    Model_* model =
        wq5test::BuildModel(vertices, {0, 1, 2, 3, 4, 5},
                            {wq5test::Part(0, 1, materials[0]), wq5test::Part(1, 1, materials[1])}, &hr);
    ASSERT_EQ(hr, S_OK);
    std::vector<CString> first, second;
    {
        persistence::CQDBMatImportHelper helper(0, 0);
        helper.SetMayCreateTexturesRoot(true);
        helper.SetModelFolder(dir.path().string());
        ASSERT_TRUE(helper.ImportModelMaterials(db, model, "Chair", nullptr, first));
    }
    ASSERT_EQ(first.size(), 2u);
    const size_t afterFirst = Objects();
    EXPECT_EQ(afterFirst, 3u); // two materials and the texture
    {
        // A second helper starts without any memory of the first import, so equal references prove
        // that the objects were found in the database. The call returns true even though it adds
        // nothing.
        persistence::CQDBMatImportHelper helper(0, 0);
        helper.SetMayCreateTexturesRoot(true);
        helper.SetModelFolder(dir.path().string());
        ASSERT_TRUE(helper.ImportModelMaterials(db, model, "Chair", nullptr, second));
    }
    EXPECT_EQ(second, first);
    EXPECT_EQ(Objects(), afterFirst);
    // The stored material names its texture by reference, and the object has a thumbnail.
    Item material;
    ASSERT_TRUE(QDBNodeRef::Parse(first[0], material));
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(db->ReadChunk(material.id, 1, data, size));
    MaterialRecord* record = nullptr;
    ASSERT_EQ(MaterialRecordFromBlob(data, size, &record), S_OK);
    delete[] data;
    Item texture;
    // The material was created with the path of a file; in the stored record that path has been
    // replaced by a reference to the texture object.
    ASSERT_TRUE(QDBNodeRef::Parse(record->colorTextureName, texture));
    Gdiplus::Bitmap* pixels = db->ReadChunkImage(texture.id, 1);
    ASSERT_NE(pixels, nullptr);
    Gdiplus::Color color;
    pixels->GetPixel(5, 1, &color);
    // Column 5 of the painted row, 5 * 30 = 150, so the pixels were stored and not just the name.
    EXPECT_EQ(color.GetR(), 150);
    delete pixels;
    FreeMaterialRecord(&record);
    Item entry;
    ASSERT_TRUE(db->GetEntryInfoWithPreview(material.id, entry));
    ASSERT_NE(entry.preview, nullptr);
    EXPECT_EQ(entry.preview->GetWidth(), 64u);
    // The name passed to the import, followed by the index of the material in the model. The
    // preview beside it is the caller's to delete.
    EXPECT_EQ(entry.name, CString("Chair [0]"));
    delete entry.preview;
    QVReleaseModel(&model);
    // Taken by reference because QVReleaseMaterial wants the address of the pointer. These are the
    // test's own references from Colored, apart from the model.
    for (Material_*& m : materials)
        QVReleaseMaterial(&m);
}

TEST_F(MaterialImport, EqualChecksumsOfDifferentBytesAreTwoMaterials) {
    const char a[] = "plumless";
    const char b[] = "buckeroo";
    // The rest of the test depends on this: the two texts are different but share a CRC-32, so a
    // lookup by checksum alone would take them for one material.
    ASSERT_EQ(crc32(0, reinterpret_cast<const Bytef*>(a), 8), crc32(0, reinterpret_cast<const Bytef*>(b), 8));
    persistence::CQDBMatImportHelper helper(0, 0);
    CString first, second, again;
    EXPECT_TRUE(
        helper.ImportMaterialChunk(db, reinterpret_cast<const uint8_t*>(a), 8, first, "A", nullptr, nullptr));
    EXPECT_TRUE(helper.ImportMaterialChunk(db, reinterpret_cast<const uint8_t*>(b), 8, second, "B", nullptr,
                                           nullptr));
    EXPECT_NE(first, second);
    // False means that nothing new was stored, not that the call failed: the reference is still
    // filled in, with that of the equal bytes. The new name "C" makes no difference.
    EXPECT_FALSE(
        helper.ImportMaterialChunk(db, reinterpret_cast<const uint8_t*>(b), 8, again, "C", nullptr, nullptr));
    EXPECT_EQ(again, second);
    EXPECT_EQ(Objects(), 2u);
}

TEST_F(MaterialImport, TextureNamesAreFoundAgainAndReadOnlyInsideTheModelFolder) {
    persistence::CQDBMatImportHelper helper(0, 0);
    helper.SetModelFolder(dir.path().string());
    CString reference, again;
    // Without a textures root, and without leave to create one, the import is refused although the
    // file exists.
    EXPECT_FALSE(helper.ImportTextureFile(db, "bark's.png", false, reference, nullptr)); // no textures root
    helper.SetMayCreateTexturesRoot(true);
    ASSERT_TRUE(helper.ImportTextureFile(db, "bark's.png", false, reference, nullptr));
    ASSERT_TRUE(helper.ImportTextureFile(db, "bark's.png", false, again, nullptr));
    // The second import of the same name leads to the object already stored, so the count stays at
    // 1.
    EXPECT_EQ(again, reference);
    EXPECT_EQ(Objects(), 1u);
    const std::string outside = (dir.path().parent_path() / "bark's.png").string();
    const std::string longName = std::string(300, 'a') + ".png";
    // Names that must not be read: one climbing out of the model folder, an absolute path outside
    // it, a network path, a name of 304 characters and one that is no file name at all.
    for (const std::string& name : {std::string("../bark's.png"), outside,
                                    std::string("//server/share/x.png"), longName, std::string("*0;4;1;")}) {
        CString refused;
        EXPECT_FALSE(helper.ImportTextureFile(db, name.c_str(), false, refused, nullptr)) << name;
    }
    EXPECT_EQ(Objects(), 1u);
}

TEST_F(MaterialImport, TheFileVariantCopiesTexturesOnlyBelowItsFolder) {
    const auto model = dir.path() / "model";
    std::filesystem::create_directories(model / "maps");
    std::filesystem::copy_file(dir.path() / "bark's.png", model / "maps" / "bark.png");
    const auto out = dir.path() / "out";
    persistence::CQDBMatImportHelperFile helper(out.string().c_str(), 0);
    helper.SetModelFolder(model.string());
    // The part before ">" is the model folder and the part after it the path below that folder.
    // The reference keeps only ">" and the second part, which is also where the copy is put below
    // out.
    const std::string name = model.string() + ">maps/bark.png";
    CString reference;
    ASSERT_TRUE(helper.ImportTextureFile(nullptr, name.c_str(), false, reference, nullptr));
    EXPECT_EQ(reference, CString(">maps/bark.png"));
    EXPECT_TRUE(std::filesystem::exists(out / "maps" / "bark.png"));
    CString again;
    // The copy from the first call is found and left alone, and the result is false because
    // nothing was written.
    EXPECT_FALSE(helper.ImportTextureFile(nullptr, name.c_str(), false, again, nullptr)); // already there
    for (const std::string& bad : {model.string() + ">../bark.png", model.string() + ">/tmp/bark.png",
                                   model.string() + ">C:/bark.png", std::string("*0;1;2;")}) {
        CString refused;
        EXPECT_FALSE(helper.StoreTextureImage(nullptr, nullptr, bad.c_str(), false, refused)) << bad;
    }
    // "../bark.png" taken from out would end up exactly here. The fixture's own picture is called
    // bark's.png, so a file of this name could only come from the helper.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bark.png"));
}

} // namespace
