// Asking shapes: topology in the session's order, NX's face and edge data, boxes, mass, distances,
// rays and facets. Each answer that costs more than a look-up is cached in the shape.
#include "platform/nxopen/geom/shape_data.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <IntAna_Quadric.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nxopen::geom {

namespace detail {

namespace {
// One counter for all shapes and threads. Relaxed ordering is enough because no other data is
// published through it; only the total matters.
std::atomic<uint64_t> g_calls{0};
}

// The public queries call this once on entry. The helpers Topo, FaceAt, EdgeAt and TightBox don't,
// so one question counts as one call however many helpers it goes through.
void Count() {
    g_calls.fetch_add(1, std::memory_order_relaxed);
}

// Copying a TopoDS_Shape copies a handle, not the geometry. Two calls with the same OCCT shape
// give two ShapeData objects, each with its own caches.
Shape Make(const TopoDS_Shape& shape) {
    auto data = std::make_shared<ShapeData>();
    data->shape = shape;
    return Shape(std::move(data));
}

const TopoDS_Shape& Occ(const Shape& shape) {
    static const TopoDS_Shape empty;
    return shape.Empty() ? empty : shape.Data()->shape;
}

// Builds the face and edge numbering on first use and hands back the cached copy afterwards. It
// takes the shape's mutex itself, so callers that need the lock too (Ray, Facets) call this first
// and lock afterwards. The reference points into the cache and ends with ReleaseCaches.
const Topology& Topo(const Shape& shape) {
    static const Topology none;
    if (shape.Empty()) return none;
    const ShapeData& d = *shape.Data();
    std::lock_guard lock(d.mutex);
    if (d.topology) return *d.topology;
    auto t = std::make_unique<Topology>();
    // The map keeps the order in which faces are first met and holds a shared face once. Its
    // indices start at 1 while the numbers given to callers start at 0, hence the -1 and +1
    // throughout.
    TopExp::MapShapes(d.shape, TopAbs_FACE, t->faces);
    // The look-ups that only build the topology use an arena of their own, freed at once.
    Handle(NCollection_IncAllocator) scratch = new NCollection_IncAllocator;
    TopTools_IndexedDataMapOfShapeListOfShape ancestors(1, scratch);
    // Gives each edge the faces that use it. A face that runs along an edge twice is listed twice,
    // which the sort and unique below clear up.
    TopExp::MapShapesAndAncestors(d.shape, TopAbs_EDGE, TopAbs_FACE, ancestors);
    TopTools_IndexedMapOfShape all(1, scratch);
    TopExp::MapShapes(d.shape, TopAbs_EDGE, all);
    // Start offsets into one flat list: the faces of edge k lie from edgeFaceStart[k] up to
    // edgeFaceStart[k + 1]. If edge 0 has faces 0 and 1 and edge 1 has face 1, the starts are 0,
    // 2, 3 and the list is 0, 1, 1.
    t->edgeFaceStart.push_back(0);
    std::vector<int> faces;
    for (int i = 1; i <= all.Extent(); ++i) {
        const TopoDS_Edge& e = TopoDS::Edge(all(i));
        // A degenerated edge, such as the pole of a sphere, has no length in space. It gets no
        // number, so edge numbers here differ from the indices in the map of all edges.
        if (BRep_Tool::Degenerated(e)) continue;
        faces.clear();
        // An edge that belongs to no face finds no list here. It still gets a number, with an
        // empty range of faces.
        if (const TopTools_ListOfShape* list = ancestors.Seek(e))
            for (const TopoDS_Shape& f : *list)
                faces.push_back(t->faces.FindIndex(f) - 1);
        std::sort(faces.begin(), faces.end());
        faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
        // A seam is closed on its single face: it bounds the face on both sides of the period. A
        // capped cylinder therefore reports 3 faces and 2 edges, the circles, without the line
        // down its side. An edge shared by two faces is kept even if it closes on one of them.
        if (faces.size() == 1 && BRep_Tool::IsClosed(e, TopoDS::Face(t->faces(faces[0] + 1))))
            continue; // seam
        // These three statements must stay together. Each added edge needs exactly one new offset,
        // or the ranges of all later edges shift.
        t->edges.Add(e);
        t->edgeFaceList.insert(t->edgeFaceList.end(), faces.begin(), faces.end());
        t->edgeFaceStart.push_back(static_cast<int>(t->edgeFaceList.size()));
    }
    // Each edge once per face, where the face's wires first meet it: a plate's face holds the
    // edges of all its holes, so the face last listing an edge is kept per edge rather than
    // searched for in the face's list.
    std::vector<int> listedBy(t->edges.Extent(), 0);
    t->faceEdgeStart.push_back(0);
    for (int f = 1; f <= t->faces.Extent(); ++f) {
        for (TopExp_Explorer ex(t->faces(f), TopAbs_EDGE); ex.More(); ex.Next()) {
            const int k = t->edges.FindIndex(ex.Current());
            // FindIndex gives 0 for the seams and degenerated edges left out above, so they drop
            // out here too. Faces are handled one after another, so comparing with the last face
            // alone is enough to catch a repeat.
            if (k > 0 && listedBy[k - 1] != f) {
                listedBy[k - 1] = f;
                t->faceEdgeList.push_back(k - 1);
            }
        }
        t->faceEdgeStart.push_back(static_cast<int>(t->faceEdgeList.size()));
    }
    // Stored only once complete, so an OCCT exception during the build leaves the cache empty and
    // the next call starts again.
    d.topology = std::move(t);
    return *d.topology;
}

} // namespace detail

// Drops the bulky caches, which the next query rebuilds. The box and the mass properties are kept,
// being a few numbers each. References obtained from Topo, FaceAt or EdgeAt must not be used after
// this.
void ReleaseCaches(const Shape& shape) {
    if (shape.Empty()) return;
    const detail::ShapeData& d = *shape.Data();
    std::lock_guard lock(d.mutex);
    d.topology.reset();
    d.rayFaces.clear();
    // clear alone would keep the vector's memory, and giving memory back is the point here.
    d.rayFaces.shrink_to_fit();
    // Must go with the ray faces: if it stayed true, Ray would skip the rebuild, walk an empty
    // list and report no hits.
    d.raysReady = false;
    // The meshes are shared pointers, so one that a caller still holds lives on. The triangulation
    // the mesher stored on the OCCT faces is not removed.
    d.meshes.clear();
}

