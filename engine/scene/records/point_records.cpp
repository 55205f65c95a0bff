// Point records and their blob.
#include "engine/scene/records/point_records.h"

#include "platform/base/byte_cursor.h"

#include <cstring>
#include <limits>
#include <utility>

using platform::base::ByteCursor;
using platform::base::LoadF32;
using platform::base::LoadU32;
using platform::base::StoreF32;
using platform::base::StoreU32;

namespace {

constexpr size_t kFloatCount = kPointRecordCarriedValues + 3 + 3 * kPointRecordDirections; // 21
// Byte offsets within a record's fixed part. The floats fill 0 to 83 and the direction flags
// follow, which puts the 32-bit index count at the odd offset 87, so it has to be loaded and
// stored bytewise-addressed rather than through a structure.
constexpr size_t kOffsetDirectionFlags = 84;
constexpr size_t kOffsetIndexCount = 87;
constexpr size_t kOffsetFlag = 91;
constexpr size_t kOffsetTypeCode = 92;
static_assert(kFloatCount * 4 == kOffsetDirectionFlags);

// Defines the order of the floats in the blob for both reading and writing: carried values, point,
// then directions. An index 7 past the carried values becomes 4 after the point is taken off,
// which is directions[1][1].
float* FloatSlot(PointRecord& r, size_t i) {
    if (i < kPointRecordCarriedValues) return &r.carried[i];
    i -= kPointRecordCarriedValues;
    if (i < 3) return &r.point[i];
    i -= 3;
    return &r.directions[i / 3][i % 3];
}

const float* FloatSlot(const PointRecord& r, size_t i) {
    // The cast only reuses the mapping above; the address comes back as const, so nothing is
    // written through it.
    return FloatSlot(const_cast<PointRecord&>(r), i);
}

} // namespace

PointRecord CopyPointRecord(const PointRecord& record) {
    PointRecord copy = record;
    // Dropped at once so that the copy never keeps the source's array. A count without an array,
    // or an array with count 0, comes out as null and 0.
    copy.indices = nullptr;
    if (record.indexCount && record.indices) {
        copy.indices = new uint32_t[record.indexCount];
        std::memcpy(copy.indices, record.indices, sizeof(uint32_t) * record.indexCount);
    } else {
        copy.indexCount = 0;
    }
    return copy;
}

// Leaves the record in the empty state, so freeing it again is harmless.
void FreePointRecordIndices(PointRecord& record) {
    delete[] record.indices;
    record.indices = nullptr;
    record.indexCount = 0;
}

PointRecordList::PointRecordList(const PointRecordList& other) {
    for (const PointRecord& r : other.records_)
        Append(r);
}

PointRecordList& PointRecordList::operator=(const PointRecordList& other) {
    // Without this test Clear would free the very records about to be copied.
    if (this == &other) return *this;
    Clear();
    for (const PointRecord& r : other.records_)
        Append(r);
    return *this;
}

PointRecordList::~PointRecordList() {
    Clear();
}

void PointRecordList::Clear() {
    // PointRecord holds a plain pointer, so the vector would drop the arrays without freeing them.
    for (PointRecord& r : records_)
        FreePointRecordIndices(r);
    records_.clear();
}

// The list gets its own index array and the caller keeps the one passed in.
void PointRecordList::Append(const PointRecord& record) {
    records_.push_back(CopyPointRecord(record));
}

// Takes over the index array without copying it; it must come from new[], and the caller must not
// free it afterwards.
void PointRecordList::Adopt(PointRecord record) {
    records_.push_back(record);
}

bool ReadPointRecordBlob(const BYTE* data, size_t size, PointRecordList& list) {
    if (!data) return false;
    // Each record is checked whole with Has, then its fields are loaded in place.
    ByteCursor cursor(data, size);
    // Tested before the list is cleared, so a blob with a bad header leaves the old content in
    // place. A failure in a later record returns false with the records read so far still in the
    // list.
    if (!cursor.Has(kPointRecordBlobHeaderSize) || LoadU32(cursor.Here()) != kPointRecordMagic) return false;
    const uint32_t count = LoadU32(cursor.Here() + 4);
    cursor.Skip(kPointRecordBlobHeaderSize);
    list.Clear();
    for (uint32_t n = 0; n < count; ++n) {
        if (!cursor.Has(kPointRecordFixedSize)) return false;
        const BYTE* fixed = cursor.Here();
        PointRecord r{};
        for (size_t i = 0; i < kFloatCount; ++i)
            *FloatSlot(r, i) = LoadF32(fixed + 4 * i);
        for (int d = 0; d < kPointRecordDirections; ++d)
            r.directionValid[d] = fixed[kOffsetDirectionFlags + d];
        // Widened to 64 bits for the size check below: 0x40000000 indices times 4 would wrap to 0
        // in 32 bits and pass.
        const uint32_t indexCount = LoadU32(fixed + kOffsetIndexCount);
        r.flag = fixed[kOffsetFlag];
        r.typeCode = LoadU32(fixed + kOffsetTypeCode);
        cursor.Skip(kPointRecordFixedSize);
        // The count is checked against what is left before anything is allocated.
        if (!cursor.Has(4 * uint64_t{indexCount})) return false;
        if (indexCount) {
            r.indexCount = indexCount;
            r.indices = new uint32_t[indexCount];
            for (uint32_t i = 0; i < indexCount; ++i)
                r.indices[i] = LoadU32(cursor.Here() + 4 * i);
            cursor.Skip(4 * size_t{indexCount});
        }
        // Ownership of the new array passes to the list here; no failing return lies between the
        // allocation and this call.
        list.Adopt(r);
    }
    return true;
}

bool WritePointRecordBlob(const PointRecord* records, size_t count, std::vector<BYTE>& blob) {
    // A first pass finds the exact size in 64 bits, so the blob is allocated once and the sum can
    // be tested against the 32-bit limit. On failure the caller's vector is untouched.
    uint64_t total = kPointRecordBlobHeaderSize + uint64_t{kPointRecordFixedSize} * count;
    for (size_t n = 0; n < count; ++n)
        total += 4 * uint64_t{records[n].indices ? records[n].indexCount : 0};
    if (total > std::numeric_limits<uint32_t>::max() || count > std::numeric_limits<uint32_t>::max())
        return false;
    blob.assign(static_cast<size_t>(total), 0);
    BYTE* p = blob.data();
    StoreU32(p, kPointRecordMagic);
    StoreU32(p + 4, static_cast<uint32_t>(count));
    p += kPointRecordBlobHeaderSize;
    for (size_t n = 0; n < count; ++n) {
        const PointRecord& r = records[n];
        // Must follow the same rule as the size pass: a count without an array is written as 0,
        // otherwise the writes would run past the allocation.
        const uint32_t indexCount = r.indices ? r.indexCount : 0;
        for (size_t i = 0; i < kFloatCount; ++i)
            StoreF32(p + 4 * i, *FloatSlot(r, i));
        for (int d = 0; d < kPointRecordDirections; ++d)
            p[kOffsetDirectionFlags + d] = r.directionValid[d];
        StoreU32(p + kOffsetIndexCount, indexCount);
        p[kOffsetFlag] = r.flag;
        StoreU32(p + kOffsetTypeCode, r.typeCode);
        p += kPointRecordFixedSize;
        // The indices follow their record directly, and p ends at the next record's fixed part. A
        // record with 2 indices therefore takes kPointRecordFixedSize + 8 bytes.
        for (uint32_t i = 0; i < indexCount; ++i, p += 4)
            StoreU32(p, r.indices[i]);
    }
    return true;
}
