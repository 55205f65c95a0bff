// The attribute utilities, the native check-in and the commands over the catalog's Lua stand-ins of their
// framework services, built through the component engine as in the plug-in.
#include "platform/catalog/metatree/meta_tree_store.h"
#include "plugin/TviaCadComm/TviaCadCommVBS.h"
#include "plugin/TviaCadXchg/bindings/attribute_utils.h"
#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "plugin/TviaCadXchg/bindings/constant_factory.h"
#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaCadXchg/bindings/info_forwarding.h"
#include "plugin/TviaCadXchg/bindings/option_forwarding.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "tests/plugin/TviaCadComm/framework_fixture.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace wq5test {
namespace {

class StandIns : public CatalogSetupTest {
public:
    StandIns() {
        // The parent folder has to exist first, since the recursive copy creates the package
        // folder but not the folders above it.
        std::filesystem::create_directories(setupFolder / "scripts");
        // No overwrite option is given, so the copy throws if a package file is already there. It
        // relies on a setup folder that does not hold the scripts yet.
        std::filesystem::copy(std::filesystem::path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                              setupFolder / "scripts" / "package", std::filesystem::copy_options::recursive);
        EXPECT_TRUE(
            TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.core"), mzComStringC("cadproxy")));
    }
    // Another object of the stand-in's class: it shares the record of calls and answers.
    static mzIDispatchC Record(const char* className) {
        const mzIDispatchC record = mzIDispatchC::create(className);
        EXPECT_TRUE(record);
        // Because the record is shared, this also drops prepared answers and earlier calls. It
        // must run before a test sets its answers, never between the calls and their check.
        forwardRaw(record, "Reset");
        return record;
    }
    static std::vector<std::string> Calls(const mzIDispatchC& record) {
        // Asks the script object for its log, oldest call first. It works for any object that
        // answers Calls, so the command and dialog tests use it too.
        const mzComVariantArrayC calls = forwardTyped<mzComVariantArrayC>(record, "Calls");
        std::vector<std::string> out;
        for (int32_t i = 0; i < calls.count(); ++i)
            out.push_back(calls.at(i).asString().toUtf8());
        return out;
    }
};

TEST_F(StandIns, TheCheckinSendsTheIntOneAndReadsErrorsAsTexts) {
    // The check-in below creates its own script object. Its calls are visible here only because
    // both objects share one record.
    const mzIDispatchC record = Record("iface.cadnativecheckin");
    forwardRaw(record, "Answer", mzComStringC("Execute"), int32_t{0});
    // The second error is a number on purpose: the native side reads each element as text, so 7 is
    // expected as the string 7.
    forwardRaw(record, "Answer", mzComStringC("GetErrors"),
               Args({mzComVariantC("a"), mzComVariantC(int32_t{7})}));
    // Without an argument the constructor obtains the script object from the framework, so the
    // fixture must have loaded the package before.
    const ProxyPtrT<cadNativeCheckinC> checkin(new cadNativeCheckinC);
    EXPECT_EQ(checkin->Execute(true), 0);
    EXPECT_EQ(checkin->Execute(false), 0);
    const pageMemC<mzComStringC> errors = checkin->GetErrorList();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].toUtf8(), "a");
    EXPECT_EQ(errors[1].toUtf8(), "7");
    // The script sees the integers 1 and 0 instead of booleans, and GetErrorList reaches it under
    // the name GetErrors. Setting and reading the record leaves no entries of its own.
    EXPECT_EQ(Calls(record), (std::vector<std::string>{"Execute(1)", "Execute(0)", "GetErrors()"}));
}

TEST_F(StandIns, TheAttributeUtilitiesCallTheServiceByTheOperationsName) {
    const mzIDispatchC record = Record("iface.cadattributeutils");
    // The number 7 is a deliberately wrong answer. GetAttributes reads it as an empty list, where
    // GetCadInstances of the CAD manager raises a conversion error.
    forwardRaw(record, "Answer", mzComStringC("GetAttributes"), int32_t{7});
    const ProxyPtrT<cadAttributeUtilsC> utils(new cadAttributeUtilsVBSC);
    EXPECT_EQ(utils->GetAttributesByNameFilteredRecursive({}, mzComStringC("n"), 1, 2).count(), 0);
    EXPECT_EQ(utils->GetAttributes({}).count(), 0) << "an answer that is no array is an empty list";
    // A null first argument arrives in Lua as nil, and the remaining arguments keep their order
    // behind it.
    EXPECT_EQ(Calls(record), (std::vector<std::string>{"GetAttributesByNameFilteredRecursive(nil,n,1,2)",
                                                       "GetAttributes(nil)"}));
}

// A command the framework's object factory builds, named.
ProxyPtrT<cadCommandC> BuiltCommand(const char* name) {
    const mzIDispatchC factory = createDispatchByName(mzComStringC("iface.cadobjectfactory"));
    // The factory's answer is a plain script value, and a proxy is made of it only if it holds an
    // object.
    const ProxyPtrT<cadCommandC> command =
        variantToProxy<cadCommandC>(forwardRaw(factory, "Build", mzComStringC("iface.cadcommandbase")));
    // A null command is returned as it is, so callers assert on the result before they use it.
    if (command) command->SetName(mzComStringC(name));
    return command;
}

