// The care calendar: the bars of month ranges, the row layout, the dialog as a picture and
// printing over several pages.
#include "converter/dbui/plant_care.h"
#include "framework/resources/resource_ids.h"
#include "platform/dao/dao.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/view_print.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/plant_db.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;
using wq5test::Plant;

namespace {

// A plant with the four ranges: flowering (A), sowing (B), harvest (C), planting (D).
wq5test::PlantRow CarePlant(int number, const std::string& name, int a0, int a1, int b0 = 0, int b1 = 0,
                            int c0 = 0, int c1 = 0, int d0 = 0, int d1 = 0) {
    // Each range takes two neighbouring columns, first month then last, written as doubles. The
    // dialog test below reads 13 and 14 back as rangeAFrom and rangeATo, and 28 as rangeCTo, so
    // changing a column number here breaks those checks.
    return Plant(number, "Latin " + name, name)
        .Set(13, double(a0))
        .Set(14, double(a1))
        .Set(19, double(b0))
        .Set(20, double(b1))
        .Set(27, double(c0))
        .Set(28, double(c1))
        .Set(29, double(d0))
        .Set(30, double(d1));
}

// The arguments of one DrawBar call, kept in the order of the calls, so a test can compare both
// the geometry and the drawing order.
struct Bar {
    int kind;
    CPoint start, end;
    int markers;
};

// Keeps every bar drawn on the screen.
class RecordingView : public CPlantCareView {
public:
    using CPlantCareView::CPlantCareView;
    // Printing comes through the same override, so the IsPrinting check keeps printer coordinates
    // out of the list. The base class still draws, which the pixel checks need.
    void DrawBar(CDC* dc, int kind, CPoint start, CPoint end, int markers) override {
        if (!dc->IsPrinting()) bars.push_back({kind, start, end, markers});
        CPlantCareView::DrawBar(dc, kind, start, end, markers);
    }
    // Grows with each paint and is never emptied here; a test that counts bars must clear it
    // before the paint it wants to count.
    std::vector<Bar> bars;
};

// A printer page whose drawing area is only `height` pixels high.
class ShortPageView : public CPlantCareView {
public:
    ShortPageView(const std::vector<PlantCareRecord>* records, int height)
        : CPlantCareView(records), height_(height) {}
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        // The rectangle has to shrink before the base class runs, as the base call below receives
        // the same info and draws the page from it.
        info->m_rectDraw.bottom = info->m_rectDraw.top + height_;
        // Counts calls of OnPrint, which gives a page count that doesn't depend on the files
        // written.
        ++pages;
        CPlantCareView::OnPrint(dc, info);
    }
    int pages = 0;

private:
    int height_;
};

// Members go in reverse order of declaration: the dialog first, then the records and the database,
// and the temporary folder last, when nothing holds a file in it open any more.
class PlantCare : public dlgtest::RunningApp {
protected:
    PlantCare() {
        host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr, nullptr);
    }
    ~PlantCare() override {
        // The print output outlives a single test, so it is reset here even when the test never
        // set it.
        platform::mfc::SetPrintOutput(nullptr);
        // The window goes before its C++ object, and both go before the host, which is the
        // dialog's parent. A test that failed before Create has no window, hence the check of
        // m_hWnd.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        dialog.reset();
        host.DestroyWindow();
    }
    void WriteDatabase(const std::vector<wq5test::PlantRow>& rows) {
        wq5test::PlantDatabase content;
        content.rows = rows;
        const std::string path = (dir.path() / "plants.mdb").string();
        // An ASSERT leaves only this helper, not the test that called it; a failure here is
        // recorded but the test goes on with plants still null.
        ASSERT_TRUE(wq5test::WritePlantDatabase(path, content));
        plants = std::make_unique<CDaoDatabase>();
        plants->Open(path.c_str());
    }
    // A view over the records in the host, painted once.
    template <class View, class... Args> View* MakeView(Args&&... args) {
        // The view works on a pointer to the fixture's vector, so records must be filled before
        // this call, which already paints. No test deletes the view: DestroyWindow ends its life,
        // and the pointer mustn't be used after that.
        auto* view = new View(&records, std::forward<Args>(args)...);
        // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), &host, 1));
        view->UpdateWindow();
        pt::PumpUntilIdle();
        return view;
    }
    void OpenDialog(const std::vector<uint32_t>& numbers) {
        dialog = std::make_unique<CPlantCareDlg>(&host, plants.get(), numbers);
        ASSERT_TRUE(dialog->Create(IDD_PLANT_CARE, &host));
        dialog->ShowWindow(SW_SHOW);
        pt::PumpUntilIdle();
    }
    // The printed pages "<name>.<n>.png" in the snapshot folder (or the test folder without one).
    std::string PrintTarget(const std::string& name) const {
        // An empty variable counts as unset, so the pages then land in the temporary folder and
        // vanish with it.
        const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR");
        const std::filesystem::path folder =
            snapshots && *snapshots ? std::filesystem::path(snapshots) : dir.path();
        std::filesystem::create_directories(folder);
        // The snapshot folder survives between runs, and PageCount only looks at which files
        // exist. Without this, pages of an earlier, longer run would be counted; removing a file
        // that isn't there does no harm.
        for (int page = 1; page < 100; ++page)
            std::filesystem::remove(folder / (name + "." + std::to_string(page) + ".png"));
        return (folder / name).string();
    }
    static int PageCount(const std::string& target) {
        int pages = 0;
        // Counts from page 1 and stops at the first gap: with pages 1, 2 and 4 in the folder the
        // result is 2.
        while (std::filesystem::exists(target + "." + std::to_string(pages + 1) + ".png"))
            ++pages;
        return pages;
    }

    wq5test::TempDir dir;
    CWnd host;
    std::unique_ptr<CDaoDatabase> plants;
    std::vector<PlantCareRecord> records;
    std::unique_ptr<CPlantCareDlg> dialog;
};

