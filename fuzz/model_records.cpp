// Model data records and the point-record blob: the input is read as a point-record blob, and a
// blob that reads is written again and must read back to the same records; then the input is
// read as a stream of model data records (u32 type, u32 size, bytes) applied to an empty model.
#include "engine/scene/model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool Same(const PointRecord& a, const PointRecord& b) {
    return std::memcmp(a.carried, b.carried, sizeof a.carried) == 0 &&
           std::memcmp(a.point, b.point, sizeof a.point) == 0 &&
           std::memcmp(a.directions, b.directions, sizeof a.directions) == 0 &&
           std::memcmp(a.directionValid, b.directionValid, sizeof a.directionValid) == 0 &&
           a.flag == b.flag && a.typeCode == b.typeCode && a.indexCount == b.indexCount &&
           (a.indexCount == 0 || std::memcmp(a.indices, b.indices, 4 * size_t{a.indexCount}) == 0);
}

uint32_t U32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PointRecordList list;
    if (ReadPointRecordBlob(data, size, list)) {
        std::vector<BYTE> blob;
        if (!WritePointRecordBlob(list.records().data(), list.size(), blob)) std::abort();
        PointRecordList again;
        if (!ReadPointRecordBlob(blob.data(), blob.size(), again) || again.size() != list.size())
            std::abort();
        for (size_t i = 0; i < list.size(); ++i)
            if (!Same(list[i], again[i])) std::abort();
    }

    Model_ model;
    size_t at = 0;
    while (size - at >= 8) {
        const uint32_t type = U32(data + at);
        const uint32_t length = U32(data + at + 4);
        at += 8;
        const DWORD available = static_cast<DWORD>(std::min<size_t>(length, size - at));
        model.ApplyDataRecord({type, const_cast<BYTE*>(data + at), available});
        at += available;
    }
    for (const ModelDataRecord& record : model.dataRecords)
        if (record.size == 0 || !record.data) std::abort();
    return 0;
}
