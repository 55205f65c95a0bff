// Option pages: items and types with values by kind, look-ups, merging and values carried over.
#include "plugin/meta/auxiliary/moduleoptions.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr std::array<std::u16string_view, 9> kBuiltinKinds = {
    u"int", u"str", u"dbl", u"intsel", u"strsel", u"file", u"bool", u"compound", u"dir"};
constexpr std::array<std::u16string_view, 4> kTextKinds = {u"str", u"strsel", u"file", u"dir"};

template <size_t N> bool OneOf(const mzComStringC& text, const std::array<std::u16string_view, N>& kinds) {
    const std::u16string t = text.toStdWString();
    for (std::u16string_view k : kinds)
        if (t == k) return true;
    return false;
}

metaTreePtrT FirstChild(metaTreePtrT node) {
    return node ? metaObjectC(node, 0).findChildByNumber(0) : nullptr;
}

// The first element of the list whose ID equals the id ignoring case; its index, or -1.
template <class L> int32_t IndexOf(const L& list, const mzComStringC& id) {
    for (int32_t i = 0; i < list.elementCount(); ++i)
        if (list.element(i).getId().compare(id, 0) == 0) return i;
    return -1;
}

template <class L> auto FindIn(const L& list, const mzComStringC& id) {
    const int32_t i = IndexOf(list, id);
    return i < 0 ? decltype(list.element(0))() : list.element(i);
}

// Appends a child named `name` under the list holding copies of the source's children. (The store
// keeps a name token's name as its value, so the new child keeps its own.)
metaTreePtrT AppendCopy(const metaObjectVirtualDataBaseC& list, const mzComStringC& name,
                        const metaObjectVirtualDataBaseC& source) {
    const metaObjectC added(list.addChild(name, nullptr, 0), 0);
    if (added.getNode()) added.copyFrom(source.getNode(), 1);
    return added.getNode();
}

// The first element of each ID in a list, by the ID's upper-case form (the string service's
// comparison that ignores case compares the upper-cased texts): merging looks every element of the
// source up, and a scan per element read every ID of the target again.
template <class L> class idIndexT {
public:
    explicit idIndexT(const L& list) : list_(list) {
        for (int32_t i = 0; i < list.elementCount(); ++i)
            index_.emplace(Key(list.element(i).getId()), i);
    }
    // The index of the first element of the ID, or -1.
    int32_t find(const mzComStringC& id) const {
        const auto it = index_.find(Key(id));
        return it == index_.end() ? -1 : it->second;
    }
    // An element appended to the list under that ID.
    void added(const mzComStringC& id) { index_.emplace(Key(id), list_.elementCount() - 1); }

private:
    static std::u16string Key(const mzComStringC& id) { return id.toUpper().toStdWString(); }
    const L& list_;
    std::unordered_map<std::u16string, int32_t> index_;
};

// Groups, types or items of the source that the target lacks are copied over.
template <class L> void CopyMissing(const L& target, const L& source) {
    idIndexT<L> index(target);
    for (int32_t i = 0; i < source.elementCount(); ++i) {
        const auto element = source.element(i);
        const mzComStringC id = element.getId();
        if (index.find(id) >= 0) continue;
        if (AppendCopy(target, decltype(element)::tag(), element)) index.added(id);
    }
}

} // namespace

// --- Identifiers

mzComStringC mDllIfaceIdentifiedC::getId() const {
    return metaObjStrC(getChild("ID"), 0).getValue();
}

void mDllIfaceIdentifiedC::setId(const mzComStringC& id) const {
    metaObjStrC(getChild("ID"), 0).setValue(id);
}

void mDllIfaceIdentifiedC::setId(const char* id) const {
    metaObjStrC(getChild("ID"), 0).setValue(id);
}

// --- Items and types

mzComStringC mDllIfaceOptBaseC::getTypeName() const {
    return metaObjStrC(getChild("TYP"), 0).getValue();
}

