/*
 * Turns the feature instances of one model instance into NX solid features and fills that member's
 * cells in the part family. createModelInstanceFeatures looks up each feature's type in the
 * factory, which runs a fresh primitive object through INXFeature::CreateFeatureInstances. A
 * feature name not yet in the part takes the create path: expressions, NX feature, new family
 * columns, then the member's row. A name already present takes the update path, which writes only
 * the row, because the geometry is driven by the expressions behind those columns. Names tie the
 * steps together, so expressions, columns and features must be named by the same helpers on both
 * paths.
 */
#include "plugin/geomcore/parametric/buildparametricfeatures.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/primitives.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/cdlklib/ugnames.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "plugin/meta/parametric/featvec.h"
#include "plugin/meta/parametric/paramlocation.h"

#include <cmath>
#include <memory>

namespace {

constexpr char kTraceFile[] = "buildparametricfeatures";
using NXOpen::PartFamily::FamilyAttribute;
using NXOpen::PartFamily::TemplateManager;
namespace F = NXOpen::Features;

// The half angle's degrees per radian as the catalog's parts were made with (not quite 180/π).
constexpr double kDegreesPerRadian = 57.29577951308235;
// Location elements below this are taken as 0.
constexpr double kTiny = 2.220446049250313e-16;

// NX finds a family column by its kind and name together, so the kind used when a column is added
// must be used again when its cell is written.
constexpr FamilyAttribute::AttrType kFeatureColumn = static_cast<FamilyAttribute::AttrType>(12);
constexpr FamilyAttribute::AttrType kExpressionColumn = static_cast<FamilyAttribute::AttrType>(9);
constexpr FamilyAttribute::AttrType kIdentifierColumn = static_cast<FamilyAttribute::AttrType>(7);
constexpr auto kWithinModeling = NXOpen::SmartObject::UpdateOptionWithinModeling;

// Shows the user a message and returns, so the build goes on without the feature concerned;
// conditions that must stop the build throw errorC instead. The function and line are the
// caller's, passed in because the macros would otherwise name this helper.
void Warn(int level, const mzComStringC& message, const char* function, int line) {
    TviaCadXchg::displayCreationWarningI(
        static_cast<TviaCadXchg::warnLevel>(level), mzComStringC("Geometry engine"), message,
        mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// What a primitive reads of its feature instance.
struct primitiveS {
    mzComStringC name;   // the feature's NAME
    // Starts the name of each expression and so of each expression column. It comes from
    // nxValidIdentifier, while the NX feature is named through nxValidObjectName, so the two texts
    // need not be equal.
    mzComStringC prefix; // of its expressions
    // The meaning depends on the primitive. Cone and Cylinder: radius, height. Sphere: radius.
    // TruncatedCone: base radius, top radius, height. Torus: tube radius, ring radius, and for a
    // segment the sweep angle. Cube: edge. Cuboid: width, length, height.
    double e[3] = {0, 0, 0};
    bool negative = false;
    matrixC4x4<double> m;
    double x = 0, y = 0, z = 0; // the offset
};

// Gathers what create, update and the row writer need, so that all of them derive prefix, sizes
// and location from the instance in the same way.
primitiveS Read(const m3dParamFeatureInstanceC& feature) {
    primitiveS p;
    p.name = feature.getFeatureName();
    p.prefix = nxValidIdentifier(p.name);
    // All three elements are read whatever the kind of feature; a primitive with fewer sizes
    // ignores the rest.
    const m3dParamFeatureVectorC vector = feature.getFeatureVector();
    for (int32_t i = 0; i < 3; ++i)
        p.e[i] = vector.getDouble(i);
    // Exactly 1 makes the feature a subtraction; any other number leaves it additive.
    p.negative = vector.getLong(mzComStringC("Negative")) == 1;
    const m3dParamLocationC location = feature.getLocation();
    p.m = location.getMatrix();
    p.x = location.getTranslationX();
    p.y = location.getTranslationY();
    p.z = location.getTranslationZ();
    return p;
}

// Rounding noise such as 1e-17 in a direction becomes a plain 0, and so does a negative zero; real
// components are far larger and pass unchanged.
double Tidy(double v) {
    return std::abs(v) < kTiny ? 0.0 : v;
}

// Writes the value in NX expression syntax, for example
// Point(1.00000000000000,0.00000000000000,2.50000000000000). The same text serves as the
// right-hand side of an expression and as a family cell.
mzComStringC Triple(const char* kind, double a, double b, double c) {
    return mzComStringC(kind) + "(" + paramNumber(a) + "," + paramNumber(b) + "," + paramNumber(c) + ")";
}
mzComStringC Offset(const primitiveS& p, const char* kind = "Point") {
    return Triple(kind, p.x, p.y, p.z);
}
// Rows of the location: 0 the X axis, 2 the Z axis.
mzComStringC Axis(const primitiveS& p, int row, bool tidy) {
    // The matrix is indexed as one run of four elements per row, so row 2 reads elements 8, 9 and
    // 10; the fourth element of the row is left out.
    auto v = [&](int i) { return tidy ? Tidy(p.m[row * 4 + i]) : p.m[row * 4 + i]; };
    return Triple("Vector", v(0), v(1), v(2));
}

// Creates the expression prefix + suffix = value, for example Bore_D=20.00000000000000 for the
// prefix Bore. The typed flag counts only for system expressions: without it the type argument is
// dropped and NX takes the type from the text.
NXOpen::Expression* Make(NXOpen::Part* part, const char* type, const primitiveS& p, const char* suffix,
                         const mzComStringC& value, bool system = false, bool typed = true) {
    const NXOpen::NXString text = Str2NXStr(p.prefix + suffix + "=" + value);
    NXOpen::ExpressionCollection* expressions = part->Expressions();
    if (!system) return expressions->CreateExpression(type, text);
    return typed ? expressions->CreateSystemExpression(type, text)
                 : expressions->CreateSystemExpression(text);
}

// "_D": twice the radius e0.
NXOpen::Expression* Diameter(NXOpen::Part* part, const primitiveS& p) {
    return Make(part, "Number", p, "_D", paramNumber(2 * p.e[0]));
}

// Builders get this name as a right-hand side rather than the number itself. That link is what
// lets a family cell change the geometry of an existing feature when update has written nothing
// but the row.
NXOpen::NXString NameOf(NXOpen::Expression* e) {
    return e->Name();
}

// The point is built on the expression, not on its present coordinates, so it moves when a
// member's _OFF cell gives other values.
NXOpen::Point* PointOf(NXOpen::Part* part, NXOpen::Expression* e) {
    return part->Points()->CreatePoint(e, kWithinModeling);
}
NXOpen::Direction* DirectionOf(NXOpen::Part* part, NXOpen::Expression* e) {
    return part->Directions()->CreateDirection(e, NXOpen::Direction::SenseForward, kWithinModeling);
}

// The first body of the part as target: subtract when negative, else unite; none: a new body.
void TargetFirstBody(NXOpen::Part* part, NXOpen::GeometricUtilities::BooleanOperation* boolean,
                     bool negative) {
    using B = NXOpen::GeometricUtilities::BooleanOperation;
    // Has to run before the feature is committed, or the new body itself could be picked as the
    // target.
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    if (bodies.empty()) {
        // With no body to cut or join, even a negative feature becomes a new body.
        boolean->SetType(B::BooleanTypeCreate);
        return;
    }
    boolean->SetTargetBodies({bodies.front()});
    boolean->SetType(negative ? B::BooleanTypeSubtract : B::BooleanTypeUnite);
}

// Commits the builder, frees it and names the result. The name goes through nxValidObjectName, as
// in findFeatureByName; with a different conversion the next member would not find the feature and
// would try to create it again. When the commit yields no feature, null is passed on and
// familyFeatureColumn gives an empty column name.
F::Feature* Finish(F::Builder* builder, const mzComStringC& name) {
    F::Feature* feature = builder->CommitFeature();
    builder->Destroy();
    if (feature) feature->SetName(nxValidObjectName(name));
    return feature;
}

// Builds both cone kinds, told apart by halfAngle. Null makes a pointed cone from two diameters,
// the top one being 0. Otherwise the top follows from the angle: base diameter 20, height 5 and
// half angle 45 leave a top diameter of 10.
F::Feature* createConeFeature(NXOpen::Part* part, NXOpen::Expression* point, NXOpen::Expression* axis,
                              const mzComStringC& name, NXOpen::Expression* height, NXOpen::Expression* base,
                              NXOpen::Expression* halfAngle, bool negative) {
    // Null asks for a new feature instead of an edit of an existing one; the other builders here
    // are opened the same way.
    F::ConeBuilder* builder = part->Features()->CreateConeBuilder(nullptr);
    TargetFirstBody(part, builder->BooleanOption(), negative);
    builder->BaseDiameter()->SetRightHandSide(NameOf(base));
    if (halfAngle) {
        builder->SetType(F::ConeBuilder::TypesBaseDiameterHeightAndHalfAngle);
        builder->HalfAngle()->SetRightHandSide(NameOf(halfAngle));
    } else {
        builder->SetType(F::ConeBuilder::TypesDiametersAndHeight);
        builder->TopDiameter()->SetRightHandSide("0");
    }
    builder->Height()->SetRightHandSide(NameOf(height));
    builder->SetAxis(
        part->Axes()->CreateAxis(PointOf(part, point), DirectionOf(part, axis), kWithinModeling));
    return Finish(builder, name);
}

// Puts the user's sketch preferences back when the block is drawn.
class sketchPreferencesGuardC {
public:
    // Reads the three settings when it is constructed, so it has to stand before the first line
    // that changes them.
    sketchPreferencesGuardC()
        : prefs_(NXOpen::Session::GetSession()->Preferences()->Sketch()),
          infer_(prefs_->CreateInferredConstraints()), auto_(prefs_->ContinuousAutoDimensioningSetting()),
          label_(prefs_->DimensionLabel()) {}
    // Runs on every way out of the block, including the throw for a sketch that was not made.
    // These are session settings, so they would otherwise stay changed for the user's later
    // sketches.
    ~sketchPreferencesGuardC() {
        prefs_->SetCreateInferredConstraints(infer_);
        prefs_->SetContinuousAutoDimensioningSetting(auto_);
        prefs_->SetDimensionLabel(label_);
    }
    // A copy would write the saved settings a second time at its own end, possibly over newer
    // ones.
    sketchPreferencesGuardC(const sketchPreferencesGuardC&) = delete;
    sketchPreferencesGuardC& operator=(const sketchPreferencesGuardC&) = delete;

private:
    // Must stay the first member: members are initialised in the order of declaration, and the
    // saved values are read through this pointer.
    NXOpen::Preferences::SessionSketch* prefs_;
    bool infer_, auto_;
    NXOpen::Preferences::SessionSketch::DimensionLabelType label_;
};

// The point a along x and b along y from o. The results are true distances only when x and y have
// unit length.
NXOpen::Point3d Along(const NXOpen::Point3d& o, const NXOpen::Vector3d& x, double a,
                      const NXOpen::Vector3d& y, double b) {
    return {o.X + a * x.X + b * y.X, o.Y + a * x.Y + b * y.Y, o.Z + a * x.Z + b * y.Z};
}

// A rectangle sketched on the plane through the point with normal z, centred on the point with its
// sides driven by the width and length, extruded by the height.
F::Feature* createBlockFeature(NXOpen::Part* part, NXOpen::Expression* pointExpression,
                               NXOpen::Expression* xExpression, NXOpen::Expression* zExpression,
                               const mzComStringC& name, NXOpen::Expression* width,
                               NXOpen::Expression* length, NXOpen::Expression* height, bool negative) {
    // The point and both directions are tied to their expressions, so the plane, sketch and
    // extrusion built on them follow the location cells of each member.
    NXOpen::Point* point = PointOf(part, pointExpression);
    NXOpen::Direction* dx = DirectionOf(part, xExpression);
    NXOpen::Direction* dz = DirectionOf(part, zExpression);
    // The X direction is only a starting normal. The geometry set below is the point with the Z
    // direction, and Evaluate brings the plane into line with it before the sketch is laid on it.
    NXOpen::Plane* plane = part->Planes()->CreatePlane(point->Coordinates(), dx->Vector(), kWithinModeling);
    plane->SetMethod(static_cast<NXOpen::Plane::MethodType>(22));
    plane->SetGeometry({point, dz});
    plane->Evaluate();

    NXOpen::Sketch* sketch = nullptr;
    {
        sketchPreferencesGuardC restore;
        NXOpen::SketchInPlaceBuilder* builder = part->Sketches()->CreateSketchInPlaceBuilder2(nullptr);
        builder->SetPlaneOption(NXOpen::SketchInPlaceBuilder::PlaneOptionExistingPlane);
        builder->SetPlaneReference(plane);
        builder->SetOriginOptionInfer(1);
        // Points the sketch's horizontal along the location's X axis, which is what makes the
        // first edge, carrying the width, run along X.
        builder->SetAxisReference(dx);
        builder->SetSketchOrigin(point);
        NXOpen::Preferences::SessionSketch* prefs = NXOpen::Session::GetSession()->Preferences()->Sketch();
        // Only the constraints and dimensions added below should hold the rectangle. Automatic
        // ones could compete with them or fix a size that the width and length expressions are
        // meant to drive.
        prefs->SetCreateInferredConstraints(false);
        prefs->SetContinuousAutoDimensioningSetting(false);
        prefs->SetDimensionLabel(NXOpen::Preferences::SessionSketch::DimensionLabelTypeExpression);
        sketch = dynamic_cast<NXOpen::Sketch*>(builder->Commit());
        builder->Destroy();
        // The builder is already destroyed here, and the guard puts the preferences back as the
        // exception leaves the block.
        if (!sketch) throw errorC(mzComStringC("The sketch of '") + name + "' was not made.");
        sketch->Activate(NXOpen::Sketch::ViewReorientFalse);
        sketch->SetName(Str2NXStr(mzComStringC("SKETCH_") + NXStr2Str(nxValidObjectName(name))));

        // The rows of the orientation matrix are the sketch's axes in part coordinates, so the
        // corners can be worked out in 3D from the sketch origin.
        const NXOpen::Matrix3x3 m = sketch->Orientation()->Element();
        const NXOpen::Point3d o = sketch->Origin();
        const NXOpen::Vector3d x{m.Xx, m.Xy, m.Xz}, y{m.Yx, m.Yy, m.Yz};
        const double w = width->Value(), l = length->Value();
        // Counter-clockwise from the low corner. Width 4 and length 2 give (-2,-1), (2,-1), (2,1)
        // and (-2,1) along the sketch axes.
        const NXOpen::Point3d corners[4] = {Along(o, x, -w / 2, y, -l / 2), Along(o, x, w / 2, y, -l / 2),
                                            Along(o, x, w / 2, y, l / 2), Along(o, x, -w / 2, y, l / 2)};
        NXOpen::Line* lines[4];
        for (int i = 0; i < 4; ++i) {
            lines[i] = part->Curves()->CreateLine(corners[i], corners[(i + 1) % 4]);
            sketch->AddGeometry(lines[i], NXOpen::Sketch::InferConstraintsOptionInferCoincidentConstraints);
        }
        using G = NXOpen::Sketch::ConstraintGeometry;
        using D = NXOpen::Sketch::DimensionGeometry;
        // Three right angles are enough to make the closed loop a rectangle; a fourth would be
        // redundant.
        sketch->CreatePerpendicularConstraint(G{lines[0]}, G{lines[1]});
        sketch->CreatePerpendicularConstraint(G{lines[1]}, G{lines[2]});
        sketch->CreatePerpendicularConstraint(G{lines[3]}, G{lines[0]});
        // Lining up the point with the middle of one width edge and one length edge keeps the
        // rectangle centred on it when a member changes either size.
        sketch->CreateMidpointConstraint(G{lines[0]}, G{point});
        sketch->CreateMidpointConstraint(G{lines[1]}, G{point});
        const auto type = static_cast<NXOpen::Sketch::ConstraintType>(21);
        const auto option = static_cast<NXOpen::Sketch::DimensionOption>(0);
        sketch->CreateDimension(type, option, D{lines[0], NXOpen::Sketch::ConstraintPointTypeStartVertex},
                                D{lines[0], NXOpen::Sketch::ConstraintPointTypeEndVertex}, corners[1], width);
        sketch->CreateDimension(type, option, D{lines[1], NXOpen::Sketch::ConstraintPointTypeStartVertex},
                                D{lines[1], NXOpen::Sketch::ConstraintPointTypeEndVertex}, corners[3],
                                length);
        // Leaves the sketch and updates the model, so that the extrusion below works on the solved
        // curves.
        sketch->Deactivate(NXOpen::Sketch::ViewReorientFalse, NXOpen::Sketch::UpdateLevelModel);
    }

    F::ExtrudeBuilder* extrude = part->Features()->CreateExtrudeBuilder(nullptr);
    NXOpen::Body* target = nullptr;
    // Each solid body replaces the one before, so the last in the collection becomes the target
    // and sheet bodies are passed over. The other primitives take the first body instead. With no
    // solid the builder's boolean option is not touched and the negative flag plays no part.
    for (NXOpen::Body* b : part->Bodies()->ToArray())
        if (b->IsSolidBody()) target = b;
    if (target) {
        using B = NXOpen::GeometricUtilities::BooleanOperation;
        extrude->BooleanOption()->SetTargetBodies({target});
        extrude->BooleanOption()->SetType(negative ? B::BooleanTypeSubtract : B::BooleanTypeUnite);
    }
    const double tolerance = part->Preferences()->Modeling()->DistanceToleranceData();
    extrude->SetDistanceTolerance(tolerance);
    // The block grows from the sketch plane to one side, so the location point is the centre of
    // its base, not of its volume.
    extrude->Limits()->StartExtend()->Value()->SetRightHandSide("0");
    extrude->Limits()->EndExtend()->Value()->SetRightHandSide(NameOf(height));
    NXOpen::Section* section = part->Sections()->CreateSection(tolerance, tolerance * 0.95, 0.5);
    section->SetAllowSelfIntersection(true);
    // The rule takes the curves from the sketch feature rather than naming four lines, so the
    // section stays bound to the sketch as a whole.
    NXOpen::SelectionIntentRule* rule = part->ScRuleFactory()->CreateRuleCurveFeature({sketch->Feature()});
    section->AddToSection({rule}, nullptr, nullptr, nullptr, NXOpen::Point3d(0, 0, 0),
                          NXOpen::Section::ModeCreate, false);
    extrude->SetSection(section);
    extrude->SetDirection(
        part->Directions()->CreateDirection(sketch, NXOpen::Direction::SenseForward, kWithinModeling));
    return Finish(extrude, name);
}

// A tube along an associative arc about the point's axis: the whole ring, or from 0 to the angle.
F::Feature* createTorusFeature(NXOpen::Part* part, NXOpen::Expression* pointExpression,
                               NXOpen::Expression* axis, const mzComStringC& name, NXOpen::Expression* ring,
                               NXOpen::Expression* tube, NXOpen::Expression* sweep, bool negative) {
    // Two features come out of this: the arc as path and the tube along it. Only the tube is
    // returned and named, so it is the one found again by name and given a family column.
    NXOpen::Point* point = PointOf(part, pointExpression);
    NXOpen::Direction* direction = DirectionOf(part, axis);
    F::AssociativeArcBuilder* arc = part->BaseFeatures()->CreateAssociativeArcBuilder(nullptr);
    arc->SetType(F::AssociativeArcBuilder::TypesArcFromCenter);
    arc->SetEndPointOptions(static_cast<F::AssociativeArcBuilder::EndOption>(4));
    // A null sweep closes the ring; otherwise the arc's end limit is bound to the sweep
    // expression, so each member can have its own angle.
    if (sweep) {
        arc->Limits()->StartLimit()->SetLimitOption(F::AssociativeArcBuilder::LimitOptionValue);
        arc->Limits()->StartLimit()->Distance()->SetRightHandSide("0");
        arc->Limits()->EndLimit()->SetLimitOption(F::AssociativeArcBuilder::LimitOptionValue);
        arc->Limits()->EndLimit()->Distance()->SetRightHandSide(NameOf(sweep));
    } else {
        arc->Limits()->SetFullCircle(true);
    }
    arc->Diameter()->SetRightHandSide(NameOf(ring));
    arc->SetCenterPoint(point);
    // As with the block's plane, the first definition is only a start; the point and axis set next
    // tie the plane to the location expressions.
    NXOpen::Plane* plane =
        part->Planes()->CreatePlane(point->Coordinates(), direction->Vector(), kWithinModeling);
    plane->SetMethod(static_cast<NXOpen::Plane::MethodType>(22));
    plane->SetGeometry({point, direction});
    plane->Evaluate();
    arc->SetSupportPlane(plane);
    F::Feature* path = arc->CommitFeature();
    arc->Destroy();

    F::TubeBuilder* builder = part->Features()->CreateTubeBuilder(nullptr);
    builder->SetTolerance(part->Preferences()->Modeling()->DistanceToleranceData());
    // An inner diameter of 0 makes the tube solid.
    builder->InnerDiameter()->SetRightHandSide("0");
    builder->OuterDiameter()->SetRightHandSide(NameOf(tube));
    // Comes after the arc is committed, which adds a curve but no body, and before the tube is.
    TargetFirstBody(part, builder->BooleanOption(), negative);
    NXOpen::SelectionIntentRule* rule = part->ScRuleFactory()->CreateRuleCurveFeature({path});
    builder->PathSection()->SetAllowSelfIntersection(true);
    builder->PathSection()->AddToSection({rule}, nullptr, nullptr, nullptr, NXOpen::Point3d(0, 0, 0),
                                         NXOpen::Section::ModeCreate, false);
    return Finish(builder, name);
}

// The new columns after the chosen ones (or at the position), then the family open for editing.
void AddColumns(TemplateManager* manager, const NXStrings& names, const NXFamilyTypes& types,
                int position = -1) {
    // With a position the family is opened before the columns are inserted; without one they are
    // appended first and the family opened afterwards. Either way it is open on return, and the
    // row writer that follows saves it.
    if (position >= 0) {
        manager->EditPartFamily();
        manager->AddToChosenAttributes(names, types, position);
        return;
    }
    manager->AddToChosenAttributes(names, types, static_cast<int>(manager->GetChosenAttributes().size()));
    manager->EditPartFamily();
}

// The feature column comes first and the expression columns after it, so five names go with
// Types(4). Callers must list their names in that same order, because types and names are paired
// by index.
NXFamilyTypes Types(size_t expressions) {
    NXFamilyTypes types{kFeatureColumn};
    types.insert(types.end(), expressions, kExpressionColumn);
    return types;
}

NXOpen::NXString N(const mzComStringC& text) {
    return Str2NXStr(text);
}
// Rebuilds the name that Make gave the expression, such as Bore_D from Bore and _D, so update can
// address a column without having the expression object.
NXOpen::NXString P(const primitiveS& p, const char* suffix) {
    return Str2NXStr(p.prefix + suffix);
}

// The row of Cube and Cuboid: by the member's name.
void WriteOwnRow(NXOpen::Part*, const mzComStringC& member, const NXStrings& names,
                 const NXFamilyTypes& types, const NXStrings& values, TemplateManager* manager) {
    // Unlike writeFamilyInstanceValues, this looks the member up directly by name and adds no
    // location cells of its own, so the caller has to supply a value for every column it wants
    // written.
    manager->EditPartFamily();
    std::unique_ptr<NXOpen::PartFamily::InstanceDefinition> definition(
        manager->GetInstanceDefinition(N(member)));
    // A feature can only be written for a member whose row is already in the family; no row is
    // added here.
    if (!definition) throw errorC(mzComStringC("The part family has no member '") + member + "'.");
    for (size_t i = 0; i < values.size(); ++i)
        definition->SetValueOfAttribute(manager->GetPartFamilyAttribute(types[i], names[i]), values[i]);
    manager->SavePartFamily();
}

// A name whose expressions exist already belongs to another feature of the same prefix.
bool PrefixTaken(NXOpen::Part* part, const primitiveS& p, const char* suffix) {
    // FindObject reports a missing object by throwing, so the catch is the normal outcome. The
    // suffix must be one that the calling primitive creates itself, such as _D for a cone or _A
    // for a cube.
    try {
        part->Expressions()->FindObject(P(p, suffix));
    } catch (const NXOpen::NXException&) {
        return false;
    }
    Warn(TviaCadXchg::warnValueReplaced,
         mzComStringC("The feature '") + p.name + "' is not built: its expressions '" + p.prefix +
             "' belong to another feature.",
         __PRETTY_FUNCTION__, __LINE__);
    return true;
}

template <class T>
void runFeatureT(const m3dParamFeatureInstanceC& feature, NXOpen::Part* part, const mzComStringC& member,
                 TemplateManager* manager) {
    // A new object for each feature instance, so the feature_ found or made for one cannot leak
    // into the next.
    T primitive;
    primitive.CreateFeatureInstances(feature, part, member, manager);
}

// ---- the eight primitives ----------------------------------------------------------------------

class Cone : public INXFeature {
public:
    void create(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        const primitiveS p = Read(fi);
        // Leaves before any expression, feature or column is made, so the member's row is not
        // touched for this feature.
        if (PrefixTaken(part, p, "_D")) return;
        // The expressions come first because the builder refers to them by name, then the feature,
        // whose timestamp is part of the column name, then the columns, and the row last.
        NXOpen::Expression* d = Diameter(part, p);
        NXOpen::Expression* h = Make(part, "Number", p, "_H", paramNumber(p.e[1]));
        NXOpen::Expression* off = Make(part, "Point", p, "_OFF", Offset(p));
        NXOpen::Expression* rot = Make(part, "Vector", p, "_ROT", Axis(p, 2, false));
        feature_ = Build(part, p, off, rot, h, d);
        AddColumns(manager,
                   {familyFeatureColumn(feature_, p.name), NameOf(d), NameOf(h), NameOf(off), NameOf(rot)},
                   Types(4));
        // Three values for five names. YES keeps the feature in this member; the two names left
        // over are the offset and axis, which writeFamilyInstanceValues fills itself.
        writeFamilyInstanceValues(
            part, fi, member,
            {familyFeatureColumn(feature_, p.name), NameOf(d), NameOf(h), NameOf(off), NameOf(rot)}, Types(4),
            {"YES", N(paramNumber(2 * p.e[0])), N(paramNumber(p.e[1]))}, manager);
    }
    void update(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        // No NX feature is touched: the feature made for an earlier member takes this member's
        // sizes from its cells. The two empty names are placeholders that are never looked up, but
        // they must stay, since their count tells the writer to fill in the axis.
        const primitiveS p = Read(fi);
        writeFamilyInstanceValues(
            part, fi, member,
            {familyFeatureColumn(findFeatureByName(p.name, part), p.name), P(p, "_D"), P(p, "_H"), "", ""},
            Types(4), {"YES", N(paramNumber(2 * p.e[0])), N(paramNumber(p.e[1]))}, manager);
    }

protected:
    virtual F::Feature* Build(NXOpen::Part* part, const primitiveS& p, NXOpen::Expression* off,
                              NXOpen::Expression* rot, NXOpen::Expression* h, NXOpen::Expression* d) {
        return createConeFeature(part, off, rot, p.name, h, d, nullptr, p.negative);
    }
};

// Takes create and update from Cone, because a cylinder has the same sizes, suffixes and columns;
// only the NX builder differs.
class Cylinder : public Cone {
protected:
    F::Feature* Build(NXOpen::Part* part, const primitiveS& p, NXOpen::Expression* off,
                      NXOpen::Expression* rot, NXOpen::Expression* h, NXOpen::Expression* d) override {
        F::CylinderBuilder* builder = part->Features()->CreateCylinderBuilder(nullptr);
        builder->Diameter()->SetRightHandSide(NameOf(d));
        builder->Height()->SetRightHandSide(NameOf(h));
        builder->SetAxis(
            part->Axes()->CreateAxis(PointOf(part, off), DirectionOf(part, rot), kWithinModeling));
        TargetFirstBody(part, builder->BooleanOption(), p.negative);
        return Finish(builder, p.name);
    }
};

class Sphere : public INXFeature {
public:
    void create(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        const primitiveS p = Read(fi);
        if (PrefixTaken(part, p, "_D")) return;
        NXOpen::Expression* d = Diameter(part, p);
        NXOpen::Expression* off = Make(part, "Point", p, "_OFF", Offset(p));
        F::SphereBuilder* builder = part->Features()->CreateSphereBuilder(nullptr);
        builder->SetCenterPoint(PointOf(part, off));
        builder->Diameter()->SetRightHandSide(NameOf(d));
        TargetFirstBody(part, builder->BooleanOption(), p.negative);
        feature_ = Finish(builder, p.name);
        // Has no axis column. Three names against two values do not meet the writer's test for a
        // rotation, so only the offset is added.
        const NXStrings names{familyFeatureColumn(feature_, p.name), NameOf(d), NameOf(off)};
        // Inserts the columns at position 2 instead of appending them as the other primitives do.
        // Columns are found by kind and name afterwards, so their place does not affect the row.
        AddColumns(manager, names, Types(2), 2);
        writeFamilyInstanceValues(part, fi, member, names, Types(2), {"YES", d->RightHandSide()}, manager);
    }
    void update(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        const primitiveS p = Read(fi);
        // Uses the feature_ that CreateFeatureInstances has just found, so no second search by
        // name is needed.
        writeFamilyInstanceValues(part, fi, member, {familyFeatureColumn(feature_, p.name), P(p, "_D"), ""},
                                  Types(2), {"YES", N(paramNumber(2 * p.e[0]))}, manager);
    }
};

class TruncatedCone : public INXFeature {
public:
    void create(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        const primitiveS p = Read(fi);
        double angle = 0;
        // The angle is checked first: with a height of 0 one warning is given and the prefix is
        // not looked at.
        if (!HalfAngle(p, &angle) || PrefixTaken(part, p, "_D")) return;
        NXOpen::Expression* d = Diameter(part, p);
        NXOpen::Expression* a = Make(part, "Number", p, "_ANGLE", paramNumber(angle));
        NXOpen::Expression* h = Make(part, "Number", p, "_H", paramNumber(p.e[2]));
        NXOpen::Expression* off = Make(part, "Point", p, "_OFF", Offset(p));
        NXOpen::Expression* rot = Make(part, "Vector", p, "_ROT", Axis(p, 2, false));
        feature_ = createConeFeature(part, off, rot, p.name, h, d, a, p.negative);
        const NXStrings names{
            familyFeatureColumn(feature_, p.name), NameOf(d), NameOf(a), NameOf(h), NameOf(off), NameOf(rot)};
        AddColumns(manager, names, Types(5));
        writeFamilyInstanceValues(part, fi, member, names, Types(5),
                                  {"YES", d->RightHandSide(), a->RightHandSide(), h->RightHandSide()},
                                  manager);
    }
    void update(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        const primitiveS p = Read(fi);
        double angle = 0;
        // Nothing is written to this member's row when its height is 0.
        if (!HalfAngle(p, &angle)) return;
        writeFamilyInstanceValues(
            part, fi, member,
            {familyFeatureColumn(findFeatureByName(p.name, part), p.name), P(p, "_D"), P(p, "_ANGLE"),
             P(p, "_H"), "", ""},
            Types(5), {"YES", N(paramNumber(2 * p.e[0])), N(paramNumber(angle)), N(paramNumber(p.e[2]))},
            manager);
    }

private:
    // A height of 0 has no half angle: the member gets no truncated cone.
    static bool HalfAngle(const primitiveS& p, double* angle) {
        *angle = std::atan((p.e[0] - p.e[1]) / p.e[2]) * kDegreesPerRadian;
        // The test for 0 is needed beside isfinite: a radius difference over 0 is infinite, but
        // its arctangent is a finite 90 degrees. isfinite catches sizes that are not numbers. For
        // radii 10 and 5 with height 5 the result is 45 degrees.
        if (p.e[2] != 0 && std::isfinite(*angle)) return true;
        Warn(TviaCadXchg::warnValueReplaced,
             mzComStringC("The truncated cone '") + p.name + "' has the height 0 and is not built.",
             __PRETTY_FUNCTION__, __LINE__);
        return false;
    }
};

class Torus : public INXFeature {
public:
    void create(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        // The order of the sizes is crossed: _D1 is the ring from e1 and _D2 the tube from e0.
        // With e0 = 2 and e1 = 10 they become 20 and 4.
        const primitiveS p = Read(fi);
        if (PrefixTaken(part, p, "_D1")) return;
        // A full torus keeps its sizes as system expressions without a type, a segment as ordinary
        // typed ones.
        NXOpen::Expression* d1 = Make(part, "Number", p, "_D1", paramNumber(2 * p.e[1]), !segment_, false);
        NXOpen::Expression* d2 = Make(part, "Number", p, "_D2", paramNumber(2 * p.e[0]), !segment_, false);
        NXOpen::Expression* a = segment_ ? Make(part, "Number", p, "_ANGLE", paramNumber(p.e[2])) : nullptr;
        NXOpen::Expression* off =
            Make(part, "Point", p, "_OFF", Offset(p, segment_ ? "point" : "Point"), !segment_);
        NXOpen::Expression* rot = Make(part, "Vector", p, "_ROT", Axis(p, 2, false), true);
        feature_ = createTorusFeature(part, off, rot, p.name, d1, d2, a, p.negative);
        NXStrings names{familyFeatureColumn(feature_, p.name), NameOf(d1), NameOf(d2)};
        NXStrings values{"YES", d1->RightHandSide(), d2->RightHandSide()};
        // The angle goes in after _D2 and before the location names, in both lists, so names and
        // values stay paired by index.
        if (a) names.push_back(NameOf(a)), values.push_back(a->RightHandSide());
        // Exactly two names without values must come last: the writer takes that difference of two
        // as the sign to fill in the axis.
        names.insert(names.end(), {NameOf(off), NameOf(rot)});
        AddColumns(manager, names, Types(names.size() - 1));
        writeFamilyInstanceValues(part, fi, member, names, Types(names.size() - 1), values, manager);
    }
    void update(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        const primitiveS p = Read(fi);
        NXStrings names{familyFeatureColumn(findFeatureByName(p.name, part), p.name), P(p, "_D1"),
                        P(p, "_D2")};
        NXStrings values{"YES", N(paramNumber(2 * p.e[1])), N(paramNumber(2 * p.e[0]))};
        if (segment_) names.push_back(P(p, "_ANGLE")), values.push_back(N(paramNumber(p.e[2])));
        names.insert(names.end(), {P(p, "_OFF"), P(p, "_ROT")});
        writeFamilyInstanceValues(part, fi, member, names, Types(names.size() - 1), values, manager);
    }

protected:
    // Set by the constructor of TorusSegment before create or update runs; it adds the angle and
    // changes how the expressions are made.
    bool segment_ = false;
};

class TorusSegment : public Torus {
public:
    TorusSegment() { segment_ = true; }
};

// Cube and Cuboid: a block through the sketch, its row written by name.
class Cube : public INXFeature {
public:
    virtual ~Cube() = default;
    void create(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        primitiveS p = Read(fi);
        // Only a cuboid has its matrix tidied before its axis expressions are made; a cube keeps
        // the raw elements.
        if (cuboid_)
            for (double& v : p.m.m)
                v = Tidy(v);
        if (PrefixTaken(part, p, "_A")) return;
        std::vector<NXOpen::Expression*> sizes;
        if (cuboid_) {
            // The order is that of the columns, not of e. Sizes 30, 50 and 10 give _A = 50, _B =
            // 30 and _C = 10, and the width below is then sizes[1], which is 30.
            sizes = {Make(part, "Number", p, "_A", paramNumber(p.e[1])),
                     Make(part, "Number", p, "_B", paramNumber(p.e[0])),
                     Make(part, "Number", p, "_C", paramNumber(p.e[2]))};
        } else {
            sizes = {Make(part, "Number", p, "_A", paramNumber(p.e[0]))};
        }
        NXOpen::Expression* off = Make(part, "Point", p, "_OFF", Offset(p));
        NXOpen::Expression* rx = Make(part, "Vector", p, "_ROTX", Axis(p, 0, false));
        NXOpen::Expression* rz = Make(part, "Vector", p, "_ROTZ", Axis(p, 2, false));
        // Width along the location's X axis: "_B" of a cuboid (e0), its length "_A" (e1).
        NXOpen::Expression* width = cuboid_ ? sizes[1] : sizes[0];
        // For a cube, width, length and height are one and the same expression, so the single _A
        // cell scales the whole block.
        NXOpen::Expression* length = sizes[0];
        NXOpen::Expression* height = cuboid_ ? sizes[2] : sizes[0];
        feature_ = createBlockFeature(part, off, rx, rz, p.name, width, length, height, p.negative);
        NXStrings names{familyFeatureColumn(feature_, p.name)};
        NXStrings values{"YES"};
        for (NXOpen::Expression* e : sizes)
            names.push_back(NameOf(e)), values.push_back(e->RightHandSide());
        // The location gets explicit values here because WriteOwnRow, unlike the shared writer,
        // does not add them.
        for (NXOpen::Expression* e : {off, rx, rz})
            names.push_back(NameOf(e)), values.push_back(e->RightHandSide());
        AddColumns(manager, names, Types(names.size() - 1));
        WriteOwnRow(part, member, names, Types(names.size() - 1), values, manager);
    }
    void update(const m3dParamFeatureInstanceC& fi, NXOpen::Part* part, const mzComStringC& member,
                TemplateManager* manager) override {
        const primitiveS p = Read(fi);
        NXOpen::Features::Feature* found = findFeatureByName(p.name, part);
        if (cuboid_) feature_ = found;
        NXStrings names{familyFeatureColumn(found, p.name), P(p, "_A")};
        // Must pick the same element for _A as create does: e1 for a cuboid, e0 for a cube.
        NXStrings values{"YES", N(paramNumber(cuboid_ ? p.e[1] : p.e[0]))};
        if (cuboid_) {
            names.insert(names.end(), {P(p, "_B"), P(p, "_C")});
            values.insert(values.end(), {N(paramNumber(p.e[0])), N(paramNumber(p.e[2]))});
        }
        names.insert(names.end(), {P(p, "_OFF"), P(p, "_ROTX"), P(p, "_ROTZ")});
        values.insert(values.end(), {N(Offset(p)), N(Axis(p, 0, false)), N(Axis(p, 2, false))});
        WriteOwnRow(part, member, names, Types(names.size() - 1), values, manager);
    }

protected:
    // Set by the constructor of Cuboid; it chooses between three sizes and one.
    bool cuboid_ = false;
};

class Cuboid : public Cube {
public:
    Cuboid() { cuboid_ = true; }
};

// The keys are the feature types as the document spells them. A new primitive needs its class and
// an entry here; without the entry its features end in the unknown-type warning.
featureFactoryT buildFeatureFactory() {
    featureFactoryT factory;
    factory.emplace("Cube", &runFeatureT<Cube>);
    factory.emplace("Sphere", &runFeatureT<Sphere>);
    factory.emplace("Cuboid", &runFeatureT<Cuboid>);
    factory.emplace("Cylinder", &runFeatureT<Cylinder>);
    factory.emplace("Cone", &runFeatureT<Cone>);
    factory.emplace("TruncatedCone", &runFeatureT<TruncatedCone>);
    factory.emplace("Torus", &runFeatureT<Torus>);
    factory.emplace("TorusSegment", &runFeatureT<TorusSegment>);
    return factory;
}

} // namespace

// Fixed notation with 14 decimals, so 2.5 becomes 2.50000000000000. Expressions and family cells
// both use it, which keeps the same size written the same way in both.
mzComStringC paramNumber(double value) {
    return mzComStringC::number(value, 'f', 14);
}

// Decides between building and reusing. All members share one set of features in the template
// part, so the first member that has a feature of this name creates it and later ones only write
// their row.
void INXFeature::CreateFeatureInstances(const m3dParamFeatureInstanceC& feature, NXOpen::Part* part,
                                        const mzComStringC& modelInstanceName, TemplateManager* manager) {
    static const traceSiteS site{
        kTraceFile, __PRETTY_FUNCTION__, __LINE__,
        "CreateFeatureInstances(feature, actPart, modelInstanceName, thePartFamilyManager)"};
    traceRoutine(site, [&] {
        feature_ = findFeatureByName(feature.getFeatureName(), part);
        if (feature_)
            update(feature, part, modelInstanceName, manager);
        else
            create(feature, part, modelInstanceName, manager);
    });
}

const featureFactoryT& featureFactory() {
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid.
    static const featureFactoryT factory = buildFeatureFactory();
    return factory;
}

// Works through the features in document order, which matters because each one is united with or
// cut from what stands before it. The result is the number of features in the instance, including
// any that were skipped with a warning.
int createModelInstanceFeatures(const featureFactoryT& factory, const m3dParamModelInstanceC& instance,
                                NXOpen::Part* part, TemplateManager* manager) {
    const mzComStringC name = instance.getNameValue();
    for (int32_t i = 0; i < instance.getFeatureInstanceCount(); ++i) {
        const m3dParamFeatureInstanceC feature = instance.getFeatureInstance(i);
        const auto entry = factory.find(feature.getFeatureType().toUtf8());
        if (entry != factory.end()) {
            entry->second(feature, part, name, manager);
        } else {
            // No primitive of that kind: the feature is not built, and the user is told so.
            Warn(TviaCadXchg::warnFailure,
                 mzComStringC("Feature '") + feature.getFeatureName() + "' of model instance '" + name +
                     "' not created: unknown feature type '" + feature.getFeatureType() + "'",
                 __PRETTY_FUNCTION__, __LINE__);
        }
    }
    return instance.getFeatureInstanceCount();
}

// An empty name, a null part, a failed search and no match all give null, which
// CreateFeatureInstances reads as a feature still to be made.
F::Feature* findFeatureByName(const mzComStringC& name, NXOpen::Part* part) {
    if (!part || name.length() == 0) return nullptr;
    // The search begins from a null tag, so it returns the first match in the part.
    tag_t found = NULL_TAG;
    if (UF_OBJ_cycle_by_name_and_type(part->Tag(), nxValidObjectName(name).GetUTF8Text(), UF_feature_type,
                                      false, &found) != 0)
        return nullptr;
    return found == NULL_TAG ? nullptr : dynamic_cast<F::Feature*>(NXOpen::NXObjectManager::Get(found));
}

// Builds the name of the feature's column: an object name BORE with timestamp 7 gives BORE(7), and
// spaces become underscores. The name is worked out afresh for each lookup, so the feature must
// still have the timestamp it had when the column was added.
NXOpen::NXString familyFeatureColumn(F::Feature* feature, const mzComStringC& name) {
    if (!feature) return NXOpen::NXString();
    mzComStringC column = name.length() == 0 ? NXStr2Str(feature->GetFeatureName())
                                             : NXStr2Str(nxValidObjectName(name)) + "(" +
                                                   mzComStringC::number(feature->Timestamp()) + ")";
    column.replace(mzComStringC(" "), mzComStringC("_"));
    return Str2NXStr(column);
}

void writeFamilyInstanceValues(NXOpen::Part*, const m3dParamFeatureInstanceC& feature,
                               const mzComStringC& modelInstanceName, const NXStrings& names,
                               const NXFamilyTypes& types, const NXStrings& values,
                               TemplateManager* manager) {
    const primitiveS p = Read(feature);
    manager->EditPartFamily();
    // The member is identified by two columns at once, and both must hold the model instance name
    // for its row to be found.
    const std::vector<FamilyAttribute*> keys{
        manager->GetPartFamilyAttribute(kIdentifierColumn, "OS_PART_NAME"),
        manager->GetPartFamilyAttribute(kIdentifierColumn, "DB_PART_NO")};
    const NXOpen::NXString member = Str2NXStr(modelInstanceName);
    std::unique_ptr<NXOpen::PartFamily::MemberIdentifier> identifier(
        manager->CreateMemberIdentifier(keys, {member, member}, ""));
    std::unique_ptr<NXOpen::PartFamily::InstanceDefinition> definition(
        manager->GetInstanceDefinitionUsingMemberIdentifier(identifier.get()));
    // The identifier serves only to fetch the definition and is released before the row is checked
    // or written.
    identifier.reset();
    if (!definition) throw errorC(mzComStringC("The part family has no member '") + modelInstanceName + "'.");
    // Stops at the shortest list, so names beyond the last value are not looked up; callers use
    // that for the location columns.
    for (size_t i = 0; i < values.size() && i < names.size() && i < types.size(); ++i)
        definition->SetValueOfAttribute(manager->GetPartFamilyAttribute(types[i], names[i]), values[i]);
    // Written from the instance itself whatever names the caller gave, so the feature's _OFF
    // column must exist by now.
    definition->SetValueOfAttribute(manager->GetPartFamilyAttribute(kExpressionColumn, P(p, "_OFF")),
                                    N(Offset(p)));
    // Two names without a value mean offset and axis, as with a cone's five names and three
    // values. A sphere has three names and two values and gets no axis. The direction is tidied
    // here, although the expression was created from the raw elements.
    if (values.size() + 2 == names.size())
        definition->SetValueOfAttribute(manager->GetPartFamilyAttribute(kExpressionColumn, P(p, "_ROT")),
                                        N(Axis(p, 2, true)));
    manager->SavePartFamily();
}
