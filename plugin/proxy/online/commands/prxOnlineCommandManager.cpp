/*
 * Builds the online command manager and keeps the one shared instance behind three static calls.
 * InitInstance has to run before Instance, which only reads the holder and answers an empty
 * pointer before the first InitInstance and after Teardown.
 */
#include "plugin/proxy/online/commands/prxOnlineCommandManager.h"

#include "plugin/proxy/online/commands/prxPlaceDocumentCommand.h"
#include "plugin/proxy/online/commands/prxReplaceComponentCommand.h"

namespace TviaCadProxies::RIVU {

namespace {

ProxyPtrT<cadCommandManagerC>& instance() {
    static ProxyPtrT<cadCommandManagerC> manager;
    return manager;
}

} // namespace

// After the commands of every manager: ReplaceComponents, then PlaceDocument.
OnlineCommandManager::OnlineCommandManager() {
    registerCommand(ProxyPtrT<cadCommandC>(new ReplaceComponentCommand));
    registerCommand(ProxyPtrT<cadCommandC>(new PlaceDocumentCommand));
}

ProxyPtrT<cadCommandManagerC> OnlineCommandManager::InitInstance() {
    if (!instance()) instance() = ProxyPtrT<cadCommandManagerC>(new OnlineCommandManager);
    return instance();
}

ProxyPtrT<cadCommandManagerC> OnlineCommandManager::Instance() {
    return instance();
}

void OnlineCommandManager::Teardown() {
    // Only the holder's reference is dropped here; a later InitInstance makes a new manager and
    // registers the commands again.
    instance() = ProxyPtrT<cadCommandManagerC>();
}

} // namespace TviaCadProxies::RIVU
