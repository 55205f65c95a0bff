// Copy expansion of two-sided body features and the item list's pattern pass.
#include "plugin/meta/features/body.h"
#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/features/plane.h"
#include "plugin/meta/m3d/document.h"

#include <cmath>

using namespace features_detail;

namespace {

// Replaces two-sided body features by one-sided ones and resolves patterns, one item list at a
// time. expandCopies picks the features by mask and expandTwoSided rewrites each: a drafted
// extrude becomes two features with direction modes 0 and 1, while an undrafted extrude or a
// rotation stays one feature with twice the value and a moved sketch. The m3dPartC methods start
// on the part's own items and, when asked, go on into the documents of its tools.
mzComStringC WithSuffix(const mzComStringC& name) {
    return mzComStringC((name.toUtf8() + "_CPY").c_str());
}

// The drafted test: a draft angle that is not exactly 0 (a value that is no number counts as not 0).
bool IsDrafted(const m3dFeatGenC& feature) {
    if (!feature.isExtrude() || !feature.hasDraftAngle()) return false;
    const double a = feature.getDraftAngle();
    return !(a == 0.0);
}

} // namespace

bool m3dFeatBodyC::expandTwoSided() const {
    if (getParamMode(*this) != 2) return false;
    const bool drafted = IsDrafted(*this);
    const m3dPartItemsC items(getParent(), 0);
    if (!items.getNode() || !items.isNameToken() || !items.isNamed("ITEMS")) return false;
    const m3dSketchC sketch = findUsedSketch(items);
    if (!sketch.getNode() || !sketch.isSketchNode()) return false;
    const m3dFeatParamFieldC param = getParamField(*this);
    const double value = param.getTriple().x;

    if (drafted) {
        // A draft tapers away from the sketch, so a moved sketch with twice the depth would give
        // another solid; each side gets its own feature and sketch.
        const m3dFeatGenC sketchCopy = items.insertItem(sketch, 1, nullptr, sketch.getNode());
        const m3dFeatGenC copy = items.insertItem(*this, 1, nullptr, getNode());
        if (!sketchCopy.getNode() || !copy.getNode()) return false;
        // The sketch copy is renamed first because USED refers to it by that name.
        sketchCopy.setNameValue(WithSuffix(sketch.getNameValue()));
        copy.setNameValue(WithSuffix(getNameValue()));
        metaObjStrC(copy.getChild("USED"), 0).setValue(sketchCopy.getNameValue());
        param.setDirectionMode(0);
        param.setDepth(value);
        getParamField(copy).setDirectionMode(1);
        getParamField(copy).setDepth(value);
        const m3dFeatPatternC pattern = findPattern();
        if (pattern.getNode()) {
            // The copy needs a pattern of its own, or only the first side would be repeated.
            const m3dFeatGenC patternCopy = items.insertItem(pattern, 1, nullptr, pattern.getNode());
            if (patternCopy.getNode()) {
                patternCopy.setNameValue(WithSuffix(pattern.getNameValue()));
                m3dFeatPatternC(patternCopy.getNode(), 0).getBaseFeatures().setNameValue(copy.getNameValue());
            }
        }
        return true;
    }

    matrixC4x4<double> m = sketch.getMatrix();
    if (isExtrude()) {
        // The origin, elements 12 to 14, goes back along row 2. With value 5, row 2 (0, 0, 1) and
        // the origin at zero it becomes (0, 0, -5), and the value set below becomes 10.
        for (int32_t i = 0; i < 3; ++i)
            m[12 + i] -= value * m[8 + i];
    } else if (isRotate()) {
        vectorC3d<double> p0, p1;
        if (sketch.getCenterLineEnds3d(p0, p1) == 0) return false;
        const double l = length(p1 - p0);
        // Without a centre line of some length there is no axis to turn about.
        if (!(l > 0.0) || !std::isfinite(l)) return false;
        // MAT stands on the left, so the sketch is placed first and then turned about the axis in
        // part space. The value is in degrees: 30 turns the sketch by about 0.5236 radians, and
        // the stored angle becomes 60.
        m = matrixProduct(m, matrixTurnAbout(p0, (p1 - p0) * (1.0 / l), value * 3.141592653589793 / 180.0));
    } else {
        return false;
    }
    // Moving a sketch that other features use would move them too: this feature gets a copy.
    m3dSketchC target = sketch;
    const pageMemC<mzComStringC> users = items.findReferencingFeatures(sketch.getNameValue());
    bool shared = false;
    // The feature's own name is passed over, so only another user makes the sketch shared.
    for (int64_t i = 0; i < users.count(); ++i)
        if (!(users[i] == getNameValue())) shared = true;
    if (shared) {
        const m3dFeatGenC copy = items.insertItem(sketch, 1, nullptr, sketch.getNode());
        if (!copy.getNode()) return false;
        copy.setNameValue(WithSuffix(sketch.getNameValue()));
        metaObjStrC(getChild("USED"), 0).setValue(copy.getNameValue());
        target = m3dSketchC(copy.getNode(), 0);
    }
    if (isExtrude()) {
        // Twice the value because the sketch now lies at one end of the span instead of in its
        // middle.
        setParamValue(*this, 2 * value);
        param.setDirectionMode(0);
    } else {
        setParamValue(*this, 2 * value);
        param.setDirectionMode(1);
    }
    m3dAbsPlaneC plane = m3dAbsPlaneC::create(WithSuffix(target.getNameValue()), m, 0);
    items.insertItem(plane, 0, target.getNode(), nullptr);
    target.setMatrix(m);
    // Removing SKETCHON drops the old plane or face with it, and getSketchOn makes a fresh one for
    // the new plane, which was created from the same matrix as the sketch gets.
    target.removeChild("SKETCHON");
    target.getSketchOn().setPlane(plane.getNameValue());
    return true;
}

