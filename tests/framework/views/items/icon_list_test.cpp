// A list control in icon mode filled by a node constructor over a database of the textures of
// Debian's assimp test models (when installed): folders with their overlay, objects with their
// thumbnails, written as PNG.
#include "framework/views/items/node_constructors.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/views/items/items_fixture.h"
#include "tests/support/node_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using hierarchy::CHierNodeBase;
using hierarchy::CRef;

class IconList : public itemstest::ItemsTest {};

TEST_F(IconList, TexturesOfTheAssimpModelsShowWithThumbnailsAndFolderOverlays) {
    auto threeDS = wq5test::ListThumbnails("/usr/share/assimp/models/3DS");
    auto collada = wq5test::ListThumbnails("/usr/share/assimp/models/Collada");
    if (threeDS.empty() || collada.empty()) {
        GTEST_SKIP() << "assimp-testmodels is not installed";
    }
    ASSERT_NE(db_, nullptr);
    CQDBDatabase::DBObjID root;
    ASSERT_TRUE(db_->AddRoot(root, 7, "Textures", nullptr, nullptr));
    Build();
    CHierNodeBase* top = tree_->GetRoot();
    // Each folder shows its first texture; its textures go into the folder and into the root.
    for (auto* set : {&threeDS, &collada}) {
        const char* name = set == &threeDS ? "3DS" : "Collada";
        CHierNodeBase* folder = top->CreateFolder(name, set->front().second.get());
        ASSERT_NE(folder, nullptr);
        for (auto& [file, picture] : *set) {
            // Objects made under a level that was never listed are the caller's to hold.
            CRef<CHierNodeBase> inFolder(
                folder->CreateObject(file.c_str(), nullptr, picture.get(), nullptr, nullptr, 0, true));
            CRef<CHierNodeBase> inRoot(
                top->CreateObject(file.c_str(), nullptr, picture.get(), nullptr, nullptr, 0, true));
            ASSERT_TRUE(inFolder);
            ASSERT_TRUE(inRoot);
        }
    }

    // A fresh hierarchy reads it all back from the database.
    Build();
    top = tree_->GetRoot();
    CRef<wq5test::NodeItemsConstructor> constructor(new wq5test::NodeItemsConstructor);
    itemstest::ListHost list(*frame_, LVS_ICON | LVS_AUTOARRANGE, 640, 420);
    std::vector<int> folderRows;
    for (auto it = top->GetChildrenBegin(); it != top->GetChildrenEnd(); ++it) {
        folderRows.push_back(list.Insert(constructor->CreateFolderListItem(it->Get())));
    }
    hierarchy::NodeList objects;
    ASSERT_TRUE(top->GetObjects(objects));
    for (auto& object : objects) {
        list.Insert(constructor->GetObjectListItem(object.Get()));
    }
    ASSERT_EQ(folderRows.size(), 2u);
    ASSERT_EQ(list.Rows(), static_cast<int>(2 + threeDS.size() + collada.size()));

    const std::string png = platform::testing::SaveSnapshot(list.GetListWindow(), "view_items_icon_list");
    const platform::testing::Image shot = platform::testing::Snapshot(list.GetListWindow());
    ASSERT_GT(shot.width, 0);
    // Every row has its own thumbnail; the folder mark (a yellow tab at the icon's lower left)
    // shows on folder rows only.
    const int mark = GetThumbnailSize(true).cy - 10;
    for (int row = 0; row < list.Rows(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list.ImageOf(row), row + 1);
        RECT icon{};
        icon.left = LVIR_ICON;
        ASSERT_TRUE(SendMessageA(list.GetListWindow(), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                                 reinterpret_cast<LPARAM>(&icon)));
        const int width = icon.right - icon.left;
        const int x = icon.left + (width - GetThumbnailSize(true).cx) / 2 + 8;
        const int y = icon.top + (icon.bottom - icon.top - GetThumbnailSize(true).cy) / 2 + mark;
        ASSERT_LT(x, shot.width);
        ASSERT_LT(y, shot.height);
        const COLORREF colour = shot.ColorAt(x, y);
        const bool yellow = GetRValue(colour) > 200 && GetGValue(colour) > 160 && GetBValue(colour) < 100;
        const bool isFolder = std::find(folderRows.begin(), folderRows.end(), row) != folderRows.end();
        EXPECT_EQ(yellow, isFolder) << "colour " << std::hex << colour;
    }
}

} // namespace
