// Text output: TextOut, ExtTextOut and DrawText over the fonts' cached glyphs.
#include "platform/gdi/canvas.h"
#include "platform/gdi/metafile_internal.h"

#include "platform/com/utf16.h"

#include <algorithm>
#include <string>
#include <string_view>

using namespace platform::gdi;
using platform::gdi::detail::Canvas;
using platform::gdi::detail::DcObject;
using platform::gdi::detail::FontLayout;
using platform::gdi::detail::Glyph;

namespace {

// Turns caller text into code points, lays them out as glyphs and blends them onto a DC's bitmap,
// or records the call when the DC is a metafile. The A and W entry points decode and hand over:
// TextOutAt places one run by the DC's text alignment, while DrawTextU splits, wraps and shortens
// text into lines and places them in a rectangle. Both measure through Lay and paint the
// background before Ink, since the reverse order would cover the glyphs. Bitmap drawing runs under
// the table mutex. A negative count reaching the decoders means the string ends at its terminator.
std::u32string FromUtf8(LPCSTR text, int count) {
    if (!text) return {};
    const std::string_view view(text, count < 0 ? std::char_traits<char>::length(text)
                                                : static_cast<size_t>(count));
    std::u32string out;
    for (size_t i = 0; i < view.size();)
        out += platform::com::NextUtf8CodePoint(view, i);
    return out;
}

// Null text gives an empty string, and a negative count measures up to the terminator.
std::u32string FromUtf16(LPCWSTR text, int count) {
    if (!text) return {};
    const size_t n = count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(count);
    std::u32string out;
    for (size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        // Joins a high and a low surrogate into one code point and steps over the second unit:
        // D83D DE00 gives 10000 + F400 + 200 = 1F600 (hex). The i + 1 < n test keeps a high
        // surrogate at the end from reading past the count. An unpaired surrogate is passed on
        // unchanged.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out += c;
    }
    return out;
}

// A measured run: font metrics, glyphs in text order and the total advance in pixels. The glyph
// pointers are borrowed, so DrawTextU lays its lines out again under its second lock instead of
// keeping them from the measuring pass.
struct Laid {
    FontLayout layout;
    std::vector<const Glyph*> glyphs;
    LONG width = 0;
};

// Fills out with the glyphs and their summed width. When dx is given it replaces the glyphs' own
// advances and must hold an entry for each glyph. Ink has to be given the same dx, or underline
// and background would not match the glyphs.
bool Lay(const DcObject& dc, const std::u32string& text, const INT* dx, Laid* out) {
    const auto* font = detail::FindAs<detail::FontObject>(dc.font, OBJ_FONT);
    // A handle that does not resolve to a font still gets antialiased glyphs; smoothing is turned
    // off by NONANTIALIASED_QUALITY alone.
    const bool antialias = !font || font->logW.lfQuality != NONANTIALIASED_QUALITY;
    if (!detail::LayoutGlyphs(dc.font, text, antialias, &out->layout, &out->glyphs)) return false;
    out->width = 0;
    for (size_t i = 0; i < out->glyphs.size(); ++i)
        out->width += dx ? dx[i] : out->glyphs[i]->advance;
    return true;
}

// Measures with the font's own advances. A failed layout counts as 0, which the wrapping and
// ellipsis code takes as fitting.
LONG Width(const DcObject& dc, const std::u32string& text) {
    Laid laid;
    return Lay(dc, text, nullptr, &laid) ? laid.width : 0;
}

// Glyphs from the pen position on the baseline (bitmap coordinates), with underline and strike-out.
void Ink(const Canvas& canvas, const Laid& laid, LONG penX, LONG baseline, const INT* dx, uint32_t rgb) {
    LONG x = penX;
    for (size_t i = 0; i < laid.glyphs.size(); ++i) {
        const Glyph& g = *laid.glyphs[i];
        // A glyph without pixels, such as a space, blends nothing but still moves the pen below.
        if (g.width && g.rows) {
            // top is measured upwards from the baseline and left from the pen. With pen 10,
            // baseline 20, left 1, top 8, width 5 and 8 rows, the box is 11..16 by 12..20.
            const RECT box{x + g.left, baseline - g.top, x + g.left + g.width, baseline - g.top + g.rows};
            detail::BlendCoverage(canvas, box, g.coverage.data(), static_cast<size_t>(g.width), rgb);
        }
        x += dx ? dx[i] : g.advance;
    }
    const FontLayout& f = laid.layout;
    // The underline lies below the baseline and the strike-out above it, hence the opposite signs.
    // Both span the whole run from the starting pen position and share underlineThickness.
    if (f.underline)
        detail::FillBox(canvas,
                        {penX, baseline + f.underlinePosition, penX + laid.width,
                         baseline + f.underlinePosition + f.underlineThickness},
                        rgb, R2_COPYPEN);
    if (f.strikeOut)
        detail::FillBox(canvas,
                        {penX, baseline - f.strikeoutPosition, penX + laid.width,
                         baseline - f.strikeoutPosition + f.underlineThickness},
                        rgb, R2_COPYPEN);
}

// Works on a copy, so the caller can go on drawing through the wider canvas. The box is recomputed
// because it has to remain the bounds of the clip list. Intersecting can narrow the DC's own clip
// but not widen it.
Canvas ClippedTo(const Canvas& canvas, const RECT& box) {
    Canvas c = canvas;
    c.clip = detail::CombineRects(canvas.clip, detail::RectList(box), RGN_AND);
    c.box = detail::BoundsOf(c.clip);
    return c;
}

// The left of a line of the width about an anchor, by the text alignment.
LONG AlignedLeft(UINT align, LONG x, LONG width) {
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so both bits are compared together; testing
    // TA_RIGHT alone would also catch centred text. Centring a width of 15 about 100 gives 100 - 7
    // = 93.
    switch (align & 6) {
    case TA_CENTER:
        return x - width / 2;
    case TA_RIGHT:
        return x - width;
    default:
        return x;
    }
}

// The metafile counterpart of the drawing in TextOutAt: stores the arguments, reports the area the
// text covers and moves the current position. The placement rules must stay in step with
// TextOutAt.
BOOL RecordText(detail::MetaCall& call, int x, int y, UINT options, const RECT* rect,
                const std::u32string& text, const INT* dx) {
    DcObject& dc = call.Dc();
    Laid laid;
    if (!Lay(dc, text, dx, &laid)) {
        // Without a layout there are neither bounds nor a glyph count for dx, so the call is
        // withdrawn before anything is stored in it.
        call.Cancel();
        return FALSE;
    }
    call.Point(x, y);
    // The second value tells whether a rectangle follows. Points go in as the position, then the
    // rectangle's two corners; the advances, if any, are appended after these two values.
    call->values = {static_cast<INT>(options), rect ? 1 : 0};
    if (rect) {
        call.Point(rect->left, rect->top);
        call.Point(rect->right, rect->bottom);
    }
    if (dx) call->values.insert(call->values.end(), dx, dx + laid.glyphs.size());
    call->text = text;
    const bool updateCp = (dc.textAlign & TA_UPDATECP) != 0;
    // The stored point remains x, y as passed; under TA_UPDATECP the current position is used here
    // for the bounds.
    const POINT a = updateCp ? call.Device(dc.position.x, dc.position.y) : call.Device(x, y);
    const LONG left = AlignedLeft(dc.textAlign, a.x, laid.width);
    LONG top = a.y;
    // TA_BASELINE contains the TA_BOTTOM bit, so it has to be compared in full and tested first.
    if ((dc.textAlign & TA_BASELINE) == TA_BASELINE)
        top = a.y - laid.layout.ascent;
    else if (dc.textAlign & TA_BOTTOM)
        top = a.y - laid.layout.height;
    call.Touch({left, top, left + laid.width, top + laid.layout.height});
    // Lets the next call continue where this run ended. Centred and right-aligned text leaves the
    // position alone.
    if (updateCp && (dc.textAlign & 6) == TA_LEFT) dc.position.x += laid.width;
    return TRUE;
}

} // namespace

