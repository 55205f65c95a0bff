// UF_FAM and the family calls of UF_PART: the session's families and family instances over the
// template parts' tables.
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"

using namespace nxopen::uf;

namespace {

// The loaded template of the family, or the code to answer.
int LoadedTemplate(tag_t family, Tag* templatePart) {
    if (!H().families.count(family)) return nxopen::core::kErrInvalidTag;
    *templatePart = TemplateOfFamily(family);
    return *templatePart == kNullTag ? nxopen::core::kErrNotLoaded : 0;
}

void FreeTexts(char** texts, int count, const char* call) {
    if (!texts) return;
    for (int i = 0; i < count; ++i)
        nxopen::core::Free(texts[i], call);
    nxopen::core::Free(texts, call);
}

} // namespace

extern "C" {

int UF_FAM_ask_family_data(tag_t family, UF_FAM_family_data_p_t family_data) {
    NX_ENTER("UF_FAM_ask_family_data", family);
    if (!family_data) return nxopen::core::kErrBadArgument;
    Tag templatePart = kNullTag;
    if (int rc = LoadedTemplate(family, &templatePart)) return rc;
    const PartData& p = Get(templatePart).As<PartData>();
    family_data->name = nxopen::core::AllocateString(p.name);
    family_data->attribute_count = static_cast<int>(p.chosenAttributes.size());
    family_data->attribute_names = StringArray(p.chosenAttributes);
    family_data->member_count = static_cast<int>(p.familyMembers.size());
    return 0;
}

int UF_FAM_free_family_data(UF_FAM_family_data_p_t family_data) {
    NX_ENTER("UF_FAM_free_family_data");
    if (!family_data) return nxopen::core::kErrBadArgument;
    if (family_data->name) nxopen::core::Free(family_data->name, "UF_FAM_free_family_data");
    FreeTexts(family_data->attribute_names, family_data->attribute_count, "UF_FAM_free_family_data");
    *family_data = {};
    return 0;
}

int UF_FAM_ask_member_column_data(tag_t family, int column, UF_FAM_member_data_p_t member_data) {
    NX_ENTER("UF_FAM_ask_member_column_data", family, column);
    if (!member_data) return nxopen::core::kErrBadArgument;
    Tag templatePart = kNullTag;
    if (int rc = LoadedTemplate(family, &templatePart)) return rc;
    const PartData& p = Get(templatePart).As<PartData>();
    if (column < 0 || static_cast<size_t>(column) >= p.chosenAttributes.size())
        return nxopen::core::kErrBadArgument;
    const std::string& name = p.chosenAttributes[static_cast<size_t>(column)];
    std::vector<std::string> values;
    values.reserve(p.familyMembers.size());
    for (const FamilyMember& m : p.familyMembers) {
        const auto v = m.values.find(name);
        values.push_back(v == m.values.end() ? std::string() : v->second);
    }
    member_data->value_count = static_cast<int>(values.size());
    member_data->values = StringArray(values);
    return 0;
}

int UF_FAM_free_member_data(UF_FAM_member_data_p_t member_data) {
    NX_ENTER("UF_FAM_free_member_data");
    if (!member_data) return nxopen::core::kErrBadArgument;
    FreeTexts(member_data->values, member_data->value_count, "UF_FAM_free_member_data");
    *member_data = {};
    return 0;
}

int UF_FAM_ask_instance_data(tag_t instance, tag_t* family, int* member_index) {
    NX_ENTER("UF_FAM_ask_instance_data", instance);
    if (!family || !member_index) return nxopen::core::kErrBadArgument;
    auto it = H().familyInstances.find(instance);
    if (it == H().familyInstances.end()) return nxopen::core::kErrInvalidTag;
    const Tag templatePart = TemplateOfFamily(it->second.family);
    if (templatePart != kNullTag)
        it->second.index = FindFamilyMember(Get(templatePart).As<PartData>(), it->second.member);
    *family = it->second.family;
    *member_index = it->second.index;
    return 0;
}

int UF_PART_ask_families(tag_t part, int* family_count, tag_t** families) {
    NX_ENTER("UF_PART_ask_families", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!family_count || !families) return nxopen::core::kErrBadArgument;
    const Tag family = FamilyOfTemplate(part);
    *family_count = family == kNullTag ? 0 : 1;
    *families = family == kNullTag ? nullptr : nxopen::core::AllocateArray(std::vector<tag_t>{family});
    return 0;
}

int UF_PART_ask_family_instance(tag_t part, tag_t* instance) {
    NX_ENTER("UF_PART_ask_family_instance", part);
    if (!instance) return nxopen::core::kErrBadArgument;
    if (FamilyInstanceRecord(part)) {
        *instance = part;
        return 0;
    }
    if (int rc = Check(part, kTypePart)) return rc;
    *instance = FamilyInstanceOfPart(part);
    return *instance == kNullTag ? nxopen::core::kErrWrongType : 0;
}

int UF_PART_find_family_instance(tag_t family, int member_index, logical load, logical, char** part_name) {
    NX_ENTER("UF_PART_find_family_instance", family, member_index, load);
    if (!part_name) return nxopen::core::kErrBadArgument;
    *part_name = nullptr;
    Tag templatePart = kNullTag;
    if (int rc = LoadedTemplate(family, &templatePart)) return rc;
    const PartData& p = Get(templatePart).As<PartData>();
    if (member_index < 0 || static_cast<size_t>(member_index) >= p.familyMembers.size())
        return nxopen::core::kErrBadArgument;
    const std::string path =
        FamilyMemberPath(family, p.familyMembers[static_cast<size_t>(member_index)].name);
    if (path.empty()) return nxopen::core::kErrBadArgument;
    if (FindPart(path) == kNullTag) {
        if (!PartFileExists(path)) return 0;
        if (load && OpenPartFile(path).part == kNullTag) return nxopen::core::kErrFileRefused;
    }
    *part_name = nxopen::core::AllocateString(path);
    return 0;
}

int UF_PART_create_family_instance(tag_t family, int member_index, tag_t* part, tag_t* instance) {
    NX_ENTER("UF_PART_create_family_instance", family, member_index);
    if (!part || !instance) return nxopen::core::kErrBadArgument;
    *part = NULL_TAG;
    *instance = NULL_TAG;
    if (member_index < 0) return nxopen::core::kErrBadArgument;
    if (int rc = CreateFamilyMemberPart(family, static_cast<size_t>(member_index), part)) return rc;
    *instance = FamilyInstanceOfPart(*part);
    return 0;
}

int UF_PART_apply_family_instance(tag_t family, int member_index) {
    NX_ENTER("UF_PART_apply_family_instance", family, member_index);
    if (member_index < 0) return nxopen::core::kErrBadArgument;
    Tag templatePart = kNullTag;
    if (int rc = LoadedTemplate(family, &templatePart)) return rc;
    return ApplyFamilyMember(templatePart, static_cast<size_t>(member_index));
}

int UF_PART_set_family_save_dir(tag_t family, const char* directory) {
    NX_ENTER("UF_PART_set_family_save_dir", family, directory);
    if (!directory) return nxopen::core::kErrBadArgument;
    auto it = H().families.find(family);
    if (it == H().families.end()) return nxopen::core::kErrInvalidTag;
    it->second.saveDir = directory;
    return 0;
}
}
