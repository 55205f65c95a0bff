// Text layout over platform/gdi's glyph cache: lines split at line feeds, wrapped at spaces to the
// layout width, trimmed with an ellipsis, aligned in the layout rectangle. DrawString paints the
// glyph coverage of the laid-out lines through the brush; MeasureString reports their box.
#include "platform/gdi/objects_internal.h"
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace Gdiplus {

namespace {

using platform::gdi::detail::FontLayout;
using platform::gdi::detail::Glyph;

// Each byte becomes one code unit. Stopping at LF_FACESIZE - 1 units leaves room for the
// terminator when callers copy the result into lfFaceName.
std::u16string Utf8To16(const char* s) {
    std::u16string out;
    for (size_t i = 0; s[i] && i < LF_FACESIZE - 1; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
    return out;
}

LOGFONTW LogFont(const std::u16string& face, REAL pixels, INT style) {
    LOGFONTW lf{};
    // A negative height asks GDI for that em height rather than a cell height. The floor of 1
    // matters because zero would mean the default size.
    lf.lfHeight = -std::max(1L, std::lround(pixels));
    lf.lfWeight = (style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & FontStyleItalic) ? 1 : 0;
    lf.lfUnderline = (style & FontStyleUnderline) ? 1 : 0;
    lf.lfStrikeOut = (style & FontStyleStrikeout) ? 1 : 0;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // The struct starts zeroed, so copying at most LF_FACESIZE - 1 units keeps the last one as
    // terminator.
    const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), n, lf.lfFaceName);
    return lf;
}

// Factors are for a fixed 96 dpi: 12 points become 12 * 96 / 72 = 16 pixels.
double PixelsPerUnit(Unit unit) {
    switch (unit) {
    case UnitPoint:
        return 96.0 / 72.0;
    case UnitInch:
        return 96.0;
    case UnitDocument:
        return 96.0 / 300.0;
    case UnitMillimeter:
        return 96.0 / 25.4;
    default:
        return 1.0; // world, display and pixel units are pixels here
    }
}

// Reports the family the font mapper settled on, which may differ from the requested face. A null
// or unresolved font gives an empty string, which the constructors here treat as failure.
std::u16string FamilyOf(HFONT font) {
    platform::gdi::ResolvedFont resolved;
    if (!font || !platform::gdi::GetResolvedFont(font, &resolved)) return {};
    return Utf8To16(resolved.family.c_str());
}

// The glyph pointers are borrowed from the layout call and are not freed here. x and baseline hold
// pixel positions already rounded by Lay.
struct LaidLine {
    std::vector<const Glyph*> glyphs;
    double x = 0, baseline = 0;
    LONG width = 0;
    int underlined = -1; // glyph index under a shown hot-key prefix
};

// Filled by Lay and then read by DrawString and MeasureString, so both work from the same line
// breaks and positions.
struct Laid {
    FontLayout metrics;
    std::vector<LaidLine> lines;
    RectF box;
    INT fitted = 0;
};

constexpr char32_t kEllipsis = U'\u2026';

bool Glyphs(HFONT font, const std::u32string& text, bool antialias, FontLayout* metrics,
            std::vector<const Glyph*>* out) {
    return platform::gdi::detail::LayoutGlyphs(font, text, antialias, metrics, out);
}

// Sums a prefix of the glyphs; a count past the end is cut to the glyphs there are.
LONG Advance(const std::vector<const Glyph*>& glyphs, size_t count) {
    LONG w = 0;
    for (size_t i = 0; i < count && i < glyphs.size(); ++i)
        w += glyphs[i]->advance;
    return w;
}

// One layout for drawing and measuring.
bool Lay(HFONT font, const WCHAR* string, INT length, const RectF& rect, INT flags, StringAlignment align,
         StringAlignment lineAlign, StringTrimming trimming, INT hotkey, bool antialias, Laid* out) {
    std::u32string text;
    // A negative length means the string is null-terminated; otherwise exactly that many code
    // units are read.
    const size_t n = length < 0 ? std::char_traits<char16_t>::length(string) : static_cast<size_t>(length);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = string[i];
        // Joins a surrogate pair into one code point, so later indexes count characters: D83D DE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone surrogate passes through as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && string[i + 1] >= 0xDC00 && string[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (string[++i] - 0xDC00);
        text += c;
    }
    // Hot-key prefixes: "&&" is one ampersand, "&x" marks x (underlined when shown).
    std::vector<int> marks; // per character: 1 when it is the hot key
    // Grows in step with marks, one entry each per character, so an index into one is valid in the
    // other.
    std::u32string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // With prefixes shown, "&File" becomes "File" with F marked; when hidden, the ampersand
        // goes but nothing is marked. An ampersand at the very end has nothing to mark and stays
        // as text.
        if (hotkey != HotkeyPrefixNone && text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            marks.push_back(text[i] != U'&' && hotkey == HotkeyPrefixShow);
        } else {
            marks.push_back(0);
        }
        plain += text[i];
    }
    std::vector<const Glyph*> probe;
    // Laying out an empty string fetches the font metrics alone, which are needed before any line
    // is measured.
    if (!Glyphs(font, U"", antialias, &out->metrics, &probe)) return false;
    const FontLayout& m = out->metrics;
    // Kept at 1 or more because the line limit below divides by it.
    const LONG lineHeight = std::max<LONG>(1, m.height);
    const bool wrap = !(flags & StringFormatFlagsNoWrap) && rect.Width > 0;
    // A width of zero or less means unbounded; the huge number lets the comparisons below work
    // without a special case.
    const double maxWidth = rect.Width > 0 ? rect.Width : 1e300;
    // Only whole lines count: height 50 with 16-pixel lines allows 3. One line is allowed even in
    // a shorter rectangle, and no height means no limit.
    const size_t maxLines = rect.Height > 0
                                ? std::max<size_t>(1, static_cast<size_t>(rect.Height / lineHeight))
                                : static_cast<size_t>(-1);
    const bool ellipsis = trimming == StringTrimmingEllipsisCharacter ||
                          trimming == StringTrimmingEllipsisWord || trimming == StringTrimmingEllipsisPath;

    struct Piece {
        std::u32string text;
        int mark = -1;
    };
    // First pass: the text is cut into lines here, and only afterwards are glyphs kept and
    // positions given, because the line limit and the ellipsis depend on the full list.
    std::vector<Piece> pieces;
    bool more = false; // lines were left out below the rectangle
    size_t start = 0;
    // The comparison includes the end, so an empty string yields one empty line and "a\n" yields
    // "a" plus an empty line.
    while (start <= plain.size()) {
        size_t end = plain.find(U'\n', start);
        if (end == std::u32string::npos) end = plain.size();
        std::u32string line = plain.substr(start, end - start);
        // The hot key's index is relative to the current line; if several characters are marked,
        // the last one wins.
        int mark = -1;
        for (size_t i = start; i < end; ++i)
            if (marks[i]) mark = static_cast<int>(i - start);
        // Drops the carriage return of a CR LF pair so that it takes no part in the width.
        if (!line.empty() && line.back() == U'\r') line.pop_back();
        if (wrap) {
            // Greedy breaks at spaces; a word wider than the line is broken between characters.
            while (true) {
                std::vector<const Glyph*> g;
                FontLayout lm;
                // The remainder is laid out again on each round, since the characters already
                // emitted have been erased from its front.
                if (!Glyphs(font, line, antialias, &lm, &g)) return false;
                size_t fit = 0;
                LONG w = 0;
                while (fit < g.size() && w + g[fit]->advance <= maxWidth)
                    w += g[fit++]->advance;
                if (fit >= line.size()) break;
                // The search includes the first character that did not fit, so a space right at
                // the edge can be the break. For "ab cd" with room for two characters, fit is 2,
                // the piece is "ab" and the rest is "cd".
                size_t cut = line.rfind(U' ', fit);
                size_t next;
                // With no usable space the word is split where it stops fitting. A space at index
                // 0 doesn't count, as it would give an empty piece, and taking at least one
                // character makes the loop advance even when none fits.
                if (cut == std::u32string::npos || cut == 0) {
                    cut = std::max<size_t>(1, fit);
                    next = cut;
                } else {
                    // The space at the break is swallowed and belongs to neither line.
                    next = cut + 1;
                }
                pieces.push_back(
                    {line.substr(0, cut), mark >= 0 && static_cast<size_t>(mark) < cut ? mark : -1});
                // Rebases the mark onto the remainder: index 5 with next at 3 becomes 2. A mark
                // inside the emitted part, or on the swallowed space, is cleared.
                mark = mark >= static_cast<int>(next) ? mark - static_cast<int>(next) : -1;
                line.erase(0, next);
            }
        }
        // Adds the last part of a wrapped line, or the entire line when wrapping is off.
        pieces.push_back({line, mark});
        start = end + 1;
    }
    if (pieces.size() > maxLines) {
        pieces.resize(maxLines);
        more = true;
    }
    out->lines.clear();
    for (size_t li = 0; li < pieces.size(); ++li) {
        LaidLine line;
        std::u32string s = pieces[li].text;
        FontLayout lm;
        // Each piece is laid out afresh because the wrapping pass threw its glyphs away.
        if (!Glyphs(font, s, antialias, &lm, &line.glyphs)) return false;
        line.width = Advance(line.glyphs, line.glyphs.size());
        const bool last = li + 1 == pieces.size();
        // A line gets an ellipsis when it is itself too wide, as happens without wrapping, or when
        // it is the last one kept and text below it was dropped.
        if (ellipsis && rect.Width > 0 && (line.width > maxWidth || (last && more))) {
            std::vector<const Glyph*> dots;
            if (!Glyphs(font, std::u32string(1, kEllipsis), antialias, &lm, &dots)) return false;
            const LONG dotWidth = dots.empty() ? 0 : dots[0]->advance;
            // The glyphs still belong to the uncut text, so shortening s only shortens the prefix
            // being summed and needs no new layout per step.
            while (!s.empty() && Advance(line.glyphs, s.size()) + dotWidth > maxWidth)
                s.pop_back();
            // Removes spaces left at the cut so that the ellipsis sits directly after a word.
            while (!s.empty() && s.back() == U' ')
                s.pop_back();
            s += kEllipsis;
            if (!Glyphs(font, s, antialias, &lm, &line.glyphs)) return false;
            line.width = Advance(line.glyphs, line.glyphs.size());
            // The ellipsis is at index size - 1, so a mark there or beyond refers to a character
            // that was cut away. With "Sa…" left of "Save", a mark on v (2) is cleared and one on
            // a (1) stays.
            if (pieces[li].mark >= static_cast<int>(s.size()) - 1) pieces[li].mark = -1;
        }
        line.underlined = pieces[li].mark;
        out->fitted += static_cast<INT>(s.size());
        out->lines.push_back(std::move(line));
    }
    const double total = double(lineHeight) * out->lines.size();
    // Places an extent along one axis. Without room the origin is itself the anchor: size 40
    // centred on origin 100 starts at 80. With room 200 it starts at 100 + 80 = 180, or at 260
    // when aligned far.
    auto place = [](StringAlignment a, double origin, double room, double size) {
        if (room <= 0)
            return a == StringAlignmentNear     ? origin
                   : a == StringAlignmentCenter ? origin - size / 2
                                                : origin - size;
        return a == StringAlignmentNear     ? origin
               : a == StringAlignmentCenter ? origin + (room - size) / 2
                                            : origin + room - size;
    };
    const double top = place(lineAlign, rect.Y, rect.Height, total);
    for (size_t li = 0; li < out->lines.size(); ++li) {
        LaidLine& line = out->lines[li];
        line.x = std::round(place(align, rect.X, rect.Width, line.width));
        // The top is rounded once and whole line heights are added to it, so the spacing between
        // lines stays even.
        line.baseline = std::round(top) + double(lineHeight) * li + m.ascent;
    }
    // Across, the box is the lines' black box, so that what is measured is what is inked; a line
    // without ink (spaces only) counts with its advances.
    double left = INFINITY, right = -INFINITY;
    for (const LaidLine& line : out->lines) {
        // The inverted infinities stand for no ink yet; the test after the loop relies on left
        // still being greater than right.
        double x = line.x, inkLeft = INFINITY, inkRight = -INFINITY;
        for (const Glyph* g : line.glyphs) {
            // Glyphs without pixels, such as spaces, move the pen but don't widen the ink box.
            if (g->width && g->rows) {
                inkLeft = std::min(inkLeft, x + g->left);
                inkRight = std::max(inkRight, x + g->left + g->width);
            }
            x += g->advance;
        }
        if (inkLeft > inkRight) {
            inkLeft = line.x;
            inkRight = line.x + line.width;
        }
        left = std::min(left, inkLeft);
        right = std::max(right, inkRight);
    }
    if (out->lines.empty()) left = right = place(align, rect.X, rect.Width, 0);
    // Vertically the box covers full line heights, not ink, so its height depends only on the
    // number of lines.
    out->box = RectF(static_cast<REAL>(left), static_cast<REAL>(std::round(top)),
                     static_cast<REAL>(right - left), static_cast<REAL>(total));
    return true;
}

