#include "platform/nxopen/nxopen/families.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <algorithm>
#include <filesystem>

namespace NXOpen {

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
    FamilyPart(Tag()); // any part: CreatePartFamily makes it a template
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

namespace {

const char* const kIdentifiers[] = {"OS_PART_NAME", "DB_PART_NO"};

PartData& EditFamily(tag_t part) {
    if (!FamilyPart(part).familyTemplate) Throw(core::kErrWrongType);
    return M().Edit(part).As<PartData>();
}

bool Chosen(const PartData& p, const std::string& name) {
    return std::find(p.chosenAttributes.begin(), p.chosenAttributes.end(), name) != p.chosenAttributes.end();
}

int FamilyTypeOf(const PartData& p, const std::string& name) {
    for (const auto& [t, n] : p.familyAttributes)
        if (n == name) return t;
    return -1;
}

// The member whose identifying values these are.
int MemberOf(const PartData& p, const MemberIdentifier& id) {
    for (size_t i = 0; i < p.familyMembers.size(); ++i) {
        bool all = !id.Keys().empty();
        for (size_t k = 0; all && k < id.Keys().size(); ++k) {
            const auto v = p.familyMembers[i].values.find(id.Keys()[k].second);
            all = v != p.familyMembers[i].values.end() && v->second == id.Values()[k];
        }
        if (all) return static_cast<int>(i);
    }
    return -1;
}

FamilyMember& MemberNamed(tag_t part, const std::string& name) {
    PartData& p = EditFamily(part);
    const int i = FindFamilyMember(p, name);
    if (i < 0) Throw(core::kErrNotFound);
    return p.familyMembers[static_cast<size_t>(i)];
}

} // namespace

NXString InstanceDefinition::GetValueOfAttribute(FamilyAttribute* attribute) {
    NX_ENTER_CXX("InstanceDefinition::GetValueOfAttribute", template_, member_,
                 attribute ? attribute->Name().str() : "");
    if (!attribute) Throw(core::kErrBadArgument);
    const PartData& p = FamilyPart(template_);
    const int i = FindFamilyMember(p, member_);
    if (i < 0) Throw(core::kErrNotFound);
    if (!Chosen(p, attribute->Name().str())) Throw(core::kErrNotFound);
    const auto& values = p.familyMembers[static_cast<size_t>(i)].values;
    const auto v = values.find(attribute->Name().str());
    return v == values.end() ? NXString() : NXString(v->second);
}

void InstanceDefinition::SetValueOfAttribute(FamilyAttribute* attribute, const NXString& value) {
    NX_ENTER_CXX("InstanceDefinition::SetValueOfAttribute", template_, member_,
                 attribute ? attribute->Name().str() : "", value.str());
    if (!attribute) Throw(core::kErrBadArgument);
    if (!Chosen(FamilyPart(template_), attribute->Name().str())) Throw(core::kErrNotFound);
    MemberNamed(template_, member_).values[attribute->Name().str()] = value.str();
}

void TemplateManager::CreatePartFamily() {
    NX_ENTER_CXX("TemplateManager::CreatePartFamily", template_);
    FamilyPart(template_);
    PartData& p = M().Edit(template_).As<PartData>();
    if (p.familyTemplate) return;
    p.familyTemplate = true;
    for (const char* name : kIdentifiers) {
        p.familyAttributes.emplace_back(kFamilyIdentifier, name);
        p.chosenAttributes.push_back(name);
    }
    p.modified = true;
}

void TemplateManager::EditPartFamily() {
    NX_ENTER_CXX("TemplateManager::EditPartFamily", template_);
    EditFamily(template_);
    editing_ = true;
}

void TemplateManager::SavePartFamily() {
    NX_ENTER_CXX("TemplateManager::SavePartFamily", template_);
    EditFamily(template_).modified = true;
    editing_ = false;
}

FamilyAttribute* TemplateManager::GetPartFamilyAttribute(FamilyAttribute::AttrType type,
                                                         const NXString& name) {
    NX_ENTER_CXX("TemplateManager::GetPartFamilyAttribute", template_, static_cast<int>(type),
                 name.GetText());
    const PartData& p = FamilyPart(template_);
    for (const auto& [t, n] : p.familyAttributes)
        if (t == static_cast<int>(type) && n == name.GetText()) return Hold(t, n);
    if (!p.familyTemplate || !FamilyCandidate(template_, static_cast<int>(type), name.str()))
        Throw(core::kErrNotFound);
    return Hold(static_cast<int>(type), name.str());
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

void TemplateManager::AddToChosenAttributes(const std::vector<NXString>& names,
                                            const std::vector<FamilyAttribute::AttrType>& types,
                                            int position) {
    NX_ENTER_CXX("TemplateManager::AddToChosenAttributes", template_, names.size(), position);
    if (names.size() != types.size() || position < 0) Throw(core::kErrBadArgument);
    for (size_t i = 0; i < names.size(); ++i)
        if (!FamilyCandidate(template_, static_cast<int>(types[i]), names[i].str()))
            Throw(core::kErrNotFound);
    PartData& p = EditFamily(template_);
    size_t at = std::min(static_cast<size_t>(position), p.chosenAttributes.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i].str();
        const int known = FamilyTypeOf(p, name);
        if (known >= 0 && known != static_cast<int>(types[i])) Throw(core::kErrNameInUse);
        if (known < 0) p.familyAttributes.emplace_back(static_cast<int>(types[i]), name);
        if (Chosen(p, name)) continue;
        p.chosenAttributes.insert(p.chosenAttributes.begin() + static_cast<std::ptrdiff_t>(at++), name);
    }
}

MemberIdentifier* TemplateManager::CreateMemberIdentifier(const std::vector<FamilyAttribute*>& keys,
                                                          const std::vector<NXString>& values,
                                                          const NXString&) {
    NX_ENTER_CXX("TemplateManager::CreateMemberIdentifier", template_, keys.size());
    if (keys.empty() || keys.size() != values.size()) Throw(core::kErrBadArgument);
    std::vector<std::pair<int, std::string>> k;
    std::vector<std::string> v;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!keys[i] || keys[i]->Type() != kFamilyIdentifier) Throw(core::kErrBadArgument);
        k.emplace_back(keys[i]->Type(), keys[i]->Name().str());
        v.push_back(values[i].str());
    }
    return new MemberIdentifier(std::move(k), std::move(v));
}

