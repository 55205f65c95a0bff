// Values and kinds, searches and comparison, identities, locations, the change stamp and threads.
#include "store_fixture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Values = StoreTest;

// One tree with a node of each kind is rewritten step by step, so every text check depends on the
// steps before it. By the end the token has the empty name, the double is 7.0, the string node
// holds variant 5 and the variant node holds a string.
TEST_F(Values, KindsAndTheirSetters) {
    metaTreePtrT root = parse(u"M{NAME 2.75 \"s\" @true}");
    metaTreePtrT token = child(root, 0);
    metaTreePtrT number = child(root, 1);
    metaTreePtrT str = child(root, 2);
    metaTreePtrT var = child(root, 3);

    // An int written into a double node keeps the node and makes it an int; every number reads as a
    // double.
    uint64_t id = 0;
    // Read before the first setter, so the comparison further down shows that the change of kind
    // kept the node's identity as well as its place in the chain.
    api->nodeIdentity(number, &id);
    double d = 0;
    api->nodeNumber(number, &d);
    EXPECT_EQ(d, 2.75);
    ASSERT_EQ(api->setNodeInt(number, 7), metaOk);
    api->nodeNumber(number, &d);
    EXPECT_EQ(d, 7.0);
    EXPECT_EQ(child(root, 1), number);
    uint64_t idAfter = 0;
    api->nodeIdentity(number, &idAfter);
    EXPECT_EQ(idAfter, id);
    // The text tells the kinds apart where nodeNumber cannot: it answers 7.0 for the int 7 and for
    // the double 7.0, but they are written "7" and "7.0".
    EXPECT_EQ(text8(root), "M{NAME 7 \"s\" @true}");
    api->setNodeDouble(number, 7);
    EXPECT_EQ(text8(root), "M{NAME 7.0 \"s\" @true}");

    // Value setters turn value nodes into their kind and refuse name tokens; names stay with tokens.
    EXPECT_EQ(api->setNodeString(token, u"x", -1), metaWrongKind);
    EXPECT_EQ(api->setNodeInt(token, 1), metaWrongKind);
    // Used twice: refused by the name token here, then accepted by the string node, which turns
    // into @5.
    metaVariantS v = metaVariantS::fromInt(5);
    EXPECT_EQ(api->setNodeVariant(token, &v), metaWrongKind);
    EXPECT_EQ(api->renameNode(str, u"X", -1), metaWrongKind);
    EXPECT_EQ(api->setNodeString(var, u"now a string", -1), metaOk);
    EXPECT_EQ(api->setNodeVariant(str, &v), metaOk);
    EXPECT_EQ(api->renameNode(token, u"", 0), metaOk);
    EXPECT_EQ(text8(root), "M{'' 7.0 @5 \"now a string\"}");

    // Getters of another kind answer the default with metaWrongKind.
    const char16_t* t = nullptr;
    // Starts at -1 so that the 0 expected after the refusal must have been written by the call.
    // The text pointer must not be null either, so a caller that ignores the status still gets an
    // empty text.
    int32_t len = -1;
    EXPECT_EQ(api->nodeString(number, &t, &len), metaWrongKind);
    EXPECT_EQ(len, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(api->nodeName(str, &t, &len), metaWrongKind);
    EXPECT_EQ(api->nodeNumber(var, &d), metaWrongKind);
    // d still held 7.0 from the earlier read, so 0.0 shows that the refused call reset it.
    EXPECT_EQ(d, 0.0);
    // A bool to begin with, because an empty variant could not show whether the refused getter
    // wrote anything.
    metaVariantS got = metaVariantS::fromBool(true);
    EXPECT_EQ(api->nodeVariant(number, &got), metaWrongKind);
    EXPECT_EQ(got.kind, metaVariantKindE::empty);

    // Stored text comes out with its length, NULs included.
    const std::u16string withNul(u"a\0b", 3);
    // The length 3 carries the text past the NUL in its middle. The check builds a string from
    // pointer and length for the same reason: a comparison that stops at the first NUL would see
    // just "a".
    api->setNodeString(number, withNul.data(), 3);
    ASSERT_EQ(api->nodeString(number, &t, &len), metaOk);
    EXPECT_EQ(std::u16string(t, static_cast<size_t>(len)), withNul);
}

// One node takes all the values in turn, so each round also changes the kind left by the round
// before.
TEST_F(Values, VariantsOfEveryKind) {
    const metaVariantS values[] = {metaVariantS(), metaVariantS::fromBool(false), metaVariantS::fromInt(-3),
                                   metaVariantS::fromDouble(-0.0), metaVariantS::fromString(u"\u00e4\0z")};
    metaTreePtrT n = nullptr;
    ASSERT_EQ(api->createEmpty(&n), metaOk);
    keep(n);
    int32_t yes = 0;
    // A node fresh from createEmpty already counts as a variant, before any value is set.
    api->nodeIsVariant(n, &yes);
    EXPECT_EQ(yes, 1);
    for (const metaVariantS& v : values) {
        ASSERT_EQ(api->setNodeVariant(n, &v), metaOk);
        // Int 99 is not among the values, so a getter that left its output alone would fail in
        // each round.
        metaVariantS back = metaVariantS::fromInt(99);
        ASSERT_EQ(api->nodeVariant(n, &back), metaOk);
        EXPECT_TRUE(back == v) << static_cast<int>(v.kind);
    }
    // These two lines show how strict the == in the loop is. Doubles compare by sign of zero too,
    // although 0.0 == -0.0 holds in C++, and an int never equals a double of the same size.
    // Without that, a -0.0 coming back as 0.0 would pass unnoticed.
    EXPECT_FALSE(metaVariantS::fromDouble(0.0) == metaVariantS::fromDouble(-0.0));
    EXPECT_FALSE(metaVariantS::fromInt(1) == metaVariantS::fromDouble(1.0));
}

// The target comes first and the source second. The order of the copies matters: the fourth child
// is 4 until "text" is copied onto it, and the last copy then takes "text" from there for the
// second child.
TEST_F(Values, CopyNodeValue) {
    metaTreePtrT root = parse(u"R{A{KID} B \"text\" 4}");
    metaTreePtrT a = child(root, 0);
    ASSERT_EQ(api->copyNodeValue(a, child(root, 1)), metaOk);        // a name onto a name: children stay
    EXPECT_EQ(api->copyNodeValue(a, child(root, 2)), metaWrongKind); // a value onto a node with children
    ASSERT_EQ(api->copyNodeValue(child(root, 3), child(root, 2)), metaOk);
    ASSERT_EQ(api->copyNodeValue(child(root, 1), child(root, 3)),
              metaOk); // a childless token becomes a value
    // Also shows that the refused copy changed nothing: the first child still has the name B from
    // the first copy, and its KID.
    EXPECT_EQ(text8(root), "R{B{KID} \"text\" \"text\" \"text\"}");
}

// Outputs start with values that no refusal may leave behind, and are checked after the calls. A
// caller that ignores the status then reads null, zero or empty text instead of what the variable
// held before.
TEST_F(Values, NullHandlesAndOutPointersAreRefused) {
    metaTreePtrT n = reinterpret_cast<metaTreePtrT>(0x1); // must be overwritten with null
    int32_t i = 7;
    double d = 7;
    uint64_t id = 7;
    uint32_t u = 7;
    std::u16string s = u"old";
    // The calls are wrapped so that the loop can check the status and n after each one. Most pass
    // a null handle; the last three pass a valid node with a null output, a null text with length
    // 3, and a length of -2.
    const std::vector<std::function<metaStatusT()>> ops = {
        [&] { return api->firstChild(nullptr, &n); },
        [&] { return api->nextSibling(nullptr, &n); },
        [&] { return api->parentNode(nullptr, &n); },
        [&] { return api->unlinkNode(nullptr, &n); },
        [&] { return api->copyChain(nullptr, &n); },
        [&] { return api->findMatching(nullptr, nullptr, metaMatchProbe, &n); },
        [&] { return api->nodeIsNameToken(nullptr, &i); },
        [&] { return api->compareNodes(nullptr, nullptr, metaCompareDeep, &i); },
        [&] { return api->nodeNumber(nullptr, &d); },
        [&] { return api->nodeIdentity(nullptr, &id); },
        [&] { return api->nodeLocation(nullptr, &u); },
        [&] { return api->writeText(nullptr, &s, 1, 0); },
        [&] { return api->releaseNode(nullptr); },
        [&] { return api->setNodeInt(nullptr, 1); },
        [&] { return api->clearChildren(nullptr); },
        [&] { return api->firstChild(keep(name(u"A")), nullptr); },
        [&] { return api->createNamedNode(nullptr, 3, &n); },
        [&] { return api->createStringNode(u"x", -2, &n); },
    };
    for (size_t k = 0; k < ops.size(); ++k) {
        EXPECT_EQ(ops[k](), metaInvalidArgument) << "operation " << k;
        // The first operation has to replace the 0x1; from then on n is null and must stay so,
        // also after operations that do not touch it.
        EXPECT_EQ(n, nullptr);
    }
    EXPECT_EQ(i, 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(u, 0u);
    EXPECT_TRUE(s.empty());
    int32_t count = 5;
    // A null chain is an empty one and no error, unlike the null handles above, so the children of
    // a childless node can be counted without a check first. The 5 must be overwritten with 0.
    EXPECT_EQ(api->chainLength(nullptr, &count), metaOk);
    EXPECT_EQ(count, 0);
}

// Numbers count from 0 along the chain, beginning at the node passed in. From A, number 2 is C; 3
// runs off the end and -1 lies before the start, and both give null with metaOk, since finding
// nothing is not an error.
TEST_F(Values, FindByNumber) {
    metaTreePtrT p = parse(u"P{A B C}");
    struct Case {
        int32_t number;
        int32_t expected; // child number, -1 = none
    };
    for (Case c : {Case{0, 0}, Case{2, 2}, Case{3, -1}, Case{-1, -1}}) {
        // Not null at first, so a miss must write null rather than leave the output alone.
        metaTreePtrT found = reinterpret_cast<metaTreePtrT>(0x1);
        EXPECT_EQ(api->findByNumber(first(p), c.number, metaFindNthNode, &found), metaOk);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : child(p, c.expected)) << c.number;
    }
    metaTreePtrT found = nullptr;
    // A mode other than metaFindNthNode is refused, even though number 0 would have a match.
    EXPECT_EQ(api->findByNumber(first(p), 0, 1, &found), metaNotSupported);
    EXPECT_EQ(found, nullptr);
}

// The match is one-sided: all children of the probe must occur in the candidate, while the
// candidate may have more. For ENTRY{KEY{"b"}}, child 0 fails on KEY{"a"}, child 1 on its name,
// and child 2 matches despite its VALUE and MORE. Adding VALUE{3} to the probe rules out child 2,
// which has VALUE{2}, and leads on to child 3.
TEST_F(Values, FindMatchingLooksForTheProbesValueAndChildren) {
    metaTreePtrT list = parse(u"LIST{"
                              u"ENTRY{KEY{\"a\"} VALUE{1}} "
                              u"OTHER{KEY{\"b\"}} "
                              u"ENTRY{VALUE{2} KEY{\"b\"} MORE} "
                              u"ENTRY{KEY{\"b\"} VALUE{3}}}");
    struct Case {
        const char16_t* probe;
        int32_t expected; // child number of LIST, -1 = none
    };
    const Case cases[] = {
        {u"ENTRY{KEY{\"b\"}}", 2},          // not OTHER: the probe's name counts; order of children does not
        {u"ENTRY{KEY{\"b\"} VALUE{3}}", 3}, // every child of the probe must be there
        {u"ENTRY", 0},                      // no children: the first of that name
        {u"ENTRY{KEY{\"c\"}}", -1},
        {u"ENTRY{KEY}", -1}, // a child must be equal, not just share the name
    };
    for (const Case& c : cases) {
        metaTreePtrT probe = parse(c.probe);
        metaTreePtrT found = nullptr;
        // The probe is a tree of its own, outside the list. The search begins with the node passed
        // in, that one included, and goes on through the nodes after it.
        EXPECT_EQ(api->findMatching(probe, first(list), metaMatchProbe, &found), metaOk);
        // Compares handles, so the answer must be the list's own node and not an equal one
        // elsewhere.
        EXPECT_EQ(found, c.expected < 0 ? nullptr : child(list, c.expected)) << utf8(c.probe);
    }
    // Searching on after each hit collects every match.
    metaTreePtrT probe = parse(u"ENTRY{KEY{\"b\"}}");
    std::vector<metaTreePtrT> hits;
    for (metaTreePtrT from = first(list); from;) {
        metaTreePtrT hit = nullptr;
        api->findMatching(probe, from, metaMatchProbe, &hit);
        if (!hit) break;
        hits.push_back(hit);
        // Going on from the hit itself would find it again without end, because the start node is
        // part of the search. Here the start moves from child 0 to 3 after the hit on 2, and the
        // hit on 3 leaves no next node, which ends the loop.
        from = next(hit);
    }
    EXPECT_EQ(hits, (std::vector<metaTreePtrT>{child(list, 2), child(list, 3)}));
    metaTreePtrT found = nullptr;
    EXPECT_EQ(api->findMatching(probe, first(list), 2, &found), metaNotSupported);
}

// Each pair is parsed into two separate trees, so equality has to come from kinds, values and
// shape and not from the handles. Layout is no part of it: the first pair differs in spaces and
// line breaks alone.
TEST_F(Values, CompareNodesIsDeepAndExact) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int32_t equal;
    };
    const Case cases[] = {
        {u"A{B{C 1 2.5 \"s\" @()} D}", u"A {\n B { C 1 2.5 \"s\" @() }\n D\n}", 1},
        {u"A{B C}", u"A{C B}", 0},       // order of children
        {u"A{B}", u"A{B C}", 0},         // an extra child
        {u"A{B{C}}", u"A{B C}", 0},      // same nodes, other shape
        {u"A{B{C} D}", u"A{B{C D}}", 0}, // same nodes in the same order, other shape
        {u"A{2}", u"A{2.0}", 0},         // an int is not a double
        {u"A{0.0}", u"A{-0.0}", 0},      // doubles by their bits
        {u"A{+nan}", u"A{+nan}", 1},     // ... so a NaN equals itself
        {u"A{\"x\"}", u"A{x}", 0},       // a string is not a name
        {u"A{@1}", u"A{1}", 0},          // a variant is not a number
        {u"A B", u"A C", 1},             // only the subtrees count, not what follows
    };
    for (const Case& c : cases) {
        // Neither of the two answers, so the call must write one.
        int32_t equal = -1;
        EXPECT_EQ(api->compareNodes(parse(c.a), parse(c.b), metaCompareDeep, &equal), metaOk);
        EXPECT_EQ(equal, c.equal) << utf8(c.a) << " vs " << utf8(c.b);
    }
    int32_t equal = -1;
    metaTreePtrT a = parse(u"A");
    // Refused without metaCompareDeep even for a node and itself, and the output says "not equal"
    // rather than keeping the -1.
    EXPECT_EQ(api->compareNodes(a, a, 0, &equal), metaNotSupported);
    EXPECT_EQ(equal, 0);
}

