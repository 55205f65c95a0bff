#include "plugin/TviaCore/mzcomengine.h"

#include "platform/base/entry_guard.h"
#include "platform/catalog/api/core_exports.h"
#include "platform/win32/time.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/TviaCore/server_state.h"
#include "plugin/TviaCore/startup_loader.h"

#include <cmath>

namespace {

// Guards the engine, the start count and the clean-up flag.
constinit mzCriticalSectionC g_engineLock;
mzIUnknown* g_engine = nullptr;
int32_t g_startCount = 0;
bool g_cleanupRegistered = false;
mzExportCell g_engineExport{nullptr};

mzIComEngineRemote* Remote(mzIUnknown* engine) {
    return static_cast<mzIComEngineRemote*>(engine);
}

// Withdraws the module and stops the engine; under the engine lock.
void Disconnect() {
    mzIUnknown* engine = g_engine;
    Remote(engine)->unregisterModule(&mzComModuleState());
    g_engine = nullptr;
    Remote(engine)->stop(&g_engine);
    engine->release();
}

void ExitCleanup() {
    bool started = false;
    {
        mzCriticalSectionLockC hold(g_engineLock);
        g_cleanupRegistered = false;
        started = g_startCount > 0;
        g_startCount = 0;
    }
    if (started) stopAllServerStateEvents(mzComModuleState());
    mzCriticalSectionLockC hold(g_engineLock);
    if (g_engine) Disconnect();
    g_engineExport.store(nullptr);
}

template <class T> mzComPtrT<T> EngineInterface() {
    mzComPtrT<mzIComEngine> engine;
    if (mzComGetEngine(engine) != mzStatusOk) return {};
    return mzComPtrT<T>::queryFrom(engine.get());
}

} // namespace

mzStatus mzComGetEngine(mzComPtrT<mzIComEngine>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIUnknown> connected;
        mzStatus result;
        {
            mzCriticalSectionLockC hold(g_engineLock);
            if (!g_engine) {
                mzIUnknown* engine = nullptr;
                const bool resolved = resolveCoreExport(kGetEngineExport, g_engineExport);
                if (!resolved ||
                    reinterpret_cast<mzComGetEngineRemoteF>(g_engineExport.load())(&engine) != mzStatusOk ||
                    !engine) {
                    if (engine) engine->release();
                    out.release();
                    return mzStatusFailed;
                }
                // Registering may run out of memory: the engine is kept only once its clean-up is set.
                const platform::UndoOnThrow dropEngine([&] { engine->release(); });
                if (!g_cleanupRegistered) {
                    singletonListAdd(ExitCleanup, kPriorityEngineConnection);
                    mzAddTestResetHook(ExitCleanup);
                    g_cleanupRegistered = true;
                }
                g_engine = engine;
                connected = engine;
            }
            out = mzComPtrT<mzIComEngine>::queryFrom(g_engine);
            result = out ? mzStatusOk : mzStatusFailed;
        }
        // The engine learns the module's record once, outside the lock.
        if (connected) Remote(connected.get())->registerModule(&mzComModuleState());
        return result;
    });
}

mzStatus mzComEngineStartup(uint32_t flags) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIComEngine> engine;
        const bool available = mzComGetEngine(engine) == mzStatusOk;
        mzStatus result = mzStatusFailed;
        {
            mzCriticalSectionLockC hold(g_engineLock);
            if (++g_startCount != 1) return mzStatusFailed;
            if (available) result = engine->start(&g_engine, flags);
            // A first start that failed must not keep later starts from trying.
            if (result != mzStatusOk) --g_startCount;
        }
        if (result == mzStatusOk) startAllServerStateEvents(mzComModuleState());
        return result;
    });
}

mzStatus mzComEngineShutdown() {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        {
            mzCriticalSectionLockC hold(g_engineLock);
            if (g_startCount <= 0) return mzStatusFailed;
            if (--g_startCount != 0 || !g_engine) return mzStatusFailed;
        }
        // The events revoke their registrations while the engine is still connected.
        stopAllServerStateEvents(mzComModuleState());
        mzCriticalSectionLockC hold(g_engineLock);
        if (!g_engine || g_startCount != 0) return mzStatusFailed;
        Disconnect();
        return mzStatusOk;
    });
}

mzStatus mzComEngineWait(uint32_t milliseconds) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIComEngine> engine;
        if (mzComGetEngine(engine) != mzStatusOk) return mzStatusFailed;
        return engine->wait(milliseconds, 0, 0);
    });
}

int32_t mzComEngineStartCount() {
    mzCriticalSectionLockC hold(g_engineLock);
    return g_startCount;
}

mzStatus createObjectByClassIdAggregated(mzIUnknown* outer, const mzIIDS& classId, const mzIIDS& iid,
                                         mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        auto factory = EngineInterface<mzIComEngineFactory>();
        if (!factory) return mzStatusFailed;
        mzComPtrT<mzIUnknown> made;
        if (const mzStatus status = factory->createInstance(outer, classId, made); status != mzStatusOk)
            return status;
        if (!made) return mzStatusFailed;
        return made->queryInterface(iid, out);
    });
}

