#include "libs/proxy/core/prxScriptingRoot.h"

namespace TviaCadProxies {

namespace {
[[noreturn]] void notYet() {
    throw cadExceptionC(mzComStringC("Not Implemented"));
}
} // namespace

mzComStringC templateRepresentationName(const mzComStringC& base, const mzComStringC&, const mzComStringC&) {
    return base;
}
int32_t frameworkProcessId() {
    return 0;
}
mzComVariantArrayC runningProcessesOf(const mzComStringC&) {
    return {};
}
mzComVariantArrayC runningProcesses() {
    return {};
}

namespace RIVU {

mzComStringC nxRepresentationName(const mzComStringC& base, const mzComStringC&, const mzComStringC&) {
    return base;
}

ScriptingRoot::ScriptingRoot() = default;
ScriptingRoot::~ScriptingRoot() = default;

mzStatus ScriptingRoot::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<cadScriptingRootImplT<cadScriptingRootC>>(this, "ScriptingRoot", id, out);
}
mzComStringC ScriptingRoot::CreateRepresentationName(mzComStringC base, mzComStringC first,
                                                     mzComStringC second) {
    return nxRepresentationName(base, first, second);
}
ProxyPtrT<cadOptionManagerC> ScriptingRoot::onGetOptionManager() {
    notYet();
}
mzComStringC ScriptingRoot::onGetCadName() {
    return mzComStringC("rivu");
}
bool ScriptingRoot::onHasFileExtension(int32_t) {
    notYet();
}
mzComStringC ScriptingRoot::onGetFileExtension(int32_t) {
    notYet();
}
bool ScriptingRoot::onHasActiveDocument() {
    notYet();
}
mzComStringC ScriptingRoot::onGetActiveDocumentName() {
    notYet();
}
ProxyPtrT<cadDocumentC> ScriptingRoot::onGetActiveDocument() {
    notYet();
}
bool ScriptingRoot::onIsDocumentExisting(mzComStringC) {
    notYet();
}
bool ScriptingRoot::onIsDocumentOpened(mzComStringC) {
    notYet();
}
pageMemC<ProxyPtrT<cadDocumentC>> ScriptingRoot::onGetDocuments() {
    notYet();
}
ProxyPtrT<cadDocumentC> ScriptingRoot::onGetDocumentByName(mzComStringC) {
    notYet();
}
ProxyPtrT<cadDocumentC> ScriptingRoot::onOpenDocument(mzComStringC, TviaComApi::DictionaryObj) {
    notYet();
}
ProxyPtrT<cadDocumentC> ScriptingRoot::onOpenDocument(mzComStringC) {
    notYet();
}
int32_t ScriptingRoot::onCloseDocument(ProxyPtrT<cadDocumentC>) {
    notYet();
}
int32_t ScriptingRoot::onCloseAllDocuments() {
    notYet();
}
int32_t ScriptingRoot::onTerminate() {
    notYet();
}

} // namespace RIVU

} // namespace TviaCadProxies
