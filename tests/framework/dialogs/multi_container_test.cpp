// The multi-dialog container inside a plain MDI frame: routing of the container operations to the
// host that holds a dialog, the placements, floaters that go after the current message, the
// menus of floaters and docked pages, the floater groups' user chunk, the selector bar and the
// selector floaters.
#include "framework/app/qf_winapp.h"
#include "framework/controls/image_button.h"
#include "framework/controls/qf_button.h"
#include "framework/dialogs/multi_dialog_container.h"
#include "framework/dialogs/selector_bar.h"
#include "framework/dialogs/selector_floater.h"
#include "framework/messages/registered_messages.h"
#include "platform/mfc/mdi.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/menus.h"
#include "tests/framework/dialogs/selector_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;

namespace {

constexpr int kGroupA = 0x00070000;
constexpr int kGroupB = 0x00080000;

class OptionApp : public seltest::FeatureApp {
public:
    bool HasAppOption(const int32_t* id) override { return id && *id == 288 && existingOnly; }
    CQFDialogContainerSelectorBarBase* CreateSelectorBar(CFrameWnd* frame) override {
        askedFor.push_back(frame);
        return ownBar;
    }
    bool existingOnly = false;
    std::vector<CFrameWnd*> askedFor;
    CQFDialogContainerSelectorBarBase* ownBar = nullptr; // the application's own bar, or none
};

class MultiContainer : public apptest::ProgramFolder {
protected:
    MultiContainer() {
        Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
        Place(WQ5_SKIN, "WQ5ConverterRes.dll");
        started_ = app_.InitInstance() != FALSE;
        EXPECT_TRUE(started_);
        frame = new CMDIFrameWnd;
        EXPECT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
        app_.m_pMainWnd = frame;
        // The main frame's "Window" menu with the items that get the popups of floaters and pages.
        menuBar = ::CreateMenu();
        HMENU window = ::CreatePopupMenu();
        ::AppendMenuA(window, MF_STRING, CQFMultiDlgContainer::kFloaterMenuItem, "Floaters");
        ::AppendMenuA(window, MF_STRING, CQFMultiDlgContainer::kPageMenuItem, "Pages");
        ::AppendMenuA(menuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "Window");
        ::SetMenu(frame->m_hWnd, menuBar);
        multi = std::make_unique<CQFMultiDlgContainer>(2090);
        EXPECT_TRUE(multi->Create(frame, 2090, 0x56000000));
        multi->SetDropTargetMode(2);
        multi->Docked()->SetAccordion(false);
    }
    ~MultiContainer() override {
        multi.reset();
        pt::PumpUntilIdle();
        app_.m_pMainWnd = nullptr;
        if (frame->m_hWnd) frame->DestroyWindow();
        if (started_) app_.ExitInstance();
    }
    CWnd* Page(int width = 200, int height = 80, const char* text = "") {
        auto* page = new CWnd;
        page->CreateEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE, 0, 0, width, height, frame->m_hWnd, nullptr);
        return page;
    }
    bool Add(int id, CWnd* window, int placement, int titleId = 0) {
        return multi->AddDialog(id, window, 0, &placement, titleId);
    }
    int FloaterCount() { return static_cast<int>(multi->Floaters().size()); }
    // The popup of a menu item of the "Window" menu (null when it has none) and the item's state.
    HMENU Popup(UINT item, UINT* state = nullptr) {
        HMENU window = ::GetSubMenu(menuBar, 0);
        for (int i = 0; i < ::GetMenuItemCount(window); ++i) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
            ::GetMenuItemInfoA(window, static_cast<UINT>(i), TRUE, &info);
            if (info.wID != item) continue;
            if (state) *state = info.fState;
            return info.hSubMenu;
        }
        ADD_FAILURE() << "no item " << item;
        return nullptr;
    }
    std::vector<UINT> Ids(HMENU popup) {
        std::vector<UINT> ids;
        for (int i = 0; popup && i < ::GetMenuItemCount(popup); ++i)
            ids.push_back(::GetMenuItemID(popup, i));
        return ids;
    }

    OptionApp app_;
    bool started_ = false;
    CMDIFrameWnd* frame = nullptr;
    HMENU menuBar = nullptr;
    std::unique_ptr<CQFMultiDlgContainer> multi;
};

