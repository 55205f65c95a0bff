// The extended and item list views: dragging rows (onto the view itself, onto other windows,
// outside any window), the drag image, focus that follows the mouse, the Delete key, icon spacing
// and the routed handlers a derived view replaces.
#include "api/wrappers/part_list.h"
#include "framework/app/drag_manager.h"
#include "framework/controls/toolbar/user_chunk_clients.h"
#include "framework/messages/registered_messages.h"
#include "framework/views/list_views.h"
#include "platform/gdi/draw.h"
#include "tests/framework/views/browser/browser_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fm = framework::messages;

// A row item that records what the view asks of it.
class Row : public CListViewItem {
public:
    // Rows of one view share the fixture's log, so it shows the order of calls across rows. They
    // hold it by reference, and it must outlive them.
    Row(std::string text, std::vector<std::string>& log, bool editable = false)
        : text_(std::move(text)), log_(log), editable_(editable) {}
    // snprintf cuts a long text to the buffer's size and still ends it with a null.
    bool GetItemText(char* buffer, int size) override {
        snprintf(buffer, static_cast<size_t>(size), "%s", text_.c_str());
        return true;
    }
    // Make adds one picture to each view, so index 0 exists for every row.
    bool GetItemImage(int& image, CItemListHost*) override {
        image = 0;
        return true;
    }
    // Delete is the only command a row enables; the view asks here before it runs one.
    bool IsCommandEnabled(UINT id) override { return id == framework::views::kDeleteItemCommand; }
    bool ExecuteCommand(UINT id) override {
        log_.push_back(text_ + " command " + std::to_string(id));
        return true;
    }
    bool CanEditLabel() override { return editable_; }
    void OnDoubleClick() override { log_.push_back(text_ + " activated"); }
    // One call covers two events: with the flag the row notes that it was opened, without it that
    // it was selected.
    void Activate(bool flag) override { log_.push_back(text_ + (flag ? " opened" : " selected")); }
    // A row asks to be selected only while loading, and fails only while saving. It ignores
    // keepGoing, so whether the next row is asked after a failure is up to the view.
    bool UpdateData(bool save, bool keepGoing, bool& select) override {
        log_.push_back(text_ + (save ? " saved" : " loaded"));
        if (!save && text_ == wantsSelection) select = true;
        return !(save && text_ == failsToSave);
    }
    // These are static and so shared by all rows of all tests; a test that sets them has to clear
    // them again.
    static inline std::string wantsSelection, failsToSave;
    void GetText(CString& text) override { text = text_.c_str(); }
    // The prefix keeps the description apart from the name, so a test can tell which of the two
    // was asked for.
    void GetDescription(CString& text) override { text = ("ref:" + text_).c_str(); }

private:
    std::string text_;
    std::vector<std::string>& log_;
    bool editable_;
};

class RecordingView : public CItemListView {
public:
    void OnDragCancelled() override { ++cancelled; }
    int cancelled = 0;
};

// A window that answers the focus request as told.
class FocusOwner : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The number of a registered message is known only at run time, so it is compared here and
        // cannot be a case label or an entry made from a constant.
        if (message == fm::Register(fm::kMayITakeYourKeyboardFocus)) return answer;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT answer = 0;
};

