/*
 * Exercises the life of the engine instance: starts and stops that are counted, starts that find
 * no usable Direct3D, adoption by a second module, and teardown. CurrentEngine() shows which
 * instance the calling module works on, and each start has to be matched by a stop before it
 * returns null. Further tests cover the engine lock and the aligned matrix blocks.
 */
#include "engine/render/all_globals.h"
#include "platform/d3d9/policy.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"
#include "platform/win32/threads.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using wq5test::EngineStopper;

TEST(Lifecycle, TwoStartsAndThreeStops) {
    EngineStopper stopper;
    EXPECT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_* engine = CurrentEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(InitEngine(nullptr), S_OK);
    EXPECT_EQ(CurrentEngine(), engine);
    EXPECT_EQ(engine->userCount, 2);
    // The default file loaders of kinds 0 to 3 were registered once, at the first start.
    EXPECT_EQ(engine->loaders.Loaders().size(), 4u);
    for (int32_t kind = 0; kind < 4; ++kind)
        EXPECT_NE(engine->DefaultLoader(kind)->loader, nullptr) << kind;

    EXPECT_EQ(ExitEngine(), S_OK);
    EXPECT_EQ(CurrentEngine(), engine);
    EXPECT_EQ(engine->userCount, 1);
    EXPECT_EQ(ExitEngine(), S_OK);
    EXPECT_EQ(CurrentEngine(), nullptr);
    // The count went 1, 2, 1, 0 and the instance is gone, so a surplus stop is an error and not a
    // count below zero.
    EXPECT_EQ(ExitEngine(), E_FAIL);
}

TEST(Lifecycle, ConstructionStateOfTheGlobals) {
    EngineStopper stopper;
    EngineStartParams params;
    // The 0xAB fill makes the zero check below meaningful: a byte that InitEngineParams leaves
    // unwritten shows up as 171. The loop covers padding too, so the whole structure has to be
    // cleared, not just its members.
    std::memset(&params, 0xAB, sizeof params);
    EXPECT_EQ(InitEngineParams(&params), S_OK);
    for (size_t i = 0; i < sizeof params; ++i)
        ASSERT_EQ(reinterpret_cast<const BYTE*>(&params)[i], 0) << i;
    ASSERT_EQ(InitEngine(&params), S_OK);
    AllGlobals_& g = *CurrentEngine();
    EXPECT_EQ(g.started, 1);
    EXPECT_EQ(g.identityTag, kEngineIdentityTag);
    EXPECT_EQ(g.releaseCache.budget, 4194304u);
    EXPECT_EQ(g.releaseCache.enabled, 1);
    EXPECT_EQ(g.releaseCache.cachedBytes, 0u);
    EXPECT_EQ(g.shuttingDown, 0);
    EXPECT_EQ(g.magFilter, 2);
    EXPECT_EQ(g.minFilter, 2);
    EXPECT_EQ(g.loadNotify, nullptr);
    EXPECT_EQ(g.foreignUserCount, 0);
    for (BYTE option : g.keepLoadedData)
        EXPECT_EQ(option, 0);
    EXPECT_NE(g.MainDevice(), nullptr);
}

