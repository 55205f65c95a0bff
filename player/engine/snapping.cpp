// Snap transforms, snap areas and distances along a ray between engine objects.
#include "player/engine/snapping.h"

#include "engine/scene/model.h"
#include "engine/scene/object.h"
#include "engine/scene/polygon_with_holes.h"
#include "engine/scene/vectors.h"
#include "engine/scene/view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Candidate kinds and the weights their squared distances are scored with.
enum SnapKind : int32_t {
    // The values index kKindWeight, so both lists must keep the same order and length.
    kPointOnPoint = 0,
    kPointOnEdge = 1,
    kPointOnFace = 2,
    kPointOnArea = 3,
    kMagnetOnMagnet = 4,
    kMagnetOnLine = 5,
};
// The weights let a better kind win over a nearer one: a corner 0.3 away scores 0.09, the same as
// an edge 0.1 away (0.01 * 9) or a face 0.06 away (0.0036 * 25).
constexpr float kKindWeight[] = {1.0f, 9.0f, 25.0f, 25.0f, 0.1f, 6.0f};

// Compared with the squared length of a cross product, that is, the squared area of the face:
// faces below an area of about 0.00003 are skipped.
constexpr float kDegenerateFace = 1e-9f;
// Compared with the z part of a unit normal: areas within about 2.6 degrees of level do not count
// as walls.
constexpr float kUprightArea = 0.999f;
constexpr float kMagnetLineHalfLength = 5.0f;
constexpr float kParallelMagnets = 0.99f;
constexpr float kTinyComponent = 0.01f;
constexpr float kTinyProjection = 0.001f;
constexpr float kDegenerateFrame = 1e-12f;
constexpr float kHalfPi = 1.5707964f;

// Box corners are x + 2y + 4z (0 minimum, 1 maximum); edges and faces as corner numbers, the
// faces in edge order.
constexpr int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                  {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Each face lists its corners around the rim, so neighbours in a row share an edge. FaceTest needs
// this: it takes its normal from the first three and walks the four edges in this order.
constexpr int kBoxFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {2, 0, 1, 3},
                                 {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}};
using Corners = std::array<D3DXVECTOR3, 8>;

D3DXVECTOR3 Carry(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

float LengthSq(const D3DXVECTOR3& v) {
    return D3DXVec3LengthSq(&v);
}

D3DXMATRIX Translation(const D3DXVECTOR3& v) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, v.x, v.y, v.z);
    return m;
}

// A singular matrix gives the identity instead of undefined values, so callers need no failure
// path.
D3DXMATRIX Inverse(const D3DXMATRIX& m) {
    D3DXMATRIX out;
    if (!D3DXMatrixInverse(&out, nullptr, &m)) D3DXMatrixIdentity(&out);
    return out;
}

// The matrix that carries directions as normals: the inverse transpose.
D3DXMATRIX NormalMatrix(const D3DXMATRIX& m) {
    // Keeps normals perpendicular under uneven scaling: with x scaled by 2, the normal (1, 1, 0)
    // becomes (0.5, 1, 0), not (2, 1, 0). Results are not of unit length, so callers normalise
    // where length matters.
    D3DXMATRIX inverse = Inverse(m), out;
    D3DXMatrixTranspose(&out, &inverse);
    return out;
}

D3DXVECTOR3 CarryNormal(const D3DXVECTOR3& n, const D3DXMATRIX& normalMatrix) {
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &n, &normalMatrix);
    return out;
}

D3DXVECTOR3 Row(const D3DXMATRIX& m, int row) {
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

// A rotation (or any 3x3 part) from three rows and a fourth row.
D3DXMATRIX FromRows(const D3DXVECTOR3& x, const D3DXVECTOR3& y, const D3DXVECTOR3& z,
                    const D3DXVECTOR3& origin = {0, 0, 0}) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    const D3DXVECTOR3* rows[] = {&x, &y, &z, &origin};
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = rows[r]->x;
        m.m[r][1] = rows[r]->y;
        m.m[r][2] = rows[r]->z;
    }
    return m;
}

// The three low bits of the index choose maximum or minimum for x, y and z: corner 5 is x maximum,
// y minimum, z maximum. Corners 0 to 3 therefore form the bottom face, which TurnBackToWall relies
// on.
Corners BoxCorners(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXMATRIX& m) {
    Corners c;
    for (int i = 0; i < 8; ++i)
        c[i] = Carry({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}, m);
    return c;
}

void Hull(const Corners& c, D3DXVECTOR3* lo, D3DXVECTOR3* hi) {
    *lo = *hi = c[0];
    for (const D3DXVECTOR3& p : c) {
        D3DXVec3Minimize(lo, lo, &p);
        D3DXVec3Maximize(hi, hi, &p);
    }
}

// Scale, rotation and translation of a matrix (the rows' lengths, the rows divided by them, the
// fourth row); a mirrored matrix takes the mirror into the x scale.
struct Decomposed {
    // Multiplied in this order, the three parts give back the matrix, so one of them can be
    // changed or a turn put between them.
    D3DXMATRIX scale, rotation, translation;
};
Decomposed Decompose(const D3DXMATRIX& m) {
    Decomposed d;
    float s[3];
    for (int r = 0; r < 3; ++r) {
        const D3DXVECTOR3 row = Row(m, r);
        s[r] = D3DXVec3Length(&row);
    }
    D3DXMATRIX upper = m;
    upper._41 = upper._42 = upper._43 = 0;
    // The negated x scale also flips the first row below, which leaves a true rotation. A mirror
    // in z gives the scales (-1, 1, 1) and the rows (-1, 0, 0), (0, 1, 0), (0, 0, -1), whose
    // determinant is 1.
    if (D3DXMatrixDeterminant(&upper) < 0) s[0] = -s[0];
    D3DXMatrixScaling(&d.scale, s[0], s[1], s[2]);
    D3DXVECTOR3 rows[3];
    for (int r = 0; r < 3; ++r)
        rows[r] = s[r] != 0 ? Row(m, r) / s[r] : Row(m, r);
    d.rotation = FromRows(rows[0], rows[1], rows[2]);
    d.translation = Translation(Row(m, 3));
    return d;
}

// A magnet as the snap test reads it, in world space.
struct Magnet {
    // direction[0] is the main direction that EvaluateMagnets aligns, direction[1] fixes the turn
    // about it, and direction[2] of a target magnet is the line along which a moving magnet may
    // land. An entry counts only where present is set.
    D3DXVECTOR3 point{0, 0, 0};
    D3DXVECTOR3 direction[3]{};
    bool present[3]{};
    bool overlapCheck = false;
};

Magnet MagnetOf(const MagnetRecord& r) {
    Magnet m;
    m.point = {r.point[0], r.point[1], r.point[2]};
    for (int k = 0; k < 3; ++k) {
        m.direction[k] = {r.directions[k][0], r.directions[k][1], r.directions[k][2]};
        m.present[k] = r.directionValid[k] != 0;
    }
    m.overlapCheck = r.flag != 0;
    return m;
}

// Point by the matrix, present directions by its inverse transpose (normalMatrix).
Magnet Placed(Magnet m, const D3DXMATRIX& matrix, const D3DXMATRIX& normalMatrix) {
    // The caller passes both matrices because one pair serves many magnets; normalMatrix has to be
    // the inverse transpose of matrix.
    m.point = Carry(m.point, matrix);
    for (int k = 0; k < 3; ++k)
        if (m.present[k]) m.direction[k] = CarryNormal(m.direction[k], normalMatrix);
    return m;
}

// The type codes a record can be read for: a count without codes has none.
uint32_t CodeCount(const MagnetRecord& r) {
    return r.indices ? r.indexCount : 0;
}

