// The constrain-by-cylinder strategy on a plate with Ø10 holes: a bolt per picked circle, stood on
// the circle's centre and tied by an axis and a plane constraint, the alignment that Solve leaves in
// place, the picks it skips or refuses, and hole patterns filled with component patterns.
#include "platform/nxopen/display/scene.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/patterns.h"
#include "platform/nxopen/nxopen/positioning.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_undo.h"
#include "platform/nxopen/ui/state.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/cadlink/placementPatterns.h"
#include "plugin/cadlink/placementStrategies.h"
#include "tests/plugin/cadlink/placement_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using cadlinktest::PlacementFixture;
using NXOpen::Assemblies::Component;
using NXOpen::Positioning::Constraint;
using PlacementStrategies::PointObjS;

constexpr int kPickObject = 4, kPickOk = 3;

class CylinderStrategy : public PlacementFixture {
public:
    CylinderStrategy() {
        MakePlate();
        bolt = MakeBolt();
        PlaceDocument(bolt);
    }
    // A new session with the plate and the bolt placed anew, as the fixture starts.
    void NewScene() {
        nxopen::test::Reset();
        MakePlate();
        bolt = MakeBolt();
        PlaceDocument(bolt);
    }

    TviaCadXchg::cadPlacementStrategyC* Strategy() const {
        for (int64_t i = 0; i < manager->m_strategies.size(); ++i)
            if (dynamic_cast<PlacementStrategies::ConstrainByCylinderStrategy*>(
                    manager->m_strategies[i].get()))
                return manager->m_strategies[i].get();
        return nullptr;
    }

    // The circular edge of the plate's body around the vertical through (x, y) at height z.
    tag_t Circle(double x, double y, double z) const {
        return nxtest::CircleEdgeAt(nxtest::FirstBody(plate)->Tag(), x, y, z);
    }
    // Picks the top circles of the holes at the points, then OK.
    void PickTops(const std::vector<std::array<double, 2>>& holes) {
        for (const auto& h : holes) {
            const tag_t edge = Circle(h[0], h[1], plateThickness);
            ASSERT_NE(edge, 0u) << h[0] << "," << h[1];
            Pick(kPickObject, edge, {h[0] + 5, h[1], plateThickness});
        }
        Pick(kPickOk);
    }
    unsigned int Run(const recordS& r = DownIntoTheHole()) {
        errors = mzComStringC();
        TviaCadXchg::cadPlacementC record = Record(r);
        return Strategy()->Execute(record, errors);
    }
    // DirectionNegative 1: the connection direction is the face's normal, so the bolt points into
    // the hole.
    static recordS DownIntoTheHole() {
        recordS r;
        r.directionNegative = mzComVariantC(int32_t{1});
        return r;
    }

    std::vector<Component*> Bolts() const {
        std::vector<Component*> out;
        if (Component* root = plate->ComponentAssembly()->RootComponent())
            for (Component* c : root->GetChildren())
                out.push_back(c);
        return out;
    }
    static double ZofZ(Component* c) { return Axes(c).Zz; }
    std::vector<Constraint*> Constraints() const {
        return plate->ComponentAssembly()->Positioner()->Constraints();
    }

    std::string bolt;
    mzComStringC errors;
};

TEST_F(CylinderStrategy, ABoltGoesIntoEachPickedHoleWithAnAxisAndAPlaneConstraint) {
    PickTops({{20, 20}, {40, 40}});
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(errors.toUtf8(), "");
    const std::vector<Component*> bolts = Bolts();
    ASSERT_EQ(bolts.size(), 2u);
    const double expected[2][2] = {{20, 20}, {40, 40}};
    for (size_t i = 0; i < bolts.size(); ++i) {
        SCOPED_TRACE(i);
        const NXOpen::Point3d at = Origin(bolts[i]);
        EXPECT_NEAR(at.X, expected[i][0], 1e-9);
        EXPECT_NEAR(at.Y, expected[i][1], 1e-9);
        EXPECT_NEAR(at.Z, plateThickness, 1e-9) << "the connection point on the circle's centre";
        EXPECT_NEAR(ZofZ(bolts[i]), -1, 1e-9) << "pointing into the hole";
    }
    // Per bolt one touch/align of the axes (accepted at the first try: Solve left the bolt) and
    // one distance of the planes.
    const std::vector<Constraint*> made = Constraints();
    ASSERT_EQ(made.size(), 4u);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->ConstraintType(), i % 2 == 0 ? Constraint::TypeTouch : Constraint::TypeDistance);
        EXPECT_EQ(made[i]->GetSolveStatus(), Constraint::SolveStatusSolved);
    }
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), wq5test::Lines{"NotifyPlacementFinished Success=1"});
    EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), CallsOf("LockPlaceManagerDialog").size());
    EXPECT_FALSE(plate->ComponentAssembly()->Positioner()->InAssemblyConstraints());
}

