// The decoded triangles of every object of a P3D file in world space, for checking a conversion in
// any mesh tool: behind `p3ddump --mesh FILE OUT.ply`.
#pragma once

#include "formats/p3d/p3d_file.h"
#include "platform/win32/base.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Positions that are equal as numbers (bit for bit, apart from the sign of zero) are one vertex,
// so that a crack between two triangles shows as an open edge and a sound join as a shared one.
// Triangles are in the order the engine draws them; an instance whose matrix mirrors has two
// corners of each triangle swapped, so that the front side stays the one the engine shows.
struct P3DWorldMesh {
    std::vector<float> positions;    // x, y, z per vertex
    std::vector<uint32_t> triangles; // three vertex numbers per triangle
    DWORD meshRecords = 0;           // mesh records read
    DWORD refusedMeshes = 0;         // mesh records whose geometry did not decode completely
    DWORD instances = 0;             // objects placed
};

struct P3DWorldMeshResult {
    bool read = false;  // the header passed and the chunks were walked
    bool whole = false; // and the file is whole (every chunk sound, digest valid)
    std::string error;  // why the file was refused, when it was
};

// Any format GUID is accepted, as the listing does.
P3DWorldMeshResult ReadP3DWorldMesh(const BYTE* data, size_t size, P3DWorldMesh* mesh,
                                    const P3DReadLimits& limits = {});

// A binary little-endian PLY file of the mesh: "vertex" with float x, y, z and "face" with a
// uchar-counted list of uint vertex indices.
std::string P3DWorldMeshPly(const P3DWorldMesh& mesh);
