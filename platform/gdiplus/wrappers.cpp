// The C++ classes over the flat interface.
#include "platform/gdiplus/graphics.h"

#include "platform/gdiplus/image_impl.h"

#include <new>

namespace Gdiplus {

// --- Image

Image::Image(GpImage* image, Status status) : nativeImage(image), lastResult(status), loadStatus(status) {}

// The result is stored twice: GetLastStatus clears lastResult when read, while loadStatus keeps
// the outcome of the load. The unnamed BOOL is accepted and ignored.
Image::Image(const WCHAR* filename, BOOL) {
    lastResult = loadStatus = GdipLoadImageFromFile(filename, &nativeImage);
}

Image::Image(IStream* stream, BOOL) {
    lastResult = loadStatus = GdipLoadImageFromStream(stream, &nativeImage);
}

// Every image here is a bitmap, so the objects handed out are Bitmaps: callers that cast an Image
// they got back to Bitmap (as GDI+ code commonly does) hold the right type. As in GDI+, the
// factories answer null when memory runs out.
Image* Image::FromFile(const WCHAR* filename, BOOL icm) {
    // Null means that the object could not be allocated. A file that fails to load still yields an
    // object, so callers must check its status as well, and delete it in either case.
    return new (std::nothrow) Bitmap(filename, icm);
}
Image* Image::FromStream(IStream* stream, BOOL icm) {
    return new (std::nothrow) Bitmap(stream, icm);
}

// The object owns its handle. The test covers images whose creation failed and left no handle.
Image::~Image() {
    if (nativeImage) GdipDisposeImage(nativeImage);
}

// Just stores the handle and releases no earlier one. The Bitmap constructors can use it because
// they give the base class a null handle first.
void Image::SetNativeImage(GpImage* image) {
    nativeImage = image;
}

// Remembers failures but lets a success pass without a trace, so an earlier error survives later
// calls that work. If GetWidth fails and GetHeight then succeeds, GetLastStatus still reports the
// error from GetWidth. The status is returned unchanged so that callers can wrap a call in it.
Status Image::SetStatus(Status status) const {
    if (status != Ok) lastResult = status;
    return status;
}

// Reading clears the stored error: a second call in a row returns Ok. Save the value if it is
// needed twice.
Status Image::GetLastStatus() const {
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

// The caller owns the returned object, which has its own handle. On failure the result is null and
// the error is kept on this object, not on the copy. The cast relies on every image being a
// bitmap.
Image* Image::Clone() {
    GpImage* copy = nullptr;
    SetStatus(GdipCloneImage(nativeImage, &copy));
    return copy ? new Bitmap(static_cast<GpBitmap*>(copy)) : nullptr;
}

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
    return SetStatus(GdipSaveImageToFile(nativeImage, filename, clsidEncoder, encoderParams));
}

Status Image::Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
    return SetStatus(GdipSaveImageToStream(nativeImage, stream, clsidEncoder, encoderParams));
}

ImageType Image::GetType() const {
    ImageType type = ImageTypeUnknown;
    SetStatus(GdipGetImageType(nativeImage, &type));
    return type;
}

// Zero is also what a failed call returns, here and in the other getters that start from 0;
// GetLastStatus tells the cases apart.
UINT Image::GetWidth() {
    UINT w = 0;
    SetStatus(GdipGetImageWidth(nativeImage, &w));
    return w;
}

UINT Image::GetHeight() {
    UINT h = 0;
    SetStatus(GdipGetImageHeight(nativeImage, &h));
    return h;
}

// The null check has to be here, since the addresses of the two members are formed from size
// before the flat call could look at it. GetBounds hands its pointers on unchanged and needs no
// such step.
Status Image::GetPhysicalDimension(SizeF* size) {
    if (!size) return SetStatus(InvalidParameter);
    return SetStatus(GdipGetImageDimension(nativeImage, &size->Width, &size->Height));
}

Status Image::GetBounds(RectF* srcRect, Unit* srcUnit) {
    return SetStatus(GdipGetImageBounds(nativeImage, srcRect, srcUnit));
}

// A failed call gives 0, so check the value before dividing by it.
REAL Image::GetHorizontalResolution() {
    REAL r = 0;
    SetStatus(GdipGetImageHorizontalResolution(nativeImage, &r));
    return r;
}

REAL Image::GetVerticalResolution() {
    REAL r = 0;
    SetStatus(GdipGetImageVerticalResolution(nativeImage, &r));
    return r;
}

