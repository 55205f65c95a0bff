// The localised-name picker: the first two bytes are the language code, the third chooses the
// fall back and the list, the rest is the name block, copied so that any read past it is seen.
// A text comes only with S_OK and holds no byte 1.
#include "player/engine/player_engine.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    const char code[3] = {static_cast<char>(data[0]), static_cast<char>(data[1]), 0};
    const bool fallBack = data[2] & 1;
    const UINT list = data[2] >> 1;
    const std::vector<BYTE> block(data + 3, data + size);
    char* text = nullptr;
    const HRESULT hr = PickLocalisedName(block.empty() ? nullptr : block.data(),
                                         static_cast<DWORD>(block.size()), code, fallBack, list, &text);
    std::unique_ptr<char[]> owned(text);
    if ((hr == S_OK) != (text != nullptr)) abort();
    if (text && (std::strchr(text, 1) || std::strlen(text) >= block.size())) abort();
    return 0;
}
