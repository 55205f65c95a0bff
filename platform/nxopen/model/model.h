// The session's model: every NX object by tag, parts with their members, the feature history and
// the assembly tree. The UF functions and the NXOpen classes are two faces of this one model.
//
// The model is a value: an undo mark copies it. Objects are held by shared pointers and copied on
// their first change after a copy (Edit), so a mark costs one vector of pointers, and the shapes
// inside the objects are shared handles that are never copied at all.
#pragma once

#include "platform/nxopen/geom/kernel.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace nxopen::model {

using Tag = uint32_t;
constexpr Tag kNullTag = 0;

using geom::Matrix4;
using geom::Vec3;
using Matrix3 = std::array<double, 9>; // rows: x axis, y axis, z axis

// NX object types (UF_OBJ_ask_type_and_subtype).
enum Type : int {
    kTypePoint = 2,
    kTypeLine = 3,
    kTypeArc = 5,
    kTypeConic = 6, // ellipses
    kTypeLayerCategory = 12,
    kTypeGroup = 15,
    kTypeDraftingEntity = 25,
    kTypeDimension = 26, // PMI dimensions
    kTypeCsys = 45,
    kTypeMatrix = 55,
    kTypeView = 60,
    kTypeDrawing = 62,
    kTypeComponent = 63, // subtype 1: a part occurrence
    kTypeReferenceSet = 64,
    kTypeSolid = 70, // subtypes: 0 body, 2 face, 3 edge
    kTypeInstance = 71,
    kTypeExpression = 72,
    kTypeSection = 73,
    kTypeDirection = 74,
    kTypePlane = 46, // a smart plane through a point, normal to a direction
    kTypeAxis = 75,
    kTypeXform = 76,
    kTypeUnit = 77,
    kTypeSketch = 134,
    kTypeMaterial = 165, // a physical material loaded into the part
    kTypeFacetedModel = 139,
    kTypeDatumAxis = 196,
    kTypeDatumPlane = 197,
    kTypeFeature = 205,
    kTypePort = 221,        // routing ports; subtypes below
    kTypeAnchor = 225,      // routing anchors
    kTypeMechatronics = 91, // mechatronics records; the subtype is the kind (McdKind)
    kTypePart = 65537,
};
enum SolidSubtype : int { kSubBody = 0, kSubFace = 2, kSubEdge = 3 };
constexpr int kSubPartOccurrence = 1;
constexpr int kSubNote = 1;           // of kTypeDraftingEntity
constexpr int kSubCoordinateNote = 2; // of kTypeDraftingEntity: a PMI coordinate note
enum PortSubtype : int { kSubFittingPort = 1, kSubMultiPort = 2 };

// NX's status of an object (UF_OBJ_ask_status).
constexpr int kStatusAlive = 3;
constexpr int kStatusDeleted = 0;

constexpr int kLayerCount = 256;
// Layer statuses (UF_LAYER_set_status).
enum LayerStatus : int { kLayerWork = 1, kLayerActive = 2, kLayerReference = 3, kLayerInactive = 4 };

struct Display {
    int layer = 1;
    int color = 1;
    int font = 1;  // 1 solid, 2 dashed, 4 centre line
    int width = 0; // 0 normal, 1 thick, 2 thin
    int blank = 0; // 1 blanked
    int translucency = 0;
};

// Attribute types, numbered as NXOpen::NXObject numbers them.
enum AttrType : int {
    kAttrInvalid = 0,
    kAttrNull = 1,
    kAttrBoolean = 2,
    kAttrInteger = 3,
    kAttrReal = 4,
    kAttrString = 5,
    kAttrTime = 6,
    kAttrReference = 7,
    kAttrAny = 100,
};

struct Attribute {
    std::string title;
    int index = -1; // the element of an array attribute; -1 for a plain one
    int type = kAttrString;
    std::string category;
    std::string text;
    int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    int64_t time = 0; // seconds since 1970
    std::string unit;
    std::string expression; // name of the linked expression of the part; its value is the value
    bool locked = false;
    bool ownedBySystem = false;
};

// ---- kinds of object -------------------------------------------------------------------------

struct Colour {
    std::string name;
    std::array<double, 3> rgb{}; // 0..1
};

struct LayerCategory {
    std::string name, description;
    std::bitset<kLayerCount + 1> layers; // bit l for layer l
};

