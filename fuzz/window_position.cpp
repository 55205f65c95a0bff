// Outside text as the stored main-window place ("lastWindowPos"/"Main", and the splash's centre
// before any window exists). A record that reads writes back to the same text form, which reads
// as the same placement.
#include "framework/app/window_position.h"

#include <cstdint>
#include <cstring>
#include <string>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Profile values end at the first NUL.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WINDOWPLACEMENT placement{};
    if (!ParseWindowPosition(bytes.c_str(), &placement)) {
        Require(placement.flags == 0 && placement.length == sizeof placement);
        return 0;
    }
    const std::string written = FormatWindowPosition(placement);
    WINDOWPLACEMENT again{};
    Require(ParseWindowPosition(written.c_str(), &again));
    Require(std::memcmp(&placement, &again, sizeof placement) == 0);
    Require(FormatWindowPosition(again) == written);
    return 0;
}
