// 2D documents: drawings ("DRAWING", sheets holding figures) and figures ("FIGURE", self-contained
// pictures of shapes, hatches, dimensions, connection points and an insert point). m2dDocumentC
// answers its seven operations through the class registered for the node's tag under
// "m2dDocumentC". Also the figure's item list with its classification filter, the drawing's
// centre-line merge, and the hatches with the figure update that re-tessellates shapes and loops.
#pragma once

#include "plugin/meta/m2d/dims.h"

class m2dFigureC;

// ---------------------------------------------------------------------------------------------------
// Figure items.

class m2dFigurItemsC : public mBaseShapes2dC, public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m2dFigurItemsC, mBaseShapes2dC, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("FIGURITEMS"); }

    // A view on a new detached "FIGURITEMS" node.
    static m2dFigurItemsC createDetached(int32_t owned);
    // Removes the items whose classification contains none of the comma-separated tokens (empty
    // tokens are skipped); without tokens, the classified items.
    void filterByClassification(const mzComStringC& filter) const;
};

// ---------------------------------------------------------------------------------------------------
// Hatches.

// The shape a hatch loop references, numbered with its hatch.
class m2dHatchShapeC : public m2dShapeBaseC {
public:
    META_VIEW_CONSTRUCTORS(m2dHatchShapeC, m2dShapeBaseC)
    void setHatchIndex(int32_t index) const;
    int32_t getHatchIndex(int32_t& ok) const;
};

class m2dHatchLoopRefListEntryC : public m2dBaseObjC, public metaObjectRefC {
public:
    META_VIEW_CONSTRUCTORS2(m2dHatchLoopRefListEntryC, m2dBaseObjC, metaObjectRefC)
    using metaObjectRefC::tag;
};

class m2dHatchLoopRefListC : public m2dBaseObjC,
                             public metaObjKeyContainerTemplateC<m2dHatchLoopRefListEntryC> {
public:
    META_VIEW_CONSTRUCTORS2(m2dHatchLoopRefListC, m2dBaseObjC,
                            metaObjKeyContainerTemplateC<m2dHatchLoopRefListEntryC>)
    static mzComStringC tag() { return mzComStringC("M2DHATCHLOOPSHREFS"); }
    // Every referenced shape gets the number.
    void setHatchIndex(int32_t index) const;
    // A new reference to the shape, last.
    void addReference(metaTreePtrT shape) const;
};

class m2dHatchLoopShapeListC : public mBaseShapes2dC {
public:
    META_VIEW_CONSTRUCTORS(m2dHatchLoopShapeListC, mBaseShapes2dC)
    static mzComStringC tag() { return mzComStringC("M2DHATCHLOOPGEOM"); }
    static m2dHatchLoopShapeListC createDetached(int32_t owned);
};

class m2dHatchLoopC : public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m2dHatchLoopC, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("M2DHATCHLOOP"); }
    m2dHatchLoopShapeListC getGeometry() const {
        return m2dHatchLoopShapeListC(getChild("M2DHATCHLOOPGEOM"), 0);
    }
    m2dHatchLoopRefListC getShapeRefs() const {
        return m2dHatchLoopRefListC(getChild("M2DHATCHLOOPSHREFS"), 0);
    }
    void setHatchIndex(int32_t index) const { getShapeRefs().setHatchIndex(index); }
    void scale(double factor) const { getGeometry().scale(factor); }
};

class m2dHatchLoopsC : public m2dBaseObjC, public metaObjKeyContainerTemplateC<m2dHatchLoopC> {
public:
    META_VIEW_CONSTRUCTORS2(m2dHatchLoopsC, m2dBaseObjC, metaObjKeyContainerTemplateC<m2dHatchLoopC>)
    static mzComStringC tag() { return mzComStringC("M2DHATCHLOOPS"); }
    int32_t countLoops() const { return elementCount(); }
    m2dHatchLoopC getLoop(int32_t i) const { return element(i); }
    // Every child, whatever its tag, as a loop.
    void setHatchIndex(int32_t index) const;
    void scale(double factor) const;
};

