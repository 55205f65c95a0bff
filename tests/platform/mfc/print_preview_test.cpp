// The print preview: the frame it takes over and gives back, the printing steps it runs, its
// pages on screen, its toolbar's commands and texts, and printing from it.
#include "platform/mfc/print_preview.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace pt = platform::testing;

namespace {

constexpr COLORREF kPageColours[] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 150, 0)};

// Prints `pages` pages (0: as many as the base decides); page n has a large block of its colour,
// further right on each page, and a line of text. Keeps the steps it was asked to run.
class PagesView : public CView {
public:
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        CView::OnPrepareDC(dc, info);
        if (info && pages > 0) info->m_bContinuePrinting = info->m_nCurPage <= static_cast<UINT>(pages);
    }
    std::vector<std::string> steps;
    int pages = 2;
    UINT maxPage = 0xFFFF;
    bool refuse = false;

protected:
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        steps.push_back(info->m_bPreview ? "prepare preview" : "prepare");
        if (refuse) return FALSE;
        info->SetMaxPage(maxPage);
        return CView::OnPreparePrinting(info);
    }
    void OnBeginPrinting(CDC* dc, CPrintInfo*) override {
        steps.push_back(dc->IsPrinting() ? "begin" : "begin?");
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        const UINT n = info->m_nCurPage;
        steps.push_back("page " + std::to_string(n));
        const CRect& page = info->m_rectDraw;
        const int left = page.left + 100 + static_cast<int>(n - 1) * 300;
        CRect block(left, page.top + 200, left + 500, page.top + 900);
        dc->FillSolidRect(&block, kPageColours[(n - 1) % 3]);
        const std::string text = "Page " + std::to_string(n) + " of the preview test";
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(page.left + 100, page.top + 100, text.c_str(), static_cast<int>(text.size()));
    }
    void OnEndPrinting(CDC*, CPrintInfo* info) override {
        steps.push_back(info && info->m_bPreview ? "end preview printing" : "end");
    }
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override {
        steps.push_back("end preview");
        CView::OnEndPrintPreview(dc, info, point, preview);
    }
};

// A bar of a fixed height along the top.
class TopBar : public CControlBar {
public:
    BOOL Create(CWnd* parent) { return CreateBar(WS_CHILD | WS_VISIBLE | CBRS_TOP, parent, AFX_IDW_TOOLBAR); }
    CSize CalcFixedLayout(BOOL, BOOL) override { return {32767, 30}; }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

const UINT kIndicators[] = {ID_SEPARATOR};

class PrintPreview : public ::testing::Test {
protected:
    PrintPreview() {
        pt::ResetAll();
        EXPECT_TRUE(frame->Create(nullptr, "Preview", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480)));
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame,
                                 AFX_IDW_PANE_FIRST));
        EXPECT_TRUE(status.Create(frame));
        EXPECT_TRUE(status.SetIndicators(kIndicators, 1));
        EXPECT_TRUE(bar.Create(frame));
        frame->RecalcLayout();
        frameWindow = frame->m_hWnd;
        pt::PumpUntilIdle();
    }
    ~PrintPreview() override {
        platform::mfc::SetPrintOutput(nullptr);
        if (IsWindow(frameWindow)) ::DestroyWindow(frameWindow); // the frame deletes itself
        pt::ResetAll();
    }
    CPreviewView* Preview() const {
        return dynamic_cast<CPreviewView*>(
            CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST))));
    }
    // Clicks a toolbar button as the user does.
    void Press(CPreviewView* preview, UINT id) {
        CButton* button = preview->GetToolBar()->GetButton(id);
        ASSERT_NE(button, nullptr);
        button->SendMessage(BM_CLICK);
        pt::PumpUntilIdle();
    }
    static bool Enabled(CPreviewView* preview, UINT id) {
        return ::IsWindowEnabled(preview->GetToolBar()->GetButton(id)->m_hWnd) != FALSE;
    }
    static std::string Text(CWnd* window) {
        CString text;
        window->GetWindowText(text);
        return text.GetString();
    }
    static COLORREF Middle(const pt::Image& shot, const CRect& rect, double fx, double fy) {
        return shot.ColorAt(rect.left + static_cast<int>(rect.Width() * fx),
                            rect.top + static_cast<int>(rect.Height() * fy));
    }

    CFrameWnd* frame = new CFrameWnd;
    PagesView* view = new PagesView;
    HWND frameWindow = nullptr;
    CStatusBar status;
    TopBar bar;
};

