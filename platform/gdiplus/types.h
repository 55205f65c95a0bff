// GDI+ value types, enumerations, pixel formats, imaging records and GUIDs, with GDI+'s numbers.
#pragma once

#include "platform/win32/base.h"

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PROPID = ULONG;
using GraphicsState = UINT;
using GraphicsContainer = UINT;

// Ok is zero, so a status is non-zero exactly when a call failed. The wrapper classes compare
// against Ok before they remember a result.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21,
};
using GpStatus = Status;

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};
using GpUnit = Unit;

// The value -1 is no mode to set: Graphics::GetInterpolationMode starts from it, so a query that
// fails without writing its result reads as invalid rather than as a real mode.
enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

// AntiAlias and AntiAlias8x4 are the same value, 4, so a switch can list just one of the two; a
// second label would not compile.
enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x4 = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

// In GDI+, Half and HighQuality shift sampling by half a pixel, while None and HighSpeed put pixel
// centres on whole coordinates.
enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

// There is no invalid member here, so Graphics::GetCompositingMode has to start from SourceOver. A
// failed query then looks like SourceOver, and the status alone tells them apart.
enum CompositingMode {
    CompositingModeSourceOver = 0,
    CompositingModeSourceCopy = 1,
};

enum CompositingQuality {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

// In GDI+, Flush starts the pending drawing and returns, while Sync waits until it has finished.
enum FlushIntention {
    FlushIntentionFlush = 0,
    FlushIntentionSync = 1,
};
using GpFlushIntention = FlushIntention;

// Order matters when operations do not commute. With a transform that scales by 2, prepending a
// translation of 10 moves the output by 20, because the scale applies afterwards; appending it
// moves the output by 10.
enum MatrixOrder {
    MatrixOrderPrepend = 0, // the new operation applies first
    MatrixOrderAppend = 1,
};
using GpMatrixOrder = MatrixOrder;

// TileFlipXY (3) is TileFlipX (1) and TileFlipY (2) combined, so the two low bits can be tested
// separately. Clamp (4) sets neither of them.
enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};
using GpWrapMode = WrapMode;

enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};
using GpBrushType = BrushType;

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};
using GpDashStyle = DashStyle;

// The value 1 is left out on purpose of matching LineCap: Round and Triangle have the same
// numbers, 2 and 3, in both enumerations, and a square dash cap does not exist.
enum DashCap {
    DashCapFlat = 0,
    DashCapRound = 2,
    DashCapTriangle = 3,
};
using GpDashCap = DashCap;

// Anchors start at 0x10, and the low digit partly follows the plain caps: 0x11 is 0x10 plus
// Square, 0x12 is 0x10 plus Round. Custom (0xff) also has the 0x10 bit, so test for it before
// testing that bit.
enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xff,
};
using GpLineCap = LineCap;

enum LineJoin {
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3,
};
using GpLineJoin = LineJoin;

enum PenAlignment {
    PenAlignmentCenter = 0,
    PenAlignmentInset = 1,
};
using GpPenAlignment = PenAlignment;

enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

// Alternate counts edge crossings and fills where the count is odd; Winding adds up directions and
// fills where the sum is not zero. Two nested squares drawn in the same direction leave a hole
// with Alternate and are filled solid with Winding.
enum FillMode {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};
using GpFillMode = FillMode;

// Exclude and Complement are mirror images: Exclude keeps the existing area minus the new one,
// Complement keeps the new area minus the existing one. Swapping the operands turns one into the
// other.
enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

using GraphicsState = UINT;

// The low three bits hold the kind of point and the higher bits are flags, so mask before
// comparing. For example 0x83 is a Bezier point that closes its subpath: 0x83 & 0x07 gives 3, and
// the 0x80 bit is set.
enum PathPointType {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
};

// The default flatness of Flatten: the largest distance from a curve to its polyline.
constexpr float FlatnessDefault = 0.25f;

// Image::GetType starts from Unknown, so that is also what a failed query returns.
enum ImageType {
    ImageTypeUnknown = 0,
    ImageTypeBitmap = 1,
    ImageTypeMetafile = 2,
};

