// Datum planes.
#include "plugin/meta/features/plane.h"

#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m3d/annotationsets.h"

#include <string>
#include <vector>

using namespace features_detail;

namespace {

// Rows are X, Y, normal and origin. Both constants are right-handed: here X (1,0,0) cross Y
// (0,0,-1) gives the normal (0,1,0), and below (0,0,-1) cross (0,1,0) gives (1,0,0).
const matrixC4x4<double> kPlaneZX{{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}};
const matrixC4x4<double> kPlaneYZ{{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}};

bool IsKind(metaTreeApi* api, metaTreePtrT node, bool (*test)(metaTreeApi*, metaTreePtrT)) {
    return node && test(api, node);
}
bool NumberNode(metaTreeApi* api, metaTreePtrT n) {
    return meta_detail::isNumber(api, n);
}
bool StringNode(metaTreeApi* api, metaTreePtrT n) {
    int32_t yes = 0;
    // The flag counts only when the call itself succeeded. A failed query means that the node is
    // not a string.
    return api->nodeIsString(n, &yes) == metaOk && yes;
}
bool TokenNode(metaTreeApi* api, metaTreePtrT n) {
    int32_t yes = 0;
    return api->nodeIsNameToken(n, &yes) == metaOk && yes;
}

// Returns a copy, so the text outlives later changes to the node. A failed read and an empty
// string look the same to the caller.
std::u16string StringOf(metaTreeApi* api, metaTreePtrT n) {
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (api->nodeString(n, &text, &length) != metaOk || !text || length <= 0) return {};
    return {text, static_cast<size_t>(length)};
}

// Stays null when the node cannot be created. Refill leaves such an entry out, and the shortened
// list is then refused by the readers, which expect a fixed number of elements.
metaTreePtrT NewString(metaTreeApi* api, const mzComStringC& s) {
    const std::u16string t = s.toStdWString();
    metaTreePtrT n = nullptr;
    api->createStringNode(t.c_str(), static_cast<int32_t>(t.size()), &n);
    return n;
}

// Replaces the list's children by the nodes, in order.
void Refill(metaTreeApi* api, metaTreePtrT list, const std::vector<metaTreePtrT>& nodes) {
    // The readers find parameters by position, so the old children must go before the new ones are
    // appended in order.
    api->clearChildren(list);
    for (metaTreePtrT n : nodes)
        if (n) api->appendChain(list, n);
}

// Both directions use this table: setValues writes the token for an axis number, and getRotation
// finds the number by comparing tokens. A new axis therefore needs its case here and a longer loop
// there.
const char16_t* AxisToken(int32_t axis) {
    switch (axis) {
    case 0:
        return u"PA_X";
    case 1:
        return u"PA_Y";
    case 2:
        return u"PA_Z";
    default:
        return u"";
    }
}

} // namespace

bool isPlaneNode(metaTreePtrT node) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api && tagOf(api, node) == u"PLANE";
}

bool isOffsetPlaneNode(metaTreePtrT node) {
    // The tag is checked before the node is viewed as a plane, so a null or foreign node answers
    // false.
    return isPlaneNode(node) && m3dPlaneC(node, 0).isOffset();
}

bool isBasicPlaneNode(metaTreePtrT node) {
    return isPlaneNode(node) && m3dPlaneC(node, 0).isBasicPlane();
}

// Builds I - 2nn^T with the translation 2(p.n)n, which is a reflection only for a unit n. For p =
// (0,0,5) and n = (0,0,1) the z factor is -1 and m[14] is 10, so z = 7 maps to 3 and z = 5 stays.
matrixC4x4<double> reflectionMatrix(const vectorC3d<double>& p, const vectorC3d<double>& n) {
    const double a[3] = {n.x, n.y, n.z};
    matrixC4x4<double> m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = (r == c ? 1.0 : 0.0) - 2.0 * a[r] * a[c];
    const double d = 2.0 * (p.x * n.x + p.y * n.y + p.z * n.z);
    m[12] = d * n.x, m[13] = d * n.y, m[14] = d * n.z;
    return m;
}

// --- Parameters -------------------------------------------------------------------------------------

void m3dOffsetPlaneParamC::setValues(int32_t flip, double distance, const mzComStringC& reference) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    const std::vector<metaTreePtrT> e = childrenOf(api, getNode());
    // A list that already has the expected shape is updated in place and keeps its nodes. Any
    // other content is replaced as a whole below.
    if (e.size() == 3 && NumberNode(api, e[0]) && NumberNode(api, e[1]) && StringNode(api, e[2])) {
        api->setNodeInt(e[0], flip != 0 ? 1 : 0);
        api->setNodeDouble(e[1], distance);
        const std::u16string t = reference.toStdWString();
        api->setNodeString(e[2], t.c_str(), static_cast<int32_t>(t.size()));
        return;
    }
    metaTreePtrT f = nullptr, d = nullptr;
    api->createIntNode(flip != 0 ? 1 : 0, &f);
    api->createDoubleNode(distance, &d);
    Refill(api, getNode(), {f, d, NewString(api, reference)});
}

