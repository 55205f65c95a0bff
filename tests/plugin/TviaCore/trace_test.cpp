// Tracing: channel thresholds read once from the log service, records and frames, the exception
// frame of traced routines, and the logger that stands in when the core module has none.
#include "platform/testing/seams.h"
#include "platform/win32/message_box.h"
#include "plugin/TviaCore/trace.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using wq5test::InstalledCore;

constexpr char kFile[] = "test\\trace";
constexpr char kSignature[] = "void __cdecl traced(void)";

void Emit(int32_t level, const char* text) {
    if (traceAdmits(g_traceDefault, level))
        traceWrite(g_traceDefault, level, kFile, kSignature, 7, mzComStringC(text));
}

TEST(Tracing, ARecordIsWrittenWhenTheChannelLevelIsAtMostItsLevel) {
    struct Case {
        int32_t channel;
        std::vector<std::string> written;
    } cases[] = {
        {5000, {"r5000", "r10000", "r40000"}},
        {5001, {"r10000", "r40000"}},
        {40000, {"r40000"}},
        {40001, {}},
    };
    for (const auto& c : cases) {
        platform::testing::ResetAll();
        InstalledCore core;
        core.control()->setLoggerLevel(kTraceLoggerDefault, c.channel);
        for (int32_t level : {5000, 10000, 40000})
            Emit(level, ("r" + std::to_string(level)).c_str());
        EXPECT_EQ(core.messages(), c.written) << c.channel;
    }
}

TEST(Tracing, RecordsCarryTheirSiteAndTheLevelIsAskedOnce) {
    InstalledCore core;
    core.control()->setLoggerLevel(kTraceLoggerDefault, 5000);
    Emit(5000, "first");
    core.control()->setLoggerLevel(kTraceLoggerDefault, 100001);
    Emit(5000, "second"); // the cached threshold still admits it
    const auto log = core.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].logger, "veltra.codetrack");
    EXPECT_EQ(log[0].level, 5000);
    EXPECT_EQ(log[0].file, kFile);
    EXPECT_EQ(log[0].signature, kSignature);
    EXPECT_EQ(log[0].line, 7);
}

TEST(Tracing, OnlyChannelsTheServiceSetAreClosedAndASilentOneIsNot) {
    InstalledCore core;
    core.control()->setLoggerLevel(kTraceLoggerDefault, 100001);
    core.control()->setLoggerLevel(kTraceLoggerProxy, 5000);
    traceAdmits(g_traceDefault, 5000);
    traceAdmits(g_traceProxy, 5000);
    traceCloseChannels();
    EXPECT_EQ(core.control()->logCloseCount(kTraceLoggerDefault), 0);
    EXPECT_EQ(core.control()->logCloseCount(kTraceLoggerProxy), 1);
}

TEST(Tracing, CallsAndFramesWriteTheirEnterAndLeaveTexts) {
    InstalledCore core;
    core.control()->setLoggerLevel(kTraceLoggerDefault, 5000);
    traceCall(kFile, kSignature, 1, false, "UF_ask", 5000);
    traceCall(kFile, kSignature, 2, true, "UF_ask", 5000);
    { traceFrameC frame(kFile, kSignature, 3, "routine", 5000); }
    { traceFrameC frame(kFile, kSignature, 4, nullptr, 5000); }
    { traceFrameC silent(kFile, kSignature, 5, "detail", 4000); }
    const int32_t minusOne = -1;
    EXPECT_EQ(&traceLeaveCallResult(minusOne, kFile, kSignature, 6, "count()", 5000), &minusOne);
    const std::string text = "x";
    EXPECT_EQ(&traceLeaveCallResult(text, kFile, kSignature, 7, "name()", 5000), &text);
    const bool no = false, yes = true;
    EXPECT_EQ(&traceLeaveCallResult(no, kFile, kSignature, 8, "ok()", 5000), &no);
    EXPECT_EQ(&traceLeaveCallResult(yes, kFile, kSignature, 9, "ok()", 5000), &yes);
    const mzComStringC part("part 1");
    EXPECT_EQ(&traceLeaveCallResult(part, kFile, kSignature, 10, "name()", 5000), &part);
    EXPECT_EQ(&traceLeaveCallResult(no, kFile, kSignature, 11, "quiet()", 4000), &no);
    { traceFrameC frame(kFile, kSignature, 12, mzComStringC("getGlobalOptions appname'cadlink'"), 5000); }
    EXPECT_EQ(core.messages(),
              (std::vector<std::string>{
                  "Enter Call UF_ask", "Leave Call UF_ask", "Enter Frame routine", "Leave Frame routine",
                  "Enter Frame ", "Leave Frame ", "Leave Call count() -> -1", "Leave Call name() -> unknown",
                  "Leave Call ok() -> 0", "Leave Call ok() -> 1", "Leave Call name() -> part 1",
                  "Enter Frame getGlobalOptions appname'cadlink'",
                  "Leave Frame getGlobalOptions appname'cadlink'"}));
}

