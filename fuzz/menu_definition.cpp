// The menu definition's reader: any bytes read as a definition whose lists agree with its entries.
#include "platform/catalog/config/menu_definition.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using platform::catalog::config::MenuDefinition;
using platform::catalog::config::MenuEntry;

// The lists hold pointers to entries, so the checks compare addresses: an entry in the app list
// must be the very object found in the unnamed list, not an equal copy, and must pass RunsIn for
// that name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MenuDefinition menu =
        MenuDefinition::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto all = menu.list(u"");
    const auto app = menu.list(u"app");
    for (const MenuEntry* e : app)
        if (std::find(all.begin(), all.end(), e) == all.end() || !RunsIn(*e, u"app")) std::abort();
    for (const char16_t* name : {u"toolbar", u"context", u"menu"})
        for (const MenuEntry* e : menu.list(name))
            if (e < menu.entries().data() || e >= menu.entries().data() + menu.entries().size()) std::abort();
    // Two entries may share a key, so byKey need not return this entry, just one with an equal
    // key.
    for (const MenuEntry& e : menu.entries())
        if (e.key && (!menu.byKey(*e.key) || menu.byKey(*e.key)->key != e.key)) std::abort();
    return 0;
}
