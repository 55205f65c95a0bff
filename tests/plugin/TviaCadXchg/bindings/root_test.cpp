// The object factory and builders, the option interfaces, the scripting root and windows: the
// forwarders over a recording fake, the rows, the conversions and the once-per-module package
// hand-over.
#include "platform/catalog/api/application.h"
#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaCadXchg/bindings/option_forwarding.h"
#include "plugin/TviaCadXchg/bindings/window_forwarding.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace wq5test {
namespace {

class Root : public ByNameTest {};

// --- Factory and builders.

class NativeBuilder : public cadObjectBuilderVBST<cadObjectBuilderC> {
public:
    NativeBuilder() : cadObjectBuilderVBST(mzIDispatchC()) {}
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    mzIDispatchC Build() override { return {}; }
};

TEST_F(Root, TheFactoryIsLenientWithObjectAnswersAndABuilderIsStrict) {
    const ProxyPtrT<cadObjectFactoryC> factory(new cadObjectFactoryVBSC(mzIDispatchC(script)));
    fake->answer("Build", mzComVariantC())
        .answer("createInProcesObject", ObjectOf(script))
        .answer("getInProcessObject", mzComVariantC(int32_t{2}))
        .answer("GetBuilderNames", mzComVariantC(Args({mzComVariantC("a"), mzComVariantC()})));
    EXPECT_FALSE(factory->Build(mzComStringC("n")));
    EXPECT_EQ(factory->CreateInProcessObject(mzComStringC("n")).get(), script.get());
    EXPECT_EQ(fake->log.back(), "createInProcesObject");
    EXPECT_FALSE(factory->GetInProcessObject(mzComStringC("n")));
    EXPECT_EQ(fake->log.back(), "getInProcessObject");
    const pageMemC<mzComStringC> names = factory->GetBuilderNames();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[1].toUtf8(), "");

    const ProxyPtrT<cadObjectBuilderC> builder = dispatchToProxy<cadObjectBuilderC>(mzIDispatchC(script));
    ExpectScriptErrors({{"builder", [&] { builder->Build(); }, "Typeconversion",
                         "Error convert return value in method 'Build'"}});

    // The rows: the spelled script names are reached through the interface's names.
    ASSERT_EQ(call(factory.get(), "CreateInProcessObject", Args({mzComVariantC("n")})), mzStatusOk);
    EXPECT_EQ(fake->log.back(), "createInProcesObject");
    ASSERT_EQ(call(factory.get(), "GetInProcessObject", Args({mzComVariantC("n")})), mzStatusOk);
    EXPECT_TRUE(result.isEmpty()) << "no object is an empty value";
    // A native builder goes to the script as itself; a script builder as its own object.
    NativeBuilder* native = new NativeBuilder;
    const mzComPtrT<mzIDispatch> nativeHeld = Hold(native);
    fake->answer("RegisterBuilder", mzComVariantC(int32_t{1}));
    ASSERT_EQ(call(factory.get(), "RegisterBuilder", Args({mzComVariantC("b"), ObjectOf(native)})),
              mzStatusOk);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(1)).get(), nativeHeld.get());
    ASSERT_EQ(
        call(factory.get(), "RegisterBuilder", Args({mzComVariantC(), mzComVariantC("b"), ObjectOf(script)})),
        mzStatusOk);
    ASSERT_EQ(fake->lastArguments.count(), 3);
    EXPECT_TRUE(fake->lastArguments.at(0).isEmpty()) << "no root";
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(2)).get(), script.get());
    EXPECT_EQ(dispatchToProxy<cadObjectBuilderC>(mzIDispatchC(nativeHeld)).get(), native);

    // Without the framework object every call is a call on nothing.
    const ProxyPtrT<cadObjectFactoryC> missing(new cadObjectFactoryVBSC(mzIDispatchC()));
    ExpectScriptErrors(
        {{"missing", [&] { missing->Build(mzComStringC("n")); }, "Invoke", "Call on NULL object"}});
}

// --- Options.

class NativeCallback : public cadOptionCallbackVBST<cadOptionCallbackC> {
public:
    NativeCallback() : cadOptionKeysVBST(mzIDispatchC()) {}
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
};