// Independent bits that are combined with OR: 0x0012 means an RGB image (0x0010) with alpha
// (0x0002).
enum ImageFlags {
    ImageFlagsNone = 0,
    ImageFlagsScalable = 0x0001,
    ImageFlagsHasAlpha = 0x0002,
    ImageFlagsHasTranslucent = 0x0004,
    ImageFlagsPartiallyScalable = 0x0008,
    ImageFlagsColorSpaceRGB = 0x0010,
    ImageFlagsColorSpaceCMYK = 0x0020,
    ImageFlagsColorSpaceGRAY = 0x0040,
    ImageFlagsColorSpaceYCBCR = 0x0080,
    ImageFlagsColorSpaceYCCK = 0x0100,
    ImageFlagsHasRealDPI = 0x1000,
    ImageFlagsHasRealPixelSize = 0x2000,
    ImageFlagsReadOnly = 0x00010000,
    ImageFlagsCaching = 0x00020000,
};

// The rotation applies first and the flip second, which makes the sixteen names cover just eight
// distinct results. Rotate180FlipY, for instance, takes (x, y) to (-x, -y) and then to (-x, y),
// which is RotateNoneFlipX. A switch needs the values 0 to 7 and cannot repeat an alias.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone,
};

// Bits for the flags argument of Bitmap::LockBits; reading and writing together is 3. In GDI+,
// UserInputBuf means that the caller has already set Scan0 and Stride to a buffer of its own.
enum ImageLockMode {
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    ImageLockModeUserInputBuf = 0x0004,
};

// Bits for ColorPalette::Flags.
enum PaletteFlags {
    PaletteFlagsHasAlpha = 0x0001,
    PaletteFlagsGrayScale = 0x0002,
    PaletteFlagsHalftone = 0x0004,
};

// Bits for ImageCodecInfo::Flags. A built-in codec that both reads and writes bitmaps has
// 0x00010007: 1 + 2 + 4 + 0x00010000.
enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsSupportVector = 0x00000008,
    ImageCodecFlagsSeekableEncode = 0x00000010,
    ImageCodecFlagsBlockingDecode = 0x00000020,
    ImageCodecFlagsBuiltin = 0x00010000,
    ImageCodecFlagsSystem = 0x00020000,
    ImageCodecFlagsUser = 0x00040000,
};

// These look like the PropertyTagType constants, and 1 to 5 and 7 do agree, but the sets are not
// interchangeable: 9 is a pointer here and a signed long there.
enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8,
    EncoderParameterValueTypePointer = 9,
};

enum DebugEventLevel {
    DebugEventLevelFatal = 0,
    DebugEventLevelWarning = 1,
};

// ---------------------------------------------------------------------------------------------
// Pixel formats: index in the low byte, bits per pixel in the second, kind flags above.
using PixelFormat = INT;

// The kind flags take one bit each from bit 16 up, so they can be ORed with an index and a depth
// without disturbing either.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
// Marks colour channels already multiplied by alpha. The formats that carry it carry
// PixelFormatAlpha too, so IsAlphaPixelFormat is true for them as well.
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
// Marks the formats with 16 bits per channel: the 16-bit grey scale, 48-bit and 64-bit ones.
constexpr PixelFormat PixelFormatExtended = 0x00100000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;

// Undefined and DontCare are both 0, so they cannot be told apart by value, and GetPixelFormatSize
// gives 0 for them. Check for that before dividing by the depth.
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormatDontCare = 0;
constexpr PixelFormat PixelFormat1bppIndexed = 1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat4bppIndexed = 2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat8bppIndexed = 3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppGrayScale = 4 | (16 << 8) | PixelFormatExtended;
// Depth counts stored bits, not useful ones: this format carries 15 bits of colour but reports 16.
constexpr PixelFormat PixelFormat16bppRGB555 = 5 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppRGB565 = 6 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppARGB1555 = 7 | (16 << 8) | PixelFormatAlpha | PixelFormatGDI;
constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
// A pixel takes four bytes here, yet the alpha flag is absent, so the fourth byte must not be read
// as opacity.
constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppARGB =
    10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
