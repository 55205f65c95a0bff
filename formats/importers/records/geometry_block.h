// The polygon geometry block of Bramo object files, object blobs and object bodies: a 64-byte
// header of section counts, then section 0 (32-byte records handed to the model construction),
// materials (64 bytes), texture names (256 bytes; absent in object blobs), objects (40 bytes),
// section 4 (12 bytes, not read), face normals (12 bytes), vertices (24 bytes, 26 from 65535
// vertices on) and faces (28 bytes while face and vertex counts are at most 65534, else 46).
// All numbers little-endian. The reader widens every record to the in-memory form below.
#pragma once

#include "platform/win32/base.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kPolygonBlockHeaderSize = 64;
constexpr size_t kGeometrySection0RecordSize = 32;
constexpr size_t kGeometryMaterialRecordSize = 64;
constexpr size_t kGeometryTextureNameRecordSize = 256;
constexpr size_t kGeometryObjectRecordSize = 40;
constexpr size_t kGeometrySection4RecordSize = 12;
constexpr size_t kGeometryNormalRecordSize = 12;
constexpr size_t kGeometryVertexNarrowSize = 24;
constexpr size_t kGeometryVertexWideSize = 26;
constexpr size_t kGeometryFaceNarrowSize = 28;
constexpr size_t kGeometryFaceWideSize = 46;
// Counts up to this use the narrow records.
constexpr uint32_t kGeometryNarrowLimit = 65534;

// Material flags.
constexpr uint32_t kPolygonMaterialTextured = 0x01;
constexpr uint32_t kPolygonMaterialBit1 = 0x02;
constexpr uint32_t kPolygonMaterialSelfIlluminated = 0x04;
constexpr uint32_t kPolygonMaterialKeepColour = 0x08;
constexpr uint32_t kPolygonMaterialBit4 = 0x10;
constexpr uint32_t kPolygonMaterialSecondTexture = 0x20;

// Face flags.
constexpr uint16_t kPolygonFaceQuad = 0x0001;
constexpr uint16_t kPolygonFaceTextured = 0x0004;
constexpr uint16_t kPolygonFaceTransparent = 0x0008;
constexpr uint16_t kPolygonFaceMaterialBit1 = 0x0010;
constexpr uint16_t kPolygonFaceHardEdge0 = 0x0020; // edges 1 to 3 follow in the next bits
constexpr uint16_t kPolygonFaceLinkSameDirection = 0x0200;
constexpr uint16_t kPolygonFaceMaterialBit5 = 0x0400;

// Vertex flags that make the model group a vertex's uses by the hard and soft edges around it.
constexpr uint16_t kPolygonVertexEdgeSharing = 0x7E10;
// Sharing mode that gives every use of a vertex its own output vertex.
constexpr uint32_t kPolygonVertexNoSharing = 0xFFFF;

// The texture name that stands for no texture.
inline constexpr char kPolygonNoTextureName[] = " ";

struct PolygonMaterial {
    float colour[3] = {};
    float specular[3] = {};
    float opacity = 0; // 0 means 1
    float ambientFactor = 0;
    float diffuseFactor = 0;
    float specularFactor = 0;
    float shininess = 0;
    uint32_t textureIndex = 0;
    uint32_t flags = 0;
};

struct PolygonObject {
    uint32_t vertexCount = 0; // not used by the model
    int32_t faceCount = 0;    // negative: the object's faces are mirrored
};

struct PolygonVertex {
    float x = 0, y = 0, z = 0, u = 0, v = 0;
    uint32_t sharing = 0;
    uint16_t flags = 0;
};

struct PolygonFace {
    uint32_t corners[4] = {};    // the fourth only for quads
    uint32_t neighbours[4] = {}; // across edge i, from corner i to the next corner
    uint16_t flags = 0;
    uint32_t normal = 0;
    uint16_t material = 0;
    uint16_t texture = 0;

    uint32_t CornerCount() const { return (flags & kPolygonFaceQuad) ? 4 : 3; }
    bool HardEdge(uint32_t edge) const { return (flags & (kPolygonFaceHardEdge0 << edge)) != 0; }
};

// One geometry block in memory, every record widened.
struct PolygonGeometry {
    std::vector<std::array<BYTE, kGeometrySection0RecordSize>> section0;
    std::vector<PolygonMaterial> materials;
    std::vector<std::string> textureNames; // without their length bytes
    std::vector<PolygonObject> objects;
    std::vector<std::array<float, 3>> normals;
    std::vector<PolygonVertex> vertices;
    std::vector<PolygonFace> faces;
};

// The sum of all bytes as unsigned values, in 32-bit arithmetic.
uint32_t GeometryBlockChecksum(const BYTE* block, size_t length);
// The stored checksum matches the sum or the sum plus 1.
bool GeometryChecksumMatches(uint32_t stored, uint32_t sum);

// Reads a block of length bytes. withTextureNames: the block has a texture-name section (Bramo
// files); without it (object blobs) that section takes no bytes whatever its count says. False
// when the header or any section does not fit the length.
bool ReadGeometryBlock(const BYTE* block, size_t length, bool withTextureNames, PolygonGeometry* geometry);
