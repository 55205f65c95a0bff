/*
 * Keeps the process's one root, and the cookie of its running-object registration, in a
 * function-local static that the three static operations share. InitInstance fills it and then
 * starts the managers, Instance only reads it, and Teardown empties it after letting the managers
 * go. The handlers answer from the managers' own singletons or from the NX session at the moment
 * of the call, so no window or document is stored here. NX is presented as a single session
 * window, besides the windows made for a part's document.
 */
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxNxObjects.h"
#include "plugin/proxy/core/prxOptionCallback.h"
#include "plugin/proxy/online/commands/prxOnlineCommandManager.h"
#include "plugin/proxy/online/events/prxModelSavedEvent.h"
#include "plugin/proxy/online/prxSelectionManager.h"
#include "plugin/proxy/online/prxWindow.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxOnlineScriptingRoot";
constexpr char kActiveObjectName[] = "iface.rivu";

// The cookie comes from registerRunningObject and goes back to revokeRunningObject. It belongs to
// the root beside it and is 0 while nothing is registered.
struct singletonS {
    ProxyPtrT<ScriptingRoot> root;
    uint32_t cookie = 0;
};

singletonS& Singleton() {
    static singletonS singleton;
    return singleton;
}

[[noreturn]] void Fail(const char* text) {
    throw cadExceptionC(mzComStringC(text));
}

// The window carries the session's tag, where onGetWindowByDocument makes one with a part's tag.
// The session is dereferenced here, so callers test it for null first.
ProxyPtrT<cadWindowC> SessionWindow(NXOpen::Session* session) {
    return ProxyPtrT<cadWindowC>(new Window(session->Tag()));
}

} // namespace

ProxyPtrT<ScriptingRoot> OnlineScriptingRoot::InitInstance() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "InitInstance()", kTraceLevelInfo);
    singletonS& s = Singleton();
    if (!s.root) {
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Begin Register Active Object");
        // The root is stored before the managers start, so an Instance call made during their
        // start already finds it.
        s.root = ProxyPtrT<ScriptingRoot>(new OnlineScriptingRoot);
        // Start-up goes on without the registration: the root still serves the plug-in itself.
        if (registerRunningObject(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(s.root.get())),
                                  kActiveObjectName, 0, s.cookie) != mzStatusOk) {
            s.cookie = 0;
            TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Register Active Object FAILED");
        }
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, "End Register Active Object");
        // The managers keep their own references.
        OnlineCommandManager::InitInstance();
        OptionManager::InitInstance();
        SelectionManager::InitInstance();
        // The event manager comes last because its constructor asks the root for the option
        // manager and registers it.
        EventManager::InitInstance(ProxyPtrT<cadScriptingRootC>(s.root.get()));
    }
    return s.root;
}

ProxyPtrT<ScriptingRoot> OnlineScriptingRoot::Instance() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "Instance()", kTraceLevelInfo);
    return Singleton().root;
}

void OnlineScriptingRoot::Teardown() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "Teardown()", kTraceLevelInfo);
    singletonS& s = Singleton();
    if (!s.root) return;
    // The event manager is let go while the option manager is still held, since its destructor
    // unregisters the CAD options.
    EventManager::Teardown();
    SelectionManager::Teardown();
    OptionManager::Teardown();
    OnlineCommandManager::Teardown();
    TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Begin Revoke Active Object");
    // After a failed registration the cookie is 0 and the revocation is tried all the same. A
    // failure is only traced, and the root is dropped regardless.
    if (revokeRunningObject(s.cookie) != mzStatusOk)
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, "Revoke Active Object FAILED");
    TVIA_TRACE(kTraceFile, kTraceLevelInfo, "End Revoke Active Object");
    s.cookie = 0;
    // The static is emptied before the local reference ends with the function, so code that runs
    // while the root is destroyed finds no root through Instance.
    const ProxyPtrT<ScriptingRoot> released = std::move(s.root);
    s.root = ProxyPtrT<ScriptingRoot>();
}

mzStatus OnlineScriptingRoot::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<ScriptingRoot>(this, "OnlineScriptingRoot", id, out);
}

ProxyPtrT<cadSelectionManagerC> OnlineScriptingRoot::onGetSelectionManager() {
    PRX_HANDLER(kTraceFile, "onGetSelectionManager()", { return SelectionManager::Instance(); });
}

ProxyPtrT<cadCommandManagerC> OnlineScriptingRoot::onGetCommandManager() {
    return OnlineCommandManager::InitInstance();
}

// Empty once Teardown has run, because Instance only reads the manager and does not make one.
ProxyPtrT<cadEventManagerC> OnlineScriptingRoot::onGetEventManager() {
    PRX_HANDLER(kTraceFile, "onGetEventManager()", { return EventManager::Instance(); });
}

// A constant 2; the session is not consulted.
int32_t OnlineScriptingRoot::onGetCadState() {
    PRX_HANDLER(kTraceFile, "onGetCadState()", { return int32_t{2}; });
}

ProxyPtrT<cadWindowC> OnlineScriptingRoot::onGetActiveWindow() {
    PRX_HANDLER(kTraceFile, "onGetActiveWindow()", {
        NXOpen::Session* session = NXOpen::Session::GetSession();
        if (!session) Fail("Retrieval of active window FAILED");
        return SessionWindow(session);
    });
}

// The list has exactly one element, a new proxy for the same session window that onGetActiveWindow
// answers.
mzComVariantArrayC OnlineScriptingRoot::onGetWindows() {
    PRX_HANDLER(kTraceFile, "onGetWindows()", {
        NXOpen::Session* session = NXOpen::Session::GetSession();
        if (!session) Fail("Retrieval of active window FAILED");
        mzComVariantArrayC windows;
        windows.append(proxyToVariant(SessionWindow(session)));
        return windows;
    });
}

// Fail throws whatever the argument, null included, so the return after it is not reached.
ProxyPtrT<cadDocumentC> OnlineScriptingRoot::onGetDocumentByWindow(ProxyPtrT<cadWindowC>) {
    PRX_HANDLER(kTraceFile, "onGetDocumentByWindow(windowProxy)", {
        Fail("Not supported in NX.");
        return ProxyPtrT<cadDocumentC>();
    });
}

// Null and a foreign document proxy are errors, while a document of this plug-in whose tag is no
// part gives an empty window. A caller has to expect both an exception and an empty result.
ProxyPtrT<cadWindowC> OnlineScriptingRoot::onGetWindowByDocument(ProxyPtrT<cadDocumentC> document) {
    PRX_HANDLER(kTraceFile, "onGetWindowByDocument(document)", {
        if (!document) Fail("Retrieval of window FAILED. Cannot handle NULL reference.");
        auto* native = dynamic_cast<Document*>(document.get());
        if (!native) Fail("Retrieval of window FAILED. Given document proxy doesn't match the CAD-system.");
        // A component's document has no window of its own.
        if (!resolveAs<NXOpen::Part>(native->getTag())) return ProxyPtrT<cadWindowC>();
        return ProxyPtrT<cadWindowC>(new Window(native->getTag()));
    });
}

mzComVariantArrayC OnlineScriptingRoot::onGetRunningProcesses() {
    PRX_HANDLER(kTraceFile, "onGetRunningProcesses()", { return runningProcesses(); });
}

} // namespace TviaCadProxies::RIVU
