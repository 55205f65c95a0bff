/*
 * Turns the visible datums, ports and anchors of a part into coloured strokes in the scene's edge
 * list. AddMarks first measures the triangles already there and takes 0.18 of their diagonal as
 * the base size, then walks the part's members once and chooses a shape by object type. Arrows,
 * axes, plane outlines and crosses all end in Line, which adds edges and no triangles, so the
 * marks leave the measured extent as it was.
 */
#include "platform/nxopen/tools/nxshot/marks.h"

#include "platform/nxopen/model/ops.h"

#include <algorithm>
#include <cmath>

namespace nxshot {

namespace {

using namespace nxopen::model;

Vec3 Add(const Vec3& a, const Vec3& b, double f = 1) {
    return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]};
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A zero, infinite or NaN length gives +Z instead of a division, so an unset direction still
// yields a unit vector.
Vec3 Unit(const Vec3& v) {
    const double l = std::hypot(v[0], v[1], v[2]);
    return l > 0 && std::isfinite(l) ? Vec3{v[0] / l, v[1] / l, v[2] / l} : Vec3{0, 0, 1};
}

// Two unit vectors across the normal.
void Across(const Vec3& n, Vec3& u, Vec3& v) {
    // The helper axis must not run along n, or the cross product would vanish: X serves until n
    // comes within about 26 degrees of it, then Y. For n = (0, 0, 1) this gives u = (0, -1, 0) and
    // v = (1, 0, 0).
    u = Unit(Cross(std::abs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, n));
    v = Cross(n, u);
}

void Line(Scene& scene, const Vec3& a, const Vec3& b, const Rgb& colour) {
    scene.edges.push_back({{a, b}, colour, true});
}

// An arrow from the point along the direction, its head a small cone of four strokes.
void Arrow(Scene& scene, const Vec3& from, const Vec3& direction, double length, const Rgb& colour) {
    const Vec3 d = Unit(direction), tip = Add(from, d, length);
    Vec3 u, v;
    Across(d, u, v);
    Line(scene, from, tip, colour);
    // At a length of 10 each stroke ends 2.5 back from the tip and 1 to the side.
    for (const Vec3& side : {u, v, Vec3{-u[0], -u[1], -u[2]}, Vec3{-v[0], -v[1], -v[2]}})
        Line(scene, tip, Add(Add(tip, d, -0.25 * length), side, 0.1 * length), colour);
}

double SceneSize(const Scene& scene) {
    Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const Triangle& t : scene.triangles)
        for (const Vec3& p : t.p)
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    // With no triangles lo is still above hi; the fallback of 10 then gives marks a base size of
    // 1.8.
    if (lo[0] > hi[0]) return 10;
    const double d = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    return d > 0 && std::isfinite(d) ? d : 10;
}

} // namespace

void AddMarks(Scene& scene, Tag part) {
    const double size = 0.18 * SceneSize(scene);
    const Tag wcs = Get(part).As<PartData>().wcs;
    const Rgb red{0.85, 0.1, 0.1}, green{0.1, 0.65, 0.15}, blue{0.1, 0.25, 0.9};
    const Rgb axis{0.9, 0.5, 0.05}, plane{0.0, 0.55, 0.6}, port{0.75, 0.1, 0.75}, anchor{0.1, 0.1, 0.1};
    for (Tag t : Get(part).As<PartData>().members) {
        const Object* o = M().Alive(t);
        // Blanked members and the part's WCS get no mark. Below, datums must also have a name,
        // while ports and anchors are drawn without one.
        if (!o || o->display.blank || t == wcs) continue;
        if (o->type == kTypeCsys && !o->name.empty() && o->Is<CsysData>()) {
            const CsysData& c = o->As<CsysData>();
            const Matrix3& m = c.values;
            Arrow(scene, c.origin, {m[0], m[1], m[2]}, size * 0.6, red);
            Arrow(scene, c.origin, {m[3], m[4], m[5]}, size * 0.6, green);
            Arrow(scene, c.origin, {m[6], m[7], m[8]}, size * 0.6, blue);
        } else if (o->type == kTypeDatumAxis && !o->name.empty() && o->Is<DatumData>()) {
            const DatumData& d = o->As<DatumData>();
            const Vec3 n = Unit(d.direction);
            Line(scene, Add(d.point, n, -0.2 * size), Add(d.point, n, 1.2 * size), axis);
        } else if (o->type == kTypeDatumPlane && !o->name.empty() && o->Is<DatumData>()) {
            const DatumData& d = o->As<DatumData>();
            Vec3 u, v;
            Across(Unit(d.direction), u, v);
            const double h = 0.4 * size;
            // The corners run round the square in order, so joining each to the next, modulo 4,
            // draws its sides and no diagonal.
            const Vec3 corners[4] = {Add(Add(d.point, u, h), v, h), Add(Add(d.point, u, -h), v, h),
                                     Add(Add(d.point, u, -h), v, -h), Add(Add(d.point, u, h), v, -h)};
            for (int k = 0; k < 4; ++k)
                Line(scene, corners[k], corners[(k + 1) % 4], plane);
        } else if (o->type == kTypePort && o->Is<RoutingData>()) {
            const RoutingData& r = o->As<RoutingData>();
            Arrow(scene, r.point, r.direction, size, port);
        } else if (o->type == kTypeAnchor && o->Is<RoutingData>()) {
            const Vec3& p = o->As<RoutingData>().point;
            const double h = 0.15 * size;
            for (const Vec3& d : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
                Line(scene, Add(p, d, -h), Add(p, d, h), anchor);
        }
    }
}

} // namespace nxshot