mzStatus createObjectByClassId(const mzIIDS& classId, const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return createObjectByClassIdAggregated(nullptr, classId, iid, out);
    });
}

mzStatus createObjectByClassName(const char* className, const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return createObjectByClassIdAggregated(nullptr, mzIIDS(className), iid, out);
    });
}

mzStatus createObjectByClassNameAggregated(mzIUnknown* outer, const char* className, const mzIIDS& iid,
                                           mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return createObjectByClassIdAggregated(outer, mzIIDS(className), iid, out);
    });
}

mzStatus createSystemMarshallerObject(mzComPtrT<mzISystemMarshaller>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return createObjectByClassId(mzISystemMarshaller::iid(), out);
    });
}

mzStatus createMutexManager(mzComPtrT<mzIComMutexMgr>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return createObjectByClassId(mzIComMutexMgr::iid(), out);
    });
}

mzStatus createSharedMemoryManager(mzComPtrT<mzIComSharedMemoryMgr>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return createObjectByClassId(mzIComSharedMemoryMgr::iid(), out);
    });
}

mzStatus getRunningObject(const mzIIDS& classId, const mzIIDS& iid, uint32_t flags,
                          mzComPtrT<mzIUnknown>& out, uintptr_t extra) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIComEngine> engine;
        if (mzComGetEngine(engine) != mzStatusOk) return mzStatusFailed;
        if (auto rot2 = mzComPtrT<mzIComEngineROT2>::queryFrom(engine.get()))
            return rot2->getObjectEx(classId, iid, flags, extra, out);
        if (auto rot = mzComPtrT<mzIComEngineROT>::queryFrom(engine.get()))
            return rot->getObject(classId, iid, flags, out);
        return mzStatusFailed;
    });
}

mzStatus getRunningObjectByName(const char* className, const mzIIDS& iid, uint32_t flags,
                                mzComPtrT<mzIUnknown>& out, uintptr_t extra) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return getRunningObject(mzIIDS(className ? className : kEmptyClassIdName), iid, flags, out, extra);
    });
}

mzStatus registerRunningObject(mzIUnknown* object, const mzIIDS& classId, uint32_t flags, uint32_t& cookie) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        auto rot = EngineInterface<mzIComEngineROT>();
        if (!rot) return mzStatusFailed;
        return rot->registerObject(object, classId, flags, &cookie);
    });
}

mzStatus registerRunningObject(mzIUnknown* object, const char* className, uint32_t flags, uint32_t& cookie) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return registerRunningObject(object, mzIIDS(className ? className : kEmptyClassIdName), flags,
                                     cookie);
    });
}

mzStatus revokeRunningObject(uint32_t cookie) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        auto rot = EngineInterface<mzIComEngineROT>();
        if (!rot) return mzStatusFailed;
        return rot->revokeObject(cookie);
    });
}

mzStatus registerClassObject(mzIUnknown* object, const mzIIDS& iid, uint32_t flags, uint32_t& cookie) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        auto identity = mzComPtrT<mzIUnknown>::queryFrom(object);
        if (!identity) return mzStatusFailed;
        auto factory = EngineInterface<mzIComEngineFactory>();
        if (!factory) return mzStatusFailed;
        return factory->registerClassObject(iid, identity.get(), flags, &cookie);
    });
}

mzStatus registerClassObject(mzIUnknown* object, uint32_t& cookie) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return registerClassObject(object, mzIClassFactory::iid(), 0, cookie);
    });
}

mzStatus revokeClassObject(uint32_t cookie) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        auto factory = EngineInterface<mzIComEngineFactory>();
        if (!factory) return mzStatusFailed;
        return factory->revokeClassObject(cookie);
    });
}

mzStatus enableSystemMarshaller(int32_t flag) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzISystemMarshaller> marshaller;
        if (createSystemMarshallerObject(marshaller) == mzStatusOk) marshaller->enable(flag);
        return mzStatusOk;
    });
}

mzStatus systemMarshallerState(int32_t& value) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzISystemMarshaller> marshaller;
        if (createSystemMarshallerObject(marshaller) != mzStatusOk) return mzStatusFailed;
        return marshaller->state(&value);
    });
}

namespace {
template <class T> mzComPtrT<T> MarshallerInterface() {
    mzComPtrT<mzISystemMarshaller> marshaller;
    if (createSystemMarshallerObject(marshaller) != mzStatusOk) return {};
    return mzComPtrT<T>::queryFrom(marshaller.get());
}
} // namespace

mzStatus externalConnectionState(int32_t& value) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        auto state = MarshallerInterface<mzIExternalConState>();
        return state ? state->state(&value) : mzStatusFailed;
    });
}

mzStatus externalConnectionStateObject(mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        auto state = MarshallerInterface<mzIExternalConState>();
        return state ? state->stateObject(out) : mzStatusFailed;
    });
}