// A node's line is the one where its own text starts, counted from 1, and 0 stands for none.
TEST_F(Values, LocationsAreLinesOfTheParsedText) {
    metaTreePtrT root = parse(u"ROOT {\n  A \"two\nlines\" B\n\n  C { D }\n}\nNEXT");
    struct Case {
        metaTreePtrT node;
        uint32_t line;
    };
    metaTreePtrT c = child(root, 3);
    // Copies keep the source's lines; a tree built in one call has none.
    metaTreePtrT copy = nullptr;
    api->copySingle(c, &copy);
    keep(copy);
    // The first field is the depth: 0 for B and 1 for the integer, which therefore becomes B's
    // child. The last cases read both through tree and first(tree).
    const metaTreeNodeDescS built[] = {{0, metaNodeKindE::name, u"B", 0, 0.0},
                                       {1, metaNodeKindE::integer, {}, 1, 0.0}};
    metaTreePtrT tree = nullptr;
    api->createTree(built, 2, &tree);
    keep(tree);
    for (Case k : {Case{root, 1}, Case{child(root, 0), 2}, Case{child(root, 1), 2}, Case{child(root, 2), 3},
                   Case{c, 5}, Case{first(c), 5}, Case{next(root), 7}, Case{keep(name(u"NEW")), 0},
                   Case{copy, 5}, Case{first(copy), 5}, Case{tree, 0}, Case{first(tree), 0}}) {
        // 99 is no line of this text, so a line of 0 must really have been written.
        uint32_t line = 99;
        api->nodeLocation(k.node, &line);
        EXPECT_EQ(line, k.line) << text8(k.node);
    }
}

