/*
 * Rebuilds sketches and features as OCCT geometry, so tests can compare areas, centroids and
 * solids with an independent modeller, and turns planar OCCT faces back into sketch text. LoopWire
 * makes a wire from a loop, LoopFace fills it, and SketchSurface and BodySolid measure or sweep
 * the faces. FaceSketchText goes the other way and writes the matrix and curves in the layout
 * LoopWire reads. Geometry that cannot be handled comes back as a null shape, false or an empty
 * string, which callers must test for.
 */
#include "tests/support/occt_features.h"

#include "plugin/meta/features/foreign.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <cstdio>
#include <vector>

namespace wq5test {

namespace {

// Takes a point from sketch coordinates to space through the sketch's matrix.
gp_Pnt At(const matrixC4x4<double>& m, const vectorC2d<double>& p) {
    const vectorC3d<double> q = transformPoint2dTo3d(m, p);
    return gp_Pnt(q.x, q.y, q.z);
}

// Num keeps a point in whole numbers, so 1 and 0.5 give POINT{1.0 0.5}.
std::string PointText(double x, double y) {
    return "POINT{" + Num(x) + " " + Num(y) + "}";
}

} // namespace

// Edges are added in child order and each must touch the wire so far. A null wire is returned for
// an unknown shape, a failed arc, a gap, an open end or a loop without edges.
TopoDS_Wire LoopWire(const m3dLoopC& loop, const matrixC4x4<double>& mat) {
    BRepBuilderAPI_MakeWire wire;
    // The matrix holds the x axis in elements 0 to 2 and the plane's normal in 8 to 10.
    const gp_Dir normal(mat[8], mat[9], mat[10]), xAxis(mat[0], mat[1], mat[2]);
    for (int32_t i = 0; i < loop.getChildCount(); ++i) {
        const m3dShapeBaseC shape = loop.getShape(i);
        TopoDS_Edge edge;
        if (shape.isNamed("LINE")) {
            const mBaseLine2dC line(shape.getNode(), 0);
            const gp_Pnt a = At(mat, line.getStartPoint()), b = At(mat, line.getEndPoint());
            // Lines shorter than the modelling tolerance (a closing line between ends that
            // meet) make no edge.
            if (a.Distance(b) < Precision::Confusion()) continue;
            edge = BRepBuilderAPI_MakeEdge(a, b);
        } else if (shape.isNamed("ARC")) {
            const mBaseArc2dC arc(shape.getNode(), 0);
            GC_MakeArcOfCircle make(At(mat, arc.getStartPoint()), At(mat, arc.getThroughPoint()),
                                    At(mat, arc.getEndPoint()));
            // Three points on one line, or points that coincide, define no arc.
            if (!make.IsDone()) return TopoDS_Wire();
            edge = BRepBuilderAPI_MakeEdge(make.Value());
        } else if (shape.isNamed("CIRCLE")) {
            const mBaseCircle2dC circle(shape.getNode(), 0);
            // The sketch's x axis fixes where the circle's parameter starts, and with it the place
            // of the edge's single vertex.
            edge = BRepBuilderAPI_MakeEdge(
                gp_Circ(gp_Ax2(At(mat, circle.getCenter()), normal, xAxis), circle.getRadius()));
        } else {
            return TopoDS_Wire();
        }
        wire.Add(edge);
        // Checked after each edge, so a disconnected one ends the work at once.
        if (!wire.IsDone()) return TopoDS_Wire();
    }
    if (!wire.IsDone() || !wire.Wire().Closed()) return TopoDS_Wire();
    return wire.Wire();
}

TopoDS_Face LoopFace(const m3dLoopC& loop, const matrixC4x4<double>& mat) {
    const TopoDS_Wire wire = LoopWire(loop, mat);
    if (wire.IsNull()) return TopoDS_Face();
    // Standard_True accepts planar wires only; another wire leaves the builder not done and gives
    // a null face.
    BRepBuilderAPI_MakeFace face(wire, Standard_True);
    return face.IsDone() ? face.Face() : TopoDS_Face();
}

// Takes loop 0 as the outline and later loops as holes. A 10 by 10 square centred at (5, 5) with a
// 2 by 2 hole at (2, 2) has area 100 - 4 = 96 and centroid x (500 - 8) / 96 = 5.125. On false the
// outputs stay untouched.
bool SketchSurface(const m3dSketchBaseC& sketch, double& area, gp_Pnt& centroid) {
    const matrixC4x4<double> mat = sketch.getMatrix();
    double total = 0;
    gp_XYZ moment(0, 0, 0);
    for (int32_t i = 0; i < sketch.getLoopCount(); ++i) {
        const TopoDS_Face face = LoopFace(sketch.getLoop(i), mat);
        if (face.IsNull()) return false;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props, 1e-13);
        // The face of a loop may come out either way round; holes subtract.
        const double a = std::fabs(props.Mass()) * (i == 0 ? 1.0 : -1.0);
        total += a;
        moment += props.CentreOfMass().XYZ() * a;
    }
    // A total of zero would make the division below meaningless.
    if (sketch.getLoopCount() == 0 || total == 0) return false;
    area = total;
    centroid = gp_Pnt(moment / total);
    return true;
}

