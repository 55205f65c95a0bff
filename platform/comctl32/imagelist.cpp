// Image lists: equally sized images kept as premultiplied 32-bit pixels with a transparency mask,
// drawn through AlphaBlend; overlays; the process's one drag image.
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/bitmap_access.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// Stores images as plain pixel vectors and draws them through temporary bitmaps. Live lists are
// kept in a registry, and calls that take a list handle look it up there first; the mutex guards
// that registry, not the contents of a list. Bitmaps and icons are read into 32-bit pixels, cut to
// the list's size and premultiplied once on entry, so drawing can blend them directly. Dragging
// uses one process-wide state holding a copy of the image: beginning fills it, entering picks the
// window, and each move puts back the covered pixels before drawing at the new place.
struct IMAGELIST {
    int cx = 0, cy = 0;
    UINT flags = 0;
    // One entry per image: cx * cy pixels, 0xAARRGGBB premultiplied, alpha 0 where masked.
    std::vector<std::vector<uint32_t>> images;
    // CLR_NONE means that nothing is filled behind an image.
    COLORREF background = CLR_NONE;
    // Image indexes for overlays 1 to 4, stored at positions 0 to 3; -1 means no overlay.
    int overlays[4] = {-1, -1, -1, -1};
};

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
// Function-local statics are built on first use, so the registry works even when called during
// another file's static initialization.
std::set<HIMAGELIST>& Lists() {
    static std::set<HIMAGELIST> lists;
    return lists;
}
// Compares the pointer with the registry without following it, so a destroyed or unknown handle
// gives false instead of reading freed memory. Do not call it with the mutex already held:
// std::mutex is not recursive.
bool Valid(HIMAGELIST list) {
    std::lock_guard lock(Mutex());
    return list && Lists().count(list);
}

// A top-down 32-bit DIB section of the size given, its pixels in *bits.
HBITMAP MakeDib(int cx, int cy, uint32_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = cx;
    // A negative height makes the first row in memory the top one. At 32 bits a row has no
    // padding, so the pixels are one run of cx * cy values.
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Stays null if the section cannot be created, so the caller then gets null bits along with
    // the null handle.
    void* p = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<uint32_t*>(p);
    return dib;
}

// The pixels of a bitmap as 32-bit values (monochrome ones as black and white); false when it
// cannot be read.
bool ReadBitmap(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* out) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    const int cx = info.bmWidth, cy = std::abs(info.bmHeight);
    // Bounds the memory needed for the copy; larger bitmaps are treated as unreadable.
    if (cx > 16384 || cy > 16384) return false;
    uint32_t* bits = nullptr;
    HBITMAP dib = MakeDib(cx, cy, &bits);
    if (!dib) return false;
    // Copying through two device contexts lets GDI convert whatever format the source has into 32
    // bits.
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, bitmap), oldTo = SelectObject(to, dib);
    const bool ok = oldFrom && BitBlt(to, 0, 0, cx, cy, from, 0, 0, SRCCOPY);
    if (ok) out->assign(bits, bits + static_cast<size_t>(cx) * cy);
    // Both bitmaps are deselected before clean-up, because GDI does not delete a bitmap that is
    // still selected into a context.
    if (oldFrom) SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(dib);
    *width = cx;
    *height = cy;
    return ok;
}

// Cuts a strip of images into the list's images. transparent(x, y, pixel) decides the mask.
template <typename Masked>
int AddStrip(HIMAGELIST list, const std::vector<uint32_t>& pixels, int width, int height, int at,
             Masked masked) {
    // Leftover columns are ignored: a strip 50 wide with images 16 wide yields 3 images and drops
    // 2 pixels. A strip narrower than one image, or too low, is refused.
    const int count = width / list->cx;
    if (count <= 0 || height < list->cy) return -1;
    // Without a mask and without any alpha, a 32-bit image is opaque.
    bool alpha = false;
    // The whole strip is examined, so a single pixel with alpha makes every image in it use its
    // alpha values.
    if (list->flags & ILC_COLOR32)
        alpha = std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
    // A negative position appends; otherwise the images are written from that index onwards.
    const int first = at < 0 ? static_cast<int>(list->images.size()) : at;
    for (int i = 0; i < count; ++i) {
        std::vector<uint32_t> image(static_cast<size_t>(list->cx) * list->cy);
        for (int y = 0; y < list->cy; ++y)
            for (int x = 0; x < list->cx; ++x) {
                // The mask test gets strip coordinates, not coordinates within the single image.
                const int sx = i * list->cx + x;
                uint32_t p = pixels[static_cast<size_t>(y) * width + sx];
                // A list created without ILC_MASK ignores the mask test altogether.
                if ((list->flags & ILC_MASK) && masked(sx, y, p)) {
                    p = 0;
                } else if (!alpha) {
                    p |= 0xFF000000u;
                } else {
                    // Premultiply for AlphaBlend.
                    const uint32_t a = p >> 24;
                    // For example, 0x80FF0000 has alpha 128, so red becomes 255 * 128 / 255 = 128
                    // and the stored pixel is 0x80800000.
                    const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                                   b = (p & 0xFF) * a / 255;
                    p = (a << 24) | (r << 16) | (g << 8) | b;
                }
                image[static_cast<size_t>(y) * list->cx + x] = p;
            }
        const size_t index = static_cast<size_t>(first + i);
        // Existing images are overwritten and any beyond the end are appended. Writing 3 images at
        // index 1 of a list of 2 replaces the second and adds two.
        if (index < list->images.size())
            list->images[index] = std::move(image);
        else
            list->images.push_back(std::move(image));
    }
    return first;
}

