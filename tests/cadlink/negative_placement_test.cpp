// The two negative strategies on a plate with two holes: they insert nothing and cut the placed
// part's negative parts at picked circular edges (at the circle's centre, along the normal of the
// planar face the edge bounds) and at picked surface points, each location under an undo mark of
// its own; every way out unlocks the catalog's dialog and reports the run.
#include "TviaCadComm/TviaCadCommUI.h"
#include "TviaCadComm/TviaCadCommVBS.h"
#include "TviaCadXchg/base/TviaCadXchg.h"
#include "cadlink/myAppProxy.h"
#include "cadlink/negativePlacement.h"
#include "cadlink/nxplacementmanager.h"
#include "cadlink/placementStrategies.h"
#include "libs/TviaMetaApi/metaread/metaobject.h"
#include "libs/proxy/online/prxOnlineScriptingRoot.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "tests/cadlink/plugin_fixture.h"
#include "tests/platform/nxopen/fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Declared at global scope on purpose: inside the unnamed namespace it would have internal linkage
// and name a different function.
mzComVariantC NativeMatrixVariant(const double m[16]);

namespace {

using cadlinktest::Invoke;
using cadlinktest::fs::path;
using PlacementStrategies::cadPlacementC;
using TviaCadProxies::RIVU::OnlineScriptingRoot;
using wq5test::Lines;

// Writes one drilling in the metafile text form. It runs along -Z of the part's own frame, and
// std::to_string gives each number six decimals, so a depth of 4 becomes DEPTH{4.000000}.
std::string Drilling(double x, double y, double z, double depth, double diameter) {
    auto n = [](double v) { return std::to_string(v); };
    return "DRILLING{NAME{\"D\"} STARTPOINT{" + n(x) + " " + n(y) + " " + n(z) +
           "} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0} DEPTH{" + n(depth) + "} DIAMETER{" +
           n(diameter) + "}}";
}
std::string NegativePart(const std::string& name, const std::string& items) {
    return "PART{NAME{\"" + name + "\"} MTYP{NEG} ITEMS{" + items + "}}";
}
// The matrix is the identity, so a member's drilling keeps its coordinates in the assembly's
// frame.
std::string Member(const std::string& part) {
    return "MEMBER{MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} " + part + "}";
}

// The plug-in's manager with its strategies over the catalog's dialog (the script package's, which
// records every command), and a plate 60 x 60 x 10 with two holes of 8 through it at (15, 30) and
// (45, 30) as work and display part.
class NegativeStrategies : public cadlinktest::PluginTest {
public:
    // Lays down the installation, the script package and the texts before OpenDialog starts the
    // layers that work with them. The ASSERT macros return from the function they stand in, which
    // a constructor does not allow, so the checked steps live in OpenDialog.
    NegativeStrategies() {
        cadlinktest::fs::copy_file(WQ5_TEST_METATREE_MODULE,
                                   core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        cadlinktest::fs::create_directories(setupFolder / "scripts");
        cadlinktest::fs::copy(path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                              setupFolder / "scripts" / "package", cadlinktest::fs::copy_options::recursive);
        UseOnlineRoot();
        cadlink::installPlacement(nullptr);
        std::string texts;
        // The same wording goes under both languages, so the expected message does not depend on
        // which one is active. %1 takes the number of failures.
        for (const char* language : {"[de]", "[en]"})
            texts += std::string(language) + "\nMsg_placement_028 = %1 negative parts failed\n";
        cadlinktest::WriteFile(setupFolder / "cadlink.texts", texts);
        OpenDialog();
    }
    // Takes things down in reverse: the manager reference goes before the manager's Teardown, the
    // dialog is closed while the scripting root still exists, and the root reference goes before
    // the root's Teardown. The dialog is tested because a failed ASSERT in OpenDialog can leave it
    // empty, and the destructor runs even then.
    ~NegativeStrategies() override {
        manager = ProxyPtrT<nxPlacementManager>();
        nxPlacementManager::Teardown();
        if (dialog) Invoke(dialog, "Close", {});
        root = ProxyPtrT<TviaCadProxies::RIVU::ScriptingRoot>();
        OnlineScriptingRoot::Teardown();
    }
    void OpenDialog() {
        ASSERT_TRUE(TviaCadComm::TviaCadCommInit(1));
        ASSERT_TRUE(TviaCadComm::setUserApplication(
            mzComPtrT<mzIDispatch>::queryFrom(static_cast<mzIDispatch*>(proxy.get())),
            mzComStringC("cadlink"), TviaCadComm::versionText(1, 0, 0, 0)));
        // These are the two classes the tests use as the outermost node of a placed document.
        core.control()->addMetaObjectClass("PART");
        core.control()->addMetaObjectClass("ASSEMBLY");
        ASSERT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
        ASSERT_TRUE(TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.placemanager"),
                                               mzComStringC("placemanager")));
        root = OnlineScriptingRoot::InitInstance();
        ASSERT_TRUE(root);
        const ProxyPtrT<TviaCadProxies::cadDialogC> placeManager =
            root->GetDialogManager()->CreateDialog(mzComStringC("PlaceManager"));
        ASSERT_TRUE(placeManager);
        dialog = placeManager->getDispatch();
        Invoke(dialog, "Open", {mzComVariantC(mzComPtrT<mzIDispatch>(root.get()))});
        proxy->AfterSetUserApp();
        manager = nxPlacementManager::Instance();
        ASSERT_TRUE(manager);
        // The strategies are found by position, so the count is checked before indexes 4 and 5 are
        // used. The casts yield null if something of another type stands there, but they cannot
        // tell the edge strategy from the surface one: a change of order in the manager has to be
        // followed here.
        ASSERT_EQ(manager->m_strategies.count(), 6);
        onEdge = dynamic_cast<PlacementStrategies::selectingStrategyC*>(manager->m_strategies[4].get());
        onSurface = dynamic_cast<PlacementStrategies::selectingStrategyC*>(manager->m_strategies[5].get());
        ASSERT_TRUE(onEdge && onSurface);
        // The journal already holds what opening the dialog printed. DialogCalls starts reading at
        // this index, so those commands do not count towards a run.
        mark_ = core.journal("script print place-manager ").size();
    }

