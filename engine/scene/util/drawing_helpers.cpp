// Matrix and drawing helpers.
#include "engine/scene/util/drawing_helpers.h"

#include <algorithm>
#include <cstring>
#include <memory>

D3DXMATRIX* InvertMatrix(D3DXMATRIX* out, const D3DXMATRIX* in) {
    if (!out || !in) return nullptr;
    // The comparison is on bytes, not on float values: a matrix with -0.0 in place of a 0 misses
    // the short cut and takes the full inversion, which costs time but is still correct.
    if (std::memcmp(in, &IdentityMatrix(), sizeof(D3DXMATRIX)) == 0) {
        *out = IdentityMatrix();
        return out;
    }
    return D3DXMatrixInverse(out, nullptr, in);
}

const D3DXMATRIX& IdentityMatrix() {
    // Initialised by the first call, with the language guarding against two threads doing it at
    // once; the reference stays valid for later callers.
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
        // Stride counts bytes and can be negative in GDI+, so the row is found with signed byte
        // arithmetic before the cast to pixels.
        auto* row = reinterpret_cast<Gdiplus::ARGB*>(static_cast<BYTE*>(data.Scan0) +
                                                     static_cast<ptrdiff_t>(y) * data.Stride);
        // With cell 8, (3, 3) and (10, 10) have equal tests and take the second colour, while (10,
        // 3) differs and takes the first.
        for (INT x = 0; x < side; ++x)
            row[x] = ((x < cell) == (y < cell)) ? second : first;
    }
    // The written pixels belong to the bitmap only once it is unlocked, so this comes before any
    // drawing.
    pattern->UnlockBits(&data);
    return pattern;
}

} // namespace

void FillCheckerboard(Gdiplus::Graphics& graphics, INT width, INT height, INT cellSize,
                      const Gdiplus::Color* first, const Gdiplus::Color* second) {
    // A cell size of 0 would also give a tile step of 0, and the loops below would never end.
    if (width <= 0 || height <= 0 || cellSize <= 0 || cellSize > kMaxCellSize) return;
    std::unique_ptr<Gdiplus::Bitmap> pattern = Pattern(cellSize, first ? first->GetValue() : kDefaultFirst,
                                                       second ? second->GetValue() : kDefaultSecond);
    if (!pattern) return;
    // Tiles of the pattern from the origin, the last ones cut at the area's edges, as a tiling
    // texture brush fills it.
    const INT side = 2 * cellSize;
    for (INT y = 0; y < height; y += side)
        for (INT x = 0; x < width; x += side) {
            // For width 100 and cell 16 the tiles start at 0, 32, 64 and 96, and the last is 4
            // wide. The source rectangle shrinks equally, so the tile is cut, not scaled.
            const INT w = std::min(side, width - x);
            const INT h = std::min(side, height - y);
            if (graphics.DrawImage(pattern.get(), Gdiplus::Rect(x, y, w, h), 0, 0, w, h,
                                   Gdiplus::UnitPixel) != Gdiplus::Ok)
                return;
        }
}

void FillImageCheckerboard(Gdiplus::CqpImageWrapper& image, INT cellSize, const Gdiplus::Color* first,
                           const Gdiplus::Color* second) {
    Gdiplus::Image* target = image.GetImage();
    if (!target) return;
    Gdiplus::Graphics graphics(target);
    // GDI+ refuses a graphics on some images, such as those with indexed pixels; these stay
    // unchanged.
    if (graphics.GetLastStatus() != Gdiplus::Ok) return;
    FillCheckerboard(graphics, static_cast<INT>(target->GetWidth()), static_cast<INT>(target->GetHeight()),
                     cellSize, first, second);
}
