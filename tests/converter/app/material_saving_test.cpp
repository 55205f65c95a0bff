// Saving an object's materials into the conversion database's material tree: the names they are
// stored under, and the folder named after the object.
#include "converter/app/material_saving.h"

#include "converter/matselector/matselector.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/records/material_blob.h"
#include "engine/scene/records/material_record.h"
#include "framework/hierarchy/db_nodes.h"
#include "persistence/db/database_impl.h"
#include "persistence/db/loaders.h"
#include "persistence/db/material_import.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/user32.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hierarchy::CHierNodeBase;
using hierarchy::CRef;

// The same number is used to make the database file and to open it, so the two calls must agree.
// The root below has the same value but is a separate number, the node the material tree starts
// from.
constexpr uint32_t kDb = 7;
constexpr uint32_t kMaterialRoot = 7;

// The record gets its own copy of the name through CopyName, so callers can pass literals. An
// empty string gives the nameless material that the numbering tests need.
qornvis::qvhMaterialWrapper Named(const char* name) {
    qornvis::qvhMaterialWrapper material;
    if (material.Get()) material.Get()->name = CopyName(name);
    return material;
}

// Sorted, so comparisons do not depend on the order in which nodes come back. Expected lists must
// be written in sorted order too.
std::vector<std::string> Names(const hierarchy::NodeList& nodes) {
    std::vector<std::string> names;
    for (const auto& node : nodes)
        names.emplace_back(node->GetData()->GetName().GetString());
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at direct children only and compares names, not node kinds. The result is a plain pointer
// without a reference of its own, so the hierarchy must outlive its use, and node must not be
// null.
CHierNodeBase* ChildFolder(CHierNodeBase* node, const char* name) {
    for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it) {
        if ((*it)->GetData()->GetName() == CString(name)) return it->Get();
    }
    return nullptr;
}

// Gives each test a running engine, initialised COM and a new database with a material tree over
// it. The tree reads through db_, which sets the order in which TearDown lets them go.
class MaterialSavingTest : public dlgtest::RunningApp {
protected:
    void SetUp() override {
        // The pictures of folders and materials are drawn.
        platform::d3d9::gl::UseOpenGlBackend();
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // Drops models held from an earlier test, so each test loads its own.
        InvalidateLoaderKind(kLoaderKindModel);
        path_ = (dir_.path() / "materials.mdb").string();
        // The file has to exist before it is opened, and both calls are given the same database
        // number and the same last argument.
        wq5test::MakeObjectDatabase(path_, kDb, "Conversion", 1, 31);
        db_ = CQDBDatabaseImpl::Open(kDb, nullptr, path_.c_str(), 0x0409, false, 31);
        ASSERT_NE(db_, nullptr);
        tree_ = Tree();
        ASSERT_TRUE(tree_);
    }
    // Runs even when an ASSERT in SetUp failed, so it has to cope with a database or tree that was
    // never made.
    void TearDown() override {
        // The callbacks capture locals of the test body by reference, and those are gone by now,
        // so the callback is removed before anything else.
        platform::testing::OnModalLoop(nullptr);
        // The store was handed the tree and the database as plain pointers, so it is emptied
        // before either is released.
        SetConverterMaterialStore({});
        // The remembered folders outlast a test, and the dialog test expects none to be remembered
        // after its first cancel.
        convapp::testing::ForgetMaterialFolders();
        // The selector keeps its preview objects until they are freed with the engine still up.
        FreeMatSelectorGlobals();
        // The tree goes first because its nodes work on the database released next.
        tree_.Reset();
        if (db_) db_->Release();
        CoUninitialize();
        wq5test::StopEngine();
    }
    // Each call builds a new hierarchy from the database, so a second tree shows what was stored
    // and not what tree_ holds in memory.
    CRef<hierarchy::CHierarchy> Tree() {
        return hierarchy::CreateHierarchy(
            hierarchy::CreateHierNodeConstrDB(db_, kMaterialRoot, "Materials", true, nullptr));
    }
    // The house model saved as "chair.dae"; its first slot is "Wood" (named as a file), every other
    // slot shares one nameless material without texture.
    std::unique_ptr<qornvis::CQVLoadedObjects> Chair() {
        const fs::path folder = dir_.path() / "chair";
        // The whole folder is copied so that the model keeps its neighbouring files and the sample
        // stays unchanged. Call this once per test: a second copy would throw on the files already
        // there.
        fs::copy(fs::path(WQ5_SAMPLES_DIR) / "house", folder, fs::copy_options::recursive);
        // The tests expect the object's folder and the name suffix to be "chair", which comes from
        // this file title.
        fs::rename(folder / "house.dae", folder / "chair.dae");
        auto chair = std::make_unique<qornvis::CQVLoadedObjects>((folder / "chair.dae").string().c_str(),
                                                                 qornvis::LoadedObjectsOptions{});
        EXPECT_TRUE(chair->HasObjects());
        if (!chair->HasObjects()) return chair;
        Object_* object = chair->Objects()[0].Get();
        const int32_t slots = chair->Objects()[0].GetMaterialCount();
        // One slot takes the named material, so at least one more is needed for the nameless one.
        EXPECT_GE(slots, 2);
        qornvis::qvhMaterialWrapper wood = Named("C:\\materials\\Wood.mat");
        qornvis::qvhMaterialWrapper plain = Named("");
        EXPECT_EQ(SetObjectMaterial(object, 0, wood.Get()), S_OK);
        // No slot keeps a material from the model file, so the tests can expect exactly two stored
        // names, "Wood" and "Material  1".
        for (int32_t slot = 1; slot < slots; ++slot)
            EXPECT_EQ(SetObjectMaterial(object, slot, plain.Get()), S_OK);
        return chair;
    }

