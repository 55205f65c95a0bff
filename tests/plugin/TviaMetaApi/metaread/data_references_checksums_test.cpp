// Binary data held as text, references across writing and reading, and checksums over subtrees.
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "plugin/TviaMetaApi/metaread/metaref.h"
#include "tests/plugin/TviaMetaApi/metaread/allocations.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

namespace {

using wq5test::MetaStoreTest;
using BinaryData = MetaStoreTest;
using References = MetaStoreTest;
using Checksums = MetaStoreTest;

std::string DataOf(metaObjBinDataC& data) {
    // getDataText asks for a status, but the callers here compare only the text.
    int32_t ok = 0;
    return data.getDataText(ok).toUtf8();
}

// The text is base64 without padding, 6 bits per character. The byte 0xff gives 111111 and 11
// filled up to 110000, which is "/w". The length rounds up: 5 bytes give (40 + 5) / 6 = 7
// characters.
TEST_F(BinaryData, EncodingLengthsAndGoldenTexts) {
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},        {"\xff", "/w"},      {std::string("\x00\x01", 2), "AAE"},
        {"Man", "TWFu"}, {"\xfb\xff", "+/8"}, {"Many!", "TWFueSE"},
    };
    for (const auto& c : cases) {
        metaObjBinDataC data(Parse("BIN{OLD{1}}"), 1);
        data.setData(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), 0);
        EXPECT_EQ(data.getSize(), static_cast<int32_t>(c.bytes.size()));
        // setData replaces all earlier children, so OLD is gone.
        EXPECT_EQ(data.findChild("OLD"), nullptr);
        // Must come before DataOf, which adds a DATA member where there is none and would make
        // this 1 for empty data too.
        EXPECT_EQ(data.hasChild("DATA"), c.bytes.empty() ? 0 : 1);
        EXPECT_EQ(DataOf(data), c.text); // (creates an empty DATA member when there is none)
        EXPECT_EQ(std::string(c.text).size(), (8 * c.bytes.size() + 5) / 6);
        char buffer[8] = {};
        // The 8 bytes of the buffer exceed the longest case, so the -1 for empty data does not
        // come from a lack of room.
        const int32_t got = data.getData(buffer, 8);
        if (c.bytes.empty()) {
            EXPECT_EQ(got, -1);
        } else {
            EXPECT_EQ(got, static_cast<int32_t>(c.bytes.size()));
            EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), c.bytes);
        }
    }
    metaObjBinDataC three(Parse("BIN"), 1);
    // The third argument is stored as CODE next to the size and the text.
    three.setData("abc", 3, 7);
    EXPECT_EQ(Text(three.getNode()), "BIN{CODE{7} SIZE{3} DATA{\"YWJj\"}}");
}

TEST_F(BinaryData, ReadingChecksCapacityAndNeverLeavesTheText) {
    metaObjBinDataC data(Parse("BIN"), 1);
    data.setData("abcd", 4, 0);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // Four bytes do not fit into a capacity of 3. The call refuses before it writes, so the buffer
    // keeps its x.
    EXPECT_EQ(data.getData(buffer, 3), -1);
    EXPECT_EQ(buffer[0], 'x');

    // Foreign characters end the decoding; a short text gives fewer bytes than SIZE.
    struct Case {
        const char* data;
        int32_t bytes;
    } cases[] = {
        {"YWJjZA", 4}, {"YW\\u00e9JjZA", 1}, {"YWJj ZA", 3}, {"YWJ\\u0000jZA", 2}, {"YWJj=", 3}, {"", 0},
        {"Y", 0},      {"\\ud800YWJjZA", 0},
    };
    // Whole bytes decoded before the first foreign character count. "YWJ" holds 18 bits and gives
    // 2 bytes, "YW" 12 bits and 1 byte, and "Y" alone only 6 bits and none. A padding sign ends
    // the decoding like any other foreign character.
    for (const auto& c : cases) {
        metaObjBinDataC bad(Parse(std::string("BIN{SIZE{4} DATA{\"") + c.data + "\"}}"), 1);
        // Larger than every SIZE and text here, so capacity plays no part in the results.
        char out[16] = {};
        EXPECT_EQ(bad.getData(out, 16), c.bytes) << c.data;
        mzComStringC text;
        EXPECT_EQ(bad.getDataAsString(text), c.bytes) << c.data;
    }
    // A number in place of the text decodes to no bytes and is not an error.
    metaObjBinDataC number(Parse("BIN{SIZE{4} DATA{17}}"), 1);
    char out[4];
    EXPECT_EQ(number.getData(out, 4), 0);
    // A negative SIZE without DATA reads as an empty string through getDataAsString, but getData
    // reports -1 for it.
    metaObjBinDataC none(Parse("BIN{SIZE{-3}}"), 1);
    mzComStringC text;
    EXPECT_EQ(none.getDataAsString(text), 0);
    EXPECT_EQ(none.getData(out, 4), -1);
}

