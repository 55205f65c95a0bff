// Where the elements stand: the arrangement of customizable bars, far-end anchoring on resize,
// rows of wrapping bars, scrolling, and the mapping between window and content coordinates.
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/controls/toolbar/toolbar_internal.h"
#include "platform/user32/standard_controls.h"

#include <algorithm>
#include <climits>

using namespace qftoolbar;

namespace {

// The main-axis and cross-axis parts of a rectangle.
struct Axis {
    bool vertical;
    int Main(int x, int y) const { return vertical ? y : x; }
    int Cross(int x, int y) const { return vertical ? x : y; }
};

HWND ControlWindow(HWND bar, int id) {
    return bar ? ::GetDlgItem(::GetParent(bar), id) : nullptr;
}

} // namespace

// The designed places are kept on the first layout; with restoreDesign the elements go back there.
void CQFToolbar::KeepDesign(bool restoreDesign) {
    if (!designed_) {
        designedItems_.clear();
        designedControls_.clear();
        designedImages_.clear();
        for (const QFToolbarItem& i : items_)
            designedItems_.push_back({i.x, i.y});
        for (const QFToolbarCtrl& c : controls_)
            designedControls_.push_back(c.rect);
        for (const QFToolbarImage& i : images_)
            designedImages_.push_back({static_cast<LONG>(i.x), static_cast<LONG>(i.y),
                                       static_cast<LONG>(i.x + i.width), static_cast<LONG>(i.y + i.height)});
        designed_ = true;
    } else if (restoreDesign) {
        for (size_t i = 0; i < items_.size() && i < designedItems_.size(); ++i) {
            items_[i].x = designedItems_[i].x;
            items_[i].y = designedItems_[i].y;
        }
        for (size_t i = 0; i < controls_.size() && i < designedControls_.size(); ++i)
            controls_[i].rect = designedControls_[i];
        for (size_t i = 0; i < images_.size() && i < designedImages_.size(); ++i) {
            images_[i].x = static_cast<float>(designedImages_[i].left);
            images_[i].y = static_cast<float>(designedImages_[i].top);
        }
    }
}

