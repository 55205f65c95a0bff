// The object table, device contexts, bitmaps and bit-block transfers.
#include "platform/gdi/bitmap_access.h"
#include "platform/gdi/canvas.h"
#include "platform/gdi/metafile_internal.h"
#include "platform/gdi/objects_internal.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/surface.h"

#include "platform/testing/seams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace platform::gdi {
namespace {

// Guarded by TableMutex, as is the surface pointer below. Screen and SetScreen copy the whole
// struct under the lock, so a reader never sees half of a change.
ScreenSettings g_screen;
// The screen's pixels, owned by the object table.
detail::BitmapObject* g_screenSurface = nullptr;

// Restores the default settings and blacks out the existing pixels. The surface object stays
// registered, so g_screenSurface remains valid; ScreenSurface replaces it on the next call if its
// size no longer matches.
void ResetScreen() {
    std::lock_guard lock(detail::TableMutex());
    g_screen = ScreenSettings{};
    if (g_screenSurface)
        std::memset(g_screenSurface->storage.get(), 0,
                    g_screenSurface->stride * static_cast<size_t>(g_screenSurface->height));
}

// Bitmaps larger than this are refused rather than allocated.
constexpr size_t kMaxBitmapBytes = size_t{1} << 30;

} // namespace

// Answers a copy, which does not follow later SetScreen calls. Both accessors register the reset
// hook, so using either one is enough for ResetScreen to be known to the test seams.
ScreenSettings Screen() {
    std::lock_guard lock(detail::TableMutex());
    platform::testing::RegisterReset(&ResetScreen);
    return g_screen;
}

// Changes only the settings. The pixel surface follows lazily, when ScreenSurface next compares
// its size with them.
void SetScreen(const ScreenSettings& settings) {
    std::lock_guard lock(detail::TableMutex());
    platform::testing::RegisterReset(&ResetScreen);
    g_screen = settings;
}

namespace detail {
namespace {
// A function-local static is built on first use, so objects can be registered even while other
// statics are still being initialised.
std::unordered_map<const void*, std::unique_ptr<Object>>& Table() {
    static std::unordered_map<const void*, std::unique_ptr<Object>> table;
    return table;
}
} // namespace

// Recursive because locked functions call each other: SelectObject holds it while calling Find,
// and StretchBlt while calling ReadRaw's owners through FindDc and ScreenSource.
std::recursive_mutex& TableMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// The table takes ownership, and the handle is the object's own address. Code that casts a
// BitmapObject pointer straight to HBITMAP relies on this, so Object must stay at the start of its
// derived types.
void* Register(std::unique_ptr<Object> object) {
    std::lock_guard lock(TableMutex());
    // Taken before the move, which leaves the unique_ptr null.
    void* handle = object.get();
    Table()[handle] = std::move(object);
    return handle;
}

// Looks the address up without dereferencing it, so a stale or foreign handle gives null. The lock
// ends with this call: a caller that uses the pointer must hold TableMutex itself, or another
// thread could unregister the object meanwhile.
Object* Find(const void* handle) {
    if (!handle) return nullptr;
    std::lock_guard lock(TableMutex());
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second.get();
}

// Does not look at selections or the stock flag; callers such as DeleteObject check those first.
// An unknown handle is ignored.
void Unregister(const void* handle) {
    std::lock_guard lock(TableMutex());
    auto it = Table().find(handle);
    if (it == Table().end()) return;
    // Destroyed after the erase: an object may release other objects of the table (a metafile its
    // icons).
    const std::unique_ptr<Object> doomed = std::move(it->second);
    // The destructor then runs at the end of the scope, still under the lock, because the lock was
    // declared first. It may re-enter this function since the mutex is recursive.
    Table().erase(it);
}

} // namespace detail

