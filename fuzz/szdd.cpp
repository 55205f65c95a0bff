// Any bytes through the SZDD expander.
#include "platform/win32/lz.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    if (platform::win32::ExpandSzdd(data, size, &out) != platform::win32::SzddResult::Ok) {
        if (!out.empty()) __builtin_trap(); // a refused file gives no output
        return 0;
    }
    const uint32_t length =
        uint32_t{data[10]} | uint32_t{data[11]} << 8 | uint32_t{data[12]} << 16 | uint32_t{data[13]} << 24;
    if (out.size() != length) __builtin_trap();
    return 0;
}
