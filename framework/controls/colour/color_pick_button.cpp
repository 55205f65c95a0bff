/*
 * Keeps a working ARGB colour behind a swatch button and carries it to and from the caller's
 * variable. For the ARGB form working_ points at that variable itself; the byte and float forms
 * work on ownWorking_ and are converted by LoadFromBound and WriteToBound. Releasing the left
 * button opens the picker directly or the popup through a posted message. A colour accepted in the
 * picker goes through OnColorChanged, which writes, repaints and then tells the companion or calls
 * NotifyParent. The bound variable has to outlive the button.
 */
#include "framework/controls/colour/color_pick_button.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/colour/colour_picker_dlg.h"
#include "framework/controls/colour/colour_text.h"
#include "framework/controls/colour/custom_color_dlg.h"
#include "framework/controls/colour/custom_colors.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdiplus/gdiplus.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fm = framework::messages;

namespace {

const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
const UINT kIAmAColorPickButton = fm::Register(fm::kIAmAColorPickButton);
const UINT kOpenStdModalDlg = fm::Register(fm::kOpenStdModalDlg);

constexpr UINT kCheckerPicture = 3340;

// Each channel times 255, at least 1, truncated to its low eight bits.
uint32_t FromFloats(const float* f) {
    // 0.5 gives 127, and 0 gives 1 because of the lower limit. Large values wrap instead of being
    // clamped: 2.0 makes 510, which leaves 254.
    const auto channel = [](float value) {
        return static_cast<uint32_t>(
                   static_cast<int64_t>(std::max(1.0, static_cast<double>(value) * 255.0))) &
               0xFF;
    };
    return qfcolour::MakeArgb(channel(f[3]), channel(f[0]), channel(f[1]), channel(f[2]));
}

Gdiplus::Color ToColor(uint32_t argb) {
    return Gdiplus::Color(static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16),
                          static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

Gdiplus::REAL R(int v) {
    return static_cast<Gdiplus::REAL>(v);
}

} // namespace

IMPLEMENT_DYNAMIC(CQFColorPickButton, CQFButton)

BEGIN_MESSAGE_MAP(CQFColorPickButton, CQFButton)
ON_REGISTERED_MESSAGE(kSaveOrLoad, OnSaveOrLoad)
ON_REGISTERED_MESSAGE(kIAmAColorPickButton, OnIAmAColorPickButton)
ON_REGISTERED_MESSAGE(kOpenStdModalDlg, OnOpenDropDown)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CQFColorPickButton::CQFColorPickButton(void* bound, int32_t representation, bool useAlpha, uint32_t mode,
                                       IQFColorPickCompanion* companion)
    : working_(&ownWorking_), representation_(representation), mode_(mode),
      customColors_(&qfcolour::SharedCustomColors()), companion_(companion), useAlpha_(useAlpha) {
    // A null pointer or an unknown form leaves working_ on ownWorking_, so the button also works
    // unbound. The pointer is cast unchecked: the ARGB and byte forms need 4 bytes behind it, the
    // float form 16.
    if (representation == kArgb && bound)
        working_ = static_cast<uint32_t*>(bound);
    else if (representation == kBytes)
        boundBytes_ = static_cast<uint8_t*>(bound);
    else if (representation == kFloats)
        boundFloats_ = static_cast<float*>(bound);
    LoadFromBound();
    customColors_->count = QFCustomColorData::kCells;
    qfcolour::WriteDefaultCustomColors();
}

CQFColorPickButton::~CQFColorPickButton() = default;

// Does nothing for the ARGB form, where working_ already is the variable. FromFloats turns a
// stored byte 0 into 1, so a load followed by a write can change the variable.
void CQFColorPickButton::LoadFromBound() {
    if (boundBytes_) {
        // Memory order blue, green, red, alpha, through the float form.
        const float f[4] = {boundBytes_[2] / 255.0f, boundBytes_[1] / 255.0f, boundBytes_[0] / 255.0f,
                            boundBytes_[3] / 255.0f};
        *working_ = FromFloats(f);
    } else if (boundFloats_) {
        *working_ = FromFloats(boundFloats_);
    }
}

void CQFColorPickButton::WriteToBound() {
    const uint32_t c = *working_;
    if (boundBytes_) {
        // On little-endian Windows 0x80112233 lies in memory as 33 22 11 80, the same blue, green,
        // red, alpha order that LoadFromBound reads.
        std::memcpy(boundBytes_, &c, 4);
    } else if (boundFloats_) {
        boundFloats_[0] = static_cast<float>(c >> 16 & 0xFF) / 255.0f;
        boundFloats_[1] = static_cast<float>(c >> 8 & 0xFF) / 255.0f;
        boundFloats_[2] = static_cast<float>(c & 0xFF) / 255.0f;
        boundFloats_[3] = static_cast<float>(c >> 24 & 0xFF) / 255.0f;
    }
}

uint32_t CQFColorPickButton::ShownColor() const {
    // Affects painting alone: without alpha, 0x00FF0000 is shown as 0xFFFF0000 while the stored
    // alpha stays 0.
    return useAlpha_ ? *working_ : (*working_ | 0xFF000000u);
}

void CQFColorPickButton::Redraw() {
    if (!m_hWnd) return;
    Invalidate(FALSE);
    UpdateWindow();
}

void CQFColorPickButton::OnColorChanged() {
    // Written before anyone is told, so a companion or parent that reads the variable finds the
    // new colour. A companion replaces NotifyParent altogether, so the connector isn't asked
    // either.
    WriteToBound();
    Redraw();
    if (companion_)
        companion_->OnColorPickChanged(this);
    else
        NotifyParent();
}

void CQFColorPickButton::NotifyParent() {
    if (connector_ && connector_->OnControlChanged(true)) return;
    CWnd* target = notifyWindow_ ? notifyWindow_ : (m_hWnd ? GetParent() : nullptr);
    // Here wParam is the button object, whereas the check boxes and radio buttons pass their
    // window handle with this message.
    if (target) target->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(this), 0);
}

