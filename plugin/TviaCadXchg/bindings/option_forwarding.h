// Forwarding objects of the option model: option callbacks and options providers (which share
// their key operations), and the option manager. The CAD side's option manager derives from the
// manager's layer over the object that the object factory builds for it.
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"

namespace TviaCadProxies {

// A status answer: the script's int as the interface's unsigned status.
template <class... A>
uint32_t forwardStatus(const mzIDispatchC& object, const char* method, const A&... args) {
    return static_cast<uint32_t>(forwardTyped<int32_t>(object, method, args...));
}

// The key operations that callbacks and providers forward alike; booleans travel as 1 or 0.
template <class T> class cadOptionKeysVBST : public T {
public:
    explicit cadOptionKeysVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define CAD_MEMBER TVIA_CAD_FORWARD
#define CAD_AT 0
#include "plugin/TviaCadXchg/bindings/members/cadOptionKeys.inc"
#undef CAD_AT
#undef CAD_MEMBER
    uint32_t SetBooleanOption(const mzComStringC& key, bool value) override {
        return forwardStatus(m_dispatch, "SetBooleanOption", key, int32_t{value ? 1 : 0});
    }

protected:
    mzIDispatchC m_dispatch;
};

template <class T> using cadOptionCallbackVBST = cadOptionKeysVBST<T>;

template <class T> class cadOptionsProviderVBST : public cadOptionKeysVBST<T> {
public:
    using cadOptionKeysVBST<T>::cadOptionKeysVBST;

    uint32_t AddBooleanOption(const mzComStringC& key, bool value, const mzComStringC& text1,
                              const mzComStringC& text2, const mzComStringC& text3) override {
        return forwardStatus(this->m_dispatch, "AddBooleanOption", key, int32_t{value ? 1 : 0}, text1, text2,
                             text3);
    }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadOptionsProvider.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

// The script object that stands for a meta-tree node, as an object value (empty when none is made).
mzComVariantC metaObjectOfNode(metaTreePtrT node);

template <class T> class cadOptionManagerVBST : public T {
public:
    explicit cadOptionManagerVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadOptionManager.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    uint32_t SetBooleanOption(const mzComStringC& first, const mzComStringC& second, bool value) override {
        return forwardStatus(m_dispatch, "SetBooleanOption", first, second, int32_t{value ? 1 : 0});
    }
    uint32_t InitCreationOptions(metaTreePtrT node) override {
        return forwardStatus(m_dispatch, "InitCreationOptions", metaObjectOfNode(node));
    }
    mzComStringC GetStringCreationOption(metaTreePtrT node, const mzComStringC& name) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetStringCreationOption", metaObjectOfNode(node),
                                          name);
    }
    int32_t GetIntegerCreationOption(metaTreePtrT node, const mzComStringC& name) override {
        return forwardTyped<int32_t>(m_dispatch, "GetIntegerCreationOption", metaObjectOfNode(node), name);
    }
    double GetDoubleCreationOption(metaTreePtrT node, const mzComStringC& name) override {
        return forwardTyped<double>(m_dispatch, "GetDoubleCreationOption", metaObjectOfNode(node), name);
    }
    bool GetBooleanCreationOption(metaTreePtrT node, const mzComStringC& name) override {
        return forwardTyped<bool>(m_dispatch, "GetBooleanCreationOption", metaObjectOfNode(node), name);
    }

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
