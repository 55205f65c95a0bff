// The plug-in over its own online scripting root and the catalog's check-in, not the recording
// stand-ins: start-up registers the root as "iface.rivu" and answers it as "iface.cadapplication",
// commands run through the root's command manager, shut-down revokes it.
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/cadlink/commandsupport.h"
#include "plugin/cadlink/myAppProxy.h"
#include "plugin/cadlink/onlineroot.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/online/commands/prxOnlineCommandManager.h"
#include "plugin/proxy/online/prxOnlineScriptingRoot.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

#include <algorithm>

namespace {

using cadlinktest::PluginTest;

// Fixture that picks the online root before any start-up runs. Tests then choose what start-up
// finds: with LoadScriptObjects the root can be made, without it start-up has to carry on
// rootless. Both states are needed, so the constructor loads nothing.
class OnlineRoot : public PluginTest {
public:
    OnlineRoot() { UseOnlineRoot(); }
    ~OnlineRoot() override {
        // Runs even when a failed ASSERT leaves a test before its own shut-down, so the root
        // reached through the static Instance() does not stay behind for the next test.
        TviaCadProxies::RIVU::OnlineScriptingRoot::Teardown();
        // A start-up without a root leaves the placement manager to the next test otherwise.
        cadlink::placementStandIn().teardown();
    }
    // The framework's script objects (the catalog's script package) loaded before the plug-in
    // starts, as a catalog installation provides them.
    void LoadScriptObjects() {
        cadlinktest::fs::create_directories(setupFolder / "scripts");
        cadlinktest::fs::copy(cadlinktest::fs::path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                              setupFolder / "scripts" / "package", cadlinktest::fs::copy_options::recursive);
        // A non-zero count means the engine already runs, for instance after Start(), and
        // initialisation is skipped. A failed ASSERT in this helper returns from the helper alone;
        // the test goes on and fails later at its own check of the root.
        if (mzComEngineStartCount() == 0) {
            ASSERT_TRUE(TviaCadComm::TviaCadCommInit(1));
        }
        ASSERT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
    }
    // The result of getObject is not looked at: when the proxy has nothing to answer, the pointer
    // stays empty, and that is how the tests read "no root".
    mzComPtrT<mzIDispatch> Application() {
        mzComPtrT<mzIDispatch> out;
        proxy->getObject(mzComStringC("iface.cadapplication"), out);
        return out;
    }
    mzComPtrT<myAppProxy> proxy{new myAppProxy};
};

TEST_F(OnlineRoot, ThePluginEntryMakesTheRootAndItsCleanupTearsItDown) {
    // Without the catalog's constant factory the root cannot be made; the start goes on.
    Start();
    EXPECT_FALSE(TviaCadProxies::RIVU::OnlineScriptingRoot::Instance());
    EXPECT_EQ(nxopen::test::Listing().find("Unable to initialize"), std::string::npos)
        << "no start-up failure is shown";
    const wq5test::Lines errors = Messages(kTraceLevelError);
    // rfind with position 0 matches only at the start of the message, so the reason after the
    // colon may vary.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& m) {
        return m.rfind("The scripting root could not be made: ", 0) == 0;
    }));

    // Once the framework has its script objects the application proxy makes it, and NX's cleanup
    // of the plug-in tears it down.
    LoadScriptObjects();
    proxy->AfterSetUserApp();
    ASSERT_TRUE(TviaCadProxies::RIVU::OnlineScriptingRoot::Instance());
    ufusr_cleanup();
    EXPECT_FALSE(TviaCadProxies::RIVU::OnlineScriptingRoot::Instance());
    EXPECT_FALSE(TviaCadProxies::getNXScriptingRoot());
}

TEST_F(OnlineRoot, StartUpRegistersTheRootThatTheApplicationAnswersAndShutDownRevokesIt) {
    EXPECT_FALSE(Application());
    LoadScriptObjects();
    proxy->AfterSetUserApp();
    const auto root = TviaCadProxies::RIVU::OnlineScriptingRoot::Instance();
    ASSERT_TRUE(root);
    // The same object is compared by address through two of its base classes. Each side is cast to
    // the type the other side answers, because the address of a base can differ from that of the
    // whole object.
    EXPECT_EQ(Application().get(), static_cast<mzIDispatch*>(root.get()));
    EXPECT_EQ(TviaCadProxies::getNXScriptingRoot().get(),
              static_cast<TviaCadProxies::cadScriptingRootC*>(root.get()))
        << "registered as iface.rivu";
    EXPECT_TRUE(TviaCadProxies::RIVU::OnlineCommandManager::Instance()) << "with its managers";
    EXPECT_TRUE(cadlink::seamRecord().calls.empty() ||
                std::find(cadlink::seamRecord().calls.begin(), cadlink::seamRecord().calls.end(),
                          "root init") == cadlink::seamRecord().calls.end())
        << "the recording root is not used";

    proxy->shutdownCadConnection();
    EXPECT_FALSE(TviaCadProxies::RIVU::OnlineScriptingRoot::Instance());
    EXPECT_FALSE(TviaCadProxies::getNXScriptingRoot());
    EXPECT_FALSE(Application());
}

