// The drop-down list of combo-box bars, run-time editing of bars, and the toolbar collection.
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/controls/toolbar/toolbar_cmd_target.h"
#include "framework/controls/toolbar/toolbar_collection.h"
#include "framework/controls/toolbar/toolbar_dropdown.h"
#include "platform/mfc/frame.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/controls/toolbar/toolbar_fixture.h"

#include <gtest/gtest.h>

namespace drv = platform::testing;

namespace {

std::vector<UINT> MenuIds(HMENU menu) {
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        ids.push_back(::GetMenuItemID(menu, i));
    return ids;
}

TEST(ToolbarDropDown, ListsEnabledItemsOfTheModeAndChoosesOne) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(5005, QFTBS_COMBO | QFTBS_NO_BACKGROUND, 0, 0, 80, 30);
    ASSERT_NE(bar, nullptr);
    drv::PumpUntilIdle();
    // Nothing down: no selection yet; the first item of the mode is selected on choice only.
    std::vector<UINT> listed;
    drv::OnMenu([&](const platform::user32::MenuTrack& t) {
        listed = MenuIds(t.menu);
        return 0u; // dismissed
    });
    bar->SetSelectedIndex(0);
    bar->ShowDropDown({10, 10});
    EXPECT_EQ(listed, (std::vector<UINT>{4730, 4733}));
    EXPECT_EQ(bar->SelectedIndex(), 0);
    EXPECT_TRUE(w.TakeCommands().empty());
    drv::OnMenu([&](const platform::user32::MenuTrack&) { return 4733u; });
    bar->ShowDropDown({10, 10});
    EXPECT_EQ(bar->SelectedIndex(), 3);
    EXPECT_EQ(w.TakeCommands(), std::vector<UINT>{4733});
    drv::OnMenu(nullptr);
    // Items without text take the second part of their command's string.
    CQFToolBarComboBoxTracker tracker(bar);
    EXPECT_STREQ(tracker.GetItemLabel(0).GetString(), "Red");
    bar->SetCommandText(4733, kToolbarItem, "Status\nTip");
    EXPECT_STREQ(tracker.GetItemLabel(3).GetString(), "Tip");
}

TEST(ToolbarDropDown, SubmenuBitsGatherItems) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(0, QFTBS_COMBO | QFTBS_NO_BACKGROUND, 0, 0, 80, 30, false);
    ASSERT_NE(bar, nullptr);
    std::vector<QFToolbarItemRecord> items(4);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].command = 4730 + static_cast<uint32_t>(i);
        items[i].x = 30 * static_cast<int>(i);
        items[i].states[4].image = 3910;
    }
    items[1].groupBits = 4; // opens a submenu: its caption
    items[3].groupBits = 8; // its last entry
    bar->LoadFromLists(0, QFTB_FIXED_ORIENTATION, items, {}, {}, {}, 0, 0, 400, 0, 0, 700);
    CQFToolBarComboBoxTracker tracker(bar);
    ASSERT_EQ(tracker.SubMenuCount(), 1u);
    EXPECT_EQ(::GetMenuItemCount(tracker.m_hMenu), 2);
    HMENU sub = ::GetSubMenu(tracker.m_hMenu, 1);
    EXPECT_EQ(MenuIds(sub), (std::vector<UINT>{4732, 4733}));
}

