// Pens, brushes, the attributes of a DC, mapping origins, saved states and clipping.
#include "platform/gdi/canvas.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace platform::gdi;
using platform::gdi::detail::BrushObject;
using platform::gdi::detail::DcObject;
using platform::gdi::detail::DcState;
using platform::gdi::detail::PenObject;
using platform::gdi::detail::RegionObject;

namespace platform::gdi::detail {

// Makes a stock pen on first request and keeps its handle, so later calls return the same one.
// SelectState calls this while WithDc already holds TableMutex, so that mutex must allow the same
// thread to lock it again.
HPEN StockPen(int index) {
    static std::array<HPEN, 4> pens{}; // WHITE_PEN, BLACK_PEN, NULL_PEN, DC_PEN
    std::lock_guard lock(TableMutex());
    // An index below WHITE_PEN goes negative and wraps to a huge size_t, so the single upper-bound
    // test rejects it too.
    const size_t slot = static_cast<size_t>(index - WHITE_PEN);
    if (slot >= pens.size()) return nullptr;
    if (!pens[slot]) {
        auto pen = std::make_unique<PenObject>();
        pen->stock = true;
        pen->color = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
        pen->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
        pen->dcPen = index == DC_PEN;
        pens[slot] = static_cast<HPEN>(Register(std::move(pen)));
    }
    return pens[slot];
}

HBRUSH StockBrush(int index) {
    static std::array<HBRUSH, 19> brushes{};
    std::lock_guard lock(TableMutex());
    const size_t slot = static_cast<size_t>(index);
    // A negative index passes this test but not the slot test, because -1 as size_t is far above
    // 19.
    const bool known = index <= NULL_BRUSH || index == DC_BRUSH;
    if (slot >= brushes.size() || !known) return nullptr;
    if (!brushes[slot]) {
        static constexpr COLORREF kColors[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                               RGB(64, 64, 64),    RGB(0, 0, 0),       0};
        auto brush = std::make_unique<BrushObject>();
        brush->stock = true;
        brush->style = index == NULL_BRUSH ? BS_NULL : BS_SOLID;
        // kColors ends at NULL_BRUSH, so the range check has to guard the lookup; DC_BRUSH would
        // read past its end and takes white instead.
        brush->color = index <= NULL_BRUSH ? kColors[index] : 0xFFFFFF;
        brush->dcBrush = index == DC_BRUSH;
        brushes[slot] = static_cast<HBRUSH>(Register(std::move(brush)));
    }
    return brushes[slot];
}

} // namespace platform::gdi::detail

// --- Pens and brushes

HPEN CreatePen(int style, int width, COLORREF color) {
    // Only the low four bits choose the style; higher bits are dropped and the values 7 to 15 are
    // refused. A dashed pen of width 5 is stored with width 1, a solid one of width -3 with 0.
    const int kind = style & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME) return nullptr;
    if (kind == PS_NULL) return detail::StockPen(NULL_PEN);
    auto pen = std::make_unique<PenObject>();
    pen->style = kind;
    // Styled lines are one pixel wide, as GDI's cosmetic pens are.
    pen->width = kind >= PS_DASH && kind <= PS_DASHDOTDOT ? 1 : std::max(width, 0);
    pen->color = color & 0xFFFFFF;
    return static_cast<HPEN>(detail::Register(std::move(pen)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    brush->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(detail::Register(std::move(brush)));
}

// BS_NULL yields the shared stock handle, not a new object, and its colour is ignored.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return nullptr;
    if (brush->lbStyle == BS_NULL) return detail::StockBrush(NULL_BRUSH);
    if (brush->lbStyle == BS_HATCHED)
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    if (brush->lbStyle != BS_SOLID) return nullptr; // pattern brushes are not offered
    return CreateSolidBrush(brush->lbColor);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto brush = std::make_unique<BrushObject>();
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(detail::Register(std::move(brush)));
}

namespace {

// Runs f on the DC with TableMutex held throughout, so the lookup and the change form one step. T
// comes from the failure value alone, which is returned without calling f when the handle names no
// DC.
template <class T, class F> T WithDc(HDC hdc, T failure, F&& f) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    return dc ? f(*dc) : failure;
}

} // namespace

