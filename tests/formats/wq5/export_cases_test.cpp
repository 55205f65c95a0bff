// What the writer codes for small scenes, read back with wq5dump's decoder: stream records,
// instances, material values, merging and the order of texture names.
#include "tests/formats/wq5/wq5_fixture.h"

#include "formats/wq5/part_geometry.h"
#include "formats/wq5/wq5_dump.h"

#include <cmath>
#include <functional>

namespace {

using namespace wq5c;

Wq5Listing ListingOf(const std::filesystem::path& path) {
    const Bytes file = FileBytes(path);
    return ReadWq5Listing(platform::base::ByteView(file.data(), file.size()));
}

D3DXVECTOR3 Apply(const float* m, const std::array<float, 5>& v) {
    // Row vector times matrix: m[0] to m[8] are the rows for x, y and z, and m[9] to m[11] are
    // added as the translation. v[3] and v[4] play no part. With identity rows and m[9] = 3, the
    // vertex (-2, -0.5, 0) moves to (1, -0.5, 0).
    return D3DXVECTOR3(v[0] * m[0] + v[1] * m[3] + v[2] * m[6] + m[9],
                       v[0] * m[1] + v[1] * m[4] + v[2] * m[7] + m[10],
                       v[0] * m[2] + v[1] * m[5] + v[2] * m[8] + m[11]);
}

// Whether every decoded vertex of the instance's source, moved by its transform, lies within the
// tolerance of one of the corners.
bool InstanceMapsOnto(const Wq5Listing& l, size_t part, const std::vector<D3DXVECTOR3>& corners,
                      float tolerance) {
    const Wq5PartListing& p = l.parts[part];
    // A part that is not an instance, or whose source is empty, must give false here; with no
    // vertices the loop below would be passed over and the result would be true. p.source is an
    // index into the same list of parts.
    if (!p.instance || l.parts[p.source].vertices.empty()) return false;
    for (const auto& v : l.parts[p.source].vertices) {
        const D3DXVECTOR3 moved = Apply(p.transform, v);
        bool found = false;
        for (const D3DXVECTOR3& c : corners)
            found = found || (std::fabs(moved.x - c.x) <= tolerance &&
                              std::fabs(moved.y - c.y) <= tolerance && std::fabs(moved.z - c.z) <= tolerance);
        if (!found) return false;
    }
    return true;
}

Side Quad(float x0, float y0, float size) {
    // Four corners in the plane z = 0, counter-clockwise seen from positive z, starting at (x0,
    // y0). Quad(2, 0, 3) runs from (2, 0) to (5, 3).
    return Side{{{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}}};
}

// One row of the table below. The scene is a function and not a list of objects, so its engine
// objects are made only when Run gets to the case; it is handed the fixture for the helpers that
// make them.
struct ExportCase {
    const char* name;
    std::function<std::vector<Object_*>(ContainerTest&)> scene;
    BOOL merge;
    std::function<void(const Wq5Listing&)> check;
};

class ExportCasesTest : public ContainerTest {
public:
    // A failed assertion returns from Run, or from the check lambda, and does not end the test. So
    // one bad case leaves the following ones to run, and the trace name tells which case a failure
    // belongs to. Each case overwrites the same file.
    void Run(const ExportCase& c) {
        SCOPED_TRACE(c.name);
        const auto path = dir.path() / "case.wq5";
        ASSERT_EQ(Write(path, c.scene(*this), c.merge), S_OK);
        const Wq5Listing listing = ListingOf(path);
        ASSERT_TRUE(listing.whole) << listing.problem;
        c.check(listing);
    }
};

TEST_F(ExportCasesTest, StreamsInstancesMaterialsAndNames) {
    const D3DCOLORVALUE ambient{0.2f, 0.4f, 0.6f, 1.0f};
    const ExportCase cases[] = {
        {"a lone triangle: corners 1 and 0 alone, then the record closing it with corner 2",
         [](ContainerTest& t) {
             return std::vector<Object_*>{t.Place(
                 t.TriangleModel({{{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}}}, t.ColouredMaterial(1, 0, 0)))};
         },
         TRUE,
         [](const Wq5Listing& l) {
             ASSERT_EQ(l.parts.size(), 1u);
             const Wq5PartListing& p = l.parts[0];
             ASSERT_EQ(p.records.size(), 3u);
             EXPECT_EQ(p.vertexCount, 3u);
             EXPECT_EQ(p.faceCount, 1u);
             for (int w = 0; w < 2; ++w) {
                 // Apart from the new-vertex bits the control must match exactly, so a stray flag,
                 // such as a u or v delta on this plain triangle, fails too.
                 EXPECT_EQ(p.records[w].control & ~kStreamNewVertex, kStreamNoFace | kStreamStraightOrder);
                 EXPECT_NE(p.records[w].control & kStreamNewVertex, 0);
             }
             EXPECT_EQ(p.records[2].control & ~kStreamNewVertex, kStreamStraightOrder)
                 << "default references";
             EXPECT_NE(p.records[2].control & kStreamNewVertex, 0);
             // Corner 1 (2, 0, 0) came first, corner 0 second; the face keeps its turn.
             EXPECT_NEAR(p.vertices[0][0], 1.0f, 1e-4f) << "centred: x 0..2 becomes -1..1";
             EXPECT_NEAR(p.vertices[1][0], -1.0f, 1e-4f);
             const uint32_t* f = p.records[2].face;
             // Decoded vertices 0, 1 and 2 are corners 1, 0 and 2, so the face over corners 0, 1,
             // 2 reads 1, 0, 2 here. Its three rotations are accepted because they keep the turn;
             // an order such as 0, 1, 2 would turn the face over and fails.
             EXPECT_TRUE((f[0] == 2 && f[1] == 1 && f[2] == 0) || (f[0] == 1 && f[1] == 0 && f[2] == 2) ||
                         (f[0] == 0 && f[1] == 2 && f[2] == 1));
         }},
        {"a quad: the second face brings one vertex and refers to two",
         [](ContainerTest& t) {
             return std::vector<Object_*>{
                 t.Place(t.QuadModel({Quad(0, 0, 2)}, {{1, t.ColouredMaterial(0, 1, 0)}}))};
         },
         TRUE,
         [](const Wq5Listing& l) {
             ASSERT_EQ(l.parts.size(), 1u);
             const Wq5PartListing& p = l.parts[0];
             // Three records make the first triangle and one more adds the second: two of its
             // corners are already there, so four vertices serve two faces without repeats.
             ASSERT_EQ(p.records.size(), 4u);
             EXPECT_EQ(p.vertexCount, 4u);
             EXPECT_EQ(p.faceCount, 2u);
             const Wq5StreamRecord& last = p.records[3];
             EXPECT_NE(last.control & kStreamNewVertex, 0);
             EXPECT_TRUE(last.closesFace);
             EXPECT_EQ(last.face[0], 3u) << "the vertex it brings";
             EXPECT_LT(last.face[1], 3u);
             EXPECT_LT(last.face[2], 3u);
             EXPECT_NE(last.face[1], last.face[2]);
         }},
        {"a translated copy becomes an instance whose row 3 is the translation",
         [](ContainerTest& t) {
             Model_* quad = t.QuadModel({Quad(0, 0, 1)}, {{1, t.ColouredMaterial(0, 0, 1)}});
             return std::vector<Object_*>{t.Place(quad), t.Place(quad, 3, 0, 0)};
         },
         TRUE,
         [](const Wq5Listing& l) {
             ASSERT_EQ(l.parts.size(), 2u);
             EXPECT_FALSE(l.parts[0].instance);
             ASSERT_TRUE(l.parts[1].instance);
             EXPECT_EQ(l.parts[1].source, 0u);
             const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
             for (int k = 0; k < 9; ++k)
                 EXPECT_NEAR(l.parts[1].transform[k], identity[k], 1e-4f);
             EXPECT_NEAR(l.parts[1].transform[9], 3.0f, 1e-4f);
             EXPECT_NEAR(l.parts[1].transform[10], 0.0f, 1e-4f);
             EXPECT_NEAR(l.parts[1].transform[11], 0.0f, 1e-4f);
             EXPECT_EQ(l.vertexTotal, 8u) << "the instance counts its source's vertices";
             EXPECT_EQ(l.faceTotal, 4u);
             // Centred: x from 0 to 4 becomes -2 to 2, y from 0 to 1 becomes -0.5 to 0.5.
             const std::vector<D3DXVECTOR3> copy{{1, -0.5f, 0}, {2, -0.5f, 0}, {2, 0.5f, 0}, {1, 0.5f, 0}};
             // The tolerance adds two allowances: 0.0001 for the transform and one step of 4 /
             // 32767, about 0.00012, for the source's coordinates, as the scene is 4 wide.
             EXPECT_TRUE(InstanceMapsOnto(l, 1, copy, 1e-4f + 4.0f / 32767));
         }},
        {"material values: power 5, opacity of alpha 1, a black diffuse",
         [&ambient](ContainerTest& t) {
             Model_* model = t.QuadModel({Quad(0, 0, 1), Quad(2, 0, 1), Quad(4, 0, 1)},
                                         {{1, t.ColouredMaterial(0.4f, 0.4f, 0.4f, nullptr, 5.0f, 1.0f)},
                                          {1, t.ColouredMaterial(0.8f, 0.2f, 0.2f, nullptr, 16.0f, 0.5f)},
                                          {1, t.ColouredMaterial(0, 0, 0, nullptr, 8.0f, 1.0f, &ambient)}});
             return std::vector<Object_*>{t.Place(model)};
         },
         FALSE,
         [](const Wq5Listing& l) {
             ASSERT_EQ(l.materials.size(), 3u);
             // A power of 5 and full opacity are both stored as 0, not as their scaled values; the
             // second material shows the scaled form.
             EXPECT_EQ(l.materials[0].power, 0u);
             EXPECT_EQ(l.materials[0].opacity, 0u);
             EXPECT_EQ(l.materials[0].ambientRatio, 0x0080u) << "ambient half the diffuse";
             // The root is stored with eight fraction bits: 4 * 256 = 1024 = 0x0400. The ambient
             // ratio uses the same scale, 0x0080 being 0.5, while an opacity of 0.5 is half the
             // 16-bit range, 0x8000.
             EXPECT_EQ(l.materials[1].power, 0x0400u) << "the square root of 16";
             EXPECT_EQ(l.materials[1].opacity, 0x8000u);
             EXPECT_EQ(l.materials[1].colour[0], 204u);
             const Wq5MaterialListing& black = l.materials[2];
             // No ratio to a black diffuse could give an ambient, so the colour field takes the
             // ambient instead, 0.2 * 255 = 51 for red, with a ratio of 1 and a diffuse factor of
             // 0 to keep the diffuse black.
             EXPECT_EQ(black.colour[0], 51u);
             EXPECT_EQ(black.colour[1], 102u);
             EXPECT_EQ(black.colour[2], 153u);
             EXPECT_EQ(black.ambientRatio, 0x0100u);
             EXPECT_EQ(black.diffuseFactor, 0u);
             for (const Wq5MaterialListing& m : l.materials) {
                 EXPECT_EQ(m.tag, 11u);
                 EXPECT_EQ(m.textureIndex, 0xFFFFu);
             }
         }},
        {"materials equal within 0.001 merge, others do not",
         [](ContainerTest& t) {
             // Parts of one, two and three quads: none can copy another.
             Model_* model = t.QuadModel(
                 {Quad(0, 0, 1), Quad(2, 0, 1), Quad(4, 0, 1), Quad(0, 2, 1), Quad(2, 2, 1), Quad(4, 2, 1)},
                 {{1, t.ColouredMaterial(0.5f, 0.5f, 0.5f)},
                  {2, t.ColouredMaterial(0.5004f, 0.5f, 0.5f)},
                  {3, t.ColouredMaterial(0.52f, 0.5f, 0.5f)}});
             return std::vector<Object_*>{t.Place(model)};
         },
         TRUE,
         [](const Wq5Listing& l) {
             // 0.5 and 0.5004 differ by 0.0004 and share an entry, while 0.52 is about 0.02 away
             // and gets its own. The parts themselves stay three.
             ASSERT_EQ(l.materials.size(), 2u);
             ASSERT_EQ(l.parts.size(), 3u);
             EXPECT_EQ(l.parts[0].records.back().material, l.parts[1].records.back().material);
             EXPECT_NE(l.parts[0].records.back().material, l.parts[2].records.back().material);
         }},
        {"texture names in the order of the area they cover",
         [](ContainerTest& t) {
             // Both images are 4 by 4, so size in pixels cannot decide the order. The quads cover
             // 1 and 9 units of area, and the small one comes first in the model, so the expected
             // order is not that of the parts either.
             Texture_* small = t.NamedTexture("SMALL.PNG", wq5test::PngBytes(4, 4, Noise(4, 4, 1)));
             Texture_* large = t.NamedTexture("LARGE.PNG", wq5test::PngBytes(4, 4, Noise(4, 4, 2)));
             Model_* model =
                 t.QuadModel({Quad(0, 0, 1), Quad(2, 0, 3)}, {{1, t.ColouredMaterial(1, 1, 1, small)},
                                                              {1, t.ColouredMaterial(1, 1, 1, large)}});
             return std::vector<Object_*>{t.Place(model)};
         },
         TRUE,
         [](const Wq5Listing& l) {
             ASSERT_EQ(l.textureNames.size(), 2u);
             EXPECT_EQ(l.textureNames[0], "LARGE.PNG");
             EXPECT_EQ(l.textureNames[1], "SMALL.PNG");
             ASSERT_EQ(l.textures.size(), 2u);
             EXPECT_EQ(l.textures[0].textureIndex, 0u);
             EXPECT_EQ(l.textures[1].textureIndex, 1u);
             // Textured parts carry u and v.
             for (const Wq5PartListing& p : l.parts)
                 EXPECT_NE(p.records[0].control & (kStreamDeltaU | kStreamDeltaV), 0);
         }},
    };
    for (const ExportCase& c : cases)
        Run(c);
}

TEST_F(ExportCasesTest, TheCubesInstancesMapTheirSourcesOntoTheirSides) {
    const auto path = dir.path() / "cube.wq5";
    ASSERT_EQ(Write(path, {Place(TexturedCube(), 5, 0, 0)}), S_OK);
    const Wq5Listing l = ListingOf(path);
    ASSERT_TRUE(l.whole) << l.problem;
    ASSERT_EQ(l.parts.size(), 6u);
    // sides[i] is paired with part i, so this relies on the writer keeping the order of the sides.
    // The corners lie around the origin although the cube was placed at x = 5, since the scene is
    // centred when written.
    const std::vector<Side> sides = CubeSides();
    size_t instances = 0;
    for (size_t i = 0; i < l.parts.size(); ++i) {
        // Which sides become instances is left to the writer; parts with their own geometry are
        // passed over, and the count below makes sure that at least one was tested.
        if (!l.parts[i].instance) continue;
        ++instances;
        const std::vector<D3DXVECTOR3> corners(sides[i].corners, sides[i].corners + 4);
        EXPECT_TRUE(InstanceMapsOnto(l, i, corners, 1e-4f + 2.0f / 32767)) << "part " << i;
    }
    EXPECT_GE(instances, 1u) << "the plain sides copy one another";
    // The listing names what it shows.
    const std::string text = FormatWq5Listing(l);
    EXPECT_NE(text.find("texture entry 0: index 0"), std::string::npos) << text;
    EXPECT_NE(text.find("summary: whole"), std::string::npos);
}

} // namespace
