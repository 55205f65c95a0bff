// The feature samples: text round trips in both layouts, a unit change there and back, the alternate
// history replacement as a golden text, and the metatool verbs of the feature model on them.
#include "tests/plugin/meta/model_fixture.h"
#include "tests/plugin/meta/tree_compare.h"
#include "tests/support/temp_dir.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/m3d/document.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using wq5test::CompareTrees;
using wq5test::ModelTest;

std::string ReadFile(const std::filesystem::path& path) {
    return wq5test::ReadFileBytes(path);
}

const std::filesystem::path kSamples = std::filesystem::path(WQ5_SAMPLES_DIR) / "meta";
const std::filesystem::path kPartFeatures = kSamples / "part_features.mtt";
const std::filesystem::path kAltHistory = kSamples / "alt_history.mtt";
const std::filesystem::path kAltHistoryResolved = kSamples / "alt_history_resolved.mtt";

class FeatureFixturesTest : public ModelTest {
public:
    metaObjectC Load(const std::filesystem::path& path) {
        return metaObjectC(mzComStringC::fromUtf8(ReadFile(path).c_str()), 1, 1);
    }
    // Every number of the tree in document order, with the name of the member that holds it.
    void Numbers(metaTreePtrT node, const std::string& member,
                 std::vector<std::pair<std::string, double>>& out) {
        for (metaTreePtrT c = Child(node, 0); c; c = [&] {
                 metaTreePtrT s = nullptr;
                 api->nextSibling(c, &s);
                 return s;
             }()) {
            int32_t number = 0;
            api->nodeIsNumber(c, &number);
            if (number) {
                double v = 0;
                api->nodeNumber(c, &v);
                out.emplace_back(member, v);
            } else {
                Numbers(c, Name(c), out);
            }
        }
    }
};

TEST_F(FeatureFixturesTest, SamplesRoundTripInBothLayouts) {
    for (const std::filesystem::path& sample : {kPartFeatures, kAltHistory, kAltHistoryResolved}) {
        SCOPED_TRACE(sample.filename().string());
        const std::string file = ReadFile(sample);
        ASSERT_FALSE(file.empty());
        const metaObjectC doc = Load(sample);
        ASSERT_TRUE(doc.getNode());
        const std::string indented = doc.toText(1, 1).toUtf8(), flat = doc.toText(1, 0).toUtf8();
        EXPECT_EQ(indented, file);
        const metaObjectC fromFlat(mzComStringC::fromUtf8(flat.c_str()), 1, 1);
        EXPECT_EQ(fromFlat.toText(1, 1).toUtf8(), indented);
        EXPECT_EQ(CompareTrees(api, Doc(indented), Doc(flat), 0), "");
    }
}

// scale(25.4) then scale(1/25.4) gives every length back within 1e-12 relative; the axis rows of
// every placement and every direction stay bit-equal.
TEST_F(FeatureFixturesTest, UnitChangeThereAndBack) {
    const metaObjectC reference = Load(kPartFeatures);
    const m3dGeomOpBaseC part(reference.getNode(), 0);
    part.scaleChildren(1.0, mzComStringC()); // the members a scale creates
    const metaObjectC doc = Load(kPartFeatures);
    const m3dGeomOpBaseC scaled(doc.getNode(), 0);
    scaled.scaleChildren(25.4, mzComStringC());
    // A length moved, a direction and an angle did not.
    const m3dFeatGenC top = m3dPartC(doc.getNode(), 0).getItems().findFeature(mzComStringC("Top"));
    EXPECT_NEAR(top.getMatrix()[14], 12.0 * 25.4, 1e-9);
    const m3dFeatGenC boss = m3dPartC(doc.getNode(), 0).getItems().findFeature(mzComStringC("Boss"));
    EXPECT_EQ(getParamValueNode(boss).getValue(), 360.0);
    scaled.scaleChildren(1.0 / 25.4, mzComStringC());
    std::vector<std::pair<std::string, double>> before, after;
    Numbers(reference.getNode(), "", before);
    Numbers(doc.getNode(), "", after);
    ASSERT_EQ(before.size(), after.size());
    int exactMatrices = 0;
    for (size_t i = 0, inMat = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].first + " " + std::to_string(i));
        ASSERT_EQ(before[i].first, after[i].first);
        inMat = before[i].first == "MAT" ? inMat + 1 : 0;
        const bool axisRow = inMat >= 1 && (inMat - 1) % 16 < 12;
        if (axisRow || before[i].first == "VEC3D") {
            EXPECT_EQ(before[i].second, after[i].second);
            ++exactMatrices;
        } else {
            EXPECT_NEAR(after[i].second, before[i].second, 1e-12 * std::abs(before[i].second));
        }
    }
    EXPECT_GT(exactMatrices, 100);
}

