// The stand-alone viewer of wq5Player.ocx: DisplayObject shows an object file in a frame titled by
// its name and returns 0 once the frame is closed; a missing file shows nothing and a file the
// control cannot load closes the frame at once, each failing. Under Xvfb, the rundll32 program runs the
// registered shell command and the frame on the display matches the headless picture.
#include "platform/com/class_store.h"
#include "platform/com/hglobal.h"
#include "platform/com/objbase.h"
#include "platform/d3d9/gl/opengl.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "platform/user32/user32.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modules.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would change the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using DisplayObjectFn = int (*)(HWND, HINSTANCE, LPSTR, int);
using ExportFn = HRESULT (*)();
using Clock = std::chrono::steady_clock;

// The class of the viewer's frame window.
constexpr char kFrameClass[] = "WQ5StdAloneFrame";

// The file the converter's program makes of a model, or empty.
std::string Convert(const std::filesystem::path& source, const std::string& target) {
    const std::string command = std::string("'") + WQ5_CONVERT_OBJECT + "' '" + source.string() + "' '" +
                                target + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(target) ? target : std::string();
}

// The sample house as "<folder>/dir x/My Object.z3q".
std::string MakeObjectFile(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "dir x");
    // The house's textures lie beside it, where the control looks for them.
    for (const char* texture : {"brick.png", "roof.png"})
        std::filesystem::copy_file(std::filesystem::path(WQ5_SAMPLES) / "house" / texture,
                                   folder / "dir x" / texture);
    return Convert(std::filesystem::path(WQ5_SAMPLES) / "house" / "house.dae",
                   (folder / "dir x" / "My Object.z3q").string());
}

std::string Title(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

template <class Done> bool WaitFor(Done done, int seconds = 60) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// How many pixels of two pictures of the same size differ in colour.
size_t Differing(const platform::testing::Image& a, const platform::testing::Image& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        count += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
    return count;
}

// The control's window in the frame (inside the host window), or null.
HWND ControlWindow(HWND frame) {
    HWND host = GetWindow(frame, GW_CHILD);
    return host ? GetWindow(host, GW_CHILD) : nullptr;
}

// Where a picture is not the control's BackColor (0xC0C0C0): the bounds of those pixels and
// their share of the picture.
struct Drawn {
    RECT bounds{0, 0, 0, 0};
    double share = 0;
};
Drawn DrawnOver(const platform::testing::Image& image) {
    Drawn drawn;
    size_t count = 0;
    RECT& b = drawn.bounds;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if ((image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF) == 0xC0C0C0) continue;
            if (count++ == 0) b = {x, y, x + 1, y + 1};
            b = {std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
                 std::max<LONG>(b.bottom, y + 1)};
        }
    if (!image.pixels.empty()) drawn.share = static_cast<double>(count) / image.pixels.size();
    return drawn;
}

// The frame once its control shows the object: the control's window is there and the picture
// no longer changes over three looks. The idle panel of the first paint shows while the object
// loads, so one unchanged look is not enough.
platform::testing::Image SettledSnapshot(HWND frame) {
    WaitFor([&] { return ControlWindow(frame) != nullptr; });
    platform::testing::Image last = platform::testing::Snapshot(frame);
    int unchanged = 0;
    for (int i = 0; i < 100 && unchanged < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        platform::testing::Image now = platform::testing::Snapshot(frame);
        const bool same = now.width == last.width && now.height == last.height && Differing(now, last) == 0;
        unchanged = same ? unchanged + 1 : 0;
        last = now;
    }
    return last;
}

// The control fills the frame's client area and shows the object there, framed by ShowAll: it
// covers a good part of the view, around its middle, and the background shows around it.
void ExpectObjectFramed(HWND frame) {
    const platform::testing::Image view = platform::testing::Snapshot(ControlWindow(frame));
    RECT client{};
    GetClientRect(frame, &client);
    EXPECT_EQ(view.width, client.right);
    EXPECT_EQ(view.height, client.bottom);
    const Drawn object = DrawnOver(view);
    EXPECT_GT(object.share, 0.1);
    EXPECT_LT(object.share, 0.9);
    const LONG midX = (object.bounds.left + object.bounds.right) / 2,
               midY = (object.bounds.top + object.bounds.bottom) / 2;
    EXPECT_NEAR(midX, view.width / 2, view.width / 8);
    EXPECT_NEAR(midY, view.height / 2, view.height / 8);
    EXPECT_GT(std::max(object.bounds.right - object.bounds.left, object.bounds.bottom - object.bounds.top),
              std::min(view.width, view.height) / 2);
}

