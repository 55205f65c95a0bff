#include "libs/proxy/core/prxMTScriptingRootAdapter.h"

namespace TviaCadProxies::RIVU {

namespace {
[[noreturn]] void notYet() {
    throw cadExceptionC(mzComStringC("Not Implemented"));
}
} // namespace

MTScriptingRootAdapterC::MTScriptingRootAdapterC() {
    setThreadSafe();
}
ProxyPtrT<cadScriptingRootC> MTScriptingRootAdapterC::InitInstance() {
    return {};
}
ProxyPtrT<cadScriptingRootC> MTScriptingRootAdapterC::Instance() {
    return {};
}
void MTScriptingRootAdapterC::publishInstanceRef(const ProxyPtrT<cadScriptingRootC>&) {}
void MTScriptingRootAdapterC::revokeInstanceRef(const ProxyPtrT<cadScriptingRootC>&) {}
mzStatus MTScriptingRootAdapterC::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<cadScriptingRootImplT<cadScriptingRootC>>(this, "MTScriptingRootAdapterC", id,
                                                                         out);
}
ProxyPtrT<cadSelectionManagerC> MTScriptingRootAdapterC::onGetSelectionManager() {
    notYet();
}
ProxyPtrT<cadOptionManagerC> MTScriptingRootAdapterC::onGetOptionManager() {
    notYet();
}
ProxyPtrT<cadCommandManagerC> MTScriptingRootAdapterC::onGetCommandManager() {
    notYet();
}
ProxyPtrT<cadEventManagerC> MTScriptingRootAdapterC::onGetEventManager() {
    notYet();
}
int32_t MTScriptingRootAdapterC::onGetCadProcessId() {
    notYet();
}
mzComStringC MTScriptingRootAdapterC::onGetCadName() {
    return mzComStringC("rivu");
}
int32_t MTScriptingRootAdapterC::onGetCadState() {
    return 2;
}
int32_t MTScriptingRootAdapterC::onConfigure(mzIDispatchC) {
    notYet();
}
bool MTScriptingRootAdapterC::onHasFileExtension(int32_t) {
    notYet();
}
mzComStringC MTScriptingRootAdapterC::onGetFileExtension(int32_t) {
    notYet();
}
mzComStringC MTScriptingRootAdapterC::onGetFileExtensions(int32_t) {
    notYet();
}
bool MTScriptingRootAdapterC::onHasActiveDocument() {
    notYet();
}
mzComStringC MTScriptingRootAdapterC::onGetActiveDocumentName() {
    notYet();
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onGetActiveDocument() {
    notYet();
}
bool MTScriptingRootAdapterC::onIsDocumentExisting(mzComStringC) {
    notYet();
}
bool MTScriptingRootAdapterC::onIsDocumentOpened(mzComStringC) {
    notYet();
}
pageMemC<ProxyPtrT<cadDocumentC>> MTScriptingRootAdapterC::onGetDocuments() {
    notYet();
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onGetDocumentByName(mzComStringC) {
    notYet();
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onOpenDocument(mzComStringC, TviaComApi::DictionaryObj) {
    notYet();
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onOpenDocument(mzComStringC) {
    notYet();
}
int32_t MTScriptingRootAdapterC::onCloseDocument(ProxyPtrT<cadDocumentC>) {
    notYet();
}
int32_t MTScriptingRootAdapterC::onCloseAllDocuments() {
    notYet();
}
ProxyPtrT<cadWindowC> MTScriptingRootAdapterC::onGetActiveWindow() {
    notYet();
}
mzComVariantArrayC MTScriptingRootAdapterC::onGetWindows() {
    notYet();
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onGetDocumentByWindow(ProxyPtrT<cadWindowC>) {
    notYet();
}
ProxyPtrT<cadWindowC> MTScriptingRootAdapterC::onGetWindowByDocument(ProxyPtrT<cadDocumentC>) {
    notYet();
}
ProxyPtrT<cadWindowC> MTScriptingRootAdapterC::onCreateDocumentWindow(ProxyPtrT<cadDocumentC>,
                                                                      ProxyPtrT<cadModelDefinitionC>,
                                                                      ProxyPtrT<cadModelRepresentationC>,
                                                                      mzIDispatchC) {
    notYet();
}
mzComVariantArrayC MTScriptingRootAdapterC::onGetRunningProcesses() {
    return runningProcesses();
}
int32_t MTScriptingRootAdapterC::onTerminate() {
    notYet();
}

} // namespace TviaCadProxies::RIVU
