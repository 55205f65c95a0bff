// Commands over their script base (the notifications of Execute, a failing command, clones), the
// command managers, options from the host's customer defaults and the option manager, and the
// "ModelSaved" event over the host's save callbacks with its event manager.
#include "plugin/proxy/core/commands/prxCommand.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxOptionCallback.h"
#include "plugin/proxy/online/commands/prxOnlineCommandManager.h"
#include "plugin/proxy/online/events/prxModelSavedEvent.h"
#include "tests/plugin/proxy/core/catalog_package.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/plugin/proxy/core/test_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;

std::vector<std::string> Texts(const mzComVariantC& value) {
    std::vector<std::string> out;
    mzComVariantArrayC list;
    if (value.toVariantArray(list) != mzStatusOk) return {"not a list"};
    for (int32_t i = 0; i < list.count(); ++i) {
        mzComStringC s;
        list.at(i).toString(s);
        out.push_back(s.toUtf8());
    }
    return out;
}
// The error a native call raised as a script exception: "number category text".
template <class F> std::string ScriptError(F&& call) {
    try {
        call();
    } catch (const mzComPtrT<mzIException>& e) {
        mzComStringC category, text;
        int32_t number = 0;
        e->getCategory(category);
        e->getMessage(text);
        e->getCode(number);
        return std::to_string(number) + " " + category.toUtf8() + " " + text.toUtf8();
    } catch (const proxyExecuteComExceptionC& e) {
        return ErrorText(e);
    }
    return "none";
}

// A command that answers a fixed number or fails as an NX command does.
class ProbeCommand : public RIVU::Command {
public:
    ProbeCommand() {
        SetName(mzComStringC("Probe"));
        AddParameterName(mzComStringC("FileName"));
        AddResultName(mzComStringC("Out"));
    }
    const mzIDispatchC& base() const { return commandBase(); }
    bool fail = false;
    int32_t answer = 0;

protected:
    ProxyPtrT<cadCommandC> onClone() override { return ProxyPtrT<cadCommandC>(new ProbeCommand); }
    int32_t onExecute() override {
        if (fail) throw cadExceptionC(-1, mzComStringC("NX"), mzComStringC("boom"));
        SetResult(mzComStringC("Out"), mzComVariantC("done"));
        return answer;
    }
};

// One that keeps the template's clone.
class PlainCommand : public RIVU::Command {
protected:
    int32_t onExecute() override { return 0; }
};

class CommandTest : public CatalogPackageTest {};

TEST_F(CommandTest, ExecuteNotifiesBeginAndCompletionAndClearsTheParametersAfterTheWork) {
    for (int32_t answer : {0, 7}) {
        SCOPED_TRACE(answer);
        const ProxyPtrT<ProbeCommand> command(new ProbeCommand);
        command->answer = answer;
        EXPECT_EQ(command->GetName().toUtf8(), "Probe");
        command->SetParameter(mzComStringC("FileName"), mzComVariantC("a.trv3"));
        const size_t before = Texts(Call(command->base(), "Calls")).size();
        EXPECT_EQ(command->Execute(), answer);
        std::vector<std::string> calls = Texts(Call(command->base(), "Calls"));
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(calls, (std::vector<std::string>{"ClearResults", "NotifyObserver", "SetResult",
                                                   "ClearParameters", "NotifyObserver"}));
        EXPECT_EQ(
            Texts(Call(command->base(), "Notifications")),
            (std::vector<std::string>{"OnBegin{}", "OnComplete{Success=" + std::to_string(answer) + "}"}));
        EXPECT_FALSE(command->HasParameter(mzComStringC("FileName")));
        EXPECT_EQ(command->GetResult(mzComStringC("Out")).asString().toUtf8(), "done")
            << "results stay until the next run";
    }
}