namespace detail {

// Turns a 0-based face number into the OCCT face. A bad number throws Standard_Failure, and since
// an empty shape has no faces, any number is bad for it. FaceEdges checks the range itself and
// returns an empty list instead.
const TopoDS_Face& FaceAt(const Shape& shape, int face) {
    const Topology& t = Topo(shape);
    if (face < 0 || face >= t.faces.Extent()) throw Standard_Failure("no such face");
    return TopoDS::Face(t.faces(face + 1));
}

// Numbers follow the session's edge order, in which seams and degenerated edges have no place.
const TopoDS_Edge& EdgeAt(const Shape& shape, int edge) {
    const Topology& t = Topo(shape);
    if (edge < 0 || edge >= t.edges.Extent()) throw Standard_Failure("no such edge");
    return TopoDS::Edge(t.edges(edge + 1));
}

// Returns the three minima, then the three maxima. The box comes from the exact geometry, without
// triangulation and without widening by the shape's tolerances. It takes no lock, so it may be
// called with the shape's mutex held.
std::array<double, 6> TightBox(const TopoDS_Shape& shape) {
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
    if (box.IsVoid()) {
        BRepBndLib::Add(shape, box, Standard_True); // triangulation-only faces
        // Nothing with an extent was found. Zeros are returned because reading the corners of a
        // void Bnd_Box throws.
        if (box.IsVoid()) return {0, 0, 0, 0, 0, 0};
    }
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return {x0, y0, z0, x1, y1, z1};
}

} // namespace detail

using detail::Count;
using detail::EdgeAt;
using detail::FaceAt;
using detail::Occ;
using detail::Topo;

namespace {

Vec3 V(const gp_Pnt& p) {
    return {p.X(), p.Y(), p.Z()};
}
Vec3 V(const gp_Dir& p) {
    return {p.X(), p.Y(), p.Z()};
}
Vec3 V(const gp_Vec& p) {
    return {p.X(), p.Y(), p.Z()};
}
gp_Pnt P(const Vec3& v) {
    return gp_Pnt(v[0], v[1], v[2]);
}

bool Reversed(const TopoDS_Face& f) {
    return f.Orientation() == TopAbs_REVERSED;
}

// The outward unit normal of the face at (u, v); zero where the surface has none.
gp_Vec OutwardNormal(const BRepAdaptor_Surface& s, const TopoDS_Face& f, double u, double v, gp_Pnt* at) {
    gp_Vec du, dv;
    s.D1(u, v, *at, du, dv);
    gp_Vec n = du.Crossed(dv);
    // The two derivatives become parallel or vanish at places like a cone's apex or a sphere's
    // pole. Normalizing such a vector would throw, so callers get a zero vector and must expect
    // it.
    if (n.Magnitude() < 1e-14) return gp_Vec(0, 0, 0);
    n.Normalize();
    // The surface's own normal knows nothing of the face's orientation. A reversed face uses the
    // other side of the surface, so the normal is turned round.
    return Reversed(f) ? -n : n;
}

// Gives the OCCT shape a Part refers to. For a body the index is ignored; for a face or an edge a
// bad index throws, which the callers below catch.
TopoDS_Shape SubShape(const Part& p) {
    switch (p.kind) {
    case Part::Kind::kFace:
        return FaceAt(p.shape, p.index);
    case Part::Kind::kEdge:
        return EdgeAt(p.shape, p.index);
    case Part::Kind::kBody:
        break;
    }
    return Occ(p.shape);
}

} // namespace

BodyKind KindOf(const Shape& shape) {
    Count();
    const TopoDS_Shape& s = Occ(shape);
    if (s.IsNull()) return BodyKind::kOther;
    if (s.ShapeType() == TopAbs_SOLID || s.ShapeType() == TopAbs_COMPSOLID) return BodyKind::kSolid;
    if (s.ShapeType() == TopAbs_SHELL || s.ShapeType() == TopAbs_FACE) return BodyKind::kSheet;
    // Looks one level into the compound. Solids with loose edges still count as solid, since edges
    // set neither flag; solids mixed with sheets give kOther, and so does a compound holding only
    // further compounds.
    if (s.ShapeType() == TopAbs_COMPOUND) {
        bool solids = false, sheets = false;
        for (TopoDS_Iterator it(s); it.More(); it.Next()) {
            const TopAbs_ShapeEnum t = it.Value().ShapeType();
            solids |= t == TopAbs_SOLID || t == TopAbs_COMPSOLID;
            sheets |= t == TopAbs_SHELL || t == TopAbs_FACE;
        }
        if (solids && !sheets) return BodyKind::kSolid;
        if (sheets && !solids) return BodyKind::kSheet;
    }
    return BodyKind::kOther;
}

int FaceCount(const Shape& shape) {
    Count();
    return Topo(shape).faces.Extent();
}

int EdgeCount(const Shape& shape) {
    Count();
    return Topo(shape).edges.Extent();
}

std::vector<int> FaceEdges(const Shape& shape, int face) {
    Count();
    const auto& t = Topo(shape);
    if (face < 0 || face >= t.faces.Extent()) return {};
    return t.FaceEdges(face);
}

// In a closed solid an edge normally has two faces. One face marks the open border of a sheet, and
// an empty list comes from a free edge or a number out of range.
std::vector<int> EdgeFaces(const Shape& shape, int edge) {
    Count();
    const auto& t = Topo(shape);
    if (edge < 0 || edge >= t.edges.Extent()) return {};
    return t.EdgeFaces(edge);
}

// Counts wires, the outer boundary and the holes alike: a plate with two holes gives 3.
int FaceLoopCount(const Shape& shape, int face) {
    Count();
    int n = 0;
    for (TopExp_Explorer ex(FaceAt(shape, face), TopAbs_WIRE); ex.More(); ex.Next())
        ++n;
    return n;
}

