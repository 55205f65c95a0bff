// Dialogs, dialog callbacks and the dialog manager over recording fakes, and the default manager's
// binding of the framework's "iface.cadassistdlgmgr".
#include "plugin/TviaCadXchg/bindings/dialog_forwarding.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

namespace wq5test {
namespace {

class NativeCallback : public cadDialogCallbackC {
public:
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    int32_t OnNotify(mzIDispatchC first, mzIDispatchC second) override {
        log.push_back(std::string(first ? "object" : "null") + "," + (second ? "object" : "null"));
        return 9;
    }
    std::vector<std::string> log;
};

class Dialogs : public ::testing::Test {
protected:
    InstalledCore core;
    RecordingFake* fake = nullptr;
    mzComPtrT<mzIDispatch> script = MakeFake(&fake);
};

TEST_F(Dialogs, DialogsAndManagersAreAlwaysWrappedAndANativeCallbackIsUsedItself) {
    NativeCallback* callback = new NativeCallback;
    const mzComPtrT<mzIDispatch> held = Hold(callback);
    EXPECT_EQ(dispatchToProxy<cadDialogCallbackC>(mzIDispatchC(held)).get(), callback);
    const ProxyPtrT<cadDialogC> dialog = dispatchToProxy<cadDialogC>(mzIDispatchC(held));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getDispatch().get(), held.get());
    const ProxyPtrT<cadDialogManagerC> manager = dispatchToProxy<cadDialogManagerC>(mzIDispatchC(held));
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->getDispatch().get(), held.get());
    const ProxyPtrT<cadDialogCallbackC> wrapped = dispatchToProxy<cadDialogCallbackC>(mzIDispatchC(script));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->getDispatch().get(), script.get());
    EXPECT_TRUE(fake->log.empty()) << "no script method is asked for a type";
    EXPECT_FALSE(dispatchToProxy<cadDialogC>(mzIDispatchC()));
    EXPECT_FALSE(dispatchToProxy<cadDialogCallbackC>(mzIDispatchC()));
    EXPECT_FALSE(dispatchToProxy<cadDialogManagerC>(mzIDispatchC()));
    EXPECT_TRUE(callback->log.empty());
}

TEST_F(Dialogs, TheForwardersPassTheirArgumentsAndReadTheAnswersStrictly) {
    const ProxyPtrT<cadDialogC> dialog = dispatchToProxy<cadDialogC>(mzIDispatchC(script));
    fake->answer("GetProperty", mzComVariantC()).answer("ShowModal", mzComVariantC(int32_t{2}));
    fake->answer("CanLockUI", mzComVariantC("maybe"));
    EXPECT_TRUE(dialog->GetProperty(mzComStringC("title")).isEmpty());
    EXPECT_EQ(fake->lastArguments.at(0).asString().toUtf8(), "title");
    EXPECT_EQ(dialog->ShowModal(), 2);
    EXPECT_THROW(dialog->CanLockUI(), mzComPtrT<mzIException>);

    const ProxyPtrT<cadDialogCallbackC> callback = dispatchToProxy<cadDialogCallbackC>(mzIDispatchC(script));
    fake->answer("OnNotify", mzComVariantC(int32_t{4}));
    // Another object than the callback's own: the fake keeps its last arguments.
    RecordingFake* first = nullptr;
    const mzComPtrT<mzIDispatch> firstHeld = MakeFake(&first);
    EXPECT_EQ(callback->OnNotify(mzIDispatchC(firstHeld), mzIDispatchC()), 4);
    ASSERT_EQ(fake->lastArguments.count(), 2);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(0)).get(), firstHeld.get());
    EXPECT_FALSE(dispatchPtrFromVariant(fake->lastArguments.at(1)));
}