std::vector<std::string> Texts(const pageMemC<mzComStringC>& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.size(); ++i)
        out.push_back(list[i].toUtf8());
    return out;
}

TEST_F(StandIns, AScriptCommandKeepsItsStateAndExecutesThroughItsObservers) {
    const ProxyPtrT<cadCommandC> command = BuiltCommand("a");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->SetParameter(mzComStringC("p"), mzComVariantC(int32_t{1})), 1);
    // The return value tells a new name (1) from one already kept (0), without raising an error
    // for the second.
    EXPECT_EQ(command->AddResultName(mzComStringC("r")), 1);
    EXPECT_EQ(command->AddResultName(mzComStringC("r")), 0) << "a name is kept once";
    EXPECT_TRUE(command->HasParameter(mzComStringC("p")));
    EXPECT_EQ(command->GetParameterNames().count(), 1);
    const ProxyPtrT<cadCommandC> clone = command->Clone();
    ASSERT_TRUE(clone);
    // The clone is a separate script object, yet it carries the name and the parameters the
    // command had when it was cloned.
    EXPECT_NE(clone->getDispatch().get(), command->getDispatch().get());
    EXPECT_EQ(clone->GetName().toUtf8(), "a");
    EXPECT_EQ(clone->GetParameter(mzComStringC("p")).asString().toUtf8(), "1");

    RecordingFake* observer = nullptr;
    const mzComPtrT<mzIDispatch> observerHeld = MakeFake(&observer);
    observer->answer("Execute", mzComVariantC(int32_t{5}));
    // The observer is added on the script object directly, past the proxy.
    forwardRaw(command->getDispatch(), "AddObserver", mzIDispatchC(observerHeld));
    // Taken after all preparation, so that the entries from this index on are exactly those of the
    // two runs examined below.
    const int32_t before = forwardTyped<mzComVariantArrayC>(command->getDispatch(), "Calls").count();
    // The result 5 is the observer's answer: the command itself has no other source for that
    // number.
    EXPECT_EQ(command->Execute(), 5);
    ASSERT_EQ(observer->lastArguments.count(), 1);
    EXPECT_EQ(dispatchPtrFromVariant(observer->lastArguments.at(0)).get(), command->getDispatch().get())
        << "the observer is given the command";
    // This call is logged too and appears as the first HasParameter in the list compared below.
    EXPECT_FALSE(command->HasParameter(mzComStringC("p"))) << "parameters are cleared after the work";

    // A failing ClearResults raises the script's error before the work.
    command->SetParameter(mzComStringC("p"), mzComVariantC(int32_t{2}));
    // From here on ClearResults raises the given text. Execute calls it first, so the run stops
    // before an observer is asked.
    forwardRaw(command->getDispatch(), "Fail", mzComStringC("ClearResults"), mzComStringC("busy"));
    ExpectScriptErrors({{"Execute", [&] { command->Execute(); }, "iface.cadcommandbase", "busy"}});
    // Still the single entry of the first run, which shows that the failing run did not reach the
    // observer.
    EXPECT_EQ(observer->log, std::vector<std::string>{"Execute"});
    // The parameter set for the second run is still there, because clearing comes after the work
    // and the run never got that far.
    EXPECT_TRUE(command->HasParameter(mzComStringC("p")));
    const mzComVariantArrayC calls = forwardTyped<mzComVariantArrayC>(command->getDispatch(), "Calls");
    std::vector<std::string> tail;
    for (int32_t i = before; i < calls.count(); ++i)
        tail.push_back(calls.at(i).asString().toUtf8());
    // The first run gives ClearResults, Execute and ClearParameters. The second gives ClearResults
    // only, logged although it fails. The other entries are the test's own calls, and neither Fail
    // nor Calls is recorded.
    EXPECT_EQ(tail, (std::vector<std::string>{"ClearResults", "Execute", "ClearParameters", "HasParameter",
                                              "SetParameter", "ClearResults", "HasParameter"}));

    // A method the test answers gives that answer from then on, still logged; the others still run.
    forwardRaw(command->getDispatch(), "Answer", mzComStringC("GetName"), mzComStringC("answered"));
    // The prepared answer takes precedence over the name a that the command was given when it was
    // built.
    EXPECT_EQ(command->GetName().toUtf8(), "answered");
    EXPECT_EQ(clone->GetName().toUtf8(), "a") << "a clone made before has no answers";
    EXPECT_EQ(command->SetParameter(mzComStringC("q"), mzComVariantC(int32_t{3})), 1);
    EXPECT_TRUE(command->HasParameter(mzComStringC("q")));
    const mzComVariantArrayC later = forwardTyped<mzComVariantArrayC>(command->getDispatch(), "Calls");
    ASSERT_GE(later.count(), 3);
    // The last three entries are GetName, SetParameter and HasParameter, so an answered method is
    // logged like the others and does not stop them from working.
    EXPECT_EQ(later.at(later.count() - 3).asString().toUtf8(), "GetName");
}

