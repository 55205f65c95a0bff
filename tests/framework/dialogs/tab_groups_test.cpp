// Tab groups of a band container, dragging pages out, the drop mark of a hovering floating frame,
// dropped pages and page lists moved between containers.
#include "framework/controls/dlg_expand_button.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fm = framework::messages;
namespace pt = platform::testing;

namespace {

const UINT kLastBandRemoved = fm::Register(fm::kLastBandRemoved);
const UINT kBandDropped = fm::Register(fm::kBandDropped);
const UINT kLayoutEnabled = fm::Register(fm::kLayoutEnabled);
const UINT kDropTarget = fm::Register(fm::kFloatDropTarget);
const UINT kDropMark = fm::Register(fm::kFloatDropMark);
const UINT kDropUnmark = fm::Register(fm::kFloatDropUnmark);

// The container's notification window: counts what it is told, answers "wmQFDC_LastBandRemoved".
class Notified : public CWnd {
public:
    LRESULT lastBandAnswer = 0;
    int lastBandAsked = 0, dropped = 0, layoutEnabled = 0, tabSelected = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kLastBandRemoved) {
            ++lastBandAsked;
            return lastBandAnswer;
        }
        dropped += message == kBandDropped;
        layoutEnabled += message == kLayoutEnabled;
        tabSelected += message == 1225;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Records dropped or dragged-out pages and owns them until the test hands them on.
void DeleteRecords(std::vector<QFPageRecord>& pages) {
    auto drop = [](QFPageRecord& p) {
        if (p.header) {
            if (p.header->m_hWnd) p.header->DestroyWindow();
            delete p.header;
        }
        if (p.wnd) {
            if (p.wnd->m_hWnd) p.wnd->DestroyWindow();
            delete p.wnd;
        }
    };
    for (QFPageRecord& p : pages) {
        for (QFPageRecord& t : p.tabs) {
            if (t.wnd == p.wnd) p.wnd = nullptr;
            drop(t);
        }
        drop(p);
    }
    pages.clear();
}

class Catcher : public CQFDialogContainerFloatIF {
public:
    ~Catcher() { DeleteRecords(pages); }
    void FloatPages(CQFDialogContainerIF*, std::vector<QFPageRecord>& taken, int, int, const RECT& r,
                    int mode) override {
        ++calls;
        last = taken.empty() ? 0 : taken.front().id;
        for (QFPageRecord& p : taken)
            pages.push_back(std::move(p));
        rect = r;
        dropMode = mode;
    }
    bool StoreExternalLayout(CQFDialogContainerIF*, int) override { return false; }
    bool RestoreExternalLayout(CQFDialogContainerIF*, int) override { return false; }
    std::vector<QFPageRecord> pages;
    int calls = 0, dropMode = 0, last = 0;
    RECT rect{};
};

class TabGroups : public dlgtest::RunningApp {
protected:
    explicit TabGroups(bool tabbed = false) : tabbed_(tabbed) {
        host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
        container = Make(host, 0);
    }
    ~TabGroups() override {
        for (auto* c : {&container, &other})
            if (*c) {
                (*c)->DestroyWindow();
                c->reset();
            }
        host.DestroyWindow();
    }
    std::unique_ptr<CQFDialogContainer> Make(CWnd& parent, int x) {
        auto made = std::make_unique<CQFDialogContainer>(tabbed_);
        const CRect rect(x, 0, x + 300, 400);
        EXPECT_TRUE(made->Create(&parent, &rect, WS_CHILD | WS_VISIBLE, 7));
        made->SetAccordion(false);
        return made;
    }
    CWnd* AddPage(CQFDialogContainer& to, int id, int height = 60) {
        auto* page = new CWnd;
        page->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, height, to.m_hWnd, nullptr);
        EXPECT_TRUE(to.AddDialog(id, page, 0, nullptr, 0));
        return page;
    }
    // A floating frame's page list: one page taken out of a second container.
    std::vector<QFPageRecord> FloatingPage(int id) {
        if (!other) other = Make(host, 320);
        AddPage(*other, id);
        std::vector<QFPageRecord> pages;
        other->TakePages(&pages);
        return pages;
    }
    LRESULT Mark(POINT screen, RECT* mark, const char* title = "Floater") {
        *mark = RECT{screen.x, screen.y, 0, 0};
        return fm::SendWithAddresses(container->m_hWnd, kDropMark, reinterpret_cast<WPARAM>(mark),
                                     reinterpret_cast<LPARAM>(title));
    }
    std::vector<int> TabIds(int index) {
        std::vector<int> ids;
        for (const QFPageRecord& t : container->m_pages[static_cast<size_t>(index)].tabs)
            ids.push_back(t.id);
        return ids;
    }