// Only the two single-bit hints turn smoothing off; every other hint, ClearType included, uses
// antialiased glyphs.
bool Antialiased(const GpGraphics& g) {
    return g.textRendering != TextRenderingHintSingleBitPerPixel &&
           g.textRendering != TextRenderingHintSingleBitPerPixelGridFit;
}

} // namespace

// --- FontFamily ---

FontFamily::FontFamily(const WCHAR* name, const void*) {
    if (!name) {
        lastResult = InvalidParameter;
        return;
    }
    requested = name;
    // The size is of no consequence here, as the probe font exists only to learn which family the
    // name resolves to and is deleted right after.
    const LOGFONTW lf = LogFont(requested, 12, FontStyleRegular);
    HFONT probe = CreateFontIndirectW(&lf);
    family = FamilyOf(probe);
    if (probe) DeleteObject(probe);
    if (family.empty()) lastResult = FontFamilyNotFound;
}

// The three generic families are function-local statics shared by all callers, built on first use;
// callers must not delete them.
const FontFamily* FontFamily::GenericSansSerif() {
    static const FontFamily family(u"DejaVu Sans");
    return &family;
}
const FontFamily* FontFamily::GenericSerif() {
    static const FontFamily family(u"DejaVu Serif");
    return &family;
}
const FontFamily* FontFamily::GenericMonospace() {
    static const FontFamily family(u"DejaVu Sans Mono");
    return &family;
}

