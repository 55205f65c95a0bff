/*
 * Reads, writes and moves the members of drawing items that live in a metadata tree. Each getter
 * or setter looks up a child by its key, wraps it in a typed view and works through that view, so
 * a written value is in the tree at once. The transform and scale methods build on this: they read
 * a member, compute the new value and write it back, and the connection list passes both
 * operations on to its points. A classification comes from one of two places, chosen by the name
 * of the node.
 */
#include "plugin/meta/m2d/drawshapes.h"

namespace {

// The lookup creates a missing child, so even a read can add the member to the tree. The trailing
// 0 means that the temporary view does not own the node.
double DoubleMember(const metaObjectVirtualDataBaseC& view, const char* key, int32_t& ok) {
    return metaObjDoubleC(view.getChild(key), 0).getValue(ok);
}

int32_t IntMember(const metaObjectVirtualDataBaseC& view, const char* key, int32_t& ok) {
    return metaObjIntC(view.getChild(key), 0).getValue(ok);
}

} // namespace

vectorC3d<double> getVectorValue(const metaObjectVirtualDataBaseC& view, int32_t& ok) {
    return mObjVec3dC(view.getChild("VEC3D"), 0).getValue(ok);
}
mObjPoint2dC getPointView(const metaObjectVirtualDataBaseC& view) {
    return mObjPoint2dC(view.getChild("POINT"), 0);
}
vectorC2d<double> getPointValue(const metaObjectVirtualDataBaseC& view, int32_t& ok) {
    return getPointView(view).getValue(ok);
}

int32_t isShapeAttr(metaTreePtrT node) {
    return metaObjectC(node, 0).isNamed("SHAPEATTR");
}
int32_t isLine(metaTreePtrT node) {
    return metaObjectC(node, 0).isNamed("LINE");
}

mzComStringC m2dShapeBaseC::getClassification() const {
    if (isShapeAttr(getNode())) {
        int32_t ok = 0;
        return m2dShapeAttrC(getNode(), 0).getClassification(ok);
    }
    // Checked before the list is fetched, so that asking a plain shape for its classification does
    // not add a list to it.
    if (hasExtAttrList(*this)) {
        mExtAttrBaseC attr = getExtAttrList(*this).getAttribute(mzComStringC(kClassificationAttribute));
        if (attr.isNameToken()) return attr.getValue();
    }
    return mzComStringC();
}

// ---------------------------------------------------------------------------------------------------

double m2dTextC::getHeight(int32_t& ok) const {
    return DoubleMember(*this, "HEIGHT", ok);
}
double m2dTextC::getTextBoxHeight(int32_t& ok) const {
    return DoubleMember(*this, "TEXTBH", ok);
}
double m2dTextC::getTextBoxWidth(int32_t& ok) const {
    return DoubleMember(*this, "TEXTBW", ok);
}
double m2dTextC::getAngle(int32_t& ok) const {
    return DoubleMember(*this, "ANGLE", ok);
}
mzComStringC m2dTextC::getText() const {
    return metaObjStrC(getChild("TEXT"), 0).getValue();
}
void m2dTextC::setHeight(double h) const {
    metaObjDoubleC(getChild("HEIGHT"), 0).setValue(h);
}
void m2dTextC::setTextBoxHeight(double h) const {
    metaObjDoubleC(getChild("TEXTBH"), 0).setValue(h);
}

int32_t m2dTextC::transform(const matrixC3x3<double>& m) {
    const mObjPoint2dC p = getPointView();
    p.setValue(transformPoint2d(p.getValue(), m));
    return 1;
}

// Scales about the origin of the coordinates: with factor 2 an anchor at (10, 5) goes to (20, 10)
// and a height of 3.5 becomes 7. TEXTBW and ANGLE keep their values.
int32_t m2dTextC::scale(double factor) {
    int32_t ok = 0;
    setTextBoxHeight(factor * getTextBoxHeight(ok));
    setHeight(factor * getHeight(ok));
    const mObjPoint2dC p = getPointView();
    p.setValue(factor * p.getValue());
    return 1;
}

mzComStringC m2dShapeAttrC::getClassification(int32_t& ok) const {
    return metaObjStrC(getChild("CLASSIFICATION"), 0).getValue(ok);
}
int32_t m2dShapeAttrC::getShapeType(int32_t& ok) const {
    return IntMember(*this, "SHAPETYP", ok);
}
int32_t m2dShapeAttrC::getShapeWidth(int32_t& ok) const {
    return IntMember(*this, "SHAPEWIDTH", ok);
}
int32_t m2dShapeAttrC::getCosmetic(int32_t& ok) const {
    return IntMember(*this, "COSMETIC", ok);
}

// ---------------------------------------------------------------------------------------------------

int32_t m2dConnPointC::transform(const double m[16]) const {
    getPositionView().transform(m);
    const mObjVec3dC direction = getDirectionView();
    const vectorC3d<double> v = direction.getValue();
    // The vector is multiplied from the left, so m[0], m[1], m[2] is the image of the x axis. With
    // m[1] = 1, m[4] = -1, m[10] = 1 and the other entries 0, direction (1, 0, 0) becomes (0, 1,
    // 0). Elements 12 to 14 are not read, and the result is not brought back to unit length.
    direction.setValue({v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                        v.x * m[2] + v.y * m[6] + v.z * m[10]});
    return 1;
}

int32_t m2dConnPointC::scale(double factor) const {
    getPositionView().scaleValues(factor);
    return 1;
}

int32_t m2dConnectionsC::transform(const double m[16]) const {
    for (int32_t i = 0; i < countConnPoints(); ++i)
        getConnPoint(i).transform(m);
    return 1;
}

int32_t m2dConnectionsC::scale(double factor) const {
    for (int32_t i = 0; i < countConnPoints(); ++i)
        getConnPoint(i).scale(factor);
    return 1;
}

void m2dInsertPointC::scale(double factor) const {
    getPointView(*this).scaleValues(factor);
}

m2dShapeBaseC getShapeReference(const metaObjectVirtualDataBaseC& view) {
    return m2dShapeBaseC(metaObjectRefC(view.getChild("MOREF"), 0).getTarget(), 0);
}

void setShapeReference(const metaObjectVirtualDataBaseC& view, metaTreePtrT target) {
    metaObjectRefC(view.getChild("MOREF"), 0).setTarget(target);
}
