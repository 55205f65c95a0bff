// Icons and cursors: the colour image and mask copied out of the bitmaps they were made from.
#include "platform/gdi/canvas.h"
#include "platform/gdi/metafile_internal.h"

#include <algorithm>

using namespace platform::gdi;
using platform::gdi::detail::BitmapObject;
using platform::gdi::detail::Canvas;
using platform::gdi::detail::IconObject;

namespace {

// Turns a mask and an optional colour bitmap into an icon with its own pixels, hands those pixels
// back as new bitmaps, and paints them at a chosen size. Creation decodes the bitmaps into one
// ARGB array and one array of mask flags, so drawing does not need the source bitmaps. Drawing
// either records the call on a metafile DC or samples those arrays into the target's clip
// rectangles. Handle lookups run under the table lock, which has to be re-entrant because a
// recorded draw calls CopyIcon while holding it.
uint32_t Pixel(const BitmapObject& b, LONG x, LONG y) {
    return detail::DecodeRaw(b, detail::ReadRaw(b, x, y));
}

IconObject* FindIcon(HICON icon) {
    return detail::FindAs<IconObject>(icon, detail::kIconKind);
}

HBITMAP MakeBitmap(LONG w, LONG h, UINT bits) {
    return CreateBitmap(w, h, 1, bits, nullptr);
}

} // namespace

