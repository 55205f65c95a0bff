// CQFDialogContainer: tab groups in band mode, dragging pages out, the drop mark a floating frame
// asks for while it hovers, the pages it drops, and whole page lists moved between containers.
#include "framework/app/qf_winapp.h"
#include "framework/controls/dlg_expand_button.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/messages/registered_messages.h"

#include <algorithm>

namespace fm = framework::messages;

namespace {

const UINT kLastBandRemoved = fm::Register(fm::kLastBandRemoved);
const UINT kBandDropped = fm::Register(fm::kBandDropped);
const UINT kLayoutEnabled = fm::Register(fm::kLayoutEnabled);
const UINT kSizeChanged = fm::Register(fm::kSizeChanged);
const UINT kBandIsStandard = fm::Register(fm::kBandIsStandard);
const UINT kFloatDropMark = fm::Register(fm::kFloatDropMark);

constexpr UINT kTabSelectedNotice = 1225;
constexpr int kPromptJoinCaption = 2018;
constexpr int kPromptInsert = 2024;

// What caption bar 1217 carries: where the drag started, the page and the tab under the press.
struct DragStart {
    POINT screen;
    uint32_t page;
    int32_t tab;
};

bool Has(CWnd* window) {
    return window && window->m_hWnd;
}

} // namespace

// --- Tab groups

bool CQFDialogContainer::AddDialogAsTabEx(CQFDialogFactoryIF* factory, int anchorId, int id, CWnd* window,
                                          uint32_t flags, void* placement, int titleId) {
    flags |= FramedLookFlag(window);
    tabLayoutWidth_ = tabLayoutHeight_ = 0;
    if (window && !factory && (flags & qfpage::kStandardBand) && window->m_hWnd)
        ::SendMessageA(window->m_hWnd, kBandIsStandard, 1, 0);
    const int anchor = anchorId ? IndexOfId(anchorId) : -1;
    if (anchorId && anchor < 0) return false;
    EnableLayout(false);
    const bool added = AddDialogEx(factory, id, window, flags, placement, titleId);
    if (added && anchorId) MoveIntoTabGroup(anchor, GetPageCount() - 1);
    EnableLayout(true);
    return added;
}

void CQFDialogContainer::MoveIntoTabGroup(int target, int moved) {
    const int count = GetPageCount();
    if (target < 0 || moved < 0 || target >= count || moved >= count || target == moved) return;
    QFPageRecord page = std::move(m_pages[static_cast<size_t>(moved)]);
    m_pages.erase(m_pages.begin() + moved);
    if (target > moved) --target;
    QFPageRecord& group = m_pages[static_cast<size_t>(target)];
    if (group.tabs.empty()) {
        QFPageRecord first = group;
        if (!m_bTabbed) {
            if (!first.header) CreatePageHeader(target, first);
            group.header = first.header;
            first.header = nullptr;
            CreatePageHeader(target, first);
            if (!page.header) CreatePageHeader(target, page);
        }
        group.tabs.push_back(std::move(first));
        group.tabs.push_back(std::move(page));
        group.ClearMirror();
    } else {
        if (!m_bTabbed && !page.header) CreatePageHeader(target, page);
        group.tabs.push_back(std::move(page));
    }
    RebuildTabGroup(target, true, -1, false);
    UpdateHeaders(false);
}

void CQFDialogContainer::CreateGroupWindow(QFPageRecord& group) {
    if (!group.factory) return;
    for (QFPageRecord& tab : group.tabs)
        if (tab.factory == group.factory) {
            CreatePageWindow(tab);
            group.factory = nullptr;
            group.wnd = tab.wnd;
            return;
        }
    group.factory = nullptr;
}

bool CQFDialogContainer::RebuildTabbedGroup(QFPageRecord& group) {
    for (const QFPageRecord& tab : group.tabs)
        if (group.wnd && tab.wnd == group.wnd && tab.hidden) {
            group.ClearMirror();
            break;
        }
    if (!group.wnd)
        for (QFPageRecord& tab : group.tabs) {
            if (tab.hidden) continue;
            CreatePageWindow(tab);
            group.Mirror(tab);
            return true;
        }
    return group.wnd != nullptr;
}