class NativeOptionManager : public cadOptionManagerVBST<cadOptionManagerC> {
public:
    NativeOptionManager() : cadOptionManagerVBST(mzIDispatchC()) {}
    mzIDispatchC getDispatch() override {
        return mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(this)));
    }
    uint32_t SetCadCallback(ProxyPtrT<cadOptionCallbackC> callback) override {
        log.push_back(callback ? "callback" : "null");
        return 0;
    }
    int32_t GetIntegerCreationOption(metaTreePtrT node, const mzComStringC& name) override {
        log.push_back("creation(" + name.toUtf8() + ")");
        lastNode = node;
        return 9;
    }
    uint32_t SetBooleanOption(const mzComStringC&, const mzComStringC&, bool value) override {
        log.push_back(value ? "true" : "false");
        return 0;
    }
    metaTreePtrT lastNode = nullptr;
    std::vector<std::string> log;
};

TEST_F(Root, OptionsSendBooleansAsIntsAndTheRowsRequireNativeCallbacksAndMetaObjects) {
    const ProxyPtrT<cadOptionManagerC> options = dispatchToProxy<cadOptionManagerC>(mzIDispatchC(script));
    fake->answer("SetBooleanOption", mzComVariantC(int32_t{0}));
    EXPECT_EQ(options->SetBooleanOption(mzComStringC("a"), mzComStringC("b"), true), 0u);
    ASSERT_EQ(fake->lastArguments.count(), 3);
    EXPECT_EQ(fake->lastArguments.at(0).asString().toUtf8(), "a");
    EXPECT_EQ(fake->lastArguments.at(1).asString().toUtf8(), "b");
    EXPECT_EQ(IntOf(fake->lastArguments.at(2)), 1) << "an int, not a bool";
    const ProxyPtrT<cadOptionsProviderC> provider =
        dispatchToProxy<cadOptionsProviderC>(mzIDispatchC(script));
    fake->answer("AddBooleanOption", mzComVariantC(int32_t{0}));
    provider->AddBooleanOption(mzComStringC("k"), false, mzComStringC("1"), mzComStringC("2"),
                               mzComStringC("3"));
    EXPECT_EQ(IntOf(fake->lastArguments.at(1)), 0);

    NativeOptionManager* manager = new NativeOptionManager;
    const mzComPtrT<mzIDispatch> managerHeld = Hold(manager);
    NativeCallback* callback = new NativeCallback;
    const mzComPtrT<mzIDispatch> callbackHeld = Hold(callback);
    EXPECT_NE(call(manager, "SetCadCallback", Args({ObjectOf(script)})), mzStatusOk) << "a script callback";
    EXPECT_NE(call(manager, "SetCadCallback", Args({mzComVariantC()})), mzStatusOk);
    ASSERT_EQ(call(manager, "SetCadCallback", Args({ObjectOf(callback)})), mzStatusOk);
    ASSERT_EQ(call(manager, "SetBooleanOption",
                   Args({mzComVariantC("a"), mzComVariantC("b"), mzComVariantC(int32_t{2})})),
              mzStatusOk);

    auto* node = reinterpret_cast<metaTreeNodeS*>(std::uintptr_t{0x80});
    const mzComPtrT<mzIDispatch> meta(static_cast<mzIDispatch*>(new FakeMetaObject(node)));
    for (const mzComVariantC& notMeta : {ObjectOf(script), mzComVariantC(), mzComVariantC(int32_t{1})})
        EXPECT_NE(call(manager, "GetIntegerCreationOption", Args({notMeta, mzComVariantC("k")})), mzStatusOk);
    ASSERT_EQ(call(manager, "GetIntegerCreationOption", Args({ObjectOf(meta), mzComVariantC("k")})),
              mzStatusOk);
    EXPECT_EQ(IntOf(result), 9);
    EXPECT_EQ(manager->lastNode, node);
    EXPECT_EQ(manager->log, (std::vector<std::string>{"callback", "true", "creation(k)"}));

    // The manager handed to a script and back is the same object.
    EXPECT_EQ(dispatchToProxy<cadOptionManagerC>(mzIDispatchC(managerHeld)).get(), manager);
    EXPECT_EQ(variantToProxy<cadOptionsProviderC>(mzComVariantC()).get(), nullptr);
}

// --- The scripting root.