// Over a long session a call log keeps the most recent calls only: at least a thousand, never
// more than two thousand, the newest last.
TEST_F(StandIns, CallLogsKeepTheMostRecentCallsOnly) {
    const ProxyPtrT<cadCommandC> command = BuiltCommand("long");
    ASSERT_TRUE(command);
    const mzIDispatchC record = Record("iface.cadattributeutils");
    // Both logs get 5000 entries, far beyond the limit of 2000, so the bounds below can only hold
    // if older entries were dropped.
    for (int32_t i = 0; i < 5000; ++i) {
        command->SetParameter(mzComStringC("p"), mzComVariantC(i));
        forwardRaw(record, "GetAttributes", i);
    }
    // A call that differs from those in the loop marks the end of the command's log.
    command->GetName();
    const std::vector<std::string> commandCalls = Calls(command->getDispatch());
    // A range is checked and not an exact size, because the number of entries left depends on when
    // the log was last cut.
    EXPECT_GE(commandCalls.size(), 1000u);
    EXPECT_LT(commandCalls.size(), 2000u);
    EXPECT_EQ(commandCalls.back(), "GetName");
    EXPECT_EQ(commandCalls[commandCalls.size() - 2], "SetParameter");
    const std::vector<std::string> recorded = Calls(record);
    EXPECT_GE(recorded.size(), 1000u);
    EXPECT_LT(recorded.size(), 2000u);
    EXPECT_EQ(recorded.back(), "GetAttributes(4999)");
    // With 1200 entries kept, for example, the last is number 4999 and the first must be 5000 -
    // 1200 = 3800. A gap in between would move the first one.
    EXPECT_EQ(recorded.front(), "GetAttributes(" + std::to_string(5000 - recorded.size()) + ")")
        << "the kept calls are the newest, in order";
}

// The place-manager dialog is asked for every strategy each time the user picks a part: its records
// are bounded too (at least 4096, fewer than twice that, the newest last), and a command run without
// parameters is recorded by its name alone.
TEST_F(StandIns, ThePlaceManagerDialogKeepsItsMostRecentRecordsOnly) {
    // The fixture loads the core package only, so the dialog's own package has to be loaded before
    // the dialog can be created.
    ASSERT_TRUE(TviaCadComm::loadVBSModule(mzComStringC("package.cadproxy.placemanager"),
                                           mzComStringC("placemanager")));
    const mzIDispatchC dialog = mzIDispatchC::create("iface.cadplacemanagerdialog");
    ASSERT_TRUE(dialog);
    // Starts the record from nothing. The arithmetic at the end counts on the 9001 runs of this
    // test alone.
    forwardRaw(dialog, "ClearCalls");
    const ProxyPtrT<cadCommandC> lock = BuiltCommand("LockPlaceManagerDialog");
    const ProxyPtrT<cadCommandC> state = BuiltCommand("GetPlaceManagerState");
    ASSERT_TRUE(lock && state);
    // Above 8192 on purpose: with fewer runs the upper bound would hold even if nothing were ever
    // dropped.
    constexpr int32_t kRuns = 9000;
    for (int32_t i = 0; i < kRuns; ++i) {
        // The parameter is set anew for each run, and its value numbers the record, for example
        // LockPlaceManagerDialog N=17.
        lock->SetParameter(mzComStringC("N"), mzComVariantC(i));
        EXPECT_EQ(forwardTyped<int32_t>(dialog, "Run", mzComStringC("LockPlaceManagerDialog"), lock), 1);
    }
    // The dialog is locked by the runs before. It reports this by writing a result into the
    // command it was given, which is why the next line reads it from there.
    EXPECT_EQ(forwardTyped<int32_t>(dialog, "Run", mzComStringC("GetPlaceManagerState"), state), 1);
    EXPECT_EQ(state->GetResult(mzComStringC("IsLocked")).asString().toUtf8(), "1");
    const std::vector<std::string> records = Calls(dialog);
    ASSERT_GE(records.size(), 4096u);
    EXPECT_LT(records.size(), 8192u);
    EXPECT_EQ(records.back(), "GetPlaceManagerState");
    EXPECT_EQ(records[records.size() - 2], "LockPlaceManagerDialog N=" + std::to_string(kRuns - 1));
    // The state query takes one place. With 5000 records kept, 4999 are locks, numbered 9000 + 1 -
    // 5000 = 4001 up to 8999.
    EXPECT_EQ(records.front(), "LockPlaceManagerDialog N=" + std::to_string(kRuns + 1 - records.size()))
        << "the kept records are the newest, in order";
}

