// New parts for the builders: plain in the document's units, from a local seed, and under
// Teamcenter as items or alternative representations; the Teamcenter attributes of a part.
#include "plugin/geomcore/cdlklib/ugtemplate.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_attr.h"
#include "plugin/geomcore/cdlklib/ugcomponents.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugtcattributes.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <fstream>

namespace {

using nxopen::pdm::Status;
using Settings = std::initializer_list<std::pair<const char*, const char*>>;

// Documents are kept in the fixture because the handles given to the tests are built on their
// nodes; a document that went away with its helper call would leave such a handle without its
// data.
class Templates : public cdlktest::Session {
public:
    // A document with the design unit base and creation-option settings, kept for the test.
    m3dDocumentC Document(double unitBase, Settings settings = {}) {
        // Held through a pointer, so that a growing vector moves pointers and leaves the objects
        // themselves where they are.
        documents_.push_back(std::make_unique<metaObjectC>("PART{NAME{\"P\"}}", 1, 0));
        const metaObjectC& doc = *documents_.back();
        // The unit base is the length of the design unit in millimetres: 25.4 stands for inches
        // and 1 for millimetres, as the table of the first test shows.
        metaObjDoubleC(doc.getChild("DESIGNUNITBASE"), 0).setValue(unitBase);
        for (const auto& [key, value] : settings) {
            const mDocumentCreationOptionSettingC setting = getCreationOptions(doc).getSettings().add();
            setting.setKey(mzComStringC(key));
            setting.setValue(value);
        }
        return m3dDocumentC(doc.getNode(), 0);
    }
    static NXOpen::BasePart* PartOf(unsigned int tag) {
        // The cast gives null for a tag that is not a part. Tests therefore assert that the tag is
        // not 0 before they follow the pointer.
        return dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(tag));
    }
    // Collects the argument texts of one logged call, in the order of the calls. It finds
    // something only when logging was switched on beforehand, so a test that expects an empty
    // result has to turn logging on as well.
    std::vector<std::string> Calls(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& call : nxopen::test::Log())
            if (call.name == name) out.push_back(call.args);
        return out;
    }
    // A saved part of one block, closed again; its bytes.
    std::string SeedBytes() {
        // The file stays on disk after the return, and the test with a local seed uses it there.
        // The Teamcenter tests need only the bytes.
        const std::string path = (dir.path() / "seed.prt").string();
        NXOpen::Part* seed = nxtest::NewPart(path);
        nxtest::Block(seed, 0, 0, 0, 10, 10, 10);
        UF_ATTR_value_t value{};
        value.type = UF_ATTR_string;
        // The attribute structure takes a plain char pointer, hence the const_cast on the literal.
        value.value.string = const_cast<char*>("steel");
        EXPECT_EQ(UF_ATTR_assign(seed->Tag(), "MATERIAL", value), 0) << "a part file with attributes";
        seed->SaveAs(path)->Dispose();
        // Closed before the bytes are read, so the part is no longer loaded and code that opens
        // the seed later has to take it from its file.
        seed->Close(NXOpen::BasePart::CloseWholeTreeTrue, NXOpen::BasePart::CloseModifiedCloseModified,
                    nullptr);
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Teamcenter with the seed item "SEED" (its part in the vault).
    void TeamcenterWithSeed() {
        const std::string bytes = SeedBytes();
        ConnectTeamcenter();
        // The item is created first; the bytes are then stored under the name made of its id and
        // revision, "@DB/SEED/A".
        ASSERT_EQ(admin->CreateItem({"SEED", "Item", "A", "", "", 0, true, "seed.prt", 1}), Status::kOk);
        ASSERT_EQ(admin->StoreBytes("@DB/SEED/A", bytes, 1), Status::kOk);
    }
    // Shared by the calls within a test, and a failed call leaves its text here. A test that goes
    // on after a failure and wants to see fresh text clears it first.
    mzComStringC error;

private:
    std::vector<std::unique_ptr<metaObjectC>> documents_;
};

