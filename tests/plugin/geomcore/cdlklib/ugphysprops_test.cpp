// Asserted weight properties from the document's physical-property classification.
#include "plugin/geomcore/cdlklib/ugphysprops.h"

#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_weight.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <cmath>
#include <memory>

namespace {

// A document attribute view whose CLASSIFICATIONINFO holds a "vlt" list with one "VLTPHYPROP" entry
// (or the classes given) of the variables, as text (the form the documents store) or as children.
std::unique_ptr<metaObjectC> Attributes(const std::string& variables, bool asText = true,
                                        const std::string& system = "vlt",
                                        const std::string& classId = "VLTPHYPROP",
                                        const std::string& parents = "") {
    // The parents text is spliced in directly before the variable list, so it has to be a complete
    // child with a trailing space, or empty.
    const std::string systems = "DOCCLASSIFYINFO{NAME{\"" + system +
                                "\"} DOCCLASSIFYIDLIST{DOCCLASSIFYIDINFO{CLASSID{\"" + classId + "\"} " +
                                parents + "DOCCLASSIFYVARLIST{" + variables + "}}}}";
    const std::string list = "DOCCLASSIFYLIST{" + systems + "}";
    // This is the children form, with the system entry directly under CLASSIFICATIONINFO. It
    // stands unless the text form below replaces it.
    std::string member = "CLASSIFICATIONINFO{" + systems + "}";
    if (asText) {
        std::string quoted;
        // In the text form the whole list becomes one quoted value, so quotes and backslashes
        // inside it need a backslash in front. NAME{"vlt"} goes in as NAME{\"vlt\"}; without that
        // the value would end at the first inner quote.
        for (const char c : list) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        member = "CLASSIFICATIONINFO{\"" + quoted + "\"}";
    }
    // The caller owns the object and keeps it in a local for as long as a mDocumentAttrC works on
    // its node.
    return std::make_unique<metaObjectC>(mzComStringC::fromUtf8(("DOCATTR{" + member + "}").c_str()), 1, 0);
}

// The trailing space separates entries when several are joined. The value goes in unescaped, so it
// must hold no quote or backslash.
std::string Var(const char* name, const char* value) {
    return std::string("DOCCLASSIFYVARINFO{VARNAME{\"") + name + "\"} VALUE{\"" + value + "\"}} ";
}

// The centre of mass is the same for every caller, so the tests can compare it with fixed numbers.
// Three different values, one of them negative, would show swapped axes or a lost sign.
std::string Physical(const char* mass, const char* density, const char* volume) {
    return Var("VLTMASSEXACT", mass) + Var("VLTDENSITY", density) + Var("VLTVOLUMEEXACT", volume) +
           Var("VLT_COG_X", "1.5") + Var("VLT_COG_Y", "-2") + Var("VLT_COG_Z", "30");
}

class PhysicalProperties : public cdlktest::Session {
public:
    // The part has to become the work part, because the code under test asks for the units of
    // UF_ASSEM_ask_work_part() and not of the tag it is given.
    NXOpen::Part* Work(int units) {
        NXOpen::Part* part = nxtest::NewPart("p", units);
        NXOpen::Session::GetSession()->Parts()->SetWork(part);
        return part;
    }
    // 0 and the record when the part asserts one.
    int Asserted(NXOpen::Part* part, UF_WEIGHT_properties_t* props) {
        // The tests read a non-zero code as "this part has no asserted record".
        return UF_WEIGHT_ask_part_props(part->Tag(), props);
    }
};

TEST_F(PhysicalProperties, DecisionUnitsAndStates) {
    // The catalog density 7.85 is expected in the record as 0.00000785, a factor of 1e-6, so a
    // mass of 2.5 gives a volume of about 318471 cubic millimetres. The 0.3 in the first case
    // would give 300000, which tells the derived volume from the catalog one.
    const double derivedVolume = 2.5 / 0.00000785;
    struct Case {
        const char* what;
        int units;
        const char *mass, *density, *volume;
        // Three results occur in the table: 0 when a record is asserted, 1 when all three values
        // are zero, and -1 when density or volume stands alone, from which no mass can be worked
        // out.
        int result;
        bool asserted;
        int recordUnits;
        // In metric parts a catalog volume of 0.1 becomes 100000, so with density 7.85 the mass is
        // 0.00000785 * 100000 = 0.785. In inch parts the same volume becomes 6.10237441 and a mass
        // of 1 becomes 2.20462.
        double m, d, v;
        // In these rows a value taken from the catalog has state 2, a derived one 6 and an unknown
        // one 3. The inertia state is 2 where the mass is derived from density and volume, and 3
        // where the mass is given.
        int massState, densityState, volumeState, moiState;
    } cases[] = {
        {"mass and density: volume derived, the catalog volume unused", NXOpen::BasePart::UnitsMillimeters,
         "2.5", "7.85", "0.3", 0, true, 6, 2.5, 0.00000785, derivedVolume, 2, 2, 6, 3},
        {"density and volume: mass derived", NXOpen::BasePart::UnitsMillimeters, "0", "7.85", "0.1", 0, true,
         6, 0.785, 0.00000785, 100000, 6, 2, 2, 2},
        {"mass and volume: density derived", NXOpen::BasePart::UnitsMillimeters, "2", "0", "0.5", 0, true, 6,
         2, 2.0 / 500000, 500000, 2, 6, 2, 3},
        {"mass alone: density and volume unknown", NXOpen::BasePart::UnitsMillimeters, "2", "0", "0", 0, true,
         6, 2, 0, 0, 2, 3, 3, 3},
        {"density alone", NXOpen::BasePart::UnitsMillimeters, "0", "7.85", "0", -1, false, 0, 0, 0, 0, 0, 0,
         0, 0},
        {"volume alone", NXOpen::BasePart::UnitsMillimeters, "0", "0", "0.1", -1, false, 0, 0, 0, 0, 0, 0, 0,
         0},
        {"all zero", NXOpen::BasePart::UnitsMillimeters, "0", "0", "0", 1, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {"inch part: pounds", NXOpen::BasePart::UnitsInches, "1", "0", "0", 0, true, 1, 2.20462, 0, 0, 2, 3,
         3, 3},
        {"inch part: pounds per cubic inch and cubic inches", NXOpen::BasePart::UnitsInches, "0", "7.85",
         "0.1", 0, true, 1, 7.85 * 0.036127292 * 6.10237441, 7.85 * 0.036127292, 6.10237441, 6, 2, 2, 2},
    };
    for (const Case& c : cases) {
        for (const bool asText : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (asText ? " (text)" : " (children)"));
            // Each of the runs makes a part named "p" again, so whatever the run before left
            // behind is cleared first.
            nxopen::test::Reset();
            NXOpen::Part* part = Work(c.units);
            const auto attr = Attributes(Physical(c.mass, c.density, c.volume), asText);
            EXPECT_EQ(assertPhysicalProperties(part->Tag(), mDocumentAttrC(attr->getNode(), 0)), c.result);
            UF_WEIGHT_properties_t p{};
            // Without an assertion the part itself must have no record either; the expected units,
            // values and states of such a row are placeholders and are not compared.
            if (!c.asserted) {
                EXPECT_NE(Asserted(part, &p), 0) << "nothing asserted";
                continue;
            }
            ASSERT_EQ(Asserted(part, &p), 0);
            EXPECT_EQ(p.units, c.recordUnits);
            // The tolerance is relative above 1 and absolute below it. A volume of 318471 may be
            // off by about 0.3, while a density of 0.00000785 has to match to 1e-12, as a purely
            // relative bound would be too tight there.
            EXPECT_NEAR(p.mass, c.m, 1e-9 * std::max(1.0, c.m));
            EXPECT_NEAR(p.density, c.d, 1e-12 * std::max(1.0, c.d));
            EXPECT_NEAR(p.volume, c.v, 1e-6 * std::max(1.0, c.v));
            EXPECT_EQ(p.mass_state, c.massState);
            EXPECT_EQ(p.density_state, c.densityState);
            EXPECT_EQ(p.volume_state, c.volumeState);
            EXPECT_EQ(p.moi_state, c.moiState);
            // From here on the expected values are the same for every asserted case, whatever was
            // given or derived.
            EXPECT_EQ(p.cache_state, 2);
            EXPECT_EQ(p.accuracy, 1.0);
            // The area is not among the catalog variables, so it has the state that unknown values
            // have in the table, and the value 0.
            EXPECT_EQ(p.area_state, 3);
            EXPECT_EQ(p.area, 0);
            EXPECT_EQ(p.cofm_state, 2);
            // The centre of mass goes over as the catalog states it, in every unit system.
            EXPECT_EQ(p.center_of_mass[0], 1.5);
            EXPECT_EQ(p.center_of_mass[1], -2);
            EXPECT_EQ(p.center_of_mass[2], 30);
            EXPECT_EQ(p.moments_of_inertia[0], 0);
            EXPECT_EQ(p.products_of_inertia[2], 0);
        }
    }
}

// Without the "vlt" system or a physical-property entry nothing is asserted; an entry of a class
// that derives from VLTPHYPROP counts.
TEST_F(PhysicalProperties, WhereTheEntryIsLookedFor) {
    // One part serves all the calls. Those that must assert nothing come first, since the check
    // that the part has no record would fail once the derived class has asserted one.
    NXOpen::Part* part = Work(NXOpen::BasePart::UnitsMillimeters);
    UF_WEIGHT_properties_t p{};
    // Mass and density would be enough for an assertion under "vlt", so the result 1 comes from
    // the lookup and not from the values.
    const auto noSystem = Attributes(Physical("2.5", "7.85", "0"), true, "din");
    EXPECT_EQ(assertPhysicalProperties(part->Tag(), mDocumentAttrC(noSystem->getNode(), 0)), 1);
    const auto otherClass = Attributes(Physical("2.5", "7.85", "0"), true, "vlt", "VLTPIPECONNECTOR");
    EXPECT_EQ(assertPhysicalProperties(part->Tag(), mDocumentAttrC(otherClass->getNode(), 0)), 1);
    // This document has no CLASSIFICATIONINFO at all, and that gives the same result as an entry
    // that is not found.
    const metaObjectC empty("DOCATTR", 1, 0);
    EXPECT_EQ(assertPhysicalProperties(part->Tag(), mDocumentAttrC(empty.getNode(), 0)), 1);
    EXPECT_NE(Asserted(part, &p), 0);

    // The class id itself does not match here; only the parent list names VLTPHYPROP.
    const auto derived = Attributes(Physical("2.5", "7.85", "0"), true, "vlt", "VLTPHYPROP_STEEL",
                                    "DOCCLASSPARENTLST{\"VLTPHYPROP\"} ");
    EXPECT_EQ(assertPhysicalProperties(part->Tag(), mDocumentAttrC(derived->getNode(), 0)), 0);
    ASSERT_EQ(Asserted(part, &p), 0);
    EXPECT_EQ(p.mass, 2.5);
}

// A refusal of NX is reported (trace at 40000) and is the result; a failed unit question does not
// stop the assertion.
TEST_F(PhysicalProperties, RefusalsAreReportedAndReturned) {
    NXOpen::Part* part = Work(NXOpen::BasePart::UnitsMillimeters);
    const auto attr = Attributes(Physical("2.5", "7.85", "0"));
    // The log keeps growing, so its present size marks where the lines of the next call begin.
    const size_t from = core.log().size();
    // The failure is spent on one call: the second assertion below returns 0 without anything
    // being reset.
    nxopen::test::FailCall("UF_WEIGHT_assert_part_props", 1600005);
    EXPECT_EQ(assertPhysicalProperties(part->Tag(), mDocumentAttrC(attr->getNode(), 0)), 1600005);
    const wq5test::Lines errors = TraceAt(kTraceLevelError, from);
    ASSERT_FALSE(errors.empty());
    // Finding the text at position 0 makes this a test of how the line begins; what follows may
    // vary.
    EXPECT_EQ(errors[0].rfind("ret;", 0), 0u) << errors[0];

    nxopen::test::FailCall("UF_PART_ask_units", 1600002);
    const size_t next = core.log().size();
    EXPECT_EQ(assertPhysicalProperties(part->Tag(), mDocumentAttrC(attr->getNode(), 0)), 0);
    const wq5test::Lines unitErrors = TraceAt(kTraceLevelError, next);
    ASSERT_FALSE(unitErrors.empty());
    EXPECT_EQ(unitErrors[0].rfind("UF_PART_ask_units( UF_ASSEM_ask_work_part(), &units );", 0), 0u)
        << unitErrors[0];
    UF_WEIGHT_properties_t p{};
    ASSERT_EQ(Asserted(part, &p), 0);
    // The part is in millimetres, yet the record has the units value of the inch cases, because
    // the failed question leaves the part treated as not metric.
    EXPECT_EQ(p.units, 1) << "an unanswered unit question reads as not metric";
}

} // namespace
