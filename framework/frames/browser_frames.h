// The frames of the folder browser: a tree frame holding the folder tree and a list frame holding
// the folder's content, each a borderless child frame of one view that a hierarchy viewer pairs.
// The list frame may carry a toolbar of browser commands; CListFrameWithTBs also shows the
// context toolbars of the folder shown.
#pragma once

#include "framework/frames/context_help.h"
#include "framework/views/hlist_view.h"
#include "framework/views/tree_views.h"
#include "platform/mfc/frame.h"

#include <cstdint>
#include <memory>

class CQFHierarchyViewer;
class CQFToolBarEx;
class CQFToolbarCollection;

namespace framework::frames {
constexpr UINT kListToolbarBarId = 2120;
constexpr UINT kListToolbar = 2185;
constexpr UINT kListToolbarAlternate = 2190;
constexpr UINT kCommand2348 = 2348;
} // namespace framework::frames

class CTreeOrListFrame : public CFrameWnd, public CQFHelpIdSource {
public:
    // Context help: the frame's help id (none: the request goes on to its parents).
    uint32_t GetContextHelpId(bool* popup) override {
        *popup = false;
        return m_nIDHelp;
    }
    CTreeOrListFrame() = default;
    // Tells the viewer the frame is gone.
    ~CTreeOrListFrame() override;

    // A child frame of the parent, 150 x 100 or as wide as the parent's client area when that is
    // wider; false without a viewer, the frame untouched. Given a viewer, a frame that fails is
    // gone (deleted here if the failed creation had not deleted it already): call it on a frame
    // made with new only.
    virtual BOOL CreateInParent(CQFHierarchyViewer* viewer, CWnd* parent, bool visible);
    // False when a viewer is already set.
    virtual bool AttachViewer(CQFHierarchyViewer* viewer);
    // The viewer is going: the frame no longer points at it.
    void ForgetViewer(const CQFHierarchyViewer* viewer) {
        if (viewer_ == viewer) viewer_ = nullptr;
    }
    virtual void SetBandId(int32_t id) { bandId_ = id; }
    // The frame's one view, made by the frame; null when it cannot be made.
    virtual CWnd* CreateView() = 0;
    virtual void CreateToolbar() = 0;

    CQFHierarchyViewer* GetViewer() const { return viewer_; }
    int32_t GetBandId() const { return bandId_; }

protected:
    // The style bits the view gets besides child and visible.
    virtual DWORD ViewStyle() = 0;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
    int OnCreate(LPCREATESTRUCTA cs);
    LRESULT OnGetBandId(WPARAM, LPARAM) { return bandId_; }
    LRESULT OnHiddenInMode(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CQFHierarchyViewer* viewer_ = nullptr; // not owned
    int32_t bandId_ = 0;

private:
    bool* deleted_ = nullptr; // set while CreateInParent runs: the destructor marks it
};

class CListFrame;

class CTreeFrame : public CTreeOrListFrame, public CTreeFrameHost {
public:
    CTreeFrame(bool checkBoxes, bool showObjects, int depth)
        : checkBoxes_(checkBoxes), showObjects_(showObjects), depth_(depth) {}

    CWnd* CreateView() override;
    void CreateToolbar() override {}
    virtual int SelectNode(bool notify, hierarchy::CHierNodeBase* node, bool fallBack, uint16_t ignored);
    virtual void RefreshNode(hierarchy::CHierNodeBase* node);

    // --- CTreeFrameHost
    void RevealNode(hierarchy::CHierNodeBase* node) override;
    int SelectNode(bool notify, hierarchy::CHierNodeBase* node, bool fallBack,
                   hierarchy::CHierNodeBase* object) override;

    void SetHierarchy(hierarchy::CHierarchy* tree, CNodeConstrInterface* constructor);
    // The frame's tree view, made once by CreateView; a frame that shows its tree otherwise makes
    // a view of its own here.
    virtual CHTreeView* NewTreeView(bool checkBoxes, bool showObjects, uint32_t depth);
    CHTreeView* GetView() const { return treeView_; }
    CListFrame* GetPartner() const { return partner_; }
    void SetPartner(CListFrame* partner) { partner_ = partner; }
    int GetDepth() const { return depth_; }

protected:
    DWORD ViewStyle() override { return TVS_SHOWSELALWAYS; }
    LRESULT OnViewDestroyed(WPARAM, LPARAM);

private:
    CListFrame* partner_ = nullptr;  // not owned
    CHTreeView* treeView_ = nullptr; // deleted with its window
    bool checkBoxes_;
    bool showObjects_;
    int depth_;
};

class CListFrame : public CTreeOrListFrame, public CListFrameHost, public CHListViewFrame {
public:
    CListFrame(uint32_t toolbarFlag, bool report, int edge)
        : toolbarFlag_(toolbarFlag), edge_(edge), report_(report) {}

