// Named datum features in the work part, and the frame of a plane.
#include "libs/cdlklib/uggeomtools.h"

#include "libs/geomcore/helpers.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_obj.h"
#include "tests/libs/cdlklib/cdlk_fixture.h"
#include "tests/platform/nxopen/fixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using TviaCadXchg::creationWarningRecorderC;

// Runs the same checks over three datum makers. Make picks the maker by a kind string and returns
// object and feature in one shape, and Points is compared before and after to show that no extra
// point stays.
class Datums : public cdlktest::Session {
public:
    void SetUp() override { part = nxtest::NewPart("datums"); }
    // Walks the part's objects of type 2 and counts those whose status is 3, so an object that is
    // still listed with another status does not count.
    int Points() const {
        int count = 0;
        tag_t object = 0;
        while (UF_OBJ_cycle_objs_in_part(part->Tag(), 2, &object) == 0 && object != 0)
            if (UF_OBJ_ask_status(object) == 3) ++count;
        return count;
    }
    // The datum object made and its feature, from a maker's result.
    struct Made {
        NXOpen::NXObject* object = nullptr;
        NXOpen::Features::Feature* feature = nullptr;
    };
    static Made Make(const std::string& kind, const mzComStringC& name) {
        Made m;
        if (kind == "csys") {
            matrixC4x4<double> at;
            at.m[12] = 1, at.m[13] = 2, at.m[14] = 3;
            m.object = createNXCoordinateSystem(name, at);
        } else if (kind == "axis") {
            // The second triple is a point on the axis and not a direction: (1, 2, 13) less (1, 2,
            // 3) is (0, 0, 10), which gives the unit direction (0, 0, 1) that the first test
            // expects.
            auto* axis = createNXDatumAxis(name, {1, 2, 3}, {1, 2, 13});
            m.object = axis;
            if (axis) m.feature = axis->Feature();
        } else {
            // Here the second triple is the normal, which need not have length one: (0, 0, 2)
            // comes back as (0, 0, 1).
            auto* plane = createNXDatumPlane(name, {0, 0, 4}, {0, 0, 2});
            m.object = plane;
            if (plane) m.feature = plane->Feature();
        }
        return m;
    }
    NXOpen::Part* part = nullptr;
};

TEST_F(Datums, NamesAreCleanedForTheFeatureAndTheObjectAndNoHelperPointStays) {
    for (const char* kind : {"csys", "axis", "plane"}) {
        SCOPED_TRACE(kind);
        const int pointsBefore = Points();
        // The maker turns the colon into an underscore and NX then capitalises: a:b, a_b, A_B. The
        // failure messages in the next test show the middle form.
        Made m = Make(kind, mzComStringC("a:b"));
        ASSERT_NE(m.object, nullptr);
        EXPECT_EQ(m.object->Name().str(), "A_B") << "NX keeps names in capitals";
        // The last feature in the part's list is the one just made, so this has to run before the
        // next Make.
        if (!m.feature) m.feature = part->Features()->ToArray().back(); // the coordinate system's
        EXPECT_EQ(m.feature->Name().str(), "A_B");
        m = Make(kind, mzComStringC::fromUtf8(std::string(200, 'n').c_str()));
        EXPECT_EQ(m.object->Name().str(), std::string(127, 'N'));
        nxopen::test::SetLogging(true);
        nxopen::test::ClearLog();
        m = Make(kind, mzComStringC(""));
        ASSERT_NE(m.object, nullptr);
        for (const auto& call : nxopen::test::Log())
            EXPECT_NE(call.name, "NXObject::SetName") << "an empty name is never set";
        nxopen::test::SetLogging(false);
        EXPECT_EQ(Points(), pointsBefore);
    }
    auto* features = part->Features()->ToArray().back();
    EXPECT_EQ(features->FeatureType().str(), "DATUM_PLANE");
    auto* axis = createNXDatumAxis(mzComStringC("A"), {1, 2, 3}, {1, 2, 13});
    EXPECT_EQ(axis->Origin().Z, 3);
    EXPECT_EQ(axis->Direction().Z, 1);
    auto* plane = createNXDatumPlane(mzComStringC("P"), {0, 0, 4}, {0, 0, 2});
    EXPECT_EQ(plane->Origin().Z, 4);
    EXPECT_EQ(plane->Normal().Z, 1);
}