// Returns the colour it replaces. Masking to 24 bits means a colour set here can never equal
// CLR_INVALID (0xFFFFFFFF); the other colour setters do the same.
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
    return WithDc(hdc, CLR_INVALID,
                  [&](DcObject& dc) { return std::exchange(dc.dcBrushColor, color & 0xFFFFFF); });
}
COLORREF GetDCBrushColor(HDC hdc) {
    return WithDc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.dcBrushColor; });
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
    return WithDc(hdc, CLR_INVALID,
                  [&](DcObject& dc) { return std::exchange(dc.dcPenColor, color & 0xFFFFFF); });
}
COLORREF GetDCPenColor(HDC hdc) {
    return WithDc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.dcPenColor; });
}

// --- Attributes

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return WithDc(hdc, CLR_INVALID,
                  [&](DcObject& dc) { return std::exchange(dc.textColor, color & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC hdc) {
    return WithDc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return WithDc(hdc, CLR_INVALID,
                  [&](DcObject& dc) { return std::exchange(dc.bkColor, color & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC hdc) {
    return WithDc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.bkColor; });
}
int SetBkMode(HDC hdc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return WithDc(hdc, 0, [&](DcObject& dc) { return std::exchange(dc.bkMode, mode); });
}
int GetBkMode(HDC hdc) {
    return WithDc(hdc, 0, [](DcObject& dc) { return dc.bkMode; });
}
// The R2 codes run from 1 to 16 without gaps, so a range test is enough and 0 stays free to report
// failure.
int SetROP2(HDC hdc, int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    return WithDc(hdc, 0, [&](DcObject& dc) { return std::exchange(dc.rop2, rop2); });
}
int GetROP2(HDC hdc) {
    return WithDc(hdc, 0, [](DcObject& dc) { return dc.rop2; });
}
int SetPolyFillMode(HDC hdc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return WithDc(hdc, 0, [&](DcObject& dc) { return std::exchange(dc.polyFillMode, mode); });
}
int GetPolyFillMode(HDC hdc) {
    return WithDc(hdc, 0, [](DcObject& dc) { return dc.polyFillMode; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
    return WithDc(hdc, GDI_ERROR, [&](DcObject& dc) { return std::exchange(dc.textAlign, align); });
}
UINT GetTextAlign(HDC hdc) {
    return WithDc(hdc, GDI_ERROR, [](DcObject& dc) { return dc.textAlign; });
}

// --- Mapping

namespace {
// Serves both origins; field picks which one changes. With relative set, an origin of (10, 20)
// moved by (5, -3) becomes (15, 17).
BOOL SetPoint(HDC hdc, POINT DcState::*field, int x, int y, bool relative, LPPOINT previous) {
    return WithDc(hdc, FALSE, [&](DcObject& dc) {
        POINT& p = dc.*field;
        if (previous) *previous = p;
        p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
        return TRUE;
    });
}
BOOL GetPoint(HDC hdc, POINT DcState::*field, LPPOINT out) {
    if (!out) return FALSE;
    return WithDc(hdc, FALSE, [&](DcObject& dc) {
        *out = dc.*field;
        return TRUE;
    });
}
} // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return SetPoint(hdc, &DcState::viewportOrg, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    return GetPoint(hdc, &DcState::viewportOrg, origin);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    return SetPoint(hdc, &DcState::viewportOrg, dx, dy, true, previous);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return SetPoint(hdc, &DcState::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) {
    return GetPoint(hdc, &DcState::windowOrg, origin);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    return SetPoint(hdc, &DcState::windowOrg, dx, dy, true, previous);
}
BOOL GetDCOrgEx(HDC hdc, LPPOINT origin) {
    if (!origin) return FALSE;
    return WithDc(hdc, FALSE, [&](DcObject& dc) {
        *origin = dc.origin;
        return TRUE;
    });
}
// Adds the viewport origin minus the window origin to each point in place. With viewport (10, 20)
// and window (4, 5), (1, 1) becomes (7, 16). A count of 0 or less changes nothing and still
// returns TRUE.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    return WithDc(hdc, FALSE, [&](DcObject& dc) {
        for (int i = 0; i < count; ++i) {
            points[i].x += dc.viewportOrg.x - dc.windowOrg.x;
            points[i].y += dc.viewportOrg.y - dc.windowOrg.y;
        }
        return TRUE;
    });
}
// Subtracts the shift LPtoDP adds, so (7, 16) returns to (1, 1).
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    return WithDc(hdc, FALSE, [&](DcObject& dc) {
        for (int i = 0; i < count; ++i) {
            points[i].x -= dc.viewportOrg.x - dc.windowOrg.x;
            points[i].y -= dc.viewportOrg.y - dc.windowOrg.y;
        }
        return TRUE;
    });
}

