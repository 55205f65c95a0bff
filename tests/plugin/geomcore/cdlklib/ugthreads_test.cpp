// Symbolic threads at edges of solids, threads for the annotations of built features, and the
// older thread surfaces.
#include "plugin/geomcore/cdlklib/ugthreads.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using nxopen::model::FeatureData;
using nxopen::model::SymbThreadData;

// The result of the search is followed without a check, so the tag must belong to an object of the
// test model. A thread tag has to be tested for success before it is passed here.
const nxopen::model::Object& Object(tag_t tag) {
    return *nxopen::test::Model().Find(tag);
}
// Works for symbolic thread features only, since the object must hold feature data and that data
// must hold a thread record.
const SymbThreadData& Record(tag_t thread) {
    return *Object(thread).As<FeatureData>().thread;
}

// The circular edge of the body at height z with the radius.
tag_t CircleAt(NXOpen::Body* body, double z, double radius, double cx = 0, double cy = 0) {
    // NX allocates the edge list and the caller must free it, which happens before the final
    // expectation. If several circles match, the last one in the list is returned; if none does,
    // the expectation fails and the result is 0.
    uf_list_p_t edges = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_edges(body->Tag(), &edges), 0);
    tag_t found = 0;
    for (uf_list_p_t e = edges; e && e->eid; e = e->next) {
        int type = 0;
        double p1[3], p2[3];
        int n = 0;
        UF_MODL_ask_edge_type(e->eid, &type);
        UF_MODL_ask_edge_verts(e->eid, p1, p2, &n);
        // The vertex of a circular edge lies on the circle, so its distance from the axis (cx, cy)
        // is the radius: for an 8.5 hole at (10, 10) it must be 4.25. A circle around another axis
        // could pass too if its vertex happened to lie at that distance.
        if (type == 3002 && std::abs(p1[2] - z) < 1e-9 &&
            std::abs(std::hypot(p1[0] - cx, p1[1] - cy) - radius) < 1e-9)
            found = e->eid;
    }
    UF_MODL_delete_list(&edges);
    EXPECT_NE(found, 0u) << "no circle at z " << z << " radius " << radius;
    return found;
}

// Counts logged calls by exact name. It gives 0 when logging is off, so switch it on before
// relying on an absence.
int Count(const char* call) {
    int n = 0;
    for (const auto& r : nxopen::test::Log())
        n += r.name == call;
    return n;
}

class Threads : public cdlktest::Session {
public:
    void SetUp() override { nx = nxtest::NewPart("threads"); }
    // A block 20 × 20 × height with a through hole of the diameter at (10, 10).
    NXOpen::Body* HoleBlock(double height, double diameter) {
        nxtest::Block(nx, 0, 0, 0, 20, 20, height);
        // The newest body is the last in the list. Taking the first would return an older block
        // when a test calls this more than once in the same part.
        NXOpen::Body* body = nx->Bodies()->ToArray().back();
        // The cylinder starts at -1 and is longer than the block by 2, so it stands out by 1 at
        // both ends. Ends flush with the block's faces would leave the boolean with coinciding
        // faces.
        hole = nxtest::Cylinder(nx, 10, 10, -1, diameter, height + 2, 2, body);
        return body;
    }
    // buildNativeThread with the values that stay the same in these tests.
    int Build(tag_t edge, vectorC3d<double> head, double length, double threadDia, double featDia, int inner,
              tag_t& thread, vectorC3d<double> start = {10, 10, 0}) {
        // The code of buildNativeThread is passed on unchanged: 0 for a thread made, -1 for an
        // edge without a cylinder, kThreadNoStartPlane, or NX's own error number.
        double unitBase = 1;
        return buildNativeThread(edge, head, length, threadDia, featDia, inner, unitBase, mzComStringC("1.5"),
                                 mzComStringC("Metric"), nx->Tag(), 0, start, Options({}), thread);
    }
    NXOpen::Part* nx = nullptr;
    NXOpen::Features::Feature* hole = nullptr;
};

