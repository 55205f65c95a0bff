// A store of its own per test, with short helpers that keep the tests about the tree, not the calls.
#pragma once

#include "platform/catalog/metatree/meta_tree_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class StoreTest : public ::testing::Test {
public: // the value tables below build nodes through the fixture
    ~StoreTest() override {
        for (metaTreePtrT n : owned_)
            api->releaseNode(n);
    }

    // Parses text and keeps the root until the test ends; fails the test when the text is refused.
    metaTreePtrT parse(std::u16string_view text) {
        metaTreePtrT root = nullptr;
        EXPECT_EQ(api->parseText(text.data(), static_cast<int32_t>(text.size()), &root), metaOk);
        EXPECT_NE(root, nullptr) << "refused: " << utf8(text);
        return keep(root);
    }

    // A detached node released at the end of the test (unless attached by then).
    metaTreePtrT keep(metaTreePtrT n) {
        owned_.push_back(n);
        return n;
    }
    // Drops a node from the release list once it was attached or released by the test itself.
    void forget(metaTreePtrT n) { std::erase(owned_, n); }

    metaTreePtrT name(std::u16string_view text) {
        metaTreePtrT n = nullptr;
        EXPECT_EQ(api->createNamedNode(text.data(), static_cast<int32_t>(text.size()), &n), metaOk);
        return n;
    }
    metaTreePtrT string(std::u16string_view text) {
        metaTreePtrT n = nullptr;
        EXPECT_EQ(api->createStringNode(text.data(), static_cast<int32_t>(text.size()), &n), metaOk);
        return n;
    }
    metaTreePtrT integer(int32_t v) {
        metaTreePtrT n = nullptr;
        EXPECT_EQ(api->createIntNode(v, &n), metaOk);
        return n;
    }
    metaTreePtrT real(double v) {
        metaTreePtrT n = nullptr;
        EXPECT_EQ(api->createDoubleNode(v, &n), metaOk);
        return n;
    }

    // Compact text of the node alone (with its subtree), or of its whole chain.
    std::u16string text(metaTreePtrT n, int32_t onlyNode = metaTextOnlyNode) {
        std::u16string t;
        api->writeText(n, &t, onlyNode, 0);
        return t;
    }
    std::string text8(metaTreePtrT n, int32_t onlyNode = metaTextOnlyNode) { return utf8(text(n, onlyNode)); }

    metaTreePtrT first(metaTreePtrT n) { return nav(&metaTreeApi::firstChild, n); }
    metaTreePtrT next(metaTreePtrT n) { return nav(&metaTreeApi::nextSibling, n); }
    metaTreePtrT prev(metaTreePtrT n) { return nav(&metaTreeApi::previousSibling, n); }
    metaTreePtrT parent(metaTreePtrT n) { return nav(&metaTreeApi::parentNode, n); }
    metaTreePtrT child(metaTreePtrT n, int32_t i) {
        metaTreePtrT c = nullptr;
        api->findByNumber(first(n), i, metaFindNthNode, &c);
        return c;
    }

    uint32_t stamp() {
        uint32_t s = 0;
        api->changeStamp(&s);
        return s;
    }

    // Walks the tree below n through the interface and checks that every back link agrees with the
    // forward links (parent of each child, previous of each next).
    void expectLinksConsistent(metaTreePtrT n) {
        std::vector<metaTreePtrT> todo{n};
        while (!todo.empty()) {
            metaTreePtrT p = todo.back();
            todo.pop_back();
            metaTreePtrT before = nullptr;
            for (metaTreePtrT c = first(p); c; c = next(c)) {
                EXPECT_EQ(parent(c), p);
                EXPECT_EQ(prev(c), before);
                before = c;
                todo.push_back(c);
            }
        }
    }

    static std::string utf8(std::u16string_view t) { return platform::catalog::utf16ToUtf8(t); }

    platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    metaTreeApi* api = store.get();

private:
    metaTreePtrT nav(metaStatusT (metaTreeApi::*op)(metaTreePtrT, metaTreePtrT*), metaTreePtrT n) {
        metaTreePtrT out = nullptr;
        (api->*op)(n, &out);
        return out;
    }

    std::vector<metaTreePtrT> owned_;
};
