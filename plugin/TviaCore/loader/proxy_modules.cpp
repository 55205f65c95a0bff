/*
 * Lets a script engine treat a proxy as a module with a symbol table. A module proxy answers the
 * two script interfaces with a new tear-off per request: the table tear-off checks a name against
 * the class's members and hands out an object bound to it, while the module tear-off forwards
 * calls and slot operations to the proxy. The free function takes the opposite role and drives the
 * script object's own module, which is given the proxy's symbol table before it is run and asked
 * for its result.
 */
#include "plugin/TviaCore/loader/proxy_modules.h"

#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/loader/proxy_private.h"

namespace {

// A name bound to its object: calls by name go to the bound name, whatever name they carry.
class proxyTargetS : public mzComBaseImplT<mzIDispatch> {
public:
    proxyTargetS(const mzComStringC& name, mzComPtrT<mzIDispatch> target)
        : name_(name), target_(std::move(target)) {}
    mzStatus invokeByName(const mzComStringC&, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override {
        // lookupSymbol binds whatever its query returned, so the target can be null; the call then
        // fails here, with result and exception left as they were.
        if (!target_) return mzStatusFailed;
        return target_->invokeByName(name_, flags, arguments, result, exception);
    }

private:
    mzComStringC name_;
    mzComPtrT<mzIDispatch> target_;
};

class tableTargetC : public mzComTearOffIfaceT<mzScriptSymbolTableI> {
public:
    using mzComTearOffIfaceT::mzComTearOffIfaceT;
    mzStatus tableOperation3() override { return mzStatusFailed; }
    mzStatus lookupSymbol(uintptr_t, const mzComStringC& name, uintptr_t,
                          mzComPtrT<mzIDispatch>& out) override {
        const proxyTypeDescriptorC* descriptor = owner()->getStaticTypeInfo();
        proxyObjectCPrivate* d = owner()->d;
        // The kinds are asked one by one because hasMethod wants all its bits in a single entry: a
        // name with only a get entry would fail one test for call, put and get together.
        if (!d->hasMethod(descriptor, name, kProxyCall) && !d->hasMethod(descriptor, name, kProxyPut) &&
            !d->hasMethod(descriptor, name, kProxyGet))
            return mzStatusFailed;
        // The outer object is queried rather than the proxy, so in an aggregate the bound name
        // calls whatever dispatch interface the outer object answers with.
        auto target = mzComPtrT<mzIDispatch>::queryFrom(owner()->outerObject());
        mzComPtrT<mzIDispatch> bound(static_cast<mzIDispatch*>(new proxyTargetS(name, target)));
        out = bound;
        return mzStatusOk;
    }
    mzStatus tableOperation5() override { return mzStatusFailed; }
    mzStatus tableOperation6() override { return mzStatusFailed; }
};

class moduleTargetC : public mzComTearOffIfaceT<mzScriptModulI> {
public:
    using mzComTearOffIfaceT::mzComTearOffIfaceT;
    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override {
        return owner()->invokeByName(name, flags, arguments, result, exception);
    }
    mzStatus setSymbolTable(mzIUnknown* table) override { return module()->moduleSlot10(table); }
    mzStatus moduleOperation5(uintptr_t value) override { return module()->moduleSlot11(value); }
    mzStatus moduleResult(mzComPtrT<mzIUnknown>& out) override { return module()->moduleSlot12(out); }
    mzStatus moduleObject(mzComPtrT<mzIUnknown>& value) override {
        mzComPtrT<mzIUnknown> table;
        owner()->queryInterface(mzScriptSymbolTableI::iid(), table);
        value = table;
        return mzStatusOk;
    }
    mzStatus moduleRun(mzComPtrT<mzIUnknown>& value, int32_t) override {
        value.release();
        return mzStatusFailed;
    }
    mzStatus moduleOperation9() override { return mzStatusFailed; }
    mzStatus moduleOperation10() override { return mzStatusFailed; }
    mzStatus moduleOperation11() override { return mzStatusFailed; }
    mzStatus moduleOperation12() override { return mzStatusFailed; }

private:
    // The cast holds because proxyModuleBaseC::queryInterface, which makes this tear-off, passes
    // itself as the owner.
    proxyModuleBaseC* module() const { return static_cast<proxyModuleBaseC*>(owner()); }
};

const proxyMethodEntryS kNoMethods[] = {{nullptr, 0, 0, nullptr}};

// The runtime's own registrations of its module classes.
proxyAutoRegisterT<vbsProxyModuleC> g_registerVbsModule;
proxyAutoRegisterT<cppProxyModuleC> g_registerCppModule;

} // namespace

mzStatus proxyModuleBaseC::queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) {
    // Both ids are tested before the base class sees them: an aggregated proxyObjectC passes ids
    // it does not know to its outer object, which would then answer in the module's place.
    if (iid == mzScriptModulI::iid()) {
        out = static_cast<mzScriptModulI*>(new moduleTargetC(this));
        return mzStatusOk;
    }
    if (iid == mzScriptSymbolTableI::iid()) {
        out = static_cast<mzScriptSymbolTableI*>(new tableTargetC(this));
        return mzStatusOk;
    }
    return proxyObjectC::queryInterface(iid, out);
}

// Function statics are built on the first call, so a registration can ask for the descriptor
// whatever the order in which source files are initialised. The base listed is proxyObjectC;
// proxyModuleBaseC has no descriptor, so no lookup by class name finds it.
const proxyTypeDescriptorC* vbsProxyModuleC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "vbsProxyModuleC", &proxyCastT<vbsProxyModuleC>, bases, kNoMethods, nullptr, 0, nullptr};
    return &descriptor;
}

const proxyTypeDescriptorC* cppProxyModuleC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "cppProxyModuleC", &proxyCastT<cppProxyModuleC>, bases, kNoMethods, nullptr, 0, nullptr};
    return &descriptor;
}

mzStatus proxyScriptModuleResult(proxyObjectC* proxy, mzIUnknown* scriptObject, const mzComStringC& name,
                                 mzComPtrT<mzIUnknown>& out) {
    if (!proxy) return mzStatusFailed;
    auto bag = mzComPtrT<mzScriptCodeBagI>::queryFrom(scriptObject);
    if (!bag) return mzStatusFailed;
    mzComPtrT<mzIUnknown> first, second, third;
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(int32_t{42}));
    if (bag->codeFor(first, second, third, name, arguments) != mzStatusOk) return mzStatusFailed;
    // Of the three objects passed to codeFor, first is dropped at once, second is handed on to
    // moduleObject and third to moduleRun.
    first.release();
    mzComPtrT<mzIScriptModuleFactory> factory;
    if (bag->moduleFactory(factory) != mzStatusOk || !factory) return mzStatusFailed;
    mzComPtrT<mzScriptModulI> module;
    if (factory->createModule(nullptr, module) != mzStatusOk || !module) return mzStatusFailed;
    mzComPtrT<mzIUnknown> table;
    if (proxy->outerObject()->queryInterface(mzScriptSymbolTableI::iid(), table) != mzStatusOk)
        return mzStatusFailed;
    // The table is set before the run, because the code may look up the proxy's members as soon as
    // it starts. The statuses of these two calls are not looked at; moduleRun decides.
    module->setSymbolTable(table.get());
    module->moduleObject(second);
    if (module->moduleRun(third, 1) != mzStatusOk) return mzStatusFailed;
    return module->moduleResult(out) == mzStatusOk ? mzStatusOk : mzStatusFailed;
}
