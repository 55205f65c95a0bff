// Graphics on an image: image drawing with separable resampling, and Clear. Image drawing honours
// world transforms without rotation or shear.
//
// Resampling: every destination pixel whose sample point lies in the destination rectangle is
// mapped back into the source rectangle, and a separable filter is applied in premultiplied
// colour: nearest neighbour; a tent for the bilinear modes; the Keys cubic (a = -0.5) for the
// bicubic modes. The high-quality modes widen the filter by the reduction factor when shrinking,
// so every source pixel contributes (an area-correct reduction). Samples past the edge of the
// source rectangle repeat its edge pixels, so edges stay opaque. Unscaled draws at whole-pixel
// positions copy pixels exactly.
#include "platform/gdiplus/draw.h"

#include "platform/base/entry_guard.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

// The filter shape alone; whether it also stretches when shrinking is kept apart in Kernel::widen,
// so one shape serves both the plain and the high-quality modes.
enum class Filter { Nearest, Tent, Cubic };

struct Kernel {
    Filter filter;
    bool widen; // high-quality modes widen the filter when shrinking
};

// Modes without a case of their own, the default and plain bilinear among them, end up as an
// unwidened tent. InterpolationModeHighQuality is treated as high-quality bicubic.
Kernel KernelFor(InterpolationMode mode) {
    switch (mode) {
    case InterpolationModeNearestNeighbor:
        return {Filter::Nearest, false};
    case InterpolationModeHighQualityBilinear:
        return {Filter::Tent, true};
    case InterpolationModeBicubic:
        return {Filter::Cubic, false};
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic:
        return {Filter::Cubic, true};
    default:
        return {Filter::Tent, false};
    }
}

