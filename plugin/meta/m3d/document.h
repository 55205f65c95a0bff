// 3D documents. A plain m3dDocumentC view on a document node behaves as the document's class: scale
// and transform go through the class registered for the tag under "m3dGeomOpBaseC" (where "PART" and
// "ASSEMBLY" are registered, "PDOC" is not), the other eleven operations through the class registered
// under "m3dDocumentC" ("PART", "ASSEMBLY", "PDOC"); without one they give the defaults below.
//
// Also the document containers: a node holding one document (its PART child, else its ASSEMBLY child)
// placed by MAT. Assembly members and tool documents are containers.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/meta/m2d/m2dbase.h"
#include "plugin/meta/m3d/geombase.h"
#include "plugin/meta/m3d/itemrecord.h"

class m3dAsmC;
class m3dConnectionsC;
class m3dMemberC;
class m3dPartDetailLevelC;
class m3dPartItemsC;

class m3dDocAttrC : public m3dBaseObjC, public mDocumentAttrC {
public:
    META_VIEW_CONSTRUCTORS2(m3dDocAttrC, m3dBaseObjC, mDocumentAttrC)
};

class m3dDocPrefsC : public mDocumentPrefsC {
public:
    META_VIEW_CONSTRUCTORS(m3dDocPrefsC, mDocumentPrefsC)
};

class m3dDocumentC : public m3dGeomOpBaseC, public mDocumentC {
public:
    META_VIEW_CONSTRUCTORS2(m3dDocumentC, m3dGeomOpBaseC, mDocumentC)
    static const char* lookupClassName() { return "m3dDocumentC"; }

    // Operations 3 to 13, in slot order (scale and transform are 1 and 2). Defaults: empty arrays,
    // nothing happens, views without node.
    // The nodes of the leaf documents (a part: its own; an assembly: its members' documents).
    virtual pageMemC<metaTreePtrT> collectDocuments();
    // This document's node and those of every document below it.
    virtual pageMemC<metaTreePtrT> collectDocumentNodes();
    // Appends the cosmetic sketches that face the frame under the results node.
    virtual void collectCosmeticSketches(const matrixC4x4<double>& frame, const metaObjectC& results);
    virtual void collectItemRecords(const matrixC4x4<double>& frame, pageMemC<itemRecordS>& records,
                                    int32_t all);
    // Stores a new unit base and rescales the content by old / new.
    virtual void setUnitBase(double unitBase, bool recurse);
    virtual void expandPatterns(bool recurse);
    virtual void expandCopies(bool recurse);
    virtual void expandSweeps(bool recurse);
    virtual void resolveSketchPlacements(bool flag);
    virtual m3dDocAttrC getAttributes();
    virtual m3dDocPrefsC getPreferences();

    // Every FEATPATTERN item of every part the document collects resolved into the part's items
    // (the items a resolution inserts are not visited); the number resolved.
    int32_t resolveFeaturePatterns();

    // DOCNR := number.
    void setDocNr(int32_t number) const;
    // The first of collectDocumentNodes whose DOCNR (created when missing, 0 without a number) is the
    // number; null when none is.
    metaTreePtrT findDocumentNodeByNumber(int32_t number);
    // The i-th node of collectDocumentNodes gets DOCNR first + i; answers the last number given
    // (first - 1 when there is no document).
    int32_t renumberDocuments(int32_t first);

    // "CONNECT", created when missing; the test creates nothing.
    m3dConnectionsC getConnections() const;
    int32_t hasConnections() const { return hasChild("CONNECT"); }
    // "BBOX3D", created when missing; the test creates nothing.
    m3dBoundingBoxC getBoundingBox() const;
    bool hasBoundingBox() const { return hasChild("BBOX3D") != 0; }
    // The key of MTYP (created when missing); "" with ok 0 when there is none.
    mzComStringC getModelType(int32_t* ok) const;
    // The model type is "NEG" (case-sensitive): a body subtracted from others.
    bool isNegativeModel() const;
    // The node is a name node named ASSEMBLY.
    bool isAssembly() const;
    // The parent node seen as a member (callers test isMember).
    m3dMemberC getOwnerMember() const;
    // The outermost document reached through MEMBER parents; the document itself outside members.
    m3dAsmC getRootAssembly() const;
    // Members holding a negative part removed from this assembly and every one below; the count.
    int32_t removeNegativeMembers() const;

    static metaNodeLookupS<m3dDocumentC> interfaceForNode(metaTreePtrT node) {
        return metaLookupClassT<m3dDocumentC>::interfaceForNode(node);
    }
    static m3dDocumentC* interfaceForTag(const mzComStringC& tag) {
        return metaLookupClassT<m3dDocumentC>::interfaceForTag(tag);
    }
};