// Describes a face in NX's terms by examining the surface at the middle of the face's parameter
// range. What point, direction, radius and radData mean depends on the type set in the switch;
// fields a case doesn't set keep their defaults.
FaceData FaceInfo(const Shape& shape, int face) {
    Count();
    const TopoDS_Face& f = FaceAt(shape, face);
    FaceData out;
    // Taken before the test for a surface, so that a mesh face has a box as well.
    out.box = detail::TightBox(f);
    if (BRep_Tool::Surface(f).IsNull()) { // a mesh face of an STL import
        out.type = kFaceParametric;
        return out;
    }
    BRepAdaptor_Surface s(f);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    // The middle of the parameter rectangle lies on the surface but may fall in a hole of the
    // face. That is good enough for telling which side is outward.
    const double um = (u0 + u1) / 2, vm = (v0 + v1) / 2;
    gp_Pnt mid;
    const gp_Vec outward = OutwardNormal(s, f, um, vm, &mid);
    // Sense of a surface about its axis: outward normal against the direction from the axis.
    auto sense = [&](const gp_Ax1& axis) {
        const gp_Vec a(axis.Direction());
        gp_Vec r(axis.Location(), mid);
        // Removes the part along the axis, leaving the radial direction. For a Z axis through the
        // origin and mid (5, 0, 3), r becomes (5, 0, 0): a boss with normal (1, 0, 0) gives 1, a
        // hole with normal (-1, 0, 0) gives -1.
        r -= a * r.Dot(a);
        return outward.Dot(r) < 0 ? -1 : 1;
    };
    // The foot of p on the axis: for a Z axis through the origin, (5, 0, 3) gives (0, 0, 3).
    auto foot = [&](const gp_Ax1& axis, const gp_Pnt& p) {
        const gp_Vec a(axis.Direction());
        return axis.Location().Translated(a * gp_Vec(axis.Location(), p).Dot(a));
    };
    switch (s.GetType()) {
    case GeomAbs_Plane:
        out.type = kFacePlane;
        out.point = V(mid);
        out.direction = V(outward);
        break;
    case GeomAbs_Cylinder: {
        const gp_Cylinder c = s.Cylinder();
        out.type = kFaceCylinder;
        // The axis's own location can lie far from the face, so the axis point level with the
        // middle of the face is given instead.
        out.point = V(foot(c.Axis(), s.Value(um, vm)));
        out.direction = V(c.Axis().Direction());
        out.radius = c.Radius();
        out.normalSense = sense(c.Axis());
        // The radius is the same everywhere on a cylinder, so the middle serves as the point of
        // least radius.
        out.minRadiusPoint = V(s.Value(um, vm));
        out.minRadius = c.Radius();
        break;
    }
    case GeomAbs_Cone: {
        const gp_Cone c = s.Cone();
        const double semi = c.SemiAngle();
        // A cone's radius is linear in v and turns negative beyond the apex, hence the absolute
        // value. With reference radius 10, a half angle of 30 degrees and v from 0 to 8, the two
        // radii are 10 and 14, so v1 is the wide end.
        const double r0 = std::fabs(c.RefRadius() + v0 * std::sin(semi));
        const double r1 = std::fabs(c.RefRadius() + v1 * std::sin(semi));
        const double wide = r1 >= r0 ? v1 : v0, narrow = r1 >= r0 ? v0 : v1;
        const gp_Pnt base = foot(c.Axis(), s.Value(um, wide));
        out.type = kFaceCone;
        out.point = V(base);
        // Points from the wide end towards the apex, whichever way the OCCT axis runs. If the base
        // is the apex itself there is no such direction, and the axis direction is used.
        gp_Vec toApex(base, c.Apex());
        out.direction = toApex.Magnitude() > 0 ? V(toApex.Normalized()) : V(c.Axis().Direction());
        out.radius = std::max(r0, r1);
        // OCCT allows a negative half angle for a cone that narrows along its axis. The direction
        // already tells which way it narrows, so only the size is kept.
        out.radData = std::fabs(semi);
        out.normalSense = sense(c.Axis());
        out.minRadiusPoint = V(s.Value(um, narrow));
        out.minRadius = std::min(r0, r1);
        break;
    }
    case GeomAbs_Sphere: {
        const gp_Sphere c = s.Sphere();
        out.type = kFaceSphere;
        out.point = V(c.Location());
        out.direction = V(c.Position().Direction());
        out.radius = c.Radius();
        // A sphere is judged from its centre, since its axis is only a parameter direction: -1
        // means the normal points inwards, as in a spherical pocket.
        out.normalSense = outward.Dot(gp_Vec(c.Location(), mid)) < 0 ? -1 : 1;
        break;
    }
    case GeomAbs_Torus: {
        const gp_Torus c = s.Torus();
        out.type = kFaceRevolved;
        out.point = V(c.Location());
        out.direction = V(c.Axis().Direction());
        // For a torus radius is the large radius and radData the radius of the tube.
        out.radius = c.MajorRadius();
        out.radData = c.MinorRadius();
        out.normalSense = sense(c.Axis());
        break;
    }
    case GeomAbs_SurfaceOfRevolution: {
        const gp_Ax1 axis = s.AxeOfRevolution();
        out.type = kFaceRevolved;
        out.point = V(axis.Location());
        out.direction = V(axis.Direction());
        out.normalSense = sense(axis);
        break;
    }
    case GeomAbs_SurfaceOfExtrusion:
        out.type = kFaceExtruded;
        out.point = V(mid);
        // The direction of the sweep, not a normal as in the plane, offset and default cases.
        out.direction = V(s.Direction());
        break;
    case GeomAbs_OffsetSurface:
        out.type = kFaceOffset;
        out.point = V(mid);
        out.direction = V(outward);
        break;
    default:
        out.type = kFaceParametric;
        out.point = V(mid);
        out.direction = V(outward);
        break;
    }
    return out;
}

// The order is u minimum, u maximum, v minimum, v maximum, unlike the boxes in space, which list
// all minima first.
std::array<double, 4> FaceUvBox(const Shape& shape, int face) {
    Count();
    double u0, u1, v0, v1;
    BRepTools::UVBounds(FaceAt(shape, face), u0, u1, v0, v1);
    return {u0, u1, v0, v1};
}

