/*
 * Runs the geometry decoder and encoder for tests and hands the results back as plain numbers and
 * vectors. ReadBack decodes a whole container, copies out the mesh counts, subset values and
 * points, and releases the meshes and arrays it was given. EncodeSection goes the other way for
 * one mesh. The two share no state and assert nothing: a failure shows as a failed HRESULT or an
 * empty vector.
 */
#include "tests/engine/render/geometry_block_reader.h"

#include "engine/geometry/geometry_decoder.h"
#include "engine/geometry/geometry_encoder.h"

#include <memory>

ReadBackContainer ReadBack(const BYTE* data, size_t size, IDirect3DDevice9* device) {
    ReadBackContainer out;
    ID3DXMesh** meshes = nullptr;
    DWORD pointCount = 0;
    ModelPoint* points = nullptr;
    std::vector<GeometrySubsetValues> values;
    out.result = DecodeGeometryContainer(kGeometryBlockVersion, data, size, nullptr, 0, D3DXMESH_MANAGED, device,
                                         &out.partCounter, &meshes, &out.decodedBlocks, out.flags, &out.value,
                                         &pointCount, &points, &out.flagByte, &values, &out.creaseAngle,
                                         &out.secondFlag);
    // Owns the array from here on, while the loop further down still reads it through the raw
    // pointer.
    std::unique_ptr<ModelPoint[]> heldPoints(points);
    // A null mesh adds a 0 to both lists, so entry i keeps belonging to block i.
    for (DWORD i = 0; meshes && i < out.decodedBlocks; ++i) {
        out.faces.push_back(meshes[i] ? meshes[i]->GetNumFaces() : 0);
        out.vertices.push_back(meshes[i] ? meshes[i]->GetNumVertices() : 0);
        if (meshes[i]) meshes[i]->Release();
    }
    delete[] meshes;
    for (const GeometrySubsetValues& v : values)
        out.subsetValues.insert(out.subsetValues.end(), {v.sourceIndex, v.groupWord0, v.groupWord1});
    for (DWORD i = 0; i < pointCount; ++i) {
        const ModelPoint& p = points[i];
        out.points.insert(out.points.end(), {p.position[0], p.position[1], p.position[2], p.second[0], p.second[1],
                                             p.second[2], p.scale});
    }
    return out;
}

std::vector<BYTE> EncodeSection(ID3DXMesh* mesh, DWORD meshIndex, const std::vector<int32_t>& sourceIndices,
                                DWORD* firstStripEnd) {
    std::vector<GeometryEncoderPart> parts;
    // Each index s becomes a part {s, -1, -1} on this one mesh, in the order given.
    for (int32_t s : sourceIndices)
        parts.push_back({meshIndex, {s, -1, -1}, false, false});
    BYTE* block = nullptr;
    DWORD size = 0;
    if (FAILED(EncodeMeshBlock(0, 0, 0, static_cast<DWORD>(parts.size()), parts.data(), mesh, meshIndex, true,
                               false, &block, &size, nullptr, nullptr, firstStripEnd)))
        return {};
    std::vector<BYTE> out(block, block + size);
    delete[] block;
    return out;
}
