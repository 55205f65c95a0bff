// The plug-in's connection to the catalog framework: the counted engine start and stop, the
// registration of the application object with its five lifecycle signals, framework objects and
// services created by class name, the local API context, the global options of the framework's
// configuration store, the display of failed calls by name and text conversion. Every routine is
// traced on the channel "veltra.codetrack" and raises nothing of its own; failures are results.
#pragma once

#include "platform/user32/user32.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCore/loader/static_registrations.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/trace.h"

#include <cstdint>
#include <string>

namespace TviaCadComm {

// The source of the connection's trace records.
inline constexpr char kTraceFile[] = "TviaCadComm\\TviaCadComm";

// --- Start and stop

// Counts an engine start; true when this call started the engine.
bool TviaCadCommInit(int flags);
// Registers the application object (may be null) under name and version, connects its lifecycle
// signals and completes the framework's initialisation; true when all of it succeeded.
bool setUserApplication(const mzComPtrT<mzIDispatch>& application, const mzComStringC& name,
                        const mzComStringC& version);
// The registration of the identity only, without user interface and signals.
bool loadEnvironment(const mzComPtrT<mzIDispatch>& application, const char* name,
                     const mzComStringC& version);
// True when the context and configuration services can be created.
bool TviaCadEnvironmentCheck();
// Asks the framework's service loop to quit; true when delivered or when there is nothing to ask.
bool TviaCadCommServiceQuit();
// Counts an engine stop; true when this call stopped the engine.
bool TviaCadCommTerm();
// The framework object while connected, else an empty handle; asked anew on every call.
mzIDispatchC getFramework();
mzComPtrT<mzIDispatch> getUserApplication();
mzComStringC vorOruModuleName();
// "%d.%d.%d Build %d".
mzComStringC versionText(int major, int minor, int patch, int build);

// The lifecycle signals and the methods of the application object that receive them.
struct lifecycleSignalS {
    const char* signal;
    const char* receiver;
};
inline constexpr lifecycleSignalS kLifecycleSignals[] = {
    {"commandLineInitialized()", "OncommandLineInitialized"},
    {"guiInitialized()", "OnGuiInitialized"},
    {"scriptingInitialized()", "OnScriptingInitialized"},
    {"applicationInitialized()", "OnApplicationInitialized"},
    {"applicationTerminated()", "OnApplicationTerminated"},
};

// The small window shown while the application registers: 150 x 40 pixels, centred on the
// foreground window (or the desktop), owned by the desktop.
class splashButtonC {
public:
    explicit splashButtonC(const char* text);
    ~splashButtonC();
    splashButtonC(const splashButtonC&) = delete;
    splashButtonC& operator=(const splashButtonC&) = delete;

    // Appends "." to the text, brings the window to the foreground and updates it.
    void addDot();
    void setText(const char* text);
    HWND window() const { return window_; }

private:
    HWND window_ = nullptr;
};

// --- Framework objects and the API context

// A local context of the framework.
class contextC : public mzComApiPtrT<mzIDispatchC> {
public:
    using mzComApiPtrT<mzIDispatchC>::mzComApiPtrT;
    contextC() = default;
    // "activate" and "Deactivate" by name; a failure is shown and the caller goes on.
    void activate() const;
    void deactivate() const;
    void addVariable(const mzComStringC& name, const mzComVariantC& value) const;
};

// A fresh context of "iface.contextservice" with the variable "UserApp"; empty without the service.
contextC getLocalContext();

// A fresh local context, activated for the guard's scope and deactivated when it ends, also by an
// exception. Operations that work inside the framework write "APICTXENTRY" and hold one.
class apiContextGuardC : public contextC {
public:
    apiContextGuardC();
    ~apiContextGuardC() override;
    apiContextGuardC(const apiContextGuardC&) = delete;
    apiContextGuardC& operator=(const apiContextGuardC&) = delete;
};

// A variant holding the object asked for mzIUnknown (no object for null or a refusal).
mzComVariantC variantFromObject(mzIUnknown* object);
template <class T> mzComVariantC variantFromObject(const mzComPtrT<T>& object) {
    return variantFromObject(static_cast<mzIUnknown*>(object.get()));
}
// The variant's object asked for mzIDispatch; true when no dispatch pointer results.
bool variantToDispatch(const mzComVariantC& value, mzIDispatchC& out);
using TviaCadXchg::dispatchInvokeInt;
using TviaCadXchg::dispatchInvokeNoArgs;

// --- Global options

// One configuration of the framework's configuration service; empty without the service. Every
// reader enters the API context once.
class globalOptionsC : public mzComApiPtrT<mzIDispatchC> {
public:
    using mzComApiPtrT<mzIDispatchC>::mzComApiPtrT;
    globalOptionsC() = default;
    // The configured value, or a copy of the default when there is none or it is empty.
    mzComVariantC getOption(const mzComStringC& section, const mzComStringC& key,
                            const mzComVariantC& defaultValue) const;
    // The configured array, or an empty array.
    mzComVariantArrayC getOptionArray(const mzComStringC& section, const mzComStringC& key) const;
    mzComVariantArrayC getOptionKeys(const mzComStringC& section, const mzComStringC& key) const;

private:
    mzComVariantArrayC readArray(const char* method, const char* record, const mzComStringC& section,
                                 const mzComStringC& key) const;
};

// The configuration of the application (opened with "Open" for an empty name).
globalOptionsC getGlobalOptions(const mzComStringC& name);

// --- Exceptions, messages and text conversion

// True for a null exception or one handed to the application's message display.
bool displayException(const mzComPtrT<mzIException>& exception);
// Shows the calling thread's last exception of a call by name; false when it has none.
bool displayLastInvokeException();
bool displayMessage(const mzComStringC& text);
// Converts between two character sets through the framework's converter; non-zero on success. The
// output holds the input whenever the conversion does not happen.
int convertString(const char* from, const mzComStringC& input, const char* to, mzComStringC& output);
// The text in the translation domain "VorOruStatic_md".
mzComStringC translateVorOruText(const char* text);

} // namespace TviaCadComm
