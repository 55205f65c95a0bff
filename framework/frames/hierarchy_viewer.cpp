/*
 * Shows a hierarchy of nodes through a tree frame, a list frame or both, and keeps them in step
 * with it as an observer. A viewer either makes its frames, for a container, a plain parent or a
 * dialog, or is handed finished ones, and that difference decides whether its destructor destroys
 * them or only detaches itself. The config fixes which frames exist and how they look, after
 * feature answers have overridden parts of it. Making frames comes before binding them to the node
 * constructor, to each other and to the hierarchy. Either frame pointer may be null at any time,
 * so the methods test both.
 */
#include "framework/frames/hierarchy_viewer.h"

#include "framework/app/qf_winapp.h"
#include "framework/dialogs/dialog_container_if.h"

#include <optional>

using hierarchy::CHierNodeBase;

namespace {

// Feature answers the viewers read once per run.
std::optional<bool> gFeatures[4]; // 53, 119, 118, 54
// The positions must match the indexes used by the four functions below: index 3, for example,
// asks for feature 54.
constexpr int32_t kFeatureNumbers[4] = {53, 119, 118, 54};

bool ViewerFeature(int index) {
    // The first answer is kept, so a feature switched later has no effect until the cache is
    // reset.
    if (!gFeatures[index]) gFeatures[index] = IsFeatureEnabled(&kFeatureNumbers[index]);
    return *gFeatures[index];
}
bool Feature53() {
    return ViewerFeature(0);
}
bool Feature119() {
    return ViewerFeature(1);
}
bool Feature118() {
    return ViewerFeature(2);
}
bool Feature54() {
    return ViewerFeature(3);
}

// Whether a node has enough in it to be worth a viewer.
bool Qualifies(CHierNodeBase* node) {
    // Follows a chain of single children that hold no objects until a node settles the matter. A
    // root whose only child is a leaf qualifies if that leaf holds two objects, but not if it
    // holds one. The depth limit ends the walk should the chain ever loop.
    for (int depth = 0; node && depth < 10000; ++depth) {
        const size_t children = node->GetChildCount();
        const size_t objects = node->GetObjectCount();
        if (children >= 2) return true;
        if (children == 0) return objects > 1;
        if (objects >= 1) return true;
        node = node->GetFirstChild();
    }
    return false;
}

} // namespace

// --- QFHierarchyViewerConfig

QFHierarchyViewerConfig::QFHierarchyViewerConfig(hierarchy::CHierarchy* tree,
                                                 CNodeConstrInterface* nodeConstructor, int32_t high,
                                                 int32_t tree_, int32_t list)
    : hierarchy(tree), constructor(nodeConstructor), treeId(tree_), listId(list), highWord(high),
      largeIcons(true), modeMask(-1) {
    // Runs after the initialisers so that the features win over the values given. The mask of -1
    // has all bits set, so every mode fits.
    ApplyFeatures();
}

QFHierarchyViewerConfig::QFHierarchyViewerConfig(hierarchy::CHierarchy* tree,
                                                 CNodeConstrInterface* nodeConstructor, int32_t high,
                                                 int32_t tree_, int32_t list, int32_t mask, bool large,
                                                 bool option)
    : hierarchy(tree), constructor(nodeConstructor), treeId(tree_), listId(list), highWord(high),
      largeIcons(large), listFrameOption(option), modeMask(mask) {
    ApplyFeatures();
}

void QFHierarchyViewerConfig::ApplyFeatures() {
    if (Feature53()) listFrameOption = true;
    if (Feature119()) noToolbars = true;
    // Has to stay last: feature 118 also clears the list option that feature 53 may just have set.
    if (Feature118()) largeIcons = listFrameOption = false;
}

// --- CQFHierarchyViewer

CQFHierarchyViewer::CQFHierarchyViewer(const QFHierarchyViewerConfig& config) : config_(config) {
    // Throws before registering as an observer, because the destructor does not run for an object
    // whose constructor threw and so could not unregister it.
    if (!config_.hierarchy || !config_.constructor) throw 0;
    observing_ = config_.hierarchy->AddObserver(this);
}