UINT Image::GetFlags() {
    UINT flags = 0;
    SetStatus(GdipGetImageFlags(nativeImage, &flags));
    return flags;
}

Status Image::GetRawFormat(GUID* format) {
    return SetStatus(GdipGetImageRawFormat(nativeImage, format));
}

PixelFormat Image::GetPixelFormat() {
    PixelFormat f = PixelFormatUndefined;
    SetStatus(GdipGetImagePixelFormat(nativeImage, &f));
    return f;
}

// The size is in bytes, header included, and is meant for allocating the buffer that GetPalette
// fills.
INT Image::GetPaletteSize() {
    INT size = 0;
    SetStatus(GdipGetImagePaletteSize(nativeImage, &size));
    return size;
}

// Pass the size of the buffer in bytes, as obtained from GetPaletteSize, not the number of
// entries.
Status Image::GetPalette(ColorPalette* palette, INT size) {
    return SetStatus(GdipGetImagePalette(nativeImage, palette, size));
}

Status Image::SetPalette(const ColorPalette* palette) {
    return SetStatus(GdipSetImagePalette(nativeImage, palette));
}

// As with Clone, the caller owns the result, and null means that the error is stored on this
// object.
Image* Image::GetThumbnailImage(UINT thumbWidth, UINT thumbHeight, GetThumbnailImageAbort callback,
                                void* data) {
    GpImage* thumb = nullptr;
    SetStatus(GdipGetImageThumbnail(nativeImage, thumbWidth, thumbHeight, &thumb, callback, data));
    return thumb ? new Bitmap(static_cast<GpBitmap*>(thumb)) : nullptr;
}

// Changes this image in place. After a quarter turn width and height swap: a 40 by 30 image reads
// as 30 by 40.
Status Image::RotateFlip(RotateFlipType type) {
    return SetStatus(GdipImageRotateFlip(nativeImage, type));
}

// First step in walking the frames: take this count, fetch that many GUIDs with
// GetFrameDimensionsList, ask GetFrameCount for one of them, then choose a frame with
// SelectActiveFrame.
UINT Image::GetFrameDimensionsCount() {
    UINT count = 0;
    SetStatus(GdipImageGetFrameDimensionsCount(nativeImage, &count));
    return count;
}

Status Image::GetFrameDimensionsList(GUID* dimensionIDs, UINT count) {
    return SetStatus(GdipImageGetFrameDimensionsList(nativeImage, dimensionIDs, count));
}

UINT Image::GetFrameCount(const GUID* dimensionID) {
    UINT count = 0;
    SetStatus(GdipImageGetFrameCount(nativeImage, dimensionID, &count));
    return count;
}

// The index counts from 0, so the last valid one is GetFrameCount minus 1 for the same dimension.
Status Image::SelectActiveFrame(const GUID* dimensionID, UINT frameIndex) {
    return SetStatus(GdipImageSelectActiveFrame(nativeImage, dimensionID, frameIndex));
}

// Metadata is read in steps: this count sizes the list for GetPropertyIdList, and each id from it
// goes to GetPropertyItemSize and then to GetPropertyItem.
UINT Image::GetPropertyCount() {
    UINT count = 0;
    SetStatus(GdipGetPropertyCount(nativeImage, &count));
    return count;
}

Status Image::GetPropertyIdList(UINT numOfProperty, PROPID* list) {
    return SetStatus(GdipGetPropertyIdList(nativeImage, numOfProperty, list));
}

// The answer covers the PropertyItem record and the data behind it, so it is larger than
// sizeof(PropertyItem) when there is a value. It is the propSize to give to GetPropertyItem.
UINT Image::GetPropertyItemSize(PROPID propId) {
    UINT size = 0;
    SetStatus(GdipGetPropertyItemSize(nativeImage, propId, &size));
    return size;
}

Status Image::GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer) {
    return SetStatus(GdipGetPropertyItem(nativeImage, propId, propSize, buffer));
}

// --- Bitmap

Bitmap::Bitmap(GpBitmap* bitmap, Status status) : Image(bitmap, status) {}

// The flat call wants a GpBitmap**, and the address of the GpImage* member cannot serve as one, so
// the handle arrives in a local and is stored afterwards. Since b starts as null, a failure that
// leaves it alone stores null. The other creating constructors follow the same pattern.
Bitmap::Bitmap(const WCHAR* filename, BOOL) : Image(nullptr, Ok) {
    GpBitmap* b = nullptr;
    lastResult = loadStatus = GdipCreateBitmapFromFile(filename, &b);
    SetNativeImage(b);
}

