// The flower colour swatches of the plant details.
#include "converter/dbui/plant_pictures.h"

#include "platform/gdiplus/gdiplus.h"

Gdiplus::Bitmap* ComposeColourSwatches(Gdiplus::Image* strip, const std::vector<int>& numbers) {
    if (!strip || numbers.empty()) return nullptr;
    const auto cell = static_cast<INT>(strip->GetWidth() / 14), height = static_cast<INT>(strip->GetHeight());
    if (cell <= 0 || height <= 0) return nullptr;
    auto* swatches =
        new Gdiplus::Bitmap(static_cast<INT>(numbers.size()) * cell, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(swatches);
    for (size_t k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k];
        if (n < 1 || n > 14) continue; // 0: no colour, an empty place
        graphics.DrawImage(strip, static_cast<INT>(k) * cell, 0, cell * (n - 1), 0, cell, height,
                           Gdiplus::UnitPixel);
    }
    return swatches;
}
