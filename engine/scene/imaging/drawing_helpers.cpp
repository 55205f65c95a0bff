// Matrix and drawing helpers.
#include "engine/scene/imaging/drawing_helpers.h"

#include "platform/user32/user32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Supplies the matrix and GDI+ drawing code for checkerboards, child-window backgrounds and an
// off-screen canvas in world units. Patterns are written into a locked bitmap and tiled by a
// brush. TransformedCanvas fits the world into its pixels, uses InvertMatrix to get the opposite
// mapping, and gives one direction to its graphics and the other to its region. Its graphics must
// end before the bitmap is drawn or destroyed, an order that DrawTo and the destructor keep.
D3DXMATRIX* InvertMatrix(D3DXMATRIX* out, const D3DXMATRIX* in) {
    if (!out || !in) return nullptr;
    if (std::memcmp(in, &IdentityMatrix(), sizeof(D3DXMATRIX)) == 0) {
        *out = IdentityMatrix();
        return out;
    }
    return D3DXMatrixInverse(out, nullptr, in);
}

const D3DXMATRIX& IdentityMatrix() {
    // A function-local static is built on the first call, so the matrix is ready even for code
    // that runs during static initialisation.
    static const D3DXMATRIX identity = [] {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }();
    return identity;
}

namespace {

constexpr Gdiplus::ARGB kDefaultFirst = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kDefaultSecond = 0xFF808080;
// A pattern cell larger than this would make a pattern bitmap past GDI+'s dimensions.
constexpr INT kMaxCellSize = 32767;

// The 2 x 2-cell pattern, or null when it cannot be made.
std::unique_ptr<Gdiplus::Bitmap> Pattern(INT cell, Gdiplus::ARGB first, Gdiplus::ARGB second) {
    const INT side = 2 * cell;
    auto pattern = std::make_unique<Gdiplus::Bitmap>(side, side, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::BitmapData data{};
    Gdiplus::Rect all(0, 0, side, side);
    if (pattern->GetLastStatus() != Gdiplus::Ok ||
        pattern->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) !=
            Gdiplus::Ok)
        return nullptr;
    for (INT y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Gdiplus::ARGB*>(static_cast<BYTE*>(data.Scan0) +
                                                     static_cast<ptrdiff_t>(y) * data.Stride);
        // With cell 8, pixel (3, 12) lies left of the vertical split but below the horizontal one,
        // so the two tests differ and it takes the first colour.
        for (INT x = 0; x < side; ++x)
            row[x] = ((x < cell) == (y < cell)) ? second : first;
    }
    // Unlocking writes the pixels back to the bitmap, so it must come before a brush is made from
    // it.
    pattern->UnlockBits(&data);
    return pattern;
}

} // namespace

void FillCheckerboard(Gdiplus::Graphics& graphics, INT width, INT height, INT cellSize,
                      const Gdiplus::Color* first, const Gdiplus::Color* second) {
    if (width <= 0 || height <= 0 || cellSize <= 0 || cellSize > kMaxCellSize) return;
    std::unique_ptr<Gdiplus::Bitmap> pattern = Pattern(cellSize, first ? first->GetValue() : kDefaultFirst,
                                                       second ? second->GetValue() : kDefaultSecond);
    if (!pattern) return;
    Gdiplus::TextureBrush brush(pattern.get(), Gdiplus::WrapModeTile);
    if (brush.GetLastStatus() != Gdiplus::Ok) return;
    graphics.FillRectangle(&brush, 0, 0, width, height);
}

void FillImageCheckerboard(Gdiplus::CqpImageWrapper& image, INT cellSize, const Gdiplus::Color* first,
                           const Gdiplus::Color* second) {
    Gdiplus::Image* target = image.GetImage();
    if (!target) return;
    Gdiplus::Graphics graphics(target);
    if (graphics.GetLastStatus() != Gdiplus::Ok) return;
    FillCheckerboard(graphics, static_cast<INT>(target->GetWidth()), static_cast<INT>(target->GetHeight()),
                     cellSize, first, second);
}

// ---------------------------------------------------------------------------------------------
// Transform saver

namespace Gdiplus {

CqpTransformSaver::CqpTransformSaver(Graphics& graphics, HWND child, HWND parent)
    : graphics_(&graphics), saved_(new Matrix) {
    graphics.GetTransform(saved_);
    // This becomes the child's (0, 0) in parent coordinates. For a child at (30, 40) the graphics
    // moves by (-30, -40), and what the parent draws at (30, 40) lands on the child's corner.
    POINT origin{0, 0};
    MapWindowPoints(child, parent, &origin, 1);
    graphics.TranslateTransform(static_cast<REAL>(-origin.x), static_cast<REAL>(-origin.y));
}

CqpTransformSaver::~CqpTransformSaver() {
    // The graphics is kept by pointer and must outlive the saver.
    graphics_->SetTransform(saved_);
    delete saved_;
}

} // namespace Gdiplus