struct Failure {
    int value;
};

int Inner(int x) {
    static const traceSiteS site{kFile, "int __cdecl Inner(int)", 20, "Inner"};
    return traceRoutine(site, [&] {
        if (x < 0) throw Failure{x};
        return x * 2;
    });
}

int Outer(int x) {
    static const traceSiteS site{kFile, "int __cdecl Outer(int)", 30, "Outer"};
    return traceRoutine(site, [&] { return Inner(x) + 1; });
}

TEST(Tracing, TracedRoutinesFrameThemselvesAndLogExceptionsOnTheirWayOut) {
    InstalledCore core;
    core.control()->setLoggerLevel(kTraceLoggerDefault, 5000);
    EXPECT_EQ(Outer(2), 5);
    EXPECT_EQ(core.messages(), (std::vector<std::string>{"Enter Frame Outer", "Enter Frame Inner",
                                                         "Leave Frame Inner", "Leave Frame Outer"}));
    try {
        Outer(-3);
        FAIL() << "the exception reaches the caller";
    } catch (const Failure& f) {
        EXPECT_EQ(f.value, -3);
    }
    const auto log = core.log();
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[6].message, "Exception in Inner");
    EXPECT_EQ(log[6].level, 40000);
    EXPECT_EQ(log[7].message, "Leave Frame Inner");
    EXPECT_EQ(log[8].message, "Exception in Outer");
    EXPECT_EQ(log[9].message, "Leave Frame Outer");
    // The toggle is clear again between traced routines.
    EXPECT_TRUE(traceThreadToggle());
    EXPECT_FALSE(traceThreadToggle());
}

TEST(Tracing, AboveTheFrameLevelTheBodyRunsOnceWithoutTheToggle) {
    InstalledCore core;
    core.control()->setLoggerLevel(kTraceLoggerDefault, 5001);
    int runs = 0;
    static const traceSiteS site{kFile, kSignature, 40, "quiet"};
    traceRoutine(site, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(core.messages().empty());
    EXPECT_TRUE(traceThreadToggle()) << "untouched: the first flip sets it";
    traceThreadToggle();
}

TEST(Tracing, WithoutALogServiceTheFallbackDropsEverything) {
    InstalledCore core(WQ5_TEST_CORE_STRINGS_ONLY);
    mzILogService* service = getLogService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(getLogService(), service);
    mzComPtrT<mzIUnknown> asLog;
    EXPECT_EQ(service->queryInterface(mzILogService::iid(), asLog), 0u);
    EXPECT_TRUE(traceAdmits(g_traceDefault, 5000)) << "the level stays unread, so records are formatted";
    EXPECT_EQ(g_traceDefault.level.load(), kTraceLevelUnread);
    EXPECT_EQ(traceWrite(g_traceDefault, 5000, kFile, kSignature, 1, mzComStringC("dropped")), 0u);
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty()) << "the fallback is silent";
}

} // namespace