// --- Saved states

namespace {
// Makes state current and keeps the selection counts in step. Replacements are settled in a copy
// first, so dc still names the old objects when their counts drop; the new ones rise after the
// assignment. An object in both states ends with its count unchanged.
void SelectState(DcObject& dc, const DcState& state) {
    // Objects deleted since the save fall back to the defaults.
    const auto keep = [](void* h, void* fallback) { return detail::Find(h) ? h : fallback; };
    DcState next = state;
    next.font = static_cast<HFONT>(keep(next.font, detail::DefaultFont()));
    next.pen = static_cast<HPEN>(keep(next.pen, detail::StockPen(BLACK_PEN)));
    next.brush = static_cast<HBRUSH>(keep(next.brush, detail::StockBrush(WHITE_BRUSH)));
    // The saved bitmap returns only on a memory DC and only while it still exists; otherwise the
    // present one stays.
    if (!dc.memory || !detail::Find(next.bitmap)) next.bitmap = dc.bitmap;
    for (void* h : {static_cast<void*>(dc.bitmap), static_cast<void*>(dc.font), static_cast<void*>(dc.pen),
                    static_cast<void*>(dc.brush)})
        if (auto* o = detail::Find(h); o && o->selections) --o->selections;
    static_cast<DcState&>(dc) = std::move(next);
    for (void* h : {static_cast<void*>(dc.bitmap), static_cast<void*>(dc.font), static_cast<void*>(dc.pen),
                    static_cast<void*>(dc.brush)})
        if (auto* o = detail::Find(h)) ++o->selections;
}
} // namespace

// Pushes a copy of the state and returns the new depth, the 1-based level RestoreDC accepts.
// Selection counts are not raised for the copy, so SelectState has to check that its objects still
// exist.
int SaveDC(HDC hdc) {
    return WithDc(hdc, 0, [](DcObject& dc) {
        dc.saved.push_back(static_cast<const DcState&>(dc));
        return static_cast<int>(dc.saved.size());
    });
}

BOOL RestoreDC(HDC hdc, int savedDc) {
    return WithDc(hdc, FALSE, [&](DcObject& dc) {
        const int depth = static_cast<int>(dc.saved.size());
        // A negative value counts back from the top: with 3 saved states, -1 gives level 3 and -3
        // gives level 1. Zero or a level out of range fails with the stack untouched.
        const int level = savedDc < 0 ? depth + 1 + savedDc : savedDc;
        if (level < 1 || level > depth) return FALSE;
        // Copied out first, because the resize destroys this entry and those above it.
        DcState state = dc.saved[static_cast<size_t>(level - 1)];
        dc.saved.resize(static_cast<size_t>(level - 1));
        SelectState(dc, state);
        return TRUE;
    });
}

// --- Clipping

