// Negative parts rebuilt as features of the target part at a picked face or hole rim.
#include "plugin/geomcore/cdlklib/ugnegfeature.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/errors.h"
#include "plugin/meta/m3d/part.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a negative part's sketches and cuts from document text and has createNegFeature make them
// in an NX block with a through hole. The fixture's SetUp makes the block, then Catalog parses the
// items and ties the resulting ugPartC to the NX part. Faces and edges are looked up by type and
// position to serve as picks. Volumes, layers and a dump of the model show what was made, while
// sketch matrices read before and after show that the document itself is left as it was.
const char* kIdentity = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";

// A square sketch of side 4 about its origin (with a centre line on x = 2 for revolutions).
std::string Sketch(const std::string& name, const std::string& mat = kIdentity) {
    // The four lines close into a loop with an area of 16. The centre line runs along the square's
    // right edge, so a revolution about it doesn't pass through the profile.
    return "SKETCH{NAME{\"" + name + "\"} " + mat +
           " LOOP{LINE{POINT{-2.0 -2.0} POINT{2.0 -2.0}} LINE{POINT{2.0 -2.0} POINT{2.0 2.0}} "
           "LINE{POINT{2.0 2.0} POINT{-2.0 2.0}} LINE{POINT{-2.0 2.0} POINT{-2.0 -2.0}}} "
           "CENTER{POINT{2.0 -2.0} POINT{2.0 2.0}}}";
}
// used names the sketch to cut with. The first number of param is the depth of an extrusion, or
// the angle when extra carries TYP{ROTATE}.
std::string Cut(const std::string& name, const std::string& used, const std::string& extra = "",
                const char* param = "5.0 1.0 0.0") {
    return "CUT{NAME{\"" + name + "\"} USED{\"" + used + "\"} PARAM{" + param + "} EXTDFTANGLE{0.0}" + extra +
           "}";
}

class NegativeFeatures : public cdlktest::Session {
public:
    void SetUp() override {
        nx = nxtest::NewPart("target");
        nxtest::Block(nx, 0, 0, 0, 50, 50, 30);
        body = nxtest::FirstBody(nx);
        // The cylinder is taken out of the block. It runs from z = -1 to 31 and so reaches past
        // both faces at 0 and 30, leaving a clean through hole of radius 5.
        nxtest::Cylinder(nx, 25, 25, -1, 10, 32, 2, body);
    }
    // Needs nx from SetUp. The two layer options send datum planes to layer 61 and centre lines to
    // 62, which the revolution test counts on.
    void Catalog(const std::string& items) {
        const std::string text = "PART{NAME{\"NEG\"} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"LAYER1\"} "
                                 "VAL{\"plane:61:2:Datums\"}} CREAOPTSET{KEY{\"LAYER2\"} "
                                 "VAL{\"centerline:62:2:Lines\"}}}} ITEMS{" +
                                 items + "}}";
        document = std::make_unique<metaObjectC>(text.c_str(), 1, 0);
        ASSERT_TRUE(document->isValid()) << text;
        state = std::make_unique<ugPartC>(document->getNode(), 0);
        state->ugActivePart = nx->Tag();
    }
    // Reads the matrices from the document, not from NX: createNegFeature may move a sketch while
    // it builds and has to put it back.
    std::vector<matrixC4x4<double>> SketchMatrices() const {
        std::vector<matrixC4x4<double>> out;
        const m3dPartItemsC items(document->getChild("ITEMS"), 0);
        for (int32_t i = 0; i < items.count(); ++i) {
            const m3dSketchC s(items.findChildByNumber(i), 0);
            // getName() gives the kind of the node here; the sketch's own name, such as S1, is in
            // its NAME member.
            if (s.getName() == "SKETCH") out.push_back(s.getMatrix());
        }
        return out;
    }
    tag_t TopFace() const {
        uf_list_p_t faces = nullptr;
        UF_MODL_ask_body_faces(body->Tag(), &faces);
        tag_t top = 0;
        for (uf_list_p_t f = faces; f && f->eid; f = f->next) {
            int type = 0, sense = 0;
            double p[3], d[3], box[6], r, rd;
            UF_MODL_ask_face_data(f->eid, &type, p, d, box, &r, &rd, &sense);
            // Keeps the planar face whose normal points up: the bottom has -1 in z and the sides
            // have 0.
            if (type == 22 && d[2] > 0.5) top = f->eid;
        }
        // The list was allocated by NX for the caller and has to be given back.
        UF_MODL_delete_list(&faces);
        return top;
    }
    // The hole's rim on the top face, or any straight edge.
    tag_t Edge(int wanted) const {
        uf_list_p_t edges = nullptr;
        UF_MODL_ask_body_edges(body->Tag(), &edges);
        tag_t found = 0;
        for (uf_list_p_t e = edges; e && e->eid; e = e->next) {
            int type = 0, n = 0;
            double p1[3], p2[3];
            UF_MODL_ask_edge_type(e->eid, &type);
            UF_MODL_ask_edge_verts(e->eid, p1, p2, &n);
            // The hole has a circular rim at z = 0 and another at z = 30, and the height picks the
            // upper one. Of several straight edges the last in the list is returned.
            if (type == wanted && (wanted != 3002 || std::abs(p1[2] - 30) < 1e-9)) found = e->eid;
        }
        UF_MODL_delete_list(&edges);
        return found;
    }
    double Volume() { return nx->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume(); }

    NXOpen::Part* nx = nullptr;
    NXOpen::Body* body = nullptr;
    std::unique_ptr<metaObjectC> document;
    std::unique_ptr<ugPartC> state;
};

