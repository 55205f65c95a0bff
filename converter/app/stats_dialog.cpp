// The object statistics dialog and its two-column tree.
#include "converter/app/stats_dialog.h"

#include "converter/drivers/object_file_format.h"
#include "platform/mfc/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace convapp;

// --- CQFListTreeNodeConstructor

CTreeViewItem* CQFListTreeNodeConstructor::CreateFolderTreeItem(hierarchy::CHierNodeBase* node) {
    // A plain framework item is enough, because the value column is not part of the item:
    // CQFListTreeView paints it over the finished row from the node's data.
    return new CNodeTVItem(node, GetListFrame());
}

// --- CQFListTreeView

BEGIN_MESSAGE_MAP(CQFListTreeView, CHTreeView)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(TVN_GETINFOTIP, OnGetInfoTip)
END_MESSAGE_MAP()

BOOL CQFListTreeView::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!CHTreeView::PreCreateWindow(cs)) return FALSE;
    // Added after the base class has filled in its styles. Without it the control sends no
    // TVN_GETINFOTIP, and OnGetInfoTip would never run.
    cs.style |= TVS_INFOTIP;
    return TRUE;
}

// Goes from the row to its hierarchy node and on to the node's data. The dynamic_cast also turns
// missing data or data of another type into null, so callers need a single test.
Cwq5StatsHierNode* CQFListTreeView::StatsNodeOf(HTREEITEM item) const {
    hierarchy::CHierNodeBase* node = item ? NodeOf(item) : nullptr;
    return node ? dynamic_cast<Cwq5StatsHierNode*>(node->GetData()) : nullptr;
}

void CQFListTreeView::SetValueStart(int x) {
    valueStart_ = x;
    // The control knows nothing of the value column, so the whole view is repainted; otherwise
    // values would stay visible at the old position.
    Invalidate();
}

void CQFListTreeView::OnCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    // The stages depend on each other: item stages arrive only if the first answer asks for them,
    // and the post-paint stage only if the item's pre-paint answer does. Changing either reply
    // makes the values disappear.
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        *result = CDRF_NOTIFYPOSTPAINT;
        return;
    case CDDS_ITEMPOSTPAINT:
        break;
    default:
        *result = CDRF_DODEFAULT;
        return;
    }
    *result = CDRF_DODEFAULT;
    Cwq5StatsHierNode* node = StatsNodeOf(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
    if (!node) return;
    const std::string text = node->ValueText();
    // Nodes with a zero value give an empty text, so their value column stays blank.
    if (text.empty()) return;
    CRect client;
    GetClientRect(&client);
    RECT cell{valueStart_, draw->nmcd.rc.top, client.right, draw->nmcd.rc.bottom};
    HDC dc = draw->nmcd.hdc;
    // The device context belongs to the control, which goes on using it for other rows, so the
    // colour and background mode are put back after drawing.
    const COLORREF oldColour = ::SetTextColor(dc, RGB(0, 0, 0));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextA(dc, text.c_str(), -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
}

void CQFListTreeView::OnGetInfoTip(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIPA*>(header);
    // Must come before the length is worked out: with a size of 0, the subtraction below would
    // give -1, which as size_t is a huge limit.
    if (!tip->pszText || tip->cchTextMax <= 0) return;
    Cwq5StatsHierNode* node = StatsNodeOf(tip->hItem);
    const std::string text = node ? node->Tip() : std::string();
    // The buffer size includes the terminator, so a buffer of 80 takes at most 79 bytes of text. A
    // row without a node yields an empty tip.
    const size_t length = std::min(text.size(), static_cast<size_t>(tip->cchTextMax - 1));
    std::memcpy(tip->pszText, text.data(), length);
    tip->pszText[length] = '\0';
}

// --- CQFListTreeHeader

BEGIN_MESSAGE_MAP(CQFListTreeHeader, CHeaderCtrl)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

bool CQFListTreeHeader::FollowColumn(CQFListTreeView& view) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    if (!GetItem(0, &item)) return false;
    // A width of 20 leaves the values where they are, 21 moves them. The test for an equal width
    // saves a needless repaint.
    if (item.cxy <= 20 || item.cxy == view.ValueStart()) return false;
    view.SetValueStart(item.cxy);
    return true;
}

