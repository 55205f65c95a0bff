// The GDI object table shared by the folder's sources.
#pragma once

#include "platform/gdi/draw.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::gdi::detail {

struct Object {
    explicit Object(DWORD t) : type(t) {}
    virtual ~Object() = default;
    DWORD type; // OBJ_*
    bool stock = false;
    UINT selections = 0; // DCs that have it selected
};

struct BitmapObject : Object {
    BitmapObject() : Object(OBJ_BITMAP) {}
    LONG width = 0;
    LONG height = 0; // rows, positive
    WORD bitCount = 32;
    bool dib = false;
    bool topDown = false; // DIB sections only; device-dependent bitmaps are stored top-down
    size_t stride = 0;
    std::unique_ptr<BYTE[]> storage;
    std::vector<RGBQUAD> palette;
    bool bitfields = false;
    DWORD masks[3] = {};
    BITMAPINFOHEADER header{}; // as given to CreateDIBSection

    BYTE* Row(LONG y) const {
        const LONG stored = (dib && !topDown) ? height - 1 - y : y;
        return storage.get() + static_cast<size_t>(stored) * stride;
    }
};

// Glyphs of a font, rendered from unhinted outlines and kept by the font.
struct Glyph {
    LONG advance = 0;      // whole pixels
    int left = 0, top = 0; // bitmap origin from the pen position on the baseline (top upwards)
    int width = 0, rows = 0;
    std::vector<uint8_t> coverage; // width * rows, 0..255
};
struct FontObject : Object {
    FontObject() : Object(OBJ_FONT) {}
    ~FontObject() override;
    LOGFONTW logW{};
    LOGFONTA logA{};
    ResolvedFont resolved;
    std::map<std::pair<char32_t, bool>, std::unique_ptr<Glyph>> glyphs; // by character and antialiasing
    FT_FaceRec_* face = nullptr;
    bool faceTried = false;
    std::mutex faceMutex;
};

struct RegionObject : Object {
    RegionObject() : Object(OBJ_REGION) {}
    std::vector<RECT> rects; // canonical banded form
};

struct PenObject : Object {
    PenObject() : Object(OBJ_PEN) {}
    int style = PS_SOLID;
    int width = 0; // 0 and 1 are the one-pixel pen
    COLORREF color = 0;
    bool dcPen = false; // DC_PEN: the DC's pen colour
};

struct BrushObject : Object {
    BrushObject() : Object(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    bool dcBrush = false; // DC_BRUSH: the DC's brush colour
    int hatch = -1;       // HS_* of a hatched brush
};

// Icons and cursors live in the table too, under a kind of their own that GetObjectType does not
// report and DeleteObject does not delete.
constexpr DWORD kIconKind = 0x1000;
struct IconObject : Object {
    IconObject() : Object(kIconKind) {}
    bool isIcon = true;
    POINT hotspot{};
    LONG width = 0, height = 0;
    std::vector<uint32_t> argb; // the colour image, rows top-down (alpha straight when hasAlpha)
    std::vector<uint8_t> mask;  // 1: the screen shows through (the AND mask)
    bool hasAlpha = false;
};

// What SaveDC keeps.
struct DcState {
    HBITMAP bitmap = nullptr; // memory DCs only
    HFONT font = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    int stretchMode = BLACKONWHITE;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    POINT viewportOrg{};
    POINT windowOrg{};
    POINT position{};
    bool hasClip = false;
    std::vector<RECT> clip; // the application clip region, device coordinates
};

struct PrintJob; // printer.cpp
struct MetaFile; // metafile.cpp

struct DcObject : Object, DcState {
    explicit DcObject(bool isMemory) : Object(isMemory ? OBJ_MEMDC : OBJ_DC), memory(isMemory) {}
    explicit DcObject(DWORD kind) : Object(kind), memory(false) {}
    bool memory;
    std::vector<DcState> saved;
    // DCs that draw into a surface they do not own: the screen, and windows. Device coordinates are
    // relative to origin within the surface; the system clip (surface coordinates) bounds all
    // drawing.
    HBITMAP surface = nullptr;
    bool screen = false;
    POINT origin{};
    bool hasSystemClip = false;
    std::vector<RECT> systemClip;
    // Printer DCs: the document being printed.
    std::shared_ptr<PrintJob> print;
    // Enhanced-metafile DCs: the metafile being recorded (the DC has no pixels), and the printer
    // whose device capabilities it answers when it was made for one.
    std::shared_ptr<MetaFile> meta;
    std::shared_ptr<PrintJob> reference;
};

// GetDeviceCaps of a printer DC (printer.cpp).
int PrinterCaps(const PrintJob& job, int index);

// Region arithmetic on canonical rectangle lists (the modes of CombineRgn).
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
RECT BoundsOf(const std::vector<RECT>& rects);
// The canonical list of one rectangle (empty when the rectangle is).
std::vector<RECT> RectList(const RECT& rect);
void OffsetRects(std::vector<RECT>& rects, LONG dx, LONG dy);
// Every table access holds this lock; GDI calls are serialised as a whole.
std::recursive_mutex& TableMutex();
void* Register(std::unique_ptr<Object> object);
Object* Find(const void* handle);
void Unregister(const void* handle);
template <class T> T* FindAs(const void* handle, DWORD type) {
    Object* o = Find(handle);
    return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
inline RegionObject* FindRegion(const void* handle) {
    return FindAs<RegionObject>(handle, OBJ_REGION);
}
inline DcObject* FindDc(const void* handle) {
    Object* o = Find(handle);
    return o && (o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_ENHMETADC)
               ? static_cast<DcObject*>(o)
               : nullptr;
}

// Registers a new DC with the default objects selected (and the one-pixel monochrome bitmap for a
// memory DC).
HDC RegisterDc(std::unique_ptr<DcObject> dc);

// Fonts are made in font.cpp. rawA, when given, is kept as GetObjectA's answer.
HFONT MakeFont(const LOGFONTW& lf, const LOGFONTA* rawA, bool stock);
HFONT StockFont(int index);
HFONT DefaultFont();
HPEN StockPen(int index);
HBRUSH StockBrush(int index);

// The bitmap a DC draws into (the selected bitmap, or the surface); null for a DC without pixels.
BitmapObject* TargetOf(const DcObject* dc);
// Raw pixels in a bitmap's own format, and their 0xAARRGGBB meaning.
uint32_t ReadRaw(const BitmapObject& b, LONG x, LONG y);
void WriteRaw(const BitmapObject& b, LONG x, LONG y, uint32_t v);
uint32_t DecodeRaw(const BitmapObject& b, uint32_t raw);
uint32_t EncodeRaw(const BitmapObject& b, uint32_t argb);
// A bitmap that is read when a DC of the screen is a source: the window system composes the
// desktop and the windows on it into one.
BitmapObject* ScreenSource();

struct FontLayout {
    LONG ascent = 0, descent = 0, height = 0, externalLeading = 0;
    LONG underlinePosition = 0, underlineThickness = 1; // from the baseline, downwards
    LONG strikeoutPosition = 0;                         // from the baseline, upwards
    bool underline = false, strikeOut = false;
};
// Takes the font's face lock for the call; the glyphs stay valid while the font exists.
bool LayoutGlyphs(HFONT font, const std::u32string& text, bool antialias, FontLayout* layout,
                  std::vector<const Glyph*>* glyphs);

} // namespace platform::gdi::detail
