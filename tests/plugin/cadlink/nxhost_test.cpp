// The shipped plug-in in the CAD host as a user starts it: nxhost loads cadlink1872_64 over a copy of
// the sample installation, a framework menu entry whose script ends NX, entries that fail and Weigh.
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_attr.h"
#include "tests/platform/nxopen/fixture.h"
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
    std::string errors; // standard error alone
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
    // nxhost with the commands, under the locale when one is given (else the program's).
    HostRun Host(const std::string& commands, const std::string& locale = "") const {
        const fs::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
        const std::string line =
            (locale.empty() ? "" : "LC_ALL='" + locale + "' ") + "VELTRA='" + (dir.path() / "inst").string() +
            "' VELTRA_SETUP='" + (dir.path() / "setup").string() + "' VELTRA_USER='" +
            (dir.path() / "user").string() + "' VELTRA_NOSTARTENV=1 '" + WQ5_NXHOST + "' --menus '" +
            (dir.path() / "user" / "menus").string() + "' --library '" + WQ5_CADLINK_MODULE + "' " +
            commands + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        HostRun run;
        const int rc = std::system(line.c_str());
        run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        for (const fs::path& file : {out, err}) {
            std::ifstream in(file, std::ios::binary);
            run.output.append(std::istreambuf_iterator<char>(in), {});
        }
        std::ifstream in(err, std::ios::binary);
        run.errors.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }
    std::string Part(const char* leaf) const { return (dir.path() / leaf).string(); }
    // The mass exit's variables, with the sample installation's density file.
    std::string MassVariables() const {
        return "--variable 'MT_MASS_ALLOWED_TYPES=STD;NORM' --variable MT_VELTRA_PART_TYPE=std "
               "--variable 'MT_MASS_REFSET=Entire Part' --variable 'MT_VELTRA_DENSITY_FILE=" +
               (dir.path() / "setup" / "density.txt").string() + "' ";
    }

    wq5test::TempDir dir;
};

TEST_F(PluginInHost, TerminateEndsTheSessionOnlyWithoutUnsavedWork) {
    // The first start writes the menu files; NX reads them at the next.
    HostRun run = Host("");
    ASSERT_EQ(run.status, 0) << run.output;

    // A part with unsaved changes: the entry's script fails, NX goes on to the dump; the script's
    // error is shown in the listing window and nxhost ends with a failure.
    run = Host("--new '" + Part("open.prt") + "' --press VLT_BTN13 --dump");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(
        run.output.find("--- listing window ---\nNX wird nicht beendet: es gibt ungespeicherte Änderungen.\n"
                        "menu:1: NX goes on\nFehler in der Ausführung\n"),
        std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("nxhost: --press VLT_BTN13: the entry failed"), std::string::npos)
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

// A plug-in that cannot start (its setup folder is gone) says why, and NX ends with a failure.
TEST_F(PluginInHost, AFailedStartUpEndsTheHostWithItsMessage) {
    fs::remove_all(dir.path() / "setup");
    const HostRun run = Host("--new '" + Part("after.prt") + "' --dump");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.errors.find(": its start-up failed:\nUnable to initialize the CAD system environment!\nThe "
                              "environment variable "
                              "VELTRA_SETUP ('" +
                              (dir.path() / "setup").string() + "') is not set or set incorrectly!"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.output.find("part \""), std::string::npos) << "NX went on without it: " << run.output;
}

// Weigh with another part loaded than the one its exit weighs: the entry fails, says so in the
// listing window and nxhost ends with a failure; with no part at all the entry is not offered.
TEST_F(PluginInHost, AFailedEntryIsShownAndIsNoSuccess) {
    ASSERT_EQ(Host("").status, 0);
    HostRun run = Host("--new '" + Part("other.prt") + "' --press VLT_BTN9");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("pressed VLT_BTN9: 2\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--- listing window ---\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("menu:1: the part block is not loaded\nFehler in der Ausführung\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("nxhost: --press VLT_BTN9: the entry failed"), std::string::npos) << run.output;
    run = Host("--press VLT_BTN9");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("pressed VLT_BTN9: 1\n"), std::string::npos) << run.output;
}

// A failed entry's messages read in the user's language from the plug-in's own catalogues, never
// as identifiers or blank: English under an English locale, German under a German one.
TEST_F(PluginInHost, AFailedEntrysMessagesReadInTheUsersLanguage) {
    ASSERT_EQ(Host("").status, 0);
    struct Case {
        const char* locale;
        const char* listing;
    } cases[] = {
        {"en_US.UTF-8", "--- listing window ---\nNX is not closed: there are unsaved changes.\n"
                        "menu:1: NX goes on\nError in the execution\n"},
        {"en_GB.UTF-8", "--- listing window ---\nNX is not closed: there are unsaved changes.\n"
                        "menu:1: NX goes on\nError in the execution\n"},
        {"de_DE.UTF-8", "--- listing window ---\nNX wird nicht beendet: es gibt ungespeicherte Änderungen.\n"
                        "menu:1: NX goes on\nFehler in der Ausführung\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const HostRun run = Host("--new '" + Part("open.prt") + "' --press VLT_BTN13", c.locale);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.listing), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Msg_"), std::string::npos) << run.output;
    }
}

// A block 10 x 10 x 10 mm of type STD named "block" (the part the sample Weigh entry weighs)
// in the material given, saved into the folder.
void WriteBlock(const fs::path& folder, const std::string& material) {
    nxopen::test::Reset();
    NXOpen::Part* part = nxtest::NewPart("block");
    for (const auto& [title, text] : {std::pair<const char*, std::string>{"DB_PART_TYPE", "STD"},
                                      {"MT_MATERIAL", material},
                                      {"MT_WEIGHT", "1.5"}}) {
        std::string copy = text;
        UF_ATTR_value_t value{};
        value.type = UF_ATTR_string;
        value.value.string = copy.data();
        ASSERT_EQ(UF_ATTR_assign(part->Tag(), title, value), 0);
    }
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    fs::create_directories(folder);
    part->SaveAs((folder / "block.prt").string())->Dispose();
    nxopen::test::Reset();
}

// Weigh writes the steel block's weight from the sample densities; for a material the density file
// does not know it keeps the weight the part had, and the system log says why, line by line.
TEST_F(PluginInHost, WeighWritesAWeightOnlyFromADensity) {
    ASSERT_EQ(Host("").status, 0);
    struct Case {
        const char* material;
        const char* weight;
        const char* log; // a line of the system log
    } cases[] = {
        {"steel", "0.008", "Body material steel --> Density 7.85\n"},
        {"unobtainium", "1.5",
         "Masscalc exit - Density for material unobtainium could not be determined !\n"
         "Masscalc exit - no density for the part's material, MT_WEIGHT kept\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        const fs::path folder = dir.path() / c.material;
        WriteBlock(folder, c.material);
        const HostRun run = Host(MassVariables() + "--open '" + (folder / "block.prt").string() +
                                 "' --press VLT_BTN9 --dump");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("attr \"MT_WEIGHT\" type=5 value=\"" + std::string(c.weight) + "\""),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(c.log), std::string::npos) << run.output;
    }
}

} // namespace
