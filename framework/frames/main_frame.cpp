/*
 * Runs an MDI main frame around a dialog bar container, a toolbar manager and a set of hierarchy
 * viewers. OnCreate builds the parts in a fixed order: status line, feature configuration, dialog
 * bar, application bars, docking, then the AfterCreate hook. Code that needs the dialog bar or the
 * manager tests dialogBarMade_ or Manager() first, as either may be absent. Bar commands turn an
 * identifier into the dialog bar, its selector bar or a control bar found by a window search.
 * Closing saves placement and configuration before the viewers leave the container, while
 * OnDestroy also covers a frame destroyed without OnClose. The two dock window classes ahead of
 * the frame change how a lone bar is laid out and how floating bars are framed.
 */
#include "framework/frames/main_frame.h"

#include "engine/render/engine_api.h"
#include "engine/scene/records/material_record.h"
#include "framework/app/qf_winapp.h"
#include "framework/app/window_position.h"
#include "framework/controls/qf_button.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "framework/dialogs/selector_bar.h"
#include "framework/features/feature_manager.h"
#include "framework/frames/context_help.h"
#include "framework/frames/main_frame_testing.h"
#include "framework/messages/registered_messages.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/menu.h"
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace fm = framework::messages;

namespace {

// These must be variables, not constants: the identifiers are known only at run time, and MFC's
// ON_REGISTERED_MESSAGE stores the variable's address in the message map.
const UINT kExplorerDropMessage = fm::Register(fm::kGetExplorerDropInterface);
const UINT kIsMainFrameMessage = fm::Register(fm::kIsMainFrame);
const UINT kSuspendMessage = fm::Register(fm::kSuspendGraphicsDevice);

constexpr int32_t kBehaviourRenderSwitch = 290;
constexpr int32_t kFeatureContextHelp = 231;
// The system's SC_CLOSE. Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so they
// are masked off before comparing.
constexpr UINT kSysClose = 0xF060;
constexpr LRESULT kNoActivate = 3; // MA_NOACTIVATE: the click goes on, the frame stays inactive
constexpr UINT kHelpButtonId = 9;

// The function-local static is built on first use, so a call from another static's initialisation
// also finds it ready. An empty function means that the real device reset is used.
std::function<HRESULT()>& DeviceReset() {
    static std::function<HRESULT()> reset;
    return reset;
}

// The dock positions in the order they are made, with their bars' border lines.
struct DockPosition {
    // Also the child window identifier by which EnableDockingFor sees that a position already has
    // its bar.
    UINT id;
    DWORD align;
    DWORD border;
};
// Each border lies on the side facing the middle of the frame: the top bar draws its bottom line,
// the left bar its right one.
constexpr DockPosition kDockPositions[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP, CBRS_BORDER_BOTTOM},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM, CBRS_BORDER_TOP},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT, CBRS_BORDER_RIGHT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT, CBRS_BORDER_LEFT},
};

// A layout file that could not be written or read: the user is told, with the file's path.
void ReportLayoutFileFailure(const char* lead, const std::string& path) {
    // The lead must end with an opening quote, which is closed here after the path.
    const std::string text = lead + path + "\".";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

} // namespace

namespace framework::frames::testing {
// The function stays in force until replaced; passing an empty one brings ResetAllDevices back.
void SetDeviceReset(std::function<HRESULT()> reset) {
    DeviceReset() = std::move(reset);
}
} // namespace framework::frames::testing

// --- CQFDockBar

IMPLEMENT_DYNAMIC(CQFDockBar, CDockBar)

BEGIN_MESSAGE_MAP(CQFDockBar, CDockBar)
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

int CQFDockBar::VisibleCount() const {
    // Counts what IsVisible reports, not the entries, so hidden bars that stay docked do not
    // prevent the lone-bar layout.
    return static_cast<int>(
        std::count_if(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* bar) { return bar->IsVisible(); }));
}

// Keeps visible_ current for the layout and size handlers. Only the step from 0 to 1 moves a bar
// here; going from 2 to 1 leaves the remaining bar where it is until the next OnSize.
void CQFDockBar::Recount() {
    const int before = visible_;
    visible_ = VisibleCount();
    // The first bar that shows in an empty dock bar starts at its origin.
    if (before == 0 && visible_ == 1)
        for (CControlBar* bar : m_arrBars)
            if (bar->IsVisible())
                bar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CSize CQFDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // Bars can be shown or hidden between layouts, so the count is taken afresh before the
    // lone-bar case is chosen.
    Recount();
    if (visible_ != 1) return CDockBar::CalcFixedLayout(bStretch, bHorz);
    // A lone bar is laid out as a floating dock bar lays it out.
    const BOOL floating = m_bFloating;
    // The flag is borrowed for one base call and must be put back: FloatBar, among others, reads
    // m_bFloating to tell a floating dock bar from a docked one.
    m_bFloating = TRUE;
    const CSize size = CDockBar::CalcFixedLayout(bStretch, bHorz);
    m_bFloating = floating;
    return size;
}