bool CQFDialogContainer::RebuildTabGroup(int index, bool showActiveOnly, int activeTab, bool force) {
    QFPageRecord* group = GetPage(index);
    if (!group || group->tabs.empty()) return false;
    if (m_bTabbed) return RebuildTabbedGroup(*group);
    CreateGroupWindow(*group);
    for (QFPageRecord& tab : group->tabs) {
        CreatePageWindow(tab);
        if (Has(tab.header)) tab.header->ShowWindow(SW_HIDE);
        const bool keep = showActiveOnly && (!group->wnd || tab.wnd == group->wnd);
        if (Has(tab.wnd) && !keep) tab.wnd->ShowWindow(SW_HIDE);
    }
    std::vector<int> ids;
    int selected = -1;
    for (size_t t = 0; t < group->tabs.size(); ++t) {
        const QFPageRecord& tab = group->tabs[t];
        if (!tab.wnd || tab.hidden) continue;
        if (static_cast<int>(t) == activeTab || (selected < 0 && group->wnd && tab.wnd == group->wnd))
            selected = static_cast<int>(ids.size());
        ids.push_back(tab.id);
        group->minHeight = std::max(group->minHeight, tab.minHeight);
        group->height = std::max(group->height, tab.minHeight);
    }
    if (!group->header) CreatePageHeader(index, *group);
    if (!group->wnd && !ids.empty()) force = true;
    // Selecting through the caption bar comes back as 1211, which makes the tab page active; the
    // group may move in the list meanwhile, so nothing below uses the pointer.
    CQFDlgExpandButton* caption = group->header;
    caption->SetCookie(static_cast<uint32_t>(index));
    const bool any = !ids.empty();
    caption->SetPages(ids);
    if (selected < 0) selected = 0;
    if (any) {
        if (force)
            caption->SelectTab(selected);
        else
            caption->SetSelection(selected);
    }
    return any;
}

LRESULT CQFDialogContainer::OnCaptionSelectPage(WPARAM wParam, LPARAM lParam) {
    const int index = static_cast<int>(lParam);
    QFPageRecord* group = GetPage(index);
    if (!group || group->tabs.empty()) return 0;
    auto chosen = std::find_if(group->tabs.begin(), group->tabs.end(),
                               [&](const QFPageRecord& t) { return t.id == static_cast<int>(wParam); });
    if (chosen == group->tabs.end()) return 0;
    for (QFPageRecord& tab : group->tabs)
        if (group->wnd && tab.wnd == group->wnd) tab.height = group->height;
    // Every other tab page goes out of sight, not only the one shown so far: a group just formed
    // has no page shown yet, and the pages it was made of may still be visible, covering its
    // caption bar and tab strip.
    for (QFPageRecord& tab : group->tabs)
        if (Has(tab.wnd) && tab.wnd != chosen->wnd) tab.wnd->ShowWindow(SW_HIDE);
    CreateGroupWindow(*group);
    CreatePageWindow(*chosen);
    group->Mirror(*chosen);
    if (group->width == 0) group->width = chosen->width;
    if (group->height == 0) group->height = chosen->height;
    if (!group->header && !m_bTabbed) CreatePageHeader(index, *group);
    if (group->header)
        UpdateHeaderStyle(group->header, chosen->flags, chosen->titleId ? chosen->titleId : chosen->id);
    if (CWnd* target = NotificationWnd()) target->PostMessage(kTabSelectedNotice, 0, 0);
    RecalcLayout();
    return 0;
}

void CQFDialogContainer::DissolveSingleTabGroup(int index) {
    QFPageRecord* group = GetPage(index);
    if (!group) return;
    if (group->tabs.size() == 1) {
        CQFDlgExpandButton::DestroyCaption(group->header);
        QFPageRecord only = std::move(group->tabs.front());
        *group = std::move(only);
        if (group->header) group->header->SetCookie(static_cast<uint32_t>(index));
    }
    RebuildTabGroup(index, true, -1, false);
}

// --- Dragging a page out

