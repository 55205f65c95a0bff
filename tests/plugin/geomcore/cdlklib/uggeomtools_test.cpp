// Named datum features in the work part, and the frame of a plane.
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/cdlklib/ugpart.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/features/foreign.h"
#include "plugin/meta/m3d/part.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using TviaCadXchg::creationWarningRecorderC;

// Make hides the differences between the three makers, so each test can run through coordinate
// system, axis and plane with the same checks. Points is read before and after to see whether a
// maker left a helper point behind.
class Datums : public cdlktest::Session {
public:
    void SetUp() override { part = nxtest::NewPart("datums"); }
    int Points() const {
        int count = 0;
        tag_t object = 0;
        // The cycle starts from tag 0 and hands back the next object each time, with 0 again at
        // the end. The tag must therefore not be reset inside the loop.
        while (UF_OBJ_cycle_objs_in_part(part->Tag(), 2, &object) == 0 && object != 0)
            if (UF_OBJ_ask_status(object) == 3) ++count;
        return count;
    }
    // The datum object made and its feature, from a maker's result.
    struct Made {
        NXOpen::NXObject* object = nullptr;
        // Stays null for a coordinate system, whose feature the caller has to look up in the part.
        NXOpen::Features::Feature* feature = nullptr;
    };
    static Made Make(const std::string& kind, const mzComStringC& name) {
        Made m;
        if (kind == "csys") {
            matrixC4x4<double> at;
            // The origin sits in the last row of the matrix, elements 12 to 14.
            at.m[12] = 1, at.m[13] = 2, at.m[14] = 3;
            m.object = createNXCoordinateSystem(name, at);
        } else if (kind == "axis") {
            // The third argument is a second point and not a direction: from z = 3 to z = 13 the
            // axis points along +Z.
            auto* axis = createNXDatumAxis(name, {1, 2, 3}, {1, 2, 13});
            m.object = axis;
            if (axis) m.feature = axis->Feature();
        } else {
            // The normal is given with length 2 on purpose; the plane has to end up with a unit
            // normal.
            auto* plane = createNXDatumPlane(name, {0, 0, 4}, {0, 0, 2});
            m.object = plane;
            // The failure test gets a null plane here, so the feature is asked for behind a check,
            // as with the axis.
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
        Made m = Make(kind, mzComStringC("a:b"));
        ASSERT_NE(m.object, nullptr);
        EXPECT_EQ(m.object->Name().str(), "A_B") << "NX keeps names in capitals";
        // The coordinate system was made last, so its feature is at the end of the list. This
        // holds until the next Make.
        if (!m.feature) m.feature = part->Features()->ToArray().back(); // the coordinate system's
        EXPECT_EQ(m.feature->Name().str(), "A_B");
        m = Make(kind, mzComStringC::fromUtf8(std::string(200, 'n').c_str()));
        // A name of 200 characters is cut to 127.
        EXPECT_EQ(m.object->Name().str(), std::string(127, 'N'));
        nxopen::test::SetLogging(true);
        // Earlier calls have set names, so the log is emptied before the one call that must not
        // set any.
        nxopen::test::ClearLog();
        m = Make(kind, mzComStringC(""));
        ASSERT_NE(m.object, nullptr);
        for (const auto& call : nxopen::test::Log())
            EXPECT_NE(call.name, "NXObject::SetName") << "an empty name is never set";
        nxopen::test::SetLogging(false);
        EXPECT_EQ(Points(), pointsBefore);
    }
    // The loop ends with the plane, so the newest feature has to be a datum plane.
    auto* features = part->Features()->ToArray().back();
    EXPECT_EQ(features->FeatureType().str(), "DATUM_PLANE");
    auto* axis = createNXDatumAxis(mzComStringC("A"), {1, 2, 3}, {1, 2, 13});
    EXPECT_EQ(axis->Origin().Z, 3);
    // The points are 10 apart, yet the direction comes back with length 1.
    EXPECT_EQ(axis->Direction().Z, 1);
    auto* plane = createNXDatumPlane(mzComStringC("P"), {0, 0, 4}, {0, 0, 2});
    EXPECT_EQ(plane->Origin().Z, 4);
    EXPECT_EQ(plane->Normal().Z, 1);
}

TEST_F(Datums, FailuresWarnAndLeaveNothingHalfMade) {
    struct Case {
        const char* kind;
        const char* failingCall;
        // A maker that fails warns with 25; one that succeeds but cannot set the name warns with
        // 75 and still returns its object. For the axis both messages read alike, so the level is
        // what tells them apart.
        int level;
        // The name in the message is the cleaned one, but in small letters: the capitals come from
        // NX when it takes the name.
        std::string message;
        // A coordinate system outlives a failed commit of its feature, whereas the axis and the
        // plane come back null.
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
        // The given text is what NX reports as its reason, and it must appear at the end of the
        // warning.
        nxopen::test::FailCall(c.failingCall, 1600008, 1, 1, true, "kernel said no");
        const Made m = Make(c.kind, mzComStringC("a:b"));
        // Cleared before the checks, so that an unused failure cannot hit the next case.
        nxopen::test::ClearFailures();
        EXPECT_EQ(m.object != nullptr, c.objectStays);
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].level, c.level);
        EXPECT_EQ(warnings.warnings()[0].message, c.message + "kernel said no");
        EXPECT_EQ(warnings.warnings()[0].source, "Geometry engine; part 'datums'");
        // The helper points must go on the failing paths as well.
        EXPECT_EQ(Points(), pointsBefore);
    }
}

