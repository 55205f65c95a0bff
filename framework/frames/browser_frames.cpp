/*
 * Builds the two child frames of the folder browser and passes calls between the hierarchy viewer,
 * the partner frame and the one view each frame holds. Creating the window runs PreCreateWindow
 * and then OnCreate, whose base call reaches OnCreateClient and CreateView; the toolbar is made
 * after that, so the view already exists. Browser commands enter the list frame through OnCmdMsg
 * and go to the partner's tree view (root and up) or to the list view. The variant with context
 * toolbars also picks a toolbar set from the node each time one is shown, activated or selected.
 */
#include "framework/frames/browser_frames.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/toolbar/toolbar_collection.h"
#include "framework/controls/toolbar/toolbar_manager.h"
#include "framework/frames/hierarchy_viewer.h"
#include "framework/messages/registered_messages.h"
#include "platform/user32/user32.h"
#include "platform/win32/text.h"

#include <utility>

namespace fm = framework::messages;
namespace fv = framework::views;
namespace ff = framework::frames;
using hierarchy::CHierNodeBase;

namespace {

const UINT kGetBandId = fm::Register(fm::kBandGetBandId);
const UINT kHiddenInMode = fm::Register(fm::kBandHiddenInCurrentMode);

// WS_VISIBLE is left out because CreateInParent adds it on request.
constexpr DWORD kFrameStyle = 0x46000000;  // child, clip siblings, clip children
// The cleared bits are 0x00C40000: WS_CAPTION (0x00C00000) and WS_THICKFRAME (0x00040000).
constexpr DWORD kNoFrameBits = 0xFF3BFFFF; // without caption and thick frame
constexpr DWORD kViewStyle = 0x50000000;   // child, visible
constexpr DWORD kToolbarStyle = 0x50000000;
constexpr DWORD kToolbarBarStyle = 8196;

// IsFeatureEnabled takes an address, so the by-value parameter lets callers pass a constant.
bool Feature(int32_t number) {
    return IsFeatureEnabled(&number);
}

} // namespace

// --- CTreeOrListFrame

BEGIN_MESSAGE_MAP(CTreeOrListFrame, CFrameWnd)
ON_WM_CREATE()
ON_REGISTERED_MESSAGE(kGetBandId, OnGetBandId)
ON_REGISTERED_MESSAGE(kHiddenInMode, OnHiddenInMode)
END_MESSAGE_MAP()

CTreeOrListFrame::~CTreeOrListFrame() {
    // Non-null only while CreateInParent is running; the mark tells it that the object is already
    // gone.
    if (deleted_) *deleted_ = true;
    if (viewer_) viewer_->OnFrameGone(this);
}

BOOL CTreeOrListFrame::CreateInParent(CQFHierarchyViewer* viewer, CWnd* parent, bool visible) {
    if (!viewer) return FALSE;
    // Set before Create, because the list frame reads the viewer's configuration while its view
    // and toolbar are being made.
    viewer_ = viewer;
    CRect rect(0, 0, 150, 100);
    if (parent && parent->m_hWnd) {
        RECT client{};
        ::GetClientRect(parent->m_hWnd, &client);
        // A parent 400 wide gives a frame of 400 x 100; one 120 wide leaves it at 150 x 100.
        if (client.right - client.left > 150) rect.right = rect.left + (client.right - client.left);
    }
    // A creation refused by PreCreateWindow or OnCreate has deleted the frame (PostNcDestroy); one
    // that failed before any window existed has not.
    bool deleted = false;
    deleted_ = &deleted;
    if (Create(nullptr, nullptr, kFrameStyle | (visible ? WS_VISIBLE : 0), rect, parent, nullptr)) {
        // The pointer refers to a local variable, so it has to be cleared before returning or the
        // destructor would later write to a dead stack slot.
        deleted_ = nullptr;
        return TRUE;
    }
    if (!deleted) delete this;
    return FALSE;
}

bool CTreeOrListFrame::AttachViewer(CQFHierarchyViewer* viewer) {
    // A frame keeps its first viewer until ForgetViewer clears it; a second one is refused, not
    // swapped in.
    if (viewer_) return false;
    viewer_ = viewer;
    return true;
}

BOOL CTreeOrListFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Cleared after the base call, so that bits the base class adds are removed as well.
    cs.style &= kNoFrameBits;
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

// Changing the structure only affects what the base call sees, since the window already has its
// styles; that is why the same bits are taken off the window itself at the end. The layout is
// recalculated after CreateToolbar so that the view gets the area the bar leaves.
int CTreeOrListFrame::OnCreate(LPCREATESTRUCTA cs) {
    cs->style &= kNoFrameBits;
    cs->dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    CreateToolbar();
    RecalcLayout();
    ::SetWindowLongA(m_hWnd, GWL_STYLE,
                     ::GetWindowLongA(m_hWnd, GWL_STYLE) & static_cast<LONG>(kNoFrameBits));
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE,
                     ::GetWindowLongA(m_hWnd, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_CLIENTEDGE));
    return 0;
}

