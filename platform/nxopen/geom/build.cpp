// Making shapes: primitives, swept sections, booleans with their face and edge history,
// transforms, files and the BREP text of part files.
#include "platform/nxopen/geom/shape_data.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_Static.hxx>
#include <LocOpe_DPrism.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_ProgressIndicator.hxx>
#include <RWStl.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeFix_Face.hxx>
#include <Standard_Failure.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>

namespace nxopen::geom {

using detail::Count;
using detail::Make;
using detail::Occ;

namespace {

gp_Pnt P(const Vec3& v) {
    return gp_Pnt(v[0], v[1], v[2]);
}
// gp_Dir normalises its input and throws on a zero vector, so callers outside a try check with
// Unit first.
gp_Dir D(const Vec3& v) {
    return gp_Dir(v[0], v[1], v[2]);
}

// A NaN component makes the comparison false, so such a vector is refused too.
bool Unit(const Vec3& v) {
    return std::abs(std::hypot(v[0], v[1], v[2]) - 1.0) < 1e-9;
}

// Right-handed: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), which is how Placement derives a frame's
// third axis.
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The frame as an OCCT placement; false when its axes are not orthonormal.
bool Placement(const Frame& f, gp_Ax2* out) {
    // Only x and y are stored in the frame. The placement's main direction is x cross y, so
    // primitives rise along that vector and a swap of x and y turns them over.
    const double dot = f.x[0] * f.y[0] + f.x[1] * f.y[1] + f.x[2] * f.y[2];
    if (!Unit(f.x) || !Unit(f.y) || std::abs(dot) > 1e-9) return false;
    *out = gp_Ax2(P(f.origin), D(Cross(f.x, f.y)), D(f.x));
    return true;
}

// Fills only the error and leaves the value as constructed; Done does the reverse, so a result
// carries one or the other.
template <class T> Result<T> Fail(std::string message) {
    Result<T> r;
    r.error.message = std::move(message);
    return r;
}
template <class T> Result<T> Done(T value) {
    Result<T> r;
    r.value = std::move(value);
    return r;
}

// Runs an OCCT construction; its exceptions become an error naming what was built.
template <class F> Result<Shape> Guarded(const char* what, F&& make) {
    // The callable has to run inside this try: helpers such as MakeEdge, Wires and Faces report
    // their failures by throwing Standard_Failure, and this is where the text becomes the result's
    // error.
    try {
        TopoDS_Shape shape = make();
        if (shape.IsNull()) return Fail<Shape>(std::string(what) + ": the kernel built nothing");
        return Done(Make(shape));
    } catch (const Standard_Failure& e) {
        return Fail<Shape>(std::string(what) + ": " + (e.GetMessageString() ? e.GetMessageString() : ""));
    }
}

// Throws instead of returning an error, both for a bad frame and from Edge() when OCCT could not
// build the edge, for example a line between coincident points. Call it under Guarded or a similar
// try.
TopoDS_Edge MakeEdge(const Curve& c) {
    if (c.kind == Curve::Kind::kLine) return BRepBuilderAPI_MakeEdge(P(c.start), P(c.end)).Edge();
    gp_Ax2 ax;
    if (!Placement(c.frame, &ax)) throw Standard_Failure("arc frame is not orthonormal");
    const double sweep = c.endAngle - c.startAngle;
    if (c.kind == Curve::Kind::kEllipse) {
        const gp_Elips ellipse(ax, c.radius, c.minorRadius);
        // A sweep of 2 pi in either direction becomes the whole closed curve. Its seam then lies
        // on the frame's x axis whatever startAngle was, because the angles are not passed on.
        if (std::abs(std::abs(sweep) - 2 * M_PI) < 1e-12) return BRepBuilderAPI_MakeEdge(ellipse).Edge();
        return BRepBuilderAPI_MakeEdge(ellipse, c.startAngle, c.endAngle).Edge();
    }
    gp_Circ circle(ax, c.radius);
    if (std::abs(std::abs(sweep) - 2 * M_PI) < 1e-12) return BRepBuilderAPI_MakeEdge(circle).Edge();
    return BRepBuilderAPI_MakeEdge(circle, c.startAngle, c.endAngle).Edge();
}

// With the default unit density the mass of a surface is its area; Faces uses it to order the
// loops.
double FaceArea(const TopoDS_Face& face) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.Mass();
}

// The section's curves chained into wires.
std::vector<TopoDS_Wire> Wires(const Section& section) {
    // Edges are joined by distance within the section's tolerance, not by shared vertices, because
    // each MakeEdge call creates vertices of its own. A larger gap leaves the wire open, which
    // changes what Extrude and Revolve produce.
    Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
    for (const Curve& c : section.curves)
        edges->Append(MakeEdge(c));
    Handle(TopTools_HSequenceOfShape) wires;
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, section.tolerance, Standard_False, wires);
    std::vector<TopoDS_Wire> out;
    for (int i = 1; i <= wires->Length(); ++i)
        out.push_back(TopoDS::Wire(wires->Value(i)));
    return out;
}

