/*
 * Presents an NX object, normally a part, to scripts as a model definition, and treats the members
 * of a part family as further representations of it. A script call reaches an on-handler of
 * ModelDefinition, which passes it to the strategy object in m_impl, where the NX work is done.
 * The strategy keeps only the tag and resolves it again when needed. Reading representations can
 * have side effects: family members that are not loaded are searched for on disk, or created from
 * the template and saved beside it. Adding a member edits the family table first and then produces
 * the member's part file.
 */
#include "plugin/proxy/core/prxModelDefinition.h"

#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/geomcore/cdlklib/ugsearch.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxModelDefinition";
// Raised when an object resolves but has no name, and when no default representation name can be
// found.
constexpr char kNoName[] = "Couldn't Retrieve Model Name";
constexpr char kNoType[] = "Couldn't Retrieve Model Type";
// The longest member name NX takes, in UTF-16 characters.
constexpr int32_t kMaxMemberName = 384;

// Each call makes a new proxy on the tag, so two answers for one part are separate objects.
ProxyPtrT<cadModelRepresentationC> RepresentationOn(tag_t tag) {
    return ProxyPtrT<cadModelRepresentationC>(new ModelRepresentation(tag));
}

void Append(mzComVariantArrayC& list, const ProxyPtrT<cadModelRepresentationC>& representation) {
    list.append(mzComVariantC(static_cast<proxyObjectC*>(representation.get())));
}

// The first family of a part (null when it has none); the list is freed.
tag_t FirstFamily(tag_t part, bool checked) {
    // With checked set the status goes through UF_CALL; without it a failure is taken quietly.
    // Both ways a failure gives the null tag.
    int count = 0;
    tag_t* families = nullptr;
    const int status = checked ? UF_CALL(UF_PART_ask_families(part, &count, &families))
                               : UF_PART_ask_families(part, &count, &families);
    // Only the first tag is used: a part with two families answers families[0].
    const tag_t family = status == 0 && count > 0 && families ? families[0] : 0;
    if (families) UF_free(families);
    return family;
}

// Column 1 of the family table (the members' identifying names), in member order.
std::vector<mzComStringC> MemberNames(tag_t family) {
    // The position in this list is also the member index passed to the UF calls, so entries must
    // not be dropped or sorted. A failed read gives an empty list.
    std::vector<mzComStringC> names;
    UF_FAM_member_data_t column{};
    if (UF_CALL(UF_FAM_ask_member_column_data(family, 1, &column)) == 0 && column.values) {
        names.reserve(static_cast<size_t>(column.value_count));
        for (int i = 0; i < column.value_count; ++i)
            names.push_back(mzComStringC::fromUtf8(column.values[i]));
    }
    // Also reached when the read failed; the column was zeroed beforehand, so the release does not
    // see leftover pointers.
    UF_FAM_free_member_data(&column);
    return names;
}

std::string PartName(tag_t part) {
    // Zeroed so that a failing call leaves an empty name rather than arbitrary bytes.
    char name[257] = {};
    UF_CALL(UF_PART_ask_part_name(part, name));
    return name;
}