TEST_F(StandIns, ANativeManagerOverTheScriptRegistryKeepsCommandsPerRoot) {
    // A forwarder is created around the script registry, so the registrations themselves live on
    // the Lua side.
    const ProxyPtrT<cadCommandManagerC> manager(new cadCommandManagerVBST<cadCommandManagerC>(
        createDispatchByName(mzComStringC("iface.cadcommandmanager"))));
    // The name lists below are compared in full, so the registry must be empty before the first
    // registration.
    forwardRaw(manager->getDispatch(), "Clear");
    RecordingFake* rootFake = nullptr;
    const mzComPtrT<mzIDispatch> rootHeld = MakeFake(&rootFake);
    const ProxyPtrT<cadScriptingRootC> root = dispatchToProxy<cadScriptingRootC>(mzIDispatchC(rootHeld));
    const ProxyPtrT<cadCommandC> a = BuiltCommand("a");
    const ProxyPtrT<cadCommandC> b = BuiltCommand("b");
    EXPECT_EQ(manager->RegisterCommand(root, a), 1);
    EXPECT_EQ(manager->RegisterCommand(root, b), 1);
    // This is a different command object with the name a. It is refused all the same, so the name
    // decides and not the identity of the object.
    EXPECT_EQ(manager->RegisterCommand(root, BuiltCommand("a")), 0) << "a name is registered once";
    // A null root has a register of its own: b is accepted here although it is already registered
    // under the other root.
    EXPECT_EQ(manager->RegisterCommand({}, b), 1);
    EXPECT_EQ(Texts(manager->GetRegisteredCommandNames(root)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Texts(manager->GetRegisteredCommandNames({})), std::vector<std::string>{"b"});
    EXPECT_TRUE(manager->HasCommand(root, mzComStringC("a")));
    EXPECT_FALSE(manager->HasCommand({}, mzComStringC("a")));
    const ProxyPtrT<cadCommandC> found = manager->GetCommand(root, mzComStringC("a"));
    ASSERT_TRUE(found);
    // Compared on the script objects, since the lookup may return a new proxy around the command.
    EXPECT_EQ(found->getDispatch().get(), a->getDispatch().get());
    // An unknown name is a null command, not an error.
    EXPECT_FALSE(manager->GetCommand(root, mzComStringC("c")));
    EXPECT_EQ(manager->UnregisterCommand(root, a), 1);
    // Removing a command that is already gone is reported by 0 and leaves the remaining names
    // alone.
    EXPECT_EQ(manager->UnregisterCommand(root, a), 0);
    EXPECT_EQ(Texts(manager->GetRegisteredCommandNames(root)), std::vector<std::string>{"b"});
}

TEST_F(StandIns, TheConstantFactoryAnswersEveryNameInUseWithCodesThatAreNotContiguous) {
    using Read = int32_t (cadConstantFactoryC::*)(const mzComStringC&);
    // Pairs a getter of the factory with the names it has to know, so that a single loop can check
    // all groups by a member pointer.
    struct Category {
        Read read;
        std::vector<const char*> names;
    };
    const ProxyPtrT<cadConstantFactoryC> factory(new cadConstantFactoryVBSC);
    const Category categories[] = {
        {&cadConstantFactoryC::GetAttributeClassConstant,
         {"CAD", "PLM", "TVIA", "CUSTOM", "PARAMETER", "DIMENSION", "PROPERTY", "CONTAINER", "SPECIAL",
          "FILEINFO", "PHYSICAL", "FAMILY"}},
        {&cadConstantFactoryC::GetAttributeTypeConstant,
         {"INVALID", "UNKNOWN", "BOOL", "SINT", "UINT", "DOUBLE", "STRING", "REFERENCE", "CONTAINER",
          "DISPATCH", "VECTOR2D", "VECTOR3D"}},
        {&cadConstantFactoryC::GetModelTypeConstant, {"INVALID", "UNKNOWN", "PART", "ASSEMBLY", "DRAWING"}},
        {&cadConstantFactoryC::GetRepresentationTypeConstant,
         {"INVALID", "UNKNOWN", "GENERIC", "FAMILYINSTANCE", "SOLID", "SECTION", "LEVELOFDETAIL", "STATIC",
          "DYNAMIC", "EXPLOSION"}},
        {&cadConstantFactoryC::GetFeatureStatusConstant,
         {"INVALID", "UNKNOWN", "REGENERATED", "UNREGENERATED", "FAILED", "INCOMPLETE", "SUPPRESSED",
          "HIDDEN"}},
    };
    for (const Category& category : categories) {
        std::set<int32_t> codes;
        for (const char* name : category.names) {
            // Adds the current name to a failure message, which would otherwise not tell which
            // name of which group was asked.
            SCOPED_TRACE(name);
            // A set keeps equal codes once, so two names sharing a code make it smaller than the
            // list of names.
            codes.insert((factory.get()->*category.read)(mzComStringC(name)));
        }
        EXPECT_EQ(codes.size(), category.names.size()) << "codes are distinct";
        // Compares the span with the count. Codes 1, 2 and 3 span 3 and would fail, while 1, 2 and
        // 5 span 5 for three codes and pass. Callers thus cannot rely on consecutive numbers.
        EXPECT_GT(*codes.rbegin() - *codes.begin() + 1, static_cast<int32_t>(codes.size()))
            << "codes are not contiguous";
    }
    // The same name exists in two groups with different codes, so a code has meaning only together
    // with the getter it came from.
    EXPECT_NE(factory->GetAttributeClassConstant(mzComStringC("CONTAINER")),
              factory->GetAttributeTypeConstant(mzComStringC("CONTAINER")));
    EXPECT_EQ(Texts(factory->GetModelTypes()),
              (std::vector<std::string>{"INVALID", "UNKNOWN", "PART", "ASSEMBLY", "DRAWING"}));
    // An unknown name raises an error. It does not fall back to the code of INVALID or UNKNOWN.
    EXPECT_THROW(factory->GetModelTypeConstant(mzComStringC("NONE")), mzComPtrT<mzIException>);
}

TEST(NativeCheckin, AFactoryAnsweringNoObjectLeavesANullMemberWhoseCallsFail) {
    // Declared first, so it is destroyed last and outlives the fake and the proxies made in this
    // test.
    InstalledCore core;
    RecordingFake* factory = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&factory);
    // The factory answers, but with a number instead of an object. Construction still succeeds,
    // and the member stays null.
    factory->answer("Build", mzComVariantC(int32_t{5}));
    const ProxyPtrT<cadNativeCheckinC> checkin(new cadNativeCheckinC(mzIDispatchC(held)));
    // The constructor makes exactly one call, so the missing object is noticed only when an
    // operation is used.
    EXPECT_EQ(factory->log, std::vector<std::string>{"Build"});
    // Both operations report the same error on a null object, which means that a caller has to
    // expect the failure at the first use and not at creation.
    ExpectScriptErrors({
        {"Execute", [&] { checkin->Execute(true); }, "Invoke", "Call on NULL object"},
        {"GetErrorList", [&] { checkin->GetErrorList(); }, "Invoke", "Call on NULL object"},
    });
    // A factory whose Build fails fails the construction.
    factory->raise("Build", "Factory", "no builder");
    // An error raised by the factory is passed on, unlike the wrong answer above, so no check-in
    // object comes into being.
    EXPECT_THROW(ProxyPtrT<cadNativeCheckinC>(new cadNativeCheckinC(mzIDispatchC(held))),
                 mzComPtrT<mzIException>);
}

