/*
 * Starts the NX plug-in inside a CAD host session and runs Lua scripts against the objects it
 * registers. The HostSession constructor does the start-up in a fixed order, recording the first
 * failure in error_, and the destructor takes down whatever was started. ScriptServices bundles
 * the engine's string, variant and array services with callbacks for objects, thread id and print,
 * and RunScript opens a new script session over such a bundle. For a script on another thread,
 * runOnSecondThread keeps the main thread serving the core module's call queue until the script
 * ends.
 */
#include "tools/catalog-script/host_session.h"

#include "platform/catalog/core/control.h"
#include "platform/nxopen/testing.h"
#include "platform/win32/modules.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/mzcomvariant.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/cadlink/cadlink.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/proxy/core/prxMTScriptingRootAdapter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace catalogscript {

namespace {

namespace fs = std::filesystem;

// The core module's queue of calls carried to a thread, when the installation's core has one.
const Wq5CoreControl* CoreControl() {
    // Null when VELTRA is unset, the module does not load or it lacks the export, so callers test
    // the pointer before each use. The reference LoadLibraryA takes is kept, which keeps the
    // module mapped behind the returned pointer.
    const char* veltra = std::getenv("VELTRA");
    if (!veltra) return nullptr;
    const fs::path module = fs::path(veltra) / "bin" / "x86" / "64" / "TviaCore.dll";
    HMODULE core = LoadLibraryA(module.c_str());
    if (!core) return nullptr;
    auto get = reinterpret_cast<Wq5CoreControlF>(
        reinterpret_cast<void (*)()>(GetProcAddress(core, kCoreControlExport)));
    return get ? get() : nullptr;
}

std::string Utf8(const std::u16string& s) {
    return mzComStringC(s.c_str(), static_cast<int32_t>(s.size())).toUtf8();
}

} // namespace

platform::catalog::script::Services ScriptServices(std::function<void(std::string_view)> print,
                                                   mzComPtrT<mzIDispatch> rivu) {
    platform::catalog::script::Services services;
    services.strings = getStringService();
    services.variants = getVariantService();
    services.arrays = getVariantArrayService();
    // The name is a view and need not end in a null, so it is copied into a string before it is
    // converted.
    services.createObject = [](std::u16string_view name, mzComPtrT<mzIUnknown>& out) {
        const mzIDispatchC object = mzIDispatchC::create(Utf8(std::u16string(name)).c_str());
        out = object.get();
        return out ? mzStatusOk : mzStatusFailed;
    };
    // The capture is a copy of the pointer, so the callback does not depend on the caller's
    // variable. The given object answers only the exact text "iface.rivu"; other names, and that
    // one when rivu is empty, go to the running objects.
    services.getObject = [rivu](std::u16string_view name, mzComPtrT<mzIUnknown>& out) {
        const std::string text = Utf8(std::u16string(name));
        if (rivu && text == "iface.rivu") {
            out = rivu.get();
            return mzStatusOk;
        }
        const mzIDispatchC object = mzIDispatchC::getRunningObject(text.c_str(), 0);
        out = object.get();
        return out ? mzStatusOk : mzStatusFailed;
    };
    // Evaluated at each call, so it reports the thread that asks and not the one that built the
    // services.
    services.currentThread = [] { return static_cast<uint64_t>(mzCurrentThreadId()); };
    services.print = std::move(print);
    return services;
}

std::string RunScript(const platform::catalog::script::Services& services, std::string_view text,
                      std::string_view chunk, const std::vector<std::string>& arguments,
                      std::optional<std::string>& result) {
    // Cleared first, so a failed run cannot leave the caller with the result of an earlier one.
    result.reset();
    platform::catalog::script::Session session(services);
    std::vector<mzComVariantC> values;
    for (const std::string& a : arguments)
        values.emplace_back(mzComStringC::fromUtf8(a.c_str()));
    // Handles are taken in a second pass, once values has stopped growing, because growth may move
    // its elements. values must also outlive session.run, which works on these handles.
    std::vector<mzVariantHandle> handles;
    for (const auto& v : values)
        handles.push_back(v.handle());
    mzVariantHandle answer = nullptr;
    mzComPtrT<mzIException> exception;
    std::string error;
    if (session.run(text, chunk, handles, &answer, exception) != mzStatusOk) {
        mzComStringC category;
        mzComStringC message;
        if (exception) {
            exception->getCategory(category);
            exception->getMessage(message);
        }
        error = category.toUtf8() + ": " + message.toUtf8();
        // A lone ": " is what remains when there was no exception, or one with neither category
        // nor message. The caller reads an empty error as success, so a text is needed here.
        if (error == ": ") error = "the script failed";
    } else {
        mzComVariantC value;
        getVariantService()->assign(value.handle(), answer);
        if (!value.isEmpty()) result = value.asString().toUtf8();
    }
    // Done after success and failure alike. On success the text has already been taken from value,
    // so result does not depend on answer.
    if (answer) getVariantService()->releaseValue(&answer);
    return error;
}