// The elements the mode shows, as layout entries in main-axis order: items (stacked items and
// groups joined into one entry), controls and images.
std::vector<LayoutEntry> CQFToolbar::LayoutEntries(uint32_t mode) {
    const bool vertical = orientation_ == 1;
    const Axis axis{vertical};
    const bool stacking =
        (toolbarFlags_ & (QFTB_CUSTOMIZABLE | QFTB_STACKING)) == (QFTB_CUSTOMIZABLE | QFTB_STACKING);

    std::vector<LayoutEntry> entries;
    stacked_ = false;
    auto inMode = [&](const QFToolbarItem& it) {
        return (it.modeMask & mode) == mode && !(it.flags & QFTBI_HIDDEN);
    };
    bool metFar = false;
    auto pass = [&](bool far) {
        const int n = GetItemCount();
        for (int i = 0; i < n; ++i) {
            QFToolbarItem& it = items_[static_cast<size_t>(i)];
            if (!inMode(it)) continue;
            if (it.IsFarAnchored() != far) {
                metFar = metFar || it.IsFarAnchored();
                continue;
            }
            const int start = axis.Main(it.x, it.y);
            if (stacking && !entries.empty() && entries.back().type == kToolbarItem &&
                entries.back().groupCount == 0) {
                const QFToolbarItem& head = items_[static_cast<size_t>(entries.back().index)];
                if (axis.Main(head.x, head.y) == start) {
                    LayoutEntry& e = entries.back();
                    const int cs = axis.Cross(it.x, it.y), cl = axis.Cross(it.width, it.height);
                    const int end = std::max(e.crossStart + e.crossLength, cs + cl);
                    e.crossStart = std::min(e.crossStart, cs);
                    e.crossLength = end - e.crossStart;
                    e.extent = std::max(e.extent, axis.Main(it.width, it.height));
                    e.members.push_back(i);
                    stacked_ = true;
                    continue;
                }
            }
            LayoutEntry e;
            e.type = kToolbarItem;
            e.index = i;
            const uint32_t bits = it.groupBits & 3;
            if (bits != 0) {
                const uint32_t closer = ~bits & 3;
                int last = i;
                while (last + 1 < n) {
                    ++last;
                    if ((items_[static_cast<size_t>(last)].groupBits & 3) == closer) break;
                }
                int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
                for (int j = i; j <= last; ++j) {
                    const QFToolbarItem& m = items_[static_cast<size_t>(j)];
                    left = std::min(left, m.x);
                    top = std::min(top, m.y);
                    right = std::max(right, m.x + m.width);
                    bottom = std::max(bottom, m.y + m.height);
                }
                e.groupCount = last - i + 1;
                e.firstX = it.x - left;
                e.firstY = it.y - top;
                e.boxWidth = right - left;
                e.boxHeight = bottom - top;
                e.key = axis.Main(left, top);
                e.extent = axis.Main(e.boxWidth, e.boxHeight);
                e.crossStart = axis.Cross(left, top);
                e.crossLength = axis.Cross(e.boxWidth, e.boxHeight);
                i = last;
            } else {
                e.key = start;
                e.extent = axis.Main(it.width, it.height);
                e.crossStart = axis.Cross(it.x, it.y);
                e.crossLength = axis.Cross(it.width, it.height);
            }
            if (far && !vertical) e.key += 100000;
            entries.push_back(std::move(e));
        }
    };
    pass(false);
    if (metFar) pass(true);
    for (size_t i = 0; i < controls_.size(); ++i) {
        const QFToolbarCtrl& c = controls_[i];
        if ((c.modeMask & mode) != mode) continue;
        LayoutEntry e;
        e.type = kToolbarControl;
        e.index = static_cast<int>(i);
        e.key = axis.Main(c.rect.left, c.rect.top);
        e.extent = axis.Main(c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
        e.crossStart = axis.Cross(c.rect.left, c.rect.top);
        e.crossLength = axis.Cross(c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
        entries.push_back(std::move(e));
    }
    for (size_t i = 0; i < images_.size(); ++i) {
        const QFToolbarImage& im = images_[i];
        if ((im.modeMask & mode) != mode || (im.imageFlags & 1)) continue;
        LayoutEntry e;
        e.type = kToolbarImage;
        e.index = static_cast<int>(i);
        const int x = static_cast<int>(im.x), y = static_cast<int>(im.y);
        const int w = static_cast<int>(im.width), h = static_cast<int>(im.height);
        e.key = axis.Main(x, y);
        e.extent = axis.Main(w, h);
        e.crossStart = axis.Cross(x, y);
        e.crossLength = axis.Cross(w, h);
        entries.push_back(std::move(e));
    }
    if (orientation_ != 0) SortEntries(entries);
    return entries;
}

bool CQFToolbar::Arrange(bool restoreDesign) {
    KeepDesign(restoreDesign);
    const uint32_t mode = LayoutMode();
    const bool vertical = orientation_ == 1;
    const Axis axis{vertical};
    std::vector<LayoutEntry> entries = LayoutEntries(mode);

    int o = 0, e = 0;
    if (!entries.empty()) {
        o = INT_MAX;
        for (const LayoutEntry& en : entries) {
            o = std::min(o, en.crossStart);
            e = std::max(e, en.crossLength);
        }
    }
    const int c = o + e / 2;
    int u = 1;
    // Sets an item's main and cross positions.
    auto place = [&](QFToolbarItem& it, int main, int cross) {
        (vertical ? it.y : it.x) = main;
        (vertical ? it.x : it.y) = cross;
    };
    for (const LayoutEntry& en : entries) {
        if (en.type == kToolbarItem) {
            QFToolbarItem& head = items_[static_cast<size_t>(en.index)];
            if (en.groupCount > 0) {
                const int boxMain = axis.Main(head.x - en.firstX, head.y - en.firstY);
                const int boxCross = axis.Cross(head.x - en.firstX, head.y - en.firstY);
                const int dMain = u - boxMain;
                const int dCross = (c - axis.Cross(en.boxWidth, en.boxHeight) / 2) - boxCross;
                for (int j = en.index; j < en.index + en.groupCount; ++j) {
                    QFToolbarItem& m = items_[static_cast<size_t>(j)];
                    place(m, axis.Main(m.x, m.y) + dMain, axis.Cross(m.x, m.y) + dCross);
                }
            } else if (en.members.empty()) {
                place(head, u, stacked_ ? c - e / 2 : c - axis.Cross(head.width, head.height) / 2);
            } else {
                std::vector<int> all{en.index};
                all.insert(all.end(), en.members.begin(), en.members.end());
                for (int j : all) {
                    QFToolbarItem& m = items_[static_cast<size_t>(j)];
                    place(m, u, c - en.crossLength / 2 + (axis.Cross(m.x, m.y) - en.crossStart));
                }
            }
        } else if (en.type == kToolbarControl) {
            QFToolbarCtrl& ctl = controls_[static_cast<size_t>(en.index)];
            const int w = ctl.rect.right - ctl.rect.left, h = ctl.rect.bottom - ctl.rect.top;
            if (vertical) {
                ctl.rect.top = u;
                ctl.rect.bottom = u + en.extent;
                ctl.rect.left = c - w / 2;
                ctl.rect.right = ctl.rect.left + w;
            } else {
                ctl.rect.left = u;
                ctl.rect.right = u + en.extent;
                ctl.rect.top = c - h / 2;
                ctl.rect.bottom = ctl.rect.top + h;
            }
            if (HWND w32 = ControlWindow(m_hWnd, ctl.id))
                ::SetWindowPos(w32, nullptr, ctl.rect.left - scrollX_, ctl.rect.top - scrollY_, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            QFToolbarImage& im = images_[static_cast<size_t>(en.index)];
            if (vertical) {
                im.y = static_cast<float>(u);
                im.x = static_cast<float>(c) - im.width * 0.5f;
            } else {
                im.x = static_cast<float>(u);
                im.y = static_cast<float>(c) - im.height * 0.5f;
            }
        }
        u += en.extent + 2;
    }
    if (vertical) {
        if (IsWrapBar()) width_ = e;
        height_ = u;
    } else {
        height_ = e + 2 * o;
        width_ = u;
    }
    visibleExtent_ = u;
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        const int length = vertical ? client.Height() : client.Width();
        if (length < u) {
            LoadScrollImages();
            Gdiplus::Image* arrow = scrollImages_[vertical ? 3 : 0].get();
            const int arrowLength =
                arrow ? static_cast<int>(vertical ? arrow->GetHeight() : arrow->GetWidth()) : 0;
            visibleExtent_ = length - arrowLength;
        }
        WrapRows();
        Redraw();
    }
    return true;
}

void CQFToolbar::HandleSize(int width, int height) {
    if (!m_hWnd) return;
    if (width == 0 && height == 0) {
        CRect client;
        GetClientRect(&client);
        width = client.Width();
        height = client.Height();
    }
    if (width == 0 || height == 0) return;
    const bool vertical = orientation_ == 1;
    const uint32_t mode = (toolbarFlags_ & QFTB_IGNORE_MODES) ? 0xFFFFFFFF : mode_;
    const int length = vertical ? height : width;
    int& scroll = vertical ? scrollY_ : scrollX_;
    auto mainOf = [&](QFToolbarItem& it) -> int& { return vertical ? it.y : it.x; };
    auto extentOf = [&](const QFToolbarItem& it) { return vertical ? it.height : it.width; };
    auto arrowLength = [&]() {
        LoadScrollImages();
        Gdiplus::Image* arrow = scrollImages_[vertical ? 3 : 0].get();
        return arrow ? static_cast<int>(vertical ? arrow->GetHeight() : arrow->GetWidth()) : 0;
    };

    std::vector<int> outer, inner;
    int contentEnd = 0;
    // A bar broken into rows has no far end: its far-anchored items stay where the arrangement
    // put them, after everything else.
    const bool rows = IsWrapBar() && !HasStyle(QFTBS_COMBO);
    for (int i = 0; i < GetItemCount(); ++i) {
        QFToolbarItem& it = items_[static_cast<size_t>(i)];
        if ((it.flags & QFTBI_FAR_OUTER) && !rows) outer.push_back(i);
        if ((it.flags & QFTBI_FAR_INNER) && !rows) inner.push_back(i);
        // The anchored ones are placed here, so only the others can run past the end.
        if (!(it.flags & QFTBI_HIDDEN) && !it.IsFarAnchored() && (it.modeMask & mode) == mode)
            contentEnd = std::max(contentEnd, mainOf(it) + extentOf(it) - scroll);
    }
    std::vector<int> slots(128, -1);
    bool anyAnchoredControl = false;
    const bool barVisible = IsWindowVisible() != FALSE;
    for (size_t i = 0; i < controls_.size(); ++i) {
        const QFToolbarCtrl& c = controls_[i];
        if ((c.modeMask & mode) != mode) continue;
        const LONG start = vertical ? c.rect.top : c.rect.left;
        if (!(start & 0x8000)) continue;
        HWND w = ControlWindow(m_hWnd, c.id);
        if (!w || (barVisible && !::IsWindowVisible(w))) continue;
        slots[static_cast<size_t>((start >> 8) & 0x7F)] = static_cast<int>(i);
        anyAnchoredControl = true;
    }
    auto visibleInMode = [&](const QFToolbarItem& it) {
        return (it.modeMask & mode) == mode && !(it.flags & QFTBI_HIDDEN);
    };
    int cursor = length;
    bool anchored = false;
    if (!outer.empty()) {
        anchored = true;
        int lo = INT_MAX, hi = INT_MIN;
        for (int i : outer) {
            QFToolbarItem& it = items_[static_cast<size_t>(i)];
            if (!visibleInMode(it)) continue;
            lo = std::min(lo, mainOf(it) - scroll);
            hi = std::max(hi, mainOf(it) + extentOf(it) - scroll);
        }
        if (lo != INT_MAX) {
            const int shift = length - hi - 2;
            for (int i : outer)
                mainOf(items_[static_cast<size_t>(i)]) += shift;
            visibleExtent_ = lo + shift;
            if (contentEnd > visibleExtent_) visibleExtent_ -= arrowLength();
            cursor = lo + shift + 1;
        }
    }
    for (int slot : slots) {
        if (slot < 0) continue;
        const QFToolbarCtrl& c = controls_[static_cast<size_t>(slot)];
        HWND w = ControlWindow(m_hWnd, c.id);
        RECT r;
        ::GetWindowRect(w, &r);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&r), 2);
        const LONG bits = vertical ? c.rect.top : c.rect.left;
        const int size = vertical ? r.bottom - r.top : r.right - r.left;
        const int at = cursor - size - static_cast<int>(bits & 0xF);
        POINT origin{0, 0};
        ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), &origin, 1);
        if (vertical)
            ::SetWindowPos(w, nullptr, r.left, origin.y + at, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            ::SetWindowPos(w, nullptr, origin.x + at, r.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        cursor = at - static_cast<int>((bits >> 4) & 0xF);
        anchored = true;
        visibleExtent_ = cursor;
    }
    if (!inner.empty()) {
        anchored = true;
        int hi = INT_MIN;
        for (int i : inner) {
            QFToolbarItem& it = items_[static_cast<size_t>(i)];
            hi = std::max(hi, mainOf(it) + extentOf(it) - scroll);
        }
        const int shift = cursor - 2 - hi;
        int lo = INT_MAX;
        for (int i : inner) {
            QFToolbarItem& it = items_[static_cast<size_t>(i)];
            mainOf(it) += shift;
            if (visibleInMode(it)) lo = std::min(lo, mainOf(it) - scroll);
        }
        visibleExtent_ = lo != INT_MAX ? lo : cursor;
        if (contentEnd > visibleExtent_) visibleExtent_ -= arrowLength();
    }
    if (!anchored && !anyAnchoredControl) {
        visibleExtent_ = (vertical ? height_ : width_) - scroll;
        if (visibleExtent_ > length) {
            LoadScrollImages();
            Gdiplus::Image* arrow = scrollImages_[vertical ? 3 : 0].get();
            visibleExtent_ =
                length - (arrow ? static_cast<int>(vertical ? arrow->GetHeight() : arrow->GetWidth()) : 0);
        }
    }
    // The other controls: shown by mode, shrunk or hidden where they run past the visible extent.
    for (size_t i = 0; i < controls_.size(); ++i) {
        QFToolbarCtrl& c = controls_[i];
        const LONG start = vertical ? c.rect.top : c.rect.left;
        if (start & 0x8000) continue;
        HWND w = ControlWindow(m_hWnd, c.id);
        bool show = c.shown && ((toolbarFlags_ & QFTB_IGNORE_MODES) || (c.modeMask & mode) == mode);
        const int oldWidth = c.curWidth, oldHeight = c.curHeight;
        if (!vertical) {
            // A resizable control starts from its requested (or designed) width each time, so
            // that it grows back when room comes back.
            if (c.resizable && c.reqWidth > 0) c.rect.right = c.rect.left + c.reqWidth;
            int right = c.rect.right;
            if (show && right - scroll > visibleExtent_) {
                if (c.resizable) right = std::max<int>(scroll + visibleExtent_ - 1, c.rect.left + c.minWidth);
                if (right - scroll > visibleExtent_) show = false;
            }
            c.curWidth = right - c.rect.left;
            c.curHeight = c.rect.bottom - c.rect.top;
        } else {
            if (show && c.rect.bottom - scroll > visibleExtent_) show = false;
        }
        if (!w) continue;
        if (show && (c.curWidth != oldWidth || c.curHeight != oldHeight))
            ::SetWindowPos(w, nullptr, 0, 0, c.curWidth, c.curHeight,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        else
            ::ShowWindow(w, show ? SW_SHOWNA : SW_HIDE);
    }
    Redraw();
    WrapRows();
}

void CQFToolbar::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (backgroundCache_) {
        const int w = static_cast<int>(backgroundCache_->GetWidth()),
                  h = static_cast<int>(backgroundCache_->GetHeight());
        if (w != cx || h != cy) backgroundCache_.reset();
    }
    HandleSize(cx, cy);
}

