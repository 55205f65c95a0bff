// Transparent and alpha blends between device contexts (msimg32), nearest-pixel stretched.
#include "platform/gdi/canvas.h"
#include "platform/gdi/metafile_internal.h"

#include <algorithm>
#include <cstdlib>

using namespace platform::gdi;
using platform::gdi::detail::BitmapObject;
using platform::gdi::detail::Canvas;
using platform::gdi::detail::DcObject;

namespace {

// A source DC's bitmap with the offset from the DC's logical coordinates to bitmap coordinates.
// The pointer is borrowed from the object tables, so it is used only under the table lock.
struct Source {
    const BitmapObject* bitmap = nullptr;
    LONG dx = 0, dy = 0;
};

// Same mapping as MakeCanvas, but without a clip. With windowOrg.x 10, viewportOrg.x 4 and
// origin.x 100, dx is 94, so logical x 10 is bitmap x 104.
bool SourceOf(HDC hdc, Source* out) {
    const DcObject* dc = detail::FindDc(hdc);
    if (!dc) return false;
    out->bitmap = dc->screen ? detail::ScreenSource() : detail::TargetOf(dc);
    out->dx = dc->viewportOrg.x - dc->windowOrg.x + dc->origin.x;
    out->dy = dc->viewportOrg.y - dc->windowOrg.y + dc->origin.y;
    return out->bitmap != nullptr;
}

// Calls f(destX, destY, sourceArgb) for every destination pixel inside the clip, the source pixel
// taken nearest. Both extents must be positive.
template <class F>
bool ForStretched(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc,
                  int hSrc, F&& f) {
    // Besides refusing mirrored blits, this keeps the divisors below from being zero.
    if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return false;
    Canvas canvas;
    if (!detail::MakeCanvas(detail::FindDc(dest), &canvas)) return false;
    Source s;
    if (!SourceOf(src, &s)) return false;
    const LONG dx0 = xDest + canvas.dx, dy0 = yDest + canvas.dy;
    const LONG sx0 = xSrc + s.dx, sy0 = ySrc + s.dy;
    // The source rectangle must lie wholly inside its bitmap; otherwise the call fails before any
    // pixel is written instead of copying the part that overlaps.
    if (sx0 < 0 || sy0 < 0 || sx0 + wSrc > s.bitmap->width || sy0 + hSrc > s.bitmap->height) return false;
    for (const RECT& c : canvas.clip) {
        // i and j count from the unclipped destination corner, so clipping never shifts which
        // source pixel a destination pixel samples.
        const LONG iBegin = std::max<LONG>(0, c.left - dx0), iEnd = std::min<LONG>(wDest, c.right - dx0);
        const LONG jBegin = std::max<LONG>(0, c.top - dy0), jEnd = std::min<LONG>(hDest, c.bottom - dy0);
        for (LONG j = jBegin; j < jEnd; ++j) {
            // Samples at the pixel centre: shrinking 4 rows to 2 reads rows 1 and 3, growing 2
            // rows to 4 reads 0, 0, 1, 1. The last j still lands below hSrc.
            const LONG sy = sy0 + static_cast<LONG>((int64_t{2} * j + 1) * hSrc / (int64_t{2} * hDest));
            for (LONG i = iBegin; i < iEnd; ++i) {
                const LONG sx = sx0 + static_cast<LONG>((int64_t{2} * i + 1) * wSrc / (int64_t{2} * wDest));
                f(*canvas.bitmap, dx0 + i, dy0 + j,
                  detail::DecodeRaw(*s.bitmap, detail::ReadRaw(*s.bitmap, sx, sy)));
            }
        }
    }
    return true;
}

// Records a blend made on a metafile DC: the destination, the source pixels and one parameter.
bool Recorded(detail::MetaOp op, HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc,
              int ySrc, int wSrc, int hSrc, uint32_t parameter, BOOL* result) {
    // The return value tells the caller whether the call was handled here; if it is false, *result
    // is unset and the caller goes on to draw pixels.
    detail::MetaCall call{dest, op};
    if (!call) return false;
    call.Point(xDest, yDest);
    call.Point(xDest + wDest, yDest + hDest);
    call->values = {static_cast<INT>(parameter), wSrc, hSrc, 1};
    *result = TRUE;
    if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0 ||
        !call.Source(src, xSrc, ySrc, wSrc, hSrc, false)) {
        // The record is already begun by now, so a failure has to withdraw it.
        call.Cancel();
        *result = FALSE;
    }
    return true;
}

