// Shape text (OCCT's BREP form) is outside bytes in a part file: the check must refuse what the
// kernel's reader cannot take, and whatever passes it must be read by the kernel without harm and
// within its time budget.
#include "platform/nxopen/geom/kernel.h"

#include <chrono>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool budget = [] {
        nxopen::geom::SetBrepReadBudget(std::chrono::seconds(2));
        return true;
    }();
    (void)budget;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (nxopen::geom::CheckBrepText(text).empty()) nxopen::geom::FromBrep(text);
    return 0;
}