// A component's position held by a part above the component's parent: the path of instances
// from the holding part down to the component, and its transform relative to its parent.
struct PositionOverride {
    std::vector<Tag> path;
    Matrix4 transform = geom::Identity4();
};

// The weight properties a part asserts (UF_WEIGHT_assert_part_props), its enumerations as numbers.
struct WeightData {
    int units = 0, cacheState = 0;
    double accuracy = 0;
    double density = 0, volume = 0, mass = 0, area = 0;
    int densityState = 0, volumeState = 0, massState = 0, areaState = 0;
    Vec3 centre{};
    int centreState = 0;
    Vec3 moments{}, products{};
    int momentsState = 0;
};

// A part's member tags in chunks shared with the undo copies: a mark's copy of the part record
// copies one pointer per chunk, and adding a member copies at most the last chunk.
class TagList {
public:
    static constexpr size_t kChunk = 512;
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Tag;
        using difference_type = std::ptrdiff_t;
        using pointer = const Tag*;
        using reference = Tag;
        const_iterator() = default;
        const_iterator(const TagList* list, size_t i) : list_(list), i_(i) {}
        Tag operator*() const { return (*list_)[i_]; }
        Tag operator[](difference_type n) const { return (*list_)[i_ + static_cast<size_t>(n)]; }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { return {list_, i_++}; }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator--(int) { return {list_, i_--}; }
        const_iterator& operator+=(difference_type n) { return i_ += static_cast<size_t>(n), *this; }
        const_iterator& operator-=(difference_type n) { return i_ -= static_cast<size_t>(n), *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        const TagList* list_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Tag operator[](size_t i) const { return (*chunks_[i / kChunk])[i % kChunk]; }
    Tag front() const { return (*this)[0]; }
    Tag back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    void push_back(Tag tag) {
        if (size_ % kChunk == 0) {
            chunks_.push_back(std::make_shared<std::vector<Tag>>());
            chunks_.back()->reserve(kChunk);
        } else if (chunks_.back().use_count() > 1) {
            auto own = std::make_shared<std::vector<Tag>>();
            own->reserve(kChunk);
            own->assign(chunks_.back()->begin(), chunks_.back()->end());
            chunks_.back() = std::move(own);
        }
        chunks_.back()->push_back(tag);
        ++size_;
    }

private:
    std::vector<std::shared_ptr<std::vector<Tag>>> chunks_;
    size_t size_ = 0;
};

// A member (row) of a part family: its name and its value per chosen column, by column name.
struct FamilyMember {
    std::string name;
    std::map<std::string, std::string> values;
};

// One save of a part: when (seconds since 1970), by whom and where, and the version it made.
struct HistoryEvent {
    int64_t time = 0;
    std::string user, machine;
    int version = 0;
};

struct PartData {
    std::string path; // full path on disk ("" until saved or opened)
    std::string name; // the part's name: its leaf without extension
    int units = 1;    // 1 millimetres, 2 inches (UF numbering)
    std::string description;
    bool modified = false;
    int loadState = 1;         // 1 fully loaded, 2 partially loaded
    TagList members;           // every object of the part, in creation order
    std::vector<Tag> features; // the history, in time-stamp order
    int nextTimestamp = 0;
    int workLayer = 1;
    std::array<int, kLayerCount + 1> layerStatus{}; // kLayerActive unless set
    std::vector<Colour> colours;
    Tag wcs = kNullTag;
    Tag workView = kNullTag;
    Tag currentDrawing = kNullTag;
    Tag rootOccurrence = kNullTag;           // the part occurrence at the top of this part's assembly
    std::vector<PositionOverride> overrides; // of components below this part's own components
    std::vector<int> draftingInts = std::vector<int>(100, 0);
    std::vector<double> draftingReals = std::vector<double>(70, 0.0);
    double distanceTolerance = 0.0254;
    bool optimizeCurve = true;
    int nextExpression = 0; // for the names p0, p1, ...
    // Part families. A template holds the family's attributes (NX's attribute-type number and the
    // name) and the names of those chosen for its instances; an instance names its template's file,
    // which lies in the instance's folder.
    bool familyTemplate = false;
    std::vector<std::pair<int, std::string>> familyAttributes;
    std::vector<std::string> chosenAttributes;
    std::string templateFile;                // "" for a part that is no family instance
    std::string familyMember;                // an instance's member ("": named as its file)
    std::vector<FamilyMember> familyMembers; // a template's rows, in table order
    std::optional<WeightData> weight;
    std::optional<WeightData> weightCache; // established from the solids, in grams and centimetres
    std::vector<HistoryEvent> history;     // the file's saves, newest first
};

enum class CurveKind : uint8_t { kPoint, kLine, kArc, kEllipse };
struct CurveData {
    CurveKind kind = CurveKind::kLine;
    Vec3 start{}, end{};                             // line; a point uses start
    Vec3 centre{};                                   // arc centre, absolute
    double radius = 0, startAngle = 0, endAngle = 0; // an ellipse: major radius, parameters
    double minorRadius = 0, rotation = 0;            // an ellipse: its major axis turned by rotation
    Matrix3 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};       // the arc's plane (rows x, y, z)
    Tag matrixTag = kNullTag;
    Tag sketch = kNullTag;
    Tag expression = kNullTag; // a point that follows a point expression
};

