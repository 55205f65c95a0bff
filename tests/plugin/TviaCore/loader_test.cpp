#include "platform/catalog/core/control.h"
#include "platform/testing/seams.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "platform/win32/paths.h"
#include "platform/win32/text.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/startup_loader.h"
#include "plugin/TviaCore/string_fallback.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using wq5test::Narrow;

std::string CurrentDirectory() {
    char buffer[2048];
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    return std::string(buffer, n);
}

class Loader : public ::testing::Test {
protected:
    wq5test::TempDir dir;
    std::filesystem::path inst = dir.path() / "inst";
    std::filesystem::path bin = wq5test::InstallCore(inst, WQ5_TEST_CORE_MODULE);
    wq5test::ScopedEnv veltra{"VELTRA", inst.string()};
    wq5test::ScopedEnv noStartFiles{"VELTRA_NOSTARTENV", "1"};
};

TEST_F(Loader, ResolvesCoreExportsFromTheBinFolderAndKeepsTheCurrentDirectory) {
    const std::string before = CurrentDirectory();
    mzExportCell cell{nullptr};
    EXPECT_TRUE(resolveCoreExport("getStringService", cell));
    EXPECT_NE(cell.load(), nullptr);
    EXPECT_EQ(CurrentDirectory(), before);
    EXPECT_EQ(Narrow(TviaStartupLoader::instance()->binFolder()), inst.string() + "/bin/x86/64");
    // The module is the file of the bin folder, loaded by its full path.
    HMODULE core = GetModuleHandleA((bin / "TviaCore.dll").string().c_str());
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(cell.load(), reinterpret_cast<void*>(GetProcAddress(core, "getStringService")));
}

TEST_F(Loader, ACellThatHoldsAnAddressNeedsNoLoader) {
    const auto log = dir.path() / "base.log";
    wq5test::ScopedEnv baselog("ENABLE_BASELOG", log.string());
    int anything = 0;
    mzExportCell cell{&anything};
    EXPECT_TRUE(resolveCoreExport("getStringService", cell));
    EXPECT_FALSE(std::filesystem::exists(log)) << "no singleton was made";
}

TEST_F(Loader, ModuleFileNamesGetTheExtensionUnlessTheNameEndsWithIt) {
    std::filesystem::copy_file(WQ5_TEST_RUNTIME_PLUGIN, bin / "a.dll.x.dll");
    std::filesystem::copy_file(WQ5_TEST_RUNTIME_PLUGIN, bin / "b.dll");
    TviaStartupLoader* loader = TviaStartupLoader::instance();
    EXPECT_NE(loader->loadModule(u"a.dll.x"), nullptr);
    EXPECT_NE(loader->loadModule(u"b.dll"), nullptr);
    EXPECT_EQ(loader->loadModule(u"c"), nullptr);
    EXPECT_EQ(loader->loadModule(u"..\\inst\\bin\\x86\\64\\b"), nullptr) << "a name is not a path";
    mzExportCell cell{nullptr};
    EXPECT_TRUE(resolveModuleExport(u"b.dll", "PluginSetRecorder", cell));
}

TEST_F(Loader, AFailedModuleIsNotLoadedAgainAndAMissingExportIsAskedAgain) {
    wq5test::TempDir scratch;
    const auto broken = scratch.write("x", "not a module");
    std::filesystem::copy_file(broken, bin / "Broken.dll");
    mzExportCell a{nullptr}, b{nullptr};
    const uint32_t before = platform::win32::ModuleFileLoadAttempts();
    EXPECT_FALSE(resolveModuleExport(u"Broken", "first", a));
    EXPECT_FALSE(resolveModuleExport(u"Broken", "second", b));
    EXPECT_EQ(platform::win32::ModuleFileLoadAttempts(), before + 1);
    EXPECT_EQ(a.load(), nullptr);

    mzExportCell missing{nullptr};
    EXPECT_FALSE(resolveCoreExport("getNoSuchService", missing));
    EXPECT_FALSE(resolveCoreExport("getNoSuchService", missing));
    EXPECT_EQ(missing.load(), nullptr);
    mzExportCell present{nullptr};
    EXPECT_TRUE(resolveCoreExport("getStringService", present));
}

TEST_F(Loader, AnUnresolvedInstallationNeverLoadsFromTheCurrentDirectory) {
    wq5test::ScopedEnv noVeltra("VELTRA", std::nullopt);
    // A tree that the unexpanded folder "$VELTRA/bin/x86/64" would name, relative to the current one.
    wq5test::InstallCore(dir.path() / "$VELTRA", WQ5_TEST_CORE_MODULE);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.path().string().c_str()));
    mzExportCell cell{nullptr};
    EXPECT_FALSE(resolveCoreExport("getStringService", cell));
    EXPECT_EQ(Narrow(TviaStartupLoader::instance()->binFolder()), "$VELTRA/bin/x86/64");
    EXPECT_EQ(getStringService(), builtInStringService());
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty()) << "strings fall back silently";
}