void mDllIfaceOptBaseC::setTypeName(const char* name) const {
    metaObjStrC(getChild("TYP"), 0).setValue(name);
}

bool mDllIfaceOptBaseC::isBuiltinType() const {
    return hasTypeName() && OneOf(getTypeName(), kBuiltinKinds);
}

bool mDllIfaceOptBaseC::isTextType() const {
    return hasTypeName() && OneOf(getTypeName(), kTextKinds);
}

bool mDllIfaceOptBaseC::isSelection() const {
    const std::u16string type = getTypeName().toStdWString();
    return type == u"intsel" || type == u"strsel";
}

bool mDllIfaceOptBaseC::hasValue() const {
    if (!getNode()) return false;
    const bool selection = isSelection();
    const metaTreePtrT val = findChild("VAL");
    return val && (selection || FirstChild(val));
}

metaTreePtrT mDllIfaceOptBaseC::valueNode() const {
    if (const metaTreePtrT value = FirstChild(findChild("VAL"))) return value;
    return FirstChild(findChild("DEFVAL"));
}

double mDllIfaceOptBaseC::getNumber() const {
    const metaTreePtrT value = valueNode();
    int32_t ok = 0;
    const mzComStringC text = metaObjStrNodeC(value, 0).getValue(ok);
    if (ok) return text.toDouble();
    const double number = metaObjDoubleNodeC(value, 0).getValue(ok);
    return ok ? number : 0.0;
}

int32_t mDllIfaceOptBaseC::getInt() const {
    return meta_detail::numberTraitsT<int32_t>::from(getNumber());
}

bool mDllIfaceOptBaseC::getBool() const {
    return getNumber() != 0.0;
}

mzComStringC mDllIfaceOptBaseC::getString() const {
    const metaTreePtrT value = valueNode();
    int32_t ok = 0;
    const mzComStringC text = metaObjStrNodeC(value, 0).getValue(ok);
    if (ok) return text;
    const double number = metaObjDoubleNodeC(value, 0).getValue(ok);
    return ok ? mzComStringC::number(number, 'g', 14) : mzComStringC();
}

mzComStringC mDllIfaceOptBaseC::getStringOr(const mzComStringC& defaultValue) const {
    return hasValue() ? getString() : defaultValue;
}

mzComStringC mDllIfaceOptBaseC::getStringOr(const char* defaultValue) const {
    return hasValue() ? getString() : mzComStringC(defaultValue);
}

int32_t mDllIfaceOptBaseC::getIntOr(int32_t defaultValue) const {
    return hasValue() ? getInt() : defaultValue;
}

double mDllIfaceOptBaseC::getDoubleOr(double defaultValue) const {
    return hasValue() ? getNumber() : defaultValue;
}

bool mDllIfaceOptBaseC::getBoolOr(bool defaultValue) const {
    return hasValue() ? getBool() : defaultValue;
}

void mDllIfaceOptBaseC::setValue(const mzComStringC& text) const {
    if (!getNode()) return;
    removeChild("VAL");
    metaObjStrC(addChild("VAL", nullptr, 0), 0).setValue(text);
}

void mDllIfaceOptBaseC::setValue(double value) const {
    if (!getNode()) return;
    removeChild("VAL");
    metaObjDoubleC(addChild("VAL", nullptr, 0), 0).setValue(value);
}

void mDllIfaceOptBaseC::setDefault(double value) const {
    metaObjDoubleC(getChild("DEFVAL"), 0).setValue(value);
}

void mDllIfaceOptBaseC::setHig(double value) const {
    metaObjDoubleC(getChild("HIG"), 0).setValue(value);
}

mzComStringC mDllIfaceOptBaseC::getValueText() const {
    if (!hasValue()) return mzComStringC();
    return metaObjectC(findChild("VAL"), 0).toText(1, 0);
}

