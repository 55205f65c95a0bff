// The resources of a Windows program file (PE image: DOS header, PE header, section table and the
// resource directory of type, name and language), read as data: LoadLibraryEx with
// LOAD_LIBRARY_AS_DATAFILE gives a data module of them, so that FindResource and LoadString read
// the program's own string tables and resources.
//
// The reader checks every count, offset and size against the bytes it is given (the directory
// stays inside the resource block, data inside its section's bytes, exactly three levels, at most
// kMaxPeResources entries) and refuses the file otherwise.
#pragma once

#include "platform/win32/resource_bundle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::win32 {

inline constexpr size_t kMaxPeResources = 65536;

inline bool LooksLikePe(const uint8_t* data, size_t size) {
    return size >= 2 && data[0] == 'M' && data[1] == 'Z';
}

// The resources of the image, in directory order; false (and no entries) when the bytes are not a
// well-formed image or its resource directory does not fit. An image without resources gives true
// and no entries.
bool ReadPeResources(const uint8_t* data, size_t size, std::vector<BundleEntry>* out);

} // namespace platform::win32