TEST(PlaneFrame, TheFrameLiesInThePlaneWithTheFirstUsableAxis) {
    struct Case {
        // The wanted origin is the foot of the perpendicular from the model's origin, not the
        // given point: (2, 3, 5) with normal Z gives (0, 0, 5), and (3, 7, 1) with normal X gives
        // (3, 0, 0). The y axis is the normal crossed with x, which keeps the frame right-handed.
        vectorC3d<double> p, n, o, x, y;
    } cases[] = {
        {{2, 3, 5}, {0, 0, 1}, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}},
        {{3, 7, 1}, {1, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 0, 1}}, // X is the normal: Y is taken
    };
    for (const Case& c : cases) {
        vectorC3d<double> o, x, y, z;
        planeCoordinateFrame(c.p, c.n, 1e-6, o, x, y, z);
        // The normals in the table have length 1, so the frame's z axis can be compared with them
        // directly.
        for (auto [got, want] :
             {std::pair{o, c.o}, std::pair{x, c.x}, std::pair{y, c.y}, std::pair{z, c.n}}) {
            EXPECT_NEAR(got.x, want.x, 1e-12);
            EXPECT_NEAR(got.y, want.y, 1e-12);
            EXPECT_NEAR(got.z, want.z, 1e-12);
        }
    }
}

// --- NX matrices and coordinate systems from the neutral model's matrices

class Matrices : public cdlktest::Session {
public:
    void SetUp() override { part = nxtest::NewPart("matrices"); }
    int Objects(int type) const {
        int count = 0;
        tag_t object = 0;
        // As the cycle is not filtered by status, callers compare the count with an earlier one
        // and do not read it as the number of living objects.
        while (UF_OBJ_cycle_objs_in_part(part->Tag(), type, &object) == 0 && object != 0)
            ++count;
        return count;
    }
    // The log keeps growing through a test, so what matters is the difference between two counts.
    static int Reports(const std::string& text) {
        int count = 0;
        const std::string& log = nxopen::test::Syslog();
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    NXOpen::Part* part = nullptr;
};

// Both forms share the frame of the first two rows; the third row is never read.
struct MatrixCase {
    const char* what;
    // Rows are axes: the first three values are x, the next three y. The nines in the first case
    // would show up in the result if the third row were used.
    matrixC3x3<double> m;
    const char* failingCall; // injected, or empty
    bool made;
    // The wanted frame has unit axes at right angles. With x = (2, 0, 0) and y = (1, 3, 0), y
    // loses its share along x and becomes (0, 1, 0). In the skew case x = (1, 1, 0) and y = (0, 0,
    // 2) give the third axis x cross y = (0.707, -0.707, 0).
    double want[9];
    // Unusable axes are reported twice, once by the frame step and once by the matrix step that
    // runs after it. When NX refuses just the matrix object the frame was fine, and there is one
    // report.
    int frameReports; // "Error while creating 3x3 Matrix for CSYS." reports of a failed frame
};
const double kHalfRoot = std::sqrt(0.5);
const MatrixCase kMatrixCases[] = {
    {"a turned frame", {{0, 1, 0, -1, 0, 0, 9, 9, 9}}, "", true, {0, 1, 0, -1, 0, 0, 0, 0, 1}, 0},
    {"axes of any length, y not square to x",
     {{2, 0, 0, 1, 3, 0, 0, 0, 0}},
     "",
     true,
     {1, 0, 0, 0, 1, 0, 0, 0, 1},
     0},
    {"a skew frame",
     {{1, 1, 0, 0, 0, 2, 0, 0, 0}},
     "",
     true,
     {kHalfRoot, kHalfRoot, 0, 0, 0, 1, kHalfRoot, -kHalfRoot, 0},
     0},
    {"parallel axes: both steps reported", {{1, 0, 0, 2, 0, 0, 0, 0, 1}}, "", false, {}, 2},
    {"a zero x axis: both steps reported", {{0, 0, 0, 0, 1, 0, 0, 0, 1}}, "", false, {}, 2},
    {"NX refuses the matrix object", {}, "UF_CSYS_create_matrix", false, {}, 1},
};
const char kFrameText[] = "- \"Error while creating 3x3 Matrix for CSYS.\"";

TEST_F(Matrices, A3x3MatrixBecomesTheMatrixObjectOfItsFirstTwoRows) {
    for (const MatrixCase& c : kMatrixCases) {
        SCOPED_TRACE(c.what);
        // Matrix objects and log lines pile up over the cases in one part, so both are counted
        // before each case.
        const int matrices = Objects(UF_matrix_type), reports = Reports(kFrameText);
        if (*c.failingCall) nxopen::test::FailCall(c.failingCall, 1600008);
        const tag_t matrix = mat2ugmat(c.m);
        nxopen::test::ClearFailures();
        EXPECT_EQ(Reports(kFrameText) - reports, c.frameReports);
        if (!c.made) {
            EXPECT_EQ(matrix, 0u);
            // A failed frame step must not be followed by a matrix object made from whatever its
            // output held.
            EXPECT_EQ(Objects(UF_matrix_type), matrices) << "no frame made of values NX did not give";
            continue;
        }
        ASSERT_NE(matrix, 0u);
        double got[9];
        ASSERT_EQ(UF_CSYS_ask_matrix_values(matrix, got), 0);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-12) << i;
    }
}

TEST_F(Matrices, A4x4MatrixBecomesACoordinateSystemAtItsTranslation) {
    for (const MatrixCase& c : kMatrixCases) {
        SCOPED_TRACE(c.what);
        matrixC4x4<double> m;
        // The 3x3 values go into the upper left of the 4x4 matrix, whose rows are four long:
        // element 3 of the small one lands at 4.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                m[4 * row + col] = c.m[3 * row + col];
        m[12] = 1, m[13] = -2, m[14] = 3;
        const int systems = Objects(UF_coordinate_system_type), refused = Reports("Could not create CSYS.");
        if (*c.failingCall) nxopen::test::FailCall(c.failingCall, 1600008);
        const tag_t csys = mat2ugmat(m);
        nxopen::test::ClearFailures();
        if (!c.made) {
            EXPECT_EQ(csys, 0u);
            // When the frame or the matrix fails, the coordinate system is still asked for and NX
            // refuses it, which leaves one such report however many came earlier.
            EXPECT_EQ(Reports("Could not create CSYS.") - refused, 1) << "the last step runs and is refused";
            EXPECT_EQ(Objects(UF_coordinate_system_type), systems);
            continue;
        }
        ASSERT_NE(csys, 0u);
        tag_t matrix = 0;
        double origin[3], got[9];
        ASSERT_EQ(UF_CSYS_ask_csys_info(csys, &matrix, origin), 0);
        ASSERT_EQ(UF_CSYS_ask_matrix_values(matrix, got), 0);
        // The translation is passed on as it is, so it is compared exactly; the axes have been
        // through a normalisation and get a tolerance.
        EXPECT_EQ(origin[0], 1);
        EXPECT_EQ(origin[1], -2);
        EXPECT_EQ(origin[2], 3);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-12) << i;
    }
    // The remaining failure: the matrix object is made, but NX refuses the coordinate system
    // itself.
    nxopen::test::FailCall("UF_CSYS_create_csys", 1600008);
    EXPECT_EQ(mat2ugmat(matrixC4x4<double>{}), 0u);
    nxopen::test::ClearFailures();
}

} // namespace

