// Feature collections and a part's items: lookups by name through nested histories, renames with every
// reference and exclusion list following, material inversion, insertion, resolution, and the
// replacement of a feature by its alternate history.
#include "plugin/meta/features/detaillevel.h"
#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/m3d/document.h"

#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace features_detail;

namespace {

uint64_t IdentityOf(metaTreeApi* api, metaTreePtrT node) {
    uint64_t id = 0;
    api->nodeIdentity(node, &id);
    return id;
}

uint32_t StampOf(metaTreeApi* api) {
    uint32_t stamp = 0;
    api->changeStamp(&stamp);
    return stamp;
}

// The names a feature may refer to, for renames: its references, and for a pattern the base feature's
// and its sketch's plane name as stored (a pattern's collectReferences looks the base feature up).
std::vector<std::u16string> RenameCandidates(metaTreeApi* api, metaTreePtrT node) {
    std::vector<std::u16string> names;
    if (tagOf(api, node) == u"FEATPATTERN") {
        names.emplace_back(nameOf(api, childNamed(api, node, u"FPBASEFEAT")));
        metaTreePtrT sketchOn = childNamed(api, childNamed(api, node, u"FPSKETCH"), u"SKETCHON");
        names.emplace_back(stringMember(api, sketchOn, u"PLANE"));
        return names;
    }
    m3dFeatGenC feature(node, 0);
    pageMemC<mzComStringC> references;
    feature.collectReferences(references);
    for (int64_t i = 0; i < references.count(); ++i)
        names.push_back(references[i].toStdWString());
    return names;
}

// Removes node from the tree and releases it.
void RemoveNode(metaTreeApi* api, metaTreePtrT node) {
    // The store cuts a linked node out of its chain when it releases it.
    api->releaseNode(node);
}

// Whether node lies in the subtree of root (root included).
bool InSubtree(metaTreeApi* api, metaTreePtrT node, metaTreePtrT root) {
    for (metaTreePtrT p = node; p; p = meta_detail::parentOf(api, p))
        if (p == root) return true;
    return false;
}

} // namespace

pageMemC<mzComStringC> builderResolveTags() {
    pageMemC<mzComStringC> tags;
    for (const char* t :
         {"SKETCH", "PLANE", "BASE", "CUT", "FEATPATTERN", "SWEEP", "DRILLING", "HISTORY", "BLEND"})
        tags.push(mzComStringC(t));
    return tags;
}

m3dPartItemsC m3dPartC::getItems() const {
    return m3dPartItemsC(getChild("ITEMS"), 0);
}

m3dPartDetailLevelC m3dPartC::getDetailLevel() const {
    return m3dPartDetailLevelC(getChild("PARTLOD"), 0);
}

m3dFeatGenC m3dFeatureBaseCollectionC::findFeature(const mzComStringC& name) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return m3dFeatGenC();
    const std::u16string key = name.toStdWString();
    return m3dFeatGenC(
        walkFeatures(api, getNode(), [&](metaTreePtrT node) { return nameOf(api, node) == key; }), 0);
}

bool m3dFeatureBaseCollectionC::renameFeature(const mzComStringC& oldName,
                                              const mzComStringC& newName) const {
    const m3dFeatGenC found = findFeature(oldName);
    if (!found.getNode()) return false;
    found.setNameValue(newName);
    renameReferenceAll(oldName, newName);
    if (metaTreePtrT part = partAbove(getNode())) {
        pageMemC<mzComStringC> names;
        names.push(newName);
        m3dPartC(part, 0).getDetailLevel().replaceExcludedFeature(oldName, names);
    }
    return true;
}

