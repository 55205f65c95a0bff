// The feature pack's tooltips: the look of CMFCToolTipCtrl and the application's tooltip manager.
#include "platform/mfc/tooltip_manager.h"

#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/winapp.h"

#include <algorithm>
#include <bit>

// Null until InitTooltipManager runs. CreateToolTip copes with null and then makes a plain
// tooltip.
CTooltipManager* afxTooltipManager = nullptr;

namespace {

constexpr int kPadding = 4; // between the border and the text
constexpr int kGap = 4;     // between the label and the description
constexpr UINT kTextFormat = DT_NOPREFIX | DT_LEFT | DT_TOP;

// -1 marks a colour that was not given. It can't clash with a real one, since RGB leaves the top
// byte 0.
COLORREF Given(COLORREF colour, int fallback) {
    return colour == static_cast<COLORREF>(-1) ? ::GetSysColor(fallback) : colour;
}

// Blends each channel in whole numbers: step 0 gives a, step equal to steps gives b. From 200 to
// 100, step 1 of 4 gives 200 - 25 = 175. Raising steps to at least 1 avoids a division by zero for
// a gradient one row high.
COLORREF Mix(COLORREF a, COLORREF b, int step, int steps) {
    auto channel = [&](BYTE x, BYTE y) { return static_cast<BYTE>(x + (y - x) * step / std::max(steps, 1)); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

} // namespace

// --- CMFCToolTipCtrl

IMPLEMENT_DYNCREATE(CMFCToolTipCtrl, CToolTipCtrl)

BEGIN_MESSAGE_MAP(CMFCToolTipCtrl, CToolTipCtrl)
ON_NOTIFY_REFLECT_EX(TTN_SHOW, OnShow)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMFCToolTipCtrl::CMFCToolTipCtrl(CMFCToolTipInfo* pParams) {
    SetParams(pParams);
}

void CMFCToolTipCtrl::SetParams(CMFCToolTipInfo* pParams) {
    // Keeps a copy, so the caller's structure may go away afterwards; null restores the defaults.
    m_Params = pParams ? *pParams : CMFCToolTipInfo{};
}

void CMFCToolTipCtrl::SetDescription(const CString& strDescription) {
    // Only stores the text. It takes effect at the next measurement or paint; nothing here resizes
    // or redraws a tooltip already on screen.
    m_strDescription = strDescription;
}

// The theme is the system's tooltip colours.
COLORREF CMFCToolTipCtrl::FillColor() const {
    return m_Params.m_bVislManagerTheme ? ::GetSysColor(COLOR_INFOBK)
                                        : Given(m_Params.m_clrFill, COLOR_INFOBK);
}
COLORREF CMFCToolTipCtrl::TextColor() const {
    return m_Params.m_bVislManagerTheme ? ::GetSysColor(COLOR_INFOTEXT)
                                        : Given(m_Params.m_clrText, COLOR_INFOTEXT);
}
COLORREF CMFCToolTipCtrl::BorderColor() const {
    return m_Params.m_bVislManagerTheme ? ::GetSysColor(COLOR_WINDOWFRAME)
                                        : Given(m_Params.m_clrBorder, COLOR_WINDOWFRAME);
}

// Falls back to the stock GUI font when the control has no font or its font object is empty. The
// handle is borrowed, so callers must not delete it.
HGDIOBJ CMFCToolTipCtrl::BaseFont() const {
    CFont* base = GetFont();
    return base && base->m_hObject ? base->m_hObject : ::GetStockObject(DEFAULT_GUI_FONT);
}

void CMFCToolTipCtrl::SelectBaseFont(CDC& dc) const {
    ::SelectObject(dc.m_hDC, BaseFont());
}

// The caller supplies bold because the font must outlive its use in dc: restore the dc before bold
// is destroyed, as Measure and OnPaint do. If reading or creating the font fails, the label is
// drawn in the base font.
void CMFCToolTipCtrl::SelectLabelFont(CDC& dc, CFont& bold) const {
    HGDIOBJ font = BaseFont();
    if (m_Params.m_bBoldLabel) {
        LOGFONTA lf{};
        // The comma sets the weight after the base font's description is read and before the copy
        // is created; the order matters.
        if (::GetObjectA(font, sizeof lf, &lf) && (lf.lfWeight = FW_BOLD, bold.CreateFontIndirect(&lf)))
            font = bold.m_hObject;
    }
    ::SelectObject(dc.m_hDC, font);
}

// Works out the positions for both OnShow and OnPaint, so size and drawing agree. A 50 by 13 label
// lies at (4, 4, 54, 17) and alone gives a 58 by 21 tip. An 80 by 26 description then lies at (4,
// 21, 84, 47), the separator at row 19, and the tip is 88 by 51.
CMFCToolTipCtrl::Layout CMFCToolTipCtrl::Measure(CDC& dc, const CString& label) {
    Layout out;
    CFont bold;
    int saved = dc.SaveDC();
    SelectLabelFont(dc, bold);
    CRect text(0, 0, 0, 0);
    dc.DrawText(label, &text, kTextFormat | DT_CALCRECT);
    // Takes the bold font out of the dc before the description is measured.
    dc.RestoreDC(saved);
    out.label = CRect(kPadding, kPadding, kPadding + text.Width(), kPadding + text.Height());
    int right = out.label.right, bottom = out.label.bottom;
    if (m_Params.m_bDrawDescription && !m_strDescription.IsEmpty()) {
        saved = dc.SaveDC();
        SelectBaseFont(dc);
        // Wrapping needs a positive width, so a maximum of 0 or less becomes 1.
        CRect descr(0, 0, std::max(m_Params.m_nMaxDescrWidth, 1), 0);
        dc.DrawText(m_strDescription, &descr, kTextFormat | DT_WORDBREAK | DT_CALCRECT);
        dc.RestoreDC(saved);
        const int top = bottom + kGap;
        out.description = CRect(kPadding, top, kPadding + descr.Width(), top + descr.Height());
        right = std::max(right, out.description.right);
        out.separator = CRect(kPadding, bottom + kGap / 2, right, bottom + kGap / 2 + 1);
        bottom = out.description.bottom;
    }
    out.size = CSize(right + kPadding, bottom + kPadding);
    return out;
}

BOOL CMFCToolTipCtrl::OnShow(NMHDR*, LRESULT* pResult) {
    CString label;
    GetWindowText(label);
    CClientDC dc(this);
    const Layout layout = Measure(dc, label);
    // Changes the size only; the zero coordinates are ignored because of SWP_NOMOVE.
    SetWindowPos(nullptr, 0, 0, layout.size.cx, layout.size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    *pResult = 0;
    return FALSE; // the tool's window hears of the show too
}

BOOL CMFCToolTipCtrl::OnEraseBkgnd(CDC*) {
    return TRUE; // the paint fills everything
}

void CMFCToolTipCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const COLORREF fill = FillColor();
    // A gradient needs both colours given and the theme off; otherwise one solid colour fills the
    // tip.
    if (!m_Params.m_bVislManagerTheme && m_Params.m_clrFill != static_cast<COLORREF>(-1) &&
        m_Params.m_clrFillGradient != static_cast<COLORREF>(-1)) {
        // Inside the border: its first row is the fill colour, its last the gradient's.
        const int rows = rect.Height() - 2;
        // Passing rows - 1 as the step count makes the last row exactly the gradient colour. A tip
        // of height 2 or less has no inner rows.
        for (int y = 0; y < rows; ++y)
            dc.FillSolidRect(rect.left + 1, rect.top + 1 + y, rect.Width() - 2, 1,
                             Mix(m_Params.m_clrFill, m_Params.m_clrFillGradient, y, rows - 1));
    } else {
        dc.FillSolidRect(&rect, fill);
    }
    CBrush border;
    border.CreateSolidBrush(BorderColor());
    // Must follow the fill, which in the solid case also covers the edge.
    dc.FrameRect(&rect, &border);

    CString label;
    GetWindowText(label);
    const Layout layout = Measure(dc, label);
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(TextColor());
    CFont bold;
    SelectLabelFont(dc, bold);
    CRect at = layout.label;
    dc.DrawText(label, &at, kTextFormat);
    dc.RestoreDC(saved);
    // Measure sets this rectangle only when a description is to be shown, so an empty one means
    // there is nothing more to draw.
    if (!layout.description.IsRectEmpty()) {
        if (m_Params.m_bDrawSeparator) dc.FillSolidRect(&layout.separator, BorderColor());
        const int again = dc.SaveDC();
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(TextColor());
        SelectBaseFont(dc);
        at = layout.description;
        dc.DrawText(m_strDescription, &at, kTextFormat | DT_WORDBREAK);
        dc.RestoreDC(again);
    }
}

// --- CTooltipManager

IMPLEMENT_DYNAMIC(CTooltipManager, CObject)

void CTooltipManager::SetTooltipParams(UINT nTypes, const CRuntimeClass* pRTC, CMFCToolTipInfo* pParams) {
    for (int i = 0; i < kTypes; ++i) {
        // nTypes is a bit set: 0x5 changes entries 0 and 2 and leaves the others alone.
        if (!(nTypes & (1u << i))) continue;
        m_types[i].runtimeClass = pRTC;
        m_types[i].params = pParams ? *pParams : CMFCToolTipInfo{};
    }
}

BOOL CTooltipManager::CreateToolTip(CToolTipCtrl*& pToolTip, CWnd* pWndParent, UINT nType) {
    // Frees the previous tooltip first, so pToolTip must come in as null or as a valid object,
    // never uninitialised.
    DeleteToolTip(pToolTip);
    const TypeParams* type = nullptr;
    if (afxTooltipManager && nType != 0) {
        // The lowest set bit picks the entry: 0x4 gives index 2, and 0x6 gives 1, its higher bit
        // being ignored.
        const int index = std::countr_zero(nType);
        if (index < kTypes) type = &afxTooltipManager->m_types[index];
    }
    CToolTipCtrl* tip = nullptr;
    // The class check is what makes the downcast below valid. A missing or unrelated class, or an
    // object that can't be created, ends in a plain CToolTipCtrl.
    if (type && type->runtimeClass && type->runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CToolTipCtrl))) {
        CObject* made = type->runtimeClass->CreateObject();
        tip = static_cast<CToolTipCtrl*>(made);
    }
    if (!tip) tip = new CToolTipCtrl;
    // The const_cast only fits the parameter type; SetParams copies from the structure and does
    // not write to it.
    if (type && tip->IsKindOf(RUNTIME_CLASS(CMFCToolTipCtrl)))
        static_cast<CMFCToolTipCtrl*>(tip)->SetParams(const_cast<CMFCToolTipInfo*>(&type->params));
    if (!tip->Create(pWndParent, TTS_ALWAYSTIP)) {
        // pToolTip stays null after a failure, since DeleteToolTip cleared it above.
        delete tip;
        return FALSE;
    }
    pToolTip = tip;
    return TRUE;
}

void CTooltipManager::DeleteToolTip(CToolTipCtrl*& pToolTip) {
    if (!pToolTip) return;
    // The window goes first, while its C++ object still exists to receive the messages of its
    // destruction.
    if (pToolTip->m_hWnd) pToolTip->DestroyWindow();
    delete pToolTip;
    pToolTip = nullptr;
}

// --- CWinAppEx's part

CWinAppEx::~CWinAppEx() {
    // Only the application object that created the manager deletes it; the pointer is cleared so
    // that a later CreateToolTip does not use a dead object.
    if (m_bOwnsTooltipManager) {
        delete afxTooltipManager;
        afxTooltipManager = nullptr;
    }
}

BOOL CWinAppEx::InitTooltipManager() {
    // A manager that already exists is used as it is, and this object does not become its owner.
    if (afxTooltipManager) return TRUE;
    afxTooltipManager = new CTooltipManager;
    m_bOwnsTooltipManager = true;
    return TRUE;
}

CTooltipManager* CWinAppEx::GetTooltipManager() {
    // Creates the manager on first use, so callers need not call InitTooltipManager before.
    InitTooltipManager();
    return afxTooltipManager;
}
