// UF_SF: NX's material library.
#include "platform/nxopen/model/materials.h"
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_sf.h"

using namespace nxopen::uf;

namespace {

constexpr char kLibraryPrefix[] = "nxlib:";
constexpr char kType[] = "ISOTROPIC";

bool Matches(const char* filter, const std::string& value) {
    return !filter || std::string_view(filter) == "*" || value == filter;
}

} // namespace

int UF_SF_ask_library_materials(const char* category, const char* type, const char* name, int* count,
                                char*** library_references, char*** names, char*** categories) {
    NX_ENTER("UF_SF_ask_library_materials", category ? category : "", type ? type : "", name ? name : "");
    if (!count || !library_references || !names || !categories) return nxopen::core::kErrBadArgument;
    std::vector<std::string> refs, found, cats;
    for (const LibraryMaterial& m : NxMaterialLibrary()) {
        if (!Matches(category, m.category) || !Matches(type, kType) || !Matches(name, m.name)) continue;
        refs.push_back(kLibraryPrefix + m.name);
        found.push_back(m.name);
        cats.push_back(m.category);
    }
    *count = static_cast<int>(found.size());
    *library_references = StringArray(refs);
    *names = StringArray(found);
    *categories = StringArray(cats);
    return 0;
}

int UF_SF_retrieve_library_material(const char* library_reference, tag_t* material) {
    NX_ENTER("UF_SF_retrieve_library_material", library_reference ? library_reference : "");
    if (!library_reference || !material) return nxopen::core::kErrBadArgument;
    *material = 0;
    Tag part = kNullTag;
    if (int rc = WorkPart(&part)) return rc;
    const std::string_view ref(library_reference);
    if (ref.rfind(kLibraryPrefix, 0) != 0) return nxopen::core::kErrNotFound;
    const LibraryMaterial* m = FindNxMaterial(ref.substr(sizeof kLibraryPrefix - 1));
    if (!m) return nxopen::core::kErrNotFound;
    *material = PartMaterial(part, m->name, "", m->density);
    return 0;
}

int UF_SF_link_material(tag_t material, tag_t body) {
    NX_ENTER("UF_SF_link_material", material, body);
    return LinkMaterial(material, body);
}
