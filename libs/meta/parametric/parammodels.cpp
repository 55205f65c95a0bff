// Models, model instances and classifications of the parametric document.
#include "libs/meta/parametric/paramclassify.h"
#include "libs/meta/parametric/paramlists.h"
#include "libs/meta/parametric/paramlookup.h"

#include "libs/TviaMetaApi/metaread/metatext.h"
#include "libs/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

using param_detail::FirstInList;
using param_detail::HoldersListing;
using param_detail::StringMember;

// The ok flag is dropped, so callers cannot tell a missing member from a stored number. That
// matters because 0 is a real entity number, the first child of its collection.
int32_t IntMember(const m3dParamEntityC& entity, const char* key) {
    int32_t ok = 0;
    return entity.getReference(key, ok);
}

} // namespace

// --- Classifications.

mzComStringC m3dParamClassificationValueC::getValueId(int32_t& ok) const {
    return StringMember(*this, "VALUEID", ok);
}
mzComStringC m3dParamClassificationValueC::getValueName(int32_t& ok) const {
    return StringMember(*this, "VALUENAME", ok);
}

mzComStringC m3dParamClassificationEntryC::getClassId(int32_t& ok) const {
    return StringMember(*this, "CLASSID", ok);
}
int32_t m3dParamClassificationEntryC::getClassificationReference() const {
    return IntMember(*this, "PCLASSREF");
}
// The stored number is a position counted from 0: a PCLASSREF of 2 leads to the third child of
// PCLASSES.
m3dParamClassificationC m3dParamClassificationEntryC::getClassification() const {
    return m3dParamClassificationC(resolveReference("PCLASSREF", "PCLASSES"), 0);
}
// Two positions are involved: i selects an element of the entry's own list, and the number found
// there selects a child of PCLASSVALUES. With the list (4, 7), i = 1 gives number 7, the eighth
// value of the document.
m3dParamClassificationValueC m3dParamClassificationEntryC::getValue(int32_t i) const {
    return m3dParamClassificationValueC(resolveListElement("PCLASSVALUEREFS", i, "PCLASSVALUES"), 0);
}
m3dParamClassificationValueC m3dParamClassificationEntryC::findValueById(const mzComStringC& id) const {
    return FirstInList<m3dParamClassificationValueC>(*this, "PCLASSVALUEREFS", "PCLASSVALUES",
                                                     [&](const m3dParamClassificationValueC& v) {
                                                         int32_t ok = 0;
                                                         return v.getValueId(ok) == id;
                                                     });
}
// The link is stored on the other side: models list their entries in PCLASSENTRYREFS. The entry
// therefore has to look through PMODELS for the lists that lead back to it.
pageMemC<m3dParamModelC> m3dParamClassificationEntryC::getModels() const {
    return HoldersListing<m3dParamModelC>(*this, "PMODELS", "PCLASSENTRYREFS", "PCLASSENTRIES");
}

mzComStringC m3dParamClassificationEntryInstanceC::getInstanceId(int32_t& ok) const {
    return StringMember(*this, "INSTANCEID", ok);
}
int32_t m3dParamClassificationEntryInstanceC::getEntryReference() const {
    return IntMember(*this, "PCLASSENTRYREF");
}
m3dParamClassificationEntryC m3dParamClassificationEntryInstanceC::getEntry() const {
    return m3dParamClassificationEntryC(resolveReference("PCLASSENTRYREF", "PCLASSENTRIES"), 0);
}
m3dParamClassificationValueInstanceC m3dParamClassificationEntryInstanceC::getValueInstance(int32_t i) const {
    return m3dParamClassificationValueInstanceC(resolveListElement("PCLASSVALUEIREFS", i, "PCLASSVALUEIS"),
                                                0);
}
// The id is not a member of the value instance. Each comparison follows PCLASSVALUEREF to the
// value and reads its VALUEID, so this search costs one more resolution per element than the
// search by id in an entry.
m3dParamClassificationValueInstanceC
m3dParamClassificationEntryInstanceC::findValueInstanceById(const mzComStringC& id) const {
    return FirstInList<m3dParamClassificationValueInstanceC>(
        *this, "PCLASSVALUEIREFS", "PCLASSVALUEIS",
        [&](const m3dParamClassificationValueInstanceC& v) { return v.getValueId() == id; });
}
pageMemC<m3dParamModelInstanceC> m3dParamClassificationEntryInstanceC::getModelInstances() const {
    return HoldersListing<m3dParamModelInstanceC>(*this, "PMODELIS", "PCLASSENTRYIREFS", "PCLASSENTRYIS");
}

