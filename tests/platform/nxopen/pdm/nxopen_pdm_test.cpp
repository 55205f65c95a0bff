// The NXOpen side of Teamcenter against a server process: the PDM session, the new-part builder
// with its create operation, a part's database attributes and check-in, projects.
#include "tests/platform/nxopen/pdm/session_fixture.h"

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace core = nxopen::core;
using nxopen::pdm::Status;
using namespace NXOpen;

// The code of the NXException the call throws; 0 when it throws none.
int Thrown(const std::function<void()>& call) {
    // Only NXException is turned into a code. Another type passes through and fails the test that
    // made the call.
    try {
        call();
    } catch (const NXException& e) {
        return e.ErrorCode();
    }
    return 0;
}

// A session connected to a server process that keeps a template as SEED/A. The tests act through
// NXOpen and look at the result on the server through admin_, so what they check is what the
// server stored and not what the session believes.
class Pdm : public pdmtest::SessionOnServer {
protected:
    void SetUp() override {
        SessionOnServer::SetUp();
        // A failed ASSERT leaves only the function it stands in, so SetUp has to ask after each
        // step whether it may go on.
        if (!HasFatalFailure()) Connect();
        if (HasFatalFailure()) return;
        // The template, kept by the server as item SEED.
        tag_t part = NULL_TAG;
        const std::string path = (dir_.path() / "seed.prt").string();
        ASSERT_EQ(UF_PART_new(path.c_str(), UF_PART_METRIC, &part), 0);
        ASSERT_EQ(UF_PART_save(), 0);
        // The template is made as an ordinary file, and has to be saved and closed before its
        // bytes are read for the server.
        ASSERT_EQ(UF_PART_close_all(), 0);
        // The item with revision A comes first; the bytes are then stored under the name of that
        // revision.
        ASSERT_EQ(admin_->CreateItem({"SEED", "Item", "A", "", "", 0, false, "", 0}), Status::kOk);
        ASSERT_EQ(admin_->StoreBytes("@DB/SEED/A", wq5test::ReadFileBytes(path), 0), Status::kOk);
    }
    // The new-part builder as a template-based creation drives it: a master of number and
    // revision, or (masterCli set) an alternative representation of that master.
    BasePart* Create(const std::string& number, const std::string& revision,
                     const std::string& masterCli = "", const std::string& altrepName = "") {
        Session* session = Session::GetSession();
        FileNew* fileNew = session->Parts()->FileNew();
        fileNew->SetTemplateFileName("SEED/A");
        fileNew->SetTemplateType(1);
        fileNew->SetApplicationName("ModelTemplate");
        fileNew->SetUnits(1);
        // The operation below is given the type "Item", but the item on the server ends up as
        // "Design": the type set here decides.
        fileNew->SetItemType("Design");
        fileNew->SetMakeDisplayedPart(true);
        PDM::PartOperationCreateBuilder* operation = session->PdmSession()->CreateCreateOperationBuilder(2);
        fileNew->SetPartOperationCreateBuilder(operation);
        fileNew->SetCanCreateAltrep(!masterCli.empty());
        operation->SetModelType(masterCli.empty() ? "master" : "altrep");
        if (!masterCli.empty()) operation->SetMasterFileName(masterCli);
        operation->SetOperationSubType(0);
        operation->SetItemType("Item");
        // The logical objects have to exist before the attribute builder, which is opened on their
        // source objects.
        std::vector<PDM::LogicalObject*> objects = operation->CreateLogicalObjects();
        AttributePropertiesBuilder* attributes =
            session->AttributeManager()->CreateAttributePropertiesBuilder(
                nullptr, objects[0]->GetUserAttributeSourceObjects(), 0);
        // One builder writes all the attributes: each call sets title and value anew and creates
        // one attribute from them.
        auto set = [&](const char* title, const std::string& value) {
            attributes->SetTitle(title);
            attributes->SetStringValue(value);
            EXPECT_TRUE(attributes->CreateAttribute());
        };
        if (masterCli.empty()) {
            set("DB_PART_NO", number);
            set("DB_PART_REV", revision);
            set("DB_PART_NAME", number);
        } else if (!altrepName.empty()) {
            // A representation's name is not a plain title: it needs the category and the long
            // title below.
            attributes->SetCategory("UGALTREP");
            set("Item:revision:ItemRevision:*:UGALTREP:object_name", altrepName);
        } else {
            // Without a name given, the operation chooses one; the first test sees "altrep2" for
            // it.
            operation->AutoAssignAttributes(objects);
        }
        attributes->Destroy();
        // This comes after the attributes, so number, revision and name are in place before the
        // commit.
        operation->CreateSpecificationsForLogicalObjects(objects);
        BasePart* made = nullptr;
        // Commit throws when the creation is refused. Both builders are destroyed on that path
        // too, and the exception goes on so that the caller can read its code.
        try {
            made = dynamic_cast<BasePart*>(fileNew->Commit());
        } catch (...) {
            fileNew->Destroy();
            operation->Destroy();
            throw;
        }
        fileNew->Destroy();
        operation->Destroy();
        return made;
    }
};