class m2dHatchLinesC : public m2dBaseObjC, public metaObjKeyContainerTemplateC<m2dLineC> {
public:
    META_VIEW_CONSTRUCTORS2(m2dHatchLinesC, m2dBaseObjC, metaObjKeyContainerTemplateC<m2dLineC>)
    static mzComStringC tag() { return mzComStringC("M2DHATCHLINES"); }
    int32_t countLines() const { return elementCount(); }
    m2dLineC getLine(int32_t i) const { return element(i); }
    void scale(double factor) const;
};

class m2dHatchC : public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m2dHatchC, m2dBaseObjC)
    static mzComStringC tag() { return mzComStringC("M2DHATCH"); }
    m2dHatchLinesC getHatchLines() const { return m2dHatchLinesC(getChild("M2DHATCHLINES"), 0); }
    m2dHatchLoopsC getLoops() const { return m2dHatchLoopsC(getChild("M2DHATCHLOOPS"), 0); }
    void setHatchIndex(int32_t index) const { getLoops().setHatchIndex(index); }
    // The lines, then the loops' geometry.
    void scale(double factor) const;
};

class m2dHatchesC : public m2dBaseObjC, public metaObjKeyContainerTemplateC<m2dHatchC> {
public:
    META_VIEW_CONSTRUCTORS2(m2dHatchesC, m2dBaseObjC, metaObjKeyContainerTemplateC<m2dHatchC>)
    static mzComStringC tag() { return mzComStringC("M2DHATCHES"); }
    int32_t countHatches() const { return elementCount(); }
    m2dHatchC getHatch(int32_t i) const { return element(i); }
    // Numbers the children 0, 1, ... into the shapes their loops reference; the number of hatches.
    int32_t assignHatchIndices() const;
    void scale(double factor) const;
};

// ---------------------------------------------------------------------------------------------------
// Attributes and preferences.

class m2dDocAttrC : public mDocumentAttrC, public m2dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m2dDocAttrC, mDocumentAttrC, m2dBaseObjC)
};

class m2dDrawingAttrC : public m2dDocAttrC {
public:
    META_VIEW_CONSTRUCTORS(m2dDrawingAttrC, m2dDocAttrC)
    static mzComStringC tag() { return mzComStringC("DRWATTR"); }
};

class m2dFigureAttrC : public m2dDocAttrC {
public:
    META_VIEW_CONSTRUCTORS(m2dFigureAttrC, m2dDocAttrC)
    static mzComStringC tag() { return mzComStringC("FGRATTR"); }
};

class m2dDocPrefsC : public mDocumentPrefsC {
public:
    META_VIEW_CONSTRUCTORS(m2dDocPrefsC, mDocumentPrefsC)
};

class m2dDrawingDocPrefsC : public mDocumentPrefsC {
public:
    META_VIEW_CONSTRUCTORS(m2dDrawingDocPrefsC, mDocumentPrefsC)
    static mzComStringC tag() { return mzComStringC("DRAWINGPREFS"); }
};

class m2dFigureDocPrefsC : public mDocumentPrefsC {
public:
    META_VIEW_CONSTRUCTORS(m2dFigureDocPrefsC, mDocumentPrefsC)
    static mzComStringC tag() { return mzComStringC("FIGUREPREFS"); }
};

// ---------------------------------------------------------------------------------------------------
// Documents.

class m2dDocumentC : public m2dBaseObjC, public mDocumentC {
public:
    META_VIEW_CONSTRUCTORS2(m2dDocumentC, m2dBaseObjC, mDocumentC)
    static const char* lookupClassName() { return "m2dDocumentC"; }