BOOL detail::TextOutAt(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u32string& text,
                       const INT* dx) {
    // A metafile DC takes this branch and returns, so nothing below applies to it.
    if (detail::MetaCall call{hdc, detail::MetaOp::Text})
        return RecordText(call, x, y, options, rect, text, dx);
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    Canvas canvas;
    // The lookup result is passed on without a null check of its own; dc is dereferenced only
    // after MakeCanvas has succeeded.
    if (!detail::MakeCanvas(dc, &canvas)) return FALSE;
    Laid laid;
    if (!Lay(*dc, text, dx, &laid)) return FALSE;
    const bool updateCp = (dc->textAlign & TA_UPDATECP) != 0;
    // Under TA_UPDATECP the caller's x and y are ignored in favour of the current position.
    if (updateCp) x = dc->position.x, y = dc->position.y;
    POINT p = canvas.ToBitmap(x, y);
    const LONG left = AlignedLeft(dc->textAlign, p.x, laid.width);
    // Finds the baseline for the vertical alignment, with top as the default. For y 50, ascent 12
    // and descent 4 the baseline is 62 for top, 50 for baseline and 46 for bottom alignment.
    LONG baseline = p.y + laid.layout.ascent;
    if ((dc->textAlign & TA_BASELINE) == TA_BASELINE)
        baseline = p.y;
    else if (dc->textAlign & TA_BOTTOM)
        baseline = p.y - laid.layout.descent;
    const LONG top = baseline - laid.layout.ascent;

    RECT box{};
    if (rect) {
        const POINT a = canvas.ToBitmap(rect->left, rect->top),
                    b = canvas.ToBitmap(rect->right, rect->bottom);
        box = {a.x, a.y, b.x, b.y};
    }
    // This fill goes through the unclipped canvas, since the box is itself the clip rectangle.
    if ((options & ETO_OPAQUE) && rect) detail::FillBox(canvas, box, detail::RgbOf(dc->bkColor), R2_COPYPEN);
    const Canvas target = (options & ETO_CLIPPED) && rect ? ClippedTo(canvas, box) : canvas;
    // The background mode paints just the text's cell, and stands back when ETO_OPAQUE is set so
    // that the two fills do not compete.
    if (dc->bkMode == OPAQUE && !(options & ETO_OPAQUE))
        detail::FillBox(target, {left, top, left + laid.width, top + laid.layout.height},
                        detail::RgbOf(dc->bkColor), R2_COPYPEN);
    Ink(target, laid, left, baseline, dx, detail::RgbOf(dc->textColor));
    if (updateCp && (dc->textAlign & 6) == TA_LEFT) dc->position.x += laid.width;
    return TRUE;
}