std::string FolderOf(const std::string& path) {
    // Both separators are accepted: "C:\parts\bolt.prt" gives "C:\parts", and a bare "bolt.prt"
    // gives an empty folder. The separator is not part of the result.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The member's part: loaded, found on disk (and loaded), or made from the template and saved. The
// family instance stays null when none of that gives one.
tag_t MemberPart(tag_t family, int index, const mzComStringC& name, tag_t* familyInstance) {
    tag_t part = 0;
    *familyInstance = 0;
    // Stays null unless the search on disk finds a file, and so tells the second route below from
    // the third.
    char* partName = nullptr;
    try {
        if (NXOpen::BasePart* found = NXOpen::Session::GetSession()->Parts()->FindObject(Str2NXStr(name)))
            part = found->Tag();
    } catch (const NXOpen::NXException&) {
        // The lookup reports a part that is not loaded by throwing, which is why the search by
        // member index sits in the handler.
        UF_CALL(UF_PART_find_family_instance(family, index, true, true, &partName));
    }
    if (part != 0) {
        UF_PART_ask_family_instance(part, familyInstance);
    } else if (partName) {
        // The search has loaded the file, so its name can now be turned into a tag.
        part = UF_PART_ask_part_tag(partName);
        UF_PART_ask_family_instance(part, familyInstance);
    } else {
        // The caller must have set the family's save folder before this, since the new member is
        // saved right below.
        UF_CALL(UF_PART_create_family_instance(family, index, &part, familyInstance));
        // Only a part made here is saved; members that were loaded or found on disk are not
        // written again.
        if (part != 0)
            if (auto* created = resolveAs<NXOpen::BasePart>(part)) {
                // The part stays open after saving because its tag is returned. The status object
                // belongs to the caller and is disposed of.
                NXOpen::PartSaveStatus* status = created->Save(NXOpen::BasePart::SaveComponentsTrue,
                                                               NXOpen::BasePart::CloseAfterSaveFalse);
                if (status) status->Dispose();
            }
    }
    if (partName) UF_free(partName);
    return part;
}

// The value of an attribute as the family table holds it, by the attribute's type.
mzComStringC FamilyValueText(const mzComVariantC& value, int32_t type) {
    const cachedProxyConstantsS& c = cachedProxyConstants();
    if (type == c.attributeType_BOOL) {
        int32_t v = 0;
        // A conversion status of 0 means success. Only the value 1 becomes "TRUE"; 0, 2 or a value
        // that does not convert gives "FALSE".
        return mzComStringC(value.toInt(v) == 0 && v == 1 ? "TRUE" : "FALSE");
    }
    if (type == c.attributeType_DOUBLE) {
        double v = 0;
        value.toDouble(v);
        // Fixed notation with 14 decimals, so 2.5 is stored as "2.50000000000000".
        return mzComStringC::number(v, 'f', 14);
    }
    if (type == c.attributeType_SINT || type == c.attributeType_UINT) {
        int32_t v = 0;
        value.toInt(v);
        return mzComStringC::number(v);
    }
    if (type == c.attributeType_STRING) {
        mzComStringC text;
        value.toString(text);
        return text;
    }
    // A type outside the four groups gives empty text, which addFamilyTableRepresentation later
    // replaces with the part's own value where the part has one.
    return {};
}

// A user attribute's value as text, whatever its type.
NXOpen::NXString AttributeText(const NXOpen::NXObject::AttributeInformation& a) {
    switch (a.Type) {
    case NXOpen::NXObject::AttributeTypeBoolean:
        return a.BooleanValue ? "TRUE" : "FALSE";
    case NXOpen::NXObject::AttributeTypeInteger:
        return std::to_string(a.IntegerValue);
    case NXOpen::NXObject::AttributeTypeReal:
        // The same 14 decimals as in FamilyValueText, so a value inherited from the part reads
        // like one given by the script.
        return mzComStringC::number(a.RealValue, 'f', 14).toUtf8();
    case NXOpen::NXObject::AttributeTypeTime:
        return a.TimeValue;
    default:
        // Takes strings and every type not named above.
        return a.StringValue;
    }
}

// A member name must stay a file of the template's folder: no folders, no "..", none of the
// characters NX refuses in object names, no control characters and no blanks at either end.
bool IsPlainMemberName(const mzComStringC& name) {
    const std::string text = name.toUtf8();
    // The empty name is refused first, because front() and back() below need at least one
    // character. Two dots are refused anywhere, so "a..b" fails as well as "..".
    if (text.empty() || text.find("..") != std::string::npos) return false;
    // Only the ends are tested: "M8 long" passes, " M8" and "M8 " do not.
    if (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' || text.back() == '\t')
        return false;
    // The text is UTF-8. Without the unsigned cast, bytes from 0x80 up could count as negative
    // where char is signed, and names with accented letters would be refused as control
    // characters.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("/\\@*!?:<>|`").find(c) != std::string_view::npos)
            return false;
    return true;
}

} // namespace

// --- the strategy

bool ModelDefinitionImplC::isValid() {
    // The tag is resolved on each call, so the answer follows the object's present state and not
    // the state when the proxy was made.
    return resolveAs<NXOpen::NXObject>(m_handle) != nullptr;
}

mzComStringC ModelDefinitionImplC::getName() {
    // An object that no longer resolves gives an empty name without an error, while one that
    // resolves but has no name raises. Parts answer their leaf name, other NX objects their
    // journal identifier.
    PRX_HANDLER(kTraceFile, "getName()", {
        if (!isValid()) return mzComStringC();
        NXOpen::NXObject* object = resolveAs<NXOpen::NXObject>(m_handle);
        const NXOpen::NXString text = dynamic_cast<NXOpen::Part*>(object)
                                          ? dynamic_cast<NXOpen::Part*>(object)->Leaf()
                                          : object->JournalIdentifier();
        if (text.str().empty()) throw cadExceptionC(mzComStringC(kNoName));
        return NXStr2Str(text);
    });
}

ProxyPtrT<cadDocumentC> ModelDefinitionImplC::getDocument() {
    // The document is a new proxy on the same tag as the definition.
    return ProxyPtrT<cadDocumentC>(new Document(m_handle));
}

int32_t ModelDefinitionImplC::getModelType() {
    auto* part = resolveAs<NXOpen::Part>(m_handle);
    // Any object that is not a part raises here, even if isValid() accepts it.
    if (!part) throw cadExceptionC(mzComStringC(kNoType));
    const cachedProxyConstantsS& c = cachedProxyConstants();
    return isPiecePart(part) ? c.modelType_PART : c.modelType_ASSEMBLY;
}

// The first member of the family takes precedence over the object's own name. For a template
// "bolt" whose identifying column starts with "M8" the answer is "M8"; without a family or without
// members it is "bolt".
mzComStringC ModelDefinitionImplC::getDefaultRepresentationName() {
    NXOpen::NXObject* object = resolveAs<NXOpen::NXObject>(m_handle);
    // Records that a source for the name was found, apart from the text itself: a source with an
    // empty name ends as "<default>", no source at all raises.
    bool named = object != nullptr;
    mzComStringC name;
    if (auto* part = dynamic_cast<NXOpen::Part*>(object))
        name = NXStr2Str(part->Leaf());
    else if (object)
        name = NXStr2Str(object->JournalIdentifier());
    int count = 0;
    tag_t* families = nullptr;
    if (UF_PART_ask_families(m_handle, &count, &families) == 0 && count > 0 && families) {
        UF_FAM_member_data_t column{};
        UF_CALL(UF_FAM_ask_member_column_data(families[0], 1, &column));
        if (column.value_count > 0 && column.values) {
            // The text is taken out of the column before the column is freed below.
            name = mzComStringC::fromUtf8(column.values[0]);
            named = true;
        }
        UF_FAM_free_member_data(&column);
    }
    if (families) UF_free(families);
    if (!named) throw cadExceptionC(mzComStringC(kNoName));
    return name.length() == 0 ? mzComStringC("<default>") : name;
}

// An empty text switches its filter off, and the filters that are set must all match. The full
// list is built first, so on a family template even a narrow filter can load or create every
// member.
mzComVariantArrayC ModelDefinitionImplC::getRepresentationsFiltered(const mzComStringC& memberName,
                                                                    const mzComStringC& levelOfDetailName,
                                                                    const mzComStringC& viewName,
                                                                    int32_t requiredFlags,
                                                                    int32_t excludedFlags) {
    PRX_HANDLER(
        kTraceFile,
        "getRepresentationsFiltered(memberName, levelOfDetailName, viewName, requiredFlags, excludedFlags)", {
            const mzComVariantArrayC all = getRepresentations();
            std::vector<bool> keep(static_cast<size_t>(all.count()), true);
            for (int32_t i = all.count() - 1; i >= 0; --i) {
                // The first pass only marks elements; the second copies the marked ones, which
                // keeps the order of the full list.
                const ProxyPtrT<cadModelRepresentationC> r =
                    variantToProxy<cadModelRepresentationC>(all.at(i));
                // An element that is not a representation keeps its mark and stays in the result.
                if (!r) continue;
                if (memberName.length() > 0 && !(r->GetFamilyTableMemberName() == memberName))
                    keep[i] = false;
                else if (levelOfDetailName.length() > 0 && !(r->GetLevelOfDetailName() == levelOfDetailName))
                    keep[i] = false;
                else if (viewName.length() > 0 && !(r->GetViewName() == viewName))
                    keep[i] = false;
                else {
                    // Every required bit must be set and no excluded one. Type 5 with required 4
                    // and excluded 2 is kept (5 & 4 is 4, 5 & 2 is 0); with excluded 1 it is
                    // dropped.
                    const int32_t type = r->GetRepresentationType();
                    if ((type & requiredFlags) != requiredFlags || (type & excludedFlags) != 0)
                        keep[i] = false;
                }
            }
            mzComVariantArrayC kept;
            for (int32_t i = 0; i < all.count(); ++i)
                if (keep[i]) kept.append(all.at(i));
            return kept;
        });
}

// The base strategy refuses; NX3dModelDefinitionImplC provides the working form.
ProxyPtrT<cadModelRepresentationC> ModelDefinitionImplC::addFamilyTableRepresentation(
    const mzComStringC&, const pageMemC<ProxyPtrT<cadAttributeC>>&, const TviaComApi::DictionaryObj&) {
    throw cadExceptionC(mzComStringC("ModelDefinitionImpl"), mzComStringC("Invalid Operation"));
}

// The attribute lists and AddAttribute are in prxAttributeLists.cpp.

ProxyPtrT<cadModelRepresentationC>
NX3dModelDefinitionImplC::getRepresentationByName(const mzComStringC& name) {
    // The name is read as base, level of detail in angle brackets and view between bars. In
    // "m1<HI>" the brackets are at 2 and 5, so the level is "HI" and the base, cut at the first
    // mark, is "m1". "m1|front|" yields the view "front" and raises, as any view does. The
    // definition's own name, or any base name on a part without a family, answers this part
    // itself.
    PRX_HANDLER(kTraceFile, "getRepresentationByName(name)", {
        if (!isValid()) return ProxyPtrT<cadModelRepresentationC>();
        const int32_t bar = name.indexOf(mzComStringC("|"));
        const int32_t barEnd = bar >= 0 ? name.indexOf(mzComStringC("|"), bar + 1) : -1;
        const int32_t open = name.indexOf(mzComStringC("<"));
        const int32_t close = open >= 0 ? name.indexOf(mzComStringC(">"), open + 1) : -1;
        const mzComStringC view = barEnd > bar ? name.mid(bar + 1, barEnd - bar - 1) : mzComStringC();
        const mzComStringC lod = close > open ? name.mid(open + 1, close - open - 1) : mzComStringC();
        int32_t end = name.length();
        if (bar >= 0) end = bar;
        if (open >= 0 && open < end) end = open;
        const mzComStringC base = name.left(end);
        if (lod.length() > 0 && !(lod == mzComStringC("HI")))
            throw cadExceptionC(mzComStringC("Level of detail name '") + lod + "' unknown.");
        if (view.length() > 0) throw cadExceptionC(mzComStringC("View name '") + view + "' unknown.");
        if (base == getName()) return RepresentationOn(m_handle);
        const tag_t family = FirstFamily(m_handle, false);
        if (family == 0) return RepresentationOn(m_handle);
        // The member is sought by the base name: "m1<HI>" is member m1's only representation.
        const std::vector<mzComStringC> members = MemberNames(family);
        tag_t part = 0, familyInstance = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            // The first row with the name decides: each route below leaves the loop or raises. The
            // row index is what the UF calls take.
            if (!(members[i] == base)) continue;
            try {
                // Throws when the part is not loaded. The exception is swallowed because the
                // search on disk follows.
                if (NXOpen::BasePart* found =
                        NXOpen::Session::GetSession()->Parts()->FindObject(Str2NXStr(base)))
                    part = found->Tag();
            } catch (const NXOpen::NXException&) {
            }
            if (part != 0) {
                // The loaded part was matched by name only. If this gives no instance tag, the
                // test after the loop raises instead of answering an unrelated part.
                UF_PART_ask_family_instance(part, &familyInstance);
                break;
            }
            char* partName = nullptr;
            UF_CALL(UF_PART_find_family_instance(family, static_cast<int>(i), true, true, &partName));
            if (partName) {
                // The search loaded the file, so the name leads to a tag.
                part = UF_PART_ask_part_tag(partName);
                UF_PART_ask_family_instance(part, &familyInstance);
                UF_free(partName);
                break;
            }
            const std::string templatePath = PartName(m_handle);
            // Set before the member is created, so that its file goes into the template's folder.
            UF_CALL(UF_PART_set_family_save_dir(family, FolderOf(templatePath).c_str()));
            UF_CALL(UF_PART_create_family_instance(family, static_cast<int>(i), &part, &familyInstance));
            auto* created = resolveAs<NXOpen::BasePart>(part);
            // Covers a failed creation too: the tag is then still 0 and resolves to nothing.
            if (!created)
                throw cadExceptionC(mzComStringC("Failed to load or create part family instance '") +
                                    members[i] + "' from template '" +
                                    mzComStringC::fromUtf8(templatePath.c_str()) + "'.");
            // Saved at once, so that a later search on disk can find the member instead of
            // creating it again.
            NXOpen::PartSaveStatus* status =
                created->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse);
            if (status) status->Dispose();
            break;
        }
        if (familyInstance == 0 || part == 0)
            throw cadExceptionC(mzComStringC("Failed to find part family instance '") + name +
                                "' in family '" + getName() + "'.");
        return RepresentationOn(part);
    });
}

