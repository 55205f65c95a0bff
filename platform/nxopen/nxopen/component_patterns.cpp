// Component patterns of an assembly.
#include "platform/nxopen/nxopen/component_patterns.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/patterns.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <map>
#include <optional>

namespace NXOpen::Assemblies {

using namespace nxopen::model;
using nxopen::cxx::Throw;

namespace {

// The master and members are kept as tags, not pointers, so a component deleted later can be
// recognised and left out when the pattern is read.
struct PatternS {
    tag_t master = 0;
    std::vector<tag_t> members;
};

// The map lives on the heap and is not destroyed at exit. The static flag registers the reset hook
// once, on the first call, and a session reset then empties the map. Deleting a pattern object
// does not remove its entry here, so readers that walk the map test whether the tag is alive.
std::map<tag_t, PatternS>& Patterns() {
    static auto* patterns = new std::map<tag_t, PatternS>;
    static const bool hooked = (nxopen::core::AddResetHook([] { Patterns().clear(); }), true);
    (void)hooked;
    return *patterns;
}

// Tags that are no longer alive or are not components drop out, so the result can be shorter than
// the input; the order of the rest is kept.
std::vector<Component*> Components(const std::vector<tag_t>& tags) {
    std::vector<Component*> out;
    for (tag_t t : tags)
        if (M().Alive(t))
            if (auto* c = nxopen::cxx::As<Component>(t)) out.push_back(c);
    return out;
}

} // namespace

// Throws when the tag has no pattern entry, but gives null when the entry is there and its master
// component is gone.
Component* ComponentPattern::Master() {
    NX_ENTER_CXX("ComponentPattern::Master", Tag());
    const auto found = Patterns().find(Tag());
    if (found == Patterns().end()) Throw(nxopen::core::kErrWrongType);
    const std::vector<Component*> master = Components({found->second.master});
    return master.empty() ? nullptr : master.front();
}

std::vector<Component*> ComponentPattern::GetMembers() {
    NX_ENTER_CXX("ComponentPattern::GetMembers", Tag());
    const auto found = Patterns().find(Tag());
    if (found == Patterns().end()) Throw(nxopen::core::kErrWrongType);
    return Components(found->second.members);
}

void ComponentPattern::LoadRelatedGeometry() {
    NX_ENTER_CXX("ComponentPattern::LoadRelatedGeometry", Tag());
    // Both tests are needed: an entry can outlive its object, and a live object of another kind
    // has no entry.
    if (!M().Alive(Tag()) || Patterns().find(Tag()) == Patterns().end()) Throw(nxopen::core::kErrWrongType);
}

std::vector<ComponentPattern*> ComponentAssembly::ComponentPatterns() {
    Throw(nxopen::model::Check(part_, kTypePart));
    std::vector<ComponentPattern*> out;
    // The map covers the whole session, so patterns are filtered by their part. They come out in
    // ascending order of tag.
    for (const auto& [tag, data] : Patterns())
        if (const Object* o = M().Alive(tag); o && o->part == part_)
            if (auto* object = nxopen::cxx::As<ComponentPattern>(tag)) out.push_back(object);
    return out;
}

// Either output may be null and is then skipped; the others are cleared first, so no earlier
// content survives. The single pattern is the one with the lowest tag that has this component as
// its master, while the list takes those that have it as a member. A master is not listed as a
// member of its own pattern unless its tag is also among the members.
void Component::FindComponentPatterns(ComponentPattern** pattern, std::vector<ComponentPattern*>* patterns) {
    NX_ENTER_CXX("Component::FindComponentPatterns", Tag());
    Throw(nxopen::model::Check(Tag(), kTypeComponent));
    if (pattern) *pattern = nullptr;
    if (patterns) patterns->clear();
    for (const auto& [tag, data] : Patterns()) {
        if (!M().Alive(tag)) continue;
        auto* object = nxopen::cxx::As<ComponentPattern>(tag);
        if (!object) continue;
        if (data.master == Tag() && pattern && !*pattern) *pattern = object;
        if (patterns && std::find(data.members.begin(), data.members.end(), Tag()) != data.members.end())
            patterns->push_back(object);
    }
}

namespace {

bool IsSet(const FeatureData& f) {
    return f.type == "LINEAR_ISET" || f.type == "CIRCULAR_ISET" || f.type == "PATTERN_FEATURE";
}

// The instance list of the set or pattern feature holding one of the features: the original
// first, then the copies, each with its transform from the original (part coordinates).
std::optional<std::vector<Matrix4>> InstancesHolding(tag_t part, const std::vector<tag_t>& features) {
    // The order of the given features decides first, then the part's feature order: the first set
    // that holds a feature ends the search.
    for (tag_t owner : features)
        for (tag_t t : Get(part).As<PartData>().features) {
            const Object* o = M().Alive(t);
            if (!o || !IsSet(o->As<FeatureData>())) continue;
            const FeatureData& set = o->As<FeatureData>();
            std::vector<tag_t> list;
            // A pattern feature keeps its original as the first parent, outside its members, so it
            // is put in front to make position 0 the original. The list of an instance set is its
            // members as they stand.
            if (set.type == "PATTERN_FEATURE" && !set.parents.empty()) list.push_back(set.parents.front());
            list.insert(list.end(), set.members.begin(), set.members.end());
            // A feature also counts as held when it is any parent of the set, even if it is not in
            // the list itself.
            if (std::find(list.begin(), list.end(), owner) == list.end() &&
                std::find(set.parents.begin(), set.parents.end(), owner) == set.parents.end())
                continue;
            std::vector<Matrix4> out;
            for (tag_t member : list) {
                const Object* m = M().Alive(member);
                // Dead members are left out, so positions count the live instances only.
                if (!m) continue;
                const FeatureData& f = m->As<FeatureData>();
                // A member that is not an instance copy has the identity, as it stands where the
                // original does.
                out.push_back(f.recipe.kind == FeatureRecipe::Kind::kInstance ? f.recipe.transform
                                                                              : nxopen::geom::Identity4());
            }
            return out;
        }
    return std::nullopt;
}

// The inverse of a rigid transform [R | t]: [Rᵀ | −Rᵀt].
Matrix4 Inverse(const Matrix4& m) {
    Matrix4 out = nxopen::geom::Identity4();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i * 4 + j] = m[j * 4 + i];
    // Reads the transposed rotation from out, so it must follow the loop above.
    for (int i = 0; i < 3; ++i)
        out[i * 4 + 3] = -(out[i * 4] * m[3] + out[i * 4 + 1] * m[7] + out[i * 4 + 2] * m[11]);
    return out;
}

} // namespace

