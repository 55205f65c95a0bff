// The selector bar's state chunk in a toolbar configuration: whether the selector frame keeps a
// position of its own (and where), and the frame size the user gave each group, by the group's
// caption id. Integers are 32-bit, most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One remembered frame size (and, where kept, position) of a group.
struct QFSelectorSavedSize {
    int id = 0;
    int x = -1, y = -1;
    int cx = 0, cy = 0;
};

struct QFSelectorState {
    bool keepFramePos = false;
    int left = 0, top = 0; // main-window client coordinates; 0, 0 when not kept
    std::vector<QFSelectorSavedSize> sizes;
};

namespace qfselector {
inline constexpr size_t kChunkHeader = 20;
inline constexpr size_t kChunkRecord = 12;
} // namespace qfselector

// Appends the chunk: version 0, the kept flag, left and top (0 when not kept), the record count
// and id, cx, cy per record. Positions of the records are not written.
void WriteSelectorChunk(const QFSelectorState& state, std::vector<uint8_t>* buffer);

// Reads a whole chunk into *out (positions -1, -1). A chunk that is missing, shorter than its
// header, of another version, with a negative count or with fewer bytes than its records need
// answers false and leaves *out as it was.
bool ReadSelectorChunk(const uint8_t* bytes, size_t size, QFSelectorState* out);
