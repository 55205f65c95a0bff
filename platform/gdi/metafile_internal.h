// The recording side of enhanced metafiles, for the drawing calls of the folder. A drawing call
// made on a metafile DC opens a MetaCall at its top: the DC's state is taken as a snapshot, the
// call's arguments go into one record in metafile device coordinates, and the call returns without
// drawing. Playback (metafile.cpp) calls the same drawing functions on the target DC, so recorded
// and direct drawing share one drawing path.
#pragma once

#include "platform/gdi/objects_internal.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::gdi::detail {

enum class MetaOp : uint8_t {
    SetPixel,
    LineTo,
    Polyline,
    PolylineTo,
    Rectangle,
    RoundRect,
    Ellipse,
    Polygon,
    PolyPolygon,
    PatBlt,
    RegionFill,
    Text,
    DrawText,
    FillRect,
    FrameRect,
    InvertRect,
    DrawFocusRect,
    DrawEdge,
    StretchBlt,
    TransparentBlt,
    AlphaBlend,
    DrawIcon,
};

struct MetaRecord {
    MetaOp op{};
    size_t state = 0;          // index of the DC's state snapshot for the call
    POINT position{};          // the current position (metafile device coordinates)
    std::vector<POINT> points; // metafile device coordinates
    std::vector<INT> values;   // counts, extents, flags, raster operations, colours
    std::vector<RECT> rects;   // regions, metafile device coordinates
    std::u32string text;
    // A brush argument: an index into the metafile's objects, or a system colour index + 1.
    int brushObject = -1;
    intptr_t brushRaw = 0;
    HICON icon = nullptr;         // a copy owned by the metafile
    std::vector<uint32_t> pixels; // blit sources, 0xAARRGGBB rows top-down
    LONG sourceWidth = 0, sourceHeight = 0;
    RECT bounds{}; // what the call can touch, metafile device coordinates (empty: nothing)
};

struct MetaFile;

// Open on a drawing call: true (and holding the table lock) when the DC records.
class MetaCall {
public:
    MetaCall(HDC hdc, MetaOp op);
    ~MetaCall();
    MetaCall(const MetaCall&) = delete;
    MetaCall& operator=(const MetaCall&) = delete;
    explicit operator bool() const { return record_ != nullptr; }
    MetaRecord* operator->() const { return record_; }
    DcObject& Dc() const { return *dc_; }

    POINT Device(LONG x, LONG y) const;
    void Point(LONG x, LONG y) { record_->points.push_back(Device(x, y)); }
    void Points(const POINT* points, int count);
    void Brush(HBRUSH brush);
    // Copies the source rectangle of a blit (extents of either sign). false when the source DC has
    // no pixels or the rectangle lies outside them; clip, when set, allows a rectangle partly
    // outside, keeping only the part inside (the destination points are cut to match).
    bool Source(HDC source, int x, int y, int w, int h, bool clip);
    // Grows the record's bounds by a box in metafile device coordinates.
    void Touch(RECT box);
    // Drops the record of a call that fails.
    void Cancel();

private:
    std::unique_lock<std::recursive_mutex> lock_;
    DcObject* dc_ = nullptr;
    MetaFile* file_ = nullptr;
    MetaRecord* record_ = nullptr;
};

// Text output shared by the text calls and playback (text_draw.cpp).
BOOL TextOutAt(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u32string& text,
               const INT* dx);
int DrawTextU(HDC hdc, const std::u32string& text, LPRECT rect, UINT format);

} // namespace platform::gdi::detail
