#include "platform/win32/handles.h"

#include "platform/base/entry_guard.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/objects.h"

#include <mutex>
#include <unordered_map>

namespace platform::win32 {
namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> handles;
    std::unordered_map<const KernelObject*, size_t> handleCounts;
    uintptr_t next = 0x100;
};

Table& TheTable() {
    static Table* table = new Table; // never destroyed: handles may be closed from static destructors
    return *table;
}

} // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
    if (!object) return nullptr;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    uintptr_t value = t.next;
    const KernelObject* counted = object.get();
    ++t.handleCounts[counted];
    // All or nothing: a handle the table cannot hold takes its count back.
    const platform::UndoOnThrow undo([&] {
        if (--t.handleCounts[counted] == 0) t.handleCounts.erase(counted);
    });
    t.handles.emplace(value, std::move(object));
    t.next += 4;
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    if (handle == kPseudoCurrentThread) return CurrentThreadObject();
    if (handle == kPseudoCurrentProcess) return CurrentProcessObject();
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.handles.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.handles.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
    Table& t = TheTable();
    std::shared_ptr<KernelObject> object;
    bool last = false;
    {
        std::lock_guard lock(t.mutex);
        auto it = t.handles.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.handles.end()) return false;
        object = std::move(it->second);
        t.handles.erase(it);
        auto count = t.handleCounts.find(object.get());
        if (--count->second == 0) {
            t.handleCounts.erase(count);
            last = true;
        }
    }
    // Outside the lock: closing may take other locks (a file's sharing table) or remove handles.
    if (last) object->Close();
    return true;
}

size_t OpenHandleCount() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    return t.handles.size();
}

} // namespace platform::win32

BOOL CloseHandle(HANDLE handle) {
    using namespace platform::win32;
    if (handle == kPseudoCurrentThread || handle == kPseudoCurrentProcess) return TRUE;
    if (!RemoveHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