bool PolaritiesPair(const MagnetRecord& a, const MagnetRecord& b) {
    const auto pa = static_cast<int32_t>(a.typeCode), pb = static_cast<int32_t>(b.typeCode);
    // Polarity 0 pairs with everything, 1 only with 2 and 2 only with 1; two equal non-zero
    // polarities never pair.
    if (pa == 0 || pb == 0) return true;
    return (pa == 1 && pb == 2) || (pa == 2 && pb == 1);
}

struct Candidate {
    D3DXVECTOR3 move;    // contact - moving feature point
    D3DXVECTOR3 contact; // where the moving feature lands
    float score;
    int32_t kind;
    D3DXVECTOR3 direction; // edge direction or face normal; (0, 0, 1) without one
    // Points into the list of placed magnets that the caller of MagnetCandidates holds, so
    // candidates must be evaluated while that list is alive. Stays null for geometric candidates.
    const Magnet* movingMagnet = nullptr;
    Magnet targetMagnet; // paired with magnet candidates
};

struct SnapResult {
    // To be applied after the moving object's present placement: the new placement is that matrix
    // times this one.
    D3DXMATRIX matrix;
    Object_* target;
    bool overlapCheck;
};

// A snap area of a target in world space: its placement, inverse and polygon points.
struct WorldArea {
    D3DXMATRIX placement, inverse;
    // Still the target's own polygon, so a WorldArea is valid only as long as the target's entries
    // are left alone.
    const PolygonWithHoles* polygon;
    std::vector<D3DXVECTOR3> points; // every contour, in world space
};