constexpr PixelFormat PixelFormat32bppPARGB =
    11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;
constexpr PixelFormat PixelFormat48bppRGB = 12 | (48 << 8) | PixelFormatExtended;
constexpr PixelFormat PixelFormat64bppARGB =
    13 | (64 << 8) | PixelFormatAlpha | PixelFormatCanonical | PixelFormatExtended;
constexpr PixelFormat PixelFormat64bppPARGB =
    14 | (64 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatExtended;
// No kind flag is set, so the value is just 0x200F and the four Is... tests below return FALSE.
constexpr PixelFormat PixelFormat32bppCMYK = 15 | (32 << 8);
// One past the highest index, 15; a table indexed by the low byte needs this many entries.
constexpr PixelFormat PixelFormatMax = 16;

// Pins the composed values to GDI+'s numbers, so that a change to a flag or index stops the build.
// For 24bppRGB: index 0x08, depth 24 << 8 = 0x1800 and the GDI flag 0x20000 give 0x00021808.
static_assert(PixelFormat24bppRGB == 0x00021808 && PixelFormat32bppARGB == 0x0026200A &&
              PixelFormat8bppIndexed == 0x00030803 && PixelFormat32bppPARGB == 0x000E200B);

// Returns bits per pixel, not bytes. The shift drops the index and the mask drops the kind flags:
// 0x00021808 >> 8 is 0x218, and & 0xFF leaves 0x18, which is 24. The indexed formats can answer 1
// or 4, so row sizes must be worked out in bits.
constexpr UINT GetPixelFormatSize(PixelFormat f) {
    return (static_cast<UINT>(f) >> 8) & 0xFF;
}
// This test and the ones after it turn the masked bit into TRUE or FALSE, because the raw bit,
// such as 0x00010000, would not compare equal to TRUE.
constexpr BOOL IsIndexedPixelFormat(PixelFormat f) {
    return (f & PixelFormatIndexed) ? TRUE : FALSE;
}
constexpr BOOL IsAlphaPixelFormat(PixelFormat f) {
    return (f & PixelFormatAlpha) ? TRUE : FALSE;
}
constexpr BOOL IsExtendedPixelFormat(PixelFormat f) {
    return (f & PixelFormatExtended) ? TRUE : FALSE;
}
constexpr BOOL IsCanonicalPixelFormat(PixelFormat f) {
    return (f & PixelFormatCanonical) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Geometry
struct Point {
    INT X = 0, Y = 0;
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
};

// The INT and REAL versions of the geometry types also steer overloading: Graphics and Bitmap pass
// their fields on to the integer or the floating-point call accordingly.
struct PointF {
    REAL X = 0, Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
};

struct Size {
    INT Width = 0, Height = 0;
    Size() = default;
    Size(INT w, INT h) : Width(w), Height(h) {}
};

struct SizeF {
    REAL Width = 0, Height = 0;
    SizeF() = default;
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
};

// The right and bottom edges lie outside the rectangle. Rect(10, 20, 30, 40) has right 40 and
// bottom 60, and its last pixel is (39, 59).
struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    // Negative sizes count as empty too; nothing normalises them by swapping edges.
    BOOL IsEmptyArea() const { return (Width <= 0 || Height <= 0) ? TRUE : FALSE; }
    // Left and top are included, right and bottom are not, so rectangles that share an edge never
    // both contain a point. An empty rectangle contains nothing.
    BOOL Contains(INT x, INT y) const {
        return (x >= X && x < X + Width && y >= Y && y < Y + Height) ? TRUE : FALSE;
    }
    // Compares the fields, not the area covered: two empty rectangles at different positions are
    // unequal.
    BOOL Equals(const Rect& r) const {
        return (X == r.X && Y == r.Y && Width == r.Width && Height == r.Height) ? TRUE : FALSE;
    }
};
using GpRect = Rect;

struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    BOOL IsEmptyArea() const { return (Width <= 0 || Height <= 0) ? TRUE : FALSE; }
};
using GpRectF = RectF;