// Closed planar wires become faces: each wire is a boundary or, inside a boundary, a hole
// (nesting alternates). Empty when a wire is open.
std::vector<TopoDS_Face> Faces(const std::vector<TopoDS_Wire>& wires) {
    // depth counts the loops around this one: even means a boundary, odd a hole. parent indexes
    // the sorted list and stays -1 for an outermost loop.
    struct Loop {
        TopoDS_Wire wire;
        TopoDS_Face face;
        double area;
        int depth = 0;
        int parent = -1;
    };
    std::vector<Loop> loops;
    for (const TopoDS_Wire& w : wires) {
        // One open wire empties the whole answer, even if the others are closed; Extrude and
        // Revolve then sweep all the wires into sheets.
        if (!BRep_Tool::IsClosed(w)) return {};
        BRepBuilderAPI_MakeFace mf(w, Standard_True);
        if (!mf.IsDone()) throw Standard_Failure("a loop of the section is not planar");
        TopoDS_Face f = mf.Face();
        loops.push_back({w, f, FaceArea(f)});
    }
    // Largest first, so that a loop's possible containers stand before it and their depth is final
    // when the loop reads it.
    std::sort(loops.begin(), loops.end(), [](const Loop& a, const Loop& b) { return a.area > b.area; });
    for (size_t i = 0; i < loops.size(); ++i) {
        TopExp_Explorer vx(loops[i].wire, TopAbs_VERTEX);
        // One vertex stands for the whole loop, which relies on loops not crossing each other.
        const gp_Pnt probe = BRep_Tool::Pnt(TopoDS::Vertex(vx.Current()));
        // Example: a 10 by 10 square holding a circle of radius 3 that holds one of radius 1 gives
        // depths 0, 1 and 2. The result is two faces, the square with a hole and the small disc as
        // an island.
        for (size_t j = i; j-- > 0;) { // the smallest enclosing loop is the last one found
            BRepClass_FaceClassifier cls(loops[j].face, probe, 1e-7);
            if (cls.State() == TopAbs_IN) {
                loops[i].parent = static_cast<int>(j);
                loops[i].depth = loops[j].depth + 1;
                break;
            }
        }
    }
    std::vector<TopoDS_Face> faces;
    // Maps a loop's index to its maker's index, which differ once a hole has been skipped; holes
    // keep -1.
    std::vector<int> faceOf(loops.size(), -1);
    std::vector<BRepBuilderAPI_MakeFace> makers;
    makers.reserve(loops.size());
    for (size_t i = 0; i < loops.size(); ++i) {
        if (loops[i].depth % 2 == 0) {
            faceOf[i] = static_cast<int>(makers.size());
            makers.emplace_back(loops[i].face);
        }
    }
    // Runs after all the makers exist. A loop of odd depth has a parent of even depth, so the
    // faceOf entry read here is set.
    for (size_t i = 0; i < loops.size(); ++i)
        if (loops[i].depth % 2 == 1) makers[faceOf[loops[i].parent]].Add(loops[i].wire);
    // Holes run against their boundary, whichever way the curves were given.
    for (auto& m : makers) {
        ShapeFix_Face fix(m.Face());
        fix.FixOrientation();
        fix.Perform();
        faces.push_back(fix.Face());
    }
    return faces;
}

