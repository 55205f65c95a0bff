/*
 * Builds small COLLADA meshes in memory, runs BuildColladaMesh on them and compares the vertices,
 * indices, parts, symbols and labels it leaves in the same mesh object. Small helpers make
 * sources, inputs and primitive elements; a test puts them into the mesh first and builds
 * afterwards, since the built lists are read straight from the mesh. Two tests stop short of the
 * builder and check reference matching and the parsing of a source's numbers on their own. Most
 * meshes put their positions on a line or in a plane, so that expected triangles, normals and
 * areas can be worked out by hand.
 */
#include "formats/collada/collada_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace {

// The count is what the source claims, and it is not compared with the numbers in the text, so a
// test can claim more or fewer than it supplies. The stride must not be 0 unless an accessor count
// is given, because the default divides by it.
ColladaSource Source(const std::string& id, const std::string& numbers, int32_t count, int32_t stride,
                     int32_t accessorCount = -1) {
    ColladaSource s;
    s.id = id;
    s.floatArray.count = count;
    s.floatArray.text = ColladaRawText(numbers);
    s.accessor.stride = stride;
    // Any negative argument means "derive it": 15 floats at a stride of 3 give 5 elements. An
    // explicit 0 is kept as 0.
    s.accessor.count = accessorCount >= 0 ? accessorCount : count / stride;
    return s;
}

// The source is a reference, so it carries one character in front of the id ("#pos" for "pos").
// The offset is the place of this input's index within each tuple of the p list.
ColladaInput Input(const std::string& semantic, const std::string& source, int32_t offset) {
    ColladaInput in;
    in.semantic = semantic;
    in.source = source;
    in.offset = offset;
    return in;
}

// The count is passed on as given, even when it is negative or does not fit the lists. Polylists
// take their corner counts from vcount; the other kinds here leave it empty.
ColladaMeshPrimitives Element(int32_t count, std::vector<ColladaInput> inputs, std::vector<std::string> p,
                              const std::string& vcount = "", const std::string& material = "") {
    ColladaMeshPrimitives e;
    e.count = count;
    e.inputs = std::move(inputs);
    // Each string stays a p text of its own, which lets a test spread one element over several
    // lists.
    for (const std::string& text : p)
        e.pTexts.emplace_back(text);
    e.vcountText = ColladaRawText(vcount);
    e.material = material;
    return e;
}

// Five positions q0..q4 on the x axis (x = index), read through the mesh's vertices.
ColladaMesh LineMesh() {
    // Since x equals the index, a built vertex still tells which source position it came from
    // after the builder has renumbered it. All points are collinear, so polygons made from them
    // have no area and are expected to come out as plain fans.
    ColladaMesh m;
    m.sources.push_back(Source("pos", "0 0 0  1 0 0  2 0 0  3 0 0  4 0 0", 15, 3));
    m.vertices.inputs.push_back(Input("POSITION", "#pos", 0));
    return m;
}

// The triangles as position x values (the vertex numbers of LineMesh).
std::vector<std::array<int, 3>> Triangles(const ColladaMesh& m) {
    std::vector<std::array<int, 3>> out;
    // Adding 2 on the left avoids size() - 2, which would wrap around to a huge unsigned number
    // for an empty index list. A trailing incomplete triangle is left out.
    for (size_t t = 0; t + 2 < m.builtIndices.size(); t += 3) {
        std::array<int, 3> tri;
        for (int k = 0; k < 3; ++k)
            tri[k] = static_cast<int>(m.builtVertices[m.builtIndices[t + k]].position[0]);
        out.push_back(tri);
    }
    return out;
}

