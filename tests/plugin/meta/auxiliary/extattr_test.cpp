// Extended attributes: kinds, lookup by name and language, and variable texts.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/auxiliary/extattr.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Short attribute lists and strings are parsed, and the tests check which node a lookup picks,
// what text its value gives and what is added to a list. The first two tests look attributes up,
// by name alone and then by language with a fallback. The last two deal with strings of
// {name=value} groups: the length of a leading header is measured, and the groups after it become
// attributes of a list that may already hold some.
class ExtAttrTest : public ModelTest {};

TEST_F(ExtAttrTest, KindsAnswerTheirValueAsText) {
    metaTreePtrT list =
        Doc("EXTATTRLIST{EXTATTRSTR{NAME{\"Length\"} VALUE{\"12 mm\"}} EXTATTRVAL{NAME{\"a\"} "
            "VALUE{0.1}} EXTATTRVAL{NAME{\"b\"} VALUE{1e20}} EXTATTRVAL{NAME{\"c\"} "
            "VALUE{0.123456789012345678}} EXTATTRVAR{NAME{\"v\"} VALUE{\"x\"}} OTHER{NAME{\"o\"} "
            "VALUE{\"y\"}} EXTATTRSTR{NAME{\"A\"} VALUE{\"second\"}}}");
    const mExtAttrListC attrs(list, 0);
    struct Case {
        // Numbers are given with up to 14 significant digits, so 0.123456789012345678 ends in
        // ...01235 and 1e20 becomes "1e+20". "o" gives nothing, since its tag is not an attribute
        // kind, although it has a name and a value.
        const char* name;
        const char* value;
    } cases[] = {{"length", "12 mm"},       {"LENGTH", "12 mm"}, {"a", "0.1"}, {"b", "1e+20"},
                 {"c", "0.12345678901235"}, {"v", "x"},          {"o", ""},    {"missing", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attrs.getAttribute(mzComStringC(c.name)).getValue().toUtf8(), c.value);
    }
    // The first of two attributes with one name.
    EXPECT_EQ(attrs.getAttribute(mzComStringC("a")).getNode(), Child(list, 1));
    // An empty value text alone would not tell a missing attribute from an empty one; the node
    // does.
    EXPECT_FALSE(attrs.getAttribute(mzComStringC("missing")).getNode());
}

TEST_F(ExtAttrTest, LanguageFallback) {
    const char* owner =
        "OWNER{EXTATTRLIST{EXTATTRSTR{NAME{\"own\"} VALUE{\"o\"}} EXTATTRSTR{NAME{\"both\"} "
        "VALUE{\"plain\"}}} EXTLANGATTR{PAIR{ATTRLANGIDENT{\"en\"} EXTATTRLIST{EXTATTRSTR{NAME{"
        "\"title\"} VALUE{\"Title\"}}}} PAIR{ATTRLANGIDENT{\"default\"} EXTATTRLIST{EXTATTRSTR{"
        "NAME{\"both\"} VALUE{\"fallback\"}}}}}}";
    const metaObjectC view(Doc(owner), 0);
    struct Case {
        const char* language;
        const char* name;
        // With fallback the search goes from the language's list to the "default" pair and then to
        // the owner's own list: "both" for "en" gives "fallback" and not "plain", and "own" is
        // found last. Other languages are not searched, so "title" is missing for "de". Language
        // names are matched by case, which is why "EN" finds nothing.
        int32_t fallback;
        const char* value; // "-" for no attribute
    } cases[] = {
        {"en", "title", 0, "Title"}, {"en", "both", 1, "fallback"}, {"en", "both", 0, "-"},
        {"en", "own", 1, "o"},       {"de", "title", 1, "-"},       {"de", "both", 1, "fallback"},
        {"EN", "title", 0, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.name);
        mExtAttrBaseC attr =
            getExtAttributeForLanguage(view, mzComStringC(c.language), mzComStringC(c.name), c.fallback);
        EXPECT_EQ(attr.getNode() ? attr.getValue().toUtf8() : std::string("-"), c.value);
    }
    // The result is the default pair's own list node and not a copy, so edits to it would reach
    // the document.
    EXPECT_EQ(getExtAttrListForLanguage(view, mzComStringC("fr"), 1).getNode(),
              getExtLanguageList(view).find(mzComStringC("default")).value().getNode());
    EXPECT_FALSE(getExtAttrListForLanguage(view, mzComStringC("fr"), 0).getNode());

    const metaObjectC plain(Doc("OWNER{EXTATTRLIST}"), 0);
    // With no language lists at all, the fallback ends at the owner's plain list.
    EXPECT_EQ(getExtAttrListForLanguage(plain, mzComStringC("fr"), 1).getNode(),
              getExtAttrList(plain).getNode());
}

TEST_F(ExtAttrTest, VariableTextHeaders) {
    struct Case {
        const char* text;
        // Counts the characters up to the end of the header. In "x},002ab{A=1}" the mark "x},"
        // takes 3, the count 002 takes 3 and the 2 characters it announces bring the total to 8.
        // With "{M=42},003abc" it is 7 + 3 + 3 = 13.
        int32_t header;
        const char* mValue;
    } cases[] = {
        {"{A=1}{B=2}", 0, ""},  {"x},002ab{A=1}", 8, ""},         {"x},000{A=1}", 6, ""},
        {"x},abc{A=1}", 4, ""}, {"{M=42},003abc{A=1}", 13, "42"}, {"q\",001z{A=1}", 7, ""},
        {"x},999", 6, ""},    // a count past the end stops at the end
        {"x},-99abc", 0, ""}, // a negative count does not reach before the start
        {"{M=4", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(getVariableTextHeaderLength(mzComStringC(c.text)), c.header);
        EXPECT_EQ(getVariableTextMValue(mzComStringC(c.text)).toUtf8(), c.mValue);
    }
}

TEST_F(ExtAttrTest, VariableAttributesFromText) {
    metaTreePtrT list = Doc("EXTATTRLIST{EXTATTRSTR{NAME{\"b\"} VALUE{\"old\"}}}");
    const mExtAttrListC attrs(list, 0);
    // B is skipped because "b" is already there, ignoring case, and keeps its value "old". The
    // escaped brace does not end C's value, and the backslash stays in it. The last group is not
    // closed and adds nothing.
    addVariableAttributesFromText(mzComStringC("{A=1}{B=2}{C=x\\}y}{open=never"), attrs);
    EXPECT_EQ(Text(list),
              "EXTATTRLIST{EXTATTRSTR{NAME{\"b\"} VALUE{\"old\"}} EXTATTRVAR{NAME{\"A\"} VALUE{\"1\"}} "
              "EXTATTRVAR{NAME{\"C\"} VALUE{\"x\\\\}y\"}}}");
    const std::string once = Text(list);
    addVariableAttributesFromText(mzComStringC("{A=1}{B=2}"), attrs);
    // Adding the same names a second time changes nothing, so the call can be repeated on one
    // list.
    EXPECT_EQ(Text(list), once);

    metaTreePtrT headed = Doc("EXTATTRLIST");
    // The 8 header characters are passed over first, so only the group after them becomes an
    // attribute.
    addVariableAttributesFromText(mzComStringC("x},002ab{A=1}"), mExtAttrListC(headed, 0));
    EXPECT_EQ(Text(headed), "EXTATTRLIST{EXTATTRVAR{NAME{\"A\"} VALUE{\"1\"}}}");
}

} // namespace