// Sweeps loop 0 only, so holes are not cut out. The axis is optional and is written only for a
// rotation whose sketch has a centre line; a feature of neither kind gives a null shape.
TopoDS_Shape BodySolid(const m3dFeatGenC& feature, gp_Ax1* axis) {
    const m3dSketchC sketch = feature.getUsedSketch();
    if (!sketch.getNode() || sketch.getLoopCount() == 0) return TopoDS_Shape();
    const matrixC4x4<double> mat = sketch.getMatrix();
    const TopoDS_Face face = LoopFace(sketch.getLoop(0), mat);
    if (face.IsNull()) return TopoDS_Shape();
    const double extent = getParamValueNode(feature).getValue();
    const int32_t mode = getParamMode(feature);
    if (feature.isExtrude()) {
        // The normal scaled to the feature's extent; its sign is turned around for mode 1.
        const gp_Vec n(mat[8] * extent, mat[9] * extent, mat[10] * extent);
        if (mode == 2) {
            // Mode 2 goes to both sides by the full extent: for 5, a prism of length 10 is made
            // and moved back by 5, so it reaches from -5 to 5.
            BRepPrimAPI_MakePrism both(face, n * 2.0);
            gp_Trsf back;
            back.SetTranslation(n * -1.0);
            return both.Shape().Moved(TopLoc_Location(back));
        }
        return BRepPrimAPI_MakePrism(face, mode == 1 ? n * -1.0 : n).Shape();
    }
    if (feature.isRotate()) {
        vectorC3d<double> a, b;
        if (!sketch.getCenterLineEnds3d(a, b)) return TopoDS_Shape();
        // The direction from the first end to the second decides which way a positive angle turns.
        // The ends must differ, since gp_Dir rejects a zero vector.
        const gp_Ax1 ax(gp_Pnt(a.x, a.y, a.z), gp_Dir(b.x - a.x, b.y - a.y, b.z - a.z));
        if (axis) *axis = ax;
        // The parameter is in degrees and OCCT wants radians, so 90 becomes half of pi.
        const double angle = extent * M_PI / 180.0;
        return BRepPrimAPI_MakeRevol(face, ax, mode == 1 ? -angle : angle).Shape();
    }
    return TopoDS_Shape();
}

double FaceArea(const TopoDS_Face& face) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props, 1e-13);
    // The sign is dropped so that a reversed face gives the same area.
    return std::fabs(props.Mass());
}

