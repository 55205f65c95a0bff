// The engine connection: counted starts and stops, creation by class name, running objects, class
// objects and deadlines; and the module's server-state events with class modules and the default
// class factory.
#include "platform/testing/seams.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/server_state.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/TviaCore/scripted_object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using wq5test::InstalledCore;
using Lines = std::vector<std::string>;

mzComPtrT<mzIDispatch> Plain() {
    return wq5test::Scripted([](const std::string&, uint32_t, const mzComVariantArrayC&, mzComVariantC&,
                                mzComPtrT<mzIException>&) { return mzStatus{0}; });
}

TEST(Engine, StartsAndStopsAreCountedAndOnlyTheOuterOnesReachTheEngine) {
    InstalledCore core;
    EXPECT_EQ(mzComEngineShutdown(), 1u) << "nothing to stop";
    EXPECT_EQ(mzComEngineStartup(7), 0u);
    EXPECT_EQ(mzComEngineStartup(7), 1u);
    EXPECT_EQ(mzComEngineStartCount(), 2);
    EXPECT_EQ(mzComEngineShutdown(), 1u);
    EXPECT_EQ(mzComEngineShutdown(), 0u);
    EXPECT_EQ(mzComEngineShutdown(), 1u);
    EXPECT_EQ(core.journal("start"), Lines{"start 7"});
    EXPECT_EQ(core.journal("stop"), Lines{"stop"});
    EXPECT_EQ(core.journal("module"), (Lines{"module+", "module-"}));
}

TEST(Engine, AFailedFirstStartLeavesTheCountSoTheNextStartTries) {
    InstalledCore core;
    core.control()->setEngineOptions(kCoreEngineStartFails);
    EXPECT_EQ(mzComEngineStartup(), 1u);
    EXPECT_EQ(mzComEngineStartCount(), 0);
    core.control()->setEngineOptions(0);
    EXPECT_EQ(mzComEngineStartup(), 0u);
    EXPECT_EQ(core.journal("start"), (Lines{"start refused", "start 0"}));
    EXPECT_EQ(mzComEngineShutdown(), 0u);
}

TEST(Engine, WithoutTheEngineEveryOperationFailsAndTheNextCallTriesAgain) {
    {
        InstalledCore strings(WQ5_TEST_CORE_STRINGS_ONLY);
        mzComPtrT<mzIComEngine> engine;
        EXPECT_EQ(mzComGetEngine(engine), 1u);
        EXPECT_EQ(mzComEngineStartup(), 1u);
        EXPECT_EQ(mzComEngineStartCount(), 0);
        mzComPtrT<mzIUnknown> object;
        EXPECT_EQ(createObjectByClassName("MZSCR.Symbol", mzIUnknown::iid(), object), 1u);
        EXPECT_EQ(getRunningObjectByName("iface.rivu", mzIUnknown::iid(), 0, object), 1u);
        uint32_t cookie = 0;
        EXPECT_EQ(registerClassObject(Plain().get(), cookie), 1u);
    }
    platform::testing::ResetAll();
    InstalledCore core;
    core.control()->setEngineOptions(kCoreEngineExportFails);
    mzComPtrT<mzIComEngine> engine;
    EXPECT_EQ(mzComGetEngine(engine), 1u);
    core.control()->setEngineOptions(0);
    EXPECT_EQ(mzComGetEngine(engine), 0u);
    EXPECT_TRUE(engine);
}

TEST(Engine, RunningObjectsAreFoundByNameWithTheSecondTableWhenThereIsOne) {
    InstalledCore core;
    auto rivu = Plain();
    uint32_t cookie = 0;
    ASSERT_EQ(registerRunningObject(rivu.get(), "iface.rivu", 0, cookie), 0u);
    mzComPtrT<mzIUnknown> found;
    EXPECT_EQ(getRunningObjectByName("IFACE.RIVU", mzIDispatch::iid(), 3, found, 9), 0u);
    EXPECT_EQ(found.get(), static_cast<mzIUnknown*>(rivu.get()));
    EXPECT_EQ(getRunningObjectByName(nullptr, mzIDispatch::iid(), 0, found), 1u);
    const std::string forty = "iface." + std::string(34, 'x');
    getRunningObjectByName(forty.c_str(), mzIDispatch::iid(), 0, found);
    core.control()->setEngineOptions(kCoreEngineNoRot2);
    EXPECT_EQ(getRunningObjectByName("iface.rivu", mzIDispatch::iid(), 1, found, 9), 0u);
    EXPECT_EQ(core.journal("rot"),
              (Lines{"rot+ 0000:iface.rivu 0", "rot2? 0000:IFACE.RIVU 3 9", "rot2? 0000:MZIIDEMTPY 0 0",
                     "rot2? 0000:" + forty.substr(0, 31) + " 0 0", "rot? 0000:iface.rivu 1"}));
    EXPECT_EQ(revokeRunningObject(cookie), 0u);
    EXPECT_EQ(getRunningObjectByName("iface.rivu", mzIDispatch::iid(), 0, found), 1u);
}

