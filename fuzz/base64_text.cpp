// Base64 decoding of the text of data URLs: any bytes up to their first NUL as text. What decodes
// fits the buffer, and encodes back to text that decodes to the same bytes.
#include "player/engine/player_engine.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    BYTE* buffer = nullptr;
    size_t length = 0;
    const bool ok = Base64Decode(text.c_str(), &buffer, &length);
    std::unique_ptr<BYTE[]> owned(buffer);
    if (!ok) {
        if (buffer || length) abort();
        return 0;
    }
    const size_t textLength = std::strlen(text.c_str());
    if (!buffer || length > ((textLength + 3) / 4 + 1) * 3) abort();
    std::string again;
    Base64Encode(buffer, length, again);
    BYTE* second = nullptr;
    size_t secondLength = 0;
    if (!Base64Decode(again.c_str(), &second, &secondLength)) abort();
    std::unique_ptr<BYTE[]> ownedSecond(second);
    if (secondLength != length || std::memcmp(second, buffer, length) != 0) abort();
    return 0;
}
