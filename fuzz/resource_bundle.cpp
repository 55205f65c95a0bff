// The catalog registry's bundle reader: the input is the bundle's three tables, the tree and the
// name table preceded by their sizes (two 16-bit little-endian words), the payload the rest. Every
// file found lies inside the payload and is read as a translation file too.
#include "platform/catalog/core/resource_bundles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::base::ByteView;
    using namespace platform::catalog::core;
    if (size < 4) return 0;
    const size_t treeSize = data[0] | data[1] << 8, namesSize = data[2] | data[3] << 8;
    if (treeSize + namesSize > size - 4) return 0;
    const ByteView tree(data + 4, treeSize), names(data + 4 + treeSize, namesSize),
        payload(data + 4 + treeSize + namesSize, size - 4 - treeSize - namesSize);
    std::vector<BundleFile> files;
    if (!ReadBundle(tree, names, payload, &files)) return 0;
    for (const BundleFile& f : files) {
        if (f.bytes.Size() && (f.bytes.Data() < payload.Data() ||
                               f.bytes.Data() + f.bytes.Size() > payload.Data() + payload.Size()))
            std::abort();
        std::unordered_map<std::u16string, std::u16string> translations;
        ReadQm(f.bytes, &translations);
    }
    return 0;
}
