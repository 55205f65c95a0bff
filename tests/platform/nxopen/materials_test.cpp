// Physical materials: NX's list through the UF face, and what the MatML reader takes and refuses.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/materials.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_sf.h"

#include <cmath>

namespace {

class Materials : public nxtest::Fresh {};

// The value sits under the material, its name and units under the metadata, and the id p1 ties
// them, so a reader must join the two to get a density. The arguments go in unescaped and must be
// plain XML text.
std::string Doc(const std::string& name, const std::string& data, const std::string& property,
                const std::string& units) {
    return "<MatML_Doc><Material><BulkDetails><Name>" + name + "</Name><PropertyData property=\"p1\"><Data>" +
           data +
           "</Data></PropertyData></BulkDetails></Material><Metadata><PropertyDetails id=\"p1\"><Name>" +
           property + "</Name><Units name=\"" + units + "\"/></PropertyDetails></Metadata></MatML_Doc>";
}

TEST_F(Materials, MatmlDensities) {
    struct Case {
        const char* what;
        std::string xml;
        // Expected after conversion: 7.85e-6 kg/mm³ times 1e9 is 7850. The overflow row is a
        // finite number as written, but 1e308 times 1e9 is past the range of a double, so the
        // check has to cover the converted value too.
        double density; // kg/m³, 0: refused
    } cases[] = {
        {"kilograms per cubic metre", Doc("S", "7850", "Density", "kg/m^3"), 7850},
        {"grams per cubic centimetre", Doc("S", "7.85", "Mass Density (RHO)", "g/cm^3"), 7850},
        {"kilograms per cubic millimetre", Doc("S", "7.85e-6", "Density", "kg/mm3"), 7850},
        {"pounds per cubic inch", Doc("S", "1", "Density", "lb/in^3"), 0.45359237 / std::pow(0.0254, 3)},
        {"a list: the first value", Doc("S", " 2.7, 2.8 ", "Density", "g/cm^3"), 2700},
        {"names are trimmed", Doc(" S\n", "1000", "Density", "kg/m^3"), 1000},
        {"another material", Doc("T", "1000", "Density", "kg/m^3"), 0},
        {"no density property", Doc("S", "1000", "Elastic Modulus", "kg/m^3"), 0},
        {"units not known", Doc("S", "1000", "Density", "furlong"), 0},
        {"negative", Doc("S", "-1", "Density", "kg/m^3"), 0},
        {"zero", Doc("S", "0", "Density", "kg/m^3"), 0},
        {"no number", Doc("S", "heavy", "Density", "kg/m^3"), 0},
        {"overflows", Doc("S", "1e308", "Density", "kg/mm^3"), 0},
        {"not finite", Doc("S", "inf", "Density", "kg/m^3"), 0},
        {"not MatML", "<Other/>", 0},
        {"not XML", "<MatML_Doc><Material>", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The name asked for is S in each row, so the document that holds T stands for a missing
        // material.
        const auto density = nxopen::model::MatmlDensity(c.xml, "S", &error);
        if (c.density == 0) {
            EXPECT_FALSE(density);
            // A refusal must also say why; the string is new for each row, so the message is this
            // call's own.
            EXPECT_FALSE(error.empty());
        } else {
            ASSERT_TRUE(density) << error;
            // Relative, since conversion may round: 7850 may be off by 7.85e-6.
            EXPECT_NEAR(*density, c.density, 1e-9 * c.density);
        }
    }
}

TEST_F(Materials, LibraryQueriesRetrievalAndLinks) {
    NXOpen::Part* part = nxtest::NewPart("lib");
    // The library calls below take no part, so the work part is set before them.
    NXOpen::Session::GetSession()->Parts()->SetWork(part);
    NXOpen::Body* body = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    struct Case {
        const char *category, *name;
        // Matches expected. Brass against brass shows that case counts, and METAL with ABS that
        // category and name must both match.
        int count;
    } cases[] = {
        {"*", "Brass", 1}, {"*", "brass", 0}, {"PLASTIC", "*", 4}, {"METAL", "ABS", 0}, {"*", "*", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.name);
        // Starts at -1, so a call that leaves it untouched cannot pass for an empty result.
        int count = -1;
        char **refs = nullptr, **names = nullptr, **categories = nullptr;
        ASSERT_EQ(UF_SF_ask_library_materials(c.category, "*", c.name, &count, &refs, &names, &categories),
                  0);
        EXPECT_EQ(count, c.count);
        // With no match there is no first reference to read.
        if (count > 0) {
            tag_t material = 0;
            ASSERT_EQ(UF_SF_retrieve_library_material(refs[0], &material), 0);
            tag_t again = 0;
            ASSERT_EQ(UF_SF_retrieve_library_material(refs[0], &again), 0);
            EXPECT_EQ(again, material) << "a loaded material is found, not made twice";
            // The same body is linked again in each round with a match, so the density read next
            // must follow the latest link.
            ASSERT_EQ(UF_SF_link_material(material, body->Tag()), 0);
            double density = 0;
            ASSERT_EQ(UF_MODL_ask_body_density(body->Tag(), UF_MODL_kilograms_m, &density), 0);
            // Names and references run in step: names[0] is the material that refs[0] loaded.
            EXPECT_EQ(density, nxopen::model::FindNxMaterial(names[0])->density);
        }
        // Runs for empty results too, and has to come before the allocation count after the loop.
        UF_free_string_array(count, refs);
        UF_free_string_array(count, names);
        UF_free_string_array(count, categories);
    }
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
    // Not zero beforehand, so the check below proves that a failed retrieval clears the tag.
    tag_t none = 1;
    EXPECT_EQ(UF_SF_retrieve_library_material("nxlib:Unobtainium", &none), 1600006);
    EXPECT_EQ(none, 0u);
    EXPECT_NE(UF_SF_link_material(body->Tag(), body->Tag()), 0) << "a body is no material";
}

} // namespace
