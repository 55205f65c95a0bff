#include "platform/catalog/core/journal.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::catalog::core {

namespace {

// The lines are copied into large blocks rather than allocated one by one (every creation by name
// adds a line); a line stays where it is until the journal is reset, so an entry read earlier
// stays valid while others are added.
constexpr size_t kBlockSize = 64 * 1024;

struct Lines {
    std::vector<std::unique_ptr<char[]>> blocks;
    char* cursor = nullptr;
    size_t left = 0;
    std::vector<const char*> lines;

    void add(std::string_view line) {
        const size_t size = line.size() + 1;
        char* at = nullptr;
        if (size > kBlockSize / 4) {
            // A long line gets a block of its own; the current block goes on being filled.
            blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            at = blocks.back().get();
        } else {
            if (size > left) {
                blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
                cursor = blocks.back().get();
                left = kBlockSize;
            }
            at = cursor;
            cursor += size;
            left -= size;
        }
        if (!line.empty()) std::memcpy(at, line.data(), line.size());
        at[line.size()] = '\0';
        lines.push_back(at);
    }
    void clear() {
        lines.clear();
        blocks.clear();
        cursor = nullptr;
        left = 0;
    }
};

std::mutex g_mutex;
Lines& Journaled() {
    static auto* lines = new Lines;
    return *lines;
}

} // namespace

void Journal(std::string_view line) {
    std::lock_guard lock(g_mutex);
    Journaled().add(line);
}

size_t JournalCount() {
    std::lock_guard lock(g_mutex);
    return Journaled().lines.size();
}

const char* JournalEntry(size_t index) {
    std::lock_guard lock(g_mutex);
    const auto& lines = Journaled().lines;
    return index < lines.size() ? lines[index] : "";
}

void ResetJournal() {
    std::lock_guard lock(g_mutex);
    Journaled().clear();
}

} // namespace platform::catalog::core
