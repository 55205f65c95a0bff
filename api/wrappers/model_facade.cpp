/*
 * Turns quads, ellipsoids, cylinders, walls, contours and text into plain faces and passes them to
 * one wrapped model constructor. Compound shapes are computed into local arrays first, and most
 * operations select their material just before handing over faces, because the constructor keeps a
 * current material that later faces use. Simple overloads fill in defaults and forward to a fuller
 * one. Two operations change further constructor state for a while, the flag in the walls and the
 * transforms in the text, and put it back before they return. Outlines bypass the constructor and
 * collect in a list with a parallel vector of attributes.
 */
#include "api/wrappers/model_facade.h"

#include "engine/render/model_entries.h"

#include <cmath>
#include <new>

namespace qornvis {
namespace {

constexpr double kPi = 3.1415927f;    // the 32-bit value, widened
constexpr double kTwoPi = 6.2831855f; // the 32-bit value, widened

// A text record may carry no material at all; that case becomes a null handle here instead of a
// null dereference.
Material_* Held(const qvhMaterialWrapper* material) {
    return material ? material->Get() : nullptr;
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Points of all contours; 0 when the record has no contours or no counts.
uint64_t TotalPoints(const PolygonWithHoles& contours) {
    return PolygonPointCount(contours);
}

} // namespace

FacadeMesh EllipsoidMesh(const D3DXVECTOR3& centre, uint32_t n, uint32_t m, float radiusX, float radiusY,
                         float radiusZ) {
    // The order of these two lines matters: radius z copies radius y after y has had its own
    // default. Radii (2, 0, 0) therefore give a sphere of radius 2, and (2, 3, 0) gives z radius
    // 3.
    if (radiusY == 0) radiusY = radiusX;
    if (radiusZ == 0) radiusZ = radiusY;
    FacadeMesh mesh;
    // An empty mesh is the refusal signal that AddEllipsoid tests for. The check also keeps the
    // divisions by n and m below away from zero, and with n of at least 2 there is a ring between
    // the poles for the triangles to meet.
    if (n < 2 || m < 1) return mesh;
    mesh.positions.reserve(size_t{n + 1} * m * 3);
    mesh.texCoords.reserve(size_t{n + 1} * m * 2);
    for (uint32_t l = 0; l <= n; ++l) {
        // The latitude runs from minus to plus a quarter turn, so ring 0 lies at the lowest z and
        // ring n at the highest for a positive radius. With n = 4 the rings sit at -90, -45, 0, 45
        // and 90 degrees.
        const double phi = (static_cast<double>(l) / n - 0.5) * kPi;
        for (uint32_t t = 0; t < m; ++t) {
            const double theta = static_cast<double>(t) / m * kTwoPi;
            mesh.positions.push_back(centre.x +
                                     static_cast<float>(radiusX * std::cos(theta) * std::cos(phi)));
            mesh.positions.push_back(centre.y +
                                     static_cast<float>(radiusY * std::sin(theta) * std::cos(phi)));
            mesh.positions.push_back(centre.z + static_cast<float>(radiusZ * std::sin(phi)));
            mesh.texCoords.push_back(static_cast<float>(static_cast<double>(l) / n - 0.5));
            // The last vertex of a ring has (m - 1) / m here, not 1, since no ring repeats its
            // first vertex. The faces that close the ring run from that value back to 0.
            mesh.texCoords.push_back(static_cast<float>(static_cast<double>(t) / m));
        }
    }
    // One triangle at each pole per segment, wound counterclockwise seen from outside for positive
    // radii. With n = 4 and m = 8, h = 0 gives {0, 9, 8} at the lower pole and {24, 25, 32} at the
    // upper one; h = 7 wraps to next = 0. A single vertex of each pole ring serves as the tip.
    for (uint32_t h = 0; h < m; ++h) {
        const uint32_t next = (h + 1) % m;
        mesh.triangles.insert(mesh.triangles.end(), {0, m + next, m + h});
        mesh.triangles.insert(mesh.triangles.end(), {(n - 1) * m + h, (n - 1) * m + next, n * m});
    }
    // The bounds leave out the pole rings and avoid the subtraction n - 1. For n = 2 the loop does
    // not run and the mesh consists of triangles alone; n = 4 and m = 8 give 16 quads.
    for (uint32_t r = 1; r + 1 < n; ++r)
        for (uint32_t t = 0; t < m; ++t) {
            const uint32_t next = (t + 1) % m;
            mesh.quads.insert(mesh.quads.end(),
                              {r * m + t, r * m + next, (r + 1) * m + next, (r + 1) * m + t});
        }
    return mesh;
}

void CylinderAxes(const D3DXVECTOR3& base, const D3DXVECTOR3& top, D3DXVECTOR3* axisU, D3DXVECTOR3* axisV) {
    const D3DXVECTOR3 d = top - base;
    const float c[3] = {d.x, d.y, d.z};
    // i becomes the axis with the smallest absolute component of d; on a tie the lower index
    // stays. Leaving that one out keeps the two largest, so p cannot be zero unless d itself is.
    int i = 0;
    if (std::fabs(c[1]) < std::fabs(c[i])) i = 1;
    if (std::fabs(c[2]) < std::fabs(c[i])) i = 2;
    float p[3];
    p[i] = 0;
    // Swapping the two remaining components and negating one makes the dot product with d cancel
    // to zero. For d = (0, 0, 5), i is 0 and p is (0, 5, 0), so U is (0, 1, 0) and V, from d x U,
    // is (-1, 0, 0).
    p[(i + 1) % 3] = c[(i + 2) % 3];
    p[(i + 2) % 3] = -c[(i + 1) % 3];
    D3DXVECTOR3 u(p[0], p[1], p[2]);
    D3DXVec3Normalize(&u, &u);
    D3DXVECTOR3 v;
    // With this operand order U, V and d form a right-handed set, so going from U to V is
    // counterclockwise seen from the top. The cap and side windings in AddCylinderWithAxes depend
    // on that.
    D3DXVec3Cross(&v, &d, &u);
    D3DXVec3Normalize(&v, &v);
    *axisU = u;
    *axisV = v;
}

// The facade owns the outline list, so a pointer obtained from GetOutlineList must not be used
// after the facade is gone.
CqornVisModelConstructor::~CqornVisModelConstructor() {
    delete outlines_;
}

// Selects the material for the faces that follow. It stays selected after the calling operation
// ends, which is what AddContourPolygon and the short AddWalls build on.
bool CqornVisModelConstructor::SetMaterial(const qvhMaterialWrapper& material) {
    return SUCCEEDED(SetModelConstructorMaterial(constructor_.Get(), material.Get()));
}

bool CqornVisModelConstructor::NewPart(int32_t feedback) {
    return SUCCEEDED(SetModelConstructorMode(constructor_.Get(), feedback, 0));
}

bool CqornVisModelConstructor::NewPart(int32_t feedback, int32_t logicalType) {
    return SUCCEEDED(SetModelConstructorModeEx(constructor_.Get(), feedback, logicalType, 0));
}

bool CqornVisModelConstructor::NewPart(int32_t feedback, int32_t logicalType, const float* plane) {
    return SUCCEEDED(SetModelConstructorModeWithPlane(constructor_.Get(), feedback, logicalType, plane, 0));
}

bool CqornVisModelConstructor::SetValues(int32_t first, int32_t second) {
    return SUCCEEDED(SetModelConstructorValues(constructor_.Get(), first, second));
}

bool CqornVisModelConstructor::AddQuad(const qvhMaterialWrapper& material, const D3DXVECTOR3 corners[4],
                                       const float texCoords[8]) {
    if (!SetMaterial(material)) return false;
    static const uint32_t kIndices[4] = {0, 1, 2, 3};
    // The corners are passed as a flat float array, which works because a D3DXVECTOR3 is three
    // adjacent floats. The same view of the points is used wherever the address of a first x is
    // handed over.
    return SUCCEEDED(
        ModelConstructorAddIndexedFaces(constructor_.Get(), &corners[0].x, 4, kIndices, 1, texCoords));
}

bool CqornVisModelConstructor::AddEllipsoid(const qvhMaterialWrapper& material, const D3DXVECTOR3& centre,
                                            uint32_t n, uint32_t m, float radiusX, float radiusY,
                                            float radiusZ) {
    const FacadeMesh mesh = EllipsoidMesh(centre, n, m, radiusX, radiusY, radiusZ);
    // The mesh is checked before the material is selected, so refused ring or segment counts leave
    // the constructor untouched.
    if (mesh.positions.empty() || !SetMaterial(material)) return false;
    const auto vertexCount = static_cast<UINT>(mesh.positions.size() / 3);
    ModelConstructor_* c = constructor_.Get();
    // Quads and triangles go in by separate calls that both pass the whole vertex array, so the
    // indices need no renumbering. The quad call is skipped when the mesh has none, as with n = 2.
    if (!mesh.quads.empty() && FAILED(ModelConstructorAddIndexedFaces(
                                   c, mesh.positions.data(), vertexCount, mesh.quads.data(),
                                   static_cast<UINT>(mesh.quads.size() / 4), mesh.texCoords.data())))
        return false;
    return SUCCEEDED(ModelConstructorAddIndexedTriangles(
        c, mesh.positions.data(), vertexCount, mesh.triangles.data(),
        static_cast<UINT>(mesh.triangles.size() / 3), mesh.texCoords.data()));
}

bool CqornVisModelConstructor::AddCylinder(const qvhMaterialWrapper& bottom, const qvhMaterialWrapper& top,
                                           const qvhMaterialWrapper& side, const D3DXVECTOR3& base,
                                           const D3DXVECTOR3& topCentre, uint32_t segments, float radius1,
                                           float radius2) {
    D3DXVECTOR3 u, v;
    CylinderAxes(base, topCentre, &u, &v);
    // A second radius of 0 means a circular cross-section. Otherwise radius1 applies along U and
    // radius2 along V, giving an ellipse whose orientation CylinderAxes decides; callers who need
    // a certain orientation pass their own axes to AddCylinderWithAxes.
    if (radius2 == 0) radius2 = radius1;
    return AddCylinderWithAxes(bottom, top, side, base, topCentre, u, v, segments, radius1, radius2);
}

bool CqornVisModelConstructor::AddTube(const qvhMaterialWrapper& side, const D3DXVECTOR3& base,
                                       const D3DXVECTOR3& topCentre, uint32_t segments, float radius1,
                                       float radius2) {
    // Empty wrappers are how the cylinder code is told to leave out both caps.
    const qvhMaterialWrapper none = qvhMaterialWrapper::Empty();
    return AddCylinder(none, none, side, base, topCentre, segments, radius1, radius2);
}

bool CqornVisModelConstructor::AddCylinderWithAxes(const qvhMaterialWrapper& bottom,
                                                   const qvhMaterialWrapper& top,
                                                   const qvhMaterialWrapper& side, const D3DXVECTOR3& base,
                                                   const D3DXVECTOR3& topCentre, const D3DXVECTOR3& axisU,
                                                   const D3DXVECTOR3& axisV, uint32_t segments, float radius1,
                                                   float radius2) {
    // Refused before anything is allocated or sent to the constructor. Zero segments would also
    // divide by zero in the angle below.
    if (segments < 1 || segments > kMaxIndexSpan / 2) return false;
    const uint32_t s = segments;
    const D3DXVECTOR3 shift = topCentre - base;
    const float height = D3DXVec3Length(&shift);
    // Each ring has s + 1 points: the last one falls on the first again, up to rounding, so that
    // the seam can have two texture coordinates, 0 and the full girth. The base ring starts at
    // index 0 and the top ring at s + 1.
    std::vector<D3DXVECTOR3> rings(size_t{2} * (s + 1));
    std::vector<float> texCoords(rings.size() * 2);
    float along = 0;
    for (uint32_t k = 0; k <= s; ++k) {
        const double alpha = static_cast<double>(k) / s * kTwoPi;
        rings[k] = base + axisU * static_cast<float>(radius1 * std::cos(alpha)) +
                   axisV * static_cast<float>(radius2 * std::sin(alpha));
        rings[s + 1 + k] = rings[k] + shift;
        // Sums the chord lengths, so the side's texture coordinates are in model units and stay
        // even on an ellipse, where equal angles give unequal steps. With 4 segments and both
        // radii 1, each step is about 1.414 and the last point gets about 5.657.
        if (k > 0) {
            const D3DXVECTOR3 step = rings[k] - rings[k - 1];
            along += D3DXVec3Length(&step);
        }
        texCoords[size_t{k} * 2] = along;
        texCoords[size_t{k} * 2 + 1] = 0;
        texCoords[size_t{s + 1 + k} * 2] = along;
        texCoords[size_t{s + 1 + k} * 2 + 1] = height;
    }
    // A cap: the first s points of a ring, with coordinates along the axes from its centre.
    auto cap = [&](const qvhMaterialWrapper& material, uint32_t first, bool reversed,
                   const D3DXVECTOR3& centre) {
        std::vector<D3DXVECTOR3> points(s);
        std::vector<float> coords(size_t{s} * 2);
        for (uint32_t k = 0; k < s; ++k) {
            // Reversing turns the base cap to face away from the body, while the top keeps the
            // ring order. With s = 4 the base cap takes ring points 3, 2, 1, 0; the repeated seam
            // point 4 is left out in both cases.
            const D3DXVECTOR3& p = rings[first + (reversed ? s - 1 - k : k)];
            points[k] = p;
            const D3DXVECTOR3 offset = p - centre;
            coords[size_t{k} * 2] = Dot(axisU, offset);
            coords[size_t{k} * 2 + 1] = Dot(axisV, offset);
        }
        return AddPolygon(material, points.data(), s, coords.data());
    };
    if (bottom.IsValid() && !cap(bottom, 0, true, base)) return false;
    if (top.IsValid() && !cap(top, s + 1, false, topCentre)) return false;
    // The side's material has to be selected after the caps, because each cap goes through
    // AddPolygon and leaves its own material current.
    if (!SetMaterial(side)) return false;
    std::vector<uint32_t> quads;
    quads.reserve(size_t{s} * 4);
    // Each face goes along the base ring and back along the top ring. For s = 4 the first is {0,
    // 1, 6, 5} and the last {3, 4, 9, 8}; the seam point makes a wrap to index 0 unnecessary.
    for (uint32_t k = 0; k < s; ++k)
        quads.insert(quads.end(), {k, k + 1, (s + 1) + k + 1, (s + 1) + k});
    return SUCCEEDED(ModelConstructorAddIndexedFaces(
        constructor_.Get(), &rings[0].x, static_cast<UINT>(rings.size()), quads.data(), s, texCoords.data()));
}

bool CqornVisModelConstructor::AddPolygon(const qvhMaterialWrapper& material, const D3DXVECTOR3* points,
                                          uint32_t count, const float* texCoords) {
    if (!SetMaterial(material)) return false;
    return SUCCEEDED(
        ModelConstructorAddPolygon(constructor_.Get(), points ? &points[0].x : nullptr, count, texCoords));
}

bool CqornVisModelConstructor::AddPolygonWithHoles(const qvhMaterialWrapper& material,
                                                   const D3DXVECTOR3* points, uint32_t contourCount,
                                                   const uint32_t* pointCounts, BYTE keepOrientation,
                                                   const float* texCoords) {
    if (!SetMaterial(material)) return false;
    // Summed in 64 bits so that large counts cannot wrap around and slip under the limit: two
    // counts of 0x80000000 would add up to 0 in 32 bits. Null counts give a total of 0 and are
    // left to the constructor to judge. The material is already selected when the limit refuses
    // the call.
    uint64_t total = 0;
    for (uint32_t i = 0; pointCounts && i < contourCount; ++i)
        total += pointCounts[i];
    if (total > kMaxPolygonPoints) return false;
    return SUCCEEDED(ModelConstructorAddPolygonEx(constructor_.Get(), points ? &points[0].x : nullptr,
                                                  static_cast<UINT>(total), contourCount, pointCounts,
                                                  keepOrientation, texCoords, nullptr));
}

bool CqornVisModelConstructor::AddContours(const qvhMaterialWrapper& material,
                                           const PolygonWithHoles& contours, float height) {
    if (!SetMaterial(material)) return false;
    return AddContourPolygon(contours, height, false);
}

bool CqornVisModelConstructor::AddContourPolygon(const PolygonWithHoles& contours, float height, bool flip) {
    // Must come before the total and the loop, which read the record's arrays directly.
    if (!IsReadablePolygon(contours)) return false;
    const auto total = static_cast<size_t>(TotalPoints(contours));
    std::vector<float> points(total * 3);
    std::vector<float> texCoords(total * 2);
    for (size_t i = 0; i < total; ++i) {
        const PolygonPoint& p = contours.points[i];
        points[i * 3] = p.x;
        points[i * 3 + 1] = p.y;
        points[i * 3 + 2] = height;
        texCoords[i * 2] = p.x;
        // Flipping mirrors the texture only; the geometry is the same either way. The point (2, 3)
        // at height 5 becomes (2, 3, 5) with texture coordinates (2, 3), or (2, -3) when flipped.
        texCoords[i * 2 + 1] = flip ? -p.y : p.y;
    }
    return SUCCEEDED(ModelConstructorAddPolygonEx(constructor_.Get(), points.data(), static_cast<UINT>(total),
                                                  contours.loopCount, contours.loopSizes, 1, texCoords.data(),
                                                  nullptr));
}

bool CqornVisModelConstructor::AddWalls(const PolygonWithHoles& contours, float height0, float height1,
                                        int32_t feedback, int32_t logicalType,
                                        const qvhMaterialWrapper& material, const float* plane) {
    return AddWalls(contours, height0, height1, true, feedback, logicalType, &material, plane);
}

bool CqornVisModelConstructor::AddWalls(const PolygonWithHoles& contours, float height0, float height1) {
    // No material is passed and no part is started, so these walls join the current part with the
    // material selected last.
    return AddWalls(contours, height0, height1, false, 0, 0, nullptr, nullptr);
}

bool CqornVisModelConstructor::AddWalls(const PolygonWithHoles& contours, float height0, float height1,
                                        bool partPerWall, int32_t feedback, int32_t logicalType,
                                        const qvhMaterialWrapper* material, const float* plane) {
    ModelConstructor_* c = constructor_.Get();
    // The flag is read before anything changes it, so the two early returns below have nothing to
    // restore.
    BYTE kept = 0;
    if (FAILED(ModelConstructorGetFlag(c, &kept))) return false;
    if (!IsReadablePolygon(contours)) return false;
    const float h = height1 - height0;
    // The first failing call ends the walls; the winding flag gets its value back in any case.
    bool ok = true;
    size_t first = 0;
    for (uint32_t loop = 0; ok && loop < contours.loopCount; ++loop) {
        const uint32_t size = contours.loopSizes[loop];
        ok = SUCCEEDED(ModelConstructorSetFlag(c, 0));
        for (uint32_t j = 0; ok && j < size; ++j) {
            // The wall before point 0 starts at the contour's last point, which closes the contour
            // without a repeated point. A contour A, B, C gives the walls C-A, A-B, B-C.
            const PolygonPoint& p = contours.points[first + (j == 0 ? size - 1 : j - 1)];
            const PolygonPoint& q = contours.points[first + j];
            const float length = std::hypot(q.x - p.x, q.y - p.y);
            const float quad[12] = {p.x, p.y, height0, q.x, q.y, height0,
                                    q.x, q.y, height1, p.x, p.y, height1};
            // The texture runs along the wall in model units and from the height difference at
            // height0 down to 0 at height1. A wall from (0, 0) to (3, 4) between heights 0 and 2.5
            // has length 5 and gets (0, 2.5), (5, 2.5), (5, 0), (0, 0).
            const float coords[8] = {0, h, length, h, length, 0, 0, 0};
            // Feedback, logical type, plane and material take effect only in this branch; without
            // a part per wall they are ignored.
            if (partPerWall) {
                ok = plane ? NewPart(feedback, logicalType, plane) : NewPart(feedback, logicalType);
                if (ok && material) ok = SetMaterial(*material);
            }
            ok = ok && SUCCEEDED(ModelConstructorAddConvexPolygon(c, quad, 4, coords));
        }
        first += size;
    }
    // The restoring call stands first in the expression on purpose: with ok in front, a failed
    // wall would short-circuit it and leave the flag at 0.
    return SUCCEEDED(ModelConstructorSetFlag(c, kept)) && ok;
}

void CqornVisModelConstructor::AddOutline(const PolygonWithHoles& record,
                                          const QVOutlineAttributes& attributes) {
    if (record.loopCount == 0 || TotalPoints(record) == 0) return;
    if (!outlines_) {
        outlines_ = new (std::nothrow) CQVPolHolList();
        if (!outlines_) return;
    }
    // Attributes are stored only if the list really took the record, so entry i of outlineRecords_
    // belongs to outline i. Adding to or removing from the list obtained through GetOutlineList
    // would break that pairing. A failed allocation above drops the outline without notice to the
    // caller.
    const uint32_t before = outlines_->GetCount();
    outlines_->Add(record);
    if (outlines_->GetCount() != before) outlineRecords_.push_back(attributes);
}

const QVOutlineAttributes* CqornVisModelConstructor::GetOutlineRecords() const {
    // The entries lie one after another in outline order. The pointer is good only until the next
    // AddOutline, since the vector may move its storage when it grows.
    return outlineRecords_.empty() ? nullptr : &outlineRecords_.front();
}

namespace {

// A text record of the placement the two text operations share.
QVTextRecord PlacedText(const qvhMaterialWrapper& material, const char* text, float deviation,
                        float extrusion, const D3DXVECTOR3& position, float rotationZ, float scale,
                        int32_t alignment) {
    // The record borrows the material and the text by pointer, so it must not outlive the call
    // that built it. The font fields are left for the caller to fill, and rotationX keeps its
    // default quarter turn.
    QVTextRecord record;
    record.material = &material;
    record.text = text;
    record.deviation = deviation;
    record.extrusion = extrusion;
    record.position[0] = position.x;
    record.position[1] = position.y;
    record.position[2] = position.z;
    record.rotationZ = rotationZ;
    record.scale = scale;
    record.alignment = alignment;
    return record;
}

} // namespace

bool CqornVisModelConstructor::AddText(const qvhMaterialWrapper& material, const char* text, HFONT font,
                                       float deviation, float extrusion, const D3DXVECTOR3& position,
                                       float rotationZ, float scale, int32_t alignment) {
    QVTextRecord record =
        PlacedText(material, text, deviation, extrusion, position, rotationZ, scale, alignment);
    record.font = font;
    return AddText(record, nullptr);
}

bool CqornVisModelConstructor::AddText(const qvhMaterialWrapper& material, const char* text,
                                       const char* faceName, int32_t fontHeight, float deviation,
                                       float extrusion, const D3DXVECTOR3& position, float rotationZ,
                                       float scale, int32_t alignment) {
    QVTextRecord record =
        PlacedText(material, text, deviation, extrusion, position, rotationZ, scale, alignment);
    record.faceName = faceName;
    record.fontHeight = fontHeight;
    return AddText(record, nullptr);
}

HRESULT CqornVisModelConstructor::AddLettering(ModelConstructor_* constructor, const QVTextRecord& record) {
    const HRESULT hr = SetModelConstructorMaterial(constructor, Held(record.material));
    if (FAILED(hr)) return hr;
    // A font handle wins; face name and height count only when it is null.
    if (record.font)
        return ModelConstructorAddText(constructor, record.text, record.font, record.deviation,
                                       record.extrusion);
    return ModelConstructorAddTextWithFont(constructor, record.text, record.faceName, record.fontHeight,
                                           record.deviation, record.extrusion);
}

bool CqornVisModelConstructor::AddText(const QVTextRecord& record, QVTextPlacement* placement) {
    // Cleared first, so that each early return below leaves the caller with a placement marked
    // invalid.
    if (placement) placement->valid = false;
    if (FAILED(SetModelConstructorMaterial(constructor_.Get(), Held(record.material)))) return false;

    // The lettering alone first, for its size.
    qvhModelConstructorWrapper measure;
    // A separate constructor is used because the size is needed before the matrix can be computed,
    // and a trial run in the facade's own one would add the letters to the model. No transform is
    // set here, so the box describes the lettering before placement.
    if (!measure.IsValid() || FAILED(AddLettering(measure.Get(), record))) return false;
    qvhModelWrapper model;
    if (!measure.BuildModel(model, 1)) return false;
    ModelStatistics statistics{};
    if (FAILED(ModelGetStatistics(model.Get(), &statistics, nullptr))) return false;
    model.Release();
    const float width = statistics.boxMax.x - statistics.boxMin.x;
    const float depth = statistics.boxMax.z - statistics.boxMin.z;

    float offset = 0;
    // The offset is in unscaled units because the translation comes before the scaling. Width 10,
    // alignment 2 and scale 2 give an offset of 5, which ends up as 10, half of the final width of
    // 20.
    if (record.alignment == 2) offset = width * 0.5f;
    if (record.alignment == 4) offset = width;
    D3DXMATRIX m, step;
    // D3DX treats points as row vectors, so the factors apply in the order they are multiplied:
    // tilt about x, alignment shift, scale, turn about z, then the move to the position. The text
    // thus turns about its alignment point and the position itself is never scaled or rotated.
    D3DXMatrixRotationX(&m, record.rotationX);
    D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&step, -offset, 0, -depth));
    D3DXMatrixMultiply(&m, &m, D3DXMatrixScaling(&step, record.scale, record.scale, record.scale));
    D3DXMatrixMultiply(&m, &m, D3DXMatrixRotationZ(&step, record.rotationZ));
    D3DXMatrixMultiply(
        &m, &m, D3DXMatrixTranslation(&step, record.position[0], record.position[1], record.position[2]));