TEST_F(Templates, WithoutASeedTheUnitsFollowTheDesignUnitBase) {
    struct Case {
        // A base of 25.4 or 1 decides alone, and the first two rows set the opposite customer
        // default to prove it: 25.4 with "Metric" still gives inches. With 10 neither unit fits,
        // so the default is asked: "metric" in either case gives millimetres, "English" inches.
        double base;
        const char* initialUnits;
        int units; // BasePart::Units
        bool asksDefault;
    } cases[] = {{25.4, "Metric", 0, false},
                 {1.0, "English", 1, false},
                 {10.0, "metric", 1, true},
                 {10.0, "METRIC", 1, true},
                 {10.0, "English", 0, true}};
    int n = 0;
    // Needed for the question whether the customer default was read, which is answered from the
    // call log.
    nxopen::test::SetLogging(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " " + c.initialUnits);
        nxopen::test::SetCustomerDefault("UG_initialUnits", c.initialUnits);
        // Cleared in each round, so that a read of the default in an earlier case is not counted
        // for this one.
        nxopen::test::ClearLog();
        // A new name per case, plain0 to plain4, because the parts made before are still open and
        // two open parts cannot share a name.
        const std::string target = "plain" + std::to_string(n++);
        const unsigned int tag =
            createPartFromTemplate(Document(c.base), mzComStringC(), mzComStringC(target.c_str()), error);
        ASSERT_NE(tag, 0u);
        EXPECT_EQ(PartOf(tag)->PartUnits(), c.units);
        EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->BaseDisplay(), PartOf(tag));
        bool asked = false;
        for (const std::string& args : Calls("UF_get_customer_default"))
            asked |= args.find("UG_initialUnits") != std::string::npos;
        EXPECT_EQ(asked, c.asksDefault);
    }
}

TEST_F(Templates, TheDesignUnitOfThePartPreferencesComesFirst) {
    // Where the PART command takes its unit from, the template helper does too.
    m3dDocumentC document = Document(1.0);
    // The document itself says millimetres and only its PARTPREFS say 25.4, so the inch part
    // expected below shows which value wins.
    metaObjDoubleC(metaObjectC(document.getChild("PARTPREFS"), 0).getChild("DESIGNUNITBASE"), 0)
        .setValue(25.4);
    const unsigned int tag = createPartFromTemplate(document, mzComStringC(), mzComStringC("prefs"), error);
    ASSERT_NE(tag, 0u);
    EXPECT_EQ(PartOf(tag)->PartUnits(), 0) << "inch";
}

TEST_F(Templates, ALocalSeedIsOpenedRenamedAndDisplayed) {
    // Called for its side effect, the file seed.prt; the bytes returned are not needed here.
    SeedBytes();
    const std::string seed = (dir.path() / "seed.prt").string(), target = (dir.path() / "new.prt").string();
    const unsigned int tag = createPartFromTemplate(Document(1.0), mzComStringC::fromUtf8(seed.c_str()),
                                                    mzComStringC::fromUtf8(target.c_str()), error);
    ASSERT_NE(tag, 0u);
    EXPECT_EQ(PartOf(tag)->FullPath().str(), target);
    EXPECT_EQ(NXOpen::Session::GetSession()->Parts()->BaseDisplay(), PartOf(tag));
    EXPECT_EQ(error.toUtf8(), "");

    const std::string missing = (dir.path() / "gone.prt").string();
    // Returns 0 because the seed cannot be found. The message names the seed and not the target,
    // so the opening fails before any renaming is tried.
    EXPECT_EQ(createPartFromTemplate(Document(1.0), mzComStringC::fromUtf8(missing.c_str()),
                                     mzComStringC::fromUtf8(target.c_str()), error),
              0u);
    EXPECT_EQ(error.toUtf8(), "Seedpart kann nicht geöffnet werden: '" + missing + "'");

    // A seed that cannot take the target name stays open under its own.
    const std::string other = (dir.path() / "other.prt").string();
    // Makes the renaming fail with a text of its own, which must turn up in the error directly
    // behind the quoted target name. The seed of this call is the part that the first call left
    // open as new.prt.
    nxopen::test::FailCall("BasePart::AssignPermanentName", 1, 1, 1, true, "name in use");
    EXPECT_EQ(createPartFromTemplate(Document(1.0), mzComStringC::fromUtf8(target.c_str()),
                                     mzComStringC::fromUtf8(other.c_str()), error),
              0u);
    // The whole text is compared, which also shows that the message replaces the one of the failed
    // opening before it and is not added to it.
    EXPECT_EQ(error.toUtf8(), "Umbenennen des seedparts fehlgeschlagen: '" + other + "'name in use");
}

