// Hierarchy viewers: a hierarchy shown as a tree frame beside a list frame, both bound to one node
// constructor, following the hierarchy's notifications, placed as panes of a dialog container or
// on placeholder controls of a dialog (CQFDlgHierarchyViewer).
#pragma once

#include "framework/frames/browser_frames.h"
#include "framework/hierarchy/hierarchy.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQFDialogContainerIF;

struct QFHierarchyViewerConfig {
    hierarchy::CRef<hierarchy::CHierarchy> hierarchy;
    hierarchy::CRef<CNodeConstrInterface> constructor;
    int32_t treeId = 0;   // 0: no tree; low word of the tree pane, or the placeholder control
    int32_t listId = 0;   // 0: no list
    int32_t highWord = 0; // high word of both pane identifiers
    int32_t treePaneArgument = 0;
    int32_t listPaneArgument = 0;
    int32_t reserved1 = 0;
    bool largeIcons = false;
    bool listFrameOption = false;
    int32_t modeMask = 0;
    int32_t spacingFlags = -1;
    int32_t cellSize = 0;
    int32_t listHeight = 0;
    bool accepts2D = false;
    bool accepts3D = false;
    bool acceptsMaterials = false;
    int32_t acceptsTiles = 0;
    int32_t expandDepth = 0;
    int32_t reserved2 = 0;
    bool noToolbars = false;
    bool reserved3 = false;
    bool flatMode = false;
    bool forceTree = false;
    bool noToolbarLink = false;
    bool noContainer = false;

    QFHierarchyViewerConfig() = default;
    // Mode mask -1, large icons.
    QFHierarchyViewerConfig(hierarchy::CHierarchy* tree, CNodeConstrInterface* nodeConstructor, int32_t high,
                            int32_t tree_, int32_t list);
    QFHierarchyViewerConfig(hierarchy::CHierarchy* tree, CNodeConstrInterface* nodeConstructor, int32_t high,
                            int32_t tree_, int32_t list, int32_t mask, bool large, bool option);

private:
    void ApplyFeatures();
};

// The main frame's part in a removed object: it hears of it with the viewer's frames and view.
class CRemovedObjectHost {
public:
    virtual void OnObjectRemoved(hierarchy::CHierNodeBase* node, CTreeFrame* treeFrame, CListFrame* listFrame,
                                 CHListView* view) = 0;

protected:
    ~CRemovedObjectHost() = default;
};

