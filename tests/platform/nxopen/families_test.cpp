// Part families: columns chosen from the template's expressions and features, members with their
// values, applying a member, and the family through the part file.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_undo.h"

#include <cmath>
#include <memory>

namespace {

using namespace NXOpen;
using PartFamily::FamilyAttribute;

class Families : public nxtest::Fresh {};

FamilyAttribute::AttrType T(int type) {
    return static_cast<FamilyAttribute::AttrType>(type);
}

const nxopen::model::PartData& Data(Part* part) {
    return nxopen::test::Model().Find(part->Tag())->As<nxopen::model::PartData>();
}

// A template with a cylinder whose diameter is an expression, and members "small" and "big"; the
// big one keeps the cylinder, the small one suppresses it.
struct Family {
    Part* part;
    Features::Feature* rod;
    PartFamily::TemplateManager* manager;
    std::vector<FamilyAttribute*> keys;

    explicit Family(Part* p) : part(p) {
        part->Expressions()->CreateExpression("Number", "d=10");
        rod = nxtest::Cylinder(part, 0, 0, 0, 10, 20);
        rod->GetExpressions()[0]->SetRightHandSide("d");
        rod->SetName("Rod");
        manager = part->NewPartFamilyTemplateManager();
        manager->CreatePartFamily();
        keys = {manager->GetPartFamilyAttribute(T(7), "OS_PART_NAME"),
                manager->GetPartFamilyAttribute(T(7), "DB_PART_NO")};
        manager->AddToChosenAttributes({"Rod(0)", "d"}, {T(12), T(9)}, 2);
        std::unique_ptr<PartFamily::InstanceDefinition> previous;
        for (const auto& [name, d, keep] : {std::tuple{"small", "4", "NO"}, std::tuple{"big", "30", "YES"}}) {
            std::unique_ptr<PartFamily::MemberIdentifier> id(
                manager->CreateMemberIdentifier(keys, {name, name}, ""));
            std::unique_ptr<PartFamily::InstanceDefinition> added(
                manager->AddInstanceDefinitionUsingMemberIdentifier(id.get(), previous.get(), name));
            added->SetValueOfAttribute(manager->GetPartFamilyAttribute(T(9), "d"), d);
            added->SetValueOfAttribute(manager->GetPartFamilyAttribute(T(12), "Rod(0)"), keep);
            previous = std::move(added);
        }
        manager->SavePartFamily();
    }
    double Volume() {
        return part->MeasureManager()->NewMassProperties({}, 0.99, {nxtest::FirstBody(part)})->Volume();
    }
    void Apply(const char* member) {
        std::unique_ptr<PartFamily::InstanceDefinition> d(manager->GetInstanceDefinition(member));
        ASSERT_TRUE(d);
        manager->SaveFamilyAndApplyValues(d.get());
    }
};

TEST_F(Families, ColumnsMembersAndApplyingAMember) {
    Family f(nxtest::NewPart("rods"));
    logical isTemplate = false;
    UF_PART_is_family_template(f.part->Tag(), &isTemplate);
    EXPECT_TRUE(isTemplate);
    std::vector<std::string> chosen;
    for (FamilyAttribute* a : f.manager->GetChosenAttributes())
        chosen.push_back(a->Name().str() + "/" + std::to_string(a->Type()));
    EXPECT_EQ(chosen, (std::vector<std::string>{"OS_PART_NAME/7", "DB_PART_NO/7", "Rod(0)/12", "d/9"}));
    ASSERT_EQ(Data(f.part).familyMembers.size(), 2u);
    EXPECT_EQ(Data(f.part).familyMembers[1].name, "big") << "after the previous definition";

    f.Apply("big");
    EXPECT_EQ(f.part->Expressions()->FindObject("d")->RightHandSide().str(), "30");
    EXPECT_NEAR(f.Volume(), M_PI * 225 * 20, 1e-6);
    EXPECT_FALSE(f.rod->Suppressed());
    f.Apply("small");
    EXPECT_TRUE(f.rod->Suppressed()) << "NO suppresses the feature";
    EXPECT_EQ(f.part->Expressions()->FindObject("d")->RightHandSide().str(), "4");

    // What the family refuses: a column the template has nothing for, a taken member, a value of a
    // column that is not chosen; a member it does not have is none.
    EXPECT_THROW(f.manager->GetPartFamilyAttribute(T(9), "nothing"), NXException);
    EXPECT_THROW(f.manager->AddToChosenAttributes({"nothing"}, {T(9)}, 0), NXException);
    std::unique_ptr<PartFamily::MemberIdentifier> id(
        f.manager->CreateMemberIdentifier(f.keys, {"big", "big"}, ""));
    EXPECT_THROW(f.manager->AddInstanceDefinitionUsingMemberIdentifier(id.get(), nullptr, "big"),
                 NXException);
    f.part->Expressions()->CreateExpression("Number", "free=1");
    std::unique_ptr<PartFamily::InstanceDefinition> big(f.manager->GetInstanceDefinition("big"));
    EXPECT_THROW(big->SetValueOfAttribute(f.manager->GetPartFamilyAttribute(T(9), "free"), "2"), NXException);
    EXPECT_EQ(f.manager->GetInstanceDefinition("huge"), nullptr);
    EXPECT_THROW(f.manager->SaveFamilyAndApplyValues(nullptr), NXException);
    f.manager->Dispose();
}

// The family goes through the part file: chosen columns in their order, members and their values;
// the reopened template applies a member as the one it was saved from.
TEST_F(Families, TheFamilyGoesThroughThePartFile) {
    Family f(nxtest::NewPart("saved"));
    f.manager->Dispose();
    const std::string path = nxtest::TempDir("families") + "/saved.prt";
    f.part->SaveAs(path.c_str())->Dispose();
    const nxopen::model::PartData before = Data(f.part);
    f.part->Close(BasePart::CloseWholeTreeFalse, BasePart::CloseModifiedCloseModified, nullptr);
    PartLoadStatus* status = nullptr;
    auto* part = dynamic_cast<Part*>(Session::GetSession()->Parts()->OpenBase(path.c_str(), &status));
    status->Dispose();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Data(part).chosenAttributes, before.chosenAttributes);
    ASSERT_EQ(Data(part).familyMembers.size(), 2u);
    EXPECT_EQ(Data(part).familyMembers[0].name, "small");
    EXPECT_EQ(Data(part).familyMembers[1].values, before.familyMembers[1].values);
    PartFamily::TemplateManager* manager = part->NewPartFamilyTemplateManager();
    std::unique_ptr<PartFamily::InstanceDefinition> big(manager->GetInstanceDefinition("big"));
    manager->SaveFamilyAndApplyValues(big.get());
    EXPECT_EQ(part->Expressions()->FindObject("d")->RightHandSide().str(), "30");
    manager->Dispose();
}

