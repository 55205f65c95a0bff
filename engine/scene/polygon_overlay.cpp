// The polygon overlay up to the planar graph: the records, the entry, edges from the input loops
// with their collinear overlaps made to coincide, the crossings and the nodes and half-edges.
//
// Node lookup keeps "the first node within the tolerance, in creation order" but finds it through
// a hash of cells of the tolerance's size; the test for an existing half-edge between two nodes is
// a hash of node pairs; the collinear comparison looks only at edges whose cells it meets, in list
// order. The results are those of the plain linear searches.
#include "engine/scene/polygon_overlay_state.h"

#include "platform/base/entry_guard.h"

#include <cmath>
#include <memory>

namespace overlay {
namespace {

// Compared with the absolute dot product of two unit normals, so edges up to about 2.5 degrees
// apart pass as parallel; the distance tests in Relation then decide whether they share a line.
constexpr double kParallel = 0.999;

// Squared, so that it is compared with t2_ and not with t_.
double Dist2(Vec a, Vec b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Summed in 64 bits, because several 32-bit loop sizes together can exceed 32 bits.
uint64_t TotalPoints(const PolygonWithHoles& p) {
    uint64_t total = 0;
    for (uint32_t l = 0; l < p.loopCount; ++l)
        total += p.loopSizes[l];
    return total;
}

// Polygons without loops or arrays, or with a coordinate that is not finite, take no part.
bool Usable(const PolygonWithHoles& p) {
    if (p.loopCount == 0 || !p.points || !p.loopSizes) return false;
    const uint64_t total = TotalPoints(p);
    for (uint64_t i = 0; i < total; ++i)
        if (!std::isfinite(p.points[i].x) || !std::isfinite(p.points[i].y)) return false;
    return true;
}

// Covers loop 0 alone, whose points come first in the array. Reads loopSizes[0] unchecked, so
// Usable has to have accepted the polygon first.
Box OuterBox(const PolygonWithHoles& p) {
    Box box;
    for (uint32_t i = 0; i < p.loopSizes[0]; ++i)
        box.Add(p.points[i].x, p.points[i].y);
    return box;
}

// The limit lies well below the int64_t maximum of about 9.2e18, so the cast is defined for huge
// quotients and NodeAt can still add or subtract one cell without overflow.
int64_t CellIndex(double v) {
    const double f = std::floor(v);
    constexpr double kLimit = 4.0e18;
    return static_cast<int64_t>(std::clamp(f, -kLimit, kLimit));
}

} // namespace

// --- Edges

void PolygonOverlay::Derive(Edge* e) {
    // Has to run after every endpoint change, since the later tests read these cached values. The
    // length is never below the tolerance, so a shorter edge gets a normal shorter than 1.
    // Direction (3, 4) gives length 5 and normal (-0.8, 0.6).
    e->direction = {e->end.x - e->start.x, e->end.y - e->start.y};
    const double squared = e->direction.x * e->direction.x + e->direction.y * e->direction.y;
    e->length = std::sqrt(std::max(t2_, squared));
    if (e->length > 0) e->normal = {-e->direction.y / e->length, e->direction.x / e->length};
    e->box = Box();
    e->box.Add(e->start.x, e->start.y);
    e->box.Add(e->end.x, e->end.y);
}

// Without a callback, a new vertex takes the value of the edge's first input point. With one, the
// weights refer to the whole input segment and not to the piece left after cuts: from (0, 0) to
// (10, 4), the point (2.5, 1) gives weights 0.75 and 0.25.
uintptr_t PolygonOverlay::CallbackValue(const Edge* e, Vec point, const Edge* crossing) const {
    const PolygonWithHoles& poly = *e->polygon;
    if (!callback_) return poly.vertexValues ? poly.vertexValues[e->firstGlobal] : 0;
    const double dx = double{e->second->x} - e->first->x, dy = double{e->second->y} - e->first->y;
    // Measuring along the longer axis keeps the divisor as large as possible; a segment no longer
    // than the tolerance on that axis yields 0 without a call.
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const double span = alongX ? dx : dy;
    if (std::fabs(span) <= t_) return 0;
    const double u = ((alongX ? point.x - e->first->x : point.y - e->first->y)) / span;
    OverlayCrossingInfo info{};
    info.x = static_cast<float>(point.x);
    info.y = static_cast<float>(point.y);
    info.firstWeight = static_cast<float>(1 - u);
    info.secondWeight = static_cast<float>(u);
    info.first = e->first;
    info.second = e->second;
    info.set = e->source.set;
    info.polygon = e->source.polygon;
    info.loop = e->source.loop;
    info.firstLocal = e->firstLocal;
    info.secondLocal = e->secondLocal;
    info.firstGlobal = e->firstGlobal;
    info.secondGlobal = e->secondGlobal;
    info.edgeValue = e->edgeValue;
    info.crossingEdgeValue = crossing ? crossing->edgeValue : 0;
    info.firstValue = poly.vertexValues ? poly.vertexValues[e->firstGlobal] : 0;
    info.secondValue = poly.vertexValues ? poly.vertexValues[e->secondGlobal] : 0;
    info.loopValue = poly.loopValues ? poly.loopValues[e->source.loop] : 0;
    info.userPointer = poly.userPointer;
    uintptr_t value = 0;
    // The first argument is 1 when the edge is stored in its input direction and 0 when it was
    // flipped. The value stays 0 if the callback writes nothing.
    callback_(e->flipped ? 0 : 1, &info, &value);
    return value;
}

uintptr_t PolygonOverlay::EndpointData(const Edge* e, const Edge* from, bool fromStart, Vec point,
                                       const Edge* crossing) const {
    // Vertex values belong to one polygon of one set. If that polygon also has an edge at the
    // target endpoint, its own value there is reused; otherwise a value is made for the cut.
    const auto same = [&](const Edge* x) {
        return x->source.set == e->source.set && x->source.polygon == e->source.polygon;
    };
    if (same(from)) return fromStart ? from->startData : from->endData;
    for (const Edge* d : from->duplicates)
        if (same(d)) return fromStart ? d->startData : d->endData;
    return CallbackValue(e, point, crossing);
}

// Moves one endpoint of the edge and of its duplicates onto the endpoint of `from`.
void PolygonOverlay::SetEndpoint(Edge* e, bool atStart, Vec point, const Edge* from, bool fromStart,
                                 const Edge* crossing) {
    // Each duplicate looks up its own data, because it may come from another polygon than the
    // listed edge. Geometry stays identical across the group, while the data differs.
    const auto move = [&](Edge* x) {
        const uintptr_t data = EndpointData(x, from, fromStart, point, crossing);
        (atStart ? x->start : x->end) = point;
        (atStart ? x->startData : x->endData) = data;
        Derive(x);
    };
    move(e);
    for (Edge* d : e->duplicates)
        move(d);
}

// Clones the duplicates too, so that cutting the copy leaves the original group untouched. The
// copies carry SIZE_MAX as list index until IndexEdge lists them.
Edge* PolygonOverlay::Copy(const Edge* e) {
    Edge& c = storage_.emplace_back(*e);
    c.listIndex = SIZE_MAX;
    c.crossings.clear();
    c.duplicates.clear();
    for (const Edge* d : e->duplicates) {
        Edge& dc = storage_.emplace_back(*d);
        dc.listIndex = SIZE_MAX;
        dc.duplicates.clear();
        c.duplicates.push_back(&dc);
    }
    return &c;
}

namespace {

// Takes over the duplicates of the absorbed edge as well, which keeps the lists one level deep:
// SetEndpoint and EndpointData look only at direct duplicates.
void AddDuplicate(Edge* listed, Edge* dup) {
    listed->duplicates.push_back(dup);
    listed->duplicates.insert(listed->duplicates.end(), dup->duplicates.begin(), dup->duplicates.end());
    dup->duplicates.clear();
}

} // namespace

// The box is widened by the tolerance and clamped to the grid, so anything beyond the border falls
// into the outermost cells. A range of 4 by 4 cells is still entered cell by cell; 5 by 4 counts
// as wide.
PolygonOverlay::CellRange PolygonOverlay::CellsOf(const Edge* e) const {
    const auto cellOf = [&](double v, double origin) {
        return static_cast<size_t>(std::clamp((v - origin) / cell_, 0.0, static_cast<double>(cells_ - 1)));
    };
    CellRange r{cellOf(e->box.minX - t_, gridBox_.minX), cellOf(e->box.maxX + t_, gridBox_.minX),
                cellOf(e->box.minY - t_, gridBox_.minY), cellOf(e->box.maxY + t_, gridBox_.minY), false};
    r.wide = (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > 16;
    return r;
}

// The cells are chosen from the box at this moment. Later cuts shorten the edge without indexing
// it again, so it can turn up through cells it no longer meets; the box test in Relation drops it
// then.
void PolygonOverlay::IndexEdge(Edge* e) {
    e->listIndex = listed_.size();
    listed_.push_back(e);
    const CellRange r = CellsOf(e);
    if (r.wide) {
        wide_.push_back(e);
        return;
    }
    for (size_t y = r.y0; y <= r.y1; ++y)
        for (size_t x = r.x0; x <= r.x1; ++x)
            grid_[y * cells_ + x].push_back(e);
}

// Every listed edge whose box may overlap the edge's, in list order.
void PolygonOverlay::CandidatesOf(const Edge* e, std::vector<Edge*>& out) const {
    const CellRange r = CellsOf(e);
    if (r.wide) {
        out = listed_;
        return;
    }
    // Wide edges are in no cell, so they have to be added to every query.
    out = wide_;
    for (size_t y = r.y0; y <= r.y1; ++y)
        for (size_t x = r.x0; x <= r.x1; ++x) {
            const std::vector<Edge*>& cell = grid_[y * cells_ + x];
            out.insert(out.end(), cell.begin(), cell.end());
        }
    // Insert cuts edges in the order it meets them, so the order of the candidates affects the
    // result. Sorting by list index restores it and also puts repeated finds from several cells
    // side by side for unique.
    std::sort(out.begin(), out.end(),
              [](const Edge* a, const Edge* b) { return a->listIndex < b->listIndex; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

namespace {

// The collinear relation of a listed edge E and a new edge N: 0 none, else 1 to 9.
int Relation(const Edge& e, const Edge& n, double t, double t2) {
    if (!e.box.Overlaps(n.box, t)) return 0;
    if (std::fabs(e.normal.x * n.normal.x + e.normal.y * n.normal.y) < kParallel) return 0;
    // Edges are stored left to right, or bottom to top when nearly vertical. Requiring both to be
    // of the same kind keeps their directions comparable for the start and end tests below.
    if ((std::fabs(e.direction.x) < t) != (std::fabs(n.direction.x) < t)) return 0;
    const auto offLine = [&](Vec p) {
        return std::fabs((p.x - e.start.x) * e.normal.x + (p.y - e.start.y) * e.normal.y) > t;
    };
    // Both ends of N must lie within the tolerance of E's infinite line; a small angle alone would
    // let long edges drift apart.
    if (offLine(n.start) || offLine(n.end)) return 0;
    const auto same = [&](Vec a, Vec b) { return Dist2(a, b) < t2; };
    const double eLen = Dist2(e.start, e.end), nLen = Dist2(n.start, n.end);
    if (same(n.start, e.start) && same(n.end, e.end)) return 1;
    if (same(n.start, e.start)) return nLen > eLen ? 7 : 6;
    // End to start is mere contact without a common stretch, so nothing needs cutting.
    if (same(n.end, e.start) || same(n.start, e.end)) return 0;
    if (same(n.end, e.end)) return nLen > eLen ? 9 : 8;
    const double len = std::sqrt(eLen);
    if (len == 0) return 0;
    const Vec u{e.direction.x / len, e.direction.y / len};
    // Positions along E measured from its start, so E spans 0 to len.
    const auto along = [&](Vec p) { return (p.x - e.start.x) * u.x + (p.y - e.start.y) * u.y; };
    const double b = 0, c = len, e1 = along(n.start), e2 = along(n.end);
    // Rejects opposite directions and stretches that at most touch. With E from 0 to 10, N from 4
    // to 15 gives 2, from -5 to 3 gives 3, from 2 to 6 gives 4 and from -3 to 12 gives 5.
    if (e1 > e2 || e2 <= b || e1 >= c) return 0;
    if (e1 >= b && e2 <= c) return 4;
    if (e1 <= b && e2 >= c) return 5;
    return b < e1 ? 2 : 3;
}

} // namespace

// Cuts the new edge and the listed ones until each common stretch is a single listed edge that
// carries the others as duplicates. Each work item holds a piece and the first candidate it still
// has to meet; a piece that survives all candidates is listed at the end.
void PolygonOverlay::Insert(Edge* first) {
    std::vector<Edge*> candidates;
    CandidatesOf(first, candidates); // the pieces of the new edge all lie in its box
    struct Work {
        Edge* n;
        size_t next;
    };
    std::vector<Work> work{{first, 0}};
    while (!work.empty()) {
        Work w = work.back();
        work.pop_back();
        Edge* n = w.n;
        bool done = false;
        for (size_t k = w.next; k < candidates.size() && !done; ++k) {
            Edge* e = candidates[k];
            const int relation = Relation(*e, *n, t_, t2_);
            if (relation == 0) continue;
            // Copies of the four endpoints, because the cuts below overwrite the edges while later
            // cuts still need the old positions.
            const Vec es = e->start, ee = e->end, ns = n->start, ne = n->end;
            switch (relation) {
            case 1:
                AddDuplicate(e, n);
                done = true;
                break;
            // With E from 0 to 10 and N from 4 to 15, ce and cn become 4 to 10, E keeps 0 to 4,
            // and N goes on as 10 to 15 to the next candidate.
            case 2: { // Es < Ns < Ee < Ne
                Edge* ce = Copy(e);
                Edge* cn = Copy(n);
                SetEndpoint(ce, true, ns, n, true, n);
                SetEndpoint(cn, false, ee, e, false, e);
                SetEndpoint(e, false, ns, n, true, n);
                // Reads the data from ce, because E's own end was moved to ns one line earlier.
                SetEndpoint(n, true, ee, ce, false, e);
                AddDuplicate(ce, cn);
                IndexEdge(ce);
                break;
            }
            // With E from 0 to 10 and N from -5 to 3, ce and cn become 0 to 3, E keeps 3 to 10 and
            // N goes on as -5 to 0. The last cut reads from ce, since E's start has already moved.
            case 3: { // Ns < Es < Ne < Ee
                Edge* ce = Copy(e);
                Edge* cn = Copy(n);
                SetEndpoint(ce, false, ne, n, false, n);
                SetEndpoint(cn, true, es, e, true, e);
                SetEndpoint(e, true, ne, n, false, n);
                SetEndpoint(n, false, es, ce, true, e);
                AddDuplicate(ce, cn);
                IndexEdge(ce);
                break;
            }
            // With E from 0 to 10 and N from 2 to 6, E falls into head 0 to 2, middle 2 to 6 and
            // the rest 6 to 10. N is listed for the middle stretch and the piece of E becomes its
            // duplicate.
            case 4: { // E contains N
                Edge* head = Copy(e);
                Edge* middle = Copy(e);
                SetEndpoint(head, false, ns, n, true, n);
                SetEndpoint(middle, true, ns, n, true, n);
                SetEndpoint(middle, false, ne, n, false, n);
                SetEndpoint(e, true, ne, n, false, n);
                AddDuplicate(n, middle);
                IndexEdge(n);
                IndexEdge(head);
                done = true;
                // N is listed already; clearing it prevents a second IndexEdge after the loop.
                n = nullptr;
                break;
            }
            case 5: { // N contains E: the head piece is compared with the edges after E first
                Edge* head = Copy(n);
                Edge* middle = Copy(n);
                SetEndpoint(head, false, es, e, true, e);
                SetEndpoint(middle, true, es, e, true, e);
                SetEndpoint(middle, false, ee, e, false, e);
                SetEndpoint(n, true, ee, e, false, e);
                AddDuplicate(e, middle);
                // The tail is pushed first because the stack hands out the last entry first. Both
                // start at k + 1, as the candidates up to k have been dealt with for the whole of
                // N.
                work.push_back({n, k + 1});
                work.push_back({head, k + 1});
                done = true;
                n = nullptr;
                break;
            }
            // With E from 0 to 10 and N from 0 to 4, ce becomes 0 to 4 and absorbs N, and E keeps
            // 4 to 10.
            case 6: { // shared start, N shorter
                Edge* ce = Copy(e);
                SetEndpoint(ce, false, ne, n, false, n);
                SetEndpoint(e, true, ne, n, false, n);
                AddDuplicate(ce, n);
                IndexEdge(ce);
                done = true;
                break;
            }
            // With N from 0 to 15, the copy 0 to 10 joins E unchanged and N goes on as 10 to 15.
            case 7: { // shared start, N longer
                Edge* cn = Copy(n);
                SetEndpoint(cn, false, ee, e, false, e);
                SetEndpoint(n, true, ee, e, false, e);
                AddDuplicate(e, cn);
                break;
            }
            // With N from 6 to 10, E is cut back to 0 to 6 and N is listed for the shared stretch,
            // with the piece of E as its duplicate.
            case 8: { // shared end, N shorter
                Edge* ce = Copy(e);
                SetEndpoint(ce, true, ns, n, true, n);
                SetEndpoint(e, false, ns, n, true, n);
                AddDuplicate(n, ce);
                IndexEdge(n);
                done = true;
                n = nullptr;
                break;
            }
            // With N from -5 to 10, the copy 0 to 10 joins E and N goes on as -5 to 0.
            case 9: { // shared end, N longer
                Edge* cn = Copy(n);
                SetEndpoint(cn, true, es, e, true, e);
                SetEndpoint(n, false, es, e, true, e);
                AddDuplicate(e, cn);
                break;
            }
            }
            if (relation == 1 || relation == 6) n = nullptr; // absorbed
        }
        if (!done && n) IndexEdge(n);
    }
}

void PolygonOverlay::ReadPolygon(uint32_t set, uint32_t index, const PolygonWithHoles& poly) {
    // Advances past rejected loops too, since the global indices address the polygon's whole point
    // and value arrays.
    uint32_t offset = 0;
    const Box outerBox = OuterBox(poly);
    for (uint32_t l = 0; l < poly.loopCount; ++l) {
        const uint32_t count = poly.loopSizes[l];
        const PolygonPoint* pts = poly.points + offset;
        Loop rec;
        rec.loop = l;
        rec.polygon = index;
        rec.loopCount = poly.loopCount;
        rec.points = pts;
        rec.pointCount = count;
        for (uint32_t i = 0; i < count; ++i)
            rec.box.Add(pts[i].x, pts[i].y);
        // The last point connects back to the first. Edges no longer than the tolerance count
        // neither here nor in the area and produce no Edge.
        const auto longEdge = [&](uint32_t i) {
            const PolygonPoint& p = pts[i];
            const PolygonPoint& q = pts[i + 1 == count ? 0 : i + 1];
            return Dist2({p.x, p.y}, {q.x, q.y}) > t2_;
        };
        // Loop 0 is accepted on its long edges alone, at least two. The others also need more than
        // two points, a box that meets the outer one, and three long edges.
        bool accepted = l == 0 || (count > 2 && rec.box.Overlaps(outerBox, t_));
        if (accepted) {
            uint32_t longEdges = 0;
            for (uint32_t i = 0; i < count; ++i)
                longEdges += longEdge(i) ? 1 : 0;
            accepted = longEdges >= (l == 0 ? 2u : 3u);
        }
        // A rejected loop is still recorded, with a loop count of 0, so that positions in loops_
        // keep matching the input loops.
        if (!accepted) rec.loopCount = 0;
        if (accepted) {
            double twiceArea = 0;
            for (uint32_t i = 0; i < count; ++i) {
                if (!longEdge(i)) continue;
                const uint32_t j = i + 1 == count ? 0 : i + 1;
                const PolygonPoint& p = pts[i];
                const PolygonPoint& q = pts[j];
                // Shoelace sum in double, in input order: counter-clockwise loops come out
                // positive. A unit square sums to 2, so halfArea holds the signed area 1.
                twiceArea += double{p.x} * q.y - double{p.y} * q.x;
                Edge& e = storage_.emplace_back();
                e.first = &p;
                e.second = &q;
                e.firstLocal = i;
                e.secondLocal = j;
                e.firstGlobal = offset + i;
                e.secondGlobal = offset + j;
                // Stores edges left to right, or bottom to top when the x difference is within the
                // tolerance, which Relation depends on. From (5, 0) to (1, 2) is flipped and
                // starts at (1, 2); first and second keep the input order.
                e.flipped = !(p.x < q.x - t_ || (std::fabs(double{q.x} - p.x) <= t_ && q.y - t_ > p.y));
                e.start = e.flipped ? Vec{q.x, q.y} : Vec{p.x, p.y};
                e.end = e.flipped ? Vec{p.x, p.y} : Vec{q.x, q.y};
                e.startIndex = e.flipped ? e.secondGlobal : e.firstGlobal;
                e.endIndex = e.flipped ? e.firstGlobal : e.secondGlobal;
                e.startData = poly.vertexValues ? poly.vertexValues[e.startIndex] : 0;
                e.endData = poly.vertexValues ? poly.vertexValues[e.endIndex] : 0;
                e.edgeValue = poly.edgeValues ? poly.edgeValues[e.firstGlobal] : 0;
                e.source = {set, index, l};
                // Points into the caller's array, as first and second do, so the input must stay
                // alive and unchanged for the whole run.
                e.polygon = &poly;
                // Insert compares boxes and normals, so they have to exist before the call.
                Derive(&e);
                Insert(&e);
            }
            rec.halfArea = twiceArea * 0.5;
        }
        loops_[set].push_back(rec);
        offset += count;
    }
}

void PolygonOverlay::ReadSet(uint32_t set, const PolygonWithHoles* polygons, uint32_t count, const Box& other,
                             bool otherPresent, Box& accepted) {
    for (uint32_t i = 0; i < count; ++i) {
        const PolygonWithHoles& poly = polygons[i];
        if (!Usable(poly) || poly.loopSizes[0] < 3) continue;
        const Box outer = OuterBox(poly);
        // A polygon whose outer box misses the other set is left out entirely. The index passed on
        // remains its position in the input array, whatever was skipped before it.
        if (otherPresent && !outer.Overlaps(other, t_)) continue;
        accepted.Add(outer);
        ReadPolygon(set, i, poly);
    }
}

bool PolygonOverlay::Prepare(const PolygonWithHoles* subjects, uint32_t subjectCount,
                             const PolygonWithHoles* clips, uint32_t clipCount, float tolerance) {
    sets_[0] = subjects;
    sets_[1] = clips;
    Box all;
    size_t totalPoints = 0;
    // Only outer loops form the set's box, but the grid box takes in every point, so that holes
    // reaching outside their outer loop are covered as well.
    const auto survey = [&](const PolygonWithHoles* polys, uint32_t count, Box& outer) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!Usable(polys[i])) continue;
            outer.Add(OuterBox(polys[i]));
            const uint64_t n = TotalPoints(polys[i]);
            totalPoints += n;
            for (uint64_t k = 0; k < n; ++k)
                all.Add(polys[i].points[k].x, polys[i].points[k].y);
        }
    };
    survey(subjects, subjectCount, subjectBox_);
    // Subjects without any horizontal extent, or with no usable polygon at all, end the run with
    // an empty result.
    if (!(subjectBox_.maxX - subjectBox_.minX > 0)) return false;
    clipsGiven_ = clips && clipCount > 0;
    if (clipsGiven_) survey(clips, clipCount, clipBox_);
    const double size = std::max(subjectBox_.maxX - subjectBox_.minX, subjectBox_.maxY - subjectBox_.minY);
    // A negative tolerance is relative to the larger side of the subjects' box: -0.001 on a size
    // of 200 gives 0.2.
    t_ = tolerance >= 0 ? tolerance : -double{tolerance} * size;
    t2_ = t_ * t_;

    gridBox_ = all;
    // About as many cells as points, up to 512 per side: 10000 points give a grid of 100 by 100.
    cells_ = std::clamp<size_t>(static_cast<size_t>(std::sqrt(static_cast<double>(totalPoints))), 1, 512);
    cell_ =
        std::max(gridBox_.maxX - gridBox_.minX, gridBox_.maxY - gridBox_.minY) / static_cast<double>(cells_);
    if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = 1, cells_ = 1;
    // Has to be sized before ReadSet, because IndexEdge writes into it.
    grid_.assign(cells_ * cells_, {});

    Box acceptedSubjects, acceptedClips;
    // Subjects are filtered against the box of all clips, then clips only against the subjects
    // that were accepted. The subjects' edges are thus listed first, which also gives them
    // precedence wherever list order decides.
    ReadSet(0, subjects, subjectCount, clipBox_, clipsGiven_, acceptedSubjects);
    if (listed_.empty()) return false;
    if (clipsGiven_) {
        ReadSet(1, clips, clipCount, acceptedSubjects, true, acceptedClips);
        if (acceptedClips.Empty()) return false;
    }
    return true;
}

// --- Crossings

void PolygonOverlay::Record(Edge* a, double s, uintptr_t da, Edge* b, double r, uintptr_t db, Vec point) {
    // Each edge gets a mirrored entry with its own parameter first. The node 0 is only a
    // placeholder until BuildGraph assigns the real one.
    a->crossings.push_back({b, s, r, da, db, point, 0});
    b->crossings.push_back({a, r, s, db, da, point, 0});
}

void PolygonOverlay::Test(Edge* a, Edge* b) {
    if (!a->box.Overlaps(b->box, t_)) return;
    const auto same = [&](Vec p, Vec q) { return Dist2(p, q) < t2_; };
    // Neighbouring edges of a loop end up in these branches, which give edges their entries at
    // parameters 0 and 1. Insert has already merged collinear overlaps, so a shared endpoint is
    // taken as the whole contact.
    if (same(a->start, b->start)) {
        if (same(a->end, b->end)) Record(a, 1, a->endData, b, 1, b->endData, a->end);
        Record(a, 0, a->startData, b, 0, b->startData, a->start);
        return;
    }
    if (same(a->start, b->end)) {
        if (same(a->end, b->start)) Record(a, 1, a->endData, b, 0, b->startData, a->end);
        Record(a, 0, a->startData, b, 1, b->endData, a->start);
        return;
    }
    if (same(a->end, b->start)) {
        Record(a, 1, a->endData, b, 0, b->startData, a->end);
        return;
    }
    if (same(a->end, b->end)) {
        Record(a, 1, a->endData, b, 1, b->endData, a->end);
        return;
    }
    const Vec ad = a->direction, bd = b->direction;
    const double d = ad.x * bd.y - ad.y * bd.x;
    // Exactly parallel edges have no single crossing point, and the divisions below need a nonzero
    // determinant.
    if (d == 0) return;
    const double wx = a->start.x - b->start.x, wy = a->start.y - b->start.y;
    // For a from (0, 0) to (10, 0) and b from (4, -2) to (4, 2), d is 40, s is 16 / 40 = 0.4 and r
    // is 20 / 40 = 0.5, which is the point (4, 0).
    double s = (bd.x * wy - bd.y * wx) / d;
    double r = (ad.x * wy - ad.y * wx) / d;
    // Turns the tolerance into a parameter distance: 0.1 on an edge 10 wide is 0.01. The divisor
    // is not 0, because a zero direction would have made d zero.
    const double ta = std::fabs(t_ / (std::fabs(ad.x) > std::fabs(ad.y) ? ad.x : ad.y));
    const double tb = std::fabs(t_ / (std::fabs(bd.x) > std::fabs(bd.y) ? bd.x : bd.y));
    if (!(s >= -ta && s <= 1 + ta && r >= -tb && r <= 1 + tb)) return;
    Vec p{a->start.x + s * ad.x, a->start.y + s * ad.y};
    // A crossing at an endpoint is that endpoint, with its own data.
    int atA = 0, atB = 0; // 0 inside, 1 start, 2 end
    if (same(p, a->start))
        atA = 1;
    else if (same(p, a->end))
        atA = 2;
    if (same(p, b->start))
        atB = 1;
    else if (same(p, b->end))
        atB = 2;
    // An endpoint of a wins over one of b, so both records carry exactly the same position.
    if (atA)
        p = atA == 1 ? a->start : a->end;
    else if (atB)
        p = atB == 1 ? b->start : b->end;
    // The test above lets parameters run slightly outside 0 to 1; clamping keeps the order along
    // the edge valid.
    s = atA ? (atA == 1 ? 0 : 1) : std::clamp(s, 0.0, 1.0);
    r = atB ? (atB == 1 ? 0 : 1) : std::clamp(r, 0.0, 1.0);
    // Only a crossing inside an edge asks for a new value; a crossing at an endpoint keeps the
    // data already there.
    const uintptr_t da = atA ? (atA == 1 ? a->startData : a->endData) : CallbackValue(a, p, b);
    const uintptr_t db = atB ? (atB == 1 ? b->startData : b->endData) : CallbackValue(b, p, a);
    Record(a, s, da, b, r, db, p);
}

void PolygonOverlay::FindCrossings() {
    // With at most six edges there are no more than 15 pairs, so all are tested directly.
    if (listed_.size() < 7) {
        for (size_t i = 0; i < listed_.size(); ++i)
            for (size_t j = i + 1; j < listed_.size(); ++j)
                Test(listed_[i], listed_[j]);
        return;
    }
    // Sweeps over a copy, because the order of listed_ still determines the node numbers in
    // BuildGraph.
    std::vector<Edge*> sorted = listed_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Edge* a, const Edge* b) { return a->box.minX < b->box.minX; });
    std::vector<Edge*> active;
    for (Edge* e : sorted) {
        const double left = e->box.minX - t_;
        // Later edges start no further left, so an edge that ends before this one by more than
        // twice the tolerance cannot meet any of them.
        std::erase_if(active, [&](const Edge* a) { return a->box.maxX + t_ < left; });
        for (Edge* a : active)
            Test(e, a);
        active.push_back(e);
    }
}

// --- Graph

size_t PolygonOverlay::NodeAt(Vec p) {
    // With cells as wide as the tolerance, any node close enough lies in the 3 by 3 block around
    // the point. At tolerance 0 the cell size is arbitrary, and only equal coordinates match.
    const double cell = t_ > 0 ? t_ : 1;
    const int64_t cx = CellIndex(p.x / cell), cy = CellIndex(p.y / cell);
    const auto key = [](int64_t x, int64_t y) {
        // Different cells may share a key; that only lengthens a bucket, since the positions are
        // compared below.
        return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
    };
    size_t best = SIZE_MAX;
    for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx) {
            const auto found = nodeCells_.find(key(cx + dx, cy + dy));
            if (found == nodeCells_.end()) continue;
            for (const size_t n : found->second) {
                const Vec q = nodes_[n].position;
                // The lowest index is the oldest node. Its position stays fixed, and later points
                // within the tolerance are drawn to it.
                if (n < best && (Dist2(p, q) < t2_ || (p.x == q.x && p.y == q.y))) best = n;
            }
        }
    if (best != SIZE_MAX) return best;
    nodes_.push_back({p, {}, {}});
    nodeCells_[key(cx, cy)].push_back(nodes_.size() - 1);
    return nodes_.size() - 1;
}

