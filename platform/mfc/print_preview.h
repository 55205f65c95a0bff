// Print preview. The preview command (CView::OnFilePrintPreview, ID_FILE_PRINT_PREVIEW) takes over
// the view's top-level frame: the frame's view (its AFX_IDW_PANE_FIRST pane) and control bars are
// hidden (the status bar stays, showing which pages are seen), and a preview toolbar and a
// CPreviewView take their place. The preview runs the printing steps of the view
// (OnPreparePrinting with m_bPreview set, OnBeginPrinting, per page OnPrepareDC and OnPrint, and
// OnEndPrinting when it closes) on a printer DC whose pages are kept as bitmaps and drawn scaled
// into the window, white pages with a shadow on the grey background.
//
// The toolbar's commands are the AFX_ID_PREVIEW_* ids; Escape closes too. Its texts are the
// second lines of the strings with the command ids ("prompt\nlabel"), AFX_IDS_ONEPAGE and
// AFX_IDS_TWOPAGE for the page-count button and AFX_IDS_PREVIEWPAGEDESC ("Page %u\nPages %u-%u")
// for the status bar, found along the resource chain; without them the English texts show.
#pragma once

#include "platform/mfc/bars.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/scrollview.h"
#include "platform/mfc/view_print.h"

#include <map>
#include <memory>

constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;

// The preview toolbar's commands.
constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301;
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;
constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 0xE305;
constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 0xE306;

// The texts of the page-count button and the page description.
constexpr UINT AFX_IDS_ONEPAGE = 0xF1E1;
constexpr UINT AFX_IDS_TWOPAGE = 0xF1E2;
constexpr UINT AFX_IDS_PREVIEWPAGEDESC = 0xF1E4;

// The preview toolbar's window id, and the id the frame's own view keeps while it is hidden.
constexpr UINT AFX_IDW_PREVIEW_BAR = 0xE805;
constexpr UINT AFX_IDW_PANE_SAVE = 0xEA21;

namespace platform::mfc {
// The text of a preview string: the resource chain's, else the built-in English one.
CString PreviewString(UINT nID);
} // namespace platform::mfc

class CPreviewView;

// The toolbar above the preview: one push button per command, in the order Print, Next Page,
// Prev Page, One/Two Page, Zoom In, Zoom Out, Close. Its buttons' commands go to the preview.
class CPreviewToolBar : public CControlBar {
    DECLARE_DYNAMIC(CPreviewToolBar)

public:
    BOOL Create(CFrameWnd* pFrame, CPreviewView* pPreview);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The buttons ask the preview, whatever the frame is.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CButton* GetButton(UINT nID);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPreviewView* m_pPreview = nullptr;
    CButton m_buttons[7];
    int m_cyButton = 0;
};

class CPreviewView : public CScrollView {
    DECLARE_DYNAMIC(CPreviewView)

public:
    CPreviewView();
    ~CPreviewView() override;

    // Takes over pFrame for pPrintView's preview; FALSE (and nothing changed) when the view
    // refuses to prepare or no preview DC can be made.
    BOOL Start(CView* pPrintView, CFrameWnd* pFrame);

    // Zoom states: the pages fitted into the window, and two larger steps (one page shown).
    enum Zoom { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPageCount() const { return m_nPages; } // pages shown side by side: 1 or 2
    int GetZoomState() const { return m_nZoomState; }
    CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo.get(); }
    CView* GetPrintView() const;
    CPreviewToolBar* GetToolBar() { return &m_toolBar; }
    // Where page slot nSlot (0 or 1) is drawn, in client coordinates.
    CRect GetPageRect(int nSlot) const;

    void OnDraw(CDC* pDC) override;

    // Puts the frame back as it was; the preview window goes at the next message loop turn.
    // Called by CView::OnEndPrintPreview.
    void RestoreFrame();

protected:
    void OnPreviewClose();
    void OnPreviewPrint();
    void OnNextPage();
    void OnPrevPage();
    void OnNumPageChange();
    void OnZoomIn();
    void OnZoomOut();
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnSize(UINT nType, int cx, int cy);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The page's bitmap, drawn on first need; null when the document has no such page.
    HBITMAP PageBitmap(UINT nPage);
    bool PageExists(UINT nPage) { return PageBitmap(nPage) != nullptr; }
    // Pages seen in the current state: 1 while zoomed.
    UINT PagesShown() const { return m_nZoomState == ZOOM_OUT ? m_nPages : 1; }
    double Scale() const;
    void SetCurrentPage(UINT nPage);
    void Refresh();
    void Close();

    HWND m_hPrintView = nullptr; // looked up by handle: the view may go first
    CFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    CDC m_dcPrint;
    std::unique_ptr<CPrintInfo> m_pPreviewInfo;
    CPreviewToolBar m_toolBar;
    std::map<UINT, HBITMAP> m_pages; // drawn pages; null for a page that does not exist
    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;
    int m_nZoomState = ZOOM_OUT;
    bool m_bClosed = false;
    // What the frame looked like.
    HWND m_hOldPane = nullptr;
    HWND m_hOldFocus = nullptr;
    std::vector<HWND> m_hiddenBars;
};
