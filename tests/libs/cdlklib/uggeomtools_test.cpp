// Named datum features in the work part, and the frame of a plane.
#include "libs/cdlklib/uggeomtools.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_obj.h"
#include "tests/libs/cdlklib/cdlk_fixture.h"
#include "tests/platform/nxopen/fixture.h"

#include <functional>
#include <string>

namespace {

using TviaCadXchg::creationWarningRecorderC;

class Datums : public cdlktest::Session {
public:
    void SetUp() override { part = nxtest::NewPart("datums"); }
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
            auto* axis = createNXDatumAxis(name, {1, 2, 3}, {1, 2, 13});
            m.object = axis;
            if (axis) m.feature = axis->Feature();
        } else {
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
        Made m = Make(kind, mzComStringC("a:b"));
        ASSERT_NE(m.object, nullptr);
        EXPECT_EQ(m.object->Name().str(), "A_B") << "NX keeps names in capitals";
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

TEST_F(Datums, FailuresWarnAndLeaveNothingHalfMade) {
    struct Case {
        const char* kind;
        const char* failingCall;
        int level;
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
