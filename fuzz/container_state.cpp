// The container's state block comes back from the profile, so outside bytes: any block must
// restore without harm, leave every page's heights at or above its minimum and its expanded state
// 0 or 1, and what is saved afterwards must restore to the same pages.
#include "framework/dialogs/dialog_container.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckPages(CQFDialogContainer& container) {
    for (int i = 0; i < container.GetPageCount(); ++i) {
        const QFPageRecord* page = container.GetPage(i);
        Check(page->expanded == 0 || page->expanded == 1);
        Check(page->height >= page->minHeight && page->expandedHeight >= page->minHeight);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CQFDialogContainer container(false);
    container.SetAccordion(false);
    container.AddDialog(1, nullptr, qfpage::kResizable, nullptr, 0);
    container.AddDialog(2, nullptr, 0, nullptr, 0);
    container.AddDialog(0x20003, nullptr, qfpage::kResizable | qfpage::kOwnWidth, nullptr, 0);
    container.RestoreState(data, static_cast<int>(size));
    CheckPages(container);

    std::vector<uint8_t> saved(static_cast<size_t>(container.GetStateSize()));
    Check(container.SaveState(saved.data(), static_cast<int>(saved.size())));
    std::vector<QFPageRecord> before;
    for (int i = 0; i < container.GetPageCount(); ++i)
        before.push_back(*container.GetPage(i));
    Check(container.RestoreState(saved.data(), static_cast<int>(saved.size())));
    for (int i = 0; i < container.GetPageCount(); ++i) {
        const QFPageRecord* page = container.GetPage(i);
        Check(page->expanded == before[static_cast<size_t>(i)].expanded);
        Check(page->height == before[static_cast<size_t>(i)].height);
    }
    return 0;
}
