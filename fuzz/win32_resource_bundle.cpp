// The resource libraries' reader (platform/win32/resource_bundle.h): any bytes through it, and
// what reads a bundle's resources after it: menu templates and icon and cursor images.
#include "platform/user32/user32.h"
#include "platform/win32/resource_bundle.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::win32::BundleView view;
    if (!platform::win32::ReadBundle(data, size, &view)) return 0;
    for (const auto& e : view.entries) {
        if (e.data < data || e.size > size || e.data + e.size > data + size) __builtin_trap();
        // Every resource's bytes are read to the end, so a wrong size shows up as a bad access.
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < e.size; ++i)
            sink = static_cast<uint8_t>(sink ^ e.data[i]);
        (void)sink;
        if (e.type.IsName()) continue;
        switch (e.type.id) {
        case 4:
            if (HMENU menu = MenuFromTemplate(e.data, e.size)) DestroyMenu(menu);
            break;
        case 1:
        case 3:
            if (HICON icon = CreateIconFromResourceEx(e.data, e.size, e.type.id == 3, 0x00030000, 0, 0, 0))
                DestroyIcon(icon);
            break;
        default:
            break;
        }
    }
    return 0;
}
