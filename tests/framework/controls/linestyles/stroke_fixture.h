// A line style of a type with its definition filled, and a line-drawer sink that keeps every
// record it is given, in order.
#pragma once

#include "framework/controls/linestyles/pattern_stroke.h"

#include <vector>

// The same type goes into the style and into the call that fills its definition, so the two agree.
// The width is kept in the style alone: the definition is filled from the type without it.
inline LineStyle Style(int32_t type, float width) {
    LineStyle style;
    style.lineType = type;
    style.width = width;
    FillLineStyleDefinition(type, &style.definition);
    return style;
}

struct SinkRecord {
    enum Kind { kLine, kArcOutline, kFilledArc, kPolygonOutline, kFilledPolygon } kind;
    std::vector<Gdiplus::PointF> points; // line: both ends; arcs: start, centre; polygons: corners
    // Stays 0 for lines and polygons, which have no sweep; width is likewise 0 in the records of
    // the two filled kinds.
    float sweep = 0;
    float width = 0;
    uint32_t color = 0;
};

// Each call appends one record, so the index in records is the drawing order.
class RecordingSink : public ILineDrawerSink {
public:
    void Line(const Gdiplus::PointF& a, const Gdiplus::PointF& b, float width, uint32_t color) override {
        records.push_back({SinkRecord::kLine, {a, b}, 0, width, color});
    }
    void ArcOutline(const Gdiplus::PointF& start, const Gdiplus::PointF& centre, float sweep, float width,
                    uint32_t color) override {
        records.push_back({SinkRecord::kArcOutline, {start, centre}, sweep, width, color});
    }
    void FilledArc(const Gdiplus::PointF& start, const Gdiplus::PointF& centre, float sweep,
                   uint32_t color) override {
        records.push_back({SinkRecord::kFilledArc, {start, centre}, sweep, 0, color});
    }
    void PolygonOutline(const Gdiplus::PointF* points, int32_t count, float width, uint32_t color) override {
        // The range copies count corners into the record, so the caller's array may change or go
        // once the call returns.
        records.push_back({SinkRecord::kPolygonOutline, {points, points + count}, 0, width, color});
    }
    void FilledPolygon(const Gdiplus::PointF* points, int32_t count, uint32_t color) override {
        records.push_back({SinkRecord::kFilledPolygon, {points, points + count}, 0, 0, color});
    }

    std::vector<SinkRecord> records;
};
