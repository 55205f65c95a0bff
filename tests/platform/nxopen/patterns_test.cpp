// Pattern features and instance sets of the session: linear, circular and general layouts of holes
// through a plate, deleted and suppressed positions, and what a reopened part keeps of them.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/patterns.h"
#include "platform/nxopen/nxopen/wcs.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"

#include <cmath>

namespace {

using namespace NXOpen;
using GeometricUtilities::PatternDefinition;

constexpr double kHole = M_PI * 1.0 * 1.0 * 10; // a hole of diameter 2 through the 10 mm plate

// Adds up all bodies of the part, so a copy that became a separate solid would show as well as a
// missing hole. A part without bodies counts as 0 and is not measured.
double Volume(Part* part) {
    const std::vector<Body*> bodies = part->Bodies()->ToArray();
    return bodies.empty() ? 0 : part->MeasureManager()->NewMassProperties({}, 0.99, bodies)->Volume();
}

// Copies the feature's instances into a vector and frees the UF list, which the caller has to
// delete. For a pattern feature the original is not among them; for an instance set it is, as
// instance 0.
std::vector<tag_t> Instances(tag_t feature) {
    uf_list_p_t list = nullptr;
    EXPECT_EQ(UF_MODL_ask_instance(feature, &list), 0);
    std::vector<tag_t> out;
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    for (int i = 0; i < n; ++i) {
        tag_t t = NULL_TAG;
        UF_MODL_ask_list_item(list, i, &t);
        out.push_back(t);
    }
    UF_MODL_delete_list(&list);
    return out;
}

// A cylindrical face of the body on the vertical axis through (x, y): a hole stands there.
bool HoleAt(Body* body, double x, double y) {
    for (Face* f : body->GetFaces()) {
        int type = 0, sense = 0;
        double point[3], dir[3], box[6], radius = 0, rad = 0;
        UF_MODL_ask_face_data(f->Tag(), &type, point, dir, box, &radius, &rad, &sense);
        // Only x and y of the axis point are compared, because a vertical axis can be given by a
        // point at any height. The radius is not compared, so a widened hole is found too.
        if (type == 16 && std::abs(point[0] - x) < 1e-6 && std::abs(point[1] - y) < 1e-6) return true;
    }
    return false;
}

// The plate measures 100 x 100 x 10, or 100000 cubic millimetres, and has one hole at (10, 10).
// The tests count holes by the volume missing from it, so the holes they make must neither overlap
// nor cross the plate's edge.
class Patterns : public nxtest::Fresh {
public:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        part = nxtest::NewPart(nxtest::TempDir("patterns") + "/plate.prt");
        plate = nxtest::Block(part, 0, 0, 0, 100, 100, 10)->GetBodies().front();
        // The tool runs from z = -1 to z = 11 and so passes both faces of the plate by 1, with no
        // face of tool and plate coinciding.
        hole = nxtest::Cylinder(part, 10, 10, -1, 2, 12, 2, plate);
    }
    // Starts a new pattern of the hole. The caller adds the layout, commits and destroys the
    // builder.
    Features::PatternFeatureBuilder* Builder(PatternDefinition::PatternEnum type) {
        Features::PatternFeatureBuilder* b = part->Features()->CreatePatternFeatureBuilder(nullptr);
        b->PatternService()->SetPatternType(type);
        b->FeatureList()->Add(hole);
        return b;
    }
    Direction* Along(double x, double y) {
        return part->Directions()->CreateDirection({0, 0, 0}, {x, y, 0},
                                                   SmartObject::UpdateOptionWithinModeling);
    }
    // Builds a grid of nx by ny positions with the same pitch both ways, counting the original as
    // (0, 0). The pairs in deleted are x and y indexes of positions to leave empty. Refused
    // layouts come out as the exception of CommitFeature.
    Features::Feature* Linear(int nx, int ny, double pitch, const std::vector<std::pair<int, int>>& deleted) {
        Features::PatternFeatureBuilder* b = Builder(PatternDefinition::PatternEnumLinear);
        GeometricUtilities::RectangularPattern* r = b->PatternService()->RectangularDefinition();
        r->XSpacing()->NCopies()->SetRightHandSide(std::to_string(nx).c_str());
        r->XSpacing()->PitchDistance()->SetRightHandSide(std::to_string(pitch).c_str());
        r->SetXDirection(Along(1, 0));
        // With a single row the Y direction stays switched off, and the layout is given by X
        // alone.
        if (ny > 1) {
            r->SetUseYDirectionToggle(true);
            r->YSpacing()->NCopies()->SetRightHandSide(std::to_string(ny).c_str());
            r->YSpacing()->PitchDistance()->SetRightHandSide(std::to_string(pitch).c_str());
            r->SetYDirection(Along(0, 1));
        }
        for (auto [i, k] : deleted)
            b->PatternService()->SetDeleteState(i, k, true);
        Features::Feature* made = b->CommitFeature();
        b->Destroy();
        return made;
    }
    Part* part = nullptr;
    Body* plate = nullptr;
    Features::Feature* hole = nullptr;
};

