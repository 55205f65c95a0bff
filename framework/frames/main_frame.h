// The framework's MDI main window, CQFMainFrame: it makes its bars through the toolbar manager,
// holds the multi-dialog container (bar 2090) and the hierarchy viewers the application opens,
// stores the window's place when it closes, answers the framework's main-frame messages and resets
// the engine's graphics devices when asked. CQFDockBar and CQFMiniDockFrameWnd replace the dock bar
// and the floating frame of its docking.
#pragma once

#include "framework/app/shell_hooks.h"
#include "framework/dialogs/multi_dialog_container.h"
#include "framework/frames/hierarchy_viewer.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/mdi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CQFToolbar;
class CQFToolBarManager;

// An object told when the main frame closes: its second operation, with argument 1.
class CQFCloseListener {
public:
    virtual void Reserved() {}
    virtual void OnFrameClosing(int32_t argument) = 0;

protected:
    ~CQFCloseListener() = default;
};

// A dock bar that counts its visible docked bars: a lone bar is laid out as in a floating dock bar
// and takes the dock bar's whole size.
class CQFDockBar : public CDockBar {
    DECLARE_DYNAMIC(CQFDockBar)

public:
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    int VisibleCount() const;

protected:
    void OnSize(UINT nType, int cx, int cy);
    void OnWindowPosChanged(WINDOWPOS* pos);
    DECLARE_MESSAGE_MAP()

private:
    void Recount();
    int visible_ = 0;
};

// The floating frame of the main frame's bars.
class CQFMiniDockFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(CQFMiniDockFrameWnd)

public:
    static constexpr DWORD kMiniFrameStyle = 0x80C03300;
    static constexpr DWORD kMoveFrameStyle = 0x0800;
    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
};

