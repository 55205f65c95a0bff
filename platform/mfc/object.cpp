/*
 * Keeps a process-wide list of CRuntimeClass records and answers questions about them: ancestry is
 * found by walking the base-class links, and creation by name goes through a linear search of the
 * list. The ClassRegistration objects fill the list as static objects are initialised, and one
 * mutex guards both filling and searching.
 */
#include "platform/mfc/object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex lock;
    std::vector<const CRuntimeClass*> classes;
};

Registry& Classes() {
    // A function-local static is made on first use, so a ClassRegistration in another translation
    // unit can register before this one's own statics are initialised.
    static Registry registry;
    return registry;
}

} // namespace

namespace platform::mfc {
ClassRegistration::ClassRegistration(const CRuntimeClass* runtimeClass) {
    Registry& r = Classes();
    std::lock_guard<std::mutex> hold(r.lock);
    r.classes.push_back(runtimeClass);
}
} // namespace platform::mfc

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};
static const platform::mfc::ClassRegistration wq5_class_registration_CObject(&CObject::classCObject);

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (lpszClassName == nullptr) return nullptr;
    Registry& r = Classes();
    std::lock_guard<std::mutex> hold(r.lock);
    for (const CRuntimeClass* c : r.classes)
        if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    const CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}