int32_t m3dParamClassificationValueInstanceC::getValueReference() const {
    return IntMember(*this, "PCLASSVALUEREF");
}
m3dParamClassificationValueC m3dParamClassificationValueInstanceC::getValue() const {
    return m3dParamClassificationValueC(resolveReference("PCLASSVALUEREF", "PCLASSVALUES"), 0);
}
// Id and name belong to the referenced value and are shared by its instances, so a change to the
// value shows in each of them. The ok flag is not passed on to the caller.
mzComStringC m3dParamClassificationValueInstanceC::getValueId() const {
    int32_t ok = 0;
    return getValue().getValueId(ok);
}
mzComStringC m3dParamClassificationValueInstanceC::getValueName() const {
    int32_t ok = 0;
    return getValue().getValueName(ok);
}
// VALUE and UNIT, unlike the id and name, are read from the instance's own node, so two instances
// of one value can differ in them.
mzComStringC m3dParamClassificationValueInstanceC::getValueText(int32_t& ok) const {
    return StringMember(*this, "VALUE", ok);
}
mzComStringC m3dParamClassificationValueInstanceC::getUnit(int32_t& ok) const {
    return StringMember(*this, "UNIT", ok);
}
// A reverse search as in getModels, one level down: the entry instances hold the numbers of their
// value instances in PCLASSVALUEIREFS.
pageMemC<m3dParamClassificationEntryInstanceC>
m3dParamClassificationValueInstanceC::getEntryInstances() const {
    return HoldersListing<m3dParamClassificationEntryInstanceC>(*this, "PCLASSENTRYIS", "PCLASSVALUEIREFS",
                                                                "PCLASSVALUEIS");
}

// --- Models.

m3dParamModelInstanceC m3dParamModelC::getModelInstance(int32_t i) const {
    return m3dParamModelInstanceC(resolveListElement("PMODELIREFS", i, "PMODELIS"), 0);
}
m3dParamFeatureC m3dParamModelC::getFeature(int32_t i) const {
    return m3dParamFeatureC(resolveListElement("PFEATREFS", i, "PFEATS"), 0);
}
m3dParamAttributeC m3dParamModelC::getAttribute(int32_t i) const {
    return m3dParamAttributeC(resolveListElement("PATTRREFS", i, "PATTRS"), 0);
}
m3dParamAttachmentC m3dParamModelC::getAttachment(int32_t i) const {
    return m3dParamAttachmentC(resolveListElement("PATTACHREFS", i, "PATTACHS"), 0);
}
m3dParamClassificationEntryC m3dParamModelC::getClassificationEntry(int32_t i) const {
    return m3dParamClassificationEntryC(resolveListElement("PCLASSENTRYREFS", i, "PCLASSENTRIES"), 0);
}

m3dParamModelInstanceC m3dParamModelC::findModelInstanceByName(const mzComStringC& name) const {
    return FirstInList<m3dParamModelInstanceC>(
        *this, "PMODELIREFS", "PMODELIS",
        [&](const m3dParamModelInstanceC& m) { return m.getNameValue() == name; });
}