// A page no container holds is the test's to delete.
void Discard(CWnd* page) {
    page->DestroyWindow();
    delete page;
}

TEST_F(MultiContainer, FloatersHoldOneGroupEachAndGoAfterTheCurrentMessage) {
    UINT state = 0;
    EXPECT_EQ(Popup(CQFMultiDlgContainer::kFloaterMenuItem, &state), nullptr);
    EXPECT_NE(state & MFS_GRAYED, 0u); // no floaters yet

    CWnd* a1 = Page();
    CWnd* a2 = Page();
    CWnd* b1 = Page();
    ASSERT_TRUE(Add(kGroupA | 1, a1, 1));
    ASSERT_TRUE(Add(kGroupA | 2, a2, 1));
    EXPECT_EQ(FloaterCount(), 1);
    ASSERT_TRUE(Add(kGroupB | 1, b1, 1));
    ASSERT_EQ(FloaterCount(), 2);
    EXPECT_EQ(multi->GetFloater(0)->Container().GetPageCount(), 2);
    EXPECT_EQ(multi->GetFloater(1)->Container().GetPageCount(), 1);
    EXPECT_EQ(multi->GetFloater(2), nullptr);
    EXPECT_EQ(multi->GetPageCount(), 0); // nothing docked
    // Items are inserted at the top as the floaters are walked.
    EXPECT_EQ(Ids(Popup(CQFMultiDlgContainer::kFloaterMenuItem, &state)), (std::vector<UINT>{2801, 2800}));
    EXPECT_EQ(state & MFS_GRAYED, 0u);

    // The last dialog of the second floater goes: the floater leaves the list and the menu at
    // once, its window only after the current message.
    CQFDlgContFloatFrame* second = multi->GetFloater(1);
    const HWND secondWindow = second->m_hWnd;
    ASSERT_TRUE(multi->DeleteDialog(b1));
    Discard(b1);
    EXPECT_EQ(FloaterCount(), 1);
    EXPECT_EQ(Ids(Popup(CQFMultiDlgContainer::kFloaterMenuItem)), (std::vector<UINT>{2800}));
    EXPECT_TRUE(::IsWindow(secondWindow));
    pt::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(secondWindow));

    // A dialog of the first group still goes to the floater that holds that group.
    CWnd* a3 = Page();
    ASSERT_TRUE(Add(kGroupA | 3, a3, 1));
    EXPECT_EQ(FloaterCount(), 1);
    EXPECT_EQ(multi->GetFloater(0)->Container().GetPageCount(), 3);
}