// Whether the 2D point lies inside the contour (even-odd crossings).
bool InsideContour(const PolygonPoint* points, uint32_t count, float x, float y) {
    // Each edge that crosses the level y to the right of the point flips the result. The first
    // test also excludes level edges, so b.y - a.y is never 0 in the division, and a corner
    // exactly at height y is not counted twice.
    bool inside = false;
    for (uint32_t i = 0, j = count - 1; i < count; j = i++) {
        const PolygonPoint& a = points[i];
        const PolygonPoint& b = points[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// The contours of a readable polygon: their first point index and size.
template <class Fn> void ForEachContour(const PolygonWithHoles& polygon, Fn fn) {
    // The first index is the running sum of the sizes before it: contours of 4 and 3 points start
    // at 0 and 4. It fits polygon.points and WorldArea::points alike, since both keep the same
    // order.
    uint64_t first = 0;
    for (uint32_t c = 0; c < polygon.loopCount; ++c) {
        const uint32_t size = polygon.loopSizes[c];
        fn(c, static_cast<size_t>(first), size);
        first += size;
    }
}

// Collects candidate contacts for one target at a time, turns each into a matrix and keeps them
// all in one map across targets. The map is sorted by score, so the best snap comes first, and
// equal scores stay in the order they were found.
class SnapSearch {
public:
    // The distance limit is squared once here so that Within can compare squared lengths without a
    // root; a move of exactly the limit still passes.
    SnapSearch(const SnapParameters& p) : p_(p), limit_(p.MaxSnapDist * p.MaxSnapDist) {}

    void MagnetCandidates(Object_* target, const std::vector<MagnetRecord>& moving,
                          const std::vector<Magnet>& movingWorld);
    void GeometryCandidates(Object_* target, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax,
                            const D3DXMATRIX& matrix);
    std::multimap<float, SnapResult>& Results() { return results_; }

private:
    bool Within(const D3DXVECTOR3& move) const { return LengthSq(move) <= limit_; }
    void Add(std::vector<Candidate>& out, const D3DXVECTOR3& move, const D3DXVECTOR3& contact, int32_t kind,
             const D3DXVECTOR3& direction = {0, 0, 1}, const Magnet* magnet = nullptr) const {
        Candidate c;
        c.move = move;
        c.contact = contact;
        // Lower is better, and a contact without any movement scores 0 whatever its kind.
        c.score = LengthSq(move) * kKindWeight[kind];
        c.kind = kind;
        c.direction = direction;
        c.movingMagnet = magnet;
        out.push_back(c);
    }
    // Point P against the face; movingPoint: P is the moving feature (else the face moves).
    void FaceTest(std::vector<Candidate>& out, const D3DXVECTOR3& point, const Corners& box, const int* face,
                  bool movingPoint) const;
    void SegmentTest(std::vector<Candidate>& out, const D3DXVECTOR3& point, const D3DXVECTOR3& a,
                     const D3DXVECTOR3& b, bool movingPoint, int32_t kind,
                     const Magnet* magnet = nullptr) const;
    bool AreaTest(std::vector<Candidate>& out, const D3DXVECTOR3& point, const WorldArea& area,
                  const Magnet* magnet = nullptr) const;
    bool TurnBackToWall(const WorldArea& area, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax,
                        const D3DXMATRIX& matrix, D3DXMATRIX* turned, D3DXMATRIX* turn,
                        D3DXVECTOR3* centre) const;
    void EvaluateGeometric(const std::vector<Candidate>& candidates, const D3DXMATRIX& moving,
                           const D3DXMATRIX& targetFrame, Object_* target, const D3DXMATRIX* turn,
                           const D3DXVECTOR3& centre, const D3DXMATRIX& original);
    void EvaluateMagnets(const std::vector<Candidate>& candidates, Object_* target);

    // Only a reference: the parameters must outlive the search.
    const SnapParameters& p_;
    float limit_;
    std::multimap<float, SnapResult> results_;
};

void SnapSearch::FaceTest(std::vector<Candidate>& out, const D3DXVECTOR3& point, const Corners& box,
                          const int* face, bool movingPoint) const {
    // Drops the point perpendicularly onto the plane of the face and accepts it if it lands within
    // the rim.
    const D3DXVECTOR3& q0 = box[face[0]];
    D3DXVECTOR3 normal = Cross(box[face[1]] - q0, box[face[2]] - q0);
    if (LengthSq(normal) < kDegenerateFace) return;
    normal = Normalised(normal);
    // For the plane z = 1 and the point (0.2, 0.3, 1.1) the distance along the normal is 0.1 in
    // size, which gives (0.2, 0.3, 1).
    const D3DXVECTOR3 projected = point - normal * Dot(point - q0, normal);
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3& qi = box[face[i]];
        const D3DXVECTOR3& qn = box[face[(i + 1) % 4]];
        // On a rectangle, the four dot products bound the point along each side; the offset along
        // the normal adds nothing to them, so the unprojected point can be used.
        if (Dot(qn - qi, point - qi) < 0) return;
    }
    // The move is applied to the moving object in both cases. If the face belongs to it, the face
    // has to travel to the fixed point, so the sign turns round and the contact is the point
    // itself.
    const D3DXVECTOR3 move = movingPoint ? projected - point : point - projected;
    if (!Within(move)) return;
    Add(out, move, movingPoint ? projected : point, kPointOnFace, normal);
}

void SnapSearch::SegmentTest(std::vector<Candidate>& out, const D3DXVECTOR3& point, const D3DXVECTOR3& a,
                             const D3DXVECTOR3& b, bool movingPoint, int32_t kind,
                             const Magnet* magnet) const {
    const D3DXVECTOR3 ab = b - a;
    const float lengthSq = LengthSq(ab);
    // An edge without length has no direction and would divide by 0 in the next step.
    if (lengthSq == 0) return;
    // t is the share of the way from a to b: for a = (0, 0, 0), b = (2, 0, 0) and the point (0.5,
    // 0.1, 0) it is 0.25, the closest point is (0.5, 0, 0) and a moving point travels by (0, -0.1,
    // 0).
    const float t = Dot(point - a, ab) / lengthSq;
    // Beyond the ends there is no contact; the end points are offered separately, as point
    // candidates.
    if (t < 0 || t > 1) return;
    const D3DXVECTOR3 closest = a + ab * t;
    const D3DXVECTOR3 move = movingPoint ? closest - point : point - closest;
    if (!Within(move)) return;
    Add(out, move, movingPoint ? closest : point, kind, Normalised(ab), magnet);
}

bool SnapSearch::AreaTest(std::vector<Candidate>& out, const D3DXVECTOR3& point, const WorldArea& area,
                          const Magnet* magnet) const {
    const PolygonWithHoles& polygon = *area.polygon;
    // In the area's own coordinates the polygon lies at z = 0, so the inside test needs only x and
    // y, and setting z to 0 drops the point onto the area.
    const D3DXVECTOR3 local = Carry(point, area.inverse);
    bool inside = false;
    ForEachContour(polygon, [&](uint32_t c, size_t first, uint32_t size) {
        // The first contour is the outline and the later ones are holes. With fewer than three
        // points an outline encloses nothing, while such a hole is ignored.
        if (size < 3) {
            if (c == 0) inside = false;
            return;
        }
        const bool in = InsideContour(polygon.points + first, size, local.x, local.y);
        if (c == 0)
            inside = in;
        else if (in)
            inside = false;
    });
    if (!inside) return false;
    const D3DXVECTOR3 contact = Carry({local.x, local.y, 0}, area.placement);
    const D3DXVECTOR3 move = contact - point;
    if (!Within(move)) return false;
    Add(out, move, contact, kPointOnArea, Normalised(Row(area.placement, 2)), magnet);
    return true;
}

// The snap areas of a target that can be read, in world space.
std::vector<WorldArea> AreasOf(Object_* target) {
    std::vector<WorldArea> areas;
    if (!target->namedEntries || !target->world) return areas;
    for (UINT i = 0; i < target->namedEntryCount; ++i) {
        const PolygonWithHoles& polygon = target->namedEntries[i];
        if (!IsReadablePolygon(polygon) || polygon.loopCount == 0) continue;
        WorldArea area;
        D3DXMATRIX placement;
        // Without matrices, the polygons are taken to lie in the object's own xy plane.
        if (target->namedEntryMatrices)
            placement = target->namedEntryMatrices[i];
        else
            D3DXMatrixIdentity(&placement);
        area.placement = placement * *target->world;
        area.inverse = Inverse(area.placement);
        area.polygon = &polygon;
        const uint64_t count = PolygonPointCount(polygon);
        area.points.reserve(static_cast<size_t>(count));
        for (uint64_t k = 0; k < count; ++k)
            area.points.push_back(Carry({polygon.points[k].x, polygon.points[k].y, 0}, area.placement));
        // All contour points are carried over in their stored order, so a contour's first index
        // also finds its world points.
        areas.push_back(std::move(area));
    }
    return areas;
}

void SnapSearch::MagnetCandidates(Object_* target, const std::vector<MagnetRecord>& moving,
                                  const std::vector<Magnet>& movingWorld) {
    // Works in two parts: first the target model's magnets against the moving ones that share a
    // type code, then the target's walls against moving magnets with code 0. A target may take
    // part in either or both.
    const Model_* model = target->model;
    const bool hasMagnets = model && !model->pointRecords.empty();
    if (!target->world || (!hasMagnets && !target->namedEntries)) return;
    const D3DXMATRIX& world = *target->world;
    const D3DXMATRIX normals = NormalMatrix(world);
    std::vector<Candidate> candidates;
    if (hasMagnets) {
        for (size_t j = 0; j < model->pointRecords.size(); ++j) {
            const MagnetRecord& record = model->pointRecords[j];
            // A record is placed in the world only when its first match turns up, and then reused
            // for its further matches.
            bool placed = false;
            Magnet targetMagnet;
            for (uint32_t k = 0; k < CodeCount(record); ++k) {
                const uint32_t code = record.indices[k];
                for (size_t m = 0; m < moving.size(); ++m) {
                    for (uint32_t c = 0; c < CodeCount(moving[m]); ++c) {
                        const uint32_t movingCode = moving[m].indices[c];
                        // Code 0 never matches another magnet here: it marks the magnets that the
                        // wall part below handles.
                        if (movingCode == 0 || movingCode != code || !PolaritiesPair(moving[m], record))
                            continue;
                        if (!placed) {
                            targetMagnet = Placed(MagnetOf(record), world, normals);
                            if (targetMagnet.present[2])
                                targetMagnet.direction[2] = Normalised(targetMagnet.direction[2]);
                            placed = true;
                        }
                        const D3DXVECTOR3& from = movingWorld[m].point;
                        const size_t before = candidates.size();
                        // Without a third direction the magnets meet point to point; with one, the
                        // moving magnet may land anywhere on a line through the target magnet.
                        if (!targetMagnet.present[2]) {
                            const D3DXVECTOR3 move = targetMagnet.point - from;
                            if (Within(move))
                                Add(candidates, move, targetMagnet.point, kMagnetOnMagnet, {0, 0, 1},
                                    &movingWorld[m]);
                        } else {
                            // The direction was normalised when it was placed, so the line runs 5
                            // units each way from the magnet, whatever the scale of the target.
                            const D3DXVECTOR3 reach = targetMagnet.direction[2] * kMagnetLineHalfLength;
                            SegmentTest(candidates, from, targetMagnet.point - reach,
                                        targetMagnet.point + reach, true, kMagnetOnLine, &movingWorld[m]);
                        }
                        // Add and SegmentTest append at most one candidate, so if the list grew,
                        // the last entry is the one to pair with this target magnet.
                        if (candidates.size() > before) candidates.back().targetMagnet = targetMagnet;
                    }
                }
            }
        }
        EvaluateMagnets(candidates, target);
    }

    // Wall magnets: moving magnets of type 0 against the target's upright snap areas.
    for (const WorldArea& area : AreasOf(target)) {
        // The normal is carried by the inverse transpose, because an uneven world scale would tilt
        // it off the area otherwise.
        const D3DXMATRIX areaNormals = NormalMatrix(area.placement);
        const D3DXVECTOR3 normal = Normalised(CarryNormal({0, 0, 1}, areaNormals));
        if (std::fabs(normal.z) >= kUprightArea) continue;
        // The wall acts as a magnet whose main direction is its normal, so EvaluateMagnets can
        // treat both parts alike. Its point is filled in per contact below.
        Magnet synthetic;
        synthetic.direction[0] = {0, 0, 1};
        synthetic.present[0] = true;
        synthetic = Placed(synthetic, area.placement, areaNormals);
        for (size_t m = 0; m < moving.size(); ++m) {
            for (uint32_t c = 0; c < CodeCount(moving[m]); ++c) {
                // A magnet that lists 0 among its codes is tried against walls here; its other
                // codes played their part above.
                if (moving[m].indices[c] != 0) continue;
                std::vector<Candidate> wall;
                const Magnet* own = &movingWorld[m];
                const D3DXVECTOR3& from = own->point;
                AreaTest(wall, from, area, own);
                if (p_.SnapOnPoints)
                    for (const D3DXVECTOR3& q : area.points)
                        if (Within(q - from)) Add(wall, q - from, q, kPointOnArea, {0, 0, 1}, own);
                // The modulo closes each contour: the last point is joined to the first of the
                // same contour, not to the start of the next one.
                if (p_.SnapOnEdges)
                    ForEachContour(*area.polygon, [&](uint32_t, size_t first, uint32_t size) {
                        for (uint32_t e = 0; e < size; ++e) {
                            const D3DXVECTOR3& a = area.points[first + e];
                            const D3DXVECTOR3& b = area.points[first + (e + 1) % size];
                            SegmentTest(wall, from, a, b, true, kPointOnArea, own);
                        }
                    });
                for (Candidate& w : wall) {
                    // Each contact gets its own copy of the wall magnet, moved to where the moving
                    // magnet lands.
                    w.targetMagnet = synthetic;
                    w.targetMagnet.point = w.contact;
                }
                EvaluateMagnets(wall, target);
            }
        }
    }
}

// Starts with a plain shift for each candidate and replaces it with a full alignment where both
// magnets have a usable main direction. An overlap check wanted by either magnet is passed on to
// FilterOverlaps.
void SnapSearch::EvaluateMagnets(const std::vector<Candidate>& candidates, Object_* target) {
    for (const Candidate& c : candidates) {
        const Magnet& moving = *c.movingMagnet;
        const Magnet& fixed = c.targetMagnet;
        SnapResult r{Translation(c.move), target, moving.overlapCheck || fixed.overlapCheck};
        const D3DXVECTOR3 d = Normalised(moving.direction[0]);
        const D3DXVECTOR3 D = Normalised(fixed.direction[0]);
        // A main direction of length 0 gives no frame: such a magnet snaps like one without.
        if (moving.present[0] && fixed.present[0] && LengthSq(d) > 0 && LengthSq(D) > 0) {
            D3DXVECTOR3 secondMoving(0, 0, 0), secondFixed(0, 0, 0);
            if (moving.present[1] && fixed.present[1]) {
                secondMoving = moving.direction[1];
                secondFixed = fixed.direction[1];
            } else if (moving.present[1] || fixed.present[1]) {
                // If only one side has a second direction, both frames use it. The turn about the
                // main direction is then measured against the same world direction.
                secondMoving = secondFixed = moving.present[1] ? moving.direction[1] : fixed.direction[1];
            }
            // A second direction along the main one spans no frame either; then both take the
            // axis that magnets without second directions take.
            const bool spans = (moving.present[1] || fixed.present[1]) &&
                               LengthSq(Cross(secondMoving, d)) > kDegenerateFrame &&
                               LengthSq(Cross(secondFixed, D)) > kDegenerateFrame;
            if (!spans) {
                // Main directions that clearly differ, by more than about 8 degrees, share the
                // axis perpendicular to both, so the object takes the direct turn from one to the
                // other. For parallel or opposite ones that axis vanishes, and a world axis takes
                // its place.
                if (std::fabs(Dot(d, D)) < kParallelMagnets)
                    secondMoving = secondFixed = Cross(D, d);
                else if (std::fabs(D.x) > kTinyComponent || std::fabs(D.y) > kTinyComponent)
                    secondMoving = secondFixed = {0, 0, 1};
                else
                    secondMoving = secondFixed = {1, 0, 0};
            }
            // Builds perpendicular unit rows from the main direction and the part of the second
            // one that is at right angles to it, so the second direction need not be
            // perpendicular.
            auto frame = [](const D3DXVECTOR3& first, const D3DXVECTOR3& second, const D3DXVECTOR3& at) {
                const D3DXVECTOR3 third = Normalised(Cross(second, first));
                const D3DXVECTOR3 again = Normalised(Cross(first, third));
                return FromRows(first, again, third, at);
            };
            // The inverse takes the moving magnet to the origin and its directions to the axes,
            // the second frame takes them on to the contact. Both frames have the same handedness,
            // so the product is a rotation and a shift, never a mirror.
            r.matrix = Inverse(frame(d, secondMoving, moving.point)) * frame(D, secondFixed, c.contact);
        }
        results_.emplace(c.score, r);
    }
}

// The 24 rotations that map the axes onto signed axes (signed permutations of determinant 1).
const std::vector<D3DXMATRIX>& AxisAlignedRotations() {
    static const std::vector<D3DXMATRIX> all = [] {
        std::vector<D3DXMATRIX> out;
        // Six permutations with eight sign patterns make 48 matrices; the half with a negative
        // determinant are mirrors and are dropped below. The list is built on the first call and
        // shared afterwards.
        const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& perm : perms)
            for (int signs = 0; signs < 8; ++signs) {
                D3DXMATRIX m;
                std::memset(&m, 0, sizeof m);
                m._44 = 1;
                for (int r = 0; r < 3; ++r)
                    m.m[r][perm[r]] = (signs >> r) & 1 ? -1.0f : 1.0f;
                if (D3DXMatrixDeterminant(&m) > 0) out.push_back(m);
            }
        return out;
    }();
    return all;
}

// The rotation that brings the moving axes onto the nearest axis-aligned orientation relative to
// the frame (rows), when it turns by at most the angle whose half-angle cosine is threshold;
// identity otherwise.
D3DXMATRIX AxisAlignment(const D3DXMATRIX& moving, const D3DXMATRIX& frame, float threshold) {
    const D3DXMATRIX inverseMoving = Inverse(moving);
    D3DXMATRIX best;
    D3DXMatrixIdentity(&best);
    float bestW = 0;
    for (const D3DXMATRIX& aligned : AxisAlignedRotations()) {
        // Read from left to right for row vectors: undo the moving axes, pick one of the 24
        // orientations, then express it in the frame.
        const D3DXMATRIX correction = inverseMoving * aligned * frame;
        D3DXQUATERNION q;
        D3DXQuaternionRotationMatrix(&q, &correction);
        // The w of a rotation quaternion is the cosine of half the angle, so the largest absolute
        // value is the smallest turn. The sign is dropped because q and -q are the same rotation.
        const float w = std::fabs(q.w);
        if (w >= threshold && w > bestW) {
            bestW = w;
            best = correction;
        }
    }
    return best;
}

// The rotation rows of a matrix, normalised.
D3DXMATRIX Axes(const D3DXMATRIX& m) {
    return FromRows(Normalised(Row(m, 0)), Normalised(Row(m, 1)), Normalised(Row(m, 2)));
}

// The frame in which the moving axis nearest n is replaced by n and the others follow it.
D3DXMATRIX FrameAlong(const D3DXVECTOR3& n, const D3DXMATRIX& movingAxes) {
    // h1 and h2 span the plane perpendicular to n. For a tilted n, h1 is the upward direction
    // within that plane; for a vertical n this would be a zero vector, so fixed axes are used.
    D3DXVECTOR3 h1, h2;
    if (n.x == 0 && n.y == 0) {
        h1 = {1, 0, 0};
        h2 = n.z > 0 ? D3DXVECTOR3(0, -1, 0) : D3DXVECTOR3(0, 1, 0);
    } else {
        h1 = Normalised({-n.x * n.z, -n.y * n.z, n.x * n.x + n.y * n.y});
        h2 = Cross(h1, n);
    }
    const D3DXVECTOR3 axes[3] = {Row(movingAxes, 0), Row(movingAxes, 1), Row(movingAxes, 2)};
    int replaced = 0;
    // The axis most nearly parallel to n, in either sense, gives way to it. On a tie the lower
    // axis number wins.
    for (int k = 1; k < 3; ++k)
        if (std::fabs(Dot(axes[k], n)) > std::fabs(Dot(axes[replaced], n))) replaced = k;
    auto inPlane = [&](const D3DXVECTOR3& axis) {
        const float a = Dot(axis, h1), b = Dot(axis, h2);
        // An axis with almost no part in the plane has no usable direction there, and normalising
        // it would blow up rounding errors.
        if (std::fabs(a) < kTinyProjection && std::fabs(b) < kTinyProjection) return h1;
        return Normalised(h1 * a + h2 * b);
    };
    // One remaining axis is projected into the plane and the other comes from a cross product,
    // ordered so that all three cases give a right-handed frame.
    if (replaced == 0) {
        const D3DXVECTOR3 y = inPlane(axes[1]);
        return FromRows(n, y, Cross(n, y));
    }
    const D3DXVECTOR3 x = inPlane(axes[0]);
    if (replaced == 1) return FromRows(x, n, Cross(x, n));
    return FromRows(x, Cross(n, x), n);
}

void SnapSearch::EvaluateGeometric(const std::vector<Candidate>& candidates, const D3DXMATRIX& moving,
                                   const D3DXMATRIX& targetFrame, Object_* target, const D3DXMATRIX* turn,
                                   const D3DXVECTOR3& centre, const D3DXMATRIX& original) {
    // Turns each contact into a matrix that rotates the object into line with what it touches and
    // then brings the touching feature onto the contact. If neither a turn nor a rotation limit is
    // given, only the shift remains.
    if (candidates.empty()) return;
    const bool rotate = turn || p_.MaxRotAngle != 0;
    D3DXMATRIX movingAxes, global;
    D3DXMatrixIdentity(&global);
    float threshold = 0;
    if (rotate) {
        movingAxes = Axes(moving);
        // For a limit of 30 degrees the threshold is cos(15 degrees), about 0.966. After a turn to
        // the wall it is 0, so an alignment of any angle is accepted.
        threshold = turn ? 0.0f : std::cos(p_.MaxRotAngle / 2);
        global = AxisAlignment(movingAxes, Axes(targetFrame), threshold);
    }
    D3DXMATRIX pre;
    if (turn) {
        const Decomposed d = Decompose(original);
        // The last factors cancel against those of the original matrix: original * pre is exactly
        // the turned placement from TurnBackToWall, scale included.
        pre = Inverse(d.translation) * Inverse(d.rotation) * Translation(-centre) * *turn *
              Translation(centre) * d.rotation * d.translation;
    }
    for (const Candidate& c : candidates) {
        D3DXMATRIX m = Translation(c.move);
        if (rotate) {
            // Two corners that meet have no direction of their own, so they use the alignment with
            // the target's axes. Edges, faces and areas align with their own direction instead.
            D3DXMATRIX correction = global;
            if (c.kind == kPointOnEdge || c.kind == kPointOnFace || c.kind == kPointOnArea)
                correction = AxisAlignment(movingAxes, FrameAlong(c.direction, movingAxes), threshold);
            m = Translation(-c.contact) * correction * Translation(c.contact) * Translation(c.move);
        }
        // The rotation about the contact point turns the move vector too: the feature is carried
        // back onto its contact point (the turn, put in front, starts from the turned corners the
        // candidates were found on).
        const D3DXVECTOR3 carried = Carry(c.contact - c.move, m);
        // With contact (1, 0, 0) and move (0.1, 0, 0) the feature starts at (0.9, 0, 0). A quarter
        // turn about z puts it at (1.1, -0.1, 0), and this step adds (-0.1, 0.1, 0) to bring it
        // back to the contact.
        m = m * Translation(c.contact - carried);
        if (turn) m = pre * m;
        results_.emplace(c.score, SnapResult{m, target, false});
    }
}

bool SnapSearch::TurnBackToWall(const WorldArea& area, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax,
                                const D3DXMATRIX& matrix, D3DXMATRIX* turned, D3DXMATRIX* turn,
                                D3DXVECTOR3* centre) const {
    // Finds the bottom edge of the box nearest to the wall and a quarter turn that puts the y
    // maximum side, the back, there. The outputs are filled only on success.
    const Corners corners = BoxCorners(boxMin, boxMax, matrix);
    float z[4];
    for (int i = 0; i < 4; ++i)
        z[i] = Carry(corners[i], area.inverse).z;
    // The tables walk around the bottom face in the order 0, 1, 3, 2, since consecutive corner
    // numbers are not all neighbours.
    constexpr int kNext[4] = {1, 3, 0, 2}, kPrevious[4] = {2, 0, 3, 1};
    int k = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(z[i]) < std::fabs(z[k])) k = i;
    if (std::fabs(z[k]) > p_.MaxSnapDist) return false;
    // With distances 0.5, 0.1, 0.6 and 0.2, corner 1 is nearest. Its next corner, 3, is nearer
    // than its previous one, 0, so the edge runs from 1 to 3: start is 1 and end is 3.
    const int end = std::fabs(z[kNext[k]]) < std::fabs(z[kPrevious[k]]) ? kNext[k] : k;
    const int start = kPrevious[end];
    // The box must reach away from the area beyond the edge. Areas face the rooms they bound
    // (their normal is the visible side's), so the box may lie on either side: the test is
    // taken as seen from the side the bottom face's centre lies on.
    const float side = z[0] + z[1] + z[2] + z[3] > 0 ? -1.0f : 1.0f;
    if (side * (z[kPrevious[start]] - z[start]) > 0) return false;
    float angle = 0;
    if (area.points.size() >= 3) {
        const D3DXVECTOR3 normal =
            Normalised(Cross(area.points[1] - area.points[0], area.points[2] - area.points[0]));
        if (std::fabs(normal.z) <= kUprightArea) {
            // Indexed by the end corner of the edge. An edge ending at 2 is already the back and
            // needs no turn; one ending at 3 is the x maximum side, and the turn by -90 degrees
            // moves the back there. Level areas keep the angle 0.
            constexpr float kAngles[4] = {kHalfPi, 2 * kHalfPi, 0, -kHalfPi};
            angle = kAngles[end];
        }
    }
    D3DXMatrixRotationZ(turn, angle);
    // The turn is about the object's own z axis through its box centre (as scaled), before its
    // rotation: a turn by 0 leaves the object where it is, whatever its rotation.
    const Decomposed d = Decompose(matrix);
    *centre = Carry((boxMin + boxMax) * 0.5f, d.scale);
    *turned = d.scale * Translation(-*centre) * *turn * Translation(*centre) * d.rotation * d.translation;
    return true;
}