// Weight at distance x from the sample point, in source pixels already divided by the stretch. The
// cubic is 1 at 0 and has negative lobes between 1 and 2: at 0.5 it gives 0.5625 and at 1.5 it
// gives -0.0625, so the four taps around a midpoint add up to 2 * 0.5625 - 2 * 0.0625 = 1.
double Weight(Filter f, double x) {
    x = std::fabs(x);
    if (f == Filter::Tent) return x < 1 ? 1 - x : 0;
    constexpr double a = -0.5;
    if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// Half-width of the unstretched filter. It has to cover the whole range where Weight is non-zero,
// or TapsAt would cut taps off.
double Radius(Filter f) {
    return f == Filter::Cubic ? 2 : f == Filter::Tent ? 1 : 0.5;
}

// Taps of one output pixel: weights over source pixels first, first + 1, ...
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// One axis: output pixel sample point c maps to source coordinate u = srcOrigin + (c - dstOrigin)
// * scale, with scale = source pixels per destination pixel (may be negative when mirrored).
// Source pixels are clamped to [lo, hi).
Taps TapsAt(double u, double scale, const Kernel& k, int lo, int hi) {
    // Needs lo < hi, which DrawImageRect ensures by returning early on an empty source range;
    // std::clamp is undefined with its bounds reversed.
    Taps taps;
    if (k.filter == Filter::Nearest) {
        // Source pixel n covers [n, n + 1), so floor picks the pixel the point falls in: u = 2.7
        // gives pixel 2. The clamp to hi - 1 catches a u that lands on the far edge.
        taps.first = std::clamp(static_cast<int>(std::floor(u)), lo, hi - 1);
        taps.weights.assign(1, 1.0f);
        return taps;
    }
    // Shrinking 4:1 with widening gives stretch 4, so a tent reaches 4 source pixels to either
    // side instead of 1. Enlarging keeps stretch at 1, as a narrower filter would miss pixel
    // centres.
    const double stretch = k.widen ? std::max(1.0, std::fabs(scale)) : 1.0;
    const double reach = Radius(k.filter) * stretch;
    // Pixel s has its centre at s + 0.5, hence the -0.5 on both ends. For a tent at u = 2 this
    // gives from = 0 and to = 3; pixels 1 and 2 get 0.5 each and the outer two get 0.
    const int from = static_cast<int>(std::floor(u - reach - 0.5)),
              to = static_cast<int>(std::ceil(u + reach - 0.5));
    const int first = std::clamp(from, lo, hi - 1), last = std::clamp(to, lo, hi - 1);
    taps.first = first;
    taps.weights.assign(static_cast<size_t>(last - first + 1), 0.0f);
    double sum = 0;
    // The loop runs over the unclamped range, so that taps outside [lo, hi) still count, but their
    // weight is added to the nearest edge pixel. With a tent at u = 0 and lo = 0, pixels -1 and 0
    // both weigh 0.5 and pixel 0 ends up with 1. Skipping them would shift the balance towards the
    // inside pixels.
    for (int s = from; s <= to; ++s) {
        const double w = Weight(k.filter, (s + 0.5 - u) / stretch);
        if (w == 0) continue;
        taps.weights[static_cast<size_t>(std::clamp(s, lo, hi - 1) - first)] += static_cast<float>(w);
        sum += w;
    }
    // Guards the division below: if the weights cancel or none was found, the pixel containing u
    // is taken whole.
    if (std::fabs(sum) < 1e-9) {
        taps.first = std::clamp(static_cast<int>(std::floor(u)), lo, hi - 1);
        taps.weights.assign(1, 1.0f);
        return taps;
    }
    // Scales the weights to a sum of 1, so that a flat area keeps its colour and alpha. A widened
    // filter needs this most: a tent stretched by 4 adds up to about 4 before it.
    for (float& w : taps.weights)
        w = static_cast<float>(w / sum);
    return taps;
}

// Alpha stays in 0 to 255 and the colours are multiplied by alpha / 255, so half-transparent white
// 0x80FFFFFF becomes 128 in each of the four fields. Filtering in this form keeps the colour of
// transparent pixels from bleeding into their neighbours.
struct Premul {
    float b, g, r, a;
};

Premul ToPremul(ARGB c) {
    const float a = static_cast<float>(c >> 24) / 255.0f;
    return {static_cast<float>(c & 0xFF) * a, static_cast<float>((c >> 8) & 0xFF) * a,
            static_cast<float>((c >> 16) & 0xFF) * a, static_cast<float>(c >> 24)};
}

// Undoes ToPremul, tolerating values outside the range. The cubic's negative lobes can overshoot:
// alphas 0, 255, 255, 255 weighted -0.0625, 0.5625, 0.5625, -0.0625 give about 271, which is
// clamped to 255.
ARGB FromPremul(const Premul& p) {
    const float a = std::clamp(p.a, 0.0f, 255.0f);
    const UINT ai = static_cast<UINT>(std::lround(a));
    // Alpha below 0.5 rounds to fully transparent black. Returning here also keeps a zero alpha
    // out of the division below.
    if (ai == 0) return 0;
    const float scale = 255.0f / a;
    const auto channel = [&](float v) {
        return static_cast<UINT>(std::clamp(std::lround(v * scale), 0L, 255L));
    };
    return (ai << 24) | (channel(p.r) << 16) | (channel(p.g) << 8) | channel(p.b);
}

// Blends two straight-alpha pixels. The opaque and transparent shortcuts return a pixel unchanged,
// sparing it the trip through floats. Otherwise the target shows through by what the source leaves
// uncovered: 0x80FF0000 over opaque white gives 0xFFFF7F7F.
ARGB Composite(ARGB src, ARGB dst, CompositingMode mode) {
    if (mode == CompositingModeSourceCopy) return src;
    const UINT sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const Premul s = ToPremul(src), d = ToPremul(dst);
    const float k = 1.0f - s.a / 255.0f;
    return FromPremul({s.b + d.b * k, s.g + d.g * k, s.r + d.r * k, s.a + d.a * k});
}

// The same blend for a source that is already premultiplied, as the resampler produces. Source
// alpha is clamped before k is computed, because an overshoot past 255 would make k negative and
// subtract the target.
ARGB CompositePremul(const Premul& s, ARGB dst, CompositingMode mode) {
    if (mode == CompositingModeSourceCopy) return FromPremul(s);
    const Premul d = ToPremul(dst);
    const float k = 1.0f - std::clamp(s.a, 0.0f, 255.0f) / 255.0f;
    return FromPremul({s.b + d.b * k, s.g + d.g * k, s.r + d.r * k, s.a + d.a * k});
}

// The bound lets the value be cast to int, and the sum or difference of two such values still
// stays below 2^31, which Copy relies on when it adds offsets and sizes.
bool IsWhole(double v) {
    return v == std::floor(v) && std::fabs(v) < 1e9;
}

// Draws src pixels 1:1 at an integer offset.
void Copy(const Frame& src, Frame& dst, int dx, int dy, int sx, int sy, int w, int h, CompositingMode mode) {
    // Clips in target coordinates, where target column x reads source column x - dx + sx. The dx -
    // sx terms mark where source column 0 falls. With dx = -3, sx = 0, w = 10, a source 8 wide and
    // a target 5 wide, columns 0 to 4 are drawn from source columns 3 to 7.
    const int x0 = std::max({0, dx, dx - sx}), y0 = std::max({0, dy, dy - sy});
    const int x1 = std::min({static_cast<int>(dst.width), dx + w, dx - sx + static_cast<int>(src.width)});
    const int y1 = std::min({static_cast<int>(dst.height), dy + h, dy - sy + static_cast<int>(src.height)});
    if (x0 >= x1 || y0 >= y1) return;
    const UINT n = static_cast<UINT>(x1 - x0);
    // Copied 32-bit pixels keep their bytes; from 32bppRGB into an alpha format they become opaque.
    const bool rgbToArgb = src.format == PixelFormat32bppRGB &&
                           (dst.format == PixelFormat32bppARGB || dst.format == PixelFormat32bppPARGB);
    // Raw bytes may be copied when nothing is blended and both sides share the 32-bit layout. This
    // also spares premultiplied pixels a conversion to straight alpha and back, which could change
    // them by rounding.
    if (mode == CompositingModeSourceCopy &&
        (rgbToArgb || (src.format == dst.format && GetPixelFormatSize(src.format) == 32))) {
        for (int y = y0; y < y1; ++y) {
            const BYTE* from = src.Row(static_cast<UINT>(y - dy + sy)) + size_t(x0 - dx + sx) * 4;
            BYTE* to = dst.Row(static_cast<UINT>(y)) + size_t(x0) * 4;
            std::memcpy(to, from, size_t(n) * 4);
            // The fourth byte of a 32bppRGB pixel carries no alpha, so whatever it holds must not
            // reach a format that reads it as such.
            if (rgbToArgb)
                for (UINT i = 0; i < n; ++i)
                    to[i * 4 + 3] = 0xFF;
        }
        return;
    }
    std::vector<ARGB> s(n), d(n);
    for (int y = y0; y < y1; ++y) {
        DecodeRow(src.Row(static_cast<UINT>(y - dy + sy)), src.format, src.palette,
                  static_cast<UINT>(x0 - dx + sx), n, s.data());
        // Source copy skips reading the target, since the decoded source row is encoded as it is.
        if (mode == CompositingModeSourceOver) {
            DecodeRow(dst.Row(static_cast<UINT>(y)), dst.format, dst.palette, static_cast<UINT>(x0), n,
                      d.data());
            for (UINT i = 0; i < n; ++i)
                s[i] = Composite(s[i], d[i], mode);
        }
        EncodeRow(s.data(), n, dst.Row(static_cast<UINT>(y)), dst.format, static_cast<UINT>(x0));
    }
}

} // namespace

