// Cosmetic sketches of a part: which sketches face the direction or are turned to face it, the owner
// number, the gathering order, parts holding feature patterns and a results view without node.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/m3d/annotations.h"
#include "plugin/meta/m3d/part.h"

#include <string>
#include <vector>

namespace {

using wq5test::ModelTest;

// Placements: in the XY plane (facing z), upside down, and standing in the XZ plane at y = 2
// (facing -y: its Y axis is the world z axis).
const char* const kFlat = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
const char* const kFlipped = "MAT{1.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0 0.0 3.0 1.0}";
const char* const kStanding = "MAT{1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 2.0 0.0 1.0}";

std::string Sketch(const char* name, const char* mat, const char* centre = "") {
    return std::string("ANNOTATIONCOSSKETCH{NAME{\"") + name + "\"} " + mat +
           " COSSHAPES{LINE{POINT{0.0 0.0} POINT{1.0 1.0}}}" + centre + "}";
}

std::string Set(const std::string& sketches) {
    return "ANNOTATIONSETS{ANNOTATIONSETCOSDRAWS{" + sketches + "}}";
}

class CosmeticsTest : public ModelTest {
protected:
    struct Result {
        std::string name;
        matrixC4x4<double> placement;
        int32_t owner;
    };

    // collectCosmeticSketches through the document's dispatch, into a fresh results node.
    std::vector<Result> Collect(metaTreePtrT part, const matrixC4x4<double>& frame = {}) {
        metaTreePtrT results = Doc("RESULTS");
        m3dDocumentC(part, 0).collectCosmeticSketches(frame, metaObjectC(results, 0));
        std::vector<Result> out;
        for (int32_t i = 0; metaTreePtrT child = metaObjectC(results, 0).findChildByNumber(i); ++i) {
            const m3dCosSketchRetC r(child, 0);
            EXPECT_TRUE(r.isNamed("ANNOTATIONCOSSKETCH"));
            out.push_back({r.getNameValue().toUtf8(), r.getMatrix(),
                           metaObjIntC(r.findChild("COSSKETCHOWNERPARTNR"), 0).getValue()});
        }
        return out;
    }

