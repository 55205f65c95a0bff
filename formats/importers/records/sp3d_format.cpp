// Reading SP3D scenes.
#include "formats/importers/records/sp3d_format.h"
#include "formats/importers/records/import_cursor.h"

#include "platform/inflate/inflate.h"

#include <algorithm>
#include <cstring>

namespace {

// Raw inflation into at most limit bytes; true when it ends with the end of the stream or with
// the limit reached.
bool InflateRaw(const BYTE* in, size_t inSize, size_t limit, std::vector<BYTE>* out) {
    out->clear();
    const platform::inflate::Inflated result = platform::inflate::Inflate(
        platform::base::ByteView(in, inSize), platform::inflate::Format::kRaw, limit, out);
    return result == platform::inflate::Inflated::kEnd || result == platform::inflate::Inflated::kLimit;
}

} // namespace

// The scene is cleared first and then filled step by step, so after a false return it may hold
// part of the data.
bool ReadSP3D(const BYTE* data, size_t size, Sp3dScene* scene) {
    *scene = Sp3dScene{};
    if (!data || size < kSP3DOuterHeaderSize || std::memcmp(data, kSP3DMagic, 4) != 0) return false;
    std::vector<BYTE> unpacked;
    // The size word in the outer header only caps the output. A stream that ends sooner is
    // accepted too, so the checks below measure against the bytes really unpacked.
    if (!InflateRaw(data + kSP3DOuterHeaderSize, size - kSP3DOuterHeaderSize, LoadU32(data + 4), &unpacked))
        return false;
    ImportCursor c(unpacked.data(), unpacked.size());
    BYTE magic[4];
    uint32_t unused = 0, namesOffset = 0, textureCount = 0, partCount = 0, vertexCount = 0, triangleCount = 0;
    if (!c.Bytes(magic, 4) || std::memcmp(magic, kSP3DMagic, 4) != 0 || !c.U32(&unused) ||
        !c.U32(&namesOffset) || !c.U32(&textureCount) || !c.U32(&partCount) || !c.U32(&vertexCount) ||
        !c.U32(&triangleCount))
        return false;
    // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFFF plus 28 would wrap to 27 and
    // land inside the header.
    if (partCount == 0 || !c.Seek(uint64_t{kSP3DInnerHeaderSize} + namesOffset)) return false;
    // Each name takes at least its zero, each image at least its length word.
    if (uint64_t{textureCount} * 5 > c.Remaining()) return false;
    scene->textures.resize(textureCount);
    for (Sp3dTexture& texture : scene->textures)
        if (!c.CString(&texture.name)) return false;
    // A second loop, because all the names come before the first image.
    for (Sp3dTexture& texture : scene->textures) {
        uint32_t length = 0;
        const BYTE* image = nullptr;
        if (!c.U32(&length) || !c.Span(length, &image)) return false;
        texture.image.assign(image, image + length);
    }
    // A part record is 4 + 16 + 4 + 4 = 28 bytes. With room for all of them proved here, the reads
    // in the loop go unchecked.
    if (uint64_t{partCount} * 28 > c.Remaining()) return false;
    scene->parts.resize(partCount);
    uint64_t vertexSum = 0, triangleSum = 0;
    for (Sp3dPart& part : scene->parts) {
        c.I32(&part.texture);
        c.F32s(part.colour, 4);
        c.U32(&part.vertexCount);
        c.U32(&part.triangleCount);
        vertexSum += part.vertexCount;
        triangleSum += part.triangleCount;
    }
    // A vertex takes 20 bytes and a triangle 12, so this one test covers every read that follows.
    // Vertices beyond the parts' sum are allowed and loaded, but no index reaches them.
    if (vertexSum > vertexCount || uint64_t{vertexCount} * 20 + triangleSum * 12 > c.Remaining())
        return false;
    scene->vertices.resize(vertexCount);
    for (auto& vertex : scene->vertices)
        c.F32s(vertex.data(), 5);
    scene->indices.reserve(triangleSum * 3);
    uint32_t first = 0;
    for (const Sp3dPart& part : scene->parts) {
        for (uint64_t i = 0; i < uint64_t{part.triangleCount} * 3; ++i) {
            uint32_t index = 0;
            c.U32(&index);
            // Tested while still relative to the part. With parts of 4 and 3 vertices, index 2 of
            // the second part is stored as 6, and index 3 fails.
            if (index >= part.vertexCount) return false;
            scene->indices.push_back(first + index);
        }
        first += part.vertexCount;
    }
    return true;
}
