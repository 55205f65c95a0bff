// The proxy interfaces through which the catalog's scripts and the plug-in's native code reach each
// other. Every interface derives proxyObjectC (directly or through another interface), answers its
// own identifier and then its base's, has one static type descriptor completed on first use and a
// registrar that announces the descriptor to the proxy factory when the component server starts.
// Operations are declared in slot order; the order is part of the contract with the NX proxies.
#pragma once

#include "libs/TviaCore/loader/mzcomdsp.h"
#include "libs/TviaCore/loader/proxy_factory.h"
#include "libs/TviaCore/loader/proxy_ptr.h"
#include "libs/TviaCore/loader/proxyobj.h"
#include "libs/proxy/bindings/cadException.h"

#include <cstdint>

namespace TviaCadProxies {

class cadAttributeC;
class cadObjectC;
class cadScriptingRootC;

// The text of cadExceptionC raised for a script object whose type answer is not accepted.
inline constexpr char kUnknownDispatchType[] = "Unknown Dispatch Type";

// The descriptor of an interface class: its name, the identity cast, its parent's descriptor and its
// table; completed on first use.
template <class Self, class Parent>
const proxyTypeDescriptorC* interfaceDescriptor(const char* name, const proxyMethodEntryS* table) {
    static const proxyTypeDescriptorC* const kParents[] = {Parent::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC kDescriptor{name,   &proxyCastT<Self>, kParents, table, nullptr, 0,
                                                  nullptr};
    return &kDescriptor;
}

// The query of an interface class: its own identifier answers the object itself, any other goes to
// the base interface's query.
template <class Self, class Base>
mzStatus queryInterfaceChain(Self* self, const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    if (id == Self::iid()) {
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(self)));
        return mzStatusOk;
    }
    return self->Base::queryInterface(id, out);
}

// The scripting root: a running CAD instance. Its operations come with its own binding; the object
// base needs it as the result of GetScriptingRoot.
class cadScriptingRootC : public proxyObjectC {
public:
    static const mzIIDS& iid();
    static const proxyTypeDescriptorC* staticTypeInfo();
    static mzComStringC className() { return mzComStringC("cadScriptingRootC"); }

    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    ~cadScriptingRootC() override = default;

    virtual mzIDispatchC getDispatch() = 0;
};

// The base of every CAD object.
class cadObjectC : public proxyObjectC {
public:
    static const mzIIDS& iid();
    static const proxyTypeDescriptorC* staticTypeInfo();
    static const proxyMethodEntryS* methodTable();
    static mzComStringC className() { return mzComStringC("cadObjectC"); }

    // Answers "cadObjectC" with this object, every other identifier as proxyObjectC does.
    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    ~cadObjectC() override = default;

    // The script object that stands for this object: the wrapped one of a forwarding object, the
    // object itself (as mzIDispatch) for a native proxy.
    virtual mzIDispatchC getDispatch() = 0;
    virtual ProxyPtrT<cadScriptingRootC> GetScriptingRoot() = 0;
    // The object type, "{ Valid: ", 1 or 0, ", Name: ", the name and " }"; asks GetName, IsValid
    // and GetObjectType in this order.
    virtual mzComStringC ToString();
    virtual mzComStringC GetObjectType() = 0;
    virtual bool IsValid() = 0;
    virtual mzComStringC GetName() = 0;
    virtual mzComVariantArrayC GetAttributes() = 0;
    virtual mzComVariantArrayC GetAttributesFilteredByFlags(int32_t iRequiredFlags, int32_t iExcludedFlags,
                                                            int32_t iAtLeastOneFlags) = 0;
    virtual mzComVariantArrayC GetAttributesFilteredByName(const mzComStringC& name) = 0;
    virtual ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& attributeName, int32_t attributeClass,
                                                  int32_t attributeType, const mzComVariantC& attributeValue,
                                                  const mzIDispatchC& object) = 0;
    virtual ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& attributeName, int32_t attributeClass,
                                                  int32_t attributeType,
                                                  const mzComVariantC& attributeValue) = 0;
};

// One attribute of an object.
class cadAttributeC : public cadObjectC {
public:
    static const mzIIDS& iid();
    static const proxyTypeDescriptorC* staticTypeInfo();
    static const proxyMethodEntryS* methodTable();
    static mzComStringC className() { return mzComStringC("cadAttributeC"); }

    mzStatus queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    ~cadAttributeC() override = default;

