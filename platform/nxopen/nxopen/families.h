// NXOpen's part families: the family a template part holds, its attributes, the template manager
// of a template and the instance side of an instance part.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <memory>
#include <vector>

namespace NXOpen::PartFamily {

class FamilyAttribute {
public:
    // NX's attribute-type numbers; the session keeps the number an attribute was given.
    enum AttrType : int {};
    FamilyAttribute(AttrType type, NXString name) : type_(type), name_(std::move(name)) {}
    AttrType Type() const { return type_; }
    NXString Name() const { return name_; }

private:
    AttrType type_;
    NXString name_;
};

// The family of a template part.
class Family {
public:
    explicit Family(tag_t templatePart) : template_(templatePart) {}
    // The family's attributes, in the order the template lists them.
    std::vector<FamilyAttribute*> GetFamilyAttributes();

private:
    tag_t template_;
    std::vector<std::unique_ptr<FamilyAttribute>> attributes_;
};

// The instance side of a family instance part.
class Instance {
public:
    explicit Instance(tag_t part) : part_(part) {}
    // The family of the instance's template; throws when the template is not loaded.
    Family* GetFamily();

private:
    tag_t part_;
    std::unique_ptr<Family> family_;
};

// Made by Part::NewPartFamilyTemplateManager; Dispose ends it.
class TemplateManager {
public:
    explicit TemplateManager(tag_t templatePart) : template_(templatePart) {}
    // The family attribute of that type and name; throws when the family has none.
    FamilyAttribute* GetPartFamilyAttribute(FamilyAttribute::AttrType type, const NXString& name);
    // The attributes chosen for the family's instances.
    std::vector<FamilyAttribute*> GetChosenAttributes();
    void Dispose();

private:
    FamilyAttribute* Hold(int type, const std::string& name);

    tag_t template_;
    std::vector<std::unique_ptr<FamilyAttribute>> held_;
};

} // namespace NXOpen::PartFamily