InstanceDefinition* TemplateManager::AddInstanceDefinitionUsingMemberIdentifier(MemberIdentifier* identifier,
                                                                                InstanceDefinition* previous,
                                                                                const NXString& name) {
    NX_ENTER_CXX("TemplateManager::AddInstanceDefinitionUsingMemberIdentifier", template_, name.str(),
                 previous ? previous->Name().str() : "");
    // The name becomes the member's file name beside the template, and the reader refuses one
    // that holds a folder.
    if (!identifier || !IsPlainMemberName(name.str())) Throw(core::kErrBadArgument);
    PartData& p = EditFamily(template_);
    if (MemberOf(p, *identifier) >= 0 || FindFamilyMember(p, name.str()) >= 0) Throw(core::kErrNameInUse);
    size_t at = 0;
    if (previous) {
        const int i = FindFamilyMember(p, previous->Name().str());
        if (i < 0) Throw(core::kErrNotFound);
        at = static_cast<size_t>(i) + 1;
    }
    FamilyMember m;
    m.name = name.str();
    for (size_t k = 0; k < identifier->Keys().size(); ++k)
        m.values[identifier->Keys()[k].second] = identifier->Values()[k];
    p.familyMembers.insert(p.familyMembers.begin() + static_cast<std::ptrdiff_t>(at), std::move(m));
    return new InstanceDefinition(template_, name.str());
}

InstanceDefinition*
TemplateManager::GetInstanceDefinitionUsingMemberIdentifier(MemberIdentifier* identifier) {
    NX_ENTER_CXX("TemplateManager::GetInstanceDefinitionUsingMemberIdentifier", template_);
    if (!identifier) Throw(core::kErrBadArgument);
    const PartData& p = FamilyPart(template_);
    const int i = MemberOf(p, *identifier);
    return i < 0 ? nullptr : new InstanceDefinition(template_, p.familyMembers[static_cast<size_t>(i)].name);
}

InstanceDefinition* TemplateManager::GetInstanceDefinition(const NXString& name) {
    NX_ENTER_CXX("TemplateManager::GetInstanceDefinition", template_, name.str());
    const PartData& p = FamilyPart(template_);
    return FindFamilyMember(p, name.str()) < 0 ? nullptr : new InstanceDefinition(template_, name.str());
}

void TemplateManager::SaveFamilyAndApplyValues(InstanceDefinition* definition) {
    NX_ENTER_CXX("TemplateManager::SaveFamilyAndApplyValues", template_,
                 definition ? definition->Name().str() : "");
    if (!definition) Throw(core::kErrBadArgument);
    SavePartFamily();
    const int i = FindFamilyMember(FamilyPart(template_), definition->Name().str());
    if (i < 0) Throw(core::kErrNotFound);
    Throw(ApplyFamilyMember(template_, static_cast<size_t>(i)));
}

void TemplateManager::SaveFamilyAndUpdateMembers(bool save,
                                                 const std::vector<InstanceDefinition*>& definitions) {
    std::string names;
    for (InstanceDefinition* d : definitions)
        names += (names.empty() ? "" : ",") + (d ? d->Name().str() : std::string());
    NX_ENTER_CXX("TemplateManager::SaveFamilyAndUpdateMembers", template_, save, names);
    for (InstanceDefinition* d : definitions)
        if (!d || FindFamilyMember(FamilyPart(template_), d->Name().str()) < 0) Throw(core::kErrNotFound);
    SavePartFamily();
}

void TemplateManager::RefreshDefaultAttrs() {
    NX_ENTER_CXX("TemplateManager::RefreshDefaultAttrs", template_);
    FamilyPart(template_);
}

NXString TemplateManager::EstablishFamilyInstance(const NXString& name) {
    NX_ENTER_CXX("TemplateManager::EstablishFamilyInstance", template_, name.str());
    const int i = FindFamilyMember(FamilyPart(template_), name.str());
    if (i < 0) Throw(core::kErrNotFound);
    const Tag family = FamilyOfTemplate(template_);
    if (family == kNullTag) Throw(core::kErrWrongType);
    const std::string path = FamilyMemberPath(family, name.str());
    if (path.empty()) Throw(core::kErrBadArgument);
    if (FindPart(path) != kNullTag) return path;
    Tag part = kNullTag;
    Throw(CreateFamilyMemberPart(family, static_cast<size_t>(i), &part));
    return path;
}

void TemplateManager::SetSaveDirectory(const NXString& directory) {
    NX_ENTER_CXX("TemplateManager::SetSaveDirectory", template_, directory.str());
    FamilyPart(template_);
    const Tag family = FamilyOfTemplate(template_);
    if (family == kNullTag) Throw(core::kErrWrongType);
    core::H().families[family].saveDir = directory.str();
}

void TemplateManager::Dispose() {
    nxopen::cxx::Release(this);
}

} // namespace PartFamily
} // namespace NXOpen