struct MatrixData {
    Matrix3 values{1, 0, 0, 0, 1, 0, 0, 0, 1};
};
struct CsysData {
    Vec3 origin{};
    Tag matrix = kNullTag;
    Matrix3 values{1, 0, 0, 0, 1, 0, 0, 0, 1};
};
struct ViewData {
    std::string name;
    Matrix3 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 origin{};
    double scale = 1;
};

// Datum planes and axes, and the smart directions and axes builders take.
struct DatumData {
    Vec3 point{};
    Vec3 direction{0, 0, 1}; // plane normal or axis direction
    Tag feature = kNullTag;
    Tag expression = kNullTag; // a direction or point that follows a vector or point expression
    Tag pointObject = kNullTag, directionObject = kNullTag; // what an axis was made of
};

// A sketch's constraint: perpendicular or midpoint between two geometries, or a dimension between
// two points (start 1, end 2 of a line) driven by an expression.
struct SketchConstraint {
    enum Kind : uint8_t { kPerpendicular, kMidpoint, kDimension } kind = kPerpendicular;
    Tag first = kNullTag, second = kNullTag;
    int firstPoint = 0, secondPoint = 0;
    Tag expression = kNullTag;
    Vec3 text{};
};

struct SketchData {
    std::string name;
    Vec3 origin{};
    Matrix3 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<Tag> curves;
    bool active = false;
    Tag feature = kNullTag;
    std::vector<SketchConstraint> constraints;
};

// A section: the curves it collects, from its rules.
struct SectionData {
    std::vector<Tag> curves;
    double distanceTolerance = 0.0254;
    double chainingTolerance = 0.02413;
    bool allowSelfIntersection = false;
    std::vector<Tag> features; // curve features taken whole that make no curves (an associative arc)
};

enum class ExprKind : uint8_t { kNumber, kInteger, kBoolean, kString, kPoint, kVector };
struct ExpressionData {
    std::string name;
    std::string rhs; // as written, comments included
    ExprKind kind = ExprKind::kNumber;
    std::string unit;    // of a number: "MilliMeter", "Inch", "Degrees", ... ("" none)
    std::string measure; // a number made as a measure ("Length", "Angle", "Mass"): what Type answers
    bool system = false;
    bool userLocked = false;
    // The last evaluation.
    double number = 0;
    std::string text;
    bool boolean = false;
    Vec3 vector{};
    bool error = false;
};

