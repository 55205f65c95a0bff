// The CAD session's geometry kernel: solids, sheets, their faces and edges, and the measurements
// the session answers from them. Open CASCADE does the work; no OCCT type appears here, so the
// session model and its tests compile without OCCT's headers.
//
// Shapes are immutable values shared by handle: a snapshot of the session copies handles, never
// geometry. Every query of a shape caches what it computed (faces, edges, mass properties, the
// ray intersector, facets) inside the shape, so asking again is cheap.
//
// Lengths are in the owning part's units (millimetres or inches); the kernel has no unit of its
// own. Angles are radians. Every entry that does kernel work counts one call (KernelCalls), so a
// test can prove that a model built with shape evaluation off never reached the kernel.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nxopen::geom {

using Vec3 = std::array<double, 3>;

// A placement: origin and two orthonormal axes; z = x × y.
struct Frame {
    Vec3 origin{0, 0, 0};
    Vec3 x{1, 0, 0};
    Vec3 y{0, 1, 0};
};

// Row-major 4×4 rigid transform acting on column vectors: p' = R p + t, with R in m[0..2],
// m[4..6], m[8..10] and t in m[3], m[7], m[11] (the order NX reports occurrence transforms in).
using Matrix4 = std::array<double, 16>;
Matrix4 Identity4();

namespace detail {
struct ShapeData;
}

// An immutable solid, sheet or compound. A default Shape is empty.
class Shape {
public:
    Shape() = default;
    bool Empty() const { return !data_; }
    // Identity of the geometry: equal for copies of one handle.
    const void* Id() const { return data_.get(); }
    const detail::ShapeData* Data() const { return data_.get(); }
    explicit Shape(std::shared_ptr<const detail::ShapeData> data) : data_(std::move(data)) {}

private:
    std::shared_ptr<const detail::ShapeData> data_;
};

// Failure of a kernel operation; the message says what could not be built.
struct Error {
    std::string message;
};

template <class T> struct Result {
    std::optional<T> value;
    Error error;
    bool Ok() const { return value.has_value(); }
};

// ---- profiles (the sections that extrude and revolve sweep) --------------------------------

// One curve of a section. Lines go from start to end; arcs run counter-clockwise about the frame's
// z axis from startAngle to endAngle (a full circle when the difference is 2π), centred at the
// frame's origin.
// An ellipse: the major radius along the frame's x axis, the minor along its y axis, from
// parameter startAngle to endAngle.
struct Curve {
    enum class Kind : uint8_t { kLine, kArc, kEllipse };
    Kind kind = Kind::kLine;
    Vec3 start{}, end{};
    Frame frame;
    double radius = 0, startAngle = 0, endAngle = 0;
    double minorRadius = 0;
};
// Curves in any order; the kernel chains them into loops by their end points (within the given
// tolerance). Closed planar loops make faces (the outermost the boundary, loops inside it holes);
// an open chain makes a sheet when swept.
struct Section {
    std::vector<Curve> curves;
    double tolerance = 1e-6;
};

// ---- construction --------------------------------------------------------------------------

Result<Shape> Block(const Frame& frame, double dx, double dy, double dz);
// Along the frame's z axis from its origin.
Result<Shape> Cylinder(const Frame& frame, double radius, double height);
Result<Shape> Cone(const Frame& frame, double baseRadius, double topRadius, double height);
Result<Shape> Sphere(const Vec3& centre, double radius);
// Swept about the frame's z axis, from angle 0 to angle (2π for a whole torus).
Result<Shape> Torus(const Frame& frame, double majorRadius, double minorRadius, double angle);

// Sweeps the section along direction (a unit vector) from distance start to distance end (an end
// before the start sweeps backwards, as NX does). A non-zero draft angle tapers the side faces
// (positive: outward as the sweep goes on).
Result<Shape> Extrude(const Section& section, const Vec3& direction, double start, double end,
                      double draftAngle = 0);