// The alignment read from the circle turns a bolt that stands on the face (DirectionNegative 0)
// over, so the other alignment is the one that stays; a solver that leaves the bolt off wherever
// it solved makes both tries fail: the warning is traced and the bolt stays where it was moved.
TEST_F(CylinderStrategy, AnAlignmentThatMovesTheBoltIsReplacedByTheOther) {
    struct Case {
        const char* name;
        int directionNegative;
        int drifts;    // network solves that end with the bolt off where they put it
        int alignment; // of the touch/align that stays; 0 none
        double zOfZ;
        double x; // the end's solve drifts too
    } cases[] = {
        {"into the hole, Solve leaves it", 1, 0, Constraint::AlignmentContraAlign, -1, 20},
        {"on the face, the first alignment turns it over", 0, 0, Constraint::AlignmentCoAlign, 1, 20},
        {"a first solve that moves it, the second alignment turns it", 1, 1, 0, -1, 20},
        {"every solve moves it", 1, 100, 0, -1, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        ClearCalls();
        nxopen::test::ScriptMovingSideDrifts(c.drifts);
        PickTops({{20, 20}});
        recordS r;
        r.directionNegative = mzComVariantC(int32_t{c.directionNegative});
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(Run(r), 0u);
        nxopen::test::ScriptMovingSideDrifts(0);
        size_t touchWarnings = 0;
        for (const auto& w : warnings.warnings())
            touchWarnings += w.message == "Failed to create a touch/align constraint!" && w.level == 25 &&
                             w.source == "Geometry engine";
        EXPECT_EQ(touchWarnings, c.alignment == 0 ? 1u : 0u);
        ASSERT_EQ(Bolts().size(), 1u) << "the placement stays";
        const std::vector<Constraint*> made = Constraints();
        // Tries that moved the bolt are undone; the distance of the planes follows in any case.
        ASSERT_EQ(made.size(), c.alignment == 0 ? 1u : 2u);
        EXPECT_EQ(made.back()->ConstraintType(), Constraint::TypeDistance);
        if (c.alignment != 0) {
            EXPECT_EQ(made.front()->ConstraintType(), Constraint::TypeTouch);
            EXPECT_EQ(made.front()->ConstraintAlignment(), c.alignment);
        }
        const NXOpen::Point3d at = Origin(Bolts()[0]);
        EXPECT_NEAR(at.X, c.x, 1e-9);
        EXPECT_NEAR(at.Y, 20, 1e-9);
        EXPECT_NEAR(ZofZ(Bolts()[0]), c.zOfZ, 1e-9);
        EXPECT_EQ(CallsOf("NotifyPlacementFinished"), wq5test::Lines{"NotifyPlacementFinished Success=1"});
    }
}

// A straight edge of the top face: the rim along X at y = 0.
tag_t RimEdge(NXOpen::Part* part, double t) {
    uf_list_p_t list = nullptr;
    UF_MODL_ask_body_edges(nxtest::FirstBody(part)->Tag(), &list);
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    tag_t found = 0;
    for (int i = 0; i < n && !found; ++i) {
        tag_t e = 0;
        UF_MODL_ask_list_item(list, i, &e);
        int type = 0;
        UF_MODL_ask_edge_type(e, &type);
        if (type == UF_MODL_CIRCULAR_EDGE) continue;
        double box[6] = {};
        if (UF_MODL_ask_bounding_box(e, box) == 0 && std::abs(box[1]) < 1e-9 && std::abs(box[4]) < 1e-9 &&
            std::abs(box[2] - t) < 1e-9 && std::abs(box[5] - t) < 1e-9)
            found = e;
    }
    UF_MODL_delete_list(&list);
    return found;
}

// Picks the strategy cannot place at are skipped with a note (and leave no component behind);
// records it cannot read end the run with 1, the finish reported 0, the dialog given back and
// the constraint bracket closed.
TEST_F(CylinderStrategy, SkippedPicksAreNotedAndErrorEndsCloseTheRun) {
    struct Case {
        const char* name;
        bool rim, hole;
        const char* direction;
        bool pointName;
        unsigned int result;
        size_t bolts;
        int finished;
        const char* note;    // in the information box
        const char* warning; // traced
    } cases[] = {
        {"a straight edge, then a hole", true, true, "Z", true, 0, 1, 1, "Msg_placement_010", nullptr},
        {"only a straight edge", true, false, "Z", true, 0, 0, 0, "Msg_placement_010", nullptr},
        {"a lower-case direction", false, true, "y", true, 0, 1, 1, nullptr, nullptr},
        {"an invalid direction letter", false, true, "W", true, 1, 0, 0, nullptr,
         "Invalid axis direction name passed: W"},
        {"no connection point name", false, true, "Z", false, 1, 0, 0, nullptr,
         "Failed to retrieve connection point data!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        ClearCalls();
        if (c.rim) Pick(kPickObject, RimEdge(plate, plateThickness), {50, 0, plateThickness});
        if (c.hole) Pick(kPickObject, Circle(20, 20, plateThickness), {25, 20, plateThickness});
        Pick(kPickOk);
        recordS r = DownIntoTheHole();
        r.directionName = std::string(c.direction);
        if (!c.pointName) r.pointName.reset();
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(Run(r), c.result);
        EXPECT_EQ(Bolts().size(), c.bolts);
        EXPECT_EQ(CallsOf("NotifyPlacementFinished"),
                  wq5test::Lines{"NotifyPlacementFinished Success=" + std::to_string(c.finished)});
        EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), CallsOf("LockPlaceManagerDialog").size());
        EXPECT_FALSE(plate->ComponentAssembly()->Positioner()->InAssemblyConstraints());
        std::string boxes;
        for (const auto& shown : nxopen::test::UserInterface().shown)
            if (shown.kind == "messagebox") boxes += shown.text;
        EXPECT_EQ(boxes, c.note ? Tr(c.note).toUtf8() + "\n" : std::string());
        bool warned = c.warning == nullptr;
        for (const auto& w : warnings.warnings())
            warned |= c.warning && w.message == c.warning;
        EXPECT_TRUE(warned);
    }
}

