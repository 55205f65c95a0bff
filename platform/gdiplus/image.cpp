// The flat image interface: creation, queries, pixels, frames, properties and saving.
#include "platform/gdiplus/bytes.h"
#include "platform/gdiplus/codecs.h"
#include "platform/gdiplus/decode_at_least.h"
#include "platform/gdiplus/draw.h"
#include "platform/gdiplus/io.h"
#include "platform/gdiplus/pixels.h"
#include "platform/gdiplus/seams.h"

#include "platform/base/entry_guard.h"
#include "platform/gdi/bitmap_access.h"
#include "platform/gdi/draw.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace platform::gdiplus::detail {
namespace {
// While this is not Ok, Save returns it before any encoding, so a test can make both save entry
// points fail with a chosen status. It is one value for the whole process, not one per image, and
// atomic so that saves on other threads can read it while it is being set.
std::atomic<Gdiplus::Status> g_saveFailure{Gdiplus::Ok};
void ResetSaveFailure() {
    g_saveFailure = Gdiplus::Ok;
}
} // namespace
} // namespace platform::gdiplus::detail

namespace platform::gdiplus::testing {
// Takes effect for later saves of any image and lasts until it is set to Ok again, either by
// another call or by the registered reset.
void SetSaveFailure(Gdiplus::Status status) {
    platform::testing::RegisterReset(&detail::ResetSaveFailure);
    detail::g_saveFailure = status;
}
} // namespace platform::gdiplus::testing

namespace Gdiplus::DllExports {

using platform::gdiplus::detail::Decoded;
using platform::gdiplus::detail::Frame;
using platform::gdiplus::detail::Property;

namespace {

// Moves the frames and properties out of d, so the caller must not use it afterwards. The result
// is null only when the allocation fails; otherwise the caller owns it.
GpBitmap* FromDecoded(Decoded&& d) {
    auto* bitmap = new (std::nothrow) GpBitmap;
    if (!bitmap) return nullptr;
    bitmap->frames = std::move(d.frames);
    bitmap->rawFormat = d.rawFormat;
    bitmap->dimension = d.dimension;
    bitmap->dpiX = d.dpiX;
    bitmap->dpiY = d.dpiY;
    // Alpha is left out here on purpose of the query: GdipGetImageFlags works it out from the
    // active frame each time, because the palette flags and the active frame can change after
    // loading.
    bitmap->flags = d.colorSpace | ImageFlagsHasRealPixelSize | ImageFlagsReadOnly |
                    (d.realDpi ? ImageFlagsHasRealDPI : 0);
    bitmap->properties = std::move(d.properties);
    return bitmap;
}

// Writes *out only after decoding has succeeded, so callers start with a null pointer and can pass
// it on unconditionally.
GpStatus Decode(const std::vector<BYTE>& bytes, GpBitmap** out) {
    Decoded decoded;
    const Status status = platform::gdiplus::detail::DecodeImage(bytes.data(), bytes.size(), &decoded);
    if (status != Ok) return status;
    *out = FromDecoded(std::move(decoded));
    return *out ? Ok : OutOfMemory;
}

// Operations that read or change pixels wait for UnlockBits.
bool Busy(const GpImage* image) {
    return image->lock.active;
}

// An empty rectangle is refused along with one that sticks out. The sums are made in 64 bits,
// since X = 2147483647 with Width = 1 would overflow an INT and could then pass the comparison.
bool InFrame(const Frame& f, const Rect& r) {
    return r.X >= 0 && r.Y >= 0 && r.Width > 0 && r.Height > 0 &&
           static_cast<int64_t>(r.X) + r.Width <= static_cast<int64_t>(f.width) &&
           static_cast<int64_t>(r.Y) + r.Height <= static_cast<int64_t>(f.height);
}

// Takes only the resolution from the source. Raw format, flags and properties stay at the defaults
// of a new bitmap, unlike in GdipCloneImage, which carries them over.
GpBitmap* NewLike(const GpImage& source, Frame&& frame) {
    std::unique_ptr<GpBitmap> bitmap(new (std::nothrow) GpBitmap);
    if (!bitmap) return nullptr;
    // push_back may throw, and the unique_ptr then frees the bitmap.
    bitmap->frames.push_back(std::move(frame));
    bitmap->dpiX = source.dpiX;
    bitmap->dpiY = source.dpiY;
    return bitmap.release();
}

// The common part of saving to a file and to a stream. It encodes into memory only, and only the
// active frame is handed to the encoder; the other frames of a multi-frame image are not passed
// on.
GpStatus Save(GpImage* image, const CLSID* clsid, const EncoderParameters* params, std::vector<BYTE>* bytes) {
    if (!image || !clsid) return InvalidParameter;
    if (Busy(image)) return WrongState;
    if (const Status failure = platform::gdiplus::detail::g_saveFailure; failure != Ok) return failure;
    platform::gdiplus::detail::EncodeInput in{&image->Active(), image->dpiX, image->dpiY, params};
    return platform::gdiplus::detail::EncodeImage(*clsid, in, bytes);
}

} // namespace

// --- Creation and disposal

GpStatus WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    // Null arguments are refused before *image is cleared. After that point every failure leaves
    // the caller with a null image, not a stale pointer.
    if (!stream || !image) return InvalidParameter;
    *image = nullptr;
    return platform::GuardEntry(OutOfMemory, GenericError, [&] {
        std::vector<BYTE> bytes;
        if (const Status s = platform::gdiplus::detail::ReadStream(stream, &bytes); s != Ok) return s;
        GpBitmap* bitmap = nullptr;
        const Status s = Decode(bytes, &bitmap);
        *image = bitmap;
        return s;
    });
}

