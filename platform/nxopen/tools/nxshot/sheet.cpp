/*
 * Draws a drawing sheet into a PNG with cairo. SheetOf chooses the sheet; DrawSheet then turns the
 * part's curves into polylines, collects the notes, fits everything into the picture and paints
 * border, curves and text in that order. Geometry stays in sheet units until the X and Y lambdas
 * map it to pixels, while line widths, dashes and text heights are multiplied by the same scale.
 * DrawSheet ends by tearing down cairo's and fontconfig's global data, after the drawing objects
 * are released.
 */
#include "platform/nxopen/tools/nxshot/sheet.h"

#include "platform/nxopen/model/ops.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace nxshot {

using namespace nxopen::model;

namespace {

struct Point {
    double x, y;
};

// A curve as a polyline in sheet coordinates, with its display.
struct Stroke {
    // Both are codes, not measures: DashFor turns font into a dash pattern and WidthOf turns width
    // into millimetres. The defaults mean a solid line of 0.5.
    std::vector<Point> points;
    int font = 1, width = 0;
};

// The point at parameter t of an ellipse with half axes a and b, with z dropped to lie on the
// sheet. The first two rows of m are the plane's axes. With m the identity, a = 10 and a rotation
// of 90 degrees, t = 0 lies 10 above the centre.
Point Along(const CurveData& c, const Matrix3& m, double a, double b, double rotation, double t) {
    // The in-plane axes, turned by the ellipse's rotation.
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = cr * m[i] + sr * m[3 + i];
        v[i] = -sr * m[i] + cr * m[3 + i];
    }
    const double ct = std::cos(t), st = std::sin(t);
    return {c.centre[0] + a * ct * u[0] + b * st * v[0], c.centre[1] + a * ct * u[1] + b * st * v[1]};
}

Stroke StrokeOf(const Object& o) {
    const CurveData& c = o.As<CurveData>();
    Stroke s;
    s.font = o.display.font;
    s.width = o.display.width;
    if (c.kind == CurveKind::kLine) {
        s.points = {{c.start[0], c.start[1]}, {c.end[0], c.end[1]}};
        return s;
    }
    const bool ellipse = c.kind == CurveKind::kEllipse;
    const double a = c.radius, b = ellipse ? c.minorRadius : c.radius;
    const double sweep = c.endAngle - c.startAngle;
    // About one step per two degrees: a quarter circle gets some 45 and a tiny arc still gets 8.
    // The sweep keeps its sign in the loop, so arcs running backwards work, and k reaches steps so
    // that both ends are included.
    const int steps = std::clamp(static_cast<int>(std::abs(sweep) / (M_PI / 90)), 8, 720);
    for (int k = 0; k <= steps; ++k)
        s.points.push_back(
            Along(c, c.matrix, a, b, ellipse ? c.rotation : 0.0, c.startAngle + sweep * k / steps));
    return s;
}

// Line widths in sheet millimetres: normal, thick, thin.
double WidthOf(int code) {
    switch (code) {
    case 1:
        return 0.7;
    case 2:
        return 0.25;
    default:
        return 0.5;
    }
}

