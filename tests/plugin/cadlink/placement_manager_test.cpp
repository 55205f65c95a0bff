// The plug-in's placement manager and its six strategies against the catalog's place-manager
// dialog (the script package's stand-in, which records every command with its named arguments):
// start-up configures the dialog and registers the strategies once, shut-down during a placement
// ends it, and the strategies answer the dialog's questions as their descriptors say.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/ui/state.h"
#include "plugin/TviaCadComm/TviaCadCommUI.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/nxplacementmanager.h"
#include "plugin/cadlink/placementStrategies.h"
#include "plugin/cadlink/placemententry.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/placement_fixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using cadlinktest::Invoke;
using cadlinktest::fs::path;
using PlacementStrategies::cadPlacementC;
using TviaCadProxies::RIVU::OnlineScriptingRoot;
using wq5test::Lines;

// Brings an interface pointer down to its object's mzIUnknown so that two pointers can be compared
// as objects. Pointers to different interfaces of one object may differ in address, so comparing
// them directly could fail for the same object. The temporary holder ends with the return, so the
// result serves for comparison only and must not be kept.
mzIUnknown* Identity(mzIUnknown* object) {
    return mzComPtrT<mzIUnknown>::queryFrom(object).get();
}

using PlacementManagerTest = cadlinktest::PlaceDialogTest;

// Listed in the order of the manager's m_strategies, which the later tests address by index: 0 is
// Manual, 1 and 4 are both OnEdge, 2 and 5 are both OnSurface. A name alone therefore does not
// identify a strategy, and the shut-down test expects the same order again.
const Lines kRegistrations = {
    "RegisterPlacementStrategy Strategy=Manual",    "RegisterPlacementStrategy Strategy=OnEdge",
    "RegisterPlacementStrategy Strategy=OnSurface", "RegisterPlacementStrategy Strategy=OnTouchSurface",
    "RegisterPlacementStrategy Strategy=OnEdge",    "RegisterPlacementStrategy Strategy=OnSurface"};

TEST_F(PlacementManagerTest, StartUpConfiguresTheDialogOnceAndRegistersTheSixStrategiesInOrder) {
    EXPECT_FALSE(nxPlacementManager::Instance()) << "no manager before start-up";
    // The dialog has to be open before AfterSetUserApp runs, because that call creates the
    // manager, which then configures and registers with the dialog.
    OpenDialog();
    proxy->AfterSetUserApp();
    const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
    ASSERT_TRUE(manager);
    // This second InitInstance comes before the recorded calls are read, so the single
    // configuration line and the six registrations below also prove that it repeats neither.
    EXPECT_EQ(nxPlacementManager::InitInstance().get(), manager.get()) << "a second call answers the same";
    EXPECT_EQ(CallsOf("ConfigurePlaceManagerDialog"),
              (Lines{"ConfigurePlaceManagerDialog AllowAutoRepeat=1 NegativePartsHandlingMode=1 "
                     "DisplayPreviewImages=0 Callback=object"}));
    mzComPtrT<mzIUnknown> callback;
    ASSERT_EQ(Invoke(dialog, "GetCallback", {}).getObject(callback), 0u);
    // The callback comes back as mzIUnknown while the manager is held by its class, so both sides
    // go through Identity.
    EXPECT_EQ(Identity(callback.get()), Identity(static_cast<mzIDispatch*>(manager.get())))
        << "the dialog calls back into the manager";
    EXPECT_EQ(CallsOf("RegisterPlacementStrategy"), kRegistrations);
    EXPECT_EQ(manager->m_strategies.count(), 6);
    EXPECT_FALSE(manager->m_createFlexibleAssemblies);

    // Scripts reach the same object as "iface.placement".
    mzComPtrT<mzIDispatch> object;
    ASSERT_EQ(proxy->getObject(mzComStringC("iface.placement"), object), 0u);
    EXPECT_EQ(object.get(), static_cast<mzIDispatch*>(manager.get()));

    // The dialog's closing call answers true and keeps everything registered.
    manager->m_placedPartName = mzComStringC("/w/p/x.prt");
    mzComVariantC answer;
    // Invoked by name, the way the dialog reaches its callback. The part name set just before is a
    // marker: finding it unchanged afterwards shows that closing the dialog does not reset the
    // manager's state.
    ASSERT_EQ(mzIDispatchC(object).invokeByName(mzComStringC("OnDialogClosed"), kInvokeMethod,
                                                mzComVariantArrayC(), answer),
              0u);
    EXPECT_EQ(answer.asString().toUtf8(), "1");
    EXPECT_EQ(Invoke(dialog, "CountStrategies", {}).asString().toUtf8(), "6");
    EXPECT_EQ(manager->m_placedPartName.toUtf8(), "/w/p/x.prt");
}