int AddBitmaps(HIMAGELIST list, HBITMAP image, HBITMAP mask, int at) {
    int w = 0, h = 0, mw = 0, mh = 0;
    std::vector<uint32_t> pixels, maskPixels;
    if (!ReadBitmap(image, &w, &h, &pixels)) return -1;
    // A mask that is absent or unreadable counts as no mask, and pixels outside a smaller mask are
    // not masked.
    const bool hasMask = mask && ReadBitmap(mask, &mw, &mh, &maskPixels);
    return AddStrip(list, pixels, w, h, at, [&](int x, int y, uint32_t) {
        // White in the mask is transparent.
        return hasMask && x < mw && y < mh && (maskPixels[static_cast<size_t>(y) * mw + x] & 0xFFFFFF) != 0;
    });
}

// Mixes a pixel with a colour by percentage and keeps its alpha. The colour is scaled by the alpha
// first, so the result stays premultiplied: at alpha 128, white adds at most 128 per channel. At
// 50 percent on an opaque pixel, 100 mixed with 200 gives 150.
uint32_t Blend(uint32_t p, COLORREF with, int percent) {
    if (!(p >> 24)) return p;
    const uint32_t a = p >> 24;
    auto mix = [&](uint32_t c, uint32_t w) { return (c * (100 - percent) + w * a / 255 * percent) / 100; };
    const uint32_t r = mix((p >> 16) & 0xFF, GetRValue(with)), g = mix((p >> 8) & 0xFF, GetGValue(with)),
                   b = mix(p & 0xFF, GetBValue(with));
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Draws one image's pixels (already prepared) at x, y through a 32-bit DIB and AlphaBlend.
void Blit(HDC dc, const std::vector<uint32_t>& pixels, int cx, int cy, int x, int y, int dx, int dy) {
    uint32_t* bits = nullptr;
    HBITMAP dib = MakeDib(cx, cy, &bits);
    if (!dib) return;
    // The vector must hold exactly cx * cy pixels, as the stored images do.
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Source and target sizes are equal, so a smaller dx or dy crops the image from the top left
    // and does not scale it. AC_SRC_ALPHA expects the premultiplied colours prepared earlier.
    AlphaBlend(dc, x, y, dx, dy, mem, 0, 0, dx, dy, blend);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
}

bool DrawImage(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
               COLORREF foreground, UINT style) {
    if (index < 0 || static_cast<size_t>(index) >= list->images.size()) return false;
    // Zero or less means full size, and larger requests are limited to it: for a list 16 wide, dx
    // 0 and dx 40 both draw 16, while dx 8 draws the left 8.
    const int w = dx > 0 ? std::min(dx, list->cx) : list->cx, h = dy > 0 ? std::min(dy, list->cy) : list->cy;
    // Works on a copy, since the mask and blend styles rewrite the pixels.
    std::vector<uint32_t> pixels = list->images[static_cast<size_t>(index)];
    if (style & ILD_MASK) {
        // The mask itself: black where the image shows, white where it is transparent.
        for (auto& p : pixels)
            p = (p >> 24) ? 0xFF000000u : 0xFFFFFFFFu;
    } else if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        // Without a specific colour, blending uses the system highlight colour, giving the
        // selected look.
        const COLORREF with =
            foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
        for (auto& p : pixels)
            p = Blend(p, with, (style & ILD_BLEND50) ? 50 : 25);
    }
    const COLORREF back = background == CLR_DEFAULT ? list->background : background;
    // The mask drawing is opaque everywhere, so it needs no background.
    if (!(style & (ILD_TRANSPARENT | ILD_MASK)) && back != CLR_NONE) {
        HBRUSH brush = CreateSolidBrush(back);
        const RECT r{x, y, x + w, y + h};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    Blit(dc, pixels, list->cx, list->cy, x, y, w, h);
    // The overlay number sits in bits 8 to 11 of the style: 0x0200 is overlay 2, which is read
    // from overlays[1].
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay >= 1 && overlay <= 4 && !(style & ILD_MASK)) {
        const int o = list->overlays[overlay - 1];
        // The index is checked at drawing time, because it can be set before the image exists and
        // images can be removed later.
        if (o >= 0 && static_cast<size_t>(o) < list->images.size())
            Blit(dc, list->images[static_cast<size_t>(o)], list->cx, list->cy, x, y, w, h);
    }
    return true;
}

