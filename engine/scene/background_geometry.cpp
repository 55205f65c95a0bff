// Background geometry by kind.
#include "engine/scene/background_geometry.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// The caps close the sphere between the last ring and the poles.
constexpr float kCapRingAngle = -1.374446869f; // the angle of the first ring, pi / 16 - pi / 2
constexpr float kCapRingV = 0.9375f;           // 1 - 1 / 16
constexpr float kCylinderBottomV = 0.95f;
constexpr float kCylinderTopV = 0.05f;

BackgroundPiece Piece(BackgroundPiece::Kind kind, uint32_t material) {
    BackgroundPiece p;
    p.kind = kind;
    p.material = material;
    return p;
}

void AddSphere(std::vector<BackgroundPiece>& pieces) {
    // The grid: columns around z, rings from the bottom up (the poles are left to the caps).
    BackgroundPiece grid = Piece(BackgroundPiece::kIndexedFaces, 0);
    const int rings = kSphereRings - 1;
    for (int e = 0; e <= kSphereColumns; ++e) {
        const double theta = static_cast<double>(e) / kSphereColumns * kTwoPi;
        const float u = 1.0f - static_cast<float>(e) / kSphereColumns;
        for (int i = 1; i <= rings; ++i) {
            const double h = static_cast<double>(i) / kSphereRings;
            const double z = std::sin(h * kPi - kPi / 2);
            const double r = std::sqrt(1 - z * z);
            grid.positions.emplace_back(static_cast<float>(r * std::cos(theta)),
                                        static_cast<float>(r * std::sin(theta)), static_cast<float>(z));
            grid.uvs.emplace_back(u, static_cast<float>(1 - h));
        }
    }
    for (uint32_t e = 1; e <= kSphereColumns; ++e)
        for (uint32_t k = 0; k + 1 < static_cast<uint32_t>(rings); ++k)
            grid.indices.insert(grid.indices.end(), {rings * (e - 1) + k, rings * (e - 1) + k + 1,
                                                     rings * e + k + 1, rings * e + k});
    pieces.push_back(std::move(grid));

    // Caps: a ring of vertices and, one per ring step, pole vertices halfway between its columns.
    for (int upper = 0; upper < 2; ++upper) {
        BackgroundPiece cap = Piece(BackgroundPiece::kIndexedTriangles, 0);
        const float sign = upper ? -1.0f : 1.0f;
        const float z0 = sign * std::sin(kCapRingAngle);
        const float radius = std::sqrt(1.0f - z0 * z0);
        const int ringVertices = kSphereColumns + 1;
        for (int j = 0; j < ringVertices; ++j) {
            const double angle = static_cast<double>(j) / kSphereColumns * kTwoPi;
            cap.positions.emplace_back(static_cast<float>(radius * std::cos(angle)),
                                       static_cast<float>(radius * std::sin(angle)), z0);
            cap.uvs.emplace_back(1.0f - static_cast<float>(j) / kSphereColumns,
                                 upper ? 1.0f - kCapRingV : kCapRingV);
        }
        for (int j = 0; j < ringVertices; ++j) {
            cap.positions.emplace_back(0.0f, 0.0f, upper ? 1.0f : -1.0f);
            cap.uvs.emplace_back(1.0f - (static_cast<float>(j) + 0.5f) / kSphereColumns, upper ? 0.0f : 1.0f);
        }
        const auto pole = static_cast<uint32_t>(ringVertices);
        for (uint32_t j = 0; j < kSphereColumns; ++j) {
            if (upper)
                cap.indices.insert(cap.indices.end(), {j, j + pole, j + 1});
            else
                cap.indices.insert(cap.indices.end(), {j, j + 1, j + pole});
        }
        pieces.push_back(std::move(cap));
    }
}

void AddFlatPicture(const BackgroundDesc& desc, std::vector<BackgroundPiece>& pieces) {
    float uMin = 0.0f, uMax = 1.0f, vMin = 0.0f, vMax = 1.0f;
    if (desc.kind == kBackgroundPicture && desc.useTextureRect) {
        uMin = desc.textureRect[0];
        uMax = desc.textureRect[1];
        vMin = desc.textureRect[2];
        vMax = desc.textureRect[3];
    }
    // The plane x = 1, facing the origin.
    BackgroundPiece p = Piece(BackgroundPiece::kConvexPolygon, 0);
    p.positions = {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}};
    p.uvs = {{uMax, vMax}, {uMax, vMin}, {uMin, vMin}, {uMin, vMax}};
    pieces.push_back(std::move(p));
}

float CylinderHalfHeight(const BackgroundDesc& desc, const BackgroundImageSize* image) {
    if (desc.angle != 0.0f) return std::tan(desc.angle / 2.0f);
    if (image && image->width > 0) {
        const UINT height = image->height ? image->height : 1;
        return static_cast<float>(kPi * height / image->width);
    }
    return 1.0f;
}

