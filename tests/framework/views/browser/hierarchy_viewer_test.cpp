// Hierarchy viewers and the settings record: tree-only and list-less set-ups, modes, selecting by
// name, the start node of a dialog viewer, removed objects told to the main frame.
#include "framework/controls/browser/hierarchy_view_settings.h"
#include "framework/frames/main_frame.h"
#include "framework/messages/registered_messages.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/views/browser/pair_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hierarchy::CHierNodeBase;

class Viewer : public browsertest::PairTest {};

TEST_F(Viewer, ListIdentifierZeroMakesATreeOnlyViewer) {
    Build();
    QFHierarchyViewerConfig config(tree_.Get(), constructor_.Get(), 0, 1, 0);
    CQFDlgHierarchyViewer viewer(config, 0);
    ASSERT_TRUE(viewer.CreateInDialog(frame_, nullptr, 1, 0));
    EXPECT_TRUE(viewer.GetTreeFrame());
    EXPECT_EQ(viewer.GetListFrame(), nullptr);
    EXPECT_FALSE(viewer.HasList());
    EXPECT_FALSE(viewer.AddSymbol(nullptr, false));
    EXPECT_EQ(viewer.GetListSelection(), nullptr);
    EXPECT_EQ(viewer.GetTreeSelection(), tree_->GetRoot());
    viewer.DestroyDialogWindows();
}

TEST_F(Viewer, TreesHiddenByFeature54AreNotMadeUnlessForced) {
    app_.features = {54};
    Build();
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        QFHierarchyViewerConfig config(tree_.Get(), constructor_.Get(), 0, 1, 2);
        config.forceTree = force;
        CQFDlgHierarchyViewer viewer(config, 0);
        EXPECT_EQ(viewer.HasTree(), force);
        ASSERT_TRUE(viewer.CreateInDialog(frame_, nullptr, 1, 2));
        EXPECT_EQ(viewer.GetTreeFrame() != nullptr, force);
        ASSERT_TRUE(viewer.GetListView());
        // Without a tree the list starts at the root.
        EXPECT_EQ(viewer.GetListView()->GetCurrentNode(), tree_->GetRoot());
        viewer.DestroyDialogWindows();
    }
}

TEST_F(Viewer, SetModeIfWithANonMatchingAnswerChangesNothing) {
    Build();
    QFHierarchyViewerConfig config(tree_.Get(), constructor_.Get(), 0, 1, 2, 0x3, true, false);
    viewer_ = std::make_unique<CQFDlgHierarchyViewer>(config, 0);
    ASSERT_TRUE(viewer_->CreateInDialog(frame_, nullptr, 1, 2));
    viewer_->SetModeIf(0x4, true); // 0x4 is outside the mask: the answer is false
    EXPECT_EQ(viewer_->GetMode(), 0);
    EXPECT_TRUE(::IsWindowEnabled(ListFrame()->m_hWnd));
    viewer_->SetModeIf(0x4, false);
    EXPECT_EQ(viewer_->GetMode(), 0x4);
    EXPECT_FALSE(::IsWindowEnabled(ListFrame()->m_hWnd));
    EXPECT_TRUE(viewer_->IsModeExcluded());
    // The frames tell a container that they are hidden in this mode.
    const UINT hidden = framework::messages::Register(framework::messages::kBandHiddenInCurrentMode);
    EXPECT_EQ(::SendMessageA(TreeFrame()->m_hWnd, hidden, 0, 0), 1);
    viewer_->SetModeIf(0x2, false); // inside the mask: nothing
    EXPECT_EQ(viewer_->GetMode(), 0x4);
    viewer_->SetMode(0x2);
    EXPECT_TRUE(::IsWindowEnabled(TreeFrame()->m_hWnd));
    EXPECT_FALSE(viewer_->IsModeExcluded());
    EXPECT_EQ(::SendMessageA(TreeFrame()->m_hWnd, hidden, 0, 0), 0);
}

// A tree frame that counts the navigations that reach it.
class CountingTreeFrame : public CTreeFrame {
public:
    using CTreeFrame::CTreeFrame;
    using CTreeFrame::SelectNode;
    int SelectNode(bool notify, CHierNodeBase* node, bool fallBack, CHierNodeBase* object) override {
        ++navigations;
        return CTreeFrame::SelectNode(notify, node, fallBack, object);
    }
    int navigations = 0;
};
class CountingViewer : public CQFDlgHierarchyViewer {
public:
    using CQFDlgHierarchyViewer::CQFDlgHierarchyViewer;
    CTreeFrame* NewTreeFrame() override { return frame = new CountingTreeFrame(false, false, 0); }
    CountingTreeFrame* frame = nullptr;
};