class ListView : public browsertest::BrowserTest {
protected:
    // The view type is a parameter so that a test can pass a subclass with its own overrides and
    // get it back with its real type. Whatever the type, the view ends up in icon mode with one
    // picture and the requested rows.
    template <class View = RecordingView> View* Make(int rows, CRect at = CRect(0, 0, 300, 300)) {
        auto* view = new View;
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, at, frame_, 101, nullptr));
        ::SetWindowLongA(view->m_hWnd, GWL_STYLE,
                         (::GetWindowLongA(view->m_hWnd, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON);
        Gdiplus::Bitmap picture(16, 16, Gdiplus::PixelFormat32bppARGB);
        view->AddImage(true, &picture, 0xFFFFFFFF, false, 0, 0);
        // Index -1 appends, so the row named row0 is item 0, row1 is item 1 and so on; the tests
        // rely on that match.
        for (int i = 0; i < rows; ++i)
            view->InsertItem(new Row("row" + std::to_string(i), log_), -1, false);
        view_ = view;
        return view;
    }
    // A test that destroys its view itself sets view_ to null, or the window would be destroyed a
    // second time here. The view object is never deleted by the tests; they only destroy its
    // window.
    ~ListView() override {
        if (view_) view_->DestroyWindow();
    }
    // The drag is started by a direct call for row 0, whichever row is selected. The result is 1
    // when the drag has begun and -1 when it is refused.
    LRESULT StartDrag() {
        NMLISTVIEW start{};
        start.iItem = 0;
        return view_->BeginRowDrag(&start);
    }
    // The cursor is really moved and the message is sent as well, so that code reading the screen
    // position and code reading the message's client position agree. The message goes to the list
    // even for a point outside it, as it would while the list holds the capture.
    void MoveTo(POINT client) {
        POINT screen = client;
        ::ClientToScreen(view_->m_hWnd, &screen);
        ::SetCursorPos(screen.x, screen.y);
        ::SendMessageA(view_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    }

    CItemListView* view_ = nullptr;
    std::vector<std::string> log_;
};

TEST_F(ListView, AListOfOneRowCannotBeDraggedOntoItself) {
    // A single row has nowhere to go within its own list, so it can be dragged only if other
    // windows may receive it. With two rows there is an order or place to change. An empty list
    // has nothing to drag.
    const struct {
        int rows;
        bool toOthers;
        bool can;
    } cases[] = {{1, false, false}, {2, false, true}, {1, true, true}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + (c.toOthers ? " rows, to others" : " rows"));
        auto* view = Make(c.rows);
        view->SetDragToOthers(c.toOthers);
        EXPECT_EQ(view->CanBeginDrag(), c.can);
        if (!c.can) {
            // The refusal is checked on BeginRowDrag too, so that a caller who skips CanBeginDrag
            // still starts nothing.
            NMLISTVIEW start{};
            EXPECT_EQ(view->BeginRowDrag(&start), -1);
            EXPECT_FALSE(view->IsDragging());
        }
        view->DestroyWindow();
        view_ = nullptr;
    }
}

TEST_F(ListView, ADropOutsideAnyWindowCancelsAndTheDragManagerStillEnds) {
    auto* view = Make(2);
    view->SetDragToOthers(true);
    CQFDragManager* manager = GetAppDragManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(StartDrag(), 1);
    EXPECT_TRUE(view->IsDragging());
    // While the drag runs, the manager holds this view's drag client; that is how the end of the
    // drag can be seen further down.
    EXPECT_EQ(manager->GetClient(), view->GetDragClient());
    // The capture is what brings the button release to the view when the mouse is outside its
    // window.
    EXPECT_EQ(::GetCapture(), view->m_hWnd);

    ::SetCursorPos(-5000, -5000);
    ::SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    EXPECT_EQ(static_cast<RecordingView*>(view)->cancelled, 1);
    EXPECT_FALSE(view->IsDragging());
    // A cancelled drag must end at the manager as well, or it would keep pointing to the client of
    // a drag that is over.
    EXPECT_EQ(manager->GetClient(), nullptr) << "EndDrag ran";
    EXPECT_NE(::GetCapture(), view->m_hWnd);
}

TEST_F(ListView, ADropOnItselfPlacesTheRow) {
    auto* view = Make(2);
    // Two rows are enough to allow the drag, although dragging to other windows was not switched
    // on.
    ASSERT_EQ(StartDrag(), 1);
    MoveTo({200, 220});
    ::SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(200, 220));
    POINT at{};
    view->GetListCtrl().GetItemPosition(0, &at);
    // The item's position is the drop point itself, 200 and 220 in client coordinates, with no
    // offset added.
    EXPECT_EQ(at.x, 200);
    EXPECT_EQ(at.y, 220);
    EXPECT_EQ(static_cast<RecordingView*>(view)->cancelled, 0);
}

TEST_F(ListView, TheDragImageFollowsOnlyOverTheSourceView) {
    auto* view = Make(2);
    view->SetDragToOthers(true);
    CWnd other;
    // The list covers 0 to 300 of the frame and this window 320 to 500, so x = 400 lies over it
    // and x = 50 over the list.
    ASSERT_TRUE(other.Create(nullptr, "other", WS_CHILD | WS_VISIBLE, CRect(320, 0, 500, 300), frame_, 102));
    ASSERT_EQ(StartDrag(), 1);
    MoveTo({50, 50});
    EXPECT_TRUE(view->IsDragImageShown());
    MoveTo({400, 50}); // over the other window
    EXPECT_FALSE(view->IsDragImageShown());
    // Coming back shows the image again: leaving the source view only hides it and does not end
    // the drag.
    MoveTo({60, 60});
    EXPECT_TRUE(view->IsDragImageShown());
    view->EndRowDrag(false);
    EXPECT_FALSE(view->IsDragImageShown());
    // The window object is a local variable, so its window is destroyed before it goes out of
    // scope.
    other.DestroyWindow();
}

