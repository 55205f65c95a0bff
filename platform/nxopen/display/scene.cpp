// The scene of a part as nxshot and NX's screen images draw it: faceted bodies with their colours,
// translucency and edges, symbolic threads, and the bodies of the loaded components in place.
#include "platform/nxopen/display/scene.h"

#include "platform/nxopen/geom/kernel.h"
#include "platform/nxopen/model/ops.h"

#include <algorithm>
#include <cmath>

namespace nxshot {

using namespace nxopen::model;
namespace geom = nxopen::geom;

namespace {

void AddShape(Scene& scene, const geom::Shape& shape, const Rgb& colour, double opacity = 1) {
    const auto mesh = geom::Facets(shape, 0);
    const int body = scene.bodies++;
    int face = 0;
    for (const geom::FaceMesh& f : mesh->faces) {
        for (const auto& t : f.triangles) {
            Triangle tri;
            tri.body = body;
            tri.face = face;
            for (int k = 0; k < 3; ++k) {
                tri.p[k] = f.vertices[t[k]];
                tri.n[k] = f.normals[t[k]];
            }
            tri.colour = colour;
            tri.opacity = opacity;
            scene.triangles.push_back(tri);
        }
        ++face;
    }
    int edge = 0;
    for (const auto& e : mesh->edgePolylines) {
        if (e.size() > 1) {
            Polyline line{e};
            line.body = body;
            line.edge = edge;
            scene.edges.push_back(std::move(line));
        }
        ++edge;
    }
}

Rgb ColourOf(Tag body) {
    const Object& o = Get(body);
    const PartData& p = Get(o.part).As<PartData>();
    const int c = o.display.color;
    if (c >= 0 && c < static_cast<int>(p.colours.size())) return p.colours[c].rgb;
    return {0.6, 0.6, 0.6};
}

// NX's translucency 0 to 100 as the share of the colour that hides what lies behind.
double OpacityOf(Tag body) {
    return 1 - std::clamp(Get(body).display.translucency, 0, 100) / 100.0;
}

// A symbolic thread as NX draws it: circles of the major and minor diameter at both ends and
// lines along the length between the major ones.
void AddThread(Scene& scene, const SymbThreadData& t) {
    const geom::Vec3 a = t.axis;
    geom::Vec3 u = std::abs(a[0]) < 0.9 ? geom::Vec3{1, 0, 0} : geom::Vec3{0, 1, 0};
    const double d = u[0] * a[0] + u[1] * a[1] + u[2] * a[2];
    u = {u[0] - d * a[0], u[1] - d * a[1], u[2] - d * a[2]};
    const double n = std::hypot(u[0], u[1], u[2]);
    u = {u[0] / n, u[1] / n, u[2] / n};
    const geom::Vec3 v{a[1] * u[2] - a[2] * u[1], a[2] * u[0] - a[0] * u[2], a[0] * u[1] - a[1] * u[0]};
    auto at = [&](double radius, double angle, double along) {
        geom::Vec3 p;
        for (int i = 0; i < 3; ++i)
            p[i] = t.start[i] + radius * (std::cos(angle) * u[i] + std::sin(angle) * v[i]) + along * a[i];
        return p;
    };
    for (double along : {0.0, t.drawnLength})
        for (double radius : {t.majorDiameter / 2, t.minorDiameter / 2}) {
            std::vector<geom::Vec3> circle;
            for (int k = 0; k <= 64; ++k)
                circle.push_back(at(radius, 2 * M_PI * k / 64, along));
            scene.edges.push_back({circle});
        }
    for (int k = 0; k < 4; ++k)
        scene.edges.push_back({{at(t.majorDiameter / 2, M_PI / 2 * k, 0),
                                at(t.majorDiameter / 2, M_PI / 2 * k, t.drawnLength)}});
}

} // namespace

// The part's own bodies and threads, then the bodies of its components, moved into place.
void AddPart(Scene& scene, Tag part) {
    for (Tag b : Bodies(part))
        if (!Get(b).display.blank) AddShape(scene, BodyShape(b), ColourOf(b), OpacityOf(b));
    for (Tag f : Get(part).As<PartData>().features) {
        const Object* o = M().Alive(f);
        if (o && o->Is<FeatureData>() && o->As<FeatureData>().thread && !o->As<FeatureData>().suppressed)
            AddThread(scene, *o->As<FeatureData>().thread);
    }
    // An opened assembly gets its occurrence tree when first asked for it.
    ForEachShownComponent(part, [&](Tag occ, Tag prototype) {
        for (Tag b : Bodies(prototype))
            if (!Get(b).display.blank) AddShape(scene, BodyShape(ObjectOccurrence(occ, b)), ColourOf(b));
    });
}

} // namespace nxshot
