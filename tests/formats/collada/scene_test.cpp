/*
 * Builds whole COLLADA documents as strings, loads and converts them, and checks the resulting
 * vertices, parts, labels, materials and refusal reasons. OneTriangle and the fixture's builders
 * make the XML; Load, or Dom followed by ReadColladaGeometry, turns it into a ColladaSceneOutput.
 * Materials come from a counting factory that SetUp installs and whose static state the tests
 * share. Two tests go below that path: one converts a document read by hand to see the parts
 * before they are merged, the other merges hand-made lists.
 */
#include "formats/collada/collada_materials.h"
#include "formats/collada/collada_readers.h"
#include "formats/collada/collada_scene.h"

#include "collada_fixture.h"

#include "engine/scene/material.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

using colladatest::ColladaTest;
using colladatest::Document;
using colladatest::Geometry;
using colladatest::Libraries;

// The source "#g-v" ties this text to a geometry with the id "g"; a geometry with another id must
// write its own triangles. The symbol "mat" is the one a binding has to name to reach them.
const std::string kTriangle =
    "<triangles count=\"1\" material=\"mat\"><input semantic=\"VERTEX\" source=\"#g-v\" "
    "offset=\"0\"/><p>0 1 2</p></triangles>";

// Materials the tests can count: each creation is recorded, each material is a plain one.
struct Factory {
    // The count and the last record are static because the loader is given a plain function, which
    // carries no object.
    static inline int created = 0;
    static inline MaterialRecord last{};
    // The caller receives the new material with its first reference. The material has the same
    // values for each record, so tests check colours through last.
    static HRESULT Make(const MaterialRecord& record, Material_** out) {
        ++created;
        // The old contents are cleared before the record is filled again, so that nothing of the
        // previous one stays behind.
        ClearMaterialRecord(&last);
        CopyMaterialRecord(&record, &last);
        *out = new Material_(1, 1, 1, 1, 0);
        return S_OK;
    }
};

class ColladaScene : public ColladaTest {
protected:
    void SetUp() override {
        ColladaTest::SetUp();
        // The counter is static and would otherwise go on from the test before.
        Factory::created = 0;
        SetColladaMaterialFactory(&Factory::Make);
    }
    void TearDown() override {
        // The record outlives the test object, so its contents are given up here, before the base
        // class ends its own set-up.
        ClearMaterialRecord(&Factory::last);
        ColladaTest::TearDown();
    }
    // The index is not checked: i has to be below the number of vertices, as in the helper for
    // normals.
    static std::array<float, 3> Position(const ColladaSceneOutput& out, size_t i) {
        const float* p = out.vertices[i].position;
        return {p[0], p[1], p[2]};
    }
    static std::array<float, 3> Normal(const ColladaSceneOutput& out, size_t i) {
        const float* n = out.vertices[i].normal;
        return {n[0], n[1], n[2]};
    }
    // The tolerance is absolute, which suits the expected values here, all of them within a few
    // units of zero.
    static void ExpectNear(const std::array<float, 3>& a, const std::array<float, 3>& b) {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(a[i], b[i], 1e-6f) << i;
    }
};

// A one-triangle geometry "g" instantiated by a node with the given transforms.
std::string OneTriangle(const std::string& asset, const std::string& transforms,
                        const std::string& positions) {
    // Empty strings simply add nothing to the document. The instance has no bind_material, so the
    // triangle comes out without a material.
    return Document(asset, Libraries(Geometry("g", "G", positions, kTriangle)),
                    "<node name=\"N\">" + transforms + "<instance_geometry url=\"#g\"/></node>");
}