TEST_F(ListView, TheFocusFollowsTheMouseOnlyWhenItsOwnerAgrees) {
    // Both answers are tried on a new view and owner, so the focus of one round has no influence
    // on the next.
    for (const LRESULT answer : {0, 1}) {
        SCOPED_TRACE(answer);
        auto* view = Make(1);
        FocusOwner owner;
        ASSERT_TRUE(
            owner.Create(nullptr, "owner", WS_CHILD | WS_VISIBLE, CRect(320, 0, 400, 40), frame_, 103));
        // The answer must be set before the mouse moves, because the list asks the owner while it
        // handles that message.
        owner.answer = answer;
        ::SetFocus(owner.m_hWnd);
        ::SendMessageA(view->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 10));
        EXPECT_EQ(::GetFocus(), owner.m_hWnd) << "a held button never moves the focus";
        ::SendMessageA(view->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        // The same movement without a button moves the focus only if the owner answered 1; with 0
        // it stays where it was.
        EXPECT_EQ(::GetFocus(), answer == 1 ? view->m_hWnd : owner.m_hWnd);
        // The view itself refuses to give the focus away only while it drags.
        EXPECT_EQ(::SendMessageA(view->m_hWnd, fm::Register(fm::kMayITakeYourKeyboardFocus), 0, 0), 1);
        owner.DestroyWindow();
        view->DestroyWindow();
        view_ = nullptr;
    }
}

TEST_F(ListView, DeleteRunsTheSelectedItemsCommandAndIsLeftAloneWithoutASelection) {
    auto* view = Make(2);
    // The message is built by hand and passed to PreTranslateMessage directly, so no message loop
    // is needed.
    MSG key{view->m_hWnd, WM_KEYDOWN, VK_DELETE, 0, 0, {}};
    // With no selection the key is not consumed, so false is returned and the key goes on to its
    // normal handling.
    EXPECT_FALSE(view->PreTranslateMessage(&key));
    EXPECT_TRUE(log_.empty());
    view->SelectOnly(1);
    // Selecting the row has itself written to the log, so it is emptied to leave only what the key
    // causes.
    log_.clear();
    EXPECT_TRUE(view->PreTranslateMessage(&key));
    EXPECT_EQ(log_, (std::vector<std::string>{"row1 command 2206"}));
}

TEST_F(ListView, IconSpacingAddsTwentyToTheLargeWidth) {
    auto* view =
        new CItemListView(0, 0, 0, 0, CSize(64, 64), ILC_COLOR32, false, CSize(24, 24), ILC_COLOR32, false);
    ASSERT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), frame_, 101, nullptr));
    // This view was not made by Make, so it is stored by hand for the destructor to destroy its
    // window.
    view_ = view;
    int cx = 0, cy = 0;
    view->GetIconSpacing(cx, cy);
    // The picture is 64 wide, and 64 + 20 = 84.
    EXPECT_EQ(cx, 84);
    EXPECT_GT(cy, 64 + 5) << "two text lines below the picture";
}

