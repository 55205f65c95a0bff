// "wq5!" object containers and the object bodies in them, down to the geometry block and the mesh
// they give (the body's own mesh build checked against the block's), and the bodies read while
// they arrive (a prefix gives no more than the whole body).
#include "formats/importers/records/object_container.h"
#include "formats/importers/records/geometry_block.h"
#include "formats/importers/records/object_body.h"
#include "formats/importers/records/polygon_mesh.h"

#include <cstdlib>
#include <cstring>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    std::vector<BYTE> body;
    const BYTE* bytes = data;
    size_t length = size;
    if (IsObjectContainerData(data, static_cast<DWORD>(size))) {
        if (!UnpackObjectContainer(data, size, &body)) return 0;
        // The unpacked body never passes the size the header announces.
        if (body.size() >
            (size_t{data[16]} | size_t{data[17]} << 8 | size_t{data[18]} << 16 | size_t{data[19]} << 24))
            abort();
        bytes = body.data();
        length = body.size();
    }
    ObjectBody read;
    const bool whole = ReadObjectBody(bytes, length, &read);
    for (size_t eighth = 1; eighth < 8; ++eighth) {
        ObjectBody prefix;
        if (!ReadObjectBodyPrefix(bytes, length * eighth / 8, &prefix)) continue;
        if (whole) {
            if (prefix.objects.size() > read.objects.size()) abort();
            for (size_t i = 0; i < prefix.objects.size(); ++i)
                if (prefix.objects[i].faces.size() > read.objects[i].faces.size()) abort();
        }
        PolygonGeometry geometry;
        ObjectBodyToGeometry(prefix, &geometry);
        PolygonMesh mesh;
        if (!BuildPolygonMesh(geometry, 0, true, false, &mesh)) abort();
        for (uint32_t index : mesh.indices)
            if (index >= mesh.vertices.size()) abort();
    }
    if (!whole) return 0;
    for (const ObjectBodyRecord& record : read.records)
        if (record.data < bytes || record.data + record.size > bytes + length) abort();
    PolygonGeometry geometry;
    ObjectBodyToGeometry(read, &geometry);
    PolygonMesh mesh;
    if (!BuildPolygonMesh(geometry, 0, true, false, &mesh)) abort(); // bodies name only their own vertices
    for (uint32_t index : mesh.indices)
        if (index >= mesh.vertices.size()) abort();
    // Building from the geometry's own faces gives the same mesh as building from a copy.
    PolygonMesh taken;
    if (!BuildPolygonMesh(std::move(geometry), 0, true, false, &taken)) abort();
    if (taken.indices != mesh.indices || taken.parts.size() != mesh.parts.size() ||
        taken.vertices.size() != mesh.vertices.size() ||
        (!mesh.vertices.empty() && std::memcmp(taken.vertices.data(), mesh.vertices.data(),
                                               mesh.vertices.size() * sizeof mesh.vertices[0])))
        abort();
    // The body's own build gives that mesh too, with objects kept apart and merged.
    for (const bool apart : {true, false}) {
        PolygonMesh expected;
        if (!apart) {
            ObjectBodyToGeometry(read, &geometry);
            if (!BuildPolygonMesh(geometry, 0, false, false, &expected)) abort();
        }
        const PolygonMesh& want = apart ? mesh : expected;
        PolygonMesh direct;
        if (!BuildObjectBodyMesh(read, want.materials, apart, &direct)) abort();
        // Vertices compare by their bits: a body may decode to NaN coordinates.
        if (direct.indices != want.indices || direct.vertices.size() != want.vertices.size() ||
            (!want.vertices.empty() && std::memcmp(direct.vertices.data(), want.vertices.data(),
                                                   want.vertices.size() * sizeof want.vertices[0])) ||
            direct.parts.size() != want.parts.size())
            abort();
        for (size_t i = 0; i < want.parts.size(); ++i) {
            const PolygonMeshPart &d = direct.parts[i], &w = want.parts[i];
            if (d.firstTriangle != w.firstTriangle || d.triangleCount != w.triangleCount ||
                d.sourceIndex != w.sourceIndex || d.textureIndex != w.textureIndex ||
                d.materialIndex != w.materialIndex || d.mirrored != w.mirrored)
                abort();
        }
    }
    return 0;
}
