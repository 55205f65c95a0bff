// Where toolbar elements stand: arrangement, far-end anchoring while the bar shrinks, row breaks
// of wrapping bars, and controls that do not fit.
#include "framework/controls/toolbar/qf_toolbar.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/controls/toolbar/toolbar_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace drv = platform::testing;

namespace {

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

std::vector<POINT> Positions(const CQFToolbar* bar) {
    std::vector<POINT> out;
    for (int i = 0; i < bar->GetItemCount(); ++i)
        out.push_back({bar->Item(i).x, bar->Item(i).y});
    return out;
}

TEST(ToolbarLayout, ArrangeRestoresTheSameDesignAndPutsFarItemsLast) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(5001, 0, 0, 0, 600, 40);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetItemCount(), 11);
    const std::vector<POINT> first = Positions(bar);
    bar->Arrange(true);
    const std::vector<POINT> second = Positions(bar);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
    }
    // Packed from 1 with 2 pixels between; the far-anchored item after every other element.
    const int far = bar->FindCommandIndex(4711);
    ASSERT_GE(far, 0);
    bar->Arrange(true);
    EXPECT_EQ(bar->Item(0).x, 1);
    int end = 0;
    for (int i = 0; i < bar->GetItemCount(); ++i)
        if (i != far && bar->IsElementInMode(kToolbarItem, i, w.manager.mode))
            end = std::max(end, bar->Item(i).x + bar->Item(i).width);
    for (int i = 0; i < bar->GetImageCount(); ++i)
        end = std::max(end, static_cast<int>(bar->Picture(i).x + bar->Picture(i).width));
    EXPECT_EQ(bar->Item(far).x, end + 2);
    // Items of different heights are centred on one line.
    EXPECT_EQ(bar->Item(1).y + bar->Item(1).height / 2, bar->Item(0).y + bar->Item(0).height / 2);
}

TEST(ToolbarLayout, ShrinkingKeepsTheOuterGroupAtTheEndAndShowsArrows) {
    tbtest::ToolbarWindow w;
    CQFToolbar* bar = w.Make(5001, 0, 0, 0, 600, 40);
    ASSERT_NE(bar, nullptr);
    const int far = bar->FindCommandIndex(4711);
    drv::PumpUntilIdle();
    EXPECT_TRUE(IsEmpty(bar->ForwardArrow()));
    for (int width : {300, 200, 150}) {
        bar->MoveWindow(0, 0, width, 40);
        drv::PumpUntilIdle();
        const QFToolbarItem& outer = bar->Item(far);
        EXPECT_EQ(outer.x + outer.width, width - 2) << width;
        EXPECT_LE(bar->VisibleExtent(), outer.x) << width;
        EXPECT_FALSE(IsEmpty(bar->ForwardArrow())) << width;
    }
    // Scrolled by the arrow, the content moves and the back arrow appears.
    const RECT forward = bar->ForwardArrow();
    drv::Click(bar->m_hWnd, {(forward.left + forward.right) / 2, (forward.top + forward.bottom) / 2});
    EXPECT_EQ(bar->ScrollX(), 25);
    drv::PumpUntilIdle();
    EXPECT_FALSE(IsEmpty(bar->BackArrow()));
}

