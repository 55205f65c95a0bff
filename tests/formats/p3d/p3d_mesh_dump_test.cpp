// The decoded triangles of a file in world space, as `p3ddump --mesh` writes them.
#include "engine/geometry/geometry_encoder.h"
#include "formats/p3d/p3d_mesh_dump.h"
#include "platform/base/little_endian.h"
#include "tests/formats/p3d/p3d_fixture.h"
#include "tests/platform/d3d9/device_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace p3dtest;

namespace {

// A tetrahedron whose faces wind one way round as seen from outside: signed volume +1/6.
const float kCorners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Face 0, 2, 1 lies in z = 0 and its normal (b - a) x (c - a) is (0, 0, -1), away from corner 3.
// Swapping two indices of a face would spoil the positive volume that the tests look for.
const WORD kFaces[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};

// One sixth of the triple product a . (b x c), the volume between the triangle and the origin.
// Summed over a closed surface it gives the enclosed volume wherever the body stands, positive
// when faces wind like kFaces and negative when they are reversed. For the unplaced tetrahedron
// the three faces through the origin add 0 and face 1, 2, 3 adds 1/6.
double SignedVolume(const float* a, const float* b, const float* c) {
    return (a[0] * (double{b[1]} * c[2] - double{b[2]} * c[1]) -
            a[1] * (double{b[0]} * c[2] - double{b[2]} * c[0]) +
            a[2] * (double{b[0]} * c[1] - double{b[1]} * c[0])) /
           6;
}

class P3DMeshDump : public DeviceTest {
protected:
    // The tetrahedron as a geometry container, its turned flag set or not, and its drop-out data.
    Bytes Container(bool turned, Bytes* dropOut) {
        // Four corners of three floats and four faces of three indices both come to 12 numbers.
        return Container(std::vector<float>(&kCorners[0][0], &kCorners[0][0] + 12),
                         std::vector<WORD>(kFaces, kFaces + 12), turned, dropOut);
    }
    // Takes xyz as packed triples and faces as three indices per triangle, and passes them through
    // a D3DX mesh, the block encoder and the container writer. dropOut must not be null, as its
    // old content is replaced at the end.
    Bytes Container(const std::vector<float>& xyz, const std::vector<WORD>& faces, bool turned,
                    Bytes* dropOut) {
        ID3DXMesh* mesh = nullptr;
        // A D3DFVF_XYZ vertex is exactly three floats, and without D3DXMESH_32BIT the indices are
        // 16 bits wide. Both copies below rely on these layouts matching the vectors byte for
        // byte.
        EXPECT_EQ(D3DXCreateMeshFVF(static_cast<DWORD>(faces.size() / 3), static_cast<DWORD>(xyz.size() / 3),
                                    D3DXMESH_MANAGED, D3DFVF_XYZ, device_, &mesh),
                  D3D_OK);
        void* data = nullptr;
        mesh->LockVertexBuffer(0, &data);
        std::memcpy(data, xyz.data(), xyz.size() * sizeof(float));
        mesh->UnlockVertexBuffer();
        mesh->LockIndexBuffer(0, &data);
        std::memcpy(data, faces.data(), faces.size() * sizeof(WORD));
        mesh->UnlockIndexBuffer();
        const GeometryEncoderPart part;
        GeometryEncodedBlock block;
        DWORD firstStripEnd = 0;
        // One mesh with one part gives one block. firstStripEnd has to be carried over to the
        // container writer together with that block.
        EXPECT_EQ(
            EncodeModelMeshBlocks(16, 0, 0, 1, &part, &mesh, 1, true, false, true, &block, &firstStripEnd),
            S_OK);
        mesh->Release();
        GeometryContainerFields fields;
        // The turned container holds the same corners as the plain one and differs in this flag
        // byte, so the half turn seen in the results comes from the reader.
        fields.modelFlagBytes[0] = turned ? 1 : 0;
        // These are borrowed pointers, so block has to stay alive until the container is written.
        const GeometryBlockBytes bytes{block.block.get(), block.blockSize, block.dropOut.get(),
                                       block.dropOutSize};
        BYTE *container = nullptr, *drop = nullptr;
        DWORD size = 0, dropSize = 0;
        // The writer hands over two arrays made with new[]; they are copied into vectors before
        // being deleted here.
        EXPECT_EQ(WriteGeometryContainer(fields, nullptr, 0, &bytes, 1, firstStripEnd, &container, &size,
                                         &drop, &dropSize),
                  S_OK);
        Bytes out(container, container + size);
        dropOut->assign(drop, drop + dropSize);
        delete[] container;
        delete[] drop;
        return out;
    }