// --- The drag image

struct Drag {
    std::unique_ptr<IMAGELIST> image; // a copy of the one image dragged
    POINT hotspot{};
    HWND lock = nullptr;
    // The last pointer position given, before the hotspot is subtracted.
    POINT at{};
    bool shown = false;
    // The surface pixels under the image while it shows, and where they were.
    std::vector<uint32_t> saved;
    POINT savedAt{};
    // True only while the image is really on the surface; shown merely says that it should be.
    bool hasSaved = false;
};
Drag& TheDrag() {
    static Drag d;
    return d;
}

// The window's surface (window coordinates) for direct pixel access.
bool SurfaceOf(HWND lock, HDC* dc, platform::gdi::DcPixels* px) {
    *dc = GetWindowDC(lock);
    if (!*dc) return false;
    // The drag code reads and writes whole 32-bit values, so other depths are refused.
    if (!platform::gdi::GetDcPixels(*dc, px) || px->pixels.bitCount != 32) {
        ReleaseDC(lock, *dc);
        return false;
    }
    return true;
}

template <typename F> void ForEachPixel(const platform::gdi::DcPixels& px, POINT at, int cx, int cy, F f) {
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            const int bx = px.origin.x + at.x + x, by = px.origin.y + at.y + y;
            // Pixels outside the drawable bounds are skipped, but x and y remain image
            // coordinates, so what is saved and what is restored match even when the image is
            // partly off the edge.
            if (bx < px.bounds.left || bx >= px.bounds.right || by < px.bounds.top || by >= px.bounds.bottom)
                continue;
            auto* p = reinterpret_cast<uint32_t*>(px.pixels.top + by * px.pixels.rowStep) + bx;
            f(x, y, p);
        }
}

void HideDrag() {
    Drag& d = TheDrag();
    // Does nothing when no image is on the surface, so callers can use it without checking.
    if (!d.hasSaved) return;
    HDC dc;
    platform::gdi::DcPixels px;
    // If the window has gone there is nothing to restore, and the saved pixels are simply given
    // up.
    if (d.lock && IsWindow(d.lock) && SurfaceOf(d.lock, &dc, &px)) {
        ForEachPixel(px, d.savedAt, d.image->cx, d.image->cy, [&](int x, int y, uint32_t* p) {
            *p = d.saved[static_cast<size_t>(y) * d.image->cx + x];
        });
        ReleaseDC(d.lock, dc);
    }
    d.hasSaved = false;
}

