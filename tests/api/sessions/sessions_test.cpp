/*
 * Checks that scoped sessions and library handles give back what they took, and that encoding to a
 * file yields either the whole image or an unchanged folder. The session tests compare the running
 * engine, its user count and the installed COLLADA loader inside a scope and after it. The
 * encoding tests put FakeEncoder, or no encoder at all, behind the codec through process-wide
 * entries, so each sets those entries before it encodes. They then read the target and list its
 * folder, which also exposes leftover files.
 */
#include "api/sessions/dll_handles.h"
#include "api/sessions/sessions.h"

#include "engine/render/all_globals.h"
#include "formats/collada/collada_loader.h"
#include "platform/gdiplus/seams.h"
#include "platform/win32/files.h"
#include "platform/win32/modules.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using wq5test::TempDir;

// A COLLADA loader that only counts.
struct CountingLoader final : IQVColladaLoader {
    // Starts at the test's own reference. Release only counts down and never deletes, because the
    // loaders here are locals of the tests.
    ULONG refs = 1;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    CColladaLoadContext* OpenLoadContext(const char*, std::string*) override { return nullptr; }
    bool IsArchiveReference(const char*) const override { return false; }
    bool SplitArchiveReference(const char*, std::string*) const override { return false; }
    Model_* LoadArchiveModel(const char*, const BYTE*, DWORD) override { return nullptr; }
};

TEST(EngineSessionTest, WithoutARunningEngineItStartsTheEngineAndALoaderForTheScope) {
    // Declared first, so it is destroyed last, after the sessions below it have ended.
    wq5test::EngineStopper stopper;
    ASSERT_EQ(CurrentEngine(), nullptr);
    {
        EngineSession session;
        AllGlobals_* engine = StartedEngine();
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->userCount, 1);
        IQVColladaLoader* loader = nullptr;
        GetColladaLoader(&loader);
        ASSERT_NE(loader, nullptr);
        {
            EngineSession inner;
            EXPECT_EQ(StartedEngine(), engine);
            // A nested session joins the running engine as one more user: the count goes 1, 2,
            // then back to 1 when the inner scope ends.
            EXPECT_EQ(engine->userCount, 2);
            IQVColladaLoader* same = nullptr;
            GetColladaLoader(&same);
            EXPECT_EQ(same, loader);
        }
        EXPECT_EQ(engine->userCount, 1);
        GetColladaLoader(&loader);
        EXPECT_NE(loader, nullptr) << "the outer scope still holds it";
    }
    IQVColladaLoader* loader = nullptr;
    GetColladaLoader(&loader);
    EXPECT_EQ(loader, nullptr);
    EXPECT_EQ(CurrentEngine(), nullptr);
}

TEST(EngineSessionTest, InsideARunningEngineTheCountsComeBackAsTheyWere) {
    wq5test::EngineStopper stopper;
    // The test itself is the first user here, so the engine must outlive the session's scope.
    ASSERT_EQ(InitEngine(nullptr), S_OK);
    AllGlobals_* engine = StartedEngine();
    CountingLoader loader;
    SetColladaLoader(&loader);
    {
        EngineSession session;
        // One reference is the test's and one the session's; SetColladaLoader adds none.
        EXPECT_EQ(loader.refs, 2u);
        EXPECT_EQ(engine->userCount, 2);
    }
    EXPECT_EQ(StartedEngine(), engine);
    EXPECT_EQ(engine->userCount, 1);
    EXPECT_EQ(loader.refs, 1u);
    // The loader is a local, so the global pointer has to be cleared before it goes out of scope.
    SetColladaLoader(nullptr);
}

TEST(EngineSessionTest, AFailedStartTakesNoLoaderAndStillStopsOnce) {
    wq5test::EngineStopper stopper;
    // Must precede the session, whose constructor attempts the start.
    platform::win32::SetModuleAbsent("d3d9");
    CountingLoader loader;
    SetColladaLoader(&loader);
    {
        EngineSession session;
        EXPECT_LT(session.StartResult(), 0);
        EXPECT_EQ(loader.refs, 1u);
    }
    // Still 1 after the scope: a session that took no reference must not release one, which would
    // give 0.
    EXPECT_EQ(loader.refs, 1u);
    EXPECT_EQ(CurrentEngine(), nullptr);
    SetColladaLoader(nullptr);
}

