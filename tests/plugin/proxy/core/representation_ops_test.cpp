// Exports and structure operations of model representations over a session of the CAD host: STL
// files with their unit (rescaled by the geometry-format manager), pictures, STEP files with their
// layer masks and settings, and the datums, groups, features, components and component searches.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/dex.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_layer.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/proxy/core/features/prxDatumFeatureDefinitions.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxRepresentationExport.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/proxy/core/family_fixture.h"
#include "tests/plugin/proxy/core/proxy_constants.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/plugin/proxy/core/test_name.h"
#include "tests/support/lua_script_objects.h"
#include "tests/support/shell_run.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using RIVU::ModelRepresentation;
namespace fs = std::filesystem;

// Calls a representation's exports and structure operations on parts built on the spot and reads
// the results back by other means: a small STL reader, the STEP importer, raw bytes and the
// journal of calls. The base fixture supplies a folder, an options file and a started plug-in; a
// test builds a part, wraps its tag with this helper and compares answers, error texts and
// recorded warnings. Many tests first make another part the work or display part, so that a call
// relying on the current part shows, and then check that this part is current again. A derived
// fixture adds an assembly for component searches.
ProxyPtrT<cadModelRepresentationC> Representation(tag_t tag) {
    return ProxyPtrT<cadModelRepresentationC>(new ModelRepresentation(tag));
}
std::string TestName() {
    return CurrentTestName("proxy_repops_");
}
// A file that cannot be opened gives an empty string, so a missing file fails a comparison with
// expected content instead of raising.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces existing content, and on a link it would write to the file the link points to. The
// temporary stream closes at the end of the statement, so the bytes are on file when this returns.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}
mzComStringC Text(const fs::path& file) {
    return mzComStringC::fromUtf8(file.string().c_str());
}

// A binary STL's triangle count and the extent of its vertices.
struct StlFacts {
    uint32_t triangles = 0;
    // The limits start inverted so that the first vertex replaces both. With no triangles, low
    // stays above high.
    std::array<double, 3> low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
};
// Gives zero triangles for a file that is too short or whose size does not fit its count, so a
// check for 12 triangles also checks that the file is complete.
StlFacts ReadStl(const fs::path& file) {
    const std::string b = ReadBytes(file);
    StlFacts f;
    // A binary STL starts with an 80 byte header and a 4 byte triangle count.
    if (b.size() < 84) return f;
    std::memcpy(&f.triangles, b.data() + 80, 4);
    // Each triangle takes 50 bytes, so the block's 12 triangles make 84 + 600 = 684. The 64 bit
    // factor keeps a huge count from wrapping. A fresh result is returned because the count has
    // already been stored in f.
    if (b.size() != 84 + 50ull * f.triangles) return StlFacts{};
    for (uint32_t t = 0; t < f.triangles; ++t)
        for (int k = 0; k < 9; ++k) {
            float v = 0;
            // Skips the 12 byte normal; the nine floats after it are three vertices, so k % 3 is
            // the axis. The records are not aligned for floats, hence the copy.
            std::memcpy(&v, b.data() + 84 + 50 * t + 12 + 4 * k, 4);
            f.low[k % 3] = std::min(f.low[k % 3], double(v));
            f.high[k % 3] = std::max(f.high[k % 3], double(v));
        }
    return f;
}

// Passes on the output and drops the exit status; the callers take empty output of "command -v" to
// mean that the tool is not installed.
std::string Shell(const std::string& command) {
    return wq5test::RunShell(command).output;
}

class RepresentationOps : public nxtest::Fresh {
protected:
    // The setup folder and its options file are written before the plug-in starts. A test may
    // rewrite the options later, and the next export is expected to follow them.
    void SetUp() override {
        nxtest::Fresh::SetUp();
        SetTestConstants();
        dir = nxtest::TempDir(TestName());
        fs::create_directories(core.root() / "setup");
        Options("");
        ASSERT_TRUE(TviaCadComm::TviaCadCommInit(1));
    }
    void TearDown() override {
        TviaCadComm::TviaCadCommTerm();
        // Counted after the plug-in has ended, so that memory it holds until then is not taken for
        // a leak, and before the base class clears the session.
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
        nxtest::Fresh::TearDown();
    }
    // The plug-in's options in the section "Interface".
    void Options(const std::string& lines) {
        // Opening the file truncates it, so a call replaces the options set earlier instead of
        // adding to them. An empty argument leaves just the section header.
        std::ofstream(core.root() / "setup" / "cadlink.cfg") << "[Interface]\n" << lines;
    }
    // A saved part holding a 10 × 20 × 30 block.
    NXOpen::Part* BlockPart(const std::string& leaf, int units = NXOpen::BasePart::UnitsMillimeters) {
        // The sizes are numbers in the part's own unit: with inches the block measures 10 × 20 ×
        // 30 inches. Its volume of 6000 in that unit is what the STEP test expects back.
        NXOpen::Part* part = nxtest::NewPart((fs::path(dir) / leaf).string(), units);
        nxtest::Block(part, 0, 0, 0, 10, 20, 30);
        // The save returns a status object that the caller has to dispose of.
        part->SaveAs((fs::path(dir) / leaf).string())->Dispose();
        return part;
    }
    // Stands for the parameter object a script hands to an export. It works in both directions:
    // the STL export reads "UnitBase" from it and also writes it back.
    mzIDispatchC Dictionary() { return mzIDispatchC::create("Scripting.Dictionary"); }
    mzComVariantC Item(const mzIDispatchC& dictionary, const char* key) {
        mzComVariantArrayC arguments;
        arguments.append(mzComVariantC(mzComStringC(key)));
        mzComVariantC value;
        dictionary.invokeRaw(mzComStringC("Item"), arguments, value);
        return value;
    }
    void Add(const mzIDispatchC& dictionary, const char* key, double value) {
        mzComVariantArrayC arguments;
        arguments.append(mzComVariantC(mzComStringC(key)));
        arguments.append(mzComVariantC(value));
        mzComVariantC ignored;
        ASSERT_EQ(dictionary.invokeRaw(mzComStringC("Add"), arguments, ignored), mzStatusOk);
    }
    // Puts the level in front of each text, so that one comparison covers both.
    std::vector<std::string> Messages(TviaCadXchg::creationWarningRecorderC& recorder) {
        std::vector<std::string> out;
        for (const TviaCadXchg::creationWarningS& w : recorder.warnings())
            out.push_back(std::to_string(w.level) + " " + w.message);
        return out;
    }
    double Volume(NXOpen::Part* part) {
        return part->MeasureManager()->NewMassProperties({}, 0.99, part->Bodies()->ToArray())->Volume();
    }
    // The solids a STEP file holds, read back through the session's STEP reader into a new part.
    double StepVolume(const fs::path& file) {
        // The counter gives each read-back part its own file name, since a test may read more than
        // one STEP file.
        NXOpen::Part* into =
            nxtest::NewPart((fs::path(dir) / ("readback" + std::to_string(++reads) + ".prt")).string());
        tag_t previous = 0;
        // The new part is made the work part for the import, and the former one is not restored. A
        // test that calls this goes on with the read-back part as its work part.
        UF_ASSEM_set_work_part_quietly(into->Tag(), &previous);
        NXOpen::Step214Importer* importer =
            NXOpen::Session::GetSession()->DexManager()->CreateStep214Importer();
        importer->SetInputFile(file.string());
        importer->Commit();
        importer->Destroy();
        return Volume(into);
    }
    // Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    static size_t Count(const std::string& text, const std::string& word) {
        size_t n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    }

    // Has to be declared before the environment variable below, whose initial value uses the root.
    // Destruction runs the other way round, so the variable is reset before the installation goes.
    InstalledCore core;
    ScopedEnv setup{"VELTRA_SETUP", (core.root() / "setup").string()};
    std::string dir;
    int reads = 0;
};

