// The print command of views and its default steps.
#include "platform/mfc/view_print.h"

#include "platform/base/utf.h"
#include "platform/gdi/print.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/gdi_objects.h"

#include <mutex>
#include <string>

namespace {

// Guards g_output, which SetPrintOutput writes and DoPreparePrinting copies into the CPrintInfo,
// so a job keeps its path if the output is changed later.
std::mutex g_outputMutex;
std::string g_output;

} // namespace

void platform::mfc::SetPrintOutput(const char* path) {
    std::lock_guard lock(g_outputMutex);
    g_output = path ? path : "";
}

// A view that does not know its page count prints its first page only.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // 0xFFFF stands for an unknown last page: page 1 continues, and page 2 sets FALSE, which ends
    // the loop in OnFilePrint before that page is started.
    if (pInfo) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo) return FALSE;
    std::lock_guard lock(g_outputMutex);
    // A preview asks no one: it shows the pages whatever output printing would choose.
    if (pInfo->m_bPreview) {
        pInfo->m_strOutput = g_output.c_str();
        return TRUE;
    }
    if (g_output.empty()) return FALSE;
    pInfo->m_strOutput = g_output.c_str();
    return TRUE;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    // Stopping here means that neither OnBeginPrinting nor OnEndPrinting runs.
    if (!OnPreparePrinting(&info)) return;
    CDC dc;
    dc.Attach(::CreateDCW(u"WINSPOOL", u"", nullptr, nullptr));
    if (!dc.m_hDC) {
        OnEndPrinting(&dc, &info);
        return;
    }
    dc.m_bPrinting = TRUE;
    CString title;
    if (m_pDocument) title = m_pDocument->GetTitle();
    // The document record only points into name and output, so both strings have to stay alive
    // through the StartDocW call.
    const std::u16string name = platform::base::Utf8ToUtf16(title.GetString());
    const std::u16string output = platform::base::Utf8ToUtf16(info.m_strOutput.GetString());
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    document.lpszOutput = output.c_str();
    OnBeginPrinting(&dc, &info);
    if (::StartDocW(dc.m_hDC, &document) > 0) {
        // Both page limits are read after OnBeginPrinting, and the last one again before each
        // page, so handlers can still change the range.
        for (info.m_nCurPage = info.GetMinPage(); info.m_nCurPage <= info.GetMaxPage(); ++info.m_nCurPage) {
            OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting) break;
            ::StartPage(dc.m_hDC);
            info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
            OnPrint(&dc, &info);
            ::EndPage(dc.m_hDC);
        }
        ::EndDoc(dc.m_hDC);
    }
    // Runs even when StartDocW fails, and before the DC is deleted, so an override can still use
    // the DC in its cleanup.
    OnEndPrinting(&dc, &info);
    ::DeleteDC(dc.Detach());
}