TEST_F(PrintPreview, TakesOverTheFrameShowsThePagesAndGivesTheFrameBack) {
    view->OnFilePrintPreview();
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPrintView(), view);
    // Pages are drawn when they are needed (page 2 to know whether Next can go on), each once.
    pt::PumpUntilIdle();
    ASSERT_EQ(view->steps.size(), 4U);
    EXPECT_EQ(std::vector<std::string>(view->steps.begin(), view->steps.begin() + 2),
              (std::vector<std::string>{"prepare preview", "begin"}));
    std::sort(view->steps.begin() + 2, view->steps.end());
    EXPECT_EQ(view->steps[2] + ", " + view->steps[3], "page 1, page 2");
    // The view and the frame's bars make room; the status bar stays and says what is seen.
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_TRUE(status.IsWindowVisible());
    EXPECT_EQ(Text(&status), "Page 1");
    CPreviewToolBar* toolbar = preview->GetToolBar();
    ASSERT_TRUE(toolbar->IsWindowVisible());
    CRect toolbarRect, previewRect;
    toolbar->GetWindowRect(&toolbarRect);
    preview->GetWindowRect(&previewRect);
    EXPECT_EQ(toolbarRect.top, 0);
    EXPECT_EQ(previewRect.top, toolbarRect.bottom);
    pt::PumpUntilIdle();

    // One page: white with its shadow on the grey, the page's block scaled into it.
    pt::Image shot = pt::Snapshot(preview->m_hWnd);
    pt::SaveSnapshot(preview->m_hWnd, "mfc_print_preview_one_page");
    const CRect first = preview->GetPageRect(0);
    EXPECT_GT(first.Height(), 300);
    EXPECT_EQ(shot.ColorAt(2, 2), ::GetSysColor(COLOR_APPWORKSPACE));
    EXPECT_EQ(Middle(shot, first, 0.9, 0.9), RGB(255, 255, 255));
    EXPECT_EQ(shot.ColorAt(first.right + 1, first.top + first.Height() / 2), RGB(0, 0, 0)); // shadow
    // The block of page 1: (100..600, 200..900) of 1240 x 1754.
    EXPECT_EQ(Middle(shot, first, 0.28, 0.31), kPageColours[0]);
    EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_PREV));
    EXPECT_TRUE(Enabled(preview, AFX_ID_PREVIEW_NEXT));

    // Two pages side by side, both already drawn: nothing more to show.
    Press(preview, AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(preview->GetPageCount(), 2U);
    EXPECT_EQ(Text(toolbar->GetButton(AFX_ID_PREVIEW_NUMPAGE)), "&One Page");
    EXPECT_EQ(Text(&status), "Pages 1-2");
    EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_NEXT));
    shot = pt::Snapshot(preview->m_hWnd);
    pt::SaveSnapshot(preview->m_hWnd, "mfc_print_preview_two_pages");
    const CRect left = preview->GetPageRect(0), right = preview->GetPageRect(1);
    EXPECT_LT(left.right, right.left);
    EXPECT_EQ(Middle(shot, left, 0.28, 0.31), kPageColours[0]);
    // Page 2's block is 300 dots further right: (400..900, 200..900).
    EXPECT_EQ(Middle(shot, right, 0.52, 0.31), kPageColours[1]);
    EXPECT_EQ(Middle(shot, right, 0.1, 0.31), RGB(255, 255, 255));

    // Back to one page, then on to the second.
    Press(preview, AFX_ID_PREVIEW_NUMPAGE);
    Press(preview, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 2U);
    EXPECT_EQ(Text(&status), "Page 2");
    EXPECT_TRUE(Enabled(preview, AFX_ID_PREVIEW_PREV));
    EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_NEXT));
    shot = pt::Snapshot(preview->m_hWnd);
    EXPECT_EQ(Middle(shot, preview->GetPageRect(0), 0.52, 0.31), kPageColours[1]);
    Press(preview, AFX_ID_PREVIEW_PREV);
    EXPECT_EQ(preview->GetCurrentPage(), 1U);

    // Zooming: larger pages that scroll, one at a time; out again to the fitted pages.
    const int fitted = preview->GetPageRect(0).Width();
    EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_ZOOMOUT));
    Press(preview, AFX_ID_PREVIEW_ZOOMIN);
    const int middle = preview->GetPageRect(0).Width();
    Press(preview, AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_IN);
    EXPECT_LT(fitted, middle);
    EXPECT_LT(middle, preview->GetPageRect(0).Width());
    EXPECT_EQ(preview->GetPageRect(0).Width(), 794); // the page's size on the screen: 1240 * 96 / 150
    EXPECT_TRUE(::GetWindowLongA(preview->m_hWnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_ZOOMIN));
    EXPECT_FALSE(Enabled(preview, AFX_ID_PREVIEW_NUMPAGE));
    ::SendMessageA(preview->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_GT(preview->GetScrollPosition().y, 0);
    Press(preview, AFX_ID_PREVIEW_ZOOMOUT);
    Press(preview, AFX_ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(preview->GetPageRect(0).Width(), fitted);
    EXPECT_FALSE(::GetWindowLongA(preview->m_hWnd, GWL_STYLE) & WS_VSCROLL);

    // Escape closes: the printing ends, and the frame is as it was.
    view->steps.clear();
    const HWND previewWindow = preview->m_hWnd;
    ::SendMessageA(previewWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(view->steps, (std::vector<std::string>{"end preview", "end preview printing"}));
    pt::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(previewWindow));
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)), view->m_hWnd);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, static_cast<int>(AFX_IDW_PREVIEW_BAR)), nullptr);
    CRect barRect, viewRect;
    bar.GetWindowRect(&barRect);
    view->GetWindowRect(&viewRect);
    EXPECT_EQ(viewRect.top, barRect.bottom);
}