TEST(ToolbarEditing, InsertRemoveAndAddOns) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(0, 0, 0, 0, 300, 30, false);
    CQFToolbar* other = w.Make(0, 0, 0, 40, 300, 30, false);
    ASSERT_NE(bar, nullptr);
    bar->LoadFromLists(0, QFTB_FIXED_ORIENTATION, {tbtest::Item(1, 2), tbtest::Item(2, 30)}, {}, {},
                       {{0xFFFFFFFF, 3903, 0, 0}}, 0, 0, 400, 0, 0, 400);
    QFToolbarControlRecord c1{1001, 0xFFFFFFFF, {60, 2, 100, 22}, 0, 0, 0};
    QFToolbarControlRecord c2{1002, 0xFFFFFFFF, {110, 2, 150, 22}, 0, 0, 0};
    other->LoadFromLists(0, QFTB_FIXED_ORIENTATION, {tbtest::Item(7, 2)}, {c1, c2}, {},
                         {{0xFFFFFFFF, 3903, 0, 0}}, 0, 0, 400, 0, 0, 400);
    POINT at{};
    // At the count: appended; below 0 or beyond it: refused.
    EXPECT_TRUE(bar->InsertElementFrom(2, kToolbarItem, 200, 2, other, 0, &at));
    ASSERT_EQ(bar->GetItemCount(), 3);
    EXPECT_EQ(bar->Item(2).command, 7u);
    EXPECT_EQ(bar->Item(2).userValue, -1);
    EXPECT_EQ(at.x, 200);
    EXPECT_FALSE(bar->InsertElementFrom(-1, kToolbarItem, 0, 0, other, 0, &at));
    EXPECT_FALSE(bar->InsertElementFrom(4, kToolbarItem, 0, 0, other, 0, &at));
    EXPECT_FALSE(bar->InsertElementFrom(0, 4, 0, 0, other, 0, &at));
    EXPECT_EQ(bar->GetItemCount(), 3);
    // A control dragged to an earlier place of its own bar: the copy is of the dragged one.
    EXPECT_TRUE(other->InsertElementFrom(0, kToolbarControl, 20, 2, other, 1, &at));
    ASSERT_EQ(other->GetControlCount(), 3);
    EXPECT_EQ(other->Control(0).id, 1002);
    EXPECT_EQ(other->Control(2).id, 1002);
    EXPECT_TRUE(other->RemoveElement(kToolbarControl, 2));
    EXPECT_FALSE(other->RemoveElement(kToolbarControl, 2));
    EXPECT_EQ(other->Control(1).id, 1001);
    // An add-on button without far-anchored items becomes the first item, far-anchored itself.
    std::unique_ptr<Gdiplus::Bitmap> image(new Gdiplus::Bitmap(16, 16, Gdiplus::PixelFormat32bppARGB));
    EXPECT_TRUE(bar->AddAddOnButton(0, 9000, image.get(), nullptr, nullptr, "Add-on\nAdd-on"));
    EXPECT_EQ(bar->Item(0).command, 9000u);
    EXPECT_TRUE(bar->Item(0).flags & QFTBI_FAR_INNER);
    EXPECT_EQ(bar->Item(0).width, 16);
    EXPECT_TRUE(bar->Item(0).HasDownImage());
    // The next goes before it, the first far-anchored item.
    EXPECT_TRUE(bar->AddAddOnButton(0, 9001, image.get(), nullptr, nullptr, ""));
    EXPECT_EQ(bar->Item(0).command, 9001u);
    EXPECT_EQ(bar->Item(1).command, 9000u);
    // Removing every item of a bar without flag 0x10 leaves the hint's bar.
    while (bar->GetItemCount() > 0)
        EXPECT_TRUE(bar->RemoveElement(kToolbarItem, 0));
    EXPECT_FALSE(bar->RemoveElement(kToolbarItem, 0));
    EXPECT_EQ(bar->FindInsertIndex(5, 5, kToolbarItem), 0);
    EXPECT_EQ(bar->FindInsertIndex(5, 5, 7), -1);
}

