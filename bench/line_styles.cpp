// Pattern stroking of a 10 000-vertex path with every line type at drawing scales 1, 50 and 500,
// into a sink and onto a graphics (the target is at least 1 million segments a second into the
// sink), the stroke list built per call against the cached one, and the 41
// previews of the line-type combo's drop-down (target: at most 30 ms for all of them). Items of the
// sink runs are the lines and markers emitted; the path segments walked are a rate beside them.
#include "api/wrappers/poly2d.h"
#include "framework/controls/dash_style_combo.h"
#include "framework/controls/linestyles/line_drawer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kVertices = 10000;

// A meandering open path in metres: 2 cm steps, so 20 mm on paper at 1:1, 0.4 mm at 1:50 and
// 0.04 mm at 1:500.
std::vector<D3DXVECTOR2> MeanderMetres() {
    std::vector<D3DXVECTOR2> points;
    points.reserve(kVertices);
    for (uint32_t i = 0; i < kVertices; ++i) {
        const float t = static_cast<float>(i);
        points.emplace_back(0.02f * t, 0.05f * std::sin(t * 0.1f));
    }
    return points;
}

LineStyle Style(int32_t type) {
    LineStyle style;
    style.lineType = type;
    style.width = 0.00035f;
    FillLineStyleDefinition(type, &style.definition);
    return style;
}

class CountingSink : public ILineDrawerSink {
public:
    int64_t records = 0;
    void Line(const Gdiplus::PointF&, const Gdiplus::PointF&, float, uint32_t) override { ++records; }
    void ArcOutline(const Gdiplus::PointF&, const Gdiplus::PointF&, float, float, uint32_t) override {
        ++records;
    }
    void FilledArc(const Gdiplus::PointF&, const Gdiplus::PointF&, float, uint32_t) override { ++records; }
    void PolygonOutline(const Gdiplus::PointF*, int32_t, float, uint32_t) override { ++records; }
    void FilledPolygon(const Gdiplus::PointF*, int32_t, uint32_t) override { ++records; }
};

void ScaleArgs(benchmark::internal::Benchmark* b) {
    for (int64_t scale : {1, 50, 500})
        for (int64_t type = 0; type < kLineTypeCount; ++type)
            b->Args({type, scale});
}

void BM_StrokeToSink(benchmark::State& state) {
    std::vector<D3DXVECTOR2> points = MeanderMetres();
    CPoly2D shape(points.data(), kVertices, false, false);
    const LineStyle style = Style(static_cast<int32_t>(state.range(0)));
    const auto scale = static_cast<float>(state.range(1));
    CLineDrawerEx drawer;
    CountingSink sink;
    for (auto _ : state)
        drawer.OutputShape(&sink, nullptr, style, scale, shape);
    // Items are the lines and markers emitted; path segments are counted beside them.
    state.SetItemsProcessed(sink.records);
    state.counters["path_segments"] = benchmark::Counter(
        static_cast<double>(state.iterations() * (kVertices - 1)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StrokeToSink)->Apply(ScaleArgs)->MinTime(0.05);

void BM_StrokeToGraphics(benchmark::State& state) {
    std::vector<D3DXVECTOR2> points = MeanderMetres();
    CPoly2D shape(points.data(), kVertices, false, false);
    const LineStyle style = Style(static_cast<int32_t>(state.range(0)));
    const auto scale = static_cast<float>(state.range(1));
    Gdiplus::Bitmap bitmap(1024, 256, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // The whole path across the bitmap.
    const float drawnLength = 0.02f * kVertices * 1000 / scale;
    graphics.ScaleTransform(1024 / drawnLength, 1024 / drawnLength);
    graphics.TranslateTransform(0, drawnLength / 8);
    CLineDrawerEx drawer;
    for (auto _ : state)
        drawer.DrawShape(&graphics, nullptr, style, scale, shape);
    state.SetItemsProcessed(state.iterations() * (kVertices - 1));
}
BENCHMARK(BM_StrokeToGraphics)->Apply(ScaleArgs)->MinTime(0.05);

// The stroke list of every type, built afresh and taken from the per-style cache.
void BM_BuildStrokeLists(benchmark::State& state) {
    std::vector<LineStyle> styles;
    for (int32_t type = 0; type < kLineTypeCount; ++type)
        styles.push_back(Style(type));
    std::vector<PatternStroke> strokes;
    for (auto _ : state) {
        for (const LineStyle& style : styles)
            BuildPatternStrokes(style, 50, strokes);
        benchmark::DoNotOptimize(strokes.data());
    }
    state.SetItemsProcessed(state.iterations() * kLineTypeCount);
}
BENCHMARK(BM_BuildStrokeLists);

void BM_CachedStrokeList(benchmark::State& state) {
    const LineStyle style = Style(26);
    for (auto _ : state)
        benchmark::DoNotOptimize(CachedPatternStrokes(style).data());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedStrokeList);

// The 41 items of the dropped-down list, each drawn as the combo draws it: 240 x 20 pixels.
void BM_DropDownPreviews(benchmark::State& state) {
    int32_t bound = 0;
    CDashStyleExtCB box(&bound, false);
    Gdiplus::Bitmap list(240, 20 * kLineTypeCount, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&list);
    for (auto _ : state) {
        for (int32_t type = 0; type < kLineTypeCount; ++type) {
            DRAWITEMSTRUCT item{};
            item.rcItem = RECT{0, 20 * type, 240, 20 * type + 20};
            box.DrawValue(&type, graphics, item.rcItem, 0xFF000000, 0xFFFFFFFF, item);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLineTypeCount);
}
BENCHMARK(BM_DropDownPreviews)->Unit(benchmark::kMillisecond);

} // namespace
