// The point-on-surface and touch-surface strategies placing a catalog part into the plate: picks in
// NX's selection dialog, one component per location, its constraint, the close of the constraint
// network, what the catalog's dialog is told, and the error ends that still leave NX and the
// dialog as a finished run would.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/positioning.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/cadlink/touchSurfaceConnection.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "tests/plugin/cadlink/placement_fixture.h"

#include <algorithm>
#include <set>

namespace {

using cadlinktest::Invoke;
using NXOpen::Assemblies::Component;
using NXOpen::Positioning::Constraint;
using wq5test::Lines;

// A run that cannot insert its component says so (the program's tests run under a German locale).
constexpr char kNotInserted[] = "Das Bauteil konnte nicht eingefügt werden";

// Runs two placement strategies of the manager against the NX test host. A test builds the part to
// place into, hands a document to the catalog's dialog, queues the answers of the selection dialog
// and calls Run; afterwards it reads the components and constraints from the target part, the host
// calls from the NX log and the reports from the dialog. The helpers that look at the result go
// through plate, so it has to be set first. The queued picks are used up during the run and must
// therefore stand before it.
class SurfacePlacement : public cadlinktest::PlacementFixture {
public:
    // The strategies are found by their position in the manager's list, so a change of that order
    // makes these tests run another strategy. The manager keeps ownership.
    TviaCadXchg::cadPlacementStrategyC* PointOnSurface() const { return manager->m_strategies[2].get(); }
    TviaCadXchg::cadPlacementStrategyC* TouchSurface() const { return manager->m_strategies[3].get(); }
    NXOpen::Positioning::ComponentPositioner* Positioner() const {
        return plate->ComponentAssembly()->Positioner();
    }
    std::vector<Component*> Placed() const {
        Component* root = plate->ComponentAssembly()->RootComponent();
        // A part without components has no root component; the empty list lets a test count before
        // the first placement as well as after a removal.
        return root ? root->GetChildren() : std::vector<Component*>{};
    }
    // The host calls of the names, in the order they were made.
    static Lines NxCalls(const std::set<std::string>& names) {
        Lines out;
        for (const auto& call : nxopen::test::Log())
            if (names.count(call.name)) out.push_back(call.name);
        // The order is that of the log, not of the set, so the result can be compared as a
        // sequence. A call whose name was not asked for leaves no trace in it.
        return out;
    }
    // The dialog's unlocks and finish reports.
    Lines Ending() const {
        Lines out;
        // The finish report is matched by its beginning so that its Success value stays in the
        // line for the tests to compare.
        for (const std::string& line : Calls())
            if (line == "UnlockPlaceManagerDialog" || line.rfind("NotifyPlacementFinished", 0) == 0)
                out.push_back(line);
        return out;
    }
    // The return value and the dialog's finish report are separate: a cancelled run returns 0 and
    // still reports Success=0. If Execute throws, errors keeps the text it had before.
    unsigned int Run(TviaCadXchg::cadPlacementStrategyC* strategy, const recordS& record,
                     std::string& errors) {
        mzComStringC text;
        const unsigned int result = strategy->Execute(Record(record), text);
        errors = text.toUtf8();
        return result;
    }
    // A touch-surface record: the connection point in the part and the mate flag.
    static recordS TouchRecord(std::array<double, 3> point, int mate = 0) {
        recordS r;
        r.type = "VLT_CP_PLACE_TS";
        r.more.emplace_back("ConnectionPointPositionInWorld_0",
                            PlacementStrategies::nativePointVariant(point.data()));
        // The mate flag stays the last entry: the case without a flag takes it off again with
        // pop_back.
        r.more.emplace_back("IsMate_0", mzComVariantC(int32_t{mate}));
        return r;
    }
    // The component name the catalog gives the placed document (the file name is none NX takes).
    void DisplayName(const char* name) {
        // The setting goes to the document added last, so the document has to exist first, and a
        // second document needs a call of its own.
        const mDocumentCreationOptionSettingC setting =
            getCreationOptions(*documents.back()).getSettings().add();
        setting.setKey(mzComStringC("DisplayName"));
        setting.setValue(name);
    }
    void Place(const std::string& file) {
        PlaceDocument(file);
        DisplayName("PLACED");
    }
    // The part file placed as an assembly whose negative member reaches 5 beyond a connection
    // point at z = 10 along Z.
    void PlaceWithNegativeMember(const std::string& file) {
        // The class is made known before the text that uses it is parsed below.
        core.control()->addMetaObjectClass("ASSEMBLY");
        PlaceDocument(file);
        // N is the negative member. Its box ends at z = 5 and the records used with it put the
        // connection point at z = 10; the 5 between them is the size of the offset the tests
        // expect.
        documents.push_back(
            std::make_unique<metaObjectC>("ASSEMBLY{MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 "
                                          "0.0 0.0 0.0 0.0 1.0} PART{NAME{\"P\"} "
                                          "MTYP{STD} BBOX3D{POINTS3D{POINT3D{0.0 0.0 0.0} POINT3D{0.0 0.0 "
                                          "20.0}}}}} MEMBER{MAT{1.0 0.0 0.0 0.0 "
                                          "0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} PART{NAME{\"N\"} "
                                          "MTYP{NEG} BBOX3D{POINTS3D{POINT3D{0.0 "
                                          "0.0 0.0} POINT3D{0.0 0.0 5.0}}}}}}",
                                          1, 0));
        ASSERT_TRUE(documents.back()->isValid());
        DisplayName("PLACED");
        // From here on the dialog offers the assembly as the placed document, while the part file
        // is still the one given to PlaceDocument.
        Invoke(dialog, "SetPlacedDocument",
               {mzComVariantC(mzComStringC("MetaDocument")),
                mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(documents.back()->getNode(), 0))});
    }
    bool InBracket() const { return Positioner()->InAssemblyConstraints(); }
    // A cone from diameter 10 at z = 0 to 4 at the height: half angle atan(3 / height).
    static void Cone(NXOpen::Part* part, double height) {
        auto* b = part->Features()->CreateConeBuilder(nullptr);
        b->BaseDiameter()->SetRightHandSide("10");
        b->TopDiameter()->SetRightHandSide("4");
        // Seventeen significant digits carry a double through text unchanged. The cone test
        // depends on it: with six digits a height of 6.0000075 would arrive as 6.00001 and the
        // half angle would be another one.
        b->Height()->SetRightHandSide(mzComStringC::number(height, 'g', 17).toUtf8().c_str());
        b->SetAxis(part->Axes()->CreateAxis(
            part->Points()->CreatePoint({0, 0, 0}),
            part->Directions()->CreateDirection({0, 0, 0}, {0, 0, 1},
                                                NXOpen::SmartObject::UpdateOptionWithinModeling),
            NXOpen::SmartObject::UpdateOptionWithinModeling));
        b->CommitFeature();
        // The builder is released by hand once the feature is committed; the feature itself stays
        // in the part.
        b->Destroy();
    }
    // A ball of diameter 20 about the centre.
    static void Ball(NXOpen::Part* part, NXOpen::Point3d centre = {0, 0, 0}) {
        auto* b = part->Features()->CreateSphereBuilder(nullptr);
        b->SetCenterPoint(part->Points()->CreatePoint(centre));
        // The radius is 10, so a point such as (10, 0, 0) lies on the face of a ball about the
        // origin.
        b->Diameter()->SetRightHandSide("20");
        b->CommitFeature();
        b->Destroy();
    }
    // A part file to place, built and saved; the work and display part stay.
    template <class Build> std::string PartFile(const std::string& name, Build&& build) {
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        // Both parts are remembered before the new one is made, as either may be null when no part
        // is open yet.
        NXOpen::Part* work = parts->Work();
        NXOpen::Part* display = parts->Display();
        const std::string path = (core.root() / name).string();
        NXOpen::Part* part = nxtest::NewPart(path);
        build(part);
        part->SaveAs(path)->Dispose();
        // The display part is put back before the work part, because a change of the displayed
        // part can change the work part with it.
        if (display) parts->SetDisplay(display, false, false, nullptr);
        if (work) parts->SetWork(work);
        return path;
    }
    // The part to place into, as work and display part.
    template <class Build> void Target(Build&& build) {
        // The target takes the plate's place, so Placed, Positioner and FaceOfType read from it
        // without knowing which shape was built.
        plate = nxtest::NewPart((core.root() / "target.prt").string());
        build(plate);
        MakeWorkAndDisplay(plate);
    }
    tag_t FaceOfType(int type) const {
        const std::vector<cadlinktest::faceS> faces = Faces(plate, type);
        // A part without such a face gives 0, the null tag.
        return faces.empty() ? 0 : faces.front().tag;
    }
    tag_t Point(NXOpen::Part* part, NXOpen::Point3d at) const {
        return part->Points()->CreatePoint(at)->Tag();
    }
};

