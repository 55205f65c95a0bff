// List and key containers: indexed and tagged access through the element cache, its cost in store
// calls, its validity per thread and change stamp, the matchers, and the string lists.
#include "tests/plugin/TviaMetaApi/metaread/counting_store.h"
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "plugin/TviaMetaApi/metaread/metacontainers.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using wq5test::MetaStoreTest;
using Containers = MetaStoreTest;

// Renders every node of a paged list with the fixture's Text, in list order, so that a collected
// result can be compared with a plain vector of strings. An empty list gives an empty vector.
std::vector<std::string> Names(MetaStoreTest& t, const pageMemC<metaTreePtrT>& nodes) {
    std::vector<std::string> out;
    for (int64_t i = 0; i < nodes.count(); ++i)
        out.push_back(t.Text(nodes.at(i)));
    return out;
}

// Indices count from 0 among the children that carry the asked tag, or among all children when no
// tag is given. The list here is 0 NAME, 1 MEMBER{1}, 2 MAT, 3 MEMBER{2}, 4 MEMBER{3}.
TEST_F(Containers, IndexedAndTaggedAccess) {
    metaObjListContainerC list(Parse("ASM{NAME{\"a\"} MEMBER{1} MAT MEMBER{2} MEMBER{3}}"), 1);
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.count("MEMBER"), 3);
    // MEMBER number 1 is child number 3 of the whole list, because NAME and MAT are skipped in the
    // tagged count.
    EXPECT_EQ(Text(list.at(1, "MEMBER")), "MEMBER{2}");
    EXPECT_EQ(Text(list.first("MEMBER")), "MEMBER{1}");
    EXPECT_EQ(Text(list.last("MEMBER")), "MEMBER{3}");
    // Three MEMBERs give the valid indices 0 to 2. One past the end answers null and adds nothing,
    // unlike getOrCreateAt.
    EXPECT_EQ(list.at(3, "MEMBER"), nullptr);
    // A container asked with another tag (or none) starts its cache again.
    EXPECT_EQ(Text(list.at(1)), "MEMBER{1}");
    EXPECT_EQ(Text(list.last()), "MEMBER{3}");
    EXPECT_EQ(list.at(5), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);

    // Child 3 is MEMBER{2}, which has one MEMBER before it, so its tagged index is 1 while its
    // index among all children is 3.
    EXPECT_EQ(list.indexOfElement("MEMBER", list.at(3)), 1);
    EXPECT_EQ(list.indexOfElement("MEMBER", list.at(2)), -1); // a child, but not a MEMBER
    EXPECT_EQ(list.indexOfChild(list.at(2)), 2);
    EXPECT_EQ(list.indexOfChild(nullptr), -1);

    pageMemC<metaTreePtrT> members;
    EXPECT_EQ(list.collect("MEMBER", members), 3);
    EXPECT_EQ(Names(*this, members), (std::vector<std::string>{"MEMBER{1}", "MEMBER{2}", "MEMBER{3}"}));

    // Starting at -1, a value neither outcome uses, proves that the failing call itself wrote the
    // 0.
    int32_t ok = -1;
    EXPECT_EQ(list.getNodeAt(9, ok), nullptr);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(list.nameAt(2, ok), mzComStringC("MAT"));
    EXPECT_EQ(ok, 1);
    // Renaming works on the child's position, and an index past the end (7 of 5 children) only
    // reports through ok.
    list.setNameAt(2, mzComStringC("MATRIX"), ok);
    EXPECT_EQ(ok, 1);
    list.setNameAt(7, mzComStringC("X"), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Text(list.at(2)), "MATRIX");
}

