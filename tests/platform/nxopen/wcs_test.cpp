// The WCS of a part through NXOpen: placing it, what reads it back through both faces, what it
// refuses, and that undo and the part file keep it.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/wcs.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_undo.h"

#include <array>
#include <string>

namespace {

using namespace NXOpen;

// Checks that a part's WCS reads back as it was placed, through NXOpen and the UF_CSYS functions,
// and that it survives a refused placement, an undo and a reload. The tests place it with
// SetOriginAndMatrix and pass the origin and axes they expect to ExpectPlaced. Matrices hold the
// x, y and z axes as rows. Mapping points depends on session state as well, namely the display
// part and the work part or component, so that test sets these before it maps.
class Wcs : public nxtest::Fresh {};

// A quarter turn about z: x along +y, y along -x.
const Matrix3x3 kTurned{0, 1, 0, -1, 0, 0, 0, 0, 1};

// Reads the placement from the WCS itself and from its coordinate system, which must agree. The
// comparison is exact, so pass values that come back without rounding. A failed ASSERT leaves this
// helper only, and the calling test goes on.
void ExpectPlaced(Part* part, const Point3d& origin, const Matrix3x3& axes) {
    const Point3d o = part->WCS()->Origin();
    EXPECT_EQ(o.X, origin.X);
    EXPECT_EQ(o.Y, origin.Y);
    EXPECT_EQ(o.Z, origin.Z);
    CartesianCoordinateSystem* csys = part->WCS()->CoordinateSystem();
    ASSERT_NE(csys, nullptr);
    EXPECT_EQ(csys->Origin().X, origin.X);
    const Matrix3x3 m = csys->Orientation()->Element();
    const double got[9] = {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz};
    const double want[9] = {axes.Xx, axes.Xy, axes.Xz, axes.Yx, axes.Yy, axes.Yz, axes.Zx, axes.Zy, axes.Zz};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(got[i], want[i]) << "element " << i;
}

TEST_F(Wcs, PlacingTheWcsMovesThePartsOwnCoordinateSystemAndWorkCoordinatesFollow) {
    Part* part = nxtest::NewPart("wcs");
    ExpectPlaced(part, {0, 0, 0}, Matrix3x3());
    // The tag is kept to show later that placing the WCS changes the existing object instead of
    // making a new one, so a tag held by a caller stays valid.
    tag_t before = NULL_TAG;
    ASSERT_EQ(UF_CSYS_ask_wcs(&before), 0);
    EXPECT_EQ(part->WCS()->CoordinateSystem()->Tag(), before);

    part->WCS()->SetOriginAndMatrix({10, 20, 30}, kTurned);
    ExpectPlaced(part, {10, 20, 30}, kTurned);
    tag_t after = NULL_TAG;
    ASSERT_EQ(UF_CSYS_ask_wcs(&after), 0);
    EXPECT_EQ(after, before) << "the same object, placed";

    // The WCS's x axis now runs along absolute +y from (10, 20, 30).
    double work[3] = {1, 0, 0}, absolute[3] = {};
    // The result is the origin plus 1 times the first row of kTurned: (10, 20, 30) + (0, 1, 0) =
    // (10, 21, 30).
    ASSERT_EQ(UF_CSYS_map_point(UF_CSYS_ROOT_WCS_COORDS, work, UF_CSYS_ROOT_COORDS, absolute), 0);
    EXPECT_DOUBLE_EQ(absolute[0], 10);
    EXPECT_DOUBLE_EQ(absolute[1], 21);
    EXPECT_DOUBLE_EQ(absolute[2], 30);

    // Back to the origin, as the part builder leaves it.
    part->WCS()->SetOriginAndMatrix({0, 0, 0}, Matrix3x3());
    ExpectPlaced(part, {0, 0, 0}, Matrix3x3());
}

// The three spaces of UF_CSYS_map_point: the display part's absolute coordinates (1), the work
// part's (2: through the work occurrence) and the display part's WCS (3).
TEST_F(Wcs, PointsMapBetweenTheDisplayTheWorkPartAndTheWcs) {
    Part* child = nxtest::NewPart("child");
    Part* assembly = nxtest::NewPart("assembly");
    PartCollection* parts = Session::GetSession()->Parts();
    parts->SetDisplay(assembly, false, false, nullptr);
    parts->SetWork(assembly);
    // The component stands at (100, 0, 0), turned a quarter about z.
    Assemblies::Component* component =
        assembly->ComponentAssembly()->AddComponent(child, "", "PIECE", {100, 0, 0}, kTurned, -1, nullptr);
    // The two parts get different WCS heights, 5 and 50, so that using the work part's WCS where
    // the display part's belongs would show in z.
    assembly->WCS()->SetOriginAndMatrix({0, 0, 5}, Matrix3x3());
    child->WCS()->SetOriginAndMatrix({0, 0, 50}, Matrix3x3());
    // Most cases come in pairs that undo each other. For the component's point (1, 0, 7), x runs
    // along +y from (100, 0, 0), which gives (100, 1, 7) in the display part; taking off the WCS
    // height of 5 leaves (100, 1, 2).
    struct Case {
        const char* name;
        bool inComponent;
        int from, to;
        std::array<double, 3> in, out;
    } cases[] = {
        {"display absolute to the WCS", false, 1, 3, {1, 2, 3}, {1, 2, -2}},
        {"the WCS to display absolute", false, 3, 1, {1, 2, -2}, {1, 2, 3}},
        {"the work part is the display part", false, 1, 2, {1, 2, 3}, {1, 2, 3}},
        {"display absolute into the component", true, 1, 2, {100, 1, 0}, {1, 0, 0}},
        {"the component's point in display absolute", true, 2, 1, {0, 1, 0}, {99, 0, 0}},
        {"the component's point in the display's WCS", true, 2, 3, {1, 0, 7}, {100, 1, 2}},
        {"the display's WCS into the component", true, 3, 2, {100, 1, 2}, {1, 0, 7}},
        {"unchanged", true, 3, 3, {4, 5, 6}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so no case depends on the one before. A null component makes the
        // display part the work part again.
        parts->SetWorkComponent(c.inComponent ? component : nullptr, PartCollection::RefsetOptionEntire,
                                PartCollection::WorkComponentOptionVisible, nullptr);
        double in[3] = {c.in[0], c.in[1], c.in[2]}, out[3] = {};
        ASSERT_EQ(UF_CSYS_map_point(c.from, in, c.to, out), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], c.out[i], 1e-12) << "coordinate " << i;
    }
    double p[3] = {0, 0, 0}, out[3];
    // Spaces outside 1 to 3 give an error code, and out is not read afterwards.
    EXPECT_NE(UF_CSYS_map_point(4, p, UF_CSYS_ROOT_COORDS, out), 0);
}

TEST_F(Wcs, AMatrixThatIsNotOrthonormalIsRefusedAndChangesNothing) {
    Part* part = nxtest::NewPart("wcs");
    // Starts from a placement other than the default, so that a reset to the origin would be
    // noticed as well as a partial change.
    part->WCS()->SetOriginAndMatrix({1, 2, 3}, kTurned);
    // Each matrix breaks the rule in its own way. The skewed one has a y axis of length about 0.71
    // that meets x with a dot product of 0.5; the one with equal axes has unit lengths throughout
    // but no right angle between x and y.
    const struct {
        const char* what;
        Matrix3x3 m;
    } cases[] = {
        {"scaled axis", {2, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"skewed axes", {1, 0, 0, 0.5, 0.5, 0, 0, 0, 1}},
        {"zero matrix", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"two equal axes", {1, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The origin (7, 7, 7) is acceptable by itself, so the check that follows also proves that
        // the matrix is tested before the origin is stored, or that the origin is put back.
        EXPECT_THROW(part->WCS()->SetOriginAndMatrix({7, 7, 7}, c.m), NXException);
        ExpectPlaced(part, {1, 2, 3}, kTurned);
    }
}

TEST_F(Wcs, UndoAndThePartFileKeepThePlacement) {
    const std::string dir = nxtest::TempDir("wcs");
    Part* part = nxtest::NewPart(dir + "/wcs.prt");
    part->WCS()->SetOriginAndMatrix({1, 2, 3}, kTurned);
    UF_UNDO_mark_id_t mark;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark), 0);
    // Changes both origin and axes after the mark, so the undo has to restore both.
    part->WCS()->SetOriginAndMatrix({-4, 5, 6}, Matrix3x3());
    ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    ExpectPlaced(part, {1, 2, 3}, kTurned);

    // Saved after the undo, so the file must hold the restored placement and not the one that was
    // undone.
    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    // Closing everything forces the placement to come from the file. The old part pointer is not
    // used after this, and the part is found again by its new tag.
    UF_PART_close_all();
    tag_t opened = NULL_TAG;
    ASSERT_EQ(UF_PART_open((dir + "/wcs.prt").c_str(), &opened, nullptr), 0);
    auto* reopened = dynamic_cast<Part*>(NXObjectManager::Get(opened));
    ASSERT_NE(reopened, nullptr);
    ExpectPlaced(reopened, {1, 2, 3}, kTurned);
}

} // namespace
