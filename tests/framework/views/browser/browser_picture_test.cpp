// A folder tree beside the list of the selected folder's content, over the small hierarchy of the
// fixture, written as PNG.
#include "api/wrappers/part_list.h"
#include "framework/views/list_views.h"
#include "framework/views/tree_views.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/views/browser/browser_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hierarchy::CHierNodeBase;

class BrowserPicture : public browsertest::BrowserTest {};

TEST_F(BrowserPicture, ATreeAndTheListOfItsSelectedFolder) {
    store_.objects["A"] = {"Red oak", "Green ash", "Blue slate"};
    store_.colours = {{"Red oak", 0xFFC03020},
                      {"Green ash", 0xFF30A040},
                      {"Blue slate", 0xFF3050C0},
                      {"A1", 0xFFD8C8A0},
                      {"A2", 0xFFD8C8A0}};
    Build();
    auto* tree = new CHTreeView(false, false, 0);
    ASSERT_TRUE(
        tree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 360), frame_, 100, nullptr));
    auto* constructor = new browsertest::Constructor;
    tree->SetHierarchy(tree_.Get(), constructor, 0);
    CHierNodeBase* a = Find("A");
    tree->SelectNode(true, a, false);
    ASSERT_EQ(tree->GetSelectedNode(), a);

    auto* list = new CItemListView;
    ASSERT_TRUE(
        list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(204, 0, 620, 360), frame_, 101, nullptr));
    ::SetWindowLongA(list->m_hWnd, GWL_STYLE,
                     (::GetWindowLongA(list->m_hWnd, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON);
    list->ApplyIconSpacing();
    // The folder's content: its sub-folders, then its objects.
    for (auto it = a->GetChildrenBegin(); it != a->GetChildrenEnd(); ++it)
        list->InsertItem(constructor->CreateFolderListItem(it->Get()), -1, false);
    hierarchy::NodeList objects;
    a->GetObjects(objects);
    for (const auto& object : objects)
        list->InsertItem(constructor->CreateObjectListItem(object.Get()), -1, false);
    ASSERT_EQ(list->GetListCtrl().GetItemCount(), 5);
    list->SelectOnly(3);
    platform::testing::PumpUntilIdle();

    const std::string png = platform::testing::SaveSnapshot(frame_->m_hWnd, "views_browser_tree_and_list");
    EXPECT_FALSE(png.empty());
    const platform::testing::Image shot = platform::testing::Snapshot(frame_->m_hWnd);
    ASSERT_GT(shot.width, 0);
    // Nothing paints behind the tree in a plain frame: it keeps its own white background.
    EXPECT_EQ(shot.At(100, 300) & 0xFFFFFF, 0xFFFFFFu);
    // Each object's thumbnail shows in the list half.
    for (const uint32_t colour : {0xC03020u, 0x30A040u, 0x3050C0u}) {
        bool found = false;
        for (int y = 0; y < shot.height && !found; ++y)
            for (int x = shot.width / 3; x < shot.width && !found; ++x)
                found = (shot.At(x, y) & 0xFFFFFF) == colour;
        EXPECT_TRUE(found) << std::hex << colour;
    }
    list->DestroyWindow();
    tree->DestroyWindow();
}

} // namespace
