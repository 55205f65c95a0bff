// Nodes in blocks: identities and lines read from the block stay what each node had, texts shared
// in a block survive moves, copies, kind changes and partial releases, the pool of freed large
// blocks keeps to its cap and gives everything back, and threads that build, move, copy and release
// nodes of shared blocks at once lose nothing (run under AddressSanitizer or ThreadSanitizer).
#include "platform/catalog/metatree/meta_tree_node.h"
#include "platform/testing/allocation_failures.h"
#include "tests/platform/catalog/metatree/store_fixture.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Blocks = StoreTest;

uint64_t Identity(metaTreeApi* api, metaTreePtrT n) {
    uint64_t id = 0;
    EXPECT_EQ(api->nodeIdentity(n, &id), metaOk);
    return id;
}

uint32_t Line(metaTreeApi* api, metaTreePtrT n) {
    uint32_t line = 99;
    EXPECT_EQ(api->nodeLocation(n, &line), metaOk);
    return line;
}

int64_t Live(metaTreeApi* api) {
    int64_t n = -1;
    EXPECT_EQ(api->liveNodeCount(&n), metaOk);
    return n;
}

std::u16string Name(metaTreeApi* api, metaTreePtrT n) {
    const char16_t* t = nullptr;
    int32_t length = -1;
    EXPECT_EQ(api->nodeName(n, &t, &length), metaOk);
    EXPECT_EQ(t[length], u'\0');
    return std::u16string(t, static_cast<size_t>(length));
}

std::u16string String(metaTreeApi* api, metaTreePtrT n) {
    const char16_t* t = nullptr;
    int32_t length = -1;
    EXPECT_EQ(api->nodeString(n, &t, &length), metaOk);
    EXPECT_EQ(t[length], u'\0');
    return std::u16string(t, static_cast<size_t>(length));
}

// Every way of making a node answers the identity and line it had when each node kept its own:
// a tree built at once numbers its nodes in pre-order and has no lines; a parsed node has its line,
// a copy the source's line and a new identity; moving a node or releasing the rest of its block
// changes neither.
TEST_F(Blocks, IdentitiesAndLinesSurviveMovesCopiesAndPartialReleases) {
    metaTreePtrT parsed = parse(u"DOC{\n  A{1}\n  B{\n    \"x\"}\n}");
    metaTreePtrT b = child(parsed, 1);
    EXPECT_EQ(Line(api, parsed), 1u);
    EXPECT_EQ(Line(api, b), 3u);
    EXPECT_EQ(Line(api, first(b)), 4u);

    const metaTreeNodeDescS nodes[] = {{0, metaNodeKindE::name, u"T", 0, 0.0},
                                       {1, metaNodeKindE::name, u"U", 0, 0.0},
                                       {2, metaNodeKindE::integer, {}, 5, 0.0},
                                       {1, metaNodeKindE::string, u"v", 0, 0.0},
                                       {0, metaNodeKindE::name, u"W", 0, 0.0}};
    metaTreePtrT head = nullptr;
    ASSERT_EQ(api->createTree(nodes, 5, &head), metaOk);
    keep(head);
    const uint64_t id0 = Identity(api, head);
    const metaTreePtrT byOrder[] = {head, first(head), first(first(head)), child(head, 1), next(head)};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Identity(api, byOrder[i]), id0 + static_cast<uint64_t>(i));
        EXPECT_EQ(Line(api, byOrder[i]), 0u);
    }

    // A tree of one node is a block of one; a node made alone has no line either.
    metaTreePtrT one = nullptr;
    ASSERT_EQ(api->createTree(nodes, 1, &one), metaOk);
    keep(one);
    EXPECT_EQ(Identity(api, one), id0 + 5);
    EXPECT_EQ(Line(api, one), 0u);
    metaTreePtrT alone = keep(integer(3));
    EXPECT_EQ(Identity(api, alone), id0 + 6);
    EXPECT_EQ(Line(api, alone), 0u);

    // Copies: new identities, the source's lines (a parsed one's, or none).
    metaTreePtrT copy = nullptr;
    ASSERT_EQ(api->copySingle(b, &copy), metaOk);
    keep(copy);
    EXPECT_GT(Identity(api, copy), id0 + 6);
    EXPECT_EQ(Line(api, copy), 3u);
    EXPECT_EQ(Line(api, first(copy)), 4u);
    metaTreePtrT bulkCopy = nullptr;
    ASSERT_EQ(api->copyChain(head, &bulkCopy), metaOk);
    keep(bulkCopy);
    EXPECT_EQ(text8(bulkCopy, 0), text8(head, 0));
    for (metaTreePtrT n = bulkCopy; n; n = next(n)) {
        EXPECT_EQ(Line(api, n), 0u);
        EXPECT_GT(Identity(api, n), Identity(api, copy));
    }

    // Move U under the parsed document, release the rest of its block: U and its child keep their
    // identities and texts.
    metaTreePtrT u = byOrder[1], cut = nullptr;
    ASSERT_EQ(api->unlinkNode(u, &cut), metaOk);
    ASSERT_EQ(api->appendChain(parsed, u), metaOk);
    metaTreePtrT w = nullptr;
    ASSERT_EQ(api->unlinkNode(next(head), &w), metaOk);
    ASSERT_EQ(api->releaseNode(w), metaOk);
    ASSERT_EQ(api->releaseNode(head), metaOk);
    forget(head);
    metaTreePtrT fresh = nullptr; // may take what the released nodes left
    ASSERT_EQ(api->createTree(nodes, 5, &fresh), metaOk);
    keep(fresh);
    EXPECT_EQ(Identity(api, u), id0 + 1);
    EXPECT_EQ(Identity(api, first(u)), id0 + 2);
    EXPECT_EQ(Line(api, u), 0u);
    EXPECT_EQ(Name(api, u), u"U");
    EXPECT_EQ(text8(parsed), "DOC{A{1} B{\"x\"} U{5}}");
}