// Always rebuilds the list. The order angle, reference, axis token is the one getRotation reads.
void m3dRotPlaneParamC::setValues(double angle, const mzComStringC& reference, int32_t axis) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    metaTreePtrT a = nullptr, t = nullptr;
    api->createDoubleNode(angle, &a);
    const std::u16string token = AxisToken(axis);
    api->createNameToken(token.c_str(), static_cast<int32_t>(token.size()), &t);
    Refill(api, getNode(), {a, NewString(api, reference), t});
}

bool m3dOffsetPlaneC::getOffsetParams(int32_t& flip, double& distance, mzComStringC& reference) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    const std::vector<metaTreePtrT> e = childrenOf(api, getChild("PARAM"));
    // The outputs are untouched when the list does not have exactly three elements. A third
    // element that is not a string still counts as success, with an empty reference.
    if (e.size() != 3) return false;
    flip = meta_detail::numberOf(api, e[0]) != 0.0 ? 1 : 0;
    distance = meta_detail::numberOf(api, e[1]);
    reference = StringNode(api, e[2]) ? toCom(StringOf(api, e[2])) : mzComStringC("");
    return true;
}

void m3dOffsetPlaneC::setOffsetParams(int32_t flip, double distance, const mzComStringC& reference) const {
    // Type and parameters are set together, because scale, collectReferences and renameReference
    // read the parameters only when isOffset holds.
    setType("OFF_TO_PLANE");
    getOffsetParam().setValues(flip, distance, reference);
}

// Fills the outputs step by step, so angle and reference may already be set when false is
// returned. collectReferences ignores the result and thus still gets the reference of a list whose
// axis token is absent or unknown.
bool m3dRotPlaneC::getRotation(double& angle, mzComStringC& reference, int32_t& axis) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    const std::vector<metaTreePtrT> e = childrenOf(api, getChild("PARAM"));
    if (e.empty() || !NumberNode(api, e[0])) return false;
    angle = meta_detail::numberOf(api, e[0]);
    if (e.size() < 2 || !StringNode(api, e[1])) return false;
    reference = toCom(StringOf(api, e[1]));
    if (e.size() < 3 || !IsKind(api, e[2], TokenNode)) return false;
    const std::u16string_view token = tagOf(api, e[2]);
    for (int32_t a = 0; a < 3; ++a)
        if (token == AxisToken(a)) {
            axis = a;
            return true;
        }
    return false;
}

void m3dRotPlaneC::setRotation(double angle, const mzComStringC& reference, int32_t axis) const {
    setType("ROT_TO_PLANE");
    getRotParam().setValues(angle, reference, axis);
}

// --- Creation -----------------------------------------------------------------------------------------

m3dPlaneC m3dPlaneC::createNode(int32_t owned) {
    // The temporary view is made with 0 and only the returned one receives the caller's owned
    // value, so a single view at most is responsible for the node. The create functions below
    // follow the same pattern.
    return m3dPlaneC(metaObjectC::createNamed(tag(), 0).getNode(), owned);
}

m3dAbsPlaneC m3dAbsPlaneC::create(const mzComStringC& name, const matrixC4x4<double>& m, int32_t owned) {
    m3dAbsPlaneC plane(createNode(0).getNode(), owned);
    plane.setNameValue(name);
    plane.setMatrix(m.m);
    plane.setType("ABS_PLANE");
    return plane;
}

// A kind other than XY, ZX or YZ returns a new plane on which no name, type or matrix has been
// set.
m3dBasicPlaneC m3dBasicPlaneC::create(const mzComStringC& kind, int32_t owned) {
    m3dBasicPlaneC plane(createNode(0).getNode(), owned);
    if (kind == mzComStringC("XY"))
        plane.setXY();
    else if (kind == mzComStringC("ZX"))
        plane.setZX();
    else if (kind == mzComStringC("YZ"))
        plane.setYZ();
    return plane;
}

void m3dBasicPlaneC::setXY() const {
    setNameValue("Plane XY");
    setType("XY");
    setMatrix(matrixC4x4<double>().m);
}

void m3dBasicPlaneC::setZX() const {
    setNameValue("Plane ZX");
    setType("ZX");
    setMatrix(kPlaneZX.m);
}

void m3dBasicPlaneC::setYZ() const {
    setNameValue("Plane YZ");
    setType("YZ");
    setMatrix(kPlaneYZ.m);
}

