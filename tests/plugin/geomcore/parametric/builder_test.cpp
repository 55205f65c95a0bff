// The parametric part builder: the family of a document's members, its attributes and events, the
// outcomes of an existing part, a failed event and a failed save.
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/geomcore/parametric/buildparametricfeatures.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/parametric/parametric_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace paramtest;

class Builder : public Session {};

std::vector<Member> TwoMembers() {
    const std::vector<pdoctest::Attribute> a = {{"Len", 1, "12.5"}, {"Flag", 3, "1"}, {"Note", 4, "x"}};
    return {{"A", {Prim("Ball", "Sphere", 10), Prim("Tip", "Cone", 2, 15)}, a},
            {"B", {Prim("Ball", "Sphere", 20)}, a}};
}

std::string familyColumn(NXOpen::Part* part, const char* name) {
    return familyFeatureColumn(findFeatureByName(mzComStringC(name), part), mzComStringC(name)).str();
}

// The display's last switch in the call log: true when it was left suppressed.
bool DisplaySuppressed() {
    bool suppressed = false;
    for (const nxopen::core::CallRecord& r : nxopen::test::Log())
        if (r.name == "UF_DISP_set_display") suppressed = r.args == "0";
    return suppressed;
}

TEST_F(Builder, TwoMembersMakeTwoRowsTypedAttributesTheSaveEventsAndTheFeatureColumns) {
    nxopen::test::SetLogging(true);
    const size_t from = JournalSize();
    ASSERT_EQ(BuildFamily(TwoMembers(), "B"), 0) << failure;
    const std::string file = Pool() + "/fam.prt";
    EXPECT_EQ(options.resultFile.toUtf8(), file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(EventsFrom(from), (std::vector<std::string>{"DocBeforeSave", "DocOnSave", "DocAfterSave"}));
    EXPECT_TRUE(DisplaySuppressed()) << "left for the caller to unsuppress";

    EXPECT_EQ(MemberNames(), (std::vector<std::string>{"A", "B"})) << "B after A's definition";
    auto rows = Rows();
    for (const char* m : {"A", "B"}) {
        EXPECT_EQ(rows[m]["OS_PART_NAME"], m);
        EXPECT_EQ(rows[m]["DB_PART_NO"], m);
    }
    NXOpen::Part* part = Built();
    ASSERT_NE(part, nullptr);
    const std::string ball = familyColumn(part, "Ball"), tip = familyColumn(part, "Tip");
    EXPECT_EQ(ball, "Ball(0)");
    EXPECT_EQ(tip, "Tip(1)");
    EXPECT_EQ(rows["A"][ball], "YES");
    EXPECT_EQ(rows["A"][tip], "YES");
    EXPECT_EQ(rows["B"][ball], "YES");
    EXPECT_EQ(rows["B"][tip], "NO") << "B's features only";
    EXPECT_EQ(rows["A"]["Ball_D"], "20.00000000000000");
    EXPECT_EQ(rows["B"]["Ball_D"], "40.00000000000000");
    EXPECT_EQ(rows["B"]["Tip_D"], "100") << "an empty number column of a member";
    EXPECT_EQ(rows["B"]["Tip_OFF"], "") << "a point column stays empty";

    // Typed attributes: a double, a boolean and a string.
    UF_ATTR_value_t v;
    ASSERT_EQ(UF_ATTR_read_value(part->Tag(), "Len", UF_ATTR_any, &v), 0);
    EXPECT_EQ(v.type, UF_ATTR_real);
    EXPECT_DOUBLE_EQ(v.value.real, 12.5);
    ASSERT_EQ(UF_ATTR_read_value(part->Tag(), "Flag", UF_ATTR_any, &v), 0);
    EXPECT_EQ(v.type, UF_ATTR_bool);
    ASSERT_EQ(UF_ATTR_read_value(part->Tag(), "Note", UF_ATTR_any, &v), 0);
    EXPECT_EQ(v.type, UF_ATTR_string);
    UF_free(v.value.string);
    logical isTemplate = false;
    UF_PART_is_family_template(part->Tag(), &isTemplate);
    EXPECT_TRUE(isTemplate);
}

} // namespace