namespace {

constexpr LONG kMetaExtent = 1 << 26;

// Goes by the count alone, so an area needlessly split into two rectangles would be called
// complex.
int KindOf(const std::vector<RECT>& rects) {
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// What can be drawn, in device coordinates: the application clip within the system clip.
std::vector<RECT> Visible(const DcObject& dc) {
    detail::Canvas canvas;
    // MakeCanvas takes a non-const DC, hence the cast. If it fails, an application clip is
    // returned as it stands, ahead of the metafile case.
    if (!detail::MakeCanvas(const_cast<DcObject*>(&dc), &canvas)) {
        if (dc.hasClip) return dc.clip;
        // A metafile DC has no edges of its own: what is drawn makes its bounds.
        if (dc.meta) return detail::RectList({-kMetaExtent, -kMetaExtent, kMetaExtent, kMetaExtent});
        return {};
    }
    std::vector<RECT> v = canvas.clip;
    // Turns bitmap coordinates into device coordinates: with origin (100, 50), a corner at (110,
    // 60) becomes (10, 10).
    detail::OffsetRects(v, -dc.origin.x, -dc.origin.y);
    return v;
}

// The device area without an application clip: the system clip, or the whole bitmap.
std::vector<RECT> Whole(const DcObject& dc) {
    // Asks Visible about a temporary DC with the application clip switched off, leaving the real
    // one unaltered. A new DcObject member that affects the canvas has to be copied here as well.
    DcObject copy(dc.memory);
    static_cast<DcState&>(copy) = static_cast<const DcState&>(dc);
    copy.hasClip = false;
    copy.surface = dc.surface;
    copy.screen = dc.screen;
    copy.origin = dc.origin;
    copy.hasSystemClip = dc.hasSystemClip;
    copy.systemClip = dc.systemClip;
    copy.meta = dc.meta;
    return Visible(copy);
}

RECT Logical(const DcObject& dc, RECT r) {
    const LONG dx = dc.viewportOrg.x - dc.windowOrg.x, dy = dc.viewportOrg.y - dc.windowOrg.y;
    return {r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
}

// Puts the corners in order before shifting, so callers may pass them either way round. With a
// shift of 7, left 20 and right 5 become 12 and 27.
RECT Device(const DcObject& dc, int l, int t, int r, int b) {
    const LONG dx = dc.viewportOrg.x - dc.windowOrg.x, dy = dc.viewportOrg.y - dc.windowOrg.y;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return {l + dx, t + dy, r + dx, b + dy};
}

} // namespace

// The region's rectangles are taken as device coordinates, so the mapping origins do not move
// them, and they are copied, so changing the region later leaves the clip alone. The result
// describes what remains visible, not just the new clip.
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    const RegionObject* r = detail::FindRegion(region);
    if (!r) {
        if (mode != RGN_COPY || region) return ERROR;
        dc->hasClip = false; // a null region with RGN_COPY removes the clip
        dc->clip.clear();
        return KindOf(Visible(*dc));
    }
    if (mode == RGN_COPY) {
        dc->clip = r->rects;
    } else {
        // With no clip yet, the full device area is the starting point, so RGN_DIFF cuts a hole in
        // that area.
        const std::vector<RECT> current = dc->hasClip ? dc->clip : Whole(*dc);
        dc->clip = detail::CombineRects(current, r->rects, mode);
    }
    // Set even when the result is empty: an empty clip lets nothing through, while hasClip false
    // means no limit, and later calls pick their starting point by this flag.
    dc->hasClip = true;
    return KindOf(Visible(*dc));
}

int SelectClipRgn(HDC hdc, HRGN region) {
    return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

// Keeps the overlap with a logical rectangle. On an unclipped 100 x 100 bitmap with zero origins,
// (50, 50, 150, 150) leaves (50, 50, 100, 100), a SIMPLEREGION.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc) return ERROR;
    const std::vector<RECT> current = dc->hasClip ? dc->clip : Whole(*dc);
    dc->clip =
        detail::CombineRects(current, detail::RectList(Device(*dc, left, top, right, bottom)), RGN_AND);
    dc->hasClip = true;
    return KindOf(Visible(*dc));
}

// Removes the rectangle instead; a hole in the middle leaves several rectangles around it, a
// COMPLEXREGION.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc) return ERROR;
    const std::vector<RECT> current = dc->hasClip ? dc->clip : Whole(*dc);
    dc->clip =
        detail::CombineRects(current, detail::RectList(Device(*dc, left, top, right, bottom)), RGN_DIFF);
    dc->hasClip = true;
    return KindOf(Visible(*dc));
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc) return ERROR;
    // Without an application clip nothing moves, yet the call still reports the visible kind.
    if (dc->hasClip) detail::OffsetRects(dc->clip, dx, dy);
    return KindOf(Visible(*dc));
}

