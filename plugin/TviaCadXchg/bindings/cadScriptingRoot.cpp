// The scripting root: identifier, descriptor, method table, its own operations and the conversion
// of script objects.
#include "platform/catalog/api/script_manager.h"
#include "plugin/TviaCadXchg/bindings/attribute_utils.h"
#include "plugin/TviaCadXchg/bindings/constant_factory.h"
#include "plugin/TviaCadXchg/bindings/dialog_forwarding.h"
#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

#include <atomic>

namespace TviaCadProxies {

namespace {

// Taken by the first root of the module, whether or not the hand-over then succeeds, so the package
// is handed over at most once even when roots are made on several threads at the same time.
std::atomic<int> g_packageHandedOver{0};

void HandOverPackage() {
    int expected = 0;
    if (!g_packageHandedOver.compare_exchange_strong(expected, 1)) return;
    mzComPtrT<mzIUnknown> object;
    if (createScriptManagerByName("vuredoru.scriptmanager", object) != mzStatusOk || !object) return;
    const auto manager = mzComPtrT<mzScriptMgrExtI>::queryFrom(object.get());
    if (!manager) return;
    mzComPtrT<mzIUnknown> first, second;
    (void)manager->loadPackage(nullptr, mzComStringC("package.cadproxy.core"), mzComStringC(), first, second);
}

} // namespace

cadScriptingRootC::cadScriptingRootC() {
    // Created and released at once; the object itself is not used.
    (void)createDispatchByName(mzComStringC("vuredoru.matrix4x4"));
    HandOverPackage();
}

ProxyPtrT<cadConstantFactoryC> cadScriptingRootC::GetConstantFactory() {
    return ProxyPtrT<cadConstantFactoryC>(new cadConstantFactoryVBSC);
}
ProxyPtrT<cadObjectFactoryC> cadScriptingRootC::GetObjectFactory() {
    return ProxyPtrT<cadObjectFactoryC>(new cadObjectFactoryVBSC);
}
ProxyPtrT<cadAttributeUtilsC> cadScriptingRootC::GetAttributeUtils() {
    return ProxyPtrT<cadAttributeUtilsC>(new cadAttributeUtilsVBSC);
}
ProxyPtrT<cadDialogManagerC> cadScriptingRootC::GetDialogManager() {
    return ProxyPtrT<cadDialogManagerC>(new cadDialogManagerVBST<cadDialogManagerC>);
}
ProxyPtrT<cadExportManagerC> cadScriptingRootC::GetExportManager() {
    return ProxyPtrT<cadExportManagerC>(new cadExportManagerVBST<cadExportManagerC>);
}

namespace {

using S = cadScriptingRootC;
template <auto Op> using V = variantAnswerT<Op>;

// The three framework services are made by the rows themselves, as no root replaces them.
mzComVariantC ConstantFactoryRow(S&) {
    return proxyToVariant(ProxyPtrT<cadConstantFactoryC>(new cadConstantFactoryVBSC));
}
mzComVariantC ObjectFactoryRow(S&) {
    return proxyToVariant(ProxyPtrT<cadObjectFactoryC>(new cadObjectFactoryVBSC));
}
mzComVariantC AttributeUtilsRow(S&) {
    return proxyToVariant(ProxyPtrT<cadAttributeUtilsC>(new cadAttributeUtilsVBSC));
}
int32_t ConfigureRow(S& root, const mzComVariantC& object) {
    return root.Configure(dispatchPtrFromVariant(object));
}
mzComVariantC OpenRow(S& root, const mzComStringC& name) {
    return proxyToVariant(root.OpenDocument(name));
}
// A value without an object is an empty dictionary.
mzComVariantC OpenWithParametersRow(S& root, const mzComStringC& name, const mzComVariantC& parameters) {
    return proxyToVariant(
        root.OpenDocument(name, TviaComApi::DictionaryObj(dispatchPtrFromVariant(parameters))));
}
int32_t CloseRow(S& root, const mzComVariantC& document) {
    return root.CloseDocument(variantToProxy<cadDocumentC>(document));
}
mzComVariantArrayC DocumentsRow(S& root) {
    const pageMemC<ProxyPtrT<cadDocumentC>> documents = root.GetDocuments();
    mzComVariantArrayC array;
    for (int64_t i = 0; i < documents.size(); ++i)
        array.append(proxyToVariant(documents[i]));
    return array;
}
mzComVariantC WindowByDocumentRow(S& root, const mzComVariantC& document) {
    return proxyToVariant(root.GetWindowByDocument(variantToProxy<cadDocumentC>(document)));
}
mzComVariantC DocumentByWindowRow(S& root, const mzComVariantC& window) {
    return proxyToVariant(root.GetDocumentByWindow(variantToProxy<cadWindowC>(window)));
}
mzComVariantC CreateWindowRow(S& root, const mzComVariantC& document, const mzComVariantC& definition,
                              const mzComVariantC& representation, const mzComVariantC& object) {
    return proxyToVariant(root.CreateDocumentWindow(
        variantToProxy<cadDocumentC>(document), variantToProxy<cadModelDefinitionC>(definition),
        variantToProxy<cadModelRepresentationC>(representation), dispatchPtrFromVariant(object)));
}

using A = argVariant;

// The managers the root finds come before the two it makes; the one-argument OpenDocument first.
} // namespace

#define TVIA_CAD_SELF cadScriptingRootC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadScriptingRoot.inc"
// A native root is used directly; any other object is wrapped without a type query.
#define TVIA_CAD_CONVERSION kindToProxy<cadScriptingRootC, cadScriptingRootVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
