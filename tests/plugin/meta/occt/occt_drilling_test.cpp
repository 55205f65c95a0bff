// Drilling recognition against Open CASCADE: every row's seeded profiles, revolved by
// BRepPrimAPI_MakeRevol (through occt_features), enclose the volume that the recognised drilling's
// values give as cylinders and cone frusta.
#include "tests/plugin/meta/features/drilling_profiles.h"
#include "tests/plugin/meta/model_fixture.h"
#include "tests/support/occt_features.h"

#include "plugin/meta/features/drillrecog.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>
#include <random>

namespace {

using wq5test::ModelTest;

// Computes the volume of each seeded hole twice and compares the two. A part is written as text
// with a sketch and a full-turn cut; the cut is built as a solid and measured, then the recogniser
// rewrites the same part and the drilling's own values are summed by DrillingVolume. The solid has
// to be taken first, because afterwards the sketch and cut have given way to the drilling.
class OcctDrillingTest : public ModelTest {};

// Equal radii give a cylinder and r2 = 0 a full cone: radii 3 and 3 with height 2 make 2 * 27 / 3
// = 18 pi. A height of 0 gives 0, so a step without depth adds nothing.
double Frustum(double r1, double r2, double h) {
    return M_PI * h * (r1 * r1 + r1 * r2 + r2 * r2) / 3.0;
}

double Get(const m3dFeatDrillingC& d, const char* key) {
    return metaObjDoubleC(d.findChild(key), 0).getValue();
}

// The hole a drilling describes: counterbores and countersinks at both ends, the main hole (a taper
// narrowing from the start when conic) and the closing cone.
double DrillingVolume(const m3dFeatDrillingC& d) {
    const double r = d.getDiameter() / 2;
    // The angles are full opening angles in degrees, so dividing by 360 gives half of one in
    // radians: 90 becomes tan 45 degrees = 1.
    const auto t = [](double angle) { return std::tan(angle * M_PI / 360.0); };
    const double cbL = Get(d, "COUNTERBOREDEPTH"), cbR = Get(d, "COUNTERBOREDIAMETER") / 2;
    const double csL = Get(d, "COUNTERSINKDEPTH"), csA = Get(d, "COUNTERSINKANGLE");
    const double ecsL = Get(d, "ENDCOUNTERSINKDEPTH"), ecsA = Get(d, "ENDCOUNTERSINKANGLE");
    const double ecbL = Get(d, "ENDCOUNTERBOREDEPTH"), ecbR = Get(d, "ENDCOUNTERBOREDIAMETER") / 2;
    const double sink = Get(d, "SINKANGLE");
    const double tip = sink > 0 ? r / t(sink) : 0.0;
    // The depth counts every step and the tip, so the main hole gets what is left over.
    const double main = d.getDepth() - cbL - csL - ecsL - ecbL - tip;
    double v = Frustum(cbR, cbR, cbL) + Frustum(r, r + csL * t(csA), csL) +
               Frustum(r, r + ecsL * t(ecsA), ecsL) + Frustum(ecbR, ecbR, ecbL) + Frustum(r, 0, tip);
    if (d.getConic())
        v += Frustum(r, r - main * t(Get(d, "CONEANGLE")), main);
    else
        v += Frustum(r, r, main);
    return v;
}

TEST_F(OcctDrillingTest, RevolvedProfilesHoldTheDrillingsVolume) {
    std::mt19937_64 random(191170);
    for (const drillingProfileRowS& row : drillingProfileTable()) {
        SCOPED_TRACE(row.codes);
        for (int k = 0; k < 20; ++k) {
            SCOPED_TRACE(k);
            const std::vector<wq5test::ProfileVertex> v = wq5test::ProfileOf(row.codes, random);
            const wq5test::ProfilePlacement p = wq5test::RandomPlacement(random);
            metaTreePtrT part = Doc("PART{ITEMS{" + wq5test::ProfileSketchText("S", v, p, random, false) +
                                    " CUT{NAME{\"C\"} TYP{ROTATE} USED{\"S\"} PARAM{360.0 0.0 0.0}}}}");
            metaTreePtrT items = Find(part, "ITEMS");
            const TopoDS_Shape solid = wq5test::BodySolid(m3dFeatGenC(Child(items, 1), 0));
            ASSERT_FALSE(solid.IsNull());
            GProp_GProps props;
            BRepGProp::VolumeProperties(solid, props);
            drillingRecognizerC().convertPart(m3dDocumentC(part, 0));
            const m3dFeatDrillingC d(Child(items, 0), 0);
            ASSERT_TRUE(d.isNamed("DRILLING"));
            const double expected = DrillingVolume(d);
            // The tolerance is relative, so small and large holes are held to the same nine
            // digits.
            EXPECT_NEAR(std::fabs(props.Mass()), expected, 1e-9 * expected);
        }
    }
}

} // namespace
