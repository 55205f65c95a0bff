/*
 * Reads and writes the measurements of a thread annotation as children of the specification's
 * node, and changes them when the model is scaled or moved. The accessors made by the two macros
 * build a new view of a child on each call, so the tree holds the values and the class adds no
 * cache of its own. Scaling changes the four lengths and five points but not the axis direction; a
 * transform maps the points and rebuilds the direction but leaves the lengths. Both overwrite the
 * stored values, so a second call is applied on top of the first.
 */
#include "libs/meta/m3d/threadspec.h"

namespace {

metaObjDoubleC Member(const metaObjectVirtualDataBaseC& view, const char* key) {
    return metaObjDoubleC(view.getChild(key), 0);
}

// Reads and writes through one view of the child: with factor 2.5 a stored length of 4 becomes 10.
void ScaleLength(const metaObjectVirtualDataBaseC& view, const char* key, double factor) {
    const metaObjDoubleC member = Member(view, key);
    member.setValue(member.getValue() * factor);
}

// Scales about the origin of part space, so a point moves as well: (1, 2, 3) with factor 2 goes to
// (2, 4, 6).
void ScalePoint(const metaObjPoint3dC& point, double factor) {
    const vectorC3d<double> p = point.getValue();
    point.setValue({p.x * factor, p.y * factor, p.z * factor});
}

} // namespace

#define M3D_THREAD_LENGTH(Get, Set, Key)                                                                     \
    double m3dAnnotationThreadSpecificationC::Get() const {                                                  \
        return Member(*this, Key).getValue();                                                                \
    }                                                                                                        \
    double m3dAnnotationThreadSpecificationC::Get(int32_t& ok) const {                                       \
        return Member(*this, Key).getValue(ok);                                                              \
    }                                                                                                        \
    void m3dAnnotationThreadSpecificationC::Set(double value) const {                                        \
        Member(*this, Key).setValue(value);                                                                  \
    }
M3D_THREAD_LENGTH(getLength, setLength, "THLEN")
M3D_THREAD_LENGTH(getDiameter, setDiameter, "THDIA")
M3D_THREAD_LENGTH(getFeatureDiameter, setFeatureDiameter, "THFEATDIA")
M3D_THREAD_LENGTH(getPitch, setPitch, "THPITCH")
#undef M3D_THREAD_LENGTH

#define M3D_THREAD_POINT(Get, Class)                                                                         \
    Class m3dAnnotationThreadSpecificationC::Get() const {                                                   \
        return Class(getChild(Class::tag()), 0);                                                             \
    }
M3D_THREAD_POINT(getAxisStartPointView, m3dAnnotationThreadAxisStartPointC)
M3D_THREAD_POINT(getAxisDirectionView, m3dAnnotationThreadAxisDirectionC)
M3D_THREAD_POINT(getDiameterStartPointView, m3dAnnotationThreadDiameterStartPointC)
M3D_THREAD_POINT(getDiameterEndPointView, m3dAnnotationThreadDiameterEndPointC)
M3D_THREAD_POINT(getFeatureDiameterStartPointView, m3dAnnotationThreadFeatureDiameterStartPointC)
M3D_THREAD_POINT(getFeatureDiameterEndPointView, m3dAnnotationThreadFeatureDiameterEndPointC)
#undef M3D_THREAD_POINT

int32_t m3dAnnotationThreadSpecificationC::scale(double factor) {
    ScaleLength(*this, "THLEN", factor);
    ScaleLength(*this, "THDIA", factor);
    ScaleLength(*this, "THFEATDIA", factor);
    ScaleLength(*this, "THPITCH", factor);
    ScalePoint(getAxisStartPointView(), factor);
    ScalePoint(getDiameterStartPointView(), factor);
    ScalePoint(getDiameterEndPointView(), factor);
    ScalePoint(getFeatureDiameterStartPointView(), factor);
    ScalePoint(getFeatureDiameterEndPointView(), factor);
    return 1;
}

// The lengths are not recomputed from the mapped points, so the two stay in step only under a
// matrix that keeps distances.
int32_t m3dAnnotationThreadSpecificationC::transform(const matrixC4x4<double>& m) {
    // Direction and start are both read before anything is written, because the tip needs the old
    // start.
    const vectorC3d<double> d = getAxisDirection();
    const m3dAnnotationThreadAxisStartPointC axis = getAxisStartPointView();
    const vectorC3d<double> p = axis.getValue();
    // The direction is rebuilt from the mapped tip of the axis vector, so a zero direction stays zero.
    const vectorC3d<double> tip = transformPoint3d({p.x + d.x, p.y + d.y, p.z + d.z}, m.m);
    axis.setValue(transformPoint3d(p, m.m));
    // Subtracting the mapped start cancels the translation. Start (1, 0, 0) with direction (0, 0,
    // 1), moved by 10 along x, gives tip (11, 0, 1) minus start (11, 0, 0), again (0, 0, 1).
    setAxisDirection(tip - axis.getValue());
    // The four views have different classes, and a braced list needs one element type, hence the
    // conversion to their common point view.
    for (const metaObjPoint3dC& point :
         {metaObjPoint3dC(getDiameterStartPointView()), metaObjPoint3dC(getDiameterEndPointView()),
          metaObjPoint3dC(getFeatureDiameterStartPointView()),
          metaObjPoint3dC(getFeatureDiameterEndPointView())})
        point.setValue(transformPoint3d(point.getValue(), m.m));
    return 1;
}