// Unreadable files give OutOfMemory, as they do on the platform.
GpStatus WINAPI GdipLoadImageFromFile(const WCHAR* filename, GpImage** image) {
    if (!filename || !image) return InvalidParameter;
    *image = nullptr;
    return platform::GuardEntry(OutOfMemory, GenericError, [&] {
        std::vector<BYTE> bytes;
        if (const Status s = platform::gdiplus::detail::ReadWholeFile(filename, &bytes); s != Ok) return s;
        GpBitmap* bitmap = nullptr;
        const Status s = Decode(bytes, &bitmap);
        *image = bitmap;
        // Bytes that the decoder rejects as InvalidParameter come out as OutOfMemory. A failed
        // read has already returned with its own status above, and the stream loader does no such
        // mapping.
        return s == InvalidParameter ? OutOfMemory : s;
    });
}

// The ICM variants apply no colour correction of their own: they forward to the plain loaders and
// give the same pixels.
GpStatus WINAPI GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) {
    return GdipLoadImageFromStream(stream, image);
}
GpStatus WINAPI GdipLoadImageFromFileICM(const WCHAR* filename, GpImage** image) {
    return GdipLoadImageFromFile(filename, image);
}

// Checks only its own output pointer; a null stream is refused by the loader. In that case image
// is still null, so *bitmap is cleared as well. The downcast holds because the loader gets its
// images from Decode, which makes GpBitmap objects.
GpStatus WINAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    GpImage* image = nullptr;
    const Status s = GdipLoadImageFromStream(stream, &image);
    *bitmap = static_cast<GpBitmap*>(image);
    return s;
}

GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    GpImage* image = nullptr;
    const Status s = GdipLoadImageFromFile(filename, &image);
    *bitmap = static_cast<GpBitmap*>(image);
    return s;
}

GpStatus WINAPI GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
    return GdipCreateBitmapFromStream(stream, bitmap);
}
GpStatus WINAPI GdipCreateBitmapFromFileICM(const WCHAR* filename, GpBitmap** bitmap) {
    return GdipCreateBitmapFromFile(filename, bitmap);
}

// Makes a bitmap in one of two ways. With scan0 the frame refers to the caller's memory, which
// must then outlive the bitmap or be replaced by a clone; without it the frame allocates its own
// pixels and the stride argument is ignored.
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                          GpBitmap** bitmap) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!bitmap) return InvalidParameter;
        *bitmap = nullptr;
        if (width <= 0 || height <= 0 || !platform::gdiplus::detail::IsStorableFormat(format))
            return InvalidParameter;
        Frame frame;
        if (scan0) {
            // Bytes needed for one row, rounded up: 10 pixels at 1 bit give (10 + 7) / 8 = 2, and
            // 3 pixels at 24 bits give (72 + 7) / 8 = 9, so the smallest stride accepted there is
            // 12. The 64-bit product keeps a huge width from overflowing.
            const int64_t rowBytes = (int64_t{width} * GetPixelFormatSize(format) + 7) / 8;
            // A negative stride is allowed and means that later rows lie at lower addresses, so
            // only its magnitude is compared. The widening comes before abs because the magnitude
            // of the smallest INT does not fit in an INT.
            if (stride % 4 != 0 || std::abs(int64_t{stride}) < rowBytes) return InvalidParameter;
            frame.width = static_cast<UINT>(width);
            frame.height = static_cast<UINT>(height);
            frame.format = format;
            frame.scan0 = scan0;
            frame.stride = stride;
        } else if (!frame.Allocate(static_cast<UINT>(width), static_cast<UINT>(height), format)) {
            return OutOfMemory;
        }
        frame.palette = platform::gdiplus::detail::DefaultPalette(format);
        std::unique_ptr<GpBitmap> b(new (std::nothrow) GpBitmap);
        if (!b) return OutOfMemory;
        b->frames.push_back(std::move(frame));
        *bitmap = b.release();
        return Ok;
    });
}

GpStatus WINAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap) {
    if (!target || !bitmap) return InvalidParameter;
    // The target supplies nothing but its resolution; the pixel format is premultiplied 32-bit
    // whatever the target uses. With a null scan0 the stride of 0 is not looked at.
    const Status s = GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, bitmap);
    if (s == Ok && target->image) {
        (*bitmap)->dpiX = target->image->dpiX;
        (*bitmap)->dpiY = target->image->dpiY;
    }
    return s;
}

