/*
 * Hands small XML fragments to the element readers one at a time and checks what each reader
 * leaves in its plain structure. Element turns a string into a DOM node, and the reader fills a
 * default-constructed structure, so a value that the fragment omits or that cannot be read shows
 * up as a default. Neither whole documents nor the scene conversion take part, so a failure points
 * at the reading step. Transform and ExpectNear serve the node test, which judges a matrix by
 * where it sends a point.
 */
#include "formats/collada/collada_readers.h"

#include "collada_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using colladatest::ColladaTest;

// The empty derived class gives these tests a suite name of their own while the set-up stays in
// the shared fixture.
class ColladaReaders : public ColladaTest {};

// A point as a row vector times the node matrix.
std::array<float, 3> Transform(const ColladaMatrix& m, float x, float y, float z) {
    // The translation sits in elements 12 to 14: with m[12] = 5 in an otherwise identity matrix,
    // (1, 0, 0) goes to (6, 0, 0). Elements 3, 7, 11 and 15 are left out, so there is no division
    // by w.
    return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
            x * m[2] + y * m[6] + z * m[10] + m[14]};
}

void ExpectNear(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    // The streamed index tells which axis is off. The tolerance is needed because a rotation by 90
    // degrees does not come out as exact zeros and ones in float.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
}

TEST_F(ColladaReaders, AssetKeepsDefaultsAndComparesTheAxisExactly) {
    ColladaAsset empty;
    IXMLDOMNodePtr node = Element("<asset/>");
    ReadAsset(node, empty);
    EXPECT_EQ(empty.unitName, "meter");
    EXPECT_EQ(empty.unitMeter, 1.0f);
    EXPECT_EQ(empty.upAxis, kColladaYUp);

    struct Case {
        const char* axis;
        int32_t upAxis;
    };
    // Blanks around the text are dropped before the comparison, but the case of the letters
    // counts. A text that is present and unknown, even an empty one, gives 2; that differs from a
    // missing element, for which the default checked above stays.
    for (const Case& c : {Case{"X_UP", 0}, Case{"Y_UP", 1}, Case{" Y_UP ", 1}, Case{"Z_UP", 2},
                          Case{"x_up", 2}, Case{"y_up", 2}, Case{"", 2}}) {
        // A fresh structure for each case, since a value left by the case before could hide a
        // reader that sets nothing.
        ColladaAsset asset;
        IXMLDOMNodePtr n = Element(std::string("<asset><up_axis>") + c.axis + "</up_axis></asset>");
        ReadAsset(n, asset);
        EXPECT_EQ(asset.upAxis, c.upAxis) << c.axis;
    }

    ColladaAsset asset;
    // Contributors are collected in document order, while a second title overwrites the first. The
    // unit's attributes are judged separately: the name "inch" is taken although the length beside
    // it is no number.
    node = Element("<asset><contributor><author>A</author><authoring_tool>T1</authoring_tool></contributor>"
                   "<title>first</title><contributor><author>B</author></contributor><title>second</title>"
                   "<unit name=\"inch\" meter=\"abc\"/><keywords>k</keywords><created>c</created></asset>");
    ReadAsset(node, asset);
    ASSERT_EQ(asset.contributors.size(), 2u);
    EXPECT_EQ(asset.contributors[0].author, "A");
    EXPECT_EQ(asset.contributors[0].authoringTool, "T1");
    EXPECT_EQ(asset.contributors[1].author, "B");
    EXPECT_EQ(asset.title, "second");
    EXPECT_EQ(asset.unitName, "inch");
    EXPECT_EQ(asset.unitMeter, 1.0f); // not a length above zero
    EXPECT_EQ(asset.keywords, "k");
    EXPECT_EQ(asset.created, "c");
}