namespace {

using detail::BitmapObject;
using detail::DcObject;
using detail::FontObject;
using detail::Object;

// --- Bitmap storage

std::unique_ptr<BitmapObject> NewBitmap(LONG width, LONG height, WORD bitCount, size_t stride) {
    // The zero stride test also protects the division on the next line.
    if (width <= 0 || height <= 0 || stride == 0) return nullptr;
    // Dividing the limit avoids overflow in stride * height. With a stride of 4096 the quotient is
    // 262144, so that many rows are accepted and one more is refused.
    if (static_cast<size_t>(height) > kMaxBitmapBytes / stride) return nullptr;
    auto b = std::make_unique<BitmapObject>();
    b->width = width;
    b->height = height;
    b->bitCount = bitCount;
    b->stride = stride;
    // The trailing parentheses zero the storage, so new bitmaps start with every raw value 0. The
    // nothrow form turns a failed allocation into a null return instead of an exception.
    b->storage.reset(new (std::nothrow) BYTE[stride * static_cast<size_t>(height)]());
    if (!b->storage) return nullptr;
    return b;
}

// Bytes per row of a device-dependent bitmap. Width 17 at 1 bit gives (17 + 15) / 16 = 2 words, so
// 4 bytes; width 3 at 32 bits gives 12.
size_t DdbStride(LONG width, WORD bitCount) {
    return ((static_cast<size_t>(width) * bitCount + 15) / 16) * 2; // WORD-aligned rows
}

// The 1x1 bitmap that a new memory DC starts with, created once and shared. The stock flag keeps
// DeleteObject from freeing it and lets SelectObject put it into several DCs at once.
BitmapObject* MonoStockBitmap() {
    static HBITMAP stock = [] {
        auto b = NewBitmap(1, 1, 1, 2);
        b->stock = true;
        b->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        return static_cast<HBITMAP>(detail::Register(std::move(b)));
    }();
    return detail::FindAs<BitmapObject>(stock, OBJ_BITMAP);
}

// Tells a monochrome device bitmap from a 1-bit DIB section. EncodeRaw treats the first as white
// or not white, while the second goes through its palette.
bool IsMonoDdb(const BitmapObject& b) {
    return !b.dib && b.bitCount == 1;
}

// Position of the lowest set bit: 5 for 0x03E0. Zero is handled apart because __builtin_ctz is
// undefined for it.
int MaskShift(DWORD mask) {
    return mask ? __builtin_ctz(mask) : 0;
}
// Width of the span from the lowest to the highest set bit, which equals the channel depth only
// for a contiguous mask. For 0x03E0 it is 32 - 22 - 5 = 5.
int MaskBits(DWORD mask) {
    return mask ? 32 - __builtin_clz(mask) - __builtin_ctz(mask) : 0;
}

// A channel of `bits` bits widened (by repeating its bits) or narrowed to 8 bits.
uint32_t To8(uint32_t v, int bits) {
    if (bits <= 0) return 0;
    if (bits >= 8) return (v >> (bits - 8)) & 0xFF;
    uint32_t out = 0;
    int filled = 0;
    // Repeating the bits maps full scale to full scale. The 5-bit value 22 becomes 22 * 32 + 22 =
    // 726 after two rounds, 10 bits in all, and the shift by 2 below gives 181; 31 gives 255.
    while (filled < 8) {
        out = (out << bits) | v;
        filled += bits;
    }
    return (out >> (filled - 8)) & 0xFF;
}

// The inverse direction: it keeps the high bits of the 8-bit value, so 181 at 5 bits goes back to
// 22. Above 8 bits the value moves up and the low bits are zero.
uint32_t From8(uint32_t v8, int bits) {
    if (bits <= 0) return 0;
    return bits >= 8 ? v8 << (bits - 8) : v8 >> (8 - bits);
}

} // namespace