// A value of a tree built at once changes kind to a number and back to a text, to a variant and
// back, takes its own text as the new one and takes another node's value: the node that shares its
// text in the block keeps it, and every own copy is given back (LeakSanitizer).
TEST_F(Blocks, KindChangesBetweenNumbersAndTextsKeepSharedTexts) {
    const std::u16string_view shared = u"shared text";
    const metaTreeNodeDescS nodes[] = {{0, metaNodeKindE::name, u"R", 0, 0.0},
                                       {1, metaNodeKindE::string, shared, 0, 0.0},
                                       {1, metaNodeKindE::string, shared, 0, 0.0},
                                       {1, metaNodeKindE::name, shared, 0, 0.0}};
    struct Origin {
        const char* what;
        bool bulk;
    };
    for (const Origin origin : {Origin{"built at once", true}, Origin{"made alone", false}}) {
        SCOPED_TRACE(origin.what);
        metaTreePtrT root = nullptr;
        if (origin.bulk) {
            ASSERT_EQ(api->createTree(nodes, 4, &root), metaOk);
            keep(root);
        } else {
            root = parse(u"R{\"shared text\" \"shared text\" 'shared text'}");
        }
        metaTreePtrT s = child(root, 0), token = child(root, 2), seven = keep(integer(7));
        const std::u16string withNul(u"a\0b", 3);
        const metaVariantS variantString = metaVariantS::fromString(u"vw");
        const metaVariantS variantInt = metaVariantS::fromInt(-4);
        struct Step {
            const char* what;
            std::function<metaStatusT()> change;
            const char* expected; // the node's own text afterwards
        };
        const Step steps[] = {
            {"to an int", [&] { return api->setNodeInt(s, 5); }, "5"},
            {"back to a string with a zero", [&] { return api->setNodeString(s, withNul.data(), 3); },
             "\"a\\u0000b\""},
            {"to a double", [&] { return api->setNodeDouble(s, -0.5); }, "-0.5"},
            {"to a string variant", [&] { return api->setNodeVariant(s, &variantString); }, "@\"vw\""},
            {"a string again, from its variant",
             [&] {
                 metaVariantS v;
                 api->nodeVariant(s, &v);
                 return api->setNodeString(s, v.string.data(), 1);
             },
             "\"v\""},
            {"its own characters in place",
             [&] {
                 const char16_t* t = nullptr;
                 int32_t length = 0;
                 api->nodeString(s, &t, &length);
                 return api->setNodeString(s, t, length);
             },
             "\"v\""},
            {"to an int variant", [&] { return api->setNodeVariant(s, &variantInt); }, "@-4"},
            {"to an empty string", [&] { return api->setNodeString(s, u"", 0); }, "\"\""},
            {"a token's value", [&] { return api->copyNodeValue(s, token); }, "'shared text'"},
            {"renamed to its own characters",
             [&] {
                 const char16_t* t = nullptr;
                 int32_t length = 0;
                 api->nodeName(s, &t, &length);
                 return api->renameNode(s, t + 7, length - 7);
             },
             "text"},
            {"a number's value", [&] { return api->copyNodeValue(s, seven); }, "7"},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            ASSERT_EQ(step.change(), metaOk);
            EXPECT_EQ(text8(s), step.expected);
            EXPECT_EQ(String(api, child(root, 1)), shared);
            EXPECT_EQ(Name(api, token), shared);
        }
        // Numbers read back as numbers, texts as empty with the other kind.
        double d = 0;
        EXPECT_EQ(api->nodeNumber(s, &d), metaOk);
        EXPECT_EQ(d, 7.0);
        const char16_t* t = nullptr;
        int32_t length = -1;
        EXPECT_EQ(api->nodeString(s, &t, &length), metaWrongKind);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(length, 0);
    }
}