TEST_F(Viewer, SelectByNameOfTheSelectedNodeDoesNotNavigate) {
    Build();
    auto* viewer = new CountingViewer(QFHierarchyViewerConfig(tree_.Get(), constructor_.Get(), 0, 1, 2), 0);
    viewer_.reset(viewer);
    ASSERT_TRUE(viewer->CreateInDialog(frame_, nullptr, 1, 2));
    NavigateToNode(viewer->frame, ListFrame(), true, Object("A", "y"), true);
    ASSERT_EQ(List()->GetSelectedNode(), Object("A", "y"));
    const int before = viewer->frame->navigations;
    EXPECT_TRUE(viewer->SelectByName("y"));
    EXPECT_EQ(viewer->frame->navigations, before);
    EXPECT_FALSE(viewer->SelectByName(""));
    EXPECT_FALSE(viewer->SelectByName("no such node"));
    EXPECT_TRUE(viewer->SelectByName("c1"));
    EXPECT_EQ(viewer->frame->navigations, before + 1);
    EXPECT_EQ(Tree()->GetSelectedNode(), Find("c/c1"));
}

TEST_F(Viewer, AStartNameNotFoundStartsAtTheRootAndOpensTheExpandDepth) {
    const struct {
        const char* start;
        int depth;
        const char* expected;
    } cases[] = {{"no such folder", 2, "A/A1"}, {nullptr, 1, "A"}, {"", 0, ""}, {"c1", 2, "c/c1"}};
    // The expand depth is also the tree's: the levels above it are not shown, so the start node
    // found by descending is one of the tree's top rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " " + (c.start ? c.start : "(null)"));
        tree_.Reset();
        MakeViewer(c.depth, c.start);
        CHierNodeBase* expected = *c.expected ? Find(c.expected) : tree_->GetRoot();
        EXPECT_EQ(Tree()->GetSelectedNode(), expected);
        EXPECT_EQ(List()->GetCurrentNode(), expected);
        viewer_->DestroyDialogWindows();
        viewer_.reset();
    }
}

// The framework's main frame, hearing of removed objects.
class MainFrame : public CQFMainFrame {
public:
    bool UsesToolBarManager() override { return false; }
    bool OnObjectNodeRemoved(CHierNodeBase* node, CTreeFrame* tree, CListFrame* list,
                             CHListView* view) override {
        removed.push_back(node);
        framesGiven = tree && list && view;
        return true;
    }
    std::vector<CHierNodeBase*> removed;
    bool framesGiven = false;
};

TEST_F(Viewer, RemovingAnObjectTellsTheMainFrameOnceAndAFolderNotAtAll) {
    auto* main = new MainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    app_.m_pMainWnd = main;
    MakeViewer();
    Navigate("A");
    CHierNodeBase* z = Object("A", "z");
    tree_->NotifyRemoved(z, Find("A"));
    tree_->NotifyRemoved(Find("A/A2"), Find("A"));
    tree_->NotifyRemoved(nullptr, Find("A"));
    ASSERT_EQ(main->removed.size(), 1u);
    EXPECT_EQ(main->removed[0], z);
    EXPECT_TRUE(main->framesGiven);
    EXPECT_EQ(List()->FindItemByNode(z), -1);
    app_.m_pMainWnd = frame_;
    main->DestroyWindow();
}

// A command broadcast from one viewer reaches both viewers of the hierarchy: first the folder each
// list shows, as the selection, then every loaded folder of the tree and its loaded objects, once
// per viewer, each walk ending at the first data that takes the command.
TEST_F(Viewer, ACommandBroadcastReachesBothViewersAndTheLoadedTree) {
    UseLanguageLibrary();
    MakeViewer();
    QFHierarchyViewerConfig config(tree_.Get(), constructor_.Get(), 0, 1, 2);
    CQFDlgHierarchyViewer second(config, 0);
    ASSERT_TRUE(second.CreateInDialog(frame_, nullptr, 1, 2));
    store_.viewerNames = {{viewer_.get(), "1"}, {&second, "2"}};
    Navigate("A");
    NavigateToNode(second.GetTreeFrame(), second.GetListFrame(), true, Find("c"), false);
    ASSERT_EQ(second.GetListView()->GetCurrentNode(), Find("c"));
    constexpr UINT kCommand = 2154;
    // What is loaded now: the root's folders, A's folders and objects, c's folder.
    ASSERT_TRUE(Find("A")->ChildrenLoaded());
    ASSERT_FALSE(Find("A/A1")->ChildrenLoaded());

    // Nobody takes it: everything loaded is offered to each viewer, nothing is read for it.
    const size_t reads = store_.log.size();
    EXPECT_FALSE(viewer_->HandleCommand(kCommand));
    const std::vector<std::string> walk1 = {"root@1", "A@1", "z@1", "y@1", "A1@1",
                                            "A2@1",   "b@1", "c@1", "c1@1"};
    std::vector<std::string> expected = {"A@1*", "c@2*"};
    for (const std::string& offer : walk1)
        expected.push_back(offer);
    for (const std::string& offer : walk1)
        expected.push_back(offer.substr(0, offer.size() - 1) + "2");
    EXPECT_EQ(store_.offers, expected);
    EXPECT_EQ(store_.log.size(), reads) << "no level is read for a broadcast";

    // The object y takes it: each viewer's walk ends there.
    store_.offers.clear();
    store_.takes = {{"y", kCommand}};
    EXPECT_TRUE(second.HandleCommand(kCommand));
    EXPECT_EQ(store_.offers, (std::vector<std::string>{"A@1*", "c@2*", "root@1", "A@1", "z@1", "y@1",
                                                       "root@2", "A@2", "z@2", "y@2"}));

    // The folder the second list shows takes it as its selection: that list lets the folder go,
    // the first keeps its own.
    store_.offers.clear();
    store_.takes = {{"c", kCommand}};
    EXPECT_TRUE(viewer_->HandleCommand(kCommand));
    EXPECT_EQ(second.GetListView()->GetCurrentNode(), nullptr);
    EXPECT_EQ(List()->GetCurrentNode(), Find("A"));
    EXPECT_EQ(store_.offers.at(1), "c@2*");
    second.DestroyDialogWindows();
}

