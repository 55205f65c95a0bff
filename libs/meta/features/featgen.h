// The base of every 3D feature (sketches, planes, extrusions, revolutions, cuts, sweeps, blends,
// patterns, drillings, foreign features) and the feature collections (a part's ITEMS, a feature's
// alternate HISTORY). Features refer to each other by NAME.
//
// Of the ten operations, scale and transform are bodies of their own: the feature's ANNOTATIONSETS,
// then its history. The other eight run the class registered for the node's tag under "m3dFeatGenC"
// and give the defaults below when there is none or it is the view itself.
#pragma once

#include "libs/meta/common/pagemem.h"
#include "libs/meta/m3d/geombase.h"
#include "libs/meta/m3d/itemrecord.h"

class m3dFeatureBaseCollectionC;
class m3dAnnotationSetThreadC;

class m3dFeatGenC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatGenC, m3dGeomOpBaseC)
    ~m3dFeatGenC() override = default;
    static const char* lookupClassName() { return "m3dFeatGenC"; }

    // ANNOTATIONSETS when present, then the history when the feature has one; 1.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
    // Appends the feature's axis records; default 0.
    virtual uint32_t collectItemRecords(pageMemC<axisRecordS>& records);
    // 1 removes material, 0 adds, 2 neither (the default).
    virtual uint32_t isCut();
    // 0 stops the caller; default 1 (nothing to resolve).
    virtual int32_t resolveIntoItems();
    // Appends the names the feature refers to; default 1, nothing appended.
    virtual uint32_t collectReferences(pageMemC<mzComStringC>& references);
    // The references replaced by the feature's class (default 0) plus those replaced in its history,
    // nested histories included.
    virtual uint32_t renameReference(const mzComStringC& oldName, const mzComStringC& newName);
    // The feature's direction parallel or anti-parallel to the vector; default false.
    virtual bool isParallelTo(const vectorC3d<double>& direction);
    // Fills out with the history; default: the "HISTORY" child (created when missing), not owned.
    virtual m3dFeatureBaseCollectionC& getHistory(m3dFeatureBaseCollectionC& out);
    // Default: a "HISTORY" child exists.
    virtual bool hasHistory();

    // "TYP" as a name token (created when missing).
    mzComStringC getType() const;
    void setType(const mzComStringC& type) const;
    void setType(const char* type) const;
    // "USED": the sketch or feature this one is built on.
    mzComStringC getUsedName() const;
    // TYP is "XY", "ZX" or "YZ".
    bool isBasicPlane() const;
    bool isSketchNode() const { return isNamed("SKETCH") != 0; }
    bool isArcNode() const { return isNamed("ARC") != 0; }
    bool isPatternNode() const { return isNamed("FEATPATTERN") != 0; }
    // The collection on the parent node (ITEMS or HISTORY); without node when the feature has none.
    m3dFeatureBaseCollectionC getOwnerCollection() const;
    // "ANNOTATIONSETTHREAD" of ANNOTATIONSETS (created when missing) when ANNOTATIONSETS exists;
    // otherwise a view without node.
    m3dAnnotationSetThreadC getThreadAnnotationSet() const;
    void setMatrix(const double m[16]) const;
    void setVec3d(double x, double y, double z) const;
    bool hasCenterLine() const { return hasChild("CENTER") != 0; }
    bool hasFacePlacement() const { return hasChild("FACE") != 0; }

    static metaNodeLookupS<m3dFeatGenC> interfaceForNode(metaTreePtrT node) {
        return metaLookupClassT<m3dFeatGenC>::interfaceForNode(node);
    }
};

// An ordered list of features: every child, viewed as a feature.
class m3dFeatureBaseCollectionC : public metaObjListObjectCommonBaseTemplateC<m3dFeatGenC>,
                                  public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dFeatureBaseCollectionC, metaObjListObjectCommonBaseTemplateC<m3dFeatGenC>,
                            m3dGeomOpBaseC)
    ~m3dFeatureBaseCollectionC() override = default;

    // Every child through the class registered for its tag.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
    // The sum of every child's renameReference (their histories included).
    uint32_t renameReferenceAll(const mzComStringC& oldName, const mzComStringC& newName) const;
    m3dFeatGenC getItem(int32_t index) const { return element(index); }
};

class m3dFeatAlternateHistoryC : public m3dFeatureBaseCollectionC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatAlternateHistoryC, m3dFeatureBaseCollectionC)
    ~m3dFeatAlternateHistoryC() override = default;
    static mzComStringC tag() { return mzComStringC("HISTORY"); }
};

// The sketch point (x, y) in part space: (x, y, 0, 1) times the matrix.
vectorC3d<double> transformPoint2dTo3d(const matrixC4x4<double>& m, const vectorC2d<double>& p);
