// The connection to the core module's component engine: one cached engine object, counted starts
// and stops, creation of objects by class identifier or name, the table of running objects, class
// objects, and thin wrappers of the engine's further services. Every operation returns 0 on success
// and 1 when the engine or the wanted interface is not available.
#pragma once

#include "platform/catalog/api/application.h"
#include "platform/catalog/api/engine.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <cstdint>

// The engine's mzIComEngine; 1 when there is none. The first connection hands the module's
// server-state record to the engine.
mzStatus mzComGetEngine(mzComPtrT<mzIComEngine>& engine);
// 0 when this call started the engine (and the module's server-state events); 1 otherwise. A
// first start that fails leaves the count as it was, so the next start tries again.
mzStatus mzComEngineStartup(uint32_t flags = 0);
// 0 when this call stopped the engine; 1 otherwise.
mzStatus mzComEngineShutdown();
mzStatus mzComEngineWait(uint32_t milliseconds);
// Starts minus stops.
int32_t mzComEngineStartCount();

// Object creation (names are cut to 31 characters).
mzStatus createObjectByClassId(const mzIIDS& classId, const mzIIDS& iid, mzComPtrT<mzIUnknown>& out);
mzStatus createObjectByClassIdAggregated(mzIUnknown* outer, const mzIIDS& classId, const mzIIDS& iid,
                                         mzComPtrT<mzIUnknown>& out);
mzStatus createObjectByClassName(const char* className, const mzIIDS& iid, mzComPtrT<mzIUnknown>& out);
mzStatus createObjectByClassNameAggregated(mzIUnknown* outer, const char* className, const mzIIDS& iid,
                                           mzComPtrT<mzIUnknown>& out);

// Typed forms of the creation: the object asked for T.
template <class T> mzStatus createObjectByClassName(const char* className, mzComPtrT<T>& out) {
    mzComPtrT<mzIUnknown> object;
    const mzStatus status = createObjectByClassName(className, T::iid(), object);
    out = mzComPtrT<T>::queryFrom(object.get());
    return status == mzStatusOk && out ? mzStatusOk : mzStatusFailed;
}
template <class T> mzStatus createObjectByClassId(const mzIIDS& classId, mzComPtrT<T>& out) {
    mzComPtrT<mzIUnknown> object;
    const mzStatus status = createObjectByClassId(classId, T::iid(), object);
    out = mzComPtrT<T>::queryFrom(object.get());
    return status == mzStatusOk && out ? mzStatusOk : mzStatusFailed;
}

// The engine objects whose class identifier is their interface identifier.
mzStatus createSystemMarshallerObject(mzComPtrT<mzISystemMarshaller>& out);
mzStatus createMutexManager(mzComPtrT<mzIComMutexMgr>& out);
mzStatus createSharedMemoryManager(mzComPtrT<mzIComSharedMemoryMgr>& out);

// Running objects. A null name stands for the empty identifier.
mzStatus getRunningObject(const mzIIDS& classId, const mzIIDS& iid, uint32_t flags,
                          mzComPtrT<mzIUnknown>& out, uintptr_t extra = 0);
mzStatus getRunningObjectByName(const char* className, const mzIIDS& iid, uint32_t flags,
                                mzComPtrT<mzIUnknown>& out, uintptr_t extra = 0);
mzStatus registerRunningObject(mzIUnknown* object, const mzIIDS& classId, uint32_t flags, uint32_t& cookie);
mzStatus registerRunningObject(mzIUnknown* object, const char* className, uint32_t flags, uint32_t& cookie);
mzStatus revokeRunningObject(uint32_t cookie);

// Class objects: registered as mzIClassFactory with flags 0, or with the given identifier.
mzStatus registerClassObject(mzIUnknown* object, uint32_t& cookie);
mzStatus registerClassObject(mzIUnknown* object, const mzIIDS& iid, uint32_t flags, uint32_t& cookie);
mzStatus revokeClassObject(uint32_t cookie);

// Further services.
mzStatus enableSystemMarshaller(int32_t flag);
mzStatus systemMarshallerState(int32_t& value);
mzStatus externalConnectionState(int32_t& value);
mzStatus externalConnectionStateObject(mzComPtrT<mzIUnknown>& out);
mzStatus externalConnectionState2(int32_t& value);
// A mutex of the engine; the form without a name passes the empty identifier and 32768.
mzStatus createEngineMutex(const mzIIDS& name, int32_t number, mzComPtrT<mzIUnknown>& out);
mzStatus createEngineMutex(mzComPtrT<mzIUnknown>& out);
mzStatus createEngineSharedMemory(const mzIIDS& name, int32_t size, int32_t flags,
                                  mzComPtrT<mzIUnknown>& out);
// The engine application object (engine operation 8), as it is or asked for an interface.
mzStatus engineApplicationObject(mzComPtrT<mzIUnknown>& out);
mzStatus engineApplicationObject(mzComPtrT<mzIComApplication>& out);
// The engine application object's mzIComServiceFramework.
mzStatus engineServiceFramework(mzComPtrT<mzIComServiceFramework>& out);
// The extended creation by class name (a null name stands for the empty identifier): the argument
// goes to the engine's extended factory operation unchanged; the object asked for iid.
mzStatus createObjectByClassNameEx(const char* className, const mzIIDS& iid, int32_t argument,
                                   mzComPtrT<mzIUnknown>& out, uintptr_t extra = 0);
// The engine's remote interface and object stub (made with their interface identifiers as class).
mzStatus engineRemoteObject(uintptr_t a, uintptr_t b, uintptr_t c, mzComPtrT<mzIUnknown>& out);
mzStatus engineObjectStub(uintptr_t value);

// A point in time by the system clock; 4294967295 seconds means no deadline.
struct mzComDeadlineS {
    static constexpr int64_t kNever = 4294967295LL;
    int64_t seconds = kNever;
    int64_t milliseconds = 0;
    bool expired = false;

    // -1: no deadline.
    void setTimeout(int64_t timeoutMs);
    bool isExpired();
    int64_t remainingMs();
};
