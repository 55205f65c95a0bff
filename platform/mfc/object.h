// CObject and its run-time class information: the class name, the base class, and creation by
// class or by name for classes declared with DECLARE_DYNCREATE.
//
// DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC give a class its CRuntimeClass; DECLARE_DYNCREATE /
// IMPLEMENT_DYNCREATE add CreateObject. Every implemented class is registered when its translation
// unit is initialised, so CRuntimeClass::FromName finds it.
#pragma once

#include "platform/win32/base.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class; null when the class cannot be created dynamically.
    CObject* CreateObject() const;
    // The class itself or a class it derives from.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // A registered class by its exact name; null when none has it.
    static const CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static const CRuntimeClass classCObject;

    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

protected:
    CObject() = default;
};

namespace platform::mfc {
// Registers a class for FromName; used by IMPLEMENT_DYNAMIC.
struct ClassRegistration {
    explicit ClassRegistration(const CRuntimeClass* runtimeClass);
};
} // namespace platform::mfc

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static const CRuntimeClass class##class_name;                                                            \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define WQ5_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                              \
    const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), schema, create,    \
                                                         RUNTIME_CLASS(base_class_name)};                    \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                               \
        return RUNTIME_CLASS(class_name);                                                                    \
    }                                                                                                        \
    static const platform::mfc::ClassRegistration wq5_class_registration_##class_name(                       \
        RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    WQ5_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject() {                                                                    \
        return new class_name;                                                                               \
    }                                                                                                        \
    WQ5_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)
