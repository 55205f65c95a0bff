// Converter-module descriptions and option pages: the order of written children, values by kind,
// look-ups, the batch export page and the list of built-in pages, and merging pages and lists.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/TviaCore/runtime_singleton.h"
#include "plugin/meta/auxiliary/moduleoptions.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using wq5test::ModelTest;

class ModuleOptionsTest : public ModelTest {
public:
    // The built-in list holds nodes of this test's store: it goes before the store does.
    ~ModuleOptionsTest() override { mDllIfaceOptionPageBuildInListS::destroy(); }
    std::vector<std::string> ChildNames(metaTreePtrT node) {
        std::vector<std::string> names;
        for (metaTreePtrT c = Child(node, 0); c; api->nextSibling(c, &c))
            names.push_back(Name(c));
        return names;
    }
};

std::vector<std::string> Texts(const pageMemC<mzComStringC>& list) {
    std::vector<std::string> out;
    for (int64_t i = 0; i < list.count(); ++i)
        out.push_back(list.at(i).toUtf8());
    return out;
}

mzComStringC S(const char* text) {
    return mzComStringC::fromUtf8(text);
}

TEST_F(ModuleOptionsTest, DescriptionsWriteTheirChildrenInOrder) {
    const mBaseDllC desc(Doc("MODULE"), 0);
    EXPECT_EQ(Text(desc.getInfo().getNode()), "INFO");
    desc.setInfo(S("n1"), S("v1"), S("d1"), S("t1"));
    desc.setInfo(S("n2"), S("v2"), S("d2"), S("t2"));
    EXPECT_EQ(Text(desc.getInfo().getNode()), "INFO{NAME{\"n2\"} VERSION{\"v2\"} DESC{\"d2\"} DATE{\"t2\"}}");
    desc.addOutFormat1(S("STEP"), S("g"), S(".stp"), S("bmp"), S("d"));
    desc.addOutFormat3(S("STEP"), S("g"), S(".stp"), S("bmp"), S("d"));
    EXPECT_EQ(
        Text(desc.getOutFormats().getNode()),
        "OUTFMTS{OUTFMT{NAME{\"STEP\"} GROUP{\"g\"} FILEEXT{\".stp\"} TOOLBARBMP{\"bmp\"} DESC{\"d\"} "
        "OUTMODE{1}} OUTFMT{NAME{\"STEP\"} GROUP{\"g\"} FILEEXT{\".stp\"} TOOLBARBMP{\"bmp\"} DESC{\"d\"} "
        "OUTMODE{3}}}");
    const mIoPairC pair = desc.addIoPair2(S("IGES"), S("g"), S(".igs"), S("b"), S("d"));
    EXPECT_EQ(
        Text(desc.getIoPairs().getNode()),
        "IOPAIRS{IOPAIR{INFMT{NAME{\"IGES\"} INMODE{2} GROUP{\"g\"} FILEEXT{\".igs\"} TOOLBARBMP{\"b\"} "
        "DESC{\"d\"}}}}");
    EXPECT_EQ(pair.getNode(), desc.getIoPairs().element(0).getNode());
    EXPECT_EQ(desc.getOutFormats().elementCount(), 2);
}