TEST_F(Threads, TheRecordFollowsTheFaceAndTheThreadValues) {
    struct Case {
        const char* name;
        // The rows around a length of 20 bracket the tolerance for running whole: a face longer by
        // 0.00005 sets the flag, one longer by 0.0002 does not, and a shorter face of 15 does. In
        // the second row the face and the thread differ by 5e-9 and count as equal, so the minor
        // diameter is the 8.376 given and not the face's 10.
        double height, diameter, threadDia, featDia, length;
        int inner;
        const char *major, *minor;
        int lengthFlag;
    } cases[] = {
        {"inner M10 in an 8.5 hole", 30, 8.5, 10, 8.5, 20, 1, "10", "8.5", 0},
        {"the face is the nominal diameter", 30, 10, 10 + 5e-9, 8.376, 20, 1, "10.000000005", "8.376", 0},
        {"a face a little longer runs whole", 20.00005, 8.5, 10, 8.5, 20, 1, "10", "8.5", 1},
        {"a face too long does not", 20.0002, 8.5, 10, 8.5, 20, 1, "10", "8.5", 0},
        {"a shorter face runs whole too", 15, 8.5, 10, 8.5, 20, 1, "10", "8.5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a further block at the same place in the same part, so the edge must be
        // looked up in this body alone.
        NXOpen::Body* body = HoleBlock(c.height, c.diameter);
        const tag_t rim = CircleAt(body, c.height, c.diameter / 2, 10, 10);
        tag_t thread = 0;
        TviaCadXchg::creationWarningRecorderC warnings;
        // The direction points from the top rim down into the hole, along the thread.
        ASSERT_EQ(Build(rim, {0, 0, -1}, c.length, c.threadDia, c.featDia, c.inner, thread), 0);
        EXPECT_TRUE(warnings.warnings().empty());
        const SymbThreadData& t = Record(thread);
        EXPECT_EQ(t.major, c.major);
        EXPECT_EQ(t.minor, c.minor);
        // The tapped diameter follows the minor one in each case, for the hole has to be drilled
        // to it before the thread is cut.
        EXPECT_EQ(t.tapped, c.minor);
        EXPECT_EQ(t.lengthFlag, c.lengthFlag);
        EXPECT_EQ(t.length, c.length == 20 ? "20" : "");
        EXPECT_EQ(t.form, "Metric");
        EXPECT_EQ(t.method, "Cut");
        EXPECT_EQ(t.angle, "60");
        EXPECT_EQ(t.pitch, "1.5");
        EXPECT_EQ(t.rotation, 1);
        EXPECT_EQ(t.starts, 1);
        EXPECT_TRUE(t.internal);
        EXPECT_EQ(Object(t.startFace).subtype, 2) << "the block's top face";
        // The thread starts at the rim's height, which changes from case to case, so a start point
        // carried over from an earlier case would fail.
        EXPECT_NEAR(t.start[2], c.height, 1e-9);
    }
}

TEST_F(Threads, AChamferLeadsToTheFaceBeyondIt) {
    nxtest::Cylinder(nx, 0, 0, 0, 10, 20);
    NXOpen::Body* shaft = nxtest::FirstBody(nx);
    auto* cone = nx->Features()->CreateConeBuilder(nullptr);
    // A cone from 10 down to 8 over a height of 1 continues the shaft from z = 20 to 21 as a 45°
    // chamfer. The edge at z = 20 then lies between a cylinder and a cone, with no planar face
    // next to it.
    cone->BaseDiameter()->SetRightHandSide("10");
    cone->TopDiameter()->SetRightHandSide("8");
    cone->Height()->SetRightHandSide("1");
    cone->SetAxis(
        nx->Axes()->CreateAxis(nx->Points()->CreatePoint({0, 0, 20}),
                               nx->Directions()->CreateDirection(
                                   {0, 0, 20}, {0, 0, 1}, NXOpen::SmartObject::UpdateOptionWithinModeling),
                               NXOpen::SmartObject::UpdateOptionWithinModeling));
    // United with the shaft, so that cylinder and chamfer share the edge in one body. The plane
    // can only be found by going from face to face, which needs that connection.
    cone->BooleanOption()->SetType(NXOpen::GeometricUtilities::BooleanOperation::BooleanTypeUnite);
    cone->BooleanOption()->SetTargetBodies({shaft});
    cone->CommitFeature();
    cone->Destroy();
    tag_t thread = 0;
    TviaCadXchg::creationWarningRecorderC warnings;
    ASSERT_EQ(Build(CircleAt(shaft, 20, 5), {0, 0, -1}, 12, 10, 10, 0, thread), 0);
    EXPECT_TRUE(warnings.warnings().empty()) << "the top face beyond the chamfer is the start face";
    const SymbThreadData& t = Record(thread);
    int type = 0;
    ASSERT_EQ(UF_MODL_ask_face_type(t.startFace, &type), 0);
    // 22 is a planar face and 16 a cylindrical one: the thread sits on the shaft but starts from
    // the flat end at z = 21, beyond the chamfer, not at the edge it was given.
    EXPECT_EQ(type, 22);
    EXPECT_NEAR(t.start[2], 21, 1e-9);
    ASSERT_EQ(UF_MODL_ask_face_type(t.face, &type), 0);
    EXPECT_EQ(type, 16);
    EXPECT_FALSE(t.internal);
    EXPECT_EQ(t.major, "10");
}

TEST_F(Threads, ATiltedStartFaceIsReplacedByADatumPlane) {
    NXOpen::Body* body = HoleBlock(30, 8.5);
    const tag_t rim = CircleAt(body, 30, 4.25, 10, 10);
    tag_t thread = 0;
    TviaCadXchg::creationWarningRecorderC warnings;
    // The direction is off the block's normal by 0.01, about 0.6°, which is too much for the top
    // face to serve as the start. The last argument is the centre of the rim, given as the start
    // point of the thread.
    ASSERT_EQ(Build(rim, {0.01, 0, -1}, 20, 10, 8.5, 1, thread, {10, 10, 30}), 0);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 75);
    EXPECT_EQ(warnings.warnings()[0].message, "Planar face for thread not found, creating datum plane.");
    // The start face of the record is now the plane made for it: type 197 is the one the count of
    // datum planes below also looks for.
    EXPECT_EQ(Object(Record(thread).startFace).type, 197);

    // NX refusing the thread takes the plane made for it away again.
    nxopen::test::FailCall("UF_MODL_create_symb_thread", 674983);
    tag_t refused = 0;
    EXPECT_EQ(Build(rim, {0.01, 0, -1}, 20, 10, 8.5, 1, refused, {10, 10, 30}), 674983);
    EXPECT_EQ(refused, 0u);
    // Deleted objects can still turn up in the walk through the model, so only living planes
    // count. One is left, and it belongs to the first thread.
    int planes = 0;
    nxopen::test::Model().ForEach(
        [&](const nxopen::model::Object& o) { planes += o.type == 197 && o.alive; });
    EXPECT_EQ(planes, 1);

    // Without a plane NX is not asked at all.
    nxopen::test::FailCall("Builder::CommitFeature", 1600008, 1, 1, true);
    nxopen::test::SetLogging(true);
    // Cleared before the call, because the count of 0 thread calls must cover this attempt only.
    nxopen::test::ClearLog();
    EXPECT_EQ(Build(rim, {0.01, 0, -1}, 20, 10, 8.5, 1, refused, {10, 10, 30}), kThreadNoStartPlane);
    EXPECT_EQ(Count("UF_MODL_create_symb_thread"), 0);
}