LRESULT CQFDialogContainer::OnCaptionStartDrag(WPARAM, LPARAM lParam) {
    if (!floatHandler_ || !lParam) return 0;
    // The application may keep every band docked.
    if (CQFWinApp* app = GetQFApp(); app && !app->AllowsBandUndocking(0)) return 0;
    const DragStart start = *reinterpret_cast<const DragStart*>(lParam);
    const int index = static_cast<int>(start.page);
    if (index < 0 || index >= GetPageCount()) return 0;
    QFPageRecord& page = m_pages[static_cast<size_t>(index)];
    const bool whole = page.tabs.empty() || start.tab < 0;
    if (whole && GetPageCount() == 1)
        if (CWnd* target = NotificationWnd())
            if (target->SendMessage(kLastBandRemoved, 0, 0) == 1) return 0;
    if (!(start.tab > 0 || GetPageCount() > 1 || dropTargetMode_ > 1)) return 0;

    CRect client;
    GetClientRect(&client);
    CRect rect(client.left, page.top - m_nScrollPos, client.right, page.top - m_nScrollPos + page.height);
    if (HasCaption(page)) rect.bottom += captionHeight_;
    ClientToScreen(&rect);

    std::vector<QFPageRecord> outgoing;
    if (whole) {
        page.expanded = 1;
        outgoing.push_back(std::move(page));
        m_pages.erase(m_pages.begin() + index);
    } else {
        // The caption's tabs leave out hidden tab pages: the tab names its page by id.
        int at = -1;
        if (page.header && start.tab < static_cast<int>(page.header->Tabs().size())) {
            const int id = page.header->Tabs()[static_cast<size_t>(start.tab)].pageId;
            for (size_t t = 0; t < page.tabs.size() && at < 0; ++t)
                if (page.tabs[t].id == id) at = static_cast<int>(t);
        }
        if (at < 0) return 0;
        QFPageRecord& tab = page.tabs[static_cast<size_t>(at)];
        tab.expanded = 1;
        if (page.wnd && page.wnd == tab.wnd) page.ClearMirror();
        outgoing.push_back(std::move(tab));
        page.tabs.erase(page.tabs.begin() + at);
        DissolveSingleTabGroup(index);
    }
    UpdateHeaders(false);
    RecalcLayout();
    if (CWnd* target = NotificationWnd()) target->PostMessage(kBandDropped, 0, 0);
    floatHandler_->FloatPages(this, outgoing, start.screen.x, start.screen.y, rect, 2);
    return 0;
}

// --- The drop mark

LRESULT CQFDialogContainer::OnFloatDropTarget(WPARAM, LPARAM lParam) {
    if (dropTargetMode_ <= 0) return 0;
    if (dropTargetMode_ == 1) return reinterpret_cast<HWND>(lParam) == m_hWnd ? 1 : 0;
    return 1;
}