// The set is a filter and its order means nothing; the expected sequences stand in the tests. A
// call that is to be checked in the closing sequence has to be named here, or it is dropped before
// the comparison.
const std::set<std::string> kNetworkCalls = {
    "Positioner::ClearNetwork", "ComponentPositioner::BeginAssemblyConstraints",
    "Network::Solve",           "Network::ResetDisplay",
    "Network::ApplyToModel",    "Update::DoUpdate",
    "Session::DeleteUndoMark",  "ComponentPositioner::EndAssemblyConstraints"};

TEST_F(SurfacePlacement, APointOnTheTopFaceGetsOneTouchingComponentAndTheNetworkIsApplied) {
    MakePlate();
    Place(MakeBolt());
    recordS record;
    record.directionNegative = mzComVariantC(int32_t{1}); // the face normal as NX reports it
    // Answers for the selection dialog are queued ahead of the run: 4 picks the object at the
    // given point, 3 is the OK that ends the picking, 2 cancels.
    Pick(4, TopFace(), {50, 40, 10});
    Pick(3);
    // Logging covers just the run, so the calls that built the plate and the bolt do not mix with
    // those under test.
    nxopen::test::SetLogging(true);
    std::string errors;
    EXPECT_EQ(Run(PointOnSurface(), record, errors), 0u);
    nxopen::test::SetLogging(false);
    EXPECT_EQ(errors, "");

    const std::vector<Component*> placed = Placed();
    ASSERT_EQ(placed.size(), 1u);
    const NXOpen::Point3d at = Origin(placed[0]);
    EXPECT_NEAR(at.X, 50, 1e-9);
    EXPECT_NEAR(at.Y, 40, 1e-9);
    EXPECT_NEAR(at.Z, 10, 1e-9) << "the connection point on the picked point";
    EXPECT_NEAR(Axes(placed[0]).Zz, -1, 1e-9) << "the connection axis against the face normal";
    const std::vector<Constraint*> constraints = Positioner()->Constraints();
    ASSERT_EQ(constraints.size(), 1u);
    // The placed document has no negative member and thus no offset, which makes this a touch
    // constraint; with an offset it would be a distance.
    EXPECT_EQ(constraints[0]->ConstraintType(), Constraint::TypeTouch);
    EXPECT_EQ(constraints[0]->ConstraintAlignment(), Constraint::AlignmentContraAlign);
    EXPECT_EQ(constraints[0]->GetSolveStatus(), Constraint::SolveStatusSolved);

    // Network::Solve is among the names filtered for, so its absence from this list is part of the
    // check. The constraint bracket is closed last, after the model update and the removal of the
    // undo mark.
    EXPECT_EQ(
        NxCalls(kNetworkCalls),
        (Lines{"Positioner::ClearNetwork", "ComponentPositioner::BeginAssemblyConstraints",
               "Network::ResetDisplay", "Network::ApplyToModel", "Positioner::ClearNetwork",
               "Update::DoUpdate", "Session::DeleteUndoMark", "ComponentPositioner::EndAssemblyConstraints"}))
        << "applied once at the end, without another solve";
    const Lines ending = Ending();
    // At least two lines must be there before the iterator steps back by two.
    ASSERT_GE(ending.size(), 2u);
    EXPECT_EQ(Lines(ending.end() - 2, ending.end()),
              (Lines{"UnlockPlaceManagerDialog", "NotifyPlacementFinished Success=1"}));
    EXPECT_FALSE(InBracket());
}

