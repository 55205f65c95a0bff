// GCC 12 warns falsely about std::function members inside <regex> at -O2.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "platform/win32/modules.h"
#include "platform/win32/text.h"
#include "plugin/TviaCore/runtime_singleton.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_constructed{0};
struct Counted {
    Counted() {
        ++g_constructed;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the others find it being made
    }
};
void DestroyCounted();
constinit mzRuntimeSingletonT<Counted> g_counted(0, true, DestroyCounted);
void DestroyCounted() {
    g_counted.destroy();
}

TEST(Singleton, ThreadsThatAskAtOnceGetOneInstance) {
    g_constructed = 0;
    std::vector<Counted*> seen(16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = g_counted.instance(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(g_constructed.load(), 1);
    for (auto* p : seen)
        EXPECT_EQ(p, seen[0]);
    // Destroyed, it is made again when asked for.
    DestroyCounted();
    EXPECT_EQ(g_counted.existing(), nullptr);
    EXPECT_NE(g_counted.instance(), nullptr);
    EXPECT_EQ(g_constructed.load(), 2);
}

struct FailsOnce {
    FailsOnce() {
        if (!failed.exchange(true)) throw std::bad_alloc();
    }
    static inline std::atomic<bool> failed{false};
};
void DestroyFailsOnce();
constinit mzRuntimeSingletonT<FailsOnce> g_failsOnce(0, true, DestroyFailsOnce);
void DestroyFailsOnce() {
    g_failsOnce.destroy();
}

TEST(Singleton, FailedCreationLetsTheNextCallerTryAgain) {
    EXPECT_THROW(g_failsOnce.instance(), std::bad_alloc);
    EXPECT_NE(g_failsOnce.instance(), nullptr);
}

TEST(Singleton, TypeNamesReadAsTheCompilerOfTheOriginalWritesThem) {
    EXPECT_EQ(readableTypeName(typeid(Counted), true), "struct (anonymous namespace)::Counted");
    EXPECT_EQ(readableTypeName(typeid(std::string), false).rfind("class std::", 0), 0u);
}

// --- The exit run of a real module, unloaded with FreeLibrary.

std::mutex g_eventsMutex;
std::vector<std::string> g_events;
void RecordEvent(const char* event) {
    std::lock_guard lock(g_eventsMutex);
    g_events.emplace_back(event);
}

template <class F> F Export(HMODULE module, const char* name) {
    auto address = GetProcAddress(module, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}

std::vector<std::string> ReadUtf16Lines(const std::filesystem::path& file) {
    const std::string bytes = wq5test::ReadFileBytes(file);
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n') {
            lines.push_back(platform::win32::Utf16ToUtf8(text.substr(start, i - start)));
            start = i + 1;
        }
    EXPECT_EQ(start, text.size()) << "every line ends with a line feed";
    return lines;
}

TEST(DestructionList, ModuleUnloadRunsEntriesByPriorityPastAThrowAndLogsEachSingleton) {
    wq5test::TempDir dir;
    const auto log = dir.path() / "base.log";
    wq5test::ScopedEnv baselog("ENABLE_BASELOG", log.string());
    {
        std::lock_guard lock(g_eventsMutex);
        g_events.clear();
    }
    HMODULE plugin = LoadLibraryA(WQ5_TEST_RUNTIME_PLUGIN);
    ASSERT_NE(plugin, nullptr);
    Export<void (*)(void (*)(const char*))>(plugin, "PluginSetRecorder")(RecordEvent);
    Export<void (*)()>(plugin, "PluginCreateSingletons")();
    EXPECT_TRUE(g_events.empty());
    ASSERT_TRUE(FreeLibrary(plugin));
    EXPECT_EQ(g_events, (std::vector<std::string>{"1000", "throw", "0", "-100000"}));

    const auto lines = ReadUtf16Lines(log);
    ASSERT_EQ(lines.size(), 9u);
    const std::regex line(
        R"(^\[ *\d+\]\[ *\d+\] \[ *(-?\d+)\] SINGLETON (INSTANTIATED|DESTROYING|DESTROYED   ) (\S.*) \[(.*), (.*)\]$)");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"-100000", "INSTANTIATED"}, {"0", "INSTANTIATED"},     {"1000", "INSTANTIATED"},
        {"1000", "DESTROYING"},      {"1000", "DESTROYED   "},  {"0", "DESTROYING"},
        {"0", "DESTROYED   "},       {"-100000", "DESTROYING"}, {"-100000", "DESTROYED   "},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
        EXPECT_EQ(m[1], expected[i].first) << lines[i];
        EXPECT_EQ(m[2], expected[i].second) << lines[i];
        EXPECT_EQ(std::filesystem::path(m[5].str()).filename(),
                  std::filesystem::path(WQ5_TEST_RUNTIME_PLUGIN).filename())
            << lines[i];
    }
    EXPECT_NE(lines[0].find("class (anonymous namespace)::Third"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("struct (anonymous namespace)::Second"), std::string::npos) << lines[1];
}

TEST(DestructionList, CleanupOfAModuleRunsItsEntriesOnce) {
    wq5test::TempDir dir;
    const auto log = dir.path() / "base.log";
    wq5test::ScopedEnv baselog("ENABLE_BASELOG", log.string());
    {
        std::lock_guard lock(g_eventsMutex);
        g_events.clear();
    }
    HMODULE plugin = LoadLibraryA(WQ5_TEST_RUNTIME_PLUGIN);
    ASSERT_NE(plugin, nullptr);
    Export<void (*)(void (*)(const char*))>(plugin, "PluginSetRecorder")(RecordEvent);
    Export<void (*)()>(plugin, "PluginCreateSingletons")();
    Export<void (*)()>(plugin, "PluginCleanup")();
    EXPECT_EQ(g_events, (std::vector<std::string>{"1000", "throw", "0", "-100000"}));
    ASSERT_TRUE(FreeLibrary(plugin));
    EXPECT_EQ(g_events.size(), 4u) << "nothing is left for the exit run";
    const auto lines = ReadUtf16Lines(log);
    const std::string cleanup =
        "] [           ] GLOBAL CLEANUP OF      " + std::filesystem::path(WQ5_TEST_RUNTIME_PLUGIN).string();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) {
                                return l.size() >= cleanup.size() &&
                                       l.compare(l.size() - cleanup.size(), cleanup.size(), cleanup) == 0;
                            }),
              1);
}

TEST(DestructionList, EntriesAddedBySixteenThreadsAtOnceAllRun) {
    std::atomic<int> ran{0};
    HMODULE plugin = LoadLibraryA(WQ5_TEST_RUNTIME_PLUGIN);
    ASSERT_NE(plugin, nullptr);
    Export<void (*)(std::atomic<int>*, int, int)>(plugin, "PluginAddEntries")(&ran, 16, 1000);
    EXPECT_EQ(ran.load(), 0);
    ASSERT_TRUE(FreeLibrary(plugin));
    EXPECT_EQ(ran.load(), 16000);
}

} // namespace
