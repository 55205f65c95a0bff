// The core module's journal: one line per event of interest to a test (engine starts and stops,
// registrations, marshalled calls, log records), in the order they happened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::catalog::core {

void Journal(std::string_view line);
size_t JournalCount();
const char* JournalEntry(size_t index);
void ResetJournal();

} // namespace platform::catalog::core
