// The sample documents: text round trips in both layouts, scale and unit base conversions that undo
// each other, the references, checksum and classifications of the part, the instances of the runtime
// class pool, and metatool on them.
#include "tests/plugin/meta/model_fixture.h"

#include "plugin/meta/auxiliary/meshdoc.h"
#include "plugin/meta/m3d/assembly/mates.h"
#include "tests/plugin/meta/tree_compare.h"
#include "tests/support/temp_dir.h"

#include "plugin/TviaMetaApi/metaread/metaref.h"
#include "plugin/meta/m2d/document.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/connections.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/m3d/matrix.h"
#include "plugin/meta/parametric/paramclassify.h"
#include "plugin/meta/parametric/paramdocument.h"
#include "plugin/meta/parametric/runtimeclass.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using wq5test::CompareTrees;
using wq5test::ModelTest;

// Loads whole sample documents and checks them through their written text, their typed views or
// the metatool program run as a separate process. Load gives a tree whose references are resolved,
// while Doc keeps them as written positions, so two documents are compared by writing both and
// parsing the texts with Doc. Conversions edit a tree in place, so a test loads the same text
// again whenever it needs an untouched or a reference copy. The expected numbers and names belong
// to the sample files, and an edit of a sample has to be carried over here.
std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the line ends as stored, which the byte comparisons need. A file that
    // cannot be opened gives an empty string, so callers that must tell the difference check for
    // that.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The directory comes from the build as a macro. The paths below are made from this constant, and
// the constants of one source file are initialised from top to bottom, so it has to stay first.
const std::filesystem::path kSamples = std::filesystem::path(WQ5_SAMPLES_DIR) / "meta";
const std::filesystem::path kDrawingDims = kSamples / "drawing_dims.mtt";
const std::filesystem::path kPartAnnotations = kSamples / "part_annotations.mtt";
const std::filesystem::path kRuntimeClasses = kSamples / "runtime_classes.mtt";
const std::filesystem::path kParamFlange = kSamples / "param_flange.mtt";

class FixturesTest : public ModelTest {
public:
    // Parsed with the custom-storage load step; owned by the test.
    metaObjectC Load(const std::string& text) {
        return metaObjectC(mzComStringC::fromUtf8(text.c_str()), 1, 1);
    }
};

// Every sample parses and writes its own bytes in the indented layout, and the one-line layout gives
// the same tree.
TEST_F(FixturesTest, SamplesRoundTripInBothLayouts) {
    // A new sample joins the round trip by being listed here. It must be stored exactly as the
    // indented writer lays it out, or the byte comparison below fails.
    for (const std::filesystem::path& sample :
         {kDrawingDims, kPartAnnotations, kRuntimeClasses, kParamFlange, kSamples / "module_options.mtt",
          kSamples / "shell_doc.mtt", kSamples / "creation_options.mtt", kSamples / "ini_data.mtt",
          kSamples / "doc_classify.mtt", kSamples / "assembly_mates.mtt", kSamples / "mesh_assembly.mtt",
          kSamples / "part_drillings.mtt", kSamples / "part_mirror.mtt"}) {
        SCOPED_TRACE(sample.filename().string());
        const std::string file = ReadFile(sample);
        // Catches a missing or unreadable sample before it is parsed as an empty text.
        ASSERT_FALSE(file.empty());
        const metaObjectC doc = Load(file);
        ASSERT_TRUE(doc.getNode());
        const std::string indented = doc.toText(1, 1).toUtf8(), flat = doc.toText(1, 0).toUtf8();
        // Strict on purpose: blanks, number format and line ends all count, so a change in the
        // writer shows up for every sample.
        EXPECT_EQ(indented, file);
        // Each layout is parsed again and written back. The one-line text must also lead back to
        // the indented one, so neither layout may lose anything the other keeps.
        const metaObjectC fromIndented = Load(indented), fromFlat = Load(flat);
        EXPECT_EQ(fromIndented.toText(1, 1).toUtf8(), indented);
        EXPECT_EQ(fromFlat.toText(1, 0).toUtf8(), flat);
        EXPECT_EQ(fromFlat.toText(1, 1).toUtf8(), indented);
        // As written trees (references as positions) both layouts are one tree.
        EXPECT_EQ(CompareTrees(api, Doc(indented), Doc(flat), 0), "");
    }
}

