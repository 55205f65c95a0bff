// Drillings as NX hole features: the form of each kind of drilling, what the hole cuts, and the
// refusals the builder falls back from with everything undone.
#include "plugin/geomcore/cdlklib/ugdrilling.h"

#include "plugin/meta/m3d/part.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

const double kPi = M_PI;

double Tan(double degrees) {
    return std::tan(degrees / 180 * kPi);
}
// A frustum of the two radii and the height.
double Frustum(double r1, double r2, double h) {
    // With equal radii this is a cylinder, with one radius 0 a cone. Frustum(8, 5, 3) is pi * (64
    // + 40 + 25) = 129 pi.
    return kPi * h / 3 * (r1 * r1 + r1 * r2 + r2 * r2);
}

// SetUp makes the part with its blocks, Document the neutral model with its drilling, and
// createDrilling then joins the two. A test that calls SetUp again must call Document again too,
// because the state keeps the tag of the part it was made for.
class Drillings : public cdlktest::Session {
public:
    void SetUp() override {
        nx = nxtest::NewPart("drillings");
        nxtest::Block(nx, 0, 0, 0, 50, 50, 30);
        // A second body well away from the first shows whether a hole touches anything but its
        // target. The space between x = 50 and x = 100 also gives a hole somewhere to miss both.
        nxtest::Block(nx, 100, 0, 0, 10, 10, 10);
    }
    // A part document with one DRILLING "D1" from (x, 25, 30) down with the members given.
    void Document(const std::string& members, double x = 25) {
        // The drilling starts on the top face of the first block, at z = 30, and runs down, so a
        // DEPTH of 30 goes right through.
        const std::string text =
            "PART{NAME{\"P\"} ITEMS{DRILLING{NAME{\"D1\"} STARTPOINT{" + std::to_string(x) +
            " 25.0 30.0} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0} " + members + "}}}";
        // The state and the drilling are made from nodes of this document, which is why it is held
        // in the fixture and not in a local variable.
        document = std::make_unique<metaObjectC>(text.c_str(), 1, 0);
        ASSERT_TRUE(document->isValid()) << text;
        state = std::make_unique<ugPartC>(document->getNode(), 0);
        state->ugActivePart = nx->Tag();
        drilling = m3dFeatDrillingC(metaObjectC(document->getChild("ITEMS"), 0).getChild("DRILLING"), 0);
    }
    double Volume(int body) {
        // Bodies are addressed by their place in the part's list: 0 is the block that gets
        // drilled, 1 the one that must stay as it is.
        return nx->MeasureManager()->NewMassProperties({}, 0.99, {nx->Bodies()->ToArray()[body]})->Volume();
    }
    NXOpen::Part* nx = nullptr;
    std::unique_ptr<metaObjectC> document;
    std::unique_ptr<ugPartC> state;
    m3dFeatDrillingC drilling;
};

