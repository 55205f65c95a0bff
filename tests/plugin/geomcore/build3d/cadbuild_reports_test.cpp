// What cadbuild tells its user about a build: the units the part was made in, what its bodies hold,
// the failures and the warnings, for documents that do not say everything or say it wrongly.
#include "tests/plugin/geomcore/build3d/cadbuild_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cadbuildtest::CadBuild;
using cadbuildtest::Dumped;
using cadbuildtest::Outcome;

const char kIdentity[] = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";

// A part "p" of one sketch S1 holding the loop, extruded 10 by B1; prefs stand after the name.
std::string Extruded(const std::string& prefs, const std::string& loop, const std::string& used = "S1") {
    return "PART{NAME{\"p\"} " + prefs +
           " CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} VAL{\"p.prt\"}}}}\n" +
           "  ITEMS{SKETCH{NAME{\"S1\"} " + kIdentity + " LOOP{" + loop + "}}\n" +
           "    BASE{NAME{\"B1\"} USED{\"" + used + "\"} TYP{EXTRUDE} PARAM{10.0 0.0 0.0}}}}\n";
}

const char kCircle[] = "CIRCLE{POINT{0.0 0.0} RAD{3.0}}";

Outcome Build(const wq5test::TempDir& dir, const std::string& document, const std::string& arguments = "") {
    std::ofstream(dir.path() / "p.part") << document;
    return CadBuild((dir.path() / "p.part").string() + " --pool " + (dir.path() / "pool").string() + " " +
                    arguments);
}

// A new part is metric or inch as the document's design unit says (1 millimetre, 25.4 inch); a
// document that says nothing, or only the unit its lengths are stored in (UNITBASE), gets the CAD
// host's customer default UG_initialUnits, installed as Metric. The 6 x 10 mm steel cylinder weighs
// 2.2 g, not the 36 kg of the inch part the same numbers make without the document's design unit.
TEST(CadBuildReports, ANewPartHasTheDocumentsUnitElseTheCustomerDefault) {
    struct Case {
        const char* prefs;
        const char* arguments;
        const char* volume; // as cadbuild prints it
        const char* units;  // as nxdump prints them
        const char* mass;
    } cases[] = {
        {"PARTPREFS{UNITBASE{1.0}}", "", "volume 282.743339 mm3\n", "units=mm",
         "volume=282.743339mm3 mass=0.00221388034kg"},
        {"", "", "volume 282.743339 mm3\n", "units=mm", "mass=0.00221388034kg"},
        {"PARTPREFS{UNITBASE{1.0}}", "--default UG_initialUnits=English", "volume 282.743339 in3\n",
         "units=inch", "volume=282.743339in3 mass=36.2789989kg"},
        // Designed in inches: the millimetres of the document are scaled into the inch part.
        {"DESIGNUNITBASE{25.4}", "", "volume 0.017254 in3\n", "units=inch", "mass=0.00221388034kg"},
        {"DESIGNUNITBASE{1.0}", "--default UG_initialUnits=English", "volume 282.743339 mm3\n", "units=mm",
         "mass=0.00221388034kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefs) + " " + c.arguments);
        wq5test::TempDir dir;
        const Outcome run = Build(dir, Extruded(c.prefs, kCircle), c.arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.volume), std::string::npos) << run.output;
        const std::string dump = Dumped(dir.path() / "pool" / "p.prt");
        EXPECT_NE(dump.find(c.units), std::string::npos) << dump;
        EXPECT_NE(dump.find(c.mass), std::string::npos) << dump;
    }
}