// Makes one NX call fail per case and checks what the maker returns and the one warning it gives.
// A failed commit loses the axis and the plane, while the coordinate system object is still
// returned. A failed SetName comes when the datum already exists, so the object is kept for all
// three kinds.
TEST_F(Datums, FailuresWarnAndLeaveNothingHalfMade) {
    struct Case {
        const char* kind;
        const char* failingCall;
        int level;
        // The text up to the reason; the failing call's own message is added in the comparison. It
        // quotes the cleaned name a_b, not yet in capitals.
        std::string message;
        bool objectStays;
    } cases[] = {
        {"csys", "Builder::CommitFeature", 25,
         "Failed to create datum coordinate system 'a_b'. Reason: ", true},
        {"axis", "Builder::CommitFeature", 25, "Failed to create datum axis 'a_b'. Reason: ", false},
        {"plane", "Builder::CommitFeature", 25, "Failed to create datum plane 'a_b'. Reason: ", false},
        {"csys", "NXObject::SetName", 75,
         "Failed to create datum coordinate system name 'a_b'. Reason: ", true},
        {"axis", "NXObject::SetName", 75, "Failed to create datum axis 'a_b'. Reason: ", true},
        {"plane", "NXObject::SetName", 75, "Failed to set datum plane name 'a_b'. Reason: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.failingCall);
        const int pointsBefore = Points();
        creationWarningRecorderC warnings;
        nxopen::test::FailCall(c.failingCall, 1600008, 1, 1, true, "kernel said no");
        const Made m = Make(c.kind, mzComStringC("a:b"));
        nxopen::test::ClearFailures();
        EXPECT_EQ(m.object != nullptr, c.objectStays);
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].level, c.level);
        EXPECT_EQ(warnings.warnings()[0].message, c.message + "kernel said no");
        EXPECT_EQ(warnings.warnings()[0].source, "Geometry engine; part 'datums'");
        EXPECT_EQ(Points(), pointsBefore);
    }
}

// In both cases the origin is the foot of the perpendicular from (0, 0, 0) to the plane, p·n times
// n, and not the point p: (2, 3, 5) with normal Z gives 5 and so (0, 0, 5). The frame's Y is the
// normal crossed with its X: Z × X is Y in the first case, X × Y is Z in the second.
TEST(PlaneFrame, TheFrameLiesInThePlaneWithTheFirstUsableAxis) {
    struct Case {
        vectorC3d<double> p, n, o, x, y;
    } cases[] = {
        {{2, 3, 5}, {0, 0, 1}, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}},
        {{3, 7, 1}, {1, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 0, 1}}, // X is the normal: Y is taken
    };
    for (const Case& c : cases) {
        vectorC3d<double> o, x, y, z;
        planeCoordinateFrame(c.p, c.n, 1e-6, o, x, y, z);
        for (auto [got, want] :
             {std::pair{o, c.o}, std::pair{x, c.x}, std::pair{y, c.y}, std::pair{z, c.n}}) {
            EXPECT_NEAR(got.x, want.x, 1e-12);
            EXPECT_NEAR(got.y, want.y, 1e-12);
            EXPECT_NEAR(got.z, want.z, 1e-12);
        }
    }
}

} // namespace

