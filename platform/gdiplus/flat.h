// The flat GDI+ interface (imaging, codecs, image drawing, matrices, world transforms, rectangle
// regions, solid and texture brushes). Every image is a bitmap here.
#pragma once

#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/types.h"

namespace Gdiplus {

struct GpImage;
struct GpBitmap;
struct GpGraphics;
struct GpImageAttributes;
struct GpMatrix;
struct GpRegion;
struct GpBrush;
struct GpSolidFill;
struct GpTexture;
struct GpPen;
struct GpLineGradient;
struct GpPath;
struct GpCachedBitmap;
using GpPointF = PointF;

Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

namespace DllExports {

// --- Creation and disposal
GpStatus WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus WINAPI GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
GpStatus WINAPI GdipLoadImageFromStreamICM(IStream* stream, GpImage** image);
GpStatus WINAPI GdipLoadImageFromFileICM(const WCHAR* filename, GpImage** image);
GpStatus WINAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromFileICM(const WCHAR* filename, GpBitmap** bitmap);
// With a null scan0 the bitmap owns zeroed memory; otherwise it uses the caller's pixels in place.
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                          GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap);
// 32bppARGB: the icon's own alpha when it has one, otherwise opaque where the AND mask is clear.
GpStatus WINAPI GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap);
// A 32-bit top-down DIB section of the image composited over the background colour.
GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background);
GpStatus WINAPI GdipCloneImage(GpImage* image, GpImage** cloneImage);
GpStatus WINAPI GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format,
                                    GpBitmap* srcBitmap, GpBitmap** dstBitmap);
GpStatus WINAPI GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format,
                                     GpBitmap* srcBitmap, GpBitmap** dstBitmap);
GpStatus WINAPI GdipDisposeImage(GpImage* image);
GpStatus WINAPI GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight, GpImage** thumbImage,
                                      GetThumbnailImageAbort callback, void* callbackData);

// --- Encoding
GpStatus WINAPI GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                                    const EncoderParameters* encoderParams);
GpStatus WINAPI GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                                      const EncoderParameters* encoderParams);

// --- Queries
GpStatus WINAPI GdipGetImageType(GpImage* image, ImageType* type);
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus WINAPI GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
GpStatus WINAPI GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit);
GpStatus WINAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution);
GpStatus WINAPI GdipGetImageVerticalResolution(GpImage* image, REAL* resolution);
GpStatus WINAPI GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi);
GpStatus WINAPI GdipGetImageFlags(GpImage* image, UINT* flags);
GpStatus WINAPI GdipGetImageRawFormat(GpImage* image, GUID* format);
GpStatus WINAPI GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
GpStatus WINAPI GdipGetImagePaletteSize(GpImage* image, INT* size);
GpStatus WINAPI GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size);
GpStatus WINAPI GdipSetImagePalette(GpImage* image, const ColorPalette* palette);
GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType rfType);

// --- Frames and properties
GpStatus WINAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count);
GpStatus WINAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count);
GpStatus WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count);
GpStatus WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex);
GpStatus WINAPI GdipGetPropertyCount(GpImage* image, UINT* numOfProperty);
GpStatus WINAPI GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list);
GpStatus WINAPI GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size);
GpStatus WINAPI GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize, PropertyItem* buffer);

// --- Pixels
GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                                   BitmapData* lockedBitmapData);
GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);
GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);

// --- Codec lists: the records are followed in the same buffer by their strings and signatures.
GpStatus WINAPI GdipGetImageDecodersSize(UINT* numDecoders, UINT* size);
GpStatus WINAPI GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders);
GpStatus WINAPI GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
GpStatus WINAPI GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

// --- Graphics on an image
GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus WINAPI GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics);
GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
GpStatus WINAPI GdipFlush(GpGraphics* graphics, GpFlushIntention intention);
GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
GpStatus WINAPI GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode);
GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus WINAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
GpStatus WINAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode);
GpStatus WINAPI GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode);
GpStatus WINAPI GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode);
GpStatus WINAPI GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality);
GpStatus WINAPI GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* quality);
GpStatus WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
GpStatus WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                  REAL height);
GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
// Source rectangles are in pixels (UnitPixel); image attributes are not supported yet (null).
GpStatus WINAPI GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty,
                                      REAL dstwidth, REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth,
                                      REAL srcheight, GpUnit srcUnit,
                                      const GpImageAttributes* imageAttributes, DrawImageAbort callback,
                                      void* callbackData);
GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                                       INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                       GpUnit srcUnit, const GpImageAttributes* imageAttributes,
                                       DrawImageAbort callback, void* callbackData);