TEST_F(Pdm, FileNewMakesItemsAndRepresentationsInTheDefaultFolder) {
    int64_t a = 0, b = 0;
    ASSERT_EQ(admin_->CreateFolder(1, "A", &a), Status::kOk);
    ASSERT_EQ(admin_->CreateFolder(a, "B", &b), Status::kOk);
    PDM::PdmSession* pdm = Session::GetSession()->PdmSession();
    // The path names the nested folder from the top, and the new item is expected in B, the inner
    // one.
    pdm->SetDefaultFolder("A\\B");
    // The refused call must not disturb the folder set before: the item made next still lands in
    // B.
    EXPECT_EQ(Thrown([&] { pdm->SetDefaultFolder("A/C"); }), core::kErrPdmNotFound);

    BasePart* part = Create("000123", "A");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->FullPath().str(), "@DB/000123/A");
    EXPECT_EQ(Session::GetSession()->Parts()->Display(), part);
    nxopen::pdm::ItemInfo item;
    ASSERT_EQ(admin_->FindItem("000123", &item), Status::kOk);
    EXPECT_EQ(item.type, "Design");
    EXPECT_EQ(item.folder, b);
    EXPECT_EQ(item.attributes["DB_PART_NAME"], "000123");
    nxopen::pdm::DatasetInfo dataset;
    ASSERT_EQ(admin_->FindDataset("@DB/000123/A", &dataset), Status::kOk);
    EXPECT_TRUE(dataset.resolves);

    // Found by its command-line name; opened again from the vault.
    PartCollection* parts = Session::GetSession()->Parts();
    EXPECT_EQ(parts->FindObject("000123/A"), part);
    // With the part closed, FindObject reports it as not loaded although the server has it: it
    // searches the session only. OpenBase fetches the part, and takes the encoded name instead of
    // the command-line one.
    parts->CloseAll(1, nullptr);
    EXPECT_EQ(Thrown([&] { parts->FindObject("000123/A"); }), core::kErrNotLoaded);
    PartLoadStatus* load = nullptr;
    part = parts->OpenBase("@DB/000123/A", &load);
    EXPECT_EQ(load->NumberUnloadedParts(), 0);
    load->Dispose();
    EXPECT_EQ(part->FullPath().str(), "@DB/000123/A");

    // Representations of the master: named, or named by the operation.
    ASSERT_TRUE(Create("", "", "000123/A", "light"));
    ASSERT_TRUE(Create("", "", "000123/A"));
    std::vector<nxopen::pdm::DatasetInfo> datasets;
    ASSERT_EQ(admin_->Datasets("000123", "A", &datasets), Status::kOk);
    // The three are the master and the two representations just made.
    ASSERT_EQ(datasets.size(), 3u);
    EXPECT_EQ(datasets[1].name, "light");
    EXPECT_EQ(datasets[2].name, "altrep2");
    EXPECT_TRUE(datasets[2].resolves);

    // What cannot be made throws, and leaves nothing behind.
    const struct {
        const char* what;
        std::function<void()> call;
        int code;
    } refusals[] = {
        {"an existing item", [&] { Create("000123", "B"); }, core::kErrPdmExists},
        {"an existing representation", [&] { Create("", "", "000123/A", "light"); }, core::kErrPdmExists},
        {"a representation of no master", [&] { Create("", "", "000999/A", "x"); }, core::kErrPdmNotFound},
        {"a name that does not encode", [&] { Create("1/2", "A"); }, core::kErrPdmBadName},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(Thrown(r.call), r.code) << r.what;
    nxopen::test::FailCall("PartOperationCreateBuilder::Commit", 4711, 1, 1, true, "commit refused");
    // The exception is caught here and not by Thrown, because its message is checked along with
    // the code.
    try {
        Create("000200", "A");
        ADD_FAILURE() << "the injected failure throws";
    } catch (const NXException& e) {
        EXPECT_EQ(e.ErrorCode(), 4711);
        EXPECT_STREQ(e.Message(), "commit refused");
    }
    // The refused commit must leave no item on the server; the same number can therefore be
    // created right after it.
    EXPECT_EQ(admin_->FindItem("000200", &item), Status::kNotFound);
    ASSERT_TRUE(Create("000200", "A")) << "the failure struck once";
}

