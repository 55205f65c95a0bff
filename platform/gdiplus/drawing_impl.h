// The native matrix, region and brush objects behind the flat interface.
#pragma once

#include "platform/gdiplus/image_impl.h"

#include <functional>
#include <memory>
#include <vector>

struct _cairo;

namespace Gdiplus {

struct GpMatrix {
    platform::gdiplus::detail::Affine value;
};

// A region: infinite, empty, a rectangle under a transform (the image of the rectangle is the
// region), the inside of a path (world points), or two regions combined.
struct GpRegion {
    enum class Kind { Empty, Rectangle, Infinite, Path, Combined };
    Kind kind = Kind::Infinite;
    RectF rect;
    platform::gdiplus::detail::Affine transform;
    std::vector<PointF> points;
    std::vector<BYTE> types;
    bool winding = false;
    CombineMode mode = CombineModeReplace;
    std::shared_ptr<const GpRegion> first, second; // never changed once shared
};

struct GpBrush {
    virtual ~GpBrush() = default;
    BrushType type = BrushTypeSolidColor;
    ARGB color = 0;
    // Texture brushes: a copy of the image's pixels, row by row.
    UINT width = 0;
    UINT height = 0;
    std::vector<ARGB> texels;
    WrapMode wrap = WrapModeTile;
    // Texture and gradient brushes: brush space to world space.
    platform::gdiplus::detail::Affine transform;
    // Linear gradients: the colours at the start and end of the gradient line, the rectangle it
    // spans (brush space) and how the colour varies across it.
    ARGB colors[2] = {};
    RectF rect;
    PointF start, end; // the gradient line in brush space
};

struct GpSolidFill : GpBrush {};
struct GpTexture : GpBrush {};
struct GpLineGradient : GpBrush {};

// Points and their types: a start, lines, Beziers (three points each) and the close flag on a
// figure's last point.
struct GpPath {
    std::vector<PointF> points;
    std::vector<BYTE> types;
    FillMode fillMode = FillModeAlternate;
    bool newFigure = true; // the next point starts a figure
};

// A saved graphics state: everything but the saved states themselves.
struct GpGraphicsState {
    UINT id = 0;
    GpGraphics settings;
};

struct GpPen {
    ARGB color = 0;
    REAL width = 1;
    Unit unit = UnitWorld;
    DashStyle dashStyle = DashStyleSolid;
    std::vector<REAL> dashPattern; // custom pattern, in pen widths
    REAL dashOffset = 0;           // in pen widths
    DashCap dashCap = DashCapFlat;
    LineCap startCap = LineCapFlat;
    LineCap endCap = LineCapFlat;
    LineJoin lineJoin = LineJoinMiter;
    REAL miterLimit = 10;
    PenAlignment alignment = PenAlignmentCenter;

    // A solid centred pen with flat or round ends: single segments are drawn by the layer's own
    // line stepper.
    bool Plain() const {
        const auto simple = [](LineCap c) { return c == LineCapFlat || c == LineCapRound; };
        return dashStyle == DashStyleSolid && simple(startCap) && simple(endCap) &&
               alignment == PenAlignmentCenter;
    }
};

} // namespace Gdiplus

namespace platform::gdiplus::detail {

// The dash pattern of the pen's style in pen widths; empty for solid pens.
std::vector<Gdiplus::REAL> DashPattern(const Gdiplus::GpPen& pen);

// Builds a path in world coordinates on a cairo context (its matrix is the world transform).
using PathBuilder = std::function<void(_cairo*)>;

// Fills the path with the brush; winding picks the non-zero rule over alternate.
Gdiplus::Status FillPath(Gdiplus::GpGraphics& g, const Gdiplus::GpBrush& brush, const PathBuilder& build,
                         bool winding);
// Strokes the path with the pen. closed: the path's figures are closed (inset pens stay inside).
Gdiplus::Status StrokePath(Gdiplus::GpGraphics& g, const Gdiplus::GpPen& pen, const PathBuilder& build,
                           bool closed);
// Path pieces in world coordinates: an elliptical arc of the rectangle (a pie adds the centre and
// closes), a polygon, a cardinal spline through the points.
void AddArc(_cairo* cr, double x, double y, double w, double h, double start, double sweep, bool pie);
void AddPolygon(_cairo* cr, const Gdiplus::PointF* points, INT count, bool close);
void AddCurve(_cairo* cr, const Gdiplus::PointF* points, INT count, double tension, bool closed);

// The Bezier points of an elliptical arc: a start and three points for each piece of up to an
// eighth of a turn.
std::vector<Gdiplus::PointF> ArcBeziers(double x, double y, double w, double h, double start, double sweep);
// The points of a cardinal spline as Beziers (a start and three points per segment).
std::vector<Gdiplus::PointF> CurveBeziers(const Gdiplus::PointF* points, INT count, double tension,
                                          bool closed);
// Adds a point list with types to a cairo path.
void AddPathPoints(_cairo* cr, const Gdiplus::PointF* points, const BYTE* types, size_t count);
// Replaces the Beziers of a path by lines whose points lie on the curve and whose chords stay
// within flatness of it.
void FlattenPath(Gdiplus::GpPath& path, double flatness);

// Paints the brush through an 8-bit coverage mask (stride bytes a row) whose top-left corner sits
// at (x, y) in world coordinates.
Gdiplus::Status FillCoverage(Gdiplus::GpGraphics& g, const Gdiplus::GpBrush& brush, const uint8_t* coverage,
                             int width, int height, int stride, double x, double y);

// The region under a matrix.
Gdiplus::GpRegion TransformedRegion(const Gdiplus::GpRegion& region, const Affine& m);
// Whether a point lies in the region.
bool RegionContains(const Gdiplus::GpRegion& region, double x, double y);
// The region's bounds (see region.cpp); false, with an empty rectangle, for an empty region.
bool RegionBounds(const Gdiplus::GpRegion& region, Gdiplus::RectF* out);

// Clear within the clip: the pixels in it take the colour.
Gdiplus::Status ClearClipped(Gdiplus::GpGraphics& g, Gdiplus::ARGB colour);

// Paints the image's active frame (source rectangle in pixels) into the destination
// parallelogram of the world rectangle, under any world transform.
Gdiplus::Status PaintImage(Gdiplus::GpGraphics& g, Gdiplus::GpImage& image, Gdiplus::RectF dst,
                           Gdiplus::RectF src);

} // namespace platform::gdiplus::detail

namespace Gdiplus::DllExports {
// Combines another region into the region (Replace takes the other one).
Gdiplus::Status CombineRegion(Gdiplus::GpRegion* region, Gdiplus::GpRegion other, Gdiplus::CombineMode mode);
} // namespace Gdiplus::DllExports