// World transforms apply to image drawing and fills, not to Clear. Images drawn under a transform
// with rotation or shear give NotImplemented.
GpStatus WINAPI GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus WINAPI GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus WINAPI GdipResetWorldTransform(GpGraphics* graphics);
GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order);
GpStatus WINAPI GdipMultiplyWorldTransform(GpGraphics* graphics, GpMatrix* matrix, GpMatrixOrder order);
// Degrees, clockwise on the page.
GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order);
GpStatus WINAPI GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order);
// Pixels whose sample point lies in the transformed rectangle (no anti-aliasing), composited
// with the graphics' compositing mode.
GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                  REAL height);
GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);

// --- Matrices (m11, m12, m21, m22, dx, dy; points are row vectors)
GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix);
GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                                  GpMatrix** matrix);
GpStatus WINAPI GdipCloneMatrix(GpMatrix* matrix, GpMatrix** cloneMatrix);
GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix);
GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx,
                                      REAL dy);
GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut);
GpStatus WINAPI GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, GpMatrixOrder order);
GpStatus WINAPI GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY, GpMatrixOrder order);
GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order);
// InvalidParameter (the matrix unchanged) when it is not invertible.
GpStatus WINAPI GdipInvertMatrix(GpMatrix* matrix);
GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order);
GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* pts, INT count);
GpStatus WINAPI GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result);
GpStatus WINAPI GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result);

// --- Regions: infinite, empty, rectangles (sizes of 0 or less make an empty one), paths and their
// combinations. Bounds are exact for axis-aligned rectangles and enclose paths.
GpStatus WINAPI GdipCreateRegion(GpRegion** region);
GpStatus WINAPI GdipCreateRegionRect(const GpRectF* rect, GpRegion** region);
GpStatus WINAPI GdipCreateRegionRectI(const GpRect* rect, GpRegion** region);
GpStatus WINAPI GdipCloneRegion(GpRegion* region, GpRegion** cloneRegion);
GpStatus WINAPI GdipDeleteRegion(GpRegion* region);
GpStatus WINAPI GdipCreateRegionPath(GpPath* path, GpRegion** region);
GpStatus WINAPI GdipSetInfinite(GpRegion* region);
GpStatus WINAPI GdipSetEmpty(GpRegion* region);
GpStatus WINAPI GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, CombineMode mode);
GpStatus WINAPI GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode mode);
GpStatus WINAPI GdipCombineRegionRegion(GpRegion* region, GpRegion* other, CombineMode mode);
GpStatus WINAPI GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipTransformRegion(GpRegion* region, GpMatrix* matrix);
// In world units; the graphics is not needed and may be null.
GpStatus WINAPI GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect);
GpStatus WINAPI GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics,
                                         BOOL* result);

// --- Brushes. A texture brush holds a copy of the image's active frame, sampled at the nearest
// pixel of the world position.
GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus WINAPI GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture);
GpStatus WINAPI GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapMode);
GpStatus WINAPI GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapMode);
// Linear gradients from color1 to color2 between two points or across a rectangle; they repeat
// (or mirror) beyond it and cannot be clamped.
GpStatus WINAPI GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2,
                                    GpWrapMode wrapMode, GpLineGradient** lineGradient);
GpStatus WINAPI GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2,
                                            LinearGradientMode mode, GpWrapMode wrapMode,
                                            GpLineGradient** lineGradient);
GpStatus WINAPI GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode);
GpStatus WINAPI GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
GpStatus WINAPI GdipGetLineRect(GpLineGradient* brush, GpRectF* rect);
// Texture and gradient brushes map brush space to world space through their transform.
GpStatus WINAPI GdipSetBrushTransform(GpBrush* brush, const GpMatrix* matrix);
GpStatus WINAPI GdipGetBrushTransform(GpBrush* brush, GpMatrix* matrix);
GpStatus WINAPI GdipResetBrushTransform(GpBrush* brush);
GpStatus WINAPI GdipGetBrushType(GpBrush* brush, GpBrushType* type);
GpStatus WINAPI GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush);
GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);

