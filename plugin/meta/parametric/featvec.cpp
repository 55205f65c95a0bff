#include "plugin/meta/parametric/featvec.h"

#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/parametric/paramdocument.h"
#include "plugin/meta/parametric/paramlookup.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const metaClassRegistrationT<m3dParamEntityC, m3dParamFeatureVectorC> registerVector;

// Equal within 1e-8; a value that is not a number equals nothing.
bool SameValue(double a, double b) {
    return std::fabs(a - b) <= 1e-8;
}

} // namespace

void m3dParamFeatureVectorDoubleElementsC::append(double value) const {
    if (getNode()) appendValues(&value, 1);
}

double m3dParamFeatureVectorDoubleElementsC::getAt(int32_t i, int32_t& ok) const {
    ok = 0;
    return i < 0 ? 0.0 : getValueAt(i, ok);
}

void m3dParamFeatureVectorDoubleElementsC::setAt(int32_t i, double value, int32_t& ok) const {
    metaTreePtrT element = i < 0 ? nullptr : at(i);
    ok = element ? 1 : 0;
    if (element) metaObjDoubleNodeC(element, 0).setValue(value);
}

void m3dParamFeatureVectorLongElementsC::setAt(int32_t i, int32_t value, int32_t& ok) const {
    metaTreePtrT element = i < 0 ? nullptr : at(i);
    ok = element ? 1 : 0;
    if (element) metaObjIntNodeC(element, 0).setValue(value);
}

void m3dParamFeatureVectorVector2dElementsC::addPoint(const vectorC2d<double>& point) const {
    if (getNode()) addElement().setValue(point);
}

mObjPoint2dC m3dParamFeatureVectorVector2dElementsC::addElement() const {
    return mObjPoint2dC(getNode() ? addChild("POINT", nullptr, 0) : nullptr, 0);
}

void m3dParamFeatureVectorVector2dElementsC::setAt(int32_t i, const vectorC2d<double>& point) const {
    const mObjPoint2dC element = i < 0 ? mObjPoint2dC() : getElement(i);
    if (element.getNode()) element.setValue(point);
}

void m3dParamFeatureVectorVector3dElementsC::addPoint(const vectorC3d<double>& point) const {
    if (getNode()) addElement().setValue(point);
}

mObjPoint3dC m3dParamFeatureVectorVector3dElementsC::addElement() const {
    return mObjPoint3dC(getNode() ? addChild("POINT3D", nullptr, 0) : nullptr, 0);
}

int32_t m3dParamFeatureVectorC::transform(const matrixC4x4<double>&) {
    return 1;
}

m3dParamFeatureVectorDescC m3dParamFeatureVectorC::getDescription() const {
    const m3dParamDocumentC document = getDocument();
    if (!document.getNode()) return m3dParamFeatureVectorDescC();
    int32_t ok = 0;
    return document.getFeatureVectorDescByType(getTypeString(ok));
}

int32_t m3dParamFeatureVectorC::scale(double factor) {
    const m3dParamFeatureVectorDescC desc = getDescription();
    const m3dParamFeatureVectorDoubleElementsC doubles = getDoubleElements();
    for (int32_t i = 0; i < doubles.count(); ++i) {
        if (desc.isDoubleScaleInvariant(i)) continue;
        if (metaTreePtrT element = doubles.at(i)) {
            const metaObjDoubleNodeC value(element, 0);
            value.setValue(factor * value.getValue());
        }
    }
    const m3dParamFeatureVectorVector2dElementsC points2d = getVector2dElements();
    for (int32_t i = 0; i < points2d.elementCount(); ++i) {
        if (desc.isVector2dScaleInvariant(i)) continue;
        const mObjPoint2dC point = points2d.element(i);
        const vectorC2d<double> p = point.getValue();
        point.setValue({factor * p.x, factor * p.y});
    }
    const m3dParamFeatureVectorVector3dElementsC points3d = getVector3dElements();
    for (int32_t i = 0; i < points3d.elementCount(); ++i) {
        if (desc.isVector3dScaleInvariant(i)) continue;
        const mObjPoint3dC point = points3d.element(i);
        const vectorC3d<double> p = point.getValue();
        point.setValue({factor * p.x, factor * p.y, factor * p.z});
    }
    return 1;
}

