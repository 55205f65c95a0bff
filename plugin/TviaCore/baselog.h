// The base log: a plain UTF-16LE file that records the life of the runtime's singletons and global
// clean-ups without any service of the core module. It is on when the environment variable
// ENABLE_BASELOG names the file; without it every function returns at once.
#pragma once

#include <cstdint>

inline constexpr char16_t kBaseLogVariable[] = u"ENABLE_BASELOG";
// The longest text of one line; longer texts are logged as a failure.
constexpr int kBaseLogMaxText = 4070;
// Opening the file is tried this often, waiting (5 - attempt) x 100 ms after each failure.
constexpr int kBaseLogAttempts = 6;

// Appends "[pid][tid] text" (numbers right-aligned in ten characters) and a line feed.
void baselog_message(const char16_t* text);
// event 0: about to be created, 1: about to be destroyed, anything else: destroyed. typeName is the
// readable type name; address any code address in the module that owns the singleton.
void baselog_singleton_changed(const char* typeName, const void* address, int32_t priority, int event);
// Records the clean-up of one module's entries in the destruction list.
void baselog_global_cleanup(const char16_t* text);
bool baselog_enabled();
