// The text form of the configuration store: sections, keys, values and arrays, lines that do not fit
// skipped, and the text written back read as the same store.
#include "platform/catalog/config/config_store.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::catalog::config::Option;
using platform::catalog::config::Store;

// Widens each byte to one unit, which is right for ASCII only: the two UTF-8 bytes of a letter
// such as ä would become two units. The cast through unsigned char keeps bytes from 0x80 up from
// being sign-extended.
std::u16string U(const char* text) {
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return out;
}

// The text puts the exceptions side by side: a byte order mark, mixed line endings, blanks around
// names, a quoted key that contains = and [], a section reopened in other case, and [] as the way
// back to the nameless section.
TEST(ConfigStore, LinesReadAsSectionsKeysValuesAndArrays) {
    const Store store = Store::Parse("\xEF\xBB\xBF# comment\r\n"
                                     "top = level\n"
                                     "[Placement]\n"
                                     "  PL_DisplayPreviewImages = 1  \n"
                                     "Empty =\n"
                                     "Quoted = \"  a \\\"b\\\"\\n\"\n"
                                     ":/icons/place.png = icon\n"
                                     "Icons[] = a\n"
                                     "Icons [] = \"\"\n"
                                     "NoElements[] =\n"
                                     "\"key = with [] and =\"[] = x\n"
                                     "; comment\n"
                                     "[placement]\n"
                                     "pl_displaypreviewimages = 2\n"
                                     "[]\n"
                                     "after = empty section\n");
    // For an array, text is expected empty; for a plain value, elements is. An array without
    // elements is still found, which sets it apart from a missing key.
    struct Case {
        const char* section;
        const char* key;
        bool found;
        bool array;
        std::u16string text;
        std::vector<std::u16string> elements;
    } cases[] = {
        {"", "top", true, false, u"level", {}},
        {"", "after", true, false, u"empty section", {}},
        {"PLACEMENT", "PL_DisplayPreviewImages", true, false, u"2", {}},
        {"Placement", "Empty", true, false, u"", {}},
        {"Placement", "Quoted", true, false, u"  a \"b\"\n", {}},
        {"Placement", ":/icons/place.png", true, false, u"icon", {}},
        {"Placement", "Icons", true, true, u"", {u"a", u""}},
        {"Placement", "NoElements", true, true, u"", {}},
        {"Placement", "key = with [] and =", true, true, u"", {u"x"}},
        {"Placement", "Missing", false, false, u"", {}},
        {"Nowhere", "top", false, false, u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const Option* option = store.find(U(c.section), U(c.key));
        ASSERT_EQ(option != nullptr, c.found);
        // A missing option has been confirmed by now and there is nothing to dereference.
        if (!option) continue;
        EXPECT_EQ(option->isArray, c.array);
        EXPECT_EQ(option->text, c.text);
        EXPECT_EQ(option->elements, c.elements);
    }
    // Comment lines and the byte order mark do not count as skipped.
    EXPECT_EQ(store.skippedLines(), 0u);
    ASSERT_NE(store.section(u"Placement"), nullptr);
    // Ten lines under the two headings give seven options: both Icons lines fill one array, the
    // second pl_displaypreviewimages replaces the value 1 with 2, and the comment adds none. The
    // tenth is the reopened heading itself.
    EXPECT_EQ(store.section(u"Placement")->options.size(), 7u) << "keys keep their first place";
}

TEST(ConfigStore, LinesThatDoNotFitAreSkippedAndTheRestIsRead) {
    const Store store = Store::Parse("[Open\n"
                                     "no equals sign\n"
                                     "= no key\n"
                                     "\"unclosed = 1\n"
                                     "k = \"unclosed\n"
                                     "k = \"bad \\q escape\"\n"
                                     "k = \"text\" after\n"
                                     "\"a\" b = 1\n"
                                     "[Fine]\n"
                                     "kept = yes\n");
    // Ten lines less the heading [Fine] and its one option. A bad line costs just itself, and
    // reading goes on with the next.
    EXPECT_EQ(store.skippedLines(), 8u);
    ASSERT_NE(store.find(u"Fine", u"kept"), nullptr);
    EXPECT_EQ(store.find(u"Fine", u"kept")->text, u"yes");
    // The three k lines have a sound key but a broken value, and none may leave a partial option.
    // They belong to the nameless section, as the unclosed [Open starts no other.
    EXPECT_EQ(store.find(u"", u"k"), nullptr);
}

TEST(ConfigStore, TheWrittenTextReadsBackAsTheSameStore) {
    Store store;
    // These keys and values would change meaning if written bare: outer blanks would be trimmed, #
    // would start a comment, = would end the key early, and list[] would read as an array.
    store.setText(u"Placement", u" spaced key ", u" spaced value ");
    store.setText(u"Placement", u"#hash", u"\"quoted\"");
    store.setText(u"Placement", u"eq=key", u"line\nbreak\ttab\\");
    store.setText(u"Placement", u"list[]", u"");
    store.setArray(u"Placement", u"arr", {u"", u"x", u" y"});
    store.setArray(u"Other/Group", u"none", {});
    store.append(u"Other/Group", u"grown", u"\u20ac");
    // The key held an empty array until now, so the written form must follow its latest kind.
    store.setText(u"Other/Group", u"none", u"plain again");
    const Store read = Store::Parse(store.text());
    EXPECT_EQ(read, store) << store.text();
    EXPECT_EQ(read.skippedLines(), 0u);
    // Equal text after another round shows that writing is stable: reading and writing again
    // changes neither order nor quoting.
    EXPECT_EQ(Store::Parse(read.text()).text(), store.text());
}

TEST(ConfigStore, FilesAreReadUpToALimitAndNamesArePlainFileNames) {
    wq5test::TempDir dir;
    const auto file = platform::catalog::config::ConfigFile(dir.path(), u"cadlink");
    EXPECT_EQ(file.filename(), "cadlink.cfg");
    EXPECT_FALSE(Store::Load(file)) << "missing";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // Load opens it.
    std::ofstream(file) << "[S]\nk = v\n";
    ASSERT_TRUE(Store::Load(file));
    // The option belongs to the temporary store, which lives until this statement ends; a pointer
    // kept from find would dangle afterwards.
    EXPECT_EQ(Store::Load(file)->find(u"s", u"K")->text, u"v");
    // One byte over the limit, and all of it one comment line, so size is the reason for the
    // refusal and not the content.
    std::ofstream(file, std::ios::binary)
        << std::string(platform::catalog::config::kMaxConfigFileBytes + 1, '#');
    EXPECT_FALSE(Store::Load(file)) << "too large";
    for (const char16_t* good : {u"cadlink", u"a.b-c_d", u"X9"})
        EXPECT_TRUE(platform::catalog::config::IsConfigName(good));
    // Names become file names, so separators, a leading dot, a colon, blanks and letters outside
    // ASCII are refused; ../x would otherwise lead out of the folder.
    for (const char16_t* bad : {u"", u".cfg", u"../x", u"a/b", u"a\\b", u"a b", u"a:b", u"\u00e4"})
        EXPECT_FALSE(platform::catalog::config::IsConfigName(bad));
    // The letter itself is allowed, so the length of 65 must cause the refusal.
    EXPECT_FALSE(platform::catalog::config::IsConfigName(std::u16string(65, u'a')));
}

} // namespace
