/*
 * Implements the plug-in's interfaces to the online scripting root and to the native check-in, and
 * turns proxy failures into something callers can go on with. Commands look the root up anew on
 * each run, pass through its command manager, and end in result values or an error trace. The
 * check-in object instead collects failure texts and hands them out together with the check-in's
 * own errors. Both rely on ProxyFailureText, which reads the exception being handled and therefore
 * works only inside a catch block.
 */
#include "plugin/cadlink/onlineroot.h"

#include "plugin/TviaCore/trace.h"
#include "plugin/proxy/core/prxMTScriptingRootAdapter.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"

namespace cadlink {

namespace {

constexpr char kTraceFile[] = "cadlink\\onlineroot";

using TviaCadProxies::cadCommandC;
using TviaCadProxies::cadCommandManagerC;
using TviaCadProxies::cadNativeCheckinC;
using TviaCadProxies::cadScriptingRootC;
using TviaCadProxies::RIVU::MTScriptingRootAdapterC;
using TviaCadProxies::RIVU::OnlineScriptingRoot;

// Converts the online root to its base type, which the command manager calls take. runCommand
// tests the answer for being empty, so a missing root must come through as an empty pointer.
ProxyPtrT<cadScriptingRootC> Root() {
    const auto root = OnlineScriptingRoot::Instance();
    return ProxyPtrT<cadScriptingRootC>(root.get());
}

// The text of the script or proxy error being handled; NX's exceptions and the rest pass on.
std::string ProxyFailureText() {
    mzComStringC text;
    try {
        // Rethrows the current exception just to sort it by type; with none being handled, this
        // would end the process. A type not listed below leaves this function and also the catch
        // block that called it.
        throw;
    } catch (const proxyExecuteComExceptionC& e) {
        // An exception object may be absent; the text then stays empty and the failure is still
        // reported.
        if (e.exception) e.exception->getMessage(text);
    } catch (const proxyExecuteExceptionC& e) {
        text = e.message;
    } catch (const mzComPtrT<mzIException>& e) {
        if (e) e->getMessage(text);
    } catch (const cadExceptionC& e) {
        text = e.getText();
    }
    return text.toUtf8();
}

// Both texts are joined to a std::string, so neither may be null.
void Failed(const char* name, const char* why) {
    TVIA_TRACE(kTraceFile, kTraceLevelError,
               (std::string("Command ") + name + " of the scripting root failed: " + why).c_str());
}

// A failing call of the catalog's check-in answers 0 and joins the error list, so the command
// reports it as it reports the check-in's own errors.
class boundNativeCheckinC final : public nativeCheckinSeamI {
public:
    int bindToScriptingRoot(const mzComPtrT<mzIDispatch>& root) override {
        return Guarded([&] {
            return checkin_.BindToScriptingRoot(mzComVariantC(mzComPtrT<mzIUnknown>::queryFrom(root.get())));
        });
    }
    int bindToCad(const mzComStringC& cadName) override {
        return Guarded([&] { return checkin_.BindToCad(cadName); });
    }
    int setCadDocumentName(const mzComStringC& name) override {
        return Guarded([&] { return checkin_.SetCadDocumentName(name); });
    }
    int setOutputFileName(const mzComStringC& name) override {
        return Guarded([&] { return checkin_.SetOutputFileName(name); });
    }
    int setCustomParameters(const mzComVariantC& parameters) override {
        return Guarded(
            [&] { return checkin_.SetCustomParameters(TviaCadProxies::dispatchPtrFromVariant(parameters)); });
    }
    int execute(bool flag) override {
        return Guarded([&] { return checkin_.Execute(flag); });
    }
    std::vector<mzComStringC> getErrors() override {
        std::vector<mzComStringC> out;
        // If reading stops halfway, the errors gathered so far stay in the list. The 1 only
        // satisfies the int that Guarded expects and is not used.
        Guarded([&] {
            const mzComVariantArrayC errors = checkin_.GetErrors();
            for (int32_t i = 0; i < errors.count(); ++i) {
                mzComStringC text;
                errors.at(i).toString(text);
                out.push_back(text);
            }
            return 1;
        });
        // Must follow the guarded block, so that a failure of GetErrors itself is included. With
        // two check-in errors and one earlier failed call, the caller gets three texts, the
        // check-in's first.
        out.insert(out.end(), failures_.begin(), failures_.end());
        return out;
    }

private:
    // Gives the call's own answer, or 0 after a proxy failure whose text is kept. An exception
    // that ProxyFailureText does not know leaves from here, and nothing is recorded for it.
    template <class Call> int Guarded(Call&& call) {
        try {
            return call();
        } catch (...) {
            failures_.push_back(mzComStringC::fromUtf8(ProxyFailureText().c_str()));
            return 0;
        }
    }

    cadNativeCheckinC checkin_;
    // Grows over the object's life and is not emptied by getErrors, so a later call reports
    // earlier failures again.
    std::vector<mzComStringC> failures_;
};

} // namespace

void onlineScriptingRootC::initInstance() {
    // Start-up runs inside NX's entry, which must not see an exception: without the root the
    // plug-in goes on and scripts find no "iface.rivu".
    try {
        OnlineScriptingRoot::InitInstance();
    } catch (...) {
        TVIA_TRACE(kTraceFile, kTraceLevelError,
                   ("The scripting root could not be made: " + ProxyFailureText()).c_str());
    }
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
    // Sized before any check, so out[i] belongs to results[i] on every return and callers can
    // index it without testing. Asked for "A" and "B" when only "B" exists, the answer is an empty
    // value followed by B's value.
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
        // Parameters have to be in place before Execute, which runs the command with them.
        for (const auto& [key, value] : parameters)
            command->SetParameter(mzComStringC::fromUtf8(key.c_str()), value);
        command->Execute();
        for (size_t i = 0; i < results.size(); ++i) {
            const mzComStringC key = mzComStringC::fromUtf8(results[i].c_str());
            // A result the command did not produce leaves its slot empty and is not treated as a
            // failure.
            if (command->HasResult(key)) out[i] = command->GetResult(key);
        }
    } catch (...) {
        // Results read before the failure remain in out; the other slots stay empty.
        Failed(name, ProxyFailureText().c_str());
    }
    return out;
}

// The framework's start-up and shut-down call these and must not see an exception: without the
// instance reference the framework cannot address this session, and the plug-in goes on.
void onlineScriptingRootC::publishAdapter() {
    try {
        MTScriptingRootAdapterC::publishInstanceRef(MTScriptingRootAdapterC::InitInstance());
    } catch (...) {
        TVIA_TRACE(
            kTraceFile, kTraceLevelError,
            ("The thread-safe root could not be handed to the framework: " + ProxyFailureText()).c_str());
    }
}

void onlineScriptingRootC::revokeAdapter() {
    try {
        // Uses Instance and not InitInstance, so that shutting down does not create an adapter
        // merely to revoke it.
        if (const ProxyPtrT<cadScriptingRootC> adapter = MTScriptingRootAdapterC::Instance())
            MTScriptingRootAdapterC::revokeInstanceRef(adapter);
    } catch (...) {
        TVIA_TRACE(kTraceFile, kTraceLevelError,
                   ("The thread-safe root could not be taken back from the framework: " + ProxyFailureText())
                       .c_str());
    }
}

void onlineScriptingRootC::teardown() {
    OnlineScriptingRoot::Teardown();
}

// Each call makes a separate check-in with its own failure list, so errors of one run do not
// appear in another.
std::unique_ptr<nativeCheckinSeamI> newBoundNativeCheckin() {
    return std::make_unique<boundNativeCheckinC>();
}

} // namespace cadlink
