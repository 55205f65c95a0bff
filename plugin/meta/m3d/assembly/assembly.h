// Assembly members: a MEMBER child of an ASSEMBLY node holds one document (PART, else ASSEMBLY) and
// the MAT that places it (a point p of the document lies at p x MAT in the assembly). There is no
// member list node: the list view works on the assembly node, counting only MEMBER children.
#pragma once

#include "plugin/meta/m3d/annotations.h"
#include "plugin/meta/m3d/document.h"

#include <functional>

class m3dMemberC : public m3dDocumentContainerC {
public:
    META_VIEW_CONSTRUCTORS(m3dMemberC, m3dDocumentContainerC)
    static mzComStringC tag() { return mzComStringC("MEMBER"); }
    // The node is a name node named MEMBER.
    bool isMember() const;
};

class m3dMembersC : public metaObjKeyContainerTemplateC<m3dMemberC>, public m3dGeomOpBaseC {
public:
    META_VIEW_CONSTRUCTORS2(m3dMembersC, metaObjKeyContainerTemplateC<m3dMemberC>, m3dGeomOpBaseC)

    // The i-th MEMBER child; a view without node out of range.
    m3dMemberC getMember(int32_t i) const;
    int32_t countMembers() const { return countChildren("MEMBER"); }
    // Every MEMBER through its registered class (also for the factor 1); 1.
    int32_t scale(double factor) override;
    m3dAsmC getAssembly() const { return m3dAsmC(getNode(), 0); }
    // 0-based position among the MEMBER children; -1 when the member is not one of them.
    int32_t indexOfMember(const m3dMemberC& member) const;
    // Every member's MAT := MAT x m, in order; 1.
    int32_t transformMembers(const double m[16]) const;
};

// A document seen from the member that holds it.
class m3dMemberDocumentC : public m3dDocumentC {
public:
    META_VIEW_CONSTRUCTORS(m3dMemberDocumentC, m3dDocumentC)
};

class mDocumentNamePrefixC : public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(mDocumentNamePrefixC, metaObjListStrContainerC)
    static mzComStringC tag() { return mzComStringC("DOCNAMEPRE"); }
};

class m3dAsmAttrC : public m3dDocAttrC {
public:
    META_VIEW_CONSTRUCTORS(m3dAsmAttrC, m3dDocAttrC)
    static mzComStringC tag() { return mzComStringC("ASMATTR"); }
};

class m3dAsmDocPrefsC : public m3dDocPrefsC {
public:
    META_VIEW_CONSTRUCTORS(m3dAsmDocPrefsC, m3dDocPrefsC)
    static mzComStringC tag() { return mzComStringC("ASMPREFS"); }
};

// Visits the parts held by the MEMBER children of the node and, below them, of their assemblies,
// depth first in member order, each with the member that holds it, until the visitor answers true.
// The children are enumerated live, so a member list that changes under the walk is followed as it
// is; the walk keeps a stack of its own, since assemblies may nest deeper than the call stack.
void forEachMemberPart(metaTreePtrT assembly,
                       const std::function<bool(const m3dMemberC& member, const m3dPartC& part)>& visit);

// DOCNAMEPRE of any attribute view (created when missing).
mDocumentNamePrefixC getDocNamePrefixList(const metaObjectVirtualDataBaseC& attributes);
// The index-th ANNOTATIONCOSSKETCH child of the list.
m3dCosSketchRetC getCosSketchResultAt(const metaObjectC& list, int32_t index);

// The member's placement in the outer document: the product of the MATs from the member up to the
// member directly under the document. False when the document is not reached through MEMBER and
// ASSEMBLY nodes (out is then partial).
bool getMemberPlacement(const m3dMemberC& member, const m3dDocumentC& document, matrixC4x4<double>& out);

// The frame of a member's document: F x inverse(M), the rigid inverse when M is rigid within 1e-9,
// the general one otherwise. False when M is singular or not finite.
bool memberFrameInverse(const matrixC4x4<double>& m, matrixC4x4<double>& inverse);