TEST_F(Drillings, EachFormCutsWhatItsClosedFormGives) {
    // Half of the 118 degree tip angle is 59, so a tip of radius 5 is 5 / tan(59), about 3.00,
    // high. That leaves about 17 of the depth of 20 for the cylinder.
    const double tip = 5 / Tan(59);
    struct Case {
        const char* name;
        std::string members;
        // The volume the hole must take away. A 90 degree countersink widens the radius by its own
        // depth: 3 deep gives 5 + 3 = 8 at the top, then 17 of plain hole. The cone angle of 4
        // narrows the radius by tan(2) per unit of depth, from 5 to about 4.30 over 20.
        double removed;
    } cases[] = {
        {"simple, flat", "DEPTH{20.0} DIAMETER{10.0}", kPi * 25 * 20},
        {"simple with a tip: the cone is part of the depth", "DEPTH{20.0} DIAMETER{10.0} SINKANGLE{118.0}",
         kPi * 25 * (20 - tip) + kPi * 25 * tip / 3},
        {"counterbored", "DEPTH{20.0} DIAMETER{10.0} COUNTERBOREDEPTH{5.0} COUNTERBOREDIAMETER{16.0}",
         kPi * 64 * 5 + kPi * 25 * 15},
        {"countersunk", "DEPTH{20.0} DIAMETER{10.0} COUNTERSINKDEPTH{3.0} COUNTERSINKANGLE{90.0}",
         Frustum(8, 5, 3) + kPi * 25 * 17},
        {"tapered with half the cone angle", "DEPTH{20.0} DIAMETER{10.0} CONIC{1} CONEANGLE{4.0}",
         Frustum(5, 5 - 20 * Tan(2), 20)},
        {"screw clearance: counterbore and countersink make a neck chamfer",
         "DEPTH{20.0} DIAMETER{10.0} COUNTERBOREDEPTH{5.0} COUNTERBOREDIAMETER{16.0} COUNTERSINKDEPTH{1.0} "
         "COUNTERSINKANGLE{90.0}",
         kPi * 64 * 5 + Frustum(6, 5, 1) + kPi * 25 * 14},
        {"only an end countersink: turned round",
         "DEPTH{30.0} DIAMETER{10.0} ENDCOUNTERSINKDEPTH{2.0} "
         "ENDCOUNTERSINKANGLE{90.0}",
         Frustum(7, 5, 2) + kPi * 25 * 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new model and part, because holes drilled at the same place one after
        // the other would spoil the volumes. The pointer in nx from the case before must not be
        // used past this point.
        nxopen::test::Reset();
        SetUp();
        Document(c.members);
        const double before = Volume(0), other = Volume(1);
        int retVal = 0;
        TviaCadXchg::creationWarningRecorderC warnings;
        NXOpen::Features::Feature* hole = createDrilling(*state, drilling, nullptr, retVal);
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(retVal, 0);
        EXPECT_TRUE(warnings.warnings().empty());
        EXPECT_EQ(hole->FeatureType(), NXOpen::NXString("HOLE PACKAGE"));
        EXPECT_EQ(nxopen::test::Model().Find(hole->Tag())->name, "D1");
        // The ratio makes the tolerance a relative one, so large and small holes are held to the
        // same precision.
        EXPECT_NEAR((before - Volume(0)) / c.removed, 1, 1e-6);
        // Compared exactly, since a body the hole does not touch has no reason to change even by
        // rounding.
        EXPECT_EQ(Volume(1), other) << "the first body is the target";
        // Every face the hole made turns about the drilling's axis.
        uf_list_p_t faces = nullptr;
        ASSERT_EQ(UF_MODL_ask_body_faces(nx->Bodies()->ToArray()[0]->Tag(), &faces), 0);
        int round = 0;
        for (uf_list_p_t f = faces; f && f->eid; f = f->next) {
            int type = 0, sense = 0;
            double p[3], d[3], box[6], r = 0, rd = 0;
            ASSERT_EQ(UF_MODL_ask_face_data(f->eid, &type, p, d, box, &r, &rd, &sense), 0);
            // The block's own flat sides and the flat bottoms and steps of the hole are of other
            // types and are passed over.
            if (type != 16 && type != 17) continue;
            ++round;
            // The axis may be given pointing up or down, so its sign is dropped.
            EXPECT_NEAR(std::abs(d[2]), 1, 1e-9);
            EXPECT_NEAR(p[0], 25, 1e-9);
            EXPECT_NEAR(p[1], 25, 1e-9);
            EXPECT_EQ(sense, -1) << "a hole's wall faces its axis";
        }
        UF_MODL_delete_list(&faces);
        // Without this a hole that left no round face would pass, as the checks in the loop would
        // never run.
        EXPECT_GE(round, 1);
    }
    // These checks read the drilling of the last case, the one with an end countersink, so that
    // case must stay last. Its start moves from z = 30 by the depth of 30 to z = 0, and the end
    // countersink's depth of 2 is now the countersink's.
    EXPECT_EQ(drilling.getInverted(), 1);
    EXPECT_NEAR(drilling.getStartPoint().z, 0, 1e-12) << "the model's drilling is turned round";
    EXPECT_NEAR(drilling.getCountersinkDepth(), 2, 1e-12);
}

TEST_F(Drillings, RefusedOrFailedHolesLeaveThePartAsItWas) {
    struct Case {
        const char* name;
        std::string members;
        // At x = 80 a hole of diameter 10 covers 75 to 85 and falls between the two blocks, which
        // end at 50 and start at 100.
        double x;
        const char* warning; // the last warning's message, "" for none
    } cases[] = {
        {"a taper with a counterbore is no NX hole",
         "DEPTH{20.0} DIAMETER{10.0} CONIC{1} CONEANGLE{4.0} COUNTERBOREDEPTH{5.0} COUNTERBOREDIAMETER{16.0}",
         25, ""},
        {"counterbores at both ends",
         "DEPTH{20.0} DIAMETER{10.0} COUNTERBOREDEPTH{5.0} COUNTERBOREDIAMETER{16.0} "
         "ENDCOUNTERBOREDEPTH{5.0} ENDCOUNTERBOREDIAMETER{16.0}",
         25, ""},
        {"NX commits a hole that misses, and cannot update it", "DEPTH{20.0} DIAMETER{10.0}", 80,
         "Unable to convert D1 into a true drilling (Error: The tool body completely misses the target "
         "body), "
         "attempting to translate to a simple feature"},
        {"NX refuses the hole", "DEPTH{20.0} DIAMETER{10.0} COUNTERBOREDEPTH{5.0} COUNTERBOREDIAMETER{8.0}",
         25, "Unable to convert D1 into a true drilling, attempting to translate to a simple feature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nxopen::test::Reset();
        SetUp();
        Document(c.members, c.x);
        // The dump is the yardstick for the undo, so it is taken after the part is built and right
        // before the drilling is tried.
        const std::string before = nxopen::test::Dump(nx->Tag());
        nxopen::test::SetLogging(true);
        int retVal = 0;
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(createDrilling(*state, drilling, nullptr, retVal), nullptr);
        // All four cases give the same answer, a null feature and 2, whether the drilling was
        // ruled out beforehand or failed inside NX. The warnings alone tell these apart.
        EXPECT_EQ(retVal, 2);
        EXPECT_EQ(nxopen::test::Dump(nx->Tag()), before);
        if (*c.warning) {
            ASSERT_FALSE(warnings.warnings().empty());
            // Just the last warning is compared; others may come before it.
            EXPECT_EQ(warnings.warnings().back().level, 75);
            EXPECT_EQ(warnings.warnings().back().message, c.warning);
        } else {
            EXPECT_TRUE(warnings.warnings().empty());
        }
        int set = 0, deleted = 0;
        for (const auto& r : nxopen::test::Log()) {
            // The comparison yields 0 or 1, so the sums count the calls by name.
            set += r.name == "UF_UNDO_set_mark";
            deleted += r.name == "UF_UNDO_delete_mark";
        }
        // One mark is set even for the forms that are refused without a warning, so every way out
        // has to delete it.
        EXPECT_EQ(set, 1);
        EXPECT_EQ(deleted, 1) << "the drilling's mark is gone";
    }
}

TEST_F(Drillings, WhatAnNXHoleCanBe) {
    struct Case {
        // The members hold nothing but what the decision needs; NAME apart, no diameter, depth or
        // position is given. A second counterbore rules a hole out, while countersinks at both
        // ends do not. A taper allows neither a countersink nor a thread, but a depth of 0.0000001
        // counts as none.
        const char* members;
        bool hole;
    } cases[] = {
        {"", true},
        {"COUNTERSINKDEPTH{1.0} ENDCOUNTERSINKDEPTH{1.0} COUNTERBOREDEPTH{1.0}", true},
        {"COUNTERBOREDEPTH{1.0} ENDCOUNTERBOREDEPTH{1.0}", false},
        {"CONIC{1}", true},
        {"CONIC{1} COUNTERSINKDEPTH{1.0}", false},
        {"CONIC{1} ENDCOUNTERSINKDEPTH{0.0000001}", true},
        {"CONIC{1} ANNOTATIONSETS{ANNOTATIONSETTHREAD{ANNOTATIONTHREAD{}}}", false},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string("PART{ITEMS{DRILLING{NAME{\"D\"}") + (*c.members ? " " : "") + c.members + "}}}";
        metaObjectC node(text.c_str(), 1, 0);
        ASSERT_TRUE(node.isValid()) << text;
        const metaObjectC items(node.getChild("ITEMS"), 0);
        EXPECT_EQ(isTrueDrilling(m3dFeatDrillingC(items.getChild("DRILLING"), 0)), c.hole) << c.members;
    }
}

// A block with a simple, a counterbored, a countersunk and a threaded tapped hole, drawn.
TEST_F(Drillings, APictureOfABlockWithItsHolesAndAThread) {
    // This local function hides the fixture's member of the same name; the test has several
    // drillings and so does not use Document.
    auto drilling = [](const char* name, double x, double y, const std::string& members) {
        return std::string("DRILLING{NAME{\"") + name + "\"} STARTPOINT{" + std::to_string(x) + " " +
               std::to_string(y) + " 30.0} DIRECTION{0.0 0.0 -1.0} ORIENTATION{1.0 0.0 0.0} " + members + "}";
    };
    // The points match the fourth drilling at (37.5, 37.5): 42.5 is the axis plus the thread's
    // radius of 5, 41.75 the axis plus the hole's radius of 4.25, and z runs from 30 to 15 for the
    // length of 15. Moving the drilling means moving these points as well.
    const std::string thread =
        "ANNOTATIONSETS{ANNOTATIONSETTHREAD{ANNOTATIONTHREAD{THTYPE{\"Metric\"} ANNOTATIONTHREADSPEC{"
        "ANNOTATIONCYLTHREADSPEC{THLEN{15.0} THDIA{10.0} THFEATDIA{8.5} THPITCH{1.5} THDIR{0} "
        "ANNOTHAXISDIR{0.0 0.0 -1.0} ANNOTHDIASTARTPNT{42.5 37.5 30.0} ANNOTHDIAENDPNT{42.5 37.5 15.0} "
        "ANNOFTDIASTARTPNT{41.75 37.5 30.0} ANNOFTDIAENDPNT{41.75 37.5 15.0}}}}}}";
    const std::string text =
        "PART{NAME{\"P\"} ITEMS{" + drilling("D1", 12.5, 12.5, "DEPTH{20.0} DIAMETER{8.0} SINKANGLE{118.0}") +
        " " +
        drilling("D2", 37.5, 12.5,
                 "DEPTH{30.0} DIAMETER{10.0} COUNTERBOREDEPTH{5.0} COUNTERBOREDIAMETER{16.0}") +
        " " +
        drilling("D3", 12.5, 37.5,
                 "DEPTH{30.0} DIAMETER{10.0} COUNTERSINKDEPTH{3.0} COUNTERSINKANGLE{90.0}") +
        " " + drilling("D4", 37.5, 37.5, "DEPTH{20.0} DIAMETER{8.5} " + thread) + "}}";
    document = std::make_unique<metaObjectC>(text.c_str(), 1, 0);
    ASSERT_TRUE(document->isValid()) << text;
    state = std::make_unique<ugPartC>(document->getNode(), 0);
    state->ugActivePart = nx->Tag();
    const m3dPartItemsC items(document->getChild("ITEMS"), 0);
    TviaCadXchg::creationWarningRecorderC warnings;
    // The drillings are built one by one in the order of ITEMS into the same block, so each one
    // cuts a body that already has the holes before it.
    for (int32_t i = 0; i < items.count(); ++i) {
        int retVal = 0;
        ASSERT_NE(createDrilling(*state, m3dFeatDrillingC(items.findChildByNumber(i), 0), nullptr, retVal),
                  nullptr);
    }
    EXPECT_TRUE(warnings.warnings().empty());
    int threads = 0;
    nxopen::test::Model().ForEach([&](const nxopen::model::Object& o) {
        // Objects that are no longer alive are left out, so a feature that was made and undone
        // does not count.
        if (o.alive && o.Is<nxopen::model::FeatureData>() && o.As<nxopen::model::FeatureData>().thread) {
            ++threads;
            // The diameter is kept as text, and the document's 10.0 arrives as 10.
            EXPECT_EQ(o.As<nxopen::model::FeatureData>().thread->major, "10");
        }
    });
    EXPECT_EQ(threads, 1);

    const std::string path = (dir.path() / "holes.prt").string();
    // The part has to be on disk before Shoot is given its path.
    nx->SaveAs(path)->Dispose();
    Shoot(path, "holes");
}

} // namespace
