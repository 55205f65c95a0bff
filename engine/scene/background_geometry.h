// The geometry of a scene background as the pieces a model constructor receives: sphere, flat
// picture, cylinder and cube, each piece with the number of the face material it is drawn with.
#pragma once

#include "engine/scene/records/background_record.h"
#include "platform/d3dx9/d3dx9math.h"

#include <vector>

struct BackgroundPiece {
    enum Kind {
        kConvexPolygon,    // the points in order
        kIndexedTriangles, // three indices per face
        kIndexedFaces,     // four indices per face
    };
    Kind kind;
    uint32_t material; // face material number
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR2> uvs; // one per position
    std::vector<uint32_t> indices;

    // The triangles the piece makes.
    size_t TriangleCount() const;
};

struct BackgroundGeometry {
    std::vector<BackgroundPiece> pieces; // in the order they are added
    float scale = 1.0f;                  // the cylinder's half height, else 1

    size_t TriangleCount() const;
};

// The size of the first texture's image, when it is known.
struct BackgroundImageSize {
    UINT width;
    UINT height;
};

// Sphere rings and columns.
constexpr int kSphereColumns = 32;
constexpr int kSphereRings = 16;
// The cylinder's slices all around, and its segment angle: 2 pi enlarged by 0.4 % so that
// neighbouring segments overlap slightly.
constexpr int kCylinderSlices = 32;
constexpr float kCylinderTurn = 6.3083186f;
// Texture count limits by kind.
constexpr uint32_t kCubeSides = 6;

// The geometry of a background of a normalised kind whose description has textureCount textures;
// firstImage is the first texture's image size or null. Kinds without geometry give no pieces.
BackgroundGeometry MakeBackgroundGeometry(const BackgroundDesc& desc, const BackgroundImageSize* firstImage);
// The unit quad of an overlay object.
BackgroundPiece OverlayQuad();
