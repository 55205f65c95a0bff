#include "framework/controls/qf_static.h"

#include "engine/scene/imaging/drawing_helpers.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"

namespace fm = framework::messages;

namespace {

const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kCreateConnector = fm::Register(fm::kToolbarCreateConnector);
const UINT kDrawChildBackground = fm::Register(fm::kDrawChildBackground);

} // namespace

IMPLEMENT_DYNAMIC(CQFStatic, CStatic)

BEGIN_MESSAGE_MAP(CQFStatic, CStatic)
ON_REGISTERED_MESSAGE(kCreateConnector, OnCreateConnectorMessage)
ON_REGISTERED_MESSAGE(kUpdateData, OnUpdateDataMessage)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClientMessage)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR_REFLECT()
ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

void CQFStatic::PostNcDestroy() {
    if (autoDelete_) delete this;
}

LRESULT CQFStatic::OnUpdateData(WPARAM, LPARAM) {
    return 1;
}

void CQFStatic::OnCreateConnector(CQFTBConnectorFactory* factory) {
    if (factory) connector_ = factory->CreateStaticConnector(this);
}

LRESULT CQFStatic::PrintClient(HDC dc, LPARAM flags) {
    DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags | PRF_CHECKVISIBLE | PRF_CLIENT);
    return 0;
}

LRESULT CQFStatic::OnUpdateDataMessage(WPARAM wParam, LPARAM lParam) {
    return OnUpdateData(wParam, lParam);
}

LRESULT CQFStatic::OnCreateConnectorMessage(WPARAM wParam, LPARAM) {
    OnCreateConnector(reinterpret_cast<CQFTBConnectorFactory*>(wParam));
    return 0;
}

LRESULT CQFStatic::OnPrintClientMessage(WPARAM wParam, LPARAM lParam) {
    return PrintClient(reinterpret_cast<HDC>(wParam), lParam);
}

void CQFStatic::OnPaint() {
    CPaintDC dc(this);
    PrintClient(dc.m_hDC, PRF_CLIENT);
}

BOOL CQFStatic::OnEraseBkgnd(CDC* pDC) {
    if (opaque_ || !pDC) return FALSE;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent || ::SendMessageA(parent, kDrawChildBackground, 0, 0) == 0) return FALSE;
    Gdiplus::Graphics graphics(pDC->m_hDC);
    ChildBackgroundTransform moved(graphics, m_hWnd, parent);
    CRect screen;
    GetClientRect(&screen);
    ClientToScreen(&screen);
    return fm::SendWithAddresses(parent, kDrawChildBackground, reinterpret_cast<WPARAM>(&graphics),
                                 reinterpret_cast<LPARAM>(&screen)) != 0;
}

HBRUSH CQFStatic::CtlColor(CDC* pDC, UINT) {
    if (opaque_) return nullptr;
    if (pDC) pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CQFStatic::OnSetText(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
    Invalidate(TRUE); // the background under the old text is drawn again
    return result;
}
