// The hole package builder: each form is a solid of revolution (a profile of lines about the hole's
// axis) subtracted from the target body. The hole keeps the tool it was committed with.
#include "platform/nxopen/nxopen/holes.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <cmath>

namespace NXOpen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The report of each part's last hole commit (tags are never handed out twice, so an entry of a
// part gone does no harm).
std::map<tag_t, std::vector<UpdateStatusEntry>>& Reports() {
    // The map is built at the first call and handed out by reference, so the entries Build writes
    // are the ones Part::GetUpdateStatusReport reads.
    static std::map<tag_t, std::vector<UpdateStatusEntry>> reports;
    return reports;
}

double Tan(double degrees) {
    return std::tan(degrees / 180 * kPi);
}

// The test is written as a negation so that a NaN length is refused along with a zero one.
Vec3 UnitVector(Vec3 v) {
    const double n = std::hypot(v[0], v[1], v[2]);
    if (!(n > 0)) Throw(core::kErrBadArgument);
    return {v[0] / n, v[1] / n, v[2] / n};
}

// A profile point: distance from the axis, distance along it from the start.
struct RZ {
    double r, z;
};

// The profile's outline from the axis at the start round to the axis at the bottom.
class Profile {
public:
    // Refuses a negative radius and non-finite values. A point within 1e-12 of the last one in
    // both coordinates is dropped, so callers may repeat a point without putting a zero-length
    // line into the section that is revolved.
    void To(double r, double z) {
        if (!(r >= 0) || !std::isfinite(r) || !std::isfinite(z)) Throw(core::kErrBadArgument);
        if (!points_.empty() && std::abs(points_.back().r - r) < 1e-12 &&
            std::abs(points_.back().z - z) < 1e-12)
            return;
        points_.push_back({r, z});
    }
    // The cylinder or cone of a straight run to depth z at radius r.
    void Bottom(double radius, double depth, double tipAngle) {
        // The bottom must lie below the last point, otherwise the outline would turn back on
        // itself. A NaN depth fails this test too.
        if (!(depth > points_.back().z)) Throw(core::kErrBadArgument);
        To(radius, depth);
        // The depth is where the full radius ends, and the cone goes beyond it: radius 5, depth 50
        // and a tip angle of 118 put the apex at 50 + 5 / tan(59), about 53.004. An angle of 0, or
        // of 180 and more, gives a flat bottom.
        if (tipAngle > 1e-9 && tipAngle < 180)
            To(0, depth + radius / Tan(tipAngle / 2));
        else
            To(0, depth);
    }
    const std::vector<RZ>& Points() const { return points_; }

private:
    // Starting with the point on the axis means that back() in Bottom has something to read even
    // before the first To.
    std::vector<RZ> points_{{0, 0}};
};

