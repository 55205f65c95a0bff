// Regions as banded rectangle lists, kept in the GDI object table.
#include "platform/gdi/objects_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using platform::gdi::detail::BoundsOf;
using platform::gdi::detail::CombineRects;
using platform::gdi::detail::FindRegion;
using platform::gdi::detail::RegionObject;

struct Span {
    LONG left;
    LONG right;
    bool operator==(const Span&) const = default;
};

// The spans of the band that covers the row interval [top, bottom), which lies inside one band
// of the region or outside all of them.
std::vector<Span> SpansAt(const std::vector<RECT>& rects, LONG top, LONG bottom) {
    std::vector<Span> spans;
    // Containment is enough because CombineRects cuts at every top and bottom edge, so no
    // rectangle covers an interval only in part. A rectangle with rows 0 to 10 counts for the
    // interval 3 to 7 and not for 10 to 15. The spans keep the list's left-to-right order.
    for (const RECT& r : rects)
        if (r.top <= top && r.bottom >= bottom) spans.push_back({r.left, r.right});
    return spans;
}

bool Inside(const std::vector<Span>& spans, LONG x) {
    for (const Span& s : spans)
        if (s.left <= x && x < s.right) return true;
    return false;
}

bool Keep(int mode, bool a, bool b) {
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    case RGN_DIFF:
        return a && !b;
    default:
        return a;
    }
}

std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
    std::vector<LONG> xs;
    for (const Span& s : a)
        xs.insert(xs.end(), {s.left, s.right});
    for (const Span& s : b)
        xs.insert(xs.end(), {s.left, s.right});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    // Between two neighbouring edges neither input changes, so testing the left edge decides the
    // whole piece. For a = 0..10 and b = 5..15 the edges are 0, 5, 10 and 15: RGN_OR joins all
    // three pieces into 0..15, RGN_XOR leaves 0..5 and 10..15.
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        if (!Keep(mode, Inside(a, xs[i]), Inside(b, xs[i]))) continue;
        // Pieces that touch are joined, because spans of one band must not touch.
        if (!out.empty() && out.back().right == xs[i])
            out.back().right = xs[i + 1];
        else
            out.push_back({xs[i], xs[i + 1]});
    }
    return out;
}

} // namespace

namespace platform::gdi::detail {

// Every row interval between consecutive edges is combined on its own; bands that touch and hold
// the same spans are merged, which gives the canonical form.
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
    std::vector<LONG> ys;
    for (const RECT& r : a)
        ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b)
        ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<RECT> out;
    std::vector<Span> lastSpans;
    LONG lastBottom = 0;
    size_t lastBand = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const LONG top = ys[i], bottom = ys[i + 1];
        const std::vector<Span> spans = CombineSpans(SpansAt(a, top, bottom), SpansAt(b, top, bottom), mode);
        // An empty interval leaves lastBottom behind, so the next band cannot merge across the
        // gap.
        if (spans.empty()) continue;
        if (!out.empty() && lastBottom == top && spans == lastSpans) {
            // Only the last band grows, from its first rectangle at lastBand on. Rows 0..5 and
            // 5..9 with the same span 0..10 become one rectangle with rows 0..9.
            for (size_t k = lastBand; k < out.size(); ++k)
                out[k].bottom = bottom;
        } else {
            lastBand = out.size();
            for (const Span& s : spans)
                out.push_back({s.left, top, s.right, bottom});
            lastSpans = spans;
        }
        lastBottom = bottom;
    }
    return out;
}

RECT BoundsOf(const std::vector<RECT>& rects) {
    if (rects.empty()) return {0, 0, 0, 0};
    // The first and last rectangles would give only the vertical extent; left and right can come
    // from any band, so all are visited.
    RECT b = rects.front();
    for (const RECT& r : rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Reversed corners give an empty list here, while CreateRectRgn swaps them: left 10 and right 0
// yield nothing here and 0..10 there.
std::vector<RECT> RectList(const RECT& r) {
    if (r.left >= r.right || r.top >= r.bottom) return {};
    return {r};
}

void OffsetRects(std::vector<RECT>& rects, LONG dx, LONG dy) {
    for (RECT& rect : rects) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    }
}

} // namespace platform::gdi::detail

namespace {
// Counting rectangles gives the right kind only because the lists are canonical: a plain rectangle
// stored as two bands would be called complex.
int KindOf(const std::vector<RECT>& rects) {
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto region = std::make_unique<RegionObject>();
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // With zero width or height the region is still registered, only without rectangles: an object
    // of kind NULLREGION, not a failure.
    if (left < right && top < bottom) region->rects.push_back({left, top, right, bottom});
    return static_cast<HRGN>(platform::gdi::detail::Register(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    RegionObject* d = FindRegion(dest);
    const RegionObject* a = FindRegion(src1);
    // For RGN_COPY b is simply a, so a null src2 passes the check below.
    const RegionObject* b = mode == RGN_COPY ? a : FindRegion(src2);
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // dest may be one of the sources: CombineRects reads both lists and returns a new one before
    // the assignment, and in the copy case a list may be assigned to itself. On the error path
    // above, dest keeps its rectangles.
    d->rects = mode == RGN_COPY ? a->rects : CombineRects(a->rects, b->rects, mode);
    return KindOf(d->rects);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    RegionObject* r = FindRegion(region);
    if (!r) return ERROR;
    platform::gdi::detail::OffsetRects(r->rects, dx, dy);
    return KindOf(r->rects);
}

int GetRgnBox(HRGN region, LPRECT rect) {
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    const RegionObject* r = FindRegion(region);
    if (!r || !rect) return ERROR;
    *rect = BoundsOf(r->rects);
    return KindOf(r->rects);
}

DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data) {
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    const RegionObject* r = FindRegion(region);
    if (!r) return 0;
    const DWORD rectBytes = static_cast<DWORD>(r->rects.size() * sizeof(RECT));
    // Header plus 16 bytes per rectangle: three rectangles need 32 + 48 = 80 bytes. The single
    // byte declared for Buffer is not counted.
    const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER)) + rectBytes;
    if (!data) return needed;
    if (size < needed) return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(r->rects.size());
    data->rdh.nRgnSize = rectBytes;
    data->rdh.rcBound = BoundsOf(r->rects);
    // The vector of an empty region may have a null data pointer, which memcpy must not be given.
    if (rectBytes) std::memcpy(data->Buffer, r->rects.data(), rectBytes);
    return size;
}