    CWnd* CreateView() override;
    void CreateToolbar() override;
    bool AttachViewer(CQFHierarchyViewer* viewer) override;
    void SetBandId(int32_t id) override;
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler) override;

    virtual bool HasCommand2348() { return false; }
    virtual bool Query2() { return false; }
    virtual UINT GetToolbarResourceId();
    virtual void UpdateToolbarButtons(CQFToolBarEx* toolbar);

    // --- CListFrameHost
    void ShowNode(bool notify, hierarchy::CHierNodeBase* node, uint32_t select,
                  hierarchy::CHierNodeBase* selectNode) override;
    void OnNodeActivated(bool flag, hierarchy::CHierNodeBase* node) override;
    void OnNodeSelected(hierarchy::CHierNodeBase*) override {}
    void BeforeNavigate(hierarchy::CHierNodeBase* folder, bool select,
                        hierarchy::CHierNodeBase* object) override;
    int AfterNavigate(hierarchy::CHierNodeBase* folder, bool select,
                      hierarchy::CHierNodeBase* object) override;
    CItemListHost* GetListView() override { return listView_; }
    virtual void EnsureSelectionVisible();

    // --- CHListViewFrame
    bool CanGoRoot() override;
    bool CanGoUp() override;
    void GoRoot() override;
    void GoUp() override;
    bool HasOwnToolbar() override { return toolbarFlag_ != 0; }

    CHListView* GetView() const { return listView_; }
    CTreeFrame* GetPartner() const { return partner_; }
    void SetPartner(CTreeFrame* partner) { partner_ = partner; }
    void SetNoToolbarLink(bool on) { noToolbarLink_ = on; }
    CQFToolBarEx* GetToolbar() const { return toolbar_; }

protected:
    DWORD ViewStyle() override { return LVS_SHOWSELALWAYS; }
    // The commands the frame hands to its view or its partner.
    static bool IsBrowserCommand(UINT id);
    void UpdateCommand(CCmdUI* command);

    CTreeFrame* partner_ = nullptr;  // not owned
    CHListView* listView_ = nullptr; // deleted with its window
    uint32_t toolbarFlag_;
    int edge_;
    bool report_;
    bool noToolbarLink_ = false;
    CQFToolBarEx* toolbar_ = nullptr; // deletes itself with its window
};

// What the application's main frame may change in the context toolbars of a folder a list frame
// shows: the key, a second word and the permission flag.
class CListFrame;
class CContextToolbarHost {
public:
    virtual void AdjustContextToolbars(CListFrame* listFrame, hierarchy::CHierNodeBase* node, int32_t& key,
                                       int32_t& word, uint8_t& flag) = 0;

protected:
    ~CContextToolbarHost() = default;
};

class CListFrameWithTBs : public CListFrame {
public:
    using CListFrame::CListFrame;
    ~CListFrameWithTBs() override;

    virtual int32_t GetToolbarKey(hierarchy::CHierNodeBase* node);
    virtual void CloseToolbars();
    virtual CQFToolbarCollection* CreateToolbarCollection();

    void ShowNode(bool notify, hierarchy::CHierNodeBase* node, uint32_t select,
                  hierarchy::CHierNodeBase* selectNode) override;
    void OnNodeActivated(bool flag, hierarchy::CHierNodeBase* node) override;
    void OnNodeSelected(hierarchy::CHierNodeBase* node) override { UpdateToolbars(node); }

    void UpdateToolbars(hierarchy::CHierNodeBase* node);
    void SetToolbarLayout(const char* value);
    CQFToolbarCollection* GetToolbarCollection() const { return collection_; }
    bool IsClosed() const { return closed_; }
    const CString& GetToolbarLayout() const { return layout_; }

private:
    CQFToolbarCollection* collection_ = nullptr; // owned
    bool closed_ = false;
    CString layout_;
};
