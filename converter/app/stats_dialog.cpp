// The object statistics dialog and its two-column tree.
#include "converter/app/stats_dialog.h"

#include "converter/drivers/object_file_format.h"
#include "platform/mfc/gdi_objects.h"

#include <algorithm>

using namespace convapp;

// --- CQFListTreeView

BEGIN_MESSAGE_MAP(CQFListTreeView, CTreeCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

BOOL CQFListTreeView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CTreeCtrl::Create(style | TVS_INFOTIP, rect, parent, id);
}

Cwq5StatsHierNode* CQFListTreeView::NodeOf(const CTreeCtrl& tree, HTREEITEM item) {
    auto* node = reinterpret_cast<hierarchy::CHierNodeBase*>(tree.GetItemData(item));
    return node ? dynamic_cast<Cwq5StatsHierNode*>(node->GetData()) : nullptr;
}

void CQFListTreeView::Insert(hierarchy::CHierNodeBase* node, HTREEITEM parent) {
    const CString name = node->GetData()->GetName();
    HTREEITEM item = InsertItem(static_cast<const char*>(name), parent);
    SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
    node->EnsureChildren();
    for (auto child = node->GetChildrenBegin(); child != node->GetChildrenEnd(); ++child)
        Insert(child->Get(), item);
}

void CQFListTreeView::Fill(hierarchy::CHierNodeBase* root) {
    DeleteAllItems();
    if (!root) return;
    Insert(root, TVI_ROOT);
    Expand(GetRootItem(), TVE_EXPAND);
}

void CQFListTreeView::SetValueStart(int x) {
    valueStart_ = x;
    Invalidate();
}

void CQFListTreeView::OnCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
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
    Cwq5StatsHierNode* node = NodeOf(*this, reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
    if (!node) return;
    const std::string text = node->ValueText();
    if (text.empty()) return;
    CRect client;
    GetClientRect(&client);
    RECT cell{valueStart_, draw->nmcd.rc.top, client.right, draw->nmcd.rc.bottom};
    HDC dc = draw->nmcd.hdc;
    const COLORREF oldColour = ::SetTextColor(dc, RGB(0, 0, 0));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextA(dc, text.c_str(), -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
}

// --- CQFListTreeHeader

bool CQFListTreeHeader::FollowColumn(CQFListTreeView& view) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    if (!GetItem(0, &item)) return false;
    if (item.cxy <= 20 || item.cxy == view.ValueStart()) return false;
    view.SetValueStart(item.cxy);
    return true;
}

// --- CQFListTreeFrame

BEGIN_MESSAGE_MAP(CQFListTreeFrame, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CQFListTreeFrame::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

int CQFListTreeFrame::OnCreate(LPCREATESTRUCTA create) {
    if (CWnd::OnCreate(create) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASLINES |
                                 TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    if (!view_.Create(kTreeStyle, client, this, 1)) return -1;
    if (!header_.Create(CQFListTreeHeader::kStyle, CRect(0, 0, client.Width(), CQFListTreeHeader::kHeight),
                        this, 2))
        return -1;
    if (CFont* font = GetParent() ? GetParent()->GetFont() : nullptr) {
        view_.SetFont(font);
        header_.SetFont(font);
    }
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
    header_.FollowColumn(view_);
    Layout(client.Width(), client.Height());
    return 0;
}

void CQFListTreeFrame::Layout(int cx, int cy) {
    const int top = std::min(CQFListTreeHeader::kHeight, cy);
    if (header_.m_hWnd)
        header_.SetWindowPos(nullptr, 0, 0, std::min(cx, 32000), top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (view_.m_hWnd) view_.SetWindowPos(nullptr, 0, top, cx, cy - top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQFListTreeFrame::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Layout(cx, cy);
}

BOOL CQFListTreeFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->hwndFrom == header_.m_hWnd &&
        (header->code == HDN_TRACK || header->code == HDN_ENDTRACK)) {
        // The header has taken the new width when the notification comes after the drag.
        if (header->code == HDN_TRACK) {
            const auto* change = reinterpret_cast<const NMHEADER*>(lParam);
            if (change->iItem == 0 && change->pitem && (change->pitem->mask & HDI_WIDTH) &&
                change->pitem->cxy > 20 && change->pitem->cxy != view_.ValueStart())
                view_.SetValueStart(change->pitem->cxy);
        } else {
            header_.FollowColumn(view_);
        }
        *result = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

// --- Cwq5StatsHierarchyViewer

Cwq5StatsHierarchyViewer::Cwq5StatsHierarchyViewer(hierarchy::CRef<Cwq5StatsHierNode> root) {
    hierarchy::CRef<CFixedHierNodeConstr> constructor(new CFixedHierNodeConstr(root.Get()));
    hierarchy_ = hierarchy::CreateHierarchy(constructor.Get());
    if (hierarchy_) hierarchy_->EnsureRoot();
}

Cwq5StatsHierarchyViewer::~Cwq5StatsHierarchyViewer() {
    if (frame_ && frame_->m_hWnd) frame_->DestroyWindow();
}

bool Cwq5StatsHierarchyViewer::CreateTreeIn(CWnd* parent, const RECT& rect, UINT id) {
    if (!hierarchy_ || !hierarchy_->GetRoot()) return false;
    frame_ = std::make_unique<CQFListTreeFrame>();
    if (!frame_->Create(parent, rect, id)) {
        frame_.reset();
        return false;
    }
    frame_->View().Fill(hierarchy_->GetRoot());
    return true;
}

// --- Cwq5StatsDialog

BEGIN_MESSAGE_MAP(Cwq5StatsDialog, CQFDialogImpl)
ON_WM_SIZE()
END_MESSAGE_MAP()

Cwq5StatsDialog::Cwq5StatsDialog(const char* path, CWnd* parent)
    : CQFDialogImpl(kStatsTemplate, parent), path_(path ? path : "") {
    BeginWaitCursor();
    success_ = P3DGetStatistics(path_.c_str(), kObjectFileFormats, &statistics_) >= 0;
    EndWaitCursor();
}

Cwq5StatsDialog::~Cwq5StatsDialog() {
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
    rightMargin_ = client.right - area.right;
    bottomMargin_ = client.bottom - area.bottom;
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
    viewer_ = std::make_unique<Cwq5StatsHierarchyViewer>(BuildStatisticsTree(statistics_, path_));
    if (!viewer_->CreateTreeIn(this, area, kStatsPlaceholder + 1000)) viewer_.reset();
    return answer;
}

void Cwq5StatsDialog::OnSize(UINT type, int cx, int cy) {
    CQFDialogImpl::OnSize(type, cx, cy);
    if (viewer_ && viewer_->Frame() && viewer_->Frame()->m_hWnd) {
        CRect r;
        viewer_->Frame()->GetWindowRect(&r);
        ScreenToClient(&r);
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
    Cwq5StatsDialog dialog(path, parent);
    dialog.DoModal();
}