TEST_F(CommandTest, AFailingCommandTellsTheObserversKeepsItsParametersAndFailsWithCodeOne) {
    const ProxyPtrT<ProbeCommand> command(new ProbeCommand);
    command->fail = true;
    command->SetParameter(mzComStringC("FileName"), mzComVariantC("a.trv3"));
    EXPECT_EQ(ErrorOf([&] { command->Execute(); }), "1 1 NX boom");
    EXPECT_EQ(Texts(Call(command->base(), "Notifications")),
              (std::vector<std::string>{"OnBegin{}", "OnException{Exception=-1|NX|boom}"}));
    const std::vector<std::string> calls = Texts(Call(command->base(), "Calls"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ClearParameters"), 0);
    EXPECT_EQ(command->GetParameter(mzComStringC("FileName")).asString().toUtf8(), "a.trv3");

    // A script sees the same failure through the method table.
    mzComVariantC result;
    mzComPtrT<mzIException> error;
    EXPECT_NE(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(command.get()))
                  ->invokeByName(mzComStringC("Execute"), 1, {}, result, error),
              mzStatusOk);
    ASSERT_TRUE(error);
    int32_t number = 0;
    error->getCode(number);
    EXPECT_EQ(number, 1);
}

TEST_F(CommandTest, AFailingBaseCallRaisesTheScriptsException) {
    const ProxyPtrT<ProbeCommand> command(new ProbeCommand);
    mzComVariantArrayC failure;
    failure.append(mzComVariantC("GetName"));
    failure.append(mzComVariantC("no name"));
    Call(command->base(), "Fail", failure);
    EXPECT_EQ(ScriptError([&] { command->GetName(); }), "1 iface.cadcommandbase no name");
}

TEST_F(CommandTest, AClonedCommandHasTheNamesButNoValues) {
    const ProxyPtrT<ProbeCommand> command(new ProbeCommand);
    command->SetParameter(mzComStringC("FileName"), mzComVariantC("a.trv3"));
    const ProxyPtrT<cadCommandC> clone = command->Clone();
    ASSERT_TRUE(dynamic_cast<ProbeCommand*>(clone.get()));
    EXPECT_NE(clone.get(), static_cast<cadCommandC*>(command.get()));
    EXPECT_EQ(clone->GetName().toUtf8(), "Probe");
    EXPECT_EQ(Texts(mzComVariantC(clone->GetParameterNames())), (std::vector<std::string>{"FileName"}));
    EXPECT_EQ(Texts(mzComVariantC(clone->GetResultNames())), (std::vector<std::string>{"Out"}));
    EXPECT_FALSE(clone->HasParameter(mzComStringC("FileName")));

    const ProxyPtrT<PlainCommand> plain(new PlainCommand);
    EXPECT_EQ(ErrorOf([&] { plain->Clone(); }), "-1 -1 Proxies Not Implemented");
    EXPECT_EQ(std::string(plain->getStaticTypeInfo()->name), "Command");
    mzComPtrT<mzIUnknown> out;
    EXPECT_EQ(plain->queryInterface(mzIIDS{"Command"}, out), mzStatusOk);
    EXPECT_EQ(out.get(), static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(plain.get())));
}