namespace {

using namespace paramtest;

class Outcomes : public Session {
protected:
    // A saved part at the pool path, a family template when asked, and loaded.
    std::string SavedPart(const std::string& leaf, bool familyTemplate) {
        std::filesystem::create_directories(Pool());
        const std::string path = Pool() + "/" + leaf;
        NXOpen::Part* part = nxtest::NewPart(leaf.substr(0, leaf.find('.')));
        if (familyTemplate) {
            NXOpen::PartFamily::TemplateManager* manager = part->NewPartFamilyTemplateManager();
            manager->CreatePartFamily();
            manager->Dispose();
        }
        part->SaveAs(path.c_str())->Dispose();
        return path;
    }
};

// What the builder does with a part of the name that exists: reuse a template untouched, refuse a
// plain part or one that cannot be opened; under Teamcenter the name is the bare file name.
TEST_F(Outcomes, AnExistingPartIsReusedOrRefusedByWhatItIs) {
    const std::string path = SavedPart("fam.prt", true);
    nxopen::test::SetLogging(true);
    const size_t from = JournalSize();
    EXPECT_EQ(BuildFamily(TwoMembers(), "B"), 0) << failure;
    EXPECT_EQ(options.resultFile.toUtf8(), path);
    EXPECT_TRUE(EventsFrom(from).empty());
    for (const nxopen::core::CallRecord& r : nxopen::test::Log())
        EXPECT_EQ(r.name.find("TemplateManager::"), std::string::npos) << r.name;

    nxopen::test::Reset();
    SavedPart("plain.prt", false);
    EXPECT_EQ(BuildFamily(TwoMembers(), "B", Settings("plain.prt")), -1);
    EXPECT_EQ(failureCode, -1);
    EXPECT_EQ(failure, "NX: Cannot create parametric part '" + Pool() +
                           "/plain.prt': a non-parametric part with "
                           "this name already exists!");

    nxopen::test::Reset();
    std::ofstream(Pool() + "/broken.prt") << "not a part";
    EXPECT_EQ(BuildFamily(TwoMembers(), "B", Settings("broken.prt")), -1);
    EXPECT_EQ(failure.rfind("NX: ", 0), 0u) << failure;
    EXPECT_NE(failure.find("'" + Pool() + "/broken.prt'"), std::string::npos) << failure;

    // Under Teamcenter the name is FileName as it stands: a loaded template of that name is reused.
    nxopen::test::Reset();
    NXOpen::Part* loaded = nxtest::NewPart("tcfam");
    NXOpen::PartFamily::TemplateManager* manager = loaded->NewPartFamilyTemplateManager();
    manager->CreatePartFamily();
    manager->Dispose();
    nxopen::test::SetTeamcenter(true);
    EXPECT_EQ(BuildFamily(TwoMembers(), "B", Settings("tcfam")), 0) << failure;
    EXPECT_EQ(options.resultFile.toUtf8(), "tcfam");
    nxopen::test::SetTeamcenter(false);
}

// A DocOnSave that answers false stops before the save, with the display on and no file.
TEST_F(Outcomes, AFalseDocOnSaveStopsBeforeTheSave) {
    core.control()->setScriptAnswer("callback", "evDocOnSave", "bool:false");
    nxopen::test::SetLogging(true);
    EXPECT_EQ(BuildFamily(TwoMembers(), "B"), -1);
    EXPECT_EQ(failure, "Stop in DocOnSave");
    EXPECT_FALSE(DisplaySuppressed());
    EXPECT_FALSE(std::filesystem::exists(Pool() + "/fam.prt"));
}

// A failure in the second family save leaves nothing a rerun would take as finished: the half-built
// part is closed, and the rerun builds the family anew.
TEST_F(Outcomes, AfterAFailedFamilySaveARerunBuildsThePartAnew) {
    nxopen::test::FailCall("TemplateManager::SavePartFamily", 1, 2, 1, true, "disk full");
    EXPECT_EQ(BuildFamily(TwoMembers(), "B"), -1);
    EXPECT_EQ(failure, "NXOpen: disk full");
    EXPECT_EQ(UF_PART_ask_part_tag((Pool() + "/fam.prt").c_str()), 0u) << "closed";
    EXPECT_FALSE(std::filesystem::exists(Pool() + "/fam.prt"));

    nxopen::test::ClearFailures();
    ASSERT_EQ(BuildFamily(TwoMembers(), "B"), 0) << failure;
    EXPECT_EQ(MemberNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(std::filesystem::exists(Pool() + "/fam.prt"));
}

// A selected instance that is no member stops the build with a message instead of applying nothing.
TEST_F(Outcomes, ASelectedInstanceThatIsNoMemberStopsTheBuild) {
    EXPECT_EQ(BuildFamily(TwoMembers(), "C"), -1);
    EXPECT_NE(failure.find("selected instance is no member"), std::string::npos) << failure;
}

} // namespace
