// 3D Studio (3DS) files parsed into a scene: triangle meshes, materials, lights and keyframer
// nodes. A chunk is a u16 identifier, a u32 length that counts its 6-byte header, and its
// contents; chunks nest; everything is little-endian, names are zero-terminated. Chunks this
// reader does not know are skipped by their length.
#pragma once

#include "engine/scene/animation/keyframer.h"
#include "platform/d3dx9/d3dx9math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Chunk identifiers.
constexpr uint16_t k3dsMain = 0x4D4D;
constexpr uint16_t k3dsMainAlternative = 0xC23D;
constexpr uint16_t k3dsEditor = 0x3D3D;
constexpr uint16_t k3dsKeyframer = 0xB000;
constexpr uint16_t k3dsMasterScale = 0x0100;
constexpr uint16_t k3dsNamedObject = 0x4000;
constexpr uint16_t k3dsTriangleMesh = 0x4100;
constexpr uint16_t k3dsPoints = 0x4110;
constexpr uint16_t k3dsFaces = 0x4120;
constexpr uint16_t k3dsMaterialGroup = 0x4130;
constexpr uint16_t k3dsTexCoords = 0x4140;
constexpr uint16_t k3dsMeshMatrix = 0x4160;
constexpr uint16_t k3dsLight = 0x4600;
constexpr uint16_t k3dsSpotlight = 0x4610;
constexpr uint16_t k3dsLightOff = 0x4620;
constexpr uint16_t k3dsLightMultiplier = 0x465B;
constexpr uint16_t k3dsColourFloat = 0x0010;
constexpr uint16_t k3dsColourBytes = 0x0011;
constexpr uint16_t k3dsColourBytesGamma = 0x0012;
constexpr uint16_t k3dsColourFloatGamma = 0x0013;
constexpr uint16_t k3dsPercent = 0x0030;
constexpr uint16_t k3dsMaterial = 0xAFFF;
constexpr uint16_t k3dsMaterialName = 0xA000;
constexpr uint16_t k3dsAmbient = 0xA010;
constexpr uint16_t k3dsDiffuse = 0xA020;
constexpr uint16_t k3dsSpecular = 0xA030;
constexpr uint16_t k3dsShininess = 0xA040;
constexpr uint16_t k3dsShininessStrength = 0xA041;
constexpr uint16_t k3dsTransparency = 0xA050;
constexpr uint16_t k3dsSelfIlluminationOn = 0xA080;
constexpr uint16_t k3dsTwoSided = 0xA081;
constexpr uint16_t k3dsSelfIllumination = 0xA084;
constexpr uint16_t k3dsTextureMap = 0xA200;
constexpr uint16_t k3dsOpacityMap = 0xA210;
constexpr uint16_t k3dsReflectionMap = 0xA220;
constexpr uint16_t k3dsBumpMap = 0xA230;
constexpr uint16_t k3dsMapFile = 0xA300;
constexpr uint16_t k3dsMapUScale = 0xA354;
constexpr uint16_t k3dsMapVScale = 0xA356;
constexpr uint16_t k3dsMapUOffset = 0xA358;
constexpr uint16_t k3dsMapVOffset = 0xA35A;
constexpr uint16_t k3dsMapRotation = 0xA35C;
constexpr uint16_t k3dsObjectNode = 0xB002;
constexpr uint16_t k3dsNodeHeader = 0xB010;
constexpr uint16_t k3dsInstanceName = 0xB011;
constexpr uint16_t k3dsPivot = 0xB013;
constexpr uint16_t k3dsPositionTrack = 0xB020;
constexpr uint16_t k3dsRotationTrack = 0xB021;
constexpr uint16_t k3dsScaleTrack = 0xB022;
constexpr uint16_t k3dsNodeId = 0xB030;

constexpr size_t k3dsChunkHeaderSize = 6;
// The classic limits (10 characters for objects, 16 for materials, 12 for map files) are not held
// by other tools' exporters; every name is taken up to this length and dropped beyond it.
constexpr size_t k3dsNameLimit = 255;
constexpr size_t k3dsObjectNameLimit = k3dsNameLimit;   // also node and instance names
constexpr size_t k3dsMaterialNameLimit = k3dsNameLimit; // also material group names
constexpr size_t k3dsMapNameLimit = k3dsNameLimit;
constexpr size_t k3dsTrackHeaderSize = 14;
constexpr uint32_t k3dsKeyCountLimit = 65536; // counts from here on are taken as 0
// Keyframer nodes copy meshes; a scene whose copies pass these totals is refused.
constexpr uint64_t k3dsMaxTotalVertices = uint64_t{1} << 24;
constexpr uint64_t k3dsMaxTotalTriangles = uint64_t{1} << 24;

struct MaterialGroup3ds {
    std::string material;
    std::vector<uint16_t> faces; // indices into the mesh's faces, not checked here
};

struct Mesh3ds {
    std::string name;
    std::vector<D3DXVECTOR3> points;
    std::vector<D3DXVECTOR2> texCoords; // empty, or one per point (v already turned to 1 - v)
    std::vector<std::array<uint16_t, 3>> faces;
    std::vector<MaterialGroup3ds> groups;
    float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; // X, Y, Z axes and origin
};

struct Map3ds {
    std::string file;
    float strength = 1.0f;
    float uScale = 1.0f, vScale = 1.0f;
    float uOffset = 0, vOffset = 0;
    float rotation = 0; // degrees
};

struct Material3ds {
    std::string name;
    bool hasAmbient = false;
    D3DXCOLOR ambient{0, 0, 0, 0};
    D3DXCOLOR diffuse{0, 0, 0, 0};
    D3DXCOLOR specular{0, 0, 0, 0};
    float shininess = 0, shininessStrength = 0, transparency = 0, selfIllumination = 0;
    bool selfIlluminationOn = false;
    bool twoSided = false;
    Map3ds texture, opacity, reflection, bump;
};

struct Light3ds {
    std::string name;
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 colour{0, 0, 0};
    bool spotlight = false;
    D3DXVECTOR3 target{0, 0, 0};
    bool off = false;
    float multiplier = 1.0f;
};

// A keyframer object node; its KeyframerNode is what the animation builder reads.
struct Node3ds {
    std::string name;
    std::string instanceName;
    int16_t parentId = -1;
    D3DXVECTOR3 pivot{0, 0, 0};
    D3DXVECTOR3 restPosition{0, 0, 0};
    float restAngle = 0;
    D3DXVECTOR3 restAxis{0, 0, 1};
    D3DXVECTOR3 restScale{1, 1, 1};
    KeyframerNode keyframer; // id, parent, tracks; next and object set while the model is built
};

struct Scene3ds {
    std::vector<Mesh3ds> meshes;
    std::vector<Material3ds> materials;
    std::vector<Light3ds> lights;
    std::vector<std::unique_ptr<Node3ds>> nodes; // stable addresses: the keyframer list links them
    float masterScale = 1.0f;
};

// Parses the chunks; true when the scene holds at least one mesh with points and faces. Walks end
// at a chunk that does not fit its parent; meshes without points or faces are dropped; face point
// indices outside the points become 0, and texture coordinates of another count than the points
// are dropped.
bool Parse3dsData(const BYTE* data, size_t size, Scene3ds* scene);
// Frees what a parse gathered.
void Free3dsScene(Scene3ds* scene);