// Revolves the section about the axis through point along direction, from startAngle to endAngle.
Result<Shape> Revolve(const Section& section, const Vec3& axisPoint, const Vec3& axisDirection,
                      double startAngle, double endAngle);

enum class BooleanOp : uint8_t { kUnite, kSubtract, kIntersect };

// Where a face or edge of a boolean's result came from: kept or modified from the target or the
// tool (index into that shape's Faces/Edges), or new.
// Eight bytes: a feature keeps one per face and edge of its result, so a long history holds many.
struct Origin {
    enum class From : uint8_t { kNew, kTarget, kTool };
    int index = -1;
    From from = From::kNew;
    bool modified = false; // changed by the operation (not kept as it was)
};
static_assert(sizeof(Origin) == 8);
struct BooleanResult {
    Shape shape;
    std::vector<Origin> faceOrigins; // one per face of shape, in Faces order
    std::vector<Origin> edgeOrigins; // one per edge of shape, in Edges order
};
Result<BooleanResult> Boolean(BooleanOp op, const Shape& target, const Shape& tool);

// Rounds (radius) or chamfers (two offsets, the first on the edge's first face) the body's edges,
// given by index; faces and edges of the result come from the body (kept or modified) or are new.
Result<BooleanResult> Fillet(const Shape& body, const std::vector<int>& edges, double radius);
Result<BooleanResult> Chamfer(const Shape& body, const std::vector<int>& edges, double offset1,
                              double offset2);
// The ruled solid between two closed sections (each one loop), their curves joined by straight
// lines.
Result<Shape> Ruled(const Section& first, const Section& second);

// A curve or a point as a shape of its own (a wire edge, a vertex), for distances and
// intersections with curves that are not edges of a body.
Result<Shape> CurveShape(const Curve& curve);
Shape PointShape(const Vec3& point);

// A sheet of one B-spline face: poles numU × numV with the u index running fastest, each given as
// (w·x, w·y, w·z, w); the knot vectors in full (numU + orderU and numV + orderV values, multiple
// knots repeated).
Result<Shape> BSplineSheet(int numU, int numV, int orderU, int orderV, const std::vector<double>& uKnots,
                           const std::vector<double>& vKnots,
                           const std::vector<std::array<double, 4>>& poles);

// The shape moved by a rigid transform; faces and edges keep their order.
Shape Transformed(const Shape& shape, const Matrix4& transform);
// The same with the geometry moved instead of placed by a location: what a feature's tool is made
// of, since booleans over many copies of one located shape compose locations on every face and grow
// slower with each copy the body takes in. Faces and edges keep their order.
Shape TransformedCopy(const Shape& shape, const Matrix4& transform);
// Several shapes as one compound (for export and drawing); faces in the order of the parts.
Shape Compound(const std::vector<Shape>& shapes);

// ---- topology ------------------------------------------------------------------------------

enum class BodyKind : uint8_t { kSolid, kSheet, kOther };
BodyKind KindOf(const Shape& shape);

// Faces and edges are numbered 0..n-1 in a fixed order: the order in which the shape's topology
// is explored (shells in order, faces of each shell in order; edges in the order their faces
// first meet them). The same shape always gives the same order.
int FaceCount(const Shape& shape);
int EdgeCount(const Shape& shape);
std::vector<int> FaceEdges(const Shape& shape, int face);
// The faces that share the edge, in face order.
std::vector<int> EdgeFaces(const Shape& shape, int edge);
// Number of boundary loops of the face (1 = no holes).
int FaceLoopCount(const Shape& shape, int face);

// NX's face type codes.
enum FaceType : int {
    kFaceCylinder = 16,
    kFaceCone = 17,
    kFaceSphere = 18,
    kFaceRevolved = 19, // torus and other surfaces of revolution
    kFaceExtruded = 20,
    kFacePlane = 22,
    kFaceBlend = 23,
    kFaceParametric = 43, // B-spline, Bézier and any other surface
    kFaceOffset = 65,
};
// NX's edge type codes. Non-analytic edges (B-spline, Bézier, offset curves) report as
// intersection edges: in a modeller they arise where two faces meet.
enum EdgeType : int {
    kEdgeLine = 3001,
    kEdgeCircle = 3002,
    kEdgeEllipse = 3003,
    kEdgeIntersection = 3004,
};