TEST_F(Root, TheIdentifierAsksTheProcessFirstAndTheServiceGettersMakeNewWrappers) {
    const ProxyPtrT<cadScriptingRootC> root = dispatchToProxy<cadScriptingRootC>(mzIDispatchC(script));
    fake->answer("GetCadName", mzComVariantC("NX")).answer("GetCadProcessId", mzComVariantC(int32_t{4711}));
    fake->log.clear();
    EXPECT_EQ(root->GetCadUniqueIdentifier().toUtf8(), "NX_4711");
    EXPECT_EQ(fake->log, (std::vector<std::string>{"GetCadProcessId", "GetCadName"}));
    ASSERT_EQ(call(root.get(), "GetCadUniqueIdentifier", Args({})), mzStatusOk);
    EXPECT_EQ(result.asString().toUtf8(), "NX_4711");

    const ProxyPtrT<cadDialogManagerC> first = root->GetDialogManager();
    const ProxyPtrT<cadDialogManagerC> second = root->GetDialogManager();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(root->GetExportManager().get(), root->GetExportManager().get());
    EXPECT_NE(root->GetObjectFactory().get(), root->GetObjectFactory().get());
    for (const char* getter :
         {"GetConstantFactory", "GetObjectFactory", "GetAttributeUtils", "GetDialogManager"}) {
        SCOPED_TRACE(getter);
        ASSERT_EQ(call(root.get(), getter, Args({})), mzStatusOk);
    }
    EXPECT_EQ(fake->log,
              (std::vector<std::string>{"GetCadProcessId", "GetCadName", "GetCadProcessId", "GetCadName"}))
        << "the own getters never call the script";
}

TEST_F(Root, TheRowsReachBothOpenDocumentOverloadsAndConvertTheirArguments) {
    const ProxyPtrT<cadScriptingRootC> root = dispatchToProxy<cadScriptingRootC>(mzIDispatchC(script));
    RecordingFake* dictionary = nullptr;
    const mzComPtrT<mzIDispatch> dictionaryHeld = MakeFake(&dictionary);
    fake->answer("OpenDocument", mzComVariantC())
        .answer("IsDocumentOpened", mzComVariantC(true))
        .answer("GetObjectType", mzComVariantC("cadDocumentC"))
        .answer("GetDocuments", mzComVariantC(Args({mzComVariantC(), ObjectOf(script)})));
    ASSERT_EQ(call(root.get(), "OpenDocument", Args({mzComVariantC("a.prt")})), mzStatusOk);
    EXPECT_EQ(fake->lastArguments.count(), 1);
    EXPECT_TRUE(result.isEmpty());
    ASSERT_EQ(call(root.get(), "OpenDocument", Args({mzComVariantC("a.prt"), ObjectOf(dictionaryHeld)})),
              mzStatusOk);
    ASSERT_EQ(fake->lastArguments.count(), 2);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(1)).get(), dictionaryHeld.get());
    // A value without an object is an empty dictionary, not a failure.
    ASSERT_EQ(call(root.get(), "OpenDocument", Args({mzComVariantC("a.prt"), mzComVariantC(int32_t{1})})),
              mzStatusOk);
    EXPECT_FALSE(dispatchPtrFromVariant(fake->lastArguments.at(1)));
    ASSERT_EQ(call(root.get(), "IsDocumentOpened", Args({mzComVariantC("a.prt")})), mzStatusOk);
    EXPECT_EQ(fake->lastArguments.count(), 1);

    const pageMemC<ProxyPtrT<cadDocumentC>> documents = root->GetDocuments();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_FALSE(documents[0]);
    ASSERT_EQ(call(root.get(), "GetDocuments", Args({})), mzStatusOk);
    mzComVariantArrayC back;
    ASSERT_EQ(result.getVariantArray(back), mzStatusOk);
    ASSERT_EQ(back.count(), 2);
    EXPECT_TRUE(back.at(0).isEmpty());
    EXPECT_EQ(dispatchPtrFromVariant(back.at(1)).get(), script.get());
    fake->answer("GetDocuments", mzComVariantC("none"));
    EXPECT_THROW(root->GetDocuments(), mzComPtrT<mzIException>);

    // A root handed to a script and back is the same object.
    EXPECT_EQ(dispatchToProxy<cadScriptingRootC>(Hold(root.get())).get(), root.get());
    EXPECT_NE(dispatchToProxy<cadScriptingRootC>(mzIDispatchC(script)).get(), root.get());
}