void CQFToolbar::WrapRows() {
    if (!m_hWnd || !HasStyle(QFTBS_WRAP) || HasStyle(QFTBS_COMBO) || orientation_ == 0) return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0) return;
    const bool vertical = orientation_ == 1;
    rowBreaks_.clear();
    const int clientLength = vertical ? client.Height() : client.Width();
    const int contentLength = vertical ? height_ : width_;
    for (int p = 0; p + clientLength < contentLength;) {
        const int b = vertical ? FindRowBreakY(p + clientLength, p) : FindRowBreakX(p + clientLength, p);
        rowBreaks_.push_back(b);
        p = b;
    }
    for (const QFToolbarCtrl& c : controls_) {
        const int far = vertical ? c.rect.bottom : c.rect.right;
        int k = 0, s = 0;
        for (int b : rowBreaks_)
            if (b < far) {
                ++k;
                s = b;
            }
        if (HWND w = ControlWindow(m_hWnd, c.id)) {
            const int x = vertical ? c.rect.left + k * width_ : c.rect.left - s;
            const int y = vertical ? c.rect.top - s : c.rect.top + k * height_;
            ::SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (toolbarFlags_ & QFTB_CUSTOMIZABLE) {
        // The scroll bar also goes when the rows have gone.
        const int need = static_cast<int>(rowBreaks_.size() + 1) * height_;
        const DWORD style = GetStyle();
        if (!rowBreaks_.empty() && client.Height() < need) {
            if (!(style & WS_VSCROLL)) ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED);
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMin = 0;
            si.nMax = need;
            si.nPage = static_cast<UINT>(client.Height());
            si.nPos = scrollY_;
            ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
        } else {
            if (style & WS_VSCROLL) ModifyStyle(WS_VSCROLL, 0, SWP_FRAMECHANGED);
            scrollY_ = 0;
        }
    }
}

