// The blend's operations and those of its members.
#include "plugin/meta/features/blend.h"

namespace {

// Reads, writes and scales the numbers a blend stores in its child nodes. A blend passes each call
// first to its one active shape, chamfer or round, and then to the entries of its selection, which
// pass it on to their reference surfaces. Scaling changes the stored radius or offsets, while a
// transform reaches only the selection's geometry.
double Number(const metaObjectVirtualDataBaseC& view, const char* key, int32_t* ok) {
    int32_t found = 0;
    const double v = metaObjDoubleC(view.getChild(key), 0).getValue(found);
    if (ok) *ok = found;
    return v;
}

void SetNumber(const metaObjectVirtualDataBaseC& view, const char* key, double v) {
    metaObjDoubleC(view.getChild(key), 0).setValue(v);
}

void ScaleNumber(const metaObjectVirtualDataBaseC& view, const char* key, double factor) {
    // The found flag is dropped here, so a radius child without a number reads as 0 and is written
    // back as 0.
    SetNumber(view, key, Number(view, key, nullptr) * factor);
}

} // namespace

int32_t m3dFeatBlendFacesC::scale(double factor) {
    scaleChildren(factor, mzComStringC());
    return 1;
}

int32_t m3dFeatBlendFacesC::transform(const matrixC4x4<double>& m) {
    transformChildren(m, mzComStringC());
    return 1;
}

int32_t m3dFeatBlendFacesIntersectionC::scale(double factor) {
    scaleChildren(factor, mzComStringC());
    return 1;
}

int32_t m3dFeatBlendFacesIntersectionC::transform(const matrixC4x4<double>& m) {
    transformChildren(m, mzComStringC());
    return 1;
}

double m3dFeatBlendRoundC::getRadius(int32_t* ok) const {
    return Number(*this, "BLENDROUNDRAD", ok);
}

void m3dFeatBlendRoundC::setRadius(double radius) const {
    SetNumber(*this, "BLENDROUNDRAD", radius);
}

int32_t m3dFeatBlendRoundC::scale(double factor) {
    ScaleNumber(*this, "BLENDROUNDRAD", factor);
    return 1;
}

double m3dFeatBlendChamferC::getOffset1(int32_t* ok) const {
    return Number(*this, "BLENDCHAMFEROFF1", ok);
}

double m3dFeatBlendChamferC::getOffset2(int32_t* ok) const {
    return Number(*this, "BLENDCHAMFEROFF2", ok);
}

void m3dFeatBlendChamferC::setOffset1(double offset) const {
    SetNumber(*this, "BLENDCHAMFEROFF1", offset);
}

void m3dFeatBlendChamferC::setOffset2(double offset) const {
    SetNumber(*this, "BLENDCHAMFEROFF2", offset);
}

int32_t m3dFeatBlendChamferC::scale(double factor) {
    // The offsets scale independently: 2 and 3 with factor 2.5 become 5 and 7.5.
    ScaleNumber(*this, "BLENDCHAMFEROFF1", factor);
    ScaleNumber(*this, "BLENDCHAMFEROFF2", factor);
    return 1;
}

int32_t m3dFeatBlendC::scale(double factor) {
    // The test must come before the getter: getChamfer() creates a missing BLENDCHAMFER, and that
    // child alone would turn a round into a chamfer.
    if (isChamfer())
        getChamfer().scale(factor);
    else
        getRound().scale(factor);
    // The selection has no scale of its own, so its children are scaled directly.
    getSelection().scaleChildren(factor, mzComStringC());
    return 1;
}

int32_t m3dFeatBlendC::transform(const matrixC4x4<double>& m) {
    if (isChamfer())
        getChamfer().transform(m);
    else
        getRound().transform(m);
    getSelection().transformChildren(m, mzComStringC());
    return 1;
}
