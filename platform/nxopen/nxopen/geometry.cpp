// NXOpen's geometry classes over the session's objects and the kernel.
#include "platform/nxopen/nxopen/geometry.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/primitives.h"
#include "platform/nxopen/nxopen/wrap.h"
#include "platform/nxopen/uf_modl.h"

#include <cmath>

namespace NXOpen {

namespace {

// Raises an error unless the tag passes the check for the type, then returns its object. Methods
// call it before GeomOf or As, so that a wrong tag ends in an exception at the entry. Where the
// result is ignored, the call is there for the check alone.
const Object& Need(tag_t t, int type) {
    Throw(nxopen::model::Check(t, type));
    return Get(t);
}

// V, P and D move values between NXOpen's X, Y, Z structs and the Vec3 arrays the maths here works
// on. P gives a point and D a direction from the same Vec3, so the caller has to pick the one that
// fits.
Vec3 V(const Point3d& p) {
    return {p.X, p.Y, p.Z};
}
Vec3 V(const Vector3d& p) {
    return {p.X, p.Y, p.Z};
}
Point3d P(const Vec3& v) {
    return {v[0], v[1], v[2]};
}
Vector3d D(const Vec3& v) {
    return {v[0], v[1], v[2]};
}

// Raises a bad argument for a vector of practically no length, since dividing by it would give
// infinities or NaN. Callers such as CreateDirection leave the test for a zero vector to this. (0,
// 3, 4) has length 5 and gives (0, 0.6, 0.8).
Vec3 UnitVec(Vec3 v) {
    const double n = std::hypot(v[0], v[1], v[2]);
    if (n < 1e-300) Throw(core::kErrBadArgument);
    return {v[0] / n, v[1] / n, v[2] / n};
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A frame from an x and a y direction: x normalised, y made orthogonal to it.
Matrix3 FrameRows(const Vec3& x0, const Vec3& y0) {
    // The part of y that lies along x is taken off before y is normalised. With x0 = (2, 0, 0) and
    // y0 = (1, 3, 0), x is (1, 0, 0), d is 1 and y becomes (0, 1, 0), so z is (0, 0, 1). If
    // nothing of y is left, as with y0 = (5, 0, 0), UnitVec raises.
    const Vec3 x = UnitVec(x0);
    const double d = Dot(y0, x);
    const Vec3 y = UnitVec({y0[0] - d * x[0], y0[1] - d * x[1], y0[2] - d * x[2]});
    const Vec3 z = Cross(x, y);
    // Row order matters to other code: 0 to 2 is X, 3 to 5 is Y and 6 to 8 is Z. The frame is
    // right-handed because Z is computed here and not taken from the caller.
    return {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
}

void CheckPart(tag_t part) {
    Throw(nxopen::model::Check(part, kTypePart));
}

} // namespace

// ---- faces and edges ---------------------------------------------------------------------------

Face::FaceType Face::SolidFaceType() {
    Need(Tag(), kTypeSolid);
    auto g = GeomOf(Tag());
    // A face without an evaluated shape has no type to report, so this is an error here, while
    // GetEdges answers the same state with an empty list.
    if (!g || g->shape.Empty()) Throw(core::kErrNotEvaluated);
    // The cast does no mapping: the kernel's type codes have to stay equal to the values of
    // FaceType. SolidEdgeType relies on the same for EdgeType.
    return static_cast<FaceType>(geom::FaceInfo(g->shape, g->index).type);
}

std::vector<Edge*> Face::GetEdges() {
    Need(Tag(), kTypeSolid);
    auto g = GeomOf(Tag());
    std::vector<Edge*> out;
    if (!g || g->shape.Empty()) return out;
    const tag_t body = BodyOf(Tag());
    // FaceEdges gives positions, not tags. They index the body's edge list directly, so
    // BodyTopology has to list the edges in the kernel's order. The flag selects the list: false
    // for edges, true for faces.
    const std::vector<tag_t> edges = BodyTopology(body, false);
    for (int e : geom::FaceEdges(g->shape, g->index))
        out.push_back(As<Edge>(edges[e]));
    return out;
}

Body* Face::GetBody() {
    return As<Body>(BodyOf(Need(Tag(), kTypeSolid).tag));
}

Edge::EdgeType Edge::SolidEdgeType() {
    Need(Tag(), kTypeSolid);
    auto g = GeomOf(Tag());
    if (!g || g->shape.Empty()) Throw(core::kErrNotEvaluated);
    return static_cast<EdgeType>(geom::EdgeTypeOf(g->shape, g->index));
}

std::vector<Face*> Edge::GetFaces() {
    Need(Tag(), kTypeSolid);
    auto g = GeomOf(Tag());
    std::vector<Face*> out;
    if (!g || g->shape.Empty()) return out;
    // The reverse of Face::GetEdges: the kernel's face positions index the body's face list, hence
    // true here.
    const std::vector<tag_t> faces = BodyTopology(BodyOf(Tag()), true);
    for (int f : geom::EdgeFaces(g->shape, g->index))
        out.push_back(As<Face>(faces[f]));
    return out;
}

Body* Edge::GetBody() {
    return As<Body>(BodyOf(Need(Tag(), kTypeSolid).tag));
}

double Edge::GetLength() {
    Need(Tag(), kTypeSolid);
    auto g = GeomOf(Tag());
    if (!g || g->shape.Empty()) Throw(core::kErrNotEvaluated);
    return geom::EdgeLength(g->shape, g->index);
}

void Edge::GetVertices(Point3d* start, Point3d* end) {
    Need(Tag(), kTypeSolid);
    auto g = GeomOf(Tag());
    if (!g || g->shape.Empty()) Throw(core::kErrNotEvaluated);
    const auto v = geom::EdgeVertices(g->shape, g->index);
    // Either pointer may be null when the caller wants one end only. Both ends come from the same
    // kernel call, so start and end belong to one order of the edge.
    if (start) *start = P(v[0]);
    if (end) *end = P(v[1]);
}

// ---- bodies ------------------------------------------------------------------------------------

bool Body::IsSolidBody() {
    Need(Tag(), kTypeSolid);
    const geom::Shape s = BodyShape(Tag());
    // Without an evaluated shape the stored sheet flag decides, and an object that carries no
    // BodyData counts as solid. IsSheetBody gives the opposite answer in this state, so an
    // unevaluated body is one or the other, not both.
    if (s.Empty()) {
        const Object& o = Get(Tag());
        return o.Is<BodyData>() ? !o.As<BodyData>().sheet : true;
    }
    return geom::KindOf(s) == geom::BodyKind::kSolid;
}

bool Body::IsSheetBody() {
    Need(Tag(), kTypeSolid);
    const geom::Shape s = BodyShape(Tag());
    if (s.Empty()) {
        const Object& o = Get(Tag());
        // An object without BodyData is not a sheet, which matches the solid answer of
        // IsSolidBody.
        return o.Is<BodyData>() && o.As<BodyData>().sheet;
    }
    return geom::KindOf(s) == geom::BodyKind::kSheet;
}

double Body::Density() {
    const Object& o = Need(Tag(), kTypeSolid);
    // Densities are stored per cubic metre, whatever the units of the part. A body without a
    // density of its own reports the default.
    const double perM3 = OwnDensity(Tag()).value_or(kDefaultDensity);
    // Part units: kg/mm³ in a metric part, lb/in³ in an inch part.
    const bool inch = Get(o.part).Is<PartData>() && Get(o.part).As<PartData>().units == 2;
    // Steel at 7850 kg/m³ reads 7850 * 1e-9 = 7.85e-6 in a metric part. In an inch part it is 7850
    // / 0.45359237 = 17306 lb/m³, times 0.0254³ m³ per cubic inch, about 0.2836.
    return inch ? perM3 / 0.45359237 * std::pow(0.0254, 3) : perM3 * 1e-9;
}

void Body::SetDensity(double density) {
    NX_ENTER_CXX("Body::SetDensity", Tag(), density);
    const Object& o = Need(Tag(), kTypeSolid);
    if (!o.Is<BodyData>()) Throw(core::kErrWrongType);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(density > 0)) Throw(core::kErrBadArgument);
    const bool inch = Get(o.part).As<PartData>().units == 2;
    // The inverse of the conversion in Density, so a value set here reads back the same apart from
    // rounding. The two formulas have to be changed together: 7.85e-6 in a metric part is stored
    // as 7850.
    M().Edit(Tag()).As<BodyData>().density =
        inch ? density * 0.45359237 / std::pow(0.0254, 3) : density * 1e9;
}

std::vector<Face*> Body::GetFaces() {
    Need(Tag(), kTypeSolid);
    std::vector<Face*> out;
    for (tag_t t : BodyTopology(Tag(), true))
        out.push_back(As<Face>(t));
    return out;
}

std::vector<Edge*> Body::GetEdges() {
    Need(Tag(), kTypeSolid);
    std::vector<Edge*> out;
    for (tag_t t : BodyTopology(Tag(), false))
        out.push_back(As<Edge>(t));
    return out;
}

std::vector<Features::Feature*> Body::GetFeatures() {
    Need(Tag(), kTypeSolid);
    std::vector<Features::Feature*> out;
    for (tag_t t : FeaturesOf(Tag()))
        out.push_back(As<Features::Feature>(t));
    return out;
}

std::vector<Body*> BodyCollection::ToArray() {
    CheckPart(part_);
    std::vector<Body*> out;
    for (tag_t t : Bodies(part_))
        out.push_back(As<Body>(t));
    return out;
}

Body* BodyCollection::FindObject(const NXString& id) {
    // The first body whose journal identifier or name matches wins, in the order of ToArray, so a
    // name shared by two bodies finds the earlier one. No match is an error and not a null result;
    // the return after the Throw just completes the function.
    for (Body* b : ToArray())
        if (b->JournalIdentifier() == id || b->Name() == id) return b;
    Throw(core::kErrNotFound);
    return nullptr;
}

// ---- points, directions, axes, transforms, coordinate systems ---------------------------------------

Point3d Point::Coordinates() {
    const CurveData& c = Need(Tag(), kTypePoint).As<CurveData>();
    // A living expression takes precedence over the stored position, so the point follows edits of
    // it. Once the expression is gone, the point falls back to the coordinates in start.
    if (const Object* e = M().Alive(c.expression); e && e->Is<ExpressionData>())
        return P(e->As<ExpressionData>().vector);
    return P(c.start);
}
void Point::SetCoordinates(const Point3d& p) {
    Need(Tag(), kTypePoint);
    CurveData& c = M().Edit(Tag()).As<CurveData>();
    c.start = V(p);
    c.expression = kNullTag; // placed by hand, it no longer follows its expression
}

Vector3d Direction::Vector() {
    const DatumData& d = Need(Tag(), kTypeDirection).As<DatumData>();
    // The expression can hold a vector of any length, so it is normalised at each read; (0, 0, 5)
    // gives (0, 0, 1), and a zero vector raises. The stored direction is returned as it stands,
    // since the CreateDirection overloads that take vectors normalise it when they store it.
    if (d.expression != kNullTag && M().Alive(d.expression))
        return D(UnitVec(Get(d.expression).As<ExpressionData>().vector));
    return D(d.direction);
}
Point3d Direction::Origin() {
    return P(Need(Tag(), kTypeDirection).As<DatumData>().point);
}
void Direction::ReverseDirection() {
    Need(Tag(), kTypeDirection);
    DatumData& d = M().Edit(Tag()).As<DatumData>();
    for (double& c : d.direction)
        c = -c;
}

Point3d Axis::Origin() {
    return P(Need(Tag(), kTypeAxis).As<DatumData>().point);
}
Vector3d Axis::DirectionVector() {
    return D(Need(Tag(), kTypeAxis).As<DatumData>().direction);
}
NXOpen::Point* Axis::Point() {
    // The tag is kNullTag for an axis that was created without a point; Origin still works then,
    // because it reads the stored position.
    return As<NXOpen::Point>(Need(Tag(), kTypeAxis).As<DatumData>().pointObject);
}
Direction* Axis::Direction() {
    return As<NXOpen::Direction>(Need(Tag(), kTypeAxis).As<DatumData>().directionObject);
}

Matrix3x3 NXMatrix::Element() {
    const Matrix3& m = Need(Tag(), kTypeMatrix).As<MatrixData>().values;
    return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
}

Point3d Xform::Origin() {
    return P(Need(Tag(), kTypeXform).As<CsysData>().origin);
}
Matrix3x3 Xform::Matrix() {
    const Matrix3& m = Need(Tag(), kTypeXform).As<CsysData>().values;
    return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
}

Point3d CoordinateSystem::Origin() {
    return P(Need(Tag(), kTypeCsys).As<CsysData>().origin);
}
NXMatrix* CoordinateSystem::Orientation() {
    return As<NXMatrix>(Need(Tag(), kTypeCsys).As<CsysData>().matrix);
}
void CoordinateSystem::SetOrientation(NXMatrix* matrix) {
    Need(Tag(), kTypeCsys);
    if (!matrix) Throw(core::kErrBadArgument);
    // The values are copied out before the edit of the coordinate system begins. The new matrix is
    // also checked by then, so a wrong tag leaves the coordinate system unchanged.
    const Matrix3 values = Need(matrix->Tag(), kTypeMatrix).As<MatrixData>().values;
    CsysData& c = M().Edit(Tag()).As<CsysData>();
    // Tag and values are two records of one orientation: Orientation returns the object, other
    // code reads the numbers. They have to be changed together.
    c.matrix = matrix->Tag();
    c.values = values;
}
void CoordinateSystem::SetOrigin(const Point3d& origin) {
    Need(Tag(), kTypeCsys);
    M().Edit(Tag()).As<CsysData>().origin = V(origin);
}

Point* PointCollection::CreatePoint(const Point3d& coordinates) {
    NX_ENTER_CXX("PointCollection::CreatePoint", coordinates.X, coordinates.Y, coordinates.Z);
    CheckPart(part_);
    CurveData c;
    c.kind = CurveKind::kPoint;
    c.start = V(coordinates);
    return As<Point>(M().Create(kTypePoint, 0, part_, c, true).tag);
}

Point* PointCollection::CreatePoint(Expression* expression, SmartObject::UpdateOption) {
    if (!expression) Throw(core::kErrBadArgument);
    // The point is first made at the expression's present value and then linked. That value stays
    // in start and is what Coordinates returns if the expression is deleted later.
    Point* point = CreatePoint(expression->PointValue());
    M().Edit(point->Tag()).As<CurveData>().expression = expression->Tag();
    return point;
}

void PointCollection::DeletePoint(Point* point) {
    NX_ENTER_CXX("PointCollection::DeletePoint", point ? point->Tag() : 0);
    if (!point) Throw(core::kErrBadArgument);
    Need(point->Tag(), kTypePoint);
    M().Delete(point->Tag());
}

Direction* DirectionCollection::CreateDirection(const Point3d& origin, const Vector3d& vector,
                                                SmartObject::UpdateOption) {
    NX_ENTER_CXX("DirectionCollection::CreateDirection", vector.X, vector.Y, vector.Z);
    CheckPart(part_);
    DatumData d;
    d.point = V(origin);
    // Normalised on the way in, so readers of the stored direction can count on unit length; a
    // zero vector raises before anything is created.
    d.direction = UnitVec(V(vector));
    return As<Direction>(M().Create(kTypeDirection, 0, part_, d).tag);
}

Direction* DirectionCollection::CreateDirection(DatumAxis* axis, Direction::Sense sense,
                                                SmartObject::UpdateOption) {
    // This line comes before the null check, so it has to guard the pointer itself and passes 0
    // for a missing one. The other methods here that take pointers do the same.
    NX_ENTER_CXX("DirectionCollection::CreateDirection", axis ? axis->Tag() : 0, static_cast<int>(sense));
    CheckPart(part_);
    if (!axis) Throw(core::kErrBadArgument);
    DatumData d;
    d.point = V(axis->Origin());
    // The sense is applied to a copy, so the datum axis keeps its own direction. No link to the
    // axis is stored either: the new direction holds the values it had at this moment.
    Vec3 v = V(axis->Direction());
    if (sense == Direction::SenseReverse)
        for (double& c : v)
            c = -c;
    d.direction = UnitVec(v);
    return As<Direction>(M().Create(kTypeDirection, 0, part_, d).tag);
}

Direction* DirectionCollection::CreateDirection(Expression* vector, Direction::Sense sense,
                                                SmartObject::UpdateOption) {
    NX_ENTER_CXX("DirectionCollection::CreateDirection", vector ? vector->Tag() : 0, static_cast<int>(sense));
    CheckPart(part_);
    if (!vector) Throw(core::kErrBadArgument);
    DatumData d;
    Vec3 v = V(vector->VectorValue());
    if (sense == Direction::SenseReverse)
        for (double& c : v)
            c = -c;
    d.direction = UnitVec(v);
    // Direction::Vector reads the expression as it stands and knows no sense. A reversed direction
    // that kept the link would therefore point forward, so it stores just the negated vector and
    // does not follow later edits.
    if (sense == Direction::SenseForward) d.expression = vector->Tag();
    return As<Direction>(M().Create(kTypeDirection, 0, part_, d).tag);
}

Direction* DirectionCollection::CreateDirection(Sketch* sketch, Direction::Sense sense,
                                                SmartObject::UpdateOption) {
    NX_ENTER_CXX("DirectionCollection::CreateDirection", sketch ? sketch->Tag() : 0, static_cast<int>(sense));
    CheckPart(part_);
    if (!sketch) Throw(core::kErrBadArgument);
    const SketchData& s = Need(sketch->Tag(), kTypeSketch).As<SketchData>();
    DatumData d;
    d.point = s.origin;
    // Elements 6 to 8 are the third row of the sketch's frame, its Z axis, which is the normal of
    // the sketch plane.
    d.direction = {s.matrix[6], s.matrix[7], s.matrix[8]};
    if (sense == Direction::SenseReverse)
        for (double& c : d.direction)
            c = -c;
    const Object* feature = M().Alive(s.feature);
    // Slot 1 of the placement is the normal's expression, as SketchInPlaceBuilder::Commit lays it
    // out. The size is tested because Commit leaves the placement empty when the sketch follows
    // nothing. The slot itself may be null, and Direction::Vector then uses the stored direction.
    if (sense == Direction::SenseForward && feature && feature->As<FeatureData>().recipe.placement.size() > 1)
        d.expression = feature->As<FeatureData>().recipe.placement[1];
    return As<Direction>(M().Create(kTypeDirection, 0, part_, d).tag);
}

Axis* AxisCollection::CreateAxis(NXOpen::Point* point, Direction* direction, SmartObject::UpdateOption) {
    NX_ENTER_CXX("AxisCollection::CreateAxis", point ? point->Tag() : 0, direction ? direction->Tag() : 0);
    CheckPart(part_);
    if (!direction) Throw(core::kErrBadArgument);
    DatumData d;
    d.point = V(point ? point->Coordinates() : direction->Origin()); // no point: the direction's origin
    // Position and direction are read now and stored as numbers, which Origin and DirectionVector
    // return. The tags kept below serve to hand back the point and direction objects themselves.
    d.direction = V(direction->Vector());
    d.pointObject = point ? point->Tag() : kNullTag;
    d.directionObject = direction->Tag();
    return As<Axis>(M().Create(kTypeAxis, 0, part_, d).tag);
}

Xform* XformCollection::CreateXform(const Point3d& origin, const Vector3d& x, const Vector3d& y,
                                    SmartObject::UpdateOption, double) {
    NX_ENTER_CXX("XformCollection::CreateXform", origin.X, origin.Y, origin.Z);
    CheckPart(part_);
    CsysData c;
    c.origin = V(origin);
    // The given vectors need not be unit length or square to each other: x keeps its direction and
    // y is turned into the plane of both. Parallel vectors span no plane and give no frame.
    c.values = FrameRows(V(x), V(y));
    return As<Xform>(M().Create(kTypeXform, 0, part_, c).tag);
}

Xform* XformCollection::CreateXformByPlaneXDirPoint(ISurface* surface, Direction* xDirection,
                                                    NXOpen::Point* point, SmartObject::UpdateOption update,
                                                    double scale, bool reverseX, bool reverseY) {
    // The surface may be a datum plane or a face of a body, and the casts tell which. Any other
    // surface leaves both null and is refused below.
    auto* plane = dynamic_cast<DatumPlane*>(surface);
    auto* face = dynamic_cast<Face*>(surface);
    NX_ENTER_CXX("XformCollection::CreateXformByPlaneXDirPoint", plane  ? plane->Tag()
                                                                 : face ? face->Tag()
                                                                        : 0);
    if ((!plane && !face) || !xDirection || !point) Throw(core::kErrBadArgument);
    Vec3 n{};
    if (plane) {
        n = V(plane->Normal());
    } else {
        int type = 0, sense = 0;
        double at[3], dir[3], box[6], radius = 0, radiusData = 0;
        // For a face the normal comes from the kernel's face data. Of the outputs just type and
        // dir are used; the others are there because the call fills them all.
        Throw(UF_MODL_ask_face_data(face->Tag(), &type, at, dir, box, &radius, &radiusData, &sense));
        if (type != Face::FaceTypePlanar) Throw(core::kErrWrongType);
        n = {dir[0], dir[1], dir[2]};
    }
    Vec3 x = V(xDirection->Vector());
    const double d = Dot(x, n);
    // Drops the part of x along the normal, which leaves its projection into the plane. With n =
    // (0, 0, 1) and x = (1, 0, 1), d is 1 and x becomes (1, 0, 0). An x along the normal leaves
    // nothing, and UnitVec raises below.
    x = {x[0] - d * n[0], x[1] - d * n[1], x[2] - d * n[2]};
    if (reverseX) x = {-x[0], -x[1], -x[2]};
    // Y is computed after x may have been reversed, so reverseX alone turns both axes and Z stays
    // on the normal: x = (-1, 0, 0) gives y = (0, -1, 0) and Z = (0, 0, 1). ReverseY acts later
    // and flips Y alone, so Z then points against the normal.
    Vec3 y = Cross(n, UnitVec(x));
    if (reverseY) y = {-y[0], -y[1], -y[2]};
    return CreateXform(point->Coordinates(), D(x), D(y), update, scale);
}

NXMatrix* NXMatrixCollection::Create(const Matrix3x3& e) {
    NX_ENTER_CXX("NXMatrixCollection::Create");
    CheckPart(part_);
    MatrixData m;
    // The first two rows alone define the matrix. The third is computed from them, so the Z
    // elements passed in have no effect and the result is right-handed whatever they say.
    m.values = FrameRows({e.Xx, e.Xy, e.Xz}, {e.Yx, e.Yy, e.Yz});
    return As<NXMatrix>(M().Create(kTypeMatrix, 0, part_, m).tag);
}

CartesianCoordinateSystem* CoordinateSystemCollection::CreateCoordinateSystem(const Point3d& origin,
                                                                              NXMatrix* matrix, bool) {
    NX_ENTER_CXX("CoordinateSystemCollection::CreateCoordinateSystem", origin.X, origin.Y, origin.Z);
    CheckPart(part_);
    if (!matrix) Throw(core::kErrBadArgument);
    CsysData c;
    c.origin = V(origin);
    // The coordinate system refers to the caller's matrix object and also takes a copy of its
    // values; no second matrix is made.
    c.matrix = matrix->Tag();
    c.values = Need(matrix->Tag(), kTypeMatrix).As<MatrixData>().values;
    return As<CartesianCoordinateSystem>(M().Create(kTypeCsys, 1, part_, c, true).tag);
}

CartesianCoordinateSystem* CoordinateSystemCollection::CreateCoordinateSystem(const Point3d& origin,
                                                                              const Matrix3x3& matrix,
                                                                              bool temporary) {
    NX_ENTER_CXX("CoordinateSystemCollection::CreateCoordinateSystem", origin.X, origin.Y, origin.Z);
    CheckPart(part_);
    MatrixData m;
    // The nine numbers are stored as given. Unlike NXMatrixCollection::Create this does not go
    // through FrameRows, so the caller has to pass unit rows that are square to each other.
    m.values = {matrix.Xx, matrix.Xy, matrix.Xz, matrix.Yx, matrix.Yy,
                matrix.Yz, matrix.Zx, matrix.Zy, matrix.Zz};
    CsysData c;
    c.origin = V(origin);
    c.values = m.values;
    // The matrix object has to exist first, since its tag goes into the coordinate system that is
    // created next.
    c.matrix = M().Create(kTypeMatrix, 0, part_, m).tag;
    return As<CartesianCoordinateSystem>(M().Create(kTypeCsys, 1, part_, c, true).tag);
}

CartesianCoordinateSystem* CoordinateSystemCollection::CreateCoordinateSystem(Xform* xform,
                                                                              SmartObject::UpdateOption) {
    NX_ENTER_CXX("CoordinateSystemCollection::CreateCoordinateSystem", xform ? xform->Tag() : 0);
    CheckPart(part_);
    if (!xform) Throw(core::kErrBadArgument);
    const CsysData& x = Need(xform->Tag(), kTypeXform).As<CsysData>();
    MatrixData m;
    m.values = x.values;
    // Origin and axes are copied from the transform, which stays independent: later changes to the
    // coordinate system do not reach it. The copy then gets a matrix object of its own.
    CsysData c = x;
    c.matrix = M().Create(kTypeMatrix, 0, part_, m).tag;
    return As<CartesianCoordinateSystem>(M().Create(kTypeCsys, 1, part_, c, true).tag);
}

// ---- curves ------------------------------------------------------------------------------------

double Curve::GetLength() {
    // Checked without a type, because this method serves lines and arcs alike. The test for
    // CurveData then sorts out objects that are no curve at all.
    Throw(nxopen::model::Check(Tag()));
    const Object& o = Get(Tag());
    if (!o.Is<CurveData>()) Throw(core::kErrWrongType);
    const CurveData& c = o.As<CurveData>();
    if (c.kind == CurveKind::kLine)
        return std::hypot(c.end[0] - c.start[0], c.end[1] - c.start[1], c.end[2] - c.start[2]);
    // Angles are in radians, so the arc length is radius times sweep: radius 10 from 0 to pi gives
    // about 31.4. Any kind other than line and arc has length 0.
    if (c.kind == CurveKind::kArc) return c.radius * std::abs(c.endAngle - c.startAngle);
    return 0;
}

Point3d Line::StartPoint() {
    return P(Need(Tag(), kTypeLine).As<CurveData>().start);
}
Point3d Line::EndPoint() {
    return P(Need(Tag(), kTypeLine).As<CurveData>().end);
}
void Line::SetEndPoints(const Point3d& start, const Point3d& end) {
    Need(Tag(), kTypeLine);
    CurveData& c = M().Edit(Tag()).As<CurveData>();
    c.start = V(start);
    c.end = V(end);
}

Point3d Arc::CenterPoint() {
    return P(Need(Tag(), kTypeArc).As<CurveData>().centre);
}
double Arc::Radius() {
    return Need(Tag(), kTypeArc).As<CurveData>().radius;
}
double Arc::StartAngle() {
    return Need(Tag(), kTypeArc).As<CurveData>().startAngle;
}
double Arc::EndAngle() {
    return Need(Tag(), kTypeArc).As<CurveData>().endAngle;
}
NXMatrix* Arc::Matrix() {
    return As<NXMatrix>(Need(Tag(), kTypeArc).As<CurveData>().matrixTag);
}

Line* CurveCollection::CreateLine(const Point3d& start, const Point3d& end) {
    NX_ENTER_CXX("CurveCollection::CreateLine", start.X, start.Y, start.Z, end.X, end.Y, end.Z);
    CheckPart(part_);
    CurveData c;
    c.kind = CurveKind::kLine;
    c.start = V(start);
    c.end = V(end);
    // Ends that coincide within 1e-12 are refused, as such a line would have no direction.
    if (std::hypot(c.end[0] - c.start[0], c.end[1] - c.start[1], c.end[2] - c.start[2]) < 1e-12)
        Throw(core::kErrBadArgument);
    return As<Line>(M().Create(kTypeLine, 0, part_, c, true).tag);
}

Arc* CurveCollection::CreateArc(const Point3d& center, const Vector3d& x, const Vector3d& y, double radius,
                                double startAngle, double endAngle) {
    NX_ENTER_CXX("CurveCollection::CreateArc", center.X, center.Y, center.Z, radius, startAngle, endAngle);
    CheckPart(part_);
    // The end has to lie above the start, also for an arc that passes angle zero: the half circle
    // from 3pi/2 over zero to pi/2 is given as 3pi/2 to 5pi/2. The negated comparisons refuse NaN
    // as well.
    if (!(radius > 0) || !(endAngle > startAngle)) Throw(core::kErrBadArgument);
    CurveData c;
    c.kind = CurveKind::kArc;
    c.centre = V(center);
    c.radius = radius;
    c.startAngle = startAngle;
    c.endAngle = endAngle;
    c.matrix = FrameRows(V(x), V(y));
    MatrixData m;
    m.values = c.matrix;
    // The frame is kept twice, as numbers for the geometry and as a matrix object for Arc::Matrix
    // to return. The object is created before the arc, because the arc stores its tag.
    c.matrixTag = M().Create(kTypeMatrix, 0, part_, m).tag;
    return As<Arc>(M().Create(kTypeArc, 0, part_, c, true).tag);
}

std::vector<Curve*> CurveCollection::ToArray() {
    std::vector<Curve*> out;
    // The result is grouped by type, lines first and then arcs, so its order is not the order in
    // which the curves were created.
    for (int type : {kTypeLine, kTypeArc})
        for (tag_t t : Members(part_, type))
            out.push_back(As<Curve>(t));
    return out;
}

// ---- datums ------------------------------------------------------------------------------------

Point3d DatumPlane::Origin() {
    return P(Need(Tag(), kTypeDatumPlane).As<DatumData>().point);
}
Vector3d DatumPlane::Normal() {
    return D(Need(Tag(), kTypeDatumPlane).As<DatumData>().direction);
}
Features::Feature* DatumPlane::Feature() {
    return As<Features::Feature>(Need(Tag(), kTypeDatumPlane).As<DatumData>().feature);
}
Point3d DatumAxis::Origin() {
    return P(Need(Tag(), kTypeDatumAxis).As<DatumData>().point);
}
Vector3d DatumAxis::Direction() {
    return D(Need(Tag(), kTypeDatumAxis).As<DatumData>().direction);
}
Features::Feature* DatumAxis::Feature() {
    return As<Features::Feature>(Need(Tag(), kTypeDatumAxis).As<DatumData>().feature);
}

// ---- rules, collectors, sections ---------------------------------------------------------------

namespace {
// Shared body of the dumb rules for edges, faces and bodies: it stores the tags of the objects at
// this moment, in the given order. The caller names the rule class R, while T follows from the
// list. A null entry raises.
template <class R, class T> R* Rule(const std::vector<T*>& objects, int kind) {
    auto* r = Keep(new R);
    r->kind = kind;
    for (T* o : objects) {
        if (!o) Throw(core::kErrBadArgument);
        r->objects.push_back(o->Tag());
    }
    return r;
}
} // namespace

CurveDumbRule* ScRuleFactory::CreateRuleCurveDumb(const std::vector<IBaseCurve*>& curves) {
    NX_ENTER_CXX("ScRuleFactory::CreateRuleCurveDumb", curves.size());
    auto* r = Keep(new CurveDumbRule);
    for (IBaseCurve* c : curves) {
        if (!c) Throw(core::kErrBadArgument);
        // Curves give their tag through CurveTag, so this has a loop of its own and does not use
        // the Rule template.
        r->objects.push_back(c->CurveTag());
    }
    return r;
}

CurveFeatureRule* ScRuleFactory::CreateRuleCurveFeature(const std::vector<Features::Feature*>& features) {
    NX_ENTER_CXX("ScRuleFactory::CreateRuleCurveFeature", features.size());
    CheckPart(part_);
    auto* r = Keep(new CurveFeatureRule);
    for (Features::Feature* f : features) {
        if (!f) Throw(core::kErrBadArgument);
        Throw(nxopen::model::Check(f->Tag(), kTypeFeature));
        // A feature whose recipe is an arc goes into the rule as a feature, not as curves.
        // Section::AddToSection carries both lists over into the section.
        if (Get(f->Tag()).As<FeatureData>().recipe.kind == FeatureRecipe::Kind::kArc)
            r->features.push_back(f->Tag());
        // Sketch features contribute the curves of their sketches. Curves deleted since are left
        // out, because AddToSection raises on a tag that fails its check. A feature that has no
        // sketch and is no arc adds nothing.
        for (tag_t sketch : M().ObjectsOfFeature(Get(f->Tag()).part, kTypeSketch, f->Tag()))
            for (tag_t curve : Get(sketch).As<SketchData>().curves)
                if (M().Alive(curve)) r->objects.push_back(curve);
    }
    return r;
}

CurveDumbRule* ScRuleFactory::CreateRuleCurveDumbFromPoints(const std::vector<NXOpen::Point*>& points) {
    NX_ENTER_CXX("ScRuleFactory::CreateRuleCurveDumbFromPoints", points.size());
    CheckPart(part_);
    auto* r = Keep(new CurveDumbRule);
    // One point is a position (a hole's), not a polyline.
    if (points.size() == 1) {
        if (!points[0]) Throw(core::kErrBadArgument);
        r->objects.push_back(points[0]->Tag());
    }
    // Joins neighbouring points by new lines, so three points give two lines. The chain is closed
    // only if the caller repeats the first point at the end. Writing the test as i + 1 < size
    // keeps an empty list from wrapping around, as size() - 1 would on an unsigned type.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        if (!points[i] || !points[i + 1]) Throw(core::kErrBadArgument);
        CurveData c;
        c.kind = CurveKind::kLine;
        c.start = V(points[i]->Coordinates());
        c.end = V(points[i + 1]->Coordinates());
        r->objects.push_back(M().Create(kTypeLine, 0, part_, c, true).tag);
    }
    return r;
}

EdgeDumbRule* ScRuleFactory::CreateRuleEdgeDumb(const std::vector<Edge*>& edges) {
    NX_ENTER_CXX("ScRuleFactory::CreateRuleEdgeDumb", edges.size());
    return Rule<EdgeDumbRule>(edges, 1);
}
FaceDumbRule* ScRuleFactory::CreateRuleFaceDumb(const std::vector<Face*>& faces) {
    NX_ENTER_CXX("ScRuleFactory::CreateRuleFaceDumb", faces.size());
    return Rule<FaceDumbRule>(faces, 2);
}
BodyDumbRule* ScRuleFactory::CreateRuleBodyDumb(const std::vector<Body*>& bodies, bool) {
    NX_ENTER_CXX("ScRuleFactory::CreateRuleBodyDumb", bodies.size());
    return Rule<BodyDumbRule>(bodies, 3);
}

void ScCollector::ReplaceRules(const std::vector<SelectionIntentRule*>& rules, bool) {
    NX_ENTER_CXX("ScCollector::ReplaceRules", rules.size());
    // The old objects go first, so afterwards the collector holds those of the given rules, rule
    // by rule in order. An object named by two rules appears twice.
    objects.clear();
    for (SelectionIntentRule* r : rules) {
        if (!r) Throw(core::kErrBadArgument);
        objects.insert(objects.end(), r->objects.begin(), r->objects.end());
    }
}

std::vector<TaggedObject*> ScCollector::GetObjects() {
    std::vector<TaggedObject*> out;
    for (tag_t t : objects)
        if (M().Alive(t)) out.push_back(nxopen::cxx::Wrap(t));
    return out;
}

void ScCollector::Destroy() {
    nxopen::cxx::Release(this);
}

ScCollector* ScCollectorCollection::CreateCollector() {
    CheckPart(part_);
    return Keep(new ScCollector);
}

void Section::SetAllowSelfIntersection(bool allow) {
    Need(Tag(), kTypeSection);
    M().Edit(Tag()).As<SectionData>().allowSelfIntersection = allow;
}
void Section::SetDistanceTolerance(double tolerance) {
    Need(Tag(), kTypeSection);
    // Zero, negative values and NaN are refused here. In CreateSection, by contrast, zero is
    // allowed and means the default. Changing this tolerance later does not adjust the chaining
    // tolerance that was derived from it.
    if (!(tolerance > 0)) Throw(core::kErrBadArgument);
    M().Edit(Tag()).As<SectionData>().distanceTolerance = tolerance;
}
void Section::SetChainingTolerance(double tolerance) {
    Need(Tag(), kTypeSection);
    if (!(tolerance > 0)) Throw(core::kErrBadArgument);
    M().Edit(Tag()).As<SectionData>().chainingTolerance = tolerance;
}
double Section::DistanceTolerance() {
    return Need(Tag(), kTypeSection).As<SectionData>().distanceTolerance;
}

void Section::AddToSection(const std::vector<SelectionIntentRule*>& rules, NXObject*, NXObject*, NXObject*,
                           const Point3d&, Mode, bool) {
    NX_ENTER_CXX("Section::AddToSection", Tag(), rules.size());
    const tag_t part = Need(Tag(), kTypeSection).part;
    // The additions are gathered in local lists and put into the section after the loop. If a rule
    // or object is refused midway, the section's own lists are still as they were.
    std::vector<tag_t> add;
    std::vector<tag_t> features;
    for (SelectionIntentRule* r : rules) {
        if (!r) Throw(core::kErrBadArgument);
        features.insert(features.end(), r->features.begin(), r->features.end());
        for (tag_t t : r->objects) {
            Throw(nxopen::model::Check(t));
            const Object& o = Get(t);
            // Points enter too (a hole's positions); the sweeps skip them.
            if (o.Is<CurveData>()) {
                add.push_back(t);
                continue;
            }
            // What is not curve data has to be an edge of a body; faces and whole bodies are
            // refused.
            if (!(o.type == kTypeSolid && o.subtype == kSubEdge)) Throw(core::kErrWrongType);
            // An edge enters the section as a curve of the same geometry.
            auto g = GeomOf(t);
            if (!g || g->shape.Empty()) Throw(core::kErrNotEvaluated);
            CurveData c;
            // Arcs are tried first, then straight edges. The new curve copies the geometry of the
            // edge and holds no link to it, so it stays where the edge was at this moment.
            if (auto arc = geom::EdgeArc(g->shape, g->index)) {
                c.kind = CurveKind::kArc;
                c.centre = arc->frame.origin;
                c.radius = arc->radius;
                c.startAngle = arc->startAngle;
                c.endAngle = arc->endAngle;
                c.matrix = FrameRows(arc->frame.x, arc->frame.y);
            } else if (geom::EdgeTypeOf(g->shape, g->index) == geom::kEdgeLine) {
                const auto v = geom::EdgeVertices(g->shape, g->index);
                c.start = v[0];
                c.end = v[1];
            } else {
                // An edge that is neither an arc nor a line, a spline for example, cannot be
                // expressed by the curve types used here and is refused.
                Throw(core::kErrWrongType);
            }
            add.push_back(
                M().Create(c.kind == CurveKind::kArc ? kTypeArc : kTypeLine, 0, part, c, false).tag);
        }
    }
    SectionData& section = M().Edit(Tag()).As<SectionData>();
    // Appended behind what the section already holds, so repeated calls add up; Clear empties both
    // lists.
    section.curves.insert(section.curves.end(), add.begin(), add.end());
    section.features.insert(section.features.end(), features.begin(), features.end());
}

std::vector<NXObject*> Section::GetCurves() {
    std::vector<NXObject*> out;
    for (tag_t t : Need(Tag(), kTypeSection).As<SectionData>().curves)
        out.push_back(As<NXObject>(t));
    return out;
}

void Section::Clear() {
    Need(Tag(), kTypeSection);
    SectionData& section = M().Edit(Tag()).As<SectionData>();
    section.curves.clear();
    section.features.clear();
}

void Section::Destroy() {
    NX_ENTER_CXX("Section::Destroy", Tag());
    Need(Tag(), kTypeSection); // the section stays: a feature replays from its curves
}

Section* SectionCollection::CreateSection(double distanceTolerance, double chainingTolerance, double) {
    NX_ENTER_CXX("SectionCollection::CreateSection", distanceTolerance, chainingTolerance);
    CheckPart(part_);
    SectionData s;
    // Zero or less asks for the default, which is the part's own distance tolerance.
    s.distanceTolerance =
        distanceTolerance > 0 ? distanceTolerance : Get(part_).As<PartData>().distanceTolerance;
    // The default chaining tolerance stays a little under the distance tolerance: 0.01 gives
    // 0.0095. It is derived from the value settled above, so the order of the two statements
    // matters.
    s.chainingTolerance = chainingTolerance > 0 ? chainingTolerance : s.distanceTolerance * 0.95;
    return As<Section>(M().Create(kTypeSection, 0, part_, s).tag);
}

Section* SectionCollection::CreateSection() {
    return CreateSection(0, 0, 0);
}

// ---- sketches ----------------------------------------------------------------------------------

void Sketch::Activate(ViewReorient) {
    NX_ENTER_CXX("Sketch::Activate", Tag());
    const tag_t part = Need(Tag(), kTypeSketch).part;
    // All active sketches of the part are switched off before this one is switched on, so one at
    // most is active. The order matters: this sketch may be in the list itself and would otherwise
    // end up inactive.
    for (tag_t t : M().ActiveSketches(part))
        M().Edit(t, true).As<SketchData>().active = false;
    M().Edit(Tag(), true).As<SketchData>().active = true;
}

void Sketch::Deactivate(ViewReorient, UpdateLevel) {
    NX_ENTER_CXX("Sketch::Deactivate", Tag());
    Need(Tag(), kTypeSketch);
    M().Edit(Tag(), true).As<SketchData>().active = false;
}

void Sketch::AddGeometry(Curve* curve, InferConstraintsOption) {
    NX_ENTER_CXX("Sketch::AddGeometry", Tag(), curve ? curve->Tag() : 0);
    Need(Tag(), kTypeSketch);
    if (!curve) Throw(core::kErrBadArgument);
    Throw(nxopen::model::Check(curve->Tag()));
    // The link is stored on both sides. GetAllGeometry reads the sketch's list, while
    // ConstrainedGeometry looks at the curve's sketch tag, so a curve has to pass through here
    // before it can be constrained.
    M().Edit(curve->Tag()).As<CurveData>().sketch = Tag();
    M().Edit(Tag()).As<SketchData>().curves.push_back(curve->Tag());
}

std::vector<NXObject*> Sketch::GetAllGeometry() {
    std::vector<NXObject*> out;
    for (tag_t t : Need(Tag(), kTypeSketch).As<SketchData>().curves)
        if (M().Alive(t)) out.push_back(As<NXObject>(t));
    return out;
}

Point3d Sketch::Origin() {
    return P(Need(Tag(), kTypeSketch).As<SketchData>().origin);
}

NXMatrix* Sketch::Orientation() {
    const Object& o = Need(Tag(), kTypeSketch);
    MatrixData m;
    // The sketch holds its frame as plain numbers, so a matrix object is created from them for the
    // caller. Two calls give two objects, and changing one does not turn the sketch.
    m.values = o.As<SketchData>().matrix;
    return As<NXMatrix>(M().Create(kTypeMatrix, 0, o.part, m).tag);
}

Features::Feature* Sketch::Feature() {
    return As<Features::Feature>(Need(Tag(), kTypeSketch).As<SketchData>().feature);
}

namespace {
// A constraint's geometry: a curve of the sketch or a point of its part.
tag_t ConstrainedGeometry(tag_t sketch, NXObject* geometry) {
    if (!geometry) Throw(core::kErrBadArgument);
    const Object& o = Need(geometry->Tag(), Get(geometry->Tag()).type);
    if (o.part != Get(sketch).part || !o.Is<CurveData>()) Throw(core::kErrWrongType);
    // Points are exempt from membership, so a constraint can refer to a point outside the sketch,
    // provided it lies in the same part. Lines and arcs must have been added to this sketch.
    if (o.type != kTypePoint && o.As<CurveData>().sketch != sketch) Throw(core::kErrWrongType);
    return geometry->Tag();
}

void AddConstraint(tag_t sketch, SketchConstraint c) {
    // The feature's tag is read before the sketch is edited. It may be null while the sketch has
    // no feature yet, and the test below then leaves out the link to the expression.
    const Tag feature = Need(sketch, kTypeSketch).As<SketchData>().feature;
    M().Edit(sketch).As<SketchData>().constraints.push_back(c);
    // The sketch's feature uses the dimension's expression, so that an edit of it re-solves.
    if (c.expression && M().Alive(feature))
        M().Edit(feature).As<FeatureData>().recipe.expressions.push_back(c.expression);
}
// A constraint between a line of the sketch and a geometry of the type.
void AddPair(tag_t sketch, SketchConstraint::Kind kind, NXObject* first, NXObject* second, int secondType) {
    Need(sketch, kTypeSketch);
    SketchConstraint c;
    c.kind = kind;
    c.first = ConstrainedGeometry(sketch, first);
    c.second = ConstrainedGeometry(sketch, second);
    // Order counts: the first geometry has to be the line, the second is whatever the kind asks
    // for. Both are checked before AddConstraint, so a refused pair changes nothing in the sketch.
    if (Get(c.first).type != kTypeLine || Get(c.second).type != secondType) Throw(core::kErrWrongType);
    AddConstraint(sketch, c);
}
} // namespace

void Sketch::CreatePerpendicularConstraint(const ConstraintGeometry& first,
                                           const ConstraintGeometry& second) {
    NX_ENTER_CXX("Sketch::CreatePerpendicularConstraint", Tag());
    AddPair(Tag(), SketchConstraint::kPerpendicular, first.Geometry, second.Geometry, kTypeLine);
}

void Sketch::CreateMidpointConstraint(const ConstraintGeometry& first, const ConstraintGeometry& second) {
    NX_ENTER_CXX("Sketch::CreateMidpointConstraint", Tag());
    // The line comes first and the point that goes with its middle second; passing them the other
    // way round raises a wrong type.
    AddPair(Tag(), SketchConstraint::kMidpoint, first.Geometry, second.Geometry, kTypePoint);
}

void Sketch::CreateDimension(ConstraintType, DimensionOption, const DimensionGeometry& first,
                             const DimensionGeometry& second, const Point3d& textPosition,
                             Expression* expression) {
    NX_ENTER_CXX("Sketch::CreateDimension", Tag(), expression ? expression->Tag() : 0);
    Need(Tag(), kTypeSketch);
    if (!expression) Throw(core::kErrBadArgument);
    Need(expression->Tag(), kTypeExpression);
    SketchConstraint c;
    c.kind = SketchConstraint::kDimension;
    c.first = ConstrainedGeometry(Tag(), first.Geometry);
    c.second = ConstrainedGeometry(Tag(), second.Geometry);
    // Records which point of each geometry the dimension measures from, as the caller named it.
    // The value is not copied: the constraint keeps the expression's tag.
    c.firstPoint = first.AssocType;
    c.secondPoint = second.AssocType;
    c.expression = expression->Tag();
    c.text = V(textPosition);
    AddConstraint(Tag(), c);
    // A dimension drives at once, as NX's do.
    SolveSketch(Tag());
}

void SketchInPlaceBuilder::SetSketchOrigin(NXOpen::Point* origin) {
    if (!origin) Throw(core::kErrBadArgument);
    origin_ = origin->Coordinates();
    // Remembers that the origin was chosen, so that a plane set afterwards gives just the
    // orientation. Without this flag the plane's own origin would replace the chosen one.
    haveOrigin_ = true;
    // The three slots of follows_ hold the expressions behind the origin, the normal and the X
    // direction, in this order. A slot stays null when the object has fixed values.
    follows_[0] = Need(origin->Tag(), kTypePoint).As<CurveData>().expression;
}

namespace {
// The sketch frame on a plane: Z is the plane's normal, X the fixed hint made square to it.
Matrix3x3 FrameOnPlane(const Vec3& normal) {
    const Vec3 n = UnitVec(normal);
    // The hint must not run along the normal, or their cross product would vanish and UnitVec
    // would raise. A normal close to the X axis therefore switches to the Y axis.
    const Vec3 hint = std::abs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // X is the hint crossed with the normal, and Y is the hint projected into the plane. For the
    // normal (0, 0, 1) the hint is (1, 0, 0), which gives X = (0, -1, 0), Y = (1, 0, 0) and Z =
    // (0, 0, 1).
    const Matrix3 m = FrameRows(Cross(hint, n), Cross(n, Cross(hint, n)));
    return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
}
} // namespace

void SketchInPlaceBuilder::SetPlaneReference(NXOpen::Plane* plane) {
    if (!plane) Throw(core::kErrBadArgument);
    matrix_ = FrameOnPlane(V(plane->Normal()));
    if (!haveOrigin_) origin_ = plane->Origin();
    const DatumData& d = Need(plane->Tag(), kTypePlane).As<DatumData>();
    // When the plane was built on a direction object, the sketch is to follow the expression
    // behind that direction. The tag may be null, which means that the normal is fixed.
    if (d.directionObject) follows_[1] = Need(d.directionObject, kTypeDirection).As<DatumData>().expression;
    if (d.pointObject && !follows_[0])
        follows_[0] = Need(d.pointObject, kTypePoint).As<CurveData>().expression;
}

void SketchInPlaceBuilder::SetCsystem(CartesianCoordinateSystem* csys) {
    if (!csys) Throw(core::kErrBadArgument);
    const CsysData& c = Need(csys->Tag(), kTypeCsys).As<CsysData>();
    origin_ = P(c.origin);
    matrix_ = {c.values[0], c.values[1], c.values[2], c.values[3], c.values[4],
               c.values[5], c.values[6], c.values[7], c.values[8]};
    // The coordinate system settles the origin too, so a plane set later replaces the axes but not
    // the position.
    haveOrigin_ = true;
}

void SketchInPlaceBuilder::SetPlaneReference(DatumPlane* plane) {
    if (!plane) Throw(core::kErrBadArgument);
    // A datum plane gives its present position and normal as numbers. No expression is recorded
    // for it, as datums keep the positions they were made at.
    matrix_ = FrameOnPlane(V(plane->Normal()));
    if (!haveOrigin_) origin_ = plane->Origin();
}

void SketchInPlaceBuilder::SetAxisReference(Direction* direction) {
    if (!direction) Throw(core::kErrBadArgument);
    // Starts from the Z axis already in the matrix, so the plane or coordinate system has to be
    // set before this. Setting it afterwards would overwrite the X direction chosen here.
    const Vec3 z{matrix_.Zx, matrix_.Zy, matrix_.Zz};
    const Vec3 x = V(direction->Vector());
    // The given direction becomes X and Y is Z crossed with it. With Z = (0, 0, 1) and x = (0, 2,
    // 0), X is (0, 1, 0), Y is (-1, 0, 0) and Z stays. The direction should lie in the sketch
    // plane, since FrameRows keeps X and computes Z anew.
    const Matrix3 m = FrameRows(x, Cross(z, x));
    matrix_ = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
    follows_[2] = Need(direction->Tag(), kTypeDirection).As<DatumData>().expression;
}

NXObject* SketchInPlaceBuilder::Commit() {
    NX_ENTER_CXX("SketchInPlaceBuilder::Commit");
    CheckPart(part_);
    SketchData s;
    s.origin = V(origin_);
    s.matrix = {matrix_.Xx, matrix_.Xy, matrix_.Xz, matrix_.Yx, matrix_.Yy,
                matrix_.Yz, matrix_.Zx, matrix_.Zy, matrix_.Zz};
    const tag_t sketch = M().Create(kTypeSketch, 0, part_, s, true).tag;
    FeatureData f;
    f.type = "SKETCH";
    f.recipe.kind = FeatureRecipe::Kind::kSketch;
    // All three slots are written even if just one is set, because readers find an expression by
    // its position. A sketch that follows nothing keeps an empty placement, which CreateDirection
    // from a sketch tests for.
    if (follows_[0] || follows_[1] || follows_[2])
        f.recipe.placement = {follows_[0], follows_[1], follows_[2]};
    const tag_t feature = AddFeature(part_, std::move(f));
    // The link can be set only now, as AddFeature has just returned the tag. Sketch::Feature reads
    // it, and AddConstraint needs it to register a dimension's expression with the feature.
    M().Edit(sketch, true).As<SketchData>().feature = feature;
    return As<NXObject>(sketch);
}

void SketchInPlaceBuilder::Destroy() {
    nxopen::cxx::Release(this);
}

SketchInPlaceBuilder* SketchCollection::CreateSketchInPlaceBuilder2(Sketch* sketch) {
    return nxopen::cxx::NewBuilder<SketchInPlaceBuilder>(part_, sketch,
                                                         "SketchCollection::CreateSketchInPlaceBuilder2");
}

Sketch* SketchCollection::ActiveSketch() {
    // Activate leaves one active sketch at most, so the first hit is the answer. With none active
    // the result is null and not an error.
    for (tag_t t : Members(part_, kTypeSketch))
        if (Get(t).As<SketchData>().active) return As<Sketch>(t);
    return nullptr;
}

std::vector<Sketch*> SketchCollection::ToArray() {
    std::vector<Sketch*> out;
    for (tag_t t : Members(part_, kTypeSketch))
        out.push_back(As<Sketch>(t));
    return out;
}

} // namespace NXOpen