// Runs the whole life of the plug-in instead of calling the manager directly: start, an open
// placement, the clean-up entry, then a second teardown. The full list of calls is compared, so an
// extra, missing or reordered dialog call fails the test.
TEST_F(PlacementManagerTest, ShutDownDuringAPlacementEndsItAndTheLaterTeardownCallsNothing) {
    // The started plug-in: its start-up made the root from the catalog's package in the
    // installation, the catalog opened its dialog on it, and the strategies were registered there.
    Start();
    ASSERT_TRUE(cadlink::started()) << nxopen::test::Listing();
    ASSERT_TRUE(nxPlacementManager::Instance()) << "the plug-in entry reached the manager";
    AttachStartedDialog();
    EXPECT_EQ(CallsOf("RegisterPlacementStrategy").size(), 6u);
    // This reference keeps the manager alive after Instance() has let it go; without it the
    // strategy count and connection state could not be read after the shut-down.
    const ProxyPtrT<nxPlacementManager> held = nxPlacementManager::Instance();
    // A locked NX interface and an open dialog make up the placement in progress. The record is
    // cleared afterwards so that it holds nothing but what the shut-down causes.
    nxopen::ui::S().locked = true;
    Invoke(dialog, "SetOpen", {mzComVariantC(int32_t{1})});
    ClearCalls();

    ufusr_cleanup();
    // The state is asked first, and closing the dialog calls back into the manager, which still
    // answers 1. The callback thus arrives before the strategies are unregistered and the
    // configuration is reset. Altogether 3 + 6 + 2 = 11 lines are expected.
    Lines expected = {"GetPlaceManagerState", "ClosePlaceManagerDialog", "callback OnDialogClosed -> 1"};
    // Dropping the 8 letters of "Register" and putting "Unregister" in front turns
    // "RegisterPlacementStrategy Strategy=Manual" into "UnregisterPlacementStrategy
    // Strategy=Manual". The strategies are expected to leave in the order they were registered,
    // not in reverse.
    for (const std::string& line : kRegistrations)
        expected.push_back("Unregister" + line.substr(8));
    // The reset's empty Callback reaches the script as no value.
    expected.insert(expected.end(),
                    {"GetCountPlacementStrategies",
                     "ConfigurePlaceManagerDialog AllowAutoRepeat=0 NegativePartsHandlingMode=0"});
    EXPECT_EQ(Calls(), expected) << "one end, six unregistrations, one reset and nothing after";
    EXPECT_FALSE(nxPlacementManager::Instance()) << "the shut-down's Teardown let it go";
    EXPECT_EQ(held->m_strategies.count(), 6) << "the strategies stay until the manager goes";
    EXPECT_FALSE(held->isConnected());

    // Both ways of ending are tried again on a manager that is already disconnected. Deinitialize
    // must still answer 0, and Teardown must cope with there being no instance.
    ClearCalls();
    EXPECT_EQ(held->Deinitialize(), 0u);
    nxPlacementManager::Teardown();
    EXPECT_TRUE(Calls().empty());
}

// Covers three states that must stay silent towards the dialog: a manager whose set-up failed, no
// manager at all, and a manager made without InitInstance.
TEST_F(PlacementManagerTest, TeardownWithoutAManagerAndAManagerWithoutItsEnvironment) {
    // Before the framework runs its environment check fails: a manager, but nothing configured.
    {
        // The inner block ends this local reference before Teardown is called. InitInstance hands
        // out and keeps the manager even though its initialization failed, so callers have to
        // check isConnected rather than the pointer.
        const ProxyPtrT<nxPlacementManager> unconfigured = nxPlacementManager::InitInstance();
        ASSERT_TRUE(unconfigured);
        EXPECT_EQ(nxPlacementManager::Instance().get(), unconfigured.get());
        EXPECT_EQ(unconfigured->m_strategies.count(), 0);
        EXPECT_FALSE(unconfigured->isConnected());
        // A repeated Initialize fails again with 1 as long as the environment is not there; the
        // first failure is not taken for a finished set-up.
        EXPECT_EQ(unconfigured->Initialize(), 1u);
    }
    nxPlacementManager::Teardown();
    EXPECT_FALSE(nxPlacementManager::Instance());

    // Here a dialog exists but AfterSetUserApp has not run, so there is no manager. Teardown must
    // neither create one nor touch the dialog.
    OpenDialog();
    nxPlacementManager::Teardown();
    EXPECT_FALSE(nxPlacementManager::Instance());
    EXPECT_TRUE(Calls().empty());

    // A manager that never connected makes no dialog call when it goes.
    const ProxyPtrT<nxPlacementManager> loose(new nxPlacementManager);
    EXPECT_EQ(loose->Deinitialize(), 0u);
    EXPECT_EQ(loose->m_strategies.count(), 0);
    EXPECT_TRUE(Calls().empty());
}

