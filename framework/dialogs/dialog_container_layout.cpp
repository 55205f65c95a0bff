// CQFDialogContainer in band mode: page positions and heights, the scroll bar, band drags with the
// size-band tracker, and the background painted where no caption or dialog covers the window.
#include "engine/scene/imaging/colour_helpers.h"
#include "engine/scene/imaging/drawing_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/app/system_version.h"
#include "framework/controls/dlg_expand_button.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/messages/registered_messages.h"
#include "platform/base/utf.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"

#include <algorithm>
#include <string>

namespace fm = framework::messages;

namespace {

const UINT kSizeChanged = fm::Register(fm::kSizeChanged);
const UINT kIsDialogContainer = fm::Register(fm::kIsDialogContainer);
const UINT kCastToDialogContainer = fm::Register(fm::kCastToDialogContainer);
const UINT kDrawChildBackground = fm::Register(fm::kDrawChildBackground);

constexpr int kMaxClient = 32760;

// The window's own visibility, whatever its parents show: pages are placed before their
// container appears.
bool Shown(HWND window) {
    return (::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::u16string Wide(const CString& text) {
    return platform::base::Utf8ToUtf16(text.GetString());
}

} // namespace

// --- Size-band tracker

CMouseScrollTrackerSizeBand::CMouseScrollTrackerSizeBand(CQFDialogContainer* container, int, int y,
                                                         QFPageRecord* page)
    : container_(container), page_(page), grabOffset_(y - page->height - page->top) {
    if (container_ && container_->m_hWnd) ::SetCapture(container_->m_hWnd);
}

CMouseScrollTrackerSizeBand::~CMouseScrollTrackerSizeBand() {
    if (container_ && container_->m_hWnd && ::GetCapture() == container_->m_hWnd) ::ReleaseCapture();
}

bool CMouseScrollTrackerSizeBand::Track(int, int y) {
    const int height = std::max(page_->minHeight, y - (page_->top + grabOffset_));
    page_->height = page_->expandedHeight = height;
    const auto index = static_cast<size_t>(page_ - container_->m_pages.data());
    container_->SetContentHeight(container_->RestackFrom(index));
    container_->RecalcLayout();
    return true;
}

void CMouseScrollTrackerSizeBand::End(int x, int y) {
    Track(x, y);
}

int CQFDialogContainer::RestackFrom(size_t index) {
    if (index >= m_pages.size()) return contentHeight_;
    int y = m_pages[index].top;
    for (size_t i = index; i < m_pages.size(); ++i) {
        QFPageRecord& p = m_pages[i];
        p.top = y;
        if (!InMode(p)) continue;
        if (HasCaption(p)) y += captionHeight_;
        if (IsVisible(p)) y += p.height;
    }
    return y;
}

// --- Layout

int CQFDialogContainer::AvailableHeight() {
    CRect client;
    GetClientRect(&client);
    return client.Height() - GetTopMargin() - GetBottomMargin();
}

void CQFDialogContainer::RecalcLayout() {
    if (lockCount_ > 0) {
        layoutPending_ = true;
        return;
    }
    layoutPending_ = false;
    if (m_pages.empty()) {
        contentHeight_ = 0;
        scrollBarShown_ = false;
        if (scrollBar_.m_hWnd) scrollBar_.ShowWindow(SW_HIDE);
        return;
    }
    int y = 0, natural = 0;
    bool anyResizable = false;
    const QFPageRecord* above = nullptr;
    for (QFPageRecord& p : m_pages) {
        p.top = y;
        if (!InMode(p)) continue;
        if (HasCaption(p)) {
            y += captionHeight_;
            natural += captionHeight_;
            const bool raised = above && IsVisible(*above) && (above->flags & qfpage::kResizable);
            if (p.header) p.header->SetStateBit(CQFDlgExpandButton::kRaisedTop, raised);
        }
        if (IsVisible(p)) {
            if (p.factory) CreatePageWindow(p);
            y += p.height;
            natural += p.expandedHeight;
            if (p.flags & qfpage::kResizable) anyResizable = true;
        }
        above = &p;
    }
    contentHeight_ = y;

    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0 || client.Width() > kMaxClient ||
        client.Height() > kMaxClient)
        return;
    const int available = AvailableHeight();

    bool needBar = false;
    for (;;) {
        needBar = m_nScrollPos > 0 || available < contentHeight_;
        if (anyResizable &&
            (natural - m_nScrollPos >= available || (m_nScrollPos == 0 && natural < available))) {
            const int spare = available - contentHeight_;
            std::vector<QFPageRecord*> takers;
            for (QFPageRecord& p : m_pages)
                if (IsVisible(p) && (p.flags & qfpage::kResizable) && InMode(p) &&
                    (spare >= 0 || p.height > p.minHeight))
                    takers.push_back(&p);
            const int n = static_cast<int>(takers.size());
            if (spare != 0 && n > 0) {
                const int share = spare / n;
                int carry = 0;
                for (size_t k = 0; k < takers.size(); ++k) {
                    QFPageRecord* p = takers[k];
                    const int t = (k == 0 ? spare - (n - 1) * share : share) + carry;
                    if (t >= 0 || p->minHeight < p->height + t) {
                        p->height += t;
                        contentHeight_ += t;
                        carry = 0;
                    } else {
                        carry = t; // refused: the next page gets this part too
                    }
                }
            }
            if (available - contentHeight_ >= 0 && m_nScrollPos == 0) needBar = false;
        }
        y = 0;
        for (QFPageRecord& p : m_pages) {
            p.top = y;
            if (!InMode(p)) continue;
            if (HasCaption(p)) y += captionHeight_;
            if (IsVisible(p)) y += p.height;
        }
        contentHeight_ = y;
        if (m_nScrollPos <= 0 || contentHeight_ >= m_nScrollPos + available) break;
        m_nScrollPos = std::max(0, contentHeight_ - available);
        if (m_nScrollPos > 0) break;
    }
    scrollBarShown_ = needBar && !m_bTabbed;
    if (scrollBar_.m_hWnd) scrollBar_.ShowWindow(scrollBarShown_ ? SW_SHOW : SW_HIDE);
    PositionPages();
}

void CQFDialogContainer::PositionPages() {
    if (lockCount_ > 0 || m_pages.empty() || !m_hWnd) return;
    if (m_bTabbed) {
        LayoutTabbed();
        return;
    }
    CreatePendingWindows();
    CRect area;
    GetClientRect(&area);
    if (scrollBarShown_) area.right -= GetScrollBarWidth();
    area.top += GetTopMargin();
    area.bottom -= GetBottomMargin();
    const int batchSize = static_cast<int>(2 * m_pages.size());
    const int count = static_cast<int>(m_pages.size());

    auto bandTop = [&](const QFPageRecord& p) { return p.top + GetTopMargin() - m_nScrollPos; };
    auto bandEnd = [&](const QFPageRecord& p) {
        return bandTop(p) + (HasCaption(p) ? captionHeight_ : 0) + (IsVisible(p) ? p.height : 0);
    };

    // Hiding pass.
    int firstShown = -1, last = -1;
    {
        HDWP batch = ::BeginDeferWindowPos(batchSize);
        auto hide = [&](CWnd* w) {
            if (w && w->m_hWnd && Shown(w->m_hWnd))
                batch = ::DeferWindowPos(batch, w->m_hWnd, nullptr, 0, 0, 0, 0,
                                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                             SWP_NOACTIVATE);
        };
        for (int i = 0; i < count; ++i) {
            QFPageRecord& p = m_pages[static_cast<size_t>(i)];
            if (!InMode(p)) {
                hide(p.header);
                hide(p.wnd);
                continue;
            }
            if (bandEnd(p) < area.top || bandTop(p) > area.bottom) {
                hide(p.header);
                hide(p.wnd);
                continue;
            }
            if (firstShown < 0) {
                firstShown = i;
                if (bandTop(p) < area.top - captionHeight_) hide(p.header);
            }
            last = i;
        }
        if (batch) ::EndDeferWindowPos(batch);
    }
    if (firstShown < 0) return;

    int start = firstShown;
    if (bandTop(m_pages[static_cast<size_t>(start)]) > area.top)
        for (int i = start - 1; i >= 0; --i) {
            const QFPageRecord& p = m_pages[static_cast<size_t>(i)];
            if (!InMode(p)) continue;
            start = i;
            if (IsVisible(p) || bandTop(p) < area.top) break;
        }

    // Placing pass.
    bool repaintAll = false;
    {
        HDWP batch = ::BeginDeferWindowPos(batchSize);
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        for (int i = start; i <= last; ++i) {
            QFPageRecord& p = m_pages[static_cast<size_t>(i)];
            if (!InMode(p)) continue;
            int y = bandTop(p);
            const int x = area.left + sideWidth_;
            const int width = area.Width() - sideWidth_;
            if (HasCaption(p)) {
                if (y >= area.top - captionHeight_ && p.header && p.header->m_hWnd)
                    batch = ::DeferWindowPos(batch, p.header->m_hWnd, nullptr, x, y, width, captionHeight_,
                                             flags);
                y += captionHeight_;
            }
            if (!IsVisible(p)) continue;
            if (!p.wnd || !p.wnd->m_hWnd) {
                repaintAll = true;
                continue;
            }
            const bool resizable = (p.flags & qfpage::kResizable) != 0,
                       own = (p.flags & qfpage::kOwnWidth) != 0;
            if (resizable && own)
                batch = ::DeferWindowPos(batch, p.wnd->m_hWnd, nullptr, x, y, p.width, p.height, flags);
            else if (own)
                batch = ::DeferWindowPos(batch, p.wnd->m_hWnd, nullptr, x, y, 0, 0, flags | SWP_NOSIZE);
            else
                batch = ::DeferWindowPos(batch, p.wnd->m_hWnd, nullptr, x, y, width, p.height, flags);
        }
        if (batch) ::EndDeferWindowPos(batch);
    }

    // Showing pass.
    std::vector<HWND> toShow;
    {
        HDWP batch = ::BeginDeferWindowPos(batchSize);
        const UINT show = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        const UINT hide = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        for (int i = start; i <= last; ++i) {
            QFPageRecord& p = m_pages[static_cast<size_t>(i)];
            if (!InMode(p)) continue;
            if (p.header && p.header->m_hWnd) {
                const bool wanted = HasCaption(p) && bandTop(p) >= area.top - captionHeight_;
                if (wanted != Shown(p.header->m_hWnd))
                    batch =
                        ::DeferWindowPos(batch, p.header->m_hWnd, nullptr, 0, 0, 0, 0, wanted ? show : hide);
            }
            if (p.wnd && p.wnd->m_hWnd) {
                if (!p.hidden && p.expanded) {
                    if (!Shown(p.wnd->m_hWnd)) toShow.push_back(p.wnd->m_hWnd);
                } else if (Shown(p.wnd->m_hWnd)) {
                    batch = ::DeferWindowPos(batch, p.wnd->m_hWnd, nullptr, 0, 0, 0, 0, hide);
                }
            }
        }
        if (batch) ::EndDeferWindowPos(batch);
    }
    // Grown from the centre, or shown plainly where the user or an old shell rules animation out.
    for (HWND w : toShow)
        ShowWindowAnimated(w, AW_ACTIVATE | AW_CENTER, 40);

    CRect client;
    GetClientRect(&client);
    if (repaintAll) {
        InvalidateRect(nullptr, TRUE);
    } else {
        const int bottom = bandEnd(m_pages[static_cast<size_t>(last)]);
        if (bottom < area.bottom) {
            CRect below(client.left, bottom, client.right, area.bottom);
            InvalidateRect(&below, TRUE);
        }
    }
    if (!scrollBarShown_ && !m_pTracker) {
        cursor_ = nullptr;
        if (!::GetCapture()) ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    }
    if (scrollBarShown_ && scrollBar_.m_hWnd) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = contentHeight_;
        info.nPage = static_cast<UINT>(client.Height());
        info.nPos = m_nScrollPos;
        scrollBar_.SetScrollInfo(&info, TRUE);
    }
    if (CWnd* target = NotificationWnd()) target->PostMessage(kSizeChanged, 0, 0);
}