void PolygonOverlay::BuildGraph() {
    // Sorting has to come before the node pass, which stores pointers to the crossings: moving
    // them afterwards would leave the node records pointing at the wrong entries.
    for (Edge* e : listed_)
        std::stable_sort(e->crossings.begin(), e->crossings.end(),
                         [](const Crossing& a, const Crossing& b) { return a.param < b.param; });
    for (Edge* e : listed_)
        for (Crossing& c : e->crossings) {
            c.node = NodeAt(c.point);
            nodes_[c.node].records.push_back({e, &c});
        }
    for (Edge* e : listed_) {
        size_t previous = SIZE_MAX;
        for (const Crossing& c : e->crossings) {
            const size_t q = c.node;
            // Several crossings that fell onto one node would give a link of length zero, so only
            // a change of node creates one.
            if (previous != SIZE_MAX && q != previous) {
                // The smaller index goes into the upper half, so the link between nodes 3 and 7
                // has the same key in both directions. The first edge to link two nodes supplies
                // the half-edges; later ones add none.
                const uint64_t key = (uint64_t{std::min(previous, q)} << 32) | std::max(previous, q);
                if (linked_.insert(key).second) {
                    const Vec a = nodes_[previous].position, b = nodes_[q].position;
                    const double len = std::hypot(b.x - a.x, b.y - a.y);
                    const Vec dir{(b.x - a.x) / len, (b.y - a.y) / len};
                    // Half-edges are appended in pairs, forward at h and its twin at h + 1, so the
                    // indices have to be taken before the pushes.
                    const size_t h = halfEdges_.size();
                    HalfEdge forward;
                    forward.source = e;
                    forward.from = previous;
                    forward.to = q;
                    forward.direction = dir;
                    forward.twin = h + 1;
                    forward.owner = forward.classified = e->source;
                    HalfEdge back = forward;
                    back.from = q;
                    back.to = previous;
                    back.direction = {-dir.x, -dir.y};
                    back.twin = h;
                    halfEdges_.push_back(forward);
                    halfEdges_.push_back(back);
                    nodes_[previous].out.push_back(h);
                    nodes_[q].out.push_back(h + 1);
                }
            }
            previous = q;
        }
    }
}

