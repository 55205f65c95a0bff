/*
 * Draws a 2D document into a PNG through GDI+ in two passes. Collector first walks the tree and
 * gathers polylines and point marks in model coordinates, because the scale is known only once
 * their whole extent is. WritePicture then measures them, derives scale and height from the wanted
 * width, and draws. SaveArgbPng writes pixels that are already finished and shares only the
 * encoder lookup; both functions start and shut down GDI+ for themselves.
 */
#include "plugin/meta/tools/metatool/picture.h"

#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/text.h"
#include "plugin/meta/m2d/document.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace metatool {
namespace {

using namespace Gdiplus;

constexpr double kPi = 3.14159265358979323846;

// A polyline with its colour and width in pixels.
struct Stroke {
    // Kept in model units while the width is in pixels, so the width is divided by the scale when
    // the pen is made. Collector stores strokes of two points or more.
    std::vector<vectorC2d<double>> points;
    ARGB colour;
    double width;
};

struct Style {
    ARGB colour = 0xff000000;
    double width = 1.5;
};

// The style the shape-attribute item gives the shapes after it.
Style StyleOf(metaTreePtrT item) {
    const m2dShapeAttrC attr(item, 0);
    int32_t ok = 0;
    Style s;
    const int32_t type = attr.getShapeType(ok), width = attr.getShapeWidth(ok);
    // Types other than 1 and 2 fall back to black, and widths other than 1 and 2 to the thickest
    // line, so an unknown value still draws.
    s.colour = type == 2 ? 0xffd02020 : type == 1 ? 0xff808080 : 0xff000000;
    s.width = width == 1 ? 1.0 : width == 2 ? 1.5 : 2.5;
    return s;
}

class Collector {
public:
    std::vector<Stroke> strokes;

    // The style is taken by value: an attribute item changes it for the items after it in this
    // list and has no effect on the caller's. With styled false, the given style holds for the
    // whole list.
    void shapes(metaTreePtrT list, Style style, bool styled) {
        metaTreeApi* api = list ? getMetaTreeApi() : nullptr;
        if (!api) return;
        metaTreePtrT c = nullptr;
        for (api->firstChild(list, &c); c; api->nextSibling(c, &c)) {
            if (styled && isShapeAttr(c)) {
                style = StyleOf(c);
                continue;
            }
            shape(c, style);
        }
    }

    void shape(metaTreePtrT node, const Style& style) {
        const metaObjectC view(node, 0);
        if (view.isNamed("TEXT")) return text(node, style);
        mBaseShape2dC shape(node, 0);
        point2dListT points;
        shape.polylinePoints(points, 0.05);
        Stroke s{{}, style.colour, style.width};
        for (int64_t i = 0; i < points.count(); ++i)
            s.points.push_back(points.at(i));
        // A single point has no length to stroke. It is kept apart because its mark has a fixed
        // size in pixels, which needs the scale.
        if (s.points.size() == 1) {
            // A point: a small cross.
            const vectorC2d<double> p = s.points[0];
            crossAt(p, style);
            return;
        }
        if (s.points.size() >= 2) strokes.push_back(std::move(s));
    }

    void text(metaTreePtrT node, const Style& style) {
        const m2dTextC t(node, 0);
        int32_t ok = 0;
        double h = t.getTextBoxHeight(ok);
        // Written as a negated comparison so that NaN takes the fallback too, not just zero and
        // negative sizes.
        if (!(h > 0)) h = t.getHeight(ok);
        double w = t.getTextBoxWidth(ok);
        // Without a stored width, a character counts as 0.7 of the height: four characters at
        // height 5 give 14. An empty text still gets the room of one.
        if (!(w > 0)) w = h * std::max<int32_t>(1, t.getText().length()) * 0.7;
        const double a = t.getAngle(ok) * kPi / 180;
        const vectorC2d<double> p = t.getPointView().getValue();
        // u runs along the text and v up from it. At 90 degrees u is (0, 1) and v is (-1, 0).
        const vectorC2d<double> u{std::cos(a), std::sin(a)}, v{-std::sin(a), std::cos(a)};
        // The first corner comes again at the end, since the stroke is drawn as an open polyline.
        Stroke box{{p, p + w * u, p + w * u + h * v, p + h * v, p}, 0xff2060c0, 1.0};
        strokes.push_back(box);
        // A base line under the characters' place.
        strokes.push_back({{p + 0.2 * h * v + 0.1 * w * u, p + 0.2 * h * v + 0.9 * w * u}, 0xff2060c0, 1.0});
        (void)style;
    }

