// The system colours and the window system's drawing helpers: FillRect, FrameRect, InvertRect,
// DrawFocusRect and DrawEdge.
#include "platform/gdi/canvas.h"
#include "platform/gdi/metafile_internal.h"

#include <array>

using namespace platform::gdi;
using platform::gdi::detail::BrushObject;
using platform::gdi::detail::Canvas;
using platform::gdi::detail::DcObject;

namespace {

// Paints filled, framed, inverted, dotted and bevelled rectangles, with system colours from a
// fixed table. The drawing calls first go to Recorded, which takes them on a metafile DC;
// otherwise WithCanvas runs a callback that converts the rectangle to bitmap pixels and fills
// boxes in it. Right and bottom edges are exclusive throughout. A colour's place in this table is
// its COLOR_ index, so inserting or reordering entries changes what callers get.
constexpr std::array<COLORREF, 31> kSysColors = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0),       // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(0, 120, 215),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(0, 0, 0),       // (no colour)
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

// Index 25 lies inside the table as a filler between COLOR_INFOBK (24) and COLOR_HOTLIGHT (26), so
// a range check alone would accept it.
bool HasColor(int index) {
    return index >= 0 && static_cast<size_t>(index) < kSysColors.size() && index != 25;
}

// Converts the two corners without sorting them, so an inverted rectangle stays inverted and
// callers that draw lines test for it.
RECT ToBitmap(const Canvas& canvas, const RECT& r) {
    const POINT a = canvas.ToBitmap(r.left, r.top), b = canvas.ToBitmap(r.right, r.bottom);
    return {a.x, a.y, b.x, b.y};
}

uint32_t Sys(int index) {
    return detail::RgbOf(GetSysColor(index));
}

// Records a call on a rectangle (and a brush) made on a metafile DC.
bool Recorded(HDC hdc, detail::MetaOp op, const RECT& rect, HBRUSH brush, std::vector<INT> values = {}) {
    detail::MetaCall call{hdc, op};
    // False means the DC is not recording, and the caller goes on to draw on the canvas.
    if (!call) return false;
    call.Point(rect.left, rect.top);
    call.Point(rect.right, rect.bottom);
    call.Brush(brush);
    call->values = std::move(values);
    return true;
}

} // namespace

DWORD GetSysColor(int index) {
    // An index outside the table gives 0, which is also black, so the result alone does not reveal
    // a bad index. The filler at 25 reads as black too.
    if (index < 0 || static_cast<size_t>(index) >= kSysColors.size()) return 0;
    return kSysColors[static_cast<size_t>(index)];
}

// Creates a brush on the first request for an index and returns the same handle from then on.
// Unknown indices give null, and this is tested before the array is indexed.
HBRUSH GetSysColorBrush(int index) {
    static std::array<HBRUSH, kSysColors.size()> brushes{};
    if (!HasColor(index)) return nullptr;
    // Covers both the cached slot and the registration, so two threads asking at once cannot
    // create two brushes for one colour.
    std::lock_guard lock(detail::TableMutex());
    HBRUSH& slot = brushes[static_cast<size_t>(index)];
    if (!slot) {
        auto brush = std::make_unique<BrushObject>();
        // The handle is shared by all callers asking for this colour, so the brush is marked as
        // stock rather than as one caller's object.
        brush->stock = true;
        brush->color = kSysColors[static_cast<size_t>(index)];
        slot = static_cast<HBRUSH>(detail::Register(std::move(brush)));
    }
    return slot;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    if (Recorded(hdc, detail::MetaOp::FillRect, *rect, brush)) return 1;
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        uint32_t rgb;
        // rgb is read only when the brush resolves; otherwise nothing is painted.
        if (detail::BrushOrSysColor(&dc, brush, &rgb))
            detail::FillBrushBox(canvas, dc, brush, ToBitmap(canvas, *rect), rgb, R2_COPYPEN);
    });
}

