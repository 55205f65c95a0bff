// Loading a plug-in: its first static initialiser copies the installation variables from NX, so
// that the core module is found, and its static server-state objects register its catalogues,
// translation domains and proxy classes with the engine when the engine starts.
#include "platform/catalog/api/mz_unknown.h"
#include "platform/nxopen/testing.h"
#include "platform/win32/modules.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using wq5test::InstalledCore;
using Lines = std::vector<std::string>;

template <class F> F Export(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST(LoadTime, TheInstallationComesFromNXAndTheRegistrationsRunInPriorityOrder) {
    InstalledCore core;
    const std::string inst = (core.root() / "inst").string();
    wq5test::ScopedEnv noVeltra("VELTRA", std::nullopt);
    nxopen::test::SetVariable("VELTRA", inst);
    core.control()->setLoggerLevel(nullptr, 5000);
    HMODULE plugin = LoadLibraryA(WQ5_TEST_LOADTIME_PLUGIN);
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(std::getenv("VELTRA"), nullptr);
    EXPECT_EQ(std::string(std::getenv("VELTRA")), inst);

    ASSERT_EQ(Export<mzStatus (*)()>(plugin, "PluginStart")(), 0u);
    std::u16string bin;
    Export<void (*)(std::u16string*)>(plugin, "PluginBinFolder")(&bin);
    EXPECT_EQ(wq5test::Narrow(bin), inst + "/bin/x86/64") << "the core module was found";
    std::string domain;
    Export<void (*)(std::string*)>(plugin, "PluginDomain")(&domain);
    EXPECT_EQ(domain, "libtest_loadtime_plugin");

    Lines started;
    for (const auto& line : core.journal())
        if (line.rfind("resources", 0) == 0 || line.rfind("translation", 0) == 0 ||
            line.rfind("classobject", 0) == 0 || line.rfind("log", 0) == 0 || line.rfind("start", 0) == 0)
            started.push_back(line);
    EXPECT_EQ(
        started,
        (Lines{"start 0", "resources+ tree,names,payload", "resources+ tree,names,payload",
               "translation VorOruStatic_md", "translation libtest_loadtime_plugin",
               "classobject+ 0000:mzIClassFactory 0", "log 5000 Enter Frame TviaCadComm Server Init",
               "log 5000 Leave Frame TviaCadComm Server Init", "log 5000 registered loadTimeProxyC=1"}));

    Export<void (*)()>(plugin, "PluginLateTranslator")();
    EXPECT_EQ(core.journal("translation").back(), "translation late_domain");

    ASSERT_EQ(Export<mzStatus (*)()>(plugin, "PluginStop")(), 0u);
    Lines stopped;
    bool seenStop = false;
    for (const auto& line : core.journal()) {
        if (line.find("Server Done") != std::string::npos || line.rfind("resources-", 0) == 0 ||
            line.rfind("classobject-", 0) == 0 || line == "stop")
            stopped.push_back(line);
        seenStop = seenStop || line == "stop";
    }
    EXPECT_EQ(stopped, (Lines{"log 5000 Enter Frame TviaCadComm Server Done",
                              "log 5000 Leave Frame TviaCadComm Server Done", "classobject- ", "resources-",
                              "resources-", "stop"}));
    EXPECT_TRUE(seenStop);
    ASSERT_TRUE(FreeLibrary(plugin));
    nxopen::test::Reset();
}

} // namespace