TEST_F(OnlineRoot, AnInstanceReferenceThatAnswersNoNumberIsTracedAndStartAndShutDownGoOn) {
    LoadScriptObjects();
    mzComVariantC registered;
    // Has to run before AfterSetUserApp, which already calls Enable on the registered class.
    // SetRef answers 1 and passes; Enable and Disable answer the texts "on" and "off", which do
    // not convert to a number. The function wrapper turns the registration into an expression
    // whose value is 1.
    ASSERT_NE(TviaCadComm::evalVBSExpression(
                  mzComStringC("(function() RegisterClass(\"iface.cadinstanceref\", Dispatch{Create = "
                               "function(self) return Dispatch{SetRef = function(self, r) return 1 end, "
                               "Enable = function(self) return \"on\" end, Disable = function(self) return "
                               "\"off\" end} end}) return 1 end)()"),
                  registered),
              0);
    // Start-up still answers 1 and keeps the root: the failed Enable shows up as a trace message
    // only.
    EXPECT_EQ(proxy->AfterSetUserApp(), 1);
    EXPECT_TRUE(TviaCadProxies::RIVU::OnlineScriptingRoot::Instance());
    proxy->shutdownCadConnection();
    EXPECT_FALSE(TviaCadProxies::RIVU::OnlineScriptingRoot::Instance()) << "shut-down went on";
    // Collected after the shut-down, since the Disable message is not written until then. Both
    // texts are compared whole, not by their beginning.
    const wq5test::Lines errors = Messages(kTraceLevelError);
    for (const char* expected : {"The thread-safe root could not be handed to the framework: Error convert "
                                 "return value in method 'Enable'",
                                 "The thread-safe root could not be taken back from the framework: Error "
                                 "convert return value in method 'Disable'"})
        EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << expected;
}

TEST_F(OnlineRoot, ACommandTheRootsManagerDoesNotKnowGivesEmptyResultsAndARecord) {
    LoadScriptObjects();
    proxy->AfterSetUserApp();
    // The result has one entry for each requested output, here two for "A" and "B", even though
    // the command fails. Callers may therefore index it by request order and test the entries for
    // emptiness.
    const std::vector<mzComVariantC> results =
        cadlink::runRootCommand("NoSuchCommand", {{"Mode", mzComVariantC(int32_t{1})}}, {"A", "B"});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].isEmpty());
    EXPECT_TRUE(results[1].isEmpty());
    EXPECT_TRUE(Logged("Command NoSuchCommand of the scripting root failed: no such command"));
    proxy->shutdownCadConnection();

    // Without a root the same call reports that and answers empty values too.
    EXPECT_EQ(cadlink::runRootCommand("X", {}, {"A"}).size(), 1u);
    EXPECT_TRUE(Logged("Command X of the scripting root failed: there is no scripting root"));
}

TEST_F(OnlineRoot, TheCheckInIsTheCatalogsBoundObjectAndCommandsReachTheCatalogsManager) {
    LoadScriptObjects();
    proxy->AfterSetUserApp();
    const std::unique_ptr<cadlink::nativeCheckinSeamI> checkin = cadlink::newNativeCheckin();
    ASSERT_TRUE(checkin);
    EXPECT_FALSE(dynamic_cast<cadlink::recordingNativeCheckinC*>(checkin.get()));
    EXPECT_EQ(proxy->nativeCheckIn(), 0) << "the catalog's check-in answered nothing: an error";
    // The catalog's check-in objects share one record of their calls.
    const mzIDispatchC record = mzIDispatchC::create("iface.cadnativecheckin");
    ASSERT_TRUE(record);
    mzComVariantArrayC calls;
    ASSERT_EQ(record.invokeWith(mzComStringC("Calls"), {}).toVariantArray(calls), mzStatusOk);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < calls.count(); ++i)
        texts.push_back(calls.at(i).asString().toUtf8());
    // Equality of the whole list fixes the order and rules out extra calls: binding to the root
    // comes first, then the execution, and the errors are asked for last.
    EXPECT_EQ(texts, (std::vector<std::string>{"BindToCad(iface.rivu)", "Execute(1)", "GetErrors()"}));
    // One result would come back for an unknown command as well, as "NoSuchCommand" shows in the
    // test above. The missing log record below is what proves that the manager knows this one.
    EXPECT_EQ(cadlink::runRootCommand("LoadTRV3", {}, {"CadDocument"}).size(), 1u);
    EXPECT_FALSE(Logged("Command LoadTRV3 of the scripting root failed: no such command"))
        << "the root's own commands are registered with the catalog's manager";
}

TEST_F(OnlineRoot, WithoutTheCatalogsConstantsStartUpGoesOnWithoutARoot) {
    proxy->AfterSetUserApp();
    EXPECT_FALSE(TviaCadProxies::RIVU::OnlineScriptingRoot::Instance());
    EXPECT_FALSE(Application());
    // Shut-down has to cope with a start-up that made no root, so there is nothing to revoke here.
    proxy->shutdownCadConnection();
}

} // namespace
