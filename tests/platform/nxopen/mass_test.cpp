// Mass properties through both faces against OCCT's figures for the same shapes and against the
// closed forms.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/geom/shape_data.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>

namespace {

using namespace NXOpen;

// Asks OCCT directly, past both faces. The properties object has density 1 by default, so its mass
// is the volume, in the cubed length unit of the shape.
double OcctVolume(tag_t body) {
    GProp_GProps p;
    BRepGProp::VolumeProperties(nxopen::geom::detail::Occ(nxopen::model::BodyShape(body)), p);
    return p.Mass();
}

class Mass : public nxtest::Fresh {};

TEST_F(Mass, BothFacesAgreeWithOcctAndClosedForms) {
    Part* part = nxtest::NewPart("mass");
    Body* block = nxtest::Block(part, 0, 0, 0, 100, 50, 20)->GetBodies().front();
    Body* cylinder = nxtest::Cylinder(part, 200, 0, 0, 40, 100)->GetBodies().front();
    Body* tube = nxtest::Cylinder(part, 400, 0, 0, 60, 100)->GetBodies().front();
    // The tool starts 1 mm below the tube and ends 1 mm above it (z -1 to 101), so it cuts right
    // through with no end faces in common. What is left is the ring of radii 20 and 30.
    nxtest::Cylinder(part, 400, 0, -1, 40, 102, 2, tube);
    struct Case {
        const char* name;
        Body* body;
        double volume; // mm³, closed form
    } cases[] = {
        {"block", block, 100.0 * 50 * 20},
        {"cylinder", cylinder, M_PI * 20 * 20 * 100},
        {"tube", tube, M_PI * (30 * 30 - 20 * 20) * 100},
    };
    constexpr double kDensity = 7.85; // g/cm³
    // Per unit system of UF_MODL_ask_mass_props_3d: mm³ → unit³, density in the unit's terms.
    struct Units {
        int code;
        double length; // one mm in the unit
        // The same 7.85 g/cm³ in each system: about 0.2836 lb/in³, 490 lb/ft³, 7.85 g/cm³ and 7850
        // kg/m³.
        double density;
    } units[] = {
        {1, 1 / 25.4, kDensity / 453.59237 * std::pow(2.54, 3)},
        {2, 1 / 304.8, kDensity / 453.59237 * std::pow(30.48, 3)},
        {3, 0.1, kDensity},
        {4, 0.001, kDensity * 1000},
    };
    double acc[11] = {0.99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Case& c : cases) {
        const double occt = OcctVolume(c.body->Tag());
        // Checks the model itself first, so a wrongly built shape shows here and not as a fault of
        // a face. Dividing and comparing with 1 makes the tolerance relative.
        EXPECT_NEAR(occt / c.volume, 1, 1e-6) << c.name;
        for (const Units& u : units) {
            tag_t t = c.body->Tag();
            double props[47], stats[13];
            ASSERT_EQ(UF_MODL_ask_mass_props_3d(&t, 1, 1, u.code, u.density, 1, acc, props, stats), 0);
            // The block's 100000 mm³ is 100 cm³ but 0.0001 m³, which is why the checks below
            // compare ratios and not differences.
            const double l3 = std::pow(u.length, 3);
            // Tighter than the closed form check, 1e-9 against 1e-6, because both figures come
            // from the same shape.
            EXPECT_NEAR(props[1] / (occt * l3), 1, 1e-9) << c.name << " units " << u.code;
            EXPECT_NEAR(props[1] / (c.volume * l3), 1, 1e-6) << c.name << " units " << u.code;
            EXPECT_NEAR(props[2] / (c.volume * l3 * u.density), 1, 1e-6) << c.name << " units " << u.code;
        }
        // Set after the unit loop, because a body's own density wins over the argument: set
        // earlier, the loop would no longer test u.density. 7.85 g/cm³ is 7.85e-6 kg/mm³.
        c.body->SetDensity(kDensity * 1e-6); // kg/mm³
        MeasureBodies* m = part->MeasureManager()->NewMassProperties(
            {}, std::vector<double>{0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {c.body});
        // The part is in millimetres, so this volume compares with OCCT's without conversion.
        EXPECT_NEAR(m->Volume() / occt, 1, 1e-9) << c.name;
        EXPECT_NEAR(m->Volume() / c.volume, 1, 1e-6) << c.name;
        EXPECT_NEAR(m->Mass() / (c.volume * kDensity * 1e-6), 1, 1e-6) << c.name;
    }
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

TEST_F(Mass, ABodysOwnDensityWinsOverTheArgument) {
    Part* part = nxtest::NewPart("density");
    Body* a = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    Body* b = nxtest::Block(part, 20, 0, 0, 10, 10, 10)->GetBodies().front();
    ASSERT_EQ(UF_MODL_set_body_density(a->Tag(), UF_MODL_grams_cm, 2.0), 0);
    tag_t bodies[] = {a->Tag(), b->Tag()};
    // The other ten elements are zero, as in the list written out in the test above.
    double acc[11] = {0.99}, props[47], stats[13];
    // 1 cm³ each: a at its own 2 g/cm³, b at the argument's 5 g/cm³.
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(bodies, 2, 1, 3, 5.0, 1, acc, props, stats), 0);
    EXPECT_NEAR(props[1], 2.0, 1e-12);
    // 1 cm³ at 2 plus 1 cm³ at 5 gives 7 g; the argument applied to both would give 10.
    EXPECT_NEAR(props[2], 7.0, 1e-9);
    // The centre of mass leans towards the heavier b: (0.5·2 + 2.5·5) / 7 cm.
    EXPECT_NEAR(props[3], (0.5 * 2 + 2.5 * 5) / 7, 1e-9);
    // A tolerance of 0 asks for exactly 2: the first body's own density, not the argument's 5 nor
    // the mean of 3.5.
    EXPECT_NEAR(props[46], 2, 0);
    double own = 0;
    // Set in g/cm³ and read in kg/m³, so this covers the conversion as well: 2 becomes 2000.
    ASSERT_EQ(UF_MODL_ask_body_density(a->Tag(), UF_MODL_kilograms_m, &own), 0);
    EXPECT_NEAR(own, 2000, 1e-9);
    // Sheets asked as solids, bad units and a missing body are refused.
    EXPECT_NE(UF_MODL_ask_mass_props_3d(bodies, 2, 2, 3, 5.0, 1, acc, props, stats), 0);
    // The unit systems in use are 1 to 4, so 5 is the first code past them.
    EXPECT_NE(UF_MODL_ask_mass_props_3d(bodies, 2, 1, 5, 5.0, 1, acc, props, stats), 0);
    tag_t none = 0;
    EXPECT_NE(UF_MODL_ask_mass_props_3d(&none, 1, 1, 3, 5.0, 1, acc, props, stats), 0);
}

// The two faces number units differently: UF 1 mm and 2 in, NXOpen 1 mm and 0 in.
TEST_F(Mass, InchPartsMeasureInInches) {
    struct {
        int uf;
        BasePart::Units cxx;
    } const codes[] = {{1, BasePart::UnitsMillimeters}, {2, BasePart::UnitsInches}};
    for (const auto& c : codes) {
        tag_t made = NULL_TAG;
        // Each part is made through one face and its units read through the other, in both
        // directions. The uf and cxx prefixes keep the four names apart in one session.
        ASSERT_EQ(UF_PART_new(("uf" + std::to_string(c.uf)).c_str(), c.uf, &made), 0);
        EXPECT_EQ(dynamic_cast<BasePart*>(NXObjectManager::Get(made))->PartUnits(), c.cxx);
        int units = 0;
        ASSERT_EQ(UF_PART_ask_units(nxtest::NewPart("cxx" + std::to_string(c.uf), c.cxx)->Tag(), &units), 0);
        EXPECT_EQ(units, c.uf);
    }
    Part* part = nxtest::NewPart("inch", BasePart::UnitsInches);
    Body* b = nxtest::Block(part, 0, 0, 0, 1, 2, 3)->GetBodies().front();
    tag_t t = b->Tag();
    double acc[11] = {0.99}, props[47], stats[13];
    // Code 3 gives centimetres whatever the part's units: 6 in³ comes back as about 98.32 cm³.
    ASSERT_EQ(UF_MODL_ask_mass_props_3d(&t, 1, 1, 3, 1.0, 1, acc, props, stats), 0);
    EXPECT_NEAR(props[1], 6 * std::pow(2.54, 3), 1e-9);
    // Here the result is in the part's own units, so the volume is plain 6. The body was given no
    // density, so the mass below rests on the default.
    MeasureBodies* m = part->MeasureManager()->NewMassProperties({}, 0.99, {b});
    EXPECT_NEAR(m->Volume(), 6, 1e-9);
    // NX's default density, 7830 kg/m³, in pounds per cubic inch.
    EXPECT_NEAR(m->Mass(), 6 * 7830 * std::pow(0.0254, 3) / 0.45359237, 1e-9);
}

} // namespace
