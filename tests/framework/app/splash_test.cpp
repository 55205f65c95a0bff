// The splash window: its notice and check boxes, the minimum display time on the test clock, the
// picture's fallback, the about mode's loop and the start-up's end of the splash.
#include "framework/app/splash.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/dialogs.h"
#include "platform/win32/modules.h"
#include "platform/win32/threads.h"
#include "tests/framework/app/app_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace pt = platform::testing;

namespace {

constexpr uint32_t kStart = 100000;

// The tests show the splash themselves; the resources are the program's unless a test loads the
// English library, which carries no notice.
class SplashApp : public apptest::CWq5ConverterApp {
public:
    bool ResourcesLoadedByCaller() override { return true; }
};

// Moves the frozen test clock on from another thread while the user-interface thread waits. With
// a delay it first waits that long unless stopped sooner, so a close that does not wait ends at
// once. With a ceiling it holds the clock there for a long while before going on, so a waiting
// thread that is starved of the processor still sees the clock stop where the test expects it,
// and one that waits too long still ends, past the ceiling.
class ClockMover {
public:
    explicit ClockMover(uint32_t step, std::chrono::milliseconds delay = std::chrono::milliseconds(0),
                        uint32_t ceiling = 0)
        : thread_([this, step, delay, ceiling] {
              if (Pause(delay)) return;
              bool held = ceiling == 0;
              for (int i = 0; i < 20000 && !stop_; ++i) {
                  if (!held && static_cast<int32_t>(pt::Ticks() + step - ceiling) > 0) {
                      held = true;
                      if (Pause(std::chrono::seconds(20))) return;
                  }
                  pt::AdvanceTicks(step);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~ClockMover() { Stop(); }
    void Stop() {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    // Waits that long unless stopped first; true when stopped.
    bool Pause(std::chrono::milliseconds length) {
        std::unique_lock<std::mutex> hold(mutex_);
        return stopped_.wait_for(hold, length, [this] { return stop_.load(); });
    }

    std::mutex mutex_;
    std::condition_variable stopped_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class Splash : public apptest::ProgramFolder {
protected:
    void Start(bool englishLibrary, std::vector<int32_t> behaviours = {}) {
        if (englishLibrary) {
            language_ = LoadLibraryExA(WQ5_LANGUAGE_1033, nullptr, LOAD_LIBRARY_AS_DATAFILE);
            ASSERT_NE(language_, nullptr);
            previous_ = AfxGetResourceHandle();
            AfxSetResourceHandle(language_);
        }
        app_.behaviours = std::move(behaviours);
        ASSERT_TRUE(app_.InitFramework(false, true));
        pt::SetTicks(kStart);
        ASSERT_TRUE(main_.CreateEx(0, "STATIC", "Main window", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    }
    ~Splash() override {
        app_.CloseSplash(nullptr);
        if (main_.m_hWnd) main_.DestroyWindow();
        app_.ExitInstance();
        if (language_) {
            AfxSetResourceHandle(previous_);
            FreeLibrary(language_);
        }
    }
    static std::vector<HWND> Children(HWND window) {
        std::vector<HWND> children;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        return children;
    }

    SplashApp app_;
    CWnd main_;
    HMODULE language_ = nullptr;
    HINSTANCE previous_ = nullptr;
};

TEST_F(Splash, WithoutANoticeThereAreNoCheckBoxesAndNoWaitForAConfirmation) {
    Start(true);
    app_.ShowSplash();
    CQFSplashDisplay* splash = app_.Splash();
    ASSERT_NE(splash, nullptr);
    const HWND window = splash->Window();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(splash->ConfirmationNeeded());
    EXPECT_TRUE(Children(window).empty());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 320);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    pt::SetTicks(kStart + 2600);
    app_.CloseSplash(&main_);
    EXPECT_EQ(pt::Ticks(), kStart + 2600u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(app_.Splash(), nullptr);
}

TEST_F(Splash, StaysAtLeast2500MillisecondsAfterItAppeared) {
    struct Case {
        uint32_t closedAfter;
        bool waits;
    };
    Start(true);
    for (const Case& c : {Case{1000, true}, Case{2499, true}, Case{3000, false}}) {
        SCOPED_TRACE(c.closedAfter);
        ShowWindow(main_.m_hWnd, SW_HIDE);
        pt::SetTicks(kStart);
        app_.ShowSplash();
        ASSERT_NE(app_.Splash(), nullptr);
        EXPECT_EQ(app_.Splash()->StartTick(), kStart);
        const HWND window = app_.Splash()->Window();
        pt::SetTicks(kStart + c.closedAfter);
        {
            // Without a wait the clock never moves: the mover starts only after ten seconds. With
            // one it stops short of the upper bound, however late the waiting thread looks at it.
            ClockMover mover(5, std::chrono::milliseconds(c.waits ? 0 : 10000), kStart + 3400);
            app_.CloseSplash(&main_);
        }
        const uint32_t elapsed = pt::Ticks() - kStart;
        if (c.waits) {
            EXPECT_GE(elapsed, 2500u);
            EXPECT_LT(elapsed, 3500u);
            // The main window was shown beneath the splash while it waited.
            EXPECT_TRUE(IsWindowVisible(main_.m_hWnd));
        } else {
            EXPECT_EQ(elapsed, c.closedAfter);
        }
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(Splash, ANoticeKeepsTheSplashUntilItIsConfirmedAndRemembersDontAskAgain) {
    Start(false);
    app_.ShowSplash();
    CQFSplashDisplay* splash = app_.Splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->ConfirmationNeeded());
    const HWND notice = splash->NoticeCheckBox();
    const HWND second = splash->SecondCheckBox();
    ASSERT_TRUE(IsWindow(notice));
    ASSERT_TRUE(IsWindow(second));
    EXPECT_EQ(GetDlgCtrlID(notice), CQFSplashDisplay::kNoticeCheckBox);
    EXPECT_EQ(GetDlgCtrlID(second), CQFSplashDisplay::kSecondCheckBox);
    char text[64] = {};
    GetWindowTextA(notice, text, sizeof text);
    EXPECT_STREQ(text, "I have read the notice");
    RECT box{}, splashRect{};
    GetWindowRect(notice, &box);
    GetWindowRect(splash->Window(), &splashRect);
    EXPECT_EQ(box.bottom - box.top, 12);
    EXPECT_EQ(box.right, splashRect.right - 10);

    // Long past the minimum time the splash still waits, with the arrow, until the user confirms.
    pt::SetTicks(kStart + 10000);
    std::atomic<bool> sawWaiting{false};
    std::thread user([&] {
        for (int i = 0; i < 3000 && !splash->Waiting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawWaiting = splash->Waiting();
        SendMessageA(second, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(notice, BM_SETCHECK, BST_CHECKED, 0);
    });
    app_.CloseSplash(&main_);
    user.join();
    EXPECT_TRUE(sawWaiting);
    EXPECT_EQ(app_.GetProfileInt("splash ack", "no need to ack", 0), 1u);

    // The next start asks for nothing.
    app_.ShowSplash();
    ASSERT_NE(app_.Splash(), nullptr);
    EXPECT_FALSE(app_.Splash()->ConfirmationNeeded());
    EXPECT_EQ(app_.Splash()->NoticeCheckBox(), nullptr);
}

TEST_F(Splash, ANoticeBoxThatCannotBeMadeAsksForNoConfirmation) {
    // The window system refuses the notice box, as it may when it runs short.
    const HHOOK hook = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM, LPARAM lParam) -> LRESULT {
            if (code != HCBT_CREATEWND) return 0;
            const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
            return (cs->style & WS_CHILD) &&
                   cs->hMenu ==
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(CQFSplashDisplay::kNoticeCheckBox));
        },
        nullptr, 0);
    ASSERT_NE(hook, nullptr);
    Start(false);
    app_.ShowSplash();
    UnhookWindowsHookEx(hook);
    CQFSplashDisplay* splash = app_.Splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->NoticeCheckBox(), nullptr);
    // Nothing could confirm it, so start-up does not wait for it (and never stores it as read).
    ASSERT_FALSE(splash->ConfirmationNeeded());
    pt::SetTicks(kStart + 10000);
    app_.CloseSplash(&main_);
    EXPECT_EQ(app_.Splash(), nullptr);
    EXPECT_EQ(app_.GetProfileInt("splash ack", "no need to ack", 0), 0u);
}

TEST_F(Splash, AStoredPositionAtTheEdgesOfTheNumbersStillCentresTheSplashOnAScreen) {
    Start(true);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (const char* stored : {"0; 1; 0; 0; 0; 0; 2147483648; 2147483648; 2147483647; 2147483647",
                               "0; 1; 0; 0; 0; 0; 2147483647; 2147483647; 2147483647; 2147483647",
                               "0; 1; 0; 0; 0; 0; 2147483647; 2147483647; 2147483648; 2147483648"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(app_.WriteProfileString("lastWindowPos", "Main", stored));
        app_.ShowSplash();
        ASSERT_NE(app_.Splash(), nullptr);
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(app_.Splash()->Window(), &rect));
        EXPECT_TRUE(rect.left >= screen.left && rect.right <= screen.right && rect.top >= screen.top &&
                    rect.bottom <= screen.bottom);
        app_.CloseSplash(nullptr);
    }
}

TEST_F(Splash, TheFileSplashFallsBackToImage100) {
    struct Case {
        bool file;
        std::vector<int32_t> behaviours;
        UINT width;
    };
    const std::string small = std::string(WQ5_SOURCE_DIR) + "/framework/resources/images/small.png";
    Start(true);
    for (const Case& c : {Case{false, {334}, 320}, Case{true, {334}, 16}, Case{true, {}, 320}}) {
        SCOPED_TRACE(c.width);
        std::filesystem::remove(Folder() / "splash.jpg");
        if (c.file) Place(small.c_str(), "splash.jpg");
        app_.behaviours = c.behaviours;
        app_.ShowSplash();
        ASSERT_NE(app_.Splash(), nullptr);
        ASSERT_NE(app_.Splash()->Picture(), nullptr);
        EXPECT_EQ(app_.Splash()->Picture()->GetWidth(), c.width);
        app_.CloseSplash(nullptr);
    }
}

TEST_F(Splash, TheAboutWindowEndsOnReturnEscapeOrAClick) {
    Start(true);
    struct Case {
        UINT message;
        WPARAM key;
    };
    for (const Case& c :
         {Case{WM_KEYDOWN, VK_RETURN}, Case{WM_KEYDOWN, VK_ESCAPE}, Case{WM_LBUTTONDOWN, 0}}) {
        SCOPED_TRACE(c.message + c.key);
        // Another key first: it does not end the loop.
        PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);
        PostThreadMessageA(GetCurrentThreadId(), c.message, c.key, 0);
        CQFSplashDisplay about(main_.m_hWnd, false);
        EXPECT_TRUE(about.HasPicture());
        EXPECT_FALSE(about.ConfirmationNeeded());
        EXPECT_EQ(about.Window(), nullptr);
        // The loop took both messages (the translated 'A' may leave its WM_CHAR behind).
        MSG left{};
        EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
        EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
        while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST_F(Splash, StartUpShowsTheSplashAndTheFirstIdleWithTheMainWindowShownClosesIt) {
    Place(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll");
    Place(WQ5_SKIN, "WQ5ConverterRes.dll");
    apptest::CWq5ConverterApp app;
    app.showSplash = true;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.Splash(), nullptr);
    const HWND window = app.Splash()->Window();
    EXPECT_TRUE(IsWindow(window));
    app.OnIdle(0); // no main window yet: the splash stays
    EXPECT_NE(app.Splash(), nullptr);
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    app.m_pMainWnd = &main;
    pt::SetTicks(pt::Ticks() + 5000);
    app.OnIdle(0);
    EXPECT_EQ(app.Splash(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();

    // One that nobody closed goes with ExitInstance.
    app.ShowSplash();
    ASSERT_NE(app.Splash(), nullptr);
    const HWND second = app.Splash()->Window();
    app.ExitInstance();
    EXPECT_EQ(app.Splash(), nullptr);
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(Splash, PictureOfTheSplashWithItsNoticeAndBanner) {
    Start(false);
    app_.ShowSplash();
    ASSERT_NE(app_.Splash(), nullptr);
    const HWND window = app_.Splash()->Window();
    // The banner: a yellow band with red texts across the picture. The splash paints on its own
    // thread, so the picture is taken again until the banner shows (or a generous bound passes).
    pt::Image image;
    int yellow = 0, red = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        image = pt::Snapshot(window);
        yellow = red = 0;
        for (uint32_t pixel : image.pixels) {
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (r - b > 80 && g - b > 80) ++yellow;
            if (r > 200 && g < 80 && b < 80) ++red;
        }
        if (yellow > 2000 && red > 50) break;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < end);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    if (const char* tmp = std::getenv("WQ5_TEST_TMP")) {
        EXPECT_TRUE(pt::WritePng(image, std::string(tmp) + "/splash_startup.png"));
    }
    pt::SaveSnapshot(window, "splash_startup");
    EXPECT_GT(yellow, 2000);
    EXPECT_GT(red, 50);
}

} // namespace