TEST_F(MultiContainer, OperationsGoToTheHostThatHoldsTheDialog) {
    CWnd* docked = Page();
    CWnd* floating = Page();
    CWnd* selector = Page();
    CWnd* sub = Page();
    ASSERT_TRUE(Add(kGroupA | 1, docked, 0));
    ASSERT_TRUE(Add(kGroupA | 2, floating, 1));
    ASSERT_TRUE(Add(kGroupA | 3, selector, 3));
    ASSERT_TRUE(Add(kGroupA | 4, sub, 4));
    EXPECT_EQ(multi->GetPageCount(), 1);
    ASSERT_EQ(FloaterCount(), 1);
    ASSERT_NE(multi->SelectorFloater(), nullptr);

    struct Case {
        CWnd* window;
        int id;
        CQFDialogContainer* holder;
    };
    CQFDialogSelectorFloater& floaters = *multi->SelectorFloater();
    const Case cases[] = {{docked, kGroupA | 1, multi->Docked()},
                          {floating, kGroupA | 2, &multi->GetFloater(0)->Container()},
                          {selector, kGroupA | 3, &floaters.Container()},
                          {sub, kGroupA | 4, &floaters.SubProp().Container()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(c.holder->HasDialog(c.id));
        // Order A: the title id lands in the holder.
        EXPECT_TRUE(multi->SetTitleIdOfWnd(c.window, 500 + (c.id & 0xF)));
        EXPECT_EQ(c.holder->GetTitleIdOfWnd(c.window), 500 + (c.id & 0xF));
        EXPECT_EQ(multi->GetTitleIdOfWnd(c.window), 500 + (c.id & 0xF));
        // Order B: flags.
        EXPECT_TRUE(multi->SetDialogFlagsByWnd(c.window, qfpage::kButton200, qfpage::kButton200));
        EXPECT_NE(c.holder->GetDialogFlagsByWnd(c.window) & qfpage::kButton200, 0u);
    }
    // Order C knows only floaters and the docked container: the selector floaters' dialogs are
    // asked of the docked container, which does not hold them.
    EXPECT_EQ(multi->IndexOfId(kGroupA | 2), 0);
    EXPECT_EQ(multi->GetIdOfWnd(floating), kGroupA | 2);
    EXPECT_EQ(multi->IndexOfId(kGroupA | 3), -1);
    EXPECT_EQ(multi->GetIdOfWnd(sub), 0);

    // On screen: a floater's dialog counts only while the floater window shows.
    EXPECT_TRUE(multi->IsDialogOnScreen(kGroupA | 2));
    multi->GetFloater(0)->ShowWindow(SW_HIDE);
    EXPECT_FALSE(multi->IsDialogOnScreen(kGroupA | 2));
    EXPECT_TRUE(multi->IsDialogShown(kGroupA | 2, false));

    // Removing keeps the window: it is the caller's again.
    EXPECT_FALSE(multi->RemoveDialog(nullptr));
    EXPECT_TRUE(multi->RemoveDialog(docked));
    EXPECT_EQ(multi->GetPageCount(), 0);
    EXPECT_TRUE(::IsWindow(docked->m_hWnd));
    Discard(docked);
}

TEST_F(MultiContainer, PlacementsChooseTheHost) {
    CWnd* bar = Page();
    ASSERT_TRUE(Add(kGroupA | 1, bar, 2));
    EXPECT_TRUE(multi->SelectorBar()->ContainsDialog(kGroupA | 1));
    EXPECT_EQ(multi->GetPageCount(), 0);
    EXPECT_EQ(FloaterCount(), 0);

    // Placement 5 only shows what some host holds, and only with application option 288.
    CWnd* other = Page();
    EXPECT_FALSE(Add(kGroupA | 2, other, 5));
    app_.existingOnly = true;
    EXPECT_FALSE(Add(kGroupA | 2, other, 5));
    EXPECT_TRUE(Add(kGroupA | 1, bar, 5));
    EXPECT_EQ(multi->GetPageCount(), 0);
    Discard(other);

    // An add of a held dialog shows it where it is instead of adding it again.
    CWnd* docked = Page();
    ASSERT_TRUE(Add(kGroupB | 1, docked, 0));
    ASSERT_TRUE(multi->ShowDialog(kGroupB | 1, false));
    EXPECT_FALSE(multi->IsDialogShown(kGroupB | 1, true));
    EXPECT_TRUE(Add(kGroupB | 1, docked, 1));
    EXPECT_TRUE(multi->IsDialogShown(kGroupB | 1, true));
    EXPECT_EQ(multi->GetPageCount(), 1);
    EXPECT_EQ(FloaterCount(), 0);
}

TEST_F(MultiContainer, MenusListTheDockedPagesAndTheFloaters) {
    multi->Docked()->SetMode(1); // pages are shown per mode
    CWnd* first = Page();
    CWnd* second = Page();
    ASSERT_TRUE(Add(1, first, 0));
    ASSERT_TRUE(Add(2, second, 0));
    multi->RebuildMenus();
    EXPECT_EQ(Ids(Popup(CQFMultiDlgContainer::kPageMenuItem)), (std::vector<UINT>{2700, 2701}));
    EXPECT_TRUE(multi->IsPageShown(1));
    multi->OnShowPageCommand(1);
    EXPECT_FALSE(multi->IsPageShown(1));
    multi->RebuildMenus();
    HMENU popup = Popup(CQFMultiDlgContainer::kPageMenuItem);
    EXPECT_EQ(::GetMenuState(popup, 2700, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(::GetMenuState(popup, 2701, MF_BYCOMMAND) & MF_CHECKED, 0u);

    // A floater whose dialogs are all hidden has no item; with floaters the item is not greyed.
    CWnd* floating = Page();
    ASSERT_TRUE(Add(kGroupA | 1, floating, 1));
    ASSERT_TRUE(multi->GetFloater(0)->Container().ShowDialog(kGroupA | 1, false));
    multi->RebuildMenus();
    UINT state = 0;
    EXPECT_EQ(Popup(CQFMultiDlgContainer::kFloaterMenuItem, &state), nullptr);
    EXPECT_EQ(state & MFS_GRAYED, 0u);
}

// --- The floater groups' chunk

std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> out;
    for (int32_t w : words)
        WriteChunkInt32(&out, w);
    return out;
}

TEST_F(MultiContainer, GroupsChunkIsTakenWholeOrNotAtAll) {
    constexpr auto kGroup = CQFMultiDlgContainer::kChunkGroup;
    constexpr auto kKind = CQFMultiDlgContainer::kGroupsChunk;
    multi->Groups()[7].entries[3] = 11;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool taken;
    };
    std::vector<uint8_t> headerAndThree = Words({1, 8});
    headerAndThree.insert(headerAndThree.end(), {0, 0, 0});
    const Case cases[] = {
        {"header only", Words({1, 8}), true},
        {"version 2", Words({2, 8}), false},
        {"header size 12", Words({1, 12, 0}), false},
        {"shorter than the header", Words({1}), false},
        {"stray bytes after the header", headerAndThree, false},
        {"last record cut after its head", Words({1, 8, 7, 1, 0, 5, 9, 2}), false},
        {"pair cut", Words({1, 8, 7, 2, 0, 5, 1}), false},
        {"negative count", Words({1, 8, 7, -1}), false},
        {"count past the end", Words({1, 8, 7, 0x20000000, 0, 5}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(multi->RestoreChunk(kGroup, kKind, c.bytes.size(), c.bytes.data()), c.taken);
        ASSERT_EQ(multi->Groups().size(), 1u);
        EXPECT_EQ(multi->Groups()[7].entries, (std::map<int, int>{{3, 11}}));
    }
    EXPECT_FALSE(multi->RestoreChunk(kGroup, kKind, 0, nullptr));
    EXPECT_FALSE(multi->RestoreChunk(kGroup, CQFMultiDlgContainer::kUnusedChunk, 8, Words({1, 8}).data()));

    // A whole chunk merges into the groups, and what is written reads back the same.
    const std::vector<uint8_t> two = Words({1, 8, 7, 1, 4, 12, 9, 2, 0, 0, 1, kGroupA | 1});
    ASSERT_TRUE(multi->RestoreChunk(kGroup, kKind, two.size(), two.data()));
    EXPECT_EQ(multi->Groups()[7].entries, (std::map<int, int>{{3, 11}, {4, 12}}));
    EXPECT_EQ(multi->Groups()[9].entries, (std::map<int, int>{{0, 0}, {1, kGroupA | 1}}));
    std::vector<uint8_t> written;
    ASSERT_TRUE(multi->SaveChunk(kGroup, kKind, &written));
    EXPECT_EQ(written, Words({1, 8, 7, 2, 3, 11, 4, 12, 9, 2, 0, 0, 1, kGroupA | 1}));

    // Nothing to write without entries.
    CQFMultiDlgContainer empty(2090);
    std::vector<uint8_t> none;
    EXPECT_FALSE(empty.SaveChunk(kGroup, kKind, &none));
    EXPECT_TRUE(none.empty());
}

TEST_F(MultiContainer, ConfigurationsOpenTheRememberedFloaterOfAGroup) {
    CWnd* a = Page();
    CWnd* b = Page();
    ASSERT_TRUE(Add(kGroupA | 1, a, 1));
    ASSERT_TRUE(Add(kGroupB | 1, b, 1));
    ASSERT_EQ(FloaterCount(), 2);
    ASSERT_TRUE(multi->SetDialogGroupKey(kGroupA | 1, 40));
    ASSERT_TRUE(multi->SetDialogGroupKey(kGroupB | 1, 40));
    CQFDlgContFloatFrame* fa = multi->GetFloater(0);
    CQFDlgContFloatFrame* fb = multi->GetFloater(1);
    fa->ShowWindow(SW_HIDE);
    fb->ShowWindow(SW_HIDE);

    // Configuration 2 opens the second floater, configuration 3 none; the chunk naming the
    // current configuration applies at once.
    const std::vector<uint8_t> chunk = Words({1, 8, 40, 2, 2, kGroupB | 1, 3, 0});
    multi->OnToolbarSetupChanged(2);
    ASSERT_TRUE(multi->RestoreChunk(CQFMultiDlgContainer::kChunkGroup, CQFMultiDlgContainer::kGroupsChunk,
                                    chunk.size(), chunk.data()));
    EXPECT_TRUE(fb->IsWindowVisible());
    EXPECT_FALSE(fa->IsWindowVisible());
    multi->OnToolbarSetupChanged(3);
    EXPECT_FALSE(fb->IsWindowVisible());
    EXPECT_FALSE(fa->IsWindowVisible());
    // Showing one floater of the group hides the others and is remembered for the configuration.
    fb->ShowWindow(SW_SHOWNA);
    fa->ShowNextToButton(multi.get());
    EXPECT_FALSE(fb->IsWindowVisible());
    EXPECT_EQ(multi->Groups()[40].entries[3], kGroupA | 1);
}

// --- Pages dragged out of the docked container

TEST_F(MultiContainer, PagesFloatedOutJoinTheFloatersWhenDropped) {
    CWnd* page = Page();
    ASSERT_TRUE(Add(5, page, 0));
    std::vector<QFPageRecord> taken;
    multi->Docked()->TakePages(&taken);
    ASSERT_EQ(taken.size(), 1u);
    taken[0].expanded = 0;
    multi->FloatPages(multi.get(), taken, 600, 300, CRect(560, 290, 760, 390), 1);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(FloaterCount(), 0); // still being dragged
    // Released over no target: the frame stays where it is and joins the floaters.
    platform::user32::InjectMouseButton(0, false, POINT{600, 300});
    pt::PumpUntilIdle();
    ASSERT_EQ(FloaterCount(), 1);
    CQFDialogContainer& held = multi->GetFloater(0)->Container();
    ASSERT_EQ(held.GetPageCount(), 1);
    EXPECT_EQ(held.m_pages[0].id, 5);
    EXPECT_EQ(held.m_pages[0].expanded, 1);
}

// The application's band selector, when it brings one, is the one the container uses; it is
// asked with the frame the container is created in.
TEST_F(MultiContainer, TheApplicationsBandSelectorTakesThePlaceOfTheOwnBar) {
    CWnd* askedWith = nullptr;
    CQFDialogContainerSelectorBar* made = nullptr;
    app_.selectors = [&](CWnd* parent) -> CQFDialogContainerSelectorBarBase* {
        askedWith = parent;
        made = new CQFDialogContainerSelectorBar;
        EXPECT_TRUE(made->Create(parent, 0xE81E));
        return made;
    };
    {
        CQFMultiDlgContainer second(2091);
        ASSERT_TRUE(second.Create(frame, 2091, 0x56000000));
        EXPECT_EQ(askedWith, frame);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(second.SelectorBar(), made);
    }
    app_.selectors = nullptr;
    EXPECT_NE(dynamic_cast<CQFDialogContainerSelectorBar*>(multi->SelectorBar()), nullptr)
        << "without one the container makes its own";
}

TEST_F(MultiContainer, OpenSelectorEntryFloatsOutAsAFloaterThatCanGoBack) {
    CWnd* page = Page();
    ASSERT_TRUE(Add(kGroupA | 1, page, 2));
    auto* bar = dynamic_cast<CQFDialogContainerSelectorBar*>(multi->SelectorBar());
    ASSERT_NE(bar, nullptr);
    multi->FloatSelectorEntry(CRect(100, 100, 300, 200)); // no entry open: nothing happens
    EXPECT_EQ(FloaterCount(), 0);
    bar->ShowGroup(0, true, true);
    ASSERT_EQ(bar->GetCurrentGroup(), 0);
    multi->FloatSelectorEntry(CRect(100, 100, 300, 200));
    EXPECT_EQ(bar->GetGroupCount(), 0);
    EXPECT_EQ(bar->GetCurrentGroup(), -1);
    ASSERT_EQ(FloaterCount(), 1);
    CQFDlgContFloatFrame* floater = multi->GetFloater(0);
    EXPECT_TRUE(floater->Container().HasDialogWnd(page->m_hWnd));
    EXPECT_EQ(::GetParent(page->m_hWnd), floater->Container().m_hWnd);
    EXPECT_EQ(floater->OriginKind(), CQFDlgContFloatFrmBase::kOriginSelectorBar);
    EXPECT_EQ(Ids(Popup(CQFMultiDlgContainer::kFloaterMenuItem)), (std::vector<UINT>{2800}));
    // Given back (a double click on its title bar), the pages form an entry of the bar again.
    std::vector<QFPageRecord> pages;
    floater->Container().TakePages(&pages);
    multi->ReturnPages(floater, pages, true, POINT{0, 0});
    EXPECT_EQ(bar->GetGroupCount(), 1);
    EXPECT_TRUE(bar->ContainsDialog(kGroupA | 1));
}

TEST_F(MultiContainer, ExternalLayoutsPutNamedPagesBackInTheirOrder) {
    CQFDialogContainer other;
    const CRect rect(0, 0, 240, 400);
    ASSERT_TRUE(other.Create(frame, &rect, WS_CHILD | WS_VISIBLE, 9));
    other.SetAccordion(false);
    other.SetFloatHandler(multi.get());
    CWnd* first = Page();
    for (int id : {1, 2, 3})
        ASSERT_TRUE(other.AddDialog(id, id == 1 ? first : Page(), 0, nullptr, 0));
    ASSERT_TRUE(other.ExpandDialog(2, false));
    ASSERT_TRUE(other.StoreLayout(7));
    ASSERT_EQ(multi->ExternalLayouts().size(), 1u);
    EXPECT_EQ(multi->ExternalLayouts()[0].bands.size(), 3u);
    EXPECT_FALSE(multi->ExternalLayouts()[0].bands[1].expanded);

    // Page 1 moves to the end, page 2 opens, page 4 is new.
    ASSERT_TRUE(other.RemoveDialog(first));
    ASSERT_TRUE(other.AddDialog(1, first, 0, nullptr, 0));
    ASSERT_TRUE(other.ExpandDialog(2, true));
    ASSERT_TRUE(other.AddDialog(4, Page(), 0, nullptr, 0));
    EXPECT_FALSE(other.RestoreLayout(8)); // no layout under that key
    // Pages 5 and 6 as tabs of one band: the layout does not name them, so the band comes
    // apart into its pages.
    ASSERT_TRUE(other.AddDialog(5, Page(), 0, nullptr, 0));
    ASSERT_TRUE(other.AddDialogAsTab(5, 6, Page(), 0, nullptr, 0));
    ASSERT_EQ(other.m_pages.back().tabs.size(), 2u);
    ASSERT_TRUE(other.RestoreLayout(7));
    std::vector<int> order;
    for (const QFPageRecord& page : other.m_pages) {
        order.push_back(page.id);
        EXPECT_TRUE(page.tabs.empty()) << page.id;
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(other.m_pages[1].expanded, 0);
    EXPECT_EQ(other.m_pages[0].expanded, 1);
    other.DestroyWindow();
}

// Without a bar of the application's own the container makes one: a window of the class
// "qfDialogSelectorBar" named "SelectorBar"; the application's own bar is taken as it is.
TEST_F(MultiContainer, TheSelectorBarIsTheApplicationsOwnOrAWindowOfItsClass) {
    ASSERT_EQ(app_.askedFor.size(), 1u);
    EXPECT_EQ(app_.askedFor[0], frame);
    CWnd* made = multi->SelectorBar()->GetBarWnd();
    ASSERT_TRUE(made && made->m_hWnd);
    char name[64] = {};
    ::GetClassNameA(made->m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "qfDialogSelectorBar");
    ::GetWindowTextA(made->m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "SelectorBar");
    EXPECT_EQ(::GetDlgCtrlID(made->m_hWnd), 1);
    WNDCLASSA info{};
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), "qfDialogSelectorBar", &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));

    auto* own = new CQFDialogContainerSelectorBar;
    ASSERT_TRUE(own->Create(frame, 1));
    app_.ownBar = own;
    auto second = std::make_unique<CQFMultiDlgContainer>(2091);
    ASSERT_TRUE(second->Create(frame, 2091, 0x56000000));
    EXPECT_EQ(second->SelectorBar(), own);
    app_.ownBar = nullptr;
    second.reset(); // the container owns the bar it was given
}

// --- Selector floaters

TEST_F(MultiContainer, SubPropertyListShowsOneDialogAtATime) {
    CWnd* subs[3] = {Page(), Page(), Page()};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Add(kGroupA | (10 + i), subs[i], 4));
    CQFDialogSelectorFloater* floater = multi->SelectorFloater();
    ASSERT_NE(floater, nullptr);
    ASSERT_EQ(floater->ListButtons().size(), 3u);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_EQ(floater->ListButtons()[i]->GetDlgCtrlID(), static_cast<int>(5000 + i));

    // Clicking the second button shows only the second dialog.
    CQFButton* second = floater->ListButtons()[1];
    floater->SendMessage(WM_COMMAND, MAKEWPARAM(5001, BN_CLICKED), reinterpret_cast<LPARAM>(second->m_hWnd));
    CQFDialogContainer& sub = floater->SubProp().Container();
    EXPECT_FALSE(sub.IsDialogShown(kGroupA | 10, true));
    EXPECT_TRUE(sub.IsDialogShown(kGroupA | 11, true));
    EXPECT_FALSE(sub.IsDialogShown(kGroupA | 12, true));
    EXPECT_TRUE(floater->IsSubPropOpen());
    EXPECT_TRUE(floater->SubProp().IsWindowVisible());
    CRect top, below;
    floater->GetWindowRect(&top);
    floater->SubProp().GetWindowRect(&below);
    EXPECT_EQ(below.left, top.left);
    EXPECT_GT(below.top, top.bottom);

    // The toggle is a picture button of its own picture's size; pressing it shows the pressed
    // picture, drawn by the button itself.
    CQFImageButton& toggle = floater->Toggle();
    const auto shown = [&toggle](bool pressed) {
        toggle.SendMessage(BM_SETSTATE, pressed ? TRUE : FALSE);
        toggle.Invalidate(TRUE);
        pt::PumpUntilIdle();
        return toggle.CurrentImage();
    };
    Gdiplus::Image* closed = LoadApplicationImage(3394, nullptr);
    ASSERT_NE(closed, nullptr);
    CRect place;
    toggle.GetWindowRect(&place);
    EXPECT_EQ(place.Width(), static_cast<int>(closed->GetWidth()));
    EXPECT_EQ(place.Height(), static_cast<int>(closed->GetHeight()));
    EXPECT_EQ(shown(false), closed);
    EXPECT_EQ(shown(true), LoadApplicationImage(3395, nullptr));

    // The toggle opens the list beside the container and switches the pictures.
    EXPECT_FALSE(second->IsWindowVisible());
    floater->SendMessage(WM_COMMAND, MAKEWPARAM(CQFDialogSelectorFloater::kToggleId, BN_CLICKED), 0);
    EXPECT_TRUE(floater->IsListExpanded());
    EXPECT_EQ(floater->ToggleImage(), 3397u);
    EXPECT_TRUE(second->IsWindowVisible());
    EXPECT_EQ(shown(false), LoadApplicationImage(3397, nullptr));
    EXPECT_EQ(shown(true), LoadApplicationImage(3398, nullptr));
    toggle.EnableWindow(FALSE);
    EXPECT_EQ(shown(false), LoadApplicationImage(3399, nullptr));
    // Closing the list brings the closed pictures back.
    toggle.EnableWindow(TRUE);
    floater->SendMessage(WM_COMMAND, MAKEWPARAM(CQFDialogSelectorFloater::kToggleId, BN_CLICKED), 0);
    EXPECT_FALSE(second->IsWindowVisible());
    EXPECT_EQ(shown(false), closed);
}