TEST_F(Containers, EmptyListsAndGrowth) {
    metaObjListContainerC list(Parse("L"), 1);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.last(), nullptr);
    EXPECT_EQ(list.at(list.count()), nullptr);
    // The child is added through a separate view that does not own the node, so the container is
    // not told of it. Only the store's change stamp can tell it that its cached count of 0 is out
    // of date.
    metaObjectC(list.getNode(), 0).addChild("A", nullptr, 0);
    EXPECT_EQ(list.count(), 1); // the stamp moved: the next call sees the new child

    metaObjListContainerC line(Parse("LINE{POINT{1} X}"), 1);
    // One POINT exists and index 2 is asked for, so two more are appended behind X. The elements
    // of a tag need not stand next to each other.
    metaTreePtrT third = line.getOrCreateAt("POINT", 2);
    EXPECT_EQ(line.count("POINT"), 3);
    EXPECT_EQ(third, line.at(2, "POINT"));
    EXPECT_EQ(Text(line.getNode()), "LINE{POINT{1} X POINT POINT}");
    // Three POINTs already satisfy a count of 2, so this neither adds nor removes any. The next
    // call finds no CTRL and appends two.
    line.ensureCount("POINT", 2);
    line.ensureCount("CTRL", 2);
    EXPECT_EQ(Text(line.getNode()), "LINE{POINT{1} X POINT POINT CTRL CTRL}");

    // Indices and counts beyond the bound make nothing and change nothing.
    const uint32_t stamp = Stamp();
    for (int32_t i : {INT32_MAX, INT32_MAX - 1, kMetaListMaxElements}) {
        EXPECT_EQ(line.getOrCreateAt("POINT", i), nullptr) << i;
        EXPECT_EQ(line.getOrCreateAt(mzComStringC("POINT"), i), nullptr) << i;
        // A count is one more than its highest index, so index kMetaListMaxElements becomes a
        // count one above the bound. INT32_MAX is passed as it is, since adding 1 would overflow a
        // signed int.
        line.ensureCount("POINT", i + (i == INT32_MAX ? 0 : 1));
        line.ensureCount(mzComStringC("CTRL"), i + (i == INT32_MAX ? 0 : 1));
    }
    // An equal stamp shows that the refused calls left the whole store alone, not just the printed
    // list.
    EXPECT_EQ(Stamp(), stamp);

    // A container without a node answers like an empty list, and getOrCreateAt has nothing to
    // append to, so it gives null.
    metaObjListContainerC none;
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.at(0), nullptr);
    EXPECT_EQ(none.getOrCreateAt("A", 0), nullptr);
    EXPECT_EQ(none.indexOfChild(nullptr), -1);
}

TEST_F(Containers, InsertClearAndMatching) {
    metaObjListContainerC list(Parse("L{B}"), 1);
    metaObjectC a(Parse("A"), 1);
    metaObjectC c(Parse("C"), 1);
    // The first argument names the node to insert before, the second the node to insert after.
    // With both null the node goes to the end. The same C goes in twice and stays with its own
    // view, so what enters the list is a copy.
    list.insert(list.at(0), nullptr, a.getNode(), 1);
    list.insert(nullptr, list.at(1), c.getNode(), 1);
    list.insert(nullptr, nullptr, c.getNode(), 1);
    EXPECT_EQ(Text(list.getNode()), "L{A B C C}");

    metaObjListContainerC settings(Parse("S{E{K{1} V{\"x\"}} E{K{2} V{\"y\"}} E{K{1} V{\"z\"}}}"), 1);
    // The probe names only what must agree: K{1} matches the first and third E whatever their V
    // holds, and K{3} further down matches none.
    metaObjectC probe(Parse("E{K{1}}"), 1);
    EXPECT_EQ(Text(settings.findElementMatching(probe)), "E{K{1} V{\"x\"}}");
    pageMemC<metaTreePtrT> hits;
    EXPECT_EQ(settings.collectElementsMatching(probe, hits), 2);
    EXPECT_EQ(Text(hits.at(1)), "E{K{1} V{\"z\"}}");
    metaObjectC miss(Parse("E{K{3}}"), 1);
    EXPECT_EQ(settings.findElementMatching(miss), nullptr);

    list.clear();
    EXPECT_EQ(list.count(), 0);
}

