// CQFSelectorFrame: the popup frame the selector bar opens next to a group button. It shows the
// group's pages in its container under a title bar, can be widened or lengthened by its edges
// when a page is resizable, and closes itself when the pointer and the focus have left it for
// eight ticks of its timers. The bar creates it without a template and stays its owner.
#pragma once

#include "framework/dialogs/float_frame.h"

class CQFDialogContainerSelectorBarBase;

class CQFSelectorFrame : public CQFDlgContFloatFrmBase {
    DECLARE_DYNAMIC(CQFSelectorFrame)

public:
    static constexpr UINT kCloseTimer = 133;
    static constexpr UINT kLeaveTimer = 134;
    static constexpr int kIdleTicksToClose = 8;
    static constexpr int kEdge = 3;
    enum Edge : int { kLeft = 1, kBottom = 2, kRight = 4 };

    CQFSelectorFrame(bool tabbedContainer, UINT templateId);

    // --- The frame base's operations
    void UpdateFrameStyle() override;
    void OnDragFinished() override;
    bool CanDock() override { return false; }
    void PlaceContainer(int x, int y, int width, int height) override;
    void CalcContentRect(RECT* rect) override;
    // --- Added, in slot order
    virtual int Close(bool byTimeout);
    virtual bool CanFloatOut() { return m_bCanFloatOut; }
    virtual void SetOpenFlag(BYTE flag) { m_nOpenFlag = flag; }
    virtual bool HasTemplate() { return false; }

    void SetupTitleBar(Gdiplus::Font* bold, Gdiplus::Font* thin);
    void DisableFloatOut() { m_bCanFloatOut = false; }
    void DisableDrag() { m_bDragAllowed = false; }
    void StartCloseTimer(bool fast);
    void PrepareClose();
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void SetOwnerBar(CQFDialogContainerSelectorBarBase* bar) { m_pOwnerBar = bar; }
    CQFDialogContainerSelectorBarBase* OwnerBar() const { return m_pOwnerBar; }
    int IdleTicks() const { return m_nIdleTicks; }
    int EdgesHeld() const { return m_nEdgesHeld; }
    bool SizableSideways() const { return m_bSizableSideways; }
    bool SizableDownwards() const { return m_bSizableDownwards; }
    BYTE OpenFlag() const { return m_nOpenFlag; }
    // The edges (Edge bits) under a client point.
    int EdgesAt(CPoint point) const;
    // Whether the pointer, the capture or the focus is with the frame.
    static bool IsFrameInUse(CWnd* frame);

protected:
    void ResizeToPoint(CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    LRESULT OnTitleClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitleFloatOut(WPARAM wParam, LPARAM lParam);
    LRESULT OnSpecialKey(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CQFDialogContainerSelectorBarBase* m_pOwnerBar = nullptr;
    int m_nIdleTicks = 0;
    bool m_bSizableSideways = false;
    bool m_bSizableDownwards = false;
    int m_nEdgesHeld = 0;
    int m_nMinWidth = -1;
    int m_nMinHeight = -1;
    BYTE m_nOpenFlag = 0;
    bool m_bCanFloatOut = true;
    bool m_bDragAllowed = true;
    bool m_bClosing = false;
};

// The "Explorer"/"TabsTimeoutEnabled" profile setting (1 by default), read once per process.
bool GetTabsTimeoutEnabled();
namespace framework::dialogs::testing {
// Tests set the setting instead of the profile; -1 goes back to the profile's answer.
void SetTabsTimeoutEnabled(int enabled);
} // namespace framework::dialogs::testing
