// Pattern stroking: a line style's stroke list repeated period after period along a GDI+ path,
// with mitred offsets around corners, markers, sub-pens and the repeatable end jitter of the
// hand-drawn types, drawn on a graphics, sent to a sink, or both.
#pragma once

#include "framework/controls/linestyles/line_pattern.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <vector>

// Receives what pattern stroking draws, in drawing units; colours are ARGB, sweeps radians.
class ILineDrawerSink {
public:
    virtual void Line(const Gdiplus::PointF& first, const Gdiplus::PointF& second, float width,
                      uint32_t color) = 0;
    virtual void ArcOutline(const Gdiplus::PointF& start, const Gdiplus::PointF& centre, float sweep,
                            float width, uint32_t color) = 0;
    virtual void FilledArc(const Gdiplus::PointF& start, const Gdiplus::PointF& centre, float sweep,
                           uint32_t color) = 0;
    virtual void PolygonOutline(const Gdiplus::PointF* points, int32_t count, float width,
                                uint32_t color) = 0;
    virtual void FilledPolygon(const Gdiplus::PointF* points, int32_t count, uint32_t color) = 0;

protected:
    ~ILineDrawerSink() = default;
};

// The hand-drawn look requested by the caller. Active when either flag is set.
struct SketchParams {
    BYTE sketch = 0;
    BYTE active = 0;
    float jitter = 0; // the sketch type's p0
    float period = 0; // metres
    float width = 0;  // metres
    BYTE keepWidth = 1;
    BYTE keepColor = 1;
    float overrideWidth = 0; // metres
    uint32_t overrideColor = 0xFF000000;

    bool IsActive() const { return sketch != 0 || active != 0; }
};

// A segment longer than this (drawing units) is drawn with the plain pen.
constexpr double kLongestPatternSegment = 100000.0;

// Strokes the path with the style's pattern. The pen is the caller's (its width and colour may be
// changed by sketch overrides; a hairline's width is given back). Returns the pen's last status.
Gdiplus::Status StrokePathWithPattern(Gdiplus::Graphics* graphics, ILineDrawerSink* sink,
                                      const SketchParams* sketch, const LineStyle& style, Gdiplus::Pen* pen,
                                      float scale, const Gdiplus::GraphicsPath* path);

// The style's stroke list, built once per distinct style and thread and kept for the next call.
const std::vector<PatternStroke>& CachedPatternStrokes(const LineStyle& style);