    void crossAt(const vectorC2d<double>& p, const Style& style) {
        pendingCrosses.push_back({p, style.colour});
    }

    struct Cross {
        vectorC2d<double> at;
        ARGB colour;
    };
    std::vector<Cross> pendingCrosses;

    // Strokes are drawn in the order they are gathered, so hatches lie over the figure's items and
    // dimensions over both. The hatch loops are wide but half transparent, which lets the lines
    // beneath show.
    void figure(metaTreePtrT node) {
        const m2dFigureC f(node, 0);
        if (metaTreePtrT items = f.findChild("FIGURITEMS")) shapes(items, Style{}, true);
        if (metaTreePtrT hatches = f.findChild("M2DHATCHES")) {
            const m2dHatchesC list(hatches, 0);
            for (int32_t i = 0; i < list.countHatches(); ++i) {
                const m2dHatchC h = list.getHatch(i);
                if (metaTreePtrT lines = h.findChild("M2DHATCHLINES"))
                    shapes(lines, {0xff30a030, 1.0}, false);
                if (metaTreePtrT loops = h.findChild("M2DHATCHLOOPS")) {
                    const m2dHatchLoopsC ll(loops, 0);
                    for (int32_t j = 0; j < ll.countLoops(); ++j)
                        if (metaTreePtrT g = ll.getLoop(j).findChild("M2DHATCHLOOPGEOM"))
                            shapes(g, {0x8030a030, 3.0}, false);
                }
            }
        }
        dims(node);
    }

    // Looks for exploded dimensions in two places: directly under the node, and under each entry
    // of its DIMS list. It serves figures and the drawing itself alike.
    void dims(metaTreePtrT node) {
        const metaObjectC view(node, 0);
        if (metaTreePtrT exploded = view.findChild("EXPLDIMS")) shapes(exploded, {0xff2060c0, 1.0}, false);
        if (metaTreePtrT dims = view.findChild("DIMS")) {
            metaTreeApi* api = getMetaTreeApi();
            metaTreePtrT d = nullptr;
            for (api->firstChild(dims, &d); d; api->nextSibling(d, &d))
                if (metaTreePtrT e = metaObjectC(d, 0).findChild("EXPLDIMS"))
                    shapes(e, {0xff2060c0, 1.0}, false);
        }
    }
};

// GDI+ must be running. The first call tells the number of encoders and the bytes they need; that
// is more than the array alone, as the strings it points to lie in the same block, hence the
// storage in bytes.
CLSID PngEncoder() {
    UINT count = 0, size = 0;
    GdipGetImageEncodersSize(&count, &size);
    std::vector<BYTE> storage(size);
    auto* info = reinterpret_cast<ImageCodecInfo*>(storage.data());
    GdipGetImageEncoders(count, size, info);
    for (UINT i = 0; i < count; ++i)
        if (std::u16string(info[i].MimeType) == u"image/png") return info[i].Clsid;
    return GUID_NULL;
}

} // namespace

