// Edge blends, chamfers, ruled features and boolean features of the session, against OCCT's own
// results for the same shapes.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/blends.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Curve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>

namespace {

using namespace NXOpen;

// Gives the total over the part's bodies. A part without bodies counts as 0, so the measure
// manager is not asked about an empty list.
double Volume(Part* part) {
    const std::vector<Body*> bodies = part->Bodies()->ToArray();
    return bodies.empty() ? 0 : part->MeasureManager()->NewMassProperties({}, 0.99, bodies)->Volume();
}

// The face of the body whose box lies at the coordinate along the axis (a block's side).
Face* Side(Body* body, int axis, double at) {
    // The box holds the three minima first and then the three maxima, so box[axis] and box[axis +
    // 3] bound the face along one axis.
    for (Face* f : body->GetFaces()) {
        double box[6];
        int type = 0;
        double point[3], dir[3], radius = 0, rad = 0;
        int sense = 0;
        UF_MODL_ask_face_data(f->Tag(), &type, point, dir, box, &radius, &rad, &sense);
        // Both bounds must lie at the coordinate, which picks a face flat across the axis. For
        // Side(cube, 0, 0) the face x = 0 has 0 and 0 and is taken, the face x = 10 has 10 and 10,
        // and the faces across y or z run from 0 to 10 and fail the second test.
        if (std::abs(box[axis] - at) < 1e-9 && std::abs(box[axis + 3] - at) < 1e-9) return f;
    }
    // No face lies there. The callers name a plane of a block they have just made, with axis 0, 1
    // or 2 for x, y or z.
    return nullptr;
}

// OCCT's own round of the box edge where x = 0 meets y = 0.
double OcctFilletedCube(double side, double radius) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(side, side, side).Shape();
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    // The map holds an edge once although two faces share it, so the edge found below is added to
    // the fillet a single time.
    TopExp::MapShapesAndAncestors(box, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    BRepFilletAPI_MakeFillet fillet(box);
    // OCCT's indexed maps count from 1, and Extent() is itself a valid index.
    for (int i = 1; i <= edgeFaces.Extent(); ++i) {
        double f = 0, l = 0;
        Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(edgeFaces.FindKey(i)), f, l);
        const gp_Pnt a = c->Value(f), b = c->Value(l);
        // Both ends must lie on the z axis. One end alone would also let in the edges that leave
        // the origin along x and y.
        if (std::abs(a.X()) < 1e-9 && std::abs(a.Y()) < 1e-9 && std::abs(b.X()) < 1e-9 &&
            std::abs(b.Y()) < 1e-9)
            fillet.Add(radius, TopoDS::Edge(edgeFaces.FindKey(i)));
    }
    GProp_GProps props;
    // Shape() runs the build itself when Build() was not called before.
    BRepGProp::VolumeProperties(fillet.Shape(), props);
    // Volume properties assume density 1 unless told otherwise, so the mass is the volume.
    return props.Mass();
}

// Four lines head to tail from the corner (x0, y0), counterclockwise seen from +z when x0 < x1 and
// y0 < y1. Two squares made here start at the same corner and run the same way, so a ruled feature
// between them can join corner to corner without a twist, as the expected volumes assume.
std::vector<IBaseCurve*> Square(Part* part, double x0, double x1, double y0, double y1, double z) {
    return {part->Curves()->CreateLine({x0, y0, z}, {x1, y0, z}),
            part->Curves()->CreateLine({x1, y0, z}, {x1, y1, z}),
            part->Curves()->CreateLine({x1, y1, z}, {x0, y1, z}),
            part->Curves()->CreateLine({x0, y1, z}, {x0, y0, z})};
}

