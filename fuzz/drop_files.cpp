// A CF_HDROP block is outside bytes (a drop from another program): any block must read without
// harm, and every name it gives must fit the size it reports.
#include "platform/com/hglobal.h"
#include "platform/shell32/shellapi.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 10)) return 0;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory) return 0;
    if (size) {
        void* block = GlobalLock(memory);
        std::memcpy(block, data, size);
        GlobalUnlock(memory);
    }
    auto drop = reinterpret_cast<HDROP>(memory);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    if (count > size) std::abort();
    for (UINT i = 0; i < count && i < 64; ++i) {
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::vector<char> name(length + 1, '\x7f');
        if (DragQueryFileA(drop, i, name.data(), length + 1) != length || name[length] != 0) std::abort();
        char small[4];
        if (DragQueryFileA(drop, i, small, sizeof small) >= sizeof small) std::abort();
    }
    DragQueryFileA(drop, count, nullptr, 0);
    DragFinish(drop);
    return 0;
}
