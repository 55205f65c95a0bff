#include "platform/catalog/core/engine.h"
#include "platform/catalog/core/script_host.h"

#include "platform/catalog/api/handle_cells.h"
#include "platform/catalog/api/object.h"
#include "platform/catalog/core/catalog_apps.h"
#include "platform/catalog/core/framework.h"
#include "platform/catalog/core/journal.h"
#include "platform/catalog/core/string_service.h"
#include "platform/catalog/core/translation_registry.h"
#include "platform/catalog/core/values.h"
#include "platform/win32/sync.h"
#include "platform/win32/text.h"
#include "platform/win32/threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::catalog::core {

namespace {

std::string U8(const std::u16string& s) {
    return platform::win32::Utf16ToUtf8(s);
}

void AppendIdText(std::string& out, const mzIIDS& id) {
    if (id.len == 0) {
        out += "0000:";
        out.append(id.data, strnlen(id.data, 31));
        return;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04x:", id.len);
    out += buffer;
    for (uint32_t i = 0; i < id.len && i < 32; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(id.data[i]));
        out += buffer;
    }
}

std::string IdText(const mzIIDS& id) {
    std::string out;
    AppendIdText(out, id);
    return out;
}

std::string NameOf(const mzComStringC& text) {
    return U8(TextUnits(mzHandleOf<mzStringHandle>(text)));
}

// --- Exceptions of the engine's objects

class CoreException final : public Object<mzIException> {
public:
    CoreException(std::u16string category, std::u16string message)
        : category_(std::move(category)), message_(std::move(message)) {}
    mzStatus getCategory(mzComStringC& out) override {
        SetTextUnits(mzHandleCell<mzStringHandle>(out), category_);
        return mzStatusOk;
    }
    mzStatus getMessage(mzComStringC& out) override {
        SetTextUnits(mzHandleCell<mzStringHandle>(out), message_);
        return mzStatusOk;
    }
    mzStatus getInner(mzComPtrT<mzIException>& out) override {
        out = inner_;
        return mzStatusOk;
    }
    mzStatus appendInner(mzIUnknown* next) override {
        if (inner_) return inner_->appendInner(next);
        if (next) inner_ = mzComPtrT<mzIException>::queryFrom(next);
        return mzStatusOk;
    }
    mzStatus getCode(int32_t& out) override {
        out = 1;
        return mzStatusOk;
    }

private:
    std::u16string category_;
    std::u16string message_;
    mzComPtrT<mzIException> inner_;
};

void Raise(mzComPtrT<mzIException>& exception, const std::u16string& category,
           const std::u16string& message) {
    exception = new CoreException(category, message);
}

// --- Engine options and state

std::atomic<uint32_t> g_options{0};
std::atomic<int32_t> g_changeCounter{0};

// --- Script symbols

class SymbolObject final : public Object<Answers<mzScriptSymbolRefI, mzIDispatch>> {
public:
    ~SymbolObject() { VariantAccess::Release(value_); }
    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override {
        if (TextUnits(mzHandleOf<mzStringHandle>(name)).empty()) {
            const auto array = mzHandleOf<mzVariantArrayHandle>(arguments);
            if ((flags & kInvokePut) && VariantAccess::Count(array) >= 1) {
                mzVariantHandle element = VariantAccess::NewElementCopy(array, 0);
                VariantAccess::Assign(value_, element);
                VariantAccess::Release(element);
                flags_ |= kSymbolBound;
                return mzStatusOk;
            }
            if (flags & (kInvokeMethod | kInvokeGet)) {
                VariantAccess::Assign(mzHandleCell<mzVariantHandle>(result), value_);
                return mzStatusOk;
            }
        }
        Raise(exception, u"MZSCR.Symbol",
              u"'" + TextUnits(mzHandleOf<mzStringHandle>(name)) +
                  u"' is not member of object 'MZSCR.Symbol'");
        return 4;
    }
    mzStatus symbolValue(mzComVariantC& value) override {
        VariantAccess::Assign(mzHandleCell<mzVariantHandle>(value), value_);
        return mzStatusOk;
    }
    mzStatus symbolFlags(uint32_t* flags) override {
        if (!flags) return mzStatusFailed;
        *flags = flags_;
        return mzStatusOk;
    }

private:
    mzVariantHandle value_ = nullptr;
    uint32_t flags_ = 0;
};

// --- The marshaller's queue

struct PendingCall {
    uint64_t thread;
    mzIDispatch* object;
    const mzComStringC* name;
    uint32_t flags;
    const mzComVariantArrayC* arguments;
    mzComVariantC* result;
    mzComPtrT<mzIException>* exception;
    mzStatus status = mzStatusFailed;
    bool started = false;
    bool done = false;
};

struct CallQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PendingCall*> calls;
    uint32_t timeoutMs = 30000;
};