// All nodes are recorded while they are alive, from three ways of making them, and then checked
// together, since a clash between two of the ways would not show in separate lists.
TEST_F(Values, IdentitiesAndSerialsAreUniqueAcross101000Nodes) {
    // Half parsed, half made from four threads at once, and some built in one call.
    std::u16string doc = u"ROOT{";
    for (int i = 0; i < 50000; ++i)
        doc += u"N ";
    doc += u"}";
    metaTreePtrT root = parse(doc);
    std::vector<uint64_t> ids;
    std::vector<uint32_t> serials;
    // Called on the main thread alone, also for the nodes the other threads made, so the two
    // vectors need no lock.
    auto record = [&](metaTreePtrT n) {
        uint64_t id = 0;
        int32_t serial = 0;
        api->nodeIdentity(n, &id);
        api->nodeSerial(n, &serial);
        ids.push_back(id);
        serials.push_back(static_cast<uint32_t>(serial));
    };
    for (metaTreePtrT n = first(root); n; n = next(n))
        record(n);
    // And a thousand built in one call.
    const std::vector<metaTreeNodeDescS> built(1000,
                                               metaTreeNodeDescS{0, metaNodeKindE::integer, {}, 1, 0.0});
    metaTreePtrT tree = nullptr;
    ASSERT_EQ(api->createTree(built.data(), 1000, &tree), metaOk);
    keep(tree);
    for (metaTreePtrT n = tree; n; n = next(n))
        record(n);

    // Sized before the threads start and not resized later: each thread holds a reference to its
    // own element and appends to that one.
    std::vector<std::vector<metaTreePtrT>> made(4);
    std::vector<std::thread> threads;
    for (auto& list : made)
        threads.emplace_back([&] {
            for (int i = 0; i < 12500; ++i) {
                metaTreePtrT n = nullptr;
                api->createIntNode(i, &n);
                list.push_back(n);
            }
        });
    // The lists may be read only after the join; until then the threads are still appending to
    // them.
    for (auto& t : threads)
        t.join();
    for (auto& list : made)
        for (metaTreePtrT n : list) {
            // Recorded before the release, after which the handle can no longer be asked.
            record(n);
            api->releaseNode(n);
        }
    // 50000 parsed children, 1000 from createTree and 4 * 12500 from the threads; ROOT itself is
    // not recorded. Without this check, a failed parse or a short chain would leave fewer nodes to
    // compare and still pass.
    ASSERT_EQ(ids.size(), 101000u);
    // 0 is what nodeIdentity answers for a null handle, so no real node may have it.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    // Sorting puts equal values next to each other, so a search for equal neighbours finds any
    // duplicate without comparing all pairs.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(std::adjacent_find(serials.begin(), serials.end()), serials.end());
}

