// UF_PART: parts in the session and their files.
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_part.h"

#include <filesystem>

using namespace nxopen::uf;

namespace {

void Report(UF_PART_load_status_p_t status, const ReadResult& r, const std::string& file) {
    if (!status) return;
    std::vector<std::pair<std::string, int>> entries;
    if (!r.error.empty()) entries.emplace_back(file, nxopen::core::kErrFileRefused);
    for (const std::string& m : r.missing)
        entries.emplace_back(m, nxopen::core::kErrFileNotFound);
    status->failed = !r.error.empty();
    status->n_parts = static_cast<int>(entries.size());
    status->file_names = nullptr;
    status->statuses = nullptr;
    if (entries.empty()) return;
    status->file_names = static_cast<char**>(nxopen::core::Allocate(entries.size() * sizeof(char*)));
    status->statuses = static_cast<int*>(nxopen::core::Allocate(entries.size() * sizeof(int)));
    for (size_t i = 0; i < entries.size(); ++i) {
        status->file_names[i] = nxopen::core::AllocateString(entries[i].first);
        status->statuses[i] = entries[i].second;
    }
}

} // namespace

extern "C" {

int UF_PART_new(const char* part_name, int units, tag_t* part) {
    NX_ENTER("UF_PART_new", part_name, units);
    if (!part_name || !*part_name || !part || (units != UF_PART_METRIC && units != UF_PART_ENGLISH))
        return nxopen::core::kErrBadArgument;
    if (FindPart(part_name) != kNullTag) return nxopen::core::kErrNameInUse;
    *part = NewPart(part_name, units);
    M().Edit(*part, true).As<PartData>().modified = true;
    SetDisplay(*part);
    return 0;
}

int UF_PART_open(const char* part_name, tag_t* part, UF_PART_load_status_p_t error_status) {
    NX_ENTER("UF_PART_open", part_name);
    if (!part_name || !part) return nxopen::core::kErrBadArgument;
    if (error_status) *error_status = {};
    *part = FindPart(part_name);
    if (*part == kNullTag) {
        if (!PartFileExists(part_name)) {
            Report(error_status, ReadResult{kNullTag, "", {}}, part_name);
            return nxopen::core::kErrFileNotFound;
        }
        const ReadResult r = OpenPartFile(part_name);
        Report(error_status, r, part_name);
        if (r.part == kNullTag) return nxopen::core::kErrFileRefused;
        *part = r.part;
    }
    SetDisplay(*part);
    return 0;
}

void UF_PART_free_load_status(UF_PART_load_status_p_t status) {
    if (!status) return;
    if (status->file_names) UF_free_string_array(status->n_parts, status->file_names);
    if (status->statuses) UF_free(status->statuses);
    status->file_names = nullptr;
    status->statuses = nullptr;
    status->n_parts = 0;
}

int UF_PART_save(void) {
    NX_ENTER("UF_PART_save");
    const Tag part = M().work;
    if (int rc = Check(part, kTypePart))
        return rc == nxopen::core::kErrInvalidTag ? nxopen::core::kErrNoWorkPart : rc;
    const PartData& p = Get(part).As<PartData>();
    const int rc = SavePartFile(part, p.path.empty() ? p.name + ".prt" : p.path, nullptr);
    if (rc == 0) nxopen::core::RunCallbacks(2, part);
    return rc;
}

int UF_PART_save_as(const char* new_part_name) {
    NX_ENTER("UF_PART_save_as", new_part_name);
    const Tag part = M().work;
    if (int rc = Check(part, kTypePart))
        return rc == nxopen::core::kErrInvalidTag ? nxopen::core::kErrNoWorkPart : rc;
    if (!new_part_name || !*new_part_name) return nxopen::core::kErrBadArgument;
    const int rc = SavePartFile(part, new_part_name, nullptr);
    if (rc == 0) nxopen::core::RunCallbacks(3, part);
    return rc;
}

int UF_PART_close(tag_t part, int scope, int mode) {
    NX_ENTER("UF_PART_close", part, scope, mode);
    if (int rc = Check(part, kTypePart)) return rc;
    if (scope == UF_PART_SCOPE_TREE)
        for (Tag i : Members(part, kTypeInstance)) {
            const Tag child = Get(i).As<InstanceData>().childPart;
            if (child != kNullTag && M().Alive(child)) ClosePart(child);
        }
    ClosePart(part);
    return 0;
}

int UF_PART_close_all(void) {
    NX_ENTER("UF_PART_close_all");
    for (Tag t : std::vector<Tag>(M().parts))
        ClosePart(t);
    return 0;
}

int UF_PART_is_loaded(const char* part_name) {
    NX_ENTER("UF_PART_is_loaded", part_name);
    if (!part_name) return 0;
    const Tag t = FindPart(part_name);
    return t == kNullTag ? 0 : Get(t).As<PartData>().loadState;
}

tag_t UF_PART_ask_part_tag(const char* part_name) {
    NX_ENTER_OR(NULL_TAG, "UF_PART_ask_part_tag", part_name);
    return part_name ? FindPart(part_name) : NULL_TAG;
}

int UF_PART_ask_part_name(tag_t part, char part_fspec[257]) {
    NX_ENTER("UF_PART_ask_part_name", part);
    if (const auto* instance = FamilyInstanceRecord(part)) {
        if (!part_fspec) return nxopen::core::kErrBadArgument;
        CopyOut(FamilyMemberPath(instance->family, instance->member), part_fspec, 257);
        return 0;
    }
    if (int rc = Check(part, kTypePart)) return rc;
    if (!part_fspec) return nxopen::core::kErrBadArgument;
    const PartData& p = Get(part).As<PartData>();
    CopyOut(p.path.empty() ? p.name : p.path, part_fspec, 257);
    return 0;
}

tag_t UF_PART_ask_display_part(void) {
    NX_ENTER_OR(NULL_TAG, "UF_PART_ask_display_part");
    return M().display;
}

int UF_PART_set_display_part(tag_t part) {
    NX_ENTER("UF_PART_set_display_part", part);
    if (int rc = Check(part, kTypePart)) return rc;
    SetDisplay(part);
    return 0;
}

logical UF_PART_is_modified(tag_t part) {
    NX_ENTER_OR(false, "UF_PART_is_modified", part);
    if (Check(part, kTypePart)) return false;
    return Get(part).As<PartData>().modified;
}

int UF_PART_set_description(tag_t part, const char* description) {
    NX_ENTER("UF_PART_set_description", part, description);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!description || std::strlen(description) > UF_UI_MAX_STRING_LEN - 1)
        return nxopen::core::kErrBadArgument;
    M().Edit(part).As<PartData>().description = description;
    return 0;
}