// Ways a start finds no usable Direct3D: the engine still counts the start, answers its status and
// leaves every checked flat entry at E_FAIL; a stop destroys it.
TEST(Lifecycle, StartWithoutDirect3D) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        HRESULT expected;
    };
    // The expected status tells the stages apart: -1 where there is no Direct3D object to ask, -2
    // where there is one but it offers no adapter or no depth format.
    const Case cases[] = {
        {"no d3d9 module", [] { platform::win32::SetModuleAbsent("d3d9"); }, -1},
        {"no Direct3D object", [] { platform::d3d9::SetDirect3DAvailable(false); }, -1},
        {"no adapter", [] { platform::d3d9::SetAdapters({}); }, -2},
        {"no depth format",
         [] {
             // Starting from the default adapter and emptying just the depth formats ties the
             // failure to that one lack.
             auto a = platform::d3d9::DefaultAdapter();
             a.depthFormats = {};
             platform::d3d9::SetAdapters({a});
         },
         -2},
    };
    for (const Case& c : cases) {
        // Without the reset an earlier row's arrangement would carry over: with the d3d9 module
        // still absent, the depth format row would answer -1 instead of -2.
        platform::testing::ResetAll();
        EngineStopper stopper;
        c.arrange();
        EXPECT_EQ(InitEngine(nullptr), c.expected) << c.what;
        AllGlobals_* engine = CurrentEngine();
        ASSERT_NE(engine, nullptr) << c.what;
        EXPECT_EQ(engine->started, 0) << c.what;
        EXPECT_EQ(engine->devices.status, c.expected) << c.what;
        UINT w = 1, h = 1;
        EXPECT_EQ(GetMaxBackBufferSize(&w, &h), E_FAIL) << c.what;
        EXPECT_EQ(InitEngine(nullptr), c.expected) << c.what; // counted, same answer
        // Two stops are needed although both starts failed, because failed starts are counted as
        // well.
        EXPECT_EQ(ExitEngine(), S_OK);
        EXPECT_EQ(ExitEngine(), S_OK);
        EXPECT_EQ(CurrentEngine(), nullptr) << c.what;
        EXPECT_TRUE(platform::d3d9::LiveDevices().empty()) << c.what;
    }
}

// Every flat entry that checks the started flag: E_FAIL without an instance and with an instance
// whose devices did not start.
TEST(Lifecycle, CheckedFlatEntriesFailBeforeStart) {
    // Static, so that the lambda below can take its address without a capture and the record
    // outlives the call.
    static int dummyRecord;
    // Wrapping each call as a function without parameters lets one loop run entries of different
    // signatures; their arguments live inside the lambdas.
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> entries = {
        {"GetMaxBackBufferSize",
         [] {
             UINT w, h;
             return GetMaxBackBufferSize(&w, &h);
         }},
        {"CreateLoader",
         [] {
             LoaderCallbacks callbacks{DefaultFileLoaderRead,
                                       DefaultFileLoaderFree,
                                       nullptr,
                                       &dummyRecord,
                                       nullptr,
                                       nullptr,
                                       nullptr};
             Loader_* loader = nullptr;
             return CreateLoader(0, &callbacks, FALSE, &loader);
         }},
        {"DestroyLoader",
         [] {
             Loader_* loader = nullptr;
             return DestroyLoader(&loader);
         }},
        {"RegisterDefaultFileLoader",
         [] {
             DefaultFileLoaderRecord record;
             Loader_* loader = nullptr;
             return RegisterDefaultFileLoader(&loader, &record, 0);
         }},
        {"SetMaterialSearchPaths", [] { return SetMaterialSearchPaths("x", FALSE); }},
        {"SetLoaderSearchFolder", [] { return SetLoaderSearchFolder("x", FALSE); }},
        {"SetEngineOption", [] { return SetEngineOption(0, 1); }},
        {"SetLoadNotifyCallback", [] { return SetLoadNotifyCallback(nullptr); }},
        {"InvalidateLoaderKind", [] { return InvalidateLoaderKind(0); }},
        {"GetTextureSourceData",
         [] {
             LoadedPart_ part;
             DWORD size = 7;
             return GetTextureSourceData(&part, &size, nullptr, nullptr);
         }},
    };
    for (bool withInstance : {false, true}) {
        platform::testing::ResetAll();
        // Scoped to the pass on purpose: the second pass starts an instance and never calls
        // ExitEngine itself, while the checks after the loop need a state with no instance.
        EngineStopper stopper;
        if (withInstance) {
            // A start without d3d9 fails but leaves an instance whose started flag is 0. Without
            // this step the second pass would merely repeat the first.
            platform::win32::SetModuleAbsent("d3d9");
            ASSERT_EQ(InitEngine(nullptr), -1);
        }
        for (const auto& [name, call] : entries)
            EXPECT_EQ(call(), E_FAIL) << name << " instance " << withInstance;
    }
    // Without any instance even the entries that do not ask for the started flag have nothing to
    // work on.
    EXPECT_EQ(ResetAllDevices(), E_FAIL);
    EXPECT_EQ(NotifyLoadersBatchBegin(), E_FAIL);
    EXPECT_EQ(NotifyLoadersBatchEnd(), E_FAIL);
}

