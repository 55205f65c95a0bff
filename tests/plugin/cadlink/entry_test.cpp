// The plug-in's exports: start-up and shut-down, as NX and the loader call them.
#include "platform/win32/message_box.h"
#include "plugin/cadlink/myAppProxy.h"
#include "tests/plugin/cadlink/plugin_fixture.h"

#include <dlfcn.h>

namespace {

using cadlinktest::PluginTest;
using wq5test::Lines;

// Calls one member through late binding with an empty argument array. The status is written only
// when the caller passes a pointer; without one, a failed call shows only in the returned variant,
// which the callers here compare with an expected text.
mzComVariantC CallByName(const mzIDispatchC& object, const char* name, uint32_t kind,
                         mzStatus* status = nullptr) {
    mzComVariantArrayC args;
    mzComVariantC result;
    const mzStatus s = object.invokeByName(mzComStringC(name), kind, args, result);
    if (status) *status = s;
    return result;
}

TEST_F(PluginTest, StartUpRunsOnceAndRegistersTheActionsContextMenuAndApplication) {
    Start();
    ASSERT_TRUE(cadlink::started());
    const auto& bar = nxopen::ui::Bar();
    Lines actions;
    for (const auto& [name, callback] : bar.actions)
        actions.push_back(name);
    // Builds callback_0 to callback_22, 23 names. Sorted as text, callback_10 comes before
    // callback_2, and the names read from the bar are compared in the order the bar yields them.
    Lines expected;
    for (int i = 0; i <= 22; ++i)
        expected.push_back("callback_" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(actions, expected);
    ASSERT_EQ(bar.contextCallbacks.size(), 1u);
    EXPECT_EQ(bar.contextCallbacks[0].name, "TVIAContextMenu");
    EXPECT_EQ(bar.contextCallbacks[0].text, "Trovia Context Menu");
    const Lines registered = core.journal("app op3 ");
    ASSERT_EQ(registered.size(), 1u);
    // rfind with start position 0 is a prefix test, so whatever the journal line holds after the
    // build number is left open.
    EXPECT_EQ(registered[0].rfind("app op3 cadlink,11.0.0 Build 185135", 0), 0u) << registered[0];
    // The scripts see the CAD system through the registered application.
    const mzIDispatchC application(TviaCadComm::getUserApplication());
    EXPECT_EQ(CallByName(application, "CadName", kInvokeGet).asString().toUtf8(), "RIVU");
    EXPECT_EQ(CallByName(application, "CadVersion", kInvokeGet).asString().toUtf8(), WQ5_NX_RELEASE);
    // The whole list is compared, so an extra, missing or reordered call fails here, not just a
    // wrong name.
    EXPECT_EQ(cadlink::seamRecord().calls,
              (Lines{"root init", "root command RegisterCadInstance", "adapter publish", "placement init"}));
    EXPECT_TRUE(cadlinktest::fs::exists(Menus() / "application" / "Trovia.men"));

    // The second call adds nothing: no registration, no action, no menu file.
    cadlinktest::fs::remove_all(Menus());
    // Taken after the first start-up as the mark to compare with. The menu folder was removed just
    // before, so a second start-up that wrote its files again would bring it back.
    const size_t calls = cadlink::seamRecord().calls.size();
    Start();
    EXPECT_EQ(core.journal("app op3 ").size(), 1u);
    EXPECT_EQ(bar.actions.size(), 23u);
    EXPECT_EQ(bar.contextCallbacks.size(), 1u);
    EXPECT_EQ(cadlink::seamRecord().calls.size(), calls);
    EXPECT_FALSE(cadlinktest::fs::exists(Menus()));
}

// Each failed start has to leave started() false and nothing registered, so the next case begins
// from the same state and the last Start() can still succeed.
TEST_F(PluginTest, AFailedNxInitialisationShowsTheMessageBoxAndALaterCallRetries) {
    struct Case {
        int code;
        std::string text;
    };
    const Case cases[] = {
        {1, "NX API failed to initialize. Trovia interface will be unavailable.\nPlease verify your NX "
            "installation."},
        {1020001, "NX API failed to initialize: File not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The recorded boxes add up over the cases, so the earlier ones are cut from the front.
        // With one box from the first case, before is 1 in the second and only the new box is left
        // to check.
        const size_t before = platform::testing::MessageBoxCalls().size();
        nxopen::test::FailCall("UF_initialize", c.code);
        Start();
        auto boxes = platform::testing::MessageBoxCalls();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<long>(before));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "NX API Error");
        EXPECT_EQ(boxes[0].type, MB_OK);
        EXPECT_FALSE(cadlink::started());
        EXPECT_EQ(core.journal("app op3 ").size(), 0u) << "nothing created";
        EXPECT_TRUE(nxopen::ui::Bar().actions.empty());
        EXPECT_EQ(nxopen::test::Listing(), "");
    }
    // An exception counts as code 1.
    const size_t before = platform::testing::MessageBoxCalls().size();
    // The 5 given here must not show up in the text: the box has to be the one for code 1, the
    // first case's general message.
    nxopen::test::FailCall("UF_initialize", 5, 1, 1, true);
    Start();
    ASSERT_EQ(platform::testing::MessageBoxCalls().size(), before + 1);
    EXPECT_EQ(platform::testing::MessageBoxCalls().back().text, cases[0].text);
    // Retried at the next call.
    Start();
    EXPECT_TRUE(cadlink::started());
    EXPECT_EQ(nxopen::ui::Bar().actions.size(), 23u);
}

// Here NX itself comes up and the start fails later, on the folder. The listing must name both the
// variable and the path it held, so the path is built once and used in both places.
TEST_F(PluginTest, AMissingSetupFolderIsNamedAndTheConnectionStaysOpen) {
    const std::string missing = (core.root() / "nonexist").string();
    wq5test::ScopedEnv setup("VELTRA_SETUP", missing);
    Start();
    EXPECT_FALSE(cadlink::started());
    EXPECT_EQ(nxopen::test::Listing(),
              "Unable to initialize the CAD system environment!\nThe environment variable "
              "VELTRA_SETUP ('" +
                  missing +
                  "') is not set or set incorrectly!\nPlease verify your VELTRA "
                  "installation.\n");
    EXPECT_TRUE(Logged("Enter Frame myAppProxy::shutdownCadConnection"));
    EXPECT_GT(mzComEngineStartCount(), 0) << "TviaCadCommTerm is not called on this path";
    // ufusr after the failed start-up runs no entry.
    const size_t before = Count("call menu ExecuteMenu");
    // ufusr takes a writable char pointer, so the text is an array and not a literal. After a good
    // start this same parameter runs entry 3, so an unchanged count comes from the failed start.
    char param[] = "VLT_BTN3";
    int rc = 0;
    ufusr(param, &rc, 0);
    EXPECT_EQ(Count("call menu ExecuteMenu"), before);
}

TEST_F(PluginTest, UfusrRunsTheEntryItsParameterNames) {
    struct Case {
        const char* param;
        const char* ran; // the journal line, or null for none
    };
    // The number must follow the prefix directly: "3" has no prefix, "VLT_BTNx3" has a letter in
    // between and "VLT_BTN" has no number, so none of them runs an entry. "VLT_BTN12" shows that
    // both digits are read.
    const Case cases[] = {
        {"VLT_BTN0", "call menu ExecuteMenu(0)"},
        {"VLT_BTN12", "call menu ExecuteMenu(12)"},
        {"VLT_BTN3", "call menu ExecuteMenu(3)"},
        {"3", nullptr},
        {"VLT_BTNx3", nullptr},
        {"VLT_BTN", nullptr},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        const size_t before = Count("call menu ExecuteMenu");
        std::string param = c.param;
        // Starts at a value other than 0, so that a return code written by ufusr would be noticed.
        int rc = 5;
        ufusr(param.data(), &rc, 0);
        EXPECT_EQ(rc, 5);
        const Lines ran = core.journal("call menu ExecuteMenu");
        if (c.ran) {
            ASSERT_EQ(ran.size(), before + 1);
            EXPECT_EQ(ran.back(), c.ran);
        } else {
            EXPECT_EQ(ran.size(), before);
        }
    }
}

// The seamless window's "shutdown" as the shut-down sends it.
class seamlessWindowC final : public proxyObjectC {
public:
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();
    // The line goes through the seam record and so reaches the observer, which gives this call its
    // place among the other shut-down steps.
    int shutdown() {
        cadlink::seamRecord().add("seamless shutdown");
        return 0;
    }
};
using Self = seamlessWindowC;
PROXY_THUNK(ShutdownThunk, result.value = self->shutdown(), &typeid(int*))
const proxyMethodEntryS kSeamlessMethods[] = {{"shutdown", kProxyCall, 0, &ShutdownThunk},
                                              {nullptr, 0, 0, nullptr}};
// The descriptor is a function-local static: it is built at the first call, after the base's
// descriptor it points to, and has the same address from then on. The base list and the method
// table both end with a null entry.
const proxyTypeDescriptorC* seamlessWindowC::staticTypeInfo() {
    static const proxyTypeDescriptorC* const bases[] = {proxyObjectC::staticTypeInfo(), nullptr};
    static const proxyTypeDescriptorC d{
        "seamlessWindowC", &proxyCastT<seamlessWindowC>, bases, kSeamlessMethods, nullptr, 0, nullptr};
    return &d;
}

TEST_F(PluginTest, ShutDownUndoesTheStartInOrderAndOnlyOnce) {
    Start();
    ASSERT_TRUE(cadlink::started());
    cadlink::setSeamlessObjects(
        mzIDispatchC(), mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new seamlessWindowC))));
    // The lock, the dialog and the open placement give the shut-down something to undo; they stand
    // behind the cancel, unlock and EndPlace steps expected below.
    nxopen::ui::S().locked = true;
    nxopen::ui::S().dialogOpen = true;
    cadlink::placementStandIn().open = true;
    // NX's calls and the stand-ins' in one order: each stand-in line goes in where NX's log stood.
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    Lines order;
    size_t seen = 0;
    // Moves the NX calls logged since the last visit into order, keeping just the three names of
    // interest. The index also passes the dropped entries, so no call is taken twice.
    const auto takeNx = [&] {
        const auto& log = nxopen::test::Log();
        for (; seen < log.size(); ++seen) {
            const std::string& name = log[seen].name;
            if (name == "UF_UI_cancel_uf_dialog" || name == "UI::UnlockAccess" ||
                name == "MenuBarManager::UnregisterConfigureContextMenuCallback")
                order.push_back(name);
        }
    };
    cadlink::seamRecord().observer = [&](const std::string& line) {
        takeNx();
        order.push_back(line);
    };
    ufusr_cleanup();
    takeNx();
    EXPECT_EQ(order, (Lines{"UF_UI_cancel_uf_dialog", "UI::UnlockAccess", "placement open?",
                            "placement EndPlace", "placement Deinitialize", "seamless shutdown",
                            "MenuBarManager::UnregisterConfigureContextMenuCallback",
                            "root command UnregisterCadInstance", "placement teardown", "adapter revoke",
                            "root teardown"}));
    EXPECT_TRUE(nxopen::ui::Bar().contextCallbacks.empty());
    EXPECT_EQ(mzComEngineStartCount(), 0) << "the framework connection is closed last";
    // A second shut-down, through either hook, records nothing.
    order.clear();
    EXPECT_EQ(vltLoaderDone(), 1);
    ufusr_cleanup();
    takeNx();
    EXPECT_TRUE(order.empty());
    // The observer holds references to this test's locals, so it has to be dropped before they go.
    // An ASSERT added above would return early and skip this line.
    cadlink::seamRecord().observer = nullptr;
}