BOOL CTreeOrListFrame::OnCreateClient(LPCREATESTRUCTA cs, CCreateContext*) {
    CWnd* view = CreateView();
    // A view that could not be made does not stop the frame, which then stays empty; a view whose
    // window fails to be created does.
    if (!view) return TRUE;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const DWORD style = (cs ? static_cast<DWORD>(cs->style) : 0) | ViewStyle() | kViewStyle;
    // The pane id is what makes the frame's RecalcLayout treat this child as the one that fills
    // the remaining client area.
    if (!view->Create(nullptr, nullptr, style, client, this, AFX_IDW_PANE_FIRST, nullptr)) return FALSE;
    return TRUE;
}

LRESULT CTreeOrListFrame::OnHiddenInMode(WPARAM, LPARAM) {
    return viewer_ && viewer_->IsModeExcluded() ? 1 : 0;
}

// --- CTreeFrame

CWnd* CTreeFrame::CreateView() {
    // Made once; later calls return the same view.
    if (!treeView_) treeView_ = NewTreeView(checkBoxes_, showObjects_, static_cast<uint32_t>(depth_));
    return treeView_;
}

CHTreeView* CTreeFrame::NewTreeView(bool checkBoxes, bool showObjects, uint32_t depth) {
    return new (std::nothrow) CHTreeView(checkBoxes, showObjects, depth);
}

// The unused 16-bit argument only tells this overload from the one that also takes an object.
// Without a view both answer 0.
int CTreeFrame::SelectNode(bool notify, CHierNodeBase* node, bool fallBack, uint16_t) {
    return treeView_ ? treeView_->SelectNode(notify, node, fallBack) : 0;
}

int CTreeFrame::SelectNode(bool notify, CHierNodeBase* node, bool fallBack, CHierNodeBase* object) {
    return treeView_ ? treeView_->SelectNode(notify, node, fallBack, reinterpret_cast<uintptr_t>(object)) : 0;
}

void CTreeFrame::RefreshNode(CHierNodeBase* node) {
    if (treeView_) treeView_->RefreshNode(node);
}

void CTreeFrame::RevealNode(CHierNodeBase* node) {
    if (treeView_) treeView_->RevealNode(node);
}

void CTreeFrame::SetHierarchy(hierarchy::CHierarchy* tree, CNodeConstrInterface* constructor) {
    // Has no effect before the frame's window and view exist, so it must follow creation.
    if (treeView_) treeView_->SetHierarchy(tree, constructor, depth_);
}

// --- CListFrame

CWnd* CListFrame::CreateView() {
    if (!listView_) {
        // Read only at the moment the view is made; without a viewer the view gets a null
        // constructor.
        CNodeConstrInterface* constructor = viewer_ ? viewer_->GetConfig().constructor.Get() : nullptr;
        listView_ = new (std::nothrow) CHListView(constructor, report_, edge_);
    }
    return listView_;
}

UINT CListFrame::GetToolbarResourceId() {
    CQFWinApp* app = GetQFApp();
    HMODULE module = nullptr;
    HRSRC found = app ? app->FindAppResource(ff::kListToolbarAlternate, "QFTOOLBAR", &module) : nullptr;
    // The alternate toolbar wins only when its resource exists and is not empty; the size is asked
    // only after a successful look-up, when module has been filled in.
    return found && ::SizeofResource(module, found) > 0 ? ff::kListToolbarAlternate : ff::kListToolbar;
}

void CListFrame::CreateToolbar() {
    GetToolBarManager();
    if (!toolbarFlag_) return;
    auto* toolbar = new (std::nothrow) CQFToolBarEx();
    if (!toolbar) return;
    const RECT size{0, 0, 150, 150};
    if (!toolbar->CreateBar(this, kToolbarStyle, kToolbarBarStyle, size, ff::kListToolbarBarId)) {
        delete toolbar;
        return;
    }
    // Stored only once the bar has been created. If the resource then fails to load, the bar stays
    // without the button update.
    toolbar_ = toolbar;
    toolbar->m_pCmdTarget = this;
    if (toolbar->LoadResource(GetToolbarResourceId())) UpdateToolbarButtons(toolbar);
}

