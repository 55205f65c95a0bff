// The projection of a planar part onto its light texture.
#include "engine/render/light_projection.h"

#include "engine/render/all_globals.h"
#include "engine/scene/object.h"
#include "engine/scene/view.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kFlatNormalLength = 1e-8f; // squared
constexpr float kMinimumExtent = 0.001f;
constexpr float kViewShrink = 0.999f; // the view stays inside the texture's edges
constexpr float kViewNear = 0.01f;
// The eye stands one transformed normal away from the rectangle; at length 1 that distance lies
// just inside this far plane.
constexpr float kViewFar = 1.01f;
constexpr uint32_t kReducedLightTexture = 512;

// Transforms p as a point, translation included, so directions are formed below by subtracting the
// transformed origin.
D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// Calls visit with every index of the part's triangles.
template <class Visit> void ForEachCorner(const ModelPartEntry& part, const uint16_t* indices, Visit visit) {
    // A vertex shared by several triangles is visited once per corner, so visit must tolerate
    // repeats; both uses below do, since neither changes a position.
    const size_t first = 3 * size_t{part.firstTriangle};
    const size_t count = 3 * size_t{part.triangleCount};
    for (size_t i = first; i < first + count; ++i)
        visit(indices[i]);
}

} // namespace

float LightTexelSize(int32_t kind) {
    switch (kind) {
    case 0:
        return 0.1f;
    case 1:
        return 0.025f;
    case 2:
        return 0.01f;
    default:
        return 0.015f;
    }
}

// Truncates to whole texels before choosing a size, so 256.5 texels still fit 256. A length of 5
// at kind 1 gives about 200 texels and the doubling stops at 256; a length of 0 gives the smallest
// size, 2.
UINT LightTextureSize(float worldLength, int32_t kind, uint32_t limit) {
    const double texels = static_cast<double>(worldLength) / LightTexelSize(kind);
    // Not a number or negative counts as no texels.
    const double n = texels >= 0 ? std::trunc(texels) : 0;
    UINT size = 2;
    if (n > 3000) {
        size = 1024;
    } else if (n >= 513) {
        size = 512;
    } else {
        while (size < n)
            size *= 2;
    }
    return size > limit ? kReducedLightTexture : size;
}