// What a feature builds, with the expressions that drive it.
struct FeatureRecipe {
    enum class Kind : uint8_t {
        kNone,     // bookkeeping only (groups, sets)
        kCylinder, // point, direction; diameter, height
        kCone,     // point, direction; base diameter, top diameter, height
        kSphere,   // point (centre); diameter
        kBlock,    // point (corner), frame x and y; three edge lengths
        kExtrude,  // section; direction; start, end; draft angle
        kRevolve,  // section; point and direction of the axis; start, end angle
        kImport,   // the body as read from a file
        kDatumPlane,
        kDatumAxis,
        kDatumCsys,
        kSketch,
        kArc,      // bookkeeping: point (centre), direction (normal); diameter, then start and end angle
        kTube,     // the arc's point and direction; arc diameter, outer diameter, then start and end angle
        kBlend,    // edges of the target (by index before the blend); radius
        kChamfer,  // edges of the target; first and second offset
        kRuled,    // section and section2, joined by straight lines
        kInstance, // a pattern's or instance set's copy: the first parent's tool moved by transform
    };
    Kind kind = Kind::kNone;
    Vec3 point{};
    Vec3 direction{0, 0, 1};
    Vec3 xDirection{1, 0, 0};
    Tag section = kNullTag;
    Tag section2 = kNullTag; // kRuled: the second section
    std::vector<int> edges;  // kBlend, kChamfer: the target's edges, numbered as before the feature
    geom::Matrix4 transform = geom::Identity4(); // kInstance: where the copy stands
    std::vector<Tag> expressions;                // the driving values, in the order the kind lists them
    // Point or vector expressions that point, direction and xDirection follow (null: the value
    // above stays); empty for a feature placed by fixed values.
    std::vector<Tag> placement;
    geom::Shape imported; // kImport: the shape, kept in the part file
    std::string importedFrom;
    // Where UF_MODL_move_feature put what the feature makes: its tool (or created body) is moved
    // by this transform after the recipe made it. Blends and chamfers follow their body.
    geom::Matrix4 moved = geom::Identity4();
    // Every expression the feature reads: its values and its placement.
    std::vector<Tag> Used() const;
};

// A symbolic thread (feature "SYMBOLIC_THREAD"): the record it was made from, and where it is
// drawn: circles of the major and minor diameter at the start and the end of its length on the
// cylindrical face.
struct SymbThreadData {
    Tag face = kNullTag, startFace = kNullTag;
    Vec3 axis{0, 0, 1};
    int includeInstances = 1, rotation = 1, lengthFlag = 0, tapered = 0, starts = 1;
    std::string length, form, method, callout, major, minor, tapped, pitch, angle;
    bool internal = false;
    Vec3 start{}; // the centre of the thread's start circle
    double drawnLength = 0, majorDiameter = 0, minorDiameter = 0;
};

// A user-defined feature. A definition ("UDF_DEF") names its parents (the objects its features
// build on) and its expressions, each with a prompt, and the features an instantiation copies; an
// instantiated UDF ("UDF") keeps the graphics file named and the new parents.
struct UdfData {
    std::vector<Tag> parents;
    std::vector<std::string> parentPrompts;
    std::vector<Tag> expressions;
    std::vector<std::string> expressionPrompts;
    std::vector<Tag> features;
    std::string cgm;
};

// NX's boolean signs of features.
enum Boolean : int { kBoolCreate = 0, kBoolUnite = 1, kBoolSubtract = 2, kBoolIntersect = 3, kBoolNone = 4 };

// Where each face or edge of a feature's result came from, as runs: a feature that cuts a hole
// into a body keeps most of the body's faces and edges in their order, so one record per face and
// edge, for every feature of a long history, would grow as the square of it. A run is a stretch
// of positions of one kind whose indices into the body before rise by one (new ones have none).
class OriginHistory {
public:
    OriginHistory() = default;
    OriginHistory(const std::vector<geom::Origin>& list) { *this = list; }
    OriginHistory& operator=(const std::vector<geom::Origin>& list) {
        clear();
        for (const geom::Origin& o : list)
            push_back(o);
        runs_.shrink_to_fit();
        return *this;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        runs_.clear();
        size_ = 0;
    }
    void assign(size_t count, const geom::Origin& o) {
        clear();
        for (size_t i = 0; i < count; ++i)
            push_back(o);
    }
    void push_back(const geom::Origin& o) {
        const int at = static_cast<int>(size_++);
        if (!runs_.empty()) {
            const Run& r = runs_.back();
            const int step = r.index < 0 ? 0 : 1;
            if (r.from == o.from && r.modified == o.modified && o.index == r.index + step * (at - r.first))
                return;
        }
        runs_.push_back({at, o.index, o.from, o.modified});
    }
    // The origin at position i (0 <= i < size()).
    geom::Origin operator[](size_t i) const {
        auto it = std::upper_bound(runs_.begin(), runs_.end(), static_cast<int>(i),
                                   [](int at, const Run& r) { return at < r.first; });
        const Run& r = *std::prev(it);
        geom::Origin o;
        o.from = r.from;
        o.modified = r.modified;
        o.index = r.index < 0 ? r.index : r.index + (static_cast<int>(i) - r.first);
        return o;
    }
    size_t Runs() const { return runs_.size(); }
    bool Any(geom::Origin::From from) const {
        return std::any_of(runs_.begin(), runs_.end(), [&](const Run& r) { return r.from == from; });
    }

private:
    struct Run {
        int first; // position of the run's first face or edge
        int index; // its index into the body before; the rest follow on
        geom::Origin::From from;
        bool modified;
    };
    std::vector<Run> runs_;
    size_t size_ = 0;
};

