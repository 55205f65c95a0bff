// Feature vectors: the parameter values of a placed entity in five ordered lists (doubles, integers,
// strings, 2D and 3D points) and a TYPE. Elements carry no names: the description of the vector's
// TYPE names them by position and says which ones keep their value under scaling.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/meta/parametric/featvecdesc.h"

class m3dParamFeatureVectorDoubleElementsC : public metaObjListValContainerT<double> {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorDoubleElementsC, metaObjListValContainerT<double>)
    static mzComStringC tag() { return mzComStringC("PDELS"); }

    // Appends a double when the list has a node.
    void append(double value) const;
    // Element i; 0.0 and ok 0 when there is none.
    double getAt(int32_t i, int32_t& ok) const;
    // Overwrites element i in place; ok 0 and nothing written when there is none.
    void setAt(int32_t i, double value, int32_t& ok) const;
};

class m3dParamFeatureVectorLongElementsC : public metaObjListValContainerT<int32_t> {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorLongElementsC, metaObjListValContainerT<int32_t>)
    static mzComStringC tag() { return mzComStringC("PLELS"); }

    // Overwrites element i in place with the integer; ok 0 and nothing written when there is none.
    void setAt(int32_t i, int32_t value, int32_t& ok) const;
};

class m3dParamFeatureVectorStringElementsC : public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorStringElementsC, metaObjListStrContainerC)
    static mzComStringC tag() { return mzComStringC("PSELS"); }
};

// Elements are the "POINT" children; children of other names are neither counted nor read.
class m3dParamFeatureVectorVector2dElementsC : public metaObjListPoint2dContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorVector2dElementsC, metaObjListPoint2dContainerC)
    static mzComStringC tag() { return mzComStringC("PV2ELS"); }

    // A new "POINT" holding the point (nothing without a node).
    void addPoint(const vectorC2d<double>& point) const;
    // A new empty "POINT" (no node without a list node).
    mObjPoint2dC addElement() const;
    int32_t getCount() const { return elementCount(); }
    mObjPoint2dC getElement(int32_t i) const { return element(i); }
    // The two coordinates written into the i-th "POINT"; nothing when there is none.
    void setAt(int32_t i, const vectorC2d<double>& point) const;
};

// Elements are the "POINT3D" children.
class m3dParamFeatureVectorVector3dElementsC : public metaObjListPoint3dContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorVector3dElementsC, metaObjListPoint3dContainerC)
    static mzComStringC tag() { return mzComStringC("PV3ELS"); }

    void addPoint(const vectorC3d<double>& point) const;
    mObjPoint3dC addElement() const;
    int32_t getCount() const { return elementCount(); }
    mObjPoint3dC getElement(int32_t i) const { return element(i); }
};

class m3dParamFeatureInstanceC;

class m3dParamFeatureVectorC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PFEATVEC"); }

    // Every double and point element whose description does not keep it under scaling, times the
    // factor; integers and strings never change. 1.
    int32_t scale(double factor) override;
    // Vectors change only through the copy-on-write of their entities: nothing here. 1.
    int32_t transform(const matrixC4x4<double>& m) override;

    // The description of the vector's TYPE in its document; no node when there is none.
    m3dParamFeatureVectorDescC getDescription() const;

    // Per kind: the list, its count, the element by position or by name (the default when there is
    // none), the position of a name (-1) and the name of a position (""), both from the description,
    // and the append (1; nothing without a node).
    m3dParamFeatureVectorDoubleElementsC getDoubleElements() const;
    int32_t getDoubleCount() const;
    double getDouble(int32_t i) const;
    double getDouble(const mzComStringC& name) const;
    int32_t getDoubleIndex(const mzComStringC& name) const;
    mzComStringC getDoubleName(int32_t i) const;
    int32_t addDouble(double value) const;

    m3dParamFeatureVectorLongElementsC getLongElements() const;
    int32_t getLongCount() const;
    int32_t getLong(int32_t i) const;
    int32_t getLong(const mzComStringC& name) const;
    int32_t getLongIndex(const mzComStringC& name) const;
    mzComStringC getLongName(int32_t i) const;
    int32_t addLong(int32_t value) const;

    m3dParamFeatureVectorStringElementsC getStringElements() const;
    int32_t getStringCount() const;
    mzComStringC getString(int32_t i) const;
    mzComStringC getString(const mzComStringC& name) const;
    int32_t getStringIndex(const mzComStringC& name) const;
    mzComStringC getStringName(int32_t i) const;
    int32_t addString(const mzComStringC& value) const;

    m3dParamFeatureVectorVector2dElementsC getVector2dElements() const;
    int32_t getVector2dCount() const;
    vectorC2d<double> getVector2d(int32_t i) const;
    vectorC2d<double> getVector2d(const mzComStringC& name) const;
    int32_t getVector2dIndex(const mzComStringC& name) const;
    mzComStringC getVector2dName(int32_t i) const;
    int32_t addVector2d(const vectorC2d<double>& value) const;

    m3dParamFeatureVectorVector3dElementsC getVector3dElements() const;
    int32_t getVector3dCount() const;
    vectorC3d<double> getVector3d(int32_t i) const;
    vectorC3d<double> getVector3d(const mzComStringC& name) const;
    int32_t getVector3dIndex(const mzComStringC& name) const;
    mzComStringC getVector3dName(int32_t i) const;
    int32_t addVector3d(const vectorC3d<double>& value) const;

    // The flags of the description, by position or by name (0 when it, the element or the flag is
    // missing).
#define M3D_PARAM_VECTOR_FLAG(Name)                                                                          \
    int32_t Name(int32_t i) const {                                                                          \
        return getDescription().Name(i);                                                                     \
    }                                                                                                        \
    int32_t Name(const mzComStringC& name) const {                                                           \
        return getDescription().Name(name);                                                                  \
    }
    M3D_PARAM_VECTOR_FLAG(isDoubleScaleInvariant)
    M3D_PARAM_VECTOR_FLAG(isVector2dScaleInvariant)
    M3D_PARAM_VECTOR_FLAG(isVector2dRotationInvariant)
    M3D_PARAM_VECTOR_FLAG(isVector2dTranslationInvariant)
    M3D_PARAM_VECTOR_FLAG(isVector3dScaleInvariant)
    M3D_PARAM_VECTOR_FLAG(isVector3dRotationInvariant)
    M3D_PARAM_VECTOR_FLAG(isVector3dTranslationInvariant)
#undef M3D_PARAM_VECTOR_FLAG

    // The feature instances of the document whose vector is this very node, in document order; empty
    // without a document.
    pageMemC<m3dParamFeatureInstanceC> getFeatureInstances() const;
};

// Re-point an entity's "PFEATUREVECTORREF" to a vector holding its vector's values scaled (by the
// invariance flags) or transformed (rotation and translation by their flags): the first equal vector
// of the document, else a new one appended. The vector other entities share is never changed. A scale
// without a vector to copy appends an empty vector with an empty TYPE, as the transform does.
void scaleReferencedFeatureVector(const m3dParamEntityC& entity, double factor);
void transformReferencedFeatureVector(const m3dParamEntityC& entity, const matrixC4x4<double>& m);