    void Plate(int units = NXOpen::BasePart::UnitsMillimeters) {
        plate = nxtest::NewPart("/w/plate.prt", units);
        nxtest::Block(plate, 0, 0, 0, 60, 60, 10);
        body = nxtest::FirstBody(plate);
        // Two columns and one row, starting at (15, 30) with a spacing of 30, give the second hole
        // at (45, 30).
        nxtest::Holes(plate, body, 2, 1, 15, 30, 30, 8, 10);
        NXOpen::Session::GetSession()->Parts()->SetWork(plate);
        NXOpen::Session::GetSession()->Parts()->SetDisplay(plate, false, false, nullptr);
        // Measured after the holes are made, so that volume - Volume() is only what a strategy
        // cut.
        volume = Volume();
    }
    double Volume() const { return plate->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume(); }
    // The plate's edge of the type (3001 line, 3002 circle) whose first point lies at the height
    // and nearest to (x, y).
    tag_t Edge(int type, double x, double y, double z) const {
        tag_t best = 0;
        double distance = 1e30;
        uf_list_p_t edges = nullptr;
        UF_MODL_ask_body_edges(body->Tag(), &edges);
        for (uf_list_p_t e = edges; e; e = e->next) {
            int t = 0, count = 0;
            double p1[3], p2[3];
            UF_MODL_ask_edge_type(e->eid, &t);
            UF_MODL_ask_edge_verts(e->eid, p1, p2, &count);
            // Height weighs a hundredfold. The lower rim of the same hole is 10 away and costs
            // 1000 more, which exceeds any distance across the plate, so height decides first.
            // Among the upper rims, the asked hole's first point is 4 from its centre and the
            // other hole's is at least 26 away.
            const double d = std::hypot(p1[0] - x, p1[1] - y) + std::abs(p1[2] - z) * 100;
            if (t == type && d < distance) {
                best = e->eid;
                distance = d;
            }
        }
        // The list belongs to the caller and has to be freed; the tags taken from it stay usable.
        UF_MODL_delete_list(&edges);
        return best;
    }
    tag_t TopFace() const {
        uf_list_p_t faces = nullptr;
        UF_MODL_ask_body_faces(body->Tag(), &faces);
        tag_t top = 0;
        for (uf_list_p_t f = faces; f; f = f->next) {
            int type = 0, sense = 0;
            double p[3], d[3], box[6], r, rd;
            UF_MODL_ask_face_data(f->eid, &type, p, d, box, &r, &rd, &sense);
            // Wants a normal pointing up and a box whose lowest z is at the top. Side faces have a
            // level normal, and the floor of a drilling 4 deep also points up but lies at z = 6.
            if (type == 22 && d[2] > 0.5 && box[2] > 9.9) top = f->eid;
        }
        UF_MODL_delete_list(&faces);
        return top;
    }