mzStatus MakeScripted(mzComDefaultClassFactory*, mzIUnknown*, mzComPtrT<mzIUnknown>& out) {
    out = mzComPtrT<mzIUnknown>::queryFrom(Plain().get());
    return 0;
}

TEST(Engine, ObjectsAreCreatedByTheEngineAndByRegisteredClassObjectsWhileItRuns) {
    InstalledCore core;
    mzComPtrT<mzScriptSymbolRefI> symbol;
    EXPECT_EQ(createObjectByClassName("MZSCR.Symbol", symbol), 1u) << "not before the start";
    ASSERT_EQ(mzComEngineStartup(), 0u);
    EXPECT_EQ(createObjectByClassName("MZSCR.Symbol", symbol), 0u);
    mzComPtrT<mzIUnknown> mutex;
    EXPECT_EQ(createEngineMutex(mutex), 0u);
    EXPECT_EQ(enableSystemMarshaller(1), 0u);
    int32_t state = 0;
    EXPECT_EQ(systemMarshallerState(state), 0u);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(externalConnectionState2(state), 0u);
    EXPECT_EQ(engineObjectStub(5), 0u);
    mzComPtrT<mzIUnknown> remote;
    EXPECT_EQ(engineRemoteObject(1, 2, 3, remote), 0u);
    EXPECT_TRUE(remote);
    mzComPtrT<mzIComServiceFramework> framework;
    EXPECT_EQ(engineServiceFramework(framework), 0u);
    EXPECT_EQ(core.journal("stub"), Lines{"stub 5"});

    mzComPtrT<mzComDefaultClassFactory> factory(new mzComDefaultClassFactory);
    factory->registerCreator(mzIIDS("test.scripted"), MakeScripted);
    uint32_t cookie = 0;
    const size_t registered = core.journal("classobject+").size();
    ASSERT_EQ(registerClassObject(static_cast<mzIClassFactory*>(factory.get()), cookie), 0u);
    EXPECT_EQ(core.journal("classobject+").size(), registered + 1);
    EXPECT_EQ(core.journal("classobject+").back(), "classobject+ 0000:mzIClassFactory 0");
    EXPECT_EQ(core.journal("class 0000:test"), Lines{"class 0000:test.scripted"})
        << "the engine learnt the class";
    mzComPtrT<mzIDispatch> made;
    EXPECT_EQ(createObjectByClassName("test.scripted", made), 0u);
    EXPECT_TRUE(made);
    EXPECT_EQ(createObjectByClassName("test.unknown", made), 1u);
    EXPECT_EQ(revokeClassObject(cookie), 0u);
    EXPECT_EQ(createObjectByClassName("test.scripted", made), 1u);
    EXPECT_EQ(core.journal("mutex"), Lines{"mutex 0000:MZIIDEMTPY 32768"});
    mzComEngineShutdown();
}

TEST(Engine, ADeadlineEndsAtTheSystemClockPlusItsTimeout) {
    InstalledCore core;
    const uint64_t second = 10000000; // 100 ns units
    platform::testing::SetSystemTime(10 * second + 8000000);
    mzComDeadlineS deadline;
    deadline.setTimeout(1500);
    EXPECT_EQ(deadline.seconds, 12);
    EXPECT_EQ(deadline.milliseconds, 300);
    EXPECT_FALSE(deadline.isExpired());
    EXPECT_EQ(deadline.remainingMs(), 1500);
    platform::testing::SetSystemTime(12 * second + 2990000);
    EXPECT_EQ(deadline.remainingMs(), 1);
    platform::testing::SetSystemTime(12 * second + 3000000);
    EXPECT_TRUE(deadline.isExpired());
    platform::testing::SetSystemTime(11 * second);
    EXPECT_TRUE(deadline.isExpired()) << "once expired stays expired";
    EXPECT_EQ(deadline.remainingMs(), 0);
    mzComDeadlineS never;
    never.setTimeout(-1);
    EXPECT_FALSE(never.isExpired());
    EXPECT_EQ(never.seconds, 4294967295LL);
}

// --- Server-state events

struct Recorder : mzComServerStateEventC {
    Recorder(int32_t priority, std::string name, Lines& lines)
        : mzComServerStateEventC(priority), name_(std::move(name)), lines_(lines) {}
    mzStatus serverInit() override {
        lines_.push_back("init " + name_);
        if (onInit) onInit();
        return 0;
    }
    mzStatus serverDone() override {
        lines_.push_back("done " + name_);
        return 0;
    }
    std::function<void()> onInit;

private:
    std::string name_;
    Lines& lines_;
};