mzComVariantArrayC NX3dModelDefinitionImplC::getRepresentations() {
    // A part that is no family template has exactly one representation, itself. For a template the
    // result is the template part followed by its members in table order, and producing it may
    // open, create and save parts.
    PRX_HANDLER(kTraceFile, "getRepresentations()", {
        mzComVariantArrayC list;
        if (!isValid()) return list;
        logical isTemplate = false;
        UF_CALL(UF_PART_is_family_template(m_handle, &isTemplate));
        if (!isTemplate) {
            Append(list, RepresentationOn(m_handle));
            return list;
        }
        // A template that is no instance is its own template part: it lists itself and its members.
        tag_t templatePart = 0;
        const int loaded = loadPartFamilyTemplate(m_handle, templatePart);
        if (loaded >= 2) throw cadExceptionC(mzComStringC("Failed To Load Part Template"));
        if (templatePart == 0) return list;
        struct CloseWhenOpened {
            // The result of loadPartFamilyTemplate: 1 makes the destructor close the part again, 0
            // leaves it open, and 2 or more has already raised.
            int loaded;
            tag_t part;
            // Works on every way out, including the error for a member that cannot be produced.
            ~CloseWhenOpened() {
                if (loaded == 1) UF_CALL(UF_PART_close(part, 1, 1));
            }
        } closer{loaded, templatePart};
        fullyLoadPart(templatePart);
        const tag_t family = FirstFamily(templatePart, true);
        Append(list, RepresentationOn(templatePart));
        if (family == 0) return list;
        UF_FAM_family_data_t data{};
        UF_CALL(UF_FAM_ask_family_data(family, &data));
        const std::string templatePath = PartName(templatePart);
        UF_CALL(UF_PART_set_family_save_dir(family, FolderOf(templatePath).c_str()));
        // The column is read once for all members.
        const std::vector<mzComStringC> members = MemberNames(family);
        const int count = data.member_count;
        UF_FAM_free_family_data(&data);
        for (int i = 0; i < count; ++i) {
            tag_t familyInstance = 0;
            // If the name column is shorter than the member count, the member goes on with an
            // empty name; the search on disk and the creation use the index.
            const mzComStringC member = static_cast<size_t>(i) < members.size() ? members[i] : mzComStringC();
            const tag_t part = MemberPart(family, i, member, &familyInstance);
            // One member that cannot be produced fails the whole call; no shortened list is
            // returned.
            if (part == 0 || familyInstance == 0)
                throw cadExceptionC(mzComStringC("Failed To Load or Create Part Instance From Template '") +
                                    mzComStringC::fromUtf8(templatePath.c_str()) + "'.");
            // The template is already at position 0, so member i lands at i + 1: three members
            // give four entries.
            Append(list, RepresentationOn(part));
        }
        return list;
    });
}