// Documents reach metaObjectC twice and are handed out through their geometric base.
template <> struct metaLookupPathT<m3dDocumentC> { using type = m3dGeomOpBaseC; };

class m3dPartDocPrefsC;
class m3dPartAttrC;
class m3dToolDocumentsC;
class m3dPartConstructionItemsC;
class m3dPartExprRefsC;
class m3dAnnotationCosSketchC;
class mGeomRepresentationsC;

// A part document (its members in part.h, its bodies in part.cpp); the assembly's operations come
// with its own class.
class m3dPartC : public m3dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartC, m3dDocumentC)
    static mzComStringC tag() { return mzComStringC("PART"); }
    // DOCNR (created when missing); 0 with ok 0 when it holds no number.
    int32_t getDocNr(int32_t& ok) const;
    // ITEMS and PARTLOD (created when missing); with the feature model (features/).
    m3dPartItemsC getItems() const;
    m3dPartDetailLevelC getDetailLevel() const;

    // The content, then TOOLDOCS (created when missing, also for the factor 1); 1.
    int32_t scale(double factor) override;
    // Items, connections, tool documents, annotation sets, bounding box and geometry
    // representations, each when present (ITEMS always); 1.
    int32_t transform(const matrixC4x4<double>& m) override;
    // The part's own node.
    pageMemC<metaTreePtrT> collectDocuments() override;
    pageMemC<metaTreePtrT> collectDocumentNodes() override;
    // Detached copies of the cosmetic sketches that face row 2 of the frame, or can be turned about
    // their centre line to face it, appended to the results' node in gathering order, each with its
    // final MAT and the part's DOCNR as owner number. A part holding a FEATPATTERN item answers for a
    // copy of itself with its patterns resolved (the part keeps its pattern).
    void collectCosmeticSketches(const matrixC4x4<double>& frame, const metaObjectC& results) override;
    // The item records of every item with the part's DOCNR; unless all is set only those whose axis
    // is parallel (kind 1) or perpendicular (kind 2) to row 2 of the frame.
    void collectItemRecords(const matrixC4x4<double>& frame, pageMemC<itemRecordS>& records,
                            int32_t all) override;
    // The content scaled by old / new (a missing, non-numeric or zero old value counts as 1); with
    // recurse the tool documents' documents too. 0 and the stored value change nothing.
    void setUnitBase(double unitBase, bool recurse) override;
    // The item pass, then with recurse the same operation on every tool document's document.
    void expandPatterns(bool recurse) override;
    void expandCopies(bool recurse) override;
    void expandSweeps(bool recurse) override;
    void resolveSketchPlacements(bool flag) override;
    m3dDocAttrC getAttributes() override;
    m3dDocPrefsC getPreferences() override;

    // Factor 1 changes nothing; items, connections, annotation sets, construction items, bounding box
    // and, when asked, the geometry representations.
    void scaleContent(double factor, bool withGeometryRepresentations) const;
    // The members (created when missing); the tests create nothing.
    m3dPartDocPrefsC getPartPreferences() const;
    m3dPartAttrC getPartAttributes() const;
    m3dToolDocumentsC getToolDocuments() const;
    m3dPartConstructionItemsC getConstructionItems() const;
    m3dPartExprRefsC getExpressionReferences() const;
    mGeomRepresentationsC getGeomRepresentations() const;
    int32_t hasToolDocuments() const { return hasChild("TOOLDOCS"); }
    int32_t hasConstructionItems() const { return hasChild("PARTCONSTITEMS"); }
    int32_t hasGeomReps() const { return hasChild("GEOMREPS"); }
    // Every DOCNAMEPRE string of PARTATTR, in order.
    void getDocNamePrefixes(pageMemC<mzComStringC>& out) const;
    // The features the level leaves out are removed, then every level entry; 0 (nothing changed)
    // when no entry has that name.
    int32_t applyDetailLevel(const mzComStringC& levelName) const;
    // The sketches of the part's own cosmetic-draws set, then of each item's, in item order; views on
    // the model's nodes.
    pageMemC<m3dAnnotationCosSketchC> getCosmeticSketchAnnotations() const;
    // BASE and CUT items exchange their tags, also inside the histories of other items.
    void swapBaseAndCut() const;
};

class m3dMembersC;
class m3dMatesC;
class m3dAsmAttrC;
class m3dAsmDocPrefsC;

