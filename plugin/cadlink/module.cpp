// The deliverable NX loads. Its only exports are the user exits and the loader hooks
// (exports.map); the table below makes the linker take the entry's objects from the library.
#include "plugin/cadlink/cadlink.h"

namespace {

[[gnu::used]] const void* const kExports[] = {
    reinterpret_cast<const void*>(&ufsta),
    reinterpret_cast<const void*>(&ufusr),
    reinterpret_cast<const void*>(&ufusr_ask_unload),
    reinterpret_cast<const void*>(&ufusr_cleanup),
    reinterpret_cast<const void*>(&vltLoaderInit),
    reinterpret_cast<const void*>(&vltLoaderCallback),
    reinterpret_cast<const void*>(&vltLoaderDone),
};

} // namespace