    // The dialog places the document.
    void Placed(const std::string& text) {
        // The dialog is handed a dispatch on the document's node, so the document is kept for the
        // fixture's life. Holding it through unique_ptr keeps its address fixed when the vector
        // grows.
        documents.push_back(std::make_unique<metaObjectC>(text.c_str(), 1, 0));
        ASSERT_TRUE(documents.back()->isValid()) << text;
        Invoke(dialog, "SetPlacedDocument",
               {mzComVariantC(mzComStringC("MetaDocument")),
                mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(documents.back()->getNode(), 0))});
    }
    // A record with the connection point's parameters: the names given, "" leaving one out.
    cadPlacementC Placement(const char* directionName = "Z", bool withPointName = true) {
        const mzIDispatchC placement = mzIDispatchC::create("vuredoru.placement");
        Invoke(placement, "SetType", {mzComVariantC(mzComStringC("VLT_CP_PLACE_PA"))});
        const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        Parameter(placement, "DirectionNegative", mzComVariantC(int32_t{1}));
        // Only the point name can be left out, through its flag. The direction name is added even
        // when it is empty.
        if (withPointName) Parameter(placement, "PointName", mzComVariantC(mzComStringC("pre,CP1")));
        Parameter(placement, "DirectionName", mzComVariantC(mzComStringC(directionName)));
        Parameter(placement, "ConnectionPointPositionInWorld", NativeMatrixVariant(identity));
        records.push_back(placement);
        return cadPlacementC(mzComPtrT<mzIDispatch>(placement.get()));
    }
    static void Parameter(const mzIDispatchC& placement, const char* name, const mzComVariantC& value) {
        const mzIDispatchC parameter = mzIDispatchC::create("vuredoru.placementparameter");
        Invoke(parameter, "SetName", {mzComVariantC(mzComStringC(name))});
        Invoke(parameter, "SetValue", {value});
        Invoke(placement, "AddParameter", {mzComVariantC(mzComPtrT<mzIDispatch>(parameter.get()))});
    }

    // What the dialog was told since the fixture was made: locks, unlocks and finishes.
    Lines DialogCalls() const {
        // Reads from mark_ on and drops all other printed commands. A test that calls for a second
        // run moves mark_ forward, so that the earlier run's calls are not counted again.
        Lines out;
        const Lines printed = core.journal("script print place-manager ");
        for (size_t i = mark_; i < printed.size(); ++i) {
            const std::string line = printed[i].substr(std::string("script print place-manager ").size());
            if (line.rfind("LockPlace", 0) == 0 || line.rfind("UnlockPlace", 0) == 0 ||
                line.rfind("NotifyPlacementFinished", 0) == 0)
                out.push_back(line);
        }
        return out;
    }
    // The texts of the information boxes shown.
    static Lines InfoBoxes() {
        Lines out;
        for (const auto& shown : nxopen::ui::S().shown)
            if (shown.kind == "messagebox") out.push_back(shown.text);
        return out;
    }
    // Runs one strategy and checks what has to hold after success and failure alike: no selection
    // left over and the manager unlocked. These are EXPECTs, so the result still reaches the
    // caller. Result 0 does not mean that something was cut; a run with nothing picked returns it
    // too.
    unsigned int Run(PlacementStrategies::selectingStrategyC* strategy, const cadPlacementC& placement,
                     std::string& errors) {
        mzComStringC text;
        const unsigned int result = strategy->Execute(placement, text);
        errors = text.toUtf8();
        EXPECT_TRUE(strategy->m_selectedObjects.empty()) << "the selection is cleared on every way out";
        EXPECT_FALSE(manager->isPlaceManagerLocked());
        return result;
    }