// Copies the pixels, so the HBITMAP stays the caller's and may be deleted afterwards. The palette
// argument is ignored; the colours of an indexed bitmap come from its own colour table.
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!bitmap) return InvalidParameter;
        *bitmap = nullptr;
        platform::gdi::BitmapPixels px;
        if (!platform::gdi::GetBitmapPixels(hbm, &px)) return InvalidParameter;
        PixelFormat format;
        switch (px.bitCount) {
        case 1:
            format = PixelFormat1bppIndexed;
            break;
        case 4:
            format = PixelFormat4bppIndexed;
            break;
        case 8:
            format = PixelFormat8bppIndexed;
            break;
        case 16:
            // The green mask tells the two layouts apart: 0x07E0 covers six bits, which is 5-6-5.
            // The masks count only when the bitmap uses bit fields; otherwise 16 bits means 5-5-5.
            format =
                (px.bitfields && px.masks[1] == 0x07E0) ? PixelFormat16bppRGB565 : PixelFormat16bppRGB555;
            break;
        case 24:
            format = PixelFormat24bppRGB;
            break;
        default:
            // 32-bit bitmaps land here and become RGB without alpha, so the fourth byte, which GDI
            // drawing often leaves at zero, does not make the image transparent.
            format = PixelFormat32bppRGB;
            break;
        }
        Frame frame;
        if (!frame.Allocate(static_cast<UINT>(px.width), static_cast<UINT>(px.height), format))
            return OutOfMemory;
        // Only the bytes that hold pixels are copied, not the row padding: 5 pixels at 4 bits take
        // (20 + 7) / 8 = 3 bytes. The copy goes row by row because the two strides can differ in
        // size and direction.
        const size_t rowBytes = (static_cast<size_t>(px.width) * px.bitCount + 7) / 8;
        for (LONG y = 0; y < px.height; ++y)
            std::memcpy(frame.Row(static_cast<UINT>(y)), px.top + y * px.rowStep, rowBytes);
        // Colour table entries carry no alpha, so each one is made opaque. A bitmap without a
        // table adds nothing.
        for (UINT i = 0; i < px.paletteSize; ++i)
            frame.palette.push_back(
                Color::MakeARGB(255, px.palette[i].rgbRed, px.palette[i].rgbGreen, px.palette[i].rgbBlue));
        std::unique_ptr<GpBitmap> b(new (std::nothrow) GpBitmap);
        if (!b) return OutOfMemory;
        b->frames.push_back(std::move(frame));
        *bitmap = b.release();
        return Ok;
    });
}

// Builds a 32-bit ARGB bitmap from the icon's colour and mask bitmaps. The icon itself is left
// alone and stays the caller's.
GpStatus WINAPI GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!bitmap) return InvalidParameter;
        *bitmap = nullptr;
        ICONINFO info{};
        if (!hicon || !GetIconInfo(hicon, &info)) return InvalidParameter;
        // GetIconInfo hands out copies, which go whatever happens below.
        struct Owned {
            // Can be null: a monochrome icon has no colour bitmap, hence the test in the
            // destructor.
            HBITMAP handle;
            ~Owned() {
                if (handle) DeleteObject(handle);
            }
        } color{info.hbmColor}, mask{info.hbmMask};
        // These views refer to the pixels of the two bitmaps above, which color and mask keep
        // alive until the lambda returns.
        platform::gdi::BitmapPixels c, m;
        if (!platform::gdi::GetBitmapPixels(color.handle, &c) ||
            !platform::gdi::GetBitmapPixels(mask.handle, &m))
            return InvalidParameter;
        // The mask may be larger than the colour bitmap; only its top left part of the same size
        // is read. A smaller one is refused because maskSet would read past its end.
        if (c.bitCount != 32 || m.bitCount != 1 || c.width <= 0 || c.height <= 0 || m.width < c.width ||
            m.height < c.height)
            return InvalidParameter;
        // Returns the pixel as 0xAARRGGBB, with alpha in the top byte. The memcpy avoids an
        // unaligned or wrongly typed read.
        const auto colorAt = [&](LONG x, LONG y) {
            uint32_t v;
            std::memcpy(&v, c.top + y * c.rowStep + x * 4, 4);
            return v;
        };
        // In a 1-bit row the leftmost pixel is the highest bit of its byte: x = 10 reads byte 1
        // shifted right by 7 - 2 = 5.
        const auto maskSet = [&](LONG x, LONG y) {
            return ((m.top + y * m.rowStep)[x / 8] >> (7 - x % 8)) & 1;
        };
        // Icons without an alpha channel have zero in every top byte and would come out invisible
        // if taken literally. A single non-zero alpha is enough to use the stored values for the
        // whole icon; only without any does the mask decide. The search stops at the first hit.
        bool hasAlpha = false;
        for (LONG y = 0; y < c.height && !hasAlpha; ++y)
            for (LONG x = 0; x < c.width && !hasAlpha; ++x)
                hasAlpha = (colorAt(x, y) >> 24) != 0;
        Frame frame;
        if (!frame.Allocate(static_cast<UINT>(c.width), static_cast<UINT>(c.height), PixelFormat32bppARGB))
            return OutOfMemory;
        for (LONG y = 0; y < c.height; ++y) {
            BYTE* row = frame.Row(static_cast<UINT>(y));
            for (LONG x = 0; x < c.width; ++x) {
                uint32_t v = colorAt(x, y);
                // A set mask bit means transparent and clears the colour too, so pixels that would
                // invert the screen also vanish. A clear bit makes the pixel opaque: 0x00336699
                // becomes 0xFF336699.
                if (!hasAlpha) v = maskSet(x, y) ? 0u : (v | 0xFF000000u);
                std::memcpy(row + x * 4, &v, 4);
            }
        }
        std::unique_ptr<GpBitmap> b(new (std::nothrow) GpBitmap);
        if (!b) return OutOfMemory;
        b->frames.push_back(std::move(frame));
        *bitmap = b.release();
        return Ok;
    });
}

