/*
 * Decodes the payloads of object-stream records and applies them through RecordTarget.
 * DispatchRecord is the way in: it picks a handler by record type and leaves unknown types to its
 * caller. The handlers keep no state of their own; results go to the target or to its object
 * cache. Malformed payloads raise no error: a handler uses the whole records that fit or leaves
 * the target as it was.
 */
#include "player/control/records.h"

#include "engine/scene/light.h"

#include <cctype>
#include <cstring>

namespace player {

namespace {

// Copies the bytes because a payload offset need not be aligned, such as the second projection
// record at byte 38. The caller must have checked that four bytes remain.
int32_t ReadI32(const BYTE* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint32_t ReadU32(const BYTE* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void StoreClickTable(RecordTarget& target, Object_* object, int32_t entry, std::span<const BYTE> payload) {
    // Only whole entries count: 10 bytes give two, and the last two bytes are ignored.
    std::vector<int32_t> table(payload.size() / 4);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = ReadI32(payload.data() + 4 * i);
    target.StoreClickTable(entry, table);
    // The cache may know the object under another pointer than the record's, so it is translated
    // before the lookup.
    Object_* cached = target.CacheObject(object);
    if (target.Cache().SetClickTable(cached, table)) return;
    // Not cached yet: the load hands the table to the cache when it enters the object.
    if (target.HasLoad()) target.DeferClickTable(std::move(table));
}

// Viewings and their names come in separate records, in either order, and must meet in one set.
// Entry 0 therefore tries the current set first; then the cached set of the object is tried, and
// only then is a new one made.
void StoreViewings(RecordTarget& target, Object_* object, int32_t entry, uint32_t type,
                   std::span<const BYTE> payload) {
    ViewingSetRef set;
    const bool forCurrent = entry == 0;
    if (forCurrent) set = target.CurrentViewings();
    if (!set) set = target.Cache().Viewings(target.CacheObject(object));
    if (!set) set = std::make_shared<PredefinedViewingSet>();
    bool notify = false;
    if (type == record::kViewings || type == record::kShortViewings) {
        const size_t size = type == record::kViewings ? kViewingSize : kShortViewingSize;
        // Both lists are emptied so that the set holds one layout at a time, matching count.
        set->shortRecords.clear();
        set->longRecords.clear();
        // Rounds down to whole records: 130 bytes hold two long viewings of 60, and the 10 bytes
        // left over are not copied.
        set->count = static_cast<uint32_t>(payload.size() / size);
        auto& records = type == record::kViewings ? set->longRecords : set->shortRecords;
        records.assign(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(set->count * size));
        notify = !set->hasNames;
    } else {
        set->names.assign(reinterpret_cast<const char*>(payload.data()), payload.size());
        set->hasNames = true;
        notify = set->shortRecords.empty();
    }
    if (notify) target.PostViewingsChanged();
    // Entry 0 without a current set makes this one current; any other set nobody holds goes.
    if (forCurrent && !target.CurrentViewings()) target.SetCurrentViewings(set);
}

// Each block is an id, a length, the data and one padding byte. With 24 bytes and a first length
// of 3, that block takes 4 + 4 + 3 + 1 = 12 bytes and the next starts at 12.
void ReportUserData(RecordTarget& target, int32_t entry, std::span<const BYTE> payload) {
    size_t at = 0;
    // The offset never passes the payload's end, so this unsigned subtraction cannot wrap.
    while (payload.size() - at >= 8) {
        const int32_t id = ReadI32(payload.data() + at);
        const uint32_t length = ReadU32(payload.data() + at + 4);
        // An empty block fires nothing but is still stepped over. The length is compared with what
        // remains, not added to the offset, so a huge value cannot overflow.
        if (length != 0 && length <= payload.size() - at - 8)
            target.FireChunkData(entry, id, payload.subspan(at + 8, length));
        // The stride is the stated length and the padding byte, whatever lies there.
        if (length > payload.size() - at - 8 || payload.size() - at - 8 - length < 1) break;
        // Reached only when the data and its padding byte both fit. A last block without padding
        // has already been reported by then, and the loop ends before this step.
        at += 8 + static_cast<size_t>(length) + 1;
    }
}

void SetProjections(RecordTarget& target, Object_* object, std::span<const BYTE> payload) {
    const uint32_t slots = target.MaterialSlotCount(object);
    // A slot needs its whole 38-byte record.
    for (uint32_t c = 0; c < slots && kProjectionRecordSize * (c + 1) <= payload.size(); ++c) {
        // A record is a 4-byte value and 34 bytes of settings. With three slots and 80 bytes,
        // slots 0 and 1 are set (76 bytes) and slot 2 keeps its parameters, as it would need 114.
        const BYTE* p = payload.data() + kProjectionRecordSize * c;
        target.SetPartParams(object, c, ReadI32(p), p + 4);
    }
}

void ReadLightSets(RecordTarget& target, std::span<const BYTE> payload) {
    // A payload that cannot hold its lights is refused before the old sets go.
    if (payload.size() < 4) return;
    const uint32_t count = ReadU32(payload.data());
    // Dividing the room avoids an overflow that multiplying a huge count could cause. A payload of
    // 124 bytes has room for 120 / 60 = 2 lights, so a count of 3 is refused.
    if (count > (payload.size() - 4) / kLightRecordSize) return;
    std::vector<Light_*> lights;
    for (uint32_t i = 0; i < count; ++i) {
        Light_* light = nullptr;
        // A light that cannot be created is left out and the others are kept, so the set may be
        // smaller than the count.
        if (SUCCEEDED(CreateLightFromData(payload.data() + 4 + kLightRecordSize * i, kLightRecordSize, &light,
                                          nullptr)) &&
            light)
            lights.push_back(light);
    }
    // The record makes a single set, and the lights' references pass to the target with it. A
    // count of 0 still replaces the old sets, with one empty set.
    std::vector<std::vector<Light_*>> sets;
    sets.push_back(std::move(lights));
    target.ReplaceLightSets(std::move(sets));
}

void ReadBackgroundWithNames(RecordTarget& target, std::span<const BYTE> payload) {
    // The names start where the description ends, and that is known only by having the target read
    // it.
    const std::optional<size_t> used = target.BackgroundDescriptionSize(payload);
    if (!used || *used > payload.size()) return;
    const std::span<const BYTE> rest = payload.subspan(*used);
    const char* text = reinterpret_cast<const char*>(rest.data());
    // Bounded by the remaining bytes, because the text may lack a terminator.
    const size_t length = strnlen(text, rest.size());
    // The text must fill the rest: its terminator is the last byte (or it runs to the end).
    if (length + 1 < rest.size()) return;
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes length so that an empty last line counts: "sky\nsun\n" gives "sky",
    // "sun" and "". An empty text gives one empty line, hence an empty main picture.
    while (start <= length) {
        size_t end = std::string_view(text, length).find('\n', start);
        if (end == std::string_view::npos) end = length;
        lines.emplace_back(text + start, end - start);
        start = end + 1;
    }
    std::string mainPicture = lines.empty() ? std::string() : lines.front();
    if (!lines.empty()) lines.erase(lines.begin());
    target.SetBackgroundWithPictures(payload.first(*used), mainPicture, lines);
}

void ReadLink(RecordTarget& target, Object_* object, int32_t entry, std::span<const BYTE> payload) {
    // The address is recorded only while a load is running; otherwise the record is accepted
    // without effect.
    if (!target.HasLoad()) return;
    const std::optional<std::string> text = PickMultilingualText(payload, target.Language(), true, 1);
    if (!text) return;
    if (const std::optional<std::string> link = LinkAddressOf(*text))
        target.SetLinkAddress(entry, target.CacheObject(object), *link);
}

} // namespace

// True says only that the type belongs here; a payload that its handler refuses gives true as
// well.
bool DispatchRecord(RecordTarget& target, Object_* object, int32_t entry, uint32_t type,
                    std::span<const BYTE> payload) {
    switch (type) {
    case record::kClickTable:
        StoreClickTable(target, object, entry, payload);
        return true;
    case record::kEmbeddedPicture:
        // Claimed but not applied, so the caller does not take it for an unknown type.
        return true;
    case record::kShortViewings:
    case record::kViewings:
    case record::kViewingNames:
        StoreViewings(target, object, entry, type, payload);
        return true;
    case record::kUserData:
        ReportUserData(target, entry, payload);
        return true;
    case record::kProjections:
        SetProjections(target, object, payload);
        return true;
    case record::kLightSets:
        ReadLightSets(target, payload);
        return true;
    case record::kBackground:
        target.ReadBackgroundRecord(payload);
        return true;
    case record::kBackgroundWithNames:
        ReadBackgroundWithNames(target, payload);
        return true;
    case record::kLink:
        ReadLink(target, object, entry, payload);
        return true;
    default:
        return false;
    }
}

std::optional<std::string> LinkAddressOf(const std::string& text) {
    std::string link = text;
    if (link.size() >= 4 && EqualNoCase(std::string_view(link).substr(0, 4), "www.")) link = "http://" + link;
    const size_t colon = link.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string_view scheme(link.data(), colon);
    // Letter case does not matter here, and the result keeps the original spelling. "mailto:x"
    // ends here, while text without a colon has already given nothing.
    if (!EqualNoCase(scheme, "http") && !EqualNoCase(scheme, "https")) return std::nullopt;
    // compare stops at the end of the string, so a bare "http:" simply differs and is refused.
    if (link.compare(colon, 3, "://") != 0) return std::nullopt;
    return link;
}

} // namespace player