TEST(Lifecycle, ForeignInstanceWithAnotherTagIsRefused) {
    EngineStopper stopper;
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_* converter = CurrentEngine();
    // Any value other than kEngineIdentityTag makes the instance look foreign to the adopting
    // module.
    converter->identityTag = 0x12345678;
    {
        engine::testing::ScopedSecondModule control;
        EXPECT_EQ(InitEngineCore(nullptr, converter), E_FAIL);
        EXPECT_EQ(CurrentEngine(), nullptr);
    }
    // Restored before the test ends, so that the instance is torn down with its proper tag.
    converter->identityTag = kEngineIdentityTag;
    // A refused adoption must leave no count behind, since no stop would ever take it back.
    EXPECT_EQ(converter->foreignUserCount, 0);
}

// A second module (the viewer control inside the converter) adopts the converter's instance. Its
// stops are taken from the adoption count, never from the converter's own starts.
TEST(Lifecycle, AdoptedInstanceKeepsItsOwnersCount) {
    EngineStopper stopper;
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_* converter = CurrentEngine();
    {
        engine::testing::ScopedSecondModule control;
        EXPECT_EQ(InitEngineCore(nullptr, converter), S_OK);
        EXPECT_EQ(CurrentEngine(), converter);
        EXPECT_EQ(InitEngine(nullptr), S_OK); // a further start of the control, on the same instance
        // One from the adoption and one from the further start; the converter's own count stays at
        // 1.
        EXPECT_EQ(converter->foreignUserCount, 2);
        EXPECT_EQ(converter->userCount, 1);
        EXPECT_EQ(ExitEngine(), S_OK);
        EXPECT_EQ(CurrentEngine(), converter);
        EXPECT_EQ(ExitEngine(), S_OK);
        // The control is back on its own instance, which it never started itself: destroyed.
        EXPECT_EQ(CurrentEngine(), nullptr);
        // Both adoptions are used up, so this stop fails and does not eat into the converter's
        // userCount, which is checked again below.
        EXPECT_EQ(ExitEngine(), E_FAIL);
    }
    EXPECT_EQ(CurrentEngine(), converter);
    EXPECT_EQ(converter->userCount, 1);
    EXPECT_EQ(converter->foreignUserCount, 0);
    EXPECT_EQ(ExitEngine(), S_OK);
    EXPECT_EQ(CurrentEngine(), nullptr);
    EXPECT_TRUE(platform::d3d9::LiveDevices().empty());
}

// Here the second module has started its own instance before it adopts the converter's. The first
// stop ends the adoption and brings back the own instance, the second stop destroys that one, and
// the converter's count stays at 1 throughout.
TEST(Lifecycle, AdoptionOnTopOfAnOwnStart) {
    EngineStopper stopper;
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_* converter = CurrentEngine();
    {
        engine::testing::ScopedSecondModule control;
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        AllGlobals_* own = CurrentEngine();
        ASSERT_NE(own, converter);
        EXPECT_EQ(InitEngineCore(nullptr, converter), S_OK);
        EXPECT_EQ(CurrentEngine(), converter);
        EXPECT_EQ(ExitEngine(), S_OK);
        EXPECT_EQ(CurrentEngine(), own); // its own start still holds it
        EXPECT_EQ(ExitEngine(), S_OK);
        EXPECT_EQ(CurrentEngine(), nullptr);
    }
    EXPECT_EQ(converter->userCount, 1);
    ExitEngine();
}