// Texts at the edges: empty, zeros inside, one of a million code units used by many nodes (kept
// once), each with its terminating zero and exact length, in the tree and in its copies.
TEST_F(Blocks, TextsOfEveryLengthAndZerosInsideComeBackExactly) {
    const std::u16string big(1 << 20, u'q');
    const std::u16string zeros(u"\0\0x\0", 4);
    std::vector<metaTreeNodeDescS> nodes{{0, metaNodeKindE::name, {}, 0, 0.0}};
    for (int i = 0; i < 40; ++i) {
        nodes.push_back({1, metaNodeKindE::name, big, 0, 0.0});
        nodes.push_back({2, metaNodeKindE::string, zeros, 0, 0.0});
        nodes.push_back({2, metaNodeKindE::string, {}, 0, 0.0});
        nodes.push_back({2, metaNodeKindE::integer, {}, i, 0.0});
    }
    metaTreePtrT head = nullptr;
    ASSERT_EQ(api->createTree(nodes.data(), static_cast<int32_t>(nodes.size()), &head), metaOk);
    keep(head);
    metaTreePtrT copy = nullptr;
    ASSERT_EQ(api->copySingle(head, &copy), metaOk);
    keep(copy);
    for (metaTreePtrT root : {head, copy}) {
        EXPECT_EQ(Name(api, root), u"");
        int i = 0;
        for (metaTreePtrT m = first(root); m; m = next(m), ++i) {
            ASSERT_EQ(Name(api, m), big) << i;
            EXPECT_EQ(String(api, child(m, 0)), zeros);
            EXPECT_EQ(String(api, child(m, 1)), u"");
            double d = -1;
            EXPECT_EQ(api->nodeNumber(child(m, 2), &d), metaOk);
            EXPECT_EQ(d, i);
        }
        EXPECT_EQ(i, 40);
    }
    int32_t equal = 0;
    ASSERT_EQ(api->compareNodes(head, copy, metaCompareDeep, &equal), metaOk);
    EXPECT_EQ(equal, 1);
}

