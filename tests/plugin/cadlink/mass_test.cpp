// The mass-calculation exit on parts of the CAD session: attributes, variables, the density file,
// the rounding, and the masses of real solids.
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/cadlink/pellikmasscalc/pellikmasscalc.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/plugin_fixture.h"
#include "tests/support/temp_dir.h"

#include <cmath>

namespace {

using cadlinktest::fs::path;

// Hands out the attribute as a string of its own, or nothing when the read fails or the attribute
// isn't text. A missing weight and an empty one can therefore be told apart.
std::optional<std::string> Attribute(tag_t object, const char* title) {
    UF_ATTR_value_t v{};
    if (UF_ATTR_read_value(object, title, UF_ATTR_string, &v) != 0 || v.type != UF_ATTR_string)
        return std::nullopt;
    // The text is copied first, because UF_free takes away the buffer the read filled. Leaving out
    // the release would show up in the tests that expect no outstanding allocations.
    std::string text = v.value.string;
    UF_free(v.value.string);
    return text;
}

// The value structure wants a writable char pointer, so the text goes through a local copy that
// lives until the assignment returns. A failed ASSERT_EQ leaves this helper alone; the calling
// test runs on, already marked as failed.
void SetAttribute(tag_t object, const char* title, const std::string& text) {
    std::string copy = text;
    UF_ATTR_value_t v{};
    v.type = UF_ATTR_string;
    v.value.string = copy.data();
    ASSERT_EQ(UF_ATTR_assign(object, title, v), 0);
}

// Every test in this group starts with a reset session, two known densities and the variables the
// exit reads, and resets again afterwards so that its settings don't reach the next test. Tests
// build a part with Piece, add solids and compare the text that Weigh returns.
class Mass : public ::testing::Test {
public:
    Mass() {
        // The reset has to stand before the variables are set, since it returns the session to its
        // start.
        nxopen::test::Reset();
        densityFile = dir.path() / "density.txt";
        cadlinktest::WriteFile(densityFile, "Aluminium;2.7\nSteel;7.85\n");
        nxopen::test::SetVariable("MT_MASS_ALLOWED_TYPES", "STD;NORM");
        nxopen::test::SetVariable("MT_VELTRA_PART_TYPE", "std");
        nxopen::test::SetVariable("MT_MASS_REFSET", "Entire Part");
        nxopen::test::SetVariable("MT_VELTRA_DENSITY_FILE", densityFile.string());
    }
    ~Mass() override { nxopen::test::Reset(); }

    // A piece part of type STD in steel whose solids the caller adds.
    NXOpen::Part* Piece(const std::string& name) {
        NXOpen::Part* part = nxtest::NewPart(name, 1);
        SetAttribute(part->Tag(), "DB_PART_TYPE", "STD");
        // Lower case on purpose: the density file spells it "Steel", so the weights below come out
        // right if the lookup ignores case.
        SetAttribute(part->Tag(), "MT_MATERIAL", "steel");
        return part;
    }
    // The result is read back from the attribute, not from the calculation. A run that writes
    // nothing thus shows the earlier text, or no value if there was none, which is how the tests
    // recognise a calculation that didn't happen.
    std::optional<std::string> Weigh(NXOpen::Part* part) {
        CalculateMass(part->Tag());
        return Attribute(part->Tag(), "MT_WEIGHT");
    }