TEST_F(SurfacePlacement, AnInchOffsetMakesADistanceAndANegativePartThatCannotBeCutEndsUnfinished) {
    // The plate is an inch part while the offset comes from the catalog in millimetres, so the
    // value has to be converted on its way into the constraint.
    MakePlate(100, 60, 10, 2, 2, 10, NXOpen::BasePart::UnitsInches);
    PlaceWithNegativeMember(MakeBolt());
    recordS record;
    // The translation sits in the last four numbers: (0, 0, 10) puts the connection point at z =
    // 10.
    record.position = std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
    Pick(4, TopFace(), {50, 40, 10});
    Pick(3);
    std::string errors;
    const unsigned int result = Run(PointOnSurface(), record, errors);
    const std::vector<Constraint*> constraints = Positioner()->Constraints();
    ASSERT_EQ(constraints.size(), 1u);
    EXPECT_EQ(constraints[0]->ConstraintType(), Constraint::TypeDistance);
    // The offset is 5 mm, so the expression holds -5 / 25.4, about -0.19685, in the part's own
    // unit.
    EXPECT_NEAR(constraints[0]->Expression()->Value(), -5 / 25.4, 1e-12)
        << "5 mm asked in inches, negated for the flipped direction";
    // The negative member has nothing to cut with: the component stays, the run is not finished.
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(errors, Tr("Msg_placement_027").toUtf8());
    // An error at the cutting step comes after the component is fixed by its constraint, and it
    // does not take the component away again, unlike an error in the constraint itself.
    EXPECT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Ending().back(), "NotifyPlacementFinished Success=0");
    EXPECT_FALSE(InBracket());
}