// ---------------------------------------------------------------------------------------------
// Colour: 0xAARRGGBB.
class Color {
public:
    // Transparent is white with zero alpha, so its colour bits are not zero. Lime is full green,
    // while Green is the half-strength 0x80.
    enum : ARGB {
        Transparent = 0x00FFFFFF,
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        Lime = 0xFF00FF00,
        Green = 0xFF008000,
        Blue = 0xFF0000FF,
        Gray = 0xFF808080,
        Yellow = 0xFFFFFF00,
    };
    enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
    // Each mask is 0xFF moved by the matching shift above; the two lists have to change together.
    enum : ARGB {
        AlphaMask = 0xFF000000,
        RedMask = 0x00FF0000,
        GreenMask = 0x0000FF00,
        BlueMask = 0x000000FF
    };

    // The default colour is opaque black, not transparent.
    Color() : argb_(Black) {}
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    // Alpha comes first, unlike in the three-argument form, where the first argument is red.
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
    // Left implicit, so a plain ARGB number or a named colour can be passed where a Color is
    // expected. A COLORREF would also compile here, but it keeps red in the low byte: 0x000000FF
    // would become blue with zero alpha. Use SetFromCOLORREF for those.
    Color(ARGB argb) : argb_(argb) {}

    BYTE GetAlpha() const { return static_cast<BYTE>(argb_ >> AlphaShift); }
    BYTE GetA() const { return GetAlpha(); }
    // The cast to BYTE drops the channels above: for 0x80FF4020 the shift gives 0x80FF and the
    // cast leaves 0xFF.
    BYTE GetRed() const { return static_cast<BYTE>(argb_ >> RedShift); }
    BYTE GetR() const { return GetRed(); }
    BYTE GetGreen() const { return static_cast<BYTE>(argb_ >> GreenShift); }
    BYTE GetG() const { return GetGreen(); }
    BYTE GetBlue() const { return static_cast<BYTE>(argb_ >> BlueShift); }
    BYTE GetB() const { return GetBlue(); }
    ARGB GetValue() const { return argb_; }
    void SetValue(ARGB argb) { argb_ = argb; }
    // A COLORREF has no alpha, so the result is made opaque.
    void SetFromCOLORREF(COLORREF rgb) {
        argb_ = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    }
    // Alpha is dropped without blending, so a round trip through COLORREF turns a translucent
    // colour opaque.
    COLORREF ToCOLORREF() const { return RGB(GetRed(), GetGreen(), GetBlue()); }

    // The channels are widened to ARGB before shifting; a BYTE would be promoted to signed int,
    // which cannot hold 0xFF << 24. MakeARGB(0x80, 0x10, 0x20, 0x30) gives 0x80102030.
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return (ARGB{a} << AlphaShift) | (ARGB{r} << RedShift) | (ARGB{g} << GreenShift) |
               (ARGB{b} << BlueShift);
    }

private:
    ARGB argb_;
};

// ---------------------------------------------------------------------------------------------
// Imaging records
struct BitmapData {
    UINT Width;
    UINT Height;
    // Bytes from one row to the next, padding included; row y starts at Scan0 + y * Stride. It is
    // negative for a bottom-up image, so keep it signed in address arithmetic.
    INT Stride;
    // The member has the same name as its type, hence the qualified type name.
    Gdiplus::PixelFormat PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

// A header followed by Count entries, of which the declaration shows the first. Allocate by Count,
// not with sizeof: 256 entries need 8 + 256 * 4 = 1032 bytes.
struct ColorPalette {
    UINT Flags;
    UINT Count;
    ARGB Entries[1];
};

// In GDI+, value points into the same buffer, behind the record. The buffer must therefore have
// the size that Image::GetPropertyItemSize reports, and value dies with it.
struct PropertyItem {
    PROPID id;
    ULONG length; // bytes of value
    WORD type;    // PropertyTagType*
    void* value;
};

constexpr WORD PropertyTagTypeByte = 1;
constexpr WORD PropertyTagTypeASCII = 2;
constexpr WORD PropertyTagTypeShort = 3;
constexpr WORD PropertyTagTypeLong = 4;
constexpr WORD PropertyTagTypeRational = 5;
constexpr WORD PropertyTagTypeUndefined = 7;
constexpr WORD PropertyTagTypeSLONG = 9;
constexpr WORD PropertyTagTypeSRational = 10;

// A stored 10 means 100 milliseconds.
constexpr PROPID PropertyTagFrameDelay = 0x5100; // LONG per frame, hundredths of a second
constexpr PROPID PropertyTagLoopCount = 0x5101;  // SHORT, 0 = forever
constexpr PROPID PropertyTagGlobalPalette = 0x5102;
constexpr PROPID PropertyTagIndexBackground = 0x5103;
constexpr PROPID PropertyTagIndexTransparent = 0x5104;

// Value points to NumberOfValues items of the given Type; the count is in items, not bytes.
struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type; // EncoderParameterValueType
    void* Value;
};

