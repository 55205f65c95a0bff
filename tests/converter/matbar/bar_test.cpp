// The material bar's viewer: the tree and the list move database nodes by dragging; the list's
// order; the bar as the user sees it.
#include "converter/app/mat_bar.h"

#include "api/wrappers/part_list.h"
#include "converter/app/mat_items.h"
#include "framework/app/drag_manager.h"
#include "platform/testing/driver/driver.h"
#include "tests/converter/matbar/matbar_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using hierarchy::CHierNodeBase;
namespace pt = platform::testing;

// The viewer's frames made in a window of the test.
class PlacedViewer : public Cwq5MatHierarchyViewer {
public:
    using Cwq5MatHierarchyViewer::Cwq5MatHierarchyViewer;
    // The frames are created before they are bound, so a failed creation returns false with
    // nothing bound and the fixture's expectation reports it.
    bool PlaceIn(CWnd* parent) {
        if (!CreateFrames(parent)) return false;
        BindFrames(true);
        return true;
    }
};

// A row without node.
class Blank : public CListViewItem {
public:
    // The text is cut to the caller's buffer, terminator included.
    bool GetItemText(char* buffer, int size) override {
        snprintf(buffer, static_cast<size_t>(size), "blank");
        return true;
    }
    bool GetItemImage(int& image, CItemListHost*) override {
        image = 0;
        return true;
    }
};

// A null node gives "(none)", so a row without node shows up in a compared list instead of being
// dereferenced.
std::string NameOf(CHierNodeBase* node) {
    return node ? node->GetData()->GetName().GetString() : "(none)";
}

