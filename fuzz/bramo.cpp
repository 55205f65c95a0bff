// Bramo object files and object blobs: header, descriptors, geometry block (or the object body it
// embeds), texture table, and the model arrays built from the block under every option.
#include "formats/importers/records/bramo_file.h"
#include "formats/importers/records/polygon_mesh.h"

#include <cstdlib>

namespace {

void Build(const SplitBlock& split) {
    PolygonGeometry geometry;
    const PolygonGeometry* g = &split.geometry;
    if (split.isObjectBody) {
        ObjectBodyToGeometry(split.body, &geometry);
        g = &geometry;
    }
    for (BYTE option : {BYTE{0}, BYTE{1}})
        for (bool apart : {false, true}) {
            PolygonMesh mesh;
            if (!BuildPolygonMesh(*g, option, apart, !split.isObjectBody, &mesh)) continue;
            if (mesh.indices.size() % 3) abort();
            for (uint32_t index : mesh.indices)
                if (index >= mesh.vertices.size()) abort();
            uint64_t triangles = 0;
            for (const PolygonMeshPart& part : mesh.parts) {
                if (part.firstTriangle != triangles) abort();
                triangles += part.triangleCount;
            }
            if (triangles * 3 != mesh.indices.size()) abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 22) return 0;
    BramoFile file;
    if (ReadBramoFile(data, size, &file)) {
        for (const DataRecordDescriptor& d : file.descriptors) {
            if (d.offset > size || d.size > size - d.offset) abort();
            if (d.type == kRecordTypeTextureTable) {
                std::vector<EmbeddedTextureEntry> entries;
                ReadEmbeddedTextureTable(data + d.offset, d.size, &entries);
                for (size_t i = 0; i < entries.size(); ++i)
                    if (entries[i].sameAs >= static_cast<int32_t>(i)) abort();
            }
        }
        SplitBlock split;
        if (SplitGeometryBlock(data + file.blockOffset, file.blockLength, true, &split)) Build(split);
    }
    ObjectBlobView blob;
    if (ReadObjectBlob(data, size, &blob)) {
        SplitNameList(blob.nameList, blob.nameListLength);
        SplitBlock split;
        if (SplitGeometryBlock(blob.block, blob.blockLength, false, &split)) Build(split);
    }
    // The bytes as a plain block as well, so that the fuzzer reaches the mesh building directly.
    SplitBlock split;
    if (SplitGeometryBlock(data, size, true, &split)) Build(split);
    return 0;
}