using Stamp = StoreTest;

TEST_F(Stamp, EveryChangeMovesItAndNoReadDoes) {
    metaTreePtrT root = parse(u"ROOT{A{X} B 1 \"s\" @2}");
    metaTreePtrT a = child(root, 0);
    metaTreePtrT b = child(root, 1);
    metaTreePtrT num = child(root, 2);
    metaTreePtrT str = child(root, 3);
    metaTreePtrT var = child(root, 4);
    metaTreePtrT out = nullptr;
    metaVariantS v = metaVariantS::fromString(u"v");
    // These run in order on one tree, and some need what earlier ones left. clearChildren has
    // something to remove because b was given children above it; unlinkNode puts X into out,
    // linkAfter places that X behind b, and releaseNode then releases it as next(b). Moving an
    // entry can turn a later one into a refused call.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"renameNode", [&] { api->renameNode(b, u"C", -1); }},
        {"setNodeString", [&] { api->setNodeString(str, u"t", -1); }},
        {"setNodeInt", [&] { api->setNodeInt(num, 2); }},
        {"setNodeDouble", [&] { api->setNodeDouble(num, 2.5); }},
        {"setNodeVariant", [&] { api->setNodeVariant(var, &v); }},
        {"copyNodeValue", [&] { api->copyNodeValue(str, num); }},
        {"createNamedChild", [&] { api->createNamedChild(b, u"K", -1, 0, &out); }},
        {"appendChain", [&] { api->appendChain(b, name(u"L")); }},
        {"insertAfter", [&] { api->insertAfter(name(u"M"), b); }},
        {"insertBefore", [&] { api->insertBefore(name(u"N"), b); }},
        {"attachValue", [&] { api->attachValue(b, integer(0)); }},
        {"unlinkNode", [&] { api->unlinkNode(first(a), &out); }},
        {"linkAfter", [&] { api->linkAfter(out, b); }},
        {"clearChildren", [&] { api->clearChildren(b); }},
        {"releaseNode", [&] { api->releaseNode(next(b)); }},
        {"parseText", [&] { parse(u"P"); }},
        {"createEmpty",
         [&] {
             api->createEmpty(&out);
             keep(out);
         }},
        {"copySingle",
         [&] {
             api->copySingle(a, &out);
             keep(out);
         }},
    };
    for (const auto& [what, change] : changes) {
        uint32_t before = stamp();
        change();
        EXPECT_NE(stamp(), before) << what;
    }

    std::u16string t;
    const char16_t* p = nullptr;
    int32_t i = 0;
    double d = 0;
    uint64_t id = 0;
    uint32_t u = 0;
    // The last group holds calls that must be refused: an int for a name token, a node that
    // already sits in root's chain, and text with an unmatched brace. A refusal must leave the
    // stamp alone just as a read does.
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"navigation", [&] { first(root), next(a), prev(b), parent(a), api->chainLength(a, &i); }},
        {"values", [&] { api->nodeName(a, &p, &i), api->nodeString(str, &p, &i), api->nodeNumber(num, &d); }},
        {"kinds", [&] { api->nodeIsNameToken(a, &i), api->nodeIsString(a, &i), api->nodeIsNumber(a, &i); }},
        {"variant", [&] { api->nodeIsVariant(var, &i), api->nodeVariant(var, &v); }},
        {"identity", [&] { api->nodeIdentity(a, &id), api->nodeSerial(a, &i), api->nodeLocation(a, &u); }},
        {"search", [&] { api->findByNumber(a, 1, metaFindNthNode, &out), api->findMatching(a, a, 1, &out); }},
        {"compare", [&] { api->compareNodes(a, b, metaCompareDeep, &i); }},
        {"text",
         [&] { api->writeText(root, &t, 0, 1), api->valueText(a, &t, 1, 0), api->appendOwnText(a, &t); }},
        {"refusals",
         [&] { api->setNodeInt(a, 1), api->appendChain(root, a), api->parseText(u"{", -1, &out); }},
    };
    for (const auto& [what, read] : reads) {
        // Taken anew for each group, so a group that moves the stamp is reported by its own name
        // and does not fail the ones after it.
        uint32_t before = stamp();
        read();
        EXPECT_EQ(stamp(), before) << what;
    }
}

