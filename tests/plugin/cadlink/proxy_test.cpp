// The application proxy as the framework and the scripts reach it.
#include "platform/nxopen/uf_part.h"
#include "plugin/cadlink/myAppProxy.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

namespace {

using cadlinktest::PluginTest;

// Reaches myAppProxy by two routes: getObject with an interface name, as the framework asks, and
// invokeByName over IDispatch, as a script calls. Each test gets its own proxy and reads the
// outcome from the status, the returned variant and what the NX test host put in its listing
// window or syslog. The scripting root is handed out between AfterSetUserApp and
// shutdownCadConnection, so the order of those two calls decides what a request for it returns.
class AppProxy : public PluginTest {
public:
    mzComPtrT<mzIDispatch> Get(const char* name, mzStatus* status = nullptr) {
        mzComPtrT<mzIDispatch> out;
        const mzStatus s = proxy->getObject(mzComStringC(name), out);
        if (status) *status = s;
        return out;
    }
    // The variant comes back even if the call failed, so a caller has to look at the status before
    // it trusts the value.
    mzComVariantC Call(const char* name, std::vector<mzComVariantC> arguments, uint32_t kind,
                       mzStatus* status) {
        mzComVariantArrayC args;
        for (const mzComVariantC& a : arguments)
            args.append(a);
        mzComVariantC result;
        *status = mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(proxy.get())))
                      .invokeByName(mzComStringC(name), kind, args, result);
        return result;
    }

    mzComPtrT<myAppProxy> proxy{new myAppProxy};
};

TEST_F(AppProxy, NamedObjectsComeFromTheirOwnersAndTheRestFromTheBase) {
    mzStatus status = 99;
    // The two requests spell the name in different case and both must be answered, so the lookup
    // ignores case.
    const mzComPtrT<mzIDispatch> a = Get("iface.measure", &status);
    EXPECT_EQ(status, 0u);
    const mzComPtrT<mzIDispatch> b = Get("IFACE.MEASURE");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get()) << "a new measure proxy per request";
    // The Teamcenter bridge is the base's.
    const mzIDispatchC bridge(Get("iface.teamcenter"));
    ASSERT_TRUE(bridge);
    mzComVariantArrayC none;
    mzComVariantC active;
    EXPECT_EQ(bridge.invokeByName(mzComStringC("isTeamcenterActive"), kInvokeMethod, none, active), 0u);
    // Before the start-up's last step there is neither placement manager nor scripting root.
    status = 99;
    // An object that does not exist yet is an empty pointer with status 0, not an error; hence the
    // pointer and the status are checked separately.
    EXPECT_FALSE(Get("iface.placement", &status));
    EXPECT_EQ(status, 0u);
    status = 99;
    EXPECT_FALSE(Get("iface.cadapplication", &status));
    EXPECT_EQ(status, 0u);
    EXPECT_FALSE(Call("GetScriptingRoot", {}, kInvokeGet, &status).hasObject());
    EXPECT_EQ(status, 0u);
    proxy->AfterSetUserApp();
    EXPECT_TRUE(Get("iface.placement"));
    // Both routes must lead to the one object that scriptingRoot() holds, so the addresses are
    // compared and not just tested for null.
    EXPECT_EQ(Get("iface.cadapplication").get(), cadlink::scriptingRoot().instance().get());
    mzComPtrT<mzIDispatch> root;
    Call("GetScriptingRoot", {}, kInvokeGet, &status).getDispatch(root);
    EXPECT_EQ(root.get(), cadlink::scriptingRoot().instance().get());
    proxy->shutdownCadConnection();
    EXPECT_FALSE(Get("iface.cadapplication"));
}

TEST_F(AppProxy, MessagesGoToTheListingWindow) {
    int32_t reply = -7;
    EXPECT_EQ(proxy->showMessageBox(mzComStringC("Bitte prüfen"), 3, reply), 0u);
    EXPECT_EQ(reply, 1) << "the caller reads OK, not an unset reply";
    EXPECT_EQ(proxy->showWindowMessage(mzComStringC("second")), 0u);
    EXPECT_EQ(nxopen::test::Listing(), "Bitte prüfen\nsecond\n");
}

TEST_F(AppProxy, ScriptMethodsRunTheirOperations) {
    mzStatus status = 99;
    int32_t value = 0;
    // Two statuses are in play: toInt returns that of the conversion, while the one filled by Call
    // tells whether the method ran.
    EXPECT_EQ(Call("Foo", {}, kInvokeMethod, &status).toInt(value), 0u);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(value, 42);

    tag_t part = NULL_TAG;
    ASSERT_EQ(UF_PART_new("weighed.prt", 1, &part), 0);
    // A value that is no text fails the call before anything runs.
    mzComVariantC object;
    object = Get("iface.measure");
    Call("PELLIKMassCalc", {object}, kInvokeMethod, &status);
    EXPECT_NE(status, 0u);
    // The exit writes this line when it starts, so its absence shows that the argument was refused
    // before the exit ran.
    EXPECT_EQ(nxopen::test::Syslog().find("Masscalc exit"), std::string::npos);
    // A name runs the exit: 0 for a part not loaded, 1 for a loaded one.
    value = -1;
    Call("PELLIKMassCalc", {mzComVariantC(mzComStringC("missing.prt"))}, kInvokeMethod, &status).toInt(value);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(value, 0);
    Call("PELLIKMassCalc", {mzComVariantC(mzComStringC("weighed.prt"))}, kInvokeMethod, &status).toInt(value);
    EXPECT_EQ(value, 1);
    EXPECT_NE(nxopen::test::Syslog().find("Masscalc exit - VELTRA weight calculation starts\n"),
              std::string::npos);
}

TEST_F(AppProxy, TerminateEndsNxOnlyWithoutUnsavedWork) {
    mzStatus status = 99;
    int32_t value = -1;
    tag_t part = NULL_TAG;
    // The part gets a full path in the test's folder because it is really saved further down.
    ASSERT_EQ(UF_PART_new((core.root() / "unsaved.prt").string().c_str(), 1, &part), 0);
    ASSERT_TRUE(UF_PART_is_modified(part));
    // Refusal has four signs: the value 0, a session that still runs, the part still open and a
    // text in the listing window for the user.
    Call("Terminate", {}, kInvokeMethod, &status).toInt(value);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(nxopen::test::SessionEnded());
    EXPECT_EQ(UF_PART_ask_num_parts(), 1);
    EXPECT_NE(nxopen::test::Listing(), "");

    // Saved, the part is closed with the session.
    ASSERT_EQ(UF_PART_save(), 0);
    Call("Terminate", {}, kInvokeMethod, &status).toInt(value);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(nxopen::test::SessionEnded());
    EXPECT_EQ(UF_PART_ask_num_parts(), 0);
}

} // namespace