// Lays the active frame over the background colour into a new 32-bit DIB section. On success the
// caller owns the HBITMAP and has to delete it.
GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!bitmap || !hbmReturn) return InvalidParameter;
        *hbmReturn = nullptr;
        if (Busy(bitmap)) return WrongState;
        const Frame& f = bitmap->Active();
        BITMAPINFO info{};
        info.bmiHeader.biSize = kBitmapInfoHeaderSize;
        info.bmiHeader.biWidth = static_cast<LONG>(f.width);
        // The negative height makes the DIB top-down, so row y starts at y * width * 4. Rows of
        // 32-bit pixels need no padding, which that offset relies on.
        info.bmiHeader.biHeight = -static_cast<LONG>(f.height);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<ARGB> line(f.width); // before the bitmap, which nothing would give back after a throw
        void* bits = nullptr;
        HBITMAP hbm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!hbm) return OutOfMemory;
        const UINT ba = background >> 24;
        for (UINT y = 0; y < f.height; ++y) {
            platform::gdiplus::detail::DecodeRow(f.Row(y), f.format, f.palette, 0, f.width, line.data());
            BYTE* row = static_cast<BYTE*>(bits) + size_t{y} * f.width * 4;
            for (UINT x = 0; x < f.width; ++x) {
                const ARGB c = line[x];
                const UINT a = c >> 24;
                for (int k = 0; k < 3; ++k) {
                    // k runs over blue, green and red, which is also the byte order in the DIB.
                    // Adding 127 before the division rounds to nearest: s = 200 with a = 128 over
                    // b = 255 gives (25600 + 32385 + 127) / 255 = 227.
                    const UINT s = (c >> (8 * k)) & 0xFF, b = (background >> (8 * k)) & 0xFF;
                    row[4 * size_t{x} + k] = static_cast<BYTE>((s * a + b * (255 - a) + 127) / 255);
                }
                // The background's alpha fills what the pixel leaves open: a = 128 over an opaque
                // background gives 128 + 127 = 255. The sum cannot pass 255, since the second part
                // is at most 255 - a. With background 0 the alpha is kept and the colours come out
                // multiplied by it.
                row[4 * size_t{x} + 3] = static_cast<BYTE>(a + (ba * (255 - a) + 127) / 255);
            }
        }
        *hbmReturn = hbm;
        return Ok;
    });
}

// Copies all frames, not just the active one, together with the metadata. The lock state is not
// copied; a locked image is refused first because its buffered changes reach the frame only at
// unlock.
GpStatus WINAPI GdipCloneImage(GpImage* image, GpImage** cloneImage) {
    if (!image || !cloneImage) return InvalidParameter;
    *cloneImage = nullptr;
    if (Busy(image)) return WrongState;
    return platform::GuardEntry(OutOfMemory, GenericError, [&] {
        std::unique_ptr<GpBitmap> copy(new (std::nothrow) GpBitmap);
        if (!copy) return OutOfMemory;
        copy->frames = image->frames; // owning copies, also of caller memory
        copy->active = image->active;
        copy->dimension = image->dimension;
        copy->rawFormat = image->rawFormat;
        copy->dpiX = image->dpiX;
        copy->dpiY = image->dpiY;
        copy->flags = image->flags;
        copy->properties = image->properties;
        *cloneImage = copy.release();
        return Ok;
    });
}

GpStatus WINAPI GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format,
                                     GpBitmap* srcBitmap, GpBitmap** dstBitmap) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!srcBitmap || !dstBitmap) return InvalidParameter;
        *dstBitmap = nullptr;
        if (Busy(srcBitmap)) return WrongState;
        const Frame& src = srcBitmap->Active();
        const Rect rect(x, y, width, height);
        // An area outside the bitmap gives OutOfMemory, as on the platform.
        if (!InFrame(src, rect)) return OutOfMemory;
        // Resolved before the conversion, so that the failure branch below also judges the real
        // format and not the placeholder.
        if (format == PixelFormatDontCare) format = src.format;
        Frame frame;
        // ConvertFrame reports only success or failure, so the status is chosen here: a format
        // that cannot be stored is the caller's mistake, anything else counts as lack of memory.
        if (!platform::gdiplus::detail::ConvertFrame(src, rect, format, &frame))
            return platform::gdiplus::detail::IsStorableFormat(format) ? OutOfMemory : InvalidParameter;
        *dstBitmap = NewLike(*srcBitmap, std::move(frame));
        return *dstBitmap ? Ok : OutOfMemory;
    });
}

GpStatus WINAPI GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format,
                                    GpBitmap* srcBitmap, GpBitmap** dstBitmap) {
    // Written as a negated "all in range" so that NaN, for which each comparison is false, is
    // refused too. The limit of 1e9 also keeps the rounded values within an INT.
    if (!(std::fabs(x) < 1e9f && std::fabs(y) < 1e9f && std::fabs(width) < 1e9f && std::fabs(height) < 1e9f))
        return InvalidParameter;
    // Position and size are rounded separately, halves away from zero: x = 0.5 with width = 1.5
    // becomes x = 1 with width = 2, so columns 1 and 2 are taken.
    return GdipCloneBitmapAreaI(static_cast<INT>(std::lround(x)), static_cast<INT>(std::lround(y)),
                                static_cast<INT>(std::lround(width)), static_cast<INT>(std::lround(height)),
                                format, srcBitmap, dstBitmap);
}

// The frames, properties and any lock buffer go with the object, so a Scan0 that points into them
// ends here as well. Null is reported as an error, not ignored.
GpStatus WINAPI GdipDisposeImage(GpImage* image) {
    if (!image) return InvalidParameter;
    delete image;
    return Ok;
}

