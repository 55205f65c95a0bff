// The auxiliary sample documents (their round trips are in ../fixtures_test.cpp): the operations
// they were made to show, values carried between two copies of the module description, and metatool's verbs.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/support/temp_dir.h"

#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/auxiliary/inidata.h"
#include "plugin/meta/auxiliary/moduleoptions.h"
#include "plugin/meta/auxiliary/shelldoc.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sample files are read as raw bytes and parsed into trees, and the assertions go through typed
// views laid over the nodes of those trees, so a value set through one view shows up in another
// view of the same node. The value test flattens option pages into one string, which lets two
// trees be compared in a single step. The verb test runs the tool as a separate process, judges it
// by exit status and by its output or error text, and parses some of the written documents again
// with the fixture's Load. The samples themselves are only read, so the expected values depend
// directly on their contents.
std::string ReadFile(const fs::path& path) {
    // Binary mode keeps line endings as they are on disk; the byte-for-byte comparison of a
    // printed document with its file depends on that.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that could not be opened adds nothing here, so the caller gets an empty string and no
    // error; a wrong path shows up only as failing lookups or comparisons.
    s << in.rdbuf();
    return s.str();
}

// Has to stay above the four paths below: constants in one source file are initialized in order of
// definition, and those are built from this one.
const fs::path kSamples = fs::path(WQ5_SAMPLES_DIR) / "meta";
const fs::path kModuleOptions = kSamples / "module_options.mtt";
const fs::path kShellDoc = kSamples / "shell_doc.mtt";
const fs::path kCreationOptions = kSamples / "creation_options.mtt";
const fs::path kIniData = kSamples / "ini_data.mtt";

class AuxFixturesTest : public wq5test::ModelTest {
public:
    // The text is handed on as a C string, so it ends at the first zero byte.
    metaObjectC Load(const std::string& text) {
        return metaObjectC(mzComStringC::fromUtf8(text.c_str()), 1, 1);
    }
    // Callers need a std::string or a path in hand: a bare string literal converts to both
    // overloads and would not compile.
    metaObjectC Load(const fs::path& file) { return Load(ReadFile(file)); }
};

TEST_F(AuxFixturesTest, WhatTheSamplesShow) {
    const metaObjectC shell = Load(kShellDoc);
    const pShellDocBaseC document = pShellHeaderC(shell.getNode(), 0).getDocument();
    EXPECT_EQ(document.getExpandedDefaultName().toUtf8(), "ASM-M10x50");
    // The stored spelling comes back, not the one asked for: the lookup ignores case and the
    // direction of slashes, and the expected text differs from the query in both lines.
    EXPECT_EQ(document.findFile(mzComStringC("C:\\POOL\\ASM-100.PRT")).toUtf8(), "c:/POOL/asm-100.prt");
    EXPECT_EQ(document.findFile(mzComStringC("c:/pool/drawings/asm-100.drw")).toUtf8(),
              "C:/pool/drawings/asm-100.drw");
    EXPECT_EQ(document.getCurrentVariableSet().findVariable(mzComStringC("pitch")).getValueAsDouble(), 1.5);
    // The lookup gives another document view, so the name is expanded for the document found and
    // not for the outer one.
    EXPECT_EQ(document.findDocument(mzComStringC("nut-M10")).getExpandedDefaultName().toUtf8(), "A$B");

    const metaObjectC part = Load(kCreationOptions);
    const mDocumentCreationOptionsC options(part.findChild("CREAOPTS"), 0);
    EXPECT_EQ(options.getSetting(mzComStringC("fileName"), 0).getValue().toUtf8(), "bracket.prt");
    EXPECT_EQ(options.getSetting(mzComStringC("UseDefaultColors"), 0).getIntValue(1), 1);
    // A missing or empty setting would give the 7 passed in, so the 0 has to come from text that
    // is present.
    EXPECT_EQ(options.getSetting(mzComStringC("PhysicalPropertiesMode"), 0).getIntValue(7), 0);
    EXPECT_EQ(options.getSettings().getKeysWithPrefix(mzComStringC("refset")).count(), 2);
    EXPECT_EQ(options.getAttributeList().getAttribute(mzComStringC("mass")).getValue().toUtf8(), "1.25");

    const metaObjectC ini = Load(kIniData);
    // The section found is wrapped again as a container, because the text lookup below works
    // inside one section.
    const mIniContainerC paths(mIniContainerC(ini.getNode(), 0).findSection(mzComStringC("paths")).getNode(),
                               0);
    EXPECT_EQ(paths.getText(mzComStringC("path"), mzComStringC("")).toUtf8(), "C:\\second");
    // The section is found in spite of the upper-case query and still reports its own lower-case
    // name.
    EXPECT_EQ(mIniContainerC(ini.getNode(), 0).findSection(mzComStringC("DISPLAY")).getNameValue().toUtf8(),
              "display");

    const metaObjectC module = Load(kModuleOptions);
    const mDllIfaceOptionsC moduleOptions = mBaseDllC(module.getNode(), 0).getOptions();
    EXPECT_EQ(moduleOptions.getBatchTimeout(), 90);
    const mDllIfaceOptionPageC step = moduleOptions.getTransferPages().findPage(mzComStringC("stepexport"));
    EXPECT_TRUE(step.isItemText(mzComStringC("schema")));
    EXPECT_TRUE(step.isItemText(mzComStringC("output")));
    // Both reads pass the default 5: level answers 2, which must be its own value, while precision
    // answers with 5.
    EXPECT_EQ(step.findItem(mzComStringC("level")).getIntOr(5), 2);
    EXPECT_EQ(step.findItem(mzComStringC("precision")).getIntOr(5), 5);
    // A value that is a subtree is given as text together with its VAL wrapper, unlike a plain
    // number or string.
    EXPECT_EQ(step.findItem(mzComStringC("header")).getValueText().toUtf8(), "VAL{HEADER{NAME{\"h\"}}}");
    EXPECT_EQ(findDep(metaObjListContainerC(step.findItem(mzComStringC("schema")).findChild("DEPS"), 0),
                      mzComStringC("level"))
                      .getNode() != nullptr,
              true);
}

