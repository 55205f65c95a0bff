// The toolbar registry: defaults from descriptions, feature selection, layouts assembled into the
// bars, moves between bars, modes and visibility, docking and floating on an MDI frame.
#include "framework/features/feature_manager.h"
#include "platform/mfc/docking.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/user32.h"
#include "platform/win32/resource_bundle.h"
#include "tests/framework/toolbars/manager_fixture.h"
#include "tools/rescomp/script.h"

#include <gtest/gtest.h>

namespace {

using tmtest::Button;
using tmtest::Description;
using tmtest::Fixture;
namespace pw = platform::win32;

// Loads the feature masks of a "FEATURES" text (resource 331) into the feature manager.
class FeatureMasks {
public:
    // Compiles the text into a resource bundle, writes it to the fixture's folder and loads it as
    // a library. The resource handle is switched only around Load, so the fixture's own setting is
    // back in force when the constructor returns.
    FeatureMasks(const Fixture& f, const std::string& text) {
        f.dir.write("features.rc", "331 JPEG\nBEGIN\n" + text + "END\n");
        auto entries = rescomp::Compile(f.Path("features.rc"), {});
        const auto bundle = pw::WriteBundle(entries);
        const auto file = f.dir.write("features.dll", std::string(bundle.begin(), bundle.end()));
        // Opened as data: only its resources are needed, no code is run from it.
        library_ = LoadLibraryExA(file.string().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        previous_ = AfxGetResourceHandle();
        AfxSetResourceHandle(library_);
        GetFeatureManager()->Load("", "");
        AfxSetResourceHandle(previous_);
    }
    // An instance is declared after its Fixture and so destroyed first, which frees the library
    // while the folder holding its file still exists.
    ~FeatureMasks() { FreeLibrary(library_); }

private:
    HMODULE library_ = nullptr;
    HINSTANCE previous_ = nullptr;
};

TEST(ToolbarManager, DefaultsAreTheButtonsInReverseAndOnlyThoseOfEnabledFeatureBits) {
    // The feature index counts from 1. Button 4 asks for index 3 of feature 7, which is the value
    // 1 << 2 = 4: mask 0x4 lets it in, mask 0x3 (indexes 1 and 2) does not. Buttons 1 to 3 have
    // feature key 0 and appear under both masks.
    for (const uint32_t mask : {0x4u, 0x3u}) {
        Fixture f(false);
        FeatureMasks masks(f, "    FEATURES 9\n    MASK 7, " + std::to_string(mask) + "\n");
        ASSERT_TRUE(f.manager.AddToolbar(
            100, Description({Button(1, 0), Button(2, 30), Button(3, 60), Button(4, 90, 0, 7, 3)})));
        const QFToolbarEntry* e = f.manager.FindToolbar(100);
        ASSERT_NE(e, nullptr);
        std::vector<uint32_t> commands;
        for (const auto& b : e->buttons)
            commands.push_back(b.record.command);
        if (mask == 0x4) {
            EXPECT_EQ(commands, (std::vector<uint32_t>{4, 3, 2, 1}));
        } else {
            EXPECT_EQ(commands, (std::vector<uint32_t>{3, 2, 1})) << "bit 2 of the mask is off";
        }
        EXPECT_EQ(e->defaultButtonCount, static_cast<int32_t>(commands.size()));
    }
}

// QFTBI_GROUP opens a new group, a radio button without it joins the open one, and a plain button
// belongs to group 0, meaning none. The count runs on from one toolbar to the next, so command 4
// gets 2 and not 1.
TEST(ToolbarManager, RadioGroupsAreNumberedInDescriptionOrderAcrossToolbars) {
    Fixture f(false);
    f.manager.AddToolbar(100, Description({Button(1, 0, QFTBI_RADIO | QFTBI_GROUP),
                                           Button(2, 30, QFTBI_RADIO), Button(3, 60)}));
    f.manager.AddToolbar(101, Description({Button(4, 0, QFTBI_RADIO | QFTBI_GROUP)}));
    // A group runs from its start in the description's order, whatever order the defaults keep.
    EXPECT_EQ(f.manager.GetCommandGroup(1), 1);
    EXPECT_EQ(f.manager.GetCommandGroup(2), 1);
    EXPECT_EQ(f.manager.GetCommandGroup(3), 0);
    EXPECT_EQ(f.manager.GetCommandGroup(4), 2);
    // Command 3 has no group, so there is nothing to select within.
    EXPECT_FALSE(f.manager.SelectGroupCommand(0, 3));
}

TEST(ToolbarManager, TheFirstRebuildShowsTheDefaultsAndAMovedButtonShowsOnlyAtItsNewPlace) {
    Fixture f;
    f.manager.AddToolbar(6101, Description({Button(1, 0), Button(2, 30), Button(3, 60)}));
    f.manager.AddToolbar(6102, Description({Button(11, 0), Button(12, 30)}));
    CQFToolbar* one = f.Attach(6101);
    CQFToolbar* two = f.Attach(6102);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The first rebuild fills the layouts from the defaults; the test looks at bars and layouts
    // only after it.
    f.manager.RebuildToolbars();
    EXPECT_EQ(Fixture::Commands(one), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Fixture::Commands(two), (std::vector<uint32_t>{11, 12}));
    // The layout is stored as 3, 2, 1, yet each button stands at the x of its description: 0, 30,
    // 60.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(one->Item(i).x, 30 * i) << i;
    const QFToolbarEntry* e = f.manager.FindToolbar(6101);
    ASSERT_EQ(e->layouts[0].size(), 3u);
    // The entry reads toolbar 6101, command 3, place (60, 2). The last button described comes
    // first, as in the defaults.
    EXPECT_EQ(e->layouts[0][0], (QFLayoutEntry{6101, 3, 60, 2})) << "the layout follows the defaults";
    EXPECT_EQ(e->fingerprint, CQFToolBarManager::Fingerprint(*e));

    // Button 2 (index 1 of the layout C, B, A) goes to the end of toolbar 2 at (60, 2).
    f.manager.MoveLayoutItem(6101, 1, 6102, -1, kLayoutButtons, POINT{60, 2});
    f.manager.RebuildToolbars();
    EXPECT_EQ(Fixture::Commands(one), (std::vector<uint32_t>{1, 3}));
    // The layout now runs 12, 11, 2 while the bar gives 11, 12, 2: the bar's order follows the x
    // places 0, 30 and 60, not the order of the layout entries.
    EXPECT_EQ(Fixture::Commands(two), (std::vector<uint32_t>{11, 12, 2}));
    const int at = two->FindCommandIndex(2);
    ASSERT_GE(at, 0);
    EXPECT_EQ(two->Item(at).x, 60);
    EXPECT_TRUE(f.manager.IsCommandInLayouts(2, kLayoutButtons));
    RECT rect{};
    CWnd* owner = nullptr;
    // The answer names the bar that holds the button now, not the toolbar that described it.
    ASSERT_TRUE(f.manager.GetCommandRect(2, &rect, &owner));
    EXPECT_EQ(owner, two);
    EXPECT_FALSE(f.manager.GetCommandRect(99, &rect, &owner));

    // Back to the defaults.
    f.manager.ResetLayouts();
    f.manager.RebuildToolbars();
    EXPECT_EQ(Fixture::Commands(one), (std::vector<uint32_t>{1, 2, 3}));
}

bool HasControl(const CQFToolbar* bar, int32_t id) {
    for (int i = 0; i < bar->GetControlCount(); ++i)
        if (bar->Control(i).id == id) return true;
    return false;
}

TEST(ToolbarManager, ControlsKeepTheirSizeAtTheirLayoutPlace) {
    Fixture f;
    QFToolbarResource r = Description({Button(1, 0)});
    r.controls.push_back({});
    r.controls.back().id = 500;
    // The control is 50 wide and 20 high; this size has to survive the move below.
    r.controls.back().rect = {30, 2, 80, 22};
    r.controls.back().modeMask = 0xFFFFFFFF;
    f.manager.AddToolbar(6101, r);
    f.manager.AddToolbar(6102, Description({Button(2, 0)}));
    CQFToolbar* one = f.Attach(6101);
    CQFToolbar* two = f.Attach(6102);
    f.manager.RebuildToolbars();
    RECT rect{};
    CWnd* owner = nullptr;
    ASSERT_TRUE(f.manager.GetControlPlacement(500, &rect, &owner));
    EXPECT_EQ(owner, one);
    EXPECT_EQ(CRect(rect), CRect(30, 2, 80, 22));
    EXPECT_TRUE(HasControl(one, 500));

    f.manager.MoveLayoutItem(6101, 0, 6102, 0, kLayoutControls, POINT{100, 4});
    f.manager.RebuildToolbars();
    ASSERT_TRUE(f.manager.GetControlPlacement(500, &rect, &owner));
    EXPECT_EQ(owner, two);
    // The layout supplies the corner (100, 4) and the description the size, so the right edge is
    // 100 + 50 = 150 and the bottom 4 + 20 = 24.
    EXPECT_EQ(CRect(rect), CRect(100, 4, 150, 24));
    EXPECT_FALSE(HasControl(one, 500));
    EXPECT_TRUE(HasControl(two, 500));

    // Taken off every bar: the holder toolbar keeps it at its default place.
    f.manager.RemoveLayoutItem(6102, 0, kLayoutControls, nullptr);
    // No rebuild comes between the removal and this query, so the placement must already reflect
    // the changed layout.
    ASSERT_TRUE(f.manager.GetControlPlacement(500, &rect, &owner));
    // The control still has an owner window, though it is on neither visible bar.
    EXPECT_NE(owner, nullptr);
    EXPECT_NE(owner, one);
    EXPECT_NE(owner, two);
    EXPECT_EQ(CRect(rect), CRect(30, 2, 80, 22));
    EXPECT_FALSE(f.manager.GetControlPlacement(501, &rect, &owner));
}

TEST(ToolbarManager, CustomisedLayoutsInsertPlaceAndTakeBackPositions) {
    Fixture f;
    QFToolbarResource r = Description({Button(1, 0), Button(2, 30)});
    // Set 7 has one image number for each of eight states; 0 means the state has no image, which
    // is why images[2] stays null below.
    r.stateImageSets.push_back({7, {3910, 3911, 0, 0, 3912, 0, 0, 0}});
    f.manager.AddToolbar(6101, r);
    f.manager.AddToolbar(6102, Description({Button(11, 0)}));
    f.Attach(6101);
    CQFToolbar* two = f.Attach(6102);
    f.manager.RebuildToolbars();
    // A copy of button 1 goes first into toolbar 2; toolbar 1 keeps its own.
    f.manager.InsertLayoutItem(6101, 1, 6102, 0, kLayoutButtons, POINT{200, 2});
    // The copy went in at index 0 and pushed button 11 to index 1, so that is the index to place.
    f.manager.SetLayoutItemPosition(6102, 1, kLayoutButtons, POINT{240, 2});
    f.manager.RebuildToolbars();
    EXPECT_GE(two->FindCommandIndex(1), 0);
    EXPECT_EQ(two->Item(two->FindCommandIndex(1)).x, 200);
    EXPECT_EQ(two->Item(two->FindCommandIndex(11)).x, 240);
    EXPECT_TRUE(f.manager.FindToolbar(6102)->restoredOrChanged);
    // The text reaches the bar at once, without a rebuild; a command found in no toolbar gives
    // false.
    EXPECT_TRUE(f.manager.SetCommandText(11, kLayoutButtons, "Eleven"));
    EXPECT_STREQ(two->Item(two->FindCommandIndex(11)).text, "Eleven");
    EXPECT_FALSE(f.manager.SetCommandText(99, kLayoutButtons, "none"));
    // The bar's own places go back into the layout.
    two->Item(two->FindCommandIndex(11)).x = 260;
    f.manager.CaptureLayoutPositions(6102);
    EXPECT_EQ(f.manager.FindToolbar(6102)->layouts[0][1].x, 260);

    // Image sets of a description come with their images, loaded once and kept by the manager.
    QFToolbarResource::StateImageSet set;
    Gdiplus::Image* images[8] = {};
    ASSERT_TRUE(f.manager.GetImageSet(6101, 7, &set, images));
    EXPECT_EQ(set.images[1], 3911u);
    ASSERT_NE(images[0], nullptr);
    EXPECT_EQ(images[2], nullptr);
    Gdiplus::Image* again[8] = {};
    ASSERT_TRUE(f.manager.FindStateImageSet(6101, 7, &set, again));
    // The same pointer comes back, so the images are not loaded again, and a caller must not
    // delete what it receives.
    EXPECT_EQ(again[0], images[0]);
    EXPECT_FALSE(f.manager.GetImageSet(6101, 8, &set, images));
    EXPECT_FALSE(f.manager.GetImageSet2(6101, 7, nullptr, images)) << "not a placed set";
}

// A bar shows when (mask & mode) == mode. Mode 3 needs bits 1 and 2: mask 1 gives 1 and the bar
// hides, mask 7 gives 3 and it shows. In mode 1 mask 1 is enough again. Sharing only one bit with
// the mode does not suffice.
TEST(ToolbarManager, ModesShowTheBarsWhoseMaskHoldsEveryBitOfTheMode) {
    Fixture f;
    f.manager.AddToolbar(6101, Description({Button(1, 0)}, 1));
    f.manager.AddToolbar(6102, Description({Button(2, 0)}, 7));
    f.manager.AddToolbar(6103, Description({Button(3, 0)}, 7));
    CQFToolbar* one = f.Attach(6101);
    CQFToolbar* seven = f.Attach(6102);
    // Its mask 7 fits every mode used here, so only the visible mark taken away below can keep it
    // hidden.
    CQFToolbar* hidden = f.Attach(6103);
    f.manager.RebuildToolbars();
    f.manager.SetBarVisible(6103, false);
    EXPECT_TRUE(f.manager.SetMode(3));
    EXPECT_EQ(f.manager.GetMode(), 3u);
    EXPECT_FALSE(one->IsWindowVisible());
    EXPECT_TRUE(seven->IsWindowVisible());
    EXPECT_FALSE(hidden->IsWindowVisible()) << "not marked visible";
    EXPECT_EQ(seven->Mode(), 3u);
    f.manager.SetMode(1);
    EXPECT_TRUE(one->IsWindowVisible());
}

TEST(ToolbarManager, TheVisibilityCommandFollowsItsMasks) {
    Fixture f(false);
    f.manager.SetMode(2);
    EXPECT_TRUE(f.manager.IsBarVisible(kBarVisibilityCommand));
    // The first mask says in which modes the command counts as visible, the second in which it is
    // enabled. With 0 and all bits it is enabled but not visible.
    f.manager.SetVisibilityMasks(0, 0xFFFFFFFF);
    EXPECT_FALSE(f.manager.IsBarVisible(kBarVisibilityCommand));
    // Adds the bits of mode 2 to the visible mask, which was 0, and so makes it visible in this
    // mode.
    f.manager.SetBarVisible(kBarVisibilityCommand, true); // the current mode's bits
    EXPECT_TRUE(f.manager.IsBarVisible(kBarVisibilityCommand));
    // Now every mode is marked visible, but the enabled mask 1 lacks the bit of mode 2. A command
    // that is not enabled is reported as not visible too, whatever the visible mask holds.
    f.manager.SetVisibilityMasks(0xFFFFFFFF, 1);
    EXPECT_FALSE(f.manager.IsVisibilityCommandEnabled());
    EXPECT_FALSE(f.manager.IsBarVisible(kBarVisibilityCommand));
    f.manager.SetBarVisible(kApplicationBarCommand, false);
    EXPECT_FALSE(f.manager.IsBarVisible(kApplicationBarCommand));
    EXPECT_FALSE(f.manager.IsBarVisible(4711)) << "not registered";
}

TEST(ToolbarManager, AttachingNamesTheBarAndFailsForAMissingDescription) {
    Fixture f;
    CQFToolbar* standard = f.Attach(6001); // registered from the program's description
    ASSERT_NE(standard, nullptr);
    CString text;
    standard->GetWindowText(text);
    EXPECT_STREQ(text, "Standard");
    // This toolbar has a description but no name among the program's texts, so attaching succeeds
    // and the title falls back to a text with the id.
    f.manager.AddToolbar(6999, Description({Button(1, 0)}));
    CQFToolbar* unnamed = f.Attach(6999);
    ASSERT_NE(unnamed, nullptr);
    unnamed->GetWindowText(text);
    EXPECT_STREQ(text, "Not found (ID=6999)");
    uint32_t id = 0, v1 = 0, v2 = 0;
    ASSERT_TRUE(f.manager.GetToolbarInfo(0, &id, &v1, &v2));
    EXPECT_EQ(id, 6001u);
    // Attach passes id + 1 and id + 2 along with the id; the first of them comes back here.
    EXPECT_EQ(v1, 6002u);
    EXPECT_TRUE(f.manager.GetToolbarName(0, &text));
    EXPECT_STREQ(text, "Standard");
    EXPECT_EQ(f.Attach(6998), nullptr) << "no description";
    // The failed attach leaves no half-made entry in the registry.
    EXPECT_EQ(f.manager.FindToolbar(6998), nullptr);
}

TEST(ToolbarManager, AFloatingBarWithoutAPlaceLandsBelowTheFramesCorner) {
    Fixture f;
    f.manager.AddToolbar(6101, Description({Button(1, 0)}));
    f.manager.AddToolbar(6102, Description({Button(2, 0)}));
    CQFToolbar* floating = f.Attach(6101);
    CQFToolbar* docked = f.Attach(6102);
    // Only 6102 is given a dock bar; 6101 is left undecided on purpose.
    f.manager.FindToolbar(6102)->dockBar = AFX_IDW_DOCKBAR_LEFT;
    f.app.behaviours.insert(kBehaviourNoConfiguration);
    // EnableDockingAll settles where each bar belongs and DockToolbars then moves the windows, so
    // they are called in this order.
    ASSERT_TRUE(f.manager.EnableDockingAll(f.Frame()));
    EXPECT_EQ(f.manager.FindToolbar(6101)->dockBar, kDockFloating) << "undecided bars float";
    f.manager.DockToolbars(f.Frame());
    ASSERT_TRUE(floating->IsFloating());
    EXPECT_FALSE(docked->IsFloating());
    ASSERT_NE(docked->m_pDockBar, nullptr);
    EXPECT_EQ(docked->m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_LEFT));
    CRect frameRect, mini;
    f.Frame()->GetWindowRect(&frameRect);
    // A floating bar also sits in a dock bar, whose parent is the small frame window that is
    // measured here.
    floating->m_pDockBar->GetParent()->GetWindowRect(&mini);
    // The default place is 60 right of and 210 below the frame's corner. With the frame at (40,
    // 30) that is (100, 240), from which the small frame's borders and caption are then taken off.
    EXPECT_EQ(mini.left, frameRect.left + 60 - 2 * GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(mini.top,
              frameRect.top + 210 - GetSystemMetrics(SM_CYSMCAPTION) - GetSystemMetrics(SM_CYBORDER) - 1);
}

TEST(ToolbarManager, CommandStatesReachTheBarsThatHoldTheCommand) {
    Fixture f;
    f.manager.AddToolbar(6101,
                         Description({Button(1, 0, QFTBI_RADIO | QFTBI_GROUP), Button(2, 30, QFTBI_RADIO)}));
    CQFToolbar* bar = f.Attach(6101);
    f.manager.RebuildToolbars();
    EXPECT_TRUE(f.manager.SetCommandChecked(1, true));
    // The flag arrives on the bar directly, with no rebuild after the call.
    EXPECT_TRUE(bar->GetCommandFlags(1) & QFTBI_CHECKED);
    EXPECT_FALSE(f.manager.SetCommandChecked(77, true));
    // Group 1 holds both; selecting 2 clears 1.
    EXPECT_TRUE(f.manager.SelectGroupCommand(0, 2));
    EXPECT_FALSE(bar->GetCommandFlags(1) & QFTBI_CHECKED);
    EXPECT_TRUE(bar->GetCommandFlags(2) & QFTBI_CHECKED);
    EXPECT_TRUE(f.manager.SetCommandParameter(2, 5));
    EXPECT_FALSE(f.manager.SetCommandParameter(77, 5));
    EXPECT_FALSE(f.manager.IsCommandHidden(2));
    f.manager.ShowCommand(2, false);
    EXPECT_TRUE(f.manager.IsCommandHidden(2));
}

// Six bars of the program's descriptions on the MDI frame: three docked at the top, two at the
// left, one floating; mode 1 shows the view and pens bars, mode 2 the tools bar instead.
TEST(ToolbarManager, SixManagedBarsDockedAndFloatingInTwoModes) {
    Fixture f;
    f.app.behaviours.insert(kBehaviourNoConfiguration);
    const uint32_t ids[] = {6001, 6002, 6003, 6004, 6005, 6006};
    // Entries pair with ids by index. The 0 for 6006 names no dock bar, and that bar ends up
    // floating.
    const UINT docks[] = {AFX_IDW_DOCKBAR_TOP,  AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_TOP,
                          AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_TOP,  0};
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_NE(f.Attach(ids[i]), nullptr) << ids[i];
        f.manager.FindToolbar(ids[i])->dockBar = docks[i];
    }
    // A place of its own, set before docking, so the bar need not use the default place near the
    // frame's corner.
    f.manager.FindToolbar(6006)->placement = {420, 240, 500, 280};
    f.manager.EnableDockingAll(f.Frame());
    f.manager.DockToolbars(f.Frame());
    for (const uint32_t mode : {1u, 2u}) {
        f.manager.SetMode(mode);
        // Messages from the mode change are handled before the windows are checked and drawn.
        platform::testing::PumpUntilIdle();
        // Comparing with the mode checks both directions: shown in its own mode and hidden in the
        // other.
        EXPECT_EQ(f.manager.FindToolbar(6003)->window->IsWindowVisible() != FALSE, mode == 1);
        EXPECT_EQ(f.manager.FindToolbar(6005)->window->IsWindowVisible() != FALSE, mode == 2);
        EXPECT_TRUE(f.manager.FindToolbar(6006)->window->IsFloating());
        platform::testing::SaveSnapshot(nullptr, "toolbar_manager_mode" + std::to_string(mode));
    }
}

} // namespace
