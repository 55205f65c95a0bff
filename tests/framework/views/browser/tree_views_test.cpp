// The hierarchical tree view over a small folder tree: lazy levels, marked folders, the shown
// depth, moves and additions that the hierarchy reports, and selection with fall-back.
#include "framework/views/tree_views.h"
#include "tests/framework/views/browser/browser_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using hierarchy::CHierNodeBase;

class TreeView : public browsertest::BrowserTest {
protected:
    CHTreeView* Make(bool checkBoxes, int depth) {
        Build();
        view_ = new CHTreeView(checkBoxes, false, 5);
        EXPECT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), frame_, 100,
                                  nullptr));
        constructor_ = new browsertest::Constructor;
        view_->SetHierarchy(tree_.Get(), constructor_, depth);
        return view_;
    }
    ~TreeView() override {
        if (view_) view_->DestroyWindow(); // the view deletes itself
    }
    HWND Tree() const { return view_->m_hWnd; }
    // Texts of the tree in depth-first order, children indented by two blanks.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        Walk(view_->GetTreeCtrl().GetRootItem(), 0, rows);
        return rows;
    }
    void Walk(HTREEITEM item, int indent, std::vector<std::string>& rows) {
        for (; item; item = view_->GetTreeCtrl().GetNextItem(item, TVGN_NEXT)) {
            rows.push_back(std::string(indent * 2, ' ') + view_->GetTreeCtrl().GetItemText(item).GetString());
            Walk(view_->GetTreeCtrl().GetNextItem(item, TVGN_CHILD), indent + 1, rows);
        }
    }
    int Announced(HTREEITEM item) {
        TVITEMA record{};
        record.mask = TVIF_CHILDREN | TVIF_HANDLE;
        record.hItem = item;
        view_->GetTreeCtrl().GetItem(&record);
        return record.cChildren;
    }
    bool Loaded(const std::string& name) {
        return std::count(store_.log.begin(), store_.log.end(), "children " + name) > 0;
    }

    CHTreeView* view_ = nullptr;
    browsertest::Constructor* constructor_ = nullptr;
};

TEST_F(TreeView, UnloadedFoldersShowAButtonAndOpeningLoadsOneLevel) {
    Make(false, 0);
    // Depth 0: the root and its folders; their own levels are not read yet.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "  A", "  b", "  c"}));
    EXPECT_FALSE(Loaded("A"));
    HTREEITEM a = view_->FindTreeItem(Find("A"));
    HTREEITEM b = view_->FindTreeItem(Find("b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Announced(a), 1);
    EXPECT_EQ(Announced(b), 1);

    view_->GetTreeCtrl().Expand(a, TVE_EXPAND);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "  A", "    A1", "    A2", "  b", "  c"}));
    EXPECT_TRUE(Loaded("A"));
    EXPECT_FALSE(Loaded("A1")) << "one level only";
    EXPECT_EQ(Announced(view_->FindTreeItem(Find("A/A1"))), 1);

    // An empty folder loses its button when it is opened.
    view_->GetTreeCtrl().Expand(b, TVE_EXPAND);
    EXPECT_EQ(Announced(b), 0);
    EXPECT_EQ(view_->GetTreeCtrl().GetNextItem(b, TVGN_CHILD), nullptr);
}

TEST_F(TreeView, SelectingAFolderLoadsItsLevel) {
    Make(false, 0);
    view_->SelectNode(true, Find("c"), false);
    EXPECT_EQ(Name(view_->GetSelectedNode()), "c");
    EXPECT_NE(view_->FindTreeItem(Find("c/c1")), nullptr);
}

TEST_F(TreeView, MarkedFoldersShowOnlyWithCheckBoxes) {
    for (const bool checkBoxes : {false, true}) {
        SCOPED_TRACE(checkBoxes ? "check boxes" : "no check boxes");
        Build();
        Find("b")->SetMark(true);
        view_ = new CHTreeView(checkBoxes, false, 0);
        ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), frame_, 100,
                                  nullptr));
        view_->SetHierarchy(tree_.Get(), new browsertest::Constructor, 0);
        EXPECT_EQ(view_->FindTreeItem(Find("b")) != nullptr, checkBoxes);
        EXPECT_NE(view_->FindTreeItem(Find("c")), nullptr);
        if (checkBoxes) {
            EXPECT_TRUE(::GetWindowLongA(Tree(), GWL_STYLE) & TVS_CHECKBOXES);
            // The marked folder shows unticked, the others ticked.
            EXPECT_FALSE(view_->GetTreeCtrl().GetCheck(view_->FindTreeItem(Find("b"))));
            EXPECT_TRUE(view_->GetTreeCtrl().GetCheck(view_->FindTreeItem(Find("c"))));
        }
        view_->DestroyWindow();
        view_ = nullptr;
        tree_.Reset();
    }
}