// Exports the file-local blend, so that callers elsewhere round exactly as Copy does.
ARGB CompositePixel(ARGB src, ARGB dst, CompositingMode mode) {
    return Composite(src, dst, mode);
}

// Takes a destination rectangle already in target pixels and uses only the modes from settings.
// The world transform and clip are not looked at here; Draw has to deal with them first.
Status DrawImageRect(const GpGraphics& settings, GpImage* target, GpImage* src, RectF dst, RectF srcRect) {
    if (!target || !src) return InvalidParameter;
    if (target->lock.active || src->lock.active) return WrongState;
    Frame& out = target->Active();
    // Only the target may not be indexed. An indexed source works, as its palette is passed along
    // when rows are decoded.
    if (IsIndexedPixelFormat(out.format)) return WrongState;
    // Drawing an image onto itself reads a copy.
    Frame sourceCopy;
    const Frame* in = &src->Active();
    if (src == target) {
        sourceCopy = *in;
        in = &sourceCopy;
    }
    // Must come before the casts to int below, which are undefined for NaN and infinity.
    if (!std::isfinite(dst.X) || !std::isfinite(dst.Y) || !std::isfinite(dst.Width) ||
        !std::isfinite(dst.Height) || !std::isfinite(srcRect.X) || !std::isfinite(srcRect.Y) ||
        !std::isfinite(srcRect.Width) || !std::isfinite(srcRect.Height))
        return InvalidParameter;
    // An empty rectangle draws nothing and counts as success. Past this point dw and dh can be
    // divided by.
    if (dst.Width == 0 || dst.Height == 0 || srcRect.Width == 0 || srcRect.Height == 0) return Ok;

    // Normalise to positive destination sizes. A mirrored source, or a destination mirrored on its
    // own, makes the axis mirrored: its pixels are those of the unmirrored drawing in reverse order.
    double dx = dst.X, dy = dst.Y, dw = dst.Width, dh = dst.Height;
    double sx = srcRect.X, sy = srcRect.Y, sw = srcRect.Width, sh = srcRect.Height;
    bool mirrorX = false, mirrorY = false;
    // The origin moves before the size changes sign: dx = 10 with dw = -4 becomes dx = 6 with dw =
    // 4. Mirroring both source and destination toggles the flag twice and cancels out.
    if (dw < 0) dx += dw, dw = -dw, mirrorX = !mirrorX;
    if (dh < 0) dy += dh, dh = -dh, mirrorY = !mirrorY;
    if (sw < 0) sx += sw, sw = -sw, mirrorX = !mirrorX;
    if (sh < 0) sy += sh, sh = -sh, mirrorY = !mirrorY;

    // Source pixels the filter may read: the source rectangle within the image.
    const int lox = std::max(0, static_cast<int>(std::floor(std::min(sx, sx + sw))));
    // Partly covered pixels at the border are included: a source rectangle from 1.5 to 3.5 allows
    // pixels 1 to 3.
    const int hix = std::min(static_cast<int>(in->width), static_cast<int>(std::ceil(std::max(sx, sx + sw))));
    const int loy = std::max(0, static_cast<int>(std::floor(std::min(sy, sy + sh))));
    const int hiy =
        std::min(static_cast<int>(in->height), static_cast<int>(std::ceil(std::max(sy, sy + sh))));
    if (lox >= hix || loy >= hiy) return Ok;

    // Besides being quicker, this keeps unscaled draws sharp. With a sample offset of 0 the sample
    // points fall on pixel borders, where a tent would average two neighbouring pixels.
    if (!mirrorX && !mirrorY && dw == sw && dh == sh && IsWhole(dx) && IsWhole(dy) && IsWhole(sx) &&
        IsWhole(sy) && IsWhole(sw) && IsWhole(sh)) {
        Copy(*in, out, static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sx), static_cast<int>(sy),
             static_cast<int>(sw), static_cast<int>(sh), settings.compositing);
        return Ok;
    }

    // Offset 0 samples at a target pixel's top left corner, 0.5 at its centre.
    const double offset =
        (settings.pixelOffset == PixelOffsetModeHalf || settings.pixelOffset == PixelOffsetModeHighQuality)
            ? 0.5
            : 0.0;
    // Destination pixels whose sample point i + offset lies in [d, d + size). On a mirrored axis
    // pixel i takes the sample of the unmirrored pixel 2 d + size - 1 - i, so that the picture is
    // exactly the mirror of the unmirrored one; its pixels are those whose mirrored sample point
    // lies in the range.
    const auto range = [offset](double d, double size, bool mirrored, int limit) {
        // The mirrored bounds solve d <= 2 d + size - 1 - i + offset < d + size for i, which swaps
        // the open and closed ends; hence floor + 1 rather than ceil. With d = 10.25, size = 4 and
        // offset 0, the plain axis covers pixels 11 to 14 and the mirrored one 10 to 13.
        const int from = mirrored ? static_cast<int>(std::floor(d - 1 + offset)) + 1
                                  : static_cast<int>(std::ceil(d - offset));
        const int to = mirrored ? static_cast<int>(std::floor(d + size - 1 + offset)) + 1
                                : static_cast<int>(std::ceil(d + size - offset));
        return std::pair<int, int>(std::max(0, from), std::min(limit, to));
    };
    const auto [i0, i1] = range(dx, dw, mirrorX, static_cast<int>(out.width));
    const auto [j0, j1] = range(dy, dh, mirrorY, static_cast<int>(out.height));
    if (i0 >= i1 || j0 >= j1) return Ok;

    const Kernel kernel = KernelFor(settings.interpolation);
    const double scaleX = sw / dw, scaleY = sh / dh;
    const auto unmirrored = [](int i, double d, double size, bool mirrored) {
        // With d = 10 and size = 4, pixel 10 takes the sample of 13 and pixel 13 that of 10.
        return mirrored ? (2 * d + size - 1) - i : static_cast<double>(i);
    };
    // The filter is separable, so the taps depend on the column or the row alone and are worked
    // out once for each, not for each pixel.
    std::vector<Taps> columns(static_cast<size_t>(i1 - i0)), rows(static_cast<size_t>(j1 - j0));
    for (int i = i0; i < i1; ++i)
        columns[static_cast<size_t>(i - i0)] =
            TapsAt(sx + (unmirrored(i, dx, dw, mirrorX) + offset - dx) * scaleX, scaleX, kernel, lox, hix);
    for (int j = j0; j < j1; ++j)
        rows[static_cast<size_t>(j - j0)] =
            TapsAt(sy + (unmirrored(j, dy, dh, mirrorY) + offset - dy) * scaleY, scaleY, kernel, loy, hiy);

    const size_t cols = static_cast<size_t>(i1 - i0);
    const UINT srcCols = static_cast<UINT>(hix - lox);
    std::vector<ARGB> sourceLine(srcCols), targetLine(cols);
    std::vector<Premul> premulLine(srcCols);
    std::vector<Premul> band; // horizontally filtered source rows of the current band
    // Working in bands limits the memory for filtered rows to what 64 target rows need. Source
    // rows shared by two bands are filtered again for the second.
    constexpr int kBandRows = 64;
    for (int b0 = j0; b0 < j1; b0 += kBandRows) {
        const int b1 = std::min(j1, b0 + kBandRows);
        // The source rows a band needs are found by scanning its taps, as on a mirrored axis the
        // first target row reads the last source rows. The clamping in TapsAt keeps the result
        // inside [loy, hiy).
        int first = INT32_MAX, last = INT32_MIN;
        for (int j = b0; j < b1; ++j) {
            const Taps& t = rows[static_cast<size_t>(j - j0)];
            first = std::min(first, t.first);
            last = std::max(last, t.first + static_cast<int>(t.weights.size()) - 1);
        }
        band.assign(static_cast<size_t>(last - first + 1) * cols, Premul{0, 0, 0, 0});
        for (int y = first; y <= last; ++y) {
            DecodeRow(in->Row(static_cast<UINT>(y)), in->format, in->palette, static_cast<UINT>(lox), srcCols,
                      sourceLine.data());
            for (UINT x = 0; x < srcCols; ++x)
                premulLine[x] = ToPremul(sourceLine[x]);
            Premul* outRow = band.data() + static_cast<size_t>(y - first) * cols;
            for (size_t c = 0; c < cols; ++c) {
                const Taps& t = columns[c];
                Premul acc{0, 0, 0, 0};
                // Taps count from the image's left edge but premulLine starts at lox. Since taps
                // are clamped to [lox, hix), the offset cannot be negative or run past the line.
                const Premul* p = premulLine.data() + (t.first - lox);
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const float w = t.weights[k];
                    acc.b += p[k].b * w, acc.g += p[k].g * w, acc.r += p[k].r * w, acc.a += p[k].a * w;
                }
                outRow[c] = acc;
            }
        }
        for (int j = b0; j < b1; ++j) {
            const Taps& t = rows[static_cast<size_t>(j - j0)];
            BYTE* targetRow = out.Row(static_cast<UINT>(j));
            // The existing target pixels are the backdrop; they are replaced in place below, and
            // the line is then encoded back to the same columns.
            DecodeRow(targetRow, out.format, out.palette, static_cast<UINT>(i0), static_cast<UINT>(cols),
                      targetLine.data());
            for (size_t c = 0; c < cols; ++c) {
                Premul acc{0, 0, 0, 0};
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    // The band stores cols entries for each source row, starting at row first, so
                    // stepping k moves down one column.
                    const Premul& p =
                        band[static_cast<size_t>(t.first - first + static_cast<int>(k)) * cols + c];
                    const float w = t.weights[k];
                    acc.b += p.b * w, acc.g += p.g * w, acc.r += p.r * w, acc.a += p.a * w;
                }
                targetLine[c] = CompositePremul(acc, targetLine[c], settings.compositing);
            }
            EncodeRow(targetLine.data(), static_cast<UINT>(cols), targetRow, out.format,
                      static_cast<UINT>(i0));
        }
    }
    return Ok;
}

} // namespace platform::gdiplus::detail

