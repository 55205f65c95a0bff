#include "framework/controls/linestyles/pattern_stroke.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <type_traits>

namespace {

using Gdiplus::PointF;

struct Vec {
    double x = 0;
    double y = 0;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double f) {
    return {a.x * f, a.y * f};
}
double Length(Vec v) {
    return std::hypot(v.x, v.y);
}
Vec Unit(Vec v) {
    const double l = Length(v);
    return l > 0 ? Vec{v.x / l, v.y / l} : Vec{};
}
// The unit normal (-dy, dx) of the travel from p to q.
Vec SegmentNormal(Vec p, Vec q) {
    return Unit({-(q.y - p.y), q.x - p.x});
}
PointF ToPoint(Vec v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

constexpr double kMitreLimit = 100.0;
constexpr double kParallel = 1e-10;
constexpr double kSliver = 1e-5; // of a period

// The offset vector at p for a unit distance from both segments a->p and p->b, whose unit normals
// are n1 and n2: where the two segments shifted by their normals meet. The incoming normal when
// they are parallel or the mitre grows beyond the limit.
Vec Mitre(Vec a, Vec p, Vec b, Vec n1, Vec n2) {
    const Vec a1 = a + n1, p1 = p + n1, p2 = p + n2, b2 = b + n2;
    const Vec d1 = p1 - a1, d2 = b2 - p2;
    const double det = d1.x * d2.y - d1.y * d2.x;
    if (std::abs(det) <= kParallel) return n1;
    const double t = ((p2.x - a1.x) * d2.y - (p2.y - a1.y) * d2.x) / det;
    const Vec m = a1 + d1 * t - p;
    return Length(m) > kMitreLimit ? n1 : m;
}
Vec Mitre(Vec a, Vec p, Vec b) {
    return Mitre(a, p, b, SegmentNormal(a, p), SegmentNormal(p, b));
}

// The 15-bit generator of the Windows run time, with its own state, so repainting gives the same
// jitter and the process's generator is left alone.
class Jitter {
public:
    void Seed(uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_ = 1;
};

// int(v) for seeds, saturated instead of undefined for coordinates out of the integer range.
int64_t SeedValue(double v) {
    if (!(std::abs(v) < 9e18)) return 0;
    return static_cast<int64_t>(v);
}

// The end point moved outwards along the end segment by a repeatable random amount.
Vec JitterEnd(Vec end, Vec direction, double p0, double period) {
    Jitter jitter;
    jitter.Seed(static_cast<uint32_t>(SeedValue(end.x * 10000)));
    const int64_t v = jitter.Next();
    jitter.Seed(static_cast<uint32_t>(static_cast<uint64_t>(v * SeedValue(end.y * 10000))));
    const double j = jitter.Next();
    return end + direction * (p0 * (j / 32767.0) * period * 0.3);
}

uint32_t PenColor(const Gdiplus::Pen* pen) {
    Gdiplus::Color color;
    if (pen->GetColor(&color) != Gdiplus::Ok) return 0xFF000000;
    return color.GetValue();
}

// A point of a piece. While the walk builds the piece, length is that of the segment reaching the
// point when the walk measured it (negative when not); once drawn, the length from the start.
struct PiecePoint {
    Vec p;
    double length = -1;
    double norm = 0; // the length from the start normalised to [0, factor]; never decreases
};

struct Located {
    Vec start, end;
    Vec startNormal, endNormal;
    size_t startSegment = 0;
    size_t endVertex = 0;
    double startLength = 0, endLength = 0; // normalised
    float offsetStart = 0, offsetEnd = 0;
};

// The working storage of stroking, kept by each thread from call to call so that long paths do not
// map and unmap fresh memory each time.
struct PathBuffers {
    std::vector<PointF> points;
    std::vector<BYTE> types;
    std::vector<Vec> polyline;
    std::vector<PiecePoint> piece;
    std::vector<PiecePoint> pending;
    std::vector<Vec> normals;
    std::vector<Vec> segmentNormals;
    std::vector<BYTE> known;
    bool busy = false;

    // Buffers grown beyond this many points by an unusually long path are given back rather than
    // kept for the thread's lifetime.
    static constexpr size_t kKeptPoints = size_t{1} << 15;
    void Trim() {
        const auto trim = [](auto& buffer) {
            if (buffer.capacity() > kKeptPoints) std::decay_t<decltype(buffer)>().swap(buffer);
        };
        trim(points);
        trim(types);
        trim(polyline);
        trim(piece);
        trim(pending);
        trim(normals);
        trim(segmentNormals);
        trim(known);
    }
};

class BusyScope {
public:
    explicit BusyScope(PathBuffers& buffers) : buffers_(buffers) { buffers_.busy = true; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() {
        buffers_.Trim();
        buffers_.busy = false;
    }

private:
    PathBuffers& buffers_;
};

class Stroker {
public:
    Stroker(Gdiplus::Graphics* graphics, ILineDrawerSink* sink, const LineStyle& style, Gdiplus::Pen* pen,
            const std::vector<PatternStroke>& strokes, PathBuffers& buffers)
        : graphics_(graphics), sink_(sink), style_(style), strokes_(strokes), piece_(buffers.piece),
          pending_(buffers.pending), normals_(buffers.normals), segmentNormals_(buffers.segmentNormals),
          known_(buffers.known) {
        pens_.push_back(pen);
        singlePen_ = style.definition.singlePen != 0;
        if (!singlePen_) {
            int32_t highest = 0;
            for (const PatternStroke& s : strokes)
                highest = std::max(highest, s.pen);
            highest = std::min(highest, 4);
            for (int32_t i = 1; i <= highest; ++i) {
                const auto k = static_cast<size_t>(i - 1);
                if (style.definition.subPenEnabled[k]) {
                    owned_.push_back(
                        std::make_unique<Gdiplus::Pen>(Gdiplus::Color(style.definition.subPenColors[k]),
                                                       style.definition.subPenWidths[k] * 1000.0f));
                    pens_.push_back(owned_.back().get());
                } else {
                    pens_.push_back(nullptr);
                }
            }
        }
        ReadPens();
    }

    // Walks the points (the hand-drawn types jitter its ends in place).
    void Polyline(std::vector<Vec>& pts, double period);

private:
    void ReadPens() {
        colors_.clear();
        widths_.clear();
        for (Gdiplus::Pen* pen : pens_) {
            colors_.push_back(pen ? PenColor(pen) : 0xFF000000);
            widths_.push_back(pen ? pen->GetWidth() : 0.0f);
        }
    }

    void Complete(std::vector<PiecePoint>& points, double factor);
    void Flush(bool last);
    void DrawPiece(std::vector<PiecePoint>& points, double factor, bool useStartNormal, bool useEndNormal,
                   bool first, bool last);
    bool Locate(const PatternStroke& s, double factor, Located* out);
    // Normals are worked out only where a stroke reaches: a piece of a marker or tick type spans
    // many path vertices at small scales but its strokes touch few of them.
    const Vec& SegmentNormalAt(size_t i) {
        if (!(known_[i] & kSegmentNormalKnown)) {
            segmentNormals_[i] = SegmentNormal((*drawn_)[i].p, (*drawn_)[i + 1].p);
            known_[i] |= kSegmentNormalKnown;
        }
        return segmentNormals_[i];
    }
    double NormAt(size_t i) const { return (*drawn_)[i].norm; }
    const Vec& NormalAt(size_t i) {
        if (!(known_[i] & kNormalKnown)) {
            const std::vector<PiecePoint>& v = *drawn_;
            const size_t last = v.size() - 1;
            if (i == 0)
                normals_[i] = useStartNormal_ ? startNormal_ : SegmentNormalAt(0);
            else if (i == last)
                normals_[i] = useEndNormal_ ? startNormal_ : SegmentNormalAt(last - 1);
            else
                normals_[i] =
                    Mitre(v[i - 1].p, v[i].p, v[i + 1].p, SegmentNormalAt(i - 1), SegmentNormalAt(i));
            known_[i] |= kNormalKnown;
        }
        return normals_[i];
    }
    void DrawLine(size_t pen, Vec a, Vec b);
    void DrawMarker(size_t pen, const PatternStroke& s, Vec c, Vec n);
    // The entry of the pen list a stroke uses; none for an empty entry.
    std::optional<size_t> PenFor(const PatternStroke& s) const {
        if (singlePen_) return 0;
        if (s.pen < 0 || static_cast<size_t>(s.pen) >= pens_.size() || !pens_[static_cast<size_t>(s.pen)])
            return std::nullopt;
        return static_cast<size_t>(s.pen);
    }

    Gdiplus::Graphics* graphics_;
    ILineDrawerSink* sink_;
    const LineStyle& style_;
    const std::vector<PatternStroke>& strokes_;
    std::vector<Gdiplus::Pen*> pens_;
    // Colour and width of each entry, read once: they do not change while a path is stroked.
    std::vector<uint32_t> colors_;
    std::vector<float> widths_;
    std::vector<std::unique_ptr<Gdiplus::Pen>> owned_;
    bool singlePen_ = true;

    // The polyline being walked: its closing normal and the piece waiting to learn whether it is
    // the last.
    bool closed_ = false;
    Vec startNormal_;
    std::vector<PiecePoint>& piece_; // the piece being walked
    std::vector<PiecePoint>& pending_;
    double pendingFactor_ = 0;
    bool pendingFirst_ = false;
    bool havePending_ = false;
    size_t pieces_ = 0;
    // The piece being drawn, its offset directions and segment normals as far as worked out, and
    // whether its ends take the closing normal.
    static constexpr BYTE kNormalKnown = 1;
    static constexpr BYTE kSegmentNormalKnown = 2;
    const std::vector<PiecePoint>* drawn_ = nullptr;
    std::vector<Vec>& normals_;
    std::vector<Vec>& segmentNormals_;
    std::vector<BYTE>& known_;
    bool useStartNormal_ = false;
    bool useEndNormal_ = false;
};

void Stroker::Polyline(std::vector<Vec>& pts, double period) {
    const size_t n = pts.size();
    if (n < 2) return;
    const int32_t type = style_.lineType;
    if (type == kSketchLineType || type == kSketchLineType2) {
        const double p0 = style_.definition.params[0];
        pts[0] = JitterEnd(pts[0], Unit(pts[0] - pts[1]), p0, period);
        pts[n - 1] = JitterEnd(pts[n - 1], Unit(pts[n - 1] - pts[n - 2]), p0, period);
    }
    closed_ = n >= 3 && Length(pts[n - 1] - pts[0]) <= 1e-5;
    if (closed_) {
        // The mitre between the last segment and the first one, at the first point.
        startNormal_ = Mitre(pts[n - 2], pts[0], pts[1]);
    }
    pieces_ = 0;
    havePending_ = false;

    std::vector<PiecePoint>& piece = piece_;
    piece.assign(1, {pts[0]});
    double acc = 0;
    Vec cur = pts[0];
    for (size_t i = 1; i < n; ++i) {
        const Vec target = pts[i];
        const double d = Length(target - cur);
        if (d > kLongestPatternSegment) {
            // Drawn plainly so that the rest of the polyline still follows.
            if (piece.size() >= 2) Complete(piece, acc / period);
            Flush(false);
            DrawLine(0, cur, target);
            cur = target;
            piece.assign(1, {cur});
            acc = 0;
            continue;
        }
        if (d < static_cast<double>(FLT_MIN)) continue;
        double s = 0;
        while (acc + (d - s) >= period) {
            const double next = s + (period - acc);
            if (!(next > s)) break; // the period is too small to advance here
            s = next;
            const Vec q = cur + (target - cur) * (s / d);
            piece.push_back({q});
            Complete(piece, 1.0);
            piece.assign(1, {q});
            acc = 0;
        }
        const double rest = d - s;
        if (rest >= static_cast<double>(FLT_MIN)) {
            acc += rest;
            // The whole segment from the piece's last point: its length is the one measured.
            const Vec last = piece.back().p;
            piece.push_back({target, s == 0 && last.x == cur.x && last.y == cur.y ? d : -1});
        }
        cur = target;
    }
    if (piece.size() >= 2) {
        if (havePending_ && acc <= period * kSliver) {
            // Rounding left a sliver after a whole number of periods (the periods are metres in
            // 32-bit floats): it belongs to the last full piece, which keeps the end cap or the
            // closing normal.
            if (piece.size() == 2)
                pending_.back() = {piece.back().p};
            else
                pending_.insert(pending_.end(), piece.begin() + 1, piece.end());
        } else {
            Complete(piece, acc / period);
        }
    }
    Flush(true);
}

void Stroker::Complete(std::vector<PiecePoint>& points, double factor) {
    Flush(false);
    pending_.swap(points);
    pendingFactor_ = factor;
    pendingFirst_ = pieces_ == 0;
    havePending_ = true;
    ++pieces_;
}

void Stroker::Flush(bool last) {
    if (!havePending_) return;
    havePending_ = false;
    DrawPiece(pending_, pendingFactor_, closed_ && pendingFirst_, closed_ && last, !closed_ && pendingFirst_,
              !closed_ && last);
}

void Stroker::DrawPiece(std::vector<PiecePoint>& points, double factor, bool useStartNormal,
                        bool useEndNormal, bool first, bool last) {
    if (factor < 0.01 || points.size() < 2) return;
    const size_t n = points.size();
    std::vector<PiecePoint>& v = points;
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) total += v[i].length >= 0 ? v[i].length : Length(v[i].p - v[i - 1].p);
        v[i].length = total;
    }
    for (size_t i = 0; i < n; ++i)
        v[i].norm = total > 0 ? v[i].length / total * factor : 0;
    drawn_ = &points;
    normals_.resize(n);
    segmentNormals_.resize(n);
    known_.assign(n, 0);
    useStartNormal_ = useStartNormal;
    useEndNormal_ = useEndNormal;

    // Caps matter only on a graphics; a sink receives plain lines.
    Gdiplus::Pen* pen0 = pens_[0];
    const Gdiplus::LineCap startCap = graphics_ ? pen0->GetStartCap() : Gdiplus::LineCapFlat;
    const Gdiplus::LineCap endCap = graphics_ ? pen0->GetEndCap() : Gdiplus::LineCapFlat;
    for (const PatternStroke& s : strokes_) {
        const std::optional<size_t> pen = PenFor(s);
        if (!pen) continue;
        Located at;
        if (!Locate(s, factor, &at)) continue;
        if (s.IsMarker()) {
            DrawMarker(*pen, s, at.start, SegmentNormalAt(at.startSegment));
            continue;
        }
        if (graphics_) {
            pens_[*pen]->SetStartCap(at.startLength <= 0 && first ? startCap : Gdiplus::LineCapFlat);
            pens_[*pen]->SetEndCap(at.endLength >= factor && last ? endCap : Gdiplus::LineCapFlat);
        }
        const Vec a = at.start + at.startNormal * at.offsetStart;
        const Vec b = at.end + at.endNormal * at.offsetEnd;
        if (at.endVertex <= at.startSegment + 1) {
            DrawLine(*pen, a, b);
            continue;
        }
        const double span = at.endLength - at.startLength;
        Vec from = a;
        for (size_t k = at.startSegment + 1; k < at.endVertex; ++k) {
            const double f = span > 0 ? (NormAt(k) - at.startLength) / span : 0;
            const double offset = at.offsetStart + (at.offsetEnd - at.offsetStart) * f;
            const Vec to = v[k].p + NormalAt(k) * offset;
            DrawLine(*pen, from, to);
            from = to;
        }
        DrawLine(*pen, from, b);
    }
    if (graphics_) {
        pen0->SetStartCap(startCap);
        pen0->SetEndCap(endCap);
    }
}

bool Stroker::Locate(const PatternStroke& s, double factor, Located* out) {
    const std::vector<PiecePoint>& v = *drawn_;
    const bool marker = s.IsMarker();
    double start = s.start;
    double end = marker ? s.start : s.end;
    double o1 = s.offsetStart, o2 = s.offsetEnd;
    if (!marker && end < start) {
        std::swap(start, end);
        std::swap(o1, o2);
    }
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    if (start > factor) return false;
    if (end > factor) {
        if (!marker && end > start) o2 = o1 + (o2 - o1) * (factor - start) / (end - start);
        end = factor;
    }
    const size_t n = v.size();
    const double startKey = std::min(start, 0.999);
    const double endKey = std::max(end, 0.001);
    // The last vertex at or before the start and the first at or after the end.
    size_t below = 0, above = n; // the first vertex past the start lies in [below, above]
    while (below < above) {
        const size_t mid = below + (above - below) / 2;
        if (NormAt(mid) <= startKey)
            below = mid + 1;
        else
            above = mid;
    }
    const size_t i = below == 0 ? n : below - 1;
    below = 0;
    above = n; // the first vertex at or past the end
    while (below < above) {
        const size_t mid = below + (above - below) / 2;
        if (NormAt(mid) < endKey)
            below = mid + 1;
        else
            above = mid;
    }
    const size_t j = below;
    if (i == n || j == n || j < i || i == n - 1 || j == 0) return false;

    const auto place = [&](size_t seg, double at, Vec* p, Vec* normal) {
        const PiecePoint& a = v[seg];
        const PiecePoint& b = v[seg + 1];
        const double aNorm = NormAt(seg);
        const double span = NormAt(seg + 1) - aNorm;
        const double t = span > 0 ? std::clamp((at - aNorm) / span, 0.0, 1.0) : 0;
        *p = a.p + (b.p - a.p) * t;
        if (marker)
            *normal = SegmentNormalAt(seg);
        else if (t <= 0)
            *normal = NormalAt(seg);
        else if (t >= 1)
            *normal = NormalAt(seg + 1);
        else
            *normal = Unit(NormalAt(seg) * (1 - t) + NormalAt(seg + 1) * t);
    };
    place(i, start, &out->start, &out->startNormal);
    place(j - 1, end, &out->end, &out->endNormal);
    out->startSegment = i;
    out->endVertex = j;
    out->startLength = start;
    out->endLength = end;
    out->offsetStart = static_cast<float>(o1);
    out->offsetEnd = static_cast<float>(o2);
    return true;
}

void Stroker::DrawLine(size_t pen, Vec a, Vec b) {
    const PointF p = ToPoint(a), q = ToPoint(b);
    if (graphics_) graphics_->DrawLine(pens_[pen], p, q);
    if (sink_) sink_->Line(p, q, widths_[pen], colors_[pen]);
}

void Stroker::DrawMarker(size_t index, const PatternStroke& s, Vec c, Vec n) {
    Gdiplus::Pen* pen = pens_[index];
    const double A = s.offsetStart, B = s.offsetEnd;
    const Vec t{n.y, -n.x};
    const uint32_t color = colors_[index];
    const float width = widths_[index];
    const int code = static_cast<int>(std::lround(s.end));
    const auto polygon = [&](std::initializer_list<Vec> corners, bool filled) {
        PointF pts[4];
        int32_t count = 0;
        for (const Vec& corner : corners)
            pts[count++] = ToPoint(corner);
        if (graphics_) {
            if (filled) {
                Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
                graphics_->FillPolygon(&brush, pts, count);
            } else {
                graphics_->DrawPolygon(pen, pts, count);
            }
        }
        if (sink_) {
            if (filled)
                sink_->FilledPolygon(pts, count, color);
            else
                sink_->PolygonOutline(pts, count, width, color);
        }
    };
    const auto rectangle = [&](Vec centre) {
        polygon({centre - t * (B / 2) - n * (A / 2), centre + t * (B / 2) - n * (A / 2),
                 centre + t * (B / 2) + n * (A / 2), centre - t * (B / 2) + n * (A / 2)},
                true);
    };
    switch (code) {
    case -1:
    case -2: {
        const Vec corner{c.x - B / 2, c.y - A / 2};
        const auto box = Gdiplus::RectF(static_cast<float>(corner.x), static_cast<float>(corner.y),
                                        static_cast<float>(B), static_cast<float>(A));
        const float sweep = static_cast<float>(2 * std::numbers::pi);
        if (code == -1) {
            if (graphics_) {
                Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
                graphics_->FillEllipse(&brush, box);
            }
            if (sink_) sink_->FilledArc(ToPoint(corner), ToPoint(c), sweep, color);
        } else {
            if (graphics_) graphics_->DrawEllipse(pen, box);
            if (sink_) sink_->ArcOutline(ToPoint(corner), ToPoint(c), sweep, width, color);
        }
        break;
    }
    case -3:
        rectangle(c);
        break;
    case -4:
    case -5:
        polygon({c - n * (A / 2), c + t * (B / 2), c + n * (A / 2), c - t * (B / 2)}, code == -4);
        break;
    case -6:
        polygon({c - n * (A / 2) - t * (B / 4), c + t * (B / 2), c + n * (A / 2) - t * (B / 4), c}, true);
        break;
    case -7:
    case -8: {
        const Vec c1 = c + n * (1.1 * A);
        const Vec corners[4] = {c1, c1 + t * B, c1 + t * B + n * A, c1 - n * A};
        Vec lo = corners[0], hi = corners[0];
        for (const Vec& k : corners) {
            lo = {std::min(lo.x, k.x), std::min(lo.y, k.y)};
            hi = {std::max(hi.x, k.x), std::max(hi.y, k.y)};
        }
        const double theta = std::atan2(-n.x * B, B) * 180.0 / std::numbers::pi;
        const double startDeg = code == -7 ? theta - 20 : theta + 20;
        const double sweepDeg = code == -7 ? 260 : 190;
        if (graphics_)
            graphics_->DrawArc(pen, static_cast<float>(lo.x), static_cast<float>(lo.y),
                               static_cast<float>(hi.x - lo.x), static_cast<float>(hi.y - lo.y),
                               static_cast<float>(startDeg), static_cast<float>(sweepDeg));
        if (sink_) {
            const Vec centre = (lo + hi) * 0.5;
            const double rad = startDeg * std::numbers::pi / 180.0;
            const Vec start = centre + Vec{std::cos(rad), std::sin(rad)} * B;
            sink_->ArcOutline(ToPoint(start), ToPoint(centre), code == -7 ? 4.537856f : 3.3161256f, width,
                              color);
        }
        break;
    }
    case -9:
        rectangle(c + n * s.shift);
        break;
    default:
        break;
    }
}

struct StrokeCacheEntry {
    int32_t type = -1;
    float width = 0;
    LineStyleDefinition definition;
    std::vector<PatternStroke> strokes;
};

} // namespace

const std::vector<PatternStroke>& CachedPatternStrokes(const LineStyle& style) {
    thread_local StrokeCacheEntry cache;
    if (cache.type != style.lineType || cache.width != style.width ||
        !(cache.definition == style.definition)) {
        BuildPatternStrokes(style, 0, cache.strokes);
        cache.type = style.lineType;
        cache.width = style.width;
        cache.definition = style.definition;
    }
    return cache.strokes;
}

Gdiplus::Status StrokePathWithPattern(Gdiplus::Graphics* graphics, ILineDrawerSink* sink,
                                      const SketchParams* sketch, const LineStyle& callerStyle,
                                      Gdiplus::Pen* pen, float /*scale*/, const Gdiplus::GraphicsPath* path) {
    if (!pen || !path) return Gdiplus::InvalidParameter;
    LineStyle style = callerStyle;
    if (!style.definition.filled) FillLineStyleDefinition(style.lineType, &style.definition);
    if (sketch) {
        if (!sketch->keepWidth) pen->SetWidth(sketch->overrideWidth * 1000.0f);
        if (!sketch->keepColor) pen->SetColor(Gdiplus::Color(sketch->overrideColor));
        if (sketch->sketch) {
            style.lineType = kSketchLineType;
            FillLineStyleDefinition(kSketchLineType, &style.definition);
            style.definition.period = sketch->period;
            style.definition.patternWidth = sketch->width;
            style.definition.params[0] = sketch->jitter;
        }
    }
    // A sink that strokes again while called takes buffers of its own.
    thread_local PathBuffers threadBuffers;
    PathBuffers ownBuffers;
    PathBuffers& buffers = threadBuffers.busy ? ownBuffers : threadBuffers;
    const BusyScope busy(buffers);
    std::vector<PointF>& points = buffers.points;
    std::vector<BYTE>& types = buffers.types;
    std::vector<Vec>& polyline = buffers.polyline;

    // Curves are flattened in a copy; a path of lines is read as it is, as flattening keeps it.
    const Gdiplus::GraphicsPath* source = path;
    std::unique_ptr<Gdiplus::GraphicsPath> flat;
    INT count = path->GetPointCount();
    types.resize(static_cast<size_t>(std::max(count, 0)));
    if (count > 0 && path->GetPathTypes(types.data(), count) != Gdiplus::Ok) return path->GetLastStatus();
    if (std::any_of(types.begin(), types.end(),
                    [](BYTE t) { return (t & 0x07) == Gdiplus::PathPointTypeBezier; })) {
        flat.reset(path->Clone());
        if (!flat) return Gdiplus::OutOfMemory;
        flat->Flatten(nullptr, 0.01f);
        source = flat.get();
        count = flat->GetPointCount();
        types.resize(static_cast<size_t>(std::max(count, 0)));
        if (count > 0 && flat->GetPathTypes(types.data(), count) != Gdiplus::Ok) return flat->GetLastStatus();
    }
    if (count <= 0) return pen->GetLastStatus();
    points.resize(static_cast<size_t>(count));
    if (source->GetPathPoints(points.data(), count) != Gdiplus::Ok) return source->GetLastStatus();

    const std::vector<PatternStroke>& strokes = CachedPatternStrokes(style);
    if (strokes.empty()) return pen->GetLastStatus();

    // One device unit along x, in drawing units (0 without a graphics or with a flat transform).
    double deviceUnit = 0;
    if (graphics) {
        Gdiplus::Matrix m;
        graphics->GetTransform(&m);
        PointF probe[2] = {{0, 0}, {1, 0}};
        m.TransformPoints(probe, 2);
        const double t = std::hypot(probe[1].X - probe[0].X, probe[1].Y - probe[0].Y);
        if (t > 0 && std::isfinite(t)) deviceUnit = 1 / t;
    }
    const float widthBefore = pen->GetWidth();
    if (widthBefore == 0 && deviceUnit > 0) pen->SetWidth(static_cast<float>(deviceUnit));

    // A period covers at least two device units; a period of 0 is raised to that least period
    // (two drawing units without a graphics), so the walk always advances.
    double period = static_cast<double>(style.definition.period) * 1000.0;
    if (!(period > 0) || !std::isfinite(period)) period = 2 * (deviceUnit > 0 ? deviceUnit : 1);
    if (deviceUnit > 0 && period / deviceUnit < 2) period = 2 * deviceUnit;

    Stroker stroker(graphics, sink, style, pen, strokes, buffers);
    polyline.clear();
    polyline.reserve(points.size() + 1);
    const auto finish = [&] {
        if (polyline.size() >= 2) stroker.Polyline(polyline, period);
        polyline.clear();
    };
    for (size_t i = 0; i < points.size(); ++i) {
        if ((types[i] & 0x07) == 0) finish();
        polyline.push_back({points[i].X, points[i].Y});
        if ((types[i] & 0x80) != 0 && !polyline.empty()) {
            polyline.push_back(polyline.front());
            finish();
        }
    }
    finish();
    if (widthBefore == 0 && deviceUnit > 0) pen->SetWidth(0);
    return pen->GetLastStatus();
}
