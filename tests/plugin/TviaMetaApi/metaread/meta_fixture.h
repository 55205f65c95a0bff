// A store of the test's own behind getMetaTreeApi, and small helpers to build and read trees in the
// store's text form.
#pragma once

#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <gtest/gtest.h>

#include <string>

namespace wq5test {

class MetaStoreTest : public ::testing::Test {
public:
    MetaStoreTest() : store_(platform::catalog::createMetaTreeStore()), api(store_.get()) {
        mz_testing::SetMetaTreeApi(api);
    }
    ~MetaStoreTest() override { mz_testing::SetMetaTreeApi(nullptr); }

    // The first top-level node of the text (its siblings follow); detached, the caller's.
    metaTreePtrT Parse(const std::string& text) {
        const std::u16string wide = platform::catalog::utf8ToUtf16(text);
        metaTreePtrT root = nullptr;
        api->parseText(wide.data(), static_cast<int32_t>(wide.size()), &root);
        EXPECT_NE(root, nullptr) << text;
        return root;
    }

    // The store's one-line text of the node and its subtree (no custom-storage step).
    std::string Text(metaTreePtrT node, bool withSiblings = false) {
        std::u16string out;
        if (node) api->writeText(node, &out, withSiblings ? 0 : 1, 0);
        return platform::catalog::utf16ToUtf8(out);
    }

    std::string Name(metaTreePtrT node) {
        const char16_t* text = nullptr;
        int32_t length = 0;
        if (!node || api->nodeName(node, &text, &length) != metaOk) return "<not a name>";
        return platform::catalog::utf16ToUtf8(std::u16string_view(text, static_cast<size_t>(length)));
    }

    uint32_t Stamp() {
        uint32_t s = 0;
        api->changeStamp(&s);
        return s;
    }

    metaTreePtrT Child(metaTreePtrT node, int32_t n) {
        metaTreePtrT c = nullptr;
        api->firstChild(node, &c);
        while (c && n-- > 0)
            api->nextSibling(c, &c);
        return c;
    }

    platform::catalog::MetaTreeStorePtr store_;
    metaTreeApi* api;
};

} // namespace wq5test