Bitmap::Bitmap(IStream* stream, BOOL) : Image(nullptr, Ok) {
    GpBitmap* b = nullptr;
    lastResult = loadStatus = GdipCreateBitmapFromStream(stream, &b);
    SetNativeImage(b);
}

// Hides Image::FromFile so that callers get a Bitmap* without a cast.
Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL icm) {
    return new (std::nothrow) Bitmap(filename, icm);
}
Bitmap* Bitmap::FromStream(IStream* stream, BOOL icm) {
    return new (std::nothrow) Bitmap(stream, icm);
}

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) : Image(nullptr, Ok) {
    GpBitmap* b = nullptr;
    lastResult = loadStatus = GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &b);
    SetNativeImage(b);
}

// Stride 0 and a null scan0 mean that the caller supplies no pixels and the library allocates
// them.
Bitmap::Bitmap(INT width, INT height, PixelFormat format) : Bitmap(width, height, 0, format, nullptr) {}

// A null target is passed on as a null handle instead of being dereferenced, and the flat call's
// answer becomes the status.
Bitmap::Bitmap(INT width, INT height, Graphics* target) : Image(nullptr, Ok) {
    GpBitmap* b = nullptr;
    lastResult = loadStatus =
        GdipCreateBitmapFromGraphics(width, height, target ? target->nativeGraphics : nullptr, &b);
    SetNativeImage(b);
}

Bitmap::Bitmap(HBITMAP hbm, HPALETTE hpal) : Image(nullptr, Ok) {
    GpBitmap* b = nullptr;
    lastResult = loadStatus = GdipCreateBitmapFromHBITMAP(hbm, hpal, &b);
    SetNativeImage(b);
}

// A handle that cannot be converted still gives an object, so check its status rather than testing
// for null. The caller deletes it.
Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE hpal) {
    return new Bitmap(hbm, hpal);
}

Bitmap::Bitmap(HICON hicon) : Image(nullptr, Ok) {
    GpBitmap* b = nullptr;
    lastResult = loadStatus = GdipCreateBitmapFromHICON(hicon, &b);
    SetNativeImage(b);
}

Bitmap* Bitmap::FromHICON(HICON hicon) {
    return new Bitmap(hicon);
}

// The INT fields select the integer overload below; the RectF version reaches the REAL one in the
// same way.
Bitmap* Bitmap::Clone(const Rect& rect, PixelFormat format) {
    return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

// Gives a new bitmap owned by the caller, or null with the error kept on this object. The flat
// call takes the area and format first, then the source, then the result.
Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) {
    GpBitmap* copy = nullptr;
    SetStatus(GdipCloneBitmapAreaI(x, y, width, height, format, static_cast<GpBitmap*>(nativeImage), &copy));
    return copy ? new Bitmap(copy) : nullptr;
}

Bitmap* Bitmap::Clone(const RectF& rect, PixelFormat format) {
    return Clone(rect.X, rect.Y, rect.Width, rect.Height, format);
}

Bitmap* Bitmap::Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) {
    GpBitmap* copy = nullptr;
    SetStatus(GdipCloneBitmapArea(x, y, width, height, format, static_cast<GpBitmap*>(nativeImage), &copy));
    return copy ? new Bitmap(copy) : nullptr;
}

// The record filled here is what UnlockBits needs, so keep it unchanged and pair the two calls. In
// GDI+, pixel changes are sure to be in the bitmap only after the unlock.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData) {
    return SetStatus(
        GdipBitmapLockBits(static_cast<GpBitmap*>(nativeImage), rect, flags, format, lockedBitmapData));
}

Status Bitmap::UnlockBits(BitmapData* lockedBitmapData) {
    return SetStatus(GdipBitmapUnlockBits(static_cast<GpBitmap*>(nativeImage), lockedBitmapData));
}

// The pixel is read into a local and copied on success, so the caller's colour stays as it was
// when the call fails, for example outside the image.
Status Bitmap::GetPixel(INT x, INT y, Color* color) {
    if (!color) return SetStatus(InvalidParameter);
    ARGB argb = 0;
    const Status s = SetStatus(GdipBitmapGetPixel(static_cast<GpBitmap*>(nativeImage), x, y, &argb));
    if (s == Ok) color->SetValue(argb);
    return s;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    return SetStatus(GdipBitmapSetPixel(static_cast<GpBitmap*>(nativeImage), x, y, color.GetValue()));
}