void CListFrame::UpdateToolbarButtons(CQFToolBarEx* toolbar) {
    if (!toolbar) return;
    // Without a constructor these seven buttons keep the state they had from the resource; the
    // ones after this block are set either way.
    if (CNodeConstrInterface* constructor = viewer_ ? viewer_->GetConfig().constructor.Get() : nullptr) {
        toolbar->ShowCommand(fv::kNewFolderCommand, constructor->CanCreateNewNode(0, nullptr));
        toolbar->ShowCommand(fv::kNewObjectCommand, constructor->CanCreateNewNode(1, nullptr));
        toolbar->ShowCommand(fv::kFlatModeCommand, constructor->SupportsFlatMode());
        toolbar->ShowCommand(fv::kCommand2224, constructor->IsCommand2224Enabled());
        toolbar->ShowCommand(fv::kConnectCommand, constructor->CanConnect());
        toolbar->ShowCommand(fv::kDisconnectCommand, constructor->CanConnect());
        toolbar->ShowCommand(fv::kCommand2241, constructor->IsCommand2241Enabled());
    }
    toolbar->ShowCommand(ff::kCommand2348, HasCommand2348());
    const bool history = Feature(fv::kHistoryFeature);
    toolbar->ShowCommand(fv::kBackCommand, history);
    toolbar->ShowCommand(fv::kForwardCommand, history);
    if (history) toolbar->UpdateLayout();
}

bool CListFrame::AttachViewer(CQFHierarchyViewer* viewer) {
    if (!CTreeOrListFrame::AttachViewer(viewer)) return false;
    // A toolbar made before a viewer was attached had no constructor to ask, so its buttons are
    // set again now.
    if (toolbar_ && toolbar_->m_hWnd) UpdateToolbarButtons(toolbar_);
    return true;
}

void CListFrame::SetBandId(int32_t id) {
    CTreeOrListFrame::SetBandId(id);
    if (!noToolbarLink_ && listView_) listView_->ConnectToolbar(id);
}

void CListFrame::ShowNode(bool notify, CHierNodeBase* node, uint32_t select, CHierNodeBase* selectNode) {
    if (listView_) listView_->ShowNode(notify, node, select != 0, selectNode);
}

void CListFrame::OnNodeActivated(bool flag, CHierNodeBase* node) {
    if (listView_) listView_->OnNodeActivated(flag, node);
}

void CListFrame::EnsureSelectionVisible() {
    if (listView_) listView_->EnsureSelectionVisible();
}

void CListFrame::BeforeNavigate(CHierNodeBase* folder, bool select, CHierNodeBase* object) {
    // First half of a pair: the view keeps the target here, and AfterNavigate has it applied.
    if (listView_) listView_->SetPending(folder, select, object);
}

int CListFrame::AfterNavigate(CHierNodeBase* folder, bool select, CHierNodeBase* object) {
    return listView_ ? listView_->ApplyPending(folder, select, object) : 0;
}

bool CListFrame::CanGoRoot() {
    // Going to the root or up is the tree's business, so these four methods ask the partner's tree
    // view; with no partner or no view the answer is false and the moves do nothing.
    return partner_ && partner_->GetView() && partner_->GetView()->CanGoRoot();
}

bool CListFrame::CanGoUp() {
    return partner_ && partner_->GetView() && partner_->GetView()->CanGoUp();
}

void CListFrame::GoRoot() {
    if (partner_ && partner_->GetView()) partner_->GetView()->GoRoot();
}

void CListFrame::GoUp() {
    if (partner_ && partner_->GetView()) partner_->GetView()->GoUp();
}

bool CListFrame::IsBrowserCommand(UINT id) {
    // An id missing from this list never reaches UpdateCommand or ExecuteViewCommand through
    // OnCmdMsg, so a new browser command has to be added here too.
    switch (id) {
    case fv::kRootCommand:
    case fv::kUpCommand:
    case fv::kNewFolderCommand:
    case fv::kNewObjectCommand:
    case fv::kBackCommand:
    case fv::kForwardCommand:
    case fv::kToggleViewModeCommand:
    case fv::kFlatModeCommand:
    case fv::kCommand2224:
    case fv::kConnectCommand:
    case fv::kDisconnectCommand:
    case fv::kCommand2241:
        return true;
    default:
        return false;
    }
}

void CListFrame::UpdateCommand(CCmdUI* command) {
    const UINT id = command->m_nID;
    if (id == fv::kRootCommand || id == fv::kUpCommand) {
        // A flat list disables both moves whatever the tree would answer.
        if (listView_ && listView_->IsFlatMode()) {
            command->Enable(FALSE);
            return;
        }
        if (!partner_) return;
        command->Enable(id == fv::kRootCommand ? CanGoRoot() : CanGoUp());
        return;
    }
    if (id == fv::kCommand2241) {
        command->Enable(FALSE);
        return;
    }
    if (listView_) listView_->UpdateViewCommand(command);
}