bool m3dFeatureBaseCollectionC::appendNameSuffix(const mzComStringC& suffix) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    const std::vector<metaTreePtrT> children = childrenOf(api, getNode());
    if (children.empty()) return false;
    // Each child is renamed where it stands: renaming the first feature of its name could reach a
    // namesake in an earlier feature's history. The references follow in one walk.
    const std::u16string tail = suffix.toStdWString();
    std::unordered_map<std::u16string, std::u16string> renames;
    pageMemC<mzComStringC> oldNames, newNames;
    for (metaTreePtrT child : children) {
        const std::u16string old(nameOf(api, child));
        const std::u16string renamed = old + tail;
        m3dFeatGenC(child, 0).setNameValue(toCom(renamed));
        if (old.empty() || !renames.emplace(old, renamed).second) continue;
        oldNames.push(toCom(old));
        newNames.push(toCom(renamed));
    }
    walkFeatures(api, getNode(), [&](metaTreePtrT node) {
        std::unordered_set<std::u16string> done;
        for (const std::u16string& candidate : RenameCandidates(api, node)) {
            const auto it = renames.find(candidate);
            if (it == renames.end() || !done.insert(candidate).second) continue;
            m3dFeatGenC feature(node, 0);
            classRenameReference(feature, toCom(it->first), toCom(it->second));
        }
        return false;
    });
    if (metaTreePtrT part = partAbove(getNode()))
        m3dPartC(part, 0).getDetailLevel().renameExcludedFeatures(oldNames, newNames);
    return true;
}

pageMemC<mzComStringC> m3dFeatureBaseCollectionC::findReferencingFeatures(const mzComStringC& name) const {
    pageMemC<mzComStringC> result;
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return result;
    const std::u16string key = name.toStdWString();
    for (metaTreePtrT child : childrenOf(api, getNode())) {
        // A pattern refers to its base feature's name, which is the name its record gives: one that
        // differs from the key is no match, and the search for the base feature is spared.
        if (!key.empty() && tagOf(api, child) == u"FEATPATTERN" &&
            nameOf(api, childNamed(api, child, u"FPBASEFEAT")) != key)
            continue;
        m3dFeatGenC feature(child, 0);
        pageMemC<mzComStringC> references;
        feature.collectReferences(references);
        for (int64_t i = 0; i < references.count(); ++i)
            if (references[i].toStdWString() == key) result.push(toCom(nameOf(api, child)));
    }
    return result;
}

void m3dFeatureBaseCollectionC::swapBaseAndCut() const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    std::vector<metaTreePtrT> collections{getNode()};
    while (!collections.empty()) {
        metaTreePtrT collection = collections.back();
        collections.pop_back();
        for (metaTreePtrT child : childrenOf(api, collection)) {
            const std::u16string_view tag = tagOf(api, child);
            // A BASE or CUT feature's own history is left as it is.
            if (tag == u"BASE")
                api->renameNode(child, u"CUT", 3);
            else if (tag == u"CUT")
                api->renameNode(child, u"BASE", 4);
            else if (metaTreePtrT history = historyNode(child))
                collections.push_back(history);
        }
    }
}

// ---------------------------------------------------------------------------------------------------

m3dFeatGenC m3dPartItemsC::findItem(const mzComStringC& key) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return m3dFeatGenC();
    return m3dFeatGenC(childNamed(api, getNode(), key.toStdWString()), 0);
}

m3dFeatGenC m3dPartItemsC::insertItem(const m3dFeatGenC& feature, int32_t copy, metaTreePtrT before,
                                      metaTreePtrT after) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    metaTreePtrT node = feature.getNode();
    if (!api || !node) return m3dFeatGenC();
    metaTreePtrT anchor = before ? before : after;
    if (!copy) {
        // A node cannot go next to itself or into its own subtree; such a call changes nothing.
        if (InSubtree(api, anchor ? anchor : getNode(), node)) return m3dFeatGenC();
        if (meta_detail::parentOf(api, node)) {
            metaTreePtrT detached = nullptr;
            if (api->unlinkNode(node, &detached) != metaOk) return m3dFeatGenC();
        }
    } else {
        metaTreePtrT duplicate = nullptr;
        if (api->copySingle(node, &duplicate) != metaOk || !duplicate) return m3dFeatGenC();
        node = duplicate;
    }
    metaStatusT status = metaOk;
    if (before)
        status = api->insertBefore(node, before);
    else if (after)
        status = api->insertAfter(node, after);
    else
        status = api->appendChain(getNode(), node);
    if (status != metaOk) {
        if (copy)
            api->releaseNode(node);
        else
            api->appendChain(getNode(), node); // keep a moved node in the list rather than lose it
        return copy ? m3dFeatGenC() : m3dFeatGenC(node, 0);
    }
    return m3dFeatGenC(node, 0);
}