TEST_F(Threads, NoCylinderAtTheEdge) {
    nxtest::Block(nx, 0, 0, 0, 10, 10, 10);
    uf_list_p_t edges = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_edges(nxtest::FirstBody(nx)->Tag(), &edges), 0);
    tag_t thread = 0;
    // Both faces at an edge of a block are flat, so there is no cylinder to thread whichever edge
    // comes first. The result is -1 and the thread tag stays 0.
    EXPECT_EQ(Build(edges->eid, {0, 0, -1}, 5, 10, 8.5, 1, thread), -1);
    UF_MODL_delete_list(&edges);
    EXPECT_EQ(thread, 0u);
}

// --- threads for the annotations of a feature

std::string Annotation(vectorC3d<double> ts, vectorC3d<double> te, vectorC3d<double> fs, vectorC3d<double> fe,
                       vectorC3d<double> axis) {
    // Writes a key with its point, so that {14.25, 10, 20} becomes "{14.250000 10.000000
    // 20.000000} ". The six decimals of to_string are enough for the coordinates used here.
    auto p = [](const char* key, vectorC3d<double> v) {
        return std::string(key) + "{" + std::to_string(v.x) + " " + std::to_string(v.y) + " " +
               std::to_string(v.z) + "} ";
    };
    // The diameters 10 and 8.5 fit the hole at (10, 10): points on the thread diameter have x = 10
    // + 5 = 15, and those on the feature diameter x = 10 + 4.25 = 14.25.
    return "ANNOTATIONTHREAD{THTYPE{\"Metric\"} ANNOTATIONTHREADSPEC{ANNOTATIONCYLTHREADSPEC{THLEN{15.0} "
           "THDIA{10.0} THFEATDIA{8.5} THPITCH{1.5} THDIR{1} " +
           p("ANNOTHAXISDIR", axis) + p("ANNOTHDIASTARTPNT", ts) + p("ANNOTHDIAENDPNT", te) +
           p("ANNOFTDIASTARTPNT", fs) + p("ANNOFTDIAENDPNT", fe) + "}}}";
}