// A thread that is joined however the test ends.
struct Caller {
    std::thread thread;
    ~Caller() {
        if (thread.joinable()) thread.join();
    }
};

struct StandaloneViewer : ::testing::Test {
    void SetUp() override {
        std::string reason;
        if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
        // The viewer's control draws through OpenGL, as in rundll32.
        platform::d3d9::gl::UseOpenGlBackend();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        library_ = LoadLibraryA(WQ5_PLAYER_OCX);
        ASSERT_TRUE(library_);
        auto reg = reinterpret_cast<ExportFn>(GetProcAddress(library_, "DllRegisterServer"));
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg(), S_OK);
        display_ = reinterpret_cast<DisplayObjectFn>(GetProcAddress(library_, "DisplayObject"));
        ASSERT_TRUE(display_);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        if (library_) FreeLibrary(library_);
        CoFreeUnusedLibraries();
        CoUninitialize();
    }
    int Show(const std::string& path) {
        std::string line = path;
        return display_(nullptr, nullptr, line.data(), SW_SHOWNORMAL);
    }
    static HWND Frame() { return FindWindowA(kFrameClass, nullptr); }

    HMODULE library_ = nullptr;
    DisplayObjectFn display_ = nullptr;
    wq5test::TempDir dir_;
};

TEST_F(StandaloneViewer, ShowsTheFileTitledByItsNameUntilClosed) {
    const std::string file = MakeObjectFile(dir_.path());
    ASSERT_FALSE(file.empty());
    int result = -1;
    // The path with blanks comes unquoted, as the registered command passes it.
    Caller caller{std::thread([&] { result = Show(file); })};
    HWND frame = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (frame = Frame()) != nullptr; }));
    EXPECT_EQ(Title(frame), "My Object.z3q - wq5 Player");
    const platform::testing::Image shot = SettledSnapshot(frame);
    platform::testing::SaveImage(shot, "standalone_viewer");
    ASSERT_GT(shot.width, 200);
    ExpectObjectFramed(frame);
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    caller.thread.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Frame(), nullptr);
}

// The frame's HTML entry heads the context menu of a control that keeps its object's bytes; it
// puts the HTML code of the display on the clipboard.
TEST_F(StandaloneViewer, TheContextMenuOffersTheHtmlCode) {
    const std::string file = MakeObjectFile(dir_.path());
    ASSERT_FALSE(file.empty());
    std::string first;
    platform::testing::OnMenu([&first](const platform::user32::MenuTrack& t) -> UINT {
        char text[256] = {};
        GetMenuStringA(t.menu, 0, text, sizeof text, MF_BYPOSITION);
        first = text;
        platform::testing::SaveSnapshot(t.popup, "standalone_context_menu");
        return platform::testing::FindMenuCommand(t.menu, "HTML source text copied...");
    });
    // The code's address dialog is confirmed as it comes.
    int dialogs = 0;
    platform::testing::OnModalLoop([&dialogs](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        ++dialogs;
        PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    Caller caller{std::thread([&] { Show(file); })};
    HWND frame = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (frame = Frame()) != nullptr; }));
    SettledSnapshot(frame);
    HWND control = ControlWindow(frame);
    ASSERT_NE(control, nullptr);
    POINT centre{100, 100};
    ClientToScreen(control, &centre);
    SendMessageA(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(centre.x, centre.y));
    EXPECT_EQ(first, "HTML source text copied...");
    std::string copied;
    EXPECT_TRUE(WaitFor(
        [&] {
            if (!OpenClipboard(nullptr)) return false;
            if (HANDLE data = GetClipboardData(CF_TEXT)) {
                if (const char* text = static_cast<const char*>(GlobalLock(data))) copied = text;
                GlobalUnlock(data);
            }
            CloseClipboard();
            return !copied.empty();
        },
        20));
    EXPECT_NE(copied.find("wq5InsertObject("), std::string::npos) << copied;
    EXPECT_EQ(dialogs, 1);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    caller.thread.join();
}

// The frame closed while the code's address dialog runs: the viewer ends normally.
TEST_F(StandaloneViewer, ClosingTheFrameDuringTheHtmlCodeEndsTheViewer) {
    const std::string file = MakeObjectFile(dir_.path());
    ASSERT_FALSE(file.empty());
    platform::testing::OnMenu([](const platform::user32::MenuTrack& t) -> UINT {
        return platform::testing::FindMenuCommand(t.menu, "HTML source text copied...");
    });
    platform::testing::OnModalLoop([](const platform::user32::ModalLoop& loop) {
        if (loop.kind == MSGF_DIALOGBOX) PostMessageA(FindWindowA(kFrameClass, nullptr), WM_CLOSE, 0, 0);
    });
    int result = -1;
    Caller caller{std::thread([&] { result = Show(file); })};
    HWND frame = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (frame = Frame()) != nullptr; }));
    SettledSnapshot(frame);
    HWND control = ControlWindow(frame);
    ASSERT_NE(control, nullptr);
    POINT centre{100, 100};
    ClientToScreen(control, &centre);
    PostMessageA(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(centre.x, centre.y));
    caller.thread.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Frame(), nullptr);
}