m3dParamFeatureVectorDoubleElementsC m3dParamFeatureVectorC::getDoubleElements() const {
    return m3dParamFeatureVectorDoubleElementsC(getChild("PDELS"), 0);
}
int32_t m3dParamFeatureVectorC::getDoubleCount() const {
    return getDoubleElements().count();
}
double m3dParamFeatureVectorC::getDouble(int32_t i) const {
    int32_t ok = 0;
    return i < 0 ? 0.0 : getDoubleElements().getValueAt(i, ok);
}
double m3dParamFeatureVectorC::getDouble(const mzComStringC& name) const {
    return getDouble(getDoubleIndex(name));
}
int32_t m3dParamFeatureVectorC::getDoubleIndex(const mzComStringC& name) const {
    return getDescription().getDoubleIndex(name);
}
mzComStringC m3dParamFeatureVectorC::getDoubleName(int32_t i) const {
    return getDescription().getDoubleName(i);
}
int32_t m3dParamFeatureVectorC::addDouble(double value) const {
    getDoubleElements().append(value);
    return 1;
}

m3dParamFeatureVectorLongElementsC m3dParamFeatureVectorC::getLongElements() const {
    return m3dParamFeatureVectorLongElementsC(getChild("PLELS"), 0);
}
int32_t m3dParamFeatureVectorC::getLongCount() const {
    return getLongElements().count();
}
int32_t m3dParamFeatureVectorC::getLong(int32_t i) const {
    int32_t ok = 0;
    return i < 0 ? 0 : getLongElements().getValueAt(i, ok);
}
int32_t m3dParamFeatureVectorC::getLong(const mzComStringC& name) const {
    return getLong(getLongIndex(name));
}
int32_t m3dParamFeatureVectorC::getLongIndex(const mzComStringC& name) const {
    return getDescription().getLongIndex(name);
}
mzComStringC m3dParamFeatureVectorC::getLongName(int32_t i) const {
    return getDescription().getLongName(i);
}
int32_t m3dParamFeatureVectorC::addLong(int32_t value) const {
    const m3dParamFeatureVectorLongElementsC list = getLongElements();
    if (list.getNode()) list.appendValues(&value, 1);
    return 1;
}

m3dParamFeatureVectorStringElementsC m3dParamFeatureVectorC::getStringElements() const {
    return m3dParamFeatureVectorStringElementsC(getChild("PSELS"), 0);
}
int32_t m3dParamFeatureVectorC::getStringCount() const {
    return getStringElements().count();
}
mzComStringC m3dParamFeatureVectorC::getString(int32_t i) const {
    const m3dParamFeatureVectorStringElementsC list = getStringElements();
    return i < 0 || i >= list.count() ? mzComStringC() : list.getAt(i);
}
mzComStringC m3dParamFeatureVectorC::getString(const mzComStringC& name) const {
    return getString(getStringIndex(name));
}
int32_t m3dParamFeatureVectorC::getStringIndex(const mzComStringC& name) const {
    return getDescription().getStringIndex(name);
}
mzComStringC m3dParamFeatureVectorC::getStringName(int32_t i) const {
    return getDescription().getStringName(i);
}
int32_t m3dParamFeatureVectorC::addString(const mzComStringC& value) const {
    m3dParamFeatureVectorStringElementsC list = getStringElements();
    if (list.getNode()) list.append(value);
    return 1;
}

m3dParamFeatureVectorVector2dElementsC m3dParamFeatureVectorC::getVector2dElements() const {
    return m3dParamFeatureVectorVector2dElementsC(getChild("PV2ELS"), 0);
}
int32_t m3dParamFeatureVectorC::getVector2dCount() const {
    return getVector2dElements().elementCount();
}
vectorC2d<double> m3dParamFeatureVectorC::getVector2d(int32_t i) const {
    return i < 0 ? vectorC2d<double>() : getVector2dElements().element(i).getValue();
}
vectorC2d<double> m3dParamFeatureVectorC::getVector2d(const mzComStringC& name) const {
    return getVector2d(getVector2dIndex(name));
}
int32_t m3dParamFeatureVectorC::getVector2dIndex(const mzComStringC& name) const {
    return getDescription().getVector2dIndex(name);
}
mzComStringC m3dParamFeatureVectorC::getVector2dName(int32_t i) const {
    return getDescription().getVector2dName(i);
}
int32_t m3dParamFeatureVectorC::addVector2d(const vectorC2d<double>& value) const {
    getVector2dElements().addPoint(value);
    return 1;
}

