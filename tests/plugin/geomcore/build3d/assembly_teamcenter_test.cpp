// The ASSEMBLY command under Teamcenter: encoded names are the files as they stand, the parts are
// saved into the server's items, and the simplified build files its new item in the target folder.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/pdm/client.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/geomcore/build3d/buildassembly3d.h"
#include "tests/plugin/geomcore/build3d/assembly_fixture.h"

#include <algorithm>
#include <filesystem>

namespace {

using namespace buildtest;
namespace pdm = nxopen::pdm;

// Adds a Teamcenter server to the assembly session. A test calls Items first, because that makes
// the connection; the other helpers then ask the server through admin for its folders, datasets
// and check-ins.
class AssemblyTeamcenter : public AssemblySession {
protected:
    // Items with an empty revision A each, on a server of the test's own.
    void Items(const std::vector<std::string>& numbers) {
        // The connection comes before the loop, which needs admin. An empty list is allowed and
        // just connects.
        ConnectTeamcenter();
        for (const std::string& number : numbers) {
            pdm::NewItem item;
            item.number = number;
            // A fatal assertion leaves this helper, not the test that called it, so the test would
            // still run on without the remaining items.
            ASSERT_EQ(admin->CreateItem(item), pdm::Status::kOk) << number;
        }
    }
    // A block part document whose file is the encoded name.
    static std::string EncodedBlock(const std::string& name, const std::string& file,
                                    const SettingList& extra = {}) {
        // Unlike BlockPart, no ".prt" is added: "@DB/m1/A" has to reach the build unchanged.
        SettingList settings = {{"FileName", file}, {"poolpath", "@POOL@"}};
        settings.insert(settings.end(), extra.begin(), extra.end());
        return PartText(name, settings, kBlockItems);
    }
    static SettingList TcSettings(const std::string& file, const SettingList& extra = {}) {
        SettingList settings = AsmSettings(extra);
        // Replaces the value of the FileName entry, which AsmSettings puts first, so the document
        // events and the extra settings stay as they are.
        settings[0].second = file;
        return settings;
    }
    int64_t DefaultFolder() {
        int64_t folder = 0;
        EXPECT_EQ(admin->DefaultFolder(&folder), pdm::Status::kOk);
        return folder;
    }
    // The sub-folder path of new folders under the root, the last one's id.
    int64_t Folders(const std::vector<std::string>& names) {
        // The id of each new folder becomes the parent of the next one: for Projects and Gear,
        // Projects is made under the root, Gear inside Projects, and the id of Gear is returned.
        // An empty list gives the root itself.
        int64_t folder = 0;
        EXPECT_EQ(admin->RootFolder(&folder), pdm::Status::kOk);
        for (const std::string& name : names)
            EXPECT_EQ(admin->CreateFolder(folder, name, &folder), pdm::Status::kOk) << name;
        return folder;
    }
    // "number/revision" of each check-in so far.
    std::vector<std::string> CheckIns() {
        std::vector<pdm::CheckIn> records;
        EXPECT_EQ(admin->CheckIns(&records), pdm::Status::kOk);
        std::vector<std::string> out;
        for (const pdm::CheckIn& record : records)
            out.push_back(record.number + "/" + record.revision);
        return out;
    }
    // Compares whole lines at info level, so a text that is just a part of a traced line does not
    // count.
    bool Traced(const std::string& text) const {
        const wq5test::Lines info = TraceAt(kTraceLevelInfo);
        return std::find(info.begin(), info.end(), text) != info.end();
    }
};

// Builds a new assembly of two parts, compares the keys in the document with the live components,
// then closes the parts and builds the same document text again to show that a saved assembly is
// opened and not rebuilt.
TEST_F(AssemblyTeamcenter, EncodedNamesAreTheFilesAndEveryPartIsSavedIntoItsItem) {
    Items({"asm1", "m1", "m2"});
    metaObjectC& document =
        Document(AssemblyText("asm", TcSettings("@DB/asm1/A"),
                              Member("A", kIdentity, EncodedBlock("A", "@DB/m1/A")) +
                                  Member("B", At(100, 0, 0), EncodedBlock("B", "@DB/m2/A"))));
    ASSERT_EQ(BuildOrText(document), "") << failure;

    EXPECT_EQ(options.resultFile.toUtf8(), "@DB/asm1/A") << "the file name stands as it is";
    EXPECT_FALSE(std::filesystem::exists(Pool())) << "no pool folder under Teamcenter";
    const tag_t tag = UF_PART_ask_part_tag("@DB/asm1/A");
    ASSERT_NE(tag, 0u);
    EXPECT_EQ(mUGDocumentC(document.getNode(), 0).getPartTag(), tag);
    EXPECT_EQ(ComponentFiles(document), (std::vector<std::string>{"@DB/m1/A", "@DB/m2/A"}));

    auto* part = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(tag));
    ASSERT_NE(part, nullptr);
    const std::vector<NXOpen::Assemblies::Component*> children =
        part->ComponentAssembly()->RootComponent()->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    // Member i of the document and child i of the root component belong together, since both
    // members here have a part and get a component.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const mUGMemberC member(m3dMembersC(document.getNode(), 0).getMember(i).getNode(), 0);
        NXOpen::Assemblies::Component* component = children[static_cast<size_t>(i)];
        EXPECT_EQ(member.getOccurrenceTag(), component->Tag());
        EXPECT_EQ(member.getInstanceTag(), UF_ASSEM_ask_inst_of_part_occ(component->Tag()));
        EXPECT_GT(member.getInstanceHandle().length(), 0);
        EXPECT_EQ(mUGDocumentC(member.getPart().getNode(), 0).getPartTag(), component->Prototype()->Tag());
    }
    // Datasets are asked for the assembly and both members, while the check-in list below names
    // the assembly alone: saving a member does not add a check-in record here.
    for (const char* name : {"@DB/asm1/A", "@DB/m1/A", "@DB/m2/A"}) {
        pdm::DatasetInfo dataset;
        EXPECT_EQ(admin->FindDataset(name, &dataset), pdm::Status::kOk) << name << " is saved";
    }
    EXPECT_EQ(CheckIns(), (std::vector<std::string>{"asm1/A"})) << "the new assembly is checked in once";

    // Built again, the saved assembly is only opened: no event, no second check-in, the keys again.
    UF_PART_close_all();
    metaObjectC& again =
        Document(AssemblyText("asm", TcSettings("@DB/asm1/A"),
                              Member("A", kIdentity, EncodedBlock("A", "@DB/m1/A")) +
                                  Member("B", At(100, 0, 0), EncodedBlock("B", "@DB/m2/A"))));
    // Emptied so that the name found after the second build must have been set by that build and
    // not left over from the first.
    options.resultFile = mzComStringC();
    // The mark is taken just before the build, so the events of the first build are not counted.
    const size_t from = JournalSize();
    ASSERT_EQ(BuildOrText(again), "") << failure;
    EXPECT_TRUE(EventsFrom(from).empty());
    EXPECT_EQ(options.resultFile.toUtf8(), "@DB/asm1/A");
    const tag_t opened = UF_PART_ask_part_tag("@DB/asm1/A");
    EXPECT_NE(opened, 0u);
    EXPECT_EQ(mUGDocumentC(again.getNode(), 0).getPartTag(), opened);
    EXPECT_EQ(CheckIns(), (std::vector<std::string>{"asm1/A"}));
}

