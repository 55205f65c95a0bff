// Part families in the model: what a column stands for, the members of a template and applying one
// of them to the template.
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace nxopen::model {

namespace {

// Turns spaces into underscores so that a feature's name can serve as a family column name.
std::string Blanked(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Compares without regard to case. The size test has to come first, because std::equal reads as
// many characters from b as a has.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts keep characters above 127 from reaching toupper as negative values, for
               // which its behaviour is undefined.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The part's live feature whose family column has the name.
Tag FeatureOfColumn(Tag part, const std::string& column) {
    // History order decides when two features give the same column: the earliest live one wins.
    // The part must be live, which both callers check first.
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

// An unnamed feature of type "SIMPLE HOLE" with time stamp 4 gives "Simple_hole(4)". The time
// stamp is part of the column name, so reordering features can change it.
std::string FamilyFeatureColumn(const Object& feature) {
    const FeatureData& f = feature.As<FeatureData>();
    if (feature.name.empty()) return Blanked(FeatureDisplayName(f));
    return Blanked(feature.name + "(" + std::to_string(f.timestamp) + ")");
}

// Tells whether a column of this type and name can stand for something in the part. A dead tag, an
// object that is no part or an empty name gives false.
bool FamilyCandidate(Tag part, int type, const std::string& name) {
    const Object* o = M().Alive(part);
    if (!o || !o->Is<PartData>() || name.empty()) return false;
    const PartData& p = o->As<PartData>();
    switch (type) {
    case kFamilyIdentifier:
        // An identifier names nothing in the model, so it counts only when the part already lists
        // it among its family columns; the other types are looked up in the part itself.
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

// Unlike feature columns, member names must match in case. The first of equal names is found, and
// -1 means none.
int FindFamilyMember(const PartData& p, const std::string& name) {
    for (size_t i = 0; i < p.familyMembers.size(); ++i)
        if (p.familyMembers[i].name == name) return static_cast<int>(i);
    return -1;
}

int ApplyFamilyMember(Tag part, size_t member) {
    if (int rc = Check(part, kTypePart)) return rc;
    // A copy, not a reference: the edits below change the part while the loop still walks its
    // columns and reads the row.
    const PartData p = Get(part).As<PartData>();
    if (!p.familyTemplate || member >= p.familyMembers.size()) return core::kErrBadArgument;
    const FamilyMember& row = p.familyMembers[member];
    std::vector<Tag> keep, drop;
    for (const auto& [type, name] : p.familyAttributes) {
        if (std::find(p.chosenAttributes.begin(), p.chosenAttributes.end(), name) == p.chosenAttributes.end())
            continue;
        const auto value = row.values.find(name);
        // An empty or missing cell leaves what the template has.
        if (value == row.values.end() || value->second.empty()) continue;
        if (type == kFamilyExpression) {
            const Tag e = FindExpression(part, name);
            // Compares the text of the right side, so "10" and "10.0" count as different and the
            // expression is edited.
            if (e == kNullTag || Get(e).As<ExpressionData>().rhs == value->second) continue;
            if (int rc = EditExpression(e, value->second)) return rc;
        } else if (type == kFamilyFeature) {
            const Tag f = FeatureOfColumn(part, name);
            // Only the exact text "NO" suppresses the feature; other non-empty text brings it
            // back.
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
    // Suppressing comes last, so "NO" wins if two columns lead to the same feature.
    if (int rc = SetSuppressed(drop, true)) return rc;
    // SetSuppressed updates only when a feature's state really changed, so a row that alters just
    // expressions depends on this call.
    return Update(part);
}

namespace {

// A part without a path is known by its name. Families are matched to templates by this key.
std::string TemplateKey(const PartData& p) {
    return p.path.empty() ? p.name : p.path;
}

std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

// Finds the family by its template's key and registers one if there is none, so repeated calls
// give the same tag while the key stays the same.
Tag FamilyOfTemplate(Tag templatePart) {
    const Object* o = M().Alive(templatePart);
    if (!o || !o->Is<PartData>() || !o->As<PartData>().familyTemplate) return kNullTag;
    const std::string key = TemplateKey(o->As<PartData>());
    for (const auto& [tag, family] : core::H().families)
        if (family.templatePath == key) return tag;
    const Tag tag = Model::Counter()++;
    core::H().families[tag].templatePath = key;
    return tag;
}

// The way back from FamilyOfTemplate. It searches the model's live parts, so a registered family
// gives kNullTag while its template is not among them.
Tag TemplateOfFamily(Tag family) {
    const auto it = core::H().families.find(family);
    if (it == core::H().families.end()) return kNullTag;
    for (Tag t : M().parts) {
        const Object* o = M().Alive(t);
        if (o && TemplateKey(o->As<PartData>()) == it->second.templatePath &&
            o->As<PartData>().familyTemplate)
            return t;
    }
    return kNullTag;
}

Tag FamilyInstanceOf(Tag family, const std::string& member) {
    if (!core::H().families.count(family)) return kNullTag;
    for (auto& [tag, instance] : core::H().familyInstances)
        if (instance.family == family && instance.member == member) return tag;
    const Tag tag = Model::Counter()++;
    // The row index stays -1 until CreateFamilyMemberPart fills it in.
    core::H().familyInstances[tag] = {family, member, -1};
    return tag;
}

Tag FamilyInstanceOfPart(Tag part) {
    const Object* o = M().Alive(part);
    if (!o || !o->Is<PartData>() || o->As<PartData>().templateFile.empty()) return kNullTag;
    const PartData& p = o->As<PartData>();
    const std::string folder = Folder(p.path);
    // The template is taken to lie beside the member: "parts/M8.prt" with template file "bolt.prt"
    // leads to "parts/bolt.prt".
    const std::string templatePath = folder.empty() ? p.templateFile : folder + "/" + p.templateFile;
    Tag family = kNullTag;
    for (const auto& [tag, f] : core::H().families)
        if (f.templatePath == templatePath) family = tag;
    // The family is registered from the path alone, so the template need not be loaded.
    if (family == kNullTag) {
        family = Model::Counter()++;
        core::H().families[family].templatePath = templatePath;
    }
    return FamilyInstanceOf(family, p.familyMember.empty() ? p.name : p.familyMember);
}

bool IsPlainMemberName(const std::string& member) {
    // A separator in the name would put the member's file in another folder.
    return !member.empty() && member != ".." && member.find_first_of("/\\") == std::string::npos;
}

// With template "parts/bolt.prt" and no save folder, member "M8" gives "parts/M8.prt". An empty
// result means the name cannot be used; an unknown family gives the bare file name.
std::string FamilyMemberPath(Tag family, const std::string& member) {
    if (!IsPlainMemberName(member)) return {};
    const auto it = core::H().families.find(family);
    if (it == core::H().families.end()) return member + ".prt";
    const std::string folder =
        it->second.saveDir.empty() ? Folder(it->second.templatePath) : it->second.saveDir;
    return (folder.empty() ? std::string() : folder + "/") + member + ".prt";
}

// Copies the template by writing it out and reading it back under the member's path, then applies
// the row to the copy. The output tag is set only on success.
int CreateFamilyMemberPart(Tag family, size_t member, Tag* part) {
    const Tag templatePart = TemplateOfFamily(family);
    if (templatePart == kNullTag) return core::kErrNotLoaded;
    const PartData& t = Get(templatePart).As<PartData>();
    if (member >= t.familyMembers.size()) return core::kErrBadArgument;
    const std::string name = t.familyMembers[member].name;
    const std::string path = FamilyMemberPath(family, name);
    if (path.empty()) return core::kErrBadArgument;
    // A member's part is never made over a file: that file is the member's, readable or not.
    if (FindPart(path) != kNullTag || PartFileExists(path)) return core::kErrNameInUse;
    // Just the file name is kept, as FamilyInstanceOfPart joins it to the member's own folder.
    const std::string templateLeaf = std::filesystem::path(TemplateKey(t)).filename().string();
    const ReadResult copy = ReadPart(WritePart(templatePart), path);
    if (copy.part == kNullTag) return core::kErrFileRefused;
    // This has to run before the table is cleared below, since it reads the row from the copy and
    // refuses a part that is no template. On failure the half-made copy is closed.
    if (int rc = ApplyFamilyMember(copy.part, member)) {
        ClosePart(copy.part);
        return rc;
    }
    PartData& p = M().Edit(copy.part).As<PartData>();
    // From here on the copy is an ordinary part, which FamilyOfTemplate and TemplateOfFamily pass
    // over.
    p.familyTemplate = false;
    p.familyAttributes.clear();
    p.chosenAttributes.clear();
    p.familyMembers.clear();
    p.templateFile = templateLeaf;
    p.familyMember = name;
    p.modified = true;
    core::H().familyInstances[FamilyInstanceOf(family, name)].index = static_cast<int>(member);
    *part = copy.part;
    return 0;
}

} // namespace nxopen::model