TEST(ToolbarCommandTarget, CommandsGoToTheNamedTarget) {
    tbtest::ToolbarWindow w;
    tbtest::CCommandParent target;
    target.CreateEx(0, nullptr, "Target", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    auto* bar = new CQFToolBarEx(&target); // deletes itself with its window
    ASSERT_TRUE(bar->CreateBar(&w.parent, WS_CHILD | WS_VISIBLE, 0, RECT{0, 0, 0, 0}, 7100));
    bar->MoveWindow(0, 0, 300, 30);
    bar->LoadFromLists(0, QFTB_FIXED_ORIENTATION, {tbtest::Item(4701, 2)}, {}, {}, {{0xFFFFFFFF, 3903, 0, 0}},
                       0, 0, 400, 0, 0, 400);
    drv::Click(bar->m_hWnd, {10, 10});
    drv::PumpUntilIdle();
    EXPECT_EQ(target.commands, std::vector<UINT>{4701});
    EXPECT_TRUE(w.TakeCommands().empty());
    bar->SetCommandTarget(nullptr);
    drv::Click(bar->m_hWnd, {10, 10});
    EXPECT_EQ(w.TakeCommands(), std::vector<UINT>{4701});
    // The native button pass finds no buttons: the bar's window is no native toolbar.
    bar->UpdateNativeButtons(&target, TRUE);
    EXPECT_EQ(bar->GetButtonFlags(0) & QFTBI_DISABLED, 0u);
    CQPFToolCmdUI ui;
    ui.m_pOther = bar;
    ui.m_nIndex = 0;
    ui.SetCheck(2);
    EXPECT_EQ(bar->GetButtonFlags(0) & (QFTBI_INDETERMINATE | QFTBI_RADIO),
              QFTBI_INDETERMINATE | QFTBI_RADIO);
    ui.Enable(FALSE);
    EXPECT_TRUE(bar->GetButtonFlags(0) & QFTBI_DISABLED);
    bar->DestroyWindow();
    target.DestroyWindow();
}

// A frame whose layout requests are counted.
class CCountingFrame : public CFrameWnd {
public:
    int layouts = 0;
    void RecalcLayout(BOOL notify = TRUE) override {
        ++layouts;
        CFrameWnd::RecalcLayout(notify);
    }
};

TEST(ToolbarCollection, SelectsCreatesOnceAndFallsBack) {
    tbtest::ToolbarWindow w;
    auto* frame = new CCountingFrame;
    frame->Create(nullptr, "List", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300));
    {
        CQFToolbarCollection collection(frame);
        EXPECT_EQ(collection.GetCurrentToolbar(), 0);
        collection.SetDefaultToolbar(5003);
        CQFToolBarEx* fallback = collection.GetCurrentBar();
        ASSERT_NE(fallback, nullptr);
        // Id 0 with a default: the default bar.
        collection.SelectToolbar(0, 0, 0);
        EXPECT_EQ(collection.GetCurrentBar(), fallback);
        collection.SelectToolbar(5001, 0, 0);
        CQFToolBarEx* first = collection.GetCurrentBar();
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, fallback);
        EXPECT_FALSE(fallback->IsWindowVisible());
        EXPECT_EQ(first->Orientation(), 1);
        EXPECT_EQ(collection.GetCurrentToolbar(), 5001);
        const int layouts = frame->layouts;
        collection.SelectToolbar(5001, 0, 0);
        EXPECT_EQ(frame->layouts, layouts); // the same id and variant: nothing
        collection.SelectToolbar(5001, 0, 1);
        EXPECT_GT(frame->layouts, layouts);
        EXPECT_EQ(collection.GetCurrentBar(), first); // made once
        // An id without a resource: the default bar, and no second attempt.
        collection.SelectToolbar(5999, 0, 0);
        EXPECT_EQ(collection.GetCurrentBar(), fallback);
        EXPECT_TRUE(collection.Entries().at(5999).created);
        EXPECT_EQ(collection.Entries().at(5999).bar, nullptr);
        EXPECT_NE(collection.GetBar(5002, 0), nullptr);
        EXPECT_TRUE(collection.Entries().count(5002));
        EXPECT_FALSE(collection.CreateToolbar(0));
    }
    frame->DestroyWindow();
}

} // namespace