// Classifications are compared by node and not by name, so two of them with the same NAME stay
// apart even when they use the same class id.
m3dParamClassificationEntryC
m3dParamModelC::findClassificationEntry(const m3dParamClassificationC& classification,
                                        const mzComStringC& classId) const {
    return FirstInList<m3dParamClassificationEntryC>(
        *this, "PCLASSENTRYREFS", "PCLASSENTRIES", [&](const m3dParamClassificationEntryC& e) {
            int32_t ok = 0;
            return e.getClassification().getNode() == classification.getNode() && e.getClassId(ok) == classId;
        });
}

// The classification is not looked at, so the class id alone has to identify the entry. Use
// findClassificationEntry where the same id may occur in several classifications.
m3dParamClassificationEntryC m3dParamModelC::findClassificationEntryById(const mzComStringC& classId) const {
    return FirstInList<m3dParamClassificationEntryC>(*this, "PCLASSENTRYREFS", "PCLASSENTRIES",
                                                     [&](const m3dParamClassificationEntryC& e) {
                                                         int32_t ok = 0;
                                                         return e.getClassId(ok) == classId;
                                                     });
}

// The model has no identifier of its own here: it takes that of instance 0, and further instances
// are not consulted. The count is tested first, so a model without instances gives an empty
// string.
mzComStringC m3dParamModelC::getMIdent() const {
    if (getModelInstanceCount() == 0) return mzComStringC();
    return getModelInstance(0).getMIdent();
}

// A model is scaled through its instances; nothing is changed on the model's own node here. There
// is no check for duplicates, so an instance number that stands twice in PMODELIREFS is scaled
// twice.
int32_t m3dParamModelC::scale(double factor) {
    // This has to be a named local: a temporary would be destroyed at the end of the statement,
    // before the loop starts. Each instance's scale opens a scope on its document again, so scopes
    // nest.
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getModelInstanceCount(); ++i)
        getModelInstance(i).scale(factor);
    return 1;
}

// Takes the same path as scale, instance by instance in list order, with the same scope held
// around the loop.
int32_t m3dParamModelC::transform(const matrixC4x4<double>& m) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getModelInstanceCount(); ++i)
        getModelInstance(i).transform(m);
    return 1;
}

// --- Model instances.

int32_t m3dParamModelInstanceC::getModelReference() const {
    return IntMember(*this, "PMODELREF");
}

m3dParamModelC m3dParamModelInstanceC::getModel() const {
    return m3dParamModelC(resolveReference("PMODELREF", "PMODELS"), 0);
}

// Only the feature's name is used, so features of the same name are not told apart. The search for
// entry instances below compares nodes instead.
m3dParamFeatureInstanceC m3dParamModelInstanceC::findFeatureInstance(const m3dParamFeatureC& feature) const {
    return findFeatureInstance(feature.getNameValue());
}

// The identifier is stored as an attribute instance named MIDENT and not as a member; an instance
// without that attribute gives an empty string.
mzComStringC m3dParamModelInstanceC::getMIdent() const {
    const m3dParamAttributeInstanceC found = findAttributeInstanceByName(mzComStringC("MIDENT"));
    return found.getNode() ? found.getValue() : mzComStringC();
}

m3dParamClassificationEntryInstanceC m3dParamModelInstanceC::getClassificationEntryInstance(int32_t i) const {
    return m3dParamClassificationEntryInstanceC(resolveListElement("PCLASSENTRYIREFS", i, "PCLASSENTRYIS"),
                                                0);
}

// The entry passed in must have a node, since the comparison is by node alone; the lookup by
// classification and class id tests this before it calls here.
m3dParamClassificationEntryInstanceC
m3dParamModelInstanceC::findClassificationEntryInstance(const m3dParamClassificationEntryC& entry) const {
    return FirstInList<m3dParamClassificationEntryInstanceC>(
        *this, "PCLASSENTRYIREFS", "PCLASSENTRYIS", [&](const m3dParamClassificationEntryInstanceC& e) {
            return e.getEntry().getNode() == entry.getNode();
        });
}

