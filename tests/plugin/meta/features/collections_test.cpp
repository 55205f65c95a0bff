// Feature collections and part items: lookups through nested histories, renames with references and
// detail levels following, material inversion, insertion and resolution; detail levels; foreign
// features and the PARAM field.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/support/temp_dir.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/features/foreign.h"
#include "plugin/meta/m3d/document.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

class CollectionsTest : public ModelTest {
public:
    static pageMemC<mzComStringC> Names(std::initializer_list<const char*> names) {
        pageMemC<mzComStringC> out;
        for (const char* n : names)
            out.push(mzComStringC(n));
        return out;
    }
    static std::vector<std::string> Strings(const pageMemC<mzComStringC>& list) {
        std::vector<std::string> out;
        for (int64_t i = 0; i < list.count(); ++i)
            out.push_back(list[i].toUtf8());
        return out;
    }
};

TEST_F(CollectionsTest, ReplaceExcludedFeature) {
    struct Case {
        const char* list;
        const char* old;
        std::initializer_list<const char*> names;
        const char* expected;
    } cases[] = {
        {"\"A\" \"P\" \"B\"", "P", {"X", "Y"}, "\"A\" \"X\" \"Y\" \"B\""},
        {"\"A\" \"P\" \"B\"", "B", {}, "\"A\" \"P\""},
        {"\"P\" \"Q\" \"P\"", "P", {"R"}, "\"P\" \"Q\" \"R\""}, // only the last one
        {"\"A\"", "a", {"R"}, "\"A\""},                         // case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list + std::string(" / ") + c.old);
        metaTreePtrT part =
            Doc(std::string("PART{PARTLOD{PARTLODENTS{PARTLODENT{NAME{\"L1\"} PARTLODEXCFEATLST{") + c.list +
                "}} PARTLODENT{NAME{\"L2\"} PARTLODEXCFEATLST{" + c.list + "}}}}}");
        m3dPartC(part, 0).getDetailLevel().replaceExcludedFeature(mzComStringC(c.old), Names(c.names));
        const std::string list = std::string("PARTLODEXCFEATLST{") + c.expected + "}";
        EXPECT_EQ(Text(part), "PART{PARTLOD{PARTLODENTS{PARTLODENT{NAME{\"L1\"} " + list +
                                  "} PARTLODENT{NAME{\"L2\"} " + list + "}}}}");
    }
    // A part without detail levels gains empty ones and nothing else.
    metaTreePtrT bare = Doc("PART{NAME{\"p\"}}");
    m3dPartC(bare, 0).getDetailLevel().replaceExcludedFeature(mzComStringC("P"), Names({"X"}));
    EXPECT_EQ(Text(bare), "PART{NAME{\"p\"} PARTLOD{PARTLODENTS}}");
}

TEST_F(CollectionsTest, FindFeatureIsDepthFirstAndCreatesNothing) {
    // X sits in the history of the first item and as the third item; Y only in a nested history.
    metaTreePtrT items = Doc("ITEMS{CUT{NAME{\"A\"} HISTORY{SKETCH{NAME{\"X\"} TAG{1}}}} "
                             "BASE{NAME{\"B\"} HISTORY{CUT{NAME{\"C\"} HISTORY{PLANE{NAME{\"Y\"}}}}}} "
                             "PLANE{NAME{\"X\"} TAG{2}} FOEFEAT}");
    const std::string before = Text(items);
    const m3dFeatureBaseCollectionC collection(items, 0);
    struct Case {
        const char* name;
        const char* found; // the text of the found node, "" for none
    } cases[] = {
        {"X", "SKETCH{NAME{\"X\"} TAG{1}}"},
        {"Y", "PLANE{NAME{\"Y\"}}"},
        {"B", nullptr},
        {"x", ""},
        {"", "FOEFEAT"}, // no NAME reads as the empty name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const m3dFeatGenC f = collection.findFeature(mzComStringC(c.name));
        if (!c.found) {
            EXPECT_EQ(f.getNode(), Child(items, 1));
            continue;
        }
        EXPECT_EQ(f.getNode() ? Text(f.getNode()) : std::string(), c.found);
    }
    EXPECT_EQ(Text(items), before);
    // findItem by node name, creating nothing.
    const m3dPartItemsC part(items, 0);
    EXPECT_EQ(part.findItem(mzComStringC("PLANE")).getNode(), Child(items, 2));
    EXPECT_EQ(part.findItem(mzComStringC("DRILLING")).getNode(), nullptr);
    EXPECT_EQ(Text(items), before);
}