// Arguments are checked before the part is touched. Then the columns are settled, the new row is
// keyed and added, its values are written, and last the member's part is produced and saved. These
// steps build on one another, so their order matters.
ProxyPtrT<cadModelRepresentationC>
NX3dModelDefinitionImplC::addFamilyTableRepresentation(const mzComStringC& name,
                                                       const pageMemC<ProxyPtrT<cadAttributeC>>& attributes,
                                                       const TviaComApi::DictionaryObj& values) {
    const cachedProxyConstantsS& c = cachedProxyConstants();
    // Read once at the start, so the error messages can use it without asking NX again after a
    // failure.
    const mzComStringC definitionName = getName();
    if (name == definitionName)
        throw cadExceptionC(mzComStringC("Cannot add a family instance using same name as generic model"));
    if (name.length() >= kMaxMemberName)
        throw cadExceptionC(
            mzComStringC("Cannot add a family instance using a name longer than 384 characters"));
    // A separate pass that only checks, so a refused attribute leaves the family unchanged. Null
    // entries are skipped here and in the later loops.
    for (int64_t i = 0; i < attributes.count(); ++i) {
        cadAttributeC* attribute = attributes.at(i).get();
        if (!attribute) continue;
        // One of the two class bits is enough; an attribute with neither is refused.
        if ((attribute->GetAttributeClass() & (c.attributeClass_PARAMETER | c.attributeClass_DIMENSION)) == 0)
            throw cadExceptionC(
                attribute->GetName() +
                ": Cannot create a family instance using given attributes. Only parameters and "
                "dimensions are allowed");
    }
    // The member's file is made in the template's folder under this name.
    if (name.length() == 0 || !IsPlainMemberName(name))
        throw cadExceptionC(mzComStringC("Cannot add a family instance named '") + name +
                            "': a member name must be a valid object name without folders");
    auto* part = resolveAs<NXOpen::Part>(m_handle);
    if (!part)
        throw cadExceptionC(mzComStringC("Failed to create a part family instance '") + name + "' in '" +
                            definitionName + "': the model is no part");
    try {
        // Stays false if the query fails, in which case a family is created below.
        logical isTemplate = false;
        UF_PART_is_family_template(m_handle, &isTemplate);
        NXOpen::PartFamily::TemplateManager* manager = part->NewPartFamilyTemplateManager();
        // Disposes of the manager on exceptions as well. It is declared before the identifier and
        // the instance definitions, so those are destroyed while the manager still exists.
        struct Disposer {
            NXOpen::PartFamily::TemplateManager* manager;
            ~Disposer() { manager->Dispose(); }
        } disposer{manager};
        // The identifying columns come first, so the family is made before the attributes join it.
        if (!isTemplate) manager->CreatePartFamily();
        const auto partAttribute = static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(6);
        auto chosenPartAttribute =
            [&](const NXOpen::NXString& title) -> NXOpen::PartFamily::FamilyAttribute* {
            // Reads the chosen list afresh on each call, because the loop below adds to it. Type
            // and title must both match; null means the attribute has no column.
            for (NXOpen::PartFamily::FamilyAttribute* a : manager->GetChosenAttributes())
                if (a->Type() == partAttribute && a->Name().str() == title.str()) return a;
            return nullptr;
        };
        std::vector<mzComStringC> texts;
        for (int64_t i = 0; i < attributes.count(); ++i) {
            cadAttributeC* attribute = attributes.at(i).get();
            // One text per attribute, with an empty one for a null entry, so that texts[i] still
            // belongs to attributes[i] when the values are written.
            texts.push_back(attribute ? FamilyValueText(values.Item(mzComVariantC(attribute->GetName())),
                                                        attribute->GetAttributeType())
                                      : mzComStringC());
            if (!attribute) continue;
            const NXOpen::NXString title = Str2NXStr(attribute->GetName());
            try {
                // A column is added only for an attribute the part has and that is not chosen yet,
                // so a repeated attribute or an existing family gets no second column. The list's
                // size is the next free position: with two chosen, the new one goes to 2.
                if (part->HasUserAttribute(title, NXOpen::NXObject::AttributeTypeAny, -1) &&
                    !chosenPartAttribute(title))
                    manager->AddToChosenAttributes({title}, {partAttribute},
                                                   static_cast<int>(manager->GetChosenAttributes().size()));
            } catch (const NXOpen::NXException& e) {
                // Raised here because the outer handler knows neither the attribute nor the value.
                throw cadExceptionC(mzComStringC("Failed to set the value of family attribute '") +
                                    attribute->GetName() + "' to '" + texts.back() +
                                    "': " + mzComStringC::fromUtf8(e.Message()));
            }
        }
        // The columns are settled before this call; the row and its values are written after it.
        manager->EditPartFamily();
        const auto identifier = static_cast<NXOpen::PartFamily::FamilyAttribute::AttrType>(7);
        // Both identifying columns get the same name, so a member "M10" is keyed by "M10" in each.
        const std::unique_ptr<NXOpen::PartFamily::MemberIdentifier> key(
            manager->CreateMemberIdentifier({manager->GetPartFamilyAttribute(identifier, "OS_PART_NAME"),
                                             manager->GetPartFamilyAttribute(identifier, "DB_PART_NO")},
                                            {Str2NXStr(name), Str2NXStr(name)}, ""));
        // The new member follows the family's last one.
        std::unique_ptr<NXOpen::PartFamily::InstanceDefinition> previous;
        if (const tag_t family = FirstFamily(m_handle, true)) {
            UF_FAM_member_data_t first{}, second{};
            UF_CALL(UF_FAM_ask_member_column_data(family, 0, &first));
            UF_CALL(UF_FAM_ask_member_column_data(family, 1, &second));
            // Equal counts make sure the two last entries come from one row; with five rows both
            // are taken at index 4. An empty family or uneven columns leave previous null.
            if (first.value_count > 0 && first.value_count == second.value_count) {
                // Uses the key columns of the new identifier with the last row's values, in the
                // same order.
                NXOpen::PartFamily::MemberIdentifier last(
                    key->Keys(),
                    {first.values[first.value_count - 1], second.values[second.value_count - 1]});
                previous.reset(manager->GetInstanceDefinitionUsingMemberIdentifier(&last));
            }
            // Freed only now, because the identifier above is built from these values.
            UF_FAM_free_member_data(&first);
            UF_FAM_free_member_data(&second);
        }
        const std::unique_ptr<NXOpen::PartFamily::InstanceDefinition> added(
            manager->AddInstanceDefinitionUsingMemberIdentifier(key.get(), previous.get(), Str2NXStr(name)));
        // Stores the new row before any value is set on it; the values are stored by the second
        // save below.
        manager->SavePartFamily();
        for (int64_t i = 0; i < attributes.count(); ++i) {
            cadAttributeC* attribute = attributes.at(i).get();
            if (!attribute) continue;
            // An attribute without a column is passed over, since there is no cell to take its
            // value.
            if (NXOpen::PartFamily::FamilyAttribute* column =
                    chosenPartAttribute(Str2NXStr(attribute->GetName())))
                added->SetValueOfAttribute(column, Str2NXStr(texts[static_cast<size_t>(i)]));
        }
        // Cells still empty inherit the template part's value. If the script gave a length but no
        // material and the part has the material "steel", the new member gets "steel". A column
        // the part has no attribute for stays empty.
        for (NXOpen::PartFamily::FamilyAttribute* column : manager->GetChosenAttributes())
            if (added->GetValueOfAttribute(column).str().empty() &&
                part->HasUserAttribute(column->Name(), NXOpen::NXObject::AttributeTypeAny, -1))
                added->SetValueOfAttribute(
                    column, AttributeText(part->GetUserAttribute(column->Name(),
                                                                 NXOpen::NXObject::AttributeTypeAny, -1)));
        manager->SavePartFamily();
        NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
        // From here on the member is looked up by the name NX returns, not by the one passed in.
        const NXOpen::NXString memberName = manager->EstablishFamilyInstance(Str2NXStr(name));
        NXOpen::BasePart* member = nullptr;
        try {
            // Throws when the member is not loaded, which leads to OpenBase below. The handler
            // covers the whole block, so an NX error while saving takes that route too.
            member = parts->FindObject(memberName);
            const std::string folder = FolderOf(part->FullPath().str());
            manager->SetSaveDirectory(folder);
            // A template "C:/parts/bolt.prt" and the name "M10" give "C:/parts/M10.prt". The
            // earlier check of the name keeps this path inside the template's folder.
            NXOpen::PartSaveStatus* status = member->SaveAs(folder + "/" + name.toUtf8() + ".prt");
            if (status) status->Dispose();
        } catch (const NXOpen::NXException&) {
            NXOpen::PartLoadStatus* status = nullptr;
            member = parts->OpenBase(memberName, &status);
            // OpenBase hands over the load status, which the caller has to dispose of.
            if (status) status->Dispose();
        }
        return RepresentationOn(member ? member->Tag() : 0);
    } catch (const NXOpen::NXException& e) {
        // Turns NX errors into a script error that names the member and the definition.
        throw cadExceptionC(mzComStringC("Failed to create a part family instance '") + name + "' in '" +
                            definitionName + "': " + mzComStringC::fromUtf8(e.Message()));
    }
}