// A page chosen in the sub-property list is shown from its top, whatever the container was
// scrolled to for the page before it.
TEST_F(MultiContainer, AChosenSubPropertyPageShowsFromItsTop) {
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Add(kGroupA | (20 + i), Page(200, 2000), 4));
    CQFDialogSelectorFloater* floater = multi->SelectorFloater();
    ASSERT_NE(floater, nullptr);
    ASSERT_EQ(floater->ListButtons().size(), 2u);
    const auto choose = [&](int index) {
        CQFButton* button = floater->ListButtons()[static_cast<size_t>(index)];
        floater->SendMessage(WM_COMMAND, MAKEWPARAM(5000 + index, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button->m_hWnd));
    };
    choose(0);
    CQFDialogContainer& sub = floater->SubProp().Container();
    ASSERT_TRUE(sub.IsScrollBarShown()) << "the page is taller than the floater";
    sub.SendMessage(WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(sub.ScrollBar().m_hWnd));
    ASSERT_GT(sub.ScrollPos(), 0);
    choose(1);
    EXPECT_TRUE(sub.IsDialogShown(kGroupA | 21, true));
    EXPECT_EQ(sub.ScrollPos(), 0);
}

TEST_F(MultiContainer, ClosingTheSelectorFloaterHidesBothUntilTheNextDialog) {
    ASSERT_TRUE(Add(kGroupA | 1, Page(), 3));
    ASSERT_TRUE(Add(kGroupA | 2, Page(), 4));
    CQFDialogSelectorFloater* floater = multi->SelectorFloater();
    ASSERT_TRUE(floater->IsWindowVisible());
    ASSERT_TRUE(floater->SubProp().IsWindowVisible());
    floater->SendMessage(1213, 0, 0); // the title bar's close
    EXPECT_FALSE(floater->IsWindowVisible());
    EXPECT_FALSE(floater->SubProp().IsWindowVisible());
    ASSERT_TRUE(Add(kGroupA | 3, Page(), 3));
    EXPECT_EQ(multi->SelectorFloater(), floater); // reused
    EXPECT_TRUE(floater->IsWindowVisible());
    EXPECT_TRUE(floater->SubProp().IsWindowVisible());
    EXPECT_EQ(floater->Container().GetPageCount(), 2);
}