m3dParamFeatureVectorVector3dElementsC m3dParamFeatureVectorC::getVector3dElements() const {
    return m3dParamFeatureVectorVector3dElementsC(getChild("PV3ELS"), 0);
}
int32_t m3dParamFeatureVectorC::getVector3dCount() const {
    return getVector3dElements().elementCount();
}
vectorC3d<double> m3dParamFeatureVectorC::getVector3d(int32_t i) const {
    return i < 0 ? vectorC3d<double>() : getVector3dElements().element(i).getValue();
}
vectorC3d<double> m3dParamFeatureVectorC::getVector3d(const mzComStringC& name) const {
    return getVector3d(getVector3dIndex(name));
}
int32_t m3dParamFeatureVectorC::getVector3dIndex(const mzComStringC& name) const {
    return getDescription().getVector3dIndex(name);
}
mzComStringC m3dParamFeatureVectorC::getVector3dName(int32_t i) const {
    return getDescription().getVector3dName(i);
}
int32_t m3dParamFeatureVectorC::addVector3d(const vectorC3d<double>& value) const {
    getVector3dElements().addPoint(value);
    return 1;
}

pageMemC<m3dParamFeatureInstanceC> m3dParamFeatureVectorC::getFeatureInstances() const {
    return featureInstancesReferring(*this, "PFEATUREVECTORREF", "PFEATVECS");
}

namespace {

// The members of a vector, found in one pass over its children (each getter searches them again).
struct VectorMembersS {
    metaTreePtrT longs = nullptr, doubles = nullptr, strings = nullptr, points2d = nullptr,
                 points3d = nullptr;
};

VectorMembersS FindMembers(metaTreeApi* api, metaTreePtrT vector) {
    VectorMembersS m;
    for (metaTreePtrT c = meta_detail::firstChild(api, vector); c; c = meta_detail::nextSibling(api, c)) {
        std::u16string_view name;
        if (!meta_detail::nameOf(api, c, &name)) continue;
        metaTreePtrT* slot = name == u"PLELS"    ? &m.longs
                             : name == u"PDELS"  ? &m.doubles
                             : name == u"PSELS"  ? &m.strings
                             : name == u"PV2ELS" ? &m.points2d
                             : name == u"PV3ELS" ? &m.points3d
                                                 : nullptr;
        if (slot && !*slot) *slot = c;
    }
    return m;
}

// The number elements of a list against the values: the same count, each element (0 when it is no
// number) equal.
template <class T, class Same>
bool SameNumbers(metaTreeApi* api, metaTreePtrT list, const pageMemC<T>& values, Same&& same) {
    int64_t j = 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, list); c; c = meta_detail::nextSibling(api, c), ++j) {
        double v = 0.0;
        const T value = api->nodeNumber(c, &v) == metaOk ? meta_detail::numberTraitsT<T>::from(v) : T();
        if (j >= values.count() || !same(value, values[j])) return false;
    }
    return j == values.count();
}

bool SameStrings(metaTreeApi* api, metaTreePtrT list, const std::vector<std::u16string>& values) {
    size_t j = 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, list); c; c = meta_detail::nextSibling(api, c), ++j) {
        const char16_t* text = nullptr;
        int32_t length = 0;
        std::u16string_view value;
        if (api->nodeString(c, &text, &length) == metaOk && text) value = {text, static_cast<size_t>(length)};
        if (j >= values.size() || value != values[j]) return false;
    }
    return j == values.size();
}

// The children named key viewed as P, against the points.
template <class P, class V, class Same>
bool SamePoints(metaTreeApi* api, metaTreePtrT list, std::u16string_view key, const pageMemC<V>& points,
                Same&& same) {
    int64_t j = 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, list); c; c = meta_detail::nextSibling(api, c)) {
        if (!meta_detail::isNamedKey(api, c, key)) continue;
        if (j >= points.count() || !same(P(c, 0).getValue(), points[j])) return false;
        ++j;
    }
    return j == points.count();
}

// A vector lookup's wanted values.
struct VectorProbeS {
    std::u16string type;
    const pageMemC<int32_t>& longs;
    const pageMemC<double>& doubles;
    std::vector<std::u16string> strings;
    const pageMemC<vectorC2d<double>>& points2d;
    const pageMemC<vectorC3d<double>>& points3d;
};

bool Same2d(const vectorC2d<double>& a, const vectorC2d<double>& b) {
    return SameValue(a.x, b.x) && SameValue(a.y, b.y);
}