CQFHierarchyViewer::~CQFHierarchyViewer() {
    // Unregistering comes first, so that the hierarchy no longer reports to a viewer that is being
    // taken apart.
    if (config_.hierarchy) config_.hierarchy->RemoveObserver(this);
    // Frames it made must not outlive the viewer they point at; frames it was given stay, and
    // forget it.
    if (ownsWindows_) {
        CQFHierarchyViewer::DestroyWindows();
        return;
    }
    if (treeFrame_) treeFrame_->ForgetViewer(this);
    if (listFrame_) listFrame_->ForgetViewer(this);
}

// Clears the pointer to a frame that has gone, so that later calls do not touch it. Only addresses
// are compared; the frame itself is not used.
void CQFHierarchyViewer::OnFrameGone(const CTreeOrListFrame* frame) {
    if (frame == treeFrame_) treeFrame_ = nullptr;
    if (frame == listFrame_) listFrame_ = nullptr;
}

bool CQFHierarchyViewer::ModeFits(int32_t mode) const {
    // A mode fits if it has no bit outside the mask. With mask 5, mode 4 fits and mode 6 does not,
    // because of its bit 2. Mode 0 fits any mask.
    return (static_cast<uint32_t>(mode) & ~static_cast<uint32_t>(config_.modeMask)) == 0;
}

bool CQFHierarchyViewer::HasTree() {
    // Feature 54 hides trees unless the config forces one, but even forcing needs a tree id other
    // than 0.
    return config_.treeId != 0 && (config_.forceTree || !Feature54());
}

CTreeFrame* CQFHierarchyViewer::NewTreeFrame() {
    return new CTreeFrame(TreeCheckBoxes(), TreeShowsObjects(), GetExpandDepth());
}

CTreeFrame* CQFHierarchyViewer::CreateTreeWindow(CWnd* parent) {
    CTreeFrame* frame = NewTreeFrame();
    if (!frame) return nullptr;
    return frame->CreateInParent(this, parent, HasTree()) ? frame : nullptr;
}

CListFrameWithTBs* CQFHierarchyViewer::CreateListFrame(bool largeIcons, bool option, int32_t cellSize) {
    // The application may make a list frame of its own; a viewer outside one makes the plain one.
    if (CQFWinApp* app = GetQFApp()) return app->CreateListFrameWithToolbars(largeIcons, option, cellSize);
    return new CListFrameWithTBs(largeIcons ? 1 : 0, option, cellSize);
}

CListFrameWithTBs* CQFHierarchyViewer::CreateListWindow(CWnd* parent) {
    // Small icons use a fixed cell of 20. Either of the two low spacing flags, or feature 118,
    // sets the cell to 0, which leads to ApplyIconSpacing further down.
    int32_t cell = config_.largeIcons ? config_.cellSize : 20;
    if ((config_.spacingFlags & 3) != 0 || Feature118()) cell = 0;
    CListFrameWithTBs* frame = CreateListFrame(config_.largeIcons, config_.listFrameOption, cell);
    if (!frame) return nullptr;
    // Both toolbar settings are made before the window is created.
    if (config_.noToolbarLink) frame->SetNoToolbarLink(true);
    if (config_.noToolbars) frame->CloseToolbars();
    if (!frame->CreateInParent(this, parent, HasList())) return nullptr;
    CHListView* view = frame->GetView();
    // A frame without a view still counts as created; only the view settings below are skipped.
    if (!view) return frame;
    view->SetAcceptsSymbols(config_.accepts2D, false);
    view->SetAcceptsSymbols(config_.accepts3D, true);
    view->SetAcceptsTiles(config_.acceptsTiles);
    view->SetAcceptsMaterials(config_.acceptsMaterials);
    ::SetWindowLongA(view->m_hWnd, GWL_STYLE, ::GetWindowLongA(view->m_hWnd, GWL_STYLE) | LVS_EDITLABELS);
    if (cell == 0 || config_.largeIcons || Feature118()) {
        view->ApplyIconSpacing();
    } else {
        RECT client{};
        ::GetClientRect(view->m_hWnd, &client);
        const int width = client.right - client.left;
        // Spreads the columns over the whole width, none narrower than 40. A width of 210 gives 5
        // columns of 42; a width of 30 gives one column, raised to 40.
        const int columns = std::max(1, width / 40);
        view->GetListCtrl().SetIconSpacing(std::max(40, width / columns), 55);
    }
    if (config_.flatMode) view->ExecuteViewCommand(framework::views::kFlatModeCommand);
    return frame;
}

