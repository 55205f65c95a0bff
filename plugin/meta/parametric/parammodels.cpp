// Models, model instances and classifications of the parametric document.
#include "plugin/meta/parametric/paramclassify.h"
#include "plugin/meta/parametric/paramlists.h"
#include "plugin/meta/parametric/paramlookup.h"

#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metatreebuilder.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using param_detail::FirstInList;
using param_detail::HoldersListing;
using param_detail::StringMember;

// The ok flag is dropped, so callers cannot tell a missing member from a stored number that reads
// the same.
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
// The stored number counts within the collection named by the second key, so the two keys belong
// together: a PCLASSREF number is a place in PCLASSES.
m3dParamClassificationC m3dParamClassificationEntryC::getClassification() const {
    return m3dParamClassificationC(resolveReference("PCLASSREF", "PCLASSES"), 0);
}
// Takes two steps: element i of the entry's own list is a number, and that number picks the value
// in PCLASSVALUES. So i is a place in this list, not the value's number in the document.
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
// Goes against the direction of the references: models name their entries in PCLASSENTRYREFS, and
// this lists the models that name this one.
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
// The id is read from the value that PCLASSVALUEREF names, not from the instance, so a change to
// that value shows in the instances that refer to it.
mzComStringC m3dParamClassificationValueInstanceC::getValueId() const {
    int32_t ok = 0;
    return getValue().getValueId(ok);
}
mzComStringC m3dParamClassificationValueInstanceC::getValueName() const {
    int32_t ok = 0;
    return getValue().getValueName(ok);
}
// Unlike the id and the name, the text and the unit are read from the instance itself, so two
// instances of one value can differ in both.
mzComStringC m3dParamClassificationValueInstanceC::getValueText(int32_t& ok) const {
    return StringMember(*this, "VALUE", ok);
}
mzComStringC m3dParamClassificationValueInstanceC::getUnit(int32_t& ok) const {
    return StringMember(*this, "UNIT", ok);
}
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

// Compares the classification by node and not by name, so an equal class id under another
// classification does not match, even when the two classifications are named alike.
m3dParamClassificationEntryC
m3dParamModelC::findClassificationEntry(const m3dParamClassificationC& classification,
                                        const mzComStringC& classId) const {
    return FirstInList<m3dParamClassificationEntryC>(
        *this, "PCLASSENTRYREFS", "PCLASSENTRIES", [&](const m3dParamClassificationEntryC& e) {
            int32_t ok = 0;
            return e.getClassification().getNode() == classification.getNode() && e.getClassId(ok) == classId;
        });
}

m3dParamClassificationEntryC m3dParamModelC::findClassificationEntryById(const mzComStringC& classId) const {
    return FirstInList<m3dParamClassificationEntryC>(*this, "PCLASSENTRYREFS", "PCLASSENTRIES",
                                                     [&](const m3dParamClassificationEntryC& e) {
                                                         int32_t ok = 0;
                                                         return e.getClassId(ok) == classId;
                                                     });
}

// The first instance answers for the whole model; later ones are not asked, even when the first
// has no identifier.
mzComStringC m3dParamModelC::getMIdent() const {
    if (getModelInstanceCount() == 0) return mzComStringC();
    return getModelInstance(0).getMIdent();
}

int32_t m3dParamModelC::scale(double factor) {
    // Opened before the loop so that the instances share one lookup index. Each instance's scale
    // makes a scope of its own, which finds this one active on the thread and opens nothing. The
    // object needs its name: an unnamed temporary would close before the loop starts.
    const param_lookup::ScopeC lookups(getDocument().getNode());
    for (int32_t i = 0; i < getModelInstanceCount(); ++i)
        getModelInstance(i).scale(factor);
    return 1;
}