bool Same3d(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return SameValue(a.x, b.x) && SameValue(a.y, b.y) && SameValue(a.z, b.z);
}

// The TYPE text of a vector's TYPE member (empty when it holds no string).
std::u16string_view TypeText(metaTreeApi* api, metaTreePtrT typeNode) {
    const metaTreePtrT value = typeNode ? meta_detail::firstChild(api, typeNode) : nullptr;
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (value && api->nodeString(value, &text, &length) == metaOk && text)
        return {text, static_cast<size_t>(length)};
    return {};
}

// The walk's test: TYPE first, then the element lists with their counts (a vector of other
// dimensions is not equal); a missing member is created, as its getter would.
bool VectorMatches(metaTreeApi* api, metaTreePtrT node, const VectorProbeS& p) {
    const m3dParamFeatureVectorC vector(node, 0);
    // TYPE (usually the first member) decides most vectors before the other members are sought.
    metaTreePtrT typeNode = meta_detail::findNamedFrom(api, meta_detail::firstChild(api, node), u"TYPE");
    if (!typeNode) typeNode = vector.getChild("TYPE");
    if (TypeText(api, typeNode) != p.type) return false;
    VectorMembersS m = FindMembers(api, node);
    for (auto [slot, key] :
         {std::pair{&m.longs, "PLELS"}, std::pair{&m.doubles, "PDELS"}, std::pair{&m.strings, "PSELS"},
          std::pair{&m.points2d, "PV2ELS"}, std::pair{&m.points3d, "PV3ELS"}})
        if (!*slot) *slot = vector.getChild(key);
    return SameNumbers(api, m.longs, p.longs, [](int32_t a, int32_t b) { return a == b; }) &&
           SameNumbers(api, m.doubles, p.doubles, SameValue) && SameStrings(api, m.strings, p.strings) &&
           SamePoints<mObjPoint2dC>(api, m.points2d, u"POINT", p.points2d, Same2d) &&
           SamePoints<mObjPoint3dC>(api, m.points3d, u"POINT3D", p.points3d, Same3d);
}

// The index's key of a vector: TYPE, the longs and the strings with every count exact, then the
// doubles and the point coordinates.
struct VectorKeyWriterS {
    param_lookup::KeyS* key;
    void text(std::u16string_view t) const {
        param_lookup::appendExact(key->exact, t.size());
        key->exact.append(reinterpret_cast<const char*>(t.data()), t.size() * sizeof(char16_t));
    }
    void count(int64_t n) const { param_lookup::appendExact(key->exact, n); }
};

void VectorProbe(const VectorProbeS& p, param_lookup::KeyS* key) {
    const VectorKeyWriterS w{key};
    w.text(p.type);
    w.count(p.longs.count());
    for (int64_t j = 0; j < p.longs.count(); ++j)
        param_lookup::appendExact(key->exact, p.longs[j]);
    w.count(static_cast<int64_t>(p.strings.size()));
    for (const std::u16string& t : p.strings)
        w.text(t);
    w.count(p.doubles.count()), w.count(p.points2d.count()), w.count(p.points3d.count());
    for (int64_t j = 0; j < p.doubles.count(); ++j)
        key->values.push_back(p.doubles[j]);
    for (int64_t j = 0; j < p.points2d.count(); ++j)
        key->values.push_back(p.points2d[j].x), key->values.push_back(p.points2d[j].y);
    for (int64_t j = 0; j < p.points3d.count(); ++j)
        key->values.push_back(p.points3d[j].x), key->values.push_back(p.points3d[j].y),
            key->values.push_back(p.points3d[j].z);
}