// Makes a ruled feature from two closed loops, each put into its own section by one dumb curve
// rule. The feature outlives the builder, which is destroyed once it has committed.
Features::Feature* Ruled(Part* part, const std::vector<IBaseCurve*>& a, const std::vector<IBaseCurve*>& b) {
    Features::RuledBuilder* builder = part->Features()->CreateRuledBuilder(nullptr);
    builder->FirstSection()->AddToSection({part->ScRuleFactory()->CreateRuleCurveDumb(a)}, nullptr, nullptr,
                                          nullptr, {}, Section::ModeCreate, false);
    builder->SecondSection()->AddToSection({part->ScRuleFactory()->CreateRuleCurveDumb(b)}, nullptr, nullptr,
                                           nullptr, {}, Section::ModeCreate, false);
    Features::Feature* made = builder->CommitFeature();
    builder->Destroy();
    return made;
}

// Runs one boolean with a single tool body. The target keeps its identity and the tool is used up,
// so a caller may go on with the target's pointer but not with the tool's.
Features::Feature* Join(Part* part, Body* target, Body* tool, Features::Feature::BooleanType type) {
    Features::BooleanBuilder* builder = part->Features()->CreateBooleanBuilderUsingCollector(nullptr);
    builder->SetTarget(target);
    ScCollector* tools = part->ScCollectors()->CreateCollector();
    // The rule goes into the collector before the builder receives it.
    tools->ReplaceRules({part->ScRuleFactory()->CreateRuleBodyDumb({tool}, false)}, false);
    builder->SetToolBodyCollector(tools);
    builder->SetOperation(type);
    // Commit() returns a more general type than a feature, hence the cast.
    auto* made = dynamic_cast<Features::Feature*>(builder->Commit());
    builder->Destroy();
    return made;
}

// Each test starts with a part holding a 10 × 10 × 10 block with one corner at the origin. Its
// volume of 1000 is the base of the expected numbers below.
class Blends : public nxtest::Fresh {
public:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        part = nxtest::NewPart("blends");
        cube = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    }
    // Collects the edges that the two faces share. The collector and its rule are made in the
    // fixture's part, so the faces must come from that part too; a test that works in another part
    // builds its own collector.
    ScCollector* Intersection(Face* a, Face* b) {
        ScCollector* c = part->ScCollectors()->CreateCollector();
        c->ReplaceRules({part->ScRuleFactory()->CreateRuleEdgeIntersect({a}, {b})}, false);
        return c;
    }
    // The radius is text because it becomes the right-hand side of an expression that can be
    // edited later. An edge set that cannot be rounded shows as an NXException thrown out of this
    // method.
    Features::Feature* Round(ScCollector* edges, const char* radius) {
        Features::EdgeBlendBuilder* b = part->Features()->CreateEdgeBlendBuilder(nullptr);
        b->AddChainset(edges, radius);
        b->SetMoveSharpEdge(true);
        Features::Feature* made = b->CommitFeature();
        b->Destroy();
        return made;
    }
    Part* part = nullptr;
    Body* cube = nullptr;
};

TEST_F(Blends, ARoundOfTheEdgeWhereTwoFacesMeetIsOcctsOwnFillet) {
    // These two sides meet in the edge along z at x = y = 0, the same edge that OcctFilletedCube
    // rounds.
    ScCollector* edges = Intersection(Side(cube, 0, 0), Side(cube, 1, 0));
    ASSERT_EQ(edges->objects.size(), 1u) << "two adjacent faces of a block meet in one edge";
    Features::Feature* round = Round(edges, "1");
    EXPECT_EQ(std::string(round->FeatureType().GetText()), "BLEND");
    // A round of radius r on a square edge removes r² - πr²/4 per unit of length. With r = 1 and
    // length 10 that is about 2.146, which leaves 997.854.
    EXPECT_NEAR(Volume(part), 1000 - (1 - M_PI / 4) * 10, 1e-6);
    EXPECT_NEAR(Volume(part), OcctFilletedCube(10, 1), 1e-9);
    EXPECT_EQ(part->Bodies()->ToArray().size(), 1u);
    EXPECT_EQ(round->GetBodies().front()->Tag(), cube->Tag()) << "a blend changes its body";
    // Its radius is an expression: a new value takes effect at the update.
    round->GetExpressions().front()->SetRightHandSide("2");
    // Setting the right-hand side alone is not enough for the check; the update rebuilds the body.
    // With r = 2 the cut is four times as large, about 8.584.
    ASSERT_EQ(UF_MODL_update(), 0);
    EXPECT_NEAR(Volume(part), 1000 - (1 - M_PI / 4) * 40, 1e-6);
}