// Each test starts from the same tree: the root holds the categories Stone, metal and Woods and
// the materials Zinc and apple, and Woods holds oak, Birch, ash and the category dark. The names
// mix upper and lower case and are added out of order, so a list in order of insertion or of
// character codes differs from the expected one.
class MaterialBar : public matbartest::MatBarTest {
protected:
    MaterialBar() {
        stone_ = Category("Stone");
        metal_ = Category("metal");
        const std::pair<const char*, float> woods[] = {{"oak", 0.7f}, {"Birch", 0.95f}, {"ash", 0.5f}};
        for (const auto& [name, red] : woods)
            Material(woods_, name, red);
        dark_ = Category("dark", woods_);
        Material(tree_->GetRoot(), "Zinc", 0.8f);
        Material(tree_->GetRoot(), "apple", 0.3f);
        host_.CreateEx(0, nullptr, "Material bar", WS_POPUP | WS_VISIBLE, 0, 0, 640, 380, nullptr, nullptr);
        // This window begins at x 700, past the bar's right edge at 640, so a point in it is
        // outside both panes.
        other_.CreateEx(0, nullptr, "Elsewhere", WS_POPUP | WS_VISIBLE, 700, 0, 100, 100, nullptr, nullptr);
        constructor_ = new CMatEditNodeConstructor(db_, 1);
        QFHierarchyViewerConfig config(tree_.Get(), constructor_.Get(), 0, 1, 2);
        viewer_ = std::make_unique<PlacedViewer>(config);
        EXPECT_TRUE(viewer_->PlaceIn(&host_));
        // Fatal assertions cannot be used in a constructor, so the set-up leaves early here
        // instead of dereferencing a missing frame below.
        if (!viewer_->GetTreeFrame() || !viewer_->GetListFrame()) return;
        // The tree takes 200 pixels and the list 436 with a gap of 4 between them, which fills the
        // host's width of 640.
        viewer_->GetTreeFrame()->MoveWindow(0, 0, 200, 380);
        viewer_->GetListFrame()->MoveWindow(204, 0, 436, 380);
        viewer_->GetTreeFrame()->ShowWindow(SW_SHOW);
        viewer_->GetListFrame()->ShowWindow(SW_SHOW);
        Tree()->RevealNode(woods_);
        pt::PumpUntilIdle();
    }
    // The viewer's windows go before host_, their parent; destroying the host first would take
    // them along while the viewer still exists.
    ~MaterialBar() override {
        if (viewer_) viewer_->DestroyWindows();
        viewer_.reset();
        other_.DestroyWindow();
        host_.DestroyWindow();
    }
    // The casts give null when the bar made another kind of view, and the first assertion of each
    // test stops on that.
    Cwq5MatTreeViewWithDrag* Tree() const {
        return dynamic_cast<Cwq5MatTreeViewWithDrag*>(viewer_->GetTreeFrame()->GetView());
    }
    CExtDnDListView* List() const { return dynamic_cast<CExtDnDListView*>(viewer_->GetListView()); }
    void Show(CHierNodeBase* folder) {
        NavigateToNode(viewer_->GetTreeFrame(), viewer_->GetListFrame(), true, folder, false);
        pt::PumpUntilIdle();
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        CListCtrl& list = List()->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            // The item data of a row is a pointer to its CListViewItem, and the node is reached
            // through that.
            auto* item = reinterpret_cast<CListViewItem*>(list.GetItemData(row));
            rows.push_back(NameOf(item ? item->GetNode() : nullptr));
        }
        return rows;
    }
    // The result is the row in display order, so it has to be asked for again after a drop has
    // moved rows; -1 means the node is not listed.
    int RowOf(CHierNodeBase* node) const {
        CListCtrl& list = List()->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            auto* item = reinterpret_cast<CListViewItem*>(list.GetItemData(row));
            if (item && item->GetNode() == node) return row;
        }
        return -1;
    }
    // The centre of the node's tree row on the screen.
    POINT OnTree(CHierNodeBase* node) const {
        HTREEITEM item = Tree()->FindTreeItem(node);
        EXPECT_NE(item, nullptr) << NameOf(node);
        RECT r{};
        // TRUE limits the rectangle to the item's text, so the centre falls on the label and not
        // in the empty part of the row. The rectangle is in client coordinates: 20 to 60 across
        // and 40 to 56 down gives (40, 48), which is then converted to the screen.
        Tree()->GetTreeCtrl().GetItemRect(item, &r, TRUE);
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(Tree()->m_hWnd, &at);
        return at;
    }
    POINT OnRow(int row) const {
        RECT r{};
        List()->GetListCtrl().GetItemRect(row, &r, LVIR_BOUNDS);
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(List()->m_hWnd, &at);
        return at;
    }
    // The cursor moves there and the window under drag hears of it.
    static void MoveTo(CWnd* view, POINT screen) {
        ::SetCursorPos(screen.x, screen.y);
        // A mouse message carries client coordinates of the window that gets it, and that is the
        // view where the drag began, even with the cursor over the other pane. For a list that
        // starts at x 204, a point at x 100 over the tree becomes -104, so the packed 16-bit
        // halves have to be read as signed numbers.
        POINT client = screen;
        ::ScreenToClient(view->m_hWnd, &client);
        ::SendMessageA(view->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }
    // The message carries the point (0, 0), so the drop has to land where the last MoveTo put the
    // cursor and not at the message's coordinates.
    static void Release(CWnd* view) { ::SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, 0); }
    // The handler is called directly with the notification a tree control would send, so no real
    // mouse press is needed. The result is 1 when the drag has begun, which the tests assert
    // before they move.
    LRESULT StartTreeDrag(CHierNodeBase* node) {
        NMTREEVIEWA start{};
        start.hdr.code = TVN_BEGINDRAG;
        start.itemNew.hItem = Tree()->FindTreeItem(node);
        start.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
        return Tree()->BeginItemDrag(&start);
    }
    void Select(const std::vector<CHierNodeBase*>& nodes) {
        CListCtrl& list = List()->GetListCtrl();
        // Old selections are cleared first, because whatever is still selected would join the next
        // drag.
        for (int row = 0; row < list.GetItemCount(); ++row)
            list.SetItemState(row, 0, LVIS_SELECTED);
        // The nodes must be in the folder shown: RowOf gives -1 for others, and a list control
        // applies a state set on item -1 to all its rows.
        for (CHierNodeBase* node : nodes)
            list.SetItemState(RowOf(node), LVIS_SELECTED, LVIS_SELECTED);
    }
    // The row only says where the drag begins; what moves is the whole selection, so Select has to
    // run first.
    LRESULT StartListDrag(CHierNodeBase* node) {
        NMLISTVIEW start{};
        start.iItem = RowOf(node);
        return List()->BeginRowDrag(&start);
    }
    // The folder's materials as the hierarchy lists them.
    static std::vector<CHierNodeBase*> MaterialsOf(CHierNodeBase* folder) {
        // The list of references ends with this function, so the raw pointers returned rely on the
        // tree to keep the nodes alive.
        hierarchy::NodeList objects;
        folder->GetObjects(objects);
        std::vector<CHierNodeBase*> nodes;
        for (const auto& object : objects)
            nodes.push_back(object.Get());
        return nodes;
    }
    // Only materials are counted: Woods also holds the category dark, yet its count is 3.
    size_t ObjectsOf(CHierNodeBase* folder) {
        hierarchy::NodeList objects;
        folder->GetObjects(objects);
        return objects.size();
    }

    CWnd host_, other_;
    // The viewer's configuration gets this object as a plain pointer, so the reference here has to
    // last until the viewer is gone.
    hierarchy::CRef<CMatEditNodeConstructor> constructor_;
    std::unique_ptr<PlacedViewer> viewer_;
    CHierNodeBase* stone_ = nullptr;
    CHierNodeBase* metal_ = nullptr;
    CHierNodeBase* dark_ = nullptr; // a category below Woods
};

