// The drawing side of the shapes: the common view m2dShapeBaseC with a shape's classification, the
// drawing shapes over the base shapes, texts, shape-attribute items (the line style of the shapes
// after them in a figure's item list), connection points, the insert point and shape references.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaref.h"
#include "plugin/meta/m2d/m2dbase.h"
#include "plugin/meta/m2d/shapes2d.h"

// The attribute that classifies a plain shape.
inline constexpr char kClassificationAttribute[] = "VLT_CLASSIFICATION";
// SHAPETYP of the items that mark centre lines.
inline constexpr int32_t kShapeTypeCentreLine = 2;

class m2dShapeBaseC : public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m2dShapeBaseC, m2dBaseObjC)
    // A shape-attribute item's CLASSIFICATION; else the value of the extended attribute
    // "VLT_CLASSIFICATION"; else empty. Only the first case creates anything.
    mzComStringC getClassification() const;
};

class m2dLineC : public m2dShapeBaseC, public mBaseLine2dC {
public:
    META_VIEW_CONSTRUCTORS2(m2dLineC, m2dShapeBaseC, mBaseLine2dC)
    static mzComStringC tag() { return mzComStringC("LINE"); }
};

class m2dArcC : public m2dShapeBaseC, public mBaseArc2dC {
public:
    META_VIEW_CONSTRUCTORS2(m2dArcC, m2dShapeBaseC, mBaseArc2dC)
};

class m2dCircleC : public m2dShapeBaseC, public mBaseCircle2dC {
public:
    META_VIEW_CONSTRUCTORS2(m2dCircleC, m2dShapeBaseC, mBaseCircle2dC)
};

class m2dEllipseC : public m2dShapeBaseC, public mBaseEllipse2dC {
public:
    META_VIEW_CONSTRUCTORS2(m2dEllipseC, m2dShapeBaseC, mBaseEllipse2dC)
};

class m2dEllipseArcC : public m2dShapeBaseC, public mBaseEllipseArc2dC {
public:
    META_VIEW_CONSTRUCTORS2(m2dEllipseArcC, m2dShapeBaseC, mBaseEllipseArc2dC)
};

// A text: "TEXT", anchor "POINT", "HEIGHT", box "TEXTBH" and "TEXTBW", "ANGLE", "TEXTRELPOS". It has
// no polyline, so it adds nothing to boxes and tessellates to nothing.
class m2dTextC : public m2dShapeBaseC, public mBaseShape2dC {
public:
    META_VIEW_CONSTRUCTORS2(m2dTextC, m2dShapeBaseC, mBaseShape2dC)
    static mzComStringC tag() { return mzComStringC("TEXT"); }

    mObjPoint2dC getPointView() const { return mObjPoint2dC(getChild("POINT"), 0); }
    double getHeight(int32_t& ok) const;
    double getTextBoxHeight(int32_t& ok) const;
    double getTextBoxWidth(int32_t& ok) const;
    double getAngle(int32_t& ok) const;
    mzComStringC getText() const;
    void setHeight(double h) const;
    void setTextBoxHeight(double h) const;

    // The anchor moves; angle, height and box sizes stay (the matrix is taken as a rigid motion).
    int32_t transform(const matrixC3x3<double>& m) override;
    // TEXTBH, HEIGHT and the anchor times the factor, each created when missing.
    int32_t scale(double factor) override;
};

class m2dShapeAttrC : public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m2dShapeAttrC, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("SHAPEATTR"); }
    mzComStringC getClassification(int32_t& ok) const;
    // 1 dashed, 2 centre line, other solid.
    int32_t getShapeType(int32_t& ok) const;
    // 1 thin, 2 normal, other thick.
    int32_t getShapeWidth(int32_t& ok) const;
    int32_t getCosmetic(int32_t& ok) const;
};

class m2dConnPointC : public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m2dConnPointC, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("CONNPOINT2D"); }
    mObjPoint3dC getPositionView() const { return mObjPoint3dC(getChild("POINT3D"), 0); }
    mObjVec3dC getDirectionView() const { return mObjVec3dC(getChild("VEC3D"), 0); }
    // The position by the whole matrix, the direction without its translation.
    int32_t transform(const double m[16]) const;
    // The position only.
    int32_t scale(double factor) const;
};

class m2dConnectionsC : public metaObjKeyContainerTemplateC<m2dConnPointC>, public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m2dConnectionsC, metaObjKeyContainerTemplateC<m2dConnPointC>, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("CONNPOINTS2D"); }
    int32_t countConnPoints() const { return elementCount(); }
    m2dConnPointC getConnPoint(int32_t i) const { return element(i); }
    int32_t transform(const double m[16]) const;
    int32_t scale(double factor) const;
};

class m2dInsertPointC : public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m2dInsertPointC, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("INSERTPOINT"); }
    void scale(double factor) const;
};

// The node is a name token named "SHAPEATTR" / "LINE".
int32_t isShapeAttr(metaTreePtrT node);
int32_t isLine(metaTreePtrT node);
// The node the view's "MOREF" child (created) refers to; a view without node when it refers nowhere.
m2dShapeBaseC getShapeReference(const metaObjectVirtualDataBaseC& view);
void setShapeReference(const metaObjectVirtualDataBaseC& view, metaTreePtrT target);