TEST_F(CommandTest, EachManagerClassHasOneProcessWideInstanceOverTheScriptRegistry) {
    struct Case {
        const char* name;
        ProxyPtrT<cadCommandManagerC> (*init)();
        ProxyPtrT<cadCommandManagerC> (*instance)();
        void (*teardown)();
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"plain",
         &RIVU::CommandManager::InitInstance,
         &RIVU::CommandManager::Instance,
         &RIVU::CommandManager::Teardown,
         {"LoadTRV3", "DisplayDocument", "GetCadEnvironment"}},
        {"online",
         &RIVU::OnlineCommandManager::InitInstance,
         &RIVU::OnlineCommandManager::Instance,
         &RIVU::OnlineCommandManager::Teardown,
         {"LoadTRV3", "DisplayDocument", "GetCadEnvironment", "ReplaceComponents", "PlaceDocument"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call(mzIDispatchC::create("iface.cadcommandmanager"), "Clear");
        EXPECT_FALSE(c.instance());
        const ProxyPtrT<cadCommandManagerC> manager = c.init();
        ASSERT_TRUE(manager);
        EXPECT_EQ(c.init().get(), manager.get());
        EXPECT_EQ(c.instance().get(), manager.get());
        // The manager registered its own commands, in order, when it was made.
        const pageMemC<mzComStringC> names = manager->GetRegisteredCommandNames({});
        std::vector<std::string> registered;
        for (int64_t i = 0; i < names.count(); ++i)
            registered.push_back(names.at(i).toUtf8());
        EXPECT_EQ(registered, c.commands);
        for (const std::string& name : c.commands)
            EXPECT_EQ(manager->GetCommand({}, mzComStringC::fromUtf8(name.c_str()))->GetName().toUtf8(),
                      name);
        const ProxyPtrT<cadCommandC> command(new ProbeCommand);
        EXPECT_EQ(manager->RegisterCommand({}, command), 1);
        EXPECT_TRUE(manager->HasCommand({}, mzComStringC("Probe")));
        EXPECT_EQ(manager->GetCommand({}, mzComStringC("Probe")).get(), command.get())
            << "the native command";
        EXPECT_EQ(manager->UnregisterCommand({}, command), 1);
        c.teardown();
        EXPECT_FALSE(c.instance());
    }
    EXPECT_NE(dynamic_cast<RIVU::OnlineCommandManager*>(RIVU::OnlineCommandManager::InitInstance().get()),
              nullptr);
    EXPECT_FALSE(RIVU::CommandManager::Instance()) << "the online manager is a pointer of its own";
    RIVU::OnlineCommandManager::Teardown();
}

// A command or an option callback still alive when the server stops says so.
TEST_F(CommandTest, ACommandOrCallbackAliveAtServerStopLeavesItsRecord) {
    const ProxyPtrT<ProbeCommand> command(new ProbeCommand);
    const ProxyPtrT<RIVU::OptionCallback> callback(new RIVU::OptionCallback);
    const size_t before = core.messages().size();
    static_cast<mzComServerStateEventC*>(command.get())->serverDone();
    static_cast<mzComServerStateEventC*>(callback.get())->serverDone();
    std::vector<std::string> messages = core.messages();
    messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(
        messages,
        (std::vector<std::string>{
            "Bad thing will happen soon: C++ CadCommand not destructed before TviaCadCommTerm",
            "Bad thing will happen soon: C++ CadOptionCallback not destructed before TviaCadCommTerm"}));
}

class OptionTest : public CatalogPackageTest {
protected:
    ~OptionTest() override { RIVU::OptionManager::Teardown(); }
};

TEST_F(OptionTest, TheCallbackAnswersFromCustomerDefaultsAndRefusesToWrite) {
    const ProxyPtrT<cadOptionCallbackC> callback(new RIVU::OptionCallback);
    const struct {
        const char* text;
        bool boolean;
    } cases[] = {{"True", true}, {"true", true}, {"TRUE", true}, {"1", false}, {"yes", false}, {"", false}};
    for (const auto& c : cases) {
        nxopen::test::SetCustomerDefault("K", c.text);
        EXPECT_EQ(callback->GetBooleanOption(mzComStringC("K")), c.boolean) << c.text;
        EXPECT_EQ(callback->HasOption(mzComStringC("K")), *c.text != 0) << c.text;
        EXPECT_EQ(callback->GetStringOption(mzComStringC("K")).toUtf8(), c.text);
    }
    nxopen::test::SetCustomerDefault("N", "42");
    nxopen::test::SetCustomerDefault("D", "2.5");
    EXPECT_EQ(callback->GetIntegerOption(mzComStringC("N")), 42);
    EXPECT_DOUBLE_EQ(callback->GetDoubleOption(mzComStringC("D")), 2.5);
    const std::vector<std::string> messages = core.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Leave Call onGetDoubleOption(mKey) -> 2.5"), 1);
    EXPECT_FALSE(callback->HasOption(mzComStringC("Missing")));
    EXPECT_EQ(callback->GetStringOption(mzComStringC("Missing")).toUtf8(), "");
    EXPECT_EQ(callback->GetIntegerOption(mzComStringC("Missing")), 0);

    // Only the first 396 characters of a key reach the host.
    const std::string key(400, 'k');
    nxopen::test::SetCustomerDefault(key.substr(0, 396), "cut");
    EXPECT_EQ(callback->GetStringOption(mzComStringC(key.c_str())).toUtf8(), "cut");

    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    const std::string refused = "-1 -1 cadOptionCallbackImplT Not Implemented";
    EXPECT_EQ(ErrorOf([&] { callback->SetBooleanOption(mzComStringC("x"), true); }), refused);
    EXPECT_EQ(ErrorOf([&] { callback->SetStringOption(mzComStringC("x"), mzComStringC("v")); }), refused);
    EXPECT_EQ(ErrorOf([&] { callback->SetIntegerOption(mzComStringC("x"), 1); }), refused);
    EXPECT_EQ(ErrorOf([&] { callback->SetDoubleOption(mzComStringC("x"), 1.0); }), refused);
    EXPECT_TRUE(nxopen::test::Log().empty()) << "nothing reaches the host";
    nxopen::test::SetLogging(false);
}

TEST_F(OptionTest, TheManagerGivesItsStoreTheKeyAndACallbackAndLivesFromInitToTeardown) {
    EXPECT_FALSE(RIVU::OptionManager::Instance());
    const ProxyPtrT<cadOptionManagerC> manager = RIVU::OptionManager::InitInstance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(RIVU::OptionManager::InitInstance().get(), manager.get());
    EXPECT_EQ(RIVU::OptionManager::InitInstance()->getDispatch().get(), manager->getDispatch().get())
        << "no second store";
    EXPECT_EQ(manager->GetConfigKey().toUtf8(), "cadlink");
    // The store asks the callback for the options of the category "CAD" it does not hold.
    nxopen::test::SetCustomerDefault("UG_initialUnits", "Metric");
    EXPECT_EQ(manager->GetStringOption(mzComStringC("CAD"), mzComStringC("UG_initialUnits")).toUtf8(),
              "Metric");
    mzComPtrT<mzIUnknown> out;
    EXPECT_EQ(manager->queryInterface(mzIIDS{"OptionManager"}, out), mzStatusOk);
    EXPECT_EQ(std::string(manager->getStaticTypeInfo()->name), "OptionManager");
    RIVU::OptionManager::Teardown();
    EXPECT_FALSE(RIVU::OptionManager::Instance());
}

// Subscribers are arrays of the script package: the event calls their "Add" with the dictionary.
class EventTest : public CatalogPackageTest {
protected:
    EventTest() : subscriber(mzIDispatchC::create("vuredoru.array")) {}
    ~EventTest() override {
        RIVU::EventManager::Teardown();
        EXPECT_TRUE(nxopen::test::CallbackReasons().empty());
    }
    ProxyPtrT<RIVU::ModelSavedEventC> Subscribed() {
        const ProxyPtrT<RIVU::ModelSavedEventC> event(new RIVU::ModelSavedEventC);
        EXPECT_EQ(event->AddSubscription(subscriber, mzComStringC("Add")), 1);
        return event;
    }
    int32_t Notified() {
        int32_t count = -1;
        Call(subscriber, "Count").toInt(count);
        return count;
    }
    // The n-th notification's dictionary as "key=value" texts, an object as its representation's
    // name.
    std::vector<std::string> Notification(int32_t n) {
        const mzIDispatchC dictionary =
            dispatchPtrFromVariant(Call(subscriber, "Item", Args(mzComVariantC(n))));
        std::vector<std::string> out;
        const mzIDispatchC keys = dispatchPtrFromVariant(Call(dictionary, "Keys"));
        int32_t count = 0;
        Call(dictionary, "Count").toInt(count);
        for (int32_t i = 0; i < count; ++i) {
            const mzComVariantC key = Call(keys, "Item", Args(mzComVariantC(i)));
            const mzComVariantC value = Call(dictionary, "Item", Args(key));
            const ProxyPtrT<cadModelRepresentationC> representation =
                variantToProxy<cadModelRepresentationC>(value);
            out.push_back(key.asString().toUtf8() + "=" +
                          (representation ? "representation " + representation->GetName().toUtf8()
                                          : value.asString().toUtf8()));
        }
        return out;
    }
    NXOpen::Part* SavedPart(const char* name) {
        NXOpen::Part* part = nxtest::NewPart(nxtest::TempDir(TestName()) + "/" + name + ".prt");
        nxtest::Block(part, 0, 0, 0, 10, 20, 30);
        return part;
    }
    static std::string TestName() { return CurrentTestName("proxy_events_"); }
    std::string DefaultRepresentation(NXOpen::Part* part) {
        const ProxyPtrT<cadModelDefinitionC> definition(new RIVU::ModelDefinition(part->Tag()));
        return "representation " + definition->GetDefaultRepresentation()->GetName().toUtf8();
    }
    const mzIDispatchC subscriber;
};

TEST_F(EventTest, EnablingRegistersTheThreeSaveCallbacksOnceAndDisablingRemovesThemLastFirst) {
    const ProxyPtrT<RIVU::ModelSavedEventC> event(new RIVU::ModelSavedEventC);
    EXPECT_FALSE(event->IsEnabled());
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(event->Disable(), 0);
    EXPECT_TRUE(nxopen::test::Log().empty()) << "a disabled event calls nothing";
    EXPECT_EQ(event->Enable(), 1);
    EXPECT_EQ(event->Enable(), 0);
    EXPECT_TRUE(event->IsEnabled());
    EXPECT_EQ(nxopen::test::CallbackReasons(), (std::vector<int>{2, 3, 8}));
    nxopen::test::ClearLog();
    EXPECT_EQ(event->Disable(), 1);
    std::vector<std::string> removed;
    for (const auto& record : nxopen::test::Log())
        removed.push_back(record.name + "(" + record.args + ")");
    EXPECT_EQ(removed,
              (std::vector<std::string>{"UF_remove_callback_function(3)", "UF_remove_callback_function(2)",
                                        "UF_remove_callback_function(1)"}))
        << "the registrations of 8, 3 and 2";
    EXPECT_TRUE(nxopen::test::CallbackReasons().empty());
    EXPECT_FALSE(event->IsEnabled());
    nxopen::test::SetLogging(false);
    const std::vector<std::string> messages = core.messages();
    for (const char* record :
         {"Registering ModelSavedEventC callbacks", "Deregistering ModelSavedEventC callbacks"})
        EXPECT_EQ(std::count(messages.begin(), messages.end(), record), 1) << record;
}

TEST_F(EventTest, EverySaveOfAnEnabledEventNotifiesTheSubscribersWithThePartsDefaultRepresentation) {
    const ProxyPtrT<RIVU::ModelSavedEventC> event = Subscribed();
    NXOpen::Part* part = SavedPart("saved");
    part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_EQ(Notified(), 0) << "disabled";
    event->Enable();
    part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    ASSERT_EQ(Notified(), 1);
    const std::vector<std::string> expected{"EventName=ModelSaved",
                                            "ModelRepresentation=" + DefaultRepresentation(part)};
    EXPECT_EQ(Notification(0), expected);
    part->SaveAs(nxtest::TempDir(TestName()) + "/copy.prt")->Dispose();
    nxopen::test::RunCallbacks(8, part->Tag());
    nxopen::test::RunCallbacks(5, part->Tag());
    ASSERT_EQ(Notified(), 3) << "reasons 3 and 8 too, no other";
    const std::vector<std::string> renamed{"EventName=ModelSaved",
                                           "ModelRepresentation=" + DefaultRepresentation(part)};
    EXPECT_EQ(renamed[1], "ModelRepresentation=representation copy") << "saved under the new name";
    EXPECT_EQ(Notification(1), renamed);
    EXPECT_EQ(Notification(2), renamed);
    // A save that fails tells nobody.
    nxopen::test::FailCall("PartSaveStatus", 7);
    part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_EQ(Notified(), 3);
    event->Disable();
    part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_EQ(Notified(), 3);
}

TEST_F(EventTest, InvokeTakesATagAndNotifiesOnlyForAValidPart) {
    const ProxyPtrT<RIVU::ModelSavedEventC> event = Subscribed();
    NXOpen::Part* part = SavedPart("invoked");
    EXPECT_EQ(event->Invoke(part->Tag()), 0) << "disabled";
    event->Enable();
    const auto invoke = [&](int32_t tag) {
        mzComVariantC result;
        mzComPtrT<mzIException> error;
        EXPECT_EQ(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(event.get()))
                      ->invokeByName(mzComStringC("Invoke"), 1, Args(mzComVariantC(tag)), result, error),
                  mzStatusOk);
        int32_t answer = -1;
        result.toInt(answer);
        return answer;
    };
    EXPECT_EQ(invoke(static_cast<int32_t>(part->Tag())), 1);
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(invoke(987654), 0) << "no object";
    EXPECT_EQ(invoke(0), 0);
    EXPECT_EQ(Notified(), 1);
}