TEST_F(MaterialBar, CategoriesComeBeforeMaterialsEachByNameIgnoringCase) {
    ASSERT_TRUE(List() && Tree());
    Show(tree_->GetRoot());
    // By character codes "Stone" would come before "metal" and "Zinc" before "apple", since
    // capitals have the lower codes.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"metal", "Stone", "Woods", "apple", "Zinc"}));
    Show(woods_);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"dark", "ash", "Birch", "oak"}));
    pt::SaveSnapshot(host_.m_hWnd, "converter_material_bar");

    // Rows without node keep the order they were added in, whatever their addresses.
    auto* later = new Blank;
    // This one is allocated second but inserted first, so a comparison by address could well give
    // the opposite answer.
    auto* earlier = new Blank;
    List()->InsertItem(earlier, -1, false);
    List()->InsertItem(later, -1, false);
    EXPECT_LT(List()->CompareItems(earlier, later), 0);
    // The comparison is asked both ways round, because a sort needs the two answers to have
    // opposite signs.
    EXPECT_GT(List()->CompareItems(later, earlier), 0);
    auto* node = reinterpret_cast<CListViewItem*>(List()->GetListCtrl().GetItemData(0));
    EXPECT_LT(List()->CompareItems(earlier, node), 0);
}

TEST_F(MaterialBar, ATreeItemDroppedOnItselfStaysAndOnAnotherCategoryMovesUnderIt) {
    ASSERT_TRUE(List() && Tree());
    ASSERT_EQ(StartTreeDrag(woods_), 1);
    EXPECT_TRUE(Tree()->IsDragging());
    MoveTo(Tree(), OnTree(woods_));
    // The item's own row counts as a place to drop, so the hand shows although a release there
    // changes nothing.
    EXPECT_EQ(Tree()->GetLastCursor(), IDC_HAND);
    Release(Tree());
    EXPECT_FALSE(Tree()->IsDragging());
    EXPECT_EQ(woods_->GetParent(), tree_->GetRoot());

    // The second drag follows in the same tree, so it also shows that the first one left nothing
    // behind that blocks a new start.
    ASSERT_EQ(StartTreeDrag(woods_), 1);
    MoveTo(Tree(), OnTree(stone_));
    Release(Tree());
    EXPECT_EQ(woods_->GetParent(), stone_);
    EXPECT_EQ(ObjectsOf(woods_), 3u) << "the materials go with their category";
}

TEST_F(MaterialBar, OutsideTheBarTheCursorSaysNoAndNothingMoves) {
    ASSERT_TRUE(List() && Tree());
    ASSERT_EQ(StartTreeDrag(metal_), 1);
    RECT elsewhere{};
    ::GetWindowRect(other_.m_hWnd, &elsewhere);
    MoveTo(Tree(), POINT{elsewhere.left + 20, elsewhere.top + 20});
    EXPECT_EQ(Tree()->GetLastCursor(), IDC_NO);
    MoveTo(Tree(), OnTree(stone_));
    EXPECT_EQ(Tree()->GetLastCursor(), IDC_HAND);
    // The cursor leaves again after a valid target, so the release has to go by the last position
    // and not by the last category passed.
    MoveTo(Tree(), POINT{elsewhere.left + 20, elsewhere.top + 20});
    Release(Tree());
    EXPECT_EQ(metal_->GetParent(), tree_->GetRoot());
    // The manager belongs to the application, so a client left in it would outlast the windows of
    // this test.
    CQFDragManager* manager = GetAppDragManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetClient(), nullptr) << "the drag manager heard the end";
}