void SnapSearch::GeometryCandidates(Object_* target, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax,
                                    const D3DXMATRIX& matrix) {
    // Boxes stand in for the real shapes: the target's box is tested first, then its snap areas,
    // each with its own set of candidates.
    if (!target->model || !target->world) return;
    D3DXVECTOR3 targetMin, targetMax;
    target->model->GetBoundingBox(&targetMin, &targetMax);
    const D3DXMATRIX& targetWorld = *target->world;
    const Corners targetCorners = BoxCorners(targetMin, targetMax, targetWorld);
    Corners movingCorners = BoxCorners(boxMin, boxMax, matrix);
    D3DXVECTOR3 lo[2], hi[2];
    Hull(movingCorners, &lo[0], &hi[0]);
    Hull(targetCorners, &lo[1], &hi[1]);
    const float s = p_.MaxSnapDist;
    // A coarse rejection on world-aligned hulls. Both are widened, so gaps up to twice the snap
    // distance pass here and Within decides exactly. It ends the whole test, snap areas included.
    if (lo[0].x - s > hi[1].x + s || lo[1].x - s > hi[0].x + s || lo[0].y - s > hi[1].y + s ||
        lo[1].y - s > hi[0].y + s || lo[0].z - s > hi[1].z + s || lo[1].z - s > hi[0].z + s)
        return;

    std::vector<Candidate> candidates;
    // Both directions are needed: a small box may touch the middle of a large face with its
    // corners, while a large box is touched by the corners of a small one.
    for (const D3DXVECTOR3& c : movingCorners)
        for (const auto& face : kBoxFaces)
            FaceTest(candidates, c, targetCorners, face, true);
    for (const D3DXVECTOR3& c : targetCorners)
        for (const auto& face : kBoxFaces)
            FaceTest(candidates, c, movingCorners, face, false);
    if (!candidates.empty()) {
        // The face contacts were also the test for nearness: if none was found, points and edges
        // are not tried at all. If areas are switched off, they have done their part and are
        // dropped.
        if (!p_.SnapOnAreas) candidates.clear();
        if (p_.SnapOnPoints)
            for (const D3DXVECTOR3& m : movingCorners)
                for (const D3DXVECTOR3& t : targetCorners)
                    if (Within(t - m)) Add(candidates, t - m, t, kPointOnPoint);
        if (p_.SnapOnEdges) {
            for (const D3DXVECTOR3& m : movingCorners)
                for (const auto& e : kBoxEdges)
                    SegmentTest(candidates, m, targetCorners[e[0]], targetCorners[e[1]], true, kPointOnEdge);
            for (const D3DXVECTOR3& t : targetCorners)
                for (const auto& e : kBoxEdges)
                    SegmentTest(candidates, t, movingCorners[e[0]], movingCorners[e[1]], false, kPointOnEdge);
        }
        EvaluateGeometric(candidates, matrix, targetWorld, target, nullptr, {0, 0, 0}, matrix);
    }

    for (const WorldArea& area : AreasOf(target)) {
        D3DXMATRIX moving = matrix, turn;
        D3DXVECTOR3 centre(0, 0, 0);
        // The turn depends on the area, so it is worked out afresh from the unturned matrix each
        // time. An area that the box does not stand against is passed over.
        if (p_.turnBackToWall && !TurnBackToWall(area, boxMin, boxMax, matrix, &moving, &turn, &centre))
            continue;
        // From here on the corners are those of the turned box, so the contacts fit the placement
        // the object will have after the turn.
        movingCorners = BoxCorners(boxMin, boxMax, moving);
        candidates.clear();
        for (const D3DXVECTOR3& q : area.points)
            for (const auto& face : kBoxFaces)
                FaceTest(candidates, q, movingCorners, face, false);
        for (const D3DXVECTOR3& c : movingCorners)
            AreaTest(candidates, c, area);
        if (candidates.empty()) continue;
        if (!p_.SnapOnAreas) candidates.clear();
        if (p_.SnapOnPoints)
            for (const D3DXVECTOR3& m : movingCorners)
                for (const D3DXVECTOR3& q : area.points)
                    if (Within(q - m)) Add(candidates, q - m, q, kPointOnPoint);
        if (p_.SnapOnEdges) {
            for (const D3DXVECTOR3& q : area.points)
                for (const auto& e : kBoxEdges)
                    SegmentTest(candidates, q, movingCorners[e[0]], movingCorners[e[1]], false, kPointOnEdge);
            ForEachContour(*area.polygon, [&](uint32_t, size_t first, uint32_t size) {
                for (const D3DXVECTOR3& m : movingCorners)
                    for (uint32_t e = 0; e < size; ++e)
                        SegmentTest(candidates, m, area.points[first + e],
                                    area.points[first + (e + 1) % size], true, kPointOnEdge);
            });
        }
        // The area's placement gives the axes to align with, and the unturned matrix lets the turn
        // be folded into the result.
        EvaluateGeometric(candidates, moving, area.placement, target, p_.turnBackToWall ? &turn : nullptr,
                          centre, matrix);
    }
}

