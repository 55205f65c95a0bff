// The object-to-identifier table: while writing, equal values share one identifier and the table
// keeps the objects in identifier order; while reading, identifiers are the records' positions.
// Fixed-size records, one chunk per table.
#pragma once

#include "persistence/container/loader.h"
#include "platform/base/little_endian.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace persistence {

class IqpSaver;

class CObjToIDBase {
public:
    virtual ~CObjToIDBase() = default;
    virtual bool IsEmpty() const = 0;
    virtual uint32_t GetChunkSize() const = 0;
    // Writes into a buffer of at least GetChunkSize bytes; false when the table refused objects
    // (it holds at most 65536), so that no identifier was ever wrapped.
    virtual bool WriteChunk(IqpSaver* saver, BYTE* out) = 0;
    // Reads within the size bytes of the chunk's data only.
    virtual bool ReadChunk(IqpLoader* loader, const BYTE* data, uint32_t size) = 0;

    bool LoadFromChunk(IqpLoader* loader, uint32_t chunkId);
    // Reads a verified chunk; a table that keeps the chunk's bytes may take them over.
    virtual bool ReadVerifiedChunk(IqpLoader* loader, CqpChunkLoader& chunk) {
        return ReadChunk(loader, chunk.Data(), chunk.Size());
    }
    bool LoadAttempted() const { return m_bLoadAttempted; }
    bool ChunkFound() const { return m_bChunkFound; }

protected:
    bool m_bLoadAttempted = false;
    bool m_bChunkFound = false;
};

class CObjToIDProto : public CObjToIDBase {
public:
    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetRecordSize() const = 0;
    uint32_t GetRecordsSize() const { return GetRecordSize() * GetCount(); }
};

// Most objects a table of 16-bit identifiers holds.
constexpr uint32_t kMaxTableObjects = 0x10000;
constexpr uint32_t kTableHeaderSize = 20;

// Traits that also hash their kind, consistently with their order: such tables look values up
// through a hash index instead of an ordered map.
template <class ST, class T>
concept HashedTraits = requires(const T& a, const T& b) {
    { ST::Hash(a) } -> std::convertible_to<size_t>;
    { ST::Equal(a, b) } -> std::convertible_to<bool>;
};

// Hashed traits whose equality is that of a text the object holds at an address that stays put
// while the table holds the object: the index keeps the text in its slot and compares it without
// reading the object.
template <class ST, class T>
concept TextKeyedTraits = HashedTraits<ST, T> && requires(const T& a) {
    { ST::Key(a) } -> std::convertible_to<const char*>;
};

template <class K, class T, class ST> class CObjToID : public CObjToIDProto {
public:
    CObjToID() = default;
    explicit CObjToID(const T& defaultObject) : m_default(defaultObject) {}

    // Appends the object; an equal value already held is re-pointed to the new identifier. A full
    // table refuses the object: it answers the default's place (0) and WriteChunk then fails.
    K Add(T object) {
        if (m_objects.size() >= kMaxTableObjects) {
            m_bRefused = true;
            return 0;
        }
        const K id = static_cast<K>(m_objects.size());
        m_objects.push_back(std::move(object));
        if (m_bIndexed) IndexInsert(static_cast<uint32_t>(m_objects.size() - 1));
        OnAdded(m_objects.back());
        return id;
    }
    // The identifier of an equal value, the object added when there is none. The value index is
    // built on the first call, so readers, which only add, never pay for it.
    K GetID(const T& object) {
        if (!m_bIndexed) BuildIndex();
        const uint32_t found = IndexFind(object);
        return found != kNone ? static_cast<K>(found) : Add(object);
    }
    const T& GetObject(K id) const { return id < m_objects.size() ? m_objects[id] : m_default; }
    const T& GetDefault() const { return m_default; }
    bool Refused() const { return m_bRefused; }

    bool IsEmpty() const override { return m_objects.empty(); }
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_objects.size()); }
    uint32_t GetChunkSize() const override {
        return IsEmpty() ? 0 : kTableHeaderSize + this->GetRecordsSize();
    }

    bool WriteChunk(IqpSaver* saver, BYTE* out) override {
        if (m_bRefused) return false;
        const uint32_t size = GetChunkSize();
        platform::base::StoreU32(out, size ? size : kTableHeaderSize);
        platform::base::StoreU32(out + 4, kTableHeaderSize);
        platform::base::StoreU32(out + 8, GetCount());
        platform::base::StoreU32(out + 12, GetRecordSize());
        platform::base::StoreU32(out + 16, size);
        WriteRecords(saver, out + kTableHeaderSize);
        return true;
    }

    // A header below 20 bytes or beyond the data fails with nothing added. Records the header
    // promises but the data does not hold end the read with false; those before stay.
    bool ReadChunk(IqpLoader* loader, const BYTE* data, uint32_t size) override {
        if (data == nullptr || size < kTableHeaderSize) return false;
        const uint32_t headerSize = platform::base::LoadU32(data + 4);
        if (headerSize < kTableHeaderSize || headerSize > size) return false;
        const uint32_t count = platform::base::LoadU32(data + 8);
        const uint32_t recordSize = platform::base::LoadU32(data + 12);
        return ReadRecords(loader, data + headerSize, size - headerSize, count, recordSize);
    }