TEST_F(PrintPreview, PrintPrintsThroughThePrintCommandAndClosesTheClosedPreviewIsGone) {
    const std::string output = (std::filesystem::temp_directory_path() / "wq5_print_preview").string();
    platform::mfc::SetPrintOutput(output.c_str());
    view->OnFilePrintPreview();
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    view->steps.clear();
    Press(preview, AFX_ID_PREVIEW_PRINT);
    EXPECT_EQ(view->steps, (std::vector<std::string>{"end preview", "end preview printing", "prepare",
                                                     "begin", "page 1", "page 2", "end"}));
    EXPECT_TRUE(view->IsWindowVisible());
    pt::Image page;
    ASSERT_TRUE(pt::ReadPng(output + ".2.png", &page));
    EXPECT_EQ(page.ColorAt(650, 500), kPageColours[1]);
    for (int n = 1; n <= 2; ++n)
        std::filesystem::remove(output + "." + std::to_string(n) + ".png");
    // The preview can be opened again, and the Close button closes as Escape does.
    view->OnFilePrintPreview();
    preview = Preview();
    ASSERT_NE(preview, nullptr);
    Press(preview, AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)), view->m_hWnd);
}

TEST_F(PrintPreview, PagesAreWhatTheViewPrints) {
    struct Case {
        const char* name;
        int pages;    // what the view's OnPrepareDC allows (0: the base's single page)
        UINT maxPage; // the page count the view declares
        bool second;  // whether there is a page 2 to show
    };
    const Case cases[] = {
        {"unknown count, base", 0, 0xFFFF, false},
        {"unknown count, three", 3, 0xFFFF, true},
        {"declared single page", 5, 1, false},
        {"declared two pages", 5, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->pages = c.pages;
        view->maxPage = c.maxPage;
        view->OnFilePrintPreview();
        CPreviewView* preview = Preview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(Enabled(preview, AFX_ID_PREVIEW_NUMPAGE), c.second);
        EXPECT_EQ(Enabled(preview, AFX_ID_PREVIEW_NEXT), c.second);
        // A disabled command is not carried out.
        Press(preview, AFX_ID_PREVIEW_NEXT);
        EXPECT_EQ(preview->GetCurrentPage(), c.second ? 2U : 1U);
        ::SendMessageA(preview->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        pt::PumpUntilIdle();
    }
}

TEST_F(PrintPreview, ARefusedPreparationLeavesTheFrameAlone) {
    view->refuse = true;
    view->OnFilePrintPreview();
    EXPECT_EQ(view->steps, std::vector<std::string>{"prepare preview"});
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)), view->m_hWnd);
    EXPECT_TRUE(bar.IsWindowVisible());
}

TEST_F(PrintPreview, TheToolbarTextsAreTheProgramsElseTheBuiltInOnes) {
    view->OnFilePrintPreview();
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    const std::pair<UINT, const char*> labels[] = {
        {AFX_ID_PREVIEW_PRINT, "&Print..."}, {AFX_ID_PREVIEW_NEXT, "&Next Page"},
        {AFX_ID_PREVIEW_PREV, "Pre&v Page"}, {AFX_ID_PREVIEW_NUMPAGE, "&Two Page"},
        {AFX_ID_PREVIEW_ZOOMIN, "Ma&gnify"}, {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out"},
        {AFX_ID_PREVIEW_CLOSE, "&Close"},
    };
    int previousRight = -1;
    for (const auto& [id, text] : labels) {
        CButton* button = preview->GetToolBar()->GetButton(id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Text(button), text);
        CRect rect;
        button->GetWindowRect(&rect);
        EXPECT_GT(rect.left, previousRight); // in a row, in this order
        previousRight = rect.right;
    }
    pt::SaveSnapshot(frame->m_hWnd, "mfc_print_preview_frame");
    ::SendMessageA(preview->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    pt::PumpUntilIdle();
}

TEST_F(PrintPreview, AFrameClosedDuringThePreviewTakesThePreviewWithIt) {
    view->OnFilePrintPreview();
    CPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    const HWND previewWindow = preview->m_hWnd, toolbar = preview->GetToolBar()->m_hWnd;
    frame->DestroyWindow();
    pt::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(previewWindow));
    EXPECT_FALSE(::IsWindow(toolbar));
}

} // namespace