TEST_F(Patterns, ALinearPatternCopiesTheHoleToEveryPositionNotDeleted) {
    // With pitch 20 the holes stand at 10, 30 and 50 both ways, and index (1, 1) is the one at
    // (30, 30).
    Features::Feature* grid = Linear(3, 3, 20, {{1, 1}});
    EXPECT_EQ(std::string(grid->FeatureType().GetText()), "PATTERN_FEATURE");
    EXPECT_EQ(Instances(grid->Tag()).size(), 7u)
        << "nine positions, the original's and the middle one left out";
    // Eight holes are the original and its seven copies.
    EXPECT_NEAR(Volume(part), 100000 - 8 * kHole, 1e-3);
    EXPECT_TRUE(grid->GetFeatureErrorMessages().empty());
    // The copies follow the original: a wider hole widens all of them at the update.
    hole->GetExpressions().front()->SetRightHandSide("4");
    ASSERT_EQ(UF_MODL_update(), 0);
    // The hole's first expression is its diameter. Going from 2 to 4 doubles the radius, so each
    // hole removes four times as much.
    EXPECT_NEAR(Volume(part), 100000 - 8 * 4 * kHole, 1e-3);
}

TEST_F(Patterns, UpdatingAllFeaturesRebuildsTheCopiesOfAnEditedOriginal) {
    Linear(2, 1, 20, {});
    const double before = Volume(part);
    // Nothing changed: the update leaves the solid as it is.
    ASSERT_EQ(UF_MODL_update_all_features(), 0);
    EXPECT_NEAR(Volume(part), before, 1e-3);
    // The copies read the original's tool: they are rebuilt with it, none stays stale.
    hole->GetExpressions().front()->SetRightHandSide("4");
    ASSERT_EQ(UF_MODL_update_all_features(), 0);
    // Both holes count four times. Had the copy kept its old diameter, only 5 * kHole would be
    // missing instead of 8.
    EXPECT_NEAR(Volume(part), 100000 - 2 * 4 * kHole, 1e-3);
}

