// The NX selection manager: new selections, the preselections NX's global selection holds, their
// clearing and the callback that runs an interactive selection. Contexts, queries, filters and the
// result texts are the script base object's. One manager lives per process.
#pragma once

#include "plugin/proxy/online/prxSelectionTemplates.h"

namespace TviaCadProxies::RIVU {

class SelectionManager : public cadSelectionManagerImplT<cadSelectionManagerC> {
public:
    SelectionManager() = default;

    // The process-wide manager: made on first use, answered while it lives, released by Teardown.
    static ProxyPtrT<cadSelectionManagerC> InitInstance();
    static ProxyPtrT<cadSelectionManagerC> Instance();
    static void Teardown();

    // "SelectionManager" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

protected:
    ProxyPtrT<cadSelectionC> onCreateSelection() override;
    mzComVariantArrayC onGetPreselections() override;
    int32_t onClearPreselections() override;
    int32_t onAddPreselection(ProxyPtrT<cadSelectionC> selection) override;
    int32_t onRemovePreselection(ProxyPtrT<cadSelectionC> selection) override;
    ProxyPtrT<cadSelectionQueryCallbackC> onGetSelectionQueryCallback(mzComStringC baseType) override;
};

} // namespace TviaCadProxies::RIVU
