// Shared libraries that a program maps only when it first calls them. A program that decodes a
// model never draws, shows a window or reads an image, yet linking cairo, X11, FreeType and the
// image codecs made every start map, relocate and initialise them and some twenty libraries they
// pull in. The build gives each such library a set of stubs instead (generated from the
// library's exported functions; see CMakeLists.txt): the first call of a function opens the
// library with dlopen, finds the function with dlsym and stores it in the stub's slot, so later
// calls cost one indirect jump. The stubs are hidden: a program that exports its symbols to the
// modules it loads does not hand them its stubs, so the libraries and modules it opens bind to
// each other directly, as they would with the libraries linked.
#pragma once

#include <cstdint>

namespace platform::lazy {

// One lazily opened library, as the generated stubs lay it out.
struct Library {
    const char* soname;      // the name dlopen is given ("libcairo.so.2")
    const char* names;       // the function names, each ended by a NUL
    const uint32_t* offsets; // where each function's name starts in names
    void** slots;            // each function's address once found, else its first-call entry
    void* handle;            // the dlopen handle, null until the first call
    uint32_t count;          // functions in the tables
};

// Opens `library` if it is not open yet, finds function `index` and stores it in its slot.
// A library or function that cannot be found ends the program with a message on stderr: the
// call has no result to give. Safe from any thread.
extern "C" void* wq5_lazy_resolve(Library* library, uint64_t index);

// Whether `library` has been opened (by a first call through its stubs).
bool IsOpen(const Library& library);

} // namespace platform::lazy
