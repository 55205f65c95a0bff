// Start and proxy information: the forwarders over a recording fake, the rows over the wrappers and
// the thread rule (these two run calls by name on the calling thread, other wrappers on their
// creator's).
#include "plugin/TviaCadXchg/bindings/info_forwarding.h"
#include "plugin/TviaCadXchg/bindings/option_forwarding.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "tests/plugin/TviaCadXchg/bindings/binding_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace wq5test {
namespace {

// These tests put one recording fake behind two wrappers, a start information and a proxy
// information, so both share the same scripted answers and the same call log. Native calls on a
// wrapper check how a forwarder turns the fake's answer into a native value. The fixture's call()
// enters through the wrapper's by-name interface instead, so arguments and results also pass
// through the row's conversions. The derived thread fixture starts the engine and lets the fake
// note the thread it runs on, which is then compared with the calling thread and the creating
// thread.
class Information : public ::testing::Test {
protected:
    // The outcome is left in the members result and error, which are emptied first so that a test
    // can't read the answer of an earlier call. The held reference keeps the target alive until
    // the call returns.
    mzStatus call(const ProxyPtrT<proxyObjectC>& target, const char* name, const mzComVariantArrayC& args) {
        result.clear();
        error.release();
        const mzComPtrT<mzIDispatch> held = Hold(target.get());
        return held->invokeByName(mzComStringC(name), kInvokeMethod, args, result, error);
    }
    // Members are built in declaration order and destroyed in reverse, so the core is there before
    // the first wrapper is made and outlasts them all.
    InstalledCore core;
    // This has to stand before script, whose initializer writes the fake's address through &fake.
    // Declared after it, the nullptr here would overwrite that address. The pointer owns nothing;
    // script holds the reference.
    RecordingFake* fake = nullptr;
    mzComPtrT<mzIDispatch> script = MakeFake(&fake);
    ProxyPtrT<cadStartInfoC> start = dispatchToProxy<cadStartInfoC>(mzIDispatchC(script));
    ProxyPtrT<cadProxyInfoC> info = dispatchToProxy<cadProxyInfoC>(mzIDispatchC(script));
    mzComVariantC result;
    mzComPtrT<mzIException> error;
};

TEST_F(Information, StartConfigurationsConvertEachElementAndGoBackAsTheScriptsObjects) {
    RecordingFake* config = nullptr;
    const mzComPtrT<mzIDispatch> configHeld = MakeFake(&config);
    // One object and one empty entry: the list keeps both positions, with a null proxy for the
    // empty one, so its size is 2 and not 1.
    fake->answer("GetStartConfigurations",
                 mzComVariantC(Args({variantFromDispatchPtr(mzIDispatchC(configHeld)), mzComVariantC()})));
    const pageMemC<ProxyPtrT<cadStartInfoC>> list = info->GetStartConfigurations();
    ASSERT_EQ(list.size(), 2);
    ASSERT_TRUE(list[0]);
    EXPECT_NE(static_cast<void*>(list[0].get()), static_cast<void*>(configHeld.get())) << "a wrapper";
    EXPECT_EQ(list[0]->getDispatch().get(), configHeld.get());
    EXPECT_FALSE(list[1]);

    // The same method by name shows the way back. The wrapper made for element 0 is unpacked to
    // the script's own object, and the null proxy of element 1 becomes an empty variant again.
    ASSERT_EQ(call(ProxyPtrT<proxyObjectC>(info.get()), "GetStartConfigurations", Args({})), mzStatusOk);
    mzComVariantArrayC back;
    ASSERT_EQ(result.getVariantArray(back), mzStatusOk);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(dispatchPtrFromVariant(back.at(0)).get(), configHeld.get());
    EXPECT_TRUE(back.at(1).isEmpty());

    // A text where an array is expected is an error, not an empty list.
    fake->answer("GetStartConfigurations", mzComVariantC("no list"));
    EXPECT_THROW(info->GetStartConfigurations(), mzComPtrT<mzIException>);
}

TEST_F(Information, ProxyInformationSendsIndicesAsIntsAndReadsTextListsLeniently) {
    // The number and the empty entry in the extension list are there on purpose: list elements are
    // turned into text one by one, 4 into "4" and the empty one into "". The bool answer "maybe"
    // has no such lenient reading.
    fake->answer("GetImportFormat", mzComVariantC("STEP"))
        .answer("GetExportFormat", mzComVariantC("IGES"))
        .answer("GetExtensions",
                mzComVariantC(Args({mzComVariantC(".prt"), mzComVariantC(int32_t{4}), mzComVariantC()})))
        .answer("HasStartConfiguration", mzComVariantC("maybe"));
    for (const char* method : {"GetImportFormat", "GetExportFormat"}) {
        SCOPED_TRACE(method);
        // The index goes in by name as the int 2, passes the row and the forwarder, and is read
        // back from the arguments the fake received.
        ASSERT_EQ(call(ProxyPtrT<proxyObjectC>(info.get()), method, Args({mzComVariantC(int32_t{2})})),
                  mzStatusOk);
        EXPECT_EQ(fake->log.back(), method);
        ASSERT_EQ(fake->lastArguments.count(), 1);
        int32_t index = 0;
        EXPECT_EQ(fake->lastArguments.at(0).getInt(index), mzStatusOk) << "an int value";
        EXPECT_EQ(index, 2);
    }
    const pageMemC<mzComStringC> extensions = info->GetExtensions();
    ASSERT_EQ(extensions.size(), 3);
    EXPECT_EQ(extensions[0].toUtf8(), ".prt");
    EXPECT_EQ(extensions[1].toUtf8(), "4");
    EXPECT_EQ(extensions[2].toUtf8(), "");
    // Each entry gives a label, the call, and the source and description the raised error must
    // carry.
    ExpectScriptErrors({{"HasStartConfiguration", [&] { info->HasStartConfiguration(mzComStringC("x")); },
                         "Typeconversion", "Error convert return value in method 'HasStartConfiguration'"}});
}

TEST_F(Information, StartInformationPassesStatusesIntsAndTheEnhancedPropertiesObject) {
    fake->answer("SetRequestLevel", mzComVariantC(int32_t{0}))
        .answer("SetCadTimeout", mzComVariantC(int32_t{3}))
        .answer("SetEnhancedProperties", mzComVariantC(int32_t{0}))
        .answer("GetEnhancedProperties", mzComVariantC());
    EXPECT_EQ(start->SetRequestLevel(7), 0u);
    // The fake keeps the arguments of its latest call, so the 7 has to be read before
    // SetCadTimeout replaces it with its own.
    int32_t sent = 0;
    EXPECT_EQ(fake->lastArguments.at(0).getInt(sent), mzStatusOk);
    EXPECT_EQ(sent, 7);
    // A status other than 0 is handed back as the return value: the script's 3 arrives as 3, and
    // nothing is thrown.
    EXPECT_EQ(start->SetCadTimeout(60), 3u);

    // No check of the answer: nothing is a null object, and the row hands it on as such.
    EXPECT_FALSE(start->GetEnhancedProperties());
    fake->answer("GetEnhancedProperties", mzComVariantC(int32_t{5}));
    EXPECT_FALSE(start->GetEnhancedProperties());
    // By name the number 5 gives a successful call as well, and its result holds no object.
    ASSERT_EQ(call(ProxyPtrT<proxyObjectC>(start.get()), "GetEnhancedProperties", Args({})), mzStatusOk);
    EXPECT_FALSE(dispatchPtrFromVariant(result));

    RecordingFake* properties = nullptr;
    const mzComPtrT<mzIDispatch> propertiesHeld = MakeFake(&properties);
    ASSERT_EQ(call(ProxyPtrT<proxyObjectC>(start.get()), "SetEnhancedProperties",
                   Args({variantFromDispatchPtr(mzIDispatchC(propertiesHeld))})),
              mzStatusOk);
    EXPECT_EQ(dispatchPtrFromVariant(fake->lastArguments.at(0)).get(), propertiesHeld.get());
    // Emptying the log first makes the check below speak for the refused call alone.
    fake->log.clear();
    EXPECT_NE(call(ProxyPtrT<proxyObjectC>(start.get()), "SetEnhancedProperties",
                   Args({mzComVariantC(int32_t{1})})),
              mzStatusOk);
    EXPECT_TRUE(fake->log.empty()) << "a number is refused before the call";
}

TEST_F(Information, ConversionsUseANativeInformationItselfAndWrapAnyScriptObject) {
    // A null object and an empty variant convert to a null proxy without an exception, so callers
    // have to test the result.
    EXPECT_FALSE(dispatchToProxy<cadStartInfoC>(mzIDispatchC()));
    EXPECT_FALSE(variantToProxy<cadProxyInfoC>(mzComVariantC()));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->getDispatch().get(), script.get());
    // Here the wrapper itself is the input. The conversion recognizes it and returns the same
    // pointer instead of putting a second wrapper around the first.
    const ProxyPtrT<cadStartInfoC> again = dispatchToProxy<cadStartInfoC>(Hold(start.get()));
    EXPECT_EQ(again.get(), start.get()) << "a wrapper is a native start information";
    // The plain script object gets another wrapper, different from info although both stand over
    // the same script. Pointer comparison therefore can't tell whether two proxies mean the same
    // object; getDispatch can.
    EXPECT_NE(dispatchToProxy<cadProxyInfoC>(mzIDispatchC(script)).get(), info.get())
        << "a new wrapper each time";
    EXPECT_TRUE(fake->log.empty()) << "no type query";
}