// Without a part on the display there is nothing to pick in: the part to place is opened instead
// and the run reported finished with 0.
TEST_F(CylinderStrategy, WithoutADisplayPartThePartIsOpened) {
    nxopen::test::Reset();
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    ASSERT_EQ(parts->Display(), nullptr);
    Pick(kPickOk);
    EXPECT_EQ(Run(), 0u);
    bool opened = false;
    for (NXOpen::BasePart* part : parts->ToArray())
        opened |= part->FullPath().str() == bolt;
    EXPECT_TRUE(opened);
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), wq5test::Lines{"NotifyPlacementFinished Success=0"});
    EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), CallsOf("LockPlaceManagerDialog").size());
    EXPECT_EQ(nxopen::test::UserInterface().selections.size(), 1u) << "no selection dialog was shown";
}

// A placed document with negative members cuts them into the plate at each bolt: a member that
// makes no cut is reported with its number and the run goes on; when none makes one the run ends
// there with the bolt kept and the bracket closed.
TEST_F(CylinderStrategy, NegativeMembersAreCutAtEachBolt) {
    const std::string identity = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
    // In the bolt's frame, whose +Z points into the hole.
    const auto drilling = [&](const char* name, const char* start) {
        return "MEMBER{" + identity + " PART{NAME{\"" + name +
               "\"} MTYP{NEG} ITEMS{DRILLING{NAME{\"D\"} STARTPOINT{" + start +
               "} DIRECTION{0.0 0.0 1.0} ORIENTATION{1.0 0.0 0.0} DEPTH{5.0} DIAMETER{4.0}}}}}";
    };
    struct Case {
        const char* name;
        std::string members;
        unsigned int result;
        std::string errors;
        int finished;
    } cases[] = {
        {"the second of two makes no cut",
         drilling("H", "0.0 6.0 0.0") + " " + drilling("M", "900.0 0.0 0.0"), 0,
         "\n" + Tr("Msg_placement_028").arg(mzComStringC("2")).toUtf8(), 1},
        {"none makes a cut", drilling("M", "900.0 0.0 0.0"), 1, Tr("Msg_placement_027").toUtf8(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        core.control()->addMetaObjectClass("ASSEMBLY");
        documents.push_back(
            std::make_unique<metaObjectC>(("ASSEMBLY{NAME{\"A\"} " + c.members + "}").c_str(), 1, 0));
        ASSERT_TRUE(documents.back()->isValid());
        cadlinktest::Invoke(
            dialog, "SetPlacedDocument",
            {mzComVariantC(mzComStringC("MetaDocument")),
             mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(documents.back()->getNode(), 0))});
        ClearCalls();
        bool negative = false;
        manager->HasModelNegativeParts(negative);
        ASSERT_TRUE(negative);
        const size_t features = plate->Features()->ToArray().size();
        PickTops({{20, 20}, {40, 20}});
        EXPECT_EQ(Run(), c.result);
        EXPECT_EQ(plate->Features()->ToArray().size() > features, c.result == 0)
            << "the drillings cut the plate";
        EXPECT_EQ(errors.toUtf8(), c.result == 0 ? c.errors + c.errors : c.errors) << "once per bolt placed";
        EXPECT_EQ(Bolts().size(), c.result == 0 ? 2u : 1u) << "the bolt of the failing location stays";
        EXPECT_EQ(CallsOf("NotifyPlacementFinished"),
                  wq5test::Lines{"NotifyPlacementFinished Success=" + std::to_string(c.finished)});
        EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), CallsOf("LockPlaceManagerDialog").size());
        EXPECT_FALSE(plate->ComponentAssembly()->Positioner()->InAssemblyConstraints());
    }
}

