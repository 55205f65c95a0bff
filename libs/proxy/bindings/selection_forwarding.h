// The forwarding layer of selections: a picked object with its context, component path, point and
// highlight, held by a script. The selection's own table comes with the selection model's binding;
// until then scripts reach a native selection only through its base's rows.
#pragma once

#include "libs/proxy/bindings/forwarding.h"
#include "libs/proxy/bindings/values.h"

namespace TviaCadProxies {

template <class T> class cadSelectionVBST : public T {
public:
    explicit cadSelectionVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    bool IsValid() override { return forwardTyped<bool>(m_dispatch, "IsValid"); }
    mzComStringC GetObjectType() override { return forwardTyped<mzComStringC>(m_dispatch, "GetObjectType"); }
    mzComStringC ToString() override { return forwardTyped<mzComStringC>(m_dispatch, "ToString"); }
    ProxyPtrT<cadModelRepresentationC> GetContext() override {
        return variantToProxy<cadModelRepresentationC>(forwardRaw(m_dispatch, "GetContext"));
    }
    int32_t SetContext(ProxyPtrT<cadModelRepresentationC> context) override {
        return forwardTyped<int32_t>(m_dispatch, "SetContext", context);
    }
    mzComStringC GetComponentPath() override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetComponentPath");
    }
    mzComVariantArrayC GetComponentPathList() override {
        return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetComponentPathList");
    }
    int32_t SetComponentPath(mzComStringC path) override {
        return forwardTyped<int32_t>(m_dispatch, "SetComponentPath", path);
    }
    int32_t SetComponentPathList(mzComVariantArrayC list) override {
        return forwardTyped<int32_t>(m_dispatch, "SetComponentPathList", list);
    }
    ProxyPtrT<cadObjectC> GetObject() override {
        return variantToProxy<cadObjectC>(forwardRaw(m_dispatch, "GetObject"));
    }
    int32_t SetObject(ProxyPtrT<cadObjectC> object) override {
        return forwardTyped<int32_t>(m_dispatch, "SetObject", object);
    }
    // No point in the answer is the origin, without an error.
    vectorC3d<double> GetPoint() override { return variantToVector(forwardRaw(m_dispatch, "GetPoint")); }
    int32_t SetPoint(vectorC3d<double> point) override {
        return forwardTyped<int32_t>(m_dispatch, "SetPoint", vectorToVariant(point));
    }
    int32_t SetHighlight(bool enable) override {
        return forwardTyped<int32_t>(m_dispatch, "SetHighlight", int32_t{enable ? 1 : 0});
    }
    // No matrix in the answer is sixteen zeros, without an error.
    matrixC4x4<double> GetComponentPathMatrix() override {
        return variantToMatrix(forwardRaw(m_dispatch, "GetComponentPathMatrix"));
    }

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
