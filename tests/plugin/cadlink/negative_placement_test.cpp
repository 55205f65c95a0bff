// The two negative strategies on a plate with two holes: they insert nothing and cut the placed
// part's negative parts at picked circular edges (at the circle's centre, along the normal of the
// planar face the edge bounds) and at picked surface points, each location under an undo mark of
// its own; every way out unlocks the catalog's dialog and reports the run.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/cadlink/negativePlacement.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementStrategies.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/placement_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using cadlinktest::Invoke;
using PlacementStrategies::cadPlacementC;
using wq5test::Lines;

std::string Drilling(double x, double y, double z, double depth, double diameter) {
    auto n = [](double v) { return std::to_string(v); };
    return "DRILLING{NAME{\"D\"} STARTPOINT{" + n(x) + " " + n(y) + " " + n(z) +
           "} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0} DEPTH{" + n(depth) + "} DIAMETER{" +
           n(diameter) + "}}";
}
std::string NegativePart(const std::string& name, const std::string& items) {
    return "PART{NAME{\"" + name + "\"} MTYP{NEG} ITEMS{" + items + "}}";
}
std::string Member(const std::string& part) {
    return "MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} " + part + "}";
}

// The manager and its strategies beside the catalog's dialog, and a plate 100 x 60 x 10 with four
// holes of 10 through it at (20, 20), (40, 20), (20, 40) and (40, 40) as work and display part.
class NegativeStrategies : public cadlinktest::PlacementFixture {
public:
    NegativeStrategies() {
        core.control()->addMetaObjectClass("ASSEMBLY");
        onEdge = dynamic_cast<PlacementStrategies::selectingStrategyC*>(manager->m_strategies[4].get());
        onSurface = dynamic_cast<PlacementStrategies::selectingStrategyC*>(manager->m_strategies[5].get());
        EXPECT_TRUE(onEdge && onSurface);
    }
    void Plate() {
        MakePlate();
        body = nxtest::FirstBody(plate);
        volume = Volume();
    }
    double Volume() const { return plate->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume(); }
    // The edge of the type (3001 line, 3002 circle) of the body (the plate's when none) whose first
    // point lies at the height and nearest to (x, y).
    tag_t Edge(int type, double x, double y, double z, NXOpen::Body* of = nullptr) const {
        tag_t best = 0;
        double distance = 1e30;
        uf_list_p_t edges = nullptr;
        UF_MODL_ask_body_edges((of ? of : body)->Tag(), &edges);
        for (uf_list_p_t e = edges; e; e = e->next) {
            int t = 0, count = 0;
            double p1[3], p2[3];
            UF_MODL_ask_edge_type(e->eid, &t);
            UF_MODL_ask_edge_verts(e->eid, p1, p2, &count);
            const double d = std::hypot(p1[0] - x, p1[1] - y) + std::abs(p1[2] - z) * 100;
            if (t == type && d < distance) {
                best = e->eid;
                distance = d;
            }
        }
        UF_MODL_delete_list(&edges);
        return best;
    }
    // The dialog places the document of the text.
    void Placed(const std::string& text) {
        documents.push_back(std::make_unique<metaObjectC>(text.c_str(), 1, 0));
        ASSERT_TRUE(documents.back()->isValid()) << text;
        Invoke(dialog, "SetPlacedDocument",
               {mzComVariantC(mzComStringC("MetaDocument")),
                mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(documents.back()->getNode(), 0))});
    }
    // The connection point's direction as the face normal: not flipped.
    static cadPlacementC Placement(bool withPointName = true) {
        recordS r;
        r.directionNegative = mzComVariantC(int32_t{1});
        if (!withPointName) r.pointName.reset();
        return Record(r);
    }
    // What the dialog was told since the last ClearCalls: locks, unlocks and finishes.
    Lines DialogCalls() const {
        Lines out;
        for (const std::string& line : Calls())
            if (line.rfind("LockPlace", 0) == 0 || line.rfind("UnlockPlace", 0) == 0 ||
                line.rfind("NotifyPlacementFinished", 0) == 0)
                out.push_back(line);
        return out;
    }
    // The texts of the information boxes shown.
    static Lines InfoBoxes() {
        Lines out;
        for (const auto& shown : nxopen::ui::S().shown)
            if (shown.kind == "messagebox") out.push_back(shown.text);
        return out;
    }
    unsigned int Run(PlacementStrategies::selectingStrategyC* strategy, const cadPlacementC& placement,
                     std::string& errors) {
        mzComStringC text;
        const unsigned int result = strategy->Execute(placement, text);
        errors = text.toUtf8();
        EXPECT_TRUE(strategy->m_selectedObjects.empty()) << "the selection is cleared on every way out";
        EXPECT_FALSE(manager->isPlaceManagerLocked());
        return result;
    }

    PlacementStrategies::selectingStrategyC* onEdge = nullptr;
    PlacementStrategies::selectingStrategyC* onSurface = nullptr;
    NXOpen::Body* body = nullptr;
    double volume = 0;
};

