// Shell-link files are outside input: any bytes must read or be refused without harm, and what a
// link reads must be consistent (a network target never has a local path).
#include "platform/shell32/link_format.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto link = platform::shell32::ParseLink(std::span(data, size));
    if (link && link->networkTarget && !link->localPath.empty()) std::abort();
    return 0;
}
