// Scroll views (bars, positions, the moved screen origin) and the print command of views.
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/scrollview.h"
#include "platform/mfc/view_print.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/user32/standard_controls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pt = platform::testing;

namespace {

// Draws a black square at (100, 300) of its content; keeps what the print command asked it.
class SquareView : public CScrollView {
public:
    void OnDraw(CDC* dc) override {
        CRect square(100, 300, 110, 310);
        dc->FillSolidRect(&square, RGB(0, 0, 0));
    }
    // The base runs first because the page count below then replaces whatever it put in
    // m_bContinuePrinting. With pagesWanted at 3, pages 1 to 3 keep the flag set and page 4 clears
    // it, which ends the run before OnPrint. The test on info matters because screen painting
    // passes none.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        CScrollView::OnPrepareDC(dc, info);
        if (info && pagesWanted > 0)
            info->m_bContinuePrinting = info->m_nCurPage <= static_cast<UINT>(pagesWanted);
    }
    std::vector<std::string> steps;
    // Zero leaves the decision to the base class, which is expected to stop after page 1.
    int pagesWanted = 0;

protected:
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        steps.push_back("prepare");
        return CScrollView::OnPreparePrinting(info);
    }
    // The "begin?" spelling makes the step comparison fail if the context handed over is not a
    // printing one.
    void OnBeginPrinting(CDC* dc, CPrintInfo*) override {
        steps.push_back(dc->IsPrinting() ? "begin" : "begin?");
    }
    // The step is noted before the base draws, with the page number and the drawing width, so one
    // string checks both.
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        steps.push_back("page " + std::to_string(info->m_nCurPage) + " " +
                        std::to_string(info->m_rectDraw.Width()));
        CScrollView::OnPrint(dc, info);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { steps.push_back("end"); }
};

class ScrollViews : public ::testing::Test {
protected:
    // The seams are reset before any window exists. The view comes from new and has no delete in
    // this fixture, since its window goes with the host.
    ScrollViews() {
        pt::ResetAll();
        host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
        view = new SquareView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), &host, 1);
    }
    // The print output is cleared so that it cannot reach the next test, and the host goes before
    // the last reset.
    ~ScrollViews() override {
        platform::mfc::SetPrintOutput(nullptr);
        host.DestroyWindow();
        pt::ResetAll();
    }
    CWnd host;
    SquareView* view = nullptr;
};

TEST_F(ScrollViews, BarsShowForContentLargerThanTheWindowAndScrollingMovesTheDrawing) {
    view->SetScrollSizes(MM_TEXT, CSize(150, 100));
    EXPECT_FALSE(::GetWindowLongA(view->m_hWnd, GWL_STYLE) & WS_VSCROLL);
    // 600 is taller than the 150 high view, so the vertical bar appears; 150 still fits beside it,
    // so the horizontal one does not. The last two sizes are the page and line steps.
    view->SetScrollSizes(MM_TEXT, CSize(150, 600), CSize(150, 100), CSize(10, 20));
    EXPECT_TRUE(::GetWindowLongA(view->m_hWnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(::GetWindowLongA(view->m_hWnd, GWL_STYLE) & WS_HSCROLL);
    ::SendMessageA(view->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 20));
    ::SendMessageA(view->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    // One line of 20 plus one page of 100.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 120));
    // Pending paints finish here, so the snapshot further down shows the later scroll.
    pt::PumpUntilIdle();
    view->ScrollToPosition(CPoint(0, 250));
    view->UpdateWindow();
    pt::PumpUntilIdle();
    const pt::Image shot = pt::Snapshot(view->m_hWnd);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 250));
    // The square covers content rows 300 to 309, which land on window rows 50 to 59.
    EXPECT_EQ(shot.ColorAt(105, 55), RGB(0, 0, 0)); // content y 305 at 305 - 250
    EXPECT_NE(shot.ColorAt(105, 5), RGB(0, 0, 0));
    // The bottom is as far as it goes.
    ::SendMessageA(view->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    CRect client;
    view->GetClientRect(&client);
    // The client height is read after the bars are in place; a height of 150 would give 450.
    EXPECT_EQ(view->GetScrollPosition().y, 600 - client.Height());
}

TEST_F(ScrollViews, ThePrintCommandRunsItsStepsPageByPage) {
    // Without an output the preparation is cancelled and nothing else runs.
    view->OnFilePrint();
    EXPECT_EQ(view->steps, std::vector<std::string>{"prepare"});
    // This is only a prefix: page n is written to it with ".n.png" added.
    const std::string output = (std::filesystem::temp_directory_path() / "wq5_scrollview_print").string();
    platform::mfc::SetPrintOutput(output.c_str());
    // A view without a page count prints its first page only.
    view->steps.clear();
    view->OnFilePrint();
    const std::string width = std::to_string(1240); // A4 at 150 dots per inch
    EXPECT_EQ(view->steps, (std::vector<std::string>{"prepare", "begin", "page 1 " + width, "end"}));
    pt::Image page;
    ASSERT_TRUE(pt::ReadPng(output + ".1.png", &page));
    EXPECT_EQ(page.ColorAt(105, 305), RGB(0, 0, 0)); // printing ignores the scroll position
    // One that continues prints until it stops.
    view->steps.clear();
    view->pagesWanted = 3;
    view->OnFilePrint();
    EXPECT_EQ(view->steps, (std::vector<std::string>{"prepare", "begin", "page 1 " + width, "page 2 " + width,
                                                     "page 3 " + width, "end"}));
    // The single page of the earlier run shares its name with page 1 here, so three removals cover
    // both runs.
    for (int n = 1; n <= 3; ++n)
        std::filesystem::remove(output + "." + std::to_string(n) + ".png");
}

} // namespace