namespace detail {

// Raw pixel values: the bits as stored in the bitmap's own format.
uint32_t ReadRaw(const BitmapObject& b, LONG x, LONG y) {
    const BYTE* row = b.Row(y);
    switch (b.bitCount) {
    case 1:
        // The leftmost pixel is the highest bit of its byte. For x = 10 this reads byte 1 and
        // shifts by 7 - 2 = 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        // Two pixels share a byte, the even one in the high half.
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8:
        return row[x];
    case 16:
        return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24:
        return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: {
        const BYTE* p = row + 4 * static_cast<size_t>(x);
        // The top byte is widened to unsigned before the shift, since shifting a promoted int by
        // 24 could reach its sign bit.
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
    }
    }
}

// Stores the low bitCount bits of v in the layout ReadRaw expects. Below 8 bits it rewrites only
// the pixel's own bits, because the neighbours share the byte.
void WriteRaw(const BitmapObject& b, LONG x, LONG y, uint32_t v) {
    BYTE* row = b.Row(y);
    switch (b.bitCount) {
    case 1: {
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<BYTE>((v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
        break;
    }
    case 4: {
        BYTE& p = row[x >> 1];
        p = (x & 1) ? static_cast<BYTE>((p & 0xF0) | (v & 0xF))
                    : static_cast<BYTE>((p & 0x0F) | ((v & 0xF) << 4));
        break;
    }
    case 8:
        row[x] = static_cast<BYTE>(v);
        break;
    case 16:
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        break;
    case 24:
        for (int k = 0; k < 3; ++k)
            row[3 * x + k] = static_cast<BYTE>(v >> (8 * k));
        break;
    default:
        for (int k = 0; k < 4; ++k)
            row[4 * static_cast<size_t>(x) + k] = static_cast<BYTE>(v >> (8 * k));
        break;
    }
}

} // namespace detail

namespace {

// Alpha 0xFF with black colour bits: both the fill for formats without alpha and the opaque black
// that StretchBlt encodes.
constexpr uint32_t kOpaque = 0xFF000000;

} // namespace

namespace detail {

// Raw value to 0xAARRGGBB. Formats without alpha report 0xFF, except 32-bit BI_RGB, whose fourth
// byte is passed through as GDI passes it.
uint32_t DecodeRaw(const BitmapObject& b, uint32_t raw) {
    if (b.bitCount <= 8) {
        // A palette may hold fewer entries than the bit depth can address, so an index past its
        // end reads as black.
        if (raw >= b.palette.size()) return kOpaque;
        const RGBQUAD& q = b.palette[raw];
        return kOpaque | (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
    }
    if (b.bitCount == 24) return kOpaque | raw;
    if (b.bitCount == 32 && !b.bitfields) return raw;
    // The 5-5-5 layout is the default for 16 bits per pixel; bitfield bitmaps replace it with
    // their own masks, in the order red, green, blue.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (b.bitfields) std::copy(b.masks, b.masks + 3, masks);
    uint32_t out = kOpaque;
    // Channel c lands at bit 16, 8 or 0. With the default masks, raw 0x7C00 gives red 31, widened
    // to 255, and so 0xFFFF0000. An empty mask contributes 0.
    for (int c = 0; c < 3; ++c)
        out |= To8((raw & masks[c]) >> MaskShift(masks[c]), MaskBits(masks[c])) << (16 - 8 * c);
    return out;
}

} // namespace detail

namespace {

// Nearest palette entry by squared RGB distance, ignoring alpha. On a tie the lowest index wins
// because the comparison is strict; an empty palette answers 0.
uint32_t NearestIndex(const std::vector<RGBQUAD>& palette, uint32_t argb) {
    uint32_t best = 0, bestDistance = UINT32_MAX;
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, bl = argb & 0xFF;
    for (uint32_t i = 0; i < palette.size(); ++i) {
        const int dr = palette[i].rgbRed - r, dg = palette[i].rgbGreen - g, db = palette[i].rgbBlue - bl;
        const uint32_t d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
        if (d < bestDistance) best = i, bestDistance = d;
        if (d == 0) break;
    }
    return best;
}

} // namespace

namespace detail {

// The counterpart of DecodeRaw: 0xAARRGGBB to the raw value WriteRaw stores. Alpha survives only
// in 32-bit bitmaps without bitfields. Narrow channels are truncated, so decoding the result may
// give a slightly different colour.
uint32_t EncodeRaw(const BitmapObject& b, uint32_t argb) {
    // A monochrome bitmap takes white (the DC background colour) as 1 and everything else as 0.
    if (IsMonoDdb(b)) return (argb & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
    if (b.bitCount <= 8) return NearestIndex(b.palette, argb);
    if (b.bitCount == 24) return argb & 0xFFFFFF;
    if (b.bitCount == 32 && !b.bitfields) return argb;
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (b.bitfields) std::copy(b.masks, b.masks + 3, masks);
    uint32_t out = 0;
    // Each channel is cut to its mask's width and moved into place. For 5-5-5, 0xFFFF0000 gives
    // 255 >> 3 = 31, shifted by 10, so 0x7C00.
    for (int c = 0; c < 3; ++c)
        out |= (From8((argb >> (16 - 8 * c)) & 0xFF, MaskBits(masks[c])) << MaskShift(masks[c])) & masks[c];
    return out;
}

} // namespace detail

namespace {

using detail::DecodeRaw;
using detail::EncodeRaw;
using detail::ReadRaw;
using detail::WriteRaw;

// True when a raw value means the same colour in both bitmaps, so StretchBlt can move raw values
// without decoding. Row order and stride are left out because Row handles them.
bool SameFormat(const BitmapObject& a, const BitmapObject& b) {
    if (a.bitCount != b.bitCount || a.bitfields != b.bitfields) return false;
    if (a.bitfields && !std::equal(a.masks, a.masks + 3, b.masks)) return false;
    if (a.bitCount <= 8) {
        if (a.palette.size() != b.palette.size()) return false;
        // Compares three bytes per entry, so the reserved byte of an RGBQUAD cannot make equal
        // colours differ.
        for (size_t i = 0; i < a.palette.size(); ++i)
            if (std::memcmp(&a.palette[i], &b.palette[i], 3) != 0) return false;
    }
    return true;
}

// The 32-bit case is separate because shifting a 32-bit value by 32 is undefined.
uint32_t BitMask(WORD bitCount) {
    return bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
}

// An unsupported code also counts as needing a source; rejecting it is left to Combine.
bool NeedsSource(DWORD rop) {
    return rop != BLACKNESS && rop != WHITENESS && rop != DSTINVERT;
}

// Applies a raster operation to raw values, not colours, so on paletted bitmaps it combines
// indices. The mask removes bits above the pixel depth: NOTSRCCOPY of 1 at 1 bit gives 0xFFFFFFFE,
// masked to 0. Callers also use it with dummy values merely to test whether a code is supported.
bool Combine(DWORD rop, uint32_t s, uint32_t d, uint32_t mask, uint32_t* out) {
    switch (rop) {
    case SRCCOPY:
        *out = s;
        break;
    case NOTSRCCOPY:
        *out = ~s;
        break;
    case SRCPAINT:
        *out = s | d;
        break;
    case SRCAND:
        *out = s & d;
        break;
    case SRCINVERT:
        *out = s ^ d;
        break;
    case SRCERASE:
        *out = s & ~d;
        break;
    case NOTSRCERASE:
        *out = ~(s | d);
        break;
    case DSTINVERT:
        *out = ~d;
        break;
    case BLACKNESS:
        *out = 0;
        break;
    case WHITENESS:
        *out = 0xFFFFFFFF;
        break;
    default:
        // An unsupported code leaves *out untouched.
        return false;
    }
    *out &= mask;
    return true;
}

// Null for a DC that is not a memory DC, whatever its surface.
BitmapObject* SelectedBitmap(const DcObject* dc) {
    return dc && dc->memory ? detail::FindAs<BitmapObject>(dc->bitmap, OBJ_BITMAP) : nullptr;
}

// Source pixel as a raw value of the destination's format.
uint32_t SourceRaw(const BitmapObject& src, const BitmapObject& dst, bool same, LONG x, LONG y) {
    const uint32_t raw = ReadRaw(src, x, y);
    return same ? raw : EncodeRaw(dst, DecodeRaw(src, raw));
}

} // namespace

// Describes the bitmap's storage without copying it. The pixel and palette pointers refer into the
// object and the lock ends on return, so they hold only as long as the bitmap exists.
bool GetBitmapPixels(HBITMAP bitmap, BitmapPixels* out) {
    std::lock_guard lock(detail::TableMutex());
    auto* b = detail::FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!b || !out) return false;
    out->width = b->width;
    out->height = b->height;
    out->bitCount = b->bitCount;
    // Starts at the top visible row. A bottom-up DIB therefore gets a negative step below: adding
    // rowStep moves one row down the picture in either layout.
    out->top = b->Row(0);
    out->rowStep =
        (b->dib && !b->topDown) ? -static_cast<ptrdiff_t>(b->stride) : static_cast<ptrdiff_t>(b->stride);
    out->palette = b->palette.empty() ? nullptr : b->palette.data();
    out->paletteSize = static_cast<UINT>(b->palette.size());
    out->bitfields = b->bitfields;
    std::copy(b->masks, b->masks + 3, out->masks);
    out->dibSection = b->dib;
    return true;
}

// Resolves the DC to its bitmap and adds the DC's origin and drawable bounds. The bounds are in
// surface pixels, not relative to the origin.
bool GetDcPixels(HDC hdc, DcPixels* out) {
    std::lock_guard lock(detail::TableMutex());
    const auto* dc = detail::FindDc(hdc);
    if (!dc || !out) return false;
    const HBITMAP target = dc->memory ? dc->bitmap : dc->screen ? ScreenSurface() : dc->surface;
    if (!target || !GetBitmapPixels(target, &out->pixels)) return false;
    out->origin = dc->origin;
    out->bounds = {0, 0, out->pixels.width, out->pixels.height};
    if (dc->hasSystemClip) {
        // Only the box around the system clip is reported, cut to the surface. A clip of several
        // rectangles is therefore not fully described by bounds.
        const RECT clip = detail::BoundsOf(dc->systemClip);
        out->bounds = {std::max(clip.left, LONG{0}), std::max(clip.top, LONG{0}),
                       std::min(clip.right, out->pixels.width), std::min(clip.bottom, out->pixels.height)};
    }
    return true;
}

} // namespace platform::gdi

using namespace platform::gdi;
using platform::gdi::detail::BitmapObject;
using platform::gdi::detail::DcObject;
using platform::gdi::detail::FontObject;
using platform::gdi::detail::Object;

// --- Device contexts

namespace {

// Selection counts record how many DC slots hold an object. DeleteObject refuses while the count
// is above zero, so every Retain needs a matching Drop.
void Retain(void* h) {
    if (Object* o = detail::Find(h)) ++o->selections;
}
void Drop(void* h) {
    if (Object* o = detail::Find(h); o && o->selections) --o->selections;
}

HDC NewDc(bool memory) {
    return detail::RegisterDc(std::make_unique<DcObject>(memory));
}

// Gives up the DC's four selections before freeing it; otherwise those objects could never be
// deleted. Its surface bitmap was not counted and is left alone. The pointer is dead afterwards.
void DestroyDc(DcObject* dc) {
    for (void* h : {static_cast<void*>(dc->bitmap), static_cast<void*>(dc->font), static_cast<void*>(dc->pen),
                    static_cast<void*>(dc->brush)})
        Drop(h);
    detail::Unregister(dc);
}

struct Hooks {
    WindowDcHooks window{};
} g_hooks;

} // namespace

namespace platform::gdi {

namespace detail {
// Gives any new DC its default objects and counts them as selected, so that DestroyDc can drop
// them uniformly. A memory DC also gets the shared 1x1 monochrome bitmap; other DCs leave the
// bitmap slot unset.
HDC RegisterDc(std::unique_ptr<DcObject> dc) {
    dc->font = DefaultFont();
    dc->pen = StockPen(BLACK_PEN);
    dc->brush = StockBrush(WHITE_BRUSH);
    Retain(dc->font);
    Retain(dc->pen);
    Retain(dc->brush);
    if (dc->memory) {
        BitmapObject* mono = MonoStockBitmap();
        dc->bitmap = reinterpret_cast<HBITMAP>(mono);
        ++mono->selections;
    }
    return static_cast<HDC>(Register(std::move(dc)));
}
} // namespace detail

// Replaces the whole set of hooks. GetDC and ReleaseDC copy the set under the lock, so a call
// already under way goes on with the old one.
void SetWindowDcHooks(const WindowDcHooks& hooks) {
    std::lock_guard lock(detail::TableMutex());
    g_hooks.window = hooks;
}

// The bitmap behind screen DCs, created on demand and replaced when the screen settings change
// size. Replacement frees the old bitmap and starts black, so callers should ask for the handle
// each time and not keep it.
HBITMAP ScreenSurface() {
    std::lock_guard lock(detail::TableMutex());
    const ScreenSettings s = Screen();
    BitmapObject* b = g_screenSurface;
    if (!b || b->width != s.width || b->height != s.height) {
        auto fresh =
            NewBitmap(std::max(1, s.width), std::max(1, s.height), 32, DdbStride(std::max(1, s.width), 32));
        // The old surface has not been touched yet, so a failed allocation leaves it in place.
        if (!fresh) return nullptr;
        fresh->stock = true; // never deleted by DeleteObject
        if (b) detail::Unregister(b);
        b = fresh.get();
        detail::Register(std::move(fresh));
        g_screenSurface = b;
    }
    return reinterpret_cast<HBITMAP>(b);
}

// A DC that draws on an existing bitmap, with origin as its offset there. It stores the handle
// without counting a selection, so the caller keeps ownership of the surface; TargetOf looks the
// handle up again on each use.
HDC CreateSurfaceDC(HBITMAP surface, POINT origin, const std::vector<RECT>* clip) {
    std::lock_guard lock(detail::TableMutex());
    if (!detail::FindAs<BitmapObject>(surface, OBJ_BITMAP)) return nullptr;
    HDC h = NewDc(false);
    DcObject* dc = detail::FindDc(h);
    dc->surface = surface;
    dc->origin = origin;
    // Null means no system clip. An empty list still sets the flag, so the two are different
    // requests.
    if (clip) {
        dc->hasSystemClip = true;
        dc->systemClip = *clip;
    }
    return h;
}

// Refuses memory DCs, which belong to DeleteDC. The surface bitmap itself is not deleted.
BOOL DeleteSurfaceDC(HDC hdc) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc || dc->memory) return FALSE;
    DestroyDc(dc);
    return TRUE;
}

namespace detail {

// The bitmap a DC draws on, or null when its handle no longer names one.
BitmapObject* TargetOf(const DcObject* dc) {
    if (!dc) return nullptr;
    if (dc->memory) return FindAs<BitmapObject>(dc->bitmap, OBJ_BITMAP);
    if (dc->screen) return FindAs<BitmapObject>(ScreenSurface(), OBJ_BITMAP);
    return FindAs<BitmapObject>(dc->surface, OBJ_BITMAP);
}

// Where StretchBlt reads when the source is a screen DC. A hook may supply another bitmap; if it
// is unset or answers no live bitmap, the plain screen surface is used. Drawing to the screen goes
// through TargetOf and ignores the hook.
BitmapObject* ScreenSource() {
    if (g_hooks.window.screenSource)
        if (auto* b = FindAs<BitmapObject>(g_hooks.window.screenSource(), OBJ_BITMAP)) return b;
    return FindAs<BitmapObject>(ScreenSurface(), OBJ_BITMAP);
}

} // namespace detail
} // namespace platform::gdi

