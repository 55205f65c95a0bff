// The shipped plug-in in the CAD host as a user starts it: nxhost loads cadlink1872_64 over a copy of
// the sample installation, and a framework menu entry whose script ends NX.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct HostRun {
    int status = -1;
    std::string output; // standard output, then standard error
};

class PluginInHost : public ::testing::Test {
public:
    PluginInHost() {
        fs::create_directories(dir.path() / "inst" / "bin" / "x86" / "64");
        fs::copy_file(WQ5_TEST_CORE_MODULE, dir.path() / "inst" / "bin" / "x86" / "64" / "TviaCore.dll");
        fs::copy(fs::path(WQ5_SAMPLES_DIR) / "cadlink" / "setup", dir.path() / "setup",
                 fs::copy_options::recursive);
        fs::create_directories(dir.path() / "user");
        // An entry of the framework menu whose script ends NX through the plug-in.
        std::ofstream(dir.path() / "setup" / "cadlink.menu", std::ios::app)
            << "\n[Entry quit]\nKey = 13\nDisplayText = Quit\nHelpText = Ends NX\nParent =\n"
               "Callback = if GetObject('cadlink'):Terminate() ~= 1 then error('NX goes on') end\n"
               "Lists[] = menu\nContexts[] = app\nContexts[] = part\nContexts[] = asm\n";
    }
    HostRun Host(const std::string& commands) const {
        const fs::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
        const std::string line = "VELTRA='" + (dir.path() / "inst").string() + "' VELTRA_SETUP='" +
                                 (dir.path() / "setup").string() + "' VELTRA_USER='" +
                                 (dir.path() / "user").string() + "' VELTRA_NOSTARTENV=1 '" + WQ5_NXHOST +
                                 "' --menus '" + (dir.path() / "user" / "menus").string() + "' --library '" +
                                 WQ5_CADLINK_MODULE + "' " + commands + " >'" + out.string() + "' 2>'" +
                                 err.string() + "' </dev/null";
        HostRun run;
        const int rc = std::system(line.c_str());
        run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        for (const fs::path& file : {out, err}) {
            std::ifstream in(file, std::ios::binary);
            run.output.append(std::istreambuf_iterator<char>(in), {});
        }
        return run;
    }
    std::string Part(const char* leaf) const { return (dir.path() / leaf).string(); }

    wq5test::TempDir dir;
};

TEST_F(PluginInHost, TerminateEndsTheSessionOnlyWithoutUnsavedWork) {
    // The first start writes the menu files; NX reads them at the next.
    HostRun run = Host("");
    ASSERT_EQ(run.status, 0) << run.output;

    // A part with unsaved changes: the entry's script fails, NX goes on to the dump.
    run = Host("--new '" + Part("open.prt") + "' --press VLT_BTN13 --dump");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("NX is not closed: there are unsaved changes."), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("part \""), std::string::npos) << "the dump ran: " << run.output;
    EXPECT_EQ(run.output.find("UF_sys_exit"), std::string::npos) << run.output;

    // Saved, the press ends NX: the dump after it is not run, the plug-in is unloaded.
    run = Host("--new '" + Part("saved.prt") + "' --save --press VLT_BTN13 --dump --new '" +
               Part("late.prt") + "' --save");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("nxhost: NX was ended (UF_sys_exit); the commands from --dump on were not run"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("part \""), std::string::npos) << "no dump: " << run.output;
    EXPECT_TRUE(fs::exists(Part("saved.prt")));
    EXPECT_FALSE(fs::exists(Part("late.prt")));
}

} // namespace