// --- formats, masks and targets

TEST_F(RepresentationOps, FormatWordsAreKnownWithoutCaseAndOthersAreRefused) {
    NXOpen::Part* part = BlockPart("formats.prt");
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    // Refused words include the empty one and "st", with which "stl", "stp" and "step" begin, so
    // matching a mere prefix would show here.
    struct Case {
        const char* word;
        bool accepted;
    } cases[] = {{"STL", true}, {"Jpeg", true}, {"STEP", true}, {"bmp", true}, {"jpg", true},
                 {"stp", true}, {"png", false}, {"igs", false}, {"", false},   {"st", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(rep->CanExportToFormat(mzComStringC(c.word)), c.accepted);
        if (c.accepted) continue;
        TviaCadXchg::creationWarningRecorderC recorder;
        // The raised text is general, while the recorded warning names the word as the script
        // wrote it.
        EXPECT_EQ(
            ErrorOf([&] { rep->ExportToFile(Text(fs::path(dir) / "x.png"), mzComStringC(c.word), {}); }),
            "-1 -1 Proxies Unsupported Export Format");
        EXPECT_EQ(Messages(recorder),
                  std::vector<std::string>{std::string("0 Unsupported Export Format: ") + c.word});
    }
    // An invalid representation exports nothing.
    const ProxyPtrT<cadModelRepresentationC> none = Representation(0);
    EXPECT_FALSE(none->CanExportToFormat(mzComStringC("stl")));
    EXPECT_EQ(ErrorOf([&] { none->ExportToFile(Text(fs::path(dir) / "x.stl"), mzComStringC("stl"), {}); }),
              "-1 -1 Proxies Representation is not valid.");
}

TEST_F(RepresentationOps, LayerMasksWriteRunsAndSingleLayers) {
    // In the first case 1, 2, 3 join to "1-3", 5 stands alone and 7, 8 become "7-8": two
    // neighbours already count as a run. An empty list gives the full range "1-256", not an empty
    // mask.
    struct Case {
        std::vector<int> layers;
        const char* mask;
    } cases[] = {{{1, 2, 3, 5, 7, 8}, "1-3,5,7-8"},
                 {{4, 6}, "4,6"},
                 {{}, "1-256"},
                 {{9}, "9"},
                 {{254, 255}, "254-255"}};
    for (const Case& c : cases)
        EXPECT_EQ(RIVU::layerMaskText(c.layers).toUtf8(), c.mask);
}

// A name from a script never replaces a file of another kind, a folder or a link.
TEST_F(RepresentationOps, AnExistingTargetOfAnotherKindIsRefusedAndKept) {
    NXOpen::Part* part = BlockPart("refuse.prt");
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    const fs::path notes = fs::path(dir) / "notes.txt";
    WriteBytes(notes, "keep me");
    fs::create_directories(fs::path(dir) / "folder.stl");
    // The name has the right extension, so a check of the extension alone would let the export
    // through to notes.txt.
    fs::create_symlink(notes, fs::path(dir) / "link.stl");
    // The same target is refused for a mesh, a picture and a STEP format, and the message repeats
    // the format word as it was given.
    for (const char* format : {"stl", "jpg", "step"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(ErrorOf([&] { rep->ExportToFile(Text(notes), mzComStringC(format), {}); }),
                  "-1 -1 Proxies Export refused: '" + notes.string() +
                      "' exists and is no file of the format " + format);
    }
    // For the folder and the link it matters that an error is raised; its wording is left open.
    EXPECT_NE(
        ErrorOf([&] { rep->ExportToFile(Text(fs::path(dir) / "folder.stl"), mzComStringC("stl"), {}); }),
        "none");
    EXPECT_NE(ErrorOf([&] { rep->ExportToFile(Text(fs::path(dir) / "link.stl"), mzComStringC("stl"), {}); }),
              "none");
    // Checked after the attempt through the link, which would have changed this very file.
    EXPECT_EQ(ReadBytes(notes), "keep me");
    // An existing file of the format's own extension (any case) is replaced.
    WriteBytes(fs::path(dir) / "old.STL", "old");
    EXPECT_EQ(rep->ExportToFile(Text(fs::path(dir) / "old.STL"), mzComStringC("stl"), {}), 1);
    // Six faces of two triangles each, so the old three bytes are gone and a whole mesh is there.
    EXPECT_EQ(ReadStl(fs::path(dir) / "old.STL").triangles, 12u);
}

// A link (or a leftover) at the name an export writes first is neither written through nor renamed
// over the target: the file it points to stays, and the target is the export's own file.
TEST_F(RepresentationOps, ALinkAtTheTemporaryNameIsNotWrittenThrough) {
    NXOpen::Part* part = BlockPart("linked.prt");
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    const fs::path victim = fs::path(dir) / "victim.txt";
    for (const char* format : {"stl", "jpg", "stp"}) {
        SCOPED_TRACE(format);
        // Written again in each round, before the link is made, so that every format starts with
        // the same content.
        WriteBytes(victim, "keep me");
        const fs::path target = fs::path(dir) / (std::string("out.") + format);
        // The temporary file lies beside the target, with a leading dot and the tag before the
        // extension: out.stl is first written as .out.export-tmp.stl. The test has to follow this
        // pattern, or its link lies where no export writes.
        const fs::path temporary = fs::path(dir) / (std::string(".out.export-tmp.") + format);
        fs::create_symlink(victim, temporary);
        EXPECT_EQ(rep->ExportToFile(Text(target), mzComStringC(format), {}), 1);
        EXPECT_TRUE(ReadBytes(victim) == "keep me");
        // symlink_status does not follow links, so a link renamed to the target's name would show
        // up as a link here.
        EXPECT_EQ(fs::symlink_status(target).type(), fs::file_type::regular);
        EXPECT_GT(fs::file_size(target), 80u);
        // Asks about the entry itself; a plain exists would follow a link and answer for the file
        // behind it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    }
    // Something that cannot be cleared away fails the export and leaves the old target.
    const fs::path kept = fs::path(dir) / "kept.stl";
    WriteBytes(kept, "earlier");
    // The folder has a child, and a plain remove does not delete a folder that is not empty, so
    // the name stays taken.
    fs::create_directories(fs::path(dir) / ".kept.export-tmp.stl" / "inside");
    // This failure is answered with 0 and not raised, unlike the refused targets of another kind.
    EXPECT_EQ(rep->ExportToFile(Text(kept), mzComStringC("stl"), {}), 0);
    EXPECT_EQ(ReadBytes(kept), "earlier");
}

// --- STL

TEST_F(RepresentationOps, TheBlocksStlHasTwelveTrianglesIsClosedAndTellsItsUnit) {
    NXOpen::Part* part = BlockPart("block.prt");
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    const fs::path stl = fs::path(dir) / "block.stl";
    const mzIDispatchC parameters = Dictionary();
    ASSERT_FALSE(parameters.isEmpty());
    EXPECT_EQ(rep->ExportToFile(Text(stl), mzComStringC("STL"), parameters), 1);
    const StlFacts facts = ReadStl(stl);
    EXPECT_EQ(facts.triangles, 12u);
    // The extent matches the block's sizes directly because the part is in millimetres and nothing
    // is rescaled.
    EXPECT_EQ(facts.high, (std::array<double, 3>{10, 20, 30}));
    double unitBase = 0;
    // The dictionary went in empty. The export has told the unit of the file in millimetres, 1.0
    // for a metric part.
    EXPECT_EQ(Item(parameters, "UnitBase").toDouble(unitBase), mzStatusOk);
    EXPECT_EQ(unitBase, 1.0);
    // The file already has the right unit, so the format manager is not called at all.
    EXPECT_EQ(core.journal("call geoformatmgr"), std::vector<std::string>{});
    // No temporary file stays behind.
    size_t files = 0;
    // The count relies on the folder holding nothing but what this test has made.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 2u); // the part and the STL

    // Other tools read it the same way (when they are installed).
    if (!Shell("command -v assimp").empty()) {
        const std::string info = Shell("assimp info '" + stl.string() + "' 2>&1");
        const size_t at = info.find("\nFaces:");
        ASSERT_NE(at, std::string::npos) << info;
        // The searched text "\nFaces:" has seven characters, so the number is read from just
        // behind the colon; stoi skips the blanks before it.
        EXPECT_EQ(std::stoi(info.substr(at + 7)), 12) << info;
    }
    if (!Shell("command -v admesh").empty()) {
        const std::string info = Shell("admesh '" + stl.string() + "' 2>&1");
        // A single part without repaired edges means that the triangles join to one closed shell.
        EXPECT_NE(info.find("Number of parts       :     1"), std::string::npos) << info;
        EXPECT_NE(info.find("Edges fixed           :     0"), std::string::npos) << info;
    }
}

TEST_F(RepresentationOps, AnInchPartIsRescaledToTheRequestedUnitByTheFormatManager) {
    NXOpen::Part* part = BlockPart("inch.prt", NXOpen::BasePart::UnitsInches);
    // The unit is the representation's part's, whatever part is the work part.
    NXOpen::Part* metric = nxtest::NewPart((fs::path(dir) / "metric.prt").string());
    tag_t previous = 0;
    UF_ASSEM_set_work_part_quietly(metric->Tag(), &previous);
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    // The expected factor is the part's unit divided by the requested one, both in millimetres:
    // 25.4 / 1 = 25.4, 25.4 / 25.4 = 1 and 25.4 / 10 = 2.54. Without a request the file stays in
    // inches and the export tells 25.4. A told value of 0 means that the requested unit is
    // expected back unchanged.
    struct Case {
        const char* name;
        double unitBase; // 0: none given
        std::vector<std::string> calls;
        double scale;
        double told;
    } cases[] = {
        {"mm.stl", 1, {}, 25.4, 0},
        {"inch.stl", 25.4, {}, 1, 0},
        {"plain.stl", 0, {}, 1, 25.4},
        {"cm.stl", 10, {}, 2.54, 0},
    };
    // Filled in afterwards by index, so the millimetre case has to stay first. Source and target
    // name the same file: the rescaling is done in place.
    cases[0].calls = {"call geoformatmgr ConvertFile(\"" + (fs::path(dir) / "mm.stl").string() + "\", \"" +
                      (fs::path(dir) / "mm.stl").string() +
                      "\", \"STLFILE\", \"STL\", \";MESHROTATIONPAGE.scale=25.4\")"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal grows over the whole test, so each case looks only at the entries added
        // after this point.
        const size_t from = core.journal("call geoformatmgr").size();
        const mzIDispatchC parameters = Dictionary();
        if (c.unitBase != 0) Add(parameters, "UnitBase", c.unitBase);
        const fs::path stl = fs::path(dir) / c.name;
        EXPECT_EQ(rep->ExportToFile(Text(stl), mzComStringC("stl"), parameters), 1);
        const std::vector<std::string> all = core.journal("call geoformatmgr");
        const std::vector<std::string> calls(all.begin() + static_cast<long>(from), all.end());
        if (!c.calls.empty()) {
            EXPECT_EQ(calls, c.calls);
        }
        // One call when the size changes and none when the factor is 1. The full text of the call
        // is compared for the millimetre case alone.
        EXPECT_EQ(calls.size(), c.scale != 1 ? 1u : 0u);
        const StlFacts facts = ReadStl(stl);
        EXPECT_EQ(facts.triangles, 12u);
        // The tolerance allows for the single precision of STL coordinates; in millimetres the
        // height is 30 × 25.4 = 762.
        EXPECT_NEAR(facts.high[2], 30 * c.scale, 1e-3);
        double told = 0;
        Item(parameters, "UnitBase").toDouble(told);
        EXPECT_EQ(told, c.told != 0 ? c.told : c.unitBase);
    }
}

// The framework's manager as the export calls it: five arguments from "STLFILE" to "STL" rescale
// binary and ASCII files in place; anything else converts nothing and leaves the file.
TEST_F(RepresentationOps, TheFormatManagerRescalesStlFilesAndNothingElse) {
    NXOpen::Part* part = BlockPart("manager.prt");
    const fs::path binary = fs::path(dir) / "binary.stl";
    ASSERT_EQ(Representation(part->Tag())->ExportToFile(Text(binary), mzComStringC("stl"), {}), 1);
    // Read into memory now, because the case named binary.stl below writes to this same path and
    // halves the file.
    const std::string binaryBytes = ReadBytes(binary);
    const std::string ascii = "solid s\n facet normal 0 0 1\n  outer loop\n   vertex 1 2 3\n   vertex 4 5 6\n"
                              "   vertex -1 0 2.5\n  endloop\n endfacet\nendsolid s\n";
    // Many writers begin a binary header with "solid": cut short, such a file is no text file.
    std::string solidHeader = binaryBytes;
    // The replacement is as long as the twelve bytes it covers, so the header keeps its 80 bytes
    // and the triangle count its place.
    solidHeader.replace(0, 12, "solid binary");
    // The refused inputs include damaged ones: 100 bytes of a 684 byte mesh, a vertex with a
    // letter, a text without its end line. The two overflow cases depend on the number type: 6 ×
    // 1e308 exceeds a double in the text file, 30 × 1e38 exceeds a float in the binary one.
    // Factors of zero and below are refused too.
    struct Case {
        const char* name;
        std::string bytes;
        // With the two file names in front, three entries make the five arguments that convert;
        // the case with two entries makes four and converts nothing.
        std::vector<const char*> arguments; // after the two file names
        int answer;
        // The word "half" is a marker for the binary case, which is checked by its extent; other
        // texts are the exact bytes expected.
        std::string after; // "" when the file stays as it was
    } cases[] = {
        {"ascii.stl",
         ascii,
         {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=2"},
         1,
         "solid s\n facet normal 0 0 1\n  outer loop\n   vertex 2 4 6\n   vertex 8 10 12\n"
         "   vertex -2 0 5\n  endloop\n endfacet\nendsolid s\n"},
        {"binary.stl", binaryBytes, {"stlfile", "stl", ";MESHROTATIONPAGE.scale=0.5;other=1"}, 1, "half"},
        {"text.stl", "no mesh at all", {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=2"}, 0, ""},
        {"short.stl", binaryBytes.substr(0, 100), {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=2"}, 0, ""},
        {"badvertex.stl",
         "solid s\n vertex 1 x 3\nendsolid\n",
         {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=2"},
         0,
         ""},
        {"solidheader.stl",
         solidHeader.substr(0, solidHeader.size() - 7),
         {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=2"},
         0,
         ""},
        {"cutascii.stl",
         ascii.substr(0, ascii.find("endsolid")),
         {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=2"},
         0,
         ""},
        {"overflowascii.stl", ascii, {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=1e308"}, 0, ""},
        {"overflowbinary.stl", binaryBytes, {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=1e38"}, 0, ""},
        {"zero.stl", ascii, {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=0"}, 0, ""},
        {"mirror.stl", ascii, {"STLFILE", "STL", ";MESHROTATIONPAGE.scale=-1"}, 0, ""},
        {"noscale.stl", ascii, {"STLFILE", "STL", ";OTHER=2"}, 0, ""},
        {"iges.stl", ascii, {"STLFILE", "IGES", ";MESHROTATIONPAGE.scale=2"}, 0, ""},
        {"four.stl", ascii, {"STL", ";MESHROTATIONPAGE.scale=2"}, 0, ""},
    };
    const mzIDispatchC manager = mzIDispatchC::create("vuredoru.geoformatmgr");
    ASSERT_FALSE(manager.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = fs::path(dir) / c.name;
        WriteBytes(file, c.bytes);
        mzComVariantArrayC arguments;
        arguments.append(mzComVariantC(Text(file)));
        arguments.append(mzComVariantC(Text(file)));
        for (const char* a : c.arguments)
            arguments.append(mzComVariantC(mzComStringC(a)));
        mzComVariantC answer;
        // The call itself succeeds for refused input as well; whether something was converted is
        // told by the answer, 1 or 0.
        ASSERT_EQ(manager.invokeRaw(mzComStringC("ConvertFile"), arguments, answer), mzStatusOk);
        // Starts at a value that no case expects, so an answer that was not converted cannot pass
        // for 0.
        int32_t value = -1;
        EXPECT_EQ(answer.toInt(value), mzStatusOk);
        EXPECT_EQ(value, c.answer);
        if (c.after.empty()) {
            EXPECT_EQ(ReadBytes(file), c.bytes);
        } else if (c.after == "half") {
            // A factor of 0.5 turns the corner 10, 20, 30 into 5, 10, 15.
            EXPECT_EQ(ReadStl(file).high, (std::array<double, 3>{5, 10, 15}));
        } else {
            EXPECT_EQ(ReadBytes(file), c.after);
        }
    }
    size_t leftovers = 0;
    // Covers the refused conversions too: a temporary file left behind by one of them would be
    // counted.
    for (const auto& e : fs::directory_iterator(dir))
        leftovers += e.path().string().find(".scaling") != std::string::npos;
    EXPECT_EQ(leftovers, 0u);

    // A link at the rescaler's temporary name is not written through.
    const fs::path file = fs::path(dir) / "linked.stl";
    const fs::path victim = fs::path(dir) / "victim.txt";
    WriteBytes(file, ascii);
    WriteBytes(victim, "keep me");
    // The rescaler's temporary name is the whole file name with ".scaling" added, a different
    // pattern from that of the exports.
    fs::create_symlink(victim, fs::path(dir) / "linked.stl.scaling");
    mzComVariantArrayC arguments;
    for (const mzComStringC& a : {Text(file), Text(file), mzComStringC("STLFILE"), mzComStringC("STL"),
                                  mzComStringC(";MESHROTATIONPAGE.scale=2")})
        arguments.append(mzComVariantC(a));
    mzComVariantC answer;
    ASSERT_EQ(manager.invokeRaw(mzComStringC("ConvertFile"), arguments, answer), mzStatusOk);
    EXPECT_EQ(ReadBytes(victim), "keep me");
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
    // Same input and factor as the first case, so its expected text is used again; that case has
    // to stay first.
    EXPECT_EQ(ReadBytes(file), cases[0].after);
}

TEST_F(RepresentationOps, AFailedStlIsNoSuccessAndNothingIsRescaledOrReplaced) {
    // The part has no body, so there is nothing to write. It is in inches and millimetres are
    // asked for below, which would need a rescaling by 25.4 after a successful export; the empty
    // journal therefore shows that the failure ended the work before that step.
    NXOpen::Part* empty =
        nxtest::NewPart((fs::path(dir) / "empty.prt").string(), NXOpen::BasePart::UnitsInches);
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(empty->Tag());
    const fs::path stl = fs::path(dir) / "kept.stl";
    WriteBytes(stl, "earlier export");
    const mzIDispatchC parameters = Dictionary();
    Add(parameters, "UnitBase", 1);
    EXPECT_EQ(rep->ExportToFile(Text(stl), mzComStringC("stl"), parameters), 0);
    EXPECT_EQ(core.journal("call geoformatmgr"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(stl), "earlier export");
    // A "UnitBase" that is no number is the caller's error.
    const mzIDispatchC wrong = Dictionary();
    // Added by hand because the fixture's helper takes numbers only.
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(mzComStringC("UnitBase")));
    arguments.append(mzComVariantC(mzComStringC("metres")));
    mzComVariantC ignored;
    wrong.invokeRaw(mzComStringC("Add"), arguments, ignored);
    // The same empty part answered 0 above. Here an error is raised instead, so a wrong parameter
    // is not hidden behind the failed export.
    EXPECT_EQ(ErrorOf([&] { rep->ExportToFile(Text(stl), mzComStringC("stl"), wrong); }),
              "-1 -1 Typeconversion Error convert return value in method 'Item'");
}

TEST_F(RepresentationOps, ExportToFilesExportsAsManyAsTheShortestListHolds) {
    NXOpen::Part* part = BlockPart("many.prt");
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    // Three names and three dictionaries meet two formats, so two files are written; the third
    // name is passed over without an error and the answer is still 1.
    mzComVariantArrayC names, formats, parameters;
    for (const char* n : {"a.stl", "b.stl", "c.stl"})
        names.append(mzComVariantC(Text(fs::path(dir) / n)));
    formats.append(mzComVariantC(mzComStringC("stl")));
    formats.append(mzComVariantC(mzComStringC("STL")));
    for (int i = 0; i < 3; ++i)
        parameters.append(mzComVariantC(Dictionary()));
    EXPECT_EQ(rep->ExportToFiles(names, formats, parameters), 1);
    EXPECT_TRUE(fs::exists(fs::path(dir) / "a.stl"));
    EXPECT_TRUE(fs::exists(fs::path(dir) / "b.stl"));
    EXPECT_FALSE(fs::exists(fs::path(dir) / "c.stl"));
}

// --- pictures

TEST_F(RepresentationOps, PicturesShowTheRepresentationAndGiveTheDisplayBack) {
    NXOpen::Part* part = BlockPart("shown.prt");
    NXOpen::Part* other = nxtest::NewPart((fs::path(dir) / "other.prt").string());
    // Another part is shown before the export, so the pictures have to switch the display and
    // switch it back.
    UF_PART_set_display_part(other->Tag());
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    const fs::path jpeg = fs::path(dir) / "block.jpg";
    const fs::path bmp = fs::path(dir) / "block.bmp";
    EXPECT_EQ(rep->ExportToFile(Text(jpeg), mzComStringC("Jpeg"), {}), 1);
    EXPECT_EQ(rep->ExportToFile(Text(bmp), mzComStringC("bmp"), {}), 1);
    EXPECT_EQ(UF_PART_ask_display_part(), other->Tag());
    // These are the bytes with which a JPEG file starts.
    EXPECT_EQ(ReadBytes(jpeg).substr(0, 3), "\xFF\xD8\xFF");
    const std::string b = ReadBytes(bmp);
    ASSERT_GT(b.size(), 54u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    // The 54 bytes are the two BMP headers, followed by 800 × 600 pixels of 3 bytes. A row has
    // 2400 bytes, a multiple of 4, so no padding is added and the sum comes out exactly.
    EXPECT_EQ(b.size(), 54u + 800u * 3u * 600u);
    // The block is drawn: the middle of the picture is not the background of its corner.
    const auto pixel = [&](int x, int y) { return b.substr(54 + (size_t(599 - y) * 800 + x) * 3, 3); };
    EXPECT_NE(pixel(400, 300), pixel(2, 2));
    // Keeps a copy to look at when the variable names a folder; the test's result does not depend
    // on it unless the copy fails.
    if (const char* keep = std::getenv("WQ5_SNAPSHOT_DIR"))
        fs::copy_file(jpeg, fs::path(keep) / "repops_block.jpg", fs::copy_options::overwrite_existing);

    // An existing picture is overwritten after a warning.
    TviaCadXchg::creationWarningRecorderC recorder;
    const uintmax_t before = fs::file_size(jpeg);
    WriteBytes(jpeg, "old");
    EXPECT_EQ(rep->ExportToFile(Text(jpeg), mzComStringC("jpg"), {}), 1);
    // The same part gives a picture of the same size again, which the three bytes written in
    // between do not have.
    EXPECT_EQ(fs::file_size(jpeg), before);
    EXPECT_EQ(Messages(recorder), std::vector<std::string>{"50 Preview file '" + jpeg.string() +
                                                           "' already exists. It will be overwritten."});
}

TEST_F(RepresentationOps, PicturesSwitchedOffWriteNothingAndAnswerOne) {
    Options("Create2DPreviews = 0\n");
    NXOpen::Part* part = BlockPart("off.prt");
    const fs::path jpeg = fs::path(dir) / "off.jpg";
    WriteBytes(jpeg, "earlier");
    TviaCadXchg::creationWarningRecorderC recorder;
    // Switching pictures off is the user's choice and counts as success: the script gets 1
    // although the old file was left as it was.
    EXPECT_EQ(Representation(part->Tag())->ExportToFile(Text(jpeg), mzComStringC("jpg"), {}), 1);
    EXPECT_EQ(ReadBytes(jpeg), "earlier");
    EXPECT_EQ(Messages(recorder),
              std::vector<std::string>{"90 Creation of 2D preview files aborted due to user setting."});
    EXPECT_FALSE(fs::exists(fs::path(dir) / "new.bmp"));
    // The same setting with a target that does not exist yet: the answer is again 1 and no file
    // appears.
    EXPECT_EQ(
        Representation(part->Tag())->ExportToFile(Text(fs::path(dir) / "new.bmp"), mzComStringC("bmp"), {}),
        1);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "new.bmp"));
}

TEST_F(RepresentationOps, AFailedPictureKeepsTheOldFileAndAnswersZero) {
    NXOpen::Part* part = BlockPart("failing.prt");
    const fs::path jpeg = fs::path(dir) / "failing.jpg";
    WriteBytes(jpeg, "earlier");
    // Shown instead of the exported part, so that the check below can tell whether the display is
    // given back after a failure too.
    NXOpen::Part* shown = nxtest::NewPart((fs::path(dir) / "shown.prt").string());
    UF_PART_set_display_part(shown->Tag());
    // Makes the image call fail with an error code, which the export has to turn into the answer 0
    // and a warning.
    nxopen::test::FailCall("UF_DISP_create_image", 1600010);
    TviaCadXchg::creationWarningRecorderC recorder;
    EXPECT_EQ(Representation(part->Tag())->ExportToFile(Text(jpeg), mzComStringC("jpeg"), {}), 0);
    EXPECT_EQ(ReadBytes(jpeg), "earlier");
    EXPECT_EQ(UF_PART_ask_display_part(), shown->Tag());
    const std::vector<std::string> messages = Messages(recorder);
    // Two warnings are expected, and the last one reports the failure; the first is not compared.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "25 Failed to create preview file '" + jpeg.string() + "'!");
}

// --- STEP

TEST_F(RepresentationOps, TheStepFileHoldsTheVisibleSolidsAndThePartKeepsItsName) {
    NXOpen::Part* part = BlockPart("step.prt");
    // A second block on layer 7, which is then made inactive.
    nxtest::Block(part, 100, 0, 0, 5, 5, 5);
    // The block just added is the last body of the part.
    UF_OBJ_set_layer(part->Bodies()->ToArray().back()->Tag(), 7);
    UF_LAYER_set_status(7, UF_LAYER_INACTIVE_LAYER);
    const std::string path = part->FullPath().str();
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    const fs::path step = fs::path(dir) / "block.stp";
    TviaCadXchg::creationWarningRecorderC recorder;
    EXPECT_EQ(rep->ExportToFile(Text(step), mzComStringC("STEP"), {}), 1);
    const std::string text = ReadBytes(step);
    EXPECT_EQ(text.substr(0, 12), "ISO-10303-21");
    EXPECT_EQ(Count(text, "MANIFOLD_SOLID_BREP"), 1u);
    // 10 × 20 × 30 = 6000. The block on the inactive layer would add 125, so its absence shows in
    // the volume as well as in the count above. After this line the read-back part is the work
    // part, and the next export still has to write the representation's part.
    EXPECT_NEAR(StepVolume(step), 6000, 1e-6);
    // The part was saved under its own name before the translator read it, never renamed.
    EXPECT_EQ(part->FullPath().str(), path);
    EXPECT_FALSE(UF_PART_is_modified(part->Tag()));
    EXPECT_EQ(Messages(recorder),
              std::vector<std::string>{"50 Konnte die STP214-Einstellungsdatei nicht finden. "
                                       "Standardeinstellungen für STP werden angewendet."});

    // All layers when the option says so, and the settings file found through STEP214UG_DIR.
    Options("STEPExportVisibleLayersOnly = 0\n");
    const fs::path settings = fs::path(dir) / "settings";
    fs::create_directories(settings);
    WriteBytes(settings / "ugstep214.def", "# defaults\n");
    nxopen::test::SetVariable("STEP214UG_DIR", settings.string() + "/");
    TviaCadXchg::creationWarningRecorderC quiet;
    EXPECT_EQ(rep->ExportToFile(Text(fs::path(dir) / "all.step"), mzComStringC("stp"), {}), 1);
    // The block on layer 7 is now written although its layer is still inactive.
    EXPECT_EQ(Count(ReadBytes(fs::path(dir) / "all.step"), "MANIFOLD_SOLID_BREP"), 2u);
    // With the settings file in place the earlier warning no longer comes.
    EXPECT_EQ(Messages(quiet), std::vector<std::string>{});
}

TEST_F(RepresentationOps, AStepFileOfAnotherToolComesBackWithItsVolume) {
    const fs::path screw = "/usr/share/opencascade/data/step/screw.step";
    if (!fs::exists(screw)) GTEST_SKIP() << "occt-misc is not installed";
    NXOpen::Part* part = nxtest::NewPart((fs::path(dir) / "screw.prt").string());
    NXOpen::Step214Importer* importer = NXOpen::Session::GetSession()->DexManager()->CreateStep214Importer();
    importer->SetInputFile(screw.string());
    importer->Commit();
    importer->Destroy();
    const double volume = Volume(part);
    // An import that brought no solid would give 0, and the comparison at the end would then hold
    // without proving anything.
    ASSERT_GT(volume, 0);
    part->SaveAs((fs::path(dir) / "screw.prt").string())->Dispose();
    const fs::path again = fs::path(dir) / "screw_again.stp";
    EXPECT_EQ(Representation(part->Tag())->ExportToFile(Text(again), mzComStringC("step"), {}), 1);
    // The tolerance is relative to the volume, since the screw's size is not set by this test.
    EXPECT_NEAR(StepVolume(again), volume, volume * 1e-6);
}

TEST_F(RepresentationOps, AFailedStepIsReportedAsAStepFailureAndKeepsTheOldFile) {
    NXOpen::Part* part = BlockPart("unsaved.prt");
    nxopen::test::FailCall("StepCreator::Commit", 1600010);
    const fs::path step = fs::path(dir) / "unsaved.stp";
    WriteBytes(step, "earlier");
    TviaCadXchg::creationWarningRecorderC recorder;
    // Unlike a failed mesh or picture, which answer 0, a failed STEP export raises an error to the
    // script.
    EXPECT_EQ(
        ErrorOf([&] { Representation(part->Tag())->ExportToFile(Text(step), mzComStringC("stp"), {}); }),
        "-1 -1 NX Konnte STEP-Datei '" + step.string() +
            "' nicht erstellen\nDie STEP-Datei konnte nicht geschrieben werden. Bitte stellen Sie sicher, "
            "dass Schreibzugriff auf das Zielverzeichnis vorhanden ist und die NX - STEP Schnittstelle "
            "installiert ist.");
    EXPECT_EQ(ReadBytes(step), "earlier");
    const std::vector<std::string> messages = Messages(recorder);
    ASSERT_FALSE(messages.empty());
    // Compares the beginning only, so that further text may follow the sentence.
    EXPECT_EQ(messages.back().rfind("0 Failed to create STEP file '" + step.string() + "'!", 0), 0u)
        << messages.back();
}

// --- datums

TEST_F(RepresentationOps, ACsysOffsetPlaneLiesAlongTheChosenAxisInTheRepresentationsPart) {
    NXOpen::Part* part = BlockPart("datums.prt");
    NXOpen::Part* work = nxtest::NewPart((fs::path(dir) / "work.prt").string());
    tag_t previous = 0;
    UF_ASSEM_set_work_part_quietly(work->Tag(), &previous);
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    matrixC4x4<double> position;
    // Elements 12 to 14 are the translation, so the coordinate system sits at (1, 1, 1).
    position[12] = position[13] = position[14] = 1;
    const ProxyPtrT<cadCsysFeatureDefinitionC> csys = rep->CreateAbsoluteCsys(mzComStringC("C"), position);
    ASSERT_TRUE(csys);
    // The distance is the origin's coordinate on the chosen axis plus the offset: 1 + 10 = 11 for
    // axis 1, 1 - 2 = -1 for axis 0 and 1 + 0 = 1 for axis 2.
    struct Case {
        int axis;
        double offset;
        vectorC3d<double> normal;
        double along; // the plane's distance from the origin along its normal
    } cases[] = {{1, 10, {0, 1, 0}, 11}, {0, -2, {1, 0, 0}, -1}, {2, 0, {0, 0, 1}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        const ProxyPtrT<cadPlaneFeatureDefinitionC> plane =
            rep->CreateCsysOffsetPlane(mzComStringC("P"), csys, c.axis, c.offset);
        ASSERT_TRUE(plane);
        EXPECT_EQ(plane->GetNormal(), c.normal);
        EXPECT_NEAR(plane->GetOffset(), c.along, 1e-9);
        tag_t owner = 0;
        UF_OBJ_ask_owning_part(static_cast<RIVU::PlaneFeatureDefinition*>(plane.get())->getFeatureTag(),
                               &owner);
        // The plane must belong to the representation's part although another part is the work
        // part during the call.
        EXPECT_EQ(owner, part->Tag());
    }
    EXPECT_EQ(UF_ASSEM_ask_work_part(), work->Tag());
    // Axes run from 0 to 2. The numbers just outside are refused with the same text as a missing
    // coordinate system, even though the one given here is valid.
    for (int axis : {3, -1})
        EXPECT_EQ(ErrorOf([&] { rep->CreateCsysOffsetPlane(mzComStringC("P"), csys, axis, 1); }),
                  "-1 -1 Proxies Given Coordinate System Was Invalid");
    EXPECT_EQ(ErrorOf([&] { rep->CreateCsysOffsetPlane(mzComStringC("P"), {}, 0, 1); }),
              "-1 -1 Proxies Given Coordinate System Was Invalid");
    // The absolute plane passes through the position's origin, normal to its third row.
    const ProxyPtrT<cadPlaneFeatureDefinitionC> absolute =
        rep->CreateAbsolutePlane(mzComStringC("A"), position);
    EXPECT_EQ(absolute->GetNormal(), (vectorC3d<double>{0, 0, 1}));
    EXPECT_NEAR(absolute->GetOffset(), 1, 1e-9);
    EXPECT_TRUE(rep->CreateAbsoluteAxis(mzComStringC("X"), {0, 0, 0}, {1, 0, 0}));
}

TEST_F(RepresentationOps, FamilyMembersRefuseDatumsAndGroups) {
    FamilyOnDisk f(TestName());
    NXOpen::BasePart* member = f.SaveFirstMember();
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(member->Tag());
    const std::string features =
        "-1 -1 Proxies Invalid Operation. Cannot create features in family table instances.";
    EXPECT_EQ(ErrorOf([&] { rep->CreateAbsoluteCsys(mzComStringC("C"), {}); }), features);
    EXPECT_EQ(ErrorOf([&] { rep->CreateAbsolutePlane(mzComStringC("C"), {}); }), features);
    EXPECT_EQ(ErrorOf([&] { rep->CreateAbsoluteAxis(mzComStringC("C"), {}, {1, 0, 0}); }), features);
    // No coordinate system is given, which by itself raises a different error. The family text
    // shows that the kind of part is checked first.
    EXPECT_EQ(ErrorOf([&] { rep->CreateCsysOffsetPlane(mzComStringC("C"), {}, 0, 0); }), features);
    EXPECT_EQ(ErrorOf([&] { rep->CreateGroup(mzComStringC("G"), {}); }),
              "-1 -1 Proxies Invalid Operation. Cannot create groups in family table instances.");
    // There is no such group in the member, yet the error is again about the family, so that check
    // comes before the search by name.
    EXPECT_EQ(ErrorOf([&] { rep->DestroyGroup(mzComStringC("G")); }),
              "-1 -1 Proxies Invalid Operation. Cannot destroy groups in family table instances.");
}

// --- groups, features, regeneration

TEST_F(RepresentationOps, GroupsHoldFeatureDefinitionsOnlyAndTheWorkPartComesBack) {
    NXOpen::Part* part = BlockPart("groups.prt");
    NXOpen::Part* work = nxtest::NewPart((fs::path(dir) / "work.prt").string());
    UF_PART_set_display_part(part->Tag());
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    const mzComVariantArrayC features = rep->GetFeatures();
    // The block is the part's one feature; the groups below are built from this list.
    ASSERT_EQ(features.count(), 1);
    tag_t previous = 0;
    UF_ASSEM_set_work_part_quietly(work->Tag(), &previous);

    mzComVariantArrayC mixed = features;
    // The representation itself is a proxy too, but no feature definition. One such entry is
    // enough to refuse the whole list, so no group with just the valid feature is left behind.
    mixed.append(mzComVariantC(static_cast<proxyObjectC*>(rep.get())));
    EXPECT_EQ(rep->CreateGroup(mzComStringC("G"), mixed), 0);
    EXPECT_FALSE(rep->IsGroupExisting(mzComStringC("G")));
    EXPECT_EQ(UF_ASSEM_ask_work_part(), work->Tag());

    // An empty list answers 1, yet no group exists afterwards: success here does not mean that
    // there is something to destroy.
    EXPECT_EQ(rep->CreateGroup(mzComStringC("Empty"), {}), 1);
    EXPECT_FALSE(rep->IsGroupExisting(mzComStringC("Empty")));
    EXPECT_EQ(rep->CreateGroup(mzComStringC("G"), features), 1);
    EXPECT_TRUE(rep->IsGroupExisting(mzComStringC("G")));
    EXPECT_EQ(UF_ASSEM_ask_work_part(), work->Tag());
    EXPECT_EQ(rep->DestroyGroup(mzComStringC("G")), 1);
    EXPECT_FALSE(rep->IsGroupExisting(mzComStringC("G")));
    // Destroying the group a second time is an error and not a quiet success.
    EXPECT_EQ(ErrorOf([&] { rep->DestroyGroup(mzComStringC("G")); }),
              "-1 -1 Proxies Couldn't find group with given name");

    const ProxyPtrT<cadModelRepresentationC> none = Representation(0);
    const std::string invalid = "-1 -1 Proxies Call Failed. Representation Handle Is Not Valid.";
    EXPECT_EQ(ErrorOf([&] { none->IsGroupExisting(mzComStringC("G")); }), invalid);
    EXPECT_EQ(ErrorOf([&] { none->CreateGroup(mzComStringC("G"), {}); }), invalid);
    EXPECT_EQ(ErrorOf([&] { none->GetFeatures(); }), invalid);
    EXPECT_EQ(ErrorOf([&] { none->Regenerate(); }), invalid);
    // This method words the error differently, so it cannot share the text used for the others.
    EXPECT_EQ(ErrorOf([&] { none->GetFeatureByName(mzComStringC("x")); }),
              "-1 -1 Proxies Representation Handle Is Not Valid.");
}

TEST_F(RepresentationOps, RegenerateReportsAFailedUpdate) {
    NXOpen::Part* part = BlockPart("regen.prt");
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    // Shows that the update works before the failure is injected, so the 0 below comes from the
    // injected code.
    EXPECT_EQ(rep->Regenerate(), 1);
    nxopen::test::FailCall("UF_MODL_update", 1600017);
    TviaCadXchg::creationWarningRecorderC recorder;
    EXPECT_EQ(rep->Regenerate(), 0);
    ASSERT_EQ(recorder.warnings().size(), 1u);
    // Compares the beginning only, since the text goes on after the colon.
    EXPECT_EQ(recorder.warnings()[0].message.rfind("Regeneration failed: ", 0), 0u);
}

// The representation's part is updated, not whatever part is the work part.
TEST_F(RepresentationOps, RegenerateUpdatesTheRepresentationsPart) {
    NXOpen::Part* part = BlockPart("edited.prt");
    NXOpen::Part* work = nxtest::NewPart((fs::path(dir) / "work.prt").string());
    std::vector<NXOpen::Expression*> expressions = part->Expressions()->ToArray();
    ASSERT_FALSE(expressions.empty());
    const double before = Volume(part);
    tag_t previous = 0;
    // The expressions are edited in the work part, so the part is made current for the edits and
    // the other one is put back before the call under test.
    UF_ASSEM_set_work_part_quietly(part->Tag(), &previous);
    // The block's sizes are its expressions: doubling each doubles the volume at least.
    for (NXOpen::Expression* e : expressions)
        ASSERT_EQ(UF_MODL_edit_exp((e->Name().str() + "=" + std::to_string(2 * e->Value())).c_str()), 0);
    UF_ASSEM_set_work_part_quietly(work->Tag(), &previous);
    // Guards the test itself: if editing alone changed the body, the growth below would not prove
    // that Regenerate did it.
    ASSERT_NEAR(Volume(part), before, 1e-6) << "nothing is updated before the call";
    EXPECT_EQ(Representation(part->Tag())->Regenerate(), 1);
    // Doubling one size doubles the volume, doubling all three makes it eight times as large. The
    // factor 1.9 accepts either and leaves room for rounding.
    EXPECT_GT(Volume(part), 1.9 * before);
    EXPECT_EQ(UF_ASSEM_ask_work_part(), work->Tag());
}

// --- components

// root holds A (part a) and D (part c); a holds B (part b); b holds C (part c).
class Components : public RepresentationOps {
protected:
    void SetUp() override {
        RepresentationOps::SetUp();
        // The parts are built from the leaves up, because a parent adds its children by the path
        // of their saved files.
        c = Saved("c");
        b = Saved("b", {{"c", "C"}});
        a = Saved("a", {{"b", "B"}});
        // Part c appears twice here. The name with a colon in the third place is needed for the
        // look-up of components by name.
        root = Saved("root", {{"a", "A"}, {"c", "D"}, {"c", "X:1"}});
    }
    NXOpen::Part* Saved(const std::string& leaf,
                        const std::vector<std::pair<std::string, std::string>>& children = {}) {
        const std::string path = (fs::path(dir) / (leaf + ".prt")).string();
        NXOpen::Part* part = nxtest::NewPart(path);
        for (const auto& [child, name] : children) {
            NXOpen::PartLoadStatus* status = nullptr;
            part->ComponentAssembly()->AddComponent((fs::path(dir) / (child + ".prt")).string(), "", name,
                                                    NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
            // The load status belongs to the caller and is disposed of for each child.
            if (status) status->Dispose();
        }
        part->SaveAs(path)->Dispose();
        return part;
    }
    // A scripting root whose selections keep what they are given.
    void RegisterRoot() {
        // Each selection keeps its values in a table of its own, so several results of one search
        // do not overwrite each other. A selection counts as valid once an object has been set,
        // and the representation name is simply the first argument handed back.
        rootObject = lua.object(
            "local function Selection() local s = {} "
            "  return Dispatch{GetObjectType = function(self) return 'cadSelectionC' end, "
            "    SetContext = function(self, c) s.context = c return 1 end, "
            "    SetComponentPath = function(self, p) s.path = p return 1 end, "
            "    SetObject = function(self, o) s.object = o return 1 end, "
            "    GetComponentPath = function(self) return s.path end, "
            "    GetObject = function(self) return s.object end, "
            "    IsValid = function(self) return s.object ~= nil end} end "
            "local manager = Dispatch{GetObjectType = function(self) return 'cadSelectionManagerC' end, "
            "  CreateSelection = function(self) return Selection() end} "
            "return Dispatch{GetObjectType = function(self) return 'cadScriptingRootC' end, "
            "  GetSelectionManager = function(self) return manager end, "
            "  CreateRepresentationName = function(self, m, l, v) return m end}");
        ASSERT_TRUE(rootObject);
        // The search finds its scripting root through this registration, so a test has to register
        // before it searches. The cookie is needed to take the entry out again.
        ASSERT_EQ(registerRunningObject(rootObject.get(), "iface.rivu", 0, cookie), mzStatusOk);
    }
    void TearDown() override {
        // A cookie of 0 means that the test registered nothing. The entry is removed before the
        // base class ends the plug-in.
        if (cookie) revokeRunningObject(cookie);
        RepresentationOps::TearDown();
    }
    // Each selection as its path and its object's name.
    std::vector<std::string> Found(const mzComVariantArrayC& list) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.count(); ++i) {
            const ProxyPtrT<cadSelectionC> s = variantToProxy<cadSelectionC>(list.at(i));
            const ProxyPtrT<cadObjectC> o = s ? s->GetObject() : nullptr;
            // A question mark stands for a missing selection or object, so a gap shows up in the
            // comparison instead of ending the test.
            out.push_back((s ? s->GetComponentPath().toUtf8() : "?") + " " +
                          (o ? o->GetName().toUtf8() : "?"));
        }
        return out;
    }

    NXOpen::Part *a = nullptr, *b = nullptr, *c = nullptr, *root = nullptr;
    LuaScripts lua;
    mzComPtrT<mzIDispatch> rootObject;
    uint32_t cookie = 0;
};

TEST_F(Components, SearchComponentsLooksAsDeepAsAskedAndNamesThePaths) {
    RegisterRoot();
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(root->Tag());
    const ProxyPtrT<cadModelRepresentationC> target = Representation(c->Tag());
    // An entry is the selection's path, a blank and the component's name with its position among
    // its siblings. Depth 0 stays with the direct children, so part c is found as D and X:1 but
    // not inside A.
    EXPECT_EQ(Found(rep->SearchComponents({}, target, 0, {})),
              (std::vector<std::string>{"/ 2: D", "/ 3: X:1"}));
    // Negative depths search the whole tree, down to the smallest number, which cannot be negated.
    // C then appears under A and B.
    for (const int32_t whole : {-1, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(Found(rep->SearchComponents({}, target, whole, {})),
                  (std::vector<std::string>{"/1: A/1: B/ 1: C", "/ 2: D", "/ 3: X:1"}));
    // Depth 1 gives the same result as 0.
    EXPECT_EQ(Found(rep->SearchComponents({}, target, 1, {})),
              (std::vector<std::string>{"/ 2: D", "/ 3: X:1"}));
    const mzComVariantArrayC atB = rep->SearchComponents({}, Representation(b->Tag()), -1, {});
    EXPECT_EQ(Found(atB), (std::vector<std::string>{"/1: A/ 1: B"}));
    // From a selection: below its component, the path continuing the selection's.
    const ProxyPtrT<cadSelectionC> selection = variantToProxy<cadSelectionC>(atB.at(0));
    // The start is B with the path "/1: A/". Its own name is added to the path, so C is reported
    // below "/1: A/1: B/", and D and X:1 lie outside the branch.
    EXPECT_EQ(Found(rep->SearchComponents(selection, target, -1, {})),
              (std::vector<std::string>{"/1: A/1: B/ 1: C"}));
    // Part a lies above the selection, so the search below B finds nothing.
    EXPECT_EQ(Found(rep->SearchComponents(selection, Representation(a->Tag()), -1, {})),
              (std::vector<std::string>{}));
}

// Objects are looked up by name in the representation's own part, whatever the work part is.
TEST_F(RepresentationOps, GetFeatureByNameLooksInTheRepresentationsPart) {
    NXOpen::Part* part = BlockPart("named.prt");
    NXOpen::Part* work = nxtest::NewPart((fs::path(dir) / "work.prt").string());
    nxtest::Block(work, 0, 0, 0, 1, 1, 1);
    // The name exists in the work part alone, so finding it would mean that the wrong part was
    // searched.
    UF_OBJ_set_name(work->Bodies()->ToArray().back()->Tag(), "HOLE");
    UF_OBJ_set_name(part->Bodies()->ToArray().back()->Tag(), "PIN");
    tag_t previous = 0;
    UF_ASSEM_set_work_part_quietly(work->Tag(), &previous);
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(part->Tag());
    EXPECT_FALSE(rep->GetFeatureByName(mzComStringC("HOLE"))) << "a feature of the work part";
    const ProxyPtrT<cadFeatureDefinitionC> pin = rep->GetFeatureByName(mzComStringC("PIN"));
    ASSERT_TRUE(pin);
    tag_t owner = 0;
    const auto* definition = dynamic_cast<RIVU::FeatureDefinition*>(pin.get());
    ASSERT_TRUE(definition);
    // The tag's owner proves where the object comes from; a name by itself would not.
    UF_OBJ_ask_owning_part(definition->getFeatureTag(), &owner);
    EXPECT_EQ(owner, part->Tag());
    EXPECT_EQ(UF_ASSEM_ask_work_part(), work->Tag());
}

TEST_F(Components, GetFeatureByNameFallsBackToComponentsForANameWithAColon) {
    const ProxyPtrT<cadModelRepresentationC> rep = Representation(root->Tag());
    // The feature data is made ready for the look-up in the features.
    int loads = nxopen::test::FeatureDataLoads();
    const ProxyPtrT<cadFeatureDefinitionC> found = rep->GetFeatureByName(mzComStringC("X:1"));
    // One look-up loads the feature data exactly once.
    EXPECT_EQ(nxopen::test::FeatureDataLoads(), ++loads);
    ASSERT_TRUE(found);
    // The component is the third child of root, and its position goes in front of the name.
    EXPECT_EQ(found->GetName().toUtf8(), "3: X:1");
    // D is a component as well, but its name has no colon, so the components are not searched. Y:1
    // has one and matches no component.
    EXPECT_FALSE(rep->GetFeatureByName(mzComStringC("D")));
    EXPECT_FALSE(rep->GetFeatureByName(mzComStringC("Y:1")));
    // Features are found by name or journal identifier.
    NXOpen::Features::Feature* made = nxtest::Block(root, 0, 0, 0, 1, 1, 1);
    const ProxyPtrT<cadFeatureDefinitionC> block =
        rep->GetFeatureByName(mzComStringC::fromUtf8(made->JournalIdentifier().str().c_str()));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetFeatureType().toUtf8().empty(), false);
    // Features then components, when the display part has a work view; the feature data is made
    // ready for them first.
    loads = nxopen::test::FeatureDataLoads();
    UF_PART_set_display_part(root->Tag());
    // The block made above and the three components of root add up to 4.
    EXPECT_EQ(rep->GetFeatures().count(), 4);
    EXPECT_EQ(nxopen::test::FeatureDataLoads(), loads + 1);
}

} // namespace
} // namespace wq5test
