// Binary profile values are read back from ini files, which are outside input: any text must
// decode without harm, a decoded text must encode back to itself, and any bytes must come back
// from their encoding.
#include "platform/mfc/winapp.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<BYTE> bytes;
    if (platform::mfc::DecodeProfileBinary(text, &bytes)) {
        Check(bytes.size() * 2 == size);
        Check(platform::mfc::EncodeProfileBinary(bytes.data(), bytes.size()) == text);
    } else {
        Check(bytes.empty());
    }
    std::vector<BYTE> back;
    Check(platform::mfc::DecodeProfileBinary(platform::mfc::EncodeProfileBinary(data, size), &back));
    Check(back == std::vector<BYTE>(data, data + size));
    return 0;
}