// The result of an operation on target (and tool) with where each face and edge came from: kept
// sub-shapes are found as themselves in the result, modified ones through the operation's history;
// the first source to claim a result sub-shape is its origin.
BooleanResult Traced(BRepBuilderAPI_MakeShape& algo, const Shape& target, const Shape* tool) {
    // The origin vectors follow the numbering of the result's own topology maps: faceOrigins[k]
    // describes face k counted from zero, while the OCCT maps count from one. The algorithm must
    // still be alive here, because its history is queried for each source.
    BooleanResult out;
    out.shape = Make(algo.Shape());
    const detail::Topology& topo = detail::Topo(out.shape);
    out.faceOrigins.assign(topo.faces.Extent(), Origin{});
    out.edgeOrigins.assign(topo.edges.Extent(), Origin{});
    auto trace = [&](const TopTools_IndexedMapOfShape& sources, const TopTools_IndexedMapOfShape& results,
                     std::vector<Origin>& origins, Origin::From from) {
        for (int i = 1; i <= sources.Extent(); ++i) {
            const TopoDS_Shape& s = sources(i);
            auto claim = [&](const TopoDS_Shape& r, bool modified) {
                // FindIndex gives 0 for a sub-shape that is not in the result. The map ignores
                // orientation, so a tool face that a subtraction turns round is still found.
                const int k = results.FindIndex(r);
                if (k > 0 && origins[k - 1].from == Origin::From::kNew)
                    origins[k - 1] = {i - 1, from, modified};
            };
            // Skipping deleted sources first lets an empty Modified list below mean "unchanged".
            if (algo.IsDeleted(s)) continue;
            const TopTools_ListOfShape& mod = algo.Modified(s);
            if (mod.IsEmpty())
                claim(s, false);
            else
                for (const TopoDS_Shape& r : mod)
                    claim(r, true);
        }
    };
    // The target is traced before the tool, so a result face that both could claim counts as the
    // target's. Generated() is not consulted, so a face newly made by a blend or chamfer keeps its
    // default origin.
    const detail::Topology& a = detail::Topo(target);
    trace(a.faces, topo.faces, out.faceOrigins, Origin::From::kTarget);
    if (tool) trace(detail::Topo(*tool).faces, topo.faces, out.faceOrigins, Origin::From::kTool);
    trace(a.edges, topo.edges, out.edgeOrigins, Origin::From::kTarget);
    if (tool) trace(detail::Topo(*tool).edges, topo.edges, out.edgeOrigins, Origin::From::kTool);
    return out;
}

// Collects the parts in a compound without intersecting or merging them, so touching parts stay
// separate bodies. A single part is returned bare, which spares callers a compound around an
// ordinary solid.
TopoDS_Shape Fuse(const std::vector<TopoDS_Shape>& shapes) {
    if (shapes.size() == 1) return shapes.front();
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : shapes)
        b.Add(c, s);
    return c;
}

// Sampled in the middle of the parameter range and turned for a reversed face. The length depends
// on the parametrisation, so normalise before comparing angles.
gp_Vec Normal(const TopoDS_Face& face) {
    BRepGProp_Face props(face);
    double u0, u1, v0, v1;
    props.Bounds(u0, u1, v0, v1);
    gp_Pnt p;
    gp_Vec n;
    props.Normal((u0 + u1) / 2, (v0 + v1) / 2, p, n);
    return n;
}

} // namespace

// Row by row: the translation sits at indices 3, 7 and 11, as Transformed and TransformedCopy read
// it.
Matrix4 Identity4() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The frame's origin is a corner of the block, not its centre; the sizes run along x, y and x
// cross y.
Result<Shape> Block(const Frame& frame, double dx, double dy, double dz) {
    Count();
    gp_Ax2 ax;
    if (!Placement(frame, &ax)) return Fail<Shape>("block: the frame is not orthonormal");
    // Written as a negated "all positive" so that a NaN size is refused too; the other primitives
    // test their sizes the same way.
    if (!(dx > 0 && dy > 0 && dz > 0)) return Fail<Shape>("block: every size must be positive");
    return Guarded("block", [&] { return BRepPrimAPI_MakeBox(ax, dx, dy, dz).Shape(); });
}

// The origin is the centre of the base circle, and the height runs along x cross y.
Result<Shape> Cylinder(const Frame& frame, double radius, double height) {
    Count();
    gp_Ax2 ax;
    if (!Placement(frame, &ax)) return Fail<Shape>("cylinder: the frame is not orthonormal");
    if (!(radius > 0 && height > 0)) return Fail<Shape>("cylinder: radius and height must be positive");
    return Guarded("cylinder", [&] { return BRepPrimAPI_MakeCylinder(ax, radius, height).Shape(); });
}