// The drilling D1 replaced by its history, then the drafted extrusions; the result is the golden text.
TEST_F(FeatureFixturesTest, AlternateHistoryGolden) {
    const metaObjectC doc = Load(kAltHistory);
    const m3dPartItemsC items = m3dPartC(doc.getNode(), 0).getItems();
    m3dFeatGenC d1 = items.findItem(mzComStringC("DRILLING"));
    ASSERT_EQ(d1.getNameValue().toUtf8(), "D1");
    EXPECT_EQ(d1.replaceWithAlternateHistory(), 1);
    EXPECT_TRUE(items.resolveSketchPlacements());
    EXPECT_EQ(doc.toText(1, 1).toUtf8(), ReadFile(kAltHistoryResolved));
    // What the golden text shows, named: the pattern repeats the replacement's last feature, the face
    // placement follows it with its point and normal, the shared plane stays, and the plane and sketch
    // only the drafted boss used are gone.
    const m3dFeatPatternC row(items.findFeature(mzComStringC("Row")).getNode(), 0);
    EXPECT_EQ(row.getBaseFeatures().getNameValue().toUtf8(), "C_ALT_D1");
    const m3dSketchC s2(items.findFeature(mzComStringC("S2")).getNode(), 0);
    EXPECT_EQ(s2.getSketchOn().getFace().getNameValue().toUtf8(), "C_ALT_D1");
    EXPECT_EQ(s2.getSketchOn().getFacePoint(), (vectorC3d<double>{24, 25, 5}));
    EXPECT_EQ(s2.getSketchOn().getFaceNormal(), (vectorC3d<double>{-1, 0, 0}));
    EXPECT_NE(items.findFeature(mzComStringC("Datum A")).getNode(), nullptr);
    EXPECT_EQ(items.findFeature(mzComStringC("Datum B")).getNode(), nullptr);
    EXPECT_EQ(items.findFeature(mzComStringC("D1")).getNode(), nullptr);
    // Without a history nothing changes.
    const std::string text = doc.toText(1, 0).toUtf8();
    EXPECT_EQ(
        m3dFeatGenC(items.findFeature(mzComStringC("Block")).getNode(), 0).replaceWithAlternateHistory(), 0);
    EXPECT_EQ(doc.toText(1, 0).toUtf8(), text);
}

TEST_F(FeatureFixturesTest, Metatool) {
    wq5test::TempDir dir;
    const std::filesystem::path out = dir.path() / "out.mtt", step = dir.path() / "step.mtt";
    const auto run = [&](const std::string& args) {
        const std::string command =
            std::string(WQ5_METATOOL) + " " + args + " 2>" + (dir.path() / "err").string();
        return std::system(command.c_str());
    };
    const auto quoted = [](const std::filesystem::path& p) { return "'" + p.string() + "'"; };

    // The replacement in two steps gives the golden text.
    ASSERT_EQ(run("alt-history " + quoted(kAltHistory) + " D1 -o " + quoted(step)), 0);
    ASSERT_EQ(run("alt-history " + quoted(step) + " -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out), ReadFile(kAltHistoryResolved));
    EXPECT_NE(run("alt-history " + quoted(kAltHistory) + " Block -o " + quoted(out)), 0);
    EXPECT_NE(run("alt-history " + quoted(kAltHistory) + " Nothing -o " + quoted(out)), 0);

    // find writes the feature; rename follows references and detail levels.
    ASSERT_EQ(run("find " + quoted(kPartFeatures) + " 'Hole cut' -o " + quoted(out)), 0);
    EXPECT_EQ(ReadFile(out).substr(0, 5), "CUT {");
    EXPECT_NE(run("find " + quoted(kPartFeatures) + " Nothing -o " + quoted(out)), 0);
    ASSERT_EQ(run("rename " + quoted(kPartFeatures) + " Mark Dimple -o " + quoted(out)), 0);
    const metaObjectC renamed = metaObjectC(mzComStringC::fromUtf8(ReadFile(out).c_str()), 1, 1);
    const m3dPartItemsC items = m3dPartC(renamed.getNode(), 0).getItems();
    EXPECT_EQ(m3dFeatPatternC(items.findFeature(mzComStringC("Hole row")).getNode(), 0)
                  .getBaseFeatures()
                  .getNameValue()
                  .toUtf8(),
              "Dimple");
    EXPECT_EQ(ReadFile(out).find("\"Mark\""), std::string::npos);

    // circle answers per sketch; merge-loops joins the outline's split bottom edge.
    ASSERT_EQ(run("circle " + quoted(kPartFeatures) + " -o " + quoted(out)), 0);
    const std::string circles = ReadFile(out);
    EXPECT_NE(circles.find("Holes 20 15 5\n"), std::string::npos) << circles;
    EXPECT_NE(circles.find("Hole sketch 20 15 5\n"), std::string::npos) << circles;
    EXPECT_NE(circles.find("Outline none\n"), std::string::npos) << circles;
    ASSERT_EQ(run("merge-loops " + quoted(kPartFeatures) + " -o " + quoted(out)), 0);
    const metaObjectC merged = metaObjectC(mzComStringC::fromUtf8(ReadFile(out).c_str()), 1, 1);
    const m3dSketchC outline(
        m3dPartC(merged.getNode(), 0).getItems().findFeature(mzComStringC("Outline")).getNode(), 0);
    EXPECT_EQ(outline.getLoop(0).getChildCount(), 5);
    EXPECT_NE(run("merge-loops " + quoted(kPartFeatures) + " extra -o " + quoted(out)), 0);
}

} // namespace