    bool tabbed_;
    Notified host;
    std::unique_ptr<CQFDialogContainer> container, other;
};

class Tabbed : public TabGroups {
protected:
    Tabbed() : TabGroups(true) {}
    // Pages of the given ids, all added before one layout runs.
    std::vector<CWnd*> AddPages(std::initializer_list<std::pair<int, int>> idsAndKeys, uint32_t flags = 0) {
        std::vector<CWnd*> windows;
        container->EnableLayout(false);
        for (const auto& [id, key] : idsAndKeys) {
            auto* page = new CWnd;
            page->CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 200, 80, container->m_hWnd, nullptr);
            EXPECT_TRUE(container->AddDialog(id, page, flags, nullptr, 0));
            container->SetDialogGroupKey(id, key);
            windows.push_back(page);
        }
        container->EnableLayout(true);
        container->RecalcLayout();
        return windows;
    }
    CTabCtrl* Tabs(size_t index) { return container->TabCtrlsInUse().at(index); }
    void ClickTab(CTabCtrl* control, int item) {
        CRect r;
        ASSERT_TRUE(control->GetItemRect(item, &r));
        pt::Click(control->m_hWnd, r.CenterPoint());
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (CTabCtrl* c : container->TabCtrlsInUse())
            ids.push_back(c->GetDlgCtrlID());
        return ids;
    }
};

TEST_F(Tabbed, EveryKeyGetsAStripAndOnlySeveralPagesGetTabs) {
    const auto w =
        AddPages({{IDD_CPAGE, 0}, {IDD_CPAGE_TALL, 0}, {IDD_CPAGE_LIGHT, 0}, {IDD_CPAGE_EXPORT, 5}});
    CTabCtrl* strip = Tabs(0);
    EXPECT_TRUE(strip->IsWindowVisible());
    EXPECT_EQ(strip->GetItemCount(), 3);
    EXPECT_EQ(strip->GetDlgCtrlID(), 100);
    EXPECT_EQ(w[0]->GetParent(), strip);
    EXPECT_TRUE(w[0]->IsWindowVisible());
    EXPECT_FALSE(w[1]->IsWindowVisible());
    EXPECT_EQ(w[3]->GetParent(), container.get()); // alone with its key: no tab control
    EXPECT_TRUE(w[3]->IsWindowVisible());
    CRect tabs, below;
    strip->GetWindowRect(&tabs);
    w[3]->GetWindowRect(&below);
    EXPECT_EQ(below.top, tabs.bottom);
    for (CTabCtrl* c : container->TabCtrlsInUse()) {
        if (c != strip) {
            EXPECT_FALSE(c->IsWindowVisible());
        }
    }
    EXPECT_EQ(container->m_pages[1].header, nullptr); // no caption bars in tabbed mode

    // Resizing and laying out again keep the tab controls and their ids.
    const std::vector<int> ids = Ids();
    const int created = container->TabCtrlsCreated();
    container->SetWindowPos(nullptr, 0, 0, 340, 500, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    container->RecalcLayout();
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(container->TabCtrlsCreated(), created);
    strip->GetWindowRect(&tabs);
    EXPECT_EQ(tabs.Width(), 340);
}

TEST_F(Tabbed, AnOuterTabClickCollapsesTheOtherKeysUntilTheNextLayout) {
    const auto w =
        AddPages({{IDD_CPAGE, 0}, {IDD_CPAGE_TALL, 0}, {IDD_CPAGE_LIGHT, 5}, {IDD_CPAGE_EXPORT, 5}});
    ClickTab(Tabs(0), 1);
    EXPECT_TRUE(w[1]->IsWindowVisible());
    EXPECT_FALSE(w[0]->IsWindowVisible());
    for (int i : {0, 3})
        EXPECT_EQ(container->m_pages[static_cast<size_t>(i)].expanded, 0) << i;
    // Key 5 was left without an expanded page: the layout shows its first page that is not hidden.
    EXPECT_TRUE(w[2]->IsWindowVisible());
    EXPECT_EQ(container->m_pages[2].expanded, 1);
    container->ShowDialog(IDD_CPAGE_LIGHT, false);
    EXPECT_TRUE(w[3]->IsWindowVisible());
}

TEST_F(Tabbed, ASoleHeaderlessPageFillsTheClientAreaAndUntitledPagesGetNoTab) {
    const auto w = AddPages({{IDD_CPAGE, 0}}, qfpage::kSoleWithoutCaption);
    CRect client, page;
    container->GetClientRect(&client);
    w[0]->GetWindowRect(&page);
    container->ScreenToClient(&page);
    EXPECT_EQ(page, client);
    for (CTabCtrl* c : container->TabCtrlsInUse())
        EXPECT_FALSE(c->IsWindowVisible());

    // A page without title string has no tab but is the one shown while it is expanded.
    auto* untitled = new CWnd;
    untitled->CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 200, 80, container->m_hWnd, nullptr);
    container->SetDialogFlags(IDD_CPAGE, qfpage::kSoleWithoutCaption, 0);
    container->ExpandDialog(IDD_CPAGE, false);
    container->InsertDialog(0, 4099, untitled, 0, nullptr, 0);
    EXPECT_EQ(Tabs(0)->GetItemCount(), 1);
    EXPECT_TRUE(untitled->IsWindowVisible());
    EXPECT_FALSE(w[0]->IsWindowVisible());
}

