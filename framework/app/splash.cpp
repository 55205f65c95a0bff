#include "framework/app/splash.h"

#include "framework/app/qf_winapp.h"
#include "framework/resources/checked_format.h"
#include "framework/util/drawing_helpers.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi.h"
#include "platform/user32/dialogs.h"
#include "platform/win32/files.h"
#include "platform/win32/objects.h"
#include "platform/win32/sync.h"
#include "platform/win32/threads.h"
#include "platform/win32/time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr UINT kStringVersion = 2403;
constexpr UINT kStringTextColour = 2404;
constexpr UINT kStringVersionPosition = 2405;
constexpr UINT kStringNotice = 2431;
constexpr UINT kStringNoticeBoxPosition = 2432;
constexpr UINT kStringSecondBoxPosition = 2433;
constexpr UINT kStringNoticePosition = 2434;
constexpr UINT kStringNoticeBoxText = 2435;
constexpr UINT kStringSecondBoxText = 2436;
constexpr UINT kStringBuildPosition = 2437;
constexpr UINT kStringBuildText = 2438;
constexpr UINT kStringBanner = 2960;
constexpr UINT kStringFontFace = 23997;
constexpr UINT kStringFontSpec = 23998;
constexpr uint32_t kSplashImage = 100;
constexpr int32_t kBehaviourSplashFile = 334;
constexpr int32_t kFeatureNoTexts = 11;
constexpr uint32_t kMinimumDisplay = 2500;
// The test clock may stand still or jump: a wait round never sleeps longer than this before it
// looks at the clock again.
constexpr DWORD kLongestRound = 20;

std::string AppString(UINT id) {
    std::string text;
    LoadAppString(id, &text);
    return text;
}

std::u16string Wide(const std::string& text) {
    return platform::base::Utf8ToUtf16(text);
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A position resolved against the picture: negative coordinates count from the right or bottom.
Gdiplus::PointF Resolve(POINT p, int width, int height) {
    return Gdiplus::PointF(static_cast<Gdiplus::REAL>(p.x < 0 ? width + p.x : p.x),
                           static_cast<Gdiplus::REAL>(p.y < 0 ? height + p.y : p.y));
}

POINT StringPosition(UINT id, POINT fallback) {
    return framework::app::ParseSplashPosition(AppString(id), fallback);
}

// The middle of two coordinates, kept one short of the largest so that a one-pixel rectangle
// around it still fits.
LONG Middle(LONG low, LONG high) {
    const int64_t middle = (int64_t{low} + int64_t{high}) / 2;
    return static_cast<LONG>(std::min<int64_t>(middle, INT32_MAX - 1));
}

// Where a length starts when centred between two coordinates, within the coordinates' range.
int Centred(LONG low, LONG high, int length) {
    const int64_t start = int64_t{low} + (int64_t{high} - int64_t{low} - length) / 2;
    return static_cast<int>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
}

Gdiplus::Color TextColour() {
    return persistence::util::GetColorSpecOr(kStringTextColour, Gdiplus::Color(255, 255, 255, 255));
}

} // namespace

POINT framework::app::ParseSplashPosition(const std::string& text, POINT fallback) {
    const char* p = text.c_str();
    char* end = nullptr;
    const long x = std::strtol(p, &end, 10);
    if (end == p) return fallback;
    p = end;
    while (*p == ' ')
        ++p;
    if (*p != ';' && *p != ',') return fallback;
    ++p;
    const long y = std::strtol(p, &end, 10);
    if (end == p) return fallback;
    if (x < -100000 || x > 100000 || y < -100000 || y > 100000) return fallback;
    return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

CQFSplashDisplay::CQFSplashDisplay(HWND owner, bool showBuildText)
    : owner_(owner), showBuildText_(showBuildText) {
    if (owner_) {
        dontAskAgain_ = noticeConfirmed_ = true;
    } else {
        CWinApp* app = AfxGetApp();
        storedDontAsk_ = app && app->GetProfileInt("splash ack", "no need to ack", 0) != 0;
        dontAskAgain_ = noticeConfirmed_ = storedDontAsk_;
    }
    noticeText_ = AppString(kStringNotice);
    if (noticeText_.empty()) dontAskAgain_ = noticeConfirmed_ = true;
    confirmationNeeded_ = !dontAskAgain_ && !noticeConfirmed_;

    LoadPicture();
    if (!picture_) return;
    font_ = persistence::util::CreateGdiplusFontFromSpec(kStringFontFace, kStringFontSpec);
    if (!font_) font_ = new Gdiplus::Font(u"Tahoma", 7, Gdiplus::FontStyleBold);
    if (!IsFeatureEnabled(&kFeatureNoTexts)) DrawTexts();
    ComposeFrame();

    if (owner_) {
        if (CreateSplashWindow()) {
            RunLoop();
            if (IsWindow(window_)) DestroyWindow(window_);
        }
        window_ = nullptr;
        return;
    }
    closedEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!closedEvent_) return;
    thread_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadMain, this, 0, nullptr));
    if (!thread_) return;
    WaitForSingleObject(closedEvent_, INFINITE);
    ResetEvent(closedEvent_);
    startTick_ = GetTickCount();
    if (window_) {
        SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        InvalidateRect(window_, nullptr, FALSE);
    }
}

