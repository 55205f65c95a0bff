// The bundle format: writer and checked reader.
#include "platform/win32/resource_bundle.h"

#include "platform/win32/text.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace platform::win32 {
namespace {

constexpr uint32_t kNameFlag = 0x80000000u;

uint16_t Load16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Load32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

ResourceKey FromText(std::string text) {
    ResourceKey k;
    if (text.size() > 1 && text[0] == '#') {
        uint32_t v = 0;
        bool digits = true;
        for (size_t i = 1; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                digits = false;
            else
                v = v * 10 + static_cast<uint32_t>(text[i] - '0');
            if (v > 0xFFFF) digits = false;
            if (!digits) break;
        }
        if (digits) {
            k.id = static_cast<uint16_t>(v);
            return k;
        }
    }
    k.name = Upper(std::move(text));
    return k;
}

} // namespace

ResourceKey KeyOf(LPCSTR value) {
    if (reinterpret_cast<uintptr_t>(value) <= 0xFFFF) {
        ResourceKey k;
        k.id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(value));
        return k;
    }
    return FromText(value);
}

ResourceKey KeyOfWide(LPCWSTR value) {
    if (reinterpret_cast<uintptr_t>(value) <= 0xFFFF) {
        ResourceKey k;
        k.id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(value));
        return k;
    }
    return FromText(wide::ToUtf8(wide::View(value)));
}

std::vector<uint8_t> WriteBundle(std::vector<BundleEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const BundleEntry& a, const BundleEntry& b) {
        if (!(a.type == b.type)) return a.type < b.type;
        if (!(a.name == b.name)) return a.name < b.name;
        return a.language < b.language;
    });
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].type == entries[i - 1].type && entries[i].name == entries[i - 1].name &&
            entries[i].language == entries[i - 1].language)
            return {};
    // The names block, each name once.
    std::vector<uint8_t> names;
    std::map<std::string, uint32_t> nameOffsets;
    const auto key = [&](const ResourceKey& k) -> uint32_t {
        if (!k.IsName()) return k.id;
        auto it = nameOffsets.find(k.name);
        if (it != nameOffsets.end()) return kNameFlag | it->second;
        const auto offset = static_cast<uint32_t>(names.size());
        Put16(names, static_cast<uint16_t>(k.name.size()));
        names.insert(names.end(), k.name.begin(), k.name.end());
        nameOffsets.emplace(k.name, offset);
        return kNameFlag | offset;
    };
    for (const BundleEntry& e : entries)
        if ((e.type.IsName() && e.type.name.size() > kMaxResourceName) ||
            (e.name.IsName() && e.name.name.size() > kMaxResourceName))
            return {};
    std::vector<uint32_t> typeKeys, nameKeys;
    for (const BundleEntry& e : entries) {
        typeKeys.push_back(key(e.type));
        nameKeys.push_back(key(e.name));
    }
    std::vector<uint8_t> out(kBundleMagic, kBundleMagic + 8);
    Put32(out, kBundleVersion);
    Put32(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(names.size()));
    const size_t table = out.size();
    out.resize(table + entries.size() * kBundleEntrySize, 0);
    out.insert(out.end(), names.begin(), names.end());
    for (size_t i = 0; i < entries.size(); ++i) {
        while (out.size() % 4)
            out.push_back(0);
        const size_t at = table + i * kBundleEntrySize;
        Set32(out, at, typeKeys[i]);
        Set32(out, at + 4, nameKeys[i]);
        out[at + 8] = static_cast<uint8_t>(entries[i].language);
        out[at + 9] = static_cast<uint8_t>(entries[i].language >> 8);
        Set32(out, at + 12, static_cast<uint32_t>(out.size()));
        Set32(out, at + 16, static_cast<uint32_t>(entries[i].data.size()));
        out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
    }
    return out;
}

bool ReadBundle(const uint8_t* data, size_t size, BundleView* out) {
    out->entries.clear();
    if (!data || size < kBundleHeaderSize || !LooksLikeBundle(data, size)) return false;
    if (Load32(data + 8) != kBundleVersion) return false;
    const uint32_t count = Load32(data + 12);
    const uint32_t namesSize = Load32(data + 16);
    // Every size is checked before it is multiplied or added.
    if (count > (size - kBundleHeaderSize) / kBundleEntrySize) return false;
    const size_t table = kBundleHeaderSize;
    const size_t namesAt = table + static_cast<size_t>(count) * kBundleEntrySize;
    if (namesSize > size - namesAt) return false;
    const uint8_t* names = data + namesAt;
    const auto key = [&](uint32_t raw, ResourceKey* k) {
        if (!(raw & kNameFlag)) {
            if (raw > 0xFFFF) return false;
            k->id = static_cast<uint16_t>(raw);
            return true;
        }
        const uint32_t offset = raw & ~kNameFlag;
        if (namesSize < 2 || offset > namesSize - 2) return false;
        const uint16_t length = Load16(names + offset);
        if (length == 0 || length > kMaxResourceName || length > namesSize - 2 - offset) return false;
        k->name.assign(reinterpret_cast<const char*>(names + offset + 2), length);
        return true;
    };
    std::vector<BundleView::Entry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + table + static_cast<size_t>(i) * kBundleEntrySize;
        BundleView::Entry entry{};
        if (!key(Load32(e), &entry.type) || !key(Load32(e + 4), &entry.name)) return false;
        entry.language = Load16(e + 8);
        const uint32_t offset = Load32(e + 12), length = Load32(e + 16);
        if (offset > size || length > size - offset) return false;
        entry.data = data + offset;
        entry.size = length;
        entries.push_back(std::move(entry));
    }
    out->entries = std::move(entries);
    return true;
}

} // namespace platform::win32
