// Shapes, styled pens, gradients and turned images, drawn with cairo.
//
// Each call works on the bounding box of what it draws: those pixels are decoded from the frame's
// own format into a premultiplied cairo surface, drawn, and encoded back, so every pixel format
// that Graphics accepts draws alike. The cairo surface is shifted so that, without the half-pixel
// offset modes, a pixel's sample point is its corner at whole world coordinates (as the layer's
// rectangle fills and lines sample), and its centre with them. Smoothing modes other than the
// anti-aliasing ones draw aliased.
//
// Pens: the width is in world units (at least one device pixel); dash patterns are in pen widths
// and end in the dash cap; start and end caps, anchors included, are filled shapes added at the
// open ends of each figure, centred on the end point and sized by the pen width; inset pens
// stroke twice the width clipped to the inside of closed figures.
#include "platform/base/entry_guard.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/pixels.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace platform::gdiplus::detail {

using namespace Gdiplus;

namespace {

cairo_matrix_t ToCairo(const Affine& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
    return c;
}

bool Smooth(const GpGraphics& g) {
    return g.smoothing == SmoothingModeAntiAlias || g.smoothing == SmoothingModeHighQuality ||
           g.smoothing == SmoothingModeAntiAlias8x8;
}

// Where world (= device) coordinate 0 lies in cairo's pixel grid.
double GridShift(const GpGraphics& g) {
    return (g.pixelOffset == PixelOffsetModeHalf || g.pixelOffset == PixelOffsetModeHighQuality) ? 0.0 : 0.5;
}

struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void Add(double x, double y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
};

// The device box of a user-space box under the world transform.
Box DeviceBox(const Affine& m, double ux0, double uy0, double ux1, double uy1) {
    Box b;
    for (const double x : {ux0, ux1})
        for (const double y : {uy0, uy1}) {
            const PointF p = Apply(m, x, y);
            b.Add(p.X, p.Y);
        }
    return b;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct PathDeleter {
    void operator()(cairo_path_t* p) const { cairo_path_destroy(p); }
};
using PathPtr = std::unique_ptr<cairo_path_t, PathDeleter>;
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// A context for measuring: no pixels.
ContextPtr Scratch(const Affine& world) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    ContextPtr cr(cairo_create(surface.get()));
    const cairo_matrix_t m = ToCairo(world);
    cairo_set_matrix(cr.get(), &m);
    return cr;
}

// Paints the region (device coordinates) into an A8 surface, aliased, with cairo's operators
// standing for the combinations.
void PaintRegion(cairo_t* cr, const GpRegion& r) {
    switch (r.kind) {
    case GpRegion::Kind::Empty:
        return;
    case GpRegion::Kind::Infinite:
        cairo_paint(cr);
        return;
    case GpRegion::Kind::Rectangle: {
        cairo_save(cr);
        const cairo_matrix_t m = ToCairo(r.transform);
        cairo_transform(cr, &m);
        cairo_rectangle(cr, r.rect.X, r.rect.Y, r.rect.Width, r.rect.Height);
        cairo_restore(cr);
        cairo_fill(cr);
        return;
    }
    case GpRegion::Kind::Path:
        AddPathPoints(cr, r.points.data(), r.types.data(), r.points.size());
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, r.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
        return;
    case GpRegion::Kind::Combined:
        break;
    }
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    PaintRegion(cr, *r.first);
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    PaintRegion(cr, *r.second);
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    switch (r.mode) {
    case CombineModeIntersect:
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        break;
    case CombineModeXor:
        cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
        break;
    case CombineModeExclude:
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        break;
    case CombineModeComplement:
        cairo_set_operator(cr, CAIRO_OPERATOR_OUT);
        break;
    default:
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        break;
    }
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// The clip over the pixels [x0, x0 + w) x [y0, y0 + h), sampled as the drawing is.
SurfacePtr ClipMask(const GpRegion& clip, int x0, int y0, int w, int h, double shift) {
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    ContextPtr cr(cairo_create(mask.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr.get(), shift - x0, shift - y0);
    PaintRegion(cr.get(), clip);
    return mask;
}

// Runs draw(cr) over the device box of the frame: the pixels are decoded into a cairo surface,
// drawn with the world transform as cairo's matrix and the graphics' modes, and written back.
template <class Draw> Status Render(GpGraphics& g, const Box& box, Draw&& draw, bool clearing = false) {
    Frame& frame = g.image->Active();
    if (!(box.x0 <= box.x1) || !std::isfinite(box.x0) || !std::isfinite(box.x1) || !std::isfinite(box.y0) ||
        !std::isfinite(box.y1))
        return Ok;
    const double shift = GridShift(g);
    const int x0 = static_cast<int>(std::clamp(std::floor(box.x0 + shift) - 1, 0.0, double(frame.width)));
    const int y0 = static_cast<int>(std::clamp(std::floor(box.y0 + shift) - 1, 0.0, double(frame.height)));
    const int x1 = static_cast<int>(std::clamp(std::ceil(box.x1 + shift) + 1, 0.0, double(frame.width)));
    const int y1 = static_cast<int>(std::clamp(std::ceil(box.y1 + shift) + 1, 0.0, double(frame.height)));
    if (x0 >= x1 || y0 >= y1) return Ok;
    const auto w = static_cast<UINT>(x1 - x0), h = static_cast<UINT>(y1 - y0);
    std::vector<uint32_t> pixels;
    pixels.resize(size_t{w} * h);
    for (UINT y = 0; y < h; ++y) {
        uint32_t* row = pixels.data() + size_t{y} * w;
        DecodeRow(frame.Row(static_cast<UINT>(y0) + y), frame.format, frame.palette, static_cast<UINT>(x0), w,
                  row);
        for (UINT x = 0; x < w; ++x)
            row[x] = Premultiply(row[x]);
    }
    SurfacePtr surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, static_cast<int>(w),
                                                           static_cast<int>(h), static_cast<int>(w * 4)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
    cairo_surface_set_device_offset(surface.get(), shift - x0, shift - y0);
    {
        ContextPtr cr(cairo_create(surface.get()));
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
        const cairo_matrix_t m = ToCairo(g.world);
        cairo_set_matrix(cr.get(), &m);
        cairo_set_antialias(cr.get(), Smooth(g) ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_set_operator(cr.get(), g.compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                                : CAIRO_OPERATOR_OVER);
        SurfacePtr mask;
        if (g.clip) {
            mask = ClipMask(*g.clip, x0, y0, static_cast<int>(w), static_cast<int>(h), shift);
            if (!mask) return OutOfMemory;
            cairo_push_group(cr.get());
        }
        const Status s = draw(cr.get());
        if (mask) {
            cairo_pop_group_to_source(cr.get());
            cairo_identity_matrix(cr.get());
            // Copying draws the group through the mask (used by Clear); other drawing goes over.
            cairo_set_operator(cr.get(), clearing ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
            cairo_mask_surface(cr.get(), mask.get(), x0 - shift, y0 - shift);
        }
        if (s != Ok) return s;
    }
    cairo_surface_flush(surface.get());
    for (UINT y = 0; y < h; ++y) {
        uint32_t* row = pixels.data() + size_t{y} * w;
        for (UINT x = 0; x < w; ++x)
            row[x] = Unpremultiply(row[x]);
        EncodeRow(row, w, frame.Row(static_cast<UINT>(y0) + y), frame.format, static_cast<UINT>(x0));
    }
    return Ok;
}

void SetColour(cairo_t* cr, ARGB c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

void AddStop(cairo_pattern_t* p, double at, ARGB c) {
    cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                      (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

// A surface holding premultiplied copies of straight ARGB pixels.
SurfacePtr SurfaceOf(const ARGB* texels, UINT width, UINT height, size_t rowPixels) {
    SurfacePtr s(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (UINT y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (UINT x = 0; x < width; ++x)
            row[x] = Premultiply(texels[y * rowPixels + x]);
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

cairo_extend_t ExtendOf(WrapMode wrap) {
    switch (wrap) {
    case WrapModeTile:
        return CAIRO_EXTEND_REPEAT;
    case WrapModeClamp:
        return CAIRO_EXTEND_NONE;
    default:
        return CAIRO_EXTEND_REFLECT;
    }
}

struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Sets the brush as the source; false when it cannot be made.
bool SetBrush(cairo_t* cr, const GpBrush& brush, SurfacePtr* keep) {
    if (brush.type == BrushTypeSolidColor) {
        SetColour(cr, brush.color);
        return true;
    }
    PatternPtr pattern;
    Affine placement = brush.transform; // pattern space to world
    if (brush.type == BrushTypeTextureFill) {
        *keep = SurfaceOf(brush.texels.data(), brush.width, brush.height, brush.width);
        if (!*keep) return false;
        pattern.reset(cairo_pattern_create_for_surface(keep->get()));
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    } else if (brush.type == BrushTypeLinearGradient) {
        pattern.reset(cairo_pattern_create_linear(brush.start.X, brush.start.Y, brush.end.X, brush.end.Y));
        AddStop(pattern.get(), 0, brush.colors[0]);
        AddStop(pattern.get(), 1, brush.colors[1]);
        // The rectangle form works in the unit square of its rectangle.
        if (brush.rect.Width != 0 && brush.rect.Height != 0) {
            const Affine unit{brush.rect.Width, 0, 0, brush.rect.Height, brush.rect.X, brush.rect.Y};
            placement = Multiply(unit, brush.transform);
        }
    } else {
        return false;
    }
    cairo_pattern_set_extend(pattern.get(), ExtendOf(brush.wrap));
    Affine inverse;
    if (!Invert(placement, &inverse)) return false;
    const cairo_matrix_t m = ToCairo(inverse);
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_set_source(cr, pattern.get());
    return true;
}

// The pen's width in world units: at least one device pixel.
double WorldWidth(const GpGraphics& g, const GpPen& pen) {
    const double scale = std::sqrt(std::fabs(g.world.Determinant()));
    double device = pen.unit == UnitPixel ? pen.width : pen.width * scale;
    device = std::max(device, 1.0);
    return device / scale;
}

void SetStroke(cairo_t* cr, const GpPen& pen, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, pen.lineJoin == LineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                            : pen.lineJoin == LineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, std::max(1.0, double{pen.miterLimit}));
    const std::vector<REAL> pattern = DashPattern(pen);
    std::vector<double> dashes(pattern.begin(), pattern.end());
    if (dashes.empty()) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_dash(cr, nullptr, 0, 0);
        return;
    }
    for (double& d : dashes)
        d *= width;
    cairo_set_line_cap(cr, pen.dashCap == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen.dashOffset * width);
}

// The open ends of a path's figures: where they are and which way they point (outwards).
struct End {
    double x, y, dx, dy;
};

std::vector<End> OpenEnds(const cairo_path_t* path) {
    std::vector<End> ends;
    std::vector<std::pair<double, double>> figure;
    bool closed = false;
    const auto finish = [&] {
        if (!closed && figure.size() >= 2) {
            const auto [sx, sy] = figure.front();
            const auto [ex, ey] = figure.back();
            for (size_t i = 1; i < figure.size(); ++i)
                if (figure[i].first != sx || figure[i].second != sy) {
                    ends.push_back({sx, sy, sx - figure[i].first, sy - figure[i].second});
                    break;
                }
            for (size_t i = figure.size() - 1; i-- > 0;)
                if (figure[i].first != ex || figure[i].second != ey) {
                    ends.push_back({ex, ey, ex - figure[i].first, ey - figure[i].second});
                    break;
                }
        }
        figure.clear();
        closed = false;
    };
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            finish();
            figure.emplace_back(d[1].point.x, d[1].point.y);
            break;
        case CAIRO_PATH_LINE_TO:
            figure.emplace_back(d[1].point.x, d[1].point.y);
            break;
        case CAIRO_PATH_CURVE_TO:
            for (int k = 1; k <= 3; ++k)
                figure.emplace_back(d[k].point.x, d[k].point.y);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            closed = true;
            break;
        }
    }
    finish();
    for (End& e : ends) {
        const double len = std::hypot(e.dx, e.dy);
        e.dx /= len, e.dy /= len;
    }
    return ends;
}

// Adds the cap's shape at an end; false for caps that add nothing.
bool AddCap(cairo_t* cr, LineCap cap, const End& e, double width) {
    const double h = width / 2, a = width; // half the pen width; half an anchor's size
    const double dx = e.dx, dy = e.dy, nx = -dy, ny = dx;
    const auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
        bool first = true;
        for (const auto& [u, v] : pts) { // u along the end's direction, v across it
            const double x = e.x + u * dx + v * nx, y = e.y + u * dy + v * ny;
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_close_path(cr);
    };
    switch (cap) {
    case LineCapSquare:
        poly({{0, h}, {h, h}, {h, -h}, {0, -h}});
        return true;
    case LineCapRound:
        cairo_new_sub_path(cr);
        cairo_arc(cr, e.x, e.y, h, 0, 2 * M_PI);
        cairo_close_path(cr);
        return true;
    case LineCapTriangle:
        poly({{0, h}, {h, 0}, {0, -h}});
        return true;
    case LineCapSquareAnchor:
        poly({{-a, a}, {a, a}, {a, -a}, {-a, -a}});
        return true;
    case LineCapRoundAnchor:
        cairo_new_sub_path(cr);
        cairo_arc(cr, e.x, e.y, a, 0, 2 * M_PI);
        cairo_close_path(cr);
        return true;
    case LineCapDiamondAnchor:
        poly({{a, 0}, {0, a}, {-a, 0}, {0, -a}});
        return true;
    case LineCapArrowAnchor:
        // The tip ahead of the end point, as wide as the pen where the line ends.
        poly({{a, 0}, {-a, a}, {-a, -a}});
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

// A path built in world coordinates with its world bounds.
struct Built {
    PathPtr path;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Builds the path unless nothing can be drawn (no path then: a singular transform draws nothing).
Status Build(GpGraphics& g, const PathBuilder& build, Built* out) {
    if (!g.image) return InvalidParameter;
    if (g.image->lock.active) return WrongState;
    const double det = g.world.Determinant();
    if (det == 0 || !std::isfinite(det)) return Ok;
    ContextPtr scratch = Scratch(g.world);
    build(scratch.get());
    out->path.reset(cairo_copy_path(scratch.get()));
    cairo_path_extents(scratch.get(), &out->x0, &out->y0, &out->x1, &out->y1);
    return Ok;
}

} // namespace

std::vector<REAL> DashPattern(const GpPen& pen) {
    switch (pen.dashStyle) {
    case DashStyleDash:
        return {3, 1};
    case DashStyleDot:
        return {1, 1};
    case DashStyleDashDot:
        return {3, 1, 1, 1};
    case DashStyleDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom:
        return pen.dashPattern;
    default:
        return {};
    }
}

Status FillPath(GpGraphics& g, const GpBrush& brush, const PathBuilder& build, bool winding) {
    // Running out of memory in cairo or the pixel buffers is the call's OutOfMemory.
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> Status {
        Built built;
        if (const Status s = Build(g, build, &built); s != Ok || !built.path) return s;
        const double ux0 = built.x0, uy0 = built.y0, ux1 = built.x1, uy1 = built.y1;
        if (ux0 >= ux1 && uy0 >= uy1) return Ok;
        const PathPtr& path = built.path;
        return Render(g, DeviceBox(g.world, ux0, uy0, ux1, uy1), [&](cairo_t* cr) {
            SurfacePtr keep;
            if (!SetBrush(cr, brush, &keep)) return InvalidParameter;
            cairo_append_path(cr, path.get());
            cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
            return Ok;
        });
    });
}

Status FillCoverage(GpGraphics& g, const GpBrush& brush, const uint8_t* coverage, int width, int height,
                    int stride, double x, double y) {
    if (width <= 0 || height <= 0) return Ok;
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> Status {
        // cairo only reads the mask, though its constructor takes writable data.
        SurfacePtr mask(cairo_image_surface_create_for_data(const_cast<unsigned char*>(coverage),
                                                            CAIRO_FORMAT_A8, width, height, stride));
        if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
        return Render(g, DeviceBox(g.world, x, y, x + width, y + height), [&](cairo_t* cr) {
            SurfacePtr keep;
            if (!SetBrush(cr, brush, &keep)) return InvalidParameter;
            // Mask pixels cover device pixels: with the half-pixel grid shift world integers are
            // pixel centres, so the mask moves back by the shift. Without scaling or turning the
            // pixels map one to one and are not resampled.
            const double shift = GridShift(g);
            PatternPtr pattern(cairo_pattern_create_for_surface(mask.get()));
            cairo_matrix_t place;
            cairo_matrix_init_translate(&place, shift - x, shift - y);
            cairo_pattern_set_matrix(pattern.get(), &place);
            const Affine& w = g.world;
            if (w.IsAxisAligned() && w.m11 == 1 && w.m22 == 1)
                cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
            cairo_mask(cr, pattern.get());
            return Ok;
        });
    });
}

Status StrokePath(GpGraphics& g, const GpPen& pen, const PathBuilder& build, bool closed) {
    // Running out of memory in cairo or the pixel buffers is the call's OutOfMemory.
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> Status {
        Built built;
        if (const Status s = Build(g, build, &built); s != Ok || !built.path) return s;
        const double ux0 = built.x0, uy0 = built.y0, ux1 = built.x1, uy1 = built.y1;
        const PathPtr& path = built.path;
        const double width = WorldWidth(g, pen);
        // Room for the stroke, miters and anchors.
        const double reach = width * std::max(2.0, double{pen.miterLimit});
        const std::vector<End> ends = closed ? std::vector<End>{} : OpenEnds(path.get());
        return Render(
            g, DeviceBox(g.world, ux0 - reach, uy0 - reach, ux1 + reach, uy1 + reach), [&](cairo_t* cr) {
                const bool inset = closed && pen.alignment == PenAlignmentInset;
                const bool group = inset || pen.startCap != LineCapFlat || pen.endCap != LineCapFlat;
                if (group) cairo_push_group(cr);
                SetColour(cr, pen.color);
                if (group) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                if (inset) {
                    cairo_append_path(cr, path.get());
                    cairo_clip(cr);
                }
                SetStroke(cr, pen, inset ? 2 * width : width);
                cairo_append_path(cr, path.get());
                cairo_stroke(cr);
                bool caps = false;
                for (size_t i = 0; i < ends.size(); ++i)
                    caps |= AddCap(cr, i % 2 == 0 ? pen.startCap : pen.endCap, ends[i], width);
                if (caps) {
                    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                    cairo_fill(cr);
                }
                if (group) {
                    cairo_pop_group_to_source(cr);
                    // Copying the group would clear everything around it.
                    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
                    cairo_paint(cr);
                }
                return Ok;
            });
    });
}

Status ClearClipped(GpGraphics& g, ARGB colour) {
    // Running out of memory in cairo or the pixel buffers is the call's OutOfMemory.
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> Status {
        if (!g.image) return InvalidParameter;
        if (g.image->lock.active) return WrongState;
        const Frame& frame = g.image->Active();
        const Affine world = g.world;
        Box all;
        all.Add(-1, -1);
        all.Add(frame.width + 1.0, frame.height + 1.0);
        g.world = Affine{};
        const Status s = Render(
            g, all,
            [&](cairo_t* cr) {
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                SetColour(cr, colour);
                cairo_paint(cr);
                return Ok;
            },
            true);
        g.world = world;
        return s;
    });
}

Status PaintImage(GpGraphics& g, GpImage& image, RectF dst, RectF src) {
    // Running out of memory in cairo or the pixel buffers is the call's OutOfMemory.
    return platform::GuardEntry(OutOfMemory, GenericError, [&]() -> Status {
        if (!g.image) return InvalidParameter;
        if (g.image->lock.active || image.lock.active) return WrongState;
        if (dst.Width == 0 || dst.Height == 0 || src.Width == 0 || src.Height == 0) return Ok;
        const double det = g.world.Determinant();
        if (det == 0 || !std::isfinite(det)) return Ok;
        const Frame& frame = image.Active();
        std::vector<ARGB> texels(size_t{frame.width} * frame.height);
        for (UINT y = 0; y < frame.height; ++y)
            DecodeRow(frame.Row(y), frame.format, frame.palette, 0, frame.width,
                      texels.data() + size_t{y} * frame.width);
        SurfacePtr surface = SurfaceOf(texels.data(), frame.width, frame.height, frame.width);
        if (!surface) return OutOfMemory;
        const Box box =
            DeviceBox(g.world, std::min(dst.X, dst.X + dst.Width), std::min(dst.Y, dst.Y + dst.Height),
                      std::max(dst.X, dst.X + dst.Width), std::max(dst.Y, dst.Y + dst.Height));
        return Render(g, box, [&](cairo_t* cr) {
            PatternPtr pattern(cairo_pattern_create_for_surface(surface.get()));
            cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(pattern.get(), g.interpolation == InterpolationModeNearestNeighbor
                                                        ? CAIRO_FILTER_NEAREST
                                                        : CAIRO_FILTER_BILINEAR);
            // World (the destination rectangle) to source pixels.
            const double sx = src.Width / dst.Width, sy = src.Height / dst.Height;
            cairo_matrix_t m;
            cairo_matrix_init(&m, sx, 0, 0, sy, src.X - dst.X * sx, src.Y - dst.Y * sy);
            cairo_pattern_set_matrix(pattern.get(), &m);
            cairo_set_source(cr, pattern.get());
            cairo_rectangle(cr, dst.X, dst.Y, dst.Width, dst.Height);
            cairo_fill(cr);
            return Ok;
        });
    });
}

} // namespace platform::gdiplus::detail