// An entry instance carries no class id of its own. The search therefore goes up to the model,
// finds the entry by classification and class id there, and comes back down to the instance that
// refers to this entry.
m3dParamClassificationEntryInstanceC
m3dParamModelInstanceC::getClassificationEntryInstanceById(const m3dParamClassificationC& classification,
                                                           const mzComStringC& classId) const {
    const m3dParamClassificationEntryC entry = getModel().findClassificationEntry(classification, classId);
    // No entry matches no instance (an instance whose entry does not resolve has no node either).
    if (!entry.getNode()) return m3dParamClassificationEntryInstanceC();
    return findClassificationEntryInstance(entry);
}

m3dParamClassificationEntryInstanceC
m3dParamModelInstanceC::getClassificationEntryInstanceByName(const mzComStringC& classification,
                                                             const mzComStringC& classId) const {
    return getClassificationEntryInstanceById(getDocument().getClassificationByName(classification), classId);
}

namespace {

// The children of a collection in number order, walked once along their links: the lists resolve
// their numbers here instead of searching the collection from its first child for every element.
class CollectionIndexC {
public:
    // Returning false tells the search that this child is not the wanted one, so it runs to the
    // end and every child is recorded. The result is a snapshot: an entity appended to the
    // collection later is not in it.
    CollectionIndexC(const m3dParamDocumentC& document, const char* key) {
        document.findEntity(key, [this](metaTreePtrT node) {
            nodes_.push_back(node);
            return false;
        });
    }
    // With three children, 0 to 2 give a node, and -1 or 3 give null. The sign is tested before
    // the cast, which would turn a negative number into a huge index.
    metaTreePtrT at(int32_t number) const {
        return number >= 0 && number < static_cast<int32_t>(nodes_.size())
                   ? nodes_[static_cast<size_t>(number)]
                   : nullptr;
    }

private:
    // The slot of a node is its entity number. The pointers are borrowed from the document and are
    // not released here.
    std::vector<metaTreePtrT> nodes_;
};

// A new last child named key holding the text, made in three store calls; the list is new, so no
// member of that key is there to be replaced.
void AppendText(metaTreeApi* api, metaTreePtrT parent, std::u16string_view key, std::u16string_view text) {
    metaTreePtrT child = nullptr, value = nullptr;
    // A null parent is accepted on purpose of the call chain: when AppendChild fails, its null can
    // be passed on and the texts below it are simply not written.
    if (!parent ||
        api->createNamedChild(parent, key.data(), static_cast<int32_t>(key.size()), -1, &child) != metaOk ||
        !child)
        return;
    // The string node starts out unattached and becomes the child's value only through
    // appendChain. If it cannot be made, the named child stays in the tree without a value.
    if (api->createStringNode(text.data(), static_cast<int32_t>(text.size()), &value) != metaOk || !value)
        return;
    api->appendChain(child, value);
}

// A new last child named key, without a value.
metaTreePtrT AppendChild(metaTreeApi* api, metaTreePtrT parent, std::u16string_view key) {
    metaTreePtrT child = nullptr;
    // The result may be null and may be used directly as the parent of the next append, which then
    // does nothing.
    if (!parent ||
        api->createNamedChild(parent, key.data(), static_cast<int32_t>(key.size()), -1, &child) != metaOk)
        return nullptr;
    return child;
}

// One key in two forms: the narrow one for getChild, the wide one for comparing with the names in
// the store without a conversion. Both must spell the same key, or the pass misses a member that
// is present.
struct MemberKeyS {
    const char* key;
    std::u16string_view wide;
};

// The members of an entity that the list reads, found in one pass over its children (each getter
// searches them again); the ones missing are then created in the order given, as the getters the
// walk used to call in that order would.
template <size_t N>
std::array<metaTreePtrT, N> Members(metaTreeApi* api, metaTreePtrT node, const MemberKeyS (&keys)[N]) {
    std::array<metaTreePtrT, N> found{};
    // An entity that did not resolve gives only null members, and nothing is created for it.
    // Reference and String accept those nulls and read 0 and empty text.
    if (!node) return found;
    size_t missing = N;
    for (metaTreePtrT c = meta_detail::firstChild(api, node); c && missing;
         c = meta_detail::nextSibling(api, c)) {
        std::u16string_view name;
        if (!meta_detail::nameOf(api, c, &name)) continue;
        // A slot that is filled is not overwritten, so the first child of a name wins over later
        // duplicates. The outer loop ends as soon as missing reaches 0.
        for (size_t k = 0; k < N; ++k)
            if (!found[k] && name == keys[k].wide) {
                found[k] = c;
                --missing;
                break;
            }
    }
    const metaObjectC view(node, 0);
    // Creation waits until the pass is over, so the sibling chain does not change while it is
    // walked. An entry instance that has only INSTANCEID gets PCLASSENTRYREF and then
    // PCLASSVALUEIREFS, in key order.
    for (size_t k = 0; k < N; ++k)
        if (!found[k]) found[k] = view.getChild(keys[k].key);
    return found;
}

// The elements of a reference list as its getValues reads them: every child, 0 for one that is no
// number.
std::vector<int32_t> References(metaTreeApi* api, metaTreePtrT list) {
    // An element that is no number keeps its place instead of being skipped: the list (3, text, 5)
    // reads as 3, 0, 5. That 0 is then resolved like any other number, to the first child of the
    // collection.
    std::vector<int32_t> numbers;
    for (metaTreePtrT c = list ? meta_detail::firstChild(api, list) : nullptr; c;
         c = meta_detail::nextSibling(api, c)) {
        double v = 0.0;
        numbers.push_back(api->nodeNumber(c, &v) == metaOk ? meta_detail::numberTraitsT<int32_t>::from(v)
                                                           : 0);
    }
    return numbers;
}

// The member's number as its int getter reads it (a first child that is no number reads 0).
int32_t Reference(metaTreeApi* api, metaTreePtrT member) {
    // A null member reads 0 as well, so a missing reference leads to the first entity of its
    // collection and not to none.
    const metaTreePtrT value = member ? meta_detail::firstChild(api, member) : nullptr;
    double v = 0.0;
    return value && api->nodeNumber(value, &v) == metaOk ? meta_detail::numberTraitsT<int32_t>::from(v) : 0;
}

// The member's string value as its string getter reads it: the first child when it is a string,
// else empty.
std::u16string_view String(metaTreeApi* api, metaTreePtrT member) {
    // The returned view borrows the store's characters and copies nothing. Code that keeps the
    // text makes its own string, as the list of names in getDocClassifyList does.
    const metaTreePtrT value = member ? meta_detail::firstChild(api, member) : nullptr;
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (!value || api->nodeString(value, &text, &length) != metaOk || !text) return {};
    return {text, static_cast<size_t>(length)};
}

// The order in these tables is part of the code: Members returns its results in the same order,
// and getDocClassifyList reads them by position, such as instance[1] for INSTANCEID. It is also
// the order in which missing members are created.
constexpr MemberKeyS kEntryInstanceKeys[] = {{"PCLASSENTRYREF", u"PCLASSENTRYREF"},
                                             {"INSTANCEID", u"INSTANCEID"},
                                             {"PCLASSVALUEIREFS", u"PCLASSVALUEIREFS"}};
constexpr MemberKeyS kEntryKeys[] = {{"PCLASSREF", u"PCLASSREF"}, {"CLASSID", u"CLASSID"}};
constexpr MemberKeyS kNameKey[] = {{"NAME", u"NAME"}};
constexpr MemberKeyS kValueInstanceKeys[] = {
    {"PCLASSVALUEREF", u"PCLASSVALUEREF"}, {"VALUE", u"VALUE"}, {"UNIT", u"UNIT"}};
constexpr MemberKeyS kValueKeys[] = {{"VALUEID", u"VALUEID"}, {"VALUENAME", u"VALUENAME"}};

} // namespace