// Projects onto the whole surface, not the trimmed face, so the foot may lie in a hole or beyond
// the boundary. PointOnFace is the query that checks the boundary as well.
FaceParm FaceParameter(const Shape& shape, int face, const Vec3& point) {
    Count();
    const TopoDS_Face& f = FaceAt(shape, face);
    FaceParm out;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(f);
    if (surface.IsNull()) return out;
    GeomAPI_ProjectPointOnSurf proj(P(point), surface);
    if (proj.NbPoints() == 0) {
        // A point on the axis of a cylinder, cone or sphere has no single foot: every point of
        // the circle around it is nearest. Any of them will do, so ask from a point just beside
        // it; answering with nothing would put the face's foot at the origin.
        const double step = 1e-7 * (1.0 + std::fabs(point[0]) + std::fabs(point[1]) + std::fabs(point[2]));
        // A step along the surface's own axis stays on that axis and finds nothing, so the other
        // directions are tried in turn. For a cylinder along X the step in X fails and the one in
        // Y succeeds.
        for (int axis = 0; axis < 3 && proj.NbPoints() == 0; ++axis) {
            Vec3 beside = point;
            beside[axis] += step;
            proj.Init(P(beside), surface);
        }
        if (proj.NbPoints() == 0) return out;
    }
    double u, v;
    proj.LowerDistanceParameters(u, v);
    out.uv = {u, v};
    out.point = V(proj.NearestPoint());
    return out;
}

// Evaluates the surface at uv without checking that uv lies inside the face. The normal follows
// the face's orientation but du and dv do not, so on a reversed face the normal is opposite to du
// x dv.
FaceProps FacePropsAt(const Shape& shape, int face, const std::array<double, 2>& uv) {
    Count();
    const TopoDS_Face& f = FaceAt(shape, face);
    FaceProps out;
    if (BRep_Tool::Surface(f).IsNull()) return out;
    BRepAdaptor_Surface s(f, Standard_False);
    gp_Pnt p;
    gp_Vec du, dv;
    s.D1(uv[0], uv[1], p, du, dv);
    out.point = V(p);
    out.du = V(du);
    out.dv = V(dv);
    out.normal = V(OutwardNormal(s, f, uv[0], uv[1], &p));
    return out;
}

// Two tests: the point must be near the surface, and its foot must lie within the face's boundary.
// The boundary itself counts as on the face.
bool PointOnFace(const Shape& shape, int face, const Vec3& point, double tolerance) {
    Count();
    const TopoDS_Face& f = FaceAt(shape, face);
    Handle(Geom_Surface) surface = BRep_Tool::Surface(f);
    if (surface.IsNull()) return false;
    GeomAPI_ProjectPointOnSurf proj(P(point), surface);
    if (proj.NbPoints() == 0 || proj.LowerDistance() > tolerance) return false;
    double u, v;
    proj.LowerDistanceParameters(u, v);
    BRepClass_FaceClassifier cls(f, gp_Pnt2d(u, v), tolerance);
    return cls.State() == TopAbs_IN || cls.State() == TopAbs_ON;
}

int EdgeTypeOf(const Shape& shape, int edge) {
    Count();
    const TopoDS_Edge& e = EdgeAt(shape, edge);
    // An edge without a curve, as between mesh facets, would make the adaptor throw, so it is
    // answered first with the general type.
    if (!BRep_Tool::IsGeometric(e)) return kEdgeIntersection;
    switch (BRepAdaptor_Curve(e).GetType()) {
    case GeomAbs_Line:
        return kEdgeLine;
    case GeomAbs_Circle:
        return kEdgeCircle;
    case GeomAbs_Ellipse:
        return kEdgeEllipse;
    default:
        return kEdgeIntersection;
    }
}

std::array<Vec3, 2> EdgeVertices(const Shape& shape, int edge) {
    Count();
    TopoDS_Vertex a, b;
    // The last argument makes the order follow the edge's orientation: a reversed edge starts
    // where its curve ends.
    TopExp::Vertices(EdgeAt(shape, edge), a, b, Standard_True);
    std::array<Vec3, 2> out{};
    if (!a.IsNull()) out[0] = V(BRep_Tool::Pnt(a));
    // An edge with no end vertex repeats the first point, and one with no vertices at all gives
    // two zero points. A full circle has the same vertex twice and so gives equal points.
    out[1] = b.IsNull() ? out[0] : V(BRep_Tool::Pnt(b));
    return out;
}

int EdgeVertexCount(const Shape& shape, int edge) {
    Count();
    TopoDS_Vertex a, b;
    TopExp::Vertices(EdgeAt(shape, edge), a, b);
    if (a.IsNull() && b.IsNull()) return 0;
    // The start and end of a closed edge are one vertex, so a full circle counts 1.
    return a.IsSame(b) ? 1 : 2;
}

std::optional<ArcData> EdgeArc(const Shape& shape, int edge) {
    Count();
    const TopoDS_Edge& e = EdgeAt(shape, edge);
    if (!BRep_Tool::IsGeometric(e)) return std::nullopt;
    BRepAdaptor_Curve c(e);
    if (c.GetType() != GeomAbs_Circle) return std::nullopt;
    const gp_Circ circle = c.Circle();
    ArcData out;
    out.frame.origin = V(circle.Location());
    out.frame.x = V(circle.XAxis().Direction());
    out.frame.y = V(circle.YAxis().Direction());
    out.radius = circle.Radius();
    // For a circle the curve parameter is the angle in radians from frame.x towards frame.y; a
    // full circle typically runs from 0 to 2 pi. The angles follow the curve, not the edge's
    // orientation, so the start angle need not belong to the first point of EdgeVertices.
    out.startAngle = c.FirstParameter();
    out.endAngle = c.LastParameter();
    return out;
}

double EdgeLength(const Shape& shape, int edge) {
    Count();
    GProp_GProps props;
    BRepGProp::LinearProperties(EdgeAt(shape, edge), props);
    // For linear properties the mass at unit density is the length.
    return props.Mass();
}

// ---- measurement ---------------------------------------------------------------------------

