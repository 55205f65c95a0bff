// Toolbars whose commands go to a target their owner names, and the update of native toolbar
// buttons under such a bar.
#pragma once

#include "framework/controls/toolbar/qf_toolbar.h"

class CQFToolbarWithCMDTarget : public CQFToolbar {
    DECLARE_DYNAMIC(CQFToolbarWithCMDTarget)

public:
    explicit CQFToolbarWithCMDTarget(CCmdTarget* pCmdTarget = nullptr) : m_pCmdTarget(pCmdTarget) {}
    virtual void SetCommandTarget(CCmdTarget* pCmdTarget) { m_pCmdTarget = pCmdTarget; }
    CWnd* GetCommandTarget() override;
    void UpdateItems(CCmdTarget* target, BOOL disableIfNoHandler) override;

    // Borrowed; its owner keeps it alive or resets it.
    CCmdTarget* m_pCmdTarget = nullptr;
};

// Deletes itself when its window is destroyed: allocate with new.
class CQFToolBarEx : public CQFToolbarWithCMDTarget {
    DECLARE_DYNAMIC(CQFToolBarEx)

public:
    using CQFToolbarWithCMDTarget::CQFToolbarWithCMDTarget;
    // The update pass over the buttons of the native toolbar control (none on a framework bar:
    // its window answers the native messages with 0).
    virtual void UpdateNativeButtons(CCmdTarget* target, BOOL disableIfNoHandler);

protected:
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};

// The command UI of a native toolbar button: m_pOther is the bar, m_nIndex the button.
class CQPFToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCSTR) override {}
};