// Without a tree (none asked for, or trees hidden by feature 54) no tree frame is made at all;
// the list then starts at the root.
bool CQFHierarchyViewer::CreateFrames(CWnd* parent) {
    if (HasTree()) {
        treeFrame_ = CreateTreeWindow(parent);
        // A tree that was asked for but could not be made fails the whole call, whereas a failed
        // list is tolerated as long as there is a tree.
        if (!treeFrame_) return false;
    }
    if (HasList()) listFrame_ = CreateListWindow(parent);
    return treeFrame_ || listFrame_;
}

// Connects frames that already exist. Pass false for selectRoot when the caller picks the start
// node itself, as CreateInDialog does.
void CQFHierarchyViewer::BindFrames(bool selectRoot) {
    CNodeConstrInterface* constructor = config_.constructor.Get();
    // The constructor gets both frames before any node is shown, with null for one that does not
    // exist.
    constructor->Init(treeFrame_, listFrame_);
    if (treeFrame_ && listFrame_) {
        treeFrame_->SetPartner(listFrame_);
        listFrame_->SetPartner(treeFrame_);
    }
    if (listFrame_) listFrame_->SetToolbarLayout(GetToolbarLayoutName());
    if (treeFrame_) {
        treeFrame_->SetHierarchy(config_.hierarchy.Get(), constructor);
        // With a tree, the root is selected there and the list is not pointed at it directly; that
        // happens only when there is no tree.
        if (selectRoot && treeFrame_->GetView())
            treeFrame_->GetView()->SelectNode(true, config_.hierarchy->GetRoot(), false);
    } else if (selectRoot && GetListView()) {
        GetListView()->ShowNode(false, config_.hierarchy->GetRoot(), false, nullptr);
    }
}