TEST(ColladaMesh, ReferencesNameAnIdAfterOneCharacter) {
    struct Case {
        const char* reference;
        const char* id;
        bool matches;
    };
    // Whatever the first character is, it is dropped and the whole rest must equal the id. So
    // "xpos" matches "pos", while "pos" leaves only "os". "#pos2" and "#pp" show that sharing a
    // beginning or an end with the id is not enough.
    for (const Case& c : {Case{"#pos", "pos", true}, Case{"xpos", "pos", true}, Case{"pos", "pos", false},
                          Case{"#pos2", "pos", false}, Case{"#", "", true}, Case{"#a", "", false},
                          Case{kColladaUndefined, "pos", false}, Case{"#pp", "p", false}}) {
        EXPECT_EQ(ReferenceMatches(c.reference, c.id), c.matches) << c.reference << " " << c.id;
    }
}

TEST(ColladaMesh, SourcesArePaddedToTheirCount) {
    ColladaSource s = Source("s", "1 2 3", 6, 3);
    ParseSourceValues(s);
    EXPECT_EQ(s.values, (std::vector<float>{1, 2, 3, 0, 0, 0}));
    // The count is a lower bound and not a cap: four numbers under a count of 2 are all kept.
    ColladaSource more = Source("s", "1 2 3 4", 2, 1);
    ParseSourceValues(more);
    EXPECT_EQ(more.values.size(), 4u);
    // A count far beyond the text is not padded out: the missing numbers read as 0 anyway.
    ColladaSource huge = Source("s", "1", 0x7FFFFFFF, 3);
    ParseSourceValues(huge);
    // One number comes from the text and the rest is the padding limit. Padding to the full count
    // of 2147483647 would take about 8 GB of floats.
    EXPECT_EQ(huge.values.size(), 1 + kColladaMaxPadding);
}

TEST(ColladaMesh, PolygonsBecomeFansAndStripsAlternate) {
    const auto vertex = [] { return std::vector<ColladaInput>{Input("VERTEX", "#v", 0)}; };
    struct Case {
        const char* what;
        ColladaMeshPrimitives element;
        bool polylist;
        bool strip;
        std::vector<std::array<int, 3>> triangles;
        uint32_t partTriangles;
    };
    // With vcount "2 3" the first polygon uses up indices 0 and 1 without giving a triangle, so
    // the next one starts at 2. With "3 9" the first polygon takes 0 1 2 and only one index is
    // left for nine corners, so the second is dropped. In a strip every second triangle has its
    // first two corners swapped, {2, 1, 3} instead of {1, 2, 3}, to keep the facing.
    const Case cases[] = {
        {"quad", Element(1, vertex(), {"0 1 2 3"}, "4"), true, false, {{0, 1, 2}, {0, 2, 3}}, 2},
        {"polygon of two, then a triangle",
         Element(2, vertex(), {"0 1 2 3 4"}, "2 3"),
         true,
         false,
         {{2, 3, 4}},
         1},
        {"pentagon",
         Element(1, vertex(), {"0 1 2 3 4"}, "5"),
         true,
         false,
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}},
         3},
        {"vcount beyond the p list", Element(2, vertex(), {"0 1 2 3"}, "3 9"), true, false, {{0, 1, 2}}, 1},
        // Every triangle of a strip faces the way its first one does.
        {"strip of five",
         Element(1, vertex(), {"0 1 2 3 4"}),
         false,
         true,
         {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}},
         3},
        {"strip of two", Element(1, vertex(), {"0 1"}), false, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColladaMesh m = LineMesh();
        (c.strip ? m.tristrips : c.polylist ? m.polylists : m.polygons).push_back(c.element);
        BuildColladaMesh(m, "G");
        EXPECT_EQ(Triangles(m), c.triangles);
        // An element with a positive count gets its part even if no triangle results, as for the
        // strip of two. The assertion stops the test before the lines below index an empty list.
        ASSERT_EQ(m.builtParts.size(), 1u);
        EXPECT_EQ(m.builtParts[0].triangleCount, c.partTriangles);
        EXPECT_EQ(m.builtParts[0].valuePair[0], -1);
        EXPECT_EQ(m.builtParts[0].valuePair[1], -1);
    }
}

