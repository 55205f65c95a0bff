// The object-stream records the control applies itself (click tables, predefined viewings, user
// data blocks, projection settings, light sets, backgrounds, the link address); every other type
// is the engine's. Every length and offset is checked against the payload.
#pragma once

#include "engine/scene/records/multilingual_text.h"
#include "player/control/caches.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Object_;
class Light_;

namespace player {

namespace record {
inline constexpr uint32_t kClickTable = 21;
inline constexpr uint32_t kKeyFrames = 20;
inline constexpr uint32_t kTextureList = 256;
inline constexpr uint32_t kEmbeddedPicture = 257;
inline constexpr uint32_t kShortViewings = 273;
inline constexpr uint32_t kUserData = 274;
inline constexpr uint32_t kProjections = 276;
inline constexpr uint32_t kLightSets = 278;
inline constexpr uint32_t kBackground = 279;
inline constexpr uint32_t kBackgroundWithNames = 280;
inline constexpr uint32_t kViewings = 281;
inline constexpr uint32_t kLink = 65537;
inline constexpr uint32_t kViewingNames = 65538;
} // namespace record
inline constexpr size_t kShortViewingSize = 32, kViewingSize = 60, kLightRecordSize = 60;
inline constexpr size_t kProjectionRecordSize = 38, kProjectionSettingsSize = 34;
// The command that rebuilds the viewing commands from the current set.
inline constexpr WORD kCommandViewings = 29000;

// What the records change, as the control offers it.
class RecordTarget {
public:
    virtual ~RecordTarget() = default;
    // The click table of the entry (or of the host's object when the control shows host objects).
    virtual void StoreClickTable(int32_t entry, std::vector<int32_t> table) = 0;
    // Hands the table to the load record that enters the object into the cache later; false when
    // there is no load (the entry keeps its table).
    virtual bool DeferClickTable(std::vector<int32_t> table) = 0;
    virtual bool HasLoad() const = 0;
    // The object the cache knows the load's object by (the load's, else the record's).
    virtual Object_* CacheObject(Object_* recordObject) const = 0;
    // The control's current viewing set (entry 0's object), or null.
    virtual ViewingSetRef CurrentViewings() const = 0;
    virtual void SetCurrentViewings(ViewingSetRef set) = 0;
    virtual void PostViewingsChanged() = 0;
    virtual void FireChunkData(int32_t entry, int32_t id, std::span<const BYTE> data) = 0;
    // The number of material slots of the object's model (0 without one).
    virtual uint32_t MaterialSlotCount(Object_* object) = 0;
    virtual void SetPartParams(Object_* object, uint32_t slot, int32_t value, const BYTE* settings34) = 0;
    // The light sets: the old ones released, the new ones (one reference each) current from set 0.
    virtual void ReplaceLightSets(std::vector<std::vector<Light_*>> sets) = 0;
    // Record 279: the background reset to BackColor, then read from the payload.
    virtual void ReadBackgroundRecord(std::span<const BYTE> payload) = 0;
    // Record 280: how many bytes the serialised description takes (none when it does not read).
    virtual std::optional<size_t> BackgroundDescriptionSize(std::span<const BYTE> payload) = 0;
    // The description read from the payload's start, with its pictures (the first line's name
    // and the further lines').
    virtual void SetBackgroundWithPictures(std::span<const BYTE> description, const std::string& mainPicture,
                                           const std::vector<std::string>& pictures) = 0;
    virtual const std::string& Language() const = 0;
    virtual void SetLinkAddress(int32_t entry, Object_* object, const std::string& address) = 0;
    virtual ObjectCache& Cache() = 0;
};

// Applies a record; false when its type is not one of the control's.
bool DispatchRecord(RecordTarget& target, Object_* object, int32_t entry, uint32_t type,
                    std::span<const BYTE> payload);

// The multilingual texts of records (engine/scene/records/multilingual_text.h).
using ::PickMultilingualText;
// A link address as the object gave it: "http://" before a "www." start; only http and https
// addresses are kept (others give nothing).
std::optional<std::string> LinkAddressOf(const std::string& text);

} // namespace player
