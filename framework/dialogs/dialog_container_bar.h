// CQFDlgContBar: the control bar that docks one dialog container at a side of the main frame. It
// hands every container operation on, shows itself while the container has visible pages and
// hides itself without them, and lets the user change its width by a 3-pixel inner edge.
#pragma once

#include "framework/dialogs/dialog_container.h"
#include "platform/mfc/bars.h"

#include <memory>

// Forwarding operations other than GetContainerWnd and EnableLayout use m_pContainer without
// testing it, so Create has to come first. They differ in what follows the forwarded call:
// AddDialog and InsertDialog also drop the remembered width, those wrapped in Visibly recheck
// whether the bar should show, and the rest leave the bar alone.
class CQFDlgContBar : public CControlBar, public CQFDialogContainerIF {
    DECLARE_DYNAMIC(CQFDlgContBar)

public:
    // Lower limit in pixels, applied both by CalcFixedLayout when there are pages and by
    // OnMouseMove during a drag.
    static constexpr int kMinWidth = 30;
    // OnNcCalcSize reserves this many pixels and OnNcPaint draws in them, so both must use the
    // same value.
    static constexpr int kEdge = 3;
    // Timer id on the bar's own window; OnTimer passes other ids to CControlBar.
    static constexpr UINT kVisibilityTimer = 5021;
    // Posted (lParam an object the bar queued with QueueDelete) to delete that object once the
    // current message is handled.
    static constexpr UINT kDeleteQueued = WM_USER + 150;

    explicit CQFDlgContBar(int barId);
    ~CQFDlgContBar() override;

    BOOL Create(CWnd* parent, UINT containerId, DWORD containerStyle);

    // --- Operations added after CControlBar's
    virtual bool IsBarVisible() { return IsWindowVisible() != FALSE; }
    // Changes only the window state. The frame keeps its old arrangement until RecalcFrame runs,
    // which UpdateVisibility takes care of.
    virtual void ShowBar(bool show) { ShowWindow(show ? SW_SHOW : SW_HIDE); }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // CControlBar declares this pure virtual, so a body is required even though the bar updates no
    // command items.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    // With force the frame is laid out again even if the bar's visibility does not change. It
    // overrides neither a layout lock nor a bar switched off in the manager.
    void UpdateVisibility(bool force);
    // Posts message 1174 to delete object after the current message; only objects queued here are
    // ever deleted by that message.
    void QueueDelete(CObject* object);

    // Null before Create. The bar stays the owner and deletes the container in its destructor.
    CQFDialogContainer* Container() const { return m_pContainer; }
    // Zero means that no width is settled and the next layout with pages and no lock asks the
    // container.
    int RememberedWidth() const { return m_nWidth; }
    // A width given back by a saved arrangement.
    void SetRememberedWidth(int width) { m_nWidth = width; }
    // True from the button press on the edge strip until the button is released.
    bool IsSizing() const { return m_bSizing; }