// A node's count of child changes moves with every change of its own chain of children and with
// nothing else: child walks rely on both halves.
TEST_F(Stamp, ChildChangesCountOnlyTheNodesOwnChain) {
    metaTreePtrT root = parse(u"ROOT{A{X Y} B{Z} 1 \"s\"}");
    metaTreePtrT a = first(root);
    metaTreePtrT b = next(a), num = next(b);
    metaTreePtrT str = next(num);
    metaTreePtrT detached = parse(u"D{E}");
    metaTreePtrT out = nullptr;
    // Checks the status on each use, so a failed call cannot pass for a count that stayed at 0.
    auto count = [&](metaTreePtrT n) {
        uint32_t c = 0;
        EXPECT_EQ(api->childChanges(n, &c), metaOk);
        return c;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool movesA;
    };
    // movesA tells which half of the rule a case checks. The cases that must not move a's count
    // cover its sibling b, a grandchild of root, values, detached nodes, and copying a itself.
    const std::vector<Case> cases = {
        {"createNamedChild", [&] { api->createNamedChild(a, u"K", -1, 1, &out); }, true},
        {"appendChain", [&] { api->appendChain(a, name(u"L")); }, true},
        {"insertAfter", [&] { api->insertAfter(name(u"M"), first(a)); }, true},
        {"insertBefore", [&] { api->insertBefore(name(u"N"), first(a)); }, true},
        {"attachValue", [&] { api->attachValue(a, integer(0)); }, true},
        {"unlinkNode", [&] { api->unlinkNode(first(a), &out), keep(out); }, true},
        {"releaseNode of a child", [&] { api->releaseNode(first(a)); }, true},
        {"clearChildren", [&] { api->clearChildren(a); }, true},
        {"a child of another node", [&] { api->appendChain(b, name(u"O")); }, false},
        {"a grandchild", [&] { api->appendChain(first(b), name(u"P")); }, false},
        {"values",
         [&] { api->renameNode(b, u"C", -1), api->setNodeInt(num, 2), api->setNodeString(str, u"t", -1); },
         false},
        {"detached nodes",
         [&] { api->appendChain(detached, name(u"Q")), keep(name(u"R")), api->releaseNode(integer(3)); },
         false},
        {"copies and text", [&] { api->copySingle(a, &out), keep(out), parse(u"S{T}"); }, false},
    };
    for (const auto& c : cases) {
        // Cases such as insertAfter(first(a)) need a child to work on, so this keeps them
        // independent of their order in the list. It comes before the count is read, because the
        // refill moves the count as well.
        if (c.movesA && !first(a)) api->appendChain(a, name(u"F"));
        const uint32_t before = count(a);
        c.change();
        // One comparison for both halves: a count that stays when it should move fails just like
        // one that moves when it should stay.
        EXPECT_EQ(count(a) != before, c.movesA) << c.what;
    }
    uint32_t none = 7;
    EXPECT_EQ(api->childChanges(nullptr, &none), metaInvalidArgument);
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(api->childChanges(a, nullptr), metaInvalidArgument);
}

