// Feature vector descriptions: for one TYPE of feature vector, the name of every element of each kind
// by position and, for double, 2D and 3D elements, whether scaling ("SCALEINV"), rotating ("ROTINV")
// or moving ("TRANSINV") leaves the element as it is. A vector uses the first description of its
// TYPE (case-sensitive). Descriptions never change under scale or transform.
#pragma once

#include "plugin/meta/parametric/paramentity.h"

// The element descriptions keep the entity base's scale and transform, which do nothing here.
class m3dParamFeatureVectorDoubleElementDescC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorDoubleElementDescC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PFEATVECDDESC"); }

    // "SCALEINV": 0 with ok 0 when it holds no number.
    int32_t getScaleInvariant(int32_t& ok) const;
    void setScaleInvariant(int32_t value) const;
};

// The 2D and 3D element descriptions: also "ROTINV" and "TRANSINV".
class m3dParamFeatureVectorPointElementDescC : public m3dParamFeatureVectorDoubleElementDescC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorPointElementDescC, m3dParamFeatureVectorDoubleElementDescC)

    int32_t getRotationInvariant(int32_t& ok) const;
    void setRotationInvariant(int32_t value) const;
    int32_t getTranslationInvariant(int32_t& ok) const;
    void setTranslationInvariant(int32_t value) const;
};

class m3dParamFeatureVectorVector2dElementDescC : public m3dParamFeatureVectorPointElementDescC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorVector2dElementDescC, m3dParamFeatureVectorPointElementDescC)
    static mzComStringC tag() { return mzComStringC("PFEAETVECV2DESC"); }
};

class m3dParamFeatureVectorVector3dElementDescC : public m3dParamFeatureVectorPointElementDescC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorVector3dElementDescC, m3dParamFeatureVectorPointElementDescC)
    static mzComStringC tag() { return mzComStringC("PFEAETVECV3DESC"); }
};

#define M3D_PARAM_ELEMENT_DESCS(Class, Base, Key)                                                            \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        META_VIEW_CONSTRUCTORS(Class, Base)                                                                  \
        static mzComStringC tag() { return mzComStringC(Key); }                                              \
    };

M3D_PARAM_ELEMENT_DESCS(m3dParamFeatureVectorDoubleElementDescsC,
                        metaObjKeyContainerTemplateC<m3dParamFeatureVectorDoubleElementDescC>,
                        "PFEATELDESCSD")
M3D_PARAM_ELEMENT_DESCS(m3dParamFeatureVectorLongElementDescsC, metaObjListStrContainerC, "PFEATELDESCSL")
M3D_PARAM_ELEMENT_DESCS(m3dParamFeatureVectorStringElementDescsC, metaObjListStrContainerC, "PFEATELDESCSS")
M3D_PARAM_ELEMENT_DESCS(m3dParamFeatureVectorVector2dElementDescsC,
                        metaObjKeyContainerTemplateC<m3dParamFeatureVectorVector2dElementDescC>,
                        "PFEATELDESCSV2")
M3D_PARAM_ELEMENT_DESCS(m3dParamFeatureVectorVector3dElementDescsC,
                        metaObjKeyContainerTemplateC<m3dParamFeatureVectorVector3dElementDescC>,
                        "PFEATELDESCSV3")

#undef M3D_PARAM_ELEMENT_DESCS

