// The plug-in's placement manager and its six strategies against the catalog's place-manager
// dialog (the script package's stand-in, which records every command with its named arguments):
// start-up configures the dialog and registers the strategies once, shut-down during a placement
// ends it, and the strategies answer the dialog's questions as their descriptors say.
#include "TviaCadComm/TviaCadCommVBS.h"
#include "TviaCadXchg/base/TviaCadXchg.h"
#include "cadlink/myAppProxy.h"
#include "cadlink/nxplacementmanager.h"
#include "cadlink/placementStrategies.h"
#include "libs/TviaMetaApi/metaread/metaobject.h"
#include "libs/proxy/online/prxOnlineScriptingRoot.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"
#include "tests/cadlink/plugin_fixture.h"
#include "tests/platform/nxopen/fixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using cadlinktest::fs::path;
using PlacementStrategies::cadPlacementC;
using TviaCadProxies::RIVU::OnlineScriptingRoot;
using wq5test::Lines;

mzComVariantC Invoke(const mzIDispatchC& object, const char* method,
                     std::initializer_list<mzComVariantC> arguments = {}) {
    mzComVariantArrayC list;
    for (const mzComVariantC& a : arguments)
        list.append(a);
    return object.invokeWith(mzComStringC(method), list);
}

// Two interface pointers of one COM object may differ in value, so both are first turned into the
// mzIUnknown pointer that a query answers for the object. The result is for comparing only, while
// someone else holds the object: the temporary smart pointer ends with the return.
mzIUnknown* Identity(mzIUnknown* object) {
    return mzComPtrT<mzIUnknown>::queryFrom(object).get();
}

class PlacementManagerTest : public cadlinktest::PluginTest {
public:
    PlacementManagerTest() {
        cadlinktest::fs::copy_file(WQ5_TEST_METATREE_MODULE,
                                   core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        cadlinktest::fs::create_directories(setupFolder / "scripts");
        cadlinktest::fs::copy(path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                              setupFolder / "scripts" / "package", cadlinktest::fs::copy_options::recursive);
        UseOnlineRoot();
        cadlink::installPlacement(nullptr);
    }
    // The framework with the catalog's script package and the online scripting root, on which the
    // place-manager dialog has registered its commands.
    void OpenDialog() {
        // The shut-down test runs Start() before it opens the dialog, so an engine may be running
        // already. Initialising only at a count of zero keeps it from being started a second time.
        if (mzComEngineStartCount() == 0) {
            ASSERT_TRUE(TviaCadComm::TviaCadCommInit(1));
        }
        core.control()->addMetaObjectClass("PART");
        ASSERT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
        ASSERT_TRUE(TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.placemanager"),
                                               mzComStringC("placemanager")));
        root = OnlineScriptingRoot::InitInstance();
        ASSERT_TRUE(root);
        dialog = mzIDispatchC::create("iface.cadplacemanagerdialog");
        ASSERT_TRUE(dialog);
        int32_t registered = 0;
        Invoke(dialog, "Open", {mzComVariantC(mzComPtrT<mzIDispatch>(root.get()))}).toInt(registered);
        EXPECT_EQ(registered, 13) << "the dialog's commands are known to the root's manager";
    }
    // The manager goes first because its end still talks to the dialog, which it unregisters from
    // and resets. The dialog closes next, while its root is alive, and the fixture's reference to
    // the root is dropped before the root's own Teardown. The dialog is empty if OpenDialog
    // stopped early, hence the check.
    ~PlacementManagerTest() override {
        nxPlacementManager::Teardown();
        if (dialog) Invoke(dialog, "Close", {});
        root = ProxyPtrT<TviaCadProxies::RIVU::ScriptingRoot>();
        OnlineScriptingRoot::Teardown();
    }

    // The dialog's records since the last ClearCalls, read from what it printed: they outlive the
    // framework, which a shut-down closes.
    Lines Calls() const {
        // Each record loses the common prefix, so "script print place-manager
        // GetPlaceManagerState" becomes "GetPlaceManagerState". With mark_ at 3 and five printed
        // lines, the result holds those at index 3 and 4.
        Lines out;
        const Lines printed = core.journal("script print place-manager ");
        for (size_t i = mark_; i < printed.size(); ++i)
            out.push_back(printed[i].substr(std::string("script print place-manager ").size()));
        return out;
    }
    // Nothing is erased: the mark moves to the present end of the journal, so earlier records stay
    // there but no longer count. This relies on the journal only growing during a test.
    void ClearCalls() { mark_ = core.journal("script print place-manager ").size(); }
    // The calls of one command (its name and a blank begin the record), or all of the name alone.
    Lines CallsOf(const std::string& command) {
        Lines out;
        for (const std::string& line : Calls())
            if (line == command || line.rfind(command + " ", 0) == 0) out.push_back(line);
        return out;
    }

    ProxyPtrT<TviaCadProxies::RIVU::ScriptingRoot> root;
    mzIDispatchC dialog;
    size_t mark_ = 0;
    mzComPtrT<myAppProxy> proxy{new myAppProxy};
};