LRESULT CQFDialogContainer::OnFloatDropMark(WPARAM wParam, LPARAM lParam) {
    if (!wParam || !framework::messages::IsSentWithAddresses(kFloatDropMark, wParam, lParam)) return 0;
    auto* mark = reinterpret_cast<RECT*>(wParam);
    const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
    if (markMode_) RemoveDropMark(true);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    POINT point{mark->left, mark->top};
    ScreenToClient(&point);
    const int ch = captionHeight_;
    const int areaBottom = client.bottom - GetBottomMargin();

    QFPageRecord* hit = HitTestPage(point.x, point.y);
    if (hit) {
        const int bandTop = hit->top - m_nScrollPos + GetTopMargin();
        const bool captioned = HasCaption(*hit);
        if (captioned && !(hit->flags & qfpage::kFrozenCaption) && Has(hit->header)) {
            CRect bar;
            hit->header->GetWindowRect(&bar);
            if (point.y >= bandTop && point.y < bandTop + bar.Height()) {
                markMode_ = 3;
                markCaption_ = hit->header;
                markIndex_ = static_cast<int>(hit - m_pages.data());
                markCaption_->AddTextTab(text, 0);
                *mark = RECT{window.left, bar.top, window.right, bar.bottom};
                return kPromptJoinCaption;
            }
        }
        const int y0 = window.top + bandTop;
        const int captionPart = captioned ? ch : 0;
        const int index = static_cast<int>(hit - m_pages.data());
        markIndex_ = index;
        if (captioned && point.y >= bandTop + ch && point.y < bandTop + 2 * ch) {
            markMode_ = 2;
            *mark = RECT{window.left, y0 + ch, window.right, y0 + 2 * ch};
        } else if (point.y >= bandTop + captionPart) {
            markMode_ = 1;
            const int height = IsVisible(*hit) ? hit->height : 0;
            *mark = RECT{window.left, y0 + captionPart + ch, window.right, y0 + captionPart + height + ch};
        } else {
            markMode_ = 1;
            *mark = RECT{window.left, y0, window.right, y0 + captionPart};
        }
        for (size_t i = static_cast<size_t>(index); i < m_pages.size(); ++i)
            m_pages[i].top += ch;
        PositionPages();
    } else {
        markMode_ = 1;
        markIndex_ = -1;
        int top = contentHeight_ - m_nScrollPos;
        if (top > areaBottom - ch) top = areaBottom - ch;
        *mark = RECT{window.left, window.top + top, window.right, window.top + areaBottom};
        // The last page shown above the mark ends where the mark begins.
        for (auto p = m_pages.rbegin(); p != m_pages.rend(); ++p) {
            if (!Has(p->wnd) || p->hidden || !p->expanded) continue;
            CRect dialog;
            p->wnd->GetWindowRect(&dialog);
            if (dialog.top >= mark->top) continue;
            if (dialog.bottom > mark->top) {
                markShortened_ = p->wnd->m_hWnd;
                markShortenedSize_ = {dialog.Width(), dialog.Height()};
                p->wnd->SetWindowPos(nullptr, 0, 0, dialog.Width(), mark->top - dialog.top,
                                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        }
    }

    auto* caption = new CQFDlgExpandButton(this, &scrollBar_, 2, 2);
    caption->SetFonts(thinFont_, boldFont_);
    caption->SetMargins(captionMargins_.x, captionMargins_.y);
    InitHeader(caption, 0, 0, 0, 0);
    POINT at{0, mark->top};
    ScreenToClient(&at);
    const int width = client.Width() - (scrollBarShown_ ? GetScrollBarWidth() : 0);
    caption->Create("", 0x5000000B, CRect(0, at.y, width, at.y + ch), this, kCaptionId);
    caption->SetVisibleButtons(0);
    markTemporary_ = caption;
    if (markMode_ == 2 && m_pages[static_cast<size_t>(markIndex_)].header)
        m_pages[static_cast<size_t>(markIndex_)].header->AddTextTab(text, 0);
    else
        caption->SetOverrideCaption(text);
    return kPromptInsert;
}

void CQFDialogContainer::RemoveDropMark(bool layout) {
    const int mode = markMode_;
    if (mode == 3 && markCaption_) markCaption_->RemoveLastTab();
    if (mode == 1 || mode == 2) {
        CQFDlgExpandButton::DestroyCaption(markTemporary_);
        if (mode == 2)
            if (QFPageRecord* target = GetPage(markIndex_))
                if (target->header) target->header->RemoveLastTab();
        if (markShortened_ && ::IsWindow(markShortened_))
            ::SetWindowPos(markShortened_, nullptr, 0, 0, markShortenedSize_.cx, markShortenedSize_.cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    markShortened_ = nullptr;
    markCaption_ = nullptr;
    markMode_ = 0;
    markIndex_ = -1;
    if (layout && (mode == 1 || mode == 2)) RecalcLayout();
}

LRESULT CQFDialogContainer::OnFloatDropUnmark(WPARAM, LPARAM) {
    RemoveDropMark(true);
    return 0;
}

// --- Dropped pages

void CQFDialogContainer::AdoptPage(QFPageRecord& page, int index, bool withCaption) {
    if (Has(page.wnd)) {
        ::SetParent(page.wnd->m_hWnd, m_hWnd);
        page.wnd->ModifyStyle(WS_POPUP, WS_CHILD);
    }
    if (page.header) {
        if (page.header->m_hWnd) ::SetParent(page.header->m_hWnd, m_hWnd);
        InitHeaderImages(page.header);
        page.header->SetFonts(thinFont_, boldFont_);
        page.header->SetCookie(static_cast<uint32_t>(index));
    } else if (withCaption && !m_bTabbed && !(page.flags & qfpage::kNoCaption)) {
        page.flags &= ~qfpage::kSoleWithoutCaption;
        CreatePageHeader(index, page);
    }
}

void CQFDialogContainer::InsertDroppedPages(POINT screen, std::vector<QFPageRecord>& pages) {
    tabLayoutWidth_ = tabLayoutHeight_ = 0;
    int target = -1;
    bool asTab = false;
    if (markMode_ == 2) {
        target = markIndex_;
        asTab = true;
    } else if (markMode_ == 1) {
        target = markIndex_;
    } else if (markMode_ == 3) {
        for (size_t i = 0; i < m_pages.size() && target < 0; ++i) {
            const QFPageRecord& p = m_pages[i];
            bool marked = p.header == markCaption_;
            for (const QFPageRecord& t : p.tabs)
                marked = marked || t.header == markCaption_;
            if (marked) target = static_cast<int>(i);
        }
        asTab = target >= 0;
    }
    if (markMode_) RemoveDropMark(false);
    if (target >= GetPageCount()) target = -1;

    const bool several = GetPageCount() + static_cast<int>(pages.size()) > 1;
    for (QFPageRecord& page : pages) {
        page.flags &= ~qfpage::kSoleWithoutCaption;
        AdoptPage(page, target >= 0 ? target : GetPageCount(), several);
        for (QFPageRecord& tab : page.tabs) {
            tab.flags &= ~qfpage::kSoleWithoutCaption;
            AdoptPage(tab, target >= 0 ? target : GetPageCount(), !m_bTabbed);
        }
        if (m_bAccordion) page.expanded = 0;
        if (page.header) page.header->SetExpanded(page.expanded != 0);
    }

    if (GetPageCount() == 1 && (m_pages[0].flags & qfpage::kSoleWithoutCaption)) {
        POINT client = screen;
        ScreenToClient(&client);
        if (client.y < 0) {
            QFPageRecord& only = m_pages[0];
            only.flags &= ~qfpage::kSoleWithoutCaption;
            if (!only.header && !m_bTabbed) CreatePageHeader(0, only);
            target = 0;
            asTab = true;
        }
    }

    if (!asTab || m_bTabbed) {
        if (target < 0) {
            for (QFPageRecord& page : pages)
                m_pages.push_back(std::move(page));
        } else {
            m_pages.insert(m_pages.begin() + target, std::make_move_iterator(pages.begin()),
                           std::make_move_iterator(pages.end()));
            RebuildTabGroup(target, false, -1, false);
        }
    } else {
        QFPageRecord& group = m_pages[static_cast<size_t>(target)];
        if (group.tabs.empty()) {
            QFPageRecord first = group;
            first.header = nullptr;
            CreatePageHeader(target, first);
            group.tabs.push_back(std::move(first));
            group.ClearMirror();
        }
        for (QFPageRecord& page : pages) {
            if (page.tabs.empty()) {
                if (!page.header) CreatePageHeader(target, page);
                group.tabs.push_back(std::move(page));
                continue;
            }
            CQFDlgExpandButton::DestroyCaption(page.header);
            for (QFPageRecord& tab : page.tabs)
                group.tabs.push_back(std::move(tab));
        }
        RebuildTabGroup(target, false, -1, false);
    }
    pages.clear();
    UpdateHeaders(false);
    RecalcLayout();
    if (CWnd* notify = NotificationWnd()) notify->PostMessage(kBandDropped, 0, 0);
}

// --- Page transfer

bool CQFDialogContainer::SetPages(const std::vector<QFPageRecord>& pages) {
    const bool wasEmpty = m_pages.empty();
    m_pages = pages;
    bool changed = false;
    auto take = [&](QFPageRecord& page, int index) {
        CreatePageWindow(page);
        if (Has(page.wnd)) {
            ::SetParent(page.wnd->m_hWnd, m_hWnd);
            CRect r;
            page.wnd->GetWindowRect(&r);
            if (page.flags & qfpage::kResizable) {
                page.width = std::max(page.width, r.Width());
            } else if (r.Width() != page.width || r.Height() != page.height) {
                page.width = r.Width();
                page.minHeight = page.height = r.Height();
                changed = true;
            }
        }
        if (page.header) {
            if (page.header->m_hWnd) ::SetParent(page.header->m_hWnd, m_hWnd);
            InitHeaderImages(page.header);
            page.header->SetFonts(thinFont_, boldFont_);
            page.header->SetCookie(static_cast<uint32_t>(index));
        } else if (!m_bTabbed && !(page.flags & (qfpage::kNoCaption | qfpage::kSoleWithoutCaption))) {
            CreatePageHeader(index, page);
        }
    };
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QFPageRecord& page = m_pages[i];
        for (QFPageRecord& tab : page.tabs)
            take(tab, static_cast<int>(i));
        CreateGroupWindow(page);
        take(page, static_cast<int>(i));
        if (!page.tabs.empty() && !page.wnd && page.header) {
            const int selected = std::max(0, page.header->SelectedTab());
            if (selected < static_cast<int>(page.header->Tabs().size()))
                SendMessage(CQFDlgExpandButton::kNotifySelectPage,
                            static_cast<WPARAM>(page.header->Tabs()[static_cast<size_t>(selected)].pageId),
                            static_cast<LPARAM>(i));
        }
    }
    UpdateHeaders(true);
    if (wasEmpty) RecalcLayout();
    if (changed || wasEmpty)
        if (CWnd* target = NotificationWnd()) target->PostMessage(kLayoutEnabled, 0, 0);
    return changed;
}

void CQFDialogContainer::TakePages(std::vector<QFPageRecord>* pages) {
    auto hide = [](QFPageRecord& page) {
        if (Has(page.wnd)) page.wnd->ShowWindow(SW_HIDE);
        if (Has(page.header)) page.header->ShowWindow(SW_HIDE);
    };
    for (QFPageRecord& page : m_pages) {
        for (QFPageRecord& tab : page.tabs)
            hide(tab);
        hide(page);
    }
    if (pages) *pages = std::move(m_pages);
    m_pages.clear();
    if (CWnd* target = NotificationWnd()) target->PostMessage(kLayoutEnabled, 0, 0);
}

bool CQFDialogContainer::ReplaceDialog(int id, CWnd* window, uint32_t flags, int titleId, bool hidden) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindById(id, &group);
    if (!page) return false;
    if (Has(window) && (flags & qfpage::kStandardBand)) ::SendMessageA(window->m_hWnd, kBandIsStandard, 1, 0);
    flags |= FramedLookFlag(window);
    page->wnd = window;
    page->flags = flags;
    page->hidden = hidden ? 1 : 0;
    if (group) group->hidden = page->hidden;
    if (Has(window)) {
        ::SetParent(window->m_hWnd, m_hWnd);
        window->ModifyStyle(WS_POPUP, WS_CHILD);
    }
    const int index =
        group ? static_cast<int>(group - m_pages.data()) : static_cast<int>(page - m_pages.data());
    if (!page->header && !m_bTabbed && !(flags & qfpage::kNoCaption)) CreatePageHeader(index, *page);
    if (Has(window)) {
        CRect r;
        window->GetWindowRect(&r);
        page->minHeight = r.Height();
        if (page->width == 0) {
            page->height = page->expandedHeight = r.Height();
            CRect client;
            GetClientRect(&client);
            page->width = std::max(static_cast<int>(r.Width()),
                                   client.Width() - sideWidth_ - (scrollBarShown_ ? GetScrollBarWidth() : 0));
        }
    }
    page->titleId = titleId ? titleId : LOWORD(id);
    if (page->header) UpdateHeaderStyle(page->header, page->flags, page->titleId);
    if (!group) {
        if (CWnd* target = NotificationWnd()) target->PostMessage(kSizeChanged, 0, 0);
        RecalcLayout();
        return true;
    }
    if (group->width == 0) group->width = page->width;
    RebuildTabGroup(index, true, static_cast<int>(page - group->tabs.data()), false);
    return true;
}

CWnd* CQFDialogContainer::DetachDialog(int id, bool hidePage) {
    QFPageRecord* group = nullptr;
    QFPageRecord* page = FindById(id, &group);
    if (!page || !page->wnd) return nullptr;
    CWnd* window = page->wnd;
    if (Has(window)) {
        HWND focus = ::GetFocus();
        if (focus && (focus == window->m_hWnd || ::IsChild(window->m_hWnd, focus))) SetFocus();
    }
    page->wnd = nullptr;
    page->flags |= qfpage::kPlaceholder;
    if (group && group->wnd == window) {
        group->wnd = nullptr;
        group->groupKey = 0;
    }
    CQFDlgExpandButton* caption = page->header;
    if (hidePage) {
        page->hidden = 1;
        if (!group) {
            RecalcLayout();
        } else {
            const int index = static_cast<int>(group - m_pages.data());
            if (!RebuildTabGroup(index, true, -1, false)) {
                m_pages[static_cast<size_t>(index)].hidden = 1;
                RecalcLayout();
            }
        }
    } else if (group && std::all_of(group->tabs.begin(), group->tabs.end(), [](const QFPageRecord& t) {
                   return (t.flags & qfpage::kPlaceholder) != 0;
               })) {
        group->flags |= qfpage::kPlaceholder;
    }
    if (caption)
        caption->SetVisibleButtons(
            caption->VisibleButtons() &
            ~static_cast<uint32_t>(CQFDlgExpandButton::kToggleB | CQFDlgExpandButton::kProps));
    if (Has(window)) window->ShowWindow(SW_HIDE);
    return window;
}