// Builds a tree of four levels: one DOCCLASSIFYINFO per classification name, in it one
// DOCCLASSIFYIDINFO per held entry instance, and in that one DOCCLASSIFYVARINFO per value
// instance. Each level follows a number through one of the indexes: entry instance to entry to
// classification for the group, and value instance to value for the variables.
mDocClassifyListC m3dParamModelInstanceC::getDocClassifyList() const {
    mDocClassifyListC list = mDocClassifyListC::createDetached(1);
    const m3dParamDocumentC document = getDocument();
    // Nothing below writes the document but the members the reads create: the collections and the
    // lists are read once, and the list is built with plain appends (it is new, and only this walk
    // adds to it).
    const CollectionIndexC entryInstances(document, "PCLASSENTRYIS"), entries(document, "PCLASSENTRIES"),
        classifications(document, "PCLASSES"), values(document, "PCLASSVALUES"),
        valueInstances(document, "PCLASSVALUEIS");
    const metaTreePtrT heldList = getChild("PCLASSENTRYIREFS");
    metaTreeApi* api = getMetaTreeApi();
    if (!api || !list.getNode()) return list;
    const std::vector<int32_t> held = References(api, heldList);
    // The systems made so far with their membership lists, merged by name.
    std::vector<std::pair<std::u16string, metaTreePtrT>> systems;
    // Keyed by classification node, so a NAME is read once per classification. The systems are
    // keyed by the text, so two classifications with equal names end up in one group.
    std::vector<std::pair<metaTreePtrT, std::u16string>> names;
    for (size_t i = 0; i < held.size(); ++i) {
        const auto instance = Members(api, entryInstances.at(held[i]), kEntryInstanceKeys);
        const auto entry = Members(api, entries.at(Reference(api, instance[0])), kEntryKeys);
        // A classification's NAME, once read (and created when missing), stays what it was.
        const metaTreePtrT classification = classifications.at(Reference(api, entry[0]));
        auto named = std::find_if(names.begin(), names.end(),
                                  [&](const auto& n) { return n.first == classification; });
        // A null classification is not looked up but entered again with an empty name, so entries
        // without a classification are gathered under the system whose name is empty.
        if (named == names.end() || !classification) {
            names.emplace_back(classification,
                               std::u16string(String(api, Members(api, classification, kNameKey)[0])));
            // emplace_back may move the vector's storage and invalidate the iterator, so it is set
            // again to the new last element. The reference taken from it stays valid for this
            // pass, because names does not grow again before the next one.
            named = names.end() - 1;
        }
        const std::u16string& systemName = named->second;
        auto system = std::find_if(systems.begin(), systems.end(),
                                   [&](const auto& s) { return s.first == systemName; });
        // Groups appear in the order of their first use. Held instances with the system names A,
        // B, A give two groups, with the first and third membership in A and the second in B.
        if (system == systems.end()) {
            const metaTreePtrT info = AppendChild(api, list.getNode(), u"DOCCLASSIFYINFO");
            AppendText(api, info, u"NAME", systemName);
            systems.emplace_back(systemName, AppendChild(api, info, u"DOCCLASSIFYIDLIST"));
            system = systems.end() - 1;
        }
        const metaTreePtrT membership = AppendChild(api, system->second, u"DOCCLASSIFYIDINFO");
        // The id list stored for a system is null when it could not be created. Its memberships
        // then come back null too and are left out, while the other systems continue.
        if (!membership) continue;
        // The two ids come from different entities: the class id from the shared entry, the
        // instance id from this instance's INSTANCEID, which is written under the name INSTID.
        AppendText(api, membership, u"CLASSID", String(api, entry[1]));
        AppendText(api, membership, u"INSTID", String(api, instance[1]));
        const metaTreePtrT variables = AppendChild(api, membership, u"DOCCLASSIFYVARLIST");
        const std::vector<int32_t> held2 = References(api, instance[2]);
        for (size_t k = 0; k < held2.size(); ++k) {
            const auto valueInstance = Members(api, valueInstances.at(held2[k]), kValueInstanceKeys);
            const auto value = Members(api, values.at(Reference(api, valueInstance[0])), kValueKeys);
            // Each element of the list asks for one variable, even when its number resolves to no
            // value instance; VALUE and UNIT are then empty.
            const metaTreePtrT variable = AppendChild(api, variables, u"DOCCLASSIFYVARINFO");
            AppendText(api, variable, u"VARID", String(api, value[0]));
            AppendText(api, variable, u"VARNAME", String(api, value[1]));
            AppendText(api, variable, u"VALUE", String(api, valueInstance[1]));
            AppendText(api, variable, u"UNIT", String(api, valueInstance[2]));
        }
    }
    return list;
}