LRESULT CQFColorPickButton::OnUpdateData(WPARAM mode, LPARAM) {
    // A save has nothing left to do, because OnColorChanged and OnSaveOrLoad write the variable at
    // the moment of the change.
    if (!(mode & 1)) {
        LoadFromBound();
        Redraw();
    }
    return 1;
}

void CQFColorPickButton::OnCreateConnector(CQFTBConnectorFactory* factory) {
    if (factory) connector_ = factory->CreateColorPickConnector(this);
}

// An unreadable text changes nothing and answers 0.
LRESULT CQFColorPickButton::OnSaveOrLoad(WPARAM wParam, LPARAM lParam) {
    auto* text = reinterpret_cast<CString*>(lParam);
    if (!text) return 0;
    if (wParam & 1) {
        *text = qfcolour::FormatExchangeColour(*working_);
        return 1;
    }
    const auto colour = qfcolour::ParseExchangeColour(std::string_view(text->GetString(), text->GetLength()));
    if (!colour) return 0;
    *working_ = *colour;
    // Loading from text writes and repaints but, unlike OnColorChanged, tells neither the
    // companion nor the parent.
    WriteToBound();
    Redraw();
    return 1;
}

LRESULT CQFColorPickButton::OnIAmAColorPickButton(WPARAM, LPARAM) {
    return kQFColorPickButtonAnswer;
}

int CQFColorPickButton::OnCreate(CREATESTRUCTA*) {
    const LRESULT result = Default();
    // A new window brings its own caption, so DrawButton has to clear it once more.
    captionCleared_ = false;
    return static_cast<int>(result);
}

void CQFColorPickButton::OnLButtonDown(UINT, CPoint) {
    // A new press starts a new click, so a flag left over from a popup can't swallow its release.
    ignoreRelease_ = false;
    Default();
}