TEST_F(BinaryData, FilesRoundTripAndFailuresChangeNothing) {
    wq5test::TempDir dir;
    std::string bytes(1 << 20, '\0');
    // The fixed seed gives the same 1048576 bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& b : bytes)
        b = static_cast<char>(random());
    const auto source = dir.write("in/source.bin", bytes);
    metaObjBinDataC data(Parse("BIN"), 1);
    EXPECT_EQ(data.loadFile(mzComStringC(source.string().c_str())), 1);
    EXPECT_EQ(data.getSize(), 1 << 20);
    const auto target = dir.path() / "out.bin";
    EXPECT_EQ(data.saveFile(mzComStringC(target.string().c_str())), 1);
    EXPECT_EQ(wq5test::ReadFileBytes(target), bytes);
    mzComStringC asText;
    EXPECT_EQ(data.getDataAsString(asText), 1 << 20);

    // Printed before the failing loads. A missing file and a folder must both leave code, size and
    // data as they were.
    const std::string before = Text(data.getNode());
    EXPECT_EQ(data.loadFile(mzComStringC((dir.path() / "missing.bin").string().c_str())), 0);
    EXPECT_EQ(data.loadFile(mzComStringC(dir.path().string().c_str())), 0); // a folder
    EXPECT_EQ(Text(data.getNode()), before);
    const auto empty = dir.write("empty.bin", "");
    // Loading an empty file succeeds and drops the old DATA, which leaves only CODE and SIZE at 0.
    EXPECT_EQ(data.loadFile(mzComStringC(empty.string().c_str())), 1);
    EXPECT_EQ(Text(data.getNode()), "BIN{CODE{0} SIZE{0}}");

    const auto noFile = dir.path() / "never.bin";
    // Saving data of size 0 is refused and creates no file.
    EXPECT_EQ(data.saveFile(mzComStringC(noFile.string().c_str())), 0);
    // SIZE states 4 bytes but the text decodes to 1. saveFile checks this before it makes the
    // file, so no shortened file is left behind.
    metaObjBinDataC corrupt(Parse("BIN{SIZE{4} DATA{\"YW\\u00e9JjZA\"}}"), 1);
    EXPECT_EQ(corrupt.saveFile(mzComStringC(noFile.string().c_str())), 0);
    EXPECT_FALSE(std::filesystem::exists(noFile));
    // Without a node there is nothing to load into, even though the file exists.
    EXPECT_EQ(metaObjBinDataC().loadFile(mzComStringC(source.string().c_str())), 0);
}