std::array<double, 6> BoundingBox(const Shape& shape) {
    Count();
    if (shape.Empty()) return {};
    const auto& d = *shape.Data();
    std::lock_guard lock(d.mutex);
    // Computed once under the lock. ReleaseCaches leaves it alone, and Facets reuses it when it is
    // there.
    if (!d.box) d.box = detail::TightBox(d.shape);
    return *d.box;
}

std::array<double, 6> FaceBoundingBox(const Shape& shape, int face) {
    Count();
    return detail::TightBox(FaceAt(shape, face));
}

std::array<double, 6> EdgeBoundingBox(const Shape& shape, int edge) {
    Count();
    return detail::TightBox(EdgeAt(shape, edge));
}

// Area, volume, centroid and inertia at unit density, computed once and kept. Without a solid or a
// mesh face the volume stays 0, and the centroid and inertia keep their defaults.
MassProps Mass(const Shape& shape) {
    Count();
    if (shape.Empty()) return {};
    const auto& d = *shape.Data();
    std::lock_guard lock(d.mutex);
    if (d.mass) return *d.mass;
    MassProps m;
    // One face without a surface is enough for the whole shape to be measured by its triangles.
    const bool meshOnly = [&] {
        for (TopExp_Explorer ex(d.shape, TopAbs_FACE); ex.More(); ex.Next())
            if (BRep_Tool::Surface(TopoDS::Face(ex.Current())).IsNull()) return true;
        return false;
    }();
    GProp_GProps area;
    BRepGProp::SurfaceProperties(d.shape, area, Standard_False, meshOnly);
    m.area = area.Mass();
    // Only solids enclose a volume: the volume integral over an open sheet is a number of no
    // meaning (negative for the two walls of an extruded open profile). A mesh has no solid, so
    // its triangles count as the closed surface they are meant to be.
    GProp_GProps vol;
    if (meshOnly) {
        BRepGProp::VolumeProperties(d.shape, vol, Standard_False, Standard_False, meshOnly);
    } else {
        // Each solid is integrated on its own and added, so loose sheets beside the solids add to
        // the area but not to the volume.
        for (TopExp_Explorer ex(d.shape, TopAbs_SOLID); ex.More(); ex.Next()) {
            GProp_GProps one;
            BRepGProp::VolumeProperties(ex.Current(), one);
            vol.Add(one);
        }
    }
    m.volume = vol.Mass();
    // The centroid is a moment divided by the volume, so it has no meaning when the volume is 0.
    if (m.volume != 0) {
        const gp_Pnt c = vol.CentreOfMass();
        m.centroid = V(c);
        // OCCT gives this matrix about the centre of mass. It is stored row by row, and gp_Mat
        // counts from 1.
        const gp_Mat ic = vol.MatrixOfInertia();
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m.inertiaCentroid[r * 3 + k] = ic(r + 1, k + 1);
        // About the origin by the parallel-axis rule (unit density: mass = volume).
        const double cc = c.X() * c.X() + c.Y() * c.Y() + c.Z() * c.Z();
        const double cv[3] = {c.X(), c.Y(), c.Z()};
        // For a cube of side 2 with a corner at the origin the volume is 8, the centroid (1, 1, 1)
        // and cc 3. The diagonal goes from 5.333 to 5.333 + 8 * (3 - 1) = 21.333, and the
        // off-diagonal terms become 8 * (0 - 1) = -8.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                m.inertiaOrigin[r * 3 + k] =
                    m.inertiaCentroid[r * 3 + k] + m.volume * ((r == k ? cc : 0.0) - cv[r] * cv[k]);
    }
    d.mass = m;
    return *d.mass;
}

// Failures come back in the result's error, not as exceptions. That includes a bad face or edge
// number, because SubShape runs inside the try.
Result<Distance> MinimumDistance(const Part& a, const Part& b) {
    Count();
    Result<Distance> r;
    try {
        BRepExtrema_DistShapeShape dist(SubShape(a), SubShape(b));
        if (!dist.IsDone() || dist.NbSolution() == 0) {
            r.error.message = "no distance between the objects";
            return r;
        }
        // Several pairs of points can share the least distance, as between parallel faces. The
        // first pair is reported.
        r.value = Distance{dist.Value(), V(dist.PointOnShape1(1)), V(dist.PointOnShape2(1))};
    } catch (const Standard_Failure& e) {
        r.error.message = e.GetMessageString() ? e.GetMessageString() : "distance failed";
    }
    return r;
}

Result<Distance> MinimumDistance(const Vec3& point, const Part& b) {
    Count();
    Result<Distance> r;
    try {
        BRepExtrema_DistShapeShape dist(BRepBuilderAPI_MakeVertex(P(point)).Vertex(), SubShape(b));
        if (!dist.IsDone() || dist.NbSolution() == 0) {
            r.error.message = "no distance to the object";
            return r;
        }
        r.value = Distance{dist.Value(), point, V(dist.PointOnShape2(1))};
    } catch (const Standard_Failure& e) {
        r.error.message = e.GetMessageString() ? e.GetMessageString() : "distance failed";
    }
    return r;
}

// A failed distance counts as no intersection. The call is counted in MinimumDistance, not here.
bool Intersects(const Part& a, const Part& b, double tolerance) {
    auto d = MinimumDistance(a, b);
    return d.Ok() && d.value->distance <= tolerance;
}