Result<Shape> Cone(const Frame& frame, double baseRadius, double topRadius, double height) {
    Count();
    gp_Ax2 ax;
    if (!Placement(frame, &ax)) return Fail<Shape>("cone: the frame is not orthonormal");
    // One radius may be 0, which gives an apex. Equal radii are refused because OCCT cannot build
    // a cone from them; Cylinder covers that shape.
    if (!(baseRadius >= 0 && topRadius >= 0 && height > 0) || baseRadius == topRadius)
        return Fail<Shape>("cone: radii must differ, be positive or zero, and the height positive");
    return Guarded("cone", [&] { return BRepPrimAPI_MakeCone(ax, baseRadius, topRadius, height).Shape(); });
}

Result<Shape> Sphere(const Vec3& centre, double radius) {
    Count();
    if (!(radius > 0)) return Fail<Shape>("sphere: the radius must be positive");
    return Guarded("sphere", [&] { return BRepPrimAPI_MakeSphere(P(centre), radius).Shape(); });
}

Result<Shape> Torus(const Frame& frame, double majorRadius, double minorRadius, double angle) {
    Count();
    gp_Ax2 ax;
    if (!Placement(frame, &ax)) return Fail<Shape>("torus: the frame is not orthonormal");
    // A major radius above the minor one keeps the tube from running through itself. The angle may
    // exceed 2 pi by rounding, up to 1e-12, and is clamped below before OCCT sees it.
    if (!(minorRadius > 0 && majorRadius > minorRadius) || !(angle > 0 && angle <= 2 * M_PI + 1e-12))
        return Fail<Shape>("torus: radii or angle out of range");
    return Guarded("torus", [&] {
        return BRepPrimAPI_MakeTorus(ax, majorRadius, minorRadius, std::min(angle, 2 * M_PI)).Shape();
    });
}

// Limits are distances along the unit direction, measured from the section's own position. Closed
// sections give solids, open ones sheets. With a draft, OCCT gets the slant length: a height of 10
// at 60 degrees is passed as 20.
Result<Shape> Extrude(const Section& section, const Vec3& givenDirection, double start, double end,
                      double draftAngle) {
    Count();
    if (section.curves.empty()) return Fail<Shape>("extrude: the section is empty");
    if (!Unit(givenDirection)) return Fail<Shape>("extrude: the direction is not a unit vector");
    if (!(end != start)) return Fail<Shape>("extrude: the end limit must differ from the start limit");
    // An end before the start sweeps backwards: the same limits along the opposite direction, so
    // that a draft still tapers from the start.
    Vec3 direction = givenDirection;
    // Example: start 5 and end 2 along +z become start -5 and end -2 along -z. The section still
    // moves to z = 5 and is swept by 3 down to z = 2.
    if (end < start) {
        direction = {-direction[0], -direction[1], -direction[2]};
        start = -start;
        end = -end;
    }
    return Guarded("extrude", [&]() -> TopoDS_Shape {
        const std::vector<TopoDS_Wire> wires = Wires(section);
        const std::vector<TopoDS_Face> faces = Faces(wires);
        const gp_Vec dir(direction[0], direction[1], direction[2]);
        gp_Trsf toStart;
        toStart.SetTranslation(dir * start);
        std::vector<TopoDS_Shape> parts;
        // Faces returns nothing when a wire is open, so the wires themselves are swept here.
        if (faces.empty()) { // an open section sweeps into a sheet
            if (draftAngle != 0) throw Standard_Failure("a draft needs a closed section");
            for (const TopoDS_Wire& w : wires)
                parts.push_back(BRepPrimAPI_MakePrism(BRepBuilderAPI_Transform(w, toStart, true).Shape(),
                                                      dir * (end - start))
                                    .Shape());
            return Fuse(parts);
        }
        // Each boundary face, with its holes, is moved to the start limit and then swept by end -
        // start, giving one part per face.
        for (const TopoDS_Face& f0 : faces) {
            TopoDS_Face f = TopoDS::Face(BRepBuilderAPI_Transform(f0, toStart, true).Shape());
            if (draftAngle == 0) {
                parts.push_back(BRepPrimAPI_MakePrism(f, dir * (end - start)).Shape());
                continue;
            }
            // The drafted prism runs along the face's normal: orient the face to the direction.
            gp_Vec n = Normal(f);
            // The absolute dot product accepts a normal pointing either way, since the next step
            // can flip the face; a slanted direction is refused. The magnitude test keeps
            // Normalized() from throwing on a zero vector.
            if (n.Magnitude() < 1e-12 || std::abs(std::abs(n.Normalized().Dot(dir)) - 1) > 1e-9)
                throw Standard_Failure("a draft needs the direction normal to the section");
            if (n.Dot(dir) < 0) f.Reverse();
            // OCCT measures the height along the tapered side and tapers inwards for a positive
            // angle.
            LocOpe_DPrism prism(f, (end - start) / std::cos(draftAngle), -draftAngle);
            if (!prism.IsDone()) throw Standard_Failure("the drafted prism failed");
            parts.push_back(prism.Shape());
        }
        return Fuse(parts);
    });
}