    std::string path_;
    CQDBDatabaseImpl* db_ = nullptr;
    CRef<hierarchy::CHierarchy> tree_;
};

TEST_F(MaterialSavingTest, StoredNamesAreFileTitlesWithANumberForNamelessOnes) {
    // The counter belongs to the caller and holds the last number given out, so one counter can
    // run through a whole set of materials.
    unsigned unnamed = 0;
    // Folder and extension are both dropped, and the next line shows the same for forward slashes,
    // with the object's name added in brackets.
    EXPECT_EQ(StoredMaterialName(Named("C:\\materials\\Wood.mat"), &unnamed, nullptr), "Wood");
    EXPECT_EQ(StoredMaterialName(Named("textures/oak.bmp"), &unnamed, "chair"), "oak (chair)");
    // Materials with a name leave the counter alone, so the first nameless one still gets number
    // 1.
    EXPECT_EQ(unnamed, 0u);
    EXPECT_EQ(StoredMaterialName(Named(""), &unnamed, nullptr), "Material  1");
    EXPECT_EQ(StoredMaterialName(Named(""), &unnamed, "chair"), "Material  2 (chair)");
    // The number is padded to two places: 1 gives "Material  1" with two spaces, while 9 is raised
    // to 10 and gives "Material 10" with one.
    unnamed = 9;
    EXPECT_EQ(StoredMaterialName(Named(""), &unnamed, nullptr), "Material 10");
}