// The abort callback and its data are accepted but not used; the scaling runs to its end.
GpStatus WINAPI GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight, GpImage** thumbImage,
                                      GetThumbnailImageAbort, void*) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!image || !thumbImage) return InvalidParameter;
        *thumbImage = nullptr;
        if (Busy(image)) return WrongState;
        // One zero replaces both sizes: 0 by 50 gives 120 by 120, not a width fitted to the
        // height.
        if (thumbWidth == 0 || thumbHeight == 0) thumbWidth = thumbHeight = 120;
        auto thumb = platform::gdiplus::detail::NewBitmap(thumbWidth, thumbHeight, PixelFormat32bppPARGB);
        if (!thumb) return OutOfMemory;
        // Serves only to carry the drawing settings; it has no image of its own, and the target is
        // passed separately.
        GpGraphics settings;
        settings.interpolation = InterpolationModeHighQualityBicubic;
        settings.pixelOffset = PixelOffsetModeHalf;
        const Frame& f = image->Active();
        // The whole active frame is stretched over the whole thumbnail. Proportions are not kept,
        // so a caller who wants them must pass matching sizes.
        const Status s = platform::gdiplus::detail::DrawImageRect(
            settings, thumb.get(), image, RectF(0, 0, REAL(thumbWidth), REAL(thumbHeight)),
            RectF(0, 0, REAL(f.width), REAL(f.height)));
        if (s != Ok) return s;
        *thumbImage = thumb.release();
        return Ok;
    });
}

// --- Encoding

GpStatus WINAPI GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                                    const EncoderParameters* encoderParams) {
    if (!filename) return InvalidParameter;
    std::vector<BYTE> bytes;
    // Encoding finishes in memory before the file is touched, so a failed encode leaves an
    // existing file as it was.
    if (const Status s = Save(image, clsidEncoder, encoderParams, &bytes); s != Ok) return s;
    return platform::gdiplus::detail::WriteWholeFile(filename, bytes);
}

GpStatus WINAPI GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                                      const EncoderParameters* encoderParams) {
    if (!stream) return InvalidParameter;
    std::vector<BYTE> bytes;
    // As with files, nothing reaches the stream unless the encoding succeeded.
    if (const Status s = Save(image, clsidEncoder, encoderParams, &bytes); s != Ok) return s;
    return platform::gdiplus::detail::WriteStream(stream, bytes);
}

// --- Queries

GpStatus WINAPI GdipGetImageType(GpImage* image, ImageType* type) {
    if (!image || !type) return InvalidParameter;
    *type = ImageTypeBitmap;
    return Ok;
}

// Like the other size and format queries, this reads the active frame, so the answer can change
// after a frame selection or a rotation. A lock does not block it.
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width) {
    if (!image || !width) return InvalidParameter;
    *width = image->Active().width;
    return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height) {
    if (!image || !height) return InvalidParameter;
    *height = image->Active().height;
    return Ok;
}

GpStatus WINAPI GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
    if (!image || !width || !height) return InvalidParameter;
    *width = static_cast<REAL>(image->Active().width);
    *height = static_cast<REAL>(image->Active().height);
    return Ok;
}

// The bounds are in pixels from (0, 0), whatever the resolution of the image.
GpStatus WINAPI GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit) {
    if (!image || !srcRect || !srcUnit) return InvalidParameter;
    *srcRect =
        RectF(0, 0, static_cast<REAL>(image->Active().width), static_cast<REAL>(image->Active().height));
    *srcUnit = UnitPixel;
    return Ok;
}

GpStatus WINAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
    if (!image || !resolution) return InvalidParameter;
    *resolution = image->dpiX;
    return Ok;
}

GpStatus WINAPI GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
    if (!image || !resolution) return InvalidParameter;
    *resolution = image->dpiY;
    return Ok;
}

// The negated comparisons refuse NaN as well as zero and negative values. Only the stored
// resolution changes; the pixels and their number stay the same.
GpStatus WINAPI GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi) {
    if (!bitmap || !(xdpi > 0) || !(ydpi > 0) || !std::isfinite(xdpi) || !std::isfinite(ydpi))
        return InvalidParameter;
    bitmap->dpiX = xdpi;
    bitmap->dpiY = ydpi;
    return Ok;
}

GpStatus WINAPI GdipGetImageFlags(GpImage* image, UINT* flags) {
    if (!image || !flags) return InvalidParameter;
    const Frame& f = image->Active();
    // An image can have alpha through its pixel format or, when indexed, through the flags of its
    // palette.
    const bool alpha = IsAlphaPixelFormat(f.format) || (f.paletteFlags & PaletteFlagsHasAlpha);
    *flags = image->flags | (alpha ? ImageFlagsHasAlpha : 0);
    return Ok;
}

GpStatus WINAPI GdipGetImageRawFormat(GpImage* image, GUID* format) {
    if (!image || !format) return InvalidParameter;
    *format = image->rawFormat;
    return Ok;
}

GpStatus WINAPI GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    if (!image || !format) return InvalidParameter;
    *format = image->Active().format;
    return Ok;
}

namespace {
// ColorPalette already contains one entry, so only the others are added: 16 colours take 12 + 4 *
// 15 = 72 bytes. An empty palette still needs the 12 bytes of the structure.
INT PaletteBytes(size_t count) {
    return static_cast<INT>(sizeof(ColorPalette) + sizeof(ARGB) * (count ? count - 1 : 0));
}
} // namespace

GpStatus WINAPI GdipGetImagePaletteSize(GpImage* image, INT* size) {
    if (!image || !size) return InvalidParameter;
    *size = PaletteBytes(image->Active().palette.size());
    return Ok;
}