BOOL CListFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler) {
    // The handler query is answered before the code is looked at, and nothing is executed for it.
    if (IsBrowserCommand(id) && handler) {
        // Asked whether the command has a handler: this frame is it.
        handler->pTarget = this;
        handler->pmf = {};
        return TRUE;
    }
    if (IsBrowserCommand(id)) {
        if (code == CN_UPDATE_COMMAND_UI && extra) {
            UpdateCommand(static_cast<CCmdUI*>(extra));
            return TRUE;
        }
        if (code == CN_COMMAND) {
            if (id == fv::kRootCommand)
                GoRoot();
            else if (id == fv::kUpCommand)
                GoUp();
            else if (listView_ && id != fv::kCommand2241)
                listView_->ExecuteViewCommand(id);
            // Reported as handled even when no view or partner was there to act, so the command is
            // not routed further.
            return TRUE;
        }
    }
    return CTreeOrListFrame::OnCmdMsg(id, code, extra, handler);
}

// Backspace goes one level up, except while a label of the list or the partner tree is edited.
BOOL CListFrame::PreTranslateMessage(MSG* message) {
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_BACK) {
        // A label is edited in an edit box that is a child of the list or the tree.
        HWND focus = ::GetFocus();
        HWND owner = focus ? ::GetParent(focus) : nullptr;
        // Stays empty when nothing has the focus, so the comparison below fails and the key counts
        // as a move.
        char kind[16] = {};
        if (focus) ::GetClassNameA(focus, kind, sizeof kind);
        const bool inEdit = _stricmp(kind, "Edit") == 0;
        CWnd* tree = partner_ ? partner_->GetView() : nullptr;
        if (inEdit && owner && ((listView_ && owner == listView_->m_hWnd) || (tree && owner == tree->m_hWnd)))
            return CTreeOrListFrame::PreTranslateMessage(message);
        // Run directly, without UpdateCommand being consulted, and the key is consumed even when
        // there is no partner.
        OnCmdMsg(fv::kUpCommand, CN_COMMAND, nullptr, nullptr);
        return TRUE;
    }
    return CTreeOrListFrame::PreTranslateMessage(message);
}

// --- CListFrameWithTBs

CListFrameWithTBs::~CListFrameWithTBs() {
    delete collection_;
}

int32_t CListFrameWithTBs::GetToolbarKey(CHierNodeBase* node) {
    return node ? node->GetInheritedContext() : 0;
}

void CListFrameWithTBs::CloseToolbars() {
    // Set before the deletion, and the member is nulled first, so an UpdateToolbars call arriving
    // meanwhile neither finds the old collection nor makes a new one. Nothing in the class sets
    // the flag back.
    closed_ = true;
    delete std::exchange(collection_, nullptr);
}

CQFToolbarCollection* CListFrameWithTBs::CreateToolbarCollection() {
    return new CQFToolbarCollection(this);
}

void CListFrameWithTBs::UpdateToolbars(CHierNodeBase* node) {
    int32_t key = GetToolbarKey(node);
    int32_t word = 0;
    // A null node, or one without data, gives flag 0; a null node also gives key 0 by default.
    uint8_t flag = node && node->GetData() ? node->GetPermission() : 0;
    // The main window may change key, word and flag through the references, and it is asked even
    // after CloseToolbars.
    if (auto* host = dynamic_cast<CContextToolbarHost*>(AfxGetMainWnd()))
        host->AdjustContextToolbars(this, node, key, word, flag);
    if (closed_) return;
    // Created on first use, so a frame that never shows a node has no collection.
    if (!collection_) collection_ = CreateToolbarCollection();
    if (collection_) collection_->SelectToolbar(key, word, flag);
}

void CListFrameWithTBs::SetToolbarLayout(const char* value) {
    layout_ = value ? value : "";
}

void CListFrameWithTBs::ShowNode(bool notify, CHierNodeBase* node, uint32_t select,
                                 CHierNodeBase* selectNode) {
    // The toolbars change before the list shows the node; OnNodeActivated does it in the opposite
    // order.
    UpdateToolbars(node);
    CListFrame::ShowNode(notify, node, select, selectNode);
}

void CListFrameWithTBs::OnNodeActivated(bool flag, CHierNodeBase* node) {
    CListFrame::OnNodeActivated(flag, node);
    UpdateToolbars(node);
}

namespace {
// The comma expression stores the maker during static initialisation; the constant itself is just
// a means to run it. The arguments map onto the list frame's constructor: (true, false, 32) makes
// a frame with toolbar flag 1, report off and edge 32.
const bool kListFrameMaker = (
    framework::app::Makers().listFrameWithToolbars =
        [](bool largeIcons, bool option, int32_t cellSize) {
            return new CListFrameWithTBs(largeIcons ? 1 : 0, option, cellSize);
        },
    true);
} // namespace
