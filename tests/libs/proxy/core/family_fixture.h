// A part family on disk for the proxy tests: template.prt with an expression "width" chosen as a
// column and the members m1 (width 10, its file saved beside the template) and m2 (width 20, no
// file yet).
#pragma once

#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"
#include "tests/platform/nxopen/fixture.h"

#include <filesystem>
#include <string>

namespace wq5test {

// The constructor does the whole setup, and its order matters: the template part has to exist
// before its family, the column has to be chosen before a member can hold a value in it, and the
// family is saved into the template before its tag is asked for.
struct FamilyOnDisk {
    std::string dir;
    NXOpen::Part* templatePart = nullptr;
    tag_t family = 0;

    std::string Path(const std::string& leaf) const { return (std::filesystem::path(dir) / leaf).string(); }

    explicit FamilyOnDisk(const std::string& folder) : dir(nxtest::TempDir(folder)) {
        templatePart = nxtest::NewPart(Path("template.prt"));
        templatePart->Expressions()->CreateExpression("Number", "width=5");
        NXOpen::PartFamily::TemplateManager* manager = templatePart->NewPartFamilyTemplateManager();
        manager->CreatePartFamily();
        manager->AddToChosenAttributes({"width"},
                                       {static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(9)}, 2);
        const auto key = static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(7);
        // Each definition is added behind the one before it, so previous must outlive the next add
        // call and is deleted one round late. In the first round it is null, which makes m1 the
        // first member and the delete a no-op.
        NXOpen::PartFamily::InstanceDefinition* previous = nullptr;
        for (const char* member : {"m1", "m2"}) {
            NXOpen::PartFamily::MemberIdentifier* id =
                manager->CreateMemberIdentifier({manager->GetPartFamilyAttribute(key, "OS_PART_NAME"),
                                                 manager->GetPartFamilyAttribute(key, "DB_PART_NO")},
                                                {member, member}, "");
            NXOpen::PartFamily::InstanceDefinition* added =
                manager->AddInstanceDefinitionUsingMemberIdentifier(id, previous, member);
            // The cell is found by the same type and name that chose the column. The second
            // character of the member's name picks the value: "m1" gives 10, "m2" gives 20.
            added->SetValueOfAttribute(
                manager->GetPartFamilyAttribute(static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(9),
                                                "width"),
                member[1] == '1' ? "10" : "20");
            delete id;
            delete previous;
            previous = added;
        }
        delete previous;
        manager->SavePartFamily();
        manager->Dispose();
        templatePart->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)
            ->Dispose();
        int count = 0;
        tag_t* families = nullptr;
        UF_PART_ask_families(templatePart->Tag(), &count, &families);
        // The tag is copied out before the array, which the caller has to release, is freed.
        family = families[0];
        UF_free(families);
        // Members created later are saved into the template's folder, where Path() looks for them.
        UF_PART_set_family_save_dir(family, dir.c_str());
    }

    // Member m1's part, made from the template and saved (loaded afterwards).
    NXOpen::BasePart* SaveFirstMember() {
        tag_t part = 0, instance = 0;
        // Index 0 is the definition added first, m1.
        UF_PART_create_family_instance(family, 0, &part, &instance);
        auto* member = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(part));
        // The part stays open after the save, so the returned pointer remains usable. The save
        // status belongs to the caller and is disposed at once.
        member->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
        return member;
    }
};

} // namespace wq5test