GpStatus WINAPI GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size) {
    if (!image || !palette) return InvalidParameter;
    const Frame& f = image->Active();
    // The caller is expected to ask GdipGetImagePaletteSize first. A larger buffer is fine; a
    // smaller one is refused before anything is written.
    if (size < PaletteBytes(f.palette.size())) return InvalidParameter;
    palette->Flags = f.paletteFlags;
    palette->Count = static_cast<UINT>(f.palette.size());
    std::copy(f.palette.begin(), f.palette.end(), palette->Entries);
    return Ok;
}

// Replaces the palette of the active frame only. The indices in the pixels are not touched, so
// their colours change at once. The caller's structure must really hold Count entries, and they
// are copied.
GpStatus WINAPI GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
    if (!image || !palette || palette->Count == 0 || palette->Count > 256) return InvalidParameter;
    Frame& f = image->Active();
    f.palette.assign(palette->Entries, palette->Entries + palette->Count);
    f.paletteFlags = palette->Flags;
    return Ok;
}

GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!image || type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
        if (Busy(image)) return WrongState;
        // Returning early also keeps the existing pixel memory. Any real turn gives each frame new
        // memory, so a bitmap made over a caller's scan0 no longer refers to it afterwards.
        if (type == RotateNoneFlipNone) return Ok;
        // The low two bits count clockwise quarter turns and bit 2 asks for a horizontal flip:
        // Rotate90FlipX is 5, so one turn and a flip. Vertical flips need no case of their own, as
        // RotateNoneFlipY has the same value as Rotate180FlipX.
        const int turns = type & 3;
        const bool flipX = (type & 4) != 0;
        for (Frame& f : image->frames) {
            const UINT w = f.width, h = f.height;
            const bool swap = turns == 1 || turns == 3;
            Frame out;
            // A quarter turn in either direction swaps the sides, so a 3 by 2 frame becomes 2 by
            // 3.
            if (!out.Allocate(swap ? h : w, swap ? w : h, f.format)) return OutOfMemory;
            out.palette = f.palette;
            out.paletteFlags = f.paletteFlags;
            const UINT bits = GetPixelFormatSize(f.format);
            for (UINT y = 0; y < h; ++y) {
                for (UINT x = 0; x < w; ++x) {
                    UINT nx, ny;
                    switch (turns) { // clockwise, then the horizontal flip
                    case 1:
                        // In a 3 by 2 frame the top left pixel (0, 0) goes to (1, 0), the top
                        // right corner of the 2 by 3 result.
                        nx = h - 1 - y, ny = x;
                        break;
                    case 2:
                        nx = w - 1 - x, ny = h - 1 - y;
                        break;
                    case 3:
                        nx = y, ny = w - 1 - x;
                        // The same pixel goes to (0, 2) here, the bottom left corner.
                        break;
                    default:
                        nx = x, ny = y;
                        break;
                    }
                    // Uses the width after the turn: in the 2 by 3 result, column 1 becomes 0.
                    if (flipX) nx = out.width - 1 - nx;
                    // Moves the raw bits of one pixel without decoding them, so palette indices
                    // and alpha stay exact. Positions are counted in pixels, which also covers
                    // formats with several pixels in a byte.
                    platform::gdiplus::detail::CopyPixels(f.Row(y), x, out.Row(ny), nx, 1, bits);
                }
            }
            f = std::move(out);
        }
        return Ok;
    });
}

// --- Frames and properties

GpStatus WINAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
    // An image has a single frame dimension here, either time or page and so on, and
    // GdipImageGetFrameDimensionsList accordingly accepts a count of 1 only.
    if (!image || !count) return InvalidParameter;
    *count = 1;
    return Ok;
}

GpStatus WINAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count) {
    if (!image || !dimensionIDs || count != 1) return InvalidParameter;
    dimensionIDs[0] = image->dimension;
    return Ok;
}

GpStatus WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count) {
    if (!image || !count) return InvalidParameter;
    *count = 0;
    // A null dimension is taken as the image's own. GdipImageSelectActiveFrame is stricter and
    // refuses null.
    if (dimensionID && *dimensionID != image->dimension) return InvalidParameter;
    *count = static_cast<UINT>(image->frames.size());
    return Ok;
}

GpStatus WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex) {
    if (!image || !dimensionID || *dimensionID != image->dimension || frameIndex >= image->frames.size())
        return InvalidParameter;
    // GdipBitmapUnlockBits writes back into the active frame, so a change of frame during a lock
    // would send the pixels to the wrong one.
    if (Busy(image)) return WrongState;
    image->active = frameIndex;
    return Ok;
}

GpStatus WINAPI GdipGetPropertyCount(GpImage* image, UINT* numOfProperty) {
    if (!image || !numOfProperty) return InvalidParameter;
    *numOfProperty = static_cast<UINT>(image->properties.size());
    return Ok;
}

GpStatus WINAPI GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list) {
    // The count must match exactly, so the caller has to take it from GdipGetPropertyCount.
    if (!image || !list || numOfProperty != image->properties.size()) return InvalidParameter;
    for (size_t i = 0; i < image->properties.size(); ++i)
        list[i] = image->properties[i].id;
    return Ok;
}

namespace {
// If an id occurs twice, the first entry wins. The pointer refers into the image's own list and is
// valid only while that list is unchanged.
const Property* FindProperty(const GpImage* image, PROPID id) {
    for (const Property& p : image->properties)
        if (p.id == id) return &p;
    return nullptr;
}
} // namespace

