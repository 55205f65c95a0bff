// CQFDialogContainer in tabbed mode: one strip per group key, stacked in the order the keys first
// occur; a strip of several pages shows them in a tab control, a tab group gets a second tab control
// inside the first. Tab controls are kept between layouts and reused.
#include "framework/dialogs/dialog_container.h"
#include "framework/util/drawing_helpers.h"
#include "platform/comctl32/commctrl.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kFirstTabId = 100;
constexpr UINT kTabFaceString = 2193;
constexpr UINT kTabFontString = 2192;

// A tab control of the container. The tab control sends its notifications to its parent, and the
// inner control of a group lies inside the outer one: the outer control hands its children's
// notifications on to the container.
class ContainerTabCtrl : public CTabCtrl {
public:
    explicit ContainerTabCtrl(CWnd* container) : container_(container) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && lParam && container_->m_hWnd)
            return container_->SendMessage(WM_NOTIFY, wParam, lParam);
        return CTabCtrl::WindowProc(message, wParam, lParam);
    }

private:
    CWnd* container_;
};

std::string FirstLine(UINT id) {
    char text[512] = {};
    if (id)
        ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
    std::string line(text);
    const size_t end = line.find('\n');
    if (end != std::string::npos) line.resize(end);
    return line;
}

void Insert(CTabCtrl* control, int at, const std::string& text, LPARAM data) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char*>(text.c_str());
    item.lParam = data;
    control->InsertItem(at, &item);
}

LPARAM SelectedData(CTabCtrl* control) {
    const int selected = control->GetCurSel();
    if (selected < 0) return -1;
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    if (!control->GetItem(selected, &item)) return -1;
    return item.lParam;
}

CRect ClientOf(CWnd* window) {
    CRect r;
    window->GetClientRect(&r);
    return r;
}

