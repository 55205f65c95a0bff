// Text: fonts and families, one layout for DrawString and MeasureString, wrapping, trimming, hot
// keys, rendering hints, and GDI fonts turned into GDI+ fonts.
#include "support.h"

#include "platform/gdi/draw.h"

#include <algorithm>
#include <string>

namespace {

using namespace gdiplus_test;

// The start values are inverted, so the first inked pixel sets all four sides through min and max.
// A single pixel at (3, 4) gives 3, 4, 4, 5.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // x1, y1 exclusive
    // An inked pixel makes x1 at least 1, so a negative value means that none was found.
    bool Empty() const { return x1 < 0; }
};

// The box of the pixels that are not white.
Ink InkOf(Bitmap& page) {
    Ink ink;
    for (UINT y = 0; y < page.GetHeight(); ++y)
        for (UINT x = 0; x < page.GetWidth(); ++x) {
            Color c;
            page.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
            // Alpha is masked off, so a transparent black pixel counts as ink too. A page must
            // therefore be cleared to white before it is drawn on and measured.
            if ((c.GetValue() & 0xFFFFFF) != 0xFFFFFF) {
                ink.x0 = std::min(ink.x0, static_cast<int>(x));
                ink.y0 = std::min(ink.y0, static_cast<int>(y));
                ink.x1 = std::max(ink.x1, static_cast<int>(x) + 1);
                ink.y1 = std::max(ink.y1, static_cast<int>(y) + 1);
            }
        }
    return ink;
}

TEST(Text, FamiliesResolveToDejaVu) {
    WCHAR name[LF_FACESIZE]{};
    ASSERT_EQ(FontFamily::GenericSansSerif()->GetFamilyName(name), Ok);
    EXPECT_EQ(std::u16string(name), u"DejaVu Sans");
    // An unknown face falls back as GDI maps it.
    FontFamily unknown(u"No Such Face 123");
    ASSERT_EQ(unknown.GetFamilyName(name), Ok);
    EXPECT_EQ(std::u16string(name), u"DejaVu Sans");
    // A face that exists must keep its own name, which shows that the fallback above is not
    // applied to every request.
    FontFamily mono(u"DejaVu Sans Mono");
    ASSERT_EQ(mono.GetFamilyName(name), Ok);
    EXPECT_EQ(std::u16string(name), u"DejaVu Sans Mono");
    // A default-constructed family stands for no face, so asking for its name fails.
    EXPECT_EQ(FontFamily().GetFamilyName(name), FontFamilyNotFound);
}