TEST_F(TreeView, TheDepthDecidesTheTopItems) {
    const struct {
        int depth;
        std::vector<std::string> rows;
    } cases[] = {
        {0, {"root", "  A", "  b", "  c"}},
        {1, {"A", "  A1", "  A2", "b", "c", "  c1"}},
        {2, {"A1", "  A11", "A2", "c1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        Make(false, c.depth);
        EXPECT_EQ(Rows(), c.rows);
        view_->DestroyWindow();
        view_ = nullptr;
    }
}

TEST_F(TreeView, AFolderMovedUnderAParentNotInTheTreeLeavesIt) {
    Make(false, 0);
    // Held here: a level that was never read does not keep a node moved into it.
    hierarchy::CRef<CHierNodeBase> c = Find("c");
    CHierNodeBase* a1 = Find("A/A1"); // read, but not in the tree: A was never opened
    ASSERT_EQ(view_->FindTreeItem(a1), nullptr);
    ASSERT_TRUE(c->MoveTo(a1, false));
    view_->OnNodeMoved(c.Get(), tree_->GetRoot(), a1);
    EXPECT_EQ(view_->FindTreeItem(c.Get()), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "  A", "  b"}));

    // Moved under a listed folder it shows there with its subtree.
    ASSERT_TRUE(c->MoveTo(Find("b"), false));
    view_->GetTreeCtrl().Expand(view_->FindTreeItem(Find("b")), TVE_EXPAND);
    view_->OnNodeMoved(c.Get(), a1, Find("b"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "  A", "  b", "    c", "      c1"}));
}

TEST_F(TreeView, AFolderAddedUnderAnUnopenedLevelKeepsTheRestOfTheLevel) {
    Make(false, 0);
    CHierNodeBase* a = tree_->GetRoot()->GetFirstChild();
    CHierNodeBase* added = a->AddChildNode(new browsertest::Data(store_, "A3", false));
    ASSERT_NE(added, nullptr);
    view_->OnNodeAdded(added);
    view_->GetTreeCtrl().Expand(view_->FindTreeItem(a), TVE_EXPAND);
    // Each child of A once, in the hierarchy's order.
    const std::vector<std::string> rows = Rows();
    EXPECT_EQ(rows.size(), 7u);
    for (const char* child : {"    A1", "    A2", "    A3"})
        EXPECT_EQ(std::count(rows.begin(), rows.end(), child), 1) << child;
}

TEST_F(TreeView, SelectNodeFallsBackToTheNearestListedAncestor) {
    Make(false, 0);
    // c's row was made before its level was read, so c1 has no row.
    CHierNodeBase* c1 = Find("c/c1");
    ASSERT_EQ(view_->FindTreeItem(c1), nullptr);
    view_->SelectNode(true, c1, false);
    EXPECT_EQ(view_->GetSelectedNode(), nullptr) << "nothing changes without fall-back";
    view_->SelectNode(true, c1, true);
    EXPECT_EQ(Name(view_->GetSelectedNode()), "c");

    EXPECT_TRUE(view_->CanGoUp());
    view_->GoUp();
    EXPECT_EQ(Name(view_->GetSelectedNode()), "root");
    EXPECT_FALSE(view_->CanGoRoot());
    EXPECT_FALSE(view_->CanGoUp());
    view_->SelectNode(true, Find("b"), false);
    EXPECT_TRUE(view_->CanGoRoot());
    view_->GoRoot();
    EXPECT_EQ(Name(view_->GetSelectedNode()), "root");

    // Revealing adds the levels down to the node.
    CHierNodeBase* a11 = Find("A/A1/A11");
    EXPECT_TRUE(view_->RevealNode(a11));
    EXPECT_NE(view_->FindTreeItem(a11), nullptr);
}

} // namespace