TEST_F(SurfacePlacement, ALocationWithoutTargetEndsTheRunButKeepsWhatWasPlacedAndClosesEverything) {
    MakePlate();
    Place(MakeBolt());
    Pick(4, TopFace(), {30, 30, 10});
    // This point is far off the plate, so there is no face to place on. It stands between two good
    // picks to show both what is kept before it and that nothing follows it.
    Pick(4, Point(plate, {500, 500, 500}), {500, 500, 500});
    Pick(4, TopFace(), {70, 30, 10});
    Pick(3);
    std::string errors;
    EXPECT_EQ(Run(PointOnSurface(), recordS{}, errors), 1u);
    EXPECT_EQ(errors, Tr("Msg_placement_026").toUtf8());
    const std::vector<Component*> placed = Placed();
    ASSERT_EQ(placed.size(), 1u) << "the second is removed, the third never inserted";
    EXPECT_NEAR(Origin(placed[0]).X, 30, 1e-9);
    // The remaining constraint belongs to the first component; the failed location leaves none
    // behind.
    EXPECT_EQ(Positioner()->Constraints().size(), 1u);
    EXPECT_FALSE(InBracket()) << "the constraint bracket is ended";
    const Lines ending = Ending();
    ASSERT_GE(ending.size(), 2u);
    EXPECT_EQ(Lines(ending.end() - 2, ending.end()),
              (Lines{"UnlockPlaceManagerDialog", "NotifyPlacementFinished Success=0"}));
    // The strategy object stays with the manager and can be run again, so picks left over from a
    // failed run would turn up in the next one.
    EXPECT_TRUE(
        dynamic_cast<PlacementStrategies::selectingStrategyC*>(PointOnSurface())->m_selectedObjects.empty());
}