void ShowDrag() {
    Drag& d = TheDrag();
    // Each missing condition leaves the surface alone, so the drag functions can call this
    // whatever the state.
    if (!d.lock || !d.shown || !d.image || d.image->images.empty()) return;
    HDC dc;
    platform::gdi::DcPixels px;
    if (!SurfaceOf(d.lock, &dc, &px)) return;
    // Puts the hotspot under the pointer: position 50, 40 with hotspot 8, 8 places the corner at
    // 42, 32.
    const POINT at{d.at.x - d.hotspot.x, d.at.y - d.hotspot.y};
    const auto& image = d.image->images[0];
    d.saved.assign(image.size(), 0);
    ForEachPixel(px, at, d.image->cx, d.image->cy, [&](int x, int y, uint32_t* p) {
        const size_t i = static_cast<size_t>(y) * d.image->cx + x;
        // The old pixel must be saved before the blend below overwrites it.
        d.saved[i] = *p;
        // The image is premultiplied, so only the surface pixel is scaled. At alpha 128, an image
        // channel of 128 over 200 gives 128 + 200 * 127 / 255 = 227. The surface keeps its own top
        // byte.
        const uint32_t s = image[i], a = s >> 24;
        auto mix = [&](int shift) {
            return (((s >> shift) & 0xFF) + ((*p >> shift) & 0xFF) * (255 - a) / 255) & 0xFF;
        };
        *p = (*p & 0xFF000000u) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
    });
    // Stores the corner with the hotspot already subtracted, so that HideDrag restores exactly
    // this place.
    d.savedAt = at;
    d.hasSaved = true;
    ReleaseDC(d.lock, dc);
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || initial < 0 || grow < 0) return nullptr;
    auto* list = new IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    // Only reserves room, for 4096 entries at most; the list starts empty whatever the initial
    // count.
    list->images.reserve(static_cast<size_t>(std::min(initial, 4096)));
    std::lock_guard lock(Mutex());
    Lists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    {
        std::lock_guard lock(Mutex());
        // Unregistering under the lock comes before the delete, so later lookups fail and a second
        // destroy of the same handle returns FALSE.
        if (!list || !Lists().erase(list)) return FALSE;
    }
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return Valid(list) ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
    if (!Valid(list) || count > 1u << 20) return FALSE;
    // Growing adds fully transparent images to be filled later; shrinking drops images from the
    // end.
    list->images.resize(count, std::vector<uint32_t>(static_cast<size_t>(list->cx) * list->cy, 0));
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (!Valid(list) || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    return Valid(list) ? AddBitmaps(list, image, mask, -1) : -1;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
    if (!Valid(list)) return -1;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!ReadBitmap(image, &w, &h, &pixels)) return -1;
    // A COLORREF holds red in its low byte, while the pixels hold blue there, so the channels are
    // swapped: RGB(255, 0, 128) becomes 0xFF0080. The comparison ignores the pixel's alpha byte.
    const uint32_t key = (GetRValue(maskColor) << 16) | (GetGValue(maskColor) << 8) | GetBValue(maskColor);
    return AddStrip(list, pixels, w, h, -1, [&](int, int, uint32_t p) { return (p & 0xFFFFFF) == key; });
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
    if (!Valid(list) || index < 0 || static_cast<size_t>(index) >= list->images.size()) return FALSE;
    return AddBitmaps(list, image, mask, index) >= 0;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    // Index -1 appends the icon; any other index must name an existing image.
    if (!Valid(list) || index < -1 || (index >= 0 && static_cast<size_t>(index) >= list->images.size()))
        return -1;
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return -1;
    // An icon always has its mask, whatever the list's flags.
    const UINT flags = list->flags;
    // AddStrip consults the mask only with this flag, so it is set for the call and the list's own
    // flags are put back afterwards.
    list->flags |= ILC_MASK;
    int w = 0, h = 0, mw = 0, mh = 0;
    std::vector<uint32_t> pixels, mask;
    int result = -1;
    // An icon without a colour bitmap fails here, and the result stays -1.
    if (ReadBitmap(info.hbmColor, &w, &h, &pixels) && ReadBitmap(info.hbmMask, &mw, &mh, &mask)) {
        // The icon is scaled to the list's size by taking its first cx x cy pixels: icons of
        // other sizes are not asked for.
        std::vector<uint32_t> cut(static_cast<size_t>(list->cx) * list->cy, 0);
        // Starts fully clear, so a 16 x 16 icon in a 32 x 32 list fills the top left quarter and
        // the rest stays transparent.
        std::vector<bool> clear(cut.size(), true);
        for (int y = 0; y < std::min(h, list->cy); ++y)
            for (int x = 0; x < std::min(w, list->cx); ++x) {
                cut[static_cast<size_t>(y) * list->cx + x] = pixels[static_cast<size_t>(y) * w + x];
                clear[static_cast<size_t>(y) * list->cx + x] =
                    x < mw && y < mh && (mask[static_cast<size_t>(y) * mw + x] & 0xFFFFFF) != 0;
            }
        // The cut is exactly one image in size, so exactly one image is added or replaced.
        result = AddStrip(list, cut, list->cx, list->cy, index, [&](int x, int y, uint32_t) {
            return clear[static_cast<size_t>(y) * list->cx + x];
        });
    }
    list->flags = flags;
    // GetIconInfo creates new bitmaps that the caller must delete, whether or not the icon was
    // added.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return result;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    if (!Valid(list)) return FALSE;
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || static_cast<size_t>(index) >= list->images.size()) return FALSE;
    // Later images move down by one, so indexes above the removed one change.
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    if (!Valid(list)) return CLR_NONE;
    const COLORREF old = list->background;
    list->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    return Valid(list) ? list->background : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay) {
    // An image of -1 clears the overlay. Indexes beyond the current count are accepted and checked
    // when drawing.
    if (!Valid(list) || overlay < 1 || overlay > 4 || image < -1) return FALSE;
    list->overlays[overlay - 1] = image;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    // Sizes of 0 ask for the full image, and CLR_DEFAULT selects the list's own background.
    return Valid(list) && DrawImage(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
    return Valid(list) && DrawImage(list, index, dc, x, y, dx, dy, background, foreground, style);
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    if (!Valid(list) || index < 0 || static_cast<size_t>(index) >= list->images.size()) return nullptr;
    uint32_t *colorBits = nullptr, *maskBits = nullptr;
    HBITMAP color = MakeDib(list->cx, list->cy, &colorBits), mask = MakeDib(list->cx, list->cy, &maskBits);
    const auto& image = list->images[static_cast<size_t>(index)];
    for (size_t i = 0; i < image.size(); ++i) {
        colorBits[i] = image[i];
        // The icon mask is the reverse of the alpha: white where the pixel is transparent, black
        // where it shows.
        maskBits[i] = (image[i] >> 24) ? 0 : 0xFFFFFF;
    }
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these can go at once. The caller owns the icon.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
    if (!Valid(list)) return nullptr;
    // The pixels are copied too, so the two lists change independently and each needs its own
    // destroy.
    auto* copy = new IMAGELIST(*list);
    std::lock_guard lock(Mutex());
    Lists().insert(copy);
    return copy;
}

BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot) {
    // A drag a test leaves behind ends before the next.
    static const bool registered = (platform::testing::RegisterReset(&ImageList_EndDrag), true);
    (void)registered;
    if (!Valid(track) || index < 0 || static_cast<size_t>(index) >= track->images.size()) return FALSE;
    // Runs before the lock below is taken, because ending a drag locks the same mutex.
    ImageList_EndDrag();
    Drag& d = TheDrag();
    // The drag holds its own copy of the image, so the source list may change or be destroyed
    // while dragging.
    d.image = std::make_unique<IMAGELIST>();
    d.image->cx = track->cx;
    d.image->cy = track->cy;
    d.image->flags = track->flags;
    d.image->images.push_back(track->images[static_cast<size_t>(index)]);
    d.hotspot = POINT{dxHotspot, dyHotspot};
    std::lock_guard lock(Mutex());
    // Registering the copy lets the handle from ImageList_GetDragImage pass the validity check in
    // the other functions.
    Lists().insert(d.image.get());
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
    Drag& d = TheDrag();
    if (!d.image) return FALSE;
    // The image must be removed while the old window is still recorded, since that is where the
    // saved pixels belong.
    HideDrag();
    d.lock = lock ? lock : GetDesktopWindow();
    d.at = POINT{x, y};
    d.shown = true;
    ShowDrag();
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
    Drag& d = TheDrag();
    if (!d.image) return FALSE;
    // Hide, move, show: without hiding first, the saved pixels would include the drag image itself
    // and leave a trail behind.
    HideDrag();
    d.at = POINT{x, y};
    ShowDrag();
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
    Drag& d = TheDrag();
    if (!d.image) return FALSE;
    HideDrag();
    // The position and window are kept, so showing again brings the image back at the latest
    // position.
    d.shown = show != FALSE;
    ShowDrag();
    return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
    Drag& d = TheDrag();
    // Restoring needs the window, so this comes before lock is cleared. The image itself stays for
    // another ImageList_DragEnter.
    HideDrag();
    d.shown = false;
    d.lock = nullptr;
    return TRUE;
}

void ImageList_EndDrag() {
    Drag& d = TheDrag();
    HideDrag();
    if (d.image) {
        std::lock_guard lock(Mutex());
        // The copy leaves the registry before the reset below frees it, so its handle stops being
        // valid first.
        Lists().erase(d.image.get());
    }
    d = Drag{};
}

HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot) {
    Drag& d = TheDrag();
    if (!d.image) return nullptr;
    if (position) *position = d.at;
    if (hotspot) *hotspot = d.hotspot;
    // The drag still owns this list; the handle is good only until the drag ends. Either output
    // pointer may be null.
    return d.image.get();
}
