// The GDI wrappers: CGdiObject and its pens, brushes, fonts, bitmaps and regions; CDC and the DCs
// of windows (CPaintDC for WM_PAINT, CClientDC, CWindowDC).
//
// A wrapper owns its handle: the destructor deletes it unless it was detached. FromHandle gives a
// temporary wrapper for a handle nobody wraps, deleted at idle time (it never deletes the handle).
#pragma once

#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"
#include "platform/user32/user32.h"

class CWnd;

// Base of the drawing objects, holding one handle or none. Two wrappers must not own the same
// handle, as each destructor would delete it.
class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)

public:
    CGdiObject() = default;
    ~CGdiObject() override;

    // Null means empty. Change it through Attach and Detach, because a direct write leaves the
    // handle map out of step with the wrapper.
    HGDIOBJ m_hObject = nullptr;
    // Lets a wrapper stand where GDI expects a handle; an empty one passes null.
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Do not keep the result beyond the current message, since it may be a temporary. Use Attach
    // on a wrapper of your own for a longer life.
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    // After this the caller owns the returned handle and has to delete it; null comes back from an
    // empty wrapper.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // Answers the number of bytes GDI stored, 0 on failure. nCount must be the size of the
    // structure for this kind of object.
    int GetObject(int nCount, LPVOID lpObject) const;
    BOOL CreateStockObject(int nIndex);
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)

public:
    CPen() = default;
    // A constructor cannot answer failure, so test GetSafeHandle afterwards, or use the default
    // constructor and the BOOL of CreatePen.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    // Hides the base version so that the result is typed; a handle of another kind gives null.
    static CPen* FromHandle(HPEN hPen);
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)

public:
    CBrush() = default;
    // Explicit, so that a plain colour number is not turned into a temporary brush by accident.
    explicit CBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH hBrush);
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateSysColorBrush(int nIndex);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
};

// Built in two steps: construct it empty, then call one of the creating methods. The font must
// outlive its selection in a DC.
class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)

public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT hFont);
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename);
    // nPointSize in tenths of a point, for the resolution of pDC (null: the screen).
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, class CDC* pDC = nullptr);
    // Fills in the description the font was created from, which can be altered and given to
    // CreateFontIndirect for a variant. Answers 0 on failure.
    int GetLogFont(LOGFONTA* pLogFont) const;
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)

public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP hBitmap);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateCompatibleBitmap(class CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const;
};

// A region is not tied to a DC. Its coordinates get their meaning where it is used; as a clip
// region they count as device units.
class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)

public:
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN hRgn);
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    // Answers the kind of the resulting region (NULLREGION, SIMPLEREGION or COMPLEXREGION), or
    // ERROR, which is 0.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int OffsetRgn(int x, int y);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(POINT point) const;
};

// Drawing surface around one HDC. Selected objects are only borrowed by the DC: GDI does not
// delete an object while it is selected, so select the old one back first.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)

public:
    CDC() = default;
    ~CDC() override; // deletes a DC it made (CreateCompatibleDC); window DCs are released by their classes

    HDC m_hDC = nullptr;
    // Set and cleared together with m_hDC. The queries of this class, such as GetDeviceCaps, ask
    // m_hDC.
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE; // set by the print command for the printer DC
    BOOL IsPrinting() const { return m_bPrinting; }
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }

    static CDC* FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    int SaveDC();
    // Takes a number answered by SaveDC, or -1 for the latest save. Saves made after the restored
    // one are discarded.
    BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const;

    // Selection answers the object it replaced (a temporary wrapper).
    CGdiObject* SelectObject(CGdiObject* pObject);
    // The typed overloads spare the caller a cast when keeping the old pen, brush, font or bitmap
    // for later.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectStockObject(int nIndex);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    int SetROP2(int nDrawMode);
    UINT SetTextAlign(UINT nFlags);

    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint SetWindowOrg(int x, int y);
    // Converts the points in place with the current origins and mapping mode, so change those
    // before calling, not after.
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;

    int SelectClipRgn(CRgn* pRgn);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    // Answers the bounding box in logical units, useful for skipping drawing that would be clipped
    // anyway.
    int GetClipBox(LPRECT lpRect) const;

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    // Leaves the figure open and unfilled, while Polygon joins the last point to the first and
    // fills with the current brush.
    BOOL Polyline(const POINT* lpPoints, int nCount);
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    void DrawFocusRect(LPCRECT lpRect);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);

    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                    const INT* lpDxWidths = nullptr);
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    // With DT_CALCRECT nothing is drawn and lpRect is changed to fit the text, so pass a copy if
    // the original is still needed.
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const;

protected:
    // Makes the destructor choose DeleteDC over a plain Detach; DeleteDC resets it.
    bool m_bOwnDC = false; // CreateCompatibleDC made it
};

// BeginPaint/EndPaint of a window, for WM_PAINT handlers.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)

public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // Filled by BeginPaint and handed back to EndPaint, so treat it as read-only. Its rcPaint
    // limits what needs redrawing.
    PAINTSTRUCT m_ps{};

protected:
    // Kept as a handle, so the destructor does not need the CWnd object.
    HWND m_hWnd;
};

// GetDC/ReleaseDC of a window's client area (the screen for null).
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)

public:
    explicit CClientDC(CWnd* pWnd);
    // Returns the DC, so the object should live only as long as the drawing, normally as a local
    // variable.
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

// GetWindowDC/ReleaseDC: the whole window, frame included.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)

public:
    // The origin is the corner of the window, not of its client area, so client coordinates must
    // be shifted before drawing.
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
