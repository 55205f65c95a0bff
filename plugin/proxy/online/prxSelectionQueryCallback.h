// The NX selection query callback: runs NX's interactive selection dialog with a query's texts,
// base type and maximum count, and adds every picked object to the query as a selection.
#pragma once

#include "platform/nxopen/nxopen/ui.h"
#include "plugin/proxy/online/prxSelectionTemplates.h"

#include <memory>
#include <vector>

namespace TviaCadProxies::RIVU {

class SelectionCallback;

class SelectionQueryCallbackImplC {
public:
    explicit SelectionQueryCallbackImplC(SelectionCallback* owner) : m_owner(owner) {}
    virtual ~SelectionQueryCallbackImplC() = default;
    // "end" when the user picked something (each pick added to the query), else "abort".
    virtual mzComStringC execute(const ProxyPtrT<cadSelectionQueryC>& query, const mzComVariantC& userData);

private:
    [[maybe_unused]] SelectionCallback* m_owner; // not counted: the callback owns this object
};

class SelectionCallback : public cadSelectionQueryCallbackImplT<cadSelectionQueryCallbackC> {
public:
    // The base type the callback was asked for plays no part: the query it runs for says it all.
    explicit SelectionCallback(const mzComStringC& baseType);
    ~SelectionCallback() override;

    // "SelectionCallback" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

protected:
    mzComStringC onExecute(ProxyPtrT<cadSelectionQueryC> pQuery, mzComVariantC pUserData) override;

private:
    std::unique_ptr<SelectionQueryCallbackImplC> m_impl;
};

// The dialog's mask for a base type: each word found (with case) adds its triple in a fixed order
// (component, model or part once; face; edge; point; body); none found takes every object.
std::vector<NXOpen::Selection::MaskTriple> selectionMasks(const mzComStringC& baseType);

} // namespace TviaCadProxies::RIVU
