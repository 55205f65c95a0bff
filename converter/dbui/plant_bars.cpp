// The picture bars of the plant details.
#include "converter/dbui/plant_bars.h"

#include "framework/app/qf_winapp.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"

// Composes a picture with the part outside a percent range dimmed, keeps the result as a cached
// bitmap and copies it on each paint. A picture has to be loaded before a range can be set. The
// free functions turn months and levels into such percent ranges, and a height into a pictogram
// number.
BEGIN_MESSAGE_MAP(CBmpRangeDisplay, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// What dims a bar: white at alpha 192.
constexpr Gdiplus::ARGB kDimming = 0xC0FFFFFF;

} // namespace

CBmpRangeDisplay::~CBmpRangeDisplay() {
    delete cached_;
    delete picture_;
}

Gdiplus::Image* CBmpRangeDisplay::SetPicture(uint32_t pictureId) {
    delete cached_;
    cached_ = nullptr;
    delete picture_;
    picture_ = LoadAppBitmap(pictureId);
    return picture_;
}

void CBmpRangeDisplay::SetRange(int left, int right) {
    if (!picture_) return;
    const int width = static_cast<int>(picture_->GetWidth()),
              height = static_cast<int>(picture_->GetHeight());
    if (width <= 0 || height <= 0) return;
    Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.DrawImage(picture_, 0, 0, width, height);
    int x1 = static_cast<int>(left * (width / 100.0) + 0.5);
    int x2 = static_cast<int>(right * (width / 100.0) + 0.5);
    Gdiplus::SolidBrush dim{Gdiplus::Color(kDimming)};
    // Both ends at 0 mean no value, so the whole picture is dimmed.
    if (x1 == 0 && x2 == 0) {
        graphics.FillRectangle(&dim, 0, 0, width, height);
    } else if (x1 >= x2) {
        // November to February is 83 and 16 percent; on a picture 120 wide that dims x 19 to 100.
        if (x2 < 2) x2 = 0;
        graphics.FillRectangle(&dim, x2, 0, x1 - x2, height);
    } else {
        if (x1 > 1) graphics.FillRectangle(&dim, 0, 0, x1, height);
        if (x2 < width) graphics.FillRectangle(&dim, x2, 0, width - x2, height);
    }
    delete cached_;
    Gdiplus::Graphics target(&bitmap);
    cached_ = new Gdiplus::CachedBitmap(&bitmap, &target);
    if (m_hWnd) Invalidate();
}

void CBmpRangeDisplay::OnPaint() {
    CPaintDC dc(this);
    if (!cached_) return;
    Gdiplus::Graphics graphics(dc.m_hDC);
    graphics.DrawCachedBitmap(cached_, 0, 0);
}

BOOL CBmpRangeDisplay::OnEraseBkgnd(CDC* dc) {
    return cached_ ? TRUE : CStatic::OnEraseBkgnd(dc);
}

void MonthRangePercent(uint32_t from, uint32_t to, int* left, int* right) {
    // The start is rounded and the end cut off: March to May gives 17 and 41, and June starts at
    // 42.
    if (left) *left = from == 0 ? 0 : static_cast<int>((from - 1) * 100.0 / 12.0 + 0.5);
    if (right) *right = to == 0 ? 0 : static_cast<int>(to * 100.0 / 12.0);
}

void LevelPercent(uint32_t level, int* left, int* right) {
    int l = 0, r = 0;
    if (level == 6) {
        r = 100;
    } else if (level != 0 && level < 6) { // beyond the scale: no value
        // Level 1 gives 80 to 100, level 5 gives 0 to 20.
        l = static_cast<int>(100.0 - 20.0 * level + 0.5);
        r = l + 20;
    }
    if (left) *left = l;
    if (right) *right = r;
}

uint32_t SizePictogram(double heightTo) {
    // Each limit belongs to the smaller size: exactly 20 still gives 4167.
    if (heightTo <= 20) return 4167;
    if (heightTo <= 100) return 4168;
    if (heightTo <= 200) return 4169;
    return 4170;
}
