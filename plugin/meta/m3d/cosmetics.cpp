// The cosmetic sketches of a part as the builders collect them: those facing a direction, turned
// about their centre line where it lies across the direction, handed out as detached copies.
#include "plugin/meta/m3d/annotations.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/part.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

void AppendSet(pageMemC<m3dAnnotationCosSketchC>& out, const m3dGeomOpBaseC& owner) {
    if (!owner.hasAnnotationSets()) return;
    const m3dAnnotationSetCosmeticDrawsC set(owner.getAnnotationSets().findChild("ANNOTATIONSETCOSDRAWS"), 0);
    if (!set.getNode()) return;
    out.append(set.collectCosmeticSketches());
}

// The placement that makes the sketch face d: its own when it does, turned about its centre line when
// that lies across d; false when neither (a centre line of no length has no direction to turn about).
bool FacingPlacement(const m3dAnnotationCosSketchC& sketch, const vectorC3d<double>& d,
                     matrixC4x4<double>& placement) {
    const matrixC4x4<double> m = sketch.getMatrix();
    const vectorC3d<double> z{m[8], m[9], m[10]};
    if (std::fabs(dot(d, z)) >= 0.99999999) {
        placement = m;
        return true;
    }
    if (!sketch.hasCenterLine()) return false;
    vectorC2d<double> s{}, e{};
    sketch.getCenterLineEndPoints(s, e);
    const vectorC3d<double> p1 = transformPoint3d({s.x, s.y, 0.0}, m.m);
    const vectorC3d<double> p2 = transformPoint3d({e.x, e.y, 0.0}, m.m);
    const double l = length(p2 - p1);
    if (!(l > 0.0) || !std::isfinite(l)) return false;
    const vectorC3d<double> a = (p2 - p1) * (1.0 / l);
    if (!(std::fabs(dot(a, d)) <= 1e-08)) return false;
    const double theta = angleAboutAxis(a, z, d);
    placement = matrixProduct(m, matrixTurnAbout(p1, a, theta * kPi / 180.0));
    return true;
}

// The gathering itself, on a part whose patterns are resolved or left as they are.
void Gather(const m3dPartC& part, const matrixC4x4<double>& frame, const metaObjectC& results) {
    const pageMemC<m3dAnnotationCosSketchC> sketches = part.getCosmeticSketchAnnotations();
    const vectorC3d<double> d{frame[8], frame[9], frame[10]};
    // Detached until attached; a results view without node gets them released, so that no detached
    // nodes stay behind in the store.
    std::vector<metaTreePtrT> copies;
    for (int64_t i = 0; i < sketches.count(); ++i) {
        matrixC4x4<double> placement;
        if (!FacingPlacement(sketches[i], d, placement)) continue;
        const m3dCosSketchRetC copy(sketches[i].copyNode(1), 0);
        if (!copy.getNode()) continue;
        copy.getMatrixView().setValue(placement);
        int32_t ok = 0;
        copy.setCosmeticSketchOwnerPartNumber(part.getDocNr(ok));
        copies.push_back(copy.getNode());
    }
    for (metaTreePtrT node : copies)
        if (!results.getNode() || !results.appendNode(node, 0)) metaObjectC(node, 1).reset();
}

} // namespace

pageMemC<m3dAnnotationCosSketchC> m3dPartC::getCosmeticSketchAnnotations() const {
    pageMemC<m3dAnnotationCosSketchC> out;
    if (!getNode()) return out;
    AppendSet(out, *this);
    const m3dPartItemsC items = getItems();
    for (int32_t i = 0; i < items.elementCount(); ++i)
        AppendSet(out, items.getItem(i));
    return out;
}

void m3dPartC::collectCosmeticSketches(const matrixC4x4<double>& frame, const metaObjectC& results) {
    if (!getNode()) return;
    if (getItems().findItem(mzComStringC("FEATPATTERN")).getNode()) {
        // The sketches of the features the patterns make, on a copy; a pattern that does not resolve
        // stays in the copy, whose sketches are gathered as they are (never copying again).
        const m3dPartC copy(copyNode(1), 1);
        m3dDocumentC(copy.getNode(), 0).resolveFeaturePatterns();
        Gather(copy, frame, results);
        return;
    }
    Gather(*this, frame, results);
}

void m3dPartC::swapBaseAndCut() const {
    getItems().swapBaseAndCut();
}

void setFormatOptions(const metaObjectVirtualDataBaseC& view, const mzComStringC& options) {
    metaObjStrC(view.getChild("FMTOPTIONS"), 0).setValue(options);
}