namespace Gdiplus::DllExports {

using platform::gdiplus::detail::DrawImageRect;

// The output is cleared before the remaining checks, so a failure after that leaves the caller
// with null. An indexed image gives OutOfMemory here, while DrawImageRect answers WrongState for
// an indexed target.
GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
    if (!image || !graphics) return InvalidParameter;
    *graphics = nullptr;
    if (IsIndexedPixelFormat(image->Active().format)) return OutOfMemory;
    if (image->lock.active) return WrongState;
    // This function has no GuardEntry around it, so the allocation reports failure as null instead
    // of throwing.
    auto* g = new (std::nothrow) GpGraphics;
    if (!g) return OutOfMemory;
    g->image = image;
    *graphics = g;
    return Ok;
}

GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics) {
    if (!graphics) return InvalidParameter;
    // A DC still handed out is released first, while the graphics it belongs to exists; what GDI
    // drew lands in the bitmap at that release.
    if (graphics->hdc) GdipReleaseDC(graphics, graphics->hdc);
    if (graphics->windowDc) ReleaseDC(graphics->window, graphics->windowDc);
    delete graphics;
    return Ok;
}

GpStatus WINAPI GdipFlush(GpGraphics* graphics, GpFlushIntention) {
    // The drawing here writes its pixels before returning, so there is nothing to wait for.
    return graphics ? Ok : InvalidParameter;
}

GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        if (!graphics || !graphics->image) return InvalidParameter;
        if (graphics->image->lock.active) return WrongState;
        // A clip takes another route, because the loop below fills whole rows.
        if (graphics->clip) return platform::gdiplus::detail::ClearClipped(*graphics, color);
        auto& frame = graphics->image->Active();
        // One row of the colour is built and encoded into each row of the frame. The colour
        // replaces what was there, alpha included, whatever the compositing mode.
        std::vector<ARGB> line(frame.width, color);
        for (UINT y = 0; y < frame.height; ++y)
            platform::gdiplus::detail::EncodeRow(line.data(), frame.width, frame.Row(y), frame.format, 0);
        return Ok;
    });
}

// Generates a setter and getter pair. The valid expression refers to the setter's parameter by the
// name value, and a rejected value leaves the field as it was.
#define WQ5_GRAPHICS_MODE(Name, Type, field, valid)                                                          \
    GpStatus WINAPI GdipSet##Name(GpGraphics* graphics, Type value) {                                        \
        if (!graphics || !(valid)) return InvalidParameter;                                                  \
        graphics->field = value;                                                                             \
        return Ok;                                                                                           \
    }                                                                                                        \
    GpStatus WINAPI GdipGet##Name(GpGraphics* graphics, Type* value) {                                       \
        if (!graphics || !value) return InvalidParameter;                                                    \
        *value = graphics->field;                                                                            \
        return Ok;                                                                                           \
    }

