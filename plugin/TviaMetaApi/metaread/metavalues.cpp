/*
 * Reads and writes typed values in the store's nodes through views. Member views work on the first
 * child of their node, node views on the node itself; both test the kind first, so a mismatch
 * reads as empty or 0 and a write changes nothing. For strings, keys and numbers, ok is cleared
 * first and becomes 1 only once the store has delivered the value. Point and matrix views go
 * through the shared number-list helpers, and the point lists put a temporary view on their
 * children in sibling order.
 */
#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include "platform/win32/text.h"
#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <string>
#include <vector>

namespace {

enum class Kind { string, number, name };

// The status of the store call is not looked at: yes starts at 0, so a call that fails without
// writing it counts as "not of the kind".
bool IsKind(metaTreeApi* api, metaTreePtrT node, Kind kind) {
    int32_t yes = 0;
    switch (kind) {
    case Kind::string:
        api->nodeIsString(node, &yes);
        break;
    case Kind::number:
        api->nodeIsNumber(node, &yes);
        break;
    case Kind::name:
        api->nodeIsNameToken(node, &yes);
        break;
    }
    return yes != 0;
}

// The member's value node when it is of the kind; null otherwise.
metaTreePtrT ValueOf(metaTreePtrT member, Kind kind, metaTreeApi** apiOut) {
    metaTreeApi* api = member ? getMetaTreeApi() : nullptr;
    *apiOut = api;
    if (!api) return nullptr;
    // Only the first child counts as the value; a string standing second, behind a number, is not
    // found.
    metaTreePtrT first = meta_detail::firstChild(api, member);
    return first && IsKind(api, first, kind) ? first : nullptr;
}

// The member setter: a first child of the kind is written, one of another kind is left alone, and a
// member without value gets a new value node.
template <class Write, class Create>
void SetMember(metaTreePtrT member, Kind kind, Write&& write, Create&& create) {
    metaTreeApi* api = member ? getMetaTreeApi() : nullptr;
    if (!api) return;
    metaTreePtrT first = meta_detail::firstChild(api, member);
    // A first child of another kind ends the call too: a member holding the number 5 keeps it when
    // a string is set, and no second value is attached beside it.
    if (first) {
        if (IsKind(api, first, kind)) write(api, first);
        return;
    }
    // The new node belongs to this function until attachValue takes it, so a refused attach must
    // release it or it would leak. When create makes nothing, value stays null and the member is
    // left as it was.
    metaTreePtrT value = nullptr;
    create(api, &value);
    if (value && api->attachValue(member, value) != metaOk) api->releaseNode(value);
}

// Sets ok on success but does not clear it, so callers must pass it in as 0. An empty string that
// the store returns with a non-null pointer still gives ok = 1, which tells it from a missing
// value.
mzComStringC StringOf(metaTreeApi* api, metaTreePtrT node, int32_t& ok) {
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (!node || api->nodeString(node, &text, &length) != metaOk || !text) return mzComStringC();
    ok = 1;
    return mzComStringC(text, length);
}

// Integers are read through a double as well; it holds each int32_t exactly, so nothing is lost on
// the way. As in StringOf, ok must come in as 0.
double NumberOf(metaTreeApi* api, metaTreePtrT node, int32_t& ok) {
    double v = 0.0;
    if (!node || api->nodeNumber(node, &v) != metaOk) return 0.0;
    ok = 1;
    return v;
}

void SetString(metaTreeApi* api, metaTreePtrT node, const std::u16string& text) {
    api->setNodeString(node, text.data(), static_cast<int32_t>(text.size()));
}

void SetStringMember(metaTreePtrT member, const std::u16string& text) {
    SetMember(
        member, Kind::string, [&](metaTreeApi* api, metaTreePtrT n) { SetString(api, n, text); },
        [&](metaTreeApi* api, metaTreePtrT* n) {
            api->createStringNode(text.data(), static_cast<int32_t>(text.size()), n);
        });
}

// A name already there is renamed rather than replaced; only a member without a value gets a new
// name token.
void SetKeyMember(metaTreePtrT member, const std::u16string& name) {
    SetMember(
        member, Kind::name,
        [&](metaTreeApi* api, metaTreePtrT n) {
            api->renameNode(n, name.data(), static_cast<int32_t>(name.size()));
        },
        [&](metaTreeApi* api, metaTreePtrT* n) {
            api->createNameToken(name.data(), static_cast<int32_t>(name.size()), n);
        });
}

// The store, when there is one and the node is of the kind; null otherwise.
metaTreeApi* ApiIfKind(metaTreePtrT node, Kind kind) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api && IsKind(api, node, kind) ? api : nullptr;
}