TEST_F(MaterialSavingTest, AnObjectsMaterialsGoIntoAFolderNamedAfterItUnlessAskedNotTo) {
    // The first flag decides only where the materials go and the second only how they are named,
    // so the names repeat between the two halves of the table.
    struct Case {
        bool noCategory, appendName;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {false, true, {"Material  1 (chair)", "Wood (chair)"}},
        {false, false, {"Material  1", "Wood"}},
        {true, true, {"Material  1 (chair)", "Wood (chair)"}},
        {true, false, {"Material  1", "Wood"}},
    };
    // Loaded once outside the loop, since Chair can copy its folder only once. The four cases save
    // the same object.
    auto chair = Chair();
    ASSERT_TRUE(chair->HasObjects());
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        // Each case saves into a folder of its own.
        const std::string name = "case" + std::to_string(index++);
        Gdiplus::Bitmap picture(4, 4, Gdiplus::PixelFormat32bppARGB);
        CHierNodeBase* folder = tree_->GetRoot()->CreateFolder(name.c_str(), &picture);
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(SaveObjectMaterialsToDatabase(folder, *chair, c.noCategory, c.appendName));

        // Read back through a hierarchy of its own: the nodes are in the database.
        CRef<hierarchy::CHierarchy> fresh = Tree();
        CHierNodeBase* saved = ChildFolder(fresh->GetRoot(), name.c_str());
        ASSERT_NE(saved, nullptr);
        // Without a category the materials are expected directly in the case's folder; otherwise
        // the target moves to the folder named after the object.
        CHierNodeBase* target = saved;
        CHierNodeBase* category = ChildFolder(saved, "chair");
        if (c.noCategory) {
            EXPECT_EQ(category, nullptr);
        } else {
            ASSERT_NE(category, nullptr);
            target = category;
            // With a category, the folder around it must hold no materials, which would show them
            // stored in the wrong place or twice.
            hierarchy::NodeList outside;
            saved->GetObjects(outside);
            EXPECT_TRUE(outside.empty());
        }
        hierarchy::NodeList objects;
        target->GetObjects(objects);
        EXPECT_EQ(Names(objects), c.names);
    }
}

TEST_F(MaterialSavingTest, NothingIsSavedWithoutObjectsFolderOrMaterial) {
    // A missing file does not throw here; it gives a loader object without objects, which the save
    // has to refuse.
    qornvis::CQVLoadedObjects none("/no/such/chair.dae", qornvis::LoadedObjectsOptions{});
    EXPECT_FALSE(SaveObjectMaterialsToDatabase(tree_->GetRoot(), none, false, true));
    auto chair = Chair();
    EXPECT_FALSE(SaveObjectMaterialsToDatabase(nullptr, *chair, false, true));
    // Checked after both refusals, so neither may leave a folder behind, not even an empty
    // "chair".
    EXPECT_EQ(tree_->GetRoot()->GetChildCount(), 0u);

    EXPECT_FALSE(SaveMaterialToDatabase(tree_->GetRoot(), qornvis::qvhMaterialWrapper::Empty()));
    EXPECT_FALSE(CreateMaterialNode(nullptr, "Wood", tree_->GetRoot(), nullptr));
    // A single material keeps its name after the last backslash.
    ASSERT_TRUE(SaveMaterialToDatabase(tree_->GetRoot(), Named("Woods\\Oak")));
    hierarchy::NodeList objects;
    tree_->GetRoot()->GetObjects(objects);
    EXPECT_EQ(Names(objects), std::vector<std::string>{"Oak"});
}

TEST_F(MaterialSavingTest, TheSelectorReplacesTheMaterialOnlyWhenConfirmed) {
    // Both buttons run through the same checks, and each expected result is written as a
    // comparison with IDOK.
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        qornvis::qvhMaterialWrapper material = Named("Oak");
        // The pointer is kept because the name is "Oak" in both outcomes; only a different record
        // shows that the material was replaced.
        Material_* before = material.Get();
        bool shown = false;
        platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            // The callback can come more than once for a dialog, so shown limits it to a single
            // button message.
            if (loop.kind != MSGF_DIALOGBOX || shown) return;
            shown = true;
            ::PostMessageA(loop.window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        });
        EXPECT_EQ(EditMaterialInSelector(material, nullptr, nullptr, 0, nullptr, db_), button == IDOK);
        EXPECT_TRUE(shown);
        ASSERT_NE(material.Get(), nullptr);
        EXPECT_EQ(material.Get() != before, button == IDOK);
        EXPECT_EQ(MaterialName(material), "Oak");
    }
    // A wrapper without a material has nothing to edit, and the call reports false.
    qornvis::qvhMaterialWrapper empty = qornvis::qvhMaterialWrapper::Empty();
    EXPECT_FALSE(EditMaterialInSelector(empty, nullptr, nullptr, 0, nullptr, db_));
}