ComponentPatternBuilder* ComponentAssembly::CreateComponentPatternBuilder(ComponentPattern* existing) {
    NX_ENTER_CXX("ComponentAssembly::CreateComponentPatternBuilder", part_, existing ? existing->Tag() : 0);
    Throw(nxopen::model::Check(part_, kTypePart));
    // Builders make new patterns only; passing an existing one to edit is refused.
    if (existing) Throw(nxopen::core::kErrBadArgument);
    return nxopen::cxx::Keep(new ComponentPatternBuilder(part_));
}

ComponentPatternBuilder::ComponentPatternBuilder(tag_t part)
    : part_(part), definition_(std::make_unique<GeometricUtilities::PatternDefinition>(part)) {}
ComponentPatternBuilder::~ComponentPatternBuilder() = default;

// Checks the components and the referenced face or edge, finds the instance list behind it, places
// the copies and records the pattern last. Components are added one at a time during the loop, so
// all tests of the input stand before it.
NXObject* ComponentPatternBuilder::Commit() {
    NX_ENTER_CXX("ComponentPatternBuilder::Commit", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    using GeometricUtilities::PatternDefinition;
    const std::vector<Component*> masters = components_.GetArray();
    if (masters.empty()) throw NXException(nxopen::core::kErrBadArgument, "No component to pattern");
    for (Component* c : masters)
        Throw(nxopen::model::Check(c ? c->Tag() : 0, kTypeComponent));
    if (definition_->PatternType() != PatternDefinition::PatternEnumReference)
        throw NXException(nxopen::core::kErrBadArgument,
                          "The session makes reference component patterns only");
    GeometricUtilities::ReferencePattern* reference = definition_->ReferenceDefinition();
    NXObject* referenced = reference->ReferencedPattern()->Value();
    if (!referenced) throw NXException(nxopen::core::kErrBadArgument, "The reference pattern has no object");
    tag_t object = referenced->Tag();
    Throw(nxopen::model::Check(object, kTypeSolid));
    if (Get(object).subtype != kSubFace && Get(object).subtype != kSubEdge)
        throw NXException(nxopen::core::kErrWrongType, "The reference pattern takes a face or an edge");
    // An object seen through a component: its pattern is its part's, moved into the assembly.
    Matrix4 into = nxopen::geom::Identity4();
    // The occurrence's transform is kept before the object is replaced by its prototype. From here
    // on the object belongs to the part that owns the pattern features, which is where the
    // instance list is searched.
    if (Get(object).Is<FaceEdgeData>() && Get(object).As<FaceEdgeData>().prototype != kNullTag) {
        const FaceEdgeData& d = Get(object).As<FaceEdgeData>();
        Throw(nxopen::model::Check(d.prototype));
        Throw(nxopen::model::Check(d.occurrence, kTypeComponent));
        into = Get(d.occurrence).As<OccurrenceData>().transform;
        object = d.prototype;
    }
    const std::optional<std::vector<Matrix4>> instances =
        InstancesHolding(Get(object).part, FeaturesOf(object));
    if (!instances) throw NXException(nxopen::core::kErrBadArgument, "The object belongs to no pattern");

    std::vector<tag_t> members;
    const int base = reference->BaseInstance().first;
    // The base is tested before it indexes the list. Outside it, no copy is placed and the pattern
    // is still made, with its master alone.
    if (base >= 0 && static_cast<size_t>(base) < instances->size()) {
        // The instance transforms are in the coordinates of the referenced part, so they are
        // wrapped in into and its inverse to act in the assembly. This one undoes the base
        // instance.
        const Matrix4 fromBase = Compose(into, Compose(Inverse((*instances)[base]), Inverse(into)));
        for (size_t k = 0; k < instances->size(); ++k) {
            if (static_cast<int>(k) == base) continue;
            // The motion from the base instance to instance k. With instances at x = 0, 20 and 40
            // and base 1, the steps are -20 for k = 0 and +20 for k = 2, so a component at x = 25
            // gets copies at 5 and 45.
            const Matrix4 step = Compose(into, Compose((*instances)[k], Compose(Inverse(into), fromBase)));
            // Members are ordered by instance and then by component: two components and three
            // instances give four members.
            for (Component* master : masters) {
                const Matrix4 m = Compose(step, Get(master->Tag()).As<OccurrenceData>().transform);
                // The component's axes are the columns of the rotation, handed over as rows.
                const Matrix3x3 axes{m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]};
                Component* copy = nxopen::cxx::As<BasePart>(part_)->ComponentAssembly()->AddComponent(
                    master->Prototype(), master->ReferenceSet(), master->DisplayName(), {m[3], m[7], m[11]},
                    axes, -1, nullptr);
                members.push_back(copy->Tag());
            }
        }
    }
    // Only the first component is recorded as the master, even when several were patterned; the
    // copies of all of them become members.
    const tag_t tag = nxopen::test::MakeComponentPattern(part_, masters.front()->Tag(), members);
    if (tag == kNullTag) Throw(nxopen::core::kErrBadArgument);
    return nxopen::cxx::As<ComponentPattern>(tag);
}

void ComponentPatternBuilder::Destroy() {
    NX_ENTER_CXX("ComponentPatternBuilder::Destroy", part_);
}

} // namespace NXOpen::Assemblies

namespace nxopen::test {

// Every tag is checked before the object is created, so a refusal returns 0 and leaves neither an
// object nor an entry. Check gives a nonzero code on failure.
tag_t MakeComponentPattern(tag_t assemblyPart, tag_t master, const std::vector<tag_t>& members) {
    using namespace nxopen::model;
    if (nxopen::model::Check(assemblyPart, kTypePart) || nxopen::model::Check(master, kTypeComponent))
        return 0;
    for (tag_t t : members)
        if (nxopen::model::Check(t, kTypeComponent)) return 0;
    const tag_t tag =
        M().Create(NXOpen::Assemblies::kTypeComponentPattern, 0, assemblyPart, Payload{}, false, false).tag;
    // The map sits in an unnamed namespace, which a qualified name can still reach within this
    // source file. The entry is what makes the new object answer as a pattern.
    NXOpen::Assemblies::Patterns()[tag] = {master, members};
    return tag;
}

} // namespace nxopen::test