TEST_F(Dialogs, TheManagerReadsNamesWithTheConvertingReadAndNoObjectIsNoDialog) {
    const ProxyPtrT<cadDialogManagerC> manager(
        new cadDialogManagerVBST<cadDialogManagerC>(mzIDispatchC(script)));
    fake->answer("GetDialogNames",
                 mzComVariantC(Args({mzComVariantC("a"), mzComVariantC(int32_t{2}), mzComVariantC()})));
    const pageMemC<mzComStringC> names = manager->GetDialogNames();
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0].toUtf8(), "a");
    EXPECT_EQ(names[1].toUtf8(), "2");
    EXPECT_EQ(names[2].toUtf8(), "");
    fake->answer("GetDialogNames", mzComVariantC("a"));
    EXPECT_THROW(manager->GetDialogNames(), mzComPtrT<mzIException>);

    for (const mzComVariantC& answer : {mzComVariantC(), mzComVariantC(int32_t{1})}) {
        fake->answer("CreateDialog", answer).answer("CreateToolDialog", answer);
        EXPECT_FALSE(manager->CreateDialog(mzComStringC("d")));
        EXPECT_FALSE(manager->CreateToolDialog(mzComStringC("d")));
    }
    RecordingFake* dialogFake = nullptr;
    const mzComPtrT<mzIDispatch> dialogHeld = MakeFake(&dialogFake);
    fake->answer("CreateToolDialog", variantFromDispatchPtr(mzIDispatchC(dialogHeld)));
    const ProxyPtrT<cadDialogC> dialog = manager->CreateToolDialog(mzComStringC("d"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getDispatch().get(), dialogHeld.get());
}

TEST_F(Dialogs, TheRowsComeInTheirOrderAndConvertTheirArguments) {
    const char* const order[] = {"GetCountDialogs", "HasDialog", "CreateDialog", "CreateToolDialog",
                                 "GetDialogNames"};
    const proxyMethodEntryS* row = cadDialogManagerC::methodTable();
    for (const char* name : order)
        EXPECT_STREQ((row++)->name, name);
    EXPECT_EQ(row->name, nullptr);

    mzComVariantC result;
    mzComPtrT<mzIException> error;
    const mzComPtrT<mzIDispatch> manager =
        Hold(new cadDialogManagerVBST<cadDialogManagerC>(mzIDispatchC(script)));
    fake->answer("GetDialogNames", mzComVariantC(Args({mzComVariantC("a"), mzComVariantC("b")})));
    ASSERT_EQ(manager->invokeByName(mzComStringC("GetDialogNames"), kInvokeMethod, Args({}), result, error),
              mzStatusOk);
    mzComVariantArrayC names;
    ASSERT_EQ(result.getVariantArray(names), mzStatusOk);
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names.at(1).asString().toUtf8(), "b");
    fake->answer("CreateDialog", mzComVariantC());
    ASSERT_EQ(manager->invokeByName(mzComStringC("CreateDialog"), kInvokeMethod, Args({mzComVariantC("d")}),
                                    result, error),
              mzStatusOk);
    EXPECT_TRUE(result.isEmpty());

    NativeCallback* callback = new NativeCallback;
    const mzComPtrT<mzIDispatch> held = Hold(callback);
    const mzComVariantC object = variantFromDispatchPtr(mzIDispatchC(script));
    ASSERT_EQ(
        held->invokeByName(mzComStringC("OnNotify"), kInvokeMethod, Args({object, object}), result, error),
        mzStatusOk);
    EXPECT_EQ(result.asString().toUtf8(), "9");
    EXPECT_NE(held->invokeByName(mzComStringC("OnNotify"), kInvokeMethod,
                                 Args({object, mzComVariantC(int32_t{3})}), result, error),
              mzStatusOk);
    EXPECT_EQ(callback->log, std::vector<std::string>{"object,object"}) << "a number never reaches OnNotify";
}

TEST_F(Dialogs, TheDefaultManagerHoldsNullWithoutTheFrameworkObject) {
    const ProxyPtrT<cadDialogManagerC> manager(new cadDialogManagerVBST<cadDialogManagerC>);
    EXPECT_FALSE(manager->getDispatch());
    ExpectScriptErrors({
        {"HasDialog", [&] { manager->HasDialog(mzComStringC("d")); }, "Invoke", "Call on NULL object"},
        {"GetDialogNames", [&] { manager->GetDialogNames(); }, "Invoke", "Call on NULL object"},
    });
}

} // namespace
} // namespace wq5test