// The given DC is only validated, and null is accepted. Since the result starts with the
// monochrome bitmap, CreateCompatibleBitmap on it makes 1-bit bitmaps until another is selected.
HDC CreateCompatibleDC(HDC hdc) {
    std::lock_guard lock(detail::TableMutex());
    if (hdc && !detail::FindDc(hdc)) return nullptr;
    return NewDc(true);
}

BOOL DeleteDC(HDC hdc) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc) return FALSE;
    DestroyDc(dc);
    return TRUE;
}

// Without a window this makes a new screen DC per call, which ReleaseDC destroys. With a window
// the hook decides, and it is called after this function has let go of the table lock, so it can
// take locks of its own without holding up the table.
HDC GetDC(HWND hWnd) {
    if (hWnd) {
        WindowDcHooks hooks;
        {
            std::lock_guard lock(detail::TableMutex());
            hooks = g_hooks.window;
        }
        return hooks.getDc ? hooks.getDc(hWnd, nullptr, 0) : nullptr;
    }
    std::lock_guard lock(detail::TableMutex());
    HDC h = NewDc(false);
    detail::FindDc(h)->screen = true;
    return h;
}

// Answers 1 when released and 0 otherwise; memory DCs are refused.
int ReleaseDC(HWND hWnd, HDC hDC) {
    WindowDcHooks hooks;
    {
        std::lock_guard lock(detail::TableMutex());
        DcObject* dc = detail::FindDc(hDC);
        if (!dc || dc->memory) return 0;
        // Screen DCs are destroyed here even if a window is passed, because GetDC made them
        // without the hooks.
        if (dc->screen || !hWnd) {
            DestroyDc(dc);
            return 1;
        }
        hooks = g_hooks.window;
    }
    if (hooks.releaseDc) return hooks.releaseDc(hWnd, hDC);
    // With no release hook a window DC is treated as a plain surface DC, which looks the handle up
    // again since the lock was dropped.
    return DeleteSurfaceDC(hDC) ? 1 : 0;
}