TEST_F(Tabbed, ATabGroupGetsATabControlInsideTheStrip) {
    const auto w = AddPages({{IDD_CPAGE, 0}, {IDD_CPAGE_TALL, 0}});
    auto* tab = new CWnd;
    tab->CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 200, 80, container->m_hWnd, nullptr);
    ASSERT_TRUE(container->AddDialogAsTab(IDD_CPAGE_TALL, IDD_CPAGE_LIGHT, tab, 0, nullptr, 0));
    ClickTab(Tabs(0), 1);
    ASSERT_GE(container->TabCtrlsInUse().size(), 2u);
    CTabCtrl* inner = Tabs(1);
    EXPECT_TRUE(inner->IsWindowVisible());
    EXPECT_EQ(inner->GetParent(), Tabs(0));
    EXPECT_EQ(inner->GetItemCount(), 2);
    EXPECT_EQ(w[1]->GetParent(), inner);
    EXPECT_TRUE(w[1]->IsWindowVisible());
    ClickTab(inner, 1);
    EXPECT_TRUE(tab->IsWindowVisible());
    EXPECT_FALSE(w[1]->IsWindowVisible());
    EXPECT_EQ(container->m_pages[1].wnd, tab);
}

TEST_F(TabGroups, AddingAsTabAppendsJoinsOrRefusesAnUnknownAnchor) {
    CWnd* first = AddPage(*container, 1);
    auto* loose = new CWnd;
    loose->CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 200, 50, container->m_hWnd, nullptr);
    EXPECT_FALSE(container->AddDialogAsTab(99, 2, loose, 0, nullptr, 0));
    EXPECT_EQ(container->LayoutLockCount(), 0);
    EXPECT_EQ(container->GetPageCount(), 1);
    EXPECT_TRUE(container->AddDialogAsTab(0, 2, loose, 0, nullptr, 0)); // anchor 0: appended
    ASSERT_EQ(container->GetPageCount(), 2);
    EXPECT_TRUE(container->m_pages[1].tabs.empty());

    CWnd* third = new CWnd;
    third->CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 200, 70, container->m_hWnd, nullptr);
    EXPECT_TRUE(container->AddDialogAsTab(1, 3, third, 0, nullptr, 0));
    EXPECT_EQ(container->LayoutLockCount(), 0);
    ASSERT_EQ(container->GetPageCount(), 2);
    const QFPageRecord& group = container->m_pages[0];
    EXPECT_EQ(TabIds(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(group.wnd, first); // the old page stays the one shown
    ASSERT_NE(group.header, nullptr);
    EXPECT_EQ(group.header->Tabs().size(), 2u);
    EXPECT_EQ(group.header->SelectedTab(), 0);
    EXPECT_FALSE(group.tabs[0].header->IsWindowVisible()); // tab pages keep their captions hidden
    EXPECT_EQ(container->IndexOfId(3), 0);

    // Choosing the second tab shows its dialog in place of the first.
    dlgtest::Pump();
    host.tabSelected = 0;
    group.header->SelectTab(1);
    EXPECT_EQ(container->m_pages[0].wnd, third);
    EXPECT_TRUE(third->IsWindowVisible());
    EXPECT_FALSE(first->IsWindowVisible());
    dlgtest::Pump();
    EXPECT_EQ(host.tabSelected, 1);
}

TEST_F(TabGroups, DroppingOnACaptionMakesAGroupAndRemovingATabDissolvesIt) {
    CWnd* a = AddPage(*container, 1);
    AddPage(*container, 2);
    CQFDlgExpandButton* ownCaption = container->m_pages[0].header;
    RECT mark{};
    EXPECT_EQ(Mark({50, 10}, &mark), 2018);
    EXPECT_EQ(container->DropMarkMode(), 3);
    EXPECT_EQ(ownCaption->Tabs().size(), 1u); // the frame's title as a text tab
    CRect window;
    container->GetWindowRect(&window);
    EXPECT_EQ(mark.left, window.left);
    EXPECT_EQ(mark.right, window.right);
    EXPECT_EQ(mark.bottom - mark.top, container->CaptionHeight());

    std::vector<QFPageRecord> dropped = FloatingPage(5);
    CWnd* c = dropped[0].wnd;
    container->InsertDroppedPages({50, 10}, dropped);
    EXPECT_EQ(container->DropMarkMode(), 0);
    ASSERT_EQ(container->GetPageCount(), 2);
    EXPECT_EQ(TabIds(0), (std::vector<int>{1, 5}));
    EXPECT_EQ(container->m_pages[0].header, ownCaption); // the old page's caption shows the tabs
    EXPECT_EQ(ownCaption->Tabs().size(), 2u);
    EXPECT_EQ(c->GetParent(), container.get());
    dlgtest::Pump();
    EXPECT_EQ(host.dropped, 1);

    // Removing one of the two tab pages leaves a plain page with its own caption again.
    ASSERT_TRUE(container->RemoveDialog(c));
    c->DestroyWindow();
    delete c;
    const QFPageRecord& page = container->m_pages[0];
    EXPECT_TRUE(page.tabs.empty());
    EXPECT_EQ(page.wnd, a);
    ASSERT_NE(page.header, nullptr);
    EXPECT_NE(page.header, ownCaption);
    EXPECT_TRUE(page.header->IsWindowVisible());
    EXPECT_TRUE(a->IsWindowVisible());
}

TEST_F(TabGroups, MarkThenUnmarkLeavesThePagesAsTheyWere) {
    AddPage(*container, 1);
    AddPage(*container, 2, 80);
    struct Case {
        POINT probe;
        LRESULT answer;
        int mode, index;
    };
    const Case cases[] = {
        {{50, 10}, 2018, 3, 0},  // on the first caption
        {{50, 30}, 2024, 2, 0},  // just below it: joins the first page as a tab
        {{50, 60}, 2024, 1, 0},  // in the first dialog: inserted before it
        {{50, 300}, 2024, 1, -1} // below all pages: appended
    };
    auto snapshot = [&] {
        std::vector<int> values;
        for (const QFPageRecord& p : container->m_pages) {
            CRect r;
            p.wnd->GetWindowRect(&r);
            values.insert(values.end(),
                          {p.top, p.height, r.top, r.Height(), static_cast<int>(p.header->Tabs().size())});
        }
        return values;
    };
    const std::vector<int> before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe.y);
        RECT mark{};
        EXPECT_EQ(Mark(c.probe, &mark), c.answer);
        EXPECT_EQ(container->DropMarkMode(), c.mode);
        EXPECT_EQ(container->DropMarkIndex(), c.index);
        EXPECT_EQ(container->DropMarkTemporaryCaption() != nullptr, c.mode != 3);
        EXPECT_LT(mark.top, mark.bottom);
        EXPECT_EQ(container->SendMessage(kDropUnmark, 0, 0), 0);
        EXPECT_EQ(container->DropMarkMode(), 0);
        EXPECT_EQ(container->DropMarkTemporaryCaption(), nullptr);
        container->RecalcLayout();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(TabGroups, DropMessagesCarryingAddressesAreAnsweredOnlyFromThisProcess) {
    AddPage(*container, 1);
    RECT mark{50, 10, 0, 0};
    // Sent straight (as any process could) the mark is refused and nothing is touched.
    EXPECT_EQ(
        container->SendMessage(kDropMark, reinterpret_cast<WPARAM>(&mark), reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(container->DropMarkMode(), 0);
    EXPECT_EQ(mark.right, 0);
    EXPECT_EQ(Mark({50, 10}, &mark), 2018);
    container->SendMessage(kDropUnmark, 0, 0);
}

TEST_F(TabGroups, TheDropTargetModeDecidesWhichFramesMayDrop) {
    AddPage(*container, 1);
    const LPARAM own = reinterpret_cast<LPARAM>(container->m_hWnd),
                 foreign = reinterpret_cast<LPARAM>(host.m_hWnd);
    struct Case {
        int mode;
        LRESULT own, foreign;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 1, 1}}) {
        container->SetDropTargetMode(c.mode);
        EXPECT_EQ(container->SendMessage(kDropTarget, 1, own), c.own) << c.mode;
        EXPECT_EQ(container->SendMessage(kDropTarget, 1, foreign), c.foreign) << c.mode;
    }
}

TEST_F(TabGroups, DraggingOutAPageOrATab) {
    Catcher catcher;
    container->SetFloatHandler(&catcher);
    struct {
        POINT screen;
        uint32_t page;
        int32_t tab;
    } start{{40, 10}, 0, -1};
    const LPARAM drag = reinterpret_cast<LPARAM>(&start);

    // The only page: the notification window is asked first, and its 1 keeps the page.
    AddPage(*container, 1);
    host.lastBandAnswer = 1;
    container->SendMessage(1217, 0, drag);
    EXPECT_EQ(host.lastBandAsked, 1);
    EXPECT_EQ(catcher.calls, 0);
    EXPECT_EQ(container->GetPageCount(), 1);

    // A tab page leaves its group of three; the group stays with two.
    for (int id : {2, 3}) {
        auto* tab = new CWnd;
        tab->CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 200, 50, container->m_hWnd, nullptr);
        container->AddDialogAsTab(1, id, tab, 0, nullptr, 0);
    }
    AddPage(*container, 4);
    start.tab = 1;
    container->SendMessage(1217, 0, drag);
    ASSERT_EQ(catcher.calls, 1);
    EXPECT_EQ(catcher.dropMode, 2);
    EXPECT_EQ(catcher.last, 2);
    EXPECT_EQ(TabIds(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(container->m_pages[0].header->Tabs().size(), 2u);

    // The whole page of several.
    start.page = 1;
    start.tab = -1;
    container->SendMessage(1217, 0, drag);
    ASSERT_EQ(catcher.calls, 2);
    EXPECT_EQ(catcher.last, 4);
    EXPECT_EQ(container->GetPageCount(), 1);
    EXPECT_EQ(catcher.rect.bottom - catcher.rect.top, 60 + container->CaptionHeight());
    dlgtest::Pump();
    EXPECT_EQ(host.dropped, 2);
}

// An application that keeps bands docked: a drag by the caption takes nothing out.
TEST_F(TabGroups, AnApplicationThatKeepsBandsDockedStopsTheDragOut) {
    Catcher catcher;
    container->SetFloatHandler(&catcher);
    AddPage(*container, 1);
    AddPage(*container, 2);
    struct {
        POINT screen;
        uint32_t page;
        int32_t tab;
    } start{{40, 10}, 1, -1};
    app_.bandUndocking = false;
    container->SendMessage(1217, 0, reinterpret_cast<LPARAM>(&start));
    EXPECT_EQ(catcher.calls, 0);
    EXPECT_EQ(container->GetPageCount(), 2);
    app_.bandUndocking = true;
    container->SendMessage(1217, 0, reinterpret_cast<LPARAM>(&start));
    EXPECT_EQ(catcher.calls, 1);
    EXPECT_EQ(container->GetPageCount(), 1);
}

TEST_F(TabGroups, PageListsMoveBetweenContainers) {
    CWnd* a = AddPage(*container, 1);
    CWnd* b = AddPage(*container, 2);
    dlgtest::Pump();
    host.layoutEnabled = 0;
    std::vector<QFPageRecord> pages;
    container->TakePages(&pages);
    EXPECT_EQ(container->GetPageCount(), 0);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(a->IsWindowVisible());
    EXPECT_FALSE(pages[0].header->IsWindowVisible());
    dlgtest::Pump();
    EXPECT_EQ(host.layoutEnabled, 1);

    other = Make(host, 320);
    other->SetPages(pages);
    EXPECT_EQ(other->GetPageCount(), 2);
    EXPECT_EQ(a->GetParent(), other.get());
    EXPECT_EQ(other->m_pages[1].header->GetParent(), other.get());
    EXPECT_TRUE(b->IsWindowVisible());
    dlgtest::Pump();
    EXPECT_EQ(host.layoutEnabled, 2);

    // A dialog taken away leaves a placeholder; another window takes its place.
    EXPECT_EQ(other->DetachDialog(2, false), b);
    EXPECT_FALSE(b->IsWindowVisible());
    EXPECT_NE(other->m_pages[1].flags & qfpage::kPlaceholder, 0u);
    EXPECT_EQ(other->DetachDialog(2, false), nullptr);
    EXPECT_TRUE(other->ReplaceDialog(2, b, 0, 0, false));
    EXPECT_EQ(other->m_pages[1].flags & qfpage::kPlaceholder, 0u);
    EXPECT_EQ(other->m_pages[1].wnd, b);
    EXPECT_TRUE(b->IsWindowVisible());
    EXPECT_FALSE(other->ReplaceDialog(9, b, 0, 0, false));
}

} // namespace
