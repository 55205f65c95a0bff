// The NX selection: one selected thing of the session as scripts see it, described by a context
// part, a component path down from it and the target object, with a point and a highlight switch.
// After every change the settings are resolved to the live NX object they denote (the native
// object), which is highlighted on request.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/uf.h"
#include "plugin/proxy/online/prxSelectionTemplates.h"

#include <memory>
#include <vector>

namespace TviaCadProxies::RIVU {

class Selection;

class SelectionImplC {
public:
    explicit SelectionImplC(Selection* owner) : m_owner(owner) {}
    // Around an NX object: its part (else the work part) as context and, for a component, the path
    // of its ancestors below the root.
    SelectionImplC(Selection* owner, NXOpen::TaggedObject* object);
    // Takes this selection's highlight off and its object out of NX's global selection.
    virtual ~SelectionImplC();
    SelectionImplC(const SelectionImplC&) = delete;
    SelectionImplC& operator=(const SelectionImplC&) = delete;

    virtual bool isValid();
    virtual ProxyPtrT<cadModelRepresentationC> getContext();
    virtual int32_t setContext(const ProxyPtrT<cadModelRepresentationC>& representation);
    virtual mzComStringC getComponentPath();
    virtual int32_t setComponentPath(const mzComStringC& path);
    virtual mzComVariantArrayC getComponentPathList();
    virtual int32_t setComponentPathList(const mzComVariantArrayC& list);
    virtual ProxyPtrT<cadObjectC> getObject();
    virtual int32_t setObject(const ProxyPtrT<cadObjectC>& object);
    virtual vectorC3d<double> getPoint() { return m_point; }
    virtual int32_t setPoint(const vectorC3d<double>& point);
    virtual int32_t setHighlight(bool enable);

    // Resolves the settings to the native object: 1 when they denote a live one, else 0 (and the
    // object is forgotten).
    int32_t refresh();

    // The native object while NX still holds it; null when unresolved or gone.
    NXOpen::TaggedObject* native() const;
    tag_t contextPart() const { return m_context; }
    const std::vector<tag_t>& componentPath() const { return m_path; }
    tag_t object() const { return m_object; }

private:
    bool accepted() const;
    void release();

    [[maybe_unused]] Selection* m_owner; // not counted: the selection owns this object
    bool m_highlight = false;
    tag_t m_context = 0;
    std::vector<tag_t> m_path; // outermost first, each a child of the one before
    tag_t m_object = 0;
    vectorC3d<double> m_point;
    // The native object is kept by its tag and looked up again before use: NX frees the object of
    // a closed part, and a selection may outlive it.
    tag_t m_native = 0;
    bool m_shown = false; // this selection holds a highlight on the native object
};

class Selection : public cadSelectionImplT<cadSelectionC> {
public:
    Selection();
    explicit Selection(NXOpen::TaggedObject* object);
    ~Selection() override;
    NXOpen::TaggedObject* native();
    const SelectionImplC& impl() const { return *m_impl; }

    // "Selection" answers the object too.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

protected:
    bool onIsValid() override;
    ProxyPtrT<cadModelRepresentationC> onGetContext() override;
    int32_t onSetContext(ProxyPtrT<cadModelRepresentationC> value) override;
    mzComStringC onGetComponentPath() override;
    mzComVariantArrayC onGetComponentPathList() override;
    int32_t onSetComponentPath(mzComStringC value) override;
    int32_t onSetComponentPathList(mzComVariantArrayC value) override;
    ProxyPtrT<cadObjectC> onGetObject() override;
    int32_t onSetObject(ProxyPtrT<cadObjectC> value) override;
    vectorC3d<double> onGetPoint() override;
    int32_t onSetPoint(vectorC3d<double> value) override;
    int32_t onSetHighlight(bool bEnable) override;

private:
    std::unique_ptr<SelectionImplC> m_impl;
};

// The elements of a component path text: a leading "/" is dropped, the rest split at each "/"
// ("/" at the end gives no further element, two in a row an empty one).
std::vector<mzComStringC> componentPathElements(const mzComStringC& path);

} // namespace TviaCadProxies::RIVU
