// What a Shape handle holds: the OCCT shape and the caches its queries fill. Only the kernel's
// sources include this header.
#pragma once

#include "platform/nxopen/geom/kernel.h"

#include <BRepExtrema_DistShapeShape.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <NCollection_IncAllocator.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nxopen::geom::detail {

// Faces and edges as the session numbers them. Seam edges (where a closed surface meets itself)
// and degenerate edges (the poles of a sphere) are not edges of the body to a CAD user and are
// left out.
//
// A body's topology is built after every feature that changes it: its maps take their nodes from
// one arena and the adjacency is two flat lists, so that building and freeing it does not scatter
// many small blocks among the kernel's own.
struct Topology {
    Handle(NCollection_IncAllocator) arena = new NCollection_IncAllocator;
    TopTools_IndexedMapOfShape faces{1, arena};
    TopTools_IndexedMapOfShape edges{1, arena};
    // Per edge its face indices ascending, per face its edge indices in the face's wire order:
    // entry i runs from start[i] to start[i + 1] of the list.
    std::vector<int> edgeFaceStart, edgeFaceList;
    std::vector<int> faceEdgeStart, faceEdgeList;
    std::vector<int> EdgeFaces(int edge) const {
        return {edgeFaceList.begin() + edgeFaceStart[edge], edgeFaceList.begin() + edgeFaceStart[edge + 1]};
    }
    std::vector<int> FaceEdges(int face) const {
        return {faceEdgeList.begin() + faceEdgeStart[face], faceEdgeList.begin() + faceEdgeStart[face + 1]};
    }
};

// The ray cache, built on the first ray: per face its box, an intersector with the untrimmed
// surface and the face's boundary in parameter space as segments, so that a hit is classified
// by counting crossings among the few loops whose box holds it; a hit near a boundary (within
// the chord error of the segments) is classified exactly.
struct UvLoop {
    std::array<double, 4> box{};                 // u min, v min, u max, v max
    std::vector<std::array<double, 4>> segments; // u0, v0, u1, v1
};
struct RayFace {
    // Planes, cylinders, cones and spheres are met analytically; other surfaces through OCCT's
    // intersector (which costs time in proportion to the face's wires on every ray).
    int analytic = 0; // 0 none, 1 plane, 2 cylinder, 3 cone, 4 sphere
    gp_Pln plane;
    gp_Cylinder cylinder;
    gp_Cone cone;
    gp_Sphere sphere;
    double uMin = 0; // where the face's periodic parameter starts
    std::unique_ptr<IntCurvesFace_Intersector> intersector;
    std::array<double, 6> box{};
    std::vector<UvLoop> loops;
    double band = 0; // how close to a segment a hit is classified exactly
};

struct ShapeData {
    TopoDS_Shape shape;

    mutable std::mutex mutex;
    mutable std::unique_ptr<Topology> topology;
    mutable std::optional<MassProps> mass;
    mutable std::optional<std::array<double, 6>> box;
    mutable std::vector<RayFace> rayFaces;
    mutable bool raysReady = false;
    mutable std::map<double, std::shared_ptr<const Mesh>> meshes;
};

// Counts one kernel call.
void Count();

Shape Make(const TopoDS_Shape& shape);
const TopoDS_Shape& Occ(const Shape& shape);
// The topology, built on first use; the caller holds no lock.
const Topology& Topo(const Shape& shape);
const TopoDS_Face& FaceAt(const Shape& shape, int face);
const TopoDS_Edge& EdgeAt(const Shape& shape, int edge);

// The tight axis-aligned box of any OCCT shape.
std::array<double, 6> TightBox(const TopoDS_Shape& shape);

} // namespace nxopen::geom::detail
