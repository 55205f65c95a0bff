// NXOpen's part families: the family a template part holds, its attributes, the template manager
// of a template with its member identifiers and instance definitions, and the instance side of an
// instance part.
//
// Columns are family attributes of NX's attribute types: 7 the member-identifying columns
// "OS_PART_NAME" and "DB_PART_NO" (made with the family), 9 an expression of the template, 12 a
// feature (named "Name(time stamp)", or its display name, blanks as "_"; value "YES" keeps it, "NO"
// suppresses it), 6 a part attribute. Any expression, feature or part attribute of the template is a
// candidate; chosen ones get a value per member.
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

// A member's values of the identifying columns. Made by the template manager; the caller deletes it.
class MemberIdentifier {
public:
    MemberIdentifier(std::vector<std::pair<int, std::string>> keys, std::vector<std::string> values)
        : keys_(std::move(keys)), values_(std::move(values)) {}
    const std::vector<std::pair<int, std::string>>& Keys() const { return keys_; }
    const std::vector<std::string>& Values() const { return values_; }

private:
    std::vector<std::pair<int, std::string>> keys_;
    std::vector<std::string> values_;
};

// One member (row) of a template's family, found again by its name on every call. Made by the
// template manager; the caller deletes it.
class InstanceDefinition {
public:
    InstanceDefinition(tag_t templatePart, std::string member)
        : template_(templatePart), member_(std::move(member)) {}
    NXString Name() const { return member_; }
    // The member's value of a chosen column; throws for a column that is not chosen or a member that
    // is gone.
    NXString GetValueOfAttribute(FamilyAttribute* attribute);
    void SetValueOfAttribute(FamilyAttribute* attribute, const NXString& value);

private:
    tag_t template_;
    std::string member_;
};

// Made by Part::NewPartFamilyTemplateManager; Dispose ends it.
class TemplateManager {
public:
    explicit TemplateManager(tag_t templatePart) : template_(templatePart) {}
    // Makes the part a family template with the two identifying columns (again: nothing changes).
    void CreatePartFamily();
    void EditPartFamily();
    // Keeps the family's edits; the part is modified.
    void SavePartFamily();
    // The family attribute of that type and name, chosen or a candidate; throws when the template
    // has nothing of that name.
    FamilyAttribute* GetPartFamilyAttribute(FamilyAttribute::AttrType type, const NXString& name);
    // The attributes chosen for the family's instances.
    std::vector<FamilyAttribute*> GetChosenAttributes();
    // Chooses the candidates (names and types pair up) at the position among the chosen ones (the
    // end when beyond it); members get empty values. One already chosen stays where it is.
    void AddToChosenAttributes(const std::vector<NXString>& names,
                               const std::vector<FamilyAttribute::AttrType>& types, int position);
    // The identifying values of a member; keys and values pair up.
    MemberIdentifier* CreateMemberIdentifier(const std::vector<FamilyAttribute*>& keys,
                                             const std::vector<NXString>& values, const NXString& text);
    // A new member with the identifying values, right after the previous one (first without one);
    // throws when a member with these values or that name exists.
    InstanceDefinition* AddInstanceDefinitionUsingMemberIdentifier(MemberIdentifier* identifier,
                                                                   InstanceDefinition* previous,
                                                                   const NXString& name);
    // The member with these identifying values, or with that name; null when there is none.
    InstanceDefinition* GetInstanceDefinitionUsingMemberIdentifier(MemberIdentifier* identifier);
    InstanceDefinition* GetInstanceDefinition(const NXString& name);
    // Saves the family and applies the member's values to the template (expressions, suppression of
    // features, part attributes), then updates the part.
    void SaveFamilyAndApplyValues(InstanceDefinition* definition);
    // Saves the family with its members as the definitions name them (each must be a member, in
    // any order); loaded member parts are not rebuilt here.
    void SaveFamilyAndUpdateMembers(bool save, const std::vector<InstanceDefinition*>& definitions);
    // Takes the chosen attributes' default values anew; the members' values stay.
    void RefreshDefaultAttrs();
    // The member's part, made from the template when it is not loaded (unsaved, in the save
    // directory): its name as the part collection finds it. Throws for a member the family lacks.
    NXString EstablishFamilyInstance(const NXString& name);
    // Where the family's members are made and found.
    void SetSaveDirectory(const NXString& directory);
    void Dispose();

private:
    FamilyAttribute* Hold(int type, const std::string& name);

    tag_t template_;
    bool editing_ = false;
    std::vector<std::unique_ptr<FamilyAttribute>> held_;
};

} // namespace NXOpen::PartFamily
