// GDI+ matrices, regions and brushes. Like the image classes they never throw: a failed call
// returns its Status and keeps it as the object's last status.
#pragma once

#include "platform/gdiplus/flat.h"

namespace Gdiplus {

// Used here only through pointers and friend declarations, so incomplete types are enough.
// GraphicsPath is defined further down.
class Graphics;
class Image;
class GraphicsPath;

// An affine map of row vectors: x' = m11 * x + m21 * y + dx and y' = m12 * x + m22 * y + dy. The
// elements (2, 0, 0, 3, 10, 20) take the point (1, 1) to (12, 23).
class Matrix {
public:
    Matrix(); // the identity
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    ~Matrix();
    // A copy would leave two objects holding one native handle; Clone is the way to duplicate.
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    // The caller owns the new object and deletes it. The same goes for Clone in the other classes.
    Matrix* Clone() const;
    // m11, m12, m21, m22, dx, dy.
    Status GetElements(REAL* elements) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    // A REAL or BOOL result has no room for a Status, so a failure of such a query has to be
    // looked up with GetLastStatus.
    REAL OffsetX() const;
    REAL OffsetY() const;
    Status Reset();
    // Prepend: the given operation applies before this matrix; append: after it.
    Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    // The order matters: on a matrix that scales by 2, prepending a translation by (10, 0) takes
    // (1, 0) to (22, 0), while appending it gives (12, 0).
    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    // Degrees, clockwise on the page.
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    // A matrix that flattens the plane, such as Scale(0, 1), has no inverse; IsInvertible tells
    // beforehand.
    Status Invert();
    // Overwrites the points in place. The default count suits a pointer to a single PointF.
    Status TransformPoints(PointF* points, INT count = 1) const;
    BOOL IsIdentity() const;
    BOOL IsInvertible() const;
    Status GetLastStatus() const;

private:
    Status SetStatus(Status status) const;

    GpMatrix* nativeMatrix = nullptr;
    // Mutable so that const queries can record their outcome through SetStatus.
    mutable Status lastResult = Ok;

    // These classes take matrices as arguments and need the native handle, which has no public
    // accessor.
    friend class Graphics;
    friend class Region;
    friend class TextureBrush;
    friend class LinearGradientBrush;
    friend class GraphicsPath;
};

class Region {
public:
    // Because it starts infinite, a Union changes nothing and an Intersect cuts it down to its
    // argument. Call MakeEmpty first to build a region up from pieces.
    Region(); // infinite
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    explicit Region(const GraphicsPath* path);

    Region* Clone() const;
    Status MakeInfinite();
    Status MakeEmpty();
    Status Intersect(const RectF& rect);
    Status Intersect(const GraphicsPath* path);
    Status Intersect(const Region* region);
    Status Union(const RectF& rect);
    Status Union(const GraphicsPath* path);
    Status Union(const Region* region);
    Status Xor(const RectF& rect);
    Status Xor(const GraphicsPath* path);
    Status Xor(const Region* region);
    // Exclude keeps this region minus the argument, Complement the argument minus this region.
    // With this region spanning x 0 to 10 and the argument 5 to 15, Exclude leaves 0 to 5,
    // Complement 10 to 15, and Xor both.
    Status Exclude(const RectF& rect);
    Status Exclude(const GraphicsPath* path);
    Status Exclude(const Region* region);
    Status Complement(const RectF& rect);
    Status Complement(const GraphicsPath* path);
    Status Complement(const Region* region);
    BOOL IsEmpty(const Graphics* graphics) const;
    BOOL IsInfinite(const Graphics* graphics) const;
    Status Transform(const Matrix* matrix);
    Status GetBounds(RectF* rect, const Graphics* graphics) const;
    // The Graphics may be left out here; IsEmpty, IsInfinite and GetBounds have no default for it.
    BOOL IsVisible(const PointF& point, const Graphics* graphics = nullptr) const;
    BOOL IsVisible(REAL x, REAL y, const Graphics* graphics = nullptr) const;
    Status GetLastStatus() const;

private:
    // Wraps an existing native region with the status of the call that made it, instead of
    // creating a new one.
    explicit Region(GpRegion* region, Status status) : nativeRegion(region), lastResult(status) {}
    Status SetStatus(Status status) const;

    GpRegion* nativeRegion = nullptr;
    mutable Status lastResult = Ok;

    friend class Graphics;
};

// Keeps the native handle and status for every kind of brush. The protected constructor means only
// derived classes can be created.
class Brush {
public:
    // Virtual so that a brush can be deleted through a Brush pointer, which is what Clone returns.
    virtual ~Brush();
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    virtual Brush* Clone() const;
    BrushType GetType() const;
    Status GetLastStatus() const;

protected:
    Brush() = default;
    Status SetStatus(Status status) const;

    // Null until a derived class sets it. Since it lives in the base, Graphics reaches it for any
    // brush through its friendship with Brush alone.
    GpBrush* nativeBrush = nullptr;
    mutable Status lastResult = Ok;

    friend class Graphics;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color);
    Status GetColor(Color* color) const;

private:
    // Makes a wrapper without a native brush. Only the class itself and its friend Brush can use
    // it, and nativeBrush must then be filled in before the object is handed out.
    SolidBrush() = default;
    friend class Brush;
};