CQFSplashDisplay::~CQFSplashDisplay() {
    if (thread_) Close(nullptr);
    if (confirmationNeeded_ && dontAskAgain_ != storedDontAsk_) {
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt("splash ack", "no need to ack", dontAskAgain_ ? 1 : 0);
    }
    if (frame_) DeleteObject(frame_);
    delete picture_;
    delete font_;
    if (closedEvent_) CloseHandle(closedEvent_);
}

void CQFSplashDisplay::LoadPicture() {
    if (HasBehaviour(&kBehaviourSplashFile)) {
        if (CQFWinApp* app = GetQFApp()) {
            CString folder;
            app->GetModuleFolder(folder);
            const std::string path = std::string(static_cast<const char*>(folder)) + "/splash.jpg";
            const DWORD attributes = GetFileAttributesA(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                auto* file = new Gdiplus::Bitmap(reinterpret_cast<const WCHAR*>(Wide(path).c_str()));
                if (file->GetLastStatus() == Gdiplus::Ok && file->GetWidth() > 0) {
                    picture_ = file;
                    return;
                }
                delete file;
            }
        }
    }
    // The image cache hands out a copy of its own; the splash draws it into a 32-bit bitmap that
    // the texts are drawn on.
    std::unique_ptr<Gdiplus::Image> loaded(LoadAppBitmap(kSplashImage));
    if (!loaded || loaded->GetWidth() == 0 || loaded->GetHeight() == 0) return;
    const INT width = static_cast<INT>(loaded->GetWidth());
    const INT height = static_cast<INT>(loaded->GetHeight());
    auto* copy = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(copy);
        graphics.DrawImage(loaded.get(), 0, 0, width, height);
    }
    picture_ = copy;
}

void CQFSplashDisplay::DrawTexts() {
    const int width = static_cast<int>(picture_->GetWidth());
    const int height = static_cast<int>(picture_->GetHeight());
    Gdiplus::Graphics graphics(picture_);
    if (graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit) != Gdiplus::Ok)
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    const POINT kDefaultPosition{-50, -20};

    std::string version = AppString(kStringVersion);
    if (version.empty()) version = "V.15";
    Gdiplus::SolidBrush textBrush(TextColour());
    const std::u16string versionText = Wide(version);
    graphics.DrawString(
        reinterpret_cast<const WCHAR*>(versionText.c_str()), static_cast<INT>(versionText.size()), font_,
        Resolve(StringPosition(kStringVersionPosition, kDefaultPosition), width, height), &textBrush);

    const std::string banner = Trimmed(AppString(kStringBanner));
    if (!banner.empty()) {
        const std::u16string text = Wide(banner);
        const WCHAR* wide = reinterpret_cast<const WCHAR*>(text.c_str());
        Gdiplus::RectF measured;
        graphics.MeasureString(wide, static_cast<INT>(text.size()), font_, Gdiplus::PointF(0, 0), &measured);
        const Gdiplus::GraphicsState state = graphics.Save();
        graphics.TranslateTransform(width / 2.0f, height / 2.0f);
        graphics.RotateTransform(-35.0f);
        const float step = std::max(1.0f, measured.Width * 1.75f);
        const float band = measured.Height * 1.5f;
        const float length = step * 21;
        Gdiplus::SolidBrush bandBrush(Gdiplus::Color(160, 255, 255, 64));
        graphics.FillRectangle(&bandBrush, -length / 2, -band / 2, length, band);
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
        for (int i = 0; i < 21; ++i) {
            const float x = -length / 2 + i * step + (step - measured.Width) / 2;
            graphics.DrawString(wide, static_cast<INT>(text.size()), font_,
                                Gdiplus::PointF(x, -measured.Height / 2), &red);
        }
        graphics.Restore(state);
    }

    std::string build = showBuildText_ ? AppString(kStringBuildText) : std::string();
    if (!build.empty()) {
        if (build.find("%d") != std::string::npos)
            build = framework::resources::FormatChecked(build, "Build %d", {int64_t{15}});
        const std::u16string text = Wide(build);
        graphics.DrawString(
            reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<INT>(text.size()), font_,
            Resolve(StringPosition(kStringBuildPosition, POINT{-50, -10}), width, height), &textBrush);
    }
}

