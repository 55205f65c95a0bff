// The session's programs as a user runs them: nxhost with a plug-in across two starts, nxdump
// and nxshot on a part file.
#include "tests/support/shell_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command, int* status) {
    wq5test::ShellRun run = wq5test::RunShell(command + " 2>&1");
    *status = run.code;
    return std::move(run.output);
}

std::string Folder(const std::string& name) {
    const fs::path dir = fs::path(std::getenv("WQ5_TEST_TMP")) / "nxopen-tools" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

TEST(NxHost, APluginsButtonIsThereAtTheNextStartAndPressingItRunsTheCallback) {
    const std::string menus = Folder("menus");
    const std::string host = std::string(WQ5_NXHOST) + " --menus " + menus +
                             " --variable TEST_MENU_FOLDER=" + menus + " --library " + WQ5_MENU_PLUGIN;
    int status = 0;
    // First start: the plug-in writes its menu files; NX read the folder before, so no button.
    std::string out = Shell(host + " --buttons", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("VLT_BTN7"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(fs::path(menus) / "application" / "test.men"));
    EXPECT_NE(out.find("--- system log ---\ncleanup"), std::string::npos) << "ufusr_cleanup ran: " << out;
    // Second start: the button is read from the files, bound to the action the plug-in registers.
    out = Shell(host + " --buttons --press VLT_BTN7 --ufusr VLT_BTN3", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("button VLT_BTN7 \"Seven\" -> callback_7"), std::string::npos) << out;
    EXPECT_NE(out.find("pressed VLT_BTN7: 0"), std::string::npos) << out;
    EXPECT_NE(out.find("--- listing window ---\npressed VLT_BTN7\nufusr VLT_BTN3\n"), std::string::npos)
        << out;
    // A button nobody defined is refused.
    out = Shell(host + " --press VLT_BTN9", &status);
    EXPECT_EQ(status, 1) << out;
}

TEST(NxHost, WithoutArgumentsItSaysHowToUseIt) {
    int status = 0;
    const std::string out = Shell(WQ5_NXHOST, &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("nothing to do"), std::string::npos) << out;
    EXPECT_NE(out.find("usage: nxhost"), std::string::npos) << out;
}

// Asked for its windows where there is no display, nxhost says so and fails instead of waiting
// for a person who cannot see it; the commands before still ran.
TEST(NxHost, TheWindowsWithoutADisplayAreAFailureNotAWait) {
    const std::string dir = Folder("nodisplay");
    for (const char* display : {"", "127.0.0.1:97"}) {
        SCOPED_TRACE(display);
        int status = 0;
        const std::string out = Shell(std::string(*display ? "DISPLAY=" : "env -u DISPLAY ") + display + " " +
                                          WQ5_NXHOST + " --gui --new " + dir + "/made.prt --dump",
                                      &status);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("nxhost: --gui: no display to show the host on"), std::string::npos) << out;
        EXPECT_NE(out.find("part \""), std::string::npos) << "the dump ran: " << out;
    }
}

// Command lines nxhost cannot follow are refused with the reason and its usage; a menu folder that
// is not there is only noted (a plug-in may be about to write it).
TEST(NxHost, ArgumentsItCannotUseAreNamed) {
    const std::string missing = Folder("nomenus") + "/none";
    const std::string early = Folder("early") + "/early.prt";
    const struct {
        std::string arguments;
        int status;
        const char* said;
    } cases[] = {
        {"--module abc", 1, "nxhost: --module abc: not a module number\nusage: nxhost"},
        {"--module 12x", 1, "not a module number"},
        {"--module", 1, "nxhost: --module needs a value\nusage: nxhost"},
        {"--frobnicate", 1, "nxhost: unknown option --frobnicate\nusage: nxhost"},
        {"stray", 1, "nxhost: unexpected argument stray\nusage: nxhost"},
        // The whole line is checked first: nothing before the bad word runs.
        {"--new " + early + " --save --module x", 1, "not a module number"},
        {"--menus " + missing, 0, "no such folder, no menus loaded from it"},
        {"--help", 0, "usage: nxhost"},
    };
    for (const auto& c : cases) {
        int status = -1;
        const std::string out = Shell(std::string(WQ5_NXHOST) + " " + c.arguments, &status);
        EXPECT_EQ(status, c.status) << c.arguments << ": " << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.arguments << ": " << out;
    }
    EXPECT_FALSE(fs::exists(early)) << "a command before a bad word ran";
}

TEST(NxTools, NxDumpAndNxShotReadAPartFile) {
    const std::string dir = Folder("part");
    int status = 0;
    // nxhost makes and saves a part without a plug-in; nxdump reads it; nxshot draws it.
    std::string out = Shell(std::string(WQ5_NXHOST) + " --new " + dir + "/empty.prt --save", &status);
    ASSERT_EQ(status, 0) << out;
    out = Shell(std::string(WQ5_NXDUMP) + " " + dir + "/empty.prt", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("part \"empty\" units=mm"), std::string::npos) << out;
    // What nxdump says of files that are no part (or no longer whole).
    std::ofstream(dir + "/bad.prt") << "NXPART 1\nnot a part\n";
    std::ofstream(dir + "/random.prt", std::ios::binary) << std::string("\x8f\x03\xd1zq\x00\x7f\xee ~\n", 11);
    std::ofstream(dir + "/empty-file.prt");
    fs::create_directories(dir + "/folder.prt");
    const struct {
        const char* file;
        const char* said;
    } refused[] = {{"bad.prt", "the file is cut short (no digest)"},
                   {"random.prt", "not a part file"},
                   {"empty-file.prt", "not a part file"},
                   {"folder.prt", "is a directory"}};
    for (const auto& r : refused) {
        out = Shell(std::string(WQ5_NXDUMP) + " " + dir + "/" + r.file, &status);
        EXPECT_EQ(status, 1) << r.file;
        EXPECT_NE(out.find(r.said), std::string::npos) << r.file << ": " << out;
    }
    out = Shell(std::string(WQ5_NXSHOT) + " " + dir + "/empty.prt " + dir + "/empty.png", &status);
    EXPECT_EQ(status, 1) << "nothing to draw: " << out;
    out = Shell(std::string(WQ5_NXSHOT) + " /usr/share/opencascade/data/step/screw.step " + dir +
                    "/screw.png --size 320x240",
                &status);
    EXPECT_EQ(status, 0) << out;
    // A PNG of that size.
    std::ifstream png(dir + "/screw.png", std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 320);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 240);
}