// A Lua object made by evaluating an expression in the framework's session.
mzIDispatchC LuaObject(const char* expression) {
    mzComVariantC value;
    // A nonzero result means that the expression was evaluated. A failure here does not end the
    // test, so callers still check the object they get.
    EXPECT_NE(evalVBSExpression(mzComStringC(expression), value), 0) << expression;
    return dispatchPtrFromVariant(value);
}

mzIDispatchC Built(const char* name) {
    // Uses a factory object for this one call. An error raised by the script passes through to the
    // caller.
    return cadObjectFactoryVBSC().Build(mzComStringC(name));
}

TEST_F(StandIns, TheFactoryBuildsEveryBaseThePlugInAsksFor) {
    for (const char* name :
         {"iface.cadnativecheckin", "iface.cadcommandbase", "iface.cadoptionmanagerbase",
          "iface.cadeventbase", "iface.cadeventmanagerbase", "iface.cadselectionmanagerbase"}) {
        // Names the base in the failure message, as the same check runs for all of them.
        SCOPED_TRACE(name);
        EXPECT_TRUE(Built(name));
    }
    EXPECT_THROW(Built("iface.nosuchbase"), mzComPtrT<mzIException>) << "the factory's own error";
}

TEST_F(StandIns, ALuaSubscriberIsCalledBackWithTheNotificationsArguments) {
    const ProxyPtrT<cadEventManagerC> manager =
        dispatchToProxy<cadEventManagerC>(Built("iface.cadeventmanagerbase"));
    auto* event = new cadEventVBST<cadEventC>(Built("iface.cadeventbase"));
    // Owns the event, while the raw pointer above is kept for calls on the forwarder class.
    const ProxyPtrT<cadEventC> eventHeld(event);
    EXPECT_EQ(manager->RegisterEvent(mzComStringC("ModelSaved"), eventHeld), 1);
    // The second registration reports 0 and changes nothing, as the count of 1 below confirms.
    EXPECT_EQ(manager->RegisterEvent(mzComStringC("ModelSaved"), eventHeld), 0)
        << "a name is registered once";
    EXPECT_EQ(manager->GetCountEvents(), 1);
    const ProxyPtrT<cadEventC> found = manager->GetEvent(mzComStringC("ModelSaved"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->getDispatch().get(), event->getDispatch().get());

    // The handler stores its argument in the object itself, and Got returns it, so the test can
    // look at what the Lua side received.
    const mzIDispatchC subscriber =
        LuaObject("Dispatch{OnSaved = function(self, arguments) self.got = arguments return 1 end, "
                  "Got = function(self) return self.got end}");
    const mzIDispatchC dictionary = mzIDispatchC::create("scripting.dictionary");
    ASSERT_TRUE(subscriber && dictionary);
    // The subscription names the method to be called, here OnSaved of the Lua object. The returned
    // number is needed to remove it again.
    const int32_t subscription = event->AddSubscription(subscriber, mzComStringC("OnSaved"));
    EXPECT_EQ(event->GetCountSubscriptions(), 1);
    EXPECT_EQ(event->NotifySubscribers(dictionary), 1);
    // The handler received the same dictionary object, not a copy of its contents.
    EXPECT_EQ(dispatchPtrFromVariant(forwardRaw(subscriber, "Got")).get(), dictionary.get());
    // A disabled event calls no one; a removed subscription is gone.
    EXPECT_EQ(manager->DisableEvent(mzComStringC("ModelSaved")), 1);
    // The event was disabled by name through the manager, and the change shows on the event
    // itself, so both work on the same script object.
    EXPECT_FALSE(event->IsEnabled());
    EXPECT_EQ(event->NotifySubscribers(dictionary), 0);
    // Enabling comes before the removal on purpose. Otherwise the 0 at the end could come from the
    // disabled state and would say nothing about the subscription.
    manager->EnableAllEvents();
    EXPECT_EQ(event->RemoveSubscription(subscription), 1);
    EXPECT_EQ(event->NotifySubscribers(dictionary), 0);
}

TEST_F(StandIns, TheCadManagerDescribesItsProxyAndStartsAndEndsInstances) {
    const ProxyPtrT<cadManagerC> manager =
        dispatchToProxy<cadManagerC>(createDispatchByName(mzComStringC("iface.cadmanager")));
    ASSERT_TRUE(manager);
    // Removes instances left in the manager, so that the counts of 1 and 0 further down belong to
    // this test.
    forwardRaw(manager->getDispatch(), "Clear");
    const ProxyPtrT<cadProxyInfoC> info = manager->GetProxyInfo(mzComStringC("NX"));
    ASSERT_TRUE(info);
    // An unknown CAD name gives a null description here and the result 0 from LoadProxyPackages,
    // in neither case an error.
    EXPECT_FALSE(manager->GetProxyInfo(mzComStringC("CATIA")));
    EXPECT_EQ(info->GetProxyPackage(0).toUtf8(), "package.cadproxy.core");
    EXPECT_EQ(info->GetImportFormat(0).toUtf8(), "STEP");
    // The list is kept because its second entry is the template named batch, which is read again
    // after the copy made from it has been changed.
    const pageMemC<ProxyPtrT<cadStartInfoC>> configurations = info->GetStartConfigurations();
    ASSERT_EQ(configurations.size(), 2);
    EXPECT_EQ(configurations[1]->GetConfigurationName().toUtf8(), "batch");
    EXPECT_EQ(manager->LoadProxyPackages(mzComStringC("NX")), 1);
    EXPECT_EQ(manager->LoadProxyPackages(mzComStringC("CATIA")), 0);

    const ProxyPtrT<cadStartInfoC> start =
        manager->CreateCadStartInfoFromTemplate(mzComStringC("NX"), mzComStringC("batch"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetCadStartupParameters().toUtf8(), "-batch");
    // This setter reports success by 0, whereas operations such as TerminateCadInstance report it
    // by 1.
    EXPECT_EQ(start->SetCadTimeout(5), 0u);
    EXPECT_EQ(start->GetCadTimeout(), 5);
    // The copy was set to 5 while the template still says 600, so a caller can adjust start
    // information without affecting later starts.
    EXPECT_EQ(configurations[1]->GetCadTimeout(), 600) << "the template is copied";

    const ProxyPtrT<cadScriptingRootC> instance = manager->StartCadInstance(start);
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->GetCadUniqueIdentifier().toUtf8(), "NX_4711");
    const ProxyPtrT<cadScriptingRootC> acquired =
        manager->AcquireCadInstanceByCadName(1, mzComStringC("NX"), 2);
    ASSERT_TRUE(acquired);
    // Acquiring finds the instance that is already running. It does not start another, and the
    // count stays at 1.
    EXPECT_EQ(acquired->getDispatch().get(), instance->getDispatch().get());
    EXPECT_TRUE(manager->GetCadInstanceByCadIdentifier(mzComStringC("NX_4711")));
    EXPECT_EQ(manager->AcquireCadInstance(1, instance), 1);
    EXPECT_EQ(manager->GetCadInstances().count(), 1);
    EXPECT_EQ(manager->TerminateCadInstance(instance), 1);
    // The null instance is answered with 0, so the forwarded nothing reaches the script without
    // raising an error.
    EXPECT_EQ(manager->TerminateCadInstance({}), 0) << "no instance, and no crash";
    EXPECT_EQ(manager->GetCadInstances().count(), 0);
}

TEST_F(StandIns, ExportHistoryAndCreationOptionsKeepTheNodesMetaObjects) {
    auto store = platform::catalog::createMetaTreeStore();
    // Turning a node into its meta object goes through this interface. It has to be installed
    // before the first node is passed and reset before the store is destroyed.
    mz_testing::SetMetaTreeApi(store.get());
    metaTreePtrT part = nullptr;
    store->createNameToken(u"PART", -1, &part);
    // Without a registered class the node would have no meta object, and the checks on the entry's
    // meta object could not succeed.
    core.control()->addMetaObjectClass("PART");

    const ProxyPtrT<cadScriptingRootC> root =
        dispatchToProxy<cadScriptingRootC>(createDispatchByName(mzComStringC("iface.cadscriptingroot")));
    const ProxyPtrT<cadExportManagerC> exports = root->GetExportManager();
    // The export manager may still hold entries from before, and the results 1 and 0 below depend
    // on an empty history.
    forwardRaw(exports->getDispatch(), "Clear");
    const mzIDispatchC options = mzIDispatchC::create("scripting.dictionary");
    EXPECT_EQ(exports->AddHistoryEntry(root, mzComStringC("a"), mzComStringC("STEP"), part, options), 1);
    // Same root and name but another format: the entry is refused, and the first one keeps its
    // format, as the check for STEP shows.
    EXPECT_EQ(exports->AddHistoryEntry(root, mzComStringC("a"), mzComStringC("IGES"), part, options), 0);
    EXPECT_EQ(exports->GetCountHistoryEntries(root), 1);
    EXPECT_EQ(exports->GetCountHistoryEntries({}), 0) << "entries are kept per root";
    const ProxyPtrT<cadExportHistoryEntryC> entry = exports->GetHistoryEntry(root, mzComStringC("a"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetFormat().toUtf8(), "STEP");
    // The options come back as the same script object, so a later change to the dictionary would
    // be visible through the entry.
    EXPECT_EQ(entry->GetOptions().get(), options.get());
    // The entry is asked by method name on its script object, and the answer must offer the meta
    // object interface, not merely be some object.
    const mzIDispatchC meta = dispatchPtrFromVariant(forwardRaw(entry->getDispatch(), "GetMetaObject"));
    ASSERT_TRUE(meta);
    EXPECT_TRUE(mzComPtrT<prxMetaBaseI>::queryFrom(meta.get()));
    EXPECT_FALSE(exports->GetHistoryEntry(root, mzComStringC("b")));
    EXPECT_EQ(exports->AddCallbackHandler(root, mzComStringC("1"), mzComStringC("2"), mzComStringC("3"),
                                          mzComStringC("4"), options),
              1);
    // Two of the four texts given on adding are enough to find the handler again. A second removal
    // finds nothing and returns 0.
    EXPECT_EQ(exports->RemoveCallbackHandler(root, mzComStringC("1"), mzComStringC("2")), 1);
    EXPECT_EQ(exports->RemoveCallbackHandler(root, mzComStringC("1"), mzComStringC("2")), 0);

    const ProxyPtrT<cadOptionManagerC> manager = ProxyPtrT<cadOptionManagerC>(
        new cadOptionManagerVBST<cadOptionManagerC>(Built("iface.cadoptionmanagerbase")));
    // Creation options belong to a node and are initialised for it before they are read. The
    // values expected next are not set by this test.
    EXPECT_EQ(manager->InitCreationOptions(part), 0u);
    EXPECT_EQ(manager->GetIntegerCreationOption(part, mzComStringC("Precision")), 3);
    EXPECT_TRUE(manager->GetBooleanCreationOption(part, mzComStringC("Associative")));
    EXPECT_TRUE(
        manager->GetBooleanOption(mzComStringC("Placement"), mzComStringC("PL_DisplayPreviewImages")));
    EXPECT_EQ(manager->SetBooleanOption(mzComStringC("a"), mzComStringC("b"), true), 0u);
    EXPECT_TRUE(manager->GetBooleanOption(mzComStringC("a"), mzComStringC("b")));
    // A second option of another type under the same first text, so that the list read next has to
    // contain both names.
    EXPECT_EQ(manager->SetIntegerOption(mzComStringC("a"), mzComStringC("c"), 7), 0u);
    EXPECT_EQ(Texts(manager->GetOptionCollection(mzComStringC("a"), mzComStringC(""))),
              (std::vector<std::string>{"b", "c"}));
    // The node is released while the store is still installed, and the interface is cleared
    // afterwards.
    store->releaseNode(part);
    mz_testing::SetMetaTreeApi(nullptr);
}

} // namespace
} // namespace wq5test

