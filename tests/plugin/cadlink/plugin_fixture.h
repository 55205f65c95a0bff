// The plug-in in a fresh NX session beside a test installation of the framework whose setup folder
// is a copy of the plug-in's sample installation (samples/cadlink/setup), with the user's folder
// (VELTRA_USER, where the menu files go) in the test's own folder.
#pragma once

#include "platform/nxopen/testing.h"
#include "platform/nxopen/ui/menubar.h"
#include "platform/nxopen/ui/state.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/cadlink/cadlink.h"
#include "plugin/cadlink/seams.h"
#include "tests/plugin/TviaCadComm/framework_fixture.h"
#include "tests/plugin/cadlink/invoke.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace cadlinktest {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class PluginTest : public wq5test::FrameworkTest {
public:
    PluginTest()
        : setupFolder(core.root() / "setup"), userFolder(core.root() / "user"),
          setup_("VELTRA_SETUP", setupFolder.string()), user_("VELTRA_USER", userFolder.string()) {
        nxopen::test::Reset();
        fs::copy(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "setup", setupFolder, fs::copy_options::recursive);
        fs::create_directories(userFolder);
        cadlink::resetForTest();
        cadlink::seamRecord() = cadlink::seamRecordS();
        cadlink::placementStandIn().open = false;
        // The entry's calls are observed through the recording root and check-in; a test of the
        // real ones puts them back with UseOnlineRoot.
        cadlink::installScriptingRoot(&cadlink::scriptingRootStandIn());
        cadlink::installPlacement(&cadlink::placementStandIn());
        cadlink::installNativeCheckin([] { return std::make_unique<cadlink::recordingNativeCheckinC>(); });
    }
    ~PluginTest() override {
        ufusr_cleanup();
        cadlink::resetForTest();
        cadlink::installScriptingRoot(nullptr);
        cadlink::installPlacement(nullptr);
        cadlink::installNativeCheckin(nullptr);
        cadlink::seamRecord() = cadlink::seamRecordS();
        nxopen::test::Reset();
    }
    // The plug-in's own scripting root and check-in instead of the recording ones.
    static void UseOnlineRoot() {
        cadlink::installScriptingRoot(nullptr);
        cadlink::installNativeCheckin(nullptr);
    }
    // The framework's meta tree module and the catalog's script package in the installation, the
    // plug-in's own scripting root and check-in, and its real placement instead of the stand-in.
    void UseCatalogPlacement() {
        fs::copy_file(WQ5_TEST_METATREE_MODULE,
                      core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        fs::create_directories(setupFolder / "scripts");
        fs::copy(fs::path(WQ5_SOURCE_DIR) / "platform/catalog/script/package",
                 setupFolder / "scripts" / "package", fs::copy_options::recursive);
        UseOnlineRoot();
        cadlink::installPlacement(nullptr);
    }

    fs::path Menus() const { return userFolder / "menus"; }
    // Replaces a line of the sample's cadlink.cfg that starts with the key.
    void SetOption(const std::string& key, const std::string& line) {
        std::istringstream in(ReadFile(setupFolder / "cadlink.cfg"));
        std::string out, l;
        while (std::getline(in, l))
            out += (l.rfind(key + " ", 0) == 0 ? line : l) + "\n";
        WriteFile(setupFolder / "cadlink.cfg", out);
    }
    void Start() {
        char none[] = "";
        int rc = 77;
        ufsta(none, &rc, 0);
        EXPECT_EQ(rc, 77) << "returnCode is never written";
    }
    size_t Count(const std::string& prefix) const { return core.journal(prefix).size(); }

    fs::path setupFolder, userFolder;

private:
    wq5test::ScopedEnv setup_, user_;
};

} // namespace cadlinktest
