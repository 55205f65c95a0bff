// Point records: the magnets of a model, points with up to three directions at which objects snap
// together, and their stored form (the point-record blob of model data records 4 and 288).
//
// Blob, little-endian, unaligned: magic 0x12344321, record count (u32), then per record a 131-byte
// fixed part followed by its index list:
//   0   84  21 floats: nine carried values, the point, the three directions
//   84   3  the three direction flags
//   87   4  index count (u32)
//   91   1  the fourth flag
//   92   4  type code (u32)
//   96  35  zero
//   131     index count x u32
#pragma once

#include "platform/win32/base.h"

#include <vector>

constexpr uint32_t kPointRecordMagic = 0x12344321;
constexpr size_t kPointRecordBlobHeaderSize = 8;
constexpr size_t kPointRecordFixedSize = 131;
constexpr int kPointRecordCarriedValues = 9;
constexpr int kPointRecordDirections = 3;

// One record as it crosses the flat interface: `indices` is a new[] array of indexCount values
// owned by whoever holds the record (FreePointRecordIndices).
struct PointRecord {
    float carried[kPointRecordCarriedValues]; // stored and copied, not interpreted
    float point[3];                           // model space
    float directions[kPointRecordDirections][3];
    BYTE directionValid[kPointRecordDirections];
    BYTE flag;         // the fourth flag byte
    uint32_t typeCode; // the magnet's type
    uint32_t indexCount;
    uint32_t* indices;
};

// A deep copy (a new index array).
PointRecord CopyPointRecord(const PointRecord& record);
void FreePointRecordIndices(PointRecord& record);

// A list of records that owns their index arrays.
class PointRecordList {
public:
    PointRecordList() = default;
    PointRecordList(const PointRecordList& other);
    PointRecordList& operator=(const PointRecordList& other);
    ~PointRecordList();

    // Frees every index array and empties the list.
    void Clear();
    // Appends a deep copy.
    void Append(const PointRecord& record);
    // Appends the record and takes over its index array.
    void Adopt(PointRecord record);

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    PointRecord& operator[](size_t i) { return records_[i]; }
    const PointRecord& operator[](size_t i) const { return records_[i]; }
    const std::vector<PointRecord>& records() const { return records_; }

private:
    std::vector<PointRecord> records_;
};

// Reads a blob of `size` bytes. False, with the list unchanged, without the magic and the count;
// otherwise the list is emptied and the records are appended one by one: a record whose fixed
// part or index list does not fit what is left ends the reading with false, and the records read
// so far stay.
bool ReadPointRecordBlob(const BYTE* data, size_t size, PointRecordList& list);

// 8 + 131 x records + 4 x all indices bytes; false (nothing written) when that passes 4 GiB.
bool WritePointRecordBlob(const PointRecord* records, size_t count, std::vector<BYTE>& blob);
