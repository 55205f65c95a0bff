// GDI+ image classes. Like GDI+'s own, they never throw: a failed call returns its Status and
// keeps it as the object's last status (GetLastStatus reads and clears it). A constructor that
// fails leaves an object without a native image whose last status says why.
#pragma once

#include "platform/gdiplus/flat.h"

namespace Gdiplus {

class Graphics;

class Image {
public:
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A copy with every frame and property; null when it cannot be made.
    virtual Image* Clone();

    Status Save(const WCHAR* filename, const CLSID* clsidEncoder,
                const EncoderParameters* encoderParams = nullptr);
    Status Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);

    ImageType GetType() const;
    UINT GetWidth();
    UINT GetHeight();
    Status GetPhysicalDimension(SizeF* size);
    Status GetBounds(RectF* srcRect, Unit* srcUnit);
    REAL GetHorizontalResolution();
    REAL GetVerticalResolution();
    UINT GetFlags();
    Status GetRawFormat(GUID* format);
    PixelFormat GetPixelFormat();
    INT GetPaletteSize();
    Status GetPalette(ColorPalette* palette, INT size);
    Status SetPalette(const ColorPalette* palette);
    // Both sizes 0: 120 x 120. A new 32bppPARGB bitmap, drawn with high-quality bicubic filtering.
    Image* GetThumbnailImage(UINT thumbWidth, UINT thumbHeight, GetThumbnailImageAbort callback = nullptr,
                             void* callbackData = nullptr);
    Status RotateFlip(RotateFlipType rotateFlipType);

    UINT GetFrameDimensionsCount();
    Status GetFrameDimensionsList(GUID* dimensionIDs, UINT count);
    UINT GetFrameCount(const GUID* dimensionID);
    Status SelectActiveFrame(const GUID* dimensionID, UINT frameIndex);

    UINT GetPropertyCount();
    Status GetPropertyIdList(UINT numOfProperty, PROPID* list);
    UINT GetPropertyItemSize(PROPID propId);
    Status GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer);

    Status GetLastStatus() const;

protected:
    Image(GpImage* nativeImage, Status status);
    void SetNativeImage(GpImage* nativeImage);
    Status SetStatus(Status status) const;

    GpImage* nativeImage = nullptr;
    mutable Status lastResult = Ok;
    Status loadStatus = Ok;

    friend class Graphics;
    friend class Bitmap;
    friend class TextureBrush;
    friend class CachedBitmap;
};

class Bitmap : public Image {
public:
    explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
    explicit Bitmap(IStream* stream, BOOL useIcm = FALSE);
    static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
    static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE);
    // Over the caller's pixels (kept in place; they must outlive the bitmap), or owned zeroed
    // memory when scan0 is null. stride may be negative (a bottom-up layout).
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    Bitmap(INT width, INT height, Graphics* target);
    Bitmap(HBITMAP hbm, HPALETTE hpal);
    static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal);
    explicit Bitmap(HICON hicon);
    static Bitmap* FromHICON(HICON hicon);

    using Image::Clone;
    // An owning copy of the rectangle in the given format; out-of-bounds rectangles fail.
    Bitmap* Clone(const Rect& rect, PixelFormat format);
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format);
    Bitmap* Clone(const RectF& rect, PixelFormat format);
    Bitmap* Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format);

    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);
    Status GetPixel(INT x, INT y, Color* color);
    Status SetPixel(INT x, INT y, const Color& color);
    Status SetResolution(REAL xdpi, REAL ydpi);
    Status GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn);

protected:
    explicit Bitmap(GpBitmap* nativeBitmap, Status status = Ok);

    friend class Image;
};

} // namespace Gdiplus