TEST_F(EventTest, NothingEscapesTheHostsCallbackAndADestroyedEventLeavesNoCallback) {
    {
        const ProxyPtrT<RIVU::ModelSavedEventC> event(new RIVU::ModelSavedEventC);
        // "Item" with a dictionary fails in the subscriber: the save goes on.
        EXPECT_EQ(event->AddSubscription(subscriber, mzComStringC("Item")), 1);
        event->Enable();
        NXOpen::Part* part = SavedPart("failing");
        NXOpen::PartSaveStatus* status =
            part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse);
        EXPECT_EQ(status->NumberUnsavedParts(), 0);
        status->Dispose();
        const std::vector<std::string> messages = core.messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "ModelSaved notification failed"), 1);
    }
    EXPECT_TRUE(nxopen::test::CallbackReasons().empty());
}

TEST_F(EventTest, AFailedRegistrationStillLeavesNoCallbackBehind) {
    {
        const ProxyPtrT<RIVU::ModelSavedEventC> event(new RIVU::ModelSavedEventC);
        nxopen::test::FailCall("UF_add_callback_function", 5);
        EXPECT_EQ(event->Enable(), 1);
        EXPECT_EQ(nxopen::test::CallbackReasons(), (std::vector<int>{3, 8}));
        EXPECT_EQ(event->Disable(), 1);
        EXPECT_TRUE(nxopen::test::CallbackReasons().empty());
        event->Enable();
    }
    EXPECT_TRUE(nxopen::test::CallbackReasons().empty());
}

