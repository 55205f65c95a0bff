// What the plug-in's static initialisers set up at load time: the installation variables copied
// from NX into the process environment, the per-thread COM initialisation of the window helpers,
// and the server-state objects that register the plug-in's resources and translation domains with
// the engine, hold framework API pointers, and trace the framework connection's start and stop.
#pragma once

#include "platform/catalog/api/engine.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/server_state.h"

#include <cstdint>
#include <utility>

// NX's variable lookup, provided by the host process (resolved when the plug-in is loaded); the
// translation stays NX's. 0 on success.
extern "C" int UF_translate_variable(const char* variable, char** translation) __attribute__((weak));

// The installation variables, in the order they are copied.
inline constexpr const char* kInstallationVariables[] = {"VELTRA", "VELTRA_SETUP", "VELTRA_DATA",
                                                         "VELTRA_SITESETUP", "VELTRA_USER"};
// The longest "NAME=value" text handed to the environment.
constexpr size_t kPutenvLimit = 1023;

// Copies NX's value of the variable into the process environment; nothing when NX has none.
void importNXVariable(const char* name);
// Every installation variable; the plug-in's first static initialiser.
void importInstallationVariables();

// The calling thread's COM initialisation, made on the thread's first need and undone when the
// thread's slot value is destroyed.
void mzComEnsureThreadCom();
// The slot that holds each thread's COM initialisation.
int32_t mzComThreadComSlot();
// The slot's destructor: CoUninitialize when the stored result was 0, but only on the thread that
// initialised (a purge on another thread only frees the value), then frees the value.
void threadComUninit(void* value);

// Registers one embedded resource collection with the engine's resource registry at serverInit and
// unregisters it at serverDone; nothing when the engine or the registry is missing.
class mzComAutoResource : public mzComServerStateEventC {
public:
    explicit mzComAutoResource(const mzComResourceRecordS* record);
    mzStatus serverInit() override;
    mzStatus serverDone() override;

private:
    const mzComResourceRecordS* record_;
};

// Registers a translation domain with the engine's translation registry at serverInit.
class mzComAutoTranslator : public mzComServerStateEventC {
public:
    explicit mzComAutoTranslator(const char* domain);
    mzStatus serverInit() override;

private:
    const char* domain_;
};

namespace TviaCadComm {

// A framework API pointer that is also a listener of the component server: it lets its object go
// when the server stops, so that framework objects held anywhere, static ones included, are
// released before the engine goes. T is a counted pointer (mzIDispatchC).
template <class T> class mzComApiPtrT : public mzComServerStateEventC, public T {
public:
    mzComApiPtrT() : mzComServerStateEventC(kServerStatePriorityDefault) { fireIfRunning(); }
    mzComApiPtrT(const T& pointer) : mzComServerStateEventC(kServerStatePriorityDefault), T(pointer) {
        fireIfRunning();
    }
    // Takes the argument's reference; the argument is empty afterwards.
    mzComApiPtrT(T&& pointer) : mzComServerStateEventC(kServerStatePriorityDefault), T(std::move(pointer)) {
        fireIfRunning();
    }
    mzComApiPtrT(const mzComApiPtrT& other)
        : mzComServerStateEventC(kServerStatePriorityDefault), T(static_cast<const T&>(other)) {
        fireIfRunning();
    }
    ~mzComApiPtrT() override { T::release(); }

    // The other's ordering value first (re-linked), then its object with a new reference.
    mzComApiPtrT& operator=(const mzComApiPtrT& other) {
        if (this == &other) return *this;
        mzComServerStateEventC::operator=(other);
        T::operator=(static_cast<const T&>(other));
        return *this;
    }
    mzComApiPtrT& operator=(const T& pointer) {
        T::operator=(pointer);
        return *this;
    }

    mzStatus serverInit() override { return mzStatusOk; }
    mzStatus serverDone() override {
        T::release();
        return mzStatusOk;
    }
};

// Traces the framework connection's server start and stop.
class TviaCadCommCleanupC : public mzComServerStateEventC {
public:
    TviaCadCommCleanupC() : mzComServerStateEventC(kServerStatePriorityDefault) {}
    mzStatus serverInit() override;
    mzStatus serverDone() override;
};

} // namespace TviaCadComm
