// FOEFEAT in the item walk: a part file carried in the model is written into a folder of its own,
// loaded, and its bodies' features are pasted into the part being built at the places the source
// gave them; the folder and the file are gone afterwards, whatever happened.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/geomcore/buildfeatures3d/foreign3d.h"
#include "plugin/geomcore/errors.h"
#include "plugin/meta/features/foreign.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace {

using namespace buildtest;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files below the folder, recursively, as paths relative to it.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(entry.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

class Foreign : public Items {
public:
    Foreign() {
        reader.addCommand(new meta3dComFeatForeignC);
        temp = dir.path() / "temp";
        fs::create_directories(temp);
        const char* before = std::getenv("TEMP");
        if (before) savedTemp = before;
        hadTemp = before != nullptr;
        setenv("TEMP", temp.c_str(), 1);
    }
    ~Foreign() override {
        if (hadTemp)
            setenv("TEMP", savedTemp.c_str(), 1);
        else
            unsetenv("TEMP");
    }

    // A source part: a 10 mm cube of its own at the origin, and a component "leaf" at (100, 0, 0)
    // turned a quarter about Z, whose body is a 20 × 10 × 5 block less a 4 × 4 pocket with a
    // cylinder on top (three features). Saved into src/; the session is reset afterwards.
    std::string SourcePart() {
        nxopen::test::Reset();
        const fs::path src = dir.path() / "src";
        fs::create_directories(src);
        NXOpen::Part* leaf = nxtest::NewPart((src / "leaf.prt").string());
        nxtest::Block(leaf, 0, 0, 0, 20, 10, 5);
        NXOpen::Body* body = nxtest::FirstBody(leaf);
        nxtest::Block(leaf, 2, 2, 1, 4, 4, 4, 2, body);
        nxtest::Cylinder(leaf, 15, 5, 5, 4, 3, 1, body);
        leaf->SaveAs((src / "leaf.prt").string())->Dispose();
        NXOpen::Part* source = nxtest::NewPart((src / "source.prt").string());
        nxtest::Block(source, 0, 0, 0, 10, 10, 10);
        const NXOpen::Matrix3x3 quarter{0, 1, 0, -1, 0, 0, 0, 0, 1};
        source->ComponentAssembly()->AddComponent(leaf, "", "LEAF", {100, 0, 0}, quarter, -1, nullptr);
        source->SaveAs((src / "source.prt").string())->Dispose();
        leafVolume = 20 * 10 * 5 - 4 * 4 * 4 + M_PI * 4 * 3;
        nxopen::test::Reset();
        return ReadAll(src / "source.prt");
    }

    // A document of the items whose FOEFEAT members (in order) carry the files, run in the part.
    void RunWithData(const std::string& items, const std::vector<std::string>& files) {
        metaObjectC& document = Document(PartText("P", {}, items));
        const metaObjectC list(document.getChild("ITEMS"), 0);
        size_t k = 0;
        for (int32_t i = 0; i < list.getChildCount() && k < files.size(); ++i) {
            const metaObjectC item(list.findChildByNumber(i), 0);
            if (item.isNamed("FOEFEAT"))
                m3dFeatForeignC(item.getNode(), 0)
                    .getData()
                    .setData(files[k].data(), static_cast<int32_t>(files[k].size()), 0),
                    ++k;
        }
        context = std::make_unique<ugPartC>(document.getNode(), 0);
        context->ugActivePart = part->Tag();
        reader.exeNode(document.getChild("ITEMS"), context.get(), 0);
    }
    std::string RunFailing(const std::string& items, const std::vector<std::string>& files) {
        try {
            RunWithData(items, files);
        } catch (const errorC& e) {
            return e.getMessage().toUtf8();
        }
        return "no error";
    }

    fs::path temp;
    double leafVolume = 0;

private:
    std::string savedTemp;
    bool hadTemp = false;
};

std::string Foe(const std::string& fileName) {
    return "FOEFEAT{FEATINFO{FILENAME{\"" + fileName + "\"}}}";
}

TEST_F(Foreign, BodiesArePastedWithEveryFeatureWhereTheSourcePlacesThem) {
    const std::string source = SourcePart();
    FreshPart("target", false);
    RunWithData(Foe("source.prt"), {source});

    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_NEAR(BodiesVolume(part), 1000 + leafVolume, 1e-6);
    // The piece-part body stays where it was; the component's is turned and moved as the
    // component was: its x along the target's y, at x = 100.
    double box[6];
    ASSERT_EQ(UF_MODL_ask_bounding_box(bodies[0]->Tag(), box), 0);
    EXPECT_NEAR(box[0], 0, 1e-6);
    EXPECT_NEAR(box[3], 10, 1e-6);
    ASSERT_EQ(UF_MODL_ask_bounding_box(bodies[1]->Tag(), box), 0);
    const double want[6] = {90, 0, 0, 100, 20, 8};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(box[i], want[i], 1e-6) << i;
    uf_list_p_t feats = nullptr;
    ASSERT_EQ(UF_MODL_ask_body_feats(bodies[1]->Tag(), &feats), 0);
    int count = 0;
    UF_MODL_ask_list_count(feats, &count);
    UF_MODL_delete_list(&feats);
    EXPECT_EQ(count, 3) << "the component body keeps its three features";
    // The source part was closed and the target is displayed again; nothing is left in the folder.
    EXPECT_EQ(UF_PART_ask_display_part(), part->Tag());
    EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->ToArray().size(), 1u);
    EXPECT_TRUE(Listing(temp).empty());
    EXPECT_TRUE(Built().empty()) << "FOEFEAT records no feature for its node";
    EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
}