TEST_F(ListView, AddedPicturesKeepTheirAspectInsideTheBoxCentredInTheCell) {
    // A box of 0 by 0 stands for the whole cell. A 40 x 40 picture is enlarged to 64 x 64. In the
    // last case 64 x 32 is halved to 32 x 16 to fit the box, and centring gives left (64 - 32) / 2
    // = 16 and top (64 - 16) / 2 = 24, hence 16, 24, 48, 40.
    const struct {
        int pictureW, pictureH, boxW, boxH;
        RECT covered; // in the 64 x 64 cell
    } cases[] = {
        {64, 32, 0, 0, {0, 16, 64, 48}},
        {32, 64, 0, 0, {16, 0, 48, 64}},
        {40, 40, 0, 0, {0, 0, 64, 64}},
        {64, 32, 32, 32, {16, 24, 48, 40}},
    };
    auto* view =
        new CItemListView(0, 0, 0, 0, CSize(64, 64), ILC_COLOR32, false, CSize(24, 24), ILC_COLOR32, false);
    ASSERT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), frame_, 101, nullptr));
    view_ = view;
    // A missing picture is refused with -1 and not given an index.
    EXPECT_EQ(view->AddImage(true, nullptr, 0xFFFFFFFF, false, 0, 0), -1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureW) + "x" + std::to_string(c.pictureH) + " in " +
                     std::to_string(c.boxW));
        Gdiplus::Bitmap picture(c.pictureW, c.pictureH, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics(&picture).Clear(Gdiplus::Color(0xFFC03020));
        // All cases add to the same view, so the picture is drawn by the index returned here and
        // not by the number of the case.
        const int index = view->AddImage(true, &picture, 0xFFFFFFFF, false, c.boxW, c.boxH);
        ASSERT_GE(index, 0);
        // Drawn onto white: the picture's red where it lands, white around it.
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        // The bitmap is made compatible with the screen and not with the memory DC, which starts
        // with a monochrome bitmap and would lose the colours.
        HBITMAP canvas = ::CreateCompatibleBitmap(screen, 64, 64);
        HGDIOBJ old = ::SelectObject(dc, canvas);
        { Gdiplus::Graphics(dc).Clear(Gdiplus::Color(0xFFFFFFFF)); }
        ImageList_Draw(view->GetLargeImageList().GetSafeHandle(), index, dc, 0, 0, ILD_NORMAL);
        // Two opposite corners are sampled slightly inside the covered area. Right and bottom are
        // exclusive, so the first case reads 1, 17 and 62, 46.
        for (const POINT p :
             {POINT{c.covered.left + 1, c.covered.top + 1}, POINT{c.covered.right - 2, c.covered.bottom - 2}})
            EXPECT_EQ(::GetPixel(dc, p.x, p.y) & 0xFFFFFF, RGB(0xC0, 0x30, 0x20)) << p.x << "," << p.y;
        // White can be expected above the picture only if there is a gap. In the first case top is
        // 16 and the pixel read is 32, 14.
        if (c.covered.top > 0) {
            EXPECT_EQ(::GetPixel(dc, 32, c.covered.top - 2) & 0xFFFFFF, RGB(255, 255, 255));
        }
        if (c.covered.left > 0) {
            EXPECT_EQ(::GetPixel(dc, c.covered.left - 2, 32) & 0xFFFFFF, RGB(255, 255, 255));
        }
        ::SelectObject(dc, old);
        ::DeleteObject(canvas);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
    }
}

TEST_F(ListView, RowEventsReachTheRowsItemAndDragClientsName) {
    auto* view = Make(2);
    view->SelectOnly(1);
    EXPECT_EQ(log_, (std::vector<std::string>{"row1 selected"}));
    log_.clear();
    // The item index stays 0 while row1 is selected, and row1 gets the event: the view goes by its
    // selection and not by the index in the notification.
    NMITEMACTIVATE activate{};
    activate.hdr = {view->m_hWnd, 101, static_cast<UINT>(LVN_ITEMACTIVATE)};
    ::SendMessageA(frame_->m_hWnd, WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&activate));
    EXPECT_EQ(log_, (std::vector<std::string>{"row1 activated"}));

    // The dragged row is the one named in the drag start, row0, even though row1 is still
    // selected.
    ASSERT_EQ(StartDrag(), 1);
    CString name, reference;
    view->GetDragClient()->DragName(name);
    // The reload ID comes from the row's description, the name from its text.
    view->GetDragClient()->DragReloadID(reference);
    EXPECT_STREQ(name, "row0");
    EXPECT_STREQ(reference, "ref:row0");
    view->EndRowDrag(false);
}

TEST_F(ListView, DataExchangeAsksEveryRowAndSelectsTheRowThatAsks) {
    auto* view = Make(3);
    const UINT exchange = fm::Register(fm::kUpdateData);
    Row::wantsSelection = "row2";
    // The wParam is a set of bits: 0 loads, 1 saves, and adding 2 keeps going after a failure, so
    // 3 saves every row.
    EXPECT_EQ(::SendMessageA(view->m_hWnd, exchange, 0, 0), 1);
    EXPECT_EQ(view->GetSelectedItem(), view->GetItemAt(2));
    log_.clear();
    // Saving stops at the first failure unless told to keep going.
    Row::failsToSave = "row0";
    EXPECT_EQ(::SendMessageA(view->m_hWnd, exchange, 1, 0), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"row0 saved"}));
    log_.clear();
    // All three rows are asked this time, but the result is still 0, because one failure is enough
    // to fail the whole exchange.
    EXPECT_EQ(::SendMessageA(view->m_hWnd, exchange, 3, 0), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"row0 saved", "row1 saved", "row2 saved"}));
    Row::wantsSelection.clear();
    Row::failsToSave.clear();
}

