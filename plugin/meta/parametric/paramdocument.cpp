/*
 * Implements the parametric document as a set of named collections whose children are addressed by
 * position. Most content searches run through one walk along sibling links that returns the
 * position of the first match, and that position is the entity number used elsewhere. Locations
 * can also be found through a lookup index, which needs the same reading of type and matrix as the
 * plain walk. Changing the unit base rescales the stored lengths and then records the new base in
 * the preferences child. Since numbers are positions, removing or reordering children would
 * silently redirect existing references.
 */
#include "plugin/meta/parametric/paramdocument.h"

#include "plugin/meta/parametric/paramlookup.h"

#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cmath>

namespace {

// Nothing refers to this object by name; it is there for what its construction does during static
// initialisation, so it is not dead code.
const metaClassRegistrationT<m3dDocumentC, m3dParamDocumentC, m3dGeomOpBaseC> registerParamDocument;

// Equal within 1e-8; a value that is not a number equals nothing.
bool SameValue(double a, double b) {
    // The difference with a NaN is NaN, and NaN <= 1e-8 is false. Writing the test as !(difference
    // > 1e-8) would turn such values into matches.
    return std::fabs(a - b) <= 1e-8;
}

} // namespace

mzComStringC m3dParamDocumentPreferencesC::getRootModelName(int32_t& ok) const {
    return metaObjStrC(getChild("ROOTMODEL"), 0).getValue(ok);
}

mzComStringC m3dParamDocumentPreferencesC::getSelectedInstanceName(int32_t& ok) const {
    return metaObjStrC(getChild("SELECTEDINSTANCE"), 0).getValue(ok);
}

metaObjKeyContainerC m3dParamDocumentC::getCollection(const char* key) const {
    return metaObjKeyContainerC(getChild(key), 0);
}

int32_t m3dParamDocumentC::getEntityCount(const char* key) const {
    const metaObjKeyContainerC collection = getCollection(key);
    return collection.getNode() ? collection.getChildCount() : 0;
}

metaTreePtrT m3dParamDocumentC::getEntityNode(const char* key, int32_t number) const {
    // Searches report "none" as -1, so a failed result can be passed straight in and comes back as
    // a null node.
    if (number < 0) return nullptr;
    const metaObjKeyContainerC collection = getCollection(key);
    return collection.getNode() ? collection.findChildByNumber(number) : nullptr;
}

int32_t m3dParamDocumentC::addEntity(const char* key, const metaObjectVirtualDataBaseC& entity) const {
    const metaObjKeyContainerC collection = getCollection(key);
    // The entity's own node is linked in, not a copy, so the caller's view and the collection then
    // refer to the same node. The result is 1 even when nothing was attached.
    if (collection.getNode() && entity.getNode()) collection.appendNode(entity.getNode(), 0);
    return 1;
}

int32_t m3dParamDocumentC::addAttachmentInstance(const m3dParamAttachmentInstanceC& entity) const {
    const metaObjKeyContainerC collection = getCollection("PATTACHIS");
    if (!collection.getNode() || !entity.getNode()) return 0;
    collection.appendNode(entity.getNode(), 0);
    return 1;
}

namespace {

// The first child of the collection whose NAME (created when missing) equals the name.
metaTreePtrT ChildByName(const metaObjKeyContainerC& collection, const mzComStringC& name) {
    // A collection without node leaves api null, so one test covers both a missing collection and
    // a missing tree interface.
    metaTreeApi* api = collection.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return nullptr;
    for (metaTreePtrT c = meta_detail::firstChild(api, collection.getNode()); c;
         c = meta_detail::nextSibling(api, c))
        if (metaObjectC(c, 0).getNameValue() == name) return c;
    return nullptr;
}

} // namespace

m3dParamModelC m3dParamDocumentC::getModelByName(const mzComStringC& name) const {
    return m3dParamModelC(ChildByName(getCollection("PMODELS"), name), 0);
}

m3dParamClassificationC m3dParamDocumentC::getClassificationByName(const mzComStringC& name) const {
    return m3dParamClassificationC(ChildByName(getCollection("PCLASSES"), name), 0);
}