namespace {

// --- curves and sketches

class Sketches : public cdlktest::Session {
public:
    void SetUp() override { part = nxtest::NewPart("sketches"); }
    mDocumentCreationOptionSettingsC Settings() { return Options({}).getSettings(); }
    m3dSketchC Sketch(const std::string& text) {
        // The sketch is built on a node of this document, so the document is kept until the
        // fixture goes. Held by pointer, the documents stay where they are when the vector grows.
        documents_.push_back(std::make_unique<metaObjectC>(text.c_str(), 1, 0));
        EXPECT_TRUE(documents_.back()->isValid()) << text;
        return m3dSketchC(documents_.back()->getNode(), 0);
    }
    // A curve's ends: a line's points, an arc's points at its start and end angles.
    static std::pair<vectorC3d<double>, vectorC3d<double>> Ends(tag_t curve) {
        int type = 0, subtype = 0;
        UF_OBJ_ask_type_and_subtype(curve, &type, &subtype);
        // A line gives its end points directly in absolute coordinates, which is why the matrix is
        // read for arcs alone.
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
        auto at = [&](double angle) {
            // The centre is given in the axes of the arc's matrix, so the point is worked out
            // there first and then turned into absolute coordinates by adding up the rows, each
            // scaled by its local coordinate.
            const double local[3] = {arc.arc_center[0] + arc.radius * std::cos(angle),
                                     arc.arc_center[1] + arc.radius * std::sin(angle), arc.arc_center[2]};
            vectorC3d<double> w;
            w.x = local[0] * m[0] + local[1] * m[3] + local[2] * m[6];
            w.y = local[0] * m[1] + local[1] * m[4] + local[2] * m[7];
            w.z = local[0] * m[2] + local[1] * m[5] + local[2] * m[8];
            return w;
        };
        // Going through the arc's own matrix gives the right ends even if the arc lies in a plane
        // turned the other way round.
        return {at(arc.start_angle), at(arc.end_angle)};
    }
    static void ExpectPoint(const vectorC3d<double>& got, double x, double y, double z) {
        EXPECT_NEAR(got.x, x, 1e-9);
        EXPECT_NEAR(got.y, y, 1e-9);
        EXPECT_NEAR(got.z, z, 1e-9);
    }

