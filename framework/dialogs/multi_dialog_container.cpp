// The multi-dialog container: creation, routing of the container operations to the host that holds
// a dialog, placing new dialogs, floater groups per toolbar configuration, the menus of floaters
// and docked pages, and the float handler the containers drag pages out to.
#include "framework/dialogs/multi_dialog_container.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/dlg_expand_button.h"
#include "framework/controls/qf_button.h"
#include "framework/controls/toolbar/toolbar_manager.h"
#include "framework/dialogs/selector_bar.h"
#include "framework/dialogs/selector_floater.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/mfc/frame.h"
#include "platform/user32/menus.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kFeatureFloatingSelectorBar = 20;
constexpr int32_t kOptionExistingOnly = 288;
constexpr UINT kSelectorBarId = 1;

// A window object counts as present when it is non-null and has a handle. An object that is not
// created yet, or whose window is already destroyed, gives false, so callers can test this before
// any call that needs a real window.
bool Has(CWnd* window) {
    return window && window->m_hWnd;
}

// Both the container and the dialog need a live window here, as the lookup goes by handle. A null
// dialog window is held by no container. The overload for ids asks this of the container alone.
bool Holds(CQFDialogContainer& container, CWnd* window) {
    return Has(window) && Has(&container) && container.HasDialogWnd(window->m_hWnd);
}

bool Holds(CQFDialogContainer& container, int id) {
    return Has(&container) && container.HasDialog(id);
}

// A frame's window goes through its own handlers (its container lets go of its pages) before the
// object is deleted.
void DestroyFloater(CQFDlgContFloatFrmBase* frame) {
    if (Has(frame)) frame->DestroyWindow();
    delete frame;
}

// Deletes an emptied floater when the docked bar handles its message 1174.
class DeferredFloaterDelete : public CObject {
public:
    explicit DeferredFloaterDelete(CQFDlgContFloatFrmBase* frame) : frame_(frame) {}
    ~DeferredFloaterDelete() override { DestroyFloater(frame_); }

private:
    // The frame belongs to this object from the moment it is built: DeleteFloaterLater has already
    // taken it out of floaters_ and groups_, so the container will not delete it anywhere else.
    CQFDlgContFloatFrmBase* frame_;
};

// The placement travels as an untyped pointer and is read as an int, so a caller must pass the
// address of an int or null. Null means the docked container.
int PlacementOf(void* placement) {
    return placement ? *static_cast<int*>(placement) : CQFMultiDlgContainer::kDocked;
}

// The page group value of a dialog id: its high word.
int GroupValueOf(int id) {
    // The id 0x00030065 gives 3, and a plain id such as 0x0065 gives 0. Going through uint32_t
    // keeps the sign of a negative id out of the result: 0xFFFF0001 gives 0xFFFF and not -1.
    return static_cast<int>((static_cast<uint32_t>(id) >> 16) & 0xFFFFu);
}

// Whether every page (tab pages included) of the container has group value 0 or the given one.
bool TakesGroup(CQFDialogContainer& container, int value) {
    // The test is not symmetric. A dialog of group 3 may join pages of groups 0 and 3 but not a
    // page of group 5, while a dialog of group 0 needs a container whose pages all have group 0. A
    // container without pages takes any value.
    auto fits = [&](const QFPageRecord& p) {
        const int v = GroupValueOf(p.id);
        return v == 0 || v == value;
    };
    // For a tab group the ids of its tabs decide and the id of the group record itself is not
    // looked at.
    for (const QFPageRecord& page : container.m_pages) {
        if (page.tabs.empty() && !fits(page)) return false;
        for (const QFPageRecord& tab : page.tabs)
            if (!fits(tab)) return false;
    }
    return true;
}

CString PageTitle(const QFPageRecord& page) {
    // An explicit titleId wins. Without one the low word of the dialog id serves as the string id,
    // so 0x00030065 reads string 0x65, which is 101.
    const UINT id = static_cast<UINT>(page.titleId ? page.titleId : (page.id & 0xFFFF));
    return CString(TitleFieldOfString(id).c_str());
}

// Gives null for a null interface and also when the window behind it is of another class, so
// callers need one check for both cases.
CQFDialogContainer* ContainerOf(CQFDialogContainerIF* container) {
    return container ? dynamic_cast<CQFDialogContainer*>(container->GetContainerWnd()) : nullptr;
}

// The interface alone lacks the calls used here for bar visibility, mode and command rectangles,
// hence the cast. Null means no manager or a manager of another class, and each caller has to cope
// with that.
CQFToolBarManager* Manager() {
    return dynamic_cast<CQFToolBarManager*>(GetToolBarManager());
}

} // namespace

// --- Creation

CQFMultiDlgContainer::CQFMultiDlgContainer(int barId) : bar_(barId) {}

CQFMultiDlgContainer::~CQFMultiDlgContainer() {
    // The manager holds this object as a chunk client, so it is told first, before the members
    // that SaveChunk and RestoreChunk use are torn down.
    if (registered_)
        if (IQFToolBarManager* manager = GetToolBarManager())
            for (int32_t id : {kGroupsChunk, kUnusedChunk, kSelectorChunk})
                manager->UnregisterUserChunkClient(kChunkGroup, id, this);
    delete selectorFloater_;
    selectorFloater_ = nullptr;
    if (selectorBar_) {
        // The bar lets go of its dialogs while its window goes.
        if (CWnd* window = selectorBar_->GetBarWnd(); Has(window)) window->DestroyWindow();
        selectorBar_->Destroy();
    }
    selectorBar_ = nullptr;
    // The list is moved to a local before the frames go. A RemoveFloater call made while a frame
    // is being destroyed then finds an empty member and returns, so it cannot change the vector
    // this loop walks or rebuild the menus half way through the teardown.
    std::vector<CQFDlgContFloatFrame*> floaters;
    floaters.swap(floaters_);
    for (CQFDlgContFloatFrame* frame : floaters)
        DestroyFloater(frame);
}

// Call this before Create: Create lets its own selector bar float only when registered_ is set. A
// repeated call does nothing. Without a manager the flag stays false, so a later call can still
// register and the destructor has nothing to undo.
void CQFMultiDlgContainer::RegisterUserChunks() {
    if (registered_) return;
    IQFToolBarManager* manager = GetToolBarManager();
    if (!manager) return;
    // The same three ids are unregistered in the destructor, and the two lists have to stay equal.
    // SaveChunk and RestoreChunk answer false for kUnusedChunk.
    for (int32_t id : {kGroupsChunk, kUnusedChunk, kSelectorChunk})
        manager->RegisterUserChunkClient(kChunkGroup, id, this);
    registered_ = true;
}

// The docked bar has to exist before a selector bar is sought. A false result can come from either
// of the two, so after a failure the docked bar may already be created. A selector bar that is
// already set is kept.
bool CQFMultiDlgContainer::Create(CFrameWnd* parent, UINT containerId, DWORD containerStyle) {
    frame_ = parent;
    if (!bar_.Create(parent, containerId, containerStyle)) return false;
    // The application's own selector bar, asked as the frame's (CreateSelectorBar) and as the
    // band selector of a container made in it (CreateContainerSelector); without one the
    // container makes its bar.
    if (!selectorBar_)
        if (CQFWinApp* app = GetQFApp()) {
            selectorBar_ = app->CreateSelectorBar(parent);
            if (!selectorBar_) selectorBar_ = app->CreateContainerSelector(parent);
        }
    if (!selectorBar_) {
        auto* bar = new CQFDialogContainerSelectorBar;
        const int32_t feature = kFeatureFloatingSelectorBar;
        // Floating is chosen before the bar creates its window. It needs both the registered
        // chunks and the feature.
        if (registered_ && IsFeatureEnabled(&feature)) bar->SetFloating(true);
        if (!bar->Create(parent, kSelectorBarId)) {
            bar->Destroy();
            return false;
        }
        // The member is set after Create has succeeded, so the rest of the class can take a
        // non-null selectorBar_ of this kind as a working bar.
        selectorBar_ = bar;
    }
    GetTabsTimeoutEnabled();
    RebuildMenus();
    return true;
}

