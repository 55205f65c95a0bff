// The sample part documents built by cadbuild: the lines it prints and the picture it draws; the
// flange drawing sample built by its 2D run and its sheet drawn.
#include "tests/plugin/geomcore/build3d/cadbuild_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using cadbuildtest::CadBuild;
using cadbuildtest::Dumped;
using cadbuildtest::Outcome;

// A PNG file starts with one non-text byte and then the letters PNG, so the first byte is skipped
// and the next three are compared. The buffer starts out zeroed: a file that is missing or shorter
// than four bytes leaves zeros there and gives false, not an exception.
bool IsPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    return std::string(head + 1, 3) == "PNG";
}

TEST(CadBuild, TheMatedAssemblySamplePrintsItsComponentsAndConstraints) {
    wq5test::TempDir dir;
    const std::filesystem::path png = dir.path() / "matedblocks.png";
    const std::string pool = (dir.path() / "pool").string();
    const Outcome run = CadBuild(std::string(WQ5_SAMPLES_DIR) + "/parts/matedblocks.assembly --pool " + pool +
                                 " --png " + png.string());
    // Zero means that the shell started and cadbuild itself exited with 0. Run leaves -1 when the
    // pipe cannot be opened, so that case fails here as well.
    EXPECT_EQ(run.status, 0) << run.output;
    // The loop deduces one element type for the whole braced list, so the plain literals are
    // wrapped in std::string to match the concatenated entries. Each line is searched together
    // with its newline; without it "alignment 2" would also accept "alignment 20".
    for (const std::string& line :
         {"result: " + pool + "/matedblocks.prt", "component A " + pool + "/A.prt at (0, 0, 0)",
          std::string("constraint fix A alignment 0"),
          std::string(
              "constraint distance B A value 5 lower 0.00000000000000 upper 20.00000000000000 alignment 0"),
          std::string(
              "constraint angle B A value -30 lower -90.00000000000000 upper 0.00000000000000 alignment 1"),
          std::string("constraint touch-align B A alignment 2")})
        EXPECT_NE(run.output.find(line + "\n"), std::string::npos) << line << "\n" << run.output;
    // The text ends at the opening bracket: B must be listed with its file, but its coordinates
    // are left open, while A is expected exactly at the origin.
    EXPECT_NE(run.output.find("component B " + pool + "/B.prt at ("), std::string::npos) << run.output;
    EXPECT_TRUE(IsPng(png));
}

TEST(CadBuild, TheMechatronicsSamplePrintsItsObjectsInCreationOrder) {
    wq5test::TempDir dir;
    const std::string pool = (dir.path() / "pool").string();
    const Outcome run =
        CadBuild(std::string(WQ5_SAMPLES_DIR) + "/parts/mcdblocks.assembly --pool " + pool + " --no-shapes");
    EXPECT_EQ(run.status, 0) << run.output;
    // The place of the last record found. Each search starts from it, which is what turns a list
    // of finds into a check of the order.
    size_t at = 0;
    for (const char* record :
         {"mcd RigidBody[RB_A_1] Mass=1", "mcd RigidBody[RB_B_1]", "mcd ProxyObject[BASE_mcdblocks]",
          "mcd PMNavFolderObject[mcdblocks] "
          "Objects->RigidBody[RB_A_1],RigidBody[RB_B_1],ProxyObject[BASE_mcdblocks],"
          "FixedJoint[Fix_A_1],CylindricalJoint[TOPBOT],",
          "mcd FixedJoint[Fix_A_1] Base->ProxyObject[BASE_mcdblocks] Attachment->RigidBody[RB_A_1]",
          "mcd CylindricalJoint[TOPBOT] Offset=5 StartAngle=30",
          "mcd PositionControl[Ang_TOPBOT] AxisType=0 Speed=45", "mcd MotionProfile[MP_Turn]",
          "mcd GraphControl[EC_Turn]",
          "Parameter1.Formula=If (SIG_Ang_TOPBOT_Activate) Then (90.00000000000000) Else (30.00000000000000)",
          "mcd GanttOperation[OP_Ang_TOPBOT] StartTime=0 Duration=1"}) {
        // The records carry no newline and may be just the beginning of a printed line, so
        // attributes that follow on the same line do not matter.
        const size_t found = run.output.find(record, at);
        EXPECT_NE(found, std::string::npos) << record << "\n" << run.output;
        // A record that is missing leaves the position where it was. Storing npos would make the
        // searches for the records after it fail too and hide which one is really absent.
        if (found != std::string::npos) at = found;
    }
}

