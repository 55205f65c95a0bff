// The script methods every NX feature definition publishes, and its type descriptor and interface
// answer. For the feature-definition classes' own files only.
#pragma once

#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"

#include <typeinfo>

// The methods' errors reach the script as the handlers' do, through callProxyMember.

namespace TviaCadProxies::RIVU {

template <class C>
void featureAddToProductInterfaceThunk(void* object, proxyArgumentListC&, proxyAutoTypeCastC& result,
                                       proxySignatureT& signature, bool) {
    static const std::type_info* const kSignature[] = {&typeid(int*), nullptr};
    signature = kSignature;
    if (!object) return;
    result.value = callProxyMember(static_cast<C*>(object), &C::addToProductInterface);
}

template <class C>
void featureSetReferenceSetThunk(void* object, proxyArgumentListC& args, proxyAutoTypeCastC& result,
                                 proxySignatureT& signature, bool flag) {
    static const std::type_info* const kSignature[] = {&typeid(int*), &typeid(mzComStringC*), nullptr};
    signature = kSignature;
    if (!object) return;
    result.value = callProxyMember(static_cast<C*>(object), &C::setReferenceSet, args.at(0).toString(flag));
}

template <class C>
void featureSetLayerThunk(void* object, proxyArgumentListC& args, proxyAutoTypeCastC& result,
                          proxySignatureT& signature, bool flag) {
    static const std::type_info* const kSignature[] = {&typeid(int*), &typeid(int*), nullptr};
    signature = kSignature;
    if (!object) return;
    // A negative layer becomes a large unsigned one, which the range check refuses.
    result.value =
        callProxyMember(static_cast<C*>(object), &C::setLayer, static_cast<uint32_t>(args.at(0).toInt(flag)));
}

// The class's descriptor: its name, the interface as base and the three script methods.
template <class C, class Interface>
const proxyTypeDescriptorC* featureDefinitionDescriptor(const char* name) {
    static const proxyMethodEntryS kMethods[] = {
        {"AddToProductInterface", kProxyCall, 0, &featureAddToProductInterfaceThunk<C>},
        {"SetReferenceSet", kProxyCall, 1, &featureSetReferenceSetThunk<C>},
        {"SetLayer", kProxyCall, 1, &featureSetLayerThunk<C>},
        {nullptr, 0, 0, nullptr}};
    static const proxyTypeDescriptorC* const kBases[] = {Interface::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC kDescriptor{name, &proxyCastT<C>, kBases, kMethods, nullptr,
                                                  0,    nullptr};
    return &kDescriptor;
}

// The class's own name answers the object; anything else goes to the interface chain.
template <class Base>
mzStatus featureDefinitionQuery(Base* object, const char* name, const mzIIDS& id,
                                mzComPtrT<mzIUnknown>& out) {
    if (id == mzIIDS{name}) {
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(object)));
        return mzStatusOk;
    }
    return object->Base::queryInterface(id, out);
}

} // namespace TviaCadProxies::RIVU