// Each case has to fail with its own text and leave no trace: no pool folder and no dataset under
// the valid name asm1/A, although that item exists.
TEST_F(AssemblyTeamcenter, TheFileNameIsNotReducedButStillChecked) {
    Items({"asm1", "m1"});
    struct {
        const char* name;
        std::string file;
        std::string expected; // a part of the failure's text
    } cases[] = {
        {"empty", "", "Dateiname ist leer"},
        {"one character", "x", "Dateiname ist leer"},
        {"a revision the item does not have", "@DB/asm1/B", "@DB/asm1/B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        metaObjectC& document = Document(
            AssemblyText("asm", TcSettings(c.file), Member("A", kIdentity, EncodedBlock("A", "@DB/m1/A"))));
        const std::string text = BuildOrText(document);
        // Only a part of the text is compared. The wrong revision is recognised by the encoded
        // name itself, which the failure has to quote.
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_FALSE(std::filesystem::exists(Pool()));
        pdm::DatasetInfo dataset;
        EXPECT_NE(admin->FindDataset("@DB/asm1/A", &dataset), pdm::Status::kOk) << "nothing saved elsewhere";
    }
}

// Runs three combinations of the two settings. The default folder moves to Projects/Gear just when
// simplifyAssemblies and Tc_TargetFolder are both given.
TEST_F(AssemblyTeamcenter, OnlyTheSimplifiedBuildFilesItsItemInTheTargetFolder) {
    Items({});
    const int64_t gear = Folders({"Projects", "Gear"});
    // The folder the server starts with is remembered before a build can change it, as the value
    // for the cases that must not move it.
    const int64_t root = DefaultFolder();
    struct {
        const char* name;
        SettingList settings;
        bool moved;
    } cases[] = {
        {"simplified with a folder",
         {{"simplifyAssemblies", "1"}, {"Tc_TargetFolder", "Projects/Gear"}},
         true},
        {"simplified without one", {{"simplifyAssemblies", "1"}}, false},
        {"with components", {{"Tc_TargetFolder", "Projects/Gear"}}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Items of their own: a part that exists is opened, not built again.
        const std::string asmItem = "asm" + std::to_string(++n), memberItem = "m" + std::to_string(n);
        for (const std::string& number : {asmItem, memberItem}) {
            pdm::NewItem item;
            item.number = number;
            ASSERT_EQ(admin->CreateItem(item), pdm::Status::kOk) << number;
        }
        // The first case leaves Gear as the default folder. Without this reset the later cases
        // would start there and their comparison with root would fail.
        ASSERT_EQ(admin->SetDefaultFolder(root), pdm::Status::kOk);
        // The log grows over the cases, so the trace lines are counted from here on.
        const size_t from = core.log().size();
        metaObjectC& document = Document(AssemblyText(
            "asm", TcSettings("@DB/" + asmItem + "/A", c.settings),
            Member("A", At(100, 0, 0), EncodedBlock("A", "@DB/" + memberItem + "/A", c.settings))));
        ASSERT_EQ(BuildOrText(document), "") << failure;
        EXPECT_EQ(DefaultFolder(), c.moved ? gear : root);
        // Reads the mode from the first key of the case, so simplifyAssemblies has to be listed
        // first in the table, as it is in the first two cases.
        const bool simplified = c.settings.front().first == "simplifyAssemblies";
        const std::string file = "@DB/" + asmItem + "/A";
        EXPECT_EQ(mUGDocumentC(document.getNode(), 0).getPartTag(), UF_PART_ask_part_tag(file.c_str()));
        // A simplified assembly has no components; the other one has a single member and so a
        // single component.
        EXPECT_EQ(ComponentFiles(document).size(), simplified ? 0u : 1u);
        const mUGMemberC member(m3dMembersC(document.getNode(), 0).getMember(0).getNode(), 0);
        EXPECT_EQ(member.getOccurrenceTag() != 0, !simplified) << "keys only for a component";
        pdm::DatasetInfo dataset;
        EXPECT_EQ(admin->FindDataset(file, &dataset), pdm::Status::kOk);
        EXPECT_EQ(admin->FindDataset("@DB/" + memberItem + "/A", &dataset) == pdm::Status::kOk, !simplified)
            << "a simplified member is built into the assembly, not saved";
        const wq5test::Lines info = TraceAt(kTraceLevelInfo, from);
        EXPECT_EQ(
            std::count(info.begin(), info.end(), "Setting the teamcenter target folder to Projects/Gear"),
            c.moved ? 1 : 0);
    }
}

// No folder was created on this server, so the path Projects/None already fails at its first name,
// which is why the text speaks of Projects. Default folder, dataset and check-ins must all be as
// before.
TEST_F(AssemblyTeamcenter, AMissingTargetFolderStopsTheBuildBeforeAnythingIsSaved) {
    Items({"asm1", "m1"});
    const int64_t root = DefaultFolder();
    const SettingList simplified = {{"simplifyAssemblies", "1"}, {"Tc_TargetFolder", "Projects/None"}};
    metaObjectC& document =
        Document(AssemblyText("asm", TcSettings("@DB/asm1/A", simplified),
                              Member("A", kIdentity, EncodedBlock("A", "@DB/m1/A", simplified))));
    const std::string text = BuildOrText(document);
    EXPECT_NE(text.find("no folder Projects"), std::string::npos) << text;
    EXPECT_EQ(DefaultFolder(), root);
    pdm::DatasetInfo dataset;
    EXPECT_NE(admin->FindDataset("@DB/asm1/A", &dataset), pdm::Status::kOk);
    EXPECT_TRUE(CheckIns().empty());
}

// Items is not called, so there is no Teamcenter connection. The same two settings that move the
// folder in the simplified case above must have no effect here.
TEST_F(AssemblyTeamcenter, OutsideTeamcenterTheTargetFolderIsNotAsked) {
    const SettingList simplified = {{"simplifyAssemblies", "1"}, {"Tc_TargetFolder", "Projects/Gear"}};
    // Logging has to be on before the build; the loop below looks through the recorded calls and
    // would prove nothing on an empty log.
    nxopen::test::SetLogging(true);
    metaObjectC& document = Document(
        AssemblyText("asm", AsmSettings(simplified), Member("A", kIdentity, BlockPart("A", simplified))));
    ASSERT_EQ(BuildOrText(document), "") << failure;
    for (const nxopen::core::CallRecord& call : nxopen::test::Log())
        EXPECT_NE(call.name, "PdmSession::SetDefaultFolder");
    EXPECT_FALSE(Traced("Setting the teamcenter target folder to Projects/Gear"));
}

} // namespace
