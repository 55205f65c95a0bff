// Where a DC's drawing lands: the target bitmap, the move from logical to bitmap coordinates and
// the clip in bitmap coordinates, with the pixel writers every drawing call goes through.
#pragma once

#include "platform/gdi/objects_internal.h"

#include <cstdint>
#include <vector>

struct _cairo;

namespace platform::gdi::detail {

struct Canvas {
    BitmapObject* bitmap = nullptr;
    LONG dx = 0, dy = 0;     // bitmap = logical + (dx, dy)
    LONG devX = 0, devY = 0; // bitmap = device + (devX, devY)
    std::vector<RECT> clip;  // bitmap coordinates, inside the bitmap, canonical
    RECT box{};              // bounds of clip
    bool Empty() const { return clip.empty(); }
    POINT ToBitmap(LONG x, LONG y) const { return {x + dx, y + dy}; }
};

// False when the DC has no pixels to draw into. Call with the table lock held.
bool MakeCanvas(DcObject* dc, Canvas* out);

// A 0x00RRGGBB value from a COLORREF (the flag byte dropped).
constexpr uint32_t RgbOf(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ColorRefOf(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The pen colour combined with the destination by a binary raster operation (0x00RRGGBB values).
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst);

// Fills the bitmap rectangle (clipped) with a colour under a binary raster operation.
void FillBox(const Canvas& canvas, RECT rect, uint32_t rgb, int rop2);
// One pixel (clipped).
void Plot(const Canvas& canvas, LONG x, LONG y, uint32_t rgb, int rop2);
// The clip as runs of one row: calls f(x0, x1) for each visible run of [x0, x1) on row y.
template <class F> void ForClippedRuns(const Canvas& canvas, LONG y, LONG x0, LONG x1, F&& f) {
    if (y < canvas.box.top || y >= canvas.box.bottom) return;
    for (const RECT& r : canvas.clip) {
        if (r.top > y) break;
        if (r.bottom <= y) continue;
        const LONG a = x0 > r.left ? x0 : r.left, b = x1 < r.right ? x1 : r.right;
        if (a < b) f(a, b);
    }
}

// A coverage mask over a bitmap rectangle (0 or 255 for shapes, grey levels for text).
struct Mask {
    RECT box{};
    std::vector<uint8_t> alpha; // (box width) x (box height)
    LONG Width() const { return box.right - box.left; }
};
// Writes the colour where the mask is at least half covered, under the raster operation.
void FillMask(const Canvas& canvas, const Mask& mask, uint32_t rgb, int rop2);
// Blends the colour by the mask's coverage (text).
void BlendMask(const Canvas& canvas, const Mask& mask, uint32_t rgb);
// The same over coverage held elsewhere: rows of box width, `stride` bytes apart.
void BlendCoverage(const Canvas& canvas, const RECT& box, const uint8_t* alpha, size_t stride, uint32_t rgb);

// Rasterises a cairo path, built by the callback in bitmap coordinates, into an aliased mask over
// box (clipped to the canvas). fill: fill the path with the rule, else stroke it with the
// context's line settings.
template <class Path> Mask Rasterise(const Canvas& canvas, RECT box, bool fill, bool winding, Path&& path);
Mask RasteriseWith(const Canvas& canvas, RECT box, bool fill, bool winding, void (*build)(_cairo*, void*),
                   void* context);
template <class Path> Mask Rasterise(const Canvas& canvas, RECT box, bool fill, bool winding, Path&& path) {
    return RasteriseWith(
        canvas, box, fill, winding, [](_cairo* cr, void* p) { (*static_cast<Path*>(p))(cr); },
        static_cast<void*>(&path));
}

// Runs f(dc, canvas) with the table lock held; FALSE for a DC without pixels.
template <class F> BOOL WithCanvas(HDC hdc, F&& f) {
    std::lock_guard lock(TableMutex());
    DcObject* dc = FindDc(hdc);
    Canvas canvas;
    if (!MakeCanvas(dc, &canvas)) return FALSE;
    f(*dc, canvas);
    return TRUE;
}

// The brush's colour in a DC (DC_BRUSH takes the DC's brush colour); false for the null brush.
bool BrushColor(const DcObject* dc, HBRUSH brush, uint32_t* rgb);
// A brush handle may be a system colour index + 1.
bool BrushOrSysColor(const DcObject* dc, HBRUSH brush, uint32_t* rgb);
// Fills the bitmap rectangle with the brush: a hatched brush draws its lines in its colour and,
// in OPAQUE mode, the DC's background colour between them; any other brush its colour (rgb).
void FillBrushBox(const Canvas& canvas, const DcObject& dc, HBRUSH brush, RECT rect, uint32_t rgb, int rop2);

} // namespace platform::gdi::detail
