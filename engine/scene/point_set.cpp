// Planar point sets: the points are triangulated together, so that inner points become vertices of
// the mesh; faces clear of the enclosing triangle are added as they are, the others are clipped
// against the outline (the first points of the set) with the polygon overlay.
#include "engine/scene/point_set.h"

#include "engine/scene/model_constructor.h"
#include "engine/scene/polygon_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

// --- The quad-edge structure

Subdivision2D::Edge* Subdivision2D::MakeEdge() {
    // Builds an edge joined to nothing. Directions 0 and 2 are the edge and its reverse, each
    // alone in the ring around its origin; 1 and 3 cross it and point at each other, since the
    // same face lies on both sides. Edges are handed around as pointers into storage_, so an
    // element must not move once made.
    QuadEdge& q = storage_.emplace_back();
    for (int i = 0; i < 4; ++i) {
        q.e[i].index = i;
        q.e[i].owner = &q;
    }
    q.e[0].next = &q.e[0];
    q.e[1].next = &q.e[3];
    q.e[2].next = &q.e[2];
    q.e[3].next = &q.e[1];
    q.position = list_.size();
    list_.push_back(&q);
    ++live_;
    return &q.e[0];
}

// Joins the rings around two origins when a and b are in different ones, and cuts the ring in two
// when they share one; the same call repeated undoes it. alpha and beta must be fetched before the
// swap, which changes what a->next and b->next name.
void Subdivision2D::Splice(Edge* a, Edge* b) {
    Edge* alpha = Rot(a->next);
    Edge* beta = Rot(b->next);
    std::swap(a->next, b->next);
    std::swap(alpha->next, beta->next);
}

// Adds an edge from the end of a to the start of b, so that a, the new edge and b border the same
// left face.
Subdivision2D::Edge* Subdivision2D::Connect(Edge* a, Edge* b) {
    Edge* e = MakeEdge();
    e->data = Dest(a);
    Sym(e)->data = Org(b);
    Splice(e, Lnext(a));
    Splice(Sym(e), b);
    return e;
}

// Splicing each end with its predecessor takes the edge out of both rings. Only the slot in list_
// is cleared; the storage stays, so a pointer still held in grids_ can be tested with Live.
void Subdivision2D::DeleteEdge(Edge* e) {
    Splice(e, Oprev(e));
    Splice(Sym(e), Oprev(Sym(e)));
    list_[e->owner->position] = nullptr;
    --live_;
}

// Turns the edge into the other diagonal of the four-sided shape formed by its two triangles: cut
// loose at both ends, then attached to the opposite corners. a and b must be taken while the edge
// is still in its rings.
void Subdivision2D::Swap(Edge* e) {
    Edge* a = Oprev(e);
    Edge* b = Oprev(Sym(e));
    Splice(e, a);
    Splice(Sym(e), b);
    Splice(e, Lnext(a));
    Splice(Sym(e), Lnext(b));
    e->data = Dest(a);
    Sym(e)->data = Dest(b);
}

// The corners must run counterclockwise: the inside then lies to the left of starting_, as the
// walk and the flip tests expect.
Subdivision2D::Subdivision2D(PointSetRecord* a, PointSetRecord* b, PointSetRecord* c) {
    Edge* ea = MakeEdge();
    ea->data = a;
    Sym(ea)->data = b;
    Edge* eb = MakeEdge();
    Splice(Sym(ea), eb);
    eb->data = b;
    Sym(eb)->data = c;
    Edge* ec = MakeEdge();
    Splice(Sym(eb), ec);
    ec->data = c;
    Sym(ec)->data = a;
    Splice(Sym(ec), ea);
    starting_ = ea;
}