// Hands out the application clip alone, in device coordinates. With a result of 0 or -1 the region
// keeps its old rectangles.
int GetClipRgn(HDC hdc, HRGN region) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    RegionObject* r = detail::FindRegion(region);
    if (!dc || !r) return -1;
    if (!dc->hasClip) return 0;
    r->rects = dc->clip;
    return 1;
}

int GetClipBox(HDC hdc, LPRECT rect) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc || !rect) return ERROR;
    std::vector<RECT> v = Visible(*dc);
    *rect = Logical(*dc, detail::BoundsOf(v));
    // Written after Logical, which would move even an all-zero box by the origins.
    if (v.empty()) *rect = RECT{0, 0, 0, 0};
    return KindOf(v);
}

// Compares in bitmap coordinates, straight against the canvas clip. Visible's fallbacks do not
// apply: a DC that yields no canvas gives FALSE whatever its clip.
BOOL PtVisible(HDC hdc, int x, int y) {
    std::lock_guard lock(detail::TableMutex());
    detail::Canvas canvas;
    if (!detail::MakeCanvas(detail::FindDc(hdc), &canvas)) return FALSE;
    const POINT p = canvas.ToBitmap(x, y);
    for (const RECT& r : canvas.clip)
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return TRUE;
    return FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    if (!rect) return FALSE;
    std::lock_guard lock(detail::TableMutex());
    detail::Canvas canvas;
    if (!detail::MakeCanvas(detail::FindDc(hdc), &canvas)) return FALSE;
    // A hit needs a shared pixel: the larger left must be below the smaller right, and likewise
    // vertically. Rectangles that only touch at an edge do not count.
    const POINT a = canvas.ToBitmap(rect->left, rect->top), b = canvas.ToBitmap(rect->right, rect->bottom);
    for (const RECT& r : canvas.clip)
        if (std::max(a.x, r.left) < std::min(b.x, r.right) && std::max(a.y, r.top) < std::min(b.y, r.bottom))
            return TRUE;
    return FALSE;
}

// --- More regions

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    std::lock_guard lock(detail::TableMutex());
    RegionObject* r = detail::FindRegion(region);
    if (!r) return FALSE;
    // Edges are put in order first, so the corners may come either way round.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    r->rects = detail::RectList(RECT{left, top, right, bottom});
    return TRUE;
}

// Right and bottom edges are exclusive: a rectangle from 0 to 10 holds 9 but not 10.
BOOL PtInRegion(HRGN region, int x, int y) {
    std::lock_guard lock(detail::TableMutex());
    const RegionObject* r = detail::FindRegion(region);
    if (!r) return FALSE;
    for (const RECT& rect : r->rects)
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return TRUE;
    return FALSE;
}

// The given rectangle is not put in order, so one whose left is at or beyond its right never
// matches.
BOOL RectInRegion(HRGN region, const RECT* rect) {
    if (!rect) return FALSE;
    std::lock_guard lock(detail::TableMutex());
    const RegionObject* r = detail::FindRegion(region);
    if (!r) return FALSE;
    for (const RECT& a : r->rects)
        if (std::max(a.left, rect->left) < std::min(a.right, rect->right) &&
            std::max(a.top, rect->top) < std::min(a.bottom, rect->bottom))
            return TRUE;
    return FALSE;
}

// Compares the lists entry by entry, so regions match only when they store the same rectangles in
// the same sequence; the same area split differently counts as different.
BOOL EqualRgn(HRGN a, HRGN b) {
    std::lock_guard lock(detail::TableMutex());
    const RegionObject* x = detail::FindRegion(a);
    const RegionObject* y = detail::FindRegion(b);
    if (!x || !y) return ERROR;
    if (x->rects.size() != y->rects.size()) return FALSE;
    for (size_t i = 0; i < x->rects.size(); ++i) {
        const RECT &p = x->rects[i], &q = y->rects[i];
        if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return FALSE;
    }
    return TRUE;
}
