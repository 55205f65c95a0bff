// Proxy module classes, through which a script engine reaches the members of a proxy as a module
// with a symbol table. The runtime registers two of them; nothing creates them here.
#pragma once

#include "plugin/TviaCore/loader/proxyobj.h"

// The base of the proxy module classes: answers mzScriptModulI and mzScriptSymbolTableI with
// tear-offs that serve the proxy's members.
class proxyModuleBaseC : public proxyObjectC {
public:
    using proxyObjectC::proxyObjectC;
    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override;
    // The operations that the module tear-off's operations 4 to 6 pass on.
    virtual mzStatus moduleSlot10(mzIUnknown* table) { return mzStatusFailed; }
    virtual mzStatus moduleSlot11(uintptr_t value) { return mzStatusFailed; }
    virtual mzStatus moduleSlot12(mzComPtrT<mzIUnknown>& out) { return mzStatusFailed; }
};

class vbsProxyModuleC : public proxyModuleBaseC {
public:
    using proxyModuleBaseC::proxyModuleBaseC;
    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
};

class cppProxyModuleC : public proxyModuleBaseC {
public:
    using proxyModuleBaseC::proxyModuleBaseC;
    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
};

// The module of a proxy whose behaviour a script implements: asks the script object's code bag for
// the named code and has a module made for it, bound to the proxy's symbol table; 0 with the
// module's result in out, 1 on any failure.
mzStatus proxyScriptModuleResult(proxyObjectC* proxy, mzIUnknown* scriptObject, const mzComStringC& name,
                                 mzComPtrT<mzIUnknown>& out);