TEST_F(Templates, UnderTeamcenterANewItemIsNamedFromItsNumber) {
    TeamcenterWithSeed();
    nxopen::test::SetLogging(true);
    // Cleared after the setup, so the calls checked below come from creating the part and not from
    // making the seed.
    nxopen::test::ClearLog();
    const unsigned int tag =
        createPartFromTemplate(Document(1.0, {{"TC_ProjectName", "P7"}}), mzComStringC("@DB/SEED/A"),
                               mzComStringC("@DB/000123/A"), error);
    ASSERT_NE(tag, 0u) << error.toUtf8();
    nxopen::pdm::ItemInfo item;
    ASSERT_EQ(admin->FindItem("000123", &item), Status::kOk);
    // Without a TC_ItemName setting the item number taken from "@DB/000123/A" serves as the name.
    EXPECT_EQ(item.attributes["DB_PART_NAME"], "000123");
    EXPECT_EQ(item.type, "Item") << "no customer default, no TC_TargetItemType";
    // No description was given, so the attribute must not be written at all, not even empty. Each
    // logged attribute is checked for that.
    for (const std::string& args : Calls("AttributePropertiesBuilder::CreateAttribute"))
        EXPECT_EQ(args.find("DB_PART_DESC"), std::string::npos) << args;
    // This call is the classic way, taken only with TC_useOldAPI. Its absence shows that the
    // builder made the part.
    EXPECT_TRUE(Calls("UF_UGMGR_new_part_from_template").empty()) << "the part-creation builder";
    std::vector<std::string> projects;
    ASSERT_EQ(admin->Projects("000123", &projects), Status::kOk);
    EXPECT_EQ(projects, std::vector<std::string>{"P7"});

    // The classic call on request; a site item type; the item's name and description from options.
    nxopen::test::SetCustomerDefault("QUELM_VELTRA_SPECIFIED_ITEM_TYPE", "Special");
    ASSERT_NE(
        createPartFromTemplate(Document(1.0, {{"TC_ItemName", "Bracket"}, {"TC_ItemDescription", "steel"}}),
                               mzComStringC("@DB/SEED/A"), mzComStringC("@DB/000124/A"), error),
        0u);
    ASSERT_EQ(admin->FindItem("000124", &item), Status::kOk);
    EXPECT_EQ(item.type, "Special");
    EXPECT_EQ(item.attributes["DB_PART_NAME"], "Bracket");
    EXPECT_EQ(item.attributes["DB_PART_DESC"], "steel");
    // Cleared so that the comparison below sees the calls of the third creation alone.
    nxopen::test::ClearLog();
    ASSERT_NE(createPartFromTemplate(Document(1.0, {{"TC_useOldAPI", "1"}}), mzComStringC("@DB/SEED/A"),
                                     mzComStringC("@DB/000125/A"), error),
              0u);
    // Target, item type and seed, in the order in which they are passed. The classic call gets
    // "Item" although the site default was set to "Special" above.
    EXPECT_EQ(Calls("UF_UGMGR_new_part_from_template"),
              std::vector<std::string>{"\"@DB/000125/A\", \"Item\", \"@DB/SEED/A\""});
}