// Removes the results whose moved box overlaps a target box by more than the allowed share.
void FilterOverlaps(std::multimap<float, SnapResult>& results, Object_* moving, const D3DXMATRIX& matrix,
                    Object_* const* targets, UINT targetCount, float allowed) {
    if (!moving->world || !moving->model) return;
    std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> boxes;
    for (UINT t = 0; t < targetCount; ++t) {
        Object_* target = targets[t];
        if (!target || !target->model || target->model->parts.empty()) continue;
        D3DXVECTOR3 lo, hi;
        target->GetWorldBoundingBox(&lo, &hi);
        boxes.emplace_back(lo, hi);
    }
    // The moved box is the object's own box computed under the trial placement; its cached box
    // is given back afterwards.
    const D3DXVECTOR3 savedMin = moving->boxMin, savedMax = moving->boxMax,
                      savedCentre = moving->sphereCenter;
    const float savedRadius = moving->sphereRadius;
    const BYTE savedValid = moving->boundsValid;
    // Undoes the object's present world matrix and puts the tested placement in its stead, since
    // the two need not be equal.
    const D3DXMATRIX toMatrix = Inverse(*moving->world) * matrix;
    for (auto it = results.begin(); it != results.end();) {
        // Only snaps of magnets that asked for the check can be removed; geometric ones carry
        // false and always stay.
        if (!it->second.overlapCheck) {
            ++it;
            continue;
        }
        const D3DXMATRIX extra = toMatrix * it->second.matrix;
        moving->ComputeBoundingBox(&extra);
        const D3DXVECTOR3 lo = moving->boxMin, hi = moving->boxMax, size = hi - lo;
        const float volume = size.x * size.y * size.z;
        bool erase = false;
        // Each target is compared on its own and the shares are not added up. A box of 1 x 1 x 1
        // that reaches 0.2 into a target has a share of 0.2 and is removed if the limit is lower.
        for (const auto& [tlo, thi] : boxes) {
            const float dx = std::min(hi.x, thi.x) - std::max(lo.x, tlo.x);
            const float dy = std::min(hi.y, thi.y) - std::max(lo.y, tlo.y);
            const float dz = std::min(hi.z, thi.z) - std::max(lo.z, tlo.z);
            const float overlap = dx > 0 && dy > 0 && dz > 0 ? dx * dy * dz : 0.0f;
            // A flat box has volume 0 and thus no share; it is kept, and the division is skipped.
            if (volume > 0 && overlap / volume > allowed) {
                erase = true;
                break;
            }
        }
        it = erase ? results.erase(it) : std::next(it);
    }
    // The loop has overwritten the object's cached bounds with those of trial placements, so they
    // must be put back for later users of the object.
    moving->boxMin = savedMin;
    moving->boxMax = savedMax;
    moving->sphereCenter = savedCentre;
    moving->sphereRadius = savedRadius;
    moving->boundsValid = savedValid;
}

} // namespace

