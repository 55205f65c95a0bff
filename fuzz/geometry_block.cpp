// Geometry containers and blocks. Byte 0 chooses the form (bit 0 set: a single block, else a
// container), bytes 1 and 2 give the length of the drop-out bytes that follow, and the rest is the
// container or block. Everything is decoded into meshes on a device and scanned for statistics.
#include "engine/geometry/geometry_decoder.h"
#include "fuzz/fuzz_device.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const bool single = (data[0] & 1) != 0;
    size_t dropSize = static_cast<size_t>(data[1] | (data[2] << 8));
    data += 3;
    size -= 3;
    if (dropSize > size) dropSize = size;
    const BYTE* dropOut = dropSize ? data : nullptr;
    const BYTE* body = data + dropSize;
    const size_t bodySize = size - dropSize;

    std::vector<GeometrySubsetValues> values;
    if (single) {
        ID3DXMesh* mesh = nullptr;
        DWORD attribute = 0;
        if (DecodeGeometryBlock(2, body, bodySize, dropOut, dropSize, &mesh, &attribute, FuzzDevice(),
                                D3DXMESH_MANAGED, &values, nullptr))
            mesh->Release();
        GeometryBlockStats stats{};
        DecodeGeometryBlock(2, body, bodySize, dropOut, dropSize, nullptr, nullptr, nullptr, 0, &values,
                            &stats);
        return 0;
    }
    DWORD parts = 0, decoded = 0, pointCount = 0;
    ID3DXMesh** meshes = nullptr;
    ModelPoint* points = nullptr;
    BYTE flags[4], flag = 0, second = 0;
    float value = 0, crease = 0;
    DecodeGeometryContainer(2, body, bodySize, dropOut, dropSize, D3DXMESH_MANAGED, FuzzDevice(), &parts,
                            &meshes, &decoded, flags, &value, &pointCount, &points, &flag, &values, &crease,
                            &second);
    for (DWORD i = 0; i < decoded; ++i)
        meshes[i]->Release();
    delete[] meshes;
    delete[] points;
    GeometryContainerLayout* layout = nullptr;
    if (bodySize != 0 && SUCCEEDED(GetGeometryBlockLayout(body, bodySize, &layout)))
        FreeGeometryBlockLayout(&layout);
    return 0;
}
