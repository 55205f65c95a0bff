// Document creation options: setting lookups by upper-cased key, typed reads with defaults, keys by
// prefix and the attribute list of the option map.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/auxiliary/creaopts.h"

#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

// Small option trees are built from text, and the tests check both what the views return and what
// they leave behind in the tree. Views share the tree's nodes, so a setting created by a lookup or
// by add() is visible at once through a view taken earlier. A lookup without a match gives a view
// that has no node, and its typed reads answer with the caller's default. The lookup rows run in
// order on one tree and build on each other, while the typed reads use a new detached setting for
// each row.
class CreationOptionsTest : public ModelTest {};

// Converts the keys to standard strings in their given order, duplicates included, so they can be
// compared with a plain vector and printed on failure.
std::vector<std::string> Texts(const pageMemC<mzComStringC>& keys) {
    std::vector<std::string> out;
    for (int64_t i = 0; i < keys.count(); ++i)
        out.push_back(keys.at(i).toUtf8());
    return out;
}

TEST_F(CreationOptionsTest, LookupsAddressTheUpperCaseKey) {
    metaTreePtrT doc = Doc("PART{CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} VAL{\"a.prt\"}} "
                           "CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"C:\\\\pool\"}}}}}");
    const mDocumentCreationOptionsC options(Find(doc, "CREAOPTS"), 0);
    struct Case {
        const char* name;
        // Nonzero asks for the setting to be added if it is missing. "missing" with 0 leaves the
        // count at 2, "NewKey" with 1 adds index 2 and makes it 3, and "newkey" with 1 then finds
        // that same setting and adds nothing.
        int32_t create;
        int32_t index; // child index found; -1: none
        int32_t count; // settings afterwards
    } cases[] = {
        {"fileName", 0, 0, 2}, {"FileName", 1, 0, 2}, {"poolPath", 0, 1, 2}, {"PoolPath", 1, 1, 2},
        {"missing", 0, -1, 2}, {"NewKey", 1, 2, 3},   {"newkey", 1, 2, 3},   {"NEWKEY", 0, 2, 3},
    };
    // One view is kept for the whole loop, so the counts also show that it follows additions made
    // through options.
    const mDocumentCreationOptionSettingsC settings = options.getSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mDocumentCreationOptionSettingC found = options.getSetting(mzComStringC(c.name), c.create);
        // Compares nodes, not texts, so an equal copy of the setting would not pass.
        EXPECT_EQ(found.getNode(), c.index < 0 ? nullptr : settings.element(c.index).getNode());
        EXPECT_EQ(settings.elementCount(), c.count);
    }
    // The created setting has its key upper-cased and no VAL until the first read.
    EXPECT_EQ(Text(settings.element(2).getNode()), "CREAOPTSET{KEY{\"NEWKEY\"}}");
    // Has to come after the text check, since this read may add the VAL member.
    EXPECT_EQ(settings.element(2).getValue().toUtf8(), "");
    // A missing setting reads as its defaults.
    const mDocumentCreationOptionSettingC none = options.getSetting(mzComStringC("nothing"), 0);
    EXPECT_EQ(none.getStringValue(mzComStringC("dflt")).toUtf8(), "dflt");
    EXPECT_EQ(none.getIntValue(7), 7);
    EXPECT_EQ(none.getDoubleValue(2.5), 2.5);
    EXPECT_EQ(none.getValue().toUtf8(), "");
}