TEST(GdiplusSessionTest, StartsAndShutsDownOnce) {
    // Compared with the count at entry, so GDI+ startups made earlier in the process do not
    // matter.
    const int before = platform::gdiplus::testing::StartupCount();
    {
        GdiplusSession outer;
        GdiplusSession inner;
        EXPECT_EQ(platform::gdiplus::testing::StartupCount(), before + 2);
    }
    EXPECT_EQ(platform::gdiplus::testing::StartupCount(), before);
}

TEST(DllHandleTest, HeapHandlesDeleteThemselvesAtTheLastRelease) {
    // Static because a member function of a local struct cannot use an automatic variable of the
    // enclosing function. It is zeroed again below so that a repeated run starts afresh.
    static int deleted = 0;
    struct Counted : CqornP3DDLL {
        ~Counted() override { ++deleted; }
    };
    deleted = 0;
    auto* handle = new Counted;
    EXPECT_TRUE(handle->IsLoaded());
    EXPECT_STREQ(handle->LibraryName(), "qornP3D.dll");
    // A new handle holds no reference yet: two AddRef calls make 2, the first Release leaves 1,
    // and the second reaches 0 and deletes. The pointer must not be used after that.
    handle->AddRef();
    handle->AddRef();
    handle->Release();
    EXPECT_EQ(deleted, 0);
    handle->Release();
    EXPECT_EQ(deleted, 1);
    EXPECT_STREQ(CqornDBUIDLL().LibraryName(), "qornDBUI.dll");
    EXPECT_STREQ(CqornMatSelectorDLL(1).LibraryName(), "qornMatSelector.dll");
}

// An encoder that hands out fixed bytes, or fails, and counts its calls.
struct FakeEncoder {
    // Static, since the codec entries are plain functions with no object to carry state. Values
    // last until the next Install.
    static inline std::string bytes;
    static inline HRESULT result = S_OK;
    static inline int calls = 0;
    static inline int frees = 0;
    static HRESULT Encode(Object_* const*, DWORD, const P3DParams*, BYTE** data, DWORD* size,
                          NetworkRootList*, const GUID*, const P3DProgress& progress) {
        ++calls;
        // Cancelling and failing both return before the buffer is allocated, so data and size stay
        // untouched and there is nothing to free. An empty progress function is skipped.
        if (progress && !progress(0.5f)) return E_FAIL;
        if (FAILED(result)) return result;
        *data = new BYTE[bytes.size() + 1];
        // The size leaves out the spare byte: "QP3D image" allocates 11 bytes and reports 10.
        std::copy(bytes.begin(), bytes.end(), *data);
        *size = static_cast<DWORD>(bytes.size());
        return S_OK;
    }
    static void Free(BYTE* data) {
        // Counted so that tests can show the buffer came back to the side that allocated it with
        // new[].
        ++frees;
        delete[] data;
    }
    static void Install(std::string b, HRESULT r = S_OK) {
        bytes = std::move(b);
        result = r;
        calls = frees = 0;
        persistence::testing::SetP3DCodecEntries({&Encode, &Free});
    }
};

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets the result be compared with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// The address 0x10 is merely non-null and must never be dereferenced; FakeEncoder ignores its
// object argument.
Object_* const kObjects[] = {reinterpret_cast<Object_*>(0x10), nullptr};
constexpr GUID kFormat = {0xC6471CB9, 0xDB90, 0x4B18, {0x9D, 0x29, 0xCD, 0x29, 0xFF, 0x58, 0xA4, 0x2F}};

TEST(EncodeToFileTest, WritesTheWholeImageAndFreesIt) {
    TempDir dir;
    FakeEncoder::Install("QP3D image");
    const std::string target = (dir.path() / "chair.z3q").string();
    CqornP3DDLL codec;
    EXPECT_TRUE(codec.EncodeToFile(target.c_str(), kObjects, 1, nullptr, nullptr, &kFormat, nullptr));
    EXPECT_EQ(wq5test::ReadFileBytes(target), "QP3D image");
    EXPECT_EQ(FakeEncoder::frees, 1);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"chair.z3q"}));
}

