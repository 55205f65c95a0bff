// What toolbars show: the drawing order of radio groups, the state image chosen, scrolling back
// over the end, the text size search, the empty-bar hint, and the bars written as PNG.
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/controls/toolbar/toolbar_fixture.h"

#include <gtest/gtest.h>

namespace drv = platform::testing;

namespace {

CQFToolbar* Bar(tbtest::ToolbarWindow& w, const std::vector<QFToolbarItemRecord>& items, int width = 300) {
    CQFToolbar* bar = w.Make(0, 0, 0, 0, width, 30, false);
    if (!bar) return nullptr;
    bar->LoadFromLists(0, QFTB_FIXED_ORIENTATION, items, {}, {}, {{0xFFFFFFFF, 3903, 0, 0}}, 0, 0, 400, 0, 0,
                       700);
    bar->SetOrientation(2);
    drv::PumpUntilIdle();
    return bar;
}

// The picture's colour in the middle of its 24 x 24 icon, away from its glyph: the icons carry
// their colour at (4, 4).
COLORREF At(CQFToolbar* bar, int x, int y) {
    return drv::Snapshot(bar->m_hWnd).ColorAt(x, y);
}

constexpr COLORREF kRed = RGB(200, 60, 50), kDarkRed = RGB(110, 33, 27);
constexpr COLORREF kGreen = RGB(50, 140, 70), kDarkGreen = RGB(27, 77, 38);
constexpr COLORREF kBlue = RGB(40, 90, 190), kDarkBlue = RGB(22, 49, 104);

TEST(ToolbarPaint, RadioGroupDrawsItsCheckedMiddleItemLast) {
    tbtest::ToolbarWindow w;
    // Three overlapping radio items, the middle one checked.
    CQFToolbar* bar = Bar(w, {tbtest::Item(1, 10, 3910, 3920, 0x6), tbtest::Item(2, 26, 3911, 3921, 0x10002),
                              tbtest::Item(3, 42, 3912, 3922, 0x2)});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(At(bar, 30, 6), kDarkGreen); // over the first item
    EXPECT_EQ(At(bar, 46, 6), kDarkGreen); // over the third
    EXPECT_EQ(At(bar, 14, 6), kRed);
    EXPECT_EQ(At(bar, 62, 6), kBlue);
    // Without a checked item the group draws from its last item to its first.
    bar->SetButtonFlags(1, 0x2);
    EXPECT_EQ(At(bar, 30, 6), kRed);
    EXPECT_EQ(At(bar, 46, 6), kGreen);
}

// The bar paints its content behind a child only for a request sent with addresses from this
// process; the same request sent the ordinary way, as another process would, gets 0.
TEST(ToolbarPaint, ChildBackgroundsAreDrawnOnlyForRequestsWithAddresses) {
    namespace fm = framework::messages;
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = Bar(w, {tbtest::Item(1, 10, 3910)});
    ASSERT_NE(bar, nullptr);
    const UINT message = fm::Register(fm::kDrawChildBackground);
    Gdiplus::Bitmap bitmap(24, 24, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    CRect screen(10, 2, 34, 26); // over the item
    bar->ClientToScreen(&screen);
    const auto wParam = reinterpret_cast<WPARAM>(&graphics);
    const auto lParam = reinterpret_cast<LPARAM>(&screen);
    auto alpha = [&] {
        Gdiplus::Color c;
        bitmap.GetPixel(4, 4, &c);
        return c.GetAlpha();
    };
    EXPECT_EQ(::SendMessageA(bar->m_hWnd, message, wParam, lParam), 0);
    EXPECT_EQ(alpha(), 0);
    EXPECT_EQ(fm::SendWithAddresses(bar->m_hWnd, message, wParam, lParam), 1);
    EXPECT_NE(alpha(), 0);
    EXPECT_EQ(::SendMessageA(bar->m_hWnd, message, 0, 0), 1); // the question alone carries no address
}

TEST(ToolbarPaint, EmptySlotsFallBackToTheNormalImage) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = Bar(w, {tbtest::Item(1, 10, 3910, 0), tbtest::Item(2, 50, 3911, 3921)});
    ASSERT_NE(bar, nullptr);
    struct State {
        uint32_t flags;
        bool hot;
        COLORREF only4, withDown;
    };
    // Only a slot-4 image: the same picture whatever the state; with a down image but no slot 7,
    // a disabled item that is up shows slot 4 and one that is down the down image.
    const State states[] = {{0, false, kRed, kGreen},
                            {QFTBI_DOWN, false, kRed, kDarkGreen},
                            {QFTBI_DISABLED, false, kRed, kGreen},
                            {QFTBI_DISABLED | QFTBI_DOWN, false, kRed, kGreen},
                            {0, true, kRed, kGreen},
                            {QFTBI_DOWN, true, kRed, kDarkGreen}};
    for (const State& s : states) {
        bar->SetButtonFlags(0, s.flags);
        bar->SetButtonFlags(1, s.flags);
        ::SendMessageA(bar->m_hWnd, WM_QFTB_HOT, s.hot ? 1 : 0, 0);
        EXPECT_EQ(At(bar, 14, 7), s.only4) << s.flags << " " << s.hot;
        ::SendMessageA(bar->m_hWnd, WM_QFTB_HOT, s.hot ? 2 : 0, 0);
        EXPECT_EQ(At(bar, 54, 7), s.withDown) << s.flags << " " << s.hot;
    }
}

TEST(ToolbarPaint, ABarScrolledPastItsEndScrollsBack) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(5001, 0, 0, 0, 200, 40);
    ASSERT_NE(bar, nullptr);
    bar->ScrollBy(1000);
    drv::PumpUntilIdle();
    ASSERT_GT(bar->ScrollX(), 0);
    // The last element that scrolls ends just before the forward arrow's allowance.
    int end = 0;
    for (int i = 0; i < bar->GetItemCount(); ++i)
        if (!bar->Item(i).IsFarAnchored()) end = std::max(end, bar->Item(i).x + bar->Item(i).width);
    const int arrow = static_cast<int>(bar->ScrollImage(0)->GetWidth()) + 3;
    EXPECT_LT(bar->VisibleExtent() - arrow - (end - bar->ScrollX()), 1);
    EXPECT_GE(end - bar->ScrollX(), bar->VisibleExtent() - arrow - 1);
    const int settled = bar->ScrollX();
    bar->Redraw();
    drv::PumpUntilIdle();
    EXPECT_EQ(bar->ScrollX(), settled);
}

