/*
 * Checks which registered plug-ins the manager loads, when it unloads them and how it passes hook
 * calls on. The fixture tests write their registry entries first and construct CPluginMgrImpl
 * afterwards, because the constructor does the searching and loading. The outcome is read from the
 * manager's records, from the count of module load attempts and from counters inside the plug-in
 * modules, reached through their exported test functions. The parsing of versions, ranges and key
 * words is tested by itself, without registry or modules.
 */
#include "framework/app/plugin_manager.h"
#include "platform/win32/modules.h"
#include "tests/framework/app/app_fixture.h"

#include <gtest/gtest.h>

namespace pw = platform::win32;
using apptest::RegisterPlugin;

namespace {

// The counters live in the plug-in's own module, so they are fetched through its export; -1 means
// a missing export or an index outside 0 to 6.
int HookCalls(const PluginRecord& record, int index) {
    const auto calls = reinterpret_cast<int (*)(int)>(GetProcAddress(record.module, "test_hook_calls"));
    return calls ? calls(index) : -1;
}

class PluginManager : public apptest::ProgramFolder {
protected:
    apptest::CWq5ConverterApp app_;
};

} // namespace

TEST(PluginNames, VersionKeyWordAndRanges) {
    using framework::app::ParsePluginVersion;
    using framework::app::VersionKeyMatches;
    // Text after the digits is ignored, as in "17b", and an absent version counts as 15, but text
    // that does not lead to a number in the accepted form gives 0.
    EXPECT_EQ(ParsePluginVersion("V.15"), 15u);
    EXPECT_EQ(ParsePluginVersion("v. 16"), 16u);
    EXPECT_EQ(ParsePluginVersion(""), 15u);
    EXPECT_EQ(ParsePluginVersion(nullptr), 15u);
    EXPECT_EQ(ParsePluginVersion("Version 3"), 0u);
    EXPECT_EQ(ParsePluginVersion("17b"), 17u);
    struct Case {
        const char* name;
        bool matches;
    };
    // Both ends belong to the range, so "15-15" matches 15. A missing lower end still matches,
    // while the reversed "20-10" is not swapped and matches nothing here.
    for (const Case& c : {Case{"10-20", true}, Case{"15", true}, Case{"7", false}, Case{"20-10", false},
                          Case{"15-15", true}, Case{"-20", true}, Case{"16-", false}, Case{"15abc", true}}) {
        EXPECT_EQ(VersionKeyMatches(c.name, 15), c.matches) << c.name;
    }
    EXPECT_EQ(framework::app::PluginKeyWord("CWq5ConverterApp"), "Wq5Converter");
    EXPECT_EQ(framework::app::PluginKeyWord("CQFWinApp"), "QFWin");
    EXPECT_EQ(framework::app::PluginKeyWord("Capp"), "app");
}

TEST_F(PluginManager, MatchingVersionSubkeysLoadOncePerPath) {
    // Three version subkeys of one plug-in: "10-20" and "15" both cover version 15 and name
    // different files, so both load.
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "First", "10-20", WQ5_PLUGIN_ACCEPTING);
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "First", "15", WQ5_PLUGIN_CONTRIBUTING);
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "First", "7", WQ5_PLUGIN_REFUSING);
    // Second and Third name the file First has already brought in, so they add no record, even
    // from the other registry root.
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "Second", "15", WQ5_PLUGIN_ACCEPTING);
    RegisterPlugin(HKEY_LOCAL_MACHINE, "Wq5Converter", "Third", "15", WQ5_PLUGIN_ACCEPTING);
    RegisterPlugin(HKEY_LOCAL_MACHINE, "Wq5Converter", "Fourth", "20-10", WQ5_PLUGIN_REFUSING);
    RegisterPlugin(HKEY_CURRENT_USER, "QFWin", "Other", "15", WQ5_PLUGIN_REFUSING);
    // The counter is not reset here, so the test compares the difference from this value.
    const uint32_t before = pw::ModuleFileLoadAttempts();
    {
        // The inner scope ends the manager's life before the last check, which expects its
        // destructor to have unloaded the module.
        CPluginMgrImpl manager(&app_);
        EXPECT_EQ(manager.KeyWord(), "Wq5Converter");
        EXPECT_EQ(manager.Version(), 15u);
        ASSERT_EQ(manager.Records().size(), 2u);
        EXPECT_EQ(manager.Records()[0].path, WQ5_PLUGIN_ACCEPTING);
        EXPECT_EQ(manager.Records()[1].path, WQ5_PLUGIN_CONTRIBUTING);
        EXPECT_EQ(pw::ModuleFileLoadAttempts() - before,
                  2u); // "7", "20-10" and the other key word never load
        EXPECT_NE(GetModuleHandleA(WQ5_PLUGIN_ACCEPTING), nullptr);
        // These pointers lead into the plug-in's module and must be called while the manager still
        // keeps it loaded.
        const auto keyWord =
            reinterpret_cast<const char* (*)()>(GetProcAddress(manager.Records()[0].module, "test_key_word"));
        const auto blockSize =
            reinterpret_cast<uint32_t (*)()>(GetProcAddress(manager.Records()[0].module, "test_block_size"));
        EXPECT_STREQ(keyWord(), "Wq5Converter");
        EXPECT_EQ(blockSize(), sizeof(UlmoEntryBlock));
    }
    EXPECT_EQ(GetModuleHandleA(WQ5_PLUGIN_ACCEPTING), nullptr);
}