// A lone visible bar is stretched over the whole dock bar. With none or several visible, the base
// class does the sizing.
void CQFDockBar::OnSize(UINT nType, int cx, int cy) {
    Recount();
    if (visible_ != 1) {
        CDockBar::OnSize(nType, cx, cy);
        return;
    }
    // Goes past CDockBar's handler to its base class, since the loop below does the placing for a
    // lone bar.
    CControlBar::OnSize(nType, cx, cy);
    for (CControlBar* bar : m_arrBars)
        if (bar->IsVisible()) bar->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Position changes without a new size do not reach OnSize, so the count is refreshed here too.
void CQFDockBar::OnWindowPosChanged(WINDOWPOS* pos) {
    CDockBar::OnWindowPosChanged(pos);
    Recount();
}

// --- CQFMiniDockFrameWnd

IMPLEMENT_DYNCREATE(CQFMiniDockFrameWnd, CMiniDockFrameWnd)

BOOL CQFMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    // A bar that cannot be resized dynamically gets kMoveFrameStyle on top of the common style.
    DWORD style = kMiniFrameStyle;
    if (!(dwBarStyle & CBRS_SIZE_DYNAMIC)) style |= kMoveFrameStyle;
    // The window starts at 0 by 0. FloatBar then sets only its position, and RecalcLayout gives it
    // a size from the bar inside.
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, style, 0, 0, 0, 0,
                        pParent != nullptr ? pParent->m_hWnd : nullptr, nullptr))
        return FALSE;
    // Only the orientation matters for a floating dock bar, so right folds into left and bottom
    // into top: CBRS_ALIGN_RIGHT gives CBRS_ALIGN_LEFT, CBRS_ALIGN_BOTTOM gives CBRS_ALIGN_TOP.
    const DWORD align =
        (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    return m_wndDockBar.Create(this, WS_VISIBLE | align | (dwBarStyle & CBRS_FLOAT_MULTI),
                               AFX_IDW_DOCKBAR_FLOAT);
}

// --- CQFMainFrame

IMPLEMENT_DYNAMIC(CQFMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CQFMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_WINDOWPOSCHANGED()
ON_WM_TIMER()
ON_WM_ENABLE()
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
ON_MESSAGE(WM_HELP, OnHelpRequest)
ON_REGISTERED_MESSAGE(kExplorerDropMessage, OnExplorerDrop)
ON_REGISTERED_MESSAGE(kIsMainFrameMessage, OnIsMainFrame)
ON_REGISTERED_MESSAGE(kSuspendMessage, OnSuspendMessage)
ON_COMMAND(kSaveLayoutCommand, OnSaveLayout)
ON_COMMAND(kLoadLayoutCommand, OnLoadLayout)
ON_COMMAND_RANGE(kAddonFirst, kAddonLast, OnAddonCommand)
ON_UPDATE_COMMAND_UI_RANGE(kAddonFirst, kAddonLast, OnUpdateAddonCommand)
ON_COMMAND(kScratchCommand, OnScratchCommand)
ON_UPDATE_COMMAND_UI(kScratchCommand, OnUpdateScratchCommand)
ON_COMMAND_RANGE(kPageFirst, kPageLast, OnPageCommand)
ON_UPDATE_COMMAND_UI_RANGE(kPageFirst, kPageLast, OnUpdatePageCommand)
ON_COMMAND_RANGE(kFloaterFirst, kFloaterLast, OnFloaterCommand)
ON_UPDATE_COMMAND_UI_RANGE(kFloaterFirst, kFloaterLast, OnUpdateFloaterCommand)
ON_COMMAND(kFeatureManagerCommand, OnFeatureManagerCommand)
ON_UPDATE_COMMAND_UI(kContextHelpCommand, OnUpdateContextHelp)
ON_COMMAND_RANGE(kSecondPartId, kDialogBarId, OnToggleBarCommand)
ON_UPDATE_COMMAND_UI_RANGE(kSecondPartId, kDialogBarId, OnUpdateBarCommandRange)
END_MESSAGE_MAP()

CQFMainFrame::CQFMainFrame() : dialogBar_(static_cast<int>(kDialogBarId)) {}

// After OnClose or OnDestroy the viewer collection is already empty and this call finds nothing to
// do; it counts for a frame whose window was never made or never closed.
CQFMainFrame::~CQFMainFrame() {
    CloseHierarchyViewers();
    // The container's windows go before the frame's object does.
    if (dialogBarMade_ && dialogBar_.DockedBar().m_hWnd) dialogBar_.DockedBar().DestroyWindow();
}

// Null when the frame uses no manager, and also when the installed one is of another class; the
// default manager is not taken instead in that case. Callers must test the result.
CQFToolBarManager* CQFMainFrame::Manager() {
    if (!UsesToolBarManager()) return nullptr;
    if (IQFToolBarManager* installed = GetToolBarManager())
        return dynamic_cast<CQFToolBarManager*>(installed);
    return GetQFToolBarManager();
}

int CQFMainFrame::OnCreate(LPCREATESTRUCTA lpcs) {
    // Returning -1 makes Windows give up creating the window, so nothing below runs on a failed
    // base call.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    CQFToolBarManager* manager = Manager();
    if (manager) manager->SetHolderParent(this);
    CreateStatusLine();
    if (manager) {
        CString name;
        manager->GetConfigFileName(&name);
        CQBFeatureManagerInterface* features = GetFeatureManager();
        CQFWinApp* app = GetQFApp();
        // Easy mode is set ahead of Load, so the configuration is loaded with the mode already on.
        if (app && app->IsEasyModeOn()) features->SetEasyMode(true);
        features->Load(name, "");
    }
    if (WantsDialogBar()) {
        BeforeDialogBar();
        // The user chunks are registered before Create, so the dialog bar knows them by the time
        // its window is made.
        if (manager) dialogBar_.RegisterUserChunks();
        dialogBarMade_ = dialogBar_.Create(this, kDialogBarId, kDialogBarStyle);
    }
    // Asked once per process: a second frame reuses the first answer, and a later change of the
    // behaviour has no effect here.
    static const bool renderSwitch = [] {
        const int32_t id = kBehaviourRenderSwitch;
        return HasBehaviour(&id);
    }();
    BYTE value = renderSwitch ? 1 : 0;
    ExchangeDiffuseAlphaSwitch(&value);
    CreateAppBars();
    // Comes after CreateAppBars, so the application's bars exist when docking is enabled and the
    // stored visibility and arrangement are applied.
    if (manager) {
        manager->EnableDockingAll(this);
        SyncDialogBarToToolbars(false);
    }
    // The hook runs last, when the bars are made and the stored arrangement has been applied.
    AfterCreate();
    return 0;
}

BOOL CQFMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    if (CQFToolBarManager* manager = Manager()) {
        // The base LoadFrame sets m_hMenuDefault, so this cannot come earlier. The test keeps a
        // menu from being registered twice, and registering precedes the customisation so that
        // this menu is known to it.
        if (m_hMenuDefault && !manager->IsMenuRegistered(nIDResource, m_hMenuDefault))
            RegisterFrameMenu(nIDResource, m_hMenuDefault);
        manager->ApplyMenuCustomisation();
    }
    return TRUE;
}

