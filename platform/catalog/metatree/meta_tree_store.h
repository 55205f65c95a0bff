// The project's meta-tree store: stores of one's own (tests, tools) beside the process-wide one that
// getIMetaTreeApi hands out, and the limits of its text form.
#pragma once

#include "platform/catalog/metatree/meta_tree_api.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::catalog {

// Deepest nesting parseText accepts (a top-level node is at depth 1). Deeper text is refused, so that
// code walking a parsed tree recursively stays within its stack.
inline constexpr int kMaxTextDepth = 5000;
// Levels the indented layout indents (two spaces each); deeper levels keep that indentation, so the
// text grows with the number of nodes, not with depth times nodes.
inline constexpr int kMaxTextIndentLevels = 32;

struct MetaTreeStoreDeleter {
    void operator()(metaTreeApi* store) const;
};
using MetaTreeStorePtr = std::unique_ptr<metaTreeApi, MetaTreeStoreDeleter>;

// A store of its own. Handles of one store must not be passed to another; nodes are not freed with
// the store (their holders release them).
MetaTreeStorePtr createMetaTreeStore();

// UTF-16 <-> UTF-8 as the text files use it; ill-formed sequences become U+FFFD (one for each
// maximal ill-formed subsequence, platform/base/utf.h).
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);

} // namespace platform::catalog