TEST_F(CreationOptionsTest, TypedReadsFallBackOnlyForTheEmptyText) {
    struct Case {
        // Null and "" both lead to the defaults, but a single blank does not: it counts as text
        // and reads as 0.
        const char* val;      // null: no VAL member
        // Reads the leading number and drops the rest, so "12abc" gives 12 and "0.75" gives 0.
        // "99999999999" does not fit 32 bits and gives 0, not the default, while the double read
        // still returns it in full.
        int32_t asInt;        // default 7
        double asDouble;      // default 2.5
        const char* asString; // default "d"
    } cases[] = {
        {nullptr, 7, 2.5, "d"},   {"", 7, 2.5, "d"},         {" ", 0, 0.0, " "},
        {"1", 1, 1.0, "1"},       {"abc", 0, 0.0, "abc"},    {"12abc", 12, 12.0, "12abc"},
        {" -3", -3, -3.0, " -3"}, {"0.75", 0, 0.75, "0.75"}, {"99999999999", 0, 99999999999.0, "99999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.val ? c.val : "(none)");
        const mDocumentCreationOptionSettingC setting = mDocumentCreationOptionSettingC::createDetached(1);
        setting.setKey(mzComStringC("k"));
        // For null the setter is skipped, so the setting really has no VAL, as opposed to an empty
        // one.
        if (c.val) setting.setValue(c.val);
        EXPECT_EQ(setting.getIntValue(7), c.asInt);
        EXPECT_DOUBLE_EQ(setting.getDoubleValue(2.5), c.asDouble);
        EXPECT_EQ(setting.getStringValue(mzComStringC("d")).toUtf8(), c.asString);
        // The key was set as "k": the setter upper-cases it, which is what lets lookups by
        // upper-cased key find it.
        EXPECT_EQ(setting.getKey().toUtf8(), "K");
        EXPECT_TRUE(mDocumentCreationOptionSettingC::isSetting(setting));
    }
    // Null is accepted and simply is not a setting; a node with another tag is refused as well.
    EXPECT_FALSE(mDocumentCreationOptionSettingC::isSetting(nullptr));
    EXPECT_FALSE(mDocumentCreationOptionSettingC::isSetting(Doc("OTHER")));
}

TEST_F(CreationOptionsTest, KeysWithPrefixKeepChildOrder) {
    metaTreePtrT doc =
        Doc("CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"REFSET:A\"}} CREAOPTSET{KEY{\"MYREFSET\"}} "
            "CREAOPTSET{KEY{\"LAYER_1\"}} CREAOPTSET{KEY{\"REFSETS\"}} OTHER{KEY{\"REFSETX\"}} "
            "CREAOPTSET{KEY{\"REFSET:A\"}}}}");
    const mDocumentCreationOptionSettingsC settings = mDocumentCreationOptionsC(doc, 0).getSettings();
    struct Case {
        // Prefixes are matched whatever their case and only at the start, so "refset" leaves out
        // MYREFSET. The empty prefix gives the keys of the five CREAOPTSET children; OTHER is left
        // out because of its tag, and the repeated REFSET:A is listed twice.
        const char* prefix;
        std::vector<std::string> keys;
    } cases[] = {
        {"refset", {"REFSET:A", "REFSETS", "REFSET:A"}},
        {"layer", {"LAYER_1"}},
        {"", {"REFSET:A", "MYREFSET", "LAYER_1", "REFSETS", "REFSET:A"}},
        {"nxoption", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(Texts(settings.getKeysWithPrefix(mzComStringC(c.prefix))), c.keys);
    }
}

TEST_F(CreationOptionsTest, TheAttributeListIsTheFirstPairs) {
    metaTreePtrT doc = Doc("CREAOPTS{CREAOPTATTRMAP{PAIR{CREAOPTATTRMAPKEY{\"A\"} EXTATTRLIST{EXTATTRSTR{"
                           "NAME{\"x\"} VALUE{\"1\"}}}} PAIR{CREAOPTATTRMAPKEY{\"PIPINGCHARACTERISTICS\"} "
                           "EXTATTRLIST{EXTATTRSTR{NAME{\"y\"} VALUE{\"2\"}}}}}}");
    const mDocumentCreationOptionsC options(doc, 0);
    // The list comes from the first pair whatever its key is, here "A"; the attribute name is
    // matched without regard to case.
    EXPECT_EQ(options.getAttributeList().getAttribute(mzComStringC("X")).getValue().toUtf8(), "1");
    const mDocumentCreationOptionAttrMapPairC piping =
        options.getAttrMap().find(mzComStringC("PIPINGCHARACTERISTICS"));
    // Stops here if the pair is missing, because the next line reads through it.
    ASSERT_TRUE(piping.getNode());
    EXPECT_EQ(piping.value().getAttribute(mzComStringC("y")).getValue().toUtf8(), "2");
    EXPECT_EQ(options.getAttrMap().pairAt(1).getNode(), piping.getNode());

    const mDocumentCreationOptionsC empty(Doc("CREAOPTS"), 0);
    EXPECT_FALSE(empty.getAttributeList().getNode());
    // A list view without a node counts as empty, so a loop over it needs no check beforehand.
    EXPECT_EQ(empty.getAttributeList().elementCount(), 0);
    // Settings through add() are found by their key afterwards.
    const mDocumentCreationOptionSettingC added = empty.getSettings().add();
    added.setKey(mzComStringC("DocOnSave"));
    added.setValue(mzComStringC("cb"));
    // The document began as a bare CREAOPTS, so getSettings() has to create the settings list in
    // the tree itself; otherwise this lookup would not see the added setting.
    EXPECT_EQ(empty.getSetting(mzComStringC("doconsave"), 0).getValue().toUtf8(), "cb");
}

} // namespace
