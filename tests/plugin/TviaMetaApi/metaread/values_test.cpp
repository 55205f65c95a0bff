// Value views: typed getters with defaults and ok flags, setters that keep a value's kind, and
// points and matrices of exactly 2, 3 or 16 numbers.
#include "tests/plugin/TviaMetaApi/metaread/meta_fixture.h"

#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <cmath>
#include <limits>

namespace {

using wq5test::MetaStoreTest;
using Values = MetaStoreTest;

// Typed views over the same nodes are checked here: member views work on the first child of the
// node they are given, node views on that node itself, and list, point and matrix views on the row
// of children. Getters do not convert between strings, keys and numbers; they return a default and
// set ok to 0. Setters fill an empty member but leave a value of another kind as it is. Most
// checks compare the text of the tree afterwards, which also reveals a read that created
// something.
TEST_F(Values, MemberGettersReadTheFirstChildOfTheirKind) {
    metaObjectC doc(Parse("DOC{S{\"text\"} I{7} D{2.75} N{-3.9} K{KEYWORD} X{\"7\"} BIG{1e300} EMPTY}"), 1);
    struct Case {
        const char* key;
        const char* asString;
        int32_t stringOk;
        // Numbers are cut toward zero, 2.75 to 2 and -3.9 to -3, and 1e300 is limited to the
        // largest int32_t with ok still 1. The quoted "7" is a string and gives no number.
        int32_t asInt;
        int32_t intOk;
        double asDouble;
        const char* asKey;
        int32_t keyOk;
    } cases[] = {
        {"S", "text", 1, 0, 0, 0.0, "", 0},
        {"I", "", 0, 7, 1, 7.0, "", 0},
        {"D", "", 0, 2, 1, 2.75, "", 0},
        {"N", "", 0, -3, 1, -3.9, "", 0},
        {"K", "", 0, 0, 0, 0.0, "KEYWORD", 1},
        {"X", "7", 1, 0, 0, 0.0, "", 0},
        {"BIG", "", 0, std::numeric_limits<int32_t>::max(), 1, 1e300, "", 0},
        {"EMPTY", "", 0, 0, 0, 0.0, "", 0},
    };
    for (const auto& c : cases) {
        metaTreePtrT member = doc.getChild(c.key);
        // Starts at a value no getter returns, so a getter that leaves ok untouched is noticed.
        int32_t ok = -1;
        EXPECT_EQ(metaObjStrC(member, 0).getValue(ok).toUtf8(), c.asString) << c.key;
        EXPECT_EQ(ok, c.stringOk) << c.key;
        EXPECT_EQ(metaObjIntC(member, 0).getValue(ok), c.asInt) << c.key;
        EXPECT_EQ(ok, c.intOk) << c.key;
        EXPECT_EQ(metaObjDoubleC(member, 0).getValue(ok), c.asDouble) << c.key;
        // The integer flag serves for doubles too, since a number of either form can be read as
        // both.
        EXPECT_EQ(ok, c.intOk) << c.key;
        EXPECT_EQ(metaObjKeyC(member, 0).getValue(ok).toUtf8(), c.asKey) << c.key;
        EXPECT_EQ(ok, c.keyOk) << c.key;
    }
    int32_t ok = -1;
    EXPECT_EQ(metaObjIntC().getValue(ok), 0);
    EXPECT_EQ(ok, 0);
}

TEST_F(Values, ReadingAFreshMemberCreatesOnlyTheMemberAndSettingGivesItAValue) {
    metaObjectC doc(Parse("DOC"), 1);
    metaObjIntC count(doc.getChild("COUNT"), 0);
    int32_t ok = -1;
    EXPECT_EQ(count.getValue(ok), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Text(doc.getNode()), "DOC{COUNT}");
    // The member has no value yet, so setting creates one; later calls then overwrite that node.
    count.setValue(7);
    EXPECT_EQ(count.getValue(ok), 7);
    EXPECT_EQ(ok, 1);
    metaObjStrC(doc.getChild("NAME"), 0).setValue("caf\xc3\xa9");
    metaObjKeyC(doc.getChild("TYPE"), 0).setValue("PART");
    // 0.1 has no exact binary form, so it is written with 17 digits, enough to read back the same
    // double.
    metaObjDoubleC(doc.getChild("LEN"), 0).setValue(0.1);
    EXPECT_EQ(Text(doc.getNode()), "DOC{COUNT{7} NAME{\"caf\xc3\xa9\"} TYPE{PART} LEN{0.10000000000000001}}");
}

TEST_F(Values, EightBitTextIsDecodedAsTheStringServiceDecodesIt) {
    // Keys and values given as 8-bit text must be the ones an mzComStringC of the same bytes gives,
    // also where the bytes are not UTF-8.
    struct Case {
        const char* bytes;
        std::u16string text;
    } cases[] = {
        {"caf\xc3\xa9", u"caf\u00e9"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
        {"a\xe2\x82z", u"a\uFFFDz"},               // cut short: one replacement
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},   // an encoded surrogate
        {"\xff\xc0\xafz", u"\uFFFD\uFFFD\uFFFDz"}, // never valid, overlong
    };
    // A sequence that breaks off counts as one replacement, as E2 82 before z. Bytes that fit no
    // valid sequence count one each, so FF C0 AF gives three.
    for (const Case& c : cases) {
        const mzComStringC wide = mzComStringC::fromUtf8(c.bytes);
        EXPECT_EQ(wide.toStdWString(), c.text) << c.bytes;
        metaObjectC doc(Parse("DOC"), 1);
        metaTreePtrT member = doc.getChild(c.bytes);
        // The member was created from the raw bytes and is looked up by the decoded string, so any
        // difference between the two decodings would make this search miss it.
        EXPECT_EQ(doc.findChild(wide), member) << c.bytes;
        metaObjStrC(member, 0).setValue(c.bytes);
        EXPECT_EQ(metaObjStrC(member, 0).getValue().toStdWString(), c.text) << c.bytes;
        metaObjKeyC(doc.getChild("KEY"), 0).setValue(c.bytes);
        EXPECT_EQ(metaObjKeyC(doc.findChild("KEY"), 0).getValue().toStdWString(), c.text) << c.bytes;
    }
}

TEST_F(Values, SettersKeepTheValuesKind) {
    metaObjectC doc(Parse("DOC{NUM{3} DBL{2.5} STR{\"s\"} KEY{K} MANY{1 2}}"), 1);
    metaObjStrC(doc.getChild("NUM"), 0).setValue("text"); // a number stays a number
    metaObjDoubleC(doc.getChild("NUM"), 0).setValue(4.5); // the same node takes the double
    // Integers and doubles are one kind, so a number node can change between the two forms: 2.5
    // becomes 9.
    metaObjIntC(doc.getChild("DBL"), 0).setValue(9);
    // A string takes neither an integer nor, two lines on, a key; it is still "s" at the end.
    metaObjIntC(doc.getChild("STR"), 0).setValue(1);
    metaObjKeyC(doc.getChild("KEY"), 0).setValue("NEWKEY");
    metaObjKeyC(doc.getChild("STR"), 0).setValue("X");
    metaObjIntC(doc.getChild("MANY"), 0).setValue(5); // the first child only
    EXPECT_EQ(Text(doc.getNode()), "DOC{NUM{4.5} DBL{9} STR{\"s\"} KEY{NEWKEY} MANY{5 2}}");
    metaObjStrC().setValue("nothing happens");
}

TEST_F(Values, NodeViewsReadAndWriteTheNodeItself) {
    metaObjectC list(Parse("L{\"a\" 2.5 7 NAME}"), 1);
    metaTreePtrT s = Child(list.getNode(), 0), d = Child(list.getNode(), 1), i = Child(list.getNode(), 2),
                 n = Child(list.getNode(), 3);
    int32_t ok = -1;
    EXPECT_EQ(metaObjStrNodeC(s, 0).getValue(ok), mzComStringC("a"));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(metaObjStrNodeC(d, 0).getValue(ok), mzComStringC(""));
    EXPECT_EQ(ok, 0);
    // The same number node answers both numeric views: 2.5 read as an integer is cut to 2, while
    // the string view above refused it.
    EXPECT_EQ(metaObjIntNodeC(d, 0).getValue(ok), 2);
    EXPECT_EQ(metaObjDoubleNodeC(i, 0).getValue(ok), 7.0);
    EXPECT_EQ(metaObjIntNodeC(n, 0).getValue(ok), 0);
    EXPECT_EQ(ok, 0);
    metaObjStrNodeC(s, 0).setValue(mzComStringC("b"));
    // This write and the last one meet a node of another kind and are dropped. Only the string and
    // the number between them change, the latter from 2.5 to 3.
    metaObjStrNodeC(d, 0).setValue(mzComStringC("ignored"));
    metaObjIntNodeC(d, 0).setValue(3);
    metaObjDoubleNodeC(n, 0).setValue(1.0);
    EXPECT_EQ(Text(list.getNode()), "L{\"b\" 3 7 NAME}");
}

TEST_F(Values, PointsAndMatricesNeedTheirExactCount) {
    struct Case {
        const char* list;
        // The count must match exactly: three numbers are not read as a 2D point plus a rest, and
        // one quoted element spoils the whole list.
        int32_t ok2, ok3, ok16;
    } cases[] = {
        {"P", 0, 0, 0},
        {"P{1 2}", 1, 0, 0},
        {"P{1 2 3}", 0, 1, 0},
        {"P{1 2 3 4}", 0, 0, 0},
        {"P{1 \"2\" 3}", 0, 0, 0},
        {"P{1 2 3 4 5 6 7 8 9 10 11 12 13 14 15}", 0, 0, 0},
        {"P{1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16}", 0, 0, 1},
    };
    for (const auto& c : cases) {
        metaObjectC holder(Parse(c.list), 1);
        int32_t ok = -1;
        const auto p2 = metaObjPoint2dC(holder.getNode(), 0).getValue(ok);
        EXPECT_EQ(ok, c.ok2) << c.list;
        EXPECT_EQ(p2, ok ? (vectorC2d<double>{1, 2}) : vectorC2d<double>{}) << c.list;
        const auto p3 = mObjPoint3dC(holder.getNode(), 0).getValue(ok);
        EXPECT_EQ(ok, c.ok3) << c.list;
        EXPECT_EQ(p3, ok ? (vectorC3d<double>{1, 2, 3}) : vectorC3d<double>{}) << c.list;
        const auto m = mObjMatrix4x4C(holder.getNode(), 0).getValue(ok);
        EXPECT_EQ(ok, c.ok16) << c.list;
        // A matrix that cannot be read comes back as the identity, with 1 in the last place and 0
        // at index 12. When it is read, element n is the list's number n + 1.
        EXPECT_EQ(m[15], ok ? 16.0 : 1.0) << c.list;
        EXPECT_EQ(m[12], ok ? 13.0 : 0.0) << c.list;
        EXPECT_EQ(Text(holder.getNode()), c.list) << "reading created something";
    }
}

TEST_F(Values, WritingPointsOverwritesInPlaceOrStartsAgain) {
    metaObjectC doc(Parse("DOC{P{1 2 3} Q{1 2} R{1 \"x\" 3}}"), 1);
    // Remembered before writing, to show that a list which already holds three numbers keeps its
    // nodes.
    metaTreePtrT firstValue = Child(doc.findChild("P"), 0);
    mObjPoint3dC(doc.findChild("P"), 0).setValue({4, 5, 6});
    EXPECT_EQ(Child(doc.findChild("P"), 0), firstValue); // the same nodes
    // Q has two numbers and R holds a string, so neither can be overwritten in place; their old
    // children go and three new numbers are written.
    mObjPoint3dC(doc.findChild("Q"), 0).setValue({7, 8, 9});
    mObjPoint3dC(doc.findChild("R"), 0).setValue({0.5, 0, -1});
    EXPECT_EQ(Text(doc.getNode()), "DOC{P{4.0 5.0 6.0} Q{7.0 8.0 9.0} R{0.5 0.0 -1.0}}");

    // Starts as the identity, so setting 12 to 14 makes a pure shift by 10, 20, 30, which takes 4,
    // 5, 6 to 14, 25, 36.
    matrixC4x4<double> m;
    m[12] = 10;
    m[13] = 20;
    m[14] = 30;
    metaObjPoint3dC(doc.findChild("P"), 0).transform(m.m);
    EXPECT_EQ(mObjPoint3dC(doc.findChild("P"), 0).getValue(), (vectorC3d<double>{14, 25, 36}));
    matrixC4x4<double> rotate; // a quarter turn about Z, applied to row vectors
    // With row vectors the new x is 7 * 0 + 8 * -1 = -8 and the new y is 7 * 1 + 8 * 0 = 7, while
    // z stays 9.
    rotate[0] = 0, rotate[1] = 1, rotate[4] = -1, rotate[5] = 0;
    metaObjPoint3dC(doc.findChild("Q"), 0).transform(rotate.m);
    EXPECT_EQ(mObjPoint3dC(doc.findChild("Q"), 0).getValue(), (vectorC3d<double>{-8, 7, 9}));

    metaObjListValContainerT<double>(doc.findChild("R"), 0).scaleValues(2);
    EXPECT_EQ(Text(doc.findChild("R")), "R{1.0 0.0 -2.0}");
    mObjMatrix4x4C(doc.getChild("MAT"), 0).setValue(m);
    EXPECT_EQ(mObjMatrix4x4C(doc.getChild("MAT"), 0).getValue(), m);
}

TEST_F(Values, PointListsScaleEveryChild) {
    metaObjectC doc(Parse("PTS{POINT3D{1 2 3} POINT3D{1 2} OTHER{4} POINT3D{\"s\" 2.0}}"), 1);
    mObjPoints3dC points(doc.getNode(), 0);
    // Only POINT3D children count as elements, so OTHER is skipped and number 2 is the one with
    // the string. It does not hold three numbers and reads as the default point.
    EXPECT_EQ(points.elementCount(), 3);
    EXPECT_EQ(points.element(2).getValue(), (vectorC3d<double>{}));
    // Scaling is less strict than reading: it doubles the numbers in incomplete points and in
    // OTHER as well, and leaves the string alone.
    points.scalePoints(2);
    EXPECT_EQ(Text(doc.getNode()),
              "PTS{POINT3D{2.0 4.0 6.0} POINT3D{2.0 4.0} OTHER{8.0} POINT3D{\"s\" 4.0}}");
    // Elements 0 to 2 exist, so asking for number 4 creates 3 and 4, which brings the count to 5.
    EXPECT_EQ(points.getOrCreateElement(4).getValue(), (vectorC3d<double>{}));
    EXPECT_EQ(points.elementCount(), 5);
    EXPECT_EQ(mObjPoints3dC::tag(), mzComStringC("POINTS3D"));
}

TEST_F(Values, IntListsAndVariants) {
    metaObjectC doc(Parse("DOC{L{1 2.9 -2.9 \"x\"} V{@true} W{@\"t\"} U}"), 1);
    metaObjListValContainerT<int32_t> ints(doc.findChild("L"), 0);
    const pageMemC<int32_t> values = ints.getValues();
    // The string keeps its place in the result and reads as 0, so positions match the children. An
    // ASSERT, because the accesses below rely on four entries.
    ASSERT_EQ(values.count(), 4);
    EXPECT_EQ(values.at(1), 2);
    EXPECT_EQ(values.at(2), -2);
    EXPECT_EQ(values.at(3), 0);
    const int32_t more[] = {7, 8};
    // Appended after the string, so the new values have the numbers 4 and 5.
    ints.appendValues(more, 2);
    EXPECT_EQ(ints.count(), 6);
    int32_t ok = 0;
    EXPECT_EQ(ints.getValueAt(5, ok), 8);
}

TEST_F(Values, VariantMembers) {
    // Installed before any variant is made and, being declared first, removed after the others are
    // gone.
    wq5test::InstalledCore core; // the variant service
    metaObjectC doc(Parse("DOC{V{@true} W{@\"t\"} N{3} U}"), 1);
    int32_t ok = 0;
    bool b = false;
    EXPECT_EQ(metaObjectC(doc.findChild("V"), 0).getVariantValue(ok).getBool(b), 0u);
    EXPECT_TRUE(b);
    EXPECT_EQ(ok, 1);
    mzComStringC text;
    metaObjectC(doc.findChild("W"), 0).getVariantValue(ok).getString(text);
    EXPECT_EQ(text, mzComStringC("t"));
    // A plain number is not a variant: the result must not be valid and flagged ok at the same
    // time.
    EXPECT_EQ(metaObjectC(doc.findChild("N"), 0).getVariantValue(ok).isValid() && ok, false);
    metaObjectC(doc.findChild("U"), 0).setVariantValue(mzComVariantC(int32_t(5)));
    // Only being a variant is kept, not the type inside: the boolean gives way to 2.5, while the
    // plain number below refuses a variant.
    metaObjectC(doc.findChild("V"), 0).setVariantValue(mzComVariantC(2.5));
    metaObjectC(doc.findChild("N"), 0).setVariantValue(mzComVariantC(int32_t(1))); // a number stays
    EXPECT_EQ(Text(doc.getNode()), "DOC{V{@2.5} W{@\"t\"} N{3} U{@5}}");
}

} // namespace
