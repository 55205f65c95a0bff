// Logical fonts over fontconfig and FreeType.
#include "platform/gdi/objects_internal.h"
#include "platform/gdi/screen.h"

#include "platform/com/utf16.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace platform::gdi {
namespace {

using detail::FontObject;

// --- Face resolution

struct Request {
    // Resolve lower-cases the name before filling this, so requests that differ only in ASCII case
    // share one cache entry. The pitch and family byte is part of the key because it picks the
    // replacement when the name is unknown.
    std::string face; // lower case
    bool bold;
    bool italic;
    BYTE pitchAndFamily;
    bool operator<(const Request& o) const {
        return std::tie(face, bold, italic, pitchAndFamily) <
               std::tie(o.face, o.bold, o.italic, o.pitchAndFamily);
    }
};

// Changes ASCII letters only. Bytes of multi-byte UTF-8 characters fall outside A to Z and pass
// through, so non-ASCII letters are still compared with their case.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Common Windows faces and the DejaVu family that stands in for each.
const char* WindowsFaceSubstitute(const std::string& lowerFace) {
    // Keys must be written in lower case, since the lookup is an exact comparison against an
    // already lowered name.
    static const std::pair<const char*, const char*> kTable[] = {
        {"arial", "DejaVu Sans"},
        {"helvetica", "DejaVu Sans"},
        {"ms sans serif", "DejaVu Sans"},
        {"microsoft sans serif", "DejaVu Sans"},
        {"ms shell dlg", "DejaVu Sans"},
        {"ms shell dlg 2", "DejaVu Sans"},
        {"tahoma", "DejaVu Sans"},
        {"verdana", "DejaVu Sans"},
        {"segoe ui", "DejaVu Sans"},
        {"calibri", "DejaVu Sans"},
        {"system", "DejaVu Sans"},
        {"times new roman", "DejaVu Serif"},
        {"times", "DejaVu Serif"},
        {"ms serif", "DejaVu Serif"},
        {"georgia", "DejaVu Serif"},
        {"cambria", "DejaVu Serif"},
        {"courier new", "DejaVu Sans Mono"},
        {"courier", "DejaVu Sans Mono"},
        {"consolas", "DejaVu Sans Mono"},
        {"lucida console", "DejaVu Sans Mono"},
        {"fixedsys", "DejaVu Sans Mono"},
        {"terminal", "DejaVu Sans Mono"},
    };
    for (const auto& [face, family] : kTable)
        if (lowerFace == face) return family;
    // Null tells Resolve to choose by pitch and family instead.
    return nullptr;
}

const char* FamilySubstitute(BYTE pitchAndFamily) {
    // The low two bits hold the pitch and the high four the family. Fixed pitch wins over the
    // family: FIXED_PITCH with FF_ROMAN still gives the mono face, while VARIABLE_PITCH with
    // FF_ROMAN gives the serif one. A zero byte ends at the sans face.
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN)
        return "DejaVu Sans Mono";
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "DejaVu Serif";
    return "DejaVu Sans";
}

struct Match {
    std::string file;
    int index = 0;
    // Every name the matched font carries, so that a request made under any of its aliases or
    // localized names counts as a hit in Resolve.
    std::vector<std::string> families; // lower case
    std::string family;                // first family name as installed
};

// Held by Resolve for its whole run, so it guards both the result cache and the fontconfig calls
// made through FcFind.
std::mutex& FcMutex() {
    static std::mutex m;
    return m;
}

// The layer's own fontconfig configuration, released at exit (fontconfig keeps parts of it alive
// otherwise, which leak checkers report).
struct ConfigHolder {
    // Null when loading fails; FcFind then reports no match, and fonts fall back to the invented
    // metrics in Measure.
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~ConfigHolder() {
        if (config) FcConfigDestroy(config);
    }
};

FcConfig* Config() {
    // Built on the first call, so fontconfig is loaded only once a font is resolved.
    static ConfigHolder holder;
    return holder.config;
}

