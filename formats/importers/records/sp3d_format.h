// SP3D scenes: "SP3D", u32 unpacked size, 10 bytes not read, then a raw deflate stream that
// unpacks to: "SP3D", a word not read, the offset of the texture names counted from byte 28,
// texture count, part count, vertex count, triangle count; at the names offset the texture names
// (zero-terminated), then per texture a u32 byte length and the image bytes; the part records
// (i32 texture index, negative for none; four f32 colour; u32 vertex count; u32 triangle count);
// the vertices (x, y, z, u, v as f32); per part its triangles as u32 index triples relative to
// the part's first vertex.
#pragma once

#include "platform/win32/base.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr BYTE kSP3DMagic[4] = {'S', 'P', '3', 'D'};
constexpr size_t kSP3DOuterHeaderSize = 18;
constexpr size_t kSP3DInnerHeaderSize = 28;

struct Sp3dTexture {
    std::string name;
    std::vector<BYTE> image;
};

struct Sp3dPart {
    int32_t texture = -1;
    float colour[4] = {};
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
};

struct Sp3dScene {
    std::vector<Sp3dTexture> textures;
    std::vector<Sp3dPart> parts;
    std::vector<std::array<float, 5>> vertices;
    std::vector<uint32_t> indices; // absolute, three per triangle, part after part
};

// False when the stream does not unpack, a count or offset reaches past the unpacked data, a
// part's vertices pass the vertex count or a triangle names a vertex outside its part.
bool ReadSP3D(const BYTE* data, size_t size, Sp3dScene* scene);
