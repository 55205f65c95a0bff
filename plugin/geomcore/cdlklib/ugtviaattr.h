// The catalog identity of an NX part: a UGPARTATTR record whose MIDENT names the catalog part,
// stored on the part as the chunked string attribute TVIAPARTIDENT, and the question whether a
// part or one of the components above an occurrence comes from the catalog.
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"

#include <cstdint>

// The part identity record: a view of a UGPARTATTR node with the text entry MIDENT.
class ugPartAttrC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(ugPartAttrC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("UGPARTATTR"); }

    // A view of a new detached UGPARTATTR node, owned by the view.
    static ugPartAttrC create();

    // The MIDENT text; empty without one (nothing is created).
    mzComStringC getMIdent() const;
    void setMIdent(const mzComStringC& ident) const;
};

// The identity text of the part (the TVIAPARTIDENT array, or the older single attributes
// TVIAPARTIDENT_0_, TVIAPARTIDENT_1_, ...), parsed into a new node that attr owns: 1. 0 with attr
// unchanged when the part holds no identity or its text is no record.
int getTviaAttr(unsigned int partTag, ugPartAttrC& attr);
// The text form of attr written as the TVIAPARTIDENT array of the part, 100 characters an element
// (an element that NX refuses is a creation warning; the others are written).
void setTviaAttr(unsigned int partTag, ugPartAttrC& attr);

// Whether the part is a catalog part (its identity has a MIDENT): tag 0 asks for the work part, a
// part tag for that part, an occurrence for its part or the part of any component above it.
bool isCatalogPart(unsigned int tag);
