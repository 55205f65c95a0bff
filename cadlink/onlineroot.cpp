#include "cadlink/onlineroot.h"

#include "libs/TviaCore/trace.h"
#include "libs/proxy/core/prxMTScriptingRootAdapter.h"
#include "libs/proxy/online/prxOnlineScriptingRoot.h"

namespace cadlink {

namespace {

constexpr char kTraceFile[] = "cadlink\\onlineroot";

using TviaCadProxies::cadCommandC;
using TviaCadProxies::cadCommandManagerC;
using TviaCadProxies::cadNativeCheckinC;
using TviaCadProxies::cadScriptingRootC;
using TviaCadProxies::RIVU::MTScriptingRootAdapterC;
using TviaCadProxies::RIVU::OnlineScriptingRoot;

ProxyPtrT<cadScriptingRootC> Root() {
    const auto root = OnlineScriptingRoot::Instance();
    return ProxyPtrT<cadScriptingRootC>(root.get());
}

void Failed(const char* name, const char* why) {
    TVIA_TRACE(kTraceFile, kTraceLevelError,
               (std::string("Command ") + name + " of the scripting root failed: " + why).c_str());
}

class boundNativeCheckinC final : public nativeCheckinSeamI {
public:
    int bindToScriptingRoot(const mzComPtrT<mzIDispatch>& root) override {
        return checkin_.BindToScriptingRoot(mzComVariantC(mzComPtrT<mzIUnknown>::queryFrom(root.get())));
    }
    int bindToCad(const mzComStringC& cadName) override { return checkin_.BindToCad(cadName); }
    int setCadDocumentName(const mzComStringC& name) override { return checkin_.SetCadDocumentName(name); }
    int setOutputFileName(const mzComStringC& name) override { return checkin_.SetOutputFileName(name); }
    int setCustomParameters(const mzComVariantC& parameters) override {
        return checkin_.SetCustomParameters(TviaCadProxies::dispatchPtrFromVariant(parameters));
    }
    int execute(bool flag) override { return checkin_.Execute(flag); }
    std::vector<mzComStringC> getErrors() override {
        std::vector<mzComStringC> out;
        const mzComVariantArrayC errors = checkin_.GetErrors();
        for (int32_t i = 0; i < errors.count(); ++i) {
            mzComStringC text;
            errors.at(i).toString(text);
            out.push_back(text);
        }
        return out;
    }

private:
    cadNativeCheckinC checkin_;
};

} // namespace

void onlineScriptingRootC::initInstance() {
    OnlineScriptingRoot::InitInstance();
}

mzComPtrT<mzIDispatch> onlineScriptingRootC::instance() {
    const auto root = OnlineScriptingRoot::Instance();
    if (!root) return mzComPtrT<mzIDispatch>();
    return root->getDispatch();
}

void onlineScriptingRootC::executeCommand(const char* name) {
    runCommand(name, {}, {});
}

std::vector<mzComVariantC> onlineScriptingRootC::runCommand(const char* name,
                                                            const commandValuesT& parameters,
                                                            const std::vector<std::string>& results) {
    std::vector<mzComVariantC> out(results.size());
    const ProxyPtrT<cadScriptingRootC> root = Root();
    if (!root) {
        Failed(name, "there is no scripting root");
        return out;
    }
    try {
        const ProxyPtrT<cadCommandManagerC> manager = root->GetCommandManager();
        const ProxyPtrT<cadCommandC> command =
            manager ? manager->GetCommand(root, mzComStringC::fromUtf8(name)) : ProxyPtrT<cadCommandC>();
        if (!command) {
            Failed(name, "no such command");
            return out;
        }
        for (const auto& [key, value] : parameters)
            command->SetParameter(mzComStringC::fromUtf8(key.c_str()), value);
        command->Execute();
        for (size_t i = 0; i < results.size(); ++i) {
            const mzComStringC key = mzComStringC::fromUtf8(results[i].c_str());
            if (command->HasResult(key)) out[i] = command->GetResult(key);
        }
    } catch (const proxyExecuteComExceptionC& e) {
        mzComStringC text;
        if (e.exception) e.exception->getMessage(text);
        Failed(name, text.toUtf8().c_str());
    }
    return out;
}

void onlineScriptingRootC::publishAdapter() {
    MTScriptingRootAdapterC::publishInstanceRef(MTScriptingRootAdapterC::InitInstance());
}

void onlineScriptingRootC::revokeAdapter() {
    if (const ProxyPtrT<cadScriptingRootC> adapter = MTScriptingRootAdapterC::Instance())
        MTScriptingRootAdapterC::revokeInstanceRef(adapter);
}

void onlineScriptingRootC::teardown() {
    OnlineScriptingRoot::Teardown();
}

std::unique_ptr<nativeCheckinSeamI> newBoundNativeCheckin() {
    return std::make_unique<boundNativeCheckinC>();
}

} // namespace cadlink