// --- Finding the host of a dialog

CQFDlgContFloatFrame* CQFMultiDlgContainer::FloaterHolding(int id) {
    // The first match in list order wins if two floaters hold the same id.
    for (CQFDlgContFloatFrame* frame : floaters_)
        if (Holds(frame->Container(), id)) return frame;
    return nullptr;
}

CQFDlgContFloatFrame* CQFMultiDlgContainer::FloaterHolding(CWnd* window) {
    for (CQFDlgContFloatFrame* frame : floaters_)
        if (Holds(frame->Container(), window)) return frame;
    return nullptr;
}

namespace {

// One template serves ids and windows, which lets FindHost be written once for both kinds of key.
// A missing bar holds nothing.
template <class Key> bool SelectorBarHolds(CQFDialogContainerSelectorBarBase* bar, Key key) {
    return bar && bar->ContainsDialog(key);
}

} // namespace

// Every routed operation starts here. The result names the kind of host and, for floaters, its
// container and frame. A selector bar host is reached through selectorBar_ and sets no container,
// so callers must test for kInSelectorBar before they touch host.container. A dialog found nowhere
// is reported as docked, which leaves the answer for an unknown key to the docked container.
template <class Key> CQFMultiDlgContainer::Host CQFMultiDlgContainer::FindHost(Order order, Key key) {
    Host host;
    auto trySelectorFloater = [&] {
        if (!selectorFloater_) return false;
        // A failed search leaves null in host.container, so the next attempt starts with no
        // container from this one.
        host.container = selectorFloater_->FindContainer(key);
        if (!host.container) return false;
        host.kind = kInSelectorFloater;
        host.frame = selectorFloater_->FrameOf(host.container);
        return true;
    };
    auto trySelectorBar = [&] {
        if (!SelectorBarHolds(selectorBar_, key)) return false;
        host.kind = kInSelectorBar;
        return true;
    };
    auto tryFloaters = [&] {
        CQFDlgContFloatFrame* frame = FloaterHolding(key);
        if (!frame) return false;
        host = Host{kInFloater, &frame->Container(), frame};
        return true;
    };
    bool found = false;
    // The order matters when the same dialog is in two hosts. With an id in both the selector bar
    // and a floater, order A answers with the bar and order B with the floater. Order C does not
    // ask the selector hosts, and order D goes straight to the docked container. The || stops at
    // the first hit, so later attempts cannot overwrite host.
    switch (order) {
    case kOrderA:
        found = trySelectorFloater() || trySelectorBar() || tryFloaters();
        break;
    case kOrderB:
        found = trySelectorFloater() || tryFloaters() || trySelectorBar();
        break;
    case kOrderC:
        found = tryFloaters();
        break;
    case kOrderD:
        break;
    }
    // The whole record is replaced, which also clears whatever a failed attempt left in it.
    if (!found) host = Host{kInDocked, bar_.Container(), nullptr};
    return host;
}

// The index is also the offset of the floater's menu command from kFloaterCommandFirst. It shifts
// when an earlier floater leaves the list, which is why the methods that erase from floaters_
// rebuild the menus afterwards. A frame that is not listed gives -1.
int CQFMultiDlgContainer::FloaterIndex(const CQFDlgContFloatFrmBase* frame) const {
    for (size_t i = 0; i < floaters_.size(); ++i)
        if (floaters_[i] == frame) return static_cast<int>(i);
    return -1;
}

// --- Order A

int CQFMultiDlgContainer::GetTitleIdOfWnd(CWnd* window) {
    Host h = FindHost(kOrderA, window);
    // This is the pattern for the order A methods: the selector bar has its own calls, the docked
    // case goes through bar_ even though a container is known, and both kinds of floater share the
    // container call.
    if (h.kind == kInSelectorBar) return selectorBar_->GetDialogTitleId(window);
    if (h.kind == kInDocked) return bar_.GetTitleIdOfWnd(window);
    return h.container->GetTitleIdOfWnd(window);
}

bool CQFMultiDlgContainer::SetTitleIdOfWnd(CWnd* window, int titleId) {
    Host h = FindHost(kOrderA, window);
    if (h.kind == kInSelectorBar) return selectorBar_->SetDialogTitleId(window, titleId);
    if (h.kind == kInDocked) return bar_.SetTitleIdOfWnd(window, titleId);
    return h.container->SetTitleIdOfWnd(window, titleId);
}

bool CQFMultiDlgContainer::RemoveDialog(CWnd* window) {
    // Without this check a null window would match no host and be passed on to the docked bar.
    if (!window) return false;
    Host h = FindHost(kOrderA, window);
    switch (h.kind) {
    case kInSelectorBar:
        return selectorBar_->RemoveDialog(window);
    case kInDocked:
        return bar_.RemoveDialog(window);
    case kInSelectorFloater:
        return h.container->RemoveDialog(window);
    default:
        break;
    }
    if (!h.container->RemoveDialog(window)) return false;
    // An emptied floater is hidden and stays in floaters_. PlaceInFloater can fill it again,
    // because TakesGroup accepts any group value for a container without pages.
    if (h.container->HasVisibleContent())
        h.frame->UpdateLayout(false);
    else
        h.frame->ShowWindow(SW_HIDE);
    return true;
}

bool CQFMultiDlgContainer::DeleteDialog(CWnd* window) {
    Host h = FindHost(kOrderA, window);
    // Elsewhere deleting a page is removing it; only a floater goes with its last dialog.
    if (!window || h.kind != kInFloater) return RemoveDialog(window);
    // On failure the floater stays as it is. The cast below holds since kInFloater hosts come from
    // floaters_ alone.
    if (!h.container->DeleteDialog(window)) return false;
    auto* frame = static_cast<CQFDlgContFloatFrame*>(h.frame);
    if (h.container->HasVisibleContent())
        frame->UpdateLayout(false);
    else
        DeleteFloaterLater(frame);
    return true;
}

// A frame that is not in floaters_ is ignored, so a second call for the same frame cannot queue it
// for deletion twice.
void CQFMultiDlgContainer::DeleteFloaterLater(CQFDlgContFloatFrame* frame) {
    auto it = std::find(floaters_.begin(), floaters_.end(), frame);
    if (it == floaters_.end()) return;
    // The frame leaves the list at once although its deletion waits. RestoreArrangement counts on
    // this: it calls here in a loop until floaters_ has shrunk to the wanted size.
    floaters_.erase(it);
    // The groups keep plain pointers to floaters, and one left here would dangle after the
    // deferred delete.
    for (auto& [key, group] : groups_)
        std::erase(group.floaters, frame);
    // Hiding takes the frame off the screen for the time until the queued delete runs.
    if (Has(frame)) frame->ShowWindow(SW_HIDE);
    // The floater may be the window whose message is being handled: it goes once that returns.
    bar_.QueueDelete(new DeferredFloaterDelete(frame));
    RebuildMenus();
}

bool CQFMultiDlgContainer::ExpandDialogByWnd(CWnd* window, bool expand) {
    Host h = FindHost(kOrderA, window);
    // The selector bar has no collapsed state to set, so a request to collapse reports success
    // without doing anything, while a request to expand shows and opens the dialog.
    if (h.kind == kInSelectorBar) return expand ? selectorBar_->ShowAndOpenDialog(window, true) : true;
    if (h.kind == kInDocked) return bar_.ExpandDialogByWnd(window, expand);
    return h.container->ExpandDialogByWnd(window, expand);
}

bool CQFMultiDlgContainer::ExpandDialog(int id, bool expand) {
    Host h = FindHost(kOrderA, id);
    if (h.kind == kInSelectorBar) return expand ? selectorBar_->ShowAndOpenDialog(id, true) : true;
    if (h.kind == kInDocked) return bar_.ExpandDialog(id, expand);
    return h.container->ExpandDialog(id, expand);
}

bool CQFMultiDlgContainer::OpenDialog(int id) {
    Host h = FindHost(kOrderA, id);
    if (h.kind == kInSelectorBar) return selectorBar_->ActivateDialog(id);
    if (h.kind == kInDocked) return bar_.OpenDialog(id);
    return h.container->OpenDialog(id);
}

