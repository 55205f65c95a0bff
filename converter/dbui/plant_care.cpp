// The care calendar: reading the plants' month ranges, the calendar view's layout, drawing,
// background and printing, and the dialog around it.
#include "converter/dbui/plant_care.h"

#include "converter/dbui/plant_table.h"
#include "framework/app/qf_winapp.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/record_set.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/view_print.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/crt.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns month ranges from the plant table into a calendar that the same drawing code puts on
// screen and on paper. The dialog reads the records in its constructor and later hands the view a
// pointer to them, so they must be complete before the view exists and must outlive it. The view
// keeps one set of measures per device; a set without a font has not been laid out, and the next
// draw or print measures it. While printing, each page moves the row window in the printer's set,
// which also decides when the job ends.
constexpr WPARAM kSmallIcon = 0, kBigIcon = 1;

// The index into kKinds is the kind number used throughout: RangeOf, the brush arrays and the
// legend controls counted from IDC_PLANT_CARE_LEGEND follow the same order, so a reordering has to
// touch all of them.
struct Kind {
    COLORREF colour;
    int hatch;
};
// In drawing order: harvest, planting, flowering, sowing outdoors.
constexpr Kind kKinds[4] = {{RGB(255, 0, 0), HS_BDIAGONAL},
                            {RGB(0, 0, 255), HS_FDIAGONAL},
                            {RGB(0, 255, 0), HS_DIAGCROSS},
                            {RGB(255, 255, 0), HS_CROSS}};

// A stored month; anything outside 1 to 12 (or no number) is none.
int32_t MonthOf(CQDBRecordSet& rows, int position) {
    const double value = rows.GetFieldDouble(position, false);
    // The finite test comes first because converting NaN or infinity to an integer is undefined.
    // The upper limit is 13, not 12, since the fraction is cut off afterwards: 12.5 still reads as
    // December.
    if (!std::isfinite(value) || value < 1 || value >= 13) return 0;
    return static_cast<int32_t>(value);
}

void RangeOf(const PlantCareRecord& record, int kind, int* from, int* to) {
    switch (kind) {
    case 0:
        *from = record.rangeCFrom, *to = record.rangeCTo;
        break;
    case 1:
        *from = record.rangeDFrom, *to = record.rangeDTo;
        break;
    case 2:
        *from = record.rangeAFrom, *to = record.rangeATo;
        break;
    default:
        *from = record.rangeBFrom, *to = record.rangeBTo;
        break;
    }
}

} // namespace

// Builds one query for all plants; numbers 3 and 17 give "NR IN (3, 17);". An empty list returns
// early because "IN ()" is not valid SQL. A number given twice still yields its row once, and the
// rows need not come in the order of the list.
bool ReadPlantCareRecords(CDaoDatabase* plantDatabase, const std::vector<uint32_t>& plantNumbers,
                          std::vector<PlantCareRecord>& records) {
    if (!plantDatabase || plantNumbers.empty()) return false;
    CString sql = "SELECT * FROM Tabelle1 WHERE NR IN (";
    for (size_t i = 0; i < plantNumbers.size(); ++i) {
        CString number;
        number.Format(i == 0 ? "%u" : ", %u", plantNumbers[i]);
        sql += number;
    }
    sql += ");";
    CQDBRecordSet rows(plantDatabase, sql, true);
    if (!rows.HasCurrentRecord()) return false;
    while (!rows.IsEOFOrClosed()) {
        PlantCareRecord record;
        // Fields are fetched by position from a SELECT *, so the plantcol constants depend on the
        // column order of the table.
        rows.GetFieldString(plantcol::kGermanName, record.name);
        record.rangeAFrom = MonthOf(rows, plantcol::kRangeAFrom);
        record.rangeATo = MonthOf(rows, plantcol::kRangeATo);
        record.rangeBFrom = MonthOf(rows, plantcol::kRangeBFrom);
        record.rangeBTo = MonthOf(rows, plantcol::kRangeBTo);
        record.rangeCFrom = MonthOf(rows, plantcol::kRangeCFrom);
        record.rangeCTo = MonthOf(rows, plantcol::kRangeCTo);
        record.rangeDFrom = MonthOf(rows, plantcol::kRangeDFrom);
        record.rangeDTo = MonthOf(rows, plantcol::kRangeDTo);
        records.push_back(record);
        rows.MoveNext();
    }
    return true;
}

