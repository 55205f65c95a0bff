// Thread specifications: the values of a screw thread on a cylindrical ("ANNOTATIONCYLTHREADSPEC")
// or conical ("ANNOTATIONCONTHREADSPEC") feature, kept as the first child of a thread annotation's
// "ANNOTATIONTHREADSPEC" container. Every accessor creates its member when missing; doubles read 0
// and points (0, 0, 0) unless they hold exactly three numbers.
//
// Scaling multiplies the four lengths and the five points; the axis direction is a direction and
// keeps its value. Transforming maps the points and rebuilds the axis direction from the mapped axis
// point, and takes the matrix as a rigid motion: the lengths and diameters stay, also when the matrix
// scales or mirrors (unit changes go through scale).
#pragma once

#include "plugin/meta/m3d/geombase.h"

// The point members, each a view of its own reporting its key.
#define M3D_THREAD_POINT_VIEW(Class, Key)                                                                    \
    class Class : public metaObjPoint3dC {                                                                   \
    public:                                                                                                  \
        META_VIEW_CONSTRUCTORS(Class, metaObjPoint3dC)                                                       \
        static constexpr const char* kKey = Key;                                                             \
        static mzComStringC tag() { return mzComStringC(kKey); }                                             \
    };
M3D_THREAD_POINT_VIEW(m3dAnnotationThreadAxisStartPointC, "ANNOTHAXISPNT")
M3D_THREAD_POINT_VIEW(m3dAnnotationThreadAxisDirectionC, "ANNOTHAXISDIR")
M3D_THREAD_POINT_VIEW(m3dAnnotationThreadDiameterStartPointC, "ANNOTHDIASTARTPNT")
M3D_THREAD_POINT_VIEW(m3dAnnotationThreadDiameterEndPointC, "ANNOTHDIAENDPNT")
M3D_THREAD_POINT_VIEW(m3dAnnotationThreadFeatureDiameterStartPointC, "ANNOFTDIASTARTPNT")
M3D_THREAD_POINT_VIEW(m3dAnnotationThreadFeatureDiameterEndPointC, "ANNOFTDIAENDPNT")
#undef M3D_THREAD_POINT_VIEW

class m3dAnnotationThreadSpecificationC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationThreadSpecificationC, m3dGeomOpBaseC)

    double getLength() const;
    double getLength(int32_t& ok) const;
    void setLength(double value) const;
    double getDiameter() const;
    double getDiameter(int32_t& ok) const;
    void setDiameter(double value) const;
    double getFeatureDiameter() const;
    double getFeatureDiameter(int32_t& ok) const;
    void setFeatureDiameter(double value) const;
    double getPitch() const;
    double getPitch(int32_t& ok) const;
    void setPitch(double value) const;

    vectorC3d<double> getAxisStartPoint() const { return getAxisStartPointView().getValue(); }
    void setAxisStartPoint(const vectorC3d<double>& p) const { getAxisStartPointView().setValue(p); }
    m3dAnnotationThreadAxisStartPointC getAxisStartPointView() const;
    vectorC3d<double> getAxisDirection() const { return getAxisDirectionView().getValue(); }
    void setAxisDirection(const vectorC3d<double>& d) const { getAxisDirectionView().setValue(d); }
    m3dAnnotationThreadAxisDirectionC getAxisDirectionView() const;
    vectorC3d<double> getDiameterStartPoint() const { return getDiameterStartPointView().getValue(); }
    void setDiameterStartPoint(const vectorC3d<double>& p) const { getDiameterStartPointView().setValue(p); }
    m3dAnnotationThreadDiameterStartPointC getDiameterStartPointView() const;
    vectorC3d<double> getDiameterEndPoint() const { return getDiameterEndPointView().getValue(); }
    void setDiameterEndPoint(const vectorC3d<double>& p) const { getDiameterEndPointView().setValue(p); }
    m3dAnnotationThreadDiameterEndPointC getDiameterEndPointView() const;
    vectorC3d<double> getFeatureDiameterStartPoint() const {
        return getFeatureDiameterStartPointView().getValue();
    }
    void setFeatureDiameterStartPoint(const vectorC3d<double>& p) const {
        getFeatureDiameterStartPointView().setValue(p);
    }
    m3dAnnotationThreadFeatureDiameterStartPointC getFeatureDiameterStartPointView() const;
    vectorC3d<double> getFeatureDiameterEndPoint() const {
        return getFeatureDiameterEndPointView().getValue();
    }
    void setFeatureDiameterEndPoint(const vectorC3d<double>& p) const {
        getFeatureDiameterEndPointView().setValue(p);
    }
    m3dAnnotationThreadFeatureDiameterEndPointC getFeatureDiameterEndPointView() const;

    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dAnnotationCylinderThreadSpecificationC : public m3dAnnotationThreadSpecificationC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationCylinderThreadSpecificationC, m3dAnnotationThreadSpecificationC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONCYLTHREADSPEC"); }
};

class m3dAnnotationConicThreadSpecificationC : public m3dAnnotationThreadSpecificationC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationConicThreadSpecificationC, m3dAnnotationThreadSpecificationC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONCONTHREADSPEC"); }
};

class m3dAnnotationThreadSpecificationContainerC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationThreadSpecificationContainerC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONTHREADSPEC"); }

    // The first child, whatever its tag, as a thread specification (no node when there is none).
    m3dAnnotationThreadSpecificationC getThreadSpecification() const {
        return m3dAnnotationThreadSpecificationC(findChildByNumber(0), 0);
    }
    // The thread specification's own operations, called directly; their result.
    int32_t scale(double factor) override { return getThreadSpecification().scale(factor); }
    int32_t transform(const matrixC4x4<double>& m) override { return getThreadSpecification().transform(m); }
};