HRESULT ObjectSnapTest(const D3DXVECTOR3* boxMin, const D3DXVECTOR3* boxMax, const D3DXMATRIX* matrix,
                       UINT magnetCount, const MagnetRecord* magnets, BOOL transformMagnets,
                       Object_* const* targets, UINT targetCount, const SnapParameters* parameters,
                       Object_* movingObject, IqornVector<D3DXMATRIX>* matrices,
                       IqornVector<Object_*>* objects) {
    const bool box = boxMin && boxMax;
    const bool hasMagnets = magnets && magnetCount;
    // Either a complete box or at least one magnet is enough to snap with. A null target array is
    // accepted only together with a count of 0.
    if ((!box && !hasMagnets) || !matrix || !parameters || (targetCount && !targets) || !matrices || !objects)
        return E_INVALIDARG;
    matrices->Clear();
    const SnapParameters& p = *parameters;
    if (!p.SnapOnPoints && !p.SnapOnEdges && !p.SnapOnAreas && !p.SnapOnMagnets) return S_OK;
    if (!targetCount) return S_OK;

    SnapSearch search(p);
    if (p.SnapOnMagnets && hasMagnets) {
        // The records stay the caller's; only the placed copies are made here.
        std::vector<MagnetRecord> moving(magnets, magnets + magnetCount);
        std::vector<Magnet> placed;
        // When transformMagnets is off, the magnets are taken as already in world space and this
        // matrix is not applied to them.
        const D3DXMATRIX normals = NormalMatrix(*matrix);
        for (const MagnetRecord& r : moving)
            placed.push_back(transformMagnets ? Placed(MagnetOf(r), *matrix, normals) : MagnetOf(r));
        for (UINT t = 0; t < targetCount; ++t)
            if (targets[t]) search.MagnetCandidates(targets[t], moving, placed);
    }
    if (box)
        for (UINT t = 0; t < targetCount; ++t)
            if (targets[t]) search.GeometryCandidates(targets[t], *boxMin, *boxMax, *matrix);

    std::multimap<float, SnapResult>& results = search.Results();
    // The filter runs after all targets have been searched, because a snap to one target may push
    // the object into another.
    if (p.MaxBBVolIntersect < kSnapOverlapFilterLimit && !results.empty() && movingObject)
        FilterOverlaps(results, movingObject, *matrix, targets, targetCount, p.MaxBBVolIntersect);
    // The map hands out its entries by rising score, so matrix and object are appended together
    // with the best snap first.
    for (const auto& [score, result] : results) {
        matrices->PushBack(result.matrix);
        objects->PushBack(result.target);
    }
    return S_OK;
}