// The run's lock and the selection loop's, both given back, then the finish.
const Lines kFinishedWith1 = {"LockPlaceManagerDialog", "LockPlaceManagerDialog", "UnlockPlaceManagerDialog",
                              "UnlockPlaceManagerDialog", "NotifyPlacementFinished Success=1"};
const Lines kFinishedWith0 = {"LockPlaceManagerDialog", "LockPlaceManagerDialog", "UnlockPlaceManagerDialog",
                              "UnlockPlaceManagerDialog", "NotifyPlacementFinished Success=0"};

TEST_F(NegativeStrategies, ACircularEdgeIsDrilledAtItsCentreAStraightEdgeOnlyShowsWhy) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 14)));
    const tag_t hole = Edge(3002, 45, 40, 10), straight = Edge(3001, 0, 0, 10);
    ASSERT_TRUE(hole && straight);
    Pick(4, straight, {50, 0, 10});
    Pick(4, hole, {45, 40, 10});
    Pick(3);
    std::string errors;
    EXPECT_EQ(Run(onEdge, Placement(), errors), 0u);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(InfoBoxes(), (Lines{Tr("Msg_placement_010").toUtf8()}));
    // A drilling of 14 about the hole of 10 cuts the ring between them, 4 deep, only when centred.
    EXPECT_NEAR(volume - Volume(), M_PI * (49 - 25) * 4, 1e-6);
    EXPECT_EQ(DialogCalls(), kFinishedWith1);
    EXPECT_EQ(UF_ASSEM_ask_work_part(), plate->Tag());
}

TEST_F(NegativeStrategies, OnlyStraightEdgesOrAFacePickedStillFinishAsPlaced) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 14)));
    Pick(4, Edge(3001, 0, 0, 10), {50, 0, 10});
    Pick(4, TopFace(), {70, 30, 10}); // no edge: NX lists no faces of it
    Pick(3);
    std::string errors;
    EXPECT_EQ(Run(onEdge, Placement(), errors), 0u);
    EXPECT_EQ(InfoBoxes(), (Lines{Tr("Msg_placement_010").toUtf8(), Tr("Msg_placement_011").toUtf8()}));
    EXPECT_NEAR(volume - Volume(), 0, 1e-9);
    // A normal end with picks: each skip was explained by its box, the run itself did not fail.
    EXPECT_EQ(DialogCalls(), kFinishedWith1);
}

TEST_F(NegativeStrategies, SomeMembersFailingAreNamedAndTheRunGoesOn) {
    Plate();
    // One member drills into the plate, one far outside it: the second made nothing.
    Placed("ASSEMBLY{NAME{\"A\"} " + Member(NegativePart("H", Drilling(70, 30, 10, 5, 6))) +
           Member(NegativePart("M", Drilling(900, 0, 0, 5, 6))) + "}");
    Pick(4, Edge(3002, 25, 20, 10), {25, 20, 10});
    Pick(3);
    std::string errors;
    EXPECT_EQ(Run(onEdge, Placement(), errors), 0u);
    EXPECT_EQ(errors, "\n" + Tr("Msg_placement_028").arg(int32_t{2}).toUtf8());
    EXPECT_NEAR(volume - Volume(), M_PI * 9 * 5, 1e-6);
    EXPECT_EQ(DialogCalls(), kFinishedWith1);
}