TEST_F(BinaryData, AStatedSizeAllocatesNoMoreThanTheTextDecodes) {
    // SIZE is outside data: the buffer follows what DATA can give.
    wq5test::TempDir dir;
    const auto file = dir.path() / "never.bin";
    // All three sizes exceed the 3 bytes that "YWJj" decodes to. The first two would ask for a
    // gigabyte or more if SIZE set the buffer; 4 is the smallest size that is still too large.
    for (const char* size : {"2147483647", "1000000000", "4"}) {
        SCOPED_TRACE(size);
        metaObjBinDataC data(Parse(std::string("BIN{SIZE{") + size + "} DATA{\"YWJj\"}}"), 1);
        mzComStringC text;
        // Cleared after parsing, so that only the two calls below are measured.
        wq5test::ThreadAllocations() = {};
        EXPECT_EQ(data.getDataAsString(text), 3);
        // Three decoded bytes fall short of every stated size, so saving fails, while reading as a
        // string hands out what there is.
        EXPECT_EQ(data.saveFile(mzComStringC(file.string().c_str())), 0);
        // Read before toUtf8 and later steps allocate on their own.
        EXPECT_LT(wq5test::ThreadAllocations().largest, 4096u);
        EXPECT_EQ(text.toUtf8(), "abc");
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(BinaryData, TheDigestNeedsTheFrameworksObject) {
    metaObjBinDataC data(Parse("BIN"), 1);
    data.setData("abc", 3, 0);
    EXPECT_EQ(data.getDataDigest(), mzComStringC(""));
}

// The target's pre-order position in a written and parsed tree.
int32_t PositionIn(MetaStoreTest& t, metaTreePtrT root, metaTreePtrT node) {
    // Positions count from 1, which leaves 0 for a node that is not found. In DOC{A{B} C} the
    // positions are DOC 1, A 2, B 3, C 4.
    int32_t position = 0;
    for (metaTreePtrT n = root; n;) {
        ++position;
        if (n == node) return position;
        metaTreePtrT next = nullptr;
        t.api->firstChild(n, &next);
        // At the end of a branch the walk climbs until a node has a next sibling. Climbing past
        // the top makes n null, which ends both loops.
        while (!next && n) {
            t.api->nextSibling(n, &next);
            if (!next) t.api->parentNode(n, &n);
        }
        n = next;
    }
    return 0;
}

TEST_F(References, TargetsSurviveWritingAndReadingAsPositions) {
    // One reference points to the node that contains it, one to a node beside its own parent, and
    // one to a node that is released before writing.
    metaObjectC doc(Parse("DOC{PART{NAME{\"p\"} MOREF} ITEMS{SKETCH{ID{1}} CUT{MOREF}} GONE MOREF}"), 1);
    metaTreePtrT part = doc.findChild("PART");
    metaTreePtrT sketch = metaObjectC(doc.findChild("ITEMS"), 0).findChild("SKETCH");
    metaTreePtrT gone = doc.findChild("GONE");
    metaObjectRefC toParent(metaObjectC(part, 0).findChild("MOREF"), 0);
    metaObjectRefC toSketch(
        metaObjectC(metaObjectC(doc.findChild("ITEMS"), 0).findChild("CUT"), 0).findChild("MOREF"), 0);
    metaObjectRefC toGone(doc.findChild("MOREF"), 0);
    toParent.setTarget(part);
    toSketch.setTarget(sketch);
    toGone.setTarget(gone);
    EXPECT_EQ(toParent.getTarget(), part);
    EXPECT_EQ(toSketch.getTarget(), sketch);
    EXPECT_EQ(toGone.getTarget(), gone);
    EXPECT_EQ(toParent.getTargetPtr().getSize(), 8);
    // A target is kept as an identity that is searched for, not as a pointer, so a released node
    // is simply not found.
    api->releaseNode(gone);
    EXPECT_EQ(toGone.getTarget(), nullptr);

    // Counted only now, after the targets are set, because each reference's target data consists
    // of nodes that take up positions too. PART comes directly after DOC, at position 2.
    const int32_t partPosition = PositionIn(*this, doc.getNode(), part);
    const int32_t sketchPosition = PositionIn(*this, doc.getNode(), sketch);
    const mzComStringC written = doc.toText();
    // The written form holds 4-byte positions; the tree in memory keeps its identities.
    EXPECT_EQ(toParent.getTargetPtr().getSize(), 8);
    EXPECT_EQ(toSketch.getTarget(), sketch);

    // Without the load chain the reference still holds what was written: 4 bytes with a position.
    // GONE was no longer in the tree, so its reference was written with 0.
    metaObjectC raw(written, 1, 0);
    metaObjectRefC rawRef(metaObjectC(raw.findChild("PART"), 0).findChild("MOREF"), 0);
    EXPECT_EQ(rawRef.getTargetPtr().getSize(), 4);
    EXPECT_EQ(rawRef.getStoredPosition(), partPosition);
    EXPECT_EQ(metaObjectRefC(raw.findChild("MOREF"), 0).getStoredPosition(), 0);

    // Here the load hooks run and turn each position back into an 8-byte identity, which names a
    // node of the new tree.
    metaObjectC parsed(written, 1, 1);
    ASSERT_NE(parsed.getNode(), nullptr);
    metaTreePtrT parsedPart = parsed.findChild("PART");
    metaObjectRefC ref1(metaObjectC(parsedPart, 0).findChild("MOREF"), 0);
    metaObjectRefC ref2(
        metaObjectC(metaObjectC(parsed.findChild("ITEMS"), 0).findChild("CUT"), 0).findChild("MOREF"), 0);
    EXPECT_EQ(ref1.getTarget(), parsedPart);
    EXPECT_EQ(PositionIn(*this, parsed.getNode(), ref2.getTarget()), sketchPosition);
    EXPECT_EQ(metaObjectRefC(parsed.findChild("MOREF"), 0).getTarget(), nullptr);
    EXPECT_EQ(ref1.getTargetPtr().getSize(), 8);
    // Writing again gives the same text.
    EXPECT_EQ(parsed.toText(), written);
}

TEST_F(References, APositionThatNamesAnotherReferencesTargetDataFindsNothing) {
    // The second reference names position 4, the CODE member of the first one's target data, which
    // the first reference's load hook replaces before the second one is loaded.
    const char* text =
        "DOC{MOREF{REFTRGPTR{CODE{0} SIZE{4} DATA{\"AQAAAA\"}}} "
        "MOREF{REFTRGPTR{CODE{0} SIZE{4} DATA{\"BAAAAA\"}}} MOREF{REFTRGPTR{SIZE{4} DATA{\"/////w\"}}}}";
    // Position 4 comes from counting DOC 1, MOREF 2, REFTRGPTR 3, CODE 4. Loading the first
    // reference writes its target data anew, so the node once counted as 4 is gone and must not be
    // mistaken for another.
    metaObjectC doc(text, 1, 1);
    ASSERT_NE(doc.getNode(), nullptr);
    EXPECT_EQ(metaObjectRefC(Child(doc.getNode(), 0), 0).getTarget(), doc.getNode());
    EXPECT_EQ(metaObjectRefC(Child(doc.getNode(), 1), 0).getTarget(), nullptr);
    EXPECT_EQ(metaObjectRefC(Child(doc.getNode(), 2), 0).getTarget(), nullptr); // position beyond the tree
}

// The two arguments of getTarget limit the search to so many levels up and down. From MOREF, D is
// 1 up, C 2, B 3 and A 4. T stands beside B, so it needs 3 up, and the root needs 4.
TEST_F(References, TheSearchWidensOutwardsWithinItsWindow) {
    metaObjectC doc(Parse("A{B{C{D{MOREF}}} T}"), 1);
    metaTreePtrT d =
        metaObjectC(metaObjectC(metaObjectC(doc.findChild("B"), 0).findChild("C"), 0).findChild("D"), 0)
            .getNode();
    metaObjectRefC ref(metaObjectC(d, 0).findChild("MOREF"), 0);
    ref.setTarget(doc.findChild("T")); // B's sibling: found on B's level, three up
    EXPECT_EQ(ref.getTarget(), doc.findChild("T"));
    EXPECT_EQ(ref.getTarget(2, 0), nullptr);
    EXPECT_EQ(ref.getTarget(3, 0), doc.findChild("T"));
    EXPECT_EQ(ref.getTarget(-3, 0), doc.findChild("T")); // below counts as its absolute value
    EXPECT_EQ(ref.getTarget(4, -1), nullptr);            // a window without the start's level
    EXPECT_EQ(ref.getTarget(4, 1000), doc.findChild("T"));
    ref.setTarget(doc.getNode());
    EXPECT_EQ(ref.getTarget(4, 0), doc.getNode());
    EXPECT_EQ(ref.getTarget(3, 0), nullptr);
    ref.setTarget(nullptr);
    EXPECT_EQ(ref.getTarget(), nullptr);
    // A view without a node, like a reference set to null, has no target.
    EXPECT_EQ(metaObjectRefC().getTarget(), nullptr);
}

// A node's path from root as child numbers; empty when it is not in root's subtree (root: {-1}).
std::vector<int32_t> PathOf(MetaStoreTest& t, metaTreePtrT root, metaTreePtrT node) {
    std::vector<int32_t> path;
    // Climbs from the node to root and counts the earlier siblings on each level. In DOC{A B{C}}
    // the node C is the first child of the second child, so its path is {1, 0}.
    for (metaTreePtrT n = node; n && n != root;) {
        int32_t number = 0;
        // The comma calls previousSibling first and then tests its result. The loop leaves n on
        // the first sibling, which has the same parent.
        for (metaTreePtrT p = nullptr; t.api->previousSibling(n, &p), p; n = p)
            ++number;
        // The climb goes from the bottom up, so each number is put in front.
        path.insert(path.begin(), number);
        t.api->parentNode(n, &n);
        // The top was reached without meeting root, so the node belongs to another tree or lies
        // above root.
        if (!n) return {};
    }
    if (!node) return {};
    // The root itself needs no child number. The -1 keeps its path apart from the empty one, which
    // means not found.
    if (path.empty()) path.push_back(-1);
    return path;
}

// The inverse of PathOf, used to find the matching node in a second tree. An empty path gives
// null, and once a step has no node the rest stays null.
metaTreePtrT NodeAt(MetaStoreTest& t, metaTreePtrT root, const std::vector<int32_t>& path) {
    if (path == std::vector<int32_t>{-1}) return root;
    metaTreePtrT n = path.empty() ? nullptr : root;
    for (int32_t number : path)
        n = n ? t.Child(n, number) : nullptr;
    return n;
}

// Every reference below root, in pre-order.
std::vector<metaTreePtrT> ReferencesIn(MetaStoreTest& t, metaTreePtrT root) {
    std::vector<metaTreePtrT> refs;
    for (metaTreePtrT n = root; n;) {
        // The root is tested as well. A site that is itself a MOREF is found only because of this.
        if (metaObjectC(n, 0).isNamed("MOREF")) refs.push_back(n);
        metaTreePtrT next = nullptr;
        t.api->firstChild(n, &next);
        // Unlike the walk in PositionIn this one stops climbing at root, so it does not go on to
        // the siblings that follow the subtree.
        while (!next && n && n != root) {
            t.api->nextSibling(n, &next);
            if (!next) t.api->parentNode(n, &n);
        }
        n = next;
    }
    return refs;
}

TEST_F(References, AReferenceWithoutFullTargetDataShiftsNoOtherTarget) {
    // SITE holds a reference that has no complete target data yet; the references around it name
    // targets before and after it in pre-order.
    struct Case {
        const char* name;
        const char* site;
        // Brings the site into the state the case describes. It runs after the other references
        // have their targets.
        void (*lack)(metaTreePtrT site);
    } cases[] = {
        {"a bare reference", "MOREF", [](metaTreePtrT) {}},
        {"target data made by reading it", "MOREF",
         [](metaTreePtrT n) { metaObjectRefC(n, 0).getTargetPtr(); }},
        {"a checksum's reference made by reading it", "MOCRC",
         [](metaTreePtrT n) { metaObjectCRCC(n, 0).getReference(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The children of DOC are 0 A, 1 the site, 2 B, 3 a reference. In A and B the child 0 is a
        // plain member and 1 and 2 are references.
        metaObjectC doc(
            Parse(std::string("DOC{A{X{\"x\"} MOREF MOREF} ") + c.site + " B{Y{\"y\"} MOREF MOREF} MOREF}"),
            1);
        metaTreePtrT a = Child(doc.getNode(), 0);
        metaTreePtrT b = Child(doc.getNode(), 2);
        // Targets before the site keep their position when the site grows. Targets after it move,
        // so both directions are needed to show a wrong count.
        const std::pair<metaTreePtrT, metaTreePtrT> links[] = {
            {Child(a, 1), Child(b, 0)},           // to a target after the site
            {Child(a, 2), doc.getNode()},         // to the root
            {Child(b, 1), Child(a, 0)},           // to a target before the site
            {Child(b, 2), Child(Child(b, 0), 0)}, // to a value after the site
            {Child(doc.getNode(), 3), b},         // from the end
        };
        for (const auto& [ref, target] : links)
            metaObjectRefC(ref, 0).setTarget(target);
        c.lack(Child(doc.getNode(), 1));

        // Writing completes the site's target data, which adds nodes in the middle of the tree.
        // Positions have to be counted with those nodes in place, or every target behind the site
        // would be off by their number.
        const mzComStringC written = doc.toText();
        metaObjectC parsed(written, 1, 1);
        ASSERT_NE(parsed.getNode(), nullptr);
        for (const auto& [ref, target] : links) {
            metaObjectRefC back(NodeAt(*this, parsed.getNode(), PathOf(*this, doc.getNode(), ref)), 0);
            ASSERT_NE(back.getNode(), nullptr);
            // The parsed tree has nodes of its own, so the targets are compared by path instead of
            // by pointer.
            EXPECT_EQ(PathOf(*this, parsed.getNode(), back.getTarget()), PathOf(*this, doc.getNode(), target))
                << written.toUtf8();
        }
        // The site gained target data by being written, but it still names no node.
        for (metaTreePtrT ref : ReferencesIn(*this, Child(parsed.getNode(), 1)))
            EXPECT_EQ(metaObjectRefC(ref, 0).getTarget(), nullptr);
        EXPECT_EQ(parsed.toText(), written);
        EXPECT_EQ(doc.toText(), written) << "the first write brought the site to its full form";
    }
}

TEST_F(References, RandomTreesKeepEveryTargetThroughWritingAndReading) {
    // A fixed seed, so the 150 trees are the same on every run and the traced round number is
    // enough to repeat a failure.
    std::mt19937 random(107);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        metaObjectC doc = metaObjectC::createNamed("DOC", 1);
        metaObjectC other = metaObjectC::createNamed("ELSEWHERE", 1);
        // The nodes that may get children. It starts with the root, so the first node always has a
        // parent to go to.
        std::vector<metaTreePtrT> names{doc.getNode()};
        std::vector<metaTreePtrT> targets{doc.getNode()}; // nodes outside any reference's target data
        std::vector<metaTreePtrT> refs;
        // Between 5 and 64 nodes.
        const int nodes = 5 + static_cast<int>(pick(60));
        for (int k = 0; k < nodes; ++k) {
            metaObjectC parent(names[pick(names.size())], 0);
            // Of the seven draws two give a plain node, one a string member, one a checksum and
            // three a reference, so references are the most frequent kind.
            switch (pick(7)) {
            case 0:
            case 1: {
                metaObjectC child(parent.addChild(k % 2 ? "PART" : "ITEM", nullptr, 0), 0);
                names.push_back(child.getNode());
                targets.push_back(child.getNode());
                break;
            }
            case 2: {
                metaObjStrC member(parent.addChild("NAME", nullptr, 0), 0);
                member.setValue(mzComStringC(std::to_string(k).c_str()));
                targets.push_back(member.getNode());
                // The string below NAME is a node of its own and can be a target too.
                targets.push_back(Child(member.getNode(), 0));
                break;
            }
            case 3: {
                metaTreePtrT crc = parent.addChild("MOCRC", nullptr, 0);
                // About half of the checksums get a reference, which joins the others. The rest
                // stay bare.
                if (pick(2)) refs.push_back(metaObjectCRCC(crc, 0).getReference().getNode());
                targets.push_back(crc);
                break;
            }
            default: {
                // References, some of them holding more below them.
                metaTreePtrT ref = parent.addChild("MOREF", nullptr, 0);
                refs.push_back(ref);
                targets.push_back(ref);
                // About one reference in four may take further children, so references also occur
                // nested in each other.
                if (pick(4) == 0) names.push_back(ref);
                break;
            }
            }
        }
        metaTreePtrT away = other.addChild("GONE", nullptr, 0);
        std::vector<std::vector<int32_t>> expected;
        for (metaTreePtrT ref : refs) {
            metaObjectRefC view(ref, 0);
            // Three draws in five leave the reference without a reachable target: no target data,
            // empty target data, or a target in the other tree. All three expect the empty path,
            // which is also what PathOf gives for null.
            switch (pick(5)) {
            case 0: // no target data at all
                expected.emplace_back();
                break;
            case 1:
                view.getTargetPtr();
                expected.emplace_back();
                break;
            case 2:
                view.setTarget(away);
                expected.emplace_back();
                break;
            default: {
                metaTreePtrT target = targets[pick(targets.size())];
                view.setTarget(target);
                expected.push_back(PathOf(*this, doc.getNode(), target));
            }
            }
        }
        // Noted before writing, as child numbers, because the parsed tree shares no nodes with
        // this one.
        std::vector<std::vector<int32_t>> at;
        for (metaTreePtrT ref : refs)
            at.push_back(PathOf(*this, doc.getNode(), ref));

        // The second argument alternates, so both written forms are read back.
        const mzComStringC written = doc.toText(1, round % 2);
        metaObjectC parsed(written, 1, 1);
        ASSERT_NE(parsed.getNode(), nullptr);
        for (size_t k = 0; k < refs.size(); ++k) {
            metaObjectRefC back(NodeAt(*this, parsed.getNode(), at[k]), 0);
            ASSERT_TRUE(back.isNamed("MOREF"));
            EXPECT_EQ(PathOf(*this, parsed.getNode(), back.getTarget()), expected[k])
                << k << " " << written.toUtf8();
        }
    }
}

TEST_F(References, WrittenPositionsFollowTheSearchWindow) {
    // L0{L1{...L1002{MOREF MOREF MOREF}} MOREF MOREF}: the search reaches 1000 levels up and down from a
    // reference, no further.
    metaObjectC doc = metaObjectC::createNamed("L0", 1);
    // level[k] is the node named Lk, with the root at 0.
    std::vector<metaTreePtrT> level{doc.getNode()};
    for (int k = 1; k <= 1002; ++k)
        level.push_back(metaObjectC(level.back(), 0).addChild(("L" + std::to_string(k)).c_str(), nullptr, 0));
    metaObjectC deepest(level.back(), 0);
    metaTreePtrT top = doc.addChild("MOREF", nullptr, 0);
    struct Case {
        metaTreePtrT ref;
        metaTreePtrT target;
        bool found;
    } cases[] = {
        {deepest.addChild("MOREF", nullptr, 0), level[3], true},  // 1000 levels up
        {deepest.addChild("MOREF", nullptr, 0), level[2], false}, // 1001 up
        {deepest.addChild("MOREF", nullptr, 0), top, false},      // beside L1: reached from L1 only
        {top, level[1001], true},                                 // 1000 down from L1's level
        {doc.addChild("MOREF", nullptr, 0), level[1002], false},
    };
    // Set only after all references exist, so each search runs over the finished tree.
    for (const Case& c : cases)
        metaObjectRefC(c.ref, 0).setTarget(c.target);
    metaObjectC parsed(doc.toText(), 1, 1);
    ASSERT_NE(parsed.getNode(), nullptr);
    for (const Case& c : cases) {
        // A target the search cannot reach in memory is also missing after writing and reading.
        // Both sides must apply the same window.
        EXPECT_EQ(metaObjectRefC(c.ref, 0).getTarget() != nullptr, c.found);
        metaObjectRefC back(NodeAt(*this, parsed.getNode(), PathOf(*this, doc.getNode(), c.ref)), 0);
        EXPECT_EQ(PathOf(*this, parsed.getNode(), back.getTarget()),
                  c.found ? PathOf(*this, doc.getNode(), c.target) : std::vector<int32_t>{});
    }

    // Written from a node inside the tree, a target above it is not in what is written.
    metaObjectC inner(level[500], 0);
    metaObjectRefC up(inner.addChild("MOREF", nullptr, 0), 0);
    up.setTarget(level[10]);
    metaObjectRefC down(inner.addChild("MOREF", nullptr, 0), 0);
    down.setTarget(level[600]);
    metaObjectC part(inner.toText(), 1, 1);
    EXPECT_EQ(metaObjectRefC(part.findChild("MOREF"), 0).getTarget(), nullptr);
    // Number 1 is the second MOREF below L500, the one that points down. Its path is compared from
    // L500, the root of the part.
    EXPECT_EQ(
        PathOf(*this, part.getNode(), metaObjectRefC(part.findChildByKeyNumber(1, "MOREF"), 0).getTarget()),
        PathOf(*this, level[500], level[600]));
}

TEST_F(Checksums, GoldenValueAndWhatEntersIt) {
    metaObjectC doc(Parse("DOC{NAME{\"a\"} LEN{2.5} MOCRC}"), 1);
    metaObjectCRCC crc(doc.findChild("MOCRC"), 0);
    // Computes the sum and stores it in the checksum node. With no reference in MOCRC it covers
    // the parent, DOC.
    EXPECT_EQ(crc.beginSave(doc.getNode()), 1);
    int32_t ok = 0;
    EXPECT_EQ(crc.getCrcValue(ok), -1180543998); // CRC-32 of DOCNAME"a"LENVAL, as a signed int
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Text(doc.findChild("MOCRC")), "MOCRC{CRCTYPE{0} CRCVALUE{-1180543998}}");
    EXPECT_EQ(crc.verifyCrc(), 1);

    // A number enters the summed text as the fixed word VAL, so 2.5 and 99 give the same sum.
    metaObjDoubleC(doc.findChild("LEN"), 0).setValue(99); // numbers do not count
    EXPECT_EQ(crc.verifyCrc(), 1);
    metaObjStrC(doc.findChild("NAME"), 0).setValue("b");
    EXPECT_EQ(crc.verifyCrc(), 0);
    EXPECT_EQ(meta_detail::crcOfText(meta_detail::crcText(doc.getNode())), 925717473);
    // Puts the old string back, so the rename below is the only difference from the first sum.
    metaObjStrC(doc.findChild("NAME"), 0).setValue("a");
    metaObjectC(doc.findChild("NAME"), 0).rename("TITLE");
    EXPECT_EQ(meta_detail::crcOfText(meta_detail::crcText(doc.getNode())), -2035287216);
}

TEST_F(Checksums, TheSumIsOverUtf8WithUnpairedSurrogatesAsReplacement) {
    // The bytes a text file of the tree holds; a surrogate pair is one four-byte sequence.
    struct Case {
        std::u16string text;
        int32_t crc;
    } cases[] = {
        {u"\U0001F600", 88978756},  // CRC-32 of F0 9F 98 80
        {u"a\uFFFDz", -1009448588}, // CRC-32 of 61 EF BF BD 7A
        {u"a\xD800z", -1009448588}, // a high surrogate alone
        {u"a\xDC00z", -1009448588}, // a low surrogate alone
    };
    // The last two texts hold half a surrogate pair. Each is summed as U+FFFD, the bytes EF BF BD,
    // and so gives the same value as the text that really contains that character.
    for (const Case& c : cases)
        EXPECT_EQ(meta_detail::crcOfText(c.text), c.crc) << c.text.size();
}

TEST_F(Checksums, TheReferenceChoosesTheSubtreeAndTheParentStandsIn) {
    metaObjectC doc(Parse("DOC{A{X{\"1\"}} B{Y{\"2\"} MOREF} C{MOCRC{MOREF}} LONE}"), 1);
    metaObjectCRCC crc(metaObjectC(doc.findChild("C"), 0).findChild("MOCRC"), 0);
    // Until now the reference in MOCRC had no target. With A as target the sum covers A's subtree,
    // although the checksum stands below C.
    crc.getReference().setTarget(doc.findChild("A"));
    EXPECT_EQ(crc.hasReference(), 1);
    EXPECT_EQ(crc.target(), doc.findChild("A"));
    crc.beginSave(nullptr);
    int32_t ok = 0;
    EXPECT_EQ(crc.getCrcValue(ok), meta_detail::crcOfText(u"AX\"1\""));
    // Other references and checksums in the subtree add nothing.
    EXPECT_EQ(meta_detail::crcText(doc.findChild("B")), u"BY\"2\"");

    // The text of C is only its own name, because the checksum below it and that checksum's
    // reference add nothing.
    crc.getReference().setTarget(nullptr); // no usable target: the parent
    EXPECT_EQ(crc.target(), doc.findChild("C"));
    EXPECT_EQ(crc.beginSave(nullptr), 1);
    EXPECT_EQ(crc.getCrcValue(ok), meta_detail::crcOfText(u"C"));

    // Without a parent and without a reference there is nothing to sum, so both calls report 0
    // instead of storing a value.
    metaObjectCRCC lone(Parse("MOCRC"), 1);
    EXPECT_EQ(lone.beginSave(nullptr), 0);
    EXPECT_EQ(lone.verifyCrc(), 0);
    EXPECT_EQ(metaObjectCRCC().beginSave(nullptr), 0);
}

TEST_F(Checksums, SavingComputesEveryChecksumBeforeWriting) {
    metaObjectC doc(Parse("DOC{NAME{\"a\"} LEN{1} MOCRC{CRCVALUE{5}}}"), 1);
    // The old value 5 is overwritten in its place, and the missing CRCTYPE is appended behind it.
    // The sum equals the one for LEN{2.5} above, since numbers do not count.
    EXPECT_EQ(doc.toText(), mzComStringC("DOC{NAME{\"a\"} LEN{1} MOCRC{CRCVALUE{-1180543998} CRCTYPE{0}}}"));
    // The checksum is read back and agrees with the parsed tree, so nothing that enters the sum
    // was lost in the text.
    metaObjectC parsed(doc.toText(), 1, 1);
    EXPECT_EQ(metaObjectCRCC(parsed.findChild("MOCRC"), 0).verifyCrc(), 1);
}

} // namespace

namespace {

// Writes the seed corpus of fuzz_meta_objects (run with WQ5_META_SEEDS set to fuzz/corpus/).
TEST_F(References, DISABLED_WriteFuzzSeeds) {
    // The DISABLED_ prefix keeps googletest from running this unless disabled tests are asked for,
    // and without the variable it stops before it writes anything.
    const char* root = std::getenv("WQ5_META_SEEDS");
    ASSERT_NE(root, nullptr);
    const auto dir = std::filesystem::path(root) / "fuzz_meta_objects";
    std::filesystem::create_directories(dir);
    // Binary mode keeps the bytes exactly as written, with no line-end conversion on Windows.
    auto write = [&](const char* name, const mzComStringC& text) {
        std::ofstream(dir / name, std::ios::binary) << text.toUtf8();
    };
    // AFTER is a second node on the top level. It is written only because toText gets 0 as its
    // first argument below.
    metaObjectC refs(Parse("DOC{PART{NAME{\"p\"} MOREF} ITEMS{SKETCH{ID{1}} CUT{MOREF}} MOREF} AFTER{MOREF}"),
                     1);
    metaObjectRefC(metaObjectC(refs.findChild("PART"), 0).findChild("MOREF"), 0)
        .setTarget(refs.findChild("PART"));
    metaObjectRefC(
        metaObjectC(metaObjectC(refs.findChild("ITEMS"), 0).findChild("CUT"), 0).findChild("MOREF"), 0)
        .setTarget(metaObjectC(refs.findChild("ITEMS"), 0).findChild("SKETCH"));
    write("references", refs.toText(0, 0));
    // One checksum without a reference and one whose reference names A, so the seed holds both
    // ways of choosing the subtree.
    metaObjectC crc(Parse("DOC{NAME{\"a\"} LEN{2.5} A{X{\"1\"}} MOCRC C{MOCRC{MOREF}}}"), 1);
    metaObjectRefC(metaObjectC(metaObjectC(crc.findChild("C"), 0).findChild("MOCRC"), 0).findChild("MOREF"),
                   0)
        .setTarget(crc.findChild("A"));
    write("checksums", crc.toText(1, 1));
    metaObjBinDataC bin(Parse("ATTACHMENT"), 1);
    static const char bytes[] = "binary \x01\x02\xff data";
    // The 1 taken off leaves out the terminating zero of the literal.
    bin.setData(bytes, sizeof bytes - 1, 0);
    write("binary_data", bin.toText(1, 0));
}

} // namespace