TEST(ColladaMesh, PartsFollowTheKindOrderAndEmptyElements) {
    ColladaMesh m = LineMesh();
    const std::vector<ColladaInput> vertex{Input("VERTEX", "#v", 0)};
    // The quads are added first but expected last: parts are ordered by kind, triangles before
    // polylists, and only within a kind by insertion.
    m.polylists.push_back(Element(1, vertex, {"0 1 2 3"}, "4", "quads"));
    m.triangles.push_back(Element(1, vertex, {"2 3 4"}, "", "tris"));
    // A triangles element with a count of 0 still yields an empty part, whereas the polygons and
    // tristrips with a count of 0 below yield none. Lines add no part either, even with a count of
    // 1.
    m.triangles.push_back(Element(0, vertex, {}, "", "none"));
    m.polygons.push_back(Element(0, vertex, {"0 1 2"}, "", "skipped"));
    m.tristrips.push_back(Element(0, vertex, {"0 1 2"}, "", "skipped"));
    m.lines.push_back(Element(1, vertex, {"0 1"}, "", "lines"));
    BuildColladaMesh(m, "G");
    // Symbols, labels and built parts run in parallel, one entry per part, so an element that is
    // skipped must be missing from all three.
    EXPECT_EQ(m.partMaterialSymbols, (std::vector<std::string>{"tris", "none", "quads"}));
    EXPECT_EQ(m.partLabels, (std::vector<std::string>{"G", "G", "G"}));
    ASSERT_EQ(m.builtParts.size(), 3u);
    EXPECT_EQ(m.builtParts[0].firstTriangle, 0u);
    EXPECT_EQ(m.builtParts[1].triangleCount, 0u);
    // The triangle before it is the single one of "tris"; the empty part moves nothing, so the
    // quads start at triangle 1.
    EXPECT_EQ(m.builtParts[2].firstTriangle, 1u);
    EXPECT_EQ(m.builtParts[2].triangleCount, 2u);
    // Elements never share vertices: 3 of the triangle, 4 of the quad.
    EXPECT_EQ(m.builtVertices.size(), 7u);
    EXPECT_EQ(Triangles(m), (std::vector<std::array<int, 3>>{{2, 3, 4}, {0, 1, 2}, {0, 2, 3}}));
}

TEST(ColladaMesh, TuplesAreDeduplicatedWithinAnElement) {
    ColladaMesh m = LineMesh();
    m.sources.push_back(Source("n", "0 0 1  0 1 0", 6, 3));
    m.sources.push_back(Source("uv", "0.25 0.25  1 0", 4, 2));
    // Same position with two normals: two vertices; repeated tuples: one vertex.
    m.triangles.push_back(Element(2,
                                  {Input("VERTEX", "#v", 0), Input("NORMAL", "#n", 1),
                                   Input("TEXCOORD", "#uv", 2), Input("COLOR", "#c", 2)},
                                  {"0 0 0  1 0 0  2 0 0", "0 1 1  1 0 0  2 0 0"}));
    BuildColladaMesh(m, "G");
    ASSERT_EQ(m.builtVertices.size(), 4u);
    // The first list creates tuples 0/0/0, 1/0/0 and 2/0/0 as vertices 0 to 2. The second list
    // opens with 0/1/1, which is new and becomes 3, and then repeats 1/0/0 and 2/0/0. The lookup
    // therefore spans all p lists of an element.
    EXPECT_EQ(m.builtIndices, (std::vector<uint32_t>{0, 1, 2, 3, 1, 2}));
    EXPECT_EQ(m.builtVertices[0].normal[2], 1.0f);
    EXPECT_EQ(m.builtVertices[3].normal[1], 1.0f);
    EXPECT_EQ(m.builtVertices[0].u, 0.25f);
    EXPECT_EQ(m.builtVertices[0].v, 0.75f); // V is flipped
    EXPECT_EQ(m.builtVertices[3].u, 1.0f);
    // Vertex 3 reads the second pair, (1, 0), and the flip gives 1 - 0 = 1.
    EXPECT_EQ(m.builtVertices[3].v, 1.0f);

    // Inputs at one offset give a stride of 1: four numbers are one quad.
    ColladaMesh q = LineMesh();
    q.sources.push_back(Source("n", "0 0 1", 3, 3));
    // The stride is the highest offset plus one and not the number of inputs. Counting inputs
    // would make two tuples of these four numbers, too few for a triangle.
    q.polygons.push_back(Element(1, {Input("VERTEX", "#v", 0), Input("NORMAL", "#n", 0)}, {"0 1 2 3"}));
    BuildColladaMesh(q, "G");
    EXPECT_EQ(Triangles(q), (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}}));
}