m3dParamModelC m3dParamDocumentC::getRootModel() const {
    int32_t ok = 0;
    // The ok flag is not consulted: whatever text the read yields is looked up as a name, and a
    // name no model carries gives a view without node.
    return getModelByName(getDocumentPreferences().getRootModelName(ok));
}

int32_t m3dParamDocumentC::scale(double factor) {
    // Along the links (scaling changes values, never the collections), not by number from the first
    // child for every entity.
    findEntity("PLOCS", [factor](metaTreePtrT node) {
        m3dParamLocationC(node, 0).scale(factor);
        // False means "no match", which keeps findEntity walking to the last location; its -1
        // result is of no interest here.
        return false;
    });
    findEntity("PFEATVECS", [factor](metaTreePtrT node) {
        m3dParamFeatureVectorC(node, 0).scale(factor);
        return false;
    });
    return 1;
}

int32_t m3dParamDocumentC::transform(const matrixC4x4<double>& m) {
    // Only the root model is addressed; unlike scale, this does not visit the collections.
    getRootModel().transform(m);
    return 1;
}

void m3dParamDocumentC::setUnitBase(double unitBase, bool) {
    if (unitBase == 0.0) return;
    const m3dDocPrefsC prefs = getPreferences();
    double old = prefs.getUnitBaseValue();
    // A missing base counts as 1, so setting 1 on such a document returns at the next test and
    // stores nothing.
    if (old == 0.0) old = 1.0;
    if (old == unitBase) return;
    // Lengths keep their physical size: going from base 25.4 to base 1 scales by 25.4, so a stored
    // 2 becomes 50.8, and 2 * 25.4 equals 50.8 * 1. The old base must be read before the new one
    // is stored, or the factor would be lost.
    scale(old / unitBase);
    prefs.setUnitBaseValue(unitBase);
}

// The counter advances with the sibling link, so the result is the child's position and fits
// getEntityNode. The next link is read after the callback returns, so a callback must not detach
// the node it is given. A missing collection and a search without match both give -1.
int32_t m3dParamDocumentC::findEntity(const char* key,
                                      const std::function<bool(metaTreePtrT)>& matches) const {
    const metaObjKeyContainerC collection = getCollection(key);
    metaTreeApi* api = collection.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return -1;
    int32_t i = 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, collection.getNode()); c;
         c = meta_detail::nextSibling(api, c), ++i)
        if (matches(c)) return i;
    return -1;
}

namespace {

// The six values of a location's list (0 for a missing or non-number element).
void ReadLocationValues(metaTreeApi* api, metaTreePtrT list, double values[6]) {
    metaTreePtrT c = list ? meta_detail::firstChild(api, list) : nullptr;
    // A non-number element is skipped but still uses up its slot: 5, text, 7 fills slots 0 and 2.
    // The slots not written keep the caller's contents, so the array must be zeroed beforehand.
    // Elements after the sixth are ignored.
    for (int32_t i = 0; i < 6 && c; ++i, c = meta_detail::nextSibling(api, c)) {
        double v = 0.0;
        if (api->nodeNumber(c, &v) == metaOk) values[i] = v;
    }
}

// The walk's test: the members read once where they lie (the getters search them again for every
// read); a missing one is created, as its getter would.
bool LocationMatches(metaTreeApi* api, metaTreePtrT node, int32_t type, const matrixC4x4<double>& m) {
    const m3dParamLocationC location(node, 0);
    metaTreePtrT typeNode = meta_detail::findNamedFrom(api, meta_detail::firstChild(api, node), u"TYPE");
    int32_t ok = 0;
    // The type is compared first, as it is cheap and spares most non-matching locations the
    // matrix.
    if (metaObjIntC(typeNode ? typeNode : location.getChild("TYPE"), 0).getValue(ok) != type) return false;
    metaTreePtrT list = meta_detail::findNamedFrom(api, meta_detail::firstChild(api, node), u"PLOCVALS");
    if (!list) list = location.getChild("PLOCVALS");
    double values[6] = {};
    ReadLocationValues(api, list, values);
    // Comparing matrices rather than raw values means that two locations with different values but
    // the same resulting matrix count as equal.
    const matrixC4x4<double> own = locationMatrix(type, values);
    for (int32_t k = 0; k < 16; ++k)
        if (!SameValue(own[k], m[k])) return false;
    return true;
}

// Used for the searched key and for the stored ones, so both have the same layout: the type in the
// exact part, the 16 matrix entries in the values. A change here affects both sides together. The
// exact part is appended to, so the key must start empty.
void LocationProbe(int32_t type, const matrixC4x4<double>& m, param_lookup::KeyS* key) {
    param_lookup::appendExact(key->exact, type);
    key->values.assign(m.m, m.m + 16);
}

// The index's reading of the same test: the type and the matrix, or false when a member is missing.
bool ReadLocationKey(metaTreeApi* api, metaTreePtrT node, param_lookup::KeyS* key) {
    const metaTreePtrT first = meta_detail::firstChild(api, node);
    const metaTreePtrT typeNode = meta_detail::findNamedFrom(api, first, u"TYPE");
    const metaTreePtrT list = meta_detail::findNamedFrom(api, first, u"PLOCVALS");
    // Unlike the walk's test, this reading creates no missing member; it reports that it has no
    // key for the node.
    if (!typeNode || !list) return false;
    int32_t ok = 0;
    const int32_t type = metaObjIntC(typeNode, 0).getValue(ok);
    double values[6] = {};
    ReadLocationValues(api, list, values);
    LocationProbe(type, locationMatrix(type, values), key);
    return true;
}

} // namespace