// Fontconfig answers with the nearest font it has, so true means only that some font file was
// found, not that the family is installed. Callers that care must look through the returned family
// names. Names are appended to the list, so pass a fresh Match.
bool FcFind(const std::string& family, bool bold, bool italic, Match* out) {
    FcConfig* config = Config();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitution steps have to run before FcFontMatch: the first applies the
    // configuration's rules, the second fills in the properties still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    // The string belongs to the match pattern, which is why it is copied into the result before
    // that pattern is destroyed below.
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        out->file = reinterpret_cast<const char*>(file);
        // Stays 0, the first face in the file, if the pattern has no index.
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out->index = index;
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            if (n == 0) out->family = reinterpret_cast<const char*>(name);
            out->families.push_back(Lower(reinterpret_cast<const char*>(name)));
        }
    }
    FcPatternDestroy(match);
    return found;
}

ResolvedFont Resolve(const Request& request) {
    // Entries stay for the life of the process, so a font installed later is not seen for a
    // request that has already been answered.
    static std::map<Request, ResolvedFont> cache;
    std::lock_guard lock(FcMutex());
    if (auto it = cache.find(request); it != cache.end()) return it->second;

    ResolvedFont resolved;
    Match match;
    // Accepts the match only if it really bears the requested name. Asking for "foo" may yield a
    // file whose families are only "dejavu sans"; the search then fails and the substitution
    // branch runs. An empty name skips the lookup and goes there directly.
    const bool installed =
        !request.face.empty() && FcFind(request.face, request.bold, request.italic, &match) &&
        std::find(match.families.begin(), match.families.end(), request.face) != match.families.end();
    if (installed) {
        resolved.file = match.file;
        resolved.faceIndex = match.index;
        resolved.family = match.family;
    } else {
        // A known Windows name decides first, so "courier new" becomes the mono face even when the
        // caller's pitch byte is zero. Only unknown or empty names use the pitch and family.
        const char* family = WindowsFaceSubstitute(request.face);
        if (!family) family = FamilySubstitute(request.pitchAndFamily);
        // A separate object keeps the first, wrongly named match intact as the last resort if this
        // second lookup finds nothing.
        Match fallback;
        // The family is not compared here: whatever fontconfig considers nearest to the substitute
        // is accepted.
        if (FcFind(family, request.bold, request.italic, &fallback)) {
            resolved.file = fallback.file;
            resolved.faceIndex = fallback.index;
            resolved.family = fallback.family;
        } else if (!match.file.empty()) {
            resolved.file = match.file;
            resolved.faceIndex = match.index;
            resolved.family = match.family;
        }
        // Also set when no file was found at all. The file name is then empty, Face returns null
        // and Measure makes up its figures.
        resolved.substituted = true;
    }
    cache[request] = resolved;
    return resolved;
}

// --- FreeType

std::mutex& FtMutex() {
    // FreeType needs the opening and closing of faces on one library to be serialized across
    // threads. Work on a single open face is covered by that font's faceMutex instead.
    static std::mutex m;
    return m;
}

FT_Library Library() {
    // Initialized once. A failure is kept as null and not retried, and Face then leaves fonts
    // without a face.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// Pixel values, rounded to whole numbers, except the em, which keeps its fraction because
// LayoutGlyphs derives a scale from it.
struct Metrics {
    LONG height, ascent, descent, internalLeading, externalLeading, aveCharWidth, maxCharWidth;
    double em;
};

constexpr double kDefaultCellHeight = 16;

// Opens the face on first use; call with faceMutex held.
FT_Face Face(FontObject& font) {
    // Marked before the attempt, so a missing or unreadable file is tried once and not on every
    // later measurement.
    if (!font.faceTried) {
        font.faceTried = true;
        if (!font.resolved.file.empty()) {
            // Taken while faceMutex is held. Keep this order, faceMutex before FtMutex, to avoid
            // deadlock.
            std::lock_guard lock(FtMutex());
            FT_Face face = nullptr;
            if (Library() &&
                FT_New_Face(Library(), font.resolved.file.c_str(), font.resolved.faceIndex, &face) == 0)
                font.face = reinterpret_cast<FT_FaceRec_*>(face);
        }
    }
    return reinterpret_cast<FT_Face>(font.face);
}

// The vertical extent Windows measures cells with: the OS/2 Windows ascent and descent.
void CellUnits(FT_Face face, double* ascent, double* descent) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Fonts without an OS/2 table, or with both values zero, use the face's general ascender and
    // descender. FreeType gives the descender as negative below the baseline, hence the sign
    // change.
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        *ascent = os2->usWinAscent;
        *descent = os2->usWinDescent;
    } else {
        *ascent = face->ascender;
        *descent = -face->descender;
    }
    // Guarantees a positive sum, because Measure divides by it when the height is given as a cell
    // height.
    if (*ascent + *descent <= 0) *ascent = face->units_per_EM, *descent = 0;
}