// Angles are in radians about the axis. Unlike Extrude, a range that runs backwards is refused
// instead of being turned round.
Result<Shape> Revolve(const Section& section, const Vec3& axisPoint, const Vec3& axisDirection,
                      double startAngle, double endAngle) {
    Count();
    if (section.curves.empty()) return Fail<Shape>("revolve: the section is empty");
    if (!Unit(axisDirection)) return Fail<Shape>("revolve: the axis is not a unit vector");
    const double sweep = endAngle - startAngle;
    if (!(sweep > 0 && sweep <= 2 * M_PI + 1e-12))
        return Fail<Shape>("revolve: the angle range is out of range");
    return Guarded("revolve", [&]() -> TopoDS_Shape {
        const gp_Ax1 axis(P(axisPoint), D(axisDirection));
        gp_Trsf toStart;
        // The section is first turned to the start angle and then swept by the difference: from
        // pi/2 to pi it is rotated by a quarter turn and swept by another quarter.
        toStart.SetRotation(axis, startAngle);
        const std::vector<TopoDS_Wire> wires = Wires(section);
        const std::vector<TopoDS_Face> faces = Faces(wires);
        std::vector<TopoDS_Shape> parts;
        const double angle = std::min(sweep, 2 * M_PI);
        if (faces.empty()) {
            for (const TopoDS_Wire& w : wires)
                parts.push_back(
                    BRepPrimAPI_MakeRevol(BRepBuilderAPI_Transform(w, toStart, true).Shape(), axis, angle)
                        .Shape());
        } else {
            for (const TopoDS_Face& f : faces)
                parts.push_back(
                    BRepPrimAPI_MakeRevol(BRepBuilderAPI_Transform(f, toStart, true).Shape(), axis, angle)
                        .Shape());
        }
        return Fuse(parts);
    });
}

Result<BooleanResult> Boolean(BooleanOp op, const Shape& target, const Shape& tool) {
    Count();
    if (target.Empty() || tool.Empty()) return Fail<BooleanResult>("boolean: a body is missing");
    try {
        // Held through the base class so that one Traced call serves all three operations. The
        // two-shape constructors run the operation at once, so there is no Build() call.
        std::unique_ptr<BRepAlgoAPI_BooleanOperation> algo;
        switch (op) {
        case BooleanOp::kUnite:
            algo = std::make_unique<BRepAlgoAPI_Fuse>(Occ(target), Occ(tool));
            break;
        case BooleanOp::kSubtract:
            algo = std::make_unique<BRepAlgoAPI_Cut>(Occ(target), Occ(tool));
            break;
        case BooleanOp::kIntersect:
            algo = std::make_unique<BRepAlgoAPI_Common>(Occ(target), Occ(tool));
            break;
        }
        if (!algo->IsDone() || algo->HasErrors()) return Fail<BooleanResult>("boolean: the operation failed");
        // Tracing happens before algo is destroyed, because the history it reads lives in the
        // algorithm.
        return Done(Traced(*algo, target, &tool));
    } catch (const Standard_Failure& e) {
        return Fail<BooleanResult>(std::string("boolean: ") +
                                   (e.GetMessageString() ? e.GetMessageString() : ""));
    }
}

