// The wq5render program: exit codes, messages and the picture of a real model.
#include "platform/d3d9/gl/opengl.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// code is the program's exit status, or -1 when popen fails or the command does not exit normally;
// output holds stdout and stderr mixed in the order they were written to the pipe.
struct ToolRun {
    int code;
    std::string output;
};

ToolRun Wq5Render(const std::string& arguments) {
    // popen captures stdout only, so stderr is joined to it; the shell splits the arguments string
    // into words at its blanks.
    const std::string command = std::string(WQ5RENDER_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (!pipe) return run;
    char buffer[512];
    // Reading up to the end of the output before pclose keeps the program from blocking on a full
    // pipe.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // WEXITSTATUS has a meaning only after a normal exit; a command ended by a signal gives -1,
    // which no case expects.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Wq5Render, ReportsUsageAndInputErrors) {
    wq5test::TempDir dir;
    const std::string out = (dir.path() / "x.png").string();
    // Exit code 1 goes with a faulty command line, 2 with an input that cannot be read. The last
    // case feeds the program its own executable, a file that exists but is no model.
    struct Case {
        std::string arguments;
        int code;
        const char* message;
    } cases[] = {
        {"", 1, "an input and an output file are needed"},
        {"a b --size 0x10", 1, "bad size '0x10'"},
        {"a b --mode glossy", 1, "unknown mode 'glossy'"},
        {"a b --supersample 9", 1, "bad supersampling factor '9'"},
        {"a b --view 0,0,0", 1, "bad view direction '0,0,0'"},
        {"a b --frobnicate", 1, "unknown option --frobnicate"},
        {"/nonexistent/file.dae " + out, 2, "not a model or object file that can be read"},
        {std::string(WQ5RENDER_PATH) + " " + out, 2, "not a model or object file that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = Wq5Render(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // Both cases with code 2 name this path, so a failed run must not leave a picture behind.
    EXPECT_FALSE(fs::exists(out));
    const ToolRun help = Wq5Render("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("usage: wq5render"), std::string::npos);
}

TEST(Wq5Render, WritesThePictureOfAModel) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
    const fs::path duck = "/usr/share/assimp/models/Collada/duck.dae"; // Debian's assimp-testmodels
    if (!fs::exists(duck)) GTEST_FAIL() << "missing " << duck << " (make deps installs it)";
    wq5test::TempDir dir;
    const fs::path out = dir.path() / "duck.png";
    const ToolRun run =
        Wq5Render(duck.string() + " " + out.string() + " --size 320x200 --view 1,2,-0.5 --supersample 2");
    ASSERT_EQ(run.code, 0) << run.output;
    std::u16string name;
    // The cast to unsigned char stops sign extension: where char is signed, byte 0xE9 would
    // otherwise become 0xFFE9 instead of 0x00E9.
    for (char c : out.string())
        name.push_back(char16_t(static_cast<unsigned char>(c)));
    Gdiplus::Bitmap picture(name.c_str());
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(picture.GetWidth(), 320u);
    EXPECT_EQ(picture.GetHeight(), 200u);
    size_t yellow = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            Gdiplus::Color c;
            picture.GetPixel(x, y, &c);
            yellow += c.GetR() > 120 && c.GetG() > 100 && c.GetB() < 80; // the duck
        }
    // More than 12800 of the 64000 pixels must be yellow, so an empty or tiny picture fails.
    EXPECT_GT(yellow, 320u * 200u / 5);
    Gdiplus::Color corner;
    picture.GetPixel(1, 1, &corner);
    EXPECT_EQ(corner.GetValue() | 0xFF000000, 0xFF3A6EA5u); // the default background
    if (const char* renders = std::getenv("WQ5_RENDER_DIR")) {
        fs::create_directories(renders);
        // Without overwrite_existing, copy_file would throw when an earlier run left its picture
        // there.
        fs::copy_file(out, fs::path(renders) / "wq5render_duck.png", fs::copy_options::overwrite_existing);
    }
}

} // namespace
