// The geometric reference of the feature model's tests: sketches turned into Open CASCADE wires and
// faces (their loops on the plane of MAT), extrusions and revolutions into solids, and planar faces of
// real shapes into sketches. Test side only; the model links nothing of it.
#pragma once

#include "plugin/meta/features/sketch/sketch.h"
#include "tests/support/num_text.h"

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Pnt.hxx>

#include <string>

namespace wq5test {

// The loop's shapes (lines, arcs, circles) as one wire in part space; empty for other shapes or a
// loop that does not close.
TopoDS_Wire LoopWire(const m3dLoopC& loop, const matrixC4x4<double>& mat);
// The planar face of one loop.
TopoDS_Face LoopFace(const m3dLoopC& loop, const matrixC4x4<double>& mat);
// Area and centroid of the sketch's profile: loop 0 the outline, the others holes. False when a loop
// gives no face.
bool SketchSurface(const m3dSketchBaseC& sketch, double& area, gp_Pnt& centroid);
// The solid of an extrusion or revolution of the body feature's sketch (loop 0 only), by depth and
// direction mode; a null shape when it cannot be built.
TopoDS_Shape BodySolid(const m3dFeatGenC& feature, gp_Ax1* axis = nullptr);
// A planar face whose edges are lines and circles as a SKETCH text (loop 0 the outer wire), placed on
// the face's plane with a right-handed MAT; "" for other faces. Lines are given in two pieces when
// split is set.
std::string FaceSketchText(const TopoDS_Face& face, bool split);
// The area of a face (its magnitude, whichever way the face is oriented).
double FaceArea(const TopoDS_Face& face);

} // namespace wq5test