TEST_F(MultiContainer, SelectorFloatersHideWhenTheyHaveNothingToShow) {
    CWnd* only = Page();
    ASSERT_TRUE(Add(kGroupA | 1, only, 3));
    CQFDialogSelectorFloater* floater = multi->SelectorFloater();
    ASSERT_TRUE(floater->IsWindowVisible());
    ASSERT_TRUE(multi->ShowDialogByWnd(only, false));
    floater->SendMessage(framework::messages::Register(framework::messages::kSizeChanged), 0, 0);
    EXPECT_TRUE(floater->IsWindowVisible());
    pt::AdvanceClock(80);
    EXPECT_FALSE(floater->IsWindowVisible());
    EXPECT_TRUE(floater->TitleBar().Caption().IsEmpty());
}

// --- The picture

TEST_F(MultiContainer, ArrangementOfDockedBarFloatersAndSelectorFloatersIsPictured) {
    frame->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
    ASSERT_TRUE(Add(1, Page(200, 120, "Docked one"), 0));
    ASSERT_TRUE(Add(2, Page(200, 90, "Docked two"), 0));
    ASSERT_TRUE(Add(kGroupA | 1, Page(180, 100, "Floating A"), 1));
    ASSERT_TRUE(Add(kGroupB | 1, Page(180, 70, "Floating B1"), 1));
    ASSERT_TRUE(Add(kGroupB | 2, Page(180, 60, "Floating B2"), 1));
    ASSERT_TRUE(Add(kGroupA | 20, Page(160, 90, "Selector"), 3));
    // Titles from the language library's plant group names: "Trees", "Shrubs", "Perennials".
    const char* names[3] = {"Property one", "Property two", "Property three"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Add(kGroupA | (30 + i), Page(160, 60 + 10 * i, names[i]), 4, 4287 + i));
    frame->RecalcLayout();
    multi->GetFloater(0)->SetWindowPos(nullptr, 320, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    multi->GetFloater(1)->SetWindowPos(nullptr, 320, 330, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    multi->SelectorFloater()->SetWindowPos(nullptr, 560, 100, 0, 0,
                                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    multi->SelectorFloater()->SendMessage(WM_COMMAND, MAKEWPARAM(CQFDialogSelectorFloater::kToggleId, 0), 0);
    multi->SelectorFloater()->Select(1);
    pt::PumpUntilIdle();
    EXPECT_TRUE(multi->DockedBar().IsBarVisible());
    const pt::Image screen = pt::Snapshot(nullptr);
    EXPECT_GT(screen.width, 0);
    pt::SaveImage(screen, "multi_dialog_container");
}

} // namespace