protected:
    // The stored record of an object and back; out holds GetRecordSize() zero bytes at first.
    virtual void ToRecord(BYTE* out, IqpSaver* saver, const T& object) = 0;
    virtual T FromRecord(IqpLoader* loader, const BYTE* record) = 0;
    // A record of another size than the kind's: a longer one is read by its leading bytes; a
    // shorter one keeps its place as the default object, so every later identifier stays right.
    virtual void FromShortRecord(IqpLoader* loader, const BYTE* record, uint32_t size) {
        if (size > GetRecordSize())
            Add(FromRecord(loader, record));
        else
            Add(m_default);
    }
    virtual void OnAdded(const T&) {}

    void WriteRecords(IqpSaver* saver, BYTE* out) {
        std::vector<BYTE> record(GetRecordSize(), 0);
        for (const T& object : m_objects) {
            std::fill(record.begin(), record.end(), BYTE{0});
            ToRecord(record.data(), saver, object);
            if (!record.empty()) std::memcpy(out, record.data(), record.size());
            out += record.size();
        }
    }

    bool ReadRecords(IqpLoader* loader, const BYTE* at, uint32_t available, uint32_t count,
                     uint32_t recordSize) {
        const uint32_t own = GetRecordSize();
        // Only as many records as the data can hold are reserved for.
        const uint64_t fits = recordSize ? available / recordSize : count;
        m_objects.reserve(std::min<uint64_t>({count, fits, uint64_t{kMaxTableObjects}}));
        for (uint32_t i = 0; i < count; ++i) {
            if (recordSize > available || GetCount() >= kMaxTableObjects) return false;
            if (recordSize == own)
                Add(FromRecord(loader, at));
            else
                FromShortRecord(loader, at, recordSize);
            at += recordSize;
            available -= recordSize;
        }
        return true;
    }

    std::vector<T> m_objects;
    T m_default{};
    bool m_bRefused = false;

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Hash index: open addressing over identifiers, with each slot's hash to skip most compares
    // (and the key of text-keyed kinds, so that a probe reads no object).
    struct HashSlot {
        uint32_t hash = 0;
        uint32_t id = kNone;
    };
    struct KeyedSlot {
        uint32_t hash = 0;
        uint32_t id = kNone;
        const char* key = nullptr;
    };
    using Slot = std::conditional_t<TextKeyedTraits<ST, T>, KeyedSlot, HashSlot>;

    static bool Matches(const Slot& slot, uint32_t hash, const T& held, const T& object) {
        if (slot.hash != hash) return false;
        if constexpr (TextKeyedTraits<ST, T>)
            return std::strcmp(slot.key, ST::Key(object)) == 0;
        else
            return ST::Equal(held, object);
    }
    Slot MakeSlot(uint32_t hash, uint32_t id) const {
        if constexpr (TextKeyedTraits<ST, T>)
            return Slot{hash, id, ST::Key(m_objects[id])};
        else
            return Slot{hash, id};
    }

    // Spreads hashes whose low bits vary little (aligned pointers) over the slots.
    static uint32_t Mix(size_t hash) {
        return static_cast<uint32_t>((uint64_t{hash} * 0x9E3779B97F4A7C15ull) >> 32);
    }

    void BuildIndex() {
        m_bIndexed = true;
        for (uint32_t id = 0; id < m_objects.size(); ++id)
            IndexInsert(id);
    }
    uint32_t IndexFind(const T& object) const {
        if constexpr (HashedTraits<ST, T>) {
            if (m_slots.empty()) return kNone;
            const uint32_t hash = Mix(ST::Hash(object));
            for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
                const Slot& slot = m_slots[i];
                if (slot.id == kNone) return kNone;
                if (Matches(slot, hash, m_objects[slot.id], object)) return slot.id;
            }
        } else {
            const auto it = m_ids.find(object);
            return it != m_ids.end() ? it->second : kNone;
        }
    }
    void IndexInsert(uint32_t id) {
        if constexpr (HashedTraits<ST, T>) {
            if ((m_used + 1) * 2 > m_slots.size()) Grow();
            const uint32_t hash = Mix(ST::Hash(m_objects[id]));
            for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
                Slot& slot = m_slots[i];
                if (slot.id == kNone) {
                    slot = MakeSlot(hash, id);
                    ++m_used;
                    return;
                }
                if (Matches(slot, hash, m_objects[slot.id], m_objects[id])) {
                    slot = MakeSlot(hash, id); // the later identifier wins
                    return;
                }
            }
        } else {
            m_ids.insert_or_assign(m_objects[id], static_cast<K>(id));
        }
    }
    void Grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        m_used = 0;
        for (const Slot& slot : old) {
            if (slot.id == kNone) continue;
            for (size_t i = slot.hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
                if (m_slots[i].id == kNone) {
                    m_slots[i] = slot;
                    ++m_used;
                    break;
                }
            }
        }
    }

    bool m_bIndexed = false;
    std::map<T, K, ST> m_ids;
    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

} // namespace persistence