void CQFMainFrame::WinHelp(DWORD_PTR data, UINT command) {
    RouteContextHelp(data, command);
}

// --- Closing

void CQFMainFrame::OnClose() {
    // A true answer is not just an answer: for the application's main window the call has already
    // hidden the application and closed its documents. Anything that may refuse the close belongs
    // before or inside it.
    if (!CanCloseFrame(true)) return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(m_hWnd, &placement)) SaveWindowPosition(placement);
    // Runs before the viewers are closed, so the configuration is saved while their panes are
    // still in the container.
    BeforeClose();
    CloseHierarchyViewers(); // their panes leave the container while its windows still work
    CMDIFrameWnd::OnClose();
}

// After a normal OnClose the collection is empty and the loop does nothing. It matters when the
// window is destroyed directly, with viewers still attached.
void CQFMainFrame::OnDestroy() {
    KillTimer(kRealignTimer);
    // Windows being destroyed cannot destroy their children any more: the viewers' frames go with
    // the container, so they forget their viewers before those are deleted.
    for (CQFHierarchyViewer* viewer : hierarchyViewers_.Viewers()) {
        if (CTreeFrame* tree = viewer->GetTreeFrame()) tree->ForgetViewer(viewer);
        if (CListFrameWithTBs* list = viewer->GetListFrame()) list->ForgetViewer(viewer);
    }
    CloseHierarchyViewers();
    CMDIFrameWnd::OnDestroy();
}

// Asks the active document first. A frame that is not the application's main window stops there
// with true; the main window goes on to close all documents, hiding the application first if
// asked.
bool CQFMainFrame::CanCloseFrame(bool hideApplication) {
    // The active document is the active child's.
    CFrameWnd* active = GetActiveFrame();
    CDocument* document = active ? active->GetActiveDocument() : nullptr;
    if (document && !document->CanCloseFrame(active)) return false;
    CWinApp* app = AfxGetApp();
    if (!app || app->m_pMainWnd != this) return true;
    // With an active document its own CanCloseFrame has already asked about saving;
    // SaveAllModified is the question for the case without one.
    if (!document && !app->SaveAllModified()) return false;
    if (hideApplication) app->HideApplication();
    app->CloseAllDocuments(FALSE);
    return true;
}

void CQFMainFrame::BeforeClose() {
    CQFToolBarManager* manager = Manager();
    // Saving comes first, so changes made by the close listeners or the cleanup are not part of
    // what this call writes. The cleanup comes after the listeners, which still find the manager
    // in working order.
    if (manager) manager->SaveConfiguration();
    for (CQFCloseListener* listener : closeListeners_)
        listener->OnFrameClosing(1);
    if (manager) manager->CleanupBeforeExit();
}

// Windows reuses handles, so a live handle alone proves nothing. It must also lead back to the
// same object in MFC's permanent map; only then is the stored pointer returned, and it is never
// dereferenced before that.
CWnd* CQFMainFrame::GetModalFloater() const {
    if (!modalFloater_ || !::IsWindow(modalFloaterWnd_) ||
        CWnd::FromHandlePermanent(modalFloaterWnd_) != modalFloater_)
        return nullptr;
    return modalFloater_;
}