CallQueue& Queue() {
    static auto* queue = new CallQueue;
    return *queue;
}

mzStatus Marshal(PendingCall& call) {
    CallQueue& q = Queue();
    std::unique_lock lock(q.mutex);
    q.calls.push_back(&call);
    q.changed.notify_all();
    const bool taken =
        q.changed.wait_for(lock, std::chrono::milliseconds(q.timeoutMs), [&] { return call.started; });
    if (!taken) {
        std::erase(q.calls, &call);
        lock.unlock();
        Raise(*call.exception, u"Marshalling", u"the thread of the object did not take the call");
        return mzStatusFailed;
    }
    q.changed.wait(lock, [&] { return call.done; });
    return call.status;
}

class MarshallerObject final : public Object<Answers<mzISystemMarshallerV5, mzISystemMarshaller>,
                                             Answers<mzIExternalConStateV2, mzIExternalConState>> {
public:
    mzStatus registerFirstPair(const mzIIDS& a, const mzIIDS& b, const void*) override {
        Journal("pair1 " + IdText(a) + " " + IdText(b));
        return mzStatusOk;
    }
    mzStatus registerSecondPair(const mzIIDS& a, const mzIIDS& b, const void*) override {
        Journal("pair2 " + IdText(a) + " " + IdText(b));
        return mzStatusOk;
    }
#define UNUSED(n)                                                                                            \
    mzStatus marshallerOperation##n() override {                                                             \
        return mzStatusFailed;                                                                               \
    }
    UNUSED(5);
    UNUSED(6);
    UNUSED(7);
    UNUSED(8);
    UNUSED(9);
    UNUSED(10);
    UNUSED(11);
    UNUSED(12);
    UNUSED(13);
    UNUSED(14);
    UNUSED(15);
    UNUSED(16);
    UNUSED(17);
    UNUSED(18);
    UNUSED(19);
    UNUSED(20);
    UNUSED(21);
    UNUSED(22);
    UNUSED(23);
    UNUSED(24);
    UNUSED(27);
    UNUSED(28);
    UNUSED(29);
#undef UNUSED
    mzStatus enable(int32_t flag) override {
        Journal("marshaller " + std::to_string(flag));
        enabled_.store(flag);
        return mzStatusOk;
    }
    mzStatus state(int32_t* value) override {
        if (!value) return mzStatusFailed;
        *value = enabled_.load();
        return mzStatusOk;
    }
    mzStatus stateObject(mzComPtrT<mzIUnknown>& out) override {
        out = static_cast<mzISystemMarshallerV5*>(this);
        return mzStatusOk;
    }
    mzStatus state2(int32_t* value) override {
        return state(value);
    }
    mzStatus invokeOnThread(uint64_t threadId, mzIDispatch* object, const mzComStringC& name, uint32_t flags,
                            const mzComVariantArrayC& arguments, mzComVariantC& result,
                            mzComPtrT<mzIException>& exception) override {
        return MarshalCall(threadId, object, name, flags, arguments, result, exception);
    }

private:
    static inline std::atomic<int32_t> enabled_{0};
};

// A plain object that the managers hand out.
class PlainObject final : public Object<mzIUnknown> {
public:
};

class MutexManager final : public Object<mzIComMutexMgr> {
public:
    mzStatus createMutex(const mzIIDS& name, int32_t number, mzComPtrT<mzIUnknown>& out) override {
        Journal("mutex " + IdText(name) + " " + std::to_string(number));
        out = new PlainObject;
        return mzStatusOk;
    }
};

class SharedMemoryManager final : public Object<mzIComSharedMemoryMgr> {
public:
    mzStatus createSharedMemory(const mzIIDS& name, int32_t size, int32_t flags,
                                mzComPtrT<mzIUnknown>& out) override {
        Journal("sharedmemory " + IdText(name) + " " + std::to_string(size) + " " + std::to_string(flags));
        out = new PlainObject;
        return mzStatusOk;
    }
};

class RemoteApi final : public Object<mzIComRemoteApi> {
public:
    mzStatus remoteObject(uintptr_t, uintptr_t, uintptr_t, mzComPtrT<mzIUnknown>& out) override {
        out = new PlainObject;
        return mzStatusOk;
    }
};