TEST(CadBuild, TheSamplePartsBuildWithTheirVolumesAndPictures) {
    wq5test::TempDir dir;
    // Volumes are held as text and compared as printed, so a change in the sixth decimal already
    // fails a case. For the revolved part, 785.398163 is 250 times pi rounded to six places.
    struct Case {
        const char* name;
        const char* volume; // of the one body, as printed
        const char* feature;
    } cases[] = {{"block", "6000.000000", "feature EXTRUDE B1"},
                 {"cutblock", "5880.000000", "feature EXTRUDE C1"},
                 {"revolved", "785.398163", "feature REVOLVED B1"},
                 {"drilledplate", "38303.539967", "feature HOLE PACKAGE D6"},
                 {"connectedblock", "8000.000000", "feature FITTING_PORT P2"},
                 {"blendedcube", "986.415927", "feature CHAMFER C1"},
                 {"sweptpart", "12266.666667", "feature SUBTRACT"},
                 {"patternedplate", "95387.168448", "feature PATTERN_FEATURE SCATTER"},
                 {"foreignpart", "6000.000000", "feature EXTRUDE B1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one temporary directory and one pool, so the file names must differ by
        // the sample's name.
        const std::filesystem::path png = dir.path() / (std::string(c.name) + ".png");
        const Outcome run = CadBuild(std::string(WQ5_SAMPLES_DIR) + "/parts/" + c.name + ".part --pool " +
                                     (dir.path() / "pool").string() + " --png " + png.string());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("result: " + (dir.path() / "pool").string() + "/" + c.name + ".prt\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(std::string(c.feature) + "\n"), std::string::npos) << run.output;
        // The blank before the number and the unit after it pin both ends: 6000.000000 cannot be
        // found inside 16000.000000.
        EXPECT_NE(run.output.find(std::string(" volume ") + c.volume + " mm3\n"), std::string::npos)
            << run.output;
        EXPECT_TRUE(IsPng(png));
        // Pictures are kept only when the variable is set. The directory it names must exist,
        // because copy_file creates none, and without overwrite_existing a second run would throw
        // on the pictures of the first.
        if (const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR"))
            std::filesystem::copy_file(png, std::string(snapshots) + "/cadbuild_" + c.name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

TEST(CadBuild, WithoutShapesTheFeaturesAreRecordedAndBadInputFails) {
    wq5test::TempDir dir;
    const Outcome run = CadBuild(std::string(WQ5_SAMPLES_DIR) + "/parts/cutblock.part --no-shapes --pool " +
                                 (dir.path() / "pool").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("feature EXTRUDE C1\n"), std::string::npos) << run.output;
    // A path that does not exist must show up in the exit status; the text printed for it is not
    // checked.
    EXPECT_NE(CadBuild((dir.path() / "missing.part").string()).status, 0);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // cadbuild, a process of its own, opens the file.
    std::ofstream(dir.path() / "bad.part") << "NOPART{";
    const Outcome bad = CadBuild((dir.path() / "bad.part").string());
    EXPECT_NE(bad.status, 0);
    // The message tells a file that was read but holds something else from one that could not be
    // opened; the status alone would be nonzero for both.
    EXPECT_NE(bad.output.find("holds no part document"), std::string::npos) << bad.output;
}

// Three runs that differ in the pick: a point, the word cancel, and left, which is neither. The
// first two exit with 0, the last does not. The summary line counts four groups although three are
// checked by name.
TEST(CadBuild2d, TheFlangeDrawingBuildsOnASheetAndIsDrawn) {
    wq5test::TempDir dir;
    const std::string doc = std::string(WQ5_SAMPLES_DIR) + "/drawings/flange.drawing";
    const std::filesystem::path png = dir.path() / "flange.png";
    const std::string pool = (dir.path() / "pool").string();
    const Outcome run = CadBuild(doc + " --pick 0,0 --pool " + pool + " --png " + png.string());
    // Asserted, not just expected: after a failed run the checks below would only repeat the
    // failure, and there might be no picture to copy.
    ASSERT_EQ(run.status, 0) << run.output;
    // Four holes, three circles, centre lines and the notes of the front view; the section's
    // outline, fillets, hidden and centre lines, the pieces of its elliptic arc and its hatch lines.
    for (const char* line :
         {"group FRONT 15\n", "group TITLE 7\n", "group FLANGEDN50 3\n", "notes 6 groups 4\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    EXPECT_NE(run.output.find("result: " + pool + "/flange.prt\n"), std::string::npos) << run.output;
    EXPECT_TRUE(IsPng(png));
    if (const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR"))
        std::filesystem::copy_file(png, std::string(snapshots) + "/build2d_flange.png",
                                   std::filesystem::copy_options::overwrite_existing);

    // A cancelled pick builds nothing; the new drawing part is saved with its sheet.
    const Outcome cancelled = CadBuild(doc + " --pick cancel --pool " + pool);
    // Cancelling is a normal outcome with status 0, so what tells it from a finished build is the
    // line with the zero counts.
    EXPECT_EQ(cancelled.status, 0) << cancelled.output;
    EXPECT_NE(cancelled.output.find("curves 0 notes 0 groups 0\n"), std::string::npos) << cancelled.output;
    EXPECT_NE(CadBuild(doc + " --pick left").status, 0);
}

// The sample family's members applied in turn: each its own solid and picture; L has no ring and a
// slot cut into its base.
TEST(CadBuild, TheSampleFamilysMembersAppliedInTurn) {
    wq5test::TempDir dir;
    const struct {
        const char* member;
        const char* volume;
    } cases[] = {{"S", "19333.989179"}, {"M", "33822.453367"}, {"L", "65043.904699"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        const std::filesystem::path png = dir.path() / (std::string("knob_") + c.member + ".png");
        // Each member builds into a pool named after it (S, M, L), so no run meets the files of
        // the one before.
        const Outcome run =
            CadBuild(std::string(WQ5_SAMPLES_DIR) + "/parts/knob.pdoc --pool " +
                     (dir.path() / c.member).string() + " --member " + c.member + " --png " + png.string());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(std::string(" volume ") + c.volume + " mm3\n"), std::string::npos)
            << run.output;
        EXPECT_TRUE(IsPng(png));
        if (const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR"))
            std::filesystem::copy_file(png, std::string(snapshots) + "/cadbuild_knob_" + c.member + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // An unknown member has to be refused even when no shapes are asked for, and the message must
    // name the member.
    const Outcome none = CadBuild(std::string(WQ5_SAMPLES_DIR) + "/parts/knob.pdoc --no-shapes --pool " +
                                  (dir.path() / "none").string() + " --member X");
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.output.find("the family has no member X"), std::string::npos) << none.output;
}

// The lines of the text that begin with the prefix.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // With position 0, rfind can match only at the very start, so a line holding the prefix
    // further in is left out. getline removes the newline, so the returned lines compare without
    // it.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The sample cut block built twice, with the document's "removeParameters" off and on: on, the
// saved part holds the same solid and neither features (the sketches with their datum planes and
// axes included) nor the expressions they used, as nxdump shows it.
TEST(CadBuild, APartBuiltWithoutParametersHasNoFeaturesInItsFile) {
    std::ifstream in(std::string(WQ5_SAMPLES_DIR) + "/parts/cutblock.part");
    const std::string sample((std::istreambuf_iterator<char>(in)), {});
    const std::string sets = "CREAOPTSETS{";
    // The insertion below relies on this marker. If find gave npos, adding the marker's 12
    // characters would wrap round to 11 and the option would land inside unrelated text.
    ASSERT_NE(sample.find(sets), std::string::npos);
    std::vector<std::string> bodies, used;
    // The order matters: the pass with "0" collects the expression names that the pass with "1"
    // then looks for in vain.
    for (const char* remove : {"0", "1"}) {
        SCOPED_TRACE(remove);
        // A new directory for each pass, because both write a cutblock.part and a
        // pool/cutblock.prt.
        wq5test::TempDir dir;
        std::string text = sample;
        // The option goes in directly behind the opening brace, ahead of the sets the sample
        // already has. The trailing blank separates it from the next one.
        text.insert(text.find(sets) + sets.size(),
                    std::string("CREAOPTSET{KEY{\"REMOVEPARAMETERS\"} VAL{\"") + remove + "\"}} ");
        std::ofstream(dir.path() / "cutblock.part") << text;
        const Outcome run =
            CadBuild((dir.path() / "cutblock.part").string() + " --pool " + (dir.path() / "pool").string());
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string dump = Dumped(dir.path() / "pool" / "cutblock.prt");
        const std::vector<std::string> features = LinesStarting(dump, "feature ");
        if (*remove == '0') {
            EXPECT_GE(features.size(), 4u) << dump;
            // The expressions the features use ("values=p1,p0").
            for (const std::string& line : features) {
                // For "values=p1,p0" followed by a blank and more text, the 8 characters of "
                // values=" are skipped and the rest is split at commas into "p1" and "p0 ...".
                // Cutting at the first blank leaves "p0"; a name without a blank is kept whole,
                // since substr accepts npos as its length.
                const size_t at = line.find(" values=");
                if (at == std::string::npos) continue;
                std::istringstream names(line.substr(at + 8));
                for (std::string name; std::getline(names, name, ',');)
                    used.push_back(name.substr(0, name.find(' ')));
            }
            // With no names collected, the loop of the second pass would check nothing and still
            // succeed.
            EXPECT_FALSE(used.empty()) << dump;
        } else {
            EXPECT_TRUE(features.empty()) << dump;
            // The blank after the name keeps p1 from being found in the line of p10.
            for (const std::string& name : used)
                EXPECT_EQ(dump.find("expression " + name + " "), std::string::npos) << name << "\n" << dump;
            EXPECT_EQ(dump.find("type134#"), std::string::npos) << "no sketch: " << dump;
        }
        const std::vector<std::string> body = LinesStarting(dump, "body#");
        // Guards body[0] here and, as a failed ASSERT leaves the test, also bodies[0] and
        // bodies[1] after the loop.
        ASSERT_EQ(body.size(), 1u) << dump;
        bodies.push_back(body[0]);
    }
    // The dumped lines are compared whole, so everything nxdump prints about the body has to agree
    // between the two files. The volume is then checked on its own, since two equal lines could
    // both be wrong.
    EXPECT_EQ(bodies[0], bodies[1]) << "the same solid, its volume and faces";
    EXPECT_NE(bodies[1].find("volume=5880mm3"), std::string::npos) << bodies[1];
}

} // namespace