// Metrics at the font's size; sets the face's size. Call with faceMutex held.
Metrics Measure(FontObject& font) {
    // The sign selects the meaning: positive is the cell height, negative is the em height, and
    // zero takes the default cell height.
    const LONG lfHeight = font.logW.lfHeight;
    FT_Face face = Face(font);
    Metrics m{};
    // Without a usable scalable face the figures are invented, taking the cell as 1.2 em with 80%
    // of it above the baseline. A height of -10 gives em 10, cell 12, ascent 10, descent 2,
    // internal leading 2 and average width 5.
    if (!face || face->units_per_EM == 0) {
        const double cell = lfHeight > 0 ? lfHeight : lfHeight < 0 ? -lfHeight * 1.2 : kDefaultCellHeight;
        m.em = lfHeight < 0 ? -static_cast<double>(lfHeight) : cell / 1.2;
        m.ascent = std::lround(cell * 0.8);
        // Taken as the remainder, so ascent and descent add up to exactly the rounded cell.
        m.descent = std::lround(cell) - m.ascent;
        m.height = m.ascent + m.descent;
        m.internalLeading = m.height - std::lround(m.em);
        m.aveCharWidth = std::lround(m.em * 0.5);
        m.maxCharWidth = std::lround(m.em);
        return m;
    }
    const double upem = face->units_per_EM;
    double ascentUnits, descentUnits;
    CellUnits(face, &ascentUnits, &descentUnits);
    const double cellUnits = ascentUnits + descentUnits;
    // A cell height is converted to an em through the font's own proportions. With 1000 units per
    // em, ascent 900 and descent 300, a height of 24 gives em 24 * 1000 / 1200 = 20, and later
    // ascent 18, descent 6 and internal leading 4. A height of -24 gives em 24 directly.
    if (lfHeight < 0)
        m.em = -static_cast<double>(lfHeight);
    else
        m.em = (lfHeight > 0 ? lfHeight : kDefaultCellHeight) * upem / cellUnits;
    const double scale = m.em / upem;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double avgUnits = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    double emX = m.em;
    // A positive width asks for that average character width and stretches the font horizontally
    // only. With 1000 units per em and an average of 500, width 12 gives a horizontal em of 24
    // whatever the height. Zero or negative widths keep the natural proportions.
    if (font.logW.lfWidth > 0) emX = font.logW.lfWidth * upem / avgUnits;
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is one pixel, so these are pixels
    // times 64. The size stays set on the face, and CachedGlyph relies on it.
    FT_Set_Char_Size(face, std::lround(emX * 64), std::lround(m.em * 64), 72, 72);

    // The parts are rounded separately and the height is their sum, so it can differ from the
    // requested cell by a pixel: 12.5 and 3.5 become 13 and 4, giving 17 for a cell of 16.
    m.ascent = std::lround(ascentUnits * scale);
    m.descent = std::lround(descentUnits * scale);
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max<LONG>(0, m.height - std::lround(m.em));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea) {
        // The part of the font's recommended line spacing that the cell does not already cover.
        // Ascender 900, descender -300 and line gap 100 with a 1200 unit cell leave 100 units, or
        // 2 pixels at em 20. A negative rest becomes 0, as does a missing table.
        const double gap = hhea->Ascender - hhea->Descender + hhea->Line_Gap - cellUnits;
        m.externalLeading = std::max<LONG>(0, std::lround(gap * scale));
    }
    // Widths follow the horizontal em, so a requested width shows up in them but not in the
    // heights.
    const double scaleX = emX / upem;
    m.aveCharWidth = std::lround(avgUnits * scaleX);
    // The width of the box that encloses the font's glyphs, used as an upper estimate rather than
    // the widest advance.
    m.maxCharWidth = std::lround((face->bbox.xMax - face->bbox.xMin) * scaleX);
    return m;
}

