// The bytes WQ5ConvertObject writes for a few fixed sources, pinned by their digest: the shipped
// house (COLLADA, two materials) and a small jittered sphere with normals and texture
// coordinates as COLLADA and as DirectX text, and a larger one that the model splits into sections. Work on
// the speed of the readers, the model and the encoder must leave every one of these bytes as it is; a changed
// digest means the output changed.
#include "cli/convert/convert_programs.h"
#include "formats/codec/digests.h"
#include "platform/testing/seams.h"
#include "tests/support/byte_writers.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SphereVertex {
    double x, y, z, nx, ny, nz, u, v;
};

// A UV sphere whose vertices move along their normals by a seeded amount, so that the numbers
// carry many digits (and some exponents) like an exporter's.
std::vector<SphereVertex> JitteredSphere(int rings, int segments) {
    std::vector<SphereVertex> vertices;
    uint32_t seed = 12345;
    const double pi = 3.14159265358979323846;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            seed = seed * 1664525u + 1013904223u;
            const double radius = 1.0 + (seed >> 8) / 16777216.0 * 0.05;
            const double theta = pi * r / rings, phi = 2 * pi * s / segments;
            const double nx = std::sin(theta) * std::cos(phi), ny = std::sin(theta) * std::sin(phi),
                         nz = std::cos(theta);
            vertices.push_back({radius * nx, radius * ny, radius * nz, nx, ny, nz,
                                static_cast<double>(s) / segments, static_cast<double>(r) / rings});
        }
    return vertices;
}

std::vector<int> SphereTriangles(int rings, int segments) {
    std::vector<int> indices;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return indices;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string SphereDae(int rings, int segments) {
    const std::vector<SphereVertex> vertices = JitteredSphere(rings, segments);
    const std::vector<int> indices = SphereTriangles(rings, segments);
    const size_t n = vertices.size();
    std::string positions, normals, uvs, p;
    for (const SphereVertex& v : vertices) {
        positions += Number(v.x) + " " + Number(v.y) + " " + Number(v.z) + " ";
        normals += Number(v.nx) + " " + Number(v.ny) + " " + Number(v.nz) + " ";
        uvs += Number(v.u) + " " + Number(v.v) + " ";
    }
    for (const int index : indices)
        p += std::to_string(index) + " ";
    auto source = [](const std::string& id, size_t count, int stride, const std::string& values,
                     const char* params) {
        return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" +
               std::to_string(count * stride) + "\">" + values +
               "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
               std::to_string(count) + "\" stride=\"" + std::to_string(stride) + "\">" + params +
               "</accessor></technique_common></source>";
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
           "<asset><up_axis>Z_UP</up_axis></asset><library_geometries><geometry id=\"g\"><mesh>" +
           source("pos", n, 3, positions,
                  "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
                  "type=\"float\"/>") +
           source("nrm", n, 3, normals,
                  "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
                  "type=\"float\"/>") +
           source("uv", n, 2, uvs, "<param name=\"S\" type=\"float\"/><param name=\"T\" type=\"float\"/>") +
           "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/><input semantic=\"NORMAL\" "
           "source=\"#nrm\"/></vertices><triangles count=\"" +
           std::to_string(indices.size() / 3) +
           "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><input semantic=\"TEXCOORD\" "
           "source=\"#uv\" offset=\"0\" set=\"0\"/><p>" +
           p +
           "</p></triangles></mesh></geometry></library_geometries><library_visual_scenes><visual_scene "
           "id=\"s\"><node id=\"n\"><instance_geometry url=\"#g\"/></node></visual_scene></"
           "library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
}

std::string SphereX(int rings, int segments) {
    const std::vector<SphereVertex> vertices = JitteredSphere(rings, segments);
    const std::vector<int> indices = SphereTriangles(rings, segments);
    const size_t n = vertices.size(), faces = indices.size() / 3;
    auto list = [&](auto&& item, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += " " + item(i) + (i + 1 == count ? ";\n" : ",\n");
        return text;
    };
    auto faceList = [&](size_t f) {
        return "3;" + std::to_string(indices[3 * f]) + "," + std::to_string(indices[3 * f + 1]) + "," +
               std::to_string(indices[3 * f + 2]) + ";";
    };
    std::string x = "xof 0303txt 0032\nMesh sphere {\n " + std::to_string(n) + ";\n";
    x += list(
        [&](size_t i) {
            return Number(vertices[i].x) + ";" + Number(vertices[i].y) + ";" + Number(vertices[i].z) + ";";
        },
        n);
    x += " " + std::to_string(faces) + ";\n" + list(faceList, faces);
    x += " MeshNormals {\n " + std::to_string(n) + ";\n";
    x += list(
        [&](size_t i) {
            return Number(vertices[i].nx) + ";" + Number(vertices[i].ny) + ";" + Number(vertices[i].nz) + ";";
        },
        n);
    x += " " + std::to_string(faces) + ";\n" + list(faceList, faces) + " }\n";
    x += " MeshTextureCoords {\n " + std::to_string(n) + ";\n";
    x += list([&](size_t i) { return Number(vertices[i].u) + ";" + Number(vertices[i].v) + ";"; }, n);
    return x + " }\n}\n";
}

// Converts `file` in `dir` with fixed time, GUID and locale and gives the MD5 of the written file.
std::string ConvertedDigest(const fs::path& dir, const std::string& file) {
    platform::testing::SetSystemTime(0x01D9A1B2C3D4E5F6ull);
    platform::testing::SetGuidSource([] {
        return GUID{0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01}};
    });
    platform::testing::SetUserLocale(platform::testing::LocaleFromName("de_DE"));
    wq5test::EngineStopper stopper;
    const std::string source = (dir / file).string();
    const char* argv[] = {"WQ5ConvertObject", source.c_str(), "/S:30"};
    std::ostringstream out;
    if (RunConvertObject(3, argv, "WQ5ConvertObject", out, &ConvertObjectFromConsole) != 0) return "failed";
    const std::string bytes = wq5test::ReadFileBytes((dir / file).replace_extension(".z3q"));
    Md5Digest md5;
    md5.Update(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    BYTE digest[16];
    md5.Final(digest);
    return std::to_string(bytes.size()) + " " + wq5test::HexText(digest, sizeof digest);
}

TEST(PinnedOutputTest, ConvertedSamplesKeepTheirBytes) {
    wq5test::TempDir dir;
    // The house without its pictures: an embedded texture stores its full path, which would tie
    // the bytes to the temporary folder. The materials keep the names of the missing pictures.
    fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / "house.dae", dir.path() / "house.dae");
    dir.write("sphere.dae", SphereDae(24, 48));
    dir.write("sphere.x", SphereX(24, 48));
    dir.write("large.dae", SphereDae(160, 320)); // 102 400 triangles: two sections of the model
    const struct {
        const char* file;
        const char* pinned; // size and MD5 of the written object file
    } cases[] = {
        {"house.dae", "841 d869f20848db681eaf35024730431941"},
        {"sphere.dae", "5796 ccb149d92e26821a0cc927261c9decc1"},
        {"sphere.x", "4889 9afc8efc1139539f899c3788ad1b94c9"}, // read left-handed with y up
        {"large.dae", "165856 06556770f275dde0689006ab1dc80b8b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertedDigest(dir.path(), c.file), c.pinned) << c.file;
}

} // namespace
