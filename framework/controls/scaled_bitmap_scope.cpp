#include "framework/controls/scaled_bitmap_scope.h"

ScaledBitmapScope::ScaledBitmapScope(const RECT& rect, float scale, float originX, float originY,
                                     float worldWidth, int /*flags*/)
    : rect_(rect), worldWidth_(worldWidth) {
    const INT width = rect.right - rect.left;
    const INT height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    graphics_ = std::make_unique<Gdiplus::Graphics>(bitmap_.get());
    // Metres to drawing units as the drawers scale them, then drawing units to pixels.
    const float perMetre = scale != 0 ? 1000.0f / scale : 1.0f;
    const float drawingWidth = worldWidth * perMetre;
    const float pixelsPerUnit = drawingWidth > 0 ? static_cast<float>(width) / drawingWidth : 1.0f;
    graphics_->TranslateTransform(static_cast<float>(width) / 2, static_cast<float>(height) / 2);
    graphics_->ScaleTransform(pixelsPerUnit, pixelsPerUnit);
    graphics_->TranslateTransform(-originX * perMetre, -originY * perMetre);
}

ScaledBitmapScope::~ScaledBitmapScope() = default;

void ScaledBitmapScope::End(Gdiplus::Graphics& target) {
    if (graphics_) {
        graphics_.reset();
        target.DrawImage(bitmap_.get(), static_cast<INT>(rect_.left), static_cast<INT>(rect_.top));
    }
    bitmap_.reset();
}