// The connection offset is asked in the work part's units: an inch plate asks with 25.4 and so
// keeps a 25.4 times smaller distance of the planes than a millimetre plate.
TEST_F(CylinderStrategy, AnInchWorkPartDividesTheConnectionOffsetBy25_4) {
    const std::string identity = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
    const std::string members =
        "MEMBER{" + identity +
        " PART{NAME{\"H\"} MTYP{NEG} ITEMS{DRILLING{NAME{\"D\"} STARTPOINT{0.0 6.0 0.0} "
        "DIRECTION{0.0 0.0 1.0} ORIENTATION{1.0 0.0 0.0} DEPTH{5.0} DIAMETER{4.0}}}}}";
    double distances[2] = {};
    for (const int units : {NXOpen::BasePart::UnitsMillimeters, NXOpen::BasePart::UnitsInches}) {
        SCOPED_TRACE(units);
        nxopen::test::Reset();
        MakePlate(100, 60, 10, 2, 2, 10, units);
        bolt = MakeBolt();
        PlaceDocument(bolt);
        core.control()->addMetaObjectClass("ASSEMBLY");
        documents.push_back(
            std::make_unique<metaObjectC>(("ASSEMBLY{NAME{\"A\"} " + members + "}").c_str(), 1, 0));
        ASSERT_TRUE(documents.back()->isValid());
        cadlinktest::Invoke(
            dialog, "SetPlacedDocument",
            {mzComVariantC(mzComStringC("MetaDocument")),
             mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(documents.back()->getNode(), 0))});
        ClearCalls();
        PickTops({{20, 20}});
        recordS r = DownIntoTheHole();
        r.position = std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
        // The constraints come before the cut, so whether the drilling meets the plate does not matter.
        (void)Run(r);
        const std::vector<Constraint*> made = Constraints();
        ASSERT_EQ(made.size(), 2u);
        ASSERT_EQ(made.back()->ConstraintType(), Constraint::TypeDistance);
        distances[units == NXOpen::BasePart::UnitsInches] = made.back()->Expression()->Value();
    }
    ASSERT_GT(std::abs(distances[0]), 1e-6) << "a placement with an offset";
    EXPECT_NEAR(distances[1], distances[0] / 25.4, 1e-9);
}

