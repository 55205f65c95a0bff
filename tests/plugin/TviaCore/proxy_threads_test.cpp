// Thread affinity of proxies: calls from other threads carried to the creator thread by the
// engine's marshaller, members free of the thread, the object lock, and remote connections.
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/trace.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/TviaCore/test_proxies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace wq5test;

struct Outcome {
    mzStatus status = 99;
    mzComVariantC result;
    mzComPtrT<mzIException> error;
};

Outcome CallOn(const mzComPtrT<mzIDispatch>& object, const char* name, const mzComVariantArrayC& args) {
    Outcome o;
    o.status = object->invokeByName(mzComStringC(name), kInvokeMethod, args, o.result, o.error);
    return o;
}

class ProxyThreads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mzComEngineStartup(), 0u); }
    void TearDown() override { mzComEngineShutdown(); }
    InstalledCore core;
    const uint32_t creator = mzCurrentThreadId();
};

TEST_F(ProxyThreads, ACallFromAnotherThreadRunsOnTheCreatorThread) {
    auto* proxy = new testProxyC;
    auto held = Hold(proxy);
    Outcome fromB;
    std::thread b([&] { fromB = CallOn(held, "Foo", Args({int32_t{3}})); });
    EXPECT_EQ(core.control()->runQueuedCalls(creator, 1, 10000), 1);
    b.join();
    EXPECT_EQ(fromB.status, 0u);
    int32_t n = 0;
    fromB.result.toInt(n);
    EXPECT_EQ(n, 30);
    EXPECT_EQ(core.journal("marshal"),
              std::vector<std::string>{"marshal " + std::to_string(creator) + " Foo 1"});
    // On the creator thread the same call runs directly.
    EXPECT_EQ(CallOn(held, "Foo", Args({int32_t{4}})).status, 0u);
    EXPECT_EQ(core.journal("marshal").size(), 1u);
    // A member marked for it carries the flag 0x200 to the marshaller.
    std::thread flagged([&] { CallOn(held, "Flagged", mzComVariantArrayC()); });
    EXPECT_EQ(core.control()->runQueuedCalls(creator, 1, 10000), 1);
    flagged.join();
    EXPECT_EQ(core.journal("marshal").back(), "marshal " + std::to_string(creator) + " Flagged 513");
}

TEST_F(ProxyThreads, AMemberFreeOfTheThreadRunsOnTheCallerWithoutTheLock) {
    auto* proxy = new freeProxyC;
    auto held = Hold(proxy);
    EXPECT_EQ(proxy->getThreadAffinity(), 0u) << "a class with such a member reports no affinity";
    proxy->lock();
    uint32_t caller = 0;
    Outcome fromB;
    std::thread b([&] {
        caller = mzCurrentThreadId();
        fromB = CallOn(held, "Free", mzComVariantArrayC());
    });
    b.join();
    proxy->unlock();
    EXPECT_EQ(fromB.status, 0u);
    EXPECT_EQ(proxy->freeThread.load(), caller);
    EXPECT_TRUE(core.journal("marshal").empty());
    auto* bound = new testProxyC;
    auto boundHeld = Hold(bound);
    EXPECT_EQ(bound->getThreadAffinity(), creator);
    bound->clearThreadAffinity();
    EXPECT_EQ(bound->getThreadAffinity(), 0u);
}

TEST_F(ProxyThreads, AThreadSafeObjectRunsCallsAtTheSameTime) {
    auto* proxy = new testProxyC;
    auto held = Hold(proxy);
    proxy->setThreadSafe();
    EXPECT_TRUE(proxy->isThreadSafe());
    // Each call waits until both have been inside at once (the second one leaves at once, so the
    // recorded maximum is what the first can wait for); serialised calls would wait out the 10 s.
    proxy->slowBody = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (proxy->mostInside.load() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    std::thread a([&] { CallOn(held, "Slow", mzComVariantArrayC()); });
    std::thread b([&] { CallOn(held, "Slow", mzComVariantArrayC()); });
    a.join();
    b.join();
    EXPECT_EQ(proxy->mostInside.load(), 2);
}

TEST_F(ProxyThreads, WithoutAffinityCallsAreSerialisedAndMayReenterTheirObject) {
    auto* proxy = new testProxyC;
    auto held = Hold(proxy);
    proxy->clearThreadAffinity();
    proxy->slowBody = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    std::thread a([&] { CallOn(held, "Slow", mzComVariantArrayC()); });
    std::thread b([&] { CallOn(held, "Slow", mzComVariantArrayC()); });
    a.join();
    b.join();
    EXPECT_EQ(proxy->mostInside.load(), 1);
    Outcome again;
    std::thread c([&] { again = CallOn(held, "Again", mzComVariantArrayC()); });
    c.join();
    EXPECT_EQ(again.status, 0u);
    int32_t n = 0;
    again.result.toInt(n);
    EXPECT_EQ(n, 20);
    EXPECT_TRUE(core.journal("marshal").empty());
}

TEST(ProxyThreadsStopped, WithoutARunningEngineAForeignCallFailsWithoutAnException) {
    InstalledCore core;
    auto held = Hold(new testProxyC);
    Outcome fromB;
    std::thread b([&] { fromB = CallOn(held, "Foo", Args({int32_t{1}})); });
    b.join();
    EXPECT_EQ(fromB.status, 1u);
    EXPECT_FALSE(fromB.error);
}

TEST(ProxyConnections, RemoteConnectionsAreOnlyTraced) {
    InstalledCore core;
    core.control()->setLoggerLevel(kTraceLoggerProxy, 10000);
    auto* proxy = new testProxyC;
    auto held = Hold(proxy);
    mzComPtrT<mzIComExternalConnection> connection(held.get());
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->addConnection(mzIDispatch::iid()), 0u);
    EXPECT_EQ(connection->releaseConnection(mzIDispatch::iid(), kExternalConnectionLost), 0u);
    const auto log = core.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].message, "called on testProxyC for channel 0000:mzIDispatch");
    EXPECT_EQ(log[0].line, 985);
    EXPECT_EQ(log[0].signature,
              "unsigned int __cdecl proxyObjectC::addRemoteConnection(const struct mzIIDS &)");
    EXPECT_EQ(log[1].line, 991);
    EXPECT_EQ(log[1].signature,
              "unsigned int __cdecl proxyObjectC::releaseRemoteConnection(const struct mzIIDS &,enum "
              "mzIComExternalConnectionReleaseStateE)");
}

} // namespace
