// The feature pack's tooltips: CMFCToolTipInfo (how a tip looks), CMFCToolTipCtrl (a tooltip that
// draws itself with it: a label, bold by default, and an optional description below it) and the
// application's tooltip manager, which decides per tooltip type the class and the look of the
// tooltips the framework makes. The thread's tooltip of CWnd's relay is of the default type.
#pragma once

#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/cstring.h"

// Tooltip types, one bit each; the manager's masks take several at once.
constexpr UINT AFX_TOOLTIP_TYPE_DEFAULT = 0x0001;
constexpr UINT AFX_TOOLTIP_TYPE_ALL = 0xFFFF;

// The look of a tip. A colour of -1 is the theme's; with m_bVislManagerTheme the theme's colours
// are used whatever the record says. Rounded corners, balloons and icons are not drawn.
class CMFCToolTipInfo {
public:
    BOOL m_bBoldLabel = TRUE;
    BOOL m_bDrawDescription = TRUE;
    BOOL m_bDrawIcon = TRUE;
    BOOL m_bRoundedCorners = FALSE;
    BOOL m_bBalloonTooltip = FALSE;
    BOOL m_bDrawSeparator = FALSE;
    BOOL m_bVislManagerTheme = FALSE;
    int m_nMaxDescrWidth = 200; // the description wraps at this width
    int m_nGradientAngle = -1;
    COLORREF m_clrFill = static_cast<COLORREF>(-1);
    COLORREF m_clrFillGradient = static_cast<COLORREF>(-1); // with m_clrFill: top to bottom
    COLORREF m_clrText = static_cast<COLORREF>(-1);
    COLORREF m_clrBorder = static_cast<COLORREF>(-1);
};

class CMFCToolTipCtrl : public CToolTipCtrl {
    DECLARE_DYNCREATE(CMFCToolTipCtrl)

public:
    explicit CMFCToolTipCtrl(CMFCToolTipInfo* pParams = nullptr);

    // A copy is kept; null restores the defaults.
    void SetParams(CMFCToolTipInfo* pParams);
    const CMFCToolTipInfo& GetParams() const { return m_Params; }
    // Drawn below the label when the look asks for descriptions; empty for none.
    void SetDescription(const CString& strDescription);

    // The colours the tip is drawn with: the theme's, or the record's where it gives one.
    COLORREF FillColor() const;
    COLORREF TextColor() const;
    COLORREF BorderColor() const;

protected:
    // The tip's label is its window text (the text of the tool being shown). The size follows the
    // label and the description when the tip is about to show.
    BOOL OnShow(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    struct Layout {
        CRect label, separator, description;
        CSize size;
    };
    Layout Measure(CDC& dc, const CString& label);
    HGDIOBJ BaseFont() const;
    void SelectBaseFont(CDC& dc) const;
    void SelectLabelFont(CDC& dc, CFont& bold) const;

    CMFCToolTipInfo m_Params;
    CString m_strDescription;
};

class CTooltipManager : public CObject {
    DECLARE_DYNAMIC(CTooltipManager)

public:
    // For every type in nTypes: tooltips of class pRTC (a CToolTipCtrl class; null for the plain
    // one) with a copy of pParams (null for the defaults). Tooltips made before keep their look.
    void SetTooltipParams(UINT nTypes, const CRuntimeClass* pRTC = nullptr,
                          CMFCToolTipInfo* pParams = nullptr);

    // A tooltip of the type's class and look, owned by pWndParent (the plain one without a
    // manager). Any tooltip pToolTip held is deleted first; on failure it is null and FALSE.
    static BOOL CreateToolTip(CToolTipCtrl*& pToolTip, CWnd* pWndParent, UINT nType);
    // Destroys and deletes the tooltip; pToolTip becomes null.
    static void DeleteToolTip(CToolTipCtrl*& pToolTip);

private:
    struct TypeParams {
        const CRuntimeClass* runtimeClass = nullptr;
        CMFCToolTipInfo params;
    };
    static constexpr int kTypes = 16;
    TypeParams m_types[kTypes];
};

// The application's manager (CWinAppEx::InitTooltipManager); null without one.
extern CTooltipManager* afxTooltipManager;