HICON CreateIconIndirect(PICONINFO info) {
    if (!info || !info->hbmMask) return nullptr;
    std::lock_guard lock(detail::TableMutex());
    const auto* mask = detail::FindAs<BitmapObject>(info->hbmMask, OBJ_BITMAP);
    const auto* color = info->hbmColor ? detail::FindAs<BitmapObject>(info->hbmColor, OBJ_BITMAP) : nullptr;
    if (!mask || (info->hbmColor && !color)) return nullptr;
    auto icon = std::make_unique<IconObject>();
    icon->isIcon = info->fIcon != FALSE;
    icon->hotspot = {static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    // Without a colour bitmap the mask holds the AND mask above the XOR image (twice as high).
    icon->width = color ? color->width : mask->width;
    // A lone 32 x 64 mask gives a 32 x 32 icon: rows 0 to 31 are the mask, and rows 32 to 63 are
    // read below as the image.
    icon->height = color ? color->height : mask->height / 2;
    if (icon->width <= 0 || icon->height <= 0 || mask->width < icon->width || mask->height < icon->height)
        return nullptr;
    // Icons take their centre as hotspot whatever the caller passed; only cursors keep xHotspot
    // and yHotspot.
    if (info->fIcon) icon->hotspot = {icon->width / 2, icon->height / 2};
    const size_t n = static_cast<size_t>(icon->width) * icon->height;
    icon->argb.resize(n);
    icon->mask.resize(n);
    for (LONG y = 0; y < icon->height; ++y)
        for (LONG x = 0; x < icon->width; ++x) {
            const size_t i = static_cast<size_t>(y) * icon->width + x;
            // A flag of 1 keeps the destination pixel when the icon is drawn without alpha, and 0
            // clears it to black before the XOR.
            icon->mask[i] = (Pixel(*mask, x, y) & 0xFFFFFF) ? 1 : 0;
            icon->argb[i] = color ? Pixel(*color, x, y) : (Pixel(*mask, x, y + icon->height) | 0xFF000000u);
        }
    // A 32-bit bitmap whose alpha bytes are all zero counts as having no alpha; taken literally it
    // would draw as fully transparent.
    if (color && color->bitCount == 32)
        icon->hasAlpha =
            std::any_of(icon->argb.begin(), icon->argb.end(), [](uint32_t v) { return (v >> 24) != 0; });
    if (!icon->hasAlpha)
        for (uint32_t& v : icon->argb)
            v |= 0xFF000000u;
    return static_cast<HICON>(detail::Register(std::move(icon)));
}

BOOL DestroyIcon(HICON icon) {
    std::lock_guard lock(detail::TableMutex());
    if (!FindIcon(icon)) return FALSE;
    detail::Unregister(icon);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

// The copy has its own pixel arrays and handle, so either icon can be destroyed without affecting
// the other.
HICON CopyIcon(HICON icon) {
    std::lock_guard lock(detail::TableMutex());
    const IconObject* from = FindIcon(icon);
    if (!from) return nullptr;
    auto copy = std::make_unique<IconObject>();
    copy->isIcon = from->isIcon;
    copy->hotspot = from->hotspot;
    copy->width = from->width;
    copy->height = from->height;
    copy->argb = from->argb;
    copy->mask = from->mask;
    copy->hasAlpha = from->hasAlpha;
    return static_cast<HICON>(detail::Register(std::move(copy)));
}

// Builds two new bitmaps on each call, which the caller must delete. The colour bitmap is made
// even for an icon that came from a lone mask, so the mask returned here has the icon's own
// height.
BOOL GetIconInfo(HICON icon, PICONINFO info) {
    if (!info) return FALSE;
    std::lock_guard lock(detail::TableMutex());
    const IconObject* i = FindIcon(icon);
    if (!i) return FALSE;
    HBITMAP color = MakeBitmap(i->width, i->height, 32);
    HBITMAP mask = MakeBitmap(i->width, i->height, 1);
    auto* c = detail::FindAs<BitmapObject>(color, OBJ_BITMAP);
    auto* m = detail::FindAs<BitmapObject>(mask, OBJ_BITMAP);
    for (LONG y = 0; y < i->height; ++y)
        for (LONG x = 0; x < i->width; ++x) {
            const size_t k = static_cast<size_t>(y) * i->width + x;
            // Alpha is written as zero for an icon without it, so that CreateIconIndirect on these
            // bitmaps again finds no alpha. With 0xFF left in, the new icon would blend as opaque
            // and ignore its mask.
            detail::WriteRaw(*c, x, y, i->hasAlpha ? i->argb[k] : (i->argb[k] & 0xFFFFFF));
            detail::WriteRaw(*m, x, y, i->mask[k]);
        }
    info->fIcon = i->isIcon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(i->hotspot.x);
    info->yHotspot = static_cast<DWORD>(i->hotspot.y);
    info->hbmColor = color;
    info->hbmMask = mask;
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
    std::lock_guard lock(detail::TableMutex());
    const IconObject* i = FindIcon(icon);
    if (detail::MetaCall call{hdc, detail::MetaOp::DrawIcon}) {
        if (!i) {
            call.Cancel();
            return FALSE;
        }
        call.Point(x, y);
        // The second corner is stored with the default size already filled in, because playback
        // scales the two corners and passes the resulting extents.
        call.Point(x + (width <= 0 ? i->width : width), y + (height <= 0 ? i->height : height));
        call->values = {static_cast<INT>(flags)};
        call->icon = CopyIcon(icon); // the metafile's own, destroyed with it
        return TRUE;
    }
    Canvas canvas;
    if (!i || !detail::MakeCanvas(detail::FindDc(hdc), &canvas)) return FALSE;
    if (width <= 0) width = i->width;
    if (height <= 0) height = i->height;
    if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
    const POINT o = canvas.ToBitmap(x, y);
    const BitmapObject& b = *canvas.bitmap;
    for (const RECT& c : canvas.clip) {
        const LONG x0 = std::max<LONG>(o.x, c.left), x1 = std::min<LONG>(o.x + width, c.right);
        const LONG y0 = std::max<LONG>(o.y, c.top), y1 = std::min<LONG>(o.y + height, c.bottom);
        for (LONG py = y0; py < y1; ++py) {
            // Samples at pixel centres, which keeps the index in range. A 32-pixel icon drawn 16
            // high reads row (1 * 32) / 32 = 1 first and (31 * 32) / 32 = 31 last.
            const LONG sy =
                static_cast<LONG>((int64_t{2} * (py - o.y) + 1) * i->height / (int64_t{2} * height));
            for (LONG px = x0; px < x1; ++px) {
                const LONG sx =
                    static_cast<LONG>((int64_t{2} * (px - o.x) + 1) * i->width / (int64_t{2} * width));
                const size_t k = static_cast<size_t>(sy) * i->width + sx;
                const uint32_t d = detail::DecodeRaw(b, detail::ReadRaw(b, px, py)) & 0xFFFFFF;
                const uint32_t s = i->argb[k];
                uint32_t out;
                if (i->hasAlpha && (flags & DI_NORMAL) == DI_NORMAL) {
                    const uint32_t a = s >> 24;
                    out = 0;
                    // Blends each channel with unmultiplied colour, and the 127 rounds to nearest:
                    // source 200 over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
                    for (int shift = 0; shift < 24; shift += 8)
                        out |= ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a) + 127) / 255)
                               << shift;
                } else if ((flags & DI_NORMAL) == DI_NORMAL) {
                    // With the mask flag set, a black image pixel leaves the destination unchanged
                    // and a white one inverts it; with the flag clear, the image pixel replaces
                    // it.
                    out = ((i->mask[k] ? d : 0) ^ s) & 0xFFFFFF;
                } else if (flags & DI_MASK) {
                    out = i->mask[k] ? 0xFFFFFF : 0;
                } else {
                    out = s & 0xFFFFFF;
                }
                detail::WriteRaw(b, px, py, detail::EncodeRaw(b, 0xFF000000u | out));
            }
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