    NXOpen::Part* part = nullptr;

private:
    std::vector<std::unique_ptr<metaObjectC>> documents_;
};

// Three curves: A from (0, 0) to (4, 0), B an arc of radius 1 about (4, 1) from (4, 0) to (4, 2),
// and C back to (0, 0). Their ends differ, so order and direction can both be read from them.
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
        // A new list for each pass, so that index 0 is the first curve of this loop and not of the
        // one before.
        pageMemC<unsigned int> items;
        ugCreateSketchLoop(sketch.getLoop(0), reverse, settings, sketch.getMatrix(), items);
        ASSERT_EQ(items.count(), 3);
        const auto [firstStart, firstEnd] = Ends(items.at(0));
        const auto [arcStart, arcEnd] = Ends(items.at(1));
        if (reverse) {
            // As written, C runs from (4, 2) to (0, 0), so reversed it comes first and starts at
            // (0, 0). The arc stays in the middle and merely swaps its ends. The z of 10 comes
            // from the sketch's matrix.
            ExpectPoint(firstStart, 0, 0, 10); // C, backwards
            ExpectPoint(firstEnd, 4, 2, 10);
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

TEST_F(Sketches, ArcsByCentreGoOnceMoreRoundWhenTheEndAngleIsSmaller) {
    matrixC4x4<double> m;
    m.m[12] = 1, m.m[13] = 2, m.m[14] = 3;
    struct Case {
        // Degrees. With an end of 60 below the start of 300 the arc runs on to 60 + 360 = 420 and
        // so spans 120 degrees, while 10 to 100 needs no change.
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
        // The plane is moved but not turned, so the centre's x is the plane's 1 plus the given 5.
        EXPECT_NEAR(data.arc_center[0], 6, 1e-12) << "the centre in the plane's own coordinates";
    }
    // The full turn is added when the end is smaller than the start, not when they are equal, so
    // this does not become a circle.
    EXPECT_EQ(createUGArc(m, {5, 5}, 2, 30, 30), 0u)
        << "equal angles go to NX as they are, which refuses them";
    const tag_t circle = createUGCircle(m, {0, 0}, 3);
    UF_CURVE_arc_t data{};
    ASSERT_EQ(UF_CURVE_ask_arc_data(circle, &data), 0);
    // A full circle is an arc whose angles lie 2 pi apart.
    EXPECT_NEAR(data.end_angle - data.start_angle, 2 * M_PI, 1e-12);
    EXPECT_EQ(createUGCircle(m, {0, 0}, -1), 0u) << "refused and reported";
    EXPECT_NE(nxopen::test::Syslog().find("- \"Error while creating circle.\""), std::string::npos);
}

TEST_F(Sketches, SketchesAreNamedUniquelyAndHoldTheirCurves) {
    NXOpen::DatumPlane* plane = createNXDatumPlane(mzComStringC("XY"), {0, 0, 10}, {0, 0, 1});
    ASSERT_NE(plane, nullptr);
    mDocumentCreationOptionSettingsC settings = Settings();
    // The counter belongs to the caller. It starts at 7 so that the suffix it supplies can be
    // recognised in the long name.
    int counter = 7;
    // NX keeps names of up to 128 characters: longer ones are refused with a warning that quotes
    // the name the sketch was meant to get.
    struct Case {
        // The cases share one part and build on each other: the second a-b gets _1 because the
        // first sketch already has A_B, and this leaves the counter alone. A name of 384
        // characters is cut to 379 and gets the counter's _7, which moves the counter on to 8; one
        // of 383 stays whole.
        std::string name, want;
        int counterAfter;
    } cases[] = {
        {"a-b", "A_B", 7},
        {"a-b", "A_B_1", 7},
        {std::string(383, 'q'), std::string(383, 'q'), 7},
        {std::string(384, 'q'), std::string(379, 'q') + "_7", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.substr(0, 10));
        const m3dSketchC sketch = Sketch("SKETCH{NAME{\"" + c.name + "\"} " + kRaised + " " + kLoop + "}");
        pageMemC<unsigned int> items;
        NXOpen::DatumAxis* axis = nullptr;
        creationWarningRecorderC warnings;
        NXOpen::Sketch* made = nxCreateSketch(sketch, plane, 0, settings, counter, items, &axis);
        ASSERT_NE(made, nullptr);
        // Above 128 characters NX does not take the name, so the wanted one can be read from the
        // warning instead of the sketch.
        if (c.want.size() <= 128) {
            EXPECT_EQ(made->Name().str(), c.want);
            EXPECT_TRUE(warnings.warnings().empty());
        } else {
            ASSERT_EQ(warnings.warnings().size(), 1u);
            EXPECT_EQ(warnings.warnings()[0].level, 75);
            // rfind from position 0 tests for a prefix; the reason NX adds behind it is left open.
            EXPECT_EQ(warnings.warnings()[0].message.rfind(
                          "Failed to set sketch name '" + c.want + "'. Reason: ", 0),
                      0u);
        }
        EXPECT_EQ(counter, c.counterAfter);
        // One geometry object for each of the loop's two lines and its arc.
        EXPECT_EQ(made->GetAllGeometry().size(), 3u);
        // The sketch's horizontal direction: the datum axis along the MAT's x axis.
        ASSERT_NE(axis, nullptr);
        EXPECT_NEAR(axis->Direction().X, 1, 1e-12);
        EXPECT_NEAR(axis->Origin().Z, 10, 1e-12);
        ASSERT_NE(axis->Feature(), nullptr);
        EXPECT_EQ(axis->Feature()->FeatureType().str(), "DATUM_AXIS");
    }
    const bool autoDimensioning =
        NXOpen::Session::GetSession()->Preferences()->Sketch()->ContinuousAutoDimensioningSetting();
    // Looked at after sketches have been made, because making one must not leave continuous
    // dimensioning switched on in the session.
    EXPECT_FALSE(autoDimensioning);

    const size_t sketchesBefore = part->Sketches()->ToArray().size();
    const m3dSketchC loose = Sketch(std::string("SKETCH{NAME{\"L\"} ") + kRaised + " " + kLoop + "}");
    pageMemC<unsigned int> items;
    // Without a plane there is no sketch, and the null axis argument must be accepted. The loop's
    // curves still reach the list, so a caller can go on to use them.
    EXPECT_EQ(nxCreateSketch(loose, nullptr, 0, settings, counter, items, nullptr), nullptr);
    EXPECT_EQ(items.count(), 3) << "the curves are made all the same";
    EXPECT_EQ(part->Sketches()->ToArray().size(), sketchesBefore);
}

TEST_F(Sketches, ASketchOnAFaceAndACentreLineInItsFont) {
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    NXOpen::Face* top = nullptr;
    // The loop keeps overwriting top, so it relies on the block listing its +Z face last; the
    // check of the sketch's origin at z = 10 would catch another order.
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
    lookup.feature = m3dFeatGenC(sketch.getNode(), 0);
    // The revolve feature handed over is empty, so the CENTER line has to come from the feature in
    // the lookup, which is the sketch itself.
    EXPECT_EQ(ugCreateCenterLine(m3dFeatRotateC(), lookup), 1);
    tag_t line = 0, object = 0;
    // The sketch's loop has put two lines into the part already. The centre line was made last, so
    // the last one in the cycle is taken.
    while (UF_OBJ_cycle_objs_in_part(part->Tag(), UF_line_type, &object) == 0 && object != 0)
        line = object;
    const auto [start, end] = Ends(line);
    ExpectPoint(start, 0, -5, 10);
    ExpectPoint(end, 0, 5, 10);
    // The same font that the centerline query in the object tests goes by.
    EXPECT_EQ(nxopen::test::Model().Find(line)->display.font, 4);
}

} // namespace

namespace {

// --- extrusions and revolutions

class Solids : public cdlktest::Session {
public:
    void SetUp() override { nx = nxtest::NewPart("solids"); }
    // A part document with one feature that is its own sketch: PARAM {v, reversed, both sides},
    // the draft, the rectangle [x0, x1] × [y0, y1] and a CENTER line on x = 0.
    void Document(double v, int d, double draft = 0, const char* use = "0", double x0 = 0, double x1 = 10,
                  double y0 = 0, double y1 = 20) {
        // Numbers are written with six decimals, so a finer value passed to Document would be
        // lost.
        auto n = [](double x) { return std::to_string(x); };
        const std::string p00 = "POINT{" + n(x0) + " " + n(y0) + "}",
                          p10 = "POINT{" + n(x1) + " " + n(y0) + "}",
                          p11 = "POINT{" + n(x1) + " " + n(y1) + "}",
                          p01 = "POINT{" + n(x0) + " " + n(y1) + "}";
        const std::string text =
            "PART{NAME{\"P\"} CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"USEPARTEXPRESSIONS\"} VAL{\"" +
            std::string(use) +
            "\"}}} CREAOPTATTRMAP{PAIR{CREAOPTATTRMAPKEY{\"A\"} EXTATTRLIST{EXTATTRVAR{NAME{\"L1\"} "
            "TYPE{\"DM\"}}}}}} "
            "BASE{NAME{\"E1\"} PARAM{" +
            n(v) + " " + (d == 1 ? "1.0" : "0.0") + " " + (d == 2 ? "1.0" : "0.0") + "} EXTDFTANGLE{" +
            n(draft) + "} LOOP{LINE{" + p00 + " " + p10 + "} LINE{" + p10 + " " + p11 + "} LINE{" + p11 +
            " " + p01 + "} LINE{" + p01 + " " + p00 +
            "}} CENTER{POINT{0.0 0.0} POINT{0.0 20.0}}} "
            "PARTEXPR{PARTEXPRREFS{PARTEXPRREF{MOREF{} EXPR{\"L1\"} PARTEXPRREFDEP{\"L1\"}}}}}";
        document = std::make_unique<metaObjectC>(text.c_str(), 1, 0);
        ASSERT_TRUE(document->isValid()) << text;
        feature = document->getChild("BASE");
        const metaObjectC expr(document->getChild("PARTEXPR"), 0);
        // MOREF is empty in the text; here the reference is pointed at the node of the feature's
        // extent. That ties the expression L1 to this one value.
        m3dPartExprRefsC(expr.getChild("PARTEXPRREFS"), 0)
            .getEntry(0)
            .getReference()
            .setTarget(getParamValueNode(m3dFeatGenC(feature, 0)).getNode());
        state = std::make_unique<ugPartC>(document->getNode(), 0);
        state->ugActivePart = nx->Tag();
        mDocumentCreationOptionSettingsC settings = getCreationOptions(*document).getSettings();
        // Document may be called again within a test, and curves of an earlier part must not be
        // swept along with the new ones.
        items = pageMemC<unsigned int>();
        const m3dSketchC sketch(feature, 0);
        // The curves are made right here, so a test that wants a new part has to set nx before it
        // calls Document.
        ugCreateSketchLoop(sketch.getLoop(0), 0, settings, sketch.getMatrix(), items);
    }
    // Mode 0 makes a body of its own. The picture test further down passes 1 to join a body to the
    // target and 2 to cut from it.
    NXOpen::Features::Feature* Extrude(int mode = 0) {
        return ugFeatureExtrude(m3dFeatExtrudeC(feature, 0), m3dSketchC(feature, 0), items, state.get(),
                                mode);
    }
    NXOpen::Features::Feature* Revolve(int mode = 0) {
        return ugFeatureRevolve(m3dFeatRotateC(feature, 0), m3dSketchC(feature, 0), items, state.get(), mode);
    }
    double Volume(NXOpen::Features::Feature* f) {
        const std::vector<NXOpen::Body*> bodies = f->GetBodies();
        EXPECT_EQ(bodies.size(), 1u);
        // at() throws if there is no body, where an index would read past the end of the list.
        return nx->MeasureManager()->NewMassProperties({}, 0.99, {bodies.at(0)})->Volume();
    }
    // The builder's values as the feature keeps them: start, end and, with a draft, the angle.
    static std::vector<std::string> Limits(NXOpen::Features::Feature* f) {
        std::vector<std::string> out;
        // The values are compared as text, since a limit may be an expression such as -L1 and not
        // just a number.
        for (tag_t e :
             nxopen::test::Model().Find(f->Tag())->As<nxopen::model::FeatureData>().recipe.expressions)
            out.push_back(nxopen::test::Model().Find(e)->As<nxopen::model::ExpressionData>().rhs);
        return out;
    }

