/*
 * Routes commands, control notifications and update queries to handlers listed in per-class
 * message maps, and applies the answers to menu items and controls. OnCmdMsg splits the incoming
 * code into message and notification code, walks the maps with FindMessageEntry from the most
 * derived class towards the base, and has AfxDispatchCmdMsg call the match through its signature.
 * CCmdUI::DoUpdate enters the same route with itself as the extra argument, so a handler can call
 * back into Enable, SetCheck or SetText. Whether Enable ran is remembered in m_bEnableChanged,
 * which decides if DoUpdate falls back to a default state.
 */
#include "platform/mfc/cmdtarget.h"

#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, {}, nullptr}};
    // The null base function ends every walk that reaches this root map.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

// Entries are compared by address when resuming, so the walk starts again at the same map and
// skips up to and including the given entry. If that entry is not in the chain, nothing is found.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode,
                                                     UINT nID, const AFX_MSGMAP_ENTRY* after,
                                                     const AFX_MSGMAP** found) {
    // Resume after a given entry: find its map first.
    bool skipping = after != nullptr;
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (skipping) {
                if (e == after) skipping = false;
                continue;
            }
            // A registered message's variable is still 0 until it is set; the nonzero test keeps
            // such an entry from matching message 0.
            const bool message =
                e->pRegistered ? *e->pRegistered == nMessage && nMessage != 0 : e->nMessage == nMessage;
            if (message && e->nCode == nCode && e->nID <= nID && nID <= e->nLastID) {
                if (found) *found = map;
                return e;
            }
        }
    }
    return nullptr;
}

// What pExtra points to depends on nSig: a CCmdUI for cmdui, an AFX_NOTIFY for the NMHDR forms,
// unused otherwise. Void handlers count as handled, and a signature outside this family is not
// called and gives FALSE.
BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AfxMessageHandler& pfn, void* pExtra,
                       UINT_PTR nSig) {
    (void)nCode;
    auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
    switch (nSig) {
    case AfxSig_vv:
        (pTarget->*pfn.vv)();
        return TRUE;
    case AfxSig_bv:
        return (pTarget->*pfn.bv)();
    case AfxSig_vw:
        (pTarget->*pfn.vw)(nID);
        return TRUE;
    case AfxSig_bw:
        return (pTarget->*pfn.bw)(nID);
    case AfxSig_cmdui: {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        // Cleared before the call so that a handler counts as having answered unless it asks to
        // continue routing.
        ui->m_bContinueRouting = FALSE;
        (pTarget->*pfn.cmdui)(ui);
        return !ui->m_bContinueRouting;
    }
    case AfxSig_vNMHDRpl:
        (pTarget->*pfn.vNMHDRpl)(notify->pNMHDR, notify->pResult);
        return TRUE;
    case AfxSig_bNMHDRpl:
        return (pTarget->*pfn.bNMHDRpl)(notify->pNMHDR, notify->pResult);
    case AfxSig_vwNMHDRpl:
        (pTarget->*pfn.vwNMHDRpl)(nID, notify->pNMHDR, notify->pResult);
        return TRUE;
    case AfxSig_bwNMHDRpl:
        return (pTarget->*pfn.bwNMHDRpl)(nID, notify->pNMHDR, notify->pResult);
    default:
        return FALSE;
    }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT nMsg = 0;
    UINT code = static_cast<UINT>(nCode);
    // The update code is -1 and must stay whole to equal the entries' nCode. Others are split:
    // 0xBD1100FF gives message 0xBD11 and code 0xFF, while CN_COMMAND gives message 0, which
    // becomes WM_COMMAND below.
    if (nCode != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(code);
        code = LOWORD(code);
    }
    if (nMsg == 0) nMsg = WM_COMMAND;

    const AFX_MSGMAP_ENTRY* entry = nullptr;
    while ((entry = FindMessageEntry(GetMessageMap(), nMsg, code, nID, entry)) != nullptr) {
        // A lookup stops at the first match without calling it, so TRUE does not promise that the
        // handler would accept the command.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pmf = entry->pfn;
            return TRUE;
        }
        if (AfxDispatchCmdMsg(this, nID, nCode, entry->pfn, pExtra, entry->nSig)) return TRUE;
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

// Sets the arrow whatever was shown before; no count of BeginWaitCursor calls is kept.
void CCmdTarget::EndWaitCursor() {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor() {
    BeginWaitCursor();
}

// --- CCmdUI

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu) {
        if (m_pSubMenu) return; // a popup's own item is not disabled through its commands
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // A control that loses its enabled state while it has the focus hands the focus on first.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            HWND parent = ::GetParent(m_pOther->m_hWnd);
            if (parent) ::SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

// A menu item has only two states here, so 2 shows as checked, while a button receives the 2
// itself.
void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        // Only buttons take a check.
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
    }
}

// Marks this item alone; the others of its group keep their marks until they are updated
// themselves.
void CCmdUI::SetRadio(BOOL bOn) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR lpszText) {
    if (!lpszText) lpszText = "";
    if (m_pMenu) {
        if (m_pSubMenu) return;
        // ModifyMenu replaces the item's flags along with its text, so the grayed, disabled and
        // checked bits are read first and passed back.
        const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        m_pMenu->ModifyMenu(m_nIndex,
                            MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                            m_nID, lpszText);
    } else if (m_pOther) {
        CString current;
        m_pOther->GetWindowText(current);
        if (current != lpszText) m_pOther->SetWindowText(lpszText); // spares a repaint
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE; // separators and ids of no command
    // Reset for each query, since a flag left from an earlier item would suppress the default
    // below.
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // System commands are never disabled for want of a handler.
    if (bDisableIfNoHndler && !m_bEnableChanged && m_nID < 0xF000) {
        AFX_CMDHANDLERINFO info{};
        // The non-null info makes this a lookup, so the command does not run. An item with a
        // command handler but no update handler is thus enabled, as is one whose update handler
        // only set its text.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