// The same test's reading of a vector, without creating anything; false when a member is missing.
bool ReadVectorKey(metaTreeApi* api, metaTreePtrT node, param_lookup::KeyS* key) {
    const metaTreePtrT typeNode =
        meta_detail::findNamedFrom(api, meta_detail::firstChild(api, node), u"TYPE");
    const VectorMembersS m = FindMembers(api, node);
    if (!typeNode || !m.longs || !m.doubles || !m.strings || !m.points2d || !m.points3d) return false;
    pageMemC<int32_t> longs;
    pageMemC<double> doubles;
    pageMemC<vectorC2d<double>> points2d;
    pageMemC<vectorC3d<double>> points3d;
    VectorProbeS p{std::u16string(TypeText(api, typeNode)), longs, doubles, {}, points2d, points3d};
    for (metaTreePtrT c = meta_detail::firstChild(api, m.longs); c; c = meta_detail::nextSibling(api, c)) {
        double v = 0.0;
        longs.push(api->nodeNumber(c, &v) == metaOk ? meta_detail::numberTraitsT<int32_t>::from(v) : 0);
    }
    for (metaTreePtrT c = meta_detail::firstChild(api, m.doubles); c; c = meta_detail::nextSibling(api, c)) {
        double v = 0.0;
        doubles.push(api->nodeNumber(c, &v) == metaOk ? meta_detail::numberTraitsT<double>::from(v) : 0.0);
    }
    for (metaTreePtrT c = meta_detail::firstChild(api, m.strings); c; c = meta_detail::nextSibling(api, c)) {
        const char16_t* text = nullptr;
        int32_t length = 0;
        std::u16string value;
        if (api->nodeString(c, &text, &length) == metaOk && text)
            value.assign(text, static_cast<size_t>(length));
        p.strings.push_back(std::move(value));
    }
    for (metaTreePtrT c = meta_detail::firstChild(api, m.points2d); c; c = meta_detail::nextSibling(api, c))
        if (meta_detail::isNamedKey(api, c, u"POINT")) points2d.push(mObjPoint2dC(c, 0).getValue());
    for (metaTreePtrT c = meta_detail::firstChild(api, m.points3d); c; c = meta_detail::nextSibling(api, c))
        if (meta_detail::isNamedKey(api, c, u"POINT3D")) points3d.push(mObjPoint3dC(c, 0).getValue());
    VectorProbe(p, key);
    return true;
}

} // namespace

int32_t m3dParamDocumentC::findFeatureVector(const mzComStringC& type, const pageMemC<int32_t>& longs,
                                             const pageMemC<double>& doubles,
                                             const pageMemC<mzComStringC>& strings,
                                             const pageMemC<vectorC2d<double>>& points2d,
                                             const pageMemC<vectorC3d<double>>& points3d) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return -1;
    VectorProbeS p{type.toStdWString(), longs, doubles, {}, points2d, points3d};
    for (int64_t j = 0; j < strings.count(); ++j)
        p.strings.push_back(strings[j].toStdWString());
    const auto matches = [&](metaTreePtrT node) { return VectorMatches(api, node, p); };
    if (!param_lookup::applies(getNode())) return findEntity("PFEATVECS", matches);
    param_lookup::KeyS probe;
    VectorProbe(p, &probe);
    int32_t found = -1;
    param_lookup::find(getNode(), param_lookup::KindE::vectors, api, getCollection("PFEATVECS").getNode(),
                       probe, ReadVectorKey, matches, &found);
    return found;
}

namespace {

// The five lists of a vector's new values, in element order.
struct VectorValuesS {
    mzComStringC type;
    pageMemC<int32_t> longs;
    pageMemC<double> doubles;
    pageMemC<mzComStringC> strings;
    pageMemC<vectorC2d<double>> points2d;
    pageMemC<vectorC3d<double>> points3d;
};

// The values that carry over unchanged by both operations.
VectorValuesS Unchanged(const m3dParamFeatureVectorC& vector) {
    VectorValuesS values;
    int32_t ok = 0;
    values.type = vector.getTypeString(ok);
    for (int32_t i = 0; i < vector.getLongCount(); ++i)
        values.longs.push(vector.getLong(i));
    for (int32_t i = 0; i < vector.getStringCount(); ++i)
        values.strings.push(vector.getString(i));
    return values;
}

int32_t FindVector(const m3dParamDocumentC& document, const VectorValuesS& v) {
    return document.findFeatureVector(v.type, v.longs, v.doubles, v.strings, v.points2d, v.points3d);
}

// A new vector of exactly these values appended to the document; its number, or -1.
int32_t AppendVector(const m3dParamDocumentC& document, const VectorValuesS& v) {
    if (!document.getNode()) return -1;
    const m3dParamFeatureVectorC vector(metaObjectC::createNamed("PFEATVEC", 0).getNode(), 0);
    if (!vector.getNode()) return -1;
    vector.setTypeString(v.type);
    for (int64_t i = 0; i < v.longs.count(); ++i)
        vector.addLong(v.longs[i]);
    for (int64_t i = 0; i < v.doubles.count(); ++i)
        vector.addDouble(v.doubles[i]);
    for (int64_t i = 0; i < v.strings.count(); ++i)
        vector.addString(v.strings[i]);
    for (int64_t i = 0; i < v.points2d.count(); ++i)
        vector.addVector2d(v.points2d[i]);
    for (int64_t i = 0; i < v.points3d.count(); ++i)
        vector.addVector3d(v.points3d[i]);
    document.addFeatureVector(vector);
    return document.getFeatureVectorCount() - 1;
}

m3dParamFeatureVectorC ReferencedVector(const m3dParamEntityC& entity) {
    return m3dParamFeatureVectorC(entity.resolveReference("PFEATUREVECTORREF", "PFEATVECS"), 0);
}

} // namespace

