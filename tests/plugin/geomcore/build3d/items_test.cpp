// The item walk with its sketches, datum planes, base and cut features, drillings and histories,
// run through the 3D reader on a part of the session.
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/uggeomtools.h"
#include "plugin/geomcore/errors.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>

#include <cmath>

namespace {

using namespace buildtest;

// A block 10 by 20 by 30, so volume 6000 with its top at z = 30; the tests place their further
// sketches at that height and reckon volumes from 6000.
const std::string kBlockItems =
    SketchXY("S1", 0, 10, 0, 20) + " BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{30.0 0.0 0.0}}";

// PARAM starts with the depth, then 1.0 turns the direction round. A cut sketched on the block's
// top needs it reversed: from z = 30 with depth 30 it runs down through the block, where the same
// text without it would run upwards into the air.
std::string Extrude(const char* tag, const std::string& name, const std::string& used, double depth,
                    bool reversed) {
    return std::string(tag) + "{NAME{\"" + name + "\"} USED{\"" + used + "\"} TYP{EXTRUDE} PARAM{" +
           std::to_string(depth) + (reversed ? " 1.0 0.0}}" : " 0.0 0.0}}");
}

// The rectangle x in [0, 5], y in [0, 10] turned about the line x = 0: a cylinder of radius 5.
std::string RevolvedSketch(const std::string& name, double x0 = 0, double x1 = 5) {
    // CENTER is the line the profile turns about. With x0 above 0 the profile stands off that line
    // and the revolution is a ring: x0 = 1 and x1 = 2 give a tube between radius 1 and radius 2.
    return "SKETCH{NAME{\"" + name + "\"} " + Rectangle(x0, x1, 0, 10) +
           " CENTER{POINT{0.0 0.0} POINT{0.0 10.0}}}";
}

// Reads the part's own feature list, so the tests can hold what NX really contains against what
// the context has recorded.
std::vector<std::string> FeatureTypes(NXOpen::Part* part) {
    std::vector<std::string> out;
    for (NXOpen::Features::Feature* f : part->Features()->ToArray())
        out.push_back(f->FeatureType().GetUTF8Text());
    return out;
}

size_t Count(const std::vector<std::string>& all, const std::string& one) {
    return static_cast<size_t>(std::count(all.begin(), all.end(), one));
}

class ItemWalk : public Items {};

// S2 serves both the cut and the second base. The cut takes 2 * 2 * 30 = 120 out, the boss adds 2
// * 2 * 5 = 20, which leaves 5900.
TEST_F(ItemWalk, AThroughCutRemovesItsPrismAndEachSketchIsBuiltOnce) {
    Run(kBlockItems + " " + SketchXY("S2", 4, 6, 4, 6, 30) + " " + Extrude("CUT", "C1", "S2", 30, true) +
        " " + Extrude("BASE", "B2", "S2", 5, false));
    EXPECT_NEAR(Volume(), 6000 - 120 + 20, 1e-6) << "B2 unites a 2x2x5 boss on the top";
    EXPECT_EQ(Built(), (std::vector<std::string>{"B1", "C1", "B2"}));
    EXPECT_EQ(context->builtSketches.count(), 2) << "S2 is found built by B2";
    // The context's list and the part must agree: a second S2 would show up here even if the
    // context had recorded it once.
    EXPECT_EQ(Count(FeatureTypes(part), "SKETCH"), 2u);
    EXPECT_EQ(context->firstBodyPending, 0);
    EXPECT_EQ(part->Bodies()->ToArray().size(), 1u);
}

// The BASE has no TYP member, so the revolution has to follow from the sketch's centre line. The
// full turn gives pi * 25 * 10 = 785.398; the tolerance is 1e-3 because that figure is rounded to
// three decimals.
TEST_F(ItemWalk, ABaseWithoutTypeRevolvesAboutItsCentreLineOnTheCentreLineLayer) {
    // The axis goes to layer 44 and the body to layer 10, so the work layer is read before and
    // after to show that the run leaves it as it found it.
    int before = 0;
    UF_LAYER_ask_work_layer(&before);
    Run(RevolvedSketch("R") + " BASE{NAME{\"B\"} USED{\"R\"} PARAM{360.0 0.0 0.0}}",
        {{"LAYER1", "centerline:44:1:Axes"}, {"LAYER2", "solid:10:1:Bodies"}});
    EXPECT_NEAR(Volume(), 785.398, 1e-3);
    pageMemC<unsigned int> lines;
    // An assertion and not an expectation, because the next lines read the first entry of the
    // list.
    ASSERT_EQ(getObjectsByType(part->Tag(), mzComStringC("centerline"), lines), 1);
    UF_OBJ_disp_props_t props{};
    ASSERT_EQ(UF_OBJ_ask_display_properties(lines.at(0), &props), 0);
    EXPECT_EQ(props.layer, 44);
    EXPECT_EQ(part->Bodies()->ToArray().at(0)->Layer(), 10);
    int after = 0;
    UF_LAYER_ask_work_layer(&after);
    EXPECT_EQ(after, before);
}

// Both cases end with the same base, well away from the cut, and differ only in the kind of cut
// before it. The number of bodies then shows whether the base still counted as the first one: 1 if
// it united, 2 if it made a body beside the standing one.
TEST_F(ItemWalk, OnlyACutExtrusionEndsTheWaitForTheFirstBody) {
    struct Case {
        const char* name;
        std::string cut;
        size_t bodies; // after the BASE that follows the cut
    } cases[] = {
        {"cut extrusion: the base unites",
         SketchXY("S", 2, 4, 2, 4, 10) + " " + Extrude("CUT", "C", "S", 10, true), 1},
        {"cut revolution: the base makes a body",
         RevolvedSketch("S", 1, 2) + " CUT{NAME{\"C\"} USED{\"S\"} PARAM{360.0 0.0 0.0}}", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With true the part begins with a body in it, which gives the cut something to cut and
        // the base something to unite with.
        FreshPart(std::string(c.name).substr(0, 3), true);
        Run(c.cut + " " + SketchXY("T", 20, 30, 0, 10) + " " + Extrude("BASE", "B", "T", 10, false));
        EXPECT_EQ(part->Bodies()->ToArray().size(), c.bodies);
    }
}

// The same defect has two outcomes: a base throws and ends the run, while a cut leaves a warning
// and the items after it are still built.
TEST_F(ItemWalk, ASketchWithoutCurvesStopsABaseAndOnlyWarnsForACut) {
    const std::string empty = "SKETCH{NAME{\"S9\"}}";
    try {
        Run(empty + " BASE{NAME{\"B\"} USED{\"S9\"} TYP{EXTRUDE} PARAM{5.0 0.0 0.0}}");
        // Reached only if the run returns without throwing; without this line a missing error
        // would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const errorC& e) {
        // Only the start and the end of the message are compared, which leaves the text between
        // them open.
        const std::string text = e.getMessage().toUtf8();
        EXPECT_TRUE(text.starts_with("Fehler in ")) << text;
        EXPECT_TRUE(text.ends_with(":\nS9 Kein gültiger Sketch!\n")) << text;
    }

    // Made after the failed base, so the single warning expected below belongs to the second run.
    TviaCadXchg::creationWarningRecorderC warnings;
    Run(kBlockItems + " " + empty + " CUT{NAME{\"C1\"} USED{\"S9\"} TYP{EXTRUDE} PARAM{5.0 0.0 0.0}} " +
        SketchXY("S3", 0, 2, 0, 2, 30) + " " + Extrude("BASE", "B3", "S3", 2, false));
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 0);
    EXPECT_EQ(warnings.warnings()[0].source, "Geometry engine; part 'P'");
    EXPECT_EQ(warnings.warnings()[0].message, "Error on creating cut feature 'C1'");
    // C1 is missing from the list although it was tried: a failed cut is not recorded as built.
    EXPECT_EQ(Built(), (std::vector<std::string>{"B1", "B3"})) << "the walk goes on";
}

// Each case puts the sketch at z = 10, so the feature is the same and only the support differs.
// The datum planes tell the supports apart: none for a face, one for a plane of the sketch's own
// or a named one.
TEST_F(ItemWalk, ASketchLiesOnTheFaceItNamesOnAPlaneBuiltForItOrOnAPlaneOfItsOwn) {
    struct Case {
        const char* name;
        std::string sketchOn; // the SKETCHON member of the sketch
        std::string later;    // items after the feature
        size_t datumPlanes;   // made in the part
        std::vector<std::string> built;
    } cases[] = {
        {"on the top face", "SKETCHON{FACE{POINT3D{5.0 5.0 10.0} VEC3D{0.0 0.0 1.0}}}", "", 0, {"B"}},
        {"a normal of no length: a plane of its own",
         "SKETCHON{FACE{POINT3D{5.0 5.0 10.0} VEC3D{0.0 0.0 0.0}}}",
         "",
         1,
         {"B"}},
        {"a plane standing later is built first",
         "SKETCHON{PLANE{\"PL\"}}",
         " PLANE{NAME{\"PL\"} TYP{XY} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 10.0 1.0}}",
         1,
         {"PL", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPart(std::string(c.name).substr(0, 4), true);
        // The last row of MAT holds the origin, here 0 0 10: the height of the top face and also
        // of plane PL.
        const std::string sketch =
            "SKETCH{NAME{\"S\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 "
            "10.0 1.0} " +
            c.sketchOn + " " + Rectangle(2, 4, 2, 4) + "}";
        Run(sketch + " " + Extrude("BASE", "B", "S", 3, false) + c.later);
        EXPECT_EQ(Count(FeatureTypes(part), "DATUM_PLANE"), c.datumPlanes)
            << ::testing::PrintToString(FeatureTypes(part));
        // In the last case PL comes before B though its item stands after it, because the sketch
        // asks for it first.
        EXPECT_EQ(Built(), c.built);
        // The standing body has 1000 and the feature adds 2 * 2 * 3 = 12. This holds only if the
        // sketch lies at z = 10 and the base unites upwards from there.
        EXPECT_NEAR(Volume(), 1000 + 12, 1e-6);
    }
}

// Two settings on the same block. With useCurves the sketch's record holds its lines and no SKETCH
// feature arises, yet the volume stays the same; with removeParameters the helpers are gathered
// for later removal.
TEST_F(ItemWalk, CurvesOnlyAndParametersToRemove) {
    Run(kBlockItems, {{"useCurves", "1"}});
    featureLookupC sketch;
    ASSERT_EQ(context->findBuiltSketch(mzComStringC("S1"), sketch), 1);
    EXPECT_EQ(sketch.tags.count(), 4) << "the four lines";
    EXPECT_EQ(Count(FeatureTypes(part), "SKETCH"), 0u);
    EXPECT_NEAR(Volume(), 6000, 1e-6);

    FreshPart("remove", false);
    Run(kBlockItems, {{"removeParameters", "1"}});
    // The plane made for the sketch, the sketch's datum axis and the sketch are listed.
    ASSERT_EQ(context->paramsToRemove.count(), 3);
    // The look-up is repeated because the tags found above belong to the part before FreshPart.
    ASSERT_EQ(context->findBuiltSketch(mzComStringC("S1"), sketch), 1);
    // The list holds bare tags, so the objects' classes are checked to prove the order: plane,
    // axis, then the sketch.
    EXPECT_NE(dynamic_cast<NXOpen::DatumPlane*>(NXOpen::NXObjectManager::Get(context->paramsToRemove.at(0))),
              nullptr);
    EXPECT_NE(dynamic_cast<NXOpen::DatumAxis*>(NXOpen::NXObjectManager::Get(context->paramsToRemove.at(1))),
              nullptr);
    EXPECT_EQ(context->paramsToRemove.at(2), sketch.tags.at(0));
}

TEST_F(ItemWalk, PlanesFollowUseCurvesAndAreListedForRemoval) {
    const std::string planes =
        "PLANE{NAME{\"A\"} TYP{XY} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}} "
        "PLANE{NAME{\"O\"} TYP{ABS_PLANE} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 5.0 "
        "1.0}}";
    // The walk passes planes over; sketches on them build them.
    const std::string users = " SKETCH{NAME{\"SA\"} SKETCHON{PLANE{\"A\"}} " + Rectangle(0, 1, 0, 1) +
                              "} SKETCH{NAME{\"SO\"} SKETCHON{PLANE{\"O\"}} " + Rectangle(0, 1, 0, 1) + "} " +
                              Extrude("BASE", "BA", "SA", 1, false) + " " +
                              Extrude("BASE", "BO", "SO", 1, false);
    Run(planes + users, {{"useCurves", "1"}});
    EXPECT_EQ(Count(FeatureTypes(part), "DATUM_PLANE"), 0u) << "with curves only, no sketch asks for a plane";

    FreshPart("planes", false);
    Run(planes + users, {{"removeParameters", "1"}});
    // Both planes stand first in the text, but each is built only when the base that uses its
    // sketch is reached, hence the alternating order.
    EXPECT_EQ(Built(), (std::vector<std::string>{"A", "BA", "O", "BO"}));
    featureLookupC a, o;
    ASSERT_EQ(context->findBuiltFeature(mzComStringC("A"), a), 1);
    ASSERT_EQ(context->findBuiltFeature(mzComStringC("O"), o), 1);
    std::vector<unsigned int> listed;
    for (int64_t i = 0; i < context->paramsToRemove.count(); ++i)
        listed.push_back(context->paramsToRemove.at(i));
    // Looked up by value and not by position, since the sketches' own entries stand in the same
    // list.
    EXPECT_NE(std::find(listed.begin(), listed.end(), a.tags.at(0)), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), o.tags.at(0)), listed.end());
}

// The properties are taken with unit density, so the mass is the volume.
double OcctCylinderVolume(double radius, double height) {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(BRepPrimAPI_MakeCylinder(radius, height).Shape(), properties);
    return properties.Mass();
}

// The middle of the block's top face, drilling straight down.
const char* kDrillingPlace = "STARTPOINT{5.0 10.0 30.0} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0}";

// DIAMETER 4 means radius 2, and depth 12 ends inside the block, 18 above its bottom. The hole
// therefore takes exactly a flat-ended cylinder.
TEST_F(ItemWalk, ABuildableDrillingCutsItsHole) {
    Run(kBlockItems + " DRILLING{NAME{\"D1\"} " + kDrillingPlace + " DEPTH{12.0} DIAMETER{4.0}}");
    EXPECT_NEAR(Volume(), 6000 - OcctCylinderVolume(2, 12), 1e-6);
    EXPECT_EQ(Built(), (std::vector<std::string>{"B1", "D1"}));
}

TEST_F(ItemWalk, ADrillingThatIsNoHoleIsBuiltFromItsHistoryInItsPlace) {
    // A taper with a counterbore: no NX hole; its history is a square pocket.
    const std::string drilling =
        "DRILLING{NAME{\"D1\"} " + std::string(kDrillingPlace) +
        " DEPTH{20.0} DIAMETER{10.0} CONIC{1} CONEANGLE{4.0} COUNTERBOREDEPTH{5.0} COUNTERBOREDIAMETER{16.0} "
        "HISTORY{" +
        SketchXY("SD", 4, 6, 9, 11, 30) + " " + Extrude("CUT", "CD", "SD", 10, true) + "}}";
    Run(kBlockItems + " " + drilling + " " + SketchXY("S2", 0, 2, 0, 2, 30) + " " +
        Extrude("CUT", "C1", "S2", 1, true));
    // The history's cut takes the drilling's place between B1 and C1, and its name is joined with
    // the drilling's by _ALT_.
    EXPECT_EQ(Built(), (std::vector<std::string>{"B1", "CD_ALT_D1", "C1"}));
    // The pocket takes 2 * 2 * 10 = 40 and C1 takes 2 * 2 * 1 = 4; the drilling's own measures
    // remove nothing more.
    EXPECT_NEAR(Volume(), 6000 - 40 - 4, 1e-6);
}

// H1 adds 1 above the top and H2 takes 1 from below it, so the volume ends at 6000 again. It is
// the list of built features that shows both ran, in this order.
TEST_F(ItemWalk, AHistoryRunsItsItemsInOrderAndAnEmptyOneNothing) {
    Run(kBlockItems + " HISTORY{" + SketchXY("H", 0, 1, 0, 1, 30) + " " +
        Extrude("BASE", "H1", "H", 1, false) + " " + Extrude("CUT", "H2", "H", 1, true) + "} HISTORY{}");
    EXPECT_EQ(Built(), (std::vector<std::string>{"B1", "H1", "H2"}));
    EXPECT_NEAR(Volume(), 6000, 1e-6);
}

} // namespace
