// The framework's modal colour chooser: an RGB diagram (three axes from a centre to the corners of
// a triangle picture, a handle per axis and the RGB box they span), a hue-and-saturation wheel with
// a brightness bar, integer fields for R, G, B, H, S and V, a six-digit hexadecimal field and, in
// the alpha variant, an opacity slider. With live update on, the colour is written back to the
// calling colour pick button at every paint.
#pragma once

#include "framework/controls/colour/colour_geometry.h"
#include "framework/dialogs/qf_dialog.h"

#include <cstdint>

namespace Gdiplus {
class Bitmap;
class Image;
} // namespace Gdiplus

class CQFColorPickerDlg : public CQFDialogImpl {
    DECLARE_DYNAMIC(CQFColorPickerDlg)

public:
    static constexpr UINT kAlphaTemplate = 2060;
    static constexpr UINT kPlainTemplate = 2169;
    enum ControlId : UINT {
        kHexEdit = 2025,
        kAlphaSlider = 2027,
        kAlphaLabel = 2029,
        kDiagramFrame = 2063,
        kWheelFrame = 2064,
        kRedEdit = 2065,
        kGreenEdit = 2067,
        kBlueEdit = 2069,
        kOldSwatch = 2071,
        kNewSwatch = 2072,
        kHueEdit = 2073,
        kSaturationEdit = 2075,
        kValueEdit = 2077,
        kHelpButton = 9
    };
    enum DragMode : int32_t { kNoDrag = 0, kWheelDrag = 1, kBarDrag = 2 };

    // colour: ARGB, read here and written by the live update; owner: the calling colour pick
    // button or null.
    CQFColorPickerDlg(uint32_t* colour, bool alphaVariant, int32_t liveUpdate, CWnd* owner);
    ~CQFColorPickerDlg() override;

    // The chosen colour with its alpha rounded to the byte.
    uint32_t GetColor() const;
    BOOL OnInitDialog() override;

    // --- The state the dialog shows, for tests and benchmarks.
    qfcolour::Rgb CurrentRgb() const { return rgb_; }
    qfcolour::Hsv CurrentHsv() const { return hsv_; }
    float Alpha() const { return alpha_; }
    int32_t CurrentDragMode() const { return dragMode_; }
    qfcolour::IntPoint DiagramCentre() const { return centre_; }
    qfcolour::IntPoint Corner(int axis) const { return corners_[axis]; }
    qfcolour::IntPoint Handle(int axis) const { return points_[1 + axis]; }
    qfcolour::IntPoint WheelCentre() const { return wheelCentre_; }
    const CRect& BarRect() const { return bar_; }
    // How often the brightness bar was built.
    int BarBuilds() const { return barBuilds_; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    void OnHexChange();
    void OnHelpButton();
    LRESULT OnEditChanged(WPARAM wParam, LPARAM lParam);
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void Paint(HDC dc);
    void ApplySlider();
    void ComputeDiagramPoints();
    void ComputeMarkers();
    // Only when the hue, saturation or the bar's size changed since the last build.
    void UpdateBarBitmap();
    void Track(CPoint point);
    void MoveHandle(CPoint point);
    // The edit copies take the colour, the edits show it, the areas are redrawn.
    void ShowChange();
    void InvalidateAll();
    CRect ClientRectOf(UINT id);
    uint8_t AlphaByte() const;

    Gdiplus::Image* triangle_ = nullptr;
    Gdiplus::Image* wheel_ = nullptr;
    Gdiplus::Bitmap* barBitmap_ = nullptr;
    int triangleWidth_ = 0, triangleHeight_ = 0, wheelWidth_ = 0, wheelHeight_ = 0;
    qfcolour::IntPoint wheelCentre_;
    int32_t dragMode_ = kNoDrag;
    CRect wheelMarker_, barMarker_, bar_, barHit_;
    qfcolour::Hsv hsv_, hsvCopy_;
    qfcolour::Rgb rgb_, rgbCopy_, oldRgb_;
    // Relative to the triangle picture until the dialog opens.
    qfcolour::IntPoint centre_{102, 108};
    qfcolour::IntPoint corners_[3] = {{102, 9}, {23, 147}, {181, 147}};
    CRect handles_[3];
    // centre, red, green, blue, red-green, green-blue, red-blue, full
    qfcolour::IntPoint points_[8];
    bool handleDrag_ = false;
    int32_t handleAxis_ = 0;
    int axisLengths_[3] = {};
    qfcolour::Line axes_[3];
    bool hexPending_ = true;
    bool painting_ = false;
    bool alphaVariant_;
    float alpha_ = 100;
    CRect triangleArea_, wheelArea_, diagramRedraw_, wheelRedraw_, oldSwatch_, newSwatch_, wheelHit_;
    bool initialised_ = false;
    bool computed_ = false;
    uint32_t* colour_;
    int32_t liveUpdate_;
    CWnd* owner_;
    // What the bar bitmap was built for.
    int barHue_ = -1, barSaturation_ = -1, barHeightBuilt_ = -1;
    int barBuilds_ = 0;
};
