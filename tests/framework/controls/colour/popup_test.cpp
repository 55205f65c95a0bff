// The custom colour popup in the running application: its grid and tool tips, deleting a cell,
// Escape, a click outside, and screen picks (cancelled, and read from every monitor).
#include "framework/controls/colour/custom_color_dlg.h"
#include "framework/controls/colour/custom_colors.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/screen.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace drv = platform::testing;
namespace pu = platform::user32;

namespace {

// Records the presses it gets.
class CPressRecorder : public CWnd {
public:
    // Press points in this window's client coordinates, in order of arrival.
    std::vector<POINT> presses;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN) presses.push_back({LOWORD(lParam), HIWORD(lParam)});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// host_ is the popup's parent, and child_ is a window inside it that can receive a click made
// outside the popup. The cells can be seen in three places: data_ here, Cells() of the open popup,
// and the COLORS section of the profile. The tests compare these to tell a preview from a stored
// change.
class PopupTest : public dlgtest::RunningApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            host_.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(child_.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(250, 150, 350, 250), &host_, 1));
        // Each test starts from the default cells in the profile: the first eight hold a colour,
        // the others are empty.
        qfcolour::WriteDefaultCustomColors();
    }
    // Clears the driver's hooks first, so a test that stopped early leaves no script or menu
    // choice to the next one. The child window goes before its parent.
    void TearDown() override {
        drv::OnModalLoop(nullptr);
        drv::OnMenu(nullptr);
        if (child_.m_hWnd) child_.DestroyWindow();
        if (host_.m_hWnd) host_.DestroyWindow();
    }
    // Runs the popup at (150, 150) over the shared record; the script runs inside its modal loop,
    // and the popup is closed after it when it is still open.
    INT_PTR Run(const std::function<void(CQFCustomColorDlg&)>& script) {
        CQFCustomColorDlg popup(&data_, &colour_, true, &host_, nullptr);
        popup.SetAnchor(150, 150);
        bool ran = false;
        // The hook may also be called for other loops, such as a menu's, so only the dialog's own
        // loop starts the script. The flag is set before the script runs because the script itself
        // clicks and opens menus, which can enter the hook again.
        drv::OnModalLoop([&](const pu::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX || ran) return;
            ran = true;
            script(popup);
            // A popup left open would keep DoModalWithData from returning.
            if (::IsWindowVisible(popup.m_hWnd)) popup.ClosePopup();
        });
        const INT_PTR result = popup.DoModalWithData(data_);
        // The hook holds references to popup, ran and script, so it has to be removed before they
        // go out of scope.
        drv::OnModalLoop(nullptr);
        drv::PumpUntilIdle();
        return result;
    }
    static POINT Centre(const CQFCustomColorDlg& popup, int cell) {
        const CRect r = popup.CellRect(cell);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Returns the stored text of a cell, with a two-digit key such as COLOR02 for cell 2. A
    // missing entry gives an empty string.
    static std::string Profile(int cell) {
        char key[16];
        std::snprintf(key, sizeof key, "COLOR%02d", cell);
        return AfxGetApp()->GetProfileString("COLORS", key, "").GetString();
    }

    CWnd host_;
    CPressRecorder child_;
    QFCustomColorData data_;
    // The colour the popup is bound to. The Escape test expects exactly this value back.
    uint32_t colour_ = 0xFF336699;
};

TEST_F(PopupTest, FifteenColourCellsAndThePickCellWithoutATip) {
    Run([](CQFCustomColorDlg& popup) {
        for (int cell = 0; cell < 16; ++cell) {
            EXPECT_EQ(popup.CellAt(Centre(popup, cell)), cell);
            TOOLINFO info{};
            // A cell with a tip reports its index plus one, and -1 means no tip.
            const INT_PTR hit = popup.OnToolHitTest(Centre(popup, cell), &info);
            if (cell == 15) {
                EXPECT_EQ(hit, -1);
                EXPECT_EQ(info.lpszText, nullptr);
                continue;
            }
            EXPECT_EQ(hit, cell + 1);
            ASSERT_NE(info.lpszText, nullptr);
            const std::string tip = info.lpszText;
            // MFC expects the tip text of a hit test to come from malloc and frees it itself. Here
            // the test is the caller, so it copies the text and then frees it.
            std::free(info.lpszText);
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // check. Cells 0 to 7 have a colour, 8 to 14 are empty.
            EXPECT_EQ(tip.rfind(cell < 8 ? "Click to use" : "Empty", 0), 0u) << cell << ": " << tip;
        }
        // Below the grid is the colour button's strip.
        CRect client;
        popup.GetClientRect(&client);
        EXPECT_EQ(popup.CellAt({5, client.bottom - 5}), -1);
        drv::SaveSnapshot(popup.m_hWnd, "custom_colours");
    });
}

