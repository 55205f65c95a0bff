#include "plugin/proxy/core/prxOptionCallback.h"

#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxOptionCallback";

proxyAutoRegisterT<OptionManager> g_registerOptionManager;

ProxyPtrT<cadOptionManagerC>& instance() {
    static ProxyPtrT<cadOptionManagerC> manager;
    return manager;
}

mzComStringC customerDefault(const mzComStringC& key) {
    return getCustomerDefaultText(key, 0);
}

} // namespace

bool OptionCallback::onHasOption(mzComStringC key) {
    PRX_HANDLER(kTraceFile, "onHasOption(mKey)", { return customerDefault(key).length() > 0; });
}

mzComStringC OptionCallback::onGetStringOption(mzComStringC key) {
    PRX_HANDLER(kTraceFile, "onGetStringOption(mKey)", { return customerDefault(key); });
}

int32_t OptionCallback::onGetIntegerOption(mzComStringC key) {
    PRX_HANDLER(kTraceFile, "onGetIntegerOption(mKey)", { return customerDefault(key).toInt(); });
}

double OptionCallback::onGetDoubleOption(mzComStringC key) {
    PRX_HANDLER(kTraceFile, "onGetDoubleOption(mKey)", { return customerDefault(key).toDouble(); });
}

bool OptionCallback::onGetBooleanOption(mzComStringC key) {
    PRX_HANDLER(kTraceFile, "onGetBooleanOption(mKey)",
                { return customerDefault(key).toUpper() == mzComStringC("TRUE"); });
}

OptionManager::OptionManager()
    : cadOptionManagerVBST(cadObjectFactoryVBSC().Build(mzComStringC("iface.cadoptionmanagerbase"))) {
    SetConfigKey(mzComStringC("cadlink"));
    SetCadCallback(ProxyPtrT<cadOptionCallbackC>(new OptionCallback));
}

OptionManager::~OptionManager() = default;

ProxyPtrT<cadOptionManagerC> OptionManager::InitInstance() {
    if (!instance()) instance() = ProxyPtrT<cadOptionManagerC>(new OptionManager);
    return instance();
}

ProxyPtrT<cadOptionManagerC> OptionManager::Instance() {
    return instance();
}

void OptionManager::Teardown() {
    instance() = ProxyPtrT<cadOptionManagerC>();
}

const proxyTypeDescriptorC* OptionManager::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {cadOptionManagerC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC descriptor{
        "OptionManager", &proxyCastT<OptionManager>, bases, nullptr, nullptr, 0, nullptr};
    return &descriptor;
}

mzStatus OptionManager::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    return answerOwnIdentifier<cadOptionManagerVBST<cadOptionManagerC>>(this, "OptionManager", id, out);
}

} // namespace TviaCadProxies::RIVU
