// Negative members cut into the bodies they meet: a negative part picked onto a plate, the members
// of a placed catalog assembly, the aborts, feature groups, and a plate with three of them, shot.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugnegative.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/meta/m3d/drilling.h"
#include "plugin/meta/m3d/part.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using NXOpen::Assemblies::Component;

// Cuts negative parts and the negative members of a placed assembly into a plate, and compares the
// lost volume with the one worked out by hand. Text helpers write the documents, the fixtures keep
// them alive and build the NX parts, and createNegativeParts gets a document, a picked object, a
// point and a direction. It returns 0 when the members were built, the number of the first that
// made nothing, or -1 when none was. The last tests look at two helpers alone: which drillings can
// become a hole, and how a placement frame is chosen.
std::string Num(double v) {
    return std::to_string(v);
}
std::string Point(const char* tag, double x, double y, double z) {
    return std::string(tag) + "{" + Num(x) + " " + Num(y) + " " + Num(z) + "}";
}
// A drilling from (x, y, z) down (in its part's coordinates) of the depth and diameter.
std::string Drilling(double x, double y, double z, double depth, double diameter,
                     const std::string& extra = "") {
    // The direction is fixed to -z of the part. extra adds further members inside the DRILLING,
    // such as a counterbore.
    return "DRILLING{NAME{\"D\"} " + Point("STARTPOINT", x, y, z) + " DIRECTION{0.0 0.0 -1.0} " +
           "ORIENTATION{1.0 0.0 0.0} DEPTH{" + Num(depth) + "} DIAMETER{" + Num(diameter) + "}" + extra + "}";
}
// A square pocket of side 12, 6 deep: a sketch about the placement point and a CUT.
std::string Pocket() {
    // The loop is centred on the origin and the cut takes 12 x 12 x 6 = 864 mm³. Without a
    // DRILLING the part has no position of its own, so the caller's point decides where it goes.
    return "SKETCH{NAME{\"S1\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} "
           "LOOP{LINE{POINT{-6.0 -6.0} POINT{6.0 -6.0}} LINE{POINT{6.0 -6.0} POINT{6.0 6.0}} "
           "LINE{POINT{6.0 6.0} POINT{-6.0 6.0}} LINE{POINT{-6.0 6.0} POINT{-6.0 -6.0}}}} "
           "CUT{NAME{\"C1\"} USED{\"S1\"} PARAM{6.0 1.0 0.0} EXTDFTANGLE{0.0}}";
}
// The type is compared with its capitals, so "neg" or "STD" makes a document that is passed over.
std::string Negative(const std::string& name, const std::string& items, const char* type = "NEG") {
    return "PART{NAME{\"" + name + "\"} MTYP{" + type + "} ITEMS{" + items + "}}";
}
// The member's matrix is the identity, so positions in its part count straight from where the
// assembly was placed.
std::string Member(const std::string& part) {
    return "MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} " + part + "}";
}

class NegativeParts : public cdlktest::Session {
public:
    // A document kept for the test.
    m3dDocumentC Document(const std::string& text) {
        // The returned document refers to a node inside the metaObjectC, which therefore has to
        // outlive it. Holding pointers keeps the objects in place when the vector grows.
        documents.push_back(std::make_unique<metaObjectC>(text.c_str(), 1, 0));
        EXPECT_TRUE(documents.back()->isValid()) << text;
        return m3dDocumentC(documents.back()->getNode(), 0);
    }
    static double Volume(NXOpen::Part* part, NXOpen::Body* body) {
        return part->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume();
    }
    // The axes of the round faces of the body: (x, y) and the z range of each.
    static std::vector<std::vector<double>> RoundFaces(NXOpen::Body* body) {
        std::vector<std::vector<double>> out;
        uf_list_p_t faces = nullptr;
        UF_MODL_ask_body_faces(body->Tag(), &faces);
        for (uf_list_p_t f = faces; f && f->eid; f = f->next) {
            int type = 0, sense = 0;
            double p[3], d[3], box[6], r, rd;
            UF_MODL_ask_face_data(f->eid, &type, p, d, box, &r, &rd, &sense);
            // box holds the three minima and then the three maxima, so entries 2 and 5 are the z
            // range. The axis may point up or down, hence the absolute value.
            if (type == 16) out.push_back({p[0], p[1], box[2], box[5], std::abs(d[2])});
        }
        UF_MODL_delete_list(&faces);
        return out;
    }
    std::vector<std::unique_ptr<metaObjectC>> documents;
};

