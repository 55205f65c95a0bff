// The text form: every value written exactly and read back, the layouts, the refusals, files.
#include "store_fixture.h"

#include "tests/support/temp_dir.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <locale.h>

namespace {

using TextForm = StoreTest;

// Copies the bits as they are, where a cast would convert the integer's value. The sign and
// payload of a NaN can be given exactly this way.
double bitsToDouble(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// make gets the fixture as a parameter because the nodes come from its helpers; the table holds
// recipes, and each node is made when its case runs.
struct ValueCase {
    const char* what;
    std::function<metaTreePtrT(StoreTest&)> make;
    std::u16string literal;
};

// Written literal of each value, and the value read back must be the same node value (compared by bits).
TEST_F(TextForm, EveryValueRoundTripsExactly) {
    // Each of these helpers returns a second lambda that holds the value by copy, since the
    // argument is gone by the time the case runs.
    auto dbl = [](double v) { return [v](StoreTest& t) { return t.real(v); }; };
    auto str = [](std::u16string v) { return [v](StoreTest& t) { return t.string(v); }; };
    auto nam = [](std::u16string v) { return [v](StoreTest& t) { return t.name(v); }; };
    auto var = [](metaVariantS v) {
        return [v](StoreTest& t) {
            metaTreePtrT n = nullptr;
            t.api->createEmpty(&n);
            t.api->setNodeVariant(n, &v);
            return n;
        };
    };
    // The literal must carry kind and bits. A whole double gets ".0", or it would read back as an
    // int, and 0.1 needs 17 significant digits, which are enough to restore any double. A NaN with
    // other bits than the plain one is written with its whole pattern. Strings escape the double
    // quote and names the single one, and each leaves the other as it is.
    const ValueCase cases[] = {
        {"int", [](StoreTest& t) { return t.integer(-7); }, u"-7"},
        {"int max", [](StoreTest& t) { return t.integer(INT32_MAX); }, u"2147483647"},
        {"int min", [](StoreTest& t) { return t.integer(INT32_MIN); }, u"-2147483648"},
        {"whole double", dbl(1.0), u"1.0"},
        {"big whole double", dbl(1e15), u"1000000000000000.0"},
        {"double with 17 digits", dbl(0.1), u"0.10000000000000001"},
        {"negative zero", dbl(-0.0), u"-0.0"},
        {"largest", dbl(DBL_MAX), u"1.7976931348623157e+308"},
        {"smallest subnormal", dbl(std::numeric_limits<double>::denorm_min()), u"4.9406564584124654e-324"},
        {"infinity", dbl(HUGE_VAL), u"+inf"},
        {"minus infinity", dbl(-HUGE_VAL), u"-inf"},
        {"quiet NaN", dbl(bitsToDouble(0x7ff8000000000000ull)), u"+nan"},
        {"negative NaN", dbl(bitsToDouble(0xfff8000000000000ull)), u"-nan"},
        {"NaN with payload", dbl(bitsToDouble(0x7ff0000000000123ull)), u"+nan(0x7ff0000000000123)"},
        {"plain string", str(u"abc"), u"\"abc\""},
        {"empty string", str(u""), u"\"\""},
        {"quotes and backslash", str(u"a\"b'c\\d"), u"\"a\\\"b'c\\\\d\""},
        {"control characters", str(std::u16string(u"\n\r\t\0\x01\x7f", 6)),
         u"\"\\n\\r\\t\\u0000\\u0001\\u007f\""},
        {"non-ASCII and non-BMP", str(u"\u00e4\u20ac\U0001F600"), u"\"\u00e4\u20ac\U0001F600\""},
        {"lone surrogates", str(u"\xD800x\xDC00"), u"\"\\ud800x\\udc00\""},
        {"bare name", nam(u"PART_2"), u"PART_2"},
        {"empty name", nam(u""), u"''"},
        {"name with space", nam(u"a b"), u"'a b'"},
        {"name starting with a digit", nam(u"1A"), u"'1A'"},
        {"name with quotes", nam(u"x'y\"z"), u"'x\\'y\"z'"},
        {"non-ASCII name", nam(u"\u00c4"), u"'\u00c4'"},
        {"name like a number word", nam(u"inf"), u"inf"},
        {"empty variant", var(metaVariantS()), u"@()"},
        {"bool variant", var(metaVariantS::fromBool(true)), u"@true"},
        {"false variant", var(metaVariantS::fromBool(false)), u"@false"},
        {"int variant", var(metaVariantS::fromInt(-12)), u"@-12"},
        {"double variant", var(metaVariantS::fromDouble(2.0)), u"@2.0"},
        {"NaN variant", var(metaVariantS::fromDouble(bitsToDouble(0xfff8000000000000ull))), u"@-nan"},
        {"string variant", var(metaVariantS::fromString(u"q\"")), u"@\"q\\\"\""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        metaTreePtrT n = keep(c.make(*this));
        EXPECT_EQ(utf8(text(n)), utf8(c.literal));
        // As a member's value and as a top-level node, in both layouts.
        metaTreePtrT member = keep(name(u"M"));
        metaTreePtrT copy = nullptr;
        // A copy goes under M because n itself must stay a top-level node for the loop below.
        api->copySingle(n, &copy);
        api->attachValue(member, copy);
        for (metaTreePtrT tree : {n, member}) {
            for (int32_t layout : {0, 1}) {
                std::u16string t;
                api->writeText(tree, &t, 1, layout);
                metaTreePtrT back = parse(t);
                int32_t equal = 0;
                api->compareNodes(tree, back, metaCompareDeep, &equal);
                // The comparison goes by bits, so NaN and -0.0 are checked as strictly as other
                // values.
                EXPECT_EQ(equal, 1) << utf8(t);
                EXPECT_EQ(text(back), text(tree));
            }
        }
    }
}

// Option 0 goes on to the nodes after the given one, here AFTER{X}, while metaTextOnlyNode stops
// at the end of DOC.
TEST_F(TextForm, LayoutsAndTheOnlyNodeOption) {
    metaTreePtrT root = parse(u"DOC{PART{NAME{\"p\"} MAT{1.0 0.0} ITEMS{SKETCH{ID{1}} CUT}} EMPTY} AFTER{X}");
    std::u16string t;
    api->writeText(root, &t, metaTextOnlyNode, 0);
    EXPECT_EQ(utf8(t), "DOC{PART{NAME{\"p\"} MAT{1.0 0.0} ITEMS{SKETCH{ID{1}} CUT}} EMPTY}");
    api->writeText(root, &t, 0, 0);
    EXPECT_EQ(utf8(t), "DOC{PART{NAME{\"p\"} MAT{1.0 0.0} ITEMS{SKETCH{ID{1}} CUT}} EMPTY} AFTER{X}");
    api->writeText(root, &t, 0, metaTextIndented);
    // In this layout a node whose children have no children of their own stays on one line, such
    // as MAT { 1.0 0.0 }. SKETCH is spread over several lines because its child ID has a child.
    EXPECT_EQ(utf8(t), "DOC {\n"
                       "  PART {\n"
                       "    NAME { \"p\" }\n"
                       "    MAT { 1.0 0.0 }\n"
                       "    ITEMS {\n"
                       "      SKETCH {\n"
                       "        ID { 1 }\n"
                       "      }\n"
                       "      CUT\n"
                       "    }\n"
                       "  }\n"
                       "  EMPTY\n"
                       "}\n"
                       "AFTER { X }\n");
    // A node inside a tree is written alone or with the nodes after it, never with its parent.
    metaTreePtrT part = first(root);
    metaTreePtrT items = child(part, 2);
    api->writeText(child(part, 1), &t, 0, 0);
    EXPECT_EQ(utf8(t), "MAT{1.0 0.0} ITEMS{SKETCH{ID{1}} CUT}");
    api->writeText(items, &t, 1, 0);
    EXPECT_EQ(utf8(t), "ITEMS{SKETCH{ID{1}} CUT}");
}

// For a node with children, valueText gives the children's text without the node's name. A value
// node gives its own literal, and a name without children gives an empty text. appendOwnText
// leaves the children out in each case.
TEST_F(TextForm, ValueTextAndOwnText) {
    metaTreePtrT root = parse(u"M{\"v\" K{1}} 2.5 'a b'{X}");
    struct Case {
        metaTreePtrT node;
        const char* value;
        const char* own;
    };
    const Case cases[] = {
        {root, "\"v\" K{1}", "M"},  {first(root), "\"v\"", "\"v\""},  {next(root), "2.5", "2.5"},
        {child(root, 1), "1", "K"}, {next(next(root)), "X", "'a b'"}, {first(next(next(root))), "", "X"},
    };
    for (const Case& c : cases) {
        // valueText must replace this "old", while appendOwnText below must keep the "<" and add
        // to it.
        std::u16string value = u"old";
        api->valueText(c.node, &value, 1, 0);
        EXPECT_EQ(utf8(value), c.value);
        std::u16string own = u"<";
        api->appendOwnText(c.node, &own);
        EXPECT_EQ(utf8(own), std::string("<") + c.own);
    }
}

TEST_F(TextForm, AcceptedSpellingsReadAsTheirCanonicalForm) {
    struct Case {
        const char16_t* in;
        const char* out;
    };
    // Each spelling is read and then written in the one form the writer uses. So 1e5 becomes
    // 100000.0 and stays a double, 010 is ten and not an octal eight, and -0 loses its sign
    // because an int has no negative zero.
    const Case cases[] = {
        {u" \t\r\n A \r\n{\n}\n", "A"},         // braces without children are no children
        {u"A{B}C", "A{B} C"},                   // no space needed around braces
        {u"A\"s\"1", "A \"s\" 1"},              // nor between a name, a string and a number
        {u"010", "10"},                         // decimal, even with leading zeros
        {u"-0", "0"},                           // an int
        {u"1e5 1E-2 2.", "100000.0 0.01 2.0"},  // doubles in other spellings
        {u"'PLAIN'", "PLAIN"},                  // quotes that were not needed
        {u"\"\\u00e4\\u0041\"", "\"\u00e4A\""}, // escapes that were not needed
    };
    for (const Case& c : cases) {
        metaTreePtrT root = parse(c.in);
        std::u16string t;
        // Option 0, because some inputs have several top-level nodes and all of them must show in
        // the text.
        api->writeText(root, &t, 0, 0);
        EXPECT_EQ(utf8(t), c.out) << utf8(c.in);
    }
}

TEST_F(TextForm, RefusedTextGivesNoRootAndLeavesNothingBehind) {
    // Some of these are well formed but out of range. 2147483648 is one more than the largest int
    // and is not turned into a double, and 1e999 does not become infinity. A NaN's pattern must be
    // one and must agree with its sign: all zero bits are the number 0.0, and 0x7ff8000000000000
    // has no sign bit to go with "-nan".
    const char16_t* cases[] = {// structure
                               u"A{", u"A{B{}", u"}", u"A}", u"{", u"A{} {B}", u"A{B} ]", u"$",
                               // quoted text
                               u"\"open", u"'open", u"\"\\q\"", u"\"\\u12\"", u"\"\\u00zz\"", u"\"ends in \\",
                               // numbers
                               u"2147483648", u"-2147483649", u"1e999", u"+5", u"-", u"1.5.5", u"1e", u"+in",
                               u"+nan(0x0000000000000000)", u"-nan(0x7ff8000000000000)", u"+nan(0x7ff8",
                               // variants
                               u"@", u"@x", u"@tru", u"@(", u"@ 1"};
    const uint32_t before = stamp();
    for (const char16_t* c : cases) {
        metaTreePtrT root = reinterpret_cast<metaTreePtrT>(0x1);
        EXPECT_EQ(api->parseText(c, -1, &root), metaUnreadable) << utf8(c);
        EXPECT_EQ(root, nullptr);
    }
    EXPECT_EQ(stamp(), before); // nothing was made (and the leak checker sees no partial tree)

    // Empty text is no document, but no error either.
    metaTreePtrT root = reinterpret_cast<metaTreePtrT>(0x1);
    EXPECT_EQ(api->parseText(u" \n ", -1, &root), metaOk);
    EXPECT_EQ(root, nullptr);
    // A null text is accepted with length 0, as nothing is read from it; with length 4 it is an
    // invalid argument and not unreadable text.
    EXPECT_EQ(api->parseText(nullptr, 0, &root), metaOk);
    EXPECT_EQ(api->parseText(nullptr, 4, &root), metaInvalidArgument);
}

TEST_F(TextForm, NestingIsBoundedAndDeepTreesRoundTrip) {
    // The leaf counts as a level, so there are depth - 1 names around it: nested(3) is
    // A{A{"leaf"}}. It has no spaces, which lets the compact output be compared with it directly.
    auto nested = [](int depth) {
        std::u16string t;
        for (int i = 1; i < depth; ++i)
            t += u"A{";
        t += u"\"leaf\"";
        t.append(static_cast<size_t>(depth - 1), u'}');
        return t;
    };
    const int max = platform::catalog::kMaxTextDepth;
    metaTreePtrT deepest = parse(nested(max));
    std::u16string t;
    api->writeText(deepest, &t, 1, 0);
    EXPECT_EQ(t, nested(max));
    api->writeText(deepest, &t, 1, 1);
    // The indentation stops deepening, so the text grows with the nodes only.
    EXPECT_LT(t.size(), static_cast<size_t>(max) * (4 * platform::catalog::kMaxTextIndentLevels + 16));
    // The deepest indentation must occur in full, and one space more must not occur anywhere,
    // which pins the limit from both sides.
    EXPECT_NE(t.find(u"\n" + std::u16string(2 * platform::catalog::kMaxTextIndentLevels, u' ') + u"A {"),
              std::u16string::npos);
    EXPECT_EQ(t.find(std::u16string(2 * platform::catalog::kMaxTextIndentLevels + 1, u' ')),
              std::u16string::npos);
    // The flattened indentation carries no meaning: the text reads back as the same tree, and
    // writing that tree gives the same text again.
    metaTreePtrT again = parse(t);
    int32_t equal = 0;
    api->compareNodes(deepest, again, metaCompareDeep, &equal);
    EXPECT_EQ(equal, 1);
    std::u16string rewritten;
    api->writeText(again, &rewritten, 1, 1);
    EXPECT_EQ(rewritten, t);

    metaTreePtrT root = nullptr;
    // One level more is refused, so the limit is exact, and the text is reported as unreadable
    // like any other refused text.
    EXPECT_EQ(api->parseText(nested(max + 1).c_str(), -1, &root), metaUnreadable);
    EXPECT_EQ(root, nullptr);
}

// German writes 0,5 for 0.5, so number functions that follow the locale would fail in both
// directions here: reading would stop at the point, and writing would put a comma.
TEST_F(TextForm, NumbersIgnoreTheThreadsLocale) {
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // uselocale changes the calling thread alone and returns the locale it had, which is needed to
    // put it back.
    locale_t old = uselocale(german);
    metaTreePtrT root = parse(u"L{0.5 -1234567.25}");
    std::u16string t;
    api->writeText(root, &t, 1, 0);
    // The old locale has to be back before the German one is freed, because a locale still in use
    // by a thread must not be freed.
    uselocale(old);
    freelocale(german);
    EXPECT_EQ(utf8(t), "L{0.5 -1234567.25}");
}

TEST_F(TextForm, FilesAreTheTextInUtf8) {
    wq5test::TempDir dir;
    metaTreePtrT root = parse(u"DOC{NAME{\"\u00e4\U0001F600\"} V{1.5}}");
    const std::string path = (dir.path() / "sub").string();
    // The directory must exist beforehand: the second half of the test shows that writing into a
    // missing one is an error.
    std::filesystem::create_directories(path);
    // Either separator works.
    const std::u16string file = platform::catalog::utf8ToUtf16(path + "\\doc.txt");
    int32_t written = 0;
    ASSERT_EQ(api->writeTextFile(root, file.c_str(), -1, 1, 1, &written), metaOk);
    EXPECT_EQ(written, 1);
    std::u16string t;
    api->writeText(root, &t, 1, 1);
    const std::string bytes = wq5test::ReadFileBytes(dir.path() / "sub" / "doc.txt");
    // Compared byte for byte, so the file has no byte order mark and no converted line ends, just
    // the indented text in UTF-8.
    EXPECT_EQ(bytes, platform::catalog::utf16ToUtf8(t));
    EXPECT_EQ(platform::catalog::utf8ToUtf16(bytes), t);

    const std::u16string missing =
        platform::catalog::utf8ToUtf16((dir.path() / "no" / "such" / "x").string());
    // Set back to 1 so that the 0 after the failure must come from the call.
    written = 1;
    EXPECT_EQ(api->writeTextFile(root, missing.c_str(), -1, 1, 1, &written), metaFileError);
    EXPECT_EQ(written, 0);
}

TEST(Utf, ConversionsAreLosslessForWellFormedTextAndReplaceTheRest) {
    using platform::catalog::utf16ToUtf8;
    using platform::catalog::utf8ToUtf16;
    const std::u16string text = u"a\u00e4\u20ac\U0001F600";
    // The four characters take 1, 2, 3 and 4 bytes, so each length of UTF-8 sequence occurs once.
    // The last is a surrogate pair in UTF-16 and must become one sequence of 4 bytes, not two of
    // 3.
    EXPECT_EQ(utf16ToUtf8(text), "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(text)), text);
    struct Case {
        const char* bytes;
        std::u16string text;
    };
    // In these cases each byte that cannot be used gives one U+FFFD of its own: the two bytes of
    // the overlong form give two, the four past the range give four. Reading goes on right after
    // it, so the z behind the stray 0x80 is kept.
    const Case bad[] = {
        {"\xc3", u"\uFFFD"},                               // cut short
        {"\xc0\xaf", u"\uFFFD\uFFFD"},                     // overlong
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past U+10FFFF
        {"\x80z", u"\uFFFDz"},
    };
    for (const Case& c : bad)
        EXPECT_EQ(utf8ToUtf16(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(utf16ToUtf8(u"\xD800"), "\xef\xbf\xbd");
}

} // namespace