TEST_F(Patterns, ACircularPatternTurnsTheHoleAboutItsAxisAndSkipsDeletedPositions) {
    Features::PatternFeatureBuilder* b = Builder(PatternDefinition::PatternEnumCircular);
    GeometricUtilities::CircularPattern* c = b->PatternService()->CircularDefinition();
    // Six positions 60 degrees apart close the full circle without a copy landing on the original.
    c->AngularSpacing()->NCopies()->SetRightHandSide("6");
    c->AngularSpacing()->PitchAngle()->SetRightHandSide("60");
    Point* centre = part->Points()->CreatePoint({30, 30, 0});
    c->SetRotationAxis(part->Axes()->CreateAxis(
        centre,
        part->Directions()->CreateDirection({30, 30, 0}, {0, 0, 1}, SmartObject::UpdateOptionWithinModeling),
        SmartObject::UpdateOptionWithinModeling));
    c->SetRotationCenter(centre);
    // Positions of a circular pattern are counted by the first index. Number 3 is turned by 180
    // degrees, from (10, 10) to (50, 50).
    b->PatternService()->SetDeleteState(3, 0, true);
    Features::Feature* ring = b->CommitFeature();
    b->Destroy();
    // Of six positions, the original and the deleted one are not copies, which leaves four copies
    // and five holes.
    EXPECT_EQ(Instances(ring->Tag()).size(), 4u);
    EXPECT_NEAR(Volume(part), 100000 - 5 * kHole, 1e-3);
    // Each copy stands where the hole at (10, 10) turned about (30, 30) counter-clockwise lands.
    for (int j = 0; j < 6; ++j) {
        // The hole lies at (-20, -20) from the centre, and that offset is turned by a. For j = 1
        // it lands at about (37.32, 2.68); no centre comes nearer to an edge than that 2.68, so
        // each hole of radius 1 still cuts its full volume.
        const double a = j * M_PI / 3, x = 30 - 20 * std::cos(a) + 20 * std::sin(a),
                     y = 30 - 20 * std::sin(a) - 20 * std::cos(a);
        EXPECT_EQ(HoleAt(plate, x, y), j != 3) << j;
    }
}

TEST_F(Patterns, AGeneralPatternCopiesFromTheLocationToEachPoint) {
    Features::PatternFeatureBuilder* b = Builder(PatternDefinition::PatternEnumGeneral);
    GeometricUtilities::GeneralPattern* g = b->PatternService()->GeneralDefinition();
    g->SetFromLocationPoint(part->Points()->CreatePoint({10, 10, 0}));
    // Each copy is shifted by its point minus the location: (37, 12) shifts by (27, 2). The
    // location is the hole's own centre here, so the holes stand on the points themselves. The
    // first point gives a shift of zero.
    for (Point3d p : {Point3d{10, 10, 0}, Point3d{37, 12, 0}, Point3d{71, 64, 0}, Point3d{20, 80, 0}})
        g->ToPoints()->AddToSection(
            {part->ScRuleFactory()->CreateRuleCurveDumbFromPoints({part->Points()->CreatePoint(p)})}, nullptr,
            nullptr, nullptr, {}, Section::ModeCreate, false);
    Features::Feature* made = b->CommitFeature();
    b->Destroy();
    EXPECT_EQ(Instances(made->Tag()).size(), 3u) << "the point at the location is the original";
    EXPECT_NEAR(Volume(part), 100000 - 4 * kHole, 1e-3);
}

TEST_F(Patterns, LayoutsThatMakeNoCopyOrTooManyAreRefusedAndChangeNothing) {
    const size_t before = part->Features()->ToArray().size();
    EXPECT_THROW(Linear(1, 1, 20, {}), NXException) << "one position is the original alone";
    EXPECT_THROW(Linear(0, 1, 20, {}), NXException);
    // A million positions: the number is what is refused, as the pitch of 0.01 would keep them all
    // on the plate.
    EXPECT_THROW(Linear(1000, 1000, 0.01, {}), NXException);
    EXPECT_THROW(Linear(2, 1, 20, {{1, 0}}), NXException) << "the only copy deleted";
    Features::PatternFeatureBuilder* b = Builder(PatternDefinition::PatternEnumLinear);
    EXPECT_THROW(b->CommitFeature(), NXException) << "no direction";
    b->Destroy();
    // None of the refused commits may leave a feature behind, and the volume shows that the
    // original hole is still the only one.
    EXPECT_EQ(part->Features()->ToArray().size(), before);
    EXPECT_NEAR(Volume(part), 100000 - kHole, 1e-3);
}