TEST_F(CollectionsTest, RenamesCarryReferencesAndDetailLevels) {
    const std::string lod = "PARTLOD{PARTLODENTS{PARTLODENT{NAME{\"L\"} PARTLODEXCFEATLST{\"E1\" \"S1\"}}}}";
    metaTreePtrT part = Doc(
        "PART{ITEMS{PLANE{NAME{\"P\"} TYP{ABS_PLANE}} SKETCH{NAME{\"S1\"} SKETCHON{PLANE{\"P\"}}} "
        "BASE{NAME{\"E1\"} TYP{EXTRUDE} USED{\"S1\"}} CUT{NAME{\"K\"} USED{\"S1\"} HISTORY{BASE{NAME{\"H\"} "
        "USED{\"S1\"}}}}} " +
        lod + "}");
    const m3dPartItemsC items = m3dPartC(part, 0).getItems();
    EXPECT_FALSE(items.renameFeature(mzComStringC("nope"), mzComStringC("x")));
    ASSERT_TRUE(items.renameFeature(mzComStringC("S1"), mzComStringC("S2")));
    const std::string text = Text(part);
    EXPECT_EQ(text.find("\"S1\""), std::string::npos) << text;
    EXPECT_NE(text.find("PARTLODEXCFEATLST{\"E1\" \"S2\"}"), std::string::npos);
    EXPECT_NE(text.find("HISTORY{BASE{NAME{\"H\"} USED{\"S2\"}}}"), std::string::npos);
    EXPECT_EQ(Strings(items.findReferencingFeatures(mzComStringC("S2"))),
              (std::vector<std::string>{"E1", "K"}));
    EXPECT_EQ(Strings(items.findReferencingFeatures(mzComStringC("P"))), (std::vector<std::string>{"S2"}));
    // A pattern refers to its base feature only when that feature exists.
    metaTreePtrT patterns = Doc("ITEMS{BASE{NAME{\"E1\"}} FEATPATTERN{NAME{\"PA\"} FPBASEFEAT{NAME{\"E1\"}}} "
                                "FEATPATTERN{NAME{\"PB\"} FPBASEFEAT{NAME{\"gone\"}}}}");
    const m3dFeatureBaseCollectionC withPatterns(patterns, 0);
    EXPECT_EQ(Strings(withPatterns.findReferencingFeatures(mzComStringC("E1"))),
              (std::vector<std::string>{"PA"}));
    EXPECT_EQ(Strings(withPatterns.findReferencingFeatures(mzComStringC("gone"))),
              (std::vector<std::string>{}));

    // Without a PART above nothing of detail levels is touched.
    metaTreePtrT loose = Doc("ITEMS{SKETCH{NAME{\"S\"}} BASE{NAME{\"B\"} USED{\"S\"}}}");
    ASSERT_TRUE(m3dFeatureBaseCollectionC(loose, 0).renameFeature(mzComStringC("S"), mzComStringC("T")));
    EXPECT_EQ(Text(loose), "ITEMS{SKETCH{NAME{\"T\"}} BASE{NAME{\"B\"} USED{\"T\"}}}");
}

TEST_F(CollectionsTest, AppendNameSuffixRenamesEachChildWhereItStands) {
    EXPECT_FALSE(m3dFeatureBaseCollectionC(Doc("HISTORY"), 0).appendNameSuffix(mzComStringC("_s")));
    // Two features that refer to each other (a pattern and its base), and a namesake of the second
    // child inside the first child's history, which must keep its name.
    metaTreePtrT part = Doc("PART{ITEMS{FEATPATTERN{NAME{\"F\"} FPBASEFEAT{NAME{\"B\"}} "
                            "HISTORY{BASE{NAME{\"B\"} USED{\"Q\"}}}} BASE{NAME{\"B\"} USED{\"F\"}}} "
                            "PARTLOD{PARTLODENTS{PARTLODENT{PARTLODEXCFEATLST{\"B\" \"F\"}}}}}");
    const m3dPartItemsC items = m3dPartC(part, 0).getItems();
    ASSERT_TRUE(items.appendNameSuffix(mzComStringC("_s")));
    // (The renames read the pattern's sketch and the sketches' placements, creating them.)
    EXPECT_EQ(Text(part),
              "PART{ITEMS{FEATPATTERN{NAME{\"F_s\"} FPBASEFEAT{NAME{\"B_s\"}} "
              "HISTORY{BASE{NAME{\"B\"} USED{\"Q\"}}} FPSKETCH} BASE{NAME{\"B_s\"} USED{\"F_s\"}}} "
              "PARTLOD{PARTLODENTS{PARTLODENT{PARTLODEXCFEATLST{\"B_s\" \"F_s\"}}}}}");
    // A rename that gives a name another child had before is not renamed again.
    metaTreePtrT chain =
        Doc("ITEMS{SKETCH{NAME{\"A\"}} SKETCH{NAME{\"A_s\"}} BASE{NAME{\"E\"} USED{\"A\"}}}");
    ASSERT_TRUE(m3dFeatureBaseCollectionC(chain, 0).appendNameSuffix(mzComStringC("_s")));
    EXPECT_EQ(Text(chain), "ITEMS{SKETCH{NAME{\"A_s\"} SKETCHON} SKETCH{NAME{\"A_s_s\"} SKETCHON} "
                           "BASE{NAME{\"E_s\"} USED{\"A_s\"}}}");
}

