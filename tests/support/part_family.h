// Part families for tests, fuzz targets and benchmarks: a template with its members, built through
// the host's template manager as a user builds one.
#pragma once

#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_part.h"

#include <string>
#include <vector>

namespace wq5test {

// Makes the part a family template with the identifying columns and one member per name, in
// order. With a column (an expression of the part) it is chosen too, and member i takes values[i]
// where one is given. Answers the family's tag.
inline tag_t MakePartFamily(NXOpen::Part* part, const std::vector<std::string>& members,
                            const std::string& column = "", const std::vector<std::string>& values = {}) {
    using AttrType = NXOpen::PartFamily::FamilyAttribute::AttrType;
    const auto key = static_cast<AttrType>(7);
    const auto expression = static_cast<AttrType>(9);
    NXOpen::PartFamily::TemplateManager* manager = part->NewPartFamilyTemplateManager();
    manager->CreatePartFamily();
    if (!column.empty()) manager->AddToChosenAttributes({column}, {expression}, 2);
    NXOpen::PartFamily::InstanceDefinition* previous = nullptr;
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string& member = members[i];
        NXOpen::PartFamily::MemberIdentifier* id =
            manager->CreateMemberIdentifier({manager->GetPartFamilyAttribute(key, "OS_PART_NAME"),
                                             manager->GetPartFamilyAttribute(key, "DB_PART_NO")},
                                            {member, member}, "");
        NXOpen::PartFamily::InstanceDefinition* added =
            manager->AddInstanceDefinitionUsingMemberIdentifier(id, previous, member);
        if (!column.empty() && i < values.size())
            added->SetValueOfAttribute(manager->GetPartFamilyAttribute(expression, column), values[i]);
        delete id;
        delete previous;
        previous = added;
    }
    delete previous;
    manager->SavePartFamily();
    manager->Dispose();
    int count = 0;
    tag_t* families = nullptr;
    UF_PART_ask_families(part->Tag(), &count, &families);
    const tag_t family = count > 0 ? families[0] : 0;
    UF_free(families);
    return family;
}

// Makes the parts of the family's first members (loaded, not saved).
inline void MakeFamilyMembers(tag_t family, int members) {
    for (int i = 0; i < members; ++i) {
        tag_t member = 0, instance = 0;
        UF_PART_create_family_instance(family, i, &member, &instance);
    }
}

} // namespace wq5test
