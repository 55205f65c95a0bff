// The wq5render program: exit codes, messages and the picture of a real model.
#include "platform/d3d9/gl/opengl.h"
#include "platform/gdiplus/gdiplus.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The command line goes through a shell, so a path holding a space would be split into two
// arguments. The 2>&1 folds the error stream into the captured output, and a test can look for a
// message without caring which stream carried it.
wq5test::ShellRun Wq5Render(const std::string& arguments) {
    return wq5test::RunShell(std::string(WQ5RENDER_PATH) + " " + arguments + " 2>&1");
}

TEST(Wq5Render, ReportsUsageAndInputErrors) {
    wq5test::TempDir dir;
    const std::string out = (dir.path() / "x.png").string();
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
    // The first six rows fail on the command line itself with 1, so "a" and "b" need not exist.
    // The last two parse well and fail on the input with 2: one names a missing file, the other a
    // file that exists, the program itself, but holds no model.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const wq5test::ShellRun run = Wq5Render(c.arguments);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // Two rows named this output path, and a failed run must leave no picture there, not even an
    // empty one.
    EXPECT_FALSE(fs::exists(out));
    const wq5test::ShellRun help = Wq5Render("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("usage: wq5render"), std::string::npos);
}

TEST(Wq5Render, WritesThePictureOfAModel) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
    const fs::path duck = "/usr/share/assimp/models/Collada/duck.dae"; // Debian's assimp-testmodels
    // A missing model fails where missing OpenGL skips, so a forgotten package does not pass
    // unnoticed.
    if (!fs::exists(duck)) GTEST_FAIL() << "missing " << duck << " (make deps installs it)";
    wq5test::TempDir dir;
    const fs::path out = dir.path() / "duck.png";
    // Unequal sides reveal swapped dimensions, and supersampling by 2 reveals a picture written at
    // the working size of 640x400 instead of 320x200.
    const wq5test::ShellRun run =
        Wq5Render(duck.string() + " " + out.string() + " --size 320x200 --view 1,2,-0.5 --supersample 2");
    ASSERT_EQ(run.code, 0) << run.output;
    std::u16string name;
    // Each byte becomes one UTF-16 unit, which fits ASCII paths. The step through unsigned char
    // stops sign extension where char is signed: 0xE9 would otherwise become 0xFFE9.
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
            // The comparison adds 0 or 1. The background 0x3A6EA5 has red 58 and blue 165, so it
            // is not counted.
            yellow += c.GetR() > 120 && c.GetG() > 100 && c.GetB() < 80; // the duck
        }
    // More than 12800 of the 64000 pixels must be yellow, so a tiny, unlit or misplaced model
    // fails.
    EXPECT_GT(yellow, 320u * 200u / 5);
    Gdiplus::Color corner;
    picture.GetPixel(1, 1, &corner);
    EXPECT_EQ(corner.GetValue() | 0xFF000000, 0xFF3A6EA5u); // the default background
    if (const char* renders = std::getenv("WQ5_RENDER_DIR")) {
        fs::create_directories(renders);
        fs::copy_file(out, fs::path(renders) / "wq5render_duck.png", fs::copy_options::overwrite_existing);
    }
}

// An object file that does not read whole is not rendered as if it did: it exits 2 and names the
// damage, unless --allow-damaged asks for what it still holds, which is rendered with a warning.
TEST(Wq5Render, RendersOnlyWholeObjectFilesUnlessDamagedOnesAreAllowed) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
    wq5test::TempDir dir;
    for (const char* file : {"house.dae", "brick.png", "roof.png"})
        fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / file, dir.path() / file);
    const fs::path house = dir.path() / "house.z3q";
    const std::string convert =
        std::string(WQ5CONVERTOBJECT_PATH) + " " + (dir.path() / "house.dae").string() + " " + house.string();
    // Only 0 is compared because system() returns an encoded wait status: an exit code of 1 would
    // read as 256.
    ASSERT_EQ(std::system(convert.c_str()), 0);
    const std::string whole = wq5test::ReadFileBytes(house);
    // The cuts below rest on this length: substr(0, 553) of a shorter file would quietly return
    // all of it, and size() - 8 could wrap around.
    ASSERT_GT(whole.size(), 600u);
    std::string flipped = whole;
    // This is byte 106; the chunk starts at 76, as the expected message says. XOR with a nonzero
    // value changes the byte whatever it held.
    flipped[76 + 20 + 10] ^= 0x5A; // inside the first chunk's stored bytes
    struct Case {
        const char* what;
        std::string bytes;
        // Part of the message to look for. The last row leaves its parenthesis open, so more
        // detail may follow.
        const char* damage;
    } cases[] = {
        {"cut inside a chunk header", whole.substr(0, 553), "(data ended inside a chunk header)"},
        {"cut inside the digest", whole.substr(0, whole.size() - 8), "(digest missing)"},
        {"a byte flipped", flipped, "(chunk 0 at byte 76 CRC mismatch"},
    };
    const fs::path out = dir.path() / "out.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path damaged = dir.write("damaged.z3q", c.bytes);
        const wq5test::ShellRun refused =
            Wq5Render(damaged.string() + " " + out.string() + " --size 160x120");
        EXPECT_EQ(refused.code, 2) << refused.output;
        EXPECT_NE(refused.output.find("damaged.z3q: the object file is damaged " + std::string(c.damage)),
                  std::string::npos)
            << refused.output;
        // The path is shared with the render further down, so it has to be absent after each
        // refusal; otherwise the later check that the picture exists would prove nothing.
        EXPECT_FALSE(fs::exists(out));
    }
    // What the cut file still holds, on demand: the house without its textures, and a warning.
    dir.write("damaged.z3q", whole.substr(0, 553));
    const wq5test::ShellRun allowed = Wq5Render((dir.path() / "damaged.z3q").string() + " " + out.string() +
                                                " --size 160x120 --allow-damaged");
    EXPECT_EQ(allowed.code, 0) << allowed.output;
    EXPECT_NE(
        allowed.output.find("warning: " + (dir.path() / "damaged.z3q").string() +
                            ": the object file is damaged (data ended inside a chunk header); rendering "
                            "what it still holds"),
        std::string::npos)
        << allowed.output;
    ASSERT_TRUE(fs::exists(out));
    if (const char* renders = std::getenv("WQ5_RENDER_DIR")) {
        fs::create_directories(renders);
        fs::copy_file(out, fs::path(renders) / "wq5render_damaged_house.png",
                      fs::copy_options::overwrite_existing);
    }
    // The whole file renders without a word of damage.
    const wq5test::ShellRun rendered = Wq5Render(house.string() + " " + out.string() + " --size 160x120");
    EXPECT_EQ(rendered.code, 0) << rendered.output;
    // The word is searched for in the whole output, paths included, so this run has to read
    // house.z3q and not damaged.z3q.
    EXPECT_EQ(rendered.output.find("damaged"), std::string::npos) << rendered.output;
}

} // namespace