// --- CPlantCareView

BEGIN_MESSAGE_MAP(CPlantCareView, CScrollView)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

CPlantCareView::CPlantCareView(const std::vector<PlantCareRecord>* records) : records_(records) {
    for (int k = 0; k < 4; ++k) {
        hatched_[k].CreateHatchBrush(kKinds[k].hatch, kKinds[k].colour);
        solid_[k].CreateSolidBrush(kKinds[k].colour);
    }
    for (uint32_t m = 1; m <= 12; ++m)
        GetShortMonthName(m, months_[m - 1]);
    // The end row is exclusive and taken from the record count now, so records added to the vector
    // later would not be shown.
    screen_.endRow = printer_.endRow = RecordCount();
}

CPlantCareView::~CPlantCareView() {
    delete background_;
    delete printDocument_;
}

// The view deletes itself once its window is gone. It must therefore be created with new, and
// nobody may use the pointer after DestroyWindow.
void CPlantCareView::PostNcDestroy() {
    delete this;
}

// Measures everything for the device of the context and stores it in that device's set. The row
// window (firstRow, endRow) is read here but left unchanged.
void CPlantCareView::Layout(CDC* dc) {
    Metrics& set = MetricsOf(dc);
    // A font object must be empty before a new font is created in it. The size is given in tenths
    // of a point, so 100 is 10 points.
    set.font.DeleteObject();
    set.font.CreatePointFont(100, LoadPlantString(IDS_PLANT_CARE_FACE), dc);
    if (dc->IsPrinting()) {
        // 2.5 cm and 2 cm.
        set.leftMargin = ::MulDiv(2500, dc->GetDeviceCaps(LOGPIXELSX), 2540);
        set.topMargin = ::MulDiv(2000, dc->GetDeviceCaps(LOGPIXELSY), 2540);
    } else {
        set.leftMargin = 15;
        set.topMargin = 10;
    }
    CFont* old = dc->SelectObject(&set.font);
    set.monthWidth = set.headerHeight = 0;
    for (const CString& month : months_) {
        const CSize size = dc->GetTextExtent(month);
        set.monthWidth = std::max<int32_t>(set.monthWidth, size.cx);
        set.headerHeight = std::max<int32_t>(set.headerHeight, size.cy);
    }
    // A quarter more than the widest month name: 24 pixels become 30.
    set.monthWidth = set.monthWidth * 125 / 100;
    set.rowHeight = set.nameWidth = 0;
    for (const PlantCareRecord& record : *records_) {
        const CSize size = dc->GetTextExtent(record.name);
        set.rowHeight = std::max<int32_t>(set.rowHeight, size.cy);
        set.nameWidth = std::max<int32_t>(set.nameWidth, size.cx);
    }
    if (set.nameWidth > 5 * set.monthWidth) {
        // Long names wrap onto two lines within five month columns.
        set.rowHeight *= 2;
        // The doubled height serves merely as the starting box for DrawText; the measured boxes
        // then set name width and row height anew.
        const int32_t height = set.rowHeight;
        set.nameWidth = set.rowHeight = 0;
        for (const PlantCareRecord& record : *records_) {
            CRect box(0, 0, 5 * set.monthWidth, height);
            dc->DrawText(record.name, &box, DT_CALCRECT | DT_WORDBREAK | DT_END_ELLIPSIS);
            set.nameWidth = std::max<int32_t>(set.nameWidth, box.right);
            set.rowHeight = std::max<int32_t>(set.rowHeight, box.bottom);
        }
    }
    set.nameWidth += set.nameWidth / 25;
    set.totalHeight = (set.endRow - set.firstRow) * set.rowHeight + set.headerHeight + 2;
    dc->SelectObject(old);
    // Now that the measures are known, the scroll ranges are set from them through OnSize. A print
    // layout skips this, as it must not alter the scrolling on screen.
    if (!dc->IsPrinting() && m_hWnd) {
        CRect client;
        GetClientRect(&client);
        OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
}

void CPlantCareView::OnSize(UINT type, int cx, int cy) {
    // Before the first layout the scroll size equals the client area, so no scroll bars appear.
    if (!screen_.font.m_hObject) {
        SetScrollSizes(MM_TEXT, CSize(cx, cy));
    } else {
        const Metrics& s = screen_;
        const CSize total(s.leftMargin + s.leftMargin / 2 + 12 * s.monthWidth + s.nameWidth,
                          s.totalHeight + 2 * s.topMargin);
        SetScrollSizes(MM_TEXT, total, total, CSize(s.monthWidth, s.totalHeight));
    }
    CScrollView::OnSize(type, cx, cy);
    Invalidate();
}

// Draws header, grid and the rows from firstRow up to endRow for either device. The first draw of
// a device does its layout; in a print job OnPrint has already done it.
void CPlantCareView::OnDraw(CDC* dc) {
    Metrics& set = MetricsOf(dc);
    if (!set.font.m_hObject) Layout(dc);
    CFont* oldFont = dc->SelectObject(&set.font);
    const int x0 = set.leftMargin + set.nameWidth, right = x0 + 12 * set.monthWidth - 2;
    const int top = set.topMargin;
    const int gridHeight = set.headerHeight + (set.endRow - set.firstRow) * set.rowHeight + 2;
    dc->MoveTo(x0 - 2, top - 2);
    dc->LineTo(right, top - 2);
    // The month header.
    const COLORREF oldBack = dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    const UINT oldAlign = dc->SetTextAlign(TA_CENTER);
    for (int m = 1; m <= 12; ++m) {
        const int x = x0 + (m - 1) * set.monthWidth;
        const CRect cell(x - 1, top - 1, x + set.monthWidth - 1, top + set.headerHeight);
        const CString& name = months_[m - 1];
        // With TA_CENTER the x given is the middle of the text. For a column at x 100 and 30 wide
        // the lines stand at 98 and 128, and the formula gives 113.
        dc->ExtTextOut((set.monthWidth + 2 * x - 3) / 2, top, ETO_OPAQUE, &cell, name.GetString(),
                       static_cast<UINT>(name.GetLength()));
        dc->MoveTo(x - 2, top - 2);
        dc->LineTo(x - 2, top + gridHeight - 1);
    }
    dc->MoveTo(right, top - 2);
    dc->LineTo(right, top + gridHeight - 1);
    // The rows; bars of several kinds show through each other.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_LEFT);
    for (int32_t r = set.firstRow; r < set.endRow && r < RecordCount(); ++r) {
        if (r < 0) continue;
        const int y = (r - set.firstRow) * set.rowHeight + top + set.headerHeight;
        dc->MoveTo(x0 - 2, y);
        dc->LineTo(right, y);
        const PlantCareRecord& record = (*records_)[static_cast<size_t>(r)];
        // The box is shifted 5 pixels to the left, which keeps a gap between the name and the
        // first grid line.
        CRect nameBox(set.leftMargin - 5, y + 1, set.leftMargin + set.nameWidth - 5, y + set.rowHeight + 1);
        dc->DrawText(record.name, &nameBox, DT_WORDBREAK | DT_END_ELLIPSIS);
        for (int kind = 0; kind < 4; ++kind) {
            int from = 0, to = 0;
            RangeOf(record, kind, &from, &to);
            DrawRange(dc, kind, r - set.firstRow, from, to, 3);
        }
    }
    dc->MoveTo(x0 - 2, top + gridHeight - 2);
    dc->LineTo(right, top + gridHeight - 2);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextAlign(oldAlign);
    dc->SelectObject(oldFont);
}

void CPlantCareView::DrawRange(CDC* dc, int kind, int row, int from, int to, int markers) {
    if (from <= 0 && to <= 0) return;
    // A range with one end missing runs to that end of the year: April with no end is drawn from
    // April to December.
    if (to <= 0) to = 12;
    if (from <= 0) from = 1;
    if (to < from) {
        // Over the year end: to December with the start, then from January with the end.
        DrawRange(dc, kind, row, from, 12, markers & 1);
        DrawRange(dc, kind, row, 1, to, markers & 2);
        return;
    }
    const Metrics& set = MetricsOf(dc);
    const int y = set.rowHeight / 2 + row * set.rowHeight + set.topMargin + set.headerHeight + 1;
    const int base = set.nameWidth + set.leftMargin;
    // The bar starts at the left edge of its first month and ends just before the grid line after
    // its last. With base 100 and columns 30 wide, March to May runs from 160 to 247, and the line
    // stands at 248.
    DrawBar(dc, kind, CPoint((from - 1) * set.monthWidth + base, y),
            CPoint(to * set.monthWidth + base - 3, y), markers);
}

// Also draws the legend samples for the dialog and the printout. The caller sets the background
// mode to transparent beforehand; otherwise the gaps of the hatching would be filled and hide the
// bars underneath.
void CPlantCareView::DrawBar(CDC* dc, int kind, CPoint start, CPoint end, int markers) {
    if (kind < 0 || kind > 3) return;
    const Metrics& set = MetricsOf(dc);
    // Half the header height, rounded up: 15 gives 8. Before the first layout the header height is
    // 0 and a fixed 8 stands in, which the dialog needs if it paints its samples earlier.
    const int half = set.headerHeight == 0 ? 8 : (set.headerHeight + 1) / 2;
    const int top = start.y - half, bottom = end.y + half;
    CBrush* old = dc->SelectObject(&hatched_[kind]);
    dc->Rectangle(start.x, top, end.x, bottom);
    dc->SelectObject(&solid_[kind]);
    // Each marker is a solid triangle with its base on the end of the bar and its tip pointing
    // inwards.
    if (markers & 1) {
        const POINT triangle[] = {{start.x, bottom - 1}, {start.x, top + 1}, {start.x + half, start.y}};
        dc->Polygon(triangle, 3);
    }
    if (markers & 2) {
        const POINT triangle[] = {{end.x, top - 1}, {end.x, bottom - 1}, {end.x - half, end.y}};
        dc->Polygon(triangle, 3);
    }
    dc->SelectObject(old);
}

BOOL CPlantCareView::OnEraseBkgnd(CDC* dc) {
    if (!background_) background_ = LoadAppBitmap(IDB_PLANT_CARE_BACKGROUND);
    CRect client;
    GetClientRect(&client);
    if (!background_) {
        dc->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
        return TRUE;
    }
    const CSize total = GetTotalSize();
    const CPoint at = GetScrollPosition();
    Gdiplus::Graphics graphics(dc->m_hDC);
    // The picture is stretched over the whole calendar, or over the client area where that is
    // larger, and offset by the scroll position so that it moves along with the rows.
    graphics.DrawImage(background_, -at.x, -at.y, std::max<int>(client.Width(), total.cx),
                       std::max<int>(client.Height(), total.cy));
    return TRUE;
}

LRESULT CPlantCareView::OnMouseActivate(WPARAM, LPARAM) {
    // A click does not activate the window, but the mouse message is still delivered.
    return MA_NOACTIVATE;
}

BOOL CPlantCareView::OnPreparePrinting(CPrintInfo* info) {
    if (!printDocument_) {
        printDocument_ = new CDummyDocument;
        CString caption;
        if (CWnd* dialog = GetParent()) dialog->GetWindowText(caption);
        printDocument_->SetTitle(caption);
    }
    // Dropping the font makes OnPrint lay out again, for the printer chosen in this job.
    printer_.font.DeleteObject();
    if (!DoPreparePrinting(info)) {
        // The framework does not call OnEndPrinting when preparing fails or is cancelled, so the
        // title document is released here.
        OnEndPrinting(nullptr, info);
        return FALSE;
    }
    return TRUE;
}

void CPlantCareView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CScrollView::OnPrepareDC(dc, info);
    // This must follow the base call, which sets the flag itself. With 25 plants and 10 rows a
    // page, firstRow is 30 and endRow 25 after page 3, so the job stops. The test for 0 lets the
    // first page through, even though endRow covers all records before it is printed.
    if (info) info->m_bContinuePrinting = !(printer_.firstRow != 0 && printer_.endRow >= RecordCount());
}