m3dOffsetPlaneC m3dOffsetPlaneC::create(const m3dPlaneC& reference, const mzComStringC& name, int32_t flip,
                                        double distance, int32_t owned) {
    // Checked before anything is created, so a reference that is not a plane leaves no stray node
    // behind.
    if (!isPlaneNode(reference.getNode())) return m3dOffsetPlaneC();
    m3dOffsetPlaneC plane(createNode(0).getNode(), owned);
    plane.setNameValue(name);
    plane.setType("OFF_TO_PLANE");
    matrixC4x4<double> m = reference.getMatrix();
    const double s = flip != 0 ? -1.0 : 1.0;
    // Moves the origin along the reference's normal row and keeps its axes. From origin (0,0,5)
    // with normal (0,0,1), distance 3 gives z = 8, and with flip z = 2.
    for (int i = 0; i < 3; ++i)
        m[12 + i] += s * distance * m[8 + i];
    plane.setMatrix(m.m);
    // The reference is kept by name, not by node, which is why renameReference has to follow a
    // renamed plane.
    plane.setOffsetParams(flip, distance, reference.getNameValue());
    return plane;
}

// --- Operations -------------------------------------------------------------------------------------

int32_t m3dPlaneC::scale(double factor) {
    m3dFeatGenC::scale(factor);
    // Only the origin is scaled. The axis rows are directions and must keep their length, since
    // callers use the normal row as it stands.
    getMatrixView().scaleTranslation(factor);
    // The stored distance must keep agreeing with the matrix: a plane at z = 8, 3 above its
    // reference at z = 5, goes with factor 2 to z = 16 and distance 6, and the reference to z =
    // 10. The angle of a rotated plane does not depend on size and needs no such step.
    if (isOffset()) {
        const m3dOffsetPlaneC offset(getNode(), 0);
        int32_t flip = 0;
        double distance = 0;
        mzComStringC reference;
        if (offset.getOffsetParams(flip, distance, reference))
            offset.setOffsetParams(flip, distance * factor, reference);
    }
    return 1;
}

int32_t m3dPlaneC::transform(const matrixC4x4<double>& m) {
    if (hasAnnotationSets()) getAnnotationSets().transform(m);
    if (hasHistory()) {
        m3dFeatureBaseCollectionC history;
        getHistory(history).transform(m);
    }
    if (!getNode()) return 0;
    // The motion applies to this plane alone, so its relation to a reference or its role as a
    // basic plane need not hold afterwards. From here on the matrix defines it.
    if (!isAbsolute()) setType("ABS_PLANE");
    matrixC4x4<double> p = matrixProduct(getMatrix(), m);
    // Negating Y makes a mirrored placement right-handed again while X, the normal and the origin
    // stay as transformed. The XY plane mirrored in z has X (1,0,0) and normal (0,0,-1), and Y
    // becomes (0,-1,0).
    if (isMirroring(p)) p[4] = -p[4], p[5] = -p[5], p[6] = -p[6];
    setMatrix(p.m);
    return 1;
}

// Pushes one name for an offset or rotated plane, even an empty one when the parameters cannot be
// read, and none for other kinds. The result is 1 in either case and is not a count.
uint32_t m3dPlaneC::collectReferences(pageMemC<mzComStringC>& references) {
    if (isOffset()) {
        int32_t flip = 0;
        double distance = 0;
        mzComStringC reference("");
        m3dOffsetPlaneC(getNode(), 0).getOffsetParams(flip, distance, reference);
        references.push(reference);
    } else if (isRotated()) {
        double angle = 0;
        int32_t axis = 0;
        mzComStringC reference("");
        m3dRotPlaneC(getNode(), 0).getRotation(angle, reference, axis);
        references.push(reference);
    }
    return 1;
}

uint32_t m3dPlaneC::renameReference(const mzComStringC& oldName, const mzComStringC& newName) {
    uint32_t changed = 0;
    if (isOffset()) {
        const m3dOffsetPlaneC offset(getNode(), 0);
        int32_t flip = 0;
        double distance = 0;
        mzComStringC reference;
        // Parameters that cannot be read in full are left alone. Otherwise they are written back
        // with just the name exchanged, so the placement does not change.
        if (offset.getOffsetParams(flip, distance, reference) && reference == oldName) {
            offset.setOffsetParams(flip, distance, newName);
            changed = 1;
        }
    } else if (isRotated()) {
        const m3dRotPlaneC rotated(getNode(), 0);
        double angle = 0;
        int32_t axis = 0;
        mzComStringC reference;
        if (rotated.getRotation(angle, reference, axis) && reference == oldName) {
            rotated.setRotation(angle, newName, axis);
            changed = 1;
        }
    }
    // The result adds this plane's own change, 0 or 1, to what the generic part reports.
    return changed + m3dFeatGenC::renameReference(oldName, newName);
}
