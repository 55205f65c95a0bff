// An off-screen GDI+ graphics over a device rectangle in drawing units at a drawing scale: the
// world width (metres) fills the rectangle's width, the origin (metres) sits at its centre, and
// the picture is drawn into a target graphics when the scope ends.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/base.h"

#include <memory>

class ScaledBitmapScope {
public:
    ScaledBitmapScope(const RECT& rect, float scale, float originX, float originY, float worldWidth,
                      int flags);
    ~ScaledBitmapScope();
    ScaledBitmapScope(const ScaledBitmapScope&) = delete;
    ScaledBitmapScope& operator=(const ScaledBitmapScope&) = delete;

    // Null when the rectangle is empty.
    Gdiplus::Graphics* GetGraphics() { return graphics_.get(); }
    // The world width in metres that the rectangle shows.
    float GetWorldWidth() const { return worldWidth_; }
    // Draws the picture at the rectangle into the target and releases the scope.
    void End(Gdiplus::Graphics& target);

private:
    RECT rect_;
    float worldWidth_;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
};