void CPlantCareView::OnPrint(CDC* dc, CPrintInfo* info) {
    Metrics& set = printer_;
    if (!set.font.m_hObject) Layout(dc);
    const CRect& page = info->m_rectDraw;
    // A legend line is the header height plus a fifth. Six of them are reserved below the grid,
    // for the heading, the four kinds and one to spare.
    const int legendLine = set.headerHeight + set.headerHeight / 5;
    int rowsPerPage = 1;
    // The row height is 0 when there are no records, and the division must then be skipped.
    // Example: a page 6400 high, top margin 472, rows of 120 and legend lines of 120 leave 4972,
    // so 41 rows less one, 40.
    if (set.rowHeight > 0)
        rowsPerPage =
            (page.bottom - page.top - set.topMargin - set.topMargin / 2 - 6 * legendLine) / set.rowHeight - 1;
    // A page too short for one row and the legend still prints one row, so printing ends.
    rowsPerPage = std::max(rowsPerPage, 1);
    const auto p = static_cast<int32_t>(info->m_nCurPage);
    // The window follows from the page number: page 3 at 10 rows a page starts at row 20, and with
    // 25 plants it ends at 25.
    set.firstRow = (p - 1) * rowsPerPage;
    set.endRow = std::min(set.firstRow + rowsPerPage, RecordCount());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The title.
    {
        CFont titleFont;
        titleFont.CreatePointFont(160, LoadPlantString(IDS_PLANT_CARE_FACE), dc);
        CFont* old = dc->SelectObject(&titleFont);
        CRect box(set.leftMargin, set.topMargin / 2, set.leftMargin + set.nameWidth + 12 * set.monthWidth - 2,
                  set.topMargin / 2 + 2 * set.rowHeight);
        dc->DrawText(printDocument_ ? printDocument_->GetTitle() : CString(), &box,
                     DT_CENTER | DT_SINGLELINE);
        // The title font has to be out of the context before the block ends and destroys it.
        dc->SelectObject(old);
    }
    OnDraw(dc);
    // The legend.
    CFont* old = dc->SelectObject(&set.font);
    // Starts the legend one row and one header height below the bottom of the grid, so it moves up
    // on a last page with few rows.
    int y = set.topMargin + set.rowHeight * (set.endRow - set.firstRow + 1) + 2 * set.headerHeight + 2;
    dc->TextOut(set.leftMargin, y, LoadPlantString(IDS_PLANT_CARE_LEGEND));
    for (int k = 0; k < 4; ++k) {
        y += legendLine;
        CString label;
        // The labels are read from the dialog's own legend controls, so paper and screen show the
        // same words.
        if (CWnd* dialog = GetParent())
            if (CWnd* text = dialog->GetDlgItem(static_cast<int>(IDC_PLANT_CARE_LEGEND) + k))
                text->GetWindowText(label);
        dc->TextOut(set.leftMargin, y, label);
        const int barY = y + set.headerHeight / 2;
        DrawBar(dc, k, CPoint(set.leftMargin + set.nameWidth, barY),
                CPoint(set.leftMargin + set.nameWidth + 3 * set.monthWidth, barY), 3);
    }
    dc->SelectObject(old);
    dc->SetBkMode(oldMode);
    // Moves on to the next page's first row. OnPrepareDC reads this together with the unchanged
    // endRow to see whether another page is due.
    set.firstRow = p * rowsPerPage;
}