TEST(ToolbarLayout, WrapBreaksAtTheStartOfTheCrossingElement) {
    tbtest::ToolbarWindow w;
    // Tall enough for every row, so that no scroll bar narrows the client.
    CQFToolbar* bar = w.Make(0, QFTBS_WRAP, 0, 0, 400, 130, false);
    ASSERT_NE(bar, nullptr);
    bar->LoadFromLists(0, QFTB_CUSTOMIZABLE | QFTB_FIXED_ORIENTATION,
                       {tbtest::Item(1, 0), tbtest::Item(2, 30), tbtest::Item(3, 60), tbtest::Item(4, 90)},
                       {}, {}, {{0xFFFFFFFF, 3900, 0, 0}}, 0, 0, 400, 0, 0, 400);
    bar->SetOrientation(2);
    bar->Arrange(true);
    // Four 24-pixel items from 1 with gaps of 2: the last spans 79 to 103; the content is 105.
    ASSERT_EQ(bar->Item(3).x, 79);
    ASSERT_EQ(bar->ContentWidth(), 105);
    bar->MoveWindow(0, 0, 105, 130);
    EXPECT_TRUE(bar->RowBreaks().empty());
    bar->MoveWindow(0, 0, 102, 130);
    ASSERT_EQ(bar->RowBreaks().size(), 1u);
    EXPECT_EQ(bar->RowBreaks()[0], 79);
    // The second row shows the last item: a point there maps back to it.
    RECT r;
    ASSERT_TRUE(bar->GetElementRect(3, kToolbarItem, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, bar->Item(3).y + bar->ContentHeight());
    EXPECT_EQ(bar->HitTestItem(5, bar->ContentHeight() + 5), 3);
    // Narrow enough for one item a row: a break before each further item, none at a row's start.
    bar->MoveWindow(0, 0, 30, 130);
    EXPECT_EQ(bar->RowBreaks(), (std::vector<int>{27, 53, 79}));
}

TEST(ToolbarLayout, ControlsThatDoNotFitShrinkThenHide) {
    tbtest::ToolbarWindow w;
    HWND fixed = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, w.parent.m_hWnd,
                                   reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    HWND resizable = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, w.parent.m_hWnd,
                                       reinterpret_cast<HMENU>(1002), nullptr, nullptr);
    CQFToolbar* bar = w.Make(0, 0, 0, 0, 400, 30, false);
    ASSERT_NE(bar, nullptr);
    QFToolbarControlRecord c1{1001, 0xFFFFFFFF, {30, 2, 110, 22}, 0, 0, 0};
    QFToolbarControlRecord c2{1002, 0xFFFFFFFF, {150, 2, 250, 22}, 40, 20, 2};
    // The background gives the bar its size, 400 x 30.
    bar->LoadFromLists(0, QFTB_FIXED_ORIENTATION, {tbtest::Item(1, 2)}, {c1, c2}, {},
                       {{0xFFFFFFFF, 3903, 0, 0}}, 0, 0, 400, 0, 0, 400);
    drv::PumpUntilIdle();
    auto width = [](HWND h) {
        RECT r;
        ::GetWindowRect(h, &r);
        return r.right - r.left;
    };
    EXPECT_TRUE(::IsWindowVisible(resizable));
    EXPECT_EQ(width(resizable), 100);
    // The visible extent ends before the forward arrow; the resizable control shrinks to it.
    bar->MoveWindow(0, 0, 230, 30);
    drv::PumpUntilIdle();
    const int extent = bar->VisibleExtent();
    ASSERT_LT(extent, 230);
    EXPECT_TRUE(::IsWindowVisible(resizable));
    EXPECT_EQ(150 + width(resizable), extent - 1);
    // Below its minimum width it is hidden; a control that cannot shrink is hidden at once.
    bar->MoveWindow(0, 0, 180, 30);
    EXPECT_FALSE(::IsWindowVisible(resizable));
    EXPECT_TRUE(::IsWindowVisible(fixed));
    bar->MoveWindow(0, 0, 100, 30);
    EXPECT_FALSE(::IsWindowVisible(fixed));
    bar->MoveWindow(0, 0, 400, 30);
    EXPECT_TRUE(::IsWindowVisible(fixed));
    EXPECT_TRUE(::IsWindowVisible(resizable));
    EXPECT_EQ(width(resizable), 100);
}

} // namespace

namespace {

TEST(ToolbarLayout, ScrollingByDragAndByTheScrollBar) {
    tbtest::ToolbarWindow w;
    // Dragging empty bar space scrolls a bar that shows its arrows, by the distance dragged.
    CQFToolbar* bar = w.Make(5001, 0, 0, 0, 200, 40);
    ASSERT_NE(bar, nullptr);
    drv::PumpUntilIdle();
    ASSERT_FALSE(IsEmpty(bar->ForwardArrow()));
    drv::Drag(bar->m_hWnd, {100, 36}, {60, 36}, 4);
    EXPECT_EQ(bar->ScrollX(), 40);
    drv::Drag(bar->m_hWnd, {60, 36}, {150, 36}, 4);
    EXPECT_EQ(bar->ScrollX(), 0); // never before the start

    // Rows taller than the window: a vertical scroll bar, moved by rows.
    CQFToolbar* rows = w.Make(5001, QFTBS_WRAP, 0, 50, 120, 40);
    ASSERT_NE(rows, nullptr);
    ASSERT_GE(rows->RowBreaks().size(), 2u);
    EXPECT_TRUE(rows->GetStyle() & WS_VSCROLL);
    ::SendMessageA(rows->m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(rows->ScrollY(), rows->ContentHeight());
    ::SendMessageA(rows->m_hWnd, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(rows->ScrollY(), 0);
    ::SendMessageA(rows->m_hWnd, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(rows->ScrollY(), 0);
    // Wide enough for one row: the scroll bar goes.
    rows->MoveWindow(0, 50, 600, 40);
    EXPECT_TRUE(rows->RowBreaks().empty());
    EXPECT_FALSE(rows->GetStyle() & WS_VSCROLL);
}

} // namespace