class ObjectStub final : public Object<mzIComObjectStub> {
public:
    mzStatus stubOperation3() override { return mzStatusFailed; }
    mzStatus stubOperation4() override { return mzStatusFailed; }
    mzStatus stubOperation5() override { return mzStatusFailed; }
    mzStatus stubOperation6() override { return mzStatusFailed; }
    mzStatus stubOperation7(uintptr_t value) override {
        Journal("stub " + std::to_string(value));
        return mzStatusOk;
    }
};

// Learns the classes a registered factory creates.
class ClassReceiver final : public Object<mzIClassReceiver, mzIClassRegistrar> {
public:
    mzStatus receiveClass(mzIClassFactory*, const mzIIDS& classId, const mzComStringC&) override {
        Journal("class " + IdText(classId));
        return mzStatusOk;
    }
    mzStatus registerClass(mzIClassFactory*, const mzComStringC& name, const mzComStringC&) override {
        Journal("class " + NameOf(name));
        return mzStatusOk;
    }
};

// --- The engine

// The engine lives as long as the module.
class Engine final : public StaticObject<mzIComEngineRemote, mzIComEngine, mzIComEngineFactory,
                                         Answers<mzIComEngineROT2, mzIComEngineROT>, mzIResourceRegistry,
                                         mzITranslationRegistry> {
public:
    // The engine options withhold some of the newer interfaces.
    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override {
        const uint32_t options = g_options.load();
        if (((options & kEngineNoRot2) && iid == mzIComEngineROT2::iid()) ||
            ((options & kEngineNoResourceRegistry) && iid == mzIResourceRegistry::iid()) ||
            ((options & kEngineNoTranslationRegistry) && iid == mzITranslationRegistry::iid()))
            return mzStatusFailed;
        return StaticObject::queryInterface(iid, out);
    }

    // Export object
    mzStatus remoteOperation3() override { return mzStatusFailed; }
    mzStatus remoteOperation4() override { return mzStatusFailed; }
    mzStatus stop(mzIUnknown**) override {
        bool stopped = false;
        {
            std::lock_guard lock(mutex_);
            Journal("stop");
            if (starts_ > 0) --starts_;
            stopped = starts_ == 0;
        }
        // The framework lets go of the objects its clients gave it, outside the engine's lock.
        if (stopped) ResetFramework();
        return mzStatusOk;
    }
    mzStatus registerModule(mzComModuleStateS*) override {
        Journal("module+");
        return mzStatusOk;
    }
    mzStatus unregisterModule(mzComModuleStateS*) override {
        Journal("module-");
        return mzStatusOk;
    }

    // mzIComEngine
    mzStatus wait(uint32_t milliseconds, uintptr_t, uintptr_t) override {
        if (VirtualClockOn())
            AdvanceVirtualClock(milliseconds);
        else
            Sleep(milliseconds);
        return mzStatusOk;
    }
    mzStatus start(mzIUnknown**, uint32_t flags) override {
        if (g_options.load() & kEngineStartFails) {
            Journal("start refused");
            return mzStatusFailed;
        }
        std::lock_guard lock(mutex_);
        ++starts_;
        Journal("start " + std::to_string(flags));
        return mzStatusOk;
    }
    mzStatus engineOperation5() override { return mzStatusFailed; }
    mzStatus engineOperation6() override { return mzStatusFailed; }
    mzStatus engineOperation7() override { return mzStatusFailed; }
    // The application object is the running engine's.
    mzStatus applicationObject(mzComPtrT<mzIUnknown>& out) override {
        {
            std::lock_guard lock(mutex_);
            if (starts_ == 0) {
                Journal("engine op8 refused");
                return mzStatusFailed;
            }
        }
        if (Recorded("engine op8")) return mzStatusFailed;
        out = ApplicationObject();
        return mzStatusOk;
    }

    // Factory
    mzStatus registerClassObject(const mzIIDS& iid, mzIUnknown* object, uint32_t flags,
                                 uint32_t* cookie) override {
        if (!object || !cookie) return mzStatusFailed;
        mzComPtrT<mzIUnknown> held(object);
        {
            std::lock_guard lock(mutex_);
            *cookie = nextCookie_++;
            classObjects_.push_back({*cookie, iid, held});
        }
        Journal("classobject+ " + IdText(iid) + " " + std::to_string(flags));
        if (iid == mzIClassFactory::iid())
            if (auto factory = mzComPtrT<mzIClassFactory>::queryFrom(object)) {
                mzComPtrT<mzIUnknown> receiver(static_cast<mzIClassReceiver*>(new ClassReceiver));
                factory->enumerateClasses(receiver.get(), reinterpret_cast<int32_t*>(&g_changeCounter));
            }
        return mzStatusOk;
    }
    mzStatus revokeClassObject(uint32_t cookie) override {
        mzComPtrT<mzIUnknown> released;
        {
            std::lock_guard lock(mutex_);
            for (auto it = classObjects_.begin(); it != classObjects_.end(); ++it)
                if (it->cookie == cookie) {
                    released = it->object;
                    classObjects_.erase(it);
                    break;
                }
        }
        Journal("classobject- " + std::string(released ? "" : "unknown"));
        return released ? mzStatusOk : mzStatusFailed;
    }
    mzStatus createInstance(mzIUnknown* outer, const mzIIDS& classId, mzComPtrT<mzIUnknown>& out) override {
        return Create(outer, classId, out);
    }
    mzStatus createInstanceEx(mzIUnknown* outer, const mzIIDS& classId, int32_t argument, uintptr_t extra,
                              mzComPtrT<mzIUnknown>& out) override {
        // Every creation by name passes here: the line is built in a buffer of the thread, not from
        // temporaries.
        thread_local std::string line;
        line.assign("createex ");
        AppendIdText(line, classId);
        line += ' ';
        line += std::to_string(argument);
        line += ' ';
        line += std::to_string(extra);
        Journal(line);
        return Create(outer, classId, out);
    }
    mzStatus Create(mzIUnknown* outer, const mzIIDS& classId, mzComPtrT<mzIUnknown>& out) {
        {
            std::lock_guard lock(mutex_);
            if (starts_ == 0) {
                Journal("create refused " + IdText(classId));
                return mzStatusFailed;
            }
        }
        if (mzIUnknown* made = Builtin(classId)) {
            out = made;
            return mzStatusOk;
        }
        switch (CreateFrameworkObject(classId, out)) {
        case FrameworkCreation::made:
            return mzStatusOk;
        case FrameworkCreation::refused:
            return mzStatusFailed;
        case FrameworkCreation::unknown:
            break;
        }
        std::vector<mzComPtrT<mzIUnknown>> factories;
        {
            std::lock_guard lock(mutex_);
            for (const auto& c : classObjects_)
                if (c.iid == mzIClassFactory::iid()) factories.push_back(c.object);
        }
        for (const auto& f : factories)
            if (auto factory = mzComPtrT<mzIClassFactory>::queryFrom(f.get()))
                if (factory->createInstance(outer, classId, out) == mzStatusOk) return mzStatusOk;
        if (CreateScriptClassObject(classId, out)) return out ? mzStatusOk : mzStatusFailed;
        return mzStatusFailed;
    }

    // Running objects
    mzStatus getObject(const mzIIDS& classId, const mzIIDS& iid, uint32_t flags,
                       mzComPtrT<mzIUnknown>& out) override {
        Journal("rot? " + IdText(classId) + " " + std::to_string(flags));
        return Find(classId, iid, out);
    }
    mzStatus registerObject(mzIUnknown* object, const mzIIDS& classId, uint32_t flags,
                            uint32_t* cookie) override {
        if (!object || !cookie) return mzStatusFailed;
        std::lock_guard lock(mutex_);
        *cookie = nextCookie_++;
        running_.push_back({*cookie, classId, mzComPtrT<mzIUnknown>(object)});
        Journal("rot+ " + IdText(classId) + " " + std::to_string(flags));
        return mzStatusOk;
    }
    mzStatus revokeObject(uint32_t cookie) override {
        mzComPtrT<mzIUnknown> released;
        {
            std::lock_guard lock(mutex_);
            for (auto it = running_.begin(); it != running_.end(); ++it)
                if (it->cookie == cookie) {
                    released = it->object;
                    running_.erase(it);
                    break;
                }
        }
        Journal("rot- " + std::to_string(cookie));
        return released ? mzStatusOk : mzStatusFailed;
    }
    mzStatus getObjectEx(const mzIIDS& classId, const mzIIDS& iid, uint32_t flags, uintptr_t extra,
                         mzComPtrT<mzIUnknown>& out) override {
        Journal("rot2? " + IdText(classId) + " " + std::to_string(flags) + " " + std::to_string(extra));
        return Find(classId, iid, out);
    }

    // Registries: the bundles and domains the string service translates through.
    mzStatus registerResources(const mzComResourceRecordS* record) override {
        if (!record) return mzStatusFailed;
        Journal(std::string("resources+ ") + (record->tree && record->names && record->payload && !record->end
                                                  ? "tree,names,payload"
                                                  : "incomplete"));
        return RegisterBundle(record);
    }
    mzStatus unregisterResources(const mzComResourceRecordS* record) override {
        if (!record) return mzStatusFailed;
        Journal("resources-");
        return UnregisterBundle(record);
    }
    mzStatus registerDomain(const mzComStringC& domain) override {
        Journal("translation " + NameOf(domain));
        RegisterTranslationDomain(TextUnits(mzHandleOf<mzStringHandle>(domain)));
        return mzStatusOk;
    }

    void reset() {
        std::vector<Entry> dropped;
        {
            std::lock_guard lock(mutex_);
            starts_ = 0;
            dropped.swap(classObjects_);
            for (auto& e : running_)
                dropped.push_back(std::move(e));
            running_.clear();
        }
    }

private:
    struct Entry {
        uint32_t cookie;
        mzIIDS iid;
        mzComPtrT<mzIUnknown> object;
    };

    static mzIUnknown* Builtin(const mzIIDS& classId) {
        if (classId == mzISystemMarshaller::iid())
            return static_cast<mzISystemMarshallerV5*>(new MarshallerObject);
        if (classId == mzIComMutexMgr::iid()) return new MutexManager;
        if (classId == mzIComSharedMemoryMgr::iid()) return new SharedMemoryManager;
        if (classId == mzIComRemoteApi::iid()) return new RemoteApi;
        if (classId == mzIComObjectStub::iid()) return new ObjectStub;
        if (classId.isNamed("MZSCR.Symbol")) return static_cast<mzScriptSymbolRefI*>(new SymbolObject);
        return nullptr;
    }

    mzStatus Find(const mzIIDS& classId, const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) {
        mzComPtrT<mzIUnknown> found;
        {
            std::lock_guard lock(mutex_);
            for (const auto& e : running_)
                if (classId == e.iid) {
                    found = e.object;
                    break;
                }
        }
        if (!found) return mzStatusFailed;
        return found->queryInterface(iid, out);
    }

    std::mutex mutex_;
    int32_t starts_ = 0;
    uint32_t nextCookie_ = 1;
    std::vector<Entry> classObjects_;
    std::vector<Entry> running_;
};

