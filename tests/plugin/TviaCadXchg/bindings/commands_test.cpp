// Commands and the command manager: the forwarding objects over a recording fake, the rows over
// native proxies and the conversions of script objects.
#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

class NativeCommand : public cadCommandC {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    ProxyPtrT<cadCommandC> Clone() override { return Log("Clone"), clone; }
    int32_t Reset() override { return Log("Reset"); }
    mzComStringC GetName() override { return Log("GetName"), mzComStringC("native"); }
    int32_t SetName(mzComStringC name) override { return Log("SetName(" + name.toUtf8() + ")"); }
    mzComVariantArrayC GetParameterNames() override { return Log("GetParameterNames"), mzComVariantArrayC(); }
    int32_t AddParameterName(mzComStringC) override { return Log("AddParameterName"); }
    bool HasParameter(mzComStringC) override { return Log("HasParameter") != 0; }
    mzComVariantC GetParameter(mzComStringC) override { return Log("GetParameter"), mzComVariantC(); }
    int32_t SetParameter(mzComStringC name, mzComVariantC value) override {
        return Log("SetParameter(" + name.toUtf8() + "," + value.asString().toUtf8() + ")");
    }
    mzComVariantArrayC GetResultNames() override { return Log("GetResultNames"), mzComVariantArrayC(); }
    int32_t AddResultName(mzComStringC) override { return Log("AddResultName"); }
    bool HasResult(mzComStringC) override { return Log("HasResult") != 0; }
    mzComVariantC GetResult(mzComStringC) override { return Log("GetResult"), mzComVariantC(); }
    int32_t SetResult(mzComStringC, mzComVariantC) override { return Log("SetResult"); }
    int32_t MergeOptions(mzIDispatchC options) override {
        return Log(options ? "MergeOptions(object)" : "MergeOptions(null)");
    }
    int32_t Execute() override { return Log("Execute"); }

    int32_t Log(const std::string& call) {
        log.push_back(call);
        return static_cast<int32_t>(log.size());
    }
    ProxyPtrT<cadCommandC> clone;
    std::vector<std::string> log;
};

class NativeManager : public cadCommandManagerC {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    int32_t RegisterCommand(ProxyPtrT<cadScriptingRootC> root, ProxyPtrT<cadCommandC> command) override {
        return Log("Register", root, command ? "command" : "null");
    }
    int32_t UnregisterCommand(ProxyPtrT<cadScriptingRootC> root, ProxyPtrT<cadCommandC> command) override {
        return Log("Unregister", root, command ? "command" : "null");
    }
    bool HasCommand(ProxyPtrT<cadScriptingRootC> root, mzComStringC name) override {
        return Log("Has", root, name.toUtf8()) != 0;
    }
    ProxyPtrT<cadCommandC> GetCommand(ProxyPtrT<cadScriptingRootC> root, mzComStringC name) override {
        Log("Get", root, name.toUtf8());
        return found;
    }
    pageMemC<mzComStringC> GetRegisteredCommandNames(ProxyPtrT<cadScriptingRootC> root) override {
        Log("Names", root, "");
        pageMemC<mzComStringC> names;
        names.resize(2);
        names[0] = mzComStringC("x");
        names[1] = mzComStringC("y");
        return names;
    }

    int32_t Log(const char* what, const ProxyPtrT<cadScriptingRootC>& root, const std::string& rest) {
        log.push_back(std::string(what) + (root ? "(root," : "(null,") + rest + ")");
        return static_cast<int32_t>(log.size());
    }
    ProxyPtrT<cadCommandC> found;
    std::vector<std::string> log;
};

class Commands : public ::testing::Test {
protected:
    InstalledCore core;
    RecordingFake* fake = nullptr;
    mzComPtrT<mzIDispatch> script = MakeFake(&fake);
    ProxyPtrT<cadCommandC> command{new cadCommandVBST<cadCommandC>(mzIDispatchC(script))};
    ProxyPtrT<cadCommandManagerC> manager{
        new cadCommandManagerVBST<cadCommandManagerC>(mzIDispatchC(script))};
};

TEST_F(Commands, ExecuteClearsResultsBeforeAndParametersAfterAndStopsAtAFailure) {
    fake->answer("ClearResults", mzComVariantC(int32_t{0}))
        .answer("Execute", mzComVariantC(int32_t{5}))
        .answer("ClearParameters", mzComVariantC(int32_t{0}));
    EXPECT_EQ(command->Execute(), 5);
    EXPECT_EQ(fake->log, (std::vector<std::string>{"ClearResults", "Execute", "ClearParameters"}));

    // A failed Execute leaves the parameters in place; a failed ClearResults stops before the work.
    fake->log.clear();
    fake->raise("Execute", "Script", "work failed");
    ExpectScriptErrors({{"Execute", [&] { command->Execute(); }, "Script", "work failed"}});
    EXPECT_EQ(fake->log, (std::vector<std::string>{"ClearResults", "Execute"}));
    fake->log.clear();
    fake->raise("ClearResults", "Script", "busy");
    ExpectScriptErrors({{"ClearResults", [&] { command->Execute(); }, "Script", "busy"}});
    EXPECT_EQ(fake->log, (std::vector<std::string>{"ClearResults"}));
}

