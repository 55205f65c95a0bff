// Forwarding objects: native proxies whose every operation calls the script method of the same name
// on one wrapped script object. A forwarded call builds the name and the argument array, calls by
// name with flags 1, reads the answer with the getter of the operation's type, and on failure
// throws the thread's last exception (the script's own, the runtime's call error or the conversion
// error) or, when none is recorded, the execute error "DSP Exception" (1, "Scripting").
#pragma once

#include "TviaCadXchg/base/TviaCadXchg.h"
#include "libs/proxy/bindings/TviaCadProxiesCPP.h"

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

// The forwarding layer of cadObjectC's operations for every interface T derived from it. Holds
// the wrapped script object; further layers add no data. Made with the runtime's allocator
// (proxyObjectC's operator new) and freed by the last release.
template <class T> class cadObjectVBST : public T {
public:
    explicit cadObjectVBST(const mzIDispatchC& object) : m_dispatch(object) {}
    ~cadObjectVBST() override = default;

    mzIDispatchC getDispatch() override { return m_dispatch; }
    ProxyPtrT<cadScriptingRootC> GetScriptingRoot() override {
        return variantToProxy<cadScriptingRootC>(forwardRaw(m_dispatch, "GetScriptingRoot"));
    }
    // Without a script call; deeper layers forward it.
    mzComStringC GetObjectType() override { return cadObjectC::className(); }
    bool IsValid() override { return forwardTyped<bool>(m_dispatch, "IsValid"); }
    mzComStringC GetName() override { return forwardTyped<mzComStringC>(m_dispatch, "GetName"); }
    mzComVariantArrayC GetAttributes() override {
        return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetAttributes");
    }
    mzComVariantArrayC GetAttributesFilteredByFlags(int32_t iRequiredFlags, int32_t iExcludedFlags,
                                                    int32_t iAtLeastOneFlags) override {
        return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetAttributesFilteredByFlags", iRequiredFlags,
                                                iExcludedFlags, iAtLeastOneFlags);
    }
    mzComVariantArrayC GetAttributesFilteredByName(const mzComStringC& name) override {
        return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetAttributesFilteredByName", name);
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

    mzComStringC GetObjectType() override {
        return forwardTyped<mzComStringC>(this->m_dispatch, "GetObjectType");
    }
    int32_t GetAttributeClass() override {
        return forwardTyped<int32_t>(this->m_dispatch, "GetAttributeClass");
    }
    int32_t GetAttributeType() override {
        return forwardTyped<int32_t>(this->m_dispatch, "GetAttributeType");
    }
    bool IsReadOnly() override { return forwardTyped<bool>(this->m_dispatch, "IsReadOnly"); }
    mzComVariantC GetValue() override { return forwardRaw(this->m_dispatch, "GetValue"); }
    int32_t SetValue(const mzComVariantC& value) override {
        return forwardTyped<int32_t>(this->m_dispatch, "SetValue", value);
    }
};

