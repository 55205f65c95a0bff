// GDI+ drawing against plain cairo on the same work: anti-aliased one-pixel line segments, a
// full-HD gradient fill, flattening a long Bezier path and 20-character labels.
#include "platform/gdiplus/gdiplus.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Gdiplus;

// Each benchmark prepares its surface, tools and input once and times only the repeated work. The
// GDI+ and cairo halves of a pair read the same input from SegmentEnds, BezierPoints, Labels and
// LabelAt, so those helpers must stay deterministic for the times to compare. The GDI+ line and
// gradient runs take their pixel format from the benchmark argument, one run with straight and one
// with premultiplied alpha; cairo's ARGB32 is premultiplied.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kSegments = 10'000;
constexpr int kBeziers = 10'000;

// Short segments in every direction over the picture, the same for both sides.
std::vector<PointF> SegmentEnds() {
    std::vector<PointF> ends;
    ends.reserve(2 * kSegments);
    for (int i = 0; i < kSegments; ++i) {
        // Each segment is turned 0.618 of a full turn, about 222 degrees, from the one before, so
        // neighbours in the list never share a direction.
        const double a = i * 0.618 * 2 * M_PI;
        // Starts keep 20 pixels from the edges and segments are 15 long, so nothing is clipped.
        // For i = 100, x = 20 + 3700 % 1880 = 1840 and y = 20 + 5300 % 1040 = 120.
        const REAL x = static_cast<REAL>(20 + (i * 37) % (kWidth - 40)),
                   y = static_cast<REAL>(20 + (i * 53) % (kHeight - 40));
        ends.emplace_back(x, y);
        ends.emplace_back(x + static_cast<REAL>(15 * std::cos(a)), y + static_cast<REAL>(15 * std::sin(a)));
    }
    return ends;
}

// One start point, then three points per curve, 30,001 in all: the last point of a curve is the
// start of the next, as AddBeziers expects.
std::vector<PointF> BezierPoints() {
    std::vector<PointF> pts{{0, 500}};
    for (int i = 0; i < kBeziers; ++i) {
        const REAL x = static_cast<REAL>(i) * 0.19f;
        // The control points swing far from the line y = 500 so that the curves really bend: for i
        // = 0 they lie at y = 1400 and y = 0, while the end stays between 500 and 520.
        pts.emplace_back(x + 0.05f, 500 - 300.0f * ((i % 7) - 3));
        pts.emplace_back(x + 0.12f, 500 + 250.0f * ((i % 5) - 2));
        pts.emplace_back(x + 0.19f, 500 + 10.0f * (i % 3));
    }
    return pts;
}