// The glyph of a character, rendered on first use and kept by the font. Call with faceMutex held,
// after Measure.
const detail::Glyph* CachedGlyph(FontObject& font, FT_Face face, char32_t c, bool antialias) {
    // The key has no size in it, so a font's glyphs must all be rendered at the one size Measure
    // derives from its logW. Glyphs are allocated individually, so returned pointers stay valid
    // while the cache grows, until the font is destroyed.
    auto& slot = font.glyphs[{c, antialias}];
    if (slot) return slot.get();
    // Stored before loading, so a failure leaves an empty glyph that is returned from then on
    // without another attempt. Callers therefore get a non-null pointer in every case.
    slot = std::make_unique<detail::Glyph>();
    detail::Glyph& g = *slot;
    const FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER |
                           (antialias ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    // A character the font lacks is not a failure: FreeType loads the font's missing-glyph shape
    // for it.
    if (!face || FT_Load_Char(face, c, flags) != 0) return slot.get();
    const FT_GlyphSlot gs = face->glyph;
    // Converts 1/64 pixels to whole pixels, rounding halves up: 672 (10.5 pixels) gives 11, 671
    // gives 10.
    g.advance = static_cast<LONG>((gs->advance.x + 32) >> 6);
    g.left = gs->bitmap_left;
    g.top = gs->bitmap_top;
    const FT_Bitmap& bm = gs->bitmap;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    // Both bitmap formats end up as one byte per pixel with no padding between rows, so readers
    // index by y * width + x. A blank such as a space may have no pixels and still have an
    // advance.
    g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
        // FreeType's pitch can be larger than the width and can be negative, hence the signed
        // arithmetic.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            // Monochrome rows pack eight pixels per byte, leftmost in the highest bit: x = 10 is
            // byte 1, mask 0x20. Set bits become full coverage, 255.
            uint8_t v;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                v = row[x];
            g.coverage[static_cast<size_t>(y) * g.width + x] = v;
        }
    }
    return slot.get();
}

FontObject* DcFont(HDC hdc) {
    // The pointer is borrowed from the object table, so TextMetrics and Extent hold TableMutex
    // from before this call until they are done with it. Null means an unknown DC or no valid font
    // selected in it.
    detail::DcObject* dc = detail::FindDc(hdc);
    return dc ? detail::FindAs<FontObject>(dc->font, OBJ_FONT) : nullptr;
}

template <class TM, class Char>
void FillTextMetrics(FontObject& font, const Metrics& m, TM* tm, Char first, Char last, Char def, Char brk) {
    // Clears the members that are not assigned below, such as the overhang.
    std::memset(tm, 0, sizeof *tm);
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmExternalLeading = m.externalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    // Weight, italic, underline and strikeout echo the request, not the properties of the file
    // that was resolved. A weight of zero means "don't care" and is reported as normal.
    tm->tmWeight = font.logW.lfWeight ? font.logW.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = Screen().dpi;
    tm->tmDigitizedAspectY = Screen().dpi;
    tm->tmFirstChar = first;
    tm->tmLastChar = last;
    tm->tmDefaultChar = def;
    tm->tmBreakChar = brk;
    tm->tmItalic = font.logW.lfItalic ? 1 : 0;
    tm->tmUnderlined = font.logW.lfUnderline ? 1 : 0;
    tm->tmStruckOut = font.logW.lfStrikeOut ? 1 : 0;
    // Pitch is judged from the installed family name, so "DejaVu Sans Mono" counts as fixed. The
    // test is case-sensitive and does not look at glyph widths.
    const bool mono = font.resolved.family.find("Mono") != std::string::npos;
    BYTE family = font.logW.lfPitchAndFamily & 0xF0;
    if (family == FF_DONTCARE) family = mono ? FF_MODERN : FF_SWISS;
    // Despite its name, TMPF_FIXED_PITCH is set for variable pitch fonts and clear for fixed ones;
    // that is how Windows defines the bit.
    tm->tmPitchAndFamily =
        static_cast<BYTE>(family | TMPF_VECTOR | TMPF_TRUETYPE | (mono ? 0 : TMPF_FIXED_PITCH));
    tm->tmCharSet = font.logW.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : font.logW.lfCharSet;
}

