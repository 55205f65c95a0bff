#include "framework/dialogs/selector_state.h"

#include "framework/controls/toolbar/user_chunk_clients.h"

#include <utility>

namespace {

int32_t ReadInt32(const uint8_t* p) {
    const uint32_t value =
        (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    return static_cast<int32_t>(value);
}

} // namespace

void WriteSelectorChunk(const QFSelectorState& state, std::vector<uint8_t>* buffer) {
    WriteChunkInt32(buffer, 0);
    WriteChunkInt32(buffer, state.keepFramePos ? 1 : 0);
    WriteChunkInt32(buffer, state.keepFramePos ? state.left : 0);
    WriteChunkInt32(buffer, state.keepFramePos ? state.top : 0);
    WriteChunkInt32(buffer, static_cast<int32_t>(state.sizes.size()));
    for (const QFSelectorSavedSize& s : state.sizes) {
        WriteChunkInt32(buffer, s.id);
        WriteChunkInt32(buffer, s.cx);
        WriteChunkInt32(buffer, s.cy);
    }
}

bool ReadSelectorChunk(const uint8_t* bytes, size_t size, QFSelectorState* out) {
    using qfselector::kChunkHeader;
    using qfselector::kChunkRecord;
    if (!bytes || !out || size < kChunkHeader) return false;
    if (ReadInt32(bytes) != 0) return false;
    const int32_t count = ReadInt32(bytes + 16);
    if (count < 0) return false;
    // The count is checked against the bytes there are before anything is reserved.
    if (static_cast<size_t>(count) > (size - kChunkHeader) / kChunkRecord) return false;
    QFSelectorState read;
    read.keepFramePos = ReadInt32(bytes + 4) != 0;
    read.left = ReadInt32(bytes + 8);
    read.top = ReadInt32(bytes + 12);
    read.sizes.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* record = bytes + kChunkHeader + kChunkRecord * static_cast<size_t>(k);
        QFSelectorSavedSize s;
        s.id = ReadInt32(record);
        s.cx = ReadInt32(record + 4);
        s.cy = ReadInt32(record + 8);
        read.sizes.push_back(s);
    }
    *out = std::move(read);
    return true;
}