TEST_F(NegativeFeatures, ACutOnAPickedFaceSubtractsFromItsBody) {
    Catalog(Sketch("S1") + " " + Cut("C1", "S1"));
    const auto before = SketchMatrices();
    const double volume = Volume();
    // The square covers 8 to 12 in x and y, well clear of the hole around (25, 25), so the full 4
    // x 4 x 5 = 80 mm³ comes off.
    NXOpen::Features::Feature* f = state->createNegFeature(TopFace(), {10, 10, 30});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FeatureType(), NXOpen::NXString("EXTRUDE"));
    EXPECT_NEAR(volume - Volume(), 4 * 4 * 5, 1e-6);
    // Only a face was passed in; the body to subtract from is worked out from it.
    EXPECT_EQ(state->targetBody, body->Tag());
    EXPECT_EQ(SketchMatrices(), before);
    featureLookupC record;
    EXPECT_EQ(state->findBuiltFeature(mzComStringC("C1"), record), 1);
}

TEST_F(NegativeFeatures, AHoleRimPlacesOnThePlaneBesideItAlongTheAxis) {
    vectorC3d<double> point{0, 0, 0}, direction{0, 0, 0};
    // The rim lies between the flat top and the round wall. The call returns the flat one and
    // fills in the rim's centre and the direction.
    EXPECT_EQ(planarFaceAtCircularEdge(Edge(3002), point, direction), TopFace());
    EXPECT_NEAR(point.x, 25, 1e-9);
    EXPECT_NEAR(point.y, 25, 1e-9);
    EXPECT_NEAR(point.z, 30, 1e-9);
    EXPECT_NEAR(direction.z, -1, 1e-12) << "into the hole: the wall's normal points to the axis";
    Catalog(Sketch("S1") + " " + Cut("C1", "S1"));
    EXPECT_NE(state->createNegFeature(Edge(3002), {25, 25, 30}), nullptr);
}

TEST_F(NegativeFeatures, OtherTargetsChangeNothing) {
    Catalog(Sketch("S1") + " " + Cut("C1", "S1"));
    uf_list_p_t faces = nullptr;
    UF_MODL_ask_body_faces(body->Tag(), &faces);
    tag_t wall = 0;
    for (uf_list_p_t f = faces; f && f->eid; f = f->next) {
        int type = 0;
        UF_MODL_ask_face_type(f->eid, &type);
        // Type 16 is a cylindrical face, and the wall of the hole is the only one on this body.
        if (type == 16) wall = f->eid;
    }
    UF_MODL_delete_list(&faces);
    NXOpen::Point* point = nx->Points()->CreatePoint(NXOpen::Point3d(1, 1, 30));
    // Taken after the point is created, since the point is part of the model and would otherwise
    // count as a change.
    const std::string before = nxopen::test::Dump(nx->Tag());
    struct Case {
        const char* name;
        tag_t target;
        size_t warnings;
    } cases[] = {
        {"a cylindrical face", wall, 0},
        {"a point", point->Tag(), 0},
        {"a body", body->Tag(), 0},
        {"a straight edge", Edge(3001), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(state->createNegFeature(c.target, {1, 1, 30}), nullptr);
        EXPECT_EQ(warnings.warnings().size(), c.warnings);
        // The dump covers the part's model, so leftovers such as a stray sketch or datum would
        // show even though no feature came back.
        EXPECT_EQ(nxopen::test::Dump(nx->Tag()), before);
    }
}

TEST_F(NegativeFeatures, ARevolutionGetsItsPlaneAndCentreLineOnTheirLayers) {
    // C9 refers to a sketch S9 that isn't there. It makes nothing and must not hide the feature
    // made by R1 before it.
    Catalog(Sketch("S1") + " " + Cut("R1", "S1", " TYP{ROTATE}", "360.0 0.0 0.0") + " " + Cut("C9", "S9"));
    NXOpen::Features::Feature* f = state->createNegFeature(TopFace(), {10, 10, 30});
    ASSERT_NE(f, nullptr) << "the last feature made, though the last item has no sketch";
    EXPECT_EQ(f->FeatureType(), NXOpen::NXString("REVOLVED"));
    int planes = 0, lines = 0;
    nxopen::test::Model().ForEach([&](const nxopen::model::Object& o) {
        // Skips deleted objects and those of other parts, so helpers removed along the way don't
        // count.
        if (!o.alive || o.part != nx->Tag()) return;
        // The comparison adds 1 or 0, so an object on a wrong layer leaves the count at 0.
        if (o.type == 197) planes += o.display.layer == 61;
        if (o.type == 3 && o.display.font == 4) lines += o.display.layer == 62;
    });
    EXPECT_EQ(planes, 1);
    EXPECT_EQ(lines, 1);
}

// The sketch is turned by 90 degrees and moved to (3, 4, 5), so one that was merely reset to the
// identity would not pass as restored.
TEST_F(NegativeFeatures, AnItemThatThrowsLeavesTheSketchAsItWas) {
    Catalog(Sketch("S1", "MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 3.0 4.0 5.0 1.0}") + " " +
            Cut("C1", "S1"));
    const auto before = SketchMatrices();
    // The last argument makes the call throw instead of returning the code, so the exception
    // travels up through createNegFeature.
    nxopen::test::FailCall("FeatureCollection::CreateExtrudeBuilder", 1600008, 1, 1, true);
    EXPECT_ANY_THROW(state->createNegFeature(TopFace(), {10, 10, 30}));
    // The matrix has to be put back on the way out of an exception as well, or the next use of the
    // document would start from a moved sketch.
    EXPECT_EQ(SketchMatrices(), before);
}

} // namespace
