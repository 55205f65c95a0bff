// The feature base's bodies and the feature collections.
#include "plugin/meta/features/featgen.h"

#include "plugin/TviaMetaApi/metaread/metawalk.h"
#include "plugin/meta/features/blend.h"
#include "plugin/meta/features/body.h"
#include "plugin/meta/features/features_detail.h"
#include "plugin/meta/features/pattern.h"
#include "plugin/meta/features/plane.h"
#include "plugin/meta/features/sweep.h"
#include "plugin/meta/m3d/annotationsets.h"
#include "plugin/meta/m3d/drilling.h"

#include <vector>

namespace {

// The registrations of "m3dFeatGenC" live with its dispatching bodies, which every program that
// dispatches links.
template <class T> using featureRegistration = metaClassRegistrationT<m3dFeatGenC, T>;
// A tag without an entry in this list, such as FOEFEAT, gets the fallback value handed to
// metaDispatch: isCut then answers 2 and collectItemRecords 0.
const featureRegistration<m3dFeatBaseC> registerBase;
const featureRegistration<m3dFeatBlendC> registerBlend;
const featureRegistration<m3dFeatCutC> registerCut;
const featureRegistration<m3dFeatDrillingC> registerDrilling;
const featureRegistration<m3dFeatSweepC> registerSweep;
const featureRegistration<m3dFeatPatternC> registerPattern;
const featureRegistration<m3dPlaneC> registerPlane;
const featureRegistration<m3dSketchC> registerSketch;

// The interface object whose renameReference is running for the class part of a feature's count: a
// class that keeps the base body has no references of its own, and its history is walked by the
// caller.
thread_local m3dFeatGenC* t_classRename = nullptr;

} // namespace

// What the feature's class replaces itself (0 when none serves the tag).
uint32_t features_detail::classRenameReference(m3dFeatGenC& feature, const mzComStringC& oldName,
                                               const mzComStringC& newName) {
    uint32_t count = 0;
    // The mark holds the address of f, the view the forwarding hands over, and not that of
    // feature, because renameReference compares it with its own this. A class with an override
    // runs it and never looks at the mark; a class without one lands in the base body, which
    // recognises itself and stops.
    metaForwardByTag(feature, [&](m3dFeatGenC& f) {
        m3dFeatGenC* const saved = t_classRename;
        t_classRename = &f;
        // The destructor puts the earlier mark back on every way out, an exception included.
        // Saving the old value instead of writing null lets such calls nest: the outer object is
        // still marked when the inner one returns.
        struct Restore {
            m3dFeatGenC* saved;
            ~Restore() { t_classRename = saved; }
        } restore{saved};
        count = f.renameReference(oldName, newName);
    });
    return count;
}

namespace {
using features_detail::classRenameReference;
} // namespace

int32_t m3dFeatGenC::scale(double factor) {
    if (hasAnnotationSets()) getAnnotationSets().scale(factor);
    // The question comes before getHistory because the default getHistory creates a missing
    // HISTORY child; without it, scaling a plain feature would give it an empty history.
    if (hasHistory()) {
        m3dFeatureBaseCollectionC history;
        getHistory(history).scale(factor);
    }
    return 1;
}

int32_t m3dFeatGenC::transform(const matrixC4x4<double>& m) {
    if (hasAnnotationSets()) getAnnotationSets().transform(m);
    if (hasHistory()) {
        m3dFeatureBaseCollectionC history;
        // The collection's transform goes on to its children, so a history inside a history moves
        // by the same matrix, one level per call.
        getHistory(history).transform(m);
    }
    return 1;
}

uint32_t m3dFeatGenC::collectItemRecords(pageMemC<axisRecordS>& records) {
    return metaDispatch<m3dFeatGenC>(*this, 0u, &m3dFeatGenC::collectItemRecords, records);
}

// The fallback 2 keeps a feature without a class of its own out of both groups; a caller that
// tests for 0 or 1 must expect this third answer.
uint32_t m3dFeatGenC::isCut() {
    return metaDispatch<m3dFeatGenC>(*this, 2u, &m3dFeatGenC::isCut);
}

int32_t m3dFeatGenC::resolveIntoItems() {
    return metaDispatch<m3dFeatGenC>(*this, 1, &m3dFeatGenC::resolveIntoItems);
}

uint32_t m3dFeatGenC::collectReferences(pageMemC<mzComStringC>& references) {
    return metaDispatch<m3dFeatGenC>(*this, 1u, &m3dFeatGenC::collectReferences, references);
}