TEST_F(Loader, AMissingServiceShowsTheFatalMessageOncePerAttempt) {
    wq5test::TempDir other;
    wq5test::InstallCore(other.path(), WQ5_TEST_CORE_STRINGS_ONLY);
    wq5test::ScopedEnv elsewhere("VELTRA", other.path().string());
    mzCoreServiceAccessorC variants("getVariantService");
    EXPECT_EQ(variants.get(), nullptr);
    EXPECT_EQ(variants.get(), nullptr);
    const auto calls = platform::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.text, "Error Load Service:getVariantService");
        EXPECT_EQ(call.caption, "Fatal TVIA Startup Error");
        EXPECT_EQ(call.type, MB_OK);
        EXPECT_EQ(call.owner, nullptr);
    }
    // A service the core module has resolves once and is kept.
    mzCoreServiceAccessorC strings("getStringService");
    void* service = strings.get();
    EXPECT_NE(service, nullptr);
    EXPECT_EQ(strings.get(), service);
    EXPECT_EQ(platform::testing::MessageBoxCalls().size(), 2u);
}

TEST_F(Loader, StringsUseTheCoreServiceOrTheBuiltInOneWhenItIsMissing) {
    mzIStringService* core = getStringService();
    EXPECT_NE(core, builtInStringService());
    EXPECT_EQ(mzComStringC("x").toUtf8(), "x");

    platform::testing::ResetAll();
    wq5test::TempDir other;
    wq5test::InstallCore(other.path(), WQ5_TEST_CORE_WITHOUT_STRINGS);
    wq5test::ScopedEnv elsewhere("VELTRA", other.path().string());
    EXPECT_EQ(getStringService(), builtInStringService());
    EXPECT_EQ(mzComStringC("y").toUtf8(), "y");
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty());
}

// --- The plug-in's own start file search cannot be steered by a start file someone else planted.

using ExpandF = void (*)(const char16_t*, std::u16string*);
using ResolveF = bool (*)(const char*);
using BinFolderF = void (*)(std::u16string*);

template <class F> F Export(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST(PlugInStartFiles, APlantedStartFileAboveThePlugInCannotChooseTheCoreModule) {
    wq5test::TempDir dir;
    const auto inst = dir.path() / "inst";
    wq5test::InstallCore(inst, WQ5_TEST_CORE_MODULE);
    const auto evil = dir.path() / "evil";
    wq5test::InstallCore(evil, WQ5_TEST_CORE_MODULE);
    const auto pluginDir = dir.path() / "cad" / "nx" / "bin";
    std::filesystem::create_directories(pluginDir);
    std::filesystem::copy_file(WQ5_TEST_RUNTIME_PLUGIN, pluginDir / "cadlink.dll");
    const auto planted = dir.write("cad/start.env", "[environs]\nVELTRA=" + evil.string() + "\n");
    ::chmod(planted.c_str(), 0666); // anyone may have written it
    wq5test::ScopedEnv veltra("VELTRA", inst.string());
    wq5test::ScopedEnv on("VELTRA_NOSTARTENV", std::nullopt);

    HMODULE plugin = LoadLibraryA((pluginDir / "cadlink.dll").string().c_str());
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(Export<ResolveF>(plugin, "PluginResolveCore")("getStringService"));
    std::u16string folder;
    Export<BinFolderF>(plugin, "PluginBinFolder")(&folder);
    EXPECT_EQ(Narrow(folder), inst.string() + "/bin/x86/64");
    EXPECT_EQ(GetModuleHandleA((evil / "bin" / "x86" / "64" / "TviaCore.dll").string().c_str()), nullptr);

    // The plug-in's own start file, which only its owner could write, is honoured.
    std::u16string expanded;
    dir.write("cad/nx/start.env", "[environs]\nSITE=$DirOfThisFile\n");
    ::chmod((dir.path() / "cad" / "nx" / "start.env").c_str(), 0644);
    FreeLibrary(plugin);
    plugin = LoadLibraryA((pluginDir / "cadlink.dll").string().c_str());
    ASSERT_NE(plugin, nullptr);
    Export<ExpandF>(plugin, "PluginExpand")(u"$SITE", &expanded);
    EXPECT_EQ(Narrow(expanded), (dir.path() / "cad" / "nx").string());
    FreeLibrary(plugin);
}

} // namespace
