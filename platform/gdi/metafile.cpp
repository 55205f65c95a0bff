// Enhanced metafiles: the recorder behind MetaCall, and playback through the drawing calls.
#include "platform/gdi/metafile.h"

#include "platform/gdi/metafile_internal.h"

#include "platform/com/oleembed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using namespace platform::gdi;
using platform::gdi::detail::DcObject;
using platform::gdi::detail::MetaOp;
using platform::gdi::detail::MetaRecord;

namespace platform::gdi::detail {

// A pen, brush or font as it was selected: stock objects by handle, others by value, so that the
// metafile does not depend on objects the caller deletes later.
struct MetaObject {
    DWORD type = 0;
    // Set only for stock objects, whose other fields except the type stay at their defaults.
    HGDIOBJ stock = nullptr;
    // For a hatched brush, width carries the hatch value; for other brushes it stays 0.
    int style = 0, width = 0;
    COLORREF color = 0;
    LOGFONTW font{};
    // The memcmp covers the whole face-name array, so fonts that differ only after the name's
    // terminator count as different and take two entries.
    bool operator==(const MetaObject& o) const {
        return type == o.type && stock == o.stock && style == o.style && width == o.width &&
               color == o.color && std::memcmp(&font, &o.font, sizeof font) == 0;
    }
};

// What the drawing calls read of a DC.
struct MetaState {
    COLORREF textColor = 0, bkColor = 0, dcBrushColor = 0, dcPenColor = 0;
    int bkMode = 0, rop2 = 0, polyFillMode = 0, stretchMode = 0;
    UINT textAlign = 0;
    // Indices rather than handles, with -1 where nothing could be recorded; Player::Object turns
    // -1 into null and the selection is then left as it was.
    int pen = -1, brush = -1, font = -1; // MetaFile::objects
    bool hasClip = false;
    std::vector<RECT> clip; // metafile device coordinates
    bool operator==(const MetaState& o) const {
        const auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        return textColor == o.textColor && bkColor == o.bkColor && dcBrushColor == o.dcBrushColor &&
               dcPenColor == o.dcPenColor && bkMode == o.bkMode && rop2 == o.rop2 &&
               polyFillMode == o.polyFillMode && stretchMode == o.stretchMode && textAlign == o.textAlign &&
               pen == o.pen && brush == o.brush && font == o.font && hasClip == o.hasClip &&
               std::equal(clip.begin(), clip.end(), o.clip.begin(), o.clip.end(), same);
    }
};

// The recorded picture, filled by MetaCall and read by Player. Records name their state by index
// and states name their objects by index, so entries of either list must not be removed or
// reordered. The records own their icons, which is why the class cannot be copied: two copies
// would destroy the same handles.
struct MetaFile {
    MetaFile() = default;
    MetaFile(const MetaFile&) = delete;
    MetaFile& operator=(const MetaFile&) = delete;
    ~MetaFile() {
        for (const MetaRecord& r : records)
            if (r.icon) DestroyIcon(r.icon);
    }
    // The picture frame in metafile device pixels; without a frame given, the bounds.
    bool hasFrame = false;
    // Kept as fractions of a pixel because the playback scale is computed from them.
    double frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    RECT bounds{}; // empty while nothing is drawn
    std::vector<MetaObject> objects;
    std::vector<MetaState> states;
    std::vector<MetaRecord> records;

