// The resources of Windows program files: headers, section table and the resource directory, then
// the bundle made of them as LoadLibraryEx does for a file loaded as data.
#include "platform/win32/pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<platform::win32::BundleEntry> entries;
    if (!platform::win32::ReadPeResources(data, size, &entries)) return 0;
    const std::vector<uint8_t> bundle = platform::win32::WriteBundle(std::move(entries));
    platform::win32::BundleView view;
    platform::win32::ReadBundle(bundle.data(), bundle.size(), &view);
    return 0;
}