namespace {

// The predicates in double precision: the float inputs are exact in it, and the walk and the flips
// stay consistent for inputs that single precision would order differently at each call.
bool RightOf(const PointSetRecord& p, const PointSetRecord* org, const PointSetRecord* dest) {
    // Strict: a point on the line gives false. With org (0,0), dest (1,0) and p (0,-1) the value
    // is 1 * 1 - 1 * 0 = 1, so p is to the right.
    return (double{org->y} - p.y) * (double{dest->x} - p.x) -
               (double{dest->y} - p.y) * (double{org->x} - p.x) >
           0;
}

bool InCircle(const PointSetRecord* a, const PointSetRecord* b, const PointSetRecord* c,
              const PointSetRecord& d) {
    const auto tri = [](const PointSetRecord& p, const PointSetRecord& q, const PointSetRecord& r) {
        return (double{q.x} - p.x) * (double{r.y} - p.y) - (double{q.y} - p.y) * (double{r.x} - p.x);
    };
    const auto norm = [](const PointSetRecord& p) { return double{p.x} * p.x + double{p.y} * p.y; };
    // Positive when d is strictly inside the circle through the counterclockwise a, b, c. For
    // (0,0), (1,0), (0,1) and d at (1,1) the terms are 0 + 1 + 1 - 2 = 0, so the diagonal of a
    // square is not flipped back and forth.
    return norm(*a) * tri(*b, *c, d) - norm(*b) * tri(*a, *c, d) + norm(*c) * tri(*a, *b, d) -
               norm(d) * tri(*a, *b, *c) >
           0;
}

bool Same(const PointSetRecord& a, const PointSetRecord* b) {
    return a.x == b->x && a.y == b->y && a.z == b->z;
}

double Distance(const PointSetRecord& a, const PointSetRecord* b) {
    const double dx = double{a.x} - b->x, dy = double{a.y} - b->y, dz = double{a.z} - b->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool OnEdge(const PointSetRecord& x, const PointSetRecord* org, const PointSetRecord* dest) {
    constexpr double kEpsilon = 1e-6;
    const double t1 = Distance(x, org), t2 = Distance(x, dest);
    if (t1 < kEpsilon || t2 < kEpsilon) return true;
    const double t3 = Distance(*org, dest);
    // Without this test a point on the line but beyond an end of the edge would pass the distance
    // check below.
    if (t1 > t3 || t2 > t3) return false;
    // Distance to the line through the edge.
    const double a = double{dest->y} - org->y, b = double{org->x} - dest->x;
    const double len = std::sqrt(a * a + b * b);
    if (len == 0) return false;
    return std::fabs(a * (double{x.x} - org->x) + b * (double{x.y} - org->y)) / len < kEpsilon;
}

} // namespace

void Subdivision2D::SetLocateGrid(double minX, double minY, double maxX, double maxY, size_t points) {
    side_ = std::clamp<size_t>(static_cast<size_t>(std::sqrt(static_cast<double>(points))), 1, 4096);
    minX_ = minX, minY_ = minY;
    cellX_ = (maxX - minX) / static_cast<double>(side_);
    cellY_ = (maxY - minY) / static_cast<double>(side_);
    // Written as a negation so that NaN fails too. With no levels made, the loops over grids_ do
    // nothing and Locate walks from starting_.
    if (!(cellX_ > 0) || !(cellY_ > 0)) {
        side_ = 0;
        return;
    }
    // Levels halve down to a single cell: 100 points give sides of 10, 5, 2 and 1.
    for (size_t side = side_; side >= 1; side /= 2)
        grids_.emplace_back(side * side, nullptr);
}

size_t Subdivision2D::CellOf(const PointSetRecord& x, size_t side) const {
    const double scale = static_cast<double>(side) / static_cast<double>(side_);
    const double last = static_cast<double>(side - 1);
    // For side_ 10 and cells 1 wide from 0, x = 7.3 falls in column 7 of the finest level, 3 of
    // the level with side 5 (3.65) and 1 of side 2 (1.46). The clamp puts x = maxX, and anything
    // outside the box, in a border cell.
    const auto cx = static_cast<size_t>(std::clamp((x.x - minX_) / cellX_ * scale, 0.0, last));
    const auto cy = static_cast<size_t>(std::clamp((x.y - minY_) / cellY_ * scale, 0.0, last));
    return cy * side + cx;
}

Subdivision2D::Edge* Subdivision2D::Locate(const PointSetRecord& x, bool& found) {
    Edge* e = starting_;
    // The finest level is tried first, as its edge starts the walk closest to x. A cell holds the
    // last edge made for a point in it, which a later insertion may have deleted.
    for (size_t level = 0, side = side_; level < grids_.size(); ++level, side /= 2) {
        Edge* near = grids_[level][CellOf(x, side)];
        if (near && Live(near)) {
            e = near;
            break;
        }
    }
    found = true;
    // A Delaunay walk visits each edge at most a few times; beyond that the predicates disagree.
    for (size_t steps = 0, limit = 4 * live_ + 64; steps < limit; ++steps) {
        if (Same(x, Org(e)) || Same(x, Dest(e))) return e;
        // An edge with x on its right is reversed. Otherwise the walk moves to another side of the
        // left triangle if x lies beyond or on it; when x is beyond neither, it is in that
        // triangle and e is the answer.
        if (RightOf(x, Org(e), Dest(e)))
            e = Sym(e);
        else if (!RightOf(x, Org(Onext(e)), Dest(Onext(e))))
            e = Onext(e);
        else if (!RightOf(x, Org(Dprev(e)), Dest(Dprev(e))))
            e = Dprev(e);
        else
            return e;
    }
    found = false;
    return e;
}

void Subdivision2D::InsertSite(PointSetRecord* x) {
    bool found = false;
    Edge* e = Locate(*x, found);
    // A point whose walk did not settle is left out of the mesh rather than attached to the wrong
    // face.
    if (!found) return;
    if (Same(*x, Org(e)) || Same(*x, Dest(e))) return; // duplicates are ignored
    // Joining a point to both ends of an edge it lies on would make a triangle without area. The
    // edge is removed instead and the point is joined to the corners of the merged face. e steps
    // to its predecessor first, so that it stays a live side of that face.
    if (OnEdge(*x, Org(e), Dest(e))) {
        e = Oprev(e);
        DeleteEdge(Onext(e));
    }
    // Connect the point to the corners of the face that holds it.
    Edge* base = MakeEdge();
    base->data = Org(e);
    Sym(base)->data = x;
    Splice(base, e);
    // The first spoke marks where the loops below have come full circle, and is the fallback start
    // of the next walk.
    starting_ = base;
    for (size_t level = 0, side = side_; level < grids_.size(); ++level, side /= 2)
        grids_[level][CellOf(*x, side)] = base;
    do {
        base = Connect(e, Sym(base));
        e = Oprev(base);
    } while (Lnext(e) != starting_);
    // Flip the edges that fail the in-circle test.
    for (size_t flips = 0, limit = 3 * live_ + 64; flips < limit; ++flips) {
        Edge* t = Oprev(e);
        // Dest(t) is the far corner of the triangle across e. For a side of the enclosing triangle
        // it is the third enclosing corner, which is not to the right, so those sides are never
        // flipped.
        if (RightOf(*Dest(t), Org(e), Dest(e)) && InCircle(Org(e), Dest(t), Dest(e), *x)) {
            Swap(e);
            // A flip exposes two new outer sides around x; stepping back makes the loop test both
            // before moving on.
            e = Oprev(e);
        } else if (Onext(e) == starting_) {
            return;
        } else {
            e = Lprev(Onext(e));
        }
    }
}

void Subdivision2D::CollectFace(Edge* e, std::vector<PointSetRecord*>& out) {
    out.clear();
    Edge* walk = e;
    // A face of a consistent subdivision closes after at most every edge once.
    for (size_t steps = 0, limit = 2 * live_ + 2; steps < limit; ++steps) {
        // The edge and its reverse have index 0 and 2, so index / 2 gives each direction its own
        // flag: one edge borders a face on either side.
        walk->owner->visited[walk->index / 2] = 1;
        out.push_back(Org(walk));
        walk = Lnext(walk);
        if (walk == e) return;
    }
}

// --- The model constructor's point sets

namespace {

// The interpolated texture coordinates of one clipped face; a deque keeps the pairs in place while
// it grows, since the overlay hands out pointers to them.
struct ClipState {
    std::deque<std::array<float, 2>> store;
};

void ClipTexCoordCallback(int, const OverlayCrossingInfo* crossing, uintptr_t* out) {
    *out = 0;
    // A crossing without a value at both ends gets 0, which is read as (0, 0) when the pieces are
    // added.
    if (!crossing->firstValue || !crossing->secondValue) return;
    auto* state = reinterpret_cast<ClipState*>(crossing->userPointer);
    const auto* a = reinterpret_cast<const float*>(crossing->firstValue);
    const auto* b = reinterpret_cast<const float*>(crossing->secondValue);
    const float w0 = crossing->firstWeight, w1 = crossing->secondWeight;
    // With weights 0.25 and 0.75, u values of 0 and 4 give 3.
    state->store.push_back({w0 * a[0] + w1 * b[0], w0 * a[1] + w1 * b[1]});
    *out = reinterpret_cast<uintptr_t>(state->store.back().data());
}

struct RecordsFree {
    PolygonWithHoles* records = nullptr;
    uint32_t count = 0;
    ~RecordsFree() {
        if (records) FreePolygonWithHolesArray(&records, count);
    }
};

} // namespace

// Intersects one face with the outline and adds each resulting piece as a polygon. state must
// outlive the reading of the pieces, because their vertex values may point into its store.
HRESULT AddClippedPointSetFace(ModelConstructor_& constructor, const std::vector<PointSetRecord*>& face,
                               const PolygonPoint* outline, const uintptr_t* outlineValues,
                               UINT outlineCount) {
    ClipState state;
    std::vector<PolygonPoint> facePoints;
    std::vector<uintptr_t> faceValues;
    for (PointSetRecord* r : face) {
        facePoints.push_back({r->x, r->y});
        // Points at u but is read as two floats, so v must directly follow u in the record.
        faceValues.push_back(reinterpret_cast<uintptr_t>(&r->u));
    }
    const bool texCoords = outlineValues != nullptr;
    PolygonWithHoles subject;
    UINT faceSize = static_cast<UINT>(face.size());
    subject.points = facePoints.data();
    subject.loopCount = 1;
    subject.loopSizes = &faceSize;
    subject.vertexValues = texCoords ? faceValues.data() : nullptr;
    subject.userPointer = reinterpret_cast<uintptr_t>(&state);
    PolygonWithHoles clip;
    UINT clipSize = outlineCount;
    clip.points = const_cast<PolygonPoint*>(outline);
    clip.loopCount = 1;
    clip.loopSizes = &clipSize;
    clip.vertexValues = const_cast<uintptr_t*>(outlineValues);
    clip.userPointer = reinterpret_cast<uintptr_t>(&state);

    // Frees the pieces on every way out, including the early return.
    RecordsFree result;
    const HRESULT clipped = IntersectPolygonSets(&subject, 1, &clip, 1, &ClipTexCoordCallback,
                                                 &result.records, &result.count, -0.00001f);
    if (FAILED(clipped)) return clipped;
    HRESULT hr = S_OK;
    std::vector<float> flat, tex;
    for (uint32_t p = 0; p < result.count; ++p) {
        const PolygonWithHoles& piece = result.records[p];
        // The loops of a piece lie one after another in points: loops of 5 and 3 points make 8
        // entries.
        size_t total = 0;
        for (uint32_t l = 0; l < piece.loopCount; ++l)
            total += piece.loopSizes[l];
        flat.clear();
        tex.clear();
        for (size_t i = 0; i < total; ++i) {
            flat.insert(flat.end(), {piece.points[i].x, piece.points[i].y});
            const auto* uv = reinterpret_cast<const float*>(piece.vertexValues[i]);
            tex.insert(tex.end(), {uv ? uv[0] : 0.0f, uv ? uv[1] : 0.0f});
        }
        // A piece the tessellator refuses is left out on its own.
        const ModelConstructor_::Checkpoint checkpoint = constructor.Save();
        const HRESULT added = constructor.AddPolygon2D(flat.data(), 0, piece.loopSizes, piece.loopCount, 1,
                                                       texCoords ? tex.data() : nullptr);
        // Only lack of memory is reported; after any other failure the piece is undone and the
        // next one is tried.
        if (added == E_OUTOFMEMORY) hr = added;
        if (FAILED(added)) constructor.Restore(checkpoint);
    }
    return hr;
}

HRESULT ModelConstructor_::AddPointSet(const float* points, UINT count, UINT outlineCount,
                                       const float* texCoords) {
    // Tested before the count, so 2 points with an outline of 3 fail, while 2 points with an
    // outline of 2 succeed and add nothing.
    if (outlineCount > count) return E_FAIL;
    if (count < 3) return S_OK;
    if (!points) return E_INVALIDARG;

    double minX = points[0], minY = points[1], maxX = minX, maxY = minY;
    for (UINT i = 0; i < count; ++i) {
        const double x = points[size_t{i} * 2], y = points[size_t{i} * 2 + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) return E_FAIL;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const double w = maxX - minX, h = maxY - minY;
    // The enclosing triangle; a set without extent in x or y has no face.
    std::vector<PointSetRecord> records(size_t{count} + 3);
    PointSetRecord* enclosing = &records[count];
    // For points filling 0 to 10 in x and y the corners are (-10,-10), (40,-10) and (-10,50),
    // counterclockwise. The box corner nearest the slanted side, (10,10), is still well inside:
    // 20/50 + 20/60 = 0.73, below 1.
    enclosing[0] = {static_cast<float>(minX - w), static_cast<float>(minY - h), 0, 0, 0};
    enclosing[1] = {static_cast<float>(minX + 4 * w), static_cast<float>(minY - h), 0, 0, 0};
    enclosing[2] = {static_cast<float>(minX - w), static_cast<float>(minY + 5 * h), 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        PointSetRecord& r = enclosing[i];
        r.u = r.x, r.v = 1 - r.y;
        // Finite points can still overflow here: x from 0 to 1e38 puts the second corner at 4e38,
        // beyond float.
        if (!std::isfinite(r.x) || !std::isfinite(r.y)) return E_FAIL;
    }
    if (w == 0 || h == 0) return S_OK;

    Subdivision2D subdivision(&enclosing[0], &enclosing[1], &enclosing[2]);
    subdivision.SetLocateGrid(minX, minY, maxX, maxY, count);
    for (UINT i = 0; i < count; ++i) {
        const float x = points[size_t{i} * 2], y = points[size_t{i} * 2 + 1];
        // The record is filled before the insertion, which reads it and keeps its address. A
        // duplicate gets no vertex, but its record still serves the outline below.
        records[i] = {x, y, 0, texCoords ? texCoords[size_t{i} * 2] : x,
                      texCoords ? texCoords[size_t{i} * 2 + 1] : 1.0f - y};
        subdivision.InsertSite(&records[i]);
    }
    const auto isEnclosing = [&](const PointSetRecord* r) { return r >= enclosing && r < enclosing + 3; };

    // The clip polygon: the outline with pointers to its given texture coordinates.
    std::vector<PolygonPoint> outline(outlineCount);
    std::vector<uintptr_t> outlineValues(texCoords ? outlineCount : 0);
    for (UINT i = 0; i < outlineCount; ++i) {
        outline[i] = {records[i].x, records[i].y};
        // Points into the caller's array, which must stay valid until the faces are clipped.
        if (texCoords) outlineValues[i] = reinterpret_cast<uintptr_t>(texCoords + size_t{i} * 2);
    }

    std::vector<float> fan, fanTex;
    HRESULT hr = S_OK;
    subdivision.Faces([&](std::vector<PointSetRecord*>& face) {
        bool touches = false, all = true;
        for (const PointSetRecord* r : face) {
            touches = touches || isEnclosing(r);
            all = all && isEnclosing(r);
        }
        // Once hr holds a failure the remaining faces are passed over.
        if (all || face.size() < 3 || FAILED(hr)) return; // the outer face, or a degenerate one
        if (!touches) {
            fan.clear();
            fanTex.clear();
            for (const PointSetRecord* r : face) {
                fan.insert(fan.end(), {r->x, r->y, r->z});
                fanTex.insert(fanTex.end(), {r->u, r->v});
            }
            // Any failure here ends the work, unlike a failed clip below, which costs only its own
            // face unless memory ran out.
            hr = AddConvexPolygon(fan.data(), static_cast<UINT>(face.size()), fanTex.data());
            return;
        }
        // Without an outline there is nothing to cut the face back to, so the faces reaching an
        // enclosing corner are dropped.
        if (outlineCount == 0) return;

        const HRESULT clipped = AddClippedPointSetFace(
            *this, face, outline.data(), texCoords ? outlineValues.data() : nullptr, outlineCount);
        if (clipped == E_OUTOFMEMORY) hr = clipped;
    });
    return hr;
}

HRESULT ModelConstructorAddPointSet(ModelConstructor_* constructor, const float* points, UINT count,
                                    UINT outlineCount, const float* texCoords) {
    // Must precede the call, which dereferences the pointer.
    if (!constructor) return E_INVALIDARG;
    return GuardedAdd(*constructor,
                      [&] { return constructor->AddPointSet(points, count, outlineCount, texCoords); });
}
