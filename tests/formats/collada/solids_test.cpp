// The same closed solid written with each kind of primitive element, and placed by a mirroring
// node, comes out facing outwards: its signed volume is the same positive number every way, and
// the normals made from its faces point out of it.
#include "formats/collada/collada_scene.h"

#include "collada_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using colladatest::ColladaTest;
using colladatest::Document;
using colladatest::Geometry;
using colladatest::Libraries;

// The unit cube: corner i at (i & 1, i >> 1 & 1, i >> 2 & 1); its faces counter-clockwise seen
// from outside.
const char* const kCorners = "0 0 0  1 0 0  0 1 0  1 1 0  0 0 1  1 0 1  0 1 1  1 1 1";
const std::array<std::array<int, 4>, 6> kFaces = {
    {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};

std::string Numbers(std::initializer_list<int> list) {
    std::string text;
    for (int i : list)
        text += std::to_string(i) + " ";
    return text;
}

const std::string kVertexInput = "<input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/>";

std::string AsTriangles() {
    std::string p;
    for (const auto& f : kFaces)
        p += Numbers({f[0], f[1], f[2], f[0], f[2], f[3]});
    return "<triangles count=\"12\">" + kVertexInput + "<p>" + p + "</p></triangles>";
}
std::string AsPolylist() {
    std::string p;
    for (const auto& f : kFaces)
        p += Numbers({f[0], f[1], f[2], f[3]});
    return "<polylist count=\"6\">" + kVertexInput + "<vcount>4 4 4 4 4 4</vcount><p>" + p +
           "</p></polylist>";
}
// One p per face, each of the given order of the face's corners.
std::string AsOnePerFace(const char* element, std::array<int, 4> order) {
    std::string text = std::string("<") + element + " count=\"6\">" + kVertexInput;
    for (const auto& f : kFaces)
        text += "<p>" + Numbers({f[order[0]], f[order[1]], f[order[2]], f[order[3]]}) + "</p>";
    return text + "</" + element + ">";
}

double SignedVolume(const ColladaSceneOutput& out) {
    double volume = 0;
    for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
        const float* a = out.vertices[out.indices[t]].position;
        const float* b = out.vertices[out.indices[t + 1]].position;
        const float* c = out.vertices[out.indices[t + 2]].position;
        volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                   double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                   double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
                  6;
    }
    return volume;
}

class ColladaSolids : public ColladaTest {};

TEST_F(ColladaSolids, EveryElementKindAndMirroredPlacementFacesOutwards) {
    struct Case {
        const char* what;
        std::string element;
        std::string transform; // of the node that places the cube
        std::array<float, 3> centre;
        double volume;
    };
    const Case cases[] = {
        {"triangles", AsTriangles(), "", {0.5f, 0.5f, 0.5f}, 1},
        {"polylist", AsPolylist(), "", {0.5f, 0.5f, 0.5f}, 1},
        {"polygons", AsOnePerFace("polygons", {0, 1, 2, 3}), "", {0.5f, 0.5f, 0.5f}, 1},
        // A quad a b c d as the strip a b d c, and as the fan a b c d.
        {"tristrips", AsOnePerFace("tristrips", {0, 1, 3, 2}), "", {0.5f, 0.5f, 0.5f}, 1},
        {"trifans", AsOnePerFace("trifans", {0, 1, 2, 3}), "", {0.5f, 0.5f, 0.5f}, 1},
        {"mirrored in x", AsTriangles(), "<scale>-1 1 1</scale>", {-0.5f, 0.5f, 0.5f}, 1},
        {"mirrored strips",
         AsOnePerFace("tristrips", {0, 1, 3, 2}),
         "<scale>1 1 -2</scale>",
         {0.5f, 0.5f, -1},
         2},
        {"turned, not mirrored", AsTriangles(), "<scale>-1 -1 1</scale>", {-0.5f, -0.5f, 0.5f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string xml =
            Document("<up_axis>Z_UP</up_axis>", Libraries(Geometry("g", "cube", kCorners, c.element)),
                     "<node name=\"n\">" + c.transform + "<instance_geometry url=\"#g\"/></node>");
        ColladaSceneOutput out;
        ASSERT_EQ(Load(xml, out), S_OK);
        ASSERT_EQ(out.indices.size(), 36u);
        EXPECT_NEAR(SignedVolume(out), c.volume, 1e-5);
        for (const ColladaVertex& v : out.vertices) {
            float outwards = 0;
            for (int k = 0; k < 3; ++k)
                outwards += v.normal[k] * (v.position[k] - c.centre[k]);
            EXPECT_GT(outwards, 0) << v.position[0] << " " << v.position[1] << " " << v.position[2];
        }
    }
}

} // namespace