bool CQFSplashDisplay::CreateSplashWindow() {
    const int width = static_cast<int>(picture_->GetWidth());
    const int height = static_cast<int>(picture_->GetHeight());
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner_) {
        GetWindowRect(owner_, &area);
    } else {
        WINDOWPLACEMENT stored{};
        CQFWinApp* app = GetQFApp();
        if (app && app->LoadWindowPosition(&stored)) {
            // The stored numbers are any 32-bit values: the middle is taken without overflowing.
            const RECT& normal = stored.rcNormalPosition;
            const LONG cx = Middle(normal.left, normal.right);
            const LONG cy = Middle(normal.top, normal.bottom);
            const RECT centre{cx, cy, cx + 1, cy + 1};
            MONITORINFO info{};
            info.cbSize = sizeof info;
            HMONITOR monitor = MonitorFromRect(&centre, MONITOR_DEFAULTTONEAREST);
            area = monitor && GetMonitorInfoA(monitor, &info) ? info.rcWork : normal;
        }
    }
    const int x = Centred(area.left, area.right, width);
    const int y = Centred(area.top, area.bottom, height);
    DWORD style = WS_POPUP | BS_OWNERDRAW;
    if (!owner_) style |= WS_VISIBLE;
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, "BUTTON", "", style, x, y, width, height, owner_, nullptr,
                              nullptr, nullptr);
    if (!window_) return false;
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    buttonProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CQFSplashDisplay::WindowProc)));
    if (confirmationNeeded_ && !noticeText_.empty()) {
        const auto makeBox = [&](int id, UINT textId, UINT positionId) {
            const Gdiplus::PointF at = Resolve(StringPosition(positionId, POINT{-50, -20}), width, height);
            const int left = static_cast<int>(at.X);
            const int boxWidth = std::max(1, width - 10 - left);
            return CreateWindowExA(0, "BUTTON", AppString(textId).c_str(),
                                   WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, left, static_cast<int>(at.Y),
                                   boxWidth, 12, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   nullptr, nullptr);
        };
        noticeCheckBox_ = makeBox(kNoticeCheckBox, kStringNoticeBoxText, kStringNoticeBoxPosition);
        if (noticeCheckBox_) {
            secondCheckBox_ = makeBox(kSecondCheckBox, kStringSecondBoxText, kStringSecondBoxPosition);
        } else {
            // Nothing could confirm the notice: waiting for it would hold start-up for ever. The
            // creator waits for this thread's window before it reads the flag.
            confirmationNeeded_ = false;
        }
    }
    if (owner_) {
        ShowWindow(window_, SW_SHOW);
        EnableWindow(window_, TRUE);
        SetFocus(window_);
    }
    return true;
}

unsigned CQFSplashDisplay::ThreadMain(void* argument) {
    auto* self = static_cast<CQFSplashDisplay*>(argument);
    const bool made = self->CreateSplashWindow();
    SetEvent(self->closedEvent_);
    if (made) self->RunLoop();
    return 0;
}

LRESULT CALLBACK CQFSplashDisplay::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CQFSplashDisplay*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        self->Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        SetCursor(LoadCursorA(nullptr, self->owner_ || self->waiting_ ? IDC_ARROW : IDC_WAIT));
        return TRUE;
    case WM_NCDESTROY: {
        const WNDPROC previous = self->buttonProc_;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                        : DefWindowProcA(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return self->buttonProc_ ? CallWindowProcA(self->buttonProc_, window, message, wParam, lParam)
                             : DefWindowProcA(window, message, wParam, lParam);
}

void CQFSplashDisplay::ComposeFrame() {
    // Everything the window shows is drawn here, on the constructing thread: the splash thread
    // only copies the finished bitmap, so it never draws text with GDI+ beside the user-interface
    // thread.
    const int width = static_cast<int>(picture_->GetWidth());
    const int height = static_cast<int>(picture_->GetHeight());
    Gdiplus::Bitmap composed(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&composed);
        graphics.DrawImage(picture_, 0, 0, width, height);
        if (!noticeText_.empty()) {
            Gdiplus::Font notice(u"Tahoma", 10, Gdiplus::FontStyleItalic);
            Gdiplus::SolidBrush brush(TextColour());
            const std::u16string text = Wide(noticeText_);
            graphics.DrawString(
                reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<INT>(text.size()), &notice,
                Resolve(StringPosition(kStringNoticePosition, POINT{-50, -20}), width, height), &brush);
        }
    }
    HBITMAP bitmap = nullptr;
    if (composed.GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &bitmap) == Gdiplus::Ok) frame_ = bitmap;
}