TEST_F(Viewer, ContentAndSizeFollowTheRoot) {
    Build();
    CQFHierarchyViewer viewer(QFHierarchyViewerConfig(tree_.Get(), constructor_.Get(), 0, 1, 2));
    EXPECT_TRUE(viewer.HasContent()); // three folders under the root
    EXPECT_TRUE(viewer.IsLarge());
    store_.folders = {{"root", {"only"}}, {"only", {}}};
    store_.objects = {{"only", {"one"}}};
    Build();
    CQFHierarchyViewer single(QFHierarchyViewerConfig(tree_.Get(), constructor_.Get(), 0, 1, 2));
    EXPECT_FALSE(single.HasContent()); // one folder holding one object
    EXPECT_FALSE(single.IsLarge());
    EXPECT_THROW(CQFHierarchyViewer(QFHierarchyViewerConfig(nullptr, constructor_.Get(), 0, 1, 2)), int);
}

// --- The settings record

class Counted : public browsertest::Constructor {
public:
    explicit Counted(bool* gone) : gone_(gone) {}
    ~Counted() override { *gone_ = true; }

private:
    bool* gone_;
};

TEST_F(Viewer, SettingsFlagsFollowTheBehaviours) {
    Build();
    const struct {
        std::set<int32_t> behaviours;
        bool a, b, firstSwitch;
    } cases[] = {{{}, true, false, false},
                 {{53}, true, true, false},
                 {{119}, true, false, true},
                 {{118}, false, false, false},
                 {{53, 118}, false, false, false}};
    for (const auto& c : cases) {
        app_.behaviours = c.behaviours;
        framework::controls::testing::ResetViewSettingsBehaviours();
        QFHierarchyViewSettings settings;
        settings.Init(tree_.Get(), constructor_.Get(), 7, 1, 2);
        EXPECT_EQ(settings.flagA, c.a);
        EXPECT_EQ(settings.flagB, c.b);
        EXPECT_EQ(settings.switches6[0], c.firstSwitch);
        EXPECT_EQ(settings.modeMask, -1);
        EXPECT_EQ(settings.option, -1);
        EXPECT_EQ(settings.value, 7);
        EXPECT_EQ(settings.secondId, 2);
        settings.InitEx(tree_.Get(), constructor_.Get(), 7, 1, 2, 0x5, false, true);
        EXPECT_EQ(settings.modeMask, 0x5);
        EXPECT_EQ(settings.flagA, c.behaviours.count(118) == 0 && false);
        EXPECT_EQ(settings.flagB, c.behaviours.count(118) == 0);
    }
    // The answers are kept for the run.
    app_.behaviours = {118};
    QFHierarchyViewSettings kept;
    kept.Init(tree_.Get(), constructor_.Get(), 0, 0, 0);
    EXPECT_FALSE(kept.flagA);
    app_.behaviours.clear();
    kept.Init(tree_.Get(), constructor_.Get(), 0, 0, 0);
    EXPECT_FALSE(kept.flagA);
}

