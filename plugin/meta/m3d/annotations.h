// Annotations of parts and assemblies: markers on faces ("ANNOTATIONFACE"), edges and points, thread
// annotations, cosmetic sketches, and custom dimensions between reference points shown in standard
// views. An annotation may carry the attributes of the annotated geometry in FACD: the text form of a
// runtime-class instance (parametric/runtimeclass.h), searched by annotation sets.
//
// The operations of this file create the members they read and answer 1 whatever their parts answer.
#pragma once

#include "plugin/meta/m3d/threads.h"

class m3dAnnotationC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationC, m3dGeomOpBaseC)
    // FACD (created when missing) as a string; "" when it holds none.
    mzComStringC getAttributeText() const;
};

// CLASSID and INSTID (created when missing) of any view, as strings.
mzComStringC getClassIdValue(const metaObjectVirtualDataBaseC& view);
mzComStringC getInstIdValue(const metaObjectVirtualDataBaseC& view);

// A point on the face (POINT3D) and a direction (VEC3D), mapped without translation and not
// normalised.
class m3dAnnotationFaceC : public m3dAnnotationC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationFaceC, m3dAnnotationC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONFACE"); }
    int32_t scale(double factor) override { return point3dMemberScale(*this, factor); }
    int32_t transform(const matrixC4x4<double>& m) override {
        return pointAndVectorMembersTransform(*this, m);
    }
};

class m3dAnnotationEdgeC : public m3dAnnotationC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationEdgeC, m3dAnnotationC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONEDGE"); }
    int32_t scale(double factor) override { return point3dMemberScale(*this, factor); }
    int32_t transform(const matrixC4x4<double>& m) override { return point3dMemberTransform(*this, m); }
};

class m3dAnnotationPointC : public m3dAnnotationC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationPointC, m3dAnnotationC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONPOINT"); }
    int32_t scale(double factor) override { return point3dMemberScale(*this, factor); }
    int32_t transform(const matrixC4x4<double>& m) override { return point3dMemberTransform(*this, m); }
};

class m3dAnnotationThreadC : public m3dAnnotationC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationThreadC, m3dAnnotationC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONTHREAD"); }
    // "ANNOTATIONTHREADSPEC", created when missing.
    m3dAnnotationThreadSpecificationContainerC getThreadSpecificationContainer() const {
        return m3dAnnotationThreadSpecificationContainerC(getChild("ANNOTATIONTHREADSPEC"), 0);
    }
    m3dAnnotationThreadSpecificationC getThreadSpecification() const {
        return getThreadSpecificationContainer().getThreadSpecification();
    }
    // The thread specification's own operations; their result.
    int32_t scale(double factor) override { return getThreadSpecification().scale(factor); }
    int32_t transform(const matrixC4x4<double>& m) override { return getThreadSpecification().transform(m); }
};

class m3dCosShapesC;
class m3dCenterLineC;

// A cosmetic sketch: a 2D drawing (COSSHAPES, an optional CENTER line) placed by MAT in a plane of the
// part. Its bodies live with the sketch model (features/sketch/).
class m3dAnnotationCosSketchC : public m3dAnnotationC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationCosSketchC, m3dAnnotationC)
    static mzComStringC tag() { return mzComStringC("ANNOTATIONCOSSKETCH"); }

    // COSSHAPES and CENTER (created when missing); the test creates nothing.
    m3dCosShapesC getCosShapes() const;
    m3dCenterLineC getCenterLine() const;
    bool hasCenterLine() const { return hasChild("CENTER") != 0; }
    // CENTER's end points (created when missing); the line's getEndPoints.
    int32_t getCenterLineEndPoints(vectorC2d<double>& start, vectorC2d<double>& end) const;
    // MAT's translation, the shapes and the centre line times the factor; 1.
    int32_t scale(double factor) override;
    // MAT := MAT x m; a mirroring result keeps a positive axis determinant (Y row negated) and the
    // shapes and centre line are mirrored in the plane (y := -y), so every point lands where m takes
    // it; 1.
    int32_t transform(const matrixC4x4<double>& m) override;
};

// The record in which a document hands out its collected cosmetic sketches.
class m3dCosSketchRetC : public m3dAnnotationCosSketchC {
public:
    META_VIEW_CONSTRUCTORS(m3dCosSketchRetC, m3dAnnotationCosSketchC)
    // COSSKETCHOWNERPARTNR: the DOCNR of the part the sketch came from.
    void setCosmeticSketchOwnerPartNumber(int32_t number) const {
        metaObjIntC(getChild("COSSKETCHOWNERPARTNR"), 0).setValue(number);
    }
};

// ---------------------------------------------------------------------------------------------------
// Custom dimensions.

class m3dAnnotationCustomDimRefPointC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationCustomDimRefPointC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("ANNOCUSTDIMREFPOINT"); }
    int32_t scale(double factor) override { return point3dMemberScale(*this, factor); }
    int32_t transform(const matrixC4x4<double>& m) override { return point3dMemberTransform(*this, m); }
};

class m3dAnnotationCustomDimRefPointListC
    : public metaObjKeyContainerTemplateC<m3dAnnotationCustomDimRefPointC>,
      public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dAnnotationCustomDimRefPointListC,
                            metaObjKeyContainerTemplateC<m3dAnnotationCustomDimRefPointC>, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("ANNOCUSTDIMREFPOINTS"); }
    // Every child.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

// The position of a dimension's text in one view: three numbers.
class mObjAnnotationCustomDimViewTextPosC : public metaObjPoint3dC {
public:
    META_VIEW_CONSTRUCTORS(mObjAnnotationCustomDimViewTextPosC, metaObjPoint3dC)
    static mzComStringC tag() { return mzComStringC("ANNOCUSTOMDIMVIEWTEXTPOST"); }
};

// One standard view of a dimension: VIEWNR 0 top, 1 bottom, 2 right, 3 left, 4 front, 5 back.
class m3dAnnotationCustomDimViewC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationCustomDimViewC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("ANNOCUSTDIMVIEW"); }

    // VIEWNR (created when missing); 0 when it holds none.
    int32_t getViewNumber() const;
    // The rotation of the standard view; the identity for any other number.
    matrixC4x4<double> getViewMatrix() const;
    mObjAnnotationCustomDimViewTextPosC getTextPosition() const {
        return mObjAnnotationCustomDimViewTextPosC(getChild("ANNOCUSTOMDIMVIEWTEXTPOST"), 0);
    }
    // The text position's numbers times the factor; mapped as a point.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dAnnotationCustomDimViewListC : public metaObjKeyContainerTemplateC<m3dAnnotationCustomDimViewC>,
                                        public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dAnnotationCustomDimViewListC,
                            metaObjKeyContainerTemplateC<m3dAnnotationCustomDimViewC>, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("ANNOCUSTDIMVIEWLIST"); }
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dAnnotationCustomDimBaseC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationCustomDimBaseC, m3dGeomOpBaseC)
    // Both created when missing.
    m3dAnnotationCustomDimRefPointListC getRefPoints() const {
        return m3dAnnotationCustomDimRefPointListC(getChild("ANNOCUSTDIMREFPOINTS"), 0);
    }
    m3dAnnotationCustomDimViewListC getViews() const {
        return m3dAnnotationCustomDimViewListC(getChild("ANNOCUSTDIMVIEWLIST"), 0);
    }
    // The reference points' children, then the views' children.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dAnnotationCustomDimP2PC : public m3dAnnotationCustomDimBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dAnnotationCustomDimP2PC, m3dAnnotationCustomDimBaseC)
    static mzComStringC tag() { return mzComStringC("ANNOCUSTDIMP2P"); }
};
