/*
 * Runs the colour chooser around one colour held twice, as rgb_ and hsv_, plus an alpha in
 * percent. Mouse drags, the integer fields and the hex field each change one form and derive the
 * other, then go through InvalidateAll, whose UpdateWindow paints at once. Paint recomputes the
 * diagram points, markers and bar from that state, refreshes the hex field and, with live update,
 * writes the colour to the caller. OnInitDialog lays out the geometry once and sets initialised_
 * last; until then painting and edits leave the colour alone.
 */
#include "framework/controls/colour/colour_picker_dlg.h"

#include "framework/app/qf_winapp.h"
#include "framework/controls/colour/color_pick_button.h"
#include "framework/controls/colour/colour_text.h"
#include "framework/controls/numeric_edit.h"
#include "framework/controls/slider.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using qfcolour::IntPoint;

namespace {

const UINT kUpdateDisplay = framework::messages::Register(framework::messages::kUpdateDisplay);
const UINT kIAmAColorPickButton = framework::messages::Register(framework::messages::kIAmAColorPickButton);

constexpr UINT kTrianglePicture = 3343;
constexpr UINT kWheelPicture = 3342;
constexpr UINT kCheckerPicture = 3340;
// The help context of the dialog.
constexpr DWORD kHelpContext = 2060;
constexpr UINT kHelpContextCommand = 0x0001; // WinHelp's HELP_CONTEXT
// A press within this distance of the wheel centre drags on the wheel.
constexpr int kWheelRadius = 100;

CRect Box(const IntPoint& p, int half) {
    return CRect(p.x - half, p.y - half, p.x + half, p.y + half);
}

// Through p with slope m: the intercept, and p's x for a vertical line.
struct Through {
    double m, b, x;
};
Through LineThrough(const IntPoint& p, double m) {
    return {m, qfcolour::LineIntercept({static_cast<double>(p.x), static_cast<double>(p.y), m}),
            static_cast<double>(p.x)};
}
IntPoint Meet(const Through& a, const Through& b) {
    return qfcolour::LineIntersection(a.m, a.b, a.x, b.m, b.b, b.x);
}

void FrameRect(Gdiplus::Graphics& graphics, const Gdiplus::Color& colour, const CRect& rect) {
    Gdiplus::Pen pen(colour);
    // GDI+ draws the far edges at left + width and top + height, so one is taken off to keep the
    // frame inside the rectangle.
    graphics.DrawRectangle(&pen, static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                           static_cast<Gdiplus::REAL>(rect.Width() - 1),
                           static_cast<Gdiplus::REAL>(rect.Height() - 1));
}

// Paints the checker picture first and the colour over it, so a lower alpha lets more of the
// pattern through; the black frame comes last so that neither covers it.
void DrawSwatch(Gdiplus::Graphics& graphics, const CRect& rect, const qfcolour::Rgb& rgb, uint8_t alpha) {
    if (rect.IsRectEmpty()) return;
    if (Gdiplus::Image* checker = LoadApplicationImage(kCheckerPicture, nullptr)) {
        // The picture is drawn at its own size, so the clip keeps a larger one inside the swatch.
        graphics.SetClip(Gdiplus::RectF(
            static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
            static_cast<Gdiplus::REAL>(rect.Width()), static_cast<Gdiplus::REAL>(rect.Height())));
        graphics.DrawImage(checker, static_cast<INT>(rect.left), static_cast<INT>(rect.top));
        graphics.ResetClip();
    }
    Gdiplus::SolidBrush fill(
        Gdiplus::Color(alpha, static_cast<BYTE>(rgb.r), static_cast<BYTE>(rgb.g), static_cast<BYTE>(rgb.b)));
    graphics.FillRectangle(&fill, static_cast<INT>(rect.left), static_cast<INT>(rect.top), rect.Width(),
                           rect.Height());
    FrameRect(graphics, Gdiplus::Color(255, 0, 0, 0), rect);
}

} // namespace

