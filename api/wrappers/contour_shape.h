// An outline of the wrapper's 2D drawing that draws itself: the line drawers hand it their pen, or
// stroke the path it adds, at a drawing scale (points in metres, x 1000 / scale, unchanged for a
// scale of 0).
#pragma once

#include "platform/gdiplus/gdiplus.h"

class ContourShape {
public:
    virtual ~ContourShape() = default;

    virtual void Draw(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float scale) const = 0;
    virtual void AddToPath(Gdiplus::GraphicsPath* path, float scale) const = 0;
};
