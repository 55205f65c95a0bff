// The picture bars of the plant details: a month strip or a level scale with everything outside a
// range dimmed (white at alpha 192 over the picture), and the ranges and pictograms the details
// show for a plant's values.
#pragma once

#include "platform/mfc/dialog.h"
#include "platform/mfc/wnd.h"

#include <cstdint>

namespace Gdiplus {
class CachedBitmap;
class Image;
} // namespace Gdiplus

class CBmpRangeDisplay : public CStatic {
public:
    CBmpRangeDisplay() = default;
    ~CBmpRangeDisplay() override;
    CBmpRangeDisplay(const CBmpRangeDisplay&) = delete;
    CBmpRangeDisplay& operator=(const CBmpRangeDisplay&) = delete;

    // Loads the picture of the resource number through the application (null when missing); the
    // range drawn so far goes.
    Gdiplus::Image* SetPicture(uint32_t pictureId);
    // Dims the picture outside left..right percent of its width; a range whose left end lies at or
    // past its right end runs over the end (November to February) and dims the middle instead.
    void SetRange(int leftPercent, int rightPercent);
    bool HasRange() const { return cached_ != nullptr; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    Gdiplus::Image* picture_ = nullptr;
    Gdiplus::CachedBitmap* cached_ = nullptr;
};

// The bar range in percent of a month range (months 1 to 12, 0 none): from the start of the
// first month to the end of the last.
void MonthRangePercent(uint32_t from, uint32_t to, int* left, int* right);
// The bar range of a need or light level: 6 all, 0 none, else one fifth, level 1 at the right.
void LevelPercent(uint32_t level, int* left, int* right);
// The size pictogram of a highest growth height in centimetres.
uint32_t SizePictogram(double heightTo);
