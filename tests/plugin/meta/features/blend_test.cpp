// Blends: the shape and the selection scaled and transformed through the registry, members created
// on access, and the selection's entries by number.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/features/blend.h"
#include "plugin/meta/m3d/document.h"

#include <string>

namespace {

using wq5test::ModelTest;

// Parses BLEND trees from text, runs feature operations on them and compares the resulting text,
// or the points and vectors read back, without tolerance. One selection text with three surface
// references serves all the tests, so each expected position traces back to it. The operations
// change the tree in place, so a node fetched before a transform shows the new values after it.
class BlendTest : public ModelTest {
protected:
    vectorC3d<double> P3(metaTreePtrT node, const char* key) {
        return mObjPoint3dC(Find(node, key), 0).getValue();
    }
};

// Every point lies off the origin, so a scale or a shift shows in it. The vectors are unit vectors
// along the axes, so a turn shows in their direction and a scale in their length.
const std::string kSelection = "BLENDSEL{BLENDFACES{BLENDSURREF{POINT3D{1.0 2.0 3.0} VEC3D{0.0 0.0 1.0}} "
                               "BLENDSURREF{POINT3D{4.0 0.0 0.0} VEC3D{1.0 0.0 0.0}}} "
                               "BLENDFACESINTER{BLENDSURREF{POINT3D{0.0 5.0 0.0} VEC3D{0.0 1.0 0.0}}}}";

TEST_F(BlendTest, ScaleThroughTheRegistry) {
    struct Case {
        const char* what;
        std::string blend;
        const char* shape;
        const char* expectShape;
    } cases[] = {
        {"round", "BLEND{BLENDROUND{BLENDROUNDRAD{1.5}} " + kSelection + "}", "BLENDROUND",
         "BLENDROUND{BLENDROUNDRAD{4.5}}"},
        {"chamfer (a round beside it is left)",
         "BLEND{BLENDROUND{BLENDROUNDRAD{1.5}} BLENDCHAMFER{BLENDCHAMFEROFF1{1.0} BLENDCHAMFEROFF2{2.0}} " +
             kSelection + "}",
         "BLENDCHAMFER", "BLENDCHAMFER{BLENDCHAMFEROFF1{3.0} BLENDCHAMFEROFF2{6.0}}"},
        {"neither: a round is made", "BLEND{" + kSelection + "}", "BLENDROUND",
         "BLENDROUND{BLENDROUNDRAD{0.0}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        metaTreePtrT part = Doc("PART{ITEMS{" + c.blend + "}}");
        // The call goes to the part and has to reach the blend inside ITEMS. A unit base of one
        // third triples the lengths: radius 1.5 becomes 4.5.
        m3dPartC(part, 0).setUnitBase(1.0 / 3.0, false);
        metaTreePtrT blend = Find(Find(part, "ITEMS"), "BLEND");
        EXPECT_EQ(Text(Find(blend, c.shape)), c.expectShape);
        // Where both shapes are present only the chamfer is scaled, so the round has to keep 1.5
        // instead of becoming 4.5.
        if (std::string(c.shape) == "BLENDCHAMFER") {
            EXPECT_EQ(Text(Find(blend, "BLENDROUND")), "BLENDROUND{BLENDROUNDRAD{1.5}}");
        }
        metaTreePtrT faces = Find(Find(blend, "BLENDSEL"), "BLENDFACES");
        metaTreePtrT first = Find(faces, "BLENDSURREF");
        EXPECT_EQ(P3(first, "POINT3D"), (vectorC3d<double>{3, 6, 9}));
        // Vectors are directions, so scaling lengths leaves them alone.
        EXPECT_EQ(P3(first, "VEC3D"), (vectorC3d<double>{0, 0, 1}));
        // Numbers start at 0, so this is the second reference: (4, 0, 0) becomes (12, 0, 0), which
        // shows that the scale does not stop at the first entry.
        EXPECT_EQ(P3(metaObjectC(faces, 0).findChildByNumber(1), "POINT3D"), (vectorC3d<double>{12, 0, 0}));
        EXPECT_EQ(P3(Find(Find(Find(blend, "BLENDSEL"), "BLENDFACESINTER"), "BLENDSURREF"), "POINT3D"),
                  (vectorC3d<double>{0, 15, 0}));
    }

    // Only the shape and the selection: the feature base's annotation sets and history stay.
    metaTreePtrT blend = Doc("BLEND{BLENDROUND{BLENDROUNDRAD{2.0}} ANNOTATIONSETS{ANNOTATIONSETPOINT{"
                             "ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}}}} HISTORY{BASE}}");
    EXPECT_EQ(m3dGeomOpBaseC(blend, 0).scale(2.0), 1);
    // The empty BLENDSEL at the end was not in the source text: scaling accesses the selection,
    // and that access creates it.
    EXPECT_EQ(Text(blend), "BLEND{BLENDROUND{BLENDROUNDRAD{4.0}} ANNOTATIONSETS{ANNOTATIONSETPOINT{"
                           "ANNOTATIONPOINT{POINT3D{1.0 1.0 1.0}}}} HISTORY{BASE} BLENDSEL}");
}

TEST_F(BlendTest, Transform) {
    metaTreePtrT blend = Doc("BLEND{BLENDROUND{BLENDROUNDRAD{1.5}} " + kSelection + "}");
    m3dGeomOpBaseC feature(blend, 0);
    ASSERT_EQ(feature.transform(wq5test::Translation(10, 0, 0)), 1);
    metaTreePtrT first = Find(Find(Find(blend, "BLENDSEL"), "BLENDFACES"), "BLENDSURREF");
    EXPECT_EQ(P3(first, "POINT3D"), (vectorC3d<double>{11, 2, 3}));
    // A translation moves points only; the direction stays (0, 0, 1).
    EXPECT_EQ(P3(first, "VEC3D"), (vectorC3d<double>{0, 0, 1}));
    EXPECT_EQ(Text(Find(blend, "BLENDROUND")), "BLENDROUND{BLENDROUNDRAD{1.5}}");

    // A quarter turn about z with a scale of 2 in its block: the vector turns and is not made a unit
    // vector again.
    matrixC4x4<double> m;
    // Points multiply as row vectors: x goes to (0, 2, 0) and y to (-2, 0, 0). The expected values
    // rely on the constructor leaving zeros in the translation and the other entries not written
    // here.
    m[0] = 0, m[1] = 2, m[4] = -2, m[5] = 0, m[10] = 2;
    ASSERT_EQ(feature.transform(m), 1);
    // The second transform acts on the result of the first: (11, 2, 3) gives x = 2 * -2 = -4, y =
    // 11 * 2 = 22 and z = 3 * 2 = 6.
    EXPECT_EQ(P3(first, "POINT3D"), (vectorC3d<double>{-4, 22, 6}));
    EXPECT_EQ(P3(first, "VEC3D"), (vectorC3d<double>{0, 0, 2}));
    metaTreePtrT inter = Find(Find(Find(blend, "BLENDSEL"), "BLENDFACESINTER"), "BLENDSURREF");
    EXPECT_EQ(P3(inter, "VEC3D"), (vectorC3d<double>{-2, 0, 0}));
}

TEST_F(BlendTest, MembersAndSelection) {
    metaTreePtrT node = Doc("BLEND{" + kSelection + "}");
    const m3dFeatBlendC blend(node, 0);
    // Both questions must come before any getter, because getRound below adds the member they look
    // for.
    EXPECT_FALSE(blend.isChamfer());
    EXPECT_FALSE(blend.isRound());
    // Starts at 1 so that the 0 checked below proves the getter wrote it: a radius that is absent
    // reads as 0.0 with ok cleared.
    int32_t ok = 1;
    EXPECT_EQ(blend.getRound().getRadius(&ok), 0.0);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(blend.isRound());
    // Each getChamfer call yields a new wrapper on the same node, so what one temporary sets the
    // next one reads.
    blend.getChamfer().setOffset1(1.25);
    blend.getChamfer().setOffset2(0.5);
    EXPECT_TRUE(blend.isChamfer());
    EXPECT_EQ(blend.getChamfer().getOffset1(), 1.25);
    EXPECT_EQ(blend.getChamfer().getOffset2(), 0.5);

    const m3dFeatBlendSelectionC selection = blend.getSelection();
    // Counts the lists, BLENDFACES and BLENDFACESINTER, not the three references inside them.
    EXPECT_EQ(selection.getSelectionCount(), 2);
    EXPECT_TRUE(metaObjectC(selection.findByNumber(0), 0).isNamed("BLENDFACES"));
    EXPECT_TRUE(metaObjectC(selection.findByNumber(1), 0).isNamed("BLENDFACESINTER"));
    // Two entries have the numbers 0 and 1; a number past the end or below zero gives null.
    EXPECT_EQ(selection.findByNumber(2), nullptr);
    EXPECT_EQ(selection.findByNumber(-1), nullptr);
    EXPECT_EQ(m3dFeatBlendFacesC(selection.findByNumber(0), 0).elementCount(), 2);
    // A blend is neither cut nor body and resolves as it is.
    EXPECT_EQ(m3dFeatGenC(node, 0).isCut(), 2u);
    EXPECT_EQ(m3dFeatGenC(node, 0).resolveIntoItems(), 1);
}

} // namespace