// Every item's value and default of every page, as "page/item VAL DEFVAL" lines.
std::string ValuesOf(const mDllIfaceLocalOptionPagesC& pages) {
    // Pages and items are written in document order, so two results are equal only if order, ids,
    // values and defaults all agree.
    std::string out;
    for (int32_t p = 0; p < pages.elementCount(); ++p) {
        const mDllIfaceOptItemListC items = pages.pageAt(p).getItems();
        for (int32_t i = 0; i < items.elementCount(); ++i) {
            const mDllIfaceOptItemC item = items.element(i);
            const metaTreePtrT def = item.findChild("DEFVAL");
            // A missing default is written as "-", which keeps it apart from a DEFVAL that is
            // present but empty.
            out += pages.pageAt(p).getId().toUtf8() + "/" + item.getId().toUtf8() + " " +
                   item.getValueText().toUtf8() + " " +
                   (def ? metaObjectC(def, 0).toText(1, 0).toUtf8() : "-") + "\n";
        }
    }
    return out;
}

TEST_F(AuxFixturesTest, ValuesTravelBetweenTwoCopiesAndBack) {
    const std::string original = ReadFile(kModuleOptions);
    // Three separate parses of one text: edits in b cannot show in a or pristine, so a value found
    // in a must have been carried there.
    const metaObjectC a = Load(original), b = Load(original), pristine = Load(original);
    // Builds a new view on each call; edits made through such a temporary last because they land
    // in the nodes of doc.
    const auto pagesOf = [](const metaObjectC& doc) {
        return mBaseDllC(doc.getNode(), 0).getOptions().getTransferPages();
    };
    const std::string originalValues = ValuesOf(pagesOf(pristine));
    const mDllIfaceOptionPageC bStep = pagesOf(b).findPage(mzComStringC("STEPEXPORT"));
    bStep.findItem(mzComStringC("tolerance")).setValue(0.5);
    bStep.findItem(mzComStringC("author")).setValue(mzComStringC("someone else"));
    // Only values the sample holds: a source without a value leaves the target's as it is.
    pagesOf(b)
        .findPage(mzComStringC(kBatchExportPageId))
        .findItem(mzComStringC("batchtimeout"))
        .setValue(42.0);
    const std::string changed = ValuesOf(pagesOf(b));
    // Stops the test if the edits left no trace, since the comparisons after the transfer would
    // then hold without anything having been carried over.
    ASSERT_NE(changed, originalValues);
    // b's values go into a, page by page; a then holds b's values, and b is only read.
    const std::string bText = b.toText(1, 1).toUtf8();
    for (int32_t i = 0; i < pagesOf(b).elementCount(); ++i)
        EXPECT_TRUE(pagesOf(a).takePageValues(pagesOf(b).pageAt(i)));
    // The text includes the defaults as well, so this also shows that the transfer left a's
    // defaults equal to b's.
    EXPECT_EQ(ValuesOf(pagesOf(a)), changed);
    EXPECT_EQ(b.toText(1, 1).toUtf8(), bText);
    // And back from the pristine copy: a holds the sample's values again, and the copy is unchanged.
    EXPECT_TRUE(pagesOf(pristine).passValuesTo(pagesOf(a)));
    EXPECT_EQ(ValuesOf(pagesOf(a)), originalValues);
    // Printed with these arguments, the untouched copy gives back the file's exact bytes, so any
    // write to the source during the transfer would show.
    EXPECT_EQ(pristine.toText(1, 1).toUtf8(), original);
}