namespace {

// Rounds or chamfers the body's edges: add gives the operation each edge; what names it in errors.
template <class Maker, class Add>
Result<BooleanResult> OnEdges(const char* what, const Shape& body, const std::vector<int>& edges, Add&& add) {
    // Fillet and Chamfer leave the counting to this function, so a size they refuse themselves is
    // not counted.
    Count();
    if (body.Empty()) return Fail<BooleanResult>(std::string(what) + ": the body is missing");
    if (edges.empty()) return Fail<BooleanResult>(std::string(what) + ": no edges are selected");
    try {
        Maker maker(Occ(body));
        const int count = EdgeCount(body);
        for (int e : edges) {
            // The indices count from zero, and the range check comes before any of them is used
            // for a lookup in the body's topology.
            if (e < 0 || e >= count)
                return Fail<BooleanResult>(std::string(what) + ": an edge is not of the body");
            const std::vector<int> faces = EdgeFaces(body, e);
            if (faces.empty()) return Fail<BooleanResult>(std::string(what) + ": an edge has no face");
            // The first face listed for the edge is the reference face. The fillet ignores it,
            // while the chamfer measures its first offset on it.
            add(maker, detail::EdgeAt(body, e), detail::FaceAt(body, faces.front()));
        }
        // All edges are added before the build, so that edges meeting at a corner are solved
        // together; one edge that fails makes the whole operation fail.
        maker.Build();
        if (!maker.IsDone())
            return Fail<BooleanResult>(std::string(what) + ": the kernel could not build it");
        return Done(Traced(maker, body, nullptr));
    } catch (const Standard_Failure& e) {
        return Fail<BooleanResult>(std::string(what) + ": " +
                                   (e.GetMessageString() ? e.GetMessageString() : ""));
    }
}

// Refuses zero, negative numbers, NaN and infinity.
bool Positive(double v) {
    return v > 0 && std::isfinite(v);
}

} // namespace

Result<BooleanResult> Fillet(const Shape& body, const std::vector<int>& edges, double radius) {
    if (!Positive(radius)) return Fail<BooleanResult>("blend: the radius must be positive");
    return OnEdges<BRepFilletAPI_MakeFillet>("blend", body, edges,
                                             [&](BRepFilletAPI_MakeFillet& m, const TopoDS_Edge& edge,
                                                 const TopoDS_Face&) { m.Add(radius, edge); });
}

// offset1 is laid off on the first face that EdgeFaces lists for the edge and offset2 on the
// other. With offsets 2 and 5, swapping them or changing the face order gives a different solid.
Result<BooleanResult> Chamfer(const Shape& body, const std::vector<int>& edges, double offset1,
                              double offset2) {
    if (!Positive(offset1) || !Positive(offset2))
        return Fail<BooleanResult>("chamfer: the offsets must be positive");
    return OnEdges<BRepFilletAPI_MakeChamfer>(
        "chamfer", body, edges,
        [&](BRepFilletAPI_MakeChamfer& m, const TopoDS_Edge& edge, const TopoDS_Face& face) {
            m.Add(offset1, offset2, edge, face);
        });
}

// Each section must chain into exactly one closed wire, so a profile with a hole is refused.
Result<Shape> Ruled(const Section& first, const Section& second) {
    Count();
    return Guarded("ruled", [&] {
        const std::vector<TopoDS_Wire> a = Wires(first), b = Wires(second);
        if (a.size() != 1 || b.size() != 1) throw Standard_Failure("each section must be one loop");
        if (!BRep_Tool::IsClosed(a.front()) || !BRep_Tool::IsClosed(b.front()))
            throw Standard_Failure("a section is not closed");
        // The first flag asks for a solid rather than a shell, the second for straight rulings
        // instead of a smooth surface through the sections.
        BRepOffsetAPI_ThruSections thru(Standard_True, Standard_True);
        thru.AddWire(a.front());
        thru.AddWire(b.front());
        // Lets OCCT match the two wires' edge counts and starting points, so that the surface does
        // not twist; it has to be set before Build.
        thru.CheckCompatibility(Standard_True);
        thru.Build();
        if (!thru.IsDone()) throw Standard_Failure("the sections could not be joined");
        return thru.Shape();
    });
}

// Lines are not checked here: one without length fails in MakeEdge, and Guarded turns that into
// the error. An ellipse with equal radii is accepted.
Result<Shape> CurveShape(const Curve& curve) {
    Count();
    if (curve.kind == Curve::Kind::kArc && !(curve.radius > 0))
        return Fail<Shape>("curve: the radius must be positive");
    if (curve.kind == Curve::Kind::kEllipse && !(curve.radius >= curve.minorRadius && curve.minorRadius > 0))
        return Fail<Shape>("curve: an ellipse needs a major radius at least its positive minor one");
    return Guarded("curve", [&] { return TopoDS_Shape(MakeEdge(curve)); });
}