mzStatus externalConnectionState2(int32_t& value) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        auto state = MarshallerInterface<mzIExternalConStateV2>();
        return state ? state->state2(&value) : mzStatusFailed;
    });
}

mzStatus createEngineMutex(const mzIIDS& name, int32_t number, mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIComMutexMgr> manager;
        if (createMutexManager(manager) != mzStatusOk) return mzStatusFailed;
        return manager->createMutex(name, number, out);
    });
}

mzStatus createEngineMutex(mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        return createEngineMutex(mzIIDS(kEmptyClassIdName), 32768, out);
    });
}

mzStatus createEngineSharedMemory(const mzIIDS& name, int32_t size, int32_t flags,
                                  mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIComSharedMemoryMgr> manager;
        if (createSharedMemoryManager(manager) != mzStatusOk) return mzStatusFailed;
        return manager->createSharedMemory(name, size, flags, out);
    });
}

mzStatus engineApplicationObject(mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        out.release();
        mzComPtrT<mzIComEngine> engine;
        if (mzComGetEngine(engine) != mzStatusOk) return mzStatusFailed;
        const mzStatus status = engine->applicationObject(out);
        if (status != mzStatusOk) out.release();
        return status == mzStatusOk && out ? mzStatusOk : mzStatusFailed;
    });
}

mzStatus engineApplicationObject(mzComPtrT<mzIComApplication>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIUnknown> object;
        const mzStatus status = engineApplicationObject(object);
        out = mzComPtrT<mzIComApplication>::queryFrom(object.get());
        return status == mzStatusOk && out ? mzStatusOk : mzStatusFailed;
    });
}

mzStatus engineServiceFramework(mzComPtrT<mzIComServiceFramework>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIUnknown> application;
        const mzStatus status = engineApplicationObject(application);
        out = mzComPtrT<mzIComServiceFramework>::queryFrom(application.get());
        return status == mzStatusOk && out ? mzStatusOk : mzStatusFailed;
    });
}

mzStatus createObjectByClassNameEx(const char* className, const mzIIDS& iid, int32_t argument,
                                   mzComPtrT<mzIUnknown>& out, uintptr_t extra) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        out.release();
        auto factory = EngineInterface<mzIComEngineFactory>();
        if (!factory) return mzStatusFailed;
        mzComPtrT<mzIUnknown> made;
        const mzIIDS classId(className ? className : kEmptyClassIdName);
        if (const mzStatus status = factory->createInstanceEx(nullptr, classId, argument, extra, made);
            status != mzStatusOk)
            return status;
        if (!made) return mzStatusFailed;
        return made->queryInterface(iid, out);
    });
}

mzStatus engineRemoteObject(uintptr_t a, uintptr_t b, uintptr_t c, mzComPtrT<mzIUnknown>& out) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIComRemoteApi> remote;
        if (createObjectByClassId(mzIComRemoteApi::iid(), remote) != mzStatusOk) return mzStatusFailed;
        return remote->remoteObject(a, b, c, out);
    });
}

mzStatus engineObjectStub(uintptr_t value) {
    return platform::GuardEntry(mzStatusFailed, mzStatusFailed, [&]() -> mzStatus {
        mzComPtrT<mzIComObjectStub> stub;
        if (createObjectByClassId(mzIComObjectStub::iid(), stub) != mzStatusOk) return mzStatusFailed;
        return stub->stubOperation7(value);
    });
}

// --- Deadlines

namespace {
void Now(int64_t& seconds, int64_t& milliseconds) {
    FILETIME time{};
    GetSystemTimeAsFileTime(&time);
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    const uint64_t ms = ticks / 10000;
    seconds = static_cast<int64_t>(ms / 1000);
    milliseconds = static_cast<int64_t>(ms % 1000);
}
} // namespace

void mzComDeadlineS::setTimeout(int64_t timeoutMs) {
    expired = false;
    if (timeoutMs == -1) {
        seconds = kNever;
        milliseconds = 0;
        return;
    }
    Now(seconds, milliseconds);
    milliseconds += timeoutMs;
    seconds += milliseconds / 1000;
    milliseconds %= 1000;
}

bool mzComDeadlineS::isExpired() {
    if (seconds == kNever) return false;
    if (expired) return true;
    int64_t s = 0, ms = 0;
    Now(s, ms);
    if (s > seconds || (s == seconds && ms >= milliseconds)) expired = true;
    return expired;
}

int64_t mzComDeadlineS::remainingMs() {
    if (expired) return 0;
    int64_t s = 0, ms = 0;
    Now(s, ms);
    if (seconds != kNever && (s > seconds || (s == seconds && ms >= milliseconds))) {
        expired = true;
        return 0;
    }
    const double difference = (static_cast<double>(seconds) - static_cast<double>(s)) * 1000.0 +
                              static_cast<double>(milliseconds - ms);
    return static_cast<int64_t>(std::trunc(difference));
}
