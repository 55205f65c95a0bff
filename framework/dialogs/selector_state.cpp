/*
 * Converts the selector state to and from a flat run of 32-bit integers, where the writer's order
 * must match the reader's offsets.
 */
#include "framework/dialogs/selector_state.h"

#include "framework/controls/toolbar/user_chunk_clients.h"

#include <utility>

void WriteSelectorChunk(const QFSelectorState& state, std::vector<uint8_t>* buffer) {
    WriteChunkInt32(buffer, 0);
    WriteChunkInt32(buffer, state.keepFramePos ? 1 : 0);
    WriteChunkInt32(buffer, state.keepFramePos ? state.left : 0);
    WriteChunkInt32(buffer, state.keepFramePos ? state.top : 0);
    // This is the fifth integer, at offset 16; the five together make up kChunkHeader.
    WriteChunkInt32(buffer, static_cast<int32_t>(state.sizes.size()));
    for (const QFSelectorSavedSize& s : state.sizes) {
        // Three integers per record give kChunkRecord, so a new field needs that constant and the
        // reader changed too.
        WriteChunkInt32(buffer, s.id);
        WriteChunkInt32(buffer, s.cx);
        WriteChunkInt32(buffer, s.cy);
    }
}

bool ReadSelectorChunk(const uint8_t* bytes, size_t size, QFSelectorState* out) {
    using qfselector::kChunkHeader;
    using qfselector::kChunkRecord;
    if (!bytes || !out || size < kChunkHeader) return false;
    if (ReadChunkInt32(bytes) != 0) return false;
    const int32_t count = ReadChunkInt32(bytes + 16);
    // For 50 bytes the next check allows (50 - 20) / 12 = 2 records; the 6 bytes left over are
    // ignored.
    if (count < 0) return false;
    // The count is checked against the bytes there are before anything is reserved.
    if (static_cast<size_t>(count) > (size - kChunkHeader) / kChunkRecord) return false;
    // Filled locally and moved out at the end, so no failure can leave a half-read state with the
    // caller.
    QFSelectorState read;
    read.keepFramePos = ReadChunkInt32(bytes + 4) != 0;
    read.left = ReadChunkInt32(bytes + 8);
    read.top = ReadChunkInt32(bytes + 12);
    read.sizes.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* record = bytes + kChunkHeader + kChunkRecord * static_cast<size_t>(k);
        QFSelectorSavedSize s;
        s.id = ReadChunkInt32(record);
        s.cx = ReadChunkInt32(record + 4);
        s.cy = ReadChunkInt32(record + 8);
        read.sizes.push_back(s);
    }
    *out = std::move(read);
    return true;
}