void MoveTo(CWnd* window, const RECT& r) {
    window->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

int CQFDialogContainer::AcquireTabCtrl() {
    const int n = static_cast<int>(tabsInUse_.size());
    const UINT id = kFirstTabId + static_cast<UINT>(n);
    if (!tabsSpare_.empty()) {
        CTabCtrl* control = tabsSpare_.front();
        tabsSpare_.erase(tabsSpare_.begin());
        ::SetWindowLongA(control->m_hWnd, GWL_ID, static_cast<LONG>(id));
        tabsInUse_.push_back(control);
        return n;
    }
    auto* control = new ContainerTabCtrl(this);
    control->Create(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TCS_MULTILINE | TCS_HOTTRACK,
                    CRect(0, 0, 0, 0), this, id);
    ++tabsCreated_;
    tabsInUse_.push_back(control);
    if (!tabFont_) {
        tabFont_ = new CFont;
        if (!persistence::util::CreateFontFromSpec(kTabFaceString, kTabFontString, *tabFont_)) {
            delete tabFont_;
            tabFont_ = nullptr;
        }
    }
    if (tabFont_) control->SetFont(tabFont_);
    return n;
}

void CQFDialogContainer::LayoutTabbed() {
    for (CTabCtrl* control : tabsInUse_) {
        for (HWND child = ::GetWindow(control->m_hWnd, GW_CHILD); child;) {
            HWND next = ::GetWindow(child, GW_HWNDNEXT);
            ::ShowWindow(child, SW_HIDE);
            ::SetParent(child, m_hWnd);
            child = next;
        }
        control->ShowWindow(SW_HIDE);
        ::SetParent(control->m_hWnd, m_hWnd);
        tabsSpare_.push_back(control);
    }
    tabsInUse_.clear();
    std::vector<int> keys;
    std::vector<TabStrip> strips;
    if (!CollectTabGroups(&keys, &strips)) return;
    for (size_t k = 0; k < keys.size(); ++k)
        BuildTabGroup(keys[k], strips[k].rect);
    PlaceTabGroups(strips);
}

bool CQFDialogContainer::CollectTabGroups(std::vector<int>* keys, std::vector<TabStrip>* strips) {
    keys->clear();
    strips->clear();
    for (QFPageRecord& page : m_pages) {
        if (page.tabs.empty() || page.wnd) continue;
        for (QFPageRecord& tab : page.tabs) {
            if (!tab.wnd || tab.hidden) continue;
            CreatePageWindow(tab);
            page.Mirror(tab);
            break;
        }
    }
    for (const QFPageRecord& page : m_pages)
        if (!page.hidden && std::find(keys->begin(), keys->end(), page.groupKey) == keys->end())
            keys->push_back(page.groupKey);
    int y = 0;
    for (int key : *keys) {
        int width = 0, height = 0;
        bool fixed = false;
        CWnd* window = nullptr;
        if (!MeasureTabGroup(key, &width, &height, &fixed, &window)) {
            SelectGroupDefault(key);
            if (!MeasureTabGroup(key, &width, &height, &fixed, &window)) return false;
        }
        strips->push_back(TabStrip{window, RECT{0, y, width, y + height}, fixed});
        y += height;
    }
    return !strips->empty();
}

bool CQFDialogContainer::MeasureTabGroup(int key, int* width, int* height, bool* fixed, CWnd** window) {
    *width = *height = 0;
    *fixed = false;
    *window = nullptr;
    for (const QFPageRecord& page : m_pages) {
        if (!page.wnd || page.hidden || page.groupKey != key) continue;
        if (page.tabs.empty()) {
            *width = std::max(*width, page.width);
            *height = std::max(*height, page.height);
            if (!*window && page.expanded) {
                *window = page.wnd;
                *fixed = !(page.flags & qfpage::kResizable);
            }
            continue;
        }
        for (const QFPageRecord& tab : page.tabs) {
            if (tab.hidden) continue;
            *width = std::max(*width, tab.width);
            *height = std::max(*height, tab.height);
            if (!*window && page.expanded && tab.wnd == page.wnd) {
                *window = tab.wnd;
                *fixed = !(tab.flags & qfpage::kResizable);
            }
        }
    }
    return *window != nullptr;
}

void CQFDialogContainer::SelectGroupDefault(int key) {
    for (QFPageRecord& page : m_pages) {
        if (!page.wnd || page.hidden || page.groupKey != key) continue;
        page.expanded = 1;
        if (page.tabs.empty()) return;
        QFPageRecord* active = nullptr;
        for (QFPageRecord& tab : page.tabs)
            if (!active && !tab.hidden && tab.wnd == page.wnd && tab.expanded) active = &tab;
        for (QFPageRecord& tab : page.tabs)
            if (!active && !tab.hidden) {
                active = &tab;
                tab.expanded = 1;
            }
        if (!active) return;
        CreatePageWindow(*active);
        page.Mirror(*active);
        return;
    }
}

void CQFDialogContainer::BuildTabGroup(int key, const RECT& strip) {
    int n = AcquireTabCtrl();
    if (n % 2) {
        CTabCtrl* odd = tabsInUse_[static_cast<size_t>(n)];
        odd->DeleteAllItems();
        odd->ShowWindow(SW_HIDE);
        n = AcquireTabCtrl();
    }
    CTabCtrl* outer = tabsInUse_[static_cast<size_t>(n)];
    outer->DeleteAllItems();
    auto member = [&](const QFPageRecord& p) { return p.wnd && InMode(p) && p.groupKey == key; };
    const bool several = std::count_if(m_pages.begin(), m_pages.end(), member) > 1;

    int chosen = -1, chosenTab = -1, fallback = -1, fallbackTab = -1, inserted = 0;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QFPageRecord& p = m_pages[i];
        if (!member(p)) continue;
        if (chosen >= 0 && !p.hidden && p.expanded) p.expanded = 0;
        if (chosen < 0 && !p.hidden && p.expanded) {
            chosen = static_cast<int>(i);
            chosenTab = inserted;
        } else if (!p.factory && p.wnd->m_hWnd) {
            p.wnd->ShowWindow(SW_HIDE);
        }
        if (p.hidden) continue;
        if (fallback < 0) {
            fallback = static_cast<int>(i);
            fallbackTab = inserted;
        }
        std::string text;
        if (p.tabs.empty()) {
            text = FirstLine(LOWORD(p.id));
        } else {
            int common = HIWORD(p.tabs.front().id);
            for (const QFPageRecord& t : p.tabs)
                if (HIWORD(t.id) != common) common = 0;
            text = common ? FirstLine(static_cast<UINT>(common)) : "*";
        }
        if (text.empty()) continue;
        Insert(outer, inserted, text, static_cast<LPARAM>(i));
        ++inserted;
    }
    if (chosen < 0) {
        chosen = fallback;
        chosenTab = fallbackTab;
    }
    if (chosen < 0) return;
    QFPageRecord& shown = m_pages[static_cast<size_t>(chosen)];
    CreatePageWindow(shown);
    CWnd* window = shown.wnd;
    if (!window || !window->m_hWnd) return;

    if (inserted == 1 && (shown.flags & qfpage::kSoleWithoutCaption)) {
        ::SetParent(window->m_hWnd, m_hWnd);
        outer->ShowWindow(SW_HIDE);
        MoveTo(window, ClientOf(this));
        window->ShowWindow(SW_SHOW);
        return;
    }
    outer->SetCurSel(chosenTab);
    CWnd* parent = this;
    CRect display(strip);
    if (several) {
        MoveTo(outer, strip);
        display = ClientOf(outer);
        outer->AdjustRect(FALSE, &display);
        outer->ShowWindow(SW_SHOW);
        parent = outer;
    }
    if (shown.tabs.empty()) {
        ::SetParent(window->m_hWnd, parent->m_hWnd);
        MoveTo(window, display);
        window->ShowWindow(SW_SHOW);
        return;
    }
    CTabCtrl* inner = tabsInUse_[static_cast<size_t>(AcquireTabCtrl())];
    inner->DeleteAllItems();
    ::SetParent(inner->m_hWnd, parent->m_hWnd);
    MoveTo(inner, CRect(display.left + 4, display.top + 6, display.right - 4, display.bottom - 4));
    int insertedInner = 0, selected = -1;
    for (size_t t = 0; t < shown.tabs.size(); ++t) {
        const QFPageRecord& tab = shown.tabs[t];
        if (tab.hidden || !InMode(tab)) continue;
        if (tab.wnd == window) selected = insertedInner;
        Insert(inner, insertedInner++, FirstLine(LOWORD(tab.id)), static_cast<LPARAM>(t));
    }
    if (selected >= 0) inner->SetCurSel(selected);
    CRect innerDisplay = ClientOf(inner);
    inner->AdjustRect(FALSE, &innerDisplay);
    ::SetParent(window->m_hWnd, inner->m_hWnd);
    MoveTo(window, innerDisplay);
    window->ShowWindow(SW_SHOW);
    inner->ShowWindow(SW_SHOW);
    if (several) outer->ShowWindow(SW_SHOW);
}