// The frame's layout sends this message to each bar, which cuts its strip off the free rectangle
// and leaves the rest to the view. From a free area 300 wide and 200 high the header takes 300 by
// 20 and the free top moves down by 20; if only 12 pixels of height are left, it takes 12.
LRESULT CQFListTreeHeader::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    RECT& free = layout->rect;
    const int height = std::min<int>(kHeight, std::max<int>(free.bottom - free.top, 0));
    const int width = std::min<int>(32000, std::max<int>(free.right - free.left, 0));
    const RECT strip{free.left, free.top, free.left + width, free.top + height};
    AfxRepositionWindow(layout, m_hWnd, &strip);
    free.top += height;
    layout->sizeTotal.cy += height;
    layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, width);
    return 0;
}

// --- CQFListTreeFrame

CHTreeView* CQFListTreeFrame::NewTreeView(bool checkBoxes, bool showObjects, uint32_t depth) {
    // View() casts to CQFListTreeView without a check, so this must go on creating that class. A
    // failed allocation comes back as null instead of an exception.
    return new (std::nothrow) CQFListTreeView(checkBoxes, showObjects, depth);
}

// If the header cannot be created the set-up simply ends and the tree stays without one; OnNotify
// therefore tests the header's handle before comparing it.
void CQFListTreeFrame::CreateToolbar() {
    CRect client;
    GetClientRect(&client);
    // The header's id is in the frame's bar range, so the layout gives it its strip at the top.
    if (!header_.Create(CQFListTreeHeader::kStyle, CRect(0, 0, client.Width(), CQFListTreeHeader::kHeight),
                        this, AFX_IDW_TOOLBAR))
        return;
    if (GetView())
        if (CFont* font = GetView()->GetFont()) header_.SetFont(font);
    // A client width of 400 gives columns of 200 and 180. At 100 the minimums apply, giving 120
    // and 40, so the first column always passes FollowColumn's limit of 20.
    const int first = std::max(client.Width() / 2, 120);
    const int second = std::max(client.Width() - first - 20, 40);
    for (int column = 0; column < 2; ++column) {
        HDITEM item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        item.cxy = column == 0 ? first : second;
        item.pszText = const_cast<char*>(" ");
        item.fmt = HDF_LEFT | HDF_STRING;
        header_.InsertItem(column, &item);
    }
    // Moves the values from their default start to the first column's border, so that header and
    // rows agree before any drag.
    if (GetView()) header_.FollowColumn(View());
}

BOOL CQFListTreeFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header_.m_hWnd && header->hwndFrom == header_.m_hWnd && GetView() &&
        (header->code == HDN_TRACK || header->code == HDN_ENDTRACK)) {
        // The header has taken the new width when the notification comes after the drag.
        if (header->code == HDN_TRACK) {
            // While the drag is running the width comes from the notification, not from the
            // header. Only column 0 matters, and the limits are the same as in FollowColumn.
            const auto* change = reinterpret_cast<const NMHEADER*>(lParam);
            if (change->iItem == 0 && change->pitem && (change->pitem->mask & HDI_WIDTH) &&
                change->pitem->cxy > 20 && change->pitem->cxy != View().ValueStart())
                View().SetValueStart(change->pitem->cxy);
        } else {
            header_.FollowColumn(View());
        }
        *result = 0;
        // The zero result lets the header carry on tracking; a nonzero answer to HDN_TRACK would
        // end the drag.
        return TRUE;
    }
    return CTreeFrame::OnNotify(wParam, lParam, result);
}

// --- Cwq5StatsHierarchyViewer

namespace {

QFHierarchyViewerConfig StatsViewerConfig(hierarchy::CRef<Cwq5StatsHierNode> root) {
    hierarchy::CRef<CFixedHierNodeConstr> constructor(new CFixedHierNodeConstr(root.Get()));
    hierarchy::CRef<hierarchy::CHierarchy> tree = hierarchy::CreateHierarchy(constructor.Get());
    // The root has to exist before the viewer is built on the hierarchy. The local references keep
    // the objects alive while raw pointers are passed on.
    if (tree) tree->EnsureRoot();
    hierarchy::CRef<CNodeConstrInterface> rows(new CQFListTreeNodeConstructor());
    // A tree pane and no list.
    return QFHierarchyViewerConfig(tree.Get(), rows.Get(), 1, 1, 0, 0, true, false);
}

} // namespace

Cwq5StatsHierarchyViewer::Cwq5StatsHierarchyViewer(hierarchy::CRef<Cwq5StatsHierNode> root)
    : CQFHierarchyViewer(StatsViewerConfig(std::move(root))) {}

Cwq5StatsHierarchyViewer::~Cwq5StatsHierarchyViewer() {
    // Done here while the object is still of this class; in the base destructor, virtual calls
    // would no longer reach its overrides.
    DestroyWindows();
}