// The replacement removes what it counted: the item that only the replaced feature used, not the
// first feature of that name, which here sits in an earlier feature's history.
TEST_F(CollectionsTest, ReplacementRemovesTheCountedNodeNotANamesake) {
    metaTreePtrT part = Doc(
        "PART{ITEMS{CUT{NAME{\"X\"} HISTORY{SKETCH{NAME{\"S\"} SKETCHON{PLANE{\"P\"}}}}} PLANE{NAME{\"P\"}} "
        "SKETCH{NAME{\"S\"} SKETCHON{PLANE{\"P\"}}} BASE{NAME{\"F\"} USED{\"S\"} HISTORY{SKETCH{NAME{\"T\"}} "
        "BASE{NAME{\"G\"} USED{\"T\"}}}} BASE{NAME{\"K\"} USED{\"Q\"}}} PARTLOD{PARTLODENTS{PARTLODENT{"
        "PARTLODEXCFEATLST{\"F\" \"K\"}}}}}");
    const m3dPartItemsC items = m3dPartC(part, 0).getItems();
    ASSERT_EQ(m3dFeatGenC(Child(Child(part, 0), 3), 0).replaceWithAlternateHistory(), 1);
    // P went with S: only the items' references count, and the sketch in X's history is no item.
    std::vector<std::string> names;
    for (int32_t i = 0; i < items.elementCount(); ++i)
        names.push_back(items.getItem(i).getNameValue().toUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"X", "T_ALT_F", "G_ALT_F", "K"}));
    EXPECT_NE(Text(part).find("HISTORY{SKETCH{NAME{\"S\"}"), std::string::npos);
    EXPECT_NE(Text(part).find("PARTLODEXCFEATLST{\"T_ALT_F\" \"G_ALT_F\" \"K\"}"), std::string::npos);
}

TEST_F(CollectionsTest, SwapBaseAndCut) {
    metaTreePtrT items =
        Doc("ITEMS{BASE{HISTORY{CUT}} CUT DRILLING{HISTORY{BASE CUT SWEEP{HISTORY{BASE}}}} SKETCH}");
    m3dFeatureBaseCollectionC(items, 0).swapBaseAndCut();
    EXPECT_EQ(Text(items),
              "ITEMS{CUT{HISTORY{CUT}} BASE DRILLING{HISTORY{CUT BASE SWEEP{HISTORY{CUT}}}} SKETCH}");
}

TEST_F(CollectionsTest, InsertItem) {
    metaTreePtrT items = Doc("ITEMS{PLANE{NAME{\"A\"}} PLANE{NAME{\"B\"}}}");
    metaTreePtrT loose = Doc("CUT{NAME{\"C\"}}");
    const m3dPartItemsC list(items, 0);
    // A copy in front of B, a copy behind A, a copy at the end.
    EXPECT_EQ(Text(list.insertItem(m3dFeatGenC(loose, 0), 1, Child(items, 1), nullptr).getNode()),
              "CUT{NAME{\"C\"}}");
    list.insertItem(m3dFeatGenC(loose, 0), 1, nullptr, Child(items, 0));
    list.insertItem(m3dFeatGenC(loose, 0), 1, nullptr, nullptr);
    EXPECT_EQ(
        Text(items),
        "ITEMS{PLANE{NAME{\"A\"}} CUT{NAME{\"C\"}} CUT{NAME{\"C\"}} PLANE{NAME{\"B\"}} CUT{NAME{\"C\"}}}");
    // Moving the first item to the end; a node cannot go in front of itself.
    metaTreePtrT first = Child(items, 0);
    EXPECT_EQ(list.insertItem(m3dFeatGenC(first, 0), 0, nullptr, nullptr).getNode(), first);
    EXPECT_EQ(list.insertItem(m3dFeatGenC(first, 0), 0, first, nullptr).getNode(), nullptr);
    EXPECT_EQ(Name(Child(items, 4)), "PLANE");
    EXPECT_EQ(list.insertItem(m3dFeatGenC(), 1, nullptr, nullptr).getNode(), nullptr);
}

