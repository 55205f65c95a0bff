// Component patterns of an assembly.
#include "platform/nxopen/nxopen/component_patterns.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <map>

namespace NXOpen::Assemblies {

using namespace nxopen::model;
using nxopen::cxx::Throw;

namespace {

struct PatternS {
    tag_t master = 0;
    std::vector<tag_t> members;
};

std::map<tag_t, PatternS>& Patterns() {
    static auto* patterns = new std::map<tag_t, PatternS>;
    static const bool hooked = (nxopen::core::AddResetHook([] { Patterns().clear(); }), true);
    (void)hooked;
    return *patterns;
}

std::vector<Component*> Components(const std::vector<tag_t>& tags) {
    std::vector<Component*> out;
    for (tag_t t : tags)
        if (M().Alive(t))
            if (auto* c = nxopen::cxx::As<Component>(t)) out.push_back(c);
    return out;
}

} // namespace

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
    if (!M().Alive(Tag()) || Patterns().find(Tag()) == Patterns().end()) Throw(nxopen::core::kErrWrongType);
}

std::vector<ComponentPattern*> ComponentAssembly::ComponentPatterns() {
    Throw(nxopen::model::Check(part_, kTypePart));
    std::vector<ComponentPattern*> out;
    for (const auto& [tag, data] : Patterns())
        if (const Object* o = M().Alive(tag); o && o->part == part_)
            if (auto* object = nxopen::cxx::As<ComponentPattern>(tag)) out.push_back(object);
    return out;
}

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

} // namespace NXOpen::Assemblies

namespace nxopen::test {

tag_t MakeComponentPattern(tag_t assemblyPart, tag_t master, const std::vector<tag_t>& members) {
    using namespace nxopen::model;
    if (nxopen::model::Check(assemblyPart, kTypePart) || nxopen::model::Check(master, kTypeComponent))
        return 0;
    for (tag_t t : members)
        if (nxopen::model::Check(t, kTypeComponent)) return 0;
    const tag_t tag =
        M().Create(NXOpen::Assemblies::kTypeComponentPattern, 0, assemblyPart, Payload{}, false, false).tag;
    NXOpen::Assemblies::Patterns()[tag] = {master, members};
    return tag;
}

} // namespace nxopen::test
