// The base of every 3D feature (sketches, planes, extrusions, revolutions, cuts, sweeps, blends,
// patterns, drillings, foreign features) and the feature collections (a part's ITEMS, a feature's
// alternate HISTORY). Features refer to each other by NAME.
//
// Of the ten operations, scale and transform are bodies of their own: the feature's ANNOTATIONSETS,
// then its history. The other eight run the class registered for the node's tag under "m3dFeatGenC"
// and give the defaults below when there is none or it is the view itself.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/meta/m3d/geombase.h"
#include "plugin/meta/m3d/itemrecord.h"

class m3dFeatureBaseCollectionC;
class m3dAnnotationSetThreadC;
class m3dFeatPatternC;
class m3dFeatMirrorBaseFeatsC;
class m3dSketchC;

class m3dFeatGenC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatGenC, m3dGeomOpBaseC)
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
    // The resolution of a feature placed on a face: the neutral model keeps the feature as it is and
    // the builder makes it on the face from its own values; 1.
    int32_t resolveSketchOnFace() const { return 1; }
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
    bool isDrilling() const { return isNamed("DRILLING") != 0; }

    // The USED name looked up with findFeature in the collection (or the owner collection), as a
    // sketch; without node when none has that name.
    m3dSketchC findUsedSketch(const m3dFeatureBaseCollectionC& collection) const;
    m3dSketchC getUsedSketch() const;
    // The first pattern of the owner collection whose base feature has this feature's NAME.
    m3dFeatPatternC findPattern() const;

    // Body feature members: TYP "EXTRUDE" / "ROTATE", the draft angle EXTDFTANGLE.
    bool isExtrude() const;
    bool isRotate() const;
    void setExtrude() const { setType("EXTRUDE"); }
    void setRotate() const { setType("ROTATE"); }
    bool hasType() const { return hasChild("TYP") != 0; }
    bool hasDraftAngle() const { return hasChild("EXTDFTANGLE") != 0; }
    double getDraftAngle() const;
    // PARAM[1], PARAM[2] := (1, 0) for mode 1, (0, 1) for mode 2, else (0, 0); PARAM[0] kept.
    void setDirectionMode(int32_t mode) const;

    // Mirror features (features/mirror.h): FPBASEFEATS (created when missing), MIRRORPLANENAME, and
    // the mirror itself: for every base feature a mirrored copy of its sketch (and of the datum
    // plane it lies on) and of the feature, named with "_MIOP" + the item count, at the end of the
    // items; the mirror feature goes. False, with the items unchanged, when the items, the plane, a
    // base feature, its sketch or its sketch's plane is missing.
    m3dFeatMirrorBaseFeatsC getMirrorBaseFeatures() const;
    mzComStringC getMirrorPlaneName(int32_t& ok) const;
    bool mirrorFeatures();

    // Puts the copies of the history, renamed with "_ALT_" + NAME, in this feature's place; 0 (nothing
    // changed) when the feature has no history.
    int32_t replaceWithAlternateHistory();
    // replaceWithAlternateHistory when the draft angle is at least 1e-12 in size and there is a
    // history; 1 when it replaced the feature.
    int32_t replaceDraftedWithHistory();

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

    // Every child through the class registered for its tag.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
    // The sum of every child's renameReference (their histories included).
    uint32_t renameReferenceAll(const mzComStringC& oldName, const mzComStringC& newName) const;
    m3dFeatGenC getItem(int32_t index) const { return element(index); }

    // The first feature named name, depth first: a feature before its history, a history before the
    // following siblings; without node when none is.
    m3dFeatGenC findFeature(const mzComStringC& name) const;
    // The feature findFeature finds gets the new name, every reference below this collection follows,
    // and so do the exclusion lists of the part above; false (nothing changed) when none is named old.
    bool renameFeature(const mzComStringC& oldName, const mzComStringC& newName) const;
    // Every child is renamed to NAME + suffix, the child itself (not the first of its name), and the
    // references below this collection and the part's exclusion lists follow; false when empty.
    bool appendNameSuffix(const mzComStringC& suffix) const;
    // The NAME of every child once per reference of it to name, in child order.
    pageMemC<mzComStringC> findReferencingFeatures(const mzComStringC& name) const;
    // BASE and CUT children exchange their tags; other children with a history do so inside it.
    void swapBaseAndCut() const;
};

class m3dPartC;

// A part's ITEMS.
class m3dPartItemsC : public m3dFeatureBaseCollectionC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartItemsC, m3dFeatureBaseCollectionC)
    static mzComStringC tag() { return mzComStringC("ITEMS"); }

    // The first child whose node name is key; nothing is created.
    m3dFeatGenC findItem(const mzComStringC& key) const;
    // The feature's node (a copy when copy is set) in front of before, else behind after, else at the
    // end; a view on the inserted node (without node when the feature has none).
    m3dFeatGenC insertItem(const m3dFeatGenC& feature, int32_t copy, metaTreePtrT before,
                           metaTreePtrT after) const;
    // resolveIntoItems of the items whose tag is listed (mode 0) or not listed (mode 1); 0 as soon as
    // one answers 0, else 1. An item is resolved once, also when the walk starts again after a change.
    int32_t resolveItems(int32_t mode, const pageMemC<mzComStringC>& tags) const;
    // The drafted extrusions with a history replaced by their history; true.
    bool resolveSketchPlacements() const;
    // expandTwoSided of the selected extrusions and rotations (mask 1 all, 4 extrusions, 8 rotations,
    // 2 drafted extrusions); true when one was rewritten.
    bool expandCopies(int32_t mask) const;
    // Every FEATPATTERN resolved into the items, from the last to the first; true when there was one.
    bool expandPatterns() const;
    // Every SWEEP split, from the last to the first; true when one was split.
    bool expandSweeps() const;
    // The axis records of every item; the number appended.
    uint32_t collectItemRecords(pageMemC<axisRecordS>& records) const;
    m3dPartC getPart() const;
};

// The tags the part builder hands to resolveItems: "SKETCH", "PLANE", "BASE", "CUT", "FEATPATTERN",
// "SWEEP", "DRILLING", "HISTORY", "BLEND".
pageMemC<mzComStringC> builderResolveTags();

class m3dFeatAlternateHistoryC : public m3dFeatureBaseCollectionC {
public:
    META_VIEW_CONSTRUCTORS(m3dFeatAlternateHistoryC, m3dFeatureBaseCollectionC)
    static mzComStringC tag() { return mzComStringC("HISTORY"); }
};

// The sketch point (x, y) in part space: (x, y, 0, 1) times the matrix.
vectorC3d<double> transformPoint2dTo3d(const matrixC4x4<double>& m, const vectorC2d<double>& p);
