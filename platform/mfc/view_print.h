// Printing from a view. The print command (CView::OnFilePrint, ID_FILE_PRINT) runs
// OnPreparePrinting, makes a printer DC (platform/gdi/print.h), calls OnBeginPrinting, then for
// each page OnPrepareDC and, while printing continues, OnPrint with the page's drawing rectangle,
// and ends with OnEndPrinting. A view that does not know its page count prints one page unless its
// OnPrepareDC says otherwise.
//
// There are no printers and no print dialog: DoPreparePrinting answers what the user would choose
// as the output file of platform::mfc::SetPrintOutput; without one it answers FALSE, as when the
// user cancels. For a preview (m_bPreview) it always agrees. The preview itself is print_preview.h.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/geometry.h"

#include <cstdint>

constexpr UINT ID_FILE_PRINT = 0xE107;

struct CPrintInfo {
    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }

    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    CRect m_rectDraw;    // the page's printable area in device units, set before each OnPrint
    CString m_strOutput; // the file the document goes to (DoPreparePrinting fills it)

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF; // not known
};

namespace platform::mfc {
// The file the next print commands write ("<path>.<page>.png" per page, or one PDF for a ".pdf"
// path); null or empty: print preparation is cancelled.
void SetPrintOutput(const char* path);
} // namespace platform::mfc