TEST_F(FixturesTest, AssemblyAndMeshFixtures) {
    {
        const metaObjectC doc = Load(ReadFile(kSamples / "assembly_mates.mtt"));
        // A view on the loaded node, so doc has to stay in scope while the assembly is used.
        const m3dAsmC a1(doc.getNode(), 0);
        const m3dMatesC mates = a1.getMates();
        // Opposite Z axes (TOP up, BOTTOM turned down); the third mate names no member.
        EXPECT_EQ(mates.getMate(0).compareAxisDirections(), 1);
        // A mate whose member cannot be found answers 0 instead of failing.
        EXPECT_EQ(mates.getMate(2).compareAxisDirections(), 0);
        // The first two mates connect the same points and form one group; the third forms its own.
        EXPECT_EQ(mates.groupByConnection().count(), 2);
        // An empty RESULTS node receives the collected sketches, so the assembly itself is not
        // where they are placed.
        metaObjectC results(Load("RESULTS"));
        m3dDocumentC(a1).collectCosmeticSketches({}, results);
        ASSERT_EQ(results.countChildren("ANNOTATIONCOSSKETCH"), 1);
        // The sketch at z = 10 in P3, which A2 turns and moves by (0, 5, 0), and A1 turns and lifts
        // by 50: its origin at (-5, 0, 60).
        const matrixC4x4<double> placed = getCosSketchResultAt(results, 0).getMatrix();
        EXPECT_NEAR(placed[12], -5.0, 1e-12);
        EXPECT_NEAR(placed[13], 0.0, 1e-12);
        EXPECT_NEAR(placed[14], 60.0, 1e-12);
        // Changes the member tree that the mates and the collected sketch were read from, so it
        // has to come after those checks.
        EXPECT_EQ(m3dDocumentC(a1).removeNegativeMembers(), 2);
        EXPECT_EQ(a1.getMembers().countMembers(), 2);
    }
    // Takes the operation as a parameter because the assembly and the mesh document have different
    // view classes. Both copies go to another unit base and back to 1.
    const auto unitRoundTrip = [&](const char* file, auto setUnit) {
        SCOPED_TRACE(file);
        const std::string text = ReadFile(kSamples / file);
        // The reference goes by 2, exact in binary, so that it holds the members a change creates.
        metaObjectC reference = Load(text), doc = Load(text);
        // Going to 2 and back only changes binary exponents, so the reference keeps its exact
        // values while gaining any member the operation creates. Comparing with the plain sample
        // would report those members as differences.
        setUnit(reference.getNode(), 2.0);
        setUnit(reference.getNode(), 1.0);
        // Dividing by 25.4 rounds, so after the way back the values may be off in the last digits;
        // hence the 1e-12 in the comparison.
        setUnit(doc.getNode(), 25.4);
        setUnit(doc.getNode(), 1.0);
        EXPECT_EQ(
            CompareTrees(api, Doc(reference.toText(1, 0).toUtf8()), Doc(doc.toText(1, 0).toUtf8()), 1e-12),
            "");
    };
    // The mate document is converted through the general 3D document view, not through m3dAsmC.
    unitRoundTrip("assembly_mates.mtt",
                  [](metaTreePtrT n, double u) { m3dDocumentC(n, 0).setUnitBase(u, true); });
    unitRoundTrip("mesh_assembly.mtt",
                  [](metaTreePtrT n, double u) { mMeshDocC(n, 0).setUnitBase(u, true); });
}

TEST_F(FixturesTest, AssemblyVerbs) {
    wq5test::TempDir dir;
    const std::filesystem::path out = dir.path() / "out.txt";
    const std::string asm1 = (kSamples / "assembly_mates.mtt").string();
    const std::string mesh = (kSamples / "mesh_assembly.mtt").string();
    // Failing cases keep the exact error line after the "!", success cases the exact output. An
    // empty string means success with the output checked elsewhere, which the last case uses.
    struct Case {
        // Paths read from the inside out: P3 is member 1 of A2, and A2 is member 2 of A1, which
        // gives 1@2. A connection point goes in front, as in BOTTOM@1@2.
        std::string args;
        std::string output; // what the verb writes; "!" + the error line when it fails
    } cases[] = {
        {"build-path " + asm1 + " P3", "1@2\n"},
        {"build-path " + asm1 + " P3 BOTTOM", "BOTTOM@1@2\n"},
        {"build-path " + asm1 + " P3 TOP", "!" + asm1 + ": no connection point TOP\n"},
        {"resolve-path " + asm1 + " 1@3", "!" + asm1 + ": no member at 1@3\n"},
        {"members " + mesh, "!" + mesh + ": not an assembly (the root is MESHASM)\n"},
        {"flatten " + asm1, "!" + asm1 + ": flatten needs a mesh assembly\n"},
        {"mates " + asm1,
         "0 TRANSZ TOP@1 BOTTOM@1@2 members 1 points 1 axes 1\n1 ROTATEZ TOP@1 BOTTOM@1@2 members 1 points 1 "
         "axes 1\n2 TRANSZ TOP@1 BOTTOM@9 members 0 points 0 axes 0\nsecond 0 1\nsecond 2\nconnection 0 "
         "1\nconnection 2\n"},
        {"resolve-path " + asm1 + " 02", ""}, // decimal: member 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Without this the file of the previous case would still be there, and the check that a
        // failing verb writes nothing would mean nothing.
        std::filesystem::remove(out);
        const std::string err = (dir.path() / "err.txt").string();
        // Output goes through -o and errors through the shell's redirection, so the two are read
        // from separate files.
        const int rc = std::system(
            (std::string(WQ5_METATOOL) + " " + c.args + " -o " + out.string() + " 2>" + err).c_str());
        // The test for an empty string comes first because the last case has no character to look
        // at.
        if (!c.output.empty() && c.output[0] == '!') {
            EXPECT_NE(rc, 0);
            EXPECT_EQ(ReadFile(err), c.output.substr(1));
            EXPECT_FALSE(std::filesystem::exists(out));
        } else {
            EXPECT_EQ(rc, 0);
            if (!c.output.empty()) {
                EXPECT_EQ(ReadFile(out), c.output);
            }
        }
    }
    // Works because the loop removes the file before a case and not after it. The member case must
    // therefore stay last in the table.
    const std::string members = ReadFile(out); // the last case: A1's second member
    EXPECT_NE(members.find("NAME { \"A2\" }"), std::string::npos);
}

TEST_F(FixturesTest, DrawingDimsReferences) {
    const metaObjectC doc = Load(ReadFile(kDrawingDims));
    // The references name the shapes they were written for.
    const m2dFigureC figure = m2dDrawingC(doc.getNode(), 0).getItems().getFigure(0);
    // Indices count from 0, so this is the second loop of the second hatch.
    const m2dHatchLoopRefListC refs = figure.getHatches().getHatch(1).getLoops().getLoop(1).getShapeRefs();
    ASSERT_EQ(refs.elementCount(), 5);
    // Compares nodes: the reference has been resolved to the item in the figure itself. That needs
    // the tree from Load, since in a tree from Doc it would still be a position.
    EXPECT_EQ(refs.element(2).getTarget(), figure.getItems().at(3));
    // Checks the kind as well, so that a sample edit which shifts the items does not go unnoticed
    // when both sides shift alike.
    EXPECT_EQ(Name(refs.element(2).getTarget()), "ARC");
}