// The analytic data of a face (the record of UF_MODL_ask_face_data).
struct FaceData {
    int type = 0;
    Vec3 point{};                // a point on the surface: plane origin, axis point of a cylinder (the
                                 // middle of the face along the axis) or cone (the centre of its wide
                                 // end), sphere centre
    Vec3 direction{};            // plane: its outward normal; cylinder, torus: the axis; cone: the axis
                                 // towards the apex
    std::array<double, 6> box{}; // min x, y, z, max x, y, z of the face
    double radius = 0;           // cylinder, cone (at point), sphere, torus major radius
    double radData = 0;          // cone half angle (positive), torus minor radius
    // +1 when the face's outward normal points away from the axis or centre (a boss, a ball), -1
    // when towards it (a hole); always +1 for a plane, whose direction is already outward.
    int normalSense = 1;
    // Cylinder and cone: a point of the surface where its radius is smallest (the narrow end of a
    // cone), and that radius.
    Vec3 minRadiusPoint{};
    double minRadius = 0;
};
FaceData FaceInfo(const Shape& shape, int face);

// The face's parameter range: u min, u max, v min, v max.
std::array<double, 4> FaceUvBox(const Shape& shape, int face);
// The closest point of the face's surface to point, with its parameters.
struct FaceParm {
    std::array<double, 2> uv{};
    Vec3 point{};
};
FaceParm FaceParameter(const Shape& shape, int face, const Vec3& point);
// Point, first derivatives and unit outward normal at parameters uv.
struct FaceProps {
    Vec3 point{}, du{}, dv{}, normal{};
};
FaceProps FacePropsAt(const Shape& shape, int face, const std::array<double, 2>& uv);
// Whether point lies on the trimmed face within tolerance.
bool PointOnFace(const Shape& shape, int face, const Vec3& point, double tolerance);

int EdgeTypeOf(const Shape& shape, int edge);
// End points of the edge (one point for a closed edge: both equal).
std::array<Vec3, 2> EdgeVertices(const Shape& shape, int edge);
int EdgeVertexCount(const Shape& shape, int edge);
struct ArcData {
    Frame frame; // centre at the origin, the arc in the x-y plane
    double radius = 0, startAngle = 0, endAngle = 0;
};
std::optional<ArcData> EdgeArc(const Shape& shape, int edge);
double EdgeLength(const Shape& shape, int edge);

// ---- measurement ---------------------------------------------------------------------------

// Axis-aligned box: min x, y, z, max x, y, z (tight: from the exact geometry).
std::array<double, 6> BoundingBox(const Shape& shape);
std::array<double, 6> FaceBoundingBox(const Shape& shape, int face);
std::array<double, 6> EdgeBoundingBox(const Shape& shape, int edge);

// Volume properties at unit density: volume, surface area, centroid, the inertia tensor about the
// centroid (row-major 3×3) and about the origin.
struct MassProps {
    double volume = 0, area = 0;
    Vec3 centroid{};
    std::array<double, 9> inertiaCentroid{};
    std::array<double, 9> inertiaOrigin{};
};
MassProps Mass(const Shape& shape);

// A sub-shape of a body, or the whole body (index -1).
struct Part {
    enum class Kind : uint8_t { kBody, kFace, kEdge };
    Shape shape;
    Kind kind = Kind::kBody;
    int index = -1;
};

struct Distance {
    double distance = 0;
    Vec3 pointA{}, pointB{};
};
Result<Distance> MinimumDistance(const Part& a, const Part& b);
// From a point to a part.
Result<Distance> MinimumDistance(const Vec3& point, const Part& b);
// Whether the two parts touch or overlap (distance within tolerance).
bool Intersects(const Part& a, const Part& b, double tolerance);
// Intersection points of an edge, or a line through point along direction, with a face or edge.
std::vector<Vec3> IntersectLine(const Vec3& point, const Vec3& direction, const Part& with);