TEST_F(Stamp, ThreadsReadTogetherAndNoChangeIsLost) {
    std::u16string doc = u"ROOT{";
    for (int i = 0; i < 2000; ++i)
        doc += u"M{V{1.5} S{\"x\"}} ";
    doc += u"}";
    metaTreePtrT root = parse(doc);
    const std::u16string expected = text(root);

    // Readers only: every thread sees the same tree and the stamp stays put.
    const uint32_t before = stamp();
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t)
        readers.emplace_back([&] {
            for (int round = 0; round < 3; ++round) {
                std::u16string mine;
                api->writeText(root, &mine, 1, 0);
                int32_t n = 0;
                api->chainLength(first(root), &n);
                if (mine != expected || n != 2000) ++mismatches;
            }
        });
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(stamp(), before);

    // Writers on their own members while a reader walks the whole tree: each change moves the stamp
    // exactly once, none is lost.
    constexpr int kWriters = 4, kChanges = 2000;
    // Ends the reader's loop. It has to be set after the writers are joined, so that the reader
    // overlaps them to the end, and before the reader is joined, which would otherwise wait
    // forever.
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            std::u16string t;
            // The result is not compared, because the numbers change during the walk; what counts
            // is that reading and writing can overlap.
            api->writeText(root, &t, 1, 0);
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            metaTreePtrT member = child(root, w);
            // From M to V to its 1.5. The handle can be looked up once and used for all rounds,
            // since setting an int keeps the node.
            metaTreePtrT value = first(first(member));
            for (int k = 0; k < kChanges; ++k) {
                api->setNodeInt(value, k);
                metaTreePtrT scratch = nullptr; // made without the lock, released with it
                api->createIntNode(k, &scratch);
                api->releaseNode(scratch);
            }
        });
    for (auto& t : writers)
        t.join();
    done = true;
    reader.join();
    // Each round makes three changes: set, create and release. That is 3 * 4 * 2000 = 24000. k
    // differs from round to round, so no set repeats the value already there. The unsigned
    // subtraction stays right even if the stamp wraps around in between.
    EXPECT_EQ(stamp() - before, static_cast<uint32_t>(3 * kWriters * kChanges));
    // The last round of the fourth writer has k = 1999, so that is what must remain.
    EXPECT_EQ(text8(first(first(child(root, 3)))), std::to_string(kChanges - 1));
}

} // namespace