TEST_F(Templates, AFailedCommitOfAnExistingItemSaysSo) {
    TeamcenterWithSeed();
    // The number is taken by an item without a part, so creating the same item again has to fail
    // at the commit.
    ASSERT_EQ(admin->CreateItem({"000123", "Item", "A", "", "", 0, false, "", 0}), Status::kOk);
    TviaCadXchg::creationWarningRecorderC warnings;
    EXPECT_EQ(createPartFromTemplate(Document(1.0), mzComStringC("@DB/SEED/A"), mzComStringC("@DB/000123/A"),
                                     error),
              0u);
    const std::string text = error.toUtf8();
    // The message has a fixed start, then the reason given for the failure, then a line of its own
    // about the existing item. Only the first and the last are compared, so the wording of the
    // reason may change.
    EXPECT_EQ(text.rfind("Dokument kann nicht aus Template erstellt werden: ", 0), 0u) << text;
    EXPECT_NE(text.find("\nItem ID '000123' existiert bereits."), std::string::npos) << text;
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 0);
    // The warning names the target document, not the seed, so the user can tell which part was not
    // made.
    EXPECT_EQ(warnings.warnings()[0].source, "Geometry engine; document '@DB/000123/A'");
}

TEST_F(Templates, AnAlternativeRepresentationOfAnExistingItem) {
    TeamcenterWithSeed();
    // The master item with its own part. A representation is attached to it under the same item id
    // and is not a new item.
    ASSERT_EQ(admin->CreateItem({"4711", "Item", "A", "", "", 0, true, "4711.prt", 1}), Status::kOk);
    ASSERT_EQ(admin->StoreBytes("@DB/4711/A", SeedBytes(), 1), Status::kOk);
    const m3dDocumentC altrep = Document(
        1.0, {{"TC_useItemAltRep", "1"}, {"TC_ItemAltRepName", "light"}, {"Tc_TargetFolder", "no/such"}});

    int tc = 1;
    // Confirms that the master is there in the vault, so the refusal that follows is due to its
    // not being loaded and not to a missing item.
    ASSERT_EQ(ugFileExists(mzComStringC("@DB/4711/A"), tc), 1);
    // Without the master loaded the representation cannot be set up: no master in its place.
    TviaCadXchg::creationWarningRecorderC warnings;
    // The same arguments succeed further down once the master is loaded. Until then the call must
    // give 0, an error text and one warning, and must not hand back a part under the master's
    // name.
    EXPECT_EQ(createPartFromTemplate(altrep, mzComStringC("@DB/SEED/A"), mzComStringC("@DB/4711/A"), error),
              0u);
    EXPECT_NE(error.length(), 0);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 0);

    int loadError = 0;
    ASSERT_NE(loadPart(mzComStringC("@DB/4711/A"), loadError), 0u) << loadError << nxopen::test::Syslog();
    // Removes the text left by the refused attempt, which would otherwise be printed as the reason
    // if the second attempt failed.
    error = mzComStringC();
    const unsigned int tag =
        createPartFromTemplate(altrep, mzComStringC("@DB/SEED/A"), mzComStringC("@DB/4711/A"), error);
    ASSERT_NE(tag, 0u) << error.toUtf8() << " (the target folder is not applied)";
    nxopen::pdm::DatasetInfo dataset;
    // The dataset is found under the master's name with UGALTREP and the name from
    // TC_ItemAltRepName appended, so it lies beside the master and does not replace it.
    EXPECT_EQ(admin->FindDataset("@DB/4711/A/UGALTREP/light", &dataset), Status::kOk);
}

TEST_F(Templates, AComponentOfAnItemIsNamedByItsNumber) {
    TeamcenterWithSeed();
    NXOpen::Part* top = nxtest::NewPart("top");
    NXOpen::Session::GetSession()->Parts()->SetWork(top);
    // No component name is passed, so the name has to come from the part: "@DB/SEED/A" is reduced
    // to its item number "SEED".
    NXOpen::Assemblies::Component* component =
        insertComponent(mzComStringC("@DB/SEED/A"), mzComStringC(), mzComStringC(), {}, {});
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->DisplayName().str(), "SEED");
}

