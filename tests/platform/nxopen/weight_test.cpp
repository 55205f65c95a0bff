// Asserted weight properties: what a part asserts it answers back; records NX would not take are
// refused and leave the part's assertion as it was.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/uf_undo.h"
#include "platform/nxopen/uf_weight.h"

#include <cmath>
#include <limits>

namespace {

class Weight : public nxtest::Fresh {};

// Baseline record that the assertion call accepts; the refusal cases below each change a field of
// a fresh copy, so a refusal can be traced to that field. The numbers agree with each other in
// kilograms and millimetres: 1000 mm³ × 7.85e-6 kg/mm³ = 7.85e-3 kg. Value-initialisation leaves
// what is not set here, such as the area, at zero.
UF_WEIGHT_properties_t Record() {
    UF_WEIGHT_properties_t p{};
    p.units = UF_WEIGHT_units_kmm;
    p.cache_state = UF_WEIGHT_asserted;
    p.accuracy = 1.0;
    p.density = 7.85e-6;
    p.density_state = UF_WEIGHT_asserted;
    p.volume = 1000;
    p.volume_state = UF_WEIGHT_asserted;
    p.mass = 7.85e-3;
    p.mass_state = UF_WEIGHT_derived;
    p.area_state = UF_WEIGHT_unknown;
    p.center_of_mass[0] = 1, p.center_of_mass[1] = 2, p.center_of_mass[2] = 3;
    p.cofm_state = UF_WEIGHT_asserted;
    p.moi_state = UF_WEIGHT_asserted;
    return p;
}

TEST_F(Weight, AssertedRecordReadsBackAndBadRecordsAreRefused) {
    NXOpen::Part* part = nxtest::NewPart("w");
    UF_WEIGHT_properties_t back{};
    // Without an assertion this call answers an error code, whereas UF_WEIGHT_ask_props in the
    // next test succeeds and reports the missing data through cache_state.
    EXPECT_EQ(UF_WEIGHT_ask_part_props(part->Tag(), &back), 1600006) << "nothing asserted yet";
    UF_WEIGHT_properties_t good = Record();
    ASSERT_EQ(UF_WEIGHT_assert_part_props(part->Tag(), &good), 0);

    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no std::function.
    struct Case {
        const char* what;
        void (*spoil)(UF_WEIGHT_properties_t&);
    } cases[] = {
        {"units below the enumeration",
         [](UF_WEIGHT_properties_t& p) { p.units = UF_WEIGHT_units_type_t(0); }},
        {"units above it", [](UF_WEIGHT_properties_t& p) { p.units = UF_WEIGHT_units_type_t(7); }},
        {"a state outside it", [](UF_WEIGHT_properties_t& p) { p.mass_state = UF_WEIGHT_state_type_t(9); }},
        {"a negative mass", [](UF_WEIGHT_properties_t& p) { p.mass = -1; }},
        {"a density that is no number",
         [](UF_WEIGHT_properties_t& p) { p.density = std::numeric_limits<double>::quiet_NaN(); }},
        {"an infinite volume",
         [](UF_WEIGHT_properties_t& p) { p.volume = std::numeric_limits<double>::infinity(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UF_WEIGHT_properties_t bad = Record();
        // Marks the candidate so that a partial store would show: if a refused record leaked into
        // the part, the mass read back would be 99 or the spoilt value instead of 7.85e-3. The
        // negative-mass case overwrites this mark with -1, which serves equally well.
        bad.mass = 99;
        c.spoil(bad);
        EXPECT_EQ(UF_WEIGHT_assert_part_props(part->Tag(), &bad), 1600005);
        ASSERT_EQ(UF_WEIGHT_ask_part_props(part->Tag(), &back), 0);
        // Exact comparison is intended: the mass has to come back as it was asserted, with no unit
        // conversion or rounding in between.
        EXPECT_EQ(back.mass, 7.85e-3) << "the assertion before stays";
    }
    EXPECT_EQ(UF_WEIGHT_assert_part_props(part->Tag(), nullptr), 1600005);
    // Tag 0 names no object. Only a non-zero answer is required here, not a particular code.
    EXPECT_NE(UF_WEIGHT_assert_part_props(0, &good), 0);

    // Asked again after the null record and the zero tag, so the field checks below also show that
    // those two refusals changed nothing.
    ASSERT_EQ(UF_WEIGHT_ask_part_props(part->Tag(), &back), 0);
    EXPECT_EQ(back.units, UF_WEIGHT_units_kmm);
    EXPECT_EQ(back.cache_state, UF_WEIGHT_asserted);
    EXPECT_EQ(back.accuracy, 1.0);
    EXPECT_EQ(back.density, 7.85e-6);
    EXPECT_EQ(back.volume, 1000);
    EXPECT_EQ(back.volume_state, UF_WEIGHT_asserted);
    EXPECT_EQ(back.mass_state, UF_WEIGHT_derived);
    EXPECT_EQ(back.area_state, UF_WEIGHT_unknown);
    EXPECT_EQ(back.center_of_mass[2], 3);
    EXPECT_EQ(back.moi_state, UF_WEIGHT_asserted);

    // A new assertion replaces the old one whole.
    UF_WEIGHT_properties_t other = Record();
    // Differs from the first record in units, mass, mass state and volume state. The volume goes
    // from asserted to unknown, so an implementation that merged the new record into the old one
    // would still answer asserted and fail below.
    other.units = UF_WEIGHT_units_li;
    other.mass = 2;
    other.mass_state = UF_WEIGHT_asserted;
    other.volume = 0;
    other.volume_state = UF_WEIGHT_unknown;
    ASSERT_EQ(UF_WEIGHT_assert_part_props(part->Tag(), &other), 0);
    ASSERT_EQ(UF_WEIGHT_ask_part_props(part->Tag(), &back), 0);
    EXPECT_EQ(back.units, UF_WEIGHT_units_li);
    EXPECT_EQ(back.mass, 2);
    EXPECT_EQ(back.volume_state, UF_WEIGHT_unknown);
}

} // namespace

namespace {

// Established properties: a 10 × 20 × 30 mm block of the default steel (7.83 g/cm³) in g and cm
// and in kg and mm, the cache they leave and the undo that takes it back, a component's and an
// assembly's.
TEST_F(Weight, EstablishedPropertiesMeasureTheSolidsAndAreCachedUntilUndone) {
    NXOpen::Part* part = nxtest::NewPart("block");
    // One corner lies at the origin, so the centre of mass is at (5, 10, 15) mm, read below as
    // (0.5, 1.0, 1.5) cm.
    nxtest::Block(part, 0, 0, 0, 10, 20, 30);
    UF_WEIGHT_properties_t p{};
    // Asking does not measure: with a solid present but nothing established, the call succeeds
    // with no_cache and zero mass.
    ASSERT_EQ(UF_WEIGHT_ask_props(part->Tag(), UF_WEIGHT_units_gc, &p), 0);
    EXPECT_EQ(p.cache_state, UF_WEIGHT_no_cache);
    EXPECT_EQ(p.mass, 0.0);

    // The mark has to be set before the properties are established, since undoing to it must take
    // back the cache and leave the block in place.
    UF_UNDO_mark_id_t mark = 0;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), 0);
    // The exceptions structure is initialised before the call and freed after it, whatever it
    // collected. The later calls pass null to go without it.
    UF_WEIGHT_exceptions_t exceptions{};
    ASSERT_EQ(UF_WEIGHT_init_exceptions(&exceptions), 0);
    ASSERT_EQ(UF_WEIGHT_estab_part_props(part->Tag(), 0.999999, true, UF_WEIGHT_units_gc, &p, &exceptions),
              0);
    EXPECT_EQ(UF_WEIGHT_free_exceptions(&exceptions), 0);
    // The sides are 1, 2 and 3 cm: volume 6 cm³, area 2 × (2 + 3 + 6) = 22 cm², mass 6 × 7.83 =
    // 46.98 g.
    const double mass = 6 * 7.83;
    EXPECT_EQ(p.cache_state, UF_WEIGHT_cached);
    EXPECT_NEAR(p.volume, 6, 1e-9);
    EXPECT_NEAR(p.area, 22, 1e-9);
    EXPECT_NEAR(p.mass, mass, 1e-9);
    EXPECT_NEAR(p.density, 7.83, 1e-12);
    EXPECT_NEAR(p.center_of_mass[0], 0.5, 1e-9);
    EXPECT_NEAR(p.center_of_mass[1], 1.0, 1e-9);
    EXPECT_NEAR(p.center_of_mass[2], 1.5, 1e-9);
    // About the centre of mass: m (b² + c²) / 12 with the sides in cm; no products for a box.
    EXPECT_NEAR(p.moments_of_inertia[0], mass * (4 + 9) / 12, 1e-9);
    EXPECT_NEAR(p.moments_of_inertia[1], mass * (1 + 9) / 12, 1e-9);
    EXPECT_NEAR(p.moments_of_inertia[2], mass * (1 + 4) / 12, 1e-9);
    for (double product : p.products_of_inertia)
        EXPECT_NEAR(product, 0, 1e-9);

    // Nothing is established again here; the cached result is answered in other units. 6 cm³
    // becomes 6000 mm³, 46.98 g becomes 0.04698 kg, and the first moment is 0.04698 × 1300 / 12 =
    // 5.0895 kg·mm². The tolerances shrink with the values, because 1e-9 would be coarse against a
    // density of 7.83e-6.
    UF_WEIGHT_properties_t kmm{};
    ASSERT_EQ(UF_WEIGHT_ask_props(part->Tag(), UF_WEIGHT_units_kmm, &kmm), 0);
    EXPECT_EQ(kmm.cache_state, UF_WEIGHT_cached);
    EXPECT_NEAR(kmm.volume, 6000, 1e-6);
    EXPECT_NEAR(kmm.mass, mass / 1000, 1e-12);
    EXPECT_NEAR(kmm.density, 7.83e-6, 1e-15);
    EXPECT_NEAR(kmm.center_of_mass[2], 15, 1e-9);
    EXPECT_NEAR(kmm.moments_of_inertia[0], mass / 1000 * (400 + 900) / 12, 1e-9);

    // Grams and centimetres is units 4, grams and millimetres 3: callers that name the units by
    // number get the same record.
    static_assert(UF_WEIGHT_units_gc == 4 && UF_WEIGHT_units_gm == 3);
    UF_WEIGHT_properties_t four{}, three{};
    ASSERT_EQ(UF_WEIGHT_ask_props(part->Tag(), UF_WEIGHT_units_type_t(4), &four), 0);
    ASSERT_EQ(UF_WEIGHT_ask_props(part->Tag(), UF_WEIGHT_units_type_t(3), &three), 0);
    EXPECT_NEAR(four.volume, 6, 1e-9);
    EXPECT_NEAR(three.volume, 6000, 1e-6);
    // Between units 4 and 3 only the length changes, so the volume grows a thousandfold while the
    // mass in grams stays the same.
    EXPECT_NEAR(three.mass, mass, 1e-9);

    ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    // The record still holds the cached answer from before the undo, so no_cache can only come
    // from this call.
    ASSERT_EQ(UF_WEIGHT_ask_props(part->Tag(), UF_WEIGHT_units_gc, &p), 0);
    EXPECT_EQ(p.cache_state, UF_WEIGHT_no_cache);

    NXOpen::Part* assembly = nxtest::NewPart("asm");
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = assembly->ComponentAssembly()->AddComponent(
        part, "", "B", NXOpen::Point3d(100, 0, 0), NXOpen::Matrix3x3(), -1, &status);
    // The load status is an object handed to the caller, so it is disposed of when one was
    // returned.
    if (status) status->Dispose();
    ASSERT_EQ(UF_WEIGHT_estab_comp_props(component->Tag(), 0.99, true, UF_WEIGHT_units_gc, &p, nullptr), 0);
    EXPECT_NEAR(p.mass, mass, 1e-9);
    // The part's own tag is a valid tag but not a component's, and it gets a code of its own.
    EXPECT_EQ(UF_WEIGHT_estab_comp_props(part->Tag(), 0.99, true, UF_WEIGHT_units_gc, &p, nullptr), 1600004);
    // An assembly weighs its components' solids where the components stand (the block moved by
    // 10 cm); a part without solids establishes zeros; bad units and tags are refused.
    ASSERT_EQ(UF_WEIGHT_estab_part_props(assembly->Tag(), 0.99, true, UF_WEIGHT_units_gc, &p, nullptr), 0);
    EXPECT_EQ(p.cache_state, UF_WEIGHT_cached);
    EXPECT_NEAR(p.mass, mass, 1e-9);
    EXPECT_NEAR(p.volume, 6, 1e-9);
    // The block's centre at 5 mm plus the component's offset of 100 mm gives 105 mm, or 10.5 cm. A
    // result of 0.5 would mean the component's position was ignored.
    EXPECT_NEAR(p.center_of_mass[0], 10.5, 1e-9);
    NXOpen::Part* empty = nxtest::NewPart("empty");
    ASSERT_EQ(UF_WEIGHT_estab_part_props(empty->Tag(), 0.99, true, UF_WEIGHT_units_gc, &p, nullptr), 0);
    EXPECT_EQ(p.cache_state, UF_WEIGHT_cached);
    // The record held the assembly's 46.98 g until now, so zero shows that the call wrote the
    // mass. The state is cached all the same, which tells a measured zero from the unmeasured zero
    // at the start of this test.
    EXPECT_EQ(p.mass, 0.0);
    EXPECT_EQ(UF_WEIGHT_ask_props(part->Tag(), UF_WEIGHT_units_type_t(9), &p), 1600005);
    EXPECT_NE(UF_WEIGHT_ask_props(0, UF_WEIGHT_units_gc, &p), 0);
    EXPECT_EQ(UF_WEIGHT_estab_part_props(part->Tag(), 0.99, true, UF_WEIGHT_units_gc, nullptr, nullptr),
              1600005);
}

} // namespace
