// Colour and font texts are translated resource texts, so outside input: any bytes must
// parse without harm, a colour that parses must print back to a text that parses to it, and the
// placement transform of the numbers read must invert without fault.
#include "framework/util/drawing_helpers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size); // stops at an inner NUL
    COLORREF color = 0;
    if (persistence::util::ParseColorSpec(text.c_str(), &color)) {
        Check((color & 0xFF000000u) == 0);
        const std::string again = std::to_string(color & 0xFF) + ";" + std::to_string(color >> 8 & 0xFF) +
                                  ";" + std::to_string(color >> 16 & 0xFF);
        COLORREF back = 0;
        Check(persistence::util::ParseColorSpec(again.c_str(), &back) && back == color);
    }
    int points = -1, weight = -1;
    if (persistence::util::ParseFontSpec(text.c_str(), &points, &weight)) Check(points != 0 && weight != 0);

    // The point read from the font's numbers through a placement of the colour's bytes.
    persistence::util::PlacementTransform t;
    t.scaleX = 1.0f + static_cast<float>(color & 0xFF);
    t.scaleY = 1.0f + static_cast<float>(color >> 8 & 0xFF);
    t.angle = static_cast<float>(color >> 16 & 0xFF) / 40.0f;
    t.offsetX = static_cast<float>(points % 1000);
    t.offsetY = static_cast<float>(weight % 1000);
    const Gdiplus::PointF p(static_cast<float>(points % 977), static_cast<float>(weight % 977));
    Gdiplus::PointF forward, back;
    persistence::util::TransformPlacementPoint(forward, p, t);
    t.inverse = 1;
    persistence::util::TransformPlacementPoint(back, forward, t);
    Check(std::fabs(back.X - p.X) < 0.05f && std::fabs(back.Y - p.Y) < 0.05f);
    return 0;
}