TEST_F(MaterialBar, LosingCaptureOrFocusEndsTheDragWithoutAMove) {
    ASSERT_TRUE(List() && Tree());
    struct Case {
        const char* what;
        UINT message;
        // WM_CAPTURECHANGED names the window that gains the capture in lParam; the other two
        // messages are sent with 0.
        bool otherWindow;
    };
    const Case cases[] = {{"capture", WM_CAPTURECHANGED, true},
                          {"cancel", WM_CANCELMODE, false},
                          {"focus", WM_KILLFOCUS, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(StartTreeDrag(metal_), 1);
        // Stone is a valid target at this point, so only the message that follows can be the
        // reason why the release moves nothing.
        MoveTo(Tree(), OnTree(stone_));
        ::SendMessageA(Tree()->m_hWnd, c.message, 0,
                       c.otherWindow ? reinterpret_cast<LPARAM>(other_.m_hWnd) : 0);
        EXPECT_FALSE(Tree()->IsDragging());
        Release(Tree());
        EXPECT_EQ(metal_->GetParent(), tree_->GetRoot());
    }
    // The tree's own release of the capture at a drop is not a loss.
    ASSERT_EQ(StartTreeDrag(metal_), 1);
    MoveTo(Tree(), OnTree(stone_));
    Release(Tree());
    // Releasing the capture brings the same WM_CAPTURECHANGED as in the table; a tree that treated
    // both alike would cancel its own drop and metal would stay at the root.
    EXPECT_EQ(metal_->GetParent(), stone_);
}

TEST_F(MaterialBar, SelectedListMaterialsDroppedOnATreeCategoryMoveTogether) {
    ASSERT_TRUE(List() && Tree());
    Show(woods_);
    const std::vector<CHierNodeBase*> materials = MaterialsOf(woods_);
    ASSERT_EQ(materials.size(), 3u);
    Select(materials);
    // The drag begins at the second of three selected rows, so moving just that row would leave
    // two materials in Woods.
    ASSERT_EQ(StartListDrag(materials[1]), 1);
    MoveTo(List(), OnTree(stone_));
    EXPECT_EQ(List()->GetDropState()->treeTarget, Tree()->FindTreeItem(stone_));
    Release(List());
    EXPECT_TRUE(List()->LastDropSucceeded());
    EXPECT_EQ(ObjectsOf(stone_), 3u);
    EXPECT_EQ(ObjectsOf(woods_), 0u);
    // The rows are read without navigating again, so the list itself must have dropped the moved
    // ones; dark was not selected and stays.
    EXPECT_EQ(Rows(), std::vector<std::string>{"dark"});
    EXPECT_EQ(List()->GetDropState()->treeTarget, nullptr) << "the highlight goes with the drop";
}

TEST_F(MaterialBar, ADropOfSeveralRowsStopsAtTheFirstThatCannotMove) {
    ASSERT_TRUE(List() && Tree());
    Show(tree_->GetRoot());
    // In list order: metal moves, Stone cannot go under itself, Woods is not tried.
    Select({metal_, stone_, woods_});
    ASSERT_EQ(StartListDrag(metal_), 1);
    MoveTo(List(), OnTree(stone_));
    Release(List());
    EXPECT_FALSE(List()->LastDropSucceeded());
    // Nothing is rolled back: metal keeps its new parent although the drop as a whole reports
    // failure.
    EXPECT_EQ(metal_->GetParent(), stone_);
    EXPECT_EQ(stone_->GetParent(), tree_->GetRoot());
    EXPECT_EQ(woods_->GetParent(), tree_->GetRoot());
}

TEST_F(MaterialBar, OnlyCategoryRowsBecomeTheHotDropTargetInTheList) {
    ASSERT_TRUE(List() && Tree());
    Show(woods_);
    const std::vector<CHierNodeBase*> materials = MaterialsOf(woods_);
    ASSERT_EQ(materials.size(), 3u);
    CHierNodeBase* dark = nullptr;
    // The loop keeps the last child, which is dark because it was added to Woods after the
    // materials.
    for (auto it = woods_->GetChildrenBegin(); it != woods_->GetChildrenEnd(); ++it)
        dark = it->Get();
    ASSERT_NE(dark, nullptr);
    Select({materials[0]});
    ASSERT_EQ(StartListDrag(materials[0]), 1);
    MoveTo(List(), OnRow(RowOf(materials[1])));
    EXPECT_EQ(List()->GetDropState()->hotItem, -1) << "a material is never a drop target";
    MoveTo(List(), OnRow(RowOf(dark)));
    EXPECT_EQ(List()->GetDropState()->hotItem, RowOf(dark));
    pt::SaveSnapshot(host_.m_hWnd, "converter_material_bar_drag");
    Release(List());
    EXPECT_TRUE(List()->LastDropSucceeded());
    EXPECT_EQ(materials[0]->GetParent(), dark);
    EXPECT_EQ(List()->GetDropState()->hotItem, -1);
    const std::vector<std::string> rows = Rows();
    // Four rows were shown, dark and three materials; one material moved, which leaves three.
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), NameOf(materials[0])), 0) << "the moved row left the list";
}

} // namespace

namespace {

TEST_F(MaterialBar, TheListFramesSaveCommandGoesToTheMainWindow) {
    ASSERT_TRUE(List() && Tree());
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    CWnd* before = app->m_pMainWnd;
    app->m_pMainWnd = &other_;
    MSG stale;
    // Commands already waiting for this window are removed first, so the one found below can only
    // come from the message sent to the frame.
    while (::PeekMessageA(&stale, other_.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    ::SendMessageA(viewer_->GetListFrame()->m_hWnd, WM_COMMAND, convapp::kSaveMaterialCommand, 0);
    MSG posted{};
    const bool found = ::PeekMessageA(&posted, other_.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE);
    // The main window is put back before the fatal assertion, which returns from the test and
    // would otherwise leave the application pointing at a window about to be destroyed.
    app->m_pMainWnd = before;
    ASSERT_TRUE(found);
    EXPECT_EQ(LOWORD(posted.wParam), convapp::kSaveMaterialCommand);
}

} // namespace
