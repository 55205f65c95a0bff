// The object statistics dialog: the scan of a written object file shown as a tree with a name and
// a value column, under a header whose first border moves the value column.
#pragma once

#include "converter/app/stats_nodes.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/frames/hierarchy_viewer.h"
#include "platform/mfc/commctrl_wrappers.h"

#include <memory>
#include <string>

namespace convapp {
inline constexpr UINT kStatsTemplate = 580, kStatsPlaceholder = 581;
} // namespace convapp

// The rows of the statistics tree: every node is a folder row of the tree; there is no list.
class CQFListTreeNodeConstructor : public CQFNodeConstructorImpl {
public:
    CTreeViewItem* CreateFolderTreeItem(hierarchy::CHierNodeBase* node) override;
    CListViewItem* CreateObjectListItem(hierarchy::CHierNodeBase*) override { return nullptr; }
    bool AllowsCommandBroadcast(UINT) override { return false; }
};

// The hierarchy's tree view that draws each row's value text from the value-column start to the
// right edge, and shows each node's tip as the row's info tip.
class CQFListTreeView : public CHTreeView {
public:
    static constexpr int kDefaultValueStart = 80;
    CQFListTreeView(bool checkBoxes, bool showObjects, uint32_t depth)
        : CHTreeView(checkBoxes, showObjects, depth) {}
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    int ValueStart() const { return valueStart_; }
    void SetValueStart(int x);
    // The statistics node behind a row; null for none.
    Cwq5StatsHierNode* StatsNodeOf(HTREEITEM item) const;

protected:
    // After each row is painted, its value from the value-column start to the right edge.
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    // The node's tip, cut to the tip buffer.
    void OnGetInfoTip(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    int valueStart_ = kDefaultValueStart;
};

// The two-column header at the top of the frame; dragging the first border moves the view's value
// column.
class CQFListTreeHeader : public CHeaderCtrl {
public:
    static constexpr int kHeight = 20;
    static constexpr DWORD kStyle = 0x50000082;
    // After a border drag: the view takes column 0's width as its value start when it is wider
    // than 20 pixels and differs from the current start. True when the view moved.
    bool FollowColumn(CQFListTreeView& view);

protected:
    // The frame's layout: at most 20 pixels at the top, at most 32000 wide.
    LRESULT OnSizeParent(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The viewer's tree frame: the list tree view under its header.
class CQFListTreeFrame : public CTreeFrame {
public:
    CQFListTreeFrame(bool checkBoxes, bool showObjects, int depth)
        : CTreeFrame(checkBoxes, showObjects, depth) {}
    CHTreeView* NewTreeView(bool checkBoxes, bool showObjects, uint32_t depth) override;
    // The header, made once the view is there.
    void CreateToolbar() override;
    CQFListTreeView& View() { return *static_cast<CQFListTreeView*>(GetView()); }
    CQFListTreeHeader& Header() { return header_; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CQFListTreeHeader header_;
};

// The framework's hierarchy viewer over the statistics tree: a tree pane only, whose frame is the
// list tree frame, starting at the root's row.
class Cwq5StatsHierarchyViewer : public CQFHierarchyViewer {
public:
    explicit Cwq5StatsHierarchyViewer(hierarchy::CRef<Cwq5StatsHierNode> root);
    ~Cwq5StatsHierarchyViewer() override;
    CTreeFrame* NewTreeFrame() override;
    CQFListTreeFrame* Frame() const { return static_cast<CQFListTreeFrame*>(GetTreeFrame()); }
    hierarchy::CHierarchy* Hierarchy() const { return GetConfig().hierarchy.Get(); }
};

class Cwq5StatsDialog : public CQFDialogImpl {
public:
    // Scans the file at once (with the wait cursor).
    Cwq5StatsDialog(const char* path, CWnd* parent = nullptr);
    ~Cwq5StatsDialog() override;
    BOOL OnInitDialog() override;

    bool Succeeded() const { return success_; }
    const P3DStatistics& Statistics() const { return statistics_; }
    Cwq5StatsHierarchyViewer* Viewer() const { return viewer_.get(); }

protected:
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    std::string path_;
    P3DStatistics statistics_{};
    bool success_ = false;
    std::unique_ptr<Cwq5StatsHierarchyViewer> viewer_;
    // Distances of the tree to the right and bottom edges, and of the buttons to the corner.
    int rightMargin_ = 0, bottomMargin_ = 0;
    struct Anchor {
        UINT id;
        int right, bottom;
    };
    std::vector<Anchor> buttons_;
};

// Nothing for a null path; else runs the dialog modally.
void ShowObjectStatistics(const char* path, CWnd* parent);