void CQFSplashDisplay::Paint(HDC dc) {
    if (!frame_ || !picture_) return;
    RECT client{};
    GetClientRect(window_, &client);
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ previous = SelectObject(memory, frame_);
    StretchBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, memory, 0, 0,
               static_cast<int>(picture_->GetWidth()), static_cast<int>(picture_->GetHeight()), SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void CQFSplashDisplay::RunLoop() {
    MSG msg{};
    while (window_ && IsWindow(window_)) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program's own loop must still see the quit.
            if (got == 0 && owner_) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (owner_) {
            if ((msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) ||
                msg.message == WM_LBUTTONDOWN) {
                break;
            }
        }
        if (msg.message == WM_CLOSE && msg.hwnd == window_ && msg.lParam)
            SetWindowPos(reinterpret_cast<HWND>(msg.lParam), HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The thread ends with its window: nothing of the splash outlives the loop.
    if (!owner_ && IsWindow(window_)) DestroyWindow(window_);
    if (closedEvent_) SetEvent(closedEvent_);
}

void CQFSplashDisplay::ReadCheckBoxes() {
    if (noticeCheckBox_) noticeConfirmed_ = SendMessageA(noticeCheckBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (secondCheckBox_) dontAskAgain_ = SendMessageA(secondCheckBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CQFSplashDisplay::WaitUntil(uint32_t deadline) {
    for (;;) {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (msg.message != WM_PAINT && window_ && IsWindow(window_))
                SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        if (confirmationNeeded_ && !noticeConfirmed_) ReadCheckBoxes();
        const bool settled = !confirmationNeeded_ || noticeConfirmed_;
        const uint32_t now = GetTickCount();
        const bool due = static_cast<int32_t>(now - deadline) >= 0;
        if (due && settled) return;
        if (due) waiting_ = true;
        DWORD round = due ? 100 : deadline - now;
        if (confirmationNeeded_ && !waiting_) round = std::min<DWORD>(round, 100);
        round = std::min(round, kLongestRound);
        if (MsgWaitForMultipleObjects(1, &closedEvent_, FALSE, round, QS_ALLINPUT) == WAIT_OBJECT_0) return;
    }
}

void CQFSplashDisplay::Close(HWND mainWindow) {
    if (!thread_) return;
    if (mainWindow && window_) {
        const uint32_t shown = GetTickCount() - startTick_;
        if (confirmationNeeded_ || shown < kMinimumDisplay) {
            ShowWindow(mainWindow, SW_SHOW);
            SetWindowPos(mainWindow, window_, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            UpdateWindow(mainWindow);
            WaitUntil(startTick_ + kMinimumDisplay);
        }
    }
    // Sends of the splash thread (placing the main window) are answered while waiting. A thread
    // that could not make its window has already ended its loop.
    if (window_ && PostMessageA(window_, WM_CLOSE, 0, reinterpret_cast<LPARAM>(mainWindow))) {
        while (MsgWaitForMultipleObjects(1, &closedEvent_, FALSE, kLongestRound, QS_SENDMESSAGE) !=
               WAIT_OBJECT_0) {
            MSG msg{};
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        }
    }
    while (MsgWaitForMultipleObjects(1, &thread_, FALSE, kLongestRound, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG msg{};
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(thread_);
    thread_ = nullptr;
    window_ = nullptr;
    noticeCheckBox_ = secondCheckBox_ = nullptr;
}

// --- The application's part

void CQFWinAppImpl::ShowSplash() {
    if (splash_) return;
    splash_ = new CQFSplashDisplay(nullptr, true);
    if (!splash_->HasPicture() || !splash_->Window()) CloseSplash(nullptr);
}

void CQFWinAppImpl::CloseSplash(CWnd* mainWindow) {
    if (!splash_) return;
    CQFSplashDisplay* splash = splash_;
    splash_ = nullptr;
    splash->Close(mainWindow ? mainWindow->m_hWnd : nullptr);
    delete splash;
}