std::vector<PolygonWithHoles> PolygonOverlay::Run(const PolygonWithHoles* subjects, uint32_t subjectCount,
                                                  const PolygonWithHoles* clips, uint32_t clipCount,
                                                  float tolerance) {
    // Each stage works on what the one before left in the members, so the order is fixed. Prepare
    // adds to the lists and boxes without clearing them, so each run needs a fresh object.
    if (!Prepare(subjects, subjectCount, clips, clipCount, tolerance)) return {};
    FindCrossings();
    BuildGraph();
    Trace(false, faces_);
    Classify();
    DissolveInterior();
    Trace(true, result_);
    return Assemble();
}

} // namespace overlay

// --- Records and the entry

namespace {

// Result records until they are handed out.
struct OwnedRecords {
    std::vector<PolygonWithHoles> records;
    // Frees the contents of records still held here, for instance when an allocation throws before
    // the hand-over.
    ~OwnedRecords() {
        for (PolygonWithHoles& r : records)
            FreePolygonWithHoles(&r);
    }
};

} // namespace

HRESULT IntersectPolygonSets(const PolygonWithHoles* subjects, uint32_t subjectCount,
                             const PolygonWithHoles* clips, uint32_t clipCount,
                             OverlayVertexCallback callback, PolygonWithHoles** result, uint32_t* resultCount,
                             float tolerance) {
    if (!result) return E_INVALIDARG;
    *result = nullptr;
    if (!resultCount) return E_INVALIDARG;
    *resultCount = 0;
    // Missing clips are allowed and leave the subjects to be processed alone; missing subjects are
    // an error. Both outputs have been reset by now, so a failure here leaves them null and 0.
    if (!subjects || subjectCount == 0 || !std::isfinite(tolerance)) return E_INVALIDARG;
    return platform::GuardEntry([&] {
        OwnedRecords owned;
        overlay::PolygonOverlay work(callback);
        owned.records = work.Run(subjects, subjectCount, clips, clipCount, tolerance);
        // An empty intersection is a success with a null result and a count of 0.
        if (owned.records.empty()) return S_OK;
        auto out = std::make_unique<PolygonWithHoles[]>(owned.records.size());
        // Copies only the records themselves, so for a moment both arrays refer to the same
        // contents.
        std::copy(owned.records.begin(), owned.records.end(), out.get());
        *resultCount = static_cast<uint32_t>(owned.records.size());
        // Gives up ownership without freeing; otherwise the destructor would release the contents
        // that the caller is about to receive.
        owned.records.clear();
        *result = out.release();
        return S_OK;
    });
}
