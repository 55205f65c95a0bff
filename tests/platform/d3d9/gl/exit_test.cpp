// The end of a process that drew through OpenGL: the display is closed at exit once no device is
// left, so that no renderer thread is running when the leak check at exit stops and scans every
// thread; a device that outlives the exit handlers keeps a working display.
// Each case runs in a child process of its own, whose last exit handler reports what it saw.
#include "tests/platform/d3d9/gl/pixel_fixture.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace {

int g_reportFd = -1;
IDirect3D9* g_keptD3d = nullptr;
IDirect3DDevice9* g_keptDevice = nullptr; // left alive for the exit handlers

int ThreadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

// The top-left pixel of the back buffer, or 0 when it cannot be read.
D3DCOLOR TopLeft(IDirect3DDevice9* device) {
    Com<IDirect3DSurface9> back, copy;
    D3DSURFACE_DESC d;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.out()) != D3D_OK ||
        back->GetDesc(&d) != D3D_OK ||
        device->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, copy.out(),
                                            nullptr) != D3D_OK ||
        device->GetRenderTargetData(back.get(), copy.get()) != D3D_OK)
        return 0;
    D3DLOCKED_RECT lr;
    if (copy->LockRect(&lr, nullptr, D3DLOCK_READONLY) != D3D_OK) return 0;
    const D3DCOLOR pixel = platform::d3d9::ReadArgb(d.Format, static_cast<const BYTE*>(lr.pBits));
    copy->UnlockRect();
    return pixel;
}

// Registered before the back end first opens the display, so it runs after the back end's own
// exit handler (and before the leak check). A kept device is not released here: the Direct3D
// layer's own statics are gone by now.
void ReportAtExit() {
    std::string text;
    if (g_keptDevice) {
        const ScreenVertex tri[] = {{0, 0, 0, 1, kBlue}, {32, 0, 0, 1, kBlue}, {0, 32, 0, 1, kBlue}};
        const bool drawn =
            g_keptDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.f, 0) == D3D_OK &&
            g_keptDevice->BeginScene() == D3D_OK &&
            g_keptDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof tri[0]) == D3D_OK &&
            g_keptDevice->EndScene() == D3D_OK;
        char pixel[48];
        std::snprintf(pixel, sizeof pixel, "kept device %s %08x", drawn ? "drew" : "failed",
                      static_cast<unsigned>(TopLeft(g_keptDevice)));
        text = pixel;
    } else {
        text = "threads " + std::to_string(ThreadCount());
    }
    (void)!write(g_reportFd, text.data(), text.size());
}

class GlExitChild : public PixelTest {
protected:
    void SetUp() override {
        const char* fd = std::getenv("WQ5_GL_EXIT_FD");
        if (!fd) GTEST_SKIP() << "runs only as the child of the exit test";
        g_reportFd = std::atoi(fd);
        std::atexit(ReportAtExit);
        PixelTest::SetUp();
    }
};

TEST_F(GlExitChild, Run) {
    Clear(kRed);
    const std::vector<ScreenVertex> tri = {{0, 0, 0, 1, kBlue}, {16, 0, 0, 1, kBlue}, {0, 16, 0, 1, kBlue}};
    DrawUp(D3DPT_TRIANGLELIST, kScreenFvf, tri, 1);
    EXPECT_TRUE(Near(kBlue, Pixel(1, 1)));
    if (std::string(std::getenv("WQ5_GL_EXIT_MODE")) == "kept") {
        g_keptD3d = d3d_;
        g_keptDevice = device_;
        backBuffer_.reset();
        d3d_ = nullptr;
        device_ = nullptr;
    }
}

struct ExitCase {
    const char* mode;
    const char* report;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.mode;
}

class GlExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(GlExit, NoRendererThreadIsLeftForTheLeakCheck) {
    std::string reason;
    if (!platform::d3d9::gl::OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("WQ5_GL_EXIT_FD=" + std::to_string(fds[1]));
    env.push_back(std::string("WQ5_GL_EXIT_MODE=") + GetParam().mode);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string(),
                filter = "--gtest_filter=GlExitChild.Run";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    close(fds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A clean exit: the child's test passed and the leak check found nothing.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(report, GetParam().report);
}

// A device still alive at exit keeps a display it can draw with.
INSTANTIATE_TEST_SUITE_P(Devices, GlExit,
                         ::testing::Values(ExitCase{"released", "threads 1"},
                                           ExitCase{"kept", "kept device drew ff0000ff"}),
                         [](const auto& info) { return std::string(info.param.mode); });

} // namespace