// A connector whose connection point sits in a child component (the record's component path)
// is tied by that child's datums: one level down or two, both constraints are made and the
// child's connection point lands on the hole's centre.
TEST_F(CylinderStrategy, AConnectionPointInAChildComponentIsTiedThroughIt) {
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::Part* boltPart = nullptr;
    for (NXOpen::BasePart* part : parts->ToArray())
        if (part->FullPath().str() == bolt) boltPart = dynamic_cast<NXOpen::Part*>(part);
    ASSERT_TRUE(boltPart);
    const auto saved = [&](const char* name,
                           const std::vector<std::pair<NXOpen::Part*, NXOpen::Point3d>>& kids) {
        const std::string path = (core.root() / name).string();
        NXOpen::Part* part = nxtest::NewPart(path);
        for (const auto& [kid, at] : kids)
            part->ComponentAssembly()->AddComponent(kid, "", "K", at, {}, -1, nullptr);
        part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse);
        return part;
    };
    NXOpen::Part* empty = saved("spacer.prt", {});
    NXOpen::Part* middle = saved("middle.prt", {{boltPart, {0, 0, 0}}});
    const std::string connector = (core.root() / "connector.prt").string();
    saved("connector.prt", {{empty, {0, 0, 0}}, {boltPart, {0, 0, 0}}, {middle, {0, 0, 0}}});
    MakeWorkAndDisplay(plate);
    PlaceDocument(connector);
    const std::vector<std::vector<int>> paths = {{1}, {2, 0}};
    for (const std::vector<int>& path : paths) {
        SCOPED_TRACE(testing::PrintToString(path));
        const size_t before = Constraints().size();
        PickTops({{20, 20}});
        recordS r = DownIntoTheHole();
        r.path = path;
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(Run(r), 0u);
        for (const auto& w : warnings.warnings())
            EXPECT_NE(w.message, "Failed to create a touch/align constraint!");
        const std::vector<Constraint*> made = Constraints();
        ASSERT_EQ(made.size(), before + 2);
        // The child the path leads to, below the connector just placed.
        Component* child = Bolts().back();
        for (int k : path)
            child = child->GetChildren().at(static_cast<size_t>(k));
        const NXOpen::Point3d at = Origin(child);
        EXPECT_NEAR(at.X, 20, 1e-9);
        EXPECT_NEAR(at.Y, 20, 1e-9);
        EXPECT_NEAR(at.Z, plateThickness, 1e-9);
    }
}

// A bolt without a datum plane at its connection point gets no plane constraint; the axis
// constraint made before it stays.
TEST_F(CylinderStrategy, AFailedPlaneConstraintKeepsTheAxisConstraint) {
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    const std::string path = (core.root() / "pin.prt").string();
    NXOpen::Part* pin = nxtest::NewPart(path);
    nxtest::Cylinder(pin, 0, 0, 0, 8, 20);
    parts->SetWork(pin);
    createNXDatumAxis(mzComStringC("CP1_RA"), {0, 0, 0}, {0, 0, 1});
    pin->SaveAs(path)->Dispose();
    MakeWorkAndDisplay(plate);
    PlaceDocument(path);
    PickTops({{40, 20}});
    EXPECT_EQ(Run(), 0u);
    ASSERT_EQ(Bolts().size(), 1u);
    const std::vector<Constraint*> made = Constraints();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->ConstraintType(), Constraint::TypeTouch);
    EXPECT_FALSE(made[0]->Suppressed());
    const NXOpen::Point3d at = Origin(Bolts()[0]);
    EXPECT_NEAR(at.X, 40, 1e-9);
    EXPECT_NEAR(at.Y, 20, 1e-9);
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), wq5test::Lines{"NotifyPlacementFinished Success=1"});
}

// With "PL_UseDatumsForMates" the plate's datum axis through the hole and its datum plane on the
// top face are the targets instead of the circle; each placed bolt is kept out of the way of the
// later picks and shown again at the end.
TEST_F(CylinderStrategy, DatumsOfTheTargetReplaceTheCircleWhenAsked) {
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    parts->SetWork(plate);
    NXOpen::DatumAxis* axis = createNXDatumAxis(mzComStringC("HOLE_AXIS"), {20, 20, 0}, {20, 20, 1});
    NXOpen::DatumPlane* top = createNXDatumPlane(mzComStringC("TOP"), {0, 0, plateThickness}, {0, 0, 1});
    ASSERT_TRUE(axis && top);
    for (const bool useDatums : {false, true}) {
        SCOPED_TRACE(useDatums);
        if (useDatums)
            cadlinktest::WriteFile(setupFolder / "cadlink.cfg",
                                   cadlinktest::ReadFile(setupFolder / "cadlink.cfg") +
                                       "\n[Placement]\nPL_UseDatumsForMates = 1\n");
        const size_t before = Constraints().size();
        PickTops({{20, 20}, {40, 40}});
        EXPECT_EQ(Run(), 0u);
        const std::vector<Constraint*> made = Constraints();
        ASSERT_EQ(made.size(), before + 4);
        const auto target = [&](size_t i) {
            return made[before + i]->GetReferences()[1]->GetGeometry()->Tag();
        };
        EXPECT_EQ(target(0) == axis->Tag(), useDatums) << "the axis through the first hole";
        EXPECT_EQ(target(1) == top->Tag(), useDatums);
        EXPECT_NE(target(2), axis->Tag()) << "no datum axis at the second hole";
        EXPECT_EQ(target(3) == top->Tag(), useDatums);
        for (Component* c : Bolts())
            EXPECT_FALSE(c->IsSuppressed());
        const std::vector<Component*> bolts = Bolts();
        const NXOpen::Point3d at = Origin(bolts[bolts.size() - 2]);
        EXPECT_NEAR(at.X, 20, 1e-9);
        EXPECT_NEAR(at.Y, 20, 1e-9);
        EXPECT_NEAR(at.Z, plateThickness, 1e-9);
    }
}

