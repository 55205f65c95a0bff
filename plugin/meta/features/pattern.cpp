// The feature pattern model: members, lookups, the feature operations and the geometric predicates.
#include "plugin/meta/features/pattern.h"

#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/m3d/annotationsets.h"

#include <cmath>

using namespace features_detail;

namespace {

double Dot(const vectorC3d<double>& a, const vectorC3d<double>& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Length(const vectorC3d<double>& a) {
    return std::sqrt(Dot(a, a));
}
// A placement holds its axes as rows: X in m[0..2], Y in m[4..6], the normal in m[8..10] and the
// origin in m[12..14]. The normal is returned as stored, not normalised, so the predicates that
// compare a bare Dot with a limit need unit rows.
vectorC3d<double> Normal(const matrixC4x4<double>& m) {
    return {m[8], m[9], m[10]};
}
vectorC3d<double> Origin(const matrixC4x4<double>& m) {
    return {m[12], m[13], m[14]};
}

} // namespace

bool isPatternHandle(metaTreePtrT node) {
    metaTreeApi* api = node ? getMetaTreeApi() : nullptr;
    return api && tagOf(api, node) == u"FEATPATTERN";
}

// --- Members ------------------------------------------------------------------------------------------

int32_t m3dFeatPatternBaseFeatC::scale(double factor) {
    getPoint().scaleValues(factor);
    return 1;
}

int32_t m3dFeatPatternBaseFeatC::transform(const matrixC4x4<double>& m) {
    getPoint().transform(m.m);
    return 1;
}

int32_t m3dFeatPatternSketchC::scale(double factor) {
    // The instance points and the centre are coordinates within the sketch plane. Scaling the
    // placement alone would move the plane but leave the spacing of the copies as it was.
    m3dSketchBaseC::scale(factor);
    getSketchPoints().scalePoints(factor);
    if (hasRotCenterPoint()) getRotCenterPoint().scaleValues(factor);
    return 1;
}

int32_t m3dFeatPatternSketchC::transform(const matrixC4x4<double>& m) {
    // Tested before the base transform runs, because that call rewrites the matrix this product
    // starts from. With an identity placement and m negating x, the Y row becomes (0,-1,0) and the
    // point (2,3) is stored as (2,-3). Its place is then 2(-1,0,0) - 3(0,-1,0) = (-2,3,0), the
    // mirror image of (2,3,0).
    const bool mirrors = isMirroring(matrixProduct(getMatrix(), m));
    m3dSketchBaseC::transform(m);
    if (mirrors) {
        // The placement's Y row was negated to stay right-handed; the instance points follow.
        getSketchPoints().transformPoints(kSketchMirror2d);
        if (hasRotCenterPoint()) {
            const m3dFeatPatternRotCenterPointC centre = getRotCenterPoint();
            int32_t ok = 0;
            const vectorC2d<double> c = centre.getValue(ok);
            // A centre that cannot be read is left as it is rather than overwritten with a made-up
            // value.
            if (ok) centre.setValue({c.x, -c.y});
        }
    }
    return 1;
}

// --- Lookups ------------------------------------------------------------------------------------------

m3dFeatGenC m3dFeatPatternC::findBaseFeature() const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return m3dFeatGenC();
    return getOwnerCollection().findFeature(toCom(nameOf(api, childNamed(api, getNode(), u"FPBASEFEAT"))));
}

m3dSketchC m3dFeatPatternC::findBaseSketch() const {
    const m3dFeatGenC base = findBaseFeature();
    if (!base.getNode()) return m3dSketchC();
    metaTreeApi* api = getMetaTreeApi();
    const m3dFeatureBaseCollectionC owner = getOwnerCollection();
    // The view owns no characters. The text it points at must stay in place until toCom has turned
    // it into a string for the lookup at the end.
    std::u16string_view name;
    if (base.isNamed("BASE") || base.isNamed("CUT")) {
        name = stringMember(api, base.getNode(), u"USED");
    } else if (base.isNamed("SWEEP")) {
        // An empty list, or a first element that is not a readable string, gives a sketch without
        // node.
        metaTreePtrT first = meta_detail::firstChild(api, childNamed(api, base.getNode(), u"SWEEPSKLIST"));
        const char16_t* text = nullptr;
        int32_t length = 0;
        if (!first || api->nodeString(first, &text, &length) != metaOk || !text) return m3dSketchC();
        name = std::u16string_view(text, static_cast<size_t>(length));
    } else {
        return m3dSketchC();
    }
    return m3dSketchC(owner.findFeature(toCom(name)).getNode(), 0);
}

// The way back from a base feature to its pattern: scans the siblings and returns the first
// FEATPATTERN, in child order, whose FPBASEFEAT names this feature. When several patterns repeat
// the same feature, the later ones are not reported.
m3dFeatPatternC m3dFeatGenC::findPattern() const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    metaTreePtrT owner = api ? meta_detail::parentOf(api, getNode()) : nullptr;
    if (!owner) return m3dFeatPatternC();
    const std::u16string name(nameOf(api, getNode()));
    for (metaTreePtrT child : childrenOf(api, owner)) {
        // The base feature bears the name of the pattern's record; only a record of this name can
        // lead here, so only then is the base feature looked up.
        if (tagOf(api, child) != u"FEATPATTERN" || nameOf(api, childNamed(api, child, u"FPBASEFEAT")) != name)
            continue;
        const m3dFeatGenC base = m3dFeatPatternC(child, 0).findBaseFeature();
        if (base.getNode() && nameOf(api, base.getNode()) == name) return m3dFeatPatternC(child, 0);
    }
    return m3dFeatPatternC();
}