TEST_F(ColladaReaders, AttributesMatchOnlyByTheirExactName) {
    ColladaAccessor a;
    IXMLDOMNodePtr node = Element("<accessor count=\"4\" stride=\"q\" source=\"#arr\"><param name=\"X\" "
                                  "type=\"float\"/><param/></accessor>");
    ReadAccessor(node, a);
    EXPECT_EQ(a.count, 4);
    // An attribute that is present but holds no number reads as 0, unlike the absent stride of the
    // second accessor below, which stays at 1.
    EXPECT_EQ(a.stride, 0);
    EXPECT_EQ(a.source, "#arr");
    ASSERT_EQ(a.params.size(), 2u);
    EXPECT_EQ(a.params[0].name, "X");
    // An empty param still makes an entry, so the number of parameters is that of the elements
    // written, named or not.
    EXPECT_EQ(a.params[1].name, kColladaUndefined);

    ColladaAccessor b;
    // XML names are case-sensitive, and a prefixed attribute is a different attribute. COUNT and
    // n:count must therefore not fill count, nor may n:stride replace the default stride.
    node = Element("<accessor xmlns:n=\"urn:x\" COUNT=\"4\" n:count=\"5\" n:stride=\"7\"/>");
    ReadAccessor(node, b);
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.stride, 1);
    EXPECT_EQ(b.source, kColladaUndefined);
}