HostSession::HostSession() {
    const char* setup = std::getenv("VELTRA_SETUP");
    std::error_code ec;
    if (!setup || !fs::is_directory(setup, ec)) {
        error_ = "VELTRA_SETUP names no setup folder";
        return;
    }
    if (!fs::exists(fs::path(setup) / "scripts" / "package" / "cadproxy" / "core.lua", ec)) {
        error_ = std::string("the setup folder ") + setup + " has no scripts/package/cadproxy/core.lua";
        return;
    }
    nxopen::test::Reset();
    control_ = CoreControl();
    // The stand-in framework makes meta objects only of the node kinds it is told; the real one
    // knows every document kind the plug-in builds.
    if (control_)
        for (const char* kind : {"PART", "ASSEMBLY", "FIGURE", "DRAWING", "CHECKINOUT", "PDOC", "MESHPART"})
            control_->addMetaObjectClass(kind);
    char none[] = "";
    int returnCode = 0;
    ufsta(none, &returnCode, 0);
    // Set before the start is checked, so the destructor runs the plug-in's cleanup even when one
    // of the checks below fails.
    plugin_ = true;
    if (!cadlink::started()) {
        error_ = "the plug-in did not start: " + nxopen::test::Listing();
        return;
    }
    // The stand-in framework knows the catalog's script objects only once their package is loaded,
    // which needs the connection the plug-in has just made; the application then completes its
    // start-up again, as the framework asks it to once it has accepted it.
    if (!TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy"))) {
        error_ = "the catalog's script package did not load";
        return;
    }
    // The start-up is repeated only if the root is still missing. A null or different application
    // object makes the cast null and skips the call, and the second check then reports the
    // failure.
    if (!root()) {
        const mzComPtrT<mzIDispatch> application = TviaCadComm::getUserApplication();
        if (auto* proxy = dynamic_cast<myAppProxy*>(application.get())) proxy->AfterSetUserApp();
    }
    if (!root()) {
        error_ = "the plug-in registered no \"iface.rivu\"";
        return;
    }
    // Recorded for runOnSecondThread, which serves the queue under this id and so must be called
    // on the thread that built the session.
    mainThread_ = mzCurrentThreadId();
}

// The plug-in is cleaned up before the host state it ran in is reset. Without a started plug-in
// only the host is reset.
HostSession::~HostSession() {
    if (plugin_) {
        ufusr_cleanup();
        cadlink::resetForTest();
    }
    nxopen::test::Reset();
}

// Looks the object up afresh on each call, which lets the constructor ask again after repeating
// the start-up.
mzComPtrT<mzIDispatch> HostSession::root() const {
    const mzIDispatchC object = mzIDispatchC::getRunningObject("iface.rivu", 0);
    return mzComPtrT<mzIDispatch>(object.get());
}

mzComPtrT<mzIDispatch> HostSession::adapter() const {
    const auto adapter = TviaCadProxies::RIVU::MTScriptingRootAdapterC::Instance();
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(adapter.get()));
}

void HostSession::runOnSecondThread(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    // A plain join here would block both threads for good as soon as the work waited for a call to
    // be served on this one. The work must not throw, since an exception leaving a std::thread
    // function ends the process.
    while (!done)
        if (control_) control_->runQueuedCalls(mainThread_, 16, 5);
    worker.join();
    // A call queued after the last turn and taken by nobody is dropped with the queue's timeout.
    if (control_) control_->runQueuedCalls(mainThread_, 64, 0);
}

} // namespace catalogscript
