// p3ddump FILE: lists a P3D object file (header, chunks with their CRC state, records, digest).
// p3ddump --mesh FILE OUT.ply: writes the decoded triangles of every object in world space.
// Exit status: 0 for a whole file, 1 for a refused or damaged one or wrong arguments, 2 when it
// cannot be read (or the PLY file cannot be written).
#include "formats/p3d/p3d_dump.h"
#include "formats/p3d/p3d_mesh_dump.h"
#include "platform/usage/usage.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr wq5usage::Usage
    kUsage("p3ddump",
           "usage: p3ddump FILE\n"
           "       p3ddump --mesh FILE OUT.ply\n"
           "Without options, lists a P3D object file (.z3q): the header, the chunks with their CRC\n"
           "state, the records and the digest. With --mesh, writes the decoded triangles of every\n"
           "object in world space as a binary little-endian PLY file (float x, y, z per vertex, one\n"
           "face per triangle, in the order the engine draws them); positions that are equal are one\n"
           "vertex, so a crack shows as an open edge. Exit status: 0 for a whole file, 1 for a\n"
           "refused or damaged one, 2 when it cannot be read or the PLY file cannot be written.\n");

bool ReadFile(const char* path, std::vector<BYTE>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "p3ddump: cannot open %s\n", path);
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "p3ddump: cannot read %s\n", path);
        return false;
    }
    return true;
}

int List(const char* path) {
    std::vector<BYTE> bytes;
    if (!ReadFile(path, &bytes)) return 2;
    // The listing streams out, and chunks unpack within a smaller whole-file budget than the
    // converter's, so that the tool stays small whatever the file holds.
    P3DReadLimits limits;
    limits.unpackFloor = kP3DDumpUnpackFloor;
    const P3DDumpResult dump = DumpP3DFile(
        bytes.data(), bytes.size(),
        [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }, limits);
    return dump.whole ? 0 : 1;
}

int Mesh(const char* path, const char* target) {
    std::vector<BYTE> bytes;
    if (!ReadFile(path, &bytes)) return 2;
    P3DWorldMesh mesh;
    const P3DWorldMeshResult result = ReadP3DWorldMesh(bytes.data(), bytes.size(), &mesh);
    if (!result.read) {
        std::fprintf(stderr, "p3ddump: %s: %s\n", path, result.error.c_str());
        return 1;
    }
    const std::string ply = P3DWorldMeshPly(mesh);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(ply.data(), static_cast<std::streamsize>(ply.size())) || !out.flush()) {
        std::fprintf(stderr, "p3ddump: cannot write %s\n", target);
        return 2;
    }
    std::printf("%lu mesh records, %lu objects, %zu vertices, %zu triangles\n",
                static_cast<unsigned long>(mesh.meshRecords), static_cast<unsigned long>(mesh.instances),
                mesh.positions.size() / 3, mesh.triangles.size() / 3);
    if (mesh.refusedMeshes)
        std::fprintf(stderr, "p3ddump: %s: %lu mesh records did not decode completely\n", path,
                     static_cast<unsigned long>(mesh.refusedMeshes));
    if (!result.whole) std::fprintf(stderr, "p3ddump: %s: the file is damaged\n", path);
    return result.whole && mesh.refusedMeshes == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    if (argc >= 2 && std::strcmp(argv[1], "--mesh") == 0) {
        if (argc < 4) return kUsage.Wrong("--mesh needs an object file and a PLY file");
        for (int i = 2; i < 4; ++i)
            if (wq5usage::IsOptionLike(argv[i])) return kUsage.Unknown(argv[i]);
        if (argc > 4) return kUsage.Unknown(argv[4]);
        return Mesh(argv[2], argv[3]);
    }
    if (argc < 2) return kUsage.Wrong("an object file is needed");
    if (wq5usage::IsOptionLike(argv[1])) return kUsage.Unknown(argv[1]);
    if (argc > 2) return kUsage.Unknown(argv[2]);
    return List(argv[1]);
}
