// The NX objects behind the tags the NX proxies hold: a tag is resolved anew on every call and only
// while NX holds the object, so a closed part or deleted component is no object and nothing is
// called on a dead wrapper.
#pragma once

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf.h"

namespace TviaCadProxies::RIVU {

// The NX object of the tag; null for the null tag and for an object NX no longer holds.
NXOpen::TaggedObject* resolveTag(tag_t tag);

template <class T> T* resolveAs(tag_t tag) {
    return dynamic_cast<T*>(resolveTag(tag));
}

// The component's part while NX holds it; null for an unloaded (closed) part and for a prototype
// that is no part.
inline NXOpen::Part* livePrototype(NXOpen::Assemblies::Component* component) {
    NXOpen::BasePart* prototype = component ? component->Prototype() : nullptr;
    return prototype ? resolveAs<NXOpen::Part>(prototype->Tag()) : nullptr;
}

// The part the tag stands for: the part itself, or a component's owning part; null for neither.
NXOpen::BasePart* partOfTag(tag_t tag);

// NX's object type of the tag; 0 when NX cannot tell.
int typeOfTag(tag_t tag);

// The session's work part; null without one.
NXOpen::Part* workPart();

} // namespace TviaCadProxies::RIVU