// Gives an empty string for a face that is not planar or has an edge other than a line or circle.
// With split each line is written as two, which changes the text but not the shape.
std::string FaceSketchText(const TopoDS_Face& face, bool split) {
    const BRepAdaptor_Surface surface(face, Standard_False);
    if (surface.GetType() != GeomAbs_Plane) return "";
    const gp_Ax3 frame = surface.Plane().Position();
    const gp_Dir x = frame.XDirection(), y = frame.YDirection();
    const gp_Dir n = x.Crossed(y); // right-handed whatever the plane's frame
    const gp_Pnt o = frame.Location();
    // Measures the offset from the plane's origin along its two axes, the inverse of what At does
    // with the matrix written below.
    const auto local = [&](const gp_Pnt& p) {
        const gp_Vec d(o, p);
        return std::pair<double, double>(d.Dot(gp_Vec(x)), d.Dot(gp_Vec(y)));
    };
    std::string text = "SKETCH{NAME{\"face\"} MAT{" + Num(x.X()) + " " + Num(x.Y()) + " " + Num(x.Z()) +
                       " 0.0 " + Num(y.X()) + " " + Num(y.Y()) + " " + Num(y.Z()) + " 0.0 " + Num(n.X()) +
                       " " + Num(n.Y()) + " " + Num(n.Z()) + " 0.0 " + Num(o.X()) + " " + Num(o.Y()) + " " +
                       Num(o.Z()) + " 1.0}";
    // The outer wire goes first and is skipped in the search that follows, because SketchSurface
    // counts the first loop as the outline and the others as holes.
    std::vector<TopoDS_Wire> wires{BRepTools::OuterWire(face)};
    for (TopExp_Explorer e(face, TopAbs_WIRE); e.More(); e.Next())
        if (!e.Current().IsSame(wires.front())) wires.push_back(TopoDS::Wire(e.Current()));
    for (const TopoDS_Wire& wire : wires) {
        std::string loop = " LOOP{";
        for (BRepTools_WireExplorer w(wire, face); w.More(); w.Next()) {
            const TopoDS_Edge& edge = w.Current();
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            const bool reversed = edge.Orientation() == TopAbs_REVERSED;
            const double f = curve.FirstParameter(), l = curve.LastParameter();
            // The curve's parameter ignores the edge's orientation, so the ends are swapped for a
            // reversed edge. Otherwise consecutive curves of the loop would not join.
            const auto [sx, sy] = local(curve.Value(reversed ? l : f));
            const auto [ex, ey] = local(curve.Value(reversed ? f : l));
            if (curve.GetType() == GeomAbs_Line) {
                if (split) {
                    // Cut at 0.3 rather than the middle, so the pieces differ in length: a line
                    // from 0 to 10 becomes 0 to 3 and 3 to 10.
                    const double mx = sx + 0.3 * (ex - sx), my = sy + 0.3 * (ey - sy);
                    loop += "LINE{" + PointText(sx, sy) + " " + PointText(mx, my) + "} LINE{" +
                            PointText(mx, my) + " " + PointText(ex, ey) + "} ";
                } else {
                    loop += "LINE{" + PointText(sx, sy) + " " + PointText(ex, ey) + "} ";
                }
            } else if (curve.GetType() == GeomAbs_Circle) {
                const gp_Circ circle = curve.Circle();
                // A full circle starts and ends at the same point, so three points could not
                // describe it; centre and radius are written instead.
                if (BRep_Tool::IsClosed(edge) || curve.IsClosed()) {
                    const auto [cx, cy] = local(circle.Location());
                    loop += "CIRCLE{" + PointText(cx, cy) + " RAD{" + Num(circle.Radius()) + "}} ";
                } else {
                    // The middle of the parameter range lies on the arc in either direction, so it
                    // needs no swap. It is written second, as the through point.
                    const auto [mx, my] = local(curve.Value(0.5 * (f + l)));
                    loop +=
                        "ARC{" + PointText(sx, sy) + " " + PointText(mx, my) + " " + PointText(ex, ey) + "} ";
                }
            } else {
                return "";
            }
        }
        text += loop + "}";
    }
    return text + "}";
}

} // namespace wq5test