// Draws a border one bitmap pixel thick just inside the rectangle. For 10, 10, 20, 15 the bottom
// line is row 14 and the right line column 19.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!rect) return 0;
    if (Recorded(hdc, detail::MetaOp::FrameRect, *rect, brush)) return 1;
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        uint32_t rgb;
        if (!detail::BrushOrSysColor(&dc, brush, &rgb)) return;
        const RECT r = ToBitmap(canvas, *rect);
        // An empty or inverted rectangle has no inside, and the bottom and right lines would land
        // outside it.
        if (r.left >= r.right || r.top >= r.bottom) return;
        // The four lines overlap at the corners, which does no harm because R2_COPYPEN gives the
        // same pixel when repeated.
        detail::FillBox(canvas, {r.left, r.top, r.right, r.top + 1}, rgb, R2_COPYPEN);
        detail::FillBox(canvas, {r.left, r.bottom - 1, r.right, r.bottom}, rgb, R2_COPYPEN);
        detail::FillBox(canvas, {r.left, r.top, r.left + 1, r.bottom}, rgb, R2_COPYPEN);
        detail::FillBox(canvas, {r.right - 1, r.top, r.right, r.bottom}, rgb, R2_COPYPEN);
    });
}

// R2_NOT flips the pixels already there, so the colour argument is a mere 0 and a second call on
// the same rectangle restores the picture.
BOOL InvertRect(HDC hdc, const RECT* rect) {
    if (!rect) return FALSE;
    if (Recorded(hdc, detail::MetaOp::InvertRect, *rect, nullptr)) return TRUE;
    return detail::WithCanvas(
        hdc, [&](DcObject&, Canvas& canvas) { detail::FillBox(canvas, ToBitmap(canvas, *rect), 0, R2_NOT); });
}

// Inverts dots, so drawing the same rectangle again removes it. This depends on each pixel being
// touched once per call; a second touch would undo the first.
BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    if (!rect) return FALSE;
    if (Recorded(hdc, detail::MetaOp::DrawFocusRect, *rect, nullptr)) return TRUE;
    return detail::WithCanvas(hdc, [&](DcObject& dc, Canvas& canvas) {
        const RECT r = ToBitmap(canvas, *rect);
        if (r.left >= r.right || r.top >= r.bottom) return;
        // Every other pixel of the frame, by the pixel's position in the DC, is inverted.
        const auto dot = [&](LONG x, LONG y) {
            // Positions are taken relative to devX and devY, so the pattern stays the same
            // wherever the DC lies in the bitmap.
            if (((x - canvas.devX) + (y - canvas.devY)) % 2 == 0) detail::Plot(canvas, x, y, 0, R2_NOT);
        };
        for (LONG x = r.left; x < r.right; ++x) {
            dot(x, r.top);
            // In a rectangle one pixel high the top and bottom rows are the same, and a second
            // inversion would erase the dots.
            if (r.bottom - 1 != r.top) dot(x, r.bottom - 1);
        }
        // The corner rows were handled above, so the sides start one below the top and stop one
        // before the bottom.
        for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
            dot(r.left, y);
            // The same guard for a rectangle one pixel wide.
            if (r.right - 1 != r.left) dot(r.right - 1, y);
        }
        (void)dc;
    });
}