    // Two meshes: the tetrahedron at x + 10 and mirrored in x at x - 10, and the turned one at
    // y + 10; then a mesh record whose geometry does not decode.
    Bytes File() {
        P3DByteBuffer meshes;
        Bytes dropOut;
        const Bytes plain = Container(false, &dropOut);
        P3DInstance placed[2];
        // Elements 12 to 14 of the matrix are the translation, and the elements not set here keep
        // their identity defaults.
        placed[0].world[12] = 10;
        placed[1].objectSlot = 1;
        // Negating the x axis gives the matrix a negative determinant, which turns the faces
        // inside out unless the reader reverses their winding.
        placed[1].world[0] = -1;
        placed[1].world[12] = -10;
        // The drop-out record carries no mesh number in this call, so it is written directly ahead
        // of the mesh record it was made with.
        AppendP3DRecord(meshes, RecDropOutData, dropOut.data(), dropOut.size());
        AppendP3DMeshRecord(meshes, RecMesh, plain.data(), static_cast<DWORD>(plain.size()), placed, 2);
        // This call overwrites dropOut, so the first mesh's drop-out record has to be appended
        // before it.
        const Bytes turned = Container(true, &dropOut);
        P3DInstance up;
        up.objectSlot = 2;
        up.world[13] = 10;
        AppendP3DRecord(meshes, RecDropOutData, dropOut.data(), dropOut.size());
        AppendP3DMeshRecord(meshes, RecMesh, turned.data(), static_cast<DWORD>(turned.size()), &up, 1);
        // The record's own sizes are right and just its geometry is noise, so it is counted as a
        // mesh record and then refused, without costing the meshes before it.
        const Bytes garbage = Noise(100);
        AppendP3DMeshRecord(meshes, RecMesh, garbage.data(), static_cast<DWORD>(garbage.size()), &up, 1);
        return WriteFile({{&meshes, P3DChunkPacking::Compressed()}});
    }
};

// Each object is where its matrix puts it (a turned model turned by pi about z first), with the
// faces turned the way the engine shows them, mirrored or not; equal positions are one vertex.
TEST_F(P3DMeshDump, ObjectsInWorldSpaceWithTheirFrontOutside) {
    FixSeams();
    const Bytes file = File();
    P3DWorldMesh mesh;
    const P3DWorldMeshResult result = ReadP3DWorldMesh(file.data(), file.size(), &mesh);
    ASSERT_TRUE(result.read) << result.error;
    // A mesh that does not decode leaves the file whole; a damaged chunk, as in
    // DamagedAndRefusedFiles, does not.
    EXPECT_TRUE(result.whole);
    EXPECT_EQ(mesh.meshRecords, 3u);
    EXPECT_EQ(mesh.refusedMeshes, 1u);
    // Two placements of the first mesh and one of the second. The refused mesh's placement is not
    // counted.
    EXPECT_EQ(mesh.instances, 3u);
    // Three objects of 4 corners with 3 coordinates give 36 floats, and three objects of 4 faces
    // with 3 indices give 36 indices. Without merging equal positions there would be 12 vertices
    // per object instead of 4.
    ASSERT_EQ(mesh.positions.size(), 3u * 12);
    ASSERT_EQ(mesh.triangles.size(), 3u * 12);

    // Each object's corners lie within the 16-bit step of where they belong.
    const float expected[3][4][3] = {
        {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {10, 0, 1}},
        {{-10, 0, 0}, {-11, 0, 0}, {-10, 1, 0}, {-10, 0, 1}},
        {{0, 10, 0}, {-1, 10, 0}, {0, 9, 0}, {0, 10, 1}},
    };
    double volume[3] = {};
    for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
        const float* corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = &mesh.positions[3 * mesh.triangles[t + k]];
        // The objects are far enough apart for one corner to tell them: y is 9 or more just for
        // the turned one, and of the others x is 10 or more for the plain one and -10 or less for
        // the mirrored one.
        const int object = corner[0][1] > 5 ? 2 : corner[0][0] > 5 ? 0 : 1;
        volume[object] += SignedVolume(corner[0], corner[1], corner[2]);
        for (const float* p : corner) {
            // The order of the vertices is left open, so a corner may match whichever expected
            // corner of its object it likes.
            bool found = false;
            for (const auto& e : expected[object])
                found = found || (std::fabs(p[0] - e[0]) < 1e-3f && std::fabs(p[1] - e[1]) < 1e-3f &&
                                  std::fabs(p[2] - e[2]) < 1e-3f);
            EXPECT_TRUE(found) << "object " << object << ": " << p[0] << " " << p[1] << " " << p[2];
        }
    }
    // A mirrored object whose winding was not reversed would come out at -1/6 here, although its
    // corners would pass the check above.
    for (double v : volume)
        EXPECT_NEAR(v, 1.0 / 6, 1e-3);
}