// Holds a copy of the image's current frame.
class TextureBrush : public Brush {
public:
    explicit TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const;
    // Texture space to world space.
    Status SetTransform(const Matrix* matrix);
    // Writes into a Matrix the caller supplies.
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();

private:
    TextureBrush() = default;
    friend class Brush;
};

// A gradient from one colour to another, repeating beyond its line or rectangle.
class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    // Writes two colours, start and end, so the array must have room for both.
    Status GetLinearColors(Color* colors) const;
    Status GetRectangle(RectF* rect) const;
    Status SetTransform(const Matrix* matrix);
    // Tile or one of the flip modes (which mirror every other period).
    Status SetWrapMode(WrapMode wrapMode);

private:
    LinearGradientBrush() = default;
    friend class Brush;
};

// A pen: colour, width (world units), dashes, caps, joins and alignment.
class Pen {
public:
    // Each pen starts with a solid colour; the width defaults to 1.
    explicit Pen(const Color& color, REAL width = 1.0f);
    ~Pen();
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    REAL GetWidth() const;
    Status SetWidth(REAL width);
    Status SetStartCap(LineCap startCap);
    LineCap GetStartCap() const;
    Status SetEndCap(LineCap endCap);
    LineCap GetEndCap() const;
    Status SetDashCap(DashCap dashCap);
    DashCap GetDashCap() const;
    // Sets both line caps and the dash cap in one call.
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    Status SetLineJoin(LineJoin lineJoin);
    LineJoin GetLineJoin() const;
    // Limits the ratio of miter length to pen width. The ratio grows as the corner sharpens: about
    // 1.41 at 90 degrees, 2 at 60.
    Status SetMiterLimit(REAL miterLimit);
    REAL GetMiterLimit() const;
    Status SetAlignment(PenAlignment penAlignment);
    PenAlignment GetAlignment() const;
    Status SetDashStyle(DashStyle dashStyle);
    DashStyle GetDashStyle() const;
    // Dash and gap lengths in pen widths; setting one makes the style custom.
    Status SetDashPattern(const REAL* dashArray, INT count);
    // Ask for the count first to size the array for GetDashPattern. The pattern {3, 1} on a pen of
    // width 2 means dashes of 6 and gaps of 2.
    INT GetDashPatternCount() const;
    Status GetDashPattern(REAL* dashArray, INT count) const;
    Status SetDashOffset(REAL dashOffset);
    REAL GetDashOffset() const;
    Status GetLastStatus() const;

private:
    Status SetStatus(Status status) const;

    GpPen* nativePen = nullptr;
    mutable Status lastResult = Ok;

    friend class Graphics;
    friend class GraphicsPath;
};

// Figures of lines and Beziers with their point types (start 0, line 1, Bezier 3, close 0x80).
class GraphicsPath {
public:
    // The mode decides what overlapping figures enclose: with one rectangle inside another,
    // alternate leaves the inner one as a hole, while winding fills it if both run the same way.
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    ~GraphicsPath();
    GraphicsPath(const GraphicsPath&) = delete;
    GraphicsPath& operator=(const GraphicsPath&) = delete;

    GraphicsPath* Clone() const;
    Status Reset();
    FillMode GetFillMode() const;
    Status SetFillMode(FillMode fillMode);
    // Begins a new figure and leaves the current one open; CloseFigure joins the current one back
    // to its start.
    Status StartFigure();
    Status CloseFigure();
    // While a figure is open, a new segment is joined to its last point by a line. Call
    // StartFigure first to keep them apart.
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& a, const PointF& b);
    Status AddLines(const PointF* points, INT count);
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    // The first curve takes 4 points and each further one 3 more, starting where the last ended:
    // 4, 7, 10 and so on.
    Status AddBeziers(const PointF* points, INT count);
    // Passes through all the points. Tension 0 gives straight lines, and larger values give
    // rounder bends.
    Status AddCurve(const PointF* points, INT count, REAL tension = 0.5f);
    Status AddClosedCurve(const PointF* points, INT count, REAL tension = 0.5f);
    // The rectangle bounds the whole ellipse the arc is cut from. Angles are in degrees, clockwise
    // from the x axis.
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const RectF& rect);
    Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddRectangle(const RectF& rect);
    Status AddPolygon(const PointF* points, INT count);
    Status Transform(const Matrix* matrix);
    // Replaces curves by lines within flatness of them, after the matrix (none: as they are).
    Status Flatten(const Matrix* matrix = nullptr, REAL flatness = FlatnessDefault);
    // Sizes the arrays for GetPathPoints and GetPathTypes, which run in parallel: type i belongs
    // to point i.
    INT GetPointCount() const;
    Status GetPathPoints(PointF* points, INT count) const;
    Status GetPathTypes(BYTE* types, INT count) const;
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetLastStatus() const;

private:
    // Takes over an existing native path. It has no status argument, unlike the private
    // constructor of Region, so lastResult starts as Ok.
    explicit GraphicsPath(GpPath* path) : nativePath(path) {}
    Status SetStatus(Status status) const;

    GpPath* nativePath = nullptr;
    mutable Status lastResult = Ok;

    friend class Graphics;
    friend class Region;
};

} // namespace Gdiplus