class m3dParamFeatureVectorDescC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorDescC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PFEATVECDESC"); }

    // Nothing changes; 1.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;

    // Per kind: the list, the number of elements, the first position of a name (-1 when none), the
    // name at a position ("" when none), the element description at a position (no node when none)
    // and the append of an element (1).
    m3dParamFeatureVectorDoubleElementDescsC getDoubleElementDescs() const;
    int32_t getDoubleCount() const;
    int32_t getDoubleIndex(const mzComStringC& name) const;
    mzComStringC getDoubleName(int32_t i) const;
    m3dParamFeatureVectorDoubleElementDescC getDoubleElementDesc(int32_t i) const;
    int32_t addDoubleElement(const mzComStringC& name, int32_t scaleInvariant) const;

    m3dParamFeatureVectorLongElementDescsC getLongElementDescs() const;
    int32_t getLongCount() const;
    int32_t getLongIndex(const mzComStringC& name) const;
    mzComStringC getLongName(int32_t i) const;
    int32_t addLongElement(const mzComStringC& name) const;

    m3dParamFeatureVectorStringElementDescsC getStringElementDescs() const;
    int32_t getStringCount() const;
    int32_t getStringIndex(const mzComStringC& name) const;
    mzComStringC getStringName(int32_t i) const;
    int32_t addStringElement(const mzComStringC& name) const;

    m3dParamFeatureVectorVector2dElementDescsC getVector2dElementDescs() const;
    int32_t getVector2dCount() const;
    int32_t getVector2dIndex(const mzComStringC& name) const;
    mzComStringC getVector2dName(int32_t i) const;
    m3dParamFeatureVectorVector2dElementDescC getVector2dElementDesc(int32_t i) const;
    int32_t addVector2dElement(const mzComStringC& name, int32_t scaleInvariant, int32_t translationInvariant,
                               int32_t rotationInvariant) const;

    m3dParamFeatureVectorVector3dElementDescsC getVector3dElementDescs() const;
    int32_t getVector3dCount() const;
    int32_t getVector3dIndex(const mzComStringC& name) const;
    mzComStringC getVector3dName(int32_t i) const;
    m3dParamFeatureVectorVector3dElementDescC getVector3dElementDesc(int32_t i) const;
    int32_t addVector3dElement(const mzComStringC& name, int32_t scaleInvariant, int32_t translationInvariant,
                               int32_t rotationInvariant) const;

    // The flags by position or by name: 0 for no element; the setters change nothing then and
    // answer 1 either way.
    int32_t isDoubleScaleInvariant(int32_t i) const;
    int32_t isDoubleScaleInvariant(const mzComStringC& name) const;
    int32_t setDoubleScaleInvariant(int32_t i, int32_t value) const;
    int32_t setDoubleScaleInvariant(const mzComStringC& name, int32_t value) const;
    int32_t isVector2dScaleInvariant(int32_t i) const;
    int32_t isVector2dScaleInvariant(const mzComStringC& name) const;
    int32_t setVector2dScaleInvariant(int32_t i, int32_t value) const;
    int32_t setVector2dScaleInvariant(const mzComStringC& name, int32_t value) const;
    int32_t isVector2dRotationInvariant(int32_t i) const;
    int32_t isVector2dRotationInvariant(const mzComStringC& name) const;
    int32_t setVector2dRotationInvariant(int32_t i, int32_t value) const;
    int32_t setVector2dRotationInvariant(const mzComStringC& name, int32_t value) const;
    int32_t isVector2dTranslationInvariant(int32_t i) const;
    int32_t isVector2dTranslationInvariant(const mzComStringC& name) const;
    int32_t setVector2dTranslationInvariant(int32_t i, int32_t value) const;
    int32_t setVector2dTranslationInvariant(const mzComStringC& name, int32_t value) const;
    int32_t isVector3dScaleInvariant(int32_t i) const;
    int32_t isVector3dScaleInvariant(const mzComStringC& name) const;
    int32_t setVector3dScaleInvariant(int32_t i, int32_t value) const;
    int32_t setVector3dScaleInvariant(const mzComStringC& name, int32_t value) const;
    int32_t isVector3dRotationInvariant(int32_t i) const;
    int32_t isVector3dRotationInvariant(const mzComStringC& name) const;
    int32_t setVector3dRotationInvariant(int32_t i, int32_t value) const;
    int32_t setVector3dRotationInvariant(const mzComStringC& name, int32_t value) const;
    int32_t isVector3dTranslationInvariant(int32_t i) const;
    int32_t isVector3dTranslationInvariant(const mzComStringC& name) const;
    int32_t setVector3dTranslationInvariant(int32_t i, int32_t value) const;
    int32_t setVector3dTranslationInvariant(const mzComStringC& name, int32_t value) const;
};