// Puts the object into the slot for its type and answers the previous handle. After selecting A
// and then B, A's count is back to 0 and it can be deleted, while B's is 1. Regions differ: they
// hold no slot and answer a clip kind.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    Object* o = detail::Find(h);
    if (!dc || !o) return nullptr;
    void** slot = nullptr;
    switch (o->type) {
    case OBJ_BITMAP:
        if (!dc->memory) return nullptr;
        // A bitmap may be in one DC at a time, except stock ones. Selecting it again into the DC
        // that already has it is allowed.
        if (o->selections && dc->bitmap != h && !o->stock) return nullptr; // selected elsewhere
        slot = reinterpret_cast<void**>(&dc->bitmap);
        break;
    case OBJ_FONT:
        slot = reinterpret_cast<void**>(&dc->font);
        break;
    case OBJ_PEN:
        slot = reinterpret_cast<void**>(&dc->pen);
        break;
    case OBJ_BRUSH:
        slot = reinterpret_cast<void**>(&dc->brush);
        break;
    case OBJ_REGION: {
        // Selecting a region sets the clip region and answers its kind.
        const int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    default:
        return nullptr;
    }
    void* previous = *slot;
    if (previous == h) return previous;
    Drop(previous);
    ++o->selections;
    *slot = h;
    return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc) return nullptr;
    if (type == OBJ_BITMAP) return dc->memory ? dc->bitmap : nullptr;
    if (type == OBJ_FONT) return dc->font;
    if (type == OBJ_PEN) return dc->pen;
    if (type == OBJ_BRUSH) return dc->brush;
    return nullptr;
}