float AddCylinder(const BackgroundDesc& desc, const BackgroundImageSize* image,
                  std::vector<BackgroundPiece>& pieces) {
    const float e = CylinderHalfHeight(desc, image);
    const uint32_t segments = desc.textureCount ? desc.textureCount : 1;
    const uint32_t n = kCylinderSlices / segments;
    const float segmentAngle = kCylinderTurn / static_cast<float>(segments);
    if (n == 0) return e;
    for (uint32_t g = 0; g < segments; ++g) {
        std::vector<D3DXVECTOR3> positions;
        std::vector<D3DXVECTOR2> uvs;
        for (uint32_t k = 0; k <= n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            const float phi = t * segmentAngle + static_cast<float>(g) * segmentAngle;
            positions.emplace_back(std::cos(phi), std::sin(phi), -e);
            uvs.emplace_back(1.0f - t, 1.0f);
            positions.emplace_back(std::cos(phi), std::sin(phi), e);
            uvs.emplace_back(1.0f - t, 0.0f);
        }
        BackgroundPiece wall = Piece(BackgroundPiece::kIndexedFaces, g);
        wall.positions = positions;
        wall.uvs = uvs;
        for (uint32_t k = 0; k < n; ++k)
            wall.indices.insert(wall.indices.end(), {2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2});
        pieces.push_back(std::move(wall));

        // The caps reuse the ring: each odd vertex becomes the centre between its even neighbours.
        auto centreU = [&uvs, n](uint32_t k) {
            return k < n ? (uvs[2 * k].x + uvs[2 * k + 2].x) / 2.0f : uvs[2 * k].x;
        };
        for (uint32_t k = 0; k <= n; ++k) {
            positions[2 * k + 1] = {0.0f, 0.0f, -e};
            uvs[2 * k + 1] = {centreU(k), kCylinderBottomV};
        }
        BackgroundPiece bottom = Piece(BackgroundPiece::kIndexedTriangles, g);
        bottom.positions = positions;
        bottom.uvs = uvs;
        for (uint32_t k = 0; k < n; ++k)
            bottom.indices.insert(bottom.indices.end(), {2 * k, 2 * k + 2, 2 * k + 1});
        pieces.push_back(std::move(bottom));

        for (uint32_t k = 0; k <= n; ++k) {
            positions[2 * k].z = e;
            uvs[2 * k].y = 0.0f;
            positions[2 * k + 1] = {0.0f, 0.0f, e};
            uvs[2 * k + 1] = {centreU(k), kCylinderTopV};
        }
        BackgroundPiece top = Piece(BackgroundPiece::kIndexedTriangles, g);
        top.positions = std::move(positions);
        top.uvs = std::move(uvs);
        for (uint32_t k = 0; k < n; ++k)
            top.indices.insert(top.indices.end(), {2 * k + 2, 2 * k, 2 * k + 1});
        pieces.push_back(std::move(top));
    }
    return e;
}

void AddCube(std::vector<BackgroundPiece>& pieces) {
    static const D3DXVECTOR3 kSides[kCubeSides][4] = {
        {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
        {{1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
        {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}},
        {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
    };
    for (uint32_t side = 0; side < kCubeSides; ++side) {
        BackgroundPiece p = Piece(BackgroundPiece::kConvexPolygon, side);
        p.positions.assign(std::begin(kSides[side]), std::end(kSides[side]));
        p.uvs = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
        pieces.push_back(std::move(p));
    }
}

} // namespace

size_t BackgroundPiece::TriangleCount() const {
    switch (kind) {
    case kConvexPolygon:
        return positions.size() < 3 ? 0 : positions.size() - 2;
    case kIndexedTriangles:
        return indices.size() / 3;
    case kIndexedFaces:
        return indices.size() / 4 * 2;
    }
    return 0;
}

size_t BackgroundGeometry::TriangleCount() const {
    size_t n = 0;
    for (const BackgroundPiece& p : pieces)
        n += p.TriangleCount();
    return n;
}

BackgroundGeometry MakeBackgroundGeometry(const BackgroundDesc& desc, const BackgroundImageSize* firstImage) {
    BackgroundGeometry g;
    switch (desc.kind) {
    case kBackgroundGradient:
    case kBackgroundSphere:
        AddSphere(g.pieces);
        break;
    case kBackgroundPicture:
    case kBackgroundPictureMirror:
    case kBackgroundPictureWrap:
    case kBackgroundPictureOffset:
        AddFlatPicture(desc, g.pieces);
        break;
    case kBackgroundCylinder:
        g.scale = AddCylinder(desc, firstImage, g.pieces);
        break;
    case kBackgroundCube:
        AddCube(g.pieces);
        break;
    default:
        break;
    }
    return g;
}

BackgroundPiece OverlayQuad() {
    BackgroundPiece p = Piece(BackgroundPiece::kConvexPolygon, 0);
    p.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    p.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    return p;
}
