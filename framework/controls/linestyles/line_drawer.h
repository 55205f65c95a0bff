// The line-style drawers: 2D geometry in metres drawn on paper in millimetres at a drawing scale
// with a line style. CLineDrawer draws with a plain GDI+ pen; CLineDrawerEx strokes the pattern
// itself wherever a plain pen cannot show it and can send the result to a sink; CSketchyDrawer is
// the drawer CLineDrawer hands active sketch parameters to.
#pragma once

#include "framework/controls/linestyles/line_pattern.h"
#include "framework/controls/linestyles/pattern_stroke.h"
#include "platform/d3dx9/d3dx9math.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>

class CPoly2DBase;
class ContourShape;
struct PolygonWithHoles;
namespace qornvis {
class CQVPolHolList;
}
namespace persistence::util {
class EllipticArc;
}

// (x, y) x 1000 / scale, or unchanged for a scale of 0.
Gdiplus::PointF MakeScaledPoint(const D3DXVECTOR2& point, float scale);

class CLineDrawer {
public:
    CLineDrawer() = default;
    virtual ~CLineDrawer() = default;
    CLineDrawer(const CLineDrawer&) = delete;
    CLineDrawer& operator=(const CLineDrawer&) = delete;

    virtual LONG AddRef() { return ++refCount_; }
    // Deletes the drawer when the count was 1.
    virtual LONG Release();
    virtual void DeleteThis() { delete this; }

    // Each drawing operation returns the last GDI+ status.
    virtual Gdiplus::Status DrawBezier(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                       const LineStyle& style, float scale, const D3DXVECTOR2 (&points)[4],
                                       bool closeToFirst);
    virtual Gdiplus::Status DrawContour(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                        const LineStyle& style, float scale, const ContourShape& contour);
    virtual Gdiplus::Status DrawShape(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                      const LineStyle& style, float scale, const CPoly2DBase& shape);
    // The points as an open shape, not copied.
    virtual Gdiplus::Status DrawPoints(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                       const LineStyle& style, float scale, const D3DXVECTOR2* points,
                                       uint32_t count);
    virtual Gdiplus::Status DrawPath(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                     const LineStyle& style, float scale, const Gdiplus::GraphicsPath& path);
    // The line, extended at the flagged ends to the bounds of the region; nothing when the
    // extended line misses them, the plain line when the bounds cannot be read.
    virtual Gdiplus::Status DrawExtendedLine(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                             const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                             const D3DXVECTOR2& second, const Gdiplus::Region* region,
                                             bool extendBefore, bool extendBeyond);
    virtual Gdiplus::Status DrawSegment(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                        const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                        const D3DXVECTOR2& second);
    // One element of a polygon list: the outline and the holes, each closed, with the style's pen.
    virtual Gdiplus::Status DrawPolygonWithHoles(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                                 const LineStyle& style, float scale,
                                                 const PolygonWithHoles& polygon);
    virtual Gdiplus::Status DrawPolygonList(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                            const LineStyle& style, float scale,
                                            const qornvis::CQVPolHolList& list);
    virtual Gdiplus::Status DrawArc(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                    const LineStyle& style, float scale,
                                    const persistence::util::EllipticArc& arc);
    // GDI+ dash style = the line type below 5, else solid; caps (dash cap flat), join, alignment.
    virtual void ApplyStyleToPen(Gdiplus::Pen* pen, const LineStyle& style, float scale);

protected:
    LONG refCount_ = 0;
    BYTE mode_ = 0; // 1 while the graphics antialiases (written by CLineDrawerEx)
};