// Printer DCs, and DCs recording against a printer, take their answers from the printer; the rest
// describe the screen settings, even for a memory DC.
int GetDeviceCaps(HDC hdc, int index) {
    const DcObject* dc = detail::FindDc(hdc);
    if (!dc) return 0;
    if (dc->print) return detail::PrinterCaps(*dc->print, index);
    if (dc->reference) return detail::PrinterCaps(*dc->reference, index);
    const ScreenSettings s = Screen();
    // Physical size follows from the resolution: 1920 pixels at 96 dpi give 1920 * 25.4 / 96 = 508
    // mm.
    const auto mm = [&](int pixels) { return static_cast<int>(std::lround(pixels * 25.4 / s.dpi)); };
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return mm(s.width);
    case VERTSIZE:
        return mm(s.height);
    case HORZRES:
    case DESKTOPHORZRES:
        return s.width;
    case VERTRES:
    case DESKTOPVERTRES:
        return s.height;
    case BITSPIXEL:
        return s.bitsPerPixel;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return s.dpi;
    case ASPECTX:
    case ASPECTY:
        return 36;
    // The diagonal of the two aspect values: the square root of 36 * 36 + 36 * 36 is about 50.9.
    case ASPECTXY:
        return 51;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
               RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB | RC_OP_DX_OUTPUT;
    case VREFRESH:
        return 60;
    case BLTALIGNMENT:
        return 1;
    default:
        return 0;
    }
}

// Answers the previous mode. Valid modes start at 1, so 0 clearly means failure, and the DC then
// keeps its mode.
int SetStretchBltMode(HDC hdc, int mode) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(dc->stretchMode, mode);
}

int GetStretchBltMode(HDC hdc) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    return dc ? dc->stretchMode : 0;
}

BOOL GdiFlush() {
    return TRUE;
}

// --- Objects

DWORD GetObjectType(HGDIOBJ h) {
    // Icons live in the same table but are not GDI objects to callers, so they are reported like
    // an unknown handle.
    std::lock_guard lock(detail::TableMutex());
    Object* o = detail::Find(h);
    if (!o || o->type == detail::kIconKind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->type;
}

// DCs, metafiles and icons are refused because this call is not their way out. Stock objects
// report success without being freed, and a selected object fails until it is selected out of its
// DCs.
BOOL DeleteObject(HGDIOBJ ho) {
    std::lock_guard lock(detail::TableMutex());
    Object* o = detail::Find(ho);
    if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_ENHMETADC ||
        o->type == OBJ_ENHMETAFILE || o->type == detail::kIconKind)
        return FALSE;
    if (o->stock) return TRUE;
    if (o->selections) return FALSE;
    detail::Unregister(ho);
    return TRUE;
}

namespace {
// A null buffer asks for the size needed. A DIB section fills a DIBSECTION when c has room for it
// and otherwise falls back to BITMAP, so the returned size tells the caller which one was written.
int GetBitmapObject(const BitmapObject& b, int c, LPVOID pv) {
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b.width;
    bm.bmHeight = b.height;
    bm.bmWidthBytes = static_cast<LONG>(b.stride);
    bm.bmPlanes = 1;
    bm.bmBitsPixel = b.bitCount;
    bm.bmBits = b.dib ? b.storage.get() : nullptr;
    if (!pv) return b.dib ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
    if (b.dib && c >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        // The header keeps the sign of biHeight given at creation, whereas bmHeight is always
        // positive.
        ds.dsBmih = b.header;
        ds.dsBmih.biSize = kBitmapInfoHeaderSize;
        if (b.bitfields) std::copy(b.masks, b.masks + 3, ds.dsBitfields);
        ds.dsBmih.biSizeImage = static_cast<DWORD>(b.stride * static_cast<size_t>(b.height));
        std::memcpy(pv, &ds, sizeof ds);
        return sizeof ds;
    }
    if (c < static_cast<int>(sizeof(BITMAP))) return 0;
    std::memcpy(pv, &bm, sizeof bm);
    return sizeof bm;
}
} // namespace

int GetObjectA(HANDLE h, int c, LPVOID pv) {
    std::lock_guard lock(detail::TableMutex());
    Object* o = detail::Find(h);
    if (!o) return 0;
    if (o->type == OBJ_BITMAP) return GetBitmapObject(*static_cast<BitmapObject*>(o), c, pv);
    if (o->type == OBJ_FONT) {
        if (!pv) return sizeof(LOGFONTA);
        // A short buffer gets a truncated LOGFONT, unlike bitmaps, where too little room gives 0.
        const int n = std::min(c, static_cast<int>(sizeof(LOGFONTA)));
        if (n <= 0) return 0;
        std::memcpy(pv, &static_cast<FontObject*>(o)->logA, static_cast<size_t>(n));
        return n;
    }
    return 0;
}

int GetObjectW(HANDLE h, int c, LPVOID pv) {
    std::lock_guard lock(detail::TableMutex());
    Object* o = detail::Find(h);
    if (!o) return 0;
    if (o->type == OBJ_FONT) {
        if (!pv) return sizeof(LOGFONTW);
        const int n = std::min(c, static_cast<int>(sizeof(LOGFONTW)));
        if (n <= 0) return 0;
        std::memcpy(pv, &static_cast<FontObject*>(o)->logW, static_cast<size_t>(n));
        return n;
    }
    // Only fonts have separate narrow and wide forms; everything else shares the other function,
    // which locks the recursive mutex again.
    return GetObjectA(h, c, pv);
}

HGDIOBJ GetStockObject(int i) {
    switch (i) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
        return detail::StockFont(i);
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case DC_BRUSH:
        return detail::StockBrush(i);
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN:
        return detail::StockPen(i);
    default:
        return nullptr;
    }
}