LRESULT CQFMainFrame::OnSysCommand(WPARAM wParam, LPARAM) {
    // For example 0xF063 & 0xFFF0 is 0xF060, still a close. While a modal floater is up the close
    // is swallowed with a beep; other system commands go on to the default handling.
    if ((wParam & 0xFFF0) == kSysClose && GetModalFloater()) {
        ::MessageBeep(0);
        return 0;
    }
    return Default();
}

// --- Moves, activation, help

void CQFMainFrame::OnWindowPosChanged(WINDOWPOS* pos) {
    CMDIFrameWnd::OnWindowPosChanged(pos);
    // Each change restarts the wait, so a drag that sends many changes ends in one realignment,
    // kRealignDelay after the last move.
    KillTimer(kRealignTimer);
    // Both flags set means that neither size nor position changed, as when only the z-order does,
    // and no timer is started.
    if ((pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE))
        SetTimer(kRealignTimer, kRealignDelay);
}

void CQFMainFrame::OnTimer(UINT_PTR id) {
    if (id != kRealignTimer) {
        CMDIFrameWnd::OnTimer(id);
        return;
    }
    // A Windows timer repeats until killed; this makes it fire once per move.
    KillTimer(kRealignTimer);
    RealignFloaters();
}

void CQFMainFrame::RealignFloaters() {
    if (dialogBarMade_) dialogBar_.OnIdleTimer();
}

LRESULT CQFMainFrame::OnActivateApp(WPARAM wParam, LPARAM) {
    // Only deactivation is passed on (wParam is 0), and the floater hears of it before the frame's
    // default handling.
    if (CWnd* floater = GetModalFloater(); !wParam && floater) floater->SendMessage(WM_ACTIVATEAPP, 0, 0);
    return Default();
}

LRESULT CQFMainFrame::OnMouseActivate(WPARAM, LPARAM) {
    if (GetModalFloater()) return kNoActivate;
    return Default();
}

void CQFMainFrame::OnEnable(BOOL enable) {
    // The floaters follow the frame's enabled state, for instance when a modal dialog disables its
    // owner.
    if (dialogBarMade_) dialogBar_.EnableFloaters(enable != FALSE);
    CMDIFrameWnd::OnEnable(enable);
}

LRESULT CQFMainFrame::OnHelpRequest(WPARAM, LPARAM lParam) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    // Only menu items and the help button reach the default handling. Other requests, including
    // one without a HELPINFO, are answered with 1 as handled and go no further.
    if (info && (info->iContextType == HELPINFO_MENUITEM || info->iCtrlId == static_cast<int>(kHelpButtonId)))
        return Default();
    return 1;
}

// --- Registered messages

LRESULT CQFMainFrame::OnExplorerDrop(WPARAM, LPARAM) {
    // The answer is an address: only for this process's own sends.
    if (!fm::IsSentWithAddresses(kExplorerDropMessage, 0, 0)) return 0;
    return reinterpret_cast<LRESULT>(GetExplorerDropInterface());
}

LRESULT CQFMainFrame::OnIsMainFrame(WPARAM, LPARAM) {
    return IsQFMainFrame();
}

LRESULT CQFMainFrame::OnSuspendMessage(WPARAM, LPARAM) {
    return OnSuspendGraphicsDevices();
}

int32_t CQFMainFrame::OnSuspendGraphicsDevices() {
    if (DeviceReset())
        DeviceReset()();
    else
        ResetAllDevices();
    // The answer is the same for both ways of resetting; the result of a function set by a test is
    // not passed on.
    return static_cast<int32_t>(kDevicesReset);
}

// --- The dialog bar and the toolbars

void CQFMainFrame::RefreshMenuBar() {
    // The menus are rebuilt before the bar is drawn, since Windows does not redraw a changed menu
    // bar by itself.
    if (dialogBarMade_) dialogBar_.RebuildMenus();
    ::DrawMenuBar(m_hWnd);
}

void CQFMainFrame::RegisterFrameMenu(uint32_t id, HMENU menu) {
    if (CQFToolBarManager* manager = Manager()) manager->RegisterMenu(id, menu);
}

bool CQFMainFrame::ApplyToolbarMode() {
    CQFToolBarManager* manager = Manager();
    if (!manager || !dialogBarMade_) return false;
    return dialogBar_.OnToolbarSetupChanged(static_cast<int>(manager->GetMode()));
}

// No bottom dock bar is made: the table has an entry for it, but only a mask with
// CBRS_ALIGN_BOTTOM selects it.
void CQFMainFrame::EnableStandardDocking() {
    EnableDockingFor(CBRS_ALIGN_TOP);
    EnableDockingFor(CBRS_ALIGN_LEFT);
    EnableDockingFor(CBRS_ALIGN_RIGHT);
}