TEST_F(ColladaScene, UpAxisUnitAndNodeTransformsPlaceVertices) {
    struct Case {
        const char* what;
        std::string asset;
        std::string transforms;
        std::string positions;
        std::array<float, 3> first, second;
    };
    // The result has Z up, so Y up turns (x, y, z) into (x, -z, y). Node transforms apply first,
    // the unit last. In the case with commas everywhere, 0.25 is scaled to 0.5, moved by 1.5 to 2
    // and multiplied by the unit 0.5, giving 1; z is -2.25 x 0.5 = -1.125.
    const Case cases[] = {
        {"no up_axis is Y up", "", "", "0 1 0  0 0 1  1 0 0", {0, 0, 1}, {0, -1, 0}},
        {"X up", "<up_axis>X_UP</up_axis>", "", "1 0 0  0 0 1  0 1 0", {0, 0, -1}, {1, 0, 0}},
        {"Z up in inches",
         "<unit meter=\"0.0254\"/><up_axis>Z_UP</up_axis>",
         "",
         "10 0 0  0 10 0  0 0 10",
         {0.254f, 0, 0},
         {0, 0.254f, 0}},
        // Exporters in decimal-comma locales write commas, in lists too.
        {"decimal comma",
         "<unit meter=\"0,010000\"/><up_axis>Z_UP</up_axis>",
         "",
         "100 0 0  0 100 0  0 0 1",
         {1, 0, 0},
         {0, 1, 0}},
        {"decimal commas everywhere",
         "<unit meter=\"0,5\"/><up_axis>Z_UP</up_axis>",
         "<translate>1,5 0 -2,25</translate><scale>2,0 2,0 2,0</scale>",
         "0,25 0 0  0 1,5 0  0 0 1e-1",
         {1, 0, -1.125f},
         {0.75f, 1.5f, -1.125f}},
        {"translate, then rotate",
         "<up_axis>Z_UP</up_axis>",
         "<translate>1 2 3</translate><rotate>0 0 1 90</rotate>",
         "1 0 0  0 1 0  0 0 0",
         {1, 3, 3},
         {0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColladaSceneOutput out;
        ASSERT_EQ(Load(OneTriangle(c.asset, c.transforms, c.positions), out), S_OK);
        // Asserted before the positions are read, since Position does not check its index.
        ASSERT_EQ(out.vertices.size(), 3u);
        ExpectNear(Position(out, 0), c.first);
        ExpectNear(Position(out, 1), c.second);
    }
    // Normals follow the inverse transpose and are neither scaled by the unit nor normalised.
    ColladaSceneOutput out;
    ASSERT_EQ(Load(OneTriangle("<unit meter=\"0.5\"/><up_axis>Z_UP</up_axis>", "<scale>2 1 1</scale>",
                               "0 0 0  1 0 0  0 1 1"),
                   out),
              S_OK);
    const std::array<float, 3> n = Normal(out, 0); // face normal (0, -1, 1)/sqrt(2), through diag(1/2, 1, 1)
    // The scale acts along x, so y keeps its -0.7071. Had the unit 0.5 entered, this would be
    // -0.3536 or, through the inverse, -1.4142.
    EXPECT_NEAR(n[1], -0.70710677f, 1e-6f);
    // The unit and the scale do reach the positions: 1 x 2 x 0.5 = 1.
    ExpectNear(Position(out, 1), {1, 0, 0});
}

// Values that cannot be read at all refuse the document with the reason, rather than making a
// model of wrong numbers.
TEST_F(ColladaScene, UnreadableValuesRefuseTheDocument) {
    // The document with the float_array's count changed.
    const auto CountSays = [](int count, std::string xml) {
        // The search starts at the float_array because accessors and triangles have a count as
        // well. at + 7 is the first character after count=", so the next quote found is the
        // closing one, and the replaced range includes it.
        const size_t at = xml.find("count=\"", xml.find("<float_array"));
        xml.replace(at, xml.find('"', at + 7) - at + 1, "count=\"" + std::to_string(count) + "\"");
        return xml;
    };
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    };
    const std::string triangle = "0 0 0  1 0 0  0 1 0";
    // 1e39 is beyond the float range of about 3.4e38. A list with commas is ambiguous, and its
    // length decides: read with decimal commas, the array has 10 numbers against a count of 9, and
    // the translate has 4 where 3 are needed. The asset reader alone keeps a length of 1 for text
    // that is no number; the load as a whole refuses the document.
    const Case cases[] = {
        {"infinite unit", OneTriangle("<unit meter=\"1e39\"/>", "", triangle), "unit's length \"1e39\""},
        {"zero unit", OneTriangle("<unit meter=\"0\"/>", "", triangle), "unit's length \"0\""},
        {"negative unit", OneTriangle("<unit meter=\"-2\"/>", "", triangle), "unit's length \"-2\""},
        {"no number", OneTriangle("<unit meter=\"one inch\"/>", "", triangle), "unit's length \"one inch\""},
        {"a list of commas that is not as long as its count",
         CountSays(9, OneTriangle("", "", "0,5 0 0  1 0 0  0 1 0  7,5")),
         "source \"g-pos\" have decimal commas, but not 9 of them"},
        {"a transform of commas with a number too many",
         OneTriangle("", "<translate>1,5 0 0 0</translate>", triangle),
         "the numbers \"1,5 0 0 0\" have decimal commas but are not 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColladaSceneOutput out;
        EXPECT_EQ(Load(c.xml, out), E_FAIL);
        // A refusal leaves no partial geometry and gives a single reason.
        EXPECT_TRUE(out.vertices.empty());
        ASSERT_EQ(out.refusals.size(), 1u);
        // A search for a part of the message leaves the wording around it free, while the
        // offending value must still be quoted.
        EXPECT_NE(out.refusals[0].find(c.reason), std::string::npos) << out.refusals[0];
    }
}

// An accessor that steps over fewer values than an element has, or reads past its array, would
// put every vertex on the first one (or on zero): the document is refused as damaged, with the
// reason. A sound accessor reads from its offset.
TEST_F(ColladaScene, AccessorsThatDoNotFitTheirArrayRefuseTheDocument) {
    // The triangle's position accessor with its attributes (and parameters) replaced.
    const auto Accessor = [](const std::string& attributes, const std::string& params = "") {
        // The array has four points, 12 values. The first, (9, 9, 9), lies on purpose far from the
        // others, so that a reader ignoring the offset is noticed in the sound case at the end.
        std::string xml = OneTriangle("<up_axis>Z_UP</up_axis>", "", "9 9 9  1 0 0  0 1 0  0 0 1");
        const size_t at = xml.find("<accessor ");
        const size_t end = xml.find("/>", at);
        // The cut runs from count= up to and including the closing "/>", hence end + 2. The source
        // attribute stands before it and survives, so the accessor still finds its array.
        const size_t source = xml.find(" count=", at);
        xml.replace(source, end + 2 - source,
                    " " + attributes + (params.empty() ? "/>" : ">" + params + "</accessor>"));
        return xml;
    };
    const std::string xyz = "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
                            "<param name=\"Z\" type=\"float\"/>";
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;
    };
    // An element has as many values as there are params, or one without params, and the stride may
    // not be smaller. The end, offset + count x stride, must not pass 12: 0 + 5 x 3 = 15 and 1 + 4
    // x 3 = 13 both do. For the huge stride the product is 8589934588; in 32 bits it would wrap to
    // -4 and look small enough, so the sum needs a wider type.
    const Case cases[] = {
        {"stride 0", Accessor("count=\"4\" stride=\"0\""),
         "has stride 0, fewer than its 1 values per element"},
        {"stride below the parameters", Accessor("count=\"4\" stride=\"2\"", xyz),
         "has stride 2, fewer than its 3 values per element"},
        {"a huge stride", Accessor("count=\"4\" stride=\"2147483647\"", xyz),
         "offset 0 + count 4 x stride 2147483647 is more than its 12 values"},
        {"a count past the array", Accessor("count=\"5\" stride=\"3\"", xyz),
         "offset 0 + count 5 x stride 3 is more than its 12 values"},
        {"an offset past the array", Accessor("count=\"4\" offset=\"1\" stride=\"3\"", xyz),
         "offset 1 + count 4 x stride 3 is more than its 12 values"},
        {"a negative count", Accessor("count=\"-4\" stride=\"3\"", xyz), "has a negative count"},
        {"a negative offset", Accessor("count=\"3\" offset=\"-3\" stride=\"3\"", xyz),
         "has a negative offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColladaSceneOutput out;
        EXPECT_EQ(Load(c.xml, out), E_FAIL);
        EXPECT_TRUE(out.vertices.empty());
        ASSERT_EQ(out.refusals.size(), 1u);
        // The reason has to name the source, so that the damaged array can be found in a large
        // document.
        EXPECT_NE(out.refusals[0].find("the accessor of source \"g-pos\""), std::string::npos)
            << out.refusals[0];
        EXPECT_NE(out.refusals[0].find(c.reason), std::string::npos) << out.refusals[0];
    }
    ColladaSceneOutput out;
    // 3 + 3 x 3 = 12 fits exactly, so reaching the end of the array is allowed. The offset counts
    // single values, not points: 3 skips (9, 9, 9).
    ASSERT_EQ(Load(Accessor("count=\"3\" offset=\"3\" stride=\"3\"", xyz), out), S_OK);
    ASSERT_EQ(out.vertices.size(), 3u);
    ExpectNear(Position(out, 0), {1, 0, 0});
    ExpectNear(Position(out, 1), {0, 1, 0});
    ExpectNear(Position(out, 2), {0, 0, 1});
}

// A position beyond the float range (or made so by the unit) is not written as inf: the mesh is
// left out with a reason.
TEST_F(ColladaScene, NonFinitePositionsRefuseTheMesh) {
    // 1e37 is still a finite float, but times the unit 100 it becomes 1e39 and overflows. A check
    // of the source numbers alone would miss this; the converted positions have to be tested.
    ColladaSceneOutput out;
    EXPECT_EQ(
        Load(OneTriangle("<unit meter=\"100\"/><up_axis>Z_UP</up_axis>", "", "1e37 0 0  0 1 0  0 0 1"), out),
        E_FAIL);
    EXPECT_TRUE(out.vertices.empty());
    EXPECT_TRUE(out.indices.empty());
    ASSERT_EQ(out.refusals.size(), 1u);
    EXPECT_NE(out.refusals[0].find("not a finite number"), std::string::npos);
    // Numbers beyond the float range in the source never come out as inf either.
    ColladaSceneOutput big;
    // The result is deliberately not compared: the number may lead to a refusal or to some finite
    // value, and the loop holds for both, also with no vertices. What may not happen is an inf in
    // the output.
    Load(OneTriangle("<up_axis>Z_UP</up_axis>", "", "1e39 0 0  0 1 0  0 0 1"), big);
    for (const ColladaVertex& v : big.vertices)
        for (float c : v.position)
            EXPECT_TRUE(std::isfinite(c));
}

TEST_F(ColladaScene, DecimalCommaLocaleStillReadsPoints) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied at once because the next setlocale call may overwrite the storage that
    // the returned pointer refers to.
    const std::string saved = before ? before : "C";
    // When the locale is not installed, setlocale returns null and changes nothing, so the early
    // exit has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ColladaSceneOutput out;
    const HRESULT hr = Load(OneTriangle("<unit meter=\"0.5\"/><up_axis>Z_UP</up_axis>",
                                        "<scale>0.5 1 1</scale>", "4 0 0  0 4 0  0 0 4"),
                            out);
    // The state the loader left is recorded first and compared later. The saved locale must be
    // back before the first ASSERT, which returns on failure and would otherwise leave the comma
    // locale to the tests that follow.
    const std::string after = std::setlocale(LC_NUMERIC, nullptr);
    const std::string point = std::localeconv()->decimal_point;
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(hr, S_OK);
    // 4 x 0.5 x 0.5 = 1. A conversion that follows the locale would stop at the point in "0.5" and
    // read 0.
    ExpectNear(Position(out, 0), {1, 0, 0});
    ExpectNear(Position(out, 1), {0, 2, 0});
    // The loader must leave the process locale as it found it, decimal mark included.
    EXPECT_EQ(after, "de_DE.UTF-8");
    EXPECT_EQ(point, ",");
}

TEST_F(ColladaScene, PartsFollowTheNodeTreeWithPathLabels) {
    const std::string geometries =
        Geometry("g", "C", "0 0 0  1 0 0  0 1 0", kTriangle) +
        Geometry("h", "H", "0 0 0  1 0 0  0 0 1",
                 "<triangles count=\"1\" material=\"mat\"><input semantic=\"VERTEX\" "
                 "source=\"#h-v\" offset=\"0\"/><p>0 1 2</p></triangles>");
    // The library node is placed only through instance_node; its own name, L, would appear in the
    // label of its part if that part came first.
    const std::string libraries =
        Libraries(geometries, "<library_nodes><node id=\"lib\" name=\"L\"><instance_geometry "
                              "url=\"#h\"/></node></library_nodes>");
    const std::string nodes =
        "<node name=\"A\"><instance_node url=\"#lib\"/><instance_geometry url=\"#h\"/>"
        "<node name=\"B\"><instance_geometry url=\"#g\"/></node><instance_node url=\"#none\"/>"
        "<instance_geometry url=\"#nothing\"/></node><node><instance_geometry url=\"#g\"/></node>";
    ColladaSceneOutput out;
    ColladaDocument doc;
    IXMLDOMDocumentPtr dom = Dom(Document("<up_axis>Z_UP</up_axis>", libraries, nodes));
    ASSERT_EQ(ReadColladaGeometry(dom, out), S_OK);
    // Child nodes first, then the node's own instances, then its instance_node references; the
    // parts without material make one merged group.
    ASSERT_EQ(out.parts.size(), 1u);
    // The first part found is g below B, so the label is the path A, B and the geometry name C.
    // The ending " et.alt." shows that further parts were merged into it.
    EXPECT_EQ(out.partLabels, std::vector<std::string>{" A B C et.alt."});
    // The four triangles are g under B, h directly under A, h through the library node, and g
    // under the node without a name. The references to #none and #nothing add nothing and do not
    // fail the load.
    EXPECT_EQ(out.parts[0].triangleCount, 4u);
    EXPECT_EQ(out.vertices.size(), 12u);
}

// instance_node may name a node of the visual scene itself (also a child); a reference to the
// node that holds it expands once and stops.
TEST_F(ColladaScene, InstanceNodesOfTheVisualScene) {
    // T2 refers to a node that carries its geometry in a child, so the expansion has to take the
    // whole subtree. The node "self" has no geometry: it is there to show that the expansion ends.
    const std::string nodes =
        "<node id=\"t1\" name=\"T1\"><node id=\"inner\" name=\"I\"><instance_geometry "
        "url=\"#g\"/></node></node>"
        "<node name=\"T2\"><translate>5 0 0</translate><instance_node url=\"#t1\"/></node>"
        "<node name=\"T3\"><translate>0 5 0</translate><instance_node url=\"#inner\"/></node>"
        "<node id=\"self\" name=\"S\"><translate>0 0 5</translate><instance_node url=\"#self\"/></node>";
    ColladaSceneOutput out;
    ASSERT_EQ(Load(Document("<up_axis>Z_UP</up_axis>",
                            Libraries(Geometry("g", "G", "0 0 0  1 0 0  0 1 0", kTriangle)), nodes),
                   out),
              S_OK);
    // Three parts of three vertices: the original, T2's copy and T3's copy. The starts of the
    // copies, vertices 3 and 6, show that the transform of the referring node is applied.
    ASSERT_EQ(out.vertices.size(), 9u);
    ExpectNear(Position(out, 0), {0, 0, 0});
    ExpectNear(Position(out, 3), {5, 0, 0});
    ExpectNear(Position(out, 6), {0, 5, 0});
}

TEST_F(ColladaScene, ConversionKeepsPartsApartBeforeTheMerge) {
    ColladaDocument doc;
    // The library nodes refer to each other in two ways: lib to itself, and lib to lib2 and back.
    // Without a check against the nodes already open on the path, the expansion would not end.
    const std::string xml = Document(
        "<up_axis>Z_UP</up_axis>",
        Libraries(
            Geometry("g", "C", "0 0 0  1 0 0  0 1 0", kTriangle),
            "<library_nodes><node id=\"lib\" name=\"L\"><instance_geometry url=\"#g\"/><instance_node "
            "url=\"#lib\"/><instance_node url=\"#lib2\"/></node><node id=\"lib2\" name=\"M\"><instance_node "
            "url=\"#lib\"/></node></library_nodes>"),
        "<node name=\"A\"><instance_node url=\"#lib\"/><instance_geometry url=\"#g\"/><node name=\"B\">"
        "<instance_geometry url=\"#g\"/></node></node>");
    IXMLDOMDocumentPtr dom = Dom(xml);
    IXMLDOMElementPtr root = dom->GetdocumentElement();
    // Read by hand, so that the conversion's own output can be seen.
    for (IXMLDOMNodePtr c = root->GetfirstChild(); c; c = c->GetnextSibling()) {
        const _bstr_t name = c->GetnodeName();
        // The name is copied into a UTF-16 string of known length, which compares directly with
        // the u"" literals.
        const std::u16string n(static_cast<const OLECHAR*>(name), name.length());
        if (n == u"asset")
            ReadAsset(c, doc.asset);
        else if (n == u"library_geometries")
            ReadLibraryGeometries(c, doc.geometries);
        else if (n == u"library_nodes")
            ReadLibraryNodes(c, doc.libraryNodes);
        else if (n == u"library_visual_scenes")
            ReadLibraryVisualScenes(c, doc.visualScenes);
        else if (n == u"scene")
            ReadScene(c, doc);
    }
    ColladaSceneOutput out;
    ASSERT_TRUE(ConvertColladaScene(doc, out));
    // B's instance, A's own, then lib (its own instance; its reference to itself is refused, and
    // lib2's reference back to lib as well).
    EXPECT_EQ(out.partLabels, (std::vector<std::string>{" A B C", " A C", " A L C"}));
    ASSERT_EQ(out.parts.size(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        // One triangle per part, so the first triangle equals the part's position in the list.
        EXPECT_EQ(out.parts[k].firstTriangle, k);
        // The mesh index counts placed instances, not geometries: all three parts come from g and
        // still get 0, 1 and 2.
        EXPECT_EQ(out.parts[k].meshIndex, k);
    }
    // Instances share no vertices, since positions are stored already transformed by their node.
    EXPECT_EQ(out.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // A scene address that finds nothing fails the conversion, whereas an instance_node that finds
    // nothing is passed over, as the test of the node tree shows.
    ColladaDocument missing = doc;
    missing.sceneUrl = "#nothere";
    ColladaSceneOutput none;
    EXPECT_FALSE(ConvertColladaScene(missing, none));
    EXPECT_TRUE(none.parts.empty());
}

TEST_F(ColladaScene, MaterialsAreBoundBySymbolAndShared) {
    // Three materials are declared, but one creation is expected below: m1 is bound without being
    // used by the triangles, and m3 leads to an effect without a profile. Materials are thus made
    // when a part needs them, not for the whole library.
    const std::string effects =
        "<library_effects><effect id=\"e1\"><profile_COMMON><technique><lambert><diffuse><color>1 0 0 "
        "1</color>"
        "</diffuse></lambert></technique></profile_COMMON></effect><effect "
        "id=\"e2\"><profile_COMMON><technique>"
        "<phong><diffuse><color>0 1 0 1</color></diffuse></phong></technique></profile_COMMON></effect>"
        "<effect id=\"bare\"/></library_effects><library_materials><material id=\"m1\"><instance_effect "
        "url=\"#e1\"/>"
        "</material><material id=\"m2\"><instance_effect url=\"#e2\"/></material><material id=\"m3\">"
        "<instance_effect url=\"#bare\"/></material></library_materials>";
    const auto bind = [](const std::string& symbol, const std::string& target) {
        return "<instance_material symbol=\"" + symbol + "\" target=\"" + target + "\"/>";
    };
    // The triangles name the symbol "mat". A binds two other symbols, B binds the right one, C
    // binds it to the bare effect, and D has no bindings, so the four nodes cover the ways a
    // lookup can end.
    const std::string nodes =
        "<node name=\"A\"><instance_geometry url=\"#g\"><bind_material><technique_common>" +
        bind("other", "#m1") + bind("x", "#m2") +
        "</technique_common></bind_material></instance_geometry></node>"
        "<node name=\"B\"><instance_geometry url=\"#g\"><bind_material><technique_common>" +
        bind("mat", "#m2") +
        "</technique_common></bind_material></instance_geometry></node>"
        "<node name=\"C\"><instance_geometry url=\"#g\"><bind_material><technique_common>" +
        bind("mat", "#m3") +
        "</technique_common></bind_material></instance_geometry></node>"
        "<node name=\"D\"><instance_geometry url=\"#g\"/></node>";
    ColladaSceneOutput out;
    ASSERT_EQ(
        Load(Document("", Libraries(Geometry("g", "G", "0 0 0  1 0 0  0 1 0", kTriangle), effects), nodes),
             out),
        S_OK);
    // A's symbol has no binding: the last one (m2) is taken; B binds m2 as well; C's effect has no
    // profile and D no bindings, so both are without material and merge.
    EXPECT_EQ(Factory::created, 1);
    // Parts merge when they hold the same material, and having none counts as one group too: A
    // with B, C with D.
    ASSERT_EQ(out.parts.size(), 2u);
    // A merged group keeps the label of its first part.
    EXPECT_EQ(out.partLabels, (std::vector<std::string>{" A G et.alt.", " C G et.alt."}));
    ASSERT_NE(out.parts[0].material, nullptr);
    EXPECT_EQ(out.parts[0].material->refCount, 1); // one reference per part, the merged ones given back
    EXPECT_EQ(out.parts[1].material, nullptr);
    // Green tells e2, the effect of m2, from the red e1, which a lookup taking the first binding
    // would have used.
    EXPECT_EQ(Factory::last.diffuse.g, 1.0f);
}

TEST_F(ColladaScene, MergingGroupsByMaterialInFirstAppearance) {
    Material_* a = new Material_(1, 0, 0, 1, 0);
    Material_* b = new Material_(0, 1, 0, 1, 0);
    a->AddRef(); // the second part with a holds its own reference
    std::vector<uint32_t> indices{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<ColladaPart> parts(3);
    // The initialisers begin with the first triangle, the triangle count and the material. Parts 0
    // and 2 share a with b between them, so the merge has to move triangles and not just join
    // neighbours.
    parts[0] = {0, 1, a, 0, {-1, -1}};
    parts[1] = {1, 1, b, 1, {-1, -1}};
    parts[2] = {2, 1, a, 2, {-1, -1}};
    std::vector<std::string> labels{"A", "B", "C"};
    MergePartsByMaterial(indices, parts, labels);
    ASSERT_EQ(parts.size(), 2u);
    // The group keeps its first label with the ending added; b, which absorbed nothing, keeps its
    // label unchanged.
    EXPECT_EQ(labels, (std::vector<std::string>{"A et.alt.", "B"}));
    // The third triangle (6, 7, 8) moves up behind the first, and b's (3, 4, 5) goes to the end.
    // Groups follow the first appearance of their material, and b therefore starts at triangle 2.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 6, 7, 8, 3, 4, 5}));
    EXPECT_EQ(parts[0].firstTriangle, 0u);
    EXPECT_EQ(parts[0].triangleCount, 2u);
    EXPECT_EQ(parts[1].firstTriangle, 2u);
    // Two parts with a became one, so the merge gives one of its two references back.
    EXPECT_EQ(a->refCount, 1);
    // The references still held by the remaining parts are dropped by hand.
    a->Release();
    b->Release();

    // Each label is written as D, E, its characters and the bytes 1 and 0, and one more 0 closes
    // the record. Here that makes 5 + 6 + 1 = 12 bytes.
    EXPECT_EQ(BuildPartLabelRecord({"A", "BC"}),
              (std::vector<BYTE>{'D', 'E', 'A', 1, 0, 'D', 'E', 'B', 'C', 1, 0, 0}));
}

TEST_F(ColladaScene, RefusalsAndEmptyScenes) {
    struct Case {
        const char* what;
        std::string xml;
        HRESULT result;
    };
    const std::string good = OneTriangle("", "", "0 0 0  1 0 0  0 1 0");
    std::string lower = good;
    // Start and end tag are both changed so that the document stays well formed and the name of
    // the root is the sole reason for the refusal. The lengths 8 and 10 are those of the replaced
    // texts.
    lower.replace(lower.find("<COLLADA"), 8, "<collada");
    lower.replace(lower.rfind("</COLLADA>"), 10, "</collada>");
    std::string animations = good;
    animations.insert(
        animations.find("<library_visual_scenes>"),
        "<library_animations><animation><channel source=\"#x\" target=\"N/translate\"/></animation>"
        "</library_animations><library_cameras><camera id=\"c\"/></library_cameras><unknown/>");
    // The codes keep the causes apart: a well-formed document that yields no geometry gives
    // E_FAIL, text with mismatched tags a code of its own, and empty input E_INVALIDARG. Elements
    // the import does not use must not cause a refusal.
    const Case cases[] = {
        {"lower-case root", lower, E_FAIL},
        {"animations and unknown elements", animations, S_OK},
        {"no scene", "<COLLADA><asset/></COLLADA>", E_FAIL},
        {"an empty visual scene", Document("", Libraries(Geometry("g", "G", "0 0 0", kTriangle)), ""),
         E_FAIL},
        {"no triangles",
         Document("", Libraries(Geometry("g", "G", "0 0 0", "")),
                  "<node><instance_geometry url=\"#g\"/></node>"),
         E_FAIL},
        {"not XML", "<COLLADA><asset></COLLADA>", static_cast<HRESULT>(0xC00CE56D)},
        {"empty", "", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColladaSceneOutput out;
        EXPECT_EQ(Load(c.xml, out), c.result);
        // Parts exist exactly when the load succeeds, so a caller need not clean up after a
        // refusal.
        EXPECT_EQ(out.parts.empty(), c.result != S_OK);
    }
}

TEST_F(ColladaScene, Utf16DocumentsLoad) {
    const std::string utf8 = OneTriangle("", "", "0 0 0  1 0 0  0 1 0");
    // FF FE is the byte order mark of little-endian UTF-16.
    std::string utf16 = "\xFF\xFE";
    // Widening a character by a zero byte is valid UTF-16 for ASCII alone, so the document must
    // not contain other characters.
    for (char c : utf8) {
        utf16 += c;
        // Appended as a char, because a string literal would end at this zero and add nothing.
        utf16 += '\0';
    }
    ColladaSceneOutput out;
    ASSERT_EQ(Load(utf16, out), S_OK);
    EXPECT_EQ(out.vertices.size(), 3u);
}

} // namespace

namespace {

TEST_F(ColladaScene, OnlyTheFirstContributorMarksSketchUpTransparency) {
    // The transparent colour is white, so the alpha depends on the transparency value alone.
    const std::string effects =
        "<library_effects><effect id=\"e\"><profile_COMMON><technique><lambert><diffuse><color>0.5 0.5 0.5 "
        "1</color>"
        "</diffuse><transparent><color>1 1 1 "
        "1</color></transparent><transparency><float>0.25</float></transparency>"
        "</lambert></technique></profile_COMMON></effect></library_effects><library_materials><material "
        "id=\"m\">"
        "<instance_effect url=\"#e\"/></material></library_materials>";
    const std::string instance =
        "<instance_geometry url=\"#g\"><bind_material><technique_common><instance_material "
        "symbol=\"mat\" target=\"#m\"/></technique_common></bind_material></instance_geometry>";
    const auto tool = [](const std::string& name) {
        return "<contributor><authoring_tool>" + name + "</authoring_tool></contributor>";
    };
    // The tool name of the first contributor decides how transparency 0.25 is read: as it stands,
    // alpha 0.25, or turned round, 1 - 0.25 = 0.75. Versions 6 and 7 turn it round, version 8 does
    // not, and neither does a name in lower case. In the last case a name that stands second has
    // no effect.
    const struct {
        const char* what;
        std::string asset;
        float alpha;
    } cases[] = {
        {"no contributor", "", 0.25f},
        {"SketchUp 6", tool("Google SketchUp 6.0.515"), 0.75f},
        {"SketchUp 7", tool("Google SketchUp 7"), 0.75f},
        {"SketchUp 8", tool("Google SketchUp 8.0"), 0.25f},
        {"case differs", tool("google sketchup 6"), 0.25f},
        {"SketchUp second", tool("Exporter") + tool("Google SketchUp 5"), 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so the count has to be reset for each case.
        Factory::created = 0;
        ColladaSceneOutput out;
        // Two instances of one geometry: one material, a reference for each part until the merge.
        const std::string nodes =
            "<node name=\"A\">" + instance + "</node><node name=\"B\">" + instance + "</node>";
        IXMLDOMDocumentPtr dom = Dom(Document(
            c.asset, Libraries(Geometry("g", "G", "0 0 0  1 0 0  0 1 0", kTriangle), effects), nodes));
        ASSERT_EQ(ReadColladaGeometry(dom, out), S_OK);
        // Both nodes bind the same material and the factory is called once, so the second instance
        // takes the material already made.
        EXPECT_EQ(Factory::created, 1);
        EXPECT_FLOAT_EQ(Factory::last.diffuse.a, c.alpha);
        ASSERT_EQ(out.parts.size(), 1u);
        EXPECT_EQ(out.parts[0].material->refCount, 1);
        EXPECT_EQ(out.parts[0].triangleCount, 2u);
        EXPECT_EQ(out.partLabels[0], " A G et.alt.");
    }
}

// Library nodes that reference the next one several times multiply a small document.
std::string Chain(int levels, int fanOut, const std::string& last) {
    // The chain has levels + 1 nodes, n0 to the last, and each but the last refers to the next one
    // fanOut times. The last is therefore reached fanOut to the power of levels times: 4 levels of
    // 16 give 65,536.
    std::string nodes = "<library_nodes>";
    for (int level = 0; level < levels; ++level) {
        nodes += "<node id=\"n" + std::to_string(level) + "\">";
        for (int k = 0; k < fanOut; ++k)
            nodes += "<instance_node url=\"#n" + std::to_string(level + 1) + "\"/>";
        nodes += "</node>";
    }
    // The text in last is put inside the open start tag, so it must bring its own ">" and may
    // place attributes before it and content after it.
    return nodes + "<node id=\"n" + std::to_string(levels) + "\" " + last + "</node></library_nodes>";
}

TEST_F(ColladaScene, ExpansionBeyondTheLimitsIsRefused) {
    const std::string geometry = Geometry("g", "G", "0 0 0  1 0 0  0 1 0", kTriangle);
    const std::string scene = "<node><instance_node url=\"#n0\"/></node>";
    // Each refused case passes a different limit. 17 to the power of 5 is 1,419,857 visits of the
    // last node, without geometry. 2 to the power of 11 is just 2048 visits, but with a name of 1
    // MiB they would come to 2 GiB of labels. The third case places 65,536 real instances and has
    // to load, so the limits may not be drawn below that.
    const struct {
        const char* what;
        std::string nodes;
        HRESULT result;
    } cases[] = {
        {"millions of node visits", Chain(5, 17, ">"), E_OUTOFMEMORY},
        {"a gigabyte of labels", Chain(11, 2, "name=\"" + std::string(size_t{1} << 20, 'x') + "\">"),
         E_OUTOFMEMORY},
        {"65,536 instances", Chain(4, 16, "><instance_geometry url=\"#g\"/>"), S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ColladaSceneOutput out;
        EXPECT_EQ(Load(Document("", Libraries(geometry, c.nodes), scene), out), c.result);
        // One triangle for each instance makes 196,608 indices; a refused document leaves none
        // behind.
        EXPECT_EQ(out.indices.size(), c.result == S_OK ? 3u * 65536 : 0u);
    }
}

// A few hundred kilobytes that place 30 M triangles: refused once the lists would pass the
// budget, which counts what they hold, not what they were asked to store.
TEST_F(ColladaScene, InstancesOfALargeMeshStopAtTheMemoryBudget) {
    // The same triangle is repeated 10,000 times, so the mesh is large in indices while the source
    // array stays at three points.
    std::string triangles;
    for (int k = 0; k < 10000; ++k)
        triangles += "0 1 2 ";
    const std::string geometry =
        Geometry("g", "G", "0 0 0  1 0 0  0 1 0",
                 "<triangles count=\"10000\"><input semantic=\"VERTEX\" source=\"#g-v\" offset=\"0\"/><p>" +
                     triangles + "</p></triangles>");
    // 3000 instances are far fewer than the 65,536 accepted above, so here the size of the lists
    // has to stop the load: 30 million triangles are 90 million indices, 360 MB at four bytes each
    // before vertices are counted.
    std::string scene;
    for (int k = 0; k < 3000; ++k)
        scene += "<node><instance_geometry url=\"#g\"/></node>";
    ColladaSceneOutput out;
    EXPECT_EQ(Load(Document("", Libraries(geometry, ""), scene), out), E_OUTOFMEMORY);
    // What was collected before the budget ran out is discarded, not returned as a partial model.
    EXPECT_TRUE(out.indices.empty());
}

} // namespace