// The measured box's sides are the ink's within a pixel, and the ink never leaves the lines'
// cells: twenty strings in the three families, at two sizes, in plain and wrapping layouts.
TEST(Text, MeasureMatchesInk) {
    const char16_t* families[] = {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono"};
    const char16_t* strings[] = {u"Hello, world",   u"Mm",     u"Axis",      u"HHH",  u"Tolerance 0.01 mm",
                                 u"Wall",           u"Edge",   u"NUMBER 42", u"Mesh", u"Hub",
                                 u"Shell and hull", u"Move",   u"Node",      u"Beam", u"ZIMX",
                                 u"Lamp",           u"Hinted", u"Nib",       u"Ohm",  u"MIN MAX"};
    for (const char16_t* family : families)
        for (REAL size : {11.0f, 20.0f})
            for (const char16_t* const& s : strings) {
                // Each combination gets its own page, because InkOf would otherwise box the ink of
                // earlier strings as well.
                Bitmap page(400, 120, PixelFormat32bppARGB);
                Graphics g(&page);
                g.Clear(Color(255, 255, 255, 255));
                Font font(family, size, FontStyleRegular, UnitPixel);
                SolidBrush black(Color(255, 0, 0, 0));
                const RectF layout(20, 10, 360, 100);
                StringFormat format;
                // Centring makes the left edge depend on the measured width, so an error in the
                // width moves both sides of the box away from the ink.
                format.SetAlignment(StringAlignmentCenter);
                RectF box;
                ASSERT_EQ(g.MeasureString(s, -1, &font, layout, &format, &box), Ok);
                ASSERT_EQ(g.DrawString(s, -1, &font, layout, &format, &black), Ok);
                const Ink ink = InkOf(page);
                // Must stop here when nothing was drawn: the untouched start values would make the
                // comparisons below meaningless.
                ASSERT_FALSE(ink.Empty()) << std::string(s, s + std::char_traits<char16_t>::length(s));
                const auto at = [&] {
                    // s is a reference into strings, so its address minus the array gives the
                    // index. A loop variable holding a copy would break this subtraction.
                    return ::testing::Message() << "size " << size << " string #" << (&s - strings);
                };
                EXPECT_NEAR(ink.x0, box.X, 1.01) << at();
                EXPECT_NEAR(ink.x1, box.X + box.Width, 1.01) << at();
                // The box starts at the top of the line's cell, while the ink starts lower, at the
                // top of the letters. The allowance grows with the font: 3.85 pixels at size 11
                // and 7 at size 20.
                EXPECT_NEAR(ink.y0, box.Y, std::max(1.01, size * 0.35)) << at();
                // The wide allowance above holds downwards only; ink may rise at most one pixel
                // over the box.
                EXPECT_GE(ink.y0, box.Y - 1) << at();
                EXPECT_LE(ink.y1, box.Y + box.Height + 1) << at();
            }
}

TEST(Text, NoWrapKeepsOneLine) {
    Bitmap page(200, 200, PixelFormat32bppARGB);
    Graphics g(&page);
    Font font(FontFamily::GenericSansSerif(), 12, FontStyleRegular, UnitPixel);
    const WCHAR* text = u"one two three four five six seven eight";
    const RectF narrow(0, 0, 60, 200);
    RectF wrapped, single;
    INT linesWrapped = 0, linesSingle = 0;
    StringFormat wrap;
    ASSERT_EQ(g.MeasureString(text, -1, &font, narrow, &wrap, &wrapped, nullptr, &linesWrapped), Ok);
    StringFormat nowrap(StringFormatFlagsNoWrap);
    ASSERT_EQ(g.MeasureString(text, -1, &font, narrow, &nowrap, &single, nullptr, &linesSingle), Ok);
    EXPECT_GT(linesWrapped, 3);
    EXPECT_LE(wrapped.Width, 60);
    EXPECT_EQ(linesSingle, 1);
    // Without wrapping the layout width is no limit, so the box may be wider than the 60 pixels
    // asked for.
    EXPECT_GT(single.Width, 60);
    EXPECT_NEAR(single.Height, font.GetHeight(), 0.5);
    // Both flags at once, as the line drawers pass them.
    StringFormat both(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    // NoWrap is 0x1000 and NoClip 0x4000; the format must store both bits.
    EXPECT_EQ(both.GetFormatFlags(), 0x5000);
    ASSERT_EQ(g.MeasureString(text, -1, &font, narrow, &both, &single, nullptr, &linesSingle), Ok);
    EXPECT_EQ(linesSingle, 1);
}

TEST(Text, EllipsisEndsATooLongLine) {
    Bitmap page(200, 60, PixelFormat32bppARGB);
    Graphics g(&page);
    g.Clear(Color(255, 255, 255, 255));
    Font font(FontFamily::GenericSansSerif(), 12, FontStyleRegular, UnitPixel);
    // Without NoWrap the text could continue on another line instead of being trimmed.
    StringFormat format(StringFormatFlagsNoWrap);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    const RectF rect(10, 10, 80, 20);
    RectF box, full, dots;
    INT fitted = 0;
    const WCHAR* text = u"A label much too long for its box";
    ASSERT_EQ(g.MeasureString(text, -1, &font, rect, &format, &box, &fitted), Ok);
    EXPECT_LE(box.Width, 80);
    // The lower limit catches trimming that drops more characters than it has to.
    EXPECT_GT(box.Width, 60);
    // What was kept ends with the ellipsis: the kept characters and "…" measure the same box.
    std::u16string kept(text, text + fitted - 1);
    // fitted counts the ellipsis as one character, so only fitted - 1 characters come from the
    // text. If fitted were 12, the string would be 11 characters of the label and the ellipsis.
    kept += u"\u2026";
    StringFormat plain(StringFormatFlagsNoWrap);
    ASSERT_EQ(g.MeasureString(kept.c_str(), -1, &font, rect, &plain, &full), Ok);
    EXPECT_EQ(full.Width, box.Width);
    ASSERT_EQ(g.MeasureString(u"\u2026", -1, &font, rect, &plain, &dots), Ok);
    // Guards the comparison above: an ellipsis without width would let the two boxes agree even if
    // it were missing from one.
    EXPECT_GT(dots.Width, 4);
    // Nothing is drawn beyond the rectangle, and a fitting line is not trimmed.
    SolidBrush black(Color(255, 0, 0, 0));
    ASSERT_EQ(g.DrawString(text, -1, &font, rect, &format, &black), Ok);
    const Ink ink = InkOf(page);
    // The rectangle ends at 10 + 80 = 90 and x1 is exclusive, so the last inked column may be 89.
    EXPECT_LE(ink.x1, 90);
    ASSERT_EQ(g.MeasureString(u"Short", -1, &font, rect, &format, &box, &fitted), Ok);
    EXPECT_EQ(fitted, 5);
}

TEST(Text, HotkeyPrefixes) {
    Bitmap page(200, 60, PixelFormat32bppARGB);
    Graphics g(&page);
    Font font(FontFamily::GenericSansSerif(), 12, FontStyleRegular, UnitPixel);
    RectF a, b, c;
    StringFormat hide;
    hide.SetHotkeyPrefix(HotkeyPrefixHide);
    ASSERT_EQ(g.MeasureString(u"&File", -1, &font, PointF(0, 0), &hide, &a), Ok);
    ASSERT_EQ(g.MeasureString(u"File", -1, &font, PointF(0, 0), &b), Ok);
    // Equality is exact because both calls should lay out the same four characters once the prefix
    // is hidden.
    EXPECT_EQ(a.Width, b.Width);
    ASSERT_EQ(g.MeasureString(u"&File", -1, &font, PointF(0, 0), &c), Ok);
    EXPECT_GT(c.Width, b.Width + 4); // no prefix processing: the ampersand is a character
    // Shown prefixes underline the key: ink below the baseline under "F" only.
    StringFormat show;
    show.SetHotkeyPrefix(HotkeyPrefixShow);
    g.Clear(Color(255, 255, 255, 255));
    SolidBrush black(Color(255, 0, 0, 0));
    // None of these letters descends below the baseline, so the underline alone can lower the
    // bottom of the ink. Both drawings start at the same point, which makes their bottoms
    // comparable.
    ASSERT_EQ(g.DrawString(u"&Fee", -1, &font, PointF(10, 10), &show, &black), Ok);
    const Ink withLine = InkOf(page);
    // Wipes the underlined text first; otherwise the second box would still contain the line.
    g.Clear(Color(255, 255, 255, 255));
    ASSERT_EQ(g.DrawString(u"Fee", -1, &font, PointF(10, 10), &black), Ok);
    const Ink without = InkOf(page);
    EXPECT_GT(withLine.y1, without.y1);
}

// Every hint is accepted; anti-aliased hints, ClearType included, give grey edge pixels, the
// single-bit hints only black and white.
TEST(Text, RenderingHints) {
    struct Case {
        TextRenderingHint hint;
        bool grey;
    };
    for (const Case& c :
         {Case{TextRenderingHintClearTypeGridFit, true}, Case{TextRenderingHintAntiAlias, true},
          Case{TextRenderingHintSingleBitPerPixelGridFit, false}}) {
        Bitmap page(120, 40, PixelFormat32bppARGB);
        Graphics g(&page);
        g.Clear(Color(255, 255, 255, 255));
        ASSERT_EQ(g.SetTextRenderingHint(c.hint), Ok);
        EXPECT_EQ(g.GetTextRenderingHint(), c.hint);
        Font font(FontFamily::GenericSerif(), 14, FontStyleRegular, UnitPixel);
        SolidBrush black(Color(255, 0, 0, 0));
        ASSERT_EQ(g.DrawString(u"Serif ago", -1, &font, PointF(4, 4), &black), Ok);
        int greys = 0;
        for (INT y = 0; y < 40; ++y)
            for (INT x = 0; x < 120; ++x) {
                Color px;
                page.GetPixel(x, y, &px);
                const BYTE v = px.GetR();
                // Equal channels are required for ClearType as well, so its edges must be grey
                // rather than coloured. This also lets the red channel stand for the whole pixel
                // below.
                EXPECT_TRUE(px.GetR() == px.GetG() && px.GetG() == px.GetB());
                if (v != 0 && v != 255) ++greys;
            }
        // Works both ways: smoothed hints must give at least one grey pixel, the single-bit hint
        // none.
        EXPECT_EQ(greys > 0, c.grey) << c.hint;
    }
}

TEST(Text, AlignmentsPlaceTheBox) {
    Bitmap page(300, 200, PixelFormat32bppARGB);
    Graphics g(&page);
    Font font(FontFamily::GenericMonospace(), 12, FontStyleRegular, UnitPoint);
    EXPECT_EQ(font.GetSize(), 12);
    EXPECT_EQ(font.GetUnit(), UnitPoint);
    const RectF rect(10, 20, 200, 100);
    RectF box;
    // The values 0, 1 and 2 are near, centre and far, for the horizontal and the vertical
    // alignment alike.
    for (int a = 0; a < 3; ++a)
        for (int l = 0; l < 3; ++l) {
            StringFormat f;
            f.SetAlignment(static_cast<StringAlignment>(a));
            f.SetLineAlignment(static_cast<StringAlignment>(l));
            ASSERT_EQ(g.MeasureString(u"abc", -1, &font, rect, &f, &box), Ok);
            // The room left over is shared out by halves: none, half or all of it goes before the
            // box. A box 20 wide leaves 180 and starts at 10, 100 or 190. The double type keeps
            // the halves from being cut off.
            const double room = 200 - box.Width, vroom = 100 - box.Height;
            EXPECT_NEAR(box.X, 10 + room * a / 2, 1);
            EXPECT_NEAR(box.Y, 20 + vroom * l / 2, 1);
        }
    // 16 pixels to the em for 12 points.
    LOGFONTW lf{};
    ASSERT_EQ(font.GetLogFontW(&g, &lf), Ok);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. A negative lfHeight gives the em
    // height rather than the cell height.
    EXPECT_EQ(lf.lfHeight, -16);
}

// A font made from a GDI LOGFONT lays out like the GDI font: its black box is the GDI extent
// within the side bearings.
TEST(Text, FontFromLogFont) {
    LOGFONTA lf{};
    lf.lfHeight = -15;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT gdiFont = CreateFontIndirectA(&lf);
    // Must come before the extent is measured and before fromDc is built, since both take the font
    // selected into the device context.
    HGDIOBJ old = SelectObject(dc, gdiFont);
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Bold text", 9, &extent));
    Font fromLog(dc, &lf);
    Font fromDc(dc);
    EXPECT_EQ(fromLog.GetStyle() & FontStyleBold, FontStyleBold);
    Bitmap page(10, 10, PixelFormat32bppARGB);
    Graphics g(&page);
    RectF a, b;
    ASSERT_EQ(g.MeasureString(u"Bold text", -1, &fromLog, PointF(0, 0), &a), Ok);
    ASSERT_EQ(g.MeasureString(u"Bold text", -1, &fromDc, PointF(0, 0), &b), Ok);
    EXPECT_NEAR(a.Width, extent.cx, 2);
    // The two constructors must lead to the same font, so the widths match exactly, while the GDI
    // extent is allowed two pixels of difference.
    EXPECT_EQ(b.Width, a.Width);
    FontFamily family;
    ASSERT_EQ(fromLog.GetFamily(&family), Ok);
    WCHAR name[LF_FACESIZE]{};
    family.GetFamilyName(name);
    // rfind from position 0 can match only at the start, so this is a prefix test. The requested
    // face was Arial, so the name also shows the substitution.
    EXPECT_EQ(std::u16string(name).rfind(u"DejaVu", 0), 0u);
    // The old font goes back first, because a GDI font must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(gdiFont);
    DeleteDC(dc);
}

// World to device and back through a turned, scaled and moved world; page equals device.
TEST(Graphics, TransformPoints) {
    Bitmap page(10, 10, PixelFormat32bppARGB);
    Graphics g(&page);
    // Maps x to -2y + 10 and y to 2x + 20, so (1, 0) becomes (10, 22) and (0, 3) becomes (4, 20).
    Matrix m(0, 2, -2, 0, 10, 20); // a quarter turn, doubled, then moved
    ASSERT_EQ(g.SetTransform(&m), Ok);
    PointF p[2] = {PointF(1, 0), PointF(0, 3)};
    // The destination space comes first and the source second. The points are overwritten, so the
    // next call starts from these device values.
    ASSERT_EQ(g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p, 2), Ok);
    EXPECT_FLOAT_EQ(p[0].X, 10);
    EXPECT_FLOAT_EQ(p[0].Y, 22);
    EXPECT_FLOAT_EQ(p[1].X, 4);
    EXPECT_FLOAT_EQ(p[1].Y, 20);
    // Feeds device values in as page values. This returns the original points only because no page
    // scaling is set here.
    ASSERT_EQ(g.TransformPoints(CoordinateSpaceWorld, CoordinateSpacePage, p, 2), Ok);
    EXPECT_NEAR(p[0].X, 1, 1e-5);
    EXPECT_NEAR(p[1].Y, 3, 1e-5);
    Point q(1, 0);
    ASSERT_EQ(g.TransformPoints(CoordinateSpacePage, CoordinateSpaceWorld, &q, 1), Ok);
    EXPECT_EQ(q.X, 10);
    EXPECT_EQ(q.Y, 22);
    EXPECT_EQ(g.TransformPoints(CoordinateSpaceWorld, CoordinateSpaceDevice, p, 0), InvalidParameter);
}

TEST(Text, BadArguments) {
    Bitmap page(10, 10, PixelFormat32bppARGB);
    Graphics g(&page);
    // The failed font is kept on purpose: it serves below as the invalid argument to
    // MeasureString.
    Font bad(FontFamily::GenericSansSerif(), -3);
    EXPECT_EQ(bad.GetLastStatus(), InvalidParameter);
    Font font(FontFamily::GenericSansSerif(), 10);
    RectF box;
    EXPECT_EQ(g.MeasureString(nullptr, 0, &font, PointF(0, 0), &box), InvalidParameter);
    EXPECT_EQ(g.MeasureString(u"x", 1, &bad, PointF(0, 0), &box), InvalidParameter);
    EXPECT_EQ(g.DrawString(u"x", 1, &font, PointF(0, 0), nullptr), InvalidParameter);
    // The refused calls also leave their status on the Graphics, where a caller that ignores
    // return values can find it.
    EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
    StringFormat f;
    // 7 lies outside the three alignments 0 to 2; the cast lets it reach the range check.
    EXPECT_EQ(f.SetAlignment(static_cast<StringAlignment>(7)), InvalidParameter);
}

} // namespace
