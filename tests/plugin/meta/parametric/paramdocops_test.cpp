// The whole parametric document: unit change, scale and transform of the flange sample, and the
// runtime-class instances, translations and document classification lists built from a document.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/parametric/paramclassify.h"
#include "plugin/meta/parametric/paramdocument.h"
#include "plugin/meta/parametric/runtimeclass.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

std::string ReadSample(const char* name) {
    std::ifstream in(std::filesystem::path(WQ5_SAMPLES_DIR) / "meta" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ParamDocOpsTest : public ModelTest {
public:
    metaTreePtrT Flange() { return Doc(ReadSample("param_flange.mtt")); }

    // Every location value and every double of every vector, in document order.
    static std::vector<double> Lengths(const m3dParamDocumentC& doc) {
        std::vector<double> values;
        for (int32_t i = 0; i < doc.getLocationCount(); ++i)
            for (int32_t k = 0; k < doc.getLocation(i).getValueCount(); ++k)
                values.push_back(doc.getLocation(i).getValue(k));
        for (int32_t i = 0; i < doc.getFeatureVectorCount(); ++i) {
            const m3dParamFeatureVectorC vector = doc.getFeatureVector(i);
            for (int32_t k = 0; k < vector.getDoubleCount(); ++k)
                values.push_back(vector.getDouble(k));
            for (int32_t k = 0; k < vector.getVector2dCount(); ++k)
                values.push_back(vector.getVector2d(k).x), values.push_back(vector.getVector2d(k).y);
            for (int32_t k = 0; k < vector.getVector3dCount(); ++k) {
                const vectorC3d<double> p = vector.getVector3d(k);
                values.push_back(p.x), values.push_back(p.y), values.push_back(p.z);
            }
        }
        return values;
    }

    static std::vector<int32_t> Counts(const m3dParamDocumentC& doc) {
        std::vector<int32_t> counts;
        for (const char* key : {"PLOCS", "PFEATVECS", "PFEATIS", "PANNOIS", "PFEATS", "PMODELIS"})
            counts.push_back(doc.getEntityCount(key));
        return counts;
    }
};

TEST_F(ParamDocOpsTest, SetUnitBase) {
    struct Case {
        const char* name;
        const char* prefs;
        double unitBase;
        const char* location; // the location's text afterwards
        const char* after;    // PDOCPREFS afterwards
    } cases[] = {
        {"zero changes nothing", "PDOCPREFS{UNITBASE{2.0}}", 0.0, "PLOC{TYPE{2} PLOCVALS{8.0 0.0 0.0}}",
         "PDOCPREFS{UNITBASE{2.0}}"},
        {"missing counts as 1", "PDOCPREFS", 4.0, "PLOC{TYPE{2} PLOCVALS{2.0 0.0 0.0}}",
         "PDOCPREFS{UNITBASE{4.0}}"},
        {"equal neither scales nor writes", "PDOCPREFS{UNITBASE{4.0}}", 4.0,
         "PLOC{TYPE{2} PLOCVALS{8.0 0.0 0.0}}", "PDOCPREFS{UNITBASE{4.0}}"},
        {"zero stored counts as 1", "PDOCPREFS{UNITBASE{0.0}}", 0.5, "PLOC{TYPE{2} PLOCVALS{16.0 0.0 0.0}}",
         "PDOCPREFS{UNITBASE{0.5}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        metaTreePtrT node =
            Doc(std::string("PDOC{") + c.prefs + " PLOCS{PLOC{TYPE{2} PLOCVALS{8.0 0.0 0.0}}}}");
        m3dParamDocumentC doc(node, 0);
        doc.setUnitBase(c.unitBase, true);
        EXPECT_EQ(Text(doc.getLocation(0).getNode()), c.location);
        EXPECT_EQ(Text(Find(node, "PDOCPREFS")), c.after);
    }

    // The flange there and back: every length within 1e-12 relative, no new entity, and the second
    // call to the same base writes nothing.
    metaTreePtrT node = Flange();
    m3dParamDocumentC doc(node, 0);
    const std::vector<double> before = Lengths(doc);
    const std::vector<int32_t> counts = Counts(doc);
    doc.setUnitBase(25.4, false);
    EXPECT_EQ(Counts(doc), counts);
    const std::string once = Text(node);
    doc.setUnitBase(25.4, false);
    EXPECT_EQ(Text(node), once);
    doc.setUnitBase(1.0, false);
    EXPECT_EQ(Counts(doc), counts);
    const std::vector<double> after = Lengths(doc);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LE(std::fabs(after[i] - before[i]), 1e-12 * std::max(1.0, std::fabs(before[i]))) << i;
}

// The flange in inches: every location translation and every length of a vector divided by 25.4
// (angles and scale-invariant elements kept), UNITBASE written, no entity added; pinned as a file.
TEST_F(ParamDocOpsTest, UnitChangeGolden) {
    metaTreePtrT node = Flange();
    m3dParamDocumentC doc(node, 0);
    doc.setUnitBase(25.4, false);
    EXPECT_EQ(metaObjectC(node, 0).toText(1, 1).toUtf8(), ReadSample("param_flange_inch.mtt"));
}

// Seeded rigid placements and their inverses: every feature instance of the root model's instance
// points at its original entity again (the first equal one), and no original entity changed.
//
// Rotations keep the XY plane (about Z, with a half turn about X every other round): a profile's 2D
// points hold only in-plane placements, a tilt drops their Z. The profile of instance 4 also holds a
// point that turns with nothing but moves with the placement ("End"): under a rotation and a
// translation at once it moves by t - t R^-1 there and back, so that instance comes back at its
// location with a new vector; every other instance comes back exactly.
TEST_F(ParamDocOpsTest, TransformThereAndBack) {
    std::mt19937 random(47);
    std::uniform_real_distribution<double> angle(-180.0, 180.0), offset(-500.0, 500.0);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        metaTreePtrT node = Flange();
        m3dParamDocumentC doc(node, 0);
        const int kind = round % 3; // 0 rotation, 1 translation, 2 both
        matrixC4x4<double> m;
        if (kind != 1) m = locationRotation(angle(random), 0.0, round % 2 ? 180.0 : 0.0);
        if (kind != 0) m[12] = offset(random), m[13] = offset(random), m[14] = offset(random);
        const m3dParamModelInstanceC selected = doc.getSelectedInstance();
        ASSERT_TRUE(selected.getNode());
        const std::string list = Text(Find(selected.getNode(), "PFEATIREFS"));
        // Reads create the members they miss: the golden texts follow a first query pass.
        doc.transform(matrixC4x4<double>());
        std::vector<std::string> originals;
        const std::vector<int32_t> counts = Counts(doc);
        const char* keys[] = {"PLOCS", "PFEATVECS", "PFEATIS"};
        for (int c = 0; c < 3; ++c)
            for (int32_t i = 0; i < counts[c]; ++i)
                originals.push_back(Text(doc.getEntityNode(keys[c], i)));

        doc.transform(m);
        EXPECT_NE(Text(Find(selected.getNode(), "PFEATIREFS")), list);
        doc.transform(matrixInvertRigid(m));
        if (kind != 2) {
            EXPECT_EQ(Text(Find(selected.getNode(), "PFEATIREFS")), list);
        } else {
            for (int32_t i = 0; i < 4; ++i)
                EXPECT_EQ(selected.getFeatureInstance(i).getNode(), doc.getFeatureInstance(i).getNode()) << i;
            int32_t ok = 0;
            EXPECT_EQ(selected.getFeatureInstance(4).getLocationRef(ok), 3);
        }
        size_t k = 0;
        for (int c = 0; c < 3; ++c)
            for (int32_t i = 0; i < counts[c]; ++i)
                EXPECT_EQ(Text(doc.getEntityNode(keys[c], i)), originals[k++]) << keys[c] << " " << i;
    }
}

// The bolts share their feature instances with nothing else: scaling one model instance appends
// its own copies, pinned here.
TEST_F(ParamDocOpsTest, ModelInstanceScaleGolden) {
    metaTreePtrT node = Flange();
    const m3dParamDocumentC doc(node, 0);
    m3dParamModelInstanceC bolt = doc.getModelInstance(1);
    bolt.scale(2.0);
    EXPECT_EQ(Text(Find(bolt.getNode(), "PFEATIREFS")), "PFEATIREFS{7}");
    EXPECT_EQ(Text(doc.getFeatureInstance(7).getNode()),
              "PFEATI{PFEATUREREF{3} PLOCATIONREF{7} PFEATUREVECTORREF{4} PANNOIREFS}");
    EXPECT_EQ(Text(doc.getLocation(7).getNode()), "PLOC{TYPE{1} PLOCVALS{0.0 0.0 40.0 0.0 0.0 -1.0}}");
    EXPECT_EQ(Text(Find(doc.getFeature(3).getNode(), "PFEATIREFS")), "PFEATIREFS{5 6 7}");
    // The second bolt scaled alike shares the first one's copy.
    m3dParamModelInstanceC second = doc.getModelInstance(2);
    second.scale(2.0);
    EXPECT_EQ(Text(Find(second.getNode(), "PFEATIREFS")), "PFEATIREFS{7}");
    EXPECT_EQ(doc.getFeatureInstanceCount(), 8);
}

} // namespace