namespace {

// --- DrawText

struct Line {
    std::u32string text;
    // Counts positions in text after the "&" signs are gone; -1 means no underline.
    int prefix = -1; // index of the character to underline
};

// Pads with spaces to the next multiple of 8 characters, not pixels. The loop runs at least once,
// so a tab at a stop still moves on: "ab" plus a tab becomes 8 characters, and 8 characters plus a
// tab become 16.
std::u32string ExpandTabs(const std::u32string& s) {
    std::u32string out;
    for (char32_t c : s) {
        if (c != U'\t') {
            out += c;
            continue;
        }
        do
            out += U' ';
        while (out.size() % 8);
    }
    return out;
}

// Takes out the "&" prefixes: "&&" is one "&", "&x" underlines x.
Line Prefixed(const std::u32string& s, bool process) {
    Line line;
    // Without prefix processing "&" is ordinary text and nothing is underlined.
    if (!process) {
        line.text = s;
        return line;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'&' && i + 1 < s.size()) {
            // The index is taken before the character is appended, so it points at that character.
            // "&File" gives "File" with 0, and "A&B&C" gives "ABC" with 2, as the last prefix
            // wins.
            if (s[i + 1] != U'&') line.prefix = static_cast<int>(line.text.size());
            line.text += s[++i];
            continue;
        }
        // A single "&" at the end of the text has nothing to mark and is dropped.
        if (s[i] != U'&') line.text += s[i];
    }
    return line;
}

// Starts with one empty line, so the result is not empty even for empty text, and a trailing break
// adds an empty last line. In single mode break characters are removed without a space: "a",
// newline, "b" becomes "ab".
std::vector<std::u32string> SplitLines(const std::u32string& text, bool single) {
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            if (single) continue;
            // A CR LF pair is one break; without this step it would produce an extra empty line.
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            lines.emplace_back();
            continue;
        }
        lines.back() += c;
    }
    return lines;
}