int CQFDialogContainer::TabIndexOf(HWND window) const {
    for (size_t i = 0; i < tabsInUse_.size(); ++i)
        if (tabsInUse_[i]->m_hWnd == window) return static_cast<int>(i);
    return -1;
}

void CQFDialogContainer::PlaceTabGroups(std::vector<TabStrip>& strips) {
    const CRect client = ClientOf(this);
    struct Holders {
        CTabCtrl* outer = nullptr;
        CTabCtrl* inner = nullptr;
    };
    auto holders = [&](CWnd* window) {
        Holders h;
        HWND parent = ::GetParent(window->m_hWnd);
        const int at = TabIndexOf(parent);
        if (at < 0) return h;
        if (at % 2 == 0) {
            h.outer = tabsInUse_[static_cast<size_t>(at)];
            return h;
        }
        h.inner = tabsInUse_[static_cast<size_t>(at)];
        const int outer = TabIndexOf(::GetParent(parent));
        if (outer >= 0) h.outer = tabsInUse_[static_cast<size_t>(outer)];
        return h;
    };
    int widest = 0, sum = 0, loose = 0;
    for (TabStrip& s : strips) {
        CRect r;
        s.wnd->GetWindowRect(&r);
        r = CRect(0, 0, r.Width(), r.Height());
        const Holders h = holders(s.wnd);
        if (h.inner) h.inner->AdjustRect(TRUE, &r);
        if (h.outer) h.outer->AdjustRect(TRUE, &r);
        const int needed = r.Height() + (h.inner && h.outer ? 10 : 0);
        widest = std::max(widest, static_cast<int>(r.Width()));
        s.rect = RECT{0, 0, client.Width(), needed};
        sum += needed;
        loose += s.fixed ? 0 : 1;
    }
    tabLayoutWidth_ = widest;
    tabLayoutHeight_ = sum;
    const int difference = client.Height() - sum;
    if (difference != 0 && loose > 0) {
        const int share = difference / loose;
        bool first = true;
        for (TabStrip& s : strips) {
            if (s.fixed) continue;
            s.rect.bottom += share + (first ? difference % loose : 0);
            first = false;
        }
    }
    int y = 0;
    for (TabStrip& s : strips) {
        const int height = s.rect.bottom - s.rect.top;
        s.rect.top = y;
        s.rect.bottom = y + height;
        y += height;
        const Holders h = holders(s.wnd);
        CRect display(s.rect);
        if (h.outer) {
            MoveTo(h.outer, s.rect);
            display = ClientOf(h.outer);
            h.outer->AdjustRect(FALSE, &display);
        }
        if (h.inner) {
            display = CRect(display.left + 4, display.top + 6, display.right - 4, display.bottom - 4);
            MoveTo(h.inner, display);
            display = ClientOf(h.inner);
            h.inner->AdjustRect(FALSE, &display);
        }
        MoveTo(s.wnd, display);
    }
}