void CQFColorPickButton::OnLButtonUp(UINT, CPoint point) {
    if (ignoreRelease_) {
        ignoreRelease_ = false;
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        Default();
        return;
    }
    // Lets the button finish its own release handling before a modal dialog starts its message
    // loop.
    Default();
    if (mode_ == kDropDownMode) {
        // Posted, so the popup opens after this mouse message is done. OnOpenDropDown tests
        // dropDown_ again, because a second such message may already be waiting.
        if (!dropDown_) PostMessage(kOpenStdModalDlg, 0, 0);
        return;
    }
    // For the ARGB form the picker is given the caller's variable itself, so the old value is kept
    // to be put back after a cancel.
    const uint32_t before = *working_;
    // The live update shows the dragged colour in the swatch through the working colour.
    CQFColorPickerDlg picker(working_, useAlpha_, 1, this);
    if (picker.DoModal() == IDOK) {
        *working_ = picker.GetColor();
        OnColorChanged();
    } else {
        // Nothing chosen: the bound variable keeps its value exactly.
        *working_ = before;
        Redraw();
    }
}

LRESULT CQFColorPickButton::OnOpenDropDown(WPARAM, LPARAM) {
    if (dropDown_ || !m_hWnd) return 0;
    CRect window;
    GetWindowRect(&window);
    CQFCustomColorDlg popup(customColors_, working_, useAlpha_, GetParent(), this);
    popup.SetAnchor(window.left, window.bottom);
    // The popup lives on this stack frame, so the pointer is valid only during the modal call and
    // is cleared right after it.
    dropDown_ = &popup;
    popup.DoModalWithData(*customColors_);
    dropDown_ = nullptr;
    OnColorChanged();
    return 0;
}

LRESULT CQFColorPickButton::DrawButton(HDC dc, LPARAM flags) {
    if (!captionCleared_ && m_hWnd) {
        // Set before the text changes, so a repaint caused by that can't enter this branch again.
        // Redrawing is switched off meanwhile, so that SetWindowText doesn't paint by itself.
        captionCleared_ = true;
        SendMessage(WM_SETREDRAW, FALSE, 0);
        SetWindowText("");
        SendMessage(WM_SETREDRAW, TRUE, 0);
    }
    CRect client;
    GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    if (!dc || width <= 0 || height <= 0) return 0;
    // A drop-down button gives up 15 more pixels on the right for its arrow. At 100 by 25 its
    // swatch spans x 5 to 80 instead of 5 to 95, and y 5 to 20 in both modes.
    const CRect swatch(5, 5, width - (mode_ == kDropDownMode ? 20 : 5), height - 5);
    const bool enabled = IsWindowEnabled() != FALSE;

    Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&picture);
        // The base class paints the face through GDI. The Graphics object can't be used between
        // GetHDC and ReleaseHDC, so the face is finished before the swatch is drawn.
        HDC face = graphics.GetHDC();
        CQFButton::DrawButton(face, flags);
        graphics.ReleaseHDC(face);
        if (swatch.Width() > 0 && swatch.Height() > 0) {
            const Gdiplus::RectF area(R(swatch.left), R(swatch.top), R(swatch.Width()), R(swatch.Height()));
            if (Gdiplus::Image* checker = LoadApplicationImage(kCheckerPicture, nullptr)) {
                // The checkerboard shows through a partly transparent colour. It is drawn at its
                // own size, so the clip keeps it inside the swatch.
                graphics.SetClip(area);
                graphics.DrawImage(checker, 0, 0);
                graphics.ResetClip();
            }
            Gdiplus::SolidBrush fill(ToColor(ShownColor()));
            graphics.FillRectangle(&fill, area);
            const COLORREF faceColour = ::GetSysColor(COLOR_BTNFACE);
            const Gdiplus::Color dimmed(0xA0, GetRValue(faceColour), GetGValue(faceColour),
                                        GetBValue(faceColour));
            if (!enabled) {
                Gdiplus::SolidBrush dim(dimmed);
                graphics.FillRectangle(&dim, area);
            }
            Gdiplus::Pen border(enabled ? Gdiplus::Color(255, 0, 0, 0) : dimmed);
            // One pixel less each way, because DrawRectangle also draws the far edge, which would
            // otherwise fall outside the swatch.
            graphics.DrawRectangle(&border, R(swatch.left), R(swatch.top), R(swatch.Width() - 1),
                                   R(swatch.Height() - 1));
        }
        if (mode_ == kDropDownMode) {
            Gdiplus::Pen dark(Gdiplus::Color(255, 0x5A, 0x5A, 0x5A)),
                white(Gdiplus::Color(255, 255, 255, 255));
            graphics.DrawLine(&dark, R(swatch.right + 2), R(swatch.top), R(swatch.right + 2),
                              R(swatch.bottom - 1));
            graphics.DrawLine(&white, R(swatch.right + 3), R(swatch.top), R(swatch.right + 3),
                              R(swatch.bottom - 1));
            Gdiplus::SolidBrush arrow(enabled ? Gdiplus::Color(255, 0, 0, 0)
                                              : Gdiplus::Color(255, 0x64, 0x64, 0x64));
            const int middle = (swatch.top + swatch.bottom) / 2;
            // Three rows of 6, 4 and 2 pixels make an arrow pointing down. With swatch.right at 80
            // they start at 87, 88 and 89, so each is centred on 90.
            graphics.FillRectangle(&arrow, static_cast<INT>(swatch.right + 7), middle - 1, 6, 1);
            graphics.FillRectangle(&arrow, static_cast<INT>(swatch.right + 8), middle, 4, 1);
            graphics.FillRectangle(&arrow, static_cast<INT>(swatch.right + 9), middle + 1, 2, 1);
        }
    }
    // The Graphics on the bitmap ended with the block above, so the picture is complete when it is
    // copied to the button in one step, without flicker.
    Gdiplus::Graphics target(dc);
    target.DrawImage(&picture, 0, 0, width, height);
    return 0;
}