// The thread each call ran on, as the script object saw it.
std::atomic<uint32_t> g_scriptThread{0};

// Adds a running engine to the fixture, and a GetProxyName handler that stores the id of the
// thread it is executed on.
class InformationThreads : public Information {
protected:
    void SetUp() override {
        // A failed start ends SetUp with a fatal failure, and the test body is then not run.
        ASSERT_EQ(mzComEngineStartup(), 0u);
        fake->on("GetProxyName", [](const mzComVariantArrayC&) {
            g_scriptThread = mzCurrentThreadId();
            return mzComVariantC("p");
        });
    }
    void TearDown() override { mzComEngineShutdown(); }
    // The by-name call from a second thread; the creator drains its queue while it waits.
    uint32_t callFromSecondThread(const ProxyPtrT<proxyObjectC>& target, const char* method, bool drain) {
        // Reset before each call, so that an id left by the previous call can't pass for the new
        // one.
        g_scriptThread = 0;
        std::atomic<uint32_t> caller{0};
        // The start value 99 is no success status, so the check after the join fails if the thread
        // never stored an outcome.
        std::atomic<mzStatus> status{99};
        // The lambda captures the locals by reference, so the thread has to be joined before this
        // method returns.
        std::thread b([&] {
            caller = mzCurrentThreadId();
            mzComVariantC r;
            mzComPtrT<mzIException> e;
            status = Hold(target.get())->invokeByName(mzComStringC(method), kInvokeMethod, Args({}), r, e);
        });
        if (drain) {
            // This has to come before the join: the second thread waits for its call to be run
            // here, and joining first would leave both threads waiting for each other. EXPECT is
            // used because an early return would destroy a joinable std::thread, which ends the
            // process.
            EXPECT_EQ(core.control()->runQueuedCalls(creator, 1, 10000), 1);
        }
        b.join();
        EXPECT_EQ(status.load(), mzStatusOk);
        EXPECT_NE(caller.load(), creator);
        return caller;
    }
    // Taken while the fixture is built, on the same thread that creates the wrappers.
    const uint32_t creator = mzCurrentThreadId();
};