bool CQFMultiDlgContainer::OpenDialogByWnd(CWnd* window) {
    Host h = FindHost(kOrderA, window);
    if (h.kind == kInSelectorBar) return selectorBar_->ActivateDialog(window);
    if (h.kind == kInDocked) return bar_.OpenDialogByWnd(window);
    return h.container->OpenDialogByWnd(window);
}

namespace {

// A floater one of whose dialogs was shown comes back unless the user closed it; a floater of a
// group waits for its group's choice.
void FloaterDialogShown(CQFMultiDlgContainer& owner, CQFDlgContFloatFrmBase* base, bool show) {
    auto* frame = dynamic_cast<CQFDlgContFloatFrame*>(base);
    if (!frame) return;
    if (show) {
        frame->ClearHiddenByUser();
        // The scan covers every group, and once a match is found the || skips the remaining
        // searches. A grouped frame still loses its hidden-by-user mark above; what it does not
        // get is the request to show.
        bool grouped = false;
        for (auto& [key, group] : owner.Groups())
            grouped = grouped ||
                      std::find(group.floaters.begin(), group.floaters.end(), frame) != group.floaters.end();
        if (!grouped) frame->RequestShow(&owner);
    }
    // The layout is redone after a hide as well, since the remaining pages have to share the room.
    frame->UpdateLayout(false);
}

} // namespace

bool CQFMultiDlgContainer::ShowDialogByWnd(CWnd* window, bool show) {
    Host h = FindHost(kOrderA, window);
    if (h.kind == kInSelectorBar) return selectorBar_->ShowDialog(window, show);
    if (h.kind == kInDocked) return bar_.ShowDialogByWnd(window, show);
    // The frame is touched after the container has accepted the change. Dialogs in the selector
    // floater get the page change alone, as FloaterDialogShown deals with ordinary floaters.
    if (!h.container->ShowDialogByWnd(window, show)) return false;
    if (h.kind == kInFloater) FloaterDialogShown(*this, h.frame, show);
    return true;
}

bool CQFMultiDlgContainer::ShowDialog(int id, bool show) {
    Host h = FindHost(kOrderA, id);
    if (h.kind == kInSelectorBar) return selectorBar_->ShowDialog(id, show);
    if (h.kind == kInDocked) return bar_.ShowDialog(id, show);
    if (!h.container->ShowDialog(id, show)) return false;
    if (h.kind == kInFloater) FloaterDialogShown(*this, h.frame, show);
    return true;
}

bool CQFMultiDlgContainer::IsDialogOnScreenByWnd(CWnd* window) {
    Host h = FindHost(kOrderA, window);
    if (h.kind == kInSelectorBar) return selectorBar_->IsDialogShown(window);
    // A page can be marked shown inside a host that is itself hidden, so host and page are both
    // asked. The floaters do the same below with the frame, and the true passed there makes a
    // collapsed page count as on screen.
    if (h.kind == kInDocked) return bar_.IsBarVisible() && bar_.IsDialogOnScreenByWnd(window);
    return h.frame->IsWindowVisible() && h.container->IsDialogShownByWnd(window, true);
}

bool CQFMultiDlgContainer::IsDialogOnScreen(int id) {
    Host h = FindHost(kOrderA, id);
    if (h.kind == kInSelectorBar) return selectorBar_->IsDialogShown(id);
    if (h.kind == kInDocked) return bar_.IsBarVisible() && bar_.IsDialogOnScreen(id);
    return h.frame->IsWindowVisible() && h.container->IsDialogShown(id, true);
}

// --- Order B

bool CQFMultiDlgContainer::ReplaceDialogWnd(CWnd* oldWindow, CWnd* newWindow) {
    Host h = FindHost(kOrderB, oldWindow);
    if (h.kind == kInSelectorBar) return selectorBar_->ReplaceDialogWindow(oldWindow, newWindow);
    if (h.kind == kInDocked) return bar_.ReplaceDialogWnd(oldWindow, newWindow);
    return h.container->ReplaceDialogWnd(oldWindow, newWindow);
}

bool CQFMultiDlgContainer::SetDialogFlagsByWnd(CWnd* window, uint32_t mask, uint32_t bits) {
    Host h = FindHost(kOrderB, window);
    // The selector bar is given bits already cut down to the mask: mask 0x3 with bits 0x6 passes
    // 0x2. The docked bar and the floater containers receive bits as they came, together with the
    // mask.
    if (h.kind == kInSelectorBar) return selectorBar_->ModifyDialogFlags(window, mask, bits & mask);
    if (h.kind == kInDocked) return bar_.SetDialogFlagsByWnd(window, mask, bits);
    return h.container->SetDialogFlagsByWnd(window, mask, bits);
}

bool CQFMultiDlgContainer::SetDialogFlags(int id, uint32_t mask, uint32_t bits) {
    Host h = FindHost(kOrderB, id);
    if (h.kind == kInSelectorBar) return selectorBar_->ModifyDialogFlags(id, mask, bits & mask);
    if (h.kind == kInDocked) return bar_.SetDialogFlags(id, mask, bits);
    return h.container->SetDialogFlags(id, mask, bits);
}

uint32_t CQFMultiDlgContainer::GetDialogFlagsByWnd(CWnd* window) {
    Host h = FindHost(kOrderB, window);
    if (h.kind == kInSelectorBar) return static_cast<uint32_t>(selectorBar_->GetDialogFlags(window));
    if (h.kind == kInDocked) return bar_.GetDialogFlagsByWnd(window);
    return h.container->GetDialogFlagsByWnd(window);
}

// --- Order C: floaters, then the docked container

int CQFMultiDlgContainer::IndexOfWnd(CWnd* window) {
    // The index counts within the host that was found, so equal numbers can mean pages of
    // different containers. The order C methods use the container without a check and therefore
    // need the docked bar to have its container.
    return FindHost(kOrderC, window).container->IndexOfWnd(window);
}

int CQFMultiDlgContainer::IndexOfId(int id) {
    return FindHost(kOrderC, id).container->IndexOfId(id);
}

int CQFMultiDlgContainer::GetIdOfWnd(CWnd* window) {
    return FindHost(kOrderC, window).container->GetIdOfWnd(window);
}

bool CQFMultiDlgContainer::IsDialogShownByWnd(CWnd* window, bool evenCollapsed) {
    return FindHost(kOrderC, window).container->IsDialogShownByWnd(window, evenCollapsed);
}

bool CQFMultiDlgContainer::IsDialogShown(int id, bool evenCollapsed) {
    return FindHost(kOrderC, id).container->IsDialogShown(id, evenCollapsed);
}

void CQFMultiDlgContainer::SetDialogHeightByWnd(CWnd* window, int height) {
    FindHost(kOrderC, window).container->SetDialogHeightByWnd(window, height);
}

void CQFMultiDlgContainer::SetDialogHeight(int id, int height) {
    FindHost(kOrderC, id).container->SetDialogHeight(id, height);
}

int CQFMultiDlgContainer::GetMinHeightByWnd(CWnd* window) {
    return FindHost(kOrderC, window).container->GetMinHeightByWnd(window);
}

int CQFMultiDlgContainer::GetMinHeight(int id) {
    return FindHost(kOrderC, id).container->GetMinHeight(id);
}

// Dialogs in the selector bar and the selector floater are not visited. The callback must not add
// or remove floaters, since that would invalidate the loop over floaters_.
void CQFMultiDlgContainer::EnumDialogsWithTitle(int titleId, CQFDialogEnumIF* callback) {
    for (CQFDlgContFloatFrame* frame : floaters_)
        frame->Container().EnumDialogsWithTitle(titleId, callback);
    bar_.EnumDialogsWithTitle(titleId, callback);
}

// --- Operations of the whole

void CQFMultiDlgContainer::EnableLayout(bool enable) {
    bar_.EnableLayout(enable);
    if (selectorBar_) selectorBar_->LockLayout(enable);
}