// ---------------------------------------------------------------------------------------------
// Transformed canvas

namespace {

// The scale that fits the world extent into the pixel extent along both axes; an axis without
// world extent does not limit it. 0 when nothing fits.
float FitScale(float pixelWidth, float pixelHeight, float worldWidth, float worldHeight) {
    // Infinity lets the first real limit win and stays when neither axis has extent, which the
    // final test turns into 0. A world of 50 x 50 in 200 x 100 pixels gives min(4, 2) = 2.
    float s = std::numeric_limits<float>::infinity();
    if (worldWidth > 0) s = std::min(s, pixelWidth / worldWidth);
    if (worldHeight > 0) s = std::min(s, pixelHeight / worldHeight);
    return std::isfinite(s) && s > 0 ? s : 0;
}

Gdiplus::Matrix* NewMatrix(const D3DXMATRIX& m) {
    // Points are row vectors in both libraries, so the offsets come from the fourth row, _41 and
    // _42.
    return new Gdiplus::Matrix(m._11, m._12, m._21, m._22, m._41, m._42);
}

} // namespace

TransformedCanvas::TransformedCanvas(const RECT& pixels, int zoomPerMille, const Gdiplus::PointF& corner1,
                                     const Gdiplus::PointF& corner2, const RECT* subRect)
    : rect_(pixels) {
    const INT width = pixels.right - pixels.left, height = pixels.bottom - pixels.top;
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    region_ = std::make_unique<Gdiplus::Region>(Gdiplus::Rect(0, 0, width, height));
    graphics_ = std::make_unique<Gdiplus::Graphics>(bitmap_.get());

    // The pixel frame, with the rectangle's corner as the origin.
    RECT frame = subRect ? *subRect : pixels;
    frame.left -= pixels.left, frame.right -= pixels.left;
    frame.top -= pixels.top, frame.bottom -= pixels.top;
    const float s = FitScale(std::fabs(static_cast<float>(frame.right - frame.left)),
                             std::fabs(static_cast<float>(frame.bottom - frame.top)),
                             std::fabs(corner2.X - corner1.X), std::fabs(corner2.Y - corner1.Y));
    if (s == 0) return;

    // Pixel to world: y upwards, the frame's centre on the world rectangle's centre.
    const float pixelCentreX = (frame.left + frame.right) / 2.0f,
                pixelCentreY = (frame.top + frame.bottom) / 2.0f;
    const float worldCentreX = (corner1.X + corner2.X) / 2, worldCentreY = (corner1.Y + corner2.Y) / 2;
    D3DXMATRIX toWorld = IdentityMatrix();
    // For a frame of 200 x 100 at the origin and corners (0, 0) and (50, 50), s is 2 and the
    // offsets are 25 - 50 = -25 and 25 + 25 = 50. Pixel (100, 50) then maps to world (25, 25), and
    // pixel (0, 0) to (-25, 50).
    toWorld._11 = 1 / s;
    toWorld._22 = -1 / s;
    toWorld._41 = worldCentreX - pixelCentreX / s;
    toWorld._42 = worldCentreY + pixelCentreY / s;
    D3DXMATRIX toPixels;
    if (!InvertMatrix(&toPixels, &toWorld)) return;

    const float k = zoomPerMille == 0 ? 1.0f : zoomPerMille / 1000.0f;
    // Only the linear part is scaled, so the world origin keeps its pixel. The inverse of that
    // mapping is the old one divided by k, offsets included, hence the six elements below.
    toPixels._11 *= k, toPixels._12 *= k, toPixels._21 *= k, toPixels._22 *= k;
    for (float* e : {&toWorld._11, &toWorld._12, &toWorld._21, &toWorld._22, &toWorld._41, &toWorld._42})
        *e /= k;

    const std::unique_ptr<Gdiplus::Matrix> world(NewMatrix(toPixels)), back(NewMatrix(toWorld));
    graphics_->SetTransform(world.get());
    // The region began as the bitmap's pixel rectangle; for the 200 x 100 example without zoom it
    // becomes x from -25 to 75 and y from 0 to 50.
    region_->Transform(back.get());
}

TransformedCanvas::~TransformedCanvas() {
    graphics_.reset();
    region_.reset();
    bitmap_.reset();
}

void TransformedCanvas::DrawTo(Gdiplus::Graphics& target) {
    if (graphics_) graphics_->Flush();
    graphics_.reset();
    target.DrawImage(bitmap_.get(), Gdiplus::Rect(rect_.left, rect_.top, rect_.right - rect_.left,
                                                  rect_.bottom - rect_.top));
}