    ModelConstructor_* c = constructor_.Get();
    if (FAILED(SetModelConstructorTransforms(c, &m._11, nullptr))) return false;
    const HRESULT added = AddLettering(c, record);
    // The transforms are cleared before either result is looked at; otherwise a failed lettering
    // would leave the text's matrix acting on all geometry added later.
    const HRESULT cleared = SetModelConstructorTransforms(c, nullptr, nullptr);
    if (FAILED(added) || FAILED(cleared)) return false;

    // Filled in only after complete success. The box is the measured one, so it has to be put
    // through the matrix to get the text's place in the model.
    if (placement) {
        placement->box[0] = statistics.boxMin.x;
        placement->box[1] = statistics.boxMin.y;
        placement->box[2] = statistics.boxMin.z;
        placement->box[3] = statistics.boxMax.x;
        placement->box[4] = statistics.boxMax.y;
        placement->box[5] = statistics.boxMax.z;
        placement->matrix = m;
        placement->valid = true;
    }
    return true;
}

bool CqornVisModelConstructor::AddPolygonAtHeight(const qvhMaterialWrapper& material,
                                                  const PolygonPoint* points, uint32_t count, float height) {
    // Null points are accepted only together with a count of 0, which AddPolygon then passes on.
    if (!points && count > 0) return false;
    std::vector<D3DXVECTOR3> lifted(count);
    for (uint32_t i = 0; i < count; ++i)
        lifted[i] = D3DXVECTOR3(points[i].x, points[i].y, height);
    // The 2D points double as texture coordinates, which relies on a PolygonPoint being just an
    // adjacent x and y.
    return AddPolygon(material, lifted.data(), count, points ? &points[0].x : nullptr);
}