// A model no one here wrote: assimp's duck, converted, with its texture beside it.
TEST_F(StandaloneViewer, ShowsTheAssimpDuck) {
    const std::filesystem::path models = "/usr/share/assimp/models/Collada";
    if (!std::filesystem::exists(models / "duck.dae"))
        GTEST_SKIP() << "assimp's test models are not installed";
    std::filesystem::copy_file(models / "duck.dae", dir_.path() / "duck.dae");
    std::filesystem::copy_file(models / "duckCM.tga", dir_.path() / "duckCM.tga");
    const std::string file = Convert(dir_.path() / "duck.dae", (dir_.path() / "duck.z3q").string());
    ASSERT_FALSE(file.empty());
    int result = -1;
    Caller caller{std::thread([&] { result = Show(file); })};
    HWND frame = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (frame = Frame()) != nullptr; }));
    platform::testing::SaveImage(SettledSnapshot(frame), "standalone_duck");
    ExpectObjectFramed(frame);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    caller.thread.join();
    EXPECT_EQ(result, 0);
}

TEST_F(StandaloneViewer, MissingOrUnloadableFilesShowNoFrameAndFail) {
    // A missing file: nothing is shown and the call ends at once, failed.
    EXPECT_EQ(Show((dir_.path() / "missing file.z3q").string()), 2);
    EXPECT_EQ(Frame(), nullptr);
    // A file the control cannot load: the frame closes again by itself.
    const std::string junk = (dir_.path() / "not an object.z3q").string();
    std::ofstream(junk) << "no object in here";
    EXPECT_EQ(Show(junk), 3);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(platform::testing::MessageBoxCalls().empty());
}

// Without the control registered the 3D view cannot be made: the box says so and names the command
// that registers it, the call fails.
TEST_F(StandaloneViewer, AnUnregisteredControlIsReportedWithTheCommandThatRegistersIt) {
    const std::string file = MakeObjectFile(dir_.path());
    ASSERT_FALSE(file.empty());
    auto unregister = reinterpret_cast<ExportFn>(GetProcAddress(library_, "DllUnregisterServer"));
    ASSERT_TRUE(unregister);
    ASSERT_EQ(unregister(), S_OK);
    EXPECT_EQ(Show(file), 4);
    EXPECT_EQ(Frame(), nullptr);
    const auto calls = platform::testing::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    char module[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(library_, module, sizeof module), 0u);
    EXPECT_EQ(calls[0].text,
              std::string("The 3D view could not be created (error 0x800401F3). The viewer control "
                          "is not registered; register it once with\nrundll32 \"") +
                  module + "\",DllRegisterServer");
}

// Runs rundll32 with the arguments and the environment given; answers the process id.
pid_t RunRundll32(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const std::string& e : environment)
        putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(WQ5_RUNDLL32));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(WQ5_RUNDLL32, argv.data());
    _exit(127);
}

// Waits for the process to end within the time; its exit code, or -1.
int Wait(pid_t pid, int seconds) {
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// rundll32 run to its end with the environment given: its exit code and what it wrote.
struct ProgramRun {
    int code = -1;
    std::string output;
};
ProgramRun RunRundll32ToEnd(const std::vector<std::string>& arguments, const std::string& environment) {
    std::string command = environment + " '" + WQ5_RUNDLL32 + "'";
    for (const std::string& a : arguments)
        command += " '" + a + "'";
    const wq5test::ShellRun shell = wq5test::RunShell(command + " 2>&1 </dev/null");
    ProgramRun run;
    run.code = shell.code;
    run.output = shell.output;
    return run;
}

// The registered open command, run as the shell runs it, fails as the viewer does: a file that is
// not there (said on stderr) and a control that is not registered (said in the box) end rundll32
// with the viewer's answer, not with 0.
TEST_F(StandaloneViewer, Rundll32EndsWithTheViewersFailure) {
    const std::string file = MakeObjectFile(dir_.path());
    ASSERT_FALSE(file.empty());
    const std::filesystem::path registry = dir_.path() / "empty registry";
    std::filesystem::create_directories(registry);
    const std::string environment = "WQ5_REGISTRY_DIR='" + registry.string() + "' DISPLAY=";
    const std::string entry = std::string(WQ5_PLAYER_OCX) + ",DisplayObject";
    const std::string missing = (dir_.path() / "missing.z3q").string();
    ProgramRun run = RunRundll32ToEnd({entry, missing}, environment);
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find(missing + ": the file cannot be opened"), std::string::npos) << run.output;
    run = RunRundll32ToEnd({entry, file}, environment);
    EXPECT_EQ(run.code, 4) << run.output;
}