bool CQFHierarchyViewer::AttachToContainer(CQFDialogContainerIF* container, int32_t after, uint32_t treeFlags,
                                           uint32_t listFlags) {
    // A viewer sits in one container at a time and must be detached before it can join another.
    if (!container || container_ || config_.noContainer) return false;
    CWnd* parent = container->GetContainerWnd();
    if (!CreateFrames(parent)) return false;
    // Tries again if the registration in the constructor did not succeed.
    if (!observing_) observing_ = config_.hierarchy->AddObserver(this);
    BindFrames(true);
    // A configured height is applied to the list before it is added. Otherwise its flags grow by
    // 2, as the tree's do below. That is an addition and not an OR, so a caller that already
    // passes 2 would end up with 4.
    if (listFrame_ && config_.listHeight > 0)
        ::SetWindowPos(listFrame_->m_hWnd, nullptr, 0, 0, 200, config_.listHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        listFlags += 2;
    const auto add = [&](CFrameWnd* frame, int32_t id, uint32_t flags, int32_t argument) {
        const int paneId = static_cast<int>(MAKELONG(id, config_.highWord));
        int value = argument;
        // A zero argument means no placement. Otherwise the pointer refers to a local that lives
        // only until this call returns.
        void* placement = argument ? &value : nullptr;
        const int title = id; // the application translates no pane titles
        // Looked up anew for each frame, as the first insertion can shift positions. With the pane
        // still at index 3, both frames ask for position 4. If after is 0 or not found, the frame
        // is appended.
        const int index = after ? container->IndexOfId(after) : -1;
        return index >= 0 ? container->InsertDialog(index + 1, paneId, frame, flags, placement, title)
                          : container->AddDialog(paneId, frame, flags, placement, title);
    };
    bool listAdded = false;
    // When the list itself carries the id to insert after, it goes in first. With a high word of 0
    // its pane id equals that id, so the tree can then find it and follow it.
    if (listFrame_ && config_.listId == after && after != 0) {
        add(listFrame_, config_.listId, listFlags, config_.listPaneArgument);
        listAdded = true;
    }
    // The tree frame cannot be null here, because CreateFrames fails when a wanted tree is not
    // made.
    if (HasTree()) add(treeFrame_, config_.treeId, treeFlags + 2, config_.treePaneArgument);
    if (listFrame_ && !listAdded) add(listFrame_, config_.listId, listFlags, config_.listPaneArgument);
    if (treeFrame_) treeFrame_->SetBandId(config_.treeId);
    if (listFrame_) listFrame_->SetBandId(config_.listId);
    if (treeFrame_ || listFrame_) {
        container_ = container;
        // Replaces the plain band ids set just above with the ones that include the high word.
        AssignFrameIdentifiers();
    }
    return container_ != nullptr;
}

bool CQFHierarchyViewer::DetachFromContainer(CQFDialogContainerIF* container) {
    if (!container || container != container_) return false;
    // The loop works on copies of the pointers, so it is not disturbed if OnFrameGone clears the
    // members meanwhile. Each frame leaves the container before its window is destroyed, so the
    // container is not left with a dead window.
    for (CFrameWnd* frame : {static_cast<CFrameWnd*>(treeFrame_), static_cast<CFrameWnd*>(listFrame_)}) {
        if (!frame) continue;
        container->RemoveDialog(frame);
        if (frame->m_hWnd) frame->DestroyWindow();
    }
    treeFrame_ = nullptr;
    listFrame_ = nullptr;
    // Runs with both frame pointers already null but container_ still set.
    AfterDetach();
    container_ = nullptr;
    return true;
}

// Makes a tree alone, outside any container, and selects the root. Without a rectangle the frame
// keeps the size it was created with.
bool CQFHierarchyViewer::CreateTreeIn(CWnd* parent, const RECT* rect) {
    if (!parent) return false;
    treeFrame_ = CreateTreeWindow(parent);
    if (!treeFrame_) return false;
    if (rect)
        treeFrame_->MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    config_.constructor->Init(treeFrame_, nullptr);
    treeFrame_->SetHierarchy(config_.hierarchy.Get(), config_.constructor.Get());
    if (treeFrame_->GetView()) treeFrame_->GetView()->SelectNode(true, config_.hierarchy->GetRoot(), false);
    return true;
}

void CQFHierarchyViewer::DestroyWindows() {
    // Detaching already destroys both frames and clears the pointers, so the loop below has work
    // only for a viewer outside a container.
    if (container_) DetachFromContainer(container_);
    for (CFrameWnd* frame : {static_cast<CFrameWnd*>(treeFrame_), static_cast<CFrameWnd*>(listFrame_)})
        if (frame && frame->m_hWnd) frame->DestroyWindow();
    treeFrame_ = nullptr;
    listFrame_ = nullptr;
}

void CQFHierarchyViewer::EnablePanes(bool enable) {
    for (CFrameWnd* frame : {static_cast<CFrameWnd*>(treeFrame_), static_cast<CFrameWnd*>(listFrame_)})
        if (frame && frame->m_hWnd) ::EnableWindow(frame->m_hWnd, enable ? TRUE : FALSE);
}

void CQFHierarchyViewer::SetMode(int32_t mode) {
    mode_ = mode;
    // A mode that does not fit disables the frames; it does not hide them.
    EnablePanes(ModeFits(mode));
}

void CQFHierarchyViewer::SetModeIf(int32_t mode, bool expected) {
    // Takes on the mode only if its fit is the expected one. With mask 5, mode 6 and expected
    // false, the mode is stored and the frames are disabled.
    if (ModeFits(mode) == expected) SetMode(mode);
}

void CQFHierarchyViewer::ShowPanes(bool show) {
    ShowPanesIf(show, show);
    // ShowPanesIf can only show, so hiding needs this branch of its own.
    if (!show && container_) {
        if (treeFrame_) container_->ShowDialogByWnd(treeFrame_, false);
        if (listFrame_) container_->ShowDialogByWnd(listFrame_, false);
    }
}

// False leaves that pane as it is and does not hide it. Outside a container the call does nothing.
void CQFHierarchyViewer::ShowPanesIf(bool tree, bool list) {
    if (!container_) return;
    if (tree && treeFrame_) container_->ShowDialogByWnd(treeFrame_, true);
    if (list && listFrame_) container_->ShowDialogByWnd(listFrame_, true);
}

void CQFHierarchyViewer::ActivatePanesIf(bool tree, bool list) {
    if (!container_) return;
    if (tree && treeFrame_) container_->OpenDialogByWnd(treeFrame_);
    if (list && listFrame_) container_->OpenDialogByWnd(listFrame_);
}

bool CQFHierarchyViewer::AddSymbol(hierarchy::CModelSourceInterface* data, bool threeD) {
    CHListView* view = GetListView();
    return view && view->AddSymbolToFolder(data, threeD, nullptr);
}

bool CQFHierarchyViewer::IsModeExcluded() {
    return !ModeFits(mode_);
}

bool CQFHierarchyViewer::SelectByName(const char* text) {
    if (!text || !*text) return false;
    // If the list's selected node already has this name, the call succeeds without navigating.
    if (CHierNodeBase* selected = GetListSelection())
        if (selected->GetData() && selected->GetData()->GetName() == text) return true;
    CHierNodeBase* found = config_.hierarchy->FindNode(text);
    if (!found) return false;
    NavigateToNode(treeFrame_, listFrame_, true, found, true);
    return true;
}

bool CQFHierarchyViewer::HandleCommand(UINT command) {
    // The node constructor can veto a command before any node sees it.
    if (!config_.constructor->AllowsCommandBroadcast(command)) return false;
    return config_.hierarchy->BroadcastCommand(command);
}

CHierNodeBase* CQFHierarchyViewer::GetCurrentNode() {
    CHListView* view = GetListView();
    return view ? view->GetCurrentNode() : nullptr;
}

void CQFHierarchyViewer::ClearCurrentNode() {
    if (CHListView* view = GetListView()) view->Clear();
}

void CQFHierarchyViewer::Refresh() {
    if (CHListView* view = GetListView()) {
        // Held in a reference across Clear, so that the node can be shown again afterwards.
        const hierarchy::CRef<CHierNodeBase> shown(view->GetCurrentNode());
        view->Clear();
        if (shown) view->ShowNode(false, shown.Get(), false, nullptr);
    }
    if (treeFrame_ && treeFrame_->GetView()) {
        treeFrame_->SetHierarchy(config_.hierarchy.Get(), config_.constructor.Get());
        // The tree starts over at the root instead of keeping its selection.
        treeFrame_->GetView()->SelectNode(true, config_.hierarchy->GetRoot(), false);
    }
}

void CQFHierarchyViewer::AssignFrameIdentifiers() {
    if (treeFrame_ && HasTree())
        treeFrame_->SetBandId(static_cast<int32_t>(MAKELONG(config_.treeId, config_.highWord)));
    if (listFrame_ && HasList())
        listFrame_->SetBandId(static_cast<int32_t>(MAKELONG(config_.listId, config_.highWord)));
}

bool CQFHierarchyViewer::HasContent() {
    if (config_.constructor->ForcesContent()) return true;
    return Qualifies(config_.hierarchy->GetRoot());
}

// Large means more than one child or more than five objects directly at the root. One child with
// five objects has content but is not large. The constructor can force the answer, but only once
// HasContent is true.
bool CQFHierarchyViewer::IsLarge() {
    if (!HasContent()) return false;
    if (config_.constructor->ForcesLarge()) return true;
    CHierNodeBase* root = config_.hierarchy->GetRoot();
    return root && (root->GetChildCount() > 1 || root->GetObjectCount() > 5);
}

bool CQFHierarchyViewer::ViewerQuery() {
    return config_.constructor->ViewerQuery();
}

// Takes over frames made elsewhere, either of which may be null, and always returns 1.
int32_t CQFHierarchyViewer::AttachWindows(CTreeFrame* treeFrame, CListFrameWithTBs* listFrame) {
    treeFrame_ = treeFrame;
    listFrame_ = listFrame;
    // Makes the destructor leave these frames alone and only have them forget the viewer. An
    // explicit DestroyWindows does not look at this flag and destroys them all the same.
    ownsWindows_ = false;
    config_.constructor->Init(treeFrame_, listFrame_);
    if (!observing_) observing_ = config_.hierarchy->AddObserver(this);
    if (treeFrame_ && listFrame_) {
        treeFrame_->SetPartner(listFrame_);
        listFrame_->SetPartner(treeFrame_);
    }
    // The list is fully set up before the tree selects the root. Without a tree, the list is not
    // pointed at any node here.
    if (listFrame_) {
        listFrame_->SetToolbarLayout(GetToolbarLayoutName());
        listFrame_->AttachViewer(this);
        if (listFrame_->GetView()) listFrame_->GetView()->SetConstructor(config_.constructor.Get());
    }
    if (treeFrame_) {
        treeFrame_->AttachViewer(this);
        treeFrame_->SetHierarchy(config_.hierarchy.Get(), config_.constructor.Get());
        if (treeFrame_->GetView())
            treeFrame_->GetView()->SelectNode(true, config_.hierarchy->GetRoot(), false);
    }
    AssignFrameIdentifiers();
    return 1;
}

void CQFHierarchyViewer::OnNodeAdded(CHierNodeBase* node) {
    if (!node) return;
    if (treeFrame_ && treeFrame_->GetView()) treeFrame_->GetView()->OnNodeAdded(node);
    if (CHListView* view = GetListView()) view->OnNodeAdded(node);
}

void CQFHierarchyViewer::OnNodeMoved(CHierNodeBase* node, CHierNodeBase* oldParent,
                                     CHierNodeBase* newParent) {
    if (!node || !oldParent || !newParent) return;
    if (treeFrame_ && treeFrame_->GetView()) treeFrame_->GetView()->OnNodeMoved(node, oldParent, newParent);
    if (CHListView* view = GetListView()) view->OnNodeMoved(node, oldParent, newParent);
}

void CQFHierarchyViewer::OnNodeRemoved(CHierNodeBase* node, CHierNodeBase* parent) {
    // The former parent has to be passed in, and without it neither view is told.
    if (!node || !parent) return;
    if (treeFrame_ && treeFrame_->GetView()) treeFrame_->GetView()->OnNodeRemoved(node, parent);
    CHListView* view = GetListView();
    if (view) view->OnNodeRemoved(node, parent);
    // For nodes that are objects, the main window is told as well if it implements the host
    // interface. This comes after both views have handled the removal; the view passed may be
    // null.
    if (node->GetData() && node->GetData()->IsObject())
        if (auto* host = dynamic_cast<CRemovedObjectHost*>(AfxGetMainWnd()))
            host->OnObjectRemoved(node, treeFrame_, listFrame_, view);
}

CHierNodeBase* CQFHierarchyViewer::GetTreeSelection() {
    return treeFrame_ && treeFrame_->GetView() ? treeFrame_->GetView()->GetSelectedNode() : nullptr;
}

CHierNodeBase* CQFHierarchyViewer::GetListSelection() {
    CHListView* view = GetListView();
    return view ? view->GetSelectedNode() : nullptr;
}

// --- CQFDlgHierarchyViewer

bool CQFDlgHierarchyViewer::CreateInDialog(CWnd* dialog, const char* startName, int32_t treeControl,
                                           int32_t listControl) {
    // The dialog's control ids replace the configured ones before the frames are made, so a tree
    // control of 0 means no tree.
    config_.treeId = treeControl;
    config_.listId = listControl;
    if (!CreateFrames(dialog)) return false;
    BindFrames(false);
    CHierNodeBase* start = startName && *startName ? config_.hierarchy->FindNode(startName) : nullptr;
    if (!start) {
        start = config_.hierarchy->GetRoot();
        // Without a usable start name, goes down through first children as deep as the tree
        // expands. A depth of 2 ends at the root's first grandchild, or earlier at a node without
        // children.
        for (int level = 0; start && level < GetExpandDepth(); ++level) {
            CHierNodeBase* first = start->GetFirstChild();
            if (!first) break;
            start = first;
        }
    }
    // With a tree, the node is revealed and then selected there; the list is addressed directly
    // only when there is no tree view.
    if (start && treeFrame_ && treeFrame_->GetView()) {
        treeFrame_->RevealNode(start);
        treeFrame_->GetView()->SelectNode(true, start, true);
    } else if (start && GetListView())
        GetListView()->ShowNode(false, start, false, nullptr);
    PlaceList(dialog, config_.listId);
    PlaceTree(dialog, config_.treeId);
    return true;
}

void CQFDlgHierarchyViewer::DestroyDialogWindows() {
    if (listFrame_ && listFrame_->m_hWnd) listFrame_->DestroyWindow();
    listFrame_ = nullptr;
    if (treeFrame_ && treeFrame_->m_hWnd) treeFrame_->DestroyWindow();
    treeFrame_ = nullptr;
}

// Puts a frame exactly where a placeholder control sits and hides that control. Control id 0 hides
// the frame instead, and an id the dialog does not have leaves it untouched.
void CQFDlgHierarchyViewer::Place(CFrameWnd* frame, CWnd* dialog, int32_t controlId) {
    if (!frame || !frame->m_hWnd) return;
    if (controlId == 0 || !dialog) {
        frame->ShowWindow(SW_HIDE);
        return;
    }
    HWND placeholder = ::GetDlgItem(dialog->m_hWnd, controlId);
    if (!placeholder) return;
    // The rectangle goes from screen to dialog coordinates, as the frame is positioned as a child
    // of the dialog. A placeholder at screen 300,200 in a dialog whose client area starts at
    // 280,150 lands at 20,50.
    RECT rect{};
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    ::ShowWindow(placeholder, SW_HIDE);
    ::SetWindowPos(frame->m_hWnd, HWND_TOP, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, SWP_SHOWWINDOW);
}

void CQFDlgHierarchyViewer::PlaceList(CWnd* dialog, int32_t controlId) {
    Place(listFrame_, dialog, controlId);
}

void CQFDlgHierarchyViewer::PlaceTree(CWnd* dialog, int32_t controlId) {
    Place(treeFrame_, dialog, controlId);
}

// --- CQFHierarchyViewerCollection

CQFHierarchyViewerCollection::~CQFHierarchyViewerCollection() {
    Clear();
}

// Deletes the viewers, which the collection owns. The list is emptied first, so a viewer's
// destructor that reaches back here finds no half-deleted entries.
void CQFHierarchyViewerCollection::Clear() {
    std::vector<CQFHierarchyViewer*> viewers;
    viewers.swap(viewers_);
    for (CQFHierarchyViewer* viewer : viewers)
        delete viewer;
}

// Takes down only the windows; the viewers stay in the collection.
void CQFHierarchyViewerCollection::DestroyAllWindows() {
    for (CQFHierarchyViewer* viewer : viewers_)
        viewer->DestroyWindows();
}

// The operation must not add or remove viewers, since that could invalidate the running loop.
void CQFHierarchyViewerCollection::ForEach(void (CQFHierarchyViewer::*operation)()) {
    for (CQFHierarchyViewer* viewer : viewers_)
        (viewer->*operation)();
}

namespace framework::frames::testing {
// Makes the next query ask for each feature again. Configs built earlier keep the values they were
// given.
void ResetViewerFeatures() {
    for (auto& answer : gFeatures)
        answer.reset();
}
} // namespace framework::frames::testing
