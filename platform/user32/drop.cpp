/*
 * Builds the global memory block of a file drop: CreateDrop joins the converted names into one
 * string, then copies a record and that string into locked memory.
 */
#include "platform/user32/drop.h"

#include "platform/base/utf.h"
#include "platform/com/hglobal.h"

#include <cstring>

namespace platform::user32 {

HDROP CreateDrop(const std::vector<std::string>& files, POINT client, bool nonClient) {
    std::u16string names;
    for (const auto& file : files) {
        names += base::Utf8ToUtf16(file);
        names += u'\0';
    }
    names += u'\0';
    // One file "a.c" gives 3 + 1 + 1 = 5 units, thus 10 bytes behind the record.
    const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    if (!memory) return nullptr;
    auto* block = static_cast<uint8_t*>(GlobalLock(memory));
    const DROPFILES header{sizeof(DROPFILES), client, nonClient ? TRUE : FALSE, TRUE};
    std::memcpy(block, &header, sizeof header);
    std::memcpy(block + sizeof header, names.data(), names.size() * sizeof(char16_t));
    GlobalUnlock(memory);
    return reinterpret_cast<HDROP>(memory);
}

} // namespace platform::user32
