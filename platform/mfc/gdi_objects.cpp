/*
 * Wraps GDI objects and device contexts in classes whose methods mostly pass the stored handle to
 * the GDI call of the same job. The maps behind Maps() tie handles to wrappers: Attach binds,
 * Detach unbinds, and FromHandle looks a handle up or has a temporary wrapper made. The creating
 * methods hand their new handle to Attach, so they need an empty wrapper. Drawing code selects an
 * object into a CDC, keeps the one it replaced, and selects that back before its own object is
 * destroyed. The window DC classes take their DC in the constructor and give it back in the
 * destructor.
 */
#include "platform/mfc/gdi_objects.h"

#include "platform/mfc/handle_maps.h"
#include "platform/mfc/winapp.h"

#include <cstring>

using platform::mfc::Maps;

// --- CGdiObject and kinds

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() {
    DeleteObject();
}

namespace {
// A temporary wrapper of the kind the handle is, so that casts of it to that kind hold.
std::unique_ptr<CGdiObject> MakeTemporary(HGDIOBJ handle) {
    std::unique_ptr<CGdiObject> w;
    // GDI is asked for the real kind instead of relying on the caller's type. A pen handle first
    // seen through CGdiObject::FromHandle thus still becomes a CPen, and a later CPen::FromHandle
    // can cast it.
    switch (::GetObjectType(handle)) {
    case OBJ_PEN:
        w = std::make_unique<CPen>();
        break;
    case OBJ_BRUSH:
        w = std::make_unique<CBrush>();
        break;
    case OBJ_FONT:
        w = std::make_unique<CFont>();
        break;
    case OBJ_BITMAP:
        w = std::make_unique<CBitmap>();
        break;
    case OBJ_REGION:
        w = std::make_unique<CRgn>();
        break;
    // Kinds not listed stay plain CGdiObject wrappers, so CGdiObject::FromHandle accepts them
    // while the FromHandle of a derived class answers null.
    default:
        w = std::make_unique<CGdiObject>();
        break;
    }
    // The handle is set directly because Attach would bind this object in the map, while here it
    // goes to Find as a temporary.
    w->m_hObject = handle;
    return w;
}

// Callers must be ready for null: the cast gives it when Find has no wrapper and also when the
// wrapper is of another class, as for CPen::FromHandle called with a brush handle.
template <class T> T* FromGdiHandle(HGDIOBJ h) {
    // A permanent wrapper of another kind is not this kind's object.
    return dynamic_cast<T*>(Maps().gdiObjects.Find(h, MakeTemporary));
}
} // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    return FromGdiHandle<CGdiObject>(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // A wrapper that already holds a handle refuses a second one, since the first would be lost.
    // Binding comes before m_hObject is set, so a refusal leaves the wrapper empty. The callback
    // is how the map clears the handle of a wrapper.
    if (m_hObject || !Maps().gdiObjects.Bind(hObject, this, [](CGdiObject& o) { o.m_hObject = nullptr; }))
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    Maps().gdiObjects.Unbind(h, this);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    // Detach runs first so that the map drops the handle while it is still valid; GDI may reuse
    // the value after deletion. It also empties the wrapper, so a second call finds null and
    // answers FALSE.
    HGDIOBJ h = Detach();
    return h ? ::DeleteObject(h) : FALSE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    return ::GetObjectA(m_hObject, nCount, lpObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    HGDIOBJ h = ::GetStockObject(nIndex);
    if (!h) return FALSE;
    // Stock objects are not deleted; keep the handle without owning it in the map.
    m_hObject = h;
    return TRUE;
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    CreatePen(nPenStyle, nWidth, crColor);
}
CPen* CPen::FromHandle(HPEN hPen) {
    return FromGdiHandle<CPen>(hPen);
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor) {
    CreateSolidBrush(crColor);
}
CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    return FromGdiHandle<CBrush>(hBrush);
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    return Attach(::CreateSolidBrush(crColor));
}
BOOL CBrush::CreateSysColorBrush(int nIndex) {
    // The brush is a private copy of the colour at this moment. Unlike the system's own
    // GetSysColorBrush handle it may be deleted by the destructor, but it does not follow a later
    // change of the system colours.
    return Attach(::CreateSolidBrush(::GetSysColor(nIndex)));
}
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
    return Attach(::CreateHatchBrush(nIndex, crColor));
}