Shape PointShape(const Vec3& point) {
    Count();
    return Make(BRepBuilderAPI_MakeVertex(P(point)).Vertex());
}

// Changes only the shape's location, so the result shares its geometry with the source and costs
// little. The matrix's last row is not read.
Shape Transformed(const Shape& shape, const Matrix4& m) {
    Count();
    if (shape.Empty()) return shape;
    gp_Trsf t;
    t.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
    return Make(Occ(shape).Moved(TopLoc_Location(t)));
}

// Bakes the transform into copied geometry, for a result that shares none with the source. If OCCT
// cannot do that, the shape is placed by location as in Transformed, and then it does share.
Shape TransformedCopy(const Shape& shape, const Matrix4& m) {
    Count();
    if (shape.Empty()) return shape;
    gp_Trsf t;
    t.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
    BRepBuilderAPI_Transform moved(Occ(shape), t, Standard_True);
    return moved.IsDone() ? Make(moved.Shape()) : Make(Occ(shape).Moved(TopLoc_Location(t)));
}

// Empty shapes are skipped, so positions in the compound need not match positions in the input.
Shape Compound(const std::vector<Shape>& shapes) {
    Count();
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (const Shape& s : shapes)
        if (!s.Empty()) b.Add(c, Occ(s));
    return Make(c);
}

// ---- files ---------------------------------------------------------------------------------

namespace {

// OCCT's translators print progress to the default messenger; a session keeps its output quiet.
void Quiet() {
    // The static's initialiser runs once, even with several threads calling. It strips the
    // printers from the process-wide default messenger, so other OCCT messages sent there go quiet
    // too.
    static const bool done = [] {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
        return true;
    }();
    (void)done;
}

// Lets Import report a file that cannot be opened apart from one whose content is wrong.
bool Readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

} // namespace

Result<Shape> Import(const std::string& path, FileKind kind) {
    Count();
    Quiet();
    if (!Readable(path)) return Fail<Shape>("cannot open '" + path + "'");
    try {
        switch (kind) {
        case FileKind::kStep: {
            STEPControl_Reader reader;
            if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
                return Fail<Shape>("'" + path + "' is not a STEP file that can be read");
            // Every root of the file is transferred, and OneShape wraps several of them in one
            // compound. IGES follows the same path.
            reader.TransferRoots();
            TopoDS_Shape s = reader.OneShape();
            if (s.IsNull()) return Fail<Shape>("'" + path + "' holds no shape");
            return Done(Make(s));
        }
        case FileKind::kIges: {
            IGESControl_Reader reader;
            if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
                return Fail<Shape>("'" + path + "' is not an IGES file that can be read");
            reader.TransferRoots();
            TopoDS_Shape s = reader.OneShape();
            if (s.IsNull()) return Fail<Shape>("'" + path + "' holds no shape");
            return Done(Make(s));
        }
        case FileKind::kStl: {
            Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
            if (mesh.IsNull() || mesh->NbTriangles() == 0)
                return Fail<Shape>("'" + path + "' is not an STL file that can be read");
            // One face carrying the triangles: the faceted body of a mesh import.
            BRep_Builder b;
            // This face has triangles but no underlying surface, so code that asks it for surface
            // geometry must expect none.
            TopoDS_Face face;
            b.MakeFace(face, mesh);
            return Done(Make(face));
        }
        }
    } catch (const Standard_Failure& e) {
        return Fail<Shape>("'" + path + "': " + (e.GetMessageString() ? e.GetMessageString() : ""));
    }
    // Reached only for a kind that matches no case, since each case returns.
    return Fail<Shape>("unknown file kind");
}

