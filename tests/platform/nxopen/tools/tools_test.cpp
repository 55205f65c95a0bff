// The session's programs as a user runs them: nxhost with a plug-in across two starts, nxdump
// and nxshot on a part file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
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
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("nothing to do"), std::string::npos) << out;
    EXPECT_NE(out.find("usage: nxhost"), std::string::npos) << out;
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
    std::ofstream(dir + "/bad.prt") << "NXPART 1\nnot a part\n";
    out = Shell(std::string(WQ5_NXDUMP) + " " + dir + "/bad.prt", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("cut short"), std::string::npos) << out;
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

} // namespace