namespace {

// Elements of the mode on the main axis as [start, end) spans.
template <typename Span> int BreakBefore(int candidate, int rowStart, const Span& spans) {
    int c = candidate;
    while (c > rowStart) {
        bool moved = false;
        for (const auto& [start, end] : spans)
            if (start < c && c < end) {
                c = start;
                moved = true;
                break;
            }
        if (!moved) return c;
    }
    return candidate;
}

} // namespace

int CQFToolbar::FindRowBreakX(int candidate, int rowStart) const {
    std::vector<std::pair<int, int>> spans;
    const uint32_t mode = (toolbarFlags_ & QFTB_IGNORE_MODES) ? 0xFFFFFFFF : mode_;
    for (const QFToolbarItem& it : items_)
        if ((it.modeMask & mode) == mode && !(it.flags & QFTBI_HIDDEN))
            spans.push_back({it.x, it.x + it.width});
    for (const QFToolbarCtrl& c : controls_)
        if ((c.modeMask & mode) == mode) spans.push_back({c.rect.left, c.rect.right});
    for (const QFToolbarImage& im : images_)
        if ((im.modeMask & mode) == mode)
            spans.push_back({static_cast<int>(im.x), static_cast<int>(im.x + im.width)});
    return BreakBefore(candidate, rowStart, spans);
}

