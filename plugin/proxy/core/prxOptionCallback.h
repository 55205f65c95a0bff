// Options of the NX plug-in: the option callback through which the catalog's option store asks the
// running NX for options (NX customer defaults, read only), and the option manager, whose store is
// the script object "iface.cadoptionmanagerbase" that the manager tells the plug-in's configuration
// key and hands a callback. One manager lives per process.
#pragma once

#include "plugin/TviaCadXchg/bindings/option_forwarding.h"
#include "plugin/proxy/core/prxFrame.h"

namespace TviaCadProxies {

// The option callback layer: each operation reaches its handler through callProxyMember. Reading
// handlers answer nothing by default; writing is not supported unless a class says otherwise.
template <class I> class cadOptionCallbackImplT : public I, public proxyServerStateHookC {
public:
    cadOptionCallbackImplT() : proxyServerStateHookC(proxyServerStateKindE::OptionCallback) {}

    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    bool HasOption(const mzComStringC& key) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onHasOption, key);
    }
    mzComStringC GetStringOption(const mzComStringC& key) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onGetStringOption, key);
    }
    int32_t GetIntegerOption(const mzComStringC& key) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onGetIntegerOption, key);
    }
    double GetDoubleOption(const mzComStringC& key) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onGetDoubleOption, key);
    }
    bool GetBooleanOption(const mzComStringC& key) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onGetBooleanOption, key);
    }
    uint32_t SetStringOption(const mzComStringC& key, const mzComStringC& value) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onSetStringOption, key, value);
    }
    uint32_t SetIntegerOption(const mzComStringC& key, int32_t value) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onSetIntegerOption, key, value);
    }
    uint32_t SetDoubleOption(const mzComStringC& key, double value) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onSetDoubleOption, key, value);
    }
    uint32_t SetBooleanOption(const mzComStringC& key, bool value) override {
        return callProxyMember(this, &cadOptionCallbackImplT::onSetBooleanOption, key, value);
    }

protected:
    virtual bool onHasOption(mzComStringC) { return false; }
    virtual mzComStringC onGetStringOption(mzComStringC) { notImplemented(); }
    virtual int32_t onGetIntegerOption(mzComStringC) { notImplemented(); }
    virtual double onGetDoubleOption(mzComStringC) { notImplemented(); }
    virtual bool onGetBooleanOption(mzComStringC) { notImplemented(); }
    virtual uint32_t onSetStringOption(mzComStringC, mzComStringC) { notImplemented(); }
    virtual uint32_t onSetIntegerOption(mzComStringC, int32_t) { notImplemented(); }
    virtual uint32_t onSetDoubleOption(mzComStringC, double) { notImplemented(); }
    virtual uint32_t onSetBooleanOption(mzComStringC, bool) { notImplemented(); }

private:
    [[noreturn]] static void notImplemented() {
        throw cadExceptionC(-1, mzComStringC("cadOptionCallbackImplT"), mzComStringC("Not Implemented"));
    }
};

namespace RIVU {

// Options from NX customer defaults: the key names the default (its first 396 characters), the
// value is the default's text, read anew on every call; a default NX does not have is empty text.
// Writing keeps the template's refusal: nothing is written to NX.
class OptionCallback : public cadOptionCallbackImplT<cadOptionCallbackC> {
protected:
    bool onHasOption(mzComStringC key) override;
    mzComStringC onGetStringOption(mzComStringC key) override;
    int32_t onGetIntegerOption(mzComStringC key) override;
    double onGetDoubleOption(mzComStringC key) override;
    bool onGetBooleanOption(mzComStringC key) override;
};

// The option manager: every operation is the script store's. Making it tells the store the key
// "cadlink" and then hands it a new option callback; a failure of either leaves no manager.
class OptionManager : public cadOptionManagerVBST<cadOptionManagerC> {
public:
    OptionManager();
    ~OptionManager() override;

    // The process-wide manager: made on first use, answered while it lives, released by Teardown.
    static ProxyPtrT<cadOptionManagerC> InitInstance();
    static ProxyPtrT<cadOptionManagerC> Instance();
    static void Teardown();

    // "OptionManager" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();
};

} // namespace RIVU

} // namespace TviaCadProxies