int32_t m3dPartItemsC::resolveItems(int32_t mode, const pageMemC<mzComStringC>& tags) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api || (mode != 0 && mode != 1)) return 1;
    std::unordered_set<std::u16string> listed;
    for (int64_t i = 0; i < tags.count(); ++i)
        listed.insert(tags[i].toStdWString());
    // The walk starts again after a change; an item already resolved is never resolved again (by
    // node identity, which the store never reuses), so a resolution that keeps its item cannot loop.
    std::unordered_set<uint64_t> resolved;
    uint32_t stamp = StampOf(api);
    metaTreePtrT node = meta_detail::firstChild(api, getNode());
    while (node) {
        const bool isListed = listed.count(std::u16string(tagOf(api, node))) != 0;
        if ((mode == 0) == isListed && resolved.insert(IdentityOf(api, node)).second) {
            if (m3dFeatGenC* object = m3dFeatGenC::interfaceForNode(node).interface) {
                nodeRebindGuardC guard(*object, node);
                const int32_t result = object->resolveIntoItems();
                guard.restore();
                if (result == 0) return 0;
            }
        }
        const uint32_t now = StampOf(api);
        if (now != stamp) {
            stamp = now;
            node = meta_detail::firstChild(api, getNode());
        } else {
            node = meta_detail::nextSibling(api, node);
        }
    }
    return 1;
}

bool m3dPartItemsC::resolveSketchPlacements() const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return true;
    // The drafted extrusions as they stand before the first replacement; each is looked up again by
    // identity, since a replacement removes features.
    std::vector<uint64_t> drafted;
    for (metaTreePtrT child : childrenOf(api, getNode())) {
        m3dFeatGenC feature(child, 0);
        if (feature.isExtrude() && feature.hasDraftAngle() && std::fabs(feature.getDraftAngle()) >= 1e-12 &&
            feature.hasHistory())
            drafted.push_back(IdentityOf(api, child));
    }
    for (uint64_t id : drafted)
        for (metaTreePtrT child : childrenOf(api, getNode()))
            if (IdentityOf(api, child) == id) {
                m3dFeatGenC(child, 0).replaceWithAlternateHistory();
                break;
            }
    return true;
}

uint32_t m3dPartItemsC::collectItemRecords(pageMemC<axisRecordS>& records) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    const int64_t before = records.count();
    for (metaTreePtrT child : childrenOf(api, getNode())) {
        m3dFeatGenC feature(child, 0);
        feature.collectItemRecords(records);
    }
    return static_cast<uint32_t>(records.count() - before);
}

m3dPartC m3dPartItemsC::getPart() const {
    return m3dPartC(getParent(), 0);
}

// ---------------------------------------------------------------------------------------------------

int32_t m3dFeatGenC::replaceDraftedWithHistory() {
    if (!hasDraftAngle() || std::fabs(getDraftAngle()) < 1e-12 || !hasHistory()) return 0;
    return replaceWithAlternateHistory();
}

