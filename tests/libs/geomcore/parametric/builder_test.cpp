// The parametric part builder: the family of a document's members, its attributes and events, the
// outcomes of an existing part, a failed event and a failed save.
#include "libs/geomcore/parametric/buildparametricfeatures.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "tests/libs/geomcore/parametric/parametric_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace paramtest;

class Builder : public Session {};

// Two members with one set of attributes: A has the ball and the tip, B has a larger ball and no
// tip, so B's row must switch the tip off. The attribute numbers 1, 3 and 4 are read back from the
// part as a real, a boolean and a string.
std::vector<Member> TwoMembers() {
    const std::vector<pdoctest::Attribute> a = {{"Len", 1, "12.5"}, {"Flag", 3, "1"}, {"Note", 4, "x"}};
    return {{"A", {Prim("Ball", "Sphere", 10), Prim("Tip", "Cone", 2, 15)}, a},
            {"B", {Prim("Ball", "Sphere", 20)}, a}};
}

// Looks the feature up in the built part first, since the column name carries a number beside the
// feature's name, as in Ball(0).
std::string familyColumn(NXOpen::Part* part, const char* name) {
    return familyFeatureColumn(findFeatureByName(mzComStringC(name), part), mzComStringC(name)).str();
}

// The display's last switch in the call log: true when it was left suppressed.
bool DisplaySuppressed() {
    // Each matching record overwrites the one before, so the last switch decides; a log without
    // one gives false.
    bool suppressed = false;
    for (const nxopen::core::CallRecord& r : nxopen::test::Log())
        if (r.name == "UF_DISP_set_display") suppressed = r.args == "0";
    return suppressed;
}

TEST_F(Builder, TwoMembersMakeTwoRowsTypedAttributesTheSaveEventsAndTheFeatureColumns) {
    // Switched on before the build, because DisplaySuppressed later reads the log of its calls.
    nxopen::test::SetLogging(true);
    // The journal's length before the build, so that EventsFrom gives the events of this save.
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
    // The ball sizes 10 and 20 come out doubled in the D column, as 20 and 40.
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
    // UF allocates the text of a string attribute and the caller frees it; the real and boolean
    // values above need no such call.
    UF_free(v.value.string);
    logical isTemplate = false;
    UF_PART_is_family_template(part->Tag(), &isTemplate);
    EXPECT_TRUE(isTemplate);
}

} // namespace