// Number views, member and node, for int32_t and double alike: numberTraitsT says how T is read,
// written and created.

template <class T> T MemberNumber(metaTreePtrT member, int32_t& ok) {
    // Cleared before the lookup because NumberOf only sets it. Without a match the result is 0, so
    // ok alone tells a stored 0 from no number.
    ok = 0;
    metaTreeApi* api = nullptr;
    metaTreePtrT v = ValueOf(member, Kind::number, &api);
    return v ? meta_detail::numberTraitsT<T>::from(NumberOf(api, v, ok)) : T(0);
}

// int32_t and double are both tested as Kind::number, so a value that one view may write, the
// other may write too.
template <class T> void SetNumberMember(metaTreePtrT member, T value) {
    SetMember(
        member, Kind::number,
        [&](metaTreeApi* api, metaTreePtrT n) { meta_detail::numberTraitsT<T>::set(api, n, value); },
        [&](metaTreeApi* api, metaTreePtrT* n) { meta_detail::numberTraitsT<T>::create(api, value, n); });
}

template <class T> T NodeNumber(metaTreePtrT node, int32_t& ok) {
    ok = 0;
    metaTreeApi* api = ApiIfKind(node, Kind::number);
    return api ? meta_detail::numberTraitsT<T>::from(NumberOf(api, node, ok)) : T(0);
}

// Creates nothing, unlike SetNumberMember: a node that is not a number is left alone.
template <class T> void SetNodeNumber(metaTreePtrT node, T value) {
    if (metaTreeApi* api = ApiIfKind(node, Kind::number))
        meta_detail::numberTraitsT<T>::set(api, node, value);
}

} // namespace

// --- The NAME member of any view.

mzComStringC metaObjectVirtualDataBaseC::getNameValue() const {
    // The overloads without a flag drop it; a caller that must tell an empty value from none needs
    // the overload with ok.
    int32_t ok = 0;
    return getNameValue(ok);
}
mzComStringC metaObjectVirtualDataBaseC::getNameValue(int32_t& ok) const {
    ok = 0;
    return getNode() ? metaObjStrC(getChild("NAME"), 0).getValue(ok) : mzComStringC();
}
void metaObjectVirtualDataBaseC::setNameValue(const mzComStringC& name) const {
    // The temporary view borrows the child (0: no ownership). If getChild gives null, that view
    // has no node and its setValue writes nothing.
    if (getNode()) metaObjStrC(getChild("NAME"), 0).setValue(name);
}
void metaObjectVirtualDataBaseC::setNameValue(const char* name) const {
    if (getNode()) metaObjStrC(getChild("NAME"), 0).setValue(name);
}

// --- Member views.

mzComStringC metaObjStrC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
mzComStringC metaObjStrC::getValue(int32_t& ok) const {
    ok = 0;
    metaTreeApi* api = nullptr;
    metaTreePtrT v = ValueOf(getNode(), Kind::string, &api);
    return v ? StringOf(api, v, ok) : mzComStringC();
}
void metaObjStrC::setValue(const mzComStringC& value) const {
    if (getNode()) SetStringMember(getNode(), value.toStdWString());
}
void metaObjStrC::setValue(const char* value) const {
    // A null pointer is written as an empty string, not ignored, so it overwrites a string already
    // there.
    if (getNode()) SetStringMember(getNode(), platform::win32::Utf8ToUtf16(value ? value : ""));
}