// --- Predicates ---------------------------------------------------------------------------------------

bool m3dFeatPatternC::isBasePointOnSketchPlane() const {
    // The dot product is the signed distance of the base point from the plane. With origin (0,0,5)
    // and normal (0,0,1), the point (3,4,5) gives 0 and (3,4,6) gives 1.
    const matrixC4x4<double> p = getPatternSketch().getMatrix();
    const vectorC3d<double> point = getBaseFeatures().getPoint().getValue();
    return std::fabs(Dot(Normal(p), point - Origin(p))) < 1e-8;
}

bool m3dFeatPatternC::isBaseParallelToSketchNormal() const {
    m3dFeatGenC base = findBaseFeature();
    return base.isParallelTo(Normal(getPatternSketch().getMatrix()));
}

bool m3dFeatPatternC::areSketchesCodirectional() const {
    // A cosine above 0.999999 allows about 0.08 degrees between the normals. The sign counts:
    // opposite normals give -1 and fail here, while areSketchesParallel accepts them.
    return Dot(Normal(findBaseSketch().getMatrix()), Normal(getPatternSketch().getMatrix())) > 0.999999;
}

bool m3dFeatPatternC::areSketchesPerpendicular() const {
    return std::fabs(Dot(Normal(findBaseSketch().getMatrix()), Normal(getPatternSketch().getMatrix()))) <
           1e-10;
}

bool m3dFeatPatternC::areSketchesParallel() const {
    const vectorC3d<double> a = Normal(findBaseSketch().getMatrix()),
                            b = Normal(getPatternSketch().getMatrix());
    // Dividing by both lengths makes this test independent of the scale of the rows. A zero normal
    // gives NaN, and the comparison then answers false.
    return std::fabs(1.0 - std::fabs(Dot(a, b)) / (Length(a) * Length(b))) <= 1e-10;
}

bool m3dFeatPatternC::areSketchesCoplanar() const {
    // The distance of one origin from the other plane describes the whole sketch only when the
    // planes are parallel, so that is settled first. The origins themselves may differ: (7,2,5)
    // and (0,0,5) with normal (0,0,1) are coplanar.
    if (!areSketchesParallel()) return false;
    const matrixC4x4<double> b = findBaseSketch().getMatrix(), p = getPatternSketch().getMatrix();
    return std::fabs(Dot(Normal(p), Origin(b) - Origin(p))) < 1e-8;
}

// --- Feature operations -------------------------------------------------------------------------------

int32_t m3dFeatPatternC::scale(double factor) {
    if (hasAnnotationSets()) getAnnotationSets().scale(factor);
    // The stored copies have the old size, and getHistory would go on returning them. Without
    // HISTORY it expands again from the scaled sketch. The base feature itself is not scaled here,
    // only the point kept in its record.
    if (hasChild("HISTORY")) removeChild("HISTORY");
    getBaseFeatures().scale(factor);
    getPatternSketch().scale(factor);
    return 1;
}

int32_t m3dFeatPatternC::transform(const matrixC4x4<double>& m) {
    if (hasAnnotationSets()) getAnnotationSets().transform(m);
    if (hasChild("HISTORY")) removeChild("HISTORY");
    getPatternSketch().transform(m);
    getBaseFeatures().transform(m);
    return 1;
}

uint32_t m3dFeatPatternC::collectItemRecords(pageMemC<axisRecordS>& records) {
    m3dFeatureBaseCollectionC history;
    // This can write to the model: getHistory computes and stores the expansion when there is none
    // yet. The view stays without node when the base feature is missing, which gives 0 records.
    getHistory(history);
    if (!history.getNode()) return 0;
    return m3dPartItemsC(history.getNode(), 0).collectItemRecords(records);
}

uint32_t m3dFeatPatternC::isCut() {
    m3dFeatGenC base = findBaseFeature();
    return base.isCut();
}

uint32_t m3dFeatPatternC::collectReferences(pageMemC<mzComStringC>& references) {
    references.push(findBaseFeature().getNameValue());
    return 1;
}

uint32_t m3dFeatPatternC::renameReference(const mzComStringC& oldName, const mzComStringC& newName) {
    uint32_t count = 0;
    const m3dFeatPatternBaseFeatC record = getBaseFeatures();
    // The name in the record is the link findBaseFeature follows, so it has to change together
    // with the feature's own name, or the pattern can no longer be expanded.
    if (record.getNameValue() == oldName) {
        record.setNameValue(newName);
        ++count;
    }
    // The sketch adds at most 1, however many places it reports. A matching record and a sketch
    // that returns 3 make 2, before the generic part is added.
    if (getPatternSketch().renameReference(oldName, newName) != 0) ++count;
    return count + m3dFeatGenC::renameReference(oldName, newName);
}
