// A drop block comes from another program: any bytes must read without harm, and a name read
// from them must be the block's one file, short enough and without a NUL inside (a wide name
// grows as UTF-8, so its length says nothing about the block's).
#include "platform/com/hglobal.h"
#include "player/control/drop_target.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 10)) return 0;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return 0;
    if (size) {
        std::memcpy(GlobalLock(memory), data, size);
        GlobalUnlock(memory);
    }
    if (const std::optional<std::string> name = player::ReadSingleDropFile(memory)) {
        if (name->empty() || name->size() >= player::kDropFileNameLimit ||
            name->find('\0') != std::string::npos)
            std::abort();
        player::ClassifyDropFile(*name);
    }
    GlobalFree(memory);
    return 0;
}
