// NXOpen's parts, expressions, units, reference sets and views.
#include "platform/nxopen/nxopen/part.h"

#include "platform/nxopen/model/expressions.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/annotations.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/drawings.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/material.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <cmath>
#include <ctime>

namespace NXOpen {

// The collections of a part, made on first use.
struct BasePart::Collections {
    // Gives every collection the same part tag. The list follows the order of the fields below,
    // which is the order in which C++ initializes them whatever order is written here.
    explicit Collections(tag_t p)
        : expressions(p), units(p), measure(p), assembly(p), views(p), bodies(p), features(p), points(p),
          directions(p), axes(p), xforms(p), csys(p), matrices(p), curves(p), sections(p), sketches(p),
          rules(p), collectors(p), preferences(p), drawings(p), materials(p), drafting(p), annotations(p) {}
    ExpressionCollection expressions;
    // The word class is needed here and on the similar fields below: BasePart or Part has a method
    // of the same name, which can hide the type in this scope.
    class UnitCollection units;
    class MeasureManager measure;
    Assemblies::ComponentAssembly assembly;
    ViewCollection views;
    BodyCollection bodies;
    Features::FeatureCollection features;
    PointCollection points;
    DirectionCollection directions;
    AxisCollection axes;
    XformCollection xforms;
    CoordinateSystemCollection csys;
    NXMatrixCollection matrices;
    CurveCollection curves;
    SectionCollection sections;
    SketchCollection sketches;
    class ScRuleFactory rules;
    ScCollectorCollection collectors;
    PartPreferences preferences;
    Drawings::DrawingSheetCollection drawings;
    class MaterialManager materials;
    Drawings::DraftingManager drafting;
    Annotations::AnnotationManager annotations;
};

// Builds all the collections at once with the part object. The accessors below then only take
// addresses inside c_.
BasePart::BasePart(tag_t tag) : DisplayableObject(tag), c_(std::make_unique<Collections>(tag)) {}
// Defined here and not in the class because destroying c_ needs the full definition of
// Collections, which only this .cpp has.
BasePart::~BasePart() = default;

namespace {
// The gate for reading a part: Check yields an error code, nonzero for a tag that is not a usable
// part, and Throw turns that into an exception. Zero passes through. Methods that are about to
// edit call P just for this test and drop the result.
const PartData& P(tag_t part) {
    Throw(nxopen::model::Check(part, kTypePart));
    return Get(part).As<PartData>();
}
} // namespace

NXString BasePart::Leaf() {
    return P(Tag()).name;
}

// A part with no path yet gives its plain name, so the result is not always a path.
NXString BasePart::FullPath() {
    const PartData& p = P(Tag());
    return p.path.empty() ? p.name : p.path;
}

bool BasePart::IsModified() {
    return P(Tag()).modified;
}
bool BasePart::IsFullyLoaded() {
    return P(Tag()).loadState == 1;
}

// P runs before Edit so that a bad tag throws before anything is changed. State 1 is the one
// IsFullyLoaded looks for.
void BasePart::LoadFully() {
    NX_ENTER_CXX("BasePart::LoadFully", Tag());
    P(Tag());
    M().Edit(Tag(), true).As<PartData>().loadState = 1;
}
// Turns each history record into text, in stored order. Times are written in UTC, not local time:
// an event time of 0 reads 1970-01-01 00:00:00.
std::vector<BasePart::HistoryEventInformation> BasePart::GetHistoryInformation() {
    NX_ENTER_CXX("BasePart::GetHistoryInformation", Tag());
    std::vector<HistoryEventInformation> out;
    for (const nxopen::model::HistoryEvent& e : P(Tag()).history) {
        const std::time_t t = static_cast<std::time_t>(e.time);
        std::tm utc{};
        // Zero-filled, so a failed conversion leaves an empty string. The usual stamp takes 19
        // characters and a terminator.
        char stamp[32] = {};
        // A time gmtime cannot take (only a part made here could hold one) shows no stamp.
        if (gmtime_r(&t, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
        out.push_back({stamp, e.user, e.machine, e.version});
    }
    return out;
}

void BasePart::Undisplay() {
    NX_ENTER_CXX("BasePart::Undisplay", Tag());
    P(Tag());
}
// Goes through LoadFully, so the call is entered under the name BasePart::LoadFully and not its
// own.
void BasePart::LoadThisPartFully() {
    LoadFully();
}
// Only raises a counter once the part has passed the check. The part's loadState stays as it was.
void BasePart::LoadFeatureDataForSelection() {
    NX_ENTER_CXX("BasePart::LoadFeatureDataForSelection", Tag());
    P(Tag());
    ++nxopen::core::H().featureDataLoads;
}

// Unit code 2 means inches and any other value reads as millimeters. UnitCollection::GetBase makes
// the same test, so the two must change together.
BasePart::Units BasePart::PartUnits() {
    return P(Tag()).units == 2 ? UnitsInches : UnitsMillimeters;
}

namespace {
// A failure injected into "PartSaveStatus" (test::FailCall) is the part's entry in the save status:
// the part is not written.
int InjectedSaveStatus(tag_t part) {
    // With nobody watching there is nothing to inject, and 0 means the save goes ahead.
    if (!nxopen::core::Watching()) return 0;
    // The arguments are passed as a lambda, so they are built only if EnterWatched asks for them.
    // A nonzero result is the error code to report.
    return nxopen::core::EnterWatched(
        "PartSaveStatus", [&] { return nxopen::core::Args(part); }, false);
}
} // namespace

// Saves the modified child parts if asked, then this part, then closes it if asked. A part that
// cannot be written does not throw: it becomes an entry in the returned status, and the other
// parts are still tried. An empty parts_ means that every attempted save worked.
PartSaveStatus* BasePart::Save(SaveComponents components, CloseAfterSave close) {
    NX_ENTER_CXX("BasePart::Save", Tag(), static_cast<int>(components), static_cast<int>(close));
    const PartData& p = P(Tag());
    auto* status = nxopen::cxx::Keep(new PartSaveStatus);
    // Ends in one of three ways: an injected failure, a write error, or success. Callbacks run
    // only on success, with a reason code that tells them apart: 8 for a child, 2 for the part
    // itself, and 3 in SaveAs.
    auto saveOne = [&](tag_t part, int reason) {
        const PartData& d = Get(part).As<PartData>();
        // A part without a path is written under its name, so "bracket" goes to "bracket.prt".
        const std::string path = d.path.empty() ? d.name + ".prt" : d.path;
        std::string error;
        // Tested before SavePartFile, so an injected failure leaves the file on disk untouched.
        if (int rc = InjectedSaveStatus(part)) {
            status->parts_.push_back({As<BasePart>(part), rc, "injected"});
        } else if (int rc2 = SavePartFile(part, path, &error)) {
            status->parts_.push_back({As<BasePart>(part), rc2, error});
        } else {
            nxopen::core::RunCallbacks(reason, part);
        }
    };
    // Walks the instances of this part and does not descend into the children's own instances. An
    // instance is passed over when it has no child part, when that part is no longer alive, or
    // when it has no changes to save.
    if (components == SaveComponentsTrue)
        for (tag_t i : Members(Tag(), kTypeInstance)) {
            const tag_t child = Get(i).As<InstanceData>().childPart;
            if (child != kNullTag && M().Alive(child) && Get(child).As<PartData>().modified)
                saveOne(child, 8);
        }
    (void)p;
    // The part itself is saved whether or not it is marked modified, and after its children.
    saveOne(Tag(), 2);
    // Must stay last: saveOne reads the part's data through its tag.
    if (close == CloseAfterSaveTrue) ClosePart(Tag());
    return status;
}

// Saves this part alone, to the name exactly as given: unlike Save, it adds no ".prt". Failures go
// into the status as they do there, so parts_ holds one entry or none.
PartSaveStatus* BasePart::SaveAs(const NXString& file) {
    NX_ENTER_CXX("BasePart::SaveAs", Tag(), file.str());
    P(Tag());
    auto* status = nxopen::cxx::Keep(new PartSaveStatus);
    std::string error;
    if (int rc = InjectedSaveStatus(Tag()))
        status->parts_.push_back({this, rc, "injected"});
    else if (int rc2 = SavePartFile(Tag(), file.str(), &error))
        status->parts_.push_back({this, rc2, error});
    else
        nxopen::core::RunCallbacks(3, Tag());
    return status;
}

void BasePart::Close(CloseWholeTree wholeTree, CloseModified, void*) {
    NX_ENTER_CXX("BasePart::Close", Tag(), static_cast<int>(wholeTree));
    P(Tag());
    // Children go first because the instances that lead to them are found through this part. Two
    // instances can refer to the same child part, and the Alive test skips one that has already
    // been closed.
    if (wholeTree == CloseWholeTreeTrue)
        for (tag_t i : Members(Tag(), kTypeInstance)) {
            const tag_t child = Get(i).As<InstanceData>().childPart;
            if (child != kNullTag && M().Alive(child)) ClosePart(child);
        }
    ClosePart(Tag());
}

// Changes the part's record and writes no file. Path and name are set together so that Leaf and
// FullPath agree, and a later Save uses the new path.
void BasePart::AssignPermanentName(const NXString& file) {
    NX_ENTER_CXX("BasePart::AssignPermanentName", Tag(), file.str());
    P(Tag());
    PartData& p = M().Edit(Tag()).As<PartData>();
    p.path = file.str();
    p.name = nxopen::model::Leaf(file.str());
}

// Points into c_, so the caller must not delete it and may use it only while this part object
// exists. The same holds for the other collection accessors. They do not check the tag; methods
// such as UnitCollection::FindObject do that when called.
ExpressionCollection* BasePart::Expressions() {
    return &c_->expressions;
}
UnitCollection* BasePart::UnitCollection() {
    return &c_->units;
}
MeasureManager* BasePart::MeasureManager() {
    return &c_->measure;
}
MaterialManager* BasePart::MaterialManager() {
    return &c_->materials;
}
Assemblies::ComponentAssembly* BasePart::ComponentAssembly() {
    return &c_->assembly;
}
ViewCollection* BasePart::Views() {
    return &c_->views;
}

ReferenceSet* BasePart::CreateReferenceSet() {
    NX_ENTER_CXX("BasePart::CreateReferenceSet", Tag());
    P(Tag());
    // NX names a new set "REFERENCE_SET" with a number that makes it unique.
    std::string name;
    // Takes the lowest free number. If REFERENCE_SET1 and REFERENCE_SET3 exist, 1 is taken and 2
    // is free, so the new set is REFERENCE_SET2. Numbers of deleted sets are therefore used again.
    for (int n = 1;; ++n) {
        name = "REFERENCE_SET" + std::to_string(n);
        bool used = false;
        for (tag_t t : Members(Tag(), kTypeReferenceSet))
            used |= Get(t).name == name;
        if (!used) break;
    }
    ReferenceSetData d;
    d.name = name;
    Object& o = M().Create(kTypeReferenceSet, 0, Tag(), d, true);
    // The name is kept both on the object and in its data. The search above compares the object's
    // copy, so leaving it unset would let the same number be given out twice.
    o.name = name;
    return As<ReferenceSet>(o.tag);
}

void BasePart::DeleteReferenceSet(ReferenceSet* set) {
    // The entry is made before the null test, so it has to cope with a null set and passes 0 for
    // the tag.
    NX_ENTER_CXX("BasePart::DeleteReferenceSet", Tag(), set ? set->Tag() : 0);
    if (!set) Throw(core::kErrBadArgument);
    Throw(nxopen::model::Check(set->Tag(), kTypeReferenceSet));
    M().Delete(set->Tag());
}

std::vector<ReferenceSet*> BasePart::GetAllReferenceSets() {
    NX_ENTER_CXX("BasePart::GetAllReferenceSets", Tag());
    std::vector<ReferenceSet*> out;
    for (tag_t t : Members(Tag(), kTypeReferenceSet))
        out.push_back(As<ReferenceSet>(t));
    return out;
}

BodyCollection* Part::Bodies() {
    return &c_->bodies;
}
Features::FeatureCollection* Part::Features() {
    return &c_->features;
}
PointCollection* Part::Points() {
    return &c_->points;
}
DirectionCollection* Part::Directions() {
    return &c_->directions;
}
AxisCollection* Part::Axes() {
    return &c_->axes;
}
XformCollection* Part::Xforms() {
    return &c_->xforms;
}
CoordinateSystemCollection* Part::CoordinateSystems() {
    return &c_->csys;
}
NXMatrixCollection* Part::NXMatrices() {
    return &c_->matrices;
}
CurveCollection* Part::Curves() {
    return &c_->curves;
}
SectionCollection* Part::Sections() {
    return &c_->sections;
}
SketchCollection* Part::Sketches() {
    return &c_->sketches;
}
ScRuleFactory* Part::ScRuleFactory() {
    return &c_->rules;
}
ScCollectorCollection* Part::ScCollectors() {
    return &c_->collectors;
}
PartPreferences* Part::Preferences() {
    return &c_->preferences;
}
Drawings::DrawingSheetCollection* Part::DrawingSheets() {
    return &c_->drawings;
}

Drawings::DraftingManager* Part::DraftingManager() {
    return &c_->drafting;
}

Annotations::AnnotationManager* Part::Annotations() {
    return &c_->annotations;
}

// These preferences live in the part's data, so a change made through one preferences object is
// seen by any other for the same part.
bool PartModelingPreferences::OptimizeCurve() {
    return P(part_).optimizeCurve;
}
void PartModelingPreferences::SetOptimizeCurve(bool optimize) {
    P(part_);
    M().Edit(part_).As<PartData>().optimizeCurve = optimize;
}
double PartModelingPreferences::DistanceToleranceData() {
    return P(part_).distanceTolerance;
}
void PartModelingPreferences::SetDistanceToleranceData(double tolerance) {
    P(part_);
    // Written as a negation so that NaN is refused too: NaN <= 0 is false and would let it
    // through.
    if (!(tolerance > 0)) Throw(core::kErrBadArgument);
    M().Edit(part_).As<PartData>().distanceTolerance = tolerance;
}

// ---- units -------------------------------------------------------------------------------------

namespace {
// Maps a unit name to the measure name used by the API. Null means the unit name is unknown; a
// known unit of a dimension other than length, angle or mass gives "Constant".
const char* MeasureOf(const std::string& unit) {
    double f;
    std::string dim;
    if (!expr::UnitInfo(unit, &f, &dim)) return nullptr;
    if (dim == "length") return "Length";
    if (dim == "angle") return "Angle";
    if (dim == "mass") return "Mass";
    return "Constant";
}
} // namespace

NXString Unit::Name() {
    CheckAlive();
    return Get(Tag()).name;
}

NXString Unit::TypeName() {
    CheckAlive();
    // An unknown unit name reads as "Constant" here, whereas UnitCollection::FindObject treats the
    // same null as not found.
    const char* m = MeasureOf(Get(Tag()).name);
    return m ? m : "Constant";
}

NXString Unit::Symbol() {
    CheckAlive();
    static const std::pair<const char*, const char*> kSymbols[] = {
        {"MilliMeter", "mm"}, {"CentiMeter", "cm"}, {"Meter", "m"},     {"Inch", "in"}, {"Foot", "ft"},
        {"Degrees", "deg"},   {"Radian", "rad"},    {"Kilogram", "kg"}, {"Gram", "g"},  {"PoundMass", "lbm"}};
    // A unit that is not in the table has no symbol and gives an empty string.
    for (const auto& [name, symbol] : kSymbols)
        if (Get(Tag()).name == name) return symbol;
    return "";
}

// Unit objects are made on demand. The first request for a name creates the object in this part,
// and later ones find it by name, so a part does not collect duplicates.
Unit* UnitCollection::FindObject(const NXString& name) {
    NX_ENTER_CXX("UnitCollection::FindObject", name.str());
    P(part_);
    // Comes before the search and the creation, so an unknown name never becomes a unit object.
    if (!MeasureOf(name.str())) Throw(core::kErrNotFound);
    for (tag_t t : Members(part_, kTypeUnit))
        if (Get(t).name == name.str()) return As<Unit>(t);
    Object& o = M().Create(kTypeUnit, 0, part_, std::monostate{}, false, true);
    o.name = name.str();
    return As<Unit>(o.tag);
}

// The part's own units decide the base for length and mass: "Length" gives Inch in an inch part
// and MilliMeter otherwise. Angles use Degrees in both.
Unit* UnitCollection::GetBase(const NXString& measure) {
    const std::string& m = measure.str();
    if (m == "Length") return FindObject(P(part_).units == 2 ? "Inch" : "MilliMeter");
    if (m == "Angle") return FindObject("Degrees");
    if (m == "Mass") return FindObject(P(part_).units == 2 ? "PoundMass" : "Kilogram");
    if (m == "Constant") return FindObject("");
    Throw(core::kErrNotFound);
    // Throw returns normally for code 0, so the compiler cannot treat it as the end of the
    // function. This line only completes the path.
    return nullptr;
}

// ---- expressions -------------------------------------------------------------------------------

namespace {
// The same gate as P, for expressions: a wrong or dead tag throws before its data is read as
// ExpressionData.
const ExpressionData& E(tag_t t) {
    Throw(nxopen::model::Check(t, kTypeExpression));
    return Get(t).As<ExpressionData>();
}
} // namespace

NXString Expression::Name() {
    return E(Tag()).name;
}
NXString Expression::RightHandSide() {
    return E(Tag()).rhs;
}

void Expression::SetRightHandSide(const NXString& rhs) {
    NX_ENTER_CXX("Expression::SetRightHandSide", Tag(), rhs.str());
    // The lock is tested here, and SetValue comes through this method, so it holds for both.
    // SetUserLocked does not test it, so a locked expression can be unlocked again.
    if (E(Tag()).userLocked) Throw(core::kErrWrongType);
    Throw(EditExpression(Tag(), rhs.str()));
}

// Joins the name and the formula text, not the computed value: p0 with the right-hand side 2*5
// gives "p0=2*5".
NXString Expression::Equation() {
    return E(Tag()).name + "=" + E(Tag()).rhs;
}
// A measure takes precedence over the kind. An expression created as "Length" has the kind kNumber
// but reports "Length".
NXString Expression::Type() {
    const ExpressionData& e = E(Tag());
    return e.measure.empty() ? expr::KindName(e.kind) : e.measure.c_str();
}

bool Expression::IsUserLocked() {
    return E(Tag()).userLocked;
}

void Expression::SetUserLocked(bool locked) {
    NX_ENTER_CXX("Expression::SetUserLocked", Tag(), locked);
    E(Tag());
    M().Edit(Tag()).As<ExpressionData>().userLocked = locked;
}

// Numbers and integers share the number field. Other kinds throw instead of being converted.
double Expression::Value() {
    const ExpressionData& e = E(Tag());
    if (e.kind != ExprKind::kNumber && e.kind != ExprKind::kInteger) Throw(core::kErrWrongType);
    return e.number;
}

// Replaces the formula with a literal. Seventeen significant digits let any finite double be read
// back exactly, so 0.1 is stored as 0.10000000000000001. The longest such text has 24 characters,
// well within the buffer.
void Expression::SetValue(double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    SetRightHandSide(buf);
}

// Also accepts a plain number and rounds it, with halves going away from zero: 2.5 gives 3 and
// -2.5 gives -3. The value has to fit an int.
int Expression::IntegerValue() {
    return static_cast<int>(std::lround(Value()));
}

bool Expression::BooleanValue() {
    const ExpressionData& e = E(Tag());
    if (e.kind != ExprKind::kBoolean) Throw(core::kErrWrongType);
    return e.boolean;
}

NXString Expression::StringValue() {
    const ExpressionData& e = E(Tag());
    if (e.kind != ExprKind::kString) Throw(core::kErrWrongType);
    return e.text;
}

// Points and vectors keep their coordinates in the same array, so either kind is accepted.
// VectorValue relies on this and has no kind test of its own.
Point3d Expression::PointValue() {
    const ExpressionData& e = E(Tag());
    if (e.kind != ExprKind::kPoint && e.kind != ExprKind::kVector) Throw(core::kErrWrongType);
    return {e.vector[0], e.vector[1], e.vector[2]};
}

Vector3d Expression::VectorValue() {
    const Point3d p = PointValue();
    return {p.X, p.Y, p.Z};
}

// Null for every kind but kNumber, so callers must test the result. The lookup goes through the
// owning part's units and may create the unit object there.
Unit* Expression::Units() {
    const ExpressionData& e = E(Tag());
    if (e.kind != ExprKind::kNumber) return nullptr;
    return As<BasePart>(Get(Tag()).part)->UnitCollection()->FindObject(e.unit);
}

// The type is either a measure or a kind name. A measure makes a number in the part's base unit
// for it; a kind name makes an expression of that kind with no unit given.
Expression* ExpressionCollection::CreateExpression(const NXString& type, const NXString& text) {
    NX_ENTER_CXX("ExpressionCollection::CreateExpression", type.str(), text.str());
    P(part_);
    const std::string& measure = type.str();
    if (measure == "Length" || measure == "Angle" || measure == "Mass") {
        // In an inch part "Length" resolves to Inch, so the text 2 means two inches there and two
        // millimeters in a metric part.
        const std::string unit = Get(UnitCollection(part_).GetBase(measure)->Tag()).name;
        tag_t t = kNullTag;
        Throw(nxopen::model::CreateExpression(part_, ExprKind::kNumber, text.str(), unit, &t));
        // The creation call takes no measure, so it is added afterwards. Without it Type would
        // report only the kind.
        M().Edit(t, true).As<ExpressionData>().measure = measure;
        return As<Expression>(t);
    }
    auto kind = expr::KindFromName(measure);
    // An unknown type name is refused before anything is created in the part.
    if (!kind) Throw(core::kErrBadArgument);
    tag_t t = kNullTag;
    Throw(nxopen::model::CreateExpression(part_, *kind, text.str(), "", &t));
    return As<Expression>(t);
}

Expression* ExpressionCollection::CreateWithUnits(const NXString& text, Unit* unit) {
    NX_ENTER_CXX("ExpressionCollection::CreateWithUnits", text.str(), unit ? unit->Tag() : 0);
    P(part_);
    tag_t t = kNullTag;
    const std::string u = unit ? Get(unit->Tag()).name : "";
    Throw(nxopen::model::CreateExpression(part_, ExprKind::kNumber, text.str(), unit ? u : "", &t));
    // With no unit given, this clears whatever unit the creation call may have filled in.
    if (!unit) M().Edit(t, true).As<ExpressionData>().unit.clear();
    return As<Expression>(t);
}

Expression* ExpressionCollection::CreateSystemExpression(const NXString& text) {
    return CreateSystemExpression("Number", text);
}

// Creates an ordinary expression first and then marks it as a system one, so both kinds accept the
// same types and fail in the same ways.
Expression* ExpressionCollection::CreateSystemExpression(const NXString& type, const NXString& text) {
    Expression* e = CreateExpression(type, text);
    M().Edit(e->Tag(), true).As<ExpressionData>().system = true;
    return e;
}

Expression* ExpressionCollection::FindObject(const NXString& name) {
    NX_ENTER_CXX("ExpressionCollection::FindObject", name.str());
    P(part_);
    const tag_t t = FindExpression(part_, name.str());
    if (t == kNullTag) Throw(core::kErrNotFound);
    return As<Expression>(t);
}

void ExpressionCollection::Delete(Expression* expression) {
    NX_ENTER_CXX("ExpressionCollection::Delete", expression ? expression->Tag() : 0);
    if (!expression) Throw(core::kErrBadArgument);
    Throw(DeleteExpression(expression->Tag()));
}

std::vector<Expression*> ExpressionCollection::ToArray() {
    std::vector<Expression*> out;
    for (tag_t t : Members(part_, kTypeExpression))
        out.push_back(As<Expression>(t));
    return out;
}

// ---- reference sets ----------------------------------------------------------------------------

void ReferenceSet::SetName(const NXString& name) {
    NX_ENTER_CXX("ReferenceSet::SetName", Tag(), name.str());
    Throw(nxopen::model::Check(Tag(), kTypeReferenceSet));
    std::string stored;
    // ValidName also fills in the form of the name to be stored. The duplicate search below must
    // use that form and not the caller's text.
    if (!ValidName(name.str(), &stored)) Throw(core::kErrBadArgument);
    const tag_t part = Get(Tag()).part;
    // The set itself is left out of the search, so giving it the name it already has is not an
    // error.
    for (tag_t t : Members(part, kTypeReferenceSet))
        if (t != Tag() && Get(t).name == stored) Throw(core::kErrNameInUse);
    Object& o = M().Edit(Tag());
    // Both copies of the name change together, as in CreateReferenceSet.
    o.name = stored;
    o.As<ReferenceSetData>().name = stored;
}

void ReferenceSet::AddObjectsToReferenceSet(const std::vector<NXObject*>& objects) {
    NX_ENTER_CXX("ReferenceSet::AddObjectsToReferenceSet", Tag(), objects.size());
    Throw(nxopen::model::Check(Tag(), kTypeReferenceSet));
    // Tests the whole list before adding anything, so one null or dead object leaves the set as it
    // was.
    for (NXObject* o : objects)
        if (!o || nxopen::model::Check(o->Tag())) Throw(core::kErrBadArgument);
    auto& members = M().Edit(Tag()).As<ReferenceSetData>().members;
    // Keeps each tag once and in order of arrival: adding 7, 9, 9 to a set that holds 7 gives 7,
    // 9.
    for (NXObject* o : objects)
        if (std::find(members.begin(), members.end(), o->Tag()) == members.end()) members.push_back(o->Tag());
}

void ReferenceSet::RemoveObjectsFromReferenceSet(const std::vector<NXObject*>& objects) {
    NX_ENTER_CXX("ReferenceSet::RemoveObjectsFromReferenceSet", Tag(), objects.size());
    Throw(nxopen::model::Check(Tag(), kTypeReferenceSet));
    auto& members = M().Edit(Tag()).As<ReferenceSetData>().members;
    // More lenient than adding: null entries are skipped, and removing an object that is not a
    // member does nothing.
    for (NXObject* o : objects)
        if (o) std::erase(members, o->Tag());
}

std::vector<NXObject*> ReferenceSet::AskAllDirectMembers() {
    Throw(nxopen::model::Check(Tag(), kTypeReferenceSet));
    std::vector<NXObject*> out;
    // The list can still hold tags of objects that have since been deleted, so these are left out
    // when reading.
    for (tag_t t : Get(Tag()).As<ReferenceSetData>().members)
        if (M().Alive(t)) out.push_back(As<NXObject>(t));
    return out;
}

bool ReferenceSet::HasMember(NXObject* object) {
    Throw(nxopen::model::Check(Tag(), kTypeReferenceSet));
    const auto& m = Get(Tag()).As<ReferenceSetData>().members;
    // Compares tags only; a null object is never a member.
    return object && std::find(m.begin(), m.end(), object->Tag()) != m.end();
}

// ---- views -------------------------------------------------------------------------------------

namespace {
const ViewData& V(tag_t t) {
    Throw(nxopen::model::Check(t, kTypeView));
    return Get(t).As<ViewData>();
}
} // namespace

Point3d View::Origin() {
    const auto& o = V(Tag()).origin;
    return {o[0], o[1], o[2]};
}
double View::Scale() {
    return V(Tag()).scale;
}
Matrix3x3 View::Matrix() {
    const auto& m = V(Tag()).matrix;
    // Relies on Matrix3x3 declaring its fields row by row, from Xx to Zz, the order in which
    // SetRotationTranslationScale stores them.
    return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]};
}

void View::SetRotationTranslationScale(const Matrix3x3& m, const Point3d& origin, double scale) {
    NX_ENTER_CXX("View::SetRotationTranslationScale", Tag(), scale);
    V(Tag());
    // Refuses zero, negative and NaN scales before the edit begins, so a rejected call leaves
    // matrix, origin and scale unchanged.
    if (!(scale > 0)) Throw(core::kErrBadArgument);
    ViewData& v = M().Edit(Tag()).As<ViewData>();
    v.matrix = {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz};
    v.origin = {origin.X, origin.Y, origin.Z};
    v.scale = scale;
}

void View::Fit() {
    NX_ENTER_CXX("View::Fit", Tag());
    V(Tag());
}

// Lists the objects of the view's part that are shown at all. The view's origin and scale play no
// role, so an object outside the visible area is still included.
std::vector<DisplayableObject*> View::AskVisibleObjects() {
    V(Tag());
    std::vector<DisplayableObject*> out;
    const tag_t part = Get(Tag()).part;
    const PartData& p = Get(part).As<PartData>();
    for (tag_t t : p.members) {
        const Object* o = M().Alive(t);
        // The null test must come first, as Alive gives null for a deleted object and the other
        // tests read through the pointer.
        if (!o || !o->displayable || o->display.blank) continue;
        // The layer number is used directly as an index, so it must lie within the part's layer
        // table.
        const int status = p.layerStatus[o->display.layer];
        // Only an inactive layer hides its objects; any other status counts as visible.
        if (status == kLayerInactive) continue;
        out.push_back(As<DisplayableObject>(t));
    }
    return out;
}

View* ViewCollection::WorkView() {
    return As<View>(P(part_).workView);
}

// Returns the first view with exactly this name and throws if there is none, so the result is not
// null.
View* ViewCollection::FindObject(const NXString& name) {
    NX_ENTER_CXX("ViewCollection::FindObject", name.str());
    for (tag_t t : Members(part_, kTypeView))
        if (Get(t).name == name.str()) return As<View>(t);
    Throw(core::kErrNotFound);
    return nullptr;
}

std::vector<View*> ViewCollection::ToArray() {
    std::vector<View*> out;
    for (tag_t t : Members(part_, kTypeView))
        if (M().Alive(t)) out.push_back(As<View>(t));
    return out;
}

} // namespace NXOpen