int UF_PART_ask_description(tag_t part, char** description) {
    NX_ENTER("UF_PART_ask_description", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!description) return nxopen::core::kErrBadArgument;
    *description = nxopen::core::AllocateString(Get(part).As<PartData>().description);
    return 0;
}

int UF_PART_ask_units(tag_t part, int* part_units) {
    NX_ENTER("UF_PART_ask_units", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!part_units) return nxopen::core::kErrBadArgument;
    *part_units = Get(part).As<PartData>().units;
    return 0;
}

int UF_PART_is_family_instance(tag_t part, logical* is_instance) {
    NX_ENTER("UF_PART_is_family_instance", part);
    if (FamilyInstanceRecord(part)) {
        if (!is_instance) return nxopen::core::kErrBadArgument;
        *is_instance = true;
        return 0;
    }
    if (int rc = Check(part, kTypePart)) return rc;
    if (!is_instance) return nxopen::core::kErrBadArgument;
    *is_instance = !Get(part).As<PartData>().templateFile.empty();
    return 0;
}

int UF_PART_is_family_template(tag_t part, logical* is_template) {
    NX_ENTER("UF_PART_is_family_template", part);
    if (int rc = Check(part, kTypePart)) return rc;
    if (!is_template) return nxopen::core::kErrBadArgument;
    *is_template = Get(part).As<PartData>().familyTemplate;
    return 0;
}

int UF_PART_ask_template_filename(tag_t part, char** template_filename) {
    NX_ENTER("UF_PART_ask_template_filename", part);
    if (const auto* instance = FamilyInstanceRecord(part)) {
        if (!template_filename) return nxopen::core::kErrBadArgument;
        const auto family = H().families.find(instance->family);
        if (family == H().families.end()) return nxopen::core::kErrInvalidTag;
        *template_filename = nxopen::core::AllocateString(
            std::filesystem::path(family->second.templatePath).filename().string());
        return 0;
    }
    if (int rc = Check(part, kTypePart)) return rc;
    if (!template_filename) return nxopen::core::kErrBadArgument;
    *template_filename = nxopen::core::AllocateString(Get(part).As<PartData>().templateFile);
    return 0;
}

int UF_PART_ask_num_parts(void) {
    NX_ENTER_OR(0, "UF_PART_ask_num_parts");
    return static_cast<int>(M().parts.size());
}

tag_t UF_PART_ask_nth_part(int index) {
    NX_ENTER_OR(NULL_TAG, "UF_PART_ask_nth_part", index);
    if (index < 0 || index >= static_cast<int>(M().parts.size())) return NULL_TAG;
    return M().parts[index];
}

} // extern "C"
