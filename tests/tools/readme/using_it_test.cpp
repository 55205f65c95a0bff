// The README's "Using it" section as a user follows it after `make demo`: the demo runs in this
// build folder, the viewer control is registered as `make build` registers it, and then every code
// block of the section runs as written from the repository root, with build/release standing for
// this build folder (as a path relative to the root). A block that starts a program with a window (the
// converter application, the stand-alone viewer, nxhost --gui) runs on an Xvfb display of its own and passes
// when a window shows and the program still runs a few seconds later; every other block must end with 0. The
// commands write nothing into the source tree.
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// After GoogleTest: Xlib's macros (None, Bool, ...) would break its headers.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The code blocks of the README's "Using it" section, in order.
std::vector<std::string> UsingItBlocks(const std::string& readme) {
    std::vector<std::string> blocks;
    std::istringstream lines(readme);
    std::string line, block;
    bool inSection = false, inBlock = false;
    while (std::getline(lines, line)) {
        if (!inBlock && line.rfind("## ", 0) == 0) {
            inSection = line == "## Using it";
            continue;
        }
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            if (inBlock) blocks.push_back(block);
            inBlock = !inBlock;
            block.clear();
        } else if (inBlock) {
            block += line + "\n";
        }
    }
    return blocks;
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// /bin/sh -e -c script in the folder, its output into the log; the process id.
pid_t Start(const std::string& script, const fs::path& folder, const fs::path& log) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(126);
    FILE* out = std::fopen(log.c_str(), "w");
    if (!out) _exit(126);
    dup2(fileno(out), 1);
    dup2(fileno(out), 2);
    execl("/bin/sh", "sh", "-e", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// The exit code, or -1 when the process did not end in time (it is killed then) or was killed.
int Wait(pid_t pid, std::chrono::seconds limit) {
    int status = 0;
    const auto deadline = Clock::now() + limit;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    if (Wait(pid, std::chrono::seconds(10)) == -1) kill(pid, SIGKILL);
}

// A mapped top-level window of at least 200 x 150 on the display.
bool WindowShows(Display* x) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.width >= 200 &&
                a.height >= 150)
                found = true;
        }
        XFree(children);
    }
    return found;
}

std::set<std::string> FilesBelow(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files.insert(e.path().string());
    return files;
}

TEST(UsingIt, EveryCommandWorksAsWrittenAfterTheDemo) {
    const fs::path source = WQ5_SOURCE_DIR, build = WQ5_BUILD_DIR;
    wq5test::TempDir scratch;
    // The registry and the application data are the test's, not the user's. (HOME stays: fontconfig
    // leaks under a home folder path longer than about 70 characters.)
    unsetenv("DISPLAY");
    unsetenv("VELTRA");
    setenv("WQ5_REGISTRY_DIR", (scratch.path() / "registry").c_str(), 1);
    setenv("WQ5_APPDATA_DIR", (scratch.path() / "appdata").c_str(), 1);

    const std::vector<std::string> blocks = UsingItBlocks(ReadText(source / "README.md"));
    ASSERT_GE(blocks.size(), 10u) << "the README has a \"## Using it\" section with its commands";
    const std::set<std::string> samples = FilesBelow(source / "samples");

    // What make demo does: the release build registers the control, then the demo runs.
    const fs::path log = scratch.path() / "log.txt";
    ASSERT_EQ(
        Wait(Start("tools/register.sh '" + build.string() + "'", source, log), std::chrono::seconds(120)), 0)
        << ReadText(log);
    ASSERT_EQ(Wait(Start("tools/demo.sh '" + build.string() + "'", source, log), std::chrono::seconds(600)),
              0)
        << ReadText(log);

    for (const std::string& block : blocks) {
        SCOPED_TRACE(block);
        // Relative, as the section's own paths are: "$PWD/build/release" stays a path.
        const std::string script = Replaced(block, "build/release", fs::relative(build, source).string());
        const bool window = block.find("WQ5Converter ") != std::string::npos ||
                            block.find(",DisplayObject") != std::string::npos ||
                            block.find("nxhost --gui") != std::string::npos;
        if (!window) {
            EXPECT_EQ(Wait(Start(script, source, log), std::chrono::seconds(300)), 0) << ReadText(log);
            continue;
        }
        wq5::test::XvfbServer server;
        if (server.display().empty()) {
            ADD_FAILURE() << "no X server for the block: " << server.failure();
            continue;
        }
        Display* x = XOpenDisplay(server.display().c_str());
        ASSERT_NE(x, nullptr);
        setenv("DISPLAY", server.display().c_str(), 1);
        const pid_t pid = Start("exec " + script, source, log);
        unsetenv("DISPLAY");
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        bool shown = false;
        while (!shown && Running(pid) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            shown = WindowShows(x);
        }
        EXPECT_TRUE(shown) << ReadText(log);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_TRUE(Running(pid)) << "the program ended by itself: " << ReadText(log);
        Stop(pid);
        XCloseDisplay(x);
        EXPECT_EQ(ReadText(log).find("could not be created"), std::string::npos) << ReadText(log);
    }
    EXPECT_EQ(FilesBelow(source / "samples"), samples) << "the commands wrote into samples/";
}

} // namespace