    virtual int32_t GetAttributeClass() = 0;
    virtual int32_t GetAttributeType() = 0;
    virtual bool IsReadOnly() = 0;
    virtual mzComVariantC GetValue() = 0;
    virtual int32_t SetValue(const mzComVariantC& value) = 0;
};

// --- Conversions between script values and proxies.

// The script object of a variant (its object asked for mzIDispatch), symbol references resolved;
// null for an empty value or a value that holds no such object.
mzIDispatchC dispatchPtrFromVariant(const mzComVariantC& value);
// A variant holding the object asked for mzIUnknown; empty for a null handle.
mzComVariantC variantFromDispatchPtr(const mzIDispatchC& object);

// The script object of a proxy: empty for null, else what its getDispatch hands out.
template <class T> mzComVariantC proxyToVariant(const ProxyPtrT<T>& proxy) {
    if (!proxy) return mzComVariantC();
    return variantFromDispatchPtr(proxy->getDispatch());
}

// The native proxy of this module behind an object, as T; null for anything else. Never wraps.
proxyObjectC* nativeProxyObject(mzIUnknown* object);
template <class T> T* nativeProxy(mzIUnknown* object) {
    return dynamic_cast<T*>(nativeProxyObject(object));
}
// A ProxyPtrT from any object pointer: the native proxy as T with one new reference, else null.
template <class T> ProxyPtrT<T> proxyFromNative(mzIUnknown* object) {
    return ProxyPtrT<T>(nativeProxy<T>(object));
}
// Assignment from any object pointer: the previous object is released first.
template <class T> void assignFromNative(ProxyPtrT<T>& target, mzIUnknown* object) {
    target.release();
    target = nativeProxy<T>(object);
}

// The script object made a proxy of the interface; throws cadExceptionC for a type the interface's
// family does not accept.
template <class T> ProxyPtrT<T> dispatchToProxy(const mzIDispatchC& object);
template <> ProxyPtrT<cadObjectC> dispatchToProxy<cadObjectC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadAttributeC> dispatchToProxy<cadAttributeC>(const mzIDispatchC& object);
template <> ProxyPtrT<cadScriptingRootC> dispatchToProxy<cadScriptingRootC>(const mzIDispatchC& object);

template <class T> ProxyPtrT<T> variantToProxy(const mzComVariantC& value) {
    return dispatchToProxy<T>(dispatchPtrFromVariant(value));
}

// A script object's type answer by the method (flags 1, no arguments), read as a text; empty when the
// call or the read fails, whose error stays in the thread's last-error cell.
mzComStringC queryTypeAnswer(const mzIDispatchC& object, const char* method);

// A proxy handed back as a declared kind: null stays null, any other kind raises
// cadExceptionC "Unknown Dispatch Type" (-1, "Proxies").
template <class T, class S> ProxyPtrT<T> requireKind(const ProxyPtrT<S>& proxy) {
    if (!proxy) return ProxyPtrT<T>();
    T* kind = dynamic_cast<T*>(proxy.get());
    if (!kind) throw cadExceptionC(mzComStringC(kUnknownDispatchType));
    return ProxyPtrT<T>(kind);
}

// The conversions that dispatchToProxy<cadObjectC> hands a script object to, by its type answer,
// in the order of comparison. The interfaces whose bindings are not built yet answer "Unknown
// Dispatch Type" until their binding installs its conversion.
using objectConversionF = ProxyPtrT<cadObjectC> (*)(const mzIDispatchC& object);
inline constexpr int kObjectConversionCount = 8;
struct objectConversionS {
    const char* typeName;
    objectConversionF convert;
};
// The table, "cadObjectC" first.
const objectConversionS* objectConversions();
// Replaces the conversion of a type name of the table and returns the previous one (null for a name
// that is not in the table).
objectConversionF setObjectConversion(const char* typeName, objectConversionF convert);

// --- Shared routines of the bindings.

// The engine's object of the class asked for mzIDispatch; null, without an error, when creation fails.
mzIDispatchC createDispatchByName(const mzComStringC& className);
// The engine's object of the class asked for the script manager's extension interface.
mzStatus createScriptManagerByName(const char* className, mzComPtrT<mzIUnknown>& out);
// Evaluates a script expression through the framework connection.
int evalVBSExpression(const mzComStringC& expression, mzComVariantC& value);
// A text of the plug-in's module translated by the framework.
mzComStringC translateResourceText(const mzComStringC& text);

} // namespace TviaCadProxies