    // --- CQFDialogContainerIF
    CWnd* GetContainerWnd() override { return m_pContainer; }
    int GetStateSize() override { return m_pContainer->GetStateSize(); }
    bool SaveState(void* buffer, int size) override { return m_pContainer->SaveState(buffer, size); }
    bool RestoreState(const void* buffer, int size) override {
        return m_pContainer->RestoreState(buffer, size);
    }
    // Can be called before Create, when it does nothing. The bar's visibility is not rechecked
    // here; the kLayoutEnabled message leads to that through OnContainerChanged.
    void EnableLayout(bool enable) override {
        if (m_pContainer) m_pContainer->EnableLayout(enable);
    }
    void SetDropTargetMode(int mode) override { m_pContainer->SetDropTargetMode(mode); }
    void SetFloatHandler(CQFDialogContainerFloatIF* handler) override {
        m_pContainer->SetFloatHandler(handler);
    }
    void FloatDialog(CWnd* window, int id, uint32_t flags, int x, int y, int width, int height, int titleId,
                     CWnd* parent, void* placement) override {
        m_pContainer->FloatDialog(window, id, flags, x, y, width, height, titleId, parent, placement);
    }
    bool AddDialog(int id, CWnd* window, uint32_t flags, void* placement, int titleId) override;
    bool InsertDialog(int position, int id, CWnd* window, uint32_t flags, void* placement,
                      int titleId) override;
    // Unlike AddDialog, this keeps the remembered width: a bar set to 240 stays at 240 when a tab
    // joins an existing page.
    bool AddDialogAsTab(int anchorId, int id, CWnd* window, uint32_t flags, void* placement,
                        int titleId) override {
        return Visibly(m_pContainer->AddDialogAsTab(anchorId, id, window, flags, placement, titleId));
    }
    // The three factory variants neither reset the width nor recheck visibility, so a hidden bar
    // stays hidden until another call or a container message reaches UpdateVisibility.
    bool AddDialogEx(CQFDialogFactoryIF* factory, int id, CWnd* window, uint32_t flags, void* placement,
                     int titleId) override {
        return m_pContainer->AddDialogEx(factory, id, window, flags, placement, titleId);
    }
    bool InsertDialogEx(CQFDialogFactoryIF* factory, int position, int id, CWnd* window, uint32_t flags,
                        void* placement, int titleId) override {
        return m_pContainer->InsertDialogEx(factory, position, id, window, flags, placement, titleId);
    }
    bool AddDialogAsTabEx(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* window, uint32_t flags,
                          void* placement, int titleId) override {
        return m_pContainer->AddDialogAsTabEx(factory, anchorId, id, window, flags, placement, titleId);
    }
    int IndexOfWnd(CWnd* window) override { return m_pContainer->IndexOfWnd(window); }
    int IndexOfId(int id) override { return m_pContainer->IndexOfId(id); }
    void EnumDialogsWithTitle(int titleId, CQFDialogEnumIF* callback) override {
        m_pContainer->EnumDialogsWithTitle(titleId, callback);
    }
    int GetPageCount() override { return m_pContainer->GetPageCount(); }
    int GetTitleIdOfWnd(CWnd* window) override { return m_pContainer->GetTitleIdOfWnd(window); }
    bool SetTitleIdOfWnd(CWnd* window, int titleId) override {
        return m_pContainer->SetTitleIdOfWnd(window, titleId);
    }
    int GetIdOfWnd(CWnd* window) override { return m_pContainer->GetIdOfWnd(window); }
    // A null window returns false before the container is asked. A successful removal that leaves
    // no visible page hides the bar.
    bool RemoveDialog(CWnd* window) override { return window && Visibly(m_pContainer->RemoveDialog(window)); }
    bool DeleteDialog(CWnd* window) override { return Visibly(m_pContainer->DeleteDialog(window)); }
    bool ReplaceDialogWnd(CWnd* oldWindow, CWnd* newWindow) override {
        return m_pContainer->ReplaceDialogWnd(oldWindow, newWindow);
    }
    // Expanding seldom moves the frame: the recheck lays it out again only if the bar's visibility
    // changes or the visible bar's container has no width.
    bool ExpandDialogByWnd(CWnd* window, bool expand) override {
        return Visibly(m_pContainer->ExpandDialogByWnd(window, expand));
    }
    bool ExpandDialog(int id, bool expand) override {
        return Visibly(m_pContainer->ExpandDialog(id, expand));
    }
    bool OpenDialog(int id) override { return Visibly(m_pContainer->OpenDialog(id)); }
    bool OpenDialogByWnd(CWnd* window) override { return Visibly(m_pContainer->OpenDialogByWnd(window)); }
    bool ShowDialogByWnd(CWnd* window, bool show) override {
        return Visibly(m_pContainer->ShowDialogByWnd(window, show));
    }
    // Works in both directions: hiding the last visible page hides the bar, and showing a page in
    // a hidden bar brings it back unless the manager has it switched off.
    bool ShowDialog(int id, bool show) override { return Visibly(m_pContainer->ShowDialog(id, show)); }
    bool IsDialogShownByWnd(CWnd* window, bool evenCollapsed) override {
        return m_pContainer->IsDialogShownByWnd(window, evenCollapsed);
    }
    bool IsDialogShown(int id, bool evenCollapsed) override {
        return m_pContainer->IsDialogShown(id, evenCollapsed);
    }
    void SetDialogHeightByWnd(CWnd* window, int height) override {
        m_pContainer->SetDialogHeightByWnd(window, height);
    }
    void SetDialogHeight(int id, int height) override { m_pContainer->SetDialogHeight(id, height); }
    bool SetDialogFlagsByWnd(CWnd* window, uint32_t mask, uint32_t bits) override {
        return m_pContainer->SetDialogFlagsByWnd(window, mask, bits);
    }
    bool SetDialogFlags(int id, uint32_t mask, uint32_t bits) override {
        return m_pContainer->SetDialogFlags(id, mask, bits);
    }
    uint32_t GetDialogFlagsByWnd(CWnd* window) override { return m_pContainer->GetDialogFlagsByWnd(window); }
    int GetMinHeightByWnd(CWnd* window) override { return m_pContainer->GetMinHeightByWnd(window); }
    int GetMinHeight(int id) override { return m_pContainer->GetMinHeight(id); }
    bool IsPageExpanded(int index) override { return m_pContainer->IsPageExpanded(index); }
    bool SetSideImage(UINT imageId) override { return m_pContainer->SetSideImage(imageId); }
    // CalcFixedLayout asks the container the same question with true and false when it needs a new
    // width.
    int GetContentWidth(bool withCaptionImage, bool withoutScrollBar) override {
        return m_pContainer->GetContentWidth(withCaptionImage, withoutScrollBar);
    }
    int GetContentHeight() override { return m_pContainer->GetContentHeight(); }
    bool IsDialogOnScreenByWnd(CWnd* window) override { return m_pContainer->IsDialogOnScreenByWnd(window); }
    bool IsDialogOnScreen(int id) override { return m_pContainer->IsDialogOnScreen(id); }
    bool SetDialogGroupKey(int id, int key) override { return m_pContainer->SetDialogGroupKey(id, key); }
    bool SetGroupAccordion(int key, bool accordion) override {
        return m_pContainer->SetGroupAccordion(key, accordion);
    }
    // Returns the container's answer without the recheck that ShowDialog makes, so the bar itself
    // is not shown or hidden by this call.
    bool ShowDialogAtCommand(int id, UINT commandId, bool show) override {
        return m_pContainer->ShowDialogAtCommand(id, commandId, show);
    }

protected:
    // A forwarded change that succeeded shows or hides the bar as needed.
    bool Visibly(bool done);
    // The variant of Visibly for AddDialog and InsertDialog; a failed addition returns false
    // without touching layout or visibility.
    bool AddedVisibly(bool done);
    // False for bar id 0, without a manager of the expected type, or for an id that manager does
    // not know; such bars follow their pages alone.
    bool IsSwitchedOff() const;
    // Visibility changes use the nearest frame, a drag the outermost. Without a frame among the
    // parents nothing happens.
    void RecalcFrame(bool topLevel);
    // Any alignment other than left is treated as right, with the strip on the bar's left side.
    bool AlignedLeft() const { return (m_dwStyle & CBRS_ALIGN_LEFT) != 0; }

    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    void OnNcPaint();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnContainerChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteQueued(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

public:
    // Owned by the bar. Create allocates one only if this is still null.
    CQFDialogContainer* m_pContainer = nullptr;
    // In pixels, including the edge strip, since the frame applies it to the whole bar window.
    int m_nWidth = 0;
    int m_nBarId = 0;
    bool m_bSizing = false;

private:
    // Owned objects waiting for their kDeleteQueued message; each leaves the list just before it
    // is deleted.
    std::vector<CObject*> queued_;
};