void CQFDialogContainer::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    delete backgroundCache_;
    backgroundCache_ = nullptr;
    if (m_bTabbed) {
        // The tab controls stay: only their places change while the layout is known.
        std::vector<int> keys;
        std::vector<TabStrip> strips;
        if (tabLayoutWidth_ == 0 && tabLayoutHeight_ == 0)
            LayoutTabbed();
        else if (CollectTabGroups(&keys, &strips))
            PlaceTabGroups(strips);
        return;
    }
    OnBeforeSize();
    if (nType != SIZE_MINIMIZED) {
        CRect client;
        GetClientRect(&client);
        const int bar = GetScrollBarWidth();
        if (scrollBar_.m_hWnd)
            scrollBar_.SetWindowPos(nullptr, client.right - bar, 0, bar, client.Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
        RecalcLayout();
    }
    for (QFPageRecord& p : m_pages) {
        if (HasCaption(p) && p.header->m_hWnd) p.header->InvalidateRect(nullptr, TRUE);
        if (!IsVisible(p)) continue;
        if (p.wnd && p.wnd->m_hWnd)
            p.wnd->InvalidateRect(nullptr, TRUE);
        else
            InvalidateRect(nullptr, TRUE);
    }
}

void CQFDialogContainer::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar || bar->m_hWnd != scrollBar_.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int next = m_nScrollPos;
    switch (code) {
    case SB_LINEUP:
        next -= captionHeight_;
        break;
    case SB_LINEDOWN:
        next += captionHeight_;
        break;
    case SB_PAGEUP:
        next -= client.Height();
        break;
    case SB_PAGEDOWN:
        next += client.Height();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = static_cast<int>(pos);
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = contentHeight_;
        break;
    default:
        break;
    }
    next = std::min(next, contentHeight_ - client.Height());
    m_nScrollPos = std::max(0, next);
    PositionPages();
}

