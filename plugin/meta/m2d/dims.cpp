/*
 * Gives access to the values of dimensions and carries scaling and transforms through them. The
 * accessors work on keyed children of a node, so the objects keep no copy and a change lands in
 * the document tree. The list hands an operation to each of its dimensions, and a dimension passes
 * it on to its point, its references and its exploded shapes.
 */
#include "plugin/meta/m2d/dims.h"

namespace {

void TransformPoint(const metaObjPoint2dC& p, const matrixC3x3<double>& m) {
    p.setValue(transformPoint2d(p.getValue(), m));
}

void ScaleDouble(const metaObjectVirtualDataBaseC& view, const char* key, double factor) {
    metaObjListValContainerT<double>(view.getChild(key), 0).scaleValues(factor);
}

} // namespace

double m2dDimRefC::getRadius(int32_t& ok) const {
    return metaObjDoubleC(getChild("DIMRAD"), 0).getValue(ok);
}
void m2dDimRefC::setRadius(double r) const {
    metaObjDoubleC(getChild("DIMRAD"), 0).setValue(r);
}

double m2dDimBaseC::getArrowSize(int32_t& ok) const {
    return metaObjDoubleC(getChild("DIMARSZ"), 0).getValue(ok);
}
double m2dDimBaseC::getFontSize(int32_t& ok) const {
    return metaObjDoubleC(getChild("DIMFNTSZ"), 0).getValue(ok);
}
void m2dDimBaseC::setArrowSize(double v) const {
    metaObjDoubleC(getChild("DIMARSZ"), 0).setValue(v);
}
void m2dDimBaseC::setFontSize(double v) const {
    metaObjDoubleC(getChild("DIMFNTSZ"), 0).setValue(v);
}

int32_t m2dDimBaseC::scale(double factor) {
    // A view without a node has nothing to scale and still reports success.
    if (!getNode()) return 1;
    // The presence tests keep scaling from touching sizes that the dimension does not carry.
    if (hasArrowSize()) ScaleDouble(*this, "DIMARSZ", factor);
    if (hasFontSize()) ScaleDouble(*this, "DIMFNTSZ", factor);
    if (hasChild("POINT")) getPointView().scaleValues(factor);
    const m2dDimRefsC refs = getDimRefs();
    for (int32_t i = 0; i < refs.countDimRefs(); ++i) {
        const m2dDimRefC ref = refs.getDimRef(i);
        ::getPointView(ref).scaleValues(factor);
        if (ref.hasRadius()) ScaleDouble(ref, "DIMRAD", factor);
    }
    getExplodedDims().scale(factor);
    return 1;
}

int32_t m2dDimBaseC::transform(const matrixC3x3<double>& m) {
    if (!getNode()) return 1;
    TransformPoint(getPointView(), m);
    const m2dDimRefsC refs = getDimRefs();
    for (int32_t i = 0; i < refs.countDimRefs(); ++i)
        TransformPoint(::getPointView(refs.getDimRef(i)), m);
    getExplodedDims().transform(m);
    return 1;
}

int32_t m2dDimsC::transform(const matrixC3x3<double>& m) const {
    // getDim returns an m2dDimBaseC by value, so the base version of transform runs for every
    // element, whatever its tag. An override in a derived class would not be reached from here.
    for (int32_t i = 0; i < elementCount(); ++i)
        getDim(i).transform(m);
    return 1;
}

int32_t m2dDimsC::scale(double factor) const {
    for (int32_t i = 0; i < elementCount(); ++i)
        getDim(i).scale(factor);
    return 1;
}