// The array continues past its declared length when Count is above 1, so the plain struct has room
// for a single parameter.
struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

// Clsid is what Image::Save takes to choose an encoder, while FormatID is comparable with the GUID
// from Image::GetRawFormat. SigPattern and SigMask each hold SigCount runs of SigSize bytes.
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// ---------------------------------------------------------------------------------------------
// GUIDs
constexpr GUID ImageFormatUndefined{
    0xB96B3CA9, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// In GDI+, the format of a bitmap made in memory rather than loaded. It differs from
// ImageFormatBMP, so comparing with that one alone misses such images.
constexpr GUID ImageFormatMemoryBMP{
    0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatBMP{0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatEMF{0xB96B3CAC, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatWMF{0xB96B3CAD, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatJPEG{0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatPNG{0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatGIF{0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatTIFF{0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatEXIF{0xB96B3CB2, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// The first field jumps from 0xB96B3CB2 to 0xB96B3CB5 here, so the formats are not one unbroken
// range.
constexpr GUID ImageFormatIcon{0xB96B3CB5, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// The frame dimension says what the frames of an image are: animation steps for Time, as in a GIF,
// and pages for Page, as in a multi-page TIFF. It is passed to Image::GetFrameCount and
// SelectActiveFrame.
constexpr GUID FrameDimensionTime{
    0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
constexpr GUID FrameDimensionResolution{
    0x84236F7B, 0x3BD3, 0x428F, {0x8D, 0xAB, 0x4E, 0xA1, 0x43, 0x9C, 0xA3, 0x15}};
constexpr GUID FrameDimensionPage{
    0x7462DC86, 0x6180, 0x4C7E, {0x8E, 0x3F, 0xEE, 0x73, 0x33, 0xA7, 0xA4, 0x83}};

// Goes into EncoderParameter::Guid, with one Long value; for JPEG it runs from 0 to 100.
constexpr GUID EncoderQuality{0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

// ---------------------------------------------------------------------------------------------
// Start-up
using DebugEventProc = void(WINAPI*)(DebugEventLevel level, CHAR* message);
using NotificationHookProc = Status(WINAPI*)(ULONG_PTR* token);
using NotificationUnhookProc = void(WINAPI*)(ULONG_PTR token);

struct GdiplusStartupInput {
    UINT32 GdiplusVersion;
    DebugEventProc DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;

    // The defaults make a plain GdiplusStartupInput ready to pass, with the version already set to
    // 1.
    GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr, BOOL suppressBackgroundThread = FALSE,
                        BOOL suppressExternalCodecs = FALSE)
        : GdiplusVersion(1), DebugEventCallback(debugEventCallback),
          SuppressBackgroundThread(suppressBackgroundThread), SuppressExternalCodecs(suppressExternalCodecs) {
    }
};

// In GDI+, these hooks matter when SuppressBackgroundThread is TRUE: the caller then has to call
// them itself around its message loop.
struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook;
    NotificationUnhookProc NotificationUnhook;
};

using GetThumbnailImageAbort = BOOL(CALLBACK*)(void* callbackData);
using DrawImageAbort = GetThumbnailImageAbort;

} // namespace Gdiplus