void GdiplusAntiAliasedLines(benchmark::State& state) {
    const std::vector<PointF> ends = SegmentEnds();
    Bitmap target(kWidth, kHeight, static_cast<PixelFormat>(state.range(0)));
    Graphics g(&target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen(Color(0xFF204080), 1);
    for (auto _ : state)
        for (size_t i = 0; i < ends.size(); i += 2)
            g.DrawLine(&pen, ends[i], ends[i + 1]);
    // Makes the reported rate segments per second rather than passes over the whole list.
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(GdiplusAntiAliasedLines)
    ->Arg(PixelFormat32bppARGB)
    ->Arg(PixelFormat32bppPARGB)
    ->Unit(benchmark::kMillisecond);

void CairoAntiAliasedLines(benchmark::State& state) {
    const std::vector<PointF> ends = SegmentEnds();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    // Matches the GDI+ pen's 0x204080: 0.125, 0.25 and 0.5 of 255 are about 32, 64 and 128.
    cairo_set_source_rgb(cr, 0.125, 0.25, 0.5);
    cairo_set_line_width(cr, 1);
    for (auto _ : state)
        for (size_t i = 0; i < ends.size(); i += 2) {
            // GDI+ by default has pixel centres at whole coordinates, cairo at halves; the shift
            // puts both lines on the same pixels.
            cairo_move_to(cr, ends[i].X + 0.5, ends[i].Y + 0.5);
            cairo_line_to(cr, ends[i + 1].X + 0.5, ends[i + 1].Y + 0.5);
            // Stroking also clears the path, so each segment is a draw of its own, like one
            // DrawLine.
            cairo_stroke(cr);
        }
    state.SetItemsProcessed(state.iterations() * kSegments);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(CairoAntiAliasedLines)->Unit(benchmark::kMillisecond);

void GdiplusGradientFill(benchmark::State& state) {
    Bitmap target(kWidth, kHeight, static_cast<PixelFormat>(state.range(0)));
    Graphics g(&target);
    const RectF all(0, 0, kWidth, kHeight);
    LinearGradientBrush brush(all, Color(0xFFFF0000), Color(0xFF0000FF), LinearGradientModeForwardDiagonal);
    for (auto _ : state)
        g.FillRectangle(&brush, all);
}
BENCHMARK(GdiplusGradientFill)
    ->Arg(PixelFormat32bppARGB)
    ->Arg(PixelFormat32bppPARGB)
    ->Unit(benchmark::kMillisecond);

void CairoGradientFill(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, kWidth, kHeight);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 1);
    // Repeats like the GDI+ gradient brush, which tiles by default.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, p);
    for (auto _ : state) {
        // cairo_fill consumes the path, so the rectangle has to be added again in each iteration.
        cairo_rectangle(cr, 0, 0, kWidth, kHeight);
        cairo_fill(cr);
        cairo_surface_flush(surface);
    }
    // Drops only this function's reference; the context holds its own until it is destroyed.
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(CairoGradientFill)->Unit(benchmark::kMillisecond);

void GdiplusFlatten(benchmark::State& state) {
    const std::vector<PointF> pts = BezierPoints();
    GraphicsPath curves;
    curves.AddBeziers(pts.data(), static_cast<INT>(pts.size()));
    for (auto _ : state) {
        // Flatten changes the path in place, so each iteration needs a fresh copy with its curves
        // intact. The cloning and freeing are part of the measured time.
        std::unique_ptr<GraphicsPath> path(curves.Clone());
        path->Flatten(nullptr, FlatnessDefault);
        benchmark::DoNotOptimize(path->GetPointCount());
    }
}
BENCHMARK(GdiplusFlatten)->Unit(benchmark::kMillisecond);

void CairoFlatten(benchmark::State& state) {
    const std::vector<PointF> pts = BezierPoints();
    // Nothing is drawn here; one pixel is enough to get a context that can hold a path.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    // The same flatness as the GDI+ side, since a coarser one would give fewer lines and less
    // work.
    cairo_set_tolerance(cr, FlatnessDefault);
    for (auto _ : state) {
        cairo_new_path(cr);
        cairo_move_to(cr, pts[0].X, pts[0].Y);
        // Takes three points at a time after the start; the last round has i = 29,998 and reads up
        // to index 30,000.
        for (size_t i = 1; i + 2 < pts.size(); i += 3)
            cairo_curve_to(cr, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
        cairo_path_t* flat = cairo_copy_path_flat(cr);
        benchmark::DoNotOptimize(flat->num_data);
        cairo_path_destroy(flat);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(CairoFlatten)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

constexpr int kLabels = 1'000;
constexpr int kLabelLength = 20;

// Labels of 20 characters (no spaces, so each is one run of glyphs) over the picture.
std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (int i = 0; i < kLabels; ++i) {
        // Counting from 100000 keeps the number at six digits, so each text has 17 characters and
        // is padded with three more: "Node100000_wall_xqqq".
        std::string s = "Node" + std::to_string(100000 + i) + "_wall_x";
        s.resize(kLabelLength, 'q');
        labels.push_back(s);
    }
    return labels;
}

// Leaves 160 pixels to the right and 20 below for the text. For i = 50 it gives x = 1850 % 1760 =
// 90 and y = 2650 % 1060 = 530.
PointF LabelAt(int i) {
    return PointF(static_cast<REAL>((i * 37) % (kWidth - 160)), static_cast<REAL>((i * 53) % (kHeight - 20)));
}

void GdiplusLabels(benchmark::State& state) {
    std::vector<std::u16string> labels;
    // Widening character by character is enough because the labels are plain ASCII; it happens
    // before the timed loop.
    for (const std::string& s : Labels())
        labels.emplace_back(s.begin(), s.end());
    Bitmap target(kWidth, kHeight, PixelFormat32bppARGB);
    Graphics g(&target);
    g.SetTextRenderingHint(TextRenderingHintClearTypeGridFit);
    Font font(FontFamily::GenericSansSerif(), 12, FontStyleRegular, UnitPixel);
    SolidBrush brush(Color(0xFF000000));
    for (auto _ : state)
        for (int i = 0; i < kLabels; ++i)
            g.DrawString(labels[static_cast<size_t>(i)].c_str(), kLabelLength, &font, LabelAt(i), &brush);
    // Counts characters, not labels, so the rate is 20,000 items per pass.
    state.SetItemsProcessed(state.iterations() * kLabels * kLabelLength);
}
BENCHMARK(GdiplusLabels)->Unit(benchmark::kMillisecond);

void CairoLabels(benchmark::State& state) {
    const std::vector<std::string> labels = Labels();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (auto _ : state)
        for (int i = 0; i < kLabels; ++i) {
            const PointF at = LabelAt(i);
            // DrawString takes the top left corner of the text but cairo the baseline, so the
            // point moves down by the font size.
            cairo_move_to(cr, at.X, at.Y + 12);
            cairo_show_text(cr, labels[static_cast<size_t>(i)].c_str());
        }
    state.SetItemsProcessed(state.iterations() * kLabels * kLabelLength);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(CairoLabels)->Unit(benchmark::kMillisecond);

} // namespace