// Greedy wrapping at spaces: a word joins the current line while the result still fits. At 10
// pixels a character and a width of 70, "one two three" gives "one two" and "three". An empty line
// comes back as one empty part.
std::vector<std::u32string> WordWrap(const DcObject& dc, const std::u32string& line, LONG width) {
    std::vector<std::u32string> out;
    std::u32string current;
    size_t i = 0;
    while (i < line.size()) {
        size_t end = i;
        while (end < line.size() && line[end] != U' ')
            ++end;
        const std::u32string word = line.substr(i, end - i);
        const std::u32string candidate = current.empty() ? word : current + U' ' + word;
        // The empty test lets a word wider than the rectangle stand whole on its own line.
        if (!current.empty() && Width(dc, candidate) > width) {
            out.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        // Steps over a single space, so a second one in a row yields an empty word and is kept
        // within the line.
        i = end < line.size() ? end + 1 : end;
    }
    out.push_back(current);
    return out;
}

// Text that fits is returned untouched. Otherwise characters come off the end until the rest plus
// the dots fits; the dots remain even where they alone are too wide.
std::u32string EndEllipsis(const DcObject& dc, std::u32string s, LONG width) {
    if (Width(dc, s) <= width) return s;
    while (!s.empty() && Width(dc, s + U"...") > width)
        s.pop_back();
    return s + U"...";
}

// Keeps the last separator and what follows it whole, and shortens the part before: "dir\sub\file"
// may become "dir...\file". If even an emptied head is too wide, the result still exceeds the
// width.
std::u32string PathEllipsis(const DcObject& dc, const std::u32string& s, LONG width) {
    if (Width(dc, s) <= width) return s;
    const size_t slash = s.find_last_of(U"\\/");
    if (slash == std::u32string::npos) return EndEllipsis(dc, s, width);
    std::u32string head = s.substr(0, slash);
    const std::u32string tail = s.substr(slash);
    while (!head.empty() && Width(dc, head + U"..." + tail) > width)
        head.pop_back();
    return head + U"..." + tail;
}

} // namespace

