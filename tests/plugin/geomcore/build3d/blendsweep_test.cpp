// BLEND and SWEEP in the item walk: rounds and chamfers found from reference faces of a 10 mm cube,
// ruled sweeps between two sketches, and what each reports when it cannot build.
#include "platform/nxopen/nxopen/features.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/buildfeatures3d/blendsweep3d.h"
#include "plugin/geomcore/errors.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>

namespace {

using namespace buildtest;

// The reference to a face by a point lying on it. The direction is 0, 0, 1 for each point, also
// for those on the side faces, so the tests tell faces apart by the point.
std::string Point(double x, double y, double z) {
    return "BLENDSURREF{POINT3D{" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
           "} VEC3D{0.0 0.0 1.0}}";
}
// The edge where the cube's faces x = 0 and y = 0 meet, and the one where x = 10 and y = 10 meet.
const std::string kNearEdge = "BLENDFACESINTER{" + Point(0, 5, 5) + " " + Point(5, 0, 5) + "}";
// Uses the same scheme as the near edge, with points in the middle of the two faces. The two edges
// are diagonal opposites, so their rounds do not meet and their losses add up.
const std::string kFarEdge = "BLENDFACESINTER{" + Point(10, 5, 5) + " " + Point(5, 10, 5) + "}";
const std::string kRound1 = "BLENDROUND{BLENDROUNDRAD{1.0}}";
// A round of radius 1 takes from the square corner of 1 by 1 what lies outside the quarter circle,
// 1 - pi/4, along the 10 mm edge: about 2.146, which leaves about 997.854 of the cube.
const double kRoundLoss = (1 - M_PI / 4) * 10;

// The shape may be empty, which gives a BLEND with a selection but neither round nor chamfer.
std::string Blend(const std::string& selection, const std::string& shape) {
    return "BLEND{NAME{\"b1\"} BLENDSEL{" + selection + "} " + shape + "}";
}

// OCCT's own round of one vertical edge of the cube (all four are alike).
double OcctRoundedCube() {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(box, TopAbs_EDGE, edges);
    BRepFilletAPI_MakeFillet fillet(box);
    // The indices of the map start at 1, so this is its first edge.
    fillet.Add(1.0, TopoDS::Edge(edges(1)));
    GProp_GProps props;
    BRepGProp::VolumeProperties(fillet.Shape(), props);
    // The properties are taken with density 1, so the mass is the volume.
    return props.Mass();
}

std::vector<std::string> FeatureTypes(NXOpen::Part* part) {
    std::vector<std::string> out;
    for (NXOpen::Features::Feature* f : part->Features()->ToArray())
        out.push_back(f->FeatureType().GetUTF8Text());
    return out;
}

// Adds the two commands under test to the reader of the item walk. Run and RunFailing start from
// item text, RunDocument from a document that the test keeps and can compare afterwards.
class BlendSweep : public Items {
public:
    BlendSweep() {
        reader.addCommand(new meta3dComFeatBlendC);
        reader.addCommand(new meta3dComFeatSweepC);
    }
    // Runs the document's items with a fresh context (a second build of one document).
    void RunDocument(metaObjectC& document) {
        // A new context starts without the built features and loop counts of an earlier run, so a
        // second build is judged by its own values.
        context = std::make_unique<ugPartC>(document.getNode(), 0);
        // Set before the items run, because the new context has not been given the part of the
        // test yet.
        context->ugActivePart = part->Tag();
        reader.exeNode(document.getChild("ITEMS"), context.get(), 0);
    }
    // Catches errorC alone and gives back its text; another kind of exception goes on and fails
    // the test. "no error" stands for a run that returned normally.
    std::string RunFailing(const std::string& items) {
        try {
            Run(items);
        } catch (const errorC& e) {
            return e.getMessage().toUtf8();
        }
        return "no error";
    }
};

// Checks the volume twice, against the formula and against a round made directly with OCCT. The
// second tolerance is tighter, since the same kernel operation should give nearly the same number.
TEST_F(BlendSweep, ARoundOfTwoAdjacentFacesIsOneEdgeBlendAsOcctRoundsIt) {
    FreshPart("round", true);
    Run(Blend(kNearEdge, kRound1));
    EXPECT_NEAR(Volume(), 1000 - kRoundLoss, 1e-6);
    EXPECT_NEAR(Volume(), OcctRoundedCube(), 1e-9);
    EXPECT_EQ(Built(), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(FeatureTypes(part), (std::vector<std::string>{"BLOCK", "BLEND"}));
    // The NAME in the item is "b1", the name on the host feature is in capitals.
    EXPECT_EQ(std::string(part->Features()->ToArray().back()->Name().GetUTF8Text()), "B1")
        << "named after NAME";
}

TEST_F(BlendSweep, BlendShapesAndSelections) {
    struct Case {
        const char* name;
        std::string items;
        double volume;
        std::vector<std::string> types;
    };
    // The volumes are worked out by hand. The chamfer of 1 by 2 removes a triangle of area 1 along
    // 10 mm, leaving 990. For the top face, 900 lies below the chamfer and a frustum of height 1
    // above it, (100 + 64 + 80) / 3, together about 981.333. The third point of the intersection
    // case lies off the cube and must be ignored, without a warning.
    const std::vector<Case> cases = {
        {"chamfer of two offsets",
         Blend(kNearEdge, "BLENDCHAMFER{BLENDCHAMFEROFF1{1.0} BLENDCHAMFEROFF2{2.0}}"),
         990,
         {"BLOCK", "CHAMFER"}},
        {"a round with a chamfer is a round",
         Blend(kNearEdge, kRound1 + " BLENDCHAMFER{BLENDCHAMFEROFF1{1.0}}"),
         1000 - kRoundLoss,
         {"BLOCK", "BLEND"}},
        {"two selections make one feature",
         Blend(kNearEdge + " " + kFarEdge, kRound1),
         1000 - 2 * kRoundLoss,
         {"BLOCK", "BLEND"}},
        {"an intersection takes its first two faces",
         Blend("BLENDFACESINTER{" + Point(0, 5, 5) + " " + Point(5, 0, 5) + " " + Point(50, 50, 50) + "}",
               kRound1),
         1000 - kRoundLoss,
         {"BLOCK", "BLEND"}},
        // The four edges of the top face, chamfered 1 by 1: a frustum of squares 10 and 8 over 9.
        {"the edges of a face",
         Blend("BLENDFACES{" + Point(5, 5, 10) + "}",
               "BLENDCHAMFER{BLENDCHAMFEROFF1{1.0} BLENDCHAMFEROFF2{1.0}}"),
         900 + (100 + 64 + 80) / 3.0,
         {"BLOCK", "CHAMFER"}},
        {"neither round nor chamfer builds nothing", Blend(kNearEdge, ""), 1000, {"BLOCK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPart("shape", true);
        // Each case is built in a new part with a new recorder, so neither features nor warnings
        // are carried over.
        TviaCadXchg::creationWarningRecorderC warnings;
        Run(c.items);
        EXPECT_NEAR(Volume(), c.volume, 1e-6);
        EXPECT_EQ(FeatureTypes(part), c.types);
        EXPECT_TRUE(warnings.warnings().empty());
    }
}

// Separates two kinds of failure. A missing face in a face set or an unknown element warns at
// level 50 and ends quietly; a missing face of an intersection warns at level 0 and raises an
// error too.
TEST_F(BlendSweep, FacesThatAreNotFoundWarnOrRaise) {
    struct Case {
        const char* name;
        std::string selection;
        int level;
        std::string warning, error; // no error: the command ends quietly after its warning
    };
    // The points with x = 50 lie off the cube and so find no face. The last case gives one point,
    // which leaves the second face of the intersection without a reference.
    const std::vector<Case> cases = {
        {"a face of a face set", "BLENDFACES{" + Point(5, 5, 10) + " " + Point(50, 5, 5) + "}", 50,
         "Blend fehlgeschlagen 'BLEND': Reference face could not be found", ""},
        {"an element of another kind", kNearEdge + " BLENDOTHER{}", 50,
         "Blend fehlgeschlagen 'BLEND': Unknown input for feature.", ""},
        {"the first face of an intersection",
         "BLENDFACESINTER{" + Point(50, 5, 5) + " " + Point(5, 0, 5) + "}", 0,
         "Blend fehlgeschlagen 'BLEND': The first reference face could not be found",
         "Part 'shape'; Blend fehlgeschlagen: 'BLEND'. Reason: The first reference face could not be found"},
        {"the second face of an intersection", "BLENDFACESINTER{" + Point(0, 5, 5) + "}", 0,
         "Blend fehlgeschlagen 'BLEND': The second reference face could not be found",
         "Part 'shape'; Blend fehlgeschlagen: 'BLEND'. Reason: The second reference face could not be found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPart("shape", true);
        TviaCadXchg::creationWarningRecorderC warnings;
        const std::string error = RunFailing(Blend(c.selection, kRound1));
        // The error begins with a source line that the test does not fix, so its start and its end
        // are compared and the middle is left open.
        if (c.error.empty())
            EXPECT_EQ(error, "no error");
        else
            EXPECT_TRUE(error.starts_with("Fehler in ") && error.ends_with(":\n" + c.error + "\n")) << error;
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].level, c.level);
        // The warning names the part of the document, P, whereas the error names the host part
        // made by FreshPart, shape.
        EXPECT_EQ(warnings.warnings()[0].source, "Geometry engine; part 'P'");
        EXPECT_EQ(warnings.warnings()[0].message, c.warning);
        EXPECT_NEAR(Volume(), 1000, 1e-9) << "nothing is blended";
        // The block is still the sole feature: a failed blend must not leave a broken one behind.
        EXPECT_EQ(part->Features()->ToArray().size(), 1u);
    }
}

// A radius of 20 does not fit a cube of 10 mm, so the faces are found but the host refuses the
// round. Its reason, which begins with "blend: ", has to appear in both the warning and the error.
TEST_F(BlendSweep, ABlendTheHostRefusesWarnsAndRaisesWithTheHostsReason) {
    FreshPart("big", true);
    TviaCadXchg::creationWarningRecorderC warnings;
    const std::string error = RunFailing(Blend(kNearEdge, "BLENDROUND{BLENDROUNDRAD{20.0}}"));
    EXPECT_NE(error.find("Part 'big'; Blend fehlgeschlagen: 'BLEND'. Reason: blend: "), std::string::npos)
        << error;
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 0);
    EXPECT_TRUE(warnings.warnings()[0].message.starts_with("Blend fehlgeschlagen: 'BLEND': blend: "))
        << warnings.warnings()[0].message;
    EXPECT_EQ(part->Features()->ToArray().size(), 1u);
}

// A 10 × 10 square centred on the z axis at the height, its normal up or down.
std::string Square(const std::string& name, double z, bool down, double half = 5) {
    // Turned down, the y and z axes both change sign, a half turn about x. The axes stay
    // right-handed, and the rectangle, being symmetric about the origin, covers the same area as
    // before.
    const std::string yz = down ? "0.0 -1.0 0.0 0.0 0.0 0.0 -1.0 0.0 " : "0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 ";
    return "SKETCH{NAME{\"" + name + "\"} MAT{1.0 0.0 0.0 0.0 " + yz + "0.0 0.0 " + std::to_string(z) +
           " 1.0} " + Rectangle(-half, half, -half, half) + "}";
}

// The second sketch looks down at the first, so the sweep has to reflect it. The test builds one
// document twice to show that the reflection works on a copy: had the document been changed, the
// second run would find nothing to reverse.
TEST_F(BlendSweep, ASweepToAFacingSketchReflectsACopyAndLeavesTheDocumentAsItWas) {
    const std::string items = Square("K1", 0, false) + " " + Square("K2", 10, true) +
                              " SWEEP{NAME{\"W1\"} SWEEPSKLIST{\"K1\" \"K2\"}}";
    FreshPart("sweep", false);
    metaObjectC& document = Document(PartText("P", {}, items));
    // Looks up the second item, K2, anew at each call, so the text after the build is read from
    // the document as it is then.
    auto reflected = [&] { return metaObjectC(document.getChild("ITEMS"), 0).findChildByNumber(1); };
    const std::string before = metaObjectC(reflected(), 0).toText().toUtf8();
    RunDocument(document);
    EXPECT_EQ(context->reverseLoops, 1) << "the second sketch faced the first";
    // Two squares of 10 by 10 at a distance of 10 give 1000.
    EXPECT_NEAR(Volume(), 1000, 1e-6);
    EXPECT_EQ(Built(), (std::vector<std::string>{"W1"})) << "the first body of the part is the ruled one";
    EXPECT_EQ(context->firstBodyPending, 0);
    EXPECT_EQ(metaObjectC(reflected(), 0).toText().toUtf8(), before);
    EXPECT_NE(before.find("MAT{1.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 -1.0"), std::string::npos) << before;

    FreshPart("sweep2", false);
    RunDocument(document);
    EXPECT_EQ(context->reverseLoops, 1) << "the document's sketch still faces the first one";
    EXPECT_NEAR(Volume(), 1000, 1e-6);
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 1u);
    // A clean solid between two squares has two ends and four sides; additional faces would show a
    // twisted or split result.
    EXPECT_EQ(bodies.front()->GetFaces().size(), 6u);
}

TEST_F(BlendSweep, ALaterSweepUnitesWithTheBodyOrSubtractsFromIt) {
    struct Case {
        const char* name;
        std::string sweep;
        double volume;
        const char* boolean;
    };
    // The block B1 is 10 × 20 × 30 from the origin; the squares stand on its top or pass through it.
    const std::string boss = Square("K1", 30, false, 2) + " " + Square("K2", 40, false, 2);
    // Square always centres on the z axis, so the hole is written out: 2 by 2 around x = 5, y =
    // 10, from z = -1 to 31. It sticks out of the block at both ends, and what it removes is 4
    // times 30, 120.
    const std::string hole =
        "SKETCH{NAME{\"K1\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 5.0 10.0 -1.0 "
        "1.0} " +
        Rectangle(-1, 1, -1, 1) +
        "} SKETCH{NAME{\"K2\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 5.0 10.0 "
        "31.0 1.0} " +
        Rectangle(-1, 1, -1, 1) + "}";
    // The boss is 4 by 4 and 10 high, 160. It stands on the corner of the block at the z axis, so
    // a quarter of its base touches the top, enough to make one body.
    const std::vector<Case> cases = {
        {"unite", boss + " SWEEP{NAME{\"W1\"} SWEEPSKLIST{\"K1\" \"K2\"}}", 6000 + 160, "UNITE"},
        {"SOLIDOP 1 subtracts", hole + " SWEEP{NAME{\"W1\"} SWEEPSKLIST{\"K1\" \"K2\"} SOLIDOP{1}}",
         6000 - 120, "SUBTRACT"},
    };
    const std::string block =
        SketchXY("S1", 0, 10, 0, 20) + " BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{30.0 0.0 0.0}}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPart("later", false);
        Run(block + " " + c.sweep);
        EXPECT_NEAR(Volume(), c.volume, 1e-6);
        EXPECT_EQ(part->Bodies()->ToArray().size(), 1u);
        EXPECT_EQ(Built(), (std::vector<std::string>{"B1", "W1"}));
        // Entry 0 is the block and entry 1 the sweep, whose tags have to include both host
        // features it made.
        EXPECT_EQ(context->builtFeatures.at(1).tags.count(), 2) << "the ruled and the boolean feature";
        EXPECT_EQ(FeatureTypes(part).back(), c.boolean);
        EXPECT_EQ(context->reverseLoops, 0);
    }
}