void CQFDialogContainer::ScrollToPage(int index) {
    const QFPageRecord* page = GetPage(index);
    if (!page || !m_hWnd) return;
    RecalcLayout();
    CRect client;
    GetClientRect(&client);
    const int next = std::min(page->top, contentHeight_ - client.Height());
    m_nScrollPos = std::max(0, next);
    PositionPages();
}

void CQFDialogContainer::SetPageExpanded(int index, bool expanded, bool updateCaption, int) {
    QFPageRecord* page = GetPage(index);
    if (!page) return;
    page->expanded = expanded ? 1 : 0;
    if (expanded && (page->flags & qfpage::kResizable)) {
        page->height = page->expandedHeight;
        CRect client(0, 0, 0, 0);
        if (m_hWnd) GetClientRect(&client);
        for (QFPageRecord& p : m_pages)
            if (IsVisible(p) && (p.flags & qfpage::kResizable) && p.top >= m_nScrollPos &&
                p.top <= m_nScrollPos + client.Height())
                p.height = p.expandedHeight;
    }
    if (updateCaption && page->header) page->header->SetExpanded(expanded);
    OnPageExpanded(index);
}

// --- Hit tests and band drags

QFPageRecord* CQFDialogContainer::HitTestPage(int, int y) {
    CRect client;
    GetClientRect(&client);
    for (QFPageRecord& p : m_pages) {
        if (!InMode(p)) continue;
        const int top = p.top - m_nScrollPos + GetTopMargin();
        if (top > client.bottom) break;
        int end = top;
        if (HasCaption(p)) end += captionHeight_;
        if (IsVisible(p)) end += p.height;
        if (y >= top && y < end) return &p;
    }
    return nullptr;
}