class FeatureThreads : public Threads {
public:
    // A part document whose CUT "H" carries the annotations, and the block with its hole built.
    void Make(const std::string& annotations) {
        // With an empty argument the whole annotation set is left out, so the feature has none at
        // all, which differs from having an empty set.
        const std::string text =
            "PART{NAME{\"P\"} ITEMS{CUT{NAME{\"H\"}" +
            (annotations.empty() ? std::string()
                                 : " ANNOTATIONSETS{ANNOTATIONSETTHREAD{" + annotations + "}}") +
            "}}}";
        document = std::make_unique<metaObjectC>(text.c_str(), 1, 0);
        // Shows the text when it does not parse; otherwise a slip in an annotation would look like
        // a feature without threads.
        ASSERT_TRUE(document->isValid()) << text;
        // A new state has no built features recorded. Each test must call addFeatureTag itself,
        // and a second Make forgets what was recorded before.
        state = std::make_unique<ugPartC>(document->getNode(), 0);
        state->ugActivePart = nx->Tag();
        feature = m3dFeatGenC(metaObjectC(document->getChild("ITEMS"), 0).getChild("CUT"), 0);
        // The hole's rims lie at z = 0 and z = 20 with radius 4.25; the annotation points of the
        // tests are chosen to fit them.
        HoleBlock(20, 8.5);
    }
    int Threads() const {
        // Counts only features still alive, so a thread that was made and deleted again does not
        // appear.
        int n = 0;
        nxopen::test::Model().ForEach([&](const nxopen::model::Object& o) {
            n += o.alive && o.Is<FeatureData>() && o.As<FeatureData>().type == "SYMBOLIC_THREAD";
        });
        return n;
    }
    // Declared before state and feature, which are built on its nodes, so it is destroyed after
    // them.
    std::unique_ptr<metaObjectC> document;
    std::unique_ptr<ugPartC> state;
    m3dFeatGenC feature;
};