// Product of two 0..255 fractions, rounded to the nearest step; Mul(x, 255) is exactly x.
uint32_t Mul(uint32_t a, uint32_t b) {
    return (a * b + 127) / 255;
}

} // namespace

BOOL TransparentBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc,
                    int wSrc, int hSrc, UINT transparent) {
    std::lock_guard lock(detail::TableMutex());
    if (BOOL recorded; Recorded(detail::MetaOp::TransparentBlt, dest, xDest, yDest, wDest, hDest, src, xSrc,
                                ySrc, wSrc, hSrc, transparent, &recorded))
        return recorded;
    // Converted to the 0x00RRGGBB order of decoded pixels, so a COLORREF of 0x0000FF compares as
    // 0xFF0000.
    const uint32_t key = detail::RgbOf(transparent);
    return ForStretched(dest, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc,
                        [&](const BitmapObject& b, LONG x, LONG y, uint32_t argb) {
                            // Alpha is left out of the comparison, and a matching pixel leaves the
                            // destination as it was.
                            if ((argb & 0xFFFFFF) == key) return;
                            detail::WriteRaw(b, x, y, detail::EncodeRaw(b, argb | 0xFF000000u));
                        })
               ? TRUE
               : FALSE;
}

BOOL AlphaBlend(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION blend) {
    if (blend.BlendOp != AC_SRC_OVER) return FALSE;
    std::lock_guard lock(detail::TableMutex());
    // One byte per field, BlendOp lowest: constant alpha 128 with AC_SRC_ALPHA packs to
    // 0x01800000.
    const uint32_t packed = blend.BlendOp | (uint32_t{blend.BlendFlags} << 8) |
                            (uint32_t{blend.SourceConstantAlpha} << 16) | (uint32_t{blend.AlphaFormat} << 24);
    if (BOOL recorded; Recorded(detail::MetaOp::AlphaBlend, dest, xDest, yDest, wDest, hDest, src, xSrc, ySrc,
                                wSrc, hSrc, packed, &recorded))
        return recorded;
    const uint32_t constant = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    return ForStretched(dest, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc,
                        [&](const BitmapObject& b, LONG x, LONG y, uint32_t s) {
                            const uint32_t d = detail::DecodeRaw(b, detail::ReadRaw(b, x, y));
                            uint32_t out = 0;
                            // Channels are premultiplied with AC_SRC_ALPHA: src * constant, then
                            // dst * (1 - that alpha).
                            const uint32_t sa = perPixel ? Mul(s >> 24, constant) : constant;
                            // The alpha byte is blended like the colours. With constant 255,
                            // source channel 64, source alpha 128 and destination 200, the result
                            // is 64 + Mul(200, 127) = 164.
                            for (int shift = 0; shift < 32; shift += 8) {
                                const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                                const uint32_t v = perPixel ? Mul(sc, constant) + Mul(dc, 255 - sa)
                                                            : Mul(sc, constant) + Mul(dc, 255 - constant);
                                // A source channel larger than its alpha can push the sum past
                                // 255; the clamp stops it carrying into the next channel.
                                out |= std::min<uint32_t>(v, 255) << shift;
                            }
                            detail::WriteRaw(b, x, y, detail::EncodeRaw(b, out));
                        })
               ? TRUE
               : FALSE;
}
