// The members of a part document other than its items: preferences (UNITBASE), attributes
// (DOCNAMEPRE), construction items and the part expression references; and the classification of
// item records against a direction.
#pragma once

#include "plugin/TviaMetaApi/metaread/metaref.h"
#include "plugin/meta/features/featgen.h"
#include "plugin/meta/m3d/document.h"

class m3dPartDocPrefsC : public m3dDocPrefsC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartDocPrefsC, m3dDocPrefsC)
    static mzComStringC tag() { return mzComStringC("PARTPREFS"); }
    m3dPartC getOwnerPart() const { return m3dPartC(getParent(), 0); }
};

class m3dPartAttrC : public m3dDocAttrC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartAttrC, m3dDocAttrC)
    static mzComStringC tag() { return mzComStringC("PARTATTR"); }
    m3dPartC getOwnerPart() const { return m3dPartC(getParent(), 0); }
};

class m3dPartConstructionItemsC : public m3dFeatureBaseCollectionC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartConstructionItemsC, m3dFeatureBaseCollectionC)
    static mzComStringC tag() { return mzComStringC("PARTCONSTITEMS"); }
};

class m3dPartExprRefC : public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS(m3dPartExprRefC, m3dBaseObjC)
    static mzComStringC tag() { return mzComStringC("PARTEXPRREF"); }
    // MOREF (created when missing).
    metaObjectRefC getReference() const { return metaObjectRefC(getChild("MOREF"), 0); }
};

class m3dPartExprRefsC : public metaObjKeyContainerTemplateC<m3dPartExprRefC>, public m3dBaseObjC {
public:
    META_VIEW_CONSTRUCTORS2(m3dPartExprRefsC, metaObjKeyContainerTemplateC<m3dPartExprRefC>, m3dBaseObjC)
    static mzComStringC tag() { return mzComStringC("PARTEXPRREFS"); }
    int32_t count() const { return elementCount(); }
    m3dPartExprRefC getEntry(int32_t index) const { return element(index); }
    // The first entry whose MOREF refers to the node; a view without node when none does.
    m3dPartExprRefC findByReference(metaTreePtrT node) const;
};

// Kind 2 (perpendicular) when |a.d| < 1e-8, kind 1 (parallel) when it exceeds 0.99999999, a the unit
// axis of the record and d the direction; false (rejected, kind kept) otherwise and for a record
// whose start and end coincide.
bool classifyItemRecord(itemRecordS& record, const vectorC3d<double>& direction);

// FMTOPTIONS of the view (the format options of a geometry representation file) := options.
void setFormatOptions(const metaObjectVirtualDataBaseC& view, const mzComStringC& options);