Status Bitmap::SetResolution(REAL xdpi, REAL ydpi) {
    return SetStatus(GdipBitmapSetResolution(static_cast<GpBitmap*>(nativeImage), xdpi, ydpi));
}

// The flat call takes the result pointer before the colour, the reverse of this signature. The
// caller owns the HBITMAP and frees it with DeleteObject.
Status Bitmap::GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn) {
    return SetStatus(GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(nativeImage), hbmReturn,
                                                 colorBackground.GetValue()));
}

// --- Graphics

Graphics::Graphics(Image* image) {
    lastResult = GdipGetImageGraphicsContext(image ? image->nativeImage : nullptr, &nativeGraphics);
}

// The object comes back even when no drawing context could be made, so check GetLastStatus before
// drawing. The caller deletes it.
Graphics* Graphics::FromImage(Image* image) {
    return new Graphics(image);
}

Graphics::Graphics(HDC hdc) {
    lastResult = GdipCreateFromHDC(hdc, &nativeGraphics);
}

Graphics::Graphics(HWND hwnd, BOOL) {
    lastResult = GdipCreateFromHWND(hwnd, &nativeGraphics);
}

Graphics* Graphics::FromHDC(HDC hdc) {
    return new Graphics(hdc);
}

// The icm flag is passed along, but the constructor ignores it.
Graphics* Graphics::FromHWND(HWND hwnd, BOOL icm) {
    return new Graphics(hwnd, icm);
}

Graphics::~Graphics() {
    if (nativeGraphics) GdipDeleteGraphics(nativeGraphics);
}

// The same rule as Image::SetStatus: the last failure stays until GetLastStatus reads it. A series
// of drawing calls can therefore be checked once at the end.
Status Graphics::SetStatus(Status status) const {
    if (status != Ok) lastResult = status;
    return status;
}

Status Graphics::GetLastStatus() const {
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

Status Graphics::Flush(FlushIntention intention) {
    return SetStatus(GdipFlush(nativeGraphics, intention));
}
// The full ARGB value goes through, alpha included, so a surface can be cleared to transparent.
Status Graphics::Clear(const Color& color) {
    return SetStatus(GdipGraphicsClear(nativeGraphics, color.GetValue()));
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    return SetStatus(GdipSetInterpolationMode(nativeGraphics, mode));
}
// Starts from the invalid mode, which is what the caller sees if the query fails. Do not feed such
// a result back into the setter when restoring state.
InterpolationMode Graphics::GetInterpolationMode() const {
    InterpolationMode mode = InterpolationModeInvalid;
    SetStatus(GdipGetInterpolationMode(nativeGraphics, &mode));
    return mode;
}
Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    return SetStatus(GdipSetSmoothingMode(nativeGraphics, mode));
}
SmoothingMode Graphics::GetSmoothingMode() const {
    SmoothingMode mode = SmoothingModeInvalid;
    SetStatus(GdipGetSmoothingMode(nativeGraphics, &mode));
    return mode;
}
Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    return SetStatus(GdipSetPixelOffsetMode(nativeGraphics, mode));
}
PixelOffsetMode Graphics::GetPixelOffsetMode() const {
    PixelOffsetMode mode = PixelOffsetModeInvalid;
    SetStatus(GdipGetPixelOffsetMode(nativeGraphics, &mode));
    return mode;
}
Status Graphics::SetCompositingMode(CompositingMode mode) {
    return SetStatus(GdipSetCompositingMode(nativeGraphics, mode));
}
// A failure reads as SourceOver, a valid mode, so GetLastStatus is the way to notice it.
CompositingMode Graphics::GetCompositingMode() const {
    CompositingMode mode = CompositingModeSourceOver;
    SetStatus(GdipGetCompositingMode(nativeGraphics, &mode));
    return mode;
}
Status Graphics::SetCompositingQuality(CompositingQuality quality) {
    return SetStatus(GdipSetCompositingQuality(nativeGraphics, quality));
}
CompositingQuality Graphics::GetCompositingQuality() const {
    CompositingQuality quality = CompositingQualityInvalid;
    SetStatus(GdipGetCompositingQuality(nativeGraphics, &quality));
    return quality;
}

