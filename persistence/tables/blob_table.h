// Tables whose chunk holds one size-prefixed entry per object (identifiers count from 1, 0 is no
// entry), and the blob table built on them.
#pragma once

#include "persistence/tables/obj_to_id.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace persistence {

constexpr uint32_t kBlobTableHeaderSize = 16;
constexpr uint32_t kBlobEntryHeaderSize = 12;

template <class K, class T, class Key, class Ref> class CObjToIDWithBlobsBase : public CObjToIDBase {
public:
    bool IsEmpty() const override { return m_entries.empty(); }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }

    // The entry of an identifier, or the default entry for 0 and identifiers above the count.
    const Ref& GetEntry(K id) const {
        return id != 0 && id <= m_entries.size() ? GetReference(m_entries[id - 1]) : GetDefaultReference();
    }

    uint32_t GetChunkSize() const override {
        if (IsEmpty()) return 0;
        uint64_t size = kBlobTableHeaderSize;
        for (const Ref& entry : m_entries)
            size += kBlobEntryHeaderSize + GetBlobSize(entry);
        return size > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(size);
    }

    // False, with nothing written, when the table refused an object (a full table) or its chunk
    // would not fit 32 bits.
    bool WriteChunk(IqpSaver* saver, BYTE* out) override {
        if (m_bRefused) return false;
        if (IsEmpty()) return true;
        const uint32_t size = GetChunkSize();
        if (size == 0) return false; // more than a chunk can hold
        platform::base::StoreU32(out, size);
        platform::base::StoreU32(out + 4, kBlobTableHeaderSize);
        platform::base::StoreU32(out + 8, GetCount());
        platform::base::StoreU32(out + 12, size - kBlobTableHeaderSize);
        BYTE* at = out + kBlobTableHeaderSize;
        for (Ref& entry : m_entries) {
            const uint32_t blobSize = GetBlobSize(entry);
            platform::base::StoreU32(at, kBlobEntryHeaderSize + blobSize);
            platform::base::StoreU32(at + 4, kBlobEntryHeaderSize);
            platform::base::StoreU32(at + 8, blobSize);
            at += kBlobEntryHeaderSize;
            CopyBlob(saver, entry, at, blobSize);
            at += blobSize;
            ReleaseBlob(entry);
        }
        return true;
    }

    // An entry header below 12 bytes ends the read early, with true; an entry header or blob that
    // runs past the chunk ends it with false. Entries read before stay usable either way.
    bool ReadChunk(IqpLoader* loader, const BYTE* data, uint32_t size) override {
        if (data == nullptr || size < kBlobTableHeaderSize) return false;
        const uint32_t headerSize = platform::base::LoadU32(data + 4);
        if (headerSize < kBlobTableHeaderSize || headerSize > size) return false;
        const uint32_t count = platform::base::LoadU32(data + 8);
        // Only as many entries as the data can hold headers for are reserved for.
        const uint64_t fits = (size - headerSize) / kBlobEntryHeaderSize;
        m_entries.reserve(m_entries.size() + std::min<uint64_t>({count, fits, kMaxIdentifiers}));
        uint32_t pos = headerSize;
        for (uint32_t i = 0; i < count; ++i) {
            if (size - pos < kBlobEntryHeaderSize) return false;
            const uint32_t entryHeader = platform::base::LoadU32(data + pos + 4);
            if (entryHeader < kBlobEntryHeaderSize) return true;
            const uint32_t blobSize = platform::base::LoadU32(data + pos + 8);
            if (entryHeader > size - pos || blobSize > size - pos - entryHeader) return false;
            if (m_entries.size() >= kMaxIdentifiers) return false;
            pos += entryHeader;
            T object = EmptyObject();
            Add(CreateFromBlob(object, loader, data + pos, blobSize));
            pos += blobSize;
        }
        return true;
    }

protected:
    static constexpr uint64_t kMaxIdentifiers = uint64_t{K(~K{0})};

    virtual uint32_t GetBlobSize(const Ref& entry) const = 0;
    virtual void ReleaseBlob(Ref& entry) = 0;
    virtual void CopyBlob(IqpSaver* saver, const Ref& entry, BYTE* out, uint32_t size) = 0;
    virtual T& CreateFromBlob(T& object, IqpLoader* loader, const BYTE* blob, uint32_t size) = 0;
    virtual const Ref& GetReference(const Ref& entry) const { return entry; }
    virtual const Ref& GetDefaultReference() const = 0;
    virtual void OnAdded(const T&) {}
    virtual K Add(T& object) = 0;
    // The object CreateFromBlob fills.
    virtual T EmptyObject() const { return T{}; }

    std::map<Key, K> m_ids;
    std::vector<Ref> m_entries;
    bool m_bRefused = false;
};

// A blob of bytes. An owned blob frees its data when destroyed; moving it hands the data on.
struct BlobObjTyp {
    BlobObjTyp() = default;
    BlobObjTyp(const BYTE* data, uint32_t size, bool owned) : data(data), size(size), owned(owned) {}
    BlobObjTyp(BlobObjTyp&& other) noexcept : data(other.data), size(other.size), owned(other.owned) {
        other.owned = false;
    }
    BlobObjTyp& operator=(BlobObjTyp&& other) noexcept;
    BlobObjTyp(const BlobObjTyp&) = delete;
    BlobObjTyp& operator=(const BlobObjTyp&) = delete;
    ~BlobObjTyp();

    const BYTE* data = nullptr;
    uint32_t size = 0;
    bool owned = false;
};

// A serial number per added blob: blobs are never shared, two equal ones get two identifiers.
using BlobKeyTyp = uint32_t;

class CBlobID : public CObjToIDWithBlobsBase<unsigned long, BlobObjTyp, BlobKeyTyp, BlobObjTyp> {
public:
    // Takes the blob over (its data when it owns it); answers its identifier, 0 when full. Blobs
    // are never looked up by value, so no key is kept.
    unsigned long Add(BlobObjTyp& blob) override;
    // Keeps one copy of the chunk's data; the blobs read from it point into that copy.
    bool ReadChunk(IqpLoader* loader, const BYTE* data, uint32_t size) override;
    // Takes the chunk's data over instead of copying it.
    bool ReadVerifiedChunk(IqpLoader* loader, CqpChunkLoader& chunk) override;

protected:
    uint32_t GetBlobSize(const BlobObjTyp& entry) const override { return entry.size; }
    void ReleaseBlob(BlobObjTyp&) override {}
    void CopyBlob(IqpSaver* saver, const BlobObjTyp& entry, BYTE* out, uint32_t size) override;
    BlobObjTyp& CreateFromBlob(BlobObjTyp& object, IqpLoader* loader, const BYTE* blob,
                               uint32_t size) override;
    const BlobObjTyp& GetDefaultReference() const override;

private:
    struct FreeBlock {
        void operator()(BYTE* block) const { std::free(block); }
    };
    bool ReadHeld(IqpLoader* loader, std::unique_ptr<BYTE, FreeBlock> held, uint32_t size);

    std::vector<std::unique_ptr<BYTE, FreeBlock>> m_chunkCopies;
    const BYTE* m_pHeldBegin = nullptr;
    const BYTE* m_pHeldEnd = nullptr;
};

} // namespace persistence
