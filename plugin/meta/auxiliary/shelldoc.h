// Shell documents: a catalog part in the form in which it is handed to the CAD system. The header
// (a shell file's root) holds the "DOCUMENT", which holds its CAD identifier, a default name pattern
// with placeholders "$name." filled from the current variable set, the member documents of an
// assembly, and the names of the files that the part uses and wants. Variable and file names compare
// ignoring case; CAD identifiers compare exactly.
#pragma once

#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <cstdint>

// The expansion of a default name stops before a replacement that would pass either bound and
// returns the text as expanded so far: a variable whose value holds its own placeholder would
// otherwise expand for ever.
inline constexpr int32_t kShellExpandMaxReplacements = 1 << 16;
inline constexpr int32_t kShellExpandMaxLength = 1 << 16; // UTF-16 units

class pShellBaseC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(pShellBaseC, metaObjectC)
};

class pShellVarBaseC : public pShellBaseC {
public:
    META_VIEW_CONSTRUCTORS(pShellVarBaseC, pShellBaseC)
    static mzComStringC tag() { return mzComStringC("VAR"); }
    mzComStringC getName(int32_t& ok) const;
    void setName(const mzComStringC& name) const;
};

class pShellVarDescC : public pShellVarBaseC {
public:
    META_VIEW_CONSTRUCTORS(pShellVarDescC, pShellVarBaseC)
};

class pShellVarValueC : public pShellVarBaseC {
public:
    META_VIEW_CONSTRUCTORS(pShellVarValueC, pShellVarBaseC)
    mzComStringC getValue(int32_t& ok) const;
    void setValue(const mzComStringC& value) const;
    // "VARVALUE" with every "," read as "."; what the conversion gives for text that is no number.
    double getValueAsDouble() const;
};

class pShellVarValueSetBaseC : public metaObjKeyContainerTemplateC<pShellVarValueC> {
public:
    using baseT = metaObjKeyContainerTemplateC<pShellVarValueC>;
    META_VIEW_CONSTRUCTORS(pShellVarValueSetBaseC, baseT)

    int32_t getVariableCount() const { return elementCount(); }
    pShellVarValueC getVariable(int32_t i) const { return element(i); }
    // The first "VAR" whose "VARNAME" equals the name ignoring case; no node when none.
    pShellVarValueC findVariable(const mzComStringC& name) const;
    pShellVarValueC addVariable() const;
    // The found variable, or a new one named the searched name, so that the next call finds it.
    pShellVarValueC findOrAddVariable(const mzComStringC& name) const;

    pShellVarDescC getVariableDescription(int32_t i) const {
        return pShellVarDescC(getVariable(i).getNode(), 0);
    }
    pShellVarDescC findVariableDescription(const mzComStringC& name) const;
    pShellVarDescC addVariableDescription() const;
    pShellVarDescC findOrAddVariableDescription(const mzComStringC& name) const;
};

class pShellCurVarSetC : public pShellVarValueSetBaseC {
public:
    META_VIEW_CONSTRUCTORS(pShellCurVarSetC, pShellVarValueSetBaseC)
    static mzComStringC tag() { return mzComStringC("CURVARSET"); }
};

class pShellDocUsedFilesC : public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(pShellDocUsedFilesC, metaObjListStrContainerC)
    static mzComStringC tag() { return mzComStringC("USEDFILES"); }
};

class pShellDocWantFilesC : public metaObjListStrContainerC {
public:
    META_VIEW_CONSTRUCTORS(pShellDocWantFilesC, metaObjListStrContainerC)
    static mzComStringC tag() { return mzComStringC("WANTFILES"); }
};

class pShellMemberSetC;

class pShellDocBaseRootC : public pShellBaseC {
public:
    META_VIEW_CONSTRUCTORS(pShellDocBaseRootC, pShellBaseC)
};

class pShellDocBaseC : public pShellDocBaseRootC {
public:
    META_VIEW_CONSTRUCTORS(pShellDocBaseC, pShellDocBaseRootC)
    static mzComStringC tag() { return mzComStringC("DOCUMENT"); }

    mzComStringC getCadIdent(int32_t& ok) const;
    mzComStringC getDefaultName(int32_t& ok) const;
    // "DEFAULTNB" with each placeholder "$name." replaced by the variable's value (empty for a
    // missing variable), again and again from the first "$"; a "$" without a "." after it ends it.
    mzComStringC getExpandedDefaultName() const;
    pShellMemberSetC getMembers() const;
    pShellCurVarSetC getCurrentVariableSet() const;
    pShellDocUsedFilesC getUsedFiles() const;
    pShellDocWantFilesC getWantedFiles() const;
    // This document or a member at any depth whose CAD identifier equals the text, depth first, the
    // document before its members; no node when none. Creates no "MEMBERS".
    pShellDocBaseC findDocument(const mzComStringC& ident) const;
    // The used, then the wanted file equal to the name ignoring case, both with "\" read as "/";
    // the entry found in that form, empty when none.
    mzComStringC findFile(const mzComStringC& name) const;
};

class pShellDocCheckoutC : public pShellDocBaseC {
public:
    META_VIEW_CONSTRUCTORS(pShellDocCheckoutC, pShellDocBaseC)
};

class pShellMemberSetC : public metaObjKeyContainerTemplateC<pShellDocBaseC> {
public:
    using baseT = metaObjKeyContainerTemplateC<pShellDocBaseC>;
    META_VIEW_CONSTRUCTORS(pShellMemberSetC, baseT)
    static mzComStringC tag() { return mzComStringC("MEMBERS"); }
    int32_t getDocumentCount() const { return elementCount(); }
    pShellDocBaseC getDocument(int32_t i) const { return element(i); }
};

class pShellHeaderC : public pShellBaseC {
public:
    META_VIEW_CONSTRUCTORS(pShellHeaderC, pShellBaseC)
    pShellDocBaseC getDocument() const { return pShellDocBaseC(getChild(pShellDocBaseC::tag()), 0); }
};

class pShellVariantC : public pShellBaseC {
public:
    META_VIEW_CONSTRUCTORS(pShellVariantC, pShellBaseC)
    static mzComStringC tag() { return mzComStringC("VARIANT"); }
    // A view on a new detached "VARIANT" node.
    static pShellVariantC createDetached(int32_t owned);
    // A name token named "VARIANT".
    static bool isVariant(metaTreePtrT node);
    static bool isVariant(const metaObjectVirtualDataBaseC& view) { return isVariant(view.getNode()); }
    mzComStringC getName(int32_t& ok) const;
    mzComStringC getValue(int32_t& ok) const;
};

// The variant of that name and value among the container's children: kept when replace is 0,
// otherwise replaced by a new one at the end; appended when there is none.
pShellVariantC addVariant(const metaObjKeyContainerC& container, const mzComStringC& name,
                          const mzComStringC& value, int32_t replace);