BOOL CQFDialogContainer::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (m_bTabbed && header && header->code == NM_CLICK && header->idFrom >= kFirstTabId &&
        header->idFrom < kFirstTabId + 100) {
        if (pResult) *pResult = 0;
        OnTabClick(static_cast<int>(header->idFrom - kFirstTabId));
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CQFDialogContainer::OnTabClick(int index) {
    if (index < 0 || index >= static_cast<int>(tabsInUse_.size())) return;
    if (index % 2 == 0) {
        const LPARAM page = SelectedData(tabsInUse_[static_cast<size_t>(index)]);
        if (page < 0 || page >= GetPageCount()) return;
        for (size_t i = 0; i < m_pages.size(); ++i)
            m_pages[i].expanded = static_cast<LPARAM>(i) == page ? 1 : 0;
        RecalcLayout();
        return;
    }
    CTabCtrl* inner = tabsInUse_[static_cast<size_t>(index)];
    const LPARAM groupIndex = SelectedData(tabsInUse_[static_cast<size_t>(index - 1)]);
    const LPARAM tabIndex = SelectedData(inner);
    if (groupIndex < 0 || groupIndex >= GetPageCount()) return;
    QFPageRecord& group = m_pages[static_cast<size_t>(groupIndex)];
    if (tabIndex < 0 || tabIndex >= static_cast<LPARAM>(group.tabs.size())) return;
    CRect place(0, 0, 0, 0);
    if (group.wnd && group.wnd->m_hWnd) {
        group.wnd->GetWindowRect(&place);
        inner->ScreenToClient(&place);
        group.wnd->ShowWindow(SW_HIDE);
    }
    QFPageRecord& tab = group.tabs[static_cast<size_t>(tabIndex)];
    CreatePageWindow(tab);
    group.Mirror(tab);
    if (tab.wnd && tab.wnd->m_hWnd) {
        ::SetParent(tab.wnd->m_hWnd, inner->m_hWnd);
        MoveTo(tab.wnd, place);
        tab.wnd->ShowWindow(SW_SHOW);
    }
    for (QFPageRecord& other : group.tabs)
        if (&other != &tab) other.expanded = 0;
}

void CQFDialogContainer::OnDestroy() {
    for (auto* list : {&tabsInUse_, &tabsSpare_}) {
        for (CTabCtrl* control : *list) {
            // The pages' windows stay with the container.
            if (control->m_hWnd) {
                for (HWND child = ::GetWindow(control->m_hWnd, GW_CHILD); child;) {
                    HWND next = ::GetWindow(child, GW_HWNDNEXT);
                    ::SetParent(child, m_hWnd);
                    child = next;
                }
                control->DestroyWindow();
            }
            delete control;
        }
        list->clear();
    }
    delete tabFont_;
    tabFont_ = nullptr;
    // Frames among the pages delete themselves with their windows, which go after this one; the
    // container must not touch or delete them again.
    const auto selfDeleting = [](CWnd* window) { return dynamic_cast<CFrameWnd*>(window) != nullptr; };
    for (QFPageRecord& page : m_pages) {
        for (QFPageRecord& tab : page.tabs)
            if (selfDeleting(tab.wnd)) {
                if (page.wnd == tab.wnd) page.wnd = nullptr;
                tab.wnd = nullptr;
            }
        if (selfDeleting(page.wnd)) page.wnd = nullptr;
    }
    CWnd::OnDestroy();
}
