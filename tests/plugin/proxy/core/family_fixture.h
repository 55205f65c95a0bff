// A part family on disk for the proxy tests: template.prt with an expression "width" chosen as a
// column and the members m1 (width 10, its file saved beside the template) and m2 (width 20, no
// file yet).
#pragma once

#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/support/part_family.h"

#include <filesystem>
#include <string>

namespace wq5test {

struct FamilyOnDisk {
    std::string dir;
    NXOpen::Part* templatePart = nullptr;
    tag_t family = 0;

    std::string Path(const std::string& leaf) const { return (std::filesystem::path(dir) / leaf).string(); }

    explicit FamilyOnDisk(const std::string& folder) : dir(nxtest::TempDir(folder)) {
        templatePart = nxtest::NewPart(Path("template.prt"));
        templatePart->Expressions()->CreateExpression("Number", "width=5");
        family = MakePartFamily(templatePart, {"m1", "m2"}, "width", {"10", "20"});
        templatePart->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)
            ->Dispose();
        UF_PART_set_family_save_dir(family, dir.c_str());
    }

    // Member m1's part, made from the template and saved (loaded afterwards).
    NXOpen::BasePart* SaveFirstMember() {
        tag_t part = 0, instance = 0;
        UF_PART_create_family_instance(family, 0, &part, &instance);
        auto* member = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(part));
        member->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
        return member;
    }
};

} // namespace wq5test