// Draws up to two nested rings, outer then inner, and optionally fills the middle. With BF_ADJUST
// the caller's rectangle is replaced by the area left inside, both when drawing and when
// recording.
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
    if (!rect) return FALSE;
    // BF_ADJUST is left out of the stored flags because it concerns the caller's rectangle, which
    // is adjusted right here.
    if (Recorded(hdc, detail::MetaOp::DrawEdge, *rect, nullptr,
                 {static_cast<INT>(edge), static_cast<INT>(flags & ~static_cast<UINT>(BF_ADJUST))})) {
        // With both rings and all four sides, 0, 0, 20, 20 becomes 2, 2, 18, 18.
        if (flags & BF_ADJUST) {
            // One pixel per ring drawn, on each side drawn.
            const LONG rings = ((edge & BDR_OUTER) ? 1 : 0) + ((edge & BDR_INNER) ? 1 : 0);
            if (flags & BF_LEFT) rect->left += rings;
            if (flags & BF_TOP) rect->top += rings;
            if (flags & BF_RIGHT) rect->right -= rings;
            if (flags & BF_BOTTOM) rect->bottom -= rings;
        }
        return TRUE;
    }
    const BOOL ok = detail::WithCanvas(hdc, [&](DcObject&, Canvas& canvas) {
        RECT r = ToBitmap(canvas, *rect);
        // One ring: the top and left lines, then the bottom and right ones over the corners.
        const auto ring = [&](uint32_t topLeft, uint32_t bottomRight) {
            // Once no area is left, a ring neither draws nor shrinks r further.
            if (r.left >= r.right || r.top >= r.bottom) return;
            if (flags & BF_TOP)
                detail::FillBox(canvas, {r.left, r.top, r.right, r.top + 1}, topLeft, R2_COPYPEN);
            if (flags & BF_LEFT)
                detail::FillBox(canvas, {r.left, r.top, r.left + 1, r.bottom}, topLeft, R2_COPYPEN);
            if (flags & BF_BOTTOM)
                detail::FillBox(canvas, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight, R2_COPYPEN);
            if (flags & BF_RIGHT)
                detail::FillBox(canvas, {r.right - 1, r.top, r.right, r.bottom}, bottomRight, R2_COPYPEN);
            // Only sides that were drawn move inwards, so the next ring and the middle reach right
            // up to an undrawn side.
            if (flags & BF_LEFT) ++r.left;
            if (flags & BF_TOP) ++r.top;
            if (flags & BF_RIGHT) --r.right;
            if (flags & BF_BOTTOM) --r.bottom;
        };
        const bool mono = (flags & BF_MONO) != 0, flat = (flags & BF_FLAT) != 0;
        // Each mask covers the raised and the sunken bit of its ring; zero means that ring is
        // skipped.
        const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
        // BF_MONO wins over BF_FLAT, and both over the raised or sunken look. Raised puts the
        // lighter colour at top left, sunken at bottom right; BF_SOFT exchanges the two light
        // shades between the raised rings.
        if (outer) {
            if (mono)
                ring(Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOWFRAME));
            else if (flat)
                ring(Sys(COLOR_3DSHADOW), Sys(COLOR_3DSHADOW));
            else if (outer & BDR_RAISEDOUTER)
                ring(Sys((flags & BF_SOFT) ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW));
            else
                ring(Sys(COLOR_3DSHADOW), Sys(COLOR_3DHIGHLIGHT));
        }
        // r has already been shrunk by the outer ring, so this one lies inside it.
        if (inner) {
            if (mono)
                ring(Sys(COLOR_WINDOW), Sys(COLOR_WINDOW));
            else if (flat)
                ring(Sys(COLOR_3DFACE), Sys(COLOR_3DFACE));
            else if (inner & BDR_RAISEDINNER)
                ring(Sys((flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT), Sys(COLOR_3DSHADOW));
            else
                ring(Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT));
        }
        // Fills what the rings left over, so it has to come after them.
        if (flags & BF_MIDDLE)
            detail::FillBox(canvas, r, Sys(mono ? COLOR_WINDOW : COLOR_3DFACE), R2_COPYPEN);
        if (flags & BF_ADJUST) {
            // r is in bitmap pixels by now; taking off dx and dy returns it to the caller's
            // coordinates.
            const POINT back = {r.left - canvas.dx, r.top - canvas.dy};
            const POINT backEnd = {r.right - canvas.dx, r.bottom - canvas.dy};
            *rect = {back.x, back.y, backEnd.x, backEnd.y};
        }
    });
    return ok;
}
