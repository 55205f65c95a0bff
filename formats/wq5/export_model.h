// The export model: one engine object flattened into world-space vertices, faces with their
// neighbours, one part and one material per model part, points and texture names, as the object
// block of a "wq5!" container codes them; and the merge of equal materials and texture names.
#pragma once

#include "platform/win32/base.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Material_;
class Object_;

// Face flags.
constexpr uint32_t kExportFaceHasNeighbour = 0x002;
constexpr uint32_t kExportFaceColourTexture = 0x004;
constexpr uint32_t kExportFaceAlphaTest = 0x010;
constexpr uint32_t kExportFaceFlag4 = 0x200;

// Export material flags (bits 0x01 to 0x20 go into the material record).
constexpr uint32_t kExportMaterialColourTexture = 0x01;
constexpr uint32_t kExportMaterialAlphaTest = 0x02;
constexpr uint32_t kExportMaterialEmissive = 0x04;
constexpr uint32_t kExportMaterialKeepDiffuse = 0x08;
constexpr uint32_t kExportMaterialFlag4 = 0x10;
constexpr uint32_t kExportMaterialReflection = 0x20;

// Export flags of the block options (mirrored into the object flags of the head).
constexpr uint32_t kExportDefaultFlags = 0x28;

struct ExportVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};

// A part holds at most 0xFFFF faces (its record counts them in 16 bits), so neighbours are
// numbered within the part; 24 bytes a face keep the export model small beside the mesh.
struct ExportFace {
    uint32_t corners[3] = {}; // into the vertices
    uint32_t flags = 0;
    uint16_t neighbours[3] = {}; // within the part; edge k joins corner k and k+1; the face's own: none
    uint16_t material = 0;
};
static_assert(sizeof(ExportFace) == 24);

struct ExportPart {
    float box[6] = {}; // minimum x, y, z, maximum x, y, z (world space)
    uint32_t faceCount = 0;
    uint32_t firstFace = 0;
};

struct ExportMaterial {
    uint32_t flags = 0;
    int32_t textureIndex = -1;
    float colour[3] = {};
    float specular[3] = {};
    float power = 0; // the square root of the power
    float ambientRatio = 0;
    float diffuseFactor = 0;
    float specularFactor = 0;
    float opacity = 0;
    const Material_* source = nullptr; // identity only: equal sources merge at once
};

struct ExportPoint {
    float second[3] = {};
    float position[3] = {};
};

struct ExportModel {
    float box[6] = {};
    std::vector<ExportVertex> vertices;
    std::vector<ExportFace> faces;
    std::vector<ExportPart> parts;
    std::vector<ExportMaterial> materials;
    std::vector<ExportPoint> points;
    std::vector<std::string> textureNames; // distinct, in byte order
    float modelValue = 0;
    uint32_t exportFlags = kExportDefaultFlags;
};

// Null when the object has no model, its geometry cannot be read or a part has more than 0xFFFF
// faces (the engine must be started).
std::unique_ptr<ExportModel> BuildExportModel(Object_* object);

// The materials and texture names as the block stores them.
struct MergedMaterials {
    std::vector<ExportMaterial> materials;
    std::vector<uint16_t> faceMaterials;   // per face, into materials
    std::vector<std::string> textureNames; // upper case, ordered by covered area
};

// Orders the texture names by the area of the textured faces that use them (largest first) and,
// with the flags, gives equal names and equal materials one entry each. The model stays as it is.
MergedMaterials MergeExportMaterials(const ExportModel& model, bool mergeMaterials, bool mergeTextureNames);

// Squared doubled area of a face: |(c1 - c0) x (c2 - c0)|^2.
double FaceAreaMeasure(const ExportModel& model, const ExportFace& face);

// A stable merge sort of indices under a comparison that may be no strict order (tolerances):
// whatever less answers, every index comes out once and equal ones keep their input order.
template <class Less> void StableSortIndices(std::vector<uint32_t>& indices, Less less) {
    std::vector<uint32_t> scratch(indices.size());
    for (size_t width = 1; width < indices.size(); width *= 2) {
        for (size_t start = 0; start < indices.size(); start += 2 * width) {
            const size_t middle = std::min(start + width, indices.size());
            const size_t end = std::min(start + 2 * width, indices.size());
            size_t a = start, b = middle, out = start;
            while (a < middle && b < end)
                scratch[out++] = less(indices[b], indices[a]) ? indices[b++] : indices[a++];
            while (a < middle)
                scratch[out++] = indices[a++];
            while (b < end)
                scratch[out++] = indices[b++];
        }
        indices.swap(scratch);
    }
}