TEST_F(Patterns, InstanceSetsFollowTheWcsAndNumberPositionsAlongXFirst) {
    // The WCS turned by 90°: its X axis is the absolute Y.
    part->WCS()->SetOriginAndMatrix({0, 0, 0}, Matrix3x3{0, 1, 0, -1, 0, 0, 0, 0, 1});
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    UF_MODL_put_list_item(list, hole->Tag());
    tag_t set = NULL_TAG;
    // Three positions along X and two along Y. The pitch of -5 along the WCS's Y runs towards the
    // absolute +X, since that Y axis is the absolute -X.
    ASSERT_EQ(UF_MODL_create_linear_iset(0, "3", "20", "2", "-5", list, &set), 0);
    const std::vector<tag_t> instances = Instances(set);
    ASSERT_EQ(instances.size(), 6u);
    EXPECT_EQ(instances[0], hole->Tag()) << "the original is instance 0";
    EXPECT_NEAR(Volume(part), 100000 - 6 * kHole, 1e-3);
    // Instance r * 2 + i stands r * 20 along the WCS's X (the absolute Y) and i * -5 along its Y
    // (the absolute -X): instance 3 (r 1, i 1) is the hole moved to (15, 30).
    EXPECT_TRUE(HoleAt(plate, 15, 30));
    uf_list_p_t suppress = nullptr;
    UF_MODL_create_list(&suppress);
    UF_MODL_put_list_item(suppress, instances[3]);
    // An instance is a feature with its own tag, so one position can be suppressed while the rest
    // of the set stays.
    ASSERT_EQ(UF_MODL_suppress_feature(suppress), 0);
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_FALSE(HoleAt(plate, 15, 30)) << "the suppressed instance's hole is gone";
    EXPECT_NEAR(Volume(part), 100000 - 5 * kHole, 1e-3);

    tag_t ring = NULL_TAG;
    const double origin[3] = {50, 50, 0}, axis[3] = {0, 0, 1};
    ASSERT_EQ(UF_MODL_create_circular_iset(0, origin, axis, "4", "90", list, &ring), 0);
    EXPECT_EQ(Instances(ring).size(), 4u);
    // The ring turns the hole about (50, 50) to (90, 10), (90, 90) and (10, 90). None of these
    // meets a hole of the linear set, so three new holes join the five left there.
    EXPECT_NEAR(Volume(part), 100000 - 8 * kHole, 1e-3);
    // A count of zero and a count that is no number are reported by a non-zero return code, where
    // the builders above throw.
    EXPECT_NE(UF_MODL_create_linear_iset(0, "0", "20", "1", "0", list, &set), 0);
    EXPECT_NE(UF_MODL_create_circular_iset(0, origin, axis, "x", "90", list, &ring), 0);
    UF_MODL_delete_list(&list);
    UF_MODL_delete_list(&suppress);
}

TEST_F(Patterns, AReopenedPartKeepsItsCopiesAndReplaysThem) {
    Linear(2, 2, 30, {});
    const double expected = Volume(part);
    // The same name gives the directory SetUp used, so this is the file the part is saved to.
    const std::string path = nxtest::TempDir("patterns") + "/plate.prt";
    // The save also closes the part. From here on part, plate and hole must not be used, and the
    // checks go through the reopened part.
    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveTrue);
    tag_t opened = NULL_TAG;
    UF_PART_load_status_t status;
    ASSERT_EQ(UF_PART_open(path.c_str(), &opened, &status), 0);
    UF_PART_free_load_status(&status);
    auto* again = dynamic_cast<Part*>(NXObjectManager::Get(opened));
    EXPECT_NEAR(Volume(again), expected, 1e-6);
    // Suppressing the original and bringing it back replays the copies from their recipes.
    Features::Feature* original = again->Features()->ToArray().at(1);
    // Feature 0 is the block and feature 1 the hole, in the order SetUp made them.
    original->Suppress();
    original->Unsuppress();
    EXPECT_NEAR(Volume(again), expected, 1e-6);
}

} // namespace