void mDllIfaceOptBaseC::setValueText(const mzComStringC& text) const {
    if (!getNode()) return;
    removeChild("VAL");
    if (text.length() == 0) return;
    const metaObjectC parsed(text, 1, 0);
    if (!parsed.getNode()) return;
    if (!isSelection() && !FirstChild(parsed.getNode())) return;
    // Only the first node of the text: anything after it is not a value of this item.
    appendNode(parsed.copyNode(1), 0);
}

void mDllIfaceOptBaseC::copyChildrenFrom(const metaObjectVirtualDataBaseC& other) const {
    if (getNode() && other.getNode()) copyFrom(other.getNode(), 1);
}

void mDllIfaceOptBaseC::copyValuesFrom(const mDllIfaceOptBaseC& other) const {
    if (!getNode() || !other.getNode()) return;
    if (other.hasValue()) {
        removeChild("VAL");
        if (const metaTreePtrT val = other.findChild("VAL")) appendNode(metaObjectC(val, 0).copyNode(1), 0);
    }
    if (const metaTreePtrT def = other.findChild("DEFVAL")) {
        removeChild("DEFVAL");
        appendNode(metaObjectC(def, 0).copyNode(1), 0);
    }
}

mzComStringC mDllIfaceOptItemC::getGroup() const {
    return metaObjStrC(getChild("GROUP"), 0).getValue();
}

void mDllIfaceOptItemC::setGroup(const mzComStringC& group) const {
    metaObjStrC(getChild("GROUP"), 0).setValue(group);
}

void mDllIfaceOptItemC::setDescription(const char* text) const {
    metaObjStrC(getChild("DESC"), 0).setValue(text);
}

void mDllIfaceListStrContainerC::assign(const pageMemC<mzComStringC>& texts) const {
    if (!getNode()) return;
    clear();
    mDllIfaceListStrContainerC list(*this);
    for (int64_t i = 0; i < texts.count(); ++i)
        list.append(texts.at(i));
}

void mDllIfaceListStrContainerC::assign(const pageMemC<double>& values) const {
    if (!getNode()) return;
    clear();
    const metaObjListValContainerT<double> list(getNode(), 0);
    for (int64_t i = 0; i < values.count(); ++i)
        list.appendValues(&values.at(i), 1);
}

void mDllIfaceListStrContainerC::assign(const pageMemC<int32_t>& values) const {
    pageMemC<double> asDoubles;
    for (int64_t i = 0; i < values.count(); ++i)
        asDoubles.push(static_cast<double>(values.at(i)));
    assign(asDoubles);
}

int32_t compareNodes(metaTreePtrT a, metaTreePtrT b, int32_t mode) {
    return a && b ? metaObjectC(a, 0).equals(metaObjectC(b, 0), mode) : 0;
}

metaTreePtrT copyNodeFlagged(metaTreePtrT node) {
    return node ? metaObjectC(node, 0).copyNode(1) : nullptr;
}

void releaseNode(metaTreePtrT& node) {
    const metaObjectC owner(node, 1); // releases the node as it goes
    node = nullptr;
}

void setNodeString(metaTreePtrT node, const mzComStringC& text) {
    metaObjStrNodeC(node, 0).setValue(text);
}

// --- Pages

mDllIfaceOptGroupListC mDllIfaceOptionPageC::getGroups() const {
    return mDllIfaceOptGroupListC(getChild(mDllIfaceOptGroupListC::tag()), 0);
}

mDllIfaceOptItemListC mDllIfaceOptionPageC::getItems() const {
    return mDllIfaceOptItemListC(getChild(mDllIfaceOptItemListC::tag()), 0);
}

mDllIfaceOptTypeListC mDllIfaceOptionPageC::getTypes() const {
    return mDllIfaceOptTypeListC(getChild(mDllIfaceOptTypeListC::tag()), 0);
}

mDllIfaceOptShowInAppC mDllIfaceOptionPageC::getShowInApp() const {
    return mDllIfaceOptShowInAppC(getChild(mDllIfaceOptShowInAppC::tag()), 0);
}

