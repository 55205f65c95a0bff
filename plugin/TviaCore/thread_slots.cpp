#include "plugin/TviaCore/thread_slots.h"

#include "platform/win32/objects.h"
#include "platform/win32/threads.h"
#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"

#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

using SlotValues = std::vector<void*>;

// The per-thread slot table.
struct mzTlsGlobal {
    DWORD tlsIndex = TlsAlloc();
    std::atomic<int32_t> slotCount{0};
    mzSpinRWLockC tableLock;
    std::vector<mzThreadSlotDestructorF> destructors;
    mzSpinRWLockC threadLock;
    std::map<uint32_t, SlotValues*> threads;
    std::deque<int32_t> freeSlots;

    mzTlsGlobal() = default;
    mzTlsGlobal(const mzTlsGlobal&) = delete;
    mzTlsGlobal& operator=(const mzTlsGlobal&) = delete;
    ~mzTlsGlobal();

    mzThreadSlotDestructorF destructorOf(size_t index) {
        mzSpinLockHolderC hold(tableLock, true);
        return index < destructors.size() ? destructors[index] : nullptr;
    }

    // Destroys the values of one vector in index order and frees it. Runs without threadLock, so a
    // destructor may use slots itself.
    void destroyValues(SlotValues* values) {
        for (size_t i = 0; i < values->size(); ++i) {
            void* value = std::exchange((*values)[i], nullptr);
            if (!value) continue;
            if (auto destructor = destructorOf(i)) destructor(value);
        }
        delete values;
    }

    void purgeDeadThreads();
};

namespace {

void DestroyTable();
// Kept between tests: static objects own slots for the life of the process.
constinit mzRuntimeSingletonT<mzTlsGlobal> g_table(kPrioritySlotTable, true, DestroyTable, true);
void DestroyTable() {
    g_table.destroy();
}

// A thread id that OpenThread refuses as unknown belongs to a thread that has ended. Any other
// refusal (rights) says nothing about the thread, which keeps its values.
bool ThreadHasEnded(uint32_t id) {
    HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
    if (h) {
        CloseHandle(h);
        return false;
    }
    return GetLastError() == ERROR_INVALID_PARAMETER;
}

} // namespace

mzTlsGlobal::~mzTlsGlobal() {
    std::map<uint32_t, SlotValues*> all;
    {
        mzSpinLockHolderC hold(threadLock, false);
        all.swap(threads);
    }
    for (auto& [id, values] : all)
        destroyValues(values);
    TlsFree(tlsIndex);
}

void mzTlsGlobal::purgeDeadThreads() {
    std::vector<SlotValues*> dead;
    {
        mzSpinLockHolderC hold(threadLock, false);
        const uint32_t self = GetCurrentThreadId();
        for (auto it = threads.begin(); it != threads.end();) {
            if (it->first != self && ThreadHasEnded(it->first)) {
                dead.push_back(it->second);
                it = threads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (SlotValues* values : dead)
        destroyValues(values);
}

int32_t threadSlotAlloc(mzThreadSlotDestructorF destructor) {
    mzTlsGlobal* t = g_table.instance();
    mzSpinLockHolderC hold(t->threadLock, false);
    if (!t->freeSlots.empty()) {
        const int32_t index = t->freeSlots.back();
        t->freeSlots.pop_back();
        mzSpinLockHolderC table(t->tableLock, false);
        t->destructors[static_cast<size_t>(index)] = destructor;
        return index;
    }
    const int32_t index = t->slotCount.load();
    {
        mzSpinLockHolderC table(t->tableLock, false);
        t->destructors.push_back(destructor);
    }
    t->slotCount.fetch_add(1);
    return index;
}

void*& threadSlotGet(int32_t index) {
    mzTlsGlobal* t = g_table.instance();
    const int32_t count = t->slotCount.load();
    if (index < 0 || index >= count) throw std::out_of_range("thread slot index out of range");
    auto* values = static_cast<SlotValues*>(TlsGetValue(t->tlsIndex));
    if (!values) {
        values = new SlotValues(static_cast<size_t>(count), nullptr);
        TlsSetValue(t->tlsIndex, values);
        SlotValues* stale = nullptr;
        {
            mzSpinLockHolderC hold(t->threadLock, false);
            // An entry under this id belonged to an earlier thread that had the same id.
            SlotValues*& entry = t->threads[GetCurrentThreadId()];
            stale = std::exchange(entry, values);
        }
        if (stale) t->destroyValues(stale);
        t->purgeDeadThreads();
    }
    if (values->size() < static_cast<size_t>(count)) {
        mzSpinLockHolderC hold(t->threadLock, false);
        values->resize(static_cast<size_t>(count), nullptr);
    }
    return (*values)[static_cast<size_t>(index)];
}

void threadSlotClearAll(int32_t index) {
    mzTlsGlobal* t = g_table.instance();
    if (index < 0 || index >= t->slotCount.load()) return;
    std::vector<void*> old;
    {
        mzSpinLockHolderC hold(t->threadLock, false);
        for (auto& [id, values] : t->threads)
            if (values->size() > static_cast<size_t>(index))
                if (void* v = std::exchange((*values)[static_cast<size_t>(index)], nullptr)) old.push_back(v);
    }
    const auto destructor = t->destructorOf(static_cast<size_t>(index));
    if (destructor)
        for (void* v : old)
            destructor(v);
}

void threadSlotFree(int32_t index) {
    mzTlsGlobal* t = g_table.instance();
    if (index < 0 || index >= t->slotCount.load()) return;
    threadSlotClearAll(index);
    mzSpinLockHolderC hold(t->threadLock, false);
    // Freeing twice must not hand the index out twice.
    if (std::find(t->freeSlots.begin(), t->freeSlots.end(), index) == t->freeSlots.end())
        t->freeSlots.push_back(index);
}

void threadSlotReleaseCurrent() {
    mzTlsGlobal* t = g_table.instance();
    auto* values = static_cast<SlotValues*>(TlsGetValue(t->tlsIndex));
    if (!values) return;
    {
        mzSpinLockHolderC hold(t->threadLock, false);
        auto it = t->threads.find(GetCurrentThreadId());
        if (it != t->threads.end() && it->second == values) t->threads.erase(it);
    }
    TlsSetValue(t->tlsIndex, nullptr);
    t->destroyValues(values);
}

void threadSlotFreeWhere(bool (*belongs)(mzThreadSlotDestructorF, const void*), const void* context) {
    mzTlsGlobal* t = g_table.instance();
    std::vector<int32_t> matching;
    {
        mzSpinLockHolderC hold(t->tableLock, true);
        for (size_t i = 0; i < t->destructors.size(); ++i)
            if (t->destructors[i] && belongs(t->destructors[i], context))
                matching.push_back(static_cast<int32_t>(i));
    }
    for (int32_t index : matching)
        threadSlotFree(index);
}
