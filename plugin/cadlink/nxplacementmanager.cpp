/*
 * Builds the process's single placement manager and connects its six strategies to the catalog's
 * placement base class. InitInstance stores a new manager and then runs Initialize, which hands
 * the scripting root to the base, fills m_strategies and registers every entry. On the way out,
 * Teardown runs Deinitialize, which unregisters the same entries, before it lets the stored
 * reference go. The connected_ flag links the two halves: Initialize sets it from the root, and
 * Deinitialize reads it to choose between a full and a minimal shut-down.
 */
#include "plugin/cadlink/nxplacementmanager.h"

#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/cadlink/placementStrategies.h"
#include "plugin/proxy/core/prxConstants.h"

namespace {

constexpr char kTraceFile[] = "cadlink\\nxplacementmanager";

// Written at start-up and shut-down only, on NX's main thread.
ProxyPtrT<nxPlacementManager>& Singleton() {
    static ProxyPtrT<nxPlacementManager> manager;
    return manager;
}

template <class Body>
decltype(auto) Reported(const char* signature, int line, const char* text, Body&& body) {
    const traceSiteS site{kTraceFile, signature, line, text, kTraceLevelInfo};
    return traceRoutine(site, body);
}
// The block becomes a lambda, so a return inside it leaves only the block; a method that answers a
// value must itself return REPORTED(...). The signature and line are taken outside the lambda and
// therefore name the enclosing method. The variadic parameter lets the block contain commas.
#define REPORTED(text, ...) Reported(__PRETTY_FUNCTION__, __LINE__, text, [&] { __VA_ARGS__; })

const proxyMethodEntryS kMethods[] = {{nullptr, 0, 0, nullptr}};

} // namespace

nxPlacementManager::nxPlacementManager() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "nxPlacementManager CTOR", kTraceLevelInfo);
}

nxPlacementManager::~nxPlacementManager() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "~nxPlacementManager", kTraceLevelInfo);
    m_placedPartName.clear();
    for (int64_t i = 0; i < m_strategies.count(); ++i)
        m_strategies[i].release();
}

const proxyTypeDescriptorC* nxPlacementManager::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {cadPlacementManager2C::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "nxPlacementManager", &proxyCastT<nxPlacementManager>, bases, kMethods, nullptr, 0, nullptr};
    return &descriptor;
}

ProxyPtrT<nxPlacementManager> nxPlacementManager::InitInstance() {
    return REPORTED("InitInstance()", {
        if (!Singleton()) {
            const ProxyPtrT<nxPlacementManager> made(new nxPlacementManager);
            // Stored before Initialize runs, so that Instance() already finds the manager if it is
            // called meanwhile. The result of Initialize is dropped: a manager that answered 1
            // stays stored and later calls do not try again.
            Singleton() = made;
            (void)made->Initialize();
        }
        return Singleton();
    });
}

ProxyPtrT<nxPlacementManager> nxPlacementManager::Instance() {
    return REPORTED("Instance()", { return Singleton(); });
}

void nxPlacementManager::Teardown() {
    REPORTED("Teardown()", {
        // Held until Deinitialize is done: the singleton may be the last reference.
        const ProxyPtrT<nxPlacementManager> manager = Singleton();
        if (!manager) return;
        (void)manager->Deinitialize();
        Singleton().release();
    });
}

bool nxPlacementManager::isConnected() const {
    return connected_;
}

unsigned int nxPlacementManager::Initialize() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "nxPlacementManager::Initialize()",
                      kTraceLevelInfo);
    // Leaves before anything is pushed or connected, so m_strategies stays empty and connected_
    // stays false.
    if (!TviaCadComm::TviaCadEnvironmentCheck()) return 1;
    const ProxyPtrT<TviaCadProxies::cadScriptingRootC> root = TviaCadProxies::getNXScriptingRoot();
    (void)InternalInitialize(root, 1, 1);
    // Depends on the root alone; the answer of InternalInitialize is not considered.
    connected_ = static_cast<bool>(root);
    using namespace PlacementStrategies;
    m_strategies.push(ProxyPtrT<TviaCadXchg::cadPlacementStrategyC>(new ManualPlaceStrategy));
    m_strategies.push(ProxyPtrT<TviaCadXchg::cadPlacementStrategyC>(new ConstrainByCylinderStrategy));
    m_strategies.push(ProxyPtrT<TviaCadXchg::cadPlacementStrategyC>(new PointOnSurfaceStrategy));
    m_strategies.push(ProxyPtrT<TviaCadXchg::cadPlacementStrategyC>(new TouchSurfaceStrategy));
    m_strategies.push(ProxyPtrT<TviaCadXchg::cadPlacementStrategyC>(new NegativeOnEdgeStrategy));
    m_strategies.push(ProxyPtrT<TviaCadXchg::cadPlacementStrategyC>(new NegativePointOnSurfaceStrategy));
    // Registers in the order of the pushes above, so moving a push also moves the registration.
    for (int64_t i = 0; i < m_strategies.count(); ++i)
        (void)RegisterStrategy(m_strategies[i]);
    m_placedPartName.clear();
    m_createFlexibleAssemblies = false;
    return 0;
}

unsigned int nxPlacementManager::Deinitialize() {
    traceFrameC frame(kTraceFile, __PRETTY_FUNCTION__, __LINE__, "nxPlacementManager::Deinitialize()",
                      kTraceLevelInfo);
    if (!connected_) {
        m_placedPartName.clear();
        return 0;
    }
    for (int64_t i = 0; i < m_strategies.count(); ++i)
        (void)UnregisterStrategy(m_strategies[i]);
    m_placedPartName.clear();
    // Cleared before the base shuts down, so a repeated call takes the short path above and does
    // not unregister twice.
    connected_ = false;
    return InternalDeinitialize();
}

unsigned int nxPlacementManager::OnDialogClosed() {
    return REPORTED("OnDialogClosed()", { return 0u; });
}