// The plug-in's placement entry shows NX's own message box and selection dialog: nothing of them
// goes to the recording stand-in.
TEST_F(PlacementManagerTest, TheEntryShowsNXsMessageBoxAndSelectionDialog) {
    cadlink::nxPlacementEntryC entry;
    // The umlaut checks that text outside ASCII survives the way through mzComStringC to the
    // message box.
    entry.showInfoMessage(mzComStringC("Kein Werkstück"));
    // Held by reference on purpose: the selection dialog further down adds to the same vector, so
    // back() then gives that dialog. A copy would still end with the message box.
    const std::vector<nxopen::ui::Shown>& shown = nxopen::ui::S().shown;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, "messagebox");
    EXPECT_EQ(shown.back().title, "Trovia");
    EXPECT_EQ(shown.back().text, "Kein Werkstück");

    NXOpen::Part* part = nxtest::NewPart("/w/pick.prt");
    NXOpen::Body* body = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    NXOpen::Session::GetSession()->Parts()->SetWork(part);
    // The pick must be queued before the dialog runs, because the dialog takes its answer from the
    // queue. Its point {1, 2, 3} is where the expected z of 3 comes from.
    nxopen::test::QueuePick(4, body->Tag(), {1, 2, 3});
    NXOpen::TaggedObject* picked = nullptr;
    vectorC3d<double> point{};
    NXOpen::Selection::Response response{};
    EXPECT_EQ(entry.selectionDialog(mzComStringC("Place"), mzComStringC("Pick a body"), {{70, 0, 0}}, picked,
                                    point, response, 0, NXOpen::Selection::SelectionScopeWorkPart),
              1);
    EXPECT_EQ(picked, body);
    EXPECT_EQ(point.z, 3);
    EXPECT_EQ(shown.back().kind, "selection");
    EXPECT_EQ(shown.back().text, "Pick a body");
    EXPECT_TRUE(cadlink::seamRecord().calls.empty());
}

// --- The strategies

class StrategiesTest : public PlacementManagerTest {
public:
    // Runs the normal start-up for each test and clears its calls, so a test sees only what it
    // causes itself. GoogleTest's ASSERT macros cannot be used in a constructor, hence EXPECT
    // followed by a plain check; tests that index the strategies assert the count of six
    // themselves.
    StrategiesTest() {
        OpenDialog();
        proxy->AfterSetUserApp();
        manager = nxPlacementManager::Instance();
        EXPECT_TRUE(manager);
        if (manager)
            for (int64_t i = 0; i < manager->m_strategies.count(); ++i)
                strategies.push_back(manager->m_strategies[i].get());
        ClearCalls();
    }
    // The dialog places a document of the model type.
    void Placed(const char* modelType) { PlaceMetaDocument(documents, modelType); }
    // Sets nothing but the type. Whether the model is negative is not part of the placement; the
    // strategies learn that from the document made by Placed, so Placed has to be called first.
    cadPlacementC Placement(const char* type) {
        const mzIDispatchC placement = mzIDispatchC::create("vuredoru.placement");
        Invoke(placement, "SetType", {mzComVariantC(mzComStringC(type))});
        return cadPlacementC(mzComPtrT<mzIDispatch>(placement.get()));
    }
    // The internal names of the strategies that support a placement of the type.
    Lines Supporting(const char* type) {
        Lines out;
        // Two pairs of strategies share a name, so the star tells them apart by index. For a
        // negative model with VLT_CP_PLACE_PA, indexes 4 and 5 agree and give "OnEdge*" and
        // "OnSurface*"; for a standard one, indexes 1 and 2 give the plain names. The flag starts
        // as false, so a strategy that leaves it untouched counts as not supporting.
        for (TviaCadXchg::cadPlacementStrategyC* s : strategies) {
            bool supports = false;
            EXPECT_EQ(s->Supports(Placement(type), supports), 0u);
            mzComStringC name;
            s->GetInternalName(name);
            if (supports)
                out.push_back(name.toUtf8() + (s == strategies[1] || s == strategies[2] ? "" : "*"));
        }
        return out;
    }
    // Makes the new part both the work part and the display part, since the strategies' readiness
    // depends on both. A later call moves both on to its own part, which lets a test go from an
    // empty part to a solid one.
    void MakeWorkPart(bool withSolid) {
        NXOpen::Part* part = nxtest::NewPart(withSolid ? "/w/solid.prt" : "/w/empty.prt");
        if (withSolid) nxtest::Block(part, 0, 0, 0, 10, 10, 10);
        NXOpen::Session::GetSession()->Parts()->SetWork(part);
        NXOpen::Session::GetSession()->Parts()->SetDisplay(part, false, false, nullptr);
    }
    // Keeps the strategies alive for the raw pointers in the next field.
    ProxyPtrT<nxPlacementManager> manager;
    // Not owning; the index matches m_strategies and kRegistrations.
    std::vector<TviaCadXchg::cadPlacementStrategyC*> strategies;
    // Owns the meta documents put here by PlaceMetaDocument, so they last as long as the fixture.
    std::vector<std::unique_ptr<metaObjectC>> documents;
};

