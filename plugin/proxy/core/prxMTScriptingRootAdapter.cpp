/*
 * Forwards scripting calls by name to the registered NX root and owns the two process-wide holders
 * this needs: the adapter itself and the framework object that points at it. A handler gets the
 * root's script object afresh, sends the method name with its arguments and converts the answer to
 * the handler's type. The CAD name, the CAD state and the process list are answered here without
 * the root. InitInstance has to run before publishInstanceRef, which hands over whatever
 * Instance() gives at that moment. Revoking empties the framework holder, and Teardown empties the
 * adapter holder.
 */
#include "plugin/proxy/core/prxMTScriptingRootAdapter.h"

#include "plugin/proxy/core/prxConstants.h"

#include <mutex>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxMTScriptingRootAdapter";

// Guards the holder that singleton() returns. It is not recursive, so code that runs under it must
// not call InitInstance, Instance or Teardown again.
std::mutex& singletonMutex() {
    static std::mutex mutex;
    return mutex;
}
// Gives a reference to the holder itself, so it is read and replaced only while singletonMutex()
// is held.
ProxyPtrT<cadScriptingRootC>& singleton() {
    static ProxyPtrT<cadScriptingRootC> adapter;
    return adapter;
}
// The framework object "iface.cadinstanceref", made by the first publication and kept.
mzIDispatchC& instanceRef() {
    // Empty until the first publication and again after a revocation; callInstanceRef takes the
    // empty state as nothing to do.
    static mzIDispatchC holder;
    return holder;
}

// The registered NX root's script object, looked up anew for every call. Without one the call
// fails in order rather than on an empty object.
mzIDispatchC rootDispatch() {
    const ProxyPtrT<cadScriptingRootC> root = getNXScriptingRoot();
    if (!root) throw cadExceptionC(mzComStringC("No scripting root is registered as \"iface.rivu\"."));
    return root->getDispatch();
}

// A forwarded call whose failure gives an empty answer instead of an error.
template <class T> ProxyPtrT<T> proxyOrEmpty(const char* method) {
    // A missing root gives an empty proxy here, where rootDispatch() would raise. Callers
    // therefore have to test the pointer.
    const ProxyPtrT<cadScriptingRootC> root = getNXScriptingRoot();
    if (!root) return {};
    // Only a script exception and a failed execution are turned into an empty answer; an exception
    // of another type still reaches the caller.
    try {
        return variantToProxy<T>(forwardRaw(root->getDispatch(), method));
    } catch (const mzComPtrT<mzIException>&) {
        return {};
    } catch (const proxyExecuteExceptionC&) {
        // The call failed without a script exception ("DSP Exception").
        return {};
    }
}

// Unlike proxyOrEmpty, this lets a missing root and a failing call raise, so the script learns why
// it got no object.
template <class T, class... A> ProxyPtrT<T> forwardProxy(const char* method, const A&... args) {
    return variantToProxy<T>(forwardRaw(rootDispatch(), method, args...));
}

// A call by name on the instance reference whose failure is ignored; an answer that is no integer
// raises the conversion error.
void callInstanceRef(const char* method, const mzComVariantArrayC& arguments) {
    const mzIDispatchC& holder = instanceRef();
    if (!holder) return;
    mzComVariantC result;
    // A call that fails ends here, before its result is looked at.
    if (holder.invokeByName(mzComStringC(method), kInvokeMethod, arguments, result) != mzStatusOk) return;
    // The number itself is not used; the conversion only tests that the answer is an integer.
    int32_t value = 0;
    if (result.getInt(value) == mzStatusOk) return;
    // The conversion error is only recorded by the runtime; the caller has to see it.
    mzComPtrT<mzIException> error;
    mzIDispatchC::resultConversionFailed(holder.get(), mzComStringC(method), kInvokeMethod, arguments,
                                         &error);
    // Thrown as a script exception pointer, the same type that proxyOrEmpty catches for forwarded
    // calls.
    throw error;
}

} // namespace

MTScriptingRootAdapterC::MTScriptingRootAdapterC() {
    setThreadSafe();
}

