// The selector bar's state chunk comes back from a toolbar configuration file, so outside bytes:
// a chunk is taken whole or not at all, and what is written from a taken chunk reads back the same.
#include "framework/dialogs/selector_state.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QFSelectorState state;
    state.sizes = {{1, -1, -1, 2, 3}};
    if (!ReadSelectorChunk(data, size, &state)) {
        Check(state.sizes.size() == 1 && state.sizes[0].id == 1 && state.sizes[0].cx == 2);
        return 0;
    }
    Check(size >= qfselector::kChunkHeader + qfselector::kChunkRecord * state.sizes.size());
    std::vector<uint8_t> written;
    WriteSelectorChunk(state, &written);
    QFSelectorState again;
    Check(ReadSelectorChunk(written.data(), written.size(), &again));
    Check(again.keepFramePos == state.keepFramePos && again.sizes.size() == state.sizes.size());
    for (size_t i = 0; i < state.sizes.size(); ++i)
        Check(again.sizes[i].id == state.sizes[i].id && again.sizes[i].cx == state.sizes[i].cx &&
              again.sizes[i].cy == state.sizes[i].cy);
    return 0;
}
