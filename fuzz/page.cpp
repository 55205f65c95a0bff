// Test pages are outside bytes: any page must read without harm, within the limits, and a page
// that reads gives objects with script names and extents in range.
#include "tools/pagehost/page.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pagehost::Page page;
    std::string error;
    if (!pagehost::ParsePage(std::string_view(reinterpret_cast<const char*>(data), size), &page, &error)) {
        if (error.empty() || !page.objects.empty()) std::abort();
        return 0;
    }
    if (page.objects.size() > pagehost::kMaxObjects || page.scripts.size() > pagehost::kMaxScripts ||
        page.handlers.size() > pagehost::kMaxHandlers)
        std::abort();
    for (const pagehost::PageObject& o : page.objects) {
        if (o.id.empty() || o.width < 0 || o.width > pagehost::kMaxExtent || o.height < 0 ||
            o.height > pagehost::kMaxExtent || o.params.size() > pagehost::kMaxParams)
            std::abort();
    }
    return 0;
}