// The scripting root over a script object. The five service getters are the interface's own; the
// identifier is composed here from the process id and the name, asked in this order.
template <class T> class cadScriptingRootVBST : public T {
public:
    explicit cadScriptingRootVBST(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    ProxyPtrT<cadSelectionManagerC> GetSelectionManager() override {
        return variantToProxy<cadSelectionManagerC>(forwardRaw(m_dispatch, "GetSelectionManager"));
    }
    ProxyPtrT<cadOptionManagerC> GetOptionManager() override {
        return variantToProxy<cadOptionManagerC>(forwardRaw(m_dispatch, "GetOptionManager"));
    }
    ProxyPtrT<cadCommandManagerC> GetCommandManager() override {
        return variantToProxy<cadCommandManagerC>(forwardRaw(m_dispatch, "GetCommandManager"));
    }
    ProxyPtrT<cadEventManagerC> GetEventManager() override {
        return variantToProxy<cadEventManagerC>(forwardRaw(m_dispatch, "GetEventManager"));
    }
    mzComStringC GetCadUniqueIdentifier() override {
        const mzComStringC processId = mzComStringC::number(this->GetCadProcessId());
        return this->GetCadName() + "_" + processId;
    }
    int32_t GetCadProcessId() override { return forwardTyped<int32_t>(m_dispatch, "GetCadProcessId"); }
    mzComStringC GetCadName() override { return forwardTyped<mzComStringC>(m_dispatch, "GetCadName"); }
    int32_t GetCadState() override { return forwardTyped<int32_t>(m_dispatch, "GetCadState"); }
    int32_t Configure(mzIDispatchC object) override {
        return forwardTyped<int32_t>(m_dispatch, "Configure", object);
    }
    bool HasFileExtension(int32_t modelType) override {
        return forwardTyped<bool>(m_dispatch, "HasFileExtension", modelType);
    }
    mzComStringC GetFileExtension(int32_t modelType) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetFileExtension", modelType);
    }
    mzComStringC GetFileExtensions(int32_t modelType) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetFileExtensions", modelType);
    }
    bool HasActiveDocument() override { return forwardTyped<bool>(m_dispatch, "HasActiveDocument"); }
    mzComStringC GetActiveDocumentName() override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetActiveDocumentName");
    }
    ProxyPtrT<cadDocumentC> GetActiveDocument() override {
        return variantToProxy<cadDocumentC>(forwardRaw(m_dispatch, "GetActiveDocument"));
    }
    bool IsDocumentExisting(mzComStringC filename) override {
        return forwardTyped<bool>(m_dispatch, "IsDocumentExisting", filename);
    }
    bool IsDocumentOpened(mzComStringC filename) override {
        return forwardTyped<bool>(m_dispatch, "IsDocumentOpened", filename);
    }
    pageMemC<ProxyPtrT<cadDocumentC>> GetDocuments() override {
        return proxyList<cadDocumentC>(forwardTyped<mzComVariantArrayC>(m_dispatch, "GetDocuments"));
    }
    ProxyPtrT<cadDocumentC> GetDocumentByName(mzComStringC docName) override {
        return variantToProxy<cadDocumentC>(forwardRaw(m_dispatch, "GetDocumentByName", docName));
    }
    ProxyPtrT<cadDocumentC> OpenDocument(mzComStringC mFileName,
                                         TviaComApi::DictionaryObj pParamsDictionary) override {
        return variantToProxy<cadDocumentC>(
            forwardRaw(m_dispatch, "OpenDocument", mFileName, pParamsDictionary.dispatch()));
    }
    ProxyPtrT<cadDocumentC> OpenDocument(mzComStringC mFileName) override {
        return variantToProxy<cadDocumentC>(forwardRaw(m_dispatch, "OpenDocument", mFileName));
    }
    int32_t CloseDocument(ProxyPtrT<cadDocumentC> document) override {
        return forwardTyped<int32_t>(m_dispatch, "CloseDocument", document);
    }
    int32_t CloseAllDocuments() override { return forwardTyped<int32_t>(m_dispatch, "CloseAllDocuments"); }
    ProxyPtrT<cadWindowC> GetActiveWindow() override {
        return variantToProxy<cadWindowC>(forwardRaw(m_dispatch, "GetActiveWindow"));
    }
    mzComVariantArrayC GetWindows() override {
        return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetWindows");
    }
    ProxyPtrT<cadDocumentC> GetDocumentByWindow(ProxyPtrT<cadWindowC> windowProxy) override {
        return variantToProxy<cadDocumentC>(forwardRaw(m_dispatch, "GetDocumentByWindow", windowProxy));
    }
    ProxyPtrT<cadWindowC> GetWindowByDocument(ProxyPtrT<cadDocumentC> document) override {
        return variantToProxy<cadWindowC>(forwardRaw(m_dispatch, "GetWindowByDocument", document));
    }
    ProxyPtrT<cadWindowC> CreateDocumentWindow(ProxyPtrT<cadDocumentC> document,
                                               ProxyPtrT<cadModelDefinitionC> definition,
                                               ProxyPtrT<cadModelRepresentationC> representation,
                                               mzIDispatchC object) override {
        return variantToProxy<cadWindowC>(
            forwardRaw(m_dispatch, "CreateDocumentWindow", document, definition, representation, object));
    }
    mzComVariantArrayC GetRunningProcesses() override {
        return forwardTyped<mzComVariantArrayC>(m_dispatch, "GetRunningProcesses");
    }
    int32_t Terminate() override { return forwardTyped<int32_t>(m_dispatch, "Terminate"); }
    mzComStringC CreateRepresentationName(mzComStringC first, mzComStringC second,
                                          mzComStringC third) override {
        return forwardTyped<mzComStringC>(m_dispatch, "CreateRepresentationName", first, second, third);
    }

protected:
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
