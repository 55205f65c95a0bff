// The registry of proxy classes: which classes exist, which derives from which, lookup by name or
// creation name; for classes with a creation name and a create function also the module's class
// factory towards the engine. Classes register when the component server starts, through their
// static proxyAutoRegisterT objects.
#pragma once

#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/server_state.h"

#include <string>

// Visits registered types (operation 3).
struct proxyTypeVisitorI : mzIUnknown {
    MZ_INTERFACE_ID(proxyTypeVisitorI)
    /* 3 */ virtual mzStatus visitType(const proxyTypeDescriptorC* descriptor) = 0;

protected:
    ~proxyTypeVisitorI() = default;
};

class proxyFactoryCPrivate;

class proxyFactoryC {
public:
    static proxyFactoryC* instance();

    // Registers the class and its whole base chain; registering twice is harmless.
    void registerType(const proxyTypeDescriptorC* descriptor);
    // By creation name (without case) first, then by class name (exact); null when unknown.
    const proxyTypeDescriptorC* findType(const mzComStringC& name) const;
    bool hasType(const mzComStringC& name) const { return findType(name) != nullptr; }
    bool isCreatable(const mzComStringC& name) const;
    // A new object without a reference, or null.
    mzIUnknown* create(const mzComStringC& name) const;
    bool classNameOfAlias(const mzComStringC& creationName, mzComStringC& className) const;
    // True when base is a direct or indirect base class of the class (a class is not its own).
    bool isA(const mzComStringC& className, const mzComStringC& baseName) const;
    // Calls the visitor with each registered type in name order, outside the lock.
    void enumerateTypes(proxyTypeVisitorI* visitor) const;

    proxyFactoryC();
    ~proxyFactoryC();
    proxyFactoryC(const proxyFactoryC&) = delete;
    proxyFactoryC& operator=(const proxyFactoryC&) = delete;

    proxyFactoryCPrivate* d;
};

// Registers class T (by its static descriptor) when the component server starts.
template <class T> class proxyAutoRegisterT : public mzComServerStateEventC {
public:
    proxyAutoRegisterT() : mzComServerStateEventC(kServerStatePriorityProxyClass) { fireIfRunning(); }
    mzStatus serverInit() override {
        proxyFactoryC::instance()->registerType(T::staticTypeInfo());
        return mzStatusOk;
    }
};

// The name under which scripts see a class: its creation name, else its class name.
std::string proxyScriptName(const proxyTypeDescriptorC* descriptor);