TEST_F(Foreign, APartThatLoadsWithAWarningStillGivesItsOwnBodies) {
    const std::string source = SourcePart();
    fs::remove(dir.path() / "src" / "leaf.prt"); // the component's part is gone
    FreshPart("target", false);
    const size_t from = core.log().size();
    RunWithData(Foe("source.prt"), {source});
    ASSERT_EQ(part->Bodies()->ToArray().size(), 1u);
    EXPECT_NEAR(BodiesVolume(part), 1000, 1e-6);
    bool warned = false;
    for (const std::string& line : TraceAt(kTraceLevelInfo, from))
        if (line.find("generated a warning on load: ") != std::string::npos &&
            line.find("/nxTemp-") != std::string::npos)
            warned = true;
    EXPECT_TRUE(warned);
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(Foreign, TwoForeignFeaturesInOnePartEachGetAFolder) {
    const std::string source = SourcePart();
    FreshPart("target", false);
    RunWithData(Foe("a.prt") + " " + Foe("b.prt"), {source, source});
    EXPECT_EQ(part->Bodies()->ToArray().size(), 4u);
    EXPECT_NEAR(BodiesVolume(part), 2 * (1000 + leafVolume), 1e-6);
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(Foreign, FileNamesAreReducedToTheirBaseNameInsideTheFolder) {
    const std::string source = SourcePart();
    const fs::path outside = dir.path() / "x.prt";
    for (const std::string& name : {std::string("..\\\\x.prt"), std::string("../../x.prt"),
                                    (dir.path() / "x.prt").string(), std::string("C:\\\\Temp\\\\x.prt")}) {
        SCOPED_TRACE(name);
        FreshPart("target", false);
        nxopen::test::SetLogging(true);
        RunWithData(Foe(name), {source});
        EXPECT_EQ(part->Bodies()->ToArray().size(), 2u);
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_FALSE(fs::exists(dir.path() / "src" / "x.prt"));
        EXPECT_TRUE(Listing(temp).empty());
        // The part loaded is <temp>/nxTemp-<unique>/x.prt.
        bool inside = false;
        for (const nxopen::core::CallRecord& call : nxopen::test::Log())
            if (call.args.find(temp.string() + "/nxTemp-") != std::string::npos &&
                call.args.find("/x.prt") != std::string::npos)
                inside = true;
        EXPECT_TRUE(inside);
    }
}

TEST_F(Foreign, UnderTeamcenterAnEmbeddedStepFileIsImportedWithOcctsVolume) {
    const fs::path step = "/usr/share/opencascade/data/step/screw.step";
    if (!fs::exists(step)) GTEST_SKIP() << step << " is missing (Debian's occt-misc)";
    STEPControl_Reader occt;
    ASSERT_EQ(occt.ReadFile(step.c_str()), IFSelect_RetDone);
    occt.TransferRoots();
    GProp_GProps props;
    BRepGProp::VolumeProperties(occt.OneShape(), props);
    FreshPart("target", false);
    nxopen::test::SetTeamcenter(true);
    RunWithData(Foe("screw.step"), {ReadAll(step)});
    nxopen::test::SetTeamcenter(false);
    ASSERT_EQ(part->Bodies()->ToArray().size(), 1u);
    EXPECT_NEAR(BodiesVolume(part), props.Mass(), 1e-6 * props.Mass());
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(Foreign, FailuresRaiseAndLeaveNothingBehind) {
    const std::string source = SourcePart();
    struct Case {
        const char* what;
        std::string items;
        std::string data;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"empty name", Foe(""), source, "Msg_offline_005"},
        {"a name of a folder", Foe("sub/.."), source, "Msg_offline_005"},
        {"no part file", Foe("junk.prt"), "not a part", "konnte nicht geladen werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshPart("target", false);
        EXPECT_NE(RunFailing(c.items, {c.data}).find(c.error), std::string::npos);
        EXPECT_TRUE(part->Bodies()->ToArray().empty());
        EXPECT_TRUE(Listing(temp).empty());
    }
    // A temporary folder that cannot take a folder of ours.
    FreshPart("target", false);
    setenv("TEMP", (dir.path() / "missing" / "deeper").c_str(), 1);
    EXPECT_NE(RunFailing(Foe("source.prt"), {source}).find("konnte nicht angelegt werden"),
              std::string::npos);
    setenv("TEMP", temp.c_str(), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    // DATA that holds fewer bytes than SIZE says: nothing loaded, the short file removed.
    FreshPart("target", false);
    metaObjectC& document = Document(PartText("P", {}, Foe("short.prt")));
    const metaObjectC foreign(metaObjectC(document.getChild("ITEMS"), 0).getChild("FOEFEAT"), 0);
    m3dFeatForeignC(foreign.getNode(), 0)
        .getData()
        .setData(source.data(), static_cast<int32_t>(source.size()), 0);
    m3dFeatForeignC(foreign.getNode(), 0).getData().setSize(static_cast<int32_t>(source.size()) + 10);
    context = std::make_unique<ugPartC>(document.getNode(), 0);
    context->ugActivePart = part->Tag();
    try {
        reader.exeNode(document.getChild("ITEMS"), context.get(), 0);
        ADD_FAILURE() << "no error";
    } catch (const errorC& e) {
        EXPECT_NE(e.getMessage().toUtf8().find("konnte nicht geschrieben werden"), std::string::npos)
            << e.getMessage().toUtf8();
    }
    EXPECT_TRUE(part->Bodies()->ToArray().empty());
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(Foreign, AShortWriteIsAnErrorAndTheCutFileIsRemoved) {
    const std::string source = SourcePart();
    FreshPart("target", false);
    // The file system takes only the first 100 bytes of any file the process writes.
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = RunFailing(Foe("cut.prt"), {source});
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    EXPECT_NE(error.find("konnte nicht geschrieben werden"), std::string::npos) << error;
    EXPECT_TRUE(part->Bodies()->ToArray().empty());
    EXPECT_TRUE(Listing(temp).empty());
}

TEST_F(Foreign, AFolderOfThePreviousNameOrAnyOtherBlocksNothingAndIsLeftAlone) {
    const std::string source = SourcePart();
    // What a crashed run (or someone else) left: the old fixed folder and one of the new form.
    fs::create_directories(temp / "nxTemp");
    fs::create_directories(temp / "nxTemp-0000000000000000");
    std::ofstream(temp / "nxTemp" / "keep.txt") << "x";
    FreshPart("target", false);
    RunWithData(Foe("source.prt"), {source});
    EXPECT_EQ(part->Bodies()->ToArray().size(), 2u);
    EXPECT_EQ(Listing(temp),
              (std::vector<std::string>{"nxTemp", "nxTemp-0000000000000000", "nxTemp/keep.txt"}));
}

TEST_F(Foreign, TheFolderIsTheOwnersAloneAndKeepsWhatOthersPutInIt) {
    // The folder is made for the owner only; a file another writer adds to it survives the cleanup
    // (and so does the folder).
    buildfeatures3d::foreignFolderC* folder =
        new buildfeatures3d::foreignFolderC(mzComStringC::fromUtf8(temp.c_str()));
    const fs::path made(folder->path().toUtf8());
    EXPECT_EQ(made.parent_path(), temp);
    EXPECT_EQ(made.filename().string().rfind("nxTemp-", 0), 0u);
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    std::ofstream((made / "mine.prt").string()) << "m";
    std::ofstream((made / "theirs.txt").string()) << "t";
    folder->recordFile(mzComStringC::fromUtf8((made / "mine.prt").c_str()));
    delete folder;
    EXPECT_EQ(Listing(temp),
              (std::vector<std::string>{made.filename().string(), made.filename().string() + "/theirs.txt"}));
}

} // namespace
