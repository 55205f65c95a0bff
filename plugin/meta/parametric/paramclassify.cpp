/*
 * Reads, writes and searches a tree of classification systems, their class memberships and the
 * variables of each membership. The objects are thin views over tree nodes, so a setter changes
 * the tree itself and copying results around moves no data. A typical lookup starts from a list
 * view, picks a system by name, filters its memberships by class and then searches one
 * membership's variables by a key child. A failed search gives a view without node, which callers
 * test with getNode() or a tag check. Ownership matters only for detached nodes, where exactly one
 * view or parent must end up holding the node.
 */
#include "plugin/meta/parametric/paramclassify.h"

namespace {

mzComStringC Text(const metaObjectC& view, const char* key) {
    return metaObjStrC(view.getChild(key), 0).getValue();
}

void SetText(const metaObjectC& view, const char* key, const mzComStringC& text) {
    metaObjStrC(view.getChild(key), 0).setValue(text);
}

// A new child of the container named tag; a view without node when the container has none.
metaTreePtrT AppendNamed(const metaObjectC& container, const mzComStringC& tag) {
    // Tested before the new node is made: createNamed below gives a node that no view owns, so
    // without a container to take it nothing would release it.
    if (!container.getNode()) return nullptr;
    return container.appendNode(metaObjectC::createNamed(tag, 0).getNode(), 0);
}

} // namespace

// With owned 0 the returned view does not hold the node, so the caller has to attach it to a
// parent or release it.
mDocClassifyVarInfoC mDocClassifyVarInfoC::createDetached(int32_t owned) {
    return mDocClassifyVarInfoC(metaObjectC::createNamed(tag(), 0).getNode(), owned);
}

bool mDocClassifyVarInfoC::isVarInfo(metaTreePtrT node) {
    return node && metaObjectC(node, 0).isNamed("DOCCLASSIFYVARINFO");
}

mzComStringC mDocClassifyVarInfoC::getVarId() const {
    return Text(*this, "VARID");
}
mzComStringC mDocClassifyVarInfoC::getVarName() const {
    return Text(*this, "VARNAME");
}
mzComStringC mDocClassifyVarInfoC::getValue() const {
    return Text(*this, "VALUE");
}
mzComStringC mDocClassifyVarInfoC::getUnit() const {
    return Text(*this, "UNIT");
}
void mDocClassifyVarInfoC::setVarId(const mzComStringC& text) const {
    SetText(*this, "VARID", text);
}
void mDocClassifyVarInfoC::setVarName(const mzComStringC& text) const {
    SetText(*this, "VARNAME", text);
}
void mDocClassifyVarInfoC::setValue(const mzComStringC& text) const {
    SetText(*this, "VALUE", text);
}
void mDocClassifyVarInfoC::setUnit(const mzComStringC& text) const {
    SetText(*this, "UNIT", text);
}

mDocClassifyVarInfoC mDocClassifyVarListC::addVarInfo() const {
    return mDocClassifyVarInfoC(AppendNamed(*this, mDocClassifyVarInfoC::tag()), 0);
}

mDocClassifyVarInfoC mDocClassifyVarListC::findVarInfo(const mzComStringC& key,
                                                       const mzComStringC& value) const {
    // Without a list there is nothing to search, so no probe is built.
    if (!getNode()) return mDocClassifyVarInfoC();
    // The probe is a variable with the one key child; the keyed search compares that child.
    const mDocClassifyVarInfoC probe = mDocClassifyVarInfoC::createDetached(1);
    // Key "VARNAME" with value "D1" makes a probe holding just VARNAME = "D1"; the other members
    // stay unset, so they do not narrow the search.
    metaObjStrC(probe.getChild(key), 0).setValue(value);
    // The probe owns its node and ends with this call; the result is an unowned view on the list's
    // own element, so writing through it changes the list.
    return mDocClassifyVarInfoC(findElementMatching(probe), 0);
}

mzComStringC mDocClassifyIdInfoC::getClassId() const {
    return Text(*this, "CLASSID");
}
mzComStringC mDocClassifyIdInfoC::getInstId() const {
    return Text(*this, "INSTID");
}
void mDocClassifyIdInfoC::setClassId(const mzComStringC& text) const {
    SetText(*this, "CLASSID", text);
}
void mDocClassifyIdInfoC::setInstId(const mzComStringC& text) const {
    SetText(*this, "INSTID", text);
}

// A membership with CLASSID "SCREW" and parent "FASTENER" matches either name. Only the names
// stored in this membership count; the parents are not followed any further.
bool mDocClassifyIdInfoC::matchesClass(const mzComStringC& classId) const {
    if (!getNode()) return false;
    if (getClassId() == classId) return true;
    // Position 0 is a hit too, so the test is >= 0 and not > 0.
    return getParentList().indexOf(classId) >= 0;
}

bool mDocClassifyIdInfoC::isIdInfo() const {
    return getNode() && isNamed("DOCCLASSIFYIDINFO");
}

mDocClassifyIdInfoC mDocClassifyIdListC::addIdInfo() const {
    return mDocClassifyIdInfoC(AppendNamed(*this, mDocClassifyIdInfoC::tag()), 0);
}

mDocClassifyListC mDocClassifyListC::createDetached(int32_t owned) {
    return mDocClassifyListC(metaObjectC::createNamed(tag(), 0).getNode(), owned);
}

