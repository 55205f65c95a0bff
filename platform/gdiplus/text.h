// Text: font families, fonts and string formats. Glyphs come from platform/gdi's FreeType faces
// and glyph cache; DrawString and MeasureString share one layout, so what is measured is drawn.
#pragma once

#include "platform/gdi/font.h"
#include "platform/gdiplus/types.h"

#include <memory>
#include <string>

namespace Gdiplus {

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

enum CoordinateSpace { CoordinateSpaceWorld = 0, CoordinateSpacePage = 1, CoordinateSpaceDevice = 2 };

enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

// A family by name. Names that are not installed resolve as GDI resolves face names; the generic
// families are DejaVu Sans, DejaVu Serif and DejaVu Sans Mono.
class FontFamily {
public:
    FontFamily() = default;
    explicit FontFamily(const WCHAR* name, const void* fontCollection = nullptr);
    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();
    // The family actually used, into name[LF_FACESIZE].
    Status GetFamilyName(WCHAR* name, WCHAR language = 0) const;
    BOOL IsAvailable() const { return !family.empty(); }
    Status GetLastStatus() const;

private:
    std::u16string requested; // as asked; what a LOGFONT gets
    std::u16string family;    // as resolved
    mutable Status lastResult = Ok;

    friend class Font;
};

// A font of one size in pixels, held as a GDI font whose glyph cache the layout reads.
class Font {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(HDC hdc, const LOGFONTA* logfont);
    Font(HDC hdc, const LOGFONTW* logfont);
    explicit Font(HDC hdc);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    REAL GetSize() const { return size; }
    Unit GetUnit() const { return unit; }
    INT GetStyle() const { return style; }
    // Line spacing in pixels.
    REAL GetHeight(REAL dpi = 96) const;
    Status GetFamily(FontFamily* family) const;
    Status GetLogFontW(const void* graphics, LOGFONTW* logfont) const;
    BOOL IsAvailable() const { return font != nullptr; }
    Status GetLastStatus() const;

private:
    void Create(const std::u16string& face, REAL emSize, INT fontStyle, Unit fontUnit);
    void FromLogFont(HDC hdc, LOGFONTW lf);

    HFONT font = nullptr;
    REAL size = 0;
    Unit unit = UnitPoint;
    INT style = FontStyleRegular;
    LOGFONTW log{};
    mutable Status lastResult = Ok;

    friend class Graphics;
};

class StringFormat {
public:
    explicit StringFormat(INT formatFlags = 0, WCHAR language = 0);
    StringFormat(const StringFormat* format);
    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const { return flags; }
    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return alignment; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return lineAlignment; }
    Status SetTrimming(StringTrimming trim);
    StringTrimming GetTrimming() const { return trimming; }
    Status SetHotkeyPrefix(INT prefix);
    INT GetHotkeyPrefix() const { return hotkeyPrefix; }
    Status GetLastStatus() const;

private:
    INT flags = 0;
    StringAlignment alignment = StringAlignmentNear;
    StringAlignment lineAlignment = StringAlignmentNear;
    StringTrimming trimming = StringTrimmingCharacter;
    INT hotkeyPrefix = HotkeyPrefixNone;
    mutable Status lastResult = Ok;

    friend class Graphics;
};

} // namespace Gdiplus
