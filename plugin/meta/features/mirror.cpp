// Mirror features: every look-up first, then the mirrored planes, sketches and features.
#include "plugin/meta/features/mirror.h"

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/plane.h"
#include "plugin/meta/features/sketch/sketch.h"

#include <string>
#include <vector>

matrixC4x4<double> mirrorMatrix(const vectorC3d<double>& n, const vectorC3d<double>& o) {
    // Reflects p to p - 2((p - o)·n)n, written for row vectors, so the shift stands in elements 12
    // to 14. n must have unit length. For n = (0, 0, 1) and o = (0, 0, 5), m[10] is -1 and m[14]
    // is 10, which takes z = 3 to 7. The last column is left as the default constructor makes it.
    const double v[3] = {n.x, n.y, n.z};
    const double d = 2.0 * dot(o, n);
    matrixC4x4<double> m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = (r == c ? 1.0 : 0.0) - 2.0 * v[r] * v[c];
        m[12 + r] = d * v[r];
    }
    return m;
}

m3dFeatMirrorBaseFeatsC m3dFeatGenC::getMirrorBaseFeatures() const {
    return m3dFeatMirrorBaseFeatsC(getChild("FPBASEFEATS"), 0);
}

mzComStringC m3dFeatGenC::getMirrorPlaneName(int32_t& ok) const {
    return metaObjStrC(getChild("MIRRORPLANENAME"), 0).getValue(ok);
}

bool m3dFeatGenC::mirrorFeatures() {
    const m3dPartItemsC items(getOwnerCollection().getNode(), 0);
    if (!items.getNode()) return false;
    int32_t ok = 0;
    const m3dPlaneC plane(items.findFeature(getMirrorPlaneName(ok)).getNode(), 0);
    if (!plane.getNode() || !plane.isNamed("PLANE")) return false;
    // Every look-up before anything changes: a sketch or plane missing half way would leave the part
    // half mirrored.
    struct Base {
        m3dFeatGenC feature;
        m3dSketchC sketch;
        m3dPlaneC sketchPlane;
    };
    std::vector<Base> bases;
    const m3dFeatMirrorBaseFeatsC list = getMirrorBaseFeatures();
    for (int32_t i = 0; i < list.countBaseFeatures(); ++i) {
        const m3dFeatMirrorBaseFeatC element = list.at(i);
        const m3dFeatGenC feature =
            items.findFeature(element.hasChild("NAME") ? element.getNameValue() : mzComStringC());
        if (!feature.getNode()) return false;
        Base b{feature, feature.getUsedSketch(), m3dPlaneC()};
        if (!b.sketch.getNode()) return false;
        // A sketch without a plane placement leaves sketchPlane without node, and the second loop
        // then keeps the copy's SKETCHON as it was copied.
        if (b.sketch.hasChild("SKETCHON") && b.sketch.getSketchOn().isOnPlane()) {
            b.sketchPlane = m3dPlaneC(items.findFeature(b.sketch.getSketchOn().getPlaneName()).getNode(), 0);
            if (!b.sketchPlane.getNode()) return false;
        }
        bases.push_back(b);
    }
    const matrixC4x4<double> q = plane.getMatrix();
    // Elements 8 to 10 of the plane's matrix are its normal and 12 to 14 its origin.
    const matrixC4x4<double> rf = mirrorMatrix({q[8], q[9], q[10]}, {q[12], q[13], q[14]});
    // The count is taken once, before the loop adds items, so all copies of one run share the
    // suffix: with 7 items, "S1" becomes "S1_MIOP7".
    const std::string suffix = "_MIOP" + std::to_string(items.getChildCount());
    const auto suffixed = [&](const metaObjectVirtualDataBaseC& view) {
        return mzComStringC::fromUtf8((view.getNameValue().toUtf8() + suffix).c_str());
    };
    for (Base& b : bases) {
        // The view owns the detached copy until the items take it; disown follows only a
        // successful insert, otherwise the view releases the copy.
        m3dSketchC sketch(b.sketch.copyNode(1), 1);
        sketch.setNameValue(suffixed(b.sketch));
        sketch.transform(rf);
        if (b.sketchPlane.getNode()) {
            // Plane, sketch and feature are added in this order so that each stands behind the
            // item it refers to by name.
            m3dPlaneC mirrored(metaObjectC(items.getNode(), 0).addChildNode(m3dPlaneC::tag()), 0);
            mirrored.setMatrix(b.sketchPlane.getMatrix().m);
            mirrored.transform(rf);
            mirrored.setNameValue(suffixed(b.sketchPlane));
            // The copied placement still names the original plane; removing it first makes
            // getSketchOn start from a new member.
            sketch.removeChild("SKETCHON");
            sketch.getSketchOn().setPlane(mirrored.getNameValue());
        }
        if (items.insertItem(sketch, 0, nullptr, nullptr).getNode()) sketch.disown();
        m3dFeatBodyC feature(b.feature.copyNode(1), 1);
        feature.transform(rf);
        feature.setNameValue(suffixed(b.feature));
        // The copied feature still names the original sketch and would be built on it without
        // this.
        metaObjStrC(feature.getChild("USED"), 0).setValue(sketch.getNameValue());
        if (items.insertItem(feature, 0, nullptr, nullptr).getNode()) feature.disown();
    }
    // The mirror feature leaves the items; this view owns it from now on and releases it.
    unlink(1);
    return true;
}