// Callers get a usable list for both storage forms, but the forms differ on writing: changes to
// the child form land in the document, while changes to the parsed form stay in the returned copy
// until someone writes its text back.
mDocClassifyListC mDocClassifyListC::fromClassificationInfo(metaTreePtrT member) {
    // Only a null member gives a view without node; from here on the result has one.
    if (!member) return mDocClassifyListC();
    const metaObjectC view(member, 0);
    int32_t ok = 0;
    // The ok flag decides the form: a member that does not read as a string is taken to hold the
    // list as its children.
    const mzComStringC text = metaObjStrC(member, 0).getValue(ok);
    if (!ok) return mDocClassifyListC(member, 0);
    mDocClassifyListC parsed(metaObjectC(text, 0, 0).getNode(), 1);
    if (!parsed.getNode()) return createDetached(1);
    // The text is a whole list ("DOCCLASSIFYLIST{...}"), or only its systems: take the list node.
    if (!parsed.isNamed("DOCCLASSIFYLIST")) {
        // A bare system such as "DOCCLASSIFYINFO{...}" is wrapped in a new list, so callers can
        // iterate the result in the same way as a complete one.
        mDocClassifyListC list = createDetached(1);
        list.appendNode(parsed.getNode(), 0);
        // The new list holds the node now. If parsed kept its ownership, its destructor would
        // release a node that is still linked into the returned list.
        parsed.disown();
        return list;
    }
    return parsed;
}

mDocClassifyInfoC mDocClassifyListC::addInfo() const {
    return mDocClassifyInfoC(AppendNamed(*this, mDocClassifyInfoC::tag()), 0);
}

// Walks by index in list order, so with duplicate names the earliest system wins.
mDocClassifyInfoC mDocClassifyListC::findByName(const mzComStringC& name) const {
    for (int32_t i = 0; i < getInfoCount(); ++i) {
        const mDocClassifyInfoC info = getInfo(i);
        if (info.getNameValue() == name) return info;
    }
    return mDocClassifyInfoC();
}

// The result holds views on the memberships, not copies, so they stay useful only while the tree
// they point into exists.
pageMemC<mDocClassifyIdInfoC> collectDocClassifyIdInfos(const mDocClassifyInfoC& info,
                                                        const mzComStringC& classId) {
    pageMemC<mDocClassifyIdInfoC> found;
    if (!info.getNode()) return found;
    const mDocClassifyIdListC list = info.getIdList();
    for (int32_t i = 0; i < list.getIdInfoCount(); ++i) {
        const mDocClassifyIdInfoC membership = list.getIdInfo(i);
        if (membership.matchesClass(classId)) found.push(membership);
    }
    return found;
}

// The index counts matching memberships, not list positions: in a list of classes A, B, A, index 1
// for class A is the third entry. The matches are collected again on each call, so a loop over all
// of them is cheaper on collectDocClassifyIdInfos.
mDocClassifyIdInfoC getDocClassifyIdInfo(const mDocClassifyInfoC& info, const mzComStringC& classId,
                                         int32_t index) {
    const pageMemC<mDocClassifyIdInfoC> found = collectDocClassifyIdInfos(info, classId);
    if (index < 0 || index >= found.count()) return mDocClassifyIdInfoC();
    return found[index];
}

// A membership lacking the variable compares as the empty string, because that is the default
// passed here. An empty expected value therefore also selects memberships without the variable.
mDocClassifyIdInfoC findDocClassifyIdInfoByVariable(const mDocClassifyInfoC& info,
                                                    const mzComStringC& classId, const mzComStringC& key,
                                                    const mzComStringC& keyValue,
                                                    const mzComStringC& expected) {
    const pageMemC<mDocClassifyIdInfoC> found = collectDocClassifyIdInfos(info, classId);
    for (int64_t i = 0; i < found.count(); ++i)
        if (getDocClassifyVarValueByKey(found[i], key, keyValue, mzComStringC()) == expected) return found[i];
    return mDocClassifyIdInfoC();
}

mzComStringC getDocClassifyVarValueByKey(const mDocClassifyIdInfoC& owner, const mzComStringC& key,
                                         const mzComStringC& keyValue, const mzComStringC& defaultValue) {
    const mDocClassifyVarInfoC variable = owner.getVarList().findVarInfo(key, keyValue);
    // The tag check covers the null node as well, so the default applies exactly when no variable
    // was found; a variable that is present but empty does not fall back to it.
    return mDocClassifyVarInfoC::isVarInfo(variable) ? variable.getValue() : defaultValue;
}

mzComStringC getDocClassifyVarValue(const mDocClassifyIdInfoC& owner, const mzComStringC& name,
                                    const mzComStringC& defaultValue) {
    return getDocClassifyVarValueByKey(owner, mDocClassifyVarInfoC::keyVarName(), name, defaultValue);
}

mzComStringC getDocClassifyVarValueById(const mDocClassifyIdInfoC& owner, const mzComStringC& id,
                                        const mzComStringC& defaultValue) {
    return getDocClassifyVarValueByKey(owner, mDocClassifyVarInfoC::keyVarId(), id, defaultValue);
}

// Gives the variable itself, so a caller can tell a missing variable from an empty one, read its
// unit or change it.
mDocClassifyVarInfoC findDocClassifyVarInfoByName(const mDocClassifyIdInfoC& owner,
                                                  const mzComStringC& name) {
    return owner.getVarList().findVarInfo(mDocClassifyVarInfoC::keyVarName(), name);
}