// Start() is not called: vltLoaderInit has to do the start-up by itself.
TEST_F(PluginTest, TheLoaderHooksAnswerOneAndUnloadIsAtTermination) {
    EXPECT_EQ(ufusr_ask_unload(), 3);
    EXPECT_EQ(vltLoaderInit(), 1);
    EXPECT_TRUE(cadlink::started());
    EXPECT_EQ(vltLoaderDone(), 1);
}

TEST(PluginModule, TheDeliverableExportsTheUserExitsAndNothingOfItsOwn) {
    // Opened without running it: the exports are what NX looks up.
    void* module = dlopen(WQ5_CADLINK_MODULE, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the module is already in the process; otherwise it is
    // loaded here. Either way one reference is taken, which the single dlclose at the end gives
    // back.
    if (!module) module = dlopen(WQ5_CADLINK_MODULE, RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* name : {"ufsta", "ufusr", "ufusr_ask_unload", "ufusr_cleanup", "vltLoaderInit",
                             "vltLoaderCallback", "vltLoaderDone"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    // An internal function must not be visible from outside. The lookup uses the mangled name, so
    // the string has to follow a change of the function's name or parameter type.
    EXPECT_EQ(dlsym(module, "_ZN7cadlink18menuButtonCallbackEPN6NXOpen7MenuBar15MenuButtonEventE"), nullptr);
    auto unload = reinterpret_cast<int (*)()>(dlsym(module, "ufusr_ask_unload"));
    ASSERT_NE(unload, nullptr);
    EXPECT_EQ(unload(), 3);
    dlclose(module);
}

} // namespace
