// The print preview of views: its toolbar, its view, and the frame it takes over.
#include "platform/mfc/print_preview.h"

#include "platform/gdi/draw.h"
#include "platform/gdi/print.h"

#include <algorithm>
#include <cmath>
#include <string>

IMPLEMENT_DYNAMIC(CPreviewToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CPreviewView, CScrollView)

namespace {

// Texts hold their parts as lines: a button's prompt comes first and its label second, and the
// page description has the one-page pattern first and the two-page pattern second. The two bare
// page-count texts are labels as they stand.
struct PreviewText {
    UINT id;
    LPCSTR text;
};
// For programs whose resources do not carry the preview's strings.
constexpr PreviewText kPreviewTexts[] = {
    {AFX_ID_PREVIEW_PRINT, "Print the previewed item\n&Print..."},
    {AFX_ID_PREVIEW_NEXT, "Go to the next page\n&Next Page"},
    {AFX_ID_PREVIEW_PREV, "Go to the previous page\nPre&v Page"},
    {AFX_ID_PREVIEW_NUMPAGE, "Show one or two pages\n&Two Page"},
    {AFX_ID_PREVIEW_ZOOMIN, "Increase the magnification of the preview page\nZoom &In"},
    {AFX_ID_PREVIEW_ZOOMOUT, "Decrease the magnification of the preview page\nZoom &Out"},
    {AFX_ID_PREVIEW_CLOSE, "Close print preview mode\n&Close"},
    {AFX_IDS_ONEPAGE, "&One Page"},
    {AFX_IDS_TWOPAGE, "&Two Page"},
    {AFX_IDS_PREVIEWPAGEDESC, "Page %u\nPages %u-%u"},
};

constexpr UINT kButtonIds[] = {AFX_ID_PREVIEW_PRINT,   AFX_ID_PREVIEW_NEXT,   AFX_ID_PREVIEW_PREV,
                               AFX_ID_PREVIEW_NUMPAGE, AFX_ID_PREVIEW_ZOOMIN, AFX_ID_PREVIEW_ZOOMOUT,
                               AFX_ID_PREVIEW_CLOSE};

constexpr int kGap = 8;       // around and between the pages
constexpr int kShadow = 3;    // the page's shadow, right and below
constexpr int kButtonGap = 4; // between the toolbar's buttons
constexpr int kButtonMinWidth = 60;
constexpr int kDisplayDpi = 96; // the full zoom shows the page at its size on the screen

// Line nLine (from 0) of a text; the whole text when it has no such line.
CString Line(const CString& text, int nLine) {
    int start = 0;
    for (int n = 0; n < nLine; ++n) {
        start = text.Find('\n', start);
        if (start < 0) return text;
        ++start;
    }
    const int end = text.Find('\n', start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

// Puts the numbers in place of the text's "%u"s, in order; other text stays as it is.
std::string FillNumbers(const CString& pattern, std::initializer_list<UINT> numbers) {
    // "Pages %u-%u" with {3, 4} gives "Pages 3-4". The text may come from a program's resources,
    // so it is not used as a printf format; a "%u" beyond the last number is copied as it stands.
    std::string out;
    auto next = numbers.begin();
    const std::string text = pattern.GetString();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'u' && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The label of a button: its string's second line.
CString ButtonLabel(UINT nID) {
    return Line(platform::mfc::PreviewString(nID), 1);
}

} // namespace

CString platform::mfc::PreviewString(UINT nID) {
    CString text;
    // The program's own string wins over the table; an id found in neither gives an empty text.
    if (LoadResourceString(nID, text)) return text;
    for (const PreviewText& t : kPreviewTexts)
        if (t.id == nID) return t.text;
    return text;
}

// --- The toolbar

BOOL CPreviewToolBar::Create(CFrameWnd* pFrame, CPreviewView* pPreview) {
    m_pPreview = pPreview;
    m_pDockSite = pFrame;
    if (!CreateBar(WS_CHILD | WS_VISIBLE | CBRS_TOP, pFrame, AFX_IDW_PREVIEW_BAR)) return FALSE;
    auto* font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    m_cyButton = metrics.tmHeight + 10;
    int x = m_cxLeftBorder;
    for (size_t i = 0; i < std::size(kButtonIds); ++i) {
        const UINT id = kButtonIds[i];
        // The page-count button is as wide as the wider of its two texts.
        std::vector<CString> labels{ButtonLabel(id)};
        if (id == AFX_ID_PREVIEW_NUMPAGE)
            labels = {platform::mfc::PreviewString(AFX_IDS_ONEPAGE),
                      platform::mfc::PreviewString(AFX_IDS_TWOPAGE)};
        int width = kButtonMinWidth;
        for (const CString& label : labels) {
            std::string shown = label.GetString();
            // The '&' marks the access key and is not drawn, so it must not count towards the
            // width.
            std::erase(shown, '&');
            SIZE extent{};
            ::GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
            // A label 30 pixels wide would give 46 and so stays at the minimum of 60; one of 52
            // gives 68.
            width = std::max(width, static_cast<int>(extent.cx) + 16);
        }
        const CRect rect(x, m_cyTopBorder + 1, x + width, m_cyTopBorder + 1 + m_cyButton);
        if (!m_buttons[i].Create(labels[0].GetString(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                 rect, this, id)) {
            ::SelectObject(dc, oldFont);
            ::ReleaseDC(m_hWnd, dc);
            return FALSE;
        }
        m_buttons[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        x += width + kButtonGap;
    }
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
    return TRUE;
}

CSize CPreviewToolBar::CalcFixedLayout(BOOL, BOOL) {
    // The huge width asks for the whole row of the frame. The 3 covers the pixel that Create
    // leaves above the buttons and two more below them.
    return {32767, m_cyTopBorder + m_cyBottomBorder + m_cyButton + 3};
}

void CPreviewToolBar::OnUpdateCmdUI(CFrameWnd*, BOOL bDisableIfNoHndler) {
    // The commands are tried on the preview rather than the frame, so its OnUpdate handlers enable
    // and disable the buttons.
    if (m_pPreview) UpdateDialogControls(m_pPreview, bDisableIfNoHndler);
}

CButton* CPreviewToolBar::GetButton(UINT nID) {
    for (size_t i = 0; i < std::size(kButtonIds); ++i)
        if (kButtonIds[i] == nID) return &m_buttons[i];
    return nullptr;
}

BOOL CPreviewToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // A click notification carries the button's window in lParam, which a menu command leaves
    // zero; ids that are not on this bar go to the base class.
    if (m_pPreview && lParam != 0 && HIWORD(wParam) == BN_CLICKED && GetButton(id)) {
        // As a menu command: the preview's update state decides whether it is carried out.
        m_pPreview->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return TRUE;
    }
    return CControlBar::OnCommand(wParam, lParam);
}

// --- The preview view

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
ON_WM_SIZE()
ON_WM_KEYDOWN()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView() {
    for (auto& [page, bitmap] : m_pages)
        if (bitmap) ::DeleteObject(bitmap);
    if (m_dcPrint.m_hDC) ::DeleteDC(m_dcPrint.Detach());
}

// Goes by the window handle each time instead of keeping a pointer, so a view destroyed during the
// preview is answered as null.
CView* CPreviewView::GetPrintView() const {
    return m_hPrintView && ::IsWindow(m_hPrintView) ? dynamic_cast<CView*>(FromHandlePermanent(m_hPrintView))
                                                    : nullptr;
}

// Order matters: the view prepares, the printer DC is made, printing begins, and only then is the
// frame changed. On FALSE the caller destroys the preview's window if it has one, else deletes the
// object.
BOOL CPreviewView::Start(CView* pPrintView, CFrameWnd* pFrame) {
    m_hPrintView = pPrintView->m_hWnd;
    m_pFrame = pFrame;
    m_hFrame = pFrame->m_hWnd;
    m_pPreviewInfo = std::make_unique<CPrintInfo>();
    m_pPreviewInfo->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(m_pPreviewInfo.get())) return FALSE;
    m_dcPrint.Attach(::CreateDCW(u"WINSPOOL", u"", nullptr, nullptr));
    if (!m_dcPrint.m_hDC) {
        CDC none;
        pPrintView->OnEndPrinting(&none, m_pPreviewInfo.get());
        return FALSE;
    }
    m_dcPrint.m_bPrinting = TRUE;
    pPrintView->OnBeginPrinting(&m_dcPrint, m_pPreviewInfo.get());
    // Read after OnBeginPrinting, which may still set the page range.
    m_nCurrentPage = m_pPreviewInfo->GetMinPage();

    // The frame's view and bars make room; the status bar stays for the page description.
    m_hOldFocus = ::GetFocus();
    // Only bars visible now are remembered, so RestoreFrame does not show one that was hidden
    // before the preview.
    for (HWND child = ::GetWindow(m_hFrame, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        auto* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(child));
        if (bar && ::IsWindowVisible(child) &&
            ::GetDlgCtrlID(child) != static_cast<int>(AFX_IDW_STATUS_BAR)) {
            m_hiddenBars.push_back(child);
            ::ShowWindow(child, SW_HIDE);
        }
    }
    // The old pane gives up AFX_IDW_PANE_FIRST, because the preview is created with that id and
    // the frame's layout gives the remaining room to its holder.
    m_hOldPane = ::GetDlgItem(m_hFrame, static_cast<int>(AFX_IDW_PANE_FIRST));
    if (m_hOldPane) {
        ::ShowWindow(m_hOldPane, SW_HIDE);
        ::SetWindowLongA(m_hOldPane, GWL_ID, static_cast<LONG>(AFX_IDW_PANE_SAVE));
    }
    CRect client;
    pFrame->GetClientRect(&client);
    const BOOL made = m_toolBar.Create(pFrame, this) &&
                      Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, pFrame, AFX_IDW_PANE_FIRST);
    if (!made) {
        // RestoreFrame sets m_bClosed, which keeps OnDestroy from ending the print job a second
        // time.
        RestoreFrame();
        pPrintView->OnEndPrinting(&m_dcPrint, m_pPreviewInfo.get());
        return FALSE;
    }
    pFrame->RecalcLayout();
    SetFocus();
    Refresh();
    return TRUE;
}

HBITMAP CPreviewView::PageBitmap(UINT nPage) {
    // Null results are found here too, so a page known not to exist is not tried again.
    if (const auto found = m_pages.find(nPage); found != m_pages.end()) return found->second;
    CView* view = GetPrintView();
    CPrintInfo* info = m_pPreviewInfo.get();
    if (!view || !info || nPage < info->GetMinPage() || nPage > info->GetMaxPage()) return nullptr;
    const int width = m_dcPrint.GetDeviceCaps(HORZRES), height = m_dcPrint.GetDeviceCaps(VERTRES);
    // One pixel per printer pixel at 4 bytes each: a page of 4800 by 6600 takes about 127 million
    // bytes, so Refresh keeps only the pages near the current one.
    HBITMAP bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    if (!bitmap) return nullptr;
    HGDIOBJ previous = ::SelectObject(m_dcPrint.m_hDC, bitmap);
    const RECT all{0, 0, width, height};
    ::FillRect(m_dcPrint.m_hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Each page starts from the same DC state, whatever order the pages are drawn in.
    const int saved = m_dcPrint.SaveDC();
    info->m_nCurPage = nPage;
    info->m_bContinuePrinting = TRUE;
    view->OnPrepareDC(&m_dcPrint, info);
    // A view ends its document by clearing m_bContinuePrinting in OnPrepareDC, even for a page
    // within the range.
    const bool exists = info->m_bContinuePrinting != FALSE;
    if (exists) {
        info->m_rectDraw.SetRect(0, 0, width, height);
        view->OnPrint(&m_dcPrint, info);
    }
    // RestoreDC also brings back the bitmap that was selected at SaveDC, this page's, so the
    // previous one is selected after it. The bitmap must be out of the DC before it is deleted
    // here or selected for drawing in OnDraw.
    m_dcPrint.RestoreDC(saved);
    ::SelectObject(m_dcPrint.m_hDC, previous);
    if (!exists) {
        ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
    m_pages[nPage] = bitmap;
    return bitmap;
}

// For a client of 1000 by 700 and one page of 4800 by 6600 pixels at 600 dpi, fitW is 981 / 4800 =
// 0.204 and fitH is 681 / 6600 = 0.103, so fit is 0.103. Full is 96 / 600 = 0.16, and the middle
// zoom is 0.132.
double CPreviewView::Scale() const {
    CRect client;
    GetClientRect(&client);
    const double pageW = m_dcPrint.GetDeviceCaps(HORZRES), pageH = m_dcPrint.GetDeviceCaps(VERTRES);
    const int shown = static_cast<int>(m_nPages);
    const double fitW = (client.Width() - (shown + 1) * kGap - shown * kShadow) / (shown * pageW);
    const double fitH = (client.Height() - 2 * kGap - kShadow) / pageH;
    // A window smaller than the gaps makes the fits negative; the floor keeps the scale above
    // zero.
    const double fit = std::max(0.01, std::min(fitW, fitH));
    const double full = static_cast<double>(kDisplayDpi) / std::max(1, m_dcPrint.GetDeviceCaps(LOGPIXELSX));
    switch (m_nZoomState) {
    case ZOOM_IN:
        // In a large window the page may fit above its full size; taking the larger keeps a zoom
        // in from shrinking it.
        return std::max(fit, full);
    case ZOOM_MIDDLE:
        return std::max(fit, (fit + full) / 2);
    default:
        return fit;
    }
}

CRect CPreviewView::GetPageRect(int nSlot) const {
    const double scale = Scale();
    const int w = static_cast<int>(std::lround(m_dcPrint.GetDeviceCaps(HORZRES) * scale));
    const int h = static_cast<int>(std::lround(m_dcPrint.GetDeviceCaps(VERTRES) * scale));
    CRect client;
    GetClientRect(&client);
    const int shown = static_cast<int>(PagesShown());
    // Centred while they fit, else from the gap (the scroll position moves them).
    const int allW = shown * (w + kShadow) + (shown - 1) * kGap;
    // With the numbers from Scale, w is 495 and h is 681: allW is 498, left is 251 and top is 8,
    // so slot 0 runs from 251 to 746. A next slot would start w + 11 pixels further on.
    const int left = std::max(kGap, (client.Width() - allW) / 2);
    const int top = std::max(kGap, (client.Height() - h - kShadow) / 2);
    const CPoint scrolled = GetScrollPosition();
    const int x = left + nSlot * (w + kShadow + kGap) - scrolled.x;
    return {x, top - scrolled.y, x + w, top - scrolled.y + h};
}

void CPreviewView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    // The DC's origin is moved by the scroll position; the page rectangles already are.
    pDC->SetViewportOrg(0, 0);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
    if (!m_dcPrint.m_hDC) return;
    CDC pageDc;
    pageDc.CreateCompatibleDC(pDC);
    const int pageW = m_dcPrint.GetDeviceCaps(HORZRES), pageH = m_dcPrint.GetDeviceCaps(VERTRES);
    for (UINT slot = 0; slot < PagesShown(); ++slot) {
        HBITMAP page = PageBitmap(m_nCurrentPage + slot);
        if (!page) break;
        const CRect rect = GetPageRect(static_cast<int>(slot));
        // The shadow is a full page rectangle moved by kShadow; the page drawn over it leaves only
        // the right and lower edges.
        pDC->FillSolidRect(rect.left + kShadow, rect.top + kShadow, rect.Width(), rect.Height(),
                           RGB(0, 0, 0));
        HGDIOBJ previous = ::SelectObject(pageDc.m_hDC, page);
        ::SetStretchBltMode(pDC->m_hDC, HALFTONE);
        ::StretchBlt(pDC->m_hDC, rect.left, rect.top, rect.Width(), rect.Height(), pageDc.m_hDC, 0, 0, pageW,
                     pageH, SRCCOPY);
        ::SelectObject(pageDc.m_hDC, previous);
        CBrush frame;
        frame.CreateSolidBrush(RGB(0, 0, 0));
        pDC->FrameRect(&rect, &frame);
    }
}

void CPreviewView::Refresh() {
    if (!m_hWnd) return;
    // While zoomed the page may be larger than the window: the scroll bars reach all of it.
    if (m_nZoomState == ZOOM_OUT) {
        // At fit size nothing needs scrolling, and a 1 by 1 area keeps the scroll bars away.
        SetScrollSizes(MM_TEXT, CSize(1, 1));
    } else {
        const double scale = Scale();
        // In the example of Scale, full zoom gives 768 + 19 by 1056 + 19, that is 787 by 1075, so
        // a 1000 by 700 window scrolls only vertically.
        const CSize total(
            static_cast<int>(std::lround(m_dcPrint.GetDeviceCaps(HORZRES) * scale)) + 2 * kGap + kShadow,
            static_cast<int>(std::lround(m_dcPrint.GetDeviceCaps(VERTRES) * scale)) + 2 * kGap + kShadow);
        SetScrollSizes(MM_TEXT, total);
    }
    // Pages far from the ones seen are drawn again when needed.
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        // On page 5 with one page shown, pages 3 to 7 are kept. Adding 2 to the key avoids an
        // unsigned m_nCurrentPage - 2 wrapping on page 1. Null entries stay, since they hold no
        // bitmap and save a retry.
        if (it->second && (it->first + 2 < m_nCurrentPage || it->first > m_nCurrentPage + 2 * m_nPages)) {
            ::DeleteObject(it->second);
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    if (CButton* button = m_toolBar.GetButton(AFX_ID_PREVIEW_NUMPAGE))
        button->SetWindowText(
            platform::mfc::PreviewString(m_nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE).GetString());
    m_toolBar.OnUpdateCmdUI(m_pFrame, FALSE);
    // The status bar says which pages are seen.
    const CString pattern = platform::mfc::PreviewString(AFX_IDS_PREVIEWPAGEDESC);
    const bool two = PagesShown() == 2 && PageExists(m_nCurrentPage + 1);
    const std::string description = two ? FillNumbers(Line(pattern, 1), {m_nCurrentPage, m_nCurrentPage + 1})
                                        : FillNumbers(Line(pattern, 0), {m_nCurrentPage});
    if (m_hFrame && ::IsWindow(m_hFrame))
        ::SendMessageA(m_hFrame, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
    Invalidate(FALSE);
}

void CPreviewView::SetCurrentPage(UINT nPage) {
    m_nCurrentPage = nPage;
    ScrollToPosition(CPoint(0, 0));
    Refresh();
}

void CPreviewView::OnNextPage() {
    // Moves by one page even when two are shown: with 1 and 2 of three on view, page 3 exists and
    // 2 and 3 come next; then page 4 does not, and the view stays.
    if (PageExists(m_nCurrentPage + PagesShown())) SetCurrentPage(m_nCurrentPage + 1);
}

void CPreviewView::OnPrevPage() {
    if (m_pPreviewInfo && m_nCurrentPage > m_pPreviewInfo->GetMinPage()) SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    Refresh();
}

void CPreviewView::OnZoomIn() {
    if (m_nZoomState < ZOOM_IN) ++m_nZoomState;
    Refresh();
}

void CPreviewView::OnZoomOut() {
    if (m_nZoomState > ZOOM_OUT) --m_nZoomState;
    // The smaller picture may not reach the old scroll position, so the view goes back to the
    // origin before the sizes change.
    ScrollToPosition(CPoint(0, 0));
    Refresh();
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(PageExists(m_nCurrentPage + PagesShown()));
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pPreviewInfo && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
    // Two pages need a second page; one page can always come back.
    pCmdUI->Enable(m_nZoomState == ZOOM_OUT &&
                   (m_nPages == 2 || (m_pPreviewInfo && PageExists(m_pPreviewInfo->GetMinPage() + 1))));
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoomState < ZOOM_IN);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoomState > ZOOM_OUT);
}

void CPreviewView::OnSize(UINT nType, int cx, int cy) {
    CScrollView::OnSize(nType, cx, cy);
    // While zoomed the scroll sizes depend on the client size through Scale; at fit size OnDraw
    // works the rectangles out anew, so repainting is enough.
    if (m_nZoomState != ZOOM_OUT) {
        Refresh();
    } else {
        Invalidate(FALSE);
    }
}

void CPreviewView::OnKeyDown(UINT nChar, UINT, UINT) {
    if (nChar == VK_ESCAPE) OnPreviewClose();
}

BOOL CPreviewView::OnEraseBkgnd(CDC*) {
    return TRUE; // OnDraw paints every pixel
}

void CPreviewView::OnPreviewClose() {
    Close();
}

void CPreviewView::OnPreviewPrint() {
    // The preview goes first; the view then prints as its own print command does.
    HWND printView = m_hPrintView;
    Close();
    // Ending the preview runs the view's own code, which may have destroyed it.
    if (!::IsWindow(printView)) return;
    if (auto* view = dynamic_cast<CView*>(FromHandlePermanent(printView))) {
        // The view's command routing gets the command first, so a program's own handler runs;
        // OnFilePrint is called when none takes it.
        if (!view->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, nullptr)) view->OnFilePrint();
    }
}

void CPreviewView::Close() {
    if (m_bClosed) return;
    // Set before any callback, so a close arriving from within one, or OnDestroy, does not end the
    // print job twice.
    m_bClosed = true;
    CView* view = GetPrintView();
    if (view) {
        view->OnEndPrintPreview(&m_dcPrint, m_pPreviewInfo.get(), CPoint(0, 0), this);
    } else {
        RestoreFrame();
    }
}

void CPreviewView::RestoreFrame() {
    if (!m_hFrame || !::IsWindow(m_hFrame)) return;
    m_bClosed = true;
    // The preview leaves the layout at once; its window goes once this message is done.
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        // With id 0 the preview no longer counts as the main pane, so the old pane can take
        // AFX_IDW_PANE_FIRST back while this window still exists.
        SetDlgCtrlID(0);
        PostMessage(WM_CLOSE);
    }
    if (m_toolBar.m_hWnd) m_toolBar.ShowWindow(SW_HIDE);
    if (m_hOldPane && ::IsWindow(m_hOldPane)) {
        ::SetWindowLongA(m_hOldPane, GWL_ID, static_cast<LONG>(AFX_IDW_PANE_FIRST));
        ::ShowWindow(m_hOldPane, SW_SHOW);
    }
    for (HWND bar : m_hiddenBars)
        if (::IsWindow(bar)) ::ShowWindow(bar, SW_SHOW);
    // Cleared along with m_hOldPane and m_hOldFocus, so a second call finds none of them to
    // restore.
    m_hiddenBars.clear();
    m_hOldPane = nullptr;
    ::SendMessageA(m_hFrame, WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    // m_pFrame is used only while the frame's handle still belongs to that same object.
    if (m_pFrame && FromHandlePermanent(m_hFrame) == m_pFrame) m_pFrame->RecalcLayout();
    if (m_hOldFocus && ::IsWindow(m_hOldFocus)) ::SetFocus(m_hOldFocus);
    m_hOldFocus = nullptr;
}

void CPreviewView::OnDestroy() {
    // A frame that goes while it previews still ends the print job.
    if (!m_bClosed) {
        m_bClosed = true;
        if (CView* view = GetPrintView()) view->OnEndPrinting(&m_dcPrint, m_pPreviewInfo.get());
    }
    // The toolbar is the frame's child, not this window's, so it would outlive the preview if not
    // destroyed here.
    if (m_toolBar.m_hWnd) m_toolBar.DestroyWindow();
    CScrollView::OnDestroy();
}

// --- The command

void CView::OnFilePrintPreview() {
    CFrameWnd* frame = GetParentFrame();
    // The preview takes the whole top-level frame (an MDI child's main frame).
    for (CWnd* parent = frame ? frame->GetParent() : nullptr; parent; parent = parent->GetParent())
        if (auto* outer = dynamic_cast<CFrameWnd*>(parent)) frame = outer;
    if (!frame) return;
    // Once started, the preview belongs to its window and is not deleted here.
    auto* preview = new CPreviewView;
    if (!preview->Start(this, frame)) {
        if (preview->m_hWnd)
            preview->DestroyWindow(); // deletes itself
        else
            delete preview;
    }
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
    // Printing ends first, then the frame comes back. An override that calls neither this nor
    // RestoreFrame leaves the preview in the frame with m_bClosed set, so Close does nothing more.
    OnEndPrinting(pDC, pInfo);
    if (pView) pView->RestoreFrame();
}