void CopyFaceA(const char* face, LOGFONTA* out) {
    // Zeroing the whole field and copying at most LF_FACESIZE - 1 bytes leaves a terminator and no
    // stale bytes behind the name.
    std::memset(out->lfFaceName, 0, sizeof out->lfFaceName);
    size_t n = 0;
    while (n < LF_FACESIZE - 1 && face[n])
        ++n;
    std::memcpy(out->lfFaceName, face, n);
}

// The ANSI form of a wide face name: UTF-8, cut at a character boundary to fit.
void WideFaceToA(const WCHAR* face, LOGFONTA* out) {
    const std::string utf8 = com::Utf16ToUtf8(face);
    // Holds the end of the last character that fits completely. After 30 ASCII bytes, a three-byte
    // character would end at 33, beyond the limit of 31, so the copy stops at 30.
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t next = i;
        com::NextUtf8CodePoint(utf8, next);
        if (next > LF_FACESIZE - 1) break;
        n = i = next;
    }
    std::memset(out->lfFaceName, 0, sizeof out->lfFaceName);
    std::memcpy(out->lfFaceName, utf8.data(), n);
}

// Used in both directions between the ANSI and wide structures. The face name is left out because
// its encoding differs and each caller converts it.
template <class From, class To> void CopyLogFields(const From& in, To* out) {
    out->lfHeight = in.lfHeight;
    out->lfWidth = in.lfWidth;
    out->lfEscapement = in.lfEscapement;
    out->lfOrientation = in.lfOrientation;
    out->lfWeight = in.lfWeight;
    out->lfItalic = in.lfItalic;
    out->lfUnderline = in.lfUnderline;
    out->lfStrikeOut = in.lfStrikeOut;
    out->lfCharSet = in.lfCharSet;
    out->lfOutPrecision = in.lfOutPrecision;
    out->lfClipPrecision = in.lfClipPrecision;
    out->lfQuality = in.lfQuality;
    out->lfPitchAndFamily = in.lfPitchAndFamily;
}

LOGFONTW WideLog(const LOGFONTA& a) {
    LOGFONTW w{};
    CopyLogFields(a, &w);
    // The source may fill its field without a terminator; copying one byte less into a zeroed
    // buffer guarantees one for the conversion.
    char face[LF_FACESIZE] = {};
    std::memcpy(face, a.lfFaceName, LF_FACESIZE - 1);
    const std::u16string wide = com::Utf8ToUtf16(face);
    // The name is treated as UTF-8. The target starts zeroed and at most 31 units are written, so
    // it stays terminated.
    std::copy_n(wide.begin(), std::min<size_t>(wide.size(), LF_FACESIZE - 1), w.lfFaceName);
    return w;
}

} // namespace

