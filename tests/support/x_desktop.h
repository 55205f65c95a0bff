// A person at an X display, for tests of the programs as their users meet them: programs started
// on the display, windows found by their titles, the pointer and the keys moved through the XTest
// extension (as a person's input arrives at the server), and pictures of the screen.
//
//     wq5::test::XvfbServer server;
//     if (server.display().empty()) GTEST_SKIP() << server.failure();
//     wq5::test::ChildProgram program({path, file}, {"DISPLAY=" + server.display()}, log);
//     wq5::test::XDesktop desk(server.display());
//     const unsigned long frame = desk.WaitForWindow("WQ5Converter");
//     desk.Click(x, y);
//     desk.Key("ctrl+s");
//     desk.Type("/tmp/a_b/house.dae");
//     desk.Save("step", desk.WaitForStill());
//     EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 0);
//
// Every wait is bounded; what is waited for is looked at again every 20 ms.
#pragma once

#include "platform/testing/driver/driver.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace wq5::test {

// A program a test starts: the test's environment with the entries given ("NAME=value") laid
// over it, standard output and error into the log file. It dies with the test process, and is
// killed and reaped when the object goes.
class ChildProgram {
public:
    ChildProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& logPath);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t pid() const { return pid_; }
    bool Running();
    // The exit code once it ended within the time; -1 when it was still running (it is killed
    // then) or ended by a signal.
    int Wait(std::chrono::milliseconds limit);
    // What it wrote so far.
    std::string Log() const;

private:
    pid_t pid_ = -1;
    int status_ = -1;
    bool ended_ = false;
    std::string logPath_;
};

// Waits until the condition holds; false when the time ran out first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

class XDesktop {
public:
    explicit XDesktop(const std::string& display);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // False when the display could not be opened or has no XTest.
    bool ok() const { return display_ != nullptr && xtest_; }

    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // A mapped top-level window whose title (_NET_WM_NAME, else WM_NAME) holds the text; 0 when
    // none appears within the time.
    unsigned long WaitForWindow(const std::string& title,
                                std::chrono::milliseconds limit = std::chrono::seconds(60));
    // True once no mapped top-level window's title holds the text.
    bool WaitForNoWindow(const std::string& title,
                         std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Mapped top-level windows, bottom to top.
    std::vector<unsigned long> Windows();
    std::string TitleOf(unsigned long window);
    // Where the window is on the screen (0 x 0 when it is gone).
    Box BoxOf(unsigned long window);
    // The window manager's focus (0 for none or the root).
    unsigned long FocusWindow();

    // The pointer, as a person moves it: moves in steps from where it is.
    void MoveTo(int x, int y, int steps = 4);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(int x, int y, int button = 1);
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 12, int button = 1);
    // A key chord by X key names joined with "+": "Return", "ctrl+s", "alt+F4", "shift+Tab",
    // "dead_acute" (a symbol no key has gets a spare key for the moment, as in Type).
    void Key(const std::string& chord);
    // Text as typed: each character's key, with Shift where the layout puts the character; a
    // character no key makes gets a spare key of its own for the moment.
    void Type(const std::string& utf8);
    // Waits until the server has handled everything sent.
    void Sync();

    // The screen, or a window's part of it.
    platform::testing::Image Shot();
    platform::testing::Image Shot(unsigned long window);
    // The screen once it has not changed for `quiet` (or when the time is up).
    platform::testing::Image WaitForStill(std::chrono::milliseconds quiet = std::chrono::milliseconds(600),
                                          std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The screen once the window's part of it has been still for `quiet`: for a dialog over a
    // window whose live previews keep turning.
    platform::testing::Image WaitForStill(unsigned long window,
                                          std::chrono::milliseconds quiet = std::chrono::milliseconds(600),
                                          std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Waits until the screen differs from `before` in more than `pixels` pixels.
    bool WaitForChange(const platform::testing::Image& before, size_t pixels = 50,
                       std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Writes the picture as <name>.png into the snapshot folder (WQ5_SNAPSHOT_DIR); the path.
    static std::string Save(const std::string& name, const platform::testing::Image& image);

private:
    void FakeKey(unsigned keycode, bool down);
    unsigned KeyFor(unsigned long symbol, bool* shifted, bool* spare);
    void FreeKey(unsigned keycode);

    _XDisplay* display_ = nullptr;
    bool xtest_ = false;
    int pointerX_ = 0, pointerY_ = 0;
};

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
size_t DifferingPixels(const platform::testing::Image& a, const platform::testing::Image& b);

} // namespace wq5::test
