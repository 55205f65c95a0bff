// Part families in the model: what a column stands for, the members of a template and applying one
// of them to the template.
#include "platform/nxopen/model/ops.h"

#include <algorithm>
#include <cctype>

namespace nxopen::model {

namespace {

std::string Blanked(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The part's live feature whose family column has the name.
Tag FeatureOfColumn(Tag part, const std::string& column) {
    for (Tag f : Get(part).As<PartData>().features) {
        const Object* o = M().Alive(f);
        if (o && SameText(FamilyFeatureColumn(*o), column)) return f;
    }
    return kNullTag;
}

bool HasPartAttribute(const Object& part, const std::string& title) {
    return std::any_of(part.attributes.begin(), part.attributes.end(),
                       [&](const Attribute& a) { return a.title == title; });
}

} // namespace

std::string FamilyFeatureColumn(const Object& feature) {
    const FeatureData& f = feature.As<FeatureData>();
    if (feature.name.empty()) return Blanked(FeatureDisplayName(f));
    return Blanked(feature.name + "(" + std::to_string(f.timestamp) + ")");
}

bool FamilyCandidate(Tag part, int type, const std::string& name) {
    const Object* o = M().Alive(part);
    if (!o || !o->Is<PartData>() || name.empty()) return false;
    const PartData& p = o->As<PartData>();
    switch (type) {
    case kFamilyIdentifier:
        return std::find(p.familyAttributes.begin(), p.familyAttributes.end(),
                         std::pair<int, std::string>(type, name)) != p.familyAttributes.end();
    case kFamilyExpression:
        return FindExpression(part, name) != kNullTag;
    case kFamilyFeature:
        return FeatureOfColumn(part, name) != kNullTag;
    case kFamilyPartAttribute:
        return HasPartAttribute(*o, name);
    default:
        return false;
    }
}

int FindFamilyMember(const PartData& p, const std::string& name) {
    for (size_t i = 0; i < p.familyMembers.size(); ++i)
        if (p.familyMembers[i].name == name) return static_cast<int>(i);
    return -1;
}

int ApplyFamilyMember(Tag part, size_t member) {
    if (int rc = Check(part, kTypePart)) return rc;
    const PartData p = Get(part).As<PartData>();
    if (!p.familyTemplate || member >= p.familyMembers.size()) return core::kErrBadArgument;
    const FamilyMember& row = p.familyMembers[member];
    std::vector<Tag> keep, drop;
    for (const auto& [type, name] : p.familyAttributes) {
        if (std::find(p.chosenAttributes.begin(), p.chosenAttributes.end(), name) == p.chosenAttributes.end())
            continue;
        const auto value = row.values.find(name);
        if (value == row.values.end() || value->second.empty()) continue;
        if (type == kFamilyExpression) {
            const Tag e = FindExpression(part, name);
            if (e == kNullTag || Get(e).As<ExpressionData>().rhs == value->second) continue;
            if (int rc = EditExpression(e, value->second)) return rc;
        } else if (type == kFamilyFeature) {
            const Tag f = FeatureOfColumn(part, name);
            if (f == kNullTag) continue;
            (value->second == "NO" ? drop : keep).push_back(f);
        } else if (type == kFamilyPartAttribute) {
            Attribute a;
            a.title = name;
            a.text = value->second;
            if (int rc = SetAttribute(part, a)) return rc;
        }
    }
    // Suppression updates the part; the update after it takes the expressions' new values.
    if (int rc = SetSuppressed(keep, false)) return rc;
    if (int rc = SetSuppressed(drop, true)) return rc;
    return Update(part);
}

} // namespace nxopen::model