// The type chooses the kind of strategy and the model type then chooses between the standard and
// the negative one. Types are compared with case, so "manual" finds nothing, and a strategy's own
// name such as "OnEdge" is not accepted as a type.
TEST_F(StrategiesTest, SupportsByTypeAndNegativity) {
    ASSERT_EQ(strategies.size(), 6u);
    // '*' marks a strategy other than the cylinder and point-on-surface ones of the same name.
    struct Case {
        const char* type;
        const char* model;
        Lines strategies;
    } cases[] = {
        {"VLT_CP_PLACE_PA", "STD", {"OnEdge", "OnSurface"}},
        {"VLT_CP_PLACE_PA", "NEG", {"OnEdge*", "OnSurface*"}},
        {"VLT_CP_PLACE_TS", "STD", {"OnTouchSurface*"}},
        {"VLT_CP_PLACE_TS", "NEG", {}},
        {"Manual", "STD", {"Manual*"}},
        {"Manual", "NEG", {}},
        {"manual", "STD", {}},
        {"OnEdge", "STD", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.model);
        Placed(c.model);
        EXPECT_EQ(Supporting(c.type), c.strategies);
    }
}

// The warning and the answer are independent: indexes 1 and 2 warn and still support the
// placement, indexes 3 to 5 warn and decline, and index 0 declines without a warning.
TEST_F(StrategiesTest, AMissingSolidBodyWarnsOncePerCallAndChangesNoAnswer) {
    MakeWorkPart(false);
    Placed("STD");
    // One entry per strategy index; a null entry means that neither text may appear.
    const char* warnings[] = {nullptr,
                              "No solid geometry found in target part",
                              "No solid geometry found in target part",
                              "No solid body found in part",
                              "No solid body found in part",
                              "No solid body found in part"};
    const Lines all = {"No solid geometry found in target part", "No solid body found in part"};
    for (size_t i = 0; i < strategies.size(); ++i) {
        SCOPED_TRACE(i);
        // Marks the end of the log before the call, so only new entries count. The same text
        // recurs for the next strategy, and without the mark index 2 would also count the warning
        // of index 1.
        const size_t from = core.log().size();
        bool supports = false;
        EXPECT_EQ(strategies[i]->Supports(Placement("VLT_CP_PLACE_PA"), supports), 0u);
        EXPECT_EQ(supports, i == 1 || i == 2);
        for (const std::string& text : all) {
            // The null check has to come first, because comparing a std::string with a null
            // character pointer is undefined. At index 1 the first text is expected once and the
            // second not at all.
            const size_t expected = warnings[i] && text == warnings[i] ? 1 : 0;
            EXPECT_EQ(Warnings(from, text), expected) << text;
        }
    }
    // With a solid body nothing is reported.
    MakeWorkPart(true);
    // One mark is enough for all six calls here, since neither text may appear even once.
    const size_t from = core.log().size();
    for (TviaCadXchg::cadPlacementStrategyC* s : strategies) {
        bool supports = false;
        s->Supports(Placement("VLT_CP_PLACE_PA"), supports);
    }
    for (const std::string& text : all)
        EXPECT_EQ(Warnings(from, text), 0u);
}

} // namespace