TEST_F(AuxFixturesTest, MetatoolVerbs) {
    wq5test::TempDir dir;
    const std::string tool = WQ5_METATOOL;
    const fs::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
    // Gives the exit status with the output file's text on success, or the error text on failure.
    // The old output is removed first, so a verb that writes nothing cannot be judged by the
    // result of an earlier run.
    const auto run = [&](const std::string& args) {
        // The overload with an error code does not throw, for instance when there is no output
        // file yet.
        std::error_code ignored;
        fs::remove(out, ignored);
        // Apart from zero, the meaning of this result depends on the platform, so the tests only
        // ask whether it is zero.
        const int rc =
            std::system((tool + " " + args + " -o " + out.string() + " 2>" + err.string()).c_str());
        return std::make_pair(rc, rc == 0 ? ReadFile(out) : ReadFile(err));
    };
    const std::string modules = kModuleOptions.string(), shell = kShellDoc.string(), ini = kIniData.string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the tool opens it. One page shares its id with a page of the sample and brings a new item;
    // the other page, EXTRA, is to be added.
    std::ofstream(dir.path() / "other.mtt") << "MODULE{OPTIONS{TRANSFEROPTPAGES{OPTPAGE{ID{\"stepexport\"} "
                                               "OPTITEMS{OPTITEM{ID{\"new\"} TYP{\"int\"}}}} "
                                               "OPTPAGE{ID{\"EXTRA\"}}}}}";
    struct Case {
        std::string args;
        bool ok;
        std::string output; // the output, or the error line; "*" for anything
    } cases[] = {
        {"option " + modules + " stepexport TOLERANCE", true, "0.01\n"},
        {"option " + modules + " STEPEXPORT level", true, "2\n"},
        {"option " + modules + " stepexport nothing", false,
         modules + ": no item nothing on page stepexport\n"},
        {"option " + modules + " stepexport precision x", false, modules + ": not a number: x\n"},
        {"option " + modules + " stepexport precision 8", true, "*"},
        {"merge-pages " + modules + " " + (dir.path() / "other.mtt").string(), true, "*"},
        {"expand-name " + shell, true, "ASM-M10x50\n"},
        {"ini " + ini + " path paths", true, "C:\\second\n"},
        {"ini " + ini + " version", true, "3\n"},
        {"ini " + ini + " colour nowhere", false, ini + ": no section nowhere\n"},
        {"name " + kCreationOptions.string() + " 4", true, "*"},
        {"name " + kCreationOptions.string() + " x", false,
         kCreationOptions.string() + ": not a length limit: x\n"},
        {"attachment save " + shell + " none " + (dir.path() / "a.stp").string(), false,
         shell + ": no attachment none\n"},
        {"attachment", false, "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto [rc, text] = run(c.args);
        // The text is printed on a mismatch, so an unexpected failure shows the tool's own
        // message.
        EXPECT_EQ(rc == 0, c.ok) << text;
        if (c.output != "*") {
            EXPECT_EQ(text, c.output);
        }
    }
    // The set value and the merged pages are in the written documents.
    run("option " + modules + " stepexport precision 8");
    // The verb had to be run again just above, because the later table rows replaced or removed
    // the output of the first run.
    const metaObjectC set = Load(ReadFile(out));
    EXPECT_EQ(mBaseDllC(set.getNode(), 0)
                  .getOptions()
                  .getTransferPages()
                  .findPage(mzComStringC("stepexport"))
                  .findItem(mzComStringC("precision"))
                  .getInt(),
              8);
    run("merge-pages " + modules + " " + (dir.path() / "other.mtt").string());
    const metaObjectC mergedDoc = Load(ReadFile(out));
    const mDllIfaceLocalOptionPagesC merged =
        mBaseDllC(mergedDoc.getNode(), 0).getOptions().getTransferPages();
    EXPECT_TRUE(merged.hasPage(mzComStringC("extra")));
    // A page present on both sides is merged item by item: the sample's page gains the item "new"
    // instead of a second page being added.
    EXPECT_TRUE(merged.findPage(mzComStringC("stepexport")).hasItem(mzComStringC("new")));
    // Without the framework the short name is a clock name, cut to the limit.
    const std::string name = run("name " + kCreationOptions.string() + " 4").second;
    // The size counts the line end: a limit of 4 allows one to four characters plus the newline,
    // hence 2 to 5. The name itself depends on the clock and cannot be compared.
    EXPECT_TRUE(name.size() >= 2 && name.size() <= 5) << name;
    // With no limit given the result is fixed, so it can be compared exactly.
    EXPECT_EQ(run("name " + kCreationOptions.string()).second, "bracket\n");
}

} // namespace