// The pool keeps large freed blocks by size, never more than its cap, uses them for the next block
// of that size, leaves small blocks to the heap and frees what it kept with its maker
// (LeakSanitizer reports a block the maker forgot).
TEST(NodePool, KeepsFreedLargeBlocksUpToItsCapAndGivesThemBack) {
    using platform::catalog::detail::Node;
    using platform::catalog::detail::NodeKind;
    using platform::catalog::detail::NodeMaker;
    NodeMaker maker;
    // One node and room for texts: a large block whose memory is barely touched.
    const auto make = [&](size_t textUnits) {
        return NodeMaker::makeInBlock(maker.makeBlock(1, textUnits), 0, NodeKind::name);
    };
    constexpr size_t kLarge = size_t{5} << 20; // code units: some 10 MB a block
    std::vector<Node*> nodes;
    for (int i = 0; i < 16; ++i) // more than the cap in all
        nodes.push_back(make(kLarge));
    Node* small = make(1000);
    Node* other = make(kLarge / 2);
    EXPECT_EQ(maker.pooledBytes(), 0u);
    maker.destroy(small);
    EXPECT_EQ(maker.pooledBytes(), 0u) << "a small block goes to the heap";
    // Each block given back is kept until the next would pass the cap; the rest go to the heap.
    size_t kept = 0;
    for (Node* n : nodes) {
        const size_t before = maker.pooledBytes();
        if (n == nodes.back()) {
            maker.destroy(n);
        } else {
            NodeMaker::Releaser releaser(maker);
            releaser.destroy(n);
        }
        EXPECT_LE(maker.pooledBytes(), NodeMaker::kPoolBytes);
        if (maker.pooledBytes() > before) ++kept;
    }
    const size_t full = maker.pooledBytes();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, nodes.size());
    EXPECT_EQ(full % kept, 0u) << "blocks of one size";
    EXPECT_GT(full + full / kept, NodeMaker::kPoolBytes) << "one more would pass the cap";
    // A block of another size leaves the pool alone; one of the kept size takes a kept block.
    Node* again = make(kLarge / 4);
    EXPECT_EQ(maker.pooledBytes(), full);
    Node* reused = make(kLarge);
    EXPECT_LT(maker.pooledBytes(), full);
    EXPECT_EQ(reused->text(), u"");
    maker.destroy(again);
    maker.destroy(reused);
    maker.destroy(other);
    EXPECT_LE(maker.pooledBytes(), NodeMaker::kPoolBytes);
    EXPECT_EQ(maker.live(), 0);
}

// Keeping a freed block may itself need memory; without it the release still succeeds and the
// block goes to the heap (a release runs in destructors, where a failure would end the program).
TEST(NodePool, AReleaseWithoutMemoryToKeepItsBlockStillFreesIt) {
    using platform::catalog::detail::Node;
    using platform::catalog::detail::NodeKind;
    using platform::catalog::detail::NodeMaker;
    namespace pt = platform::testing;
    NodeMaker maker;
    const auto make = [&](size_t textUnits) {
        return NodeMaker::makeInBlock(maker.makeBlock(1, textUnits), 0, NodeKind::name);
    };
    Node* first = make(size_t{1} << 20);
    Node* second = make(size_t{1} << 20);
    pt::FailAllocation(1); // the pool's first block of this size needs room to be kept
    {
        NodeMaker::Releaser releaser(maker);
        releaser.destroy(first);
    }
    EXPECT_TRUE(pt::AllocationFailed());
    pt::StopFailingAllocations();
    EXPECT_EQ(maker.pooledBytes(), 0u);
    EXPECT_EQ(maker.live(), 1);
    maker.destroy(second);
    EXPECT_GT(maker.pooledBytes(), size_t{2} << 20);
    EXPECT_EQ(maker.live(), 0);
}