TEST_F(ListView, WithFeature27ALoadWithoutSelectionSelectsTheDefaultRow) {
    struct DefaultSecond : RecordingView {
        // The default is the second row, so a selection of the first row by some other route could
        // not pass for it.
        int GetDefaultSelection() override { return 1; }
    };
    for (const bool feature : {false, true}) {
        SCOPED_TRACE(feature);
        // The feature is added before the view is made, and only in the second round, so the first
        // one shows the behaviour without it: no row selected.
        if (feature) app_.features.insert(27);
        auto* view = Make<DefaultSecond>(2);
        ::SendMessageA(view->m_hWnd, fm::Register(fm::kUpdateData), 0, 0);
        EXPECT_EQ(view->GetListCtrl().GetNextItem(-1, LVNI_SELECTED), feature ? 1 : -1);
        view->DestroyWindow();
        view_ = nullptr;
    }
}

TEST_F(ListView, CheckBoxesTickRowsAsInsertedAndReportTicks) {
    struct Ticks : RecordingView {
        void OnCheckChanged(NMLISTVIEW*, UINT, UINT, bool ticked) override { heard.push_back(ticked); }
        std::vector<bool> heard;
    };
    // The view starts without rows so that the check box style is on before the first one is
    // inserted.
    auto* view = Make<Ticks>(0);
    view->GetListCtrl().SetExtendedStyle(view->GetListCtrl().GetExtendedStyle() | LVS_EX_CHECKBOXES);
    view->InsertItem(new Row("ticked", log_), -1, true);
    view->InsertItem(new Row("plain", log_), -1, false);
    // In a list with check boxes state image 1 is the empty box and 2 the ticked one.
    EXPECT_EQ(view->GetListCtrl().GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(view->GetListCtrl().GetItemState(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    // Inserting rows may already have reported ticks, so only the two changes that follow are
    // counted.
    view->heard.clear();
    // Row 1 is ticked first and row 0 cleared after it, which gives true and then false.
    view->GetListCtrl().SetItemState(1, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    view->GetListCtrl().SetItemState(0, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    EXPECT_EQ(view->heard, (std::vector<bool>{true, false}));
}

TEST_F(ListView, ConnectingTheToolbarKeepsTheViewModeWithTheBand) {
    auto* view = Make(1);
    // Group 0 makes no client list at all, so the pointer stays null and is not an empty list.
    view->ConnectToolbar(0); // no band holds the view
    EXPECT_EQ(view->GetToolbarClients(), nullptr);
    view->ConnectToolbar(77);
    ASSERT_NE(view->GetToolbarClients(), nullptr);
    EXPECT_EQ(view->GetToolbarClients()->group, 77);
    EXPECT_EQ(view->GetToolbarClients()->clients.size(), 1u);
}

TEST_F(ListView, RowsAreFoundByTheirNodeAndByTheNodesGUID) {
    Build();
    // This row takes index 0, so the two objects get 1 and 2. It also makes the searches pass over
    // a row that has no node.
    auto* view = Make(1); // a row without a node first
    browsertest::Constructor constructor;
    hierarchy::NodeList objects;
    Find("A")->GetObjects(objects);
    ASSERT_EQ(objects.size(), 2u);
    for (const auto& object : objects)
        view->InsertItem(constructor.CreateObjectListItem(object.Get()), -1, false);
    EXPECT_EQ(view->FindItemByNode(objects[1].Get()), 2);
    // Row 0 has no node, yet a search for null must not find it.
    EXPECT_EQ(view->FindItemByNode(nullptr), -1);
    GUID id{};
    objects[0]->GetData()->GetGUID(id);
    EXPECT_EQ(view->FindItemById(id), 1);
    // One bit of the last byte is flipped, so a comparison that stopped before the end of the GUID
    // would still find the row.
    id.Data4[7] ^= 1; // the last word differs
    EXPECT_EQ(view->FindItemById(id), -1);
    EXPECT_EQ(view->FindItem(view->GetItemAt(2)), 2);
    EXPECT_EQ(view->GetItemAt(-1), nullptr);
}

// Replaces each of the six routed handlers and records which ran.
class RoutedView : public CItemListView {
public:
    // None of these overrides calls the base class, so the list's mode and labels stay as they are
    // and the record holds only the routing.
    void ToggleViewMode() override { heard.push_back("toggle"); }
    void OnUpdateViewMode(CCmdUI*) override { heard.push_back("update"); }
    void OnBeginLabelEdit(NMHDR*, LRESULT* result) override {
        heard.push_back("begin edit");
        *result = 1;
    }
    void OnEndLabelEdit(NMHDR*, LRESULT* result) override {
        heard.push_back("end edit");
        *result = 0;
    }
    void OnGetDispInfo(NMHDR*, LRESULT* result) override {
        heard.push_back("display");
        *result = 0;
    }
    LRESULT OnUpdateData(WPARAM mode, LPARAM) override {
        heard.push_back("exchange " + std::to_string(mode));
        return 1;
    }
    std::vector<std::string> heard;
};

// The notifications and messages of the six handlers, in their order.
void SendTheSix(CItemListView* view, HWND frame) {
    CCmdUI probe;
    probe.m_nID = framework::views::kToggleViewModeCommand;
    ::SendMessageA(view->m_hWnd, WM_COMMAND, framework::views::kToggleViewModeCommand, 0);
    // No menu is opened here, so the update request is sent by hand.
    view->OnCmdMsg(framework::views::kToggleViewModeCommand, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    // A list control sends these to its parent, so they go to the frame with the view as sender;
    // reaching the handlers shows that the frame passes them back to the view.
    for (const UINT code : {LVN_BEGINLABELEDITA, LVN_ENDLABELEDITA, LVN_GETDISPINFOA}) {
        NMLVDISPINFOA info{};
        info.hdr = {view->m_hWnd, 101, code};
        info.item.iItem = 0;
        ::SendMessageA(frame, WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&info));
    }
    ::SendMessageA(view->m_hWnd, fm::Register(fm::kUpdateData), 1, 0);
}

TEST_F(ListView, ADerivedViewReplacesEachOfTheSixRoutedHandlers) {
    // The record is not emptied after Make, so creating the view and inserting the row must not
    // reach any of the six handlers.
    auto* routed = Make<RoutedView>(1);
    SendTheSix(routed, frame_->m_hWnd);
    // A command first asks its update handler whether it is enabled.
    EXPECT_EQ(routed->heard, (std::vector<std::string>{"update", "toggle", "update", "begin edit", "end edit",
                                                       "display", "exchange 1"}));
}

TEST_F(ListView, TheBaseHandlersToggleTheModeAndRefuseEditingWhatTheItemDoesNot) {
    auto* view = Make(1);
    ::SendMessageA(view->m_hWnd, WM_COMMAND, framework::views::kToggleViewModeCommand, 0);
    // Make leaves the view in icon mode, so the first toggle ends in report mode and the second
    // one returns to icons.
    EXPECT_EQ(::GetWindowLongA(view->m_hWnd, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
    CCmdUI probe;
    probe.m_nID = framework::views::kToggleViewModeCommand;
    struct Check : CCmdUI {
        void SetCheck(int n) override { check = n; }
        // Starting at -1 separates a check mark that was cleared, 0, from SetCheck never having
        // been called.
        int check = -1;
    } check;
    check.m_nID = framework::views::kToggleViewModeCommand;
    view->OnCmdMsg(framework::views::kToggleViewModeCommand, CN_UPDATE_COMMAND_UI, &check, nullptr);
    EXPECT_EQ(check.check, 0);
    ::SendMessageA(view->m_hWnd, WM_COMMAND, framework::views::kToggleViewModeCommand, 0);
    view->OnCmdMsg(framework::views::kToggleViewModeCommand, CN_UPDATE_COMMAND_UI, &check, nullptr);
    EXPECT_EQ(check.check, 1) << "ticked in icon view";

    NMLVDISPINFOA info{};
    info.hdr = {view->m_hWnd, 101, static_cast<UINT>(LVN_BEGINLABELEDITA)};
    info.item.iItem = 0;
    // For this notification a result of 1 stops the editing, and the plain row gives it because
    // CanEditLabel returns false.
    EXPECT_EQ(::SendMessageA(frame_->m_hWnd, WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&info)), 1)
        << "refused";
    view->InsertItem(new Row("editable", log_, true), -1, false);
    // The editable row was appended after row0 and so has index 1; its result of 0 lets the
    // editing begin.
    info.item.iItem = 1;
    EXPECT_EQ(::SendMessageA(frame_->m_hWnd, WM_NOTIFY, 101, reinterpret_cast<LPARAM>(&info)), 0);
}

} // namespace