// Two lines extruded make a sheet: it encloses nothing, so it has no volume and no mass.
TEST(CadBuildReports, AnOpenProfileMakesASheetWithoutVolume) {
    wq5test::TempDir dir;
    const Outcome run = Build(
        dir, Extruded("", "LINE{POINT{0.0 0.0} POINT{10.0 0.0}} LINE{POINT{10.0 0.0} POINT{10.0 20.0}}"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(" volume 0.000000 mm3\n"), std::string::npos) << run.output;
    const std::string dump = Dumped(dir.path() / "pool" / "p.prt");
    EXPECT_NE(dump.find(" sheet volume=0mm3 mass=0kg "), std::string::npos) << dump;
}

// Every new part is first looked for as a file; that it is not there yet is no warning.
TEST(CadBuildReports, ANewPartFileIsNoWarning) {
    wq5test::TempDir dir;
    const Outcome run = Build(dir, Extruded("", kCircle));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;
}

} // namespace

// The knob family with features of types no primitive makes: each such feature is a creation
// warning naming it and its type; a document none of whose features makes a body fails.
TEST(CadBuildReports, UnknownParametricFeatureTypesAreWarnedOfAndNoBodyIsNoSuccess) {
    std::ifstream in(std::string(WQ5_SAMPLES_DIR) + "/parts/knob.pdoc", std::ios::binary);
    const std::string knob((std::istreambuf_iterator<char>(in)), {});
    const auto retyped = [&](const std::vector<std::pair<std::string, std::string>>& types) {
        std::string text = knob;
        for (const auto& [from, to] : types) {
            const size_t at = text.find("TYPE{\"" + from + "\"}");
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at + 6, from.size(), to);
        }
        return text;
    };
    {
        wq5test::TempDir dir;
        std::ofstream(dir.path() / "knob.pdoc") << retyped({{"Torus", "Doughnut"}});
        const Outcome run =
            CadBuild((dir.path() / "knob.pdoc").string() + " --pool " + (dir.path() / "pool").string());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Feature 'Ring' of model instance '"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("' not created: unknown feature type 'Doughnut'"), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("'Knob' of model"), std::string::npos) << "a known type: " << run.output;
    }
    {
        wq5test::TempDir dir;
        std::ofstream(dir.path() / "knob.pdoc") << retyped({{"Cuboid", "Cyl"},
                                                            {"Cylinder", "Hole"},
                                                            {"Sphere", "Profile"},
                                                            {"Torus", "Cyl"},
                                                            {"Cube", "Hole"}});
        const Outcome run = cadbuildtest::Run(std::string("LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 ") +
                                              WQ5_CADBUILD + " " + (dir.path() / "knob.pdoc").string() +
                                              " --pool " + (dir.path() / "pool").string());
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("unknown feature type 'Profile'"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("No body was made: none of the document's features could be created"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("result: "), std::string::npos) << run.output;
    }
}

// The builders' failures read in the user's language from the plug-in's own catalogues, never
// blank: a document without a part file, in German and in English.
TEST(CadBuildReports, AFailureGivesItsReasonInTheUsersLanguage) {
    const struct {
        const char* language;
        const char* reason;
    } cases[] = {{"de_DE.UTF-8", "Das Dokument nennt keine Teiledatei (Erstellungsoption FileName)"},
                 {"en_US.UTF-8", "The document names no part file (creation option FileName)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const Outcome run =
            cadbuildtest::Run(std::string("LANG=") + c.language + " LC_ALL=" + c.language + " " +
                              WQ5_CADBUILD + " " + WQ5_SAMPLES_DIR + "/meta/part_features.mtt");
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(":\n\n"), std::string::npos) << "no blank reason: " << run.output;
    }
}

// A BASE that uses a sketch the document does not hold fails naming that sketch.
TEST(CadBuildReports, AMissingSketchIsNamed) {
    wq5test::TempDir dir;
    std::ofstream(dir.path() / "p.part") << Extruded("", kCircle, "S9");
    const Outcome run =
        cadbuildtest::Run(std::string("LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 ") + WQ5_CADBUILD + " " +
                          (dir.path() / "p.part").string() + " --pool " + (dir.path() / "pool").string());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("The sketch 'S9' is not in the document"), std::string::npos) << run.output;
}