    NXOpen::Part* nx = nullptr;
    std::unique_ptr<metaObjectC> document;
    metaTreePtrT feature = nullptr;
    std::unique_ptr<ugPartC> state;
    pageMemC<unsigned int> items;
};

TEST_F(Solids, ARectangleExtrudedIsOneSolidOfItsVolume) {
    Document(30, 0);
    NXOpen::Features::Feature* f = Extrude();
    ASSERT_NE(f, nullptr);
    // 10 * 20 * 30.
    EXPECT_NEAR(Volume(f), 6000, 1e-6);
    EXPECT_EQ(nx->Bodies()->ToArray().size(), 1u);
}

TEST_F(Solids, TheLimitsFollowTheModeAndThePartExpression) {
    struct Case {
        int d;
        const char* use;
        // Start and end as the builder gets them. A reversed extent has its sign in front of the
        // number or the expression. With both sides, L1 drives the end and the start stays the
        // plain -10.
        std::vector<std::string> limits;
    } cases[] = {
        {0, "0", {"0", "10"}}, {1, "0", {"0", "-10"}}, {2, "0", {"-10", "10"}},
        {0, "1", {"0", "L1"}}, {1, "1", {"0", "-L1"}}, {2, "1", {"-10", "L1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + " " + c.use);
        // A new part for every case, named by its place in the table, so that sketches and
        // expressions of one case cannot meet those of another.
        nx = nxtest::NewPart("limits" + std::to_string(&c - cases));
        Document(10, c.d, 0, c.use);
        // A raised errorC is turned into a failure of this case, so the remaining ones still run.
        try {
            NXOpen::Features::Feature* f = Extrude();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(Limits(f), c.limits);
            // The section is 10 by 20, so 10 on one side gives 2000 and on both sides 4000. The
            // cases with L1 want the same, so the expression must have the value 10.
            EXPECT_NEAR(Volume(f), c.d == 2 ? 4000 : 2000, 1e-6) << "a reversed extent sweeps backwards";
        } catch (const errorC& e) {
            ADD_FAILURE() << e.getMessage().toUtf8();
        }
    }
}

TEST_F(Solids, ADraftAtTheToleranceAddsNoneAndAReversedOneTurnsItsSign) {
    // The draft is compared with the part's distance tolerance, and a draft exactly as large still
    // counts as none: two limits and no angle.
    const double tolerance = nx->Preferences()->Modeling()->DistanceToleranceData();
    Document(10, 0, tolerance);
    EXPECT_EQ(Limits(Extrude()).size(), 2u) << "no draft";
    nx = nxtest::NewPart("draft");
    Document(10, 1, -2);
    try {
        // The extent is reversed, so the draft of -2 is handed over as 2.
        EXPECT_EQ(Limits(Extrude()), (std::vector<std::string>{"0", "-10", "2"}));
    } catch (const errorC& e) {
        ADD_FAILURE() << e.getMessage().toUtf8();
    }
}

TEST_F(Solids, ARectangleRevolvedAboutItsCentreLineIsACylinder) {
    // The rectangle touches the CENTER line at x = 0, so a full turn gives a solid cylinder of
    // radius 5 and height 10, with a volume of 250 pi.
    Document(360, 0, 0, "0", 0, 5, 0, 10);
    nxopen::test::SetLogging(true);
    NXOpen::Features::Feature* f = Revolve(0);
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(Volume(f), 785.398, 1e-3);
    EXPECT_EQ(nxopen::test::Model().Find(f->Tag())->As<nxopen::model::FeatureData>().target, 0u)
        << "no target without a boolean";
}

TEST_F(Solids, AnNXFailureWarnsRaisesAndLeavesNoBuilder) {
    Document(30, 0);
    nxopen::test::SetLogging(true);
    // The commit is the last step, so by then the builder exists and the preference has been
    // changed; both have to be put right on the way out.
    nxopen::test::FailCall("Builder::CommitFeature", 1600008, 1, 1, true, "kernel said no");
    creationWarningRecorderC warnings;
    try {
        Extrude();
        // Reached when Extrude returns normally, which would mean the failure was swallowed.
        ADD_FAILURE() << "no errorC";
    } catch (const errorC& e) {
        EXPECT_NE(e.getMessage().toUtf8().find("Part 'solids'; "), std::string::npos)
            << e.getMessage().toUtf8();
        // The failure is told twice, by the exception and by the warning, and both must end with
        // the reason NX gave.
        EXPECT_NE(e.getMessage().toUtf8().find("Extrusion fehlgeschlagen: 'E1'. Reason: kernel said no"),
                  std::string::npos)
            << e.getMessage().toUtf8();
    }
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 25);
    EXPECT_EQ(warnings.warnings()[0].message, "Failed to create extrude 'E1'. Reason: kernel said no");
    int destroyed = 0;
    for (const auto& call : nxopen::test::Log())
        destroyed += call.name == "Builder::Destroy";
    EXPECT_EQ(destroyed, 1) << "the builder goes";
    EXPECT_TRUE(nx->Preferences()->Modeling()->OptimizeCurve()) << "the preference comes back";
}

} // namespace

namespace {

// --- object queries

class Queries : public cdlktest::Session {
public:
    void SetUp() override { part = nxtest::NewPart("queries"); }
    NXOpen::Part* part = nullptr;
};

TEST_F(Queries, ObjectsByKindKeepOnlyTheirKind) {
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    // A sheet: an open section swept.
    NXOpen::Features::ExtrudeBuilder* builder = part->Features()->CreateExtrudeBuilder(nullptr);
    // The section holds a single line from x = 20 to x = 30. An open profile cannot enclose a
    // volume, so sweeping it along Z leaves a sheet.
    NXOpen::Section* section = part->Sections()->CreateSection();
    NXOpen::Line* line = part->Curves()->CreateLine(NXOpen::Point3d(20, 0, 0), NXOpen::Point3d(30, 0, 0));
    section->AddToSection({part->ScRuleFactory()->CreateRuleCurveDumb({line})}, nullptr, nullptr, nullptr,
                          NXOpen::Point3d(), NXOpen::Section::ModeCreate, false);
    builder->SetSection(section);
    builder->SetDirection(part->Directions()->CreateDirection(
        NXOpen::Point3d(), NXOpen::Vector3d(0, 0, 1), NXOpen::SmartObject::UpdateOptionWithinModeling));
    builder->CommitFeature();
    // The builder can go once the feature is committed; the body it made stays in the part.
    builder->Destroy();
    ASSERT_EQ(part->Bodies()->ToArray().size(), 2u);
    // The block was made first and so is the first body.
    const tag_t solid = part->Bodies()->ToArray()[0]->Tag();

    pageMemC<unsigned int> list;
    EXPECT_EQ(getObjectsByType(part->Tag(), mzComStringC("solid"), list), 1);
    EXPECT_EQ(list.at(0), solid) << "the sheet is left out";
    // Each query gets its own list, because what is already in a list takes part in the filtering,
    // as the next query shows.
    pageMemC<unsigned int> none;
    EXPECT_EQ(getObjectsByType(part->Tag(), mzComStringC("Solid"), none), 0) << "keywords are case-sensitive";
    pageMemC<unsigned int> curves;
    curves.push(solid); // taken out again by a filter: it is no centre line
    // The font is what makes an ordinary line count as a centre line.
    UF_OBJ_set_font(line->Tag(), 4);
    EXPECT_EQ(getObjectsByType(part->Tag(), mzComStringC("centerline"), curves), 1);
    EXPECT_EQ(curves.at(0), line->Tag());
    pageMemC<unsigned int> threads;
    EXPECT_EQ(getObjectsByType(part->Tag(), mzComStringC("thread"), threads), 0) << "no symbolic thread";
}

TEST_F(Queries, DatumsAlongADirectionThroughAPositionRankByTheirOrigin) {
    createNXDatumPlane(mzComStringC("FAR"), {0, 0, 50}, {0, 0, 1});
    // NEAR lies 2 away from the position (5, 0, 0) and its plane z = 0 holds it. SIDE is ruled out
    // by its normal, FAR by lying at z = 50.
    NXOpen::DatumPlane* near = createNXDatumPlane(mzComStringC("NEAR"), {3, 0, 0}, {0, 0, 1});
    createNXDatumPlane(mzComStringC("SIDE"), {0, 0, 0}, {1, 0, 0});
    int same = -1;
    // Both XY planes hold the position? Only the one at z = 0 does; the far one is refused.
    EXPECT_EQ(queryDatumObjectFromPart(part->Tag(), 197, {0, 0, 1}, {5, 0, 0}, &same), near->Tag());
    EXPECT_EQ(same, 1);
    // Its origin is 1 away from the position, against 2 for NEAR. The opposite normal does not
    // rule it out but is reported through the flag.
    NXOpen::DatumPlane* twin = createNXDatumPlane(mzComStringC("TWIN"), {5, 1, 0}, {0, 0, -1});
    EXPECT_EQ(queryDatumObjectFromPart(part->Tag(), 197, {0, 0, 1}, {5, 0, 0}, &same), twin->Tag())
        << "of two planes through the position the nearer origin wins";
    EXPECT_EQ(same, 0) << "it points the other way";

    NXOpen::DatumAxis* up = createNXDatumAxis(mzComStringC("UP"), {1, 1, 0}, {1, 1, 5});
    NXOpen::DatumAxis* down = createNXDatumAxis(mzComStringC("DOWN"), {1, 1, 9}, {1, 1, 3});
    // Set to a value the query does not give, so the check shows that the flag was written.
    same = -1;
    // At (1, 1, 8) the origin of DOWN at z = 9 is 1 away and that of UP at z = 0 is 8 away, though
    // both axes pass through the point.
    EXPECT_EQ(queryDatumObjectFromPart(part->Tag(), 196, {0, 0, 1}, {1, 1, 8}, &same), down->Tag());
    EXPECT_EQ(same, 0) << "an opposite axis is found and clears the flag";
    EXPECT_EQ(queryDatumObjectFromPart(part->Tag(), 196, {0, 0, 1}, {1, 1, 0}, &same), up->Tag())
        << "a position on the origin ranks 0";
    EXPECT_EQ(same, 1);
    // One unit to the side of both axes: a position has to lie on an axis, not just near it.
    EXPECT_EQ(queryDatumObjectFromPart(part->Tag(), 196, {0, 0, 1}, {2, 1, 0}, &same), 0u) << "off the axes";
    EXPECT_EQ(queryDatumObjectFromPart(part->Tag(), 70, {0, 0, 1}, {1, 1, 0}, &same), 0u);
}

TEST_F(Queries, AFaceThroughAPointWithinTheTolerance) {
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    part->Preferences()->Modeling()->SetDistanceToleranceData(0.001);
    struct Case {
        double z;
        // 22 asks for planar faces and -1 for a face of whatever type; 16 finds nothing at a point
        // on the flat top.
        int type;
        // The tolerance is set to 0.001 and includes its limit: z = 10.001 still finds the top at
        // z = 10, while 10.0011 does not.
        bool found;
    } cases[] = {{10, 22, true}, {10, -1, true}, {10.001, 22, true}, {10.0011, 22, false}, {10, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        const tag_t face = queryFaceFromPart(part->Tag(), {5, 5, c.z}, c.type, 0);
        EXPECT_EQ(face != 0, c.found);
        if (face) {
            // Tested with the exact point on the top, so a hit at 10.001 must be the top face and
            // not another.
            EXPECT_TRUE(isPointOnFace(face, {5, 5, 10}, 1e-9));
        }
    }
}

TEST_F(Queries, AScreenPositionWhenNXCannotBeLockedAsksNothing) {
    nxopen::test::UserInterface().refuseLock = true;
    creationWarningRecorderC warnings;
    // Sevens as a marker: a refused lock must leave the caller's position as it was.
    vectorC3d<double> at{7, 7, 7};
    EXPECT_EQ(getScreenPosition(at), 0);
    EXPECT_EQ(at.x, 7);
    EXPECT_TRUE(warnings.warnings().empty());
    EXPECT_NE(nxopen::test::Status().find("NX kann nicht gesperrt werden"), std::string::npos)
        << nxopen::test::Status();
    // No prompt may open when the lock was not obtained.
    EXPECT_TRUE(nxopen::test::UserInterface().shown.empty());

    nxopen::test::UserInterface().refuseLock = false;
    // The answer prepared for the next prompt: first the response, which the function returns,
    // then the point.
    nxopen::test::UserInterface().picks.push_back({1, {1, 2, 3}});
    EXPECT_EQ(getScreenPosition(at), 1);
    EXPECT_EQ(at.y, 2);
    EXPECT_FALSE(nxopen::test::UserInterface().locked) << "released after the pick";
    // The response 4 is handed back too, but here it comes with a warning that the selection was
    // aborted.
    nxopen::test::UserInterface().picks.push_back({4, {}});
    EXPECT_EQ(getScreenPosition(at), 4);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 90);
    EXPECT_EQ(warnings.warnings()[0].message, "Screen position selection aborted.");
}

} // namespace

namespace {

// --- a picture of a built part

// A feature that is its own sketch: the rectangle [x0, x1] × [y0, y1] in the plane of MAT, with a
// CENTER line on x = 0.
std::string SketchFeature(const std::string& name, const std::string& mat, const std::string& param,
                          double x0, double x1, double y0, double y1) {
    auto p = [](double x, double y) { return "POINT{" + std::to_string(x) + " " + std::to_string(y) + "}"; };
    // The four lines run round the rectangle end to start, so the loop is closed. The CENTER line
    // keeps its length of 10 whatever the rectangle's height is.
    return "BASE{NAME{\"" + name + "\"} " + mat + " PARAM{" + param + "} EXTDFTANGLE{0.0} LOOP{LINE{" +
           p(x0, y0) + " " + p(x1, y0) + "} LINE{" + p(x1, y0) + " " + p(x1, y1) + "} LINE{" + p(x1, y1) +
           " " + p(x0, y1) + "} LINE{" + p(x0, y1) + " " + p(x0, y0) +
           "}} CENTER{POINT{0.0 0.0} POINT{0.0 10.0}}}";
}

class Picture : public cdlktest::Session {};

TEST_F(Picture, ABlockWithARevolvedBossAndAnExtrudedCut) {
    const std::string path = (dir.path() / "boss_cut.prt").string();
    NXOpen::Part* nx = nxtest::NewPart(path);
    nxtest::Block(nx, 0, 0, 0, 40, 40, 10);
    // The boss: a profile in the plane through (28, 20, 10) spanned by X and Z, turned about Z.
    const std::string boss =
        SketchFeature("BOSS", "MAT{1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 -1.0 0.0 0.0 28.0 20.0 10.0 1.0}",
                      "360.0 0.0 0.0", 0, 6, 0, 10);
    // The cut: a square on the top face, swept backwards into the block.
    const std::string cut =
        SketchFeature("CUT", "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 10.0 1.0}",
                      "6.0 1.0 0.0", 4, 16, 4, 16);
    metaObjectC document(("PART{NAME{\"P\"} ITEMS{" + boss + " " + cut + "}}").c_str(), 1, 0);
    ASSERT_TRUE(document.isValid());
    ugPartC state(document.getNode(), 0);
    state.ugActivePart = nx->Tag();
    // Joining and cutting need a body to work on; this one is the block, set before either feature
    // is built.
    state.targetBody = nxtest::FirstBody(nx)->Tag();
    mDocumentCreationOptionSettingsC settings = getCreationOptions(document).getSettings();
    const metaObjectC items(document.getChild("ITEMS"), 0);
    // A list for each profile, so that neither feature sweeps the curves of the other.
    pageMemC<unsigned int> bossCurves, cutCurves;
    const m3dSketchC bossSketch(items.findChildByNumber(0), 0), cutSketch(items.findChildByNumber(1), 0);
    ugCreateSketchLoop(bossSketch.getLoop(0), 0, settings, bossSketch.getMatrix(), bossCurves);
    ugCreateSketchLoop(cutSketch.getLoop(0), 0, settings, cutSketch.getMatrix(), cutCurves);
    // The boss is joined first. Turned about Z at (28, 20), it covers x from 22 to 34 and so stays
    // clear of the cut, which ends at x = 16.
    ASSERT_NE(ugFeatureRevolve(m3dFeatRotateC(bossSketch.getNode(), 0), bossSketch, bossCurves, &state, 1),
              nullptr);
    // PARAM says 6 and reversed, so the square on the top face at z = 10 is swept down to z = 4.
    ASSERT_NE(ugFeatureExtrude(m3dFeatExtrudeC(cutSketch.getNode(), 0), cutSketch, cutCurves, &state, 2),
              nullptr);
    const std::vector<NXOpen::Body*> bodies = nx->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 1u);
    const double volume = nx->MeasureManager()->NewMassProperties({}, 0.99, {bodies[0]})->Volume();
    // 16000 for the block, about 1131 for the boss of radius 6 and height 10, less 864 for the
    // cut. The terms can simply be added because boss and cut do not overlap.
    EXPECT_NEAR(volume, 40.0 * 40 * 10 + M_PI * 36 * 10 - 12.0 * 12 * 6, 1e-3);
    nx->SaveAs(path)->Dispose();