TEST_F(NegativeStrategies, SurfacePointsAreDrilledAlongTheFaceNormal) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
    NXOpen::Point* onTop = plate->Points()->CreatePoint({70, 50, 10});
    Pick(4, TopFace(), {70, 30, 10});
    Pick(4, onTop->Tag());
    Pick(3);
    std::string errors;
    EXPECT_EQ(Run(onSurface, Placement(), errors), 0u);
    EXPECT_EQ(errors, "");
    EXPECT_NEAR(volume - Volume(), 2 * M_PI * 4 * 4, 1e-6) << "two drillings of 4, 4 deep";
    EXPECT_EQ(DialogCalls(), kFinishedWith1);
    EXPECT_EQ(UF_ASSEM_ask_work_part(), plate->Tag());
}

TEST_F(NegativeStrategies, AFaceOfAComponentIsCutWhileTheAssemblyStaysTheWorkPart) {
    Plate();
    const tag_t top = TopFace();
    NXOpen::Part* assembly = nxtest::NewPart((core.root() / "asm.prt").string());
    MakeWorkAndDisplay(assembly);
    NXOpen::Assemblies::Component* component =
        assembly->ComponentAssembly()->AddComponent(plate, "", "PLATE", {0, 100, 0}, {}, -1, nullptr);
    const tag_t topInAssembly =
        component->FindOccurrence(dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(top)))->Tag();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
    Pick(4, topInAssembly, {70, 130, 10});
    Pick(3);
    std::string errors;
    EXPECT_EQ(Run(onSurface, Placement(), errors), 0u);
    EXPECT_EQ(errors, "");
    EXPECT_NEAR(volume - Volume(), M_PI * 4 * 4, 1e-6) << "the plate's own body was drilled";
    EXPECT_EQ(UF_ASSEM_ask_work_part(), assembly->Tag());
    EXPECT_EQ(DialogCalls(), kFinishedWith1);
}

// Every error end: the text for the user, the dialog unlocked and told that nothing finished,
// result 1, what earlier locations cut kept, later ones not handled.
TEST_F(NegativeStrategies, ErrorEndsUnlockAndReportNothingFinished) {
    struct Case {
        const char* name;
        bool pointName;
        bool emptySpace;
        const char* failure; // a call of the host that fails from the second location on
        std::string errors;
        double removed;
    } cases[] = {
        {"no connection-point data", false, false, nullptr, "", 0},
        {"a point in empty space", true, true, nullptr, Tr("Msg_placement_026").toUtf8(), 16 * M_PI},
        {"nothing cut at the second of three", true, false, "Builder::CommitFeature",
         Tr("Msg_placement_027").toUtf8(), 16 * M_PI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nxopen::test::Reset();
        ClearCalls();
        Plate();
        Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
        const tag_t top = TopFace();
        Pick(4, top, {70, 30, 10});
        if (c.emptySpace)
            Pick(4, plate->Points()->CreatePoint({500, 500, 500})->Tag());
        else
            Pick(4, top, {70, 50, 10});
        Pick(4, top, {90, 10, 10});
        Pick(3);
        if (c.failure) nxopen::test::FailCall(c.failure, 1, 2, -1, true);
        std::string errors;
        EXPECT_EQ(Run(onSurface, Placement(c.pointName), errors), 1u);
        nxopen::test::ClearFailures();
        EXPECT_EQ(errors, c.errors);
        EXPECT_NEAR(volume - Volume(), c.removed, 1e-6) << "the first location's cut stays";
        EXPECT_EQ(DialogCalls(), kFinishedWith0);
    }
}

TEST_F(NegativeStrategies, APickedObjectGoneBeforeItsTurnEndsTheRun) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
    const tag_t point = plate->Points()->CreatePoint({70, 50, 10})->Tag();
    Pick(4, point);
    // The user deletes the point while the dialog is still open, then presses OK.
    nxopen::ui::SelectionAnswer ok;
    ok.response = 3;
    ok.during = [point] { UF_OBJ_delete_object(point); };
    nxopen::ui::S().selections.push_back(ok);
    std::string errors;
    EXPECT_EQ(Run(onSurface, Placement(), errors), 1u);
    EXPECT_EQ(errors, Tr("Msg_placement_012").toUtf8());
    EXPECT_NEAR(volume - Volume(), 0, 1e-9);
    EXPECT_EQ(DialogCalls(), kFinishedWith0);
}