// --- the definition

ModelDefinition::ModelDefinition(tag_t handle)
    : m_impl(std::make_unique<NX3dModelDefinitionImplC>(this, handle)) {}

// Defaulted here, where the strategy's full type is known, as the unique pointer needs it to
// delete the object.
ModelDefinition::~ModelDefinition() = default;

mzStatus ModelDefinition::queryInterface(const mzIIDS& id, mzComPtrT<mzIUnknown>& out) {
    static constexpr mzIIDS kOwn{"ModelDefinition"};
    if (id == kOwn) {
        // The cast through mzIDispatch takes the same base path as getDispatch(), so both lead to
        // one interface pointer of the object.
        out = mzComPtrT<mzIUnknown>(static_cast<mzIUnknown*>(static_cast<mzIDispatch*>(this)));
        return mzStatusOk;
    }
    return cadModelDefinitionImplT<cadModelDefinitionC>::queryInterface(id, out);
}

ProxyPtrT<cadScriptingRootC> ModelDefinition::onGetScriptingRoot() {
    // The root is the registered process-wide one and does not depend on the strategy or the tag.
    return getNXScriptingRoot();
}

bool ModelDefinition::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_impl->isValid(); });
}

mzComStringC ModelDefinition::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", { return m_impl->getName(); });
}