// Treats the line as running both ways from the point. A zero direction makes gp_Dir throw, which
// ends in an empty list like any other failure.
std::vector<Vec3> IntersectLine(const Vec3& point, const Vec3& direction, const Part& with) {
    Count();
    std::vector<Vec3> out;
    try {
        const gp_Lin line(P(point), gp_Dir(direction[0], direction[1], direction[2]));
        if (with.kind == Part::Kind::kFace) {
            IntCurvesFace_Intersector inter(FaceAt(with.shape, with.index), 1e-7);
            inter.Perform(line, -1e12, 1e12);
            for (int i = 1; inter.IsDone() && i <= inter.NbPnt(); ++i)
                out.push_back(V(inter.Pnt(i)));
            return out;
        }
        // A long segment of the line against an edge or a body: the touching points.
        const std::array<double, 6> box = detail::TightBox(SubShape(with));
        // gp_Dir is a unit vector, so this is a length. For a box with diagonal 5 and a point 12
        // from its lower corner it is 10 * (5 + 12 + 1) = 180, well past the farthest corner, at
        // most 17 away. The 1 keeps the segment from shrinking to nothing for a point-like target.
        const double reach = 10 * (std::hypot(box[3] - box[0], box[4] - box[1], box[5] - box[2]) +
                                   std::hypot(point[0] - box[0], point[1] - box[1], point[2] - box[2]) + 1);
        TopoDS_Edge seg = BRepBuilderAPI_MakeEdge(line, -reach, reach).Edge();
        BRepExtrema_DistShapeShape dist(seg, SubShape(with));
        // dist.Value() is the one least distance shared by all solutions, so either every solution
        // is taken or none is.
        for (int i = 1; dist.IsDone() && i <= dist.NbSolution(); ++i)
            if (dist.Value() <= 1e-7) out.push_back(V(dist.PointOnShape1(i)));
    } catch (const Standard_Failure&) {
    }
    return out;
}

namespace {

// The face's wires in parameter space, sampled; the band is twice the largest distance seen
// between a segment's midpoint and the curve, plus a margin.
void BuildLoops(const TopoDS_Face& face, detail::RayFace* rf) {
    double band = 1e-9;
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
        detail::UvLoop loop;
        // An inside-out box, so that the first point sets all four sides.
        loop.box = {1e300, 1e300, -1e300, -1e300};
        for (TopExp_Explorer e(w.Current(), TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            double f = 0, l = 0;
            // A seam occurs twice in its wire, once in each orientation, and each time gives the
            // curve on its own side of the period. Both are needed for the loop to close in
            // parameter space.
            Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(edge, face, f, l);
            if (c.IsNull()) continue;
            const bool straight = c->DynamicType() == STANDARD_TYPE(Geom2d_Line);
            // One segment is exact for a line. Other curves get 48 pieces, which is 7.5 degrees
            // each for a full circle.
            const int n = straight ? 1 : 48;
            gp_Pnt2d prev = c->Value(f);
            for (int k = 1; k <= n; ++k) {
                const double t = f + (l - f) * k / n;
                const gp_Pnt2d p = c->Value(t);
                if (!straight) {
                    // Measures how far the chord strays from the curve. For a circle of radius 10
                    // in parameter space the gap is about 0.021, so the band becomes about 0.043.
                    // Points within it are not left to the chords.
                    const gp_Pnt2d mid = c->Value(f + (l - f) * (k - 0.5) / n);
                    band = std::max(
                        band, 2 * mid.Distance(gp_Pnt2d((prev.X() + p.X()) / 2, (prev.Y() + p.Y()) / 2)));
                }
                // Segments follow the curve's direction, not the wire's. Neither the parity count
                // nor the distance depends on direction.
                loop.segments.push_back({prev.X(), prev.Y(), p.X(), p.Y()});
                for (const gp_Pnt2d& q : {prev, p}) {
                    loop.box[0] = std::min(loop.box[0], q.X()), loop.box[1] = std::min(loop.box[1], q.Y());
                    loop.box[2] = std::max(loop.box[2], q.X()), loop.box[3] = std::max(loop.box[3], q.Y());
                }
                prev = p;
            }
        }
        if (!loop.segments.empty()) rf->loops.push_back(std::move(loop));
    }
    rf->band = band + 1e-9;
}

double SegmentDistance(const std::array<double, 4>& s, double u, double v) {
    const double du = s[2] - s[0], dv = s[3] - s[1];
    const double len2 = du * du + dv * dv;
    // A segment of zero length would divide by zero; t = 0 measures to its only point. Otherwise t
    // is clamped to the ends: from (0, 0)-(10, 0) to the point (13, 4), t goes from 1.3 to 1 and
    // the distance is 5.
    double t = len2 > 0 ? ((u - s[0]) * du + (v - s[1]) * dv) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(s[0] + t * du - u, s[1] + t * dv - v);
}

// Inside the face by the parity of crossings of the loops whose box holds the point; near a
// boundary the exact classifier decides.
bool InsideFace(const detail::RayFace& rf, const TopoDS_Face& face, double u, double v) {
    int crossings = 0;
    bool near = false;
    for (const detail::UvLoop& loop : rf.loops) {
        // A closed loop whose box doesn't hold the point can't change the parity, so it is passed
        // over. The box is widened by the band so that a point just outside still gets the
        // nearness test.
        if (u < loop.box[0] - rf.band || u > loop.box[2] + rf.band || v < loop.box[1] - rf.band ||
            v > loop.box[3] + rf.band)
            continue;
        for (const auto& s : loop.segments) {
            // Counts crossings towards larger u. Taking one end as strictly above and the other as
            // not makes a corner lying exactly at v count correctly, and leaves out level
            // segments, which would divide by zero. In a square from 0 to 4 with a hole from 1 to
            // 3, the point (2, 2) crosses twice and is outside; (0.5, 2) crosses three times and
            // is inside.
            if ((s[1] > v) != (s[3] > v) && s[0] + (v - s[1]) * (s[2] - s[0]) / (s[3] - s[1]) > u)
                ++crossings;
            if (!near && SegmentDistance(s, u, v) < rf.band) near = true;
        }
    }
    if (!near) return crossings % 2 == 1;
    // Exact but much slower than counting, so it is kept for the few points near a boundary.
    BRepClass_FaceClassifier cls(face, gp_Pnt2d(u, v), 1e-7);
    return cls.State() == TopAbs_IN || cls.State() == TopAbs_ON;
}

} // namespace

