// Ini data: counts, lookups from the last entry, texts with an ok flag or a default.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/auxiliary/inidata.h"

namespace {

using wq5test::ModelTest;

class IniDataTest : public ModelTest {};

TEST_F(IniDataTest, LookupsFindTheLastMatchIgnoringCase) {
    metaTreePtrT ini =
        Doc("INI{SECTION{NAME{\"General\"} ENTRY{KEY{\"Path\"} TEXT{\"first\"}} ENTRY{KEY{\"PATH\"} "
            "TEXT{\"second\"}} ENTRY{KEY{\"Empty\"}} ENTRY{TEXT{\"nokey\"}}} SECTION{NAME{\"general\"}} "
            "ENTRY{KEY{\"top\"} TEXT{\"t\"}}}");
    const mIniContainerC top(ini, 0);
    EXPECT_EQ(top.countSections(), 2);
    EXPECT_EQ(top.countEntries(), 1);
    EXPECT_EQ(top.findSection(mzComStringC("GENERAL")).getNode(), top.sectionAt(1).getNode());
    const mIniContainerC section(top.sectionAt(0).getNode(), 0);
    EXPECT_EQ(section.countEntries(), 4);
    struct Case {
        const char* key;
        bool ok;
        const char* text;
        const char* withDefault; // default "dflt"
    } cases[] = {
        {"path", true, "second", "second"}, {"PATH", true, "second", "second"}, {"Empty", true, "", ""},
        {"", true, "nokey", "nokey"},       {"missing", false, "", "dflt"},     {"top", false, "", "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        bool ok = !c.ok;
        EXPECT_EQ(section.getText(mzComStringC(c.key), ok).toUtf8(), c.text);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(section.getText(mzComStringC(c.key), mzComStringC("dflt")).toUtf8(), c.withDefault);
    }
    EXPECT_EQ(section.findEntry(mzComStringC("path")).getNode(), section.entryAt(1).getNode());
    // A found entry without TEXT holds an empty one afterwards.
    EXPECT_EQ(Text(section.entryAt(2).getNode()), "ENTRY{KEY{\"Empty\"} TEXT}");
}

TEST_F(IniDataTest, AnEmptyContainerFindsNothing) {
    const mIniContainerC empty(Doc("INI"), 0);
    EXPECT_EQ(empty.countEntries(), 0);
    EXPECT_EQ(empty.countSections(), 0);
    EXPECT_FALSE(empty.findEntry(mzComStringC("a")).getNode());
    EXPECT_FALSE(empty.findSection(mzComStringC("a")).getNode());
    EXPECT_FALSE(empty.findEntry(mzComStringC("a")).isEntry());
    const mIniContainerC none;
    bool ok = true;
    EXPECT_EQ(none.getText(mzComStringC("a"), ok).toUtf8(), "");
    EXPECT_FALSE(ok);
}

} // namespace