TEST_F(NegativeParts, ANegativePartPickedOnAPlateDrillsItAndLeavesTheModelAsItWas) {
    NXOpen::Part* plate = nxtest::NewPart("plate");
    NXOpen::Body* body = nxtest::Block(plate, 0, 0, 0, 100, 100, 20)->GetBodies().front();
    const double before = Volume(plate, body);
    const m3dDocumentC negative = Document(Negative("N", Drilling(0, 0, 0, 10, 8)));
    const tag_t work = UF_ASSEM_ask_work_part();
    TviaCadXchg::creationWarningRecorderC warnings;
    // The direction handed in points out of the plate, against the drilling's own -z.
    EXPECT_EQ(createNegativeParts(negative, body->Tag(), {50, 50, 20}, {0, 0, 1}), 0);
    EXPECT_TRUE(warnings.warnings().empty());
    EXPECT_EQ(UF_ASSEM_ask_work_part(), work);
    // The hole went in at (50, 50, 20) along (0, 0, -1), into the plate's body, 10 deep.
    EXPECT_NEAR(before - Volume(plate, body), M_PI * 16 * 10, 1e-6);
    const auto round = RoundFaces(body);
    ASSERT_EQ(round.size(), 1u);
    EXPECT_NEAR(round[0][0], 50, 1e-9);
    EXPECT_NEAR(round[0][1], 50, 1e-9);
    EXPECT_NEAR(round[0][2], 10, 1e-9);
    EXPECT_NEAR(round[0][3], 20, 1e-9);
    EXPECT_NEAR(round[0][4], 1, 1e-12);
    // The neutral drilling is back where it was, and renamed after the member.
    const m3dFeatDrillingC drilling(
        m3dPartC(negative.getNode(), 0).getItems().findItem(mzComStringC("DRILLING")).getNode(), 0);
    // Building moves the drilling to the picked point for a while. Had it stayed there, a second
    // use of the same document would begin at (50, 50, 20).
    EXPECT_EQ(drilling.getStartPoint(), (vectorC3d<double>{0, 0, 0}));
    EXPECT_NEAR(drilling.getDirection().z, -1, 1e-12);
    EXPECT_NEAR(std::abs(drilling.getDirection().x) + std::abs(drilling.getDirection().y), 0, 1e-12);
    EXPECT_EQ(drilling.getNameValue().toUtf8(), "N");

    // "neg" in lower case is no negative part, and a plain assembly without NEG members has none.
    EXPECT_EQ(createNegativeParts(Document(Negative("L", Drilling(0, 0, 0, 10, 8), "neg")), body->Tag(),
                                  {20, 20, 20}, {0, 0, 1}),
              -1);
    // A member of type STD isn't negative, so there is nothing to build and the result is -1, as
    // when members fail.
    EXPECT_EQ(createNegativePartsDefault(Document("ASSEMBLY{" + Member(Negative("P", "", "STD")) + "}"), 0),
              -1);
    EXPECT_NEAR(before - Volume(plate, body), M_PI * 16 * 10, 1e-6) << "nothing more was cut";
    EXPECT_EQ(UF_ASSEM_ask_work_part(), work);
}