// Finds the hits in three steps: a box test per face, the intersection with the untrimmed surface,
// then the trimming test in parameter space. The prepared faces are built on the first ray and
// shared by later ones.
std::vector<RayHit> Ray(const Shape& shape, const Vec3& origin, const Vec3& direction, double maxDistance) {
    Count();
    std::vector<RayHit> hits;
    if (shape.Empty()) return hits;
    const auto& d = *shape.Data();
    // Must come before the lock, as Topo takes the same mutex.
    const detail::Topology& topo = Topo(shape);
    // Held to the end: the intersectors in the cache keep their results inside themselves, so two
    // rays must not use them at once.
    std::lock_guard lock(d.mutex);
    if (!d.raysReady) {
        // One entry per face, so an index here is also the face number. Mesh faces keep a blank
        // entry and are skipped below.
        d.rayFaces.resize(topo.faces.Extent());
        for (int i = 0; i < topo.faces.Extent(); ++i) {
            const TopoDS_Face& f = TopoDS::Face(topo.faces(i + 1));
            if (BRep_Tool::Surface(f).IsNull()) continue;
            detail::RayFace& rf = d.rayFaces[i];
            BRepAdaptor_Surface s(f, Standard_False);
            // These four surfaces meet a line in a closed formula, and the codes 1 to 4 pick the
            // matching branch further down. Others, such as tori and splines, use an iterative
            // intersector, which is costly to build and so is kept.
            switch (s.GetType()) {
            case GeomAbs_Plane:
                rf.analytic = 1, rf.plane = s.Plane();
                break;
            case GeomAbs_Cylinder:
                rf.analytic = 2, rf.cylinder = s.Cylinder();
                break;
            case GeomAbs_Cone:
                rf.analytic = 3, rf.cone = s.Cone();
                break;
            case GeomAbs_Sphere:
                rf.analytic = 4, rf.sphere = s.Sphere();
                break;
            default:
                rf.intersector = std::make_unique<IntCurvesFace_Intersector>(f, 1e-7, Standard_False);
            }
            double u1, v0, v1;
            BRepTools::UVBounds(f, rf.uMin, u1, v0, v1);
            rf.box = detail::TightBox(f);
            BuildLoops(f, &rf);
        }
        d.raysReady = true;
    }
    // gp_Dir normalizes the direction, so parameters on this line are lengths whatever the length
    // of the input.
    const gp_Lin line(P(origin), gp_Dir(direction[0], direction[1], direction[2]));
    const double inv[3] = {direction[0] != 0 ? 1 / direction[0] : std::numeric_limits<double>::infinity(),
                           direction[1] != 0 ? 1 / direction[1] : std::numeric_limits<double>::infinity(),
                           direction[2] != 0 ? 1 / direction[2] : std::numeric_limits<double>::infinity()};
    constexpr double kSlack = 1e-6;
    for (size_t i = 0; i < d.rayFaces.size(); ++i) {
        const detail::RayFace& rf = d.rayFaces[i];
        if (!rf.intersector && !rf.analytic) continue;
        // Slab test of the face's box, widened a little so that grazing hits are not lost.
        double t0 = 0, t1 = maxDistance;
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            const double lo = rf.box[k] - kSlack, hi = rf.box[k + 3] + kSlack;
            // The ray runs parallel to this pair of planes, so it is enough that the origin lies
            // between them. Going on would multiply by infinity and could yield NaN.
            if (direction[k] == 0) {
                miss = origin[k] < lo || origin[k] > hi;
                continue;
            }
            double a = (lo - origin[k]) * inv[k], b = (hi - origin[k]) * inv[k];
            if (a > b) std::swap(a, b);
            // The ray is in the box where the three intervals overlap. From (0, 0, 10) along (0,
            // 0, -1), a box with z from 0 to 2 gives about 8 to 10; with maxDistance 5 the end is
            // cut to 5, before the start, and the face is missed.
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            miss = t0 > t1;
        }
        if (miss) continue;
        const TopoDS_Face& f = TopoDS::Face(topo.faces(static_cast<int>(i) + 1));
        // The hits with the surface: (distance along the ray, u, v).
        std::vector<std::array<double, 3>> candidates;
        if (rf.analytic) {
            IntAna_IntConicQuad q;
            switch (rf.analytic) {
            case 1:
                q.Perform(line, rf.plane, 1e-12);
                break;
            case 2:
                q.Perform(line, IntAna_Quadric(rf.cylinder));
                break;
            case 3:
                q.Perform(line, IntAna_Quadric(rf.cone));
                break;
            default:
                q.Perform(line, IntAna_Quadric(rf.sphere));
            }
            // A ray parallel to a plane or lying in the surface has no single hit point, so the
            // face reports none.
            if (!q.IsDone() || q.IsParallel() || q.IsInQuadric()) continue;
            for (int k = 1; k <= q.NbPoints(); ++k) {
                const double w = q.ParamOnConic(k);
                // The formulas work with the infinite line, so points behind the origin or beyond
                // the range are removed here.
                if (w < 0 || w > maxDistance) continue;
                const gp_Pnt& p = q.Point(k);
                double u = 0, v = 0;
                switch (rf.analytic) {
                case 1:
                    ElSLib::Parameters(rf.plane, p, u, v);
                    break;
                case 2:
                    ElSLib::Parameters(rf.cylinder, p, u, v);
                    break;
                case 3:
                    ElSLib::Parameters(rf.cone, p, u, v);
                    break;
                default:
                    ElSLib::Parameters(rf.sphere, p, u, v);
                }
                // A periodic parameter into the face's own period.
                if (rf.analytic > 1)
                    u = rf.uMin + std::fmod(std::fmod(u - rf.uMin, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
                // u now lies in the one period starting at uMin, where the face's loops were
                // sampled. With uMin = -1, a raw u of 5.783 becomes -0.5; without this a point on
                // the face could be taken as outside.
                candidates.push_back({w, u, v});
            }
        } else {
            IntCurvesFace_Intersector& inter = *rf.intersector;
            inter.Perform(line, 0, maxDistance);
            if (!inter.IsDone()) continue;
            for (int k = 1; k <= inter.NbPnt(); ++k)
                candidates.push_back({inter.WParameter(k), inter.UParameter(k), inter.VParameter(k)});
        }
        for (const auto& [w, u, v] : candidates) {
            // The candidates lie on the untrimmed surface; this keeps those within the face's
            // boundary.
            if (!InsideFace(rf, f, u, v)) continue;
            RayHit h;
            h.face = static_cast<int>(i);
            h.point = V(line.Location().Translated(gp_Vec(line.Direction()) * w));
            h.distance = w;
            BRepAdaptor_Surface s(f, Standard_False);
            gp_Pnt p;
            // Outward from the material, so a ray entering a solid meets it at a negative dot
            // product and one leaving at a positive one.
            h.normal = V(OutwardNormal(s, f, u, v, &p));
            hits.push_back(h);
        }
    }
    // A ray through an edge can hit both of its faces at the same distance. The face number
    // settles the order, so the same ray gives the same list each time.
    std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.face < b.face);
    });
    return hits;
}