int CQFToolbar::FindRowBreakY(int candidate, int rowStart) const {
    std::vector<std::pair<int, int>> spans;
    const uint32_t mode = (toolbarFlags_ & QFTB_IGNORE_MODES) ? 0xFFFFFFFF : mode_;
    for (const QFToolbarItem& it : items_)
        if ((it.modeMask & mode) == mode && !(it.flags & QFTBI_HIDDEN))
            spans.push_back({it.y, it.y + it.height});
    for (const QFToolbarCtrl& c : controls_)
        if ((c.modeMask & mode) == mode) spans.push_back({c.rect.top, c.rect.bottom});
    for (const QFToolbarImage& im : images_)
        if ((im.modeMask & mode) == mode)
            spans.push_back({static_cast<int>(im.y), static_cast<int>(im.y + im.height)});
    return BreakBefore(candidate, rowStart, spans);
}

POINT CQFToolbar::UnwrapPoint(POINT point) const {
    if (rowBreaks_.empty()) return point;
    const bool vertical = orientation_ == 1;
    const int across = vertical ? width_ : height_;
    if (across <= 0) return point;
    const int row = (vertical ? point.x : point.y) / across;
    if (row < 0 || row > static_cast<int>(rowBreaks_.size())) return point;
    const int shift = row == 0 ? 0 : rowBreaks_[static_cast<size_t>(row - 1)];
    if (vertical) {
        point.y += shift;
        point.x %= across;
    } else {
        point.x += shift;
        point.y %= across;
    }
    return point;
}