void mDllIfaceOptionPageC::setDescription(const char* text) const {
    metaObjStrC(getChild("DESC"), 0).setValue(text);
}

void mDllIfaceOptionPageC::setModule(const char* text) const {
    metaObjStrC(getChild("MODULE"), 0).setValue(text);
}

void mDllIfaceOptionPageC::setPriority(int32_t priority) const {
    metaObjIntC(getChild("PRIORITY"), 0).setValue(priority);
}

mDllIfaceOptGroupC mDllIfaceOptionPageC::findGroup(const mzComStringC& id) const {
    return getNode() ? FindIn(getGroups(), id) : mDllIfaceOptGroupC();
}

mDllIfaceOptItemC mDllIfaceOptionPageC::findItem(const mzComStringC& id) const {
    return getNode() ? FindIn(getItems(), id) : mDllIfaceOptItemC();
}

mDllIfaceOptTypeC mDllIfaceOptionPageC::findType(const mzComStringC& id) const {
    return getNode() ? FindIn(getTypes(), id) : mDllIfaceOptTypeC();
}

mDllIfaceOptGroupC mDllIfaceOptionPageC::addGroup(const mzComStringC& id, bool lookFirst) const {
    if (lookFirst)
        if (mDllIfaceOptGroupC found = findGroup(id); found.getNode()) return found;
    const mDllIfaceOptGroupC added = getGroups().append();
    added.setId(id);
    return added;
}

mDllIfaceOptItemC mDllIfaceOptionPageC::addItem(const mzComStringC& id, bool lookFirst) const {
    if (lookFirst)
        if (mDllIfaceOptItemC found = findItem(id); found.getNode()) return found;
    const mDllIfaceOptItemC added = getItems().append();
    added.setId(id);
    return added;
}

mDllIfaceOptTypeC mDllIfaceOptionPageC::addType(const mzComStringC& id) const {
    if (mDllIfaceOptTypeC found = findType(id); found.getNode()) return found;
    const mDllIfaceOptTypeC added = getTypes().append();
    added.setId(id);
    return added;
}

bool mDllIfaceOptionPageC::removeGroup(const mzComStringC& id) const {
    mDllIfaceOptGroupC found = findGroup(id);
    return found.getNode() && found.unlink(1);
}

bool mDllIfaceOptionPageC::removeItem(const mzComStringC& id) const {
    if (!getNode()) return false;
    const mDllIfaceOptItemListC items = getItems();
    const int32_t i = IndexOf(items, id);
    return i >= 0 && items.removeAt(i);
}

bool mDllIfaceOptionPageC::removeType(const mzComStringC& id) const {
    if (!getNode()) return false;
    const mDllIfaceOptTypeListC types = getTypes();
    const int32_t i = IndexOf(types, id);
    return i >= 0 && types.removeAt(i);
}

pageMemC<mzComStringC> mDllIfaceOptionPageC::getItemIdsOfGroup(const mzComStringC& groupId) const {
    pageMemC<mzComStringC> ids;
    if (!getNode()) return ids;
    const mDllIfaceOptItemListC items = getItems();
    for (int32_t i = 0; i < items.elementCount(); ++i)
        if (items.element(i).getGroup() == groupId) ids.push(items.element(i).getId());
    return ids;
}

pageMemC<mDllIfaceOptItemC> mDllIfaceOptionPageC::getItemsOfGroup(const mzComStringC& groupId) const {
    pageMemC<mDllIfaceOptItemC> found;
    if (!getNode()) return found;
    const mDllIfaceOptItemListC items = getItems();
    for (int32_t i = 0; i < items.elementCount(); ++i)
        if (items.element(i).getGroup() == groupId) found.push(items.element(i));
    return found;
}

namespace {

template <class F> pageMemC<mzComStringC> Distinct(const mDllIfaceOptItemListC& items, F text) {
    pageMemC<mzComStringC> out;
    for (int32_t i = 0; i < items.elementCount(); ++i) {
        const mzComStringC t = text(items.element(i));
        bool seen = false;
        for (int64_t k = 0; k < out.count() && !seen; ++k)
            seen = out.at(k) == t;
        if (!seen) out.push(t);
    }
    return out;
}

} // namespace

