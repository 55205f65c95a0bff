// The part's volume at a density, one density on all bodies, and NX materials on the solid bodies.
#include "plugin/geomcore/cdlklib/ugpart.h"

#include "platform/nxopen/geom/shape_data.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_modl.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <fstream>

namespace {

// Checks volumes, densities and materials against figures reached another way: OCCT integrates the
// body shapes, and densities are read back from the NX bodies. The fixture joins an NX part
// holding a block and a cylinder to a ugPartC through ugActivePart, and the calls under test find
// their bodies from there. Return values, recorded warnings and the log of NX calls together show
// which route a material text took and whether a failure left the bodies as they were.
double OcctVolume(tag_t body) {
    GProp_GProps p;
    BRepGProp::VolumeProperties(nxopen::geom::detail::Occ(nxopen::model::BodyShape(body)), p);
    return p.Mass();
}

// Reads in kg/m³ whatever units the density was set in, so 2.7 g/cm³ comes back as 2700.
double OwnDensity(NXOpen::Body* body) {
    double density = 0;
    EXPECT_EQ(UF_MODL_ask_body_density(body->Tag(), UF_MODL_kilograms_m, &density), 0);
    return density;
}

// Keeps the order of the calls and needs logging switched on beforehand; otherwise the list says
// nothing about what was called.
std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& call : nxopen::test::Log())
        if (call.name.rfind(prefix, 0) == 0) out.push_back(call.name);
    return out;
}

class Materials : public cdlktest::Session {
public:
    void SetUp() override {
        cdlktest::Session::SetUp();
        nxpart = nxtest::NewPart("m");
        // The work part and ugActivePart name the same part. A test that changes parts has to move
        // both.
        NXOpen::Session::GetSession()->Parts()->SetWork(nxpart);
        // The block has 1000 mm³ and the cylinder, of diameter 8 and height 20, about 1005.31 mm³.
        // They stand apart, so their volumes simply add up to about 2005.31 mm³.
        block = nxtest::Block(nxpart, 0, 0, 0, 10, 10, 10)->GetBodies().front();
        cylinder = nxtest::Cylinder(nxpart, 30, 0, 0, 8, 20)->GetBodies().front();
        part = std::make_unique<ugPartC>(document.getNode(), 0);
        part->ugActivePart = nxpart->Tag();
    }
    double Mass() { return nxpart->MeasureManager()->NewMassProperties({}, 0.99, {block, cylinder})->Mass(); }
    // Declared before part, whose node lies in this document: members are destroyed in reverse
    // order, so part goes first. The name P reappears in the source text of the warnings.
    metaObjectC document{"PART{NAME{\"P\"}}", 1, 0};
    std::unique_ptr<ugPartC> part;
    NXOpen::Part* nxpart = nullptr;
    NXOpen::Body* block = nullptr;
    NXOpen::Body* cylinder = nullptr;
};

// Both bodies count, in the given units, and both take the density.
TEST_F(Materials, CalculateVolumeSumsTheSolidBodies) {
    const double occt = OcctVolume(block->Tag()) + OcctVolume(cylinder->Tag()); // mm³
    EXPECT_NEAR(occt, 1000 + 3.14159265358979 * 16 * 20, 1e-6);
    // The unit argument also sets the unit of the result: kg/m³ gives m³, here about 2.00531e-6,
    // and g/cm³ gives cm³, about 2.00531. The density itself doesn't enter the volume.
    EXPECT_NEAR(part->calculateVolume(UF_MODL_kilograms_m, 2700), occt * 1e-9, 1e-9 * occt * 1e-9);
    EXPECT_NEAR(OwnDensity(block), 2700, 1e-9);
    EXPECT_NEAR(OwnDensity(cylinder), 2700, 1e-9);
    EXPECT_NEAR(part->calculateVolume(UF_MODL_grams_cm, 2.7), occt * 1e-3, 1e-9 * occt);

    // Density 0: NX's default for the units.
    double fallback = 0;
    ASSERT_EQ(UF_MODL_ask_default_density(UF_MODL_kilograms_m, &fallback), 0);
    EXPECT_EQ(fallback, 7830);
    EXPECT_NEAR(part->calculateVolume(UF_MODL_kilograms_m, 0), occt * 1e-9, 1e-9 * occt * 1e-9);
    EXPECT_NEAR(OwnDensity(block), 7830, 1e-9);

    // A part without bodies measures nothing.
    NXOpen::Part* empty = nxtest::NewPart("empty");
    NXOpen::Session::GetSession()->Parts()->SetWork(empty);
    part->ugActivePart = empty->Tag();
    EXPECT_EQ(part->calculateVolume(UF_MODL_kilograms_m, 2700), 0);
}

