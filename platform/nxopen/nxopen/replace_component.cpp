// The replace-component builder.
#include "platform/nxopen/nxopen/replace_component.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <cctype>

namespace NXOpen::Assemblies {

using namespace nxopen::model;
using nxopen::cxx::Throw;

// Swaps selected components for instances of another part. The selection and the setters only
// store values; Commit does the work. It finds or opens the replacement part, then removes each
// selected component and adds a new one in the same parent with the old placement, layer and
// reference set.
bool SelectComponentList::Add(Component* component) {
    NX_ENTER_CXX("SelectComponentList::Add", component ? component->Tag() : 0);
    if (!component) Throw(nxopen::core::kErrBadArgument);
    components_.push_back(component);
    return true;
}

bool SelectComponentList::Add(const std::vector<Component*>& components) {
    // A null element throws from the single Add, and the components before it stay in the list.
    for (Component* c : components)
        Add(c);
    return true;
}

void ReplaceComponentBuilder::SetComponentNameType(ComponentNameOption type) {
    NX_ENTER_CXX("ReplaceComponentBuilder::SetComponentNameType", static_cast<int>(type));
    nameType_ = type;
}

void ReplaceComponentBuilder::SetReplaceAllOccurrences(bool all) {
    NX_ENTER_CXX("ReplaceComponentBuilder::SetReplaceAllOccurrences", all);
    all_ = all;
}

void ReplaceComponentBuilder::SetReplacementPart(const NXString& file) {
    NX_ENTER_CXX("ReplaceComponentBuilder::SetReplacementPart", file.str());
    file_ = file.str();
}

NXObject* ReplaceComponentBuilder::Commit() {
    NX_ENTER_CXX("ReplaceComponentBuilder::Commit", part_, components_.Size());
    Throw(nxopen::model::Check(part_, kTypePart));
    if (components_.Size() == 0) return nullptr;
    // A loaded part is taken as it is, also by its command-line name under Teamcenter; any other
    // name is opened.
    PartCollection* parts = Session::GetSession()->Parts();
    BasePart* replacement = nullptr;
    try {
        replacement = parts->FindObject(file_.c_str());
    } catch (const NXException&) {
        // FindObject reports a name it does not know by throwing, so this is the ordinary path for
        // a part not loaded yet.
        PartLoadStatus* status = nullptr;
        replacement = parts->OpenBase(file_.c_str(), &status);
        if (status) status->Dispose();
    }
    const std::string partName = Get(replacement->Tag()).As<PartData>().name;
    // Tags are kept rather than pointers, since a tag can still be tested with Alive after the
    // loop below has removed components.
    std::vector<Tag> targets;
    for (Component* c : components_.GetArray())
        if (c && M().Alive(c->Tag())) targets.push_back(c->Tag());
    NXObject* last = nullptr;
    std::vector<Tag> done;
    for (Tag t : targets) {
        // Removing one target may take another with it, so each is tested again on its turn; done
        // skips a component selected twice.
        if (!M().Alive(t) || std::find(done.begin(), done.end(), t) != done.end()) continue;
        done.push_back(t);
        const OccurrenceData& o = Get(t).As<OccurrenceData>();
        if (o.instance == kNullTag || !M().Alive(o.instance)) continue;
        // A copy, because the instance's values are still needed after RemoveComponent.
        const InstanceData instance = Get(o.instance).As<InstanceData>();
        // Only AsSpecified takes the replacement part's name; any other option keeps the
        // instance's name. Either ends in upper case, so bolt_m8 becomes BOLT_M8.
        std::string name = nameType_ == ComponentNameOptionAsSpecified ? partName : instance.name;
        for (char& ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        Throw(nxopen::model::RemoveComponent(t));
        const Tag made =
            nxopen::model::AddComponent(instance.parentPart, replacement->Tag(), name, instance.referenceSet,
                                        instance.origin, instance.matrix, instance.layer, nullptr);
        if (made == kNullTag) Throw(nxopen::core::kErrBadArgument); // a part cannot contain itself
        last = nxopen::cxx::As<NXObject>(made);
    }
    // The component made last, or null when every target was skipped.
    return last;
}

void ReplaceComponentBuilder::Destroy() {
    NX_ENTER_CXX("ReplaceComponentBuilder::Destroy", part_);
    nxopen::cxx::Release(this);
}

ReplaceComponentBuilder* AssemblyManager::CreateReplaceComponentBuilder() {
    NX_ENTER_CXX("AssemblyManager::CreateReplaceComponentBuilder", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    return nxopen::cxx::Keep(new ReplaceComponentBuilder(part_));
}

} // namespace NXOpen::Assemblies

namespace NXOpen {

Assemblies::AssemblyManager* BasePart::AssemblyManager() {
    return nxopen::cxx::Keep(new Assemblies::AssemblyManager(Tag()));
}

} // namespace NXOpen