bool CQFColorPickButton::CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    return Create("", style | BS_PUSHBUTTON, rect, parent, controlId) != FALSE;
}

bool CQFColorPickButton::GetEditorImage(int width, int height, int, Gdiplus::Bitmap** bitmap) {
    if (!bitmap) return false;
    *bitmap = nullptr;
    if (width <= 0 || height <= 0) return false;
    // No pointer to this bitmap is kept, so it passes to the caller.
    auto* image = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(image);
    if (useAlpha_) {
        Gdiplus::SolidBrush light(Gdiplus::Color(255, 255, 255, 255)),
            dark(Gdiplus::Color(255, 0xC0, 0xC0, 0xC0));
        // Squares of 10 pixels alternate by the sum of their coordinates: (0, 0) is white, (10, 0)
        // grey and (10, 10) white again.
        for (int y = 0; y < height; y += 10)
            for (int x = 0; x < width; x += 10)
                graphics.FillRectangle(((x + y) / 10) % 2 ? &dark : &light, x, y, 10, 10);
    }
    Gdiplus::SolidBrush fill(ToColor(ShownColor()));
    graphics.FillRectangle(&fill, 0, 0, width, height);
    *bitmap = image;
    return true;
}

bool CQFColorPickButton::ActivateEditor() {
    ignoreRelease_ = false;
    CQFButton::ActivateEditor();
    // Acts out a click: (0, 0) lies inside any client area that isn't empty, so the mode decides
    // what opens. The flag is cleared above, or this release would be swallowed. In picker mode
    // the call returns only after the dialog has closed.
    OnLButtonUp(0, CPoint(0, 0));
    return true;
}

CQFColorPickButton* AddColorPickButton(CQFDialogImpl* dialog, void* bound, UINT controlId, bool useAlpha,
                                       uint32_t mode, IQFColorPickCompanion* companion) {
    return AddColorPickButtonEx(dialog, bound, CQFColorPickButton::kArgb, controlId, useAlpha, mode,
                                companion);
}

CQFColorPickButton* AddColorPickButtonEx(CQFDialogImpl* dialog, void* bound, int32_t representation,
                                         UINT controlId, bool useAlpha, uint32_t mode,
                                         IQFColorPickCompanion* companion) {
    auto* button = new CQFColorPickButton(bound, representation, useAlpha, mode, companion);
    // The dialog is used without a test and must not be null. The caller gets the same object that
    // AddControl receives, and nothing here deletes it.
    dialog->AddControl(button, controlId, nullptr, 0);
    return button;
}