struct FeatureData {
    std::string type; // NX's type text: "CYLINDER", "EXTRUDE", "DATUM_PLANE", ...
    std::string name; // as given; the display name is type + "(" + time stamp + ")"
    int timestamp = 0;
    bool suppressed = false;
    bool browseable = true;
    bool internal = false;
    int boolean = kBoolNone;
    Tag target = kNullTag; // the body a boolean feature works on
    std::vector<Tag> parents;
    Tag body = kNullTag;      // the body it made or changed
    std::vector<Tag> members; // a group's features
    std::vector<std::string> errors, warnings;
    FeatureRecipe recipe;
    std::optional<SymbThreadData> thread;
    std::optional<UdfData> udf;
    // Where each face and edge of the result came from (target: the body before this feature).
    OriginHistory faceOrigins, edgeOrigins;
    // Evaluation: the body's shape after this feature; empty while not evaluated.
    geom::Shape shape;
    // The result of a feature that keeps it but is no longer its body's last, written out.
    geom::PackedShape packed;
    bool cached = false; // shape or packed holds the result (a part read from a file caches only the last)
    bool dirty = true;
    bool failed = false;
};

struct BodyData {
    geom::Shape shape;      // current: after the last unsuppressed feature
    std::vector<Tag> faces; // by face index of the shape; tags made on first request
    std::vector<Tag> edges;
    bool topologyTagged = false;
    std::optional<double> density; // kg/m³, when set on the body
    bool sheet = false;            // what the features make when the kernel is off
    Tag material = kNullTag;       // the linked physical material
};

// A physical material of a part: its name, the library it came from and its mass density.
struct MaterialData {
    std::string name;
    std::string library; // "" for NX's own list
    double density = 0;  // kg/m³
};

struct FaceEdgeData {
    Tag body = kNullTag;
    int index = -1;            // into the body's shape
    Tag prototype = kNullTag;  // an occurrence: the face or edge of the component's part
    Tag occurrence = kNullTag; // ... and the part occurrence it is seen through
};