bool ProjectPartToLightBuffer(Object_& object, int32_t partIndex, int32_t kind, UINT stride, BYTE* vertices,
                              const uint16_t* indices, PartLightBuffer& record) {
    // The stride check keeps the position read and the second coordinate write inside each vertex.
    if (!vertices || !indices || stride < sizeof(ModelVertex) || !object.model || partIndex < 0 ||
        static_cast<size_t>(partIndex) >= object.model->parts.size())
        return false;
    Model_& model = *object.model;
    const ModelPartEntry& part = model.parts[partIndex];

    // Part space: the first axis, the second axis and the normal as rows.
    D3DXVECTOR3 normal = part.planarNormal;
    D3DXVECTOR3 first = part.principalDirection;
    // Without a usable planar normal the mirror plane supplies one, and the first axis is made
    // perpendicular to it: normal (0, 0, 1) gives first (1, 0, 0) and second (0, 1, 0). These axes
    // need not have unit length, because the scaling to the unit box evens that out.
    if (D3DXVec3LengthSq(&normal) < kFlatNormalLength) {
        normal = D3DXVECTOR3(part.mirrorPlane.a, part.mirrorPlane.b, part.mirrorPlane.c);
        first = normal.x == 0 && normal.y == 0 ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(-normal.y, normal.x, 0);
    }
    D3DXVECTOR3 second;
    D3DXVec3Cross(&second, &normal, &first);
    const D3DXMATRIX basis(first.x, first.y, first.z, 0, second.x, second.y, second.z, 0, normal.x, normal.y,
                           normal.z, 0, 0, 0, 0, 1);
    D3DXMATRIX toPart;
    // The basis takes part coordinates to object space, so its inverse is the wanted direction.
    // Parallel or zero axes have no inverse and end the call here.
    if (!D3DXMatrixInverse(&toPart, nullptr, &basis)) return false;

    // The part's box in part space.
    auto position = [&](uint16_t i) -> D3DXVECTOR3 {
        D3DXVECTOR3 p;
        std::memcpy(&p, vertices + size_t{i} * stride, sizeof p);
        return p;
    };
    D3DXVECTOR3 minimum(kBoundsStart, kBoundsStart, kBoundsStart);
    D3DXVECTOR3 maximum(-kBoundsStart, -kBoundsStart, -kBoundsStart);
    ForEachCorner(part, indices, [&](uint16_t i) {
        const D3DXVECTOR3 p = Transform(position(i), toPart);
        D3DXVec3Minimize(&minimum, &minimum, &p);
        D3DXVec3Maximize(&maximum, &maximum, &p);
    });
    const D3DXVECTOR3 extent = maximum - minimum;
    // Written as a negated comparison so that a length that is not a number fails too.
    if (!(D3DXVec3Length(&extent) >= kMinimumExtent)) return false;

    // Part space, moved to the box's corner and scaled to the unit box.
    D3DXMATRIX shift;
    D3DXMATRIX scale;
    D3DXMatrixTranslation(&shift, -minimum.x, -minimum.y, -minimum.z);
    // A planar part has no depth along its normal, so a zero extent scales by 1 instead of
    // dividing by zero. With x from 2 to 6, a corner at x = 3 lands at (3 - 2) / 4 = 0.25.
    D3DXMatrixScaling(&scale, extent.x != 0 ? 1 / extent.x : 1, extent.y != 0 ? 1 / extent.y : 1,
                      extent.z != 0 ? 1 / extent.z : 1);
    D3DXMATRIX toBox = toPart * shift * scale;
    // Every return of false lies above this first write, so a failed call leaves the record and
    // the vertices untouched.
    record.projection = toBox;
    D3DXMatrixInverse(&record.inverseProjection, nullptr, &record.projection);

    // World space into the unit box, under the part's animation when it has one.
    D3DXMATRIX objectToWorld = *object.world;
    if (model.Animation() && part.track) {
        const D3DXMATRIX* track = nullptr;
        EvaluateAnimationTrack(part.track, object.clip, object.animationTime, &track);
        // Vectors are rows, so the track's matrix applies first and the object's world matrix
        // second.
        if (track) objectToWorld = *track * *object.world;
    }
    D3DXMATRIX worldToObject;
    if (!D3DXMatrixInverse(&worldToObject, nullptr, &objectToWorld)) D3DXMatrixIdentity(&worldToObject);
    record.worldProjection = worldToObject * toBox;
    D3DXMatrixInverse(&record.inverseWorldProjection, nullptr, &record.worldProjection);

    // The texture's edges in world space.
    const D3DXMATRIX boxToWorld = record.inverseWorldProjection;
    // The box's unit edges carried to world space give the rectangle's real size, so a part of a
    // larger scaled object gets more texels.
    const D3DXVECTOR3 origin = Transform({0, 0, 0}, boxToWorld);
    const D3DXVECTOR3 alongU = Transform({1, 0, 0}, boxToWorld) - origin;
    const D3DXVECTOR3 alongV = Transform({0, 1, 0}, boxToWorld) - origin;
    const D3DXVECTOR3 centre = Transform({0.5f, 0.5f, 0}, boxToWorld);
    const float worldWidth = D3DXVec3Length(&alongU);
    const float worldHeight = D3DXVec3Length(&alongV);

    // Texture size.
    const AllGlobals_* engine = CurrentEngine();
    record.width =
        LightTextureSize(worldWidth, kind, engine ? engine->lightBufferWidthLimit : kDefaultLightBufferLimit);
    record.height = LightTextureSize(worldHeight, kind,
                                     engine ? engine->lightBufferHeightLimit : kDefaultLightBufferLimit);

    // The view down the normal (carried by the world matrix) onto the rectangle.
    const D3DXVECTOR3 worldNormal = Transform(normal, *object.world) - Transform({0, 0, 0}, *object.world);
    const D3DXVECTOR3 eye = centre + worldNormal;
    // The record owns one reference to its view. If CreateView fails, planeView stays null but the
    // call still succeeds, so users of the record must check it.
    if (record.planeView) record.planeView->Release();
    record.planeView = nullptr;
    if (FAILED(CreateView(&eye, &centre, &alongV, 1, worldWidth * kViewShrink, worldHeight * kViewShrink,
                          kViewNear, kViewFar, &record.planeView)))
        record.planeView = nullptr;

    // Second texture coordinates.
    ForEachCorner(part, indices, [&](uint16_t i) {
        const D3DXVECTOR3 p = Transform(position(i), toBox);
        // Box y runs up while texture v runs down, hence the flip: y = 0.25 becomes v2 = 0.75. The
        // object-space matrix is used because the vertices are stored before world and animation
        // transforms.
        const float uv[2] = {p.x, 1 - p.y};
        std::memcpy(vertices + size_t{i} * stride + offsetof(ModelVertex, u2), uv, sizeof uv);
    });
    return true;
}