// The pick cell's picture is loaded once and kept for the run; the application's exit releases it
// (before GDI+ shuts down) and a later popup loads it again.
TEST_F(PopupTest, ThePickPictureLastsUntilTheApplicationExits) {
    // UpdateWindow paints at once, so the picture is needed before the script ends.
    Run([](CQFCustomColorDlg& popup) { popup.UpdateWindow(); });
    Gdiplus::Image* picture = qfcolour::SharedPickPicture();
    ASSERT_NE(picture, nullptr);
    Run([](CQFCustomColorDlg& popup) { popup.UpdateWindow(); });
    EXPECT_EQ(qfcolour::SharedPickPicture(), picture) << "kept between popups";
    app_.ExitInstance();
    // The application has already exited at this point, so the fixture must not count it as
    // running.
    started_ = false;
    EXPECT_EQ(qfcolour::SharedPickPicture(), nullptr);
}

TEST_F(PopupTest, ADeletedCellStaysDeleted) {
    ASSERT_EQ(Profile(2), "0xFFFF0000");
    // The choice is set before the click because the menu opens while the click is still being
    // handled.
    drv::ChooseMenuItem("Delete");
    Run([](CQFCustomColorDlg& popup) { drv::Click(popup.m_hWnd, Centre(popup, 2), drv::Button::Right); });
    EXPECT_EQ(Profile(2), "");
    EXPECT_FALSE(data_.set[2]); // kept after the run
    // The defaults are not written again, and the next opening shows the cell empty, crossed.
    qfcolour::WriteDefaultCustomColors();
    EXPECT_EQ(Profile(2), "");
    // Drops the menu choice, so the second run has none waiting.
    drv::OnMenu(nullptr);
    Run([](CQFCustomColorDlg& popup) {
        EXPECT_FALSE(popup.Cells().set[2]);
        // The neighbouring cell shows that only cell 2 was emptied.
        EXPECT_TRUE(popup.Cells().set[1]);
        const drv::Image image = drv::Snapshot(popup.m_hWnd);
        CRect window;
        popup.GetWindowRect(&window);
        CPoint origin(0, 0);
        popup.ClientToScreen(&origin);
        const CRect cell = popup.CellRect(2);
        // CellRect is in client coordinates and the snapshot starts at the window's corner, so the
        // client origin is added.
        const int x = origin.x - window.left + cell.left, y = origin.y - window.top + cell.top;
        // The two points lie on different diagonals: x equals y in the first, and x + y = 19 in
        // the second.
        EXPECT_EQ(image.At(x + 6, y + 6), 0xFF000000u);  // on the cross
        EXPECT_EQ(image.At(x + 13, y + 6), 0xFF000000u); // the other diagonal
        drv::SaveImage(image, "custom_colours_deleted");
    });
}

TEST_F(PopupTest, EscapeBeforeOpeningDoesNotCloseIt) {
    // Pressed while no popup exists. The popup must still be visible after 250 ms and not take
    // this old key as its own.
    drv::PressKey(VK_ESCAPE);
    Run([this](CQFCustomColorDlg& popup) {
        drv::AdvanceClock(250);
        EXPECT_TRUE(popup.IsWindowVisible());
        // Changes the bound colour while the popup is open, so the check after the run can tell
        // that Escape put the opening colour back.
        colour_ = 0xFF000000;
        drv::PressKey(VK_ESCAPE);
        drv::AdvanceClock(100);
        EXPECT_FALSE(popup.IsWindowVisible());
    });
    EXPECT_EQ(colour_, 0xFF336699u);
}

TEST_F(PopupTest, AClickOutsideClosesAndGoesOnToTheParentsWindow) {
    Run([this](CQFCustomColorDlg& popup) {
        // child_ begins at (250, 150) in the host, which stands at (100, 100), so this click lands
        // at screen point (390, 310). The press must arrive in the child's own coordinates again,
        // as (40, 60).
        drv::Click(child_.m_hWnd, {40, 60});
        EXPECT_FALSE(popup.IsWindowVisible());
    });
    ASSERT_FALSE(child_.presses.empty());
    EXPECT_EQ(child_.presses.front().x, 40);
    EXPECT_EQ(child_.presses.front().y, 60);
}

