// Saving an object's materials into the conversion database's material tree: the names they are
// stored under, and the folder named after the object.
#include "converter/app/material_saving.h"

#include "converter/matselector/matselector.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "persistence/db/database_impl.h"
#include "persistence/hierarchy/db_nodes.h"
#include "platform/com/objbase.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/user32.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hierarchy::CHierNodeBase;
using hierarchy::CRef;

constexpr uint32_t kDb = 7;
constexpr uint32_t kMaterialRoot = 7;

qornvis::qvhMaterialWrapper Named(const char* name) {
    qornvis::qvhMaterialWrapper material;
    if (material.Get()) material.Get()->name = CopyName(name);
    return material;
}

std::vector<std::string> Names(const hierarchy::NodeList& nodes) {
    std::vector<std::string> names;
    for (const auto& node : nodes)
        names.emplace_back(node->GetData()->GetName().GetString());
    std::sort(names.begin(), names.end());
    return names;
}

CHierNodeBase* ChildFolder(CHierNodeBase* node, const char* name) {
    for (auto it = node->GetChildrenBegin(); it != node->GetChildrenEnd(); ++it) {
        if ((*it)->GetData()->GetName() == CString(name)) return it->Get();
    }
    return nullptr;
}

class MaterialSavingTest : public dlgtest::RunningApp {
protected:
    void SetUp() override {
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        InvalidateLoaderKind(kLoaderKindModel);
        path_ = (dir_.path() / "materials.mdb").string();
        wq5test::MakeObjectDatabase(path_, kDb, "Conversion", 1, 31);
        db_ = CQDBDatabaseImpl::Open(kDb, nullptr, path_.c_str(), 0x0409, false, 31);
        ASSERT_NE(db_, nullptr);
        tree_ = Tree();
        ASSERT_TRUE(tree_);
    }
    void TearDown() override {
        platform::testing::OnModalLoop(nullptr);
        // The selector keeps its preview objects until they are freed with the engine still up.
        FreeMatSelectorGlobals();
        tree_.Reset();
        if (db_) db_->Release();
        CoUninitialize();
        wq5test::StopEngine();
    }
    CRef<hierarchy::CHierarchy> Tree() {
        return hierarchy::CreateHierarchy(
            hierarchy::CreateHierNodeConstrDB(db_, kMaterialRoot, "Materials", true, nullptr));
    }
    // The house model saved as "chair.dae"; its first slot is "Wood" (named as a file), every other
    // slot shares one nameless material without texture.
    std::unique_ptr<qornvis::CQVLoadedObjects> Chair() {
        const fs::path folder = dir_.path() / "chair";
        fs::copy(fs::path(WQ5_SAMPLES_DIR) / "house", folder, fs::copy_options::recursive);
        fs::rename(folder / "house.dae", folder / "chair.dae");
        auto chair = std::make_unique<qornvis::CQVLoadedObjects>((folder / "chair.dae").string().c_str(),
                                                                 qornvis::LoadedObjectsOptions{});
        EXPECT_TRUE(chair->HasObjects());
        if (!chair->HasObjects()) return chair;
        Object_* object = chair->Objects()[0].Get();
        const int32_t slots = chair->Objects()[0].GetMaterialCount();
        EXPECT_GE(slots, 2);
        qornvis::qvhMaterialWrapper wood = Named("C:\\materials\\Wood.mat");
        qornvis::qvhMaterialWrapper plain = Named("");
        EXPECT_EQ(SetObjectMaterial(object, 0, wood.Get()), S_OK);
        for (int32_t slot = 1; slot < slots; ++slot)
            EXPECT_EQ(SetObjectMaterial(object, slot, plain.Get()), S_OK);
        return chair;
    }

    std::string path_;
    CQDBDatabaseImpl* db_ = nullptr;
    CRef<hierarchy::CHierarchy> tree_;
};

TEST_F(MaterialSavingTest, StoredNamesAreFileTitlesWithANumberForNamelessOnes) {
    unsigned unnamed = 0;
    EXPECT_EQ(StoredMaterialName(Named("C:\\materials\\Wood.mat"), &unnamed, nullptr), "Wood");
    EXPECT_EQ(StoredMaterialName(Named("textures/oak.bmp"), &unnamed, "chair"), "oak (chair)");
    EXPECT_EQ(unnamed, 0u);
    EXPECT_EQ(StoredMaterialName(Named(""), &unnamed, nullptr), "Material  1");
    EXPECT_EQ(StoredMaterialName(Named(""), &unnamed, "chair"), "Material  2 (chair)");
    unnamed = 9;
    EXPECT_EQ(StoredMaterialName(Named(""), &unnamed, nullptr), "Material 10");
}

TEST_F(MaterialSavingTest, AnObjectsMaterialsGoIntoAFolderNamedAfterItUnlessAskedNotTo) {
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
        CHierNodeBase* target = saved;
        CHierNodeBase* category = ChildFolder(saved, "chair");
        if (c.noCategory) {
            EXPECT_EQ(category, nullptr);
        } else {
            ASSERT_NE(category, nullptr);
            target = category;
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
    qornvis::CQVLoadedObjects none("/no/such/chair.dae", qornvis::LoadedObjectsOptions{});
    EXPECT_FALSE(SaveObjectMaterialsToDatabase(tree_->GetRoot(), none, false, true));
    auto chair = Chair();
    EXPECT_FALSE(SaveObjectMaterialsToDatabase(nullptr, *chair, false, true));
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
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        qornvis::qvhMaterialWrapper material = Named("Oak");
        Material_* before = material.Get();
        bool shown = false;
        platform::testing::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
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
    qornvis::qvhMaterialWrapper empty = qornvis::qvhMaterialWrapper::Empty();
    EXPECT_FALSE(EditMaterialInSelector(empty, nullptr, nullptr, 0, nullptr, db_));
}

TEST_F(MaterialSavingTest, AMaterialFileLoadsIntoTheWrapperUnderTheChosenName) {
    qornvis::qvhMaterialWrapper material = Named("Oak");
    Material_* before = material.Get();
    EXPECT_FALSE(LoadMaterialIntoWrapper(material, (dir_.path() / "missing.png").string().c_str(), "Brick"));
    EXPECT_EQ(material.Get(), before);
    const std::string brick = (fs::path(WQ5_SAMPLES_DIR) / "house" / "brick.png").string();
    ASSERT_TRUE(LoadMaterialIntoWrapper(material, brick.c_str(), "Brick"));
    EXPECT_NE(material.Get(), before);
    EXPECT_EQ(MaterialName(material), "Brick");
}

} // namespace
