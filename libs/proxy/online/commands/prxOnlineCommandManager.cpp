#include "libs/proxy/online/commands/prxOnlineCommandManager.h"

namespace TviaCadProxies::RIVU {

namespace {

ProxyPtrT<cadCommandManagerC>& instance() {
    static ProxyPtrT<cadCommandManagerC> manager;
    return manager;
}

} // namespace

// ReplaceComponents and PlaceDocument join here, in this order, after the commands of every
// manager, as they are built.
OnlineCommandManager::OnlineCommandManager() = default;

ProxyPtrT<cadCommandManagerC> OnlineCommandManager::InitInstance() {
    if (!instance()) instance() = ProxyPtrT<cadCommandManagerC>(new OnlineCommandManager);
    return instance();
}

ProxyPtrT<cadCommandManagerC> OnlineCommandManager::Instance() {
    return instance();
}

void OnlineCommandManager::Teardown() {
    instance() = ProxyPtrT<cadCommandManagerC>();
}

} // namespace TviaCadProxies::RIVU
