// The legacy material library: its reader over bytes, and the session's load through the library
// its environment names.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/legacy_materials.h"
#include "platform/nxopen/nxopen/material.h"
#include "platform/nxopen/nxopen/part.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;
using nxopen::model::LegacyDensity;

using nxtest::LegacyLibrary;

// The bytes with the little-endian 32-bit value at the offset.
std::string Patched(std::string b, size_t at, uint32_t v) {
    // Low byte first: 0xFFFFFFF0 at offset 16 is stored as F0 FF FF FF. The shift binds tighter
    // than the mask, so each step keeps one byte. The index is not checked, so at + 3 must lie
    // inside the bytes.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
    // The bytes came in by value, so the caller's library stays whole for the next row.
    return b;
}

TEST(LegacyMaterials, EveryCountOffsetAndLengthIsChecked) {
    // Copper stands twice on purpose: the first row expects 8900, so the earlier record wins over
    // the later one of density 1.
    const std::string good = LegacyLibrary({{"Copper", 8900}, {"Lead", 11340}, {"Copper", 1}});
    struct Case {
        const char* what;
        // Patches at 8, 12, 16 and 20 hit the version, the record count, the table's offset and
        // the table's length, so these rows depend on the layout LegacyLibrary writes.
        std::string bytes;
        // The name asked for, not always one the library holds. In the control character row a
        // good Copper record follows the bad one and the lookup is still refused: one bad name
        // spoils the library.
        std::string name;
        double density; // 0: refused
    } cases[] = {
        {"the first record", good, "Copper", 8900},
        {"a later record", good, "Lead", 11340},
        {"names compare exactly", good, "copper", 0},
        {"a missing material", good, "Gold", 0},
        {"no bytes", "", "Copper", 0},
        {"a header cut short", good.substr(0, 23), "Copper", 0},
        {"another magic", "NXMATDAX" + good.substr(8), "Copper", 0},
        {"another version", Patched(good, 8, 2), "Copper", 0},
        {"more records than bytes", Patched(good, 12, 4), "Copper", 0},
        {"a huge record count", Patched(good, 12, 0xFFFFFFFF), "Copper", 0},
        {"the table inside the records", Patched(good, 16, 40), "Copper", 0},
        {"the table past the end", Patched(good, 20, 100), "Copper", 0},
        {"a table offset that wraps", Patched(good, 16, 0xFFFFFFF0), "Copper", 0},
        {"a name past the table", Patched(good, 40, 14), "Copper", 0},
        {"a name of no length", Patched(good, 44, 0), "Copper", 0},
        {"a name over the limit", LegacyLibrary({{std::string(128, 'A'), 1}}), "Copper", 0},
        {"the longest name", LegacyLibrary({{std::string(127, 'A'), 1}}), std::string(127, 'A'), 1},
        {"a control character", LegacyLibrary({{"Cop\tper", 1}, {"Copper", 8900}}), "Copper", 0},
        {"a density of 0", LegacyLibrary({{"Copper", 0}}), "Copper", 0},
        {"a negative density", LegacyLibrary({{"Copper", -1}}), "Copper", 0},
        {"no number", LegacyLibrary({{"Copper", std::numeric_limits<double>::quiet_NaN()}}), "Copper", 0},
        {"an endless density", LegacyLibrary({{"Copper", std::numeric_limits<double>::infinity()}}), "Copper",
         0},
        {"no records", LegacyLibrary({}), "Copper", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each row, so a message left by an earlier refusal cannot satisfy the check
        // below.
        std::string error;
        const auto density = LegacyDensity(c.bytes, c.name, &error);
        if (c.density > 0) {
            // Stops the test here on a refusal, before the empty result is dereferenced.
            ASSERT_TRUE(density) << error;
            EXPECT_EQ(*density, c.density);
        } else {
            EXPECT_FALSE(density);
            EXPECT_FALSE(error.empty());
        }
    }
}

class LegacyLoad : public nxtest::Fresh {};

TEST_F(LegacyLoad, TheSessionReadsTheLibraryItsEnvironmentNames) {
    Part* part = nxtest::NewPart("m");
    PhysicalMaterialCollection* materials = part->MaterialManager()->PhysicalMaterials();
    // Must run before the variable is set below.
    EXPECT_THROW(materials->LoadFromLegacynxlibrary("Copper"), NXException) << "no library named";

    const std::string file = nxtest::TempDir("legacy") + "/materials.dat";
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // session reads them.
    std::ofstream(file, std::ios::binary) << LegacyLibrary({{"Copper", 8900}});
    t::SetVariable(nxopen::model::kLegacyLibraryVariable, file);
    PhysicalMaterial* copper = materials->LoadFromLegacynxlibrary("Copper");
    EXPECT_EQ(copper->Density(), 8900);
    EXPECT_EQ(copper->Library().str(), file);
    EXPECT_EQ(materials->LoadFromLegacynxlibrary("Copper"), copper) << "loaded once";
    EXPECT_THROW(materials->LoadFromLegacynxlibrary("Lead"), NXException);

    // Copper is already loaded by now, yet the call must throw: an earlier load does not stand in
    // for a library that cannot be read.
    t::SetVariable(nxopen::model::kLegacyLibraryVariable, file + ".missing");
    EXPECT_THROW(materials->LoadFromLegacynxlibrary("Copper"), NXException);
}

} // namespace