// A plate with four plain holes in a row at y = 20 and a pattern of four holes at y = 45: the
// original at x = 20 and its copies 20 apart along X.
class HolePatterns : public CylinderStrategy {
public:
    HolePatterns() {
        nxopen::test::Reset();
        MakePlate(100, 60, 10, 4, 1);
        NXOpen::Features::Feature* hole =
            nxtest::Cylinder(plate, 20, 45, -1, 10, 12, 2, nxtest::FirstBody(plate));
        NXOpen::Features::PatternFeatureBuilder* b = plate->Features()->CreatePatternFeatureBuilder(nullptr);
        b->PatternService()->SetPatternType(NXOpen::GeometricUtilities::PatternDefinition::PatternEnumLinear);
        b->FeatureList()->Add(hole);
        NXOpen::GeometricUtilities::RectangularPattern* r = b->PatternService()->RectangularDefinition();
        r->XSpacing()->NCopies()->SetRightHandSide("4");
        r->XSpacing()->PitchDistance()->SetRightHandSide("20");
        r->SetXDirection(plate->Directions()->CreateDirection(
            {0, 0, 0}, {1, 0, 0}, NXOpen::SmartObject::UpdateOptionWithinModeling));
        pattern = b->CommitFeature();
        b->Destroy();
        EXPECT_TRUE(pattern);
        bolt = MakeCatalogBolt();
        PlaceDocument(bolt);
        ClearCalls();
    }
    // The fixture's bolt with a head Ø14 × 5 above its connection point and the reference set
    // "MODEL" of its body, as catalog parts have it.
    std::string MakeCatalogBolt() {
        const std::string path = MakeBolt("catalog_bolt.prt");
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        for (NXOpen::BasePart* part : parts->ToArray()) {
            if (part->FullPath().str() != path) continue;
            auto* bolt = dynamic_cast<NXOpen::Part*>(part);
            nxtest::Cylinder(bolt, 0, 0, -5, 14, 5, 1, nxtest::FirstBody(bolt));
            NXOpen::ReferenceSet* model = part->CreateReferenceSet();
            model->SetName("MODEL");
            model->AddObjectsToReferenceSet({nxtest::FirstBody(dynamic_cast<NXOpen::Part*>(part))});
            part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse);
        }
        return path;
    }
    PointObjS Record(double x, double y) const {
        PointObjS p;
        p.tag = Circle(x, y, plateThickness);
        p.point = {x + 5, y, plateThickness};
        return p;
    }
    void Answer(const char* option) {
        cadlinktest::Invoke(dialog, "SetChoice", {mzComVariantC(mzComStringC(option))});
    }
    std::vector<NXOpen::Assemblies::ComponentPattern*> Patterns() const {
        return plate->ComponentAssembly()->ComponentPatterns();
    }
    NXOpen::Features::Feature* pattern = nullptr;
};

TEST_F(HolePatterns, PicksOnOnePatternBecomeOneRecordWhenTheUserFillsIt) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> picks;
        const char* answer;
        int result;
        size_t records;
        size_t questions;
    } cases[] = {
        {"three instances, Yes", {{20, 45}, {40, 45}, {60, 45}}, "Yes", 1, 1, 1},
        {"three instances and a plain hole, Yes", {{20, 45}, {20, 20}, {40, 45}, {60, 45}}, "Yes", 1, 2, 1},
        {"three instances, No", {{20, 45}, {40, 45}, {60, 45}}, "No", 0, 3, 1},
        {"three instances, Abort", {{20, 45}, {40, 45}, {60, 45}}, "Abort", -1, 3, 1},
        {"a plain hole and then an instance, No", {{20, 20}, {40, 45}}, "No", 0, 2, 1},
        {"plain holes only", {{20, 20}, {40, 20}}, "Yes", 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCalls();
        Answer(c.answer);
        std::vector<PointObjS> list;
        for (const auto& p : c.picks)
            list.push_back(Record(p[0], p[1]));
        const std::vector<PointObjS> picked = list;
        EXPECT_EQ(PlacementStrategies::checkForPatterns(&list), c.result);
        ASSERT_EQ(list.size(), c.records);
        EXPECT_EQ(CallsOf("DisplayChoiceDialog2").size(), c.questions);
        if (c.result != 1)
            for (size_t i = 0; i < list.size(); ++i)
                EXPECT_EQ(list[i].tag, picked[i].tag) << "the picks are kept";
        else
            EXPECT_EQ(list.front().tag, picked.front().tag) << "a pattern stands as its first pick";
    }
}