TEST_F(MaterialSavingTest, AMaterialFileLoadsIntoTheWrapperUnderTheChosenName) {
    qornvis::qvhMaterialWrapper material = Named("Oak");
    Material_* before = material.Get();
    EXPECT_FALSE(LoadMaterialIntoWrapper(material, (dir_.path() / "missing.png").string().c_str(), "Brick"));
    // A failed load must leave the wrapper with the very record it had, not an empty or
    // half-filled one.
    EXPECT_EQ(material.Get(), before);
    const std::string brick = (fs::path(WQ5_SAMPLES_DIR) / "house" / "brick.png").string();
    ASSERT_TRUE(LoadMaterialIntoWrapper(material, brick.c_str(), "Brick"));
    EXPECT_NE(material.Get(), before);
    // The name is the one passed in, not the file title "brick" nor the earlier "Oak".
    EXPECT_EQ(MaterialName(material), "Brick");
}

// An importer that answers a database reference for the names it was told, and keeps what it
// was asked.
class FakeImporter : public persistence::CQDBMatImportHelperBase {
public:
    FakeImporter() : CQDBMatImportHelperBase(0) {}
    bool ImportTextureFile(CQDBDatabase* database, const char* fileName, bool hasAlpha, CString& reference,
                           Gdiplus::Bitmap*) override {
        // Recorded before the lookup, so refused names are counted too and the tests can check
        // every request.
        asked.push_back({fileName, hasAlpha, database});
        const auto found = answers.find(fileName);
        // An unknown name returns false and leaves reference as it was, which is how the caller
        // learns to keep the original name.
        if (found == answers.end()) return false;
        reference = found->second.c_str();
        return true;
    }
    // Refuses all images, so references can come only from the answers to file names.
    bool StoreTextureImage(CQDBDatabase*, Gdiplus::Bitmap*, const char*, bool, CString&) override {
        return false;
    }
    struct Ask {
        std::string name;
        bool flag;
        CQDBDatabase* database;
    };
    // One entry per request in call order; the tests rely on the index to tell the textures apart.
    std::vector<Ask> asked;
    // Looked up by the exact file name as passed, folder included.
    std::map<std::string, std::string> answers;
};