TEST_F(FeatureThreads, OneThreadPerAnnotationAtTheEdgesTheyName) {
    // Down from the top rim, and up from the bottom one.
    Make(Annotation({15, 10, 20}, {15, 10, 5}, {14.25, 10, 20}, {14.25, 10, 5}, {0, 0, -1}) +
         Annotation({15, 10, 0}, {15, 10, 15}, {14.25, 10, 0}, {14.25, 10, 15}, {0, 0, 1}));
    // Records the hole as what was built for the feature. Without this record createNativeThread
    // finds no solid to work on and makes nothing.
    state->addFeatureTag(hole->Tag(), feature);
    TviaCadXchg::creationWarningRecorderC warnings;
    // Gives the tag of the last thread only; the earlier one is reached through the feature's
    // record. The first argument has no effect on the result checked here.
    const unsigned int last = state->createNativeThread(mzComStringC("ignored"), feature);
    EXPECT_TRUE(warnings.warnings().empty());
    EXPECT_EQ(Threads(), 2);
    ASSERT_NE(last, 0u);
    EXPECT_NEAR(Record(last).start[2], 0, 1e-9) << "the second annotation's thread";
    EXPECT_NEAR(Record(last).axis[2], 1, 1e-12);
    // THDIR{1} in the annotation ends up as rotation 2, while the threads made through Build have
    // 1.
    EXPECT_EQ(Record(last).rotation, 2);
    featureLookupC record;
    ASSERT_EQ(state->findBuiltFeature(mzComStringC("H"), record), 1);
    EXPECT_EQ(record.tags.count(), 3) << "the feature and its two threads";
}

TEST_F(FeatureThreads, EdgesFoundOnlyAtTheThreadDiameterPointsServeToo) {
    // The feature-diameter points lie further from the rims than twice their distance to the
    // thread-diameter points, which lie within it.
    Make(Annotation({14.25, 10, 21.5}, {14.25, 10, -1.5}, {14.25, 10, 22.5}, {14.25, 10, -2.5}, {0, 0, -1}));
    state->addFeatureTag(hole->Tag(), feature);
    // At the top rim, z = 20, the feature point at 22.5 is 2.5 away and the thread point at 21.5
    // is 1.5 away. The two points are 1 apart, so the reach is 2: the first misses the rim and the
    // second finds it. The bottom rim is the mirror image.
    EXPECT_NE(state->createNativeThread(mzComStringC(), feature), 0u);
    // Both rims are within reach here, yet one annotation gives one thread.
    EXPECT_EQ(Threads(), 1);
}

TEST_F(FeatureThreads, NothingIsMadeWithoutAnnotationsOrARecord) {
    Make("");
    // The feature is recorded in this half, so the missing annotations are the only reason for the
    // 0.
    state->addFeatureTag(hole->Tag(), feature);
    TviaCadXchg::creationWarningRecorderC warnings;
    EXPECT_EQ(state->createNativeThread(mzComStringC(), feature), 0u);

    Make(Annotation({15, 10, 20}, {15, 10, 5}, {14.25, 10, 20}, {14.25, 10, 5}, {0, 0, -1}));
    // Switched on after the block is built, so the empty log means that the call gave up before it
    // asked NX for anything.
    nxopen::test::SetLogging(true);
    EXPECT_EQ(state->createNativeThread(mzComStringC(), feature), 0u) << "the feature is not recorded";
    EXPECT_TRUE(nxopen::test::Log().empty());
    EXPECT_TRUE(warnings.warnings().empty());
    EXPECT_EQ(Threads(), 0);
}

TEST_F(FeatureThreads, AFailedThreadIsWarnedWithNXsMessage) {
    // The end point is far from any edge: only the start is tried.
    Make(Annotation({15, 10, 20}, {15, 10, 5}, {14.25, 10, 20}, {100, 100, 100}, {0, 0, -1}));
    state->addFeatureTag(hole->Tag(), feature);
    nxopen::test::FailCall("UF_MODL_create_symb_thread", 674983);
    TviaCadXchg::creationWarningRecorderC warnings;
    EXPECT_EQ(state->createNativeThread(mzComStringC(), feature), 0u);
    // A single warning matches a single attempt. If the far end point led to an edge as well, a
    // second attempt could follow the refused one.
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 25);
    EXPECT_EQ(warnings.warnings()[0].source, "Geometry engine; part 'P'");
    // NX's own text for the code is looked up for the comparison, so the check does not depend on
    // the language of the messages. The string is allocated by NX and has to be freed with
    // UF_free.
    char* text = nullptr;
    ASSERT_EQ(UF_get_translated_fail_message(674983, &text), 0);
    EXPECT_EQ(warnings.warnings()[0].message, "Failed to build thread on feature 'H': " + std::string(text));
    UF_free(text);
}