TEST_F(HolePatterns, ASurfacePlacementWhosePatternQuestionIsCancelledPlacesNothingAndReportsNothing) {
    // Points on the walls of three holes of the pattern; the user aborts the question.
    for (const cadlinktest::faceS& face : HoleFaces())
        if (std::fabs(face.point[1] - 45) < 1e-6 && face.point[0] < 70)
            Pick(4, face.tag, {face.point[0] + 5, 45, 5});
    Pick(3);
    Answer("Abort");
    ClearCalls();
    mzComStringC errors;
    EXPECT_EQ(manager->m_strategies[2]->Execute(PlacementFixture::Record(recordS{}), errors), 0u);
    EXPECT_EQ(CallsOf("DisplayChoiceDialog2").size(), 1u);
    EXPECT_TRUE(CallsOf("NotifyPlacementFinished").empty()) << "a cancel is no finish";
    EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), CallsOf("LockPlaceManagerDialog").size())
        << "every lock is undone";
    EXPECT_FALSE(plate->ComponentAssembly()->Positioner()->InAssemblyConstraints());
    Component* root = plate->ComponentAssembly()->RootComponent();
    EXPECT_TRUE(!root || root->GetChildren().empty());
}

TEST_F(HolePatterns, AFilledPatternPutsABoltIntoEveryHoleOfIt) {
    Answer("Yes");
    PickTops({{20, 45}, {40, 45}, {60, 45}});
    TviaCadXchg::creationWarningRecorderC warnings;
    EXPECT_EQ(Run(), 0u);
    for (const auto& w : warnings.warnings())
        EXPECT_NE(w.source, "Placement engine") << w.message;
    EXPECT_EQ(CallsOf("DisplayChoiceDialog2").size(), 1u);
    const std::vector<NXOpen::Assemblies::ComponentPattern*> patterns = Patterns();
    ASSERT_EQ(patterns.size(), 1u);
    Component* master = patterns[0]->Master();
    ASSERT_TRUE(master);
    EXPECT_NEAR(Origin(master).X, 20, 1e-9);
    char name[31] = {};
    ASSERT_EQ(UF_OBJ_ask_name(master->Tag(), name), 0);
    EXPECT_EQ(patterns[0]->Name().str(), name) << "named after the placed component";
    std::vector<double> xs;
    for (Component* member : patterns[0]->GetAllPatternMembers()) {
        const NXOpen::Point3d at = Origin(member);
        EXPECT_NEAR(at.Y, 45, 1e-9);
        EXPECT_NEAR(at.Z, plateThickness, 1e-9);
        EXPECT_NEAR(ZofZ(member), -1, 1e-9);
        xs.push_back(at.X);
    }
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 40, 1e-9);
    EXPECT_NEAR(xs[1], 60, 1e-9);
    EXPECT_NEAR(xs[2], 80, 1e-9);
    EXPECT_EQ(Bolts().size(), 4u) << "the placed bolt and its three copies";
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), wq5test::Lines{"NotifyPlacementFinished Success=1"});
}

// Filled from a pick on one of the copies, the bolt goes into that hole and the component
// pattern puts the others into the original and the remaining copies, none beside the plate.
TEST_F(HolePatterns, FillingFromACopyFillsTheSameHoles) {
    Answer("Yes");
    PickTops({{60, 45}});
    EXPECT_EQ(Run(), 0u);
    ASSERT_EQ(Patterns().size(), 1u);
    NXOpen::Assemblies::ComponentPattern* made = Patterns().back();
    ASSERT_TRUE(made->Master());
    EXPECT_NEAR(Origin(made->Master()).X, 60, 1e-9);
    std::vector<double> xs;
    for (Component* member : made->GetAllPatternMembers())
        xs.push_back(Origin(member).X);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 20, 1e-9);
    EXPECT_NEAR(xs[1], 40, 1e-9);
    EXPECT_NEAR(xs[2], 80, 1e-9);
}

