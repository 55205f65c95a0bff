// Pattern features over instance features of the history.
#include "platform/nxopen/nxopen/patterns.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <cmath>

namespace NXOpen {

namespace {

// More copies than any pattern of a real part holds: a count beyond it is refused, not built.
constexpr double kMostCopies = 100000;

// Makes a number expression in the part from its right-hand side text. A failed call throws before
// the null tag can be wrapped. The spacing constructors below use this, so every new
// PatternDefinition adds six expressions to the part: four for the linear layout and two for the
// circular one.
Expression* NewValue(tag_t part, const char* rhs, const char* unit = "") {
    tag_t t = kNullTag;
    Throw(CreateExpression(part, ExprKind::kNumber, rhs, unit, &t));
    return As<Expression>(t);
}

// A count of copies: a whole number from 1 up.
int Copies(Expression* e) {
    const double v = e->Value();
    // The upper bound also keeps the cast below in range. A value within 1e-9 of a whole number
    // counts as that number: 3.0000000001 gives 3, while 2.5 is refused.
    if (!std::isfinite(v) || v < 1 || v > kMostCopies || std::abs(v - std::round(v)) > 1e-9)
        throw NXException(core::kErrBadArgument, "The number of copies must be a whole number of at least 1");
    return static_cast<int>(std::lround(v));
}

// Zero and negative values pass; a negative pitch lays the copies out against the direction, or
// turns them the other way about the axis.
double Finite(Expression* e) {
    const double v = e->Value();
    if (!std::isfinite(v)) throw NXException(core::kErrBadArgument, "The pitch is not a number");
    return v;
}

// Scales a direction to length 1, so that the pitch is a true distance however long the vector is:
// (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). The test is written as a negation so that a NaN
// length is refused too.
Vec3 UnitOf(const Vector3d& v) {
    const double n = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    if (!(n > 1e-12) || !std::isfinite(n))
        throw NXException(core::kErrBadArgument, "The direction has no length");
    return {v.X / n, v.Y / n, v.Z / n};
}

} // namespace

namespace GeometricUtilities {

// One copy each way means the original alone, so a definition left at its defaults has nothing to
// build. The angle is null here: PitchAngle() has no expression for a linear spacing.
RectangularPattern::RectangularPattern(tag_t part)
    : x_(NewValue(part, "1"), NewValue(part, "10"), nullptr),
      y_(NewValue(part, "1"), NewValue(part, "10"), nullptr) {}

// The distance is null here: only NCopies() and PitchAngle() can be used on an angular spacing.
CircularPattern::CircularPattern(tag_t part) : angular_(NewValue(part, "1"), nullptr, NewValue(part, "90")) {}

GeneralPattern::GeneralPattern(tag_t part) : to_(SectionCollection(part).CreateSection()) {}

PatternOrientation::PatternOrientation(tag_t part) : faces_(ScCollectorCollection(part).CreateCollector()) {}

// All the layouts are made at once, whichever type is chosen, so the type can be switched later
// without losing what was set on the others.
PatternDefinition::PatternDefinition(tag_t part)
    : rectangular_(part), circular_(part), general_(part), orientation_(part) {}

// Only negative positions are refused, as the counts may still change. A position beyond the final
// counts is kept and has no effect, and neither has (0, 0), where the original stands. Circular
// patterns look up k = 0 only.
void PatternDefinition::SetDeleteState(int i, int k, bool deleted) {
    NX_ENTER_CXX("PatternDefinition::SetDeleteState", i, k, deleted);
    if (i < 0 || k < 0) Throw(core::kErrBadArgument);
    if (deleted)
        deleted_.insert({i, k});
    else
        deleted_.erase({i, k});
}

} // namespace GeometricUtilities

namespace Features {

// Features are compared by tag, not by pointer. A repeated feature is left out and answered with
// false, so no feature is copied twice; the order of selection is kept.
bool SelectFeatureList::Add(Feature* feature) {
    NX_ENTER_CXX("SelectFeatureList::Add", feature ? feature->Tag() : 0);
    if (!feature) Throw(core::kErrBadArgument);
    for (Feature* f : features_)
        if (f->Tag() == feature->Tag()) return false;
    features_.push_back(feature);
    return true;
}

PatternFeatureBuilder::PatternFeatureBuilder(tag_t part) : Builder(part), service_(part) {}

// Turns the chosen layout into one transform per copy, then has MakeInstances apply them to the
// selected features. The layout is checked in full before the first instance is made, so a bad
// definition leaves no copies behind.
Feature* PatternFeatureBuilder::Build() {
    // A watched call of its own, so that a pattern's commit can fail alone.
    NX_ENTER_CXX("PatternFeatureBuilder::Commit", part_);
    using GeometricUtilities::PatternDefinition;
    std::vector<Tag> features;
    for (Feature* f : features_.GetArray())
        features.push_back(f->Tag());
    if (features.empty()) throw NXException(core::kErrBadArgument, "No features are selected to pattern");

    // The copies in the layout's order of positions, the original's position left out.
    std::vector<nxopen::geom::Matrix4> transforms;
    switch (service_.PatternType()) {
    case PatternDefinition::PatternEnumLinear: {
        GeometricUtilities::RectangularPattern* r = service_.RectangularDefinition();
        if (!r->XDirection()) throw NXException(core::kErrBadArgument, "The pattern has no direction");
        const Vec3 x = UnitOf(r->XDirection()->Vector());
        const int nx = Copies(r->XSpacing()->NCopies());
        const double dx = Finite(r->XSpacing()->PitchDistance());
        Vec3 y{0, 0, 0};
        int ny = 1;
        double dy = 0;
        // The second direction is read only when its toggle is on. Otherwise ny stays 1, the outer
        // loop runs once, and a null YDirection() does no harm.
        if (r->UseYDirectionToggle()) {
            if (!r->YDirection())
                throw NXException(core::kErrBadArgument, "The pattern has no second direction");
            y = UnitOf(r->YDirection()->Vector());
            if (r->YFlip()) y = {-y[0], -y[1], -y[2]};
            ny = Copies(r->YSpacing()->NCopies());
            dy = Finite(r->YSpacing()->PitchDistance());
        }
        // Each count may pass alone while the product is too large: 100000 by 100000 would
        // overflow an int, hence the multiplication in double. The original and deleted positions
        // count too.
        if (static_cast<double>(nx) * ny > kMostCopies)
            throw NXException(core::kErrBadArgument, "The pattern has too many copies");
        // Rows along x, one after another. With nx = 3, ny = 2, pitches 10 and 5 and the
        // directions along X and Y, the offsets are (10,0), (20,0), (0,5), (10,5) and (20,5): five
        // copies for six positions.
        for (int k = 0; k < ny; ++k)
            for (int i = 0; i < nx; ++i) {
                if ((i == 0 && k == 0) || service_.Deleted(i, k)) continue;
                transforms.push_back(
                    Translation({i * dx * x[0] + k * dy * y[0], i * dx * x[1] + k * dy * y[1],
                                 i * dx * x[2] + k * dy * y[2]}));
            }
        break;
    }
    case PatternDefinition::PatternEnumCircular: {
        GeometricUtilities::CircularPattern* c = service_.CircularDefinition();
        if (!c->RotationAxis()) throw NXException(core::kErrBadArgument, "The pattern has no rotation axis");
        const Vec3 axis = UnitOf(c->RotationAxis()->DirectionVector());
        const Point3d o = c->RotationAxis()->Origin();
        const int n = Copies(c->AngularSpacing()->NCopies());
        const double step = Finite(c->AngularSpacing()->PitchAngle()) * M_PI / 180;
        // The count includes the original at j = 0, so 4 copies at 90 degrees give turns of 90,
        // 180 and 270.
        for (int j = 1; j < n; ++j)
            if (!service_.Deleted(j, 0)) transforms.push_back(RotationAbout({o.X, o.Y, o.Z}, axis, j * step));
        break;
    }
    case PatternDefinition::PatternEnumGeneral: {
        GeometricUtilities::GeneralPattern* g = service_.GeneralDefinition();
        if (!g->FromLocationPoint())
            throw NXException(core::kErrBadArgument, "The pattern has no from location");
        const Point3d from = g->FromLocationPoint()->Coordinates();
        // Anything in the section that is not a point is passed over without an error.
        for (NXObject* o : g->ToPoints()->GetCurves()) {
            const Object& p = Get(o->Tag());
            if (p.type != kTypePoint || !p.Is<CurveData>()) continue;
            const Vec3 to = p.As<CurveData>().start;
            const Vec3 by{to[0] - from.X, to[1] - from.Y, to[2] - from.Z};
            // A point at the from location is the original itself.
            if (std::abs(by[0]) + std::abs(by[1]) + std::abs(by[2]) < 1e-9) continue;
            transforms.push_back(Translation(by));
        }
        // Unlike the counted layouts, the number of copies is known only after the section has
        // been walked.
        if (transforms.size() > kMostCopies)
            throw NXException(core::kErrBadArgument, "The pattern has too many copies");
        break;
    }
    // A reference pattern ends up here.
    default:
        throw NXException(core::kErrBadArgument,
                          "The session makes linear, circular and general patterns only");
    }
    // Reached with a count of 1, with every other position deleted, or with no target point away
    // from the from location.
    if (transforms.empty()) throw NXException(core::kErrBadArgument, "The pattern has no copies");

    std::vector<Tag> instances;
    std::string error;
    if (int rc = MakeInstances(part_, features, transforms, &instances, &error))
        throw NXException(rc, error.empty() ? "The pattern could not be built" : error);
    // The parents are the features copied, the members the instances made from them.
    FeatureData f;
    f.type = "PATTERN_FEATURE";
    f.parents = features;
    f.members = instances;
    return As<Feature>(AddFeature(part_, std::move(f)));
}

PatternFeatureBuilder* FeatureCollection::CreatePatternFeatureBuilder(Feature* existing) {
    return nxopen::cxx::NewBuilder<PatternFeatureBuilder>(part_, existing,
                                                          "FeatureCollection::CreatePatternFeatureBuilder");
}

} // namespace Features
} // namespace NXOpen