CFont* CFont::FromHandle(HFONT hFont) {
    return FromGdiHandle<CFont>(hFont);
}
BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) {
    return Attach(::CreateFontIndirectA(lpLogFont));
}
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename) {
    return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                nPitchAndFamily, lpszFacename));
}
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC) {
    LOGFONTA lf{};
    int dpi = 0;
    if (pDC && pDC->m_hDC) {
        dpi = ::GetDeviceCaps(pDC->m_hDC, LOGPIXELSY);
    } else {
        // With no usable pDC the screen's DC is borrowed for this one query and released at once.
        HDC screen = ::GetDC(nullptr);
        dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
    }
    // There are 720 tenths of a point to an inch, and adding 360 rounds to the nearest pixel. For
    // 8 points at 96 dpi: 80 * 96 = 7680, plus 360 is 8040, divided by 720 gives 11, so lfHeight
    // is -11. The minus sign asks for character height rather than cell height.
    lf.lfHeight = -((nPointSize * dpi + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // A long name is cut one short of the array. The last byte is still zero from lf{}, which
    // keeps the name terminated, as strncpy adds no terminator when it fills its limit.
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}
int CFont::GetLogFont(LOGFONTA* pLogFont) const {
    return GetObject(sizeof(LOGFONTA), pLogFont);
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    return FromGdiHandle<CBitmap>(hBitmap);
}
BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    LPCSTR name = MakeIntResource(nIDResource);
    // The same name goes to both calls: first to find the module that has the bitmap resource,
    // then to load it from there.
    return Attach(::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name));
}
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    // The bitmap takes the format of the DC given. A new memory DC holds a monochrome bitmap, so
    // pass the window or screen DC to get a colour bitmap.
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}
int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    return GetObject(sizeof(BITMAP), pBitMap);
}

CRgn* CRgn::FromHandle(HRGN hRgn) {
    return FromGdiHandle<CRgn>(hRgn);
}
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
    return Attach(::CreateRectRgnIndirect(lpRect));
}
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    // The result is written into this region, which must already exist, for example from
    // CreateRectRgn(0, 0, 0, 0). A null pRgn2 suits RGN_COPY, which reads the first source alone.
    return ::CombineRgn(*this, pRgn1 ? static_cast<HRGN>(*pRgn1) : nullptr,
                        pRgn2 ? static_cast<HRGN>(*pRgn2) : nullptr, nCombineMode);
}
int CRgn::OffsetRgn(int x, int y) {
    return ::OffsetRgn(*this, x, y);
}
int CRgn::GetRgnBox(LPRECT lpRect) const {
    return ::GetRgnBox(*this, lpRect);
}
BOOL CRgn::PtInRegion(POINT point) const {
    return ::PtInRegion(*this, point.x, point.y);
}

// --- CDC

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC() {
    // Only a DC made by CreateCompatibleDC is deleted. Others are merely unbound, and for the
    // window DC classes the handle is already null here because their own destructors ran first.
    if (m_bOwnDC) {
        DeleteDC();
    } else {
        Detach();
    }
}

CDC* CDC::FromHandle(HDC hDC) {
    return Maps().dcs.Find(hDC, [](HDC h) {
        auto dc = std::make_unique<CDC>();
        // m_bOwnDC stays false in a temporary, so destroying it leaves the DC alive.
        dc->m_hDC = dc->m_hAttribDC = h;
        return dc;
    });
}

BOOL CDC::Attach(HDC hDC) {
    // Attaching does not set m_bOwnDC, so whoever obtained the DC still has to release or delete
    // it.
    if (m_hDC || !Maps().dcs.Bind(hDC, this, [](CDC& d) { d.m_hDC = d.m_hAttribDC = nullptr; })) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    Maps().dcs.Unbind(h, this);
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (!Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr))) return FALSE;
    // Set only after Attach succeeds, so the destructor never takes a DC for its own that it does
    // not hold.
    m_bOwnDC = true;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    HDC h = Detach();
    m_bOwnDC = false;
    return h ? ::DeleteDC(h) : FALSE;
}

int CDC::SaveDC() {
    return ::SaveDC(m_hDC);
}
BOOL CDC::RestoreDC(int nSavedDC) {
    return ::RestoreDC(m_hDC, nSavedDC);
}
int CDC::GetDeviceCaps(int nIndex) const {
    return ::GetDeviceCaps(m_hDC, nIndex);
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    // Null leaves the DC as it was, so a caller can pass back an earlier null result without
    // checking it.
    if (!pObject) return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}
CPen* CDC::SelectObject(CPen* pPen) {
    return pPen ? CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pPen->m_hObject))) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* pBrush) {
    return pBrush ? CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, pBrush->m_hObject)))
                  : nullptr;
}
CFont* CDC::SelectObject(CFont* pFont) {
    return pFont ? CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->m_hObject))) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    return pBitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, pBitmap->m_hObject)))
                   : nullptr;
}
CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ stock = ::GetStockObject(nIndex);
    // An index GDI does not know gives null before anything is selected. Otherwise the answer is
    // the replaced object, not the stock one.
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}
CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    return ::SetTextColor(m_hDC, crColor);
}
COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hDC);
}
COLORREF CDC::SetBkColor(COLORREF crColor) {
    return ::SetBkColor(m_hDC, crColor);
}
COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hDC);
}
int CDC::SetBkMode(int nBkMode) {
    return ::SetBkMode(m_hDC, nBkMode);
}
int CDC::GetBkMode() const {
    return ::GetBkMode(m_hDC);
}
int CDC::SetROP2(int nDrawMode) {
    return ::SetROP2(m_hDC, nDrawMode);
}
UINT CDC::SetTextAlign(UINT nFlags) {
    return ::SetTextAlign(m_hDC, nFlags);
}