int32_t metaObjIntC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
int32_t metaObjIntC::getValue(int32_t& ok) const {
    return MemberNumber<int32_t>(getNode(), ok);
}
void metaObjIntC::setValue(int32_t value) const {
    SetNumberMember(getNode(), value);
}

double metaObjDoubleC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
double metaObjDoubleC::getValue(int32_t& ok) const {
    return MemberNumber<double>(getNode(), ok);
}
void metaObjDoubleC::setValue(double value) const {
    SetNumberMember(getNode(), value);
}

mzComStringC metaObjKeyC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
mzComStringC metaObjKeyC::getValue(int32_t& ok) const {
    ok = 0;
    metaTreeApi* api = nullptr;
    metaTreePtrT v = ValueOf(getNode(), Kind::name, &api);
    std::u16string_view name;
    if (!v || !meta_detail::nameOf(api, v, &name)) return mzComStringC();
    // Set only after nameOf has delivered the name, so ok = 1 with an empty result means a name of
    // length zero.
    ok = 1;
    return meta_detail::toComString(name);
}
void metaObjKeyC::setValue(const mzComStringC& value) const {
    if (getNode()) SetKeyMember(getNode(), value.toStdWString());
}
void metaObjKeyC::setValue(const char* value) const {
    // Null asks the store for a name of length zero, as the string view does with its text.
    if (getNode()) SetKeyMember(getNode(), platform::win32::Utf8ToUtf16(value ? value : ""));
}

// --- Node views.

mzComStringC metaObjStrNodeC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
mzComStringC metaObjStrNodeC::getValue(int32_t& ok) const {
    ok = 0;
    metaTreeApi* api = ApiIfKind(getNode(), Kind::string);
    return api ? StringOf(api, getNode(), ok) : mzComStringC();
}
void metaObjStrNodeC::setValue(const mzComStringC& value) const {
    // The node must already be a string; this view neither creates a value nor changes the node's
    // kind.
    if (metaTreeApi* api = ApiIfKind(getNode(), Kind::string))
        SetString(api, getNode(), value.toStdWString());
}

int32_t metaObjIntNodeC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
int32_t metaObjIntNodeC::getValue(int32_t& ok) const {
    return NodeNumber<int32_t>(getNode(), ok);
}
void metaObjIntNodeC::setValue(int32_t value) const {
    SetNodeNumber(getNode(), value);
}

double metaObjDoubleNodeC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
double metaObjDoubleNodeC::getValue(int32_t& ok) const {
    return NodeNumber<double>(getNode(), ok);
}
void metaObjDoubleNodeC::setValue(double value) const {
    SetNodeNumber(getNode(), value);
}

// --- Points and matrices.

vectorC2d<double> metaObjPoint2dC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
vectorC2d<double> metaObjPoint2dC::getValue(int32_t& ok) const {
    double v[2];
    // v has no initial values, so it may be read only after getExactly has succeeded; otherwise
    // the default point comes back.
    ok = getExactly(v, 2) ? 1 : 0;
    return ok ? vectorC2d<double>{v[0], v[1]} : vectorC2d<double>{};
}
void metaObjPoint2dC::setValue(const vectorC2d<double>& p) const {
    const double v[2] = {p.x, p.y};
    setValues(v, 2);
}

vectorC3d<double> metaObjPoint3dC::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
vectorC3d<double> metaObjPoint3dC::getValue(int32_t& ok) const {
    double v[3];
    ok = getExactly(v, 3) ? 1 : 0;
    return ok ? vectorC3d<double>{v[0], v[1], v[2]} : vectorC3d<double>{};
}
void metaObjPoint3dC::setValue(const vectorC3d<double>& p) const {
    const double v[3] = {p.x, p.y, p.z};
    setValues(v, 3);
}

