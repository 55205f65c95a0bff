// The hierarchical list view beside its tree: showing folders, pending navigations, the history,
// flat mode, the hierarchy's notifications, drops from other windows and the connection.
#include "framework/messages/registered_messages.h"
#include "framework/views/cmd_ui_ex.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/win32/message_box.h"
#include "tests/framework/views/browser/pair_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fm = framework::messages;
namespace fv = framework::views;
using hierarchy::CHierNodeBase;

// Commands travel through the list frame's own routing here, so what a test sees is the answer of
// the whole route and not of one handler called directly.
class HListView : public browsertest::PairTest {
protected:
    // Whether the command is offered, as the background menu asks.
    bool Offered(UINT id, bool* ticked = nullptr) {
        // The result of OnCmdMsg is not looked at: the answer is whatever the handlers on the
        // route left in the probe.
        CCmdUIEx probe(id);
        ListFrame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
        if (ticked) *ticked = probe.ticked;
        return probe.IsOffered();
    }
    // Nothing checks first whether the command is offered, so a test can also run a command that
    // is disabled and see that it has no effect.
    void Run(UINT id) { ListFrame()->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
};

TEST_F(HListView, TheTreeSelectionShowsTheFolderAndShowingItAgainKeepsTheRows) {
    MakeViewer();
    EXPECT_EQ(List()->GetCurrentNode(), tree_->GetRoot());
    Navigate("A");
    ASSERT_EQ(List()->GetCurrentNode(), Find("A"));
    // The rows are the two child folders followed by the two objects. z stands before y, so the
    // objects are not sorted by name.
    ASSERT_EQ(Rows(), 4); // A1, A2, z, y
    EXPECT_EQ(RowName(0), "A1");
    EXPECT_EQ(RowName(3), "y");
    // The item pointers are kept because a list that was emptied and filled again would show the
    // same names; only the same pointers prove that the rows stayed.
    CListViewItem* first = List()->GetItemAt(0);
    CListViewItem* last = List()->GetItemAt(3);
    EXPECT_TRUE(List()->ShowNode(true, Find("A"), false, nullptr));
    EXPECT_EQ(List()->GetItemAt(0), first);
    EXPECT_EQ(List()->GetItemAt(3), last);
    // With select and a select node only the selection moves.
    EXPECT_TRUE(List()->ShowNode(true, Find("A"), true, Object("A", "y")));
    EXPECT_EQ(List()->GetItemAt(0), first);
    EXPECT_EQ(List()->GetSelectedNode(), Object("A", "y"));
}

TEST_F(HListView, TheImageListsHoldOnlyThePicturesOfTheShownRows) {
    // Colours go to A's two objects and to c1, but to none of A's folders. Showing A should
    // therefore add two pictures and showing c one.
    store_.colours = {{"z", 0xFF102030}, {"y", 0xFF405060}, {"c1", 0xFF708090}};
    MakeViewer();
    // All later counts are relative to this one, taken while the root is shown.
    const int empty = List()->GetLargeImageList().GetImageCount();
    Navigate("A");
    // A row's picture is made when the row first shows.
    EXPECT_EQ(List()->GetLargeImageList().GetImageCount(), empty);
    // Pumping until idle gives the new rows the chance to show, which is when their pictures are
    // made; without it the count would still be that of the empty state.
    platform::testing::PumpUntilIdle();
    const int inA = List()->GetLargeImageList().GetImageCount();
    EXPECT_EQ(inA, empty + 2);
    // Going back and forth shows that the pictures of rows left behind are removed. If they
    // stayed, each round would add three, and three rounds would end at empty + 11 instead of
    // empty + 2.
    for (int round = 0; round < 3; ++round) {
        Navigate("c");
        platform::testing::PumpUntilIdle();
        EXPECT_EQ(List()->GetLargeImageList().GetImageCount(), empty + 1);
        Navigate("A");
        platform::testing::PumpUntilIdle();
    }
    EXPECT_EQ(List()->GetLargeImageList().GetImageCount(), inA);
    EXPECT_EQ(List()->GetSmallImageList().GetImageCount(), inA);
}

TEST_F(HListView, ANavigationWhoseTreeSelectionStaysStillShowsTheFolder) {
    MakeViewer();
    Navigate("A");
    ASSERT_EQ(Tree()->GetSelectedNode(), Find("A"));
    // Clearing empties the list but leaves A selected in the tree. The second navigation to A then
    // changes no tree selection, so the list must be filled without relying on such a change.
    List()->Clear();
    ASSERT_EQ(Rows(), 0);
    Navigate("A");
    EXPECT_EQ(List()->GetCurrentNode(), Find("A"));
    EXPECT_EQ(Rows(), 4);
}

TEST_F(HListView, NavigatingToAnObjectSelectsItsFolderAndTheObject) {
    MakeViewer();
    CHierNodeBase* y = Object("A", "y");
    ASSERT_TRUE(y);
    // The target is an object, which has no place in the tree: its folder A is selected there, and
    // y itself becomes the selection in the list.
    NavigateToNode(TreeFrame(), ListFrame(), true, y, true);
    EXPECT_EQ(Tree()->GetSelectedNode(), Find("A"));
    EXPECT_EQ(List()->GetCurrentNode(), Find("A"));
    EXPECT_EQ(List()->GetSelectedNode(), y);
    // Without tree frame nothing happens.
    EXPECT_EQ(NavigateToNode(nullptr, ListFrame(), true, Find("c"), false), 0);
    EXPECT_EQ(List()->GetCurrentNode(), Find("A"));
}

TEST_F(HListView, BackAndForwardFollowTheNavigations) {
    // The feature is set before MakeViewer, since a viewer built without it has no history object,
    // as the test after this one shows.
    app_.features = {fv::kHistoryFeature};
    MakeViewer();
    Navigate("A");
    Navigate("c");
    EXPECT_TRUE(Offered(fv::kBackCommand));
    EXPECT_FALSE(Offered(fv::kForwardCommand));

    // Two navigations were recorded, root to A and A to c. The step back moves the tree as well as
    // the list, and makes c the folder that Forward returns to.
    Run(fv::kBackCommand);
    EXPECT_EQ(List()->GetCurrentNode(), Find("A"));
    EXPECT_EQ(Tree()->GetSelectedNode(), Find("A"));
    EXPECT_TRUE(Offered(fv::kForwardCommand));
    Run(fv::kForwardCommand);
    EXPECT_EQ(List()->GetCurrentNode(), Find("c"));
    EXPECT_FALSE(Offered(fv::kForwardCommand));

    // This step puts c on the forward stack again, so that the navigation to b has something to
    // discard.
    Run(fv::kBackCommand);
    ASSERT_TRUE(Offered(fv::kForwardCommand));
    Navigate("b"); // a new navigation empties the forward stack
    EXPECT_FALSE(Offered(fv::kForwardCommand));
    EXPECT_EQ(List()->GetHistory()->ForwardCount(), 0u);
    // Back from b leads to A, where b was reached from, and not to the discarded c.
    Run(fv::kBackCommand);
    EXPECT_EQ(List()->GetCurrentNode(), Find("A"));
}

TEST_F(HListView, WithoutTheHistoryFeatureNothingIsRecorded) {
    MakeViewer();
    Navigate("A");
    Navigate("c");
    EXPECT_EQ(List()->GetHistory(), nullptr);
    // These probes go straight to the view to tell two results apart: a touched probe that is not
    // offered was disabled by the view, while an untouched one was never answered.
    CCmdUIEx back(fv::kBackCommand), forward(fv::kForwardCommand);
    List()->UpdateViewCommand(&back);
    List()->UpdateViewCommand(&forward);
    EXPECT_TRUE(back.touched);
    EXPECT_FALSE(back.IsOffered());
    EXPECT_FALSE(forward.IsOffered());
    // Running the command although it is disabled must cope with the missing history object and
    // leave c shown.
    Run(fv::kBackCommand);
    EXPECT_EQ(List()->GetCurrentNode(), Find("c"));
}

class FlatConstructor : public browsertest::Constructor {
public:
    // The menu test at the end shows that the fixture's plain constructor brings no flat mode
    // command; this answer is what makes it available.
    bool SupportsFlatMode() override { return true; }
};

TEST_F(HListView, FlatModeListsTheLoadedObjectsAndDisablesUpAndRoot) {
    // The replacement must be in place before MakeViewer builds the viewer from it.
    constructor_ = new FlatConstructor;
    // Each of these folders gets one object: w in c1, which the test opens, and v in A11, which it
    // does not. That gives flat mode one object to list and one to leave out.
    store_.objects["c1"] = {"w"};
    store_.objects["A11"] = {"v"};
    MakeViewer();
    Navigate("A");
    Navigate("c/c1"); // c1's level is read now
    // Up and root are offered only below the root, so the test returns to A to see them enabled
    // before flat mode turns them off.
    Navigate("A");
    ASSERT_TRUE(Offered(fv::kUpCommand));
    ASSERT_TRUE(Offered(fv::kRootCommand));
    // Starting from true makes the check below meaningful: the value can only be false if Offered
    // has written it.
    bool ticked = true;
    EXPECT_TRUE(Offered(fv::kFlatModeCommand, &ticked));
    EXPECT_FALSE(ticked);

    Run(fv::kFlatModeCommand);
    EXPECT_TRUE(List()->IsFlatMode());
    EXPECT_TRUE(Offered(fv::kFlatModeCommand, &ticked));
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(Offered(fv::kUpCommand));
    EXPECT_FALSE(Offered(fv::kRootCommand));
    // Objects of every folder whose children were read: A's two and c1's, not those of A11,
    // which was never opened.
    ASSERT_EQ(std::count(store_.log.begin(), store_.log.end(), "children A11"), 0);
    // The names are collected and counted because the test makes no claim about their order. A
    // count of one also rules out an object listed twice.
    std::vector<std::string> names;
    for (int i = 0; i < Rows(); ++i)
        names.push_back(RowName(i));
    EXPECT_EQ(std::count(names.begin(), names.end(), "z"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "w"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "v"), 0);
    // A1 is a folder whose parent was read, so its absence shows that flat mode lists objects and
    // no folders.
    EXPECT_EQ(std::count(names.begin(), names.end(), "A1"), 0);

    // The same command switches back, and A's four rows return because the current folder was kept
    // meanwhile.
    Run(fv::kFlatModeCommand);
    EXPECT_EQ(Rows(), 4);
}

TEST_F(HListView, TheHierarchysNotificationsChangeOnlyTheShownFolder) {
    MakeViewer();
    Navigate("A");
    ASSERT_EQ(Rows(), 4);
    // The test adds the node and then sends the notification itself. The parent is b while A is
    // shown, so the list has to ignore it.
    CHierNodeBase* underB = Find("b")->AddChildNode(new browsertest::Data(store_, "b1", false));
    tree_->NotifyAdded(underB);
    EXPECT_EQ(Rows(), 4);
    CHierNodeBase* underA = Find("A")->AddChildNode(new browsertest::Data(store_, "A3", false));
    tree_->NotifyAdded(underA);
    ASSERT_EQ(Rows(), 5);
    // The new folder's row comes last, after the objects z and y: a row added by notification is
    // appended and not sorted in among the folders.
    EXPECT_EQ(RowName(4), "A3");
    EXPECT_EQ(List()->GetLastAddedNode(), underA);

    // No notification is sent by hand here, so the move itself has to reach the list, which drops
    // the row because b is not shown: five rows become four.
    ASSERT_TRUE(underA->MoveTo(Find("b"), false));
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(List()->FindItemByNode(underA), -1);
    CHierNodeBase* a2 = Find("A/A2");
    // The former parent is passed along with the node, which lets the list compare it with the
    // folder it shows.
    tree_->NotifyRemoved(a2, Find("A"));
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(List()->FindItemByNode(a2), -1);
}

// A drop as another window of this process makes it, with the data's address in lParam.
class Tile : public CHLVDropData {
public:
    // The buffer is allocated with new[] and has to come back through FreeBuffer, which uses the
    // matching delete[]. The counter shows whether a drop ever got as far as asking for the data.
    bool Write(uint8_t*& buffer, uint32_t& size, CQORNSaverInterface*) override {
        ++writes;
        buffer = new uint8_t[4]{1, 2, 3, 4};
        size = 4;
        return true;
    }
    void FreeBuffer(uint8_t* buffer) override { delete[] buffer; }
    Gdiplus::Bitmap* GetPicture(int width, int height) override {
        return new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    }
    int writes = 0;
};

TEST_F(HListView, DropsAreTakenOnlyFromThisProcessAndOnlyOntoAFolder) {
    UseLanguageLibrary();
    MakeViewer();
    // Both kinds are accepted from the start, so the refusals that follow have another cause than
    // these settings.
    List()->SetAcceptsTiles(1);
    List()->SetAcceptsMaterials(true);
    HWND list = List()->m_hWnd;
    Tile tile;
    const auto address = reinterpret_cast<LPARAM>(&tile);
    const UINT addTile = fm::Register(fm::kDragAddTile), tileOk = fm::Register(fm::kDragAddTileOk);
    const UINT addMaterial = fm::Register(fm::kDragAddMaterial),
               materialOk = fm::Register(fm::kDragAddMaterialOk);
    const UINT getConstructor = fm::Register(fm::kDragGetNodeConstructor);

    // No folder shown: refused, the cursor says no, nothing written.
    List()->Clear();
    // The questions asked before a drop are refused as well as the drops themselves, so the cursor
    // agrees with what a drop would do.
    EXPECT_EQ(::SendMessageA(list, tileOk, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(list, materialOk, 0, 0), 0);
    EXPECT_EQ(fm::SendWithAddresses(list, addTile, 0, address), 0);
    EXPECT_EQ(fm::SendWithAddresses(list, addMaterial, 0, address), 0);
    EXPECT_EQ(tile.writes, 0);

    Navigate("A");
    // With a folder shown the answer turns to 1, although the drop further down still makes
    // nothing: the question does not look for a saver.
    EXPECT_EQ(::SendMessageA(list, tileOk, 0, 0), 1);
    EXPECT_EQ(::SendMessageA(list, fm::Register(fm::kDragViewManagerTargetOk), 0, 0), 1);
    // Sent the ordinary way, as another process would: the address is never used.
    EXPECT_EQ(::SendMessageA(list, addTile, 0, address), 0);
    EXPECT_EQ(::SendMessageA(list, addMaterial, 0, address), 0);
    // The reply to this message is an address, so it too is given only when the request came
    // through SendWithAddresses.
    EXPECT_EQ(::SendMessageA(list, getConstructor, 0, 0), 0);
    EXPECT_EQ(tile.writes, 0);
    EXPECT_EQ(fm::SendWithAddresses(list, getConstructor, 0, 0),
              reinterpret_cast<LRESULT>(constructor_.Get()));
    // The fixture's folders have no saver: the name is asked, then nothing is made.
    bool asked = false;
    // The callback is installed before the drop is sent, because the dialog runs its modal loop
    // inside that call, which does not return until the dialog is closed.
    platform::testing::OnModalLoop([&asked](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        asked = true;
        HWND edit = ::GetDlgItem(loop.window, CAskSaveNameDlg::kNameField);
        HWND ok = ::GetDlgItem(loop.window, IDOK);
        // OK stays disabled for an empty name and for one made of spaces only, and is enabled once
        // anything else is typed, even with spaces around it.
        EXPECT_FALSE(::IsWindowEnabled(ok));
        ::SetWindowTextA(edit, "   ");
        EXPECT_FALSE(::IsWindowEnabled(ok));
        ::SetWindowTextA(edit, "  Slate ");
        EXPECT_TRUE(::IsWindowEnabled(ok));
        ::PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(fm::SendWithAddresses(list, addTile, 0, address), 0);
    // The callback refers to the local variable asked, so it must be removed before the test ends.
    platform::testing::OnModalLoop(nullptr);
    EXPECT_TRUE(asked);
    // A valid name was given, and still the data was never asked for: without a saver the drop
    // ends before Write.
    EXPECT_EQ(tile.writes, 0);
}

// A model source the list hands to the folder; the fixture's folders make no objects of it.
class Symbol : public hierarchy::CModelSourceInterface {
public:
    // The source has a name but neither preview, model nor extra data.
    CString GetName() override { return "Bench"; }
    Gdiplus::Bitmap* RenderPreview(uint32_t, uint32_t, uint32_t, bool, uint32_t) override { return nullptr; }
    Model_* GetModel() override { return nullptr; }
    bool GetExtraData(const uint8_t*&, uint32_t&) override { return false; }
    bool ExtraDataFollowsModel() override { return false; }
};

TEST_F(HListView, ASymbolThatCannotBeAddedIsReportedWithMessage2151) {
    UseLanguageLibrary();
    MakeViewer();
    Navigate("A");
    HWND list = List()->m_hWnd;
    const UINT ok2D = fm::Register(fm::kDragAddSymbolOk), ok3D = fm::Register(fm::kDragAddSymbol3DOk);
    const UINT add3D = fm::Register(fm::kDragAddSymbol3D);
    // The same question is asked before and after SetAcceptsSymbols, so the change from 0 to 1
    // comes from that setting alone.
    EXPECT_EQ(::SendMessageA(list, ok3D, 0, 0), 0);
    List()->SetAcceptsSymbols(true, true);
    EXPECT_EQ(::SendMessageA(list, ok3D, 0, 0), 1);
    // With both flags set the view takes 3D symbols and still refuses the 2D kind.
    EXPECT_EQ(::SendMessageA(list, ok2D, 0, 0), 0);
    Symbol symbol;
    EXPECT_EQ(::SendMessageA(list, add3D, 0, reinterpret_cast<LPARAM>(&symbol)), 0);
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty()); // not from this process: no call at all
    // The answer has to be set before the send, because the message box opens and is answered
    // inside that call.
    platform::testing::SetMessageBoxAnswer(IDOK);
    EXPECT_EQ(fm::SendWithAddresses(list, add3D, 0, reinterpret_cast<LPARAM>(&symbol)), 0);
    const auto boxes = platform::testing::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The symbol could not be added to this folder.");
    EXPECT_EQ(boxes[0].helpId, fv::kSymbolNotAddedMessage);
    // Only the two flags of interest are masked out, so other bits in the box type cannot fail the
    // test.
    EXPECT_EQ(boxes[0].type & (MB_ICONERROR | MB_HELP), static_cast<UINT>(MB_ICONERROR | MB_HELP));
    EXPECT_EQ(Rows(), 4);
}

TEST_F(HListView, WithBehaviour250TheViewModeIsLeftToAListFrameWithItsOwnToolbar) {
    app_.behaviours = {250};
    // Only the hierarchy is built here; the test creates its own viewer in each round, since the
    // configuration differs.
    Build();
    for (const bool large : {true, false}) {
        SCOPED_TRACE(large);
        // Large icons give the list frame its own toolbar.
        QFHierarchyViewerConfig config(tree_.Get(), constructor_.Get(), 0, 1, 2, -1, large, false);
        viewer_ = std::make_unique<CQFDlgHierarchyViewer>(config, 0);
        ASSERT_TRUE(viewer_->CreateInDialog(frame_, nullptr, 1, 2));
        EXPECT_EQ(ListFrame()->HasOwnToolbar(), large);
        CCmdUIEx probe(fv::kToggleViewModeCommand);
        List()->UpdateViewCommand(&probe);
        // The view answers the probe only in the round where its frame has its own toolbar. In the
        // other round the probe comes back untouched.
        EXPECT_EQ(probe.touched, large);
        // The windows are destroyed while the viewer object still exists, and both are gone before
        // the next round creates them again in the same frame.
        viewer_->DestroyDialogWindows();
        viewer_.reset();
    }
}

// Rows that note when the list tells them they are visible.
class VisibleRow : public CNodeLVItem {
public:
    // The rows write into a vector that belongs to the constructor object, so that object must
    // outlive them.
    VisibleRow(CHierNodeBase* node, std::vector<std::string>& seen)
        : CNodeLVItem(node, nullptr, nullptr), seen_(seen) {}
    void OnItemVisible(HWND) override { seen_.push_back(GetNode()->GetData()->GetName().GetString()); }

private:
    std::vector<std::string>& seen_;
};
class HookConstructor : public browsertest::Constructor {
public:
    bool IsItemVisibleHookOn() override { return true; }
    // Only object rows are replaced; folder rows keep their usual item and note nothing. That is
    // why A's four visible rows yield just z and y.
    CListViewItem* CreateObjectListItem(CHierNodeBase* node) override { return new VisibleRow(node, seen); }
    std::vector<std::string> seen;
};

TEST_F(HListView, IdleUpdatesTellTheVisibleRowsAndSizingFitsTheColumn) {
    auto* hook = new HookConstructor;
    constructor_ = hook;
    MakeViewer();
    Navigate("A");
    // Showing the folder may already have told the rows, so the list is emptied to leave only what
    // the idle update causes.
    hook->seen.clear();
    ::SendMessageA(List()->m_hWnd, WM_IDLEUPDATECMDUI, 0, 0);
    EXPECT_EQ(hook->seen, (std::vector<std::string>{"z", "y"}));

    // The name column: 100 wide in a narrow list, else the client width less 20.
    for (const int width : {100, 300}) {
        SCOPED_TRACE(width);
        List()->MoveWindow(0, 0, width, 200);
        RECT client{};
        ::GetClientRect(List()->m_hWnd, &client);
        // The client width is read back because borders or a scroll bar may take part of it. A
        // client width of 300 gives 280, while 100 would give 80 and is raised to 100; the two
        // rules meet at 120.
        const int expected = client.right < 120 ? 100 : client.right - 20;
        EXPECT_EQ(List()->GetListCtrl().GetColumnWidth(0), expected);
    }
}

class Client : public CHListViewClient {
public:
    // Release only notes the call and deletes nothing, as the clients in this test live on the
    // stack.
    void Release() override { log.push_back("release"); }
    void Attach(IHListViewConnection* connection) override {
        log.push_back("attach");
        attached = connection;
    }
    void OnClosing(bool notify) override { log.push_back(notify ? "closing notified" : "closing"); }
    std::vector<std::string> log;
    IHListViewConnection* attached = nullptr;
};

TEST_F(HListView, AConnectionAttachesItsClientAndLetsItGo) {
    MakeViewer();
    Client first, second;
    EXPECT_FALSE(List()->Connect(nullptr));
    ASSERT_TRUE(List()->Connect(&first));
    EXPECT_EQ(first.attached, List()->GetConnection());
    EXPECT_TRUE(Offered(fv::kDisconnectCommand));
    // The old client is told of the closing before it is released, and without the notify flag,
    // because here the view itself ends the connection.
    ASSERT_TRUE(List()->Connect(&second)); // the first is dropped
    EXPECT_EQ(first.log, (std::vector<std::string>{"attach", "closing", "release"}));
    // A connection closed from its side tells the view.
    List()->GetConnection()->CloseAndDelete();
    // CloseAndDelete has destroyed the connection object, so the view must have dropped its
    // pointer by now.
    EXPECT_EQ(List()->GetConnection(), nullptr);
    EXPECT_EQ(second.log, (std::vector<std::string>{"attach", "closing notified", "release"}));
    EXPECT_FALSE(Offered(fv::kDisconnectCommand));
}

TEST_F(HListView, TheBackgroundMenuOffersWhatItsRulesEnable) {
    app_.features = {fv::kHistoryFeature};
    MakeViewer();
    Navigate("A");
    HMENU menu = ::CreatePopupMenu();
    List()->AppendViewCommands(menu);
    std::vector<UINT> ids;
    // The commands are read by position because their order is compared too. Forward is missing
    // since no step back was made, and disconnect since nothing is connected.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        ids.push_back(::GetMenuItemID(menu, i));
    ::DestroyMenu(menu);
    // Root and up (A is below the root), back (root to A), the view mode; nothing the fixture's
    // constructor does not support.
    EXPECT_EQ(ids, (std::vector<UINT>{fv::kRootCommand, fv::kUpCommand, fv::kBackCommand,
                                      fv::kToggleViewModeCommand}));
}

} // namespace