CPoint CDC::SetViewportOrg(int x, int y) {
    // Receives the origin that was in force before the call, so the caller can restore it. It
    // starts at (0, 0), which is what comes back if the call fails.
    POINT p{};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return p;
}
CPoint CDC::GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    POINT p{};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &p);
    return p;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT p{};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return p;
}
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const {
    ::LPtoDP(m_hDC, lpPoints, nCount);
}
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const {
    ::DPtoLP(m_hDC, lpPoints, nCount);
}

int CDC::SelectClipRgn(CRgn* pRgn) {
    // Null removes the clip region altogether. GDI works with a copy of the region, so pRgn may be
    // changed or deleted afterwards.
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(*pRgn) : nullptr);
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::IntersectClipRect(LPCRECT r) {
    // The rectangle is read without a check, so r must not be null; the other overloads here that
    // unpack a rectangle need the same.
    return IntersectClipRect(r->left, r->top, r->right, r->bottom);
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::ExcludeClipRect(LPCRECT r) {
    return ExcludeClipRect(r->left, r->top, r->right, r->bottom);
}
int CDC::GetClipBox(LPRECT lpRect) const {
    return ::GetClipBox(m_hDC, lpRect);
}

CPoint CDC::MoveTo(int x, int y) {
    // Filled with the position before the move; LineTo then starts from the new one and moves it
    // on to its end point.
    POINT p{};
    ::MoveToEx(m_hDC, x, y, &p);
    return p;
}
CPoint CDC::MoveTo(POINT point) {
    return MoveTo(point.x, point.y);
}
BOOL CDC::LineTo(int x, int y) {
    return ::LineTo(m_hDC, x, y);
}
BOOL CDC::LineTo(POINT point) {
    return LineTo(point.x, point.y);
}
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Rectangle(LPCRECT r) {
    return Rectangle(r->left, r->top, r->right, r->bottom);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) {
    return ::Polygon(m_hDC, lpPoints, nCount);
}
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) {
    return ::Polyline(m_hDC, lpPoints, nCount);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
    return ::SetPixel(m_hDC, x, y, crColor);
}
COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
}
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr);
}
// No characters are drawn: ETO_OPAQUE makes the text call fill the rectangle with the background
// colour, which saves creating a brush.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    // The background colour stays changed, as the opaque text call leaves it.
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // Corners are not sorted, so a negative cx or cy gives a rectangle that runs backwards;
    // Draw3dRect uses this.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    const int x = r->left, y = r->top, cx = r->right - r->left, cy = r->bottom - r->top;
    // The top and left lines stop one unit early, leaving the top-right and bottom-left corners to
    // the other colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // A width of -1 reaches back inside the rectangle. With left 0 and right 10 this spans 10 back
    // to 9, the last column; the bottom line does the same with its height.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) {
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}
void CDC::DrawFocusRect(LPCRECT lpRect) {
    ::DrawFocusRect(m_hDC, lpRect);
}
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    return ::DrawIcon(m_hDC, x, y, hIcon);
}
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    // A null source is meant for raster operations that read no source, such as BLACKNESS or
    // PATCOPY.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) {
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}
BOOL CDC::TextOut(int x, int y, const CString& str) {
    // The stored length is passed, so the text is not measured again and an embedded zero does not
    // end it.
    return TextOut(x, y, str, str.GetLength());
}
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                     const INT* lpDxWidths) {
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
    // Stays 0 by 0 if the measuring call fails. The font selected at the time decides the result,
    // so select it first.
    SIZE s{};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &s);
    return s;
}
CSize CDC::GetTextExtent(const CString& str) const {
    return GetTextExtent(str, str.GetLength());
}
BOOL CDC::GetTextMetrics(LPTEXTMETRICA lpMetrics) const {
    return ::GetTextMetricsA(m_hDC, lpMetrics);
}

// --- Window DCs

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    // pWnd must not be null here, unlike in the other window DCs. BeginPaint also validates the
    // update region, so this belongs in a WM_PAINT handler.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC() {
    // The handle leaves the map before EndPaint ends its validity. The base destructor then finds
    // no handle to deal with.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    // m_hWnd is already set by the initialiser list and is kept because ReleaseDC needs the same
    // window again.
    Attach(::GetDC(m_hWnd));
}
CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    Attach(::GetWindowDC(m_hWnd));
}
CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_hWnd, Detach());
}