void CQFMultiDlgContainer::SetDropTargetMode(int mode) {
    bar_.SetDropTargetMode(mode);
    // Mode 2 is the one in which pages can be floated out, so it also wires this object up as
    // float handler and selector bar owner. Leaving mode 2 does not take these links away.
    // NewFloater sets the same mode and handler on each frame it makes.
    if (mode != 2) return;
    bar_.SetFloatHandler(this);
    if (selectorBar_) selectorBar_->SetOwner(this);
}

// Creates a frame that is ready to receive pages but does not add it to floaters_. The caller owns
// the result and has to list it, start its drag or destroy it. Null means the window could not be
// created, and the object is already deleted then.
CQFDlgContFloatFrame* CQFMultiDlgContainer::NewFloater(const RECT& rect, bool visible) {
    auto* frame = new CQFDlgContFloatFrame;
    // The rectangle is meant for the content, so the frame is made larger by its border and
    // caption. With a small caption of 20 pixels, a rectangle from (0, 0) to (200, 300) becomes
    // one to (210, 330).
    const RECT r{rect.left, rect.top, rect.right + 10, rect.bottom + ::GetSystemMetrics(SM_CYSMCAPTION) + 10};
    if (!frame->Create(bar_.GetParent() ? bar_.GetParent() : frame_, this, r, visible)) {
        DestroyFloater(frame);
        return nullptr;
    }
    frame->Container().SetDropTargetMode(2);
    frame->Container().SetFloatHandler(this);
    return frame;
}

void CQFMultiDlgContainer::FloatDialog(CWnd* window, int id, uint32_t flags, int x, int y, int width,
                                       int height, int titleId, CWnd*, void*) {
    // The floater is centred on x and ends 10 pixels above y, so it does not cover the pointer.
    // For x 400, y 300 and a size of 200 by 150 that is (300, 140) to (500, 290). The right edge
    // is left plus width, which keeps an odd width exact: 201 gives 300 to 501.
    const RECT rect{x - width / 2, y - 10 - height, x - width / 2 + width, y - 10};
    CQFDlgContFloatFrame* frame = NewFloater(rect);
    if (!frame) return;
    // The frame is not in floaters_ yet, so a refused dialog needs no more than destroying it.
    if (!frame->Container().AddDialog(id, window, flags, nullptr, titleId)) {
        DestroyFloater(frame);
        return;
    }
    frame->UpdateLayout(false);
    // The frame is listed before its drag starts. Should AddFloater be called for it later, that
    // call finds it through FloaterIndex and does nothing.
    floaters_.push_back(frame);
    RebuildMenus();
    frame->StartDrag(x, y, false, 0, true);
}

// --- Adding

CQFDialogAddHooks* CQFMultiDlgContainer::AddHooks() const {
    // The hooks are sought on the window that hosts the bar, with frame_ standing in while the bar
    // has no window or no parent. A parent that does not implement the hooks gives null, and
    // Hooked then adds without asking.
    CWnd* parent = bar_.m_hWnd ? bar_.GetParent() : frame_;
    if (!parent) parent = frame_;
    return dynamic_cast<CQFDialogAddHooks*>(parent);
}

// Wraps an add between its hooks. The arguments are a copy that the before-hook may change, and
// add is called with the changed values. A before-hook that returns false cancels the add, and a
// failed add gets no after-hook.
bool CQFMultiDlgContainer::Hooked(Hook hook, QFDialogAddArgs args,
                                  const std::function<bool(const QFDialogAddArgs&)>& add) {
    CQFDialogAddHooks* hooks = AddHooks();
    if (hooks) {
        const bool go = hook == kHookAdd     ? hooks->BeforeAddDialog(&args)
                        : hook == kHookAsTab ? hooks->BeforeAddDialogAsTab(&args)
                                             : hooks->BeforeInsertDialog(&args);
        if (!go) {
            // The factory belongs to the add, done or not.
            if (args.factory) args.factory->Release();
            return false;
        }
    }
    if (!add(args)) return false;
    // The factory is gone by now: the add released it.
    args.factory = nullptr;
    if (hooks) hooks->AfterAddDialog(args);
    return true;
}

bool CQFMultiDlgContainer::AddDialog(int id, CWnd* window, uint32_t flags, void* placement, int titleId) {
    return AddDialogEx(nullptr, id, window, flags, placement, titleId);
}

bool CQFMultiDlgContainer::AddDialogEx(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags,
                                       void* placement, int titleId) {
    QFDialogAddArgs args;
    args.factory = factory, args.id = id, args.window = window, args.flags = flags;
    args.placement = placement, args.titleId = titleId;
    // The lambda reads everything from a and not from the outer parameters, as a before-hook may
    // have replaced any of them. The insert and tab variants follow the same rule.
    return Hooked(kHookAdd, args, [this](const QFDialogAddArgs& a) {
        return Place(a.factory, a.id, a.window, a.flags, PlacementOf(a.placement), a.titleId);
    });
}

bool CQFMultiDlgContainer::InsertDialog(int position, int id, CWnd* window, uint32_t flags, void* placement,
                                        int titleId) {
    return InsertDialogEx(nullptr, position, id, window, flags, placement, titleId);
}

bool CQFMultiDlgContainer::InsertDialogEx(CQFDialogFactoryIF* factory, int position, int id, CWnd* window,
                                          uint32_t flags, void* placement, int titleId) {
    QFDialogAddArgs args;
    args.factory = factory, args.position = position, args.id = id, args.window = window;
    args.flags = flags, args.placement = placement, args.titleId = titleId;
    return Hooked(kHookInsert, args, [this](const QFDialogAddArgs& a) {
        // An insert goes by position in the docked container, so the window is made here with the
        // docked bar as parent. The factory is finished at this point, which is why ShowExisting
        // below gets null for it.
        CWnd* made = a.window;
        if (a.factory) {
            made = a.factory->Create(a.window, &bar_);
            a.factory->Release();
        }
        // A dialog that already sits in one of the searched hosts is shown where it is, and the
        // requested position is ignored.
        if (ShowExisting(nullptr, a.id, made, a.flags)) return true;
        return bar_.InsertDialog(a.position, a.id, made, a.flags, a.placement, a.titleId);
    });
}

bool CQFMultiDlgContainer::AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags, void* placement,
                                          int titleId) {
    return AddDialogAsTabEx(nullptr, anchorId, id, window, flags, placement, titleId);
}

bool CQFMultiDlgContainer::AddDialogAsTabEx(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* window,
                                            uint32_t flags, void* placement, int titleId) {
    QFDialogAddArgs args;
    args.factory = factory, args.anchorId = anchorId, args.id = id, args.window = window;
    args.flags = flags, args.placement = placement, args.titleId = titleId;
    return Hooked(kHookAsTab, args, [this](const QFDialogAddArgs& a) {
        return PlaceAsTab(a.factory, a.anchorId, a.id, a.window, a.flags, a.placement, a.titleId);
    });
}

// Tries to put the dialog next to its anchor, wherever the anchor lives: floaters first, then the
// selector bar, the selector floater and the docked container. A host that refuses lets the search
// go on to the next one.
bool CQFMultiDlgContainer::PlaceAsTab(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* window,
                                      uint32_t flags, void* placement, int titleId) {
    if (ShowExisting(nullptr, id, window, flags)) {
        // ShowExisting was given no factory and so could not release it. The release has to happen
        // here to keep the rule that an add uses the factory up.
        if (factory) factory->Release();
        return true;
    }
    if (CQFDlgContFloatFrame* frame = FloaterHolding(anchorId)) {
        // The start-collapsed flag is dropped for floaters, here and in PlaceInFloater. The other
        // hosts get the flags unchanged.
        if (frame->Container().AddDialogAsTabEx(factory, anchorId, id, window,
                                                flags & ~qfpage::kStartCollapsed, placement, titleId)) {
            frame->UpdateLayout(false);
            return true;
        }
    }
    if (SelectorBarHolds(selectorBar_, anchorId)) {
        const bool added =
            factory ? selectorBar_->AddDialogAsTabFromFactory(factory, anchorId, id, window, flags, titleId)
                    : selectorBar_->AddDialogAsTab(anchorId, id, window, flags, titleId);
        if (added) return true;
    }
    if (selectorFloater_)
        if (CQFDialogContainer* container = selectorFloater_->FindContainer(anchorId))
            if (container->AddDialogAsTabEx(factory, anchorId, id, window, flags, placement, titleId))
                return true;
    if (bar_.IndexOfId(anchorId) >= 0 &&
        bar_.AddDialogAsTabEx(factory, anchorId, id, window, flags, placement, titleId))
        return true;
    // With no anchor to join, the dialog becomes a page of its own in the host that the placement
    // asks for.
    if (Place(factory, id, window, flags, PlacementOf(placement), titleId)) return true;
    return false;
}

