// The listing of a "wq5!" container (wq5dump): header, block offsets, the object data head, the
// records, every part's geometry stream record by record, instances with their transforms, the
// record section and the texture table. Every count, offset and size is checked against the bytes
// before use; what cannot be read ends the listing with the reason.
#pragma once

#include "platform/base/byte_view.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Wq5StreamRecord {
    uint16_t control = 0;
    int16_t deltas[5] = {}; // x, y, z, u, v (0 where the word announces none)
    uint16_t material = 0;  // the face's material (the current one when the word brings none)
    uint32_t references[3] = {0, 1, 2};
    bool closesFace = false;
    uint32_t face[3] = {}; // the closed face's vertices, numbered in stream order
};

struct Wq5PartListing {
    bool instance = false;
    float box[6] = {};
    float uvRange[4] = {};
    uint16_t vertexCount = 0, faceCount = 0, wordCount = 0;
    float transform[12] = {};
    uint16_t source = 0;
    std::vector<Wq5StreamRecord> records;
    std::vector<std::array<float, 5>> vertices; // dequantised x, y, z, u, v in stream order
};

struct Wq5MaterialListing {
    uint8_t colour[3] = {};
    uint8_t specular[3] = {};
    uint16_t opacity = 0, ambientRatio = 0, diffuseFactor = 0, specularFactor = 0, power = 0;
    uint16_t textureIndex = 0;
    uint8_t tag = 0, flags = 0;
};

struct Wq5PointListing {
    uint8_t second[3] = {};
    float position[3] = {};
};

struct Wq5TextureEntryListing {
    uint16_t textureIndex = 0;
    uint32_t sizeWord = 0;  // the image size, or 0x80000000 | an earlier entry
    size_t imageOffset = 0; // into the body; the image has sizeWord bytes unless a reference
};

struct Wq5RecordListing {
    uint32_t type = 0;
    uint32_t size = 0;
    size_t offset = 0; // of the payload, into the body
};

struct Wq5Listing {
    bool whole = false;
    std::string problem; // why the listing stopped
    // File header (absent when the bytes are a bare block).
    bool hasFileHeader = false;
    uint32_t compressed = 0;
    uint32_t announcedSize = 0;
    uint32_t timeLow = 0, timeHigh = 0;
    std::vector<uint8_t> body; // the block as read (inflated or copied)
    // Block header.
    uint32_t blockLength = 0, version = 0, previewOffset = 0, previewSize = 0, objectOffset = 0,
             objectSize = 0, recordOffset = 0, recordSize = 0;
    // Object data.
    float box[6] = {};
    float modelValue = 0;
    uint16_t objectFlags = 0;
    uint32_t vertexTotal = 0, faceTotal = 0;
    std::string name;
    std::vector<std::string> textureNames;
    std::vector<Wq5PointListing> points;
    std::vector<Wq5MaterialListing> materials;
    std::vector<Wq5PartListing> parts;
    std::vector<Wq5RecordListing> records; // the end record not included
    bool endRecord = false;
    std::vector<Wq5TextureEntryListing> textures;
};

// Reads a container file, or a bare "WQ51" block.
Wq5Listing ReadWq5Listing(platform::base::ByteView bytes);
// The text wq5dump prints.
std::string FormatWq5Listing(const Wq5Listing& listing);
