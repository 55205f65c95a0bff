// Inside the meta-object core: keys and names as UTF-16 views, so that searching children by key
// compares code units directly and makes no call of the string service.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"
#include "plugin/TviaCore/mzcomstring.h"

#include <string>
#include <string_view>

namespace meta_detail {

// A key given as 8-bit (UTF-8) text or as an mzComStringC, held as UTF-16. Short ASCII keys, the
// model's usual ones, need no allocation.
class metaKeyTextC {
public:
    explicit metaKeyTextC(const char* key);
    explicit metaKeyTextC(const mzComStringC& key);
    explicit metaKeyTextC(std::u16string_view key) : view_(key) {}
    metaKeyTextC(const metaKeyTextC&) = delete;
    metaKeyTextC& operator=(const metaKeyTextC&) = delete;

    std::u16string_view view() const { return view_; }
    bool empty() const { return view_.empty(); }

private:
    static constexpr size_t kSmall = 48;
    char16_t small_[kSmall];
    std::u16string big_;
    std::u16string_view view_;
};

inline mzComStringC toComString(std::u16string_view text) {
    return mzComStringC(text.data(), static_cast<int32_t>(text.size()));
}

// The name of a name token; false (and an empty view) for a value node or no node.
bool nameOf(metaTreeApi* api, metaTreePtrT node, std::u16string_view* name);
// A name token whose name equals the key exactly.
bool isNamedKey(metaTreeApi* api, metaTreePtrT node, std::u16string_view key);
// The first node from `first` along the chain that isNamedKey; null when none.
metaTreePtrT findNamedFrom(metaTreeApi* api, metaTreePtrT first, std::u16string_view key);

} // namespace meta_detail