IMPLEMENT_DYNAMIC(CQFColorPickerDlg, CQFDialogImpl)

BEGIN_MESSAGE_MAP(CQFColorPickerDlg, CQFDialogImpl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_VSCROLL()
ON_EN_CHANGE(CQFColorPickerDlg::kHexEdit, OnHexChange)
ON_COMMAND(CQFColorPickerDlg::kHelpButton, OnHelpButton)
ON_REGISTERED_MESSAGE(kUpdateDisplay, OnEditChanged)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CQFColorPickerDlg::CQFColorPickerDlg(uint32_t* colour, bool alphaVariant, int32_t liveUpdate, CWnd* owner)
    : CQFDialogImpl(alphaVariant ? kAlphaTemplate : kPlainTemplate, owner), alphaVariant_(alphaVariant),
      colour_(colour), liveUpdate_(liveUpdate), owner_(owner) {
    const uint32_t argb = colour ? *colour : 0xFF000000;
    rgb_ = {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
            static_cast<int>(argb & 0xFF)};
    // Alpha is kept as a fractional percentage: byte 128 becomes about 50.2, which AlphaByte turns
    // back into 128. The plain variant ignores the incoming alpha and stays at 100.
    alpha_ = alphaVariant ? static_cast<float>((argb >> 24) / 2.55) : 100.0f;
    oldRgb_ = rgb_;
    hsv_ = qfcolour::RgbToHsv(rgb_);
    rgbCopy_ = rgb_;
    hsvCopy_ = hsv_;
    // The fields are bound to the copies and not to rgb_ and hsv_, so OnEditChanged can compare
    // the two and tell which group was edited.
    AddControl(new CQFLongEdit(&rgbCopy_.r, 0, 255), kRedEdit, nullptr, 0);
    AddControl(new CQFLongEdit(&rgbCopy_.g, 0, 255), kGreenEdit, nullptr, 0);
    AddControl(new CQFLongEdit(&rgbCopy_.b, 0, 255), kBlueEdit, nullptr, 0);
    AddControl(new CQFLongEdit(&hsvCopy_.h, 0, 359), kHueEdit, nullptr, 0);
    AddControl(new CQFLongEdit(&hsvCopy_.s, 0, 255), kSaturationEdit, nullptr, 0);
    AddControl(new CQFLongEdit(&hsvCopy_.v, 0, 255), kValueEdit, nullptr, 0);
    if (alphaVariant) AddControl(new CQFSlider(nullptr), kAlphaSlider, nullptr, 0);
}

CQFColorPickerDlg::~CQFColorPickerDlg() {
    delete triangle_;
    delete wheel_;
    delete barBitmap_;
}

uint8_t CQFColorPickerDlg::AlphaByte() const {
    // The half rounds to the nearest byte, so 100 percent gives 255 even if the product falls just
    // short of it.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(alpha_ * 2.55 + 0.5), 0, 255));
}

uint32_t CQFColorPickerDlg::GetColor() const {
    return qfcolour::MakeArgb(AlphaByte(), static_cast<uint32_t>(rgb_.r), static_cast<uint32_t>(rgb_.g),
                              static_cast<uint32_t>(rgb_.b));
}

CRect CQFColorPickerDlg::ClientRectOf(UINT id) {
    CRect rect;
    if (CWnd* item = GetDlgItem(static_cast<int>(id))) {
        item->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

// Pictures are copies of the application's: the dialog deletes its own.
static Gdiplus::Image* OwnPicture(UINT id) {
    Gdiplus::Image* shared = LoadApplicationImage(id, nullptr);
    return shared ? shared->Clone() : nullptr;
}

BOOL CQFColorPickerDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    EnableToolTips(TRUE);
    triangleArea_ = ClientRectOf(kDiagramFrame);
    wheelArea_ = ClientRectOf(kWheelFrame);
    oldSwatch_ = ClientRectOf(kOldSwatch);
    newSwatch_ = ClientRectOf(kNewSwatch);
    if (alphaVariant_) {
        SendDlgItemMessage(kAlphaSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
        SendDlgItemMessage(kAlphaSlider, TBM_SETPOS, TRUE, static_cast<LPARAM>(alpha_));
    }

    // The wheel picture's size is needed before bar_ is laid out, since the bar stands 20 pixels
    // to its right and takes its height. Without the picture the height is 0 and no bar bitmap is
    // built.
    wheel_ = OwnPicture(kWheelPicture);
    if (wheel_) {
        wheelWidth_ = static_cast<int>(wheel_->GetWidth());
        wheelHeight_ = static_cast<int>(wheel_->GetHeight());
    }
    wheelArea_.DeflateRect(5, 5);
    wheelArea_.left += 10;
    wheelArea_.top += 20;
    // Reaches 10 pixels above the wheel because barHit_ does too, and OnLButtonDown tests this
    // rectangle first.
    wheelHit_ = CRect(wheelArea_.left, wheelArea_.top - 10, wheelArea_.right, wheelArea_.bottom);
    wheelCentre_ = {wheelArea_.left + kWheelRadius, wheelArea_.top + kWheelRadius};
    bar_ = CRect(wheelArea_.left + wheelWidth_ + 20, wheelArea_.top, wheelArea_.left + wheelWidth_ + 40,
                 wheelArea_.top + wheelHeight_);
    barHit_ = bar_;
    barHit_.InflateRect(10, 10);
    UpdateBarBitmap();
    ComputeMarkers();

    triangle_ = OwnPicture(kTrianglePicture);
    if (triangle_) {
        triangleWidth_ = static_cast<int>(triangle_->GetWidth());
        triangleHeight_ = static_cast<int>(triangle_->GetHeight());
    }
    triangleArea_.DeflateRect(5, 5);
    triangleArea_.top += 10;
    triangleArea_.left -= 3;
    // Moves the picture-relative centre and corners into client coordinates. The offsets are added
    // in place, so this may run only once per dialog.
    centre_.x += triangleArea_.left;
    centre_.y += triangleArea_.top;
    for (int axis = 0; axis < 3; ++axis) {
        IntPoint& corner = corners_[axis];
        corner.x += triangleArea_.left;
        corner.y += triangleArea_.top;
        axisLengths_[axis] = qfcolour::PointDistance(centre_.x, centre_.y, corner.x, corner.y);
        axes_[axis].x = centre_.x;
        axes_[axis].y = centre_.y;
        // Slopes stay in window coordinates, like the points they are used with. The red axis is
        // vertical and gets kVerticalSlope.
        axes_[axis].m = qfcolour::LineSlope(corner.x, corner.y, centre_.x, centre_.y);
    }
    ComputeDiagramPoints();

    diagramRedraw_ = triangleArea_;
    diagramRedraw_.DeflateRect(5, 5);
    diagramRedraw_.bottom -= 30;
    wheelRedraw_ = wheelArea_;
    wheelRedraw_.DeflateRect(5, 5);
    wheelRedraw_.left -= 11;
    wheelRedraw_.bottom -= 30;
    wheelRedraw_.right += 7;

    if (alphaVariant_) ApplySlider();
    // Set last, so that messages sent while the dialog is being filled neither paint nor change
    // the colour.
    initialised_ = true;
    return TRUE;
}

// Places each handle on its axis in proportion to its component, then completes the box by laying
// parallels to the axes through the handles and intersecting them. Red 128 on its axis of 99
// pixels sits 49 pixels from the centre.
void CQFColorPickerDlg::ComputeDiagramPoints() {
    points_[0] = centre_;
    for (int axis = 0; axis < 3; ++axis) {
        const int component = axis == 0 ? rgb_.r : axis == 1 ? rgb_.g : rgb_.b;
        const int length = axisLengths_[axis];
        points_[1 + axis] = qfcolour::PointAlongAxis(centre_.x, centre_.y, corners_[axis].x, corners_[axis].y,
                                                     component * length / 255, length);
        handles_[axis] = Box(points_[1 + axis], 5);
    }
    const IntPoint &red = points_[1], &green = points_[2], &blue = points_[3];
    const double mr = axes_[0].m, mg = axes_[1].m, mb = axes_[2].m;
    // The red-green corner: a parallel to the green axis through the red handle meets a parallel
    // to the red axis through the green one. With both at 255 that is near (23, 48) in the
    // picture.
    points_[4] = Meet(LineThrough(red, mg), LineThrough(green, mr));
    points_[5] = Meet(LineThrough(green, mb), LineThrough(blue, mg));
    points_[6] = Meet(LineThrough(red, mb), LineThrough(blue, mr));
    points_[7] = Meet(LineThrough(points_[5], mr), LineThrough(points_[4], mb));
}

void CQFColorPickerDlg::ComputeMarkers() {
    wheelMarker_ = Box(qfcolour::PolarPoint(hsv_.h, hsv_.s, wheelCentre_.x, wheelCentre_.y), 5);
    const int y = bar_.bottom - (bar_.bottom - bar_.top) * hsv_.v / 255;
    barMarker_ = CRect(bar_.left - 2, y - 4, bar_.right + 2, y + 4);
}

void CQFColorPickerDlg::UpdateBarBitmap() {
    const int width = bar_.Width(), height = bar_.Height();
    if (width <= 0 || height <= 0) return;
    // Brightness is not part of the key: the bitmap shows the whole range of V, so a change of V
    // alone costs no rebuild.
    if (barBitmap_ && barHue_ == hsv_.h && barSaturation_ == hsv_.s && barHeightBuilt_ == height) return;
    delete barBitmap_;
    barBitmap_ = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::BitmapData data{};
    const Gdiplus::Rect whole(0, 0, width, height);
    if (barBitmap_->LockBits(&whole, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) ==
        Gdiplus::Ok) {
        for (int row = 0; row < height; ++row) {
            // Brightness falls from the top: at a height of 200, row 0 has V 255 and row 100 has
            // 128.
            const qfcolour::Rgb c = qfcolour::HsvToRgb({hsv_.h, hsv_.s, 255 - row * 255 / height});
            const uint32_t argb = qfcolour::MakeArgb(255, static_cast<uint32_t>(c.r),
                                                     static_cast<uint32_t>(c.g), static_cast<uint32_t>(c.b));
            auto* line = reinterpret_cast<uint32_t*>(static_cast<BYTE*>(data.Scan0) +
                                                     static_cast<ptrdiff_t>(row) * data.Stride);
            std::fill(line, line + width, argb);
        }
        barBitmap_->UnlockBits(&data);
    }
    barHue_ = hsv_.h;
    barSaturation_ = hsv_.s;
    barHeightBuilt_ = height;
    ++barBuilds_;
}

void CQFColorPickerDlg::OnPaint() {
    CPaintDC dc(this);
    Paint(dc.GetSafeHdc());
}

BOOL CQFColorPickerDlg::OnEraseBkgnd(CDC*) {
    // Once the dialog is initialised, Paint covers the whole client area from its own bitmap, so
    // erasing first would only cause flicker.
    return TRUE;
}

void CQFColorPickerDlg::Paint(HDC target) {
    if (!initialised_) return;
    // Stays set until the end, because writing the hex field below triggers OnHexChange, which
    // must not take it for typing.
    painting_ = true;
    CRect client;
    GetClientRect(&client);
    if (client.Width() > 0 && client.Height() > 0) {
        Gdiplus::Bitmap frame(client.Width(), client.Height(), Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&frame);
        HDC background = graphics.GetHDC();
        OnPrintClient(background, PRF_CLIENT | PRF_CHILDREN | PRF_OWNED);
        // GDI+ cannot draw on the graphics while its HDC is out, so it is returned before the
        // swatches.
        graphics.ReleaseHDC(background);

        const auto alpha = static_cast<uint8_t>(alpha_ * 2.55);
        DrawSwatch(graphics, newSwatch_, rgb_, alpha);
        DrawSwatch(graphics, oldSwatch_, oldRgb_, alpha);

        computed_ = true;
        ComputeDiagramPoints();
        ComputeMarkers();
        UpdateBarBitmap();

        if (triangle_) {
            graphics.DrawImage(triangle_, static_cast<INT>(triangleArea_.left),
                               static_cast<INT>(triangleArea_.top), triangleWidth_, triangleHeight_);
            Gdiplus::Pen white(Gdiplus::Color(255, 255, 255, 255));
            // Pairs of indices into points_: nine edges of the box. The three that would meet at
            // the centre, point 0, are not drawn.
            static constexpr int kLines[9][2] = {{1, 4}, {4, 2}, {2, 5}, {5, 7}, {7, 4},
                                                 {7, 6}, {6, 3}, {3, 5}, {1, 6}};
            for (const auto& line : kLines) {
                const IntPoint &a = points_[line[0]], &b = points_[line[1]];
                graphics.DrawLine(&white, static_cast<Gdiplus::REAL>(a.x), static_cast<Gdiplus::REAL>(a.y),
                                  static_cast<Gdiplus::REAL>(b.x), static_cast<Gdiplus::REAL>(b.y));
            }
            for (const CRect& handle : handles_)
                FrameRect(graphics, Gdiplus::Color(255, 255, 255, 255), handle);
        }
        if (wheel_) {
            graphics.DrawImage(wheel_, static_cast<INT>(wheelArea_.left), static_cast<INT>(wheelArea_.top),
                               wheelWidth_, wheelHeight_);
            if (barBitmap_)
                graphics.DrawImage(barBitmap_, static_cast<INT>(bar_.left), static_cast<INT>(bar_.top),
                                   bar_.Width(), bar_.Height());
            FrameRect(graphics, Gdiplus::Color(255, 0, 0, 0), wheelMarker_);
            FrameRect(graphics, Gdiplus::Color(255, 0, 0, 0), barMarker_);
        }
        Gdiplus::Graphics window(target);
        window.DrawImage(&frame, 0, 0, client.Width(), client.Height());
    }
    if (hexPending_) {
        CString hex;
        hex.Format("%02X%02X%02X", rgb_.r, rgb_.g, rgb_.b);
        SetDlgItemText(kHexEdit, hex);
    }
    // The live colour is rounded as GetColor rounds it, so that an opaque colour stays opaque.
    if (owner_ && colour_ && liveUpdate_ && owner_->SendMessage(kIAmAColorPickButton, 0, 0) != 0) {
        *colour_ = GetColor();
        if (auto* button = dynamic_cast<CQFColorPickButton*>(owner_)) button->Redraw();
    }
    painting_ = false;
}

void CQFColorPickerDlg::InvalidateAll() {
    CRect diagram = diagramRedraw_;
    diagram.top -= 5;
    CRect wheel = wheelRedraw_;
    wheel.top -= 10;
    InvalidateRect(&diagram, TRUE);
    InvalidateRect(&wheel, TRUE);
    InvalidateRect(&oldSwatch_, TRUE);
    InvalidateRect(&newSwatch_, TRUE);
    // Paints at once, before hexPending_ is set again. After a hex edit that flag is still false
    // here, so the text being typed is not rewritten under the user's hands; a later paint then
    // fills in all six digits.
    UpdateWindow();
    hexPending_ = true;
}

// Both copies must match the state before the fields are written, or the next OnEditChanged would
// take an old copy for an edit.
void CQFColorPickerDlg::ShowChange() {
    rgbCopy_ = rgb_;
    hsvCopy_ = hsv_;
    UpdateControls(false, true);
    InvalidateAll();
}

// Chooses what the drag will move. The wheel and the bar react to the press itself through Track,
// while a handle moves only with the next mouse move.
void CQFColorPickerDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (wheelHit_.PtInRect(point)) {
        handleDrag_ = false;
        if (qfcolour::PointDistance(point.x, point.y, wheelCentre_.x, wheelCentre_.y) <= kWheelRadius)
            dragMode_ = kWheelDrag;
        else if (barHit_.PtInRect(point))
            dragMode_ = kBarDrag;
        else
            dragMode_ = kNoDrag;
        if (dragMode_ != kNoDrag) {
            SetCapture();
            Track(point);
        }
    } else if (triangleArea_.PtInRect(point)) {
        dragMode_ = kNoDrag;
        for (int axis = 0; axis < 3; ++axis) {
            // The first match wins: for black the three handles lie together at the centre and red
            // is taken.
            if (handles_[axis].PtInRect(point)) {
                SetCapture();
                handleDrag_ = true;
                handleAxis_ = axis;
                break;
            }
        }
    }
    CQFDialogImpl::OnLButtonDown(flags, point);
}

void CQFColorPickerDlg::OnLButtonUp(UINT flags, CPoint point) {
    if (GetCapture() == this) {
        ReleaseCapture();
        handleDrag_ = false;
        dragMode_ = kNoDrag;
    }
    CQFDialogImpl::OnLButtonUp(flags, point);
}

void CQFColorPickerDlg::OnMouseMove(UINT flags, CPoint point) {
    if (GetCapture() == this) {
        if (dragMode_ != kNoDrag)
            Track(point);
        else if (handleDrag_)
            MoveHandle(point);
    }
    CQFDialogImpl::OnMouseMove(flags, point);
}

// Turns the pointer position into one component: the pointer is held to its axis's side of the
// centre, and its distance from the centre is scaled by the axis length. Red at 50 of 99 pixels
// becomes 128.
void CQFColorPickerDlg::MoveHandle(CPoint point) {
    const int axis = handleAxis_;
    if (axis == 0) {
        point.x = centre_.x;
        point.y = std::min(point.y, static_cast<LONG>(centre_.y));
    } else if (axis == 1) {
        point.x = std::min(point.x, static_cast<LONG>(centre_.x));
        // The handle's current y stands in for the pointer's, so only sideways movement counts.
        point.y = points_[2].y;
    } else {
        point.x = std::max(point.x, static_cast<LONG>(centre_.x));
        point.y = points_[3].y;
    }
    const int length = axisLengths_[axis];
    if (length <= 0) return;
    const int d = qfcolour::PointDistance(point.x, point.y, centre_.x, centre_.y);
    const int component = static_cast<int>(static_cast<double>(std::min(length, d)) / length * 255);
    (axis == 0 ? rgb_.r : axis == 1 ? rgb_.g : rgb_.b) = component;
    handles_[axis] = Box(qfcolour::PointAlongAxis(centre_.x, centre_.y, corners_[axis].x, corners_[axis].y,
                                                  component * length / 255, length),
                         5);
    ComputeDiagramPoints();
    // A grey comes back with hue and saturation 0, so the wheel marker moves to the centre.
    hsv_ = qfcolour::RgbToHsv(rgb_);
    ComputeMarkers();
    ShowChange();
}

// Changes hsv_ first and derives rgb_ from it without converting back, so hue and saturation
// survive when the bar is dragged down to black.
void CQFColorPickerDlg::Track(CPoint point) {
    if (dragMode_ == kWheelDrag) {
        // The angle is measured around the wheel centre, passed as the second point. A pointer
        // straight below it gives -90, which the wrap turns into 270.
        int h = static_cast<int>(qfcolour::LineAngle(point.x, point.y, wheelCentre_.x, wheelCentre_.y) *
                                 180.0 / 3.14159265358979323846);
        if (h < 0) h += 360;
        if (h >= 360) h -= 360;
        hsv_.h = h;
        // Halfway out, at 50 pixels, the saturation is 127; the minimum holds it at 255 when the
        // drag leaves the wheel.
        hsv_.s = std::min(255, qfcolour::PointDistance(point.x, point.y, wheelCentre_.x, wheelCentre_.y) *
                                   255 / kWheelRadius);
    } else if (dragMode_ == kBarDrag) {
        const int height = bar_.Height();
        if (height <= 0) return;
        hsv_.v = std::clamp((bar_.bottom - static_cast<int>(point.y)) * 255 / height, 0, 255);
    } else {
        return;
    }
    ComputeMarkers();
    rgb_ = qfcolour::HsvToRgb(hsv_);
    ComputeDiagramPoints();
    ShowChange();
}

void CQFColorPickerDlg::ApplySlider() {
    // The slider holds whole percents: a position that only truncates the alpha leaves it, so an
    // untouched colour keeps its alpha byte.
    const auto position = static_cast<int>(SendDlgItemMessage(kAlphaSlider, TBM_GETPOS, 0, 0));
    if (position != static_cast<int>(alpha_)) alpha_ = static_cast<float>(position);
    CString label;
    // Shows the complement of alpha_: fully opaque reads 0%.
    label.Format("%.0f%%", 100.0 - alpha_);
    SetDlgItemText(kAlphaLabel, label);
    InvalidateRect(&triangleArea_, FALSE);
}

void CQFColorPickerDlg::OnVScroll(UINT, UINT, CScrollBar*) {
    if (alphaVariant_) ApplySlider();
}

LRESULT CQFColorPickerDlg::OnEditChanged(WPARAM, LPARAM) {
    UpdateControls(true, true);
    if (!initialised_) return 0;
    // RGB is tested first. The copies matched the state after the last ShowChange, so a difference
    // points to the group just edited, and the other group is derived from it.
    if (!(rgbCopy_ == rgb_)) {
        rgb_ = rgbCopy_;
        hsv_ = qfcolour::RgbToHsv(rgb_);
    } else if (!(hsvCopy_ == hsv_)) {
        hsv_ = hsvCopy_;
        rgb_ = qfcolour::HsvToRgb(hsv_);
    }
    ShowChange();
    return 0;
}

// The hex field's own writes at paint time are not edits. The integer fields follow the hex text,
// so that their next change does not bring the old colour back.
void CQFColorPickerDlg::OnHexChange() {
    if (painting_) return;
    hexPending_ = false;
    CString text;
    GetDlgItemText(kHexEdit, text);
    if (text.GetLength() < 7) {
        // Parsing stops at the first character that is not a hex digit, and empty text gives 0.
        // Short text fills from the right: FF is (0, 0, 255).
        const unsigned long value = std::strtoul(text.GetString(), nullptr, 16);
        if (!initialised_) return;
        rgb_ = {static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                static_cast<int>(value & 0xFF)};
        hsv_ = qfcolour::RgbToHsv(rgb_);
        rgbCopy_ = rgb_;
        hsvCopy_ = hsv_;
        UpdateControls(false, true);
        InvalidateAll();
    } else {
        CString hex;
        hex.Format("%02X%02X%02X", rgb_.r, rgb_.g, rgb_.b);
        // Too long a text is replaced by the current colour. painting_ is false here, so this
        // write comes back through OnHexChange as a six-digit text.
        SetDlgItemText(kHexEdit, hex);
    }
}

void CQFColorPickerDlg::OnHelpButton() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(kHelpContext, kHelpContextCommand);
}

BOOL CQFColorPickerDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
    UINT_PTR id = header->idFrom;
    const auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(header);
    // With TTF_IDISHWND idFrom is the control's window handle, and the control id is needed
    // because it doubles as the string's id.
    if (tip->uFlags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    auto* narrow = reinterpret_cast<TOOLTIPTEXTA*>(header);
    // Strings are stored in blocks of 16 numbered from 1, so string 2065 is in block 130, which
    // decides the module to load from.
    const auto string = static_cast<UINT>(id);
    narrow->szText[0] = 0;
    ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(string / 16 + 1), RT_STRING), string, narrow->szText,
                  80);
    narrow->szText[79] = 0;
    if (result) *result = 0;
    return TRUE;
}