    ProxyPtrT<TviaCadProxies::RIVU::ScriptingRoot> root;
    mzIDispatchC dialog;
    mzComPtrT<myAppProxy> proxy{new myAppProxy};
    ProxyPtrT<nxPlacementManager> manager;
    // Both point into the manager's strategy list and own nothing, so they are valid only until
    // the manager's Teardown.
    PlacementStrategies::selectingStrategyC* onEdge = nullptr;
    PlacementStrategies::selectingStrategyC* onSurface = nullptr;
    std::vector<std::unique_ptr<metaObjectC>> documents;
    std::vector<mzIDispatchC> records;
    // The session owns the part and the body. After nxopen::test::Reset both pointers are stale
    // until Plate runs again.
    NXOpen::Part* plate = nullptr;
    NXOpen::Body* body = nullptr;
    double volume = 0;
    size_t mark_ = 0;
};

// The locks nest: the inner pair goes with the selection and is absent when there is no display
// part to select in. The finish is reported only after the last unlock.
const Lines kFinishedWith1 = {"LockPlaceManagerDialog", "LockPlaceManagerDialog", "UnlockPlaceManagerDialog",
                              "UnlockPlaceManagerDialog", "NotifyPlacementFinished Success=1"};
const Lines kFinishedWith0 = {"LockPlaceManagerDialog", "LockPlaceManagerDialog", "UnlockPlaceManagerDialog",
                              "UnlockPlaceManagerDialog", "NotifyPlacementFinished Success=0"};

TEST_F(NegativeStrategies, ACircularEdgeIsDrilledAtItsCentreAStraightEdgeOnlyShowsWhy) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 12)));
    const tag_t hole = Edge(3002, 45, 30, 10), straight = Edge(3001, 0, 0, 10);
    ASSERT_TRUE(hole && straight);
    nxopen::test::QueuePick(4, straight, {30, 0, 10});
    // The pick lies on the rim, at x = 45 + 4, while the cut must be centred at x = 45. Centred on
    // the pick, the drilling would overlap the hole less and remove more than the ring.
    nxopen::test::QueuePick(4, hole, {49, 30, 10});
    nxopen::test::QueuePick(3);
    std::string errors;
    EXPECT_EQ(Run(onEdge, Placement(), errors), 0u);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(InfoBoxes(),
              (Lines{TviaCadComm::translateResourceText(mzComStringC("Msg_placement_010")).toUtf8()}));
    // A drilling of 12 about the hole of 8 cuts the ring between them, 4 deep, when it is centred.
    EXPECT_NEAR(volume - Volume(), M_PI * (36 - 16) * 4, 1e-6);
    EXPECT_EQ(DialogCalls(), kFinishedWith1);
    EXPECT_EQ(UF_ASSEM_ask_work_part(), plate->Tag());
}

TEST_F(NegativeStrategies, ACutBesideTheHoleAndSomeMembersFailing) {
    Plate();
    // One member drills at the plate, one far outside it: the second made nothing.
    Placed("ASSEMBLY{NAME{\"A\"} " + Member(NegativePart("H", Drilling(30, 10, 10, 5, 6))) +
           Member(NegativePart("M", Drilling(900, 0, 0, 5, 6))) + "}");
    nxopen::test::QueuePick(4, Edge(3002, 15, 30, 10), {11, 30, 10});
    nxopen::test::QueuePick(3);
    std::string errors;
    // Members that fail do not make the run fail: it returns 0 and reports Success=1, and only the
    // error text tells of them. The line break in front of that text is not part of the message in
    // cadlink.texts.
    EXPECT_EQ(Run(onEdge, Placement(), errors), 0u);
    EXPECT_EQ(errors, "\n2 negative parts failed");
    EXPECT_NEAR(volume - Volume(), M_PI * 9 * 5, 1e-6);
    EXPECT_EQ(DialogCalls(), kFinishedWith1);
}

