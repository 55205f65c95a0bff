#include "framework/controls/toolbar/toolbar_cmd_target.h"

namespace {

// The native toolbar control's button queries; a framework bar's window is no such control, so
// its default procedure answers them with 0.
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr BYTE TBSTYLE_SEP = 0x01;
struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};

} // namespace

IMPLEMENT_DYNAMIC(CQFToolbarWithCMDTarget, CQFToolbar)
IMPLEMENT_DYNAMIC(CQFToolBarEx, CQFToolbar)

BEGIN_MESSAGE_MAP(CQFToolBarEx, CQFToolbarWithCMDTarget)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CWnd* CQFToolbarWithCMDTarget::GetCommandTarget() {
    if (auto* wnd = dynamic_cast<CWnd*>(m_pCmdTarget)) return wnd;
    return CQFToolbar::GetCommandTarget();
}

void CQFToolbarWithCMDTarget::UpdateItems(CCmdTarget* target, BOOL disableIfNoHandler) {
    CQFToolbar::UpdateItems(m_pCmdTarget ? m_pCmdTarget : target, disableIfNoHandler);
}

void CQFToolBarEx::PostNcDestroy() {
    CQFToolbar::PostNcDestroy();
    delete this;
}

void CQFToolBarEx::UpdateNativeButtons(CCmdTarget* target, BOOL disableIfNoHandler) {
    CQPFToolCmdUI ui;
    ui.m_pOther = this;
    const auto count = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    ui.m_nIndexMax = static_cast<UINT>(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (!DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button))) continue;
        if (button.fsStyle & TBSTYLE_SEP) continue;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nID = static_cast<UINT>(button.idCommand);
        if (CWnd::OnCmdMsg(0, kReflectedUpdateQuery, &ui, nullptr)) continue;
        if (CWnd::OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
        ui.DoUpdate(target, disableIfNoHandler);
    }
    UpdateControls(target, disableIfNoHandler);
}

void CQPFToolCmdUI::Enable(BOOL bOn) {
    m_bEnableChanged = TRUE;
    auto* bar = dynamic_cast<CQFToolbar*>(m_pOther);
    if (!bar) return;
    const int index = static_cast<int>(m_nIndex);
    uint32_t state = bar->GetButtonFlags(index);
    if (bOn)
        state &= ~QFTBI_DISABLED;
    else
        state = (state & ~QFTBI_DOWN) | QFTBI_DISABLED;
    bar->SetButtonFlags(index, state);
}

void CQPFToolCmdUI::SetCheck(int nCheck) {
    auto* bar = dynamic_cast<CQFToolbar*>(m_pOther);
    if (!bar) return;
    const int index = static_cast<int>(m_nIndex);
    uint32_t state = bar->GetButtonFlags(index) & ~(QFTBI_CHECKED | QFTBI_INDETERMINATE);
    if (nCheck == 1) state |= QFTBI_CHECKED;
    if (nCheck == 2) state |= QFTBI_INDETERMINATE;
    bar->SetButtonFlags(index, state | QFTBI_RADIO);
}