TEST_F(NegativeStrategies, ANonFiniteOffsetEndsTheRunBeforeAnythingIsCut) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
    Pick(4, TopFace(), {70, 30, 10});
    Pick(3);
    recordS r;
    r.directionNegative = mzComVariantC(int32_t{1});
    r.position = std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, NAN, 1};
    r.path = {0, 0}; // the offset is asked only below the placed part's top level
    TviaCadXchg::creationWarningRecorderC warnings;
    std::string errors;
    EXPECT_EQ(Run(onSurface, Record(r), errors), 1u);
    EXPECT_EQ(errors, Tr("Msg_placement_027").toUtf8());
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].message.rfind("Invalid placement offset: ", 0), 0u)
        << warnings.warnings()[0].message;
    EXPECT_NEAR(volume - Volume(), 0, 1e-9);
    EXPECT_EQ(DialogCalls(), kFinishedWith0);
}

TEST_F(NegativeStrategies, NothingPickedOrNoDisplayPart) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
    Pick(2);
    std::string errors;
    EXPECT_EQ(Run(onEdge, Placement(), errors), 0u);
    EXPECT_EQ(DialogCalls(), kFinishedWith0);
    EXPECT_NEAR(volume - Volume(), 0, 1e-9);

    nxopen::test::Reset();
    ClearCalls();
    EXPECT_EQ(Run(onSurface, Placement(), errors), 0u);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(DialogCalls(), (Lines{"LockPlaceManagerDialog", "UnlockPlaceManagerDialog",
                                    "NotifyPlacementFinished Success=0"}))
        << "no selection without a display part";
}