// Makes a heap copy with room for the closing zero. The record's names are later replaced and
// cleared by other code, so string literals could not stand in for them.
char* Text(const char* text) {
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

TEST_F(MaterialSavingTest, TextureNamesBecomeTheImportersReferencesWhenItHasThem) {
    // Zero-filled, so every name not set below is null and can be cleared at the end.
    MaterialRecord record{};
    record.colorTextureName = Text("C:\\maps\\brick.png");
    record.bumpTextureName = Text("bump.png");
    record.reflectionTextureName = Text("sky.png");
    CString first, second, third;
    // Without an importer the names stay.
    ResolveMaterialTextureNames(true, first, second, third, record);
    EXPECT_STREQ(record.colorTextureName, "C:\\maps\\brick.png");

    FakeImporter importer;
    // Only the first and third names have answers, so one call shows both an imported and a
    // refused texture.
    importer.answers = {{"C:\\maps\\brick.png", "*0;7;12;{A};"}, {"sky.png", "*0;7;13;{B};"}};
    SetConverterMaterialStore({tree_.Get(), db_, &importer});
    ResolveMaterialTextureNames(true, first, second, third, record);
    // Asked in the order colour, bump, reflection, the refused bump name included.
    ASSERT_EQ(importer.asked.size(), 3u);
    EXPECT_EQ(importer.asked[0].name, "C:\\maps\\brick.png");
    EXPECT_TRUE(importer.asked[0].flag); // only the first name gets the flag
    EXPECT_FALSE(importer.asked[1].flag);
    EXPECT_FALSE(importer.asked[2].flag);
    EXPECT_EQ(importer.asked[0].database, db_);
    EXPECT_STREQ(record.colorTextureName, "*0;7;12;{A};");
    EXPECT_STREQ(record.bumpTextureName, "bump.png"); // not imported: kept
    EXPECT_STREQ(record.reflectionTextureName, "*0;7;13;{B};");
    EXPECT_EQ(std::string(first), "*0;7;12;{A};");
    // A refused name leaves its output string empty, while the record keeps the file name; callers
    // can tell the two outcomes apart this way.
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_EQ(std::string(third), "*0;7;13;{B};");

    // A stored node holds the references; the caller's record keeps its own names.
    record.alphaTest = 0;
    // Emptied so that the three requests counted below are those of CreateMaterialNode alone.
    importer.asked.clear();
    Gdiplus::Bitmap picture(4, 4, Gdiplus::PixelFormat32bppARGB);
    // The record already holds two references here. The importer has answers only for the original
    // file names, so all three names are refused and go into the node as they stand.
    CRef<CHierNodeBase> node = CreateMaterialNode(&record, "Brick", tree_->GetRoot(), &picture);
    ASSERT_TRUE(node);
    EXPECT_STREQ(record.bumpTextureName, "bump.png");
    ASSERT_EQ(importer.asked.size(), 3u);
    EXPECT_FALSE(importer.asked[0].flag); // no alpha test: the colour texture's alpha does not matter
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(node->GetData()->GetObjectData(data, size, 1, 0));
    MaterialRecord* stored = nullptr;
    ASSERT_TRUE(DecodeMaterialBlob(data, size, &stored, nullptr, 0, nullptr));
    // The buffer is given back before stored is read, so the decoded record must not point into
    // it.
    node->GetData()->FreeObjectData(&data, &size);
    EXPECT_STREQ(stored->colorTextureName, "*0;7;12;{A};");
    EXPECT_STREQ(stored->reflectionTextureName, "*0;7;13;{B};");
    // The decoded record was allocated by the decoder and is freed as a whole, while record is a
    // local whose contents alone are cleared.
    FreeMaterialRecord(&stored);
    ClearMaterialRecord(&record);
}

// The save questions: a cancel stores nothing; the folder chosen is remembered and the next
// question starts there.
TEST_F(MaterialSavingTest, WithoutAFolderTheSaveDialogsAskAndRememberTheFolder) {
    // The tree is what the dialogs show and what makes asking possible. No importer is needed, as
    // these materials have no textures to import.
    SetConverterMaterialStore({tree_.Get(), db_, nullptr});
    Gdiplus::Bitmap picture(4, 4, Gdiplus::PixelFormat32bppARGB);
    CHierNodeBase* woods = tree_->GetRoot()->CreateFolder("Woods", &picture);
    ASSERT_NE(woods, nullptr);
    // The remembered folder is kept as reference text, so this is what it is compared with later.
    CString woodsReference;
    ASSERT_TRUE(woods->GetData()->GetReference(woodsReference));

    // What each question does: cancel, or choose Woods (typing a name into a save dialog).
    struct Script {
        bool confirm;
        const char* typed;
    };
    // The callback reads this by reference, so assigning a new script changes what the next
    // question does without installing another callback.
    Script script{false, nullptr};
    std::string title;
    CHierNodeBase* startSelection = nullptr;
    int asked = 0;
    platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        CWnd* window = CWnd::FromHandle(loop.window);
        // Other dialogs are passed over without being counted or answered, so asked counts
        // database dialogs only.
        auto* dialog = dynamic_cast<CQFGenericDBOpenDlg*>(window);
        if (!dialog) return;
        ++asked;
        char text[128] = {};
        ::GetWindowTextA(loop.window, text, sizeof text);
        title = text;
        // Read before OnNodeSelected below changes the selection, so this is the node the dialog
        // opened with.
        startSelection = dialog->GetSelectedNode();
        if (script.confirm) {
            dialog->OnNodeSelected(woods);
            // The folder question has no typed name, so the edit field is filled only when the
            // script gives one.
            if (script.typed) dialog->SetDlgItemText(framework::dialogs::db::kNameEdit, script.typed);
            platform::testing::SaveSnapshot(loop.window, script.typed
                                                             ? "converter_material_save_dialog"
                                                             : "converter_object_materials_folder_dialog");
        }
        ::PostMessageA(loop.window, WM_COMMAND, MAKEWPARAM(script.confirm ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });

    EXPECT_FALSE(SaveMaterialToDatabase(nullptr, Named("Woods\\Oak"), nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(title, "Materials"); // string 2207
    EXPECT_EQ(woods->GetChildCount(), 0u);
    // Nothing is remembered on a cancel, even though the dialog was shown.
    EXPECT_TRUE(RememberedMaterialFolder().empty());

    // The typed name differs from the material's own "Oak", so the stored node shows which of the
    // two wins.
    script = {true, "Oak tree"};
    ASSERT_TRUE(SaveMaterialToDatabase(nullptr, Named("Woods\\Oak"), nullptr));
    EXPECT_EQ(RememberedMaterialFolder(), std::string(woodsReference));
    hierarchy::NodeList objects;
    woods->GetObjects(objects);
    EXPECT_EQ(Names(objects), std::vector<std::string>{"Oak tree"});
    // The next question opens at the folder chosen last.
    script = {false, nullptr};
    // Cleared so that a selection left from the previous question cannot satisfy the check below.
    startSelection = nullptr;
    EXPECT_FALSE(SaveMaterialToDatabase(nullptr, Named("Pine"), nullptr));
    // Pointers can be compared because the dialog works on the nodes of tree_ itself, the tree
    // that woods came from.
    EXPECT_EQ(startSelection, woods);

    // The object's materials: cancel, then Woods, where the object's folder is made.
    auto chair = Chair();
    ASSERT_TRUE(chair->HasObjects());
    asked = 0;
    EXPECT_FALSE(SaveObjectMaterialsToDatabase(nullptr, *chair, false, false, nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ChildFolder(woods, "chair"), nullptr);
    // Still empty although Woods was remembered for single materials: the two kinds of question
    // keep separate folders.
    EXPECT_TRUE(RememberedObjectFolder().empty());
    script = {true, nullptr};
    ASSERT_TRUE(SaveObjectMaterialsToDatabase(nullptr, *chair, false, false, nullptr));
    EXPECT_EQ(RememberedObjectFolder(), std::string(woodsReference));
    // The object's folder is made inside the chosen one, so the materials are looked for one level
    // below Woods.
    CHierNodeBase* category = ChildFolder(woods, "chair");
    ASSERT_NE(category, nullptr);
    hierarchy::NodeList saved;
    category->GetObjects(saved);
    EXPECT_EQ(Names(saved), (std::vector<std::string>{"Material  1", "Wood"}));
    // The next question for an object's materials opens at the folder chosen last.
    script = {false, nullptr};
    startSelection = nullptr;
    EXPECT_FALSE(SaveObjectMaterialsToDatabase(nullptr, *chair, false, false, nullptr));
    EXPECT_EQ(startSelection, woods);

    // Without the store's material tree nothing is asked.
    SetConverterMaterialStore({});
    asked = 0;
    EXPECT_FALSE(SaveMaterialToDatabase(nullptr, Named("Pine"), nullptr));
    EXPECT_FALSE(SaveObjectMaterialsToDatabase(nullptr, *chair, false, false, nullptr));
    // A zero count shows that both saves gave up before opening a dialog, not that a dialog was
    // cancelled.
    EXPECT_EQ(asked, 0);
}

// Scales the picture to 64 by 64 and counts the distinct values, alpha included, of every fourth
// pixel in both directions, 16 * 16 = 256 samples. A picture of one flat colour gives 1, whatever
// its size.
size_t ColourCount(Gdiplus::Image* picture) {
    Gdiplus::Bitmap copy(64, 64, Gdiplus::PixelFormat32bppARGB);
    {
        // The graphics object lives only in this block, so the drawing is finished before pixels
        // are read from the bitmap.
        Gdiplus::Graphics graphics(&copy);
        graphics.DrawImage(picture, 0, 0, 64, 64);
    }
    std::set<uint32_t> colours;
    for (int y = 0; y < 64; y += 4)
        for (int x = 0; x < 64; x += 4) {
            Gdiplus::Color colour;
            copy.GetPixel(x, y, &colour);
            colours.insert(colour.GetValue());
        }
    return colours.size();
}

// The objects' picture of their folder is the objects drawn, not an empty picture.
TEST_F(MaterialSavingTest, TheObjectsFolderShowsThePictureOfTheObjects) {
    const qornvis::CQVLoadedObjects house(
        (fs::path(WQ5_SAMPLES_DIR) / "house" / "house.dae").string().c_str(),
        qornvis::LoadedObjectsOptions{});
    ASSERT_TRUE(house.HasObjects());
    Gdiplus::Bitmap thumbnail(64, 64, Gdiplus::PixelFormat32bppARGB);
    ASSERT_TRUE(DrawObjectsThumbnail(house, thumbnail));
    // More than two colours rules out an empty picture and also a single flat shape on a plain
    // background.
    EXPECT_GT(ColourCount(&thumbnail), 2u);
    platform::testing::Image image;
    image.width = image.height = 64;
    // Rows on the outside, because the image takes its pixels as one list, row after row from the
    // top.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Gdiplus::Color colour;
            thumbnail.GetPixel(x, y, &colour);
            image.pixels.push_back(colour.GetValue());
        }
    // Written out for viewing only; the checks do not depend on it.
    platform::testing::SaveImage(image, "converter_object_folder_picture");
    qornvis::CQVLoadedObjects none("/no/such/chair.dae", qornvis::LoadedObjectsOptions{});
    // Without objects there is nothing to draw, and the call says so instead of passing off the
    // bitmap's old contents as a picture.
    EXPECT_FALSE(DrawObjectsThumbnail(none, thumbnail));

    // The folder made for the object's materials keeps that picture.
    ASSERT_TRUE(SaveObjectMaterialsToDatabase(tree_->GetRoot(), house, false, false));
    // A new tree, so the picture checked below has been through the database.
    CRef<hierarchy::CHierarchy> fresh = Tree();
    CHierNodeBase* folder = ChildFolder(fresh->GetRoot(), "house");
    ASSERT_NE(folder, nullptr);
    Gdiplus::Image* stored = folder->GetData()->GetImage();
    ASSERT_NE(stored, nullptr);
    // Counts colours again, so the test does not depend on the stored picture's size or exact
    // pixels.
    EXPECT_GT(ColourCount(stored), 2u);
    // GetImage hands the picture out for the caller to return, so it goes back through the same
    // node data.
    folder->GetData()->ReleaseImage(&stored);
}

// The material dialog of the store's tree: a cancel leaves the wrapper; a chosen material is
// loaded through the database under the dialog's name.
TEST_F(MaterialSavingTest, AMaterialChosenInTheMaterialDialogIsLoaded) {
    // Registers the database's loaders, which the chosen material is loaded through. As a local it
    // ends before TearDown releases db_.
    CQDBLoaderRegistration loaders(db_, nullptr);
    ASSERT_TRUE(SaveMaterialToDatabase(tree_->GetRoot(), Named("Oak")));
    hierarchy::NodeList objects;
    tree_->GetRoot()->GetObjects(objects);
    // Exactly one node, so the first entry is the saved "Oak"; the list also keeps it alive while
    // the callback uses the plain pointer.
    ASSERT_EQ(objects.size(), 1u);
    CHierNodeBase* oak = objects[0].Get();
    SetConverterMaterialStore({tree_.Get(), db_, nullptr});
    // Read by reference in the callback, so setting it to true later turns the next dialog from a
    // cancel into a choice.
    bool confirm = false;
    platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        auto* dialog = dynamic_cast<CQFGenericDBOpenDlg*>(CWnd::FromHandle(loop.window));
        if (!dialog) return;
        if (confirm) dialog->OnNodeSelected(oak);
        ::PostMessageA(loop.window, WM_COMMAND, MAKEWPARAM(confirm ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    qornvis::qvhMaterialWrapper material = Named("Before");
    Material_* before = material.Get();
    EXPECT_FALSE(LoadMaterialFromFile(material, nullptr));
    // After a cancel the wrapper must hold the same record, not a copy that happens to have the
    // same name.
    EXPECT_EQ(material.Get(), before);
    confirm = true;
    ASSERT_TRUE(LoadMaterialFromFile(material, nullptr));
    EXPECT_NE(material.Get(), before);
    // The wrapper was called "Before", so the new name can only have come with the node chosen in
    // the dialog.
    EXPECT_EQ(MaterialName(material), "Oak");
}

} // namespace
