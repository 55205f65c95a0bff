// Extended attributes: named values attached to objects of a neutral model document, kept in the
// owner's list "EXTATTRLIST" and, per language, in the dictionary "EXTLANGATTR" of language pairs.
// Three kinds (text "EXTATTRSTR", number "EXTATTRVAL", variable "EXTATTRVAR") answer their value as
// text through the class registered for their tag under "mExtAttrBaseC". Names compare ignoring case.
#pragma once

#include "plugin/TviaMetaApi/metaread/metadict.h"
#include "plugin/TviaMetaApi/metaread/metaregistry.h"

class mExtAttrBaseC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mExtAttrBaseC, metaObjectC)
    static const char* lookupClassName() { return "mExtAttrBaseC"; }

    // The value as text, answered by the kind registered for the node's tag; empty without one.
    virtual mzComStringC getValue();

    static metaNodeLookupS<mExtAttrBaseC> interfaceFor(metaTreePtrT node) {
        return metaLookupClassT<mExtAttrBaseC>::interfaceForNode(node);
    }
};

class mExtAttrStrC : public mExtAttrBaseC {
public:
    META_VIEW_CONSTRUCTORS(mExtAttrStrC, mExtAttrBaseC)
    static mzComStringC tag() { return mzComStringC("EXTATTRSTR"); }
    // "VALUE" as text.
    mzComStringC getValue() override;
    void setValue(const mzComStringC& value) const;
};

class mExtAttrValC : public mExtAttrBaseC {
public:
    META_VIEW_CONSTRUCTORS(mExtAttrValC, mExtAttrBaseC)
    static mzComStringC tag() { return mzComStringC("EXTATTRVAL"); }
    // "VALUE" as a double, written with format 'g' and 14 significant digits.
    mzComStringC getValue() override;
    double getNumber() const;
};

class mExtAttrVarC : public mExtAttrBaseC {
public:
    META_VIEW_CONSTRUCTORS(mExtAttrVarC, mExtAttrBaseC)
    static mzComStringC tag() { return mzComStringC("EXTATTRVAR"); }
    mzComStringC getValue() override;
};

class mExtAttrListC : public metaObjListObjectCommonBaseTemplateC<mExtAttrBaseC> {
public:
    META_VIEW_CONSTRUCTORS(mExtAttrListC, metaObjListObjectCommonBaseTemplateC<mExtAttrBaseC>)
    static mzComStringC tag() { return mzComStringC("EXTATTRLIST"); }

    // The first child whose "NAME" (read, so created where missing) equals the name ignoring case;
    // a view without node when none does.
    mExtAttrBaseC getAttribute(const mzComStringC& name) const;
};

class mExtAttrLanguageIdentC : public metaObjStrC {
public:
    META_VIEW_CONSTRUCTORS(mExtAttrLanguageIdentC, metaObjStrC)
    static mzComStringC tag() { return mzComStringC("ATTRLANGIDENT"); }
    // A view on a new detached "ATTRLANGIDENT" node.
    static mExtAttrLanguageIdentC createDetached(int32_t owned);
};

using mExtAttrLanguagePairC = metaObjDictPairTemplateC<mExtAttrLanguageIdentC, mExtAttrListC>;

class mExtAttrLanguageListC : public metaObjDictTemplateC<mExtAttrLanguageIdentC, mExtAttrListC> {
public:
    using dictT = metaObjDictTemplateC<mExtAttrLanguageIdentC, mExtAttrListC>;
    META_VIEW_CONSTRUCTORS(mExtAttrLanguageListC, dictT)
    static mzComStringC tag() { return mzComStringC("EXTLANGATTR"); }
};

// The language key of the fallback pair.
inline constexpr char kExtAttrDefaultLanguage[] = "default";

// The owner's "EXTATTRLIST" (created when missing), and the test that creates nothing.
mExtAttrListC getExtAttrList(const metaObjectVirtualDataBaseC& owner);
int32_t hasExtAttrList(const metaObjectVirtualDataBaseC& owner);
// The owner's "EXTLANGATTR" (created when missing).
mExtAttrLanguageListC getExtLanguageList(const metaObjectVirtualDataBaseC& owner);
// The attribute in the language's list; with fallback, else in the "default" language's list, else
// in the owner's own list. A view without node when none has it.
mExtAttrBaseC getExtAttributeForLanguage(const metaObjectVirtualDataBaseC& owner,
                                         const mzComStringC& language, const mzComStringC& name,
                                         int32_t fallback);
// The language's list; with fallback, else the "default" language's, else the owner's own list.
mExtAttrListC getExtAttrListForLanguage(const metaObjectVirtualDataBaseC& owner, const mzComStringC& language,
                                        int32_t fallback);

// Variable texts: a header, then groups {name=value}; "\}" inside a value does not end it.
// The header length, always within the text.
int32_t getVariableTextHeaderLength(const mzComStringC& text);
// The value of the group {M=...} inside the header; empty without one.
mzComStringC getVariableTextMValue(const mzComStringC& text);
// Appends an "EXTATTRVAR" for every group whose name the list does not have yet.
void addVariableAttributesFromText(const mzComStringC& text, const mExtAttrListC& list);
