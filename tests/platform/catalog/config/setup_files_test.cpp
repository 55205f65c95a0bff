// The setup folder's menu definition and resource texts, read from the store's text form.
#include "platform/catalog/config/menu_definition.h"
#include "platform/catalog/config/resource_texts.h"

#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform::catalog::config;

std::string U8(const std::u16string& s) {
    return platform::win32::Utf16ToUtf8(s);
}
// Keeps a missing property apart from one that is present but empty, which prints as nothing.
std::string U8(const std::optional<std::u16string>& s) {
    return s ? U8(*s) : "<absent>";
}
// Joins the entries with commas in the order given. An entry without a key shows its section name
// instead, which is how the third sample entry appears as "separator" between 102 and 104.
std::string Keys(const std::vector<const MenuEntry*>& entries) {
    std::string out;
    for (const MenuEntry* e : entries)
        out += (out.empty() ? "" : ",") + (e->key ? std::to_string(*e->key) : U8(e->section));
    return out;
}

// The build must define WQ5_SAMPLES_DIR as a string literal; the tests that use this path read the
// sample files there.
const std::filesystem::path kSetup = std::filesystem::path(WQ5_SAMPLES_DIR) / "catalog" / "setup";

TEST(MenuDefinition, TheSampleReadsAsWrittenWithItsListsAndWords) {
    const std::optional<MenuDefinition> menu = MenuDefinition::Load(MenuFile(kSetup, u"cadlink"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->skippedLines(), 0u);
    EXPECT_EQ(menu->skippedValues(), 0u);
    EXPECT_EQ(menu->menu(), (MenuBar{u"Trovia", u"trovia_16.bmp", u"trovia_32.bmp", u"trovia_64.bmp"}));
    EXPECT_EQ(menu->toolbar(), (MenuBar{u"Trovia Tools", u"tools_16.bmp", u"tools_32.bmp", u"tools_64.bmp"}));
    // Must stop the test on failure, because entries 0, 2 and 3 are accessed by index below.
    ASSERT_EQ(menu->entries().size(), 6u);
    const MenuEntry& first = menu->entries()[0];
    EXPECT_EQ(first.key, 101);
    EXPECT_EQ(U8(first.displayShortText), "Catalog");
    EXPECT_EQ(U8(first.parent), "") << "an empty line is a property with the empty text";
    EXPECT_EQ(first.separator, false);
    const MenuEntry& separator = menu->entries()[2];
    EXPECT_EQ(separator.key, std::nullopt);
    EXPECT_EQ(U8(separator.displayText), "<absent>");
    EXPECT_EQ(separator.separator, true);
    EXPECT_EQ(U8(menu->entries()[3].parent), "Export");

    // The empty environment selects all six entries in file order, an unknown one selects none,
    // and upper or lower case makes no difference.
    struct Case {
        const char* environment;
        const char* keys;
    } lists[] = {
        {"", "101,102,separator,104,105,106"},
        {"app", "101,106"},
        {"toolbar", "101"},
        {"context", "102"},
        {"Toolbar", "101"},
        {"nowhere", ""},
    };
    for (const Case& c : lists) {
        SCOPED_TRACE(c.environment);
        EXPECT_EQ(Keys(menu->list(platform::win32::Utf8ToUtf16(c.environment))), c.keys);
    }
    ASSERT_NE(menu->byKey(102), nullptr);
    EXPECT_TRUE(RunsIn(*menu->byKey(102), u"asm"));
    EXPECT_FALSE(RunsIn(*menu->byKey(102), u"part"));
    // Unlike list, which takes the empty environment as all entries, RunsIn finds no match for it.
    EXPECT_FALSE(RunsIn(*menu->byKey(102), u""));
    // The third entry has no key, so the gap between 102 and 104 must not be filled from its
    // position.
    EXPECT_EQ(menu->byKey(103), nullptr);
}

// Each line is sound for the store but may not suit its property. Such a value leaves the property
// absent and adds one to skippedValues, while the entry itself remains.
TEST(MenuDefinition, ValuesThatDoNotFitTheirPropertyAreAbsentAndCounted) {
    struct Case {
        const char* line;
        // Decimal digits with an optional minus sign, within 32 bits: -2147483648 is the smallest
        // value that fits, and 2147483648 is one above the largest. A plus sign, trailing letters,
        // an empty value and an array are all refused.
        std::optional<int32_t> key;
        std::optional<bool> separator;
        size_t skipped;
    } cases[] = {
        {"Key = 7", 7, std::nullopt, 0},
        {"Key = -2147483648", INT32_MIN, std::nullopt, 0},
        {"Key = 2147483648", std::nullopt, std::nullopt, 1},
        {"Key = 7x", std::nullopt, std::nullopt, 1},
        {"Key = +7", std::nullopt, std::nullopt, 1},
        {"Key = \"\xC3\xA4\"", std::nullopt, std::nullopt, 1},
        {"Key =", std::nullopt, std::nullopt, 1},
        {"Key[] = 7", std::nullopt, std::nullopt, 1},
        {"Separator = TRUE", std::nullopt, true, 0},
        {"Separator = 0", std::nullopt, false, 0},
        {"Separator = yes", std::nullopt, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const MenuDefinition menu = MenuDefinition::Parse(std::string("[entry one]\n") + c.line + "\n");
        ASSERT_EQ(menu.entries().size(), 1u) << "section names compare without case";
        EXPECT_EQ(menu.entries()[0].key, c.key);
        EXPECT_EQ(menu.entries()[0].separator, c.separator);
        EXPECT_EQ(menu.skippedValues(), c.skipped);
    }
    // Mixes three cases whose counts must stay apart. Key under [Entries] makes no entry and is
    // not counted as a skipped value, Lists needs the array form Lists[] and counts as one, and
    // the line without an equals sign counts as a skipped line.
    const MenuDefinition odd =
        MenuDefinition::Parse("[Entries]\nKey = 1\n[Entry x]\nLists = menu\nno line\n");
    EXPECT_TRUE(odd.entries().size() == 1 && odd.entries()[0].lists.empty()) << "\"Entries\" is no entry";
    EXPECT_EQ(odd.skippedValues(), 1u) << "a list given as a text";
    EXPECT_EQ(odd.skippedLines(), 1u);
    EXPECT_FALSE(MenuDefinition::Load(kSetup / "missing.menu"));
}

// The fallback works for each text and not for the whole language: German has the placement
// message, yet Msg_3dExport_001 comes back in English. French gets English as well, and an id
// found in neither gives null.
TEST(ResourceTexts, TheUsersLanguageThenEnglishElseNothing) {
    const std::optional<ResourceTexts> texts = ResourceTexts::Load(ResourceTextFile(kSetup, u"cadlink"));
    ASSERT_TRUE(texts);
    struct Case {
        const char16_t* language;
        const char16_t* id;
        // Compared as UTF-8, so the compiler must encode the ä in the German row as UTF-8 too.
        const char* text; // null: none
    } cases[] = {
        {u"de", u"Msg_placement_014", "Bitte wählen Sie die Zielbaugruppe"},
        {u"en", u"Msg_placement_014", "Please choose the target assembly"},
        {u"fr", u"Msg_placement_014", "Please choose the target assembly"},
        {u"de", u"Msg_3dExport_001", "Export failed: "},
        {u"DE", u"msg_offline_003", "Keine Verbindung zum Katalog"},
        {u"de", u"Msg_unknown", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(std::u16string(c.language) + u" " + c.id));
        const std::u16string* text = texts->find(c.language, c.id);
        if (!c.text) {
            EXPECT_EQ(text, nullptr);
            // Null was the expected answer, so the checks below, which dereference the text, do
            // not apply.
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(U8(*text), c.text);
    }
    const ResourceTexts odd = ResourceTexts::Parse("[en]\nA[] = x\nB = b\nnot a line\n");
    EXPECT_EQ(odd.find(u"en", u"A"), nullptr);
    // Two different causes add up in one count: A is an array where a text is needed, and the last
    // line has no equals sign. B is kept.
    EXPECT_EQ(odd.skipped(), 2u);
}

} // namespace