GpStatus WINAPI GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size) {
    if (!image || !size) return InvalidParameter;
    *size = 0;
    const Property* p = FindProperty(image, propId);
    if (!p) return PropertyNotFound;
    *size = static_cast<UINT>(sizeof(PropertyItem) + p->value.size());
    return Ok;
}

GpStatus WINAPI GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize, PropertyItem* buffer) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!image || !buffer) return InvalidParameter;
        const Property* p = FindProperty(image, propId);
        if (!p) return PropertyNotFound;
        if (propSize < sizeof(PropertyItem) + p->value.size()) return InvalidParameter;
        buffer->id = p->id;
        buffer->length = static_cast<ULONG>(p->value.size());
        buffer->type = p->type;
        // The value sits right behind the structure in the caller's buffer. It lives as long as
        // that buffer, and a plain byte copy of the block elsewhere would still point into the old
        // one.
        buffer->value = buffer + 1;
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!p->value.empty()) std::memcpy(buffer + 1, p->value.data(), p->value.size());
        return Ok;
    });
}

// --- Pixels

GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                                   BitmapData* data) {
    // Gives the caller either a pointer straight into the frame or a separate buffer in the wanted
    // format. In the second case GdipBitmapUnlockBits copies the changes back, so they are not in
    // the image before that call.
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        using namespace platform::gdiplus::detail;
        if (!bitmap || !data) return InvalidParameter;
        if (bitmap->lock.active) return WrongState;
        Frame& f = bitmap->Active();
        const Rect r = rect ? *rect : Rect(0, 0, static_cast<INT>(f.width), static_cast<INT>(f.height));
        // At least one of read and write has to be asked for; the user buffer flag alone is not
        // enough.
        if (!InFrame(f, r) || !(flags & (ImageLockModeRead | ImageLockModeWrite)) ||
            !IsStorableFormat(format))
            return InvalidParameter;
        const bool targetIndexed = IsIndexedPixelFormat(format),
                   sourceIndexed = IsIndexedPixelFormat(f.format);
        // Pixels are not matched to palette entries here. An indexed lock must therefore use the
        // bitmap's own format, and an indexed bitmap can be read in a colour format but not
        // written in one.
        if (targetIndexed && format != f.format) return InvalidParameter;
        if (sourceIndexed && !targetIndexed && (flags & ImageLockModeWrite)) return InvalidParameter;

        LockState lock;
        lock.rect = r;
        lock.flags = flags;
        lock.format = format;
        const UINT bits = GetPixelFormatSize(format);
        const UINT w = static_cast<UINT>(r.Width), h = static_cast<UINT>(r.Height);
        const size_t rowBytes = (size_t{w} * bits + 7) / 8;
        const bool userBuffer = (flags & ImageLockModeUserInputBuf) != 0;
        // Direct access needs the area to start on a whole byte: at 4 bits per pixel X = 2 is bit
        // 8 and works, while X = 3 is bit 12 and needs the buffer. A caller's own buffer always
        // means copying.
        if (format == f.format && (size_t(r.X) * bits) % 8 == 0 && !userBuffer) {
            lock.direct = true;
            lock.scan0 = f.Row(static_cast<UINT>(r.Y)) + size_t(r.X) * bits / 8;
            // This is the stride of the whole frame, so the bytes between the rows of a smaller
            // area belong to neighbouring pixels.
            lock.stride = f.stride;
        } else {
            if (userBuffer) {
                // The caller's stride may be negative; only its magnitude has to hold a row.
                if (!data->Scan0 || static_cast<size_t>(std::abs(int64_t{data->Stride})) < rowBytes)
                    return InvalidParameter;
                lock.scan0 = data->Scan0;
                lock.stride = data->Stride;
            } else {
                const size_t stride = StrideFor(w, format);
                // Dividing the limit instead of multiplying stride by h keeps the check itself
                // from overflowing.
                if (stride == 0 || h > kMaxBitmapBytes / stride) return OutOfMemory;
                lock.buffer.assign(stride * h, 0);
                lock.scan0 = lock.buffer.data();
                lock.stride = static_cast<INT>(stride);
            }
            // A write-only lock skips the copy, so its own buffer starts as zeros, not as the
            // image. Unlocking writes the whole area back, so the caller has to fill all of it.
            if (flags & ImageLockModeRead) {
                std::vector<ARGB> line(w);
                for (UINT y = 0; y < h; ++y) {
                    BYTE* dst = static_cast<BYTE*>(lock.scan0) + static_cast<ptrdiff_t>(y) * lock.stride;
                    const BYTE* src = f.Row(static_cast<UINT>(r.Y) + y);
                    if (format == f.format) {
                        // The area may begin in the middle of a byte in the frame, but it always
                        // starts at pixel 0 in the buffer.
                        CopyPixels(src, static_cast<UINT>(r.X), dst, 0, w, bits);
                    } else {
                        DecodeRow(src, f.format, f.palette, static_cast<UINT>(r.X), w, line.data());
                        EncodeRow(line.data(), w, dst, format, 0);
                    }
                }
            }
        }
        // The state is built in a local and stored in the bitmap at the end, so any earlier
        // failure leaves the bitmap unlocked.
        lock.active = true;
        data->Width = w;
        data->Height = h;
        data->Stride = lock.stride;
        data->PixelFormat = format;
        data->Scan0 = lock.scan0;
        data->Reserved = 0;
        bitmap->lock = std::move(lock); // a moved buffer keeps its address, so Scan0 stays valid
        return Ok;
    });
}

GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
    // Works from the state saved by GdipBitmapLockBits. The caller's BitmapData is only checked
    // for null, so changes made to its fields have no effect.
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        using namespace platform::gdiplus::detail;
        if (!bitmap || !data) return InvalidParameter;
        LockState& lock = bitmap->lock;
        if (!lock.active) return WrongState;
        // Direct locks have already changed the frame, and changes to a read-only buffer are
        // dropped.
        if ((lock.flags & ImageLockModeWrite) && !lock.direct) {
            Frame& f = bitmap->Active();
            const UINT w = static_cast<UINT>(lock.rect.Width), h = static_cast<UINT>(lock.rect.Height);
            const UINT bits = GetPixelFormatSize(lock.format);
            std::vector<ARGB> line(w);
            for (UINT y = 0; y < h; ++y) {
                const BYTE* src =
                    static_cast<const BYTE*>(lock.scan0) + static_cast<ptrdiff_t>(y) * lock.stride;
                BYTE* dst = f.Row(static_cast<UINT>(lock.rect.Y) + y);
                if (lock.format == f.format) {
                    CopyPixels(src, 0, dst, static_cast<UINT>(lock.rect.X), w, bits);
                } else {
                    // Only colour formats come this way, since an indexed lock has the frame's
                    // format and takes the raw copy above.
                    DecodeRow(src, lock.format, f.palette, 0, w, line.data());
                    EncodeRow(line.data(), w, dst, f.format, static_cast<UINT>(lock.rect.X));
                }
            }
        }
        // Must come after the copying, because it frees the buffer that src points into. From here
        // on Scan0 of a buffered lock is invalid, and the bitmap accepts other operations again.
        lock = LockState{};
        return Ok;
    });
}

GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
    if (!bitmap || !color) return InvalidParameter;
    if (Busy(bitmap)) return WrongState;
    const Frame& f = bitmap->Active();
    // Negative values are sorted out before the casts, which would turn them into large unsigned
    // numbers.
    if (x < 0 || y < 0 || UINT(x) >= f.width || UINT(y) >= f.height) return InvalidParameter;
    platform::gdiplus::detail::DecodeRow(f.Row(UINT(y)), f.format, f.palette, UINT(x), 1, color);
    return Ok;
}

GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color) {
    if (!bitmap) return InvalidParameter;
    if (Busy(bitmap)) return WrongState;
    Frame& f = bitmap->Active();
    // Indexed bitmaps are refused because a colour would first have to be matched to a palette
    // entry. Reading one with GdipBitmapGetPixel works, as the palette gives the colour.
    if (x < 0 || y < 0 || UINT(x) >= f.width || UINT(y) >= f.height || IsIndexedPixelFormat(f.format))
        return InvalidParameter;
    platform::gdiplus::detail::EncodeRow(&color, 1, f.Row(UINT(y)), f.format, UINT(x));
    return Ok;
}

} // namespace Gdiplus::DllExports

namespace platform::gdiplus {

// Does the same as Decode, but straight from the caller's memory without a vector in between. The
// caller owns the bitmap and gives it back through GdipDisposeImage.
Gdiplus::Status CreateBitmapFromBytes(const BYTE* data, size_t size, Gdiplus::GpBitmap** bitmap) {
    if (!data || !bitmap) return Gdiplus::InvalidParameter;
    *bitmap = nullptr;
    detail::Decoded decoded;
    const Gdiplus::Status status = detail::DecodeImage(data, size, &decoded);
    if (status != Gdiplus::Ok) return status;
    *bitmap = Gdiplus::DllExports::FromDecoded(std::move(decoded));
    return *bitmap ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

} // namespace platform::gdiplus

namespace platform::gdiplus {

namespace {
// Wraps a flat bitmap made here in the class the callers hold.
struct MadeBitmap final : Gdiplus::Bitmap {
    explicit MadeBitmap(Gdiplus::GpBitmap* native) : Bitmap(native, Gdiplus::Ok) {}
};
} // namespace

Gdiplus::Bitmap* DecodeBitmapAtLeast(const BYTE* data, size_t size, UINT minWidth, UINT minHeight,
                                     UINT* width, UINT* height) {
    // Cleared first, so that every failure below reports 0 by 0 together with the null result. The
    // real values are stored only once the wrapper exists. Either pointer may be null.
    if (width) *width = 0;
    if (height) *height = 0;
    return platform::GuardEntry(
        static_cast<Gdiplus::Bitmap*>(nullptr), static_cast<Gdiplus::Bitmap*>(nullptr),
        [&]() -> Gdiplus::Bitmap* {
            detail::Decoded decoded;
            UINT w = 0, h = 0;
            if (detail::DecodeImage(data, size, &decoded, minWidth, minHeight, &w, &h) != Gdiplus::Ok)
                return nullptr;
            Gdiplus::GpBitmap* native = Gdiplus::DllExports::FromDecoded(std::move(decoded));
            if (!native) return nullptr;
            // The wrapper owns the bitmap once made; without it the bitmap goes here.
            auto* made = new (std::nothrow) MadeBitmap(native);
            if (!made) {
                Gdiplus::DllExports::GdipDisposeImage(native);
                return nullptr;
            }
            if (width) *width = w;
            if (height) *height = h;
            return made;
        });
}

} // namespace platform::gdiplus