int32_t m3dParamModelC::transform(const matrixC4x4<double>& m) {
    // Held until the return, as in scale. With three instances the index is built at most once per
    // kind of lookup, and each later instance adds just the locations and vectors appended since
    // the last lookup.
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

// Matches by the feature's name and not by its reference, so the result is the one a search for
// that name gives.
m3dParamFeatureInstanceC m3dParamModelInstanceC::findFeatureInstance(const m3dParamFeatureC& feature) const {
    return findFeatureInstance(feature.getNameValue());
}

// The identifier is an ordinary attribute instance named MIDENT; without one the result is an
// empty string.
mzComStringC m3dParamModelInstanceC::getMIdent() const {
    const m3dParamAttributeInstanceC found = findAttributeInstanceByName(mzComStringC("MIDENT"));
    return found.getNode() ? found.getValue() : mzComStringC();
}

m3dParamClassificationEntryInstanceC m3dParamModelInstanceC::getClassificationEntryInstance(int32_t i) const {
    return m3dParamClassificationEntryInstanceC(resolveListElement("PCLASSENTRYIREFS", i, "PCLASSENTRYIS"),
                                                0);
}

m3dParamClassificationEntryInstanceC
m3dParamModelInstanceC::findClassificationEntryInstance(const m3dParamClassificationEntryC& entry) const {
    return FirstInList<m3dParamClassificationEntryInstanceC>(
        *this, "PCLASSENTRYIREFS", "PCLASSENTRYIS", [&](const m3dParamClassificationEntryInstanceC& e) {
            return e.getEntry().getNode() == entry.getNode();
        });
}

m3dParamClassificationEntryInstanceC
m3dParamModelInstanceC::getClassificationEntryInstanceById(const m3dParamClassificationC& classification,
                                                           const mzComStringC& classId) const {
    // The class id belongs to the entry, so the model's entry is found first and then the instance
    // that refers to it. This needs the instance's own model reference to resolve.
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

// Reads the children of a node with their first children in one store call (two when there are
// more than the buffer holds). The span stays valid until the next read. The buffer is the thread's
// and kept: a large one made and freed for every list sent the heap into a consolidation each time.
// So only one reader is in use on a thread at a time (nothing the walk calls makes another).
class ChildReaderC {
public:
    // A fresh thread buffer is empty, so it gets room for 16 children before the first read. It
    // only grows after that, and later readers on the thread start with the size it has reached.
    explicit ChildReaderC(metaTreeApi* api) : api_(api), buffer_(Buffer()) {
        if (buffer_.size() < 16) buffer_.resize(16);
    }
    // A copy would write into the same buffer and overwrite the children the first reader's span
    // still shows.
    ChildReaderC(const ChildReaderC&) = delete;
    ChildReaderC& operator=(const ChildReaderC&) = delete;
    std::span<const metaChildInfoS> read(metaTreePtrT node) {
        int32_t count = 0;
        // A null store, a null node and a failed read all give an empty span, so callers see them
        // as a node without children. With 40 children and room for 16, the call succeeds with a
        // count of 40, and the next step grows the buffer and reads again.
        if (!api_ || !node ||
            api_->readChildren(node, buffer_.data(), static_cast<int32_t>(buffer_.size()), &count) != metaOk)
            return {};
        if (static_cast<size_t>(count) > buffer_.size()) {
            buffer_.resize(static_cast<size_t>(count));
            if (api_->readChildren(node, buffer_.data(), count, &count) != metaOk) return {};
        }
        // The count is limited to the buffer's size because the second call may report a new
        // count, and the span must not reach past the buffer.
        return {buffer_.data(), std::min(static_cast<size_t>(count), buffer_.size())};
    }
    metaTreeApi* api() const { return api_; }

private:
    static std::vector<metaChildInfoS>& Buffer() {
        thread_local std::vector<metaChildInfoS> buffer;
        return buffer;
    }
    metaTreeApi* api_;
    std::vector<metaChildInfoS>& buffer_;
};

// The children of a collection in number order, read once: the lists resolve their numbers here
// instead of searching the collection from its first child for every element.
class CollectionIndexC {
public:
    CollectionIndexC(ChildReaderC& reader, const m3dParamDocumentC& document, const char* key) {
        // The nodes are copied out because the next read overwrites the buffer. No child is
        // skipped, whatever its kind, since its place is its number.
        for (const metaChildInfoS& c : reader.read(document.getCollection(key).getNode()))
            nodes_.push_back(c.child.node);
    }
    // A number outside the collection gives null: with five children, 0 to 4 resolve and -1 or 5
    // do not. Members accepts that null and returns empty members.
    metaTreePtrT at(int32_t number) const {
        return number >= 0 && number < static_cast<int32_t>(nodes_.size())
                   ? nodes_[static_cast<size_t>(number)]
                   : nullptr;
    }

private:
    std::vector<metaTreePtrT> nodes_;
};

// One name in two spellings: wide to compare with the text the store returns, narrow for getChild.
// They must agree, or the scan would miss a member that is present.
struct MemberKeyS {
    const char* key;
    std::u16string_view wide;
};

// A member the list reads: its node, and its value when it was read with its entity (a member the
// read created has none yet and is read on its own).
struct MemberS {
    metaTreePtrT node = nullptr;
    // While this is false, value holds nothing from the store, and Reference and String ask the
    // store through node instead.
    bool read = false;
    metaNodeInfoS value;
};

// The members of an entity that the list reads, found in one read of its children (each getter
// searches them again); the ones missing are then created in the order given, as the getters the
// walk used to call in that order would.
template <size_t N>
std::array<MemberS, N> Members(ChildReaderC& reader, metaTreePtrT node, const MemberKeyS (&keys)[N]) {
    // For a null entity the members stay empty and getChild is not called, so nothing is created.
    std::array<MemberS, N> found{};
    if (!node) return found;
    for (const metaChildInfoS& c : reader.read(node)) {
        if (c.child.kind != metaNodeKindE::name) continue;
        // The first child with a given name wins; a later one of the same name finds the place
        // taken. The node and value are copied, so the result outlives the reader's next read.
        for (size_t k = 0; k < N; ++k)
            if (!found[k].node && c.child.text == keys[k].wide) {
                found[k] = {c.child.node, true, c.value};
                break;
            }
    }
    // Creating waits until the scan is over, so the children are not changed while they are being
    // read. These members keep read false.
    const metaObjectC view(node, 0);
    for (size_t k = 0; k < N; ++k)
        if (!found[k].node) found[k].node = view.getChild(keys[k].key);
    return found;
}

// Falls back to 0 for a missing or non-numeric value. 0 is also a valid number, which
// CollectionIndexC::at resolves to the collection's first child.
int32_t NumberOf(const metaNodeInfoS& value) {
    const bool number =
        value.node && (value.kind == metaNodeKindE::integer || value.kind == metaNodeKindE::real);
    return number ? meta_detail::numberTraitsT<int32_t>::from(value.number) : 0;
}

// The elements of a reference list as its getValues reads them: every child, 0 for one that is no
// number.
std::vector<int32_t> References(ChildReaderC& reader, metaTreePtrT list) {
    std::vector<int32_t> numbers;
    for (const metaChildInfoS& c : reader.read(list))
        numbers.push_back(NumberOf(c.child));
    return numbers;
}

// The member's number as its int getter reads it (a first child that is no number reads 0).
int32_t Reference(ChildReaderC& reader, const MemberS& member) {
    if (member.read) return NumberOf(member.value);
    metaTreeApi* api = reader.api();
    const metaTreePtrT value = member.node ? meta_detail::firstChild(api, member.node) : nullptr;
    double v = 0.0;
    return value && api->nodeNumber(value, &v) == metaOk ? meta_detail::numberTraitsT<int32_t>::from(v) : 0;
}

// The member's string value as its string getter reads it: the first child when it is a string,
// else empty.
std::u16string_view String(ChildReaderC& reader, const MemberS& member) {
    if (member.read)
        return member.value.node && member.value.kind == metaNodeKindE::string ? member.value.text
                                                                               : std::u16string_view();
    metaTreeApi* api = reader.api();
    const metaTreePtrT value = member.node ? meta_detail::firstChild(api, member.node) : nullptr;
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (!value || api->nodeString(value, &text, &length) != metaOk || !text) return {};
    return {text, static_cast<size_t>(length)};
}

// The order matters twice: getDocClassifyList picks the members by position, here 0 for the entry,
// 1 for the instance id and 2 for the value list, and missing members are created in this order.
constexpr MemberKeyS kEntryInstanceKeys[] = {{"PCLASSENTRYREF", u"PCLASSENTRYREF"},
                                             {"INSTANCEID", u"INSTANCEID"},
                                             {"PCLASSVALUEIREFS", u"PCLASSVALUEIREFS"}};
constexpr MemberKeyS kEntryKeys[] = {{"PCLASSREF", u"PCLASSREF"}, {"CLASSID", u"CLASSID"}};
constexpr MemberKeyS kNameKey[] = {{"NAME", u"NAME"}};
// Position 0 leads to the value's definition, read with kValueKeys; 1 and 2 are the instance's own
// text and unit.
constexpr MemberKeyS kValueInstanceKeys[] = {
    {"PCLASSVALUEREF", u"PCLASSVALUEREF"}, {"VALUE", u"VALUE"}, {"UNIT", u"UNIT"}};
constexpr MemberKeyS kValueKeys[] = {{"VALUEID", u"VALUEID"}, {"VALUENAME", u"VALUENAME"}};

} // namespace

// Builds a tree by classification system: a DOCCLASSIFYINFO for each distinct name, in it one
// DOCCLASSIFYIDINFO for each held entry instance, and in that one DOCCLASSIFYVARINFO for each
// value instance. Held instances of systems A, B, A give two infos, the first with two
// memberships. Systems come in the order in which they are first met.
mDocClassifyListC m3dParamModelInstanceC::getDocClassifyList() const {
    mDocClassifyListC list = mDocClassifyListC::createDetached(1);
    const m3dParamDocumentC document = getDocument();
    // Nothing below writes the document but the members the reads create: the collections and the
    // lists are read once, each entity's members in one store call, and each membership of the list
    // is made in one call and appended in another (the list is new, and only this walk adds to it).
    metaTreeApi* api = getMetaTreeApi();
    // One reader serves the whole walk; each step below copies what it needs before the next read
    // replaces the buffer's content.
    ChildReaderC reader(api);
    // Built one after the other, each copying its nodes before the next collection is read into
    // the shared buffer.
    const CollectionIndexC entryInstances(reader, document, "PCLASSENTRYIS"),
        entries(reader, document, "PCLASSENTRIES"), classifications(reader, document, "PCLASSES"),
        values(reader, document, "PCLASSVALUES"), valueInstances(reader, document, "PCLASSVALUEIS");
    const metaTreePtrT heldList = getChild("PCLASSENTRYIREFS");
    if (!api || !list.getNode()) return list;
    // Taken as a copy because the loop over it reads instances, entries and values through the
    // same reader.
    const std::vector<int32_t> held = References(reader, heldList);
    // The systems made so far with their membership lists, merged by name. The names are views of
    // the classifications' NAME values, which the walk does not change.
    std::vector<std::pair<std::u16string_view, metaTreePtrT>> systems;
    // Pairs a classification's node with its name, so NAME is read once per classification however
    // many instances belong to it.
    std::vector<std::pair<metaTreePtrT, std::u16string_view>> names;
    metaTreeBuilderC builder;
    for (size_t i = 0; i < held.size(); ++i) {
        const auto instance = Members(reader, entryInstances.at(held[i]), kEntryInstanceKeys);
        // Follows the references held instance, entry, classification. A number outside its
        // collection gives a null node, whose members then read as 0 or empty text.
        const auto entry = Members(reader, entries.at(Reference(reader, instance[0])), kEntryKeys);
        // A classification's NAME, once read (and created when missing), stays what it was.
        const metaTreePtrT classification = classifications.at(Reference(reader, entry[0]));
        auto named = std::find_if(names.begin(), names.end(),
                                  [&](const auto& n) { return n.first == classification; });
        // A null classification reads as an empty name, so instances without one are gathered
        // under a system whose name is empty.
        if (named == names.end() || !classification) {
            names.emplace_back(classification, String(reader, Members(reader, classification, kNameKey)[0]));
            // Taken again from the end, since emplace_back may move the elements and leave the old
            // iterator invalid.
            named = names.end() - 1;
        }
        const std::u16string_view systemName = named->second;
        // Compares names and not nodes: two classifications with equal names share one
        // DOCCLASSIFYINFO.
        auto system = std::find_if(systems.begin(), systems.end(),
                                   [&](const auto& s) { return s.first == systemName; });
        // The first number in a builder call is the depth: NAME and DOCCLASSIFYIDLIST at 1 become
        // children of the info at 0. The info goes into the list at once, because its membership
        // list must exist before anything is appended to it.
        if (system == systems.end()) {
            builder.name(0, u"DOCCLASSIFYINFO");
            builder.text(1, u"NAME", systemName);
            builder.name(1, u"DOCCLASSIFYIDLIST");
            const metaTreePtrT info = builder.appendTo(api, list.getNode());
            const auto members = reader.read(info);
            // The membership list is the info's last child because it was built after NAME; a
            // member added behind it would be taken for the list instead.
            systems.emplace_back(systemName, members.empty() ? nullptr : members.back().child.node);
            system = systems.end() - 1;
        }
        // The same builder starts over at depth 0, so this relies on appendTo having left it
        // empty. The membership is put together here and reaches the list in one piece after the
        // value loop.
        builder.name(0, u"DOCCLASSIFYIDINFO");
        builder.text(1, u"CLASSID", String(reader, entry[1]));
        builder.text(1, u"INSTID", String(reader, instance[1]));
        builder.name(1, u"DOCCLASSIFYVARLIST");
        // Uses the list member's node, since the references are its children and not its value. An
        // instance without values still gets a DOCCLASSIFYVARLIST, with nothing in it.
        const std::vector<int32_t> held2 = References(reader, instance[2].node);
        for (size_t k = 0; k < held2.size(); ++k) {
            const auto valueInstance = Members(reader, valueInstances.at(held2[k]), kValueInstanceKeys);
            // The id and the name of a variable come from the value's definition, its text and
            // unit from the value instance, so both entities are read for each element.
            const auto value = Members(reader, values.at(Reference(reader, valueInstance[0])), kValueKeys);
            builder.name(2, u"DOCCLASSIFYVARINFO");
            builder.text(3, u"VARID", String(reader, value[0]));
            builder.text(3, u"VARNAME", String(reader, value[1]));
            builder.text(3, u"VALUE", String(reader, valueInstance[1]));
            builder.text(3, u"UNIT", String(reader, valueInstance[2]));
        }
        // system still points at the right element here, because systems has not grown since it
        // was looked up or added.
        builder.appendTo(api, system->second);
    }
    return list;
}

int32_t m3dParamModelInstanceC::scale(double factor) {
    // One scope covers features and annotations, so both use the same indexes. Called from the
    // model's scale, it leaves the model's scope in charge; called alone, it opens the indexes and
    // closes them at the return.
    const param_lookup::ScopeC lookups(getDocument().getNode());
    scaleHeldFeatureInstances(*this, factor);
    scaleHeldAnnotationInstances(*this, factor);
    return 1;
}

int32_t m3dParamModelInstanceC::transform(const matrixC4x4<double>& m) {
    // The scope is opened before the first move, so that the lookups made for features and
    // annotations go through the indexes.
    const param_lookup::ScopeC lookups(getDocument().getNode());
    transformHeldFeatureInstances(*this, m);
    transformHeldAnnotationInstances(*this, m);
    return 1;
}

// --- The document's lookups.

m3dParamModelInstanceC m3dParamDocumentC::getSelectedInstance() const {
    const m3dParamModelC root = getRootModel();
    if (!root.getNode()) return m3dParamModelInstanceC();
    int32_t ok = 0;
    return root.findModelInstanceByName(getDocumentPreferences().getSelectedInstanceName(ok));
}

// Views the holder's node as a model without checking it, so the holder should be one: the search
// reads its PMODELIREFS list.
m3dParamModelInstanceC m3dParamDocumentC::findModelInstance(const m3dParamEntityC& holder,
                                                            const mzComStringC& name) {
    return m3dParamModelC(holder.getNode(), 0).findModelInstanceByName(name);
}

// As with model instances, the holder is read as a model, here through its PCLASSENTRYREFS list,
// and the entry is matched by class id whatever its classification.
m3dParamClassificationEntryC m3dParamDocumentC::findClassificationEntry(const m3dParamEntityC& holder,
                                                                        const mzComStringC& classId) {
    return m3dParamModelC(holder.getNode(), 0).findClassificationEntryById(classId);
}

// Features and attributes are searched through the holder's own methods, with no view as a model,
// so the holder need not be one. The document's own state plays no part in the result.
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