void CQFMainFrame::EnableDockingFor(uint32_t mask) {
    // Must be set before a bar is floated: FloatBar makes its mini frames from this class and
    // gives up without one.
    m_pFloatingFrameClass = RUNTIME_CLASS(CQFMiniDockFrameWnd);
    for (const DockPosition& position : kDockPositions) {
        if (!(mask & position.align)) continue;
        // A position that already has its dock bar is skipped, so repeated calls with overlapping
        // masks add only what is missing.
        if (::GetDlgItem(m_hWnd, static_cast<int>(position.id))) continue;
        auto* dock = new CQFDockBar;
        // The frame keeps no pointer to the dock bar; the object deletes itself along with its
        // window.
        dock->m_bAutoDelete = TRUE;
        if (!dock->Create(this, position.align | position.border | 0x56000000, position.id)) {
            delete dock;
            AfxThrowResourceException();
        }
    }
}

void CQFMainFrame::SyncDialogBarToToolbars(bool flag) {
    CQFToolBarManager* manager = Manager();
    if (!manager) return;
    manager->ApplyVisibility();
    const uint8_t* block = nullptr;
    size_t size = 0;
    // The block belongs to the manager and is only read here. It is cleared after the restore, so
    // a later sync does not put the old arrangement back over the user's changes.
    if (dialogBarMade_ && manager->GetAppBlock(&block, &size) && block && size) {
        dialogBar_.RestoreArrangement(block, size, flag);
        manager->ClearAppBlock();
    }
}

void CQFMainFrame::StoreDialogBarInToolbars() {
    CQFToolBarManager* manager = Manager();
    if (!manager || !dialogBarMade_) return;
    uint8_t* block = nullptr;
    size_t size = 0;
    // SaveArrangement hands over an array that is freed below on every path, so SetAppBlock must
    // not keep the pointer.
    if (dialogBar_.SaveArrangement(&block, &size) && block) manager->SetAppBlock(block, size);
    delete[] block;
}

void CQFMainFrame::NotifyDialogBar(intptr_t argument) {
    if (dialogBarMade_) dialogBar_.ApplyConfiguration(static_cast<int>(argument));
}

void CQFMainFrame::BeginModeSwitch() {
    // Layout stays off until EndModeSwitch, so the two calls must come in pairs.
    if (dialogBarMade_) dialogBar_.EnableLayout(false);
}

void CQFMainFrame::EndModeSwitch(bool on) {
    // The plugin hooks run while layout is still off, so what they change is laid out only after
    // it is enabled again.
    if (CQFWinApp* app = GetQFApp()) app->CallPluginHooks(2, on ? 1 : 0);
    if (dialogBarMade_) dialogBar_.EnableLayout(true);
}

// Finds a bar by window search, first among the docked ones and then among the floating ones. Null
// means that no bar has the identifier.
CControlBar* CQFMainFrame::ControlBarOf(UINT id) {
    HWND bar = nullptr;
    // Docked bars are children of their dock bars, floating ones of their mini frames' dock bars.
    const int wanted = static_cast<int>(kControlBarBase + id);
    // A std::function, because the search calls itself. It descends only into dock bars, so a
    // control deeper inside some other child window cannot match by a chance equal identifier.
    std::function<HWND(HWND)> find = [&](HWND parent) -> HWND {
        for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            // The identifier must match and the window must belong to a CControlBar object.
            // CreateToolbar assigns the identifiers with the same kControlBarBase offset.
            if (::GetDlgCtrlID(child) == wanted &&
                dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(child)))
                return child;
            if (dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(child)))
                if (HWND inner = find(child)) return inner;
        }
        return nullptr;
    };
    bar = find(m_hWnd);
    if (!bar) {
        // Floating: the mini frames this frame owns.
        for (HWND top = ::GetWindow(::GetDesktopWindow(), GW_CHILD); top && !bar;
             top = ::GetWindow(top, GW_HWNDNEXT))
            if (::GetWindow(top, GW_OWNER) == m_hWnd &&
                dynamic_cast<CMiniDockFrameWnd*>(CWnd::FromHandlePermanent(top)))
                bar = find(top);
    }
    return bar ? dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(bar)) : nullptr;
}

bool CQFMainFrame::FloatingPartVisible() {
    return dialogBarMade_ && dialogBar_.DockedBar().m_hWnd && dialogBar_.DockedBar().IsVisible();
}

bool CQFMainFrame::SecondPartVisible() {
    CQFDialogContainerSelectorBarBase* bar = dialogBarMade_ ? dialogBar_.SelectorBar() : nullptr;
    // Tests the bar's own WS_VISIBLE style, which stays set while a parent is hidden, unlike the
    // answer of IsWindowVisible.
    return bar && bar->GetBarWnd()->m_hWnd && (bar->GetBarWnd()->GetStyle() & WS_VISIBLE);
}