// The return value is the number of children removed: A{1}, A{2} and A{3} give 3. B and C keep
// their order, and a second removal finds nothing and returns 0.
TEST_F(Containers, KeyContainersRemoveEveryChildOfAKey) {
    metaObjKeyContainerC keys(Parse("K{A{1} B A{2} C A{3}}"), 1);
    EXPECT_EQ(keys.remove("A"), 3);
    EXPECT_EQ(Text(keys.getNode()), "K{B C}");
    EXPECT_EQ(keys.remove("A"), 0);
    EXPECT_EQ(keys.count("B"), 1);
}

TEST_F(Containers, Matchers) {
    metaObjectC list(Parse("L{A{1} B A{2} \"A\" P{A{3}} A{4}}"), 1);
    metaTreePtrT first = Child(list.getNode(), 0);
    // The number counts from 0 from the start node on, so 1 means the second A, which is A{2}.
    metaNodeCompareKeyNrC second("A", 1);
    EXPECT_EQ(Text(metaFindMatching(first, second)), "A{2}");
    metaNodeCompareKeyNrC third("A", 2);
    EXPECT_EQ(Text(metaFindMatching(first, third)), "A{4}"); // the string "A" is no key
    // Same key and number as before, but descending: the order is now A{1}, A{2}, A{3}, A{4}, so
    // number 2 falls on the A inside P.
    metaNodeCompareKeyNrC deep("A", 2);
    EXPECT_EQ(Text(metaFindMatching(first, deep, 1)), "A{3}"); // into P before going on
    metaNodeCompareKeyC key(mzComStringC("A"));
    // Three A nodes stand on the list's own level. Descending adds the one inside P, which makes
    // 4.
    EXPECT_EQ(metaCountMatching(first, key), 3);
    EXPECT_EQ(metaCountMatching(first, key, 1), 4);
    metaTreePtrT b = Child(list.getNode(), 1);
    EXPECT_EQ(Text(metaFindMatchingAfter(b, key)), "A{2}");
    EXPECT_EQ(Text(metaFindMatchingBefore(b, key)), "A{1}");
}