// Inputs at one offset look small numbers up directly and the rest by hashing: the vertices are
// numbered in the order of first occurrence across both, also while the hashed ones grow.
TEST(ColladaMesh, OneOffsetTuplesKeepTheirFirstOccurrenceOrder) {
    ColladaMesh m = LineMesh();
    m.sources.push_back(Source("n", "0 0 1", 3, 3));
    std::string p;
    std::vector<int32_t> values;
    // Every third value lies within 500 of the largest int32 and the others are 0 to 4, so both
    // lookups take turns: the list starts 2147483647, 3, 1, 2147483390. The 200 large values are
    // all different, which with the five small ones makes 205 vertices.
    for (int32_t i = 0; i < 600; ++i)
        values.push_back(i % 3 == 0 ? 2147483647 - (i * 7919) % 500 : (i * 13) % 5);
    for (int32_t v : values)
        p += std::to_string(v) + " ";
    m.triangles.push_back(Element(200, {Input("VERTEX", "#v", 0), Input("NORMAL", "#n", 0)}, {p}));
    BuildColladaMesh(m, "G");
    // A plain reference numbering: emplace gets the current map size as the number of a new value
    // and returns the existing entry for a known one. The first three values thus become 0, 1 and
    // 2.
    std::map<int32_t, uint32_t> first;
    std::vector<uint32_t> expected;
    for (int32_t v : values)
        expected.push_back(first.emplace(v, static_cast<uint32_t>(first.size())).first->second);
    EXPECT_EQ(m.builtIndices, expected);
    ASSERT_EQ(m.builtVertices.size(), first.size());
    // Large values lie beyond the five positions, so their x reads as the default 0.
    for (const auto& [value, number] : first)
        EXPECT_EQ(m.builtVertices[number].position[0], value < 5 ? static_cast<float>(value) : 0.0f);
}