// Keeps a dialog id from being added twice: if the selector bar, the docked container or a floater
// has it, that page is shown. False can mean that the id is not there or that showing it failed.
// The selector floater is not searched.
bool CQFMultiDlgContainer::ShowExisting(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags) {
    CQFDlgContFloatFrame* floater = nullptr;
    const bool inSelectorBar = SelectorBarHolds(selectorBar_, id);
    // The hosts are asked one after another and at most one of the three is set, so the code below
    // acts on a single host.
    const bool inDocked = !inSelectorBar && bar_.IndexOfId(id) >= 0;
    if (!inSelectorBar && !inDocked) floater = FloaterHolding(id);
    if (!inSelectorBar && !inDocked && !floater) return false;
    if (factory) {
        factory->Create(window, selectorBar_ ? selectorBar_->GetBarWnd() : &bar_);
        // The factory is used up on this path too, so Place can return right after a true result.
        factory->Release();
    }
    if (inSelectorBar) return selectorBar_->ShowDialog(id, true);
    if (inDocked) return bar_.ShowDialog(id, true);
    const bool shown = floater->Container().ShowDialog(id, true);
    // The floater is brought back when the main window is on screen and the floater's shown flag
    // is set while its window is hidden. With the flag clear it stays hidden, although its page is
    // now marked shown.
    if (frame_ && Has(frame_) && frame_->IsWindowVisible() && floater->IsShownFlag() &&
        !floater->IsWindowVisible())
        floater->RequestShow(this);
    floater->UpdateLayout(false);
    return shown;
}

bool CQFMultiDlgContainer::Place(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags,
                                 int placement, int titleId) {
    // These two placements are handled before ShowExisting, so the same id sitting in another host
    // does not divert the dialog there.
    if (placement == kSelectorFloater || placement == kSubProperty)
        return PlaceInSelectorFloater(factory, id, window, flags, placement, titleId);
    // With the option off, the request is refused without looking for the dialog. With it on, an
    // existing dialog is shown, and one that is not there ends in the false of the switch below.
    if (placement == kExistingOnly) {
        const int32_t option = kOptionExistingOnly;
        if (!HasAppOption(&option)) return false;
    }
    if (ShowExisting(factory, id, window, flags)) return true;
    switch (placement) {
    case kFloater:
        return PlaceInFloater(id, window, flags, titleId, factory);
    case kSelectorBar:
        // Without a selector bar the dialog falls through to the docked bar after the switch, as
        // it also does for kDocked and for any value not named here.
        if (!selectorBar_) break;
        if (factory)
            selectorBar_->AddDialogFromFactory(factory, id, window, flags, titleId);
        else
            selectorBar_->AddDialog(id, window, flags, titleId);
        return true;
    case kExistingOnly:
        return false;
    default:
        break;
    }
    return bar_.AddDialogEx(factory, id, window, flags, nullptr, titleId);
}

// Uses the first floater whose pages agree with the dialog's group value, makes a new one if none
// fits, and falls back to the docked bar when neither works.
bool CQFMultiDlgContainer::PlaceInFloater(int id, CWnd* window, uint32_t flags, int titleId,
                                          CQFDialogFactoryIF* factory) {
    const int value = GroupValueOf(id);
    CQFDlgContFloatFrame* frame = nullptr;
    for (CQFDlgContFloatFrame* f : floaters_)
        if (TakesGroup(f->Container(), value)) {
            frame = f;
            break;
        }
    // Tells a frame made here from one that was already listed. A new frame joins floaters_ after
    // it has its dialog and is destroyed if the dialog is refused; an existing one must be left
    // alone in that case.
    bool made = false;
    if (!frame && frame_) {
        CRect client;
        frame_->GetClientRect(&client);
        frame_->ClientToScreen(&client);
        // The new floater takes the middle three fifths of the main window. A client area of 1000
        // by 800 at screen position (100, 50) gives dx 200 and dy 160, so the rectangle runs from
        // (300, 210) to (900, 690) before NewFloater adds its border.
        const int dx = client.Width() / 5, dy = client.Height() / 5;
        frame = NewFloater(CRect(client.left + dx, client.top + dy, client.right - dx, client.bottom - dy));
        made = frame != nullptr;
    }
    if (frame && frame->Container().AddDialogEx(factory, id, window, flags & ~qfpage::kStartCollapsed,
                                                nullptr, titleId)) {
        frame->UpdateLayout(false);
        if (made) {
            floaters_.push_back(frame);
            RebuildMenus();
        }
        return true;
    }
    if (made) DestroyFloater(frame);
    return bar_.AddDialogEx(factory, id, window, flags, nullptr, titleId);
}

bool CQFMultiDlgContainer::PlaceInSelectorFloater(CQFDialogFactoryIF* factory, int id, CWnd* window,
                                                  uint32_t flags, int placement, int titleId) {
    // The selector floater is made on first use and then shared by later dialogs. The member is
    // set after Create has succeeded, so a failed attempt leaves null and the next call tries
    // again.
    if (selectorFloater_) {
        selectorFloater_->ShowSelectorFloaters();
    } else {
        auto* floater = new CQFDialogSelectorFloater(this);
        CWnd* parent = bar_.GetParent() ? bar_.GetParent() : frame_;
        if (!floater->Create(parent, this)) {
            delete floater;
            if (factory) factory->Release();
            return false;
        }
        selectorFloater_ = floater;
    }
    if (factory) {
        // The container's AddDialog takes a finished window and no factory, so the window is made
        // first. The window passed in goes to the factory, and from here on the name stands for
        // the new one.
        window = factory->Create(window, selectorFloater_);
        factory->Release();
    }
    // Of the two placements that lead here, kSelectorFloater uses the floater's own container and
    // kSubProperty the one of its sub-property part.
    CQFDialogContainer& container = placement == kSelectorFloater ? selectorFloater_->Container()
                                                                  : selectorFloater_->SubProp().Container();
    if (!container.AddDialog(id, window, flags, nullptr, titleId)) return false;
    selectorFloater_->OnDialogAdded(placement, window, titleId);
    return true;
}

// --- Groups and toolbar configurations

QFFloaterGroup* CQFMultiDlgContainer::GroupOf(const CQFDlgContFloatFrmBase* frame, int* key) {
    // SetDialogGroupKey keeps a frame in one group at most, so the first hit is the only one. The
    // key is written when a group is found and otherwise left as it was.
    for (auto& [k, group] : groups_)
        if (std::find(group.floaters.begin(), group.floaters.end(), frame) != group.floaters.end()) {
            if (key) *key = k;
            return &group;
        }
    return nullptr;
}

bool CQFMultiDlgContainer::SetDialogGroupKey(int id, int key) {
    if (CQFDlgContFloatFrame* frame = FloaterHolding(id)) {
        // The key applies to the whole floater, with every dialog in it. Leaving all groups before
        // joining the new one keeps the rule that a floater has a single group; if it stayed in
        // two, each could hide or show it against the other.
        for (auto& [k, group] : groups_)
            std::erase(group.floaters, frame);
        groups_[key].floaters.push_back(frame);
        return true;
    }
    return bar_.SetDialogGroupKey(id, key);
}

bool CQFMultiDlgContainer::SetGroupAccordion(int key, bool accordion) {
    auto it = groups_.find(key);
    if (it == groups_.end()) return bar_.SetGroupAccordion(key, accordion);
    // Both values hide the visible floaters of the group. An unknown key is passed on to the
    // docked bar, as groups_ has entries for floaters alone.
    it->second.flag = accordion ? 1 : 0;
    for (CQFDlgContFloatFrame* frame : it->second.floaters)
        if (Has(frame) && frame->IsWindowVisible()) frame->ShowWindow(SW_HIDE);
    return true;
}