TEST_F(Containers, StringLists) {
    metaObjListStrContainerC list(Parse("L"), 1);
    list.append(mzComStringC("one")).append(mzComStringC("two"));
    EXPECT_EQ(list.indexOf(mzComStringC("two")), 1);
    EXPECT_EQ(list.indexOf(mzComStringC("TWO")), -1);
    // Growing to 4 fills up with "x" behind "one" and "two". Growing to 2 afterwards changes
    // nothing, because growTo does not shorten a list.
    list.growTo(4, mzComStringC("x"));
    list.growTo(2, mzComStringC("y"));
    pageMemC<mzComStringC> all;
    // The old entry shows that getAll replaces the target's content. If it appended, the count
    // below would be 5 instead of 4.
    all.push(mzComStringC("stale"));
    list.getAll(all);
    ASSERT_EQ(all.count(), 4);
    EXPECT_EQ(all.at(3), mzComStringC("x"));
    int32_t ok = 0;
    list.setStringAt(0, mzComStringC("uno"), ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(list.getAt(0, ok), mzComStringC("uno"));
    // Index 4 is past the last entry. The answer is an empty string, so only ok tells it from an
    // entry that is really empty.
    EXPECT_EQ(list.getAt(4, ok), mzComStringC(""));
    EXPECT_EQ(ok, 0);
    pageMemC<mzComStringC> replacement;
    // The quote inside the string must come out escaped in the written text, or the text would end
    // the string early when parsed.
    replacement.push(mzComStringC("a\"b"));
    list.setAll(replacement);
    EXPECT_EQ(Text(list.getNode()), "L{\"a\\\"b\"}");
}

TEST_F(Containers, PagedStringListsReleaseEveryHandle) {
    // Declared before the list so that it is destroyed after it and the string service outlives
    // every string used here.
    wq5test::InstalledCore core; // strings of the core module's service, which counts them
    metaObjListStrContainerC list(Parse("L"), 1);
    for (int i = 0; i < 9; ++i)
        list.append(mzComStringC(std::to_string(i).c_str()));
    // Taken after the appends, so only the handles made by getAll, the copies and the clear are
    // measured.
    const size_t before = core.control()->liveTexts();
    {
        // The block ends the life of both paged lists before the count is compared. Copy
        // construction, assignment over a filled list and clear are the steps where a handle could
        // be kept or released twice.
        pageMemC<mzComStringC> all;
        list.getAll(all);
        pageMemC<mzComStringC> copy(all);
        copy = all;
        EXPECT_EQ(copy.at(8), mzComStringC("8"));
        all.clear();
    }
    EXPECT_EQ(core.control()->liveTexts(), before);
}

// Walking from the first child for each index would cost 1 + 2 + ... + 1000 = 500500 steps. With
// the cache each at(i) goes on from the last element it knows: one firstChild and 999 nextSibling
// calls.
TEST_F(Containers, ALoopOverAtCostsOneSiblingStepPerElement) {
    wq5test::CountingStore counting(api);
    mz_testing::SetMetaTreeApi(&counting);
    std::string text = "L{";
    for (int i = 0; i < 1000; ++i)
        text += "E ";
    metaObjListContainerC list(Parse(text + "}"), 1);
    // Parsing and building the container went through the counter too, so the counts are cleared
    // just before the measured loop.
    counting.reset();
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(list.at(i), nullptr);
    EXPECT_EQ(counting.calls("firstChild") + counting.calls("nextSibling"), 1000);
    counting.reset();
    EXPECT_EQ(list.count(), 1000); // one step to see the end
    EXPECT_LE(counting.total(), 4);
    counting.reset();
    EXPECT_EQ(list.count(), 1000); // complete and valid: the stamp alone
    EXPECT_LE(counting.total(), 3);
    mz_testing::SetMetaTreeApi(api);
}

TEST_F(Containers, TheCacheBelongsToOneThreadAndSurvivesSharing) {
    wq5test::CountingStore counting(api);
    mz_testing::SetMetaTreeApi(&counting);
    std::string text = "L{";
    for (int i = 0; i < 200; ++i)
        text += "E{" + std::to_string(i) + "} ";
    metaObjListContainerC list(Parse(text + "}"), 1);
    // Fills the cache on this thread, so that the calls counted next come from the other thread
    // alone.
    EXPECT_EQ(list.count(), 200);
    counting.reset();
    std::thread([&] { EXPECT_EQ(list.count(), 200); }).join();
    // A list of 200 elements needs 199 steps from the first to the last. A cache shared between
    // threads would show almost none.
    EXPECT_GE(counting.calls("nextSibling"), 199); // the other thread rebuilt it

    // Several threads on one container object: the lock keeps every answer right.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread starts at its own offset and steps by 7, so the threads keep asking the
            // one container for different indices at the same time.
            for (int round = 0; round < 20; ++round)
                for (int i = t; i < 200; i += 7) {
                    metaTreePtrT e = list.at(i);
                    metaTreePtrT v = nullptr;
                    // Element i holds the number i, and -1 is no index, so a null element or value
                    // counts as wrong as well as a mixed-up one.
                    double d = -1;
                    if (e) counting.firstChild(e, &v);
                    if (v) counting.nodeNumber(v, &d);
                    if (d != i) ++wrong;
                }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    mz_testing::SetMetaTreeApi(api);
}

TEST_F(Containers, CopiesStartWithAnEmptyCache) {
    metaObjListContainerC list(Parse("L{A B}"), 1);
    EXPECT_EQ(list.count(), 2);
    // Had the copy taken over the cache, its entries would name nodes of the original list. The
    // child added below reaches only the copy, and the original still counts 2.
    metaObjListContainerC copy(list); // an owned copy of the list
    metaObjectC(copy.getNode(), 0).addChild("C", nullptr, 0);
    EXPECT_EQ(copy.count(), 3);
    EXPECT_EQ(list.count(), 2);
    metaObjListContainerC sharing(list.getNode(), 0);
    sharing = copy;
    EXPECT_EQ(sharing.count(), 3);
}

} // namespace