// Works in two passes: the first builds and measures the lines under the lock, the second draws
// them under a new one. In between come the cases that draw nothing on a bitmap, measuring and
// metafile recording.
int detail::DrawTextU(HDC hdc, const std::u32string& text, LPRECT rect, UINT format) {
    if (!rect) return 0;
    std::vector<Line> lines;
    LONG lineHeight = 0, maxWidth = 0;
    {
        std::lock_guard lock(detail::TableMutex());
        DcObject* dc = detail::FindDc(hdc);
        if (!dc) return 0;
        Laid probe;
        // An empty run is laid out for the font's metrics, which give the line height even when
        // there is no text.
        if (!Lay(*dc, U"", nullptr, &probe)) return 0;
        lineHeight = probe.layout.height + ((format & DT_EXTERNALLEADING) ? probe.layout.externalLeading : 0);
        const bool single = (format & DT_SINGLELINE) != 0;
        const LONG width = rect->right - rect->left;
        for (std::u32string raw : SplitLines(text, single)) {
            // Tabs are expanded per line and before prefixes are removed, so an "&" still counts
            // towards the tab stop.
            if (format & DT_EXPANDTABS) raw = ExpandTabs(raw);
            Line line = Prefixed(raw, !(format & DT_NOPREFIX));
            std::vector<std::u32string> parts{line.text};
            if ((format & DT_WORDBREAK) && !single) parts = WordWrap(*dc, line.text, width);
            size_t offset = 0;
            for (std::u32string& part : parts) {
                Line l;
                if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
                    part = EndEllipsis(*dc, part, width);
                else if (format & DT_PATH_ELLIPSIS)
                    part = PathEllipsis(*dc, part, width);
                l.text = part;
                // Moves the prefix index from the whole line to the wrapped part that holds it.
                // With "one two" and "three", index 8 misses the first part (0..6) and becomes 0
                // in the second, whose offset is 7 + 1 for the space used up by the break.
                if (line.prefix >= 0 && static_cast<size_t>(line.prefix) >= offset &&
                    static_cast<size_t>(line.prefix) < offset + part.size())
                    l.prefix = static_cast<int>(line.prefix - offset);
                offset += part.size() + 1;
                maxWidth = std::max(maxWidth, Width(*dc, l.text));
                lines.push_back(std::move(l));
            }
        }
    }
    // SplitLines returns one line even for empty text; clearing it makes the height 0.
    if (text.empty()) lines.clear();
    const LONG total = lineHeight * static_cast<LONG>(lines.size());
    LONG top = rect->top;
    // Vertical placement applies to single-line text alone. A 16-pixel line centred in a rectangle
    // of 0..40 gets top 12.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - total) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - total;
    }
    // Measuring keeps left and top, writes the new right and bottom and returns before anything is
    // recorded or drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + maxWidth;
        rect->bottom = rect->top + total;
        return total;
    }
    // For centred or bottom-aligned single lines the result is the distance from the rectangle's
    // top to the text's bottom: 12 + 16 = 28 in the case of 0..40.
    const int result =
        (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top + total - rect->top : total;
    // The unsplit text and the format are stored, not the lines worked out above.
    if (detail::MetaCall call{hdc, detail::MetaOp::DrawText}) {
        call.Point(rect->left, rect->top);
        call.Point(rect->right, rect->bottom);
        call->values = {static_cast<INT>(format)};
        call->text = text;
        const POINT a = call.Device(rect->left, top);
        call.Touch({a.x, a.y, a.x + maxWidth, a.y + total});
        return result;
    }
    {
        std::lock_guard lock(detail::TableMutex());
        DcObject* dc = detail::FindDc(hdc);
        Canvas canvas;
        if (!detail::MakeCanvas(dc, &canvas)) return 0;
        const POINT a = canvas.ToBitmap(rect->left, rect->top),
                    b = canvas.ToBitmap(rect->right, rect->bottom);
        const Canvas target = (format & DT_NOCLIP) ? canvas : ClippedTo(canvas, {a.x, a.y, b.x, b.y});
        const uint32_t text_rgb = detail::RgbOf(dc->textColor);
        LONG y = top;
        for (const Line& line : lines) {
            Laid laid;
            Lay(*dc, line.text, nullptr, &laid);
            LONG x = rect->left;
            if (format & DT_CENTER)
                x = rect->left + (rect->right - rect->left - laid.width) / 2;
            else if (format & DT_RIGHT)
                x = rect->right - laid.width;
            const POINT p = canvas.ToBitmap(x, y);
            if (dc->bkMode == OPAQUE)
                detail::FillBox(target, {p.x, p.y, p.x + laid.width, p.y + laid.layout.height},
                                detail::RgbOf(dc->bkColor), R2_COPYPEN);
            const LONG baseline = p.y + laid.layout.ascent;
            if (!(format & DT_PREFIXONLY)) Ink(target, laid, p.x, baseline, nullptr, text_rgb);
            if (line.prefix >= 0 && !(format & DT_HIDEPREFIX)) {
                // The underline starts after the advances of the characters before the prefix.
                // With advances 7, 8, 6 and prefix 2 it begins 15 pixels in and is 6 wide.
                LONG ux = p.x;
                for (int i = 0; i < line.prefix; ++i)
                    ux += laid.glyphs[static_cast<size_t>(i)]->advance;
                const LONG uw = laid.glyphs[static_cast<size_t>(line.prefix)]->advance;
                const LONG uy = baseline + laid.layout.underlinePosition;
                detail::FillBox(target, {ux, uy, ux + uw, uy + laid.layout.underlineThickness}, text_rgb,
                                R2_COPYPEN);
            }
            y += lineHeight;
        }
    }
    return result;
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
    // Refused here because FromUtf8 would read a negative count as a terminated string.
    if (count < 0) return FALSE;
    return detail::TextOutAt(hdc, x, y, 0, nullptr, FromUtf8(text, count), nullptr);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    // The same refusal as in TextOutA, for FromUtf16.
    if (count < 0) return FALSE;
    return detail::TextOutAt(hdc, x, y, 0, nullptr, FromUtf16(text, count), nullptr);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* dx) {
    const std::u32string s = FromUtf8(text, static_cast<int>(count));
    // Advances are given per character of the string, which for ANSI text counts bytes; keep one
    // per code point.
    std::vector<INT> perChar;
    // Decodes with the same function as FromUtf8, so the sums line up with the code points. A
    // one-byte character followed by a two-byte one, with advances 6, 4, 3, gives 6 and 7.
    if (dx && text) {
        size_t i = 0;
        const std::string_view view(text, count);
        while (i < view.size()) {
            const size_t start = i;
            platform::com::NextUtf8CodePoint(view, i);
            INT sum = 0;
            for (size_t b = start; b < i; ++b)
                sum += dx[b];
            perChar.push_back(sum);
        }
    }
    // perChar has to outlive this call, as its bare pointer is passed. Without dx, null selects
    // the glyphs' own advances.
    return detail::TextOutAt(hdc, x, y, options, rect, s, dx ? perChar.data() : nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
    return detail::TextOutAt(hdc, x, y, options, rect, FromUtf16(text, static_cast<int>(count)), dx);
}

// Unlike TextOutA, this accepts a negative count, which means text up to the terminator.
int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    return detail::DrawTextU(hdc, FromUtf8(text, count), rect, format);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    return detail::DrawTextU(hdc, FromUtf16(text, count), rect, format);
}