bool m3dPartItemsC::expandCopies(int32_t mask) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    bool any = false;
    // What a rewrite inserts is one-sided or no body feature, so the list can be walked as it grows.
    for (metaTreePtrT node = meta_detail::firstChild(api, getNode()); node;
         node = meta_detail::nextSibling(api, node)) {
        const m3dFeatBodyC feature(node, 0);
        const bool extrude = feature.isExtrude(), rotate = feature.isRotate();
        if (!extrude && !rotate) continue;
        // Bit 1 takes both kinds, 4 extrudes, 8 rotations and 2 only drafted extrudes. A mask of
        // 10 thus takes rotations and drafted extrudes.
        const bool selected = (mask & 1) != 0 || (extrude && (mask & 4) != 0) ||
                              (rotate && (mask & 8) != 0) ||
                              (extrude && (mask & 2) != 0 && IsDrafted(feature));
        if (selected && feature.expandTwoSided()) any = true;
    }
    return any;
}

bool m3dPartItemsC::expandPatterns() const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return false;
    // The children are listed first and walked from the end, so items added while resolving are
    // not visited.
    const std::vector<metaTreePtrT> children = childrenOf(api, getNode());
    bool any = false;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (tagOf(api, *it) != u"FEATPATTERN") continue;
        any = true;
        m3dFeatPatternC(*it, 0).resolveIntoItems();
    }
    return any;
}

namespace {

template <class Pass> void ForEachToolDocument(const m3dPartC& part, Pass&& pass) {
    const m3dToolDocumentsC tools = part.getToolDocuments();
    for (int32_t i = 0; i < tools.elementCount(); ++i) {
        m3dDocumentC document = tools.element(i).getDocument();
        if (document.getNode()) pass(document);
    }
}

} // namespace

void m3dPartC::expandPatterns(bool recurse) {
    getItems().expandPatterns();
    if (recurse) ForEachToolDocument(*this, [](m3dDocumentC& d) { d.expandPatterns(true); });
}

void m3dPartC::expandCopies(bool recurse) {
    // Mask 1 selects extrudes and rotations alike, drafted or not.
    getItems().expandCopies(1);
    if (recurse) ForEachToolDocument(*this, [](m3dDocumentC& d) { d.expandCopies(true); });
}

void m3dPartC::expandSweeps(bool recurse) {
    getItems().expandSweeps();
    if (recurse) ForEachToolDocument(*this, [](m3dDocumentC& d) { d.expandSweeps(true); });
}