// Treats the point as a row vector: m[0..2], m[4..6] and m[8..10] are the images of the axes and
// m[12..14] is the translation. The elements m[3], m[7], m[11] and m[15] are not read, so there is
// no perspective divide. With the identity and m[12] = 5, (1, 2, 3) becomes (6, 2, 3).
metaObjPoint3dC& metaObjPoint3dC::transform(const double m[16]) {
    // Read once and written back into the same nodes; a list of another shape reads as (0, 0, 0) and
    // is rebuilt.
    double in[3] = {0, 0, 0};
    metaTreePtrT nodes[3];
    const bool exact = readExactly(in, nodes, 3);
    const vectorC3d<double> p{in[0], in[1], in[2]};
    const double v[3] = {
        p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
        p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
        p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14],
    };
    // nodes has no initial values, so it may be used only after an exact read.
    if (exact)
        writeInPlace(nodes, v, 3);
    else
        setValues(v, 3);
    return *this;
}

matrixC4x4<double> metaObjMatrix4x4C::getValue() const {
    int32_t ok = 0;
    return getValue(ok);
}
matrixC4x4<double> metaObjMatrix4x4C::getValue(int32_t& ok) const {
    matrixC4x4<double> m;
    ok = getExactly(m.m, 16) ? 1 : 0;
    // A failed read gives the identity, not zeros, so a caller that ignores ok multiplies by it
    // without effect.
    return ok ? m : matrixC4x4<double>::identity();
}
void metaObjMatrix4x4C::setValue(const matrixC4x4<double>& m) const {
    setValues(m.m, 16);
}

// Scales elements 12 to 14, the translation in the layout of metaObjPoint3dC::transform, and keeps
// the rest: factor 10 turns a translation of (1, 2, 3) into (10, 20, 30). When the matrix cannot
// be read, getValue supplies the identity, and that is what gets written.
void mObjMatrix4x4C::scaleTranslation(double factor) const {
    matrixC4x4<double> m = getValue();
    m[12] *= factor;
    m[13] *= factor;
    m[14] *= factor;
    setValues(m.m, 16);
}

// The bound 16 in the parameter is not enforced by the language: m is a plain pointer and must
// reach 16 doubles.
void mObjMatrix4x4C::setMatrix(const double m[16]) const {
    setValues(m, 16);
}

mObjPoint3dC metaObjListPoint3dContainerC::getPoint(int32_t index) const {
    return mObjPoint3dC(findChildByKeyNumber(index, "POINT3D"), 0);
}

// Writes to the point that getPoint looks up; this method does not add a POINT3D child itself.
void metaObjListPoint3dContainerC::setPoint(int32_t index, const vectorC3d<double>& p) const {
    getPoint(index).setValue(p);
}

namespace {

// The point-list walks follow the sibling chain from the current child, as a fixed enumerator does,
// without allocating one.
template <class F> void ForEachChild(const metaObjectVirtualDataBaseC& list, F&& f) {
    metaTreeApi* api = list.getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    // The next sibling is asked for after f has run, so f must leave c alive and in the chain;
    // changing the values below c is fine. Children are visited whatever their name.
    for (metaTreePtrT c = meta_detail::firstChild(api, list.getNode()); c;
         c = meta_detail::nextSibling(api, c))
        f(c);
}

} // namespace

void metaObjListPoint3dContainerC::scalePoints(double factor) const {
    ForEachChild(*this, [&](metaTreePtrT c) { metaObjPoint3dC(c, 0).scaleValues(factor); });
}

// Empties out first, so without a node or a store the caller gets an empty list and 0, not old
// points. A child that does not read as a point is pushed as the default point, which keeps the
// entries in step with the children.
int32_t metaObjListPoint2dContainerC::getPoints(pageMemC<vectorC2d<double>>& out) const {
    out.dropAll();
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, getNode()); c; c = meta_detail::nextSibling(api, c))
        out.push(metaObjPoint2dC(c, 0).getValue());
    return static_cast<int32_t>(out.count());
}

