// The care calendar of a set of plants: one row per plant, twelve month columns and four kinds of
// month range drawn as hatched bars over each other, in a scroll view inside a dialog, printable
// over several pages with a title and the legend.
#pragma once

#include "platform/mfc/dialog.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/scrollview.h"

#include <cstdint>
#include <vector>

class CDaoDatabase;
namespace Gdiplus {
class Image;
}

struct PlantCareRecord {
    CString name;
    // Months 1 to 12, 0 none: flowering (A), sowing outdoors (B), harvest (C), planting (D).
    int32_t rangeAFrom = 0, rangeATo = 0;
    int32_t rangeBFrom = 0, rangeBTo = 0;
    int32_t rangeCFrom = 0, rangeCTo = 0;
    int32_t rangeDFrom = 0, rangeDTo = 0;
};

// Appends one record per row of the plants (in the order the database gives them); true when the
// query gave rows. A month outside 1 to 12 reads as none.
bool ReadPlantCareRecords(CDaoDatabase* plantDatabase, const std::vector<uint32_t>& plantNumbers,
                          std::vector<PlantCareRecord>& records);

// The document a print job carries its title in.
class CDummyDocument : public CDocument {};

class CPlantCareView : public CScrollView {
public:
    explicit CPlantCareView(const std::vector<PlantCareRecord>* records);
    ~CPlantCareView() override;

    // The measures of one device: the screen's, or the printer's while a job runs.
    struct Metrics {
        int32_t totalHeight = 0, rowHeight = 0, headerHeight = 0, monthWidth = 0, nameWidth = 0;
        int32_t leftMargin = 0, topMargin = 0, firstRow = 0, endRow = 0;
        CFont font;
    };
    const Metrics& ScreenMetrics() const { return screen_; }
    const Metrics& PrinterMetrics() const { return printer_; }

    void Layout(CDC* dc);
    void OnDraw(CDC* dc) override;
    // Kind 0 to 3, row counted from the device's first row, months from and to; markers: bit 1
    // the start marker, bit 2 the end marker.
    void DrawRange(CDC* dc, int kind, int row, int from, int to, int markers);
    virtual void DrawBar(CDC* dc, int kind, CPoint start, CPoint end, int markers);
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;

protected:
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnMouseActivate(WPARAM, LPARAM);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    Metrics& MetricsOf(CDC* dc) { return dc && dc->IsPrinting() ? printer_ : screen_; }
    int32_t RecordCount() const { return static_cast<int32_t>(records_->size()); }

    const std::vector<PlantCareRecord>* records_;
    Metrics screen_, printer_;
    CBrush hatched_[4], solid_[4];
    CString months_[12];
    Gdiplus::Image* background_ = nullptr;
    CDummyDocument* printDocument_ = nullptr;
};

class CPlantCareDlg : public CDialog {
public:
    CPlantCareDlg(CWnd* parent, CDaoDatabase* plantDatabase, const std::vector<uint32_t>& plantNumbers);

    BOOL OnInitDialog() override;
    const std::vector<PlantCareRecord>& Records() const { return records_; }
    CPlantCareView* View() const { return view_; }

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnDestroy();
    void OnPrintCalendar();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<PlantCareRecord> records_;
    CPlantCareView* view_ = nullptr; // deletes itself with its window
    bool ready_ = false;
    int rightColumnWidth_ = 0, margin_ = 0, printButtonTop_ = 0;
    int legendOffsets_[5] = {};
};