TEST_F(Materials, SetBodiesDensityNeedsADensity) {
    // 1 kg/mm³ is 1e9 kg/m³, so 2e-6 becomes 2000.
    EXPECT_EQ(part->setBodiesDensity(2e-6), 1); // kg/mm³ in a metric part
    EXPECT_NEAR(OwnDensity(block), 2000, 1e-6);
    EXPECT_NEAR(OwnDensity(cylinder), 2000, 1e-6);
    // Switched on only after the accepted call, so that the two refused ones are what the log is
    // examined for.
    nxopen::test::SetLogging(true);
    // So small a density counts as none, just like 0: the call returns 0 and the bodies keep 2000.
    EXPECT_EQ(part->setBodiesDensity(1e-9), 0);
    EXPECT_EQ(part->setBodiesDensity(0), 0);
    EXPECT_TRUE(Calls("Body::").empty()) << "nothing set";
    EXPECT_NEAR(OwnDensity(block), 2000, 1e-6);
}

// Where each material text is loaded from, what is warned, and the density the bodies end with.
TEST_F(Materials, SetMaterialRouting) {
    const std::string matml = (dir.path() / "m.xml").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // setMaterial opens it. Its 2.7 g/cm³ should arrive on the bodies as 2700 kg/m³.
    std::ofstream(matml)
        << "<?xml version=\"1.0\"?>\n<MatML_Doc>\n"
           " <Material><BulkDetails><Name>Alu</Name>\n"
           "  <PropertyData property=\"pr1\"><Data format=\"float\">2.7</Data></PropertyData>\n"
           " </BulkDetails></Material>\n"
           " <Metadata><PropertyDetails id=\"pr1\"><Name>Mass Density (RHO)</Name>"
           "<Units name=\"g/cm^3\"/></PropertyDetails></Metadata>\n</MatML_Doc>\n";
    // NX's legacy library holds Lead; Copper is only in NX's own list.
    const std::string legacy = (dir.path() / "legacy.dat").string();
    // Binary mode keeps the library's bytes from being changed by newline translation.
    std::ofstream(legacy, std::ios::binary) << nxtest::LegacyLibrary({{"Lead", 11340}});
    nxopen::test::SetVariable("UGII_LEGACY_MATERIAL_LIBRARY", legacy);
    // The text after @ picks the loader: none means the NX library, a .dat name in either case the
    // legacy library, and an .xml path that MatML file. If the load misses, warning 75 follows and
    // NX's own list is tried by name. Copper and Steel are found there and still give 1;
    // Unobtainium and Alu are not and give 0.
    struct Case {
        std::string material;
        const char* loader; // the NXOpen load called, "" for none
        int result;
        std::vector<int> warnings;
        double density; // of the bodies afterwards, kg/m³; 0: none set
    } cases[] = {
        {"Brass", "PhysicalMaterialCollection::LoadFromNxlibrary", 1, {}, 8470},
        {"Lead@lib.DAT", "PhysicalMaterialCollection::LoadFromLegacynxlibrary", 1, {}, 11340},
        {"Copper@lib.dat", "PhysicalMaterialCollection::LoadFromLegacynxlibrary", 1, {75}, 8940},
        {"Alu@" + matml, "PhysicalMaterialCollection::LoadFromMatmlLibrary", 1, {}, 2700},
        {"Steel@" + matml, "PhysicalMaterialCollection::LoadFromMatmlLibrary", 1, {75}, 7829},
        {"Unobtainium", "PhysicalMaterialCollection::LoadFromNxlibrary", 0, {75}, 0},
        {"Alu@" + (dir.path() / "missing.xml").string(),
         "PhysicalMaterialCollection::LoadFromMatmlLibrary",
         0,
         {75},
         0},
        {"", "", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        // The marker 1234 is set again for each row, so neither a density left by the row before
        // nor an unset one can pass for the expected value.
        ASSERT_EQ(UF_MODL_set_body_density(block->Tag(), UF_MODL_kilograms_m, 1234), 0);
        ASSERT_EQ(UF_MODL_set_body_density(cylinder->Tag(), UF_MODL_kilograms_m, 1234), 0);
        nxopen::test::SetLogging(true);
        // Drops the calls logged by earlier rows; the count of loads and the check for an empty
        // log below depend on it.
        nxopen::test::ClearLog();
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(part->setMaterial(mzComStringC::fromUtf8(c.material.c_str())), c.result);
        const std::vector<std::string> loads = Calls("PhysicalMaterialCollection::");
        if (*c.loader) {
            ASSERT_EQ(loads.size(), 1u);
            EXPECT_EQ(loads[0], c.loader);
        } else {
            // An empty material text returns before NX is asked anything, so the whole log is
            // examined and not just the load calls.
            EXPECT_TRUE(nxopen::test::Log().empty()) << "no NX call";
        }
        std::vector<int> levels;
        for (const auto& w : warnings.warnings())
            levels.push_back(w.level);
        EXPECT_EQ(levels, c.warnings);
        if (!c.warnings.empty()) {
            EXPECT_EQ(warnings.warnings()[0].source, "Attribute creation; part 'P'");
            // The message carries the complete material text, including the part after @.
            EXPECT_EQ(warnings.warnings()[0].message, "Material with new API not found: " + c.material);
        }
        const double density = c.density ? c.density : 1234;
        EXPECT_NEAR(OwnDensity(block), density, 1e-9);
        EXPECT_NEAR(OwnDensity(cylinder), density, 1e-9);
        nxopen::test::SetLogging(false);
        // Buffers allocated by NX must have been freed by now, in the rows where loading failed
        // too.
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
    }
}

// The linked material's density is what NX's mass then uses.
TEST_F(Materials, TheLinkedMaterialDrivesTheMass) {
    const double volume = (OcctVolume(block->Tag()) + OcctVolume(cylinder->Tag())) * 1e-9; // m³
    ASSERT_EQ(part->setMaterial(mzComStringC("Brass")), 1);
    // About 2.00531e-6 m³ at 8470 kg/m³ gives 0.016985 kg.
    EXPECT_NEAR(Mass(), volume * 8470, 1e-9);
    // The second material has to replace the first one's link: the mass falls to about 0.0021056
    // kg for ABS.
    ASSERT_EQ(part->setMaterial(mzComStringC("ABS")), 1);
    EXPECT_NEAR(Mass(), volume * 1050, 1e-9);
}

TEST_F(Materials, WithoutAnNxPartNothingIsLoaded) {
    // A body's tag is a valid object but can't be converted to an NX part, which takes setMaterial
    // into its exception path.
    part->ugActivePart = block->Tag();
    TviaCadXchg::creationWarningRecorderC warnings;
    const size_t from = core.log().size();
    EXPECT_EQ(part->setMaterial(mzComStringC("Steel")), 0);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 0);
    EXPECT_EQ(warnings.warnings()[0].source, "Attribute creation; part 'P'");
    EXPECT_EQ(warnings.warnings()[0].message, "No valid conversion to Part Object found.");
    EXPECT_EQ(TraceAt(kTraceLevelError, from), wq5test::Lines{"Exception"});
}

// A refused link is reported and warned; the routine goes on with the other bodies.
TEST_F(Materials, ARefusedLinkWarnsAndTheOthersGoOn) {
    // Only one link call is refused, so one body misses the material while the other is still
    // linked.
    nxopen::test::FailCall("UF_SF_link_material", 1600005);
    TviaCadXchg::creationWarningRecorderC warnings;
    // The result stays 1: a refused link shows up in the warnings, not in the return value.
    EXPECT_EQ(part->setMaterial(mzComStringC("Brass")), 1);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 25);
    EXPECT_EQ(warnings.warnings()[0].source, "Geometry engine; part 'P'");
    char message[133] = {};
    // The expected text is asked of NX for the same code, so the check doesn't depend on the
    // wording of the message.
    UF_get_fail_message(1600005, message);
    EXPECT_EQ(warnings.warnings()[0].message, message);
    EXPECT_NEAR(OwnDensity(cylinder), 8470, 1e-9);
}

} // namespace