struct ReferenceSetData {
    std::string name;
    std::vector<Tag> members;
    Vec3 origin{};
    Matrix3 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// A part occurrence: a part seen in an assembly, with the instance that placed it.
struct OccurrenceData {
    Tag prototype = kNullTag; // the part
    Tag parent = kNullTag;    // the parent part occurrence (none for a root)
    Tag instance = kNullTag;  // the instance in the parent's part
    std::vector<Tag> children;
    Matrix4 transform = geom::Identity4();    // absolute, NX's order
    bool overridden = false;                  // ownTransform comes from a position override
    Matrix4 ownTransform = geom::Identity4(); // relative to the parent: the instance's or the override's
    std::map<Tag, Tag> objects;               // prototype face, edge or body -> its occurrence here
};

// An instance of a part in a parent part: what a component is made of.
struct InstanceData {
    Tag parentPart = kNullTag;
    std::string childPath; // the child part's file (or name when unsaved)
    Tag childPart = kNullTag;
    std::string name;
    std::string referenceSet;
    Vec3 origin{};
    Matrix3 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool suppressed = false;
    int layer = -1;
    // The part occurrences made of the instance in every tree, so that a move re-places them
    // without a scan of the model; entries of deleted occurrences stay and are passed over.
    std::vector<Tag> occurrences;
};

// A drafting note keeps the lettering the drafting preferences gave it when it was made: the
// character height (real 44), the width factor (real 45), the angle in degrees (real 3) and the
// alignment position 1 to 9 about its origin (integer 30).
struct NoteData {
    std::vector<std::string> lines;
    Vec3 origin{};
    Tag drawing = kNullTag;
    double height = 0, widthFactor = 0, angle = 0;
    int alignment = 0;
};

// Product manufacturing information: a PMI dimension (kTypeDimension) or coordinate note
// (kTypeDraftingEntity, kSubCoordinateNote), recorded as the annotation builders set it up. Kept
// in the session only: part files do not carry PMI.
struct AnnotationData {
    // "vertical", "horizontal", "parallel", "radius", "angular" or "coordinate note".
    std::string kind;
    std::vector<Tag> objects;                  // the associated objects: reference points, the note's face
    std::vector<Vec3> points;                  // their positions
    std::vector<Tag> views;                    // the views the annotation is shown in
    Vec3 origin{};                             // the annotation origin (the text position)
    Vec3 namePosition{};                       // where its name is shown
    Matrix3 matrix{1, 0, 0, 0, 1, 0, 0, 0, 1}; // the plane of the dimension's view
    std::vector<std::string> beforeText;       // appended before the measured value
    int alignment = 0;                         // the lettering's alignment position, 1 to 9
    int radiusType = 0;
    // A coordinate note: its texts, origin settings and leader.
    std::string title, category, identifier, revision, suffix;
    bool label = false, inferRelative = false;
    int anchor = 0, planeMethod = 0;
    double stubSize = 0;
    int stubSide = 0, arrowhead = 0, verticalAttachment = 0;
    Vec3 leaderPoint{};
    Tag trackingPoint = kNullTag;
};

struct GroupData {
    std::vector<Tag> members;
};

// A routing characteristic of a port: a real, integer or text value under a title.
struct Characteristic {
    std::string title;
    int type = kAttrString; // kAttrReal, kAttrInteger or kAttrString
    std::string text;
    int64_t integer = 0;
    double real = 0;
};

// A routing port (with the feature that holds it) or an anchor (position only).
struct RoutingData {
    Vec3 point{};
    Vec3 direction{0, 0, 1};
    int flow = 0; // 0 either, 1 in, 2 out, 3 other
    Tag feature = kNullTag;
    std::vector<Characteristic> characteristics;
};

// The kinds of mechatronics record (subtypes of kTypeMechatronics).
enum McdKind : int {
    kMcdRigidBody = 1,
    kMcdProxyObject,
    kMcdFixedJoint,
    kMcdHingeJoint,
    kMcdSlidingJoint,
    kMcdCylindricalJoint,
    kMcdPositionControl,
    kMcdGraphControl,
    kMcdMotionProfile,
    kMcdSignalAdapter,
    kMcdAdapterSignal,
    kMcdGanttOperation,
    kMcdFolder,
    kMcdCollisionBody,
    kMcdTransportSurface,
    kMcdCollisionSensor,
    kMcdDistanceSensor,
};

// A mechatronics record as its builder committed it: every setting as text in the order set (a
// setting set again keeps its place), the objects it refers to by role, and, for a profile, its
// elements. Records live in the session, as assembly constraints do: part files do not carry them.
struct McdData {
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::pair<std::string, std::vector<Tag>>> links;
    std::vector<std::vector<double>> elements; // of a motion profile: master, slave, slopes
};

// A faceted model of a solid (UF_FACET): its triangles, taken when it was made.
struct FacetData {
    Tag solid = kNullTag; // none once disassociated
    std::vector<std::array<Vec3, 3>> triangles;
    std::vector<std::array<Vec3, 3>> normals;
    std::vector<int> faceOf; // the solid's face index of each triangle
    int maxVerts = 3;        // 4 once a facet of four vertices was added (kept as two triangles)
    bool faceTags = false;   // faceOf was stored: face ids can be asked
};

struct DrawingData {
    std::string name;
    int size = 0;
    double height = 0, length = 0;
    double scale = 1;
    int units = 1;
    int projection = 1;
};

// A payload kept out of the object: the few large kinds (parts, features, occurrences,
// annotations) would otherwise size every object of the session, an expression of a few hundred
// bytes included. A copy copies the value; a moved-from box is empty and only assigned to again.
template <class T> class Boxed {
public:
    Boxed() : value_(std::make_unique<T>()) {}
    Boxed(const T& value) : value_(std::make_unique<T>(value)) {}       // NOLINT: converts as T does
    Boxed(T&& value) : value_(std::make_unique<T>(std::move(value))) {} // NOLINT
    Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }

private:
    std::unique_ptr<T> value_;
};