CTreeFrame* Cwq5StatsHierarchyViewer::NewTreeFrame() {
    // The framework frame's depth is the level its tree starts at: 0 keeps the root's own row.
    return new CQFListTreeFrame(TreeCheckBoxes(), TreeShowsObjects(), 0);
}

// --- Cwq5StatsDialog

BEGIN_MESSAGE_MAP(Cwq5StatsDialog, CQFDialogImpl)
ON_WM_SIZE()
END_MESSAGE_MAP()

Cwq5StatsDialog::Cwq5StatsDialog(const char* path, CWnd* parent)
    : CQFDialogImpl(kStatsTemplate, parent), path_(path ? path : "") {
    BeginWaitCursor();
    // A negative result counts as failure and is only remembered: the dialog still opens, but
    // OnInitDialog builds no tree.
    success_ = P3DGetStatistics(path_.c_str(), kObjectFileFormats, &statistics_) >= 0;
    EndWaitCursor();
}

Cwq5StatsDialog::~Cwq5StatsDialog() {
    // Left to member destruction, the viewer would go after this body, and so after the statistics
    // had been freed.
    viewer_.reset();
    P3DFreeStatistics(&statistics_);
}

BOOL Cwq5StatsDialog::OnInitDialog() {
    const BOOL answer = CQFDialogImpl::OnInitDialog();
    CWnd* placeholder = GetDlgItem(kStatsPlaceholder);
    if (!placeholder) return answer;
    CRect area, client;
    placeholder->GetWindowRect(&area);
    ScreenToClient(&area);
    GetClientRect(&client);
    placeholder->ShowWindow(SW_HIDE);
    // The margins are taken once from the template's layout and kept at every resize. With a
    // client width of 400 and a right edge at 390 the margin is 10.
    rightMargin_ = client.right - area.right;
    bottomMargin_ = client.bottom - area.bottom;
    // Recorded before the test for a failed scan, so the buttons follow the corner even when no
    // tree is shown. Ids the template lacks are skipped.
    for (UINT id : {1u, 2u, 9u}) {
        CWnd* button = GetDlgItem(id);
        if (!button) continue;
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        buttons_.push_back({id, client.right - r.left, client.bottom - r.top});
    }
    // A scan that failed shows no tree.
    if (!success_) return answer;
    try {
        viewer_ = std::make_unique<Cwq5StatsHierarchyViewer>(BuildStatisticsTree(statistics_, path_));
    } catch (int) {
        // The viewer refuses a tree without hierarchy: no tree is shown.
        return answer;
    }
    if (!viewer_->CreateTreeIn(this, &area)) {
        viewer_.reset();
        return answer;
    }
    if (CQFListTreeFrame* frame = viewer_->Frame()) {
        // The hidden placeholder keeps its own id, so the frame takes 1581 to stay distinct from
        // it in GetDlgItem.
        frame->SetDlgCtrlID(kStatsPlaceholder + 1000);
        // The tree opens on the root's sections.
        CTreeCtrl& tree = frame->View().GetTreeCtrl();
        if (HTREEITEM root = tree.GetRootItem()) tree.Expand(root, TVE_EXPAND);
    }
    return answer;
}

// Can run before OnInitDialog has finished; then there is no viewer and no anchor, and nothing is
// moved. Later the tree keeps its top left corner and only changes size, while the buttons keep
// their size and move: a button 100 from the right edge goes to x 400 when cx is 500.
void Cwq5StatsDialog::OnSize(UINT type, int cx, int cy) {
    CQFDialogImpl::OnSize(type, cx, cy);
    if (viewer_ && viewer_->Frame() && viewer_->Frame()->m_hWnd) {
        CRect r;
        viewer_->Frame()->GetWindowRect(&r);
        ScreenToClient(&r);
        // In a window smaller than the margins the difference would be negative, so the size stops
        // at 0.
        viewer_->Frame()->SetWindowPos(nullptr, 0, 0, std::max(cx - rightMargin_ - r.left, 0),
                                       std::max(cy - bottomMargin_ - r.top, 0),
                                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const Anchor& anchor : buttons_)
        if (CWnd* button = GetDlgItem(anchor.id))
            button->SetWindowPos(nullptr, cx - anchor.right, cy - anchor.bottom, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowObjectStatistics(const char* path, CWnd* parent) {
    if (!path) return;
    // The constructor scans the file, so the wait comes before the dialog appears. The tree and
    // the statistics are released when this function returns.
    Cwq5StatsDialog dialog(path, parent);
    dialog.DoModal();
}