// A top assembly with a plate (100 x 100 x 20) and the inserted catalog component at (50, 50, 20),
// whose own body (a leaf component) sits on the plate where the members drill.
class PlacedAssembly : public NegativeParts {
public:
    // With plateUnderCatalogPart the plate hangs below a holder that carries a catalog
    // identification, which makes it a target that must not be cut.
    void Build(bool plateUnderCatalogPart) {
        plate = nxtest::NewPart("plate");
        plateBody = nxtest::Block(plate, 0, 0, 0, 100, 100, 20)->GetBodies().front();
        NXOpen::Part* leaf = nxtest::NewPart("leaf");
        // The leaf is a cube from -5 to 5 in x and y, standing on z = 0. Placed at (50, 50, 20) it
        // rests on the plate's top, so the inserted component has a body of its own right where
        // the drilling goes in.
        nxtest::Block(leaf, -5, -5, 0, 10, 10, 10);
        NXOpen::Part* catalog = nxtest::NewPart("catalog");
        Identify(catalog, "CAT-1");
        catalog->ComponentAssembly()->AddComponent(leaf, "", "LEAF", {}, {}, -1, nullptr);
        NXOpen::Part* holder = nullptr;
        if (plateUnderCatalogPart) {
            holder = nxtest::NewPart("holder");
            Identify(holder, "CAT-2");
            holder->ComponentAssembly()->AddComponent(plate, "", "PLATE", {}, {}, -1, nullptr);
        }
        top = nxtest::NewPart("top");
        if (holder)
            top->ComponentAssembly()->AddComponent(holder, "", "HOLDER", {}, {}, -1, nullptr);
        else
            top->ComponentAssembly()->AddComponent(plate, "", "PLATE", {}, {}, -1, nullptr);
        inserted = top->ComponentAssembly()->AddComponent(catalog, "", "CAT", {50, 50, 20}, {}, -1, nullptr);
        // The cuts go into the plate while top is the work part, so the tests can see that the
        // work part is put back afterwards.
        ASSERT_EQ(UF_ASSEM_set_work_part(top->Tag()), 0);
        // Measured after assembling and before any cut; the tests subtract from this value.
        before = Volume(plate, plateBody);
    }
    // setMIdent only changes the local attribute; setTviaAttr is what stores it on the part.
    static void Identify(NXOpen::Part* part, const char* ident) {
        ugPartAttrC attr = ugPartAttrC::create();
        attr.setMIdent(mzComStringC(ident));
        setTviaAttr(part->Tag(), attr);
    }
    NXOpen::Part* plate = nullptr;
    NXOpen::Part* top = nullptr;
    NXOpen::Body* plateBody = nullptr;
    Component* inserted = nullptr;
    double before = 0;
};

