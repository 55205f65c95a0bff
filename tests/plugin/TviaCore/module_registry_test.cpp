#include "platform/win32/modules.h"
#include "plugin/TviaCore/module_registry.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

TEST(ModuleRegistry, FindsModulesLoadedLaterAndNothingForTheHeap) {
    const std::u16string program = moduleFileNameOf(reinterpret_cast<const void*>(&moduleFileNameOf));
    EXPECT_EQ(wq5test::Narrow(program), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(ownModulePath(), program);

    // A module loaded after the registry's last listing is found through one refresh.
    wq5test::TempDir dir;
    const auto copy = dir.path() / "late.dll";
    std::filesystem::copy_file(WQ5_TEST_RUNTIME_PLUGIN, copy);
    HMODULE late = LoadLibraryA(copy.string().c_str());
    ASSERT_NE(late, nullptr);
    const void* code = reinterpret_cast<const void*>(GetProcAddress(late, "PluginSetRecorder"));
    EXPECT_EQ(wq5test::Narrow(moduleFileNameOf(code)), copy.string());
    char16_t small[5];
    EXPECT_EQ(moduleFileNameOfAddress(code, small, 5), 4u); // cut to fit, terminated
    EXPECT_EQ(small[4], u'\0');
    FreeLibrary(late);

    auto heap = std::make_unique<int>(1);
    EXPECT_TRUE(moduleFileNameOf(heap.get()).empty());
}

TEST(ModuleRegistry, OwnModuleNameIsTheTextAfterTheLastSeparator) {
    struct Case {
        std::u16string path, name;
    } cases[] = {
        {u"C:\\cad\\bin\\cadlink1872_64.dll", u"cadlink1872_64.dll"},
        {u"/opt/cad/lib/cadlink.dll", u"cadlink.dll"},
        {u"C:\\mixed/dir\\x.dll", u"x.dll"},
        {u"plain.dll", u"plain.dll"},
    };
    for (const auto& c : cases) {
        mz_testing::SetOwnModulePath(c.path);
        EXPECT_EQ(ownModuleName(), c.name) << wq5test::Narrow(c.path);
    }
}

} // namespace