template <class T> struct StoredKind { using type = T; };
template <> struct StoredKind<PartData> { using type = Boxed<PartData>; };
template <> struct StoredKind<FeatureData> { using type = Boxed<FeatureData>; };
template <> struct StoredKind<OccurrenceData> { using type = Boxed<OccurrenceData>; };
template <> struct StoredKind<AnnotationData> { using type = Boxed<AnnotationData>; };
// How a payload kind is held in an object.
template <class T> using Stored = typename StoredKind<T>::type;

template <class T> T& Unboxed(T& value) {
    return value;
}
template <class T> T& Unboxed(Boxed<T>& value) {
    return *value;
}
template <class T> const T& Unboxed(const Boxed<T>& value) {
    return *value;
}

using Payload =
    std::variant<std::monostate, Stored<PartData>, Stored<FeatureData>, BodyData, FaceEdgeData, CurveData,
                 MatrixData, CsysData, ViewData, DatumData, SketchData, SectionData, ExpressionData,
                 ReferenceSetData, Stored<OccurrenceData>, InstanceData, NoteData, GroupData, DrawingData,
                 LayerCategory, FacetData, MaterialData, RoutingData, Stored<AnnotationData>, McdData>;

// Calls f with the payload's value as its kind (boxed kinds unboxed).
template <class P, class F> decltype(auto) VisitPayload(P& payload, F&& f) {
    return std::visit([&](auto& stored) -> decltype(auto) { return f(Unboxed(stored)); }, payload);
}

struct Object {
    Tag tag = kNullTag;
    int type = 0;
    int subtype = 0;
    Tag part = kNullTag; // the owning part (itself for a part)
    bool alive = true;
    std::string name;
    Display display;
    bool displayable = false;
    int highlight = 0; // highlight requests not yet taken back; shown highlighted above 0
    std::vector<Attribute> attributes;
    Payload data;

    template <class T> T& As() { return Unboxed(std::get<Stored<T>>(data)); }
    template <class T> const T& As() const { return Unboxed(std::get<Stored<T>>(data)); }
    template <class T> bool Is() const { return std::holds_alternative<Stored<T>>(data); }
};

// ---- the model -------------------------------------------------------------------------------

class Model {
public:
    // The object of a tag, alive or not; null for a tag that names nothing.
    const Object* Find(Tag tag) const {
        if (tag < kFirstTag || tag - kFirstTag >= size_) return nullptr;
        const size_t index = tag - kFirstTag;
        return (*objects_[index / kChunk])[index % kChunk].get();
    }
    const Object* Alive(Tag tag) const {
        const Object* o = Find(tag);
        return o && o->alive ? o : nullptr;
    }
    // The object for a change: copied first when an undo mark shares it. The owning part is
    // marked modified unless quiet.
    Object& Edit(Tag tag, bool quiet = false);
    // A new object of the part (none for a part itself), alive and, unless it is derived from
    // others (faces, edges, occurrences of objects), a member of the part.
    Object& Create(int type, int subtype, Tag part, Payload data, bool displayable = false,
                   bool member = true);
    // Marks the object and what only it holds as deleted; it stays a member of its part.
    void Delete(Tag tag);

    Tag next() const { return static_cast<Tag>(kFirstTag + size_); }
    size_t size() const { return size_; }
    // Visits every object slot in tag order (nulls skipped).
    template <class F> void ForEach(F&& f) const {
        for (size_t i = 0; i < size_; ++i)
            if (const auto& o = (*objects_[i / kChunk])[i % kChunk]) f(*o);
    }

    // Loaded parts in load order; display, work part and work occurrence.
    std::vector<Tag> parts;
    Tag display = kNullTag;
    Tag work = kNullTag;
    Tag workOccurrence = kNullTag;

    static constexpr Tag kFirstTag = 1001;

    // Tags are never handed out twice, also across undo: the counter lives outside the copies.
    static Tag& Counter();

    // The part's members of one type (alive or not), in creation order. Kept in step with the
    // part's list, which only grows: an index that no longer starts that list is built anew.
    const std::vector<Tag>& MembersOfType(Tag part, int type) const;
    // The part's expressions (alive or not) of a name, and those whose right-hand side names it,
    // kept in step the same way; EditExpression reports a right-hand side it replaced.
    const std::vector<Tag>& ExpressionsNamed(Tag part, const std::string& name) const;
    const std::vector<Tag>& ExpressionsUsing(Tag part, const std::string& name) const;
    void RightSideReplaced(Tag expression, const std::string& before) const;