TEST_F(Commands, CloneGivesANativeCommandItselfAScriptOneWrappedAndRefusesNoObject) {
    NativeCommand* native = new NativeCommand;
    const mzComPtrT<mzIDispatch> held = Hold(native);
    fake->answer("Clone", ObjectOf(native));
    EXPECT_EQ(command->Clone().get(), native);

    RecordingFake* other = nullptr;
    const mzComPtrT<mzIDispatch> otherHeld = MakeFake(&other);
    fake->answer("Clone", variantFromDispatchPtr(mzIDispatchC(otherHeld)));
    const ProxyPtrT<cadCommandC> wrapped = command->Clone();
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->getDispatch().get(), otherHeld.get());

    for (const mzComVariantC& answer : {mzComVariantC(), mzComVariantC(int32_t{3})}) {
        fake->answer("Clone", answer);
        EXPECT_THROW(command->Clone(), mzComPtrT<mzIException>);
    }
}

TEST_F(Commands, TheForwardersPassArgumentsAndMergeOptionsSendsOneObject) {
    fake->answer("SetParameter", mzComVariantC(int32_t{1}))
        .answer("MergeOptions", mzComVariantC(int32_t{2}))
        .answer("GetParameter", mzComVariantC("raw"));
    EXPECT_EQ(command->SetParameter(mzComStringC("p"), mzComVariantC(int32_t{7})), 1);
    ASSERT_EQ(fake->lastArguments.count(), 2);
    EXPECT_EQ(fake->lastArguments.at(0).asString().toUtf8(), "p");
    EXPECT_EQ(fake->lastArguments.at(1).asString().toUtf8(), "7");
    EXPECT_EQ(command->GetParameter(mzComStringC("p")).asString().toUtf8(), "raw");
    RecordingFake* options = nullptr;
    const mzComPtrT<mzIDispatch> optionsHeld = MakeFake(&options);
    EXPECT_EQ(command->MergeOptions(mzIDispatchC(optionsHeld)), 2);
    ASSERT_EQ(fake->lastArguments.count(), 1);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(0)).get(), optionsHeld.get());
}

TEST_F(Commands, TheManagerSendsTheRootFirstAndReadsNamesWithTheConvertingRead) {
    NativeCommand* native = new NativeCommand;
    const mzComPtrT<mzIDispatch> held = Hold(native);
    RecordingFake* rootFake = nullptr;
    const mzComPtrT<mzIDispatch> rootHeld = MakeFake(&rootFake);
    const ProxyPtrT<cadScriptingRootC> root = dispatchToProxy<cadScriptingRootC>(mzIDispatchC(rootHeld));
    fake->answer("RegisterCommand", mzComVariantC(int32_t{1}));
    EXPECT_EQ(manager->RegisterCommand(root, ProxyPtrT<cadCommandC>(native)), 1);
    ASSERT_EQ(fake->lastArguments.count(), 2);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(0)).get(), rootHeld.get());
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(1)).get(), held.get());

    // No object in the answer is no command, without an error.
    for (const mzComVariantC& answer : {mzComVariantC(), mzComVariantC(int32_t{3})}) {
        fake->answer("GetCommand", answer);
        EXPECT_FALSE(manager->GetCommand({}, mzComStringC("a")));
    }
    fake->answer("GetCommand", ObjectOf(native));
    EXPECT_EQ(manager->GetCommand({}, mzComStringC("a")).get(), native);

    fake->answer(
        "GetRegisteredCommandNames",
        mzComVariantC(Args({mzComVariantC("a"), mzComVariantC(int32_t{3}), ObjectOf(new NativeCommand)})));
    const pageMemC<mzComStringC> names = manager->GetRegisteredCommandNames({});
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0].toUtf8(), "a");
    EXPECT_EQ(names[1].toUtf8(), "3");
    EXPECT_EQ(names[2].toUtf8(), "");
    ASSERT_EQ(fake->lastArguments.count(), 1);
    EXPECT_TRUE(fake->lastArguments.at(0).isEmpty()) << "a null root is an empty value";
    fake->answer("GetRegisteredCommandNames", mzComVariantC("a"));
    EXPECT_THROW(manager->GetRegisteredCommandNames({}), mzComPtrT<mzIException>);
}

