#include "platform/catalog/core/resource_bundles.h"

#include "platform/base/utf.h"

#include <algorithm>
#include <cstring>

namespace platform::catalog::core {
namespace {

using platform::base::ByteView;

constexpr size_t kEntrySize = 14;
constexpr uint16_t kFlagCompressed = 1;
constexpr uint16_t kFlagDirectory = 2;

struct Entry {
    uint32_t name = 0;
    uint16_t flags = 0;
    uint32_t count = 0, first = 0; // directories
    uint32_t data = 0;             // files
};

bool EntryAt(ByteView tree, uint32_t index, Entry* e) {
    const uint64_t at = uint64_t{index} * kEntrySize;
    if (!tree.Fits(at, kEntrySize) || !tree.U32BEAt(at, &e->name) || !tree.U16BEAt(at + 4, &e->flags))
        return false;
    if (e->flags & kFlagDirectory) return tree.U32BEAt(at + 6, &e->count) && tree.U32BEAt(at + 10, &e->first);
    return tree.U32BEAt(at + 10, &e->data);
}

bool NameAt(ByteView names, uint32_t offset, std::u16string* out) {
    uint16_t units = 0;
    if (!names.U16BEAt(offset, &units) || units > kBundleMaxNameUnits ||
        !names.Fits(uint64_t{offset} + 6, units * 2u))
        return false;
    out->clear();
    for (uint16_t i = 0; i < units; ++i) {
        uint16_t c = 0;
        names.U16BEAt(uint64_t{offset} + 6 + 2u * i, &c);
        out->push_back(static_cast<char16_t>(c));
    }
    return true;
}

// A raw table of unknown size: reads are trusted up to the limit the caller checks first.
ByteView Unbounded(const unsigned char* p, size_t size) {
    return ByteView(reinterpret_cast<const uint8_t*>(p), size);
}

} // namespace

bool ReadBundle(ByteView tree, ByteView names, ByteView payload, std::vector<BundleFile>* files) {
    files->clear();
    Entry root;
    if (!EntryAt(tree, 0, &root) || !(root.flags & kFlagDirectory)) return false;
    // Folders to walk: entry index and path. Each entry is visited once, which also stops a folder
    // that holds itself or an ancestor.
    std::vector<bool> seen(std::min<size_t>(tree.Size() / kEntrySize, kBundleMaxEntries), false);
    if (seen.empty()) return false;
    seen[0] = true;
    std::vector<std::pair<Entry, std::u16string>> pending{{root, u""}};
    while (!pending.empty()) {
        const auto [folder, path] = pending.back();
        pending.pop_back();
        if (folder.first > seen.size() || folder.count > seen.size() - folder.first) return false;
        for (uint32_t i = folder.first; i < folder.first + folder.count; ++i) {
            if (seen[i]) return false;
            seen[i] = true;
            Entry e;
            std::u16string name;
            if (!EntryAt(tree, i, &e) || !NameAt(names, e.name, &name)) return false;
            std::u16string child = path.empty() ? name : path + u"/" + name;
            if (e.flags & kFlagDirectory) {
                pending.emplace_back(e, std::move(child));
                continue;
            }
            // Compressed files are not read: the framework's bundles are stored.
            if (e.flags & kFlagCompressed) return false;
            uint32_t length = 0;
            ByteView bytes;
            if (!payload.U32BEAt(e.data, &length) || length > kBundleMaxFileBytes ||
                !payload.Sub(uint64_t{e.data} + 4, length, &bytes))
                return false;
            files->push_back({std::move(child), bytes});
        }
    }
    return true;
}

bool MeasureBundle(const mzComResourceRecordS& record, size_t* treeSize, size_t* namesSize,
                   size_t* payloadSize) {
    if (!record.tree || !record.names || !record.payload) return false;
    const ByteView tree = Unbounded(record.tree, kBundleMaxEntries * kEntrySize);
    size_t entries = 1, names = 0, payload = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        Entry e;
        if (!EntryAt(tree, i, &e)) return false;
        if (i > 0) {
            uint16_t units = 0;
            // The name's length word lies within the limit of the name table checked here.
            if (e.name > kBundleMaxTableBytes) return false;
            Unbounded(record.names, size_t{e.name} + 2).U16BEAt(e.name, &units);
            if (units > kBundleMaxNameUnits) return false;
            names = std::max(names, size_t{e.name} + 6 + 2u * units);
        }
        if (e.flags & kFlagDirectory) {
            if (e.count > kBundleMaxEntries || e.first > kBundleMaxEntries - e.count) return false;
            entries = std::max<size_t>(entries, size_t{e.first} + e.count);
        } else {
            uint32_t length = 0;
            if (e.data > kBundleMaxTableBytes) return false;
            Unbounded(record.payload, size_t{e.data} + 4).U32BEAt(e.data, &length);
            if (length > kBundleMaxFileBytes) return false;
            payload = std::max(payload, size_t{e.data} + 4 + length);
        }
    }
    *treeSize = entries * kEntrySize;
    *namesSize = names;
    *payloadSize = payload;
    return true;
}

bool ReadQm(ByteView file, std::unordered_map<std::u16string, std::u16string>* translations) {
    static constexpr uint8_t kMagic[16] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                           0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
    constexpr uint8_t kSectionMessages = 0x69;
    enum : uint8_t { kEnd = 1, kTranslation = 3, kSourceText = 6, kContext = 7, kComment = 8 };
    translations->clear();
    if (!file.Fits(0, sizeof kMagic) || std::memcmp(file.Data(), kMagic, sizeof kMagic) != 0) return false;
    ByteView messages;
    for (uint64_t at = sizeof kMagic; at < file.Size();) {
        uint8_t tag = 0;
        uint32_t length = 0;
        ByteView section;
        if (!file.U8At(at, &tag) || !file.U32BEAt(at + 1, &length) || !file.Sub(at + 5, length, &section))
            return false;
        if (tag == kSectionMessages) messages = section;
        at += 5 + uint64_t{length};
    }
    for (uint64_t at = 0; at < messages.Size();) {
        std::u16string translation;
        bool translated = false;
        ByteView source, context, comment;
        for (;;) {
            uint8_t tag = 0;
            if (!messages.U8At(at++, &tag)) return false;
            if (tag == kEnd) break;
            uint32_t length = 0;
            if (!messages.U32BEAt(at, &length)) return false;
            at += 4;
            if (tag == kTranslation) {
                // A null text is written as length ~0; it carries no translation.
                if (length == 0xFFFFFFFFu) continue;
                ByteView units;
                if (length % 2 || !messages.Sub(at, length, &units)) return false;
                at += length;
                if (translated) continue; // plural forms after the first
                translated = true;
                for (uint32_t i = 0; i < length; i += 2) {
                    uint16_t c = 0;
                    units.U16BEAt(i, &c);
                    translation.push_back(static_cast<char16_t>(c));
                }
                continue;
            }
            ByteView bytes;
            if (!messages.Sub(at, length, &bytes)) return false;
            at += length;
            if (tag == kSourceText)
                source = bytes;
            else if (tag == kContext)
                context = bytes;
            else if (tag == kComment)
                comment = bytes;
            else
                return false;
        }
        if (!translated || !context.Empty() || !comment.Empty()) continue;
        std::u16string key;
        if (!platform::base::Utf8ToUtf16(
                std::string_view(reinterpret_cast<const char*>(source.Data()), source.Size()),
                platform::base::Malformed::kRefuse, &key))
            return false;
        translations->emplace(std::move(key), std::move(translation));
    }
    return true;
}

} // namespace platform::catalog::core
