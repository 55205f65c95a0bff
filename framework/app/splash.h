// The splash window: shown during start-up in a thread of its own (so it paints while the
// user-interface thread works), or as the about window, modal over an owner.
//
// The start-up splash meets the user-interface thread only through one manual-reset event: the
// splash thread signals it when its window exists and again when its loop ends. CloseSplash
// shows the main window below the splash, keeps the splash up at least 2500 ms (test clock) and
// until a notice that needs confirming is confirmed, then posts WM_CLOSE and joins the thread,
// so neither the thread nor the window outlives start-up.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "platform/user32/user32.h"

#include <atomic>
#include <cstdint>
#include <string>

class CQFSplashDisplay {
public:
    // owner null: the start-up splash (its thread is started here and the call returns once the
    // window is up); else the about window, which runs its modal loop before the constructor
    // returns.
    CQFSplashDisplay(HWND owner, bool showBuildText);
    ~CQFSplashDisplay();
    CQFSplashDisplay(const CQFSplashDisplay&) = delete;
    CQFSplashDisplay& operator=(const CQFSplashDisplay&) = delete;

    bool HasPicture() const { return picture_ != nullptr; }
    bool IsStartupSplash() const { return owner_ == nullptr; }
    bool ConfirmationNeeded() const { return confirmationNeeded_; }
    bool NoticeConfirmed() const { return noticeConfirmed_; }
    bool DontAskAgain() const { return dontAskAgain_; }
    bool Waiting() const { return waiting_; }
    uint32_t StartTick() const { return startTick_; }
    HWND Window() const { return window_; }
    HWND NoticeCheckBox() const { return noticeCheckBox_; }
    HWND SecondCheckBox() const { return secondCheckBox_; }
    Gdiplus::Bitmap* Picture() const { return picture_; }

    // The start-up close: waits out the splash's minimum time and any confirmation, then ends its
    // thread and window (the caller deletes the object).
    void Close(HWND mainWindow);

    // Control ids of the notice check boxes.
    static constexpr int kNoticeCheckBox = 100;
    static constexpr int kSecondCheckBox = 101;

private:
    static unsigned ThreadMain(void* self);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void LoadPicture();
    void DrawTexts();
    void ComposeFrame();
    bool CreateSplashWindow();
    void Paint(HDC dc);
    // The splash's loop; about mode ends on Return, Escape or a click.
    void RunLoop();
    // Pumps the calling thread's messages until the deadline (and the confirmation).
    void WaitUntil(uint32_t deadline);
    void ReadCheckBoxes();

    Gdiplus::Bitmap* picture_ = nullptr;
    Gdiplus::Font* font_ = nullptr;
    // The picture with the notice, as the window shows it.
    HBITMAP frame_ = nullptr;
    HWND noticeCheckBox_ = nullptr;
    HWND secondCheckBox_ = nullptr;
    HANDLE closedEvent_ = nullptr;
    HANDLE thread_ = nullptr;
    uint32_t startTick_ = 0;
    HWND owner_ = nullptr;
    HWND window_ = nullptr;
    WNDPROC buttonProc_ = nullptr;
    std::string noticeText_;
    bool dontAskAgain_ = false;
    bool noticeConfirmed_ = false;
    bool confirmationNeeded_ = false;
    std::atomic<bool> waiting_{false};
    bool showBuildText_ = false;
    bool storedDontAsk_ = false;
};

namespace framework::app {
// A position string of the splash texts ("x;y"; a negative coordinate counts from the right or
// bottom edge); fallback when the string is missing or not two numbers.
POINT ParseSplashPosition(const std::string& text, POINT fallback);
} // namespace framework::app
