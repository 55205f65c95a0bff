// Foreign features and the PARAM field.
#include "plugin/meta/features/foreign.h"

#include <string>

mzComStringC foreignBareFileName(const mzComStringC& path) {
    const std::u16string p = path.toStdWString();
    const size_t cut = p.find_last_of(u"/\\");
    // Both separators count, whichever comes last: "a/b\c.stp" gives "c.stp", and a path ending in
    // a separator gives an empty name.
    const std::u16string name = cut == std::u16string::npos ? p : p.substr(cut + 1);
    // "." and ".." name folders; the builder must never write through them.
    if (name == u"." || name == u"..") return mzComStringC("");
    return mzComStringC(name.c_str(), static_cast<int32_t>(name.size()));
}

mzComStringC m3dFeatForeignInfoC::getFileName() const {
    // The stored value is cut again on reading, so a path that entered the tree by another way
    // than setFileName still comes out as a bare name.
    return foreignBareFileName(metaObjStrC(getChild("FILENAME"), 0).getValue());
}

void m3dFeatForeignInfoC::setFileName(const mzComStringC& path) const {
    metaObjStrC(getChild("FILENAME"), 0).setValue(foreignBareFileName(path));
}

vectorC3d<double> m3dFeatParamFieldC::getTriple() const {
    double v[3] = {0, 0, 0};
    // A list of two or four numbers reads as all zeros, not as its first three, and so has mode 0.
    if (!getExactly(v, 3)) return {0, 0, 0};
    return {v[0], v[1], v[2]};
}

int32_t m3dFeatParamFieldC::getMode() const {
    const vectorC3d<double> t = getTriple();
    // Element 2 is tested first and wins when both flags are set: (5, 1, 1) is mode 2.
    if (t.z == 1.0) return 2;
    if (t.y == 1.0) return 1;
    return 0;
}

void m3dFeatParamFieldC::setDepth(double value) const {
    const vectorC3d<double> t = getTriple();
    // On a list that does not hold exactly three numbers both flags read as 0, so the result is
    // (value, 0, 0).
    const double v[3] = {value, t.y, t.z};
    setValues(v, 3);
}

void m3dFeatParamFieldC::setDirectionMode(int32_t mode) const {
    const vectorC3d<double> t = getTriple();
    // At most one flag is set, and an unknown mode clears both: (5, 0, 1) with mode 1 becomes (5,
    // 1, 0).
    const double v[3] = {t.x, mode == 1 ? 1.0 : 0.0, mode == 2 ? 1.0 : 0.0};
    setValues(v, 3);
}

m3dFeatParamFieldC getParamField(const m3dFeatGenC& feature) {
    return m3dFeatParamFieldC(feature.getChild("PARAM"), 0);
}

metaObjDoubleNodeC getParamValueNode(const m3dFeatGenC& feature) {
    const m3dFeatParamFieldC field = getParamField(feature);
    if (!field.getNode()) return metaObjDoubleNodeC();
    if (metaTreePtrT first = field.findChildByNumber(0)) return metaObjDoubleNodeC(first, 0);
    const double zero = 0.0;
    // An empty PARAM gets this one number only, so getTriple goes on answering zeros until the
    // list holds three.
    field.appendValues(&zero, 1);
    return metaObjDoubleNodeC(field.findChildByNumber(0), 0);
}

int32_t getParamMode(const m3dFeatGenC& feature) {
    return getParamField(feature).getMode();
}

void setParamValue(const m3dFeatGenC& feature, double value) {
    getParamField(feature).setDepth(value);
}

double m3dFeatGenC::getDraftAngle() const {
    return metaObjDoubleC(getChild("EXTDFTANGLE"), 0).getValue();
}

bool m3dFeatGenC::isExtrude() const {
    // hasType comes first because getType would create a missing TYP.
    return hasType() && getType() == mzComStringC("EXTRUDE");
}

bool m3dFeatGenC::isRotate() const {
    return hasType() && getType() == mzComStringC("ROTATE");
}

void m3dFeatGenC::setDirectionMode(int32_t mode) const {
    getParamField(*this).setDirectionMode(mode);
}