// --- Bitmaps

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD) {
    // Cleared first so that no failure path leaves the caller with an old pointer.
    if (ppvBits) *ppvBits = nullptr;
    if (!pbmi || hSection || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    // INT32_MIN is refused because the negation below would overflow. Any other negative height
    // means top-down rows.
    if (h.biSize < kBitmapInfoHeaderSize || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return nullptr;
    const WORD bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
    const bool bitfields = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(bitfields && (bits == 16 || bits == 32))) return nullptr;
    const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto b = NewBitmap(h.biWidth, height, bits, DibStride(static_cast<size_t>(h.biWidth), bits));
    if (!b) return nullptr;
    b->dib = true;
    b->topDown = h.biHeight < 0;
    b->header = h;
    b->header.biSize = kBitmapInfoHeaderSize;
    // The colour data follows the header as long as biSize says, so larger headers are skipped
    // correctly.
    const auto* colours = reinterpret_cast<const BYTE*>(pbmi) + h.biSize;
    if (bitfields) {
        b->bitfields = true;
        // From the V4 header on, the masks are fields of the header itself; with the short header
        // they follow it.
        if (h.biSize >= kBitmapV4HeaderSize) {
            const auto* v4 = reinterpret_cast<const BITMAPV4HEADER*>(pbmi);
            b->masks[0] = v4->bV4RedMask, b->masks[1] = v4->bV4GreenMask, b->masks[2] = v4->bV4BlueMask;
        } else {
            std::memcpy(b->masks, colours, sizeof b->masks);
        }
    } else if (bits <= 8) {
        const UINT max = 1u << bits;
        // Zero or too large a count means a full table. At 8 bits, biClrUsed = 16 reads 16 entries
        // and 0 reads 256; the caller's BITMAPINFO must hold that many.
        const UINT count = h.biClrUsed && h.biClrUsed < max ? h.biClrUsed : max;
        b->palette.resize(count);
        std::memcpy(b->palette.data(), colours, count * sizeof(RGBQUAD));
    }
    std::lock_guard lock(detail::TableMutex());
    if (hdc && !detail::FindDc(hdc)) return nullptr;
    // The caller writes pixels through this pointer directly. Registering moves only the owning
    // pointer, not the storage, so the address holds until the bitmap is deleted.
    if (ppvBits) *ppvBits = b->storage.get();
    return static_cast<HBITMAP>(detail::Register(std::move(b)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc) return nullptr;
    // A zero extent answers the shared 1x1 stock bitmap, not a new object. Negative extents go on
    // to CreateBitmap, which refuses them.
    if (cx == 0 || cy == 0) return reinterpret_cast<HBITMAP>(MonoStockBitmap());
    WORD bits = 32;
    if (BitmapObject* selected = SelectedBitmap(dc); selected && IsMonoDdb(*selected)) bits = 1;
    return CreateBitmap(cx, cy, 1, bits, nullptr);
}

// Supports one plane at 1 or 32 bits. The initial bits must be top-down rows with WORD alignment:
// 20 x 10 at 1 bit takes 4 bytes a row, so 40 bytes are read. Without them the bitmap starts
// zeroed.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
    if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32) || nWidth <= 0 || nHeight <= 0) return nullptr;
    const WORD bits = static_cast<WORD>(nBitCount);
    auto b = NewBitmap(nWidth, nHeight, bits, DdbStride(nWidth, bits));
    if (!b) return nullptr;
    if (bits == 1) b->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    if (lpBits) std::memcpy(b->storage.get(), lpBits, b->stride * static_cast<size_t>(nHeight));
    return static_cast<HBITMAP>(detail::Register(std::move(b)));
}