// The one mapped top-level window on the display, or 0.
::Window MappedWindow(Display* x) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable) found = children[i];
        }
        XFree(children);
    }
    return found;
}

platform::testing::Image Grab(Display* x, ::Window w) {
    platform::testing::Image image;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x, w, &a)) return image;
    XImage* shot = XGetImage(x, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                             AllPlanes, ZPixmap);
    if (!shot) return image;
    image.width = a.width;
    image.height = a.height;
    for (int y = 0; y < a.height; ++y)
        for (int px = 0; px < a.width; ++px)
            image.pixels.push_back(0xFF000000u | static_cast<uint32_t>(XGetPixel(shot, px, y) & 0xFFFFFF));
    XDestroyImage(shot);
    return image;
}

TEST_F(StandaloneViewer, RunsThroughRundll32OnTheDisplay) {
    wq5::test::XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.failure();
    const std::string file = MakeObjectFile(dir_.path());
    ASSERT_FALSE(file.empty());
    // The headless picture of the same view, from this process, on a screen of the display's
    // size (the viewer's frame takes its default size from the screen).
    platform::user32::SetMonitors({{{0, 0, 1280, 1024}, {}, true}});
    int result = -1;
    Caller caller{std::thread([&] { result = Show(file); })};
    HWND frame = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (frame = Frame()) != nullptr; }));
    const platform::testing::Image headless = SettledSnapshot(frame);
    platform::testing::SaveImage(headless, "standalone_headless");
    // The house shows there (the caption alone covers far less).
    EXPECT_GT(DrawnOver(headless).share, 0.15);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    caller.thread.join();
    ASSERT_EQ(result, 0);

    // rundll32 "<module>",DisplayObject <file>, registered first in a registry of its own.
    const std::filesystem::path registry = dir_.path() / "registry";
    std::filesystem::create_directories(registry);
    const std::vector<std::string> environment = {"WQ5_REGISTRY_DIR=" + registry.string(),
                                                  "DISPLAY=" + server.display()};
    ASSERT_EQ(Wait(RunRundll32({std::string(WQ5_PLAYER_OCX) + ",DllRegisterServer"}, environment), 60), 0);
    std::vector<std::string> arguments = {std::string(WQ5_PLAYER_OCX) + ",DisplayObject"};
    // The shell splits the unquoted path at its blanks; rundll32 joins it again.
    arguments.push_back(dir_.path().string() + "/dir");
    arguments.push_back("x/My");
    arguments.push_back("Object.z3q");
    const pid_t viewer = RunRundll32(arguments, environment);

    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    ::Window shown = 0;
    EXPECT_TRUE(WaitFor([&] { return (shown = MappedWindow(x)) != 0; }));
    platform::testing::Image onScreen;
    if (shown) {
        // The first paint (the idle panel) shows while the object loads: the grab is taken once
        // it matches the headless picture, or when the time is up.
        const auto matches = [&](const platform::testing::Image& image) {
            return image.width == headless.width && image.height == headless.height &&
                   Differing(image, headless) < image.pixels.size() / 200;
        };
        WaitFor([&] { return matches(onScreen = Grab(x, shown)); });
        platform::testing::SaveImage(onScreen, "standalone_display");
        EXPECT_EQ(onScreen.width, headless.width);
        EXPECT_EQ(onScreen.height, headless.height);
        // Drawn by the same renderer, the two pictures are the same but for a few edge pixels.
        EXPECT_LT(Differing(onScreen, headless), onScreen.pixels.size() / 200);

        // A click on the caption's close box closes the frame, which ends rundll32 with 0.
        XWindowAttributes a{};
        XGetWindowAttributes(x, shown, &a);
        const int frameWidth = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
        const int boxWidth = GetSystemMetrics(SM_CXSIZE) - 2;
        const int cx = a.x + a.width - frameWidth - 2 - boxWidth / 2,
                  cy = a.y + frameWidth + 2 + (caption - 5) / 2;
        XTestFakeMotionEvent(x, -1, cx, cy, CurrentTime);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XFlush(x);
    }
    EXPECT_EQ(Wait(viewer, 60), 0);
    XCloseDisplay(x);
}

} // namespace