bool CQFMultiDlgContainer::ShowDialogAtCommand(int id, UINT commandId, bool show) {
    CQFDlgContFloatFrame* frame = FloaterHolding(id);
    if (!frame) return false;
    frame->ShowForCommand(commandId, show);
    if (show)
        HideOtherFramesOfGroup(frame);
    else if (QFFloaterGroup* group = GroupOf(frame))
        group->entries[configuration_] = 0;
    return true;
}

// Keeps one member of a group open at a time and records which one for the current configuration.
// A frame without a group has no rivals, so nothing happens.
void CQFMultiDlgContainer::HideOtherFramesOfGroup(CQFDlgContFloatFrmBase* frame) {
    QFFloaterGroup* group = GroupOf(frame);
    if (!group) return;
    for (CQFDlgContFloatFrame* other : group->floaters)
        if (other != frame && Has(other) && other->IsWindowVisible()) other->ShowWindow(SW_HIDE);
    // The configuration remembers the group's open member by its first dialog.
    auto* floater = static_cast<CQFDlgContFloatFrame*>(frame);
    // The cast above holds because GroupOf found the frame in a list of CQFDlgContFloatFrame. For
    // a tab group the id of the first tab is stored, and an empty floater leaves the previous
    // entry in place.
    if (!floater->Container().m_pages.empty()) {
        const QFPageRecord& first = floater->Container().m_pages.front();
        group->entries[configuration_] = first.tabs.empty() ? first.id : first.tabs.front().id;
    }
}

void CQFMultiDlgContainer::ApplyConfiguration(int configuration) {
    for (auto& [key, group] : groups_) {
        // A lookup with find, not with the index operator: that would insert a 0 for an unknown
        // configuration, and 0 means that the group is to be closed.
        auto entry = group.entries.find(configuration);
        if (entry == group.entries.end()) continue;
        const int id = entry->second;
        if (id == 0) {
            for (CQFDlgContFloatFrame* frame : group.floaters)
                if (Has(frame) && frame->IsWindowVisible()) frame->ShowWindow(SW_HIDE);
            continue;
        }
        CQFDlgContFloatFrame* chosen = nullptr;
        for (CQFDlgContFloatFrame* frame : group.floaters)
            if (Holds(frame->Container(), id)) chosen = chosen ? chosen : frame;
        // The remembered dialog may be gone, and then the first floater whose front page has the
        // same group value stands in. For a stored 0x00030065 a floater starting with 0x00030070
        // qualifies, as both have group value 3.
        if (!chosen)
            for (CQFDlgContFloatFrame* frame : group.floaters)
                if (!chosen && !frame->Container().m_pages.empty() &&
                    GroupValueOf(frame->Container().m_pages.front().id) == GroupValueOf(id))
                    chosen = frame;
        // A frame that is already visible keeps its place instead of being moved next to its
        // button again.
        if (!chosen || !Has(chosen) || chosen->IsWindowVisible()) continue;
        chosen->ShowNextToButton(this);
        // The remembered id is kept even when another floater stood in, so the original dialog is
        // chosen again once it is back.
        group.entries[configuration_] = id;
    }
}

bool CQFMultiDlgContainer::OnToolbarSetupChanged(int configuration) {
    // This has to come first, since ApplyConfiguration records its choice under configuration_ and
    // would otherwise write to the previous configuration.
    configuration_ = configuration;
    ApplyConfiguration(configuration);
    bool shown = true;
    if (CQFToolBarManager* manager = Manager()) {
        const uint32_t id = static_cast<uint32_t>(bar_.m_nBarId);
        // A bar the manager does not know counts as shown, so visibility is then decided by the
        // content alone.
        shown = !manager->FindToolbar(id) || manager->IsBarVisible(id);
    }
    // The docked pages shown follow the mode of the configuration.
    if (CQFToolBarManager* manager = Manager())
        if (bar_.Container()) bar_.Container()->SetMode(manager->GetMode());
    RebuildMenus();
    // The content is asked after SetMode, because the mode decides which pages are shown. The
    // result is true when the bar's visibility was changed, and false when it already fitted or
    // the bar has no window.
    const bool wanted = shown && bar_.Container() && bar_.Container()->HasVisibleContent();
    if (!Has(&bar_) || bar_.IsBarVisible() == wanted) return false;
    bar_.ShowBar(wanted);
    return true;
}

// --- User chunks

bool ParseFloaterGroupsChunk(size_t size, const uint8_t* bytes, std::map<int, std::map<int, int>>* groups) {
    // The eight bytes are the two header words. A chunk of just that length is valid and gives an
    // empty map.
    if (!bytes || size < 8 || !groups) return false;
    size_t at = 0;
    // Reads the next word and moves on without checking the length, so each use must be covered by
    // a size check made before it.
    auto word = [&]() {
        const int32_t v = ReadChunkInt32(bytes + at);
        at += 4;
        return v;
    };
    if (word() != CQFMultiDlgContainer::kChunkVersion) return false;
    if (word() != CQFMultiDlgContainer::kChunkHeaderSize) return false;
    // Records are gathered in a local map and handed over at the end, so a chunk that breaks off
    // half way leaves the caller's map as it was.
    std::map<int, std::map<int, int>> read;
    while (at < size) {
        // A record is its key and count, then count pairs; anything short of that is an error.
        if (size - at < 8) return false;
        const int key = word();
        const int32_t count = word();
        // The count is compared with what the remaining bytes can hold. In a chunk of 32 bytes the
        // first record's pairs start at 16, so (32 - 16) / 8 allows two. Dividing the rest avoids
        // count * 8, which a huge count could overflow.
        if (count < 0 || static_cast<size_t>(count) > (size - at) / 8) return false;
        // A key that occurs twice adds to the same entries, and for a repeated configuration the
        // later pair wins.
        std::map<int, int>& entries = read[key];
        for (int32_t i = 0; i < count; ++i) {
            // The configuration is read in a statement of its own. In a single assignment the
            // right side would be evaluated first and the two words would change places.
            const int configuration = word();
            entries[configuration] = word();
        }
    }
    *groups = std::move(read);
    return true;
}

bool CQFMultiDlgContainer::ReadGroupsChunk(size_t size, const uint8_t* bytes) {
    std::map<int, std::map<int, int>> read;
    if (!ParseFloaterGroupsChunk(size, bytes, &read)) return false;
    bool current = false;
    for (auto& [key, entries] : read) {
        // The chunk is merged into groups_: entries it does not name stay. A group may be created
        // here without floaters, and they join later through SetDialogGroupKey.
        QFFloaterGroup& group = groups_[key];
        for (auto& [configuration, id] : entries) {
            group.entries[configuration] = id;
            current = current || configuration == configuration_;
        }
    }
    // Applied once after all groups are merged, and just when the chunk said something about the
    // current configuration. Otherwise the floaters on screen stay as they are.
    if (current) ApplyConfiguration(configuration_);
    return true;
}

// The layout has to match ParseFloaterGroupsChunk word for word: two header words, then for each
// group its key, its count and that many pairs. One group with two entries takes 8 + 8 + 16 = 32
// bytes.
void CQFMultiDlgContainer::WriteGroupsChunk(std::vector<uint8_t>* buffer) {
    WriteChunkInt32(buffer, kChunkVersion);
    WriteChunkInt32(buffer, kChunkHeaderSize);
    for (auto& [key, group] : groups_) {
        // Groups that remember nothing are left out. A group without floaters is still written if
        // it has entries, so its choices outlast the floaters.
        if (group.entries.empty()) continue;
        WriteChunkInt32(buffer, key);
        WriteChunkInt32(buffer, static_cast<int32_t>(group.entries.size()));
        for (auto& [configuration, id] : group.entries) {
            WriteChunkInt32(buffer, configuration);
            WriteChunkInt32(buffer, id);
        }
    }
}

