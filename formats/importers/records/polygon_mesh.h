// Turning a polygon geometry block into the arrays of one model: materials split by the textures
// their faces use, quads cut into triangles, vertex uses grouped into output vertices, faces
// sorted into parts, and the material colours. Texture loading and the model itself are the
// engine's (formats/importers/geometry_model.h).
#pragma once

#include "formats/importers/records/geometry_block.h"
#include "formats/importers/records/object_body.h"
#include "platform/d3d9/d3d9types.h"

#include <array>
#include <cstdint>
#include <vector>

struct PolygonMeshPart {
    uint32_t firstTriangle = 0;
    uint32_t triangleCount = 0;
    int32_t sourceIndex = 0;   // the object index when objects are kept apart, else the part index
    int32_t textureIndex = -1; // of a textured material, else -1
    uint32_t materialIndex = 0;
    bool mirrored = false;
};

struct PolygonMesh {
    std::vector<PolygonMaterial> materials;     // the block's, then one copy per retextured pair
    std::vector<std::array<float, 5>> vertices; // x, y, z, u, v, in order of first use
    std::vector<uint32_t> indices;              // three per triangle
    std::vector<PolygonMeshPart> parts;
};

// Extends the materials so that every textured face has a material of its texture: one copy per
// (material, texture, bit 4) triple that faces need, faces pointed at their copy. Material and
// texture indices out of range are taken as 0.
void SplitMaterialsByTexture(std::vector<PolygonMaterial>& materials, std::vector<PolygonFace>& faces,
                             size_t textureCount);

// The model arrays of a block. modelOption 0 groups the uses of a vertex by its sharing mode and
// edge flags; any other value makes one output vertex per vertex record. keepObjectsApart: each
// object's faces form parts of their own, with the object index as source index.
// orientByNormals: triangles are turned to face along their face normal (Bramo files and object
// blobs). False when a corner names no vertex record.
bool BuildPolygonMesh(const PolygonGeometry& geometry, BYTE modelOption, bool keepObjectsApart,
                      bool orientByNormals, PolygonMesh* mesh);
// The same, working on the geometry's own faces instead of a copy: they are used up (left empty).
bool BuildPolygonMesh(PolygonGeometry&& geometry, BYTE modelOption, bool keepObjectsApart,
                      bool orientByNormals, PolygonMesh* mesh);

// The mesh BuildPolygonMesh makes of ObjectBodyToGeometry's block of the body (any model option,
// triangles not turned), built from the body's objects in one pass: no block of vertices and faces,
// no neighbours (a body has no hard edges, so its vertex uses always share one output vertex).
// materials: the block's (ObjectBodyHeadToGeometry). False when a corner names no vertex.
bool BuildObjectBodyMesh(const ObjectBody& body, const std::vector<PolygonMaterial>& materials,
                         bool keepObjectsApart, PolygonMesh* mesh);

// Whether a material's texture would be used: textured, its index below the texture count, a name
// and not the no-texture name " ".
bool PolygonMaterialNamesTexture(const PolygonMaterial& material,
                                 const std::vector<std::string>& textureNames);

// The Direct3D colours of a material, given whether it ended up with a texture and whether that
// texture goes into the second slot (see PolygonTextureInSecondSlot).
D3DMATERIAL9 PolygonMaterialColours(const PolygonMaterial& material, bool namesTexture, bool hasTexture);
// Flag bit 5 with a texture and without flag bit 3.
bool PolygonTextureInSecondSlot(const PolygonMaterial& material, bool hasTexture);