// The lower bound also turns away the invalid mode, which is -1. Of the modes set here,
// DrawImageRect reads interpolation, pixel offset and compositing.
WQ5_GRAPHICS_MODE(InterpolationMode, InterpolationMode, interpolation,
                  value >= InterpolationModeDefault && value <= InterpolationModeHighQualityBicubic)
WQ5_GRAPHICS_MODE(SmoothingMode, SmoothingMode, smoothing,
                  value >= SmoothingModeDefault && value <= SmoothingModeAntiAlias8x8)
WQ5_GRAPHICS_MODE(PixelOffsetMode, PixelOffsetMode, pixelOffset,
                  value >= PixelOffsetModeDefault && value <= PixelOffsetModeHalf)
WQ5_GRAPHICS_MODE(CompositingMode, CompositingMode, compositing,
                  value == CompositingModeSourceOver || value == CompositingModeSourceCopy)
WQ5_GRAPHICS_MODE(CompositingQuality, CompositingQuality, compositingQuality,
                  value >= CompositingQualityDefault && value <= CompositingQualityAssumeLinear)
#undef WQ5_GRAPHICS_MODE

namespace {
// The size an image is drawn at when no size is given: its physical size at the target's
// resolution, as on the platform.
void NaturalSize(GpGraphics* graphics, GpImage* image, REAL* w, REAL* h) {
    // An image 300 pixels wide at 300 dpi is drawn 96 units wide on a 96 dpi target. An image
    // without a positive resolution keeps its pixel size, which also avoids dividing by zero.
    const auto& frame = image->Active();
    const REAL tx = graphics->image ? graphics->image->dpiX : 96,
               ty = graphics->image ? graphics->image->dpiY : 96;
    *w = static_cast<REAL>(frame.width) * (image->dpiX > 0 ? tx / image->dpiX : 1);
    *h = static_cast<REAL>(frame.height) * (image->dpiY > 0 ? ty / image->dpiY : 1);
}

// Common end of the image drawing calls, choosing between DrawImageRect and PaintImage. PaintImage
// is handed the rectangle before any transform, so the world matrix must not be applied to dst
// ahead of those calls.
GpStatus Draw(GpGraphics* graphics, GpImage* image, RectF dst, RectF src, GpUnit unit) {
    if (!graphics || !image || !graphics->image) return InvalidParameter;
    if (unit != UnitPixel) return NotImplemented;
    const auto& world = graphics->world;
    if (graphics->clip) return platform::gdiplus::detail::PaintImage(*graphics, *image, dst, src);
    if (!world.IsIdentity()) {
        // Scales and offsets move the destination rectangle; turned images go through cairo.
        if (!world.IsAxisAligned()) return platform::gdiplus::detail::PaintImage(*graphics, *image, dst, src);
        // A negative scale yields a negative size, which DrawImageRect turns into mirroring. With
        // m11 = -2 and dx = 100, a rectangle at X = 10 of width 5 becomes X = 80 with width -10,
        // covering 70 to 80 in reverse.
        dst = RectF(world.m11 * dst.X + world.dx, world.m22 * dst.Y + world.dy, world.m11 * dst.Width,
                    world.m22 * dst.Height);
    }
    return DrawImageRect(*graphics, graphics->image, image, dst, src);
}

// Dereferences the image, so callers check it for null before this; the check in Draw would come
// too late.
RectF WholeImage(GpImage* image) {
    const auto& f = image->Active();
    return RectF(0, 0, static_cast<REAL>(f.width), static_cast<REAL>(f.height));
}
} // namespace

