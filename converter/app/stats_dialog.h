// The object statistics dialog: the scan of a written object file shown as a tree with a name and
// a value column, under a header whose first border moves the value column.
#pragma once

#include "converter/app/stats_nodes.h"
#include "framework/dialogs/qf_dialog.h"
#include "platform/mfc/commctrl_wrappers.h"

#include <memory>
#include <string>

namespace convapp {
inline constexpr UINT kStatsTemplate = 580, kStatsPlaceholder = 581;
} // namespace convapp

class CQFListTreeFrame;

// A tree view that draws each row's value text from the value-column start to the right edge.
class CQFListTreeView : public CTreeCtrl {
public:
    static constexpr int kDefaultValueStart = 80;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The rows of the hierarchy below (and with) the node.
    void Fill(hierarchy::CHierNodeBase* root);
    int ValueStart() const { return valueStart_; }
    void SetValueStart(int x);
    // The node data behind a row.
    static Cwq5StatsHierNode* NodeOf(const CTreeCtrl& tree, HTREEITEM item);

protected:
    // After each row is painted, its value from the value-column start to the right edge.
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void Insert(hierarchy::CHierNodeBase* node, HTREEITEM parent);
    int valueStart_ = kDefaultValueStart;
};

// The two-column header; dragging the first border moves the view's value column.
class CQFListTreeHeader : public CHeaderCtrl {
public:
    static constexpr int kHeight = 20;
    static constexpr DWORD kStyle = 0x50000082;
    // After a border drag: the view takes column 0's width as its value start when it is wider
    // than 20 pixels and differs from the current start. True when the view moved.
    bool FollowColumn(CQFListTreeView& view);
};

class CQFListTreeFrame : public CWnd {
public:
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    CQFListTreeView& View() { return view_; }
    CQFListTreeHeader& Header() { return header_; }

protected:
    int OnCreate(LPCREATESTRUCTA create);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

private:
    void Layout(int cx, int cy);
    CQFListTreeView view_;
    CQFListTreeHeader header_;
};

// Holds the hierarchy over the statistics tree and the frame that shows it.
class Cwq5StatsHierarchyViewer {
public:
    explicit Cwq5StatsHierarchyViewer(hierarchy::CRef<Cwq5StatsHierNode> root);
    ~Cwq5StatsHierarchyViewer();
    bool CreateTreeIn(CWnd* parent, const RECT& rect, UINT id);
    CQFListTreeFrame* Frame() const { return frame_.get(); }
    hierarchy::CHierarchy* Hierarchy() const { return hierarchy_.Get(); }

private:
    hierarchy::CRef<hierarchy::CHierarchy> hierarchy_;
    std::unique_ptr<CQFListTreeFrame> frame_;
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