TEST_F(ModuleOptionsTest, ValuesByKind) {
    struct Case {
        const char* item;
        bool hasValue;
        int32_t intOr5;
        int32_t asInt;
        bool asBool;
        const char* asString;
    } cases[] = {
        {"OPTITEM{ID{\"a\"} TYP{\"int\"} VAL}", false, 5, 0, false, ""},
        {"OPTITEM{ID{\"a\"} TYP{\"int\"} VAL DEFVAL{3}}", false, 5, 3, true, "3"},
        {"OPTITEM{ID{\"a\"} TYP{\"intsel\"} VAL}", true, 0, 0, false, ""},
        {"OPTITEM{ID{\"a\"} TYP{\"intsel\"} VAL DEFVAL{4}}", true, 4, 4, true, "4"},
        {"OPTITEM{ID{\"a\"} TYP{\"str\"} VAL{\"12.5\"}}", true, 12, 12, true, "12.5"},
        {"OPTITEM{ID{\"a\"} TYP{\"dbl\"} VAL{-7.9}}", true, -7, -7, true, "-7.9"},
        {"OPTITEM{ID{\"a\"} TYP{\"dbl\"} VAL{0.1} DEFVAL{9}}", true, 0, 0, true, "0.1"},
        {"OPTITEM{ID{\"a\"} TYP{\"bool\"} VAL{\"abc\"}}", true, 0, 0, false, "abc"},
        {"OPTITEM{ID{\"a\"} TYP{\"bool\"} VAL{X}}", true, 0, 0, false, ""}, // no value node
        {"OPTITEM{ID{\"a\"}}", false, 5, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const mDllIfaceOptItemC item(Doc(c.item), 0);
        EXPECT_EQ(item.hasValue(), c.hasValue);
        EXPECT_EQ(item.getIntOr(5), c.intOr5);
        EXPECT_EQ(item.getInt(), c.asInt);
        EXPECT_EQ(item.getBool(), c.asBool);
        EXPECT_EQ(item.getString().toUtf8(), c.asString);
        EXPECT_EQ(item.getStringOr("dflt").toUtf8(), c.hasValue ? std::string(c.asString) : "dflt");
        EXPECT_EQ(item.getBoolOr(true), c.hasValue ? c.asBool : true);
    }
    // A NaN is true; a double written back reads with 14 digits.
    const mDllIfaceOptItemC item(Doc("OPTITEM{TYP{\"dbl\"}}"), 0);
    item.setValue(std::nan(""));
    EXPECT_TRUE(item.getBool());
    item.setValue(1.0 / 3.0);
    EXPECT_EQ(item.getString().toUtf8(), "0.33333333333333");
    EXPECT_EQ(item.getValueText().toUtf8(), "VAL{0.33333333333333331}");
    item.setValueText(S("VAL{\"x\"} OTHER{1}"));
    EXPECT_EQ(Text(item.getNode()), "OPTITEM{TYP{\"dbl\"} VAL{\"x\"}}");
    item.setValueText(S("VAL"));
    EXPECT_FALSE(item.hasValue()) << "an empty holder of a kind that is no selection is dropped";
    EXPECT_EQ(item.findChild("VAL"), nullptr);
    const mDllIfaceOptItemC selection(Doc("OPTITEM{TYP{\"strsel\"} VAL{\"a\"}}"), 0);
    selection.setValueText(S("VAL"));
    EXPECT_TRUE(selection.hasValue()) << "a selection keeps its empty holder";
    selection.setValueText(S(""));
    EXPECT_FALSE(selection.hasValue());
    // copyChildrenFrom replaces the children by copies of the other's.
    selection.copyChildrenFrom(item);
    EXPECT_EQ(Text(selection.getNode()), "OPTITEM{TYP{\"dbl\"}}");
    EXPECT_FALSE(selection.hasDefault());
}

TEST_F(ModuleOptionsTest, KindTestsAndLookups) {
    metaTreePtrT node =
        Doc("OPTPAGE{ID{\"p\"} OPTTYPES{OPTTYPE{ID{\"path\"} TYP{\"file\"}} OPTTYPE{ID{\"alias\"} "
            "TYP{\"path\"}}} OPTITEMS{OPTITEM{ID{\"batchmode\"} TYP{\"bool\"} GROUP{\"grp\"}} "
            "OPTITEM{ID{\"f\"} TYP{\"path\"} GROUP{\"GRP\"}} OPTITEM{ID{\"g\"} TYP{\"alias\"} "
            "GROUP{\"grp\"}} OPTITEM{ID{\"d\"} TYP{\"dir\"}} OPTITEM{ID{\"n\"}}}}");
    const mDllIfaceOptionPageC page(node, 0);
    EXPECT_EQ(page.findItem(S("BATCHMODE")).getNode(), page.getItems().element(0).getNode());
    EXPECT_EQ(Texts(page.getItemIdsOfGroup(S("grp"))), (std::vector<std::string>{"batchmode", "g"}));
    EXPECT_EQ(Texts(page.getItemGroups()), (std::vector<std::string>{"grp", "GRP", ""}));
    struct Case {
        const char* id;
        bool text;
    } cases[] = {{"batchmode", false}, {"f", true},  {"g", false},
                 {"d", true},          {"n", false}, {"missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(page.isItemText(S(c.id)), c.text);
    }
    // Kind tests create no TYP; hasValue does.
    const mDllIfaceOptItemC bare = page.addItem(S("bare"));
    EXPECT_FALSE(bare.isBuiltinType());
    EXPECT_FALSE(bare.isTextType());
    EXPECT_FALSE(bare.hasTypeName());
    EXPECT_FALSE(bare.hasValue());
    EXPECT_TRUE(bare.hasTypeName());

    // Adding without looking first gives two items of one id; the first is found and removed.
    const mDllIfaceOptItemC first = page.addItem(S("twice"), false);
    const mDllIfaceOptItemC second = page.addItem(S("TWICE"), false);
    EXPECT_NE(first.getNode(), second.getNode());
    EXPECT_EQ(page.addItem(S("Twice")).getNode(), first.getNode());
    EXPECT_EQ(page.findItem(S("twice")).getNode(), first.getNode());
    EXPECT_TRUE(page.removeItem(S("twice")));
    EXPECT_EQ(page.findItem(S("twice")).getNode(), second.getNode());
    EXPECT_TRUE(page.removeType(S("ALIAS")));
    EXPECT_FALSE(page.removeType(S("alias")));
    EXPECT_EQ(page.addGroup(S("G1")).getNode(), page.addGroup(S("g1")).getNode());
    EXPECT_TRUE(page.removeGroup(S("G1")));
    EXPECT_FALSE(page.hasGroup(S("g1")));

    // Page lists: getOrAddPage writes ID before DESC and finds pages in any case.
    const mDllIfaceLocalOptionPagesC pages(Doc("TRANSFEROPTPAGES{OTHERNAME{ID{\"Odd\"}}}"), 0);
    const mDllIfaceOptionPageC added = pages.getOrAddPage(S("New"), S("A page"));
    EXPECT_EQ(Text(added.getNode()), "OPTPAGE{ID{\"New\"} DESC{\"A page\"}}");
    EXPECT_EQ(pages.getOrAddPage(S("NEW"), S("other")).getNode(), added.getNode());
    EXPECT_EQ(pages.findPage(S("odd")).getNode(), pages.pageAt(0).getNode());
    EXPECT_FALSE(pages.pageAt(5).getNode());
    EXPECT_TRUE(pages.removePage(S("ODD")));
    EXPECT_FALSE(pages.hasPage(S("odd")));

    // Dependency entries compare exactly.
    const metaObjListContainerC deps(Doc("DEPS"), 0);
    const mDllIfaceOptDepInfoC dep = getOrAddDep(deps, S("Mode"));
    EXPECT_EQ(getOrAddDep(deps, S("Mode")).getNode(), dep.getNode());
    EXPECT_FALSE(hasDep(deps, S("mode")));
    EXPECT_EQ(depAt(deps, 0).getNode(), dep.getNode());
}

TEST_F(ModuleOptionsTest, StringListsAndNodeHelpers) {
    const mDllIfaceOptShowInAppC apps(Doc("SHOWINAPP{\"old\" X{1}}"), 0);
    pageMemC<mzComStringC> names;
    names.push(S("a"));
    names.push(S("b"));
    apps.assign(names);
    EXPECT_EQ(Text(apps.getNode()), "SHOWINAPP{\"a\" \"b\"}");
    pageMemC<int32_t> numbers;
    numbers.push(3);
    numbers.push(-1);
    apps.assign(numbers);
    EXPECT_EQ(Text(apps.getNode()), "SHOWINAPP{3.0 -1.0}");

    metaTreePtrT a = Doc("A{B{\"x\"}}"), b = Doc("A{B{\"x\"}}"), c = Doc("A{B{\"y\"}}");
    EXPECT_NE(compareNodes(a, b, 1), 0);
    EXPECT_EQ(compareNodes(a, c, 1), 0);
    metaTreePtrT copy = copyNodeFlagged(a);
    EXPECT_EQ(Text(copy), "A{B{\"x\"}}");
    setNodeString(Child(Child(copy, 0), 0), S("z"));
    EXPECT_EQ(Text(copy), "A{B{\"z\"}}");
    releaseNode(copy);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(ModuleOptionsTest, TheBatchExportPage) {
    const mDllBatchExportPageC page = createBatchExportPage(1);
    EXPECT_EQ(ChildNames(page.getNode()),
              (std::vector<std::string>{"MODULE", "ID", "DESC", "PRIORITY", "OPTITEMS", "SHOWINAPP"}));
    EXPECT_EQ(Text(page.findItem(S("batchallcadformats")).getNode()),
              "OPTITEM{ID{\"batchallcadformats\"} DESC{\"Auf alle CAD-Formate anwenden\"} TYP{\"bool\"} "
              "GROUP{\"\"} DEFVAL{1.0} HIG{1.0}}");
    EXPECT_EQ(page.getItems().elementCount(), 4);
    EXPECT_EQ(Text(page.getShowInApp().getNode()),
              "SHOWINAPP{\"Ostravane\" \"Kelmirhaven\" \"batchconvert\"}");

    // A page that has an ID is left alone.
    metaTreePtrT stored = Doc("OPTPAGE{ID{\"mine\"}}");
    const mDllBatchExportPageC kept(stored, 0);
    EXPECT_EQ(Text(stored), "OPTPAGE{ID{\"mine\"}}");

    // The getters read VAL, then DEFVAL; a description without the page gives 0.
    const mBaseDllC desc(Doc("MODULE"), 0);
    EXPECT_EQ(desc.getOptions().getBatchRestartLimit(), 0);
    desc.addBatchExportPage();
    const mDllIfaceOptionsC options = desc.getOptions();
    EXPECT_EQ(options.getBatchTimeout(), 180);
    EXPECT_EQ(options.getBatchRestartLimit(), 100);
    EXPECT_EQ(options.getBatchMode(), 0);
    options.getTransferPages().findPage(S(kBatchExportPageId)).findItem(S("batchtimeout")).setValue(90.7);
    EXPECT_EQ(options.getBatchTimeout(), 90);
    desc.addBatchExportPage();
    EXPECT_EQ(options.getTransferPages().elementCount(), 2) << "a second call adds a second page";
}

TEST_F(ModuleOptionsTest, BuiltInPagesAreFoundExactlyAndCopied) {
    mDllIfaceOptionPageBuildInListS& list = mDllIfaceOptionPageBuildInListS::instance();
    const mDllIfaceOptionPageC found = list.findBuildInPage(S(kBatchExportPageId));
    ASSERT_TRUE(found.getNode());
    EXPECT_FALSE(list.findBuildInPage(S("optpagebatchexport")).getNode());
    found.findItem(S("batchmode")).setValue(1.0);
    EXPECT_FALSE(list.findBuildInPage(S(kBatchExportPageId)).findItem(S("batchmode")).hasValue())
        << "the caller's copy";
    metaTreePtrT shared = Doc("OPTPAGE{ID{\"shared\"}}");
    list.registerBuildInPage(mDllIfaceOptionPageC(shared, 0));
    EXPECT_EQ(list.findBuildInPage(S("shared")).getNode(), shared);
}

TEST_F(ModuleOptionsTest, TwoThreadsCreateTheBuiltInPagesOnce) {
    for (int round = 0; round < 20; ++round) {
        // As at exit: the list is destroyed, and the next instance() makes it again.
        mzRunEntriesWhere([](mzDestroyCallbackF callback,
                             const void*) { return callback == &mDllIfaceOptionPageBuildInListS::destroy; },
                          nullptr);
        mDllIfaceOptionPageBuildInListS* seen[2] = {};
        std::thread a([&] { seen[0] = &mDllIfaceOptionPageBuildInListS::instance(); });
        std::thread b([&] { seen[1] = &mDllIfaceOptionPageBuildInListS::instance(); });
        a.join();
        b.join();
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0]->pages.count(), 1);
    }
}

TEST_F(ModuleOptionsTest, MergingPages) {
    const char* mine =
        "OPTPAGE{ID{\"P\"} OPTGROUPS{OPTGROUP{ID{\"g\"}}} OPTITEMS{OPTITEM{ID{\"same\"} TYP{\"int\"} "
        "VAL{1} DEFVAL{0}} OPTITEM{ID{\"diff\"} TYP{\"int\"} VAL{1}} OPTITEM{ID{\"typ\"} TYP{\"int\"} "
        "VAL{1}}}}";
    const char* theirs =
        "OPTPAGE{ID{\"p\"} OPTGROUPS{OPTGROUP{ID{\"G\"}} OPTGROUP{ID{\"h\"}}} OPTTYPES{OPTTYPE{"
        "ID{\"t\"}}} OPTITEMS{OPTITEM{ID{\"SAME\"} TYP{\"int\"} VAL{1}} OPTITEM{ID{\"diff\"} "
        "TYP{\"int\"} VAL{2} DEFVAL{7}} OPTITEM{ID{\"typ\"} TYP{\"INT\"} VAL{3}} OPTITEM{ID{\"new\"} "
        "TYP{\"str\"} VAL{\"x\"}}}}";
    const mDllIfaceOptionPageC a(Doc(mine), 0), b(Doc(theirs), 0);
    const mDllIfaceOptionPageC merged = a.mergedWith(b);
    EXPECT_EQ(Text(a.getNode()), mine) << "mergedWith leaves the page";
    EXPECT_EQ(
        Text(merged.getNode()),
        "OPTPAGE{ID{\"P\"} OPTGROUPS{OPTGROUP{ID{\"g\"}} OPTGROUP{ID{\"h\"}}} OPTITEMS{OPTITEM{ID{\"same\"} "
        "TYP{\"int\"} VAL{1} DEFVAL{0}} OPTITEM{ID{\"diff\"} TYP{\"int\"}} OPTITEM{ID{\"typ\"} TYP{\"int\"}} "
        "OPTITEM{ID{\"new\"} TYP{\"str\"} VAL{\"x\"}}} OPTTYPES{OPTTYPE{ID{\"t\"}}}}");
    // Merging a page with itself appends nothing and keeps every value.
    const std::string before = Text(b.getNode());
    b.mergeWith(b);
    EXPECT_EQ(Text(b.getNode()), before);

    // Values are taken only by items of the same id and type name.
    a.takeValuesFrom(b);
    EXPECT_EQ(Text(a.getNode()), "OPTPAGE{ID{\"P\"} OPTGROUPS{OPTGROUP{ID{\"g\"}}} "
                                 "OPTITEMS{OPTITEM{ID{\"same\"} TYP{\"int\"} DEFVAL{0} "
                                 "VAL{1}} OPTITEM{ID{\"diff\"} TYP{\"int\"} VAL{2} DEFVAL{7}} "
                                 "OPTITEM{ID{\"typ\"} TYP{\"int\"} VAL{1}}}}");
    // A source without value and default changes nothing.
    const mDllIfaceOptItemC target(Doc("OPTITEM{TYP{\"int\"} VAL{4}}"), 0);
    target.copyValuesFrom(mDllIfaceOptItemC(Doc("OPTITEM{TYP{\"int\"} VAL}"), 0));
    EXPECT_EQ(Text(target.getNode()), "OPTITEM{TYP{\"int\"} VAL{4}}");
}

TEST_F(ModuleOptionsTest, PageListsCopyMergeAndCarryValues) {
    const mDllIfaceLocalOptionPagesC list(Doc("TRANSFEROPTPAGES"), 0);
    const mDllBatchExportPageC batch = createBatchExportPage(1);
    EXPECT_TRUE(list.addPageCopy(batch));
    EXPECT_EQ(Name(list.pageAt(0).getNode()), "OPTPAGEBATCHEXPORT");
    EXPECT_FALSE(list.addPageCopy(batch));
    const mDllIfaceOptionPageC lower(Doc("OPTPAGE{ID{\"optpagebatchexport\"}}"), 0);
    EXPECT_FALSE(list.addPageCopy(lower));
    EXPECT_FALSE(list.addPageCopy(mDllIfaceOptionPageC(Doc("OPTPAGE{DESC{\"no id\"}}"), 0)));
    EXPECT_FALSE(list.addPageCopy(mDllIfaceOptionPageC()));
    EXPECT_EQ(list.elementCount(), 1);

    const mDllIfaceLocalOptionPagesC other(Doc("TRANSFEROPTPAGES{OPTPAGE{ID{\"A\"}} OPTPAGE{ID{\"B\"}}}"), 0);
    EXPECT_TRUE(list.mergePages(other));
    EXPECT_EQ(Text(list.getNode()).substr(Text(list.getNode()).find("} A{")), "} A{ID{\"A\"}} B{ID{\"B\"}}}");
    EXPECT_FALSE(list.addPages(mDllIfaceLocalOptionPagesC()));

    // passValuesTo changes the other list only; takePageValues this list only.
    const mDllIfaceLocalOptionPagesC copy(Doc(Text(list.getNode())), 0);
    list.findPage(S(kBatchExportPageId)).findItem(S("batchtimeout")).setValue(60.0);
    const std::string ours = Text(list.getNode());
    EXPECT_TRUE(list.passValuesTo(copy));
    EXPECT_EQ(Text(list.getNode()), ours);
    EXPECT_EQ(copy.findPage(S(kBatchExportPageId)).findItem(S("batchtimeout")).getInt(), 60);
    const mDllIfaceOptionPageC page(
        Doc("OPTPAGE{ID{\"OPTPAGEBATCHEXPORT\"} OPTITEMS{OPTITEM{ID{\"batchmode\"} "
            "TYP{\"bool\"} VAL{1}}}}"),
        0);
    const std::string given = Text(page.getNode());
    EXPECT_TRUE(list.takePageValues(page));
    EXPECT_EQ(Text(page.getNode()), given);
    EXPECT_EQ(list.findPage(S(kBatchExportPageId)).findItem(S("batchmode")).getInt(), 1);
    EXPECT_FALSE(list.takePageValues(mDllIfaceOptionPageC(Doc("OPTPAGE{ID{\"none\"}}"), 0)));
}

} // namespace
