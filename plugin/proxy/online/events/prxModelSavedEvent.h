// Events of the NX plug-in and the event manager of the online scripting root. Subscriptions and
// the registry of events are script objects ("iface.cadeventbase", "iface.cadeventmanagerbase");
// the plug-in switches NX's callbacks on and off with an event and turns NX's report into a
// notification of the subscribers. One manager lives per process.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/proxy/core/prxImplTemplates.h"

namespace TviaCadProxies::RIVU {

// The abstract base of the NX events.
class EventC : public cadEventImplT<cadEventC> {};

// "ModelSaved": while enabled, NX reports every saved part (callback reasons 2, 3 and 8) and the
// subscribers receive {"EventName": "ModelSaved", "ModelRepresentation": the part's default
// representation}. A destroyed event leaves no callback behind.
class ModelSavedEventC : public EventC {
public:
    ModelSavedEventC() = default;
    ~ModelSavedEventC() override;

    // Notifies the subscribers of the saved part; 1 when it did, 0 when the event is disabled or
    // the part has no valid default representation.
    int32_t Invoke(tag_t part);

    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

protected:
    bool onIsEnabled() override { return m_registered; }
    int32_t onEnable() override { return RegisterCallbacks(); }
    int32_t onDisable() override { return UnregisterCallbacks(); }

private:
    int32_t RegisterCallbacks();
    int32_t UnregisterCallbacks();
    static void modelSavedCallback(int reason, const void* applicationData, void* userData);

    bool m_registered = false;
    void* m_saved = nullptr;       // reason 2
    void* m_savedAs = nullptr;     // reason 3
    void* m_savedInTree = nullptr; // reason 8
};

// The event manager: every operation is the script registry's. Making it registers a disabled
// "ModelSaved" event and the root's option manager there; going it unregisters both.
class EventManager : public cadEventManagerVBST<cadEventManagerC> {
public:
    explicit EventManager(const ProxyPtrT<cadScriptingRootC>& root);
    ~EventManager() override;

    // The process-wide manager: made with the root on first use, answered while it lives, released
    // by Teardown.
    static ProxyPtrT<cadEventManagerC> InitInstance(const ProxyPtrT<cadScriptingRootC>& root);
    static ProxyPtrT<cadEventManagerC> Instance();
    static void Teardown();
};

} // namespace TviaCadProxies::RIVU
