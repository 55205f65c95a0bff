#include "platform/catalog/core/journal.h"

#include <deque>
#include <mutex>

namespace platform::catalog::core {

namespace {
std::mutex g_mutex;
std::deque<std::string>& Lines() {
    static auto* lines = new std::deque<std::string>;
    return *lines;
}
} // namespace

void Journal(std::string line) {
    std::lock_guard lock(g_mutex);
    Lines().push_back(std::move(line));
}

size_t JournalCount() {
    std::lock_guard lock(g_mutex);
    return Lines().size();
}

const char* JournalEntry(size_t index) {
    std::lock_guard lock(g_mutex);
    return index < Lines().size() ? Lines()[index].c_str() : "";
}

void ResetJournal() {
    std::lock_guard lock(g_mutex);
    Lines().clear();
}

} // namespace platform::catalog::core