Engine& TheEngine() {
    static auto* engine = new Engine;
    return *engine;
}

} // namespace

mzStatus GetEngine(mzIUnknown** out) {
    if (!out) return mzStatusFailed;
    *out = nullptr;
    if (g_options.load() & kEngineExportFails) return mzStatusFailed;
    *out = static_cast<mzIComEngineRemote*>(&TheEngine());
    return mzStatusOk;
}

void SetEngineOptions(uint32_t options) {
    g_options.store(options);
}

uint32_t EngineOptions() {
    return g_options.load();
}

mzIException* NewCoreException(const std::u16string& category, const std::u16string& message) {
    auto* exception = new CoreException(category, message);
    exception->addRef();
    return exception;
}

mzStatus MarshalCall(uint64_t threadId, mzIDispatch* object, const mzComStringC& name, uint32_t flags,
                     const mzComVariantArrayC& arguments, mzComVariantC& result,
                     mzComPtrT<mzIException>& exception) {
    Journal("marshal " + std::to_string(threadId) + " " + NameOf(name) + " " + std::to_string(flags));
    if (!object) return mzStatusFailed;
    PendingCall call{threadId, object, &name, flags, &arguments, &result, &exception};
    return Marshal(call);
}

int RunQueuedCalls(uint64_t threadId, int maxCalls, uint32_t waitMs) {
    CallQueue& q = Queue();
    std::unique_lock lock(q.mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int ran = 0;
    while (ran < maxCalls) {
        PendingCall* call = nullptr;
        for (auto* c : q.calls)
            if (c->thread == threadId && !c->started) {
                call = c;
                break;
            }
        if (!call) {
            if (ran > 0 || q.changed.wait_until(lock, deadline) == std::cv_status::timeout) break;
            continue;
        }
        call->started = true;
        std::erase(q.calls, call);
        q.changed.notify_all();
        lock.unlock();
        const mzStatus status = call->object->invokeByName(*call->name, call->flags, *call->arguments,
                                                           *call->result, *call->exception);
        lock.lock();
        call->status = status;
        call->done = true;
        q.changed.notify_all();
        ++ran;
    }
    return ran;
}

void SetMarshalTimeout(uint32_t milliseconds) {
    std::lock_guard lock(Queue().mutex);
    Queue().timeoutMs = milliseconds;
}

int32_t ClassChangeCount() {
    return g_changeCounter.load();
}

void ResetEngine() {
    g_options.store(0);
    g_changeCounter.store(0);
    TheEngine().reset();
    ResetFramework();
    SetMarshalTimeout(30000);
}

} // namespace platform::catalog::core
