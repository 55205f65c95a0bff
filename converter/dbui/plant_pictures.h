// The flower colour swatches of the plant details: the cells of the colour strip side by side.
#pragma once

#include <vector>

namespace Gdiplus {
class Bitmap;
class Image;
} // namespace Gdiplus

// The swatches of the colour numbers side by side: the strip holds 14 equal cells, number n
// (1 to 14) shows cell n; 0 leaves its place empty. Null without numbers or strip.
Gdiplus::Bitmap* ComposeColourSwatches(Gdiplus::Image* strip, const std::vector<int>& numbers);
