// The component engine of the core module: the object of the export "mzComGetEngineRemote" and
// the interfaces it answers, with the engine objects that clients create by class identifier.
#pragma once

#include "platform/catalog/api/dispatch.h"

// A module's server-state record; the engine learns its address and never looks inside.
struct mzComModuleStateS;

// The export's object.
struct mzIComEngineRemote : mzIUnknown {
    MZ_INTERFACE_ID(mzIComEngineRemote)
    /* 3 */ virtual mzStatus remoteOperation3() = 0;
    /* 4 */ virtual mzStatus remoteOperation4() = 0;
    // Stops the engine; the caller has already cleared its engine variable.
    /* 5 */ virtual mzStatus stop(mzIUnknown** engineVariable) = 0;
    /* 6 */ virtual mzStatus registerModule(mzComModuleStateS* module) = 0;
    /* 7 */ virtual mzStatus unregisterModule(mzComModuleStateS* module) = 0;

protected:
    ~mzIComEngineRemote() = default;
};

struct mzIComEngine : mzIUnknown {
    MZ_INTERFACE_ID(mzIComEngine)
    /* 3 */ virtual mzStatus wait(uint32_t milliseconds, uintptr_t reserved1, uintptr_t reserved2) = 0;
    // 0 when the engine started (or runs already).
    /* 4 */ virtual mzStatus start(mzIUnknown** engineVariable, uint32_t flags) = 0;
    /* 5 */ virtual mzStatus engineOperation5() = 0;
    /* 6 */ virtual mzStatus engineOperation6() = 0;
    /* 7 */ virtual mzStatus engineOperation7() = 0;
    // The engine application object (mzIComApplication).
    /* 8 */ virtual mzStatus applicationObject(mzComPtrT<mzIUnknown>& out) = 0;

protected:
    ~mzIComEngine() = default;
};

struct mzIComEngineFactory : mzIUnknown {
    MZ_INTERFACE_ID(mzIComEngineFactory)
    /* 3 */ virtual mzStatus registerClassObject(const mzIIDS& iid, mzIUnknown* object, uint32_t flags,
                                                 uint32_t* cookie) = 0;
    /* 4 */ virtual mzStatus revokeClassObject(uint32_t cookie) = 0;
    // Fails while the engine is not started.
    /* 5 */ virtual mzStatus createInstance(mzIUnknown* outer, const mzIIDS& classId,
                                            mzComPtrT<mzIUnknown>& out) = 0;
    // The extended creation: the argument goes to the class unchanged, extra is a further
    // creation argument (0 for none).
    /* 6 */ virtual mzStatus createInstanceEx(mzIUnknown* outer, const mzIIDS& classId, int32_t argument,
                                              uintptr_t extra, mzComPtrT<mzIUnknown>& out) = 0;

protected:
    ~mzIComEngineFactory() = default;
};

// The table of running objects.
struct mzIComEngineROT : mzIUnknown {
    MZ_INTERFACE_ID(mzIComEngineROT)
    /* 3 */ virtual mzStatus getObject(const mzIIDS& classId, const mzIIDS& iid, uint32_t flags,
                                       mzComPtrT<mzIUnknown>& out) = 0;
    /* 4 */ virtual mzStatus registerObject(mzIUnknown* object, const mzIIDS& classId, uint32_t flags,
                                            uint32_t* cookie) = 0;
    /* 5 */ virtual mzStatus revokeObject(uint32_t cookie) = 0;

protected:
    ~mzIComEngineROT() = default;
};

struct mzIComEngineROT2 : mzIComEngineROT {
    MZ_INTERFACE_ID(mzIComEngineROT2)
    /* 6 */ virtual mzStatus getObjectEx(const mzIIDS& classId, const mzIIDS& iid, uint32_t flags,
                                         uintptr_t extra, mzComPtrT<mzIUnknown>& out) = 0;

protected:
    ~mzIComEngineROT2() = default;
};

// The system marshaller (class "mzISystemMarshaller").
struct mzISystemMarshaller : mzIUnknown {
    MZ_INTERFACE_ID(mzISystemMarshaller)
    // 3, 4: one identifier pair of a class module's first or second table.
    /* 3 */ virtual mzStatus registerFirstPair(const mzIIDS& first, const mzIIDS& second,
                                               const void* classModule) = 0;
    /* 4 */ virtual mzStatus registerSecondPair(const mzIIDS& first, const mzIIDS& second,
                                                const void* classModule) = 0;
    /* 5 */ virtual mzStatus marshallerOperation5() = 0;
    /* 6 */ virtual mzStatus marshallerOperation6() = 0;
    /* 7 */ virtual mzStatus marshallerOperation7() = 0;
    /* 8 */ virtual mzStatus marshallerOperation8() = 0;
    /* 9 */ virtual mzStatus marshallerOperation9() = 0;
    /* 10 */ virtual mzStatus marshallerOperation10() = 0;
    /* 11 */ virtual mzStatus marshallerOperation11() = 0;
    /* 12 */ virtual mzStatus marshallerOperation12() = 0;
    /* 13 */ virtual mzStatus marshallerOperation13() = 0;
    /* 14 */ virtual mzStatus marshallerOperation14() = 0;
    /* 15 */ virtual mzStatus marshallerOperation15() = 0;
    /* 16 */ virtual mzStatus marshallerOperation16() = 0;
    /* 17 */ virtual mzStatus marshallerOperation17() = 0;
    /* 18 */ virtual mzStatus marshallerOperation18() = 0;
    /* 19 */ virtual mzStatus marshallerOperation19() = 0;
    /* 20 */ virtual mzStatus marshallerOperation20() = 0;
    /* 21 */ virtual mzStatus marshallerOperation21() = 0;
    /* 22 */ virtual mzStatus marshallerOperation22() = 0;
    /* 23 */ virtual mzStatus marshallerOperation23() = 0;
    /* 24 */ virtual mzStatus marshallerOperation24() = 0;
    /* 25 */ virtual mzStatus enable(int32_t flag) = 0;
    /* 26 */ virtual mzStatus state(int32_t* value) = 0;

protected:
    ~mzISystemMarshaller() = default;
};