geom::Shape Tool(const Profile& profile, const Vec3& start, const Vec3& axis) {
    // Any direction across the axis spans the profile's plane with it.
    Vec3 across = std::abs(axis[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // Taking away the part that runs along the axis leaves a perpendicular vector. The choice of X
    // or Y by the 0.9 limit keeps the remainder well away from zero length, so UnitVector does not
    // refuse it; this relies on the axis being a unit vector.
    const double along = across[0] * axis[0] + across[1] * axis[1] + across[2] * axis[2];
    across =
        UnitVector({across[0] - along * axis[0], across[1] - along * axis[1], across[2] - along * axis[2]});
    auto at = [&](const RZ& p) {
        return Vec3{start[0] + p.r * across[0] + p.z * axis[0], start[1] + p.r * across[1] + p.z * axis[1],
                    start[2] + p.r * across[2] + p.z * axis[2]};
    };
    geom::Section section;
    const std::vector<RZ>& pts = profile.Points();
    // The modulo joins the last point to the first. Build ends its profiles at radius 0, so this
    // closing line runs back along the axis and the section is a closed loop.
    for (size_t i = 0; i < pts.size(); ++i) {
        geom::Curve c;
        c.start = at(pts[i]);
        c.end = at(pts[(i + 1) % pts.size()]);
        section.curves.push_back(c);
    }
    auto shape = geom::Revolve(section, start, axis, 0, 2 * kPi);
    if (!shape.Ok()) throw NXException(core::kErrKernel, "hole: " + shape.error.message);
    return *shape.value;
}

} // namespace

namespace Features {

HolePackageBuilder::HolePackageBuilder(tag_t part) : BodyFeatureBuilder(part) {}

// The first request creates the expression in the part, and later requests for the same key return
// that one. Calling a getter therefore changes the part even if no commit follows.
Expression* HolePackageBuilder::Value(const char* key, const char* initial) {
    auto it = values_.find(key);
    if (it != values_.end()) return it->second;
    tag_t t = kNullTag;
    Throw(CreateExpression(part_, ExprKind::kNumber, initial, "", &t));
    Expression* e = As<Expression>(t);
    values_[key] = e;
    return e;
}

// Reading a value nobody asked for creates no expression. The number passed here has to agree with
// the text the header's getter passes to Value (10 and "10" for GeneralSimpleHoleDiameter), or
// merely calling the getter would change the hole.
double HolePackageBuilder::Read(const char* key, double initial) {
    auto it = values_.find(key);
    return it == values_.end() ? initial : it->second->Value();
}

// The section is made on the first call. If the caller never asks for it, Build finds no start
// points and refuses the commit.
NXOpen::Section* HolePackageBuilder::HolePosition() {
    if (!position_) position_ = As<Part>(part_)->Sections()->CreateSection();
    return position_;
}

// Works in stages: check the settings, collect the start points, draw one profile, unite a tool
// for each start, then add the subtracting feature. The feature is added only after the tool shape
// has been built, so a bad dimension throws before the part gets a new feature.
Feature* HolePackageBuilder::Build() {
    if (limit_ != HoleDepthLimitOptionsValue) Throw(core::kErrBadArgument);
    Direction* direction = projection_.ProjectVector();
    if (!direction) Throw(core::kErrBadArgument);
    const Point3d dv = {direction->Vector().X, direction->Vector().Y, direction->Vector().Z};
    // Profile depths are multiplied by this vector, so it must have length 1; a direction of (0,
    // 0, 2) used as it stands would double the depths.
    const Vec3 axis = UnitVector({dv.X, dv.Y, dv.Z});
    std::vector<Vec3> starts;
    if (position_)
        for (NXObject* o : position_->GetCurves()) {
            // Only point objects give a start. Other curves in the section are passed over, and a
            // section holding nothing but lines ends in the refusal below.
            const Object& p = Get(o->Tag());
            if (p.type == kTypePoint && p.Is<CurveData>()) starts.push_back(p.As<CurveData>().start);
        }
    if (starts.empty()) Throw(core::kErrBadArgument);

    // The profile of one hole in the hole's own terms.
    Profile profile;
    if (type_ == TypesGeneralHole) {
        const double tip = Read("GeneralTipAngle", 118);
        switch (form_) {
        case HoleFormsSimple:
            profile.To(Read("GeneralSimpleHoleDiameter", 10) / 2, 0);
            profile.Bottom(Read("GeneralSimpleHoleDiameter", 10) / 2, Read("GeneralSimpleHoleDepth", 50),
                           tip);
            break;
        case HoleFormsCounterbored: {
            const double bore = Read("GeneralCounterboreDiameter", 20) / 2;
            const double boreDepth = Read("GeneralCounterboreDepth", 5);
            const double r = Read("GeneralCounterboreHoleDiameter", 10) / 2;
            // The bore has to be wider than the hole for the step to exist. The initial values
            // give the outline (0,0), (10,0), (10,5), (5,5), (5,50) and then the tip at about
            // (0,53.004).
            if (!(bore > r) || !(boreDepth > 0)) Throw(core::kErrBadArgument);
            profile.To(bore, 0);
            profile.To(bore, boreDepth);
            profile.To(r, boreDepth);
            profile.Bottom(r, Read("GeneralCounterboreHoleDepth", 50), tip);
            break;
        }
        case HoleFormsCountersunk: {
            const double sink = Read("GeneralCountersinkDiameter", 20) / 2;
            const double angle = Read("GeneralCountersinkAngle", 90);
            const double r = Read("GeneralCountersinkHoleDiameter", 10) / 2;
            if (!(sink > r) || !(angle > 0 && angle < 180)) Throw(core::kErrBadArgument);
            profile.To(sink, 0);
            // The sink's angle is the full cone angle, hence the half. With diameters 20 and 10
            // and 90 degrees the cone narrows from 10 to 5 over (10 - 5) / tan(45) = 5, and Bottom
            // then requires the hole depth to exceed that.
            profile.To(r, (sink - r) / Tan(angle / 2));
            profile.Bottom(r, Read("GeneralCountersinkHoleDepth", 50), tip);
            break;
        }
        case HoleFormsTapered: {
            const double r = Read("GeneralTaperedHoleDiameter", 10) / 2;
            const double depth = Read("GeneralTaperedHoleDepth", 50);
            // The taper angle is measured from the axis to one side: radius 5, depth 50 and 1
            // degree leave about 4.127 at the bottom. A taper that would close before the full
            // depth is refused.
            const double bottom = r - depth * Tan(Read("GeneralTaperAngle", 1));
            if (!(bottom > 0)) Throw(core::kErrBadArgument);
            profile.To(r, 0);
            profile.Bottom(bottom, depth, 0);
            break;
        }
        }
    } else if (type_ == TypesScrewClearanceHole) {
        const double r = Read("ScrewClearanceHoleDiameter", 10) / 2;
        const double depth = Read("ScrewClearanceHoleDepth", 50);
        // Holds the depth at which the plain hole of radius r begins, below a counterbore, neck
        // chamfer or countersink.
        double z = 0;
        if (screwForm_ == ScrewClearanceHoleFormsCounterbored) {
            const double bore = Read("ScrewClearanceCounterboreDiameter", 20) / 2;
            z = Read("ScrewClearanceCounterboreDepth", 5);
            if (!(bore > r) || !(z > 0)) Throw(core::kErrBadArgument);
            profile.To(bore, 0);
            profile.To(bore, z);
            // The neck chamfer is a cone from the counterbore's floor down to the hole. With the
            // initial values it runs from (6,5) to (5,6). Its width is capped at the bore, and in
            // that case the point at the floor repeats the last one and To drops it.
            if (neckChamfer_) {
                const double offset = Read("ScrewClearanceNeckChamferOffset", 1);
                const double wide =
                    std::min(bore, r + offset * Tan(Read("ScrewClearanceNeckChamferAngle", 45)));
                profile.To(wide, z);
                z += offset;
            }
        } else if (screwForm_ == ScrewClearanceHoleFormsCountersunk) {
            const double sink = Read("ScrewClearanceCountersinkDiameter", 20) / 2;
            const double angle = Read("ScrewClearanceCountersinkAngle", 90);
            if (!(sink > r) || !(angle > 0 && angle < 180)) Throw(core::kErrBadArgument);
            profile.To(sink, 0);
            z = (sink - r) / Tan(angle / 2);
        } else {
            profile.To(r, 0);
        }
        // For the simple form z is still 0, so this repeats the point just added and has no
        // effect. For a counterbore without a chamfer it draws the flat step.
        profile.To(r, z);
        if (endChamfer_) {
            const double offset = Read("ScrewClearanceEndChamferOffset", 1);
            // The chamfer must start below the point where the plain hole begins. It widens the
            // far end and replaces the tip cone with a flat bottom: radius 5, depth 50, offset 1
            // and 45 degrees give (5,49), (6,50), (0,50).
            if (!(depth - offset > z)) Throw(core::kErrBadArgument);
            profile.To(r, depth - offset);
            profile.To(r + offset * Tan(Read("ScrewClearanceEndChamferAngle", 45)), depth);
            profile.To(0, depth);
        } else {
            profile.Bottom(r, depth, Read("ScrewClearanceTipAngle", 118));
        }
    } else {
        // TypesDrillSizeHole ends up here, as no profile is drawn for it.
        Throw(core::kErrBadArgument);
    }

    geom::Shape tool;
    for (const Vec3& s : starts) {
        const geom::Shape one = Tool(profile, s, axis);
        // The first tool is taken as it is and the others are united with it, so several holes are
        // cut as one feature with one tool.
        if (tool.Empty()) {
            tool = one;
            continue;
        }
        auto both = geom::Boolean(geom::BooleanOp::kUnite, tool, one);
        if (!both.Ok()) throw NXException(core::kErrKernel, "hole: " + both.error.message);
        tool = both.value->shape;
    }

    FeatureData f;
    f.type = "HOLE PACKAGE";
    f.name = "";
    f.boolean = kBoolSubtract;
    // Only the first target body is used, and a null first entry counts as no target.
    const auto targets = boolean_.GetTargetBodies();
    f.target = targets.empty() || !targets.front() ? kNullTag : targets.front()->Tag();
    if (f.target == kNullTag) Throw(core::kErrBadArgument);
    Throw(nxopen::model::Check(f.target, kTypeSolid));
    if (!Get(f.target).Is<BodyData>() || Get(f.target).part != part_) Throw(core::kErrWrongType);
    f.recipe.kind = FeatureRecipe::Kind::kImport;
    // The recipe records the first start only; the places of the other holes are held in the
    // united tool shape.
    f.recipe.point = starts.front();
    f.recipe.direction = axis;
    f.recipe.imported = tool;
    for (const auto& [key, e] : values_)
        f.recipe.expressions.push_back(e->Tag());
    const tag_t t = AddFeature(part_, std::move(f));
    const FeatureData& made = Get(t).As<FeatureData>();
    if (made.failed) {
        // The message is copied out before the deletion because made refers to the feature that is
        // about to go.
        const std::string message =
            made.errors.empty() ? core::FailMessage(core::kErrKernel) : made.errors.front();
        DeleteFeatures({t});
        throw NXException(core::kErrKernel, message);
    }
    // A hole that cuts nothing is committed, and its update reports it, as NX does.
    std::vector<UpdateStatusEntry>& report = Reports()[part_];
    // Clearing here limits the report to the latest hole committed in this part. A commit that
    // threw earlier does not reach this line, so the previous report stands.
    report.clear();
    // A face that originates from the tool shows that material was removed. When the model is not
    // evaluating there are no faces to judge by, so the hole is taken to have cut and nothing is
    // reported.
    const bool cut = !Evaluating() || made.faceOrigins.Any(geom::Origin::From::kTool);
    if (!cut) report.push_back({As<Feature>(t), "Error", "The tool body completely misses the target body"});
    return As<Feature>(t);
}

HolePackageBuilder* FeatureCollection::CreateHolePackageBuilder(Feature* existing) {
    return nxopen::cxx::NewBuilder<HolePackageBuilder>(part_, existing,
                                                       "FeatureCollection::CreateHolePackageBuilder");
}

} // namespace Features

std::vector<UpdateStatusEntry> Part::GetUpdateStatusReport() {
    NX_ENTER_CXX("Part::GetUpdateStatusReport", Tag());
    Throw(nxopen::model::Check(Tag(), kTypePart));
    // Looks the part up with find rather than the index operator, so asking about a part without
    // hole commits adds no empty entry to the shared map.
    auto it = Reports().find(Tag());
    return it == Reports().end() ? std::vector<UpdateStatusEntry>{} : it->second;
}

} // namespace NXOpen
