// Forwarding objects: native proxies whose every operation calls the script method of the same name
// on one wrapped script object. A forwarded call builds the name and the argument array, calls by
// name with flags 1, reads the answer with the getter of the operation's type, and on failure
// throws the thread's last exception (the script's own, the runtime's call error or the conversion
// error) or, when none is recorded, the execute error "DSP Exception" (1, "Scripting").
#pragma once

#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"
#include "plugin/TviaCadXchg/bindings/member_list.h"

namespace TviaCadProxies {

// A proxy argument travels as its script object (empty for null). Found by argument-dependent
// lookup from the typed calls' argument encoding.
template <class T> void appendArgument(mzComVariantArrayC& array, const ProxyPtrT<T>& proxy) {
    array.append(proxyToVariant(proxy));
}

// Throws the calling thread's last exception, else "DSP Exception".
[[noreturn]] void throwForwardFailure();

// The script's list of names as texts, element by element with the converting read: a value that
// has no text form is an empty string.
pageMemC<mzComStringC> textList(const mzComVariantArrayC& array);
// The texts as an array of exactly as many string values.
mzComVariantArrayC textArray(const pageMemC<mzComStringC>& list);

// The script's list converted element by element, in order; an element without an object is a null
// entry, so the list keeps the array's count.
template <class T> pageMemC<ProxyPtrT<T>> proxyList(const mzComVariantArrayC& array) {
    pageMemC<ProxyPtrT<T>> list;
    for (int32_t i = 0; i < array.count(); ++i)
        list.push(variantToProxy<T>(array.at(i)));
    return list;
}

// A call whose answer is read as R (int32_t, bool, mzComStringC, mzComVariantArrayC, mzIDispatchC).
template <class R, class... A>
R forwardTyped(const mzIDispatchC& object, const char* method, const A&... args) {
    R result{};
    if (TviaCadXchg::invokeDispatchMethod(object, mzComStringC(method), kInvokeMethod, result, args...) != 0)
        throwForwardFailure();
    return result;
}

// A call whose answer is handed back unread.
template <class... A>
mzComVariantC forwardRaw(const mzIDispatchC& object, const char* method, const A&... args) {
    mzComVariantC result;
    if (TviaCadXchg::invokeDispatchMethodRaw(object, mzComStringC(method), kInvokeMethod, result, args...) !=
        0)
        throwForwardFailure();
    return result;
}

// The call of a member list's forwarded operation (member_list.h): the answer read as R.
// Proxies come from the unread answer (an answer without an object is a null proxy), lists of
// proxies and texts element by element from an array, points and positions from the unread answer
// (anything else the zero value); every other R is read by forwardTyped.
template <class R> struct forwardAnswerT {
    template <class... A> static R call(const mzIDispatchC& object, const char* method, const A&... args) {
        return forwardTyped<R>(object, method, args...);
    }
};
// A status: the script's int as the interface's unsigned status.
template <> struct forwardAnswerT<uint32_t> {
    template <class... A>
    static uint32_t call(const mzIDispatchC& object, const char* method, const A&... args) {
        return static_cast<uint32_t>(forwardTyped<int32_t>(object, method, args...));
    }
};
template <> struct forwardAnswerT<mzComVariantC> {
    template <class... A>
    static mzComVariantC call(const mzIDispatchC& object, const char* method, const A&... args) {
        return forwardRaw(object, method, args...);
    }
};
template <class T> struct forwardAnswerT<ProxyPtrT<T>> {
    template <class... A>
    static ProxyPtrT<T> call(const mzIDispatchC& object, const char* method, const A&... args) {
        return variantToProxy<T>(forwardRaw(object, method, args...));
    }
};
template <class T> struct forwardAnswerT<pageMemC<ProxyPtrT<T>>> {
    template <class... A>
    static pageMemC<ProxyPtrT<T>> call(const mzIDispatchC& object, const char* method, const A&... args) {
        return proxyList<T>(forwardTyped<mzComVariantArrayC>(object, method, args...));
    }
};
template <> struct forwardAnswerT<pageMemC<mzComStringC>> {
    template <class... A>
    static pageMemC<mzComStringC> call(const mzIDispatchC& object, const char* method, const A&... args) {
        return textList(forwardTyped<mzComVariantArrayC>(object, method, args...));
    }
};
// Points and positions are read in the units that include values.h, which defines them.
vectorC3d<double> variantToVector(const mzComVariantC& value);
matrixC4x4<double> variantToMatrix(const mzComVariantC& value);
template <class E> struct forwardAnswerT<vectorC3d<E>> {
    template <class... A>
    static vectorC3d<E> call(const mzIDispatchC& object, const char* method, const A&... args) {
        return variantToVector(forwardRaw(object, method, args...));
    }
};
template <class E> struct forwardAnswerT<matrixC4x4<E>> {
    template <class... A>
    static matrixC4x4<E> call(const mzIDispatchC& object, const char* method, const A&... args) {
        return variantToMatrix(forwardRaw(object, method, args...));
    }
};
template <class R, class... A> R forwardAs(const mzIDispatchC& object, const char* method, const A&... args) {
    return forwardAnswerT<R>::call(object, method, args...);
}

// A text answer forwarded by its own name: how the layers over cadObjectVBST ask their script object
// for its type.
#define TVIA_CAD_FORWARD_TEXT(Name)                                                                          \
    mzComStringC Name() override {                                                                           \
        return forwardTyped<mzComStringC>(this->m_dispatch, #Name);                                          \
    }

// The conversion of a kind: a native proxy of the kind as itself, any other script object wrapped
// anew without asking its type.
template <class T, template <class> class Wrapper> ProxyPtrT<T> kindToProxy(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<T>();
    if (T* native = nativeProxy<T>(object.get())) return ProxyPtrT<T>(native);
    return ProxyPtrT<T>(new Wrapper<T>(object));
}

// The conversion of a kind that is always wrapped, even over a native proxy's script object.
template <class T, template <class> class Wrapper> ProxyPtrT<T> wrappedToProxy(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<T>();
    return ProxyPtrT<T>(new Wrapper<T>(object));
}

// The forwarding layer of cadObjectC's operations for every interface T derived from it. Holds
// the wrapped script object; further layers add no data. Made with the runtime's allocator
// (proxyObjectC's operator new) and freed by the last release.
template <class T> class cadObjectVBST : public T {
public:
    explicit cadObjectVBST(const mzIDispatchC& object) : m_dispatch(object) {}
    ~cadObjectVBST() override = default;

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadObject.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    // Without a script call; deeper layers forward it.
    mzComStringC GetObjectType() override {
        return cadObjectC::className();
    }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& attributeName, int32_t attributeClass,
                                          int32_t attributeType, const mzComVariantC& attributeValue,
                                          const mzIDispatchC& object) override {
        const mzComVariantC answer = forwardRaw(m_dispatch, "AddAttribute", attributeName, attributeClass,
                                                attributeType, attributeValue, object);
        return requireKind<cadAttributeC>(variantToProxy<cadObjectC>(answer));
    }
    ProxyPtrT<cadAttributeC> AddAttribute(const mzComStringC& attributeName, int32_t attributeClass,
                                          int32_t attributeType,
                                          const mzComVariantC& attributeValue) override {
        const mzComVariantC answer = forwardRaw(m_dispatch, "AddAttribute", attributeName, attributeClass,
                                                attributeType, attributeValue);
        return requireKind<cadAttributeC>(variantToProxy<cadObjectC>(answer));
    }

protected:
    mzIDispatchC m_dispatch;
};

// The attribute level over the object level.
template <class T> class cadAttributeVBST : public cadObjectVBST<T> {
public:
    using cadObjectVBST<T>::cadObjectVBST;

    TVIA_CAD_FORWARD_TEXT(GetObjectType)
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadAttribute.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
};

// The scripting root over a script object. The five service getters are the interface's own; the
// identifier is composed here from the process id and the name, asked in this order.
template <class T> class cadScriptingRootVBST : public T {
public:
    explicit cadScriptingRootVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadScriptingRoot.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    mzComStringC GetCadUniqueIdentifier() override {
        const mzComStringC processId = mzComStringC::number(this->GetCadProcessId());
        return this->GetCadName() + "_" + processId;
    }
    ProxyPtrT<cadDocumentC> OpenDocument(mzComStringC mFileName,
                                         TviaComApi::DictionaryObj pParamsDictionary) override {
        return variantToProxy<cadDocumentC>(
            forwardRaw(m_dispatch, "OpenDocument", mFileName, pParamsDictionary.dispatch()));
    }

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
