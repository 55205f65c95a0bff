// Mesh parts: unit changes, transforms of points, normals and threads, and facet normals.
#include "plugin/meta/auxiliary/meshpart.h"

#include "plugin/meta/m3d/matrix.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <cmath>

mMeshPartC mMeshPartC::create(int32_t owned) {
    const metaObjectC node = metaObjectC::createNamed(tag(), 0);
    return mMeshPartC(node.getNode(), owned);
}

mMeshPrefsC mMeshPartC::getPreferences() {
    return mMeshPrefsC(getPartPrefs());
}

void mMeshPartC::setUnitBase(double unit, bool /*recurse*/) {
    // A non-finite unit would write NaN into every point.
    if (unit == 0.0 || !std::isfinite(unit)) return;
    const mMeshPartPrefsC prefs = getPartPrefs();
    int32_t ok = 0;
    double old = prefs.getUnitBaseValue(ok);
    if (old == 0.0 || !std::isfinite(old)) old = 1.0;
    if (unit == old) return;
    scale(old / unit);
    if (!ok) prefs.setChildContent("UNITBASE", nullptr, 0);
    prefs.setUnitBaseValue(unit);
}

void mMeshPartC::scale(double factor) {
    double s[16] = {factor, 0, 0, 0, 0, factor, 0, 0, 0, 0, factor, 0, 0, 0, 0, 1};
    transform(s);
}

namespace {

// The matrix that maps normals under the 3x3 block a: the inverse transpose up to a positive
// factor, which the normalisation removes. Its rows are the cross products of the other two rows of
// a (the cofactors), negated for a mirror; for a singular block the cofactors still map the
// normals of the faces that keep an area.
void NormalMatrix(const double a[16], double n[9]) {
    const vectorC3d<double> r0{a[0], a[1], a[2]};
    const vectorC3d<double> r1{a[4], a[5], a[6]};
    const vectorC3d<double> r2{a[8], a[9], a[10]};
    const vectorC3d<double> c0 = cross(r1, r2);
    const vectorC3d<double> c1 = cross(r2, r0);
    const vectorC3d<double> c2 = cross(r0, r1);
    const double sign = dot(c2, r2) < 0.0 ? -1.0 : 1.0;
    const vectorC3d<double> rows[3] = {c0, c1, c2};
    for (int r = 0; r < 3; ++r) {
        n[3 * r] = sign * rows[r].x;
        n[3 * r + 1] = sign * rows[r].y;
        n[3 * r + 2] = sign * rows[r].z;
    }
}

// Unit length, or zero when there is no direction (a zero or non-finite vector).
vectorC3d<double> Normalised(const vectorC3d<double>& v) {
    const double l = length(v);
    if (!(l > 0.0) || !std::isfinite(l)) return {0.0, 0.0, 0.0};
    return v * (1.0 / l);
}

} // namespace

void mMeshPartC::transform(const double m[16]) {
    getPoints().transformPoints(m);
    // A normal mapped by the 3x3 block itself leans off its face under a non-uniform scale.
    double n[9];
    NormalMatrix(m, n);
    metaTreeApi* api = getMetaTreeApi();
    const metaTreePtrT normals = getNormals().getNode();
    if (api && normals)
        for (metaTreePtrT c = meta_detail::firstChild(api, normals); c;
             c = meta_detail::nextSibling(api, c)) {
            metaObjPoint3dC point(c, 0);
            const vectorC3d<double> v = point.getValue();
            point.setValue(
                Normalised({v.x * n[0] + v.y * n[3] + v.z * n[6], v.x * n[1] + v.y * n[4] + v.z * n[7],
                            v.x * n[2] + v.y * n[5] + v.z * n[8]}));
        }
    getSize().transform(m);
}

void mMeshPartC::transformThreads(const double m[16]) const {
    getThreads().transform(m);
}

// ---------------------------------------------------------------------------------------------------
// Lists, facets and threads.

vectorC3d<double> mMeshPartPointsC::pointValue(int32_t index) const {
    if (index < 0 || !getNode()) return {0.0, 0.0, 0.0};
    return metaObjPoint3dC(findChildByKeyNumber(index, "POINT3D"), 0).getValue();
}

void mMeshPartPointsC::getFirstTwoPoints(vectorC3d<double>& a, vectorC3d<double>& b) const {
    a = pointValue(0);
    b = pointValue(1);
}

void mMeshPartPointsC::setTwoPoints(const vectorC3d<double>& a, const vectorC3d<double>& b) const {
    ensurePointCount(2);
    setPoint(0, a);
    setPoint(1, b);
}

namespace {

int32_t NumberAt(const metaObjListValContainerT<int32_t>& list, int32_t i) {
    int32_t ok = 0;
    return list.getNode() ? list.getValueAt(i, ok) : 0;
}

} // namespace

vectorC3d<double> mMeshPatchC::getNormal(const mMeshPartPointsC& points,
                                         const mMeshPartNormalsC& normals) const {
    const mMeshPointNumbersC numbers = getPointNumbers();
    const vectorC3d<double> p0 = points.pointValue(NumberAt(numbers, 0));
    const vectorC3d<double> p1 = points.pointValue(NumberAt(numbers, 1));
    const vectorC3d<double> p2 = points.pointValue(NumberAt(numbers, 2));
    const vectorC3d<double> w = normals.pointValue(NumberAt(getNormalNumbers(), 0));
    const vectorC3d<double> n = Normalised(cross(p1 - p0, p2 - p0));
    // Collinear first vertices span no face; the stored vertex normal is the best answer there.
    if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) return w;
    return dot(w, n) < 0.0 ? -n : n;
}

vectorC3d<double> mMeshPatchC::getNormal() const {
    const mMeshPartC part = getPatches().getPart();
    if (!part.getNode()) return {0.0, 0.0, 0.0};
    return getNormal(part.getPoints(), part.getNormals());
}

double mMeshPartThreadC::getDiameter(int32_t& ok) const {
    return metaObjDoubleC(getChild("MPTD"), 0).getValue(ok);
}

void mMeshPartThreadC::transform(const double m[16]) const {
    getStartPoint().transform(m);
    getEndPoint().transform(m);
    const double k = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    int32_t ok = 0;
    const double d = getDiameter(ok);
    setDiameter((ok ? d : 0.0) * k);
}

void mMeshPartThreadsC::transform(const double m[16]) const {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i)
        at(i).transform(m);
}