// Threads each build trees in large blocks, move a node of each into a shared tree, copy one,
// release another and then the rest, while a reader writes the shared tree out: the moved nodes
// keep their blocks, identities and shared texts; nothing is left when all is released.
TEST(StoreThreads, NodesOfSharedBlocksMoveCopyAndGoAcrossThreads) {
    platform::catalog::MetaTreeStorePtr store = platform::catalog::createMetaTreeStore();
    metaTreeApi* api = store.get();
    const int64_t base = Live(api);
    metaTreePtrT root = nullptr;
    ASSERT_EQ(api->createNamedNode(u"ROOT", -1, &root), metaOk);
    constexpr int kThreads = 6, kRounds = 25, kMembers = 700; // some 2 800 nodes: a pooled block
    static const char16_t kPatch[] = u"PATCH";                // one place for every member's name
    std::atomic<int> faults{0};
    std::atomic<bool> done{false};
    const auto nav = [&](metaStatusT (metaTreeApi::*op)(metaTreePtrT, metaTreePtrT*), metaTreePtrT n) {
        metaTreePtrT out = nullptr;
        (api->*op)(n, &out);
        return out;
    };
    std::thread reader([&] {
        while (!done.load()) {
            std::u16string t;
            api->writeText(root, &t, metaTextOnlyNode, 0);
            int32_t n = 0; // under one lock: a child read first may be gone by the next call
            api->readChildren(root, nullptr, 0, &n);
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::u16string mine = u"T" + std::u16string(1, static_cast<char16_t>(u'a' + t));
            metaTreePtrT moved = nullptr; // the last round's node in the shared tree
            uint64_t movedId = 0;
            for (int round = 0; round < kRounds; ++round) {
                std::vector<metaTreeNodeDescS> nodes{{0, metaNodeKindE::name, mine, 0, 0.0}};
                for (int m = 0; m < kMembers; ++m) {
                    nodes.push_back({1, metaNodeKindE::name, kPatch, 0, 0.0});
                    nodes.push_back({2, metaNodeKindE::string, mine, 0, 0.0});
                    nodes.push_back({2, metaNodeKindE::integer, {}, round * kMembers + m, 0.0});
                    nodes.push_back({2, metaNodeKindE::real, {}, 0, 0.5});
                }
                metaTreePtrT head = nullptr;
                if (api->createTree(nodes.data(), static_cast<int32_t>(nodes.size()), &head) != metaOk) {
                    ++faults;
                    return;
                }
                const uint64_t headId = Identity(api, head);
                metaTreePtrT member = nav(&metaTreeApi::firstChild, head);
                metaTreePtrT copy = nullptr, cut = nullptr, gone = nullptr;
                api->copySingle(member, &copy);
                api->unlinkNode(member, &cut);
                api->appendChain(root, member);
                api->unlinkNode(nav(&metaTreeApi::firstChild, head), &gone);
                api->releaseNode(gone);
                if (Identity(api, member) != headId + 1) ++faults;
                api->releaseNode(head);
                // The old moved node goes now; the new one holds its block alone.
                if (moved) {
                    if (Identity(api, moved) != movedId) ++faults;
                    api->releaseNode(moved);
                }
                moved = member;
                movedId = headId + 1;
                std::u16string text, copyText;
                api->writeText(member, &text, metaTextOnlyNode, 0);
                api->writeText(copy, &copyText, metaTextOnlyNode, 0);
                const std::u16string expected =
                    u"PATCH{\"" + mine + u"\" " +
                    platform::catalog::utf8ToUtf16(std::to_string(round * kMembers)) + u" 0.5}";
                if (text != expected || copyText != expected) ++faults;
                uint32_t line = 1;
                api->nodeLocation(copy, &line);
                if (line != 0) ++faults;
                api->releaseNode(copy);
            }
            api->releaseNode(moved);
        });
    }
    for (auto& th : threads)
        th.join();
    done = true;
    reader.join();
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(nav(&metaTreeApi::firstChild, root), nullptr);
    api->releaseNode(root);
    EXPECT_EQ(Live(api), base);
}

} // namespace