TEST(EncodeToFileTest, RefusesMissingArgumentsWithoutEncodingOrCreatingAFile) {
    TempDir dir;
    FakeEncoder::Install("x");
    const std::string target = (dir.path() / "t.z3q").string();
    CqornP3DDLL codec;
    // Each call spoils one argument: the count, the objects, the format, then the path. The
    // remaining nulls are allowed, as the successful test passes them too.
    EXPECT_FALSE(codec.EncodeToFile(target.c_str(), kObjects, 0, nullptr, nullptr, &kFormat, nullptr));
    EXPECT_FALSE(codec.EncodeToFile(target.c_str(), nullptr, 1, nullptr, nullptr, &kFormat, nullptr));
    EXPECT_FALSE(codec.EncodeToFile(target.c_str(), kObjects, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(codec.EncodeToFile(nullptr, kObjects, 1, nullptr, nullptr, &kFormat, nullptr));
    EXPECT_EQ(FakeEncoder::calls, 0);
    EXPECT_TRUE(Names(dir.path()).empty());
}

TEST(EncodeToFileTest, AFolderThatDoesNotExistFailsAfterTheEncoderRan) {
    TempDir dir;
    FakeEncoder::Install("x");
    const std::string target = (dir.path() / "missing" / "t.z3q").string();
    EXPECT_FALSE(
        CqornP3DDLL().EncodeToFile(target.c_str(), kObjects, 1, nullptr, nullptr, &kFormat, nullptr));
    EXPECT_EQ(FakeEncoder::calls, 1);
    // The buffer is freed even though the file could not be created.
    EXPECT_EQ(FakeEncoder::frees, 1);
}

TEST(EncodeToFileTest, AFailedConversionLeavesThePreviousTargetAndNoOtherFile) {
    struct Case {
        const char* what;
        HRESULT encoderResult;
        bool cancel;
        int64_t failAfter; // -1: writes do not fail
    };
    const Case cases[] = {
        {"encoder failure", E_FAIL, false, -1},
        {"cancelled by progress", S_OK, true, -1},
        {"disk full half-way", S_OK, false, 4},
        {"first write fails", S_OK, false, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path target = dir.write("old.z3q", "previous");
        // The image has 22 characters against 8 in "previous", so a target overwritten even partly
        // would differ.
        FakeEncoder::Install("a new and longer image", c.encoderResult);
        if (c.failAfter >= 0) platform::testing::FailWritesAfter(static_cast<uint64_t>(c.failAfter));
        P3DProgress progress = [&](float) { return !c.cancel; };
        EXPECT_FALSE(CqornP3DDLL().EncodeToFile(target.string().c_str(), kObjects, 1, nullptr, nullptr,
                                                &kFormat, progress))
            << c.what;
        // Run in every case, so a write limit cannot carry over into the next one.
        platform::testing::StopFailingWrites();
        EXPECT_EQ(wq5test::ReadFileBytes(target), "previous") << c.what;
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"old.z3q"})) << c.what;
    }
}

TEST(EncodeToFileTest, WithoutAnEncoderNothingIsWritten) {
    TempDir dir;
    // Clears the entries that an earlier test's Install may have left behind.
    persistence::testing::SetP3DCodecEntries({});
    const std::string target = (dir.path() / "t.z3q").string();
    BYTE* data = nullptr;
    DWORD size = 0;
    EXPECT_EQ(CqornP3DDLL().Encode(kObjects, 1, nullptr, &data, &size, nullptr, &kFormat, nullptr),
              E_NOTIMPL);
    EXPECT_FALSE(
        CqornP3DDLL().EncodeToFile(target.c_str(), kObjects, 1, nullptr, nullptr, &kFormat, nullptr));
    EXPECT_TRUE(Names(dir.path()).empty());
    // With neither a buffer nor a Free entry, the null pointer is what gets reported.
    EXPECT_EQ(CqornP3DDLL().FreeBuffer(nullptr), E_POINTER);
}

} // namespace