// Built first by another feature, the first sketch gives no reference normal: the second one is
// built as it stands, without reverse loops.
TEST_F(BlendSweep, AFirstSketchBuiltBeforeLeavesTheSecondUnreflected) {
    FreshPart("before", false);
    // The BASE uses K1 before the sweep does and builds 10 by 10 by 5, 500. The sweep adds 1000 on
    // the other side of z = 0, and the two share the square in that plane, so they unite to one
    // body.
    Run(Square("K1", 0, false) + " BASE{NAME{\"B1\"} USED{\"K1\"} TYP{EXTRUDE} PARAM{5.0 1.0 0.0}} " +
        Square("K2", 10, true) + " SWEEP{NAME{\"W1\"} SWEEPSKLIST{\"K1\" \"K2\"}}");
    EXPECT_EQ(context->reverseLoops, 0);
    EXPECT_EQ(Built(), (std::vector<std::string>{"B1", "W1"}));
    EXPECT_NEAR(Volume(), 500 + 1000, 1e-6) << "the block below z = 0 and the ruled solid above it";
    EXPECT_EQ(part->Bodies()->ToArray().size(), 1u);
}

// The part contains three usable sketches in each round, so the length of the list, one, three or
// none, is the sole reason for the warning.
TEST_F(BlendSweep, ASweepOfOtherThanTwoSketchesWarnsAndBuildsNothing) {
    for (const char* list : {"SWEEPSKLIST{\"K1\"}", "SWEEPSKLIST{\"K1\" \"K2\" \"K3\"}", "SWEEPSKLIST{}"}) {
        SCOPED_TRACE(list);
        FreshPart("few", false);
        TviaCadXchg::creationWarningRecorderC warnings;
        Run(Square("K1", 0, false) + " " + Square("K2", 10, false) + " " + Square("K3", 20, false) +
            " SWEEP{NAME{\"W1\"} " + list + "}");
        // Not even a sketch feature is left in the part, so the list is refused before anything is
        // made on the host.
        EXPECT_TRUE(part->Features()->ToArray().empty());
        EXPECT_TRUE(Built().empty());
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].level, 50);
        EXPECT_NE(warnings.warnings()[0].message.find("Sweep 'W1' names"), std::string::npos);
    }
}

} // namespace
