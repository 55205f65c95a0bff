// Any bytes as a ZIP archive in memory: the member list, then every member read the way its kind
// allows. Every member handed out must lie within the archive.
#include "formats/zip/zip_archive_reader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    // A block of exactly the input's size, so a read past the archive is a fault.
    std::unique_ptr<BYTE[]> block(new BYTE[size ? size : 1]);
    if (size) std::memcpy(block.get(), data, size);
    CZipArchiveReader zip(block.get(), static_cast<DWORD>(size));
    std::vector<std::string> names;
    if (zip.GetNames(names) != zip.IsValid()) __builtin_trap();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const BYTE* stored = nullptr;
        DWORD storedSize = 0;
        if (zip.GetStoredMember(i, &stored, &storedSize)) {
            if (stored < block.get() || stored + storedSize > block.get() + size) __builtin_trap();
            volatile BYTE sum = 0;
            for (DWORD k = 0; k < storedSize; ++k)
                sum = static_cast<BYTE>(sum + stored[k]);
        }
        BYTE* inflated = nullptr;
        DWORD inflatedSize = 0;
        if (zip.ExtractMember(i, &inflated, &inflatedSize)) {
            if (inflatedSize != zip.Members()[static_cast<size_t>(i)].size) __builtin_trap();
            if (inflatedSize) {
                volatile BYTE last = inflated[inflatedSize - 1];
                (void)last;
            }
            delete[] inflated;
        } else if (inflated || inflatedSize) {
            __builtin_trap();
        }
    }
    return 0;
}