void CQFMainFrame::SetFloatingPart(bool show) {
    if (!dialogBarMade_ || !dialogBar_.DockedBar().m_hWnd) return;
    dialogBar_.DockedBar().ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CQFMainFrame::SetSecondPart(bool show) {
    CQFDialogContainerSelectorBarBase* bar = dialogBarMade_ ? dialogBar_.SelectorBar() : nullptr;
    if (bar && bar->GetBarWnd()->m_hWnd) bar->GetBarWnd()->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Sets a given state and, unlike ToggleBar, does not report it to the manager. An unknown
// identifier changes nothing.
void CQFMainFrame::ShowBar(UINT id, bool show) {
    if (id == kDialogBarId) {
        SetFloatingPart(show);
        RecalcLayout();
    } else if (id == kSecondPartId) {
        SetSecondPart(show);
        RecalcLayout();
    } else if (CControlBar* bar = ControlBarOf(id)) {
        ShowControlBar(bar, show);
    }
}

// A floating bar's parent is its dock bar and the grandparent is the mini frame. For a docked bar
// the grandparent is this frame, the cast fails and only the bar itself is changed.
void CQFMainFrame::ShowControlBar(CControlBar* bar, bool show) {
    // A floating bar's mini frame comes and goes with it.
    if (CWnd* parent = bar->GetParent(); parent && dynamic_cast<CMiniDockFrameWnd*>(parent->GetParent()))
        parent->GetParent()->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    RecalcLayout();
}

// The new state is the opposite of what the windows show now, not of a stored flag. The manager is
// told last, once the change has been made.
void CQFMainFrame::ToggleBar(UINT id) {
    bool now;
    if (id == kDialogBarId) {
        now = !FloatingPartVisible();
        SetFloatingPart(now);
        RecalcLayout();
    } else if (id == kSecondPartId) {
        now = !SecondPartVisible();
        SetSecondPart(now);
        RecalcLayout();
    } else {
        CControlBar* bar = ControlBarOf(id);
        if (!bar) return; // an unknown bar: nothing changes, the manager hears nothing
        now = !bar->IsVisible();
        ShowControlBar(bar, now);
    }
    if (CQFToolBarManager* manager = Manager()) manager->SetBarVisible(id, now);
}

void CQFMainFrame::UpdateBarCommand(CCmdUI* pCmdUI) {
    if (pCmdUI->m_nID == kDialogBarId) {
        CQFToolBarManager* manager = Manager();
        // Without a manager the command is enabled; only a manager that refuses visibility
        // commands disables it.
        pCmdUI->Enable(!(manager && !manager->IsVisibilityCommandEnabled()));
        pCmdUI->SetCheck(FloatingPartVisible() ? 1 : 0);
    } else if (pCmdUI->m_nID == kSecondPartId) {
        pCmdUI->SetCheck(SecondPartVisible() ? 1 : 0);
    } else {
        UpdateControlBarCommand(pCmdUI);
    }
}

void CQFMainFrame::UpdateControlBarCommand(CCmdUI* pCmdUI) {
    CControlBar* bar = ControlBarOf(pCmdUI->m_nID);
    pCmdUI->SetCheck(bar && bar->IsVisible() ? 1 : 0);
}

void CQFMainFrame::OnToggleBarCommand(UINT id) {
    ToggleBar(id);
}

void CQFMainFrame::OnUpdateBarCommandRange(CCmdUI* pCmdUI) {
    UpdateBarCommand(pCmdUI);
}

bool CQFMainFrame::CreateToolbar(CQFToolbar* bar, uint32_t toolbarId, uint32_t value1, uint32_t value2,
                                 uint32_t dockingFlags, DWORD style) {
    const RECT borders{0, 0, 0, 0};
    // The offset identifier is what ControlBarOf later searches for. On false the caller still
    // owns the bar object.
    if (!bar->CreateBar(this, kToolbarStyle, style, borders, kControlBarBase + toolbarId)) return false;
    // Without a manager the bar is simply not attached to one, and the call still succeeds.
    if (CQFToolBarManager* manager = Manager()) {
        if (!manager->AttachToolbar(bar, toolbarId, value1, value2, dockingFlags)) {
            // Only the window goes: the caller keeps the object of a refused bar, as it does when
            // the window cannot be made, even when the bar deletes itself with its window.
            const BOOL autoDelete = bar->m_bAutoDelete;
            bar->m_bAutoDelete = FALSE;
            bar->DestroyWindow();
            bar->m_bAutoDelete = autoDelete;
            return false;
        }
    }
    return true;
}

void CQFMainFrame::GetClientAreaRect(RECT* rect) {
    *rect = RECT{};
    // The rectangle stays all zero when the frame has no first pane; otherwise it ends up in the
    // frame's client coordinates.
    HWND client = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
    if (!client) return;
    ::GetWindowRect(client, rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

void CQFMainFrame::FloatBar(CControlBar* bar, int x, int y, DWORD style) {
    CDockBar* dock = bar->m_pDockBar;
    auto* mini = dock && dock->m_bFloating ? dynamic_cast<CMiniDockFrameWnd*>(dock->GetParent()) : nullptr;
    // The present mini frame is just moved if the bar is alone in it and the orientation fits.
    // Otherwise the bar needs a new one, since moving the old would take its neighbours along or
    // keep the wrong orientation.
    if (mini && dock->m_arrBars.size() == 1 && (dock->m_dwStyle & CBRS_ALIGN_ANY & style)) {
        mini->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        CObject* object = m_pFloatingFrameClass ? m_pFloatingFrameClass->CreateObject() : nullptr;
        mini = dynamic_cast<CMiniDockFrameWnd*>(object);
        // Covers a missing class, a failed creation and an object of another class; deleting null
        // does nothing.
        if (!mini) {
            delete object;
            return;
        }
        if (!mini->Create(this, style | (bar->m_dwStyle & CBRS_SIZE_DYNAMIC))) {
            if (mini->m_hWnd) mini->DestroyWindow();
            return;
        }
        mini->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Remembered before docking, which points the bar at its new dock bar.
        CDockBar* old = bar->m_pDockBar;
        // Only the alignment bits are replaced, before docking, so that the bar enters the new
        // dock bar with its new orientation.
        bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | (style & CBRS_ALIGN_ANY);
        mini->m_wndDockBar.DockControlBar(bar);
        // A floating dock bar left without bars would leave an empty mini frame on screen; one
        // that still holds other bars stays.
        if (old && old->m_bFloating && old->m_arrBars.empty()) old->GetParent()->DestroyWindow();
        bar->m_pDockSite = this;
    }
    mini->RecalcLayout();
    // Reads the bar's own style, because the bar does not count as visible while its new mini
    // frame is still hidden. A hidden bar keeps its mini frame hidden too.
    if (bar->GetStyle() & WS_VISIBLE) mini->ShowWindow(SW_SHOWNOACTIVATE);
    mini->UpdateWindow();
    // The frame is laid out as well, since the bar may have left one of its own dock bars.
    RecalcLayout();
}

// --- Hierarchy viewers

CQFHierarchyViewer* CQFMainFrame::CreateHierarchyViewer(const QFHierarchyViewerConfig& description) {
    return new CQFHierarchyViewer(description);
}

CQFHierarchyViewer* CQFMainFrame::OpenHierarchyViewer(hierarchy::CHierarchy* tree,
                                                      CNodeConstrInterface* constructor, int32_t a, int32_t b,
                                                      int32_t c, int32_t d) {
    // a becomes the high word of the pane identifiers, b and c the tree and list identifiers, d
    // the mode mask. Large icons are on.
    return AddHierarchyViewer(QFHierarchyViewerConfig(tree, constructor, a, b, c, d, true, false), 0, 128,
                              128);
}

CQFHierarchyViewer* CQFMainFrame::OpenHierarchyViewerAt(hierarchy::CHierarchy* tree,
                                                        CNodeConstrInterface* constructor, int32_t a,
                                                        int32_t b, int32_t c, int32_t position,
                                                        uint32_t width, uint32_t height, int32_t g) {
    // Here g is the mode mask and large icons are off; position, width and height are passed
    // straight on.
    return AddHierarchyViewer(QFHierarchyViewerConfig(tree, constructor, a, b, c, g, false, false), position,
                              width, height);
}

CQFHierarchyViewer* CQFMainFrame::AddHierarchyViewer(const QFHierarchyViewerConfig& description,
                                                     int32_t position, uint32_t width, uint32_t height,
                                                     CQFDialogContainerIF* parent) {
    if (!description.hierarchy || !description.constructor) return nullptr;
    // A container given by the caller wins over the frame's dialog bar.
    CQFDialogContainerIF* container = parent ? parent : (dialogBarMade_ ? &dialogBar_ : nullptr);
    if (!container) return nullptr;
    CQFHierarchyViewer* viewer = nullptr;
    // The viewer's constructor can throw a plain integer, so everything is caught and the caller
    // sees only null.
    try {
        viewer = CreateHierarchyViewer(description);
    } catch (...) {
        return nullptr;
    }
    if (!viewer) return nullptr;
    // Despite their names, width and height arrive here as the flags of the tree pane and the list
    // pane. A viewer that cannot be attached is not yet in the collection, so it is deleted on the
    // spot.
    if (!viewer->AttachToContainer(container, position, width, height)) {
        delete viewer;
        return nullptr;
    }
    // From here the collection owns the viewer; the pointer returned to the caller is only
    // borrowed.
    hierarchyViewers_.Add(viewer);
    // Both maps get the same number, which is advanced only in the second statement. Closing the
    // viewers does not reset the counter, so a new viewer is not mistaken for a closed one.
    viewerIds_[viewer] = nextViewerId_;
    viewersById_[nextViewerId_++] = viewer;
    return viewer;
}

// Detaching needs live viewers and a live container, so it comes before Clear, which deletes the
// viewers. The maps hold the same pointers and must be emptied with it.
void CQFMainFrame::CloseHierarchyViewers() {
    for (CQFHierarchyViewer* viewer : hierarchyViewers_.Viewers())
        if (CQFDialogContainerIF* container = viewer->GetContainer()) viewer->DetachFromContainer(container);
    hierarchyViewers_.Clear();
    viewerIds_.clear();
    viewersById_.clear();
}

void CQFMainFrame::AdjustContextToolbars(CListFrame* listFrame, hierarchy::CHierNodeBase*, int32_t& key,
                                         int32_t& word, uint8_t& flag) {
    // The other overload works on a 32-bit value, so the flag is widened for the call and only its
    // low eight bits come back.
    int32_t permission = flag;
    AdjustContextToolbars(listFrame, &key, &word, &permission);
    flag = static_cast<uint8_t>(permission);
}

void CQFMainFrame::OnObjectRemoved(hierarchy::CHierNodeBase* node, CTreeFrame* treeFrame,
                                   CListFrame* listFrame, CHListView* view) {
    OnObjectNodeRemoved(node, treeFrame, listFrame, view);
}

void CQFMainFrame::OpenNode(hierarchy::CHierNodeBase* node, CTreeFrameHost* treeFrame,
                            CListFrameHost* listFrame, CItemListHost* view) {
    OpenObjectNode(node, treeFrame, listFrame, view);
}

// --- Commands

void CQFMainFrame::OnSaveLayout() {
    std::string filterText, title;
    LoadAppString(kLayoutFilterString, &filterText);
    LoadAppString(kSaveLayoutTitle, &title);
    char filter[512];
    // A text of "Layouts" gives "Layouts|*.tbc||": description, pattern and the closing double
    // bar. A longer text is cut off at 511 characters.
    std::snprintf(filter, sizeof filter, "%s|*.tbc||", filterText.c_str());
    CQFFileDialog dialog(FALSE, "tbc", nullptr, 4102, filter, this);
    // Only the pointer is stored, so title must live until DoModal has returned.
    dialog.GetOFN().lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK) return;
    CQFToolBarManager* manager = Manager();
    if (!manager) return;
    const std::string path = dialog.GetCurrentPath();
    if (!manager->WriteConfiguration(path.c_str()))
        ReportLayoutFileFailure("The toolbar layout could not be saved to \"", path);
}

void CQFMainFrame::OnLoadLayout() {
    std::string filterText, title;
    LoadAppString(kLayoutFilterString, &filterText);
    LoadAppString(kLoadLayoutTitle, &title);
    char filter[512];
    std::snprintf(filter, sizeof filter, "%s|*.tbc||", filterText.c_str());
    CQFFileDialog dialog(TRUE, "tbc", nullptr, 4100, filter, this);
    dialog.GetOFN().lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK) return;
    // The manager is looked up only after the dialog is confirmed; without one the chosen file is
    // not read.
    CQFToolBarManager* manager = Manager();
    if (!manager) return;
    const std::string path = dialog.GetCurrentPath();
    if (!manager->ReloadConfiguration(path.c_str()))
        ReportLayoutFileFailure("The toolbar layout could not be read from \"", path);
}

void CQFMainFrame::OnAddonCommand(UINT id) {
    if (CQFToolBarManager* manager = Manager()) manager->ExecuteAddonCommand(id);
}

void CQFMainFrame::OnUpdateAddonCommand(CCmdUI* pCmdUI) {
    if (CQFToolBarManager* manager = Manager()) manager->UpdateAddonCommandUI(pCmdUI->m_nID, pCmdUI);
}

void CQFMainFrame::OnPageCommand(UINT id) {
    // Pages count from 0: the command kPageFirst + 2 means page 2.
    if (dialogBarMade_) dialogBar_.OnShowPageCommand(static_cast<int>(id - kPageFirst));
}

void CQFMainFrame::OnUpdatePageCommand(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(
        dialogBarMade_ && dialogBar_.IsPageShown(static_cast<int>(pCmdUI->m_nID - kPageFirst)) ? 1 : 0);
}

void CQFMainFrame::OnFloaterCommand(UINT id) {
    // The floaters are numbered from 0 starting at kFloaterFirst; the result may be null or have
    // no window yet.
    CQFDlgContFloatFrame* floater =
        dialogBarMade_ ? dialogBar_.GetFloater(static_cast<int>(id - kFloaterFirst)) : nullptr;
    if (!floater || !floater->m_hWnd) return;
    // The window is only hidden, not destroyed, so the next command can show the same floater
    // again.
    floater->ShowWindow(floater->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CQFMainFrame::OnUpdateFloaterCommand(CCmdUI* pCmdUI) {
    CQFDlgContFloatFrame* floater =
        dialogBarMade_ ? dialogBar_.GetFloater(static_cast<int>(pCmdUI->m_nID - kFloaterFirst)) : nullptr;
    pCmdUI->SetCheck(floater && floater->m_hWnd && floater->IsWindowVisible() ? 1 : 0);
}

void CQFMainFrame::OnFeatureManagerCommand() {
    CQBFeatureManagerInterface* features = GetFeatureManager();
    if (features->IsConfigManagerAvailable()) features->RunConfigManager(this);
}

void CQFMainFrame::OnUpdateContextHelp(CCmdUI* pCmdUI) {
    const int32_t feature = kFeatureContextHelp;
    // The sense is inverted: the command is available while the feature is off.
    const bool enabled = !IsFeatureEnabled(&feature);
    pCmdUI->Enable(enabled);
    // m_pMenu is set only when a menu item is being updated, not for a toolbar button. The item is
    // taken out of the menu altogether instead of staying there greyed.
    if (!enabled && pCmdUI->m_pMenu) pCmdUI->m_pMenu->RemoveMenu(pCmdUI->m_nID, MF_BYCOMMAND);
}

// --- Finding the main frame

CWnd* FindQFMainFrame(CWnd* window) {
    // The overload for handles does the search. The result is null for a null window, when no main
    // frame is found, or when its handle has no object in MFC's permanent map.
    const HWND frame = window ? FindQFMainFrame(window->m_hWnd) : nullptr;
    return frame ? CWnd::FromHandlePermanent(frame) : nullptr;
}
