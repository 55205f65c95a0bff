// The module registry: which loaded module (shared object) a code address belongs to, and its file
// name; and the plug-in's own file, the module that holds this runtime.
#pragma once

#include <cstddef>
#include <string>

// Platform texts that the start environment publishes: the processor family and the extension of
// loadable modules.
inline constexpr char16_t kPlatformFamily[] = u"x86";
inline constexpr char16_t kModuleExtension[] = u"dll";

// The file name of the module that holds the address, "" when no loaded module does. With
// allowRefresh the registry lists the process's modules again before it gives up.
std::u16string moduleFileNameOf(const void* address, bool allowRefresh = true);
// Copies that name into buffer (capacity characters with the terminator); a name that does not fit
// is cut. Returns the length copied.
size_t moduleFileNameOfAddress(const void* address, char16_t* buffer, size_t capacity);
// The full file name of the module that holds the runtime, computed once.
const std::u16string& ownModulePath();
// ownModulePath after its last "/" or "\".
std::u16string ownModuleName();
// Runs and removes the destruction entries of one module and frees its per-thread slots.
void cleanupModule(const void* addressInModule);

namespace mz_testing {
// Makes ownModulePath answer this path (an empty text goes back to the real one).
void SetOwnModulePath(const std::u16string& path);
} // namespace mz_testing