class CLineDrawerEx : public CLineDrawer {
public:
    Gdiplus::Status DrawBezier(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                               const LineStyle& style, float scale, const D3DXVECTOR2 (&points)[4],
                               bool closeToFirst) override;
    Gdiplus::Status DrawContour(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                const LineStyle& style, float scale, const ContourShape& contour) override;
    Gdiplus::Status DrawShape(Gdiplus::Graphics* graphics, const SketchParams* sketch, const LineStyle& style,
                              float scale, const CPoly2DBase& shape) override;
    Gdiplus::Status DrawPath(Gdiplus::Graphics* graphics, const SketchParams* sketch, const LineStyle& style,
                             float scale, const Gdiplus::GraphicsPath& path) override;
    Gdiplus::Status DrawExtendedLine(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                     const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                     const D3DXVECTOR2& second, const Gdiplus::Region* region,
                                     bool extendBefore, bool extendBeyond) override;
    Gdiplus::Status DrawSegment(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                const D3DXVECTOR2& second) override;
    Gdiplus::Status DrawPolygonWithHoles(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                         const LineStyle& style, float scale,
                                         const PolygonWithHoles& polygon) override;
    Gdiplus::Status DrawPolygonList(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                    const LineStyle& style, float scale,
                                    const qornvis::CQVPolHolList& list) override;
    Gdiplus::Status DrawArc(Gdiplus::Graphics* graphics, const SketchParams* sketch, const LineStyle& style,
                            float scale, const persistence::util::EllipticArc& arc) override;
    // The plain rules, then the custom dash array for types 1 to 8 drawn without antialiasing with
    // a single pen; solid in every other case, as the pattern is then stroked.
    void ApplyStyleToPen(Gdiplus::Pen* pen, const LineStyle& style, float scale) override;

    // The output operations always stroke the pattern into the sink.
    virtual Gdiplus::Status OutputBezier(ILineDrawerSink* sink, const SketchParams* sketch,
                                         const LineStyle& style, float scale, const D3DXVECTOR2 (&points)[4],
                                         bool closeToFirst);
    virtual Gdiplus::Status OutputShape(ILineDrawerSink* sink, const SketchParams* sketch,
                                        const LineStyle& style, float scale, const CPoly2DBase& shape);
    virtual Gdiplus::Status OutputPath(ILineDrawerSink* sink, const SketchParams* sketch,
                                       const LineStyle& style, float scale,
                                       const Gdiplus::GraphicsPath& path);
    virtual Gdiplus::Status OutputLine(ILineDrawerSink* sink, const SketchParams* sketch,
                                       const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                       const D3DXVECTOR2& second);
    virtual Gdiplus::Status OutputSegmentCoords(ILineDrawerSink* sink, const SketchParams* sketch,
                                                const LineStyle& style, float scale, float x1, float y1,
                                                float x2, float y2);
    virtual Gdiplus::Status OutputSegment(ILineDrawerSink* sink, const SketchParams* sketch,
                                          const LineStyle& style, float scale, const D3DXVECTOR2& first,
                                          const D3DXVECTOR2& second);
    virtual Gdiplus::Status DrawSegmentCoords(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                              const LineStyle& style, float scale, float x1, float y1,
                                              float x2, float y2);
    virtual Gdiplus::Status OutputPolygonWithHoles(ILineDrawerSink* sink, const SketchParams* sketch,
                                                   const LineStyle& style, float scale,
                                                   const PolygonWithHoles& polygon);
    virtual Gdiplus::Status OutputPolygonList(ILineDrawerSink* sink, const SketchParams* sketch,
                                              const LineStyle& style, float scale,
                                              const qornvis::CQVPolHolList& list);
    virtual Gdiplus::Status OutputArc(ILineDrawerSink* sink, const SketchParams* sketch,
                                      const LineStyle& style, float scale,
                                      const persistence::util::EllipticArc& arc);

    // Whether the style is stroked here rather than drawn with a plain pen; rewrites the mode byte
    // from the graphics' smoothing mode (except for line type 0 without sketch parameters).
    bool UsesPatternStroking(const Gdiplus::Graphics* graphics, const SketchParams* sketch,
                             const LineStyle& style);
    BYTE GetMode() const { return mode_; }

protected:
    Gdiplus::Status StrokePathToGraphics(Gdiplus::Graphics* graphics, const SketchParams* sketch,
                                         const LineStyle& style, float scale,
                                         const Gdiplus::GraphicsPath& path);
    Gdiplus::Status StrokePathToSink(ILineDrawerSink* sink, const SketchParams* sketch,
                                     const LineStyle& style, float scale, const Gdiplus::GraphicsPath& path);
};

// Behaves exactly as CLineDrawerEx.
class CSketchyDrawer : public CLineDrawerEx {
public:
    ~CSketchyDrawer() override = default;
};