namespace {

// --- curves and sketches

class Sketches : public cdlktest::Session {
public:
    void SetUp() override { part = nxtest::NewPart("sketches"); }
    mDocumentCreationOptionSettingsC Settings() {
        documents_.push_back(std::make_unique<metaObjectC>("PART{NAME{\"P\"}}", 1, 0));
        return getCreationOptions(*documents_.back()).getSettings();
    }
    m3dSketchC Sketch(const std::string& text) {
        documents_.push_back(std::make_unique<metaObjectC>(text.c_str(), 1, 0));
        EXPECT_TRUE(documents_.back()->isValid()) << text;
        return m3dSketchC(documents_.back()->getNode(), 0);
    }
    // A curve's ends: a line's points, an arc's points at its start and end angles.
    static std::pair<vectorC3d<double>, vectorC3d<double>> Ends(tag_t curve) {
        int type = 0, subtype = 0;
        UF_OBJ_ask_type_and_subtype(curve, &type, &subtype);
        // What is not a line is read as an arc, so only lines and arcs may be passed in.
        if (type == UF_line_type) {
            UF_CURVE_line_t line{};
            UF_CURVE_ask_line_data(curve, &line);
            const double* a = line.start_point;
            const double* b = line.end_point;
            return {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
        }
        UF_CURVE_arc_t arc{};
        UF_CURVE_ask_arc_data(curve, &arc);
        double m[9];
        UF_CSYS_ask_matrix_values(arc.matrix_tag, m);
        // Gives the world point at an angle in radians. Centre and angles are stored in the axes
        // of the arc's own matrix, whose rows are those axes, so the result is local X times row
        // one plus local Y times row two plus local Z times row three. This also holds for an arc
        // whose Z points down.
        auto at = [&](double angle) {
            const double local[3] = {arc.arc_center[0] + arc.radius * std::cos(angle),
                                     arc.arc_center[1] + arc.radius * std::sin(angle), arc.arc_center[2]};
            vectorC3d<double> w;
            w.x = local[0] * m[0] + local[1] * m[3] + local[2] * m[6];
            w.y = local[0] * m[1] + local[1] * m[4] + local[2] * m[7];
            w.z = local[0] * m[2] + local[1] * m[5] + local[2] * m[8];
            return w;
        };
        return {at(arc.start_angle), at(arc.end_angle)};
    }
    static void ExpectPoint(const vectorC3d<double>& got, double x, double y, double z) {
        EXPECT_NEAR(got.x, x, 1e-9);
        EXPECT_NEAR(got.y, y, 1e-9);
        EXPECT_NEAR(got.z, z, 1e-9);
    }

    NXOpen::Part* part = nullptr;

private:
    // Keeps the documents until the fixture ends, because the sketches handed out are made from
    // their nodes. Holding them by pointer means that a growing vector does not move a document
    // that is in use.
    std::vector<std::unique_ptr<metaObjectC>> documents_;
};

// A closed loop in sketch coordinates: a line from (0, 0) to (4, 0), an arc through (5, 1) to (4,
// 2) and a line back to (0, 0). The arc has its centre at (4, 1) and radius 1.
const char* kLoop =
    "LOOP{LINE{POINT{0.0 0.0} POINT{4.0 0.0}} ARC{POINT{4.0 0.0} POINT{5.0 1.0} POINT{4.0 2.0}} "
    "LINE{POINT{4.0 2.0} POINT{0.0 0.0}}}";
// A sketch plane at z = 10.
const char* kRaised = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 10.0 1.0}";

TEST_F(Sketches, AReversedLoopComesLastFirstWithItsCurvesRunningBackwards) {
    const m3dSketchC sketch = Sketch(std::string("SKETCH{NAME{\"S\"} ") + kRaised + " " + kLoop + "}");
    mDocumentCreationOptionSettingsC settings = Settings();
    for (int reverse : {0, 1}) {
        SCOPED_TRACE(reverse ? "reversed" : "as written");
        pageMemC<unsigned int> items;
        // The list is new for each pass. With reverse set, the third curve comes first and the arc
        // stays in the middle.
        ugCreateSketchLoop(sketch.getLoop(0), reverse, settings, sketch.getMatrix(), items);
        ASSERT_EQ(items.count(), 3);
        const auto [firstStart, firstEnd] = Ends(items.at(0));
        const auto [arcStart, arcEnd] = Ends(items.at(1));
        if (reverse) {
            ExpectPoint(firstStart, 0, 0, 10); // C, backwards
            ExpectPoint(firstEnd, 4, 2, 10);
            // The arc is still second, but its ends have changed places, so its start angle now
            // has to belong to (4, 2).
            ExpectPoint(arcStart, 4, 2, 10);
            ExpectPoint(arcEnd, 4, 0, 10);
        } else {
            ExpectPoint(firstStart, 0, 0, 10);
            ExpectPoint(firstEnd, 4, 0, 10);
            ExpectPoint(arcStart, 4, 0, 10);
            ExpectPoint(arcEnd, 4, 2, 10);
        }
    }
}

// Angles go in as degrees and are read back as radians. An end below the start gets a full turn
// added: 60 after 300 becomes 420, so the arc spans 120 degrees, while 100 after 10 is left alone.
TEST_F(Sketches, ArcsByCentreGoOnceMoreRoundWhenTheEndAngleIsSmaller) {
    matrixC4x4<double> m;
    m.m[12] = 1, m.m[13] = 2, m.m[14] = 3;
    struct Case {
        double start, end, wantStart, wantEnd;
    } cases[] = {{300, 60, 300, 420}, {10, 100, 10, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const tag_t arc = createUGArc(m, {5, 5}, 2, c.start, c.end);
        ASSERT_NE(arc, 0u);
        UF_CURVE_arc_t data{};
        ASSERT_EQ(UF_CURVE_ask_arc_data(arc, &data), 0);
        EXPECT_NEAR(data.start_angle, c.wantStart / 180 * M_PI, 1e-12);
        EXPECT_NEAR(data.end_angle, c.wantEnd / 180 * M_PI, 1e-12);
        // 5 in the plane plus the matrix translation of 1 makes 6.
        EXPECT_NEAR(data.arc_center[0], 6, 1e-12) << "the centre in the plane's own coordinates";
    }
    EXPECT_EQ(createUGArc(m, {5, 5}, 2, 30, 30), 0u)
        << "equal angles go to NX as they are, which refuses them";
    const tag_t circle = createUGCircle(m, {0, 0}, 3);
    UF_CURVE_arc_t data{};
    ASSERT_EQ(UF_CURVE_ask_arc_data(circle, &data), 0);
    EXPECT_NEAR(data.end_angle - data.start_angle, 2 * M_PI, 1e-12);
    EXPECT_EQ(createUGCircle(m, {0, 0}, -1), 0u) << "refused and reported";
    EXPECT_NE(nxopen::test::Syslog().find("- \"Error while creating circle.\""), std::string::npos);
}

TEST_F(Sketches, SketchesAreNamedUniquelyAndHoldTheirCurves) {
    NXOpen::DatumPlane* plane = createNXDatumPlane(mzComStringC("XY"), {0, 0, 10}, {0, 0, 1});
    ASSERT_NE(plane, nullptr);
    mDocumentCreationOptionSettingsC settings = Settings();
    // Changed by nxCreateSketch when a name is too long: 384 characters are cut to 379 and get _7,
    // after which the counter is 8. A name of 383 characters is left whole, and a clash such as
    // the second a-b takes _1 without touching the counter.
    int counter = 7;
    // NX keeps names of up to 128 characters: longer ones are refused with a warning that quotes
    // the name the sketch was meant to get.
    struct Case {
        std::string name, want;
        int counterAfter;
    } cases[] = {
        {"a-b", "A_B", 7},
        {"a-b", "A_B_1", 7},
        {std::string(383, 'q'), std::string(383, 'q'), 7},
        {std::string(384, 'q'), std::string(379, 'q') + "_7", 8},
    };
    // The cases depend on their order: the sketches stay in one part, and the second a-b must find
    // the first one's name taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.substr(0, 10));
        const m3dSketchC sketch = Sketch("SKETCH{NAME{\"" + c.name + "\"} " + kRaised + " " + kLoop + "}");
        pageMemC<unsigned int> items;
        NXOpen::DatumAxis* axis = nullptr;
        creationWarningRecorderC warnings;
        NXOpen::Sketch* made = nxCreateSketch(sketch, plane, 0, settings, counter, items, &axis);
        ASSERT_NE(made, nullptr);
        if (c.want.size() <= 128) {
            EXPECT_EQ(made->Name().str(), c.want);
            EXPECT_TRUE(warnings.warnings().empty());
        } else {
            ASSERT_EQ(warnings.warnings().size(), 1u);
            EXPECT_EQ(warnings.warnings()[0].level, 75);
            // Searching backwards from position 0 can match at the start alone, so this is a
            // starts-with test that leaves the reason given by NX open.
            EXPECT_EQ(warnings.warnings()[0].message.rfind(
                          "Failed to set sketch name '" + c.want + "'. Reason: ", 0),
                      0u);
        }
        EXPECT_EQ(counter, c.counterAfter);
        EXPECT_EQ(made->GetAllGeometry().size(), 3u);
        EXPECT_EQ(axis, nullptr) << "left as given";
    }
    const bool autoDimensioning =
        NXOpen::Session::GetSession()->Preferences()->Sketch()->ContinuousAutoDimensioningSetting();
    EXPECT_FALSE(autoDimensioning);

    const size_t sketchesBefore = part->Sketches()->ToArray().size();
    const m3dSketchC loose = Sketch(std::string("SKETCH{NAME{\"L\"} ") + kRaised + " " + kLoop + "}");
    pageMemC<unsigned int> items;
    EXPECT_EQ(nxCreateSketch(loose, nullptr, 0, settings, counter, items, nullptr), nullptr);
    EXPECT_EQ(items.count(), 3) << "the curves are made all the same";
    EXPECT_EQ(part->Sketches()->ToArray().size(), sketchesBefore);
}

TEST_F(Sketches, ASketchOnAFaceAndACentreLineInItsFont) {
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    NXOpen::Face* top = nullptr;
    for (NXOpen::Face* face : nxtest::FirstBody(part)->GetFaces())
        if (face->SolidFaceType() == NXOpen::Face::FaceTypePlanar) top = face; // the last: +z
    ASSERT_NE(top, nullptr);
    const m3dSketchC sketch = Sketch(std::string("SKETCH{NAME{\"ONFACE\"} ") + kRaised + " " + kLoop +
                                     " CENTER{POINT{0.0 -5.0} POINT{0.0 5.0}}}");
    mDocumentCreationOptionSettingsC settings = Settings();
    int counter = 0;
    pageMemC<unsigned int> items;
    NXOpen::Sketch* made = nxCreateSketch(sketch, top, 0, settings, counter, items, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->Origin().Z, 10, 1e-9);

    featureLookupC lookup;
    // The centre line comes from the sketch's CENTER entry, reached through this lookup; the
    // rotate feature passed beside it is a default one.
    lookup.feature = m3dFeatGenC(sketch.getNode(), 0);
    EXPECT_EQ(ugCreateCenterLine(m3dFeatRotateC(), lookup), 1);
    tag_t line = 0, object = 0;
    // Keeps the last line found in the part, which is the centre line because it was made after
    // the loop's two lines.
    while (UF_OBJ_cycle_objs_in_part(part->Tag(), UF_line_type, &object) == 0 && object != 0)
        line = object;
    const auto [start, end] = Ends(line);
    ExpectPoint(start, 0, -5, 10);
    ExpectPoint(end, 0, 5, 10);
    EXPECT_EQ(nxopen::test::Model().Find(line)->display.font, 4);
}

} // namespace