GpStatus WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        // Checked here as well as in Draw, because NaturalSize reads both objects first.
        if (!graphics || !image) return InvalidParameter;
        REAL w, h;
        NaturalSize(graphics, image, &w, &h);
        return Draw(graphics, image, RectF(x, y, w, h), WholeImage(image), UnitPixel);
    });
}

GpStatus WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
    return GdipDrawImage(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y));
}

GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                  REAL height) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        // A null graphics is left to Draw, as nothing here touches it.
        if (!image) return InvalidParameter;
        return Draw(graphics, image, RectF(x, y, width, height), WholeImage(image), UnitPixel);
    });
}

GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                   INT height) {
    return GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                             static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus WINAPI GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty,
                                      REAL dstwidth, REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth,
                                      REAL srcheight, GpUnit srcUnit,
                                      const GpImageAttributes* imageAttributes, DrawImageAbort, void*) {
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> GpStatus {
        // Attributes are refused, not ignored, so a caller learns that its colour changes would
        // not be applied. The abort callback and its data are accepted but not called.
        if (imageAttributes) return NotImplemented;
        return Draw(graphics, image, RectF(dstx, dsty, dstwidth, dstheight),
                    RectF(srcx, srcy, srcwidth, srcheight), srcUnit);
    });
}

GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                                       INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                       GpUnit srcUnit, const GpImageAttributes* imageAttributes,
                                       DrawImageAbort callback, void* callbackData) {
    // The source unit is passed on unchanged, so units other than UnitPixel end in NotImplemented
    // from Draw.
    return GdipDrawImageRectRect(graphics, image, REAL(dstx), REAL(dsty), REAL(dstwidth), REAL(dstheight),
                                 REAL(srcx), REAL(srcy), REAL(srcwidth), REAL(srcheight), srcUnit,
                                 imageAttributes, callback, callbackData);
}

} // namespace Gdiplus::DllExports
