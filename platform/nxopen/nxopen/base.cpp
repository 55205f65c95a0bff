// NXOpen's base objects over the session's objects.
#include "platform/nxopen/nxopen/base.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <functional>

namespace NXOpen {

using namespace nxopen::model;

// Pairs the code with the text FailMessage has for it, so that code holding only a return code can
// throw a complete exception.
NXException NXException::Create(int code) {
    return NXException(code, nxopen::core::FailMessage(code));
}

// Any non-zero result of Check becomes the exception. The test goes by tag, because this wrapper
// object outlives the model object it stands for.
void TaggedObject::CheckAlive() const {
    if (int rc = nxopen::model::Check(tag_)) throw NXException::Create(rc);
}

TaggedObject* TaggedObjectManager::GetTaggedObject(tag_t tag) {
    return nxopen::cxx::Wrap(tag);
}

} // namespace NXOpen

namespace NXOpen {

namespace {

namespace core = nxopen::core;
using nxopen::cxx::Throw;

// The check must come before Get, so that a dead tag ends in an NX exception and not in a lookup
// of something that is gone. The methods below that call Live need no check of their own before
// they use Get or Edit.
const Object& Live(tag_t t) {
    Throw(nxopen::model::Check(t));
    return Get(t);
}

// Turns the model's attribute into the API's structure. The type is cast number for number, so the
// model's attribute type constants must keep the same values as NXObject::AttributeType.
NXObject::AttributeInformation Info(const Attribute& a) {
    NXObject::AttributeInformation i;
    i.Type = static_cast<NXObject::AttributeType>(a.type);
    i.Category = a.category;
    i.Title = a.title;
    i.IntegerValue = static_cast<int>(a.integer);
    i.RealValue = a.real;
    i.BooleanValue = a.boolean;
    i.TimeValue = std::to_string(a.time);
    i.Unit = a.unit;
    i.Expression = a.expression;
    i.Locked = a.locked;
    i.OwnedBySystem = a.ownedBySystem;
    // A negative index marks a plain attribute, zero or more an array element: index 0 gives Array
    // true and element 0, index -1 gives Array false and element -1.
    i.Array = a.index >= 0;
    i.ArrayElementIndex = a.index;
    // StringValue is filled for non-text types too, so a caller can show a value without looking
    // at its type. A type not listed here leaves it empty.
    switch (a.type) {
    case kAttrString:
    case kAttrReference:
        i.StringValue = a.text;
        break;
    case kAttrInteger:
        i.StringValue = std::to_string(a.integer);
        break;
    case kAttrReal: {
        char buf[40];
        // Fifteen significant digits keep 0.1 as "0.1" and print 2.0 as "2". Sign, point, digits
        // and exponent together stay well below the 40 characters of the buffer.
        std::snprintf(buf, sizeof buf, "%.15g", a.real);
        i.StringValue = buf;
        break;
    }
    case kAttrBoolean:
        i.StringValue = a.boolean ? "True" : "False";
        break;
    case kAttrTime:
        i.StringValue = i.TimeValue;
        break;
    default:
        break;
    }
    return i;
}

// Finds the attribute or throws kErrNotFound, so callers can read a field of the result directly.
// The result is a copy that went through ValueOf together with its owner, not a reference into the
// object's attribute list.
Attribute Need(tag_t t, const NXString& title, int type, int index) {
    const Attribute* a = FindAttribute(Live(t), title.str(), type, index);
    if (!a) Throw(core::kErrNotFound);
    return ValueOf(Get(t), *a);
}

// Common path of the attribute setters: builds a complete attribute on the side, lets fill write
// the value, and hands it to SetAttribute, whose return code is thrown when it fails.
void Set(tag_t t, const NXString& title, int index, int type, const std::function<void(Attribute&)>& fill) {
    Live(t);
    Attribute a;
    // The search takes any type, so setting a text on a title that held an integer still starts
    // from the old entry and keeps fields such as category and unit.
    if (const Attribute* old = FindAttribute(Get(t), title.str(), kAttrAny, index)) {
        // Only an entry with exactly this index serves as the start; one found at another index
        // would pass its own fields on to this element.
        if (old->index == index) a = *old;
    }
    a.title = title.str();
    a.index = index;
    a.type = type;
    fill(a);
    Throw(SetAttribute(t, a));
}

} // namespace

NXString NXObject::Name() const {
    return Live(Tag()).name;
}

void NXObject::SetName(const NXString& name) {
    NX_ENTER_CXX("NXObject::SetName", Tag(), name.str());
    // Checked before the name, so a deleted object reports its own error even when the name is bad
    // as well.
    Live(Tag());
    std::string stored;
    if (!ValidName(name.str(), &stored)) Throw(core::kErrBadArgument);
    // What is stored is the form ValidName returned, not the caller's text. Edit is reached only
    // after the name was accepted, so a refused name leaves the object unchanged.
    M().Edit(Tag()).name = stored;
}

namespace {

std::string McdJournalPrefix(int kind) {
    // Indexed by the object's subtype, so the order must follow the kMcd constants, with
    // kMcdDistanceSensor as the last. The empty entry fills place 0: kind 1 gives "RigidBody",
    // kind 4 "HingeJoint".
    static const char* const kPrefixes[] = {"",
                                            "RigidBody",
                                            "ProxyObject",
                                            "FixedJoint",
                                            "HingeJoint",
                                            "SlidingJoint",
                                            "CylindricalJoint",
                                            "PositionControl",
                                            "GraphControl",
                                            "MotionProfile",
                                            "SignalAdapter",
                                            "AdapterSignal",
                                            "GanttOperation",
                                            "PMNavFolderObject",
                                            "CollisionBody",
                                            "TransportSurface",
                                            "CollisionSensor",
                                            "DistanceSensor"};
    // The bounds keep the index inside the table; zero, negative and larger kinds get the general
    // prefix. A constant added after kMcdDistanceSensor needs both a table entry and a new upper
    // bound here.
    return kind > 0 && kind <= kMcdDistanceSensor ? kPrefixes[kind] : "Mechatronics";
}

} // namespace

// The first matching kind decides, and the object's name comes late: a feature of type "BLEND"
// with timestamp 7 is "BLEND(7)" even when it has a name. An unnamed object of no special kind
// falls back to its tag, such as "HANDLE R-1234".
NXString NXObject::JournalIdentifier() const {
    const Object& o = Live(Tag());
    if (o.Is<FeatureData>()) {
        std::string type = o.As<FeatureData>().type;
        return type + "(" + std::to_string(o.As<FeatureData>().timestamp) + ")";
    }
    if (o.Is<PartData>()) return o.As<PartData>().name;
    if (o.Is<McdData>()) return McdJournalPrefix(o.subtype) + "[" + o.name + "]";
    // An occurrence without a parent has no siblings to count, so it goes on to the name or handle
    // form below.
    if (o.Is<OccurrenceData>() && o.As<OccurrenceData>().parent != kNullTag) {
        // "COMPONENT <part name> <n>": n counts the siblings that show the same part.
        const OccurrenceData& c = o.As<OccurrenceData>();
        // With no live prototype the component's own name stands in for the part name. The loop
        // makes the same substitution for siblings, so both sides are compared alike.
        const std::string part = M().Alive(c.prototype) ? Get(c.prototype).As<PartData>().name : o.name;
        int n = 0;
        for (tag_t sibling : Get(c.parent).As<OccurrenceData>().children) {
            const Object* s = M().Alive(sibling);
            if (!s || !s->Is<OccurrenceData>()) continue;
            const tag_t prototype = s->As<OccurrenceData>().prototype;
            if ((M().Alive(prototype) ? Get(prototype).As<PartData>().name : s->name) == part) ++n;
            // Stops after counting the component itself, so numbers start at 1. For children
            // showing A, B, A the identifiers end in "A 1", "B 1" and "A 2". The number is worked
            // out on each call, so it drops when an earlier A goes away.
            if (sibling == o.tag) break;
        }
        return "COMPONENT " + part + " " + std::to_string(n);
    }
    if (!o.name.empty()) return o.name;
    return "HANDLE R-" + std::to_string(o.tag);
}

BasePart* NXObject::OwningPart() const {
    const Object& o = Live(Tag());
    // The cast gives null when the wrapped object is not a part.
    return dynamic_cast<BasePart*>(nxopen::cxx::Wrap(o.part));
}

// A missing attribute gives false, but a deleted object still throws.
bool NXObject::HasUserAttribute(const NXString& title, AttributeType type, int index) const {
    return FindAttribute(Live(Tag()), title.str(), type, index) != nullptr;
}

// The type is part of the lookup in this and the next three getters; an attribute that is not
// found throws and never yields a default value.
NXString NXObject::GetStringUserAttribute(const NXString& title, int index) const {
    return Need(Tag(), title, kAttrString, index).text;
}
int NXObject::GetIntegerUserAttribute(const NXString& title, int index) const {
    return static_cast<int>(Need(Tag(), title, kAttrInteger, index).integer);
}
double NXObject::GetRealUserAttribute(const NXString& title, int index) const {
    return Need(Tag(), title, kAttrReal, index).real;
}
bool NXObject::GetBooleanUserAttribute(const NXString& title, int index) const {
    return Need(Tag(), title, kAttrBoolean, index).boolean;
}

NXObject::AttributeInformation NXObject::GetUserAttribute(const NXString& title, AttributeType type,
                                                          int index) const {
    NX_ENTER_CXX("NXObject::GetUserAttribute", Tag(), title.str(), static_cast<int>(type), index);
    return Info(Need(Tag(), title, type, index));
}

std::vector<NXObject::AttributeInformation> NXObject::GetUserAttributes() const {
    std::vector<AttributeInformation> out;
    const Object& o = Live(Tag());
    // Uses ValueOf just as Need does, so the list and the single getters report the same value for
    // an attribute.
    for (const Attribute& a : o.attributes)
        out.push_back(Info(ValueOf(o, a)));
    return out;
}

// Each setter passes Set a function that writes only the value field of its own type; title, index
// and type are filled in by Set.
void NXObject::SetUserAttribute(const NXString& title, int index, const NXString& value, int) {
    NX_ENTER_CXX("NXObject::SetUserAttribute", Tag(), title.str(), index, value.str());
    Set(Tag(), title, index, kAttrString, [&](Attribute& a) { a.text = value.str(); });
}
void NXObject::SetUserAttribute(const NXString& title, int index, int value, int) {
    NX_ENTER_CXX("NXObject::SetUserAttribute", Tag(), title.str(), index, value);
    Set(Tag(), title, index, kAttrInteger, [&](Attribute& a) { a.integer = value; });
}
void NXObject::SetUserAttribute(const NXString& title, int index, double value, int) {
    NX_ENTER_CXX("NXObject::SetUserAttribute", Tag(), title.str(), index, value);
    Set(Tag(), title, index, kAttrReal, [&](Attribute& a) { a.real = value; });
}
void NXObject::SetBooleanUserAttribute(const NXString& title, int index, bool value, int) {
    NX_ENTER_CXX("NXObject::SetBooleanUserAttribute", Tag(), title.str(), index, value);
    Set(Tag(), title, index, kAttrBoolean, [&](Attribute& a) { a.boolean = value; });
}

void NXObject::DeleteUserAttribute(AttributeType type, const NXString& title, bool deleteEntireArray, int) {
    NX_ENTER_CXX("NXObject::DeleteUserAttribute", Tag(), static_cast<int>(type), title.str());
    Throw(DeleteAttribute(Tag(), title.str(), type, -1, deleteEntireArray));
}

// A negative index locks or unlocks every entry with the title, index 2 only that element. When
// nothing matches, the call returns without an error.
void NXObject::SetAttributeLocked(const NXString& title, int index, bool locked) {
    Live(Tag());
    Object& o = M().Edit(Tag());
    for (Attribute& a : o.attributes)
        if (a.title == title.str() && (index < 0 || a.index == index)) a.locked = locked;
}

// ---- displayable objects -----------------------------------------------------------------------

namespace {
// Access for the methods that change the display: refuses objects that are not displayable before
// Edit is called on them.
Object& Displayed(tag_t t) {
    Throw(nxopen::model::Check(t));
    if (!Get(t).displayable) Throw(core::kErrWrongType);
    return M().Edit(t);
}
// Reading asks only that the object is alive, so Layer, Color and IsBlanked do not throw for one
// that is not displayable.
const Object& DisplayedRead(tag_t t) {
    Throw(nxopen::model::Check(t));
    return Get(t);
}
} // namespace

int DisplayableObject::Layer() const {
    return DisplayedRead(Tag()).display.layer;
}
void DisplayableObject::SetLayer(int layer) {
    NX_ENTER_CXX("DisplayableObject::SetLayer", Tag(), layer);
    // Layers 1 to kLayerCount are accepted, both ends included. The range is tested before the
    // object, so a bad layer on a deleted object reports a bad argument.
    if (layer < 1 || layer > kLayerCount) Throw(core::kErrBadArgument);
    Displayed(Tag()).display.layer = layer;
}
int DisplayableObject::Color() const {
    return DisplayedRead(Tag()).display.color;
}
void DisplayableObject::SetColor(int color) {
    NX_ENTER_CXX("DisplayableObject::SetColor", Tag(), color);
    // Colors run from 1 to 216; 0 and 217 are refused.
    if (color < 1 || color > 216) Throw(core::kErrBadArgument);
    Displayed(Tag()).display.color = color;
}
bool DisplayableObject::IsBlanked() const {
    return DisplayedRead(Tag()).display.blank != 0;
}
void DisplayableObject::Blank() {
    NX_ENTER_CXX("DisplayableObject::Blank", Tag());
    Displayed(Tag()).display.blank = 1;
}
void DisplayableObject::Unblank() {
    NX_ENTER_CXX("DisplayableObject::Unblank", Tag());
    Displayed(Tag()).display.blank = 0;
}
void DisplayableObject::Highlight() {
    Throw(nxopen::model::Check(Tag()));
    // Highlighting is counted, not switched: after two calls it takes two calls of Unhighlight to
    // get back to zero.
    ++M().Edit(Tag(), true).highlight;
}
void DisplayableObject::Unhighlight() {
    Throw(nxopen::model::Check(Tag()));
    int& count = M().Edit(Tag(), true).highlight;
    // Stops at zero, so a surplus Unhighlight does not swallow a later Highlight.
    if (count > 0) --count;
}
void DisplayableObject::RedisplayObject() {
    Throw(nxopen::model::Check(Tag()));
}
void DisplayableObject::SetNameLocation(const Point3d& location) {
    // Runs for every kind of object, so a deleted one throws even where the location would be
    // ignored. It also lets the result of Alive be used below without a null test.
    Throw(nxopen::model::Check(Tag()));
    // Only annotations keep where their name is shown.
    if (M().Alive(Tag())->Is<AnnotationData>())
        M().Edit(Tag()).As<AnnotationData>().namePosition = {location.X, location.Y, location.Z};
}

} // namespace NXOpen