    // Returns the index of an equal entry or appends a new one, so reselecting the same pen does
    // not grow the list. An unknown handle, or a kind other than pen, brush or font that is not
    // stock, gives -1.
    int ObjectIndex(HGDIOBJ handle) {
        const Object* o = Find(handle);
        if (!o) return -1;
        MetaObject m;
        m.type = o->type;
        if (o->stock) {
            m.stock = handle;
        } else if (o->type == OBJ_PEN) {
            const auto* p = static_cast<const PenObject*>(o);
            m.style = p->style, m.width = p->width, m.color = p->color;
        } else if (o->type == OBJ_BRUSH) {
            const auto* b = static_cast<const BrushObject*>(o);
            m.style = static_cast<int>(b->style), m.color = b->color;
            // Player::Object passes width back as the hatch field of the LOGBRUSH.
            if (b->style == BS_HATCHED) m.width = b->hatch;
        } else if (o->type == OBJ_FONT) {
            m.font = static_cast<const FontObject*>(o)->logW;
        } else {
            return -1;
        }
        const auto it = std::find(objects.begin(), objects.end(), m);
        if (it != objects.end()) return static_cast<int>(it - objects.begin());
        objects.push_back(m);
        return static_cast<int>(objects.size() - 1);
    }
};

struct MetaFileObject : Object {
    MetaFileObject() : Object(OBJ_ENHMETAFILE) {}
    // Shared so that playback can hold the picture independently of its handle.
    std::shared_ptr<MetaFile> file;
};

namespace {

bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// An empty rectangle is ignored rather than merged. Otherwise the initial {0, 0, 0, 0} would
// stretch the bounds of a shape at 100..200 back to the origin.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Names the operations whose outline can reach past their points, for which the destructor widens
// the bounds.
bool DrawsWithPen(MetaOp op) {
    switch (op) {
    case MetaOp::LineTo:
    case MetaOp::Polyline:
    case MetaOp::PolylineTo:
    case MetaOp::Rectangle:
    case MetaOp::RoundRect:
    case MetaOp::Ellipse:
    case MetaOp::Polygon:
    case MetaOp::PolyPolygon:
        return true;
    default:
        return false;
    }
}

} // namespace

// Opens a record when the DC is recording and snapshots the settings the call depends on. The
// caller then adds points, values or pixels, and the destructor works out the bounds. For any
// other DC the lock is released at once and no record is made, so the caller draws normally.
MetaCall::MetaCall(HDC hdc, MetaOp op) : lock_(TableMutex()) {
    dc_ = FindDc(hdc);
    if (!dc_ || !dc_->meta) {
        lock_.unlock();
        return;
    }
    file_ = dc_->meta.get();
    MetaState s;
    s.textColor = dc_->textColor, s.bkColor = dc_->bkColor;
    s.dcBrushColor = dc_->dcBrushColor, s.dcPenColor = dc_->dcPenColor;
    s.bkMode = dc_->bkMode, s.rop2 = dc_->rop2, s.polyFillMode = dc_->polyFillMode;
    s.stretchMode = dc_->stretchMode, s.textAlign = dc_->textAlign;
    s.pen = file_->ObjectIndex(dc_->pen);
    s.brush = file_->ObjectIndex(dc_->brush);
    s.font = file_->ObjectIndex(dc_->font);
    s.hasClip = dc_->hasClip;
    if (s.hasClip) s.clip = dc_->clip;
    // Compared with the latest state only. A run of calls with unchanged settings shares one
    // entry, which also lets Play skip Apply between them.
    if (file_->states.empty() || !(file_->states.back() == s)) file_->states.push_back(std::move(s));
    // The pointer refers into the vector and holds only until another record is added, so no
    // second recording call on this DC may start while this one is alive.
    record_ = &file_->records.emplace_back();
    record_->op = op;
    record_->state = file_->states.size() - 1;
    // Stored with the record because lines, and text that uses the current position, start from it
    // at playback.
    record_->position = Device(dc_->position.x, dc_->position.y);
}

// The bounds are computed here because the points and rectangles arrive after construction. A
// cancelled call has a null record_ and leaves the file's bounds alone.
MetaCall::~MetaCall() {
    if (!record_) return;
    RECT box = record_->bounds;
    // A point covers one pixel: right and bottom are exclusive, so a box without the + 1 would be
    // empty and Union would drop it.
    const auto add = [&](const POINT& p) { box = Union(box, {p.x, p.y, p.x + 1, p.y + 1}); };
    for (const POINT& p : record_->points)
        add(p);
    for (const RECT& r : record_->rects)
        box = Union(box, r);
    if (record_->op == MetaOp::LineTo || record_->op == MetaOp::PolylineTo) add(record_->position);
    if (DrawsWithPen(record_->op) && !IsEmpty(box)) {
        const auto* pen = FindAs<PenObject>(dc_->pen, OBJ_PEN);
        // Grows by the full pen width on each side, at least 1. With a pen of 3, a box spanning
        // 10..21 becomes 7..24.
        const LONG grow = pen ? std::max(1, pen->width) : 1;
        box = {box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
    }
    record_->bounds = box;
    file_->bounds = Union(file_->bounds, box);
}

// Shifts by the two origins without scaling: with viewport origin 10 and window origin 100, x =
// 120 becomes 30.
POINT MetaCall::Device(LONG x, LONG y) const {
    return {x + dc_->viewportOrg.x - dc_->windowOrg.x, y + dc_->viewportOrg.y - dc_->windowOrg.y};
}

void MetaCall::Points(const POINT* points, int count) {
    for (int i = 0; i < count; ++i)
        Point(points[i].x, points[i].y);
}

// FillRect-style calls also accept a system colour index plus one in place of a brush handle. Such
// a value is not found in the table and is kept as a raw number for BrushOf to pass on.
void MetaCall::Brush(HBRUSH brush) {
    if (FindAs<BrushObject>(brush, OBJ_BRUSH))
        record_->brushObject = file_->ObjectIndex(brush);
    else
        record_->brushRaw = reinterpret_cast<intptr_t>(brush);
}

// Drops the last record, so it has to be this call's own. A state added by the constructor stays
// and can serve the next call.
void MetaCall::Cancel() {
    file_->records.pop_back();
    record_ = nullptr;
}

// Widens the record's bounds by a box whose corners may come in either order; the destructor then
// adds the points to it.
void MetaCall::Touch(RECT box) {
    if (box.left > box.right) std::swap(box.left, box.right);
    if (box.top > box.bottom) std::swap(box.top, box.bottom);
    record_->bounds = Union(record_->bounds, box);
}

// Copies the source pixels into the record, since the source DC may have changed or gone by
// playback. False means the source cannot be used: no DC, no bitmap, or an area reaching outside
// the bitmap while clip is off. With clip on, the destination corners must already be in points 0
// and 1, because they are trimmed here.
bool MetaCall::Source(HDC source, int x, int y, int w, int h, bool clip) {
    const DcObject* sdc = FindDc(source);
    if (!sdc) return false;
    const BitmapObject* bitmap = sdc->screen ? ScreenSource() : TargetOf(sdc);
    if (!bitmap) return false;
    const int64_t sw = std::abs(int64_t{w}), sh = std::abs(int64_t{h});
    // A negative extent runs backwards from x, so x = 10 with w = -4 covers 6..10. The origins
    // then turn this into bitmap coordinates, in 64 bits so the sums cannot overflow.
    const int64_t x0 = (w < 0 ? int64_t{x} + w : x) + sdc->viewportOrg.x - sdc->windowOrg.x + sdc->origin.x;
    const int64_t y0 = (h < 0 ? int64_t{y} + h : y) + sdc->viewportOrg.y - sdc->windowOrg.y + sdc->origin.y;
    const int64_t cx0 = std::max<int64_t>(x0, 0), cy0 = std::max<int64_t>(y0, 0);
    const int64_t cx1 = std::min<int64_t>(x0 + sw, bitmap->width),
                  cy1 = std::min<int64_t>(y0 + sh, bitmap->height);
    const bool inside = cx0 == x0 && cy0 == y0 && cx1 == x0 + sw && cy1 == y0 + sh;
    if (!inside && !clip) return false;
    // The source size stays 0 here, which Player::Blit takes as a sign to draw nothing.
    if (cx0 >= cx1 || cy0 >= cy1) return true; // nothing of the source: the call draws nothing
    if (!inside) {
        // Cut the destination (points 0 and 1) in proportion, as the blit leaves out what lies
        // outside the source; mirrored blits take the other end.
        const auto cut = [](LONG& a, LONG& b, double fa, double fb, bool mirror) {
            const LONG lo = std::min(a, b), span = std::abs(b - a);
            if (mirror) std::tie(fa, fb) = std::pair{1 - fb, 1 - fa};
            // With 10 of 40 source columns cut on the left, fa is 0.25 and fb is 1, so a
            // destination of 100..300 becomes 150..300. Mirrored, the fractions become 0 and 0.75
            // and it becomes 100..250.
            const LONG na = lo + static_cast<LONG>(std::lround(fa * span)),
                       nb = lo + static_cast<LONG>(std::lround(fb * span));
            if (a <= b)
                a = na, b = nb;
            else
                a = nb, b = na;
        };
        POINT& p0 = record_->points[0];
        POINT& p1 = record_->points[1];
        // The image is mirrored only when exactly one of destination and source runs backwards;
        // two reversals cancel out.
        cut(p0.x, p1.x, double(cx0 - x0) / double(sw), double(cx1 - x0) / double(sw),
            (p1.x < p0.x) != (w < 0));
        cut(p0.y, p1.y, double(cy0 - y0) / double(sh), double(cy1 - y0) / double(sh),
            (p1.y < p0.y) != (h < 0));
    }
    record_->sourceWidth = static_cast<LONG>(cx1 - cx0);
    record_->sourceHeight = static_cast<LONG>(cy1 - cy0);
    record_->pixels.reserve(static_cast<size_t>(record_->sourceWidth) *
                            static_cast<size_t>(record_->sourceHeight));
    // Stored row by row from the top without padding, the layout Player::Blit copies straight into
    // its bitmap.
    for (int64_t sy = cy0; sy < cy1; ++sy)
        for (int64_t sx = cx0; sx < cx1; ++sx)
            record_->pixels.push_back(
                DecodeRaw(*bitmap, ReadRaw(*bitmap, static_cast<LONG>(sx), static_cast<LONG>(sy))));
    return true;
}

} // namespace platform::gdi::detail

namespace {

using platform::gdi::detail::MetaFile;
using platform::gdi::detail::MetaState;

// About half the LONG range, which leaves room for the origin offsets that MappedRects adds after
// rounding.
constexpr double kFar = 1 << 30;

// Plays records into a DC with the frame mapped onto a rectangle: x' = ox + x * sx.
class Player {
public:
    // A frame of 0..200 played into 50..150 gives a scale of 0.5 and an offset of 50, so x = 200
    // lands on 150. A frame without extent in a direction uses scale 1 there, and a reversed
    // rectangle gives a negative scale that mirrors the picture. The target's clip is copied now
    // because Apply overwrites it.
    Player(HDC hdc, DcObject& target, const MetaFile& file, const RECT& rect)
        : hdc_(hdc), target_(target), file_(file), made_(file.objects.size(), nullptr),
          initialHasClip_(target.hasClip), initialClip_(target.clip) {
        const double fw = file.frameRight - file.frameLeft, fh = file.frameBottom - file.frameTop;
        sx_ = fw != 0 ? (rect.right - rect.left) / fw : 1;
        sy_ = fh != 0 ? (rect.bottom - rect.top) / fh : 1;
        ox_ = rect.left - file.frameLeft * sx_;
        oy_ = rect.top - file.frameTop * sy_;
    }
    // Stock handles never enter made_, so only objects created by this player are deleted. They
    // must be out of the DC by then, as DeleteObject refuses selected ones.
    ~Player() {
        for (HGDIOBJ h : made_)
            if (h) DeleteObject(h);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void Play(const MetaRecord& r);

private:
    // Mapped coordinates stay well inside the integers, however far the scale throws them.
    static LONG Round(double v) { return static_cast<LONG>(std::lround(std::clamp(v, -kFar, kFar))); }
    LONG X(LONG x) const { return Round(ox_ + x * sx_); }
    LONG Y(LONG y) const { return Round(oy_ + y * sy_); }
    POINT P(const POINT& p) const { return {X(p.x), Y(p.y)}; }
    // Two corners mapped, as they fall (blits mirror by the order) or ordered (shapes, text boxes).
    RECT Corners(const POINT& a, const POINT& b) const { return {X(a.x), Y(a.y), X(b.x), Y(b.y)}; }
    RECT R(const POINT& a, const POINT& b) const {
        RECT r = Corners(a, b);
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        return r;
    }
    std::vector<POINT> Mapped(const std::vector<POINT>& points) const {
        std::vector<POINT> out;
        out.reserve(points.size());
        for (const POINT& p : points)
            out.push_back(P(p));
        return out;
    }
    // Uses the mean of both scales, since a pen has a single width: 4 at scales 2 and 1 becomes 6.
    // Widths of 0 and 1 pass unchanged, and a thicker pen never shrinks below 1.
    LONG Width(int w) const {
        return w <= 1 ? w : std::max<LONG>(1, Round(w * (std::abs(sx_) + std::abs(sy_)) / 2));
    }
    HGDIOBJ Object(int index);
    HBRUSH BrushOf(const MetaRecord& r) {
        return r.brushObject >= 0 ? static_cast<HBRUSH>(Object(r.brushObject))
                                  : reinterpret_cast<HBRUSH>(r.brushRaw);
    }
    void Apply(const MetaState& s);
    // A region of mapped rectangles in the target's logical coordinates (device when device).
    std::vector<RECT> MappedRects(const std::vector<RECT>& rects, bool device) const;
    void Blit(const MetaRecord& r);

    HDC hdc_;
    DcObject& target_;
    const MetaFile& file_;
    std::vector<HGDIOBJ> made_;
    bool initialHasClip_;
    std::vector<RECT> initialClip_;
    double sx_ = 1, sy_ = 1, ox_ = 0, oy_ = 0;
    // The starting value matches no state index, so the first record always triggers Apply.
    size_t applied_ = std::numeric_limits<size_t>::max();
};

// Creates an object on first use and keeps it in made_ under the same index, so later states reuse
// the handle. A bad index gives null.
HGDIOBJ Player::Object(int index) {
    if (index < 0 || static_cast<size_t>(index) >= file_.objects.size()) return nullptr;
    const auto& m = file_.objects[static_cast<size_t>(index)];
    if (m.stock) return m.stock;
    HGDIOBJ& made = made_[static_cast<size_t>(index)];
    if (made) return made;
    if (m.type == OBJ_PEN) {
        made = CreatePen(m.style, Width(m.width), m.color);
    } else if (m.type == OBJ_BRUSH) {
        const LOGBRUSH b{static_cast<UINT>(m.style), m.color, static_cast<ULONG_PTR>(m.width)};
        made = CreateBrushIndirect(&b);
    } else if (m.type == OBJ_FONT) {
        LOGFONTW lf = m.font;
        // Multiplying by the absolute scale keeps the sign, which tells character height from cell
        // height: -12 at scale 2.5 becomes -30, and the default 0 stays 0.
        lf.lfHeight = Round(lf.lfHeight * std::abs(sy_));
        lf.lfWidth = Round(lf.lfWidth * std::abs(sx_));
        made = CreateFontIndirectW(&lf);
    }
    return made;
}

std::vector<RECT> Player::MappedRects(const std::vector<RECT>& rects, bool device) const {
    // X and Y give the target's logical coordinates; the origin shift turns them into the device
    // coordinates in which a DC's clip is kept.
    const LONG dx = device ? target_.viewportOrg.x - target_.windowOrg.x : 0;
    const LONG dy = device ? target_.viewportOrg.y - target_.windowOrg.y : 0;
    std::vector<RECT> out;
    for (const RECT& r : rects) {
        RECT m = {X(r.left) + dx, Y(r.top) + dy, X(r.right) + dx, Y(r.bottom) + dy};
        if (m.left > m.right) std::swap(m.left, m.right);
        if (m.top > m.bottom) std::swap(m.top, m.bottom);
        // Joining with RGN_OR merges rectangles that come to overlap through rounding, so an
        // inverted region does not flip a pixel twice.
        out = detail::CombineRects(out, detail::RectList(m), RGN_OR);
    }
    return out;
}

// Sets every recorded setting rather than just the differences, so the result does not depend on
// which state was applied before.
void Player::Apply(const MetaState& s) {
    SetTextColor(hdc_, s.textColor);
    SetBkColor(hdc_, s.bkColor);
    SetBkMode(hdc_, s.bkMode);
    SetROP2(hdc_, s.rop2);
    SetPolyFillMode(hdc_, s.polyFillMode);
    SetTextAlign(hdc_, s.textAlign);
    SetStretchBltMode(hdc_, s.stretchMode);
    SetDCBrushColor(hdc_, s.dcBrushColor);
    SetDCPenColor(hdc_, s.dcPenColor);
    // A null object leaves the current selection in place.
    for (int index : {s.pen, s.brush, s.font})
        if (HGDIOBJ h = Object(index)) SelectObject(hdc_, h);
    // The picture's clip lies within the clip the target had when playback began.
    if (!s.hasClip) {
        target_.hasClip = initialHasClip_;
        target_.clip = initialClip_;
    } else {
        std::vector<RECT> clip = MappedRects(s.clip, true);
        // Intersects with the clip saved at the start, not the current one, which already holds
        // the previous state's clip and would shrink from state to state.
        if (initialHasClip_) clip = detail::CombineRects(clip, initialClip_, RGN_AND);
        target_.hasClip = true;
        target_.clip = std::move(clip);
    }
}

// Rebuilds the stored pixels as a temporary bitmap and blits it. Value 0 is the raster operation,
// transparent colour or packed blend, depending on the record. Values 1 and 2 supply the signs of
// the source extents, and value 3 being zero marks a StretchBlt recorded without a source.
void Player::Blit(const MetaRecord& r) {
    const RECT d = Corners(r.points[0], r.points[1]);
    const int rop = r.values[0], wSign = r.values[1] < 0 ? -1 : 1, hSign = r.values[2] < 0 ? -1 : 1;
    const LONG w = r.sourceWidth, h = r.sourceHeight;
    // Has to come before the zero-size test below, since a call without a source also has no
    // pixels but still paints.
    if (r.op == MetaOp::StretchBlt && r.pixels.empty() && w == 0 && r.values[3] == 0) {
        StretchBlt(hdc_, d.left, d.top, d.right - d.left, d.bottom - d.top, nullptr, 0, 0, 0, 0,
                   static_cast<DWORD>(rop));
        return;
    }
    if (w == 0 || h == 0) return; // the source lay outside its bitmap
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // The negative height makes the bitmap top-down, matching the order in which Source stored the
    // rows.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return;
    // Rows of 32-bit pixels need no padding, so one copy fills the bitmap.
    std::memcpy(bits, r.pixels.data(), r.pixels.size() * sizeof(uint32_t));
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bitmap);
    // A mirrored source starts at its far edge and runs back: width 8 becomes start 8 with extent
    // -8.
    const int sx = wSign < 0 ? w : 0, sy = hSign < 0 ? h : 0;
    switch (r.op) {
    case MetaOp::StretchBlt:
        StretchBlt(hdc_, d.left, d.top, d.right - d.left, d.bottom - d.top, source, sx, sy, wSign * w,
                   hSign * h, static_cast<DWORD>(rop));
        break;
    case MetaOp::TransparentBlt:
        TransparentBlt(hdc_, d.left, d.top, d.right - d.left, d.bottom - d.top, source, 0, 0, w, h,
                       static_cast<UINT>(rop));
        break;
    default: {
        // The blend fields are unpacked from the low byte up: 0x01FF0000 gives operation 0, flags
        // 0, constant alpha 255 and alpha format 1.
        const auto packed = static_cast<uint32_t>(rop);
        const BLENDFUNCTION blend{static_cast<BYTE>(packed), static_cast<BYTE>(packed >> 8),
                                  static_cast<BYTE>(packed >> 16), static_cast<BYTE>(packed >> 24)};
        AlphaBlend(hdc_, d.left, d.top, d.right - d.left, d.bottom - d.top, source, 0, 0, w, h, blend);
        break;
    }
    }
    // The bitmap must be deselected first, because DeleteObject does not delete a selected object.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}

// Replays one record through the ordinary drawing calls. What points and values mean depends on
// the operation, so each case has to match the layout its recording call used.
void Player::Play(const MetaRecord& r) {
    if (r.state != applied_) {
        Apply(file_.states[r.state]);
        applied_ = r.state;
    }
    const auto& p = r.points;
    const auto& v = r.values;
    switch (r.op) {
    case MetaOp::SetPixel:
        SetPixelV(hdc_, X(p[0].x), Y(p[0].y), static_cast<COLORREF>(v[0]));
        break;
    case MetaOp::LineTo:
        // The start point comes from the record, so a line does not depend on where the previous
        // record left the current position.
        MoveToEx(hdc_, X(r.position.x), Y(r.position.y), nullptr);
        LineTo(hdc_, X(p[0].x), Y(p[0].y));
        break;
    case MetaOp::PolylineTo: {
        MoveToEx(hdc_, X(r.position.x), Y(r.position.y), nullptr);
        const auto m = Mapped(p);
        PolylineTo(hdc_, m.data(), static_cast<int>(m.size()));
        break;
    }
    case MetaOp::Polyline:
    case MetaOp::Polygon: {
        const auto m = Mapped(p);
        (r.op == MetaOp::Polyline ? Polyline : Polygon)(hdc_, m.data(), static_cast<int>(m.size()));
        break;
    }
    case MetaOp::PolyPolygon: {
        const auto m = Mapped(p);
        // The values are the vertex counts of the polygons, in the order their points are stored.
        PolyPolygon(hdc_, m.data(), v.data(), static_cast<int>(v.size()));
        break;
    }
    case MetaOp::Rectangle:
    case MetaOp::Ellipse: {
        const RECT m = R(p[0], p[1]);
        (r.op == MetaOp::Rectangle ? Rectangle : Ellipse)(hdc_, m.left, m.top, m.right, m.bottom);
        break;
    }
    case MetaOp::RoundRect: {
        const RECT m = R(p[0], p[1]);
        RoundRect(hdc_, m.left, m.top, m.right, m.bottom, Round(v[0] * std::abs(sx_)),
                  Round(v[1] * std::abs(sy_)));
        break;
    }
    case MetaOp::PatBlt: {
        const RECT m = R(p[0], p[1]);
        PatBlt(hdc_, m.left, m.top, m.right - m.left, m.bottom - m.top, static_cast<DWORD>(v[0]));
        break;
    }
    case MetaOp::RegionFill: {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // The new region's rectangles are replaced directly. They stay in logical coordinates,
        // which is what FillRgn and InvertRgn expect.
        if (auto* o = detail::FindRegion(region)) o->rects = MappedRects(r.rects, false);
        if (v[0])
            FillRgn(hdc_, region, BrushOf(r));
        else
            InvertRgn(hdc_, region);
        DeleteObject(region);
        break;
    }
    case MetaOp::Text: {
        // values: options, has rectangle, then the advances; points: the anchor, the rectangle.
        const RECT box = v[1] ? R(p[1], p[2]) : RECT{};
        std::vector<INT> dx;
        if (v.size() > 2) {
            // Scale the running sum, so rounding does not drift along the string.
            int64_t sum = 0;
            LONG last = 0;
            for (size_t i = 2; i < v.size(); ++i) {
                sum += v[i];
                // Advances of 3, 3, 3 at scale 0.5 have sums 1.5, 3 and 4.5, rounded to 2, 3 and
                // 5, and so become 2, 1, 2. Rounding each alone would give 2, 2, 2 and a string
                // one pixel too long.
                const LONG at = Round(static_cast<double>(sum) * std::abs(sx_));
                dx.push_back(at - last);
                last = at;
            }
        }
        // With TA_UPDATECP, text starts at the current position instead of the given point, so the
        // position has to be set first.
        if (file_.states[r.state].textAlign & TA_UPDATECP)
            MoveToEx(hdc_, X(r.position.x), Y(r.position.y), nullptr);
        detail::TextOutAt(hdc_, X(p[0].x), Y(p[0].y), static_cast<UINT>(v[0]), v[1] ? &box : nullptr, r.text,
                          dx.empty() ? nullptr : dx.data());
        break;
    }
    case MetaOp::DrawText: {
        RECT m = R(p[0], p[1]);
        detail::DrawTextU(hdc_, r.text, &m, static_cast<UINT>(v[0]));
        break;
    }
    case MetaOp::FillRect:
    case MetaOp::FrameRect: {
        const RECT m = R(p[0], p[1]);
        (r.op == MetaOp::FillRect ? FillRect : FrameRect)(hdc_, &m, BrushOf(r));
        break;
    }
    case MetaOp::InvertRect:
    case MetaOp::DrawFocusRect: {
        const RECT m = R(p[0], p[1]);
        (r.op == MetaOp::InvertRect ? InvertRect : DrawFocusRect)(hdc_, &m);
        break;
    }
    case MetaOp::DrawEdge: {
        RECT m = R(p[0], p[1]);
        DrawEdge(hdc_, &m, static_cast<UINT>(v[0]), static_cast<UINT>(v[1]));
        break;
    }
    case MetaOp::StretchBlt:
    case MetaOp::TransparentBlt:
    case MetaOp::AlphaBlend:
        Blit(r);
        break;
    case MetaOp::DrawIcon: {
        const RECT m = R(p[0], p[1]);
        DrawIconEx(hdc_, m.left, m.top, r.icon, m.right - m.left, m.bottom - m.top, 0, nullptr,
                   static_cast<UINT>(v[0]));
        break;
    }
    }
}

} // namespace

// Opens a recording DC whose picture is kept in memory. A file name is refused with
// ERROR_NOT_SUPPORTED, and the description is ignored.
HDC CreateEnhMetaFileW(HDC hdcRef, LPCWSTR lpFilename, const RECT* lpRect, LPCWSTR) {
    std::lock_guard lock(detail::TableMutex());
    if (lpFilename) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const DcObject* ref = hdcRef ? detail::FindDc(hdcRef) : nullptr;
    if (hdcRef && !ref) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto file = std::make_shared<MetaFile>();
    auto dc = std::make_unique<DcObject>(OBJ_ENHMETADC);
    // A reference that has no printer of its own passes on the one it refers to, so a chain of
    // metafile DCs still leads to the first device.
    dc->reference = ref ? (ref->print ? ref->print : ref->reference) : nullptr;
    // Registered before the frame is computed, because without a reference DC the new one answers
    // the GetDeviceCaps queries itself.
    HDC hdc = detail::RegisterDc(std::move(dc));
    if (lpRect) {
        // 0.01 mm to the reference device's pixels.
        HDC ref = hdcRef ? hdcRef : hdc;
        // A device 1920 pixels and 508 mm wide gives 1920 / 50800 pixels per unit, so a frame edge
        // at 2540 (25.4 mm) falls on pixel 96.
        const double perX = GetDeviceCaps(ref, HORZRES) / (GetDeviceCaps(ref, HORZSIZE) * 100.0);
        const double perY = GetDeviceCaps(ref, VERTRES) / (GetDeviceCaps(ref, VERTSIZE) * 100.0);
        file->hasFrame = true;
        file->frameLeft = lpRect->left * perX, file->frameRight = lpRect->right * perX;
        file->frameTop = lpRect->top * perY, file->frameBottom = lpRect->bottom * perY;
    }
    // Recording starts here: MetaCall checks for this pointer.
    detail::FindDc(hdc)->meta = std::move(file);
    return hdc;
}

HDC CreateEnhMetaFileA(HDC hdcRef, LPCSTR lpFilename, const RECT* lpRect, LPCSTR) {
    if (lpFilename) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return CreateEnhMetaFileW(hdcRef, nullptr, lpRect, nullptr);
}

// Ends the recording and exchanges the DC for a metafile handle; the DC handle is no longer usable
// afterwards.
HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
    std::lock_guard lock(detail::TableMutex());
    DcObject* dc = detail::FindDc(hdc);
    if (!dc || !dc->meta) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The picture is taken out before DeleteDC destroys the object that holds it.
    std::shared_ptr<MetaFile> file = std::move(dc->meta);
    DeleteDC(hdc);
    // Without a given frame the drawn bounds serve as one. If nothing was drawn they are empty,
    // and the player falls back to scale 1.
    if (!file->hasFrame) {
        file->frameLeft = file->bounds.left, file->frameTop = file->bounds.top;
        file->frameRight = file->bounds.right, file->frameBottom = file->bounds.bottom;
    }
    auto object = std::make_unique<detail::MetaFileObject>();
    object->file = std::move(file);
    return static_cast<HENHMETAFILE>(detail::Register(std::move(object)));
}

// Plays the picture with its frame stretched onto lprect, in the target's logical coordinates. The
// table lock is held throughout, so other threads cannot delete the objects in use.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect) {
    std::lock_guard lock(detail::TableMutex());
    const auto* object = detail::FindAs<detail::MetaFileObject>(hmf, OBJ_ENHMETAFILE);
    DcObject* target = detail::FindDc(hdc);
    if (!object || !target || !lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Holding a share of its own keeps the records alive until playback ends, whatever happens to
    // the handle.
    const std::shared_ptr<MetaFile> file = object->file;
    const int level = SaveDC(hdc);
    {
        Player player(hdc, *target, *file, *lprect);
        for (const MetaRecord& r : file->records)
            player.Play(r);
        RestoreDC(hdc, level); // deselects what the player made before it deletes them
    }
    return TRUE;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hmf) {
    std::lock_guard lock(detail::TableMutex());
    if (!detail::FindAs<detail::MetaFileObject>(hmf, OBJ_ENHMETAFILE)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The picture goes with its last share, and its destructor then destroys the recorded icons.
    detail::Unregister(hmf);
    return TRUE;
}

namespace {
// Data objects hand out bitmaps and metafiles in media; ReleaseStgMedium (platform/com, below this
// layer) frees them through this deleter, installed with the object table's code.
void DeleteGdiMedium(DWORD tymed, void* handle) {
    // Other kinds of medium are left untouched.
    if (tymed == TYMED_ENHMF) {
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
    } else if (tymed == TYMED_GDI) {
        DeleteObject(handle);
    }
}
// The initialiser runs at program start and installs the deleter; the comma expression only
// supplies a value for the constant.
[[maybe_unused]] const bool g_gdiMediumDeleter = (platform::com::SetGdiMediumDeleter(&DeleteGdiMedium), true);
} // namespace
