// The tree and list frames: their size in the parent, the list frame's Backspace, its toolbar,
// the command-state probe and the folder chooser.
#include "framework/app/folder_browser.h"
#include "framework/controls/toolbar/toolbar_cmd_target.h"
#include "framework/frames/main_frame.h"
#include "framework/views/cmd_ui_ex.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "tests/framework/views/browser/pair_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace fv = framework::views;
namespace ff = framework::frames;
using hierarchy::CHierNodeBase;

class Frames : public browsertest::PairTest {};

TEST_F(Frames, AFrameStartsAsWideAsItsParentButNeverUnder150) {
    Build();
    CQFHierarchyViewer viewer(QFHierarchyViewerConfig(tree_.Get(), constructor_.Get(), 0, 1, 2));
    // Parents on either side of the 150 minimum: 400 is taken over as it is, 100 is raised to 150.
    for (const auto& [parentWidth, expected] : {std::pair{400, 400}, std::pair{100, 150}}) {
        SCOPED_TRACE(parentWidth);
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, parentWidth, 300,
                                    frame_->m_hWnd, nullptr));
        auto* frame = new CTreeFrame(false, false, 0);
        ASSERT_TRUE(frame->CreateInParent(&viewer, &parent, true));
        RECT rect{};
        ::GetWindowRect(frame->m_hWnd, &rect);
        EXPECT_EQ(rect.right - rect.left, expected);
        EXPECT_EQ(rect.bottom - rect.top, 100);
        const LONG style = ::GetWindowLongA(frame->m_hWnd, GWL_STYLE);
        EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME), 0);
        EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE),
                  WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE);
        EXPECT_EQ(::GetWindowLongA(frame->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
        ASSERT_TRUE(frame->GetView());
        EXPECT_EQ(::GetDlgCtrlID(frame->GetView()->m_hWnd), static_cast<int>(AFX_IDW_PANE_FIRST));
        // The frame goes before its parent: destroying the parent first would destroy and delete
        // the child frame, leaving this pointer dangling.
        frame->DestroyWindow();
        parent.DestroyWindow();
    }
    // With no viewer the call has to fail before a window exists. This frame is on the stack, so
    // it must not reach the self-deletion that follows a destroyed window.
    CTreeFrame orphan(false, false, 0);
    EXPECT_FALSE(orphan.CreateInParent(nullptr, frame_, true));
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

// Rows whose label the user may edit.
class EditableRow : public CNodeLVItem {
public:
    using CNodeLVItem::CNodeLVItem;
    bool CanEditLabel() override { return true; }
};
class EditableConstructor : public browsertest::Constructor {
public:
    CListViewItem* CreateObjectListItem(CHierNodeBase* node) override {
        return new EditableRow(node, GetListFrame(), GetTreeFrame());
    }
};

TEST_F(Frames, BackspaceGoesUpUnlessALabelIsEdited) {
    // Set before the viewer is made, because the list rows come from this constructor.
    constructor_ = new EditableConstructor;
    MakeViewer();
    Navigate("A");
    // Sub-folders come first, so A1 and A2 fill rows 0 and 1 and the object z is row 2.
    ASSERT_EQ(RowName(2), "z");
    ::SetFocus(List()->m_hWnd);
    // The list view answers with the edit control's handle, or 0 if the label cannot be edited,
    // and moves the focus to that control.
    ASSERT_NE(::SendMessageA(List()->m_hWnd, LVM_EDITLABELA, 2, 0), 0);
    HWND edit = ::GetFocus();
    ASSERT_NE(edit, List()->m_hWnd);
    // The key is addressed to the edit control. False means the frame leaves it alone, so
    // Backspace can delete a character and A stays selected.
    MSG key{edit, WM_KEYDOWN, VK_BACK, 0, 0, {}};
    EXPECT_FALSE(ListFrame()->PreTranslateMessage(&key));
    EXPECT_EQ(Tree()->GetSelectedNode(), Find("A"));

    ::SetFocus(List()->m_hWnd);
    MSG plain{List()->m_hWnd, WM_KEYDOWN, VK_BACK, 0, 0, {}};
    EXPECT_TRUE(ListFrame()->PreTranslateMessage(&plain));
    EXPECT_EQ(Tree()->GetSelectedNode(), tree_->GetRoot());
    EXPECT_EQ(List()->GetCurrentNode(), tree_->GetRoot());
}

TEST_F(Frames, AProbeCountsOnlyWhenTouchedAndStillEnabled) {
    // Being offered needs a call that counts as a touch and no disabling: after Enable(FALSE) a
    // later Enable(TRUE) does not bring the command back. SetCheck(1) both touches and ticks,
    // while SetRadio and SetText alone leave the probe as if untouched.
    const struct {
        const char* name;
        void (*rule)(CCmdUI*);
        bool offered, ticked;
    } cases[] = {
        {"untouched", [](CCmdUI*) {}, false, false},
        {"enabled", [](CCmdUI* ui) { ui->Enable(TRUE); }, true, false},
        {"disabled for good", [](CCmdUI* ui) { ui->Enable(FALSE), ui->Enable(TRUE); }, false, false},
        {"ticked", [](CCmdUI* ui) { ui->SetCheck(1); }, true, true},
        {"check 0x80000", [](CCmdUI* ui) { ui->SetCheck(0x80000); }, false, false},
        {"radio and text", [](CCmdUI* ui) { ui->SetRadio(TRUE), ui->SetText("x"); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh probe per case, since a disabled one stays disabled.
        CCmdUIEx probe(2121);
        c.rule(&probe);
        EXPECT_EQ(probe.IsOffered(), c.offered);
        EXPECT_EQ(probe.ticked, c.ticked);
    }
}

TEST_F(Frames, ACancelledFolderChoiceAnswersFalseWithAnEmptyPath) {
    // Must be installed before the chooser opens, because that call blocks in its own modal loop.
    // The cancel is posted, so the dialog handles it from its queue once the loop runs.
    platform::testing::OnModalLoop([](const platform::user32::ModalLoop& loop) {
        if (loop.kind == MSGF_DIALOGBOX) ::PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
    });
    // Starts non-empty so that the last check proves the path was cleared.
    CString path = "/tmp";
    EXPECT_FALSE(BrowseForFolder(frame_->m_hWnd, "Folder", 0, path));
    // Removed so that a later modal loop is not cancelled too.
    platform::testing::OnModalLoop(nullptr);
    EXPECT_TRUE(path.IsEmpty());
}

TEST_F(Frames, TheListToolbarShowsBackAndForwardOnlyWithTheHistory) {
    UseLanguageLibrary();
    for (const bool history : {false, true}) {
        SCOPED_TRACE(history);
        app_.features.clear();
        if (history) app_.features.insert(fv::kHistoryFeature);
        // Comes after the feature set is changed and before the viewer is made, so that each
        // round's toolbar is built from its own features.
        framework::frames::testing::ResetViewerFeatures();
        MakeViewer();
        CQFToolBarEx* bar = ListFrame()->GetToolbar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(::GetDlgCtrlID(bar->m_hWnd), static_cast<int>(ff::kListToolbarBarId));
        ASSERT_GE(bar->FindCommandIndex(fv::kUpCommand), 0);
        for (const UINT id : {fv::kBackCommand, fv::kForwardCommand})
            EXPECT_EQ((bar->GetCommandFlags(id) & QFTBI_HIDDEN) != 0, !history) << id;
        // The fixture's constructor offers no new folders, no flat mode and no connection.
        for (const UINT id : {fv::kNewFolderCommand, fv::kFlatModeCommand, fv::kConnectCommand})
            EXPECT_NE(bar->GetCommandFlags(id) & QFTBI_HIDDEN, 0u) << id;
        EXPECT_EQ(bar->GetCommandFlags(fv::kUpCommand) & QFTBI_HIDDEN, 0u);
        viewer_->DestroyDialogWindows();
        viewer_.reset();
    }
}

// The framework's main frame, seeing (and changing) the context toolbars of the folders shown.
class ToolbarMainFrame : public CQFMainFrame {
public:
    bool UsesToolBarManager() override { return false; }
    using CQFMainFrame::AdjustContextToolbars;
    void AdjustContextToolbars(CListFrame* list, CHierNodeBase* node, int32_t& key, int32_t& word,
                               uint8_t&) override {
        // One entry goes into each vector per call, so equal indexes in seen and frames describe
        // the same call.
        seen.push_back(node);
        frames.push_back(list);
        key = 0; // no toolbar resource: the collection shows none
        word = 0;
    }
    std::vector<CHierNodeBase*> seen;
    std::vector<CListFrame*> frames;
};

TEST_F(Frames, ContextToolbarsFollowTheShownFolderUntilClosed) {
    auto* main = new ToolbarMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    // Installed before the viewer is made so that notices reach this frame from the start.
    app_.m_pMainWnd = main;
    MakeViewer();
    Navigate("A");
    // The folder when it is shown, then the object the list selects in it.
    ASSERT_GE(main->seen.size(), 2u);
    EXPECT_EQ(main->seen[main->seen.size() - 2], Find("A"));
    EXPECT_EQ(main->seen.back(), Object("A", "z"));
    EXPECT_EQ(main->frames.back(), ListFrame());
    EXPECT_NE(ListFrame()->GetToolbarCollection(), nullptr);
    ListFrame()->CloseToolbars();
    EXPECT_TRUE(ListFrame()->IsClosed());
    EXPECT_EQ(ListFrame()->GetToolbarCollection(), nullptr);
    // Closing the toolbars ends the collection, not the notices: the main frame still hears of c.
    Navigate("c");
    EXPECT_EQ(main->seen.back(), Find("c"));                 // c holds no object to select
    EXPECT_EQ(ListFrame()->GetToolbarCollection(), nullptr); // never made again
    // Put back before main is destroyed, since that frame deletes itself and the application would
    // keep a dead pointer.
    app_.m_pMainWnd = frame_;
    main->DestroyWindow();
}

} // namespace