    // Indexes kept in step through the change log (see below). The part's live expressions whose
    // last evaluation failed, by tag.
    std::vector<Tag> ExpressionsInError(Tag part) const;
    // The part's features whose recipe names the expression, by tag.
    std::vector<Tag> FeaturesUsing(Tag part, Tag expression) const;
    // The part's live sketches that are active, by tag.
    std::vector<Tag> ActiveSketches(Tag part) const;
    // The first live member of the type after `after` (by tag, which is creation order) whose
    // name is the name; kNullTag when there is none.
    Tag NextNamed(Tag part, int type, const std::string& name, Tag after) const;
    // The live members of the type whose datum or sketch record names the feature, by tag.
    std::vector<Tag> ObjectsOfFeature(Tag part, int type, Tag feature) const;
    // A body whose history was evaluated without the kernel, from its first feature on, leaves
    // every feature clean and without a result (no shape, origins, errors or failure). SettleBody
    // records that moment; ChangedSinceSettled hands the features changed since then (repeats
    // possible) and answers false when there is no such moment or the log no longer reaches back.
    void SettleBody(Tag body) const;
    void UnsettleBody(Tag body) const;
    bool ChangedSinceSettled(Tag body, std::vector<Tag>* changed) const;

private:
    // The slots in chunks shared with the undo copies: a mark copies one pointer per chunk, and
    // a change copies the chunk it falls in first.
    static constexpr size_t kChunk = 128;
    using Chunk = std::array<std::shared_ptr<Object>, kChunk>;
    std::shared_ptr<Object>& Slot(size_t index);
    std::vector<std::shared_ptr<Chunk>> objects_;
    size_t size_ = 0;
    struct TypeIndex {
        size_t covered = 0;
        Tag first = kNullTag, last = kNullTag;
        std::unordered_map<int, std::vector<Tag>> byType;
        size_t expressionsCovered = 0;
        std::unordered_map<std::string, std::vector<Tag>> named, users;
    };
    TypeIndex& ExpressionIndex(Tag part) const;
    // Every object made or handed out for a change, in order: what the indexes above catch up
    // from when they are read, so after the change. Entry i has the number dropped + i; the
    // oldest half goes when the log is full, and an index that has not read that far is built
    // again from the part's members.
    struct ChangeLog {
        std::vector<Tag> tags;
        uint64_t dropped = 0;
        uint64_t read = 0; // the most any index has caught up to
        uint64_t end() const { return dropped + tags.size(); }
    };
    // What one object was last seen as, so that a change is taken out before it is put in.
    struct Seen {
        int type = 0;
        std::string name;
        Tag feature = kNullTag;       // of a datum or sketch record
        std::vector<Tag> expressions; // of a feature's recipe
        bool alive = false, failed = false, active = false;
    };
    // Members come in through the part's list (as in TypeIndex), changes through the log; objects
    // that are no members (faces, edges, occurrences) are never indexed.
    struct ChangeIndex {
        uint64_t seen = 0;
        size_t covered = 0;
        Tag first = kNullTag, last = kNullTag;
        std::unordered_map<Tag, Seen> objects;
        std::unordered_map<Tag, std::set<Tag>> users; // expression -> live features naming it
        std::set<Tag> failed, active;
        std::map<std::pair<int, std::string>, std::set<Tag>> named; // live members
        std::map<std::pair<int, Tag>, std::set<Tag>> ofFeature;     // live members by feature
    };
    void NoteChange(Tag tag) const;
    ChangeIndex& Changes(Tag part) const;
    void Learn(ChangeIndex& index, Tag part, Tag tag) const;
    // Undo copies are many and rarely read: a copy starts without an index.
    struct IndexCache {
        std::unordered_map<Tag, TypeIndex> parts;
        ChangeLog log;
        std::unordered_map<Tag, ChangeIndex> changes; // by part
        std::unordered_map<Tag, uint64_t> settled;    // body -> log number of its settling
        IndexCache() = default;
        IndexCache(const IndexCache&) {}
        IndexCache& operator=(const IndexCache&) {
            parts.clear();
            log = {};
            changes.clear();
            settled.clear();
            return *this;
        }
    };
    mutable IndexCache index_;
};

} // namespace nxopen::model