TEST(ServerState, EventsStartByFallingPriorityInLinkingOrderAndStopInReverse) {
    InstalledCore core;
    Lines lines;
    Recorder a(80, "80", lines), b(100, "100a", lines), c(0, "0", lines), d(100, "100b", lines);
    startAllServerStateEvents();
    startAllServerStateEvents(); // running: nothing happens
    EXPECT_EQ(lines, (Lines{"init 100a", "init 100b", "init 80", "init 0"}));
    lines.clear();
    stopAllServerStateEvents();
    stopAllServerStateEvents(); // stopped: nothing happens
    EXPECT_EQ(lines, (Lines{"done 0", "done 80", "done 100b", "done 100a"}));
}

TEST(ServerState, LateEventsFireWhenRunningAndDestroyedOnesAreSkipped) {
    InstalledCore core;
    Lines lines;
    Recorder waits(5, "early", lines);
    waits.fireIfRunning();
    EXPECT_TRUE(lines.empty()) << "stopped: waits for the start";
    auto later = std::make_unique<Recorder>(1, "later", lines);
    Recorder first(50, "first", lines);
    first.onInit = [&] { later.reset(); };
    startAllServerStateEvents();
    Recorder late(3, "late", lines);
    late.fireIfRunning();
    EXPECT_EQ(lines, (Lines{"init first", "init early", "init late"}));
    stopAllServerStateEvents();
}

TEST(ServerState, AssignmentMovesAnEventToTheNewestEndWithTheOthersPriority) {
    InstalledCore core;
    Lines lines;
    Recorder a(10, "a", lines), b(10, "b", lines), c(20, "c", lines);
    static_cast<mzComServerStateEventC&>(a) = c;
    EXPECT_EQ(a.priority(), 20);
    startAllServerStateEvents();
    EXPECT_EQ(lines, (Lines{"init c", "init a", "init b"}));
    stopAllServerStateEvents();
}

TEST(ServerState, TheEngineStartRunsTheModulesEvents) {
    InstalledCore core;
    Lines lines;
    Recorder event(0, "e", lines);
    ASSERT_EQ(mzComEngineStartup(), 0u);
    EXPECT_EQ(lines, Lines{"init e"});
    EXPECT_EQ(mzComEngineShutdown(), 0u);
    EXPECT_EQ(lines, (Lines{"init e", "done e"}));
}

struct Module : mzComClassModule {
    void registerClasses() override {
        registerClassCreator([] {
            mzComPtrT<mzComDefaultClassFactory> f(new mzComDefaultClassFactory);
            f->registerCreator(mzIIDS("test.module"), MakeScripted);
            return mzComPtrT<mzIUnknown>::queryFrom(static_cast<mzIClassFactory*>(f.get()));
        });
        registerFirstIdPair(mzIIDS("a"), mzIIDS("b"));
        registerSecondIdPair(mzIIDS("c"), mzIIDS("d"));
    }
};

TEST(ServerState, AClassModuleRegistersItsClassObjectsWhileTheServerRuns) {
    InstalledCore core;
    Module module;
    ASSERT_EQ(mzComEngineStartup(), 0u);
    mzComPtrT<mzIDispatch> made;
    EXPECT_EQ(createObjectByClassName("test.module", made), 0u);
    EXPECT_EQ(core.journal("pair"), (Lines{"pair1 0000:a 0000:b", "pair2 0000:c 0000:d"}));
    EXPECT_EQ(mzComEngineShutdown(), 0u);
    EXPECT_EQ(core.journal("classobject-").size(), core.journal("classobject+").size())
        << "every one is revoked";
    EXPECT_EQ(createObjectByClassName("test.module", made), 1u);
}

TEST(ServerState, TheDefaultFactoryPrefersRegisteredInstances) {
    InstalledCore core;
    mzComPtrT<mzComDefaultClassFactory> factory(new mzComDefaultClassFactory);
    auto instance = Plain();
    factory->registerCreator(mzIIDS("both"), MakeScripted);
    factory->registerInstance(mzIIDS("both"), instance.get());
    factory->registerInstance(mzIIDS("both"), Plain().get()); // a second registration is ignored
    mzComPtrT<mzIUnknown> out;
    EXPECT_EQ(factory->createInstance(nullptr, mzIIDS("both"), out), 0u);
    EXPECT_EQ(out.get(), mzComPtrT<mzIUnknown>::queryFrom(instance.get()).get());
    EXPECT_EQ(factory->createInstance(nullptr, mzIIDS("none"), out), 1u);
    mzComPtrT<mzIUnknown> asFactory;
    EXPECT_EQ(factory->queryInterface(mzIClassFactory::iid(), asFactory), 0u);
    EXPECT_EQ(factory->queryInterface(mzIDispatch::iid(), asFactory), 1u);
}

} // namespace