// Each row is checked through the typed interface and through calls by name, which differ for the
// description: the typed GetDescription joins both texts, while the call by name returns the first
// and leaves the second to GetUserInteraction.
TEST_F(StrategiesTest, DescriptorsInOneTable) {
    ASSERT_EQ(strategies.size(), 6u);
    struct Case {
        const char* internal;
        const char* name;
        const char* first;
        const char* second;
        const char* preview;
    } cases[] = {
        {"Manual", "Msg_placement_001", "Msg_placement_052", "Msg_placement_049", ""},
        {"OnEdge", "Msg_placement_006", "Msg_placement_007", "Msg_placement_009", ""},
        {"OnSurface", "Msg_placement_013", "Msg_placement_002", "Msg_placement_003", ""},
        {"OnTouchSurface", "Msg_placement_030", "Msg_placement_031", "Msg_placement_032", ""},
        {"OnEdge", "Msg_placement_044", "Msg_placement_045", "Msg_placement_046", ""},
        {"OnSurface", "Msg_placement_041", "Msg_placement_042", "Msg_placement_043", ""},
    };
    // Translates the expected ids with the same function the plug-in offers, so the table holds
    // message ids and does not depend on the wording or language of the resources.
    const auto T = [](const char* id) {
        return TviaCadComm::translateResourceText(mzComStringC(id)).toUtf8();
    };
    for (size_t i = 0; i < strategies.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const mzIDispatchC object(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(strategies[i])));
        EXPECT_EQ(Invoke(object, "GetInternalName").asString().toUtf8(), c.internal);
        EXPECT_EQ(Invoke(object, "GetName").asString().toUtf8(), T(c.name));
        mzComStringC joined;
        EXPECT_EQ(strategies[i]->GetDescription(joined), 0u);
        EXPECT_EQ(joined.toUtf8(), T(c.first) + "\n" + T(c.second)) << "joined by one line break";
        EXPECT_EQ(Invoke(object, "GetDescription").asString().toUtf8(), T(c.first));
        EXPECT_EQ(Invoke(object, "GetUserInteraction").asString().toUtf8(), T(c.second));
        EXPECT_EQ(Invoke(object, "GetIconName").asString().toUtf8(),
                  ":/cadplacement/icons/place_action_24x24.png")
            << "the default without a configured icon";
        EXPECT_EQ(Invoke(object, "GetIconPreviewName").asString().toUtf8(), c.preview);
        EXPECT_EQ(Invoke(object, "GetDoExecuteImmediate").asString().toUtf8(), "1");
        // The static_cast below is unchecked, so only strategies deriving from selectingStrategyC
        // may reach it; Manual at index 0 is kept out.
        if (i > 0) {
            EXPECT_EQ(Invoke(object, "GetCanExecuteRepeated").asString().toUtf8(), "1");
            // The selection prompt repeats the user interaction text, except at index 2, where it
            // is Msg_placement_023 and not Msg_placement_003.
            EXPECT_EQ(static_cast<PlacementStrategies::selectingStrategyC*>(strategies[i])
                          ->m_selectionPrompt.toUtf8(),
                      T(i == 2 ? "Msg_placement_023" : c.second));
        }
    }
}

