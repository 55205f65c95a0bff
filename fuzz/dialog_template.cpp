// Any bytes through the dialog template reader.
#include "platform/user32/dialog_template.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::user32::DialogTemplate t;
    if (!platform::user32::ReadDialogTemplate(data, size, &t)) return 0;
    // Every item holds at least its fixed fields, so the count is bounded by the bytes.
    if (t.items.size() * 18 > size + 18) __builtin_trap();
    for (const auto& item : t.items)
        if (item.creationData.size() > size) __builtin_trap();
    return 0;
}