bool ExportStl(const std::vector<Shape>& shapes, const std::string& path, bool ascii, double deviation) {
    Count();
    try {
        Shape all = Compound(shapes);
        // The STL writer outputs only triangulation already attached to the faces, so this must
        // come before Write; deviation controls how fine it is.
        Facets(all, deviation); // meshes the faces the writer reads
        StlAPI_Writer writer;
        writer.ASCIIMode() = ascii;
        return writer.Write(Occ(all), path.c_str());
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool ExportStep(const std::vector<Shape>& shapes, const std::string& path) {
    Count();
    Quiet();
    try {
        // Shapes go into one model as separate transfers. The first that fails ends the export
        // before Write, so no partial file is produced.
        STEPControl_Writer writer;
        for (const Shape& s : shapes)
            if (!s.Empty() && writer.Transfer(Occ(s), STEPControl_AsIs) != IFSelect_RetDone) return false;
        return writer.Write(path.c_str()) == IFSelect_RetDone;
    } catch (const Standard_Failure&) {
        return false;
    }
}

// An empty shape gives an empty string.
std::string ToBrep(const Shape& shape) {
    Count();
    std::ostringstream out;
    if (!shape.Empty()) BRepTools::Write(Occ(shape), out);
    return out.str();
}

PackedShape Pack(const Shape& shape) {
    Count();
    if (shape.Empty()) return {};
    std::ostringstream out;
    // Triangles and normals are left out, which keeps the bytes small; a shape that comes back
    // through Unpack has to be meshed again before its facets can be used.
    BinTools::Write(Occ(shape), out, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
    // The bytes are const behind a shared pointer, so copies of a PackedShape can share one
    // buffer.
    return {std::make_shared<const std::string>(std::move(out).str())};
}

// Failure shows only as an empty shape: bytes that cannot be read and an empty pack look the same
// to the caller.
Shape Unpack(const PackedShape& packed) {
    Count();
    if (packed.Empty()) return {};
    try {
        std::istringstream in(*packed.bytes);
        TopoDS_Shape s;
        BinTools::Read(s, in);
        return s.IsNull() ? Shape() : Make(s);
    } catch (const Standard_Failure&) {
        return {};
    }
}

namespace {

// Zero or less selects the budget FromBrep derives from the text's size. Atomic, because one
// thread may set it while another reads a body.
std::atomic<int64_t> g_brepBudgetMs{0};

// Stops OCCT's reader once its time is up: the reader asks between the records it reads.
class Deadline final : public Message_ProgressIndicator {
public:
    explicit Deadline(std::chrono::steady_clock::time_point end) : end_(end) {}
    // The steady clock never runs backwards, so once this returns true it stays true, and FromBrep
    // can ask again after the read.
    Standard_Boolean UserBreak() override { return std::chrono::steady_clock::now() >= end_; }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}

private:
    std::chrono::steady_clock::time_point end_;
};

} // namespace

void SetBrepReadBudget(std::chrono::milliseconds budget) {
    g_brepBudgetMs = budget.count();
}

Result<Shape> FromBrep(std::string_view text) {
    Count();
    // The text is checked before OCCT's reader sees it, and a fault found here is reported without
    // starting the read.
    const std::string fault = CheckBrepText(text);
    if (!fault.empty()) return Fail<Shape>("the body text is malformed: " + fault);
    // Loaded once, so a change during the read does not affect this call. Without a setting, a
    // text of 5,000,000 bytes gets 10000 + 10000 = 20000 ms.
    const int64_t setMs = g_brepBudgetMs;
    // Reading takes well under a second per megabyte: the default leaves room for a slow machine.
    const std::chrono::milliseconds budget(setMs > 0 ? setMs
                                                     : 10000 + static_cast<int64_t>(text.size() / 500));
    try {
        std::istringstream in{std::string(text)};
        TopoDS_Shape s;
        BRep_Builder b;
        Handle(Deadline) deadline = new Deadline(std::chrono::steady_clock::now() + budget);
        BRepTools::Read(s, in, b, deadline->Start());
        // Asked before the null test, because an interrupted read can leave no shape and would be
        // reported as an empty text. A read that finishes just past its time is refused as well.
        if (deadline->UserBreak())
            return Fail<Shape>("the body text took longer than " + std::to_string(budget.count()) +
                               " ms to read");
        if (s.IsNull()) return Fail<Shape>("the body text holds no shape");
        return Done(Make(s));
    } catch (const Standard_Failure& e) {
        return Fail<Shape>(std::string("the body text is malformed: ") +
                           (e.GetMessageString() ? e.GetMessageString() : ""));
    } catch (const std::exception& e) {
        return Fail<Shape>(std::string("the body text is malformed: ") + e.what());
    }
}

} // namespace nxopen::geom
