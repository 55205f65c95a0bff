// The world-space triangles of `p3ddump --mesh`: any file, as it comes and repaired so that the
// header, CRCs and digest pass. Every face names vertices there are, and the PLY file has the size
// its counts give.
#include "formats/p3d/p3d_mesh_dump.h"
#include "fuzz/p3d_repair.h"

#include <cstdlib>

namespace {

void Read(const BYTE* data, size_t size) {
    P3DWorldMesh mesh;
    const P3DWorldMeshResult result = ReadP3DWorldMesh(data, size, &mesh);
    if (!result.read && (!mesh.positions.empty() || result.error.empty())) abort();
    if (mesh.positions.size() % 3 != 0 || mesh.triangles.size() % 3 != 0) abort();
    const size_t vertices = mesh.positions.size() / 3;
    for (uint32_t index : mesh.triangles)
        if (index >= vertices) abort();
    const std::string ply = P3DWorldMeshPly(mesh);
    if (ply.size() != ply.find("end_header\n") + 11 + 12 * vertices + 13 * (mesh.triangles.size() / 3))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Read(data, size);
    const std::vector<BYTE> repaired = p3dfuzz::Repaired(data, size);
    Read(repaired.data(), repaired.size());
    return 0;
}