struct RayHit {
    int face = -1;
    Vec3 point{};
    Vec3 normal{}; // outward normal of the face at the point
    double distance = 0;
};
// Hits of the ray (origin, unit direction) with the shape's faces at distances in [0, maxDistance],
// nearest first; equal distances in face order.
std::vector<RayHit> Ray(const Shape& shape, const Vec3& origin, const Vec3& direction, double maxDistance);

// Triangles of the shape for display and STL: per face, vertices, normals and index triples.
struct FaceMesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<std::array<int, 3>> triangles;
};
struct Mesh {
    std::vector<FaceMesh> faces;                  // one per face, in face order
    std::vector<std::vector<Vec3>> edgePolylines; // one per edge, in edge order
};
// Faceted with the given chordal deviation (0: a default from the shape's size); cached per
// deviation.
std::shared_ptr<const Mesh> Facets(const Shape& shape, double deviation = 0);

// ---- files ---------------------------------------------------------------------------------

enum class FileKind : uint8_t { kStep, kIges, kStl };
// Reads a file into one shape (a compound when it holds several); a message when it cannot.
Result<Shape> Import(const std::string& path, FileKind kind);
// Writes the shapes; ascii chooses text STL over binary.
bool ExportStl(const std::vector<Shape>& shapes, const std::string& path, bool ascii, double deviation);
bool ExportStep(const std::vector<Shape>& shapes, const std::string& path);

// The shape as OCCT's text BREP form and back (the bodies of part files). OCCT's reader is not
// made for hostile input (a cut text leaves it looping, a count is an allocation made before
// anything is read, curves and surfaces nest through its recursion), so FromBrep first checks the
// text (CheckBrepText) and refuses it with the fault, and stops a read that runs longer than the
// budget (SetBrepReadBudget).
std::string ToBrep(const Shape& shape);
Result<Shape> FromBrep(std::string_view text);

// Curves and surfaces nest (trimmed, offset, extruded, revolved) at most this deep in shape text.
constexpr int kMaxBrepNesting = 32;
// The highest degree of a Bezier or B-spline OCCT makes.
constexpr int kMaxBrepDegree = 25;
// Checks shape text against the form OCCT writes before the kernel reads it: every section and
// record whole, every count within the bytes that follow it, every index naming an entry written
// before it, nesting within kMaxBrepNesting. "" when the text holds, else the first fault.
std::string CheckBrepText(std::string_view text);
// The longest a read of shape text may take before it is stopped (its text is then refused): by
// default 10 s plus 2 s per megabyte. A duration of 0 restores the default.
void SetBrepReadBudget(std::chrono::milliseconds budget);

// ---- caches ----------------------------------------------------------------------------------

// Frees what the queries of the shape cached (its topology, ray and facet caches); the next query
// builds them again. For a shape that is kept but no longer asked, such as the body after a
// feature once a later feature has replaced it: over a long history those caches, not the shapes,
// would hold most of the memory. No answer an earlier query gave by reference may still be in use.
void ReleaseCaches(const Shape& shape);

// A shape written out in one block, for a shape kept long but seldom used again: its thousands of
// small pieces (faces, loops, their geometry) would otherwise lie among those of the shapes in
// use and slow every later operation on them. Unpacked it is the same shape (faces and edges in
// the same order, geometry to the bit, the same tolerances), though another handle; a packed shape
// that cannot be read back unpacks empty.
struct PackedShape {
    std::shared_ptr<const std::string> bytes;
    bool Empty() const { return !bytes; }
};
PackedShape Pack(const Shape& shape);
Shape Unpack(const PackedShape& packed);

// ---- accounting ----------------------------------------------------------------------------

// Kernel calls made since the process started (or since ResetKernelCalls).
uint64_t KernelCalls();
void ResetKernelCalls();

} // namespace nxopen::geom
