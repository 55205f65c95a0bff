// The bulk calls: a subtree built in one call (createTree) is the tree the single calls would build,
// a malformed list builds nothing, the children read in one call (readChildren) are what the single
// reads answer, and the live-node count follows every way nodes are made and released.
#include "tests/platform/catalog/metatree/store_fixture.h"

#include <string>

namespace {

using Bulk = StoreTest;

int64_t Live(metaTreeApi* api) {
    int64_t n = -1;
    EXPECT_EQ(api->liveNodeCount(&n), metaOk);
    return n;
}

TEST_F(Bulk, CreateTreeBuildsThePreOrderListAsAChain) {
    const metaTreeNodeDescS nodes[] = {
        {0, metaNodeKindE::name, u"INFO", 0, 0.0},  {1, metaNodeKindE::name, u"NAME", 0, 0.0},
        {2, metaNodeKindE::string, u"vlt", 0, 0.0}, {1, metaNodeKindE::name, u"LIST", 0, 0.0},
        {2, metaNodeKindE::integer, {}, 7, 0.0},    {2, metaNodeKindE::real, {}, 0, 2.5},
        {2, metaNodeKindE::name, u"EMPTY", 0, 0.0}, {0, metaNodeKindE::name, u"NEXT", 0, 0.0},
        {1, metaNodeKindE::string, {}, 0, 0.0},
    };
    const int64_t before = Live(api);
    const uint32_t stampBefore = stamp();
    metaTreePtrT head = nullptr;
    ASSERT_EQ(api->createTree(nodes, static_cast<int32_t>(std::size(nodes)), &head), metaOk);
    keep(head);
    EXPECT_GT(stamp(), stampBefore);
    EXPECT_EQ(Live(api) - before, static_cast<int64_t>(std::size(nodes)));
    EXPECT_EQ(text8(head, 0), text8(parse(u"INFO{NAME{\"vlt\"} LIST{7 2.5 EMPTY}} NEXT{\"\"}"), 0));
    EXPECT_EQ(parent(head), nullptr);
    EXPECT_EQ(prev(head), nullptr);
    expectLinksConsistent(head);
    expectLinksConsistent(next(head));

    // The nodes are ordinary ones: attached elsewhere, cut out one by one, released in parts.
    metaTreePtrT holder = keep(name(u"HOLDER"));
    ASSERT_EQ(api->appendChain(holder, head), metaOk);
    forget(head);
    metaTreePtrT list = child(head, 1), cut = nullptr;
    ASSERT_EQ(api->unlinkNode(list, &cut), metaOk);
    EXPECT_EQ(text8(holder), "HOLDER{INFO{NAME{\"vlt\"}} NEXT{\"\"}}");
    const int64_t held = Live(api);
    ASSERT_EQ(api->releaseNode(cut), metaOk);
    EXPECT_EQ(held - Live(api), 4) << "LIST and its three went";
    ASSERT_EQ(api->releaseNode(head), metaOk);
    EXPECT_EQ(text8(holder), "HOLDER{NEXT{\"\"}}");
}

// A release walks nodes of several blocks and single nodes in turns; each block goes with its last
// node, whichever turn that is (AddressSanitizer reports a block freed under a node still in use).
TEST_F(Bulk, ATreeOfBlocksAndSingleNodesIsReleasedWhole) {
    const metaTreeNodeDescS a[] = {{0, metaNodeKindE::name, u"P", 0, 0.0},
                                   {1, metaNodeKindE::integer, {}, 1, 0.0},
                                   {1, metaNodeKindE::integer, {}, 2, 0.0},
                                   {0, metaNodeKindE::name, u"Q", 0, 0.0},
                                   {1, metaNodeKindE::integer, {}, 3, 0.0}};
    const metaTreeNodeDescS b[] = {{0, metaNodeKindE::name, u"R", 0, 0.0},
                                   {1, metaNodeKindE::string, u"a text too long for a short string", 0, 0.0}};
    const int64_t before = Live(api);
    metaTreePtrT root = name(u"ROOT");
    metaTreePtrT p = nullptr, r = nullptr, q = nullptr;
    ASSERT_EQ(api->createTree(a, static_cast<int32_t>(std::size(a)), &p), metaOk);
    ASSERT_EQ(api->appendChain(root, p), metaOk);
    ASSERT_EQ(api->unlinkNode(child(root, 1), &q), metaOk);
    ASSERT_EQ(api->appendChain(root, name(u"S")), metaOk);
    ASSERT_EQ(api->createTree(b, static_cast<int32_t>(std::size(b)), &r), metaOk);
    ASSERT_EQ(api->appendChain(root, r), metaOk);
    ASSERT_EQ(api->appendChain(root, q), metaOk);
    EXPECT_EQ(text8(root), "ROOT{P{1 2} S R{\"a text too long for a short string\"} Q{3}}");
    EXPECT_EQ(Live(api) - before, 9);
    ASSERT_EQ(api->releaseNode(root), metaOk);
    EXPECT_EQ(Live(api), before);
}

// A tree built in one call keeps its texts in its block, each distinct text once. The nodes still
// behave as if each had its own: a renamed or rewritten one leaves the others, and the texts of the
// nodes kept stay readable after the rest of the block went.
TEST_F(Bulk, NodesOfOneCallShareTextsAndStillOwnThem) {
    const std::u16string names = u"MESHPATCHX";
    const std::u16string_view patch(names.data(), 9), mesh(names.data(), 4), other(names.data() + 1, 4);
    std::vector<metaTreeNodeDescS> nodes;
    // More distinct texts in turn than a block remembers, the same characters at two places, and
    // views that start at one place with different lengths.
    const std::u16string_view cycle[] = {patch, mesh, other, u"A", u"B", u"C", u"MESH"};
    for (int round = 0; round < 3; ++round) {
        for (std::u16string_view t : cycle) {
            nodes.push_back({0, metaNodeKindE::name, t, 0, 0.0});
            nodes.push_back({1, metaNodeKindE::string, t, 0, 0.0});
        }
    }
    nodes.push_back({0, metaNodeKindE::name, {}, 0, 0.0});
    metaTreePtrT head = nullptr;
    ASSERT_EQ(api->createTree(nodes.data(), static_cast<int32_t>(nodes.size()), &head), metaOk);
    const auto nth = [&](int32_t i) {
        metaTreePtrT n = nullptr;
        api->findByNumber(head, i, metaFindNthNode, &n);
        return n;
    };
    const std::string one =
        "MESHPATCH{\"MESHPATCH\"} MESH{\"MESH\"} ESHP{\"ESHP\"} A{\"A\"} B{\"B\"} C{\"C\"} "
        "MESH{\"MESH\"}";
    EXPECT_EQ(text8(head, 0), one + " " + one + " " + one + " ''");

    // Every text comes out ended by a zero, also the short views of a longer text.
    for (metaTreePtrT n = head; n; n = next(n)) {
        const char16_t* t = nullptr;
        int32_t length = -1;
        ASSERT_EQ(api->nodeName(n, &t, &length), metaOk);
        EXPECT_EQ(t[length], u'\0') << utf8(std::u16string_view(t, static_cast<size_t>(length)));
    }

    // Rename the first MESHPATCH to part of its own name, rewrite its string to part of its own
    // text, turn another string into a number and back: the other nodes keep their texts.
    const char16_t* t = nullptr;
    int32_t length = 0;
    ASSERT_EQ(api->nodeName(head, &t, &length), metaOk);
    ASSERT_EQ(api->renameNode(head, t + 4, 5), metaOk);
    metaTreePtrT s = first(head);
    ASSERT_EQ(api->nodeString(s, &t, &length), metaOk);
    ASSERT_EQ(api->setNodeString(s, t, 4), metaOk);
    ASSERT_EQ(api->nodeString(s, &t, &length), metaOk);
    ASSERT_EQ(api->setNodeString(s, t + 1, 3), metaOk); // the node's own copy, in turn
    metaTreePtrT m = first(next(head));
    ASSERT_EQ(api->setNodeInt(m, 4), metaOk);
    ASSERT_EQ(api->copyNodeValue(m, first(nth(3))), metaOk);
    EXPECT_EQ(text8(head, 0),
              "PATCH{\"ESH\"} MESH{\"A\"} ESHP{\"ESHP\"} A{\"A\"} B{\"B\"} C{\"C\"} MESH{\"MESH\"} " + one +
                  " " + one + " ''");

    // Keep a copy and one node, release the rest: both still read (AddressSanitizer would report a
    // text freed with its block while a node of it lives).
    metaTreePtrT copy = nullptr;
    ASSERT_EQ(api->copySingle(nth(7), &copy), metaOk);
    keep(copy);
    metaTreePtrT kept = nullptr;
    ASSERT_EQ(api->unlinkNode(nth(13), &kept), metaOk);
    keep(kept);
    ASSERT_EQ(api->releaseNode(head), metaOk);
    EXPECT_EQ(text8(kept), "MESH{\"MESH\"}");
    ASSERT_EQ(api->releaseNode(kept), metaOk);
    forget(kept);
    EXPECT_EQ(text8(copy), "MESHPATCH{\"MESHPATCH\"}");
}

// Large blocks given back are used again for the next tree of their size: what the new nodes hold,
// their identities and their lines are their own, never what the nodes there before had, and a
// node kept from the old tree keeps its block from being used.
TEST_F(Bulk, ALargeBlockUsedAgainHoldsOnlyTheNewTree) {
    const auto build = [&](int32_t value, std::u16string_view name) {
        std::vector<metaTreeNodeDescS> nodes(5000,
                                             metaTreeNodeDescS{1, metaNodeKindE::integer, {}, value, 0.0});
        nodes.front() = {0, metaNodeKindE::name, name, 0, 0.0};
        metaTreePtrT head = nullptr;
        EXPECT_EQ(api->createTree(nodes.data(), static_cast<int32_t>(nodes.size()), &head), metaOk);
        return head;
    };
    const auto identity = [&](metaTreePtrT n) {
        uint64_t id = 0;
        api->nodeIdentity(n, &id);
        return id;
    };
    const int64_t before = Live(api);
    metaTreePtrT old = build(1, u"OLD");
    const uint64_t oldId = identity(old);
    ASSERT_EQ(api->releaseNode(old), metaOk);
    for (int round = 0; round < 3; ++round) {
        metaTreePtrT head = build(round + 2, u"NEW");
        EXPECT_GT(identity(head), oldId);
        const std::string v = std::to_string(round + 2);
        EXPECT_TRUE(text8(head).starts_with("NEW{" + v + " " + v + " ")) << text8(head).substr(0, 20);
        uint32_t line = 99;
        api->nodeLocation(child(head, 4000), &line);
        EXPECT_EQ(line, 0u);
        expectLinksConsistent(head);
        // The last child is kept past the rest: the block stays until it goes too.
        metaTreePtrT last = nullptr, kept = nullptr;
        api->findByNumber(first(head), 4998, metaFindNthNode, &last);
        ASSERT_EQ(api->unlinkNode(last, &kept), metaOk);
        ASSERT_EQ(api->releaseNode(head), metaOk);
        metaTreePtrT other = build(9, u"OTHER");
        EXPECT_EQ(text8(kept), v);
        ASSERT_EQ(api->releaseNode(other), metaOk);
        ASSERT_EQ(api->releaseNode(kept), metaOk);
    }
    EXPECT_EQ(Live(api), before);
}

TEST_F(Bulk, AMalformedListBuildsNothing) {
    struct Case {
        const char* what;
        std::vector<metaTreeNodeDescS> nodes;
        metaStatusT status;
    };
    const Case cases[] = {
        {"starts below the top", {{1, metaNodeKindE::name, u"A", 0, 0.0}}, metaBadStructure},
        {"skips a level",
         {{0, metaNodeKindE::name, u"A", 0, 0.0}, {2, metaNodeKindE::name, u"B", 0, 0.0}},
         metaBadStructure},
        {"a child of a value",
         {{0, metaNodeKindE::name, u"A", 0, 0.0},
          {1, metaNodeKindE::string, u"s", 0, 0.0},
          {2, metaNodeKindE::name, u"B", 0, 0.0}},
         metaBadStructure},
        {"a negative depth",
         {{0, metaNodeKindE::name, u"A", 0, 0.0}, {-1, metaNodeKindE::name, u"B", 0, 0.0}},
         metaBadStructure},
        {"a variant", {{0, metaNodeKindE::variant, {}, 0, 0.0}}, metaInvalidArgument},
        {"an unknown kind", {{0, static_cast<metaNodeKindE>(9), {}, 0, 0.0}}, metaInvalidArgument},
        {"no nodes", {}, metaInvalidArgument},
    };
    parse(u"X{Y}");
    const int64_t before = Live(api) + 2 * static_cast<int64_t>(std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        metaTreePtrT head = first(parse(u"X{Y}")); // any node: the call must clear it
        EXPECT_EQ(api->createTree(c.nodes.data(), static_cast<int32_t>(c.nodes.size()), &head), c.status);
        EXPECT_EQ(head, nullptr);
    }
    metaTreePtrT head = nullptr;
    const metaTreeNodeDescS one{0, metaNodeKindE::name, u"A", 0, 0.0};
    EXPECT_EQ(api->createTree(nullptr, 1, &head), metaInvalidArgument);
    EXPECT_EQ(api->createTree(&one, -1, &head), metaInvalidArgument);
    const uint32_t stampBefore = stamp();
    EXPECT_EQ(api->createTree(&one, 1, nullptr), metaInvalidArgument);
    EXPECT_EQ(Live(api), before) << "only the texts parsed are there";
    EXPECT_EQ(stamp(), stampBefore);
}

TEST_F(Bulk, ReadChildrenAnswersWhatTheSingleReadsDo) {
    metaTreePtrT root = parse(u"E{REF{3} ID{\"I7\"} REAL{-1.5} NONE \"loose\" 12 @true LIST{1 2}}");
    std::vector<metaChildInfoS> out(3);
    int32_t count = 0;
    ASSERT_EQ(api->readChildren(root, out.data(), 3, &count), metaOk);
    EXPECT_EQ(count, 8) << "all children are counted, the first three read";
    out.resize(static_cast<size_t>(count));
    ASSERT_EQ(api->readChildren(root, out.data(), count, &count), metaOk);
    ASSERT_EQ(count, 8);
    struct Expected {
        metaNodeKindE kind;
        const char16_t* text;
        double number;
        bool value;
        metaNodeKindE valueKind;
        const char16_t* valueText;
        double valueNumber;
    };
    const Expected expected[] = {
        {metaNodeKindE::name, u"REF", 0, true, metaNodeKindE::integer, u"", 3},
        {metaNodeKindE::name, u"ID", 0, true, metaNodeKindE::string, u"I7", 0},
        {metaNodeKindE::name, u"REAL", 0, true, metaNodeKindE::real, u"", -1.5},
        {metaNodeKindE::name, u"NONE", 0, false, metaNodeKindE::name, u"", 0},
        {metaNodeKindE::string, u"loose", 0, false, metaNodeKindE::name, u"", 0},
        {metaNodeKindE::integer, u"", 12, false, metaNodeKindE::name, u"", 0},
        {metaNodeKindE::variant, u"", 0, false, metaNodeKindE::name, u"", 0},
        {metaNodeKindE::name, u"LIST", 0, true, metaNodeKindE::integer, u"", 1},
    };
    metaTreePtrT c = first(root);
    for (size_t i = 0; i < std::size(expected); ++i, c = next(c)) {
        SCOPED_TRACE(i);
        const metaChildInfoS& got = out[i];
        EXPECT_EQ(got.child.node, c);
        EXPECT_EQ(got.child.first, first(c));
        EXPECT_EQ(got.child.kind, expected[i].kind);
        EXPECT_EQ(got.child.text, expected[i].text);
        EXPECT_EQ(got.child.number, expected[i].number);
        EXPECT_EQ(got.value.node != nullptr, expected[i].value);
        if (!expected[i].value) continue;
        EXPECT_EQ(got.value.node, first(c));
        EXPECT_EQ(got.value.kind, expected[i].valueKind);
        EXPECT_EQ(got.value.text, expected[i].valueText);
        EXPECT_EQ(got.value.number, expected[i].valueNumber);
    }
    EXPECT_EQ(api->readChildren(first(root), nullptr, 0, &count), metaOk);
    EXPECT_EQ(count, 1) << "the count alone";
    EXPECT_EQ(api->readChildren(nullptr, out.data(), 1, &count), metaInvalidArgument);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(api->readChildren(root, nullptr, 1, &count), metaInvalidArgument);
    EXPECT_EQ(api->readChildren(root, out.data(), -1, &count), metaInvalidArgument);
}

TEST_F(Bulk, TheLiveCountFollowsEveryWayOfMakingAndReleasing) {
    const int64_t before = Live(api);
    metaTreePtrT root = parse(u"A{B{1 2} C{\"x\"}}"); // 6 nodes
    EXPECT_EQ(Live(api) - before, 6);
    metaTreePtrT copy = nullptr;
    ASSERT_EQ(api->copySingle(root, &copy), metaOk);
    EXPECT_EQ(Live(api) - before, 12);
    metaTreePtrT added = nullptr;
    ASSERT_EQ(api->createNamedChild(copy, u"D", -1, -1, &added), metaOk);
    EXPECT_EQ(Live(api) - before, 13);
    ASSERT_EQ(api->clearChildren(copy), metaOk);
    EXPECT_EQ(Live(api) - before, 7);
    ASSERT_EQ(api->releaseNode(copy), metaOk);
    EXPECT_EQ(Live(api) - before, 6);
    // A refused text makes nothing that stays.
    metaTreePtrT bad = nullptr;
    EXPECT_NE(api->parseText(u"A{B{1 2} C{", -1, &bad), metaOk);
    EXPECT_EQ(Live(api) - before, 6);
    // A store counts its own nodes only.
    platform::catalog::MetaTreeStorePtr other = platform::catalog::createMetaTreeStore();
    int64_t otherLive = -1;
    ASSERT_EQ(other->liveNodeCount(&otherLive), metaOk);
    EXPECT_EQ(otherLive, 0);
    EXPECT_EQ(api->liveNodeCount(nullptr), metaInvalidArgument);
    (void)root;
}

} // namespace