TEST_F(Pdm, DatabaseAttributesCheckInAndProjectsOfAPart) {
    BasePart* part = Create("000123", "A");
    ASSERT_TRUE(part);
    // A newer revision B is added so that reading the latest revision instead of the part's own
    // would give a different answer.
    ASSERT_EQ(admin_->AddRevision("000123", "B"), Status::kOk);
    PDM::PdmPart* pdmPart = part->PDMPart();
    ASSERT_TRUE(pdmPart);
    PDM::DatabaseAttributeManager* manager = pdmPart->NewDatabaseAttributeManager();
    EXPECT_EQ(manager->GetAttribute("DB_PART_NO").str(), "000123");
    EXPECT_EQ(manager->GetAttribute("DB_PART_REV").str(), "A") << "the part's revision, not the latest";
    EXPECT_EQ(Thrown([&] { manager->GetAttribute("NO_SUCH"); }), core::kErrNotFound);
    manager->SetAttribute("DB_PART_NAME", "bracket");
    // The value was set through one manager and is stored through another, so pending values are
    // shared between the managers of a part.
    pdmPart->NewDatabaseAttributeManager()->StoreAttributes();
    nxopen::pdm::ItemInfo item;
    ASSERT_EQ(admin_->FindItem("000123", &item), Status::kOk);
    EXPECT_EQ(item.attributes["DB_PART_NAME"], "bracket");
    // Setting the number is accepted at first; the refusal comes with the store. Loading again
    // then replaces the pending value with the server's.
    manager->SetAttribute("DB_PART_NO", "000124");
    EXPECT_EQ(Thrown([&] { manager->StoreAttributes(); }), core::kErrPdmRefused);
    manager->LoadAttributes(true);
    EXPECT_EQ(manager->GetAttribute("DB_PART_NO").str(), "000123") << "what was not stored is dropped";

    // Check-in saves what changed; a part the server does not keep is listed.
    part->SetUserAttribute("COLOR", -1, "red", 0);
    tag_t local = NULL_TAG;
    ASSERT_EQ(UF_PART_new((dir_.path() / "local.prt").string().c_str(), UF_PART_METRIC, &local), 0);
    BasePart* localPart = dynamic_cast<BasePart*>(NXObjectManager::Get(local));
    // A part made as a local file has no PDM side, which is why the check-in below cannot take it.
    EXPECT_EQ(localPart->PDMPart(), nullptr);
    nxopen::test::SetVariable("USER", "jane");
    // The list returned belongs to the caller. The part that is refused does not keep the other
    // one from being checked in.
    std::unique_ptr<PDM::ErrorList> errors(pdmPart->CheckinParts({part, localPart}, {true, true, false}));
    ASSERT_EQ(errors->Length(), 1);
    EXPECT_EQ(errors->ErrorCode(0), core::kErrPdmBadName);
    // The attribute set above had changed the part; the check-in saved it, and the server's copy
    // now counts one attribute.
    EXPECT_FALSE(part->IsModified());
    std::vector<nxopen::pdm::CheckIn> checkIns;
    ASSERT_EQ(admin_->CheckIns(&checkIns), Status::kOk);
    ASSERT_EQ(checkIns.size(), 1u);
    EXPECT_EQ(checkIns[0].number, "000123");
    EXPECT_EQ(checkIns[0].revision, "A");
    // The user recorded is the one the USER variable names.
    EXPECT_EQ(checkIns[0].user, "jane");
    nxopen::pdm::DatasetInfo dataset;
    ASSERT_EQ(admin_->FindDataset("@DB/000123/A", &dataset), Status::kOk);
    EXPECT_EQ(dataset.attributeCount, 1);

    Session* session = Session::GetSession();
    // The last list runs parallel to the projects, one entry for each. The value 12 is accepted
    // there, while 0 is refused below as a bad argument.
    session->AssignRemoveProjects({"000123/A"}, {1}, {"P1", "P2"}, {12, 12});
    std::vector<std::string> projects;
    ASSERT_EQ(admin_->Projects("000123", &projects), Status::kOk);
    EXPECT_EQ(projects, (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(Thrown([&] { session->AssignRemoveProjects({"000123/A"}, {1}, {"P3"}, {0}); }),
              core::kErrBadArgument);
    // Parts are named in command-line form here; the encoded form of the same part is refused as a
    // bad name.
    EXPECT_EQ(Thrown([&] { session->AssignRemoveProjects({"@DB/000123/A"}, {1}, {"P3"}, {12}); }),
              core::kErrPdmBadName);
    EXPECT_EQ(Thrown([&] { session->AssignRemoveProjects({"777/A"}, {1}, {"P3"}, {12}); }),
              core::kErrPdmNotFound);

    // A server lost during a check-in: every part is listed, none is taken as checked in.
    server_.Kill();
    errors.reset(pdmPart->CheckinParts({part, part}, {true, true, false}));
    // The same part was passed twice and is listed twice: errors are counted per entry, not per
    // distinct part.
    ASSERT_EQ(errors->Length(), 2);
    EXPECT_EQ(errors->ErrorCode(0), core::kErrPdmNotConnected);
    EXPECT_EQ(errors->ErrorCode(1), core::kErrPdmNotConnected);
}

TEST_F(Pdm, PreferencesAndAPlainFileNewOutsideTeamcenter) {
    Preferences::SessionPdm* preferences = Session::GetSession()->Preferences()->Pdm();
    preferences->SetUnpopulatedBehaviour(3);
    preferences->SetSynchroniseOnSave(1);
    EXPECT_EQ(preferences->UnpopulatedBehaviour(), 3);
    EXPECT_EQ(preferences->SynchroniseOnSave(), 1);

    // From here on no server is needed: the template is the seed.prt that SetUp left in the
    // temporary directory, given by its path, and no create operation is attached.
    nxopen::test::DisconnectPdm();
    EXPECT_EQ(Thrown([] { Session::GetSession()->PdmSession()->SetDefaultFolder("A"); }),
              core::kErrPdmNotConnected);
    FileNew* fileNew = Session::GetSession()->Parts()->FileNew();
    fileNew->SetTemplateFileName((dir_.path() / "seed.prt").string());
    fileNew->SetUnits(0);
    fileNew->SetNewFileName((dir_.path() / "drawing.prt").string());
    BasePart* part = dynamic_cast<BasePart*>(fileNew->Commit());
    fileNew->Destroy();
    ASSERT_TRUE(part);
    // The template was made metric, so the inches come from SetUnits(0) and not from the template.
    EXPECT_EQ(part->PartUnits(), BasePart::UnitsInches);
    EXPECT_TRUE(part->IsModified());
    EXPECT_EQ(Session::GetSession()->Parts()->Work(), part);
    // Being made outside Teamcenter, the part has no PDM side.
    EXPECT_EQ(part->PDMPart(), nullptr);

    nxopen::test::Reset();
    // The preferences object fetched at the start is still usable after the reset, and its value
    // is back to 0.
    EXPECT_EQ(preferences->UnpopulatedBehaviour(), 0);
}

} // namespace