struct mzISystemMarshallerV5 : mzISystemMarshaller {
    MZ_INTERFACE_ID(mzISystemMarshallerV5)
    /* 27 */ virtual mzStatus marshallerOperation27() = 0;
    /* 28 */ virtual mzStatus marshallerOperation28() = 0;
    /* 29 */ virtual mzStatus marshallerOperation29() = 0;
    // Runs invokeByName of the object on the given thread and hands back its code, result and
    // exception; the caller waits until the call has run.
    /* 30 */ virtual mzStatus invokeOnThread(uint64_t threadId, mzIDispatch* object, const mzComStringC& name,
                                             uint32_t flags, const mzComVariantArrayC& arguments,
                                             mzComVariantC& result, mzComPtrT<mzIException>& exception) = 0;

protected:
    ~mzISystemMarshallerV5() = default;
};

// Asked from the system marshaller.
struct mzIExternalConState : mzIUnknown {
    MZ_INTERFACE_ID(mzIExternalConState)
    /* 3 */ virtual mzStatus state(int32_t* value) = 0;
    /* 4 */ virtual mzStatus stateObject(mzComPtrT<mzIUnknown>& out) = 0;

protected:
    ~mzIExternalConState() = default;
};

struct mzIExternalConStateV2 : mzIExternalConState {
    MZ_INTERFACE_ID(mzIExternalConStateV2)
    /* 5 */ virtual mzStatus state2(int32_t* value) = 0;

protected:
    ~mzIExternalConStateV2() = default;
};

struct mzIComMutexMgr : mzIUnknown {
    MZ_INTERFACE_ID(mzIComMutexMgr)
    /* 3 */ virtual mzStatus createMutex(const mzIIDS& name, int32_t number, mzComPtrT<mzIUnknown>& out) = 0;

protected:
    ~mzIComMutexMgr() = default;
};

struct mzIComSharedMemoryMgr : mzIUnknown {
    MZ_INTERFACE_ID(mzIComSharedMemoryMgr)
    /* 3 */ virtual mzStatus createSharedMemory(const mzIIDS& name, int32_t size, int32_t flags,
                                                mzComPtrT<mzIUnknown>& out) = 0;

protected:
    ~mzIComSharedMemoryMgr() = default;
};

struct mzIComServiceFramework : mzIUnknown {
    MZ_INTERFACE_ID(mzIComServiceFramework)
    /* 3 */ virtual mzStatus frameworkOperation3(uintptr_t a, uintptr_t b) = 0;
    /* 4 */ virtual mzStatus frameworkOperation4(uintptr_t a, uintptr_t b) = 0;
    // Asks the framework's service loop to quit.
    /* 5 */ virtual mzStatus quitServiceLoop() = 0;

protected:
    ~mzIComServiceFramework() = default;
};

struct mzIComRemoteApi : mzIUnknown {
    MZ_INTERFACE_ID(mzIComRemoteApi)
    /* 3 */ virtual mzStatus remoteObject(uintptr_t a, uintptr_t b, uintptr_t c,
                                          mzComPtrT<mzIUnknown>& out) = 0;

protected:
    ~mzIComRemoteApi() = default;
};

struct mzIComObjectStub : mzIUnknown {
    MZ_INTERFACE_ID(mzIComObjectStub)
    /* 3 */ virtual mzStatus stubOperation3() = 0;
    /* 4 */ virtual mzStatus stubOperation4() = 0;
    /* 5 */ virtual mzStatus stubOperation5() = 0;
    /* 6 */ virtual mzStatus stubOperation6() = 0;
    /* 7 */ virtual mzStatus stubOperation7(uintptr_t value) = 0;

protected:
    ~mzIComObjectStub() = default;
};

// A resource collection in the layout of Qt's resource compiler: the three table addresses and a
// null word.
struct mzComResourceRecordS {
    const unsigned char* tree;
    const unsigned char* names;
    const unsigned char* payload;
    const void* end;
};

// Answered by the engine object.
struct mzIResourceRegistry : mzIUnknown {
    MZ_INTERFACE_ID(mzIResourceRegistry)
    /* 3 */ virtual mzStatus registerResources(const mzComResourceRecordS* record) = 0;
    /* 4 */ virtual mzStatus unregisterResources(const mzComResourceRecordS* record) = 0;

protected:
    ~mzIResourceRegistry() = default;
};

struct mzITranslationRegistry : mzIUnknown {
    MZ_INTERFACE_ID(mzITranslationRegistry)
    /* 3 */ virtual mzStatus registerDomain(const mzComStringC& domain) = 0;

protected:
    ~mzITranslationRegistry() = default;
};