// --- Teamcenter attributes

TEST_F(Templates, TeamcenterAttributesAreReloadedAndNamedFromTheOptions) {
    // Made before Teamcenter is connected, so it carries no PDM data and can serve as the
    // counterexample below.
    NXOpen::Part* local = nxtest::NewPart("local");
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(applyTeamcenterAttributes(0), 0) << "outside Teamcenter";
    EXPECT_TRUE(Calls("DatabaseAttributeManager::LoadAttributes").empty());

    TeamcenterWithSeed();
    // A part without PDM data counts as success, 1, though nothing is reloaded. That differs from
    // the 0 outside Teamcenter, so a caller can tell the two apart.
    EXPECT_EQ(applyTeamcenterAttributes(local->Tag()), 1) << "a part without PDM data";
    EXPECT_TRUE(Calls("DatabaseAttributeManager::LoadAttributes").empty());

    // The item starts out with the name "Bracket". The later check for "000123" therefore proves
    // that the name was written again and not just left alone.
    ASSERT_NE(createPartFromTemplate(Document(1.0, {{"TC_ItemName", "Bracket"}}), mzComStringC("@DB/SEED/A"),
                                     mzComStringC("@DB/000123/A"), error),
              0u);
    // The same call with tag 0 gave 0 before; now, with Teamcenter connected and a managed part
    // created, it gives 1.
    EXPECT_EQ(applyTeamcenterAttributes(0), 1);
    EXPECT_FALSE(Calls("DatabaseAttributeManager::LoadAttributes").empty());

    // The fixture's own part has no naming options, so both values fall back on the pieces of
    // "@DB/000123/A": the id for the name and the revision for the description.
    EXPECT_EQ(setTeamcenterItemNameAndDescription(mzComStringC("@DB/000123/A"), getCreationOptions(*part)),
              1);
    nxopen::pdm::ItemInfo item;
    ASSERT_EQ(admin->FindItem("000123", &item), Status::kOk);
    EXPECT_EQ(item.attributes["DB_PART_NAME"], "000123") << "the item id without TC_ItemName";
    EXPECT_EQ(item.attributes["DB_PART_DESC"], "A") << "the revision without TC_ItemDescription";

    // A refused store names the reason and leaves the item as it was.
    {
        // The recorder lives in a block of its own, so this warning is not mixed up with the one
        // that the end of the test counts.
        TviaCadXchg::creationWarningRecorderC warnings;
        nxopen::test::FailCall("DatabaseAttributeManager::StoreAttributes", 1, 1, 1, true,
                               "vault is read-only");
        // If the store went through, the item would now be called "Other"; that the old name is
        // still found below shows that nothing was written.
        const metaObjectC other(Document(1.0, {{"TC_ItemName", "Other"}}).getNode(), 0);
        EXPECT_EQ(
            setTeamcenterItemNameAndDescription(mzComStringC("@DB/000123/A"), getCreationOptions(other)), 0);
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_NE(warnings.warnings()[0].message.find("vault is read-only"), std::string::npos);
        ASSERT_EQ(admin->FindItem("000123", &item), Status::kOk);
        EXPECT_EQ(item.attributes["DB_PART_NAME"], "000123");
    }

    TviaCadXchg::creationWarningRecorderC warnings;
    // No item 999 exists in the vault, so the call fails by itself, without an injected error, and
    // must again give 0 and exactly one warning.
    EXPECT_EQ(setTeamcenterItemNameAndDescription(mzComStringC("@DB/999/A"), getCreationOptions(*part)), 0);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 25);
    EXPECT_EQ(warnings.warnings()[0].source, "Attribute creation");
    EXPECT_EQ(
        warnings.warnings()[0].message.rfind("Failed to set TC attributes 'Item Name' and 'Item Revision'. "
                                             "Reason: ",
                                             0),
        0u);
}

} // namespace
