// The NXOpen objects of the session's tags: one per tag, made on first request, of the class
// that fits the object's type, kept until the session is reset.
#pragma once

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/base.h"

#include <map>
#include <memory>

namespace nxopen::cxx {

// Null for a tag that names nothing.
NXOpen::TaggedObject* Wrap(tag_t tag);
template <class T> T* As(tag_t tag) {
    return dynamic_cast<T*>(Wrap(tag));
}
// Objects that are not NX objects (builders, collections) are owned here too, until reset.
template <class T> T* Keep(T* object);
void KeepErased(void* object, void (*destroy)(void*));
template <class T> T* Keep(T* object) {
    KeepErased(object, [](void* p) { delete static_cast<T*>(p); });
    return object;
}
void Release(void* object); // deletes a kept object now (Builder::Destroy)

// One object of the class per part (a manager of the part's objects), made on first request and
// kept until the session is reset.
template <class T> std::map<tag_t, std::unique_ptr<T>>& PerPartObjects() {
    static auto* objects = new std::map<tag_t, std::unique_ptr<T>>;
    return *objects;
}
template <class T> T* PerPart(tag_t part) {
    static const bool hooked = (nxopen::core::AddResetHook([] { PerPartObjects<T>().clear(); }), true);
    (void)hooked;
    auto& slot = PerPartObjects<T>()[part];
    if (!slot) slot = std::make_unique<T>(part);
    return slot.get();
}

// Throws NX's exception for a non-zero code.
inline void Throw(int code) {
    if (code) throw NXOpen::NXException::Create(code);
}

// A collection's builder of a new object of the part. The session edits nothing it built before,
// so a builder asked for an existing object is refused.
template <class B, class Existing> B* NewBuilder(tag_t part, Existing* existing, const char* name) {
    NX_ENTER_CXX(name, existing ? existing->Tag() : 0);
    Throw(nxopen::model::Check(part, nxopen::model::kTypePart));
    if (existing) Throw(nxopen::core::kErrBadArgument);
    return Keep(new B(part));
}

} // namespace nxopen::cxx
