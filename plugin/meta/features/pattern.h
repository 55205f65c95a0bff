// Feature patterns ("FEATPATTERN"): one feature of the same collection (the base feature, FPBASEFEAT)
// repeated once per point of a 2D pattern sketch (FPSKETCH), and turned about the sketch's rotation
// centre when it has one (FPSKETCHROTCP). Only the centre's presence makes a pattern turn, so code
// that only wants to know asks hasRotCenterPoint, which creates nothing. The copies are computed on
// demand into the pattern's HISTORY; scale and transform discard a stored one.
#pragma once

#include "plugin/meta/features/featgen.h"
#include "plugin/meta/features/sketch/sketch.h"

class m3dFeatPatternExpansionC;

class m3dFeatPatternBaseFeatC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatPatternBaseFeatC, m3dGeomOpBaseC)
    static mzComStringC tag() { return mzComStringC("FPBASEFEAT"); }

    mObjPoint3dC getPoint() const { return mObjPoint3dC(getChild("POINT3D"), 0); }
    void setPoint(double x, double y, double z) const { getPoint().setValue({x, y, z}); }
    // POINT3D times the factor; mapped as a point.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dFeatPatternSketchPointsC : public metaObjListPoint2dContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatPatternSketchPointsC, metaObjListPoint2dContainerC)
    static mzComStringC tag() { return mzComStringC("FPSKETCHPOINTS"); }
};

class m3dFeatPatternRotCenterPointC : public metaObjPoint2dC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatPatternRotCenterPointC, metaObjPoint2dC)
    static mzComStringC tag() { return mzComStringC("FPSKETCHROTCP"); }
};

class m3dFeatPatternSketchC : public m3dSketchBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatPatternSketchC, m3dSketchBaseC)
    static mzComStringC tag() { return mzComStringC("FPSKETCH"); }

    m3dFeatPatternSketchPointsC getSketchPoints() const {
        return m3dFeatPatternSketchPointsC(getChild("FPSKETCHPOINTS"), 0);
    }
    // Created when missing, which makes the pattern a turning one: ask hasRotCenterPoint first.
    m3dFeatPatternRotCenterPointC getRotCenterPoint() const {
        return m3dFeatPatternRotCenterPointC(getChild("FPSKETCHROTCP"), 0);
    }
    bool hasRotCenterPoint() const { return hasChild("FPSKETCHROTCP") != 0; }
    // The sketch base's scale, every instance point and the centre times the factor.
    int32_t scale(double factor) override;
    // The sketch base's transform; when it mirrors, the instance points and the centre are mirrored
    // in the plane with the placement (y := -y), so every instance stays at its transformed place.
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dFeatPatternC : public m3dFeatGenC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatPatternC, m3dFeatGenC)
    static mzComStringC tag() { return mzComStringC("FEATPATTERN"); }

    m3dFeatPatternBaseFeatC getBaseFeatures() const {
        return m3dFeatPatternBaseFeatC(getChild("FPBASEFEAT"), 0);
    }
    m3dFeatPatternSketchC getPatternSketch() const { return m3dFeatPatternSketchC(getChild("FPSKETCH"), 0); }
    // The base feature by the record's NAME in the owner collection; without node when absent.
    m3dFeatGenC findBaseFeature() const;
    // The sketch the base feature is built on (BASE/CUT: USED; SWEEP: SWEEPSKLIST element 0).
    m3dSketchC findBaseSketch() const;

    bool isBasePointOnSketchPlane() const;
    bool isBaseParallelToSketchNormal() const;
    bool areSketchesCodirectional() const;
    bool areSketchesPerpendicular() const;
    bool areSketchesParallel() const;
    bool areSketchesCoplanar() const;

    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
    uint32_t collectItemRecords(pageMemC<axisRecordS>& records) override;
    uint32_t isCut() override;
    uint32_t collectReferences(pageMemC<mzComStringC>& references) override;
    uint32_t renameReference(const mzComStringC& oldName, const mzComStringC& newName) override;
    // The stored HISTORY, else the expansion committed into a new one. A pattern whose base feature
    // is missing is not expanded: the view gets no node and nothing is created.
    m3dFeatureBaseCollectionC& getHistory(m3dFeatureBaseCollectionC& out) override;
    bool hasHistory() override { return true; }
    // The pattern's place in the part's ITEMS taken by its history, the pattern released; 0 and no
    // change for a pattern outside a part's ITEMS or one without history (its base feature missing).
    int32_t resolveIntoItems() override;

    // The motion that carries the base feature onto the instance point (u, v) of the pattern sketch:
    // the translation of the base point onto it, and with a rotation centre (farther than 1e-5) the
    // turn about the instance point by the angle the centre sees between the two.
    matrixC4x4<double> computeInstanceTransform(const vectorC2d<double>& point) const;
    // Fills the set for every instance point by the base feature's kind (drilling, sweep, body); 1.
    int32_t expand(m3dFeatPatternExpansionC& set) const;
};

bool isPatternHandle(metaTreePtrT node);