// The order counts, since start-up and shut-down are both compared with this list as a whole.
// OnEdge and OnSurface stand twice because two different strategies share each name: those at
// index 1 and 2, and those at 4 and 5.
const Lines kRegistrations = {
    "RegisterPlacementStrategy Strategy=Manual",    "RegisterPlacementStrategy Strategy=OnEdge",
    "RegisterPlacementStrategy Strategy=OnSurface", "RegisterPlacementStrategy Strategy=OnTouchSurface",
    "RegisterPlacementStrategy Strategy=OnEdge",    "RegisterPlacementStrategy Strategy=OnSurface"};

TEST_F(PlacementManagerTest, StartUpConfiguresTheDialogOnceAndRegistersTheSixStrategiesInOrder) {
    EXPECT_FALSE(nxPlacementManager::Instance()) << "no manager before start-up";
    OpenDialog();
    proxy->AfterSetUserApp();
    const ProxyPtrT<nxPlacementManager> manager = nxPlacementManager::Instance();
    ASSERT_TRUE(manager);
    // This second InitInstance comes before the records are read, so the single configuration and
    // the six registrations found below also prove that it did not set up the dialog again.
    EXPECT_EQ(nxPlacementManager::InitInstance().get(), manager.get()) << "a second call answers the same";
    EXPECT_EQ(CallsOf("ConfigurePlaceManagerDialog"),
              (Lines{"ConfigurePlaceManagerDialog AllowAutoRepeat=1 NegativePartsHandlingMode=1 "
                     "DisplayPreviewImages=0 Callback=object"}));
    mzComPtrT<mzIUnknown> callback;
    ASSERT_EQ(Invoke(dialog, "GetCallback", {}).getObject(callback), 0u);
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
    ASSERT_EQ(mzIDispatchC(object).invokeByName(mzComStringC("OnDialogClosed"), kInvokeMethod,
                                                mzComVariantArrayC(), answer),
              0u);
    EXPECT_EQ(answer.asString().toUtf8(), "1");
    EXPECT_EQ(Invoke(dialog, "CountStrategies", {}).asString().toUtf8(), "6");
    EXPECT_EQ(manager->m_placedPartName.toUtf8(), "/w/p/x.prt");
}

