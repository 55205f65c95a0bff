// Point records and their blob.
#include "engine/scene/records/point_records.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr size_t kFloatCount = kPointRecordCarriedValues + 3 + 3 * kPointRecordDirections; // 21
constexpr size_t kOffsetDirectionFlags = 84;
constexpr size_t kOffsetIndexCount = 87;
constexpr size_t kOffsetFlag = 91;
constexpr size_t kOffsetTypeCode = 92;
static_assert(kFloatCount * 4 == kOffsetDirectionFlags);

// Reads little-endian fields of one blob; every read is checked against the end first.
class PointCursor {
public:
    PointCursor(const BYTE* data, size_t size) : data_(data), size_(size) {}
    size_t remaining() const { return size_ - pos_; }
    bool Has(size_t n) const { return n <= size_ - pos_; }
    // Callers test Has first.
    uint32_t U32At(size_t offset) const {
        const BYTE* p = data_ + pos_ + offset;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    float F32At(size_t offset) const {
        const uint32_t bits = U32At(offset);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    BYTE U8At(size_t offset) const { return data_[pos_ + offset]; }
    void Skip(size_t n) { pos_ += n; }

private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
};

float* FloatSlot(PointRecord& r, size_t i) {
    if (i < kPointRecordCarriedValues) return &r.carried[i];
    i -= kPointRecordCarriedValues;
    if (i < 3) return &r.point[i];
    i -= 3;
    return &r.directions[i / 3][i % 3];
}

const float* FloatSlot(const PointRecord& r, size_t i) {
    return FloatSlot(const_cast<PointRecord&>(r), i);
}

void PutU32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

PointRecord CopyPointRecord(const PointRecord& record) {
    PointRecord copy = record;
    copy.indices = nullptr;
    if (record.indexCount && record.indices) {
        copy.indices = new uint32_t[record.indexCount];
        std::memcpy(copy.indices, record.indices, sizeof(uint32_t) * record.indexCount);
    } else {
        copy.indexCount = 0;
    }
    return copy;
}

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
    for (PointRecord& r : records_)
        FreePointRecordIndices(r);
    records_.clear();
}

void PointRecordList::Append(const PointRecord& record) {
    records_.push_back(CopyPointRecord(record));
}

void PointRecordList::Adopt(PointRecord record) {
    records_.push_back(record);
}

bool ReadPointRecordBlob(const BYTE* data, size_t size, PointRecordList& list) {
    if (!data) return false;
    PointCursor cursor(data, size);
    if (!cursor.Has(kPointRecordBlobHeaderSize) || cursor.U32At(0) != kPointRecordMagic) return false;
    const uint32_t count = cursor.U32At(4);
    cursor.Skip(kPointRecordBlobHeaderSize);
    list.Clear();
    for (uint32_t n = 0; n < count; ++n) {
        if (!cursor.Has(kPointRecordFixedSize)) return false;
        PointRecord r{};
        for (size_t i = 0; i < kFloatCount; ++i)
            *FloatSlot(r, i) = cursor.F32At(4 * i);
        for (int d = 0; d < kPointRecordDirections; ++d)
            r.directionValid[d] = cursor.U8At(kOffsetDirectionFlags + d);
        const uint32_t indexCount = cursor.U32At(kOffsetIndexCount);
        r.flag = cursor.U8At(kOffsetFlag);
        r.typeCode = cursor.U32At(kOffsetTypeCode);
        cursor.Skip(kPointRecordFixedSize);
        // The count is checked against what is left before anything is allocated.
        if (indexCount > cursor.remaining() / 4) return false;
        if (indexCount) {
            r.indexCount = indexCount;
            r.indices = new uint32_t[indexCount];
            for (uint32_t i = 0; i < indexCount; ++i)
                r.indices[i] = cursor.U32At(4 * i);
            cursor.Skip(4 * size_t{indexCount});
        }
        list.Adopt(r);
    }
    return true;
}

bool WritePointRecordBlob(const PointRecord* records, size_t count, std::vector<BYTE>& blob) {
    uint64_t total = kPointRecordBlobHeaderSize + uint64_t{kPointRecordFixedSize} * count;
    for (size_t n = 0; n < count; ++n)
        total += 4 * uint64_t{records[n].indices ? records[n].indexCount : 0};
    if (total > std::numeric_limits<uint32_t>::max() || count > std::numeric_limits<uint32_t>::max())
        return false;
    blob.assign(static_cast<size_t>(total), 0);
    BYTE* p = blob.data();
    PutU32(p, kPointRecordMagic);
    PutU32(p + 4, static_cast<uint32_t>(count));
    p += kPointRecordBlobHeaderSize;
    for (size_t n = 0; n < count; ++n) {
        const PointRecord& r = records[n];
        const uint32_t indexCount = r.indices ? r.indexCount : 0;
        for (size_t i = 0; i < kFloatCount; ++i) {
            uint32_t bits;
            std::memcpy(&bits, FloatSlot(r, i), 4);
            PutU32(p + 4 * i, bits);
        }
        for (int d = 0; d < kPointRecordDirections; ++d)
            p[kOffsetDirectionFlags + d] = r.directionValid[d];
        PutU32(p + kOffsetIndexCount, indexCount);
        p[kOffsetFlag] = r.flag;
        PutU32(p + kOffsetTypeCode, r.typeCode);
        p += kPointRecordFixedSize;
        for (uint32_t i = 0; i < indexCount; ++i, p += 4)
            PutU32(p, r.indices[i]);
    }
    return true;
}