// --- Transfers

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop) {
    std::lock_guard lock(detail::TableMutex());
    // These flags are removed first because Combine matches the exact operation code.
    rop &= ~(NOMIRRORBITMAP | CAPTUREBLT);
    if (detail::MetaCall call{hdcDest, detail::MetaOp::StretchBlt}) {
        uint32_t probe;
        const bool source = NeedsSource(rop);
        // Both corners are recorded before Source is called, because Source cuts the destination
        // points when it clips the rectangle.
        call.Point(xDest, yDest);
        call.Point(xDest + wDest, yDest + hDest);
        call->values = {static_cast<INT>(rop), wSrc, hSrc, source ? 1 : 0};
        if (!Combine(rop, 0, 0, 1, &probe) ||
            (source && !call.Source(hdcSrc, xSrc, ySrc, wSrc, hSrc, true))) {
            call.Cancel();
            return FALSE;
        }
        return TRUE;
    }
    detail::Canvas canvas;
    if (!detail::MakeCanvas(detail::FindDc(hdcDest), &canvas)) return FALSE;
    BitmapObject* dst = canvas.bitmap;
    const bool needsSource = NeedsSource(rop);
    BitmapObject* src = nullptr;
    LONG sdx = 0, sdy = 0;
    if (needsSource) {
        const DcObject* sdc = detail::FindDc(hdcSrc);
        if (!sdc) return FALSE;
        src = sdc->screen ? detail::ScreenSource() : detail::TargetOf(sdc);
        if (!src) return FALSE;
        // Turns source logical coordinates into bitmap pixels. With viewport origin 10, window
        // origin 4 and DC origin 100, logical x = 0 reads column 106. The canvas offsets do the
        // same for the destination.
        sdx = sdc->viewportOrg.x - sdc->windowOrg.x + sdc->origin.x;
        sdy = sdc->viewportOrg.y - sdc->windowOrg.y + sdc->origin.y;
    }
    // An empty rectangle succeeds without drawing. This also keeps dw and dh from being zero where
    // the scaling below divides by them.
    if (wDest == 0 || hDest == 0 || (needsSource && (wSrc == 0 || hSrc == 0))) return TRUE;
    uint32_t probe;
    if (!Combine(rop, 0, 0, 1, &probe)) return FALSE;

    // Rectangles as origin and positive extent; opposite signs mirror.
    const int64_t dw = std::abs(static_cast<int64_t>(wDest)), dh = std::abs(static_cast<int64_t>(hDest));
    // Widened to 64 bits before abs, since the magnitude of the smallest int does not fit in an
    // int. The coordinate sums below are 64-bit for the same reason.
    const int64_t sw = std::abs(static_cast<int64_t>(wSrc)), sh = std::abs(static_cast<int64_t>(hSrc));
    const int64_t dx0 = (wDest < 0 ? int64_t{xDest} + wDest : xDest) + canvas.dx;
    const int64_t dy0 = (hDest < 0 ? int64_t{yDest} + hDest : yDest) + canvas.dy;
    const int64_t sx0 = (wSrc < 0 ? int64_t{xSrc} + wSrc : xSrc) + sdx;
    const int64_t sy0 = (hSrc < 0 ? int64_t{ySrc} + hSrc : ySrc) + sdy;
    // Two negative extents cancel out: only a difference in sign flips the picture.
    const bool mirrorX = (wDest < 0) != (wSrc < 0), mirrorY = (hDest < 0) != (hSrc < 0);

    const bool same = src && SameFormat(*src, *dst);
    const uint32_t mask = BitMask(dst->bitCount);
    // In paletted bitmaps black and white are the nearest palette entries, not index 0 and all ones.
    const bool paletted = dst->bitCount <= 8;
    const uint32_t black = EncodeRaw(*dst, kOpaque), white = EncodeRaw(*dst, 0xFFFFFFFF);
    const bool unscaled = !src || (dw == sw && dh == sh && !mirrorX && !mirrorY);
    // The source may be the destination: read from a copy of the rows then.
    std::unique_ptr<BYTE[]> copy;
    // A stand-alone view of the source that is never registered. It needs each field that Row,
    // ReadRaw and DecodeRaw use; a new format field must be copied here too. Without the copy, an
    // overlapping move would read pixels it had already overwritten.
    BitmapObject alias;
    if (src == dst) {
        const size_t bytes = src->stride * static_cast<size_t>(src->height);
        copy.reset(new BYTE[bytes]);
        std::memcpy(copy.get(), src->storage.get(), bytes);
        alias.width = src->width;
        alias.height = src->height;
        alias.bitCount = src->bitCount;
        alias.dib = src->dib;
        alias.topDown = src->topDown;
        alias.stride = src->stride;
        alias.palette = src->palette;
        alias.bitfields = src->bitfields;
        std::copy(src->masks, src->masks + 3, alias.masks);
        alias.storage = std::move(copy);
        src = &alias;
    }

    for (const RECT& c : canvas.clip) {
        // The clip is turned into offsets within the destination rectangle. With dx0 = 5, dw = 8
        // and a clip from 10 to 20, i runs from 5 to 7, so everything written lies inside both.
        const int64_t iBegin = std::max<int64_t>(0, c.left - dx0),
                      iEnd = std::min<int64_t>(dw, c.right - dx0);
        const int64_t jBegin = std::max<int64_t>(0, c.top - dy0),
                      jEnd = std::min<int64_t>(dh, c.bottom - dy0);
        for (int64_t j = jBegin; j < jEnd; ++j) {
            const LONG dy = static_cast<LONG>(dy0 + j);
            int64_t sy = 0;
            if (src) {
                // Samples at the centre of the destination pixel. Stretching 2 rows to 4 takes
                // rows 0, 0, 1, 1; shrinking 4 rows to 2 takes rows 1 and 3.
                const int64_t k = unscaled ? j : ((2 * j + 1) * sh) / (2 * dh);
                sy = mirrorY ? sy0 + sh - 1 - k : sy0 + k;
                // Destination pixels whose source falls outside the bitmap are left unchanged,
                // here and in the column test below.
                if (sy < 0 || sy >= src->height) continue;
            }
            // Whole-row copy between identical byte-aligned formats.
            if (same && unscaled && rop == SRCCOPY && dst->bitCount >= 8) {
                int64_t a = iBegin, b = iEnd;
                // Trims the run to the source columns that exist: sx0 = -3 starts the copy at
                // offset 3. This has the same effect as the per-pixel test of the slower path.
                a = std::max<int64_t>(a, -sx0);
                b = std::min<int64_t>(b, src->width - sx0);
                if (a < b) {
                    const size_t bpp = dst->bitCount / 8;
                    std::memmove(dst->Row(dy) + static_cast<size_t>(dx0 + a) * bpp,
                                 src->Row(static_cast<LONG>(sy)) + static_cast<size_t>(sx0 + a) * bpp,
                                 static_cast<size_t>(b - a) * bpp);
                }
                continue;
            }
            for (int64_t i = iBegin; i < iEnd; ++i) {
                const LONG dx = static_cast<LONG>(dx0 + i);
                uint32_t s = 0;
                if (src) {
                    const int64_t k = unscaled ? i : ((2 * i + 1) * sw) / (2 * dw);
                    const int64_t sx = mirrorX ? sx0 + sw - 1 - k : sx0 + k;
                    if (sx < 0 || sx >= src->width) continue;
                    s = SourceRaw(*src, *dst, same, static_cast<LONG>(sx), static_cast<LONG>(sy));
                }
                uint32_t out = 0;
                // The destination is read for each operation, though some ignore it. The code was
                // checked before the loop, so the result needs no test here.
                Combine(rop, s, ReadRaw(*dst, dx, dy), mask, &out);
                if (paletted && rop == WHITENESS) out = white;
                if (paletted && rop == BLACKNESS) out = black;
                WriteRaw(*dst, dx, dy, out);
            }
        }
    }
    return TRUE;
}