TEST_F(NegativeStrategies, SurfacePointsAreDrilledAlongTheFaceNormal) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
    NXOpen::Point* above = plate->Points()->CreatePoint({30, 50, 10});
    nxopen::test::QueuePick(4, TopFace(), {30, 10, 10});
    // For a picked point object the location comes from the point itself, (30, 50, 10), not from
    // the pick position. A drilling at (0, 0, 0) would hang over the plate's corner and the
    // removed volume would not match.
    nxopen::test::QueuePick(4, above->Tag(), {0, 0, 0});
    nxopen::test::QueuePick(3);
    std::string errors;
    EXPECT_EQ(Run(onSurface, Placement(), errors), 0u);
    EXPECT_EQ(errors, "");
    EXPECT_NEAR(volume - Volume(), 2 * M_PI * 4 * 4, 1e-6) << "two drillings of 4, 4 deep";
    EXPECT_EQ(DialogCalls(), kFinishedWith1);
    EXPECT_EQ(UF_ASSEM_ask_work_part(), plate->Tag());
}

// Every error end: the text for the user, the dialog unlocked and told that nothing finished,
// result 1, what earlier locations cut kept.
TEST_F(NegativeStrategies, ErrorEndsUnlockAndReportNothingFinished) {
    struct Case {
        const char* name;
        bool pointName;
        bool emptySpace;
        const char* failure; // a call of the host that fails at the second location
        std::string errors;
        double removed;
    } cases[] = {
        {"no connection-point data", false, false, nullptr, "", 0},
        {"a point in empty space", true, true, nullptr,
         TviaCadComm::translateResourceText(mzComStringC("Msg_placement_026")).toUtf8(), 16 * M_PI * 4},
        {"nothing cut at the second of three", true, false, "Builder::CommitFeature",
         TviaCadComm::translateResourceText(mzComStringC("Msg_placement_027")).toUtf8(), 16 * M_PI * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host starts afresh for each case, so the plate is rebuilt and the document placed
        // again. The journal is not cleared with it, hence the new mark_.
        nxopen::test::Reset();
        mark_ = core.journal("script print place-manager ").size();
        Plate();
        Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
        const tag_t top = TopFace();
        nxopen::test::QueuePick(4, top, {30, 10, 10});
        if (c.emptySpace)
            nxopen::test::QueuePick(4, plate->Points()->CreatePoint({500, 500, 500})->Tag(), {0, 0, 0});
        else
            nxopen::test::QueuePick(4, top, {30, 50, 10});
        // A third pick waits in the queue although the two cases that fail at a location stop at
        // the second. If the run went on, this spot would be cut as well.
        nxopen::test::QueuePick(4, top, {5, 5, 10});
        nxopen::test::QueuePick(3);
        if (c.failure) nxopen::test::FailCall(c.failure, 1, 2, -1, true);
        std::string errors;
        EXPECT_EQ(Run(onSurface, Placement("Z", c.pointName), errors), 1u);
        // Cleared straight after the run, so that the prepared failure cannot reach the measuring
        // below or the next case's Plate.
        nxopen::test::ClearFailures();
        EXPECT_EQ(errors, c.errors);
        EXPECT_NEAR(volume - Volume(), c.removed, 1e-6) << "the first location's cut stays";
        EXPECT_EQ(DialogCalls(), kFinishedWith0);
    }
}

TEST_F(NegativeStrategies, NothingPickedOrNoDisplayPart) {
    Plate();
    Placed(NegativePart("N", Drilling(0, 0, 0, 4, 4)));
    // The only queued answer carries no object, so picking ends at once. That is no error: the
    // result is 0 and the plate keeps its volume, but the dialog still hears Success=0.
    nxopen::test::QueuePick(2);
    std::string errors;
    EXPECT_EQ(Run(onEdge, Placement(), errors), 0u);
    EXPECT_EQ(DialogCalls(), kFinishedWith0);
    EXPECT_NEAR(volume - Volume(), 0, 1e-9);

    // Reset takes the plate away and no new one is made, which leaves the strategy without a
    // display part. The volume is not measured here, since plate and body are stale.
    nxopen::test::Reset();
    mark_ = core.journal("script print place-manager ").size();
    EXPECT_EQ(Run(onSurface, Placement(), errors), 0u);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(DialogCalls(), (Lines{"LockPlaceManagerDialog", "UnlockPlaceManagerDialog",
                                    "NotifyPlacementFinished Success=0"}))
        << "no selection without a display part";
}

// Needs no fixture, as the function works on its arguments alone. With the flip, names that begin
// with x, y or z in either case turn (0, 0, 1) into (0, 0, -1), so "x2" counts as an axis. "R" and
// the empty name leave the direction as it is, and without the flip "Z" does too.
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