// --- thread surfaces

TEST_F(Threads, ASurfaceRecordMakesAYellowCylinderSheet) {
    metaObjectC document("PART{NAME{\"P\"}}", 1, 0);
    ugPartC part(document.getNode(), 0);
    ugThreadSurfaceS& s = part.threadSurfaces.push();
    s.radius = 5;
    s.length = 20;
    // Entries 0, 5, 10 and 15 are the diagonal of the 4 × 4 placement, so the cylinder stands at
    // the origin along z.
    for (int i = 0; i < 4; ++i)
        s.placement[5 * i] = 1;
    // 72 values are 18 poles of four: nine around the full circle, each at two heights.
    double poles[72];
    threadSurfacePoles(s, poles);
    const double w = 0.70710678118655;
    // The poles hold coordinates already multiplied by their weight. Index 7 is the fourth pole
    // around at the upper height, the corner (-5, 5, 20), and with the weight cos 45° its height
    // is stored as 20w.
    const double want[4][4] = {{5, 0, 0, 1}, {5, 0, 20, 1}, {5 * w, 5 * w, 0, w}, {-5 * w, 5 * w, 20 * w, w}};
    const int at[4] = {0, 1, 2, 7}; // pole index: around j, then height
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c)
            EXPECT_DOUBLE_EQ(poles[4 * at[k] + c], want[k][c]) << "pole " << at[k] << " " << c;

    part.buildThreads();
    const std::vector<NXOpen::Body*> bodies = nx->Bodies()->ToArray();
    // The part was empty before, so exactly one body means that one record gives one sheet.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(bodies[0]->IsSheetBody());
    const auto& display = Object(bodies[0]->Tag()).display;
    EXPECT_EQ(display.color, 6);
    EXPECT_EQ(display.width, 2);
    EXPECT_EQ(display.font, 1);
    uf_list_p_t faces = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_faces(bodies[0]->Tag(), &faces), 0);
    // The tag is copied out because the list holding it is freed next.
    const tag_t face = faces->eid;
    UF_MODL_delete_list(&faces);
    double box[6];
    ASSERT_EQ(UF_MODL_ask_bounding_box(face, box), 0);
    // Radius 5 around the z axis and a length of 20 from the origin, so the box also confirms that
    // placement and length were applied.
    const double wantBox[6] = {-5, -5, 0, 5, 5, 20};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(box[i], wantBox[i], 1e-6) << i;
    double uv[4];
    ASSERT_EQ(UF_MODL_ask_face_uv_minmax(face, uv), 0);
    for (int k = 0; k <= 8; ++k) {
        // The first parameter cycles through its minimum, middle and maximum while the second goes
        // from end to end in eighths; k = 4 takes the middle of both. The products are doubles, so
        // dividing by 2 loses nothing.
        double param[2] = {uv[0] + (uv[1] - uv[0]) * (k % 3) / 2, uv[2] + (uv[3] - uv[2]) * k / 8.0};
        double point[3], u1[3], v1[3], u2[3], v2[3], n[3], radii[2];
        ASSERT_EQ(UF_MODL_ask_face_props(face, param, point, u1, v1, u2, v2, n, radii), 0);
        // Points between the poles lie on the circle only if the weights and knots are right. A
        // surface with plain weights would miss the radius by far more than 1e-9.
        EXPECT_NEAR(std::hypot(point[0], point[1]), 5, 1e-9) << "on the circle at " << k;
    }
}

} // namespace