TEST_F(SurfacePlacement, TouchingACylinderWithAPlaneSkipsTheLocationAndGoesOn) {
    MakePlate();
    Place(MakeBolt());
    const tag_t hole = HoleFaces().front().tag;
    // The hole is centred at (20, 20) with radius 5, so x = 25 lies on its wall at half the
    // plate's thickness.
    const std::array<double, 3> holePoint = {20 + 5, 20, 5};
    Pick(4, hole, holePoint);
    Pick(4, TopFace(), {50, 40, 10});
    Pick(3);
    std::string errors;
    // The bolt's bottom face holds the connection point (off the axis, which is no point of the
    // cylinder's face either).
    nxopen::test::SetLogging(true);
    // The result is 0 although one location was skipped: a pair of faces that does not fit costs
    // its own location, not the run.
    EXPECT_EQ(Run(TouchSurface(), TouchRecord({2, 1, 0}), errors), 0u);
    nxopen::test::SetLogging(false);
    // The run sets no mark of its own: the network is solved once more and the model updated.
    std::set<std::string> closing = kNetworkCalls;
    // These two names join the filter so that the list can show that no undo mark is set and that
    // the model is updated through UF_MODL_update.
    closing.insert({"Session::SetUndoMark", "UF_MODL_update"});
    const Lines calls = NxCalls(closing);
    const auto solve = std::find(calls.rbegin(), calls.rend(), "Network::Solve");
    ASSERT_NE(solve, calls.rend());
    // The search ran backwards, so base() points one past the last Solve and base() - 1 is that
    // Solve itself. The comparison thus covers everything from the last solve to the end and
    // leaves out the solves made for single locations.
    EXPECT_EQ(
        Lines(solve.base() - 1, calls.end()),
        (Lines{"Network::Solve", "Network::ResetDisplay", "Network::ApplyToModel", "Positioner::ClearNetwork",
               "ComponentPositioner::EndAssemblyConstraints", "UF_MODL_update"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Session::SetUndoMark"), 0);
    // The skipped location is still told to the user: two line breaks, the general message and
    // then the reason.
    EXPECT_EQ(errors, "\n\n" + Tr("Msg_placement_025").toUtf8() + " " + Tr("Msg_placement_037").toUtf8());
    const std::vector<Component*> placed = Placed();
    ASSERT_EQ(placed.size(), 1u) << "only the plane on the plane";
    EXPECT_NEAR(Origin(placed[0]).Z, 10, 1e-9) << "the bottom face lies on the top face";
    ASSERT_EQ(Positioner()->Constraints().size(), 1u);
    EXPECT_EQ(Positioner()->Constraints()[0]->ConstraintType(), Constraint::TypeTouch);
    const Lines ending = Ending();
    ASSERT_GE(ending.size(), 1u);
    EXPECT_EQ(ending.back(), "NotifyPlacementFinished Success=1");
    EXPECT_FALSE(InBracket());
}

TEST_F(SurfacePlacement, ConesOfOneHalfAngleMeetApexOnApexAndOthersAreRefused) {
    Target([](NXOpen::Part* part) { Cone(part, 6); });
    struct Case {
        const char* what;
        // The half angle is atan(3 / height) and near height 6 falls by 3 / (36 + 9), or 1/15, per
        // unit of height. So 7.5e-6 more height gives 5e-7 and 3e-5 gives 2e-6, one on each side
        // of the limit for equal angles.
        double height; // of the placed cone: 3e-5 longer turns its half angle by 2e-6
        unsigned int result;
    } cases[] = {{"half angles 5e-7 apart", 6 + 7.5e-6, 0u}, {"half angles 2e-6 apart", 6 + 3e-5, 1u}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file name, because the cones are placed one after the other into
        // the same target.
        Place(PartFile("plug" + std::to_string(n++) + ".prt",
                       [&](NXOpen::Part* part) { Cone(part, c.height); }));
        // The first case leaves its component and constraint in the target, so the second is
        // judged by the difference to these counts and not by totals.
        const size_t constraintsBefore = Positioner()->Constraints().size();
        const size_t placedBefore = Placed().size();
        const size_t log = core.log().size();
        // The cone's radius at z = 3 is 5 - 3 * 3 / 6 = 3.5, which puts this point on the face.
        // The connection point further down uses the same formula with the height of the placed
        // cone.
        Pick(4, FaceOfType(17), {3.5, 0, 3});
        Pick(3);
        std::string errors;
        // The connection point halfway up the cone's face.
        EXPECT_EQ(Run(TouchSurface(), TouchRecord({5 - 3 * 3 / c.height, 0, 3}), errors), c.result);
        if (c.result == 1) {
            EXPECT_EQ(errors, Tr("Msg_placement_034").toUtf8());
            EXPECT_EQ(Placed().size(), placedBefore) << "the component is removed";
            EXPECT_EQ(Positioner()->Constraints().size(), constraintsBefore);
            EXPECT_EQ(Ending().back(), "NotifyPlacementFinished Success=0");
        } else {
            EXPECT_EQ(errors, "");
            ASSERT_EQ(Placed().size(), placedBefore + 1);
            const std::vector<Constraint*> constraints = Positioner()->Constraints();
            // Two alignments are tried, and a constraint left over from the first would show here
            // as one too many.
            ASSERT_EQ(constraints.size(), constraintsBefore + 1) << "the reversed try was taken back";
            EXPECT_EQ(constraints.back()->ConstraintType(), Constraint::TypeCoincide);
            EXPECT_EQ(constraints.back()->ConstraintAlignment(), Constraint::AlignmentCoAlign)
                << "the opposed first try left the axis reversed";
            const NXOpen::Point3d at = Origin(Placed().back());
            EXPECT_NEAR(at.X, 0, 1e-4);
            EXPECT_NEAR(at.Y, 0, 1e-4);
            // The apex lies at 5/3 of the height: 10 for the target and 10.0000125 for the placed
            // cone. With apex on apex the origins are 1.25e-5 apart, hence the wider tolerance
            // than for the axis.
            EXPECT_NEAR(at.Z, 0, 1e-4) << "the cones coincide";
            EXPECT_NEAR(Axes(Placed().back()).Zz, 1, 1e-9);
            // The failed first try is a normal step of the search and must not appear in the log
            // as a warning.
            EXPECT_EQ(Warnings(log, "Failed to create a touch/align constraint!"), 0u);
            EXPECT_EQ(Ending().back(), "NotifyPlacementFinished Success=1");
        }
        EXPECT_FALSE(InBracket());
    }
}

TEST_F(SurfacePlacement, ASphereOnASphereIsFittedAtTheCentreWithoutAMoveFirst) {
    Target([](NXOpen::Part* part) { Ball(part, {30, 0, 0}); });
    Place(PartFile("ball.prt", [](NXOpen::Part* part) { Ball(part); }));
    // The picked point is the top of the ball, 10 above its centre. Were the connection point (10,
    // 0, 0) laid on it, the origin would end at (20, 0, 10); centre on centre gives (30, 0, 0).
    Pick(4, FaceOfType(18), {30, 0, 10});
    Pick(3);
    nxopen::test::SetLogging(true);
    std::string errors;
    EXPECT_EQ(Run(TouchSurface(), TouchRecord({10, 0, 0}), errors), 0u);
    nxopen::test::SetLogging(false);
    EXPECT_EQ(errors, "");
    const std::vector<Constraint*> constraints = Positioner()->Constraints();
    ASSERT_EQ(constraints.size(), 1u);
    EXPECT_EQ(constraints[0]->ConstraintType(), Constraint::TypeCoincide);
    ASSERT_EQ(constraints[0]->GetReferences().size(), 2u);
    // The second reference is the one on the target; the first belongs to the placed component.
    const NXOpen::Point3d help = constraints[0]->GetReferences()[1]->HelpPoint();
    EXPECT_NEAR(help.X, 30, 1e-9);
    EXPECT_NEAR(help.Z, 0, 1e-9) << "the sphere's centre, not the picked point";
    // Moves and constraints are filtered together, so a move made ahead of the constraint would be
    // the first entry.
    const Lines moves = NxCalls({"ComponentAssembly::MoveComponent", "Positioner::CreateConstraint"});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front(), "Positioner::CreateConstraint") << "only the solver moves the ball";
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_NEAR(Origin(Placed()[0]).X, 30, 1e-9);
    EXPECT_NEAR(Origin(Placed()[0]).Z, 0, 1e-9);
}

TEST_F(SurfacePlacement, ARecordThePartCannotBePlacedByEndsTheRunWithTheComponentRemoved) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        recordS record;
        bool negativeMember;
        std::string errors;
        const char* warning; // "" for none
    } cases[] = {
        {"an axis letter that is no axis",
         [] {
             recordS r;
             r.directionName = std::string("W");
             return r;
         }(),
         false, "", "Invalid axis direction name passed: W"},
        {"no connection point name",
         [] {
             recordS r;
             r.pointName.reset();
             return r;
         }(),
         false, "", "Failed to retrieve connection point data!"},
        {"a plane the part does not have",
         [] {
             recordS r;
             r.pointName = std::string("pre,CP9");
             return r;
         }(),
         false, kNotInserted, ""},
        {"an offset that is no number",
         [&] {
             recordS r;
             r.position = std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
             // The NaN enters through the unit and spoils the offset computed from it. That is why
             // this case needs the negative member: without one there is no offset to compute.
             r.more.emplace_back("UnitBase", mzComVariantC(nan));
             return r;
         }(),
         true, kNotInserted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts in a fresh session, so the totals below can be compared with zero.
        nxopen::test::Reset();
        MakePlate();
        const std::string bolt = MakeBolt();
        if (c.negativeMember)
            PlaceWithNegativeMember(bolt);
        else
            Place(bolt);
        // The log goes on across the cases; the size noted here limits the count of warnings to
        // those of this run.
        const size_t log = core.log().size();
        Pick(4, TopFace(), {50, 40, 10});
        Pick(3);
        std::string errors;
        // The result is 1 in each case, but the text is not always filled: a bad axis letter or an
        // absent point name leaves it empty and shows in the log alone.
        EXPECT_EQ(Run(PointOnSurface(), c.record, errors), 1u);
        EXPECT_EQ(errors, c.errors);
        if (*c.warning) {
            EXPECT_EQ(Warnings(log, c.warning), 1u);
        }
        EXPECT_TRUE(Placed().empty()) << "the inserted component is removed again";
        EXPECT_TRUE(Positioner()->Constraints().empty());
        EXPECT_FALSE(InBracket());
        EXPECT_EQ(Ending().back(), "NotifyPlacementFinished Success=0");
    }
}

TEST_F(SurfacePlacement, AnNXExceptionInALocationStillUnlocksTheDialogAndEndsTheBracket) {
    MakePlate();
    Place(MakeBolt());
    Pick(4, TopFace(), {50, 40, 10});
    Pick(3);
    // The failure hits while the location's constraint is being built, so the dialog is locked and
    // the bracket open when the exception starts.
    nxopen::test::FailCall("Constraint::CreateConstraintReference", 1, 1, 1, true);
    std::string errors;
    // The exception passes through Execute to the caller; the clean-up must happen on the way out,
    // as no code after the loop over the locations is reached.
    EXPECT_THROW(Run(PointOnSurface(), recordS{}, errors), NXOpen::NXException);
    nxopen::test::ClearFailures();
    EXPECT_FALSE(InBracket());
    const Lines ending = Ending();
    ASSERT_FALSE(ending.empty());
    EXPECT_EQ(ending.back(), "UnlockPlaceManagerDialog") << "no finish is reported: the call failed";
}

TEST_F(SurfacePlacement, TouchLocationsWithoutWhatTheyNeedAreSkippedOrEndTheRun) {
    struct Case {
        const char* what;
        recordS record;
        bool pickEdge; // a pick that is no face
        unsigned int result;
        std::string errors;
        size_t placed;
    } cases[] = {
        {"no mate flag",
         [] {
             recordS r = TouchRecord({2, 1, 0});
             // Takes off the last entry, IsMate_0, and leaves the connection point.
             r.more.pop_back();
             return r;
         }(),
         false, 1u, kNotInserted, 0},
        {"a path entry beyond the children",
         [] {
             recordS r = TouchRecord({2, 1, 0});
             r.path = {3};
             return r;
         }(),
         false, 1u, kNotInserted, 0},
        {"a picked edge", TouchRecord({2, 1, 0}), true, 0u, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nxopen::test::Reset();
        MakePlate();
        Place(MakeBolt());
        const size_t log = core.log().size();
        if (c.pickEdge) {
            uf_list_p_t edges = nullptr;
            ASSERT_EQ(UF_MODL_ask_face_edges(TopFace(), &edges), 0);
            tag_t edge = 0;
            // The tag is read out before the list is freed; the list belongs to the caller and has
            // to be given back with UF_MODL_delete_list.
            UF_MODL_ask_list_item(edges, 0, &edge);
            UF_MODL_delete_list(&edges);
            Pick(4, edge, {0, 0, 10});
        } else {
            Pick(4, TopFace(), {50, 40, 10});
        }
        Pick(3);
        std::string errors;
        EXPECT_EQ(Run(TouchSurface(), c.record, errors), c.result);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(Placed().size(), c.placed);
        // A pick that is no face is skipped and not an error, so the result is 0 with an empty
        // text. The log and the finish report are what tell it from a successful run.
        if (c.pickEdge) {
            EXPECT_EQ(
                Warnings(log, "Selected object is not a face at the picked point; the location is skipped."),
                1u);
            EXPECT_EQ(Ending().back(), "NotifyPlacementFinished Success=0") << "nothing stayed placed";
        }
        EXPECT_FALSE(InBracket());
    }
}

TEST_F(SurfacePlacement, AMateFlagOfTwoTouchesAsAMateAndTurnsTheOffsetOnce) {
    MakePlate();
    PlaceWithNegativeMember(MakeBolt());
    recordS record = TouchRecord({2, 1, 0}, 2);
    record.position = std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
    Pick(4, TopFace(), {50, 40, 10});
    Pick(3);
    std::string errors;
    // The result is left unread, since this test is about the constraint that was made and not
    // about the cutting that follows.
    Run(TouchSurface(), record, errors);
    const std::vector<Constraint*> constraints = Positioner()->Constraints();
    ASSERT_EQ(constraints.size(), 1u);
    EXPECT_EQ(constraints[0]->ConstraintType(), Constraint::TypeDistance);
    EXPECT_EQ(constraints[0]->ConstraintAlignment(), Constraint::AlignmentContraAlign);
    // The plate is not an inch part here, so the 5 mm go into the expression without conversion.
    EXPECT_NEAR(constraints[0]->Expression()->Value(), -5, 1e-12) << "negated once, not three times";
    EXPECT_FALSE(InBracket());
}

TEST_F(SurfacePlacement, WithDatumsForMatesADatumPlaneAlongTheNormalIsTheTarget) {
    std::string cfg = cadlinktest::ReadFile(setupFolder / "cadlink.cfg");
    // The option is added to the test's own copy of the setup folder. It is a file, so the Reset
    // at the start of each case leaves it in force.
    cadlinktest::WriteFile(setupFolder / "cadlink.cfg", cfg + "\n[Placement]\nPL_UseDatumsForMates = 1\n");
    struct Case {
        const char* what;
        bool datum;
    } cases[] = {{"a datum plane on the top face", true}, {"no datum plane", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nxopen::test::Reset();
        MakePlate();
        // The datum lies in the plane of the top face, z = 10, with the same normal. It is made
        // after the plate, which is then the part it goes into.
        NXOpen::NXObject* datum =
            c.datum ? createNXDatumPlane(mzComStringC("TOP"), {0, 0, 10}, {0, 0, 1}) : nullptr;
        Place(MakeBolt());
        recordS record;
        record.directionNegative = mzComVariantC(int32_t{1});
        Pick(4, TopFace(), {50, 40, 10});
        Pick(3);
        std::string errors;
        EXPECT_EQ(Run(PointOnSurface(), record, errors), 0u);
        const std::vector<Constraint*> constraints = Positioner()->Constraints();
        ASSERT_EQ(constraints.size(), 1u);
        ASSERT_EQ(constraints[0]->GetReferences().size(), 2u);
        // With the option on but no fitting datum plane, the picked face remains the target, so
        // the option alone never stops a placement.
        EXPECT_EQ(constraints[0]->GetReferences()[1]->GetGeometry()->Tag(), datum ? datum->Tag() : TopFace());
        EXPECT_EQ(constraints[0]->ConstraintAlignment(), Constraint::AlignmentContraAlign)
            << "the datum's normal points along the face's";
        ASSERT_EQ(Placed().size(), 1u);
        EXPECT_FALSE(Placed()[0]->IsSuppressed()) << "kept out of the datum search only while the run lasts";
    }
}

TEST_F(SurfacePlacement, ABoltTouchingAHoleWallStandsOnTheHolesAxis) {
    MakePlate();
    Place(MakeBolt());
    const cadlinktest::faceS hole = HoleFaces().front();
    // The face's point lies on the hole's axis; 5 along X, the hole's radius, leads to the wall.
    Pick(4, hole.tag, {hole.point[0] + 5, hole.point[1], 5});
    Pick(3);
    std::string errors;
    // The connection point on the bolt's cylinder wall.
    EXPECT_EQ(Run(TouchSurface(), TouchRecord({4, 0, 10}), errors), 0u);
    EXPECT_EQ(errors, "");
    ASSERT_EQ(Placed().size(), 1u);
    ASSERT_EQ(Positioner()->Constraints().size(), 1u);
    EXPECT_EQ(Positioner()->Constraints()[0]->ConstraintType(), Constraint::TypeTouch);
    EXPECT_EQ(Positioner()->Constraints()[0]->ConstraintAlignment(), Constraint::AlignmentContraAlign);
    const NXOpen::Point3d at = Origin(Placed()[0]);
    // The bolt's wall has radius 4 and the hole's 5, yet the bolt does not lean against one side:
    // touching cylinders share their axis.
    EXPECT_NEAR(at.X, hole.point[0], 1e-9);
    EXPECT_NEAR(at.Y, hole.point[1], 1e-9) << "on the hole's axis";
    // The sign is left open, as the bolt may stand either way up in the hole.
    EXPECT_NEAR(std::fabs(Axes(Placed()[0]).Zz), 1, 1e-9) << "upright";
}

TEST_F(SurfacePlacement, WithoutADisplayPartOrPicksNothingIsPlacedAndTheRunIsNotFinished) {
    struct Case {
        const char* what;
        bool display;
        int answer; // of the selection dialog
    } cases[] = {{"no display part", false, 3}, {"cancelled", true, 2}, {"OK without a pick", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nxopen::test::Reset();
        const std::string bolt = MakeBolt();
        if (c.display)
            MakePlate();
        else
            UF_PART_close_all(); // the bolt is opened again from its file
        // Makes sure that the case really starts with or without a display part, before the run is
        // judged by it.
        ASSERT_EQ(UF_PART_ask_display_part() != 0, c.display);
        Place(bolt);
        Pick(c.answer);
        nxopen::test::SetLogging(true);
        std::string errors;
        // Nothing to place is not an error: the result is 0 and the text empty in each case, and
        // Success=0 in the finish report is the sign that nothing was placed.
        EXPECT_EQ(Run(PointOnSurface(), recordS{}, errors), 0u);
        nxopen::test::SetLogging(false);
        EXPECT_EQ(errors, "");
        EXPECT_TRUE(NxCalls({"ComponentPositioner::BeginAssemblyConstraints"}).empty())
            << "no network opened";
        if (!c.display) {
            EXPECT_NE(UF_PART_ask_part_tag(bolt.c_str()), 0u) << "the part is opened on its own";
        }
        const Lines ending = Ending();
        ASSERT_GE(ending.size(), 2u);
        // The dialog is unlocked and told of the end even though no location was reached;
        // otherwise it would stay locked after a cancel.
        EXPECT_EQ(Lines(ending.end() - 2, ending.end()),
                  (Lines{"UnlockPlaceManagerDialog", "NotifyPlacementFinished Success=0"}));
    }
}

TEST_F(SurfacePlacement, EachRunOffersItsFacesWithItsOwnCue) {
    MakePlate();
    Place(MakeBolt());
    struct Case {
        TviaCadXchg::cadPlacementStrategyC* strategy;
        const char* prompt;
        // The mask is compared entry by entry and in order, so a face type added to a strategy has
        // to be added here at the same place.
        std::vector<std::array<int, 3>> mask;
    } cases[] = {{PointOnSurface(), "Msg_placement_023", {{70, 2, 21}, {2, 0, 0}}},
                 {TouchSurface(), "Msg_placement_032", {{70, 2, 23}, {16, 2, 22}, {70, 2, 21}, {70, 2, 24}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        // A cancelled run changes the cue; the next run starts from the prompt again.
        for (int run = 0; run < 2; ++run) {
            // Both records are emptied for each run, so the first entry found below is from this
            // run and not from the one before.
            nxopen::test::UserInterface().shown.clear();
            nxopen::test::UserInterface().offers.clear();
            Pick(2);
            std::string errors;
            EXPECT_EQ(Run(c.strategy, TouchRecord({2, 1, 0}), errors), 0u);
            const auto& shown = nxopen::test::UserInterface().shown;
            // The host records other kinds of output too, so the first selection dialog is
            // searched for and not taken from the front.
            const auto first = std::find_if(shown.begin(), shown.end(),
                                            [](const nxopen::ui::Shown& s) { return s.kind == "selection"; });
            ASSERT_NE(first, shown.end());
            EXPECT_EQ(first->text, Tr(c.prompt).toUtf8());
            ASSERT_FALSE(nxopen::test::UserInterface().offers.empty());
            EXPECT_EQ(nxopen::test::UserInterface().offers.front().enabled, c.mask);
        }
    }
}

} // namespace