    Shoot(path, "boss_cut");
}

} // namespace

namespace {

class Ellipses : public cdlktest::Session {};

TEST_F(Ellipses, AnEllipseOnATranslatedPlaneLiesWhereTheSketchPutsIt) {
    NXOpen::Part* part = nxtest::NewPart("ellipses");
    matrixC4x4<double> m;
    m.m[12] = 10, m.m[13] = 20, m.m[14] = 30;
    struct Case {
        double rot;
        // The centre lies at (10 + 2, 20 + 3) = (12, 23). With half axes 5 and 3 the box is 12 +/-
        // 5 by 23 +/- 3; turned by 90 degrees the two swap to 12 +/- 3 by 23 +/- 5.
        double box[6]; // x, y, z minimum, then maximum, of the swept ellipse
    } cases[] = {{0, {7, 20, 30, 17, 26, 31}}, {90, {9, 18, 30, 15, 28, 31}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rot);
        const tag_t ellipse = createUGEllipse(m, {2, 3}, c.rot, 5, 3, 0, 360);
        ASSERT_NE(ellipse, 0u);
        // Swept by 1 along the plane's normal: the kernel's solid shows where the curve lies.
        NXOpen::Features::ExtrudeBuilder* builder = part->Features()->CreateExtrudeBuilder(nullptr);
        NXOpen::Section* section = part->Sections()->CreateSection();
        pageMemC<unsigned int> tags;
        tags.push(ellipse);
        addCurvesToSection(tags, section);
        builder->SetSection(section);
        builder->SetDirection(part->Directions()->CreateDirection(
            NXOpen::Point3d(), NXOpen::Vector3d(0, 0, 1), NXOpen::SmartObject::UpdateOptionWithinModeling));
        // The end is set as the text of an expression; a height of 1 makes the volume equal to the
        // ellipse's area.
        builder->Limits()->EndExtend()->Value()->SetRightHandSide("1");
        NXOpen::Features::Feature* f = builder->CommitFeature();
        builder->Destroy();
        const std::vector<NXOpen::Body*> bodies = f->GetBodies();
        ASSERT_EQ(bodies.size(), 1u);
        double box[6];
        ASSERT_EQ(UF_MODL_ask_bounding_box(bodies[0]->Tag(), box), 0);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(box[i], c.box[i], 1e-6) << i;
        // pi * 5 * 3 in both cases, as turning the ellipse does not change its area.
        EXPECT_NEAR(part->MeasureManager()->NewMassProperties({}, 0.99, {bodies[0]})->Volume(), M_PI * 15,
                    1e-6);
    }
    // Unlike createUGArc, which adds a full turn when the end is smaller, the ellipse keeps 90 to
    // 10, and NX refuses it.
    EXPECT_EQ(createUGEllipse(m, {0, 0}, 0, 5, 3, 90, 10), 0u)
        << "an end below the start goes to NX as it is";
    EXPECT_NE(nxopen::test::Syslog().find("- \"Error while creating ellipse.\""), std::string::npos);
}

} // namespace
