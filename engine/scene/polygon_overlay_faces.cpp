// The polygon overlay from the planar graph on: faces are traced, classified by a probe point
// against the input loops, neighbouring kept faces merge, the boundaries of the merged regions are
// traced again and assembled into polygons with holes.
#include "engine/scene/polygon_overlay_state.h"

#include <cmath>
#include <limits>

namespace overlay {
namespace {

// Compares set, polygon and loop directly. Key can give two different triples the same number, so
// a lookup by Key needs this check as well.
bool SameTriple(const Source& a, const Source& b) {
    return a.set == b.set && a.polygon == b.polygon && a.loop == b.loop;
}

// Leaves out the set because it is used to compare owners, and owners have set 0: Member writes 0
// there and a default Source holds 0.
bool SamePolygonLoop(const Source& a, const Source& b) {
    return a.polygon == b.polygon && a.loop == b.loop;
}

// The loop is ignored on purpose: an edge of a hole counts as belonging to the polygon just as an
// edge of its outer loop does.
bool Belongs(const Edge* e, const Source& owner) {
    return e->source.set == owner.set && e->source.polygon == owner.polygon;
}

// A bucket key, not an identity. The fields overlap after the shifts: polygon 1, loop 0 and
// polygon 0, loop 0x80000000 both give 1 << 31.
uint64_t Key(const Source& s) {
    return (uint64_t{s.set} << 62) ^ (uint64_t{s.polygon} << 31) ^ s.loop;
}

} // namespace

// Adds one shoelace term, so that a closed face ends with sum as twice its signed area, positive
// when counterclockwise. Start points are enough for the box because each end point is the start
// of the next half-edge. A half-edge whose ends have equal positions is left out, so
// face.halfEdges can be shorter than the path walked.
void PolygonOverlay::AddToFace(Face& face, size_t h) const {
    const Vec from = nodes_[halfEdges_[h].from].position, to = nodes_[halfEdges_[h].to].position;
    if (from.x == to.x && from.y == to.y) return;
    face.halfEdges.push_back(h);
    face.sum += from.x * to.y - from.y * to.x;
    face.box.Add(from.x, from.y);
}

// Walks from each unvisited half-edge, turning as far left as possible at every node, which keeps
// the traced region on the left. The first pass covers all half-edges and sets their outside and
// discarded flags. The second follows only what DissolveInterior left active and depends on the
// visited and state values written there.
void PolygonOverlay::Trace(bool second, std::vector<Face>& faces) {
    for (size_t i = 0; i < halfEdges_.size(); ++i) {
        if (halfEdges_[i].visited || (second && halfEdges_[i].state == EdgeState::Inactive)) continue;
        Face face;
        halfEdges_[i].visited = true;
        if (!second) halfEdges_[i].outside = false;
        AddToFace(face, i);
        const size_t startNode = halfEdges_[i].from;
        size_t current = i;
        bool closed = false;
        for (;;) {
            const HalfEdge& cur = halfEdges_[current];
            size_t best = SIZE_MAX;
            double bestTurn = 1e10;
            for (const size_t c : nodes_[cur.to].out) {
                const HalfEdge& cand = halfEdges_[c];
                // Skipping the twin stops the walk from turning back along the same edge, so a
                // dead end leaves no candidate. In the second pass, inactive half-edges are kept
                // out here by their visited flag alone.
                if (cand.visited || c == cur.twin) continue;
                // For unit directions d grows from -1 (sharp left) through 1 (straight on) to 3
                // (sharp right). Heading along (1,0), a left turn to (0,1) gives 0, straight on
                // gives 1, and a right turn to (0,-1) has dot 0 and a negative cross product, so
                // it gives 2. The smallest wins.
                double d = cur.direction.x * cand.direction.x + cur.direction.y * cand.direction.y;
                if (cur.direction.x * cand.direction.y - cur.direction.y * cand.direction.x < 0) d = 2 - d;
                if (d < bestTurn) bestTurn = d, best = c; // the sharpest turn to the left
            }
            if (best == SIZE_MAX) break; // abandoned: the face is dropped
            halfEdges_[best].visited = true;
            if (!second) halfEdges_[best].outside = false;
            AddToFace(face, best);
            // The walk ends on reaching the start node, by whichever half-edge gets there first;
            // the starting half-edge is not compared.
            if (halfEdges_[best].to == startNode) {
                closed = true;
                break;
            }
            current = best;
        }
        if (!closed) {
            // A region that could not be traced is not judged inside: its half-edges must not
            // bound a result.
            if (!second) {
                // The starting half-edge is marked separately because AddToFace may have left it
                // out of the face for having no length.
                halfEdges_[i].discarded = true;
                for (const size_t h : face.halfEdges)
                    halfEdges_[h].discarded = true;
            }
            continue;
        }
        if (!second) {
            // A negative sum means the walk went clockwise, around the outer side of a connected
            // group of edges. The face is still kept, since that side may lie within a surrounding
            // region whose hole it bounds.
            if (face.sum < 0)
                for (const size_t h : face.halfEdges)
                    halfEdges_[h].outside = true;
            faces.push_back(std::move(face));
        } else if (std::fabs(face.sum) > t2_) {
            // Slivers are dropped here, so Assemble sees only loops with a clearly positive or
            // negative sum.
            faces.push_back(std::move(face));
        }
    }
}

// The start nodes of the face's half-edges, in walking order, form the closed point sequence that
// is tested.
bool PolygonOverlay::InsideFace(Vec p, const Face& face) const {
    return InsideLoop(
        p, face.halfEdges.size(),
        [&](size_t i) { return nodes_[halfEdges_[face.halfEdges[i]].from].position; }, face.box, t_);
}

// True when the probe lies in a subject polygon outside its holes and, if clip loops exist, in a
// clip polygon in the same way. On success the owner names the first such subject polygon; the
// clip polygon only decides yes or no. On failure owner is left untouched.
bool PolygonOverlay::Member(Vec probe, Source& owner) const {
    const auto inside = [&](const Loop& loop) {
        return loop.loopCount != 0 && InsideLoop(
                                          probe, loop.pointCount,
                                          [&](size_t i) {
                                              return Vec{loop.points[i].x, loop.points[i].y};
                                          },
                                          loop.box, t_);
    };
    // Each polygon's records lie together, its outer loop first. found: 0 none, 1 in a hole, 2 owned.
    const auto search = [&](const std::vector<Loop>& loops, uint32_t& polygon) {
        int found = 0;
        for (size_t i = 0; i < loops.size();) {
            size_t j = i + 1;
            while (j < loops.size() && loops[j].polygon == loops[i].polygon)
                ++j;
            if (inside(loops[i])) {
                bool inHole = false;
                for (size_t k = i + 1; k < j && !inHole; ++k)
                    inHole = inside(loops[k]);
                if (!inHole) {
                    polygon = loops[i].polygon;
                    return 2;
                }
                // The search goes on after a hit in a hole, because another polygon may cover that
                // spot.
                found = 1;
            }
            i = j;
        }
        return found;
    };
    uint32_t polygon = 0;
    if (search(loops_[0], polygon) != 2) return false;
    uint32_t clip = 0;
    if (!loops_[1].empty() && search(loops_[1], clip) != 2) return false;
    owner = {0, polygon, 0};
    return true;
}

// Decides for each face from a single probe point whether it is part of the result. Kept faces get
// an owner; the half-edges of the others are marked discarded, which later turns their kept twins
// into boundary.
void PolygonOverlay::Classify() {
    const auto discard = [&](const Face& f) {
        for (const size_t h : f.halfEdges)
            halfEdges_[h].discarded = true;
    };
    for (size_t fi = 0; fi < faces_.size(); ++fi) {
        const Face& f = faces_[fi];
        const double area = f.Area();
        if (f.halfEdges.size() < 3 || std::fabs(area) < t2_) {
            discard(f);
            continue;
        }
        // The longest edge leaves the most room for stepping sideways into the face without
        // passing a corner.
        size_t longest = f.halfEdges[0];
        double longestLength = -1;
        for (const size_t h : f.halfEdges) {
            const Vec a = nodes_[halfEdges_[h].from].position, b = nodes_[halfEdges_[h].to].position;
            const double l = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
            if (l > longestLength) longestLength = l, longest = h;
        }
        const HalfEdge& l = halfEdges_[longest];
        const Vec a = nodes_[l.from].position, b = nodes_[l.to].position;
        // The left normal, which points into the face because Trace keeps the face on the left.
        const Vec n{-l.direction.y, l.direction.x};
        // With a positive tolerance, a counterclockwise face is probed at 10, 5, 2.5, 1.25 and
        // 0.625 times t_ until one is accepted. A clockwise face skips both tests below, so its
        // first probe, at t_, is taken.
        double offset = area >= 0 ? 10 * t_ : t_;
        bool accepted = false;
        Vec probe;
        // A tolerance of 0 would halve 0 for ever: the offsets are bounded.
        for (int tries = 0; tries < 64 && offset >= t_ * 0.5; ++tries, offset *= 0.5) {
            probe = {a.x + 0.4824678 * (b.x - a.x) + offset * n.x,
                     a.y + 0.4824678 * (b.y - a.y) + offset * n.y};
            if (area >= 0 && !InsideFace(probe, f)) continue;
            // The probe may have landed in a separate group of edges lying inside this face. That
            // is assumed when another counterclockwise face contains the probe and has all its
            // vertices inside this one; a smaller offset is then tried.
            bool nested = false;
            if (area > 0) {
                for (size_t gi = 0; gi < faces_.size() && !nested; ++gi) {
                    const Face& g = faces_[gi];
                    if (gi == fi || g.halfEdges.size() < 3 || g.Area() < 0 || std::fabs(g.Area()) < t2_ ||
                        !g.box.Overlaps(f.box, t_) || !InsideFace(probe, g))
                        continue;
                    bool all = true;
                    for (size_t k = 0; k < g.halfEdges.size() && all; ++k)
                        all = InsideFace(nodes_[halfEdges_[g.halfEdges[k]].from].position, f);
                    nested = all;
                }
            }
            if (nested) continue;
            accepted = true;
            break;
        }
        // A face inside the sets lies inside their boxes; one that reaches beyond was misjudged
        // (input whose scales differ beyond the precision of the crossings).
        const bool boxed =
            f.box.Within(subjectBox_, 10 * t_) && (!clipsGiven_ || f.box.Within(clipBox_, 10 * t_));
        Source owner;
        if (!accepted || !boxed || !Member(probe, owner)) {
            discard(f);
            continue;
        }
        // Both labels start equal. Merging later rewrites owner, while classified keeps the
        // polygon found here, so that values can still be looked up under it.
        for (const size_t h : f.halfEdges)
            halfEdges_[h].owner = halfEdges_[h].classified = owner;
    }
}

void PolygonOverlay::DissolveInterior() {
    std::vector<size_t> interior;
    for (size_t i = 0; i < halfEdges_.size(); ++i) {
        HalfEdge& h = halfEdges_[i];
        const HalfEdge& twin = halfEdges_[h.twin];
        // An edge with the outer side of a group on both of its sides encloses nothing. Marking it
        // visited as well keeps the second Trace from stepping onto it.
        if (h.discarded || (h.outside && twin.outside)) {
            h.state = EdgeState::Inactive;
            h.visited = true;
        } else {
            h.visited = false;
            // Boundary is one-sided: the kept half-edge stays while its discarded twin is
            // inactive. Interior holds for both halves, so both enter the list, and the second is
            // skipped once the first has dissolved the pair.
            h.state = twin.discarded ? EdgeState::Boundary : EdgeState::Interior;
            if (h.state == EdgeState::Interior) interior.push_back(i);
        }
    }
    // Grouping by classified stays valid during the merging below, because only owner changes
    // there.
    std::unordered_map<uint64_t, std::vector<size_t>> byClassified;
    for (size_t i = 0; i < halfEdges_.size(); ++i)
        byClassified[Key(halfEdges_[i].classified)].push_back(i);
    // Neighbouring kept faces merge; a merged region takes the owner of the first interior
    // half-edge met in list order.
    for (size_t k = 0; k < interior.size(); ++k) {
        HalfEdge& p = halfEdges_[interior[k]];
        if (p.state != EdgeState::Interior) continue;
        HalfEdge& q = halfEdges_[p.twin];
        // Copies are needed: q comes up as r in the scan below and has its owner overwritten,
        // while later pairs must still be compared with the old one.
        const Source ownP = p.owner, ownQ = q.owner;
        for (size_t j = k + 1; j < interior.size(); ++j) {
            HalfEdge& r = halfEdges_[interior[j]];
            if (r.state != EdgeState::Interior) continue;
            HalfEdge& s = halfEdges_[r.twin];
            // Finds the other edges between the same two owners, in either orientation, so that a
            // border made of several edges disappears in one step.
            if ((SamePolygonLoop(r.owner, ownP) && SamePolygonLoop(s.owner, ownQ)) ||
                (SamePolygonLoop(r.owner, ownQ) && SamePolygonLoop(s.owner, ownP))) {
                r.owner = s.owner = p.owner;
                r.state = s.state = EdgeState::Inactive;
                r.visited = s.visited = true;
            }
        }
        q.owner = p.owner;
        p.state = q.state = EdgeState::Inactive;
        p.visited = q.visited = true;
        // Passes the merged owner on to the rest of q's side, boundary included. If p is owned by
        // polygon 3 and q was classified as 5, every half-edge classified as 5 now has owner 3.
        for (const size_t h : byClassified[Key(q.classified)])
            if (SameTriple(halfEdges_[h].classified, q.classified)) halfEdges_[h].owner = p.owner;
    }
}

// Finds the value that the owner's polygon has at the start node of h. The result is a bool
// because 0 can be a real value.
bool PolygonOverlay::ValueFor(const HalfEdge& h, const Source& owner, uintptr_t& value) const {
    const Node& node = nodes_[h.from];
    for (const NodeRecord& rec : node.records) {
        const Crossing& c = *rec.crossing;
        // Other edges may pass through this node; only crossings that involve the edge under h
        // count.
        if (rec.edge != h.source && c.other != h.source) continue;
        if (Belongs(rec.edge, owner)) {
            value = c.data;
            return true;
        }
        if (Belongs(c.other, owner)) {
            value = c.otherData;
            return true;
        }
        // When neither crossing edge is the owner's, a coinciding edge of the owner may stand in.
        // The parameter is reused for it: 0 and 1 take the stored end values, and anything between
        // asks the callback.
        const auto fromDuplicates = [&](const Edge* e, double param, const Edge* crossing) {
            for (const Edge* d : e->duplicates) {
                if (!Belongs(d, owner)) continue;
                value = param == 0   ? d->startData
                        : param == 1 ? d->endData
                                     : CallbackValue(d, node.position, crossing);
                return true;
            }
            return false;
        };
        if (fromDuplicates(rec.edge, c.param, c.other)) return true;
        if (fromDuplicates(c.other, c.otherParam, rec.edge)) return true;
    }
    return false;
}

// Tries the merged owner first, then the polygon the face was classified under, then any nonzero
// value recorded for this edge at the node, and finally 0.
uintptr_t PolygonOverlay::VertexValue(const HalfEdge& h) const {
    uintptr_t value = 0;
    if (ValueFor(h, h.owner, value)) return value;
    if (!SameTriple(h.owner, h.classified) && ValueFor(h, h.classified, value)) return value;
    for (const NodeRecord& rec : nodes_[h.from].records) {
        if (rec.edge != h.source && rec.crossing->other != h.source) continue;
        if (rec.crossing->data) return rec.crossing->data;
        if (rec.crossing->otherData) return rec.crossing->otherData;
    }
    return 0;
}

uintptr_t PolygonOverlay::EdgeValue(const HalfEdge& h) const {
    const Edge* e = h.source;
    // Owners are subject polygons, so an edge from a clip polygon never passes this test. It takes
    // the value of a coinciding edge of the owner if there is one, and otherwise keeps its own.
    if (Belongs(e, h.owner)) return e->edgeValue;
    for (const Source* owner : {&h.owner, &h.classified})
        for (const Edge* d : e->duplicates)
            if (Belongs(d, *owner)) return d->edgeValue;
    return e->edgeValue;
}

// Kept regions lie to the left of their half-edges, so counterclockwise loops are outer boundaries
// and clockwise ones are holes. The arrays allocated here pass to the caller with the records.
std::vector<PolygonWithHoles> PolygonOverlay::Assemble() {
    struct Result {
        size_t outer;
        std::vector<size_t> holes;
    };
    std::vector<Result> results;
    for (size_t f = 0; f < result_.size(); ++f)
        if (result_[f].sum > 0) results.push_back({f, {}});
    for (size_t f = 0; f < result_.size(); ++f) {
        const Face& hole = result_[f];
        if (!(hole.sum < 0) || hole.halfEdges.empty()) continue;
        const Vec at = nodes_[halfEdges_[hole.halfEdges[0]].from].position;
        size_t best = SIZE_MAX;
        double bestWidth = std::numeric_limits<double>::infinity();
        for (size_t r = 0; r < results.size(); ++r) {
            const Face& outer = result_[results[r].outer];
            const double width = outer.box.maxX - outer.box.minX;
            // Among the outer loops that contain the hole's first point, the one with the
            // narrowest box wins, which picks the innermost of nested regions. With t_ 0.01, a
            // hole of area 4 needs an outer loop of at least 4.1. A hole without a match is left
            // out.
            if (outer.Area() >= std::fabs(hole.Area()) + 10 * t_ && width < bestWidth &&
                InsideFace(at, outer))
                best = r, bestWidth = width;
        }
        if (best != SIZE_MAX) results[best].holes.push_back(f);
    }

    std::vector<PolygonWithHoles> out;
    out.reserve(results.size());
    for (const Result& r : results) {
        // The outer loop goes first and all loops share one point array: an outer loop of 4 points
        // and a hole of 3 give 7 points, with the hole starting at index 4.
        std::vector<const Face*> loops{&result_[r.outer]};
        for (const size_t h : r.holes)
            loops.push_back(&result_[h]);
        size_t total = 0;
        for (const Face* f : loops)
            total += f->halfEdges.size();
        PolygonWithHoles& p = out.emplace_back();
        p.loopCount = static_cast<uint32_t>(loops.size());
        p.points = new PolygonPoint[total];
        p.loopSizes = new uint32_t[loops.size()];
        p.edgeValues = new uintptr_t[total]();
        p.vertexValues = new uintptr_t[total]();
        p.loopValues = new uintptr_t[loops.size()]();
        size_t at = 0;
        for (size_t l = 0; l < loops.size(); ++l) {
            p.loopSizes[l] = static_cast<uint32_t>(loops[l]->halfEdges.size());
            for (const size_t hi : loops[l]->halfEdges) {
                const HalfEdge& h = halfEdges_[hi];
                const Vec pos = nodes_[h.from].position;
                p.points[at] = {static_cast<float>(pos.x), static_cast<float>(pos.y)};
                // The point is the half-edge's start, so the edge value at an index belongs to the
                // edge leaving that point.
                p.edgeValues[at] = EdgeValue(h);
                p.vertexValues[at] = VertexValue(h);
                ++at;
            }
            // Merging gives a region one owner, so the first half-edge can speak for the loop. A
            // polygon without loopValues yields 0.
            const Source& owner = halfEdges_[loops[l]->halfEdges[0]].owner;
            const PolygonWithHoles& source = sets_[owner.set][owner.polygon];
            p.loopValues[l] = source.loopValues ? source.loopValues[owner.loop] : 0;
        }
        const Source& owner = halfEdges_[result_[r.outer].halfEdges[0]].owner;
        p.userPointer = sets_[owner.set][owner.polygon].userPointer;
    }
    return out;
}

} // namespace overlay