TEST_F(PluginManager, AnEntryAnsweringOtherThanOneIsUnloaded) {
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "Refusing", "15", WQ5_PLUGIN_REFUSING);
    CPluginMgrImpl manager(&app_);
    EXPECT_TRUE(manager.Records().empty());
    EXPECT_EQ(GetModuleHandleA(WQ5_PLUGIN_REFUSING), nullptr);
    EXPECT_FALSE(manager.CallHooks(1, 0));
}

TEST_F(PluginManager, LoadFileMustNameAnExistingFileByAbsolutePath) {
    // The file name without its folder; the unchanged load count below shows that such a path is
    // turned down before the loader is asked.
    const std::string bare = std::filesystem::path(WQ5_PLUGIN_ACCEPTING).filename().string();
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "Bare", "15", bare);
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "Relative", "15", "../" + bare);
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "Missing", "15", (Folder() / "none.so").string());
    // This path is absolute and exists but is a folder, so existence alone is not enough.
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "Folder", "15", Folder().string());
    const uint32_t before = pw::ModuleFileLoadAttempts();
    CPluginMgrImpl manager(&app_);
    EXPECT_TRUE(manager.Records().empty());
    EXPECT_EQ(pw::ModuleFileLoadAttempts(), before);
}

TEST_F(PluginManager, HookResultsAreOredAndEveryPluginIsCalled) {
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "A", "15", WQ5_PLUGIN_ACCEPTING);
    RegisterPlugin(HKEY_CURRENT_USER, "Wq5Converter", "B", "15", WQ5_PLUGIN_CONTRIBUTING);
    CPluginMgrImpl manager(&app_);
    ASSERT_EQ(manager.Records().size(), 2u);
    // The result is true when at least one plug-in answers nonzero, yet both counters must read 1:
    // a true answer does not end the round.
    EXPECT_TRUE(manager.CallHooks(6, 77));
    EXPECT_EQ(HookCalls(manager.Records()[0], 6), 1);
    EXPECT_EQ(HookCalls(manager.Records()[1], 6), 1);
    // No hook at 2, none past the table.
    EXPECT_FALSE(manager.CallHooks(2, 0));
    EXPECT_FALSE(manager.CallHooks(7, 0));
    // The largest 32-bit index would be -1 if it were taken as signed and so slip past a check of
    // the upper bound alone.
    EXPECT_FALSE(manager.CallHooks(0xFFFFFFFFu, 0));
    const auto argument =
        reinterpret_cast<uintptr_t (*)()>(GetProcAddress(manager.Records()[1].module, "test_last_argument"));
    // Still 77: the calls for hooks 2, 7 and 0xFFFFFFFF passed 0, which would have replaced it had
    // they reached a hook.
    EXPECT_EQ(argument(), 77u);
}

TEST_F(PluginManager, NoRegistryKeysMeansNoPlugins) {
    CPluginMgrImpl manager(&app_);
    EXPECT_TRUE(manager.Records().empty());
    EXPECT_FALSE(manager.CallHooks(1, 0));
    EXPECT_FALSE(manager.CallHooks(6, 0));
}