TEST_F(ColladaReaders, ColourAndTextureTerms) {
    ColladaShading s;
    // The defaults differ by term: transparent starts as white, emission as black with alpha 1. A
    // term missing from the document keeps these values, so changing them changes how such
    // documents look.
    EXPECT_EQ(std::vector<float>(s.transparent.color, s.transparent.color + 4),
              (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(s.transparent.opaque, "A_ONE");
    EXPECT_EQ(std::vector<float>(s.emission.color, s.emission.color + 4), (std::vector<float>{0, 0, 0, 1}));

    IXMLDOMNodePtr node = Element(
        "<blinn><emission opaque=\"RGB_ZERO\"><color sid=\"e\">1 0 0 1 5</color></emission>"
        "<reflective><color>0.1,0.2,0.3,0.4</color></reflective>"
        "<transparent opaque=\"RGB_ZERO\"><color>0.3 0.3 0.3 1</color></transparent>"
        "<index_of_refraction><float>1.5</float></index_of_refraction><reflectivity><float "
        "sid=\"r\">0.25</float>"
        "</reflectivity><transparency><float>0.75</float></transparency>"
        "<ambient><texture texture=\"amb\"/></ambient><diffuse><color>0 1 0 1</color><texture texture=\"d\" "
        "texcoord=\"UV\"/></diffuse><specular><color>1 1 1 1</color></specular><shininess><float>20</float>"
        "</shininess></blinn>");
    ReadShading(kColladaBlinn, node, s);
    EXPECT_EQ(s.model, kColladaBlinn);
    EXPECT_EQ(s.emission.sid, "e");
    // The element holds five numbers; the first four are taken and the trailing 5 is dropped.
    EXPECT_EQ(std::vector<float>(s.emission.color, s.emission.color + 4), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(s.emission.opaque, "A_ONE"); // only the transparent term reads opaque
    // Where the numbers have decimal points, the commas between them work as separators, so this
    // text gives four values.
    EXPECT_EQ(std::vector<float>(s.reflective.color, s.reflective.color + 4),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(s.transparent.opaque, "RGB_ZERO");
    EXPECT_EQ(s.indexOfRefraction.value, 1.5f);
    EXPECT_EQ(s.reflectivity.value, 0.25f);
    EXPECT_EQ(s.reflectivity.sid, "r");
    EXPECT_EQ(s.transparency.value, 0.75f);
    EXPECT_EQ(s.ambient.kind, kColladaTextureTerm);
    EXPECT_EQ(s.ambient.texture, "amb");
    // A texture without texcoord is still a texture term; the missing name is marked, not refused.
    EXPECT_EQ(s.ambient.texcoord, kColladaUndefined);
    EXPECT_EQ(s.diffuse.kind, kColladaTextureTerm); // the last of colour and texture wins
    EXPECT_EQ(s.diffuse.texcoord, "UV");
    EXPECT_EQ(s.specular.color[0], 1.0f);
    EXPECT_EQ(s.shininess.value, 20.0f);

    // Terms a level does not admit are skipped.
    ColladaShading lambert;
    node =
        Element("<lambert><specular><color>1 1 1 1</color></specular><shininess><float>9</float></shininess>"
                "<diffuse><color>0.5 0.5 0.5 1</color></diffuse></lambert>");
    ReadShading(kColladaLambert, node, lambert);
    // Both stay 0 although the fragment writes 1 and 9. The diffuse colour that follows them is
    // read, so a term that is passed over does not end the reading.
    EXPECT_EQ(lambert.specular.color[0], 0.0f);
    EXPECT_EQ(lambert.shininess.value, 0.0f);
    EXPECT_EQ(lambert.diffuse.color[0], 0.5f);
    ColladaShading constant;
    node = Element("<constant><diffuse><color>1 1 1 1</color></diffuse><transparency><float>x</float>"
                   "</transparency></constant>");
    ReadShading(kColladaConstant, node, constant);
    EXPECT_EQ(constant.diffuse.color[0], 0.0f);
    // Compare the accessor's stride "q", which became 0: a float term with unreadable text leaves
    // its default alone instead.
    EXPECT_EQ(constant.transparency.value, 1.0f); // no number keeps the default
}

TEST_F(ColladaReaders, EffectsProfilesAndParameters) {
    ColladaEffect effect;
    IXMLDOMNodePtr node = Element(
        "<effect name=\"E\"><profile_COMMON><newparam sid=\"surf\"><surface type=\"2D\"><init_from>img"
        "</init_from><format>A8R8G8B8</format></surface><sampler2D><source>surf</source><wrap_s>CLAMP</"
        "wrap_s>"
        "<magfilter>NEAREST</magfilter><border_color>1 0 0 0.5</border_color></sampler2D></newparam>"
        "<newparam sid=\"c\"><sampler2D><source>a<![CDATA[b]]></source></sampler2D></newparam>"
        "<technique sid=\"t\"><phong><diffuse><color>1 0 0 1</color></diffuse></phong></technique>"
        "<extra><technique profile=\"GOOGLEEARTH\"><double_sided>1</double_sided></technique></extra>"
        "</profile_COMMON><profile_CG/><profile_COMMON><extra><technique><double_sided>1</double_sided>"
        "</technique><technique><double_sided>true</double_sided></technique></extra></profile_COMMON>"
        "<extra><technique><anything/></technique></extra></effect>");
    ReadEffect(node, effect);
    EXPECT_EQ(effect.id, kColladaUndefined);
    EXPECT_EQ(effect.name, "E");
    // Three profiles are written, but profile_CG makes no entry, so index 1 is the second
    // profile_COMMON.
    ASSERT_EQ(effect.profiles.size(), 2u);
    const ColladaProfileCommon& p = effect.profiles[0];
    ASSERT_EQ(p.newParams.size(), 2u);
    // One newparam may hold a surface and a sampler together. Both land in the same entry, in
    // separate fields, which is why the surface's init_from and the sampler's source can be
    // checked side by side.
    const ColladaNewParam& both = p.newParams[0];
    EXPECT_EQ(both.surfaceType, "2D");
    EXPECT_EQ(both.surfaceInitFrom, "img");
    EXPECT_EQ(both.samplerSource, "surf");
    EXPECT_EQ(both.wrapS, "CLAMP");
    EXPECT_EQ(both.magFilter, "NEAREST");
    // The bytes are alpha, red, green, blue from the top. For "1 0 0 0.5" red is FF, and alpha is
    // 0.5 x 255 = 127.5, cut to 127 = 7F; rounding up would give 80 and fail here.
    EXPECT_EQ(both.borderColor, 0x7FFF0000u);
    EXPECT_EQ(p.newParams[1].samplerSource, "a"); // a CDATA section is no text child
    EXPECT_EQ(p.shading.model, kColladaPhong);
    EXPECT_TRUE(p.doubleSided);
    EXPECT_FALSE(effect.profiles[1].doubleSided); // "true" is not "1", and the last one wins
}

TEST_F(ColladaReaders, FloatArraysKeepTheirTextForTheConversion) {
    ColladaFloatArray a;
    IXMLDOMNodePtr node = Element("<float_array id=\"f\" count=\"3\"> 1 2 </float_array>");
    ReadFloatArray(node, a);
    EXPECT_EQ(a.id, "f");
    // The count is stored as written although two numbers follow, and the text is merely trimmed.
    // The reader does not compare the two.
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.text, "1 2");
}

TEST_F(ColladaReaders, NodesAndTheirTransforms) {
    ColladaNode n;
    // The point (1, 0, 0) checked below is first turned by 90 degrees about z to (0, 1, 0), then
    // moved by (1, 2, 3) to (1, 3, 3). In the opposite order it would end at (-2, 2, 3).
    IXMLDOMNodePtr node =
        Element("<node id=\"a\" name=\"A\" sid=\"s\" type=\"joint\"><translate>1 2 3</translate>"
                "<rotate>0 0 1 90</rotate><instance_node/><instance_node url=\"#lib\"/>"
                "<instance_camera url=\"#cam\"/><node name=\"B\" type=\"JOINT\"/><extra/></node>");
    ReadNode(node, n);
    EXPECT_EQ(n.id, "a");
    EXPECT_EQ(n.sid, "s");
    // The type is compared exactly: "joint" on this node does not count, "JOINT" on its child
    // does.
    EXPECT_FALSE(n.joint);
    ASSERT_EQ(n.children.size(), 1u);
    EXPECT_TRUE(n.children[0].joint);
    // A reference without a url keeps its place in the list as kColladaUndefined.
    EXPECT_EQ(n.instanceNodes, (std::vector<std::string>{kColladaUndefined, "#lib"}));
    EXPECT_EQ(n.instanceCameras, std::vector<std::string>{"#cam"});
    // The element written last acts first: rotated, then moved.
    ExpectNear(Transform(n.matrix, 1, 0, 0), {1, 3, 3});

    struct Case {
        const char* what;
        const char* transforms;
        std::array<float, 3> point;
    };
    // Each case sends (1, 0, 0) through the node. Matrix texts run row by row with the translation
    // in the fourth column, so the 17-number case adds (5, 6, 7) and gives (6, 6, 7). With two
    // matrices the point is moved to 2 and then doubled to 4; the other order would give 3. An
    // element with too few numbers leaves the point where it was.
    const Case cases[] = {
        {"12 numbers are too few", "<matrix>2 0 0 0 0 2 0 0 0 0 2 0</matrix>", {1, 0, 0}},
        {"17 numbers use the first 16", "<matrix>1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1 99</matrix>", {6, 6, 7}},
        {"two matrices, the second first",
         "<matrix>2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1</matrix><matrix>1 0 0 1 0 1 0 0 0 0 1 0 0 0 0 1</matrix>",
         {4, 0, 0}},
        {"scale", "<scale>2 3 4</scale>", {2, 0, 0}},
        {"scale with two numbers is ignored", "<scale>2 3</scale>", {1, 0, 0}},
        {"lookat", "<lookat>0 0 0 0 0 1 0 1 0</lookat>", {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColladaNode t;
        IXMLDOMNodePtr e = Element(std::string("<node>") + c.transforms + "</node>");
        ReadNode(e, t);
        ExpectNear(Transform(t.matrix, 1, 0, 0), c.point);
    }
    ColladaMatrix m = kColladaIdentity;
    IXMLDOMNodePtr few = Element("<matrix>1 2 3</matrix>");
    // A failed read returns false and leaves the caller's matrix as it was, so a too short element
    // cannot half overwrite it.
    EXPECT_FALSE(ReadMatrix(few, m));
    EXPECT_EQ(m, kColladaIdentity);
}

TEST_F(ColladaReaders, NodesNestOnlyBoundedlyDeep) {
    std::string xml;
    // The fragment nests 20 levels deeper than the limit. The surplus levels are dropped and the
    // outer ones kept, so the depth of the tree is not set by the document.
    for (int i = 0; i < kColladaMaxNodeDepth + 20; ++i)
        xml += "<node name=\"n\">";
    for (int i = 0; i < kColladaMaxNodeDepth + 20; ++i)
        xml += "</node>";
    ColladaNode n;
    IXMLDOMNodePtr node = Element(xml);
    ReadNode(node, n);
    // The node passed to ReadNode counts as level 1.
    int depth = 1;
    for (const ColladaNode* p = &n; !p->children.empty(); p = &p->children[0])
        ++depth;
    EXPECT_EQ(depth, kColladaMaxNodeDepth);
}

TEST_F(ColladaReaders, PrimitivesImagesInputsAndInstances) {
    ColladaMeshPrimitives p;
    IXMLDOMNodePtr node =
        Element("<polygons count=\"2\" material=\"m\"><input semantic=\"VERTEX\" offset=\"1.5\" "
                "source=\"#v\" set=\"2\"/><p>0 1 2</p><p>3 4 5</p><p>6 7 8</p><ph><p>1 2 3</p>"
                "<h>4 5</h><h>6 7</h></ph><vcount>3 3</vcount></polygons>");
    ReadPrimitives(node, p);
    // The count attribute stays 2 although three p elements follow; pTexts below shows what is
    // really there.
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.material, "m");
    ASSERT_EQ(p.inputs.size(), 1u);
    // "1.5" is read as an integer up to the point and gives 1.
    EXPECT_EQ(p.inputs[0].offset, 1);
    EXPECT_EQ(p.inputs[0].set, 2);
    ASSERT_EQ(p.pTexts.size(), 3u);
    EXPECT_EQ(p.pTexts[2], "6 7 8");
    // The p inside ph belongs to the polygon with holes, which is why pTexts above has three
    // entries and not four.
    ASSERT_EQ(p.polygonsWithHoles.size(), 1u);
    EXPECT_EQ(p.polygonsWithHoles[0].pText, "1 2 3");
    EXPECT_EQ(p.polygonsWithHoles[0].hTexts.size(), 2u);
    EXPECT_EQ(p.vcountText, "3 3");

    ColladaImage image;
    node = Element("<image id=\"i\" name=\"I\"><init_from><ref>a.png</ref></init_from></image>");
    ReadImage(node, image);
    // The path may stand in a ref child, as here, or directly as the text of init_from, as in the
    // next image, where the blanks around it are dropped.
    EXPECT_EQ(image.initFrom, "a.png");
    ColladaImage plain;
    node = Element("<image><init_from> ./tex/b.jpg </init_from></image>");
    ReadImage(node, plain);
    EXPECT_EQ(plain.initFrom, "./tex/b.jpg");

    ColladaDocument doc;
    node = Element("<scene><instance_visual_scene url=\"#one\" sid=\"x\" name=\"y\"/><instance_visual_scene "
                   "url=\"#two\"/></scene>");
    ReadScene(node, doc);
    // One address is stored, so the last instance_visual_scene wins.
    EXPECT_EQ(doc.sceneUrl, "#two");

    ColladaInstanceGeometry g;
    node = Element(
        "<instance_geometry url=\"#g\"><bind_material><technique_common><instance_material symbol=\"s\" "
        "target=\"#m\"><bind_vertex_input semantic=\"UV\" input_semantic=\"TEXCOORD\" input_set=\"1\"/>"
        "</instance_material><instance_material/></technique_common></bind_material></instance_geometry>");
    ReadInstanceGeometry(node, g);
    EXPECT_EQ(g.url, "#g");
    ASSERT_EQ(g.instanceMaterials.size(), 2u);
    EXPECT_EQ(g.instanceMaterials[0].target, "#m");
    ASSERT_EQ(g.instanceMaterials[0].bindVertexInputs.size(), 1u);
    EXPECT_EQ(g.instanceMaterials[0].bindVertexInputs[0].inputSet, 1);
    // An instance_material without attributes still takes its place in the list.
    EXPECT_EQ(g.instanceMaterials[1].symbol, kColladaUndefined);
}

TEST_F(ColladaReaders, GeometriesCamerasAndLibraries) {
    ColladaGeometry g;
    IXMLDOMNodePtr node = Element("<geometry id=\"g\"><convex_mesh/></geometry>");
    ReadGeometry(node, g);
    // A convex_mesh is not read as a mesh: the geometry is accepted, but its mesh stays in its
    // default state.
    EXPECT_EQ(g.mesh.vertices.id, kColladaUndefined);
    EXPECT_TRUE(g.mesh.builtParts.empty());

    // Cameras are read through and leave nothing behind.
    node = Element("<library_cameras><camera id=\"c\" name=\"C\"><optics><technique_common><perspective>"
                   "<xfov sid=\"x\">45</xfov><yfov>30</yfov><znear>0.1</znear><zfar>100</zfar></perspective>"
                   "</technique_common></optics></camera></library_cameras>");
    // The function is given no output structure, so its return value is all there is to check.
    EXPECT_TRUE(ReadLibraryCameras(node));

    std::vector<ColladaMaterial> materials;
    node = Element("<library_materials><material id=\"m\" name=\"M\"><instance_effect url=\"#e\"/></material>"
                   "<material/><other/></library_materials>");
    ReadLibraryMaterials(node, materials);
    // The empty material counts as an entry, the unknown element beside it does not.
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].instanceEffectUrl, "#e");
    EXPECT_EQ(materials[1].instanceEffectUrl, kColladaUndefined);
}

} // namespace