// The first half follows readiness through three stages of the session, the second the clean-up
// after an execution. The stages build on each other: the solid part made last also supplies the
// body that is highlighted and selected below.
TEST_F(StrategiesTest, PrepareAndEndWithAndWithoutWorkPartAndLock) {
    ASSERT_EQ(strategies.size(), 6u);
    // Asks the strategies in index order and resets the flag for each, so one strategy's answer
    // cannot carry over to the next.
    const auto Prepared = [&] {
        std::vector<bool> out;
        for (TviaCadXchg::cadPlacementStrategyC* s : strategies) {
            bool ready = false;
            EXPECT_EQ(s->PrepareExecute(ready), 0u);
            out.push_back(ready);
        }
        return out;
    };
    EXPECT_EQ(Prepared(), (std::vector<bool>{true, false, false, false, false, false})) << "no work part";
    MakeWorkPart(false);
    EXPECT_EQ(Prepared(), (std::vector<bool>{true, true, true, true, false, false}))
        << "the negative ones need a solid body in the display part";
    MakeWorkPart(true);
    EXPECT_EQ(Prepared(), (std::vector<bool>{true, true, true, true, true, true}));

    // Ending unhighlights and empties the selection; NX's locked interface is given back once.
    auto* selecting = static_cast<PlacementStrategies::selectingStrategyC*>(strategies[1]);
    NXOpen::Body* body = nxtest::FirstBody(NXOpen::Session::GetSession()->Parts()->Work());
    ASSERT_TRUE(body);
    // Highlight, selection entry and lock are set by hand, as a running strategy would leave them.
    // The log is switched on and cleared only after that, so this highlight call is not mistaken
    // for the one EndExecute makes.
    UF_DISP_set_highlight(body->Tag(), 1);
    selecting->m_selectedObjects.push_back({body->Tag(), {1, 2, 3}});
    nxopen::ui::S().locked = true;
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(selecting->EndExecute(), 0u);
    EXPECT_TRUE(selecting->m_selectedObjects.empty());
    EXPECT_FALSE(nxopen::ui::S().locked);
    Lines nx;
    for (const auto& call : nxopen::test::Log())
        if (call.name.rfind("UF_UI_", 0) == 0 || call.name == "UF_DISP_set_highlight")
            nx.push_back(call.name);
    // The body loses its highlight before the interface is touched, and the lock status is asked
    // before anything is cancelled, dismissed or unlocked.
    EXPECT_EQ(nx, (Lines{"UF_DISP_set_highlight", "UF_UI_ask_lock_status", "UF_UI_cancel_uf_dialog",
                         "UF_UI_dismiss_dialog_area_2", "UF_UI_unlock_ug_access"}));
    nxopen::test::ClearLog();
    // With the selection empty and the lock already gone, EndExecute stops after asking the lock
    // status. Manual does the same, so the two calls leave exactly two entries.
    EXPECT_EQ(selecting->EndExecute(), 0u) << "a second end has nothing to do";
    EXPECT_EQ(strategies[0]->EndExecute(), 0u);
    nx.clear();
    for (const auto& call : nxopen::test::Log())
        if (call.name.rfind("UF_UI_", 0) == 0 || call.name == "UF_DISP_set_highlight")
            nx.push_back(call.name);
    EXPECT_EQ(nx, (Lines{"UF_UI_ask_lock_status", "UF_UI_ask_lock_status"}));
    nxopen::test::SetLogging(false);
}

// Follows one placement through the dialog: all six strategies are asked for support, then the one
// chosen by name is prepared, executed and ended.
TEST_F(StrategiesTest, TheDialogRunsTheChosenStrategy) {
    MakeWorkPart(true);
    Placed("STD");
    const mzIDispatchC placement = mzIDispatchC::create("vuredoru.placement");
    Invoke(placement, "SetType", {mzComVariantC(mzComStringC("VLT_CP_PLACE_PA"))});
    ClearCalls();
    // Queued before Place, because the selection opens inside that call and would otherwise find
    // no answer waiting.
    nxopen::test::QueuePick(2); // the user cancels the selection
    const std::string errors = Invoke(dialog, "Place",
                                      {mzComVariantC(mzComPtrT<mzIDispatch>(placement.get())),
                                       mzComVariantC(mzComStringC("OnSurface"))})
                                   .asString()
                                   .toUtf8();
    EXPECT_EQ(errors, "");
    Lines strategyCalls;
    for (const std::string& line : Calls())
        if (line.rfind("strategy ", 0) == 0) strategyCalls.push_back(line);
    // Both strategies named OnSurface are asked, but only the one at index 2 supports a standard
    // model, so the name leads to a single strategy. The text returned by Place is expected again
    // on the Execute line, and EndExecute follows although the user cancelled.
    EXPECT_EQ(strategyCalls,
              (Lines{"strategy Manual Supports -> 0", "strategy OnEdge Supports -> 1",
                     "strategy OnSurface Supports -> 1", "strategy OnTouchSurface Supports -> 0",
                     "strategy OnEdge Supports -> 0", "strategy OnSurface Supports -> 0",
                     "strategy OnSurface PrepareExecute -> 1", "strategy OnSurface Execute -> " + errors,
                     "strategy OnSurface EndExecute -> 1"}));
}
