// The preparation passes end to end on a plain document view of the part_prepare sample: its golden
// text, a second run that changes nothing, the records and detail levels of the result, and the
// metatool verbs.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/support/temp_dir.h"

#include "plugin/meta/features/featgen.h"
#include "plugin/meta/m3d/document.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using wq5test::ModelTest;

std::string ReadFile(const std::filesystem::path& path) {
    return wq5test::ReadFileBytes(path);
}

const std::filesystem::path kSamples = std::filesystem::path(WQ5_SAMPLES_DIR) / "meta";
const std::filesystem::path kPrepare = kSamples / "part_prepare.mtt";
const std::filesystem::path kPrepared = kSamples / "part_prepare_golden.mtt";
const std::filesystem::path kCosmetics = kSamples / "part_prepare_cosmetics.mtt";

class PartPrepareTest : public ModelTest {
protected:
    metaObjectC Load(const std::filesystem::path& path) {
        return metaObjectC(mzComStringC::fromUtf8(ReadFile(path).c_str()), 1, 1);
    }
    static void Prepare(m3dDocumentC& document) {
        document.expandSweeps(true);
        document.expandCopies(true);
        document.resolveSketchPlacements(true);
        document.expandPatterns(true);
    }
};

TEST_F(PartPrepareTest, PassesGiveTheGoldenTextAndASecondRunChangesNothing) {
    const metaObjectC doc = Load(kPrepare);
    m3dDocumentC document(doc.getNode(), 0);
    Prepare(document);
    const std::string once = doc.toText(1, 1).toUtf8();
    EXPECT_EQ(once, ReadFile(kPrepared));
    Prepare(document);
    EXPECT_EQ(doc.toText(1, 1).toUtf8(), once);

    // No pattern is left; the level names what replaced both patterns, so applying it leaves only
    // the plate, the bosses' originals, the hole and the rib.
    EXPECT_EQ(document.resolveFeaturePatterns(), 0);
    m3dPartC part(doc.getNode(), 0);
    pageMemC<itemRecordS> records;
    document.collectItemRecords(matrixC4x4<double>(), records, 0);
    // Six bosses, their split halves each on the z axis (kind 1), and the hole's and the three
    // copies' cuts; every record carries DOCNR 3.
    EXPECT_EQ(records.count(), 2 + 6 + 4);
    for (int64_t i = 0; i < records.count(); ++i) {
        EXPECT_EQ(records[i].kind, 1);
        EXPECT_EQ(records[i].index, 3);
    }
    EXPECT_EQ(part.applyDetailLevel(mzComStringC("Simplified")), 1);
    EXPECT_EQ(part.getItems().findFeature(mzComStringC("Boss_2")).getNode(), nullptr);
    EXPECT_EQ(part.getItems().findFeature(mzComStringC("Hole circle_DRILLING_1")).getNode(), nullptr);
    EXPECT_NE(part.getItems().findFeature(mzComStringC("Hole")).getNode(), nullptr);
}

TEST_F(PartPrepareTest, CosmeticSketchesGiveTheirGoldenTextAndLeaveThePart) {
    const metaObjectC doc = Load(kPrepare);
    const std::string before = doc.toText(1, 1).toUtf8();
    const metaObjectC results = metaObjectC::createNamed("RESULTS", 1);
    m3dDocumentC(doc.getNode(), 0).collectCosmeticSketches(matrixC4x4<double>(), results);
    EXPECT_EQ(results.toText(1, 1).toUtf8(), ReadFile(kCosmetics));
    // The part keeps its patterns: they were resolved in a copy.
    EXPECT_EQ(doc.toText(1, 1).toUtf8(), before);
}

TEST_F(PartPrepareTest, Metatool) {
    wq5test::TempDir dir;
    const std::filesystem::path out = dir.path() / "out.mtt";
    const auto run = [&](const std::string& args) {
        const std::string command =
            std::string(WQ5_METATOOL) + " " + args + " 2>" + (dir.path() / "err").string();
        return std::system(command.c_str());
    };
    const auto quoted = [](const std::filesystem::path& p) { return "'" + p.string() + "'"; };
    ASSERT_EQ(run("prepare " + quoted(kPrepare) + " -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out), ReadFile(kPrepared));
    ASSERT_EQ(run("resolve-patterns " + quoted(kPrepare) + " -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out), "2\n");
    ASSERT_EQ(run("records " + quoted(kPrepared) + " all -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out).substr(0, 4), "0 3 ");
    EXPECT_NE(run("records " + quoted(kPrepared) + " some -o " + quoted(out)), 0);
    ASSERT_EQ(run("lod " + quoted(kPrepare) + " Simplified -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out).find("Boss row"), std::string::npos);
    EXPECT_NE(run("lod " + quoted(kPrepare) + " Detailed -o " + quoted(out)), 0);
    for (const char* verb : {"expand-sweeps", "expand-copies", "expand-patterns"}) {
        SCOPED_TRACE(verb);
        ASSERT_EQ(run(std::string(verb) + " " + quoted(kPrepare) + " -o " + quoted(out)), 0);
        EXPECT_NE(ReadFile(out), ReadFile(kPrepare));
        EXPECT_NE(run(std::string(verb) + " " + quoted(kPrepare) + " extra -o " + quoted(out)), 0);
    }
    EXPECT_NE(run("prepare " + quoted(kSamples / "shell_doc.mtt") + " -o " + quoted(out)), 0);
    ASSERT_EQ(run("cosmetics " + quoted(kPrepare) + " -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out), ReadFile(kCosmetics));
    EXPECT_NE(run("cosmetics " + quoted(kPrepare) + " z -o " + quoted(out)), 0);

    // The alternative-format file comes back byte for byte after the passes; a second attached file
    // is the second one extracted, and a file that cannot be read is refused.
    const std::string tetra = ReadFile(kSamples / "part_prepare_tetra.stl");
    ASSERT_EQ(run("extract-file " + quoted(kPrepared) + " -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out), tetra);
    const std::filesystem::path two = dir.path() / "two.mtt";
    ASSERT_EQ(run("attach-file " + quoted(kPrepared) + " " + quoted(kPrepare) + " MTT 1 -o " + quoted(two)),
              0);
    ASSERT_EQ(run("extract-file " + quoted(two) + " 1 -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out), ReadFile(kPrepare));
    EXPECT_NE(run("extract-file " + quoted(two) + " 2 -o " + quoted(out)), 0);
    EXPECT_NE(run("extract-file " + quoted(two) + " 1x -o " + quoted(out)), 0);
    EXPECT_NE(run("attach-file " + quoted(kPrepared) + " " + quoted(dir.path() / "missing.stl") + " STL -o " +
                  quoted(out)),
              0);
    EXPECT_NE(run("attach-file " + quoted(kPrepared) + " " + quoted(kPrepare) + " -o " + quoted(out)), 0);
    EXPECT_NE(run("extract-file " + quoted(kSamples / "part_features.mtt") + " -o " + quoted(out)), 0);
}

} // namespace