TEST_F(HolePatterns, NoPlacesAtThePicksAndAbortPlacesNothing) {
    Answer("No");
    PickTops({{20, 45}, {40, 45}, {60, 45}});
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(Bolts().size(), 3u);
    EXPECT_TRUE(Patterns().empty());
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), wq5test::Lines{"NotifyPlacementFinished Success=1"});

    ClearCalls();
    Answer("Abort");
    PickTops({{20, 45}, {80, 45}});
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(Bolts().size(), 3u) << "nothing more";
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), wq5test::Lines{"NotifyPlacementFinished Success=0"});
    EXPECT_EQ(CallsOf("UnlockPlaceManagerDialog").size(), CallsOf("LockPlaceManagerDialog").size());
    EXPECT_FALSE(plate->ComponentAssembly()->Positioner()->InAssemblyConstraints());
}

// NX failing inside the pattern search keeps the picks as they are; failing to make the component
// pattern keeps the bolt placed at the pick. Both are warned about.
TEST_F(HolePatterns, NXFailuresLeaveThePicksAndTheBoltAsTheyAre) {
    Answer("Yes");
    std::vector<PointObjS> list{Record(20, 45), Record(40, 45)};
    const size_t allocations = nxopen::test::OutstandingAllocations();
    nxopen::test::FailCall("UF_MODL_ask_feat_type", 1, 2, 1, true, "feature type lost");
    TviaCadXchg::creationWarningRecorderC early;
    EXPECT_EQ(PlacementStrategies::checkForPatterns(&list), 0);
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), allocations) << "the feature lists are given back";
    ASSERT_EQ(early.warnings().size(), 1u);
    EXPECT_EQ(early.warnings()[0].message, "feature type lost");
    nxopen::test::ClearFailures();
    nxopen::test::FailCall("UF_MODL_ask_edge_feats", 1, 1, 1, true, "edge features lost");
    TviaCadXchg::creationWarningRecorderC warnings;
    EXPECT_EQ(PlacementStrategies::checkForPatterns(&list), 0);
    EXPECT_EQ(list.size(), 2u);
    nxopen::test::ClearFailures();

    nxopen::test::FailCall("ComponentPatternBuilder::Commit", 1, 1, 1, true, "no pattern today");
    PickTops({{20, 45}, {40, 45}});
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(Run(), 0u);
    nxopen::test::ClearFailures();
    nxopen::test::SetLogging(false);
    size_t destroyed = 0;
    for (const auto& call : nxopen::test::Log())
        destroyed += call.name == "ComponentPatternBuilder::Destroy";
    EXPECT_EQ(destroyed, 1u) << "the builder is taken down also when NX raises";
    EXPECT_EQ(Bolts().size(), 1u) << "one record for the pattern, its bolt kept";
    EXPECT_TRUE(Patterns().empty());
    std::vector<std::string> messages;
    for (const auto& w : warnings.warnings())
        if (w.source == "Placement engine" && w.level == 0) messages.push_back(w.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"edge features lost", "no pattern today"}));
    EXPECT_EQ(CallsOf("NotifyPlacementFinished"), wq5test::Lines{"NotifyPlacementFinished Success=1"});
}

// The picture: four bolts placed one by one in the plain holes and the hole pattern filled from
// one pick on its original, drawn as NX shows the plate.
TEST_F(HolePatterns, ThePlateWithItsBoltsAsAPicture) {
    Answer("Yes");
    PickTops({{20, 20}, {40, 20}, {60, 20}, {80, 20}, {20, 45}});
    EXPECT_EQ(Run(), 0u);
    ASSERT_EQ(Bolts().size(), 8u) << "four plain holes, the pattern's original and its three copies";
    for (Component* c : Bolts()) {
        EXPECT_NEAR(Origin(c).Z, plateThickness, 1e-9);
        EXPECT_NEAR(ZofZ(c), -1, 1e-9);
    }
    nxshot::Scene scene;
    nxshot::AddPart(scene, plate->Tag());
    const nxshot::Image image = nxshot::Render(scene, nxshot::Trimetric(), 640, 480);
    const std::string png = (core.root() / "cylinder_strategy_bolts.png").string();
    ASSERT_TRUE(nxshot::WritePng(image, png));
    if (const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR")) {
        cadlinktest::fs::create_directories(snapshots);
        cadlinktest::fs::copy_file(png, std::string(snapshots) + "/cadlink_cylinder_strategy_bolts.png",
                                   cadlinktest::fs::copy_options::overwrite_existing);
    }
}

} // namespace