TEST_F(Blends, ChamfersTakeTwoOffsetsOrOneAndTheEdgesOfWholeFaces) {
    // Two offsets on one edge: the triangle 1 × 2 along 10 is cut off.
    Features::ChamferBuilder* b = part->Features()->CreateChamferBuilder(nullptr);
    b->SetFirstOffset("1");
    b->SetSecondOffset("2");
    b->SetOption(Features::ChamferBuilder::ChamferOptionTwoOffsets);
    b->SetSmartCollector(Intersection(Side(cube, 0, 0), Side(cube, 1, 0)));
    EXPECT_EQ(std::string(b->CommitFeature()->FeatureType().GetText()), "CHAMFER");
    b->Destroy();
    // The triangle has area 1 × 2 / 2 = 1 and length 10. The volume is the same whichever face
    // gets the longer offset, so this check does not fix their order.
    EXPECT_NEAR(Volume(part), 1000 - 10, 1e-6);

    // Symmetric offsets on the four edges of the top face: each cuts 0.5 × 10 less the corners.
    Part* other = nxtest::NewPart("chamfer2");
    Body* block = nxtest::Block(other, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    ScCollector* top = other->ScCollectors()->CreateCollector();
    top->ReplaceRules({other->ScRuleFactory()->CreateRuleEdgeFace({Side(block, 2, 10)})}, false);
    EXPECT_EQ(top->objects.size(), 4u);
    // No option is set here: the volume below holds for the builder's default being symmetric
    // offsets.
    Features::ChamferBuilder* c = other->Features()->CreateChamferBuilder(nullptr);
    c->SetFirstOffset("1");
    c->SetSecondOffset("3"); // not used with symmetric offsets
    c->SetSmartCollector(top);
    c->CommitFeature();
    c->Destroy();
    // The chamfered top is a frustum of squares 10 and 8, height 1, over 9 of the block.
    EXPECT_NEAR(Volume(other), 900 + (100 + 64 + 80) / 3.0, 1e-6);
}

TEST_F(Blends, ABlendTheKernelCannotBuildIsNotCommitted) {
    const double before = Volume(part);
    const size_t features = part->Features()->ToArray().size();
    // A radius of 20 does not fit on faces that are 10 wide.
    EXPECT_THROW(Round(Intersection(Side(cube, 0, 0), Side(cube, 1, 0)), "20"), NXException);
    EXPECT_THROW(Round(part->ScCollectors()->CreateCollector(), "1"), NXException) << "no edges";
    // Both failures must leave the feature list and the body as they were.
    EXPECT_EQ(part->Features()->ToArray().size(), features);
    EXPECT_DOUBLE_EQ(Volume(part), before);
}

TEST_F(Blends, RuledSolidsJoinTwoLoopsAndBooleansAbsorbTheirTool) {
    // A square over a smaller one: a frustum, V = h/3 (A1 + A2 + sqrt(A1 A2)).
    Features::Feature* frustum =
        Ruled(part, Square(part, 0, 10, 0, 10, 10), Square(part, 2.5, 7.5, 2.5, 7.5, 20));
    EXPECT_EQ(std::string(frustum->FeatureType().GetText()), "RULED");
    tag_t tool = NULL_TAG;
    ASSERT_EQ(UF_MODL_ask_feat_body(frustum->Tag(), &tool), 0);
    EXPECT_NE(tool, cube->Tag()) << "a ruled feature makes a body of its own";
    EXPECT_EQ(part->Bodies()->ToArray().size(), 2u);
    // The frustum stands on the block's top at z = 10 and narrows from 10 × 10 to 5 × 5 over a
    // height of 10, which gives 583.333.
    EXPECT_NEAR(Volume(part), 1000 + 10 / 3.0 * (100 + 25 + 50), 1e-6);

    auto* toolBody = dynamic_cast<Body*>(NXObjectManager::Get(tool));
    Features::Feature* unite = Join(part, cube, toolBody, Features::Feature::BooleanTypeUnite);
    EXPECT_EQ(std::string(unite->FeatureType().GetText()), "UNITE");
    EXPECT_EQ(part->Bodies()->ToArray().size(), 1u);
    EXPECT_EQ(UF_OBJ_ask_status(tool), 0) << "the tool body is gone";
    // The two solids share a face but no volume, so the union has the same volume as the two had
    // apart.
    EXPECT_NEAR(Volume(part), 1000 + 10 / 3.0 * (100 + 25 + 50), 1e-6);

    // Subtracting a prism through the middle.
    Features::Feature* prism = Ruled(part, Square(part, 4, 6, 4, 6, -1), Square(part, 4, 6, 4, 6, 21));
    std::vector<Body*> bodies = prism->GetBodies();
    ASSERT_EQ(bodies.size(), 1u);
    Join(part, cube, bodies.front(), Features::Feature::BooleanTypeSubtract);
    // The 2 × 2 prism removes 40 from the block and 40 from the frustum, whose narrowest section,
    // 2.5 to 7.5, still contains the square 4 to 6. That leaves 1503.333.
    EXPECT_NEAR(Volume(part), 1000 - 40 + 10 / 3.0 * (100 + 25 + 50) - 40, 1e-6);
    // A body cannot be its own tool.
    EXPECT_THROW(Join(part, cube, cube, Features::Feature::BooleanTypeUnite), NXException);
}

TEST_F(Blends, APartFileKeepsBlendsAndRuledFeaturesForTheReplay) {
    const std::string dir = nxtest::TempDir("blendfile");
    Part* saved = nxtest::NewPart(dir + "/kept.prt");
    Features::Feature* block = nxtest::Block(saved, 0, 0, 0, 10, 10, 10);
    Body* body = block->GetBodies().front();
    ScCollector* edges = saved->ScCollectors()->CreateCollector();
    edges->ReplaceRules(
        {saved->ScRuleFactory()->CreateRuleEdgeIntersect({Side(body, 0, 0)}, {Side(body, 1, 0)})}, false);
    Features::EdgeBlendBuilder* b = saved->Features()->CreateEdgeBlendBuilder(nullptr);
    b->AddChainset(edges, "1");
    b->CommitFeature();
    b->Destroy();
    // Equal squares 10 apart give a prism of volume 1000, standing clear of the block in x.
    Ruled(saved, Square(saved, 20, 30, 0, 10, 0), Square(saved, 20, 30, 0, 10, 10));
    const double expected = Volume(saved);
    // The part is closed with the save, so the open below has to read the file. The pointers into
    // the saved part are not used after this.
    saved->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveTrue);

    tag_t opened = NULL_TAG;
    UF_PART_load_status_t status;
    ASSERT_EQ(UF_PART_open((dir + "/kept.prt").c_str(), &opened, &status), 0);
    // The open call fills the load status, and the caller has to free what it holds.
    UF_PART_free_load_status(&status);
    auto* part2 = dynamic_cast<Part*>(NXObjectManager::Get(opened));
    EXPECT_NEAR(Volume(part2), expected, 1e-9);
    // Suppressing and unsuppressing the blend replays the history from the file's recipes.
    Features::Feature* blend = part2->Features()->ToArray().at(1);
    ASSERT_EQ(std::string(blend->FeatureType().GetText()), "BLEND");
    blend->Suppress();
    // Without the blend the block is whole again: 1000 plus the prism's 1000.
    EXPECT_NEAR(Volume(part2), 2000, 1e-6);
    blend->Unsuppress();
    EXPECT_NEAR(Volume(part2), expected, 1e-6);
}

} // namespace