mzComVariantArrayC ModelDefinition::onGetAttributes() {
    // Three zero masks require nothing, exclude nothing and switch off the at-least-one test, so
    // the list is unfiltered.
    PRX_HANDLER(kTraceFile, "onGetAttributes()", { return m_impl->getAttributes(0, 0, 0); });
}

mzComVariantArrayC ModelDefinition::onGetAttributesFilteredByFlags(int32_t iRequiredFlags,
                                                                   int32_t iExcludedFlags,
                                                                   int32_t iAtLeastOneFlags) {
    PRX_HANDLER(kTraceFile,
                "onGetAttributesFilteredByFlags(iRequiredFlags, iExcludedFlags, iAtLeastOneFlags)",
                { return m_impl->getAttributes(iRequiredFlags, iExcludedFlags, iAtLeastOneFlags); });
}

mzComVariantArrayC ModelDefinition::onGetAttributesFilteredByName(mzComStringC name) {
    PRX_HANDLER(kTraceFile, "onGetAttributesFilteredByName(name)",
                { return m_impl->getAttributesFilteredByName(name); });
}

ProxyPtrT<cadAttributeC> ModelDefinition::onAddAttribute(mzComStringC name, uint32_t attributeClass,
                                                         int32_t attributeType, mzComVariantC value) {
    PRX_HANDLER(kTraceFile, "onAddAttribute(name, attributeClass, attributeType, value)",
                { return m_impl->addAttribute(name, attributeClass, attributeType, value); });
}