bool CQFMultiDlgContainer::SaveChunk(intptr_t group, int32_t id, std::vector<uint8_t>* buffer) {
    if (group != kChunkGroup || !buffer) return false;
    if (id == kSelectorChunk) return selectorBar_ && selectorBar_->SaveState(buffer);
    if (id != kGroupsChunk) return false;
    // Checked before anything is written, so that a false result leaves the buffer without a lone
    // header.
    const bool any =
        std::any_of(groups_.begin(), groups_.end(), [](const auto& g) { return !g.second.entries.empty(); });
    if (!any) return false;
    WriteGroupsChunk(buffer);
    return true;
}

bool CQFMultiDlgContainer::RestoreChunk(intptr_t group, int32_t id, size_t size, const uint8_t* bytes) {
    if (group != kChunkGroup) return false;
    if (id == kSelectorChunk) return selectorBar_ && selectorBar_->RestoreState(size, bytes);
    if (id != kGroupsChunk) return false;
    return ReadGroupsChunk(size, bytes);
}

// --- Menus

namespace {

// Takes the popup over: it ends up attached to the item or destroyed, and the caller must not use
// it afterwards.
void FillPopupItem(HMENU menu, int position, HMENU popup, bool greyed) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_SUBMENU;
    ::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
    // The old submenu has to be fetched before the item is changed, as its handle could no longer
    // be read from the item after that.
    HMENU old = info.hSubMenu;
    // An empty popup is replaced by none at all. A popup that could not be created makes the count
    // negative and takes the same path.
    const bool empty = ::GetMenuItemCount(popup) <= 0;
    if (empty) {
        ::DestroyMenu(popup);
        popup = nullptr;
    }
    info.fMask = MIIM_SUBMENU | MIIM_STATE;
    info.hSubMenu = popup;
    info.fState = greyed ? MFS_GRAYED : MFS_ENABLED;
    ::SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
    if (old && old != popup) ::DestroyMenu(old);
}

} // namespace

void CQFMultiDlgContainer::RebuildMenus() {
    // Callers may come here at any stage, also before the frame has a window or when it has no
    // menu. Both cases end quietly.
    if (!Has(frame_)) return;
    HMENU bar = ::GetMenu(frame_->m_hWnd);
    if (!bar) return;
    bool floatersDone = false, pagesDone = false;
    auto fillFloaters = [&](HMENU menu, int position) {
        HMENU popup = ::CreatePopupMenu();
        // Each item goes in at position 0, so the latest floater is on top. The command number
        // follows the index in floaters_ and not the menu position: if floater 1 is skipped,
        // floater 2 still gets offset 2, which GetFloater expects.
        for (size_t i = 0; i < floaters_.size(); ++i) {
            CQFDlgContFloatFrame* frame = floaters_[i];
            if (!Has(frame) || !frame->Container().HasVisibleContent()) continue;
            CString text;
            frame->GetWindowText(text);
            ::InsertMenuA(popup, 0, MF_BYPOSITION | MF_STRING | (frame->IsShownFlag() ? MF_CHECKED : 0),
                          kFloaterCommandFirst + i, text);
        }
        // The item is greyed when there are no floaters at all. If floaters exist but none has
        // visible content, it stays enabled and just has no popup.
        FillPopupItem(menu, position, popup, floaters_.empty());
    };
    auto fillPages = [&](HMENU menu, int position) {
        HMENU popup = ::CreatePopupMenu();
        CQFDialogContainer* docked = bar_.Container();
        // Running backwards while inserting at position 0 leaves the items in page order. The
        // command offset is the page index that OnShowPageCommand and IsPageShown take.
        if (docked)
            for (int i = docked->GetPageCount() - 1; i >= 0; --i) {
                const QFPageRecord& page = docked->m_pages[static_cast<size_t>(i)];
                // A page taken out of the mode hides its caption bar but keeps its item, so that
                // the item can bring it back.
                if (!Has(page.header)) continue;
                CString title;
                if (page.tabs.empty()) {
                    title = PageTitle(page);
                } else {
                    // A tab group is one item that lists its tabs, so the titles A and B read
                    // "A|B".
                    for (size_t t = 0; t < page.tabs.size(); ++t) {
                        if (t) title += "|";
                        title += PageTitle(page.tabs[t]);
                    }
                }
                ::InsertMenuA(popup, 0, MF_BYPOSITION | MF_STRING | (IsPageShown(i) ? MF_CHECKED : 0),
                              kPageCommandFirst + static_cast<UINT>(i), title);
            }
        FillPopupItem(menu, position, popup, false);
    };
    // The lambda receives itself as an argument because it has no name to recurse by. It searches
    // submenus to any depth and stops once both items are filled.
    auto walk = [&](auto&& self, HMENU menu) -> void {
        const int count = ::GetMenuItemCount(menu);
        for (int i = 0; i < count && !(floatersDone && pagesDone); ++i) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_ID | MIIM_SUBMENU;
            if (!::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
            // An item is recognised by its id before its submenu is considered. It keeps that id
            // when FillPopupItem replaces the popup, so the next rebuild finds it again and the
            // walk does not enter the list it has just filled.
            if (info.wID == kFloaterMenuItem && !floatersDone) {
                fillFloaters(menu, i);
                floatersDone = true;
            } else if (info.wID == kPageMenuItem && !pagesDone) {
                fillPages(menu, i);
                pagesDone = true;
            } else if (info.hSubMenu) {
                self(self, info.hSubMenu);
            }
        }
    };
    walk(walk, bar);
}

// --- The main frame's commands

void CQFMultiDlgContainer::OnShowPageCommand(int index) {
    if (CQFDialogContainer* docked = bar_.Container()) docked->TogglePageInMode(index);
    // Toggling may have taken away the last visible page or brought back the first, so the bar has
    // to decide anew whether to show.
    bar_.UpdateVisibility(false);
}

bool CQFMultiDlgContainer::IsPageShown(int index) {
    CQFDialogContainer* docked = bar_.Container();
    return docked && docked->IsPageInMode(index);
}

CQFDlgContFloatFrame* CQFMultiDlgContainer::GetFloater(int index) {
    // An index can come from a menu command whose floater is gone by now, so one out of range
    // gives null.
    if (index < 0 || index >= static_cast<int>(floaters_.size())) return nullptr;
    return floaters_[static_cast<size_t>(index)];
}

void CQFMultiDlgContainer::EnableFloaters(bool enable) {
    for (CQFDlgContFloatFrame* frame : floaters_)
        if (Has(frame)) frame->EnableWindow(enable);
}

void CQFMultiDlgContainer::OnIdleTimer() {
    if (selectorBar_) selectorBar_->RepositionFloating();
}

void CQFMultiDlgContainer::StartSelectorFrameTimeout() {
    if (selectorBar_) selectorBar_->StartFrameTimeout();
}

// --- Entries of the selector bar that become floaters

void CQFMultiDlgContainer::FloatSelectorEntry(const RECT& rect) {
    if (!selectorBar_) return;
    // The open entry is known only until its frame closes. The frame gives its pages back on
    // closing: they are the records with the frame's caption bars, which the floater takes over.
    const int index = selectorBar_->GetCurrentGroup();
    selectorBar_->CloseFrame(false, 0, true);
    std::vector<QFPageRecord> pages;
    CString title;
    if (index < 0 || !selectorBar_->GetGroup(index, &pages, &title)) return;
    // A frame that cannot be made leaves the group in the selector bar, because RemoveGroup comes
    // after the floater has taken the pages.
    CQFDlgContFloatFrame* frame = NewFloater(rect);
    if (!frame) return;
    if (CWnd* barWnd = selectorBar_->GetBarWnd())
        frame->SetOrigin(barWnd->m_hWnd, CQFDlgContFloatFrmBase::kOriginSelectorBar);
    frame->Container().SetPages(pages);
    selectorBar_->RemoveGroup(index);
    frame->UpdateLayout(false);
    // The title is set before the menus are rebuilt, since the floater's item takes its text from
    // the window.
    if (!title.IsEmpty()) frame->SetTitle(title);
    floaters_.push_back(frame);
    RebuildMenus();
}

