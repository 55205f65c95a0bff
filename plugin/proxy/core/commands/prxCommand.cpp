/*
 * Supplies the non-template half of the command layer and the process-wide command manager.
 * Execute() in the template clears the results, runs the command and reports its end through
 * notifyCommandObservers(), which passes a script dictionary to the command base. The manager
 * registers three commands with the script registry as it is constructed; InitInstance() creates
 * it, Instance() only reads the shared slot and Teardown() empties it.
 */
#include "plugin/proxy/core/commands/prxCommand.h"

#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/proxy/core/commands/prxDisplayDocumentCommand.h"
#include "plugin/proxy/core/commands/prxLoadTRV3Command.h"
#include "plugin/proxy/core/prxConstants.h"

namespace TviaCadProxies {

// A script exception handed back by the call stays in a local and is dropped, so such a failure in
// a notification does not change the command's own result. A null object makes the call do
// nothing.
void invokeIgnoringOutcome(const mzIDispatchC& object, const char* method,
                           const mzComVariantArrayC& arguments) {
    if (!object) return;
    mzComVariantC ignored;
    mzComPtrT<mzIException> exception;
    object.invokeRaw(mzComStringC(method), arguments, ignored, exception);
}

mzIDispatchC buildCommandBase() {
    return buildScriptBase("iface.cadcommandbase");
}

void notifyCommandObservers(const mzIDispatchC& base, const mzIDispatchC& dictionary, const char* what,
                            const char* key, const mzComVariantC& value) {
    // The dictionary is the one already sent with "OnBegin", so it is emptied and refilled before
    // observers receive it. A command that returned 1 leads to Add("Success", 1) and then
    // NotifyObserver("OnComplete", dictionary).
    invokeIgnoringOutcome(dictionary, "RemoveAll", {});
    mzComVariantArrayC entry;
    entry.append(mzComVariantC(key));
    entry.append(value);
    invokeIgnoringOutcome(dictionary, "Add", entry);
    mzComVariantArrayC notification;
    notification.append(mzComVariantC(what));
    notification.append(mzComVariantC(static_cast<const mzComPtrT<mzIDispatch>&>(dictionary)));
    invokeIgnoringOutcome(base, "NotifyObserver", notification);
}

namespace RIVU {

namespace {

proxyAutoRegisterT<Command> g_registerCommand;

ProxyPtrT<cadCommandManagerC>& instance() {
    // A function static is built on first use, so the slot does not depend on the order in which
    // globals are initialised.
    static ProxyPtrT<cadCommandManagerC> manager;
    return manager;
}

} // namespace

const proxyTypeDescriptorC* Command::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {cadCommandC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{"Command", &proxyCastT<Command>, bases, nullptr, nullptr, 0,
                                                 nullptr};
    return &descriptor;
}

mzStatus Command::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<cadCommandImplT<cadCommandC>>(this, "Command", id, out);
}

// The commands of every manager, in this order.
CommandManager::CommandManager() : cadCommandManagerVBST(mzIDispatchC::create("iface.cadcommandmanager")) {
    registerCommand(ProxyPtrT<cadCommandC>(new LoadTRV3Command));
    registerCommand(ProxyPtrT<cadCommandC>(new DisplayDocumentCommand));
    registerCommand(ProxyPtrT<cadCommandC>(new GetCadEnvironmentCommand));
}

CommandManager::~CommandManager() = default;

ProxyPtrT<cadCommandManagerC> CommandManager::InitInstance() {
    // If the constructor throws, the slot stays empty and the next call tries again.
    if (!instance()) instance() = ProxyPtrT<cadCommandManagerC>(new CommandManager);
    return instance();
}

// Never creates a manager: the answer is null before the first InitInstance() and after
// Teardown().
ProxyPtrT<cadCommandManagerC> CommandManager::Instance() {
    return instance();
}

void CommandManager::Teardown() {
    // Gives up the slot's own reference; a later InitInstance() makes a new manager and registers
    // fresh commands.
    instance() = ProxyPtrT<cadCommandManagerC>();
}

mzStatus CommandManager::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<cadCommandManagerVBST<cadCommandManagerC>>(this, "CommandManager", id, out);
}

void CommandManager::registerCommand(const ProxyPtrT<cadCommandC>& command) {
    // The scripting root is fetched at this moment, during construction of the manager, so it has
    // to be registered before the first InitInstance().
    RegisterCommand(getNXScriptingRoot(), command);
}

} // namespace RIVU

} // namespace TviaCadProxies
