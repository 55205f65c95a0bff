// The object addresses scripts give AddObject and the drag-in: any bytes. The local file of an
// address never holds a NUL, and a file address without escapes or host names its own path.
#include "player/control/file_gate.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string address(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> file = player::LocalFileOfAddress(address);
    if (!file) return 0;
    const bool fileScheme = address.size() > 5 && (address[0] | 0x20) == 'f' && (address[1] | 0x20) == 'i' &&
                            (address[2] | 0x20) == 'l' && (address[3] | 0x20) == 'e' && address[4] == ':';
    if (fileScheme && file->find('\0') != std::string::npos) abort();
    if (!fileScheme && address.find(':') == std::string::npos && *file != address) abort();
    return 0;
}
