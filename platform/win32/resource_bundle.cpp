// The bundle format: writer and checked reader.
#include "platform/win32/resource_bundle.h"

#include "platform/base/byte_cursor.h"
#include "platform/win32/text.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace platform::win32 {
namespace {

using platform::base::AppendU16;
using platform::base::AppendU32;
using platform::base::ByteCursor;
using platform::base::ByteView;
using platform::base::StoreU16;
using platform::base::StoreU32;

constexpr uint32_t kNameFlag = 0x80000000u;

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
        AppendU16(names, static_cast<uint16_t>(k.name.size()));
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
    AppendU32(out, kBundleVersion);
    AppendU32(out, static_cast<uint32_t>(entries.size()));
    AppendU32(out, static_cast<uint32_t>(names.size()));
    const size_t table = out.size();
    out.resize(table + entries.size() * kBundleEntrySize, 0);
    out.insert(out.end(), names.begin(), names.end());
    for (size_t i = 0; i < entries.size(); ++i) {
        while (out.size() % 4)
            out.push_back(0);
        const size_t at = table + i * kBundleEntrySize;
        StoreU32(out.data() + at, typeKeys[i]);
        StoreU32(out.data() + at + 4, nameKeys[i]);
        StoreU16(out.data() + at + 8, entries[i].language);
        StoreU32(out.data() + at + 12, static_cast<uint32_t>(out.size()));
        StoreU32(out.data() + at + 16, static_cast<uint32_t>(entries[i].data.size()));
        out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
    }
    return out;
}

bool ReadBundle(const uint8_t* data, size_t size, BundleView* out) {
    out->entries.clear();
    const ByteView bytes(data, size);
    if (!LooksLikeBundle(bytes.Data(), bytes.Size())) return false;
    ByteCursor in(bytes);
    uint32_t version = 0, count = 0, namesSize = 0;
    if (!in.Skip(sizeof kBundleMagic) || !in.U32(&version) || !in.U32(&count) || !in.U32(&namesSize))
        return false;
    if (version != kBundleVersion) return false;
    // The entry table and the names block must both lie in the bytes; each is checked before the
    // next size is added to it.
    ByteCursor table, names;
    if (count > in.Remaining() / kBundleEntrySize || !in.Sub(uint64_t{count} * kBundleEntrySize, &table) ||
        !in.Sub(namesSize, &names))
        return false;
    const auto key = [&](uint32_t raw, ResourceKey* k) {
        if (!(raw & kNameFlag)) {
            if (raw > 0xFFFF) return false;
            k->id = static_cast<uint16_t>(raw);
            return true;
        }
        ByteCursor name = names;
        uint16_t length = 0;
        const uint8_t* text = nullptr;
        if (!name.Seek(raw & ~kNameFlag) || !name.U16(&length) || length == 0 || length > kMaxResourceName ||
            !name.Span(length, &text))
            return false;
        k->name.assign(reinterpret_cast<const char*>(text), length);
        return true;
    };
    std::vector<BundleView::Entry> entries;
    entries.reserve(count);
    // The table holds exactly count entries, so its reads cannot come short.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t typeKey = 0, nameKey = 0, offset = 0, length = 0;
        uint16_t language = 0;
        table.U32(&typeKey);
        table.U32(&nameKey);
        table.U16(&language);
        table.Skip(2);
        table.U32(&offset);
        table.U32(&length);
        table.Skip(4);
        BundleView::Entry entry{};
        entry.language = language;
        ByteView body;
        if (!key(typeKey, &entry.type) || !key(nameKey, &entry.name) || !bytes.Sub(offset, length, &body))
            return false;
        entry.data = body.Data();
        entry.size = length;
        entries.push_back(std::move(entry));
    }
    out->entries = std::move(entries);
    return true;
}

} // namespace platform::win32