void scaleReferencedFeatureVector(const m3dParamEntityC& entity, double factor) {
    const m3dParamDocumentC document = entity.getDocument();
    const m3dParamFeatureVectorC vector = ReferencedVector(entity);
    VectorValuesS values = Unchanged(vector);
    for (int32_t i = 0; i < vector.getDoubleCount(); ++i) {
        const double d = vector.getDouble(i);
        values.doubles.push(vector.isDoubleScaleInvariant(i) ? d : factor * d);
    }
    for (int32_t i = 0; i < vector.getVector2dCount(); ++i) {
        const vectorC2d<double> p = vector.getVector2d(i);
        values.points2d.push(
            vector.isVector2dScaleInvariant(i) ? p : vectorC2d<double>{factor * p.x, factor * p.y});
    }
    for (int32_t i = 0; i < vector.getVector3dCount(); ++i) {
        const vectorC3d<double> p = vector.getVector3d(i);
        values.points3d.push(vector.isVector3dScaleInvariant(i)
                                 ? p
                                 : vectorC3d<double>{factor * p.x, factor * p.y, factor * p.z});
    }
    int32_t number = FindVector(document, values);
    if (number < 0 && !vector.getNode()) {
        number = AppendVector(document, values);
    } else if (number < 0 && document.getNode()) {
        // A copy keeps every member of the vector; it is scaled once it is in the document, where its
        // description is found.
        m3dParamFeatureVectorC copy(vector.copyNode(1), 0);
        if (!copy.getNode()) return;
        document.addFeatureVector(copy);
        copy.scale(factor);
        number = document.getFeatureVectorCount() - 1;
    }
    if (number >= 0) entity.setReference("PFEATUREVECTORREF", number);
}

void transformReferencedFeatureVector(const m3dParamEntityC& entity, const matrixC4x4<double>& m) {
    const m3dParamDocumentC document = entity.getDocument();
    const m3dParamFeatureVectorC vector = ReferencedVector(entity);
    VectorValuesS values = Unchanged(vector);
    for (int32_t i = 0; i < vector.getDoubleCount(); ++i)
        values.doubles.push(vector.getDouble(i));
    const auto rotate = [&m](const vectorC3d<double>& p) {
        return vectorC3d<double>{p.x * m[0] + p.y * m[4] + p.z * m[8], p.x * m[1] + p.y * m[5] + p.z * m[9],
                                 p.x * m[2] + p.y * m[6] + p.z * m[10]};
    };
    for (int32_t i = 0; i < vector.getVector2dCount(); ++i) {
        const int32_t fixedPlace = vector.isVector2dTranslationInvariant(i);
        const int32_t fixedTurn = vector.isVector2dRotationInvariant(i);
        const vectorC2d<double> p = vector.getVector2d(i);
        vectorC3d<double> q{p.x, p.y, 0.0};
        if (!fixedTurn) q = rotate(q);
        values.points2d.push(fixedPlace ? vectorC2d<double>{q.x, q.y}
                                        : vectorC2d<double>{q.x + m[12], q.y + m[13]});
    }
    for (int32_t i = 0; i < vector.getVector3dCount(); ++i) {
        const int32_t fixedPlace = vector.isVector3dTranslationInvariant(i);
        const int32_t fixedTurn = vector.isVector3dRotationInvariant(i);
        vectorC3d<double> q = vector.getVector3d(i);
        if (!fixedTurn) q = rotate(q);
        values.points3d.push(fixedPlace ? q : vectorC3d<double>{q.x + m[12], q.y + m[13], q.z + m[14]});
    }
    int32_t number = FindVector(document, values);
    if (number < 0) number = AppendVector(document, values);
    if (number >= 0) entity.setReference("PFEATUREVECTORREF", number);
}
