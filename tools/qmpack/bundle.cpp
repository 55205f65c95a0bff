#include "tools/qmpack/bundle.h"

#include "platform/base/big_endian.h"

#include <algorithm>

namespace qmpack {
namespace {

// The hash stored with each name; a folder's entries are sorted by it, so that a reader can search.
uint32_t NameHash(const std::string& name) {
    uint32_t h = 0;
    for (unsigned char c : name) {
        h = (h << 4) + c;
        h ^= (h & 0xF0000000u) >> 23;
        h &= 0x0FFFFFFFu;
    }
    return h;
}

// rcc writes names and payloads in the order its folder's hash table iterates the files: Qt's
// QHash with seed 0 (hash h = 31 h + unit), chains appended at their end, the table grown to the
// next prime size of 2^bits (at least 2^4 + 1) when it holds as many entries as buckets.
std::vector<size_t> HashTableOrder(const std::vector<std::string>& keys) {
    static const uint8_t kPrimeDeltas[] = {0,  0, 1, 3,  1, 5,  3, 3,  1,  9, 7,  5,  3, 17,
                                           27, 3, 1, 29, 3, 21, 7, 17, 15, 9, 43, 35, 15};
    struct Node {
        uint32_t hash;
        size_t index;
    };
    std::vector<std::vector<Node>> buckets;
    size_t bits = 0, size = 0;
    const auto rehash = [&](size_t hint) {
        hint = std::max<size_t>(hint, 4);
        if (hint == bits) return;
        std::vector<std::vector<Node>> grown((size_t{1} << hint) + kPrimeDeltas[hint]);
        for (const auto& chain : buckets)
            for (const Node& node : chain)
                grown[node.hash % grown.size()].push_back(node);
        buckets = std::move(grown);
        bits = hint;
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        uint32_t h = 0;
        for (unsigned char c : keys[i])
            h = 31 * h + c;
        if (size >= buckets.size()) rehash(bits + 1);
        buckets[h % buckets.size()].push_back({h, i});
        ++size;
    }
    std::vector<size_t> order;
    for (const auto& chain : buckets)
        for (const Node& node : chain)
            order.push_back(node.index);
    return order;
}

} // namespace

Bundle WriteBundle(const std::string& folder, const std::vector<BundleFile>& files) {
    Bundle b;
    const auto addName = [&](const std::string& name) {
        const auto at = static_cast<uint32_t>(b.names.size());
        platform::base::AppendU16BE(b.names, static_cast<uint16_t>(name.size()));
        platform::base::AppendU32BE(b.names, NameHash(name));
        for (unsigned char c : name)
            platform::base::AppendU16BE(b.names, c);
        return at;
    };
    const uint32_t folderName = addName(folder);
    std::vector<std::string> keys;
    for (const BundleFile& f : files)
        keys.push_back(f.name);
    std::vector<uint32_t> nameAt(files.size()), dataAt(files.size());
    for (size_t i : HashTableOrder(keys)) {
        nameAt[i] = addName(files[i].name);
        dataAt[i] = static_cast<uint32_t>(b.payload.size());
        platform::base::AppendU32BE(b.payload, static_cast<uint32_t>(files[i].bytes.size()));
        b.payload.insert(b.payload.end(), files[i].bytes.begin(), files[i].bytes.end());
    }

    // Entry 0 the root with the folder, entry 1 the folder, then its files by name hash.
    constexpr uint16_t kDirectory = 2;
    platform::base::AppendU32BE(b.tree, 0), platform::base::AppendU16BE(b.tree, kDirectory),
        platform::base::AppendU32BE(b.tree, 1), platform::base::AppendU32BE(b.tree, 1);
    platform::base::AppendU32BE(b.tree, folderName), platform::base::AppendU16BE(b.tree, kDirectory),
        platform::base::AppendU32BE(b.tree, static_cast<uint32_t>(files.size())),
        platform::base::AppendU32BE(b.tree, 2);
    std::vector<size_t> byHash(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        byHash[i] = i;
    std::stable_sort(byHash.begin(), byHash.end(),
                     [&](size_t x, size_t y) { return NameHash(files[x].name) < NameHash(files[y].name); });
    // Files carry rcc's locale of a resource without one: any country (0), the C language (1).
    for (size_t i : byHash)
        platform::base::AppendU32BE(b.tree, nameAt[i]), platform::base::AppendU16BE(b.tree, 0),
            platform::base::AppendU16BE(b.tree, 0), platform::base::AppendU16BE(b.tree, 1),
            platform::base::AppendU32BE(b.tree, dataAt[i]);
    return b;
}

} // namespace qmpack