QFPageRecord* CQFDialogContainer::HitTestSizeBand(int, int y) {
    const int h = ::GetSystemMetrics(SM_CYDRAG) / 2;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QFPageRecord& p = m_pages[i];
        if (!InMode(p) || !p.expanded || !(p.flags & qfpage::kResizable) || !IsVisible(p)) continue;
        const int top = p.top - m_nScrollPos + GetTopMargin();
        const int bottom = top + (HasCaption(p) ? captionHeight_ : 0) + p.height;
        if (std::abs(y - bottom) <= h) return &p;
        if (i + 1 < m_pages.size() && HasCaption(m_pages[i + 1])) {
            const int next = m_pages[i + 1].top - m_nScrollPos + GetTopMargin();
            if (std::abs(y - next) <= h) return &p;
        }
    }
    return nullptr;
}

void CQFDialogContainer::SetCursorTo(HCURSOR cursor) {
    cursor_ = cursor;
    ::SetCursor(cursor);
}

void CQFDialogContainer::OnMouseMove(UINT, CPoint point) {
    if (m_pTracker) {
        if (!m_pTracker->Track(point.x, point.y)) {
            DropTracker();
            SetCursorTo(::LoadCursorA(nullptr, IDC_ARROW));
        }
        return;
    }
    QFPageRecord* band = (m_bAccordion && !scrollBarShown_) ? nullptr : HitTestSizeBand(point.x, point.y);
    if (band) {
        cursor_ = nullptr;
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENS));
    } else {
        SetCursorTo(::LoadCursorA(nullptr, IDC_ARROW));
    }
}

