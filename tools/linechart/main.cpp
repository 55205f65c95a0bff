// linechart <png> [widths] [scales]: draws every line type (rows) at each pen width and drawing
// scale (columns) with the pattern-stroking line drawer and writes the chart as PNG. Widths are
// paper metres and scales drawing scales, each a comma-separated list (defaults 0.0001,0.00035,
// 0.0007 and 1,50,500). Each line is 60 mm long on paper, so every scale shows the same picture.
#include "engine/scene/texture.h"
#include "framework/controls/linestyles/line_drawer.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/usage/usage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr wq5usage::Usage
    kUsage("linechart",
           "usage: linechart PNG [WIDTHS] [SCALES]\n"
           "Draws every line type (rows) at each pen width and drawing scale (columns) and writes the\n"
           "chart as PNG. WIDTHS are pen widths in paper metres, SCALES drawing scales, each a\n"
           "comma-separated list (defaults 0.0001,0.00035,0.0007 and 1,50,500).\n");

// The chart is laid out in paper millimetres and this factor alone turns them into pixels: a 60 mm
// line is 240 pixels long. The cell is 10 mm wider than the line it holds, which keeps
// neighbouring columns apart.
constexpr float kPixelsPerMm = 4;
constexpr float kLineMm = 60;
constexpr float kCellWidthMm = 70;
constexpr float kRowMm = 10;
constexpr float kLabelMm = 14;
constexpr float kHeaderMm = 8;

// Splits the text at commas and accepts it only if every item is wholly a number. On false, out
// may already hold the items before the bad one, so callers must not go on with it.
bool ParseList(const char* text, std::vector<float>& out) {
    out.clear();
    std::string s(text);
    size_t start = 0;
    // The test is <= so that the empty item after a trailing comma is still looked at: for "1,"
    // start becomes 2, equal to the size, the item is empty and the list is refused.
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const std::string item =
            s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        const float v = std::strtof(item.c_str(), &end);
        // Written as !(v >= 0) so that NaN fails along with negative numbers; the upper bound also
        // stops infinity. Zero passes, as a width may be 0.
        if (item.empty() || !end || *end != '\0' || !(v >= 0) || v > 1e6f) return false;
        out.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The limit of 16 holds for each list on its own, so a chart has at most 256 columns.
    return !out.empty() && out.size() <= 16;
}

std::u16string Utf16(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    for (int i = 1; i < argc; ++i)
        if (wq5usage::IsOptionLike(argv[i])) return kUsage.Unknown(argv[i]);
    if (argc < 2) return kUsage.Wrong("the PNG to write is needed");
    if (argc > 4) return kUsage.Unknown(argv[4]);
    std::vector<float> widths = {0.0001f, 0.00035f, 0.0007f};
    std::vector<float> scales = {1, 50, 500};
    if (argc > 2 && !ParseList(argv[2], widths))
        return kUsage.Wrong(std::string("widths are comma-separated numbers: ") + argv[2]);
    if (argc > 3 && !ParseList(argv[3], scales))
        return kUsage.Wrong(std::string("scales are comma-separated numbers: ") + argv[3]);
    // ParseList lets 0 through, but every coordinate below is multiplied by the scale and would
    // collapse to one point. The defaults hold no 0, so argv[3] is present whenever this message
    // is built.
    for (float s : scales)
        if (s == 0) return kUsage.Wrong(std::string("a drawing scale must not be 0: ") + argv[3]);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    int code = 0;
    {
        // One column for each pair of width and scale. The defaults give 3 x 3 = 9 columns, hence
        // (14 + 70 * 9) * 4 = 2576 pixels of width.
        const size_t columns = widths.size() * scales.size();
        const auto width =
            static_cast<INT>((kLabelMm + kCellWidthMm * static_cast<float>(columns)) * kPixelsPerMm);
        const auto height = static_cast<INT>((kHeaderMm + kRowMm * kLineTypeCount) * kPixelsPerMm);
        Gdiplus::Bitmap chart(width, height, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics g(&chart);
        g.Clear(Gdiplus::Color(0xFFFFFFFF));
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // From here on coordinates are paper millimetres. The font is sized in world units, so its
        // 3.5 is scaled as well and comes out 14 pixels high.
        g.ScaleTransform(kPixelsPerMm, kPixelsPerMm);
        Gdiplus::Font font(Gdiplus::FontFamily::GenericSansSerif(), 3.5f, Gdiplus::FontStyleRegular,
                           Gdiplus::UnitWorld);
        Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
        for (size_t c = 0; c < columns; ++c) {
            // Widths change fastest, scales after each full round of widths. With the defaults,
            // column 4 has width 4 % 3 = 1, which is 0.00035, and scale 4 / 3 = 1, which is 50, so
            // its header reads "1:50  0.35 mm". The drawing loop below must use the same
            // arithmetic, or headers and lines no longer match.
            const float w = widths[c % widths.size()], scale = scales[c / widths.size()];
            char header[64];
            std::snprintf(header, sizeof header, "1:%g  %g mm", static_cast<double>(scale),
                          static_cast<double>(w * 1000));
            const std::u16string text = Utf16(header);
            g.DrawString(reinterpret_cast<const WCHAR*>(text.c_str()), -1, &font,
                         Gdiplus::PointF(kLabelMm + kCellWidthMm * static_cast<float>(c), 1), &ink);
        }
        CLineDrawerEx drawer;
        for (int32_t type = 0; type < kLineTypeCount; ++type) {
            // The middle of the row: type 0 lies at 8 + 10 * 0.5 = 13 mm, and its label starts 2
            // mm higher.
            const float y = kHeaderMm + kRowMm * (static_cast<float>(type) + 0.5f);
            const std::u16string label = Utf16(std::to_string(type));
            g.DrawString(reinterpret_cast<const WCHAR*>(label.c_str()), -1, &font, Gdiplus::PointF(2, y - 2),
                         &ink);
            for (size_t c = 0; c < columns; ++c) {
                LineStyle style;
                style.lineType = type;
                style.width = widths[c % widths.size()];
                FillLineStyleDefinition(type, &style.definition);
                const float scale = scales[c / widths.size()];
                // Metres whose drawing at this scale is kLineMm long, placed in the column.
                const float x0 = (kLabelMm + kCellWidthMm * static_cast<float>(c)) * scale / 1000;
                // At scale 50 the segment is 60 * 50 / 1000 = 3 metres long, which drawn 1:50 is
                // 60 mm again. The positions x0 and ym are enlarged by the same factor, so a cell
                // keeps its place at any scale.
                const float length = kLineMm * scale / 1000;
                const float ym = y * scale / 1000;
                drawer.DrawSegment(&g, nullptr, style, scale, D3DXVECTOR2(x0, ym),
                                   D3DXVECTOR2(x0 + length, ym));
            }
        }
        CLSID png;
        const std::u16string name = Utf16(argv[1]);
        // A missing encoder and a failed save end alike, with exit code 2. Neither returns from
        // here, so the shutdown below still runs.
        if (FindImageEncoder(u"image/png", &png) < 0 ||
            chart.Save(reinterpret_cast<const WCHAR*>(name.c_str()), &png) != Gdiplus::Ok) {
            std::fprintf(stderr, "linechart: %s: could not be written\n", argv[1]);
            code = 2;
        } else {
            std::printf("wrote %s (%d x %d)\n", argv[1], width, height);
        }
    }
    Gdiplus::GdiplusShutdown(token);
    return code;
}
