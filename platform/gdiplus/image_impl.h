// The native image objects behind the flat interface, shared by the folder's sources.
#pragma once

#include "platform/gdiplus/affine.h"
#include "platform/gdiplus/flat.h"

#include <memory>
#include <vector>

namespace platform::gdiplus::detail {

using Gdiplus::ARGB;
using Gdiplus::PixelFormat;

// Bitmaps larger than this are refused with OutOfMemory instead of being allocated.
constexpr size_t kMaxBitmapBytes = size_t{1} << 30;

// One frame's pixels: owned, or the caller's memory (a scan0 bitmap).
struct Frame {
    UINT width = 0;
    UINT height = 0;
    PixelFormat format = Gdiplus::PixelFormat32bppARGB;
    BYTE* scan0 = nullptr; // top row
    INT stride = 0;        // bytes from a row to the one below; negative for bottom-up memory
    std::vector<BYTE> owned;
    std::vector<ARGB> palette;
    UINT paletteFlags = 0;

    Frame() = default;
    Frame(const Frame& other); // always an owning copy
    Frame& operator=(const Frame& other);
    Frame(Frame&&) noexcept = default; // a moved vector keeps its buffer, so scan0 stays valid
    Frame& operator=(Frame&&) noexcept = default;

    BYTE* Row(UINT y) const { return scan0 + static_cast<ptrdiff_t>(y) * stride; }
    // Owned zeroed pixels with a DWORD-aligned stride; false when too large or out of memory.
    bool Allocate(UINT w, UINT h, PixelFormat f);
};

struct Property {
    Gdiplus::PROPID id;
    WORD type;
    std::vector<BYTE> value;
};

struct LockState {
    bool active = false;
    Gdiplus::Rect rect;
    UINT flags = 0;
    PixelFormat format = 0;
    bool direct = false;      // the caller writes into the frame itself
    std::vector<BYTE> buffer; // the converted copy otherwise
    void* scan0 = nullptr;
    INT stride = 0;
};

} // namespace platform::gdiplus::detail

namespace Gdiplus {

struct GpImage {
    virtual ~GpImage() = default;
    std::vector<platform::gdiplus::detail::Frame> frames; // never empty
    UINT active = 0;
    GUID dimension = FrameDimensionPage;
    GUID rawFormat = ImageFormatMemoryBMP;
    REAL dpiX = 96;
    REAL dpiY = 96;
    UINT flags = ImageFlagsColorSpaceRGB; // besides HasAlpha, which follows the pixel format
    std::vector<platform::gdiplus::detail::Property> properties;
    platform::gdiplus::detail::LockState lock;

    platform::gdiplus::detail::Frame& Active() { return frames[active]; }
    const platform::gdiplus::detail::Frame& Active() const { return frames[active]; }
};

struct GpBitmap : GpImage {};

struct GpRegion;
struct GpGraphicsState;

struct GpGraphics {
    GpImage* image = nullptr;
    // The clip in device coordinates; null when there is none (infinite).
    std::shared_ptr<const GpRegion> clip;
    InterpolationMode interpolation = InterpolationModeBilinear;
    SmoothingMode smoothing = SmoothingModeNone;
    PixelOffsetMode pixelOffset = PixelOffsetModeNone;
    CompositingMode compositing = CompositingModeSourceOver;
    CompositingQuality compositingQuality = CompositingQualityDefault;
    INT textRendering = 0;                               // a TextRenderingHint
    platform::gdiplus::detail::Affine world;             // world to device pixels
    std::vector<std::shared_ptr<GpGraphicsState>> saved; // Save/Restore, innermost last
    UINT nextState = 1;
    // GetHDC: a memory DC over a copy of the pixels, written back by ReleaseHDC.
    HDC hdc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    void* dibBits = nullptr;
    std::vector<ARGB> before; // the pixels as handed out
    // FromHDC and FromHWND: an image over the DC's own pixels, and the window DC to give back.
    std::shared_ptr<GpImage> deviceImage;
    HWND window = nullptr;
    HDC windowDc = nullptr;
};

} // namespace Gdiplus

namespace platform::gdiplus::detail {

// A new single-frame bitmap (MemoryBMP) of owned zeroed pixels; null when it cannot be allocated.
std::unique_ptr<Gdiplus::GpBitmap> NewBitmap(UINT width, UINT height, PixelFormat format);

} // namespace platform::gdiplus::detail
