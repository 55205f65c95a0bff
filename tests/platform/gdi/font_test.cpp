/*
 * Checks how logical fonts turn into font files, metrics and text extents. Face builds a LOGFONTA,
 * and Resolve creates a font from it just long enough to ask which family and file it lands on, so
 * the mapping table needs no device context. The other tests read font handles back, or select
 * them into the screen DC and measure text there. Fonts made by a test are out of the DC before
 * they are deleted.
 */
#include "platform/gdi/font.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace {

// The structure starts zeroed and at most 31 characters are copied, so the last byte stays zero
// and a longer name is cut but still terminated.
LOGFONTA Face(const char* name, LONG height = -20) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
    return lf;
}

platform::gdi::ResolvedFont Resolve(const LOGFONTA& lf) {
    HFONT font = CreateFontIndirectA(&lf);
    platform::gdi::ResolvedFont r;
    EXPECT_TRUE(platform::gdi::GetResolvedFont(font, &r));
    DeleteObject(font);
    return r;
}

// The size check comes first: for a tail longer than s the subtraction would wrap around and
// compare would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Fonts, FaceNamesMapToFontFiles) {
    struct Case {
        const char* face;
        BYTE pitchAndFamily;
        LONG weight;
        const char* family;
        const char* file;
        bool substituted;
    };
    // An unknown or empty face is chosen by its pitch and family bits: FF_ROMAN gives the serif,
    // FIXED_PITCH the monospaced and 0 the sans. "Courier New" gets the monospaced font with those
    // bits at 0, so there the name decides. Case does not matter: "dejavu sans" counts as found,
    // not as substituted.
    const Case cases[] = {
        {"No Such Face Anywhere", 0, FW_NORMAL, "DejaVu Sans", "DejaVuSans.ttf", true},
        {"", VARIABLE_PITCH | FF_ROMAN, FW_NORMAL, "DejaVu Serif", "DejaVuSerif.ttf", true},
        {"Unknown Fixed", FIXED_PITCH | FF_MODERN, FW_NORMAL, "DejaVu Sans Mono", "DejaVuSansMono.ttf", true},
        {"Courier New", 0, FW_NORMAL, "DejaVu Sans Mono", "DejaVuSansMono.ttf", true},
        {"Arial", 0, FW_BOLD, "DejaVu Sans", "DejaVuSans-Bold.ttf", true},
        {"DejaVu Serif", 0, FW_NORMAL, "DejaVu Serif", "DejaVuSerif.ttf", false},
        {"dejavu sans", 0, FW_NORMAL, "DejaVu Sans", "DejaVuSans.ttf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        LOGFONTA lf = Face(c.face);
        lf.lfPitchAndFamily = c.pitchAndFamily;
        lf.lfWeight = c.weight;
        const platform::gdi::ResolvedFont r = Resolve(lf);
        EXPECT_EQ(r.family, c.family);
        EXPECT_TRUE(EndsWith(r.file, c.file)) << r.file;
        EXPECT_EQ(r.substituted, c.substituted);
    }
}

TEST(Fonts, LogicalFontRoundTripsWithATruncatedFaceName) {
    LOGFONTA lf{};
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::memset(lf.lfFaceName, 'A', sizeof lf.lfFaceName); // no terminator at all
    HFONT font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    LOGFONTA back{};
    ASSERT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(std::string(back.lfFaceName), std::string(31, 'A'));
    EXPECT_EQ(back.lfHeight, -13);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    // 34 is 0x22: VARIABLE_PITCH (2) with FF_SWISS (0x20).
    EXPECT_EQ(back.lfPitchAndFamily, 34);
    LOGFONTW wide{};
    ASSERT_EQ(GetObjectW(font, sizeof wide, &wide), static_cast<int>(sizeof wide));
    EXPECT_EQ(std::u16string(wide.lfFaceName), std::u16string(31, u'A'));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST(Fonts, MetricsAndExtentsFollowTheSelectedFont) {
    HDC dc = GetDC(nullptr);
    HFONT small = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT large = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ previous = SelectObject(dc, small);
    ASSERT_NE(previous, nullptr);

    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20); // a negative height is the character height
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);

    SIZE narrow{}, wide{}, empty{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "iiii", 4, &narrow));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "WWWW", 4, &wide));
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "", 0, &empty));
    EXPECT_LT(narrow.cx, wide.cx);
    EXPECT_EQ(narrow.cy, tm.tmHeight);
    EXPECT_EQ(empty.cx, 0);
    SIZE wideW{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, u"WWWW", 4, &wideW));
    EXPECT_EQ(wideW.cx, wide.cx);

    // SelectObject returns the font it replaces, so this line both swaps the fonts and proves that
    // small was still selected.
    EXPECT_EQ(SelectObject(dc, large), small);
    SIZE bigger{};
    GetTextExtentPoint32A(dc, "WWWW", 4, &bigger);
    // Twice the character height gives about twice the width; 4 allows one pixel of rounding for
    // each letter.
    EXPECT_NEAR(bigger.cx, 2 * wide.cx, 4);

    // A positive height is the cell height.
    HFONT cell = CreateFontA(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, cell);
    GetTextMetrics(dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 30, 1);

    EXPECT_EQ(SelectObject(dc, previous), cell);
    // No DC has large selected at this point: the face belongs to the font handle, sized to its
    // character height of 40.
    FT_Face face = platform::gdi::GetFontFace(large);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(std::string(face->family_name), "DejaVu Sans");
    EXPECT_EQ(face->size->metrics.y_ppem, 40);
    for (HFONT f : {small, large, cell})
        EXPECT_TRUE(DeleteObject(f));
    ReleaseDC(nullptr, dc);
}

TEST(Fonts, StockFontsExistAndStay) {
    HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), gui);
    LOGFONTA lf{};
    GetObject(gui, sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, "MS Shell Dlg");
    // Deleting a stock object reports success yet leaves it alive, so the handle still answers
    // OBJ_FONT.
    EXPECT_TRUE(DeleteObject(gui));
    EXPECT_EQ(GetObjectType(gui), OBJ_FONT);
}

} // namespace
