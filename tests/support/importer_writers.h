// Small writers of the formats the model importers read, for test fixtures and fuzz seeds: the
// polygon geometry block, Bramo object files, object blobs, object bodies and their "wq5!"
// container, SP3D scenes and 3D Studio chunks. They write what the tests describe, nothing more.
#pragma once

#include "formats/importers/records/bramo_file.h"
#include "formats/importers/records/geometry_block.h"
#include "tests/support/byte_writers.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wq5test {

// The block in the layout the reader expects (narrow or wide records as the counts ask).
Bytes WriteGeometryBlock(const PolygonGeometry& geometry, bool withTextureNames);

struct BramoFileLayout {
    std::string version = "JQO V1.0";
    std::string objectName = "object";
    uint32_t headerFlags = 0;
    uint32_t modelValue = 0;
    Bytes block;
    int checksumDelta = 0; // added to the byte sum
    struct Record {
        uint32_t type;
        Bytes data;
    };
    std::vector<Record> records; // up to four in the header, more through the overflow table
    bool forceOverflowTable = false;
};
Bytes WriteBramoFile(const BramoFileLayout& layout);

// 0xA7B6C5D4, 0, block length, name-list length, 32 zeros, the names (each zero-terminated, one
// more zero), the block.
Bytes WriteObjectBlob(const std::vector<std::string>& names, const Bytes& block);

// An object body with coded parts and instances.
struct BodyPart {
    std::vector<std::array<float, 5>> vertices; // x, y, z, u, v
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<uint16_t> faceMaterials; // one per face, or empty for material 0
    int instanceOf = -1;                 // >= 0: an instance of that earlier part
    float transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};
struct BodyLayout {
    std::string name = "body";
    std::vector<std::string> textureNames;
    struct Point {
        BYTE colour[3];
        float position[3];
    };
    std::vector<Point> points;
    struct Material {
        BYTE colour[3] = {128, 128, 128};
        BYTE specular[3] = {};
        uint16_t opacity = 0, ambient = 0, diffuse = 256, specularFactor = 0, shininess = 0;
        uint16_t texture = 0xFFFF;
        BYTE flags = 0;
    };
    std::vector<Material> materials;
    std::vector<BodyPart> parts;
    struct Record {
        uint32_t type;
        Bytes data;
    };
    std::vector<Record> records;
    // The preview area (before the object data): the first picture and, when not empty, a second.
    Bytes preview, secondPreview;
};
Bytes WriteObjectBody(const BodyLayout& layout);
// A texture list record's payload (type 256): the entries, then the embedded images in entry order.
struct TextureListEntry {
    uint16_t textureIndex = 0; // a name number of the object's texture-name list
    bool external = false;     // loaded by name; options is its word
    int sharedWith = -1;       // the earlier entry whose texture it takes
    uint32_t options = 0;
    Bytes image; // embedded (neither external nor shared)
};
Bytes WriteTextureList(const std::vector<TextureListEntry>& entries);
// The 40-byte container header and the body, zlib-compressed or stored.
Bytes WriteObjectContainer(const Bytes& body, bool compressed);
// A one-part square of two faces, the smallest object a container carries.
BodyLayout SquareLayout();

// A Bramo file of faces that all lie on the same three vertices, which share across soft edges,
// with no neighbours recorded: every vertex is used by every face.
Bytes WriteStackedTrianglesBramo(uint32_t faces);

struct Sp3dLayoutPart {
    int32_t texture = -1;
    float colour[4] = {1, 1, 1, 1};
    std::vector<std::array<float, 5>> vertices;
    std::vector<std::array<uint32_t, 3>> triangles; // relative to the part's first vertex
};
Bytes WriteSP3D(const std::vector<std::pair<std::string, Bytes>>& textures,
                const std::vector<Sp3dLayoutPart>& parts);

// 3DS chunks: a chunk is written with its id, its length (header included) and its contents.
struct Chunk3ds {
    uint16_t id;
    Bytes data; // the chunk's own bytes, before the sub-chunks
    std::vector<Chunk3ds> children;
};
Bytes WriteChunk(const Chunk3ds& chunk);

} // namespace wq5test