void metaObjListPoint2dContainerC::scalePoints(double factor) const {
    ForEachChild(*this, [&](metaTreePtrT c) { metaObjPoint2dC(c, 0).scaleValues(factor); });
}

void metaObjListPoint2dContainerC::transformPoints(const matrixC3x3<double>& m) const {
    ForEachChild(*this, [&](metaTreePtrT c) {
        const metaObjPoint2dC p(c, 0);
        // The flag of getValue is dropped here, so a child that does not read as two numbers is
        // transformed as the default point and written with the result.
        p.setValue(transformPoint2d(p.getValue(), m));
    });
}

mObjPoint2dC metaObjListPoint2dContainerC::getLastPoint() const {
    // Asks by the key POINT, whereas getPoints takes children of any name, so this need not be the
    // last entry there.
    return mObjPoint2dC(last("POINT"), 0);
}

int32_t metaObjListPoint3dContainerC::getPoints(pageMemC<vectorC3d<double>>& out) const {
    out.dropAll();
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    for (metaTreePtrT c = meta_detail::firstChild(api, getNode()); c; c = meta_detail::nextSibling(api, c))
        out.push(metaObjPoint3dC(c, 0).getValue());
    return static_cast<int32_t>(out.count());
}

// Uses the element layout of metaObjPoint3dC::transform; m must reach 16 doubles.
void metaObjListPoint3dContainerC::transformPoints(const double m[16]) const {
    ForEachChild(*this, [&](metaTreePtrT c) { metaObjPoint3dC(c, 0).transform(m); });
}

mObjPoint3dC metaObjListPoint3dContainerC::getLastPoint() const {
    return mObjPoint3dC(last("POINT3D"), 0);
}

// Appends the points behind the children already there; it does not remove any. The run is built
// as a detached chain and attached by one appendChain call, so the list is not touched while
// points are being made. A null array or a count of 0 or less changes nothing.
void metaObjListPoint3dContainerC::setPoints(const vectorC3d<double>* points, int32_t count) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api || count <= 0 || !points) return;
    metaTreePtrT head = nullptr;
    metaTreePtrT tail = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        metaTreePtrT p = nullptr;
        // 7 is the length of POINT3D in UTF-16 units without the terminator and must change with
        // the literal.
        api->createNameToken(u"POINT3D", 7, &p);
        // Ends the run but keeps what was made: if the node for i = 3 fails, the first three
        // points are still appended below.
        if (!p) break;
        const double v[3] = {points[i].x, points[i].y, points[i].z};
        metaObjPoint3dC(p, 0).appendValues(v, 3);
        // Linking behind tail keeps the order of the array without walking the chain for each
        // point: the first node becomes head, the second goes after it, the third after the
        // second.
        if (tail)
            api->insertAfter(p, tail);
        else
            head = p;
        tail = p;
    }
    // The chain belongs to this function until appendChain succeeds, so a refusal releases it
    // through its head.
    if (head && api->appendChain(getNode(), head) != metaOk) api->releaseNode(head);
}

void metaObjListPoint3dContainerC::setPoints(const pageMemC<vectorC3d<double>>& points) const {
    // The other overload needs one contiguous array, so the points are copied out first. An empty
    // container gives count 0, which that overload ignores, whatever data() returns. The count
    // must fit in int32_t.
    std::vector<vectorC3d<double>> flat(static_cast<size_t>(points.count()));
    for (int64_t i = 0; i < points.count(); ++i)
        flat[static_cast<size_t>(i)] = points.at(i);
    setPoints(flat.data(), static_cast<int32_t>(flat.size()));
}

// Goes by the node's name alone; it does not check that three numbers stand below it.
bool isPoint3dNode(metaTreePtrT node) {
    return metaObjectC(node, 0).isNamed("POINT3D") != 0;
}