// The engine's creations of the script manager, refused ones included.
size_t Attempts(const InstalledCore& core) {
    size_t attempts = 0;
    for (const std::string& line : core.journal())
        if (line.find("vuredoru.scriptmanager") != std::string::npos) ++attempts;
    return attempts;
}

// Run in a process of its own, so that no earlier root has taken the module's hand-over: the
// first root tries it once, no later root again, also when the script manager is missing.
// Returns the exit code, so that the installation's folder goes before the process exits.
int FirstRootHandsOverOnceCode(bool managerMissing) {
    InstalledCore core;
    if (mzComEngineStartup() != 0) return 1;
    if (managerMissing) core.control()->failCalls("create vuredoru.scriptmanager");
    RecordingFake* fake = nullptr;
    const mzComPtrT<mzIDispatch> script = MakeFake(&fake);
    if (Attempts(core) != 0) return 2;
    const ProxyPtrT<cadScriptingRootC> first = dispatchToProxy<cadScriptingRootC>(mzIDispatchC(script));
    if (Attempts(core) != 1) return 3;
    const ProxyPtrT<cadScriptingRootC> second = dispatchToProxy<cadScriptingRootC>(mzIDispatchC(script));
    if (Attempts(core) != 1) return 4;
    return 0;
}

void FirstRootHandsOverOnce(bool managerMissing) {
    std::exit(FirstRootHandsOverOnceCode(managerMissing));
}

TEST(RootPackage, TheFirstRootOfTheModuleHandsThePackageOverOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FirstRootHandsOverOnce(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(FirstRootHandsOverOnce(true), ::testing::ExitedWithCode(0), "");
}

// --- Windows.

TEST_F(Root, AScriptWindowIsWrappedByItsTypeAnswerWithoutAnError) {
    struct Case {
        const char* what;
        std::optional<mzComVariantC> type;
        bool document;
        bool application;
    };
    const Case cases[] = {
        {"document", mzComVariantC(int32_t{1}), true, false},
        {"application", mzComVariantC(int32_t{2}), false, true},
        {"zero", mzComVariantC(int32_t{0}), false, false},
        {"minus one", mzComVariantC(int32_t{-1}), false, false},
        {"text", mzComVariantC("one"), false, false},
        {"no method", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFake* window = nullptr;
        const mzComPtrT<mzIDispatch> held = MakeFake(&window);
        if (c.type) window->answer("GetWindowType", *c.type);
        const ProxyPtrT<cadWindowC> proxy = dispatchToProxy<cadWindowC>(mzIDispatchC(held));
        ASSERT_TRUE(proxy);
        EXPECT_EQ(window->log, std::vector<std::string>{"GetWindowType"});
        mzComPtrT<mzIUnknown> out;
        EXPECT_EQ(proxy->queryInterface(cadWindowC::iid(), out), mzStatusOk);
        EXPECT_EQ(proxy->queryInterface(cadDocumentWindowC::iid(), out) == mzStatusOk, c.document);
        EXPECT_EQ(proxy->queryInterface(cadApplicationWindowC::iid(), out) == mzStatusOk, c.application);
        if (c.document) {
            window->answer("GetDocument", mzComVariantC());
            EXPECT_FALSE(dynamic_cast<cadDocumentWindowC*>(proxy.get())->GetDocument());
            EXPECT_EQ(window->log.back(), "GetDocument");
        }
    }
    // A native window is used itself; an application window finds the window's rows.
    RecordingFake* window = nullptr;
    const mzComPtrT<mzIDispatch> held = MakeFake(&window);
    window->answer("GetWindowType", mzComVariantC(int32_t{2})).answer("GetX", mzComVariantC(int32_t{12}));
    const ProxyPtrT<cadWindowC> application = dispatchToProxy<cadWindowC>(mzIDispatchC(held));
    EXPECT_EQ(dispatchToProxy<cadWindowC>(Hold(application.get())).get(), application.get());
    ASSERT_EQ(call(application.get(), "GetX", Args({})), mzStatusOk);
    EXPECT_EQ(IntOf(result), 12);
    const ProxyPtrT<cadDocumentWindowC> document(
        new cadDocumentWindowVBST<cadDocumentWindowC>(mzIDispatchC(held)));
    window->answer("SetActiveRepresentation", mzComVariantC(int32_t{0}));
    document->SetActiveRepresentation({});
    EXPECT_TRUE(window->lastArguments.at(0).isEmpty());
}

} // namespace
} // namespace wq5test