void CQFMultiDlgContainer::DragSelectorEntry(CQFDialogContainerSelectorBarBase* bar, int index, int x,
                                             int y) {
    if (!bar) return;
    std::vector<QFPageRecord> pages;
    CString title;
    RECT entry{};
    // The entry's pages and size are both obtained before a frame exists, so a failure leaves
    // nothing to undo.
    if (!bar->GetGroup(index, &pages, &title) || !bar->GetGroupFrameRect(index, &entry)) return;
    const int width = entry.right - entry.left, height = entry.bottom - entry.top;
    // The pointer ends up 4 pixels inside the top left corner. An entry of 220 by 400 dragged at
    // (500, 300) gives (496, 296) to (716, 696).
    const RECT rect{x - 4, y - 4, x - 4 + width, y - 4 + height};
    CQFDlgContFloatFrame* frame = NewFloater(rect);
    if (!frame) return;
    frame->Container().SetPages(pages);
    bar->RemoveGroup(index);
    frame->UpdateLayout(false);
    if (!title.IsEmpty()) frame->SetTitle(title);
    // In contrast to FloatSelectorEntry, the frame is not put into floaters_ here. AddFloater is
    // the method that can list it afterwards.
    frame->StartDrag(x, y, true, 0, true);
}

// --- The float handler

void CQFMultiDlgContainer::FloatPages(CQFDialogContainerIF* from, std::vector<QFPageRecord>& pages, int x,
                                      int y, const RECT& rect, int returnAllowed) {
    if (CQFDialogContainer* docked = bar_.Container()) ResetStatusPrompt(docked->m_hWnd);
    CQFDlgContFloatFrame* frame = NewFloater(rect);
    // The pages stay with the caller when no frame could be made. The list is cleared further
    // down, once the floater has them.
    if (!frame) return;
    // A page that was collapsed in its old container is opened, so that the dragged floater shows
    // its content.
    for (QFPageRecord& page : pages)
        page.expanded = 1;
    frame->Container().SetPages(pages);
    pages.clear();
    frame->UpdateLayout(false);
    CWnd* fromWnd = from ? from->GetContainerWnd() : nullptr;
    // The source container's window goes along with the drag as a handle, or as null if there is
    // none.
    frame->StartDrag(x, y, true, reinterpret_cast<LPARAM>(fromWnd ? fromWnd->m_hWnd : nullptr),
                     returnAllowed != 0);
}

bool CQFMultiDlgContainer::StoreExternalLayout(CQFDialogContainerIF* container, int key) {
    CQFDialogContainer* c = ContainerOf(container);
    if (!c) return false;
    auto it = std::find_if(externalLayouts_.begin(), externalLayouts_.end(),
                           [&](const QFArrangeLayout& l) { return l.key == key; });
    // The iterator returned by insert must be used, as growing the vector makes the earlier one
    // invalid. A key that exists already has its bands and header style overwritten.
    if (it == externalLayouts_.end())
        it = externalLayouts_.insert(externalLayouts_.end(), QFArrangeLayout{key, false, {}});
    it->bands = ArrangeBandsOf(c->m_pages);
    it->headerStyle = c->IsAccordion();
    return true;
}

bool CQFMultiDlgContainer::RestoreExternalLayout(CQFDialogContainerIF* container, int key) {
    CQFDialogContainer* c = ContainerOf(container);
    if (!c) return false;
    auto it = std::find_if(externalLayouts_.begin(), externalLayouts_.end(),
                           [&](const QFArrangeLayout& l) { return l.key == key; });
    // An unknown key is refused before TakePages, so the container keeps its pages untouched.
    if (it == externalLayouts_.end()) return false;
    std::vector<QFPageRecord> now;
    c->TakePages(&now);
    std::vector<QFPageRecord> ordered;
    auto firstId = [](const QFPageRecord& p) { return p.tabs.empty() ? p.id : p.tabs.front().id; };
    for (const QFArrangeBand& band : it->bands) {
        if (band.refs.empty()) continue;
        // A tab group is matched by its first tab. Each match is taken out of now, so a page
        // cannot be used twice. With a layout of 3, 1 and pages 1, 2, 3 the result is 3, 1, 2.
        // Order and expanded state are restored, while the stored heights are not applied.
        auto found = std::find_if(now.begin(), now.end(),
                                  [&](const QFPageRecord& p) { return firstId(p) == band.refs.front().id; });
        if (found == now.end()) continue;
        found->expanded = band.expanded ? 1 : 0;
        ordered.push_back(std::move(*found));
        now.erase(found);
    }
    // Pages the layout does not name keep their order after the named ones; a tab group among
    // them comes apart into its pages, and its own caption bar goes.
    for (QFPageRecord& page : now) {
        if (page.tabs.empty()) {
            ordered.push_back(std::move(page));
            continue;
        }
        for (QFPageRecord& tab : page.tabs)
            ordered.push_back(std::move(tab));
        page.tabs.clear();
        CQFDlgExpandButton::DestroyCaption(page.header);
    }
    c->SetPages(ordered);
    c->SetAccordion(it->headerStyle);
    c->RecalcLayout();
    return true;
}

// --- What the floaters ask

void CQFMultiDlgContainer::RemoveFloater(CQFDlgContFloatFrmBase* frame) {
    // The frame is dropped from the list and the groups but not deleted, unlike in
    // DeleteFloaterLater, so its lifetime is up to the caller.
    auto it = std::find(floaters_.begin(), floaters_.end(), frame);
    if (it == floaters_.end()) return;
    floaters_.erase(it);
    for (auto& [key, group] : groups_)
        std::erase(group.floaters, frame);
    RebuildMenus();
}

void CQFMultiDlgContainer::AddFloater(CQFDlgContFloatFrmBase* frame) {
    auto* floater = dynamic_cast<CQFDlgContFloatFrame*>(frame);
    // A frame of another class is ignored, and so is one that is already listed: a second entry
    // would give it two menu items and two deletes in the destructor.
    if (!floater || FloaterIndex(floater) >= 0) return;
    floaters_.push_back(floater);
    RebuildMenus();
}

void CQFMultiDlgContainer::ReturnPages(CQFDlgContFloatFrmBase* frame, std::vector<QFPageRecord>& pages,
                                       bool toSelectorBar, POINT screen) {
    // If the selector bar is wanted but does not exist, the pages go to the docked container
    // instead of being lost. The floater's title and window size go along to the selector bar, and
    // a null frame gives an empty title.
    if (toSelectorBar && selectorBar_) {
        CString title = frame ? frame->UserTitle() : CString();
        CRect window;
        if (Has(frame)) frame->GetWindowRect(&window);
        selectorBar_->AddGroupFromPages(title, pages, window.Width(), window.Height());
        pages.clear();
        return;
    }
    if (CQFDialogContainer* docked = bar_.Container()) docked->InsertDroppedPages(screen, pages);
    // The bar may have been hidden for want of content, and the returned pages can make it visible
    // again.
    bar_.UpdateVisibility(false);
}

bool CQFMultiDlgContainer::FindCommandButton(UINT command, RECT* button, DWORD* alignment,
                                             RECT* frameClient) {
    CQFToolBarManager* manager = Manager();
    CWnd* toolbar = nullptr;
    RECT r{};
    // The outputs are written after every check has passed, so a false result leaves them
    // unchanged. Any of the three may be null if the caller does not need it.
    if (!manager || !manager->GetCommandRect(command, &r, &toolbar) || !Has(toolbar)) return false;
    // The manager's rectangle is relative to the toolbar window. The caller gets screen
    // coordinates, both here and for the client area of the frame.
    toolbar->ClientToScreen(&r);
    if (button) *button = r;
    if (alignment) {
        // The docking side comes from the control bar's style. A toolbar window that is no control
        // bar counts as docked at the top.
        auto* bar = dynamic_cast<CControlBar*>(toolbar);
        *alignment = bar ? (bar->m_dwStyle & CBRS_ALIGN_ANY) : CBRS_ALIGN_TOP;
    }
    if (frameClient) {
        CRect client;
        if (Has(frame_)) {
            frame_->GetClientRect(&client);
            frame_->ClientToScreen(&client);
        }
        *frameClient = client;
    }
    return true;
}