TEST_F(PlacementManagerTest, ShutDownDuringAPlacementEndsItAndTheLaterTeardownCallsNothing) {
    // The started plug-in, whose start-up found no scripting root yet, starts again once the
    // catalog's dialog is there.
    Start();
    ASSERT_TRUE(cadlink::started()) << nxopen::test::Listing();
    ASSERT_TRUE(nxPlacementManager::Instance()) << "the plug-in entry reached the manager";
    // The manager made by Start() had no dialog to connect to. Letting it go makes the next
    // AfterSetUserApp build a new one, which then finds the open dialog and registers its
    // strategies.
    nxPlacementManager::Teardown();
    OpenDialog();
    proxy->AfterSetUserApp();
    EXPECT_EQ(CallsOf("RegisterPlacementStrategy").size(), 6u);
    // A reference of the test's own keeps the object alive past the plug-in's Teardown, so its
    // strategies and connection can still be looked at after Instance has become empty.
    const ProxyPtrT<nxPlacementManager> held = nxPlacementManager::Instance();
    nxopen::ui::S().locked = true;
    // The dialog now reports itself as open, which is what makes the shut-down close it.
    // ClearCalls follows, so the expected list starts with the first call of ufusr_cleanup.
    Invoke(dialog, "SetOpen", {mzComVariantC(int32_t{1})});
    ClearCalls();

    ufusr_cleanup();
    // The dialog calls OnDialogClosed on the manager while it is being closed, so the callback has
    // to stay in place until then; it is taken away only by the reset at the very end, after the
    // strategies have been unregistered.
    Lines expected = {"GetPlaceManagerState", "ClosePlaceManagerDialog", "callback OnDialogClosed -> 1"};
    // Cutting the 8 letters of "Register" and putting "Unregister" in front turns
    // "RegisterPlacementStrategy Strategy=Manual" into "UnregisterPlacementStrategy
    // Strategy=Manual". The strategies therefore leave in the order they came, not in reverse.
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

    ClearCalls();
    EXPECT_EQ(held->Deinitialize(), 0u);
    nxPlacementManager::Teardown();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(PlacementManagerTest, TeardownWithoutAManagerAndAManagerWithoutItsEnvironment) {
    OpenDialog();
    nxPlacementManager::Teardown();
    EXPECT_FALSE(nxPlacementManager::Instance());
    // ClearCalls has not run, so mark_ is 0 and the empty list covers the whole journal: Teardown
    // does not create a manager just to end it.
    EXPECT_TRUE(Calls().empty());

    // A manager that never connected makes no dialog call when it goes.
    const ProxyPtrT<nxPlacementManager> loose(new nxPlacementManager);
    EXPECT_EQ(loose->Deinitialize(), 0u);
    EXPECT_EQ(loose->m_strategies.count(), 0);
    EXPECT_TRUE(Calls().empty());
}

// --- The strategies

class StrategiesTest : public PlacementManagerTest {
public:
    // The strategy pointers are collected in registration order, which the tests use as an index:
    // 0 is Manual, 1 and 2 are the first OnEdge and OnSurface, 3 is OnTouchSurface, 4 and 5 are
    // the second pair.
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
    void Placed(const char* modelType) {
        // "NEG" gives the text PART{NAME{"P"} MTYP{NEG}}. The document joins the list and stays
        // there, because the dialog receives an object made from its node; a later call adds
        // another document instead of replacing it.
        documents.push_back(std::make_unique<metaObjectC>(
            (std::string("PART{NAME{\"P\"} MTYP{") + modelType + "}}").c_str(), 1, 0));
        ASSERT_TRUE(documents.back()->isValid());
        const mzIDispatchC meta = TviaCadXchg::getDispatchFromMetaObject(documents.back()->getNode(), 0);
        ASSERT_TRUE(meta);
        Invoke(dialog, "SetPlacedDocument",
               {mzComVariantC(mzComStringC("MetaDocument")), mzComVariantC(meta)});
    }
    cadPlacementC Placement(const char* type) {
        const mzIDispatchC placement = mzIDispatchC::create("vuredoru.placement");
        Invoke(placement, "SetType", {mzComVariantC(mzComStringC(type))});
        return cadPlacementC(mzComPtrT<mzIDispatch>(placement.get()));
    }
    // The internal names of the strategies that support a placement of the type.
    Lines Supporting(const char* type) {
        Lines out;
        // The star tells equal names apart by position: index 1 is listed as OnEdge, index 4 as
        // OnEdge*. Results follow registration order, so the lists they are compared with must do
        // so too.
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
    void MakeWorkPart(bool withSolid) {
        NXOpen::Part* part = nxtest::NewPart(withSolid ? "/w/solid.prt" : "/w/empty.prt");
        if (withSolid) nxtest::Block(part, 0, 0, 0, 10, 10, 10);
        NXOpen::Session::GetSession()->Parts()->SetWork(part);
        NXOpen::Session::GetSession()->Parts()->SetDisplay(part, false, false, nullptr);
    }
    // The creation warnings of the text written since the log held `from` records.
    size_t Warnings(size_t from, const std::string& text) const {
        // Only records from the given index on count, and the message must equal the prefixed text
        // exactly. Callers take the index from the log's size just before the calls they examine.
        const auto& log = core.log();
        return static_cast<size_t>(
            std::count_if(log.begin() + static_cast<std::ptrdiff_t>(from), log.end(),
                          [&](const auto& line) { return line.message == "Msg   =" + text; }));
    }

    ProxyPtrT<nxPlacementManager> manager;
    // Borrowed pointers: the manager holds the strategies, so these are valid only while the
    // reference above keeps it alive.
    std::vector<TviaCadXchg::cadPlacementStrategyC*> strategies;
    std::vector<std::unique_ptr<metaObjectC>> documents;
};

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
        // The document is set before the question because the answer depends on both:
        // VLT_CP_PLACE_PA selects index 1 and 2 for STD, but 4 and 5 for NEG. Letter case matters
        // in the type, so "manual" finds nothing.
        Placed(c.model);
        EXPECT_EQ(Supporting(c.type), c.strategies);
    }
}

TEST_F(StrategiesTest, AMissingSolidBodyWarnsOncePerCallAndChangesNoAnswer) {
    MakeWorkPart(false);
    Placed("STD");
    // Indexed like the strategies, so the order must follow kRegistrations: Manual gives no
    // warning, the first OnEdge and OnSurface use the geometry text, and the last three use the
    // body text.
    const char* warnings[] = {nullptr,
                              "No solid geometry found in target part",
                              "No solid geometry found in target part",
                              "No solid body found in part",
                              "No solid body found in part",
                              "No solid body found in part"};
    const Lines all = {"No solid geometry found in target part", "No solid body found in part"};
    for (size_t i = 0; i < strategies.size(); ++i) {
        SCOPED_TRACE(i);
        const size_t from = core.log().size();
        bool supports = false;
        EXPECT_EQ(strategies[i]->Supports(Placement("VLT_CP_PLACE_PA"), supports), 0u);
        EXPECT_EQ(supports, i == 1 || i == 2);
        for (const std::string& text : all) {
            // The null entry is tested first, since a std::string must not be compared with a null
            // pointer. Index 3 expects 0 for the geometry text and 1 for the body text.
            const size_t expected = warnings[i] && text == warnings[i] ? 1 : 0;
            EXPECT_EQ(Warnings(from, text), expected) << text;
        }
    }
    // With a solid body nothing is reported.
    MakeWorkPart(true);
    const size_t from = core.log().size();
    for (TviaCadXchg::cadPlacementStrategyC* s : strategies) {
        bool supports = false;
        s->Supports(Placement("VLT_CP_PLACE_PA"), supports);
    }
    for (const std::string& text : all)
        EXPECT_EQ(Warnings(from, text), 0u);
}

} // namespace