pageMemC<mzComStringC> mDllIfaceOptionPageC::getItemGroups() const {
    if (!getNode()) return {};
    return Distinct(getItems(), [](const mDllIfaceOptItemC& item) { return item.getGroup(); });
}

pageMemC<mzComStringC> mDllIfaceOptionPageC::getItemIds() const {
    if (!getNode()) return {};
    return Distinct(getItems(), [](const mDllIfaceOptItemC& item) { return item.getId(); });
}

bool mDllIfaceOptionPageC::isItemText(const mzComStringC& id) const {
    const mDllIfaceOptItemC item = findItem(id);
    if (item.isBuiltinType()) return item.isTextType();
    if (!item.getNode()) return false;
    return findType(item.getTypeName()).isTextType();
}

void mDllIfaceOptionPageC::mergeWith(const mDllIfaceOptionPageC& source) const {
    if (!getNode() || !source.getNode()) return;
    CopyMissing(getGroups(), source.getGroups());
    CopyMissing(getTypes(), source.getTypes());
    const mDllIfaceOptItemListC items = getItems(), sourceItems = source.getItems();
    idIndexT<mDllIfaceOptItemListC> index(items);
    for (int32_t i = 0; i < sourceItems.elementCount(); ++i) {
        const mDllIfaceOptItemC theirs = sourceItems.element(i);
        const mzComStringC id = theirs.getId();
        const int32_t k = index.find(id);
        if (k < 0) {
            if (AppendCopy(items, mDllIfaceOptItemC::tag(), theirs)) index.added(id);
            continue;
        }
        const mDllIfaceOptItemC mine = items.element(k);
        if (!mine.hasValue() || !theirs.hasValue()) continue;
        const metaTreePtrT a = FirstChild(mine.findChild("VAL")), b = FirstChild(theirs.findChild("VAL"));
        // Values that differ: this page's item falls back to its default.
        if (a && b && !metaObjectC(a, 0).equals(metaObjectC(b, 0), 1)) mine.removeChild("VAL");
    }
}

mDllIfaceOptionPageC mDllIfaceOptionPageC::mergedWith(const mDllIfaceOptionPageC& source) const {
    if (!getNode()) return mDllIfaceOptionPageC();
    const mDllIfaceOptionPageC copy(copyNode(1), 1);
    copy.mergeWith(source);
    return copy;
}

void mDllIfaceOptionPageC::takeValuesFrom(const mDllIfaceOptionPageC& source) const {
    // A source without items is left as it is (reading them would add an empty OPTITEMS there).
    if (!getNode() || !source.getNode() || !source.hasChild(mDllIfaceOptItemListC::tag())) return;
    const mDllIfaceOptItemListC items = getItems(), sourceItems = source.getItems();
    const idIndexT<mDllIfaceOptItemListC> index(items);
    for (int32_t i = 0; i < sourceItems.elementCount(); ++i) {
        const mDllIfaceOptItemC theirs = sourceItems.element(i);
        const int32_t k = index.find(theirs.getId());
        if (k < 0) continue;
        const mDllIfaceOptItemC mine = items.element(k);
        if (mine.getTypeName() == theirs.getTypeName()) mine.copyValuesFrom(theirs);
    }
}

// --- Page lists

mDllIfaceOptionPageC mDllIfaceOptionPageListBaseC::findPage(const mzComStringC& id) const {
    return getNode() ? FindIn(*this, id) : mDllIfaceOptionPageC();
}

bool mDllIfaceOptionPageListBaseC::removePage(const mzComStringC& id) const {
    mDllIfaceOptionPageC found = findPage(id);
    return found.getNode() && found.unlink(1);
}

