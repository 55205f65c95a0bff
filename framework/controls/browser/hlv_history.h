// The back and forward history of a hierarchical list view. Each navigation the view records is
// an entry on the back stack; a step moves the last entry to the other stack, remembers where the
// view is now in it (so the opposite step comes back here) and moves the view to the folder the
// entry had shown. The history knows its view only through CHLVHistoryView.
#pragma once

#include "framework/hierarchy/hierarchy.h"

#include <cstddef>
#include <vector>

class CCmdUI;

// What the history needs of its list view.
class CHLVHistoryView {
public:
    // The node of the view's selected row and the folder it shows (null when none).
    virtual hierarchy::CHierNodeBase* GetSelectedNode() = 0;
    virtual hierarchy::CHierNodeBase* GetCurrentNode() = 0;
    // Moves the view's tree and list to the folder, without recording it.
    virtual int NavigateFromHistory(hierarchy::CHierNodeBase* folder) = 0;

protected:
    ~CHLVHistoryView() = default;
};

struct CHLVHistoryEntry {
    bool valid = false;
    hierarchy::CRef<hierarchy::CHierNodeBase> focusNode;  // the view's selected node then
    hierarchy::CRef<hierarchy::CHierNodeBase> shownNode;  // the folder the view showed then
    hierarchy::CRef<hierarchy::CHierNodeBase> targetNode; // where the navigation went
    bool targetFlag = false;
    hierarchy::CRef<hierarchy::CHierNodeBase> extraNode;

    // A filled entry: the view's present selection and folder, and the navigation's arguments.
    static CHLVHistoryEntry FillEntry(CHLVHistoryView* view, hierarchy::CHierNodeBase* target, bool flag,
                                      hierarchy::CHierNodeBase* extra);
};

class CHLVHistory {
public:
    explicit CHLVHistory(CHLVHistoryView* view) : m_pView(view) {}
    virtual ~CHLVHistory() = default;
    CHLVHistory(const CHLVHistory&) = delete;
    CHLVHistory& operator=(const CHLVHistory&) = delete;

    // Records a navigation to node: only with a node and notify, and never while the history
    // itself moves the view. A new navigation empties the forward stack.
    virtual void Record(bool notify, hierarchy::CHierNodeBase* node, bool select,
                        hierarchy::CHierNodeBase* selectNode);
    virtual void RecordActivation(bool, hierarchy::CHierNodeBase*) {}
    virtual void Back() { StepHistory(m_back, m_forward); }
    // Enabled while the back stack holds an entry.
    virtual void UpdateBack(CCmdUI* command);
    virtual void Forward() { StepHistory(m_forward, m_back); }
    virtual void UpdateForward(CCmdUI* command);

    size_t BackCount() const { return m_back.size(); }
    size_t ForwardCount() const { return m_forward.size(); }
    const std::vector<CHLVHistoryEntry>& BackStack() const { return m_back; }
    const std::vector<CHLVHistoryEntry>& ForwardStack() const { return m_forward; }
    bool IsNavigating() const { return m_bNavigating; }

protected:
    void StepHistory(std::vector<CHLVHistoryEntry>& from, std::vector<CHLVHistoryEntry>& to);

    CHLVHistoryView* m_pView; // not owned
    std::vector<CHLVHistoryEntry> m_back;
    std::vector<CHLVHistoryEntry> m_forward;
    bool m_bNavigating = false;
};