TEST_F(EventTest, TheManagerRegistersADisabledModelSavedEventAndTheRootsOptionsAndTakesBothBack) {
    const mzIDispatchC scriptRoot = mzIDispatchC::create("iface.cadscriptingroot");
    const ProxyPtrT<cadScriptingRootC> root = dispatchToProxy<cadScriptingRootC>(scriptRoot);
    EXPECT_FALSE(RIVU::EventManager::Instance());
    mzIDispatchC store;
    {
        const ProxyPtrT<cadEventManagerC> manager = RIVU::EventManager::InitInstance(root);
        ASSERT_TRUE(manager);
        EXPECT_EQ(RIVU::EventManager::InitInstance({}).get(), manager.get());
        EXPECT_EQ(RIVU::EventManager::Instance().get(), manager.get());
        store = manager->getDispatch();
        EXPECT_EQ(manager->GetCountEvents(), 1);
        const ProxyPtrT<cadEventC> event = manager->GetEvent(mzComStringC("ModelSaved"));
        ASSERT_TRUE(dynamic_cast<RIVU::ModelSavedEventC*>(event.get()));
        EXPECT_FALSE(event->IsEnabled());
        EXPECT_TRUE(nxopen::test::CallbackReasons().empty());
        EXPECT_EQ(dispatchPtrFromVariant(Call(store, "GetCadOptions")).get(),
                  dispatchPtrFromVariant(Call(scriptRoot, "GetOptionManager")).get());
        // Switched through the registry, the native event registers its callbacks.
        EXPECT_EQ(manager->EnableEvent(mzComStringC("ModelSaved")), 1);
        EXPECT_EQ(nxopen::test::CallbackReasons(), (std::vector<int>{2, 3, 8}));
        EXPECT_EQ(manager->DisableEvent(mzComStringC("ModelSaved")), 1);
        EXPECT_TRUE(nxopen::test::CallbackReasons().empty());
    }
    RIVU::EventManager::Teardown();
    EXPECT_FALSE(RIVU::EventManager::Instance());
    int32_t events = -1;
    Call(store, "GetCountEvents").toInt(events);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(dispatchPtrFromVariant(Call(store, "GetCadOptions")));
}

} // namespace
} // namespace wq5test
