// Pieces of the load-time set-up: NX's installation variables copied into the environment, the
// per-thread COM initialisation of the window helpers, and the engine registries that are missing.
#include "platform/com/objbase.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCore/loader/static_registrations.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/thread_slots.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using wq5test::InstalledCore;

TEST(Registrations, NXVariablesAreCopiedWhenNXKnowsThemAndFit) {
    wq5test::ScopedEnv setup("VELTRA_SETUP", "process");
    wq5test::ScopedEnv data("VELTRA_DATA", std::nullopt);
    wq5test::ScopedEnv user("VELTRA_USER", std::nullopt);
    nxopen::test::SetVariable("VELTRA_DATA", "/nx/data");
    nxopen::test::SetVariable("VELTRA_USER", std::string(1100, 'u'));
    importInstallationVariables();
    EXPECT_STREQ(std::getenv("VELTRA_DATA"), "/nx/data");
    EXPECT_STREQ(std::getenv("VELTRA_SETUP"), "process") << "unknown to NX: left as it is";
    EXPECT_EQ(std::getenv("VELTRA_USER"), nullptr) << "too long for the environment text";
    nxopen::test::Reset();
}

TEST(Registrations, ThreadComIsUndoneOnlyOnTheThreadThatInitialised) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    std::atomic<int> step{0};
    std::thread worker([&] {
        mzComEnsureThreadCom();
        step = 1;
        while (step != 2)
            std::this_thread::yield();
    });
    while (step != 1)
        std::this_thread::yield();
    // The worker's value is destroyed here, on this thread.
    threadSlotClearAll(mzComThreadComSlot());
    step = 2;
    worker.join();
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "this thread's apartment is still there";
    CoUninitialize();
    CoUninitialize();
}

TEST(Registrations, WithoutTheRegistriesTheResourceAndTranslatorObjectsDoNothing) {
    InstalledCore core;
    core.control()->setEngineOptions(kCoreEngineNoResourceRegistry | kCoreEngineNoTranslationRegistry);
    const mzComResourceRecordS record{reinterpret_cast<const unsigned char*>("t"),
                                      reinterpret_cast<const unsigned char*>("n"),
                                      reinterpret_cast<const unsigned char*>("p"), nullptr};
    mzComAutoResource resource(&record);
    mzComAutoTranslator translator("domain");
    ASSERT_EQ(mzComEngineStartup(), 0u);
    mzComEngineShutdown();
    EXPECT_TRUE(core.journal("resources").empty());
    EXPECT_TRUE(core.journal("translation").empty());
    TviaCadComm::mzComApiPtrT<mzComPtrT<mzIException>> held;
    held = mzComMakeException("c", "m");
    ASSERT_EQ(mzComEngineStartup(), 0u);
    mzComEngineShutdown();
    EXPECT_FALSE(held) << "released when the server stops";
}

} // namespace