void CQFDialogContainer::OnLButtonDown(UINT, CPoint point) {
    QFPageRecord* band = (m_bAccordion && !scrollBarShown_) ? nullptr : HitTestSizeBand(point.x, point.y);
    if (!band) return;
    SetCursorTo(::LoadCursorA(nullptr, IDC_SIZENS));
    DropTracker();
    // The tracker works in content coordinates, as the page tops are.
    m_pTracker =
        new CMouseScrollTrackerSizeBand(this, point.x, point.y + m_nScrollPos - GetTopMargin(), band);
}

void CQFDialogContainer::OnLButtonUp(UINT, CPoint point) {
    if (!m_pTracker) return;
    CMouseScrollTracker* tracker = m_pTracker;
    m_pTracker = nullptr;
    tracker->End(point.x, point.y + m_nScrollPos - GetTopMargin());
    delete tracker;
    SetCursorTo(::LoadCursorA(nullptr, IDC_ARROW));
}

BOOL CQFDialogContainer::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (cursor_) {
        ::SetCursor(cursor_);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CQFDialogContainer::OnCaptureChanged(CWnd* pWnd) {
    if (pWnd && pWnd->m_hWnd && (pWnd->m_hWnd == m_hWnd || ::IsChild(m_hWnd, pWnd->m_hWnd))) return;
    if (!m_pTracker) return;
    InvalidateRect(nullptr, TRUE);
    CMouseScrollTracker* tracker = m_pTracker;
    m_pTracker = nullptr;
    delete tracker;
}

// --- Painting

bool CQFDialogContainer::DrawBackground(Gdiplus::Graphics* graphics, const RECT* screenRect) {
    if (!graphics || !screenRect || !m_hWnd) return false;
    CWnd* target = NotificationWnd();
    if (target && target->m_hWnd && ::GetParent(m_hWnd) == target->m_hWnd &&
        (::SendMessageA(target->m_hWnd, kIsDialogContainer, 0, 0) != 0 ||
         GetDialogImplFromWnd(target->m_hWnd))) {
        ChildBackgroundTransform moved(*graphics, m_hWnd, target->m_hWnd);
        fm::SendWithAddresses(target->m_hWnd, kDrawChildBackground, reinterpret_cast<WPARAM>(graphics),
                              reinterpret_cast<LPARAM>(screenRect));
        return true;
    }
    CRect window;
    GetWindowRect(&window);
    const int width = window.Width(), height = std::max<int>(window.Height(), GetTotalHeight());
    if (width <= 0 || height <= 0) return true;
    if (backgroundCache_ && (static_cast<int>(backgroundCache_->GetWidth()) != width ||
                             static_cast<int>(backgroundCache_->GetHeight()) != height)) {
        delete backgroundCache_;
        backgroundCache_ = nullptr;
    }
    if (!backgroundCache_) {
        ++backgroundBuilds_;
        backgroundCache_ = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics canvas(backgroundCache_);
        canvas.Clear(Gdiplus::Color(ColorRefToArgb(::GetSysColor(COLOR_BTNFACE))));
        if (backgroundTile_ && tileWidth_ > 0 && tileHeight_ > 0)
            for (int y = 0; y < height; y += tileHeight_)
                for (int x = 0; x < width; x += tileWidth_)
                    canvas.DrawImage(backgroundTile_, x, y, tileWidth_, tileHeight_);
    }
    CRect area(*screenRect);
    ScreenToClient(&area);
    Gdiplus::Region previous;
    graphics->GetClip(&previous);
    graphics->SetClip(Gdiplus::RectF(static_cast<float>(area.left), static_cast<float>(area.top),
                                     static_cast<float>(area.Width()), static_cast<float>(area.Height())),
                      Gdiplus::CombineModeIntersect);
    graphics->DrawImage(backgroundCache_, 0, 0, width, height);
    graphics->SetClip(&previous, Gdiplus::CombineModeReplace);
    return true;
}

bool CQFDialogContainer::GetBackgroundColour(DWORD* argb) {
    for (HWND h = m_hWnd ? ::GetParent(m_hWnd) : nullptr; h; h = ::GetParent(h)) {
        if (::SendMessageA(h, kIsDialogContainer, 0, 0) != 0) {
            auto* outer =
                reinterpret_cast<CQFDialogContainer*>(fm::SendWithAddresses(h, kCastToDialogContainer, 0, 0));
            if (outer) return outer->GetBackgroundColour(argb);
            continue;
        }
        if (auto* impl = dynamic_cast<CQFDialogImpl*>(GetDialogImplFromWnd(h)))
            return impl->GetSolidBackgroundColor(argb);
    }
    if (colourState_ == 0) {
        auto* tile = dynamic_cast<Gdiplus::Bitmap*>(backgroundTile_);
        if (!tile) {
            colour_ = ColorRefToArgb(::GetSysColor(COLOR_BTNFACE));
            colourState_ = 1;
        } else {
            Gdiplus::Color first;
            tile->GetPixel(0, 0, &first);
            colour_ = first.GetValue();
            bool same = true;
            for (UINT y = 0; y < tile->GetHeight() && same; ++y)
                for (UINT x = 0; x < tile->GetWidth() && same; ++x) {
                    Gdiplus::Color c;
                    tile->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
                    same = c.GetValue() == colour_;
                }
            colourState_ = same ? 1 : 2;
        }
    }
    if (argb) *argb = colour_;
    return colourState_ == 1;
}

void CQFDialogContainer::OnPaint() {
    CPaintDC dc(this);
    PaintBands(dc);
}

void CQFDialogContainer::PaintBands(CPaintDC& dc) {
    Gdiplus::Graphics graphics(dc.m_hDC);
    CRect client;
    GetClientRect(&client);
    CRect screen;
    auto fill = [&](int left, int top, int right, int bottom) {
        if (left >= right || top >= bottom) return;
        CRect r(left, top, right, bottom);
        r.IntersectRect(&r, &client);
        if (r.IsRectEmpty()) return;
        ClientToScreen(&r);
        DrawBackground(&graphics, &r);
    };
    if (!CRect(dc.m_ps.rcPaint).IsRectEmpty()) {
        int y = 0;
        for (const QFPageRecord& p : m_pages) {
            if (!InMode(p)) continue;
            y = p.top - m_nScrollPos + GetTopMargin();
            const int end = y + (HasCaption(p) ? captionHeight_ : 0) + (IsVisible(p) ? p.height : 0);
            if (sideWidth_ > 0) fill(0, y, sideWidth_, end);
            if ((p.flags & qfpage::kOwnWidth) && IsVisible(p) && sideWidth_ + p.width < client.right)
                fill(sideWidth_ + p.width, y + (HasCaption(p) ? captionHeight_ : 0), client.right, end);
            // A placeholder or a page still without window leaves its area to the background.
            if (IsVisible(p) && (!p.wnd || !p.wnd->m_hWnd))
                fill(sideWidth_, y + (HasCaption(p) ? captionHeight_ : 0), client.right, end);
            y = end;
        }
        fill(0, y, client.right, client.bottom - GetBottomMargin());
    }
    if (graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit) != Gdiplus::Ok)
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    const std::u16string text = Wide(placeholderText_);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
    for (const QFPageRecord& p : m_pages) {
        if (!(p.flags & qfpage::kPlaceholder) || p.wnd || !IsVisible(p) || text.empty() || !boldFont_)
            continue;
        const int top = p.top - m_nScrollPos + GetTopMargin() + (HasCaption(p) ? captionHeight_ : 0);
        if (top > client.bottom || top + p.height < 0) continue;
        graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), boldFont_,
                            Gdiplus::RectF(static_cast<float>(sideWidth_), static_cast<float>(top),
                                           static_cast<float>(client.right - sideWidth_),
                                           static_cast<float>(p.height)),
                            &format, &black);
    }
}