TEST_F(PlantCare, RangesBecomeBarsWithTheirMarkers) {
    PlantCareRecord over, open, none, start;
    over.name = "Winter heath";
    // The end lies before the start, so the range runs over the year end and has to be split into
    // two bars.
    over.rangeAFrom = 11, over.rangeATo = 2;
    open.name = "Aster";
    // Only the start is set; the bar then runs to December.
    open.rangeAFrom = 5;
    none.name = "Fern";
    start.name = "Crocus";
    // Only the end is set; the bar then begins in January. The plant before it has no range but
    // still takes up row 2, so this one is in row 3.
    start.rangeBTo = 4;
    records = {over, open, none, start};
    auto* view = MakeView<RecordingView>();
    // MakeView has already painted once. Clearing and painting again leaves the bars of exactly
    // one pass.
    view->bars.clear();
    view->Invalidate();
    view->UpdateWindow();
    const CPlantCareView::Metrics& m = view->ScreenMetrics();
    ASSERT_GT(m.monthWidth, 0);
    ASSERT_GT(m.rowHeight, 0);
    const int x0 = m.leftMargin + m.nameWidth;
    // The middle of a row, counted from 0. With a row height of 20, row 1 has its centre 10 + 20 =
    // 30 pixels below the point where the rows begin.
    const auto centre = [&](int row) {
        return m.rowHeight / 2 + row * m.rowHeight + m.topMargin + m.headerHeight + 1;
    };
    // The left edge of the month after that many whole months: x(0) is January, x(10) is November
    // and x(12) is the right end of December.
    const auto x = [&](int months) { return x0 + months * m.monthWidth; };
    // Two bars for the split range, one for each half-open range and none for the plant without
    // months.
    ASSERT_EQ(view->bars.size(), 4u);
    struct Expected {
        int kind, fromX, toX, y, markers;
    };
    // Range A is drawn as kind 2 and range B as kind 3. Markers add up: 1 is the start, 2 the end,
    // 3 both, so the split range has one marker on each half. Every bar stops 3 pixels short of
    // the next month.
    const Expected expected[] = {
        {2, x(10), x(12) - 3, centre(0), 1}, // November to December, with the start
        {2, x(0), x(2) - 3, centre(0), 2},   // January to February, with the end
        {2, x(4), x(12) - 3, centre(1), 3},  // May to December
        {3, x(0), x(4) - 3, centre(3), 3},   // January to April
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Bar& bar = view->bars[i];
        EXPECT_EQ(bar.kind, expected[i].kind);
        EXPECT_EQ(bar.start, CPoint(expected[i].fromX, expected[i].y));
        EXPECT_EQ(bar.end, CPoint(expected[i].toX, expected[i].y));
        EXPECT_EQ(bar.markers, expected[i].markers);
    }
    // The pixels: the start marker is solid green at November's left edge, the bar's inside
    // carries the green cross hatch over the background, and March stays free.
    const pt::Image shot = pt::Snapshot(view->m_hWnd);
    // Half the bar's height as the scans below assume it, rounded up: a header height of 19 gives
    // 10.
    const int half = (m.headerHeight + 1) / 2;
    EXPECT_EQ(shot.ColorAt(x(10) + 1, centre(0)), RGB(0, 255, 0));
    int green = 0, other = 0;
    // The scan stays a few pixels inside the January to February bar, so its borders don't count
    // as hatch.
    for (int px = x(0) + 2; px < x(2) - 4; ++px)
        for (int py = centre(0) - half + 2; py < centre(0) + half - 2; ++py)
            (shot.ColorAt(px, py) == RGB(0, 255, 0) ? green : other) += 1;
    EXPECT_GT(green, 0);
    EXPECT_GT(other, green); // hatched, not filled
    for (int py = centre(0) - half + 1; py < centre(0) + half - 1; ++py)
        EXPECT_NE(shot.ColorAt(x(2) + m.monthWidth / 2, py), RGB(0, 255, 0));
    view->DestroyWindow();
}

