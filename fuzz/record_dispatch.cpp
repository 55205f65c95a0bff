// The control's object-stream records: the first byte picks the record type of the table, the
// second the model's slot count; the rest is the payload.
#include "player/control/records.h"

#include "engine/scene/light.h"
#include "player/control/texture_names.h"

#include <cstdlib>

namespace {
// Sends one payload twice through player::DispatchRecord into a stub target whose callbacks check
// what the reader hands over. Spans and settings must lie in the payload, slots below the slot
// count, and link addresses must pass IsWebAddress; a breach aborts. The target's viewing set and
// cache carry over from the first call to the second.
constexpr uint32_t kTypes[] = {21, 257, 273, 274, 276, 278, 279, 280, 281, 65537, 65538, 20, 7};

struct Target final : player::RecordTarget {
    std::span<const BYTE> payload;
    uint32_t slots = 0;
    player::ViewingSetRef current;
    player::ObjectCache cache;
    std::string language = "DE";
    void StoreClickTable(int32_t, std::vector<int32_t> table) override {
        // An entry takes four bytes, so a 10-byte payload can back two entries, while three (12
        // bytes) abort.
        if (table.size() * 4 > payload.size()) abort();
    }
    bool DeferClickTable(std::vector<int32_t>) override { return true; }
    bool HasLoad() const override { return true; }
    Object_* CacheObject(Object_* o) const override { return o; }
    player::ViewingSetRef CurrentViewings() const override { return current; }
    void SetCurrentViewings(player::ViewingSetRef set) override { current = set; }
    void PostViewingsChanged() override {}
    void FireChunkData(int32_t, int32_t, std::span<const BYTE> data) override { Inside(data); }
    uint32_t MaterialSlotCount(Object_*) override { return slots; }
    void SetPartParams(Object_*, uint32_t slot, int32_t, const BYTE* settings) override {
        if (slot >= slots) abort();
        Inside({settings, player::kProjectionSettingsSize});
    }
    void ReplaceLightSets(std::vector<std::vector<Light_*>> sets) override {
        // The sets are not kept, so each light is released here or it would leak from input to
        // input.
        for (auto& set : sets)
            for (Light_*& light : set)
                QVReleaseLight(&light);
    }
    void ReadBackgroundRecord(std::span<const BYTE> p) override { Inside(p); }
    std::optional<size_t> BackgroundDescriptionSize(std::span<const BYTE> p) override {
        // The result runs from 0 to size + 1, so it can overshoot: three bytes starting with 4
        // give 4 % 5 = 4.
        return p.empty() ? std::nullopt : std::optional<size_t>(p[0] % (p.size() + 2));
    }
    void SetBackgroundWithPictures(std::span<const BYTE> d, const std::string&,
                                   const std::vector<std::string>&) override {
        Inside(d);
    }
    const std::string& Language() const override { return language; }
    void SetLinkAddress(int32_t, Object_*, const std::string& a) override {
        if (!player::IsWebAddress(a)) abort();
    }
    player::ObjectCache& Cache() override { return cache; }
    void Inside(std::span<const BYTE> s) const {
        // An empty span passes wherever it points, since nothing can be read through it.
        if (!s.empty() &&
            (s.data() < payload.data() || s.data() + s.size() > payload.data() + payload.size()))
            abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    Target t;
    t.payload = {data + 2, size - 2};
    t.slots = data[1] % 8;
    const uint32_t type = kTypes[data[0] % std::size(kTypes)];
    // The top bit also counts in the type choice: 0x80 is 128 % 13 = 11, type 20, passed with 2.
    player::DispatchRecord(t, nullptr, data[0] & 0x80 ? 2 : 0, type, t.payload);
    // Replayed records keep one current set.
    player::DispatchRecord(t, nullptr, 0, type, t.payload);
    return 0;
}