// The catalog's connection offset moves the cut only when the connection point lies below the
// placed part's top level: the negative part reaches 2 above its origin, the connection point lies
// at 5, so the cut goes 3 (in the work part's units) further along the drilling than the pick. A
// boss of that height stands on the plate as a body of its own, a cap floats the same distance
// above the boss: picked on the boss, the cut lands on the boss without the offset, on the plate's
// top face with it, and on the cap's bottom face when the connection direction is reversed (the
// drilling then points out of the picked face). A drilling starts only on a planar face, so a cut
// moved off every face makes nothing.
TEST_F(NegativeStrategies, TheCatalogOffsetMovesTheCutBelowTheTopLevelOnly) {
    constexpr int mm = NXOpen::BasePart::UnitsMillimeters, inch = NXOpen::BasePart::UnitsInches;
    struct Case {
        const char* name;
        bool onEdge;
        int units;
        int entries;
        int directionNegative;
        bool onBoss; // else on the plate's top face beside the boss
        unsigned int result;
        std::array<double, 3> removed; // plate, boss, cap: lengths of the drilling's cross-section
    } cases[] = {
        {"face, one entry: at the pick", false, mm, 1, 1, true, 0, {0, 3, 0}},
        {"face, no path", false, mm, 0, 1, true, 0, {0, 3, 0}},
        {"face, two entries: 3 deeper", false, mm, 2, 1, true, 0, {6, 0, 0}},
        {"edge, one entry: at the centre", true, mm, 1, 1, true, 0, {0, 3, 0}},
        {"edge, two entries: 3 deeper", true, mm, 2, 1, true, 0, {6, 0, 0}},
        {"reversed, two entries: 3 further out", false, mm, 2, 0, true, 0, {0, 0, 6}},
        {"inch part, one entry", false, inch, 1, 1, true, 0, {0, 3 / 25.4, 0}},
        {"inch part, two entries: 3 mm deeper", false, inch, 2, 1, true, 0, {6, 0, 0}},
        {"inch edge, two entries", true, inch, 2, 1, true, 0, {6, 0, 0}},
        {"moved into the plate: nothing cut", false, mm, 2, 1, false, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nxopen::test::Reset();
        ClearCalls();
        MakePlate(100, 60, 10, 2, 2, 10, c.units);
        body = nxtest::FirstBody(plate);
        const double height = c.units == inch ? 3 / 25.4 : 3;
        NXOpen::Body* boss = nxtest::Cylinder(plate, 70, 30, 10, 20, height)->GetBodies().at(0);
        NXOpen::Body* cap = nxtest::Cylinder(plate, 70, 30, 10 + 2 * height, 20, 10)->GetBodies().at(0);
        const std::array<NXOpen::Body*, 3> bodies = {body, boss, cap};
        const auto volumeOf = [&](size_t i) {
            return plate->MeasureManager()->NewMassProperties({}, 0.99, {bodies[i]})->Volume();
        };
        std::array<double, 3> before{};
        for (size_t i = 0; i < 3; ++i)
            before[i] = volumeOf(i);
        Placed("PART{NAME{\"N\"} MTYP{NEG} BBOX3D{POINTS3D{POINT3D{0.0 0.0 -4.0} POINT3D{0.0 0.0 2.0}}} "
               "ITEMS{" +
               Drilling(0, 0, 2, 6, 4) + "}}");
        if (c.onEdge) {
            Pick(4, Edge(3002, 80, 30, 10 + height, boss), {80, 30, 10 + height});
        } else if (c.onBoss) {
            tag_t top = 0;
            uf_list_p_t faces = nullptr;
            UF_MODL_ask_body_faces(boss->Tag(), &faces);
            for (uf_list_p_t f = faces; f; f = f->next) {
                int type = 0, sense = 0;
                double point[3], normal[3], box[6], radius = 0, minor = 0;
                UF_MODL_ask_face_data(f->eid, &type, point, normal, box, &radius, &minor, &sense);
                if (type == 22 && normal[2] > 0.5) top = f->eid;
            }
            UF_MODL_delete_list(&faces);
            Pick(4, top, {70, 30, 10 + height});
        } else {
            Pick(4, TopFace(), {90, 50, 10});
        }
        Pick(3);
        recordS r;
        r.directionNegative = mzComVariantC(int32_t{c.directionNegative});
        r.position = std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
        r.path = std::vector<int>(static_cast<size_t>(c.entries), 0);
        r.more = {{"UnitBase", mzComVariantC(1.0)}};
        // The catalog's answer: 3 against the direction unless it is reversed, in work part units.
        double offset = 0;
        ASSERT_EQ(
            manager->CalculatePartConnectionPlacementOffset(Record(r), c.units == inch ? 25.4 : 1, offset),
            0u);
        EXPECT_NEAR(offset, (c.directionNegative ? -3 : 3) / (c.units == inch ? 25.4 : 1), 1e-12);
        const size_t logFrom = core.log().size();
        std::string errors;
        EXPECT_EQ(Run(c.onEdge ? onEdge : onSurface, Record(r), errors), c.result);
        EXPECT_EQ(errors, c.result == 0 ? "" : Tr("Msg_placement_027").toUtf8());
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(before[i] - volumeOf(i), 4 * M_PI * c.removed[i], 1e-6) << "body " << i;
        size_t asked = 0;
        const auto& log = core.log();
        for (size_t i = logFrom; i < log.size(); ++i)
            asked += log[i].message.rfind("Enter Call CalculatePartConnectionPlacementOffset", 0) == 0;
        EXPECT_EQ(asked, c.entries > 1 ? 1u : 0u) << "the catalog is asked below the top level only";
        EXPECT_EQ(DialogCalls(), c.result == 0 ? kFinishedWith1 : kFinishedWith0);
    }
}

TEST(NegativeCutDirection, TheFlipAppliesOnlyToAnAxisName) {
    struct Case {
        bool flip;
        const char* name;
        double z;
    } cases[] = {{true, "Z", -1}, {true, "y", -1}, {true, "x2", -1}, {true, "R", 1},
                 {true, "", 1},   {false, "Z", 1}, {false, "W", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vectorC3d<double> d =
            PlacementStrategies::negativeCutDirection({0, 0, 1}, c.flip, mzComStringC(c.name));
        EXPECT_EQ(d.z, c.z);
    }
}

} // namespace