TEST_F(P3DMeshDump, PlyLayout) {
    P3DWorldMesh mesh;
    // The values are exact in binary, so the floats read back from the file can be compared with
    // EXPECT_EQ.
    mesh.positions = {1, 2, 3, -0.5f, 0, 8, 4, 5, 6};
    mesh.triangles = {0, 1, 2};
    const std::string ply = P3DWorldMeshPly(mesh);
    const std::string header =
        "ply\nformat binary_little_endian 1.0\ncomment decoded triangles in world space\n"
        "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
        "element face 1\nproperty list uchar uint vertex_indices\nend_header\n";
    // Three vertices of 12 bytes, then one face of 13: a count byte and three 4-byte indices.
    ASSERT_EQ(ply.size(), header.size() + 3 * 12 + 13);
    EXPECT_EQ(ply.substr(0, header.size()), header);
    const auto* body = reinterpret_cast<const BYTE*>(ply.data()) + header.size();
    // Offset 12 is x of vertex 1, and offset 32 is z of vertex 2, at 2 * 12 + 8.
    EXPECT_EQ(platform::base::LoadF32(body + 12), -0.5f);
    EXPECT_EQ(platform::base::LoadF32(body + 32), 6.0f);
    EXPECT_EQ(body[36], 3);
    // The indices start at 37, right after the count byte at 36, so they are not aligned and are
    // read through the little-endian helper instead of a cast.
    EXPECT_EQ(platform::base::LoadU32(body + 37 + 4), 1u);
    EXPECT_EQ(platform::base::LoadU32(body + 37 + 8), 2u);
}

TEST_F(P3DMeshDump, DamagedAndRefusedFiles) {
    FixSeams();
    // Not const, as a byte is flipped below at offset 136: 76 bytes of file header, 20 of chunk
    // header and 40 into the first chunk's stored data.
    Bytes file = File();
    P3DWorldMesh mesh;
    // A flipped byte in the meshes' chunk: read, nothing of the chunk taken, not whole.
    file[76 + 20 + 40] ^= 0x10;
    P3DWorldMeshResult result = ReadP3DWorldMesh(file.data(), file.size(), &mesh);
    EXPECT_TRUE(result.read);
    EXPECT_FALSE(result.whole);
    EXPECT_EQ(mesh.instances, 0u);
    // A grid of 2 x 128 x 128 triangles placed 513 times is more than the tool expands.
    {
        std::vector<float> xyz;
        std::vector<WORD> faces;
        for (int y = 0; y <= 128; ++y)
            for (int x = 0; x <= 128; ++x)
                xyz.insert(xyz.end(), {static_cast<float>(x), static_cast<float>(y), 0.0f});
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // A row holds 129 vertices, so the cell at x = 2, y = 1 starts at 131 with its
                // neighbours at 132, 260 and 261. The largest index is 127 * 129 + 127 + 130 =
                // 16640, which fits a WORD.
                const WORD a = static_cast<WORD>(y * 129 + x);
                faces.insert(faces.end(),
                             {a, WORD(a + 129), WORD(a + 1), WORD(a + 1), WORD(a + 129), WORD(a + 130)});
            }
        Bytes dropOut;
        const Bytes container = Container(xyz, faces, false, &dropOut);
        P3DByteBuffer meshes;
        // The mesh has 32768 triangles and 2^24 / 32768 is 512, which would land exactly on the
        // limit. The one added placement takes the total to 16809984.
        std::vector<P3DInstance> many((size_t{1} << 24) / (2 * 128 * 128) + 1);
        AppendP3DMeshRecord(meshes, RecMesh, container.data(), static_cast<DWORD>(container.size()),
                            many.data(), static_cast<DWORD>(many.size()));
        const Bytes large = WriteFile({{&meshes, P3DChunkPacking::Compressed()}});
        result = ReadP3DWorldMesh(large.data(), large.size(), &mesh);
        EXPECT_FALSE(result.read);
        EXPECT_EQ(result.error, "the objects hold more than 16777216 triangles");
    }
    // Not a P3D file at all.
    const Bytes noise = Noise(300);
    result = ReadP3DWorldMesh(noise.data(), noise.size(), &mesh);
    EXPECT_FALSE(result.read);
    EXPECT_FALSE(result.error.empty());
    // The same mesh object went through the earlier calls, so nothing from them may be left in it
    // either.
    EXPECT_TRUE(mesh.positions.empty());
}

