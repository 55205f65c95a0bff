// Dimensions: finished values and geometry delivered with a 2D document ("DIMS", each with a point,
// references "DIMREFS", arrow and font sizes and its exploded shapes "EXPLDIMS"), kept consistent when
// the document is transformed or scaled. Sizes and radii follow scale, not transform.
#pragma once

#include "plugin/meta/m2d/drawshapes.h"

class m2dDimRefC : public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m2dDimRefC, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("DIMREF"); }
    double getRadius(int32_t& ok) const;
    void setRadius(double r) const;
    int32_t hasRadius() const { return hasChild("DIMRAD"); }
};

class m2dDimRefsC : public metaObjKeyContainerTemplateC<m2dDimRefC>, public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m2dDimRefsC, metaObjKeyContainerTemplateC<m2dDimRefC>, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("DIMREFS"); }
    int32_t countDimRefs() const { return elementCount(); }
    m2dDimRefC getDimRef(int32_t i) const { return element(i); }
};

class m2dExplodedDimsC : public mBaseShapes2dC, public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m2dExplodedDimsC, mBaseShapes2dC, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("EXPLDIMS"); }
};

// A dimension node of any tag.
class m2dDimBaseC : public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m2dDimBaseC, m2dBaseObjC)
    static const char* lookupClassName() { return "m2dDimBaseC"; }

    mObjPoint2dC getPointView() const { return ::getPointView(*this); }
    m2dDimRefsC getDimRefs() const { return m2dDimRefsC(getChild("DIMREFS"), 0); }
    m2dExplodedDimsC getExplodedDims() const { return m2dExplodedDimsC(getChild("EXPLDIMS"), 0); }
    double getArrowSize(int32_t& ok) const;
    double getFontSize(int32_t& ok) const;
    void setArrowSize(double v) const;
    void setFontSize(double v) const;
    int32_t hasArrowSize() const { return hasChild("DIMARSZ"); }
    int32_t hasFontSize() const { return hasChild("DIMFNTSZ"); }

    // Points, references and exploded shapes move; sizes and radii stay.
    virtual int32_t transform(const matrixC3x3<double>& m);
    // Sizes, points, radii and exploded shapes times the factor; missing sizes stay missing.
    virtual int32_t scale(double factor);

    // No class is registered under m2dDimBaseC: both answer null.
    static metaNodeLookupS<m2dDimBaseC> interfaceFor(metaTreePtrT node) {
        return metaLookupClassT<m2dDimBaseC>::interfaceForNode(node);
    }
    static m2dDimBaseC* interfaceForTag(const mzComStringC& tag) {
        return metaLookupClassT<m2dDimBaseC>::interfaceForTag(tag);
    }
};

class m2dDimsC : public m2dBaseObjC, public metaObjListObjectCommonBaseTemplateC<m2dDimBaseC> {
public:
    META_VIEW_CONSTRUCTORS2(m2dDimsC, m2dBaseObjC, metaObjListObjectCommonBaseTemplateC<m2dDimBaseC>)
    static mzComStringC tag() { return mzComStringC("DIMS"); }
    m2dDimBaseC getDim(int32_t i) const { return element(i); }
    int32_t transform(const matrixC3x3<double>& m) const;
    int32_t scale(double factor) const;
};
