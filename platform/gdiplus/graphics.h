// A GDI+ drawing surface: drawing images under any world transform, lines and shapes with styled
// pens, fills with solid, texture and gradient brushes.
#pragma once

#include "platform/gdiplus/drawing.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/text.h"

namespace Gdiplus {

class ImageAttributes;
class Graphics;

// A bitmap prepared for fast drawing onto a graphics: a copy of its pixels, premultiplied.
class CachedBitmap {
public:
    CachedBitmap(Bitmap* bitmap, Graphics* graphics);
    ~CachedBitmap();
    CachedBitmap(const CachedBitmap&) = delete;
    CachedBitmap& operator=(const CachedBitmap&) = delete;
    Status GetLastStatus() const;

private:
    GpCachedBitmap* nativeCachedBitmap = nullptr;
    mutable Status lastResult = Ok;

    friend class Graphics;
};

class Graphics {
public:
    // On a bitmap that is not indexed; otherwise the object holds no surface and reports why.
    explicit Graphics(Image* image);
    static Graphics* FromImage(Image* image);
    // Onto the pixels of a DC (a memory DC's bitmap, a window's surface) or of a window's DC:
    // drawing lands there at once, seen by GDI reads of the same DC.
    explicit Graphics(HDC hdc);
    explicit Graphics(HWND hwnd, BOOL icm = FALSE);
    static Graphics* FromHDC(HDC hdc);
    static Graphics* FromHWND(HWND hwnd, BOOL icm = FALSE);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status Flush(FlushIntention intention = FlushIntentionFlush);
    Status Clear(const Color& color);

    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const;
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const;
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const;
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const;
    Status SetCompositingQuality(CompositingQuality quality);
    CompositingQuality GetCompositingQuality() const;

    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, const Point& point);
    Status DrawImage(Image* image, const PointF& point);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const Rect& rect);
    Status DrawImage(Image* image, const RectF& rect);
    Status DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                     Unit srcUnit);
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                     Unit srcUnit);
    Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                     Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                     DrawImageAbort callback = nullptr, void* callbackData = nullptr);
    Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                     Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                     DrawImageAbort callback = nullptr, void* callbackData = nullptr);

    // The world transform maps drawing coordinates to pixels; Clear ignores it.
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);

    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status FillRectangle(const Brush* brush, const RectF& rect);

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b);
    Status DrawLines(const Pen* pen, const PointF* points, INT count);

    // Degrees, clockwise on the page.
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);

    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, const RectF& rect);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, const RectF& rect);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                   REAL sweepAngle);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                       FillMode fillMode = FillModeAlternate);
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status DrawBeziers(const Pen* pen, const PointF* points, INT count);
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
    // The clip: later transforms do not move it; GetClip answers in the current world units.
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status ExcludeClip(const RectF& rect);
    Status ExcludeClip(const Region* region);
    Status IntersectClip(const RectF& rect);
    Status ResetClip();
    Status GetClip(Region* region) const;
    Status GetClipBounds(RectF* rect) const;
    BOOL IsClipEmpty() const;
    // The transform, clip and modes; Restore drops the states saved after it too.
    GraphicsState Save() const;
    Status Restore(GraphicsState state);

    Status DrawCachedBitmap(CachedBitmap* cachedBitmap, INT x, INT y);
    // GDI drawing into the same bitmap: what GDI draws lands there at ReleaseHDC.
    HDC GetHDC();
    void ReleaseHDC(HDC hdc);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count,
                           FillMode fillMode = FillModeAlternate, REAL tension = 0.5f);

    // Between world and device (or page: the page unit is the pixel) coordinates.
    Status TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, PointF* points,
                           INT count) const;
    Status TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, Point* points,
                           INT count) const;

    // Every hint is accepted; ClearType and the anti-aliased hints render grey anti-aliased glyphs,
    // the single-bit hints aliased ones.
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const;
    // A layout rectangle of zero width or height does not wrap or clip in that direction; the
    // rectangle's corner is then the anchor the alignments refer to.
    Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* stringFormat, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const StringFormat* stringFormat, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const Brush* brush);
    // The box the laid-out lines take: across, their black box; down, their whole line cells.
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* stringFormat, RectF* boundingBox,
                         INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         const StringFormat* stringFormat, RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const;

    Status GetLastStatus() const;

private:
    Status SetStatus(Status status) const;
    static GpImage* NativeOf(Image* image) { return image ? image->nativeImage : nullptr; }

    GpGraphics* nativeGraphics = nullptr;
    mutable Status lastResult = Ok;

    friend class Bitmap;
    friend class Region;
    friend class CachedBitmap;
};

} // namespace Gdiplus