// --- Pens and lines: a solid pen of a colour and a width in world units; lines are drawn with flat
// ends, covering the pixels whose centres lie within half the width of the segment (anti-aliased
// at that edge under the anti-aliasing smoothing modes).
GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus WINAPI GdipDeletePen(GpPen* pen);
GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus WINAPI GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus WINAPI GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus WINAPI GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus WINAPI GdipSetPenStartCap(GpPen* pen, GpLineCap startCap);
GpStatus WINAPI GdipGetPenStartCap(GpPen* pen, GpLineCap* startCap);
GpStatus WINAPI GdipSetPenEndCap(GpPen* pen, GpLineCap endCap);
GpStatus WINAPI GdipGetPenEndCap(GpPen* pen, GpLineCap* endCap);
GpStatus WINAPI GdipSetPenDashCap197819(GpPen* pen, GpDashCap dashCap);
GpStatus WINAPI GdipGetPenDashCap197819(GpPen* pen, GpDashCap* dashCap);
GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap, GpDashCap dashCap);
GpStatus WINAPI GdipSetPenLineJoin(GpPen* pen, GpLineJoin lineJoin);
GpStatus WINAPI GdipGetPenLineJoin(GpPen* pen, GpLineJoin* lineJoin);
GpStatus WINAPI GdipSetPenMiterLimit(GpPen* pen, REAL miterLimit);
GpStatus WINAPI GdipGetPenMiterLimit(GpPen* pen, REAL* miterLimit);
// The pen's alignment: centred on the outline or inside closed figures.
GpStatus WINAPI GdipSetPenMode(GpPen* pen, GpPenAlignment penMode);
GpStatus WINAPI GdipGetPenMode(GpPen* pen, GpPenAlignment* penMode);
GpStatus WINAPI GdipSetPenDashOffset(GpPen* pen, REAL offset);
GpStatus WINAPI GdipGetPenDashOffset(GpPen* pen, REAL* offset);
GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashStyle);
GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashStyle);
GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const REAL* dash, INT count);
GpStatus WINAPI GdipGetPenDashCount(GpPen* pen, INT* count);
GpStatus WINAPI GdipGetPenDashArray(GpPen* pen, REAL* dash, INT count);
GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);

// --- Shapes (angles in degrees, clockwise; cardinal splines with a tension, 0.5 by default)
GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                REAL height);
GpStatus WINAPI GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                            REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                            REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height,
                            REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus WINAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                                GpFillMode fillMode);
GpStatus WINAPI GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                               REAL y3, REAL x4, REAL y4);
// 1 + 3n points: a start and n segments of two control points and an end.
GpStatus WINAPI GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus WINAPI GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count,
                               REAL tension);
GpStatus WINAPI GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count,
                                     REAL tension);
GpStatus WINAPI GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                                     REAL tension, GpFillMode fillMode);
GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);

// --- Cached bitmaps: a premultiplied copy drawn 1:1; the world transform may only translate
// (WrongState otherwise).
GpStatus WINAPI GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics, GpCachedBitmap** cachedBitmap);
GpStatus WINAPI GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap);
GpStatus WINAPI GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, INT x, INT y);

// --- GDI on the same pixels: a memory DC over a copy of the image, written back (the pixels GDI
// changed, opaque) by GdipReleaseDC. One DC at a time (ObjectBusy otherwise).
GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* hdc);
GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC hdc);

// --- Clipping (kept in device coordinates) and saved states
GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                                CombineMode mode);
GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode);
GpStatus WINAPI GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode);
GpStatus WINAPI GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode);
GpStatus WINAPI GdipResetClip(GpGraphics* graphics);
GpStatus WINAPI GdipGetClip(GpGraphics* graphics, GpRegion* region);
GpStatus WINAPI GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect);
GpStatus WINAPI GdipIsClipEmpty(GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
GpStatus WINAPI GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);

// --- Paths: points with types (start 0, line 1, Bezier 3, close flag 0x80)
GpStatus WINAPI GdipCreatePath(GpFillMode fillMode, GpPath** path);
GpStatus WINAPI GdipClonePath(GpPath* path, GpPath** clonePath);
GpStatus WINAPI GdipDeletePath(GpPath* path);
GpStatus WINAPI GdipResetPath(GpPath* path);
GpStatus WINAPI GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode);
GpStatus WINAPI GdipSetPathFillMode(GpPath* path, GpFillMode fillMode);
GpStatus WINAPI GdipStartPathFigure(GpPath* path);
GpStatus WINAPI GdipClosePathFigure(GpPath* path);
GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count);
GpStatus WINAPI GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                                  REAL y4);
GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count);
GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                               REAL sweepAngle);
GpStatus WINAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                               REAL sweepAngle);
GpStatus WINAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count);
GpStatus WINAPI GdipAddPathCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension);
GpStatus WINAPI GdipAddPathClosedCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension);
GpStatus WINAPI GdipTransformPath(GpPath* path, GpMatrix* matrix);
GpStatus WINAPI GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness);
GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count);
GpStatus WINAPI GdipGetPathPoints(GpPath* path, GpPointF* points, INT count);
GpStatus WINAPI GdipGetPathTypes(GpPath* path, BYTE* types, INT count);
GpStatus WINAPI GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix,
                                       const GpPen* pen);

} // namespace DllExports

using namespace DllExports;

} // namespace Gdiplus