TEST(ToolbarPaint, TextSizeSearch) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(5001, 0, 0, 0, 600, 40);
    ASSERT_NE(bar, nullptr);
    HDC screen = ::GetDC(nullptr);
    QFToolbarItem& item = bar->Item(0);
    ASSERT_EQ(item.displayText, L"Open");
    // 36 x 24 holds "Open" at some size between 10 and the rectangle's height.
    const int fits = bar->FitTextSize(item, screen);
    EXPECT_GE(fits, 10);
    EXPECT_LT(fits, 24);
    EXPECT_LE(bar->LastFitProbes(), 12);
    // Never fits: size 10, and the search stops at the rectangle's height.
    item.textRect = {0, 0, 3, 3};
    EXPECT_EQ(bar->FitTextSize(item, screen), 10);
    EXPECT_LE(bar->LastFitProbes(), 1);
    // Items without text: font height 12.
    CQFToolbar* plain = w.Make(5003, 0, 0, 60, 200, 30);
    LOGFONTA lf{};
    plain->ComputeFontHeight(lf, screen);
    EXPECT_EQ(lf.lfHeight, 12);
    ::ReleaseDC(nullptr, screen);
}

TEST(ToolbarPaint, AnEmptyBarShowsTheHintUnlessFlagged) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(5004, 0, 0, 0, 360, 60);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->SecondFont(), nullptr);
    const drv::Image shown = drv::Snapshot(bar->m_hWnd);
    drv::SaveImage(shown, "toolbar_empty_hint");
    // Text pixels (darker than the background) in two bands around the middle, both centred.
    auto dark = [&](int y0, int y1, int* left, int* right) {
        *left = 1000, *right = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < shown.width; ++x)
                if (GetGValue(shown.ColorAt(x, y)) < 100) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                }
        return *right >= 0;
    };
    int l1, r1, l2, r2;
    ASSERT_TRUE(dark(0, 30, &l1, &r1));
    ASSERT_TRUE(dark(30, 60, &l2, &r2));
    EXPECT_NEAR((l1 + r1) / 2, 180, 3);
    EXPECT_NEAR((l2 + r2) / 2, 180, 3);
    // The same bar with flag 0x10: no fonts and no hint.
    CQFToolbar* quiet = w.Make(0, 0, 0, 100, 360, 60, false);
    ASSERT_NE(quiet, nullptr);
    quiet->LoadFromLists(0, QFTB_NO_EMPTY_HINT, {}, {}, {}, {{0xFFFFFFFF, 3902, 0, 0}}, 0, 0, 400, 0, 0, 700);
    EXPECT_EQ(quiet->SecondFont(), nullptr);
    const drv::Image plain = drv::Snapshot(quiet->m_hWnd);
    EXPECT_FALSE([&] {
        for (int y = 0; y < plain.height; ++y)
            for (int x = 0; x < plain.width; ++x)
                if (GetGValue(plain.ColorAt(x, y)) < 100) return true;
        return false;
    }());
}

// The two fixture bars in three modes, written for a look.
TEST(ToolbarPaint, BarsInThreeModes) {
    for (uint32_t mode : {1u, 2u, 4u}) {
        tbtest::ToolbarWindow w;
        w.manager.mode = mode;
        CQFToolbar* wrapping = w.Make(5001, QFTBS_WRAP, 0, 0, 220, 100);
        CQFToolbar* vertical = w.Make(5002, 0, 300, 0, 70, 160);
        ASSERT_NE(wrapping, nullptr);
        ASSERT_NE(vertical, nullptr);
        EXPECT_FALSE(wrapping->RowBreaks().empty());
        drv::PumpUntilIdle();
        EXPECT_TRUE(vertical->ForwardArrow().bottom > vertical->ForwardArrow().top);
        drv::SaveSnapshot(wrapping->m_hWnd, "toolbar_wrapping_mode" + std::to_string(mode));
        drv::SaveSnapshot(vertical->m_hWnd, "toolbar_vertical_mode" + std::to_string(mode));
    }
}

} // namespace