namespace wq5test {
namespace {

TEST_F(StandIns, ALuaQueryRunsItsLuaCallbackWhoseSelectionsItsFinishedCallbackSees) {
    const ProxyPtrT<cadSelectionManagerC> manager =
        dispatchToProxy<cadSelectionManagerC>(Built("iface.cadselectionmanagerbase"));
    ASSERT_TRUE(manager);
    const ProxyPtrT<cadSelectionQueryC> query = manager->CreateSelectionQuery();
    ASSERT_TRUE(query);
    // This callback stands for the user's picking: it creates two selections through a manager of
    // its own and adds them to the query it is given. Its return value end is handed on to the
    // finished callback.
    const mzIDispatchC callback = LuaObject(
        "Dispatch{Execute = function(self, query, data) "
        "local m = CreateObject('iface.cadselectionmanagerbase') "
        "query:AddSelection(m:CreateSelection()) query:AddSelection(m:CreateSelection()) return 'end' end}");
    // Joins the number of selections, the text and the data into one string, so a single
    // comparison covers all three and the moment of the call.
    const mzIDispatchC finished =
        LuaObject("Dispatch{OnQueryFinished = function(self, query, text, value) "
                  "self.seen = query:GetCountSelections() .. ' ' .. text .. ' ' .. value return 1 end, "
                  "Seen = function(self) return self.seen end}");
    ASSERT_TRUE(callback && finished);
    // Both callbacks are Lua objects in proxies and have to be set before Execute, which runs
    // them. These setters report success by 0.
    EXPECT_EQ(query->SetSelectionQueryCallback(dispatchToProxy<cadSelectionQueryCallbackC>(callback)), 0);
    EXPECT_EQ(query->SetSelectionQueryFinishedCallback(dispatchToProxy<cadSelectionQueryFinishedC>(finished)),
              0);
    // The value 3 is passed through to the callbacks and returns as the last part of the string
    // checked below.
    EXPECT_EQ(query->Execute(mzComVariantC(int32_t{3})), 1);
    EXPECT_EQ(query->GetCountSelections(), 2);
    // The 2 shows that the finished callback ran after the selections were added, and end is what
    // the first callback returned.
    EXPECT_EQ(forwardTyped<mzComStringC>(finished, "Seen").toUtf8(), "2 end 3");
    // The query returns the Lua object that was set, not an object put around it.
    EXPECT_EQ(query->GetSelectionQueryCallback()->getDispatch().get(), callback.get());
}

// A script that builds a context, a filter and a query through the manager stand-in, and checks
// that what native code hands back are its own objects.
constexpr char kLuaSelectionTask[] =
    "(function() local m = CreateObject('iface.cadselectionmanagerbase') "
    "local c, f, q = m:CreateSelectionContext(), m:CreateSelectionFilter(), m:CreateSelectionQuery() "
    "c:SetName('task') f:SetName('faces') q:SetName('pick') q:SetSelectionFilter(f) c:AddSelectionQuery(q) "
    "return Dispatch{Parts = function(self) return Array{m, c, f, q} end, "
    "Same = function(self, c2, f2, q2) return (c2 == c and f2 == f and q2 == q) and 1 or 0 end} end)()";

TEST_F(StandIns, ALuaScriptsContextFilterAndQueryComeBackAsTheSameScriptObjects) {
    const mzIDispatchC task = LuaObject(kLuaSelectionTask);
    ASSERT_TRUE(task);
    // The script returns its own objects in the order manager, context, filter and query, and the
    // indexes below follow that order.
    const mzComVariantArrayC parts = forwardTyped<mzComVariantArrayC>(task, "Parts");
    ASSERT_EQ(parts.count(), 4);
    const ProxyPtrT<cadSelectionManagerC> manager = variantToProxy<cadSelectionManagerC>(parts.at(0));
    const ProxyPtrT<cadSelectionContextC> context = variantToProxy<cadSelectionContextC>(parts.at(1));
    const ProxyPtrT<cadSelectionFilterC> filter = variantToProxy<cadSelectionFilterC>(parts.at(2));
    const ProxyPtrT<cadSelectionQueryC> query = variantToProxy<cadSelectionQueryC>(parts.at(3));
    ASSERT_TRUE(manager && context && filter && query);
    EXPECT_EQ(context->GetName().toUtf8(), "task");
    // The query was named pick by the script before it was added, and the context finds it under
    // that name.
    EXPECT_EQ(context->GetSelectionQueryByName(mzComStringC("pick"))->getDispatch().get(),
              query->getDispatch().get());
    // The script never sets the context of the query: adding the query to the context established
    // the link back.
    EXPECT_EQ(query->GetSelectionContext()->getDispatch().get(), context->getDispatch().get());
    EXPECT_EQ(query->GetSelectionFilter()->GetName().toUtf8(), "faces");
    // The comparison is done in Lua with its own equality, so the proxies must have been turned
    // back into the original script objects on the way in.
    EXPECT_EQ(forwardTyped<int32_t>(task, "Same", context, filter, query), 1);

    // Registered by name through the native side, found again as the same script object.
    EXPECT_EQ(manager->RegisterSelectionContext(context), 1);
    EXPECT_TRUE(manager->HasSelectionContext(mzComStringC("task")));
    // The filter was created by this manager and named, yet it is not found. Creating an object
    // does not register it.
    EXPECT_FALSE(manager->HasSelectionFilter(mzComStringC("faces")));
    EXPECT_EQ(manager->GetSelectionContext(mzComStringC("task"))->getDispatch().get(),
              context->getDispatch().get());
    // The query belongs to a registered context but was not registered itself, so the manager does
    // not find it by name.
    EXPECT_FALSE(manager->GetSelectionQuery(mzComStringC("pick"))) << "an unknown name is null, no error";
    EXPECT_EQ(manager->ResultSucceeded().toUtf8(), "SUCCEEDED");
}

} // namespace
} // namespace wq5test