TEST(ColladaMesh, IndicesOutsideTheirSourceReadDefaults) {
    ColladaMesh m;
    m.sources.push_back(Source("pos", "1 2 3  4 5 6", 6, 3));
    m.sources.push_back(Source("n", "0 1 0", 3, 3));
    m.sources.push_back(Source("uv", "0.5", 2, 2)); // the array's count claims more than its text holds
    m.vertices.inputs.push_back(Input("POSITION", "#pos", 0));
    // The third tuple, 7/0/2147483647, goes past the two positions and the single texture pair. At
    // a stride of 2 the last index times the stride no longer fits in 32 bits, so the range has to
    // be checked without relying on that product.
    m.triangles.push_back(Element(1,
                                  {Input("VERTEX", "#v", 0), Input("NORMAL", "#n", 1),
                                   Input("TEXCOORD", "#uv", 2), Input("NORMAL", "#missing", 1)},
                                  {"0 0 0  1 1 1  7 0 2147483647"}));
    BuildColladaMesh(m, "G");
    ASSERT_EQ(m.builtVertices.size(), 3u);
    const ColladaVertex& beyond = m.builtVertices[2];
    // A position outside its source reads (0, 0, 1), the same default as a normal, and not the
    // origin.
    EXPECT_EQ(std::vector<float>(beyond.position, beyond.position + 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(m.builtVertices[1].normal[2], 1.0f); // index 1 is beyond the normals' count
    EXPECT_EQ(m.builtVertices[0].u, 0.5f);
    EXPECT_EQ(m.builtVertices[0].v, 1.0f); // the missing value reads 0
    EXPECT_EQ(beyond.u, 0.0f);
}

TEST(ColladaMesh, ShortOrForgedListsConvertOnlyWhatTheyHold) {
    struct Case {
        const char* what;
        ColladaMeshPrimitives element;
        size_t vertices;
        uint32_t triangles;
        bool part;
    };
    const std::vector<ColladaInput> vertex{Input("VERTEX", "#v", 0)};
    const std::vector<ColladaInput> twoOffsets{Input("VERTEX", "#v", 0), Input("NORMAL", "#v", 1)};
    // Only whole triangles made of whole tuples count. Five indices give one triangle, and the two
    // left over create no vertices, hence 3 and not 5. Five numbers at a stride of 2 are two
    // tuples, too few for a triangle. With no inputs each number is a tuple that reads nothing, so
    // all six are alike: one vertex used by two triangles. Of these cases, only the negative
    // offset loses its part.
    const Case cases[] = {
        {"count beyond p", Element(1000000000, vertex, {"0 1 2 3 4"}), 3, 1, true},
        {"half a tuple", Element(1, twoOffsets, {"0 0 1 1 2"}), 0, 0, true},
        {"negative count", Element(-5, vertex, {"0 1 2"}), 0, 0, true},
        {"negative offset", Element(1, {Input("VERTEX", "#v", -1)}, {"0 1 2"}), 0, 0, false},
        {"huge offset", Element(1, {Input("VERTEX", "#v", 2147483647)}, {"0 1 2"}), 0, 0, true},
        {"no inputs", Element(2, {}, {"5 6 7 8 9 10"}), 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColladaMesh m = LineMesh();
        m.triangles.push_back(c.element);
        BuildColladaMesh(m, "G");
        EXPECT_EQ(m.builtVertices.size(), c.vertices);
        ASSERT_EQ(m.builtParts.size(), c.part ? 1u : 0u);
        if (c.part) {
            EXPECT_EQ(m.builtParts[0].triangleCount, c.triangles);
        }
        EXPECT_EQ(m.builtIndices.size(), size_t{c.triangles} * 3);
        // Renderers index the vertex list directly, so every index must stay below its size,
        // whatever the element claimed.
        for (uint32_t index : m.builtIndices)
            EXPECT_LT(index, m.builtVertices.size());
    }
}

TEST(ColladaMesh, VerticesWithoutNormalTakeTheFirstFaceNormal) {
    ColladaMesh m;
    m.sources.push_back(Source("pos", "0 0 0  1 0 0  0 1 0  0 0 1", 12, 3));
    m.sources.push_back(Source("n", "0 -1 0", 3, 3));
    m.vertices.inputs.push_back(Input("POSITION", "#pos", 0));
    // Vertex 0 is shared by both triangles; the second triangle's vertex 3 has a document normal.
    m.triangles.push_back(Element(1, {Input("VERTEX", "#v", 0)}, {"0 1 2"}));
    // Two numbers per tuple: corners 0, 2 and 3 with normal indices 5, 5 and 0.
    m.triangles.push_back(Element(1, {Input("VERTEX", "#v", 0), Input("NORMAL", "#n", 1)}, {"0 5 2 5 3 0"}));
    BuildColladaMesh(m, "G");
    // Three vertices per element: corners 0 and 2 occur in both elements and are stored twice, so
    // the second element's vertices start at 3.
    ASSERT_EQ(m.builtVertices.size(), 6u);
    const auto normal = [&](size_t i) {
        const float* n = m.builtVertices[i].normal;
        return std::vector<float>(n, n + 3);
    };
    // The edges from corner 0 are (1, 0, 0) and (0, 1, 0), whose cross product is (0, 0, 1).
    EXPECT_EQ(normal(0), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(normal(1), (std::vector<float>{0, 0, 1}));
    // In the second element: index 5 is beyond the normal count, which gives (0, 0, 1) from the
    // document; vertex 3's own normal (0, -1, 0) is kept.
    EXPECT_EQ(normal(3), (std::vector<float>{0, 0, 1}));
    // The face normal of corners 0, 2 and 3 would be (1, 0, 0). Neither vertex takes it, because
    // an element with a NORMAL input counts as having normals even where the index is out of
    // range.
    EXPECT_EQ(normal(5), (std::vector<float>{0, -1, 0}));

    // A vertex shared by two triangles keeps the first one's normal.
    ColladaMesh shared;
    shared.sources.push_back(Source("pos", "0 0 0  1 0 0  0 1 0  0 0 1", 12, 3));
    shared.vertices.inputs.push_back(Input("POSITION", "#pos", 0));
    shared.triangles.push_back(Element(2, {Input("VERTEX", "#v", 0)}, {"0 1 2  0 2 3"}));
    BuildColladaMesh(shared, "G");
    const auto sharedNormal = [&](size_t i) {
        const float* n = shared.builtVertices[i].normal;
        return std::vector<float>(n, n + 3);
    };
    EXPECT_EQ(sharedNormal(0), (std::vector<float>{0, 0, 1}));
    // Vertex 3 belongs only to the second triangle: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). This also
    // tells a computed normal from the default (0, 0, 1).
    EXPECT_EQ(sharedNormal(3), (std::vector<float>{1, 0, 0}));
}

// Concave polygons are cut into triangles that cover the polygon exactly, all facing the way the
// polygon does; convex ones stay fans from their first corner.
TEST(ColladaMesh, ConcavePolygonsKeepTheirArea) {
    // A five-pointed star (outer radius 2, inner 0.8), counter-clockwise seen from +z.
    std::vector<std::array<float, 3>> star;
    // Starting at the top, (0, 2), and stepping 36 degrees, even corners are tips and odd ones are
    // notches, so five of the ten corners are reflex.
    for (int i = 0; i < 10; ++i) {
        const double a = 3.14159265358979 / 2 + i * 3.14159265358979 / 5;
        const double r = i % 2 ? 0.8 : 2.0;
        star.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0.0f});
    }
    const auto turned = [](std::vector<std::array<float, 3>> p, auto&& turn) {
        for (auto& q : p)
            q = turn(q);
        return p;
    };
    const std::vector<std::array<float, 3>> ell = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0},
                                                   {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
    // An L whose reflex corner comes first: a fan from there would leave the L.
    const std::vector<std::array<float, 3>> ellFromReflex = {{1, 1, 0}, {1, 3, 0}, {0, 3, 0},
                                                             {0, 0, 0}, {3, 0, 0}, {3, 1, 0}};
    // A comb with a corner on a straight edge.
    const std::vector<std::array<float, 3>> comb = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0},    {4, 2, 0},
                                                    {3, 2, 0}, {3, 1, 0}, {2, 1, 0},    {2, 2, 0},
                                                    {1, 2, 0}, {1, 1, 0}, {0.5f, 1, 0}, {0, 2, 0}};
    struct Case {
        const char* what;
        std::vector<std::array<float, 3>> corners;
        std::array<float, 3> facing; // the polygon's normal
    };
    const Case cases[] = {
        {"star", star, {0, 0, 1}},
        {"star seen from below",
         turned(star,
                [](std::array<float, 3> q) {
                    // Mirroring y reverses the winding, so the same corner order now faces -z.
                    return std::array<float, 3>{q[0], -q[1], 0};
                }),
         {0, 0, -1}},
        {"star standing in the y-z plane, tilted",
         turned(star,
                [](std::array<float, 3> q) {
                    // The x axis maps to (0.3, 1, 0) and the y axis to (0, 0, 1). Their cross
                    // product (1, -0.3, 0) divided by its length 1.04403 is the facing given
                    // below.
                    return std::array<float, 3>{0.3f * q[0], q[0], q[1]};
                }),
         {0.957826f, -0.287348f, 0}},
        {"L", ell, {0, 0, 1}},
        {"L from its reflex corner", ellFromReflex, {0, 0, 1}},
        {"comb", comb, {0, 0, 1}},
    };
    // Both kinds must cut alike, though a polylist takes the corner count from vcount and a
    // polygon uses its whole p list.
    for (const bool polylist : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (polylist ? " (polylist)" : " (polygons)"));
            std::string positions, p;
            for (size_t i = 0; i < c.corners.size(); ++i) {
                for (float x : c.corners[i])
                    positions += std::to_string(x) + " ";
                p += std::to_string(i) + " ";
            }
            ColladaMesh m;
            m.sources.push_back(Source("pos", positions, int32_t(3 * c.corners.size()), 3));
            m.vertices.inputs.push_back(Input("POSITION", "#pos", 0));
            (polylist ? m.polylists : m.polygons)
                .push_back(Element(1, {Input("VERTEX", "#v", 0)}, {p},
                                   polylist ? std::to_string(c.corners.size()) : ""));
            BuildColladaMesh(m, "G");
            // A simple polygon of n corners always gives n - 2 triangles, 8 for the star. The
            // corner on the comb's straight edge is counted as well.
            ASSERT_EQ(m.builtIndices.size(), 3 * (c.corners.size() - 2));
            // The polygon's area (Newell's normal, half its length) and the triangles' areas
            // measured along the polygon's normal: equal only when no triangle overlaps another
            // or leaves the polygon, and each faces the polygon's way.
            double nx = 0, ny = 0, nz = 0;
            const size_t n = c.corners.size();
            for (size_t i = 0; i < n; ++i) {
                const auto& a = c.corners[i];
                const auto& b = c.corners[(i + 1) % n];
                nx += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
                ny += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
                // For the L, the edge (3,1) to (1,1) adds 2 * 2 = 4 and the edge (1,3) to (0,3)
                // adds 1 * 6 = 6. The sum 10 is twice the area of 5.
                nz += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
            }
            const double area = 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz);
            const double f[3] = {c.facing[0], c.facing[1], c.facing[2]};
            double total = 0;
            for (size_t t = 0; t < m.builtIndices.size(); t += 3) {
                const float* a = m.builtVertices[m.builtIndices[t]].position;
                const float* b = m.builtVertices[m.builtIndices[t + 1]].position;
                const float* d = m.builtVertices[m.builtIndices[t + 2]].position;
                const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const double v[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
                const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                         u[0] * v[1] - u[1] * v[0]};
                // The area is signed: a triangle turned the wrong way subtracts instead of adding.
                const double along = 0.5 * (cross[0] * f[0] + cross[1] * f[1] + cross[2] * f[2]);
                // The small negative margin lets rounding and triangles without area pass.
                EXPECT_GE(along, -1e-6) << "triangle " << t / 3 << " faces the other way";
                total += along;
            }
            EXPECT_NEAR(total, area, 1e-4 * area);
        }
    }

    // A convex polygon keeps the fan from its first corner.
    ColladaMesh square;
    square.sources.push_back(Source("pos", "0 0 0  1 0 0  1 1 0  0 1 0", 12, 3));
    square.vertices.inputs.push_back(Input("POSITION", "#pos", 0));
    square.polylists.push_back(Element(1, {Input("VERTEX", "#v", 0)}, {"0 1 2 3"}, "4"));
    BuildColladaMesh(square, "G");
    // The exact indices are compared here because a cut along the other diagonal would cover the
    // same area.
    EXPECT_EQ(square.builtIndices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

} // namespace