// The caller's buffer needs room for LF_FACESIZE units, terminator included. For an unresolved
// family it receives an empty string along with the error.
Status FontFamily::GetFamilyName(WCHAR* name, WCHAR) const {
    if (!name) return lastResult = InvalidParameter;
    const size_t n = std::min<size_t>(family.size(), LF_FACESIZE - 1);
    std::copy_n(family.begin(), n, name);
    name[n] = 0;
    return family.empty() ? (lastResult = FontFamilyNotFound) : Ok;
}

// Reading the status also resets it to Ok, so a second call reports only what failed since.
Status FontFamily::GetLastStatus() const {
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

// --- Font ---

Font::Font(const FontFamily* family, REAL emSize, INT fontStyle, Unit fontUnit) {
    if (!family || family->family.empty()) {
        lastResult = InvalidParameter;
        return;
    }
    // Passes on the name as requested, not the resolved one, so the log font records what the
    // caller asked for.
    Create(family->requested, emSize, fontStyle, fontUnit);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT fontStyle, Unit fontUnit) {
    if (!familyName) {
        lastResult = InvalidParameter;
        return;
    }
    Create(familyName, emSize, fontStyle, fontUnit);
}

void Font::Create(const std::u16string& face, REAL emSize, INT fontStyle, Unit fontUnit) {
    // Written as a negated comparison so that NaN is rejected too; infinity is caught by the
    // second test.
    if (!(emSize > 0) || !std::isfinite(emSize) || fontUnit == UnitDisplay || emSize > 10000) {
        lastResult = InvalidParameter;
        return;
    }
    size = emSize;
    unit = fontUnit;
    style = fontStyle;
    // size keeps the caller's unit while the log font is in pixels: 10 points stay 10 in size but
    // give a height of -13.
    log = LogFont(face, static_cast<REAL>(emSize * PixelsPerUnit(fontUnit)), fontStyle);
    font = CreateFontIndirectW(&log);
    if (!font) lastResult = OutOfMemory;
}

// Shared end of the three device context constructors. The log font is kept, and size and style
// are derived back from it, in pixels.
void Font::FromLogFont(HDC, LOGFONTW lf) {
    log = lf;
    // Zero would leave the height to the mapper and make size zero, so a concrete 13-pixel em
    // height is set before size is computed.
    if (log.lfHeight == 0) log.lfHeight = -13;
    size = static_cast<REAL>(std::abs(log.lfHeight));
    unit = UnitPixel;
    // Bold starts at weight 700; a 600 weight is not flagged in style but survives in log, from
    // which the font is created.
    style = (log.lfWeight >= FW_BOLD ? FontStyleBold : 0) | (log.lfItalic ? FontStyleItalic : 0) |
            (log.lfUnderline ? FontStyleUnderline : 0) | (log.lfStrikeOut ? FontStyleStrikeout : 0);
    font = CreateFontIndirectW(&log);
    if (!font) lastResult = OutOfMemory;
}

Font::Font(HDC hdc, const LOGFONTA* logfont) {
    if (!logfont) {
        lastResult = InvalidParameter;
        return;
    }
    LOGFONTW lf{};
    // The ANSI and wide structs have the same layout up to the face name, so the leading fields
    // can be copied as bytes. The name differs in character size and is converted separately.
    std::memcpy(&lf, logfont, offsetof(LOGFONTA, lfFaceName));
    // One byte longer than the source field, so the name is terminated even if it fills all
    // LF_FACESIZE bytes.
    char face[LF_FACESIZE + 1]{};
    std::memcpy(face, logfont->lfFaceName, LF_FACESIZE);
    const std::u16string wide = Utf8To16(face);
    std::copy_n(wide.begin(), wide.size(), lf.lfFaceName);
    FromLogFont(hdc, lf);
}

Font::Font(HDC hdc, const LOGFONTW* logfont) {
    if (!logfont) {
        lastResult = InvalidParameter;
        return;
    }
    LOGFONTW lf = *logfont;
    // The caller's name may fill the array without a terminator, so one is forced before it is
    // read as a string.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    FromLogFont(hdc, lf);
}

Font::Font(HDC hdc) {
    HGDIOBJ current = hdc ? GetCurrentObject(hdc, OBJ_FONT) : nullptr;
    LOGFONTW lf{};
    // GetObjectW returns the number of bytes written; anything but the full struct counts as
    // failure. The selected font is only described here, and a separate one is created, so the
    // destructor never deletes the caller's object.
    if (!current || GetObjectW(current, sizeof lf, &lf) != sizeof lf) {
        lastResult = InvalidParameter;
        return;
    }
    FromLogFont(hdc, lf);
}

Font::~Font() {
    if (font) DeleteObject(font);
}

// Line height is stored for 96 dpi and scaled: 16 pixels give 32 at 192 dpi. Without a usable font
// the result is 0.
REAL Font::GetHeight(REAL dpi) const {
    FontLayout m;
    std::vector<const Glyph*> none;
    if (!font || !Glyphs(font, U"", true, &m, &none)) return 0;
    return static_cast<REAL>(m.height * dpi / 96.0);
}

// Fills both names the way the FontFamily constructor does, the requested one from the log font
// and the resolved one from the live font.
Status Font::GetFamily(FontFamily* family) const {
    if (!family || !font) return lastResult = InvalidParameter;
    family->requested = log.lfFaceName;
    family->family = FamilyOf(font);
    return Ok;
}

Status Font::GetLogFontW(const void*, LOGFONTW* logfont) const {
    if (!logfont || !font) return lastResult = InvalidParameter;
    *logfont = log;
    return Ok;
}

Status Font::GetLastStatus() const {
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

// --- StringFormat ---

StringFormat::StringFormat(INT formatFlags, WCHAR) : flags(formatFlags) {}

StringFormat::StringFormat(const StringFormat* format) {
    // The assignment also copies the source's lastResult, so the status has to be set after it.
    if (format) *this = *format;
    lastResult = format ? Ok : InvalidParameter;
}

const StringFormat* StringFormat::GenericDefault() {
    static const StringFormat format;
    return &format;
}

const StringFormat* StringFormat::GenericTypographic() {
    // A lambda sets the trimming before the object becomes const, since the constructor takes only
    // flags.
    static const StringFormat format = [] {
        StringFormat f(StringFormatFlagsNoClip | StringFormatFlagsLineLimit);
        f.trimming = StringTrimmingNone;
        return f;
    }();
    return &format;
}

// Flags are stored unchecked, unlike the setters below, which reject values out of range and keep
// the old setting.
Status StringFormat::SetFormatFlags(INT formatFlags) {
    flags = formatFlags;
    return Ok;
}
Status StringFormat::SetAlignment(StringAlignment align) {
    if (align < StringAlignmentNear || align > StringAlignmentFar) return lastResult = InvalidParameter;
    alignment = align;
    return Ok;
}
Status StringFormat::SetLineAlignment(StringAlignment align) {
    if (align < StringAlignmentNear || align > StringAlignmentFar) return lastResult = InvalidParameter;
    lineAlignment = align;
    return Ok;
}
Status StringFormat::SetTrimming(StringTrimming trim) {
    if (trim < StringTrimmingNone || trim > StringTrimmingEllipsisPath) return lastResult = InvalidParameter;
    trimming = trim;
    return Ok;
}
Status StringFormat::SetHotkeyPrefix(INT prefix) {
    if (prefix < HotkeyPrefixNone || prefix > HotkeyPrefixHide) return lastResult = InvalidParameter;
    hotkeyPrefix = prefix;
    return Ok;
}
Status StringFormat::GetLastStatus() const {
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

// --- Graphics ---

Status Graphics::TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, PointF* points,
                                 INT count) const {
    using platform::gdiplus::detail::Affine;
    const auto valid = [](CoordinateSpace c) {
        return c >= CoordinateSpaceWorld && c <= CoordinateSpaceDevice;
    };
    if (!nativeGraphics || !points || count <= 0 || !valid(destSpace) || !valid(srcSpace))
        return SetStatus(InvalidParameter);
    // Page and device count as the same space here, so only a move into or out of world changes
    // anything; page to device returns Ok with the points untouched.
    const bool fromWorld = srcSpace == CoordinateSpaceWorld, toWorld = destSpace == CoordinateSpaceWorld;
    if (fromWorld == toWorld) return Ok;
    Affine m = nativeGraphics->world;
    // The stored matrix maps world to device, so going to world needs its inverse. A matrix that
    // can't be inverted fails before any point is changed.
    if (toWorld && !platform::gdiplus::detail::Invert(nativeGraphics->world, &m))
        return SetStatus(GenericError);
    for (INT i = 0; i < count; ++i)
        points[i] = platform::gdiplus::detail::Apply(m, points[i].X, points[i].Y);
    return Ok;
}

Status Graphics::TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, Point* points,
                                 INT count) const {
    if (!points || count <= 0) return SetStatus(InvalidParameter);
    // Works on a float copy, so the caller's points stay as they were if the transform fails.
    std::vector<PointF> f(static_cast<size_t>(count));
    for (INT i = 0; i < count; ++i)
        f[static_cast<size_t>(i)] = PointF(static_cast<REAL>(points[i].X), static_cast<REAL>(points[i].Y));
    if (const Status s = TransformPoints(destSpace, srcSpace, f.data(), count); s != Ok) return s;
    for (INT i = 0; i < count; ++i) {
        // Rounds to nearest with halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        points[i].X = static_cast<INT>(std::lround(f[static_cast<size_t>(i)].X));
        points[i].Y = static_cast<INT>(std::lround(f[static_cast<size_t>(i)].Y));
    }
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    if (!nativeGraphics) return SetStatus(InvalidParameter);
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return SetStatus(InvalidParameter);
    nativeGraphics->textRendering = hint;
    return Ok;
}

TextRenderingHint Graphics::GetTextRenderingHint() const {
    return nativeGraphics ? static_cast<TextRenderingHint>(nativeGraphics->textRendering)
                          : TextRenderingHintSystemDefault;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                            const StringFormat* format, const Brush* brush) {
    if (!nativeGraphics || !string || !font || !font->font || !brush || !brush->nativeBrush)
        return SetStatus(InvalidParameter);
    // Drawing needs an image as its target; MeasureString has no such requirement.
    if (!nativeGraphics->image) return SetStatus(WrongState);
    const StringFormat& f = format ? *format : *StringFormat::GenericDefault();
    Laid laid;
    const bool aa = Antialiased(*nativeGraphics);
    if (!Lay(font->font, string, length, layoutRect, f.flags, f.alignment, f.lineAlignment, f.trimming,
             f.hotkeyPrefix, aa, &laid))
        return SetStatus(GenericError);
    if (laid.lines.empty()) return Ok;
    // The ink of every line in one mask, clipped to the layout rectangle unless NoClip.
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    const FontLayout& m = laid.metrics;
    for (const LaidLine& line : laid.lines) {
        double x = line.x;
        for (const Glyph* g : line.glyphs) {
            if (g->width && g->rows) {
                x0 = std::min(x0, static_cast<int>(x) + g->left);
                x1 = std::max(x1, static_cast<int>(x) + g->left + g->width);
                // A glyph's top counts upwards from the baseline to its first row, hence the
                // subtraction.
                y0 = std::min(y0, static_cast<int>(line.baseline) - g->top);
                y1 = std::max(y1, static_cast<int>(line.baseline) - g->top + g->rows);
            }
            x += g->advance;
        }
        // Underlines and strike-outs also run below or through spaces, which have no ink, so the
        // bounds are widened to the full advance width and line height.
        if (line.underlined >= 0 || m.underline || m.strikeOut) {
            x0 = std::min(x0, static_cast<int>(line.x));
            x1 = std::max(x1, static_cast<int>(line.x) + line.width);
            y0 = std::min(y0, static_cast<int>(line.baseline) - m.ascent);
            y1 = std::max(y1, static_cast<int>(line.baseline) + m.descent + m.underlineThickness);
        }
    }
    // Each axis is clipped only if the rectangle has an extent there, so text drawn at a bare
    // origin isn't clipped away. Rounding outwards keeps partly covered pixels: X 10.5 with width
    // 20 keeps columns 10 to 30.
    if (!(f.flags & StringFormatFlagsNoClip)) {
        if (layoutRect.Width > 0) {
            x0 = std::max(x0, static_cast<int>(std::floor(layoutRect.X)));
            x1 = std::min(x1, static_cast<int>(std::ceil(layoutRect.X + layoutRect.Width)));
        }
        if (layoutRect.Height > 0) {
            y0 = std::max(y0, static_cast<int>(std::floor(layoutRect.Y)));
            y1 = std::min(y1, static_cast<int>(std::ceil(layoutRect.Y + layoutRect.Height)));
        }
    }
    if (x0 >= x1 || y0 >= y1) return Ok;
    const int w = x1 - x0, h = y1 - y0;
    // Rows are padded to a multiple of four bytes: width 13 gives stride 16.
    const int stride = (w + 3) & ~3;
    std::vector<uint8_t> mask(static_cast<size_t>(stride) * h);
    // Cuts the bar to the mask bounds first, so callers may pass bars that reach past the clipped
    // area.
    auto fill = [&](int left, int top, int right, int bottom) {
        for (int y = std::max(top, y0); y < std::min(bottom, y1); ++y)
            for (int x = std::max(left, x0); x < std::min(right, x1); ++x)
                mask[static_cast<size_t>(y - y0) * stride + (x - x0)] = 255;
    };
    // Second pass: the same pen walk as above, now writing coverage. Pixels outside the bounds are
    // skipped, since clipping may have made the mask smaller than the ink.
    for (const LaidLine& line : laid.lines) {
        int x = static_cast<int>(line.x);
        const int base = static_cast<int>(line.baseline);
        for (size_t i = 0; i < line.glyphs.size(); ++i) {
            const Glyph& g = *line.glyphs[i];
            for (int r = 0; r < g.rows; ++r) {
                const int y = base - g.top + r;
                if (y < y0 || y >= y1) continue;
                for (int c = 0; c < g.width; ++c) {
                    const int px = x + g.left + c;
                    if (px < x0 || px >= x1) continue;
                    uint8_t& dst = mask[static_cast<size_t>(y - y0) * stride + (px - x0)];
                    // Takes the larger coverage where glyphs overlap, so the empty corner of one
                    // box can't erase its neighbour's ink and the sum can't overflow a byte.
                    dst = std::max(dst, g.coverage[static_cast<size_t>(r) * g.width + c]);
                }
            }
            // The hot key's bar spans only that glyph's advance; the bars after the loop come from
            // the font style and span the entire line.
            if (static_cast<int>(i) == line.underlined)
                fill(x, base + m.underlinePosition, x + g.advance,
                     base + m.underlinePosition + m.underlineThickness);
            x += g.advance;
        }
        const int lx = static_cast<int>(line.x);
        if (m.underline)
            fill(lx, base + m.underlinePosition, lx + line.width,
                 base + m.underlinePosition + m.underlineThickness);
        // The strike-out position counts upwards from the baseline, the underline position
        // downwards; both bars share one thickness.
        if (m.strikeOut)
            fill(lx, base - m.strikeoutPosition, lx + line.width,
                 base - m.strikeoutPosition + m.underlineThickness);
    }
    // The brush is applied once to the finished mask, so a translucent brush doesn't darken where
    // glyphs and bars overlap.
    return SetStatus(platform::gdiplus::detail::FillCoverage(*nativeGraphics, *brush->nativeBrush,
                                                             mask.data(), w, h, stride, x0, y0));
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    // A rectangle without extent switches off wrapping, trimming and clipping, and makes the
    // origin the anchor for alignment.
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                               const StringFormat* format, RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const {
    if (!nativeGraphics || !string || !font || !font->font || !boundingBox)
        return SetStatus(InvalidParameter);
    const StringFormat& f = format ? *format : *StringFormat::GenericDefault();
    Laid laid;
    // Uses the same layout call and smoothing choice as DrawString; glyph advances may depend on
    // both, and a measured box has to match what is drawn.
    if (!Lay(font->font, string, length, layoutRect, f.flags, f.alignment, f.lineAlignment, f.trimming,
             f.hotkeyPrefix, Antialiased(*nativeGraphics), &laid))
        return SetStatus(GenericError);
    *boundingBox = laid.box;
    // Both counts are optional and are written only after the layout has succeeded.
    if (codepointsFitted) *codepointsFitted = laid.fitted;
    if (linesFilled) *linesFilled = static_cast<INT>(laid.lines.size());
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* boundingBox) const {
    // As when drawing at an origin, the empty rectangle leaves the text unwrapped, so the box
    // shows its natural size.
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               RectF* boundingBox) const {
    // The null format makes the layout fall back to GenericDefault.
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, boundingBox);
}

} // namespace Gdiplus