TEST_F(FixturesTest, ConversionsUndoEachOther) {
    const std::string file = ReadFile(kDrawingDims);
    metaObjectC reference = Load(file);
    // For a 2D document even a factor of 1 creates the members, so one call is enough here; the
    // part test further down needs a factor other than 1.
    m2dDocumentC(reference.getNode(), 0).scale(1.0); // the members a scale creates
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*run)(m2dDocumentC&);
    } cases[] = {
        {"scale 2 then 0.5",
         [](m2dDocumentC& d) {
             // Both factors are powers of two, so this case comes back without rounding; the unit
             // base case is the one that needs the tolerance.
             d.scale(2);
             d.scale(0.5);
         }},
        {"unit base 25.4 then 1",
         [](m2dDocumentC& d) {
             d.setUnitBase(25.4);
             d.setUnitBase(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, so the rounding of one conversion does not carry over into
        // the next.
        metaObjectC doc = Load(file);
        // The view works on doc's own node, which is why writing doc afterwards shows the
        // conversion.
        m2dDocumentC d(doc.getNode(), 0);
        c.run(d);
        // Compared in their written form, where references are positions rather than identities.
        EXPECT_EQ(
            CompareTrees(api, Doc(reference.toText(1, 0).toUtf8()), Doc(doc.toText(1, 0).toUtf8()), 1e-12),
            "");
    }
}

TEST_F(FixturesTest, MetatoolWritesOrFailsCleanly) {
    wq5test::TempDir dir;
    const std::filesystem::path out = dir.path() / "out.mtt", bad = dir.path() / "bad.mtt";
    // The stream is a temporary that ends with the statement, so the file is flushed and closed
    // before the tool opens it.
    std::ofstream(bad) << "DRAWING { unclosed";
    // Text of the form that holds no document: a bare word, a name with nothing in it, two nodes.
    const std::filesystem::path bare = dir.path() / "bare.mtt", empty = dir.path() / "empty.mtt",
                                two = dir.path() / "two.mtt";
    // Unlike the unclosed brace above, these three are readable as tree text but are not one named
    // node with contents, so they get a different message.
    std::ofstream(bare) << "P";
    std::ofstream(empty) << "DRAWING {}";
    std::ofstream(two) << "DRAWING { NAME { \"a\" } } DRAWING { NAME { \"b\" } }";
    const std::string notADocument =
        ": not a document (the text is not one named node with its contents in braces)\n";
    const std::string tool = WQ5_METATOOL;
    const auto run = [&](const std::string& args) {
        // The redirection empties this file at the start of each run, so it holds the messages of
        // the latest run only.
        const std::string err = (dir.path() / "err.txt").string();
        const int rc = std::system((tool + " " + args + " 2>" + err).c_str());
        // The exit status is only compared with 0, as its other values depend on the platform.
        return std::make_pair(rc, ReadFile(err));
    };
    // The error lines are compared whole, without the exit code's value. They start with the input
    // file's path, so a case must spell that path as it does in its arguments.
    struct Case {
        std::string args;
        std::string error; // empty: success
    } cases[] = {
        {"scale " + bad.string() + " 2 -o " + out.string(), bad.string() + ": not a meta-tree text\n"},
        {"show " + bare.string() + " -o " + out.string(), bare.string() + notADocument},
        {"show " + empty.string() + " -o " + out.string(), empty.string() + notADocument},
        {"show " + two.string() + " -o " + out.string(), two.string() + notADocument},
        {"scale " + kDrawingDims.string() + " two -o " + out.string(),
         kDrawingDims.string() + ": not a number: two\n"},
        {"merge-centre-lines " + (dir.path() / "none.mtt").string() + " -o " + out.string(),
         (dir.path() / "none.mtt").string() + ": cannot be read\n"},
        {"png " + kDrawingDims.string(), kDrawingDims.string() + ": png needs -o out.png\n"},
        {"png " + (kSamples / "mesh_assembly.mtt").string() + " 5000 -o " + (dir.path() / "m.png").string(),
         (kSamples / "mesh_assembly.mtt").string() + ": width out of range 64..4096\n"},
        {"assemble-loops " + (kSamples / "part_drillings.mtt").string() + " extra -o " + out.string(),
         (kSamples / "part_drillings.mtt").string() + ": expects no arguments\n"},
        {"convert-drillings " + (kSamples / "mesh_assembly.mtt").string() + " -o " + out.string(),
         (kSamples / "mesh_assembly.mtt").string() + ": not a part or an assembly (the root is MESHASM)\n"},
        {"png " + (kSamples / "assembly_mates.mtt").string() + " -o " + (dir.path() / "a.png").string(),
         (kSamples / "assembly_mates.mtt").string() + ": not a 2D document (the root is ASSEMBLY)\n"},
        {"renumber " + kPartAnnotations.string() + " x -o " + out.string(),
         kPartAnnotations.string() + ": not an integer: x\n"},
        {"classify " + kRuntimeClasses.string() + " Pump -o " + out.string(),
         kRuntimeClasses.string() + ": the document has no annotation sets\n"},
        {"instantiate " + kRuntimeClasses.string() + " Nope -o " + out.string(),
         kRuntimeClasses.string() + ": no class Nope in the pool\n"},
        {"instantiate " + kRuntimeClasses.string() + " Loop -o " + out.string(),
         kRuntimeClasses.string() + ": class Loop reaches itself or makes more than 65536 properties and "
                                    "instances\n"},
        {"pdoc " + kRuntimeClasses.string() + " -o " + out.string(),
         kRuntimeClasses.string() + ": not a parametric document (the root is POOL)\n"},
        {"transform " + kParamFlange.string() + " 1 0 0 -o " + out.string(),
         kParamFlange.string() + ": expects sixteen matrix elements\n"},
        {"scale " + kParamFlange.string() + " x -o " + out.string(),
         kParamFlange.string() + ": not a number: x\n"},
        {"classify-doc " + kParamFlange.string() + " Nobody -o " + out.string(),
         kParamFlange.string() + ": no model instance named Nobody\n"},
        {"annotation-class " + kParamFlange.string() + " 1 -o " + out.string(),
         kParamFlange.string() + ": no annotation 1\n"},
        {"translations " + kParamFlange.string() + " de -o " + out.string(),
         kParamFlange.string() + ": expects no arguments\n"},
        {"annotation-class " + kParamFlange.string() + " 0 -o " + out.string(), ""},
        {"unitbase " + kDrawingDims.string() + " 25.4 -o " + out.string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Makes the existence check below speak about this case alone.
        std::filesystem::remove(out);
        const auto [rc, err] = run(c.args);
        // Success and an empty error text must go together in both directions.
        EXPECT_EQ(rc == 0, c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(err, c.error);
        }
        // A failed run must leave no output file, not even an empty or partial one.
        EXPECT_EQ(std::filesystem::exists(out), c.error.empty());
        // Nor may a file with the .tmp suffix stay beside the output, whether the run failed or
        // not.
        EXPECT_FALSE(std::filesystem::exists(out.string() + ".tmp"));
    }
    // The converted file: every length divided by 25.4, the unit base stored.
    const metaObjectC converted = Load(ReadFile(out));
    // Reads what the last case wrote, so the unitbase case must remain at the end of the table.
    const m2dDrawingC drawing(converted.getNode(), 0);
    EXPECT_EQ(drawing.getDrawingPrefs().getUnitBaseValue(), 25.4);
    // The circle has radius 8 in the sample and 8 / 25.4, about 0.315, here.
    EXPECT_NEAR(mBaseCircle2dC(drawing.getItems().getFigure(0).getItems().at(6), 0).getRadius(), 8 / 25.4,
                1e-15);

    // The classified annotations, a line each; the instance as the library makes it.
    ASSERT_EQ(
        run("classify " + kPartAnnotations.string() + " PipeConnector C-100 I-1 -o " + out.string()).first,
        0);
    // The class name together with class id and instance id selects the annotation at index 0.
    // Without the two ids the next run finds a different one, at index 2.
    EXPECT_EQ(ReadFile(out), "ANNOTATIONSETFACE 0 Inlet flange\n");
    ASSERT_EQ(run("classify " + kPartAnnotations.string() + " PipeConnector -o " + out.string()).first, 0);
    EXPECT_EQ(ReadFile(out), "ANNOTATIONSETFACE 2 Drain\n");
    // The parametric report: counts, the root model, and references that name no entity.
    ASSERT_EQ(run("pdoc " + kParamFlange.string() + " -o " + out.string()).first, 0);
    const std::string report = ReadFile(out);
    // The leading line break makes sure the block starts on a line of its own, so a longer name
    // ending in PFEATIS would not match.
    EXPECT_NE(report.find("\nPFEATIS 7\nPFEATVECS 4\nPFEATVECDESCS 4\nPLOCS 7\nPMODELS 2\n"),
              std::string::npos);
    // Compares everything from the root model to the end, so an unexpected line after the count
    // would fail as well.
    EXPECT_EQ(report.substr(report.find("root model")),
              "root model \"Flange\": PMODELS 0\nunresolved references 0\n");
    const std::filesystem::path dangling = dir.path() / "dangling.mtt";
    // One location, two feature instances, no features and no models. Location 1 and feature 0 of
    // the second instance lead nowhere; in the model instance's list 1 is valid, 2 is past the end
    // and -1 is negative. That makes four, and the negative index is reported like the others.
    std::ofstream(dangling) << "PDOC{PDOCPREFS{ROOTMODEL{\"X\"}} PLOCS{PLOC} "
                               "PFEATIS{PFEATI{PLOCATIONREF{0}} PFEATI{PLOCATIONREF{1} PFEATUREREF{0}}} "
                               "PMODELIS{PMODELI{PFEATIREFS{1 2 -1}}}}";
    ASSERT_EQ(run("pdoc " + dangling.string() + " -o " + out.string()).first, 0);
    const std::string lines = ReadFile(out);
    // Positions inside a list are given in brackets, so PFEATIREFS[1] 2 means that the entry at
    // index 1 holds the number 2.
    EXPECT_EQ(lines.substr(lines.find("root model")),
              "root model \"X\": none\nunresolved references 4\n  PFEATIS 1 PLOCATIONREF 1\n"
              "  PFEATIS 1 PFEATUREREF 0\n  PMODELIS 0 PFEATIREFS[1] 2\n  PMODELIS 0 PFEATIREFS[2] -1\n");
    ASSERT_EQ(run("scale " + kParamFlange.string() + " 2 -o " + out.string()).first, 0);
    // The sample's value is 62.5, the same one the unit base check below divides by 25.4.
    EXPECT_EQ(m3dParamDocumentC(Load(ReadFile(out)).getNode(), 0).getLocation(0).getValue(0), 125.0);
    // Sixteen elements in storage order, with the offset in the last group of four. Only the exit
    // status is looked at here.
    ASSERT_EQ(
        run("transform " + kParamFlange.string() + " 1 0 0 0 0 1 0 0 0 0 1 0 5 0 0 1 -o " + out.string())
            .first,
        0);
    ASSERT_EQ(run("unitbase " + kParamFlange.string() + " 25.4 -o " + out.string()).first, 0);
    const metaObjectC inches = Load(ReadFile(out));
    // The stored unit base is compared exactly, since it is written as given; the converted length
    // gets a tolerance.
    EXPECT_EQ(m3dParamDocumentC(inches.getNode(), 0).getPreferences().getUnitBaseValue(), 25.4);
    EXPECT_NEAR(m3dParamDocumentC(inches.getNode(), 0).getLocation(0).getValue(0), 62.5 / 25.4, 1e-15);

    ASSERT_EQ(run("instantiate " + kRuntimeClasses.string() + " Pump -o " + out.string()).first, 0);
    // Makes the same instance in this process and compares the written texts, so the tool and the
    // library are held to one result without fixing the text here.
    const metaObjectC pool = Load(ReadFile(kRuntimeClasses));
    mRCClassInstanceC pump;
    ASSERT_TRUE(
        mRCClassInstanceC::instantiate(metaObjListContainerC(pool.getNode(), 0), mzComStringC("Pump"), pump));
    EXPECT_EQ(ReadFile(out), pump.toText(1, 1).toUtf8());
}

// The part's references and checksum as written, and its classified face annotations.
TEST_F(FixturesTest, PartAnnotationsReferencesAndClassifications) {
    const metaObjectC doc = Load(ReadFile(kPartAnnotations));
    const m3dDocumentC part(doc.getNode(), 0);
    const m3dConnectionsC connections = part.getConnections();
    const m3dAnnotationSetsC sets = part.getAnnotationSets();
    // A cross reference inside the part: the annotation point's MOREF has to lead to the very node
    // that the connection IN has, not to an equal copy.
    const metaObjectRefC datum(
        Find(Find(Find(sets.getNode(), "ANNOTATIONSETPOINT"), "ANNOTATIONPOINT"), "MOREF"), 0);
    EXPECT_EQ(datum.getTarget(), connections.findByName(mzComStringC("IN")).getNode());
    const metaObjectCRCC crc(Find(doc.getNode(), "MOCRC"), 0);
    // The checksum belongs to the annotation sets and not to the whole part, so only changes below
    // that node affect it.
    EXPECT_EQ(crc.target(), sets.getNode());
    EXPECT_TRUE(crc.verifyCrc());
    // Numbers do not count in the checksum; a member that a read creates does.
    m3dGeomOpBaseC(sets.getNode(), 0).scale(2);
    // Still true right after the scale, which changed numbers only. This check has to come before
    // the searches below, because they add a member.
    EXPECT_TRUE(crc.verifyCrc());

    const m3dAnnotationSetC faces = sets.getAnnotationSet(mzComStringC("ANNOTATIONSETFACE"));
    // Stands for the member that uses the part. Its class id and instance id decide which
    // classification applies; getChild makes the two nodes in the new MEMBER.
    const metaObjectC owner = metaObjectC::createNamed("MEMBER", 1);
    metaObjStrC(owner.getChild("CLASSID"), 0).setValue("C-100");
    metaObjStrC(owner.getChild("INSTID"), 0).setValue("I-1");
    // Puts a semicolon after each name, so one comparison checks the number, the order and the
    // names of the annotations found.
    const auto names = [](const pageMemC<m3dAnnotationC>& found) {
        std::string s;
        for (int64_t i = 0; i < found.count(); ++i)
            s += found.at(i).getNameValue().toUtf8() + ";";
        return s;
    };
    EXPECT_EQ(names(faces.findClassifiedAnnotations("PipeConnector", owner)), "Inlet flange;");
    // The search just made has created a member below the sets, so the stored checksum no longer
    // fits although no value was edited.
    EXPECT_FALSE(crc.verifyCrc());
    // An owner without ids finds the annotation that is classified without them, and not the one
    // meant for C-100.
    EXPECT_EQ(names(faces.findClassifiedAnnotations("PipeConnector", metaObjectC::createNamed("MEMBER", 1))),
              "Drain;");
    // Class names are compared with case, so the lower-case spelling finds an annotation of its
    // own.
    EXPECT_EQ(names(faces.findClassifiedAnnotations("pipeconnector", owner)), "Seal face;");
}

// Scaling every part of the part by 1000 and back restores every value; the tool document's
// placement moves with it.
TEST_F(FixturesTest, PartScalesBackAndForth) {
    const std::string file = ReadFile(kPartAnnotations);
    const metaObjectC reference = Load(file);
    // The members a scale creates (a factor of 1 scales nothing and so creates less).
    m3dGeomOpBaseC(reference.getNode(), 0).scaleChildren(2.0, mzComStringC());
    // 2 and 0.5 are exact in binary, so the reference has its original values again and differs
    // from the sample only in created members.
    m3dGeomOpBaseC(reference.getNode(), 0).scaleChildren(0.5, mzComStringC());
    const metaObjectC doc = Load(file);
    const m3dGeomOpBaseC part(doc.getNode(), 0);
    part.scaleChildren(1000, mzComStringC());
    const metaTreePtrT tool = Find(Find(doc.getNode(), "TOOLDOCS"), "TOOLDOC");
    // The offset is 10 in the sample. It is checked halfway because the comparison at the end
    // would also pass if the placement had never moved.
    EXPECT_NEAR(mObjMatrix4x4C(Find(tool, "MAT"), 0).getValue()[12], 10000, 1e-9);
    // 0.001 has no exact binary form, so the values come back only to within rounding, which the
    // 1e-12 below allows for.
    part.scaleChildren(0.001, mzComStringC());
    EXPECT_EQ(CompareTrees(api, Doc(reference.toText(1, 0).toUtf8()), Doc(doc.toText(1, 0).toUtf8()), 1e-12),
              "");
}

// The pool's classes: bases, class properties, arrays, an unknown base and a cycle.
TEST_F(FixturesTest, RuntimeClassPool) {
    const metaObjectC doc = Load(ReadFile(kRuntimeClasses));
    const metaObjListContainerC pool(doc.getNode(), 0);
    // Looks a class up anew on each call, which keeps the checks short.
    const auto cls = [&](const char* name) {
        return mRCClassDefinitionC::findByName(pool, mzComStringC(name));
    };
    EXPECT_EQ(countClassDefinitions(pool), 6);
    EXPECT_TRUE(cls("Pump").isDerivedFrom(pool, mzComStringC("Item")));
    EXPECT_TRUE(cls("Pump").isDerivedFrom(pool, mzComStringC("Colour")));
    // Catalogued is named as a base but has no definition in the pool, and an undefined base does
    // not count.
    EXPECT_FALSE(cls("Pump").isDerivedFrom(pool, mzComStringC("Catalogued")));
    // Loop and Ring are part of the cycle, so the walk through the bases has to end by itself as
    // well as give the right answer.
    EXPECT_TRUE(cls("Loop").isDerivedFrom(pool, mzComStringC("Ring")));

    mRCClassInstanceC pump;
    ASSERT_TRUE(mRCClassInstanceC::instantiate(pool, mzComStringC("Pump"), pump));
    // Reads a property through the double view; it is for properties known to hold a number.
    const auto number = [](const mRCClassInstancePropertyC& p) {
        return mRCClassInstanceDoublePropertyC(p).getValue();
    };
    // The class's own mass hides the base's; the base gives the id.
    EXPECT_EQ(number(pump.findProperty(mzComStringC("mass"), true)), 12.5);
    EXPECT_EQ(
        mRCClassInstanceStringPropertyC(pump.findProperty(mzComStringC("id"), true)).getValue().toUtf8(),
        "none");
    // Only Item is instantiated as a base: Catalogued is not in the pool, Colour has modifier 1.
    EXPECT_EQ(countClassInstances(pump.getBaseClasses()), 1);
    // Being a base by definition and having a base instance are different things: Colour passed
    // isDerivedFrom above but has no instance here.
    EXPECT_EQ(pump.findBaseInstance(mzComStringC("Colour")).getNode(), nullptr);
    const mRCClassInstancePropertiesC properties = pump.getProperties();
    // The checks below go by index: 1 holds a class instance, 2 and 3 are arrays, 4 is the motor.
    ASSERT_EQ(properties.count(), 5);
    EXPECT_EQ(mRCClassInstanceClassPropertyC(properties.at(1)).getInstance().getNameValue().toUtf8(),
              "Colour");
    const mRCClassInstanceArrayDataC ports = mRCClassInstanceArrayPropertyC(properties.at(2)).getArrayData();
    ASSERT_EQ(ports.count(), 2);
    // An element of an array is a full instance, so it has its own Item base.
    EXPECT_EQ(mRCClassInstanceClassPropertyC(ports.at(1))
                  .getInstance()
                  .findBaseInstance(mzComStringC("Item"))
                  .isValid(),
              1);
    const mRCClassInstanceArrayDataC speeds = mRCClassInstanceArrayPropertyC(properties.at(3)).getArrayData();
    // Array elements are properties too, which is why the same lambda can read them.
    EXPECT_EQ(number(speeds.at(1)), 2900);
    // The motor's class is not in the pool: the property has no instance.
    EXPECT_FALSE(properties.at(4).hasChild("RCCINS"));
    mRCClassInstanceC ring;
    // A class that reaches itself is refused, and the output object stays without a node instead
    // of holding a partial instance.
    EXPECT_FALSE(mRCClassInstanceC::instantiate(pool, mzComStringC("Ring"), ring));
    EXPECT_EQ(ring.getNode(), nullptr);
}

// The parametric part: its root model, shared locations and vectors, the first of two descriptions of
// one TYPE, the kinds of location, and unit changes and moves that leave shared entities alone.
// The flange's annotations, attributes, classifications and translations through metatool: the
// Bolt runtime class, the classification list of the selected instance, every translated text.
TEST_F(FixturesTest, ParamFlangeTexts) {
    const std::string tool = WQ5_METATOOL;
    wq5test::TempDir dir;
    const std::filesystem::path out = dir.path() / "out.txt";
    // Expects success for every call and reports the arguments on failure. Removing the file first
    // keeps an earlier output from being taken for the new one.
    const auto run = [&](const std::string& args) {
        std::filesystem::remove(out);
        EXPECT_EQ(std::system((tool + " " + args + " -o " + out.string()).c_str()), 0) << args;
        return ReadFile(out);
    };
    // The instance keeps the expression's text next to its value, and an empty expression is still
    // written out.
    EXPECT_EQ(run("annotation-class " + kParamFlange.string() + " 0"),
              "RCCINS {\n  NAME { \"Bolt\" }\n  RCIPL {\n    RCIPD {\n      NAME { \"Len\" }\n      EXPR { "
              "\"L1*2\" }\n"
              "      VALUE { 40.0 }\n    }\n    RCIPS {\n      NAME { \"Mat\" }\n      EXPR { \"\" }\n"
              "      VALUE { \"Steel\" }\n    }\n  }\n}\n");
    // One line per text: the list, the index in it, the language and the translation.
    EXPECT_EQ(
        run("translations " + kParamFlange.string()),
        "PMODELS 0 de Flansch\nPMODELS 0 en Flange\nPFEATS 1 de Schraubenloch\nPFEATS 1 en Bolt hole\n");
    // The instance name contains a blank, so it is quoted for the shell.
    const std::string list = run("classify-doc " + kParamFlange.string() + " \"Flange DN50\"");
    // The printed list is itself a tree text, so it is loaded again and read through the typed
    // views and not by searching the string.
    const metaObjectC parsed = Load(list);
    const mDocClassifyInfoC vlt = mDocClassifyListC(parsed.getNode(), 0).findByName(mzComStringC("vlt"));
    // Looks for the connector entry whose variable VARNAME with the name VLT_3DID has the value
    // PNT,A1; the instance id A1 shows that the right entry was found.
    const mDocClassifyIdInfoC port =
        findDocClassifyIdInfoByVariable(vlt, mzComStringC("VLTPIPECONNECTOR_ROUND"), mzComStringC("VARNAME"),
                                        mzComStringC("VLT_3DID"), mzComStringC("PNT,A1"));
    EXPECT_EQ(port.getInstId().toUtf8(), "A1");
    EXPECT_EQ(getDocClassifyVarValue(getDocClassifyIdInfo(vlt, mzComStringC("VLTPHYPROP"), 0),
                                     mzComStringC("MASS"), mzComStringC("0"))
                  .toUtf8(),
              "4.2");
}

TEST_F(FixturesTest, ParamFlangeEntities) {
    const metaObjectC loaded = Load(ReadFile(kParamFlange));
    const m3dParamDocumentC doc(loaded.getNode(), 0);
    // The document's preferences name this instance; the tests compare it with instance 3, which
    // shares entities with it.
    const m3dParamModelInstanceC selected = doc.getSelectedInstance();
    EXPECT_EQ(selected.getMIdent().toUtf8(), "F-50");
    EXPECT_EQ(doc.getModelInstance(3).getMIdent().toUtf8(), "F-50B");
    // Attributes of every type code as subsystem 29 names them.
    const char* typeNames[] = {"", "type.double", "type.integer", "type.boolean", "",
                               "", "type.double", "type.integer", "type.boolean"};
    ASSERT_EQ(selected.getAttributeInstanceCount(), 9);
    for (int32_t k = 0; k < 9; ++k) {
        const m3dParamAttributeInstanceC a = selected.getAttributeInstance(k);
        // The first matching test decides, so the chain gives at most one name per attribute.
        const char* name = a.isDouble()    ? "type.double"
                           : a.isInteger() ? "type.integer"
                           : a.isBoolean() ? "type.boolean"
                                           : "";
        EXPECT_STREQ(name, typeNames[k]) << k;
        EXPECT_EQ(a.isString(), k == 0 || k == 5) << k;
    }
    // The value is negative, so a conversion that loses the sign would show.
    EXPECT_EQ(selected.getAttributeInstance(7).getValueAsInt(), -2);
    EXPECT_FALSE(selected.getAttributeInstance(8).getValueAsBool());
    // Compared by node, so the search by identifier and the access by index must reach the same
    // entity.
    EXPECT_EQ(selected.findAttachmentInstanceByIdent(mzComStringC("drawing")).getNode(),
              doc.getAttachmentInstance(0).getNode());
    // Feature instance 3 is held by the selected instance and by "Flange DN50 B"; the reverse
    // lookup goes by the feature's name, and the selected instance's first "Bolt hole" is 1.
    EXPECT_EQ(doc.getFeatureInstance(3).getModelInstances().count(), 1);
    EXPECT_EQ(doc.getFeatureInstance(1).getModelInstances().count(), 1);
    // Two holders before the scale below; this is the sharing that forces a copy.
    EXPECT_EQ(doc.getAnnotationInstance(0).getModelInstances().count(), 2);
    EXPECT_EQ(doc.getAnnotation(0).getFeatures().count(), 1);
    EXPECT_EQ(doc.getModel(0).getTranslation(mzComStringC("de")).toUtf8(), "Flansch");

    // Scaling the second instance gives it its own copy of feature instance 3 (and of the
    // annotation instance they share); the selected instance keeps 3, and 3 is unchanged.
    const std::string three = metaObjectC(doc.getFeatureInstance(3).getNode(), 0).toText(1, 0).toUtf8();
    // The list's length now is also the index a newly appended instance will get.
    const int32_t before = doc.getFeatureInstanceCount();
    m3dParamModelInstanceC second = doc.getModelInstance(3);
    // Scaling the shared instances in place would change the selected model as well, so they are
    // copied first and only the copies are scaled.
    second.scale(2.0);
    EXPECT_EQ(doc.getFeatureInstanceCount(), before + 1);
    int32_t ok = 0;
    // The copy is appended, which keeps every index already in use valid, and the second
    // instance's reference is moved to it.
    EXPECT_EQ(second.getFeatureInstanceReferences().getReferenceAt(0, ok), before);
    EXPECT_EQ(selected.getFeatureInstanceReferences().getReferenceAt(3, ok), 3);
    const m3dParamReferencesC holes = doc.getFeature(1).getFeatureInstanceReferences();
    // The feature keeps a list of its instances too, and the copy must be entered there, at the
    // end.
    EXPECT_EQ(holes.getReferenceAt(holes.count() - 1, ok), before);
    // The text was saved before the scale, so an equal text shows that not one value of the shared
    // original was touched.
    EXPECT_EQ(metaObjectC(doc.getFeatureInstance(3).getNode(), 0).toText(1, 0).toUtf8(), three);
    EXPECT_EQ(second.getAnnotationInstanceReferences().getReferenceAt(0, ok), 1);
    // The annotation instance went the same way: the second model now refers to copy 1 and the
    // selected one stays with 0.
    EXPECT_EQ(selected.getAnnotationInstanceReferences().getReferenceAt(0, ok), 0);
}

TEST_F(FixturesTest, DocClassifyLists) {
    const metaObjectC loaded = Load(ReadFile(kSamples / "doc_classify.mtt"));
    // Builds the list from the document's CLASSIFICATIONINFO member and not from the document node
    // itself.
    const mDocClassifyListC list = mDocClassifyListC::fromClassificationInfo(
        metaObjectC(loaded.getNode(), 0).findChild("CLASSIFICATIONINFO"));
    ASSERT_EQ(list.getInfoCount(), 2);
    const mDocClassifyInfoC vlt = list.findByName(mzComStringC("vlt"));
    // The parent-list member counts first for the round connectors.
    EXPECT_EQ(getDocClassifyIdInfo(vlt, mzComStringC("VLTPIPECONNECTOR_ROUND"), 0).getInstId().toUtf8(),
              "A0");
    EXPECT_EQ(getDocClassifyIdInfo(vlt, mzComStringC("VLTPIPECONNECTOR_ROUND"), 1).getInstId().toUtf8(),
              "A1");
    // An index past the last match gives an object whose isIdInfo is false, so callers can count
    // upwards until that happens.
    EXPECT_FALSE(getDocClassifyIdInfo(vlt, mzComStringC("VLTPIPECONNECTOR_ROUND"), 2).isIdInfo());
    EXPECT_EQ(findDocClassifyIdInfoByVariable(vlt, mzComStringC("VLTPIPECONNECTOR_ROUND"),
                                              mzComStringC("VARNAME"), mzComStringC("VLT_3DID"),
                                              mzComStringC("PNT,A1"))
                  .getInstId()
                  .toUtf8(),
              "A1");
    // The second list is independent of the first: the same lookup with another list name and
    // class answers from din alone.
    EXPECT_EQ(getDocClassifyIdInfo(list.findByName(mzComStringC("din")), mzComStringC("EN"), 0)
                  .getClassId()
                  .toUtf8(),
              "DIN 2527");
}

TEST_F(FixturesTest, ParamFlange) {
    const std::string file = ReadFile(kParamFlange);
    const metaObjectC loaded = Load(file);
    const m3dParamDocumentC doc(loaded.getNode(), 0);
    // The root model is found through the preferences and must be the node at index 0, not a copy.
    EXPECT_EQ(doc.getRootModel().getNode(), doc.getModel(0).getNode());
    int32_t ok = 0;
    EXPECT_EQ(doc.getDocumentPreferences().getSelectedInstanceName(ok).toUtf8(), "Flange DN50");
    // Goes from the vector back to its users, against the direction in which the references are
    // stored.
    EXPECT_EQ(doc.getFeatureVector(1).getFeatureInstances().count(), 3);
    EXPECT_EQ(doc.getLocation(4).getFeatureInstances().count(), 2);
    // The first "Cyl" description names the elements and scales both.
    const m3dParamFeatureVectorC disc = doc.getFeatureVector(0);
    EXPECT_EQ(disc.getDoubleName(0).toUtf8(), "D");
    // "Diameter" is not a name in the first description, so the answer is -1 although a vector of
    // that kind has the element D.
    EXPECT_EQ(disc.getDoubleIndex(mzComStringC("Diameter")), -1);
    EXPECT_EQ(disc.isDoubleScaleInvariant(mzComStringC("H")), 0);
    EXPECT_EQ(doc.getFeatureVector(2).isVector3dTranslationInvariant(mzComStringC("Pitch")), 1);
    // A direction of length 2: the unit direction is the Z axis.
    const matrixC4x4<double> frame = doc.getLocation(4).getMatrix();
    // Element 1 is the y part of the X axis and element 10 the z part of the Z axis, so this frame
    // points X along +y and Z along -z. The offset matters further down, where the same location
    // is moved.
    EXPECT_NEAR(frame[1], 1.0, 1e-15);
    EXPECT_NEAR(frame[10], -1.0, 1e-15);
    EXPECT_NEAR(doc.getLocation(5).getAngleZ(), 330.0, 1e-12);
    // A location of unknown kind gives a matrix of zeros and not an identity, so callers can tell
    // it from a real placement.
    const matrixC4x4<double> unknown = doc.getLocation(6).getMatrix();
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(unknown[k], 0.0);

    // A unit change and back: every value within 1e-12, no entity made.
    const metaObjectC reference = Load(file);
    // A factor of 1 is enough for the parametric document, as for the 2D one.
    m3dParamDocumentC(reference.getNode(), 0).scale(1.0); // the members a scale creates
    const metaObjectC converted = Load(file);
    m3dParamDocumentC twice(converted.getNode(), 0);
    // Values used by several feature instances must be converted once each; a second division for
    // a second user would show in the comparison below.
    twice.setUnitBase(25.4, false);
    twice.setUnitBase(1.0, false);
    EXPECT_EQ(
        CompareTrees(api, Doc(reference.toText(1, 0).toUtf8()), Doc(converted.toText(1, 0).toUtf8()), 1e-12),
        "");

    // Moving one bolt by 10 along x: it gets a location and a vector of its own (appended), the
    // other bolt keeps the shared ones, and no shared entity changes.
    const std::string shared = doc.getLocation(4).toText(1, 0).toUtf8(),
                      vector = doc.getFeatureVector(3).toText(1, 0).toUtf8();
    // Both bolts refer to location 4, so a move written straight into it would carry the other
    // bolt along.
    const m3dParamFeatureInstanceC bolt = doc.getFeatureInstance(5), other = doc.getFeatureInstance(6);
    // The bolt's frame comes first and the move second, so the move is along the part's x axis. In
    // the opposite order it would follow the bolt's own X axis, which points along +y, and end at
    // (0, 10, 20) instead of (10, 0, 20).
    const matrixC4x4<double> moved =
        matrixProduct(bolt.getLocation().getMatrix(), wq5test::Translation(10, 0, 0));
    EXPECT_EQ(setLocationByMatrix(bolt, moved), 1);
    transformReferencedFeatureVector(bolt, wq5test::Translation(10, 0, 0));
    // There were seven locations, 0 to 6, so the appended one has index 7 and the count below is
    // 8.
    EXPECT_EQ(bolt.getLocationRef(ok), 7);
    // No point elements: the vector's values are unchanged, so the bolt finds the vector it had.
    EXPECT_EQ(bolt.getFeatureVectorRef(ok), 3);
    EXPECT_EQ(other.getLocationRef(ok), 4);
    EXPECT_NEAR(bolt.getLocation().getMatrix()[12], 10.0, 1e-12);
    // The height of 20 comes from the shared location and is kept by the move along x.
    EXPECT_NEAR(bolt.getLocation().getMatrix()[14], 20.0, 1e-12);
    EXPECT_EQ(doc.getLocationCount(), 8);
    EXPECT_EQ(doc.getLocation(4).toText(1, 0).toUtf8(), shared);
    EXPECT_EQ(doc.getFeatureVector(3).toText(1, 0).toUtf8(), vector);
    // Together with the unchanged reference above, this shows that an equal vector is reused and
    // none is appended.
    EXPECT_EQ(doc.getFeatureVectorCount(), 4);
}

} // namespace
