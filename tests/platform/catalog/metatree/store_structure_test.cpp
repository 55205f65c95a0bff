// Chains, attaching and detaching, copies, release.
#include "store_fixture.h"

#include <string>
#include <vector>

namespace {

using Structure = StoreTest;

// The chain's head is taken off the release list because the root owns it once appended; left
// there, the fixture's destructor would release B a second time after the root had already taken
// it along.
TEST_F(Structure, AppendChainMovesTheWholeDetachedChain) {
    metaTreePtrT root = parse(u"ROOT{A}");
    metaTreePtrT chain = parse(u"B C{X} D");
    forget(chain);
    ASSERT_EQ(api->appendChain(root, chain), metaOk);
    EXPECT_EQ(text8(root), "ROOT{A B C{X} D}");
    expectLinksConsistent(root);

    // The parent knows its new last child: appending again goes behind D.
    ASSERT_EQ(api->appendChain(root, name(u"E")), metaOk);
    EXPECT_EQ(text8(root), "ROOT{A B C{X} D E}");
    int32_t count = 0;
    // Counts siblings only, starting from A: A, B, C, D and E give 5, while X, a child of C, is
    // left out.
    api->chainLength(first(root), &count);
    EXPECT_EQ(count, 5);
}

// Each case moves a two-node chain, so the test sees both ends joined: the sibling before X and
// the one after Y. A chain inserted at either end of the child list must also replace the parent's
// first or last child.
TEST_F(Structure, InsertBeforeAndAfterAtEveryPlace) {
    struct Case {
        const char* what;
        int32_t sibling; // child number of ROOT{A B C}
        bool after;
        const char* expected;
    };
    const Case cases[] = {
        {"before the first", 0, false, "ROOT{X Y A B C}"},
        {"before the middle", 1, false, "ROOT{A X Y B C}"},
        {"after the middle", 1, true, "ROOT{A B X Y C}"},
        {"after the last", 2, true, "ROOT{A B C X Y}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        metaTreePtrT root = parse(u"ROOT{A B C}");
        metaTreePtrT chain = parse(u"X Y");
        forget(chain);
        metaTreePtrT sibling = child(root, c.sibling);
        // Both calls take the chain to move first and the attached sibling second.
        ASSERT_EQ(c.after ? api->insertAfter(chain, sibling) : api->insertBefore(chain, sibling), metaOk);
        EXPECT_EQ(text8(root), c.expected);
        expectLinksConsistent(root);
        // First and last child must follow, or the next append lands in the wrong place.
        api->appendChain(root, name(u"Z"));
        // The position one before the end is the closing brace, so Z goes in as the last child:
        // "ROOT{X Y A B C}" becomes "ROOT{X Y A B C Z}".
        EXPECT_EQ(text8(root), std::string(c.expected).insert(std::string(c.expected).size() - 1, " Z"));
    }
}

// Siblings can be joined while no parent exists, by either call: E1 and E3 go in through
// insertAfter, E2 through linkAfter. The finished chain is then handed over by its head alone.
TEST_F(Structure, DetachedChainsAreBuiltWithInsertAfterAndLinkAfter) {
    // Elements made one by one, chained in order, appended at once.
    metaTreePtrT head = name(u"E0");
    metaTreePtrT last = head;
    for (char16_t i = u'1'; i <= u'3'; ++i) {
        metaTreePtrT e = name(std::u16string(u"E") + i);
        ASSERT_EQ(i == u'2' ? api->linkAfter(e, last) : api->insertAfter(e, last), metaOk);
        last = e;
    }
    EXPECT_EQ(parent(head), nullptr);
    // The 0 asks for the whole chain; the default would write E0 only.
    EXPECT_EQ(text8(head, 0), "E0 E1 E2 E3");
    metaTreePtrT root = parse(u"ROOT");
    ASSERT_EQ(api->appendChain(root, head), metaOk);
    EXPECT_EQ(text8(root), "ROOT{E0 E1 E2 E3}");
    expectLinksConsistent(root);

    // Before a detached head: the inserted node heads the chain.
    metaTreePtrT loose = keep(name(u"B"));
    metaTreePtrT front = name(u"A");
    ASSERT_EQ(api->insertBefore(front, loose), metaOk);
    // The release list swaps B for A, since A is now the head and releasing a detached head takes
    // its followers along.
    forget(loose);
    keep(front);
    EXPECT_EQ(text8(front, 0), "A B");
}

// The value goes ahead of children already there. Under an empty parent it becomes first and last
// child at once, which the append after it proves: AFTER must land behind 3.
TEST_F(Structure, AttachValueGoesFirst) {
    metaTreePtrT member = parse(u"NAME{EXTRA}");
    ASSERT_EQ(api->attachValue(member, string(u"v")), metaOk);
    EXPECT_EQ(text8(member), "NAME{\"v\" EXTRA}");
    metaTreePtrT empty = parse(u"EMPTY");
    ASSERT_EQ(api->attachValue(empty, integer(3)), metaOk);
    api->appendChain(empty, name(u"AFTER"));
    EXPECT_EQ(text8(empty), "EMPTY{3 AFTER}");
    expectLinksConsistent(member);
}

TEST_F(Structure, CreateNamedChildAtAPosition) {
    struct Case {
        int32_t position;
        const char* expected;
    };
    // Positions count from 0, and 2 is already the end of a two-child list. Both -1 and a number
    // past the end, such as 99, append.
    const Case cases[] = {
        {0, "P{N A B}"}, {1, "P{A N B}"}, {2, "P{A B N}"}, {-1, "P{A B N}"}, {99, "P{A B N}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        metaTreePtrT p = parse(u"P{A B}");
        metaTreePtrT n = nullptr;
        // The -1 after the name is its length and means the text runs to its terminating zero; the
        // position is the argument after it.
        ASSERT_EQ(api->createNamedChild(p, u"N", -1, c.position, &n), metaOk);
        EXPECT_EQ(parent(n), p);
        EXPECT_EQ(text8(p), c.expected);
        expectLinksConsistent(p);
    }
    metaTreePtrT value = keep(integer(1));
    metaTreePtrT n = nullptr;
    // A value node can't have children, so the call is refused and the output stays null.
    EXPECT_EQ(api->createNamedChild(value, u"N", -1, -1, &n), metaWrongKind);
    EXPECT_EQ(n, nullptr);
}

TEST_F(Structure, UnlinkCutsOneNodeOut) {
    struct Case {
        int32_t which;
        const char* left;
    };
    // Cutting the first, middle and last child touches different links: the parent's first child,
    // the two neighbours, and the parent's last child. B also shows that a cut node takes its
    // subtree with it.
    for (Case c : {Case{0, "P{B{X} C}"}, Case{1, "P{A C}"}, Case{2, "P{A B{X}}"}}) {
        SCOPED_TRACE(c.which);
        metaTreePtrT p = parse(u"P{A B{X} C}");
        metaTreePtrT cut = nullptr;
        metaTreePtrT target = child(p, c.which);
        ASSERT_EQ(api->unlinkNode(target, &cut), metaOk);
        // Once cut, the node no longer goes with p, so the test has to release it itself.
        keep(cut);
        EXPECT_EQ(cut, target);
        EXPECT_EQ(text8(p), c.left);
        EXPECT_EQ(parent(cut), nullptr);
        EXPECT_EQ(prev(cut), nullptr);
        EXPECT_EQ(next(cut), nullptr);
        expectLinksConsistent(p);
        api->appendChain(p, name(u"Z")); // the last-child link survived
        EXPECT_EQ(text8(p), std::string(c.left).insert(std::string(c.left).size() - 1, " Z"));
    }
}

TEST_F(Structure, ClearChildrenAndRelease) {
    metaTreePtrT p = parse(u"P{A{X Y} B C}");
    ASSERT_EQ(api->releaseNode(child(p, 1)), metaOk); // attached: unlinked, then freed
    EXPECT_EQ(text8(p), "P{A{X Y} C}");
    expectLinksConsistent(p);
    ASSERT_EQ(api->clearChildren(p), metaOk);
    EXPECT_EQ(text8(p), "P");
    EXPECT_EQ(first(p), nullptr);
    // An append after clearing works only if the parent's last-child link was reset too, not just
    // its first.
    api->appendChain(p, name(u"N"));
    EXPECT_EQ(text8(p), "P{N}");

    // A detached head takes its chain along (the leak checker sees the rest otherwise); a node inside
    // a detached chain goes alone.
    metaTreePtrT chain = parse(u"A{X} B C");
    ASSERT_EQ(api->releaseNode(next(chain)), metaOk);
    EXPECT_EQ(text8(chain, 0), "A{X} C");
    forget(chain);
    ASSERT_EQ(api->releaseNode(chain), metaOk);
}

TEST_F(Structure, StructuralRefusalsChangeNothing) {
    metaTreePtrT root = parse(u"ROOT{A{DEEP} B}");
    metaTreePtrT loose = parse(u"L M");
    metaTreePtrT value = keep(string(u"s"));
    metaTreePtrT x = keep(name(u"X"));
    metaTreePtrT one = keep(integer(1));
    metaTreePtrT a = child(root, 0);
    metaTreePtrT deep = first(a);
    struct Case {
        const char* what;
        metaStatusT status;
        metaStatusT expected;
    };
    // Taken before the table below, because the calls under test run while that table is being
    // initialised.
    const std::u16string before = text(root) + u"|" + text(loose, 0);
    const uint32_t stampBefore = stamp();
    // The calls run in the order listed and share the same nodes, so each relies on the earlier
    // refusals having left everything in place. The root is a detached head and would pass that
    // check; it is refused because DEEP lies below it, and linking it there would close a cycle.
    const Case cases[] = {
        {"append an attached node", api->appendChain(root, a), metaBadStructure},
        {"append a node inside a detached chain", api->appendChain(root, next(loose)), metaBadStructure},
        {"append a tree under its own descendant", api->appendChain(deep, root), metaBadStructure},
        {"append a chain under a node of its own chain", api->appendChain(next(loose), loose),
         metaBadStructure},
        {"insert a node after itself", api->insertAfter(loose, loose), metaBadStructure},
        {"insert a chain head after its follower", api->insertAfter(loose, next(loose)), metaBadStructure},
        {"insert an attached node", api->insertBefore(deep, loose), metaBadStructure},
        {"children under a value", api->appendChain(value, x), metaWrongKind},
        {"a value under a value", api->attachValue(value, one), metaWrongKind},
        {"null parent", api->appendChain(nullptr, loose), metaInvalidArgument},
        {"null sibling", api->insertAfter(loose, nullptr), metaInvalidArgument},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, c.expected) << c.what;
    // One comparison after all the calls covers every refusal, and the unchanged stamp shows that
    // none of them counted as a change.
    EXPECT_EQ(text(root) + u"|" + text(loose, 0), before);
    EXPECT_EQ(stamp(), stampBefore);
    EXPECT_EQ(parent(x), nullptr);
}

TEST_F(Structure, CopiesAreDetachedIndependentAndNewlyIdentified) {
    metaTreePtrT root = parse(u"ROOT{A{X{Y}} B \"s\"}\nNEXT");
    metaTreePtrT a = child(root, 0);
    struct Case {
        const char* what;
        // A member pointer lets one loop drive all three copy calls, which share a signature.
        metaStatusT (metaTreeApi::*op)(metaTreePtrT, metaTreePtrT*);
        metaTreePtrT source;
        const char* chain;
    };
    // The same source A shows how far each call reaches: the node alone, the node with its
    // subtree, or the node with its subtree and the siblings after it.
    const Case cases[] = {
        {"shallow", &metaTreeApi::copyShallow, a, "A"},
        {"single", &metaTreeApi::copySingle, a, "A{X{Y}}"},
        {"chain", &metaTreeApi::copyChain, a, "A{X{Y}} B \"s\""},
        {"chain of a root", &metaTreeApi::copyChain, root, "ROOT{A{X{Y}} B \"s\"} NEXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        metaTreePtrT copy = nullptr;
        ASSERT_EQ((api->*c.op)(c.source, &copy), metaOk);
        keep(copy);
        EXPECT_EQ(text8(copy, 0), c.chain);
        EXPECT_EQ(parent(copy), nullptr);
        EXPECT_EQ(prev(copy), nullptr);
        expectLinksConsistent(copy);
        uint64_t idSource = 0, idCopy = 0;
        uint32_t locSource = 0, locCopy = 0;
        api->nodeIdentity(c.source, &idSource);
        api->nodeIdentity(copy, &idCopy);
        api->nodeLocation(c.source, &locSource);
        api->nodeLocation(copy, &locCopy);
        // A copy gets an identity of its own but keeps the source's location.
        EXPECT_NE(idCopy, idSource);
        EXPECT_EQ(locCopy, locSource);
    }
    // Changing a copy leaves the original alone.
    metaTreePtrT copy = nullptr;
    api->copySingle(a, &copy);
    keep(copy);
    // The copy is A, its first child X, and X's first child Y, so the rename hits the deepest node
    // before the clearing removes it.
    api->renameNode(first(first(copy)), u"CHANGED", -1);
    api->clearChildren(copy);
    EXPECT_EQ(text8(root), "ROOT{A{X{Y}} B \"s\"}");
}

// At 200000 levels, a walk that used one stack frame per level would be likely to overflow the
// stack. The release is tested as well, when the fixture's destructor frees both trees.
TEST_F(Structure, DeepTreesAreCopiedComparedAndFreedWithoutRecursion) {
    // Built through the interface, far deeper than any text may be.
    metaTreePtrT root = parse(u"R");
    metaTreePtrT n = root;
    for (int i = 0; i < 200000; ++i) {
        metaTreePtrT c = nullptr;
        ASSERT_EQ(api->createNamedChild(n, u"D", -1, -1, &c), metaOk);
        // Stepping down to the new child makes each round add a level, not a sibling.
        n = c;
    }
    metaTreePtrT copy = nullptr;
    ASSERT_EQ(api->copySingle(root, &copy), metaOk);
    keep(copy);
    int32_t equal = 0;
    api->compareNodes(root, copy, metaCompareDeep, &equal);
    EXPECT_EQ(equal, 1);
    api->appendChain(root, string(u"y")); // one more child at the top makes them differ
    api->compareNodes(root, copy, metaCompareDeep, &equal);
    EXPECT_EQ(equal, 0);
    std::u16string t;
    EXPECT_EQ(api->writeText(copy, &t, metaTextOnlyNode, 0), metaOk);
    // A lower bound: 200001 one-letter names and 200000 pairs of braces come to 600001 characters,
    // well above 400000, so a text cut off early would fail.
    EXPECT_GT(t.size(), 200000u * 2);
}

} // namespace