ProxyPtrT<cadDocumentC> ModelDefinition::onGetDocument() {
    PRX_HANDLER(kTraceFile, "onGetDocument()", { return m_impl->getDocument(); });
}

int32_t ModelDefinition::onGetModelType() {
    PRX_HANDLER(kTraceFile, "onGetModelType()", { return m_impl->getModelType(); });
}

mzComStringC ModelDefinition::onGetDefaultRepresentationName() {
    PRX_HANDLER(kTraceFile, "onGetDefaultRepresentationName()",
                { return m_impl->getDefaultRepresentationName(); });
}

ProxyPtrT<cadModelRepresentationC> ModelDefinition::onGetRepresentationByName(mzComStringC name) {
    // Can open a member's file, or create and save it, when the member is not loaded.
    PRX_HANDLER(kTraceFile, "onGetRepresentationByName(name)",
                { return m_impl->getRepresentationByName(name); });
}

mzComVariantArrayC ModelDefinition::onGetRepresentations() {
    PRX_HANDLER(kTraceFile, "onGetRepresentations()", { return m_impl->getRepresentations(); });
}

mzComVariantArrayC ModelDefinition::onGetRepresentationsFiltered(mzComStringC familyTableMemberName,
                                                                 mzComStringC levelOfDetailName,
                                                                 mzComStringC viewName, int32_t requiredFlags,
                                                                 int32_t excludedFlags) {
    PRX_HANDLER(
        kTraceFile,
        "onGetRepresentationsFiltered(familyTableMemberName, levelOfDetailName, viewName, requiredFlags, "
        "excludedFlags)",
        {
            return m_impl->getRepresentationsFiltered(familyTableMemberName, levelOfDetailName, viewName,
                                                      requiredFlags, excludedFlags);
        });
}

ProxyPtrT<cadModelRepresentationC> ModelDefinition::onAddFamilyTableRepresentation(
    mzComStringC name, pageMemC<ProxyPtrT<cadAttributeC>> attributes, TviaComApi::DictionaryObj values) {
    // Changes the family in the template part and writes the new member's file, unlike the query
    // handlers above.
    PRX_HANDLER(kTraceFile, "onAddFamilyTableRepresentation(name, attributes, values)",
                { return m_impl->addFamilyTableRepresentation(name, attributes, values); });
}

} // namespace TviaCadProxies::RIVU