HRESULT ObjectSnapTestForObject(Object_* object, Object_* const* targets, UINT targetCount,
                                const SnapParameters* parameters, IqornVector<D3DXMATRIX>* matrices,
                                IqornVector<Object_*>* objects) {
    if (!object || !object->model || !object->world) return E_INVALIDARG;
    D3DXVECTOR3 lo, hi;
    object->model->GetBoundingBox(&lo, &hi);
    const std::vector<PointRecord>& magnets = object->model->pointRecords.records();
    // The model's box and magnets are in its own coordinates; the world matrix and the TRUE flag
    // place both.
    return ObjectSnapTest(&lo, &hi, object->world, static_cast<UINT>(magnets.size()),
                          magnets.empty() ? nullptr : magnets.data(), TRUE, targets, targetCount, parameters,
                          object, matrices, objects);
}

namespace {
// The logical type of a part: its type word without the low 12 bits.
uint32_t LogicalType(const ModelPartEntry& part) {
    return part.typeWord & ~0xFFFu;
}
} // namespace

HRESULT ObjectBuildSnapAreas(Object_* object, uint32_t partType) {
    if (!object) return E_INVALIDARG;
    Model_* model = object->model;
    if (!model || !model->MainData()) return S_OK;
    std::vector<PolygonWithHoles> areas;
    std::vector<D3DXMATRIX> placements;
    std::vector<std::array<PolygonPoint, 4>> points;
    std::vector<uint32_t> sizes;
    points.reserve(model->parts.size());
    for (int32_t p = 0; p < model->PartCount(); ++p) {
        const ModelPartEntry& part = model->parts[static_cast<size_t>(p)];
        // A partType with any of its low 12 bits set can match no part, as LogicalType clears
        // them: a type word of 0x12003 counts as 0x12000.
        if (!part.hasCullingPlane || LogicalType(part) != partType || part.triangleCount == 0) continue;
        D3DXPLANE plane;
        D3DXPlaneNormalize(&plane, &part.cullingPlane);
        const D3DXVECTOR3 n(plane.a, plane.b, plane.c);
        // A plane without a normal has no orientation to build an area on.
        if (LengthSq(n) == 0) continue;
        // A unit in-plane axis keeps the placement invertible for planes that are nearly level.
        const D3DXVECTOR3 u =
            plane.a == 0 && plane.b == 0 ? D3DXVECTOR3(1, 0, 0) : Normalised({-plane.b, plane.a, 0});
        const D3DXVECTOR3 v = Cross(n, u);
        // The rows are perpendicular unit vectors and the origin is the point of the plane nearest
        // to (0, 0, 0). For the wall x = 3 they are y, z and x with origin (3, 0, 0), so the
        // vertex (3, 2, 1) gets the in-plane position (2, 1).
        const D3DXMATRIX placement = FromRows(u, v, n, n * -plane.d);
        const D3DXMATRIX inverse = Inverse(placement);
        bool first = true, readable = true;
        D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
        for (uint32_t f = part.firstTriangle; f < part.firstTriangle + part.triangleCount && readable; ++f) {
            ModelVertex corners[3];
            // One unreadable triangle drops the whole part, since a rectangle from the others
            // could be too small; the remaining parts are still used.
            if (FAILED(model->GetTriangleVertices(p, f, false, corners))) {
                readable = false;
                break;
            }
            for (const ModelVertex& corner : corners) {
                const D3DXVECTOR3 q = Carry(corner.position, inverse);
                if (first) lo = hi = q;
                D3DXVec3Minimize(&lo, &lo, &q);
                D3DXVec3Maximize(&hi, &hi, &q);
                first = false;
            }
        }
        if (!readable) continue;
        // The area is the rectangle around the part's triangles within its plane, so gaps and
        // notches in the part are covered too.
        points.push_back({PolygonPoint{lo.x, lo.y}, PolygonPoint{hi.x, lo.y}, PolygonPoint{hi.x, hi.y},
                          PolygonPoint{lo.x, hi.y}});
        placements.push_back(placement);
    }
    sizes.assign(points.size(), 4);
    // Pointers are taken only now that points and sizes have their final length, as growth could
    // move their contents. They are valid only until this function returns.
    for (size_t i = 0; i < points.size(); ++i) {
        PolygonWithHoles area;
        area.points = points[i].data();
        area.loopCount = 1;
        area.loopSizes = &sizes[i];
        areas.push_back(area);
    }
    object->SetNamedEntries(areas.data(), placements.data(), static_cast<UINT>(areas.size()));
    return S_OK;
}

namespace {

// The nearest hit of the objects at the screen point of the view; -1 without a hit.
int32_t PickNearest(View_* view, const std::vector<Object_*>& objects, const D3DXVECTOR3& screen,
                    D3DXVECTOR3* hitPoint) {
    int32_t best = -1;
    float nearest = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        BYTE hit = 0;
        float distance = 0;
        D3DXVECTOR3 point;
        objects[i]->Pick(view, nullptr, &screen, 0, &hit, &distance, nullptr, nullptr, &point, nullptr,
                         nullptr, nullptr);
        // On equal distances the earlier object wins. hitPoint is written only for a hit, so
        // callers must check the result before reading it.
        if (hit && (best < 0 || distance < nearest)) {
            best = static_cast<int32_t>(i);
            nearest = distance;
            *hitPoint = point;
        }
    }
    return best;
}

struct ViewHolder {
    // Starts null and is released by the destructor, so each early return after the views are
    // created still gives them back.
    View_* view = nullptr;
    ~ViewHolder() { QVReleaseView(&view); }
};

// Marks of the obstacles.
enum : BYTE { kUnmarked = 0, kAhead = 1, kTouching = 2, kBehind = 3 };
// Limits the rounds of removing obstacles and probing again; if the last allowed round still
// removes some, the distance is reported as 0.
constexpr int kMaxPasses = 11;
constexpr float kGridStep = 0.01f;

} // namespace