TEST_F(PopupTest, ARightReleaseDuringAPickRestoresTheCell) {
    HDC screen = ::GetDC(nullptr);
    RECT spot{20, 900, 60, 940};
    HBRUSH green = ::CreateSolidBrush(RGB(0, 200, 0));
    ::FillRect(screen, &spot, green);
    ::DeleteObject(green);
    ::ReleaseDC(nullptr, screen);
    // Cell 4 holds a colour and cell 9 is empty, so both the colour and the set flag are seen to
    // come back.
    for (const int cell : {4, 9}) {
        // Reads the stored cells into a copy, which leaves data_ as the popup will get it.
        const QFCustomColorData before = [&] {
            QFCustomColorData d = data_;
            qfcolour::ReadCustomColors(d);
            return d;
        }();
        drv::ChooseMenuItem("Pick from the screen");
        Run([&](CQFCustomColorDlg& popup) {
            drv::Click(popup.m_hWnd, Centre(popup, cell), drv::Button::Right);
            ASSERT_TRUE(popup.IsPicking());
            // Without this the right click that ends the pick could still find a menu choice
            // waiting.
            drv::OnMenu(nullptr);
            POINT at{40, 920};
            ::ScreenToClient(popup.m_hWnd, &at);
            drv::MoveMouse(popup.m_hWnd, at);
            drv::AdvanceClock(150);
            // The cell already shows the pixel under the mouse during the pick: RGB(0, 200, 0) is
            // 0xFF00C800. That makes the restore below a real change.
            EXPECT_EQ(popup.Cells().colours[cell], 0xFF00C800u) << cell;
            drv::Click(popup.m_hWnd, at, drv::Button::Right);
            EXPECT_FALSE(popup.IsPicking());
            EXPECT_EQ(popup.Overlay(), nullptr);
            EXPECT_EQ(popup.Cells().colours[cell], before.colours[cell]) << cell;
            EXPECT_EQ(popup.Cells().set[cell], before.set[cell]) << cell;
        });
    }
}

// The overlay covers the whole layout, monitors left of and above the primary included; the
// pixel is read from the desktop under it on every monitor.
TEST_F(PopupTest, AScreenPickReadsEveryMonitor) {
    const auto layout = pu::Monitors();
    // The second monitor lies left of and above the primary, so the overlay has to span both: from
    // (-1280, -200) to (1920, 1080).
    pu::SetMonitors({{{0, 0, 1920, 1080}, {}, true}, {{-1280, -200, 0, 824}, {}, false}});
    Run([&](CQFCustomColorDlg& popup) {
        drv::Click(popup.m_hWnd, Centre(popup, 15));
        ASSERT_TRUE(popup.IsPicking());
        CRect overlay;
        popup.Overlay()->GetWindowRect(&overlay);
        EXPECT_EQ(overlay.left, -1280);
        EXPECT_EQ(overlay.top, -200);
        EXPECT_EQ(overlay.right, 1920);
        EXPECT_EQ(overlay.bottom, 1080);
        drv::Click(popup.m_hWnd, Centre(popup, 15), drv::Button::Right); // cancels
    });
    // The desktop's surface starts at the origin: the second monitor is right of the primary.
    pu::SetMonitors({{{0, 0, 1920, 1080}, {}, true}, {{1920, 0, 3200, 1024}, {}, false}});
    const platform::gdi::ScreenSettings screenBefore = platform::gdi::Screen();
    // The surface must cover both monitors: 1920 + 1280 = 3200 wide, and as high as the taller
    // one.
    platform::gdi::SetScreen({3200, 1080, 32, 96});
    // The first point is on the second monitor, the other on the primary.
    const std::pair<POINT, COLORREF> spots[] = {{{2500, 600}, RGB(200, 10, 20)},
                                                {{1500, 700}, RGB(30, 40, 250)}};
    for (const auto& [at, colour] : spots) {
        HDC screen = ::GetDC(nullptr);
        RECT spot{at.x - 10, at.y - 10, at.x + 10, at.y + 10};
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(screen, &spot, brush);
        ::DeleteObject(brush);
        ::ReleaseDC(nullptr, screen);
        Run([&](CQFCustomColorDlg& popup) {
            drv::Click(popup.m_hWnd, Centre(popup, 15));
            ASSERT_TRUE(popup.IsPicking());
            POINT client = at;
            ::ScreenToClient(popup.m_hWnd, &client);
            // A left click takes the pixel and closes the popup, unlike the right click above.
            drv::Click(popup.m_hWnd, client);
            EXPECT_FALSE(popup.IsWindowVisible());
        });
        // COLORREF keeps red in its lowest byte, so the channels are put together again as ARGB.
        // RGB(200, 10, 20) becomes 0xFFC80A14.
        const uint32_t argb =
            0xFF000000u | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
        EXPECT_EQ(colour_, argb) << at.x;
        EXPECT_EQ(data_.colours[15], argb);
        char stored[16];
        std::snprintf(stored, sizeof stored, "0x%08X", argb);
        EXPECT_EQ(Profile(15), stored);
    }
    // Screen and monitors are shared by all tests. A failed ASSERT in the script leaves only the
    // lambda, so this restore is still reached.
    platform::gdi::SetScreen(screenBefore);
    pu::SetMonitors(layout);
}

} // namespace