TEST_F(Commands, ConversionsUseANativeProxyOfTheInterfaceAndWrapEverythingElse) {
    NativeCommand* nativeCommand = new NativeCommand;
    const mzComPtrT<mzIDispatch> commandHeld = Hold(nativeCommand);
    NativeManager* nativeManager = new NativeManager;
    const mzComPtrT<mzIDispatch> managerHeld = Hold(nativeManager);
    EXPECT_EQ(dispatchToProxy<cadCommandC>(mzIDispatchC(commandHeld)).get(), nativeCommand);
    EXPECT_EQ(dispatchToProxy<cadCommandManagerC>(mzIDispatchC(managerHeld)).get(), nativeManager);
    EXPECT_FALSE(dispatchToProxy<cadCommandC>(mzIDispatchC()));
    EXPECT_FALSE(variantToProxy<cadCommandManagerC>(mzComVariantC(int32_t{1})));
    // A native proxy of another interface is wrapped like a script object; nothing is asked.
    const ProxyPtrT<cadCommandC> wrapped = dispatchToProxy<cadCommandC>(mzIDispatchC(managerHeld));
    ASSERT_TRUE(wrapped);
    EXPECT_NE(static_cast<void*>(wrapped.get()), static_cast<void*>(nativeManager));
    EXPECT_EQ(wrapped->getDispatch().get(), managerHeld.get());
    EXPECT_TRUE(nativeManager->log.empty());
    const ProxyPtrT<cadCommandManagerC> wrappedManager =
        variantToProxy<cadCommandManagerC>(ObjectOf(nativeCommand));
    ASSERT_TRUE(wrappedManager);
    EXPECT_EQ(wrappedManager->getDispatch().get(), commandHeld.get());
}

class CommandRows : public ::testing::Test {
protected:
    mzStatus call(const mzComPtrT<mzIDispatch>& target, const char* name, const mzComVariantArrayC& args) {
        result.clear();
        error.release();
        return target->invokeByName(mzComStringC(name), kInvokeMethod, args, result, error);
    }
    InstalledCore core;
    NativeCommand* command = new NativeCommand;
    mzComPtrT<mzIDispatch> commandHeld = Hold(command);
    NativeManager* manager = new NativeManager;
    mzComPtrT<mzIDispatch> managerHeld = Hold(manager);
    mzComVariantC result;
    mzComPtrT<mzIException> error;
};

TEST_F(CommandRows, ManagerRowsTakeTheRootFirstAndTurnNonObjectsIntoNull) {
    const mzComVariantC number(int32_t{3});
    ASSERT_EQ(call(managerHeld, "RegisterCommand", Args({number, ObjectOf(command)})), mzStatusOk);
    ASSERT_EQ(call(managerHeld, "UnregisterCommand", Args({ObjectOf(command), number})), mzStatusOk);
    ASSERT_EQ(call(managerHeld, "HasCommand", Args({mzComVariantC(), mzComVariantC("a")})), mzStatusOk);
    ASSERT_EQ(call(managerHeld, "GetCommand", Args({number, mzComVariantC("a")})), mzStatusOk);
    EXPECT_TRUE(result.isEmpty()) << "no command is an empty value";
    manager->found = ProxyPtrT<cadCommandC>(command);
    ASSERT_EQ(call(managerHeld, "GetCommand", Args({number, mzComVariantC("a")})), mzStatusOk);
    EXPECT_EQ(dispatchPtrFromVariant(result).get(), commandHeld.get());
    ASSERT_EQ(call(managerHeld, "GetRegisteredCommandNames", Args({number})), mzStatusOk);
    mzComVariantArrayC names;
    ASSERT_EQ(result.getVariantArray(names), mzStatusOk);
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names.at(1).asString().toUtf8(), "y");
    EXPECT_EQ(manager->log,
              (std::vector<std::string>{"Register(null,command)", "Unregister(root,null)", "Has(null,a)",
                                        "Get(null,a)", "Get(null,a)", "Names(null,)"}));
    // The root is never left out.
    EXPECT_NE(call(managerHeld, "GetRegisteredCommandNames", Args({})), mzStatusOk);
    EXPECT_NE(call(managerHeld, "GetCommand", Args({mzComVariantC("a")})), mzStatusOk);
}

TEST_F(CommandRows, CommandRowsConvertTheirArgumentsAndCloneAnswersTheScriptObject) {
    ASSERT_EQ(call(commandHeld, "SetParameter", Args({mzComVariantC("p"), mzComVariantC(int32_t{7})})),
              mzStatusOk);
    ASSERT_EQ(call(commandHeld, "MergeOptions", Args({mzComVariantC(int32_t{7})})), mzStatusOk);
    ASSERT_EQ(call(commandHeld, "MergeOptions", Args({ObjectOf(new NativeManager)})), mzStatusOk);
    ASSERT_EQ(call(commandHeld, "Clone", Args({})), mzStatusOk);
    EXPECT_TRUE(result.isEmpty()) << "a null clone is an empty value";
    NativeCommand* clone = new NativeCommand;
    const mzComPtrT<mzIDispatch> cloneHeld = Hold(clone);
    command->clone = ProxyPtrT<cadCommandC>(clone);
    ASSERT_EQ(call(commandHeld, "Clone", Args({})), mzStatusOk);
    EXPECT_EQ(dispatchPtrFromVariant(result).get(), cloneHeld.get());
    ASSERT_EQ(call(commandHeld, "Execute", Args({})), mzStatusOk);
    EXPECT_EQ(command->log, (std::vector<std::string>{"SetParameter(p,7)", "MergeOptions(null)",
                                                      "MergeOptions(object)", "Clone", "Clone", "Execute"}));
}

} // namespace
} // namespace wq5test