// A member's part is a file beside the template: a name holding a folder is refused, so that
// nothing is made outside the family's folder and the template stays readable.
TEST_F(Families, AMemberNamedWithAFolderIsRefused) {
    Family f(nxtest::NewPart(nxtest::TempDir("families_escape") + "/rods.prt"));
    for (const char* name : {"../escape", "..", "a\\b", ""}) {
        SCOPED_TRACE(name);
        std::unique_ptr<PartFamily::MemberIdentifier> id(
            f.manager->CreateMemberIdentifier(f.keys, {name, name}, ""));
        EXPECT_THROW(f.manager->AddInstanceDefinitionUsingMemberIdentifier(id.get(), nullptr, name),
                     NXException);
        EXPECT_THROW(f.manager->EstablishFamilyInstance(name), NXException);
    }
    EXPECT_EQ(Data(f.part).familyMembers.size(), 2u);
    EXPECT_EQ(nxopen::model::FamilyMemberPath(nxopen::model::FamilyOfTemplate(f.part->Tag()), "../escape"),
              "");
}

} // namespace

namespace {

// Applying a member by the family's tag changes the loaded template as the manager's apply does, and
// an undo mark takes it back; saving with the members' definitions refuses one the family lacks.
TEST_F(Families, AMemberIsAppliedByItsFamilyAndUndoneWithTheModel) {
    Family f(nxtest::NewPart("rods"));
    int count = 0;
    tag_t* families = nullptr;
    ASSERT_EQ(UF_PART_ask_families(f.part->Tag(), &count, &families), 0);
    ASSERT_EQ(count, 1);
    const tag_t family = families[0];
    UF_free(families);
    UF_UNDO_mark_id_t mark = 0;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_invisible, nullptr, &mark), 0);
    EXPECT_EQ(UF_PART_apply_family_instance(family, 1), 0);
    EXPECT_NEAR(f.Volume(), M_PI * 225 * 20, 1e-6);
    EXPECT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(f.part->Expressions()->FindObject("d")->RightHandSide().str(), "10");
    EXPECT_EQ(UF_PART_apply_family_instance(family, 2), 1600005);
    EXPECT_EQ(UF_PART_apply_family_instance(family, -1), 1600005);
    EXPECT_EQ(UF_PART_apply_family_instance(4242, 0), 1600002);

    std::unique_ptr<PartFamily::InstanceDefinition> big(f.manager->GetInstanceDefinition("big"));
    std::unique_ptr<PartFamily::InstanceDefinition> small(f.manager->GetInstanceDefinition("small"));
    f.manager->RefreshDefaultAttrs();
    EXPECT_NO_THROW(f.manager->SaveFamilyAndUpdateMembers(true, {small.get(), big.get()}));
    PartFamily::InstanceDefinition gone(f.part->Tag(), "gone");
    EXPECT_THROW(f.manager->SaveFamilyAndUpdateMembers(true, {big.get(), &gone}), NXException);
    f.manager->Dispose();
}

} // namespace