ProxyPtrT<cadScriptingRootC> MTScriptingRootAdapterC::InitInstance() {
    // The test and the creation share one lock, so two threads making the first call get the same
    // adapter.
    std::lock_guard lock(singletonMutex());
    if (!singleton()) singleton() = ProxyPtrT<cadScriptingRootC>(new MTScriptingRootAdapterC);
    return singleton();
}

ProxyPtrT<cadScriptingRootC> MTScriptingRootAdapterC::Instance() {
    std::lock_guard lock(singletonMutex());
    // Empty before InitInstance and after Teardown.
    return singleton();
}

void MTScriptingRootAdapterC::Teardown() {
    // Declared outside the locked block, so the last reference is dropped after the mutex is free.
    // Released under the lock, an adapter whose destruction led back to Instance() would block on
    // its own thread.
    ProxyPtrT<cadScriptingRootC> released;
    {
        std::lock_guard lock(singletonMutex());
        released = singleton();
        singleton() = ProxyPtrT<cadScriptingRootC>();
    }
}

void MTScriptingRootAdapterC::publishInstanceRef(const ProxyPtrT<cadScriptingRootC>&) {
    // The argument is not read; the reference sent below comes from Instance(). A repeated
    // publication replaces the framework object held before.
    instanceRef() = mzIDispatchC::create("iface.cadinstanceref");
    mzComVariantArrayC reference;
    reference.append(proxyToVariant(Instance()));
    // The reference is set before Enable, so the framework object has its adapter by the time it
    // is switched on.
    callInstanceRef("SetRef", reference);
    callInstanceRef("Enable", {});
}

void MTScriptingRootAdapterC::revokeInstanceRef(const ProxyPtrT<cadScriptingRootC>&) {
    // The reference is let go afterwards: kept, it would outlive the framework that made it.
    struct releaseC {
        // Being a destructor, this also runs when Disable or SetRef raises the conversion error,
        // so the holder is emptied on every way out.
        ~releaseC() { instanceRef() = mzIDispatchC(); }
    } release;
    callInstanceRef("Disable", {});
    // SetRef still gets one argument, an empty value, which replaces the adapter; Enable and
    // Disable are sent an empty argument list.
    mzComVariantArrayC empty;
    empty.append(mzComVariantC());
    callInstanceRef("SetRef", empty);
}

mzStatus MTScriptingRootAdapterC::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<cadScriptingRootImplT<cadScriptingRootC>>(this, "MTScriptingRootAdapterC", id,
                                                                         out);
}