HRESULT GetObjectDistanceAlongRay(Object_* object, Object_* const* others, UINT count,
                                  const D3DXVECTOR3* direction, float* distance) {
    if (!object || !others || !count || !direction || !distance) return E_INVALIDARG;
    *distance = kNoObstacleDistance;
    // Without a direction or a model there is nothing to measure, and the distance keeps the value
    // for no obstacle.
    if (LengthSq(*direction) == 0 || !object->model) return S_OK;
    const D3DXVECTOR3 d = Normalised(*direction);
    // The helper axis must not lie along the direction, or the subtraction below would leave
    // almost nothing to normalise; directions close to vertical therefore use y instead of z.
    const D3DXVECTOR3 axis = std::fabs(d.z) < 0.9f ? D3DXVECTOR3(0, 0, 1) : D3DXVECTOR3(0, 1, 0);
    const D3DXVECTOR3 up = Normalised(axis - d * Dot(axis, d));
    const D3DXVECTOR3 right = Cross(up, d);

    D3DXVECTOR3 lo, hi;
    object->GetWorldBoundingBox(&lo, &hi);
    const D3DXVECTOR3 p = (lo + hi) * 0.5f, extent = hi - lo;
    const float L = std::max({extent.x, extent.y, extent.z});
    // Written as a negation so that a size that is not a number also ends here, along with an
    // empty box.
    if (!(L > 0)) return S_OK;
    int n = std::clamp(static_cast<int>(L / kGridStep), 3, 9);
    // An odd count puts one probe exactly on the centre. A size of 0.065 gives 6, raised to 7
    // probes a side; from 0.09 upwards there are 9, and for a size of 1 they are 0.125 apart.
    if (n % 2 == 0) ++n;
    const float spacing = L / static_cast<float>(n - 1);

    // Only obstacles whose box meets the band the probes sweep can be hit.
    const Corners own = BoxCorners(lo, hi, [] {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }());
    // Starts as the square that the probes cover and grows to hold the object's projected box,
    // whose corners can stick out of it when the direction is oblique.
    float band[2][2] = {{-L / 2, L / 2}, {-L / 2, L / 2}};
    for (const D3DXVECTOR3& c : own) {
        const float a = Dot(c - p, right), b = Dot(c - p, up);
        band[0][0] = std::min(band[0][0], a);
        band[0][1] = std::max(band[0][1], a);
        band[1][0] = std::min(band[1][0], b);
        band[1][1] = std::max(band[1][1], b);
    }
    std::vector<Object_*> obstacles;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (UINT i = 0; i < count; ++i) {
        Object_* other = others[i];
        if (!other || other == object || !other->model) continue;
        D3DXVECTOR3 olo, ohi;
        other->GetWorldBoundingBox(&olo, &ohi);
        // Starts inside out, so the first corner sets both ends of each range.
        float range[2][2] = {{1e30f, -1e30f}, {1e30f, -1e30f}};
        for (const D3DXVECTOR3& c : BoxCorners(olo, ohi, identity)) {
            const float a = Dot(c - p, right), b = Dot(c - p, up);
            range[0][0] = std::min(range[0][0], a);
            range[0][1] = std::max(range[0][1], a);
            range[1][0] = std::min(range[1][0], b);
            range[1][1] = std::max(range[1][1], b);
        }
        const float slack = kTouchingDistance;
        if (range[0][1] < band[0][0] - slack || range[0][0] > band[0][1] + slack ||
            range[1][1] < band[1][0] - slack || range[1][0] > band[1][1] + slack)
            continue;
        obstacles.push_back(other);
    }
    if (obstacles.empty()) return S_OK;

    // Two orthographic views along the direction: the front one looks back at the object from
    // ahead, the back one looks past it from behind.
    ViewHolder front, back;
    // Both eyes stand two box sizes from the centre, which is outside the object, and look along
    // the same line in opposite senses. A probe point therefore stands for the same line in both
    // views.
    const float reach = 2 * L;
    const D3DXVECTOR3 frontEye = p + d * reach, frontTarget = p + d * L;
    const D3DXVECTOR3 backEye = p - d * reach, backTarget = p - d * L;
    // Twice the largest extent keeps all probes and the object's box well within the picture.
    const float width = 2 * std::max({L, band[0][1] - band[0][0], band[1][1] - band[1][0]});
    HRESULT hr = CreateView(&frontEye, &frontTarget, &up, 1, width, width, 0, 1e6f, &front.view);
    if (SUCCEEDED(hr)) hr = CreateView(&backEye, &backTarget, &up, 1, width, width, 0, 1e6f, &back.view);
    if (FAILED(hr)) return hr;
    D3DXMATRIX frontProjection, backProjection;
    if (FAILED(front.view->GetViewProjection(&frontProjection)) ||
        FAILED(back.view->GetViewProjection(&backProjection)))
        return E_FAIL;

    // Runs parallel to obstacles and has to be filtered together with it. Only the mark kTouching
    // affects the returned distance.
    std::vector<BYTE> marks(obstacles.size(), kUnmarked);
    float bestSq = -1;

    // The support point: the object's vertex farthest along the direction.
    struct Support final : WorldVertexVisitor {
        D3DXVECTOR3 direction, best{0, 0, 0};
        // Doubles as a flag: if no vertex is visited, it keeps this value and the support test is
        // skipped.
        float reach = -1e30f;
        void Point(const D3DXVECTOR3& q) override {
            if (const float r = Dot(q, direction); r > reach) {
                reach = r;
                best = q;
            }
        }
    } support;
    support.direction = d;
    object->EnumWorldVertices(&support);
    if (support.reach > -1e30f) {
        D3DXVECTOR3 hit;
        // The grid could miss a tip that lies between two probes, so the foremost vertex gets a
        // probe of its own.
        const int32_t i = PickNearest(back.view, obstacles, Carry(support.best, backProjection), &hit);
        if (i >= 0) {
            const D3DXVECTOR3 gap = hit - support.best;
            if (Dot(gap, d) < 0) {
                marks[static_cast<size_t>(i)] =
                    LengthSq(gap) < kTouchingDistance * kTouchingDistance ? kTouching : kBehind;
            } else {
                marks[static_cast<size_t>(i)] = kAhead;
                bestSq = LengthSq(gap);
            }
        }
    }

    std::vector<Object_*> self{object};
    for (int pass = 0;; ++pass) {
        // Reached only when each earlier round found an obstacle surface behind the object's
        // front, so the object is treated as blocked.
        if (pass == kMaxPasses) {
            *distance = 0;
            return S_OK;
        }
        std::vector<BYTE> remove(obstacles.size(), 0);
        bool removals = false;
        for (int iu = 0; iu < n; ++iu)
            for (int iv = 0; iv < n; ++iv) {
                const float u = -L / 2 + spacing * static_cast<float>(iu);
                const float v = -L / 2 + spacing * static_cast<float>(iv);
                const D3DXVECTOR3 q = p + right * u + up * v;
                D3DXVECTOR3 own, hit;
                // The front view gives the object's foremost surface on this line, and the back
                // view the first obstacle surface met from behind. Lines that miss either one say
                // nothing about the distance.
                if (PickNearest(front.view, self, Carry(q, frontProjection), &own) < 0) continue;
                const int32_t i = PickNearest(back.view, obstacles, Carry(q, backProjection), &hit);
                if (i < 0) continue;
                const size_t k = static_cast<size_t>(i);
                const D3DXVECTOR3 gap = hit - own;
                if (Dot(gap, d) < 0) {
                    // A surface slightly behind the front is taken as contact, not as an obstacle
                    // that lies behind.
                    if (LengthSq(gap) < kTouchingDistance * kTouchingDistance) {
                        marks[k] = kTouching;
                    } else {
                        // An obstacle whose first surface lies behind the object's front hides
                        // what is ahead on this line, so it is taken out and the grid is probed
                        // again without it.
                        remove[k] = 1;
                        removals = true;
                    }
                } else {
                    if (bestSq < 0 || LengthSq(gap) < bestSq) bestSq = LengthSq(gap);
                    // Contact found on one line is not undone by another line that meets the same
                    // obstacle farther ahead.
                    if (marks[k] != kTouching) marks[k] = kAhead;
                }
            }
        if (!removals) break;
        std::vector<Object_*> kept;
        std::vector<BYTE> keptMarks;
        for (size_t k = 0; k < obstacles.size(); ++k)
            if (!remove[k]) {
                kept.push_back(obstacles[k]);
                keptMarks.push_back(marks[k]);
            }
        obstacles.swap(kept);
        marks.swap(keptMarks);
        if (obstacles.empty()) break;
    }
    // Contact outranks any measured gap. If no probe found an obstacle ahead, the value set at the
    // start remains.
    if (std::find(marks.begin(), marks.end(), kTouching) != marks.end())
        *distance = 0;
    else if (bestSq >= 0)
        *distance = std::sqrt(bestSq);
    return S_OK;
}