    // The seven operations, in slot order; here they forward by tag, with defaults 0, nothing, an
    // empty list, 0 (outputs untouched), nothing, and views without node.
    // Re-tessellates the shapes that mode and tags select; the number of shapes made.
    virtual int32_t update(int32_t mode, const tagListT& tags);
    // Rescales from the stored unit base (missing or 0: 1) to the new one and stores it.
    virtual void setUnitBase(double unitBase);
    virtual pageMemC<metaTreePtrT> collectDocuments();
    virtual int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max);
    virtual void scale(double factor);
    virtual m2dDocAttrC getAttributes();
    virtual m2dDocPrefsC getPreferences();

    m2dDimsC getDims() const { return m2dDimsC(getChild("DIMS"), 0); }
    m2dExplodedDimsC getExplodedDims() const { return m2dExplodedDimsC(getChild("EXPLDIMS"), 0); }

    static metaNodeLookupS<m2dDocumentC> interfaceFor(metaTreePtrT node) {
        return metaLookupClassT<m2dDocumentC>::interfaceForNode(node);
    }
    static m2dDocumentC* interfaceForTag(const mzComStringC& tag) {
        return metaLookupClassT<m2dDocumentC>::interfaceForTag(tag);
    }
};

// Documents reach metaObjectC twice and are handed out through their family base.
template <> struct metaLookupPathT<m2dDocumentC> { using type = m2dBaseObjC; };

class m2dDrawingItemsC : public metaObjKeyContainerTemplateC<m2dFigureC> {
public:
    META_VIEW_CONSTRUCTORS(m2dDrawingItemsC, metaObjKeyContainerTemplateC<m2dFigureC>)
    static mzComStringC tag() { return mzComStringC("DRAWINGITEMS"); }
    int32_t countFigures() const;
    m2dFigureC getFigure(int32_t i) const;
};

class m2dFigureC : public m2dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(m2dFigureC, m2dDocumentC)
    static mzComStringC tag() { return mzComStringC("FIGURE"); }

    m2dFigurItemsC getItems() const { return m2dFigurItemsC(getChild("FIGURITEMS"), 0); }
    m2dFigureAttrC getFigureAttr() const { return m2dFigureAttrC(getChild("FGRATTR"), 0); }
    m2dFigureDocPrefsC getFigurePrefs() const { return m2dFigureDocPrefsC(getChild("FIGUREPREFS"), 0); }
    m2dHatchesC getHatches() const { return m2dHatchesC(getChild("M2DHATCHES"), 0); }
    int32_t hasHatches() const { return hasChild("M2DHATCHES"); }
    m2dConnectionsC getConnections() const { return m2dConnectionsC(getChild("CONNPOINTS2D"), 0); }
    m2dInsertPointC getInsertPoint() const { return m2dInsertPointC(getChild("INSERTPOINT"), 0); }
    void setGroup(bool group) const;
    int32_t isGroup() const;

    // The new item list and loop geometries are built aside and swapped in at the end, so an
    // exception leaves the figure as it was.
    int32_t update(int32_t mode, const tagListT& tags) override;
    void setUnitBase(double unitBase) override;
    pageMemC<metaTreePtrT> collectDocuments() override;
    int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) override;
    void scale(double factor) override;
    m2dDocAttrC getAttributes() override;
    m2dDocPrefsC getPreferences() override;
};

class m2dDrawingC : public m2dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(m2dDrawingC, m2dDocumentC)
    static mzComStringC tag() { return mzComStringC("DRAWING"); }

    m2dDrawingItemsC getItems() const { return m2dDrawingItemsC(getChild("DRAWINGITEMS"), 0); }
    m2dDrawingAttrC getDrawingAttr() const { return m2dDrawingAttrC(getChild("DRWATTR"), 0); }
    m2dDrawingDocPrefsC getDrawingPrefs() const { return m2dDrawingDocPrefsC(getChild("DRAWINGPREFS"), 0); }

    // Takes the list of items first, so that every figure is updated once.
    int32_t update(int32_t mode, const tagListT& tags) override;
    // Also writes the new unit base into each figure's preferences, whose content it rescaled.
    void setUnitBase(double unitBase) override;
    pageMemC<metaTreePtrT> collectDocuments() override;
    int32_t boundingBox(vectorC2d<double>& min, vectorC2d<double>& max) override;
    void scale(double factor) override;
    m2dDocAttrC getAttributes() override;
    m2dDocPrefsC getPreferences() override;

    // Merges the overlapping collinear centre lines of all figures into the one collected first.
    void mergeCentreLines() const;
};

// The figure update's polyline step and fitting tolerance.
inline constexpr double kFigureUpdateStep = 0.01;
inline constexpr double kFigureUpdateTolerance = 0.00001;