int32_t m3dParamDocumentC::findLocation(int32_t type, const matrixC4x4<double>& m) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return -1;
    const auto matches = [&](metaTreePtrT node) { return LocationMatches(api, node, type, m); };
    // When the index does not apply to this document, the plain walk answers with the same test.
    if (!param_lookup::applies(getNode())) return findEntity("PLOCS", matches);
    param_lookup::KeyS probe;
    LocationProbe(type, m, &probe);
    // Stays -1, the "none" result, unless the lookup stores a number. The lookup gets the key
    // reader as well as the full test used by the walk.
    int32_t found = -1;
    param_lookup::find(getNode(), param_lookup::KindE::locations, api, getCollection("PLOCS").getNode(),
                       probe, ReadLocationKey, matches, &found);
    return found;
}

int32_t m3dParamDocumentC::findLocationByValues(int32_t type, const pageMemC<double>& values) const {
    return findEntity("PLOCS", [&](metaTreePtrT node) {
        const m3dParamLocationC location(node, 0);
        if (location.getType() != type) return false;
        // Only the given values are compared, so an empty list matches the first location of the
        // type.
        for (int64_t k = 0; k < values.count(); ++k)
            if (!SameValue(location.getValue(static_cast<int32_t>(k)), values[k])) return false;
        return true;
    });
}

m3dParamFeatureVectorDescC m3dParamDocumentC::getFeatureVectorDescByType(const mzComStringC& type) const {
    const int32_t found = findEntity("PFEATVECDESCS", [&](metaTreePtrT node) {
        int32_t ok = 0;
        return m3dParamFeatureVectorDescC(node, 0).getTypeString(ok) == type;
    });
    // A search without match passes -1 on, which getEntityNode turns into a null node and so into
    // an empty view.
    return getFeatureVectorDesc(found);
}

m3dParamDocumentPreferencesC m3dParamDocumentC::getDocumentPreferences() const {
    return m3dParamDocumentPreferencesC(getChild("PDOCPREFS"), 0);
}

pageMemC<metaTreePtrT> m3dParamDocumentC::collectDocumentNodes() {
    pageMemC<metaTreePtrT> nodes;
    if (getNode()) nodes.push(getNode());
    return nodes;
}

m3dDocPrefsC m3dParamDocumentC::getPreferences() {
    // Both preference views share the one "PDOCPREFS" node, so the unit base is stored next to the
    // root model's name.
    return m3dDocPrefsC(getDocumentPreferences().getNode(), 0);
}
