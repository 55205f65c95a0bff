// Operations on the session's model that both API faces share: parts, objects, the feature
// history and its evaluation, expressions, topology tags, assemblies and undo. Results are NX
// codes (0 = done); the faces turn them into UF return values or NXExceptions.
#pragma once

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/model/model.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nxopen::model {

inline Model& M() {
    return core::H().model;
}
inline bool Evaluating() {
    return core::H().evaluate;
}

// ---- objects -----------------------------------------------------------------------------------

// 0 when the tag names a live object (of the type, when one is given); else the code to return.
int Check(Tag tag, int type = -1);
const Object& Get(Tag tag); // after Check
// A part's component assembly is no object of the model: its tag is the part's with this bit set,
// so it lives and dies with its part and takes no tag from the objects' sequence.
constexpr Tag kAssemblyTagBit = 0x40000000u;
inline Tag AssemblyTag(Tag part) {
    return part | kAssemblyTagBit;
}
// The part whose component assembly the tag names; null for any other tag.
inline Tag AssemblyPart(Tag tag) {
    return (tag & kAssemblyTagBit) ? tag & ~kAssemblyTagBit : kNullTag;
}
// For the tag of a component assembly: 0 while its part is loaded, else the code to return (the
// part's closing deletes its assembly).
int CheckAssembly(Tag tag);
// The tag names a live object or the component assembly of a loaded part.
inline bool AliveOrAssembly(Tag tag) {
    return AssemblyPart(tag) != kNullTag ? CheckAssembly(tag) == 0 : M().Alive(tag) != nullptr;
}
// The name NX accepts for an object: trimmed, non-empty, no control characters; upper-cased as NX
// stores names.
bool ValidName(const std::string& name, std::string* stored);
std::vector<Tag> Members(Tag part, int type);

// ---- parts -------------------------------------------------------------------------------------

// NX's palette of a new part: 216 colours and the background at 0.
std::vector<Colour> DefaultColours();

// A new, empty part: a work layer, the standard views, a WCS; loaded, displayed and made the work
// part when there is none.
Tag NewPart(const std::string& path, int units);
// A loaded part by its path, name, or leaf (case-sensitive); none when not loaded.
Tag FindPart(const std::string& nameOrPath);
std::string Leaf(const std::string& path);
void SetDisplay(Tag part);
void SetWork(Tag part);
// Removes the part and what it owns from the session.
void ClosePart(Tag part);

// ---- features ----------------------------------------------------------------------------------

// Appends a feature to the part's history (time stamp, display name) and evaluates it. A
// feature that makes a body gets one (created) or works on its target.
Tag AddFeature(Tag part, FeatureData feature);
// Re-evaluates every feature that changed or depends on a change, oldest first.
int Update(Tag part);
// Whether a body's feature (its index in the body's history, last that of the body's last) keeps
// the shape after it: the last does, and of the others every sixteenth from the first; farther
// from the end only every so many, a power of two up to a quarter of the way to the end. A long
// history keeps a few tens of shapes, and an edit replays at most fifteen unchanged features
// before it, or a third as many as replay after it anyway.
bool KeepsShape(size_t index, size_t last);
// Places the sketch by the expressions its feature follows and solves its constraints: the
// rectangle of four perpendicular lines centred by midpoint constraints on a point takes the
// lengths of its dimensions. Sketches of another shape keep their curves.
void SolveSketch(Tag sketch);
// Solves the sketches whose features changed and marks the sweeps of their curves (the update's
// first step).
void SolveChangedSketches(Tag part);
void MarkDirty(Tag feature);
int SetSuppressed(const std::vector<Tag>& features, bool suppressed);
int DeleteFeatures(const std::vector<Tag>& features);
// The bodies lose their parameters: each keeps its shape and its faces' and edges' tags as a body
// without features. The features that made or changed it are deleted, and so are the expressions
// that only they used (one still used elsewhere stays). Sketches, datums and other features that
// fed them stay as they are. Every tag must be a body.
int RemoveBodyParameters(const std::vector<Tag>& bodies);
// Copies of the features at each transform, one instance feature ("INSTANCE") per transform: its
// parents are the features, and the first of them that makes a body gives its shape and boolean
// (a created body is united with). Made all or none: when one copy fails, those made are deleted,
// the error holds the kernel's message and the code is non-zero.
int MakeInstances(Tag part, const std::vector<Tag>& features, const std::vector<geom::Matrix4>& transforms,
                  std::vector<Tag>* out, std::string* error);
// The transform that turns by the angle (radians) about the axis through the point.
geom::Matrix4 RotationAbout(const Vec3& point, const Vec3& axis, double angle);
geom::Matrix4 Translation(const Vec3& by);
// A boolean feature's work: the tool body's features join the target's history where they stand,
// the first of them uniting with it or subtracting from it (boolean), and the tool body is gone.
int AbsorbBody(Tag tool, Tag target, int boolean);
// Moves the feature before (method 1) or after (method 2) the reference feature.
int Reorder(Tag feature, Tag reference, int method);
std::string FeatureDisplayName(const FeatureData& f);
// The features whose result includes the object (a body, face or edge), oldest first; for a face
// or edge the one that made it, and with modifiers also every later one that changed it.
std::vector<Tag> FeaturesOf(Tag object, bool modifiers = false);
// Bodies of the part in creation order; faces and edges of a body after its topology is tagged.
std::vector<Tag> Bodies(Tag part);
void TagTopology(Tag body);
// Faces or edges of a body, tagged first; of a body occurrence, the occurrences of its prototype's.
std::vector<Tag> BodyTopology(Tag body, bool faces);
// The shape of a body, face or edge and its place in it (an occurrence: moved into the assembly).
std::optional<geom::Part> GeomOf(Tag object);
geom::Shape BodyShape(Tag body); // the moved shape for a body occurrence
// The body that holds a face or edge (an occurrence: the body occurrence).
Tag BodyOf(Tag faceOrEdge);
// A face or edge tag for an index of the body's shape (tags are made on first request).
Tag FaceTag(Tag body, int index);
Tag EdgeTag(Tag body, int index);
// A body's own density in kg/m³, when one was set.
std::optional<double> OwnDensity(Tag body);
// The density NX assumes for a body without one: 7830 kg/m³ (steel).
constexpr double kDefaultDensity = 7830.0;

// ---- expressions -------------------------------------------------------------------------------

// "name=rhs" or an unnamed right-hand side (then named p<n>); unit "" for the part's length unit.
int CreateExpression(Tag part, ExprKind kind, const std::string& text, const std::string& unit, Tag* out);
int EditExpression(Tag expression, const std::string& rhs);
int DeleteExpression(Tag expression);
Tag FindExpression(Tag part, const std::string& name);
// Re-evaluates every expression of the part; features that use a changed value become dirty.
int EvaluateExpressions(Tag part);
double NumberOf(Tag expression);

// ---- part families -----------------------------------------------------------------------------

// NX's family attribute types of the columns the session knows.
constexpr int kFamilyPartAttribute = 6, kFamilyIdentifier = 7, kFamilyExpression = 9, kFamilyFeature = 12;
// A feature's family column: its object name, "(", its time stamp and ")" when it has a name, else
// its display name; blanks become "_". Columns match it without regard to case, as names do.
std::string FamilyFeatureColumn(const Object& feature);
// Whether the template has something a column of the type and name stands for (an identifying
// column of its family, an expression, a feature, a part attribute).
bool FamilyCandidate(Tag part, int type, const std::string& name);
// The member's index by name, or by identifying values; -1 when none.
int FindFamilyMember(const PartData& p, const std::string& name);
// Gives the template the member's values: expressions take theirs, features are suppressed for
// "NO" and kept for "YES", part attributes take theirs (empty values change nothing); then the
// part is updated.
int ApplyFamilyMember(Tag part, size_t member);

// The session's families (kept outside the model, see core::Host). A template part's family, made
// on first request; the loaded template of a family (none while it is closed); a member's family
// instance, made on first request. A family's table columns are its template's chosen attributes,
// in order: column 0 "OS_PART_NAME", column 1 "DB_PART_NO" in a family the template manager made.
Tag FamilyOfTemplate(Tag templatePart);
Tag TemplateOfFamily(Tag family);
Tag FamilyInstanceOf(Tag family, const std::string& member);
// The family and member of an instance part (its template lies in its folder); kNullTag for a part
// that is no instance.
Tag FamilyInstanceOfPart(Tag part);
// Whether a member's name can be a file name in the family's folder: non-empty, no folder in it.
bool IsPlainMemberName(const std::string& member);
// The path of a member's part: the family's save folder (else the template's folder), the member
// and ".prt"; empty for a name that is not plain, which would reach outside that folder.
std::string FamilyMemberPath(Tag family, const std::string& member);
// Makes the member's part: a copy of the template with the member's values applied, an unsaved
// family instance of the template at FamilyMemberPath. 0 or the session's code.
int CreateFamilyMemberPart(Tag family, size_t member, Tag* part);

// ---- attributes --------------------------------------------------------------------------------

const Attribute* FindAttribute(const Object& o, const std::string& title, int type, int index);
// The attribute as read: one linked to an expression of the owner's part has the expression's value.
Attribute ValueOf(const Object& owner, Attribute a);
int SetAttribute(Tag object, Attribute a);
int DeleteAttribute(Tag object, const std::string& title, int type, int index, bool wholeArray);

// ---- assemblies --------------------------------------------------------------------------------

// Places the child part in the parent part: an instance and, in every occurrence tree that
// shows the parent, a part occurrence. The new instance's occurrence under the parent's root.
Tag AddComponent(Tag parentPart, Tag childPart, const std::string& name, const std::string& refset,
                 const Vec3& origin, const Matrix3& matrix, int layer, Tag* instance);
// The root part occurrence of a part (made on first use).
Tag RootOccurrence(Tag part);
// Whether the part is `wanted` or holds it as a component at any depth (a part that nests deeper
// than an assembly may counts as holding it): a component holding its parent would be a cycle.
bool ContainsPart(Tag part, Tag wanted);
// A line, arc or ellipse as the kernel takes it.
geom::Curve KernelCurve(const CurveData& curve);
// The occurrence of a face, edge or body of the component's part as seen through the occurrence.
Tag ObjectOccurrence(Tag partOccurrence, Tag prototype);
// The shown part occurrences of an assembly below its root, each with the part it shows: live
// ones whose prototype lives and whose instance is not suppressed (the components of a
// suppressed one are still visited, as their own instances say). The tree is made on first use.
void ForEachShownComponent(Tag part, const std::function<void(Tag partOccurrence, Tag prototype)>& visit);
Matrix4 Compose(const Matrix4& a, const Matrix4& b); // a after b
Matrix4 InstanceTransform(const InstanceData& i);
void MoveInstance(Tag instance, const Vec3& origin, const Matrix3& matrix);
// Lets the part occurrence keep a position of its own, held by the part of `holder` (an
// occurrence above the occurrence's parent; null: the root of its tree), whatever its instance
// does later. The override starts at the current position.
int EstablishPositionOverride(Tag partOccurrence, Tag holder);
// Sets an overridden occurrence's own transform (relative to its parent) in its override.
int MoveOverridden(Tag partOccurrence, const Matrix4& own);
// The instances from the ancestor occurrence down to the occurrence, or empty when it is not below.
std::vector<Tag> InstancePath(Tag ancestor, Tag partOccurrence);
int RemoveComponent(Tag partOccurrence);

// ---- coordinate systems ------------------------------------------------------------------------

// The nine values (rows) are an orthonormal matrix, as NX checks them.
bool Orthonormal(const Matrix3& m);
// Places the part's WCS: its coordinate system (and that one's matrix object) stays the same object
// and takes the origin and axes. A matrix that is not orthonormal is refused and changes nothing.
int PlaceWcs(Tag part, const Vec3& origin, const Matrix3& axes);

// ---- undo --------------------------------------------------------------------------------------

int SetMark(const std::string& name, bool visible);
int UndoToMark(int id);
int DeleteMark(int id);
int FindMark(const std::string& name);

} // namespace nxopen::model