mDllIfaceOptionPageC mDllIfaceOptionPageListBaseC::getOrAddPage(const mzComStringC& id,
                                                                const mzComStringC& desc) const {
    if (!getNode()) return mDllIfaceOptionPageC();
    if (mDllIfaceOptionPageC found = findPage(id); found.getNode()) return found;
    const mDllIfaceOptionPageC page(addChild(mDllIfaceOptionPageC::tag(), nullptr, 0), 0);
    page.setId(id);
    metaObjStrC(page.getChild("DESC"), 0).setValue(desc);
    return page;
}

bool mDllIfaceOptionPageListBaseC::addPageCopy(const mDllIfaceOptionPageC& page) const {
    if (!getNode() || !page.getNode() || !page.hasId()) return false;
    const mzComStringC id = page.getId();
    // The child is named with the ID: a name the store cannot take adds nothing.
    if (id.length() == 0 || hasPage(id)) return false;
    return AppendCopy(*this, id, page) != nullptr;
}

bool mDllIfaceOptionPageListBaseC::addPages(const mDllIfaceOptionPageListBaseC& other) const {
    if (!other.getNode()) return false;
    for (int32_t i = 0; i < other.elementCount(); ++i)
        addPageCopy(other.pageAt(i));
    return true;
}

bool mDllIfaceOptionPageListBaseC::mergePage(const mDllIfaceOptionPageC& page) const {
    if (!getNode() || !page.getNode() || !page.hasId()) return false;
    if (const mDllIfaceOptionPageC mine = findPage(page.getId()); mine.getNode()) {
        mine.mergeWith(page);
        return true;
    }
    addPageCopy(page);
    return true;
}

bool mDllIfaceOptionPageListBaseC::mergePages(const mDllIfaceOptionPageListBaseC& other) const {
    for (int32_t i = 0; i < other.elementCount(); ++i)
        mergePage(other.pageAt(i));
    return true;
}

bool mDllIfaceOptionPageListBaseC::takePageValues(const mDllIfaceOptionPageC& page) const {
    if (!page.getNode() || !page.hasId()) return false;
    const mDllIfaceOptionPageC mine = findPage(page.getId());
    if (!mine.getNode()) return false;
    mine.takeValuesFrom(page);
    return true;
}

bool mDllIfaceOptionPageListBaseC::passValuesTo(const mDllIfaceOptionPageListBaseC& other) const {
    if (!other.getNode()) return false;
    for (int32_t i = 0; i < other.elementCount(); ++i) {
        const mDllIfaceOptionPageC theirs = other.pageAt(i);
        if (!theirs.getNode() || !theirs.hasId()) continue;
        if (const mDllIfaceOptionPageC mine = findPage(theirs.getId()); mine.getNode())
            theirs.takeValuesFrom(mine);
    }
    return true;
}

// --- Dependency entries

mDllIfaceOptDepInfoC findDep(const metaObjListContainerC& list, const mzComStringC& id) {
    for (int32_t i = 0; i < list.count(); ++i) {
        const mDllIfaceOptDepInfoC dep(list.at(i), 0);
        if (dep.getId() == id) return dep;
    }
    return mDllIfaceOptDepInfoC();
}

mDllIfaceOptDepInfoC getOrAddDep(const metaObjListContainerC& list, const mzComStringC& id) {
    if (mDllIfaceOptDepInfoC found = findDep(list, id); found.getNode()) return found;
    const mDllIfaceOptDepInfoC added = addDepNode(list, mDllIfaceOptDepInfoC::tag());
    if (added.getNode()) added.setId(id);
    return added;
}

mDllIfaceOptDepInfoC addDepNode(const metaObjListContainerC& list, const mzComStringC& name) {
    if (!list.getNode()) return mDllIfaceOptDepInfoC();
    return mDllIfaceOptDepInfoC(list.addChild(name, nullptr, 0), 0);
}

mDllIfaceOptDepInfoC depAt(const metaObjListContainerC& list, int32_t index) {
    return mDllIfaceOptDepInfoC(list.at(index), 0);
}
