// NXOpen's features and their builders.
#include "platform/nxopen/nxopen/features.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/primitives.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <cmath>

namespace NXOpen {

namespace {

// Turns builder settings into feature records and reads those records back for callers.
// CommitFeature runs a builder's Build, which checks its inputs and fills a FeatureData with type
// and recipe; body features, arcs and tubes then go through NXOpen::Commit, which removes a
// feature that failed, while datums are added directly. The feature getters fetch the record by
// tag through F, which throws when the tag fails the feature check. Smart planes sit beside this:
// they keep a point and a direction in DatumData and refresh them from attached objects when read.
const FeatureData& F(tag_t t) {
    Throw(nxopen::model::Check(t, kTypeFeature));
    return Get(t).As<FeatureData>();
}

// A builder's value: an expression of the part, made with the builder.
Expression* NewValue(tag_t part, const char* rhs, const char* unit = "") {
    tag_t t = kNullTag;
    Throw(CreateExpression(part, ExprKind::kNumber, rhs, unit, &t));
    return As<Expression>(t);
}

Vec3 V(const Point3d& p) {
    return {p.X, p.Y, p.Z};
}
Vec3 V(const Vector3d& p) {
    return {p.X, p.Y, p.Z};
}

// The point expression a smart point follows, the vector expression a direction follows.
Tag FollowedBy(Point* point) {
    // A null point, a deleted one or one without curve data follows nothing and gives the null
    // tag.
    const Object* o = point ? M().Alive(point->Tag()) : nullptr;
    return o && o->Is<CurveData>() ? o->As<CurveData>().expression : kNullTag;
}
Tag FollowedBy(Direction* direction) {
    const Object* o = direction ? M().Alive(direction->Tag()) : nullptr;
    return o && o->Is<DatumData>() ? o->As<DatumData>().expression : kNullTag;
}
// An axis made of smart objects moves with their expressions.
std::vector<Tag> PlacementOf(Axis* axis) {
    // Slot 0 is the point's expression and slot 1 the direction's. If only one of them follows an
    // expression, the other slot stays as a null tag so that positions keep their meaning; if
    // neither does, the list is empty and the placement is fixed.
    const std::vector<Tag> out{FollowedBy(axis->Point()), FollowedBy(axis->Direction())};
    return out[0] || out[1] ? out : std::vector<Tag>();
}

// Returns the boolean kind and writes the first target body through the pointer, or the null tag
// when the list is empty or starts with null. A missing target is not an error here; Commit
// rejects it for the kinds that need one.
int BooleanOf(const GeometricUtilities::BooleanOperation& b, Tag* target) {
    const auto targets = b.GetTargetBodies();
    *target = targets.empty() || !targets.front() ? kNullTag : targets.front()->Tag();
    switch (b.Type()) {
    case GeometricUtilities::BooleanOperation::BooleanTypeUnite:
        return kBoolUnite;
    case GeometricUtilities::BooleanOperation::BooleanTypeSubtract:
        return kBoolSubtract;
    case GeometricUtilities::BooleanOperation::BooleanTypeIntersect:
        return kBoolIntersect;
    default:
        return kBoolCreate;
    }
}

} // namespace

// Appends the feature; a feature the kernel could not build is taken out again and thrown, as NX
// refuses to commit it.
Features::Feature* Commit(tag_t part, FeatureData f) {
    // Unite, subtract and intersect need a solid body of the same part as target. This is checked
    // before the feature is added, so a bad target leaves the part's history alone.
    if (f.boolean != kBoolCreate && f.boolean != kBoolNone) {
        if (f.target == kNullTag) Throw(core::kErrBadArgument);
        Throw(nxopen::model::Check(f.target, kTypeSolid));
        if (!Get(f.target).Is<BodyData>() || Get(f.target).part != part) Throw(core::kErrWrongType);
    }
    const tag_t t = AddFeature(part, std::move(f));
    const FeatureData& made = Get(t).As<FeatureData>();
    if (made.failed) {
        // Copied to a string before the delete below, because made refers to the record of the
        // feature being deleted. The general kernel message stands in when the feature recorded no
        // error of its own.
        const std::string message =
            made.errors.empty() ? core::FailMessage(core::kErrKernel) : made.errors.front();
        DeleteFeatures({t});
        throw NXException(core::kErrKernel, message);
    }
    return As<Features::Feature>(t);
}

namespace Features {

NXString Feature::FeatureType() {
    return F(Tag()).type;
}
int Feature::Timestamp() {
    return F(Tag()).timestamp;
}
NXString Feature::GetFeatureName() {
    return FeatureDisplayName(F(Tag()));
}
bool Feature::Suppressed() {
    return F(Tag()).suppressed;
}

void Feature::Suppress() {
    NX_ENTER_CXX("Feature::Suppress", Tag());
    Throw(SetSuppressed({Tag()}, true));
}

void Feature::Unsuppress() {
    NX_ENTER_CXX("Feature::Unsuppress", Tag());
    Throw(SetSuppressed({Tag()}, false));
}

std::vector<Body*> Feature::GetBodies() {
    std::vector<Body*> out;
    // The list has one body at most, and is empty when the feature has no body or its body no
    // longer exists.
    if (F(Tag()).body != kNullTag && M().Alive(F(Tag()).body)) out.push_back(As<Body>(F(Tag()).body));
    return out;
}

namespace {
// The faces or edges of the feature's body that the feature made or changed.
template <class T> std::vector<T*> OwnTopology(tag_t feature, bool faces) {
    std::vector<T*> out;
    const tag_t body = F(feature).body;
    if (body == kNullTag || !M().Alive(body)) return out;
    for (tag_t t : BodyTopology(body, faces)) {
        // A face or edge may have several owners, so one made by one feature and changed by
        // another is listed for both.
        const auto owners = FeaturesOf(t);
        if (std::find(owners.begin(), owners.end(), feature) != owners.end()) out.push_back(As<T>(t));
    }
    return out;
}
} // namespace

std::vector<Face*> Feature::GetFaces() {
    return OwnTopology<Face>(Tag(), true);
}

std::vector<Edge*> Feature::GetEdges() {
    return OwnTopology<Edge>(Tag(), false);
}

std::vector<Feature*> Feature::GetParents() {
    std::vector<Feature*> out;
    // The record can still name parents that were deleted since; those are left out.
    for (tag_t t : F(Tag()).parents)
        if (M().Alive(t)) out.push_back(As<Feature>(t));
    return out;
}

std::vector<Feature*> Feature::GetChildren() {
    std::vector<Feature*> out;
    // Called only for its check, so that a bad tag throws before the part is looked up.
    F(Tag());
    // Children are not stored. They are found by scanning the part's features for those that name
    // this one as a parent, so the result holds direct children only, in the part's feature order.
    for (tag_t t : Get(Get(Tag()).part).As<PartData>().features) {
        const auto& parents = Get(t).As<FeatureData>().parents;
        if (std::find(parents.begin(), parents.end(), Tag()) != parents.end()) out.push_back(As<Feature>(t));
    }
    return out;
}

std::vector<Expression*> Feature::GetExpressions() {
    std::vector<Expression*> out;
    // In the order the builder put them into the recipe, for example diameter then height for a
    // cylinder. Deleted expressions are skipped.
    for (tag_t t : F(Tag()).recipe.expressions)
        if (M().Alive(t)) out.push_back(As<Expression>(t));
    return out;
}

std::vector<NXString> Feature::GetFeatureErrorMessages() {
    std::vector<NXString> out;
    for (const std::string& m : F(Tag()).errors)
        out.emplace_back(m);
    return out;
}

std::vector<NXString> Feature::GetFeatureWarningMessages() {
    std::vector<NXString> out;
    for (const std::string& m : F(Tag()).warnings)
        out.emplace_back(m);
    return out;
}

void Feature::MakeCurrentFeature() {
    NX_ENTER_CXX("Feature::MakeCurrentFeature", Tag());
    F(Tag());
}

// ---- builders ----------------------------------------------------------------------------------

NXObject* Builder::Commit() {
    return CommitFeature();
}

// Each call builds anew, so committing one of these builders twice adds two features. When Build
// throws, made_ keeps its earlier value.
Feature* Builder::CommitFeature() {
    NX_ENTER_CXX("Builder::CommitFeature", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    made_ = Build();
    // The mark is set on the finished record, because Build knows nothing of it.
    if (made_ && internal_) M().Edit(made_->Tag(), true).As<FeatureData>().internal = true;
    return made_;
}

void Builder::Destroy() {
    NX_ENTER_CXX("Builder::Destroy", part_);
    nxopen::cxx::Release(this);
}

CylinderBuilder::CylinderBuilder(tag_t part)
    : BodyFeatureBuilder(part), diameter_(NewValue(part, "50")), height_(NewValue(part, "100")) {}

Feature* CylinderBuilder::Build() {
    // The axis has no default, so it must be set before the commit.
    if (!axis_) Throw(core::kErrBadArgument);
    FeatureData f;
    f.type = "CYLINDER";
    f.boolean = BooleanOf(boolean_, &f.target);
    f.recipe.kind = FeatureRecipe::Kind::kCylinder;
    f.recipe.point = V(axis_->Origin());
    f.recipe.direction = V(axis_->DirectionVector());
    // The recipe refers to the expressions by tag and not by number. The order is fixed: diameter
    // first, then height.
    f.recipe.expressions = {diameter_->Tag(), height_->Tag()};
    f.recipe.placement = PlacementOf(axis_);
    return NXOpen::Commit(part_, std::move(f));
}

// The defaults agree with each other: a base of 50, a height of 25 and a half angle of 45 degrees
// give a top of 50 - 2 * 25 * tan(45) = 0, which is the default top diameter.
ConeBuilder::ConeBuilder(tag_t part)
    : BodyFeatureBuilder(part), base_(NewValue(part, "50")), top_(NewValue(part, "0")),
      height_(NewValue(part, "25")), halfAngle_(NewValue(part, "45", "Degrees")) {}

Feature* ConeBuilder::Build() {
    if (!axis_) Throw(core::kErrBadArgument);
    FeatureData f;
    f.type = "CONE";
    f.boolean = BooleanOf(boolean_, &f.target);
    f.recipe.kind = FeatureRecipe::Kind::kCone;
    f.recipe.point = V(axis_->Origin());
    f.recipe.direction = V(axis_->DirectionVector());
    // Base, top and height keep slots 0 to 2 in both ways of defining the cone. A fourth
    // expression is present only when the half angle defines it.
    f.recipe.expressions = {base_->Tag(), top_->Tag(), height_->Tag()};
    // Given by half angle: the top diameter follows from the base, the height and the angle.
    if (type_ == TypesBaseDiameterHeightAndHalfAngle) f.recipe.expressions.push_back(halfAngle_->Tag());
    f.recipe.placement = PlacementOf(axis_);
    return NXOpen::Commit(part_, std::move(f));
}

SphereBuilder::SphereBuilder(tag_t part) : BodyFeatureBuilder(part), diameter_(NewValue(part, "50")) {}

Feature* SphereBuilder::Build() {
    if (!centre_) Throw(core::kErrBadArgument);
    FeatureData f;
    f.type = "SPHERE";
    f.boolean = BooleanOf(boolean_, &f.target);
    f.recipe.kind = FeatureRecipe::Kind::kSphere;
    f.recipe.point = V(centre_->Coordinates());
    f.recipe.expressions = {diameter_->Tag()};
    // A sphere has no direction, so its placement holds the point slot alone.
    if (const Tag centre = FollowedBy(centre_)) f.recipe.placement = {centre};
    return NXOpen::Commit(part_, std::move(f));
}

BlockFeatureBuilder::BlockFeatureBuilder(tag_t part) : BodyFeatureBuilder(part) {}

// Keeps the lengths as text. They become expressions of the part only in Build, unlike the values
// of the cylinder or cone, which exist from the builder's construction.
void BlockFeatureBuilder::SetOriginAndLengths(const Point3d& origin, const NXString& length,
                                              const NXString& width, const NXString& height) {
    origin_ = origin;
    lengths_[0] = length;
    lengths_[1] = width;
    lengths_[2] = height;
}

void BlockFeatureBuilder::SetOrientation(const Vector3d& x, const Vector3d& y) {
    x_ = x;
    y_ = y;
}

Feature* BlockFeatureBuilder::Build() {
    FeatureData f;
    f.type = "BLOCK";
    f.boolean = BooleanOf(boolean_, &f.target);
    f.recipe.kind = FeatureRecipe::Kind::kBlock;
    f.recipe.point = V(origin_);
    const Vec3 x = V(x_), y = V(y_);
    f.recipe.xDirection = x;
    // The block's third axis is the cross product of x and y, so the order of the two matters: x
    // (1,0,0) and y (0,1,0) give (0,0,1), while swapping them gives (0,0,-1).
    f.recipe.direction = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    // Makes three new expressions on each build, in the order length, width, height.
    for (const NXString& l : lengths_)
        f.recipe.expressions.push_back(NewValue(part_, l.GetUTF8Text())->Tag());
    return NXOpen::Commit(part_, std::move(f));
}

ExtrudeBuilder::ExtrudeBuilder(tag_t part)
    : BodyFeatureBuilder(part), limits_(NewValue(part, "0"), NewValue(part, "25")),
      draft_(NewValue(part, "0", "Degrees")) {}

Feature* ExtrudeBuilder::Build() {
    if (!section_ || !direction_) Throw(core::kErrBadArgument);
    // The section may have been deleted since it was set on the builder, so its tag is checked
    // again before use.
    Throw(nxopen::model::Check(section_->Tag(), kTypeSection));
    FeatureData f;
    f.type = "EXTRUDE";
    f.boolean = BooleanOf(boolean_, &f.target);
    f.recipe.kind = FeatureRecipe::Kind::kExtrude;
    f.recipe.section = section_->Tag();
    f.recipe.direction = V(direction_->Vector());
    // The null tag fills the point slot, so that the direction's expression stays in slot 1 as
    // PlacementOf has it.
    if (const Tag followed = FollowedBy(direction_)) f.recipe.placement = {kNullTag, followed};
    f.recipe.expressions = {limits_.StartExtend()->Value()->Tag(), limits_.EndExtend()->Value()->Tag()};
    // The draft angle is added as a third expression only when a draft is chosen. Without one the
    // recipe has just the start and end limits, although the builder always owns an angle
    // expression.
    if (draft_.DraftOption() != GeometricUtilities::SimpleDraft::SimpleDraftTypeNoDraft)
        f.recipe.expressions.push_back(draft_.FrontDraftAngle()->Tag());
    return NXOpen::Commit(part_, std::move(f));
}

RevolveBuilder::RevolveBuilder(tag_t part)
    : BodyFeatureBuilder(part), limits_(NewValue(part, "0", "Degrees"), NewValue(part, "360", "Degrees")) {}

Feature* RevolveBuilder::Build() {
    if (!section_ || !axis_) Throw(core::kErrBadArgument);
    Throw(nxopen::model::Check(section_->Tag(), kTypeSection));
    FeatureData f;
    f.type = "REVOLVED";
    f.boolean = BooleanOf(boolean_, &f.target);
    f.recipe.kind = FeatureRecipe::Kind::kRevolve;
    f.recipe.section = section_->Tag();
    f.recipe.point = V(axis_->Origin());
    f.recipe.direction = V(axis_->DirectionVector());
    // Start angle, then end angle. The defaults of 0 and 360 degrees make a full turn.
    f.recipe.expressions = {limits_.StartExtend()->Value()->Tag(), limits_.EndExtend()->Value()->Tag()};
    return NXOpen::Commit(part_, std::move(f));
}

namespace {
// Makes two things: the datum feature and the datum object that belongs to it. The object stores
// the feature's tag, which is how DatumOf finds it later.
Feature* Datum(tag_t part, const char* type, int objectType, const Vec3& point, const Vec3& direction,
               FeatureRecipe::Kind kind) {
    FeatureData f;
    f.type = type;
    f.recipe.kind = kind;
    f.recipe.point = point;
    f.recipe.direction = direction;
    const tag_t feature = AddFeature(part, std::move(f));
    DatumData d;
    d.point = point;
    // The datum object gets a unit direction, while the recipe above keeps the vector as given.
    // For (3,0,4) the length is 5 and the object gets (0.6,0,0.8).
    const double n = std::hypot(direction[0], direction[1], direction[2]);
    if (n == 0) Throw(core::kErrBadArgument);
    d.direction = {direction[0] / n, direction[1] / n, direction[2] / n};
    d.feature = feature;
    M().Create(objectType, 0, part, d, true);
    return As<Feature>(feature);
}
} // namespace

Feature* DatumPlaneBuilder::Build() {
    // A smart point and direction come as a pair: one without the other is a bad argument. With
    // neither, the plain origin and normal are used.
    if (point_ || direction_) {
        if (!point_ || !direction_) Throw(core::kErrBadArgument);
        return Datum(part_, "DATUM_PLANE", kTypeDatumPlane, V(point_->Coordinates()), V(direction_->Vector()),
                     FeatureRecipe::Kind::kDatumPlane);
    }
    return Datum(part_, "DATUM_PLANE", kTypeDatumPlane, V(origin_), V(normal_),
                 FeatureRecipe::Kind::kDatumPlane);
}

Feature* DatumAxisBuilder::Build() {
    if (type_ == TypesTwoPoints) {
        if (!point1_ || !point2_) Throw(core::kErrBadArgument);
        // The axis starts at the first point and runs towards the second, so swapping them turns
        // it round. From (1,1,0) to (1,1,5) the difference is (0,0,5), which Datum scales to
        // (0,0,1).
        const Vec3 a = V(point1_->Coordinates()), b = V(point2_->Coordinates());
        return Datum(part_, "DATUM_AXIS", kTypeDatumAxis, a, {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                     FeatureRecipe::Kind::kDatumAxis);
    }
    if (!point_ || !direction_) Throw(core::kErrBadArgument);
    return Datum(part_, "DATUM_AXIS", kTypeDatumAxis, V(point_->Coordinates()), V(direction_->Vector()),
                 FeatureRecipe::Kind::kDatumAxis);
}

namespace {
// The datum object a datum feature made.
tag_t DatumOf(tag_t feature, int type) {
    Throw(nxopen::model::Check(feature, kTypeFeature));
    // Looks the object up by the feature tag that Datum stored in it. The null tag comes back when
    // the feature has no object of this type.
    const std::vector<Tag> made = M().ObjectsOfFeature(Get(feature).part, type, feature);
    return made.empty() ? kNullTag : made.front();
}
} // namespace

DatumPlane* DatumPlaneFeature::DatumPlane() {
    NX_ENTER_CXX("DatumPlaneFeature::DatumPlane", Tag());
    return As<NXOpen::DatumPlane>(DatumOf(Tag(), kTypeDatumPlane));
}

DatumAxis* DatumAxisFeature::DatumAxis() {
    NX_ENTER_CXX("DatumAxisFeature::DatumAxis", Tag());
    return As<NXOpen::DatumAxis>(DatumOf(Tag(), kTypeDatumAxis));
}

Feature* DatumCsysBuilder::Build() {
    if (!csys_) Throw(core::kErrBadArgument);
    Throw(nxopen::model::Check(csys_->Tag(), kTypeCsys));
    FeatureData f;
    f.type = "DATUM_CSYS";
    f.recipe.kind = FeatureRecipe::Kind::kDatumCsys;
    // The origin is copied when the feature is built, while the coordinate system itself is kept
    // by tag in the recipe's section field. CreateDatumCsysBuilder reads that same field, so the
    // two must change together.
    f.recipe.point = Get(csys_->Tag()).As<CsysData>().origin;
    // The coordinate system stays the feature's: its builder hands it back.
    f.recipe.section = csys_->Tag();
    f.parents = {};
    const tag_t feature = AddFeature(part_, std::move(f));
    return As<Feature>(feature);
}

// ---- the collection ------------------------------------------------------------------------------

std::vector<Feature*> FeatureCollection::ToArray() {
    Throw(nxopen::model::Check(part_, kTypePart));
    std::vector<Feature*> out;
    // Keeps the order of the part's feature list, which FindObject relies on when more than one
    // feature matches.
    for (tag_t t : Get(part_).As<PartData>().features)
        out.push_back(As<Feature>(t));
    return out;
}

Feature* FeatureCollection::FindObject(const NXString& id) {
    NX_ENTER_CXX("FeatureCollection::FindObject", id.str());
    // Matches the journal identifier or the user's name, and the first match in feature order
    // wins. The test for an empty name keeps unnamed features from matching an empty id by name.
    for (Feature* f : ToArray())
        if (f->JournalIdentifier() == id || (!f->Name().str().empty() && f->Name() == id)) return f;
    Throw(core::kErrNotFound);
    return nullptr;
}

std::vector<Feature*> FeatureCollection::GetAssociatedFeaturesOfFace(Face* face) {
    std::vector<Feature*> out;
    // Checked before the tag is read, since a null face has none to read.
    if (!face) Throw(core::kErrBadArgument);
    for (tag_t t : FeaturesOf(face->Tag(), true))
        out.push_back(As<Feature>(t));
    return out;
}

std::vector<Feature*> FeatureCollection::GetAssociatedFeaturesOfEdge(Edge* edge) {
    std::vector<Feature*> out;
    if (!edge) Throw(core::kErrBadArgument);
    for (tag_t t : FeaturesOf(edge->Tag(), true))
        out.push_back(As<Feature>(t));
    return out;
}

CylinderBuilder* FeatureCollection::CreateCylinderBuilder(Feature* f) {
    return NewBuilder<CylinderBuilder>(part_, f, "FeatureCollection::CreateCylinderBuilder");
}
ConeBuilder* FeatureCollection::CreateConeBuilder(Feature* f) {
    return NewBuilder<ConeBuilder>(part_, f, "FeatureCollection::CreateConeBuilder");
}
SphereBuilder* FeatureCollection::CreateSphereBuilder(Feature* f) {
    return NewBuilder<SphereBuilder>(part_, f, "FeatureCollection::CreateSphereBuilder");
}
BlockFeatureBuilder* FeatureCollection::CreateBlockFeatureBuilder(Feature* f) {
    return NewBuilder<BlockFeatureBuilder>(part_, f, "FeatureCollection::CreateBlockFeatureBuilder");
}
ExtrudeBuilder* FeatureCollection::CreateExtrudeBuilder(Feature* f) {
    return NewBuilder<ExtrudeBuilder>(part_, f, "FeatureCollection::CreateExtrudeBuilder");
}
RevolveBuilder* FeatureCollection::CreateRevolveBuilder(Feature* f) {
    return NewBuilder<RevolveBuilder>(part_, f, "FeatureCollection::CreateRevolveBuilder");
}
DatumPlaneBuilder* FeatureCollection::CreateDatumPlaneBuilder(Feature* f) {
    return NewBuilder<DatumPlaneBuilder>(part_, f, "FeatureCollection::CreateDatumPlaneBuilder");
}
DatumAxisBuilder* FeatureCollection::CreateDatumAxisBuilder(Feature* f) {
    return NewBuilder<DatumAxisBuilder>(part_, f, "FeatureCollection::CreateDatumAxisBuilder");
}
DatumCsysBuilder* FeatureCollection::CreateDatumCsysBuilder(Feature* f) {
    // For an existing datum coordinate system the builder starts with the system that feature
    // holds, so a caller can read it back. A null or any other feature fails the cast and takes
    // the general path below.
    if (auto* datum = dynamic_cast<DatumCsys*>(f)) {
        NX_ENTER_CXX("FeatureCollection::CreateDatumCsysBuilder", f->Tag());
        Throw(nxopen::model::Check(part_, kTypePart));
        auto* builder = Keep(new DatumCsysBuilder(part_));
        builder->SetCsys(As<CartesianCoordinateSystem>(Get(datum->Tag()).As<FeatureData>().recipe.section));
        return builder;
    }
    return NewBuilder<DatumCsysBuilder>(part_, f, "FeatureCollection::CreateDatumCsysBuilder");
}
TubeBuilder* FeatureCollection::CreateTubeBuilder(Feature* f) {
    return NewBuilder<TubeBuilder>(part_, f, "FeatureCollection::CreateTubeBuilder");
}
AssociativeArcBuilder* BaseFeatureCollection::CreateAssociativeArcBuilder(Feature* f) {
    return NewBuilder<AssociativeArcBuilder>(part_, f, "BaseFeatureCollection::CreateAssociativeArcBuilder");
}

// ---- associative arcs and tubes -----------------------------------------------------------------

AssociativeArcBuilder::AssociativeArcBuilder(tag_t part)
    : Builder(part), diameter_(NewValue(part, "100")),
      limits_(NewValue(part, "0", "Degrees"), NewValue(part, "360", "Degrees")) {}

Feature* AssociativeArcBuilder::Build() {
    // Only an arc from its centre is built, and it needs both the centre and the plane set
    // beforehand.
    if (!centre_ || !plane_ || type_ != TypesArcFromCenter) Throw(core::kErrBadArgument);
    const DatumData& plane = Get(plane_->Tag()).As<DatumData>();
    FeatureData f;
    f.type = "ARC";
    f.recipe.kind = FeatureRecipe::Kind::kArc;
    f.recipe.point = V(centre_->Coordinates());
    // Normal() evaluates the plane first, so a plane attached to a direction gives that
    // direction's present value.
    f.recipe.direction = V(plane_->Normal());
    // Only a plane with an attached direction can follow an expression; one made from plain
    // numbers gives the null tag.
    const Tag normal = plane.directionObject ? FollowedBy(As<Direction>(plane.directionObject)) : kNullTag;
    // Both slots are written as soon as one of them follows an expression, point first and normal
    // second.
    if (FollowedBy(centre_) || normal) f.recipe.placement = {FollowedBy(centre_), normal};
    f.recipe.expressions = {diameter_->Tag()};
    // A full circle has the diameter as its only expression. Otherwise the start and end angles
    // follow it, giving diameter, start, end. TubeBuilder depends on the diameter coming first.
    if (!limits_.FullCircle())
        f.recipe.expressions.insert(f.recipe.expressions.end(), {limits_.StartLimit()->Distance()->Tag(),
                                                                 limits_.EndLimit()->Distance()->Tag()});
    return NXOpen::Commit(part_, std::move(f));
}

TubeBuilder::TubeBuilder(tag_t part)
    : BodyFeatureBuilder(part), inner_(NewValue(part, "0")), outer_(NewValue(part, "10")),
      path_(As<Part>(part)->Sections()->CreateSection()) {}

// The tolerance belongs to the path section, which the builder makes for itself on construction.
void TubeBuilder::SetTolerance(double tolerance) {
    path_->SetDistanceTolerance(tolerance);
}

Feature* TubeBuilder::Build() {
    // The path is one associative arc; the tube around it is a torus or a torus segment.
    const std::vector<Tag>& path = Get(path_->Tag()).As<SectionData>().features;
    if (path.size() != 1) Throw(core::kErrBadArgument);
    // The section lists features by tag, and F throws if the one listed is no longer valid.
    const FeatureData& arc = F(path.front());
    if (arc.recipe.kind != FeatureRecipe::Kind::kArc) Throw(core::kErrWrongType);
    FeatureData f;
    f.type = "TUBE";
    f.boolean = BooleanOf(boolean_, &f.target);
    f.parents = {path.front()};
    // Copies the arc's centre, normal, placement and expressions by value, so the changes below
    // leave the arc's own recipe alone. The copy must come before them, or it would overwrite the
    // tube's kind and section.
    f.recipe = arc.recipe;
    f.recipe.kind = FeatureRecipe::Kind::kTube;
    f.recipe.section = path_->Tag();
    // Puts the outer diameter right after the arc's diameter: diameter, start, end becomes
    // diameter, outer, start, end, and a full circle becomes diameter, outer. Position 1 always
    // exists because an arc's recipe starts with its diameter.
    f.recipe.expressions.insert(f.recipe.expressions.begin() + 1, outer_->Tag());
    return NXOpen::Commit(part_, std::move(f));
}

} // namespace Features

// ---- smart planes ------------------------------------------------------------------------------

PlaneCollection* Part::Planes() {
    return Keep(new PlaneCollection(Tag()));
}
Features::BaseFeatureCollection* Part::BaseFeatures() {
    return Keep(new Features::BaseFeatureCollection(Tag()));
}

namespace {
// Smart planes share the DatumData record with datum planes but have an object type of their own,
// which is what the check tells apart.
const DatumData& PlaneOf(tag_t plane) {
    Throw(nxopen::model::Check(plane, kTypePlane));
    return Get(plane).As<DatumData>();
}
} // namespace

Plane* PlaneCollection::CreatePlane(const Point3d& origin, const Vector3d& normal,
                                    SmartObject::UpdateOption) {
    NX_ENTER_CXX("PlaneCollection::CreatePlane", origin.X, origin.Y, origin.Z, normal.X, normal.Y, normal.Z);
    Throw(nxopen::model::Check(part_, kTypePart));
    const double n = std::hypot(normal.X, normal.Y, normal.Z);
    // Written as a negated test so that a length that is not a number is refused along with zero.
    // A normal of (0,0,5) is stored as (0,0,1).
    if (!(n > 0)) Throw(core::kErrBadArgument);
    DatumData d;
    d.point = V(origin);
    d.direction = {normal.X / n, normal.Y / n, normal.Z / n};
    return As<Plane>(M().Create(kTypePlane, 0, part_, d).tag);
}

void Plane::SetMethod(MethodType) {
    PlaneOf(Tag());
}

// Attaches the plane to one point and one direction, given in either order. Both are validated
// before the record is edited, so a refused list leaves the plane as it was. Only the tags are
// stored here; the coordinates are taken over at the next Evaluate.
void Plane::SetGeometry(const std::vector<NXObject*>& geometry) {
    NX_ENTER_CXX("Plane::SetGeometry", Tag(), geometry.size());
    PlaneOf(Tag());
    tag_t point = kNullTag, direction = kNullTag;
    for (NXObject* g : geometry) {
        if (!g) Throw(core::kErrBadArgument);
        Throw(nxopen::model::Check(g->Tag()));
        // A second point or a second direction fails both tests and throws as a wrong type, as
        // does an object of another kind.
        if (Get(g->Tag()).type == kTypePoint && !point)
            point = g->Tag();
        else if (Get(g->Tag()).type == kTypeDirection && !direction)
            direction = g->Tag();
        else
            Throw(core::kErrWrongType);
    }
    if (!point || !direction) Throw(core::kErrBadArgument);
    DatumData& d = M().Edit(Tag()).As<DatumData>();
    d.pointObject = point;
    d.directionObject = direction;
}

void Plane::Evaluate() {
    const DatumData& d = PlaneOf(Tag());
    // A plane without attached objects keeps the values it was created with. Testing the point is
    // enough, because SetGeometry sets point and direction together.
    if (!d.pointObject) return;
    const Vec3 p = V(As<Point>(d.pointObject)->Coordinates());
    const Vec3 n = V(As<Direction>(d.directionObject)->Vector());
    DatumData& e = M().Edit(Tag()).As<DatumData>();
    e.point = p;
    e.direction = n;
}

// Reading is not free of effects: for an attached plane Evaluate writes the current point and
// normal into the record first. The record is then fetched again to return the fresh values, and
// Normal works the same way.
Point3d Plane::Origin() {
    Evaluate();
    const Vec3& p = PlaneOf(Tag()).point;
    return {p[0], p[1], p[2]};
}

Vector3d Plane::Normal() {
    Evaluate();
    const Vec3& n = PlaneOf(Tag()).direction;
    return {n[0], n[1], n[2]};
}

namespace Features {} // namespace Features
} // namespace NXOpen