void CPlantCareView::OnEndPrinting(CDC*, CPrintInfo*) {
    delete printDocument_;
    printDocument_ = nullptr;
    printer_.font.DeleteObject();
    // The first row must return to 0, or OnPrepareDC could end the next job before its first page.
    printer_.firstRow = 0;
    printer_.endRow = RecordCount();
}

// --- CPlantCareDlg

BEGIN_MESSAGE_MAP(CPlantCareDlg, CDialog)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_PLANT_CARE_PRINT, OnPrintCalendar)
END_MESSAGE_MAP()

CPlantCareDlg::CPlantCareDlg(CWnd* parent, CDaoDatabase* plantDatabase,
                             const std::vector<uint32_t>& plantNumbers)
    : CDialog(IDD_PLANT_CARE, parent) {
    // If nothing could be read the list stays empty, and the calendar then shows its header
    // without rows.
    ReadPlantCareRecords(plantDatabase, plantNumbers, records_);
}

BOOL CPlantCareDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
        for (WPARAM size : {kSmallIcon, kBigIcon}) {
            const LRESULT icon = ::SendMessageA(main->m_hWnd, WM_GETICON, size, 0);
            if (icon) ::SendMessageA(m_hWnd, WM_SETICON, size, icon);
        }
    }
    view_ = new CPlantCareView(&records_);
    if (!view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER,
                       CRect(0, 0, 5, 5), this, AFX_IDW_PANE_FIRST)) {
        view_ = nullptr; // the failed window deleted its view
        return TRUE;
    }
    CRect client, item;
    GetClientRect(&client);
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->GetWindowRect(&item);
        ScreenToClient(&item);
        // The layout of the dialog template is taken as the model for resizing: the OK button
        // gives the width of the right column, and its top edge gives the margin used all around
        // the view.
        rightColumnWidth_ = client.right - item.left;
        margin_ = item.top;
    }
    if (CWnd* print = GetDlgItem(IDC_PLANT_CARE_PRINT)) {
        print->GetWindowRect(&item);
        ScreenToClient(&item);
        printButtonTop_ = item.top;
    }
    for (int k = 0; k < 5; ++k)
        if (CWnd* legend = GetDlgItem(static_cast<int>(IDC_PLANT_CARE_LEGEND) + k)) {
            legend->GetWindowRect(&item);
            ScreenToClient(&item);
            // Measured from the bottom edge, so the legend stays down there: a label at 300 in a
            // client area 400 high moves to 400 when the height grows to 500.
            legendOffsets_[k] = client.bottom - item.top;
        }
    // Set after all distances are known; a size message arriving during creation would otherwise
    // move the controls using zeros.
    ready_ = true;
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    view_->SetFocus();
    // FALSE tells the dialog manager that the focus has already been set.
    return FALSE;
}

void CPlantCareDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (!ready_) return;
    const int x = cx - rightColumnWidth_;
    const auto place = [&](int id, int y) {
        if (CWnd* item = GetDlgItem(id)) {
            item->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            item->Invalidate();
        }
    };
    place(IDOK, margin_);
    place(IDC_PLANT_CARE_PRINT, printButtonTop_);
    for (int k = 0; k < 5; ++k)
        place(static_cast<int>(IDC_PLANT_CARE_LEGEND) + k, cy - legendOffsets_[k]);
    // The sample bars are painted by the dialog itself, not by controls, so the right column has
    // to be repainted after its labels move.
    const CRect samples(x - margin_, 0, cx, cy);
    InvalidateRect(&samples);
    // With a width of 600, a right column of 120 and a margin of 10, the view reaches from 10 to
    // 470.
    if (view_) view_->MoveWindow(margin_, margin_, x - 2 * margin_, cy - 2 * margin_);
}

void CPlantCareDlg::OnPaint() {
    CPaintDC dc(this);
    if (!view_) return;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (int k = 0; k < 4; ++k) {
        CWnd* legend = GetDlgItem(static_cast<int>(IDC_PLANT_CARE_LEGEND) + k);
        if (!legend) continue;
        CRect r;
        legend->GetWindowRect(&r);
        ScreenToClient(&r);
        // The bar's centre line lies half a label height above the label: a label at 200 that is
        // 16 high puts it at 192.
        const int y = r.top - r.Height() / 2;
        view_->DrawBar(&dc, k, CPoint(r.left, y), CPoint(r.right, y), 3);
    }
    dc.SetBkMode(oldMode);
}

void CPlantCareDlg::OnDestroy() {
    // Destroying the window also deletes the view, so the pointer is cleared at once; painting,
    // sizing and printing all test it.
    if (view_ && view_->m_hWnd) view_->DestroyWindow();
    view_ = nullptr;
    CDialog::OnDestroy();
}

void CPlantCareDlg::OnPrintCalendar() {
    // The view's message map takes the command to OnFilePrint, which starts the print sequence.
    if (view_) view_->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}