namespace detail {

FontObject::~FontObject() {
    if (face) {
        // Closing a face changes the shared library, so it takes the same lock as opening one in
        // Face.
        std::lock_guard lock(FtMutex());
        FT_Done_Face(reinterpret_cast<FT_Face>(face));
    }
}

// Builds a font, resolves its file, measures it and registers it. StockFont and the
// CreateFontIndirect functions call this with TableMutex held, which gives the lock order
// TableMutex, faceMutex, FtMutex.
HFONT MakeFont(const LOGFONTW& lf, const LOGFONTA* rawA, bool stock) {
    auto font = std::make_unique<FontObject>();
    font->stock = stock;
    font->logW = lf;
    font->logW.lfFaceName[LF_FACESIZE - 1] = 0;
    // A font made through the ANSI interface keeps the caller's structure as given, rather than
    // one converted to wide and back. For a wide font the ANSI form is derived here.
    if (rawA) {
        font->logA = *rawA;
    } else {
        CopyLogFields(font->logW, &font->logA);
        WideFaceToA(font->logW.lfFaceName, &font->logA);
    }
    Request request;
    request.face = Lower(com::Utf16ToUtf8(font->logW.lfFaceName));
    // Only two weights are requested from fontconfig: 600 and up is bold, and 500 is still
    // regular.
    request.bold = font->logW.lfWeight >= FW_SEMIBOLD;
    request.italic = font->logW.lfItalic != 0;
    request.pitchAndFamily = font->logW.lfPitchAndFamily;
    font->resolved = Resolve(request);
    {
        // Measuring now opens the face early and records the em, so GetResolvedFont can report it
        // without touching the face.
        std::lock_guard lock(font->faceMutex);
        font->resolved.emPixels = Measure(*font).em;
    }
    // Ownership moves into the object table; the local pointer is empty afterwards.
    return static_cast<HFONT>(Register(std::move(font)));
}

HFONT StockFont(int index) {
    struct Stock {
        int index;
        LONG height;
        LONG weight;
        BYTE pitchAndFamily;
        const char* face;
    };
    // Positive heights are cell heights and the negative one is an em height, as Measure reads
    // them. The face names go through the same substitution as any other request.
    static const Stock kStock[] = {
        {OEM_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"},
        {ANSI_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"},
        {ANSI_VAR_FONT, 12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
        {SYSTEM_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"},
        {DEVICE_DEFAULT_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"},
        {SYSTEM_FIXED_FONT, 16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"},
        {DEFAULT_GUI_FONT, -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"},
    };
    // Each stock font is created on first request and the same handle returned from then on.
    // TableMutex covers lookup and creation together, so two threads cannot both build one.
    // Unknown indexes return null and are not recorded.
    static std::map<int, HFONT> made;
    std::lock_guard lock(TableMutex());
    if (auto it = made.find(index); it != made.end()) return it->second;
    for (const Stock& s : kStock) {
        if (s.index != index) continue;
        LOGFONTA a{};
        a.lfHeight = s.height;
        a.lfWeight = s.weight;
        a.lfCharSet = ANSI_CHARSET;
        a.lfPitchAndFamily = s.pitchAndFamily;
        CopyFaceA(s.face, &a);
        return made[index] = MakeFont(WideLog(a), &a, true);
    }
    return nullptr;
}

HFONT DefaultFont() {
    return StockFont(SYSTEM_FONT);
}

} // namespace detail

bool GetResolvedFont(HFONT font, ResolvedFont* out) {
    // The result is copied out under the lock, so it stays usable after the font is deleted.
    std::lock_guard lock(detail::TableMutex());
    auto* f = detail::FindAs<FontObject>(font, OBJ_FONT);
    if (!f || !out) return false;
    *out = f->resolved;
    return true;
}

namespace detail {

bool LayoutGlyphs(HFONT handle, const std::u32string& text, bool antialias, FontLayout* layout,
                  std::vector<const Glyph*>* glyphs) {
    // The glyph pointers handed back belong to the font's cache, so they are valid only as long as
    // the font exists.
    std::lock_guard lock(TableMutex());
    auto* f = FindAs<FontObject>(handle, OBJ_FONT);
    if (!f) return false;
    std::lock_guard faceLock(f->faceMutex);
    // Must come before CachedGlyph, because it also sets the size at which glyphs are rendered.
    const Metrics m = Measure(*f);
    layout->ascent = m.ascent;
    layout->descent = m.descent;
    layout->height = m.height;
    layout->externalLeading = m.externalLeading;
    layout->underline = f->logW.lfUnderline != 0;
    layout->strikeOut = f->logW.lfStrikeOut != 0;
    FT_Face face = Face(*f);
    // Estimates from the cell metrics, used when there is no face. With ascent 18 and descent 6
    // the underline sits at 3 and the strikeout at 6. The strikeout estimate is kept even when
    // there is a face.
    layout->underlineThickness = 1;
    layout->underlinePosition = std::max<LONG>(1, m.descent / 2);
    layout->strikeoutPosition = m.ascent / 3;
    if (face && face->units_per_EM) {
        const double scale = m.em / face->units_per_EM;
        layout->underlineThickness = std::max<LONG>(1, std::lround(face->underline_thickness * scale));
        // FreeType's position is negative below the baseline; negated, it is a distance downward,
        // held to at least one pixel so the line does not touch the baseline.
        layout->underlinePosition = std::max<LONG>(1, std::lround(-face->underline_position * scale));
    }
    // Leaves one entry per code point, in text order. Repeated characters share a pointer, and
    // without a face each entry is an empty glyph.
    glyphs->clear();
    for (char32_t c : text)
        glyphs->push_back(CachedGlyph(*f, face, c, antialias));
    return true;
}

} // namespace detail

// The font still owns the returned face and closes it in its destructor, so callers must not close
// it. Null means the handle is not a font or no file could be opened. Both locks are released on
// return.
FT_FaceRec_* GetFontFace(HFONT font) {
    std::lock_guard lock(detail::TableMutex());
    auto* f = detail::FindAs<FontObject>(font, OBJ_FONT);
    if (!f) return nullptr;
    std::lock_guard faceLock(f->faceMutex);
    Measure(*f); // opens the face and sets its size to the font's
    return f->face;
}

} // namespace platform::gdi

using namespace platform::gdi;
using platform::gdi::detail::FontObject;

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
    if (!lplf) return nullptr;
    LOGFONTA a = *lplf;
    // Goes through a zeroed buffer because the caller's field may lack a terminator. CopyFaceA
    // then also clears whatever followed the name in the caller's structure.
    char face[LF_FACESIZE] = {};
    std::memcpy(face, lplf->lfFaceName, LF_FACESIZE - 1);
    CopyFaceA(face, &a);
    std::lock_guard lock(detail::TableMutex());
    return detail::MakeFont(WideLog(a), &a, false);
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
    if (!lplf) return nullptr;
    LOGFONTW w = *lplf;
    w.lfFaceName[LF_FACESIZE - 1] = 0;
    // Clears everything after the first terminator, so leftover data behind the name does not end
    // up in the stored font. The line above ensures that a terminator is found.
    std::fill(std::find(w.lfFaceName, w.lfFaceName + LF_FACESIZE, u'\0'), w.lfFaceName + LF_FACESIZE, u'\0');
    std::lock_guard lock(detail::TableMutex());
    return detail::MakeFont(w, nullptr, false);
}

namespace {
template <class LF>
void FillLog(LF* lf, int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
             DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
             DWORD iQuality, DWORD iPitchAndFamily) {
    lf->lfHeight = cHeight;
    lf->lfWidth = cWidth;
    lf->lfEscapement = cEscapement;
    lf->lfOrientation = cOrientation;
    lf->lfWeight = cWeight;
    // Flags and enumerations arrive as DWORD but the structure holds bytes, so only the low byte
    // is kept.
    lf->lfItalic = static_cast<BYTE>(bItalic);
    lf->lfUnderline = static_cast<BYTE>(bUnderline);
    lf->lfStrikeOut = static_cast<BYTE>(bStrikeOut);
    lf->lfCharSet = static_cast<BYTE>(iCharSet);
    lf->lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf->lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf->lfQuality = static_cast<BYTE>(iQuality);
    lf->lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
}
} // namespace

HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                  DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
    LOGFONTA lf{};
    FillLog(&lf, cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline, bStrikeOut,
            iCharSet, iOutPrecision, iClipPrecision, iQuality, iPitchAndFamily);
    // Without a name the field stays empty, and Resolve chooses by pitch and family.
    if (pszFaceName) CopyFaceA(pszFaceName, &lf);
    return CreateFontIndirectA(&lf);
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                  DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
    LOGFONTW lf{};
    FillLog(&lf, cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline, bStrikeOut,
            iCharSet, iOutPrecision, iClipPrecision, iQuality, iPitchAndFamily);
    // Stops one unit short of the field; the zeroed structure supplies the terminator.
    for (int i = 0; pszFaceName && i < LF_FACESIZE - 1 && pszFaceName[i]; ++i)
        lf.lfFaceName[i] = pszFaceName[i];
    return CreateFontIndirectW(&lf);
}

namespace {
template <class TM, class Char>
BOOL TextMetrics(HDC hdc, TM* lptm, Char first, Char last, Char def, Char brk) {
    if (!lptm) return FALSE;
    std::lock_guard lock(detail::TableMutex());
    FontObject* font = DcFont(hdc);
    if (!font) return FALSE;
    // Measure may open the face and resizes it, so the font's own lock is needed in addition to
    // the table lock.
    std::lock_guard faceLock(font->faceMutex);
    FillTextMetrics(*font, Measure(*font), lptm, first, last, def, brk);
    return TRUE;
}

BOOL Extent(HDC hdc, const std::u32string& text, LPSIZE psizl) {
    if (!psizl) return FALSE;
    std::lock_guard lock(detail::TableMutex());
    FontObject* font = DcFont(hdc);
    if (!font) return FALSE;
    std::lock_guard faceLock(font->faceMutex);
    // Sets the face size, so it has to precede the CachedGlyph calls below.
    const Metrics m = Measure(*font);
    LONG width = 0;
    if (FT_Face face = Face(*font)) {
        // The advances of the glyphs that text drawing places, so that extents and ink agree.
        const bool antialias = font->logW.lfQuality != NONANTIALIASED_QUALITY;
        for (char32_t c : text)
            width += CachedGlyph(*font, face, c, antialias)->advance;
    } else {
        // With no face, every code point counts as the average width that Measure made up.
        width = static_cast<LONG>(text.size()) * m.aveCharWidth;
    }
    psizl->cx = width;
    // The full cell height, even for empty text, whose width is 0.
    psizl->cy = m.height;
    return TRUE;
}
} // namespace

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    // The four numbers are the first, last, default and break characters. They are reported as
    // fixed values, whatever characters the resolved font covers.
    return TextMetrics<TEXTMETRICA, BYTE>(hdc, lptm, 30, 255, 31, 32);
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    return TextMetrics<TEXTMETRICW, WCHAR>(hdc, lptm, 30, 0xFFFC, 31, 32);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    // A null string is accepted only with a zero count, which measures as empty text. The count is
    // in bytes, so a character of several bytes uses up several, and no terminator is needed.
    if (c < 0 || (!lpString && c > 0)) return FALSE;
    const std::string_view text(lpString ? lpString : "", static_cast<size_t>(c));
    std::u32string points;
    for (size_t i = 0; i < text.size();)
        points += platform::com::NextUtf8CodePoint(text, i);
    return Extent(hdc, points, psizl);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    if (c < 0 || (!lpString && c > 0)) return FALSE;
    std::u32string points;
    for (int i = 0; i < c; ++i) {
        char32_t ch = lpString[i];
        // Joins a surrogate pair into one code point and steps past its second half: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The bound check keeps the read within
        // the count, and an unpaired surrogate is passed on as it is.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < c && lpString[i + 1] >= 0xDC00 &&
            lpString[i + 1] <= 0xDFFF)
            ch = 0x10000 + ((ch - 0xD800) << 10) + (lpString[++i] - 0xDC00);
        points += ch;
    }
    return Extent(hdc, points, psizl);
}