    wq5test::TempDir dir;
    path densityFile;
};

// 10 x 10 x 10 is 1000 mm³, and 1000 x 7.85e-6 gives 0.00785 kg. The first decimal that isn't zero
// is the third, so the format is %.3f and the text 0.008.
TEST_F(Mass, ASteelCubeOfTenMillimetresWeighsEightGrams) {
    NXOpen::Part* part = Piece("cube.prt");
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    EXPECT_EQ(Weigh(part), "0.008");
    EXPECT_EQ(Attribute(part->Tag(), "MT_MANUAL_WEIGHT"), "false") << "created when missing";
    const std::string& log = nxopen::test::Syslog();
    EXPECT_NE(log.find("Body material steel --> Density 7.85\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" rounded to 0.008 using format %.3f\n"), std::string::npos) << log;
    // Also counts the strings that Attribute read, so it has to come after the last read.
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

// The block has 100000 mm³ and 0.785 kg, hence 0.8. The cylinder has about 0.986 kg, still below
// one, so it keeps one decimal and becomes 1.0. The tube has about 1.233 kg and gets two decimals,
// 1.23.
TEST_F(Mass, HostSolidsGetTheRoundingOfTheirOwnMass) {
    struct Case {
        const char* name;
        double volume; // mm3
        const char* weight;
    };
    const double pi = std::acos(-1.0);
    const Case cases[] = {
        {"block", 100.0 * 50 * 20, "0.8"},
        {"cylinder", pi * 20 * 20 * 100, "1.0"},
        {"tube", pi * (30 * 30 - 20 * 20) * 100, "1.23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NXOpen::Part* part = Piece(std::string(c.name) + ".prt");
        if (std::string(c.name) == "block") nxtest::Block(part, 0, 0, 0, 100, 50, 20);
        if (std::string(c.name) == "cylinder") nxtest::Cylinder(part, 0, 0, 0, 40, 100);
        if (std::string(c.name) == "tube") {
            // The outer cylinder has diameter 60. The inner one, diameter 40, starts at -1 and is
            // 102 long, so it passes both ends by 1 mm and leaves no skin there.
            nxtest::Cylinder(part, 0, 0, 0, 60, 100);
            nxtest::Cylinder(part, 0, 0, -1, 40, 102, 2, nxtest::FirstBody(part));
        }
        EXPECT_EQ(Weigh(part), c.weight);
        // The same expectation without the host: volume times 7.85e-6 kg per mm³ goes straight to
        // the formatter. If this holds and the line above fails, the fault lies in the measuring
        // or the lookup, not in the rounding.
        EXPECT_EQ(formatRoundedMass(c.volume * 7.85e-6), c.weight);
    }
}

// The third component has no weight and adds nothing: 1.25 + 2 = 3.25. The assembly has no solids
// of its own, so the sum can come from nowhere but the components' attributes.
TEST_F(Mass, AnAssemblyAddsItsComponentsWeights) {
    NXOpen::Part* assembly = nxtest::NewPart("asm.prt", 1);
    SetAttribute(assembly->Tag(), "DB_PART_TYPE", "NORM");
    const char* weights[] = {"1.25", "2", nullptr};
    int i = 0;
    for (const char* w : weights) {
        const std::string name = "c" + std::to_string(i++) + ".prt";
        tag_t component = NULL_TAG;
        ASSERT_EQ(UF_PART_new(name.c_str(), 1, &component), 0);
        if (w) SetAttribute(component, "MT_WEIGHT", w);
        // Placed at the origin without rotation; the six numbers are the directions of the x and y
        // axes.
        double origin[3] = {}, matrix[6] = {1, 0, 0, 0, 1, 0};
        tag_t instance = NULL_TAG;
        UF_ASSEM_options_t status{};
        ASSERT_EQ(UF_ASSEM_add_part_to_assembly(assembly->Tag(), name.c_str(), nullptr, nullptr, origin,
                                                matrix, 0, &instance, &status),
                  0);
    }
    EXPECT_FALSE(CheckPiecePart(assembly->Tag()));
    EXPECT_EQ(Weigh(assembly), "3.25");
}

// The weight starts as "kept", a text no calculation produces, so any other answer means the exit
// wrote one. The table shows that FALSE counts in capitals, that a part without a type is
// calculated, and that the type is searched as a piece of the allowed list, with its case: STD is
// found in STDX, std isn't found in STD.
TEST_F(Mass, TheManualWeightAndThePartTypeDecideWhetherItIsCalculated) {
    struct Case {
        const char* name;
        std::optional<std::string> type, manual, allowed;
        bool calculated;
    };
    const Case cases[] = {
        {"manual FALSE in capitals", "STD", "FALSE", "STD;NORM", true},
        {"manual yes", "STD", "yes", "STD;NORM", false},
        {"no part type", std::nullopt, "false", "STD;NORM", true},
        {"type inside a longer one", "STD", "false", "STDX;NORM", true},
        {"type in other case", "std", "false", "STD;NORM", false},
        {"no allowed types", "STD", "false", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the fixture's settings too, so the density file isn't named for these cases.
        nxopen::test::Reset();
        nxopen::test::SetVariable("MT_MASS_ALLOWED_TYPES", c.allowed);
        nxopen::test::SetVariable("MT_MASS_REFSET", "Entire Part");
        NXOpen::Part* part = nxtest::NewPart("p.prt", 1);
        if (c.type) SetAttribute(part->Tag(), "DB_PART_TYPE", *c.type);
        if (c.manual) SetAttribute(part->Tag(), "MT_MANUAL_WEIGHT", *c.manual);
        SetAttribute(part->Tag(), "MT_WEIGHT", "kept");
        nxtest::Block(part, 0, 0, 0, 10, 10, 10);
        const std::optional<std::string> weight = Weigh(part);
        // Without a density of its own the body weighs with the call's density argument.
        EXPECT_EQ(weight != "kept", c.calculated) << weight.value_or("(none)");
    }
}

// A weight already on the part must survive both a measuring call that returns an error and a part
// with nothing to measure.
TEST_F(Mass, AFailedOrEmptyMeasurementKeepsTheWeight) {
    NXOpen::Part* part = Piece("failing.prt");
    SetAttribute(part->Tag(), "MT_WEIGHT", "4.5");
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    nxopen::test::FailCall("UF_MODL_ask_mass_props_3d", 1600001);
    EXPECT_EQ(Weigh(part), "4.5");
    NXOpen::Part* empty = Piece("empty.prt");
    SetAttribute(empty->Tag(), "MT_WEIGHT", "2");
    EXPECT_EQ(Weigh(empty), "2") << "no bodies, nothing measured";
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

// The number of decimals is chosen from the mass before rounding. That is why 99.999 gets the two
// decimals of the range below a hundred and reads 100.00, while 100 itself has none. For 1e-300
// the search for a digit stops early and leaves zeros.
TEST(MassRounding, TheFirstSignificantDecimalBelowOneTwoDecimalsBelowAHundred) {
    nxopen::test::Reset();
    struct Case {
        double mass;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.5"}, {0.05, "0.05"}, {0.0123, "0.01"},   {12.3456, "12.35"}, {1234.4, "1234"},
        {1, "1.00"},  {100, "100"},   {99.999, "100.00"}, {0, "0"},           {1e-300, "0.000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatRoundedMass(c.mass), c.text) << c.mass;
    nxopen::test::Reset();
}

// A blank before the semicolon belongs to the name and prevents a match, a blank before the number
// is skipped. Found without a usable number ("heavy", "nan") is a density of 0, which differs from
// not found. Further fields after the number are ignored.
TEST(DensityFile, LinesMatchTheWholeNameWithoutRegardToCase) {
    struct Case {
        const char* text;
        const char* material;
        std::optional<double> density;
    };
    const std::string longName(1500, 'x');
    const Case cases[] = {
        {"STEEL;7.85\n", "steel", 7.85},
        {"Steel ;7.85\n", "Steel", std::nullopt},
        {"Steel; 7.85\n", "Steel", 7.85},
        {"Steel;heavy\n", "Steel", 0.0},
        {"no semicolon\nSteel;1;2\n", "Steel", 1.0},
        {"Steel;nan\n", "Steel", 0.0},
        {"Aluminium;2.7\r\nSteel;7.85\r\n", "Steel", 7.85},
        {"", "Steel", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto found = findDensity(c.text, c.material);
        // Stops before the comparison below, which reads the expected density and needs one to be
        // there.
        ASSERT_EQ(found.has_value(), c.density.has_value());
        if (found) {
            EXPECT_DOUBLE_EQ(found->density, *c.density);
        }
    }
    // A line longer than 1023 characters is read in pieces: the piece after the first 1023 is a
    // line of its own.
    const std::string text = std::string(1023, 'x') + "Steel;3\n";
    // The 1023 x fill the first piece exactly, so the second starts with "Steel;3" and matches as
    // a whole line.
    ASSERT_TRUE(findDensity(text, "Steel"));
    EXPECT_DOUBLE_EQ(findDensity(text, "Steel")->density, 3.0);
    // Here the 1500 x are split into 1023 and 477, and neither piece equals the whole name.
    EXPECT_FALSE(findDensity(longName + ";1\n", longName));
}

} // namespace

namespace {

// The sample part samples/cadlink/parts/block.prt: a steel block 100 × 50 × 20 of type STD.
// Rewrite it with --gtest_also_run_disabled_tests after a change of the part file format.
TEST_F(Mass, DISABLED_WriteSamplePart) {
    NXOpen::Part* part = Piece("block");
    nxtest::Block(part, 0, 0, 0, 100, 50, 20);
    const path file = path(WQ5_SAMPLES_DIR) / "cadlink" / "parts" / "block.prt";
    cadlinktest::fs::create_directories(file.parent_path());
    // SaveAs returns a status object that the caller has to dispose of.
    part->SaveAs(file.string())->Dispose();
}

// The part is opened from the sample file and then addressed by the name the host gives it, since
// RunCalcMass looks among the loaded parts and answers 0 for a name it doesn't find. 100000 mm³ of
// steel give 0.785 kg, written as 0.8.
TEST_F(Mass, TheSampleBlockWeighsItsSteel) {
    const std::string file = (path(WQ5_SAMPLES_DIR) / "cadlink" / "parts" / "block.prt").string();
    tag_t part = NULL_TAG;
    UF_PART_load_status_t status{};
    ASSERT_EQ(UF_PART_open(file.c_str(), &part, &status), 0);
    char name[257] = {};
    ASSERT_EQ(UF_PART_ask_part_name(part, name), 0);
    EXPECT_EQ(RunCalcMass(name), 1);
    EXPECT_EQ(Attribute(part, "MT_WEIGHT"), "0.8");
    EXPECT_EQ(RunCalcMass("not loaded"), 0);
}

} // namespace