// Records closed with their digest, as the session seals a part file.
std::string Sealed(const std::string& records) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : records) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char digest[32];
    std::snprintf(digest, sizeof digest, "digest %016llx\n", static_cast<unsigned long long>(h));
    return records + digest;
}

TEST(NxTools, APartThatIsItsOwnComponentOrItsComponentsIsOpenedWithoutIt) {
    const std::string dir = Folder("cycle");
    std::ifstream seed(std::string(WQ5_SOURCE_DIR) + "/fuzz/corpus/fuzz_nxopen_part_file/self_component.prt");
    std::string self((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
    ASSERT_NE(self.find("child=\"fuzz.prt\""), std::string::npos);
    std::ofstream(dir + "/fuzz.prt") << Sealed(self);
    std::string b = self;
    b.replace(b.find("fuzz.prt"), 8, "a.prt");
    std::ofstream(dir + "/b.prt") << Sealed(b);
    std::string a = self;
    a.replace(a.find("fuzz.prt"), 8, "b.prt");
    std::ofstream(dir + "/a.prt") << Sealed(a);
    struct Case {
        std::string command, message;
    } cases[] = {
        {std::string(WQ5_NXDUMP) + " " + dir + "/fuzz.prt",
         "component not loaded: fuzz.prt: the part would contain itself (fuzz.prt > fuzz.prt)"},
        {std::string(WQ5_NXDUMP) + " " + dir + "/a.prt",
         "component not loaded: a.prt: the part would contain itself (a.prt > b.prt > a.prt)"},
        {std::string(WQ5_NXHOST) + " --open " + dir + "/a.prt --dump", "part \"a\""},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string out = Shell(c.command, &status);
        EXPECT_EQ(status, 0) << c.command << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.command << "\n" << out;
    }
}

} // namespace
