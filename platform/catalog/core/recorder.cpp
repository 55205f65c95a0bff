#include "platform/catalog/core/recorder.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace platform::catalog::core {

namespace {

struct Record {
    const char* service;
    int operation;
    std::string arguments;
};

std::atomic<bool> g_recording{false};
std::mutex g_mutex;
std::vector<Record>& Records() {
    static std::vector<Record> records;
    return records;
}

} // namespace

bool Recording() {
    return g_recording.load(std::memory_order_relaxed);
}

void StartRecording() {
    std::lock_guard lock(g_mutex);
    Records().clear();
    g_recording = true;
}

void StopRecording() {
    g_recording = false;
}

void AddRecord(const char* service, int operation, std::string arguments) {
    std::lock_guard lock(g_mutex);
    if (g_recording) Records().push_back({service, operation, std::move(arguments)});
}

size_t RecordCount() {
    std::lock_guard lock(g_mutex);
    return Records().size();
}

int RecordOperation(size_t index) {
    std::lock_guard lock(g_mutex);
    return index < Records().size() ? Records()[index].operation : -1;
}

const char* RecordArguments(size_t index) {
    std::lock_guard lock(g_mutex);
    return index < Records().size() ? Records()[index].arguments.c_str() : "";
}

} // namespace platform::catalog::core

namespace platform::catalog::core {
const char* RecordService(size_t index) {
    std::lock_guard lock(g_mutex);
    return index < Records().size() ? Records()[index].service : "";
}
} // namespace platform::catalog::core
