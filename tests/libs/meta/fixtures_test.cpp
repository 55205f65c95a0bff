// The sample documents: text round trips in both layouts, scale and unit base conversions that undo
// each other, and metatool on them.
#include "tests/libs/meta/model_fixture.h"
#include "tests/libs/meta/tree_compare.h"
#include "tests/support/temp_dir.h"

#include "libs/meta/m2d/document.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using wq5test::CompareTrees;
using wq5test::ModelTest;

// Runs one sample drawing through parsing, writing, conversion and the command line tool, and
// checks that nothing is lost on the way. The tests read the file with ReadFile, which gives an
// empty string when the file cannot be opened, and parse it with Load, which resolves the
// references. Trees are compared after being written and parsed again with Doc, because there
// references are plain positions that can match between two documents. The tool test works in a
// temporary directory and reads its last output back through the same Load.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::filesystem::path kDrawingDims =
    std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / "drawing_dims.mtt";

class FixturesTest : public ModelTest {
public:
    // Parsed with the custom-storage load step; owned by the test.
    metaObjectC Load(const std::string& text) {
        return metaObjectC(mzComStringC::fromUtf8(text.c_str()), 1, 1);
    }
};

TEST_F(FixturesTest, DrawingDimsRoundTripsInBothLayouts) {
    const std::string file = ReadFile(kDrawingDims);
    // An unreadable sample would give an empty text, so the test stops here rather than compare
    // nothing with nothing.
    ASSERT_FALSE(file.empty());
    const metaObjectC doc = Load(file);
    ASSERT_TRUE(doc.getNode());
    const std::string indented = doc.toText(1, 1).toUtf8(), flat = doc.toText(1, 0).toUtf8();
    // The sample is itself stored in the indented layout, so writing it must reproduce the file
    // byte for byte. Any edit to the sample has to keep to the writer's format.
    EXPECT_EQ(indented, file);
    const metaObjectC fromIndented = Load(indented), fromFlat = Load(flat);
    EXPECT_EQ(fromIndented.toText(1, 1).toUtf8(), indented);
    EXPECT_EQ(fromFlat.toText(1, 0).toUtf8(), flat);
    // Going from flat back to indented shows that the flat layout drops nothing but the spacing.
    EXPECT_EQ(fromFlat.toText(1, 1).toUtf8(), indented);
    // As written trees (references as positions) both layouts are one tree.
    EXPECT_EQ(CompareTrees(api, Doc(indented), Doc(flat), 0), "");
    // The references name the shapes they were written for.
    const m2dFigureC figure = m2dDrawingC(doc.getNode(), 0).getItems().getFigure(0);
    const m2dHatchLoopRefListC refs = figure.getHatches().getHatch(1).getLoops().getLoop(1).getShapeRefs();
    ASSERT_EQ(refs.elementCount(), 5);
    // Compares node pointers: the reference must lead to the very shape in this document's figure,
    // not to an equal one.
    EXPECT_EQ(refs.element(2).getTarget(), figure.getItems().at(3));
    EXPECT_EQ(Name(refs.element(2).getTarget()), "ARC");
}

TEST_F(FixturesTest, ConversionsUndoEachOther) {
    const std::string file = ReadFile(kDrawingDims);
    metaObjectC reference = Load(file);
    // Scaling by 1 leaves the lengths alone but adds those members, which would otherwise appear
    // only in the converted document and count as differences.
    m2dDocumentC(reference.getNode(), 0).scale(1.0); // the members a scale creates
    struct Case {
        const char* name;
        void (*run)(m2dDocumentC&);
    } cases[] = {
        {"scale 2 then 0.5",
         [](m2dDocumentC& d) {
             d.scale(2);
             d.scale(0.5);
         }},
        {"unit base 25.4 then 1",
         [](m2dDocumentC& d) {
             d.setUnitBase(25.4);
             d.setUnitBase(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed afresh for each case, so rounding left by one conversion cannot reach the next.
        metaObjectC doc = Load(file);
        m2dDocumentC d(doc.getNode(), 0);
        c.run(d);
        // Compared in their written form, where references are positions rather than identities.
        EXPECT_EQ(
            CompareTrees(api, Doc(reference.toText(1, 0).toUtf8()), Doc(doc.toText(1, 0).toUtf8()), 1e-12),
            "");
    }
}

TEST_F(FixturesTest, MetatoolWritesOrFailsCleanly) {
    wq5test::TempDir dir;
    const std::filesystem::path out = dir.path() / "out.mtt", bad = dir.path() / "bad.mtt";
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the tool reads it.
    std::ofstream(bad) << "DRAWING { unclosed";
    const std::string tool = WQ5_METATOOL;
    // Returns the status from std::system and what the tool wrote to stderr. The status is only
    // compared with zero, since its other values depend on the platform. Each run overwrites
    // err.txt.
    const auto run = [&](const std::string& args) {
        const std::string err = (dir.path() / "err.txt").string();
        const int rc = std::system((tool + " " + args + " 2>" + err).c_str());
        return std::make_pair(rc, ReadFile(err));
    };
    // The successful case has to stay last: each round deletes the output first, and the checks
    // after the loop read the file that the last case wrote.
    struct Case {
        std::string args;
        std::string error; // empty: success
    } cases[] = {
        {"scale " + bad.string() + " 2 -o " + out.string(), bad.string() + ": not a meta-tree text\n"},
        {"scale " + kDrawingDims.string() + " two -o " + out.string(),
         kDrawingDims.string() + ": not a number: two\n"},
        {"merge-centre-lines " + (dir.path() / "none.mtt").string() + " -o " + out.string(),
         (dir.path() / "none.mtt").string() + ": cannot be read\n"},
        {"png " + kDrawingDims.string(), kDrawingDims.string() + ": png needs -o out.png\n"},
        {"unitbase " + kDrawingDims.string() + " 25.4 -o " + out.string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Without this, a file left by an earlier run could pass for output of this one. Removing
        // a file that does not exist is not an error.
        std::filesystem::remove(out);
        const auto [rc, err] = run(c.args);
        EXPECT_EQ(rc == 0, c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(err, c.error);
        }
        EXPECT_EQ(std::filesystem::exists(out), c.error.empty());
        // No temporary file may stay beside the output, whether the run succeeded or failed.
        EXPECT_FALSE(std::filesystem::exists(out.string() + ".tmp"));
    }
    // The converted file: every length divided by 25.4, the unit base stored.
    const metaObjectC converted = Load(ReadFile(out));
    const m2dDrawingC drawing(converted.getNode(), 0);
    // Compared exactly, because the stored number must survive writing and reading unchanged. The
    // radius below is the result of a division, 8 / 25.4 or about 0.315, and gets a small
    // tolerance.
    EXPECT_EQ(drawing.getDrawingPrefs().getUnitBaseValue(), 25.4);
    EXPECT_NEAR(mBaseCircle2dC(drawing.getItems().getFigure(0).getItems().at(6), 0).getRadius(), 8 / 25.4,
                1e-15);
}

} // namespace