// An assembly document: placed members (MEMBER children) and the mates between them; its bodies
// in assembly/assembly.cpp. Every operation walks the members and forwards to their documents.
class m3dAsmC : public m3dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(m3dAsmC, m3dDocumentC)
    static mzComStringC tag() { return mzComStringC("ASSEMBLY"); }

    // The members' documents and MAT translations, mates, box, connections and annotation sets;
    // factor 1 changes nothing; 1.
    int32_t scale(double factor) override;
    // Every member's MAT := MAT x m (the documents stay), then mates, box, connections and
    // annotation sets; 1.
    int32_t transform(const matrixC4x4<double>& m) override;
    // The members' leaf documents, depth first.
    pageMemC<metaTreePtrT> collectDocuments() override;
    // This assembly, then every document below it, depth first.
    pageMemC<metaTreePtrT> collectDocumentNodes() override;
    // Each member's document with the frame in its own coordinates; the new results' MAT times the
    // member's MAT. A member whose MAT is singular is left out.
    void collectCosmeticSketches(const matrixC4x4<double>& frame, const metaObjectC& results) override;
    void collectItemRecords(const matrixC4x4<double>& frame, pageMemC<itemRecordS>& records,
                            int32_t all) override;
    // The own content scaled by old / new; with recurse every document below gets the call too.
    void setUnitBase(double unitBase, bool recurse) override;
    void expandPatterns(bool recurse) override;
    void expandCopies(bool recurse) override;
    void expandSweeps(bool recurse) override;
    void resolveSketchPlacements(bool flag) override;
    m3dDocAttrC getAttributes() override;
    m3dDocPrefsC getPreferences() override;

    // The MAT translations, mates, connections, box and annotation sets, not the member documents.
    void scaleContent(double factor) const;
    m3dMembersC getMembers() const;
    // MATES, ASMATTR, ASMPREFS and GEOMREPS (created when missing).
    m3dMatesC getMates() const;
    m3dAsmAttrC getAsmAttributes() const;
    m3dAsmDocPrefsC getAsmPreferences() const;
    mGeomRepresentationsC getGeomRepresentations() const;
    int32_t hasGeomReps() const { return hasChild("GEOMREPS"); }
    // The DOCNAMEPRE strings of ASMATTR, in order.
    void getDocNamePrefixes(pageMemC<mzComStringC>& out) const;
};

// The node's name as the store gives it (without testing that it is a name token).
mzComStringC getNodeName(metaTreePtrT node);
// False for a null handle and for value nodes; otherwise whether the name is "DRAWING", "FIGURE",
// "ASSEMBLY", "PDOC" or "PART" (case-sensitive).
bool isDrawingNode(metaTreePtrT node);
bool isFigureNode(metaTreePtrT node);
bool isAssemblyNode(metaTreePtrT node);
bool isParamDocumentNode(metaTreePtrT node);
bool isPartNode(metaTreePtrT node);

class m3dDocumentContainerC : public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS(m3dDocumentContainerC, m3dGeomOpBaseC)

    // A plain document view sharing the PART child, else the ASSEMBLY child, else without node;
    // nothing is created.
    m3dDocumentC getDocument() const;
    m3dPartC getPart() const { return m3dPartC(getChild("PART"), 0); }
    m3dAsmC getAssembly() const { return m3dAsmC(getChild("ASSEMBLY"), 0); }
    int32_t hasPart() const { return hasChild("PART"); }
    int32_t hasAssembly() const { return hasChild("ASSEMBLY"); }
    // NAME of the contained document (created when missing); "" without a document.
    mzComStringC getDocumentName() const;
    // The contained document is released; the node (or a copy of it) becomes the last child.
    void replaceDocument(metaTreePtrT node, int32_t copy) const;
    // MAT (created when missing, the identity unless it holds 16): translation times the factor.
    void scaleMatrix(double factor) const;
    // MAT := MAT x m, written as 16 values.
    void transformMatrix(const matrixC4x4<double>& m) const;

    // The document scaled, then its placement's translation.
    int32_t scale(double factor) override;
    // The placement moves: MAT := MAT x m. The document stays in its own coordinates (moving it as
    // well would move the content twice in the container's space).
    int32_t transform(const matrixC4x4<double>& m) override;
};

// A tool document of a part, placed by MAT in the part.
class m3dToolDocumentC : public m3dDocumentContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dToolDocumentC, m3dDocumentContainerC)
    static mzComStringC tag() { return mzComStringC("TOOLDOC"); }

    // The document scaled and MAT's translation with it, so the tool stays where it was in the part;
    // the document's result.
    int32_t scale(double factor) override;
    // MAT is kept and the document moves in its own coordinates by MAT x m x inverse(MAT), MAT taken
    // as a rigid placement; the document's result.
    int32_t transform(const matrixC4x4<double>& m) override;
};

class m3dToolDocumentsC : public m3dGeomOpBaseC, public metaObjKeyContainerTemplateC<m3dToolDocumentC> {
public:
    META_VIEW_CONSTRUCTORS2(m3dToolDocumentsC, m3dGeomOpBaseC, metaObjKeyContainerTemplateC<m3dToolDocumentC>)
    static mzComStringC tag() { return mzComStringC("TOOLDOCS"); }
    // The TOOLDOC children.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
};