// Parts the globals own are released at teardown, after the cache was emptied and before the
// default loaders go.
TEST(Lifecycle, TeardownReleasesTheEnginesParts) {
    // Logs its own destruction. The destructor reads the flag through CurrentEngine(), so the
    // instance must still be reachable while its parts are being released.
    struct Part : LoadedPart_ {
        explicit Part(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
        ~Part() override {
            log.push_back(name + (CurrentEngine()->shuttingDown ? " while shutting down" : ""));
        }
        std::vector<std::string>& log;
        std::string name;
    };
    // Declared before the stopper and so destroyed after it: parts hold a reference to this log
    // and may still write to it if a failed assertion leaves the stop to the stopper.
    std::vector<std::string> log;
    EngineStopper stopper;
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_& g = *CurrentEngine();
    g.defaultMaterial = new Part(log, "material");
    // The null in the middle checks that an empty slot is passed over and that a2 behind it is
    // still released.
    g.lightEffectTexturesA = {new Part(log, "a0"), nullptr, new Part(log, "a2")};
    g.lightEffectTexturesB = {new Part(log, "b0")};
    LoadEntry* entry = nullptr;
    ASSERT_EQ(g.loaders.AddMemoryEntry(16, nullptr, kLoaderKindTexture, "cached", &entry), S_OK);
    auto* cached = new Part(log, "cached");
    g.loaders.AttachPart(entry, cached);
    cached->entry = entry;
    cached->Release(); // into the release cache
    // The last reference is gone, yet nothing was logged: the cache keeps the part alive until
    // teardown.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ExitEngine(), S_OK);
    // The missing suffix on "cached" shows that the cache is emptied before shuttingDown is set.
    // The rest follow with the flag set: material, then list A, then list B.
    EXPECT_EQ(log,
              (std::vector<std::string>{"cached", "material while shutting down", "a0 while shutting down",
                                        "a2 while shutting down", "b0 while shutting down"}));
}

TEST(EngineLock, IsRecursiveForItsOwnerAndExcludesOthers) {
    EngineStopper stopper;
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_& g = *CurrentEngine();
    EnterCriticalSection(&g.engineLock);
    {
        EngineLockGuard again(g);
        // Starts at the failing value, so the check passes only if the other thread really tried
        // and was turned away. The attempt needs a second thread because the owner would simply
        // enter again.
        bool otherGotIt = true;
        std::thread([&] {
            otherGotIt = TryEnterCriticalSection(&g.engineLock) != 0;
            if (otherGotIt) LeaveCriticalSection(&g.engineLock);
        }).join();
        EXPECT_FALSE(otherGotIt);
    }
    // Leaves the outer of two levels; the guard gave up the inner one at the end of its scope. If
    // either were missed, the attempt below would fail.
    LeaveEngineLock();
    bool free = false;
    std::thread([&] {
        free = TryEnterCriticalSection(&g.engineLock) != 0;
        if (free) LeaveCriticalSection(&g.engineLock);
    }).join();
    EXPECT_TRUE(free);
}

TEST(EngineLock, SpinCountWhereTheSystemOffersIt) {
    CRITICAL_SECTION withSpin, plain;
    InitCriticalSectionWithSpin(&withSpin);
    EXPECT_EQ(withSpin.SpinCount, 4000u);
    DeleteCriticalSection(&withSpin);
    platform::testing::ResetAll();
    // With kernel32 absent the function has to fall back to a plain section, whose spin count is
    // 0.
    platform::win32::SetModuleAbsent("kernel32");
    InitCriticalSectionWithSpin(&plain);
    EXPECT_EQ(plain.SpinCount, 0u);
    // Entering twice and leaving twice shows that the fallback section is fully initialised and
    // recursive.
    EnterCriticalSection(&plain);
    EnterCriticalSection(&plain);
    LeaveCriticalSection(&plain);
    LeaveCriticalSection(&plain);
    DeleteCriticalSection(&plain);
}

TEST(AlignedBlocks, AdvanceIsOneToSixteenBytesAndFreeFindsTheBlock) {
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) {
        // Odd rounds ask for one matrix, even rounds for i of them. Round 0 asks for none and must
        // still return an aligned, non-null pointer.
        void* p = i % 2 ? AllocAlignedMatrix() : AllocAlignedMatrices(static_cast<UINT>(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        // The byte before the block holds how far the pointer was moved. The move is at least 1 to
        // make room for that byte: a raw address ending in 8 moves by 8, one already on a multiple
        // of 16 moves by 16.
        const BYTE advance = static_cast<const BYTE*>(p)[-1];
        EXPECT_GE(advance, 1);
        EXPECT_LE(advance, 16);
        // Fills the whole usable size at 64 bytes a matrix, for example 384 bytes for i = 6, so a
        // block allocated too small is overrun here.
        std::memset(p, 0x5A, i % 2 ? 64 : static_cast<size_t>(i) * 64);
        blocks.push_back(p);
    }
    for (void* p : blocks)
        FreeAligned(p); // the sanitizer checks each is the allocated block
    // Null must be accepted.
    FreeAligned(nullptr);
}

} // namespace