bool CqornVisModelConstructor::AddPointSet(const qvhMaterialWrapper& material, const PolygonPoint* points,
                                           uint32_t count, uint32_t outlineCount, const float* texCoords) {
    if (!SetMaterial(material)) return false;
    return SUCCEEDED(ModelConstructorAddPointSet(constructor_.Get(), points ? &points[0].x : nullptr, count,
                                                 outlineCount, texCoords));
}

bool CqornVisModelConstructor::ForEachEdge(const PolygonWithHoles& contours, EdgeCallback callback,
                                           uintptr_t user1, uintptr_t user2, int32_t* counter) {
    if (!callback || !counter || !IsReadablePolygon(contours)) return false;
    uint32_t index = 0;
    for (uint32_t loop = 0; loop < contours.loopCount; ++loop) {
        const uint32_t size = contours.loopSizes[loop];
        const PolygonPoint* first = contours.points + index;
        // j restarts in each contour while index runs on. With contours of 3 and 4 points and a
        // counter of 10, the callbacks see indices 0 to 6, and the counter ends at 17.
        for (uint32_t j = 0; j < size; ++j, ++index) {
            const PolygonPoint& p = first[j == 0 ? size - 1 : j - 1];
            const PolygonPoint& q = first[j];
            // The counter is passed by value and not advanced during the walk, so a callback can
            // add index to it for a number that continues across several walks.
            if (!callback(this, p.x, p.y, q.x, q.y, user1, user2, *counter, index)) return false;
        }
    }
    *counter += static_cast<int32_t>(index);
    return true;
}

