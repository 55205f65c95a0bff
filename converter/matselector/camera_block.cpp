// The preview camera block: seven floats, a 16-bit boolean and a float, little-endian, no header.
#include "converter/matselector/matsel_dialog.h"

#include "platform/base/little_endian.h"

#include <cstring>

namespace {

void PutFloat(std::vector<BYTE>* bytes, float value) {
    platform::base::AppendF32(*bytes, value);
}

float GetFloat(const BYTE* bytes) {
    return platform::base::LoadF32(bytes);
}

} // namespace

// The fields follow each other without padding: lookAt at 0, eye at 12, tanHalfAngle at 24, the
// boolean at 28 and zoom at 30, 34 bytes in all. DecodeCameraBlock reads by the same offsets, so
// both must change together.
void EncodeCameraBlock(const SelectorCameraBlock& block, std::vector<BYTE>* bytes) {
    bytes->clear();
    bytes->reserve(kSelectorCameraBlockSize);
    for (float value : block.lookAt)
        PutFloat(bytes, value);
    for (float value : block.eye)
        PutFloat(bytes, value);
    PutFloat(bytes, block.tanHalfAngle);
    bytes->push_back(block.parallel ? 1 : 0);
    bytes->push_back(0);
    PutFloat(bytes, block.zoom);
}

// The size must match exactly, and the block is assigned after the last read, so rejected input
// leaves it untouched.
bool DecodeCameraBlock(const BYTE* bytes, size_t size, SelectorCameraBlock* block) {
    if (!bytes || !block || size != kSelectorCameraBlockSize) return false;
    SelectorCameraBlock read;
    for (int i = 0; i < 3; ++i)
        read.lookAt[i] = GetFloat(bytes + 4 * i);
    for (int i = 0; i < 3; ++i)
        read.eye[i] = GetFloat(bytes + 12 + 4 * i);
    read.tanHalfAngle = GetFloat(bytes + 24);
    // Either byte can make this true: 0 followed by 1 forms 256, which counts as set.
    read.parallel = (bytes[28] | bytes[29] << 8) != 0;
    read.zoom = GetFloat(bytes + 30);
    *block = read;
    return true;
}

SelectorCameraBlock CameraBlockFromViewState(const CQMSViewState& state) {
    SelectorCameraBlock block;
    std::memcpy(block.lookAt, state.lookAt, sizeof block.lookAt);
    std::memcpy(block.eye, state.eye, sizeof block.eye);
    block.tanHalfAngle = state.tanHalfAngle;
    // No projection kind is taken from the view state, and ViewStateFromCameraBlock passes none
    // on, so a block that goes through a view state comes back with parallel false.
    block.parallel = false;
    block.zoom = state.zoom;
    return block;
}

void ViewStateFromCameraBlock(const SelectorCameraBlock& block, CQMSViewState* state) {
    std::memcpy(state->lookAt, block.lookAt, sizeof block.lookAt);
    std::memcpy(state->eye, block.eye, sizeof block.eye);
    state->tanHalfAngle = block.tanHalfAngle;
    state->zoom = block.zoom;
}