TEST_F(PlacedAssembly, TheResultNamesTheFirstMemberThatMadeNothing) {
    // The component sits at (50, 50, 20), so the drilling starts in the middle of the plate's top
    // face.
    const std::string hits = Member(Negative("HIT", Drilling(0, 0, 0, 10, 8)));
    // 300 puts the start at x = 350, far outside the plate that ends at 100, so there is nothing
    // to drill.
    const std::string misses = Member(Negative("MISS", Drilling(300, 0, 0, 10, 8)));
    struct Case {
        const char* name;
        std::string members;
        bool plateUnderCatalogPart;
        // Members count from 1: a miss followed by a hit gives 1, a hit followed by a miss gives
        // 2. When nothing was built the result is -1, but a target inside a catalog part stops at
        // the first member with 1.
        int result;
        double removed;
        const char* warning;
    } cases[] = {
        {"both build", hits + Member(Negative("HIT2", Drilling(20, 0, 0, 5, 6))), false, 0,
         M_PI * (16 * 10 + 9 * 5), nullptr},
        {"only the second builds", misses + hits, false, 1, M_PI * 16 * 10, nullptr},
        {"only the first builds", hits + misses, false, 2, M_PI * 16 * 10, nullptr},
        {"neither builds", misses + misses, false, -1, 0, nullptr},
        {"the target lies in a catalog part", hits + hits, true, 1, 0, "Msg_placement_050"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows build parts of the same names, so the NX model has to be emptied before Build.
        nxopen::test::Reset();
        Build(c.plateUnderCatalogPart);
        const m3dDocumentC placed = Document("ASSEMBLY{NAME{\"A\"} " + c.members + "}");
        TviaCadXchg::creationWarningRecorderC warnings;
        // Point and direction are zero because the drillings bring their own start and direction,
        // placed by the inserted component.
        EXPECT_EQ(createNegativeParts(placed, inserted->Tag(), {0, 0, 0}, {0, 0, 0}), c.result);
        EXPECT_EQ(UF_ASSEM_ask_work_part(), top->Tag());
        EXPECT_NEAR(before - Volume(plate, plateBody), c.removed, 1e-6);
        if (c.warning) {
            // One warning for two hits: the run ends at the first refused target and doesn't try
            // the second member.
            ASSERT_EQ(warnings.warnings().size(), 1u);
            EXPECT_EQ(warnings.warnings()[0].level, TviaCadXchg::warnCreationFailed);
            EXPECT_EQ(warnings.warnings()[0].source, "Placement");
            EXPECT_EQ(warnings.warnings()[0].message,
                      TviaCadComm::translateResourceText(mzComStringC(c.warning)).toUtf8());
        }
    }
}

TEST_F(PlacedAssembly, OneFeatureMakesNoGroupSeveralMakeOneNamedAfterTheShortName) {
    Build(false);
    // The pocket has no drilling: it goes where the caller points, the sketch and the cut are two
    // features. The drilling makes one hole.
    const m3dDocumentC pocket = Document("ASSEMBLY{NAME{\"A\"} SHORTNAME{\"Pocket-12 x 6\"} " +
                                         Member(Negative("P", Pocket())) + "}");
    // The pocket covers 14 to 26 in x and y, clear of the drilling of radius 4 at (50, 50), so the
    // volumes don't overlap.
    EXPECT_EQ(createNegativeParts(pocket, inserted->Tag(), {20, 20, 20}, {0, 0, 1}), 0);
    EXPECT_NEAR(before - Volume(plate, plateBody), 12 * 12 * 6, 1e-6);
    const m3dDocumentC hole = Document("ASSEMBLY{NAME{\"B\"} SHORTNAME{\"Hole 8\"} " +
                                       Member(Negative("H", Drilling(0, 0, 0, 10, 8))) + "}");
    EXPECT_EQ(createNegativeParts(hole, inserted->Tag(), {0, 0, 0}, {0, 0, 0}), 0);
    EXPECT_EQ(UF_ASSEM_ask_work_part(), top->Tag());
    // The features were made in the plate, so it has to be the work part for their group to be
    // found by name.
    ASSERT_EQ(UF_ASSEM_set_work_part(plate->Tag()), 0);
    tag_t group = 0;
    // The dash and the blanks of the short name "Pocket-12 x 6" are dropped, which leaves
    // POCKET12X6.
    EXPECT_EQ(UF_MODL_ask_set_from_name("POCKET12X6", &group), 0) << "NX names sets in capitals";
    EXPECT_NE(group, 0u);
    tag_t none = 0;
    UF_MODL_ask_set_from_name("HOLE8", &none);
    // The same rule would turn "Hole 8" into HOLE8; a single feature gets no group, so the tag
    // stays 0.
    EXPECT_EQ(none, 0u);

    // The drilling's depth carries over to the next member: the pocket's ray starts 10 below the
    // point, inside the plate, where no face is, so that member makes nothing.
    ASSERT_EQ(UF_ASSEM_set_work_part(top->Tag()), 0);
    // A new starting value, since the pocket and the first hole are already missing from before.
    const double drilled = Volume(plate, plateBody);
    const m3dDocumentC carried =
        Document("ASSEMBLY{NAME{\"C\"} " + Member(Negative("H", Drilling(30, -30, 0, 10, 8))) +
                 Member(Negative("P", Pocket())) + "}");
    // H lands at (80, 20) and cuts. P starts at z = 20 - 10 = 10 and misses, which makes it the
    // first failure and the result 2.
    EXPECT_EQ(createNegativeParts(carried, inserted->Tag(), {70, 70, 20}, {0, 0, 1}), 2);
    // Only the 502.65 mm³ of the drilling are gone; a pocket would have taken another 864.
    EXPECT_NEAR(drilled - Volume(plate, plateBody), M_PI * 16 * 10, 1e-6);
}

TEST_F(NegativeParts, APlateWithAHoleAPocketAndACounterbore) {
    NXOpen::Part* plate = nxtest::NewPart((dir.path() / "negatives.prt").string());
    NXOpen::Body* body = nxtest::Block(plate, 0, 0, 0, 100, 100, 20)->GetBodies().front();
    const double before = Volume(plate, body);
    // The bore of diameter 8 goes through the whole plate of 20, widened to 16 over the first 6.
    const std::string counterbore =
        Drilling(0, 0, 0, 20, 8, " COUNTERBOREDEPTH{6.0} COUNTERBOREDIAMETER{16.0}");
    EXPECT_EQ(createNegativeParts(Document(Negative("HOLE", Drilling(0, 0, 0, 15, 10))), body->Tag(),
                                  {25, 25, 20}, {0, 0, 1}),
              0);
    // The target is the planar face at the point, not the body as in the other two calls; the
    // pocket is set on that face.
    EXPECT_EQ(createNegativeParts(Document(Negative("POCKET", Pocket())),
                                  queryFaceFromPart(plate->Tag(), {72, 28, 20}, 22, body->Tag()),
                                  {72, 28, 20}, {0, 0, 1}),
              0);
    EXPECT_EQ(
        createNegativeParts(Document(Negative("CBORE", counterbore)), body->Tag(), {50, 72, 20}, {0, 0, 1}),
        0);
    // The three cuts don't touch, so their volumes add up. The counterbore counts radius 8 over 6
    // and radius 4 over the remaining 14, and the total is about 3952.19 mm³.
    EXPECT_NEAR(before - Volume(plate, body), M_PI * 25 * 15 + 12 * 12 * 6 + M_PI * (64 * 6 + 16 * 14), 1e-6);
    const std::string path = (dir.path() / "negatives.prt").string();
    // The part has to be on disk before Shoot is given its path. Dispose releases the status
    // object that SaveAs returns.
    plate->SaveAs(path)->Dispose();
    Shoot(path, "negative_parts");
}

TEST_F(NegativeParts, DrillingsWithTapersOrDoubleCounterboresAreNoHoles) {
    const std::string thread = "ANNOTATIONSETS{ANNOTATIONSETTHREAD{ANNOTATIONTHREAD{THTYPE{\"Metric\"}}}}";
    struct Case {
        const char* name;
        std::string members;
        // 1 when the drilling can become one hole feature, 0 when its members don't go together.
        // Conic or a thread alone is accepted, but the two together are not.
        int hole;
    } cases[] = {
        {"plain", "", 1},
        {"counterbore and end counterbore", "COUNTERBOREDEPTH{2.0} ENDCOUNTERBOREDEPTH{2.0}", 0},
        {"conic and countersink", "CONIC{1} COUNTERSINKDEPTH{1.0}", 0},
        {"conic alone", "CONIC{1}", 1},
        {"thread alone", thread, 1},
        {"conic and thread", "CONIC{1} " + thread, 0},
        {"counterbore and countersink", "COUNTERBOREDEPTH{2.0} COUNTERSINKDEPTH{1.0}", 1},
        {"lengths at the threshold count as absent", "COUNTERBOREDEPTH{0.000001} ENDCOUNTERBOREDEPTH{2.0}",
         1},
        {"conic 2 is beyond every mask", "CONIC{2}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer comes from the DRILLING node's own members, so no NX part is needed here.
        metaObjectC node(("DRILLING{DEPTH{10.0} DIAMETER{5.0} " + c.members + "}").c_str(), 1, 0);
        ASSERT_TRUE(node.isValid());
        EXPECT_EQ(m3dFeatDrillingC(node.getNode(), 0).canBuildAsHole(), c.hole);
    }
}

TEST_F(NegativeParts, PlacementFramesPickTheAxisLeastAlongZ) {
    struct Case {
        // x is the world axis least along z, made perpendicular to it, with ties going to the
        // earlier axis. For (1, 1, 1) that is X: less its share along z it is (2/3, -1/3, -1/3),
        // and dividing by its length gives (2, -1, -1) / √6.
        vectorC3d<double> z, x;
    } cases[] = {
        {{0, 0, -2}, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}},
        {{1, 1, 0}, {0, 0, 1}},
        {{1, 1, 1}, {2 / std::sqrt(6.0), -1 / std::sqrt(6.0), -1 / std::sqrt(6.0)}},
    };
    for (const Case& c : cases) {
        // The function brings z to unit length in place, so it gets a copy of the row's vector:
        // (0, 0, -2) comes back as (0, 0, -1).
        vectorC3d<double> z = c.z;
        const matrixC4x4<double> m = placementFromOriginAndAxis({1, 2, 3}, z);
        EXPECT_NEAR(length(z), 1, 1e-12);
        EXPECT_NEAR(m[0], c.x.x, 1e-12);
        EXPECT_NEAR(m[1], c.x.y, 1e-12);
        EXPECT_NEAR(m[2], c.x.z, 1e-12);
        // The second axis is z cross x, in that order, which makes the frame right-handed.
        const vectorC3d<double> y = cross(z, c.x);
        EXPECT_NEAR(m[4] - y.x + m[5] - y.y + m[6] - y.z, 0, 1e-12);
        // The origin (1, 2, 3) goes into entries 12 to 14, and 1 + 2 + 3 = 6.
        EXPECT_EQ(m[12] + m[13] + m[14], 6);
        EXPECT_EQ(m[15], 1);
    }
}

} // namespace