TEST_F(PlantCare, ALongNameWrapsAndDoublesItsRow) {
    PlantCareRecord plant;
    plant.name = "Rose";
    records = {plant, plant};
    auto* view = MakeView<RecordingView>();
    // Copied by value, because the metrics belong to the view that is destroyed two lines later.
    const int single = view->ScreenMetrics().rowHeight;
    ASSERT_GT(single, 0);
    view->DestroyWindow();
    plant.name = "Rosa centifolia Fantin-Latour";
    records = {plant};
    view = MakeView<RecordingView>();
    // Two lines of text make the row exactly twice as high as the one measured with the short
    // name.
    EXPECT_EQ(view->ScreenMetrics().rowHeight, 2 * single);
    // The name column may be five months wide plus 4 percent. The integer arithmetic goes from
    // left to right: a month width of 50 gives 5 * 50 * 26 / 25 = 260.
    EXPECT_LE(view->ScreenMetrics().nameWidth, 5 * view->ScreenMetrics().monthWidth * 26 / 25);
    view->DestroyWindow();
}

TEST_F(PlantCare, TheDialogReadsItsPlantsAndShowsTheCalendar) {
    // Plant 9 is in the database but not in the list given to the dialog, so five records instead
    // of six show that only the chosen numbers are read.
    WriteDatabase({CarePlant(1, "Winterheide", 11, 2, 3, 4, 8, 10, 4, 5),
                   CarePlant(2, "Aster", 5, 0, 4, 5, 0, 0, 3, 4), CarePlant(3, "Farn", 0, 0),
                   CarePlant(4, "Krokus", 2, 3, 0, 4, 6, 7, 9, 10),
                   CarePlant(5, "Tomate", 6, 8, 3, 4, 7, 10, 5, 5), CarePlant(9, "Nicht gewählt", 1, 12)});
    OpenDialog({1, 2, 3, 4, 5});
    ASSERT_EQ(dialog->Records().size(), 5u);
    const PlantCareRecord& heath = dialog->Records()[0];
    EXPECT_EQ(heath.name, "Winterheide");
    EXPECT_EQ(heath.rangeAFrom, 11);
    EXPECT_EQ(heath.rangeATo, 2);
    EXPECT_EQ(heath.rangeCTo, 10);
    pt::SaveSnapshot(dialog->m_hWnd, "plant_care_dialog");
    // The view fills the left part, the buttons and legend stay at the right.
    CRect view, ok;
    // Both rectangles are in screen coordinates, so their edges can be compared directly.
    dialog->View()->GetWindowRect(&view);
    ::GetWindowRect(::GetDlgItem(dialog->m_hWnd, IDOK), &ok);
    EXPECT_LT(view.right, ok.left);
    // Nothing to read gives no rows.
    std::vector<PlantCareRecord> none;
    // A number without a row and an empty list both return false and leave the output empty.
    EXPECT_FALSE(ReadPlantCareRecords(plants.get(), {77}, none));
    EXPECT_FALSE(ReadPlantCareRecords(plants.get(), {}, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(PlantCare, PrintingRunsOverPagesAndLeavesTheScreenAlone) {
    std::vector<wq5test::PlantRow> rows;
    std::vector<uint32_t> numbers;
    for (int i = 1; i <= 150; ++i) {
        // The remainders keep range A within 1 to 12, while the others also yield 0 for some
        // plants. For i = 12, range A is 1 to 4, and B is 2 to 5.
        rows.push_back(CarePlant(i, "Pflanze " + std::to_string(i), i % 12 + 1, (i + 3) % 12 + 1, i % 5,
                                 i % 7, (i + 6) % 12, (i + 8) % 12, i % 3, i % 4));
        numbers.push_back(static_cast<uint32_t>(i));
    }
    WriteDatabase(rows);
    OpenDialog(numbers);
    CPlantCareView* view = dialog->View();
    const CPlantCareView::Metrics& screen = view->ScreenMetrics();
    // Copied, because screen is a reference and would follow a change made by printing.
    const int totalHeight = screen.totalHeight, rowHeight = screen.rowHeight;
    const CSize total = view->GetTotalSize();
    ASSERT_GT(totalHeight, 0);

    // Cancelled: nothing is printed.
    const std::string cancelled = PrintTarget("plant_care_cancelled");
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_CARE_PRINT, BN_CLICKED), 0);
    EXPECT_EQ(PageCount(cancelled), 0);

    const std::string target = PrintTarget("plant_care_print");
    // Has to be set before the command is sent: SendMessage returns only after the handler has
    // run.
    platform::mfc::SetPrintOutput(target.c_str());
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_CARE_PRINT, BN_CLICKED), 0);
    pt::PumpUntilIdle();
    const int pages = PageCount(target);
    EXPECT_GE(pages, 2);
    EXPECT_LE(pages, 4);
    // The printer's set is back for the next job; the screen's never changed.
    EXPECT_EQ(view->PrinterMetrics().firstRow, 0);
    // endRow is one past the last row, so 0 and 150 cover the whole list again and not just the
    // rows of the last page.
    EXPECT_EQ(view->PrinterMetrics().endRow, 150);
    // The font made for the printer doesn't outlive the job.
    EXPECT_EQ(view->PrinterMetrics().font.m_hObject, nullptr);
    EXPECT_EQ(screen.firstRow, 0);
    EXPECT_EQ(screen.endRow, 150);
    EXPECT_EQ(screen.totalHeight, totalHeight);
    EXPECT_EQ(screen.rowHeight, rowHeight);
    EXPECT_EQ(view->GetTotalSize(), total);
    // Every page is a white A4 page with black grid lines and some of each kind's colour.
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        pt::Image image;
        ASSERT_TRUE(pt::ReadPng(target + "." + std::to_string(page) + ".png", &image));
        EXPECT_EQ(image.ColorAt(5, 5), RGB(255, 255, 255));
        int black = 0, red = 0, blue = 0;
        // The lambda returns every pixel of the page as one vector, which the loop keeps alive
        // until it ends.
        for (COLORREF c : [&] {
                 std::vector<COLORREF> all;
                 for (int y = 0; y < image.height; y += 1)
                     for (int x = 0; x < image.width; x += 1)
                         all.push_back(image.ColorAt(x, y));
                 return all;
             }()) {
            // The comparison yields 0 or 1, so each line counts the pixels of exactly one colour.
            black += c == RGB(0, 0, 0);
            red += c == RGB(255, 0, 0);
            blue += c == RGB(0, 0, 255);
        }
        EXPECT_GT(black, 1000);
        EXPECT_GT(red, 0);
        EXPECT_GT(blue, 0);
    }
}

TEST_F(PlantCare, APageTooShortForARowAndTheLegendStillPrintsOneRowPerPage) {
    PlantCareRecord plant;
    plant.name = "Rose";
    plant.rangeAFrom = 6, plant.rangeATo = 8;
    records = {plant, plant, plant};
    auto* view = MakeView<ShortPageView>(120);
    const std::string target = PrintTarget("plant_care_short");
    platform::mfc::SetPrintOutput(target.c_str());
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    // The override's counter and the files written must agree: three rows, three pages.
    EXPECT_EQ(view->pages, 3);
    EXPECT_EQ(PageCount(target), 3);
    // A list that fits prints one page.
    records = {plant};
    view->DestroyWindow();
    // With a page this high the single row and the legend fit easily. Only the counter is checked,
    // because the target is unchanged and pages 2 and 3 of the first job are still in the folder.
    view = MakeView<ShortPageView>(100000);
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(view->pages, 1);
    view->DestroyWindow();
}

} // namespace