class CQFHierarchyViewer : public hierarchy::CHierarchyObserverInterface,
                           private hierarchy::CHierarchyViewerLink {
public:
    // Throws the integer 0 without hierarchy or constructor.
    explicit CQFHierarchyViewer(const QFHierarchyViewerConfig& config);
    virtual ~CQFHierarchyViewer();
    CQFHierarchyViewer(const CQFHierarchyViewer&) = delete;
    CQFHierarchyViewer& operator=(const CQFHierarchyViewer&) = delete;

    virtual bool AttachToContainer(CQFDialogContainerIF* container, int32_t after, uint32_t treeFlags,
                                   uint32_t listFlags);
    virtual bool DetachFromContainer(CQFDialogContainerIF* container);
    virtual CQFHierarchyViewer* Clone() { return new CQFHierarchyViewer(config_); }
    virtual bool CreateTreeIn(CWnd* parent, const RECT* rect);
    virtual void DestroyWindows();
    virtual void SetMode(int32_t mode);
    virtual void SetModeIf(int32_t mode, bool expected);
    virtual void ShowPanes(bool show);
    virtual bool AddSymbol(hierarchy::CModelSourceInterface* data, bool threeD);
    virtual const char* GetToolbarLayoutName() { return nullptr; }
    virtual bool IsModeExcluded();
    virtual bool SelectByName(const char* text);
    virtual bool HandleCommand(UINT command);
    virtual bool Query15() { return false; }
    virtual void Refresh();
    virtual void AssignFrameIdentifiers();
    virtual void AfterDetach() {}
    virtual void ShowPanesIf(bool tree, bool list);
    virtual void ActivatePanesIf(bool tree, bool list);
    virtual bool HasContent();
    virtual bool IsLarge();
    virtual bool ViewerQuery();
    virtual bool HasTree();
    virtual bool TreeCheckBoxes() { return false; }
    virtual bool TreeShowsObjects() { return false; }
    virtual int32_t GetExpandDepth() { return config_.expandDepth; }
    virtual bool HasList() { return config_.listId != 0; }
    virtual CListFrameWithTBs* CreateListFrame(bool largeIcons, bool option, int32_t cellSize);
    virtual CListFrameWithTBs* CreateListWindow(CWnd* parent);
    virtual CTreeFrame* CreateTreeWindow(CWnd* parent);
    virtual CTreeFrame* NewTreeFrame();
    virtual int32_t AttachWindows(CTreeFrame* treeFrame, CListFrameWithTBs* listFrame);
    // A frame of the viewer is being deleted (its window went with its dialog or container).
    void OnFrameGone(const CTreeOrListFrame* frame);

    // --- CHierarchyObserverInterface
    void OnNodeAdded(hierarchy::CHierNodeBase* node) override;
    void OnNodeMoved(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeBase* oldParent,
                     hierarchy::CHierNodeBase* newParent) override;
    void OnNodeRemoved(hierarchy::CHierNodeBase* node, hierarchy::CHierNodeBase* parent) override;
    hierarchy::CHierarchyViewerLink* GetViewerLink() override { return this; }

    hierarchy::CHierNodeBase* GetTreeSelection();
    hierarchy::CHierNodeBase* GetListSelection();
    CTreeFrame* GetTreeFrame() const { return treeFrame_; }
    CListFrameWithTBs* GetListFrame() const { return listFrame_; }
    CHListView* GetListView() const { return listFrame_ ? listFrame_->GetView() : nullptr; }
    CQFDialogContainerIF* GetContainer() const { return container_; }
    const QFHierarchyViewerConfig& GetConfig() const { return config_; }
    int32_t GetMode() const { return mode_; }

private:
    // --- CHierarchyViewerLink: the list's folder.
    CQFHierarchyViewer* GetViewer() override { return this; }
    hierarchy::CHierNodeBase* GetCurrentNode() override;
    void ClearCurrentNode() override;

protected:
    // Binds the constructor to the frames, pairs them, sets the toolbar layout and the tree's
    // hierarchy (with the root selected when asked).
    void BindFrames(bool selectRoot);
    bool CreateFrames(CWnd* parent);
    void EnablePanes(bool enable);
    bool ModeFits(int32_t mode) const;

    CTreeFrame* treeFrame_ = nullptr;
    CListFrameWithTBs* listFrame_ = nullptr;
    CQFDialogContainerIF* container_ = nullptr; // not owned
    QFHierarchyViewerConfig config_;
    int32_t mode_ = 0;
    bool ownsWindows_ = true;
    bool observing_ = false;
};

class CQFDlgHierarchyViewer : public CQFHierarchyViewer {
public:
    CQFDlgHierarchyViewer(const QFHierarchyViewerConfig& config, int32_t expandDepth)
        : CQFHierarchyViewer(config), expandDepth_(expandDepth) {}
    int32_t GetExpandDepth() override { return expandDepth_; }

    virtual bool CreateInDialog(CWnd* dialog, const char* startName, int32_t treeControl,
                                int32_t listControl);
    virtual void DestroyDialogWindows();
    virtual void PlaceList(CWnd* dialog, int32_t controlId);
    virtual void PlaceTree(CWnd* dialog, int32_t controlId);

private:
    void Place(CFrameWnd* frame, CWnd* dialog, int32_t controlId);
    int32_t expandDepth_;
};

// The main frame's viewers; owns them.
class CQFHierarchyViewerCollection {
public:
    CQFHierarchyViewerCollection() = default;
    ~CQFHierarchyViewerCollection();
    CQFHierarchyViewerCollection(const CQFHierarchyViewerCollection&) = delete;
    CQFHierarchyViewerCollection& operator=(const CQFHierarchyViewerCollection&) = delete;
    void Add(CQFHierarchyViewer* viewer) { viewers_.push_back(viewer); }
    void DestroyAllWindows();
    // Deletes every viewer and empties the list.
    void Clear();
    void ForEach(void (CQFHierarchyViewer::*operation)());
    const std::vector<CQFHierarchyViewer*>& Viewers() const { return viewers_; }

private:
    std::vector<CQFHierarchyViewer*> viewers_;
};

namespace framework::frames::testing {
// The features the viewer configuration reads once per run are asked again.
void ResetViewerFeatures();
} // namespace framework::frames::testing