// Through the command line: the PLY file, a summary on standard output, and the exit codes.
TEST_F(P3DMeshDump, TheToolWritesThePlyFile) {
    FixSeams();
    wq5test::TempDir dir;
    const Bytes file = File();
    // Building the string from an iterator range keeps the zero bytes of the binary file.
    dir.write("model.z3q", std::string(file.begin(), file.end()));
    dir.write("noise.z3q", "not an object file at all, not at all, not at all, not at all, not at all..");
    // Callers quote the paths inside arguments themselves. Every run overwrites out.txt with both
    // output streams, so its text has to be checked before the next run. A tool that did not exit
    // normally gives -1, which matches none of the expected codes.
    const auto run = [&](const std::string& arguments) {
        const std::string command = std::string("'") + WQ5_P3DDUMP + "' " + arguments + " >'" +
                                    (dir.path() / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The PLY path stays unquoted because it is also opened directly below, while model is used in
    // command lines alone and carries its quotes.
    const std::string ply = (dir.path() / "model.ply").string();
    const std::string model = "'" + (dir.path() / "model.z3q").string() + "'";
    // The file holds a mesh that does not decode: the rest is written, and the exit code says so.
    EXPECT_EQ(run("--mesh " + model + " '" + ply + "'"), 1);
    // The refused mesh is among the 3 mesh records but adds no object, so the totals are 3 * 4
    // vertices and 3 * 4 triangles.
    EXPECT_NE(wq5test::ReadFileBytes(dir.path() / "out.txt")
                  .find("3 mesh records, 3 objects, 12 vertices, 12 triangles\n"),
              std::string::npos);
    P3DWorldMesh mesh;
    ReadP3DWorldMesh(file.data(), file.size(), &mesh);
    // The library's own result for the same bytes is the reference, so the tool's output must
    // match it to the byte.
    EXPECT_EQ(wq5test::ReadFileBytes(ply), P3DWorldMeshPly(mesh));

    // Exit code 1 stands for input that was opened but is not a P3D file, and 2 for a file that
    // cannot be opened or written.
    EXPECT_EQ(run("--mesh '" + (dir.path() / "noise.z3q").string() + "' '" + ply + "'"), 1);
    EXPECT_EQ(run("--mesh '" + (dir.path() / "missing.z3q").string() + "' '" + ply + "'"), 2);
    EXPECT_EQ(run("--mesh " + model + " '" + (dir.path() / "no" / "such" / "folder.ply").string() + "'"), 2);
    EXPECT_EQ(run("--mesh " + model), 1) << "wrong arguments";
    EXPECT_NE(wq5test::ReadFileBytes(dir.path() / "out.txt")
                  .find("p3ddump: --mesh needs an object file and a PLY file\n"),
              std::string::npos);
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(wq5test::ReadFileBytes(dir.path() / "out.txt").find("p3ddump --mesh FILE OUT.ply"),
              std::string::npos);
}

} // namespace