TEST_F(InformationThreads, InformationRunsOnTheCallingThreadOtherWrappersOnTheCreator) {
    for (const ProxyPtrT<proxyObjectC>& target :
         {ProxyPtrT<proxyObjectC>(start.get()), ProxyPtrT<proxyObjectC>(info.get())}) {
        // With drain false nobody runs queued calls, so the call can only finish if it is carried
        // out on the second thread itself.
        const uint32_t caller = callFromSecondThread(target, "GetProxyName", false);
        EXPECT_EQ(g_scriptThread.load(), caller);
    }
    EXPECT_TRUE(core.journal("marshal").empty());

    // The option manager wraps the same script object on the creating thread. The difference in
    // threads below thus comes from the kind of wrapper, not from the script behind it.
    const ProxyPtrT<cadOptionManagerC> options = dispatchToProxy<cadOptionManagerC>(mzIDispatchC(script));
    fake->on("GetConfigKey", [](const mzComVariantArrayC&) {
        g_scriptThread = mzCurrentThreadId();
        return mzComVariantC("cadlink");
    });
    callFromSecondThread(ProxyPtrT<proxyObjectC>(options.get()), "GetConfigKey", true);
    EXPECT_EQ(g_scriptThread.load(), creator);
    // Exactly one entry, from the option manager's call; the two information calls before it left
    // none.
    EXPECT_EQ(core.journal("marshal").size(), 1u);
}

} // namespace
} // namespace wq5test