POINT CQFToolbar::RowShift(int mainStart) const {
    if (rowBreaks_.empty()) return {0, 0};
    int k = 0, s = 0;
    for (int b : rowBreaks_)
        if (b <= mainStart) {
            ++k;
            s = b;
        }
    return orientation_ == 1 ? POINT{k * width_, -s} : POINT{-s, k * height_};
}

bool CQFToolbar::GetElementRect(int index, int type, RECT* rect) const {
    if (index < 0) return false;
    const auto i = static_cast<size_t>(index);
    if (type == kToolbarItem && i < items_.size())
        *rect = items_[i].Rect();
    else if (type == kToolbarControl && i < controls_.size())
        *rect = controls_[i].rect;
    else if (type == kToolbarImage && i < images_.size())
        *rect = {static_cast<LONG>(images_[i].x), static_cast<LONG>(images_[i].y),
                 static_cast<LONG>(images_[i].x + images_[i].width),
                 static_cast<LONG>(images_[i].y + images_[i].height)};
    else
        return false;
    const POINT shift = RowShift(orientation_ == 1 ? rect->top : rect->left);
    Offset(*rect, shift.x, shift.y);
    return true;
}

void CQFToolbar::ScrollBy(int delta) {
    int& scroll = orientation_ == 1 ? scrollY_ : scrollX_;
    scroll = std::max(0, scroll + delta);
    for (const QFToolbarCtrl& c : controls_)
        if (HWND w = ControlWindow(m_hWnd, c.id))
            ::SetWindowPos(w, nullptr, c.rect.left - scrollX_, c.rect.top - scrollY_, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HandleSize(0, 0);
}

void CQFToolbar::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    if (scrollY_ == 0) Redraw();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);
    const int page = static_cast<int>(si.nPage);
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        scrollY_ = std::max(0, scrollY_ - height_);
        break;
    case SB_TOP:
        scrollY_ = 0;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        scrollY_ = std::min(scrollY_ + height_, si.nMax + 1 - page);
        break;
    case SB_BOTTOM:
        scrollY_ = si.nMax - page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        scrollY_ = static_cast<int>(pos);
        break;
    default:
        return;
    }
    scrollY_ = std::max(0, scrollY_);
    si.fMask = SIF_POS;
    si.nPos = scrollY_;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    for (const QFToolbarCtrl& c : controls_) {
        int k = 0, s = 0;
        for (int b : rowBreaks_)
            if (b < c.rect.bottom) {
                ++k;
                s = b;
            }
        if (HWND w = ControlWindow(m_hWnd, c.id))
            ::SetWindowPos(w, nullptr, c.rect.left + k * width_, c.rect.top - s - scrollY_, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate();
}

LRESULT CQFToolbar::OnResizeControl(WPARAM wParam, LPARAM lParam) {
    for (QFToolbarCtrl& c : controls_) {
        if (c.id != static_cast<int32_t>(wParam)) continue;
        if (!c.resizable) return 0;
        const int w = LOWORD(lParam), h = HIWORD(lParam);
        c.reqWidth = w;
        c.reqHeight = h;
        const int width = std::max(w, c.minWidth), height = std::max(h, c.minHeight);
        c.rect.right = c.rect.left + width;
        c.rect.bottom = c.rect.top + height;
        const int current = orientation_ == 1 ? c.curHeight : c.curWidth;
        if ((orientation_ == 1 ? height : width) < current) {
            c.curWidth = width;
            c.curHeight = height;
            Redraw();
        } else {
            c.curHeight = height;
            HandleSize(0, 0);
        }
        return 1;
    }
    return 0;
}
