// Locations: a kind ("TYPE") and a few values ("PLOCVALS") from which a placement matrix is built on
// demand. Kinds: 0 translation and angles about Z, Y, X; 1 translation and direction; 2 translation
// only; 3 direction only; 4 angles only; any other kind has a matrix of zeros and never changes.
//
// A direction frame takes the unit direction as its Z axis (stored values stay as they are), and a
// zero or non-finite direction gives the identity rotation, so every frame is orthonormal.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/meta/parametric/paramentity.h"

class m3dParamFeatureInstanceC;

class m3dParamLocationValuesC : public metaObjListValContainerT<double> {
public:
    META_VIEW_CONSTRUCTORS(m3dParamLocationValuesC, metaObjListValContainerT<double>)
    static mzComStringC tag() { return mzComStringC("PLOCVALS"); }
};

class m3dParamLocationC : public m3dParamEntityC {
public:
    META_VIEW_CONSTRUCTORS(m3dParamLocationC, m3dParamEntityC)
    static mzComStringC tag() { return mzComStringC("PLOC"); }

    m3dParamLocationValuesC getValues() const;
    // Element i; 0.0 when missing.
    double getValue(int32_t i) const;
    int32_t getValueCount() const;
    // Appends when the list has a node; 1 either way.
    int32_t addValue(double value) const;

    matrixC4x4<double> getMatrix() const;
    // V0, V1, V2 for kinds 0 to 2; else 0.0.
    double getTranslationX() const;
    double getTranslationY() const;
    double getTranslationZ() const;
    // The angles of the matrix in degrees, in [0, 360).
    double getAngleZ() const;
    double getAngleY() const;
    double getAngleX() const;

    bool isPositionAndAngles() const { return getType() == 0; }
    bool isPositionAndDirection() const { return getType() == 1; }
    bool isPositionOnly() const { return getType() == 2; }
    bool isDirectionOnly() const { return getType() == 3; }
    bool isAnglesOnly() const { return getType() == 4; }

    // The feature instances of the document whose location is this very node, in document order.
    pageMemC<m3dParamFeatureInstanceC> getFeatureInstances() const;

    // The translation of kinds 0 to 2 times the factor; existing values only. 1.
    int32_t scale(double factor) override;
    // The values rewritten from m applied after the location's own matrix, as far as the kind holds
    // them; existing values only, angles stored between -180 and 180. 1.
    int32_t transform(const matrixC4x4<double>& m) override;
};

// The angles of a matrix in degrees, between -180 and 180.
double matrixAngleY(const matrixC4x4<double>& m);
double matrixAngleZ(const matrixC4x4<double>& m);
double matrixAngleX(const matrixC4x4<double>& m);
// The matrix of a location of the type with the values V0 .. V5 (missing values are 0).
matrixC4x4<double> locationMatrix(int32_t type, const double values[6]);
// Rz(z) · Ry(y) · Rx(x): x applied first.
matrixC4x4<double> locationRotation(double zAngle, double yAngle, double xAngle);

// Points the entity's "PLOCATIONREF" at a location of its location's kind whose matrix is m: the first
// equal one in the document, else a transformed copy of its location: the first location equal to
// the copy when there is one (a kind may not hold all of m), else the copy appended to the document.
// The location other entities share is never changed. 0 when the entity has no location to copy.
int32_t setLocationByMatrix(const m3dParamEntityC& entity, const matrixC4x4<double>& m);
