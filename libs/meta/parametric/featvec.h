// Feature vectors: the parameter values of a placed entity in five ordered lists (doubles, integers,
// strings, 2D and 3D points) and a TYPE. Elements carry no names: the description of the vector's
// TYPE names them by position and says which ones keep their value under scaling.
#pragma once

#include "libs/TviaMetaApi/metaread/metavalues.h"
#include "libs/meta/common/pagemem.h"
#include "libs/meta/parametric/featvecdesc.h"

#define M3D_PARAM_ELEMENTS(Class, Base, Key)                                                                 \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        META_VIEW_CONSTRUCTORS(Class, Base)                                                                  \
        ~Class() override = default;                                                                         \
        static mzComStringC tag() { return mzComStringC(Key); }                                              \
    };

M3D_PARAM_ELEMENTS(m3dParamFeatureVectorDoubleElementsC, metaObjListValContainerT<double>, "PDELS")
M3D_PARAM_ELEMENTS(m3dParamFeatureVectorLongElementsC, metaObjListValContainerT<int32_t>, "PLELS")
M3D_PARAM_ELEMENTS(m3dParamFeatureVectorStringElementsC, metaObjListStrContainerC, "PSELS")
M3D_PARAM_ELEMENTS(m3dParamFeatureVectorVector2dElementsC, metaObjListPoint2dContainerC, "PV2ELS")
M3D_PARAM_ELEMENTS(m3dParamFeatureVectorVector3dElementsC, metaObjListPoint3dContainerC, "PV3ELS")

#undef M3D_PARAM_ELEMENTS

class m3dParamFeatureVectorC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamFeatureVectorC, m3dParamEntityC)
    ~m3dParamFeatureVectorC() override = default;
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

    // The flags of the description (0 when it, the element or the flag is missing).
    int32_t isDoubleScaleInvariant(int32_t i) const { return getDescription().isDoubleScaleInvariant(i); }
    int32_t isVector2dScaleInvariant(int32_t i) const { return getDescription().isVector2dScaleInvariant(i); }
    int32_t isVector2dRotationInvariant(int32_t i) const {
        return getDescription().isVector2dRotationInvariant(i);
    }
    int32_t isVector2dTranslationInvariant(int32_t i) const {
        return getDescription().isVector2dTranslationInvariant(i);
    }
    int32_t isVector3dScaleInvariant(int32_t i) const { return getDescription().isVector3dScaleInvariant(i); }
    int32_t isVector3dRotationInvariant(int32_t i) const {
        return getDescription().isVector3dRotationInvariant(i);
    }
    int32_t isVector3dTranslationInvariant(int32_t i) const {
        return getDescription().isVector3dTranslationInvariant(i);
    }
};

// Re-point an entity's "PFEATUREVECTORREF" to a vector holding its vector's values scaled (by the
// invariance flags) or transformed (rotation and translation by their flags): the first equal vector
// of the document, else a new one appended. The vector other entities share is never changed. A scale
// without a vector to copy appends an empty vector with an empty TYPE, as the transform does.
void scaleReferencedFeatureVector(const m3dParamEntityC& entity, double factor);
void transformReferencedFeatureVector(const m3dParamEntityC& entity, const matrixC4x4<double>& m);