TEST_F(CollectionsTest, ResolveItemsSelectsByTagAndStops) {
    const m3dPartItemsC items(Doc("ITEMS{SKETCH PLANE FOEFEAT BASE UNKNOWN}"), 0);
    EXPECT_EQ(items.resolveItems(1, builderResolveTags()), 1);
    EXPECT_EQ(items.resolveItems(0, builderResolveTags()), 1);
    EXPECT_EQ(items.resolveItems(7, builderResolveTags()), 1);
    EXPECT_EQ(Strings(builderResolveTags()),
              (std::vector<std::string>{"SKETCH", "PLANE", "BASE", "CUT", "FEATPATTERN", "SWEEP", "DRILLING",
                                        "HISTORY", "BLEND"}));
}

TEST_F(CollectionsTest, HistoryAndParamField) {
    // hasHistory creates nothing; getHistory creates an empty HISTORY.
    metaTreePtrT cut = Doc("CUT{NAME{\"C\"}}");
    m3dFeatGenC feature(cut, 0);
    EXPECT_FALSE(feature.hasHistory());
    EXPECT_EQ(Text(cut), "CUT{NAME{\"C\"}}");
    m3dFeatureBaseCollectionC history;
    feature.getHistory(history);
    EXPECT_EQ(Text(cut), "CUT{NAME{\"C\"} HISTORY}");

    struct Case {
        const char* param;
        int32_t mode;
        double element0;
        const char* afterSet7;
    } cases[] = {
        {"PARAM{5.0 1.0}", 0, 5.0, "PARAM{7.0 0.0 0.0}"},
        {"PARAM{10.0 1.0 1.0}", 2, 10.0, "PARAM{7.0 1.0 1.0}"},
        {"PARAM{5.0 1.0 0.0}", 1, 5.0, "PARAM{7.0 1.0 0.0}"},
        {"PARAM{5.0 1.5 0.0}", 0, 5.0, "PARAM{7.0 1.5 0.0}"},
        {"", 0, 0.0, "PARAM{7.0 0.0 0.0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        metaTreePtrT body = Doc(std::string("BASE{") + c.param + "}");
        const m3dFeatGenC f(body, 0);
        EXPECT_EQ(getParamMode(f), c.mode);
        EXPECT_EQ(getParamValueNode(f).getValue(), c.element0);
        setParamValue(f, 7);
        EXPECT_EQ(Text(body), std::string("BASE{") + c.afterSet7 + "}");
    }
    metaTreePtrT body = Doc("BASE{PARAM{5.0 0.0 0.0}}");
    m3dFeatGenC(body, 0).setDirectionMode(2);
    EXPECT_EQ(Text(body), "BASE{PARAM{5.0 0.0 1.0}}");
    m3dFeatGenC(body, 0).setDirectionMode(9);
    EXPECT_EQ(Text(body), "BASE{PARAM{5.0 0.0 0.0}}");
}

TEST_F(CollectionsTest, ForeignFeatureKeepsOnlyTheBareFileName) {
    struct Case {
        const char* stored;
        const char* bare;
    } cases[] = {
        {"part.stp", "part.stp"},
        {"C:\\models\\part.stp", "part.stp"},
        {"a/..\\..\\x.dll", "x.dll"},
        {"/tmp/dir/", ""},
        {"..", ""},
        {"dir/.", ""},
        {"", ""},
        {"x\\..", ""},
        {"...", "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        metaTreePtrT node = Doc("FOEFEAT{FEATINFO{FILENAME}}");
        const m3dFeatForeignInfoC info = m3dFeatForeignC(node, 0).getInfo();
        const metaObjStrC stored(info.getChild("FILENAME"), 0);
        // The stored text may come from a document; only the bare name comes out and goes in.
        stored.setValue(c.stored);
        EXPECT_EQ(info.getFileName().toUtf8(), c.bare);
        info.setFileName(mzComStringC(c.stored));
        EXPECT_EQ(stored.getValue().toUtf8(), c.bare);
    }
    // Data out to a file; without FEATDATA the member is created and no file written.
    wq5test::TempDir dir;
    const std::filesystem::path out = dir.path() / "data.bin";
    metaTreePtrT empty = Doc("FOEFEAT");
    EXPECT_EQ(m3dFeatForeignC(empty, 0).saveData(mzComStringC::fromUtf8(out.string().c_str())), 0);
    EXPECT_EQ(Text(empty), "FOEFEAT{FEATDATA{SIZE}}");
    EXPECT_FALSE(std::filesystem::exists(out));
    metaTreePtrT full = Doc("FOEFEAT");
    m3dFeatForeignC(full, 0).getData().setData("abc", 3, 0);
    EXPECT_EQ(m3dFeatForeignC(full, 0).saveData(mzComStringC::fromUtf8(out.string().c_str())), 1);
    EXPECT_EQ(std::filesystem::file_size(out), 3u);
    // Every feature operation is the base's.
    m3dFeatGenC foreign(full, 0);
    EXPECT_EQ(foreign.isCut(), 2u);
    EXPECT_EQ(foreign.resolveIntoItems(), 1);
}

} // namespace