uint32_t m3dFeatGenC::renameReference(const mzComStringC& oldName, const mzComStringC& newName) {
    // Reached when the class serving the tag keeps this body. Answering 0 here prevents an endless
    // second dispatch and leaves the history to the outer call, so its references are replaced and
    // counted once.
    if (this == t_classRename) return 0;
    uint32_t count = classRenameReference(*this, oldName, newName);
    if (hasHistory()) {
        m3dFeatureBaseCollectionC history;
        // The collection walks nested histories itself. A feature that replaces one reference of
        // its own and has two history features with one each returns 1 + 2 = 3.
        count += getHistory(history).renameReferenceAll(oldName, newName);
    }
    return count;
}

bool m3dFeatGenC::isParallelTo(const vectorC3d<double>& direction) {
    return metaDispatch<m3dFeatGenC>(*this, false, &m3dFeatGenC::isParallelTo, direction);
}

m3dFeatureBaseCollectionC& m3dFeatGenC::getHistory(m3dFeatureBaseCollectionC& out) {
    // A class that serves the tag fills out itself, and the default below is then skipped. The
    // default view does not own its node, so the history stays in the tree when out goes away.
    if (metaForwardByTag(*this, [&](m3dFeatGenC& f) { f.getHistory(out); })) return out;
    out.setNode(getChild("HISTORY"), 0);
    return out;
}

bool m3dFeatGenC::hasHistory() {
    bool result = false;
    // The class's answer is final even when it is false: the HISTORY child is looked at only when
    // no class took the call.
    if (metaForwardByTag(*this, [&](m3dFeatGenC& f) { result = f.hasHistory(); })) return result;
    return hasChild("HISTORY") != 0;
}

mzComStringC m3dFeatGenC::getType() const {
    return metaObjKeyC(getChild("TYP"), 0).getValue();
}

void m3dFeatGenC::setType(const mzComStringC& type) const {
    metaObjKeyC(getChild("TYP"), 0).setValue(type);
}

void m3dFeatGenC::setType(const char* type) const {
    metaObjKeyC(getChild("TYP"), 0).setValue(type);
}

mzComStringC m3dFeatGenC::getUsedName() const {
    // getChild creates what is missing, so reading the name of a feature without USED leaves a
    // USED member behind. Code that must not change the tree reads through
    // features_detail::stringMember instead.
    return metaObjStrC(getChild("USED"), 0).getValue();
}

bool m3dFeatGenC::isBasicPlane() const {
    // Goes through getType, so the question adds a TYP member to a feature that has none;
    // isExtrude and isRotate avoid that by asking hasType first.
    const mzComStringC type = getType();
    return type == mzComStringC("XY") || type == mzComStringC("ZX") || type == mzComStringC("YZ");
}

m3dFeatureBaseCollectionC m3dFeatGenC::getOwnerCollection() const {
    return m3dFeatureBaseCollectionC(getParent(), 0);
}

m3dAnnotationSetThreadC m3dFeatGenC::getThreadAnnotationSet() const {
    // Without this test a mere read would give the feature an ANNOTATIONSETS member.
    if (!hasAnnotationSets()) return m3dAnnotationSetThreadC();
    return m3dAnnotationSetThreadC(getAnnotationSets().getChild("ANNOTATIONSETTHREAD"), 0);
}

void m3dFeatGenC::setMatrix(const double m[16]) const {
    // The sixteen values are laid out for row vectors: the axes start at 0, 4 and 8 and the origin
    // is at 12 to 14, the layout mirrorMatrix builds and mirrorFeatures reads.
    getMatrixView().setMatrix(m);
}

void m3dFeatGenC::setVec3d(double x, double y, double z) const {
    mObjVec3dC(getChild("VEC3D"), 0).setValue({x, y, z});
}

// ---------------------------------------------------------------------------------------------------

int32_t m3dFeatureBaseCollectionC::scale(double factor) {
    scaleChildren(factor, mzComStringC());
    return 1;
}

int32_t m3dFeatureBaseCollectionC::transform(const matrixC4x4<double>& m) {
    transformChildren(m, mzComStringC());
    return 1;
}

uint32_t m3dFeatureBaseCollectionC::renameReferenceAll(const mzComStringC& oldName,
                                                       const mzComStringC& newName) const {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return 0;
    // Each feature's class part, then the features of its history, nested histories included.
    uint32_t count = 0;
    // The walk enters the histories itself, so only the class part is called per feature;
    // renameReference would walk every nested history again for each level above it. Of a pattern
    // only the stored history is visited. The visitor answers false because true would end the
    // walk at that feature.
    features_detail::walkFeatures(api, getNode(), [&](metaTreePtrT node) {
        m3dFeatGenC feature(node, 0);
        count += classRenameReference(feature, oldName, newName);
        return false;
    });
    return count;
}

vectorC3d<double> transformPoint2dTo3d(const matrixC4x4<double>& m, const vectorC2d<double>& p) {
    // With z = 0 the third row has no effect. For unit axes and the origin (10, 20, 5), the sketch
    // point (3, 4) becomes (13, 24, 5).
    return transformPoint3d({p.x, p.y, 0.0}, m.m);
}
