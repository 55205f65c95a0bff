// Asserted weight properties: what a part asserts it answers back; records NX would not take are
// refused and leave the part's assertion as it was.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/uf_weight.h"

#include <cmath>
#include <limits>

namespace {

class Weight : public nxtest::Fresh {};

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
    EXPECT_EQ(UF_WEIGHT_ask_part_props(part->Tag(), &back), 1600006) << "nothing asserted yet";
    UF_WEIGHT_properties_t good = Record();
    ASSERT_EQ(UF_WEIGHT_assert_part_props(part->Tag(), &good), 0);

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
        bad.mass = 99;
        c.spoil(bad);
        EXPECT_EQ(UF_WEIGHT_assert_part_props(part->Tag(), &bad), 1600005);
        ASSERT_EQ(UF_WEIGHT_ask_part_props(part->Tag(), &back), 0);
        EXPECT_EQ(back.mass, 7.85e-3) << "the assertion before stays";
    }
    EXPECT_EQ(UF_WEIGHT_assert_part_props(part->Tag(), nullptr), 1600005);
    EXPECT_NE(UF_WEIGHT_assert_part_props(0, &good), 0);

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
