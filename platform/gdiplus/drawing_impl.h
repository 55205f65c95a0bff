// The native matrix, region and brush objects behind the flat interface.
#pragma once

#include "platform/gdiplus/image_impl.h"

#include <vector>

namespace Gdiplus {

struct GpMatrix {
    platform::gdiplus::detail::Affine value;
};

// Infinite, empty, or a rectangle under a transform (the image of the rectangle is the region).
struct GpRegion {
    enum class Kind { Empty, Rectangle, Infinite };
    Kind kind = Kind::Infinite;
    RectF rect;
    platform::gdiplus::detail::Affine transform;
};

struct GpBrush {
    virtual ~GpBrush() = default;
    BrushType type = BrushTypeSolidColor;
    ARGB color = 0;
    // Texture brushes: a copy of the image's pixels, row by row.
    UINT width = 0;
    UINT height = 0;
    std::vector<ARGB> texels;
    WrapMode wrap = WrapModeTile;
};

struct GpSolidFill : GpBrush {};
struct GpTexture : GpBrush {};

} // namespace Gdiplus
