/*
 * Keeps the back and forward stacks of a view: Record adds entries, and StepHistory serves both
 * directions by swapping the stacks' roles.
 */
#include "framework/controls/browser/hlv_history.h"

#include "platform/mfc/cmdtarget.h"

using hierarchy::CHierNodeBase;

CHLVHistoryEntry CHLVHistoryEntry::FillEntry(CHLVHistoryView* view, CHierNodeBase* target, bool flag,
                                             CHierNodeBase* extra) {
    CHLVHistoryEntry entry;
    entry.valid = true;
    // Without a view both nodes stay null, yet the entry still counts as valid.
    if (view) {
        entry.focusNode = view->GetSelectedNode();
        entry.shownNode = view->GetCurrentNode();
    }
    entry.targetNode = target;
    entry.targetFlag = flag;
    entry.extraNode = extra;
    return entry;
}

void CHLVHistory::Record(bool notify, CHierNodeBase* node, bool select, CHierNodeBase* selectNode) {
    // Tested before the forward stack is cleared, so an ignored call leaves both stacks alone.
    if (!node || !notify || m_bNavigating) return;
    m_forward.clear();
    m_back.push_back(CHLVHistoryEntry::FillEntry(m_pView, node, select, selectNode));
}

void CHLVHistory::UpdateBack(CCmdUI* command) {
    if (command) command->Enable(!m_back.empty());
}

void CHLVHistory::UpdateForward(CCmdUI* command) {
    if (command) command->Enable(!m_forward.empty());
}

void CHLVHistory::StepHistory(std::vector<CHLVHistoryEntry>& from, std::vector<CHLVHistoryEntry>& to) {
    if (from.empty()) return;
    to.push_back(from.back());
    from.pop_back();
    // The entry keeps the folder to go to; the moved one remembers where the view is now, so the
    // opposite step comes back here.
    const CHLVHistoryEntry kept = to.back();
    // With A in the back entry and B on screen, Back goes to A and leaves B in the forward entry.
    if (m_pView) {
        to.back().focusNode = m_pView->GetSelectedNode();
        to.back().shownNode = m_pView->GetCurrentNode();
    }
    // Makes Record ignore calls during the move; one of them would empty the forward stack.
    m_bNavigating = true;
    if (kept.valid && m_pView) m_pView->NavigateFromHistory(kept.shownNode.Get());
    m_bNavigating = false;
}
