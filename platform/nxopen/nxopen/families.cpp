#include "platform/nxopen/nxopen/families.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <filesystem>

namespace NXOpen {

using namespace nxopen::model;
using nxopen::cxx::Throw;
namespace core = nxopen::core;

namespace {

const PartData& FamilyPart(tag_t part) {
    Throw(Check(part, kTypePart));
    return Get(part).As<PartData>();
}

// The loaded template of an instance: the part loaded from the template file in the instance's
// folder.
Tag LoadedTemplate(const PartData& instance) {
    if (instance.path.empty() || instance.templateFile.empty()) return kNullTag;
    const std::string wanted = (std::filesystem::path(instance.path).parent_path() / instance.templateFile)
                                   .lexically_normal()
                                   .string();
    for (Tag part : M().parts) {
        const Object* o = M().Alive(part);
        if (o && !o->As<PartData>().path.empty() &&
            std::filesystem::path(o->As<PartData>().path).lexically_normal().string() == wanted)
            return part;
    }
    return kNullTag;
}

} // namespace

PartFamily::TemplateManager* Part::NewPartFamilyTemplateManager() {
    NX_ENTER_CXX("Part::NewPartFamilyTemplateManager", Tag());
    if (!FamilyPart(Tag()).familyTemplate) Throw(core::kErrWrongType);
    return nxopen::cxx::Keep(new PartFamily::TemplateManager(Tag()));
}

PartFamily::Instance* Part::FamilyInstance() {
    NX_ENTER_CXX("Part::FamilyInstance", Tag());
    if (FamilyPart(Tag()).templateFile.empty()) Throw(core::kErrWrongType);
    return nxopen::cxx::Keep(new PartFamily::Instance(Tag()));
}

namespace PartFamily {

std::vector<FamilyAttribute*> Family::GetFamilyAttributes() {
    NX_ENTER_CXX("Family::GetFamilyAttributes", template_);
    attributes_.clear();
    std::vector<FamilyAttribute*> out;
    for (const auto& [type, name] : FamilyPart(template_).familyAttributes) {
        attributes_.push_back(
            std::make_unique<FamilyAttribute>(static_cast<FamilyAttribute::AttrType>(type), name));
        out.push_back(attributes_.back().get());
    }
    return out;
}

Family* Instance::GetFamily() {
    NX_ENTER_CXX("Instance::GetFamily", part_);
    const Tag templatePart = LoadedTemplate(FamilyPart(part_));
    if (templatePart == kNullTag) Throw(core::kErrNotLoaded);
    family_ = std::make_unique<Family>(templatePart);
    return family_.get();
}

FamilyAttribute* TemplateManager::Hold(int type, const std::string& name) {
    held_.push_back(std::make_unique<FamilyAttribute>(static_cast<FamilyAttribute::AttrType>(type), name));
    return held_.back().get();
}

FamilyAttribute* TemplateManager::GetPartFamilyAttribute(FamilyAttribute::AttrType type,
                                                         const NXString& name) {
    NX_ENTER_CXX("TemplateManager::GetPartFamilyAttribute", template_, static_cast<int>(type),
                 name.GetText());
    for (const auto& [t, n] : FamilyPart(template_).familyAttributes)
        if (t == static_cast<int>(type) && n == name.GetText()) return Hold(t, n);
    Throw(core::kErrNotFound);
    return nullptr;
}

std::vector<FamilyAttribute*> TemplateManager::GetChosenAttributes() {
    NX_ENTER_CXX("TemplateManager::GetChosenAttributes", template_);
    const PartData& p = FamilyPart(template_);
    std::vector<FamilyAttribute*> out;
    for (const std::string& chosen : p.chosenAttributes)
        for (const auto& [t, n] : p.familyAttributes)
            if (n == chosen) {
                out.push_back(Hold(t, n));
                break;
            }
    return out;
}

void TemplateManager::Dispose() {
    nxopen::cxx::Release(this);
}

} // namespace PartFamily
} // namespace NXOpen