class CQFMainFrame : public CMDIFrameWnd,
                     public CContextToolbarHost,
                     public CRemovedObjectHost,
                     public CNodeOpenHost,
                     public CQFModeSwitchFrame,
                     public CQFBarStateFrame,
                     public CQFDialogAddHooks {
    DECLARE_DYNAMIC(CQFMainFrame)

public:
    static constexpr UINT kDialogBarId = 2090;
    static constexpr UINT kSecondPartId = 2089;
    static constexpr UINT kControlBarBase = 0xE820;
    static constexpr UINT kSaveLayoutCommand = 2368;
    static constexpr UINT kLoadLayoutCommand = 2369;
    static constexpr UINT kScratchCommand = 2423;
    static constexpr UINT kScratchQuestion = 2424;
    static constexpr UINT kLayoutFilterString = 2408;
    static constexpr UINT kLoadLayoutTitle = 2409;
    static constexpr UINT kSaveLayoutTitle = 2410;
    static constexpr UINT kAddonFirst = 1950;
    static constexpr UINT kAddonLast = 1999;
    static constexpr UINT kPageFirst = 2700;
    static constexpr UINT kPageLast = 2799;
    static constexpr UINT kFloaterFirst = 2800;
    static constexpr UINT kFloaterLast = 2899;
    static constexpr UINT kFeatureManagerCommand = 2140;
    static constexpr UINT kContextHelpCommand = 0xE145;
    static constexpr UINT_PTR kRealignTimer = 581;
    static constexpr UINT kRealignDelay = 100;
    static constexpr LRESULT kDevicesReset = 42;
    static constexpr DWORD kDialogBarStyle = 0x56000000;
    static constexpr DWORD kToolbarStyle = 0x50000034;

    CQFMainFrame();
    ~CQFMainFrame() override;

    // --- The frame's operations, in their order
    virtual bool WantsDialogBar() { return false; }
    virtual void BeforeDialogBar() {}
    virtual void CreateAppBars() {}
    virtual bool CreateStatusLine() { return true; }
    virtual void BeforeClose();
    virtual void RefreshMenuBar();
    virtual void RegisterFrameMenu(uint32_t id, HMENU menu);
    virtual bool CanCloseFrame(bool hideApplication);
    virtual void AfterCreate() {}
    virtual bool UsesToolBarManager() { return true; }
    virtual bool Reserved1() { return false; }
    virtual bool ApplyToolbarMode();
    virtual void EnableStandardDocking();
    // A list frame with context toolbars asks before it shows them; the frame may change the values.
    virtual void AdjustContextToolbars(CListFrame* listFrame, int32_t* key, int32_t* second, int32_t* flag) {}
    // An object row was activated in a list view.
    virtual bool OpenObjectNode(hierarchy::CHierNodeBase* node, CTreeFrameHost* treeFrame,
                                CListFrameHost* listFrame, CItemListHost* listView) {
        return false;
    }
    // A viewer's hierarchy lost an object node.
    virtual bool OnObjectNodeRemoved(hierarchy::CHierNodeBase* node, CTreeFrame* treeFrame,
                                     CListFrame* listFrame, CHListView* listView) {
        return false;
    }
    void SyncDialogBarToToolbars(bool flag) override;
    void StoreDialogBarInToolbars() override;
    void ShowBar(UINT id, bool show) override;
    virtual void NotifyDialogBar(intptr_t argument);
    virtual void Reserved2(intptr_t) {}
    virtual bool Reserved3(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return true; }
    virtual bool Reserved4(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return true; }
    virtual bool Reserved5(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return true; }
    virtual void Reserved6(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {}
    virtual void EnableDockingFor(uint32_t mask);
    void BeginModeSwitch() override;
    void EndModeSwitch(bool on) override;
    virtual int32_t Reserved7() { return 0; }
    virtual CQFHierarchyViewer* CreateHierarchyViewer(const QFHierarchyViewerConfig& description);
    virtual CQFHierarchyViewer* OpenHierarchyViewer(hierarchy::CHierarchy* tree,
                                                    CNodeConstrInterface* constructor, int32_t a, int32_t b,
                                                    int32_t c, int32_t d);
    virtual CQFHierarchyViewer* OpenHierarchyViewerAt(hierarchy::CHierarchy* tree,
                                                      CNodeConstrInterface* constructor, int32_t a, int32_t b,
                                                      int32_t c, int32_t position, uint32_t width,
                                                      uint32_t height, int32_t g);
    // Opens the viewer in the container (the dialog bar when null); position: the pane after
    // which its panes go (0: at the end); width and height: the tree's and list's pane flags.
    virtual CQFHierarchyViewer* AddHierarchyViewer(const QFHierarchyViewerConfig& description,
                                                   int32_t position, uint32_t width, uint32_t height,
                                                   CQFDialogContainerIF* parent = nullptr);
    virtual void CloseHierarchyViewers();
    virtual void ToggleBar(UINT id);
    virtual void UpdateBarCommand(CCmdUI* pCmdUI);
    virtual void UpdateControlBarCommand(CCmdUI* pCmdUI);
    // What takes the pages dragged out of a container dialog: the dialog bar (null without one).
    virtual CQFDialogContainerFloatIF* GetExplorerDropInterface() {
        return dialogBarMade_ ? &dialogBar_ : nullptr;
    }
    virtual int32_t IsQFMainFrame() { return 1; }
    // Around every add of the frame's multi-dialog container: the before-hooks may change the
    // arguments, false vetoes the add; the after-hook follows a successful add. The frame lets
    // every add through.
    bool BeforeAddDialog(QFDialogAddArgs*) override { return true; }
    bool BeforeAddDialogAsTab(QFDialogAddArgs*) override { return true; }
    bool BeforeInsertDialog(QFDialogAddArgs*) override { return true; }
    void AfterAddDialog(const QFDialogAddArgs&) override {}
    virtual int32_t OnSuspendGraphicsDevices();

    // Context help (command 1): the window under the cursor decides (RouteContextHelp).
    virtual void WinHelp(DWORD_PTR data, UINT command = 1);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    // A bar window child of the frame (id 0xE820 + toolbarId) attached to the toolbar manager;
    // false (the window destroyed) when the manager refuses it. On false the bar object is still
    // the caller's, whether or not it deletes itself with its window.
    bool CreateToolbar(CQFToolbar* bar, uint32_t toolbarId, uint32_t value1, uint32_t value2,
                       uint32_t dockingFlags, DWORD style);
    // The MDI client's rectangle in the frame's client coordinates.
    void GetClientAreaRect(RECT* rect);
    // Floats the bar with its floating frame's corner at (x, y) (screen).
    void FloatBar(CControlBar* bar, int x, int y, DWORD style);

    void AddCloseListener(CQFCloseListener* listener) { closeListeners_.push_back(listener); }
    void SetModalFloater(CWnd* floater) {
        modalFloater_ = floater;
        modalFloaterWnd_ = floater ? floater->m_hWnd : nullptr;
    }
    // Null once the floater's window is gone: a floater that died while set must not keep the
    // frame inactive and unclosable, nor be told anything.
    CWnd* GetModalFloater() const;
    CQFMultiDlgContainer& DialogBar() { return dialogBar_; }
    bool HasDialogBar() const { return dialogBarMade_; }
    const CQFHierarchyViewerCollection& HierarchyViewers() const { return hierarchyViewers_; }
    // The control bar of a toolbar id (0xE820 + id), or null.
    CControlBar* ControlBarOf(UINT id);

    // --- The hosts the items and frames reach the main frame through
    void AdjustContextToolbars(CListFrame* listFrame, hierarchy::CHierNodeBase* node, int32_t& key,
                               int32_t& word, uint8_t& flag) override;
    void OnObjectRemoved(hierarchy::CHierNodeBase* node, CTreeFrame* treeFrame, CListFrame* listFrame,
                         CHListView* view) override;
    void OpenNode(hierarchy::CHierNodeBase* node, CTreeFrameHost* treeFrame, CListFrameHost* listFrame,
                  CItemListHost* view) override;

protected:
    // The frame's parts; the application's frame class calls it from its WM_CREATE handler (this
    // class's map does so too).
    int OnCreate(LPCREATESTRUCTA lpcs);
    void OnClose();
    // The viewers leave the container before its windows go.
    void OnDestroy();
    void OnWindowPosChanged(WINDOWPOS* pos);
    void OnTimer(UINT_PTR id);
    void OnEnable(BOOL enable);
    LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnExplorerDrop(WPARAM, LPARAM);
    LRESULT OnIsMainFrame(WPARAM, LPARAM);
    LRESULT OnSuspendMessage(WPARAM, LPARAM);

    void OnSaveLayout();
    void OnLoadLayout();
    void OnAddonCommand(UINT id);
    void OnUpdateAddonCommand(CCmdUI* pCmdUI);
    void OnScratchCommand();
    void OnUpdateScratchCommand(CCmdUI* pCmdUI);
    void OnPageCommand(UINT id);
    void OnUpdatePageCommand(CCmdUI* pCmdUI);
    void OnFloaterCommand(UINT id);
    void OnUpdateFloaterCommand(CCmdUI* pCmdUI);
    void OnFeatureManagerCommand();
    void OnUpdateContextHelp(CCmdUI* pCmdUI);
    void OnToggleBarCommand(UINT id);
    void OnUpdateBarCommandRange(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    // The installed toolbar manager of the framework, or null.
    CQFToolBarManager* Manager();
    // The floaters line up with the frame again (100 ms after its last move).
    virtual void RealignFloaters();

    std::vector<CQFCloseListener*> closeListeners_;
    CQFMultiDlgContainer dialogBar_;
    CWnd* modalFloater_ = nullptr;
    HWND modalFloaterWnd_ = nullptr;
    int32_t reserved_ = 0;
    CQFHierarchyViewerCollection hierarchyViewers_;
    std::map<CQFHierarchyViewer*, int32_t> viewerIds_;
    std::map<int32_t, CQFHierarchyViewer*> viewersById_;
    bool dialogBarMade_ = false;
    int32_t nextViewerId_ = 1;

private:
    bool FloatingPartVisible();
    bool SecondPartVisible();
    void SetFloatingPart(bool show);
    void SetSecondPart(bool show);
    void ShowControlBar(CControlBar* bar, bool show);
};

// From the window up its parents, the first permanent window object that answers 1 to
// "kelvoraEngine_wmIS_QF_MAINFRAME"; null when none (or for null).
CWnd* FindQFMainFrame(CWnd* window);