// Works on the feature instances first and then on the annotation instances, both within one
// lookup scope. The result is 1 whether or not the instance holds any.
int32_t m3dParamModelInstanceC::scale(double factor) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    scaleHeldFeatureInstances(*this, factor);
    scaleHeldAnnotationInstances(*this, factor);
    return 1;
}

int32_t m3dParamModelInstanceC::transform(const matrixC4x4<double>& m) {
    const param_lookup::ScopeC lookups(getDocument().getNode());
    transformHeldFeatureInstances(*this, m);
    transformHeldAnnotationInstances(*this, m);
    return 1;
}

// --- The document's lookups.

m3dParamModelInstanceC m3dParamDocumentC::getSelectedInstance() const {
    const m3dParamModelC root = getRootModel();
    // Leaving here also avoids a write: reading the selected name below creates the
    // SELECTEDINSTANCE member when it is missing.
    if (!root.getNode()) return m3dParamModelInstanceC();
    int32_t ok = 0;
    // The name is searched among the root model's instances only, so an instance of that name
    // under another model is not found.
    return root.findModelInstanceByName(getDocumentPreferences().getSelectedInstanceName(ok));
}

// The holder's node is viewed as a model without a look at its tag, because the search by name is
// a member of the model class. The caller has to pass a model.
m3dParamModelInstanceC m3dParamDocumentC::findModelInstance(const m3dParamEntityC& holder,
                                                            const mzComStringC& name) {
    return m3dParamModelC(holder.getNode(), 0).findModelInstanceByName(name);
}

m3dParamClassificationEntryC m3dParamDocumentC::findClassificationEntry(const m3dParamEntityC& holder,
                                                                        const mzComStringC& classId) {
    return m3dParamModelC(holder.getNode(), 0).findClassificationEntryById(classId);
}

// This search and the three after it are members of the entity base class, so the holder is used
// as it is and need not be a model.
m3dParamFeatureC m3dParamDocumentC::findFeature(const m3dParamEntityC& holder, const mzComStringC& name) {
    return holder.findFeature(name);
}

m3dParamFeatureInstanceC m3dParamDocumentC::findFeatureInstance(const m3dParamEntityC& holder,
                                                                const mzComStringC& name) {
    return holder.findFeatureInstance(name);
}

m3dParamAttributeC m3dParamDocumentC::findParamAttribute(const m3dParamEntityC& holder,
                                                         const mzComStringC& name) {
    return holder.findAttributeByName(name);
}

m3dParamAttributeInstanceC m3dParamDocumentC::findParamAttributeInstance(const m3dParamEntityC& holder,
                                                                         const mzComStringC& name) {
    return holder.findAttributeInstanceByName(name);
}