    static std::vector<std::string> Names(const std::vector<Result>& results) {
        std::vector<std::string> names;
        for (const Result& r : results)
            names.push_back(r.name);
        return names;
    }
};

TEST_F(CosmeticsTest, FacingTurnedAndLeftOut) {
    struct Case {
        const char* what;
        std::string sketch;
        bool returned;
    } cases[] = {
        {"facing", Sketch("S", kFlat), true},
        {"facing away", Sketch("S", kFlipped), true},
        {"a placement without 16 values reads as the identity", Sketch("S", "MAT{1.0 2.0}"), true},
        {"standing, centre line across the direction",
         Sketch("S", kStanding, "CENTER{POINT{0.0 0.0} POINT{4.0 0.0}}"), true},
        {"standing, centre line along the direction",
         Sketch("S", kStanding, "CENTER{POINT{0.0 0.0} POINT{0.0 4.0}}"), false},
        {"standing, centre line of no length",
         Sketch("S", kStanding, "CENTER{POINT{1.0 1.0} POINT{1.0 1.0}}"), false},
        {"standing, no centre line", Sketch("S", kStanding), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        metaTreePtrT part = Doc("PART{DOCNR{7} " + Set(c.sketch) + " ITEMS}");
        const std::vector<Result> results = Collect(part);
        ASSERT_EQ(results.size(), c.returned ? 1u : 0u);
        if (!c.returned) continue;
        EXPECT_EQ(results[0].owner, 7);
        const matrixC4x4<double>& m = results[0].placement;
        // Facing the direction, right-handed, and the centre line (on the x axis at y = 2) stays where
        // it was: the sketch turned about it.
        EXPECT_NEAR(std::fabs(m[10]), 1.0, 1e-12);
        EXPECT_NEAR(rotationDeterminant(m.m), 1.0, 1e-12);
        if (c.sketch.find("CENTER") != std::string::npos) {
            EXPECT_NEAR(m[10], 1.0, 1e-12);
            const vectorC3d<double> start = transformPoint3d({0, 0, 0}, m.m);
            const vectorC3d<double> end = transformPoint3d({4, 0, 0}, m.m);
            EXPECT_NEAR(length(start - vectorC3d<double>{0, 2, 0}), 0.0, 1e-12);
            EXPECT_NEAR(length(end - vectorC3d<double>{4, 2, 0}), 0.0, 1e-12);
        }
    }

    // The direction is row 2 of the frame: along y the standing sketch faces it as it is.
    matrixC4x4<double> alongY;
    alongY[8] = 0, alongY[9] = 1, alongY[10] = 0;
    metaTreePtrT part = Doc("PART{" + Set(Sketch("Standing", kStanding) + Sketch("Flat", kFlat)) + "}");
    const std::vector<Result> results = Collect(part, alongY);
    ASSERT_EQ(Names(results), (std::vector<std::string>{"Standing"}));
    // Without DOCNR the owner number is 0; the read leaves DOCNR behind, as every member read does.
    EXPECT_EQ(results[0].owner, 0);
    EXPECT_NE(Find(part, "DOCNR"), nullptr);
}

TEST_F(CosmeticsTest, GatheringOrderAndWhatThePartKeeps) {
    const std::string items = "ITEMS{BASE{NAME{\"B1\"} " +
                              Set(Sketch("B1 first", kFlat) + Sketch("B1 second", kFlat)) +
                              "} SKETCH{NAME{\"K\"}} CUT{NAME{\"C\"} " + Set(Sketch("C only", kFlat)) + "}}";
    metaTreePtrT part = Doc("PART{DOCNR{2} " + items + " " + Set(Sketch("Part own", kFlat)) + "}");
    const std::string before = Text(part);
    metaTreePtrT results = Doc("RESULTS{KEPT}");
    m3dPartC(part, 0).collectCosmeticSketches({}, metaObjectC(results, 0));
    // After what the results node held, in gathering order: the part's own set first.
    EXPECT_EQ(metaObjectC(results, 0).getChildCount(), 5);
    EXPECT_TRUE(metaObjectC(metaObjectC(results, 0).findChildByNumber(0), 0).isNamed("KEPT"));
    EXPECT_EQ(metaObjStrC(metaObjectC(metaObjectC(results, 0).findChildByNumber(1), 0).findChild("NAME"), 0)
                  .getValue()
                  .toUtf8(),
              "Part own");
    EXPECT_EQ(Text(part), before);
    EXPECT_EQ(Names(Collect(part)),
              (std::vector<std::string>{"Part own", "B1 first", "B1 second", "C only"}));

    // Nothing to hand out attaches nothing; a results view without node takes nothing and the
    // copies are released (the leak check of the sanitizer build sees any that stay).
    metaTreePtrT none = Doc("PART{ITEMS{BASE{NAME{\"B\"}}}}");
    EXPECT_TRUE(Collect(none).empty());
    m3dPartC(part, 0).collectCosmeticSketches({}, metaObjectC());
    EXPECT_EQ(Text(part), before);
}

TEST_F(CosmeticsTest, PartsWithFeaturePatterns) {
    const std::string id = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
    const std::string body = "PLANE{NAME{\"XY0\"} TYP{ABS_PLANE} " + id + "} SKETCH{NAME{\"S\"} " + id +
                             " SKETCHON{PLANE{\"XY0\"}} LOOP{CIRCLE{POINT{1.0 2.0} RAD{0.5}}}} "
                             "BASE{NAME{\"B\"} TYP{EXTRUDE} USED{\"S\"} PARAM{3.0 0.0 0.0} " +
                             Set(Sketch("Mark", kFlat)) + "}";
    const auto pattern = [&](const char* base) {
        return std::string("FEATPATTERN{NAME{\"P\"} FPBASEFEAT{NAME{\"") + base +
               "\"} POINT3D{1.0 2.0 0.0}} FPSKETCH{" + id +
               " FPSKETCHPOINTS{POINT{1.0 2.0} POINT{5.0 2.0}}}}";
    };

    // Resolved in a copy: the base feature's sketch and one per copy, each moved with its feature;
    // the part keeps its pattern.
    metaTreePtrT part = Doc("PART{DOCNR{4} ITEMS{" + body + " " + pattern("B") + "}}");
    const std::string before = Text(part);
    const std::vector<Result> results = Collect(part);
    EXPECT_EQ(Text(part), before);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].placement[12], 4.0);
    for (const Result& r : results)
        EXPECT_EQ(r.owner, 4);

    // A pattern that does not resolve stays in the copy: the sketches are gathered with it in place,
    // once, and the part is unchanged.
    metaTreePtrT unresolved = Doc("PART{DOCNR{4} ITEMS{" + body + " " + pattern("NONE") + "}}");
    const std::string unresolvedBefore = Text(unresolved);
    EXPECT_EQ(Names(Collect(unresolved)), (std::vector<std::string>{"Mark"}));
    EXPECT_EQ(Text(unresolved), unresolvedBefore);
}

TEST_F(CosmeticsTest, TheSetters) {
    metaTreePtrT items = Doc("PART{ITEMS{BASE{NAME{\"A\"}} CUT{NAME{\"B\"}} DRILLING{HISTORY{BASE CUT}}}}");
    m3dPartC(items, 0).swapBaseAndCut();
    EXPECT_EQ(Text(Find(items, "ITEMS")),
              "ITEMS{CUT{NAME{\"A\"}} BASE{NAME{\"B\"}} DRILLING{HISTORY{CUT BASE}}}");
    metaTreePtrT content = Doc("ALTFMTREPCONTENT{FMTOPTIONS{\"old\"}}");
    setFormatOptions(metaObjectC(content, 0), mzComStringC("-units mm"));
    EXPECT_EQ(Text(content), "ALTFMTREPCONTENT{FMTOPTIONS{\"-units mm\"}}");
    metaTreePtrT record = Doc("ANNOTATIONCOSSKETCH");
    m3dCosSketchRetC(record, 0).setCosmeticSketchOwnerPartNumber(12);
    EXPECT_EQ(Text(record), "ANNOTATIONCOSSKETCH{COSSKETCHOWNERPARTNR{12}}");
}

} // namespace