int32_t m3dFeatGenC::replaceWithAlternateHistory() {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api || !hasHistory()) return 0;
    metaTreePtrT self = getNode();
    const std::u16string name(nameOf(api, self));
    m3dFeatureBaseCollectionC history;
    getHistory(history);
    metaTreePtrT owner = meta_detail::parentOf(api, self);
    if (!history.getNode() || !owner) return 0;

    history.appendNameSuffix(toCom(u"_ALT_" + name));
    const std::vector<metaTreePtrT> replacement = childrenOf(api, history.getNode());
    const std::u16string last =
        replacement.empty() ? std::u16string() : std::u16string(nameOf(api, replacement.back()));

    // The pattern that repeats this feature, and sketches on one of its faces, follow the last feature
    // of the replacement.
    if (!replacement.empty()) {
        const m3dFeatPatternC pattern = findPattern();
        if (pattern.getNode()) pattern.getBaseFeatures().setNameValue(toCom(last));
        for (metaTreePtrT child : childrenOf(api, owner)) {
            if (tagOf(api, child) != u"SKETCH") continue;
            const metaObjectC sketchOn(metaObjectC(child, 0).getChild("SKETCHON"), 0);
            metaTreePtrT face = sketchOn.findChild("FACE");
            if (!face || nameOf(api, face) != name) continue;
            const metaObjectC oldFace(face, 0);
            const vectorC3d<double> point = mObjPoint3dC(oldFace.getChild("POINT3D"), 0).getValue();
            const vectorC3d<double> normal = mObjVec3dC(oldFace.getChild("VEC3D"), 0).getValue();
            RemoveNode(api, face);
            const metaObjectC newFace(sketchOn.addChild("FACE", nullptr, 0), 0);
            mObjPoint3dC(newFace.getChild("POINT3D"), 0).setValue(point);
            mObjVec3dC(newFace.getChild("VEC3D"), 0).setValue(normal);
            newFace.setNameValue(toCom(last));
        }
    }

    pageMemC<mzComStringC> replacementNames;
    for (metaTreePtrT node : replacement)
        replacementNames.push(toCom(nameOf(api, node)));
    if (!replacement.empty()) {
        metaTreePtrT copies = nullptr;
        if (api->copyChain(replacement.front(), &copies) == metaOk && copies) api->insertBefore(copies, self);
    }

    // Reference counts over the collection as it is now: a material feature starts at 1, everything
    // else at 0, and every reference adds 1.
    struct EntryS {
        std::vector<std::u16string> refs;
        metaTreePtrT node = nullptr;
    };
    std::unordered_map<std::u16string, EntryS> entries;
    std::unordered_map<std::u16string, int64_t> counts;
    for (metaTreePtrT child : childrenOf(api, owner)) {
        const std::u16string childName(nameOf(api, child));
        m3dFeatGenC feature(child, 0);
        pageMemC<mzComStringC> references;
        feature.collectReferences(references);
        EntryS& entry = entries[childName];
        // This feature's own entry stands for its name, whatever namesakes follow it.
        if (entry.node == self) continue;
        entry.refs.clear();
        for (int64_t i = 0; i < references.count(); ++i)
            entry.refs.push_back(references[i].toStdWString());
        entry.node = child;
        const uint32_t cut = feature.isCut();
        counts[childName] = cut == 0 || cut == 1 ? 1 : 0;
    }
    for (const auto& [childName, entry] : entries)
        for (const std::u16string& r : entry.refs)
            ++counts[r];

    // What only this feature kept alive, found by name and removed by the node the count was made for
    // (this feature itself for its own name): never a namesake elsewhere, never twice.
    std::vector<metaTreePtrT> doomed;
    std::unordered_set<std::u16string> visited;
    std::deque<std::u16string> queue{name};
    while (!queue.empty()) {
        const std::u16string x = queue.front();
        queue.pop_front();
        if (!visited.insert(x).second) continue;
        if (x == name)
            doomed.push_back(self);
        else if (const auto it = entries.find(x); it != entries.end() && it->second.node != self)
            doomed.push_back(it->second.node);
        const auto it = entries.find(x);
        if (it == entries.end()) continue;
        for (const std::u16string& r : it->second.refs)
            if (--counts[r] == 0) queue.push_back(r);
    }

    if (metaTreePtrT part = partAbove(owner))
        m3dPartC(part, 0).getDetailLevel().replaceExcludedFeature(toCom(name), replacementNames);

    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        RemoveNode(api, *it);
    return 1;
}