// The INT and REAL overloads lead to separate flat calls. Mixing the types, as in DrawImage(image,
// 1, 2.0f), is ambiguous and does not compile.
Status Graphics::DrawImage(Image* image, INT x, INT y) {
    return SetStatus(GdipDrawImageI(nativeGraphics, NativeOf(image), x, y));
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    return SetStatus(GdipDrawImage(nativeGraphics, NativeOf(image), x, y));
}
// The overload it forwards to records the status, so it is not recorded again here. The other
// Point and Rect forms work the same way.
Status Graphics::DrawImage(Image* image, const Point& p) {
    return DrawImage(image, p.X, p.Y);
}
Status Graphics::DrawImage(Image* image, const PointF& p) {
    return DrawImage(image, p.X, p.Y);
}

// Scales the whole image to width by height, unlike the form without a size.
Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    return SetStatus(GdipDrawImageRectI(nativeGraphics, NativeOf(image), x, y, width, height));
}
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
    return SetStatus(GdipDrawImageRect(nativeGraphics, NativeOf(image), x, y, width, height));
}
Status Graphics::DrawImage(Image* image, const Rect& r) {
    return DrawImage(image, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::DrawImage(Image* image, const RectF& r) {
    return DrawImage(image, r.X, r.Y, r.Width, r.Height);
}

// Draws part of the image. The source size is used for the destination as well: with x = 5, y = 6
// and a source of (10, 20, 30, 40), the destination is (5, 6, 30, 40). The flat call expects the
// destination rectangle before the source one.
Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                           Unit srcUnit) {
    return SetStatus(GdipDrawImageRectRectI(nativeGraphics, NativeOf(image), x, y, srcwidth, srcheight, srcx,
                                            srcy, srcwidth, srcheight, srcUnit, nullptr, nullptr, nullptr));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                           Unit srcUnit) {
    return SetStatus(GdipDrawImageRectRect(nativeGraphics, NativeOf(image), x, y, srcwidth, srcheight, srcx,
                                           srcy, srcwidth, srcheight, srcUnit, nullptr, nullptr, nullptr));
}

Status Graphics::DrawImage(Image* image, const Rect& d, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                           Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback,
                           void* data) {
    // Attributes are refused before anything is drawn, rather than ignored, since the result would
    // look different from what was asked. Pass null here; the flat call below then gets a null in
    // that slot.
    if (attributes) return SetStatus(NotImplemented);
    return SetStatus(GdipDrawImageRectRectI(nativeGraphics, NativeOf(image), d.X, d.Y, d.Width, d.Height,
                                            srcx, srcy, srcwidth, srcheight, srcUnit, nullptr, callback,
                                            data));
}

Status Graphics::DrawImage(Image* image, const RectF& d, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                           Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback,
                           void* data) {
    // The same refusal as in the integer version; both have to change together if attributes
    // become supported.
    if (attributes) return SetStatus(NotImplemented);
    return SetStatus(GdipDrawImageRectRect(nativeGraphics, NativeOf(image), d.X, d.Y, d.Width, d.Height, srcx,
                                           srcy, srcwidth, srcheight, srcUnit, nullptr, callback, data));
}

Status Graphics::SetTransform(const Matrix* matrix) {
    return SetStatus(GdipSetWorldTransform(nativeGraphics, matrix ? matrix->nativeMatrix : nullptr));
}
// Fills the matrix the caller already has, through its handle, and creates none. A null matrix is
// passed on as a null handle.
Status Graphics::GetTransform(Matrix* matrix) const {
    return SetStatus(GdipGetWorldTransform(nativeGraphics, matrix ? matrix->nativeMatrix : nullptr));
}
Status Graphics::ResetTransform() {
    return SetStatus(GdipResetWorldTransform(nativeGraphics));
}
Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    return SetStatus(GdipTranslateWorldTransform(nativeGraphics, dx, dy, order));
}
// The order decides whether matrix applies before or after the current transform, as described at
// MatrixOrder.
Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
    return SetStatus(
        GdipMultiplyWorldTransform(nativeGraphics, matrix ? matrix->nativeMatrix : nullptr, order));
}

// The brush handle is taken out here, and a null brush becomes a null handle so that the flat call
// can answer with a status.
Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
    return SetStatus(
        GdipFillRectangleI(nativeGraphics, brush ? brush->nativeBrush : nullptr, x, y, width, height));
}
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    return SetStatus(
        GdipFillRectangle(nativeGraphics, brush ? brush->nativeBrush : nullptr, x, y, width, height));
}
// The field types pick the overload: INT fields lead to the integer fill, and the RectF form below
// leads to the REAL one.
Status Graphics::FillRectangle(const Brush* brush, const Rect& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::FillRectangle(const Brush* brush, const RectF& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}

} // namespace Gdiplus