TEST_F(Viewer, ACopiedSettingsRecordKeepsTheHierarchyAndConstructorAlive) {
    Build();
    bool gone = false;
    auto copy = std::make_unique<QFHierarchyViewSettings>();
    hierarchy::CHierarchy* tree = tree_.Get();
    {
        QFHierarchyViewSettings source;
        source.Init(tree, new Counted(&gone), 1, 2, 3);
        copy->Copy(source);
        tree_.Reset(); // the records hold the hierarchy now
    }
    EXPECT_FALSE(gone);
    EXPECT_EQ(copy->hierarchy.Get(), tree);
    EXPECT_NE(copy->hierarchy->GetRoot(), nullptr);
    EXPECT_EQ(copy->value, 1);
    copy.reset();
    EXPECT_TRUE(gone);
}

// Tree frames whose creation fails in each of the ways a window creation can.
enum class Failure { kPreCreateRefuses, kOnCreateRefuses, kNoWindowMade };
class FailingTreeFrame : public CTreeFrame {
public:
    FailingTreeFrame(Failure failure, int* deleted)
        : CTreeFrame(false, false, 0), failure_(failure), deleted_(deleted) {}
    ~FailingTreeFrame() override { ++*deleted_; }

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
        if (failure_ == Failure::kPreCreateRefuses) return FALSE;
        if (failure_ == Failure::kNoWindowMade) cs.lpszClass = "NoSuchWindowClass";
        return CTreeFrame::PreCreateWindow(cs);
    }
    BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override {
        return failure_ == Failure::kOnCreateRefuses ? FALSE : CTreeFrame::OnCreateClient(cs, context);
    }

private:
    Failure failure_;
    int* deleted_;
};
class FailingViewer : public CQFDlgHierarchyViewer {
public:
    FailingViewer(const QFHierarchyViewerConfig& config, Failure failure, int* deleted)
        : CQFDlgHierarchyViewer(config, 0), failure_(failure), deleted_(deleted) {}
    CTreeFrame* NewTreeFrame() override { return new FailingTreeFrame(failure_, deleted_); }

private:
    Failure failure_;
    int* deleted_;
};

TEST_F(Viewer, AFrameThatFailsToBeMadeIsDeletedOnce) {
    Build();
    for (const Failure failure :
         {Failure::kPreCreateRefuses, Failure::kOnCreateRefuses, Failure::kNoWindowMade}) {
        SCOPED_TRACE(static_cast<int>(failure));
        int deleted = 0;
        FailingViewer viewer(QFHierarchyViewerConfig(tree_.Get(), constructor_.Get(), 0, 1, 2), failure,
                             &deleted);
        EXPECT_FALSE(viewer.CreateInDialog(frame_, nullptr, 1, 2));
        EXPECT_EQ(viewer.GetTreeFrame(), nullptr);
        EXPECT_EQ(deleted, 1);
    }
}

TEST_F(Viewer, FramesGoneWithTheirDialogAreForgottenByTheViewer) {
    Build();
    auto* dialog = new CFrameWnd;
    ASSERT_TRUE(dialog->Create(nullptr, "Dialog", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    auto viewer = std::make_unique<CQFDlgHierarchyViewer>(
        QFHierarchyViewerConfig(tree_.Get(), constructor_.Get(), 0, 1, 2), 0);
    ASSERT_TRUE(viewer->CreateInDialog(dialog, nullptr, 1, 2));
    ASSERT_TRUE(viewer->GetTreeFrame() && viewer->GetListFrame());
    dialog->DestroyWindow(); // the frames, children of the dialog, delete themselves
    EXPECT_EQ(viewer->GetTreeFrame(), nullptr);
    EXPECT_EQ(viewer->GetListFrame(), nullptr);
    // The hierarchy changing afterwards reaches no frame.
    CHierNodeBase* moved = Find("A/A2");
    tree_->NotifyAdded(moved);
    tree_->NotifyMoved(moved, Find("A"), Find("c"));
    tree_->NotifyRemoved(moved, Find("A"));
    viewer.reset();
}

TEST_F(Viewer, FramesGivenToAViewerForgetItWhenItIsDeleted) {
    Build();
    auto* given = new CQFHierarchyViewer(QFHierarchyViewerConfig(tree_.Get(), constructor_.Get(), 0, 1, 2));
    // Frames of no viewer yet, as a main frame that makes its own would give them.
    auto* treeFrame = new CTreeFrame(false, false, 0);
    ASSERT_TRUE(treeFrame->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), frame_, nullptr));
    ASSERT_EQ(given->AttachWindows(treeFrame, nullptr), 1);
    EXPECT_EQ(treeFrame->GetViewer(), given);
    delete given;
    EXPECT_EQ(treeFrame->GetViewer(), nullptr);
    const UINT hidden = framework::messages::Register(framework::messages::kBandHiddenInCurrentMode);
    EXPECT_EQ(::SendMessageA(treeFrame->m_hWnd, hidden, 0, 0), 0);
    treeFrame->DestroyWindow();
}

} // namespace