bool CqornVisModelConstructor::GetDefaultMaterial(qvhMaterialWrapper& out) {
    // Opaque white.
    return GetColorMaterial(out, 1, 1, 1, 1);
}

bool CqornVisModelConstructor::GetMaterialEx(qvhMaterialWrapper& out, const D3DMATERIAL9* description,
                                             Texture_* texture, int keepDiffuse, int flag4, int alphaTest,
                                             int asReflection) {
    // The caller's wrapper is overwritten even when no material results, so a material it held
    // before is not kept on failure. The two operations below behave the same way.
    out = materials_.GetMaterialEx(description, texture, keepDiffuse, flag4, alphaTest, asReflection);
    return out.IsValid();
}

bool CqornVisModelConstructor::GetMaterial(qvhMaterialWrapper& out, const D3DMATERIAL9* description,
                                           Texture_* texture) {
    out = materials_.GetMaterial(description, texture);
    return out.IsValid();
}

bool CqornVisModelConstructor::GetColorMaterial(qvhMaterialWrapper& out, float red, float green, float blue,
                                                float alpha) {
    out = materials_.GetColorMaterial(red, green, blue, alpha);
    return out.IsValid();
}

bool CqornVisModelConstructor::IsEmpty() const {
    // The call's result is not checked; the preset makes the answer "empty" if the call fails
    // without writing the flag.
    BYTE empty = 1;
    ModelConstructorIsEmpty(constructor_.Get(), &empty);
    return empty != 0;
}

} // namespace qornvis
