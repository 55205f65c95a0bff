#include "plugin/TviaCore/loader/static_registrations.h"

#include "platform/com/objbase.h"
#include "platform/win32/env.h"
#include "platform/win32/threads.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/thread_slots.h"
#include "plugin/TviaCore/trace.h"

#include <cstring>
#include <string>

namespace {

constexpr char kCommSourceFile[] = "..\\..\\TviaCadComm\\TviaCadComm";
constexpr char kInitSignature[] = "unsigned int __cdecl TviaCadComm::TviaCadCommCleanupC::serverInit(void)";
constexpr char kDoneSignature[] = "unsigned int __cdecl TviaCadComm::TviaCadCommCleanupC::serverDone(void)";

struct ThreadComRecord {
    HRESULT result;
    uint32_t thread;
};

struct ThreadComSlot {
    int32_t index = threadSlotAlloc(&threadComUninit);
    ~ThreadComSlot() { threadSlotFree(index); }
};

template <class T> mzComPtrT<T> EngineRegistry() {
    mzComPtrT<mzIComEngine> engine;
    if (mzComGetEngine(engine) != mzStatusOk) return {};
    return mzComPtrT<T>::queryFrom(engine.get());
}

} // namespace

void importNXVariable(const char* name) {
    if (!name || !UF_translate_variable) return;
    char* value = nullptr;
    if (UF_translate_variable(name, &value) != 0 || !value) return;
    const std::string assignment = std::string(name) + "=" + value;
    // A longer text would not fit the environment block NX's C run time keeps.
    if (assignment.size() > kPutenvLimit) return;
    _putenv(assignment.c_str());
}

void importInstallationVariables() {
    for (const char* name : kInstallationVariables)
        importNXVariable(name);
}

void threadComUninit(void* value) {
    auto* record = static_cast<ThreadComRecord*>(value);
    if (!record) return;
    // CoUninitialize belongs to the thread that initialised; a purge elsewhere must not tear down
    // the purging thread's apartment.
    if (record->result == 0 && record->thread == mzCurrentThreadId()) CoUninitialize();
    delete record;
}

int32_t mzComThreadComSlot() {
    static ThreadComSlot slot;
    return slot.index;
}

void mzComEnsureThreadCom() {
    void*& cell = threadSlotGet(mzComThreadComSlot());
    if (cell) return;
    cell = new ThreadComRecord{CoInitialize(nullptr), mzCurrentThreadId()};
}

mzComAutoResource::mzComAutoResource(const mzComResourceRecordS* record)
    : mzComServerStateEventC(kServerStatePriorityFactory), record_(record) {
    fireIfRunning();
}

mzStatus mzComAutoResource::serverInit() {
    if (auto registry = EngineRegistry<mzIResourceRegistry>()) registry->registerResources(record_);
    return mzStatusOk;
}

mzStatus mzComAutoResource::serverDone() {
    if (auto registry = EngineRegistry<mzIResourceRegistry>()) registry->unregisterResources(record_);
    return mzStatusOk;
}

mzComAutoTranslator::mzComAutoTranslator(const char* domain)
    : mzComServerStateEventC(kServerStatePriorityTranslator), domain_(domain) {
    fireIfRunning();
}

mzStatus mzComAutoTranslator::serverInit() {
    if (auto registry = EngineRegistry<mzITranslationRegistry>())
        registry->registerDomain(mzComStringC::fromUtf8(domain_ ? domain_ : ""));
    return mzStatusOk;
}

namespace TviaCadComm {

mzStatus TviaCadCommCleanupC::serverInit() {
    traceFrameC frame(kCommSourceFile, kInitSignature, __LINE__, "TviaCadComm Server Init", kTraceLevelInfo);
    return mzStatusOk;
}

mzStatus TviaCadCommCleanupC::serverDone() {
    traceFrameC frame(kCommSourceFile, kDoneSignature, __LINE__, "TviaCadComm Server Done", kTraceLevelInfo);
    return mzStatusOk;
}

} // namespace TviaCadComm