std::string WritePicture(metaTreePtrT document, const std::string& path, int width) {
    Collector c;
    const metaObjectC doc(document, 0);
    if (doc.isNamed("FIGURE")) {
        c.figure(document);
    } else if (doc.isNamed("DRAWING")) {
        if (metaTreePtrT items = doc.findChild("DRAWINGITEMS")) {
            metaTreeApi* api = getMetaTreeApi();
            metaTreePtrT f = nullptr;
            for (api->firstChild(items, &f); f; api->nextSibling(f, &f))
                c.figure(f);
        }
        c.dims(document);
    } else {
        return "not a 2D document";
    }
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    const auto widen = [&](const vectorC2d<double>& p) {
        // A single infinite coordinate would leave no usable scale.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    };
    for (const Stroke& s : c.strokes)
        for (const auto& p : s.points)
            widen(p);
    for (const auto& cross : c.pendingCrosses)
        widen(cross.at);
    // With nothing to measure, the unit square stands in and the picture comes out blank.
    if (!(x1 >= x0)) x0 = y0 = 0, x1 = y1 = 1;
    const double margin = 16;
    const double span = std::max({x1 - x0, y1 - y0, 1e-9});
    // At width 800 an extent of 100 by 50 gives (800 - 32) / 100 = 7.68 and a height of 50 * 7.68
    // + 32 = 416. The lower bound on the divisor keeps a vertical line from dividing by zero. The
    // width must exceed 32 for the scale to be positive.
    const double scale = (width - 2 * margin) / std::max(x1 - x0, span * 1e-3);
    const int height = static_cast<int>(std::clamp((y1 - y0) * scale + 2 * margin, 2 * margin, 16384.0));

    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) return "the picture layer does not start";
    std::string error;
    {
        // The inner block makes sure that the bitmap, graphics and pens are destroyed before
        // GdiplusShutdown, as GDI+ requires.
        Bitmap bitmap(width, height, PixelFormat32bppARGB);
        Graphics g(&bitmap);
        g.Clear(Color(0xffffffff));
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetPixelOffsetMode(PixelOffsetModeHalf);
        // Model y grows upwards, pixel rows downwards.
        Matrix world(static_cast<REAL>(scale), 0, 0, static_cast<REAL>(-scale),
                     static_cast<REAL>(margin - x0 * scale), static_cast<REAL>(height - margin + y0 * scale));
        g.SetTransform(&world);
        for (const Stroke& s : c.strokes) {
            // The world transform scales pens as well, so dividing cancels it: 1.5 pixels at scale
            // 7.68 are about 0.195 model units.
            Pen pen(Color(s.colour), static_cast<REAL>(s.width / scale));
            std::vector<PointF> points;
            for (const auto& p : s.points)
                points.push_back({static_cast<REAL>(p.x), static_cast<REAL>(p.y)});
            g.DrawLines(&pen, points.data(), static_cast<INT>(points.size()));
        }
        for (const auto& cross : c.pendingCrosses) {
            Pen pen(Color(cross.colour), static_cast<REAL>(1.0 / scale));
            // Three pixels to each side of the point, whatever the scale.
            const auto r = static_cast<REAL>(3 / scale);
            const auto x = static_cast<REAL>(cross.at.x), y = static_cast<REAL>(cross.at.y);
            g.DrawLine(&pen, x - r, y - r, x + r, y + r);
            g.DrawLine(&pen, x - r, y + r, x + r, y - r);
        }
        const CLSID png = PngEncoder();
        const std::u16string wide = platform::win32::Utf8ToUtf16(path);
        if (bitmap.Save(reinterpret_cast<const WCHAR*>(wide.c_str()), &png) != Ok)
            error = "cannot write the picture";
    }
    GdiplusShutdown(token);
    return error;
}

// Expects width * height pixels, packed row by row from the top, with alpha in the highest byte.
std::string SaveArgbPng(const std::string& path, int width, int height, std::vector<uint32_t>& pixels) {
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) return "the picture layer does not start";
    std::string error;
    {
        // The bitmap works on the caller's memory and makes no copy, so pixels must stay alive and
        // unresized until the block ends. The stride is width * 4, as the rows have no padding.
        Bitmap bitmap(width, height, width * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
        const CLSID png = PngEncoder();
        const std::u16string wide = platform::win32::Utf8ToUtf16(path);
        if (bitmap.Save(reinterpret_cast<const WCHAR*>(wide.c_str()), &png) != Ok)
            error = "cannot write the picture";
    }
    GdiplusShutdown(token);
    return error;
}

} // namespace metatool