void DashFor(cairo_t* cr, int font, double scale) {
    if (font == 2) {
        const double dashes[] = {3.0 * scale, 1.5 * scale};
        cairo_set_dash(cr, dashes, 2, 0);
    } else if (font == 4) {
        const double dashes[] = {8.0 * scale, 1.5 * scale, 1.5 * scale, 1.5 * scale};
        cairo_set_dash(cr, dashes, 4, 0);
    } else {
        // The dash pattern persists in the context, so a solid line has to clear what the stroke
        // before it set.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

} // namespace

// A current drawing that is no longer alive is passed over for the first live one among the
// members; the null tag means there is none.
Tag SheetOf(Tag part) {
    const Tag current = Get(part).As<PartData>().currentDrawing;
    if (M().Alive(current)) return current;
    for (Tag t : Members(part, kTypeDrawing))
        if (M().Alive(t)) return t;
    return kNullTag;
}

bool DrawSheet(Tag part, Tag sheet, const std::string& png, int width, int height, std::string* error) {
    const DrawingData& d = Get(sheet).As<DrawingData>();
    std::vector<Stroke> strokes;
    std::vector<const Object*> notes;
    for (int type : {kTypeLine, kTypeArc, kTypeConic})
        for (Tag t : Members(part, type)) {
            const Object* o = M().Alive(t);
            if (o && !o->display.blank && o->Is<CurveData>() && o->As<CurveData>().sketch == kNullTag)
                strokes.push_back(StrokeOf(*o));
        }
    for (Tag t : Members(part, kTypeDraftingEntity)) {
        const Object* o = M().Alive(t);
        // A note tied to no drawing appears on whichever sheet is drawn. The notes are held as
        // plain pointers until their text is painted, so the objects must not be deleted before
        // then.
        if (o && o->Is<NoteData>() &&
            (o->As<NoteData>().drawing == sheet || o->As<NoteData>().drawing == kNullTag))
            notes.push_back(o);
    }

    // The view: the sheet and all curves and note origins, with a margin.
    double x0 = 0, y0 = 0, x1 = d.length > 0 ? d.length : 1, y1 = d.height > 0 ? d.height : 1;
    for (const Stroke& s : strokes)
        for (const Point& p : s.points) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    for (const Object* n : notes) {
        const Vec3& p = n->As<NoteData>().origin;
        x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
        y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
    }
    const double margin = 0.04 * std::max(x1 - x0, y1 - y0);
    x0 -= margin, y0 -= margin, x1 += margin, y1 += margin;
    // The tighter direction decides. An 841 x 594 sheet gets a margin of 33.64 all round, so at
    // 1024x768 the width allows 1.127 pixels per unit and the height 1.161; 1.127 is used and the
    // spare height is split evenly above and below.
    const double scale = std::min(width / (x1 - x0), height / (y1 - y0));
    // Sheet units to pixels, y upwards; a sheet in inches draws its millimetre widths in inches.
    const double unitMm = d.units == 2 ? 1.0 / 25.4 : 1.0;
    auto X = [&](double x) { return (x - x0) * scale + (width - (x1 - x0) * scale) / 2; };
    auto Y = [&](double y) { return height - ((y - y0) * scale + (height - (y1 - y0) * scale) / 2); };

    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    // A new RGB24 surface starts out black, so the white ground must be painted first.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // The sheet's border.
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, X(0), Y(d.height), d.length * scale, d.height * scale);
    cairo_stroke(cr);

    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Stroke& s : strokes) {
        if (s.points.size() < 2) continue;
        // At least one pixel, so thin lines stay visible in small pictures: 0.25 mm at 2 pixels
        // per mm would be half a pixel.
        cairo_set_line_width(cr, std::max(1.0, WidthOf(s.width) * unitMm * scale));
        DashFor(cr, s.font, std::max(1.0, unitMm * scale));
        cairo_move_to(cr, X(s.points[0].x), Y(s.points[0].y));
        for (size_t k = 1; k < s.points.size(); ++k)
            cairo_line_to(cr, X(s.points[k].x), Y(s.points[k].y));
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);

    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const Object* o : notes) {
        const NoteData& n = o->As<NoteData>();
        const double size = (n.height > 0 ? n.height : 3.5 * unitMm) * scale;
        cairo_set_font_size(cr, size);
        // A width factor f makes each character f times the height wide; without one the face's
        // own widths stand. The lines stack downwards; the block sits by its alignment position.
        std::vector<double> stretches;
        double blockWidth = 0;
        for (const std::string& line : n.lines) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, line.c_str(), &e);
            // Counts UTF-8 characters by skipping continuation bytes, so an accented letter of two
            // bytes counts once.
            size_t characters = 0;
            for (unsigned char c : line)
                characters += (c & 0xC0) != 0x80;
            double stretch = 1.0;
            // Ten characters at 20 pixels with a factor of 0.7 should take 140 pixels; if the face
            // gives 120, the stretch is 1.17. An empty line has no advance to divide by and keeps
            // 1.
            if (n.widthFactor > 0 && e.x_advance > 0)
                stretch = std::clamp(n.widthFactor * size * characters / e.x_advance, 0.2, 5.0);
            stretches.push_back(stretch);
            blockWidth = std::max(blockWidth, e.x_advance * stretch);
        }
        const double lineStep = size * 1.4;
        const double blockHeight = size + lineStep * (n.lines.size() - 1);
        const int align = n.alignment >= 1 && n.alignment <= 9 ? n.alignment : 7;
        // Positions 1 to 9 run left to right, then top to bottom. Three lines at 20 pixels make a
        // block 76 high; position 7 puts the first baseline 56 above the origin and the last one
        // on it.
        const int column = (align - 1) % 3, row = (align - 1) / 3;
        const double dx = -column * 0.5 * blockWidth;
        const double dy = row == 0 ? size : row == 1 ? size - blockHeight / 2 : size - blockHeight;
        cairo_save(cr);
        cairo_translate(cr, X(n.origin[0]), Y(n.origin[1]));
        // Cairo's y axis points down, so the sign is turned to make positive degrees run
        // anticlockwise. Moving to the origin first makes the block turn about it.
        cairo_rotate(cr, -n.angle * M_PI / 180);
        for (size_t k = 0; k < n.lines.size(); ++k) {
            cairo_save(cr);
            // The shift comes before the stretch so that dx is not stretched too, and the inner
            // save and restore keep one line's stretch from the next.
            cairo_translate(cr, dx, dy + k * lineStep);
            cairo_scale(cr, stretches[k], 1.0);
            cairo_move_to(cr, 0, 0);
            cairo_show_text(cr, n.lines[k].c_str());
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }
    cairo_surface_flush(surface.get());
    const bool written = cairo_surface_write_to_png(surface.get(), png.c_str()) == CAIRO_STATUS_SUCCESS;
    // The font caches of cairo and fontconfig go with the picture: the tool draws one sheet.
    context.reset();
    // Cairo's static data may be reset only once its objects are gone, and fontconfig is closed
    // last because cairo's font caches use it. The write's result was taken beforehand, and the
    // emptied pointers free nothing again on return.
    surface.reset();
    cairo_debug_reset_static_data();
    FcFini();
    if (!written && error) *error = "cannot write " + png;
    return written;
}

} // namespace nxshot
