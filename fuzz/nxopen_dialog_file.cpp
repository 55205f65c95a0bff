// The CAD session's block-styler dialog files: any bytes either refused with a reason or read as a
// dialog whose blocks are named, unique and within the limits.
#include "platform/nxopen/ui/blockstyler.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nxopen::ui::DialogFileS dialog;
    std::string error;
    const bool read = nxopen::ui::ParseDialogFile(std::string_view(reinterpret_cast<const char*>(data), size),
                                                  dialog, error);
    if (!read) {
        if (error.empty() || !dialog.blocks.empty()) std::abort();
        return 0;
    }
    if (dialog.blocks.size() > nxopen::ui::kMaxDialogBlocks) std::abort();
    std::set<std::string> names;
    for (const nxopen::ui::DialogBlockS& b : dialog.blocks) {
        if (b.name.empty() || b.type.empty() || !names.insert(b.name).second) std::abort();
        if (b.label.size() > nxopen::ui::kMaxDialogLine || b.name.find(' ') != std::string::npos)
            std::abort();
    }
    return 0;
}