// No manager is an ordinary answer here and for the command manager; the option and event managers
// raise instead.
ProxyPtrT<cadSelectionManagerC> MTScriptingRootAdapterC::onGetSelectionManager() {
    return proxyOrEmpty<cadSelectionManagerC>("GetSelectionManager");
}
ProxyPtrT<cadOptionManagerC> MTScriptingRootAdapterC::onGetOptionManager() {
    return forwardProxy<cadOptionManagerC>("GetOptionManager");
}
ProxyPtrT<cadCommandManagerC> MTScriptingRootAdapterC::onGetCommandManager() {
    return proxyOrEmpty<cadCommandManagerC>("GetCommandManager");
}
ProxyPtrT<cadEventManagerC> MTScriptingRootAdapterC::onGetEventManager() {
    return forwardProxy<cadEventManagerC>("GetEventManager");
}
int32_t MTScriptingRootAdapterC::onGetCadProcessId() {
    return forwardTyped<int32_t>(rootDispatch(), "GetCadProcessId");
}
// Answered without the root, so it also works while none is registered.
mzComStringC MTScriptingRootAdapterC::onGetCadName() {
    return mzComStringC("rivu");
}
// A fixed answer that does not depend on whether a root is registered.
int32_t MTScriptingRootAdapterC::onGetCadState() {
    return 2;
}
int32_t MTScriptingRootAdapterC::onConfigure(mzIDispatchC object) {
    return forwardTyped<int32_t>(rootDispatch(), "Configure", object);
}
bool MTScriptingRootAdapterC::onHasFileExtension(int32_t modelType) {
    return forwardTyped<bool>(rootDispatch(), "HasFileExtension", modelType);
}
mzComStringC MTScriptingRootAdapterC::onGetFileExtension(int32_t modelType) {
    return forwardTyped<mzComStringC>(rootDispatch(), "GetFileExtension", modelType);
}
mzComStringC MTScriptingRootAdapterC::onGetFileExtensions(int32_t modelType) {
    return forwardTyped<mzComStringC>(rootDispatch(), "GetFileExtensions", modelType);
}
bool MTScriptingRootAdapterC::onHasActiveDocument() {
    return forwardTyped<bool>(rootDispatch(), "HasActiveDocument");
}
mzComStringC MTScriptingRootAdapterC::onGetActiveDocumentName() {
    return forwardTyped<mzComStringC>(rootDispatch(), "GetActiveDocumentName");
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onGetActiveDocument() {
    return forwardProxy<cadDocumentC>("GetActiveDocument");
}
bool MTScriptingRootAdapterC::onIsDocumentExisting(mzComStringC filename) {
    return forwardTyped<bool>(rootDispatch(), "IsDocumentExisting", filename);
}
bool MTScriptingRootAdapterC::onIsDocumentOpened(mzComStringC filename) {
    return forwardTyped<bool>(rootDispatch(), "IsDocumentOpened", filename);
}
pageMemC<ProxyPtrT<cadDocumentC>> MTScriptingRootAdapterC::onGetDocuments() {
    // The root answers with an array of variants, which proxyList turns into the typed list.
    return proxyList<cadDocumentC>(forwardTyped<mzComVariantArrayC>(rootDispatch(), "GetDocuments"));
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onGetDocumentByName(mzComStringC docName) {
    return forwardProxy<cadDocumentC>("GetDocumentByName", docName);
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onOpenDocument(mzComStringC mFileName,
                                                                TviaComApi::DictionaryObj pParamsDictionary) {
    // The dictionary travels as its script object. Both OpenDocument overloads use the same method
    // name and differ in the number of arguments sent.
    return forwardProxy<cadDocumentC>("OpenDocument", mFileName, pParamsDictionary.dispatch());
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onOpenDocument(mzComStringC mFileName) {
    return forwardProxy<cadDocumentC>("OpenDocument", mFileName);
}
int32_t MTScriptingRootAdapterC::onCloseDocument(ProxyPtrT<cadDocumentC> document) {
    return forwardTyped<int32_t>(rootDispatch(), "CloseDocument", document);
}
int32_t MTScriptingRootAdapterC::onCloseAllDocuments() {
    return forwardTyped<int32_t>(rootDispatch(), "CloseAllDocuments");
}
ProxyPtrT<cadWindowC> MTScriptingRootAdapterC::onGetActiveWindow() {
    return forwardProxy<cadWindowC>("GetActiveWindow");
}
mzComVariantArrayC MTScriptingRootAdapterC::onGetWindows() {
    // The array is passed on as the root gave it, without turning its elements into window
    // proxies.
    return forwardTyped<mzComVariantArrayC>(rootDispatch(), "GetWindows");
}
ProxyPtrT<cadDocumentC> MTScriptingRootAdapterC::onGetDocumentByWindow(ProxyPtrT<cadWindowC> windowProxy) {
    return forwardProxy<cadDocumentC>("GetDocumentByWindow", windowProxy);
}
ProxyPtrT<cadWindowC> MTScriptingRootAdapterC::onGetWindowByDocument(ProxyPtrT<cadDocumentC> document) {
    return forwardProxy<cadWindowC>("GetWindowByDocument", document);
}
ProxyPtrT<cadWindowC> MTScriptingRootAdapterC::onCreateDocumentWindow(
    ProxyPtrT<cadDocumentC> document, ProxyPtrT<cadModelDefinitionC> definition,
    ProxyPtrT<cadModelRepresentationC> representation, mzIDispatchC object) {
    return forwardProxy<cadWindowC>("CreateDocumentWindow", document, definition, representation, object);
}
mzComVariantArrayC MTScriptingRootAdapterC::onGetRunningProcesses() {
    // Gathered in this process by runningProcesses(), with no call to the root.
    PRX_HANDLER(kTraceFile, "onGetRunningProcesses()", { return runningProcesses(); });
}
int32_t MTScriptingRootAdapterC::onTerminate() {
    return forwardTyped<int32_t>(rootDispatch(), "Terminate");
}

} // namespace TviaCadProxies::RIVU