// Triangles per face and a polyline per edge, cached for each deviation. The result is shared with
// the cache, hence const. An empty shape gives an empty mesh, not a null pointer.
std::shared_ptr<const Mesh> Facets(const Shape& shape, double deviation) {
    Count();
    if (shape.Empty()) return std::make_shared<Mesh>();
    const auto& d = *shape.Data();
    const detail::Topology& topo = Topo(shape);
    std::lock_guard lock(d.mutex);
    // Zero or less asks for a default of a thousandth of the box's diagonal, but no less than
    // 1e-4: a diagonal of 50 gives 0.05. It is worked out before the look-up, so repeated default
    // requests find the same entry.
    if (deviation <= 0) {
        const std::array<double, 6> b = d.box ? *d.box : detail::TightBox(d.shape);
        deviation = std::max(1e-4, 0.001 * std::hypot(b[3] - b[0], b[4] - b[1], b[5] - b[2]));
    }
    // The key is the exact double, so even slightly different deviations are cached apart.
    auto it = d.meshes.find(deviation);
    if (it != d.meshes.end()) return it->second;
    // Stores the triangulation on the OCCT faces themselves, where the loop below picks it up.
    // 0.35 is the angular limit in radians, about 20 degrees, and the deviation is an absolute
    // length.
    BRepMesh_IncrementalMesh(d.shape, deviation, Standard_False, 0.35, Standard_False);
    auto made = std::make_shared<Mesh>();
    Mesh& mesh = *made;
    // Sized for all faces, so that indices match the face numbers; a face that could not be meshed
    // keeps an empty entry.
    mesh.faces.resize(topo.faces.Extent());
    for (int i = 0; i < topo.faces.Extent(); ++i) {
        const TopoDS_Face& f = TopoDS::Face(topo.faces(i + 1));
        TopLoc_Location loc;
        Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(f, loc);
        if (tri.IsNull()) continue;
        FaceMesh& fm = mesh.faces[i];
        // Nodes are stored in the face's local frame. Without this transformation, faces of a
        // moved body would appear at their original place.
        const gp_Trsf t = loc.Transformation();
        if (!tri->HasNormals()) tri->ComputeNormals();
        for (int k = 1; k <= tri->NbNodes(); ++k) {
            fm.vertices.push_back(V(tri->Node(k).Transformed(t)));
            gp_Dir n = tri->Normal(k).Transformed(t);
            if (Reversed(f)) n.Reverse();
            fm.normals.push_back(V(n));
        }
        for (int k = 1; k <= tri->NbTriangles(); ++k) {
            int a, b, c;
            tri->Triangle(k).Get(a, b, c);
            // Swapping two corners turns the winding round to agree with the flipped normals:
            // nodes 1, 2, 3 become 0, 2, 1 after the change to 0-based indices.
            if (Reversed(f)) std::swap(b, c);
            fm.triangles.push_back({a - 1, b - 1, c - 1});
        }
    }
    mesh.edgePolylines.resize(topo.edges.Extent());
    for (int i = 0; i < topo.edges.Extent(); ++i) {
        const TopoDS_Edge& e = TopoDS::Edge(topo.edges(i + 1));
        // An edge without a curve keeps an empty polyline, so later edges keep their numbers.
        if (!BRep_Tool::IsGeometric(e)) continue;
        BRepAdaptor_Curve c(e);
        // Samples the edge's curve, not the triangulation, with the same angular and linear
        // limits. Its points need not coincide with mesh vertices.
        GCPnts_TangentialDeflection pts(c, 0.35, deviation);
        for (int k = 1; k <= pts.NbPoints(); ++k)
            mesh.edgePolylines[i].push_back(V(pts.Value(k)));
    }
    d.meshes.emplace(deviation, made);
    return made;
}

// The number of public queries since the start or the last reset, over all shapes and threads.
uint64_t KernelCalls() {
    return detail::g_calls.load(std::memory_order_relaxed);
}
void ResetKernelCalls() {
    detail::g_calls.store(0, std::memory_order_relaxed);
}

} // namespace nxopen::geom

// LeakSanitizer's default suppressions for programs that carry the kernel (here,
// in a source every such program links): OCCT's data-exchange
// translators keep one-time tables (editors, the shared STEP and IGES models) that are never
// freed, and the knot arrays of B-spline curves and surfaces (ruled faces, and any read back from
// a part file) and the node arrays of the polygons that faceting leaves on edges are reported lost
// in OCCT's geometry and maths libraries at exit: their arrays are kept through a pointer shifted by
// the lower bound, outside the block, so the scan never finds them while their owners live. Debian's OCCT is
// built without frame pointers, so the reports stop inside OCCT's own libraries and can only be matched by
// library. fontconfig (reached through the host's dialogs) holds blocks of the configuration it parsed that
// the scan does not find while the configuration lives; they go with it at exit, so the test build
// reports nothing, but a check while the program runs, as libFuzzer makes after an input, reports
// them lost.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WQ5_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(WQ5_ASAN)
// The sanitizer's runtime looks this function up by name, so it needs C linkage and exactly this
// spelling. The adjacent literals form one string with one pattern per line. A pattern matches if
// it fits any frame of the allocation's stack, so blocks allocated inside these libraries are left
// out of the report whoever asked for them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libTKernel.so\n"
           "leak:libTKXSBase.so\n"
           "leak:libTKSTEP.so\n"
           "leak:libTKSTEPBase.so\n"
           "leak:libTKIGES.so\n"
           "leak:libTKG3d.so\n"
           "leak:libTKG2d.so\n"
           "leak:libTKMath.so\n"
           "leak:libfontconfig.so\n";
}
#endif
